// The compress and decompress pipeline: every surface and MIP level of a texture through the
// registered pixel format's encode or decode, with cube-face order, flipping and small levels handled.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "PFParams.h"
#include "PixelFormat.h"
#include "TextureWalk.h"
#include "YOLTexture.h"
#include "yol_utils.h"

namespace yoltexlib
{

    namespace
    {

        // Drives whole textures through one pixel format's encode or decode, surface by surface
        // and MIP level by MIP level. CompressYOL checks both headers, adapts precision, face
        // order and flip of the input, and codes the levels. DecompressYOL decodes into an
        // enlarged buffer, packs the levels, then undoes flip and face order. Both store the
        // headers in members while coding runs, and guards clear these on exit. Encoder parameters
        // last for one compress call and must be set again before the next.
        const char *const kNoFormat = "Could not retrieve PixelFormat object.";
        const char *const kCannotDecode = "Cannot decode data.";

        // Runs a function when the scope ends, normally or by an exception.
        template<typename F>
        class ScopeExit
        {
        public:
            // Copying is disabled, so the function runs once per guard. It must not let an
            // exception out, because a throwing destructor ends the program here. Several guards
            // in one scope run in reverse order of creation.
            explicit ScopeExit(F f) : m_f(std::move(f)) {}
            ~ScopeExit() { m_f(); }
            ScopeExit(const ScopeExit &) = delete;
            ScopeExit &operator=(const ScopeExit &) = delete;

        private:
            F m_f;
        };

        // Library order -> OpenGL order, and back.
        const int kToOGLFaces[6] = {4, 5, 0, 1, 3, 2};
        // The inverse of the table above: there face 0 goes to position 4, and here entry 4 is 0.
        const int kFromOGLFaces[6] = {2, 3, 5, 4, 0, 1};

        // True when a texel of the standard-type texture has alpha below full.
        bool hasNonFullAlpha(const CYOLTextureHeader &header, const CYOLTextureData &data)
        {
            const std::size_t texels = std::size_t(header.getSurfaceSizeInPixels()) * header.getNumSurfaces();
            bool found = false;
            withChannelType(header.getPrecMode(),
                            [&](auto *tag)
                            {
                                using P = std::remove_pointer_t<decltype(tag)>;
                                using T = ChannelOf<P>;
                                const P *p = reinterpret_cast<const P *>(data.getData());
                                // The count is also limited by the bytes present, so a header that
                                // promises more than the buffer holds does not lead the scan past
                                // its end.
                                const std::size_t n = std::min(texels, data.getDataSize() / sizeof(P));
                                for (std::size_t i = 0; i < n && !found; ++i)
                                    found = p[i][3] != ChannelTraits<T>::full();
                            });
            return found;
        }

        // Side at which a level is coded: at least one minimum block; formats with two-dimensional blocks
        // code whole blocks (the level repeated to fill them), as their level sizes count.
        unsigned int codedSide(unsigned int side, unsigned int block, bool wholeBlocks)
        {
            // With a block of 4 and whole blocks, a side of 6 becomes (6 + 3) / 4 * 4 = 8. Without
            // whole blocks 6 stays 6, and only a side below the block, such as 2, is raised to 4.
            return wholeBlocks ? (side + block - 1) / block * block : std::max(side, block);
        }

        bool hasWholeBlocks(const PixelFormat &format)
        {
            // A format whose minimum block is one texel wide or high gets only the lower limit,
            // not the rounding.
            return format.getMinBlockWidth() > 1 && format.getMinBlockHeight() > 1;
        }

        // The decoder reports an input it cannot read, whatever the reason, with its own message.
        bool inputHoldsTexture(const CYOLTextureHeader &header, const CYOLTextureData &data)
        {
            try
            {
                // Only a YOLException counts as an unreadable input; other exceptions pass through
                // to the caller.
                checkTexture(header, data);
            }
            catch (const YOLException &)
            {
                return false;
            }
            return true;
        }

    } // namespace

    bool YOLTextureUtilities::scanForAlpha(CYOLTextureHeader &header, CYOLTextureData data)
    {
        // Types other than the standard ones are not scanned and end up with the flag clear.
        const bool bAlpha = isStandardPixelType(header.getPixelType()) && hasNonFullAlpha(header, data);
        header.setAlpha(bAlpha);
        return bAlpha;
    }

    void YOLTextureUtilities::mapCubeMapSurfaces(CYOLTextureData &data, unsigned int uSurfaceSize, int p0, int p1,
                                                 int p2, int p3, int p4, int p5)
    {
        int target[6] = {p0, p1, p2, p3, p4, p5};
        bool seen[6] = {false, false, false, false, false, false};
        // The positions and the buffer size are checked before a surface moves, so a refused call
        // leaves the data as it was.
        for (int p : target)
        {
            if (p < 0 || p > 5 || seen[p])
                throw YOLException("Cube surface positions must be a permutation of 0 to 5.");
            seen[p] = true;
        }
        if (data.getDataSize() < std::uint64_t(uSurfaceSize) * 6)
            throw YOLException("Texture data is smaller than its header describes.");
        // Old surface i goes to position target[i]: follow each cycle with whole-surface swaps.
        std::uint8_t *base = data.getData();
        for (int i = 0; i < 6; ++i)
        {
            // Each swap puts one surface in its final position j, so the loop must end. With
            // kToOGLFaces, slot 0 is swapped with 4, 3, 1, 5 and 2 in turn, and these five swaps
            // settle all six faces.
            while (target[i] != i)
            {
                const int j = target[i];
                std::swap_ranges(base + std::size_t(i) * uSurfaceSize, base + std::size_t(i + 1) * uSurfaceSize,
                                 base + std::size_t(j) * uSurfaceSize);
                std::swap(target[i], target[j]);
            }
        }
    }

    void YOLTextureUtilities::preMultiplyAlpha(CYOLTextureHeader &header, CYOLTextureData &data)
    {
        if (!isStandardPixelType(header.getPixelType()))
            logAndThrow("Pre-Multiply Alpha requires standard pixel format: ARGB8888, ABGR16161616, ABGR32323232F");
        checkTexture(header, data);
        withChannelType(header.getPrecMode(),
                        [&](auto *tag)
                        {
                            using P = std::remove_pointer_t<decltype(tag)>;
                            using T = ChannelOf<P>;
                            P *p = reinterpret_cast<P *>(data.getData());
                            // The count comes from the header's total size rather than from the
                            // buffer, which is why checkTexture has to run first.
                            const std::size_t n = header.getTotalTextureSize() / sizeof(P);
                            for (std::size_t i = 0; i < n; ++i)
                            {
                                // Alpha, at index 3, stays as it is, so a second call would scale
                                // the colours again. With 8-bit channels, 200 at alpha 128 gives
                                // 25600 / 255 = 100. The 64-bit product has room for two full
                                // 32-bit channels.
                                for (unsigned int k = 0; k < 3; ++k)
                                {
                                    if constexpr (std::is_floating_point<T>::value)
                                        p[i][k] = p[i][k] * p[i][3];
                                    else // exact channel * alpha / full, truncated
                                        p[i][k] =
                                            static_cast<T>(std::uint64_t(p[i][k]) * p[i][3] / ChannelTraits<T>::full());
                                }
                            }
                        });
    }

    void YOLTextureUtilities::CompressYOL(CYOLTextureHeader &inHeader, CYOLTextureData &inData,
                                          CYOLTextureHeader &outHeader, CYOLTextureData &outData, int iMode)
    {
        // The encoder parameters serve this one call, however it ends.
        ScopeExit clearContext(
            [this]
            {
                // This guard exists before the first possible throw and is the last to run, so
                // parameters meant for this call do not reach the next one even when the format is
                // not found.
                m_pInputHeader = nullptr;
                m_pOutputHeader = nullptr;
                m_pPFParams = nullptr;
            });
        PixelFormat *pFormat = findPixelFormat(outHeader.getPixelType());
        if (pFormat == nullptr)
            throw YOLException(kNoFormat);
        PixelFormat &format = *pFormat;

        // Where the format leaves no choice it overrules the caller's twiddling flag. Otherwise
        // the flag stands, and the power-of-two rule below applies to the outcome.
        if (format.isAlwaysTwiddled())
        {
            outHeader.setTwiddled(true);
            if (format.isNeverTwiddled())
                logAndThrow(
                    "Warning: The PixelFormat object claims that it is both always twiddled and never twiddled.");
        }
        else if (format.isNeverTwiddled())
        {
            outHeader.setTwiddled(false);
        }
        if (outHeader.isTwiddled() && !(isPowerOfTwo(outHeader.getWidth()) && isPowerOfTwo(outHeader.getHeight())))
            logAndThrow(kTwiddledNeedsPowersOfTwo);
        if (!isStandardPixelType(inHeader.getPixelType()))
            logAndThrow("Can't compress data that isn't in one of YOLTexLib's standard formats.");
        if (!format.dimensionsAreLegal(outHeader.getWidth(), outHeader.getHeight()))
            logAndThrow("The dimensions of this image are illegal for the chosen pixel format.");
        // The loop below reads the input by the output's sizes: they must describe the same texture.
        const bool bReorderFaces = storesOGLFaceOrder(outHeader.getPixelType()) && outHeader.isCubeMap();
        // Reordering needs exactly six surfaces in addition, because mapCubeMapSurfaces exchanges
        // six.
        if (outHeader.getWidth() != inHeader.getWidth() || outHeader.getHeight() != inHeader.getHeight() ||
            outHeader.getMipMapCount() != inHeader.getMipMapCount() ||
            outHeader.getNumSurfaces() != inHeader.getNumSurfaces() ||
            (bReorderFaces && inHeader.getNumSurfaces() != 6))
            logAndThrow("The output header does not match the input texture.");
        checkTexture(inHeader, inData);

        // The input's alpha flag is set only by an encode that succeeds.
        const bool bCallersAlpha = inHeader.hasAlpha();
        bool bEncoded = false;
        ScopeExit restoreAlpha(
            [&]
            {
                if (!bEncoded)
                    inHeader.setAlpha(bCallersAlpha);
            });
        // The flag is measured on the texels rather than taken from the caller. It is set on the
        // input before a converted copy is made, so the copy's header carries it too, and
        // YOLTCEncode reads it from the input header.
        outHeader.setAlpha(hasNonFullAlpha(inHeader, inData));
        inHeader.setAlpha(outHeader.hasAlpha());

        // The caller's texture is never left converted: another precision is encoded from a copy.
        std::unique_ptr<CYOLTexture> pConverted;
        CYOLTextureHeader *pInHeader = &inHeader;
        CYOLTextureData *pInData = &inData;
        if (inHeader.getPrecMode() != format.getPrecMode())
        {
            pConverted.reset(new CYOLTexture(inHeader, inData));
            pConverted->getData().convertToPrecMode(format.getPrecMode(), pConverted->getHeader());
            pInHeader = &pConverted->getHeader();
            pInData = &pConverted->getData();
        }
        CYOLTextureHeader &source = *pInHeader;
        CYOLTextureData &sourceData = *pInData;

        // Taken after the conversion, since the walk through the input steps over converted
        // texels.
        const std::size_t texelBytes = source.getBitsPerPixel() / 8;
        const unsigned int mw = format.getMinBlockWidth(), mh = format.getMinBlockHeight();
        const bool bWholeBlocks = hasWholeBlocks(format);
        // Only the output loses the flag; the input header still tells whether its texels have
        // alpha.
        if (!format.hasAlpha())
            outHeader.setAlpha(false);

        // The face order and the flip of the caller's texture are undone on every exit.
        if (bReorderFaces)
            mapCubeMapSurfaces(sourceData, source.getSurfaceSize(), kToOGLFaces[0], kToOGLFaces[1], kToOGLFaces[2],
                               kToOGLFaces[3], kToOGLFaces[4], kToOGLFaces[5]);
        // The guard below is created after the reorder, so a reorder that was refused is not
        // undone. It precedes the flip guard and therefore runs after it, which takes the two
        // changes back in reverse order.
        const unsigned int uSourceSurfaceSize = source.getSurfaceSize();
        // A converted copy is dropped together with its changes, so only the caller's own texture
        // needs restoring.
        const bool bCallersTexture = !pConverted;
        ScopeExit restoreFaces(
            [&]
            {
                if (bReorderFaces && bCallersTexture)
                    mapCubeMapSurfaces(sourceData, uSourceSurfaceSize, kFromOGLFaces[0], kFromOGLFaces[1],
                                       kFromOGLFaces[2], kFromOGLFaces[3], kFromOGLFaces[4], kFromOGLFaces[5]);
            });

        // One buffer receives the levels of all surfaces in sequence, with pDst marking the next
        // free byte.
        outData = CYOLTextureData(outHeader.getTotalTextureSize());

        m_pInputHeader = &source;
        m_pOutputHeader = &outHeader;
        m_iMode = iMode;
        const std::int32_t iStart = getTime();

        // The rows are turned before encoding because nothing below rearranges the encoded data.
        const bool bFlip = outHeader.isFlipped();
        if (bFlip)
            FlipVertical(source, sourceData, -1, true);
        ScopeExit restoreFlip(
            [&]
            {
                if (bFlip && bCallersTexture)
                    FlipVertical(source, sourceData, -1, true);
            });

        std::uint8_t *pSrc = sourceData.getData();
        std::uint8_t *pDst = outData.getData();
        std::uint8_t *const pDstEnd = pDst + outData.getDataSize();
        std::vector<std::uint8_t> tile;
        for (unsigned int s = 0; s < outHeader.getNumSurfaces(); ++s)
        {
            unsigned int w = outHeader.getWidth(), h = outHeader.getHeight();
            for (unsigned int l = 0; l <= outHeader.getMipMapCount(); ++l)
            {
                unsigned int uWritten = 0;
                try
                {
                    const unsigned int tw = codedSide(w, mw, bWholeBlocks), th = codedSide(h, mh, bWholeBlocks);
                    if (tw != w || th != h)
                    {
                        // Level below the minimum block (or not whole blocks): encode it repeated to fill them.
                        assert(m_pInputHeader->getPrecMode() == ePREC_INT8 &&
                               "m_pInputHeader->getPrecMode()==ePREC_INT8");
                        // Coordinates wrap at the level's own size: when a 2 x 2 level fills a 4 x
                        // 4 tile, texel (3, 1) repeats (1, 1).
                        tile.assign(std::size_t(tw) * th * texelBytes, 0);
                        for (unsigned int y = 0; y < th; ++y)
                            for (unsigned int x = 0; x < tw; ++x)
                                std::memcpy(&tile[(std::size_t(y) * tw + x) * texelBytes],
                                            pSrc + (std::size_t(y % h) * w + x % w) * texelBytes, texelBytes);
                        uWritten = format.encode(tile.data(), pDst, tw, th);
                    }
                    else
                    {
                        uWritten = format.encode(pSrc, pDst, w, h);
                    }
                }
                catch (const YOLException &)
                {
                    // The format's own exception keeps its message; anything else is logged and
                    // replaced by a general one.
                    throw;
                }
                catch (...)
                {
                    logAndThrow("An error occurred in the pixel format encoder.");
                }
                // Formats report failure as 0 bytes. A count above the bytes left would carry pDst
                // past the end of the buffer.
                if (uWritten == 0 || uWritten > std::size_t(pDstEnd - pDst))
                    logAndThrow("Failed to encode MIP-level");
                // The input advances by the level's own texels even when a larger tile was
                // encoded, while the output advances by what the encoder reported. A 2 x 2 level
                // of 4-byte texels moves pSrc by 16 bytes.
                pSrc += std::size_t(w) * h * texelBytes;
                pDst += uWritten;
                w = halveSide(w);
                h = halveSide(h);
            }
        }

        if (m_pPFParams != nullptr)
            m_pPFParams->log();
        log("Time to compress %s %d\n", format.getName().c_str(), static_cast<int>(getTime() - iStart));
        // Set last, so that a throw at an earlier step brings back the caller's alpha flag.
        bEncoded = true;
    }

    void YOLTextureUtilities::DecompressYOL(CYOLTextureHeader &inHeader, CYOLTextureData &inData,
                                            CYOLTextureHeader &outHeader, CYOLTextureData &outData, int iMode)
    {
        m_iMode = iMode;
        // The output starts with the input's sizes, levels and surfaces; its pixel type and flags
        // are adapted as decoding proceeds.
        outHeader = inHeader;
        if (inHeader.getPixelType() == ePT_NONE)
            logAndThrow("Unrecognised texture type.");
        PixelFormat *pFormat = findPixelFormat(inHeader.getPixelType());
        if (pFormat == nullptr)
            throw YOLException(kNoFormat);
        PixelFormat &format = *pFormat;
        const unsigned int mw = format.getMinBlockWidth(), mh = format.getMinBlockHeight();
        const bool bWholeBlocks = hasWholeBlocks(format);
        // Texels come out in the standard type of the format's own precision; no conversion to
        // another precision follows.
        outHeader.setPixelType(getStandardPixelType(format.getPrecMode()));

        // Never decode past the input: its sizes, bytes, twiddling and faces are checked first (twiddled texels
        // would be addressed out of range).
        const bool bReorderFaces = storesOGLFaceOrder(inHeader.getPixelType()) && outHeader.isCubeMap();
        if (!inputHoldsTexture(inHeader, inData) || inHeader.getWidth() == 0 || inHeader.getHeight() == 0 ||
            !undecodableReason(inHeader).empty())
            logAndThrow(kCannotDecode);

        // Room for each level decoded as whole blocks.
        const std::size_t outTexel = outHeader.getBitsPerPixel() / 8;
        // A level is decoded at its coded size before it is cut to its own: a 2 x 2 level in 4 x 4
        // blocks writes 16 texels and keeps 4. The sum is kept in 64 bits and checked before it is
        // narrowed for resizeBuffer.
        std::uint64_t uBlockTexels = 0;
        {
            unsigned int w = inHeader.getWidth(), h = inHeader.getHeight();
            for (unsigned int l = 0; l <= inHeader.getMipMapCount(); ++l)
            {
                uBlockTexels += std::uint64_t(codedSide(w, mw, bWholeBlocks)) * codedSide(h, mh, bWholeBlocks);
                w = halveSide(w);
                h = halveSide(h);
            }
        }
        const std::uint64_t uScratchSize = uBlockTexels * outTexel * inHeader.getNumSurfaces();
        checkScratchSize(uScratchSize);
        outData.resizeBuffer(static_cast<unsigned int>(uScratchSize));

        m_pInputHeader = &inHeader;
        m_pOutputHeader = &outHeader;
        ScopeExit clearContext(
            [this]
            {
                // Unlike the guard in CompressYOL, this one leaves the encoder parameters alone.
                m_pInputHeader = nullptr;
                m_pOutputHeader = nullptr;
            });
        const std::int32_t iStart = getTime();

        const std::uint8_t *pSrc = inData.getData();
        const std::uint8_t *const pSrcEnd = pSrc + inData.getDataSize();
        std::uint8_t *pDst = outData.getData();
        for (unsigned int s = 0; s < inHeader.getNumSurfaces(); ++s)
        {
            unsigned int w = inHeader.getWidth(), h = inHeader.getHeight();
            for (unsigned int l = 0; l <= inHeader.getMipMapCount(); ++l)
            {
                // Decoded rows lie tw texels apart and are packed to w afterwards. Packing runs
                // from the top down because a row's target lies before its source: with w = 2 and
                // tw = 4, row 1 moves from texel 4 to texel 2. Rows from h onwards are not kept,
                // and a following level is written over them.
                const unsigned int tw = codedSide(w, mw, bWholeBlocks), th = codedSide(h, mh, bWholeBlocks);
                unsigned int uRead = 0;
                try
                {
                    // The returned count is the step to the next level, so it must equal the
                    // level's stored size or the levels after it are read from the wrong place.
                    uRead = format.decode(const_cast<std::uint8_t *>(pSrc), pDst, tw, th);
                }
                catch (const YOLException &)
                {
                    throw;
                }
                catch (...)
                {
                    logAndThrow("An error occurred in the pixel format decoder.");
                }
                if (uRead == 0 || uRead > std::size_t(pSrcEnd - pSrc))
                    logAndThrow(kCannotDecode);
                // Keep the level's own w x h texels, rows w apart.
                if (tw != w)
                    for (unsigned int r = 1; r < h; ++r)
                        std::memmove(pDst + std::size_t(r) * w * outTexel, pDst + std::size_t(r) * tw * outTexel,
                                     w * outTexel);
                pDst += std::size_t(w) * h * outTexel;
                pSrc += uRead;
                w = halveSide(w);
                h = halveSide(h);
            }
            // The flip needs the surface's levels already packed as outHeader describes them, so
            // it waits until the last level is done.
            if (outHeader.isFlipped())
                FlipVertical(outHeader, outData, static_cast<int>(s), true);
        }

        log("Time to decompress %s: %d\n", format.getName().c_str(), static_cast<int>(getTime() - iStart));

        // Both flags described the stored data. The flipped flag can be cleared only now, because
        // the loop tests it for each surface.
        outHeader.setTwiddled(false);
        outHeader.setFlipped(false);
        // Whole surfaces are exchanged by their packed size, so this has to wait until all of them
        // are decoded.
        if (bReorderFaces)
            mapCubeMapSurfaces(outData, outHeader.getSurfaceSize(), kFromOGLFaces[0], kFromOGLFaces[1],
                               kFromOGLFaces[2], kFromOGLFaces[3], kFromOGLFaces[4], kFromOGLFaces[5]);
        // Scanning the decoded texels replaces the alpha flag copied from the input header.
        outHeader.setAlpha(hasNonFullAlpha(outHeader, outData));
        // Cuts off the extra room that was needed for decoding whole blocks; the packed texels lie
        // at the front of the buffer.
        outData.resizeBuffer(outHeader.getTotalTextureSize());
    }

    void YOLTextureUtilities::DecompressYOL(CYOLTexture &input, CYOLTexture &output, int iMode)
    {
        DecompressYOL(input.getHeader(), input.getData(), output.getHeader(), output.getData(), iMode);
    }

} // namespace yoltexlib
