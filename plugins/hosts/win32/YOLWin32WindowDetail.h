// Internals of the Win32 stand-in's window model: window, image list, bitmap and menu objects behind
// their handles, the handle checks, the control classes' message handling and the shared event order.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "YOLWin32Dialog.h"
#include "commctrl.h"
#include "windows.h"

namespace yolwin32
{
    namespace detail
    {
        // The place of each event among all recorded ones (boxes, program starts, dialogs, popups).
        unsigned NextSequence();

        enum class EWindowClass
        {
            Dialog,
            Button,
            Edit,
            ComboBox,
            Static,
            ListView,
            Tooltip
        };

        // The class of a registered class name (compared without regard to case); false if unknown.
        bool ClassOfName(const std::string &sName, EWindowClass &eClass);
        const char *ClassName(EWindowClass eClass);

        struct SListRow
        {
            std::vector<SListCell> vCells; // one per column, at least one
            LPARAM lParam = 0;
        };

        // List view geometry for hit tests: a header, then rows of one height.
        const int kListHeaderHeight = 20;
        const int kListRowHeight = 16;

        class CWindow
        {
        public:
            EWindowClass eClass = EWindowClass::Static;
            int nId = 0;
            DWORD dwStyle = 0;
            DWORD dwExStyle = 0;
            std::string sText;
            bool bEnabled = true;
            CWindow *pParent = nullptr;
            std::vector<std::unique_ptr<CWindow>> vChildren;
            std::map<int, LONG_PTR> Longs;

            // Buttons.
            int nCheck = BST_UNCHECKED;
            // Combo boxes.
            std::vector<std::string> vItems;
            int nCurSel = CB_ERR;
            // List views; they destroy their image lists with themselves.
            DWORD dwListExStyle = 0;
            std::vector<std::string> vColumns;
            std::vector<int> vColumnWidths;
            std::vector<SListRow> vRows;
            HIMAGELIST ahImageLists[2] = {nullptr, nullptr};
            // Tooltips.
            STooltip sTooltip;
            // Dialogs.
            DLGPROC pfnProc = nullptr;
            bool bEnded = false;
            INT_PTR nResult = 0;
            SDialogRecord *pRecord = nullptr; // while the dialog runs

            bool IsCheckBox() const
            {
                return eClass == EWindowClass::Button && (dwStyle & BS_TYPEMASK) == BS_AUTOCHECKBOX;
            }
            bool IsRadioButton() const
            {
                return eClass == EWindowClass::Button && (dwStyle & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
            }
        };

        HWND Handle(CWindow *p);
        // The live window of a handle, or null.
        CWindow *FromHandle(HWND h);
        // A new window; with a parent it is the parent's child, else a top-level window. The handle is
        // live until DestroyWindowObject.
        CWindow *CreateWindowObject(EWindowClass eClass, CWindow *pParent);
        // Destroys the window and its children (depth first), their image lists included.
        void DestroyWindowObject(CWindow *p);
        // The direct child with the id, or null.
        CWindow *Child(CWindow *pParent, int nId);

        // Message handling of the control classes; 0 for a message the class does not handle.
        LRESULT ControlMessage(CWindow &w, UINT uMsg, WPARAM wParam, LPARAM lParam);
        LRESULT ListViewMessage(CWindow &w, UINT uMsg, WPARAM wParam, LPARAM lParam);
        // The row and column at a point of a list view's client area; false outside the cells.
        bool ListHitTest(const CWindow &w, POINT pt, int &nRow, int &nColumn);
        // A point inside a cell.
        POINT ListCellPoint(const CWindow &w, int nRow, int nColumn);

        // Image lists and bitmaps.
        struct SBitmap
        {
            std::string sName;
            int nWidth;
            int nHeight;
        };
        struct SImageList
        {
            int cx;
            int cy;
            std::vector<std::string> vImages;
        };
        SImageList *ImageListFromHandle(HIMAGELIST h);

        // Copies a text into a caller's buffer of nMax characters (NUL included); the count copied.
        int CopyText(const std::string &s, char *pBuffer, int nMax);

        // The pointer position that GetCursorPos reports.
        void SetCursor(POINT pt);
        // The choice the next popup menu takes; 0 dismisses it.
        void ScriptMenuChoice(UINT nCommand);
        void ClearMenuChoice();
    } // namespace detail
} // namespace yolwin32
