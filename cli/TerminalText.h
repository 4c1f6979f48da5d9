#pragma once

#include <string>

/** Text as a terminal may be given it: bytes that are not valid UTF-8, control characters
    (C0, DEL and C1, so no escape sequence gets through) and characters XML does not allow are
    shown as \xNN, one escape per byte, as the window's messages show such names. Everything
    else is left as it is.
*/
std::string escapedForTerminal (const std::string& bytes);
