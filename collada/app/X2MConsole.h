// What the converter program's console sinks have printed, for its exit status.
#pragma once

// True once any sink printed a line that starts with "Error:".
bool X2MConsoleErrorPrinted();
