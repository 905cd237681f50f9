// The about box of the GUI programs, which also serves as their start-up splash: a borderless picture with
// the program's name, build and toolkit version, rights, support and web lines, a "&Show at startup" check box
// and an "&OK" button.
#pragma once

#include "FOXNumbers.h"

#include <fx.h>

// What differs between the programs' boxes besides the title and picture.
struct SAboutBoxProduct
{
    enum class EPicture
    {
        PNG,
        BMP
    };
    const char *pszSDKBuild; // shown as "<title> (SDK build <text>)"
    EPicture ePicture;       // how the picture bytes are decoded
};

inline constexpr SAboutBoxProduct kAboutYOLMipsmith = {"2.05.25.0803", SAboutBoxProduct::EPicture::PNG};
inline constexpr SAboutBoxProduct kAboutYOLTovan = {"2.05.25.0737", SAboutBoxProduct::EPicture::PNG};
inline constexpr SAboutBoxProduct kAboutYOLKompilEditor = {"2.04.24.0759", SAboutBoxProduct::EPicture::BMP};

// Use: construct, create(), ExecuteDialog(PLACEMENT_OWNER), delete.
//
// The box reads "Program"/"ShowSplash" (int) from the registry it is given, writing 1 there first when the
// entry is missing; the check box writes its state there at once. In the start-up mode (kStartupMode) with
// "ShowSplash" 0 the box is left empty and ExecuteDialog shows nothing; any other mode is the user's about
// command and always shows the box. The registry is the caller's and must outlive the box.
//
// The picture is the bytes of a PNG or BMP file compiled into the program, at least kMinPictureWidth by
// kMinPictureHeight: the labels start at x 30 and y = height - 170, the "&OK" button ends at x 490. Each label
// is 8 pixels wide per character, 16 high, and takes the picture's pixel at (30, y + 8) as its background.
class AboutBoxKarst : public FXDialogBox
{
    FXDECLARE(AboutBoxKarst)

protected:
    AboutBoxKarst() = default;

public:
    static constexpr FXint kStartupMode = 0xB0B0;
    static constexpr FXint kMinPictureWidth = 490;
    static constexpr FXint kMinPictureHeight = 170;

    enum
    {
        ID_CHECK = 1 // the check box
    };

    AboutBoxKarst(FXWindow *pOwner, const FXString &sTitle, FXColor textColour, const void *pPictureData, FXint nMode,
                  FXRegistry *pRegistry, const SAboutBoxProduct &product);

    // Runs the box modally at the placement and returns 1; in start-up mode with the splash switched off,
    // shows nothing and returns 0.
    FXint ExecuteDialog(FXuint placement);

    long onCmdCheck(FXObject *, FXSelector, void *);

private:
    AboutBoxKarst(const AboutBoxKarst &) = delete;
    AboutBoxKarst &operator=(const AboutBoxKarst &) = delete;

    FXint m_nSplash = 0;
    FXint m_nMode = 0;
    FXRegistry *m_pRegistry = nullptr;
};
