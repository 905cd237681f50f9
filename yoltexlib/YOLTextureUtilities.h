// YOLTextureUtilities: the library singleton with the format registry, the operation context,
// the log, the pixel-type queries, sizes, twiddling and precision conversion.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <new>
#include <vector>

#include "ClosedSingleton.h"
#include "ConsoleLog.h"
#include "PixelFormatFamilies.h"
#include "PixelType.h"
#include "YOLException.h"
#include "YOLTString.h"

namespace yoltexlib
{

    class CYOLTextureHeader;
    class CYOLTextureData;
    class CYOLTexture;
    class PFParams;
    class PixelFormat;

    // Face names of a cube map in surface order.
    extern const char *const g_pszCubeFaceNames[6];

    class YOLTextureUtilities : public ClosedSingleton<YOLTextureUtilities>
    {
        friend class ClosedSingleton<YOLTextureUtilities>;

    public:
        ~YOLTextureUtilities() override;

        static YOLTextureUtilities *getPointer() { return &inst(); }

        // ---- Operation context (set by compress and decompress for their duration) ----
        int getMode() const { return m_iMode; }
        void setMode(int iMode) { m_iMode = iMode; }
        void setPFParams(PFParams *pParams) { m_pPFParams = pParams; }
        PFParams *getPFParams() const { return m_pPFParams; }
        CYOLTextureHeader *getInputHeader() const { return m_pInputHeader; }
        CYOLTextureHeader *getOutputHeader() const { return m_pOutputHeader; }
        void setInputHeader(CYOLTextureHeader *pHeader) { m_pInputHeader = pHeader; }
        void setOutputHeader(CYOLTextureHeader *pHeader) { m_pOutputHeader = pHeader; }

        // ---- Log ----
        void log(const char *pszFormat, ...) __attribute__((format(printf, 2, 3)));
        std::vector<CYOLTString> &getLog() { return m_Log.getLog(); }
        void clearLog() { m_Log.clearLog(); }
        ConsoleLog &getConsoleLog() { return m_Log; }

        // ---- Registry ----
        // The format of a type, or null.
        PixelFormat *findPixelFormat(PixelType eType) const;
        // The format of a type; throws "Could not retrieve PixelFormat object." when there is none.
        PixelFormat &getPixelFormat(PixelType eType) const;
        const PixelFormatMap &getPixelFormats() const { return m_mapPixelFormats; }

        // ---- Pixel-type queries (throw "Could not retrieve PixelFormat object." for unregistered types) ----
        CYOLTString getPixelTypeName(PixelType eType) const;
        CYOLTString getPixelTypeId(PixelType eType) const;
        unsigned int BitsPerPixel(PixelType eType) const;
        E_PRECMODE GetPrecMode(PixelType eType) const;
        bool hasFormatAlpha(PixelType eType) const;
        bool isFormatTwiddled(PixelType eType) const;
        bool hasFormatTwiddleOption(PixelType eType) const;
        bool isFormatSupportedByAPI(PixelType eType, E_API eAPI) const;

        static const char *GetAPIName(E_API eAPI);
        static bool isPowerOfTwo(unsigned int u) { return u != 0 && (u & (u - 1)) == 0; }
        static bool isStandardPixelType(PixelType eType);
        static bool isYOLTC(PixelType eType);
        // Fixed minimum-block table (does not consult the registry).
        static void getFormatMinDims(PixelType eType, unsigned int &uWidth, unsigned int &uHeight);
        // OpenGL-family number to its KRB equivalent; other numbers unchanged.
        static PixelType FormatFromOGLFormat(const PixelType &eType);
        // 97, 47, 81 or 53; logs and throws for other precisions.
        PixelType getStandardPixelType(E_PRECMODE ePrecMode);

        // ---- Twiddling ----
        // Bit 2i of the result is bit i of b, bit 2i+1 is bit i of a (16 bits of each).
        static unsigned int getTwiddleOffset(unsigned int a, unsigned int b);
        // Twiddled index of texel (x, y); 0 for positions outside the surface.
        static unsigned int krbx_texture_get_twiddle_position(unsigned int uWidth, unsigned int uHeight, unsigned int x,
                                                              unsigned int y);

        // ---- Surface and MIP-level sizes (throw for unregistered types and sizes beyond 32 bits) ----
        unsigned int SurfaceSize(int iWidth, int iHeight, int iMipMapCount, PixelType eType) const;
        // Texels of one surface counted with the type's minimum block.
        unsigned int SurfaceSizeInPixels(int iWidth, int iHeight, int iMipMapCount,
                                         PixelType eType = ePT_DX10_R8G8B8A8_UNORM) const;
        void MIPMapDimensions(unsigned int &uWidth, unsigned int &uHeight, int iLevel, PixelType eType) const;
        unsigned int findStartMipDataOffset(const CYOLTextureHeader &header, unsigned int uLevel,
                                            unsigned int uSurface) const;
        unsigned int findStartMipDataPixelOffset(const CYOLTextureHeader &header, unsigned int uLevel,
                                                 unsigned int uSurface) const;
        unsigned int GetMipDataLength(const CYOLTextureHeader &header, const void *pData, unsigned int uLevel,
                                      unsigned int uSurface) const;
        static unsigned int CountMipMaps(unsigned int uWidth, unsigned int uHeight);
        static bool canMIPMap(const CYOLTextureHeader &header);

        // ---- Precision conversion: uLength is the source size in bytes ----
        static void convertData(const uint8 *pSrc, uint16 *pDst, unsigned int uLength);
        static void convertData(const uint8 *pSrc, uint32 *pDst, unsigned int uLength);
        static void convertData(const uint8 *pSrc, float32 *pDst, unsigned int uLength);
        static void convertData(const uint16 *pSrc, uint8 *pDst, unsigned int uLength);
        static void convertData(const uint16 *pSrc, uint32 *pDst, unsigned int uLength);
        static void convertData(const uint16 *pSrc, float32 *pDst, unsigned int uLength);
        static void convertData(const uint32 *pSrc, uint8 *pDst, unsigned int uLength);
        static void convertData(const uint32 *pSrc, uint16 *pDst, unsigned int uLength);
        static void convertData(const uint32 *pSrc, float32 *pDst, unsigned int uLength);
        static void convertData(const float32 *pSrc, uint8 *pDst, unsigned int uLength);
        static void convertData(const float32 *pSrc, uint16 *pDst, unsigned int uLength);
        static void convertData(const float32 *pSrc, uint32 *pDst, unsigned int uLength);

        // Allocates *ppDst (new[], owned by the caller), converts, returns the destination length in bytes.
        template<typename TSrc, typename TDst>
        static unsigned int convertDataWithAllocate(const uint8 *pSrc, uint8 *&pDst, unsigned int uLength);

        // ---- Image operations on textures of the standard working types (YOLTexture*.cpp) ----
        // Each one checks the texture before it touches the data (TextureCheck.h): sides below 2^31, a MIP count
        // within the chain of the sides, sizes within 32 bits and data that holds them; a refusal throws and
        // leaves header and data as they were (but RegenerateMIPMaps drops the levels of a non-power-of-two
        // texture as it refuses). Resize, RegenerateMIPMaps, Border and Bleed also refuse an empty texture.
        // Compress and decompress pipeline; the caller's input texture is restored on every exit.
        void CompressYOL(CYOLTextureHeader &inHeader, CYOLTextureData &inData, CYOLTextureHeader &outHeader,
                         CYOLTextureData &outData, int iMode);
        void DecompressYOL(CYOLTextureHeader &inHeader, CYOLTextureData &inData, CYOLTextureHeader &outHeader,
                           CYOLTextureData &outData, int iMode);
        void DecompressYOL(CYOLTexture &input, CYOLTexture &output, int iMode);
        bool scanForAlpha(CYOLTextureHeader &header, CYOLTextureData data);
        void mapCubeMapSurfaces(CYOLTextureData &data, unsigned int uSurfaceSize, int p0, int p1, int p2, int p3,
                                int p4, int p5);
        void preMultiplyAlpha(CYOLTextureHeader &header, CYOLTextureData &data);
        // MIP chains: uCount levels below the top; levels below uFirst are rebuilt.
        void RegenerateMIPMaps(CYOLTextureHeader &header, CYOLTextureData &data, unsigned int uCount,
                               unsigned int uFirst);
        void ColourMipmaps(CYOLTextureHeader &header, CYOLTextureData &data, unsigned int uFirst);
        // iSurface < 0 selects every surface; bAllLevels includes the MIP levels.
        void FlipVertical(CYOLTextureHeader &header, CYOLTextureData &data, int iSurface, bool bAllLevels);
        void FlipHorizontal(CYOLTextureHeader &header, CYOLTextureData &data, int iSurface, bool bAllLevels);
        void RotateClockwise(CYOLTextureHeader &header, CYOLTextureData &data, int iSurface, bool bAllLevels);
        void RotateAntiClockwise(CYOLTextureHeader &header, CYOLTextureData &data, int iSurface, bool bAllLevels);
        void NormalMap(CYOLTextureHeader &header, CYOLTextureData &data, float fScale);
        // iMode: 0 nearest neighbour, 1 bilinear, 2 bicubic.
        void Resize(CYOLTextureHeader &header, CYOLTextureData &data, unsigned int uNewWidth, unsigned int uNewHeight,
                    int iMode);
        void Border(CYOLTextureHeader &header, CYOLTextureData &data, unsigned int uBorderWidth);
        // Instantiated for Pixel<uint8>, Pixel<uint16>, Pixel<uint32>, Pixel<float32>.
        template<typename T>
        void Bleed(CYOLTextureHeader &header, CYOLTextureData &data, Pixel<T> colour);

    private:
        YOLTextureUtilities();

        PixelFormatMap m_mapPixelFormats;
        CYOLTextureHeader *m_pInputHeader;
        CYOLTextureHeader *m_pOutputHeader;
        int m_iMode;
        PFParams *m_pPFParams;
        ConsoleLog m_Log;
    };

    template<typename TSrc, typename TDst>
    unsigned int YOLTextureUtilities::convertDataWithAllocate(const uint8 *pSrc, uint8 *&pDst, unsigned int uLength)
    {
        const std::uint64_t uDstLength = std::uint64_t(uLength) * sizeof(TDst) / sizeof(TSrc);
        uint8 *p = uDstLength > 0xFFFFFFFFu ? nullptr : new (std::nothrow) uint8[uDstLength];
        if (!p)
            throw YOLException("Could not allocate memory for precision conversion.");
        convertData(reinterpret_cast<const TSrc *>(pSrc), reinterpret_cast<TDst *>(p), uLength);
        pDst = p;
        return static_cast<unsigned int>(uDstLength);
    }

} // namespace yoltexlib
