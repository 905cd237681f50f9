// The default colours of the 27 highlight styles and the filling of a style table from them.
#pragma once

#include "ShaderEditStrings.h"

#include <fx.h>

struct SHiliteStyleDefault
{
    FXColor foreground;
    FXColor background;
};

// One row per style of Strings::ShaderEditComponent::Key::szStyles, in the same order; all fully opaque.
extern const SHiliteStyleDefault g_aHiliteStyleDefaults[Strings::ShaderEditComponent::Key::kNumStyles];

// Fills the 27 styles with the defaults: normal colours from the table, selection colours from the application,
// highlight foreground black, highlight and active backgrounds white, no style bits.
void FillDefaultHiliteStyles(FXApp *pApp, FXHiliteStyle *pStyles);
