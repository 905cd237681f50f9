// MEK model file reader: a bounded walk over the tagged little-endian blocks,
// followed by a validation of every count, index and length against the data read.
#include "YOLTModelMEK.h"
#include "YOLTModelMEKHierarchy.h"
#include "YOLTBytes.h"
#include "YOLTError.h"
#include "YOLTResourceFile.h"

#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace
{

    // Every element container needs at least its start and end markers.
    const uint32_t kMinContainerBytes = 16;

    uint32_t LoadLE32(const unsigned char *p)
    {
        return YOLTLoadLE32(p);
    }

    uint16_t LoadLE16(const unsigned char *p)
    {
        return YOLTLoadLE16(p);
    }

    // Byte source of the reader.
    class CSource
    {
    public:
        virtual ~CSource() = default;
        // Read() and Skip() either move on by exactly nBytes or return false and stay where they
        // are. ReadU32() and the block readers rely on there being no partial step.
        virtual bool Read(void *pDst, uint32_t nBytes) = 0;
        virtual bool Skip(uint32_t nBytes) = 0;
        virtual uint32_t Remaining() const = 0;

        // False at the end of the data, which is no shortfall by itself.
        bool ReadMarker(uint32_t &nTag, uint32_t &nLength)
        {
            // Remaining() is asked first, so an exact end of the data records nothing, while a
            // tail of 1 to 7 bytes goes on to Fits(8) and is recorded as cut short. On false the
            // two outputs may be unset, so callers must not use them.
            return Remaining() > 0 && Fits(8) && ReadU32(nTag) && ReadU32(nLength);
        }
        // True when nBytes more are there; otherwise the first such shortfall is recorded.
        bool Fits(uint64_t nBytes)
        {
            if (nBytes <= Remaining())
                return true;
            // Only the first shortfall is kept, because later failures merely follow from it.
            // Without a failure record the check gives the same answer and notes nothing.
            if (m_pFailure && m_pFailure->eKind == SMEKReadFailure::eNone)
            {
                m_pFailure->eKind = SMEKReadFailure::eCutShort;
                m_pFailure->nEnd = Size();
                // Size() - Remaining() is the current position, so this is how many bytes the data
                // would have needed in all: with 100 bytes, position 96 and a marker of 8, nEnd is
                // 100 and nNeeded is 104.
                m_pFailure->nNeeded = Size() - Remaining() + nBytes;
            }
            return false;
        }
        virtual uint32_t Size() const = 0;
        // Borrowed and possibly null; ReadModel() sets it before the first read. Fits(), Fail()
        // and FailVersion() all write to this one record, each only while its kind is still eNone.
        SMEKReadFailure *m_pFailure = nullptr;
        bool ReadU32(uint32_t &n)
        {
            // The value is assembled from single bytes, so it comes out the same on hosts of
            // either byte order.
            unsigned char ab[4];
            if (!Read(ab, 4))
                return false;
            n = LoadLE32(ab);
            return true;
        }
    };

    // Bytes of a resource file (disk or in-memory table), or of a caller's buffer.
    class CSourceStream : public CSource
    {
    public:
        // Frees the file object if one was opened. Bytes handed to InitBuffer() belong to the
        // caller and are not freed here.
        ~CSourceStream() override { delete m_pFile; }

        // Opens the named file and takes its data pointer and size. The file object has to live as
        // long as the source, because m_pBytes points into it. The state is reset first, so a
        // failed call leaves an empty source with nothing remaining.
        bool Init(const char *pszFileName)
        {
            delete m_pFile;
            m_pFile = nullptr;
            m_nPos = 0;
            m_pBytes = nullptr;
            m_nSize = 0;
            if (!pszFileName)
                return false;
            m_pFile = new CYOLTResourceFile(pszFileName);
            if (!m_pFile->IsOpen())
            {
                delete m_pFile;
                m_pFile = nullptr;
                return false;
            }
            m_pBytes = static_cast<const unsigned char *>(m_pFile->DataPtr());
            m_nSize = m_pFile->Size();
            return true;
        }

        // Borrows the caller's bytes without a copy, so they must outlive the reading. A null
        // pointer is accepted only with length 0, and a length above UINT32_MAX is refused because
        // size and position are kept in 32 bits.
        bool InitBuffer(const void *pData, size_t nBytes)
        {
            if ((!pData && nBytes) || nBytes > UINT32_MAX)
                return false;
            m_pBytes = static_cast<const unsigned char *>(pData);
            m_nSize = uint32_t(nBytes);
            m_nPos = 0;
            return true;
        }

        bool Read(void *pDst, uint32_t nBytes) override
        {
            if (!Fits(nBytes))
                return false;
            // An empty source can have a null m_pBytes, and memcpy must not be given a null
            // pointer even for 0 bytes.
            if (nBytes)
                memcpy(pDst, m_pBytes + m_nPos, nBytes);
            m_nPos += nBytes;
            return true;
        }

        bool Skip(uint32_t nBytes) override
        {
            // Checking before adding keeps m_nPos at or below m_nSize. Otherwise a large length
            // from the file could carry the position past the end, and the unsigned subtraction in
            // Remaining() would wrap to a huge number.
            if (!Fits(nBytes))
                return false;
            m_nPos += nBytes;
            return true;
        }

        uint32_t Remaining() const override { return m_nSize - m_nPos; }
        uint32_t Size() const override { return m_nSize; }

    private:
        CYOLTResourceFile *m_pFile = nullptr;
        const unsigned char *m_pBytes = nullptr;
        uint32_t m_nSize = 0;
        uint32_t m_nPos = 0;
    };

    // Block readers: each consumes exactly the block's length or fails.
    class CBlockReader
    {
    public:
        // Keeps a reference, so reader and source share one position: anything read directly
        // through Src() moves the block reader on as well.
        explicit CBlockReader(CSource &src) : m_Src(src) {}

        CSource &Src() { return m_Src; }

        bool Skip(uint32_t nLength) { return m_Src.Skip(nLength); }

        // Fixed-size 32-bit values; a longer block is passed over, a shorter one fails.
        template<typename T>
        bool Values32(uint32_t nLength, T *p, uint32_t nCount)
        {
            // Values are copied bit for bit with memcpy, so integers, floats and enums can share
            // this path as long as each is 4 bytes wide.
            static_assert(sizeof(T) == 4, "32-bit values only");
            // The whole block must be present before any of it is used. For 3 values, a block of
            // 20 bytes gives its first 12 and the remaining 8 are skipped, while a block of 8
            // bytes fails.
            if (nLength < nCount * 4 || !m_Src.Fits(nLength))
                return false;
            unsigned char ab[16 * 4];
            // The local buffer holds 16 values, so a larger count is refused before the read.
            if (nCount > 16 || !m_Src.Read(ab, nCount * 4))
                return false;
            for (uint32_t i = 0; i < nCount; ++i)
            {
                const uint32_t n = LoadLE32(ab + i * 4);
                memcpy(&p[i], &n, 4);
            }
            return m_Src.Skip(nLength - nCount * 4);
        }
        // Reads a single value through Values32(), which writes nothing until its checks have
        // passed, so a failed read leaves v as it was.
        template<typename T>
        bool Value32(uint32_t nLength, T &v)
        {
            return Values32(nLength, &v, 1);
        }

        // Array of length / element size values, little-endian in the file; the element
        // count is kept for the checks after reading, and a partial element is passed over.
        template<typename T>
        bool Array(uint32_t nLength, T *&p, uint32_t nElementSize)
        {
            // Fits() comes before the allocation, so a length larger than the data cannot cause a
            // request for that much memory. The field must start out null, which the zero-filled
            // elements guarantee.
            if (p || !m_Src.Fits(nLength))
                return false; // a repeated block, or one past the end
            // Rounds down: 14 bytes with 4-byte elements give 3 elements, 12 bytes are read, and
            // the last 2 are skipped at the end. The element size must not be 0.
            const uint32_t nCount = nLength / nElementSize;
            unsigned char *pBytes = nullptr;
            if (!SafeAlloc(pBytes, size_t(nCount) * nElementSize))
                return false;
            if (!m_Src.Read(pBytes, nCount * nElementSize))
            {
                // The buffer is not yet stored in p, so freeing the scene later would not reach
                // it; it has to be released here.
                free(pBytes);
                return false;
            }
            // Only 4-byte and 2-byte elements are turned to host order here. Interleaved vertices
            // are read with element size 1 and stay in file order until
            // YOLTFixInterleavedEndianness() runs after validation.
            if (!YOLTIsLittleEndian())
                for (uint32_t i = 0; i < nCount; ++i)
                {
                    unsigned char *pe = pBytes + size_t(i) * nElementSize;
                    if (nElementSize == 4)
                    {
                        const uint32_t n = LoadLE32(pe);
                        memcpy(pe, &n, 4);
                    }
                    else if (nElementSize == 2)
                    {
                        const uint16_t n = LoadLE16(pe);
                        memcpy(pe, &n, 2);
                    }
                }
            p = reinterpret_cast<T *>(pBytes);
            // The key is the address of the pointer field, not of the data. It stays right only
            // while the structure that holds the field does not move, so the element arrays must
            // not be reallocated or copied between reading and validation.
            m_Lengths[&p] = nCount;
            return m_Src.Skip(nLength - nCount * nElementSize);
        }

        // Text: the block's bytes, always terminated.
        bool Text(uint32_t nLength, char *&psz)
        {
            if (psz || !m_Src.Fits(nLength))
                return false;
            // One byte more than the block is allocated and only nLength bytes are written, so the
            // zero left by the allocation ends the string even when the file's text has no
            // terminator.
            if (!SafeAlloc(psz, size_t(nLength) + 1))
                return false;
            return m_Src.Read(psz, nLength);
        }

        // Number of elements read into the field at this address, or 0 when no block was recorded
        // for it. The validation compares this with the counts claimed in the file, so a missing
        // array passes a length check only where 0 elements are expected.
        uint64_t Length(const void *pField) const
        {
            const auto it = m_Lengths.find(pField);
            return it == m_Lengths.end() ? 0 : it->second;
        }

    private:
        CSource &m_Src;
        std::unordered_map<const void *, uint64_t> m_Lengths; // element count per array field
    };

    // Tags seen once in a container; a repeated one fails the read.
    class CSeen
    {
    public:
        bool First(uint32_t nTag) { return m_Tags.insert(nTag).second; }

    private:
        std::unordered_set<uint32_t> m_Tags;
    };

    // Reads the blocks of the container nContainer up to its end marker: true there; false when a block
    // fails, the data end first, or a tag for which bOnce holds stands twice. fBlock(nTag, nLength) reads
    // one block.
    template<typename Once, typename Block>
    bool ReadContainer(CBlockReader &rd, uint32_t nContainer, Once bOnce, Block fBlock)
    {
        // Made anew for each container, so a tag may stand once in every mesh or node without
        // clashing with the one before.
        CSeen seen;
        uint32_t nTag, nLength;
        while (rd.Src().ReadMarker(nTag, nLength))
        {
            // Only this container's own end marker finishes the loop, and its length is not used.
            // The end marker of another container goes to fBlock like any other tag.
            if (nTag == (nContainer | MEK_END))
                return true;
            // The repeat is caught before fBlock runs, so a second count block cannot replace a
            // count whose array has already been allocated from the first.
            if (bOnce(nTag) && !seen.First(nTag))
                return false;
            if (!fBlock(nTag, nLength))
                return false;
        }
        // ReadMarker() records nothing at an exact end of the data, so this call notes the missing
        // marker. If a shorter tail was already recorded, that first record stands.
        rd.Src().Fits(8); // the data end before the container's end marker
        return false;
    }

    // Tags nFirst to nLast may each stand once.
    auto OnceIn(uint32_t nFirst, uint32_t nLast)
    {
        return [nFirst, nLast](uint32_t nTag) { return nTag >= nFirst && nTag <= nLast; };
    }

    // Reads one data description: type, component count, stride and the data themselves. With
    // bSeparate the data block is an array of its own; without it the block is one 32-bit offset
    // into the interleaved vertices, stored through YOLTModelMEKSetDataOffset(). ValidChannel()
    // later checks either form.
    bool ReadCMEKData(CMEKData &sData, CBlockReader &rd, uint32_t nTag, bool bSeparate)
    {
        const auto fBlock = [&](uint32_t nChildTag, uint32_t nLength)
        {
            bool bOk = true;
            switch (nChildTag)
            {
                case MEK_DATA_TYPE: bOk = rd.Value32(nLength, sData.eDataType); break;
                case MEK_DATA_COMPONENTS: bOk = rd.Value32(nLength, sData.nComponents); break;
                case MEK_DATA_STRIDE: bOk = rd.Value32(nLength, sData.nByteStride); break;
                case MEK_DATA_DATA:
                    if (!bSeparate)
                    {
                        uint32_t nOffset = 0;
                        bOk = rd.Value32(nLength, nOffset);
                        YOLTModelMEKSetDataOffset(sData, nOffset);
                    }
                    else
                    {
                        // The element size comes from the type read so far, so the type block has
                        // to stand before the data block. For a type of size 0 the data are passed
                        // over and Length() reports 0 for the field.
                        const uint32_t nSize = YOLTModelMEKDataTypeSize(sData.eDataType);
                        bOk = nSize ? rd.Array(nLength, sData.pData, nSize) : rd.Skip(nLength);
                    }
                    break;
                default: bOk = rd.Skip(nLength); break;
            }
            return bOk;
        };
        // The same structure stands under several tags, so the caller's tag is passed on: the end
        // marker looked for is that tag combined with MEK_END.
        return ReadContainer(rd, nTag, OnceIn(MEK_DATA_TYPE, MEK_DATA_DATA), fBlock);
    }

    // Fills one mesh that ReadScene() has allocated. The local values carry what one block means
    // for later ones: whether interleaved data were met, whether a vertex channel was met, and how
    // many texture sets have been read.
    bool ReadMesh(SMEKMesh &sMesh, CBlockReader &rd)
    {
        bool bInterleaved = false;
        bool bVertexChannelRead = false;
        uint32_t nSetsRead = 0;
        // Texture sets repeat, one block per set.
        const auto bOnce = [](uint32_t nTag)
        { return nTag >= MEK_MESH_VERTICES && nTag <= MEK_MESH_BATCH_COUNT && nTag != MEK_MESH_TEXCOORDS; };
        const auto fBlock = [&](uint32_t nTag, uint32_t nLength)
        {
            bool bOk = true;
            switch (nTag)
            {
                case MEK_MESH_VERTICES: bOk = rd.Value32(nLength, sMesh.nVertices); break;
                case MEK_MESH_FACES: bOk = rd.Value32(nLength, sMesh.nFaces); break;
                case MEK_MESH_UVW_SETS:
                    // Each set is a container of at least 16 bytes, so with 64 bytes left no more
                    // than 4 sets can follow, and a larger count fails before the allocation. This
                    // block must precede the sets, since nUVWSets is 0 until then.
                    bOk = rd.Value32(nLength, sMesh.nUVWSets) &&
                          sMesh.nUVWSets <= rd.Src().Remaining() / kMinContainerBytes &&
                          SafeAlloc(sMesh.psTexCoords, sMesh.nUVWSets);
                    break;
                // Face indices have an array of their own even when the vertices are interleaved,
                // so bSeparate is always true here and the block does not count as a vertex
                // channel.
                case MEK_MESH_INDICES: bOk = ReadCMEKData(sMesh.sFaceIndices, rd, nTag, true); break;
                case MEK_MESH_STRIP_LENGTHS: bOk = rd.Array(nLength, sMesh.pnStripLengths, 4); break;
                case MEK_MESH_STRIP_COUNT: bOk = rd.Value32(nLength, sMesh.nStrips); break;
                // Read as single bytes, because the mix of component types inside a vertex is
                // known only from the channels that follow. An empty block is refused, since
                // ValidMesh() tells an interleaved mesh by its non-null pointer.
                case MEK_MESH_INTERLEAVED:
                    // Must come before every vertex channel, so their data are read as offsets.
                    bOk = !bVertexChannelRead && nLength > 0 && rd.Array(nLength, sMesh.pInterleavedData, 1);
                    bInterleaved = true;
                    break;
                case MEK_MESH_BATCH_BONES: bOk = rd.Array(nLength, sMesh.sBatches.pnBatches, 4); break;
                case MEK_MESH_BATCH_BONE_COUNTS: bOk = rd.Array(nLength, sMesh.sBatches.pnBatchBoneCnt, 4); break;
                case MEK_MESH_BATCH_OFFSETS: bOk = rd.Array(nLength, sMesh.sBatches.pnBatchOffset, 4); break;
                case MEK_MESH_BATCH_BONE_MAX: bOk = rd.Value32(nLength, sMesh.sBatches.nBatchBoneMax); break;
                case MEK_MESH_BATCH_COUNT: bOk = rd.Value32(nLength, sMesh.sBatches.nBatchCnt); break;
                case MEK_MESH_TEXCOORDS:
                    bVertexChannelRead = true;
                    // The comparison comes first, so psTexCoords is indexed only while an
                    // announced set is still unread.
                    bOk = nSetsRead < sMesh.nUVWSets &&
                          ReadCMEKData(sMesh.psTexCoords[nSetsRead++], rd, nTag, !bInterleaved);
                    break;
                case MEK_MESH_POSITION:
                case MEK_MESH_NORMAL:
                case MEK_MESH_TANGENT:
                case MEK_MESH_BINORMAL:
                case MEK_MESH_COLOUR:
                case MEK_MESH_BONE_INDICES:
                case MEK_MESH_BONE_WEIGHTS:
                {
                    // Indexed by the tag's distance from MEK_MESH_POSITION, so the order must
                    // match the tag values. The null entry keeps the place of a tag that has no
                    // case label here; adding such a label without filling the entry would
                    // dereference null.
                    CMEKData *const apChannels[] = {&sMesh.sPosition, &sMesh.sNormal,    &sMesh.sTangent,
                                                    &sMesh.sBinormal, nullptr,           &sMesh.sColour,
                                                    &sMesh.sBoneIdx,  &sMesh.sBoneWeight};
                    bVertexChannelRead = true;
                    bOk = ReadCMEKData(*apChannels[nTag - MEK_MESH_POSITION], rd, nTag, !bInterleaved);
                    break;
                }
                default: bOk = rd.Skip(nLength); break;
            }
            return bOk;
        };
        // Reaching the end marker is not enough: fewer texture sets than announced would leave
        // zero-filled descriptions in the array, so the mesh fails.
        return ReadContainer(rd, MEK_MESH, bOnce, fBlock) && nSetsRead == sMesh.nUVWSets;
    }

    // Values are stored as read. ValidScene() afterwards checks the target against the node count
    // and the length of pfFovKeys against the frame count.
    bool ReadCamera(SMEKCamera &s, CBlockReader &rd)
    {
        const auto fBlock = [&](uint32_t nTag, uint32_t nLength)
        {
            bool bOk = true;
            switch (nTag)
            {
                case MEK_CAMERA_TARGET: bOk = rd.Value32(nLength, s.nTarget); break;
                case MEK_CAMERA_FOV: bOk = rd.Value32(nLength, s.fFov); break;
                case MEK_CAMERA_FAR: bOk = rd.Value32(nLength, s.fFarPlane); break;
                case MEK_CAMERA_NEAR: bOk = rd.Value32(nLength, s.fNearPlane); break;
                case MEK_CAMERA_FOV_KEYS: bOk = rd.Array(nLength, s.pfFovKeys, 4); break;
                default: bOk = rd.Skip(nLength); break;
            }
            return bOk;
        };
        return ReadContainer(rd, MEK_CAMERA, OnceIn(MEK_CAMERA_TARGET, MEK_CAMERA_FOV_KEYS), fBlock);
    }

    // The light type is copied without a check, so eLightType may hold an unknown value until
    // ValidScene() has looked it up.
    bool ReadLight(SMEKLight &s, CBlockReader &rd)
    {
        const auto fBlock = [&](uint32_t nTag, uint32_t nLength)
        {
            bool bOk = true;
            switch (nTag)
            {
                case MEK_LIGHT_TARGET: bOk = rd.Value32(nLength, s.nTarget); break;
                case MEK_LIGHT_COLOUR: bOk = rd.Values32(nLength, s.afColour, 3); break;
                case MEK_LIGHT_TYPE: bOk = rd.Value32(nLength, s.eLightType); break;
                case MEK_LIGHT_CONSTANT_ATT: bOk = rd.Value32(nLength, s.fConstantAttenuation); break;
                case MEK_LIGHT_LINEAR_ATT: bOk = rd.Value32(nLength, s.fLinearAttenuation); break;
                case MEK_LIGHT_QUADRATIC_ATT: bOk = rd.Value32(nLength, s.fQuadraticAttenuation); break;
                case MEK_LIGHT_FALLOFF_ANGLE: bOk = rd.Value32(nLength, s.fFalloffAngle); break;
                case MEK_LIGHT_FALLOFF_EXPONENT: bOk = rd.Value32(nLength, s.fFalloffExponent); break;
                default: bOk = rd.Skip(nLength); break;
            }
            return bOk;
        };
        return ReadContainer(rd, MEK_LIGHT, OnceIn(MEK_LIGHT_TARGET, MEK_LIGHT_FALLOFF_EXPONENT), fBlock);
    }

    // Accepts two forms of a node: key arrays with animation flags, or the older static values.
    // Static values go into local arrays first and are turned into keys after the end marker,
    // because only then is it certain which key arrays the file brought itself.
    bool ReadNode(SMEKNode &s, CBlockReader &rd)
    {
        // Identity values for whatever an older node leaves out: no translation, a rotation with 1
        // in its last component, and unit scale. A node with only a static position therefore
        // still gets one rotation key and one scale key, unless it has arrays for them.
        float afPos[3] = {0.0f, 0.0f, 0.0f};
        float afRot[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        float afScale[7] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
        bool bStatic = false;
        const auto fBlock = [&](uint32_t nTag, uint32_t nLength)
        {
            bool bOk = true;
            switch (nTag)
            {
                case MEK_NODE_OBJECT: bOk = rd.Value32(nLength, s.nObject); break;
                case MEK_NODE_NAME: bOk = rd.Text(nLength, s.pszNodeName); break;
                case MEK_NODE_MATERIAL: bOk = rd.Value32(nLength, s.nMaterial); break;
                case MEK_NODE_PARENT: bOk = rd.Value32(nLength, s.nParent); break;
                case MEK_NODE_ANIM_FLAGS: bOk = rd.Value32(nLength, s.dwAnimFlags); break;
                case MEK_NODE_STATIC_POSITION:
                    bOk = rd.Values32(nLength, afPos, 3);
                    bStatic = true;
                    break;
                case MEK_NODE_STATIC_ROTATION:
                    bOk = rd.Values32(nLength, afRot, 4);
                    bStatic = true;
                    break;
                case MEK_NODE_STATIC_SCALE:
                    // The block gives the first 3 of the 7 floats in a scale key; the other 4 keep
                    // their zeros.
                    bOk = rd.Values32(nLength, afScale, 3);
                    bStatic = true;
                    break;
                case MEK_NODE_POSITION_KEYS: bOk = rd.Array(nLength, s.pfPositionKeys, 4); break;
                case MEK_NODE_ROTATION_KEYS: bOk = rd.Array(nLength, s.pfRotationKeys, 4); break;
                case MEK_NODE_SCALE_KEYS: bOk = rd.Array(nLength, s.pfScaleKeys, 4); break;
                case MEK_NODE_MATRIX_KEYS: bOk = rd.Array(nLength, s.pfMatrixKeys, 4); break;
                default: bOk = rd.Skip(nLength); break;
            }
            return bOk;
        };
        if (!ReadContainer(rd, MEK_NODE, OnceIn(MEK_NODE_OBJECT, MEK_NODE_ANIM_FLAGS), fBlock))
            return false;
        // Without a static block nothing is filled in: missing key arrays stay null and the flags
        // remain as read.
        if (!bStatic)
            return true;
        // Older form: a static value becomes a one-key array, an array marks its animation.
        struct
        {
            // A reference to the node's own pointer, so the array allocated below belongs to the
            // node rather than to this temporary table.
            float *&pf;
            const float *pfStatic;
            uint32_t nFloats;
            uint32_t dwBit;
        } asKeys[] = {
            {s.pfPositionKeys, afPos, 3, MEK_ANIM_POSITION},
            {s.pfRotationKeys, afRot, 4, MEK_ANIM_ROTATION},
            {s.pfScaleKeys, afScale, 7, MEK_ANIM_SCALE},
        };
        for (auto &k : asKeys)
        {
            if (k.pf)
            {
                s.dwAnimFlags |= k.dwBit;
                continue;
            }
            if (!SafeAlloc(k.pf, k.nFloats))
                return false;
            memcpy(k.pf, k.pfStatic, k.nFloats * sizeof(float));
        }
        return true;
    }

    bool ReadTexture(SMEKTexture &s, CBlockReader &rd)
    {
        const auto fBlock = [&](uint32_t nTag, uint32_t nLength)
        { return nTag == MEK_TEXTURE_FILE ? rd.Text(nLength, s.pszFile) : rd.Skip(nLength); };
        return ReadContainer(rd, MEK_TEXTURE, OnceIn(MEK_TEXTURE_FILE, MEK_TEXTURE_FILE), fBlock);
    }

    bool ReadMaterial(SMEKMaterial &s, CBlockReader &rd)
    {
        // Index 0 is a real texture, so unused slots are marked with -1. Left zero-filled, each of
        // them would refer to the first texture.
        for (int32_t &n : s.anTextures)
            n = -1;
        // Defaults for files without blend blocks. Source times one plus destination times zero
        // means that the source simply replaces what is there. They are set before reading so that
        // blocks in the file can override them.
        s.eSrcColourBlend = s.eSrcAlphaBlend = EMEKBlendFuncOne;
        s.eDstColourBlend = s.eDstAlphaBlend = EMEKBlendFuncZero;
        s.eColourBlendOp = s.eAlphaBlendOp = EMEKBlendOpAdd;

        const auto fBlock = [&](uint32_t nTag, uint32_t nLength)
        {
            bool bOk = true;
            // Slots from 1 upwards have consecutive tags: MEK_MAT_TEXTURE_1 goes to anTextures[1],
            // the next tag to anTextures[2], and the upper bound ends at the last slot. Slot 0 has
            // a separate tag, handled in the switch.
            if (nTag >= MEK_MAT_TEXTURE_1 && nTag < MEK_MAT_TEXTURE_1 + MEK_MATERIAL_TEXTURE_SLOTS - 1)
            {
                bOk = rd.Value32(nLength, s.anTextures[1 + nTag - MEK_MAT_TEXTURE_1]);
            }
            else
            {
                switch (nTag)
                {
                    case MEK_MAT_NAME: bOk = rd.Text(nLength, s.pszMaterialName); break;
                    case MEK_MAT_TEXTURE_0: bOk = rd.Value32(nLength, s.anTextures[0]); break;
                    case MEK_MAT_OPACITY: bOk = rd.Value32(nLength, s.fOpacity); break;
                    case MEK_MAT_AMBIENT: bOk = rd.Values32(nLength, s.afMatAmbient, 3); break;
                    case MEK_MAT_DIFFUSE: bOk = rd.Values32(nLength, s.afMatDiffuse, 3); break;
                    case MEK_MAT_SPECULAR: bOk = rd.Values32(nLength, s.afMatSpecular, 3); break;
                    case MEK_MAT_SHININESS: bOk = rd.Value32(nLength, s.fShininess); break;
                    case MEK_MAT_EFFECT_FILE: bOk = rd.Text(nLength, s.pszEffectFileName); break;
                    case MEK_MAT_EFFECT_NAME: bOk = rd.Text(nLength, s.pszEffectEntryName); break;
                    case MEK_MAT_SRC_COLOUR: bOk = rd.Value32(nLength, s.eSrcColourBlend); break;
                    case MEK_MAT_SRC_ALPHA: bOk = rd.Value32(nLength, s.eSrcAlphaBlend); break;
                    case MEK_MAT_DST_COLOUR: bOk = rd.Value32(nLength, s.eDstColourBlend); break;
                    case MEK_MAT_DST_ALPHA: bOk = rd.Value32(nLength, s.eDstAlphaBlend); break;
                    case MEK_MAT_COLOUR_OP: bOk = rd.Value32(nLength, s.eColourBlendOp); break;
                    case MEK_MAT_ALPHA_OP: bOk = rd.Value32(nLength, s.eAlphaBlendOp); break;
                    case MEK_MAT_BLEND_COLOUR: bOk = rd.Values32(nLength, s.afBlendColour, 4); break;
                    case MEK_MAT_BLEND_FACTOR: bOk = rd.Values32(nLength, s.afBlendFactor, 4); break;
                    case MEK_MAT_FLAGS: bOk = rd.Value32(nLength, s.dwMaterialFlags); break;
                    default: bOk = rd.Skip(nLength); break;
                }
            }
            return bOk;
        };
        return ReadContainer(rd, MEK_MATERIAL, OnceIn(MEK_MAT_NAME, MEK_MAT_FLAGS), fBlock);
    }

    // Stores a count block and allocates its zero-filled element array.
    template<typename T>
    bool ReadCount(CBlockReader &rd, uint32_t nLength, uint32_t &nCount, T *&p)
    {
        // Remaining() is asked after the count block has been consumed. With 160 bytes left at
        // most 10 containers of 16 bytes can follow, so a count of 11 fails before any memory is
        // requested.
        return rd.Value32(nLength, nCount) && nCount <= rd.Src().Remaining() / kMinContainerBytes &&
               SafeAlloc(p, nCount);
    }

    // Count blocks allocate the element arrays, and the element containers then fill them in file
    // order, with the local counters giving the next free place. File order thus fixes the index
    // by which nodes, materials and targets refer to an element.
    bool ReadScene(SMEKScene &sScene, CBlockReader &rd)
    {
        uint32_t nCameras = 0, nLights = 0, nMeshes = 0, nNodes = 0, nTextures = 0, nMaterials = 0;
        // Element containers repeat, one per element, so only the blocks holding a single setting
        // are limited to one appearance.
        const auto bValueBlock = [](uint32_t nTag)
        { return (nTag >= MEK_SCENE_BACKGROUND && nTag <= MEK_SCENE_FRAMES) || nTag == MEK_SCENE_FLAGS; };
        const auto fBlock = [&](uint32_t nTag, uint32_t nLength)
        {
            bool bOk = true;
            switch (nTag)
            {
                case MEK_SCENE_BACKGROUND: bOk = rd.Values32(nLength, sScene.afBackgroundColour, 3); break;
                case MEK_SCENE_AMBIENT: bOk = rd.Values32(nLength, sScene.afAmbientColour, 3); break;
                case MEK_SCENE_CAMERA_COUNT: bOk = ReadCount(rd, nLength, sScene.nCameras, sScene.psCameras); break;
                case MEK_SCENE_LIGHT_COUNT: bOk = ReadCount(rd, nLength, sScene.nLights, sScene.psLights); break;
                case MEK_SCENE_MESH_COUNT: bOk = ReadCount(rd, nLength, sScene.nMeshes, sScene.psMeshes); break;
                case MEK_SCENE_NODE_COUNT: bOk = ReadCount(rd, nLength, sScene.nNodes, sScene.psNodes); break;
                case MEK_SCENE_TEXTURE_COUNT: bOk = ReadCount(rd, nLength, sScene.nTextures, sScene.psTextures); break;
                case MEK_SCENE_MATERIAL_COUNT:
                    bOk = ReadCount(rd, nLength, sScene.nMaterials, sScene.psMaterials);
                    break;
                case MEK_SCENE_MESH_NODE_COUNT: bOk = rd.Value32(nLength, sScene.nMeshNodes); break;
                case MEK_SCENE_FRAMES: bOk = rd.Value32(nLength, sScene.nFrames); break;
                case MEK_SCENE_FLAGS: bOk = rd.Value32(nLength, sScene.dwSceneFlags); break;
                // An element container before its count block, or beyond it, fails.
                case MEK_CAMERA:
                    // The counter moves on even if the element then fails to read. The half-filled
                    // element stays in the array and is released with the scene by ReadModel().
                    bOk = nCameras < sScene.nCameras && ReadCamera(sScene.psCameras[nCameras++], rd);
                    break;
                case MEK_LIGHT: bOk = nLights < sScene.nLights && ReadLight(sScene.psLights[nLights++], rd); break;
                case MEK_MESH: bOk = nMeshes < sScene.nMeshes && ReadMesh(sScene.psMeshes[nMeshes++], rd); break;
                case MEK_NODE: bOk = nNodes < sScene.nNodes && ReadNode(sScene.psNodes[nNodes++], rd); break;
                case MEK_TEXTURE:
                    bOk = nTextures < sScene.nTextures && ReadTexture(sScene.psTextures[nTextures++], rd);
                    break;
                case MEK_MATERIAL:
                    bOk = nMaterials < sScene.nMaterials && ReadMaterial(sScene.psMaterials[nMaterials++], rd);
                    break;
                default: bOk = rd.Skip(nLength); break;
            }
            return bOk;
        };
        // Every element container its count announced must have been read.
        return ReadContainer(rd, MEK_SCENE, bValueBlock, fBlock) && nCameras == sScene.nCameras &&
               nLights == sScene.nLights && nMeshes == sScene.nMeshes && nNodes == sScene.nNodes &&
               nTextures == sScene.nTextures && nMaterials == sScene.nMaterials;
    }

    // ---- Validation of a scene read from a file ----

    bool InRangeOrNegative(int32_t n, uint32_t nCount)
    {
        // A negative index means that there is none, such as a node without a parent. The sign is
        // tested before the cast, because -1 as an unsigned number would be 4294967295 and fail
        // the comparison.
        return n < 0 || uint32_t(n) < nCount;
    }

    // Checks one vertex channel. nDataElements is the number of values actually read for a
    // separate array. nOffset is the running position inside an interleaved vertex and is advanced
    // here, so channels must be passed in their layout order with the same variable.
    bool ValidChannel(const CMEKData &s, uint64_t nDataElements, uint32_t nVertices, bool bInterleaved,
                      uint32_t nVertexSize, uint32_t &nOffset)
    {
        // No components means that the channel is absent, and then its stride and data must be
        // empty too, so that later code can trust the component count alone.
        if (s.nComponents == 0)
            return s.nByteStride == 0 && s.pData == nullptr;
        const uint32_t nTypeComponents = YOLTModelMEKDataTypeComponentCount(s.eDataType);
        if (nTypeComponents == 0)
            return false;
        if (nTypeComponents > 1 ? s.nComponents != 1 : s.nComponents > 4)
            return false; // packed types hold all their values in one word
        const uint32_t nElement = YOLTModelMEKDataStride(s);
        if (bInterleaved)
        {
            // Each interleaved channel must start exactly where the previous one ended, without
            // gaps or overlap. If the first channel takes 12 bytes, the second must give offset
            // 12, and both must give the full vertex size as their stride.
            if (s.nByteStride != nVertexSize || YOLTModelMEKDataOffset(s) != nOffset)
                return false;
            nOffset += nElement;
            return true;
        }
        if (s.nByteStride != nElement)
            return false;
        // The array must cover every vertex exactly: 100 vertices with 12-byte elements need 1200
        // bytes, which is 300 values of 4 bytes. The products are formed in 64 bits so that large
        // counts do not wrap.
        const uint64_t nBytes = nDataElements * YOLTModelMEKDataTypeSize(s.eDataType);
        return nBytes == uint64_t(nVertices) * nElement;
    }

    // Compares the counts claimed by one mesh with the array lengths noted during reading. It
    // needs the same reader that read the mesh, because Length() finds arrays by the address of
    // their fields.
    bool ValidMesh(const SMEKMesh &m, const SMEKScene &sScene, const CBlockReader &rd)
    {
        // Strips: positive lengths that cover every face.
        uint64_t nIndices = 3 * uint64_t(m.nFaces);
        // This also settles the case without strips: a count of 0 requires that no strip lengths
        // were read. After it, the loop below cannot run past the array.
        if (rd.Length(&m.pnStripLengths) != m.nStrips)
            return false;
        if (m.nStrips > 0)
        {
            // A strip of n triangles uses n + 2 indices. Strips of 4 and 6 triangles give 10
            // triangles and 14 indices, so the mesh must state 10 faces; as a plain list the same
            // faces would take 30 indices.
            uint64_t nTriangles = 0;
            nIndices = 0;
            for (uint32_t i = 0; i < m.nStrips; ++i)
            {
                if (m.pnStripLengths[i] == 0)
                    return false;
                nTriangles += m.pnStripLengths[i];
                nIndices += uint64_t(m.pnStripLengths[i]) + 2;
            }
            if (nTriangles != m.nFaces)
                return false;
        }

        // Index list: 16-bit indices of existing vertices; without one the vertices are drawn in order.
        const CMEKData &sIdx = m.sFaceIndices;
        if (sIdx.nComponents == 0)
        {
            // Drawing without an index list takes the vertices in order, so there must be at least
            // as many vertices as the faces or strips call for.
            if (sIdx.nByteStride != 0 || sIdx.pData || m.nVertices < nIndices)
                return false;
        }
        else
        {
            if (sIdx.eDataType != EYOLTDataTypeUnsignedShort || sIdx.nComponents != 1 || sIdx.nByteStride != 2 ||
                rd.Length(&sIdx.pData) != nIndices)
                return false;
            for (uint64_t i = 0; i < nIndices; ++i)
            {
                uint16_t n;
                // pData is addressed in bytes, so index i lies at byte i * 2; memcpy fetches it
                // without assuming alignment.
                memcpy(&n, sIdx.pData + i * 2, 2);
                if (n >= m.nVertices)
                    return false;
            }
        }

        // Vertex channels, separate or in the fixed interleaved layout.
        const bool bInterleaved = m.pInterleavedData != nullptr;
        const uint32_t nVertexSize = YOLTModelMEKInterleavedVertexSize(m);
        // The vertex size is derived from the channel descriptions and must account for the whole
        // block: 50 vertices of 32 bytes need exactly 1600 bytes. A size of 0 is refused, as no
        // layout could be checked against it.
        if (bInterleaved && (nVertexSize == 0 || rd.Length(&m.pInterleavedData) != uint64_t(m.nVertices) * nVertexSize))
            return false;
        uint32_t nOffset = 0;
        bool bOk = true;
        // The channel must arrive as a reference to the mesh's own member, because the address of
        // its pData is the key for Length(). After a first failure the remaining channels are
        // visited but no longer checked.
        YOLTModelMEKForEachVertexChannel(
            m, [&](const CMEKData &s)
            { bOk = bOk && ValidChannel(s, rd.Length(&s.pData), m.nVertices, bInterleaved, nVertexSize, nOffset); });
        if (!bOk)
            return false;

        // Bone batches: consistent tables of node indices over ranges of faces.
        const CYOLTBoneBatches &b = m.sBatches;
        if (b.nBatchCnt < 0 || b.nBatchBoneMax < 0)
            return false;
        const uint64_t nBatches = uint64_t(b.nBatchCnt);
        // pnBatches is a table with nBatchBoneMax places per batch, used or not: 4 batches with a
        // maximum of 8 need 32 entries, while the two other arrays need 4 each. Without batches
        // all three must be empty.
        if (rd.Length(&b.pnBatches) != nBatches * uint64_t(b.nBatchBoneMax) ||
            rd.Length(&b.pnBatchBoneCnt) != nBatches || rd.Length(&b.pnBatchOffset) != nBatches)
            return false;
        for (uint64_t i = 0; i < nBatches; ++i)
        {
            const int32_t nBones = b.pnBatchBoneCnt[i];
            if (nBones < 0 || nBones > b.nBatchBoneMax)
                return false;
            const int32_t nFirst = b.pnBatchOffset[i];
            // Offsets are face numbers that may not decrease from one batch to the next. Two equal
            // offsets, or one equal to nFaces, are accepted and denote a batch without faces.
            if (nFirst < 0 || uint32_t(nFirst) > m.nFaces || (i > 0 && nFirst < b.pnBatchOffset[i - 1]))
                return false;
            for (int32_t k = 0; k < nBones; ++k)
            {
                // Batch i begins at i * nBatchBoneMax, and only its first nBones places are
                // checked; the rest of the row is unused and may hold anything.
                const int32_t nNode = b.pnBatches[i * uint64_t(b.nBatchBoneMax) + k];
                if (nNode < 0 || uint32_t(nNode) >= sScene.nNodes)
                    return false;
            }
        }
        return true;
    }

    // Checks what reading alone could not, since blocks may refer to elements that come later in
    // the file. Cheap count and index checks come first, then the parent chains, then the arrays
    // of each mesh.
    bool ValidScene(const SMEKScene &s, const CBlockReader &rd)
    {
        // The sum is formed in 64 bits. Once it is known not to exceed nNodes, the 32-bit sums
        // used further down for the node ranges cannot wrap.
        if (s.nMeshNodes > s.nNodes || uint64_t(s.nMeshNodes) + s.nLights + s.nCameras > s.nNodes)
            return false;

        for (uint32_t i = 0; i < s.nCameras; ++i)
        {
            const SMEKCamera &c = s.psCameras[i];
            if (!InRangeOrNegative(c.nTarget, s.nNodes))
                return false;
            // The keys are optional, but when present there must be exactly one for each frame.
            if (c.pfFovKeys && rd.Length(&c.pfFovKeys) != s.nFrames)
                return false;
        }
        for (uint32_t i = 0; i < s.nLights; ++i)
        {
            const SMEKLight &l = s.psLights[i];
            // The name lookup doubles as the test for a known value: an enum value without a name
            // gives null and fails. The blend functions and operations below are tested the same
            // way.
            if (!InRangeOrNegative(l.nTarget, s.nNodes) || !YOLTModelMEKLightTypeName(l.eLightType))
                return false;
        }
        for (uint32_t i = 0; i < s.nMaterials; ++i)
        {
            const SMEKMaterial &m = s.psMaterials[i];
            for (int32_t n : m.anTextures)
                if (!InRangeOrNegative(n, s.nTextures))
                    return false;
            if (!YOLTModelMEKBlendFuncName(m.eSrcColourBlend) || !YOLTModelMEKBlendFuncName(m.eSrcAlphaBlend) ||
                !YOLTModelMEKBlendFuncName(m.eDstColourBlend) || !YOLTModelMEKBlendFuncName(m.eDstAlphaBlend) ||
                !YOLTModelMEKBlendOpName(m.eColourBlendOp) || !YOLTModelMEKBlendOpName(m.eAlphaBlendOp))
                return false;
        }
        for (uint32_t i = 0; i < s.nNodes; ++i)
        {
            const SMEKNode &n = s.psNodes[i];
            if (!InRangeOrNegative(n.nParent, s.nNodes) || !InRangeOrNegative(n.nMaterial, s.nMaterials))
                return false;
            // The object index refers to the array that the node's place names.
            uint32_t nObjects = 0;
            // Nodes are ordered as mesh nodes, lights, cameras, then the rest. With 5 mesh nodes,
            // 2 lights and 1 camera, nodes 0 to 4 index meshes, 5 and 6 lights, and 7 the camera;
            // nodes from 8 on have no object, so their index is not checked.
            if (i < s.nMeshNodes)
                nObjects = s.nMeshes;
            else if (i < s.nMeshNodes + s.nLights)
                nObjects = s.nLights;
            else if (i < s.nMeshNodes + s.nLights + s.nCameras)
                nObjects = s.nCameras;
            if (i < s.nMeshNodes + s.nLights + s.nCameras && (n.nObject < 0 || uint32_t(n.nObject) >= nObjects))
                return false;
            const struct
            {
                // Holds the address of the node's field rather than the array pointer, since that
                // address is also the key for Length().
                const float *const *ppf;
                uint32_t nFloats;
                uint32_t dwBit;
            } asKeys[] = {
                {&n.pfPositionKeys, 3, MEK_ANIM_POSITION},
                {&n.pfRotationKeys, 4, MEK_ANIM_ROTATION},
                {&n.pfScaleKeys, 7, MEK_ANIM_SCALE},
                {&n.pfMatrixKeys, 16, MEK_ANIM_MATRIX},
            };
            for (const auto &k : asKeys)
            {
                if (!*k.ppf)
                    continue;
                // Arrays made from the older static blocks are not in the length table.
                const uint64_t nRead = rd.Length(k.ppf);
                // Floats per key times the number of keys for this animation: a position with 30
                // keys needs 90 floats.
                const uint64_t nWanted = uint64_t(k.nFloats) * YOLTModelMEKKeyCount(s, n, k.dwBit);
                if (nRead != nWanted && !(nRead == 0 && nWanted == k.nFloats))
                    return false;
            }
        }
        // Parents form a forest: no chain comes back to itself.
        if (!YOLTModelMEKVisitParentsFirst(s.psNodes, s.nNodes, [](uint32_t, int32_t) {}))
            return false;
        // Runs after the node checks; bone batches refer to node indices, so the scene is passed
        // along for its node count.
        for (uint32_t i = 0; i < s.nMeshes; ++i)
            if (!ValidMesh(s.psMeshes[i], s, rd))
                return false;
        return true;
    }

    // A version block must match this array including its terminating zero, so its length has to
    // be 11, not 10.
    const char kVersion[] = "AB.MEK.2.0";
    const char kVersionPrefix[] = "AB.MEK.";

    // Records the reason of a failure unless one was recorded first; returns false.
    bool Fail(CSource &src, SMEKReadFailure::EKind eKind)
    {
        // A shortfall noted by Fits() says more than a general reason, so it is not overwritten.
        if (src.m_pFailure && src.m_pFailure->eKind == SMEKReadFailure::eNone)
            src.m_pFailure->eKind = eKind;
        return false;
    }

    // True when "major.minor" names a version after 2.0, the one this reader reads.
    bool NewerVersion(const std::string &sVersion)
    {
        const char *psz = sVersion.c_str();
        char *pszEnd = nullptr;
        const unsigned long nMajor = strtoul(psz, &pszEnd, 10);
        // A missing minor number counts as 0: "3" is newer through its major number, "2.1" through
        // its minor one, while "2.0" and "1.9" are not. Text that does not start with a number
        // gives 0 and so counts as not newer.
        const unsigned long nMinor = *pszEnd == '.' ? strtoul(pszEnd + 1, nullptr, 10) : 0;
        return nMajor > 2 || (nMajor == 2 && nMinor > 0);
    }

    // A version block that is not this reader's, sText its first bytes: the text after "AB.MEK." names another
    // version; anything else is not the format's.
    bool FailVersion(CSource &src, std::string sText)
    {
        // Cuts the text at its first zero byte, so that the fill behind a short text does not end
        // up in the reported version.
        sText = sText.c_str();
        if (sText.compare(0, sizeof(kVersionPrefix) - 1, kVersionPrefix) != 0)
            return Fail(src, SMEKReadFailure::eNotMEK);
        if (src.m_pFailure && src.m_pFailure->eKind == SMEKReadFailure::eNone)
        {
            src.m_pFailure->eKind = SMEKReadFailure::eVersion;
            // What follows the 7 characters of the prefix, so "AB.MEK.3.1" is reported as "3.1".
            src.m_pFailure->sVersion = sText.substr(sizeof(kVersionPrefix) - 1);
        }
        return false;
    }

    // Where a text block goes: the caller's buffer (its first bytes, as many as fit) or, whole, a text of its own.
    struct STextSink
    {
        char *pszBuffer = nullptr;
        size_t nSize = 0;
        SMEKTextBlock *pWhole = nullptr;
        uint32_t nMaxLength = 0;

        bool Wanted() const { return pszBuffer || pWhole; }
        bool Copy(CSource &src, uint32_t nLength) const
        {
            if (pWhole)
            {
                // The find and the length are noted even if the text is not taken, so the caller
                // can tell a text over its limit from a missing one.
                pWhole->bFound = true;
                pWhole->nLength = nLength;
                // Memory only for bytes that are there.
                if (nLength > nMaxLength || !src.Fits(nLength))
                    return src.Skip(nLength);
                // The memory is bounded twice: by the caller's nMaxLength and by the bytes really
                // present.
                pWhole->sBytes.resize(nLength);
                return src.Read(&pWhole->sBytes[0], nLength);
            }
            // A text longer than the buffer is cut to fit and the rest is skipped, so the next
            // marker is still found: a buffer of 100 for a text of 250 copies 100 and skips 150.
            const uint32_t nCopy = nSize < nLength ? uint32_t(nSize) : nLength;
            return src.Read(pszBuffer, nCopy) && src.Skip(nLength - nCopy);
        }
    };

    // A null pointer gives a sink for which Wanted() is false, so that text block is merely
    // skipped.
    STextSink Buffer(char *pszBuffer, size_t nSize)
    {
        STextSink s;
        s.pszBuffer = pszBuffer;
        s.nSize = nSize;
        return s;
    }

    // Walks the top-level blocks. When at least one caller's buffer is given, only texts are
    // collected; otherwise the scene is read, validated and converted, in that order. On false the
    // model may be partly filled, and ReadModel() clears it.
    bool ReadFromSourceStream(CYOLTModelMEK &sModel, CSource &src, const STextSink &options, const STextSink &history)
    {
        CBlockReader rd(src);
        bool bWantOptions = options.Wanted();
        bool bWantHistory = history.Wanted();
        // A caller's buffer takes the text alone; a text read whole comes with the model read and checked whole,
        // so that it is taken only from a file the model's reading accepts.
        const bool bBuffersOnly = options.pszBuffer || history.pszBuffer;
        bool bVersion = false;
        bool bScene = false;

        uint32_t nTag, nLength;
        bool bFirst = true;
        while (src.ReadMarker(nTag, nLength))
        {
            // A file of the format begins with one of its top-level blocks.
            const bool bKnown = nTag == MEK_VERSION || nTag == MEK_SCENE || nTag == MEK_OPTIONS ||
                                nTag == MEK_HISTORY || nTag == MEK_VERSION_SWAPPED;
            // Only the first tag decides whether the data are of this format at all. Unknown tags
            // further on are skipped by their length.
            if (bFirst && !bKnown)
                return Fail(src, SMEKReadFailure::eNotMEK);
            bFirst = false;
            if (nTag == MEK_VERSION)
            {
                // The text, or as much of a longer one as tells its version.
                const uint32_t kMaxVersionText = 32;
                // At most 32 bytes are taken however long the block claims to be. An accepted
                // block has 11 bytes and is thus read whole, so nothing of it is left to skip
                // before the next marker.
                std::string sText(nLength < kMaxVersionText ? nLength : kMaxVersionText, '\0');
                if (!src.Read(&sText[0], uint32_t(sText.size())))
                    return false;
                if (nLength != sizeof(kVersion) || memcmp(sText.data(), kVersion, sizeof(kVersion)) != 0)
                    return FailVersion(src, sText);
                bVersion = true;
                continue;
            }
            if (nTag == MEK_SCENE && !bBuffersOnly)
            {
                // A second scene is refused, as reading it would overwrite the pointers to the
                // arrays of the first.
                if (bScene || !ReadScene(sModel, rd))
                    return false;
                bScene = true;
                continue;
            }
            if (nTag == MEK_SCENE)
                continue; // options only: the scene's children come up as unknown blocks
            if (nTag == (MEK_SCENE | MEK_END))
            {
                if (bBuffersOnly || !bScene)
                    return false;
                break; // the read ends here; the scene is checked below
            }
            if (nTag == MEK_VERSION_SWAPPED)
            {
                YOLTErrorOutputDebug("Error: Endianness mismatch between the .mek file and the platform.\n");
                return Fail(src, SMEKReadFailure::eByteOrder);
            }
            bool bOk;
            if (nTag == MEK_OPTIONS && bWantOptions)
            {
                bOk = options.Copy(src, nLength);
                // Only the first block of each kind is taken; with the flag cleared, a later one
                // falls through to Skip().
                bWantOptions = false;
            }
            else if (nTag == MEK_HISTORY && bWantHistory)
            {
                bOk = history.Copy(src, nLength);
                bWantHistory = false;
            }
            else
            {
                bOk = src.Skip(nLength);
            }
            if (!bOk)
                return false;
            // Once every wanted text is there the walk stops, so in this mode nothing behind the
            // last text is looked at.
            if (bBuffersOnly && !bWantOptions && !bWantHistory)
                return true;
        }
        if (bBuffersOnly)
            return true;
        // Leaves the record untouched for empty data, which ReadModel() then reports as not being
        // a MEK file rather than as cut short.
        if (!bScene && src.Size() > 0)
            src.Fits(8); // the data end before the scene
        // The version block may stand before or after the scene, so its presence is checked only
        // here.
        if (!bVersion || !bScene || !ValidScene(sModel, rd))
            return false;
        // Interleaved components to host order, once their layout is known to be sound.
        for (uint32_t i = 0; i < sModel.nMeshes; ++i)
            YOLTFixInterleavedEndianness(sModel.psMeshes[i]);
        // Comes last, when the arrays have been checked and are in host byte order.
        if (sModel.dwSceneFlags & MEK_SCENE_FIXED_POINT)
            YOLTModelMEKToggleFixedPoint(sModel);
        return true;
    }

    // Common path of all entry points. It returns 0 with a finished model, or 1 with the reason in
    // pFailure. The scene's members are overwritten without being freed, so the model must not
    // hold a scene when this is called.
    int ReadModel(CYOLTModelMEK &sModel, CSource &src, const STextSink &options, const STextSink &history,
                  SMEKReadFailure *pFailure)
    {
        // Null pointers and zero counts are the starting state the readers need: Array() and
        // Text() refuse a field that is already set, and freeing after a failure may meet only
        // null or allocated pointers.
        memset(static_cast<SMEKScene *>(&sModel), 0, sizeof(SMEKScene));
        sModel.psFrameCache = nullptr;
        if (pFailure)
            *pFailure = SMEKReadFailure();
        src.m_pFailure = pFailure;
        // A file too short for one block marker is cut short when its bytes start the version block's marker, and
        // is no model file otherwise (a short text).
        if (src.Remaining() > 0 && src.Remaining() < 8)
        {
            const uint32_t nSize = src.Remaining();
            const unsigned char abTag[4] = {MEK_VERSION & 0xFF, (MEK_VERSION >> 8) & 0xFF, 0, 0};
            unsigned char ab[8] = {};
            const bool bRead = src.Read(ab, nSize);
            if (src.m_pFailure && src.m_pFailure->eKind == SMEKReadFailure::eNone)
            {
                // Compares as many tag bytes as there are, 4 at most: a 3-byte file is compared in
                // 3 bytes, a 6-byte file in 4. The scene is still empty at this point, so
                // returning needs no cleanup.
                const bool bTag = bRead && memcmp(ab, abTag, std::min<uint32_t>(nSize, 4)) == 0;
                src.m_pFailure->eKind = bTag ? SMEKReadFailure::eCutShort : SMEKReadFailure::eNotMEK;
                src.m_pFailure->nEnd = bTag ? nSize : 0;
                src.m_pFailure->nNeeded = bTag ? 8 : 0;
            }
            return 1;
        }
        if (ReadFromSourceStream(sModel, src, options, history) && sModel.InitImpl() == 0)
        {
            // A successful read may have left a record, for instance when a few stray bytes after
            // the scene were too short for a marker, so it is cleared.
            if (pFailure)
                *pFailure = SMEKReadFailure();
            return 0;
        }
        // Used only when nothing more exact was recorded: empty data are not a MEK file, and
        // anything else failed because its contents contradict each other.
        Fail(src, src.Size() == 0 ? SMEKReadFailure::eNotMEK : SMEKReadFailure::eInconsistent);
        // Nothing half-built stays behind.
        YOLTModelMEKFreeScene(sModel);
        sModel.DestroyImpl();
        return 1;
    }

} // namespace

int CYOLTModelMEK::ReadFromFile(const char *pszFileName, char *pszOptions, size_t nOptionsSize, char *pszHistory,
                                size_t nHistorySize, SMEKReadFailure *pFailure)
{
    if (pFailure)
        *pFailure = SMEKReadFailure();
    CSourceStream src;
    if (!src.Init(pszFileName))
    {
        // ReadModel() is not reached when the file cannot be opened, so the scene is emptied here
        // to leave the object in a defined state. The failure record stays at eNone, which gives
        // an empty failure text.
        memset(static_cast<SMEKScene *>(this), 0, sizeof(SMEKScene));
        psFrameCache = nullptr;
        return 1;
    }
    return ReadModel(*this, src, Buffer(pszOptions, nOptionsSize), Buffer(pszHistory, nHistorySize), pFailure);
}

// Same as ReadFromFile() for bytes already in memory. They are borrowed for the duration of the
// call only.
int CYOLTModelMEK::ReadFromMemory(const void *pData, size_t nBytes, char *pszOptions, size_t nOptionsSize,
                                  char *pszHistory, size_t nHistorySize, SMEKReadFailure *pFailure)
{
    if (pFailure)
        *pFailure = SMEKReadFailure();
    CSourceStream src;
    if (!src.InitBuffer(pData, nBytes))
    {
        memset(static_cast<SMEKScene *>(this), 0, sizeof(SMEKScene));
        psFrameCache = nullptr;
        return 1;
    }
    return ReadModel(*this, src, Buffer(pszOptions, nOptionsSize), Buffer(pszHistory, nHistorySize), pFailure);
}

// Returns one text block whole, and only if the complete model also reads and validates. A model
// without that block still gives 0, with bFound not set by the reading; a tag other than the two
// text tags gives 1 without a recorded reason.
int YOLTModelMEKReadTextBlock(const void *pData, size_t nBytes, uint32_t nTag, uint32_t nMaxLength, SMEKTextBlock &sOut,
                              SMEKReadFailure *pFailure)
{
    sOut = SMEKTextBlock();
    if (pFailure)
        *pFailure = SMEKReadFailure();
    CSourceStream src;
    if ((nTag != MEK_OPTIONS && nTag != MEK_HISTORY) || !src.InitBuffer(pData, nBytes))
        return 1;
    STextSink whole;
    whole.pWhole = &sOut;
    whole.nMaxLength = nMaxLength;
    CYOLTModelMEK model;
    const int nResult = ReadModel(model, src, nTag == MEK_OPTIONS ? whole : STextSink(),
                                  nTag == MEK_HISTORY ? whole : STextSink(), pFailure);
    // The text may have been copied before a later block failed, so it is withdrawn together with
    // the model.
    if (nResult != 0)
        sOut = SMEKTextBlock();
    return nResult;
}

bool YOLTModelMEKBegins(const void *pData, size_t nBytes)
{
    // The reading of the first marker alone: a model file fails later, cut short, and other bytes at once.
    const size_t nMarker = 8;
    SMEKTextBlock block;
    SMEKReadFailure failure;
    // With at most 8 bytes of input, a version marker announcing 11 bytes ends as cut short and a
    // swapped one as a byte order failure, both of which count as a beginning. An unknown tag
    // gives eNotMEK. The limit of 0 keeps any text from being stored.
    YOLTModelMEKReadTextBlock(pData, std::min(nBytes, nMarker), MEK_OPTIONS, 0, block, &failure);
    // eNone is excluded because a null pointer with a nonzero size is refused before anything is
    // read and leaves no reason behind.
    return failure.eKind != SMEKReadFailure::eNone && failure.eKind != SMEKReadFailure::eNotMEK;
}

std::string YOLTModelMEKReadFailureText(const SMEKReadFailure &sFailure)
{
    // There is no default label, so compilers can warn when a new kind is left out; the return
    // after the switch covers values outside the enumeration.
    switch (sFailure.eKind)
    {
        case SMEKReadFailure::eNone: return std::string();
        case SMEKReadFailure::eNotMEK: return "Not a MEK file.";
        case SMEKReadFailure::eVersion:
            return "MEK version " + sFailure.sVersion +
                   (NewerVersion(sFailure.sVersion) ? " is newer than this viewer reads."
                                                    : " is not read by this viewer.");
        case SMEKReadFailure::eCutShort:
            return "The file ends at byte " + std::to_string(sFailure.nEnd) + " where " +
                   std::to_string(sFailure.nNeeded) + " were needed.";
        case SMEKReadFailure::eByteOrder: return "The file was written with the other byte order.";
        case SMEKReadFailure::eInconsistent: return "Its counts, indexes or lengths do not agree.";
    }
    return std::string();
}
