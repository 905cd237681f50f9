// Element descriptions for messages, and element numbers read with their warnings.
#include "DAEElementReport.h"

#include <cmath>
#include <utility>

#include "CEl_Collada.h"
#include "DAESchema.h"
#include "YOLExportConsole.h"
#include "YOLTPrintable.h"

namespace
{
    // The word messages use for an element that owns others, or null for other kinds.
    const char *OwnerWord(EElementType eType)
    {
        switch (eType)
        {
            case DAE_NODE: return "node";
            case DAE_GEOMETRY: return "mesh";
            case DAE_CONTROLLER: return "controller";
            case DAE_ANIMATION: return "animation";
            case DAE_CAMERA: return "camera";
            case DAE_LIGHT: return "light";
            case DAE_EFFECT: return "effect";
            case DAE_MATERIAL: return "material";
            case DAE_IMAGE: return "image";
            default: return nullptr;
        }
    }

    std::string Quoted(const char *psz)
    {
        return "\"" + YOLTPrintableText(psz) + "\"";
    }

} // namespace

std::string DAEDescribe(const CDAEObject &element)
{
    std::string s = DAEElementName(element.GetType());
    // The sid is used only when there is no id; with neither, the description is the bare element
    // name.
    const char *pszId = element.GetID() ? element.GetID() : element.GetSID();
    if (pszId)
        s += " " + Quoted(pszId);
    // The search starts at the parent, so a node inside another node is described as being of the
    // outer one.
    for (const CDAEObject *p = element.GetParentElement(); p; p = p->GetParentElement())
    {
        const char *pszWord = OwnerWord(p->GetType());
        if (!pszWord)
            continue;
        // An owner without a name or id still ends the search, giving for example "translate of
        // node", so a farther owner is not named in its place.
        const char *pszName = p->GetName() ? p->GetName() : p->GetID();
        s += std::string(" of ") + pszWord + (pszName ? " " + Quoted(pszName) : std::string());
        break;
    }
    return s;
}

void DAEReportLeftOut(const CDAEObject &element, const std::string &sReason)
{
    ProgressUpdate(0, "Warning: %s is left out: %s.", DAEDescribe(element).c_str(), sReason.c_str());
}

void DAEReportDecimalCommas(const std::string &sElement)
{
    ProgressUpdate(0, "Warning: %s uses commas as decimal separators; read as decimals.", sElement.c_str());
}

CEl_Collada *DAEDocumentOf(const CDAEObject &element)
{
    const CDAEObject *p = &element;
    while (p->GetParentElement())
        p = p->GetParentElement();
    // The cast drops const because DAESettleCommas takes the document's comma record through this
    // pointer and may change it. A topmost element of another kind gives null.
    return p->GetType() == DAE_COLLADA ? static_cast<CEl_Collada *>(const_cast<CDAEObject *>(p)) : nullptr;
}

void DAESettleCommas(const CDAEObject &element, X2MStr::SNumbers &r, const X2MStr::SValueCount &count,
                     const CDAEDecimalCommas::FApply &fnLater)
{
    CEl_Collada *pDoc = DAEDocumentOf(element);
    CDAEDecimalCommas *pCommas = pDoc ? &pDoc->GetDecimalCommas() : nullptr;
    // A count that fits one reading only tells how the document writes its numbers, so it is noted
    // to help settle readings that fit both ways.
    if (r.eCommas == X2MStr::COMMAS_DECIMAL || r.eCommas == X2MStr::COMMAS_SEPARATOR)
    {
        if (pCommas)
            pCommas->Note(r.eCommas == X2MStr::COMMAS_DECIMAL);
        return;
    }
    if (r.eCommas != X2MStr::COMMAS_EITHER)
        return;
    // Setting bDeferred makes DAEReadFloats hold back its decimal comma warning, since the reading
    // is not final yet.
    if (pCommas && pCommas->IsOpen() && fnLater)
    {
        pCommas->Defer(DAEDescribe(element), r, count, fnLater);
        r.bDeferred = true;
        return;
    }
    // With no document, or none that has shown decimal commas so far, the present reading stays in
    // r and is reported as undecided.
    if (!pCommas || !pCommas->Decimal())
    {
        CDAEDecimalCommas::ReportUndecided(DAEDescribe(element), r);
        return;
    }
    // Values and tokens are swapped together so that vTokens[i] stays the text of vFloats[i]; the
    // former reading remains in vOther and vOtherTokens.
    if (!r.bDecimalCommas)
    {
        std::swap(r.vFloats, r.vOther);
        std::swap(r.vTokens, r.vOtherTokens);
        r.bDecimalCommas = true;
    }
}

bool DAEReadFloats(const CDAEObject &element, const char *pszText, const X2MStr::SValueCount &count,
                   X2MStr::SNumbers &r, bool bFinite, const CDAEDecimalCommas::FApply &fnLater)
{
    if (X2MStr::ReadFloats(pszText, count, r))
        DAESettleCommas(element, r, count, fnLater);
    // This check has to follow the settling, which may have swapped in other values.
    if (r.sFault.empty() && bFinite)
    {
        for (size_t i = 0; i < r.vFloats.size(); ++i)
        {
            if (!std::isfinite(r.vFloats[i]))
            {
                // Relies on the tokens having the same indexes as the values; the cut to 24
                // characters keeps the message short.
                r.sFault = Quoted(r.vTokens[i].substr(0, 24).c_str()) + " is not a finite number";
                break;
            }
        }
    }
    if (!r.sFault.empty())
    {
        DAEReportLeftOut(element, r.sFault);
        r.vFloats.clear();
        return false;
    }
    if (r.bDecimalCommas && !r.bDeferred)
        DAEReportDecimalCommas(DAEDescribe(element));
    // With nMax 3 and five values read, the warning says 5 and the first 3 stay; the tokens are
    // cut alongside to keep the indexes matched.
    if (count.bMoreAllowed && r.vFloats.size() > count.nMax)
    {
        ProgressUpdate(0, "Warning: %s holds %zu values; the first %zu are used.", DAEDescribe(element).c_str(),
                       r.vFloats.size(), count.nMax);
        r.vFloats.resize(count.nMax);
        r.vTokens.resize(count.nMax);
    }
    return true;
}

bool DAEReadInts(const CDAEObject &element, const char *pszText, const X2MStr::SValueCount &count, X2MStr::SNumbers &r,
                 bool bTokens)
{
    if (!X2MStr::ReadInts(pszText, count, r, bTokens))
    {
        DAEReportLeftOut(element, r.sFault);
        return false;
    }
    return true;
}
