// CDAEDecimalCommas: how a document writes the commas between digits of its numbers. The elements whose count only
// one reading meets show it; that decides the elements whose count both readings meet ("0,5 1 1" for a colour of
// 3 or 4 values).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "X2MStr.h"

class CDAEDecimalCommas
{
public:
    // Takes the decimal reading of an element that the document decides for decimal commas.
    using FApply = std::function<void(const std::vector<float> &)>;

    // An element whose count only one reading meets: with bDecimal, the reading with decimal points.
    void Note(bool bDecimal);
    // Whether the elements noted so far read commas between digits as decimal points, and none as separators.
    bool Decimal() const { return m_nDecimal > 0 && m_nSeparator == 0; }
    // While the document is being read, elements that both readings fit wait for Resolve.
    bool IsOpen() const { return m_bOpen; }
    // Keeps the element (sElement names it in messages) with its reading r (COMMAS_EITHER) until Resolve; fnApply
    // then takes the decimal reading, cut to what count allows, where the document decides for decimal commas and
    // r took the other reading.
    void Defer(const std::string &sElement, const X2MStr::SNumbers &r, const X2MStr::SValueCount &count,
               FApply fnApply);
    // Decides every deferred element by the document's verdict, each with its warning: read as decimals, or both
    // readings named where the document does not decide. Elements read later are decided at once.
    void Resolve();

    // The warning for an element that both readings fit and that the document does not decide.
    static void ReportUndecided(const std::string &sElement, const X2MStr::SNumbers &r);

private:
    struct SDeferred
    {
        std::string sElement;
        X2MStr::SNumbers sReading;
        X2MStr::SValueCount count;
        FApply fnApply;
    };

    std::vector<SDeferred> m_vDeferred;
    size_t m_nDecimal = 0;
    size_t m_nSeparator = 0;
    bool m_bOpen = true;
};
