// Stand-in of the Win32 declarations the plug-ins use: types, the module entry point, module
// loading and message boxes. Implemented by the YOLWin32 library; YOLWin32Host.h controls it.
#pragma once

#include <cstdint>

typedef int BOOL;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef const char *LPCSTR;
typedef void *LPVOID;
typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
typedef HINSTANCE HMODULE;
typedef intptr_t (*FARPROC)();

#define WINAPI
#define TRUE 1
#define FALSE 0

// Symbols a module built against the stand-in exports to its loader.
#define YOLWIN32_EXPORT __attribute__((visibility("default")))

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

// Message box answers.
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
}
