// Skin weights of the older 3ds Max exporter packed into one 32-bit vertex value.
#include "SkinWeights.h"

#include <cmath>

namespace
{
    bool InRange(int nBone)
    {
        return nBone >= 0 && nBone <= yolexp::kMaxPackedBone;
    }

    // A weight scaled so that the two kept weights sum to 255, as a byte.
    uint32_t WeightByte(float w, float s)
    {
        const float f = std::trunc(w / s + 0.5f);
        return f > 0.0f ? (f < 255.0f ? uint32_t(f) : 255u) : 0u;
    }
} // namespace

namespace yolexp
{
    bool PackWeights(const BoneWeights &v, uint32_t &nPacked)
    {
        nPacked = 0;
        if (v.empty())
            return true;
        size_t a = 0;
        for (size_t i = 1; i < v.size(); ++i)
            if (v[i].second > v[a].second)
                a = i;
        if (!InRange(v[a].first))
            return false;
        if (v.size() == 1)
        {
            nPacked = uint32_t(v[a].first) << 24 | 0xFFu << 16;
            return true;
        }
        size_t b = a == 0 ? 1 : 0;
        for (size_t i = 0; i < v.size(); ++i)
            if (i != a && v[i].second > v[b].second)
                b = i;
        if (!InRange(v[b].first))
            return false;
        const float s = (v[a].second + v[b].second) * (1.0f / 255.0f);
        const uint32_t wa = s != 0.0f ? WeightByte(v[a].second, s) : 0u;
        const uint32_t wb = s != 0.0f ? WeightByte(v[b].second, s) : 0u;
        nPacked = uint32_t(v[a].first) << 24 | wa << 16 | uint32_t(v[b].first) << 8 | wb;
        return true;
    }
} // namespace yolexp
