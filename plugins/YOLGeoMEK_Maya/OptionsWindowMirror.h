// The options window script mirrored in C++: its controls with their initial values, the restore from
// saved options and the option string its Ok button builds. The script runs only inside Maya; the
// mirror is checked against the script's text and lets the export command be tested end to end.
#pragma once

#include <map>
#include <string>
#include <vector>

struct SVectorRowControls
{
    std::string sName; // the row name, the key prefix of its options
    int nType;         // 1-based item of the type menu, the EYOLTDataType value
    bool abAxis[4];    // a0 to a3
    bool bA3Shown;
};

struct SOptionsWindow
{
    std::map<std::string, bool> Checks; // check boxes by key
    int nCoordinateItem;                // cS menu, 1-based: 1 DirectX, 2 OpenGL
    int nPrimTypeItem;                  // 1-based
    int nTriSortItem;                   // 1-based: None, YOLTGeometrySort, D3DX, YOLTTriStrip
    int nBoneLimit;
    std::vector<SVectorRowControls> vRows; // in the order of the option string
    std::string sCommand;
    std::string sArgs;
    std::string sDirectory;
};

// The controls as the window creates them (the writer always offers the D3DX item).
SOptionsWindow OptionsWindowDefaults();

// What the window does with saved settings when it opens: sSaved (the MEKOptions value) is split at
// blanks and each token at '=', empty pieces dropped; a token with fewer than two pieces is skipped. Known keys set
// their controls when the value is a whole number the control takes (read as every entry of a value reads one:
// a check box 0 or 1, a menu an item it has, the bone limit 1 to 1024, enable bits 0 to 255); another value is
// named and the control keeps its own. The text fields take the variables that are given. Returns the warnings,
// one sentence each, as the script prints them.
std::vector<std::string> RestoreOptionsWindow(SOptionsWindow &sWindow, const std::string &sSaved,
                                              const std::string *psCommand, const std::string *psArgs,
                                              const std::string *psDirectory);

// The option string Ok builds from the controls.
std::string OptionsWindowOkString(const SOptionsWindow &sWindow);
