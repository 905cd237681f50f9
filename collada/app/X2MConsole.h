// The converter program's console: its messages go to standard output, or to standard error where standard
// output carries the model itself.
#pragma once

// From now on every message of the program goes to standard error.
void X2MConsoleToStandardError();
