// The data target that forwards what it does not handle.
#include "DataTarget.h"

FXIMPLEMENT(CDataTarget, FXDataTarget, nullptr, 0)

long CDataTarget::onDefault(FXObject *, FXSelector sel, void *ptr)
{
    return target ? target->tryHandle(this, FXSEL(FXSELTYPE(sel), message), ptr) : 0;
}
