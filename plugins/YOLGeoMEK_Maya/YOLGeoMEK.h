// Constants of the Maya exporter YOLGeoMEK: its version and build texts, its vendor and the names it
// registers with Maya.
#pragma once

namespace yolgeomek
{
    const char kVersion[] = "1.12";
    const char kBuild[] = "2.05.25.0755";
    const char kVendor[] = "Tessaline Technologies Ltd.";
    const char kRequiredApiVersion[] = "Any";
    const char kTranslatorName[] = "CORVANE Exporter";
    const char kCommandName[] = "YOLGeoMEK_Execute";
    const char kFilter[] = "*.mek;*.h;*.cpp";
    // Maya's file access mode of an export of the selection.
    const int kExportSelectionMode = 6;
} // namespace yolgeomek
