// The highlight styles' default colours.
#include "ShaderEditStyles.h"

namespace
{
    const FXColor kWhite = FXRGB(255, 255, 255);
    // Slightly off white, which sets GOBO code and keywords apart from shader code; tags and
    // comments have backgrounds of their own.
    const FXColor kGoboBack = FXRGB(251, 251, 251);
}

// clang-format off
const SHiliteStyleDefault g_aHiliteStyleDefaults[Strings::ShaderEditComponent::Key::kNumStyles] = {
    {FXRGB(0, 0, 0), kWhite},                // Default
    {FXRGB(255, 0, 0), kWhite},              // Syntax Error
    {FXRGB(0, 0, 0), kGoboBack},             // GOBO.Code
    {FXRGB(0, 0, 160), kGoboBack},           // GOBO.Keyword
    {FXRGB(0, 100, 180), FXRGB(244, 244, 244)}, // GOBO.Tag
    {FXRGB(0, 108, 0), FXRGB(251, 255, 251)},   // GOBO.Comment
    // GLSL, GLSL ES and HLSL: code, keyword, built-in function, built-in type, preprocessor, comment, number
    {FXRGB(0, 0, 0), kWhite}, {FXRGB(0, 0, 255), kWhite}, {FXRGB(200, 0, 0), kWhite}, {FXRGB(168, 0, 32), kWhite},
    {FXRGB(96, 96, 96), kWhite}, {FXRGB(0, 108, 0), kWhite}, {FXRGB(0, 80, 160), kWhite},
    {FXRGB(0, 0, 0), kWhite}, {FXRGB(0, 0, 255), kWhite}, {FXRGB(200, 0, 0), kWhite}, {FXRGB(168, 0, 32), kWhite},
    {FXRGB(96, 96, 96), kWhite}, {FXRGB(0, 108, 0), kWhite}, {FXRGB(0, 80, 160), kWhite},
    {FXRGB(0, 0, 0), kWhite}, {FXRGB(0, 0, 255), kWhite}, {FXRGB(200, 0, 0), kWhite}, {FXRGB(168, 0, 32), kWhite},
    {FXRGB(96, 96, 96), kWhite}, {FXRGB(0, 108, 0), kWhite}, {FXRGB(0, 80, 160), kWhite},
};
// clang-format on

void FillDefaultHiliteStyles(FXApp *pApp, FXHiliteStyle *pStyles)
{
    // The caller's array must have room for all kNumStyles entries. Every field is assigned, so it
    // may be uninitialised beforehand.
    for (int i = 0; i < Strings::ShaderEditComponent::Key::kNumStyles; ++i)
    {
        FXHiliteStyle &style = pStyles[i];
        style.normalForeColor = g_aHiliteStyleDefaults[i].foreground;
        style.normalBackColor = g_aHiliteStyleDefaults[i].background;
        // Selection colours come from the application, so selected text looks the same in all
        // styles and loses its syntax colour. They are copied now and do not follow a later change
        // of the application's colours.
        style.selectForeColor = pApp->getSelforeColor();
        style.selectBackColor = pApp->getSelbackColor();
        // Highlighted text is black on white in every style, whatever its normal colours.
        style.hiliteForeColor = FXRGB(0, 0, 0);
        style.hiliteBackColor = kWhite;
        style.activeBackColor = kWhite;
        // No flags are set, so no style starts out bold or underlined.
        style.style = 0;
    }
}
