// The resources of the older 3ds Max exporter YOLexp_v6.
#include "YOLexpResources.h"

#include "resource.h"

namespace
{
    // BS_AUTOCHECKBOX toggles its own mark on a click, so no handler has to do it.
    const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
    const DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
    // WS_GROUP opens a group that runs, in list order, to the next control with that style, and an
    // auto radio button clears the others of its group. A set of choices therefore starts with
    // kFirstRadio and goes on with kRadio; kFirstRadio on the second choice would let both stay
    // selected.
    const DWORD kFirstRadio = kRadio | WS_GROUP;
    const DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
    const int kNone = -1; // controls nothing refers to

    yolwin32::SDialogResource OptionsTemplate()
    {
        yolwin32::SDialogResource d;
        d.nId = IDD_EXPORT_OPTIONS;
        d.sCaption = "Corvane SDK Exporter";
        // Win32 derives the dialog units of all positions and sizes below from the font, so
        // another font or point size rescales the whole dialog.
        d.sFont = "MS Sans Serif";
        d.nPointSize = 8;
        d.cx = 280;
        d.cy = 330;
        // List order is also the Tab order, so a new control goes in beside its neighbours on
        // screen. Rows in Objects lie 13 units apart: the first at 122, the eighth at 122 + 7 * 13
        // = 213, ending at 223 inside a frame that ends at 230. IDC_UVS has no caption and ends at
        // 113, which leaves room for the UV mapping box at 115 in the same row. The banner's
        // "#106" is a literal resource number and does not follow a change of IDB_BANNER.
        d.vControls = {
            {"Static", "#106", IDB_BANNER, SS_BITMAP | SS_SUNKEN, 7, 7, 266, 97},
            {"Button", "Objects", kNone, BS_GROUPBOX, 7, 110, 84, 120},
            {"Button", "Meshes", IDC_MESHES, kCheck, 13, 122, 70, 10},
            {"Button", "Mesh Anim", IDC_MESH_ANIM, kCheck, 13, 135, 70, 10},
            {"Button", "Materials", IDC_MATERIALS, kCheck, 13, 148, 70, 10},
            {"Button", "Cameras", IDC_CAMERAS, kCheck, 13, 161, 70, 10},
            {"Button", "Camera Anim", IDC_CAMERA_ANIM, kCheck, 13, 174, 70, 10},
            {"Button", "Paths", IDC_PATHS, kCheck, 13, 187, 70, 10},
            {"Button", "Lights", IDC_LIGHTS, kCheck, 13, 200, 70, 10},
            {"Button", "Bones", IDC_BONES, kCheck, 13, 213, 70, 10},
            {"Button", "Mesh Output", kNone, BS_GROUPBOX, 97, 110, 86, 94},
            {"Button", "Normals", IDC_NORMALS, kCheck, 103, 122, 70, 10},
            {"Button", "", IDC_UVS, kCheck, 103, 135, 10, 10},
            {"Button", "UV mapping", IDC_UV_LAYER2, kCheck, 115, 135, 60, 10},
            {"Button", "Vertex material", IDC_VERTEX_MATERIAL, kCheck, 103, 148, 70, 10},
            {"Button", "Vertex colors", IDC_VERTEX_COLORS, kCheck, 103, 161, 70, 10},
            {"Button", "Vertex weights", IDC_VERTEX_WEIGHTS, kCheck, 103, 174, 70, 10},
            {"Button", "Mesh Options", kNone, BS_GROUPBOX, 189, 110, 84, 94},
            {"Button", "Generate strips", IDC_STRIPS, kCheck, 195, 122, 70, 10},
            {"Button", "No face-list", IDC_NO_FACE_LIST, kCheck, 195, 135, 70, 10},
            {"Button", "DWORD Lists", IDC_DWORD_LISTS, kCheck, 195, 148, 70, 10},
            {"Button", "Packed Format", IDC_PACKED, kCheck, 195, 161, 70, 10},
            {"Button", "Transform UVs", IDC_TRANSFORM_UVS, kCheck, 195, 174, 70, 10},
            {"Button", "OpenGL format", IDC_OPENGL, kCheck, 195, 187, 70, 10},
            {"Button", "Patches", kNone, BS_GROUPBOX, 97, 206, 86, 62},
            {"Button", "Export Patches", IDC_PATCHES, kCheck, 103, 218, 70, 10},
            {"Button", "Force Tri to Rect", IDC_FORCE_TRI_TO_RECT, kCheck, 103, 231, 70, 10},
            {"Button", "Mesh data", IDC_PATCH_MESH_DATA, kCheck, 103, 244, 70, 10},
            {"Button", "Patch UVs", IDC_PATCH_UVS, kCheck, 103, 257, 70, 10},
            {"Button", "Format", kNone, BS_GROUPBOX, 189, 206, 84, 36},
            {"Button", "Floating point format", IDC_FLOATING_POINT, kFirstRadio, 195, 217, 75, 10},
            {"Button", "Fixed point (16.16) format", IDC_FIXED_POINT, kRadio, 195, 229, 75, 10},
            {"Button", "Textures", kNone, BS_GROUPBOX, 7, 236, 84, 32},
            {"Button", "Export Textures", IDC_EXPORT_TEXTURES, kCheck, 13, 248, 50, 10},
            {"Button", "Setup", IDC_TEXTURE_SETUP, kButton, 64, 246, 24, 14},
            {"Static", "ID Tag", kNone, 0, 189, 250, 30, 10},
            {"Edit", "", IDC_ID_TAG, ES_AUTOHSCROLL | WS_TABSTOP, 220, 248, 53, 12},
            {"Button", "OK", IDC_OK, BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 306, 60, 16},
            {"Button", "Cancel", IDC_CANCEL, kButton, 73, 306, 60, 16},
            {"Button", "Help", IDC_HELP_BUTTON, kButton, 213, 306, 60, 16},
        };
        return d;
    }

    // The buttons here use the standard IDOK and IDCANCEL, while the options dialog has its own
    // IDC_OK and IDC_CANCEL, so code handling both dialogs has to test different ids.
    yolwin32::SDialogResource TextureSetupTemplate()
    {
        yolwin32::SDialogResource d;
        d.nId = IDD_TEXTURE_SETUP;
        d.sCaption = "Textures Exporter Setup";
        d.sFont = "MS Sans Serif";
        d.nPointSize = 8;
        d.cx = 186;
        d.cy = 130;
        // WS_GROUP on the size label ends the resize pair of radio buttons, and WS_GROUP on the
        // opacity box ends the output pair. The combo box's height of 80 includes its dropped
        // list, and CBS_DROPDOWN lets a size be typed as well as picked. Cancel ends at 116 + 14 =
        // 130, the full height, so a further row needs a larger cy.
        d.vControls = {
            {"Button", "Resize", kNone, BS_GROUPBOX, 7, 7, 172, 56},
            {"Button", "Shrink to square", IDC_SHRINK, kFirstRadio, 13, 19, 80, 10},
            {"Button", "Enlarge to square", IDC_ENLARGE, kRadio, 13, 32, 80, 10},
            {"Static", "Maximun size", kNone, WS_GROUP, 100, 19, 60, 10},
            {"ComboBox", "", IDC_MAX_SIZE, CBS_DROPDOWN | WS_TABSTOP, 100, 31, 60, 80},
            {"Button", "Export", kNone, BS_GROUPBOX, 7, 66, 172, 32},
            {"Button", "*.HTX  (include file)", IDC_HTX_OUTPUT, kFirstRadio, 13, 78, 80, 10},
            {"Button", "*.BMP (binary file)", IDC_BMP_OUTPUT, kRadio, 96, 78, 80, 10},
            {"Button", "Invert Opacity map", IDC_INVERT_OPACITY, kCheck | WS_GROUP, 13, 102, 90, 10},
            {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 129, 100, 50, 14},
            {"Button", "Cancel", IDCANCEL, kButton, 129, 116, 50, 14},
        };
        return d;
    }

    yolwin32::SDialogResource HelpTemplate()
    {
        yolwin32::SDialogResource d;
        d.nId = IDD_HELP;
        d.sCaption = "Help";
        d.sFont = "MS Sans Serif";
        d.nPointSize = 8;
        d.cx = 300;
        d.cy = 250;
        // The edit control starts empty and is read-only, so its text has to come from the
        // program.
        d.vControls = {
            {"Button", "Help", kNone, BS_GROUPBOX, 7, 7, 286, 170},
            {"Edit", "", IDC_HELP_TEXT, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_TABSTOP, 13, 19, 274, 152},
            {"Button", "About", kNone, BS_GROUPBOX, 7, 180, 220, 62},
            {"Static", "YOL SDK *.h file exporter for 3D Studio MAX", kNone, 0, 13, 192, 200, 10},
            {"Static", "Corvane SDK Exporter version 4.0", kNone, 0, 13, 204, 200, 10},
            {"Static", "Tessaline Technologies", kNone, 0, 13, 216, 200, 10},
            {"Static", "Copyright (C) Tessaline Technologies. All rights reserved.", kNone, 0, 13, 228, 210, 10},
            {"Button", "Done", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 236, 226, 57, 16},
        };
        return d;
    }
} // namespace

namespace yolexp
{
    // Each call gives the same object, which lives until static destruction, so a caller may keep
    // its address, as the test fixture does when it registers the table.
    const yolwin32::SResourceTable &Resources()
    {
        // Built on the first call. The lists are matched to members by position, so dropping the
        // empty third one would move the dialogs into its place.
        static const yolwin32::SResourceTable s_Table = {
            {
                {IDS_CLASS_NAME, "YolExp"},
                {IDS_CATEGORY, "Standard"},
                {IDS_LONG_DESC, "Corvane SDK  exporter."},
                {IDS_SHORT_DESC, "Corvane  SDK"},
                {IDS_COPYRIGHT, "Copyright (C) Tessaline Technologies. All rights reserved."},
                {IDS_PROGRESS_TITLE, "Exporting file..."},
                {IDS_LIB_DESCRIPTION, "*.h file exporter (YOL SDK)"},
            },
            {{IDB_BANNER, "", 398, 146}},
            {},
            {OptionsTemplate(), TextureSetupTemplate(), HelpTemplate()},
        };
        return s_Table;
    }
} // namespace yolexp
