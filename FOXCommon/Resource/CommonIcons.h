// The process-wide icon set of the GUI programs: 16- and 24-pixel icons under one numbering.
#pragma once

#include <fx.h>

// Two parallel arrays, ppIcon16 and ppIcon24, indexed by icon number 0 to eNumIcons - 1; both are null until
// Init. Icons 0 to 5 are the program and maker icons (the same picture in both arrays); most others come in
// triples (normal, hot, disabled) whose first element's address a toolbar button takes. The 24-pixel slots
// 63 to 73 and 113 are null: those pictures exist in 16 pixels only. Slots from eNumIcons up to the capacity
// given to Init are left null for the program to fill (and to free before Destroy, which frees only the
// shared numbers).
//
// The set owns its icons. Init needs the application's display connection (icons are created on it).
// Misuse is a programming error in every build: Init on a built set, Init with a capacity below eNumIcons and
// Destroy on an empty set stop the program with an assertion message naming the broken condition.
class CommonIcons
{
public:
    enum
    {
        eNumIcons = 129
    };

    static FXIcon **ppIcon16;
    static FXIcon **ppIcon24;

    // Builds the set with i32AllocIcons slots in each array (at least eNumIcons).
    static void Init(FXApp *pApp, int i32AllocIcons);
    static void Init(FXApp *pApp) { Init(pApp, eNumIcons); }
    // Deletes the shared icons and both arrays and sets both pointers to null.
    static void Destroy();
};
