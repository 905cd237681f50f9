// The older 3ds Max exporter's options and texture setup dialogs.
#include "ExportDialogs.h"

#include <cstdlib>

#include "HeaderExporter.h"
#include "resource.h"

namespace
{
    using yolexp::HeaderExportOptions;

    // The check boxes of dialog 103 and their options (Fixed point is the radio pair 1091/1092).
    const struct
    {
        int nId;
        // The member pointer ties each check box to its field, so one loop fills the dialog and
        // another reads it back; a new plain option needs just a row here. The values edited in
        // dialog 112 have no row, as OptionsProc passes them through STextureSetup.
        bool HeaderExportOptions::*pOption;
    } kCheckBoxes[] = {
        {IDC_MESHES, &HeaderExportOptions::bMeshes},
        {IDC_MATERIALS, &HeaderExportOptions::bMaterials},
        {IDC_NORMALS, &HeaderExportOptions::bNormals},
        {IDC_UVS, &HeaderExportOptions::bUVs},
        {IDC_UV_LAYER2, &HeaderExportOptions::bUVs2},
        {IDC_CAMERAS, &HeaderExportOptions::bCameras},
        {IDC_LIGHTS, &HeaderExportOptions::bLights},
        {IDC_VERTEX_COLORS, &HeaderExportOptions::bVertexColors},
        {IDC_VERTEX_MATERIAL, &HeaderExportOptions::bVertexMaterial},
        {IDC_PATHS, &HeaderExportOptions::bPaths},
        {IDC_MESH_ANIM, &HeaderExportOptions::bMeshAnim},
        {IDC_CAMERA_ANIM, &HeaderExportOptions::bCameraAnim},
        {IDC_STRIPS, &HeaderExportOptions::bStrips},
        {IDC_TRANSFORM_UVS, &HeaderExportOptions::bTransformUVs},
        {IDC_NO_FACE_LIST, &HeaderExportOptions::bNoFaceList},
        {IDC_PACKED, &HeaderExportOptions::bPacked},
        {IDC_DWORD_LISTS, &HeaderExportOptions::bDwordLists},
        {IDC_EXPORT_TEXTURES, &HeaderExportOptions::bExportTextures},
        {IDC_PATCHES, &HeaderExportOptions::bPatches},
        {IDC_FORCE_TRI_TO_RECT, &HeaderExportOptions::bForceTriToRect},
        {IDC_PATCH_MESH_DATA, &HeaderExportOptions::bPatchMeshData},
        {IDC_PATCH_UVS, &HeaderExportOptions::bPatchUVs},
        {IDC_OPENGL, &HeaderExportOptions::bOpenGL},
        {IDC_BONES, &HeaderExportOptions::bBones},
        {IDC_VERTEX_WEIGHTS, &HeaderExportOptions::bVertexWeights},
    };

    // The entries of combo box 1056: 8 * 2^i.
    const int kSizeEntries = 8;

    // What dialog 103 works on: a copy of the options, committed on OK.
    struct SOptionsDialog
    {
        // Not owned: the exporter that OK writes to and that shows the help.
        yolexp::HeaderExporter *pExporter;
        // The working copy. Both this dialog and the texture setup change it, and Cancel simply
        // drops it with the struct.
        HeaderExportOptions sOptions;
    };

    // Turns an option into the state CheckDlgButton expects; Checked is the way back.
    UINT Check(bool b)
    {
        return b ? BST_CHECKED : BST_UNCHECKED;
    }

    // Compares with BST_CHECKED, so an indeterminate box or a failed query counts as off.
    bool Checked(HWND hDlg, int nId)
    {
        return IsDlgButtonChecked(hDlg, nId) == BST_CHECKED;
    }

    // Moves the options between the working copy and the controls. The SOptionsDialog arrives as
    // the lParam of WM_INITDIALOG and is kept in DWLP_USER, from where later messages fetch it.
    INT_PTR CALLBACK OptionsProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        // Null until WM_INITDIALOG has stored the pointer, since Windows sends some messages, such
        // as WM_SETFONT, before it.
        SOptionsDialog *p = reinterpret_cast<SOptionsDialog *>(GetWindowLongPtrA(hDlg, DWLP_USER));
        switch (uMsg)
        {
            case WM_INITDIALOG:
            {
                p = reinterpret_cast<SOptionsDialog *>(lParam);
                SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
                CenterWindow(hDlg, GetParent(hDlg));
                for (const auto &c : kCheckBoxes)
                    CheckDlgButton(hDlg, c.nId, Check(p->sOptions.*c.pOption));
                CheckDlgButton(hDlg, IDC_FIXED_POINT, Check(p->sOptions.bFixedPoint));
                // The radio pair shows one bool, so the second button gets the opposite state; on
                // OK the Fixed point button alone is read.
                CheckDlgButton(hDlg, IDC_FLOATING_POINT, Check(!p->sOptions.bFixedPoint));
                // The tag field starts empty each time instead of showing the exporter's present
                // tag, so OK with nothing typed passes an empty string to SetIdTag.
                SetDlgItemTextA(hDlg, IDC_ID_TAG, "");
                return TRUE;
            }
            case WM_COMMAND:
                // A command can come before the pointer is stored; the cases below use it without
                // another test.
                if (!p)
                    return FALSE;
                switch (LOWORD(wParam))
                {
                    case IDC_OK:
                    {
                        for (const auto &c : kCheckBoxes)
                            p->sOptions.*c.pOption = Checked(hDlg, c.nId);
                        p->sOptions.bFixedPoint = Checked(hDlg, IDC_FIXED_POINT);
                        // One extra char for the terminating null: GetDlgItemTextA cuts longer
                        // text to kMaxIdTagLength characters and still ends the string.
                        char acTag[yolexp::kMaxIdTagLength + 1];
                        GetDlgItemTextA(hDlg, IDC_ID_TAG, acTag, int(sizeof(acTag)));
                        // The one place where the working copy reaches the exporter. It comes
                        // after all the controls have been read, so the exporter gets a complete
                        // set.
                        p->pExporter->Options() = p->sOptions;
                        p->pExporter->SetIdTag(acTag);
                        EndDialog(hDlg, 1);
                        return TRUE;
                    }
                    case IDC_CANCEL:
                    // The dialog manager sends IDCANCEL for the Esc key, so that route must end
                    // with 0 as the button does.
                    case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
                    case IDC_HELP_BUTTON: p->pExporter->ShowAbout(hDlg); return TRUE;
                    case IDC_TEXTURE_SETUP:
                    {
                        // Texture setup works on the options of this dialog's copy, not on the
                        // exporter's. Its OK therefore takes effect only if dialog 103 is then
                        // closed with OK too.
                        HeaderExportOptions &o = p->sOptions;
                        // Aggregate initialisation: the values must stand in the order of
                        // STextureSetup's fields. Most are bools, so a swapped pair would compile
                        // unnoticed.
                        yolexp::STextureSetup s = {o.bShrink, o.bEnlarge, o.bBmpOutput, o.nMaxTextureSize,
                                                   o.bInvertOpacity};
                        if (yolexp::RunTextureSetupDialog(s, hDlg))
                        {
                            o.bShrink = s.bShrink;
                            o.bEnlarge = s.bEnlarge;
                            o.bBmpOutput = s.bBmpOutput;
                            o.nMaxTextureSize = s.nMaxTextureSize;
                            o.bInvertOpacity = s.bInvertOpacity;
                        }
                        return TRUE;
                    }
                    default: return FALSE;
                }
            default: return FALSE;
        }
    }

    // Same pattern as OptionsProc, but OK writes straight into the STextureSetup behind lParam;
    // RunTextureSetupDialog passes a copy to keep Cancel harmless.
    INT_PTR CALLBACK TextureSetupProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        yolexp::STextureSetup *p = reinterpret_cast<yolexp::STextureSetup *>(GetWindowLongPtrA(hDlg, DWLP_USER));
        switch (uMsg)
        {
            case WM_INITDIALOG:
            {
                p = reinterpret_cast<yolexp::STextureSetup *>(lParam);
                SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
                CheckDlgButton(hDlg, IDC_SHRINK, Check(p->bShrink));
                CheckDlgButton(hDlg, IDC_ENLARGE, Check(p->bEnlarge));
                // HTX and BMP are two views of bBmpOutput; only the BMP button is read on OK.
                CheckDlgButton(hDlg, IDC_HTX_OUTPUT, Check(!p->bBmpOutput));
                CheckDlgButton(hDlg, IDC_BMP_OUTPUT, Check(p->bBmpOutput));
                CheckDlgButton(hDlg, IDC_INVERT_OPACITY, Check(p->bInvertOpacity));
                CenterWindow(hDlg, GetParent(hDlg));
                // Stays CB_ERR when the present size is not among the entries; CB_SETCURSEL with
                // -1 then leaves the list without a selection.
                int nSelected = CB_ERR;
                for (int i = 0; i < kSizeEntries; ++i)
                {
                    // Entry i stands for 8 << i: i = 0 gives 8, i = 5 gives 256 and i = 7 gives
                    // 1024. OK turns the index back into a size by the same shift, so the entries
                    // must keep this order in the list.
                    const unsigned nSize = yolexp::kMinTextureSize << i;
                    SendDlgItemMessageA(hDlg, IDC_MAX_SIZE, CB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(std::to_string(nSize).c_str()));
                    if (nSize == p->nMaxTextureSize)
                        nSelected = i;
                }
                SendDlgItemMessageA(hDlg, IDC_MAX_SIZE, CB_SETCURSEL, WPARAM(nSelected), 0);
                return TRUE;
            }
            case WM_COMMAND:
                if (!p)
                    return FALSE;
                switch (LOWORD(wParam))
                {
                    case IDOK:
                    {
                        p->bShrink = Checked(hDlg, IDC_SHRINK);
                        p->bEnlarge = Checked(hDlg, IDC_ENLARGE);
                        p->bBmpOutput = Checked(hDlg, IDC_BMP_OUTPUT);
                        p->bInvertOpacity = Checked(hDlg, IDC_INVERT_OPACITY);
                        // A chosen entry, or typed text that is one of them; anything else is ignored.
                        const LRESULT nSelected = SendDlgItemMessageA(hDlg, IDC_MAX_SIZE, CB_GETCURSEL, 0, 0);
                        // CB_GETCURSEL gives CB_ERR (-1) when no entry is selected, as with typed
                        // text, and the edit text is then compared below.
                        if (nSelected >= 0 && nSelected < kSizeEntries)
                            p->nMaxTextureSize = yolexp::kMinTextureSize << nSelected;
                        else
                        {
                            char ac[16];
                            GetDlgItemTextA(hDlg, IDC_MAX_SIZE, ac, int(sizeof(ac)));
                            // The match is by exact spelling: "64" equals 8 << 3 and is taken,
                            // while "064", "64 " and "100" match no entry and leave the size as it
                            // was.
                            for (int i = 0; i < kSizeEntries; ++i)
                                if (std::to_string(yolexp::kMinTextureSize << i) == ac)
                                    p->nMaxTextureSize = yolexp::kMinTextureSize << i;
                        }
                        EndDialog(hDlg, 1);
                        return TRUE;
                    }
                    case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
                    default: return FALSE;
                }
            default: return FALSE;
        }
    }
} // namespace

namespace yolexp
{
    // Passes on what OptionsProc gives to EndDialog, or -1 from DialogBoxParamA; DoExport tells
    // the three apart.
    INT_PTR RunOptionsDialog(HeaderExporter &e, HWND hParent)
    {
        // May live on the stack because DialogBoxParamA returns only after the dialog has closed.
        SOptionsDialog s = {&e, e.Options()};
        return DialogBoxParamA(ModuleHandle(), MAKEINTRESOURCE(IDD_EXPORT_OPTIONS), hParent, OptionsProc,
                               reinterpret_cast<LPARAM>(&s));
    }

    // Compares the result with 1, so a dialog that cannot be shown (-1) counts as Cancel.
    bool RunTextureSetupDialog(STextureSetup &s, HWND hParent)
    {
        // The dialog edits this copy, and s is assigned only after OK.
        STextureSetup sWork = s;
        if (DialogBoxParamA(ModuleHandle(), MAKEINTRESOURCE(IDD_TEXTURE_SETUP), hParent, TextureSetupProc,
                            reinterpret_cast<LPARAM>(&sWork)) != 1)
            return false;
        s = sWork;
        return true;
    }
} // namespace yolexp
