// The "Editor Colors" preference page: colours, bold and underline of the 27 highlight styles, edited as a
// working copy and written to the editor only on commit.
#pragma once

#include "PreferencesPage.h"
#include "ShaderEditStrings.h"

#include <map>
#include <set>

class CShaderEditor;

// The styles are listed as a tree by the group before their first "."; selecting a group selects its elements,
// deselecting an element deselects its group. The status label, the two colour wells and the two checks show the
// value the selected styles share (white with alpha 0, or the mixed check state, where they differ).
class CShaderEditorPreferencesPage : public CPreferencesPage
{
    FXDECLARE(CShaderEditorPreferencesPage)

protected:
    CShaderEditorPreferencesPage() = default;

public:
    enum
    {
        ID_STYLE_TREE = FXPacker::ID_LAST,
        ID_BOLD,
        ID_UNDERLINE,
        ID_FONT_COLOR,
        ID_BACK_COLOR,
        ID_LAST
    };

    struct SStyleItemInfo
    {
        FXColor foreground = 0;
        FXColor background = 0;
        unsigned char bold = 0;
        unsigned char underline = 0;
        SStyleItemInfo() = default;
        SStyleItemInfo(FXColor fg, FXColor bg, unsigned char b, unsigned char u)
            : foreground(fg), background(bg), bold(b), underline(u)
        {
        }
    };

    CShaderEditorPreferencesPage(FXComposite *pParent, CShaderEditor *pEditor);
    void CommitChanges() override;
    void SelectionUpdate();

    FXTreeList *GetStyleTree() const { return m_pTree; }
    FXLabel *GetStatusLabel() const { return m_pStatus; }
    FXColorWell *GetFontWell() const { return m_pFontWell; }
    FXColorWell *GetBackWell() const { return m_pBackWell; }
    FXCheckButton *GetBoldCheck() const { return m_pBold; }
    FXCheckButton *GetUnderlineCheck() const { return m_pUnderline; }
    const std::set<FXTreeItem *> &GetSelectedItems() const { return m_Selected; }
    // The style index of a leaf item, -1 for a group.
    int StyleOf(FXTreeItem *pItem) const;

    long onStyleItemSelected(FXObject *, FXSelector, void *);
    long onStyleItemDeselected(FXObject *, FXSelector, void *);
    long onCheckButtonChanged(FXObject *, FXSelector, void *);
    long onColorChanged(FXObject *, FXSelector, void *);

private:
    CShaderEditor *m_pEditor = nullptr;
    FXTreeList *m_pTree = nullptr;
    FXLabel *m_pStatus = nullptr;
    FXColorWell *m_pFontWell = nullptr;
    FXColorWell *m_pBackWell = nullptr;
    FXCheckButton *m_pBold = nullptr;
    FXCheckButton *m_pUnderline = nullptr;
    std::set<FXTreeItem *> m_Selected;
    std::map<FXTreeItem *, int> m_Leaves;
    SStyleItemInfo m_aWork[Strings::ShaderEditComponent::Key::kNumStyles];
};

FOX_NUMBER(CShaderEditorPreferencesPage::ID_STYLE_TREE, 54);
FOX_NUMBER(CShaderEditorPreferencesPage::ID_BACK_COLOR, 58);
