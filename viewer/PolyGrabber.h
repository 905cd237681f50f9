// PolyGrabber: walks the triangles of one object of a scene and hands out each triangle's corners in the
// object's own space, skinned corners blended through the bone matrices of the current frame.
#pragma once

#include <cstdint>
#include <vector>

#include "YOLTModelMEK.h"

class CScene;

// Made for one walk: NextPoly until it returns false. Triangle lists and strips, indexed or not. The mesh's
// arrays belong to the model and must outlive the walker; the scene is not owned. A skinned mesh (bone
// indices and a bone-batch table) takes each triangle's batch from its number in the mesh, as the renderer
// draws the batches; indices and weights of any data type are read. A mesh without positions yields nothing.
class PolyGrabber
{
public:
    PolyGrabber(CScene *pScene, unsigned nObject);

    // Writes the next triangle's corners (x, y, z, 1) and returns true; false, writing nothing, when the
    // object has no further triangle. With pnVertices, also the corners' three vertex numbers; with pmCorners,
    // the matrix that took each corner from the mesh's data to where it is written (the blend of its bones in
    // the object's space; the identity for a mesh without skin).
    bool NextPoly(YOLTVec4 *pvCorners, uint32_t *pnVertices = nullptr, YOLTMATRIXf *pmCorners = nullptr);

private:
    // Slots of one corner: bone indices and weights.
    static const int kSlots = 4;

    // One triangle's three vertex numbers each; advance the walk.
    void GetVerticesTriangleStripsNonIndexed(uint32_t *pnVertices);
    void GetVerticesTriangleStripsIndexed(uint32_t *pnVertices);
    void GetVerticesTriangleListsNonIndexed(uint32_t *pnVertices);
    void GetVerticesTriangleListsIndexed(uint32_t *pnVertices);
    // The palette of the current batch: one matrix per bone, premultiplied by the inverse world matrix.
    bool GetAllPalleteMatricies();

    YOLTVec4 ReadPosition(uint32_t nVertex) const;
    // The vertex's bone slots; unused slots have weight 0.
    void ReadBones(uint32_t nVertex, uint32_t *pnIndices, float *pfWeights) const;
    const unsigned char *ChannelData(const CMEKData &sData) const;

    CScene *m_pScene;
    SMEKMesh m_sMesh;
    bool m_bSkinned;
    uint32_t m_nVertexCursor = 0; // first vertex of the next non-indexed triangle
    uint32_t m_nStripBase = 0;    // first index of the current strip (indexed strips)
    uint32_t m_nStrip = 0;
    uint32_t m_nTriangleCounter = 0; // triangles done in the current strip, or in the mesh for lists
    uint32_t m_nTriangle = 0;        // triangles done in the mesh: the batch key
    bool m_bPaletteValid = false;
    std::vector<YOLTMat4> m_vPalette;
    YOLTMATRIXf m_mWorld;
    YOLTMATRIXf m_mInverseWorld;
    int32_t m_nBatch = 0;
    int32_t m_nPaletteBatch = 0;
};
