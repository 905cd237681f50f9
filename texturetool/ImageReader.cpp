// getImg: extension to image class, then the toolkit's decoder over a file stream.
#include "ImageReader.h"

#include <memory>

#include <FXJPGImage.h>
#include <FXPNGImage.h>

namespace texturetool
{

    namespace
    {
        // Client-side pixels kept for the caller; shared memory for large images.
        const FXuint kImageOptions = IMAGE_KEEP | IMAGE_SHMI | IMAGE_SHMP;
        const FXint kJPEGQuality = 75;

        FXImage *imageForExtension(const FXString &extension, FXApp *app)
        {
            if (comparecase(extension, "gif") == 0)
                return new FXGIFImage(app, nullptr, kImageOptions, 1, 1);
            if (comparecase(extension, "bmp") == 0)
                return new FXBMPImage(app, nullptr, kImageOptions, 1, 1);
            if (comparecase(extension, "pcx") == 0)
                return new FXPCXImage(app, nullptr, kImageOptions, 1, 1);
            if (comparecase(extension, "tga") == 0)
                return new FXTGAImage(app, nullptr, kImageOptions, 1, 1);
            if (comparecase(extension, "png") == 0)
                return new FXPNGImage(app, nullptr, kImageOptions, 1, 1);
            if (comparecase(extension, "jpg") == 0)
                return new FXJPGImage(app, nullptr, kImageOptions, 1, 1, kJPEGQuality);
            return nullptr;
        }
    }

    FXImage *getImg(const FXString &path, FXApp *app)
    {
        {
            FXFileStream probe;
            if (!probe.open(path, FXStreamLoad))
                return nullptr;
        }
        std::unique_ptr<FXImage> image(imageForExtension(FXPath::extension(path), app));
        if (!image)
            return nullptr;
        FXFileStream stream;
        if (!stream.open(path, FXStreamLoad) || !image->loadPixels(stream))
            return nullptr;
        return image.release();
    }

} // namespace texturetool
