// getImg: the shared image reader's pixels in a toolkit image.
#include "ImageReader.h"

#include <utility>

#include "ImageFile.h"
#include "MessageReporter.h"
#include "WaitCursor.h"
#include "YOLTInputFile.h"

namespace texturetool
{

    namespace
    {
        // Client-side pixels kept for the caller (owned by the image); shared memory for large images.
        const FXuint kImageOptions = IMAGE_OWNED | IMAGE_KEEP | IMAGE_SHMI | IMAGE_SHMP;

        // Returns a reference to the single stored probe, so getImg and setImageReadProbe work on
        // the same object. It is constructed on first use.
        ImageReadProbe &readProbe()
        {
            static ImageReadProbe probe;
            return probe;
        }
    }

    FXImage *getImg(const FXString &path, FXApp *app, std::string *reason, std::string *warning)
    {
        // A large image takes seconds to read.
        WaitCursor wait(app);
        // An empty std::function tests false; calling it would throw std::bad_function_call.
        if (readProbe())
            readProbe()(path);
        CImagePixels pixels;
        std::string why;
        if (!ReadImageFile(path, pixels, why))
        {
            // Both out-parameters are optional, so a caller that passes neither learns of a
            // failure from the null result alone.
            if (reason)
                *reason = why;
            return nullptr;
        }
        if (warning)
            *warning = pixels.Warning();
        // The size is read before Release gives the pixels away, as the order in which call
        // arguments are evaluated is not fixed.
        const FXint width = pixels.Width(), height = pixels.Height();
        // IMAGE_OWNED makes the image free the buffer, so pixels has to give up its ownership
        // here.
        return new FXImage(app, pixels.Release(), kImageOptions, width, height);
    }

    ImageReadProbe setImageReadProbe(ImageReadProbe probe)
    {
        // Hands back the old probe, which lets the caller restore it later.
        return std::exchange(readProbe(), std::move(probe));
    }

    void reportImageWarning(FXApp *app, const FXString &path, const std::string &warning)
    {
        if (!warning.empty())
            ReportMessage(app, EMessageKind::Warning, MBOX_OK, "Load Image",
                          ("The image was read with a warning:\n" + YOLTFileProblem(path.text(), warning)).c_str());
    }

    std::string imageLoadFailure(const FXString &path, const std::string &reason)
    {
        return "Couldn't load image\n" + YOLTFileProblem(path.text(), reason);
    }

    std::string imageNotLoaded(const FXString &path, const std::string &reason)
    {
        return "The specified file doesn't seem to exist.\n" + YOLTFileProblem(path.text(), reason);
    }

} // namespace texturetool
