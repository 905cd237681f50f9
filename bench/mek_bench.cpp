// Speed of the MEK model writer and reader on a model of about one million vertices
// (grids with positions, normals, UVs and 16-bit index lists), with separate and
// interleaved vertex channels: MB/s of the file written, read from disk and read
// from bytes already in memory, beside one plain copy of the file into fresh memory.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "BenchOptions.h"
#include "YOLTModelMEK.h"

namespace
{

    // Filled in by main from the command line. BuildModel and BuildGridMesh use the values as they
    // are, so the ranges given to the option parser are what keep side at 2 or more and its
    // indices within 16 bits.
    struct Settings
    {
        int runs = 5;
        uint32_t meshes = 16;
        uint32_t side = 250; // grid vertices per side: 16 x 250 x 250 = 1,000,000 vertices
        std::string dir;     // folder of the temporary file; empty: the system's
    };

    // Ends the program when memory runs out, so callers use the result without a null check. The
    // blocks are hung on the model, which frees them in Destroy once InitImpl has succeeded.
    template<typename T>
    T *Alloc(size_t nCount)
    {
        T *p = nullptr;
        if (!SafeAlloc(p, nCount))
        {
            std::fprintf(stderr, "out of memory\n");
            std::exit(1);
        }
        return p;
    }

    // Copies tightly packed values into a block owned by the channel, so the caller's vector may
    // go away afterwards. The size of vValues must be nComponents times the vertex count, because
    // the channel stores no length of its own here.
    void FloatChannel(CMEKData &s, uint32_t nComponents, const std::vector<float> &vValues)
    {
        s.eDataType = EYOLTDataTypeFloat;
        s.nComponents = nComponents;
        // The stride is worked out from the channel itself, so the data type and component count
        // have to be set before this call.
        s.nByteStride = YOLTModelMEKDataStride(s);
        s.pData = reinterpret_cast<unsigned char *>(Alloc<float>(vValues.size()));
        std::memcpy(s.pData, vValues.data(), vValues.size() * sizeof(float));
    }

    // A side x side grid on a wave surface, two triangles per cell, row by row.
    void BuildGridMesh(SMEKMesh &m, uint32_t side, float fPhase)
    {
        // The default side of 250 gives 62,500 vertices. The largest side, 256, gives 65,536,
        // whose last index 65,535 is the highest a uint16_t holds.
        const uint32_t nVertices = side * side;
        std::vector<float> vPos, vNormal, vUV;
        vPos.reserve(3 * size_t(nVertices));
        vNormal.reserve(3 * size_t(nVertices));
        vUV.reserve(2 * size_t(nVertices));
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x)
            {
                // Dividing by side - 1 makes the last row and column land exactly on 1, and is why
                // side must be at least 2.
                const float u = float(x) / float(side - 1), v = float(y) / float(side - 1);
                // The phase differs from mesh to mesh, so the meshes have different heights and
                // SameMeshes would notice two of them swapped.
                const float fHeight = 0.1f * std::sin(6.0f * u + fPhase) * std::cos(6.0f * v);
                vPos.insert(vPos.end(), {u, fHeight, v});
                vNormal.insert(vNormal.end(), {0.0f, 1.0f, 0.0f});
                vUV.insert(vUV.end(), {u, v});
            }
        m.nVertices = nVertices;
        // A side of n vertices has n - 1 cells: 250 gives 2 x 249 x 249 = 124,002 triangles.
        m.nFaces = 2 * (side - 1) * (side - 1);
        FloatChannel(m.sPosition, 3, vPos);
        FloatChannel(m.sNormal, 3, vNormal);
        m.nUVWSets = 1;
        // The array length has to agree with nUVWSets, set just above to 1.
        m.psTexCoords = Alloc<CMEKData>(1);
        FloatChannel(m.psTexCoords[0], 2, vUV);

        m.sFaceIndices.eDataType = EYOLTDataTypeUnsignedShort;
        m.sFaceIndices.nComponents = 1;
        m.sFaceIndices.nByteStride = 2;
        // Three indices per triangle. The start of the block is stored in the mesh before the
        // loop, because pIdx itself moves forward while filling.
        uint16_t *pIdx = Alloc<uint16_t>(3 * size_t(m.nFaces));
        m.sFaceIndices.pData = reinterpret_cast<unsigned char *>(pIdx);
        // Cells start at every vertex but those of the last row and column. Writing the test as y
        // + 1 < side avoids an unsigned subtraction.
        for (uint32_t y = 0; y + 1 < side; ++y)
            for (uint32_t x = 0; x + 1 < side; ++x)
            {
                // Corners of one cell: a and b on this row, c and d on the next. With side 250 the
                // first cell is a=0, b=1, c=250, d=251, giving triangles 0,250,251 and 0,251,1,
                // which share the diagonal a-d. With side 256 the last d is 65,535, so the casts
                // lose nothing.
                const uint16_t a = uint16_t(y * side + x), b = uint16_t(a + 1), c = uint16_t(a + side),
                               d = uint16_t(c + 1);
                const uint16_t tri[6] = {a, c, d, a, d, b};
                std::memcpy(pIdx, tri, sizeof(tri));
                pIdx += 6;
            }
    }

    // One material and one static node per mesh around the grids.
    void BuildModel(CYOLTModelMEK &model, const Settings &settings, bool bInterleaved)
    {
        // Empties the model first, so that arrays from an earlier build are not overwritten and
        // leaked.
        model.Destroy();
        model.nMaterials = 1;
        model.psMaterials = Alloc<SMEKMaterial>(1);
        SMEKMaterial &mat = model.psMaterials[0];
        // The model has no textures, and 0 would read as the index of a first one, so the slots
        // are set to -1.
        for (int32_t &n : mat.anTextures)
            n = -1;
        mat.fOpacity = 1.0f;
        mat.afMatDiffuse[0] = mat.afMatDiffuse[1] = mat.afMatDiffuse[2] = 0.8f;
        // Source times one plus destination times zero: the material replaces what is behind it,
        // as an opaque surface does.
        mat.eSrcColourBlend = mat.eSrcAlphaBlend = EMEKBlendFuncOne;
        mat.eDstColourBlend = mat.eDstAlphaBlend = EMEKBlendFuncZero;
        mat.eColourBlendOp = mat.eAlphaBlendOp = EMEKBlendOpAdd;

        model.nMeshes = settings.meshes;
        model.psMeshes = Alloc<SMEKMesh>(settings.meshes);
        // Every node here carries a mesh, so the node count and the mesh node count are the same.
        model.nNodes = model.nMeshNodes = settings.meshes;
        model.psNodes = Alloc<SMEKNode>(settings.meshes);
        for (uint32_t i = 0; i < settings.meshes; ++i)
        {
            SMEKMesh &m = model.psMeshes[i];
            BuildGridMesh(m, settings.side, 0.5f * float(i));
            if (bInterleaved)
            {
                // The mesh was just built with separate channels, so one toggle makes it
                // interleaved. Success is read from the interleaved block being there afterwards.
                YOLTModelMEKToggleInterleaved(m);
                if (!m.pInterleavedData)
                {
                    std::fprintf(stderr, "out of memory\n");
                    std::exit(1);
                }
            }

            SMEKNode &n = model.psNodes[i];
            // "Grid" plus at most ten digits and the terminator needs 15 bytes, so 32 hold any
            // mesh number. Numbers from 100 up simply get wider than two digits.
            char szName[32];
            std::snprintf(szName, sizeof(szName), "Grid%02u", i);
            // The node needs its own heap copy with the terminator, since szName is gone at the
            // end of this pass.
            n.pszNodeName = Alloc<char>(std::strlen(szName) + 1);
            std::memcpy(n.pszNodeName, szName, std::strlen(szName) + 1);
            // Node i shows mesh i with the one material, and a parent of -1 makes it a root.
            n.nObject = int32_t(i);
            n.nMaterial = 0;
            n.nParent = -1;
            // A static node has a single x, y, z key. The grids are one unit wide, so they are
            // laid out four to a row edge to edge: mesh 5 goes to x = 1, z = 1.
            n.pfPositionKeys = Alloc<float>(3);
            n.pfPositionKeys[0] = float(i % 4);
            n.pfPositionKeys[2] = float(i / 4);
        }
        // The frame cache makes the model own its arrays: Destroy frees them.
        if (model.InitImpl() != 0)
        {
            std::fprintf(stderr, "out of memory\n");
            std::exit(1);
        }
    }

    // Looks at the mesh headers alone, so it is cheap enough to run inside the timed reads as a
    // first check. The sum is 64-bit because the mesh count has no small upper limit.
    uint64_t VertexCount(const SMEKScene &s)
    {
        uint64_t n = 0;
        for (uint32_t i = 0; i < s.nMeshes; ++i)
            n += s.psMeshes[i].nVertices;
        return n;
    }

    // Two empty blocks are equal whatever their pointers. With bytes to compare, a null on either
    // side counts as a difference and memcmp is not reached.
    bool SameBytes(const void *a, const void *b, size_t nBytes)
    {
        return nBytes == 0 || (a && b && std::memcmp(a, b, nBytes) == 0);
    }

    // The mesh data read back equals the data written.
    bool SameMeshes(const SMEKScene &a, const SMEKScene &b)
    {
        // Compared first, so that indexing b with a's mesh count stays in range.
        if (a.nMeshes != b.nMeshes || a.nNodes != b.nNodes)
            return false;
        for (uint32_t i = 0; i < a.nMeshes; ++i)
        {
            const SMEKMesh &ma = a.psMeshes[i], &mb = b.psMeshes[i];
            // Sizes, UV sets and layout must agree before the data is compared, as the lengths
            // below come from ma alone. A triangle has three 16-bit indices, hence 6 bytes per
            // face.
            if (ma.nVertices != mb.nVertices || ma.nFaces != mb.nFaces || ma.nUVWSets != mb.nUVWSets ||
                (ma.pInterleavedData == nullptr) != (mb.pInterleavedData == nullptr) ||
                !SameBytes(ma.sFaceIndices.pData, mb.sFaceIndices.pData, 6 * size_t(ma.nFaces)))
                return false;
            const size_t nVertices = ma.nVertices;
            if (ma.pInterleavedData)
            {
                if (!SameBytes(ma.pInterleavedData, mb.pInterleavedData,
                               nVertices * YOLTModelMEKInterleavedVertexSize(ma)))
                    return false;
                // An interleaved mesh keeps its vertices in the one block just compared, so the
                // separate channels are skipped.
                continue;
            }
            const CMEKData *apa[] = {&ma.sPosition, &ma.sNormal, &ma.psTexCoords[0]};
            const CMEKData *apb[] = {&mb.sPosition, &mb.sNormal, &mb.psTexCoords[0]};
            // Equal strides are required first, so that the byte count taken from one side fits
            // the other too.
            for (size_t c = 0; c < 3; ++c)
                if (apa[c]->nByteStride != apb[c]->nByteStride ||
                    !SameBytes(apa[c]->pData, apb[c]->pData, nVertices * apa[c]->nByteStride))
                    return false;
        }
        return true;
    }

    // Median wall time in seconds of `runs` calls of timed(); prepare() runs untimed before each.
    template<class Prepare, class Timed>
    double MedianSeconds(int runs, Prepare &&prepare, Timed &&timed)
    {
        std::vector<double> vTimes;
        for (int i = 0; i < runs; ++i)
        {
            // Runs before the clock is read, so clearing up after the previous run is not counted.
            prepare();
            const auto start = std::chrono::steady_clock::now();
            timed();
            vTimes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(vTimes.begin(), vTimes.end());
        // Takes the middle of the sorted times: index 2 of 5 runs. For an even count it is the
        // upper of the two middle values, index 2 of 4.
        return vTimes.empty() ? 0.0 : vTimes[vTimes.size() / 2];
    }

    std::vector<unsigned char> ReadBytes(const std::string &sPath)
    {
        // The stream buffer iterators take the raw bytes without skipping white space. A file that
        // cannot be opened gives an empty vector, which the caller finds by comparing sizes.
        std::ifstream in(sPath, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void PrintRow(const char *pszLayout, const char *pszWhat, double fSeconds, uint64_t nBytes, uint64_t nVertices,
                  bool bOk)
    {
        // A failed step has no meaningful rate and a zero time would be a division by zero, so
        // both print dashes for the rates.
        if (!bOk || fSeconds <= 0)
        {
            std::printf("%-12s %-12s %9.1f %9s %12s%s\n", pszLayout, pszWhat, 1e3 * fSeconds, "-", "-",
                        bOk ? "" : "   FAILED");
            return;
        }
        // 40,000,000 bytes and 1,000,000 vertices in 0.02 s print as 20.0 ms, 2000.0 MB/s and
        // 50.00 Mvertices/s.
        std::printf("%-12s %-12s %9.1f %9.1f %12.2f\n", pszLayout, pszWhat, 1e3 * fSeconds,
                    double(nBytes) / 1e6 / fSeconds, double(nVertices) / 1e6 / fSeconds);
    }

    // Writes and reads one layout; false when anything failed.
    bool BenchLayout(const Settings &settings, bool bInterleaved, const std::string &sPath)
    {
        const char *pszLayout = bInterleaved ? "interleaved" : "separate";
        CYOLTModelMEK source;
        // Built once per layout: it is both what gets written and the reference for the meshes
        // read back.
        BuildModel(source, settings, bInterleaved);
        const uint64_t nVertices = VertexCount(source);

        bool bWriteOk = true;
        // Deleting the old file untimed makes each write create a new one. The save stands left of
        // the &&, so it still runs and is timed after an earlier failure, while the flag stays
        // false.
        const double fWrite = MedianSeconds(
            settings.runs, [&] { std::remove(sPath.c_str()); },
            [&] { bWriteOk = source.SaveMEK(sPath.c_str(), nullptr, nullptr) == 0 && bWriteOk; });
        // With an error code, a missing file is reported here instead of thrown.
        std::error_code ec;
        const uint64_t nBytes = std::filesystem::file_size(sPath, ec);
        // The reads need the file, so this layout ends here.
        if (!bWriteOk || ec)
        {
            PrintRow(pszLayout, "write", fWrite, 0, nVertices, false);
            return false;
        }
        PrintRow(pszLayout, "write", fWrite, nBytes, nVertices, true);

        // A fresh model for each read, destroyed outside the timed part.
        CYOLTModelMEK read;
        bool bReadOk = true;
        const double fReadFile = MedianSeconds(
            settings.runs, [&] { read.Destroy(); },
            [&] { bReadOk = read.ReadFromFile(sPath.c_str()) == 0 && VertexCount(read) == nVertices && bReadOk; });
        // Full comparison of the model left by the last run, outside the timing. It is skipped
        // when a read failed, so it doesn't look into a half-filled model.
        bReadOk = bReadOk && SameMeshes(source, read);
        PrintRow(pszLayout, "read file", fReadFile, nBytes, nVertices, bReadOk);

        const std::vector<unsigned char> vBytes = ReadBytes(sPath);
        // Catches a short or failed load of the file before its bytes are used as the reference.
        bool bMemoryOk = vBytes.size() == nBytes;
        const double fReadMemory = MedianSeconds(
            settings.runs, [&] { read.Destroy(); },
            [&] {
                bMemoryOk = read.ReadFromMemory(vBytes.data(), vBytes.size()) == 0 && VertexCount(read) == nVertices &&
                            bMemoryOk;
            });
        bMemoryOk = bMemoryOk && SameMeshes(source, read);
        PrintRow(pszLayout, "read memory", fReadMemory, nBytes, nVertices, bMemoryOk);

        // Floor of any reader that copies the file into new blocks: one copy into fresh memory.
        unsigned char *pCopy = nullptr;
        // Freeing the previous copy beforehand makes each timed run pay for the allocation and the
        // first touch of its memory as well as the copy, as a reader into new blocks does.
        const double fCopy = MedianSeconds(
            settings.runs,
            [&]
            {
                std::free(pCopy);
                pCopy = nullptr;
            },
            [&]
            {
                pCopy = static_cast<unsigned char *>(std::malloc(vBytes.size()));
                if (pCopy)
                    std::memcpy(pCopy, vBytes.data(), vBytes.size());
            });
        // Has to be worked out before the free below. A failed allocation leaves pCopy null and
        // marks the row as failed.
        const bool bCopyOk = pCopy && SameBytes(pCopy, vBytes.data(), vBytes.size());
        std::free(pCopy);
        PrintRow(pszLayout, "memcpy floor", fCopy, nBytes, nVertices, bCopyOk);
        std::fflush(stdout);
        // The copy is a yardstick for the reader, so its outcome shows in its row but does not
        // count here.
        return bReadOk && bMemoryOk;
    }

} // namespace

int main(int argc, char **argv)
{
    Settings settings;
    // A result of zero or more is the exit status to stop with; a negative one means carry on with
    // the parsed settings.
    const int status = yolbench::parseCommandLine(
        argc, argv, "usage: mek_bench [--runs N] [--meshes N] [--side 2..256] [--dir FOLDER]\n",
        {yolbench::intOption("--runs", settings.runs, 1, INT_MAX),
         yolbench::intOption("--meshes", settings.meshes, 1, INT_MAX),
         yolbench::intOption("--side", settings.side, 2, 256), // 16-bit indices
         {"--dir", [&](const char *value)
          {
              settings.dir = value;
              return true;
          }}});
    if (status >= 0)
        return status;

    std::error_code ec;
    const std::filesystem::path dir =
        settings.dir.empty() ? std::filesystem::temp_directory_path(ec) : std::filesystem::path(settings.dir);
    // Set by the search for the system's folder; a folder given with --dir leaves it clear.
    if (ec)
    {
        std::fprintf(stderr, "no temporary folder: %s\n", ec.message().c_str());
        return 1;
    }
    // The process id keeps two benchmarks running at once from writing the same file.
    const std::string sPath = (dir / ("mek_bench." + std::to_string(getpid()) + ".mek")).string();

    // Widening the first factor makes the whole product 64-bit. The defaults give 1,000,000
    // vertices and 16 x 124,002 = 1,984,032 triangles.
    const uint64_t nVertices = uint64_t(settings.meshes) * settings.side * settings.side;
    const uint64_t nFaces = uint64_t(settings.meshes) * 2 * (settings.side - 1) * (settings.side - 1);
    std::printf("MEK model: %u meshes of %ux%u vertices = %llu vertices, %llu triangles "
                "(float position, normal, UV; 16-bit indices)\n",
                settings.meshes, settings.side, settings.side, (unsigned long long)nVertices,
                (unsigned long long)nFaces);
    std::printf("Median of %d runs. MB = 10^6 bytes of the file. File: %s (page cache, no fsync)\n\n", settings.runs,
                sPath.c_str());
    std::printf("%-12s %-12s %9s %9s %12s\n", "layout", "operation", "ms", "MB/s", "Mvertices/s");

    bool bOk = true;
    for (const bool bInterleaved : {false, true})
    {
        // The call comes before the &&, so the interleaved layout is measured even when the
        // separate one failed.
        bOk = BenchLayout(settings, bInterleaved, sPath) && bOk;
        // Also clears away what a failed write may have left.
        std::remove(sPath.c_str());
    }
    return bOk ? 0 : 1;
}
