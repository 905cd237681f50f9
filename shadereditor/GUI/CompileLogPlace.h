// The place in a source that a row of the compile log names: the compiled file and the line of a compiler
// message, so that the user can go there from the log.
#pragma once

#include <fx.h>

struct SCompileLogPlace
{
    FXString sFile;  // from the log's first row, "-- Compiling <path>"
    FXint nLine = 0; // from 1, as editors count
};

// The vertex-program compiler writes a message about a source line as a block of rows: the message (one or
// more rows), "Line <n>:", the source line and a caret row ending in "^"; any row of the block names line n.
// True with the place for such a row of sLog (rows counted from 0); false for any other row or a log that
// does not start with "-- Compiling ".
bool FindCompileLogPlace(const FXString &sLog, FXint nRow, SCompileLogPlace &place);
