// 16x16 pictures of texture and image files for the container tree: .yol textures decoded by the texture
// library, GIF, BMP, PCX, TGA, PNG and JPEG files by the shared image reader (ImageFile.h); one picture per
// absolute path.
#pragma once

#include <fx.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace TextureThumbnail
{
    // The picture's side.
    constexpr int kSide = 16;

    // The top level of the first surface of a .yol texture as 8-bit R, G, B, A texels (w x h FXColors). False,
    // with nothing written, when the library refuses the file (it throws), or the decoded data are not 8 bits
    // per channel or hold fewer than w x h x 4 bytes.
    bool DecodeYOL(const char *pszPath, std::vector<FX::FXColor> &vPixels, unsigned &nWidth, unsigned &nHeight);
}

// The pictures made so far, each owned by the cache until it is destroyed; items only borrow them. A file that
// does not open, has another extension, or that the decoder or loader refuses gives the default icon, which
// is not cached: the next request tries again. GUI thread only; the application must be created.
class CThumbnailCache
{
public:
    explicit CThumbnailCache(FXApp *pApp) : m_pApp(pApp) {}
    ~CThumbnailCache();
    CThumbnailCache(const CThumbnailCache &) = delete;
    CThumbnailCache &operator=(const CThumbnailCache &) = delete;

    // The picture of sPath (a relative path is taken in sModelDirectory), or pDefault.
    FXIcon *GetImageIcon(const FXString &sPath, const FXString &sModelDirectory, FXIcon *pDefault);
    // Pictures the cache tried to make (one per file it read), for tests and benchmarks.
    unsigned GetLoadCount() const { return m_nLoads; }
    size_t Size() const { return m_Icons.size(); }

private:
    // A new, created 16x16 icon of the file, or null.
    FXIcon *Load(const FXString &sPath);

    FXApp *m_pApp;
    std::unordered_map<std::string, FXIcon *> m_Icons;
    unsigned m_nLoads = 0;
};
