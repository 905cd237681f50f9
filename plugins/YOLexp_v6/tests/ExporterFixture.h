// Test fixtures of the older 3ds Max exporter: the module as the host loads it (its handle and
// resources), a fresh host with the plug-in configuration folder in a scratch folder, a fixed local
// time, scenes built in code, and exports run in the process with the header read back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ExportDialogs.h"
#include "HeaderExporter.h"
#include "YOLMaxHost.h"
#include "YOLTestScratch.h"
#include "YOLWin32Dialog.h"
#include "YOLWin32Host.h"
#include "YOLexpResources.h"

namespace exptest
{
    // The module handle the in-process plug-in answers with.
    inline HINSTANCE Module()
    {
        static int s_nModule;
        return reinterpret_cast<HINSTANCE>(&s_nModule);
    }

    inline void AttachOnce()
    {
        static const bool s_bAttached = []
        {
            yolwin32::RegisterResources(Module(), &yolexp::Resources());
            yolexp::SetModuleHandle(Module());
            return true;
        }();
        (void)s_bAttached;
    }

    // The clock of every test: 14 March 2009, 09:05.
    inline std::tm FixedTime()
    {
        std::tm t = {};
        t.tm_year = 109;
        t.tm_mon = 2;
        t.tm_mday = 14;
        t.tm_hour = 9;
        t.tm_min = 5;
        return t;
    }

    // A header's text with "\r\n" made "\n"; a lone "\n" is kept, so that its absence shows.
    inline std::string Lines(const std::string &s)
    {
        std::string r;
        for (size_t i = 0; i < s.size(); ++i)
            if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n'))
                r += s[i];
        return r;
    }

    inline SMaxNode Node(int nId, const std::string &sName, EMaxObject eKind = EMaxObject::None, int nParent = -1)
    {
        SMaxNode n;
        n.nId = nId;
        n.sName = sName;
        n.nParentId = nParent;
        n.sObject.eKind = eKind;
        return n;
    }

    // A node placed at p (at time 0 and ever after).
    inline SMaxNode Placed(SMaxNode n, const Point3 &p)
    {
        SMaxTransformKey k;
        k.vPos = p;
        n.sTransform.vKeys = {k};
        return n;
    }

    // A triangle mesh node: one face (0, 1, 2) over three vertices.
    inline SMaxNode Triangle(int nId, const std::string &sName, int nMaterial = -1)
    {
        SMaxNode n = Node(nId, sName, EMaxObject::Mesh);
        n.nMaterial = nMaterial;
        n.sObject.sMesh.vVerts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0)};
        n.sObject.sMesh.vFaces.resize(1);
        n.sObject.sMesh.vFaces[0].anVert = {{0, 1, 2}};
        return n;
    }

    inline SMaxMaterial Standard(const std::string &sName)
    {
        SMaxMaterial m;
        m.sName = sName;
        return m;
    }

    class ExporterTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            AttachOnce();
            Clear();
            CMaxHost::Get().SetPlugCfgDir(m_Dir.Path());
            const std::tm t = FixedTime();
            yolwin32::ScriptLocalTime(&t);
        }
        void TearDown() override
        {
            Clear();
            yolwin32::ScriptLocalTime(nullptr);
        }

        static void Clear()
        {
            CMaxHost::Get().Reset();
            yolwin32::ClearMessageBoxes();
            yolwin32::ClearDialogs();
            yolwin32::ScriptAnswers({});
            yolwin32::ScriptDialogs({});
        }

        CMaxScene &Scene() { return CMaxHost::Get().Scene(); }
        void Add(const SMaxNode &n) { ASSERT_TRUE(Scene().AddNode(n)); }

        // Runs DoExport on out.h in the scratch folder: without prompts, or with the given dialog
        // scripts (one per dialog, in order; none: Enter on each). The answer is kept in m_nResult.
        std::string Export(bool bSilent = true, const std::vector<yolwin32::SDialogScript> &vScripts = {})
        {
            yolwin32::ScriptDialogs(vScripts);
            ExpInterface sExp;
            m_nResult = m_Exporter.DoExport(Output().c_str(), &sExp, GetCOREInterface(), bSilent ? TRUE : FALSE);
            return yol_test::ReadFileBytes(Output());
        }

        // Runs the options dialog with a script that sets the options and presses OK.
        std::string ExportWith(const std::function<void(yolexp::HeaderExportOptions &)> &fnSet)
        {
            yolwin32::SDialogScript s;
            s.fnRun = [](yolwin32::CDialogDriver &d) { d.Click(1031); };
            fnSet(m_Exporter.Options());
            // The dialog shows what the options file holds: none is written before this export.
            WriteOptions(m_Exporter.Options());
            return Lines(Export(false, {s}));
        }

        // ExportWith from the default options changed by fnSet (the exporter keeps the last export's).
        std::string ExportFresh(const std::function<void(yolexp::HeaderExportOptions &)> &fnSet)
        {
            return ExportWith(
                [&fnSet](yolexp::HeaderExportOptions &o)
                {
                    o = yolexp::HeaderExportOptions();
                    fnSet(o);
                });
        }

        void WriteOptions(const yolexp::HeaderExportOptions &o)
        {
            std::string sFailure;
            ASSERT_TRUE(yolexp::WriteOptionsFile(OptionsFile(), o, sFailure)) << sFailure;
        }

        std::string Output() const { return m_Dir / "out.h"; }
        std::string OptionsFile() const { return m_Dir / "YOLEXP.CFG"; }

        yol_test::CScratchDir m_Dir;
        yolexp::HeaderExporter m_Exporter;
        int m_nResult = -1;
    };

    inline bool EndsWith(const std::string &s, const std::string &sEnd)
    {
        return s.size() >= sEnd.size() && s.compare(s.size() - sEnd.size(), sEnd.size(), sEnd) == 0;
    }

    // The part of a text from the first sFrom to the next sTo (sTo included); empty when absent.
    inline std::string Between(const std::string &s, const std::string &sFrom, const std::string &sTo)
    {
        const size_t a = s.find(sFrom);
        if (a == std::string::npos)
            return "";
        const size_t b = s.find(sTo, a + sFrom.size());
        return b == std::string::npos ? s.substr(a) : s.substr(a, b + sTo.size() - a);
    }
} // namespace exptest
