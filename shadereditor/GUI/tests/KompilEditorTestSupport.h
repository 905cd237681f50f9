// Shared pieces of the shader editor program's window tests: the application made as the program makes it, a
// scripted file chooser, a sender that records the states its update requests got, and the window fixture.
#pragma once

#include "FileChooser.h"
#include "ShaderEditor.h"
#include "YOLApp.h"
#include "YOLKompilEditorWindow.h"

#include "FOXTestApp.h"
#include "YOLTestScratch.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

namespace kompil_test
{
    // Answers file questions from queues and records their titles; an empty queue answers "cancelled".
    class CScriptedChooser : public CFileChooser
    {
    public:
        CScriptedChooser() { SetFileChooser(this); }
        ~CScriptedChooser() override { SetFileChooser(nullptr); }

        std::vector<FXString> OpenFiles(FXApp *, const FXString &sTitle, const char **, FXString &sDir) override
        {
            vTitles.push_back(sTitle.text());
            if (qOpen.empty())
                return {};
            std::vector<FXString> v = qOpen.front();
            qOpen.pop_front();
            if (!v.empty())
                sDir = FXPath::directory(v.front()) + "/";
            return v;
        }
        bool SaveFile(FXApp *, const FXString &sTitle, const char **, FXString &sPath, FXString &sDir) override
        {
            vTitles.push_back(sTitle.text());
            if (qSave.empty())
                return false;
            sPath = qSave.front();
            qSave.pop_front();
            sDir = FXPath::directory(sPath) + "/";
            return true;
        }
        bool Folder(FXApp *, const FXString &sTitle, FXString &sDir) override
        {
            vTitles.push_back(sTitle.text());
            if (qFolder.empty())
                return false;
            sDir = qFolder.front();
            qFolder.pop_front();
            return true;
        }

        std::deque<std::vector<FXString>> qOpen;
        std::deque<FXString> qSave, qFolder;
        std::vector<std::string> vTitles;
    };

    // Records whether the update requests it sends were answered with enable or disable.
    class CUpdateProbe : public FXObject
    {
    public:
        long handle(FXObject *, FXSelector sel, void *) override
        {
            if (sel == FXSEL(SEL_COMMAND, FXWindow::ID_ENABLE))
                nState = 1;
            else if (sel == FXSEL(SEL_COMMAND, FXWindow::ID_DISABLE))
                nState = 0;
            return 1;
        }
        // 1 enabled, 0 disabled, -1 not answered.
        int Ask(FXObject *pWindow, FXSelector id)
        {
            nState = -1;
            pWindow->handle(this, FXSEL(SEL_UPDATE, id), nullptr);
            return nState;
        }
        int nState = -1;
    };

    // The folder of the per-user settings stores of the test application.
    inline std::string StoreFolder()
    {
        return fox_test::TestHome() + "/.foxrc/Tessaline Technologies";
    }

    // A fresh window on the test application, with empty window and editor stores on disk.
    class CWindowTest : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            if (IsSkipped())
                return;
            for (const char *pszStore : {"YOLKompilEditor", "YOLShaderEditor"})
                std::remove((StoreFolder() + "/" + pszStore).c_str());
        }
        void TearDown() override { delete m_pWindow; }

        CYOLKompilEditorWindow *MakeWindow()
        {
            delete m_pWindow;
            m_pWindow = new CYOLKompilEditorWindow(m_pApp, KompilEditorTitle());
            m_pWindow->create();
            fox_test::Settle(m_pApp);
            return m_pWindow;
        }
        // Closes the window through its close operation; true when it closed (and deleted itself).
        bool CloseWindow()
        {
            if (!m_pWindow->close(FALSE))
                return false;
            m_pWindow = nullptr;
            return true;
        }
        CShaderEditor *Editor() const { return m_pWindow->GetEditor(); }
        // A file in the scratch folder with the given text.
        std::string File(const char *pszName, const char *pszText = "void main() {}\n")
        {
            const std::string sPath = m_dir / pszName;
            yol_test::WriteFileBytes(sPath, pszText);
            return sPath;
        }
        // Writes entries to the window's store on disk, as a previous run would have.
        void Store(const std::vector<std::pair<std::string, std::string>> &vEntries, const char *pszSection = "General")
        {
            FXRegistry reg("YOLKompilEditor", "Tessaline Technologies");
            reg.read();
            for (const auto &entry : vEntries)
                reg.writeStringEntry(pszSection, entry.first.c_str(), entry.second.c_str());
            reg.write();
        }
        // An entry of the window's store as written to disk; "<absent>" when missing.
        std::string Stored(const char *pszSection, const char *pszKey)
        {
            FXRegistry reg("YOLKompilEditor", "Tessaline Technologies");
            reg.read();
            return reg.existingEntry(pszSection, pszKey) ? reg.readStringEntry(pszSection, pszKey, "") : "<absent>";
        }

        CYOLKompilEditorWindow *m_pWindow = nullptr;
        yol_test::CScratchDir m_dir;
    };
}
