// Test fixtures of the 3ds Max exporter: the plug-in bound in this process as the host binds it (build
// E, igame.dll 8.0.1.24), its resources registered for the module handle, a fresh host, Win32 records
// and scratch folder for every test, and scenes made in code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IGameExporter.h"
#include "IGameSceneWalker.h"
#include "IGameVersionGate.h"
#include "YOLGeoMEKResources.h"
#include "YOLMaxHost.h"
#include "YOLTestScratch.h"
#include "YOLWin32Dialog.h"
#include "YOLWin32Host.h"
#include "YOLWin32Process.h"

namespace maxtest
{
    // The module handle the in-process plug-in answers with.
    inline HINSTANCE Module()
    {
        static int s_nModule;
        return reinterpret_cast<HINSTANCE>(&s_nModule);
    }

    // What the host's loader does once per process: the version resource, the entry point.
    inline void BindOnce()
    {
        static const bool s_bBound = []
        {
            yolwin32::SetFileVersion("igame.dll", 0x00080000, 0x00010018);
            yolwin32::RegisterResources(Module(), &yolgeomek::Resources());
            yolgeomek::AttachModule(Module());
            return true;
        }();
        (void)s_bBound;
    }

    inline SMaxTransformKey Key(TimeValue t, const Point3 &vPos, const Quat &qRot = Quat(),
                                const Point3 &vScale = Point3(1, 1, 1))
    {
        SMaxTransformKey k;
        k.t = t;
        k.vPos = vPos;
        k.qRot = qRot;
        k.vScale = vScale;
        return k;
    }

    inline SMaxNode Node(int nId, const std::string &sName, int nParent = -1, EMaxObject eKind = EMaxObject::None)
    {
        SMaxNode n;
        n.nId = nId;
        n.sName = sName;
        n.nParentId = nParent;
        n.sObject.eKind = eKind;
        return n;
    }

    // A unit quad of two triangles in the xy plane with one normal and one map channel.
    inline SMaxMesh Quad()
    {
        SMaxMesh m;
        m.vVerts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)};
        m.vNormals = {Point3(0, 0, 1)};
        SMaxFace a, b;
        a.anVert = {{0, 1, 2}};
        b.anVert = {{0, 2, 3}};
        a.anNormal = b.anNormal = {{0, 0, 0}};
        m.vFaces = {a, b};
        SMaxMapChannel c;
        c.nChannel = 1;
        c.vVerts = m.vVerts;
        c.vFaces = {{{0, 1, 2}}, {{0, 2, 3}}};
        m.vChannels = {c};
        return m;
    }

    class MaxPluginTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            BindOnce();
            Clear();
            CMaxHost::Get().SetPlugCfgDir(m_Dir.Path());
        }
        void TearDown() override { Clear(); }

        static void Clear()
        {
            CMaxHost::Get().Reset();
            yolwin32::ClearMessageBoxes();
            yolwin32::ClearProgramStarts();
            yolwin32::ClearDialogs();
            yolwin32::ClearPopupMenus();
            yolwin32::ScriptAnswers({});
            yolwin32::ScriptDialogs({});
            yolwin32::ScriptTickCounts({});
            yolgeomek::ClearLog();
        }

        CMaxScene &Scene() { return CMaxHost::Get().Scene(); }
        void Add(const SMaxNode &n) { ASSERT_TRUE(Scene().AddNode(n)); }

        // The walk of the current scene under the options.
        SContent Walk(const COptions &sOptions, bool bSelected = false)
        {
            SContent c;
            yolgeomek_e::CSceneWalker(sOptions, bSelected, c).Walk();
            return c;
        }

        const CNode *Find(const SContent &c, int nId)
        {
            for (const CNode &n : c.vNodes)
                if (n.nId == nId)
                    return &n;
            return nullptr;
        }

        std::string Path(const std::string &sName) const { return m_Dir / sName; }
        std::string ConfigFile() const { return m_Dir / "YOLGeoMEK.cfg"; }

        yol_test::CScratchDir m_Dir;
    };
} // namespace maxtest
