// The viewer's icon set: its toolbar icons in the shared arrays (entries 129 to 179), its tree icons, the
// title-bar icons of its windows and the cursors of the mouse modes.
#pragma once

#include <fx.h>

#include <cstdint>

// Built once by Init (after the application has its display) and freed once by Destroy; windows, items and
// buttons only borrow the icons and cursors. Init on a built set or Destroy on an empty one is a programming
// error.
class TovanIcons
{
public:
    enum
    {
        eNumIcons = 180, // entries of each shared array: the shared set's below 129, the viewer's 129 to 179
        eFirstToolbarIcon = 129,
        eNumTreeIcons = 12,
        eNumTitlebarIcons = 5,
        eNumCursors = 3
    };
    // Entries of ppIcon16only.
    enum ETreeIcon
    {
        eBlur = 0,
        eBright,
        eColorMixer,
        eInternet,
        eMask,
        eNode,
        eTrojan,
        eVideocam,
        eBrightNext,
        eMaskNext,
        eTrojanNext,
        eVideocamNext
    };
    // Entries of ppCursor.
    enum ECursor
    {
        eCursorPan = 0,
        eCursorRotate = 1,
        eCursorZoom = 2
    };
    // Toolbar triples: base index of the normal picture (hot + 1, disabled + 2).
    enum EToolbarIcon
    {
        eSelect = 129,
        eCompile = 132,
        eFit = 135,
        eFitAll = 138,
        ePan = 141,
        ePause = 144,
        ePlay = 147,
        eRotate = 150,
        eDocUp = 153,
        eZoom = 156,
        eMaskAdd = 159,
        eMaskClose = 162,
        eMaskOk = 165,
        eFile = 168,
        eDiskette = 171,
        eDel = 174,
        eLocation = 177
    };

    static FXIcon **ppIcon16only;
    static FXIcon **ppIconTitlebarBack;
    static FXCursor **ppCursor;

    // Builds the shared set with nIcons entries (at least eNumIcons) and the viewer's icons, and nCursors
    // cursor slots (at least eNumCursors).
    static void Init(FXApp *pApp, int nIcons, int nCursors);
    static void Init(FXApp *pApp) { Init(pApp, eNumIcons, eNumCursors); }
    // Frees every icon and cursor, the shared set's included, and nulls every array pointer.
    static void Destroy();
};

// A created colour cursor of the PNG image's size (nBytes of PNG data) with its hot spot at (0, 0); fully
// transparent pixels carry no colour. Null when the bytes are no PNG image.
FXCursor *CreateCursorFromPNG(FXApp *pApp, const void *pPNG, size_t nBytes);
// Sets every 32-bit pixel whose alpha byte (the highest) is 0 to 0.
void ForceRGBToZerosIfAlphaZero(uint32_t *pPixels, size_t nCount);
// Swaps the two bytes within each 16-bit half of every pixel (bytes 0,1,2,3 become 1,0,3,2).
void ConvertToMacOSColourSpace(uint32_t *pPixels, size_t nCount);
