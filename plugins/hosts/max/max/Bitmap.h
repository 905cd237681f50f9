// Stand-in of the 3ds Max SDK's bitmaps: 64-bit pixels (16 bits per channel) read and written from the
// top-left corner, the bitmap manager that creates them, and copies between bitmaps, resized.
//
// The stand-in's high-quality resize is an area average: each pixel of the target is the mean of the
// source area it covers, every source pixel weighted by the part of it that lies inside, per channel
// rounded to the nearest value.
#pragma once

#include <vector>

#include "max/MaxTypes.h"

namespace yolmax
{
    class BMM_Color_64
    {
    public:
        WORD r = 0, g = 0, b = 0, a = 0;
    };

    const int BMM_TRUE_64 = 6;

    class BitmapInfo
    {
    public:
        void SetWidth(WORD n) { m_nWidth = n; }
        void SetHeight(WORD n) { m_nHeight = n; }
        void SetAspect(float f) { m_fAspect = f; }
        void SetGamma(float f) { m_fGamma = f; }
        void SetType(int n) { m_nType = n; }
        WORD Width() const { return m_nWidth; }
        WORD Height() const { return m_nHeight; }
        float Aspect() const { return m_fAspect; }
        float Gamma() const { return m_fGamma; }
        int Type() const { return m_nType; }

    private:
        WORD m_nWidth = 0, m_nHeight = 0;
        float m_fAspect = 1.0f, m_fGamma = 1.0f;
        int m_nType = BMM_TRUE_64;
    };

    // CopyImage operations.
    enum : int
    {
        COPY_IMAGE_CROP = 0,
        COPY_IMAGE_RESIZE_LO_QUALITY = 1,
        COPY_IMAGE_RESIZE_HI_QUALITY = 2
    };

    class Bitmap
    {
    public:
        Bitmap(int nWidth, int nHeight);
        virtual ~Bitmap() = default;
        int Width() const { return m_nWidth; }
        int Height() const { return m_nHeight; }
        // Reads or writes nPixels pixels of row y from column x on; the count done (0 outside the bitmap,
        // fewer at the row's end).
        int GetPixels(int x, int y, int nPixels, BMM_Color_64 *ptr) const;
        int PutPixels(int x, int y, int nPixels, const BMM_Color_64 *ptr);
        // Fills this bitmap from another: COPY_IMAGE_CROP copies the common part and fills the rest,
        // the resizes scale the whole source to this size (both resize qualities are the area average).
        // TRUE when done; FALSE for no source or an unknown operation.
        int CopyImage(const Bitmap *from, int operation, BMM_Color_64 fillcolor, BitmapInfo *bi = nullptr);
        // Deletes a bitmap the caller owns (one the bitmap manager made).
        void DeleteThis() { delete this; }

    private:
        int m_nWidth, m_nHeight;
        std::vector<BMM_Color_64> m_vPixels;
    };

    class BitmapManager
    {
    public:
        virtual ~BitmapManager() = default;
        // A new black bitmap of the information's size (at least 1 x 1), which the caller owns.
        virtual Bitmap *Create(BitmapInfo *bi) = 0;
    };

    extern BitmapManager *TheManager;
} // namespace yolmax
