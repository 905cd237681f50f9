// Demo of the shader editor widgets (not a deliverable): opens the files named on the command line in a tabbed
// shader editor, with a Preferences button, for screenshots and trying the widgets by hand.
//     shader_edit_demo [--new] [--colors GROUP] FILE...
// --new adds an untitled GLSL ES fragment shader tab; --colors opens the preferences at "Editor Colors" with the
// style group GROUP selected.
#include "CommonIcons.h"
#include "MessageReporter.h"
#include "PreferencesDialog.h"
#include "ShaderEditor.h"
#include "ShaderEditorPreferencesPage.h"

#include <cstdio>
#include <cstring>

namespace
{
    class CDemoWindow : public FXMainWindow
    {
        FXDECLARE(CDemoWindow)

    protected:
        CDemoWindow() = default;

    public:
        enum
        {
            ID_PREFERENCES = FXMainWindow::ID_LAST,
            ID_SHOW_COLORS
        };

        CDemoWindow(FXApp *pApp)
            : FXMainWindow(pApp, "Shader editor demo", nullptr, nullptr, DECOR_ALL, 0, 0, 1000, 720)
        {
            FXHorizontalFrame *pBar = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_SIDE_TOP);
            new FXButton(pBar, "&Preferences...", nullptr, this, ID_PREFERENCES);
            m_pEditor = new CShaderEditor(this, nullptr, 0, LAYOUT_FILL);
        }
        CShaderEditor *Editor() const { return m_pEditor; }
        FXString m_sColorGroup;

        long onCmdPreferences(FXObject *, FXSelector, void *)
        {
            CPreferencesDialog dialog(this, {m_pEditor});
            dialog.resize(700, 450);
            if (!m_sColorGroup.empty())
                SelectColorGroup(dialog);
            dialog.execute(PLACEMENT_OWNER);
            return 1;
        }

    private:
        // Shows the "Editor Colors" tab with the group selected (its elements follow).
        void SelectColorGroup(FXWindow &dialog)
        {
            for (FXWindow *p = dialog.getFirst(); p; p = p->getNext())
                SelectIn(p);
        }
        void SelectIn(FXWindow *pWindow)
        {
            if (FXTabBook *pBook = dynamic_cast<FXTabBook *>(pWindow))
                pBook->setCurrent(1);
            if (CShaderEditorPreferencesPage *pPage = dynamic_cast<CShaderEditorPreferencesPage *>(pWindow))
            {
                FXTreeList *pTree = pPage->GetStyleTree();
                for (FXTreeItem *pItem = pTree->getFirstItem(); pItem; pItem = pItem->getNext())
                    if (pItem->getText() == m_sColorGroup)
                        pTree->selectItem(pItem, TRUE);
            }
            for (FXWindow *p = pWindow->getFirst(); p; p = p->getNext())
                SelectIn(p);
        }

        CShaderEditor *m_pEditor = nullptr;
    };

    FXDEFMAP(CDemoWindow)
    CDemoWindowMap[] = {
        FXMAPFUNC(SEL_COMMAND, CDemoWindow::ID_PREFERENCES, CDemoWindow::onCmdPreferences),
        FXMAPFUNC(SEL_TIMEOUT, CDemoWindow::ID_SHOW_COLORS, CDemoWindow::onCmdPreferences),
    };
}

FXIMPLEMENT(CDemoWindow, FXMainWindow, CDemoWindowMap, ARRAYNUMBER(CDemoWindowMap))

int main(int argc, char *argv[])
{
    FXApp app("ShaderEditDemo", "Tessaline Technologies");
    app.init(argc, argv);
    CommonIcons::Init(&app);
    CDemoWindow *pWindow = new CDemoWindow(&app);
    app.create();

    bool bNew = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--new") == 0)
            bNew = true;
        else if (std::strcmp(argv[i], "--colors") == 0 && i + 1 < argc)
            pWindow->m_sColorGroup = argv[++i];
        else
        {
            try
            {
                pWindow->Editor()->Open(argv[i], -1);
            }
            catch (const FXString &sError)
            {
                std::fprintf(stderr, "%s\n", sError.text());
                return 1;
            }
        }
    }
    if (bNew)
        pWindow->Editor()->AddNew(CShaderTabPage::eGLSLESFragment);
    pWindow->show(PLACEMENT_SCREEN);
    if (!pWindow->m_sColorGroup.empty())
        app.addTimeout(pWindow, CDemoWindow::ID_SHOW_COLORS, 300);
    const int nResult = app.run();
    delete pWindow;
    CommonIcons::Destroy();
    return nResult;
}
