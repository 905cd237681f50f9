// The resources of the 3ds Max exporter YOLGeoMEK.
#include "YOLGeoMEKResources.h"

#include "commctrl.h"
#include "resource.h"

namespace
{
    // BS_AUTOCHECKBOX makes a box toggle itself on a click, so the dialog's code need not set the
    // new state. WS_TABSTOP, here and in the next two styles, lets the keyboard reach the control.
    const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    // ES_AUTOHSCROLL lets a text grow past the visible width, which long command lines and paths
    // need.
    const DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
    // A drop-down list takes a choice from its entries and no typed text.
    const DWORD kCombo = CBS_DROPDOWNLIST | WS_TABSTOP;
    // Many controls share this value, so a lookup by it cannot single one out. A control that code
    // must reach needs its own ID, as the labels of the static frame, the vertex splitting and the
    // bone limit have.
    const int kNone = -1; // controls nothing refers to

    // Builds the options dialog in code instead of a resource script. Each control gives its
    // window class, text, ID, style, then left, top, width and height.
    yolwin32::SDialogResource ExportOptionsTemplate()
    {
        yolwin32::SDialogResource d;
        d.nId = IDD_EXPORT_OPTIONS;
        // Written out here and not taken from kPluginName, so a change of the plug-in's name has
        // to be made in both places.
        d.sCaption = "YOLGeoMEK";
        d.sFont = "MS Sans Serif";
        d.nPointSize = 8;
        // The layout keeps a margin of 7 at both sides: the right column starts at 214 and is 215
        // wide, ending at 429 of 436. The button row ends at 402 + 16 = 418 of 426. A wider column
        // or a further row needs these sizes raised as well.
        d.cx = 436;
        d.cy = 426;
        // Both columns end at 307 (7 + 300 on the right, 160 + 147 on the left) and the
        // command-line group starts at 312, so a taller group pushes down everything below it. The
        // height of 60 of a combo box includes its opened list, which is why it may reach over the
        // controls beneath it. Labels at 231 instead of 221 are indented under the check box above
        // them. Group boxes are siblings of the controls they frame, so moving one does not move
        // its contents.
        d.vControls = {
            // Export.
            {"Button", "Export", kNone, BS_GROUPBOX, 7, 7, 200, 150},
            {"Button", "Export geometry", IDC_EXPORT_GEOMETRY, kCheck, 14, 20, 120, 10},
            {"Button", "Export splines", IDC_EXPORT_SPLINES, kCheck, 14, 34, 120, 10},
            {"Button", "Export materials", IDC_EXPORT_MATERIALS, kCheck, 14, 48, 120, 10},
            {"Button", "Bone geometry", IDC_BONE_GEOMETRY, kCheck, 14, 62, 120, 10},
            {"Button", "Fixed point", IDC_FIXED_POINT, kCheck, 14, 76, 120, 10},
            {"Button", "Export controllers", IDC_EXPORT_CONTROLLERS, kCheck, 14, 90, 120, 10},
            {"Static", "Static frame", IDC_STATIC_FRAME_LABEL, 0, 14, 106, 60, 10},
            {"Edit", "", IDC_STATIC_FRAME, kEdit, 80, 104, 50, 12},
            {"Static", "Coordinate system", kNone, 0, 14, 124, 60, 10},
            {"ComboBox", "", IDC_COORD_SYSTEM, kCombo, 80, 122, 100, 60},
            // Geometry.
            {"Button", "Geometry", kNone, BS_GROUPBOX, 214, 7, 215, 300},
            {"Button", "Normals", IDC_EXPORT_NORMALS, kCheck, 221, 20, 100, 10},
            {"Button", "Vertex colours", IDC_EXPORT_COLOURS, kCheck, 221, 34, 100, 10},
            {"Button", "Mapping channels", IDC_EXPORT_MAPPING, kCheck, 221, 48, 100, 10},
            {"Button", "Flip V (TexCoord)", IDC_FLIP_V, kCheck, 221, 62, 100, 10},
            {"Button", "Generate tangent-space", IDC_TANGENT_SPACE, kCheck, 221, 76, 100, 10},
            {"Static", "Vertex-splitting (-1..1)", IDC_VTX_SPLIT_LABEL, 0, 231, 90, 80, 10},
            {"Edit", "", IDC_VTX_SPLIT, kEdit, 320, 88, 50, 12},
            {"Button", "Interleave vectors", IDC_INTERLEAVE, kCheck, 221, 106, 100, 10},
            {"Button", "Export matrices", IDC_EXPORT_MATRICES, kCheck, 221, 120, 100, 10},
            {"Button", "Export skin modifiers", IDC_EXPORT_SKIN, kCheck, 221, 134, 100, 10},
            {"Static", "Max simultaneous matrices", IDC_BONE_LIMIT_LABEL, 0, 231, 148, 90, 10},
            {"Edit", "", IDC_BONE_LIMIT, kEdit, 330, 146, 40, 12},
            {"Static", "Primitive type", kNone, 0, 221, 166, 60, 10},
            {"ComboBox", "", IDC_PRIM_TYPE, kCombo, 290, 164, 100, 60},
            {"Button", "Indexed", IDC_INDEXED, kCheck, 221, 182, 100, 10},
            {"Static", "Triangle sorting", kNone, 0, 221, 198, 60, 10},
            {"ComboBox", "", IDC_TRI_SORT, kCombo, 290, 196, 100, 60},
            {"Button", "Sort vertices", IDC_SORT_VERTICES, kCheck, 221, 214, 100, 10},
            {"Button", "Vertex vector formats", kNone, BS_GROUPBOX, 7, 160, 200, 147},
            {WC_LISTVIEWA, "", IDC_VECTOR_FORMATS, LVS_REPORT | LVS_SINGLESEL | WS_TABSTOP, 14, 172, 186, 128},
            // Post-export command line.
            {"Button", "Post-export command-line", kNone, BS_GROUPBOX, 7, 312, 422, 80},
            {"Static", "Command", kNone, 0, 14, 326, 90, 10},
            {"Edit", "", IDC_POST_COMMAND, kEdit, 110, 324, 310, 12},
            {"Static", "Command arguments", kNone, 0, 14, 344, 90, 10},
            {"Edit", "", IDC_POST_ARGS, kEdit, 110, 342, 310, 12},
            {"Static", "Working directory", kNone, 0, 14, 362, 90, 10},
            {"Edit", "", IDC_POST_CWD, kEdit, 110, 360, 310, 12},
            // Buttons.
            {"Button", "&OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 402, 60, 16},
            {"Button", "&Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 74, 402, 60, 16},
            {"Button", "&Help", IDC_HELP_BUTTON, BS_PUSHBUTTON | WS_TABSTOP, 141, 402, 60, 16},
            {"Button", "&About", IDC_ABOUT, BS_PUSHBUTTON | WS_TABSTOP, 369, 402, 60, 16},
        };
        return d;
    }

    // The menu of vector formats: the heading carries 0 in place of a command ID, and each entry
    // after it carries the ID that tells the formats apart.
    yolwin32::SMenuResource FormatMenu()
    {
        // The normalised and plain variants of a type are separate commands, so a choice is
        // complete with one ID. A new format needs an ID of its own here.
        return yolwin32::SMenuResource{IDR_FORMAT_MENU,
                                       "",
                                       {
                                           {0, "Format", 0},
                                           {1, "Float", ID_FORMAT_FLOAT},
                                           {1, "Fixed 16.16", ID_FORMAT_FIXED},
                                           {1, "Int", ID_FORMAT_INT},
                                           {1, "Byte", ID_FORMAT_BYTE},
                                           {1, "Byte, normalised", ID_FORMAT_BYTE_NORMALISED},
                                           {1, "Unsigned Byte", ID_FORMAT_UNSIGNED_BYTE},
                                           {1, "Short", ID_FORMAT_SHORT},
                                           {1, "Short, normalised", ID_FORMAT_SHORT_NORMALISED},
                                           {1, "Unsigned Short", ID_FORMAT_UNSIGNED_SHORT},
                                           {1, "RGBA", ID_FORMAT_RGBA},
                                           {1, "ARGB", ID_FORMAT_ARGB},
                                           {1, "D3DCOLOR", ID_FORMAT_D3DCOLOR},
                                           {1, "UBYTE4", ID_FORMAT_UBYTE4},
                                           {1, "DEC3N", ID_FORMAT_DEC3N},
                                       }};
    }
} // namespace

namespace yolgeomek
{
    // PluginMain.cpp calls this while the module's globals are being initialised and copies the
    // result into the exported YOLWin32Resources.
    const yolwin32::SResourceTable &Resources()
    {
        // A local static is built on the first call, so the table is complete whatever order the
        // source files are initialised in. The lists are matched by position: the first is empty
        // but must stay, or the bitmaps, menus and dialogs after it would each move into the wrong
        // member.
        static const yolwin32::SResourceTable s_Table = {
            {},
            {{0, IDB_CUBE, 13, 13}, {0, IDB_CROSS, 13, 13}, {0, IDB_TICK, 13, 13}},
            {FormatMenu()},
            {ExportOptionsTemplate()},
        };
        // The reference stays valid until the module's statics are destroyed; callers must not
        // free it.
        return s_Table;
    }
} // namespace yolgeomek
