// The end of a command-line program's run: its standard output and error are checked for lost text.
#pragma once

// Flushes and closes standard output and flushes standard error (which stays open for the messages that
// follow main). Returns nStatus when both were written completely; otherwise writes
// "<program>: cannot write standard output[: <reason>]" (or "standard error") to standard error, as far as it
// still can, and returns 1 (nStatus when that is already a failure). Call it once, as the last step of main.
int YOLTFinishStandardStreams(const char *pszProgram, int nStatus);
