// The session list of the shader editor program: the paths of its file tabs, each followed by a line feed, in
// one text of the settings store.
#pragma once

#include <fx.h>

#include <vector>

// Each path followed by "\n".
FXString JoinSession(const std::vector<FXString> &vPaths);
// The pieces of the text that a line feed ends, in order; the text after the last line feed and empty pieces
// are left out.
std::vector<FXString> SplitSession(const FXString &sSession);
