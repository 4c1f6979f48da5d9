#pragma once

#include "VirtualDisplay.h"

namespace atspitest
{
    /** The tests' own display, started by the test program's main; nullptr if it could not be. */
    testsupport::VirtualDisplay* testDisplay();
} // namespace atspitest
