// The effect test fakes.
#include "EffectTestSupport.h"

namespace effect_test
{
    // Keeps one log that tests script through its failure flags and the fakes write to.
    SFakeLog &Log()
    {
        static SFakeLog log;
        return log;
    }

    void Reset()
    {
        Log() = SFakeLog();
    }

    std::unique_ptr<CEffect> FakeFactory(CScene &scene, const SYOLTContext *, CTextureManager *, unsigned nMaterial,
                                         COutputController *)
    {
        // Throws before the count and the log line, so a failed create leaves no trace in either.
        if (Log().bFailCreate)
            throw std::runtime_error("create failed");
        ++Log().nCreated;
        Log().vCalls.push_back("create " + std::to_string(nMaterial));
        return std::make_unique<CFakeEffect>(scene, nMaterial);
    }
}
