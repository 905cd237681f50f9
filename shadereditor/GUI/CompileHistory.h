// The compile dialog's two histories (output directories, custom command lines): most recent first, kept in
// numbered entries of the window's settings store.
#pragma once

#include <fx.h>

#include <vector>

// At most this many entries are kept.
constexpr int kHistorySize = 10;

// The history after accepting sCurrent: sCurrent first, then vOld in order without the entries equal to it,
// kHistorySize entries at most.
std::vector<FXString> PushHistory(const FXString &sCurrent, const std::vector<FXString> &vOld);

// Entries pszFormat % 0, 1, ... of the section, up to the first missing one. pszFormat holds one "%d".
std::vector<FXString> ReadHistory(FXSettings &settings, const char *pszSection, const char *pszFormat);
// Writes entries 0 to vHistory.size() - 1 (an empty text too); later entries keep what they held.
void WriteHistory(FXSettings &settings, const char *pszSection, const char *pszFormat,
                  const std::vector<FXString> &vHistory);
