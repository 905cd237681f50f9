// TextureLoading: texture files through the library, images through the toolkit, alpha from brightness,
// cube maps from faces.
#include "TextureLoading.h"

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>

#include "ImageReader.h"
#include "MessageReporter.h"
#include "PixelFormat.h"
#include "TornFileNotice.h"
#include "YOLException.h"
#include "YOLTInputFile.h"
#include "YOLTextureFile.h"
#include "YOLTexture.h"
#include "YOLTextureUtilities.h"

using yoltexlib::CYOLTexture;
using yoltexlib::CYOLTextureData;
using yoltexlib::CYOLTextureHeader;
using yoltexlib::YOLException;
using yoltexlib::YOLTextureUtilities;

// The toolkit's colour holds red in its lowest byte: in memory the bytes R, G, B, A of a working texel.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "image pixels are copied as R, G, B, A bytes");

namespace texturetool
{

    namespace
    {

        const unsigned int kCubeFaces = 6;
        // Largest byte count a 32-bit unsigned length can hold; pixel sizes are computed in 64
        // bits and compared with this before being narrowed.
        const std::uint64_t kMaxTextureBytes = 0xFFFFFFFFu;
        // Serves both as the index of alpha and as the number of colour channels before it, so a
        // loop below this value visits channels 0, 1 and 2.
        const unsigned int kAlphaChannel = 3;
        const char *const kImagesIncompatible = "Images incompatible.";

        // Goes by the name alone, in any case; a path with another extension or none is read as an
        // image.
        bool isTextureExtension(const FXString &path)
        {
            const FXString extension = FXPath::extension(path).lower();
            return extension == "yol" || extension == "ngt" || extension == "dds" || extension == "ktx" ||
                   extension == "h";
        }

        // Offers the header update of a .yol file written with an older header version.
        void offerHeaderUpdate(FXApp *app, const CYOLTexture &texture, const FXString &path)
        {
            // A header of the current version or newer asks nothing, and neither does any texture
            // file that is not .yol.
            if (FXPath::extension(path).lower() != "yol" ||
                texture.getHeader().getOriginalVersionNumber() >= CYOLTextureHeader::getCurrentVersionNumber())
                return;
            const FXuint answer =
                ReportMessage(app, EMessageKind::Question, MBOX_YES_NO, "Old YOL",
                              "This is an old YOL file using an obsolete header.\n\nWould you like to update the "
                              "header information in the file?\nNote: this will not affect the image data itself.");
            // Closing the box without choosing counts as No.
            if (answer != MBOX_CLICKED_YES)
                return;
            // The outcome is only reported: the texture is already in memory, so the caller
            // decodes it the same way after a failed update.
            if (updateOldYOL(texture, path))
                ReportMessage(app, EMessageKind::Information, MBOX_OK, "File Updated",
                              "YOLMipsmith has updated the YOL file.");
            else
                ReportMessage(app, EMessageKind::Error, MBOX_OK, "File Error",
                              "YOLMipsmith could not update the YOL file.");
        }

        // What the library's decoder said, after a line naming the file and what it holds: the readers refuse
        // every texture the decoder is known to refuse, with their own reasons.
        std::string decodeFailure(const FXString &path, const CYOLTextureHeader &header, const char *pszWhat)
        {
            const yoltexlib::PixelFormat &format =
                YOLTextureUtilities::getPointer()->getPixelFormat(header.getPixelType());
            return YOLTFileProblem(path.text(), "holds " + std::to_string(header.getWidth()) + " x " +
                                                    std::to_string(header.getHeight()) + " texels of " +
                                                    format.getName().c_str() + " that cannot be decoded") +
                   "\n" + pszWhat;
        }

        // A file whose brightness becomes alpha, always at 8 bits per channel.
        void loadAlphaSource(FXApp *app, const FXString &path, CYOLTextureHeader &header, CYOLTextureData &data)
        {
            // The stored header is of no use for an alpha source and is dropped; the caller gets
            // the working header.
            CYOLTextureHeader fileHeader;
            loadTextureFile(app, fileHeader, header, data, path, 0);
            data.convertToPrecMode(yoltexlib::ePREC_INT8, header);
        }

    } // namespace

    // Builds header and pixels in locals and hands them over last, so a throw on the way leaves
    // the caller's pair untouched.
    void loadImageFile(FXApp *app, CYOLTextureHeader &hdr, CYOLTextureData &data, const FXString &path)
    {
        std::string reason, warning;
        std::unique_ptr<FXImage> image(getImg(path, app, &reason, &warning));
        if (!image)
            throw YOLException(imageLoadFailure(path, reason));
        const unsigned int width = unsigned(image->getWidth()), height = unsigned(image->getHeight());
        // Widened before multiplying: 65536 x 65536 x 4 would wrap to 0 in 32 bits and pass the
        // size test. A 32768 x 32768 image gives 4294967296, one byte over the limit, and is
        // refused.
        const std::uint64_t bytes = std::uint64_t(width) * height * sizeof(FXColor);
        if (bytes > kMaxTextureBytes)
            throw YOLException(imageLoadFailure(path, "is too large"));

        CYOLTextureHeader header(width, height, 0, 1, false, false, false, false, false, false, false,
                                 yoltexlib::ePT_DX10_R8G8B8A8_UNORM, 0.0f);
        CYOLTextureData pixels(image->getData(), unsigned(bytes));
        // Released as soon as the pixels are taken, so a large image is not held through the alpha
        // scan and while a warning box waits.
        image.reset();
        // The header was built with its alpha flag off; it has to be scanned before it is handed
        // out.
        YOLTextureUtilities::getPointer()->scanForAlpha(header, pixels);
        hdr = header;
        data.swap(pixels);
        reportImageWarning(app, path, warning);
    }

    void loadTextureFile(FXApp *app, CYOLTextureHeader &fileHdr, CYOLTextureHeader &workHdr, CYOLTextureData &data,
                         const FXString &path, int mode)
    {
        // Said before the file is read, which a torn file may fail.
        ReportTornFile(app, nullptr, path);
        YOLTextureUtilities *utilities = YOLTextureUtilities::getPointer();
        if (isTextureExtension(path))
        {
            // A failure to read the file leaves from here with the library's own message; only a
            // decoding failure below gets the line naming the file.
            CYOLTexture texture(path.text());
            // Comes before decoding, so the header can be updated even in a file whose texels then
            // turn out not to decode.
            offerHeaderUpdate(app, texture, path);
            CYOLTexture decoded;
            try
            {
                utilities->DecompressYOL(texture, decoded, mode);
            }
            catch (const YOLException &e)
            {
                // The texture is declared outside the try block so that its stored size and format
                // can still be named here.
                throw YOLException(decodeFailure(path, texture.getHeader(), e.what()));
            }
            // Reached only after a successful decode, which is what keeps the three outputs
            // unchanged on failure.
            fileHdr = texture.getHeader();
            workHdr = decoded.getHeader();
            data.swap(decoded.getData());
            return;
        }

        CYOLTextureHeader header;
        CYOLTextureData pixels;
        loadImageFile(app, header, pixels, path);
        // Taken before the MIP chain is built: the file header keeps the single level that was
        // read, while the working header describes the full chain.
        const CYOLTextureHeader imageHeader = header;
        if (YOLTextureUtilities::canMIPMap(header))
            utilities->RegenerateMIPMaps(header, pixels,
                                         YOLTextureUtilities::CountMipMaps(header.getWidth(), header.getHeight()), 0);
        fileHdr = imageHeader;
        workHdr = header;
        data.swap(pixels);
    }

    void loadColourAndAlpha(FXApp *app, const FXString &colour, const FXString &alpha, LoadedTexture &out)
    {
        if (colour.empty() && alpha.empty())
            throw YOLException("Unable to open texture without valid original filenames");

        // Filled step by step and moved to the output at the end, so a failing alpha file does not
        // leave a half-loaded document behind.
        LoadedTexture loaded;
        if (!colour.empty())
        {
            loadTextureFile(app, loaded.fileHeader, loaded.inputHeader, loaded.data, colour, 1);
            if (!alpha.empty())
            {
                CYOLTextureHeader alphaHeader;
                CYOLTextureData alphaData;
                loadAlphaSource(app, alpha, alphaHeader, alphaData);
                // Compared after the alpha file became 8-bit. On a mismatch the colour texture
                // keeps its own alpha and no message appears.
                if (alphaHeader.hasSurfaceCompatibleWith(loaded.inputHeader))
                    loaded.data.maxRGBToAlpha(0, loaded.inputHeader, alphaData);
            }
        }
        else
        {
            // White, with the alpha file's brightness as alpha on every surface.
            loadAlphaSource(app, alpha, loaded.inputHeader, loaded.data);
            // The file header is not set on this path and stays as constructed.
            const unsigned int surfaces = loaded.inputHeader.getNumSurfaces();
            const unsigned int surfaceBytes = surfaces ? loaded.inputHeader.getSurfaceSize() : 0;
            for (unsigned int surface = 0; surface < surfaces; ++surface)
            {
                // Each surface is its own brightness source. The offset is computed in size_t:
                // with surfaces of 1000 bytes, surface 2 starts at byte 2000.
                const CYOLTextureData source(loaded.data.getData() + std::size_t(surface) * surfaceBytes, surfaceBytes);
                loaded.data.maxRGBToAlpha(surface, loaded.inputHeader, source);
            }
            // Has to follow the alpha loop: whitening the colours first would erase the brightness
            // that alpha is taken from.
            for (unsigned int channel = 0; channel < kAlphaChannel; ++channel)
                loaded.data.ClearChannel(loaded.inputHeader, channel);
        }
        if (loaded.inputHeader.getWidth() == 0 || loaded.inputHeader.getHeight() == 0)
            throw YOLException("Texture appears empty: file may be corrupt.");
        out.fileHeader = loaded.fileHeader;
        out.inputHeader = loaded.inputHeader;
        out.data.swap(loaded.data);
    }

    void loadCubeMap(FXApp *app, const std::vector<FXString> &faces, const std::vector<FXString> &alphas,
                     LoadedTexture &out)
    {
        // A precondition on the caller, tested only where assertions are enabled; both vectors are
        // indexed up to 5 below.
        assert(faces.size() == kCubeFaces && alphas.size() == kCubeFaces);

        LoadedTexture loaded;
        // Receives each face's stored header in turn and is not used further; the cube map is
        // described by the working header of face 0.
        CYOLTextureHeader stored;
        loadTextureFile(app, stored, loaded.fileHeader, loaded.data, faces[0], 0);
        // One surface per file keeps face numbers and surface numbers equal once the faces are
        // joined.
        if (loaded.fileHeader.getNumSurfaces() != 1)
            throw YOLException(kImagesIncompatible);
        for (unsigned int face = 1; face < kCubeFaces; ++face)
        {
            CYOLTextureHeader faceHeader;
            CYOLTextureData faceData;
            loadTextureFile(app, stored, faceHeader, faceData, faces[face], 0);
            // Face 0's header still counts one surface here, because the count is raised to six
            // only after the last face has been checked.
            if (!faceHeader.hasSurfaceCompatibleWith(loaded.fileHeader) || faceHeader.getNumSurfaces() != 1)
                throw YOLException(kImagesIncompatible);
            // The order of appending fixes the layout: face 3 becomes surface 3, the index its
            // alpha is later written to.
            loaded.data.append(faceData);
        }
        loaded.fileHeader.setNumSurfaces(kCubeFaces);
        loaded.fileHeader.setCubeMap(true);
        // A composed cube map has no single file behind it, so both headers start out the same.
        loaded.inputHeader = loaded.fileHeader;

        // Runs once all six surfaces are in place, since alpha is written by surface index into
        // the joined data.
        for (unsigned int face = 0; face < kCubeFaces; ++face)
        {
            if (alphas[face].empty())
                continue;
            CYOLTextureHeader alphaHeader;
            CYOLTextureData alphaData;
            loadAlphaSource(app, alphas[face], alphaHeader, alphaData);
            // Unlike an unsuitable face, which ends the load, an unsuitable alpha file is skipped
            // and the face keeps the alpha it came with.
            if (alphaHeader.hasSurfaceCompatibleWith(loaded.inputHeader) && alphaHeader.getNumSurfaces() == 1)
                loaded.data.maxRGBToAlpha(face, loaded.inputHeader, alphaData);
        }
        if (loaded.inputHeader.getWidth() == 0 || loaded.inputHeader.getHeight() == 0)
            throw YOLException("Texture appears empty: file may be corrupt.");
        out.fileHeader = loaded.fileHeader;
        out.inputHeader = loaded.inputHeader;
        out.data.swap(loaded.data);
    }

    bool updateOldYOL(const CYOLTexture &texture, const FXString &path)
    {
        // Turns the library's exception into a result, so a failed save does not interrupt the
        // load that offered it.
        try
        {
            yoltexlib::SaveYOL(texture, CYOLTString(path.text()));
            return true;
        }
        catch (const YOLException &)
        {
            return false;
        }
    }

} // namespace texturetool
