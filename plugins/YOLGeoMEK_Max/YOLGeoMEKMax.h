// Constants of the 3ds Max exporter YOLGeoMEK: its name, version and build texts, the maker's texts and
// the host files it looks at.
#pragma once

namespace yolgeomek
{
    const char kPluginName[] = "YOLGeoMEK";
    const char kVersion[] = "1.12";
    const char kBuild[] = "2.05.25.0755";
    const unsigned kExporterVersion = 112;
    const char kWebAddress[] = "https://developer.tessaline.example";
    const char kSupportAddress[] = "devtools@tessaline.example";
    const char kMaker[] = "Tessaline Technologies Ltd.";
    // The host's IGame library, whose file version picks the build.
    const char kIGameFile[] = "igame.dll";
} // namespace yolgeomek
