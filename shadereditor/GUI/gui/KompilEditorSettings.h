// Names of the shader editor program's settings: its window store's application and vendor keys, sections
// and entries.
#pragma once

namespace KompilEditorSettings
{
    // Holds the keys under which the program finds its stored settings again. Readers and writers
    // share these constants, so both sides agree on the spelling. Changing a text makes values
    // saved under the old one unreachable, and the defaults apply instead.
    constexpr const char *kApplication = "YOLKompilEditor";
    constexpr const char *kVendor = "Tessaline Technologies";

    constexpr const char *kProgram = "Program";
    constexpr const char *kOpenDir = "OpenDir";
    constexpr const char *kSaveDir = "SaveDir";

    constexpr const char *kGeneral = "General";
    constexpr const char *kOpenLastSession = "Open last session";
    constexpr const char *kLastSession = "Last session";
    constexpr const char *kMiddleClose = "Close tabs with middle mouse button";

    constexpr const char *kCompile = "Compile Options";
    // A format, not a finished key: the number becomes part of the entry name, so 2 gives "Output
    // Directory 2". The custom command line entries work the same way.
    constexpr const char *kOutDirFormat = "Output Directory %d";
    constexpr const char *kCustomFormat = "Custom command line %d";
    constexpr const char *kNoWarn = "YOLKompil disable warnings";
    constexpr const char *kProfile = "YOLKompil generate profile information";
    constexpr const char *kXvuTarget = "XVU target";
    constexpr const char *kNoOptimize = "XVU disable optimizations";
    constexpr const char *kTiming = "XVU generate timing information";
    constexpr const char *kDebug = "XVU generate debug binary";
}
