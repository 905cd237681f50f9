// Texture files and images into GL textures.
#include "YOLTTextureLoad.h"

#include <GL/glext.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "ImageFile.h"
#include "TovanUtils.h"
#include "YOLTBytes.h"
#include "YOLTError.h"
#include "YOLTInputFile.h"
#include "YOLTMemoryFileSystem.h"
#include "YOLTResourceFile.h"
#include "YOLTTextureCheck.h"
#include "YOLTTextureDecode.h"
#include "YOLTextureHeader.h"

namespace
{
    using YOLTViewerTex::ECheck;
    using YOLTViewerTex::STextureLayout;

    // Native GL internal formats of the compressed types.
    const GLenum c_eYOLTC4 = 0x8C00, c_eYOLTC2 = 0x8C01, c_eYOLTC4Alpha = 0x8C02, c_eYOLTC2Alpha = 0x8C03;
    const GLenum c_eETC1 = 0x8D64;

    // How a pixel type is uploaded.
    struct SUpload
    {
        // Chooses between the compressed upload, or its software decoding, and a plain
        // glTexImage2D.
        bool bCompressed;
        GLenum eFormat; // format and internal format, or the compressed internal format
        // Unused and 0 for compressed types, whose upload call takes no component type.
        GLenum eType;
    };

    // Expects a layout that CheckTexture accepted: any type not listed here falls through to ETC1.
    SUpload UploadOf(const STextureLayout &layout)
    {
        const uint32_t n = layout.nPixelType;
        if (YOLTViewerTex::IsYOLTC(n))
        {
            const bool b2 = YOLTViewerTex::IsYOLTC2(n);
            return SUpload{true, layout.bAlpha ? (b2 ? c_eYOLTC2Alpha : c_eYOLTC4Alpha) : (b2 ? c_eYOLTC2 : c_eYOLTC4),
                           0};
        }
        switch (n)
        {
            case 16: return SUpload{false, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
            case 17: return SUpload{false, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1};
            case 18: return SUpload{false, GL_RGBA, GL_UNSIGNED_BYTE};
            case 19: return SUpload{false, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
            case 21: return SUpload{false, GL_RGB, GL_UNSIGNED_BYTE};
            case 22: return SUpload{false, GL_LUMINANCE, GL_UNSIGNED_BYTE};
            case 23: return SUpload{false, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE};
            default: return SUpload{true, c_eETC1, 0};
        }
    }

    // For messages only, and only for compressed types, as everything that is neither ETC nor
    // 2-bpp YOLTC is named YOLTC4.
    const char *CompressedName(uint32_t nPixelType)
    {
        if (YOLTViewerTex::IsETC(nPixelType))
            return "ETC";
        return YOLTViewerTex::IsYOLTC2(nPixelType) ? "YOLTC2" : "YOLTC4";
    }

    // GL keeps errors until they are read, so those left by earlier calls would otherwise be
    // blamed on this load.
    void ClearGLErrors()
    {
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    // Deletes the texture on every exit but a released one.
    class CTextureGuard
    {
    public:
        // Needs a current GL context, as does the destructor.
        CTextureGuard() { glGenTextures(1, &m_nName); }
        ~CTextureGuard()
        {
            if (m_nName)
                glDeleteTextures(1, &m_nName);
        }
        // Not copyable, since two guards holding one name would both delete it.
        CTextureGuard(const CTextureGuard &) = delete;
        CTextureGuard &operator=(const CTextureGuard &) = delete;
        GLuint Name() const { return m_nName; }
        // Hands the name to the caller; the guard then holds 0 and deletes nothing.
        GLuint Release()
        {
            const GLuint n = m_nName;
            m_nName = 0;
            return n;
        }

    private:
        GLuint m_nName = 0;
    };

    // The common failure exit: clears the name, logs the line and sets the reason, then returns 1
    // so that callers can return its result directly. The line is passed as an argument of "%s",
    // so a percent sign in it is harmless.
    int Fail(GLuint *pName, const char *pszLine, std::string *pReason = nullptr, const std::string &sReason = {})
    {
        *pName = 0;
        YOLTErrorOutputDebug("%s", pszLine);
        if (pReason)
            *pReason = sReason;
        return 1;
    }

    // Lower case, so that "YOL" and "yol" compare equal.
    FX::FXString Extension(const FX::FXString &sFile)
    {
        return FX::FXPath::extension(sFile).lower();
    }

}

std::string TextureReasonLine(const std::string &sReason)
{
    // Completes the phrase from the checks: "cannot be read" becomes a new line with "It cannot be
    // read." An empty reason gives an empty string, so callers append the result without testing
    // it.
    return sReason.empty() ? std::string() : "\nIt " + sReason + ".";
}

bool IsTextureFileName(const FX::FXString &sFile)
{
    // Only whether the extension is known matters here; the format itself is dropped. The file is
    // not opened.
    EImageFormat eFormat;
    return Extension(sFile) == "yol" || ImageFormatOfExtension(FX::FXPath::extension(sFile), eFormat);
}

// Checks the image, chooses native or decoded upload, then sends every surface and level to GL.
// Returns 0 with the name set, or 1 with it 0. When pTexels is given, pImage holds only the
// header, and nBytes still counts both.
int YOLTTextureLoadFromPointer(const void *pImage, uint64_t nBytes, GLuint *pName, void *pHeaderOut,
                               bool bAllowDecompress, unsigned nLoadFromLevel, const void *pTexels,
                               const SYOLTContext *pContext, std::string *pReason)
{
    *pName = 0;
    GLint nMaxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMaxSide);
    STextureLayout layout;
    std::string sReason;
    // Everything below relies on this result: the offsets and sizes in the layout are used without
    // further tests against nBytes.
    const ECheck eCheck = YOLTViewerTex::CheckTexture(pImage, nBytes, uint32_t(nMaxSide), &layout, &sReason);
    if (eCheck != ECheck::OK)
        return Fail(pName, YOLTViewerTex::CheckMessage(eCheck), pReason, sReason);
    // With 3 levels below the top, starting at level 3 uploads just the smallest one, and level 4
    // is refused.
    if (nLoadFromLevel > layout.nMipMaps)
        return Fail(pName, YOLTViewerTex::CheckMessage(ECheck::Corrupt), pReason,
                    "has " + std::to_string(layout.nMipMaps) + " MIP levels below the top, none at level " +
                        std::to_string(nLoadFromLevel));
    // Only a warning; the loading goes on with the header as the checks converted it.
    if (layout.nVersion == 1)
        YOLTErrorOutputDebug("YOLTTextureLoadPartialFromPointer warning: this is an old yol - you can use "
                             "YOLMipsmith to update its header.\n");

    // Native or decoded upload of the compressed types.
    const SUpload upload = UploadOf(layout);
    bool bDecode = false;
    // Null without a context or its extension table, which sends compressed types to the software
    // decoder or to the refusal below.
    PFNGLCOMPRESSEDTEXIMAGE2DARBPROC pfnCompressed =
        pContext && pContext->pglExt ? pContext->pglExt->glCompressedTexImage2DARB : nullptr;
    if (upload.bCompressed)
    {
        const char *pszExtension = YOLTViewerTex::IsETC(layout.nPixelType) ? kETC1Extension : kYOLTCExtension;
        // Both are needed: the function to call and the extension that makes GL accept this
        // format.
        if (!pfnCompressed || !CYOLTglExt::IsGLExtensionSupported(pszExtension))
        {
            if (!bAllowDecompress)
            {
                YOLTErrorOutputDebug("YOLTTextureLoadPartialFromPointer error: %s not supported.\n",
                                     CompressedName(layout.nPixelType));
                if (pReason)
                    *pReason =
                        std::string("is ") + CompressedName(layout.nPixelType) + ", which OpenGL does not take here";
                return 1;
            }
            YOLTErrorOutputDebug("YOLTTextureLoadPartialFromPointer warning: %s not supported. Converting to "
                                 "RGBA8888 instead.\n",
                                 CompressedName(layout.nPixelType));
            bDecode = true;
        }
    }

    ClearGLErrors();
    // The rows are tightly packed. With GL's default alignment of 4, an RGB row of 5 texels, 15
    // bytes, would be read as 16 and each following row would be shifted. The setting stays in
    // force after the load.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // From here on every early return deletes the texture, until Release() at the end.
    CTextureGuard texture;
    const GLenum eBind = layout.bCubeMap ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    glBindTexture(eBind, texture.Name());
    if (glGetError() != GL_NO_ERROR)
        return Fail(pName, "YOLTTextureLoadPartialFromPointer failed: glBindTexture() failed.\n", pReason,
                    "could not be made a texture by OpenGL");

    // Separate texels start at their own pointer, else they follow the header, whose size depends
    // on its version.
    const unsigned char *pData = pTexels ? static_cast<const unsigned char *>(pTexels)
                                         : static_cast<const unsigned char *>(pImage) + layout.nHeaderSize;
    std::vector<unsigned char> vDecoded;
    for (uint32_t s = 0; s < layout.nSurfaces; ++s)
    {
        // Each surface is stored with all its levels before the next one begins.
        const unsigned char *pSurface = pData + s * layout.nSurfaceSize;
        // The six cube face targets have consecutive values, so the surface number selects the
        // face.
        const GLenum eTarget = layout.bCubeMap ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + s : GL_TEXTURE_2D;
        // The index counts levels in the file, while GL must start at 0: loading from level 2
        // makes file level 2 GL level 0.
        for (size_t i = nLoadFromLevel; i < layout.vLevels.size(); ++i)
        {
            const YOLTViewerTex::SLevel &level = layout.vLevels[i];
            const unsigned char *pLevel = pSurface + level.nOffset;
            const GLint nGLLevel = GLint(i - nLoadFromLevel);
            const GLsizei w = GLsizei(level.nWidth), h = GLsizei(level.nHeight);
            if (!upload.bCompressed)
                glTexImage2D(eTarget, nGLLevel, GLint(upload.eFormat), w, h, 0, upload.eFormat, upload.eType, pLevel);
            else if (!bDecode)
                pfnCompressed(eTarget, nGLLevel, upload.eFormat, w, h, 0, GLsizei(level.nBytes), pLevel);
            else
            {
                // One buffer serves all the levels and is resized for each, at 4 bytes a texel.
                vDecoded.assign(size_t(w) * size_t(h) * 4, 0);
                if (YOLTViewerTex::IsETC(layout.nPixelType))
                    YOLTDecompressETC(pLevel, level.nWidth, level.nHeight, vDecoded.data(), 0);
                else
                    YOLTDecompressYOLTC(pLevel, YOLTViewerTex::IsYOLTC2(layout.nPixelType), w, h, vDecoded.data());
                glTexImage2D(eTarget, nGLLevel, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, vDecoded.data());
            }
            // Checked after each level, so the first refusal ends the load and the guard deletes
            // what was uploaded so far.
            if (glGetError() != GL_NO_ERROR)
                return Fail(pName, "YOLTTextureLoadPartialFromPointer failed: glBindTexture() failed.\n", pReason,
                            "could not be made a texture by OpenGL");
        }
    }

    // Written only on success, and in the 52-byte form whatever the version of the file.
    if (pHeaderOut)
        std::memcpy(pHeaderOut, layout.acHeader52, sizeof(layout.acHeader52));
    // GL's default minifying filter expects MIP levels; a texture with only its top level would be
    // incomplete under it, so that case gets GL_LINEAR.
    glTexParameteri(eBind, GL_TEXTURE_MIN_FILTER, layout.nMipMaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(eBind, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    *pName = texture.Release();
    return 0;
}

// The file object has to stay open during the call, because the loader reads straight from its
// data. GL has taken its own copy of the texels by the time the upload calls return.
int YOLTTextureLoadFromYOL(const char *pszFile, GLuint *pName, void *pHeaderOut, bool bAllowDecompress,
                           unsigned nLoadFromLevel, const SYOLTContext *pContext, std::string *pReason)
{
    *pName = 0;
    CYOLTResourceFile file(pszFile);
    if (!file.IsOpen())
    {
        if (pReason)
            *pReason = "cannot be read";
        return 1;
    }
    return YOLTTextureLoadFromPointer(file.DataPtr(), file.Size(), pName, pHeaderOut, bAllowDecompress, nLoadFromLevel,
                                      nullptr, pContext, pReason);
}

bool TextureFileExists(const FX::FXString &sFile)
{
    if (sFile.empty())
        return false;
    struct stat sInfo;
    // Whatever is found on disk decides: a directory of that name gives false and the memory file
    // system is not asked.
    if (::stat(sFile.text(), &sInfo) == 0)
        return S_ISREG(sInfo.st_mode);
    // The buffer and its size are not used; only whether the lookup succeeds.
    const void *pBuffer = nullptr;
    uint32_t nSize = 0;
    return CYOLTMemoryFileSystem::GetFile(sFile.text(), &pBuffer, &nSize);
}

// Each step that fails throws a message with its reason: the kind of file, the extension, the
// reading, the decoding. On success the caller owns the returned image.
FX::FXImage *GetFXImage(const FX::FXString &sFile, FX::FXApp *pApp, std::string *pWarning)
{
    const EYOLTInputFile eKind = YOLTInputFileKind(sFile.text());
    if (eKind != EYOLTInputFile::Regular)
        throw std::runtime_error(("Could not open file " + sFile + ". Check the file exists.").text() +
                                 TextureReasonLine(YOLTInputFileReason(eKind)));
    EImageFormat eFormat;
    if (!ImageFormatOfExtension(FX::FXPath::extension(sFile), eFormat))
        throw std::runtime_error(("File type '" + FX::FXPath::extension(sFile) + "' unknown.").text());

    std::vector<unsigned char> vBytes;
    // The read is given an upper limit on the file size, so the whole file can be held in memory
    // for decoding.
    const EYOLTInputFile eRead = YOLTReadInputFile(sFile.text(), vBytes, kMaxImageFileBytes);
    if (eRead != EYOLTInputFile::Regular)
        throw std::runtime_error(("Image '" + sFile + "' could not be loaded.").text() +
                                 TextureReasonLine(YOLTInputFileReason(eRead)));
    CImagePixels pixels;
    std::string sReason;
    if (!DecodeImage(vBytes.data(), vBytes.size(), eFormat, pixels, sReason))
        throw std::runtime_error(("Could not load texture '" + sFile + "'. File may be corrupt.").text() +
                                 TextureReasonLine(sReason));
    if (pWarning)
        *pWarning = pixels.Warning();
    // Taken before Release(), because the order in which the constructor's arguments are evaluated
    // is not fixed.
    const FX::FXint w = pixels.Width(), h = pixels.Height();
    // IMAGE_OWNED passes the pixel memory to the image, which frees it. IMAGE_KEEP makes it hold
    // on to the pixels, which LoadTextureFromFile reads through getData().
    return new FX::FXImage(pApp, pixels.Release(), FX::IMAGE_OWNED | FX::IMAGE_KEEP | FX::IMAGE_SHMI | FX::IMAGE_SHMP,
                           w, h);
}

// YOL files go straight to the texture loader; other images are decoded, turned upside down and
// sent through the same loader behind a header built here. Failures throw std::runtime_error.
void LoadTextureFromFile(const FX::FXString &sFile, GLuint *pName, FX::FXApp *pApp, unsigned long *pTimeStamp,
                         unsigned *pFlags, const SYOLTContext *pContext, std::string *pWarning)
{
    if (pWarning)
        pWarning->clear();
    const bool bYOL = Extension(sFile) == "yol";
    if (!IsTextureFileName(sFile))
        throw std::runtime_error(
            ("File type '" + FX::FXPath::extension(sFile) + "' unknown for texture file '" + sFile + "'.").text());
    // Asked before any loading, so that a missing file gets its own message and is not reported as
    // corrupt.
    if (!TextureFileExists(sFile))
        throw std::runtime_error(("Cannot open texture '" + sFile + "'. Check the file exists.").text() +
                                 TextureReasonLine(YOLTFileKindReason(sFile.text())));

    // Filled by whichever branch runs; the flags are read from it afterwards.
    unsigned char acHeader[52];
    if (bYOL)
    {
        std::string sReason;
        // Decoding in software is allowed and loading starts at the top level, so a compressed
        // file loads even where GL lacks the format.
        if (YOLTTextureLoadFromYOL(sFile.text(), pName, acHeader, true, 0, pContext, &sReason) != 0)
            throw std::runtime_error(
                ("Could not load YOL texture '" + sFile + "'. File may be corrupt or is not a valid OpenGL format.")
                    .text() +
                TextureReasonLine(sReason));
    }
    else
    {
        std::string sWarning;
        // Held by a unique_ptr, so the throws below do not leak the image.
        const std::unique_ptr<FX::FXImage> pImage(GetFXImage(sFile, pApp, &sWarning));
        const FX::FXint w = pImage->getWidth(), h = pImage->getHeight();
        GLint nMaxSide = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &nMaxSide);
        // Tested here, before the copy is allocated, so that the message can give the image's size
        // and the limit.
        if (w > nMaxSide || h > nMaxSide)
            throw std::runtime_error(("Could not load texture '" + sFile + "'. File may be corrupt.").text() +
                                     TextureReasonLine("is " + std::to_string(w) + " x " + std::to_string(h) +
                                                       " pixels, larger than the " + std::to_string(nMaxSide) +
                                                       " pixels a side that OpenGL takes"));

        // The image's rows bottom up, as GL expects them.
        const size_t nRow = size_t(w) * 4;
        std::vector<unsigned char> vTexels;
        try
        {
            // Running out of memory is reported with the file name, as a std::runtime_error like
            // the other failures.
            vTexels.resize(nRow * size_t(h));
        }
        catch (const std::bad_alloc &)
        {
            throw std::runtime_error(("Could not allocate memory for texture '" + sFile + "'.").text());
        }
        const unsigned char *pRows = reinterpret_cast<const unsigned char *>(pImage->getData());
        // In an image of 3 rows, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
        for (FX::FXint y = 0; y < h; ++y)
            std::memcpy(&vTexels[size_t(h - 1 - y) * nRow], pRows + size_t(y) * nRow, nRow);

        // Describes the copied pixels as 8-bit RGBA of the image's size, so they pass the same
        // checks and upload path as a YOL file.
        const yoltexlib::CYOLTextureHeader header(unsigned(w), unsigned(h), 0, 1, false, false, false, false, false,
                                                  false, false, yoltexlib::ePT_OGL_RGBA_8888, 0.0f);
        unsigned char acImageHeader[52];
        header.writeToPointer(acImageHeader);
        // The size counts the header and the texels together, as the check expects, although they
        // lie in separate buffers.
        if (YOLTTextureLoadFromPointer(acImageHeader, sizeof(acImageHeader) + vTexels.size(), pName, acHeader, true, 0,
                                       vTexels.data(), pContext) != 0)
            throw std::runtime_error(("Could not load texture '" + sFile + "'. File may be corrupt.").text());
        // Set only once the texture is loaded; an image read without a warning leaves the text
        // empty, as cleared at the start.
        if (pWarning && !sWarning.empty())
            *pWarning = ("Texture '" + sFile + "' was read with a warning.").text() + TextureReasonLine(sWarning);
    }
    *pFlags = YOLTLoadLE32(acHeader + 16);
    // A file time that cannot be read does not fail the load, since the texture already exists by
    // now; the stamp is then 0.
    try
    {
        *pTimeStamp = static_cast<unsigned long>(TovanUtils::GetFileTimestamp(sFile));
    }
    catch (const std::exception &)
    {
        *pTimeStamp = 0;
    }
}

COGLTexture::COGLTexture(const FX::FXString &sFile, unsigned nMin, unsigned nMag, unsigned nMip, FX::FXApp *pApp,
                         const SYOLTContext *pContext)
    : CTexture(sFile, nMin, nMag, nMip, pApp, pContext)
{
    // Throws when the file cannot be loaded. The destructor does not run then, but the loader's
    // guard has already deleted a texture that failed.
    LoadTextureFromFile(sFile, &m_nName, pApp, &m_nTimeStamp, &m_nFlags, pContext, &m_sWarning);
    // The cube flag in the loaded header picks the target, which has to be the one the texture was
    // first bound to. The texture is left bound.
    glBindTexture((m_nFlags & 0x1000) ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D, m_nName);
}

COGLTexture::~COGLTexture()
{
    // Needs the GL context that owns the name to be current.
    glDeleteTextures(1, &m_nName);
}
