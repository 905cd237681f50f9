// Effect-file utilities for the viewer's dialogs: the effect names of a GOBO effect file, and the
// semantics table as text.
#pragma once

#include <vector>

#include <fx.h>

// The name of the file's first effect. Throws std::runtime_error("Failed to get effects for " + the
// name) when the name is empty, the file cannot be opened or parsed, or it holds no effect.
FX::FXString UtilGetFirstEffectName(const FX::FXString &sFileName);

// The names of all effects of the file, in file order; fails as UtilGetFirstEffectName does.
std::vector<FX::FXString> UtilGetEffectNames(const FX::FXString &sFileName);

// One line per row of c_psSemanticsInfo, in table order: the name, a blank, 23 minus the name's
// length dots (none for 23 characters or more), a blank, the description and a line feed. Shown in a
// fixed-pitch font, the descriptions line up.
FX::FXString GetSemanticsList();
