// Fixtures of the viewer shell's GUI tests.
#include "ShellTestSupport.h"

#include "GLTestHarness.h"
#include "TovanUtils.h"
#include "ViewerTestSupport.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace shell_test
{
    // These helpers prepare what a shell test needs and undo it afterwards. The registry helpers
    // work on the file through short-lived FXRegistry objects, never on the controller's own, so
    // seeding belongs before Make and reading after the controller has written its entries. A
    // fixture run goes SetUp, Make, optionally Quit, then TearDown, with m_pWindow tracking
    // whether the main window still exists. The model fixture is built in memory, written to a
    // file and freed again.
    void WriteQuadsFixture(const std::string &sPath, bool bFixedPoint, uint32_t nFrames)
    {
        struct SQuad
        {
            float x0, y0, x1, y1, z;
        };
        const SQuad aQuads[2] = {{-1.0f, 0.2f, 1.0f, 1.0f, 1.0f}, {-1.0f, -1.0f, 1.0f, 1.0f, -1.0f}};
        CYOLTModelMEK model;
        viewer_test::AllocateScene(model, 2, 2, 0, 0, 2);
        for (unsigned i = 0; i < 2; ++i)
        {
            const SQuad &q = aQuads[i];
            // Corners run lower left, lower right, upper left, upper right, so the triangles 0-1-2
            // and 1-3-2 share the diagonal and both turn counter-clockwise.
            const std::vector<float> vPositions = {q.x0, q.y0, q.z, q.x1, q.y0, q.z, q.x0, q.y1, q.z, q.x1, q.y1, q.z};
            viewer_test::SetMesh(model.psMeshes[i], vPositions, {0, 1, 2, 1, 3, 2});
            if (bFixedPoint)
            {
                // One unit is 65536 in 16.16 format: -1 becomes -65536, and 0.2 becomes 13107
                // after the fraction is cut off.
                std::vector<int32_t> vFixed;
                for (float f : vPositions)
                    vFixed.push_back(int32_t(f * 65536.0f));
                // Releases the float positions set by SetMesh before the channel gets its
                // fixed-point data; otherwise they would leak.
                std::free(model.psMeshes[i].sPosition.pData);
                viewer_test::SetChannel(model.psMeshes[i].sPosition, EYOLTDataTypeFixed16_16, 3, vFixed.data(),
                                        vFixed.size() * sizeof(int32_t));
            }
            viewer_test::SetNode(model.psNodes[i], ("Quad" + std::to_string(i)).c_str(), int32_t(i), -1, -1);
        }
        model.nFrames = nFrames;
        // Dividing by 255 turns the bytes 51, 102 and 153 into 0.2, 0.4 and 0.6.
        for (int c = 0; c < 3; ++c)
            model.afBackgroundColour[c] = kQuadsBackground[c] / 255.0f;
        ASSERT_TRUE(viewer_test::WriteModel(model, sPath, 2));
        YOLTModelMEKFreeScene(model);
    }

    std::string RegistryPath()
    {
        return fox_test::TestHome() + "/.foxrc/Tessaline Technologies/" + kAppKey;
    }

    void RemoveRegistry()
    {
        // The result is ignored because a missing file is already the wanted state.
        std::remove(RegistryPath().c_str());
    }

    void SeedRegistry(const std::vector<std::pair<std::string, std::string>> &vEntries)
    {
        FXRegistry registry(kAppKey, "Tessaline Technologies");
        // Reading first keeps entries that are already in the file, so seeding twice adds to it.
        registry.read();
        for (const auto &entry : vEntries)
            registry.writeStringEntry("Program", entry.first.c_str(), entry.second.c_str());
        registry.write();
    }

    int ReadInt(const char *pszKey, int nDefault)
    {
        // A new object each time, so the answer comes from the file and not from values cached
        // earlier.
        FXRegistry registry(kAppKey, "Tessaline Technologies");
        registry.read();
        return registry.readIntEntry("Program", pszKey, nDefault);
    }

    bool HasEntry(const char *pszKey)
    {
        FXRegistry registry(kAppKey, "Tessaline Technologies");
        registry.read();
        return registry.existingEntry("Program", pszKey);
    }

    void CShellTest::SetUp()
    {
        // Recorded before the base set-up, because TearDown changes back to this folder even when
        // the test is skipped.
        m_sStartDir = WorkingDir();
        fox_test::CAppTest::SetUp();
        if (IsSkipped())
            return;
        RemoveRegistry();
    }

    void CShellTest::TearDown()
    {
        // Compared while the controller is still alive. What is left in m_pWindow after this is a
        // window the test made itself, which is deleted separately below.
        if (m_pController && m_pWindow == m_pController->GetTovanWindow())
            m_pWindow = nullptr; // the controller deletes its own window
        delete m_pController;
        m_pController = nullptr;
        delete m_pWindow;
        m_pWindow = nullptr;
        // The chooser is global, so a scripted one would otherwise answer the dialogs of later
        // tests.
        TovanUtils::SetFileChooser(nullptr);
        // The application may be null when set-up was skipped.
        if (m_pApp)
            fox_test::Settle(m_pApp);
        EXPECT_EQ(0, ::chdir(m_sStartDir.c_str())) << m_sStartDir;
    }

    CTovanAppController *CShellTest::Make(const char *pszApi)
    {
        m_pController = new CTovanAppController(m_pApp, kAppKey, pszApi);
        // Borrowed from the controller, which keeps ownership.
        m_pWindow = m_pController->GetTovanWindow();
        m_pWindow->create();
        fox_test::Settle(m_pApp);
        return m_pController;
    }

    bool CShellTest::Quit()
    {
        // With notification on, the window's target can refuse to close; the window then lives on
        // and m_pWindow stays valid.
        if (!m_pWindow->close(true))
            return false;
        // A closed FOX top-level window deletes itself, so the pointer must not be used or deleted
        // again.
        m_pWindow = nullptr;
        return true;
    }

    std::string WorkingDir()
    {
        char sBuf[PATH_MAX];
        // An empty string reports failure.
        return ::getcwd(sBuf, sizeof sBuf) ? std::string(sBuf) : std::string();
    }
}
