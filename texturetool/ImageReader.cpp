// getImg: the shared image reader's pixels in a toolkit image.
#include "ImageReader.h"

#include "ImageFile.h"
#include "YOLTInputFile.h"

namespace texturetool
{

    namespace
    {
        // Client-side pixels kept for the caller (owned by the image); shared memory for large images.
        const FXuint kImageOptions = IMAGE_OWNED | IMAGE_KEEP | IMAGE_SHMI | IMAGE_SHMP;
    }

    FXImage *getImg(const FXString &path, FXApp *app, std::string *reason)
    {
        CImagePixels pixels;
        std::string why;
        if (!ReadImageFile(path, pixels, why))
        {
            if (reason)
                *reason = why;
            return nullptr;
        }
        const FXint width = pixels.Width(), height = pixels.Height();
        return new FXImage(app, pixels.Release(), kImageOptions, width, height);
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
