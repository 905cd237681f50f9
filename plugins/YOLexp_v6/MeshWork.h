// The working arrays of one mesh of the older 3ds Max exporter, shared by the mesh writer, the vertex
// sharing and the strip builder, with what those report to and ask of the host (progress, cancel) and
// how their allocations fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

namespace yolexp
{
    // Per vertex: position and normal (3 floats), first and second UV set (2 floats), colour or packed
    // skin value, vertex material index. nVerts vertices are in use; the arrays may be longer.
    struct SMeshWork
    {
        std::vector<float> vPositions, vNormals, vUV1, vUV2;
        std::vector<uint32_t> vColours;
        std::vector<int> vMaterials;
        int nVerts = 0;
        // Three vertex numbers per face.
        std::vector<uint32_t> vFaces;
        // Strips: their indices one after the other (a strip of L triangles has L + 2), and their
        // lengths in triangles.
        std::vector<uint32_t> vStrips, vStripLengths;

        int FaceCount() const { return int(vFaces.size() / 3); }
        // Sizes every per-vertex array for n vertices (contents zero). False when the memory cannot be
        // had; the arrays may then be partly sized.
        bool AllocateVertices(size_t n);
    };

    // The host's progress display and cancel, as the mesh operations use them.
    class IWorkProgress
    {
    public:
        virtual ~IWorkProgress() = default;
        // Whether the user has cancelled (asked once per item).
        virtual bool Cancelled() = 0;
        virtual void Update(int nPercent) = 0;
    };

    enum class EWorkResult
    {
        Done,
        Cancelled,
        OutOfMemory
    };

    // Sizes a working vector; false when the memory cannot be had. pszWhat names the allocation for
    // tests that make it fail (MeshWorkDetail.h).
    bool AllocationAllowed(const char *pszWhat);
    template<typename T>
    bool Allocate(std::vector<T> &v, size_t n, const char *pszWhat)
    {
        if (!AllocationAllowed(pszWhat))
            return false;
        try
        {
            v.assign(n, T());
            return true;
        }
        catch (const std::bad_alloc &)
        {
            return false;
        }
        catch (const std::length_error &)
        {
            return false;
        }
    }
} // namespace yolexp
