// The text box of one shader document: highlights its text as it changes, comments and uncomments selections in
// the document's syntax and shows per-line cycle counts beside the line numbers.
#pragma once

#include "EnhancedText.h"
#include "ShaderParser.h"

#include <vector>

// CShaderEditBox keeps a CShaderParser in step with its text (every change must be made with notification, as
// typing, pasting, undo and FXText's notifying calls do) and paints the parser's spans: span type t is text style
// t + 1 of the highlight style table, which the editor owns and which holds one style per span type (27). After
// an edit only the characters from the first changed span to the first span that equals the old list again are
// restyled. The box starts with the language none, no counts and a 4-column gutter. GUI thread only.
class CShaderEditBox : public CEnhancedText
{
    FXDECLARE(CShaderEditBox)

protected:
    CShaderEditBox() = default;

public:
    // Fixed values: the viewer's shader menu sends them by number.
    enum
    {
        ID_COMMENT_SELECTION = CEnhancedText::ID_LAST,
        ID_UNCOMMENT_SELECTION,
        ID_LAST
    };

    // pFont and pStyles are borrowed from the editor and must outlive the box. bFullStopClosed selects the
    // shader editor program's tokeniser variant (see CShaderParser).
    CShaderEditBox(FXComposite *pParent, FXFont *pFont, const FXHiliteStyle *pStyles, FXObject *pTarget = nullptr,
                   FXSelector sel = 0, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0,
                   FXint pl = 3, FXint pr = 3, FXint pt = 2, FXint pb = 2, bool bFullStopClosed = false);

    // Re-highlights the whole text when the language or the effect-file mode changes.
    void SetParseMode(CShaderParser::ELanguage eLanguage, CShaderParser::EGoboMode eMode);
    const CShaderParser &GetParser() const { return m_Parser; }

    // Restyles the whole text from the parser's spans.
    void ApplySpanStyles();

    // Copies the counts (one per row, negative for none) or clears them for null, and repaints the gutter. The
    // counts show only while the gutter has more than 4 columns: in its 4 rightmost ones.
    void SetCyclesVector(const std::vector<int> *pCycles);
    const std::vector<int> &GetCyclesVector() const { return m_vCycles; }

    long onTextReplaced(FXObject *, FXSelector, void *);
    long onCmdCommentSelection(FXObject *, FXSelector, void *);
    long onCmdUncommentSelection(FXObject *, FXSelector, void *);
    long onUpdCommentSelection(FXObject *, FXSelector, void *);

protected:
    void drawNumbers(FXDCWindow &dc, FXint x, FXint y, FXint w, FXint h) const override;

private:
    CShaderEditBox(const CShaderEditBox &) = delete;
    CShaderEditBox &operator=(const CShaderEditBox &) = delete;

    // Index of the span holding nPos and that span's start (the last span for a position at the end).
    std::size_t SpanAt(int nPos, int &nSpanStart) const;
    // Restyles [nFrom, nTo) from the parser's spans.
    void StyleRange(int nFrom, int nTo);
    // Restyles what an edit at nPos that inserted nInserted characters may have changed.
    void RestyleAfterEdit(int nPos, int nInserted);

    CShaderParser m_Parser{CShaderParser::eLanguageNone, CShaderParser::eShader};
    std::vector<CShaderParser::SSpan> m_vStyled; // the spans the text's styles were last set from
    std::vector<int> m_vCycles;
};

// Menus of the viewer send these by number.
FOX_NUMBER(CShaderEditBox::ID_COMMENT_SELECTION, 138);
FOX_NUMBER(CShaderEditBox::ID_UNCOMMENT_SELECTION, 139);
