// MStatus of the Maya stand-in.
#include <maya/MStatus.h>
#include <maya/MString.h>

#include "YOLMayaHost.h"

MString MStatus::errorString() const
{
    switch (m_eCode)
    {
        case kSuccess: return "kSuccess";
        case kInvalidParameter: return "kInvalidParameter";
        // Any code other than the two above reads as kFailure, so the text cannot tell such codes
        // apart.
        default: return "kFailure";
    }
}

void MStatus::perror(const MString &sText) const
{
    CMayaHost &host = CMayaHost::Get();
    // Goes into the call record as well as the error list, which keeps its order among the other
    // calls.
    host.RecordCall("perror(" + MayaQuoted(sText.asChar()) + ") " + errorString().asChar());
    host.ReportError(std::string(sText.asChar()) + ": " + errorString().asChar());
}
