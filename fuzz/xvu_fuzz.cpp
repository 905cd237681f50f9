// Fuzz target of the vertex-program compiler: the input is checked as the driver checks a source file
// (size, NUL bytes) and compiled whole, to the code files, in a scratch folder of the process that is
// emptied after every input and removed at exit. The input's length picks one of four option sets.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

#include "back_half_output.h"
#include "compiler_driver.h"

namespace
{
    struct SOptionSet
    {
        uint32_t uOptions;
        int nTarget;
    };
    const SOptionSet kOptionSets[] = {
        {kXVUOptionOptimise, kXVUTargetGeneric},
        {kXVUOptionTiming, kXVUTargetGeneric},
        {kXVUOptionOptimise | kXVUOptionXVULite | kXVUOptionTiming, kXVUTargetGeneric},
        {kXVUOptionOptimise, kXVUTargetARMVP},
    };
    const char *const kOutputs[] = {"/fuzz.bin", "/fuzz.h", "/fuzz_opt.log", "/fuzz_noopt.log"};

    // The folder, made on first use under TMPDIR (or /tmp).
    class CScratch
    {
    public:
        CScratch()
        {
            const char *pszBase = getenv("TMPDIR");
            std::string sTemplate = std::string(pszBase && *pszBase ? pszBase : "/tmp") + "/xvu_fuzz_XXXXXX";
            if (mkdtemp(&sTemplate[0]))
                m_sPath = sTemplate;
        }
        ~CScratch()
        {
            Empty();
            if (!m_sPath.empty())
                rmdir(m_sPath.c_str());
        }
        const std::string &Path() const { return m_sPath; }
        void Empty() const
        {
            for (const char *pszName : kOutputs)
                if (!m_sPath.empty())
                    std::remove((m_sPath + pszName).c_str());
        }

    private:
        std::string m_sPath;
    };
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    static CScratch s_scratch;
    static std::ostream s_discard(nullptr);
    const char *pcText = reinterpret_cast<const char *>(pData);
    if (s_scratch.Path().empty() || !CheckSourceText(pcText, nSize, "fuzz.vp"))
        return 0;
    const std::string sSource(pcText, nSize);
    const SOptionSet &set = kOptionSets[nSize % 4];
    set_back_half_output(&s_discard);
    CompileSourceText(sSource.c_str(), set.uOptions, set.nTarget, (s_scratch.Path() + "/fuzz.h").c_str());
    set_back_half_output(nullptr);
    s_scratch.Empty();
    return 0;
}
