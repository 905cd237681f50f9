// Internals of GetExePath and FindSuiteProgram, open to tests: the lookups with their sources given, and the
// maps-line parser.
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

    // Where FindSuiteProgram looks, in its order; empty entries are skipped.
    struct SProgramSearch
    {
        FXString sStored, sDefault; // relative ones count from sBase
        FXString sBase;
        FXString sName;        // the program's file name
        FXString sOwnFolder;   // the running program's folder
        FXString sBuildFolder; // the build tree's folder for the program
        FXString sSearchPath;  // PATH: folders separated by ':'
    };
    // The first candidate that is an executable regular file, as an absolute path; empty when none is.
    FXString FindProgram(const SProgramSearch &search);

    // The build tree's folder of the suite's program of that name; empty for one the build does not make.
    FXString BuildFolderOf(const FXString &sName);

    // The places FindSuiteProgram looks in after the two paths it is given; tests replace the real ones.
    struct SProgramPlaces
    {
        FXString sOwnFolder;   // instead of the running program's folder
        FXString sBuildFolder; // instead of the build tree's folder of every program
        FXString sSearchPath;  // instead of PATH
    };
    // Makes FindSuiteProgram use *pPlaces (copied) from now on; nullptr gives it the real places back. GUI
    // thread only, while no lookup runs on another thread.
    void SetProgramPlaces(const SProgramPlaces *pPlaces);
}
