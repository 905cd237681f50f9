// Vertex sharing of the older 3ds Max exporter, by a hash of the exact attribute values.
#include "VertexSharing.h"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace
{
    // Progress is reported when the vertex number modulo this is kProgressPhase.
    const int kProgressEvery = 1024;
    const int kProgressPhase = 100;
    // The most values a vertex compares: position, normal, two UV sets, colour, material.
    const int kMaxKey = 12;

    struct SKey
    {
        uint32_t a[kMaxKey];
        int n;
        bool operator==(const SKey &o) const { return n == o.n && memcmp(a, o.a, sizeof(uint32_t) * size_t(n)) == 0; }
    };

    struct SKeyHash
    {
        size_t operator()(const SKey &k) const
        {
            uint64_t h = 1469598103934665603ull;
            for (int i = 0; i < k.n; ++i)
                h = (h ^ k.a[i]) * 1099511628211ull;
            return size_t(h ^ (h >> 32));
        }
    };

    // Adds the floats' bit patterns, -0 as +0; false for a NaN.
    bool AddFloats(SKey &k, const float *p, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            if (std::isnan(p[i]))
                return false;
            const float f = p[i] == 0.0f ? 0.0f : p[i];
            memcpy(&k.a[k.n++], &f, sizeof(f));
        }
        return true;
    }
} // namespace

namespace yolexp
{
    EWorkResult ShareVertices(SMeshWork &w, const SShareKeys &sKeys, IWorkProgress &progress)
    {
        const int n = w.nVerts;
        std::vector<int> vNumber;
        if (!Allocate(vNumber, size_t(n), "share"))
            return EWorkResult::OutOfMemory;
        std::unordered_map<SKey, int, SKeyHash> first;
        int nDistinct = 0;
        try
        {
            first.reserve(size_t(n));
            for (int i = 0; i < n; ++i)
            {
                if (progress.Cancelled())
                    return EWorkResult::Cancelled;
                if (i % kProgressEvery == kProgressPhase)
                    progress.Update(int(float(i + 1) / float(n) * 100.0f));
                SKey k;
                k.n = 0;
                bool bComparable =
                    AddFloats(k, &w.vPositions[3 * size_t(i)], 3) && AddFloats(k, &w.vNormals[3 * size_t(i)], 3);
                if (sKeys.bUVs)
                    bComparable = bComparable && AddFloats(k, &w.vUV1[2 * size_t(i)], 2) &&
                                  AddFloats(k, &w.vUV2[2 * size_t(i)], 2);
                if (sKeys.bColours)
                    k.a[k.n++] = w.vColours[size_t(i)];
                if (sKeys.bMaterials)
                    k.a[k.n++] = uint32_t(w.vMaterials[size_t(i)]);
                if (!bComparable)
                {
                    vNumber[size_t(i)] = nDistinct++;
                    continue;
                }
                const auto r = first.emplace(k, nDistinct);
                vNumber[size_t(i)] = r.second ? nDistinct++ : r.first->second;
            }
        }
        catch (const std::bad_alloc &)
        {
            return EWorkResult::OutOfMemory;
        }

        // Move every array to the new numbering (the last vertex of a number wins), then the faces.
        for (int i = 0; i < n; ++i)
        {
            const size_t d = size_t(vNumber[size_t(i)]), s = size_t(i);
            for (size_t c = 0; c < 3; ++c)
            {
                w.vPositions[3 * d + c] = w.vPositions[3 * s + c];
                w.vNormals[3 * d + c] = w.vNormals[3 * s + c];
            }
            for (size_t c = 0; c < 2; ++c)
            {
                w.vUV1[2 * d + c] = w.vUV1[2 * s + c];
                w.vUV2[2 * d + c] = w.vUV2[2 * s + c];
            }
            w.vColours[d] = w.vColours[s];
            w.vMaterials[d] = w.vMaterials[s];
        }
        for (uint32_t &v : w.vFaces)
            v = uint32_t(vNumber[v]);
        w.nVerts = nDistinct;
        return EWorkResult::Done;
    }
} // namespace yolexp
