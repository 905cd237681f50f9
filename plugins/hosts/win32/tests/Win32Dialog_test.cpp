// The Win32 stand-in's dialog model: a template's controls, a dialog procedure driven by scripts, list
// views, popup menus, tooltips, text scripts and the records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "YOLWin32Dialog.h"
#include "YOLWin32Host.h"
#include "YOLWin32Resources.h"
#include "commctrl.h"

HINSTANCE GetModuleInstance();

namespace
{
    enum
    {
        kDialog = 200,
        kMenu = 300,
        kCheck = 10,
        kDisabled = 11,
        kEdit = 12,
        kCombo = 13,
        kList = 14,
        kCommandA = 501,
        kCommandB = 502
    };

    // A bitmap or template has either a name or an id. In the menu the first number is the nesting
    // depth, so the popup holds A, B and Sub, and C lies inside Sub. Bitmap 7 is 16 by 16 and does
    // not fit the 13 by 13 image list of TestProc; BADCLASS has a control of a class that
    // ClassOfName does not know.
    const yolwin32::SResourceTable &Table()
    {
        static const yolwin32::SResourceTable s_Table = {
            {},
            {{0, "BMP_A", 13, 13}, {0, "BMP_B", 13, 13}, {7, "", 16, 16}},
            {{kMenu, "", {{0, "Popup", 0}, {1, "A", kCommandA}, {1, "B", kCommandB}, {1, "Sub", 0}, {2, "C", 503}}}},
            {{kDialog,
              "",
              "Test",
              "MS Sans Serif",
              8,
              100,
              100,
              {{"Button", "Check", kCheck, BS_AUTOCHECKBOX, 0, 0, 10, 10},
               {"Button", "Off", kDisabled, BS_PUSHBUTTON | WS_DISABLED, 0, 0, 10, 10},
               {"Edit", "start", kEdit, 0, 0, 0, 10, 10},
               {"ComboBox", "", kCombo, CBS_DROPDOWNLIST, 0, 0, 10, 10},
               {WC_LISTVIEWA, "", kList, LVS_REPORT, 0, 0, 10, 10},
               {"Button", "OK", IDOK, BS_DEFPUSHBUTTON, 0, 0, 10, 10},
               {"Button", "Cancel", IDCANCEL, BS_PUSHBUTTON, 0, 0, 10, 10}}},
             {0, "BADCLASS", "Bad", "", 8, 10, 10, {{"NoSuchClass", "", 1, 0, 0, 0, 1, 1}}}},
        };
        return s_Table;
    }

    // Must be the same address that SetUp registers, since resources are found through it.
    HINSTANCE Instance()
    {
        return reinterpret_cast<HINSTANCE>(const_cast<yolwin32::SResourceTable *>(&Table()));
    }

    // What the test procedure saw.
    std::vector<std::string> g_vEvents;

    void Add(const std::string &s)
    {
        g_vEvents.push_back(s);
    }

    // Sets up the controls, then logs what it receives into g_vEvents, so a test can compare the
    // order of messages. The EXPECT checks in it run inside whichever test shows the dialog.
    INT_PTR CALLBACK TestProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        switch (uMsg)
        {
            case WM_INITDIALOG:
            {
                Add("init " + std::to_string(lParam));
                SetWindowLongPtrA(hDlg, DWLP_USER, lParam);
                for (const char *psz : {"one", "two"})
                    SendDlgItemMessageA(hDlg, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(psz));
                HWND hList = GetDlgItem(hDlg, kList);
                HIMAGELIST hImages = ImageList_Create(13, 13, ILC_COLOR24, 2, 0);
                for (const char *psz : {"BMP_A", "BMP_B"})
                {
                    HBITMAP h = LoadBitmapA(GetModuleInstance(), psz);
                    // psz[4] is the letter after "BMP_", so BMP_A must get index 0 and BMP_B index
                    // 1.
                    EXPECT_EQ(ImageList_Add(hImages, h, nullptr), psz[4] - 'A');
                    // The bitmap can go at once: the list still names its images when ListImages
                    // reads them later.
                    DeleteObject(h);
                }
                // A bitmap of another size is refused with -1 and adds no image, so the list still
                // holds two.
                HBITMAP hWrongSize = LoadBitmapA(GetModuleInstance(), MAKEINTRESOURCE(7));
                EXPECT_EQ(ImageList_Add(hImages, hWrongSize, nullptr), -1);
                DeleteObject(hWrongSize);
                // From here the list view owns hImages and destroys it with itself, so the
                // procedure must not.
                SendMessageA(hList, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(hImages));
                for (int c = 0; c < 3; ++c)
                {
                    const std::string sName = "c" + std::to_string(c);
                    LVCOLUMNA col = {};
                    col.mask = LVCF_TEXT | LVCF_WIDTH;
                    col.cx = 40;
                    col.pszText = const_cast<char *>(sName.c_str());
                    SendMessageA(hList, LVM_INSERTCOLUMNA, WPARAM(c), reinterpret_cast<LPARAM>(&col));
                }
                for (int r = 0; r < 2; ++r)
                {
                    const std::string sName = "row" + std::to_string(r);
                    LVITEMA it = {};
                    // Only column 0 gets text and image; the other two cells stay without an
                    // image. lParam is 100 + r, so row 1 reads back as 101.
                    it.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
                    it.iItem = r;
                    it.pszText = const_cast<char *>(sName.c_str());
                    it.iImage = r;
                    it.lParam = 100 + r;
                    SendMessageA(hList, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it));
                }
                // As a child of hDlg the tooltip is destroyed with the dialog. WS_POPUP without
                // WS_CHILD gives it id 0.
                HWND hTip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0,
                                            0, hDlg, nullptr, nullptr, nullptr);
                TOOLINFOA ti = {};
                // TTF_IDISHWND makes uId a window handle instead of a number; the test reads it
                // back as the edit field's id.
                ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
                ti.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(hDlg, kEdit));
                ti.lpszText = const_cast<char *>("tip");
                SendMessageA(hTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
                SendMessageA(hTip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(5000, 0));
                SendMessageA(hTip, TTM_SETMAXTIPWIDTH, 0, 300);
                return TRUE;
            }
            case WM_COMMAND:
                Add("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
                // The result is 7 for OK and 0 for Cancel, not the button's id, so a test can tell
                // EndDialog's value from the command.
                if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
                    EndDialog(hDlg, LOWORD(wParam) == IDOK ? 7 : 0);
                return TRUE;
            case WM_NOTIFY:
            {
                const NMITEMACTIVATE &n = *reinterpret_cast<const NMITEMACTIVATE *>(lParam);
                // The cell is found again from ptAction instead of being taken from iItem, so the
                // logged row and column also check the hit test.
                LVHITTESTINFO ht = {};
                ht.pt = n.ptAction;
                SendMessageA(n.hdr.hwndFrom, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht));
                Add("notify " + std::to_string(int(n.hdr.code)) + " " + std::to_string(ht.iItem) + " " +
                    std::to_string(ht.iSubItem));
                if (n.hdr.code == NM_RCLICK)
                {
                    HMENU hMenu = LoadMenuA(GetModuleInstance(), MAKEINTRESOURCE(kMenu));
                    HMENU hPopup = GetSubMenu(hMenu, 0);
                    // CheckMenuItem answers with the state before the call, or -1 for an unknown
                    // id.
                    EXPECT_EQ(CheckMenuItem(hPopup, kCommandB, MF_BYCOMMAND | MF_CHECKED), DWORD(MF_UNCHECKED));
                    EXPECT_EQ(CheckMenuItem(hPopup, 999, MF_BYCOMMAND | MF_CHECKED), DWORD(-1));
                    POINT pt;
                    GetCursorPos(&pt);
                    // TPM_RETURNCMD makes the choice the return value, so no WM_COMMAND with 501
                    // or 502 follows in the log.
                    Add("menu " + std::to_string(TrackPopupMenu(hPopup, TPM_RETURNCMD, pt.x, pt.y, 0, hDlg, nullptr)));
                    // A submenu belongs to the menu it came from and cannot be destroyed alone;
                    // destroying hMenu ends both.
                    EXPECT_FALSE(DestroyMenu(hPopup));
                    EXPECT_TRUE(DestroyMenu(hMenu));
                }
                return TRUE;
            }
            case WM_DESTROY: Add("destroy"); return TRUE;
            default: return FALSE;
        }
    }

    // Resources, scripts and records are global, so each test starts with cleared records and
    // leaves no table or waiting script behind.
    class Win32Dialog : public testing::Test
    {
    protected:
        void SetUp() override
        {
            yolwin32::RegisterResources(Instance(), &Table());
            g_vEvents.clear();
            yolwin32::ClearDialogs();
            yolwin32::ClearPopupMenus();
        }
        void TearDown() override
        {
            yolwin32::RegisterResources(Instance(), nullptr);
            yolwin32::ScriptDialogs({});
        }

        // Scripts one dialog and shows it. fn runs while DialogBoxParamA is still on the stack, 42
        // is the init parameter, and the result is what DialogBoxParamA returns.
        static INT_PTR Run(std::function<void(yolwin32::CDialogDriver &)> fn,
                           LPCSTR pszTemplate = MAKEINTRESOURCE(kDialog))
        {
            yolwin32::SDialogScript s;
            s.fnRun = fn;
            yolwin32::ScriptDialogs({s});
            return DialogBoxParamA(Instance(), pszTemplate, nullptr, TestProc, 42);
        }
    };
} // namespace

// The procedure reaches the module's resources through the instance it was given.
HINSTANCE GetModuleInstance()
{
    return Instance();
}

TEST_F(Win32Dialog, user_actions_reach_the_procedure_as_windows_sends_them)
{
    const INT_PTR n = Run(
        [](yolwin32::CDialogDriver &d)
        {
            EXPECT_EQ(d.Title(), "Test");
            EXPECT_FALSE(d.Checked(kCheck));
            EXPECT_TRUE(d.Click(kCheck));
            EXPECT_TRUE(d.Checked(kCheck));
            EXPECT_TRUE(d.Type(kEdit, "typed"));
            EXPECT_EQ(d.Text(kEdit), "typed");
            EXPECT_TRUE(d.Select(kCombo, 1));
            EXPECT_EQ(d.ComboItems(kCombo), (std::vector<std::string>{"one", "two"}));
            EXPECT_EQ(d.ComboSelection(kCombo), 1);
            EXPECT_TRUE(d.ListClick(kList, 1, 2));
            // kCommandB is the choice that the popup opened by this click will return.
            EXPECT_TRUE(d.ListRightClick(kList, 0, 1, kCommandB));
            EXPECT_TRUE(d.Click(IDOK));
            EXPECT_TRUE(d.Ended());
            EXPECT_FALSE(d.Click(kCheck)); // the dialog has ended
        });
    EXPECT_EQ(n, 7);
    // 768 is EN_CHANGE, sent once for the whole typed text, 1 on the combo box is CBN_SELCHANGE,
    // and 0 is BN_CLICKED. "menu 502" comes after its "notify -5" because the popup runs inside
    // that notification.
    const std::vector<std::string> vExpected = {"init 42",      "command 10 0",  "command 12 768",
                                                "command 13 1", "notify -2 1 2", "notify -5 0 1",
                                                "menu 502",     "command 1 0",   "destroy"};
    EXPECT_EQ(g_vEvents, vExpected);

    ASSERT_EQ(yolwin32::PopupMenus().size(), 1u);
    const yolwin32::SPopupRecord &p = yolwin32::PopupMenus()[0];
    ASSERT_EQ(p.vItems.size(), 3u);
    EXPECT_EQ(p.vItems[1].sText, "B");
    EXPECT_TRUE(p.vItems[1].bChecked);
    EXPECT_FALSE(p.vItems[0].bChecked);
    EXPECT_EQ(p.nChoice, UINT(kCommandB));

    ASSERT_EQ(yolwin32::Dialogs().size(), 1u);
    EXPECT_EQ(yolwin32::Dialogs()[0].sTemplate, "#200");
    EXPECT_EQ(yolwin32::Dialogs()[0].nResult, 7);
    // Only the refused click leaves a note; the dialog closed on OK, so Enter was not needed.
    EXPECT_EQ(yolwin32::Dialogs()[0].vNotes, std::vector<std::string>{"refused: click 10: the dialog has ended"});
    // Both numbers come from one count; the dialog took its number before the popup opened inside
    // it.
    EXPECT_GT(p.nSequence, yolwin32::Dialogs()[0].nSequence);
}

TEST_F(Win32Dialog, list_views_tooltips_and_images_read_back)
{
    Run(
        [](yolwin32::CDialogDriver &d)
        {
            EXPECT_EQ(d.ListColumns(kList), (std::vector<std::string>{"c0", "c1", "c2"}));
            EXPECT_EQ(d.ListColumnWidths(kList), (std::vector<int>{40, 40, 40}));
            const auto vRows = d.ListRows(kList);
            ASSERT_EQ(vRows.size(), 2u);
            // A row has a cell for each column, although only column 0 was given text.
            ASSERT_EQ(vRows[1].size(), 3u);
            EXPECT_EQ(vRows[1][0].sText, "row1");
            EXPECT_EQ(vRows[1][0].nImage, 1);
            EXPECT_EQ(vRows[1][2].nImage, I_IMAGENONE);
            EXPECT_EQ(d.ListImages(kList), (std::vector<std::string>{"BMP_A", "BMP_B"}));

            // Cell texts and the item's parameter through the messages.
            HWND hList = GetDlgItem(d.Dialog(), kList);
            char ac[16];
            LVITEMA it = {};
            it.mask = LVIF_TEXT | LVIF_PARAM;
            it.iItem = 1;
            it.pszText = ac;
            it.cchTextMax = sizeof(ac);
            EXPECT_TRUE(SendMessageA(hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
            EXPECT_STREQ(ac, "row1");
            EXPECT_EQ(it.lParam, 101);
            it.iItem = 2;
            EXPECT_FALSE(SendMessageA(hList, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
            LVHITTESTINFO ht = {};
            // The header takes y 0 to 19 and row 0 takes 20 to 35.
            ht.pt = POINT{5, 5}; // the header
            EXPECT_EQ(SendMessageA(hList, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht)), -1);
            // Here y 25 lies in row 0, but three columns of 40 end at x 120.
            ht.pt = POINT{200, 25}; // beyond the columns
            EXPECT_EQ(SendMessageA(hList, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&ht)), -1);

            const std::vector<yolwin32::STooltip> vTips = d.Tooltips();
            ASSERT_EQ(vTips.size(), 1u);
            EXPECT_EQ(vTips[0].dwExStyle, DWORD(WS_EX_TOPMOST));
            EXPECT_EQ(vTips[0].nAutoPop, 5000);
            EXPECT_EQ(vTips[0].nMaxTipWidth, 300);
            ASSERT_EQ(vTips[0].vTools.size(), 1u);
            EXPECT_EQ(vTips[0].vTools[0].nControlId, int(kEdit));
            EXPECT_EQ(vTips[0].vTools[0].uFlags, UINT(TTF_IDISHWND | TTF_SUBCLASS));
            EXPECT_EQ(vTips[0].vTools[0].sText, "tip");
        });
}

TEST_F(Win32Dialog, refused_actions_are_recorded_and_change_nothing)
{
    Run(
        [](yolwin32::CDialogDriver &d)
        {
            EXPECT_FALSE(d.Click(kDisabled));
            EXPECT_FALSE(d.Click(99));
            EXPECT_FALSE(d.Type(kCheck, "x"));
            // Each of these three is one past the end: items and rows run from 0 to 1, columns
            // from 0 to 2.
            EXPECT_FALSE(d.Select(kCombo, 2));
            EXPECT_FALSE(d.ListClick(kList, 2, 0));
            EXPECT_FALSE(d.ListRightClick(kList, 0, 3, kCommandA));
            EXPECT_TRUE(EnableWindow(GetDlgItem(d.Dialog(), kDisabled), TRUE)); // it was disabled
            // The same click that was refused above now goes through, since the control was
            // enabled in between.
            EXPECT_TRUE(d.Click(kDisabled));
        });
    // Of all the attempts only the last click reached the procedure; command 1 is Enter pressing
    // OK after the script.
    const std::vector<std::string> vExpected = {"init 42", "command 11 0", "command 1 0", "destroy"};
    EXPECT_EQ(g_vEvents, vExpected);
    ASSERT_EQ(yolwin32::Dialogs().size(), 1u);
    const std::vector<std::string> vNotes = {"refused: click 11: the control is disabled",
                                             "refused: click 99: no such control",
                                             "refused: type 10: the control is a Button",
                                             "refused: select 13: no item 2",
                                             "refused: listclick 14: no cell 2, 0",
                                             "refused: listmenu 14: no cell 0, 3",
                                             "Enter pressed"};
    EXPECT_EQ(yolwin32::Dialogs()[0].vNotes, vNotes);
    EXPECT_TRUE(yolwin32::PopupMenus().empty());
}

// A run that ends inside the dialog (a message box asked again) still destroys it: the procedure gets WM_DESTROY and
// the dialog is recorded before the end passes on to the harness.
TEST_F(Win32Dialog, a_run_that_ends_inside_the_dialog_destroys_it)
{
    bool bPassedOn = false;
    try
    {
        // Thrown from the script, so it has to pass through DialogBoxParamA.
        Run([](yolwin32::CDialogDriver &) { throw yolwin32::SRunEnded{1}; });
    }
    catch (const yolwin32::SRunEnded &e)
    {
        bPassedOn = e.nExitStatus == 1;
    }
    EXPECT_TRUE(bPassedOn);
    EXPECT_EQ(g_vEvents, (std::vector<std::string>{"init 42", "destroy"}));
    ASSERT_EQ(yolwin32::Dialogs().size(), 1u);
    // The result is -1 rather than a value from EndDialog, which was not called.
    EXPECT_EQ(yolwin32::Dialogs()[0].nResult, -1);
    EXPECT_EQ(yolwin32::Dialogs()[0].vNotes, std::vector<std::string>{"the run ended inside the dialog"});
}

// Four causes in turn: the script, an unknown id, an unknown control class and a null instance.
// The name "badclass" finds BADCLASS, so template names are compared without regard to case. Each
// attempt is still recorded, while g_vEvents stays empty.
TEST_F(Win32Dialog, dialogs_that_cannot_be_shown_answer_minus_one_without_calling_the_procedure)
{
    yolwin32::SDialogScript s;
    s.bCannotShow = true;
    yolwin32::ScriptDialogs({s});
    EXPECT_EQ(DialogBoxParamA(Instance(), MAKEINTRESOURCE(kDialog), nullptr, TestProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(Instance(), MAKEINTRESOURCE(999), nullptr, TestProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(Instance(), "badclass", nullptr, TestProc, 0), -1);
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCE(kDialog), nullptr, TestProc, 0), -1);
    EXPECT_TRUE(g_vEvents.empty());
    ASSERT_EQ(yolwin32::Dialogs().size(), 4u);
    EXPECT_EQ(yolwin32::Dialogs()[0].vNotes[0], "not shown: the script keeps the dialog from being shown");
    EXPECT_EQ(yolwin32::Dialogs()[1].vNotes[0], "not shown: no such dialog template");
    EXPECT_EQ(yolwin32::Dialogs()[2].vNotes[0],
              "not shown: the template has a control of the unknown class \"NoSuchClass\"");
}

TEST_F(Win32Dialog, text_scripts_run_their_actions_in_order)
{
    yolwin32::SDialogScript s;
    std::string sError;
    // The leading # makes a comment, while the one inside the typed text is kept. The blank line
    // is skipped, and the \r before a line end does not become part of the text. listmenu takes
    // list, row, column and menu choice.
    ASSERT_TRUE(yolwin32::ReadDialogScript("# a comment\n\nclick 10\ntype 12 two words # kept\r\nselect 13 0\n"
                                           "listclick 14 0 1\nlistmenu 14 1 0 501\nshow\nclick 2\n",
                                           s, sError))
        << sError;
    EXPECT_FALSE(s.bCannotShow);
    yolwin32::ScriptDialogs({s});
    // The closing "click 2" is IDCANCEL, for which the procedure ends the dialog with 0.
    EXPECT_EQ(DialogBoxParamA(Instance(), MAKEINTRESOURCE(kDialog), nullptr, TestProc, 1), 0);
    const std::vector<std::string> vExpected = {"init 1",       "command 10 0",  "command 12 768",
                                                "command 13 1", "notify -2 0 1", "notify -5 1 0",
                                                "menu 501",     "command 2 0",   "destroy"};
    EXPECT_EQ(g_vEvents, vExpected);
    ASSERT_EQ(yolwin32::Dialogs().size(), 1u);
    // show writes the dialog's state as a note; it ran after the other actions, so their effects
    // are in it.
    ASSERT_EQ(yolwin32::Dialogs()[0].vNotes.size(), 1u);
    const std::string &sShown = yolwin32::Dialogs()[0].vNotes[0];
    EXPECT_NE(sShown.find("10 Button \"Check\" checked"), std::string::npos) << sShown;
    EXPECT_NE(sShown.find("12 Edit \"two words # kept\""), std::string::npos) << sShown;
    EXPECT_NE(sShown.find("11 Button \"Off\" disabled"), std::string::npos) << sShown;

    const struct
    {
        const char *pszScript;
        const char *pszError;
    } aBad[] = {
        {"press 1", "line 1: unknown action \"press\""},
        {"click", "line 1: \"click\" needs 1 numbers"},
        {"\nlistclick 14 0", "line 2: \"listclick\" needs 3 numbers"},
        {"select 13 x", "line 1: \"select\" needs 2 numbers"},
        {"click 1 2", "line 1: unexpected \"2\" after \"click\""},
        {"click 99999999999", "line 1: \"click\" needs 1 numbers"},
    };
    for (const auto &b : aBad)
    {
        yolwin32::SDialogScript sBad;
        EXPECT_FALSE(yolwin32::ReadDialogScript(b.pszScript, sBad, sError)) << b.pszScript;
        EXPECT_EQ(sError, b.pszError);
    }
    // cannot-show takes no numbers and sets the flag in s, which the first script left false.
    ASSERT_TRUE(yolwin32::ReadDialogScript("cannot-show\n", s, sError));
    EXPECT_TRUE(s.bCannotShow);
}
