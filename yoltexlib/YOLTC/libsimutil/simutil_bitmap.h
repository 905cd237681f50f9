/* In-memory 32-bit bitmap that the YOLTC reference decoder writes into. */
#pragma once

#ifdef __cplusplus
extern "C"
{
#endif

/* Error codes of the last pixel write. */
#define BITMAP_ERR_NONE 0
#define BITMAP_ERR_OUT_OF_RANGE 4

    /* Column-major store: Columns[x] points at Height pixels of 4 bytes, blue, green, red, alpha. */
    typedef struct BITMAP_STRUCT
    {
        int Width;
        int Height;
        unsigned char **Columns;
        int HasAlpha;  /* clear: every written pixel gets alpha 255 */
        int ErrorCode; /* BITMAP_ERR_* of the last write */
        int Reserved[4];
    } BITMAP_STRUCT;

    /* Null for a side of 0 or less or when memory runs out. FillColour (B, G, R, A) may be null: opaque magenta. */
    BITMAP_STRUCT *new_bitmap(int Width, int Height, int AlphaMode, const unsigned char *FillColour);
    void delete_bitmap(BITMAP_STRUCT *pBitmap);
    /* 1 when (x, y) lies inside the bitmap and was stored, else 0 with error code 4. */
    int bitmap_set_pixel_rgba(BITMAP_STRUCT *pBitmap, int x, int y, int Red, int Green, int Blue, int Alpha);

#ifdef __cplusplus
}
#endif
