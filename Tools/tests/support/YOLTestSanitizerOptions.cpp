// The AddressSanitizer options every test program runs with and hands to the programs it starts.
//
// intercept_tls_get_addr=0: the leak checker keeps no record of the dynamic TLS blocks of libraries loaded at run
// time (the GL driver's). When such a block starts 16 bytes into a page, that record takes the 16 bytes before
// it for an old glibc's block header, stores the start and size it reads there, and at exit scans that range:
// the tracer then crashes ("Tracer caught signal 11") in any test whose driver block lands at such an address.
// This glibc allocates the blocks with malloc, so the leak check still reaches them, and the pointers they hold,
// as it reaches any heap block; the project's own thread-locals are static TLS, scanned as before.
#include <cstdlib>
#include <string>

namespace
{
    constexpr const char *kOptions = "intercept_tls_get_addr=0";

    // The programs a test starts read ASAN_OPTIONS only: the options go in front, so that a setting given there
    // still wins.
    const bool g_bPassedOn = []
    {
        const char *psz = std::getenv("ASAN_OPTIONS");
        const std::string s = std::string(kOptions) + (psz && *psz ? std::string(":") + psz : std::string());
        return setenv("ASAN_OPTIONS", s.c_str(), 1) == 0;
    }();
}

// Read by the sanitizer as the process starts, before ASAN_OPTIONS.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return kOptions;
}
