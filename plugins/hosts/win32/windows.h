// Stand-in of the Win32 declarations the plug-ins use: types, the module entry point, module loading,
// message boxes, file version information, the tick count, resources (strings, bitmaps, menus, dialog
// templates) and dialogs with their controls. Implemented by the YOLWin32 library; YOLWin32Host.h and
// YOLWin32Dialog.h control it. Common controls are in commctrl.h, shell execution in shellapi.h.
#pragma once

#include <cstdint>

typedef int BOOL;
typedef int INT;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef unsigned int UINT;
typedef char CHAR;
typedef char TCHAR;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef const char *LPCTSTR;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef DWORD *LPDWORD;
typedef UINT *PUINT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef struct HMENU__ *HMENU;
typedef struct HBITMAP__ *HBITMAP;
typedef void *HGDIOBJ;
typedef intptr_t (*FARPROC)();

#define WINAPI
#define CALLBACK
#define TRUE 1
#define FALSE 0

// Symbols a module built against the stand-in exports to its loader.
#define YOLWIN32_EXPORT __attribute__((visibility("default")))

// A resource named by number: the number in place of a name pointer (names are never that low).
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(p) ((reinterpret_cast<ULONG_PTR>(p) >> 16) == 0)

#define LOWORD(l) (static_cast<WORD>(static_cast<ULONG_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<ULONG_PTR>(l) >> 16) & 0xffff))
#define MAKEWPARAM(l, h) (static_cast<WPARAM>(static_cast<DWORD>((static_cast<DWORD>(h) << 16) | static_cast<WORD>(l))))
#define MAKELPARAM(l, h) (static_cast<LPARAM>(static_cast<DWORD>((static_cast<DWORD>(h) << 16) | static_cast<WORD>(l))))

typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

struct POINT
{
    LONG x, y;
};

struct RECT
{
    LONG left, top, right, bottom;
};

// Reasons of the entry point call.
enum : DWORD
{
    DLL_PROCESS_DETACH = 0,
    DLL_PROCESS_ATTACH = 1,
    DLL_THREAD_ATTACH = 2,
    DLL_THREAD_DETACH = 3
};

// Message box buttons (low four bits), icons and modality.
enum : UINT
{
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_TYPEMASK = 0xF,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_SYSTEMMODAL = 0x1000,
    MB_SETFOREGROUND = 0x10000,
    MB_TOPMOST = 0x40000
};

// Message box answers; also the ids of a dialog's OK and Cancel buttons.
enum : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7
};

// File version information: the root block ("\\") of a version resource.
struct VS_FIXEDFILEINFO
{
    DWORD dwSignature; // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS; // major << 16 | minor
    DWORD dwFileVersionLS; // release << 16 | build
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

enum : DWORD
{
    VS_FFI_SIGNATURE = 0xFEEF04BD
};

// Window messages and notifications the plug-ins exchange with dialogs and controls.
enum : UINT
{
    WM_DESTROY = 0x0002,
    WM_SETTEXT = 0x000C,
    WM_GETTEXT = 0x000D,
    WM_GETTEXTLENGTH = 0x000E,
    WM_CLOSE = 0x0010,
    WM_NOTIFY = 0x004E,
    WM_INITDIALOG = 0x0110,
    WM_COMMAND = 0x0111,
    WM_USER = 0x0400,

    BM_GETCHECK = 0x00F0,
    BM_SETCHECK = 0x00F1,
    BM_CLICK = 0x00F5,

    CB_ADDSTRING = 0x0143,
    CB_GETCOUNT = 0x0146,
    CB_GETCURSEL = 0x0147,
    CB_GETLBTEXT = 0x0148,
    CB_GETLBTEXTLEN = 0x0149,
    CB_RESETCONTENT = 0x014B,
    CB_SETCURSEL = 0x014E
};

// Notification codes in the high word of WM_COMMAND's wParam.
enum : WORD
{
    BN_CLICKED = 0,
    CBN_SELCHANGE = 1,
    CBN_EDITCHANGE = 5,
    EN_CHANGE = 0x0300
};

enum : int
{
    BST_UNCHECKED = 0,
    BST_CHECKED = 1,
    CB_ERR = -1
};

// Window styles; a check box that toggles itself when clicked is a button with BS_AUTOCHECKBOX, a radio
// button that checks itself and clears the others of its group (the controls from one with WS_GROUP to
// the next) one with BS_AUTORADIOBUTTON.
enum : DWORD
{
    WS_POPUP = 0x80000000u,
    WS_CHILD = 0x40000000u,
    WS_VISIBLE = 0x10000000u,
    WS_DISABLED = 0x08000000u,
    WS_GROUP = 0x00020000u,
    WS_TABSTOP = 0x00010000u,
    WS_EX_TOPMOST = 0x00000008u,
    BS_PUSHBUTTON = 0x0,
    BS_DEFPUSHBUTTON = 0x1,
    BS_AUTOCHECKBOX = 0x3,
    BS_GROUPBOX = 0x7,
    BS_AUTORADIOBUTTON = 0x9,
    BS_TYPEMASK = 0xF,
    ES_MULTILINE = 0x4,
    ES_AUTOHSCROLL = 0x80,
    ES_READONLY = 0x800,
    WS_VSCROLL = 0x00200000u,
    CBS_DROPDOWN = 0x2,
    CBS_DROPDOWNLIST = 0x3,
    CBS_TYPEMASK = 0x3,
    SS_BITMAP = 0xE,
    SS_SUNKEN = 0x1000
};

// Window data slots: DWLP_USER is a dialog's own slot for its procedure, GWLP_USERDATA any window's.
enum : int
{
    DWLP_MSGRESULT = 0,
    DWLP_USER = 16,
    GWLP_USERDATA = -21
};

enum : int
{
    CW_USEDEFAULT = int(0x80000000u),
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1
};

// Menus.
enum : UINT
{
    MF_BYCOMMAND = 0x0,
    MF_UNCHECKED = 0x0,
    MF_CHECKED = 0x8,
    MF_BYPOSITION = 0x400,
    TPM_LEFTALIGN = 0x0,
    TPM_RIGHTBUTTON = 0x2,
    TPM_RETURNCMD = 0x100
};

extern "C"
{
    // The entry point every module defines; the loader calls it after loading (attach) and before
    // unloading (detach). FALSE on attach refuses the load.
    YOLWIN32_EXPORT BOOL WINAPI DllMain(HINSTANCE hinstDLL, DWORD fdwReason, LPVOID lpvReserved);

    // Shows a modal box; the stand-in records it and answers from the script (YOLWin32Host.h).
    // A null caption shows "Error", a null text nothing.
    int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

    // Loads a module (a path in the C-runtime model) and calls its entry point once per process;
    // null on failure (reason: yolwin32::LastLoadError). Loading a loaded module counts it again.
    HMODULE WINAPI LoadLibraryA(LPCSTR lpLibFileName);
    // Drops one count; the last one calls the entry point (detach) and unloads. FALSE for null.
    BOOL WINAPI FreeLibrary(HMODULE hLibModule);
    // An exported function or data symbol of the module, or null.
    FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
    // The file of a loaded module (null: the program's own), copied with a NUL; the length copied, nSize
    // when the name was cut, 0 for a handle that names no module.
    DWORD WINAPI GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

    // File version information of a file the host knows (yolwin32::SetFileVersion): the size of its
    // version block, 0 when it has none; the block copied into lpData (FALSE when dwLen is too small);
    // VerQueryValueA finds the root block "\\" (a VS_FIXEDFILEINFO) in a copied block, FALSE for any
    // other sub-block or a block that is not one.
    DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR lptstrFilename, LPDWORD lpdwHandle);
    BOOL WINAPI GetFileVersionInfoA(LPCSTR lptstrFilename, DWORD dwHandle, DWORD dwLen, LPVOID lpData);
    BOOL WINAPI VerQueryValueA(LPCVOID pBlock, LPCSTR lpSubBlock, LPVOID *lplpBuffer, PUINT puLen);

    // Milliseconds since the system started, wrapping at 2^32; scripted values first (YOLWin32Host.h).
    DWORD WINAPI GetTickCount(void);

    // Resources of a module (YOLWin32Resources.h). LoadStringA copies string uID, cut to cchBufferMax
    // - 1 characters, and returns its length; 0, with an empty buffer, when there is none.
    int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);
    HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
    BOOL WINAPI DeleteObject(HGDIOBJ ho);
    HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName);
    HMENU WINAPI GetSubMenu(HMENU hMenu, int nPos);
    // The previous state (MF_CHECKED or MF_UNCHECKED) or -1 when there is no such item. By command, the
    // item is searched in the menu and its popups.
    DWORD WINAPI CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
    // Shows the popup and takes the scripted choice (YOLWin32Dialog.h): with TPM_RETURNCMD returns
    // the chosen command, 0 when dismissed; otherwise sends WM_COMMAND with the command to hWnd and
    // returns whether one was chosen.
    BOOL WINAPI TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT *prcRect);
    BOOL WINAPI DestroyMenu(HMENU hMenu);

    // Dialogs from a module's templates (YOLWin32Dialog.h). The result given to EndDialog, or -1 when
    // the dialog could not be created (no template, or the script says so).
    INT_PTR WINAPI DialogBoxParamA(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc,
                                   LPARAM dwInitParam);
    BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);

    // Windows. A handle that names no live window gives 0, null or FALSE.
    LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
    LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam, LPARAM lParam);
    HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
    int WINAPI GetDlgCtrlID(HWND hWnd);
    HWND WINAPI GetParent(HWND hWnd);
    BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString);
    int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount);
    int WINAPI GetWindowTextLengthA(HWND hWnd);
    BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
    UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
    BOOL WINAPI CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
    UINT WINAPI IsDlgButtonChecked(HWND hDlg, int nIDButton);
    // The previous state: TRUE when the window was disabled.
    BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable);
    BOOL WINAPI IsWindowEnabled(HWND hWnd);
    BOOL WINAPI IsWindow(HWND hWnd);
    LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
    LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex);
    // Creates a top-level or child window of a registered control class (tooltips among them); the
    // parent, when given, destroys it with itself.
    HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                                int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                                LPVOID lpParam);
    BOOL WINAPI DestroyWindow(HWND hWnd);
    // Where the pointer is: the last place a scripted action put it. Windows sit at the screen's origin,
    // so screen and client coordinates agree.
    BOOL WINAPI GetCursorPos(POINT *lpPoint);
    BOOL WINAPI ScreenToClient(HWND hWnd, POINT *lpPoint);
}
