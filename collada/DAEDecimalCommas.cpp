// CDAEDecimalCommas: elements whose numbers read either way, decided by the rest of their document.
#include "DAEDecimalCommas.h"

#include <utility>

#include "DAEElementReport.h"
#include "YOLExportConsole.h"

// Tallies which reading of commas between digits a document's clear-cut elements support, holds
// back the elements that fit both, and settles those together by one verdict. Resolve takes that
// verdict once, so every Note that should count has to come before it. The two tallies are not
// weighed against each other: five decimal elements and one separator element leave the document
// undecided.
void CDAEDecimalCommas::Note(bool bDecimal)
{
    ++(bDecimal ? m_nDecimal : m_nSeparator);
}

void CDAEDecimalCommas::Defer(const std::string &sElement, const X2MStr::SNumbers &r, const X2MStr::SValueCount &count,
                              FApply fnApply)
{
    m_vDeferred.push_back({sElement, r, count, std::move(fnApply)});
}

void CDAEDecimalCommas::Resolve()
{
    m_bOpen = false;
    const bool bDecimal = Decimal();
    for (SDeferred &d : m_vDeferred)
    {
        if (!bDecimal)
        {
            ReportUndecided(d.sElement, d.sReading);
            continue;
        }
        if (!d.sReading.bDecimalCommas && d.fnApply)
        {
            std::vector<float> v = d.sReading.vOther;
            // Surplus values are dropped only where the count tolerates them: with nMax 4, six
            // values become four.
            if (d.count.bMoreAllowed && v.size() > d.count.nMax)
                v.resize(d.count.nMax);
            d.fnApply(v);
        }
        DAEReportDecimalCommas(d.sElement);
    }
    m_vDeferred.clear();
}

void CDAEDecimalCommas::ReportUndecided(const std::string &sElement, const X2MStr::SNumbers &r)
{
    ProgressUpdate(0,
                   "Warning: %s reads as %zu value%s with commas as separators or as %zu with decimal commas, and no "
                   "other element of the document decides; read with %s.",
                   sElement.c_str(), r.nSeparated, r.nSeparated == 1 ? "" : "s", r.nDecimal,
                   r.bDecimalCommas ? "decimal commas" : "commas as separators");
}
