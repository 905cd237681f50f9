// MipsmithWindow: the file commands (open, reload, close) and the commands forwarded to the active document.
#include "MipsmithWindow.h"

#include <cassert>
#include <cstring>

#include "DocumentGeometry.h"
#include "FailureReport.h"
#include "FileChoosers.h"
#include "MessageReporter.h"
#include "TexViewWindow.h"
#include "WaitCursor.h"

namespace texturetool
{

    namespace
    {
        const std::size_t kCubeFaces = 6;

        // Compares the exact run-time class name, so a sender of a derived class with its own name
        // does not match; a null sender gives false.
        bool sentBy(const FXObject *sender, const char *className)
        {
            return sender && std::strcmp(sender->getClassName(), className) == 0;
        }

        // Paths of documents are kept absolute, so the same file is found again and recent files open
        // from anywhere.
        FXString absolutePath(const FXString &path)
        {
            // An empty path must stay empty: the openers below read it as "no file", and making it
            // absolute could turn it into the working folder.
            return path.empty() ? path : FXPath::absolute(path);
        }
    } // namespace

    TexViewWindow *MipsmithWindow::activeDocument() const
    {
        FXMDIChild *child = mdiClient->getActiveChild();
        // The metaclass test is what makes the cast valid; an active child of another kind counts
        // as no document, just like an empty document area.
        return child && child->isMemberOf(FXMETACLASS(TexViewWindow)) ? static_cast<TexViewWindow *>(child) : nullptr;
    }

    long MipsmithWindow::onCmdFOpen(FXObject *sender, FXSelector sel, void *ptr)
    {
        FXString colour;
        // Only the menu entry and the toolbar button ask for a file. The same message from another
        // sender carries its path in `ptr`, so the sender's class decides how `ptr` is read.
        if (FXSELID(sel) == ID_OPEN && (sentBy(sender, "FXMenuCommand") || sentBy(sender, "CToolbarButton")))
        {
            if (!OpenTexture(colour, getApp()))
                return 1;
        }
        else if (sentBy(sender, "FXRecentFiles"))
        {
            // The recent files list passes a plain C string, while the branch below expects an
            // FXString; reading one as the other would be invalid.
            colour = static_cast<const char *>(ptr);
        }
        else if (ptr)
        {
            colour = *static_cast<const FXString *>(ptr);
        }
        // With a null `ptr` and none of the senders above, `colour` is still empty here and
        // openDocument is called with two empty paths.
        openDocument(colour, FXString::null);
        return 1;
    }

    TexViewWindow *MipsmithWindow::openDocument(const FXString &colourPath, const FXString &alphaPath)
    {
        const FXString colour = absolutePath(colourPath), alpha = absolutePath(alphaPath);
        for (FXWindow *child = mdiClient->getFirst(); child; child = child->getNext())
        {
            if (!child->isMemberOf(FXMETACLASS(TexViewWindow)))
                continue;
            TexViewWindow *open = static_cast<TexViewWindow *>(child);
            // Both paths must match exactly: an image opened with an alpha file and the same image
            // opened without one are two documents. A match returns before the recent files and
            // the new-document offset are touched.
            if (open->fileName == colour && open->alphaFileName == alpha)
            {
                mdiClient->setActiveChild(open);
                return open;
            }
        }

        WaitCursor wait(getApp());
        TexViewWindow *document = placeDocument(
            wait, [&](int offset) { return new TexViewWindow(mdiClient, offset, colour, alpha); },
            "File open failed:\nUnknown Error");
        // A failed opening gives null and is not remembered, nor is a document opened without a
        // colour file.
        if (document && !colour.empty())
            recentFiles.appendFile(document->fileName);
        return document;
    }

    TexViewWindow *MipsmithWindow::openCubeMap(const std::vector<FXString> &faces, const std::vector<FXString> &alphas)
    {
        // The loop below indexes both vectors up to 5 without checking, so callers have to pass
        // six entries in each, using empty strings for absent files.
        assert(faces.size() == kCubeFaces && alphas.size() == kCubeFaces);
        WaitCursor wait(getApp());
        std::vector<FXString> colours(kCubeFaces), transparencies(kCubeFaces);
        for (std::size_t face = 0; face < kCubeFaces; ++face)
        {
            // A face given only a transparency image takes it as its image too.
            colours[face] = absolutePath(faces[face].empty() ? alphas[face] : faces[face]);
            transparencies[face] = absolutePath(alphas[face]);
            // Empty here means that the face has neither an image nor an alpha file. One such face
            // rejects the whole cube map before anything is built, so the new-document offset does
            // not move.
            if (colours[face].empty())
            {
                wait.end();
                reportError(getApp(), "file load", "No file name supplied.");
                return nullptr;
            }
        }

        return placeDocument(
            wait, [&](int offset) { return new TexViewWindow(mdiClient, offset, colours, transparencies); },
            "File open failed:\nUnknown error.");
    }

    TexViewWindow *MipsmithWindow::placeDocument(WaitCursor &wait, const std::function<TexViewWindow *(int)> &build,
                                                 const char *unknownFailure)
    {
        TexViewWindow *document = nullptr;
        try
        {
            // If the constructor throws, `document` is still null and the delete below does
            // nothing; if create() or the activation throws, it points to the built window, which
            // the delete then removes.
            document = build(newDocumentOffset);
            document->create();
            mdiClient->setActiveChild(document);
        }
        catch (...)
        {
            delete document;
            document = nullptr;
            // The WaitCursor belongs to the caller and outlives this block, so it has to be ended
            // here or it would still be in force while the failure is reported.
            wait.end();
            reportError(getApp(), "File Open", failureText("File open failed:\n%s", unknownFailure));
        }
        newDocumentOffset = nextDocumentOffset(newDocumentOffset);
        return document;
    }

    long MipsmithWindow::onCmdReload(FXObject *, FXSelector, void *)
    {
        TexViewWindow *document = activeDocument();
        if (!document)
            return 1;
        // The document's own inputs, opened again once it has closed.
        const TextureSources sources = document->sources;
        // Closing comes before opening because openDocument would otherwise find the document with
        // the same paths and only activate it. When the close is refused, nothing is opened.
        if (!document->reloadClose())
            return 1;
        if (sources.isComposedCubeMap())
            openCubeMap(sources.faces, sources.faceAlphas);
        else
            openDocument(sources.colour, sources.alpha);
        return 1;
    }

    long MipsmithWindow::onCmdCloseCurrent(FXObject *, FXSelector, void *)
    {
        if (TexViewWindow *document = activeDocument())
            document->close(true);
        return 1;
    }

    long MipsmithWindow::onCmdCloseAll(FXObject *, FXSelector, void *)
    {
        // The active document is looked up again on each pass, since a closed one must not be used
        // any more.
        while (TexViewWindow *document = activeDocument())
        {
            // A refusal has to end the loop: the same document would stay active and be asked
            // again without end. Documents closed before it stay closed.
            if (!document->close(true))
                break;
        }
        return 1;
    }

    void MipsmithWindow::forwardToDocument(FXSelector documentCommand)
    {
        // handle() is a direct call, so the document has finished with the command when this
        // returns; onCmdEncoding needs that to rebuild the tree afterwards.
        if (TexViewWindow *document = activeDocument())
            document->handle(this, FXSEL(SEL_COMMAND, documentCommand), nullptr);
    }

    long MipsmithWindow::onCmdPreprocess(FXObject *, FXSelector, void *)
    {
        forwardToDocument(TexViewWindow::ID_PREPROCESS);
        return 1;
    }

    long MipsmithWindow::onCmdTransform(FXObject *, FXSelector, void *)
    {
        forwardToDocument(TexViewWindow::ID_TRANSFORM);
        return 1;
    }

    void MipsmithWindow::changeDocument(const std::function<void(TexViewWindow &)> &operation)
    {
        if (TexViewWindow *document = activeDocument())
        {
            operation(*document);
            updateSurfList();
        }
    }

    long MipsmithWindow::onCmdEncoding(FXObject *, FXSelector, void *)
    {
        // The document passed in is ignored because forwardToDocument looks up the active one
        // itself; changeDocument is used here for the tree rebuild that follows.
        changeDocument([this](TexViewWindow &) { forwardToDocument(TexViewWindow::ID_ENCODE); });
        return 1;
    }

    long MipsmithWindow::onCmdProperties(FXObject *, FXSelector, void *)
    {
        forwardToDocument(TexViewWindow::ID_PROPERTIES);
        return 1;
    }

    long MipsmithWindow::onCmdErrors(FXObject *, FXSelector, void *)
    {
        forwardToDocument(TexViewWindow::ID_STATISTICS);
        return 1;
    }

    long MipsmithWindow::onCmdMipLoad(FXObject *, FXSelector, void *)
    {
        changeDocument([](TexViewWindow &document) { document.MipLoad(0); });
        return 1;
    }

    long MipsmithWindow::onCmdMipLoadAlpha(FXObject *, FXSelector, void *)
    {
        changeDocument([](TexViewWindow &document) { document.MipLoad(1); });
        return 1;
    }

    long MipsmithWindow::onCmdMipGen(FXObject *, FXSelector, void *)
    {
        changeDocument([](TexViewWindow &document) { document.GenerateMipMaps(true); });
        return 1;
    }

    long MipsmithWindow::onCmdUndo(FXObject *, FXSelector, void *)
    {
        TexViewWindow *document = activeDocument();
        // An `undoState` of 0 ends the command here, before doUndo is called.
        if (!document || document->undoState == 0)
            return 1;
        try
        {
            // The tree and the view are refreshed only after the undo has succeeded. An exception
            // from any of the three calls skips the rest and is reported as a failed undo.
            document->doUndo();
            updateSurfList();
            document->ReDraw();
        }
        catch (...)
        {
            reportError(getApp(), "Undo Failed",
                        failureText("YOLMipsmith's Undo operation failed:\n%s",
                                    "YOLMipsmith's Undo operation failed:\nUnknown reason"));
        }
        return 1;
    }

} // namespace texturetool
