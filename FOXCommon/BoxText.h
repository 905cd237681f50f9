// The text of a message box laid out to fit a screen: the toolkit shows each line of a box's text at its whole
// width, so a long message (a path and a sentence about it) would run past both edges of the screen, and every line
// of it at once, so a long list would run past its top and bottom.
#pragma once

#include <cstddef>
#include <string>

// How many characters a line of a box holds at most.
constexpr size_t kBoxColumns = 80;

// The indentation a line that begins with a tab is shown with.
constexpr const char *kBoxWholeLineIndent = "    ";

// sText with every line longer than nColumns characters (UTF-8) broken: after the last space that keeps the line
// within them (the space dropped), or, where a word alone is longer (a path), after its last '/' that does, or else
// at the limit, never inside a character. Lines already short enough and the line breaks given stay as they are. A
// line that begins with a tab (a command to be copied as it stands) is never broken: its tab becomes
// kBoxWholeLineIndent.
std::string WrapBoxText(const std::string &sText, size_t nColumns = kBoxColumns);

// The screen height a box leaves free: the toolkit keeps a window 10 pixels from the screen's edges, and a window
// manager puts a title bar above it.
constexpr int kBoxScreenMargin = 80;
// The screen width a box leaves free: those 10 pixels on each side, and a window manager's borders.
constexpr int kBoxScreenSideMargin = 40;

// How many rows of its text a box shows at once: all nLines when the box with them fits a screen nScreenHeight
// pixels tall (less kBoxScreenMargin), else as many as fit, at least one; the rest scroll. nOneRowBoxHeight is the
// box's height with a text area of one row, nRowHeight the height of each further row.
int BoxRowsOnScreen(int nLines, int nRowHeight, int nOneRowBoxHeight, int nScreenHeight);
