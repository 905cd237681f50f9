// Test seams over the extension loader: claim or deny extensions of the current context, count entry-point
// lookups and hand out recording fakes, and a log the fakes write to.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "YOLTglExt.h"

namespace gl_test
{
    // While it lives, the extension string the loader sees is the driver's (read when asked, so a context must
    // be current) without the denied words and with the claimed ones; or, with Exactly, a fixed string (null
    // allowed: a context without an extension string). One override at a time; the driver's string comes back on
    // destruction.
    //     gl_test::CExtensionOverride ext({"GL_TSL_texture_compression_yoltc"}, {"GL_ARB_vertex_shader"});
    class CExtensionOverride
    {
    public:
        CExtensionOverride(std::vector<std::string> vClaim, std::vector<std::string> vDeny = {});
        static CExtensionOverride Exactly(const char *pszExtensions);
        ~CExtensionOverride();
        CExtensionOverride(CExtensionOverride &&o) noexcept;
        CExtensionOverride(const CExtensionOverride &) = delete;
        CExtensionOverride &operator=(const CExtensionOverride &) = delete;

    private:
        CExtensionOverride() = default;
        void Install();

        std::vector<std::string> m_vClaim, m_vDeny;
        bool m_bExact = false, m_bNull = false, m_bOwner = true;
        std::string m_sExact, m_sBuilt;
    };

    // While it lives, every entry-point lookup is counted by name; a name given a fake gets the fake, every other
    // the driver's entry point (Fake(name, nullptr) makes a name missing). One override at a time.
    //     gl_test::CEntryPointOverride lookups;
    //     lookups.Fake("glShaderBinaryTSL", reinterpret_cast<CYOLTglExt::GLProc>(&MyFake));
    class CEntryPointOverride
    {
    public:
        CEntryPointOverride();
        ~CEntryPointOverride();
        CEntryPointOverride(const CEntryPointOverride &) = delete;
        CEntryPointOverride &operator=(const CEntryPointOverride &) = delete;

        CEntryPointOverride &Fake(const std::string &sName, CYOLTglExt::GLProc pfnFake);
        CEntryPointOverride &Fake(const std::string &sName, std::nullptr_t)
        {
            return Fake(sName, CYOLTglExt::GLProc(nullptr));
        }
        template<typename F>
        CEntryPointOverride &Fake(const std::string &sName, F pfnFake)
        {
            return Fake(sName, reinterpret_cast<CYOLTglExt::GLProc>(pfnFake));
        }
        int Lookups() const;
        int Lookups(const std::string &sName) const;

    private:
        std::map<std::string, CYOLTglExt::GLProc> m_mFakes;
        std::map<std::string, int> m_mLookups;
    };

    // The driver's entry point, past any override: what a recording fake forwards to.
    CYOLTglExt::GLProc RealProc(const char *pszName);
    template<typename F>
    F Real(const char *pszName)
    {
        return reinterpret_cast<F>(RealProc(pszName));
    }

    // Lines written by recording fakes, in call order; tests clear it first.
    std::vector<std::string> &CallLog();
    void Record(const std::string &sLine);

    // Recording fakes of the shader-object entry points: "create <handle>" or "delete <handle>" in the call log,
    // around the driver's own call.
    GLhandleARB APIENTRY RecordingCreateShader(GLenum eType);
    GLhandleARB APIENTRY RecordingCreateProgram();
    void APIENTRY RecordingDelete(GLhandleARB nObject);
}
