// Stand-in of the Win32 common controls the plug-ins use: list views with image lists, tooltips and
// the control notifications. Implemented by the YOLWin32 library over its window model.
#pragma once

#include "windows.h"

typedef struct HIMAGELIST__ *HIMAGELIST;

#define WC_LISTVIEWA "SysListView32"
#define WC_LISTVIEW WC_LISTVIEWA
#define TOOLTIPS_CLASSA "tooltips_class32"
#define TOOLTIPS_CLASS TOOLTIPS_CLASSA

// The header of every WM_NOTIFY.
struct NMHDR
{
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};

// Notification codes: NM_CLICK and NM_RCLICK of a list view carry an NMITEMACTIVATE.
enum : UINT
{
    NM_CLICK = UINT(-2),
    NM_RCLICK = UINT(-5)
};

struct NMITEMACTIVATE
{
    NMHDR hdr;
    int iItem; // -1 outside the rows
    int iSubItem;
    UINT uNewState;
    UINT uOldState;
    UINT uChanged;
    POINT ptAction; // in the list view's client coordinates
    LPARAM lParam;
    UINT uKeyFlags;
};

// List view items and columns.
struct LVCOLUMNA
{
    UINT mask;
    int fmt;
    int cx;
    LPSTR pszText;
    int cchTextMax;
    int iSubItem;
};

struct LVITEMA
{
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};

struct LVHITTESTINFO
{
    POINT pt;
    UINT flags;
    int iItem;
    int iSubItem;
    int iGroup;
};

enum : UINT
{
    LVM_FIRST = 0x1000,
    LVM_SETIMAGELIST = LVM_FIRST + 3,
    LVM_GETITEMCOUNT = LVM_FIRST + 4,
    LVM_GETITEMA = LVM_FIRST + 5,
    LVM_SETITEMA = LVM_FIRST + 6,
    LVM_INSERTITEMA = LVM_FIRST + 7,
    LVM_DELETEITEM = LVM_FIRST + 8,
    LVM_DELETEALLITEMS = LVM_FIRST + 9,
    LVM_HITTEST = LVM_FIRST + 18,
    LVM_REDRAWITEMS = LVM_FIRST + 21,
    LVM_GETCOLUMNWIDTH = LVM_FIRST + 29,
    LVM_INSERTCOLUMNA = LVM_FIRST + 27,
    LVM_DELETECOLUMN = LVM_FIRST + 28,
    LVM_SUBITEMHITTEST = LVM_FIRST + 57,
    LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54,
    LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55,

    LVCF_FMT = 0x1,
    LVCF_WIDTH = 0x2,
    LVCF_TEXT = 0x4,
    LVCF_SUBITEM = 0x8,
    LVCFMT_LEFT = 0x0,

    LVIF_TEXT = 0x1,
    LVIF_IMAGE = 0x2,
    LVIF_PARAM = 0x4,

    LVS_REPORT = 0x1,
    LVS_SINGLESEL = 0x4,
    LVS_EX_GRIDLINES = 0x1,
    LVS_EX_SUBITEMIMAGES = 0x2,
    LVS_EX_FULLROWSELECT = 0x20,

    LVSIL_NORMAL = 0,
    LVSIL_SMALL = 1,

    LVHT_NOWHERE = 0x1,
    LVHT_ONITEMICON = 0x2,
    LVHT_ONITEMLABEL = 0x4,
    LVHT_ONITEM = LVHT_ONITEMICON | LVHT_ONITEMLABEL
};

// An item or sub-item without an image.
enum : int
{
    I_IMAGENONE = -2
};

// Image lists.
enum : UINT
{
    ILC_MASK = 0x1,
    ILC_COLOR24 = 0x18
};

// Tooltips.
struct TOOLINFOA
{
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;    // the window that owns the tool
    UINT_PTR uId; // with TTF_IDISHWND the tool's window handle
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
    void *lpReserved;
};

enum : UINT
{
    TTS_ALWAYSTIP = 0x1,
    TTS_NOPREFIX = 0x2,
    TTF_IDISHWND = 0x1,
    TTF_SUBCLASS = 0x10,
    TTM_ACTIVATE = WM_USER + 1,
    TTM_SETDELAYTIME = WM_USER + 3,
    TTM_ADDTOOLA = WM_USER + 4,
    TTM_GETTOOLCOUNT = WM_USER + 13,
    TTM_SETMAXTIPWIDTH = WM_USER + 24,
    TTDT_AUTOMATIC = 0,
    TTDT_RESHOW = 1,
    TTDT_AUTOPOP = 2,
    TTDT_INITIAL = 3
};

extern "C"
{
    // Registers the common control classes; the stand-in has them always.
    void WINAPI InitCommonControls(void);

    // Image lists of cx by cy images; ImageList_Add appends a bitmap (one image, the stand-in does
    // not split strips) and returns its index, -1 on failure.
    HIMAGELIST WINAPI ImageList_Create(int cx, int cy, UINT flags, int cInitial, int cGrow);
    int WINAPI ImageList_Add(HIMAGELIST himl, HBITMAP hbmImage, HBITMAP hbmMask);
    int WINAPI ImageList_GetImageCount(HIMAGELIST himl);
    BOOL WINAPI ImageList_Destroy(HIMAGELIST himl);
}
