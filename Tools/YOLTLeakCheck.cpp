// Libraries kept mapped for the leak check at exit.
#include "YOLTLeakCheck.h"

#include <dlfcn.h>
#include <link.h>

#if defined(__SANITIZE_ADDRESS__)
#define YOLT_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define YOLT_LEAK_CHECK 1
#endif
#endif

void YOLTKeepLoadedLibraries()
{
#ifdef YOLT_LEAK_CHECK
    // Opening a loaded library again with RTLD_NODELETE marks it never to be unloaded.
    dl_iterate_phdr(
        [](dl_phdr_info *pInfo, size_t, void *)
        {
            if (pInfo->dlpi_name && *pInfo->dlpi_name)
                dlopen(pInfo->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}
