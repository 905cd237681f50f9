// The task list's text work, free of widgets: splitting compiler logs into rows, the Description column's text,
// and shortening file paths to fit the File column.
#pragma once

#include "TaskListItem.h"

#include <functional>
#include <vector>

// A GLSL-style log (effect files and shaders): one row per line that is not blank and not a "Vertex Shader compile
// error in file", "Fragment Shader compile error in file" or "Compile failed." line. The line number comes from
// "line N", "ERROR: 0:N", "WARNING: 0:N" or a leading "(N)"; the kind and the description from the line's prefix
// ("WARNING: " and "warning " give warnings, everything else errors). Any text is accepted.
std::vector<TaskListItem> ParseGOBOLog(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType);

// A log whose lines start with the file name: "F(N): ..." and "F(N,C): error ..." give line N; a line of its own
// starting with "warning " is a warning, every other line an error. Only blank lines are dropped.
std::vector<TaskListItem> ParseMSFXLog(const FXString &sLog, const FXString &sFile, CShaderTabPage::eTypes eTabType);

// The Description column: "error: " or "warning: " by kind, then the description, its lines kept ("\r\n" and "\r"
// made "\n") but for line ends at its end.
FXString DescriptionColumnText(const TaskListItem &item);

// A shorter form of a path: its root, "...", the part of its directory from the third "/" on, and the file name:
// "/home/user/project/shaders/basic.vert" gives "/.../project/shaders/basic.vert", which gives
// "/.../shaders/basic.vert", then "/.../basic.vert", then ".../basic.vert". When no such form is shorter:
// ".../" and the file name, else "..." and the extension, which need not be shorter than the input.
FXString ReduceLength(const FXString &sPath);

// The path shortened step by step with ReduceLength until fnWidth says it fits in nWidth pixels or is at most
// 50 pixels wide, or a step gains nothing.
FXString FitPath(const FXString &sPath, int nWidth, const std::function<int(const FXString &)> &fnWidth);
