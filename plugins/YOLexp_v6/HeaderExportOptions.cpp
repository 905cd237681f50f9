// The older 3ds Max exporter's options: the silent values and the options file.
#include "HeaderExportOptions.h"

#include <cstdint>
#include <cstdio>

#include "YOLPluginOutputFile.h"
#include "YOLWin32Crt.h"

namespace
{
    using yolexp::HeaderExportOptions;

    // The on/off options in file order; the maximum size stands between the two runs.
    bool HeaderExportOptions::*const kBytes4To24[] = {
        &HeaderExportOptions::bMeshes, &HeaderExportOptions::bMaterials,    &HeaderExportOptions::bNormals,
        &HeaderExportOptions::bUVs,    &HeaderExportOptions::bUVs2,         &HeaderExportOptions::bCameras,
        &HeaderExportOptions::bLights, &HeaderExportOptions::bVertexColors, &HeaderExportOptions::bVertexMaterial,
        &HeaderExportOptions::bPaths,  &HeaderExportOptions::bMeshAnim,     &HeaderExportOptions::bCameraAnim,
        &HeaderExportOptions::bStrips, &HeaderExportOptions::bTransformUVs, &HeaderExportOptions::bNoFaceList,
        &HeaderExportOptions::bPacked, &HeaderExportOptions::bDwordLists,   &HeaderExportOptions::bExportTextures,
        &HeaderExportOptions::bShrink, &HeaderExportOptions::bEnlarge,      &HeaderExportOptions::bBmpOutput,
    };
    // The place in the table is the byte's place in the file: bInvertOpacity is byte 27 and
    // bVertexWeights byte 35. Reordering either table changes the meaning of files already saved.
    bool HeaderExportOptions::*const kBytes27To35[] = {
        &HeaderExportOptions::bInvertOpacity, &HeaderExportOptions::bPatches,  &HeaderExportOptions::bForceTriToRect,
        &HeaderExportOptions::bPatchMeshData, &HeaderExportOptions::bPatchUVs, &HeaderExportOptions::bOpenGL,
        &HeaderExportOptions::bFixedPoint,    &HeaderExportOptions::bBones,    &HeaderExportOptions::bVertexWeights,
    };
    // The size takes bytes 25 and 26, low byte first.
    const size_t kSizeOffset = 25;
    const size_t kSecondRunOffset = 27;
    // 4 version bytes and 21 options end at 25; the second run's 9 options from 27 end at 36. The
    // asserts catch a wrong number of entries, not a wrong order.
    static_assert(4 + sizeof(kBytes4To24) / sizeof(kBytes4To24[0]) == kSizeOffset, "bytes 4 to 24");
    static_assert(kSecondRunOffset + sizeof(kBytes27To35) / sizeof(kBytes27To35[0]) == yolexp::kOptionsFileBytes,
                  "bytes 27 to 35");
} // namespace

namespace yolexp
{
    HeaderExportOptions SilentOptions()
    {
        HeaderExportOptions o;
        // Clearing through the tables matters because a new record is not all off: bStrips, for
        // example, starts true and has to end false here.
        for (bool HeaderExportOptions::*p : kBytes4To24)
            o.*p = false;
        for (bool HeaderExportOptions::*p : kBytes27To35)
            o.*p = false;
        o.bMeshes = o.bMaterials = o.bNormals = o.bUVs = o.bCameras = o.bLights = o.bDwordLists = o.bShrink = true;
        o.nMaxTextureSize = 256;
        return o;
    }

    bool IsTextureSize(unsigned n)
    {
        // A power of two shares no bit with its predecessor: 256 & 255 is 0, but 300 & 299 is 296.
        // The lower bound keeps out 0, which would pass the bit test.
        return n >= kMinTextureSize && n <= kMaxTextureSize && (n & (n - 1)) == 0;
    }

    bool ReadOptionsFile(const std::string &sPath, HeaderExportOptions &o)
    {
        FILE *pFile = yolwin32::CrtOpen(sPath.c_str(), "rb");
        if (!pFile)
            return false;
        uint8_t a[kOptionsFileBytes];
        // Takes the first 36 bytes; a longer file is accepted and its remainder ignored.
        const size_t n = fread(a, 1, sizeof(a), pFile);
        fclose(pFile);
        if (n < kOptionsFileBytes)
            return false;
        // Put together byte by byte, so the result does not depend on the machine's byte order.
        const int32_t nVersion =
            int32_t(uint32_t(a[0]) | uint32_t(a[1]) << 8 | uint32_t(a[2]) << 16 | uint32_t(a[3]) << 24);
        // The last test that can fail; o is first touched after it, which is how a refused file
        // leaves the options alone.
        if (nVersion > kOptionsFileVersion)
            return false;
        for (size_t i = 0; i < sizeof(kBytes4To24) / sizeof(kBytes4To24[0]); ++i)
            o.*kBytes4To24[i] = a[4 + i] != 0;
        // Bytes 00 01 give 0 | 1 << 8 = 256.
        const unsigned nSize = unsigned(a[kSizeOffset]) | unsigned(a[kSizeOffset + 1]) << 8;
        if (IsTextureSize(nSize))
            o.nMaxTextureSize = nSize;
        for (size_t i = 0; i < sizeof(kBytes27To35) / sizeof(kBytes27To35[0]); ++i)
            o.*kBytes27To35[i] = a[kSecondRunOffset + i] != 0;
        return true;
    }

    bool WriteOptionsFile(const std::string &sPath, const HeaderExportOptions &o, std::string &sFailure)
    {
        // The version fits in the first byte, and the initialiser sets the rest of the array to
        // zero.
        uint8_t a[kOptionsFileBytes] = {uint8_t(kOptionsFileVersion), 0, 0, 0};
        for (size_t i = 0; i < sizeof(kBytes4To24) / sizeof(kBytes4To24[0]); ++i)
            a[4 + i] = o.*kBytes4To24[i] ? 1 : 0;
        a[kSizeOffset] = uint8_t(o.nMaxTextureSize & 0xFF);
        a[kSizeOffset + 1] = uint8_t(o.nMaxTextureSize >> 8 & 0xFF);
        for (size_t i = 0; i < sizeof(kBytes27To35) / sizeof(kBytes27To35[0]); ++i)
            a[kSecondRunOffset + i] = o.*kBytes27To35[i] ? 1 : 0;
        CPluginOutputFile file;
        // Each step runs only if the one before it succeeded, so a short write never reaches
        // Commit.
        if (file.Open(sPath, false) && fwrite(a, 1, sizeof(a), file.File()) == sizeof(a) && file.Commit())
            return true;
        sFailure = file.Failure();
        return false;
    }
} // namespace yolexp
