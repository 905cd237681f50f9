// MipsmithWindow: the save commands: save, save as, save all, one MIP level and the faces of a cube map.
#include "MipsmithWindow.h"

#include "TexViewWindow.h"

namespace texturetool
{

    long MipsmithWindow::onCmdFsave(FXObject *, FXSelector, void *)
    {
        if (TexViewWindow *document = activeDocument())
        {
            // The file joins the recent files only when the save reports success, whereas the
            // surfaces tree is rebuilt in both cases.
            if (document->SaveTexViewTexture(false))
                recentFiles.appendFile(document->fileName);
            updateSurfList();
        }
        return 1;
    }

    long MipsmithWindow::onCmdFsaveAs(FXObject *, FXSelector, void *)
    {
        if (TexViewWindow *document = activeDocument())
        {
            document->SaveTexViewTexture(true);
            updateSurfList();
            recentFiles.appendFile(document->fileName);
        }
        return 1;
    }

    long MipsmithWindow::onCmdFsaveAll(FXObject *, FXSelector, void *)
    {
        // Walks all children of the document area, so unlike the other save commands it does not
        // depend on which document is active.
        for (FXWindow *child = mdiClient->getFirst(); child; child = child->getNext())
        {
            if (!child->isMemberOf(FXMETACLASS(TexViewWindow)))
                continue;
            TexViewWindow *document = static_cast<TexViewWindow *>(child);
            // Unmodified documents are skipped: they are neither written nor added to the recent
            // files.
            if (!document->modified)
                continue;
            // A save that reports failure does not stop the loop: with three modified documents
            // and the second failing, the third is still saved.
            if (document->SaveTexViewTexture(false))
                recentFiles.appendFile(document->fileName);
            updateSurfList();
        }
        return 1;
    }

    long MipsmithWindow::onCmdMipSave(FXObject *, FXSelector, void *)
    {
        if (TexViewWindow *document = activeDocument())
        {
            // The recent files are left alone here, unlike in onCmdFsave; only the tree is
            // rebuilt.
            document->MipSave();
            updateSurfList();
        }
        return 1;
    }

    long MipsmithWindow::onCmdCubeSave(FXObject *, FXSelector, void *)
    {
        if (TexViewWindow *document = activeDocument())
        {
            document->CubeFacesSave();
            updateSurfList();
        }
        return 1;
    }

} // namespace texturetool
