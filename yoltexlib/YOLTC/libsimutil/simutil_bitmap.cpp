// In-memory 32-bit bitmap: column table, BGRA pixels, alpha flag and last-write error code.
#include "simutil_bitmap.h"

#include <cstdlib>
#include <cstring>

#include "simutil_util.h"

// Creates, frees and writes pixels of a bitmap reached as Columns[x] + 4 * y. new_bitmap returns
// null for non-positive sizes or failed allocation, and its result is released with delete_bitmap.
// HasAlpha, fixed at creation, decides whether bitmap_set_pixel_rgba stores the given alpha or
// 255.
extern "C" BITMAP_STRUCT *new_bitmap(int Width, int Height, int AlphaMode, const unsigned char *FillColour)
{
    if (Width <= 0 || Height <= 0)
        return nullptr;
    BITMAP_STRUCT *pBitmap = static_cast<BITMAP_STRUCT *>(calloc(1, sizeof(BITMAP_STRUCT)));
    if (!pBitmap)
        return nullptr;
    pBitmap->Width = Width;
    pBitmap->Height = Height;
    pBitmap->HasAlpha = (AlphaMode == 1) ? 1 : 0;

    // Opaque magenta in BGRA order, used when the caller gives no fill colour.
    unsigned char Fill[4] = {255, 0, 255, 255};
    if (FillColour)
    {
        memcpy(Fill, FillColour, 4);
        if (!pBitmap->HasAlpha)
            Fill[3] = 255;
    }
    pBitmap->Columns = reinterpret_cast<unsigned char **>(util_alloc_2d(Width, Height, 4, Fill));
    if (!pBitmap->Columns)
    {
        free(pBitmap);
        return nullptr;
    }
    return pBitmap;
}

extern "C" void delete_bitmap(BITMAP_STRUCT *pBitmap)
{
    if (!pBitmap)
        return;
    // Width and Height must still be those used for the allocation.
    util_free_2d(pBitmap->Width, pBitmap->Height, reinterpret_cast<void **>(pBitmap->Columns));
    free(pBitmap);
}

extern "C" int bitmap_set_pixel_rgba(BITMAP_STRUCT *pBitmap, int x, int y, int Red, int Green, int Blue, int Alpha)
{
    if (x < 0 || y < 0 || x >= pBitmap->Width || y >= pBitmap->Height)
    {
        // Nothing is written; the code lasts until the next call, which overwrites it.
        pBitmap->ErrorCode = BITMAP_ERR_OUT_OF_RANGE;
        return 0;
    }
    unsigned char *p = pBitmap->Columns[x] + 4 * y;
    p[0] = static_cast<unsigned char>(Blue & 0xFF);
    p[1] = static_cast<unsigned char>(Green & 0xFF);
    p[2] = static_cast<unsigned char>(Red & 0xFF);
    p[3] = pBitmap->HasAlpha ? static_cast<unsigned char>(Alpha & 0xFF) : 255;
    pBitmap->ErrorCode = BITMAP_ERR_NONE;
    return 1;
}
