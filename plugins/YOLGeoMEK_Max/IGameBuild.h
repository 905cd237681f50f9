// The build a copy of the exporter source is compiled as. The build system compiles the source five
// times, once per build, each in its own namespace, with
//   YOLGEOMEK_NAMESPACE    the namespace (yolgeomek_a ... yolgeomek_e)
//   YOLGEOMEK_BUILD_NAME   the build's name and IGame version ("E (IGame 8.0.1.11)")
//   YOLGEOMEK_IGAME_MAJOR  the IGame major version the build is for (6, 7 or 8)
//   YOLGEOMEK_SDK_MAJOR, YOLGEOMEK_SDK_MINOR  the host SDK version named in the history text.
#pragma once

#if !defined(YOLGEOMEK_NAMESPACE) || !defined(YOLGEOMEK_BUILD_NAME) || !defined(YOLGEOMEK_IGAME_MAJOR) ||              \
    !defined(YOLGEOMEK_SDK_MAJOR) || !defined(YOLGEOMEK_SDK_MINOR)
#error "the exporter source is compiled only as one of its builds"
#endif

namespace YOLGEOMEK_NAMESPACE
{
    const char kBuildName[] = YOLGEOMEK_BUILD_NAME;
    const int kSdkMajor = YOLGEOMEK_SDK_MAJOR;
    const int kSdkMinor = YOLGEOMEK_SDK_MINOR;
    // From IGame 8 on the light reader sets the attenuation term the light's decay selects.
    const bool kLightAttenuation = YOLGEOMEK_IGAME_MAJOR >= 8;
} // namespace YOLGEOMEK_NAMESPACE
