// The tab strip: building the strip, adding and removing pages, selection with most-recently-used order,
// scrolling of a tab row wider than the window, and the list of all tabs.
#include "TabBook.h"

#include "ToolbarButton.h"

#include <algorithm>

// clang-format off
FXDEFMAP(CTabBook) CTabBookMap[] = {
    FXMAPFUNC(SEL_COMMAND, CTabBook::ID_CLOSE_TAB, CTabBook::onCmdCloseTab),
    FXMAPFUNC(SEL_COMMAND, CTabBook::ID_SCROLL_LEFT, CTabBook::onCmdScrollLeft),
    FXMAPFUNC(SEL_COMMAND, CTabBook::ID_SCROLL_RIGHT, CTabBook::onCmdScrollRight),
    FXMAPFUNC(SEL_COMMAND, CTabBook::ID_LIST_SELECT, CTabBook::onCmdListSelect),
    FXMAPFUNC(SEL_COMMAND, CTabBook::ID_TAB_SELECT, CTabBook::onCmdTabSelect),
    FXMAPFUNC(SEL_COMMAND, CTabBook::ID_SHOW_LIST, CTabBook::onCmdShowList),
    FXMAPFUNC(SEL_UPDATE, CTabBook::ID_CLOSE_TAB, CTabBook::onUpdHasTabs),
    FXMAPFUNC(SEL_UPDATE, CTabBook::ID_SHOW_LIST, CTabBook::onUpdHasTabs),
    FXMAPFUNC(SEL_UPDATE, CTabBook::ID_SCROLL_LEFT, CTabBook::onUpdScrollLeft),
    FXMAPFUNC(SEL_UPDATE, CTabBook::ID_SCROLL_RIGHT, CTabBook::onUpdScrollRight),
};
// Both entries use id 1, which has to equal kTabItemId: the page sets itself as its tab item's
// target with that selector.
FXDEFMAP(CTabPage) CTabPageMap[] = {
    FXMAPFUNC(SEL_RIGHTBUTTONRELEASE, 1, CTabPage::onTabItemMRButton),
    FXMAPFUNC(SEL_MIDDLEBUTTONRELEASE, 1, CTabPage::onTabItemMRButton),
};
FXDEFMAP(CMenuButton) CMenuButtonMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXWindow::ID_POST, CMenuButton::onCmdPost),
};
// clang-format on

FXIMPLEMENT(CTabBook, FXPacker, CTabBookMap, ARRAYNUMBER(CTabBookMap))
FXIMPLEMENT(CTabPage, FXObject, CTabPageMap, ARRAYNUMBER(CTabPageMap))
FXIMPLEMENT(CMenuButton, FXMenuButton, CMenuButtonMap, ARRAYNUMBER(CMenuButtonMap))

namespace
{
    constexpr int kScrollStep = 40;      // pixels per arrow click
    constexpr int kMaxListRows = 20;     // rows of the tab list before it scrolls
    constexpr FXuint kScrollDelay = 100; // ms before an arrow repeats
    constexpr FXuint kScrollSpeed = 25;  // ms between repeats
    constexpr FXSelector kStripId = 1;   // releases on the empty strip
    constexpr FXSelector kTabItemId = 1; // a tab item's id towards its page
    constexpr FXSelector kForwardId = 0; // a page forwards releases under this id

    // Unselected tabs: each channel of the base colour / 10 * 9.
    FXColor Darker(FXColor base)
    {
        // Dividing first keeps each product within a colour channel, at the cost of rounding: 212
        // / 10 = 21, times 9 gives 189, and a channel below 10 becomes 0.
        return FXRGB(FXREDVAL(base) / 10 * 9, FXGREENVAL(base) / 10 * 9, FXBLUEVAL(base) / 10 * 9);
    }
}

CTabBook::CTabBook(FXComposite *pParent, FXObject *pTarget, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                   FXint h)
    : FXPacker(pParent, opts, x, y, w, h, 0, 0, 0, 0, 0, 0)
{
    setTarget(pTarget);
    setSelector(sel);
    m_pStrip = new FXPacker(this, LAYOUT_FILL_X | LAYOUT_SIDE_TOP, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    m_pContent = new FXSwitcher(this, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0);
    m_pPopup = new FXPopup(this, FRAME_LINE);
    m_pList =
        new FXList(m_pPopup, this, ID_LIST_SELECT, LIST_BROWSESELECT | LIST_AUTOSELECT | HSCROLLING_OFF | LAYOUT_FILL);

    // The packer places side-right children in creation order, the first one outermost. From the
    // right edge inwards that gives close button, list button, right arrow, left arrow, separator,
    // so reordering these statements moves the buttons.
    const FXuint uSide = LAYOUT_FILL_Y | LAYOUT_SIDE_RIGHT;
    const FXuint uArrow = ARROW_TOOLBAR | ARROW_REPEAT | FRAME_RAISED;
    CToolbarButton *pClose = new CToolbarButton(m_pStrip, "X", nullptr, this, ID_CLOSE_TAB,
                                                FRAME_RAISED | uSide | LAYOUT_FIX_WIDTH, 0, 0, 0, 0, 2, 2, 2, 2);
    CMenuButton *pList = new CMenuButton(m_pStrip, "", nullptr, m_pPopup,
                                         MENUBUTTON_DOWN | MENUBUTTON_ATTACH_RIGHT | MENUBUTTON_TOOLBAR | FRAME_RAISED |
                                             uSide | LAYOUT_FIX_WIDTH,
                                         0, 0, 0, 0, 2, 2, 2, 2);
    // With the book as target, CMenuButton::onCmdPost reaches onCmdShowList, which fills the list
    // before the popup appears.
    pList->setTarget(this);
    pList->setSelector(ID_SHOW_LIST);
    m_pRightArrow =
        new FXArrowButton(m_pStrip, this, ID_SCROLL_RIGHT, uArrow | ARROW_RIGHT | uSide, 0, 0, 0, 0, 2, 2, 5, 5);
    m_pLeftArrowRight =
        new FXArrowButton(m_pStrip, this, ID_SCROLL_LEFT, uArrow | ARROW_LEFT | uSide, 0, 0, 0, 0, 2, 2, 5, 5);
    new FXSeparator(m_pStrip, SEPARATOR_GROOVE | uSide);
    // A second left arrow at the strip's left end; it sends the same command as the one beside the
    // right arrow, so both share one handler and one update.
    m_pLeftArrowLeft = new FXArrowButton(
        m_pStrip, this, ID_SCROLL_LEFT, uArrow | ARROW_LEFT | LAYOUT_FILL_Y | LAYOUT_SIDE_LEFT, 0, 0, 0, 0, 2, 2, 5, 5);
    m_pLeftSeparator = new FXSeparator(m_pStrip, SEPARATOR_GROOVE | LAYOUT_FILL_Y | LAYOUT_SIDE_LEFT);
    // This container is the window through which the tab bar is seen: the bar may be wider and is
    // clipped here. LAYOUT_EXPLICIT keeps the packer from placing the bar, so that layout() and
    // MoveTabBar() alone decide its position.
    m_pTabBarContainer =
        new FXPacker(m_pStrip, LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_SIDE_LEFT, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    m_pTabBar = new FXTabBar(m_pTabBarContainer, this, ID_TAB_SELECT, TABBOOK_NORMAL | LAYOUT_EXPLICIT);
    pClose->setWidth(m_pRightArrow->getDefaultWidth());
    pList->setWidth(m_pRightArrow->getDefaultWidth());
    m_pCloseButton = pClose;
    m_pListButton = pList;

    // A plain packer is not enabled by default and would not pass mouse buttons on to its target.
    // It stays hidden until layout() finds a page.
    m_pStrip->setTarget(this);
    m_pStrip->setSelector(kStripId);
    m_pStrip->enable();
    m_pStrip->hide();
    // These two settings belong to the application, so they also apply to other widgets that use
    // its scroll timing.
    getApp()->setScrollDelay(kScrollDelay);
    getApp()->setScrollSpeed(kScrollSpeed);
}

CTabBook::~CTabBook()
{
    // Pages are plain objects, not child windows, so the base class would not delete them. They
    // have to go while the page lists and the strip still exist, because ~CTabPage uses both.
    DeleteAllQuietly();
    delete m_pPopup;
}

void CTabBook::DeleteAllQuietly()
{
    // The flag makes ~CTabPage skip selecting a successor. The loop ends because each page takes
    // itself out of m_vPages while it is destroyed.
    m_bDestroying = true;
    while (!m_vPages.empty())
        delete m_vPages.front();
    m_bDestroying = false;
}

int CTabBook::GetCurrentIndex() const
{
    return m_pTabBar->getCurrent();
}

int CTabBook::GetTabIndex(const CTabPage *pPage) const
{
    auto it = std::find(m_vPages.begin(), m_vPages.end(), pPage);
    return it == m_vPages.end() ? -1 : int(it - m_vPages.begin());
}

CTabPage *CTabBook::GetTab(int nIndex) const
{
    return (nIndex < 0 || nIndex >= NumTabs()) ? nullptr : m_vPages[std::size_t(nIndex)];
}

void CTabBook::SetCurrent(int nIndex, bool bNotify)
{
    // FALSE keeps the tab bar from sending its command, which would run TabSelected a second time
    // through onCmdTabSelect.
    m_pTabBar->setCurrent(nIndex, FALSE);
    TabSelected(bNotify);
}

void CTabBook::DeleteTab(int nIndex)
{
    FXASSERT(nIndex >= 0 && nIndex < NumTabs());
    delete GetTab(nIndex);
}

void CTabBook::Clear()
{
    // Unlike DeleteAllQuietly, each deletion here selects a remaining page with notify on:
    // clearing three pages calls TabSelected(true) twice, and the last deletion only lays out the
    // book.
    while (!m_vPages.empty())
        delete m_vPages.front();
}

void CTabBook::TabSelected(bool bNotify)
{
    // The tab bar holds the selection, so it must already have its new current index when this
    // runs. Without a page at that index nothing changes and no notice is sent.
    const int nCurrent = GetCurrentIndex();
    CTabPage *pPage = GetTab(nCurrent);
    if (!pPage)
        return;
    MakeVisible(nCurrent);
    m_pContent->setCurrent(nCurrent, FALSE);
    // Removing before inserting keeps every page in the list once: with B, A, C, selecting C gives
    // C, B, A.
    m_lRecent.remove(pPage);
    m_lRecent.push_front(pPage);
    pPage->SetFocus();
    const FXColor base = getApp()->getBaseColor();
    for (int i = 0; i < NumTabs(); ++i)
        GetTab(i)->GetTabItem()->setBackColor(i == nCurrent ? base : Darker(base));
    // The index itself travels in the data pointer; the receiver casts it back to an integer and
    // must not dereference it.
    if (bNotify && target)
        target->tryHandle(this, FXSEL(SEL_CHANGED, message), (void *)(FXival)nCurrent);
}

// ---- Layout and scrolling ------------------------------------------------------------------------------------

void CTabBook::layout()
{
    const FXint nButton = m_pListButton->getWidth() ? m_pListButton->getWidth() : m_pListButton->getDefaultWidth();
    const FXint nTabs = m_pTabBar->getDefaultWidth();
    // The row must fit beside the close and list buttons with 2 pixels to spare. With a width of
    // 300 and buttons of 16, tabs up to 266 pixels fit; at 267 the arrows appear.
    const bool bFits = !(getWidth() - 2 * nButton - 2 < nTabs);
    // Visibility is settled before the packers run, since hidden children take no room and the
    // container's width depends on it.
    for (FXWindow *pWindow : {static_cast<FXWindow *>(m_pLeftArrowLeft), static_cast<FXWindow *>(m_pLeftArrowRight),
                              static_cast<FXWindow *>(m_pRightArrow), static_cast<FXWindow *>(m_pLeftSeparator)})
    {
        if (bFits)
            pWindow->hide();
        else
            pWindow->show();
    }
    if (NumTabs() > 0)
        m_pStrip->show();
    else
        m_pStrip->hide();
    FXPacker::layout();
    // The strip is laid out at once so that the container width read next already accounts for the
    // arrows just shown or hidden.
    m_pStrip->layout();

    const FXint nContainer = m_pTabBarContainer->getWidth();
    // Tabs of 500 pixels in a container of 300 give a maximum of 200; an offset of 240 left from a
    // narrower window is then pulled back to 200.
    m_nMaxOffset = FXMAX(0, nTabs - nContainer);
    m_nScrollOffset = FXMIN(m_nScrollOffset, m_nMaxOffset);
    m_pTabBar->position(-m_nScrollOffset, 0, FXMAX(nTabs, nContainer), m_pTabBar->getDefaultHeight());
}

void CTabBook::MoveTabBar()
{
    m_pTabBar->move(-m_nScrollOffset, 0);
}

long CTabBook::onCmdScrollLeft(FXObject *, FXSelector, void *)
{
    m_nScrollOffset = FXMAX(0, m_nScrollOffset - kScrollStep);
    MoveTabBar();
    return 1;
}

long CTabBook::onCmdScrollRight(FXObject *, FXSelector, void *)
{
    m_nScrollOffset = FXMIN(m_nScrollOffset + kScrollStep, m_nMaxOffset);
    MoveTabBar();
    return 1;
}

void CTabBook::MakeVisible(int nIndex)
{
    // Brings tab positions, container width and the maximum offset up to date, for instance after
    // a page was added or its text changed.
    layout();
    CTabPage *pPage = GetTab(nIndex);
    if (!pPage)
        return;
    // Positions are relative to the tab bar, not to the visible part, so they are compared with
    // the scroll offset.
    const FXint x = pPage->GetTabItem()->getX();
    const FXint r = x + pPage->GetTabItem()->getWidth();
    const FXint c = m_pTabBarContainer->getWidth();
    const bool bHiddenLeft = m_nScrollOffset > x;
    const bool bHiddenRight = c + m_nScrollOffset < r;
    // Scrolls just far enough. In a container of 300 at offset 0, a tab from 350 to 430 needs
    // offset 430 - 300 = 130; from there, a tab starting at 60 sets it to 60. A tab cut off on
    // both sides is wider than the container, and the offset stays.
    if (bHiddenLeft && !bHiddenRight)
        m_nScrollOffset = x;
    else if (bHiddenRight && !bHiddenLeft)
        m_nScrollOffset = r - c;
    MoveTabBar();
}

long CTabBook::onUpdScrollLeft(FXObject *pSender, FXSelector, void *)
{
    // The offset decides whether the arrow is enabled, the maximum offset whether it is shown. The
    // separator sends no updates of its own, so it follows the arrows here.
    pSender->handle(this, FXSEL(SEL_COMMAND, m_nScrollOffset != 0 ? ID_ENABLE : ID_DISABLE), nullptr);
    pSender->handle(this, FXSEL(SEL_COMMAND, m_nMaxOffset != 0 ? ID_SHOW : ID_HIDE), nullptr);
    if (m_nMaxOffset != 0)
        m_pLeftSeparator->show();
    else
        m_pLeftSeparator->hide();
    return 1;
}

long CTabBook::onUpdScrollRight(FXObject *pSender, FXSelector, void *)
{
    pSender->handle(this, FXSEL(SEL_COMMAND, m_nScrollOffset < m_nMaxOffset ? ID_ENABLE : ID_DISABLE), nullptr);
    pSender->handle(this, FXSEL(SEL_COMMAND, m_nMaxOffset != 0 ? ID_SHOW : ID_HIDE), nullptr);
    return 1;
}

long CTabBook::onUpdHasTabs(FXObject *pSender, FXSelector, void *)
{
    pSender->handle(this, FXSEL(SEL_COMMAND, NumTabs() > 0 ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

// ---- Commands ------------------------------------------------------------------------------------------------

long CTabBook::onCmdCloseTab(FXObject *, FXSelector, void *)
{
    if (target)
        target->tryHandle(this, FXSEL(SEL_CLOSE, message), (void *)(FXival)GetCurrentIndex());
    return 1;
}

long CTabBook::onCmdTabSelect(FXObject *, FXSelector, void *)
{
    // The tab bar has already switched to the clicked tab, so only the book's own part of the
    // selection is left to do.
    TabSelected(true);
    return 1;
}

long CTabBook::onCmdListSelect(FXObject *, FXSelector, void *)
{
    // Rows were added in tab order by onCmdShowList, so the row number is also the tab index.
    SetCurrent(m_pList->getCurrentItem(), true);
    m_pPopup->popdown();
    return 1;
}

long CTabBook::onCmdShowList(FXObject *, FXSelector, void *)
{
    // Rebuilt at each opening, so tabs added, closed or renamed since the last one show correctly.
    m_pList->clearItems();
    for (CTabPage *pPage : m_vPages)
        m_pList->appendItem(pPage->GetTabText(), pPage->GetTabIcon());
    const int nCurrent = GetCurrentIndex();
    if (nCurrent >= 0 && nCurrent < m_pList->getNumItems())
    {
        m_pList->setCurrentItem(nCurrent, FALSE);
        m_pList->selectItem(nCurrent, FALSE);
        m_pList->makeItemVisible(nCurrent);
    }
    const int nRows = FXMIN(m_pList->getNumItems(), kMaxListRows);
    const int nItemHeight = m_pList->getNumItems() ? m_pList->getItemHeight(0) : 0;
    // The extra 2 pixels hold the popup's one-pixel line frame on both sides. With rows of 16
    // pixels, 5 tabs give a height of 82, and 30 tabs are limited to 20 rows and 322.
    m_pPopup->resize(m_pList->getDefaultWidth() + 2, nItemHeight * nRows + 2);
    return 1;
}

// ---- Pages ---------------------------------------------------------------------------------------------------

CTabPage::CTabPage(CTabBook *pBook, CTabPage *pPredecessor, const FXString &sText, const FXString &sTip, FXIcon *pIcon)
    : m_pBook(pBook)
{
    // A null or foreign predecessor yields -1, which makes the insert position 0. The successor is
    // looked up before the insert, while nIndex + 1 still refers to it.
    const int nIndex = pBook->GetTabIndex(pPredecessor);
    CTabPage *pSuccessor = pBook->GetTab(nIndex + 1);
    pBook->m_vPages.insert(pBook->m_vPages.begin() + (nIndex + 1), this);
    // A new page counts as least recently used until it is selected.
    pBook->m_lRecent.push_back(this);

    m_pContentArea = new FXPacker(pBook->m_pContent, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    m_pTabItem = new FXTabItem(pBook->m_pTabBar, sText, pIcon, TAB_TOP_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    m_pTabItem->setTipText(sTip);
    m_pTabItem->setSelector(kTabItemId);
    m_pTabItem->setTarget(this);
    // If the book's window already exists, its create() has run and will not reach these new
    // children, so they are created here; otherwise they are created along with the book.
    if (pBook->id())
    {
        m_pContentArea->create();
        m_pTabItem->create();
    }
    // New children are appended last. Moving both before the successor's keeps tab bar, switcher
    // and m_vPages in the same order, which is needed because one index addresses all three.
    if (pSuccessor)
    {
        m_pTabItem->reparent(pBook->m_pTabBar, pSuccessor->m_pTabItem);
        m_pContentArea->reparent(pBook->m_pContent, pSuccessor->m_pContentArea);
    }
    pBook->recalc();
    pBook->layout();
}

CTabPage::~CTabPage()
{
    // The page leaves both lists before anything is selected, so neither the layout nor the choice
    // of a successor can meet a half-destroyed page.
    auto &vPages = m_pBook->m_vPages;
    vPages.erase(std::remove(vPages.begin(), vPages.end(), this), vPages.end());
    m_pBook->m_lRecent.remove(this);
    delete m_pContentArea;
    delete m_pTabItem;
    if (!m_pBook->m_bDestroying)
    {
        // This also runs when a background tab closes. The front page is then normally the current
        // one, but its index may have shifted, say from 3 to 2, so it is set again and SEL_CHANGED
        // is sent.
        if (!m_pBook->m_lRecent.empty())
            m_pBook->SetCurrent(m_pBook->m_lRecent.front(), true);
        else
            m_pBook->layout();
    }
}

long CTabPage::onTabItemMRButton(FXObject *, FXSelector sel, void *ptr)
{
    // The event type is kept, so the book can tell the right button from the middle one.
    return m_pBook->handle(this, FXSEL(FXSELTYPE(sel), kForwardId), ptr);
}

CMenuButton::CMenuButton(FXComposite *pParent, const FXString &sText, FXIcon *pIcon, FXPopup *pPopup, FXuint opts,
                         FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXMenuButton(pParent, sText, pIcon, pPopup, opts, x, y, w, h, pl, pr, pt, pb)
{
}

long CMenuButton::onCmdPost(FXObject *pSender, FXSelector sel, void *ptr)
{
    // The target goes first because the base class shows the popup, which must have its items and
    // size by then.
    if (target)
        target->handle(this, FXSEL(SEL_COMMAND, message), nullptr);
    return FXMenuButton::onCmdPost(pSender, sel, ptr);
}
