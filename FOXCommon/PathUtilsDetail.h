// Internals of GetExePath, open to tests: the lookup with its two sources given, and the maps-line parser.
#pragma once

#include <fx.h>

namespace PathUtilsDetail
{
    // GetExePath with the link and the maps file named: follows sLink while it leads to a link; when it yields
    // nothing, takes the file path of the first line of sMapsFile; else empty.
    FXString ResolveExePath(const FXString &sLink, const FXString &sMapsFile);

    // The path field of one /proc/<pid>/maps line (address, permissions, offset, device, inode, path), without
    // the line end; empty when the line names no file (an anonymous mapping or a "[name]" pseudo-path).
    FXString MapsLinePath(const FXString &sLine);
}
