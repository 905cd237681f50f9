// The 3ds Max stand-in's scene: keyed transforms and numbers, and the node list.
#include "YOLMaxScene.h"

#include <algorithm>
#include <cmath>

#include "YOLTMaths.h"

namespace
{
    // The two keys around t and the fraction between them; both the same key beyond the ends.
    template<typename Key, typename TimeOf>
    void Around(const std::vector<Key> &v, TimeValue t, TimeOf timeOf, size_t &a, size_t &b, float &f)
    {
        // The list must not be empty, as front() and back() are read below; both At functions test
        // for that first.
        a = b = 0;
        f = 0.0f;
        if (t <= timeOf(v.front()))
            return;
        if (t >= timeOf(v.back()))
        {
            a = b = v.size() - 1;
            return;
        }
        b = 1;
        // Ends inside the list because t is before the last key. With keys at 0, 160 and 320, t =
        // 200 gives b = 2, a = 1 and a fraction of 40 / 160 = 0.25. A time right on the middle key
        // gives a = 0, b = 1 and a fraction of 1. Key a is strictly before t and key b not before
        // it, so the divisor is not zero.
        while (timeOf(v[b]) < t)
            ++b;
        a = b - 1;
        // In 64 bits: keys at the extreme ticks are 2^32 apart.
        f = float(double(int64_t(t) - timeOf(v[a])) / double(int64_t(timeOf(v[b])) - timeOf(v[a])));
    }

    Point3 Lerp(const Point3 &a, const Point3 &b, float f)
    {
        return a + (b - a) * f;
    }

    Quat Slerp(const Quat &a, const Quat &b, float f)
    {
        YOLTQUATERNIONf qa = {a.x, a.y, a.z, a.w}, qb = {b.x, b.y, b.z, b.w}, q;
        YOLTMatrixQuaternionSlerpF(q, qa, qb, f);
        return Quat(q.x, q.y, q.z, q.w);
    }

    Matrix3 KeyMatrix(const Point3 &vPos, const Quat &qRot, const Point3 &vScale)
    {
        Matrix3 mRotate;
        mRotate.SetRotate(qRot);
        // With row vectors the leftmost factor acts first, so the scale runs along the object's
        // own axes and the position is neither scaled nor turned.
        return ScaleMatrix(vScale) * mRotate * TransMatrix(vPos);
    }
} // namespace

Matrix3 SMaxTransform::At(TimeValue t) const
{
    if (vKeys.empty())
        return Matrix3();
    size_t a, b;
    float f;
    Around(
        vKeys, t, [](const SMaxTransformKey &k) { return k.t; }, a, b, f);
    const SMaxTransformKey &ka = vKeys[a], &kb = vKeys[b];
    // A held key is used as it stands, with no interpolation.
    if (a == b)
        return KeyMatrix(ka.vPos, ka.qRot, ka.vScale);
    return KeyMatrix(Lerp(ka.vPos, kb.vPos, f), Slerp(ka.qRot, kb.qRot, f), Lerp(ka.vScale, kb.vScale, f));
}

float SMaxFloatTrack::At(TimeValue t) const
{
    if (vKeys.empty())
        return fValue;
    size_t a, b;
    float f;
    Around(
        vKeys, t, [](const std::pair<TimeValue, float> &k) { return k.first; }, a, b, f);
    // Beyond the ends a equals b and the difference is zero, so the held value needs no case of
    // its own.
    return vKeys[a].second + (vKeys[b].second - vKeys[a].second) * f;
}

bool SMaxFloatTrack::Readable(TimeValue t) const
{
    // Compares for the exact tick; times next to a listed one stay readable.
    return std::find(vUnreadable.begin(), vUnreadable.end(), t) == vUnreadable.end();
}

// Refusing a parent that is not yet there keeps parents before children, on which WorldTM and the
// session's tree building rest. Materials must be in the scene before the nodes that name them.
bool CMaxScene::AddNode(const SMaxNode &sNode, std::string *psError)
{
    std::string sError;
    if (sNode.nId < 0)
        sError = "a node ID must not be negative";
    else if (Find(sNode.nId) >= 0)
        sError = "the node ID " + std::to_string(sNode.nId) + " is taken";
    else if (sNode.nParentId >= 0 && Find(sNode.nParentId) < 0)
        sError = "the parent " + std::to_string(sNode.nParentId) + " is not an earlier node";
    else if (sNode.nParentId < -1)
        sError = "the parent must be a node ID or -1";
    else if (sNode.nMaterial < -1 || sNode.nMaterial >= int(vMaterials.size()))
        sError = "the material " + std::to_string(sNode.nMaterial) + " is not one of the scene's";
    if (!sError.empty())
    {
        if (psError)
            *psError = sError;
        return false;
    }
    // Taken before the push, when the size is the position the new node is about to get.
    m_Positions[sNode.nId] = int(m_vNodes.size());
    m_vNodes.push_back(sNode);
    m_WorldCache.clear();
    return true;
}

int CMaxScene::Find(int nId) const
{
    const auto it = m_Positions.find(nId);
    return it == m_Positions.end() ? -1 : it->second;
}

Matrix3 CMaxScene::WorldTM(int nIndex, TimeValue t) const
{
    if (nIndex < 0)
        return Matrix3();
    if (m_WorldCache.size() >= kMaxCachedWorldTMs)
        m_WorldCache.clear();
    // The ancestors up to the first whose matrix at t is known (parents come before their children, so the
    // walk up ends), then their matrices down to the node, each kept.
    std::vector<int> vChain;
    Matrix3 m;
    // For C under B under A with nothing kept, the chain is C, B, A and m stays the identity. If
    // B's matrix at t is kept, the chain is just C and m starts from B's.
    for (int i = nIndex; i >= 0; i = Find(m_vNodes[size_t(i)].nParentId))
    {
        const auto it = m_WorldCache.find(CacheKey(i, t));
        if (it != m_WorldCache.end())
        {
            m = it->second;
            break;
        }
        vChain.push_back(i);
    }
    // Goes from the top down, so m holds the parent's world matrix when a node's local one is
    // multiplied in from the left: A, then B * A, then C * B * A.
    for (auto it = vChain.rbegin(); it != vChain.rend(); ++it)
    {
        m = m_vNodes[size_t(*it)].sTransform.At(t) * m;
        m_WorldCache[CacheKey(*it, t)] = m;
    }
    return m;
}
