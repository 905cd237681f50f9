// Fixtures of the viewer shell's GUI tests.
#include "ShellTestSupport.h"

#include "TovanUtils.h"

#include <cstdio>

namespace shell_test
{
    std::string RegistryPath()
    {
        return fox_test::TestHome() + "/.foxrc/Tessaline Technologies/" + kAppKey;
    }

    void RemoveRegistry()
    {
        std::remove(RegistryPath().c_str());
    }

    void SeedRegistry(const std::vector<std::pair<std::string, std::string>> &vEntries)
    {
        FXRegistry registry(kAppKey, "Tessaline Technologies");
        registry.read();
        for (const auto &entry : vEntries)
            registry.writeStringEntry("Program", entry.first.c_str(), entry.second.c_str());
        registry.write();
    }

    int ReadInt(const char *pszKey, int nDefault)
    {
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
        fox_test::CAppTest::SetUp();
        if (IsSkipped())
            return;
        RemoveRegistry();
    }

    void CShellTest::TearDown()
    {
        if (m_pController && m_pWindow == m_pController->GetTovanWindow())
            m_pWindow = nullptr; // the controller deletes its own window
        delete m_pController;
        m_pController = nullptr;
        delete m_pWindow;
        m_pWindow = nullptr;
        TovanUtils::SetFileChooser(nullptr);
        if (m_pApp)
            fox_test::Settle(m_pApp);
    }

    CTovanAppController *CShellTest::Make(const char *pszApi)
    {
        m_pController = new CTovanAppController(m_pApp, kAppKey, pszApi);
        m_pWindow = m_pController->GetTovanWindow();
        m_pWindow->create();
        fox_test::Settle(m_pApp);
        return m_pController;
    }

    bool CShellTest::Quit()
    {
        if (!m_pWindow->close(true))
            return false;
        m_pWindow = nullptr;
        return true;
    }
}
