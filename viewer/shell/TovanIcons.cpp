// The viewer's icon set and cursors.
#include "TovanIcons.h"

#include "CommonIcons.h"
#include "CommonRes.h"

#include <FXPNGIcon.h>

#include <cassert>

// Turns PNG images held in memory into toolbar, tree and title-bar icons and mouse cursors. Init
// has the shared set built first, then writes the toolbar pictures into its arrays and fills three
// arrays of its own. Destroy takes the viewer's entries out of the shared arrays before the shared
// set goes, then frees its own. The static pointers double as the state of the set: null before
// Init and again after Destroy, which the assertions of both check.
FXIcon **TovanIcons::ppIcon16only = nullptr;
FXIcon **TovanIcons::ppIconTitlebarBack = nullptr;
FXCursor **TovanIcons::ppCursor = nullptr;

namespace
{
    // One toolbar picture in two sizes; both arrays run normal, hot, disabled, matching the
    // entries nBase, nBase + 1 and nBase + 2 that Init fills.
    struct STriple
    {
        int nBase;
        const unsigned char *ap16[3];
        const unsigned char *ap24[3];
    };

// Pastes the stem into six resource names, so a new stem needs all six arrays in CommonRes: fit
// gives fit_16_png, fit_16_hot_png, fit_16_dis_png and the same three with 24.
#define TOVAN_TRIPLE(base, stem)                                                                                       \
    {                                                                                                                  \
        base, {CommonRes::stem##_16_png, CommonRes::stem##_16_hot_png, CommonRes::stem##_16_dis_png},                  \
        {                                                                                                              \
            CommonRes::stem##_24_png, CommonRes::stem##_24_hot_png, CommonRes::stem##_24_dis_png                       \
        }                                                                                                              \
    }

    // Each row carries its own base, so the order of rows is free. The 17 rows of three fill
    // entries 129 to 179 without a gap: the last base is 177, and 177 + 2 = 179.
    const STriple kTriples[] = {
        TOVAN_TRIPLE(TovanIcons::eSelect, select),     TOVAN_TRIPLE(TovanIcons::eCompile, compile),
        TOVAN_TRIPLE(TovanIcons::eFit, fit),           TOVAN_TRIPLE(TovanIcons::eFitAll, fitall),
        TOVAN_TRIPLE(TovanIcons::ePan, pan),           TOVAN_TRIPLE(TovanIcons::ePause, pause),
        TOVAN_TRIPLE(TovanIcons::ePlay, play),         TOVAN_TRIPLE(TovanIcons::eRotate, rotate),
        TOVAN_TRIPLE(TovanIcons::eDocUp, doc_up),      TOVAN_TRIPLE(TovanIcons::eZoom, zoom),
        TOVAN_TRIPLE(TovanIcons::eMaskAdd, mask_add),  TOVAN_TRIPLE(TovanIcons::eMaskClose, mask_close),
        TOVAN_TRIPLE(TovanIcons::eMaskOk, mask_ok),    TOVAN_TRIPLE(TovanIcons::eFile, file),
        TOVAN_TRIPLE(TovanIcons::eDiskette, diskette), TOVAN_TRIPLE(TovanIcons::eDel, del),
        TOVAN_TRIPLE(TovanIcons::eLocation, location),
    };

    // Must keep the order of ETreeIcon, whose values index the finished array; an initialiser left
    // out would become a null pointer.
    const unsigned char *const kTreeIcons[TovanIcons::eNumTreeIcons] = {
        CommonRes::blur_16_png,      CommonRes::bright_16_png,      CommonRes::color_mixer_16_png,
        CommonRes::internet_16_png,  CommonRes::mask_16_png,        CommonRes::node_16_png,
        CommonRes::trojan_16_png,    CommonRes::videocam_16_png,    CommonRes::bright_next_16_png,
        CommonRes::mask_next_16_png, CommonRes::trojan_next_16_png, CommonRes::videocam_next_16_png,
    };

    // The position is the index and differs from the tree's: the mask is entry 1 here, but eMask
    // is 4. The pictures are shared with the tree, yet each icon is blended for one background, so
    // these become separate icons.
    const unsigned char *const kTitlebarIcons[TovanIcons::eNumTitlebarIcons] = {
        CommonRes::bright_16_png, CommonRes::mask_16_png, CommonRes::videocam_16_png, CommonRes::internet_16_png,
        CommonRes::trojan_16_png};

    // The pictures of the pan, rotate and zoom cursors.
    struct SPicture
    {
        const unsigned char *pBytes;
        size_t nBytes;
    };
    // Rows follow ECursor. sizeof yields the length of the image only because these names are
    // arrays, not pointers; CreateCursorFromPNG needs it to bound its stream.
    const SPicture kCursors[TovanIcons::eNumCursors] = {{CommonRes::pan_24_png, sizeof(CommonRes::pan_24_png)},
                                                        {CommonRes::rotate_24_png, sizeof(CommonRes::rotate_24_png)},
                                                        {CommonRes::zoom_24_png, sizeof(CommonRes::zoom_24_png)}};

    // The caller owns the icon. blend works on the pixels in memory, which create releases after
    // handing them to the display, so it has to come first.
    FXIcon *MakeCreated(FXApp *pApp, const unsigned char *pPNG, FXColor background)
    {
        FXIcon *pIcon = new FXPNGIcon(pApp, pPNG);
        pIcon->blend(background);
        pIcon->create();
        return pIcon;
    }

    // Takes the pointer by reference so that the caller's static itself becomes null, as the
    // assertion in Init expects. nCount must match the number of entries allocated.
    void DeleteAll(FXIcon **&ppIcons, int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            delete ppIcons[i];
        delete[] ppIcons;
        ppIcons = nullptr;
    }
}

void TovanIcons::Init(FXApp *pApp, int nIcons, int nCursors)
{
    // The highest shared entry written below is eLocation + 2 = 179, hence at least 180 entries.
    assert(nIcons >= eNumIcons && nCursors >= eNumCursors);
    assert(!ppIcon16only && !ppIconTitlebarBack && !ppCursor);

    // Toolbar triples in both sizes, blended over the base colour.
    CommonIcons::Init(pApp, nIcons);
    const FXColor base = pApp->getBaseColor();
    for (const STriple &t : kTriples)
    {
        for (int i = 0; i < 3; ++i)
        {
            CommonIcons::ppIcon16[t.nBase + i] = MakeCreated(pApp, t.ap16[i], base);
            CommonIcons::ppIcon24[t.nBase + i] = MakeCreated(pApp, t.ap24[i], base);
        }
    }

    // Tree icons over the back colour, title-bar icons over the border colour.
    ppIcon16only = new FXIcon *[eNumTreeIcons]();
    for (int i = 0; i < eNumTreeIcons; ++i)
        ppIcon16only[i] = MakeCreated(pApp, kTreeIcons[i], pApp->getBackColor());
    ppIconTitlebarBack = new FXIcon *[eNumTitlebarIcons]();
    for (int i = 0; i < eNumTitlebarIcons; ++i)
        ppIconTitlebarBack[i] = MakeCreated(pApp, kTitlebarIcons[i], pApp->getBorderColor());

    // The parentheses null every slot. Slots from eNumCursors on stay null here, and Destroy
    // deletes only the first eNumCursors.
    ppCursor = new FXCursor *[nCursors]();
    for (int i = 0; i < eNumCursors; ++i)
        ppCursor[i] = CreateCursorFromPNG(pApp, kCursors[i].pBytes, kCursors[i].nBytes);
}

void TovanIcons::Destroy()
{
    assert(ppIcon16only && ppIconTitlebarBack && ppCursor && CommonIcons::ppIcon16);

    // The viewer's entries of the shared arrays, then the shared set with its arrays.
    for (int i = eFirstToolbarIcon; i < eNumIcons; ++i)
    {
        delete CommonIcons::ppIcon16[i];
        delete CommonIcons::ppIcon24[i];
        // Nulled entries are harmless to delete again, should the shared set walk its whole
        // arrays.
        CommonIcons::ppIcon16[i] = CommonIcons::ppIcon24[i] = nullptr;
    }
    CommonIcons::Destroy();

    for (int i = 0; i < eNumCursors; ++i)
        delete ppCursor[i];
    delete[] ppCursor;
    ppCursor = nullptr;
    DeleteAll(ppIcon16only, eNumTreeIcons);
    DeleteAll(ppIconTitlebarBack, eNumTitlebarIcons);
}

FXCursor *CreateCursorFromPNG(FXApp *pApp, const void *pPNG, size_t nBytes)
{
    FXMemoryStream stream;
    // The stream reads the caller's bytes in place; the cast only suits the signature of open,
    // since a loading stream does not write.
    stream.open(FXStreamLoad, FXuval(nBytes), const_cast<FXuchar *>(static_cast<const FXuchar *>(pPNG)));
    FXColor *pPixels = nullptr;
    FXint nWidth = 0, nHeight = 0;
    const bool bLoaded = fxloadPNG(stream, pPixels, nWidth, nHeight);
    stream.close();
    if (!bLoaded)
        return nullptr;
    ForceRGBToZerosIfAlphaZero(reinterpret_cast<uint32_t *>(pPixels), size_t(nWidth) * size_t(nHeight));
    // The cursor refers to these pixels until create has used them, so the buffer is freed only
    // afterwards.
    FXCursor *pCursor = new FXCursor(pApp, pPixels, nWidth, nHeight, 0, 0);
    pCursor->create();
    FXFREE(&pPixels);
    return pCursor;
}

void ForceRGBToZerosIfAlphaZero(uint32_t *pPixels, size_t nCount)
{
    // For example, 0x00FFFFFF becomes 0, while 0x01FFFFFF stays as it is.
    for (size_t i = 0; i < nCount; ++i)
        if ((pPixels[i] >> 24) == 0)
            pPixels[i] = 0;
}

void ConvertToMacOSColourSpace(uint32_t *pPixels, size_t nCount)
{
    for (size_t i = 0; i < nCount; ++i)
    {
        const uint32_t p = pPixels[i];
        // 0xAABBCCDD gives 0xBB00DD00 from the left part and 0x00AA00CC from the right, together
        // 0xBBAADDCC. A second pass restores the original.
        pPixels[i] = ((p & 0x00FF00FFu) << 8) | ((p & 0xFF00FF00u) >> 8);
    }
}
