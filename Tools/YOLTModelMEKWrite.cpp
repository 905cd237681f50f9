// MEK model file writer: the scene records as tagged little-endian blocks, written through CYOLTOutputFile
// (a temporary file that replaces the target only when every write succeeded), or into memory.
#include "YOLTModelMEK.h"
#include "YOLTBytes.h"
#include "YOLTOutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>


namespace
{

    // Buffered output into a stream, or into bytes in memory; a failed write makes every later result false.
    class CFileWriter
    {
    public:
        // The stream is borrowed: the writer neither flushes nor closes it. The buffer gets its
        // full capacity here, and Bytes never fills it past kBufferSize, so later writes do not
        // make it grow.
        explicit CFileWriter(FILE *pFile) : m_pFile(pFile) { m_Buffer.reserve(kBufferSize); }
        explicit CFileWriter(std::vector<unsigned char> &vBytes) : m_pBytes(&vBytes) { m_Buffer.reserve(kBufferSize); }

        // Copies into the buffer piece by piece and flushes only when it is full and more bytes
        // are waiting. 70000 bytes into an empty buffer become a chunk of 65536, a flush, and 4464
        // bytes left pending. Success therefore means accepted, not yet written; the last bytes
        // need a Flush.
        bool Bytes(const void *p, size_t nBytes)
        {
            const unsigned char *pc = static_cast<const unsigned char *>(p);
            while (nBytes > 0)
            {
                if (m_Buffer.size() == kBufferSize && !Flush())
                    return false;
                const size_t nChunk = std::min(nBytes, kBufferSize - m_Buffer.size());
                m_Buffer.insert(m_Buffer.end(), pc, pc + nChunk);
                pc += nChunk;
                nBytes -= nChunk;
            }
            return m_bOk;
        }

        bool Flush()
        {
            // An empty buffer must not reach fwrite, which returns 0 for a size of 0 and would be
            // taken for a failure.
            if (m_Buffer.empty())
                return m_bOk;
            // The whole buffer goes as one fwrite item, so a short write returns 0 and counts as
            // failed. Growing the memory target can throw std::bad_alloc, which SaveMEKToMemory
            // catches.
            if (m_pBytes)
                m_pBytes->insert(m_pBytes->end(), m_Buffer.begin(), m_Buffer.end());
            else if (fwrite(m_Buffer.data(), m_Buffer.size(), 1, m_pFile) != 1)
                m_bOk = false;
            // The bytes are dropped after a failed write too; the failure stays in m_bOk, and the
            // next flush does not send them again.
            m_Buffer.clear();
            return m_bOk;
        }

        bool Ok() const { return m_bOk; }

    private:
        static constexpr size_t kBufferSize = 1 << 16;
        // The constructor sets just one of these two targets, and Flush picks by m_pBytes.
        FILE *m_pFile = nullptr;
        std::vector<unsigned char> *m_pBytes = nullptr;
        std::vector<unsigned char> m_Buffer;
        // Goes from true to false and is not set back, so a failure in the middle still shows in
        // the last Flush.
        bool m_bOk = true;
    };

    // A length of 0 succeeds without looking at pData, so a null pointer is allowed with it.
    bool WriteFileSafe(CFileWriter &f, const void *pData, size_t nBytes)
    {
        return nBytes == 0 || f.Bytes(pData, nBytes);
    }

    // Values of 2 or 4 bytes, lowest byte first whatever the host.
    template<typename T>
    bool WriteFileSafeLE(CFileWriter &f, const T *pValues, size_t nCount)
    {
        // Values are converted in a small stack buffer, so the caller's data stays unchanged. It
        // holds 512 values of 2 bytes or 256 of 4: 300 values of 4 bytes go out as 1024 and then
        // 176 bytes.
        unsigned char ab[1024];
        const size_t nPerChunk = sizeof(ab) / sizeof(T);
        bool bOk = true;
        for (size_t i = 0; i < nCount; i += nPerChunk)
        {
            const size_t n = std::min(nPerChunk, nCount - i);
            for (size_t k = 0; k < n; ++k)
            {
                T v;
                // Read through memcpy at a byte offset, because the source may be unaligned (a
                // cursor into interleaved vertices) or really hold floats or enumerations.
                memcpy(&v, reinterpret_cast<const unsigned char *>(pValues) + (i + k) * sizeof(T), sizeof(T));
                YOLTStoreLE(ab + k * sizeof(T), v, sizeof(T));
            }
            // The write stands before the && so that it runs even after a failure, while the
            // result stays false.
            bOk = f.Bytes(ab, n * sizeof(T)) && bOk;
        }
        return bOk;
    }

    bool WriteFileSafe16(CFileWriter &f, const uint16_t *pValues, size_t nCount)
    {
        return WriteFileSafeLE(f, pValues, nCount);
    }

    bool WriteFileSafe32(CFileWriter &f, const uint32_t *pValues, size_t nCount)
    {
        return WriteFileSafeLE(f, pValues, nCount);
    }

    // A marker is 8 bytes: the tag, then the length of the data that follows directly. The end
    // marker repeats the tag with MEK_END or-ed in and has length 0. Blocks that hold other blocks
    // also give 0 at their start, so their extent is known only from the end marker.
    bool WriteMarker(CFileWriter &f, uint32_t nTag, bool bEnd, uint32_t nLength)
    {
        const uint32_t an[2] = {bEnd ? (nTag | MEK_END) : nTag, nLength};
        return WriteFileSafe32(f, an, 2);
    }

    // Null data leaves the whole block out and counts as success, which is how optional fields are
    // skipped. The bytes go out unconverted, so this suits only text and single-byte values.
    bool WriteData(CFileWriter &f, uint32_t nTag, const void *pData, uint32_t nBytes)
    {
        if (!pData)
            return true;
        return WriteMarker(f, nTag, false, nBytes) && WriteFileSafe(f, pData, nBytes) && WriteMarker(f, nTag, true, 0);
    }

    bool WriteText(CFileWriter &f, uint32_t nTag, const char *psz)
    {
        // The length counts the terminating zero: "abc" is stored as 4 bytes, and an empty string
        // still makes a block of 1 byte. Only a null pointer omits it.
        return !psz || WriteData(f, nTag, psz, uint32_t(strlen(psz) + 1));
    }

    // Any 32-bit element type: integers, floats and the stored enumerations.
    template<typename T>
    bool WriteData32(CFileWriter &f, uint32_t nTag, const T *pValues, size_t nCount)
    {
        static_assert(sizeof(T) == 4, "32-bit values only");
        if (!pValues)
            return true;
        // nCount counts values while the marker holds bytes: 3 floats give a length of 12. A
        // non-null pointer with a count of 0 still writes an empty block.
        return WriteMarker(f, nTag, false, uint32_t(nCount * 4)) &&
               WriteFileSafe32(f, reinterpret_cast<const uint32_t *>(pValues), nCount) && WriteMarker(f, nTag, true, 0);
    }

    // A single value is an array of one, 20 bytes in the file: two markers of 8 around the 4 of
    // the value.
    template<typename T>
    bool WriteValue32(CFileWriter &f, uint32_t nTag, const T &v)
    {
        return WriteData32(f, nTag, &v, 1);
    }

    // Writes the description of one vertex channel or index list, then where its data is. An
    // absent channel still gets its block with type, components and stride. nElements matters only
    // when bSeparate is true.
    bool WriteCMEKData(CFileWriter &f, uint32_t nTag, const CMEKData &s, size_t nElements, bool bSeparate)
    {
        if (!WriteMarker(f, nTag, false, 0) || !WriteValue32(f, MEK_DATA_TYPE, s.eDataType) ||
            !WriteValue32(f, MEK_DATA_COMPONENTS, s.nComponents) || !WriteValue32(f, MEK_DATA_STRIDE, s.nByteStride))
            return false;
        bool bOk = true;
        if (!bSeparate)
        {
            // For an interleaved mesh MEK_DATA_DATA holds a 4-byte offset instead of the data
            // itself. WriteInterleaved finds the channel's first value with the same function,
            // counted from pInterleavedData.
            const uint32_t nOffset = uint32_t(YOLTModelMEKDataOffset(s));
            bOk = WriteValue32(f, MEK_DATA_DATA, nOffset);
        }
        else if (s.pData)
        {
            // The element size decides the unit of byte swapping. The amount comes from the
            // stride, not the component count, so padding between elements is kept: 100 elements
            // with a stride of 12 and 4-byte values are 300 values, 1200 bytes. The stride has to
            // be a multiple of the value size, as the division rounds down.
            switch (YOLTModelMEKDataTypeSize(s.eDataType))
            {
                case 1: bOk = WriteData(f, MEK_DATA_DATA, s.pData, uint32_t(nElements * s.nByteStride)); break;
                case 2:
                {
                    const size_t nCount = nElements * (s.nByteStride / 2);
                    // Spelled out because WriteData would copy the 16-bit values in host order;
                    // the length is still in bytes.
                    bOk = WriteMarker(f, MEK_DATA_DATA, false, uint32_t(nCount * 2)) &&
                          WriteFileSafe16(f, reinterpret_cast<const uint16_t *>(s.pData), nCount) &&
                          WriteMarker(f, MEK_DATA_DATA, true, 0);
                    break;
                }
                case 4:
                    bOk = WriteData32(f, MEK_DATA_DATA, reinterpret_cast<const uint32_t *>(s.pData),
                                      nElements * (s.nByteStride / 4));
                    break;
                // Any other element size leaves out the data block only; the description stays and
                // the write counts as successful.
                default: break;
            }
        }
        return bOk && WriteMarker(f, nTag, true, 0);
    }

    // Writes one vertex's components of one channel and moves the caller's cursor, passed by
    // reference, to the next vertex. The step is the source stride, while only the components are
    // written. A null cursor marks an absent channel and adds no bytes.
    bool WriteSingleValueIntoInterleaved(CFileWriter &f, const unsigned char *&pCursor, uint32_t nComponents,
                                         uint32_t nTypeSize, uint32_t nStride)
    {
        if (!pCursor)
            return true;
        bool bOk = true;
        switch (nTypeSize)
        {
            case 1: bOk = WriteFileSafe(f, pCursor, nComponents); break;
            case 2: bOk = WriteFileSafe16(f, reinterpret_cast<const uint16_t *>(pCursor), nComponents); break;
            case 4: bOk = WriteFileSafe32(f, reinterpret_cast<const uint32_t *>(pCursor), nComponents); break;
            default: break;
        }
        pCursor += nStride;
        return bOk;
    }

    bool WriteInterleaved(CFileWriter &f, const SMEKMesh &m)
    {
        // The length goes out before the data, so this vertex size has to equal the sum of
        // components times type size over the channels written below. Position and normal of 3
        // floats each make 24 bytes, or 240 for 10 vertices.
        const uint32_t nVertexSize = YOLTModelMEKInterleavedVertexSize(m);
        if (!WriteMarker(f, MEK_MESH_INTERLEAVED, false, uint32_t(size_t(nVertexSize) * m.nVertices)))
            return false;
        struct SCursor
        {
            const unsigned char *p;
            uint32_t nComponents, nTypeSize, nStride;
        };
        // One cursor per channel, in the order the visitor calls them; that order is also the
        // order of the channels within each written vertex.
        std::vector<SCursor> vCursors;
        YOLTModelMEKForEachVertexChannel(
            m,
            [&](const CMEKData &s)
            {
                // pInterleavedData is not null here, as WriteMesh calls this function only then. A
                // channel without components gets a null cursor.
                vCursors.push_back({s.nComponents ? m.pInterleavedData + YOLTModelMEKDataOffset(s) : nullptr,
                                    s.nComponents, YOLTModelMEKDataTypeSize(s.eDataType), s.nByteStride});
            });
        bool bOk = true;
        // Vertices outside, channels inside: all channels of vertex 0 come first, then all of
        // vertex 1. Swapping the loops would write each channel as a separate run.
        for (uint32_t v = 0; v < m.nVertices; ++v)
            for (SCursor &c : vCursors)
                bOk = WriteSingleValueIntoInterleaved(f, c.p, c.nComponents, c.nTypeSize, c.nStride) && bOk;
        return bOk && WriteMarker(f, MEK_MESH_INTERLEAVED, true, 0);
    }

    bool WriteMesh(CFileWriter &f, const SMEKMesh &m)
    {
        const bool bSeparate = m.pInterleavedData == nullptr;
        const CYOLTBoneBatches &b = m.sBatches;
        // A count of zero or less becomes 0 before the conversion to size_t, where a negative one
        // would turn huge. The stored counts themselves are written unchanged below.
        const size_t nBatches = b.nBatchCnt > 0 ? size_t(b.nBatchCnt) : 0;
        // The bone table has a full row for each batch, however many bones the batch uses: a
        // maximum of 8 with 3 batches gives 24 entries.
        const size_t nBatchBones = b.nBatchBoneMax > 0 ? size_t(b.nBatchBoneMax) * nBatches : 0;
        // The order of this chain is the order in the file, and the first failure ends it. The
        // interleaved block comes before the channels whose offsets point into it. The face
        // indices are passed as separate even in an interleaved mesh, since they are not part of
        // the vertices.
        bool bOk = WriteMarker(f, MEK_MESH, false, 0) && WriteValue32(f, MEK_MESH_VERTICES, m.nVertices) &&
                   WriteValue32(f, MEK_MESH_FACES, m.nFaces) && WriteValue32(f, MEK_MESH_UVW_SETS, m.nUVWSets) &&
                   WriteData32(f, MEK_MESH_STRIP_LENGTHS, m.pnStripLengths, m.nStrips) &&
                   WriteValue32(f, MEK_MESH_STRIP_COUNT, m.nStrips) && (bSeparate || WriteInterleaved(f, m)) &&
                   WriteValue32(f, MEK_MESH_BATCH_BONE_MAX, b.nBatchBoneMax) &&
                   WriteValue32(f, MEK_MESH_BATCH_COUNT, b.nBatchCnt) &&
                   WriteData32(f, MEK_MESH_BATCH_BONES, b.pnBatches, nBatchBones) &&
                   WriteData32(f, MEK_MESH_BATCH_BONE_COUNTS, b.pnBatchBoneCnt, nBatches) &&
                   WriteData32(f, MEK_MESH_BATCH_OFFSETS, b.pnBatchOffset, nBatches) &&
                   WriteCMEKData(f, MEK_MESH_INDICES, m.sFaceIndices, YOLTModelMEKCountIndices(m), true);
        const size_t n = m.nVertices;
        bOk = bOk && WriteCMEKData(f, MEK_MESH_POSITION, m.sPosition, n, bSeparate) &&
              WriteCMEKData(f, MEK_MESH_NORMAL, m.sNormal, n, bSeparate) &&
              WriteCMEKData(f, MEK_MESH_TANGENT, m.sTangent, n, bSeparate) &&
              WriteCMEKData(f, MEK_MESH_BINORMAL, m.sBinormal, n, bSeparate);
        // Stands in for every texture coordinate set when the array is null, so the number of
        // MEK_MESH_TEXCOORDS blocks still matches the MEK_MESH_UVW_SETS value written earlier.
        const CMEKData sAbsent = {};
        for (uint32_t i = 0; bOk && i < m.nUVWSets; ++i)
            bOk = WriteCMEKData(f, MEK_MESH_TEXCOORDS, m.psTexCoords ? m.psTexCoords[i] : sAbsent, n, bSeparate);
        return bOk && WriteCMEKData(f, MEK_MESH_COLOUR, m.sColour, n, bSeparate) &&
               WriteCMEKData(f, MEK_MESH_BONE_INDICES, m.sBoneIdx, n, bSeparate) &&
               WriteCMEKData(f, MEK_MESH_BONE_WEIGHTS, m.sBoneWeight, n, bSeparate) &&
               WriteMarker(f, MEK_MESH, true, 0);
    }

    // nFrames is the scene's frame count: the field-of-view keys, where present, must hold one
    // value per frame.
    bool WriteCamera(CFileWriter &f, const SMEKCamera &c, uint32_t nFrames)
    {
        return WriteMarker(f, MEK_CAMERA, false, 0) && WriteValue32(f, MEK_CAMERA_TARGET, c.nTarget) &&
               WriteValue32(f, MEK_CAMERA_FOV, c.fFov) && WriteValue32(f, MEK_CAMERA_FAR, c.fFarPlane) &&
               WriteValue32(f, MEK_CAMERA_NEAR, c.fNearPlane) &&
               WriteData32(f, MEK_CAMERA_FOV_KEYS, c.pfFovKeys, nFrames) && WriteMarker(f, MEK_CAMERA, true, 0);
    }

    bool WriteLight(CFileWriter &f, const SMEKLight &l)
    {
        bool bOk = WriteMarker(f, MEK_LIGHT, false, 0) && WriteValue32(f, MEK_LIGHT_TARGET, l.nTarget) &&
                   WriteData32(f, MEK_LIGHT_COLOUR, l.afColour, 3) && WriteValue32(f, MEK_LIGHT_TYPE, l.eLightType);
        // The fields depend on the type written just before: a directional light gets no
        // attenuation, a spot light gets attenuation and falloff, and the other types attenuation
        // only.
        if (bOk && l.eLightType != EMEKLightDirectional)
            bOk = WriteValue32(f, MEK_LIGHT_CONSTANT_ATT, l.fConstantAttenuation) &&
                  WriteValue32(f, MEK_LIGHT_LINEAR_ATT, l.fLinearAttenuation) &&
                  WriteValue32(f, MEK_LIGHT_QUADRATIC_ATT, l.fQuadraticAttenuation);
        if (bOk && l.eLightType == EMEKLightSpot)
            bOk = WriteValue32(f, MEK_LIGHT_FALLOFF_ANGLE, l.fFalloffAngle) &&
                  WriteValue32(f, MEK_LIGHT_FALLOFF_EXPONENT, l.fFalloffExponent);
        return bOk && WriteMarker(f, MEK_LIGHT, true, 0);
    }

    bool WriteMaterial(CFileWriter &f, const SMEKMaterial &m)
    {
        bool bOk = WriteMarker(f, MEK_MATERIAL, false, 0) && WriteValue32(f, MEK_MAT_FLAGS, m.dwMaterialFlags) &&
                   WriteText(f, MEK_MAT_NAME, m.pszMaterialName) && WriteValue32(f, MEK_MAT_TEXTURE_0, m.anTextures[0]);
        // Slot 0 has its own tag, while the others are counted up from MEK_MAT_TEXTURE_1, so slot
        // 3 gets MEK_MAT_TEXTURE_1 + 2. Those tags have to stay consecutive. Every slot is
        // written, whatever its value.
        for (uint32_t i = 1; bOk && i < MEK_MATERIAL_TEXTURE_SLOTS; ++i)
            bOk = WriteValue32(f, MEK_MAT_TEXTURE_1 + i - 1, m.anTextures[i]);
        return bOk && WriteValue32(f, MEK_MAT_OPACITY, m.fOpacity) &&
               WriteData32(f, MEK_MAT_AMBIENT, m.afMatAmbient, 3) &&
               WriteData32(f, MEK_MAT_DIFFUSE, m.afMatDiffuse, 3) &&
               WriteData32(f, MEK_MAT_SPECULAR, m.afMatSpecular, 3) &&
               WriteValue32(f, MEK_MAT_SHININESS, m.fShininess) &&
               WriteText(f, MEK_MAT_EFFECT_FILE, m.pszEffectFileName) &&
               WriteText(f, MEK_MAT_EFFECT_NAME, m.pszEffectEntryName) &&
               WriteValue32(f, MEK_MAT_SRC_COLOUR, m.eSrcColourBlend) &&
               WriteValue32(f, MEK_MAT_SRC_ALPHA, m.eSrcAlphaBlend) &&
               WriteValue32(f, MEK_MAT_DST_COLOUR, m.eDstColourBlend) &&
               WriteValue32(f, MEK_MAT_DST_ALPHA, m.eDstAlphaBlend) &&
               WriteValue32(f, MEK_MAT_COLOUR_OP, m.eColourBlendOp) &&
               WriteValue32(f, MEK_MAT_ALPHA_OP, m.eAlphaBlendOp) &&
               WriteData32(f, MEK_MAT_BLEND_COLOUR, m.afBlendColour, 4) &&
               WriteData32(f, MEK_MAT_BLEND_FACTOR, m.afBlendFactor, 4) && WriteMarker(f, MEK_MATERIAL, true, 0);
    }

    // The scene is needed only to work out the key counts. Each count is multiplied by the values
    // per key: 3 for position, 4 for rotation, 7 for scale and 16 for a matrix, so 10 scale keys
    // are 70 values or 280 bytes. A null key array is left out, while the animation flags are
    // written regardless.
    bool WriteNode(CFileWriter &f, const SMEKScene &s, const SMEKNode &n)
    {
        return WriteMarker(f, MEK_NODE, false, 0) && WriteValue32(f, MEK_NODE_OBJECT, n.nObject) &&
               WriteText(f, MEK_NODE_NAME, n.pszNodeName) && WriteValue32(f, MEK_NODE_MATERIAL, n.nMaterial) &&
               WriteValue32(f, MEK_NODE_PARENT, n.nParent) && WriteValue32(f, MEK_NODE_ANIM_FLAGS, n.dwAnimFlags) &&
               WriteData32(f, MEK_NODE_POSITION_KEYS, n.pfPositionKeys,
                           3 * size_t(YOLTModelMEKKeyCount(s, n, MEK_ANIM_POSITION))) &&
               WriteData32(f, MEK_NODE_ROTATION_KEYS, n.pfRotationKeys,
                           4 * size_t(YOLTModelMEKKeyCount(s, n, MEK_ANIM_ROTATION))) &&
               WriteData32(f, MEK_NODE_SCALE_KEYS, n.pfScaleKeys,
                           7 * size_t(YOLTModelMEKKeyCount(s, n, MEK_ANIM_SCALE))) &&
               WriteData32(f, MEK_NODE_MATRIX_KEYS, n.pfMatrixKeys,
                           16 * size_t(YOLTModelMEKKeyCount(s, n, MEK_ANIM_MATRIX))) &&
               WriteMarker(f, MEK_NODE, true, 0);
    }

    bool WriteScene(CFileWriter &f, const SMEKScene &s, const char *pszOptions, const char *pszHistory)
    {
        // sizeof takes in the terminating zero, so the version block holds 11 bytes, like a string
        // written by WriteText.
        static const char kVersion[] = "AB.MEK.2.0";
        // Version, options and history stand before the scene block, not inside it. Empty options
        // or history are tested here because WriteText alone would store them as a block of 1
        // byte. The record counts come before the records themselves.
        bool bOk =
            WriteData(f, MEK_VERSION, kVersion, sizeof(kVersion)) &&
            (!pszOptions || !*pszOptions || WriteText(f, MEK_OPTIONS, pszOptions)) &&
            (!pszHistory || !*pszHistory || WriteText(f, MEK_HISTORY, pszHistory)) &&
            WriteMarker(f, MEK_SCENE, false, 0) && WriteData32(f, MEK_SCENE_BACKGROUND, s.afBackgroundColour, 3) &&
            WriteData32(f, MEK_SCENE_AMBIENT, s.afAmbientColour, 3) &&
            WriteValue32(f, MEK_SCENE_CAMERA_COUNT, s.nCameras) && WriteValue32(f, MEK_SCENE_LIGHT_COUNT, s.nLights) &&
            WriteValue32(f, MEK_SCENE_MESH_COUNT, s.nMeshes) && WriteValue32(f, MEK_SCENE_NODE_COUNT, s.nNodes) &&
            WriteValue32(f, MEK_SCENE_MESH_NODE_COUNT, s.nMeshNodes) &&
            WriteValue32(f, MEK_SCENE_TEXTURE_COUNT, s.nTextures) &&
            WriteValue32(f, MEK_SCENE_MATERIAL_COUNT, s.nMaterials) && WriteValue32(f, MEK_SCENE_FRAMES, s.nFrames) &&
            WriteValue32(f, MEK_SCENE_FLAGS, s.dwSceneFlags);
        // Each count must match the length of its array, which is indexed without a further check.
        // With a count of 0 the array pointer is not touched.
        for (uint32_t i = 0; bOk && i < s.nCameras; ++i)
            bOk = WriteCamera(f, s.psCameras[i], s.nFrames);
        for (uint32_t i = 0; bOk && i < s.nLights; ++i)
            bOk = WriteLight(f, s.psLights[i]);
        for (uint32_t i = 0; bOk && i < s.nMaterials; ++i)
            bOk = WriteMaterial(f, s.psMaterials[i]);
        for (uint32_t i = 0; bOk && i < s.nMeshes; ++i)
            bOk = WriteMesh(f, s.psMeshes[i]);
        for (uint32_t i = 0; bOk && i < s.nNodes; ++i)
            bOk = WriteNode(f, s, s.psNodes[i]);
        // A texture without a file name still gets its block, so the number of blocks agrees with
        // the count written above and later textures keep their positions.
        for (uint32_t i = 0; bOk && i < s.nTextures; ++i)
            bOk = WriteMarker(f, MEK_TEXTURE, false, 0) && WriteText(f, MEK_TEXTURE_FILE, s.psTextures[i].pszFile) &&
                  WriteMarker(f, MEK_TEXTURE, true, 0);
        // The writer has no destructor that flushes, so without this call up to 65536 bytes at the
        // end would be missing, in a file as well as in memory.
        return bOk && WriteMarker(f, MEK_SCENE, true, 0) && f.Flush();
    }

} // namespace

// Returns 0 on success and 1 on failure, with the reason in errno.
int CYOLTModelMEK::SaveMEK(const char *pszFileName, const char *pszOptions, const char *pszHistory) const
{
    if (!pszFileName)
    {
        errno = ENOENT;
        return 1;
    }
    // Cleared so that a value left by an earlier call is not reported as the reason; if the failed
    // write sets none, EIO is used.
    errno = 0;
    // Declared outside the block because the destructor of file closes and unlinks, which may
    // change errno; the saved value is put back afterwards.
    int nError = 0;
    {
        CYOLTOutputFile file;
        if (!file.Open(pszFileName))
            return 1;
        // Has to be flushed before Commit, which closes the stream it writes to; WriteScene ends
        // with that flush.
        CFileWriter writer(file.File());
        // Without Commit the existing regular file keeps its content: a temporary is removed, and
        // bytes gathered for a write in place are dropped. A pipe or device has already received
        // whatever reached it.
        if (WriteScene(writer, *this, pszOptions, pszHistory))
            return file.Commit() ? 0 : 1;
        nError = errno ? errno : EIO; // the temporary file goes with the object
    }
    errno = nError;
    return 1;
}

int CYOLTModelMEK::SaveMEKToMemory(std::vector<unsigned char> &vBytes, const char *pszOptions,
                                   const char *pszHistory) const
{
    // Earlier content is dropped at once, so a failed call leaves the vector empty and not with an
    // older model.
    vBytes.clear();
    // Both the writer's buffer and the growing vector can run out of memory; that becomes ENOMEM
    // and a return of 1 instead of an exception for the caller.
    try
    {
        CFileWriter writer(vBytes);
        if (WriteScene(writer, *this, pszOptions, pszHistory))
            return 0;
    }
    catch (const std::bad_alloc &)
    {
        errno = ENOMEM;
    }
    // Removes the part already flushed, so that a truncated model is not mistaken for a whole one.
    vBytes.clear();
    return 1;
}
