// The version gate: igame.dll's file version read once when the module is loaded, the build of the
// matching table row bound, and the disabled message while none is.
#include "IGameVersionGate.h"

#include <cstdio>
#include <vector>

#include "YOLGeoMEKMax.h"
#include "commctrl.h"

// The builds' class descriptors, one namespace each.
namespace yolgeomek_a
{
    // Each build defines a function of this same name; the namespaces keep the five apart, so all
    // of them link into one module and the table below picks one by address.
    ClassDesc *GetIGameExporterDesc();
}
namespace yolgeomek_b
{
    ClassDesc *GetIGameExporterDesc();
}
namespace yolgeomek_c
{
    ClassDesc *GetIGameExporterDesc();
}
namespace yolgeomek_d
{
    ClassDesc *GetIGameExporterDesc();
}
namespace yolgeomek_e
{
    ClassDesc *GetIGameExporterDesc();
}

namespace yolgeomek
{
    namespace
    {
        // Packs two 16-bit halves in the layout of the version resource: High(1, 78) gives
        // 0x0001004E. b must stay below 65536, or its upper bits would run into a.
        constexpr DWORD High(DWORD a, DWORD b)
        {
            return a << 16 | b;
        }

        // The host release in the upper 16 bits, the SDK API number in the next byte.
        const ULONG kLibVersion6 = 0x17700D00;
        const ULONG kLibVersion7 = 0x1B580D00;
        const ULONG kLibVersion8 = 0x1F401100;

        const char kClosingParagraph[] = "Please get an updated version of YOLGeoMEK, or use a different version of "
                                         "3DXI (previously known as IGame).";

        // Written by AttachModule alone; the defaults are what the accessors answer before it has
        // run: no handle, an unknown version, no row.
        struct SModuleState
        {
            bool bAttached = false;
            HINSTANCE hInstance = nullptr;
            bool bVersionRead = false;
            // Meaningful only while bVersionRead is true; after a failed read they stay zero.
            DWORD dwVersionMS = 0;
            DWORD dwVersionLS = 0;
            const SIGameVersionRow *pBound = nullptr;
        };

        SModuleState &State()
        {
            static SModuleState s_State;
            return s_State;
        }

        std::string VersionText(DWORD dwMS, DWORD dwLS)
        {
            // Four numbers of at most five digits, three dots and the terminator need 24
            // characters, so 48 cannot be exceeded.
            char ac[48];
            snprintf(ac, sizeof(ac), "%d.%d.%d.%d", int(dwMS >> 16), int(dwMS & 0xFFFF), int(dwLS >> 16),
                     int(dwLS & 0xFFFF));
            return ac;
        }

        // igame.dll's two version words from its version resource; false when it has none.
        bool ReadIGameVersion(DWORD &dwMS, DWORD &dwLS)
        {
            // The size query comes first because the block's length differs from file to file; a
            // size of zero means the file was not found or has no version resource.
            DWORD dwHandle = 0;
            const DWORD dwSize = GetFileVersionInfoSizeA(kIGameFile, &dwHandle);
            if (dwSize == 0)
                return false;
            std::vector<char> vBlock(dwSize);
            void *pValue = nullptr;
            UINT nLength = 0;
            // The path "\\" asks for the root block, the fixed file information. pValue then
            // points into vBlock, so both words are copied out before the vector goes. The output
            // words are left untouched on every failing path.
            if (!GetFileVersionInfoA(kIGameFile, dwHandle, dwSize, vBlock.data()) ||
                !VerQueryValueA(vBlock.data(), "\\", &pValue, &nLength) || !pValue ||
                nLength < sizeof(VS_FIXEDFILEINFO))
                return false;
            const VS_FIXEDFILEINFO *pInfo = static_cast<const VS_FIXEDFILEINFO *>(pValue);
            dwMS = pInfo->dwFileVersionMS;
            dwLS = pInfo->dwFileVersionLS;
            return true;
        }
    } // namespace

    const SIGameVersionRow IGameVersionTable[kIGameVersionRows] = {
        {High(6, 0), High(0, 56), yolgeomek_a::GetIGameExporterDesc, ConsoleProgress, kLibVersion6, InitCustomControls,
         "A (IGame 6.0.0.56)"},
        {High(6, 0), High(1, 62), yolgeomek_a::GetIGameExporterDesc, ConsoleProgress, kLibVersion6, InitCustomControls,
         "A (IGame 6.0.0.56)"},
        {High(7, 0), High(0, 65), yolgeomek_b::GetIGameExporterDesc, ConsoleProgress, kLibVersion7, InitCustomControls,
         "B (IGame 7.0.0.65)"},
        {High(7, 0), High(1, 76), yolgeomek_b::GetIGameExporterDesc, ConsoleProgress, kLibVersion7, InitCustomControls,
         "B (IGame 7.0.0.65)"},
        {High(7, 0), High(1, 78), yolgeomek_c::GetIGameExporterDesc, ConsoleProgress, kLibVersion7, InitCustomControls,
         "C (IGame 7.0.1.78)"},
        {High(8, 0), High(0, 40), yolgeomek_d::GetIGameExporterDesc, ConsoleProgress, kLibVersion8, InitCustomControls,
         "D (IGame 8.0.0.40)"},
        {High(8, 0), High(0, 92), yolgeomek_e::GetIGameExporterDesc, ConsoleProgress, kLibVersion8, InitCustomControls,
         "E (IGame 8.0.1.11)"},
        {High(8, 0), High(1, 11), yolgeomek_e::GetIGameExporterDesc, ConsoleProgress, kLibVersion8, InitCustomControls,
         "E (IGame 8.0.1.11)"},
        {High(8, 0), High(1, 18), yolgeomek_e::GetIGameExporterDesc, ConsoleProgress, kLibVersion8, InitCustomControls,
         "E (IGame 8.0.1.11)"},
        {High(8, 0), High(1, 24), yolgeomek_e::GetIGameExporterDesc, ConsoleProgress, kLibVersion8, InitCustomControls,
         "E (IGame 8.0.1.11)"},
    };

    void AttachModule(HINSTANCE hInstance)
    {
        SModuleState &s = State();
        if (s.bAttached)
            return;
        // Set before the version is read, so a failed read or an unknown version is final for the
        // process and is not tried again.
        s.bAttached = true;
        s.hInstance = hInstance;
        s.bVersionRead = ReadIGameVersion(s.dwVersionMS, s.dwVersionLS);
        for (const SIGameVersionRow &r : IGameVersionTable)
            if (s.bVersionRead && !s.pBound && r.dwVersionMS == s.dwVersionMS && r.dwVersionLS == s.dwVersionLS)
                s.pBound = &r;
        if (s.pBound)
        {
            s.pBound->pfnInit(hInstance);
            // Registers the common control classes, among them the list view that the options
            // dialog uses.
            InitCommonControls();
        }
    }

    HINSTANCE ModuleHandle()
    {
        return State().hInstance;
    }

    const SIGameVersionRow *BoundRow()
    {
        return State().pBound;
    }

    std::string IGameVersionText()
    {
        const SModuleState &s = State();
        return s.bVersionRead ? VersionText(s.dwVersionMS, s.dwVersionLS) : "unknown";
    }

    // The answer cannot change after AttachModule, so while no row is bound each call shows the
    // box again and blocks until it is dismissed. Callers may use BoundRow without a null test
    // only after this has answered true.
    bool IGameVersionGate()
    {
        if (State().pBound)
            return true;
        std::string sText = std::string("Your version of \"") + kIGameFile + "\" is " + IGameVersionText() +
                            ". This build of " + kPluginName + "\nsupports only these versions:\n\n";
        // Built from the table, so a new row shows up in the message by itself.
        for (const SIGameVersionRow &r : IGameVersionTable)
            sText += VersionText(r.dwVersionMS, r.dwVersionLS) + "\n";
        sText += std::string("\n") + kClosingParagraph;
        MessageBoxA(nullptr, sText.c_str(), (std::string(kPluginName) + ": disabled").c_str(),
                    MB_OK | MB_ICONINFORMATION);
        return false;
    }

    const char *LibDescriptionText()
    {
        // Static, so that the pointer handed to the host stays valid after the return. This text
        // does not pass the gate and is available without a bound build.
        static const std::string s_sText =
            std::string(kPluginName) + "," + kWebAddress + ",CORVANE exporter for 3D Studio MAX";
        return s_sText.c_str();
    }

    ClassDesc *LibClassDescAt(int nIndex)
    {
        // The index is tested first, so an index other than 0 answers null without bringing up the
        // disabled message.
        return nIndex == 0 && IGameVersionGate() ? BoundRow()->pfnClassDesc() : nullptr;
    }

    ULONG LibVersionValue()
    {
        // Without a bound build the answer is 0, which equals none of the kLibVersion values.
        return IGameVersionGate() ? BoundRow()->nLibVersion : 0;
    }
} // namespace yolgeomek
