// The semantics window: the semantics list in a fixed-pitch, read-only text with a Close button.
#include "SemanticInfoDialog.h"

#include "CommonIcons.h"
#include "EffectFileUtils.h"

#include <cassert>

// Shows one long text in a window of its own and reports when that window closes. The constructor
// builds the widgets and the text, create shows the window, and the Close button's command arrives
// through the message map at onCmdOk, which calls close. There the target is told first and the
// window is deleted after that, so the target can drop its pointer in time.
const char *const c_pszSemanticsTitle = "Corvane Effect File - Uniform Semantics";

FXDEFMAP(CSemanticInfoDialog)
CSemanticInfoDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, CSemanticInfoDialog::ID_OK, CSemanticInfoDialog::onCmdOk),
};

FXIMPLEMENT(CSemanticInfoDialog, FXTopWindow, CSemanticInfoDialogMap, ARRAYNUMBER(CSemanticInfoDialogMap))

namespace
{
    constexpr int kX = 50, kY = 50, kWidth = 850, kHeight = 400;
    constexpr int kVisibleRows = 35, kVisibleColumns = 95;
    constexpr int kFontSize = 10;
    // The viewer's program icon in the shared 16-pixel set.
    constexpr int kProgramIcon = 2;

    FXIcon *ProgramIcon()
    {
        // Without a loaded icon set the window simply has no icon.
        return CommonIcons::ppIcon16 ? CommonIcons::ppIcon16[kProgramIcon] : nullptr;
    }
}

CSemanticInfoDialog::CSemanticInfoDialog(FXApp *pApp, FXObject *pTarget, FXuint nMessage)
    : FXTopWindow(pApp, c_pszSemanticsTitle, ProgramIcon(), nullptr, DECOR_ALL, kX, kY, kWidth, kHeight, 0, 0, 0, 0, 0,
                  0),
      m_pApp(pApp), m_pTarget(pTarget), m_nMessage(nMessage)
{
    assert(pTarget);
    m_pFont = new FXFont(pApp, "Courier", kFontSize, FXFont::Normal, FXFont::Straight, FONTENCODING_DEFAULT,
                         FXFont::NonExpanded, FXFont::Fixed);

    FXPacker *pPacker = new FXPacker(this, LAYOUT_FILL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXVerticalFrame *pRows = new FXVerticalFrame(pPacker, LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXHorizontalFrame *pTextFrame =
        new FXHorizontalFrame(pRows, FRAME_SUNKEN | LAYOUT_FILL, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    m_pText = new FXText(pTextFrame, nullptr, 0, TEXT_READONLY | TEXT_WORDWRAP | LAYOUT_FILL, 0, 0, 0, 0, 3, 3, 2, 2);
    m_pText->setVisibleRows(kVisibleRows);
    m_pText->setVisibleColumns(kVisibleColumns);
    m_pText->setFont(m_pFont);
    m_pText->setText(GetSemanticsList());

    FXHorizontalFrame *pButtons =
        new FXHorizontalFrame(pRows, LAYOUT_FILL_X | PACK_UNIFORM_WIDTH, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXButton *pClose = new FXButton(pButtons, "&Close", nullptr, this, ID_OK,
                                    LAYOUT_RIGHT | BUTTON_INITIAL | BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK, 0, 0,
                                    0, 0, 20, 20, 2, 2);
    // Focus on the button, not on the text, lets Return close the window at once.
    pClose->setFocus();
}

CSemanticInfoDialog::~CSemanticInfoDialog()
{
    delete m_pFont;
}

void CSemanticInfoDialog::create()
{
    FXTopWindow::create();
    show(PLACEMENT_SCREEN);
}

FXbool CSemanticInfoDialog::close(FXbool bNotify)
{
    // Has to come before the base call, which deletes this object. The notice is sent whatever
    // bNotify says, and its result is not used, so the target cannot keep the window open.
    m_pTarget->tryHandle(this, FXSEL(SEL_CLOSE, m_nMessage), nullptr);
    return FXTopWindow::close(bNotify);
}

long CSemanticInfoDialog::onCmdOk(FXObject *, FXSelector, void *)
{
    // The object is gone after this call, so no member may be touched below.
    close(false);
    return 1;
}
