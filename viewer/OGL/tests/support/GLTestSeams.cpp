// Test seams over the extension loader.
#include "GLTestSeams.h"

#include <GL/glx.h>

#include <sstream>

namespace gl_test
{
    // Replaces two hooks of the extension loader, its extension string and its entry-point lookup,
    // and clears each when the override object dies. Both hooks capture the object's address, so
    // an installed object cannot simply be copied, and a move has to install again. Recording
    // fakes log a line and forward through RealProc, which asks GLX directly and so does not come
    // back to the fake.
    CExtensionOverride::CExtensionOverride(std::vector<std::string> vClaim, std::vector<std::string> vDeny)
        : m_vClaim(std::move(vClaim)), m_vDeny(std::move(vDeny))
    {
        Install();
    }

    CExtensionOverride CExtensionOverride::Exactly(const char *pszExtensions)
    {
        CExtensionOverride o;
        o.m_bExact = true;
        // Null is kept as a flag, since m_sExact cannot tell a missing string from an empty one.
        o.m_bNull = pszExtensions == nullptr;
        o.m_sExact = pszExtensions ? pszExtensions : "";
        o.Install();
        return o;
    }

    CExtensionOverride::CExtensionOverride(CExtensionOverride &&o) noexcept
        : m_vClaim(std::move(o.m_vClaim)), m_vDeny(std::move(o.m_vDeny)), m_bExact(o.m_bExact), m_bNull(o.m_bNull),
          m_sExact(std::move(o.m_sExact))
    {
        // The source gives up the hook so that its destructor does not clear it; Install then
        // replaces the closure that still points at the source.
        o.m_bOwner = false;
        Install();
    }

    CExtensionOverride::~CExtensionOverride()
    {
        if (m_bOwner)
            CYOLTglExt::SetExtensionString({});
    }

    void CExtensionOverride::Install()
    {
        CYOLTglExt::SetExtensionString(
            [this]() -> const char *
            {
                if (m_bExact)
                    return m_bNull ? nullptr : m_sExact.c_str();
                const char *pszDriver = reinterpret_cast<const char *>(glGetString(GL_EXTENSIONS));
                std::istringstream words(pszDriver ? pszDriver : "");
                // The text is built in a member so that the returned pointer outlives the call; it
                // holds until the next request rebuilds it.
                m_sBuilt.clear();
                for (std::string sWord; words >> sWord;)
                {
                    bool bDenied = false;
                    // Whole words are compared, so denying GL_ARB_shadow leaves
                    // GL_ARB_shadow_ambient in.
                    for (const std::string &s : m_vDeny)
                        bDenied = bDenied || s == sWord;
                    if (!bDenied)
                        m_sBuilt += sWord + " ";
                }
                // Claims come after the denials, so a name in both lists ends up present.
                for (const std::string &s : m_vClaim)
                    m_sBuilt += s + " ";
                return m_sBuilt.c_str();
            });
    }

    CEntryPointOverride::CEntryPointOverride()
    {
        CYOLTglExt::SetProcLookup(
            [this](const char *pszName) -> CYOLTglExt::GLProc
            {
                // Counted before the search for a fake, so faked and missing names count too.
                ++m_mLookups[pszName];
                auto it = m_mFakes.find(pszName);
                // A name faked as null is still found in the map and gives null instead of falling
                // back to the driver.
                return it != m_mFakes.end() ? it->second : RealProc(pszName);
            });
    }

    CEntryPointOverride::~CEntryPointOverride()
    {
        CYOLTglExt::SetProcLookup({});
    }

    CEntryPointOverride &CEntryPointOverride::Fake(const std::string &sName, CYOLTglExt::GLProc pfnFake)
    {
        m_mFakes[sName] = pfnFake;
        return *this;
    }

    int CEntryPointOverride::Lookups() const
    {
        int n = 0;
        for (const auto &entry : m_mLookups)
            n += entry.second;
        return n;
    }

    int CEntryPointOverride::Lookups(const std::string &sName) const
    {
        auto it = m_mLookups.find(sName);
        return it == m_mLookups.end() ? 0 : it->second;
    }

    CYOLTglExt::GLProc RealProc(const char *pszName)
    {
        return glXGetProcAddressARB(reinterpret_cast<const GLubyte *>(pszName));
    }

    std::vector<std::string> &CallLog()
    {
        static std::vector<std::string> s_vLog;
        return s_vLog;
    }

    void Record(const std::string &sLine)
    {
        CallLog().push_back(sLine);
    }

    GLhandleARB APIENTRY RecordingCreateShader(GLenum eType)
    {
        const GLhandleARB h = Real<PFNGLCREATESHADEROBJECTARBPROC>("glCreateShaderObjectARB")(eType);
        Record("create " + std::to_string(h));
        return h;
    }

    GLhandleARB APIENTRY RecordingCreateProgram()
    {
        const GLhandleARB h = Real<PFNGLCREATEPROGRAMOBJECTARBPROC>("glCreateProgramObjectARB")();
        Record("create " + std::to_string(h));
        return h;
    }

    void APIENTRY RecordingDelete(GLhandleARB nObject)
    {
        // Logged before the driver's call, while the creating fakes log after it, because only the
        // driver's answer gives them the handle.
        Record("delete " + std::to_string(nObject));
        Real<PFNGLDELETEOBJECTARBPROC>("glDeleteObjectARB")(nObject);
    }
}
