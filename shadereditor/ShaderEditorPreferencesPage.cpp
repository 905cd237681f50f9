// The editor colours page: the style tree with its selection rules, the controls that show the selected styles,
// and the working copy committed to the editor.
#include "ShaderEditorPreferencesPage.h"

#include "ShaderEditor.h"

using namespace Strings::ShaderEditComponent;

// clang-format off
FXDEFMAP(CShaderEditorPreferencesPage) CShaderEditorPreferencesPageMap[] = {
    FXMAPFUNC(SEL_SELECTED, CShaderEditorPreferencesPage::ID_STYLE_TREE, CShaderEditorPreferencesPage::onStyleItemSelected),
    FXMAPFUNC(SEL_DESELECTED, CShaderEditorPreferencesPage::ID_STYLE_TREE, CShaderEditorPreferencesPage::onStyleItemDeselected),
    FXMAPFUNC(SEL_COMMAND, CShaderEditorPreferencesPage::ID_BOLD, CShaderEditorPreferencesPage::onCheckButtonChanged),
    FXMAPFUNC(SEL_COMMAND, CShaderEditorPreferencesPage::ID_UNDERLINE, CShaderEditorPreferencesPage::onCheckButtonChanged),
    FXMAPFUNC(SEL_COMMAND, CShaderEditorPreferencesPage::ID_FONT_COLOR, CShaderEditorPreferencesPage::onColorChanged),
    FXMAPFUNC(SEL_COMMAND, CShaderEditorPreferencesPage::ID_BACK_COLOR, CShaderEditorPreferencesPage::onColorChanged),
};
// clang-format on

FXIMPLEMENT(CShaderEditorPreferencesPage, CPreferencesPage, CShaderEditorPreferencesPageMap,
            ARRAYNUMBER(CShaderEditorPreferencesPageMap))

namespace
{
    // Fully transparent, so it differs from the opaque default colours. It is for display only:
    // SelectionUpdate puts it in the wells, never in the working copy.
    const FXColor kMixedColour = FXRGBA(255, 255, 255, 0);
    constexpr FXuint kBoldBit = FXText::STYLE_BOLD;
    constexpr FXuint kUnderlineBit = FXText::STYLE_UNDERLINE;
    constexpr FXuchar kMixed = 2; // the check buttons' third state
}

// The page works on its own copy of the styles, taken here, and the editor's array stays as it is
// until CommitChanges. The editor is kept by pointer and has to outlive the page.
CShaderEditorPreferencesPage::CShaderEditorPreferencesPage(FXComposite *pParent, CShaderEditor *pEditor)
    : CPreferencesPage(pParent), m_pEditor(pEditor)
{
    // Controls: the tree on the left third, the style's properties on the right.
    FXHorizontalFrame *pFrame = new FXHorizontalFrame(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXSpring *pLeft = new FXSpring(pFrame, LAYOUT_FILL, 1, 1, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXLabel(pLeft, PreferencesPage::szStyleTreeLabel);
    FXPacker *pSunken = new FXPacker(pLeft, FRAME_SUNKEN | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    m_pTree = new FXTreeList(pSunken, this, ID_STYLE_TREE,
                             TREELIST_EXTENDEDSELECT | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES |
                                 TREELIST_ROOT_BOXES | LAYOUT_FILL);
    new FXVerticalSeparator(pFrame, SEPARATOR_GROOVE | LAYOUT_FILL_Y);
    FXSpring *pRight = new FXSpring(pFrame, LAYOUT_FILL, 2, 1, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    m_pStatus = new FXLabel(pRight, "", nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    FXMatrix *pMatrix = new FXMatrix(pRight, 2, MATRIX_BY_COLUMNS | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(pMatrix, PreferencesPage::szFGColor, nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    m_pFontWell = new FXColorWell(pMatrix, FXRGB(0, 0, 0), this, ID_FONT_COLOR,
                                  COLORWELL_NORMAL | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 32, 24, 2, 2, 2, 2);
    new FXLabel(pMatrix, PreferencesPage::szBGColor, nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    m_pBackWell = new FXColorWell(pMatrix, FXRGB(0, 0, 0), this, ID_BACK_COLOR,
                                  COLORWELL_NORMAL | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 32, 24, 2, 2, 2, 2);
    m_pBold =
        new FXCheckButton(pRight, PreferencesPage::szBold, this, ID_BOLD, CHECKBUTTON_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    m_pUnderline = new FXCheckButton(pRight, PreferencesPage::szUnderline, this, ID_UNDERLINE, CHECKBUTTON_NORMAL, 0, 0,
                                     0, 0, 2, 2, 2, 2);

    // The tree: "Group.Element" under a group item, a new group whenever the group changes.
    FXTreeItem *pGroup = nullptr;
    FXString sGroup;
    for (int i = 0; i < Key::kNumStyles; ++i)
    {
        const FXString sName = Key::szStyles[i];
        // No dot (-1) or a dot in first place (0) makes a top-level style. The names "A.x", "A.y",
        // "B", "A.z" give a group A with x and y, the single item B, and then a second group A
        // with z, because B ended the first. Styles of one group must therefore stand together in
        // the name table.
        const int nDot = sName.find('.');
        FXTreeItem *pItem;
        if (nDot <= 0)
        {
            pItem = m_pTree->appendItem(nullptr, sName);
            pGroup = nullptr;
            sGroup = "";
        }
        else
        {
            if (!pGroup || sName.left(nDot) != sGroup)
            {
                sGroup = sName.left(nDot);
                pGroup = m_pTree->appendItem(nullptr, sGroup);
            }
            pItem = m_pTree->appendItem(pGroup, sName.mid(nDot + 1, sName.length()));
        }
        pItem->setData((void *)(FXival)i);
        // Only styles are entered here. Group items are left out, and StyleOf tells the two apart
        // by that.
        m_Leaves[pItem] = i;

        const FXHiliteStyle &style = pEditor->GetHiliteStyles()[i];
        // The style bits become 0 or 1, the values the check buttons take, which leaves 2 free for
        // the mixed state.
        m_aWork[i] = SStyleItemInfo(style.normalForeColor, style.normalBackColor, (style.style & kBoldBit) ? 1 : 0,
                                    (style.style & kUnderlineBit) ? 1 : 0);
    }
    // Has to come last, since it sets all the controls; with nothing selected yet it disables
    // them.
    SelectionUpdate();
}

// Gives the index into the working copy, or -1 for a group. The selected set may hold styles only,
// because its users index the array with this result unchecked.
int CShaderEditorPreferencesPage::StyleOf(FXTreeItem *pItem) const
{
    auto it = m_Leaves.find(pItem);
    return it == m_Leaves.end() ? -1 : it->second;
}

long CShaderEditorPreferencesPage::onStyleItemSelected(FXObject *, FXSelector, void *ptr)
{
    FXTreeItem *pItem = static_cast<FXTreeItem *>(ptr);
    if (StyleOf(pItem) >= 0)
        m_Selected.insert(pItem);
    // Selecting a group stands for selecting all its styles, so it is opened to show what the
    // edits will affect.
    m_pTree->expandTree(pItem, FALSE);
    for (FXTreeItem *pChild = pItem->getFirst(); pChild; pChild = pChild->getNext())
    {
        if (!pChild->isSelected())
        {
            // FALSE keeps the tree from calling this handler again for each child. The set must
            // then be updated by hand below; that needs no StyleOf test, as the children of a
            // group are always styles in this two-level tree.
            m_pTree->selectItem(pChild, FALSE);
            m_Selected.insert(pChild);
        }
    }
    SelectionUpdate();
    return 1;
}

long CShaderEditorPreferencesPage::onStyleItemDeselected(FXObject *, FXSelector, void *ptr)
{
    FXTreeItem *pItem = static_cast<FXTreeItem *>(ptr);
    if (StyleOf(pItem) >= 0)
        m_Selected.erase(pItem);
    // A group may look selected only while all its styles are. Taking one style out also takes the
    // mark off its group, silently, while the other styles stay selected. Deselecting the group
    // itself leaves its styles as they are.
    for (FXTreeItem *pParent = pItem->getParent(); pParent && pParent->isSelected(); pParent = pParent->getParent())
    {
        m_pTree->deselectItem(pParent, FALSE);
        m_Selected.erase(pParent);
    }
    SelectionUpdate();
    return 1;
}

void CShaderEditorPreferencesPage::SelectionUpdate()
{
    FXWindow *apControls[] = {m_pFontWell, m_pBackWell, m_pBold, m_pUnderline};
    if (m_Selected.empty())
    {
        // Each value below is set with FALSE, so the controls send no command. Otherwise merely
        // showing a selection would run onColorChanged or onCheckButtonChanged and write the shown
        // values, mixed ones included, into the styles.
        m_pStatus->setText(PreferencesPage::szNoSelection);
        m_pFontWell->setRGBA(kMixedColour, FALSE);
        m_pBackWell->setRGBA(kMixedColour, FALSE);
        m_pBold->setCheck(FALSE, FALSE);
        m_pUnderline->setCheck(FALSE, FALSE);
        for (FXWindow *p : apControls)
            p->disable();
        return;
    }
    for (FXWindow *p : apControls)
        p->enable();
    m_pStatus->setText(m_Selected.size() == 1 ? "" : PreferencesPage::szMultiSelect);

    // Each property shows the shared value, or the mixed one.
    const SStyleItemInfo &first = m_aWork[StyleOf(*m_Selected.begin())];
    // A copy, so marking a property as mixed doesn't touch the first style. For three styles with
    // bold 1, 1, 0 and equal colours, the third differs from the first: bold shows the third state
    // while the wells show the common colours.
    SStyleItemInfo shown = first;
    for (FXTreeItem *pItem : m_Selected)
    {
        const SStyleItemInfo &info = m_aWork[StyleOf(pItem)];
        if (info.foreground != first.foreground)
            shown.foreground = kMixedColour;
        if (info.background != first.background)
            shown.background = kMixedColour;
        if (info.bold != first.bold)
            shown.bold = kMixed;
        if (info.underline != first.underline)
            shown.underline = kMixed;
    }
    m_pFontWell->setRGBA(shown.foreground, FALSE);
    m_pBackWell->setRGBA(shown.background, FALSE);
    m_pBold->setCheck(shown.bold, FALSE);
    m_pUnderline->setCheck(shown.underline, FALSE);
}

long CShaderEditorPreferencesPage::onCheckButtonChanged(FXObject *, FXSelector sel, void *ptr)
{
    // Only 1 counts as on; 0 and the mixed value 2 both become 0, so the working copy never holds
    // the third state. The new value goes to every selected style, which ends any difference
    // between them in this property.
    const unsigned char bOn = (FXuval)ptr == 1 ? 1 : 0;
    for (FXTreeItem *pItem : m_Selected)
    {
        SStyleItemInfo &info = m_aWork[StyleOf(pItem)];
        (FXSELID(sel) == ID_BOLD ? info.bold : info.underline) = bOn;
    }
    return 1;
}

long CShaderEditorPreferencesPage::onColorChanged(FXObject *, FXSelector sel, void *ptr)
{
    // The colour itself travels in the message pointer. Both wells share this handler and are told
    // apart by the message number; the property of the other well keeps its separate values.
    const FXColor colour = FXColor((FXuval)ptr);
    for (FXTreeItem *pItem : m_Selected)
    {
        SStyleItemInfo &info = m_aWork[StyleOf(pItem)];
        (FXSELID(sel) == ID_FONT_COLOR ? info.foreground : info.background) = colour;
    }
    return 1;
}

// Fills the editor's shared array in place, then lets the editor store it and repaint. That order
// matters, because CommitStyleChanges writes what the array holds at that moment.
void CShaderEditorPreferencesPage::CommitChanges()
{
    FXHiliteStyle *pStyles = m_pEditor->GetHiliteStyles();
    for (int i = 0; i < Key::kNumStyles; ++i)
    {
        pStyles[i].normalForeColor = m_aWork[i].foreground;
        pStyles[i].normalBackColor = m_aWork[i].background;
        // The style word is built anew from the two flags, so after a commit it holds no bits
        // other than bold and underline.
        pStyles[i].style = (m_aWork[i].bold ? kBoldBit : 0) | (m_aWork[i].underline ? kUnderlineBit : 0);
    }
    m_pEditor->CommitStyleChanges();
}
