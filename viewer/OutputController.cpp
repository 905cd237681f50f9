// The process-wide output sink that drops everything.
#include "OutputController.h"

COutputController *COutputControllerNull::Instance()
{
    static COutputControllerNull s_Instance;
    return &s_Instance;
}
