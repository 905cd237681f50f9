// Borders for YOLTC encoding: shrink and mirror the image into a margin (cube faces take their
// margin from the adjoining faces); non-power-of-two textures are extended to the next powers of two.
#include <cstring>

#include "TextureWalk.h"

namespace yoltexlib
{

    // Gives textures a mirrored margin inside their own buffer. When both sides are powers of two
    // the size stays: the image is shrunk, moved inwards and surrounded by its reflection, and
    // cube faces then replace their edge strips with texels of the adjoining faces. Other
    // textures, unless they are cube maps, grow to the next powers of two; ExpandImage spreads
    // their rows and TileImage fills the added space. The header is changed only after the pixels
    // are done.
    int ExpandImage(uint32 *pixels, unsigned int &width, unsigned int &height, int extraX, int extraY, int precision)
    {
        if (pixels == nullptr)
            return 0;
        // The texel size is counted in 32-bit words to match the pointer type: a 4-byte texel is 1
        // word, a 16-byte texel 4. A result of 0 is refused with both sizes untouched.
        const std::size_t texelWords = workingTexelSize(static_cast<E_PRECMODE>(precision)) / 4;
        if (texelWords == 0)
            return 0;
        const std::size_t oldRow = width * texelWords;
        const std::size_t newRow = (width + extraX) * texelWords;
        // Rows move last to first because, for a growing width, a row's target lies at or beyond
        // its source. Widening 3 texels to 4 puts row 1 at texels 4 to 6, and texel 6 is the old
        // start of row 2. The buffer must already have room for the new size; the added texels are
        // not cleared.
        for (unsigned int y = height; y-- > 0;)
            std::memmove(pixels + y * newRow, pixels + y * oldRow, oldRow * sizeof(uint32));
        width += extraX;
        height += extraY;
        return 1;
    }

    namespace
    {

        const char *const kTooSmall = "Texture is too small for a border of this width.";

        // Cube-map edge strips. Faces form a cross: 4 above 0, 5 below, 3 left, 2 right, 1 opposite.
        // A strip texel at distance k from the face's outer edge and position u along it takes the source
        // face's shrunk-image texel (x, y), each given as one of these forms.
        enum StripCoord
        {
            U,
            // Used where two faces meet with opposite directions along the seam.
            N1MinusU,
            // The last four columns or rows of the source image; the strip's innermost line, k =
            // 3, gets the outermost one, n - 1.
            N4PlusK,
            // The first four columns or rows, with k = 3 getting 0 and k = 0 getting 3.
            ThreeMinusK
        };
        enum StripEdge
        {
            Top,
            Bottom,
            Left,
            Right
        };
        struct CubeStrip
        {
            int face;
            StripEdge edge;
            int source;
            StripCoord x, y;
        };

        // Six faces with four edges each. A seam appears twice, once from either side: the top of
        // face 0 reads the last rows of face 4, and the bottom of face 4 reads the first rows of
        // face 0. A change to one entry needs its partner checked.
        const CubeStrip kCubeStrips[24] = {
            {0, Top, 4, U, N4PlusK},
            {0, Bottom, 5, U, ThreeMinusK},
            {0, Left, 3, N4PlusK, U},
            {0, Right, 2, ThreeMinusK, U},
            {1, Top, 4, N1MinusU, ThreeMinusK},
            {1, Bottom, 5, N1MinusU, N4PlusK},
            {1, Left, 2, N4PlusK, U},
            {1, Right, 3, ThreeMinusK, U},
            {2, Top, 4, N4PlusK, N1MinusU},
            {2, Bottom, 5, N4PlusK, U},
            {2, Left, 0, N4PlusK, U},
            {2, Right, 1, ThreeMinusK, U},
            {3, Top, 4, ThreeMinusK, U},
            {3, Bottom, 5, ThreeMinusK, N1MinusU},
            {3, Left, 1, N4PlusK, U},
            {3, Right, 0, ThreeMinusK, U},
            {4, Top, 1, N1MinusU, ThreeMinusK},
            {4, Bottom, 0, U, ThreeMinusK},
            {4, Left, 3, U, ThreeMinusK},
            {4, Right, 2, N1MinusU, ThreeMinusK},
            {5, Top, 0, U, N4PlusK},
            {5, Bottom, 1, N1MinusU, N4PlusK},
            {5, Left, 3, N1MinusU, N4PlusK},
            {5, Right, 2, U, N4PlusK},
        };

        int stripCoord(StripCoord c, int n, int u, int k)
        {
            switch (c)
            {
                case U: return u;
                case N1MinusU: return n - 1 - u;
                case N4PlusK: return n - 4 + k;
                case ThreeMinusK: return 3 - k;
            }
            return 0;
        }

        // Faces of side w at faces[0..5]; each shrunk image starts at texel (4, 4).
        template<typename T>
        void copyCubeStrips(Pixel<T> *const faces[6], int w)
        {
            // The margin takes 4 texels at each edge, so w = 16 gives n = 8. For the top of face
            // 0, k = 0 and u = 0 write texel (4, 0) from (4, 8) of face 4, and k = 3 reads row 11,
            // the last of that shrunk image.
            const int n = w - 8;
            // Reads stay within the shrunk images and writes within the margins, so the strips can
            // be copied in any order. The 4 x 4 corners are not written and keep what TileImage
            // put there.
            for (const CubeStrip &strip : kCubeStrips)
            {
                Pixel<T> *dst = faces[strip.face];
                const Pixel<T> *src = faces[strip.source];
                for (int k = 0; k < 4; ++k)
                {
                    for (int u = 0; u < n; ++u)
                    {
                        int dx = 0, dy = 0;
                        switch (strip.edge)
                        {
                            case Top:
                                dx = 4 + u;
                                dy = k;
                                break;
                            case Bottom:
                                dx = 4 + u;
                                // k counts inwards from the outer edge, so the bottom and right
                                // strips run backwards.
                                dy = w - 1 - k;
                                break;
                            case Left:
                                dx = k;
                                dy = 4 + u;
                                break;
                            case Right:
                                dx = w - 1 - k;
                                dy = 4 + u;
                                break;
                        }
                        const int sx = 4 + stripCoord(strip.x, n, u, k), sy = 4 + stripCoord(strip.y, n, u, k);
                        dst[static_cast<std::size_t>(dy) * w + dx] = src[static_cast<std::size_t>(sy) * w + sx];
                    }
                }
            }
        }

        // Smallest power of two not below u: 100 gives 128, and 128 stays. Above 0x80000000 p
        // would wrap to 0 and the loop would not end, so the caller must limit u first.
        unsigned int nextPowerOfTwo(unsigned int u)
        {
            unsigned int p = 1;
            while (p < u)
                p *= 2;
            return p;
        }

    } // namespace

    void YOLTextureUtilities::Border(CYOLTextureHeader &header, CYOLTextureData &data, unsigned int uBorderWidth)
    {
        // Only working pixels can be shrunk and mirrored.
        if (!isStandardPixelType(header.getPixelType()))
            logAndThrow("Unrecognised precision mode for Border calculation.");
        checkTexture(header, data);
        checkNotEmpty(header);
        const unsigned int w = header.getWidth(), h = header.getHeight();
        const unsigned int surfaces = header.getNumSurfaces();
        const std::size_t surfaceSize = header.getSurfaceSize();
        const E_PRECMODE prec = header.getPrecMode();

        if (isPowerOfTwo(w) && isPowerOfTwo(h))
        {
            if (header.isCubeMap())
            {
                if (surfaces != 6 || w != h)
                    throw YOLException("Cube map border requires six square faces.");
                if (w < 16)
                    throw YOLException(kTooSmall);
                // The lambda's pointer argument serves only to carry the pixel type for this
                // precision.
                withChannelType(prec,
                                [&](auto *tag)
                                {
                                    using P = std::remove_pointer_t<decltype(tag)>;
                                    P *faces[6];
                                    for (unsigned int f = 0; f < 6; ++f)
                                    {
                                        faces[f] = reinterpret_cast<P *>(data.getData() + f * surfaceSize);
                                        DownSizeImage(faces[f], static_cast<int>(w), static_cast<int>(w),
                                                      static_cast<int>(w - 8), static_cast<int>(w - 8));
                                        TileImage(faces[f], static_cast<int>(w), static_cast<int>(w), 4, 4, false,
                                                  false);
                                    }
                                    // All six faces must be shrunk and shifted before this call,
                                    // because each strip reads the finished image of a neighbour.
                                    copyCubeStrips(faces, static_cast<int>(w));
                                });
            }
            else
            {
                // Three border widths keep the shrunk width, w - 2 * uBorderWidth, at least as
                // large as the margin mirrored from it. A border of 8 needs 24 texels, so 32 is
                // the first power of two that passes. The product is taken in 64 bits so that a
                // huge border cannot wrap. The margin above and below is 4 rows whatever the
                // border width.
                if (w < std::max<std::uint64_t>(16, std::uint64_t(3) * uBorderWidth) || h < 16)
                    throw YOLException(kTooSmall);
                withChannelType(prec,
                                [&](auto *tag)
                                {
                                    using P = std::remove_pointer_t<decltype(tag)>;
                                    for (unsigned int s = 0; s < surfaces; ++s)
                                    {
                                        P *p = reinterpret_cast<P *>(data.getData() + s * surfaceSize);
                                        ShrinkImage(p, static_cast<int>(w), static_cast<int>(h),
                                                    static_cast<int>(w - 2 * uBorderWidth), static_cast<int>(h - 8));
                                        TileImage(p, static_cast<int>(w), static_cast<int>(h),
                                                  static_cast<int>(uBorderWidth), 4, false, false);
                                    }
                                });
            }
            header.setBorder(true);
            return;
        }
        // Cube maps of other sizes are left unchanged and without the border flag.
        if (header.isCubeMap())
            return;

        // Extend to the next powers of two with a centred, mirrored margin.
        if (w > 0x40000000u || h > 0x40000000u)
            throw YOLException("Couldn't allocate memory for resizing of texture");
        // The limit above keeps the results within a positive int, as the casts below need:
        // 0x40000000 maps to itself, but one more would give 0x80000000.
        const unsigned int pw = nextPowerOfTwo(w), ph = nextPowerOfTwo(h);
        // The new size is tried on a copy of the header, before the caller's header or data
        // change.
        CYOLTextureHeader next = header;
        next.setPixelType(getStandardPixelType(prec));
        getPixelFormat(next.getPixelType());
        next.setWidth(pw);
        next.setHeight(ph);
        checkTextureSize(next);
        const std::size_t newSize = next.getSurfaceSize();
        // Surface s then begins at s * newSize, with its rows still packed at the old width.
        restrideSurfaces(data, surfaces, surfaceSize, newSize);
        withChannelType(prec,
                        [&](auto *tag)
                        {
                            using P = std::remove_pointer_t<decltype(tag)>;
                            for (unsigned int s = 0; s < surfaces; ++s)
                            {
                                std::uint8_t *p = data.getData() + s * newSize;
                                // ExpandImage changes the sizes it is given, so each surface
                                // starts from fresh copies.
                                unsigned int ew = w, eh = h;
                                ExpandImage(reinterpret_cast<uint32 *>(p), ew, eh, static_cast<int>(pw - w),
                                            static_cast<int>(ph - h), prec);
                                // An odd surplus cannot be halved: a width of 101 grows by 27 to
                                // 128 with an offset of 13, and the flag tells TileImage of the
                                // extra texel.
                                TileImage(reinterpret_cast<P *>(p), static_cast<int>(pw), static_cast<int>(ph),
                                          static_cast<int>((pw - w) / 2), static_cast<int>((ph - h) / 2),
                                          (pw - w) % 2 == 1, (ph - h) % 2 == 1);
                            }
                        });
        header.setWidth(pw);
        header.setHeight(ph);
        header.setBorder(true);
    }

} // namespace yoltexlib
