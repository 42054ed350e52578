#pragma once

// A start of the module's logger that opens its output file again appends to
// it instead of emptying it (a rotation file is still emptied). Off unless the
// module asks; each module that links the logger has its own switch.
void SetLogAppendOnRestart(bool append);
