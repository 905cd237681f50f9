// The shader edit box: parser kept in step with the text, restyling of the changed range, commenting and
// uncommenting, and the gutter with cycle counts.
#include "ShaderEditBox.h"

#include <cassert>
#include <cstdio>

// clang-format off
FXDEFMAP(CShaderEditBox) CShaderEditBoxMap[] = {
    FXMAPFUNC(SEL_INSERTED, CEnhancedText::ID_TEXT, CShaderEditBox::onTextReplaced),
    FXMAPFUNC(SEL_REPLACED, CEnhancedText::ID_TEXT, CShaderEditBox::onTextReplaced),
    FXMAPFUNC(SEL_DELETED, CEnhancedText::ID_TEXT, CShaderEditBox::onTextReplaced),
    FXMAPFUNC(SEL_COMMAND, CShaderEditBox::ID_COMMENT_SELECTION, CShaderEditBox::onCmdCommentSelection),
    FXMAPFUNC(SEL_COMMAND, CShaderEditBox::ID_UNCOMMENT_SELECTION, CShaderEditBox::onCmdUncommentSelection),
    FXMAPFUNCS(SEL_UPDATE, CShaderEditBox::ID_COMMENT_SELECTION, CShaderEditBox::ID_UNCOMMENT_SELECTION,
               CShaderEditBox::onUpdCommentSelection),
};
// clang-format on

FXIMPLEMENT(CShaderEditBox, CEnhancedText, CShaderEditBoxMap, ARRAYNUMBER(CShaderEditBoxMap))

namespace
{
    constexpr int kTabColumns = 4;
    constexpr int kGutterColumns = 4; // line numbers only
    constexpr int kCountColumns = 4;  // the count part of a wider gutter
    const FXColor kGutterColour = FXRGB(200, 200, 200);
    const FXColor kCountColour = FXRGB(191, 215, 215);
}

// The parser starts with no language, so the text is not highlighted by syntax until SetParseMode
// names one. The full-stop option goes straight to the parser and cannot be changed later through
// this class.
CShaderEditBox::CShaderEditBox(FXComposite *pParent, FXFont *pFont, const FXHiliteStyle *pStyles, FXObject *pTarget,
                               FXSelector sel, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                               FXint pt, FXint pb, bool bFullStopClosed)
    : CEnhancedText(pParent, pTarget, sel, opts, x, y, w, h, pl, pr, pt, pb),
      m_Parser(CShaderParser::eLanguageNone, CShaderParser::eShader, bFullStopClosed)
{
    setTabColumns(kTabColumns);
    // A null font leaves the one the base class has set.
    if (pFont)
        setFont(pFont);
    setHiliteStyles(pStyles);
    // Gives FXText its per-character style buffer. changeStyle writes into that buffer, so without
    // this call StyleRange would have no effect.
    setStyled(TRUE);
    // Four columns is not more than kCountColumns, so drawNumbers gives the whole bar to line
    // numbers until the bar is made wider.
    setBarColumns(kGutterColumns);
    setBarColor(kGutterColour);
}

// A new language or mode can change every span while the text stays the same, so the whole text is
// restyled instead of going through RestyleAfterEdit, which needs an edit position.
void CShaderEditBox::SetParseMode(CShaderParser::ELanguage eLanguage, CShaderParser::EGoboMode eMode)
{
    if (eLanguage == m_Parser.GetLanguage() && eMode == m_Parser.GetMode())
        return;
    m_Parser.SetParseMode(eLanguage, eMode);
    ApplySpanStyles();
}

// ---- Keeping the parser and the styles in step ---------------------------------------------------------------

long CShaderEditBox::onTextReplaced(FXObject *pSender, FXSelector sel, void *ptr)
{
    const FXTextChange *pChange = static_cast<const FXTextChange *>(ptr);
    const int nParserLength = int(m_Parser.GetText().size());
    // The box already holds the new text here, the parser still the old one. The edit can be
    // passed on if the deleted range lies inside the parser's text and both lengths agree
    // afterwards. With 10 characters in the parser, replacing 3 at position 4 by 5 needs a box
    // length of 10 - 3 + 5 = 12.
    const bool bInStep = pChange->pos >= 0 && pChange->pos + pChange->ndel <= nParserLength &&
                         nParserLength - pChange->ndel + pChange->nins == getLength();
    if (bInStep)
    {
        // The parser goes first, because RestyleAfterEdit compares its new spans with the ones
        // last painted.
        m_Parser.Replace(pChange->pos, pChange->ndel, pChange->nins, pChange->ins);
        RestyleAfterEdit(pChange->pos, pChange->nins);
    }
    else
    {
        // A change that does not describe the whole edit (setText reports only the new text): start again.
        m_Parser.Clear();
        // Kept in a local so that the pointer handed to Insert stays valid during the call.
        const FXString sText = getText();
        m_Parser.Insert(0, sText.length(), sText.text());
        ApplySpanStyles();
    }
    // The base class sees the change only after parser and styles match the text, so whatever it
    // sets off can already rely on the spans.
    return CEnhancedText::onTextReplaced(pSender, sel, ptr);
}

// Also resets m_vStyled, the list the next edit is compared with. Styling the text without
// updating it would make RestyleAfterEdit skip spans whose colours are out of date.
void CShaderEditBox::ApplySpanStyles()
{
    m_vStyled = m_Parser.GetSpans();
    StyleRange(0, getLength());
}

// Walks the spans from the start, since they store lengths and not positions, and clips each to
// the range. With lengths 5, 10 and 3 and the range [7, 16), the first span is skipped, the second
// styles 7 to 15, and the third styles 15 to 16 and ends the walk.
void CShaderEditBox::StyleRange(int nFrom, int nTo)
{
    int nPos = 0;
    for (const CShaderParser::SSpan &span : m_Parser.GetSpans())
    {
        const int nEnd = nPos + span.length;
        const int nBegin = FXMAX(nPos, nFrom);
        const int nStop = FXMIN(nEnd, nTo);
        // Style 0 is FXText's plain text, so the first table entry is style 1 and span type t
        // becomes t + 1.
        if (nBegin < nStop)
            changeStyle(nBegin, nStop - nBegin, int(span.type) + 1);
        if (nEnd >= nTo)
            break;
        nPos = nEnd;
    }
}

// Example: spans of 5, 4 and 6 characters, and one character typed at position 7, give 5, 5 and 6.
// The first span is kept, so the prefix ends at 5. The last is kept too, so the suffix starts at
// 16 - 6 = 10. Only [5, 10) is restyled.
void CShaderEditBox::RestyleAfterEdit(int nPos, int nInserted)
{
    // Spans that end before the edit and are unchanged keep their styles; so do unchanged spans counted from the
    // end that start behind the inserted text. Everything between is restyled, the inserted text included.
    const std::vector<CShaderParser::SSpan> &vNew = m_Parser.GetSpans();
    const std::size_t nOld = m_vStyled.size();
    std::size_t nPrefix = 0;
    int nPrefixEnd = 0;
    // Equal spans are not enough: replacing one letter inside a word can leave the span list
    // identical while the new letter still lacks its style. The position test keeps any span
    // reaching past nPos out of the prefix.
    while (nPrefix < nOld && nPrefix < vNew.size() && m_vStyled[nPrefix] == vNew[nPrefix] &&
           nPrefixEnd + vNew[nPrefix].length <= nPos)
        nPrefixEnd += vNew[nPrefix++].length;

    const int nLength = getLength();
    std::size_t nSuffix = 0;
    int nSuffixStart = nLength;
    // Adding nPrefix to the count stops a span from being matched from both ends, which could
    // otherwise happen when neighbouring spans are alike and one of them is deleted.
    while (nSuffix + nPrefix < nOld && nSuffix + nPrefix < vNew.size() &&
           m_vStyled[nOld - 1 - nSuffix] == vNew[vNew.size() - 1 - nSuffix] &&
           nSuffixStart - vNew[vNew.size() - 1 - nSuffix].length >= nPos + nInserted)
        nSuffixStart -= vNew[vNew.size() - 1 - nSuffix++].length;

    // Stored even when nothing needs restyling, since the number of spans may have changed. It
    // must follow both comparisons, which read the old list.
    m_vStyled = vNew;
    // The two ends meet when a deletion takes out exactly one span and leaves its neighbours as
    // they were; the remaining characters already have their styles.
    if (nPrefixEnd < nSuffixStart)
        StyleRange(nPrefixEnd, nSuffixStart);
}

// A position on a boundary belongs to the span that starts there: with lengths 5 and 4, position 5
// gives index 1 and start 5.
std::size_t CShaderEditBox::SpanAt(int nPos, int &nSpanStart) const
{
    const std::vector<CShaderParser::SSpan> &vSpans = m_Parser.GetSpans();
    int nStart = 0;
    for (std::size_t i = 0; i < vSpans.size(); ++i)
    {
        if (nStart + vSpans[i].length > nPos)
        {
            nSpanStart = nStart;
            return i;
        }
        nStart += vSpans[i].length;
    }
    // At or past the end of the text the result is the number of spans, which is not a valid
    // index, and the start is the total length. Callers have to test for this before indexing.
    nSpanStart = nStart;
    return vSpans.size();
}

// ---- Commenting ----------------------------------------------------------------------------------------------

long CShaderEditBox::onCmdCommentSelection(FXObject *, FXSelector, void *)
{
    if (!isEditable() || !HasTextSelection())
        return 1;
    // Nothing may return between here and EndCompoundEdit, or the compound edit would stay open.
    BeginCompoundEdit();

    // Line comments inside GOBO text or a block comment, or for a selection over several lines.
    int nSpanStart = 0;
    // Only the span at the start of the selection is examined; what the rest of the selection
    // crosses does not affect the choice.
    const std::size_t nSpan = SpanAt(selstartpos, nSpanStart);
    bool bLineComments = lineStart(selstartpos) != lineStart(selendpos);
    if (nSpan < m_Parser.GetSpans().size())
    {
        const CShaderParser::SSpan &span = m_Parser.GetSpans()[nSpan];
        const std::string &sText = m_Parser.GetText();
        const bool bBlockComment = span.IsComment() && span.length >= 2 && sText[std::size_t(nSpanStart) + 1] == '*';
        bLineComments = bLineComments || span.IsGobo() || bBlockComment;
    }

    if (bLineComments)
    {
        // The first mark goes where the selection starts, even in mid-line, and the later ones at
        // line starts. selendpos is read again each round because every insertion moves it. A
        // selection ending exactly at a line start leaves that line unmarked.
        int nPos = selstartpos;
        do
        {
            insertText(nPos, "//", 2, TRUE);
            nPos = nextLine(nPos);
        } while (nPos < selendpos);
    }
    else
    {
        insertText(selstartpos, "/*", 2, TRUE);
        insertText(selendpos, "*/", 2, TRUE);
    }
    EndCompoundEdit();
    return 1;
}

long CShaderEditBox::onCmdUncommentSelection(FXObject *, FXSelector, void *)
{
    if (!isEditable() || !HasTextSelection())
        return 1;

    // The openings and closings of every comment that overlaps the selection: an opening only where the text
    // holds "//" or "/*" (a comment carried on from an earlier code section starts with code), a closing only
    // where "*/" follows a "/*" opening.
    const std::vector<CShaderParser::SSpan> &vSpans = m_Parser.GetSpans();
    const std::string &sText = m_Parser.GetText();
    // Positions are collected before anything is removed, because each removal updates the parser
    // and with it the spans and text referred to here.
    std::vector<int> vRemove;
    int nStart = 0;
    // SpanAt sets nStart as well as the index. The step sits in the loop header so that continue
    // still advances both.
    for (std::size_t i = SpanAt(selstartpos, nStart); i < vSpans.size() && nStart < selendpos;
         nStart += vSpans[i++].length)
    {
        const CShaderParser::SSpan &span = vSpans[i];
        const std::size_t s = std::size_t(nStart);
        if (!span.IsComment() || span.length < 2 || sText[s] != '/' || (sText[s + 1] != '/' && sText[s + 1] != '*'))
            continue;
        vRemove.push_back(nStart);
        const std::size_t e = s + std::size_t(span.length);
        if (sText[s + 1] == '*' && span.length >= 4 && sText[e - 2] == '*' && sText[e - 1] == '/')
            vRemove.push_back(nStart + span.length - 2);
    }

    BeginCompoundEdit();
    // The positions ascend and each removal shortens the text by 2, so entry i has moved back by 2
    // * i: 20 stays 20, and 28 becomes 26.
    for (std::size_t i = 0; i < vRemove.size(); ++i)
        removeText(vRemove[i] - 2 * int(i), 2, TRUE);
    EndCompoundEdit();
    return 1;
}

long CShaderEditBox::onUpdCommentSelection(FXObject *pSender, FXSelector, void *)
{
    // Without a language the parser marks no comment syntax to work with. The command handlers do
    // not test the language themselves.
    const bool bEnable = HasTextSelection() && isEditable() && m_Parser.GetLanguage() != CShaderParser::eLanguageNone;
    pSender->handle(this, FXSEL(SEL_COMMAND, bEnable ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// ---- Gutter --------------------------------------------------------------------------------------------------

void CShaderEditBox::SetCyclesVector(const std::vector<int> *pCycles)
{
    if (pCycles)
        m_vCycles = *pCycles;
    else
        m_vCycles.clear();
    // Only the bar is repainted; the counts do not affect the text.
    update(0, 0, barwidth, height);
}

void CShaderEditBox::drawNumbers(FXDCWindow &dc, FXint x, FXint y, FXint w, FXint h) const
{
    (void)x;
    (void)w;
    // With more than 4 columns the rightmost 4 hold the counts.
    const FXint nColumns = barcolumns;
    // The test avoids a division by zero when the bar has no columns.
    const FXint nColumnWidth = nColumns > 0 ? barwidth / nColumns : 0;
    // Example: 8 columns in a bar 56 pixels wide are 7 pixels each, so line numbers get 28 pixels
    // and counts the other 28.
    const bool bSplit = nColumns > kCountColumns;
    const FXint nNumbers = bSplit ? nColumnWidth * (nColumns - kCountColumns) : barwidth;
    const FXint nCounts = bSplit ? nColumnWidth * kCountColumns : 0;

    const FXint nLine = font->getFontHeight();
    // Window position of the first visible row. pos_y is the scroll offset, zero or negative: with
    // rows of 16, a margin of 2, pos_y -40 and toprow 2, it is -6.
    const FXint nTop = pos_y + margintop + toprow * nLine;
    // Only rows touching the exposed strip are drawn. With nTop -6, y 20 and h 30, the rows run
    // from 2 + 26 / 16 = 3 to 2 + 56 / 16 = 5. The limits keep them within the visible rows and
    // the text.
    const FXint nFirst = toprow + FXMAX(0, (y - nTop) / nLine);
    const FXint nLast = FXMIN(nrows - 1, toprow + FXMIN(nvisrows - 1, (y + h - nTop) / nLine));
    const FXint nAscent = font->getFontAscent();
    char szText[20];

    dc.setClipRectangle(0, y, nNumbers, h);
    dc.setForeground(barColor);
    dc.fillRectangle(0, y, nNumbers, h);
    dc.setForeground(numberColor);
    for (FXint r = nFirst; r <= nLast; ++r)
    {
        const int n = std::snprintf(szText, sizeof(szText), "%d", r + 1);
        dc.drawText(nNumbers - font->getTextWidth(szText, n), pos_y + margintop + r * nLine + nAscent, szText, n);
    }
    if (!bSplit)
        return;

    // Counts are right-aligned to the bar's edge; the clip cuts one that is too wide instead of
    // letting it run over the line numbers.
    dc.setClipRectangle(nNumbers, y, nCounts, h);
    dc.setForeground(kCountColour);
    dc.fillRectangle(nNumbers, y, nCounts, h);
    dc.setForeground(numberColor);
    // The vector may be shorter than the text, or empty, in which case only the background is
    // painted. Row r uses entry r, although its line number is shown as r + 1.
    for (FXint r = nFirst; r <= nLast && r < FXint(m_vCycles.size()); ++r)
    {
        // A negative entry leaves the row blank, while a count of 0 is drawn.
        if (m_vCycles[std::size_t(r)] < 0)
            continue;
        const int n = std::snprintf(szText, sizeof(szText), "%d", m_vCycles[std::size_t(r)]);
        dc.drawText(barwidth - font->getTextWidth(szText, n), pos_y + margintop + r * nLine + nAscent, szText, n);
    }
}
