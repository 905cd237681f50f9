// The options of the older 3ds Max exporter: the record, its values for a new exporter and for an
// export without prompts, and the 36-byte options file YOLEXP.CFG that keeps them between exports.
#pragma once

#include <string>

namespace yolexp
{
    // The maximum texture size's bounds (a power of two between them).
    const unsigned kMinTextureSize = 8;
    const unsigned kMaxTextureSize = 1024;
    // The options file: its name in the host's plug-in configuration folder, size and version.
    const char kOptionsFileName[] = "YOLEXP.CFG";
    const size_t kOptionsFileBytes = 36;
    const int kOptionsFileVersion = 2;

    struct HeaderExportOptions
    {
        bool bMeshes = true;
        bool bMaterials = false;
        bool bNormals = true;
        bool bUVs = true;   // first map channel
        bool bUVs2 = false; // second map channel
        bool bCameras = false;
        bool bLights = false;
        bool bVertexColors = false;
        bool bVertexMaterial = false;
        bool bPaths = false;
        bool bMeshAnim = false;
        bool bCameraAnim = false;
        bool bStrips = true;
        bool bTransformUVs = false;
        bool bNoFaceList = false;
        bool bPacked = false;
        bool bDwordLists = false;
        bool bExportTextures = false;
        bool bShrink = true;
        bool bEnlarge = false;
        bool bBmpOutput = false; // off: the HTX include file
        unsigned nMaxTextureSize = 256;
        bool bInvertOpacity = false;
        bool bPatches = false;
        bool bForceTriToRect = false;
        bool bPatchMeshData = false;
        bool bPatchUVs = false;
        bool bOpenGL = false;
        bool bFixedPoint = false; // off: floating point
        bool bBones = false;
        bool bVertexWeights = false;
    };

    // The options of an export without prompts: Meshes, Materials, Normals, UVs, Cameras, Lights, DWORD
    // lists and Shrink to square on, the maximum size 256, every other option off.
    HeaderExportOptions SilentOptions();

    // Whether n is a maximum texture size: 8, 16, ... 1024.
    bool IsTextureSize(unsigned n);

    // Reads the options file into o. False, leaving o unchanged, for a file that cannot be opened, is
    // shorter than 36 bytes or has a version above 2. A byte other than 0 turns its option on; a
    // maximum size that is not a texture size is ignored (the option keeps its value).
    bool ReadOptionsFile(const std::string &sPath, HeaderExportOptions &o);

    // Writes the 36 bytes: version 2, the options of bytes 4 to 24 (1 on, 0 off), the maximum size as
    // 16 bits little-endian, the options of bytes 27 to 35, whole or not at all (CPluginOutputFile). False,
    // with "<path>: <reason>" in sFailure and an existing file as it was, when the file cannot be written.
    bool WriteOptionsFile(const std::string &sPath, const HeaderExportOptions &o, std::string &sFailure);
} // namespace yolexp
