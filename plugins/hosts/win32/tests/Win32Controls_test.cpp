// The Win32 stand-in's controls of option dialogs: radio button groups, a combo box with an edit field
// and Enter on a dialog whose default push button is not IDOK.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "YOLWin32Dialog.h"
#include "YOLWin32Resources.h"

namespace
{
    enum
    {
        kDialog = 210,
        kRadioA = 20,
        kRadioB = 21,
        kRadioC = 22,
        kRadioD = 23,
        kCombo = 24,
        kOk = 25
    };

    // WS_GROUP starts a group: A and B form one, C and D another, and the combo box's WS_GROUP
    // ends the second. The default push button has id 25, so IDOK appears nowhere.
    const yolwin32::SResourceTable &Table()
    {
        static const yolwin32::SResourceTable s_Table = {
            {},
            {},
            {},
            {{kDialog,
              "",
              "Controls",
              "MS Sans Serif",
              8,
              100,
              100,
              {{"Button", "A", kRadioA, BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 10, 10},
               {"Button", "B", kRadioB, BS_AUTORADIOBUTTON, 0, 0, 10, 10},
               {"Button", "C", kRadioC, BS_AUTORADIOBUTTON | WS_GROUP, 0, 0, 10, 10},
               {"Button", "D", kRadioD, BS_AUTORADIOBUTTON, 0, 0, 10, 10},
               {"ComboBox", "", kCombo, CBS_DROPDOWN | WS_GROUP, 0, 0, 10, 10},
               {"Button", "OK", kOk, BS_DEFPUSHBUTTON, 0, 0, 10, 10}}}},
        };
        return s_Table;
    }

    // The table's address serves as the module handle; RegisterResources ties the two together.
    HINSTANCE Instance()
    {
        return reinterpret_cast<HINSTANCE>(const_cast<yolwin32::SResourceTable *>(&Table()));
    }

    std::vector<std::string> g_vEvents;

    INT_PTR CALLBACK Proc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
    {
        switch (uMsg)
        {
            case WM_INITDIALOG:
                for (const char *psz : {"8", "16"})
                    SendDlgItemMessageA(hDlg, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(psz));
                // Index 1 is "16", the text the combo box starts with.
                SendDlgItemMessageA(hDlg, kCombo, CB_SETCURSEL, 1, 0);
                CheckDlgButton(hDlg, kRadioA, BST_CHECKED);
                CheckDlgButton(hDlg, kRadioC, BST_CHECKED);
                return TRUE;
            case WM_COMMAND:
            {
                char ac[32];
                // Read inside the notification, so an event shows that the text has changed before
                // the procedure hears of it. Events read id, code, text: "24 5 300" is
                // CBN_EDITCHANGE with 300 already in place.
                GetDlgItemTextA(hDlg, kCombo, ac, sizeof(ac));
                g_vEvents.push_back(std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)) + " " + ac);
                if (LOWORD(wParam) == kOk || LOWORD(wParam) == IDCANCEL)
                    EndDialog(hDlg, LOWORD(wParam));
                return TRUE;
            }
            default: return FALSE;
        }
    }

    // A script that leaves the dialog open is followed by Enter, which presses kOk, so
    // DialogBoxParamA returns. The table stays registered only for the length of the run.
    INT_PTR RunDialog(std::function<void(yolwin32::CDialogDriver &)> fn)
    {
        yolwin32::RegisterResources(Instance(), &Table());
        g_vEvents.clear();
        yolwin32::SDialogScript s;
        s.fnRun = fn;
        yolwin32::ScriptDialogs({s});
        const INT_PTR n = DialogBoxParamA(Instance(), MAKEINTRESOURCE(kDialog), nullptr, Proc, 0);
        yolwin32::RegisterResources(Instance(), nullptr);
        return n;
    }
} // namespace

TEST(Win32Controls, a_radio_button_clears_the_others_of_its_group_only)
{
    RunDialog(
        [](yolwin32::CDialogDriver &d)
        {
            EXPECT_TRUE(d.Checked(kRadioA) && d.Checked(kRadioC));
            d.Click(kRadioB);
            EXPECT_FALSE(d.Checked(kRadioA));
            EXPECT_TRUE(d.Checked(kRadioB) && d.Checked(kRadioC));
            d.Click(kRadioD);
            // The second click must leave D checked: an automatic radio button does not toggle.
            d.Click(kRadioD);
            EXPECT_FALSE(d.Checked(kRadioC));
            EXPECT_TRUE(d.Checked(kRadioB) && d.Checked(kRadioD));
            EXPECT_NE(d.Describe().find("21 Button \"B\" checked"), std::string::npos);
        });
}

TEST(Win32Controls, an_editable_combo_box_takes_typed_text_and_shows_the_chosen_item)
{
    RunDialog(
        [](yolwin32::CDialogDriver &d)
        {
            EXPECT_EQ(d.Text(kCombo), "16");
            EXPECT_TRUE(d.Type(kCombo, "300"));
            // No item reads 300, so typing drops the selection.
            EXPECT_EQ(d.ComboSelection(kCombo), -1);
            EXPECT_TRUE(d.Select(kCombo, 0));
            EXPECT_EQ(d.Text(kCombo), "8");
        });
    // One CBN_EDITCHANGE for the whole typed text, one CBN_SELCHANGE for the choice, then the
    // click of kOk that Enter causes.
    EXPECT_EQ(g_vEvents, (std::vector<std::string>{"24 5 300", "24 1 8", "25 0 8"}));
}

TEST(Win32Controls, enter_sends_the_default_push_button)
{
    // The empty script leaves closing to Enter; 25 comes from EndDialog.
    EXPECT_EQ(RunDialog([](yolwin32::CDialogDriver &) {}), kOk);
    // The records of earlier tests are not cleared here, so only the last one is looked at.
    ASSERT_EQ(yolwin32::Dialogs().back().vNotes, std::vector<std::string>{"Enter pressed"});
}
