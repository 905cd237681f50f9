// The options dialog (dialog 101): the export options shown in its controls, the enabling rules, the
// vertex-format list with its axis clicks and format menu, and the options read back on OK. The dialog
// works on a copy of the options, which OK hands back to the exporter.
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "IGameExporter.h"
#include "IGameVersionGate.h"
#include "YOLGeoMEKMax.h"
#include "YOLTFormat.h"
#include "YOLTModelMEK.h"
#include "YOLTPrintable.h"
#include "commctrl.h"
#include "resource.h"

namespace YOLGEOMEK_NAMESPACE
{
    namespace
    {
        // Check boxes and the option each shows.
        const struct
        {
            // The table is read in both directions: Initialise sets each box from its field and
            // ReadControls writes the field back, so a new box takes part in both through its row
            // here.
            int nId;
            bool COptions::*pField;
        } kChecks[] = {
            {IDC_EXPORT_GEOMETRY, &COptions::exportGeom},
            {IDC_EXPORT_SPLINES, &COptions::exportSplines},
            {IDC_EXPORT_MATERIALS, &COptions::exportMaterials},
            {IDC_BONE_GEOMETRY, &COptions::exportBoneGeometry},
            {IDC_FIXED_POINT, &COptions::bFixedPoint},
            {IDC_EXPORT_CONTROLLERS, &COptions::exportControllers},
            {IDC_EXPORT_NORMALS, &COptions::exportNormals},
            {IDC_EXPORT_COLOURS, &COptions::exportVertexColor},
            {IDC_EXPORT_MAPPING, &COptions::exportMappingChannel},
            {IDC_FLIP_V, &COptions::bFlipTextureV},
            {IDC_TANGENT_SPACE, &COptions::bTangentSpace},
            {IDC_INTERLEAVE, &COptions::bInterleaved},
            {IDC_EXPORT_MATRICES, &COptions::exportMatrices},
            {IDC_EXPORT_SKIN, &COptions::exportSkin},
            {IDC_INDEXED, &COptions::bIndexed},
            {IDC_SORT_VERTICES, &COptions::bSortVtx},
        };

        // Combo boxes: the option is the selected position.
        const char *const kCoordSystems[] = {"MAX", "DirectX", "OpenGL"};
        // Position is value here: an ePrimType of 1 selects "Triangle strips", and reading that
        // selection back stores 1. Reordering the items would change what a stored number selects.
        const char *const kPrimTypes[] = {"Triangle list", "Triangle strips"};
        const char *const kTriSorts[] = {"None", "YOLTGeometrySort", "D3DX", "YOLTTriStrip"};

        // The bone limit's tooltip names the range the field takes.
        static_assert(COptions::s_nMaxBoneLimit == 1024, "the bone limit's tooltip names 1024");
        const struct
        {
            int nId;
            const char *pszText;
        } kTooltips[] = {
            {IDC_EXPORT_GEOMETRY, "Export the meshes - vertex and triangle data"},
            {IDC_EXPORT_SPLINES, "Export splines"},
            {IDC_EXPORT_MATERIALS, "Export materials"},
            {IDC_BONE_GEOMETRY, "Export the visible representations of any exported bones as geometry"},
            {IDC_FIXED_POINT, "Generate fixed-point values (rather than floating point) for all data - e.g. node "
                              "positions and rotations - does not affect vertices"},
            {IDC_EXPORT_CONTROLLERS, "Export node animation arrays"},
            {IDC_STATIC_FRAME, "Select a frame of animation to use as the basic position of all objects"},
            {IDC_COORD_SYSTEM, "Select which coordinate system exported data should occupy"},
            {IDC_EXPORT_NORMALS, "Export per-vertex normals"},
            {IDC_EXPORT_COLOURS, "Export per-vertex colours"},
            {IDC_EXPORT_MAPPING, "Export mapping channels (texture coordinates)"},
            {IDC_TANGENT_SPACE, "Calculate and export tangents and binormals for vertices; uses mapping channel 0"},
            {IDC_INTERLEAVE, "Interleave vertex data: use Array of Structures rather than Structure of Arrays"},
            {IDC_EXPORT_MATRICES, "Export transformations as matrices"},
            {IDC_EXPORT_SKIN, "Export bone weights and indices for skinned meshes"},
            {IDC_BONE_LIMIT, "Enter how large a palette of bones may be indexed into when rendering, 1 to 1024"},
            {IDC_PRIM_TYPE, "Export a triangle list, or a list of triangle strips"},
            {IDC_INDEXED, "Use indexed geometry; if not selected, geometry will be de-indexed, producing larger "
                          "vertex arrays and no index array"},
            {IDC_TRI_SORT, "Sort triangle-indices to improve the performance of a post-TnL cache"},
            {IDC_SORT_VERTICES, "Sort vertices to improve the performance of a vertex-read memory cache"},
            {IDC_VECTOR_FORMATS, "Data formats and axis-enables for each vector of the vertices"},
            {IDC_POST_COMMAND, "This file will be launched after the export is complete"},
            {IDC_POST_ARGS, "These command-line parameters will be used when launching the above file"},
            {IDC_POST_CWD, "The command will be executed in this directory"},
        };
        // Auto-pop is the time a tip stays up while the pointer rests on its control; the maximum
        // width makes longer texts wrap instead of running on in one line.
        const int kTooltipAutoPop = 5000; // ms
        const int kTooltipMaxWidth = 300; // pixels

        // Controls enabled exactly while "Export geometry" is on.
        const int kGeometryControls[] = {IDC_EXPORT_NORMALS, IDC_EXPORT_COLOURS, IDC_EXPORT_MAPPING, IDC_TANGENT_SPACE,
                                         IDC_INTERLEAVE,     IDC_VECTOR_FORMATS, IDC_EXPORT_SKIN,    IDC_PRIM_TYPE,
                                         IDC_INDEXED,        IDC_TRI_SORT,       IDC_SORT_VERTICES};
        // Check boxes whose click changes the list's rows.
        const int kRowChecks[] = {IDC_EXPORT_NORMALS, IDC_EXPORT_GEOMETRY, IDC_EXPORT_COLOURS,
                                  IDC_EXPORT_MAPPING, IDC_EXPORT_SKIN,     IDC_TANGENT_SPACE};

        // The format menu: command, data type, the type's name in the list.
        const struct
        {
            // nCommand ties an entry to its item in the menu resource, eType to the value kept in
            // SVcOpt. OnListRightClick searches by both, TypeName by the type.
            UINT nCommand;
            int32_t eType;
            const char *pszName;
        } kFormats[] = {
            {ID_FORMAT_FLOAT, EYOLTDataTypeFloat, "float"},
            {ID_FORMAT_INT, EYOLTDataTypeInt, "int"},
            {ID_FORMAT_UNSIGNED_SHORT, EYOLTDataTypeUnsignedShort, "unsigned short"},
            {ID_FORMAT_RGBA, EYOLTDataTypeRGBA, "RGBA"},
            {ID_FORMAT_ARGB, EYOLTDataTypeARGB, "ARGB"},
            {ID_FORMAT_D3DCOLOR, EYOLTDataTypeD3DCOLOR, "D3DCOLOR"},
            {ID_FORMAT_UBYTE4, EYOLTDataTypeUBYTE4, "UBYTE4"},
            {ID_FORMAT_DEC3N, EYOLTDataTypeDEC3N, "DEC3N"},
            {ID_FORMAT_FIXED, EYOLTDataTypeFixed16_16, "fixed 16.16"},
            {ID_FORMAT_UNSIGNED_BYTE, EYOLTDataTypeUnsignedByte, "unsigned byte"},
            {ID_FORMAT_SHORT, EYOLTDataTypeShort, "short"},
            {ID_FORMAT_SHORT_NORMALISED, EYOLTDataTypeShortNorm, "short, normalised"},
            {ID_FORMAT_BYTE, EYOLTDataTypeByte, "byte"},
            {ID_FORMAT_BYTE_NORMALISED, EYOLTDataTypeByteNorm, "byte, normalised"},
        };

        // The vertex-format list: columns, images, rows.
        const int kAxes = 4;
        // Column 0 holds the vector's name and column 1 its type, so axis k sits in column 2 + k:
        // the last, a3, in column 5.
        const int kFirstAxisColumn = 2;
        // Indexes into the image list, which follow the order in which CreateList adds the
        // bitmaps: cube, cross, tick.
        const int kImageCube = 0, kImageCross = 1, kImageTick = 2;

        // The vectors in list order; nChannel >= 0 for the texture-coordinate channels.
        const struct
        {
            const char *pszName;
            SVcOpt COptions::*pField;
        } kVectors[] = {
            {"Position", &COptions::sVcOptPos},        {"Normal", &COptions::sVcOptNor},
            {"Tangent", &COptions::sVcOptTan},         {"Binormal", &COptions::sVcOptBin},
            {"Colour", &COptions::sVcOptCol},          {"Bone indices", &COptions::sVcOptBoneInd},
            {"Bone weights", &COptions::sVcOptBoneWt},
        };
        const int kVectorCount = int(sizeof(kVectors) / sizeof(kVectors[0]));
        // The row numbers are indexes into kVectors, so both must keep the same order.
        // kRowFirstUVW comes to 7, equal to kVectorCount, and the texture-coordinate channels
        // count on from there.
        enum
        {
            kRowPosition,
            kRowNormal,
            kRowTangent,
            kRowBinormal,
            kRowColour,
            kRowBoneIndices,
            kRowBoneWeights,
            kRowFirstUVW
        };

        // What the dialog keeps while it is open.
        struct SDialogState
        {
            // Borrowed: the dialog does not delete it, and writes its options only on an accepted
            // OK.
            IGameExporter *pExporter;
            COptions sOptions; // the working copy
            HWND hTooltip = nullptr;
        };

        // DWLP_USER is zero until WM_INITDIALOG stores the pointer and again after WM_DESTROY, so
        // this returns null for messages outside that span.
        SDialogState *State(HWND hDlg)
        {
            return reinterpret_cast<SDialogState *>(GetWindowLongPtrA(hDlg, DWLP_USER));
        }

        // Maps a row number to its format in the options: rows 0 to 6 go through the kVectors
        // member pointers, later ones index the channel array, so row 9 is psVcOptUVW[2]. The
        // reference points into o, so a change made through it is a change of the options passed
        // in. nRow must not be negative.
        SVcOpt &RowOption(COptions &o, int nRow)
        {
            return nRow < kVectorCount ? o.*kVectors[nRow].pField : o.psVcOptUVW[nRow - kRowFirstUVW];
        }

        // Channel names carry the channel's own number, not the row's: row 7 is "UVW0", row 9 is
        // "UVW2".
        std::string RowName(int nRow)
        {
            return nRow < kVectorCount ? kVectors[nRow].pszName : "UVW" + std::to_string(nRow - kRowFirstUVW);
        }

        // A type that is not in the format menu gives an empty text, so its cell stays blank.
        const char *TypeName(int32_t eType)
        {
            for (const auto &f : kFormats)
                if (f.eType == eType)
                    return f.pszName;
            return "";
        }

        bool Checked(HWND hDlg, int nId)
        {
            return IsDlgButtonChecked(hDlg, nId) == BST_CHECKED;
        }

        void Enable(HWND hDlg, int nId, bool b)
        {
            EnableWindow(GetDlgItem(hDlg, nId), b ? TRUE : FALSE);
        }

        std::string WindowText(HWND h)
        {
            // The extra character makes room for the terminator GetWindowTextA writes. The resize
            // then cuts the string to the count reported as copied, which also drops the
            // terminator; a control without text gives an empty string.
            std::string s(size_t(GetWindowTextLengthA(h)) + 1, '\0');
            s.resize(size_t(GetWindowTextA(h, &s[0], int(s.size()))));
            return s;
        }

        // Selects by position. A value with no item leaves the box without a selection, and
        // ComboValue then hands the previous value back on OK, so an option the box cannot show
        // survives the dialog.
        void FillCombo(HWND hDlg, int nId, const char *const *ppszItems, int nItems, int nSelected)
        {
            SendDlgItemMessageA(hDlg, nId, CB_RESETCONTENT, 0, 0);
            for (int i = 0; i < nItems; ++i)
                SendDlgItemMessageA(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ppszItems[i]));
            SendDlgItemMessageA(hDlg, nId, CB_SETCURSEL, WPARAM(nSelected), 0);
        }

        // The combo box's selection, or the previous value when none is selected.
        int32_t ComboValue(HWND hDlg, int nId, int32_t nPrevious)
        {
            const LRESULT n = SendDlgItemMessageA(hDlg, nId, CB_GETCURSEL, 0, 0);
            return n == CB_ERR ? nPrevious : int32_t(n);
        }

        // The edit fields that hold numbers: the label the dialog shows beside each, the values it takes and the
        // option it sets.
        const struct
        {
            // ReadControls checks the text against sRange before pfnSet runs, so the casts in the
            // setters only see values the field accepts; a whole frame number from INT32_MIN to
            // INT32_MAX fits a double exactly. The label appears in the message about a refused
            // field.
            int nId;
            const char *pszLabel;
            SOptionRange sRange;
            void (*pfnSet)(COptions &, double);
        } kNumberFields[] = {
            {IDC_STATIC_FRAME, "Static frame", SOptionRange::Whole(INT32_MIN, INT32_MAX),
             [](COptions &o, double f) { o.staticFrame = int32_t(f); }},
            {IDC_VTX_SPLIT, "Vertex-splitting (-1..1)", COptions::VtxSplitRange(),
             [](COptions &o, double f) { o.fTangentSpaceVtxSplit = float(f); }},
            {IDC_BONE_LIMIT, "Max simultaneous matrices", COptions::BoneLimitRange(),
             [](COptions &o, double f) { o.dwBoneLimit = uint32_t(f); }},
        };
        const size_t kNumberFieldCount = sizeof(kNumberFields) / sizeof(kNumberFields[0]);

        // Leaves LVIF_PARAM out of the mask, so writing a cell does not disturb the row number
        // RebuildRows stored in the item.
        void SetCell(HWND hList, int nRow, int nColumn, const char *pszText, int nImage)
        {
            LVITEMA s = {};
            s.mask = LVIF_TEXT | LVIF_IMAGE;
            s.iItem = nRow;
            s.iSubItem = nColumn;
            s.pszText = const_cast<char *>(pszText);
            s.iImage = nImage;
            SendMessageA(hList, LVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&s));
        }

        // The row (list order) of a list item.
        int RowOfItem(HWND hList, int nItem)
        {
            // An item's index differs from its row as soon as a vector before it is left out: with
            // normals off and tangents on, item 1 is the tangent, row 2. The row is therefore read
            // from lParam; -1 means the item could not be read.
            LVITEMA s = {};
            s.mask = LVIF_PARAM;
            s.iItem = nItem;
            if (!SendMessageA(hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&s)))
                return -1;
            return int(s.lParam);
        }

        // The type and axis columns of every row.
        void RedrawList(HWND hDlg, COptions &o)
        {
            HWND hList = GetDlgItem(hDlg, IDC_VECTOR_FORMATS);
            const int nItems = int(SendMessageA(hList, LVM_GETITEMCOUNT, 0, 0));
            for (int i = 0; i < nItems; ++i)
            {
                const SVcOpt &s = RowOption(o, RowOfItem(hList, i));
                SetCell(hList, i, 1, TypeName(s.eType), I_IMAGENONE);
                for (int k = 0; k < kAxes; ++k)
                {
                    // nEnable carries two sets of four bits: 1 << k switches axis k on, 16 << k
                    // hides it. With 0x83, bits 0, 1 and 7 are set: a0 and a1 show a tick, a2 a
                    // cross, and a3 nothing, because 16 << 3 is 128.
                    const bool bShown = (s.nEnable & (16 << k)) == 0;
                    const int nImage = !bShown ? I_IMAGENONE : (s.nEnable & (1 << k)) ? kImageTick : kImageCross;
                    SetCell(hList, i, kFirstAxisColumn + k, "", nImage);
                }
            }
            SendMessageA(hList, LVM_REDRAWITEMS, 0, nItems > 0 ? nItems - 1 : 0);
        }

        // The rows that exist for the current check boxes.
        void RebuildRows(HWND hDlg, COptions &o)
        {
            HWND hList = GetDlgItem(hDlg, IDC_VECTOR_FORMATS);
            // The rows are thrown away and built afresh from the boxes, in the order of the enum.
            // The formats live in the options, not in the list, so a vector that is hidden and
            // shown again returns with its type and axes.
            SendMessageA(hList, LVM_DELETEALLITEMS, 0, 0);
            std::vector<int> vRows;
            if (Checked(hDlg, IDC_EXPORT_GEOMETRY))
            {
                vRows.push_back(kRowPosition);
                if (Checked(hDlg, IDC_EXPORT_NORMALS))
                    vRows.push_back(kRowNormal);
                if (Checked(hDlg, IDC_TANGENT_SPACE))
                {
                    vRows.push_back(kRowTangent);
                    vRows.push_back(kRowBinormal);
                }
                if (Checked(hDlg, IDC_EXPORT_COLOURS))
                    vRows.push_back(kRowColour);
                if (Checked(hDlg, IDC_EXPORT_SKIN))
                {
                    vRows.push_back(kRowBoneIndices);
                    vRows.push_back(kRowBoneWeights);
                }
                if (Checked(hDlg, IDC_EXPORT_MAPPING))
                    for (int i = 0; i < YOLEXPORT_MAX_UVW_SETS; ++i)
                        vRows.push_back(kRowFirstUVW + i);
            }
            for (size_t i = 0; i < vRows.size(); ++i)
            {
                // sName only has to live until the insert returns, since the list view keeps its
                // own copy of the text.
                const std::string sName = RowName(vRows[i]);
                LVITEMA s = {};
                s.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
                s.iItem = int(i);
                s.pszText = const_cast<char *>(sName.c_str());
                s.iImage = kImageCube;
                s.lParam = vRows[i];
                SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&s));
            }
            RedrawList(hDlg, o);
        }

        // The enabling rules, then the list's type and axis columns.
        void Refresh(HWND hDlg, COptions &o)
        {
            // A control that depends on a second box needs both: with geometry off, the bone limit
            // is greyed even if the skin box is still checked. Labels are switched with their
            // fields. Rows are not added or removed here, so a change of the row boxes must call
            // RebuildRows first.
            const bool bGeom = Checked(hDlg, IDC_EXPORT_GEOMETRY);
            for (int nId : kGeometryControls)
                Enable(hDlg, nId, bGeom);
            const bool bSkin = bGeom && Checked(hDlg, IDC_EXPORT_SKIN);
            Enable(hDlg, IDC_BONE_LIMIT, bSkin);
            Enable(hDlg, IDC_BONE_LIMIT_LABEL, bSkin);
            const bool bTangents = bGeom && Checked(hDlg, IDC_TANGENT_SPACE);
            Enable(hDlg, IDC_VTX_SPLIT, bTangents);
            Enable(hDlg, IDC_VTX_SPLIT_LABEL, bTangents);
            RedrawList(hDlg, o);
        }

        void CreateList(HWND hDlg, HINSTANCE hInstance)
        {
            HWND hList = GetDlgItem(hDlg, IDC_VECTOR_FORMATS);
            // The axis columns show their state as images in sub-items, which a list view draws
            // only with LVS_EX_SUBITEMIMAGES. The zero mask lets the call set the whole extended
            // style.
            SendMessageA(hList, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                         LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
            HIMAGELIST hImages = ImageList_Create(13, 13, ILC_COLOR24 | ILC_MASK, 3, 0);
            for (const char *pszBitmap : {IDB_CUBE, IDB_CROSS, IDB_TICK})
            {
                HBITMAP hBitmap = LoadBitmapA(hInstance, pszBitmap);
                // ImageList_Add copies the pixels, so the bitmap can be deleted at once.
                ImageList_Add(hImages, hBitmap, nullptr);
                DeleteObject(hBitmap);
            }
            // The list destroys its image list with itself.
            SendMessageA(hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(hImages));
            const struct
            {
                const char *pszText;
                int nWidth;
            } aColumns[] = {{"Vector", 100}, {"Type", 100}, {"a0", 30}, {"a1", 30}, {"a2", 30}, {"a3", 30}};
            for (int i = 0; i < int(sizeof(aColumns) / sizeof(aColumns[0])); ++i)
            {
                LVCOLUMNA c = {};
                c.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
                c.fmt = LVCFMT_LEFT;
                c.cx = aColumns[i].nWidth;
                c.pszText = const_cast<char *>(aColumns[i].pszText);
                c.iSubItem = i;
                SendMessageA(hList, LVM_INSERTCOLUMNA, WPARAM(i), reinterpret_cast<LPARAM>(&c));
            }
        }

        // Registers the controls as tools of one tooltip window: with TTF_IDISHWND, uId is a
        // window handle, and TTF_SUBCLASS lets the tooltip watch the control's mouse messages
        // itself, so the dialog procedure relays nothing. The window is owned by the dialog and is
        // destroyed with it. If it cannot be created, the result is null and the dialog runs
        // without tips.
        HWND CreateTooltips(HWND hDlg, HINSTANCE hInstance)
        {
            HWND hTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hDlg, nullptr,
                                        hInstance, nullptr);
            if (!hTip)
                return nullptr;
            for (const auto &t : kTooltips)
            {
                TOOLINFOA s = {};
                s.cbSize = sizeof(s);
                s.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
                s.hwnd = hDlg;
                s.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(hDlg, t.nId));
                s.hinst = hInstance;
                s.lpszText = const_cast<char *>(t.pszText);
                SendMessageA(hTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&s));
            }
            SendMessageA(hTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(kTooltipAutoPop, 0));
            SendMessageA(hTip, TTM_SETMAXTIPWIDTH, 0, kTooltipMaxWidth);
            return hTip;
        }

        // The order matters: the check boxes are set before RebuildRows and Refresh, which read
        // the boxes and not the options, and CreateList comes before RebuildRows, which needs the
        // columns and images in place.
        void Initialise(HWND hDlg, SDialogState &s)
        {
            const COptions &o = s.sOptions;
            HINSTANCE hInstance = yolgeomek::ModuleHandle();
            SetWindowTextA(hDlg, (s.pExporter->OutputName() + " - " + yolgeomek::kPluginName).c_str());
            for (const auto &c : kChecks)
                CheckDlgButton(hDlg, c.nId, o.*c.pField ? BST_CHECKED : BST_UNCHECKED);
            char ac[64];
            snprintf(ac, sizeof(ac), "%d", int(o.staticFrame));
            SetDlgItemTextA(hDlg, IDC_STATIC_FRAME, ac);
            // The shortest text that reads back as the value: OK with the field untouched keeps it.
            SetDlgItemTextA(hDlg, IDC_VTX_SPLIT, YOLExportFloatText(o.fTangentSpaceVtxSplit).c_str());
            snprintf(ac, sizeof(ac), "%d", int(o.dwBoneLimit));
            SetDlgItemTextA(hDlg, IDC_BONE_LIMIT, ac);
            // The counts 3, 2 and 4 are the lengths of the three item arrays and must change with
            // them.
            FillCombo(hDlg, IDC_COORD_SYSTEM, kCoordSystems, 3, o.cS);
            FillCombo(hDlg, IDC_PRIM_TYPE, kPrimTypes, 2, o.ePrimType);
            FillCombo(hDlg, IDC_TRI_SORT, kTriSorts, 4, o.eTriSort);
            SetDlgItemTextA(hDlg, IDC_POST_COMMAND, o.sClPostTarget.c_str());
            SetDlgItemTextA(hDlg, IDC_POST_ARGS, o.sClPostArgs.c_str());
            SetDlgItemTextA(hDlg, IDC_POST_CWD, o.sClPostCWD.c_str());
            Enable(hDlg, IDC_HELP_BUTTON, false);
            CreateList(hDlg, hInstance);
            RebuildRows(hDlg, s.sOptions);
            s.hTooltip = CreateTooltips(hDlg, hInstance);
            Refresh(hDlg, s.sOptions);
        }

        // OK: every control into the options, once every number field holds a value it takes; otherwise the
        // options stay as they are and sRefused names each field that does not, its text and the values it takes.
        bool ReadControls(HWND hDlg, COptions &o, std::string &sRefused)
        {
            // Two passes: the number fields are parsed into afValues first, and nothing is written
            // to o until each has been accepted. The loop goes on after a failure, so one message
            // lists every refused field. Fields are checked whether or not they are enabled, so a
            // greyed bone limit must hold an acceptable number too.
            double afValues[kNumberFieldCount] = {};
            for (size_t i = 0; i < kNumberFieldCount; ++i)
            {
                const std::string sText = WindowText(GetDlgItem(hDlg, kNumberFields[i].nId));
                std::string sWhy;
                if (!YOLExportReadValue(sText.c_str(), kNumberFields[i].sRange, afValues[i], sWhy))
                    sRefused += CYOLTFormat("\"%s\": \"%.40s\" %s.\n", kNumberFields[i].pszLabel,
                                            YOLTPrintableText(sText).c_str(), sWhy.c_str())
                                    .c_str();
            }
            if (!sRefused.empty())
                return false;
            for (const auto &c : kChecks)
                o.*c.pField = Checked(hDlg, c.nId);
            for (size_t i = 0; i < kNumberFieldCount; ++i)
                kNumberFields[i].pfnSet(o, afValues[i]);
            o.cS = ComboValue(hDlg, IDC_COORD_SYSTEM, o.cS);
            o.ePrimType = ComboValue(hDlg, IDC_PRIM_TYPE, o.ePrimType);
            o.eTriSort = ComboValue(hDlg, IDC_TRI_SORT, o.eTriSort);
            // No control is read for this one: an accepted OK turns it on whatever the options
            // held before.
            o.exportObjectSpace = true;
            o.sClPostTarget = WindowText(GetDlgItem(hDlg, IDC_POST_COMMAND)).c_str();
            o.sClPostArgs = WindowText(GetDlgItem(hDlg, IDC_POST_ARGS)).c_str();
            o.sClPostCWD = WindowText(GetDlgItem(hDlg, IDC_POST_CWD)).c_str();
            return true;
        }

        void ShowAboutBox(HWND hDlg)
        {
            char ac[512];
            snprintf(ac, sizeof(ac), "%s  Version %s\nBuild %s\n\nData exporter from CORVANE.\n\n%s\n%s\n%s",
                     yolgeomek::kPluginName, yolgeomek::kVersion, yolgeomek::kBuild, yolgeomek::kWebAddress,
                     yolgeomek::kSupportAddress, yolgeomek::kMaker);
            MessageBoxA(hDlg, ac, (std::string("About ") + yolgeomek::kPluginName).c_str(), MB_OK | MB_ICONINFORMATION);
        }

        // A click in an axis column toggles that axis of the row; hidden axes take no clicks.
        void OnListClick(HWND hDlg, SDialogState &s, const NMITEMACTIVATE &n)
        {
            HWND hList = GetDlgItem(hDlg, IDC_VECTOR_FORMATS);
            LVHITTESTINFO ht = {};
            // ptAction is already in the list's client coordinates, as the hit test wants. The
            // test returns -1 when the click is on no item; clicks in columns 0 and 1 give k as -2
            // and -1 and are turned away below.
            ht.pt = n.ptAction;
            if (SendMessageA(hList, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht)) < 0)
                return;
            const int k = ht.iSubItem - kFirstAxisColumn;
            const int nRow = RowOfItem(hList, ht.iItem);
            if (k < 0 || k >= kAxes || nRow < 0)
                return;
            SVcOpt &o = RowOption(s.sOptions, nRow);
            if (o.nEnable & (16 << k))
                return;
            // The XOR flips one bit: a click on a1 turns 0x83 into 0x81 and the next click turns
            // it back. The hiding bits are not touched. The change goes to the working copy, so
            // Cancel discards it.
            o.nEnable ^= 1 << k;
            Refresh(hDlg, s.sOptions);
        }

        // A right click over a row opens the format menu at the pointer, the row's type checked.
        void OnListRightClick(HWND hDlg, SDialogState &s)
        {
            HWND hList = GetDlgItem(hDlg, IDC_VECTOR_FORMATS);
            // The pointer position is kept twice: pt in screen coordinates, where TrackPopupMenu
            // places the menu, and ht.pt in the list's own, which the hit test takes.
            POINT pt = {};
            GetCursorPos(&pt);
            LVHITTESTINFO ht = {};
            ht.pt = pt;
            ScreenToClient(hList, &ht.pt);
            if (SendMessageA(hList, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht)) < 0)
                return;
            const int nRow = RowOfItem(hList, ht.iItem);
            if (nRow < 0)
                return;
            SVcOpt &o = RowOption(s.sOptions, nRow);
            HMENU hMenu = LoadMenuA(yolgeomek::ModuleHandle(), MAKEINTRESOURCE(IDR_FORMAT_MENU));
            // The loaded menu is a bar, and only its submenu can be shown as a popup. The submenu
            // belongs to the bar, so destroying hMenu frees both.
            HMENU hPopup = GetSubMenu(hMenu, 0);
            if (!hPopup)
            {
                DestroyMenu(hMenu);
                return;
            }
            for (const auto &f : kFormats)
                if (f.eType == o.eType)
                    CheckMenuItem(hPopup, f.nCommand, MF_BYCOMMAND | MF_CHECKED);
            // TPM_RETURNCMD makes the call return the chosen command instead of sending
            // WM_COMMAND, so the choice is handled here and not in OnCommand. Closing the menu
            // without a choice returns 0 and leaves the type alone.
            const UINT nCommand = UINT(
                TrackPopupMenu(hPopup, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, pt.x, pt.y, 0, hDlg, nullptr));
            DestroyMenu(hMenu);
            for (const auto &f : kFormats)
                if (f.nCommand == nCommand)
                {
                    o.eType = f.eType;
                    RedrawList(hDlg, s.sOptions);
                }
        }

        INT_PTR OnCommand(HWND hDlg, SDialogState &s, int nId)
        {
            // The boxes that add or remove rows are handled before the switch. RebuildRows works
            // from the current box states and Refresh then sets the enabling, which for the
            // geometry box covers all of its dependent controls. Other check boxes reach the
            // default case and are read only on OK.
            for (int nRowCheck : kRowChecks)
                if (nId == nRowCheck)
                {
                    RebuildRows(hDlg, s.sOptions);
                    Refresh(hDlg, s.sOptions);
                    return TRUE;
                }
            switch (nId)
            {
                case IDC_ABOUT: ShowAboutBox(hDlg); return TRUE;
                case IDOK:
                {
                    // A field that does not take its text keeps the dialog open, nothing of it taken.
                    std::string sRefused;
                    if (!ReadControls(hDlg, s.sOptions, sRefused))
                    {
                        MessageBoxA(hDlg, (sRefused + "\nCorrect the field and press OK again.").c_str(),
                                    yolgeomek::kPluginName, MB_OK | MB_ICONWARNING);
                        return TRUE;
                    }
                    // The exporter's options are replaced as a whole, and only here, after every
                    // number field was accepted. Cancel ends the dialog with 0 and without this
                    // assignment, so the exporter keeps the options it had.
                    s.pExporter->Options() = s.sOptions;
                    EndDialog(hDlg, 1);
                    return TRUE;
                }
                case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
                default: return FALSE;
            }
        }
    } // namespace

    // The exporter arrives in the lParam of WM_INITDIALOG, and a heap-allocated state object
    // follows the window from there to WM_DESTROY. Messages outside that span return FALSE, which
    // leaves them to the dialog manager.
    INT_PTR CALLBACK ExportOptionsDialog(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        if (uMsg == WM_INITDIALOG)
        {
            IGameExporter *pExporter = reinterpret_cast<IGameExporter *>(lParam);
            std::unique_ptr<SDialogState> p(new SDialogState{pExporter, pExporter->Options(), nullptr});
            // The pointer is stored before Initialise because setting the controls can send
            // notifications back into this procedure, which must find the state. release() then
            // hands ownership to the window, and WM_DESTROY deletes the object.
            SetWindowLongPtrA(hDlg, DWLP_USER, reinterpret_cast<LONG_PTR>(p.get()));
            Initialise(hDlg, *p.release());
            return TRUE;
        }
        SDialogState *pState = State(hDlg);
        if (!pState)
            return FALSE;
        switch (uMsg)
        {
            // Only the control ID in the low word is used; the notification code in the high word
            // plays no part.
            case WM_COMMAND: return OnCommand(hDlg, *pState, LOWORD(wParam));
            case WM_NOTIFY:
            {
                const NMHDR *pHeader = reinterpret_cast<const NMHDR *>(lParam);
                // lParam is read as NMITEMACTIVATE only for a click from the list, as other
                // notifications may carry a different structure behind the same header.
                if (!pHeader || pHeader->idFrom != IDC_VECTOR_FORMATS)
                    return FALSE;
                if (pHeader->code == NM_CLICK)
                    OnListClick(hDlg, *pState, *reinterpret_cast<const NMITEMACTIVATE *>(lParam));
                else if (pHeader->code == NM_RCLICK)
                    OnListRightClick(hDlg, *pState);
                return TRUE;
            }
            case WM_DESTROY:
                // Cleared before the delete, so a message that arrives after WM_DESTROY, such as
                // WM_NCDESTROY, finds a null state instead of a freed one.
                SetWindowLongPtrA(hDlg, DWLP_USER, 0);
                delete pState;
                return TRUE;
            default: return FALSE;
        }
    }
} // namespace YOLGEOMEK_NAMESPACE
