// The text of a message box laid out to fit a screen: the toolkit shows each line of a box's text at its whole
// width, so a long message (a path and a sentence about it) would run past both edges of the screen.
#pragma once

#include <cstddef>
#include <string>

// How many characters a line of a box holds at most.
constexpr size_t kBoxColumns = 80;

// sText with every line longer than nColumns characters (UTF-8) broken: after the last space that keeps the line
// within them (the space dropped), or, where a word alone is longer (a path), after its last '/' that does, or else
// at the limit, never inside a character. Lines already short enough and the line breaks given stay as they are.
std::string WrapBoxText(const std::string &sText, size_t nColumns = kBoxColumns);
