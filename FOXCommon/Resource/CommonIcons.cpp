// The process-wide icon set of the GUI programs: 16- and 24-pixel icons under one numbering.
#include "CommonIcons.h"

#include "CommonRes.h"

#include <FXPNGIcon.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>

// Turns the picture bytes compiled into CommonRes into FOX icons that the GUI programs look up by
// number. The constant table kIcons holds one row per number; Init walks it, lets MakeIcon decode
// the 16- and 24-pixel data and stores the results at the same index in both arrays. The two array
// pointers also serve as the built flag: Init accepts them only when null, Destroy only when set,
// so the calls must alternate, starting with Init.
FXIcon **CommonIcons::ppIcon16 = nullptr;
FXIcon **CommonIcons::ppIcon24 = nullptr;

namespace
{
    // Stops the program when a usage rule is broken; active in every build, unlike assert.
    void Require(bool bCondition, const char *pszCondition, int nLine, const char *pszFunction)
    {
        if (bCondition)
            return;
        std::fprintf(stderr, "%s:%d: %s: Assertion `%s' failed.\n", __FILE__, nLine, pszFunction, pszCondition);
        std::abort();
    }
// A macro, so that __LINE__ and __PRETTY_FUNCTION__ name the place of the check and not Require
// itself. The text is printed as given, apart from the condition, so the two have to be changed
// together.
#define COMMONICONS_REQUIRE(cond, text) Require(cond, text, __LINE__, __PRETTY_FUNCTION__)

    enum class EKind
    {
        GIF,
        PNG
    };

    struct SIconSource
    {
        EKind eKind;
        const unsigned char *p16;
        const unsigned char *p24; // null: no 24-pixel icon
    };

#define ICON_GIF(name)                                                                                                 \
    {                                                                                                                  \
        EKind::GIF, CommonRes::name, CommonRes::name                                                                   \
    }
#define ICON_SINGLE(base)                                                                                              \
    {                                                                                                                  \
        EKind::PNG, CommonRes::base##_16_png, nullptr                                                                  \
    }
// Expands to three table rows, so one use takes three icon numbers: copy gives normal 6, hot 7 and
// disabled 8, and cut starts at 9. The last row has no trailing comma because the one after the
// macro call supplies it.
#define ICON_TRIPLE(base)                                                                                              \
    {EKind::PNG, CommonRes::base##_16_png, CommonRes::base##_24_png},                                                  \
        {EKind::PNG, CommonRes::base##_16_hot_png, CommonRes::base##_24_hot_png},                                      \
    {                                                                                                                  \
        EKind::PNG, CommonRes::base##_16_dis_png, CommonRes::base##_24_dis_png                                         \
    }

    // The pictures by icon number.
    const SIconSource kIcons[] = {
        ICON_GIF(TSL_YOLMipsmith_gif), // 0
        ICON_GIF(TSL_YOLKompilEditor_gif),
        ICON_GIF(TSL_YOLTovan_gif),
        ICON_GIF(TSL_YOLTool_gif),
        ICON_GIF(TSL_Collada2MEK_gif),
        ICON_GIF(TSL_gif),
        ICON_TRIPLE(copy), // 6
        ICON_TRIPLE(cut),
        ICON_TRIPLE(del),
        ICON_TRIPLE(doc),
        ICON_TRIPLE(file),
        ICON_TRIPLE(paste),
        ICON_TRIPLE(go),
        ICON_TRIPLE(refresh),
        ICON_TRIPLE(diskette),
        ICON_TRIPLE(binoculars),
        ICON_TRIPLE(back),
        ICON_TRIPLE(saveall),
        ICON_TRIPLE(info),
        ICON_TRIPLE(config),
        ICON_TRIPLE(mask),
        ICON_TRIPLE(sem_yellow),
        ICON_TRIPLE(sem_red),
        ICON_TRIPLE(compile),
        ICON_TRIPLE(backcomp),
        ICON_SINGLE(gl_vs), // 63
        ICON_SINGLE(gl_fs),
        ICON_SINGLE(gl_fx),
        ICON_SINGLE(gles_vs),
        ICON_SINGLE(gles_fs),
        ICON_SINGLE(gles_fx),
        ICON_SINGLE(gles_xvu),
        ICON_SINGLE(dx_vs),
        ICON_SINGLE(dx_ps),
        ICON_SINGLE(dx_gs),
        ICON_SINGLE(dx_fx),
        ICON_TRIPLE(blur_config), // 74
        ICON_TRIPLE(transform),
        ICON_TRIPLE(mipmaps),
        ICON_TRIPLE(loadcolour),
        ICON_TRIPLE(loadalpha),
        ICON_TRIPLE(compress),
        ICON_TRIPLE(openimage),
        ICON_TRIPLE(stats),
        ICON_TRIPLE(bright),
        ICON_TRIPLE(play),
        ICON_TRIPLE(pause),
        ICON_TRIPLE(step),
        ICON_TRIPLE(videocam),
        ICON_SINGLE(YOLEmbrel), // 113
        ICON_TRIPLE(window),    // 114
        ICON_TRIPLE(wireframe),
        ICON_TRIPLE(sem_green),
        ICON_TRIPLE(sem_red), // 123: the same pictures again
        ICON_TRIPLE(sem_yellow),
    };
    // Catches a row added or removed without a matching eNumIcons: 6 GIF rows, 37 triples and 12
    // singles give 6 + 111 + 12 = 129. Only the count is checked; reordered rows still compile but
    // move icons to other numbers.
    static_assert(sizeof(kIcons) / sizeof(kIcons[0]) == CommonIcons::eNumIcons, "one picture row per icon number");

    // Icons are made with grey 192 as their transparent colour, no options, 1 by 1 until the picture loads.
    const FXColor kTransparent = FXRGB(192, 192, 192);

    FXIcon *MakeIcon(FXApp *pApp, EKind eKind, const unsigned char *pData)
    {
        // An absent picture becomes a null slot, which keeps the numbers of the icons after it
        // unchanged.
        if (!pData)
            return nullptr;
        if (eKind == EKind::GIF)
            return new FXGIFIcon(pApp, pData, kTransparent, 0, 1, 1);
        return new FXPNGIcon(pApp, pData, kTransparent, 0, 1, 1);
    }
}

void CommonIcons::Init(FXApp *pApp, int i32AllocIcons)
{
    COMMONICONS_REQUIRE(ppIcon16 == nullptr, "ppIcon16 == __null");
    COMMONICONS_REQUIRE(ppIcon24 == nullptr, "ppIcon24 == __null");
    // The loops below write up to index eNumIcons - 1, so a smaller array would be overrun.
    COMMONICONS_REQUIRE(i32AllocIcons >= eNumIcons, "i32AllocIcons >= eNumIcons");

    // The trailing parentheses set the slots to null. With a capacity of 140, slots 129 to 139
    // stay null until the program fills them.
    ppIcon16 = new FXIcon *[i32AllocIcons]();
    ppIcon24 = new FXIcon *[i32AllocIcons]();

    // Load every picture, then blend each over the base colour and create it on the display.
    for (int i = 0; i < eNumIcons; ++i)
    {
        // In a GIF row both pointers lead to the same bytes, yet two separate icon objects are
        // made, so Destroy can delete both slots.
        ppIcon16[i] = MakeIcon(pApp, kIcons[i].eKind, kIcons[i].p16);
        ppIcon24[i] = MakeIcon(pApp, kIcons[i].eKind, kIcons[i].p24);
    }
    const FXColor base = pApp->getBaseColor();
    for (int i = 0; i < eNumIcons; ++i)
    {
        for (FXIcon *pIcon : {ppIcon16[i], ppIcon24[i]})
        {
            if (!pIcon)
                continue;
            // Blending works on the pixels in memory, which create drops after sending them to the
            // display unless IMAGE_KEEP is set, so blend has to come first.
            pIcon->blend(base);
            pIcon->create();
        }
    }
}

void CommonIcons::Destroy()
{
    COMMONICONS_REQUIRE(ppIcon16 != nullptr, "ppIcon16 != __null");
    COMMONICONS_REQUIRE(ppIcon24 != nullptr, "ppIcon24 != __null");
    for (int i = 0; i < eNumIcons; ++i)
    {
        // Deleting null does nothing, so 16-pixel-only numbers such as 63 need no test. Slots from
        // eNumIcons up are not visited, as the capacity is not stored.
        delete ppIcon16[i];
        delete ppIcon24[i];
    }
    delete[] ppIcon16;
    delete[] ppIcon24;
    // Null, so a second Destroy stops at the check above instead of freeing twice.
    ppIcon16 = nullptr;
    ppIcon24 = nullptr;
}
