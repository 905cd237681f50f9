// The 3ds Max stand-in's bitmaps: pixel access, copies with the area-average resize, and the bitmap
// manager.
#include <algorithm>
#include <cmath>

#include "max/Bitmap.h"

namespace
{
    // The weights of the source cells [0, nFrom) under target cell i of nTo: cell i covers
    // [i * nFrom / nTo, (i + 1) * nFrom / nTo) of the source.
    struct SSpan
    {
        int nFirst;
        std::vector<double> vWeights; // per source cell from nFirst; they sum to nFrom / nTo
    };

    // Resizing 3 cells to 2 gives a scale of 1.5: target cell 0 starts at source cell 0 with
    // weights 1 and 0.5, target cell 1 starts at source cell 1 with weights 0.5 and 1. When
    // enlarging, several target cells can start at the same source cell.
    std::vector<SSpan> Spans(int nFrom, int nTo)
    {
        std::vector<SSpan> v(static_cast<size_t>(nTo));
        const double fScale = double(nFrom) / double(nTo);
        for (int i = 0; i < nTo; ++i)
        {
            const double fStart = i * fScale, fEnd = (i + 1) * fScale;
            SSpan &s = v[size_t(i)];
            s.nFirst = int(std::floor(fStart));
            // The test against nFrom keeps the span inside the source even when rounding puts the
            // last fEnd slightly above nFrom.
            for (int k = s.nFirst; k < nFrom && k < fEnd; ++k)
                s.vWeights.push_back(std::min<double>(k + 1, fEnd) - std::max<double>(k, fStart));
        }
        return v;
    }

    class CBitmapManager : public yolmax::BitmapManager
    {
    public:
        // Sizes below 1 become 1, so a bitmap made here has at least one pixel. The manager keeps
        // no pointer to it; releasing it is up to the caller.
        yolmax::Bitmap *Create(yolmax::BitmapInfo *bi) override
        {
            return bi ? new yolmax::Bitmap(std::max<int>(bi->Width(), 1), std::max<int>(bi->Height(), 1)) : nullptr;
        }
    };

    CBitmapManager s_Manager;
} // namespace

namespace yolmax
{
    // Set to a fixed address, so it is valid even for code that runs during static initialisation.
    BitmapManager *TheManager = &s_Manager;

    // The pixel count is taken from the clamped members, not the arguments, so both sizes must
    // stay declared before m_vPixels.
    Bitmap::Bitmap(int nWidth, int nHeight)
        : m_nWidth(std::max(nWidth, 0)), m_nHeight(std::max(nHeight, 0)),
          m_vPixels(size_t(m_nWidth) * size_t(m_nHeight))
    {
    }

    // Returns how many pixels were copied. A start outside the bitmap gives 0 and leaves ptr
    // untouched; a run past the right edge is cut, not continued on the next row: at width 10, x 8
    // and nPixels 5 copy 2.
    int Bitmap::GetPixels(int x, int y, int nPixels, BMM_Color_64 *ptr) const
    {
        if (!ptr || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || nPixels <= 0)
            return 0;
        const int n = std::min(nPixels, m_nWidth - x);
        std::copy_n(m_vPixels.begin() + std::ptrdiff_t(y) * m_nWidth + x, n, ptr);
        return n;
    }

    // Clips as GetPixels does, so a long run cannot overwrite the start of the next row.
    int Bitmap::PutPixels(int x, int y, int nPixels, const BMM_Color_64 *ptr)
    {
        if (!ptr || x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || nPixels <= 0)
            return 0;
        const int n = std::min(nPixels, m_nWidth - x);
        std::copy_n(ptr, n, m_vPixels.begin() + std::ptrdiff_t(y) * m_nWidth + x);
        return n;
    }

    // The size of this bitmap stays as it is and decides the result. A null source or an unknown
    // operation returns FALSE with the pixels unchanged.
    int Bitmap::CopyImage(const Bitmap *from, int operation, BMM_Color_64 fillcolor, BitmapInfo *)
    {
        if (!from)
            return FALSE;
        if (operation == COPY_IMAGE_CROP)
        {
            for (int y = 0; y < m_nHeight; ++y)
                for (int x = 0; x < m_nWidth; ++x)
                {
                    // GetPixels leaves c alone outside the source, so the fill colour remains
                    // there.
                    BMM_Color_64 c = fillcolor;
                    from->GetPixels(x, y, 1, &c);
                    m_vPixels[size_t(y) * size_t(m_nWidth) + size_t(x)] = c;
                }
            return TRUE;
        }
        if (operation != COPY_IMAGE_RESIZE_LO_QUALITY && operation != COPY_IMAGE_RESIZE_HI_QUALITY)
            return FALSE;
        // An empty source has no weights and an fArea of 0, which would make each mean 0 / 0.
        if (from->m_nWidth == 0 || from->m_nHeight == 0)
        {
            std::fill(m_vPixels.begin(), m_vPixels.end(), fillcolor);
            return TRUE;
        }
        const std::vector<SSpan> vColumns = Spans(from->m_nWidth, m_nWidth), vRows = Spans(from->m_nHeight, m_nHeight);
        // The source area under one target pixel, which is also the sum of its weights: 3 x 3 to 2
        // x 2 gives 2.25, made of 1, 0.5, 0.5 and 0.25.
        const double fArea = double(from->m_nWidth) / m_nWidth * double(from->m_nHeight) / m_nHeight;
        for (int y = 0; y < m_nHeight; ++y)
            for (int x = 0; x < m_nWidth; ++x)
            {
                double a[4] = {0, 0, 0, 0};
                const SSpan &r = vRows[size_t(y)], &c = vColumns[size_t(x)];
                for (size_t j = 0; j < r.vWeights.size(); ++j)
                    for (size_t i = 0; i < c.vWeights.size(); ++i)
                    {
                        const BMM_Color_64 &p =
                            from->m_vPixels[size_t(r.nFirst + int(j)) * size_t(from->m_nWidth) + size_t(c.nFirst) + i];
                        // Row share times column share is the area of this source pixel that lies
                        // under the target pixel.
                        const double w = r.vWeights[j] * c.vWeights[i];
                        a[0] += w * p.r;
                        a[1] += w * p.g;
                        a[2] += w * p.b;
                        a[3] += w * p.a;
                    }
                // Rounds to the nearest integer; the cap keeps a sum that rounding errors push too
                // high from wrapping round in the 16-bit WORD.
                const auto Mean = [fArea](double f) { return WORD(std::min(65535.0, std::floor(f / fArea + 0.5))); };
                m_vPixels[size_t(y) * size_t(m_nWidth) + size_t(x)] =
                    BMM_Color_64{Mean(a[0]), Mean(a[1]), Mean(a[2]), Mean(a[3])};
            }
        return TRUE;
    }
} // namespace yolmax
