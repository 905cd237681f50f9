// MipsmithWindow: the surfaces bar, a tree of the active document's surfaces and MIP levels with the MIP-level
// buttons and menu, and the window title that follows the active document.
#include "MipsmithWindow.h"

#include <memory>

#include "CommonIcons.h"
#include "SurfaceList.h"
#include "TexViewWindow.h"

namespace texturetool
{

    // Builds the surfaces bar and keeps its tree, the active document and the window title in
    // step. onUpdSurfs notices a new active document or an outdated list and has updateSurfList
    // refill the tree from the document's header. In the other direction, onCmdSurfs reads the
    // chosen label back into the document's surface and mipLevel, and onRClickSurfs takes the same
    // path before it opens the level menu. A refill happens only when surfaceListCurrent is false
    // or the active document has changed, so code that alters a document's surfaces must clear
    // that flag.
    FOX_NUMBER(FRAME_RAISED | LAYOUT_FILL, 0x2C00);
    FOX_NUMBER(LAYOUT_SIDE_RIGHT | LAYOUT_DOCK_NEXT | LAYOUT_FILL, 0xC43);
    FOX_NUMBER(LAYOUT_FILL | LAYOUT_CENTER_X, 0xC08);
    FOX_NUMBER(FRAME_SUNKEN | LAYOUT_FILL_Y, 0x1800);
    FOX_NUMBER(TREELIST_BROWSESELECT | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES | TREELIST_ROOT_BOXES |
                   FRAME_SUNKEN | LAYOUT_FILL | LAYOUT_FIX_WIDTH,
               0x3A01D00);

    namespace
    {
        const int kFramePadding = 4;
        const int kTreeWidth = 150;
        const ToolbarEntry kLevelButtons[] = {
            {"\tLoad MIP-MAP level", 83, MipsmithWindow::ID_MIP_LOAD},
            {"\tLoad Alpha for MIP-map level", 86, MipsmithWindow::ID_MIP_LOAD_ALPHA},
            {"\tRegenerate MIP-Maps", 80, MipsmithWindow::ID_MIP_GENERATE},
            {"\tSave MIP-Map level", 30, MipsmithWindow::ID_MIP_SAVE},
        };

        struct LevelCommand
        {
            const char *label;
            FXSelector message;
        };

        // Tabs split a label into text, accelerator and help text; the empty middle part means no
        // accelerator.
        const LevelCommand kLevelMenu[] = {
            {"Load MIP-Level...\t\tLoad an image in to this MIP-map level", MipsmithWindow::ID_MIP_LOAD},
            {"Load Alpha...\t\tLoad an image in to this MIP-map level's transparency channel",
             MipsmithWindow::ID_MIP_LOAD_ALPHA},
            {"Save Level...\t\tSave an image of this MIP-map level", MipsmithWindow::ID_MIP_SAVE},
            {"Generate MIP-map Levels from here...\t\tGenerate all lower MIP-map levels, using this level",
             MipsmithWindow::ID_MIP_GENERATE},
        };
    } // namespace

    void MipsmithWindow::buildSurfacesBar(FXDockSite *dock)
    {
        FXToolBar *bar =
            dockedToolbar(dock, FRAME_RAISED | LAYOUT_FILL, LAYOUT_SIDE_RIGHT | LAYOUT_DOCK_NEXT | LAYOUT_FILL);
        surfacesFrame = new FXVerticalFrame(bar, LAYOUT_FILL | LAYOUT_CENTER_X, 0, 0, 0, 0, kFramePadding,
                                            kFramePadding, kFramePadding, kFramePadding, kFramePadding, kFramePadding);
        FXToolBar *buttons = new FXToolBar(surfacesFrame, LAYOUT_CENTER_X, 0, 0, 0, 0, 2, 3, 3, 2);
        addButtons(buttons, kLevelButtons, ARRAYNUMBER(kLevelButtons), CommonIcons::ppIcon16);
        FXVerticalFrame *sunken =
            new FXVerticalFrame(surfacesFrame, FRAME_SUNKEN | LAYOUT_FILL_Y, 0, 0, 0, 0, kFramePadding, kFramePadding,
                                kFramePadding, kFramePadding, kFramePadding, kFramePadding);
        // The tree's command, update and right-button messages all arrive at this window under
        // ID_SURFACES. LAYOUT_FIX_WIDTH holds the width given here until updateSurfList sets
        // another.
        surfacesTree = new FXTreeList(sunken, this, ID_SURFACES,
                                      TREELIST_BROWSESELECT | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES |
                                          TREELIST_ROOT_BOXES | FRAME_SUNKEN | LAYOUT_FILL | LAYOUT_FIX_WIDTH,
                                      0, 0, kTreeWidth, 0);
        // Enabled only while a document is active.
        surfacesFrame->disable();
    }

    void MipsmithWindow::updateSurfList()
    {
        surfacesTree->clearItems();
        const TexViewWindow *document = activeDocument();
        if (!document)
            return;
        FXTreeItem *current = nullptr;
        const std::vector<SurfaceListItem> items = surfaceListItems(document->inputHeader);
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            FXTreeItem *top = surfacesTree->appendItem(nullptr, items[i].label);
            FXTreeItem *level = nullptr;
            for (std::size_t l = 0; l < items[i].levels.size(); ++l)
            {
                FXTreeItem *item = surfacesTree->appendItem(top, items[i].levels[l]);
                if (int(l) == document->mipLevel)
                    level = item;
            }
            // The tree follows the order of surfaceListItems, so its indices compare directly with
            // the document's numbers. Level 0 selects the surface's own item, just as onCmdSurfs
            // sets level 0 for a surface. Surface 2 with mipLevel 3 selects the fourth child of
            // the third top item. A level outside the list selects nothing.
            if (int(i) == document->surface)
            {
                surfacesTree->expandTree(top);
                current = document->mipLevel == 0 ? top : level;
            }
        }
        // Passing false sends no command, so a refill does not run onCmdSurfs and redraw the
        // document.
        if (current)
            surfacesTree->setCurrentItem(current, false);
        // The bar widens to the longest label it shows (every face lists the same sizes), so no size is cut.
        const FXint wanted = surfacesTree->getContentWidth() + surfacesTree->verticalScrollBar()->getDefaultWidth();
        // A wanted width of 180 is used as it is, while 120 is raised to the minimum of 150.
        surfacesTree->setWidth(FXMAX(kTreeWidth, wanted));
    }

    long MipsmithWindow::onCmdSurfs(FXObject *, FXSelector, void *ptr)
    {
        TexViewWindow *document = activeDocument();
        const FXTreeItem *item = static_cast<const FXTreeItem *>(ptr);
        if (!document || !item)
            return 1;
        int level = 0;
        // The label alone tells a level from a surface, so the texts made by surfaceListItems must
        // stay readable by levelOfLabel and surfaceOfLabel. A level takes its surface from the
        // parent item.
        if (levelOfLabel(item->getText(), level))
        {
            document->mipLevel = level;
            if (item->getParent())
                surfaceOfLabel(item->getParent()->getText(), document->surface);
        }
        else
        {
            surfaceOfLabel(item->getText(), document->surface);
            document->mipLevel = 0;
        }
        document->ReDraw();
        return 1;
    }

    long MipsmithWindow::onUpdSurfs(FXObject *, FXSelector, void *)
    {
        TexViewWindow *document = activeDocument();
        // The pointer comparison catches a switch between two documents whose lists are both
        // marked current.
        if (document && (!document->surfaceListCurrent || document != lastSurfacesDocument))
        {
            setTitle(mainTitle + ": " + document->getTitle());
            surfacesFrame->enable();
            updateSurfList();
            // Stops the next update from refilling the tree, which would undo the user's expanding
            // and scrolling.
            document->surfaceListCurrent = true;
        }
        else if (!document && surfacesFrame->isEnabled())
        {
            // The isEnabled test makes this run once after the last document goes, not on every
            // update.
            setTitle(mainTitle);
            surfacesFrame->disable();
            surfacesTree->clearItems();
        }
        lastSurfacesDocument = document;
        return 1;
    }

    long MipsmithWindow::onRClickSurfs(FXObject *, FXSelector, void *ptr)
    {
        const FXEvent *event = static_cast<const FXEvent *>(ptr);
        // The lookup takes coordinates relative to the tree, whereas the popup below needs root
        // coordinates.
        FXTreeItem *item = surfacesTree->getItemAt(event->win_x, event->win_y);
        if (!item)
            return 1;
        surfacesTree->setCurrentItem(item, false);
        // setCurrentItem with false sends nothing, so the command is sent by hand to move the
        // document to this item.
        handle(surfacesTree, FXSEL(SEL_COMMAND, ID_SURFACES), item);
        if (item->getFirst())
            return 1; // a surface, not a level: no menu

        TexViewWindow *document = activeDocument();
        int level = 0;
        if (document && levelOfLabel(item->getText(), level))
        {
            document->mipLevel = level;
            document->ReDraw();
        }
        std::unique_ptr<FXMenuPane> menu(new FXMenuPane(this));
        for (const LevelCommand &command : kLevelMenu)
            new FXMenuCommand(menu.get(), command.label, nullptr, this, command.message);
        // The window already exists on the display, so a pane made now must be created before it
        // can pop up.
        menu->create();
        menu->popup(nullptr, event->root_x, event->root_y);
        // Waits until the menu closes. Without this the unique_ptr would destroy the pane as soon
        // as it was shown.
        getApp()->runModalWhileShown(menu.get());
        return 1;
    }

} // namespace texturetool
