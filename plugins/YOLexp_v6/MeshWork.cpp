// The older 3ds Max exporter's mesh working arrays and their allocations.
#include "MeshWork.h"

#include <cstring>
#include <string>

#include "MeshWorkDetail.h"

namespace
{
    std::string &Failing()
    {
        // Built on first use, so it is ready even for a call made during static initialisation.
        static std::string s_sWhat;
        return s_sWhat;
    }
} // namespace

namespace yolexp
{
    namespace detail
    {
        void FailAllocations(const std::string &sWhat)
        {
            // One name is held at a time: setting another replaces the one before.
            Failing() = sWhat;
        }
    } // namespace detail

    bool AllocationAllowed(const char *pszWhat)
    {
        return Failing().empty() || Failing() != pszWhat;
    }

    bool SMeshWork::AllocateVertices(size_t n)
    {
        // The chain stops at the first failure and leaves the later arrays as they were; nVerts is
        // left to the caller.
        return Allocate(vPositions, 3 * n, "mesh") && Allocate(vNormals, 3 * n, "mesh") &&
               Allocate(vUV1, 2 * n, "mesh") && Allocate(vUV2, 2 * n, "mesh") && Allocate(vColours, n, "mesh") &&
               Allocate(vMaterials, n, "mesh");
    }
} // namespace yolexp
