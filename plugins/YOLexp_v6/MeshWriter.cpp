// The older 3ds Max exporter's mesh sections: each mesh node's triangles turned into per-vertex
// arrays (positions, normals, UVs, colours or packed skin weights, vertex materials), shared and
// stripped, written as arrays and macros, and one Mesh entry per node.
#include <algorithm>
#include <cmath>
#include <functional>

#include "ConvertedObject.h"
#include "HeaderExporter.h"
#include "SkinWeights.h"
#include "max/ISkin.h"
#include "max/Mesh.h"
#include "max/PatchMesh.h"

namespace
{
    // Values per line of each array, counted in vertices, faces or entries.
    const int kVerticesPerLine = 5;
    const int kPerLine = 15;
    const int kPackedPerLine = 2;
    const int kFacesPerLine = 10;
    const int kStripEntriesPerLine = 40;
    // Adds only a space after every third length. 40 entries per line is no multiple of 3, so the
    // groups run on across the line breaks.
    const int kStripLengthsPerGroup = 3;

    // Meshes from this many host vertices up poll the cancel per face, and show progress every 1024.
    const int kPolledVertexCount = 5000;
    const int kFacesPerProgress = 1024;

    // Output vertices above this make the warning box; numbers above this need DWORD lists.
    const int kWarnedVertexCount = 64000;
    // The two limits act separately: a mesh of 65000 vertices raises the message box, but its
    // highest number is 64999, so its lists get no number warning.
    const uint32_t kMaxShortNumber = 65535;

    // The mesh flags (MF_ names of the header) and the patch bits.
    const unsigned kFlagMaterial = 1, kFlagUV = 2, kFlagNormals = 4, kFlagVertexColor = 8, kFlagVertexMaterial = 16,
                   kFlagStrips = 32, kFlagNoFaceList = 64, kFlagUV2 = 128, kFlagVertexWeights = 256,
                   kFlagNoPatch = 0x10000, kFlagTriPatches = 0x20000, kFlagQuadPatches = 0x40000;

    // A colour component as a byte, clamped to 0..1 first.
    uint32_t ColourByte(float c)
    {
        return yolexp::ColorByte(c);
    }

    // The render normal of host vertex nVert for face nFace: the specified one, else the face normal
    // when the vertex has none, its only one, or the last of its smoothing group's (the face normal
    // when none is).
    Point3 RenderNormal(const Mesh &m, int nFace, int nVert)
    {
        // Reads the render vertices that Mesh::buildNormals fills, so WriteMeshData calls that
        // before its corner loop.
        const RVertex &rv = m.getRVert(nVert);
        if (rv.rFlags & SPECIFIED_NORMAL)
            return rv.rn.getNormal();
        const DWORD nCount = rv.rFlags & NORCT_MASK;
        if (nCount == 0)
            return m.getFaceNormal(nFace);
        // A single normal is kept in rn itself; the ern list is for vertices with several normals.
        if (nCount == 1)
            return rv.rn.getNormal();
        // The face normal stands until a match replaces it, and the loop runs on, so a later match
        // wins. The groups are compared as whole masks: a face with mask 3 takes no normal stored
        // under mask 1.
        Point3 n = m.getFaceNormal(nFace);
        const DWORD nGroup = m.getFace(nFace).smGroup;
        for (const RNormal &r : rv.ern)
            if (r.getSmGroup() == nGroup)
                n = r.getNormal();
        return n;
    }

    // A map channel's (u, 1 - v) at a face corner; (0, 0) when the channel is empty.
    void MapUV(const Mesh &m, int nChannel, int nFace, int nCorner, float *pUV)
    {
        // Set before the checks, so that each early return leaves a defined pair.
        pUV[0] = pUV[1] = 0.0f;
        const int nVerts = m.getNumMapVerts(nChannel);
        const UVVert *pVerts = m.mapVerts(nChannel);
        const TVFace *pFaces = m.mapFaces(nChannel);
        if (nVerts <= 0 || !pVerts || !pFaces)
            return;
        const DWORD t = pFaces[nFace].t[nCorner];
        // A number past the channel's vertices also gives (0, 0) instead of a read outside the
        // array.
        if (t >= DWORD(nVerts))
            return;
        pUV[0] = pVerts[t].x;
        // A host v of 0.25 is kept as 0.75; WriteVertexArrays turns it back to 0.25 for OpenGL.
        // The (0, 0) of the early returns is not flipped here, so without a UV transform OpenGL
        // output shows it as (0, 1).
        pUV[1] = 1.0f - pVerts[t].y;
    }
} // namespace

namespace yolexp
{
    // What a mesh's arrays hold besides positions and normals.
    struct HeaderExporter::SMeshArrays
    {
        bool bUVs = false;         // UVs on and the mesh has texture vertices
        bool bColours = false;     // vertex colours or packed skin weights
        bool bMaterials = false;   // vertex material indices
        bool bBoneWarning = false; // a skin bone outside the packable range
    };

    void HeaderExporter::CollectUVTransforms()
    {
        // One entry per material of the table, in the same order, because WriteMeshData looks a
        // transform up by material number. Materials skipped below keep the default entry, so the
        // numbering has no gaps.
        m_vUVTransforms.assign(size_t(m_Materials.Count()), SUVTransform());
        for (int i = 0; i < m_Materials.Count(); ++i)
        {
            Mtl *pMaterial = m_Materials.Material(i);
            if (!IsStandardMaterial(pMaterial))
                continue;
            StdMat *pStd = static_cast<StdMat *>(pMaterial);
            Texmap *pMap = pStd->GetSubTexmap(ID_DI);
            // The class test must come before the cast to BitmapTex below: another kind of map in
            // the diffuse slot would make that cast invalid.
            if (!pMap || !pStd->MapEnabled(ID_DI) || pMap->ClassID() != Class_ID(BMTEX_CLASS_ID, 0))
                continue;
            StdUVGen *pGen = static_cast<BitmapTex *>(pMap)->GetUVGen();
            if (!pGen)
                continue;
            SUVTransform &u = m_vUVTransforms[size_t(i)];
            u.fUOffset = pGen->GetUOffs(0);
            u.fVOffset = pGen->GetVOffs(0);
            u.fUTiling = pGen->GetUScl(0);
            u.fVTiling = pGen->GetVScl(0);
            // The angle is in radians and, like the other values, read at time 0. Sine and cosine
            // are kept so that the loop over the vertices needs no trigonometry.
            u.fSin = std::sin(pGen->GetWAng(0));
            u.fCos = std::cos(pGen->GetWAng(0));
        }
    }

    void HeaderExporter::WriteMeshes()
    {
        if (!m_Options.bMeshes || m_vMeshes.empty() || Failed())
            return;
        // Must be sized before the loop: the writers index it by mesh number, and the entry pass
        // below reads from it which arrays each mesh got.
        m_vMeshStates.assign(m_vMeshes.size(), SMeshState());
        Out("\n\n/**********************************************************\n");
        Out(" * MESHES DATA \n");
        Out(" **********************************************************/\n");
        for (size_t i = 0; i < m_vMeshes.size(); ++i)
        {
            if (CancelRequested())
                return;
            const int a = int(i);
            INode *pNode = m_vMeshes[i];
            Out("\n/* MESH %d */\n\n", a);
            NumbersOf(pNode);
            if (!m_Options.bPatches)
                WriteMeshData(a, pNode);
            else if (m_Options.bPatchMeshData)
            {
                WriteMeshData(a, pNode);
                WritePatchData(a, pNode);
            }
            else
            {
                WritePatchData(a, pNode);
                // The triangle arrays are the fallback of the patches-only mode: a node for which
                // WritePatchData leaves bPatchData unset is written as an ordinary mesh.
                if (!m_vMeshStates[i].bPatchData)
                    WriteMeshData(a, pNode);
            }
            if (Failed())
                return;
        }
        const char *T = m_sIdTag.c_str();
        Out("\n\n/**********************************************************\n");
        Out(" * MESHES \n");
        Out(" **********************************************************/\n\n");
        Out("const Struct_Mesh%s \n   Mesh%s[NUM_MESHES%s] = {", T, T, T);
        // A second pass, because the entries name macros and arrays that must already stand in the
        // header. Each mesh gets an entry, even one without data, so entry numbers match the mesh
        // numbers.
        for (size_t i = 0; i < m_vMeshes.size(); ++i)
        {
            // The comma goes in front of every entry but the first, as WriteMeshEntry ends its
            // last field without one.
            if (i > 0)
                Out(",");
            Out("\n\n/* MESH %d */\n", int(i));
            NumbersOf(m_vMeshes[i]);
            WriteMeshEntry(int(i), m_vMeshes[i]);
        }
        Out("\n\n\t}; /* End of Meshes */");
    }

    std::vector<uint32_t> HeaderExporter::ReadSkinWeights(INode *pNode, int nPoints, bool &bOutOfRange)
    {
        std::vector<uint32_t> v;
        bOutOfRange = false;
        // One packed value per point, all zero at first. That zero is what points keep when the
        // node has no Skin modifier, has no context data, or has more points than the skin knows.
        if (!Allocate(v, size_t(nPoints), "mesh"))
        {
            Fail(EFailure::OutOfMemory);
            return v;
        }
        // The first Skin modifier down the node's derived objects.
        Modifier *pSkinModifier = nullptr;
        // Follows the chain of derived objects towards the base object. It ends at the first
        // object that is not a derived one, or once a Skin modifier is found, so further ones are
        // ignored.
        for (Object *pObject = pNode->GetObjectRef();
             pObject && pObject->SuperClassID() == GEN_DERIVOB_CLASS_ID && !pSkinModifier;)
        {
            IDerivedObject *pDerived = static_cast<IDerivedObject *>(pObject);
            for (int i = 0; i < pDerived->NumModifiers() && !pSkinModifier; ++i)
            {
                Modifier *p = pDerived->GetModifier(i);
                if (p && p->ClassID() == SKIN_CLASSID)
                    pSkinModifier = p;
            }
            pObject = pDerived->GetObjRef();
        }
        ISkin *pSkin = pSkinModifier ? static_cast<ISkin *>(pSkinModifier->GetInterface(I_SKIN)) : nullptr;
        if (!pSkin)
            return v;
        // The skin's bones as indices into the exporter's bone list (-1: not in it).
        std::vector<int> vBoneIndex;
        // Built once so that the loop over the points needs no search. With skin bones Spine,
        // Prop, Hip and an exporter list of Hip, Spine, the table is 1, -1, 0.
        for (int b = 0; b < pSkin->GetNumBones(); ++b)
        {
            INode *pBone = pSkin->GetBone(b);
            int nIndex = -1;
            for (size_t k = 0; k < m_vBones.size() && nIndex < 0; ++k)
                if (m_vBones[k] == pBone)
                    nIndex = int(k);
            vBoneIndex.push_back(nIndex);
        }
        ISkinContextData *pContext = pSkin->GetContextInterface(pNode);
        if (!pContext)
            return v;
        BoneWeights vWeights;
        // Both bounds are needed: the context may hold more points than the mesh, and v has only
        // nPoints entries.
        for (int p = 0; p < pContext->GetNumPoints() && p < nPoints; ++p)
        {
            vWeights.clear();
            for (int k = 0; k < pContext->GetNumAssignedBones(p); ++k)
            {
                // This number counts within the skin's own bones, not the exporter's. The table
                // translates it, and a number outside the table becomes -1 like an unlisted bone.
                const int b = pContext->GetAssignedBone(p, k);
                vWeights.emplace_back(b >= 0 && size_t(b) < vBoneIndex.size() ? vBoneIndex[size_t(b)] : -1,
                                      pContext->GetBoneWeight(p, k));
            }
            // A failure marks the whole mesh and the loop goes on. The mark ends up as a warning
            // comment in front of the colour array and does not stop the export.
            if (!PackWeights(vWeights, v[size_t(p)]))
                bOutOfRange = true;
        }
        return v;
    }

    unsigned HeaderExporter::PatchFlags(Object *pObject)
    {
        const CConvertedObject converted(pObject, patchObjectClassID);
        const PatchObject *pPatch = converted.Get<PatchObject>();
        if (!pPatch)
            return kFlagNoPatch;
        // The type holds for the whole object: one quad patch among triangles gives the quad flag,
        // and an object with no patches gives the triangle flag.
        bool bQuad = false;
        for (const Patch &p : pPatch->patch.patches)
            bQuad = bQuad || p.type == PATCH_QUAD;
        return bQuad ? kFlagQuadPatches : kFlagTriPatches;
    }

    // Returns the material number for the whole mesh, or -1 without a material. For a
    // multi-material that is its first sub-material's number, and the two outputs let
    // WriteMeshData look up the others face by face. Both outputs are set on every path, so the
    // caller may test them directly.
    int HeaderExporter::MeshMaterial(INode *pNode, Mtl **ppMulti, int *pnSubMaterials)
    {
        Mtl *pMaterial = pNode->GetMtl();
        *ppMulti = nullptr;
        *pnSubMaterials = 0;
        if (IsMultiMaterial(pMaterial))
        {
            *ppMulti = pMaterial;
            *pnSubMaterials = pMaterial->NumSubMtls();
            // A multi-material without sub-materials, or with an empty first slot, ends up as no
            // material.
            pMaterial = *pnSubMaterials > 0 ? pMaterial->GetSubMtl(0) : nullptr;
        }
        return pMaterial ? m_Materials.Find(pMaterial) : -1;
    }

    // Turns the evaluated node into triangles with three vertices per face, checks them, then
    // shares and strips them, transforms the UVs and writes the result. The order matters: sharing
    // compares finished vertices, stripping needs shared numbers, and writing uses the final
    // vertex count. An early return leaves bMeshData false, which makes WriteMeshEntry write an
    // entry without mesh arrays.
    void HeaderExporter::WriteMeshData(int a, INode *pNode)
    {
        if (!pNode || Failed())
            return;
        SMeshState &state = m_vMeshStates[size_t(a)];
        state.bMeshData = state.bUVs = state.bColours = state.bVertexMaterials = false;
        const HeaderExportOptions &o = m_Options;
        const char *pszPrefix = m_vMeshNames[size_t(a)].sPrefix.c_str();

        // Transforms: positions by the object's (the identity for an object in world space), normals by
        // its rotation only; a mirroring transform keeps the host's corner order.
        Matrix3 tm = pNode->GetObjTMAfterWSM(0);
        // The triple product has the sign of the determinant: a scale of (-1, 1, 1) gives -1, so
        // the transform mirrors. It is taken here because tm may become the identity below.
        const bool bMirrored = DotProd(CrossProd(tm.GetRow(0), tm.GetRow(1)), tm.GetRow(2)) < 0.0f;
        AffineParts parts;
        decomp_affine(tm, &parts);
        Matrix3 normalTM;
        normalTM.IdentityMatrix();
        PreRotateMatrix(normalTM, parts.q);
        if (pNode->TestAFlag(A_WORLD_SPACE_OBJECT))
            tm.IdentityMatrix();

        const ObjectState os = pNode->EvalWorldState(0, TRUE);
        const CConvertedObject converted(os.obj, triObjectClassID);
        if (!converted.Get<TriObject>())
            return;
        Mesh &mesh = converted.Get<TriObject>()->GetMesh();
        const int nFaces = mesh.getNumFaces();
        // Output corner k is taken from host corner aOrder[k]: a face (a, b, c) comes out as (c,
        // b, a), or unchanged under a mirroring transform, which already reverses the winding
        // itself.
        const int aOrder[3] = {bMirrored ? 0 : 2, 1, bMirrored ? 2 : 0};

        // Working arrays: three vertices per face.
        SMeshWork w;
        bool bOutOfRange = false;
        std::vector<uint32_t> vSkin;
        // One triple more than the faces need, so the per-vertex arrays are not empty even for a
        // mesh without faces. Their size is therefore not the vertex count; nVerts is.
        if (!w.AllocateVertices(3 * size_t(nFaces) + 3) || !Allocate(w.vFaces, 3 * size_t(nFaces), "mesh"))
        {
            Fail(EFailure::OutOfMemory);
            Out("/* ERROR: (Mesh Data): Memory Allocation. */\n");
            return;
        }
        if (o.bVertexWeights)
        {
            vSkin = ReadSkinWeights(pNode, mesh.getNumVerts(), bOutOfRange);
            if (Failed())
            {
                Out("/* ERROR: (Mesh Data): Memory Allocation. */\n");
                return;
            }
        }

        Mtl *pMulti = nullptr;
        int nSubMaterials = 0;
        const int m = MeshMaterial(pNode, &pMulti, &nSubMaterials);
        // Each face's sub-material as its own table entry (the first sub-material's for a number past them).
        const auto FaceMaterial = [&](int nFace)
        {
            if (!pMulti)
                return m;
            const int nId = mesh.getFace(nFace).getMatID();
            // With three sub-materials, a face numbered 4 falls back to m, and so does a face
            // whose sub-material the table does not hold.
            const int n = nId < nSubMaterials ? m_Materials.Find(pMulti->GetSubMtl(nId)) : -1;
            return n >= 0 ? n : m;
        };

        const bool bTexVerts = mesh.getNumTVerts() > 0;
        const bool bColours = mesh.getNumVertCol() > 0;
        // Asks the evaluated object, not its triangle form, since the patches are gone from the
        // latter.
        unsigned nFlags = PatchFlags(os.obj);
        // Material, UV and vertex colour bits need both the option and matching data in the mesh;
        // the other bits follow their option alone.
        nFlags |= (m != -1 && o.bMaterials ? kFlagMaterial : 0) | (o.bUVs && bTexVerts ? kFlagUV : 0) |
                  (o.bNormals ? kFlagNormals : 0) | (o.bVertexColors && bColours ? kFlagVertexColor : 0) |
                  (o.bVertexMaterial ? kFlagVertexMaterial : 0) | (o.bStrips ? kFlagStrips : 0) |
                  (o.bNoFaceList ? kFlagNoFaceList : 0) | (o.bUVs2 ? kFlagUV2 : 0) |
                  (o.bVertexWeights ? kFlagVertexWeights : 0);

        for (int t = 0; t < nFaces; ++t)
        {
            // Until the vertices are shared, each corner has a number of its own. Triangle 2 is 6,
            // 7, 8, or 6, 8, 7 for OpenGL, which reverses the winding through the numbers and
            // leaves the vertex arrays in place.
            w.vFaces[3 * size_t(t)] = uint32_t(3 * t);
            w.vFaces[3 * size_t(t) + 1] = uint32_t(o.bOpenGL ? 3 * t + 2 : 3 * t + 1);
            w.vFaces[3 * size_t(t) + 2] = uint32_t(o.bOpenGL ? 3 * t + 1 : 3 * t + 2);
        }

        // The vertices of every face corner.
        mesh.buildNormals();
        const float s = m_pNumbers->Sign();
        const bool bPolled = mesh.getNumVerts() > kPolledVertexCount;
        for (int t = 0; t < nFaces; ++t)
        {
            if (bPolled)
            {
                if (CancelRequested())
                    return;
                // The product is taken in 64 bits because t * 100 would overflow an int from face
                // 21474837 on. With 4096 faces the display is set to 0, 25, 50 and 75.
                if (t % kFacesPerProgress == 0)
                    m_pInterface->ProgressUpdate(int(int64_t(t) * 100 / nFaces), TRUE, nullptr);
            }
            const Face &face = mesh.getFace(t);
            for (int k = 0; k < 3; ++k)
            {
                // Corner 1 of face 2 is vertex 7: its position and normal start at element 21, its
                // UV pairs at element 14. This numbering must agree with the one put into vFaces
                // above.
                const size_t v = 3 * size_t(t) + size_t(k);
                const int c = aOrder[k];
                const int nVert = int(face.v[c]);
                const Point3 p = mesh.getVert(nVert) * tm;
                w.vPositions[3 * v] = p.x;
                // The host's z becomes the second coordinate and its y, times the sign, the third.
                // Normals below go through the same exchange; changing one without the other would
                // break the lighting.
                w.vPositions[3 * v + 1] = p.z;
                w.vPositions[3 * v + 2] = s * p.y;
                Point3 n = RenderNormal(mesh, t, nVert) * normalTM;
                const float fLength = std::sqrt(DotProd(n, n));
                // A zero normal stays zero instead of being divided by zero. A length that is not
                // a number fails this test too, and the finite check after the loop then catches
                // the normal.
                if (fLength > 0.0f)
                    n = n * (1.0f / fLength);
                // decomp_affine keeps the sign of a mirroring apart from the rotation, so a normal
                // turned by the rotation alone points the opposite way. The factor -1 turns it
                // back.
                const float fMirror = bMirrored ? -1.0f : 1.0f;
                w.vNormals[3 * v] = fMirror * n.x;
                w.vNormals[3 * v + 1] = fMirror * n.z;
                w.vNormals[3 * v + 2] = fMirror * s * n.y;
                if (bTexVerts)
                {
                    // Corner c, not k, is used for the UVs and colours as for the position, so
                    // that all data of an output vertex come from one host corner.
                    MapUV(mesh, 1, t, c, &w.vUV1[2 * v]);
                    MapUV(mesh, 2, t, c, &w.vUV2[2 * v]);
                }
                // Weights and colours share this slot, and weights win. They are looked up by host
                // vertex, so all corners at that vertex get the same value.
                if (o.bVertexWeights)
                    w.vColours[v] = size_t(nVert) < vSkin.size() ? vSkin[size_t(nVert)] : 0u;
                else if (bColours)
                {
                    // Colours have their own face list, so the index comes from the colour face
                    // and not from the host vertex number. Red lands in bits 16 to 23, green in 8
                    // to 15, blue in 0 to 7.
                    const VertColor &col = mesh.getVertCol(int(mesh.getVCFace(t).t[c]));
                    w.vColours[v] = ColourByte(col.x) << 16 | ColourByte(col.y) << 8 | ColourByte(col.z);
                }
                else
                    w.vColours[v] = 0x00FFFFFF;
                if (m != -1)
                    w.vMaterials[v] = FaceMaterial(t);
            }
        }
        w.nVerts = 3 * nFaces;

        // Positions, normals or texture coordinates that are not finite numbers cannot be written in C: the
        // mesh's data is left out, and the export says which mesh.
        const auto finite = [](const std::vector<float> &v)
        { return std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); }); };
        // The whole arrays are tested, spare triple included, whose zeros pass. UVs are looked at
        // only when they were filled. The test stands before the first array is written, so no
        // half-written mesh is left in the header.
        if (!finite(w.vPositions) || !finite(w.vNormals) || (bTexVerts && (!finite(w.vUV1) || !finite(w.vUV2))))
        {
            const std::string sName = pNode->GetName() ? pNode->GetName() : "";
            Out("/* WARNING: mesh data of '%s' left out: it holds values that are not finite numbers. */\n",
                CommentText(sName).c_str());
            // Only this mesh is dropped. Its entry in the Mesh table remains, without arrays, so
            // the numbers of the following meshes do not shift.
            m_vLeftOut.push_back(sName);
            return;
        }

        // What is written of the colours and materials takes part in the sharing.
        const bool bWriteColours = (o.bVertexColors && bColours) || o.bVertexWeights;
        const bool bWriteMaterials = o.bVertexMaterial && (m != -1 || nSubMaterials > 0);
        // With neither a face list nor strips there is nothing to refer to shared vertices, so all
        // 3 * nFaces of them are written in face order.
        if (!o.bNoFaceList || o.bStrips)
        {
            m_pInterface->ProgressUpdate(0, TRUE, Format("[Mesh %d] Computing Vertices...", a).c_str());
            // The keys name the data that will be written: corners that differ in a written colour
            // must stay apart, while a difference that is never written would only cost extra
            // vertices.
            ShareVertices(w, SShareKeys{o.bUVs && bTexVerts, bWriteColours, bWriteMaterials});
            m_pInterface->ProgressUpdate(0, TRUE, Format("[Mesh %d] Stripping...", a).c_str());
            // Must follow the sharing: before it no two faces have a vertex number in common, so
            // no strip could go from one face to the next.
            if (o.bStrips)
                MeshStripper(w);
            if (Failed())
                return;
        }

        // Tests the count left after the steps above, not three per face. It only informs the
        // user; the mesh is written all the same.
        if (w.nVerts > kWarnedVertexCount && !o.bDwordLists)
            MessageBoxA(nullptr,
                        Format("WARNING: The object '%s' has more than 64000 vertices and will cause compilation "
                               "errors.",
                               pNode->GetName() ? pNode->GetName() : "")
                            .c_str(),
                        "Corvane Exporter", MB_OK | MB_ICONERROR | MB_SYSTEMMODAL);

        // Runs after the sharing, so each remaining vertex is transformed once, by the transform
        // of its own material number. Both UV sets get the same transform.
        if (o.bTransformUVs && o.bUVs && bTexVerts && m != -1)
            for (int v = 0; v < w.nVerts; ++v)
            {
                const int nMaterial = w.vMaterials[size_t(v)];
                // Numbers without a table entry leave the UVs as they are.
                if (nMaterial < 0 || size_t(nMaterial) >= m_vUVTransforms.size())
                    continue;
                const SUVTransform &u = m_vUVTransforms[size_t(nMaterial)];
                for (float *pUV : {&w.vUV1[2 * size_t(v)], &w.vUV2[2 * size_t(v)]})
                {
                    // Offset first, then tiling, then rotation: u = 0.25 with offset 0.5 and
                    // tiling 2 gives A = 1.5. Both values are computed before either is stored,
                    // because the rotation needs the old u and v together; at 90 degrees the pair
                    // becomes (-B, A).
                    const float A = (pUV[0] + u.fUOffset) * u.fUTiling, B = (pUV[1] + u.fVOffset) * u.fVTiling;
                    pUV[0] = A * u.fCos - B * u.fSin;
                    pUV[1] = A * u.fSin + B * u.fCos;
                }
            }

        SMeshArrays arrays;
        arrays.bUVs = o.bUVs && bTexVerts;
        arrays.bColours = bWriteColours;
        arrays.bMaterials = bWriteMaterials;
        arrays.bBoneWarning = bOutOfRange;
        // Without a face list the strips are not written as numbers; instead the vertices
        // themselves are repeated in strip order. This path writes everything it needs, hence the
        // return.
        if (o.bNoFaceList && o.bStrips)
        {
            WriteStripOrderedData(a, w, arrays, nFaces, m, nFlags);
            return;
        }
        if (CancelRequested())
            return;
        WriteMeshMacros(pszPrefix, w.nVerts, nFaces, int(w.vStripLengths.size()), nFlags, m);
        // The plain order 0, 1, 2 and so on, limited to nVerts so that unused array ends are not
        // written. It lets WriteVertexArrays serve this path and the strip-ordered one alike.
        std::vector<uint32_t> vOrder(size_t(w.nVerts));
        for (size_t v = 0; v < vOrder.size(); ++v)
            vOrder[v] = uint32_t(v);
        WriteVertexArrays(a, w, arrays, vOrder, false);

        const char *pszList = o.bDwordLists ? "int" : "short";
        if (!o.bNoFaceList)
        {
            // Comes before the opening line so that the warning stands in front of the array it
            // concerns.
            WriteNumberWarning(w.vFaces);
            Out("const unsigned %s %sFaces[] = {\n\t", pszList, pszPrefix);
            for (int t = 0; t < w.FaceCount(); ++t)
            {
                Out("%d, %d, %d, ", int(w.vFaces[3 * size_t(t)]), int(w.vFaces[3 * size_t(t) + 1]),
                    int(w.vFaces[3 * size_t(t) + 2]));
                if ((t + 1) % kFacesPerLine == 0)
                    Out("\n\t");
            }
            // The closing _NULL_ keeps even an empty list valid C. It also adds one element, so
            // the number of faces has to come from the NumFaces macro, not from the array's size.
            Out("\n_NULL_ }; /* End of %sFaces */\n\n", pszPrefix);
            if (o.bStrips)
            {
                WriteNumberWarning(w.vStrips);
                Out("const unsigned %s %sStrips[] = {\n\t", pszList, pszPrefix);
                for (size_t k = 0; k < w.vStrips.size(); ++k)
                {
                    Out("%d,", int(w.vStrips[k]));
                    if ((k + 1) % kStripEntriesPerLine == 0)
                        Out("\n\t");
                }
                Out("\n_NULL_ }; /* End of %spStrips */\n\n", pszPrefix);
                WriteStripLengths(pszPrefix, w);
            }
        }
        // Set last, once all arrays that WriteMeshEntry may name have been written.
        state.bMeshData = true;
    }

    void HeaderExporter::WriteNumberWarning(const std::vector<uint32_t> &vNumbers)
    {
        if (m_Options.bDwordLists)
            return;
        // One comment per list is enough, so the search ends at the first number too large for a
        // short. The list itself is still written.
        for (uint32_t n : vNumbers)
            if (n > kMaxShortNumber)
            {
                Out("/* ERROR: vertex numbers exceed 65535; use DWORD lists */\n");
                return;
            }
    }

    // The names built here from the prefix are the ones WriteMeshEntry refers to, so the two must
    // change together.
    void HeaderExporter::WriteMeshMacros(const char *pszPrefix, int nVerts, int nFaces, int nStrips, unsigned nFlags,
                                         int nMaterial)
    {
        Out("#define %sNumVertex  %d\n", pszPrefix, nVerts);
        Out("#define %sNumFaces   %d\n", pszPrefix, nFaces);
        Out("#define %sNumStrips  %d\n", pszPrefix, nStrips);
        Out("#define %sFlags      0x%08x\n", pszPrefix, nFlags);
        Out("#define %sMaterial   %d\n\n", pszPrefix, nMaterial);
    }

    // Lengths count triangles. As the strips lie end to end, a reader steps L + 2 entries to the
    // next one: after strips of 2 and 3 triangles the third starts at entry 9.
    void HeaderExporter::WriteStripLengths(const char *pszPrefix, const SMeshWork &w)
    {
        const char *pszList = m_Options.bDwordLists ? "int" : "short";
        Out("const unsigned %s %sStripLength[] = {\n\t", pszList, pszPrefix);
        for (size_t k = 0; k < w.vStripLengths.size(); ++k)
        {
            Out("%d,", int(w.vStripLengths[k]));
            if ((k + 1) % kStripLengthsPerGroup == 0)
                Out(" ");
            if ((k + 1) % kStripEntriesPerLine == 0)
                Out("\n\t");
        }
        Out("\n_NULL_ }; /* End of %spStripLength */\n\n", pszPrefix);
    }

    // Writes the vertices that vOrder names, in that order; a vertex may occur more than once, as
    // it does in strips. Every array goes through the same order, so entry k of each belongs to
    // the same vertex. It also records in the mesh state which optional arrays exist.
    void HeaderExporter::WriteVertexArrays(int a, const SMeshWork &w, const SMeshArrays &arrays,
                                           const std::vector<uint32_t> &vOrder, bool bStripOrder)
    {
        const HeaderExportOptions &o = m_Options;
        SMeshState &state = m_vMeshStates[size_t(a)];
        const char *pszPrefix = m_vMeshNames[size_t(a)].sPrefix.c_str();
        const char *pszType = o.bFixedPoint ? "const fixed_16" : "const float";
        CNumberText &n = *m_pNumbers;
        // A written v: flipped back with OpenGL format.
        const auto V = [&o](float v) { return o.bOpenGL ? 1.0f - v : v; };
        const auto UVs = [&](size_t v, bool bFirstSet)
        {
            // Without the first set the text holds the second set alone, or nothing when that is
            // off.
            std::string s = bFirstSet ? n.Element(w.vUV1[2 * v]) + n.Element(V(w.vUV1[2 * v + 1])) : std::string();
            if (o.bUVs2)
                s += n.Element(w.vUV2[2 * v]) + n.Element(V(w.vUV2[2 * v + 1]));
            return s;
        };
        // Writes one array: its opening, a text per entry with a line break every nPerLine, its closing.
        const auto Array = [&](const std::string &sOpen, int nPerLine, const std::function<std::string(size_t)> &fn,
                               const std::string &sClose)
        {
            Put(sOpen);
            for (size_t k = 0; k < vOrder.size(); ++k)
            {
                // The vertex comes from vOrder, but line breaks count written entries.
                Put(fn(vOrder[k]));
                if ((k + 1) % size_t(nPerLine) == 0)
                    Out("\n\t");
            }
            Put(sClose);
        };
        const auto Triple = [&](const std::vector<float> &v, size_t i)
        { return n.Element(v[3 * i]) + n.Element(v[3 * i + 1]) + n.Element(v[3 * i + 2]); };

        if (o.bPacked)
        {
            const bool bUVs = arrays.bUVs;
            Array(
                Format("%s %sPackedVertex[] = {\n\t", pszType, pszPrefix), kPackedPerLine,
                [&](size_t v)
                {
                    // A mesh without UVs gets (0, 0), flipped for OpenGL like real ones, so that
                    // the record keeps its length: 8 numbers, or 10 with the second UV set.
                    const std::string sUV = bUVs ? UVs(v, true) : n.Element(0.0f) + n.Element(V(0.0f)) + UVs(v, false);
                    return Triple(w.vPositions, v) + "  " + Triple(w.vNormals, v) + " " + sUV + " \t";
                },
                Format("\n_NULL_ }; /* End of %sPackedVertex */\n\n", pszPrefix));
        }
        else
        {
            Array(
                Format("%s %sVertices[] = {\n\t", pszType, pszPrefix), kVerticesPerLine,
                [&](size_t v) { return Triple(w.vPositions, v) + " "; },
                Format("\n_NULL_ }; /* End of %sVertices */\n\n", pszPrefix));
            if (arrays.bUVs)
            {
                // Not set in packed format, where the UVs are inside the packed records and no
                // separate array is declared.
                state.bUVs = true;
                Array(
                    Format("%s %sUV[] = {\n\t", pszType, pszPrefix), kPerLine,
                    [&](size_t v) { return UVs(v, true) + (bStripOrder ? " " : ""); },
                    Format("\n_NULL_ }; /* End of %sUV */\n\n", pszPrefix));
            }
            if (o.bNormals)
                Array(
                    Format("%s %sNormals[] = {\n\t", pszType, pszPrefix), kPerLine,
                    [&](size_t v) { return Triple(w.vNormals, v) + " "; },
                    Format("\n_NULL_ }; /* End of %sNormals */\n\n", pszPrefix));
        }
        // Colours and materials stay separate arrays in packed format too, as they are integers
        // and the packed records hold fixed-point or float numbers.
        if (arrays.bColours)
        {
            state.bColours = true;
            if (arrays.bBoneWarning)
                Out("/* WARNING: bone index out of range */\n");
            Array(
                Format("const unsigned int %sVertexColors[] = {\n\t", pszPrefix), kPerLine,
                [&](size_t v) { return Format("0x%08x,", w.vColours[v]); },
                Format("\n_NULL_ }; /* End of %sColors */\n\n", pszPrefix));
        }
        if (arrays.bMaterials)
        {
            state.bVertexMaterials = true;
            Array(
                Format("const unsigned int %sVertexMaterial[] = {\n\t", pszPrefix), kPerLine,
                [&](size_t v) { return Format("%3d,", w.vMaterials[v]); },
                Format("\n_NULL_ }; /* End of %spVertexMaterial */\n\n", pszPrefix));
        }
    }

    void HeaderExporter::WriteStripOrderedData(int a, const SMeshWork &w, const SMeshArrays &arrays, int nFaces,
                                               int nMaterial, unsigned nFlags)
    {
        const char *pszPrefix = m_vMeshNames[size_t(a)].sPrefix.c_str();
        // The vertex count here is that of the repeated vertices: strips of 2 and 3 triangles give
        // 4 + 5 = 9, however many distinct vertices they use.
        WriteMeshMacros(pszPrefix, int(w.vStrips.size()), nFaces, int(w.vStripLengths.size()), nFlags, nMaterial);
        WriteVertexArrays(a, w, arrays, w.vStrips, true);
        // Still needed in this form, since the lengths alone tell where one strip ends and the
        // next begins.
        WriteStripLengths(pszPrefix, w);
        m_vMeshStates[size_t(a)].bMeshData = true;
    }

    // The entry is a positional initialiser, so each branch must write the same fields in the same
    // order, with a zero or _NULL_ for what is absent. Array names are written only where the
    // options and the mesh state say the array was declared; any other name would not compile.
    void HeaderExporter::WriteMeshEntry(int a, INode *pNode)
    {
        const HeaderExportOptions &o = m_Options;
        const SMeshState &state = m_vMeshStates[size_t(a)];
        const char *pszPrefix = m_vMeshNames[size_t(a)].sPrefix.c_str();
        const char *pszList = o.bDwordLists ? "int" : "short";
        const bool bPatches = o.bPatches && state.bPatchData;
        const std::string sCenter = m_pNumbers->PointOf(NodePosition(pNode));
        // Covers two cases: patches were written and mesh data was not wanted, or the mesh data
        // was given up on an early return.
        if ((bPatches && !o.bPatchMeshData) || !state.bMeshData)
        {
            // No mesh arrays: the patch data's material macro (written without the mesh data), or none.
            const char *pszPointer = o.bFixedPoint ? "(const fixed_16 * )" : "(const float * )";
            Out("\t/* NumVertex      */ 0,\n");
            Out("\t/* NumFaces       */ 0,\n");
            Out("\t/* NumStrips      */ 0,\n");
            Out("\t/* Flags          */ 0,\n");
            if (bPatches && !o.bPatchMeshData)
                Out("\t/* Material       */ %sMaterial,\n", pszPrefix);
            else
                Out("\t/* Material       */ -1,\n");
            Out("\t/* Center         */ %s,\n", sCenter.c_str());
            Out("\t/* Vertices       */ %s _NULL_,\n", pszPointer);
            Out("\t/* UV             */ %s _NULL_,\n", pszPointer);
            Out("\t/* Normals        */ %s _NULL_,\n", pszPointer);
            Out("\t/* Packed Vertices*/ %s _NULL_,\n", pszPointer);
            Out("\t/* VertexColor    */ (const unsigned int * )_NULL_,\n");
            Out("\t/* VertexMaterial */ (const unsigned int * )_NULL_,\n");
            Out("\t/* Faces          */ (const unsigned %s * )_NULL_,\n", pszList);
            Out("\t/* Strips         */ (const unsigned %s * )_NULL_,\n", pszList);
            Out("\t/* StripLength    */ (const unsigned %s * )_NULL_,\n", pszList);
        }
        else
        {
            const char *pszPointer = o.bFixedPoint ? "(const fixed_16 *)" : "(const float *)";
            Out("\t/* NumVertex      */ %sNumVertex,\n", pszPrefix);
            Out("\t/* NumFaces       */ %sNumFaces,\n", pszPrefix);
            Out("\t/* NumStrips      */ %sNumStrips,\n", pszPrefix);
            Out("\t/* Flags          */ %sFlags,\n", pszPrefix);
            Out("\t/* Material       */ %sMaterial,\n", pszPrefix);
            Out("\t/* Center         */ %s,\n", sCenter.c_str());
            // Packed and separate arrays exclude each other: with packed vertices the three
            // separate pointers are _NULL_, otherwise the packed one is.
            if (!o.bPacked)
                Out("\t/* Vertices       */ %sVertices,\n", pszPrefix);
            else
                Out("\t/* Vertices       */ %s _NULL_,\n", pszPointer);
            // Goes by the state and not by the option, since a mesh without texture vertices has
            // no UV array even with UVs on.
            if (state.bUVs && !o.bPacked)
                Out("\t/* UV             */ %sUV,\n", pszPrefix);
            else
                Out("\t/* UV             */ %s _NULL_,\n", pszPointer);
            if (o.bNormals && !o.bPacked)
                Out("\t/* Normals        */ %sNormals,\n", pszPrefix);
            else
                Out("\t/* Normals        */ %s _NULL_,\n", pszPointer);
            if (o.bPacked)
                Out("\t/* Packed Vertices*/ %sPackedVertex,\n", pszPrefix);
            else
                Out("\t/* Packed Vertices*/ %s _NULL_,\n", pszPointer);
            if (state.bColours)
                Out("\t/* VertexColor    */ (const unsigned int *)%sVertexColors,\n", pszPrefix);
            else
                Out("\t/* VertexColor    */ (const unsigned int *)_NULL_,\n");
            if (state.bVertexMaterials)
                Out("\t/* VertexMaterial */ (const unsigned int *)%sVertexMaterial,\n", pszPrefix);
            else
                Out("\t/* VertexMaterial */ (const unsigned int *)_NULL_,\n");
            if (!o.bNoFaceList)
                Out("\t/* Faces          */ (const unsigned %s *)%sFaces,\n", pszList, pszPrefix);
            else
                Out("\t/* Faces          */ (const unsigned %s *)_NULL_,\n", pszList);
            // Strips without a face list have no number array, because the vertices already stand
            // in strip order; the strip lengths below are named all the same.
            if (o.bStrips && !o.bNoFaceList)
                Out(bPatches ? "\t/* Strips         */ (unsigned %s *)%sStrips,\n"
                             : "\t/* Strips         */ (const unsigned %s *)%sStrips,\n",
                    pszList, pszPrefix);
            else
                Out("\t/* Strips         */ (const unsigned %s *)_NULL_,\n", pszList);
            if (o.bStrips)
                Out("\t/* StripLength    */ (const unsigned %s *)%sStripLength, \n", pszList, pszPrefix);
            else
                Out("\t/* StripLength    */ (const unsigned %s *)_NULL_,\n", pszList);
        }
        if (bPatches)
        {
            Out("\t/* Patch Type     */ %sPatchType,\n", pszPrefix);
            Out("\t/* NumPatches     */ %sNumPatches,\n", pszPrefix);
            Out("\t/* NumPVertices   */ %sNumPatchVertices,\n", pszPrefix);
            Out("\t/* NumSubdivisions*/ %sNumPatchSubdivisions,\n", pszPrefix);
            if (!o.bPacked)
                Out("\t/* ControlPoints  */ %sPatchControlPoints,\n", pszPrefix);
            else
                Out("\t/* ControlPoints  */ _NULL_,\n");
            // The last field of the entry, so neither form ends in a comma.
            if (state.bPatchUVs)
                Out("\t/* PatchUVs       */ %sPatchUVs", pszPrefix);
            else
                Out("\t/* PatchUVs       */ _NULL_");
        }
        else
        {
            Out("\t/* Patch type     */ 0,\n");
            Out("\t/* NumPatches     */ 0,\n");
            Out("\t/* NumPVertices   */ 0,\n");
            Out("\t/* NumSubdivisions*/ 0,\n");
            Out("\t/* ControlPoints  */ _NULL_,\n");
            Out("\t/* PatchUVs       */ _NULL_");
        }
    }
} // namespace yolexp
