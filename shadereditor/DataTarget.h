// A data target that also passes every message it does not handle itself on to its own target.
#pragma once

#include <fx.h>

// Messages outside FXDataTarget's map (a field's key presses, say) reach the target with the same type, this data
// target's own message id and the same data; the answer is the target's (0 without a target).
class CDataTarget : public FXDataTarget
{
    FXDECLARE(CDataTarget)

public:
    CDataTarget() = default;
    CDataTarget(FXString &sValue, FXObject *pTarget, FXSelector sel) : FXDataTarget(sValue, pTarget, sel) {}

    long onDefault(FXObject *pSender, FXSelector sel, void *ptr) override;
};
