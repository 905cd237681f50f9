// X2MOptions: the command-line option tables and the program constants.
#include "X2MOptions.h"

#include <cstring>

#include "YOLExportTextLines.h"

// Ties the command line's option names to the fields they set and finds option-text lines that go
// against the forced settings. The rows of the option tables hold addresses inside this object, so
// a value stored through a row changes this object and not a copy taken earlier. Integer rows may
// point to a table of named values, whose nValue is the number for the field. ForcedOffLines works
// on the text kept in sConfigText, and ForcedOffText words the warning for one such setting.
X2MOptions g_ExportOptions;

// Member pointers let one row serve any X2MOptions object, the probe in ForcedOffLines as well as
// g_ExportOptions. The size is also stated in the class, so a new row needs both changed.
const X2MOptions::SForcedSetting X2MOptions::s_aForcedSettings[4] = {
    {&COptions::bIndexed, "bIndexed"},
    {&COptions::bInterleaved, "bInterleaved"},
    {&COptions::exportSkin, "exportSkin"},
    {&COptions::exportControllers, "exportControllers"},
};

// Has no full stop at its end because ForcedOffText continues the sentence with ", and".
const char *const kForcedSettingsText = "Collada2MEK always writes indexed, interleaved data with skins and animation";

std::string ForcedOffText(const std::string &sGiven, const char *pszName)
{
    return sGiven + " is not applied: " + kForcedSettingsText + ", and " + pszName + " cannot be turned off.";
}

std::vector<X2MOptions::SForcedOffLine> X2MOptions::ForcedOffLines() const
{
    std::vector<SForcedOffLine> vLines;
    for (CYOLExportTextLines lines(sConfigText.c_str(), strlen(sConfigText.c_str())); lines.Next();)
    {
        // Must be made anew for each line. All forced flags are set before the line is read, so a
        // flag found false afterwards was turned off by this line.
        X2MOptions probe;
        probe.ForceConverterSettings();
        // The copy ends the text at the line's length, so ReadFrom sees this line and none that
        // follow.
        probe.ReadFrom(std::string(lines.Line(), lines.Length()).c_str());
        // A line that turns off several settings gives one entry for each. The stored pointers go
        // into the static table and stay valid after the call.
        for (const SForcedSetting &f : s_aForcedSettings)
            if (!(probe.*f.pbField))
                vLines.push_back({lines.Number(), &f});
    }
    return vLines;
}

namespace g_App
{
    // Repeats the texts of szVersion and szSDKVersion, so a change to either must be made here
    // too.
    const char *const szHistory = "Collada2MEK CL v2.03 | 2.05.25.0755";
    const char *const szVersion = "2.03";
    const char *const szSDKVersion = "2.05.25.0755";
    const char *const szSupportEmail = "devtools@tessaline.example";
    const char *const szWebsite = "https://tessaline.example/devtools";
} // namespace g_App

// The first two columns are the names of a value, the third the number stored: "-cs=d3d" puts
// kDirectX into cS.
const SCLValue g_psCoordSystems[2] = {
    {"OpenGL", "ogl", kOpenGL},
    {"DirectX", "d3d", kDirectX},
};

const SCLValue g_psPrimitiveType[2] = {
    {"Triangle list", "TriList", 0},
    {"Triangle strips", "TriStrips", 1},
};

// The third row's number is 3, not its index 2, so a value must be looked up by nValue and not
// used as a row index. A null second column means the value has one name only.
const SCLValue g_psTriSort[3] = {
    {"None", nullptr, 0},
    {"YOLTGeometrySort", nullptr, 1},
    {"YOLTTriStrip", nullptr, 3},
};

// Numbers start at 1, one more than the row's index: "float" in row 0 is 1, "short, normalised" in
// row 11 is 12. The rows of g_psIntCLOptions repeat the count 14, so a change of size must reach
// them as well.
const SCLValue g_psTypes[14] = {
    {"float", nullptr, 1},
    {"int", nullptr, 2},
    {"unsigned short", "ushort", 3},
    {"RGBA", nullptr, 4},
    {"ARGB", nullptr, 5},
    {"D3DCOLOR", nullptr, 6},
    {"UBYTE4", nullptr, 7},
    {"DEC3N", nullptr, 8},
    {"fixed 16.16", "fixed", 9},
    {"unsigned byte", "ubyte", 10},
    {"short", nullptr, 11},
    {"short, normalised", "shortN", 12},
    {"byte", nullptr, 13},
    {"byte, normalised", "byteN", 14},
};

// No length is exported, so the null row has to stay last. The rows for -Indexed, -Interleaved,
// -ExportControllers and -ExportSkin point at forced flags; IsForcedSetting knows them by address,
// which works only when it is called on g_ExportOptions itself.
const SBoolCLOption g_psBoolCLOptions[] = {
    {"-FixedPoint", nullptr, "Export the data in fixed point.", &g_ExportOptions.bFixedPoint},
    {"-FlipTextureV", nullptr, "Flip V (TexCoord).", &g_ExportOptions.bFlipTextureV},
    {"-Indexed", nullptr, "Export indexed geometry.", &g_ExportOptions.bIndexed},
    {"-Interleaved", nullptr, "Export interleved geometry data.", &g_ExportOptions.bInterleaved},
    {"-SortVertices", nullptr, "Sort geometry vertices.", &g_ExportOptions.bSortVtx},
    {"-TangentSpace", nullptr, "Export tangent space.", &g_ExportOptions.bTangentSpace},
    {"-ExportControllers", nullptr, "Export animation.", &g_ExportOptions.exportControllers},
    {"-ExportGeometry", nullptr, "Export geometry.", &g_ExportOptions.exportGeom},
    {"-ExportMatrices", nullptr, "Export matrices.", &g_ExportOptions.exportMatrices},
    {"-ExportMappingChannels", nullptr, "Export mapping channels.", &g_ExportOptions.exportMappingChannel},
    {"-ExportMaterials", nullptr, "Export materials.", &g_ExportOptions.exportMaterials},
    {"-ExportNormals", nullptr, "Export normals.", &g_ExportOptions.exportNormals},
    {"-ExportSkin", nullptr, "Export skin.", &g_ExportOptions.exportSkin},
    {"-ExportVertexColor", "-ExportVertexColour", "Export vertex colour.", &g_ExportOptions.exportVertexColor},
    {"-InvertTransparency", nullptr, "Invert transparency.", &g_ExportOptions.bInvertTransparency},
    {nullptr, nullptr, nullptr, nullptr},
};

// The description is null in a real row too, so only a null name marks the end of the table.
const SFloatCLOption g_psFloatCLOptions[] = {
    {"-TangentSpaceVtxSplit", nullptr, nullptr, &g_ExportOptions.fTangentSpaceVtxSplit},
    {nullptr, nullptr, nullptr, nullptr},
};

// The bone limit is unsigned; the row stores through the same 32 bits. Its text names the range the command line
// takes.
static_assert(COptions::s_nMaxBoneLimit == 1024, "the -BoneLimit text names 1024");
// A row with null psValues and count 0, as -BoneLimit has, takes a plain number; the others name a
// value table and its row count, which must agree. The UVW rows cover the elements 0 to 7 of
// psVcOptUVW, one row each.
const SIntCLOption g_psIntCLOptions[] = {
    {"-BoneLimit", nullptr, "The maximum number of bones in a batch, 1 to 1024.", nullptr, 0,
     reinterpret_cast<int32_t *>(&g_ExportOptions.dwBoneLimit)},
    {"-cs", nullptr,
     "By default Collada2MEK converts the coordinate system of the scene to OpenGL (-up=ogl).\n"
     "\tThe -cs flag will overide this. To convert the scene to the D3D coordinate system use -cs=d3d.",
     g_psCoordSystems, 2, &g_ExportOptions.cS},
    {"-PrimitiveType", nullptr, "The primitive type.", g_psPrimitiveType, 2, &g_ExportOptions.ePrimType},
    {"-TriSort", nullptr, "The triangle sorting method.", g_psTriSort, 3, &g_ExportOptions.eTriSort},
    {"-PosType", nullptr, "The data type for vertex positions.", g_psTypes, 14, &g_ExportOptions.sVcOptPos.eType},
    {"-NorType", nullptr, "The data type for vertex normals.", g_psTypes, 14, &g_ExportOptions.sVcOptNor.eType},
    {"-ColorType", "-ColourType", "The data type for vertex colours.", g_psTypes, 14, &g_ExportOptions.sVcOptCol.eType},
    {"-UVW0Type", nullptr, "The data type for vertex UVW co-ordinates (set 0).", g_psTypes, 14,
     &g_ExportOptions.psVcOptUVW[0].eType},
    {"-UVW1Type", nullptr, "The data type for vertex UVW co-ordinates (set 1).", g_psTypes, 14,
     &g_ExportOptions.psVcOptUVW[1].eType},
    {"-UVW2Type", nullptr, "The data type for vertex UVW co-ordinates (set 2).", g_psTypes, 14,
     &g_ExportOptions.psVcOptUVW[2].eType},
    {"-UVW3Type", nullptr, "The data type for vertex UVW co-ordinates (set 3).", g_psTypes, 14,
     &g_ExportOptions.psVcOptUVW[3].eType},
    {"-UVW4Type", nullptr, "The data type for vertex UVW co-ordinates (set 4).", g_psTypes, 14,
     &g_ExportOptions.psVcOptUVW[4].eType},
    {"-UVW5Type", nullptr, "The data type for vertex UVW co-ordinates (set 5).", g_psTypes, 14,
     &g_ExportOptions.psVcOptUVW[5].eType},
    {"-UVW6Type", nullptr, "The data type for vertex UVW co-ordinates (set 6).", g_psTypes, 14,
     &g_ExportOptions.psVcOptUVW[6].eType},
    {"-UVW7Type", nullptr, "The data type for vertex UVW co-ordinates (set 7).", g_psTypes, 14,
     &g_ExportOptions.psVcOptUVW[7].eType},
    {"-BinormalType", nullptr, "The data type for binormals.", g_psTypes, 14, &g_ExportOptions.sVcOptBin.eType},
    {"-TangentType", nullptr, "The data type for tangents.", g_psTypes, 14, &g_ExportOptions.sVcOptTan.eType},
    {"-BoneIdxType", nullptr, "The data type for bone indices.", g_psTypes, 14, &g_ExportOptions.sVcOptBoneInd.eType},
    {"-BoneWtType", nullptr, "The data type for bone weights.", g_psTypes, 14, &g_ExportOptions.sVcOptBoneWt.eType},
    {nullptr, nullptr, nullptr, nullptr, 0, nullptr},
};
