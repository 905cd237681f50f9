// The FOX message identifiers and option values that the GUI programs' settings, tests and documentation give
// as numbers, checked at compile time against the FOX headers in use, so a different FOX release that
// renumbers any of them fails the build instead of changing behaviour. Add a row wherever a number is relied
// on. The FOXCommon headers of dialogs and buttons include it, so every GUI program is checked.
#pragma once

#include <fx.h>

#define FOX_NUMBER(name, value) static_assert((name) == (value), #name " is no longer " #value " in this FOX")

// Message types and the window's own messages.
FOX_NUMBER(SEL_COMMAND, 33);
FOX_NUMBER(SEL_UPDATE, 32);
FOX_NUMBER(FXWindow::ID_UPDATE, 13);
// The state messages update handlers send their senders, and the viewer's shortcuts.
FOX_NUMBER(FXWindow::ID_DISABLE, 7);
FOX_NUMBER(FXWindow::ID_ENABLE, 8);
FOX_NUMBER(FXWindow::ID_UNCHECK, 10);
FOX_NUMBER(FXWindow::ID_CHECK, 11);
FOX_NUMBER(FXWindow::ID_HOTKEY, 36);
FOX_NUMBER(FXTopWindow::ID_CLOSE, 58);

// Dialogs and main windows: their first free identifiers, accept and cancel.
FOX_NUMBER(FXDialogBox::ID_CANCEL, 60);
FOX_NUMBER(FXDialogBox::ID_ACCEPT, 61);
FOX_NUMBER(FXDialogBox::ID_LAST, 62);
FOX_NUMBER(FXMainWindow::ID_LAST, 60);
FOX_NUMBER(PLACEMENT_OWNER, 3);

// Multiple-document windows.
FOX_NUMBER(FXWindow::ID_MDI_TILEHORIZONTAL, 40);
FOX_NUMBER(FXWindow::ID_MDI_TILEVERTICAL, 41);
FOX_NUMBER(FXWindow::ID_MDI_CASCADE, 42);
FOX_NUMBER(FXWindow::ID_MDI_MAXIMIZE, 43);
FOX_NUMBER(FXWindow::ID_MDI_MINIMIZE, 44);
FOX_NUMBER(FXWindow::ID_MDI_RESTORE, 45);
FOX_NUMBER(FXWindow::ID_MDI_CLOSE, 46);
FOX_NUMBER(FXWindow::ID_MDI_WINDOW, 47);
FOX_NUMBER(FXWindow::ID_MDI_MENUWINDOW, 48);
FOX_NUMBER(FXWindow::ID_MDI_MENUMINIMIZE, 49);
FOX_NUMBER(FXWindow::ID_MDI_MENURESTORE, 50);
FOX_NUMBER(FXWindow::ID_MDI_MENUCLOSE, 51);
FOX_NUMBER(FXMDIClient::ID_MDI_1, 65401);
FOX_NUMBER(FXMDIClient::ID_MDI_10, 65410);

// Frames, justification and layout.
FOX_NUMBER(FRAME_SUNKEN, 0x1000);
FOX_NUMBER(FRAME_RAISED, 0x2000);
FOX_NUMBER(FRAME_THICK, 0x4000);
FOX_NUMBER(JUSTIFY_LEFT, 0x8000);
FOX_NUMBER(JUSTIFY_RIGHT, 0x10000);
FOX_NUMBER(JUSTIFY_TOP, 0x20000);
FOX_NUMBER(JUSTIFY_BOTTOM, 0x40000);
FOX_NUMBER(LAYOUT_EXPLICIT, 0x33C);
FOX_NUMBER(LAYOUT_FILL, 0xC00);
FOX_NUMBER(PACK_UNIFORM_WIDTH | LAYOUT_FILL_X | LAYOUT_SIDE_BOTTOM, 0x10401);

// Windows, images and buttons of the about box, the preferences dialog and the toolbar buttons.
FOX_NUMBER(DECOR_BORDER, 0x00200000);
FOX_NUMBER(DECOR_TITLE | DECOR_CLOSE | DECOR_SHRINKABLE | DECOR_STRETCHABLE, 0xD20000);
FOX_NUMBER(IMAGE_KEEP | IMAGE_SHMI | IMAGE_SHMP, 0x61);
FOX_NUMBER(CHECKBUTTON_NORMAL | LAYOUT_EXPLICIT, 0x10033C);
FOX_NUMBER(BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_EXPLICIT, 0x400633C);
FOX_NUMBER(BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0x4006004);
FOX_NUMBER(BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT, 0xC006004);
FOX_NUMBER(TAB_TOP_NORMAL, 0x106000);
FOX_NUMBER(BUTTON_TOOLBAR, 0x2000000);
FOX_NUMBER(TOGGLEBUTTON_TOOLBAR | TOGGLEBUTTON_KEEPSTATE, 0x6000000);
FOX_NUMBER(STATE_UP, 0);
FOX_NUMBER(STATE_DOWN, 1);
FOX_NUMBER(STATE_ENGAGED, 2);

// The text widget's commands and timer that the undoable text widget handles by number, and the matcher's
// direction and empty-match modes its search relies on.
FOX_NUMBER(FXText::ID_CUT_SEL, 81);
FOX_NUMBER(FXText::ID_DELETE_SEL, 83);
FOX_NUMBER(FXText::ID_PASTE_SEL, 84);
FOX_NUMBER(FXText::ID_DESELECT_ALL, 95);
FOX_NUMBER(FXText::ID_BACKSPACE, 96);
FOX_NUMBER(FXText::ID_UPPER_CASE, 113);
FOX_NUMBER(FXText::ID_LOWER_CASE, 114);
FOX_NUMBER(FXText::ID_BLINK, 132);
FOX_NUMBER(FXText::ID_LAST, 134);
FOX_NUMBER(REX_BACKWARD, 32);
FOX_NUMBER(REX_NOT_BOL, 64);
FOX_NUMBER(REX_NOT_EOL, 128);
FOX_NUMBER(REX_NOT_EMPTY, 256);
