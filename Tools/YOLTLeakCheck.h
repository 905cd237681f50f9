// What a program owes the leak check that AddressSanitizer runs at its exit.
#pragma once

// Keeps every library loaded so far mapped until the process ends; calling it again keeps what was loaded since.
// A GL driver is unloaded when its display closes: the blocks only its globals still reach would then look leaked,
// and its frames in any report would have no module name to be suppressed by. A program calls it before it closes
// its display; it does nothing in a build without AddressSanitizer.
void YOLTKeepLoadedLibraries();
