// The model-file information window's contents.
#include "MekInfoSummary.h"

#include "Scene.h"

namespace
{
    // Build turns a scene into display texts, and the helpers ahead of it word single cells and
    // counts. Its first loop adds one table row per mesh and sums the vertices and faces that the
    // geometry group shows at the end; further loops count effect materials and animated cameras
    // and lights. No state is kept between calls. The headings must stay in the order in which
    // Build fills a row.
    const char *const kHeadings[MekInfoSummary::kColumns] = {"Node",      "Vertices",    "Faces",   "Primative Type",
                                                             "Indexed",   "UVs",         "Normals", "Tangents",
                                                             "Binormals", "Bone Batches"};

    FX::FXString YesNo(bool b)
    {
        return b ? "yes" : "no";
    }

    FX::FXString PrimitiveText(const SMEKMesh &m)
    {
        // The strip count picks the wording: ePrimitive 1 with nStrips 0 gives "Line List", with 4
        // "Line Strip". Any other ePrimitive gives an empty text, hence a blank cell.
        switch (m.ePrimitive)
        {
            case 0: return m.nStrips != 0 ? "Triangle Strip" : "Triangle List";
            case 1: return m.nStrips != 0 ? "Line Strip" : "Line List";
            default: return FX::FXString();
        }
    }

    FX::FXString UVText(const SMEKMesh &m)
    {
        // The pointer is tested before element 0 is read. Only the first set's components are
        // checked: with nUVWSets 2 the cell reads "2" if that set has components, otherwise "no".
        if (m.nUVWSets != 0 && m.psTexCoords && m.psTexCoords[0].nComponents != 0)
            return FX::FXStringVal(FX::FXuint(m.nUVWSets));
        return "no";
    }

    FX::FXString Count(const char *pszLabel, unsigned n)
    {
        return FX::FXString(pszLabel) + FX::FXStringVal(FX::FXuint(n));
    }
}

FX::FXString MekInfoSummary::CoordinateSystemLabel(int n)
{
    static const char *const s_apszNames[] = {"Max", "D3D", "OpenGL"};
    return FX::FXString("Coordinate System: ") + (n >= 0 && n < 3 ? s_apszNames[n] : "");
}

MekInfoSummary::SSummary MekInfoSummary::Build(CScene &scene)
{
    SSummary s;
    // The headings go in first, so mesh n lands in row n + 1.
    s.vTable.push_back(std::vector<FX::FXString>(kHeadings, kHeadings + kColumns));

    // The node table, summing vertices and faces.
    unsigned nVertices = 0, nFaces = 0;
    const unsigned nObjects = scene.NumberOfObjects();
    for (unsigned n = 0; n < nObjects; ++n)
    {
        const SMEKMesh m = scene.GetObjectMesh(n);
        nVertices += m.nVertices;
        nFaces += m.nFaces;
        // A new column needs a value here, a heading at the same position and a larger kColumns.
        s.vTable.push_back({scene.GetObjectName(n), FX::FXStringVal(FX::FXuint(m.nVertices)),
                            FX::FXStringVal(FX::FXuint(m.nFaces)), PrimitiveText(m),
                            YesNo(m.sFaceIndices.pData != nullptr), UVText(m), YesNo(m.sNormal.nComponents != 0),
                            YesNo(m.sTangent.nComponents != 0), YesNo(m.sBinormal.nComponents != 0),
                            FX::FXStringVal(FX::FXint(m.sBatches.nBatchCnt))});
    }

    s.vNodes = {Count("Meshes: ", nObjects),
                FX::FXString("Instanced Meshes: ") + FX::FXStringVal(FX::FXint(scene.NumberOfInstancedMeshes())),
                Count("Cameras: ", scene.NumberOfCameras()),
                Count("Lights: ", scene.NumberOfLights()),
                Count("Helper Nodes: ", scene.InternalData_GetNumberOfHelperNodes()),
                Count("Total Nodes: ", scene.InternalData_GetTotalNumberOfNodes())};

    unsigned nEffectMaterials = 0;
    const FX::FXString sEffectExt = scene.GetEffectFileExt();
    // Each comparison adds 0 or 1. FXPath::extension drops the dot and only the file's side is
    // lowered, so "Wood.FX" is compared as "fx"; the scene's extension must be lower case and
    // without a dot to match.
    for (unsigned i = 0; i < scene.NumberOfMaterials(); ++i)
        nEffectMaterials += FX::FXPath::extension(scene.GetMaterialEffectFileName(i)).lower() == sEffectExt;
    s.vMaterials = {Count("Materials using effect files: ", nEffectMaterials),
                    Count("Total Materials: ", scene.NumberOfMaterials()),
                    Count("Objects without materials: ", scene.InternalData_GetNumberOfMeshNodesWithoutMaterials())};

    unsigned nAnimatedCameras = 0, nAnimatedLights = 0;
    for (unsigned i = 0; i < scene.NumberOfCameras(); ++i)
    {
        const SCamera c = scene.GetCamera(i);
        // A camera with both its field of view and its position animated still counts once.
        nAnimatedCameras += c.bAnimatedFOV || c.bAnimatedPosition;
    }
    for (unsigned i = 0; i < scene.NumberOfLights(); ++i)
        nAnimatedLights += scene.GetLight(i).bAnimated;
    // MAYBE uses an exponent only when the number needs one, so 30.0 reads "30".
    s.vAnimation = {FX::FXString("Frames: ") + FX::FXStringVal(FX::FXdouble(scene.GetTotalFrames()), 6, MAYBE),
                    Count("Animated Cameras: ", nAnimatedCameras), Count("Animated Lights: ", nAnimatedLights)};

    // The count is tested first so that mesh 0 is read only if it exists. That one mesh decides
    // the answer for the whole model.
    const bool bInterleaved = nObjects > 0 && scene.GetObjectMesh(0).pInterleavedData != nullptr;
    s.vGeometry = {Count("Total Vertices: ", nVertices), Count("Total Faces: ", nFaces),
                   CoordinateSystemLabel(scene.GetCoordSystem()), FX::FXString("Interleaved: ") + YesNo(bInterleaved)};
    return s;
}
