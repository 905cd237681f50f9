// Texture loading for the renderer: texture files (extension "yol") uploaded as stored where the context takes
// their pixel type and decoded in software otherwise, and the toolkit's image files uploaded as 8-bit RGBA;
// COGLTexture, the GL texture the texture cache hands out.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <string>

#include <fx.h>

#include "Texture.h"
#include "YOLTglExt.h"

// The context extensions of the native uploads.
constexpr const char *kYOLTCExtension = "GL_TSL_texture_compression_yoltc";
constexpr const char *kETC1Extension = "GL_OES_compressed_ETC1_RGB8_texture";

// Creates and fills a GL texture from a texture file image with the context current. pImage holds the header
// and, when pTexels is null, the texel data after it; nBytes counts the header plus the texel bytes present (at
// pTexels when given). Everything is checked before any GL call (YOLTTextureCheck.h); YOLTC and ETC1 go through
// the context's glCompressedTexImage2DARB when it names their extension and has the entry point, else are decoded
// when bAllowDecompress (else refused). Levels above nLoadFromLevel are skipped. On success returns 0, the texture
// stays bound, *pName names it and pHeaderOut (when given) receives 52 header bytes (current header, magic "YOL!",
// the surface count used). On failure returns 1 with *pName 0 and no texture left; the failure goes to the debug
// output, and *pReason (when given) ends a sentence about the file ("declares 0 x 0 texels", "is cut short: ...").
// A null context means no native road.
int YOLTTextureLoadFromPointer(const void *pImage, uint64_t nBytes, GLuint *pName, void *pHeaderOut,
                               bool bAllowDecompress, unsigned nLoadFromLevel, const void *pTexels,
                               const SYOLTContext *pContext, std::string *pReason = nullptr);

// The same from a file read whole through CYOLTResourceFile (disk, then the in-memory file table); 1 when it is
// in neither ("cannot be read").
int YOLTTextureLoadFromYOL(const char *pszFile, GLuint *pName, void *pHeaderOut, bool bAllowDecompress,
                           unsigned nLoadFromLevel, const SYOLTContext *pContext, std::string *pReason = nullptr);

// The line after a texture message's first, which names the file already: "\nIt <reason>."; empty for an empty
// reason.
std::string TextureReasonLine(const std::string &sReason);

// The task list's document type of a texture's row (a failure, or a warning about a file read all the same), which
// names the texture in its File column: the editor's plain text (0); the main window opens no texture file in the
// editor (IsTextureFileName).
constexpr int kTextureTaskDocType = 0;

// True for the extensions a texture file is loaded by (below), in any case: "yol", "bmp", "gif", "tga", "pcx",
// "jpg" (or "jpeg", "jpe") and "png".
bool IsTextureFileName(const FX::FXString &sFile);

// A toolkit image of a "gif", "bmp", "pcx", "tga", "png" or "jpg" ("jpeg", "jpe") file (extension case ignored),
// owned by the caller, its pixels in memory. The file must be a regular file (a FIFO is refused without waiting)
// and is checked against its bytes before it is decoded (ImageFile.h). Throws std::runtime_error "Could not open
// file <f>. Check the file exists.", "File type '<ext>' unknown.", "Image '<f>' could not be loaded." (the file
// cannot be read), or "Could not load texture '<f>'. File may be corrupt." (the image is refused); but for the
// unknown type, a second line gives the reason (TextureReasonLine): "It is not a regular file.", "It is cut
// short." ...
// *pWarning (when given) receives the reader's warning about a file it read all the same, the end of a sentence
// about the file (CImagePixels::Warning: "ends without its end marker; every scan is whole"), or is emptied.
FX::FXImage *GetFXImage(const FX::FXString &sFile, FX::FXApp *pApp, std::string *pWarning = nullptr);

// True when the file is a regular file on disk, or, when nothing of that name is on disk, a file of the in-memory
// file table. Never opens a FIFO or a device.
bool TextureFileExists(const FX::FXString &sFile);

// Loads a texture file or an image into a new GL texture with the context current; sets *pName, *pTimeStamp (the
// file's modification time, 0 when it cannot be read) and *pFlags (pixel type, 0x100 MIP-mapped, 0x200 twiddled,
// 0x1000 cube map). Throws std::runtime_error with the user's message: "File type '<ext>' unknown for texture file
// '<f>'.", "Cannot open texture '<f>'. Check the file exists." (with a second line saying why: it is missing, a
// folder, not a regular file), "Could not load YOL texture '<f>'. File may be corrupt or is not a valid OpenGL
// format." (with a second line giving the reason: "It declares 0 x 0 texels."), "Could not allocate memory for
// texture '<f>'.", "Could not load texture '<f>'. File may be corrupt." (also for an image larger than GL takes,
// with a second line saying so), or GetFXImage's. The second lines do not repeat the file's name. *pWarning (when
// given) receives the user's text about an image read with a warning, "Texture '<f>' was read with a warning." and
// the reason on its second line ("It ends without its end marker; every scan is whole."), else it is emptied.
void LoadTextureFromFile(const FX::FXString &sFile, GLuint *pName, FX::FXApp *pApp, unsigned long *pTimeStamp,
                         unsigned *pFlags, const SYOLTContext *pContext, std::string *pWarning = nullptr);

// A texture of the cache as a GL texture object, owned by the cache; deleted with the object.
class COGLTexture : public CTexture
{
public:
    // Loads the file (LoadTextureFromFile) and leaves the texture bound to GL_TEXTURE_CUBE_MAP or GL_TEXTURE_2D.
    // Throws std::runtime_error with the loader's text.
    COGLTexture(const FX::FXString &sFile, unsigned nMin, unsigned nMag, unsigned nMip, FX::FXApp *pApp,
                const SYOLTContext *pContext);
    ~COGLTexture() override;

    GLuint GetHandle() const { return m_nName; }

private:
    GLuint m_nName = 0;
};
