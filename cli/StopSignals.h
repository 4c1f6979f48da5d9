#pragma once

/** Catches SIGINT and SIGTERM (on Windows Ctrl+C and Ctrl+Break) so that a run stops between
    two folders, never while a preset is being written.
*/
void catchStopSignals();

/** 0 while no stop signal has come, else the exit status it asks for (130 for SIGINT, 143 for
    SIGTERM: 128 and the signal's number).
*/
int stopSignalStatus() noexcept;
