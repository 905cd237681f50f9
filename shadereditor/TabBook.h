// A tabbed container of its own: one row of tabs with a close button, a list of all tabs, scroll arrows and
// most-recently-used selection, above one content area; its pages, and the menu button that never takes focus.
#pragma once

#include "FOXNumbers.h"

#include <fx.h>

#include <list>
#include <vector>

class CTabPage;

// CTabBook shows the strip only while it has pages. Pages are created by a derived editor (a page places itself
// after its predecessor) and destroyed singly (DeleteTab) or all together (Clear, also run by the destructor,
// which then selects and notifies nothing). Closing a page makes the most recently used remaining page current.
// Notices to the book's target: SEL_CLOSE with the current index from the close button (the book closes
// nothing itself), SEL_CHANGED with the new index on a selection with notify. Right and middle button releases
// on the empty strip reach the book's map from the strip (id 1); on a tab, from the page (id 0). GUI thread only.
class CTabBook : public FXPacker
{
    FXDECLARE(CTabBook)
    friend class CTabPage;

protected:
    CTabBook() = default;

public:
    enum
    {
        ID_SCROLL_LEFT = FXPacker::ID_LAST,
        ID_SCROLL_RIGHT,
        ID_CLOSE_TAB,
        ID_SHOW_LIST,
        ID_LIST_SELECT,
        ID_TAB_SELECT,
        ID_LAST
    };

    CTabBook(FXComposite *pParent, FXObject *pTarget = nullptr, FXSelector sel = 0, FXuint opts = 0, FXint x = 0,
             FXint y = 0, FXint w = 0, FXint h = 0);
    ~CTabBook() override;

    int NumTabs() const { return int(m_vPages.size()); }
    int GetCurrentIndex() const;
    int GetTabIndex(const CTabPage *pPage) const;
    CTabPage *GetTab(int nIndex) const; // null out of range
    CTabPage *GetCurrentTab() const { return GetTab(GetCurrentIndex()); }
    void SetCurrent(int nIndex, bool bNotify);
    void SetCurrent(CTabPage *pPage, bool bNotify) { SetCurrent(GetTabIndex(pPage), bNotify); }
    // Destroys the page at an existing index.
    void DeleteTab(int nIndex);
    void Clear();
    // Scrolls so that the tab at an existing index is fully visible.
    void MakeVisible(int nIndex);
    // Makes the tab bar's current page visible, shows it, moves it to the front of the recently used list,
    // focuses it and recolours the tabs; with bNotify sends SEL_CHANGED. Derived editors call it first.
    virtual void TabSelected(bool bNotify);

    void layout() override;

protected:
    // Deletes every page without selecting or notifying (teardown).
    void DeleteAllQuietly();

public:
    // Read-only views for the derived editor and tests.
    int GetScrollOffset() const { return m_nScrollOffset; }
    int GetMaxOffset() const { return m_nMaxOffset; }
    FXList *GetList() const { return m_pList; }
    FXPopup *GetPopup() const { return m_pPopup; }
    FXTabBar *GetTabBar() const { return m_pTabBar; }
    FXSwitcher *GetContentArea() const { return m_pContent; }
    FXWindow *GetListButton() const { return m_pListButton; }
    FXArrowButton *GetRightArrow() const { return m_pRightArrow; }
    const std::list<CTabPage *> &GetRecentlyUsed() const { return m_lRecent; }

    long onCmdCloseTab(FXObject *, FXSelector, void *);
    long onCmdScrollLeft(FXObject *, FXSelector, void *);
    long onCmdScrollRight(FXObject *, FXSelector, void *);
    long onCmdListSelect(FXObject *, FXSelector, void *);
    long onCmdTabSelect(FXObject *, FXSelector, void *);
    long onCmdShowList(FXObject *, FXSelector, void *);
    long onUpdHasTabs(FXObject *, FXSelector, void *);
    long onUpdScrollLeft(FXObject *, FXSelector, void *);
    long onUpdScrollRight(FXObject *, FXSelector, void *);

private:
    CTabBook(const CTabBook &) = delete;
    CTabBook &operator=(const CTabBook &) = delete;

    void MoveTabBar();

    FXPacker *m_pStrip = nullptr;
    FXPacker *m_pTabBarContainer = nullptr;
    FXTabBar *m_pTabBar = nullptr;
    FXList *m_pList = nullptr;
    FXPopup *m_pPopup = nullptr; // owned (not a child)
    FXSwitcher *m_pContent = nullptr;
    FXWindow *m_pListButton = nullptr;
    FXWindow *m_pCloseButton = nullptr;
    FXArrowButton *m_pLeftArrowRight = nullptr;
    FXArrowButton *m_pLeftArrowLeft = nullptr;
    FXArrowButton *m_pRightArrow = nullptr;
    FXSeparator *m_pLeftSeparator = nullptr;
    std::vector<CTabPage *> m_vPages; // tab order
    std::list<CTabPage *> m_lRecent;  // most recently selected first
    int m_nScrollOffset = 0;
    int m_nMaxOffset = 0;
    bool m_bDestroying = false;
};

// One page of a CTabBook: owns its tab item and its content packer, in which derived pages build their widgets.
// It forwards right and middle button releases on its tab to the book (sender the page, id 0, data the event).
class CTabPage : public FXObject
{
    FXDECLARE(CTabPage)

protected:
    CTabPage() = default;

public:
    // Placed right after pPredecessor, or first when it is null or not in the book; not made current.
    CTabPage(CTabBook *pBook, CTabPage *pPredecessor, const FXString &sText, const FXString &sTip, FXIcon *pIcon);
    ~CTabPage() override;

    void SetTabText(const FXString &s) { m_pTabItem->setText(s); }
    void SetTabTipText(const FXString &s) { m_pTabItem->setTipText(s); }
    void SetTabIcon(FXIcon *pIcon) { m_pTabItem->setIcon(pIcon); }
    FXString GetTabText() const { return m_pTabItem->getText(); }
    FXString GetTabTipText() const { return m_pTabItem->getTipText(); }
    FXIcon *GetTabIcon() const { return m_pTabItem->getIcon(); }
    CTabBook *GetParent() const { return m_pBook; }
    FXPacker *GetContentArea() const { return m_pContentArea; }
    FXTabItem *GetTabItem() const { return m_pTabItem; }
    // Gives the keyboard focus to the page's content; nothing here.
    virtual void SetFocus() {}

    long onTabItemMRButton(FXObject *, FXSelector, void *);

private:
    CTabPage(const CTabPage &) = delete;
    CTabPage &operator=(const CTabPage &) = delete;

    CTabBook *m_pBook = nullptr;
    FXTabItem *m_pTabItem = nullptr;
    FXPacker *m_pContentArea = nullptr;
};

// A menu button that asks its target to prepare the popup (SEL_COMMAND with its selector) before showing it, and
// never takes the keyboard focus.
class CMenuButton : public FXMenuButton
{
    FXDECLARE(CMenuButton)

protected:
    CMenuButton() = default;

public:
    CMenuButton(FXComposite *pParent, const FXString &sText, FXIcon *pIcon = nullptr, FXPopup *pPopup = nullptr,
                FXuint opts = JUSTIFY_NORMAL | ICON_BEFORE_TEXT | MENUBUTTON_DOWN, FXint x = 0, FXint y = 0,
                FXint w = 0, FXint h = 0, FXint pl = DEFAULT_PAD, FXint pr = DEFAULT_PAD, FXint pt = DEFAULT_PAD,
                FXint pb = DEFAULT_PAD);
    bool canFocus() const override { return false; }

    long onCmdPost(FXObject *, FXSelector, void *);
};

FOX_NUMBER(FXPacker::ID_LAST, 54);
FOX_NUMBER(FXWindow::ID_POST, 39);
FOX_NUMBER(CTabBook::ID_SCROLL_LEFT, 54);
FOX_NUMBER(CTabBook::ID_SCROLL_RIGHT, 55);
FOX_NUMBER(CTabBook::ID_CLOSE_TAB, 56);
FOX_NUMBER(CTabBook::ID_SHOW_LIST, 57);
FOX_NUMBER(CTabBook::ID_LIST_SELECT, 58);
FOX_NUMBER(CTabBook::ID_TAB_SELECT, 59);
