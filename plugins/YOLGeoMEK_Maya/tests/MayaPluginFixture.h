// Test fixtures of the Maya plug-in: its five builds, a build's module loaded into the Maya stand-in as
// Maya loads it, and the host reset around each test.
#pragma once

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include <maya/MFnPlugin.h>

#include "YOLMayaHost.h"
#include "YOLWin32Host.h"
#include "YOLWin32Process.h"

struct SPluginBuild
{
    const char *pszBuild; // as in the module name YOLGeoMEK_v<build>.so
    const char *pszApi;   // MApiVersion
};

const SPluginBuild kPluginBuilds[] = {
    {"7", "700"}, {"8", "800"}, {"8.5", "850"}, {"2008", "200800"}, {"2009", "200900"},
};

// Test output names a build by its module name.
inline void PrintTo(const SPluginBuild &b, std::ostream *pStream)
{
    *pStream << "YOLGeoMEK_v" << b.pszBuild;
}

// Test names of the builds: v7, v8, v8_5, v2008, v2009.
inline std::string BuildTestName(const testing::TestParamInfo<SPluginBuild> &info)
{
    std::string s = std::string("v") + info.param.pszBuild;
    for (char &c : s)
        if (c == '.')
            c = '_';
    return s;
}

inline std::string PluginModulePath(const std::string &sBuild)
{
    return std::string(YOL_MAYA_PLUGIN_DIR) + "/YOLGeoMEK_v" + sBuild + ".so";
}

// One build's module, loaded through the Win32 stand-in and unloaded at the end of the scope.
class CLoadedPlugin
{
public:
    explicit CLoadedPlugin(const std::string &sBuild = "2009")
        : m_hModule(LoadLibraryA(PluginModulePath(sBuild).c_str())), m_sObject(CMayaHost::Get().NewPlugin(sBuild))
    {
        EXPECT_NE(m_hModule, nullptr) << yolwin32::LastLoadError();
    }
    ~CLoadedPlugin()
    {
        if (m_hModule)
            FreeLibrary(m_hModule);
    }
    CLoadedPlugin(const CLoadedPlugin &) = delete;
    CLoadedPlugin &operator=(const CLoadedPlugin &) = delete;

    bool Loaded() const { return m_hModule != nullptr; }
    HMODULE Module() const { return m_hModule; }
    MObject &Object() { return m_sObject; }

    MStatus Initialize() { return Call("initializePlugin"); }
    MStatus Uninitialize() { return Call("uninitializePlugin"); }
    std::string ApiVersion() const
    {
        const char *psz = reinterpret_cast<const char *>(GetProcAddress(m_hModule, "MApiVersion"));
        return psz ? psz : "(none)";
    }

private:
    MStatus Call(const char *pszExport)
    {
        auto pfn = yolwin32::ProcAs<MStatus (*)(MObject)>(GetProcAddress(m_hModule, pszExport));
        EXPECT_NE(pfn, nullptr) << pszExport;
        return pfn ? pfn(m_sObject) : MStatus(MS::kFailure);
    }

    HMODULE m_hModule;
    MObject m_sObject;
};

// Every test starts and ends with a fresh host and empty Win32 records.
class MayaPluginTest : public testing::Test
{
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        CMayaHost::Get().Reset();
        yolwin32::ClearMessageBoxes();
        yolwin32::ClearProgramStarts();
    }
};
