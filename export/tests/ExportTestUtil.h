// Small helpers shared by the back-end tests: temporary files and synthetic scenes.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "YOLExportContent.h"

// A fresh folder for one test's files, removed with everything in it at the end.
class CTempDir
{
public:
    CTempDir() : m_sPath((std::filesystem::temp_directory_path() / "yolexport_XXXXXX").string())
    {
        // mkdtemp overwrites the six X characters in place with a unique suffix, so the call needs
        // the writable buffer of m_sPath and leaves the final path there.
        if (!mkdtemp(&m_sPath[0]))
            abort();
    }
    ~CTempDir() { std::filesystem::remove_all(m_sPath); }
    // The destructor deletes the folder, so a copy would delete it while the other object still
    // uses it.
    CTempDir(const CTempDir &) = delete;
    CTempDir &operator=(const CTempDir &) = delete;
    const std::string &Path() const { return m_sPath; }

private:
    std::string m_sPath;
};

inline std::string ReadFileText(const std::string &sPath)
{
    // Binary mode keeps line ends and zero bytes as they are on disk. A file that cannot be opened
    // reads as an empty string.
    std::ifstream in(sPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFileText(const std::string &sPath, const std::string &sText)
{
    std::ofstream out(sPath, std::ios::binary);
    out << sText;
}

// Uses each position number as the normal number too, so the mesh needs one normal per position.
// The corners get no colour (-1).
inline SFace Face(int a, int b, int c, int nTag = 0)
{
    return SFace{{a, b, c}, nTag, {a, b, c}, {-1, -1, -1}};
}

// Unit cube: 8 corner positions, 12 triangles, one normal per face side (flat shading).
inline CNode MakeCube(int32_t nId, const char *pszName, float fOffset = 0.0f)
{
    CNode n;
    n.nId = nId;
    n.sName = pszName;
    n.eKind = YOLEXPORT_NODE_MESH;
    // The bits of i choose the corner: bit 0 is x, bit 1 is y, bit 2 is z, so corner 5 is (1, 0,
    // 1). The offset moves the cube along x only.
    for (int i = 0; i < 8; ++i)
        n.sGeom.vPositions.push_back({float(i & 1) + fOffset, float((i >> 1) & 1), float((i >> 2) & 1)});
    // Each quad is wound so that the cross product of its first two edges points along the normal
    // in the same row below; reordering a row would turn that side inside out.
    const int aQuads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    const YOLTVECTOR3f avNormals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}};
    for (int q = 0; q < 6; ++q)
    {
        n.sGeom.vNormals.push_back(avNormals[q]);
        const int *p = aQuads[q];
        n.sGeom.vFaces.push_back(SFace{{p[0], p[1], p[2]}, 0, {q, q, q}, {-1, -1, -1}});
        n.sGeom.vFaces.push_back(SFace{{p[0], p[2], p[3]}, 0, {q, q, q}, {-1, -1, -1}});
    }
    return n;
}

// A bone node (no geometry) for skins.
inline CNode MakeBone(int32_t nId, int32_t nParentId, float fY)
{
    CNode n;
    n.nId = nId;
    n.nParentId = nParentId;
    n.sName = ("bone" + std::to_string(nId)).c_str();
    n.eKind = YOLEXPORT_NODE_BONE;
    n.sTM.vPos = {0.0f, fY, 0.0f};
    return n;
}

// Open cylinder along y: nRings rings of nSides positions, smooth normals, one UV set,
// skinned to bones nFirstBone + ring (weights shared with the next ring's bone).
inline CNode MakeSkinnedCylinder(int32_t nId, int nSides, int nRings, int32_t nFirstBone)
{
    // Needs at least two rings: the v coordinate divides by nRings - 1, and the last ring borrows
    // the bone of the ring before it.
    CNode n;
    n.nId = nId;
    n.sName = "cylinder";
    n.eKind = YOLEXPORT_NODE_MESH;
    SMappingChannel uv;
    SModifier skin;
    skin.sName = "Skin";
    skin.bEnabled = true;
    for (int r = 0; r < nRings; ++r)
        for (int s = 0; s < nSides; ++s)
        {
            const float a = 6.2831853f * float(s) / float(nSides);
            n.sGeom.vPositions.push_back({cosf(a), float(r), sinf(a)});
            n.sGeom.vNormals.push_back({cosf(a), 0.0f, sinf(a)});
            uv.vCoords.push_back({float(s) / float(nSides), float(r) / float(nRings - 1), 0.0f});
            SBonedVtx b;
            b.vWeights.push_back(CBoneWeight{nFirstBone + r, 0.75f});
            // The last ring has no next ring and shares with the previous one: of 6 rings, ring 5
            // uses bones 5 and 4. The weights sum to 1.
            b.vWeights.push_back(CBoneWeight{nFirstBone + (r + 1 < nRings ? r + 1 : r - 1), 0.25f});
            skin.vBoned.push_back(b);
        }
    for (int r = 0; r + 1 < nRings; ++r)
        for (int s = 0; s < nSides; ++s)
        {
            // The modulo closes the ring: with 8 sides, side 7 joins back to side 0. That yields 2
            // * nSides * (nRings - 1) triangles.
            const int a = r * nSides + s, b = r * nSides + (s + 1) % nSides;
            const int c = a + nSides, d = b + nSides;
            n.sGeom.vFaces.push_back(Face(a, c, b));
            n.sGeom.vFaces.push_back(Face(b, c, d));
            uv.vFaceIdx.push_back(CTriIdx{{a, c, b}});
            uv.vFaceIdx.push_back(CTriIdx{{b, c, d}});
        }
    n.sGeom.vChannels.push_back(uv);
    n.vModifiers.push_back(skin);
    return n;
}
