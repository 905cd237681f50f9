// What an exporter plug-in leaves out of its scene content before the back end builds it.
#include "YOLPluginContentCheck.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "YOLTFormat.h"

namespace
{
    // The overloads below all come down to this test, which is false for NaN and for both
    // infinities.
    bool Finite(float f)
    {
        return std::isfinite(f);
    }

    template<size_t N>
    bool Finite(const float (&af)[N])
    {
        return std::all_of(af, af + N, [](float f) { return Finite(f); });
    }

    bool Finite(const YOLTVECTOR3f &v)
    {
        return Finite(v.x) && Finite(v.y) && Finite(v.z);
    }

    bool Finite(const YOLTVECTOR4f &v)
    {
        return Finite(v.x) && Finite(v.y) && Finite(v.z) && Finite(v.w);
    }

    // Looks at both forms of the transform, the matrix and the position, rotation and scale parts,
    // whichever of them the options export. One bad number in the form that is not written is
    // enough to fail the node.
    bool Finite(const SNodeTM &s)
    {
        return Finite(s.vPos) && Finite(s.qRot.x) && Finite(s.qRot.y) && Finite(s.qRot.z) && Finite(s.qRot.w) &&
               Finite(s.sScale.vScale) && Finite(s.sScale.vStretchAxis) && Finite(s.sScale.fStretchAngle) &&
               Finite(s.mMatrix.f);
    }

    // For float elements the call to Finite is looked up where this template is defined, so the
    // overloads have to stay above it. An empty vector counts as finite.
    template<typename T>
    bool AllFinite(const std::vector<T> &v)
    {
        return std::all_of(v.begin(), v.end(), [](const T &t) { return Finite(t); });
    }

    // The node's transforms and its camera or light values.
    bool NodeFinite(const CNode &s)
    {
        // Every animation sample is tested as well as the static transform, so a single bad frame
        // fails the whole node.
        if (!Finite(s.sTM) || !AllFinite(s.vAnim))
            return false;
        if (s.eKind == YOLEXPORT_NODE_CAMERA)
            return Finite(s.sCamera.fFOV) && Finite(s.sCamera.fNear) && Finite(s.sCamera.fFar) &&
                   AllFinite(s.sCamera.vFOV);
        if (s.eKind == YOLEXPORT_NODE_LIGHT)
            return Finite(s.sLight.fColour) && Finite(s.sLight.fConstantAtt) && Finite(s.sLight.fLinearAtt) &&
                   Finite(s.sLight.fQuadraticAtt) && Finite(s.sLight.fFalloffAngle) &&
                   Finite(s.sLight.fFalloffExponent);
        return true;
    }

    bool GeometryFinite(const SGeomData &s)
    {
        return AllFinite(s.vPositions) && AllFinite(s.vNormals) && AllFinite(s.vColours) &&
               std::all_of(s.vChannels.begin(), s.vChannels.end(),
                           [](const SMappingChannel &c) { return AllFinite(c.vCoords); });
    }

    // The numbers 16.16 fixed point holds: from -32768 up to just below 32768.
    const double kFixedPointScale = 65536.0;
    // 32768 * 65536, one more than the largest signed 32-bit integer. A double holds it exactly.
    const double kFixedPointLimit = 2147483648.0;

    // Scales in double, where a float times 65536 is exact, so the bounds are sharp: -32768 scales
    // to -2147483648 and fits, 32768 scales to 2147483648 and does not, while the float just below
    // it, 32767.998046875, scales to 2147483520 and fits.
    bool FixedPointHolds(float f)
    {
        const double fScaled = double(f) * kFixedPointScale;
        return fScaled >= -kFixedPointLimit && fScaled < kFixedPointLimit;
    }

    // The first value of the node that the model file writes in fixed point (its transform as the options store
    // it, its camera's or light's numbers) and 16.16 cannot hold; false when every one fits.
    bool OutsideFixedPoint(const CNode &s, const COptions &sOptions, float &fValue)
    {
        // Gathers the candidate numbers in a fixed order, static transform, then samples, then
        // camera, so the value reported is the first in that order and not the largest.
        std::vector<float> v;
        const auto add = [&v](const float *pf, size_t n) { v.insert(v.end(), pf, pf + n); };
        const auto transform = [&](const SNodeTM &t)
        {
            // Only the form that is written counts: the 16 matrix numbers, or the position and
            // scale. In the second case the rotation and the stretch are not looked at.
            if (sOptions.exportMatrices)
                add(t.mMatrix.f, 16);
            else
            {
                // Reads three floats starting at x, so this depends on x, y and z lying one after
                // the other in the vector type.
                add(&t.vPos.x, 3);
                add(&t.sScale.vScale.x, 3);
            }
        };
        transform(s.sTM);
        for (const SNodeTM &t : s.vAnim)
            transform(t);
        if (s.eKind == YOLEXPORT_NODE_CAMERA)
        {
            add(&s.sCamera.fNear, 1);
            add(&s.sCamera.fFar, 1);
            add(s.sCamera.vFOV.data(), s.sCamera.vFOV.size());
        }
        const auto it = std::find_if(v.begin(), v.end(), [](float f) { return !FixedPointHolds(f); });
        if (it == v.end())
            return false;
        // Set only when a value fails; on a false return the caller's variable is untouched.
        fValue = *it;
        return true;
    }

    // Names each node with a value 16.16 fixed point cannot hold, when the model is written so.
    void CheckFixedPoint(const SContent &sContent, const COptions &sOptions, const PluginNodeNamer &namer,
                         const PluginWarningSink &warn)
    {
        if (!sOptions.bFixedPoint)
            return;
        // Gives at most one warning per node, however many of its values are out of range, and
        // changes nothing in the content.
        for (const CNode &s : sContent.vNodes)
        {
            float fValue = 0.0f;
            if (OutsideFixedPoint(s, sOptions, fValue))
                warn(CYOLTFormat("Warning: '%s' is not in place: %g, a value of its transform, camera or light, is "
                                 "outside the fixed-point range of -32768 to 32768 and is written as the nearest "
                                 "value that range holds. Export in floating point to keep it.",
                                 namer(s).c_str(), double(fValue))
                         .c_str());
        }
    }

    // The same test decides which modifiers CheckSkins may change or drop. A modifier that fails
    // it, a disabled skin for instance, stays in the list unchecked.
    bool IsSkin(const SModifier &s)
    {
        return s.bEnabled && s.sName == "Skin" && s.nReserved == 0;
    }

    // Leaves out nodes with numbers that are not finite, and the nodes below them.
    void CheckNodes(SContent &sContent, const PluginNodeNamer &namer, const PluginWarningSink &warn)
    {
        // Identifiers of the nodes left out so far. A child is recognised by finding its parent
        // here, which works only because parents come before their children.
        std::set<int32_t> left;
        std::vector<CNode> vKept;
        size_t nBelow = 0;
        // Name of the left-out node whose warning is still pending; empty when none is.
        std::string sRoot;
        // The warning waits until the number of nodes below is known. With A bad, B below A, C
        // below B and then an unrelated D, B and C raise nBelow to 2 and D triggers "'A' and the 2
        // nodes below it". The count expects the nodes below A to follow it without a break.
        const auto report = [&]()
        {
            if (sRoot.empty())
                return;
            warn(nBelow == 0 ? CYOLTFormat("Warning: Not exporting '%s' as its transform, camera or light holds "
                                           "values that are not finite numbers.",
                                           sRoot.c_str())
                                   .c_str()
                             : CYOLTFormat("Warning: Not exporting '%s' and the %u nodes below it as its transform, "
                                           "camera or light holds values that are not finite numbers.",
                                           sRoot.c_str(), unsigned(nBelow))
                                   .c_str());
            sRoot.clear();
            nBelow = 0;
        };
        for (CNode &s : sContent.vNodes)
        {
            if (left.count(s.nParentId))
            {
                // Adding the child's own identifier carries the omission down: its children need
                // to look only at their direct parent.
                left.insert(s.nId);
                ++nBelow;
                continue;
            }
            // This node is not below a left-out one, so the pending subtree is complete. It has to
            // be reported before sRoot can take a new name.
            report();
            if (!NodeFinite(s))
            {
                left.insert(s.nId);
                sRoot = namer(s);
                continue;
            }
            // Bones show geometry too (with bone geometry exported); they stay bones without it.
            if ((s.eKind == YOLEXPORT_NODE_MESH || s.eKind == YOLEXPORT_NODE_BONE) && !GeometryFinite(s.sGeom))
            {
                warn(CYOLTFormat("Warning: Not exporting mesh data for '%s' as its positions, normals, colours or "
                                 "texture coordinates hold values that are not finite numbers.",
                                 namer(s).c_str())
                         .c_str());
                // The modifiers go together with the geometry, because a skin's influence lists
                // run parallel to the positions that have just been removed.
                s.sGeom = SGeomData();
                s.vModifiers.clear();
                // The node itself stays, so its children keep their parent and its transform is
                // still there, but the later checks no longer take it for a mesh.
                if (s.eKind == YOLEXPORT_NODE_MESH)
                    s.eKind = -1;
            }
            vKept.push_back(std::move(s));
        }
        // Reports a left-out subtree that ends the list, after which no further node comes to
        // trigger the warning.
        report();
        sContent.vNodes = std::move(vKept);
    }

    // Counts, in one warning per mesh, the faces that name one position twice, which the back end leaves out.
    void CheckFaces(const SContent &sContent, const COptions &sOptions, const PluginNodeNamer &namer,
                    const PluginWarningSink &warn)
    {
        for (const CNode &s : sContent.vNodes)
        {
            // Bone geometry is counted only when the options export it; otherwise the warning
            // would speak of faces that are not written anyway.
            if (s.eKind != YOLEXPORT_NODE_MESH && !(s.eKind == YOLEXPORT_NODE_BONE && sOptions.exportBoneGeometry))
                continue;
            // Faces out of range are the back end's to count.
            const size_t nPositions = s.sGeom.vPositions.size();
            // Compares position indices, not coordinates: (4, 7, 4) repeats, while two different
            // indices at the same place do not. With 100 positions (4, 4, 900) is not counted
            // here, since 900 is out of range.
            const auto repeats = [nPositions](const SFace &f)
            {
                for (int32_t n : f.nPos)
                    if (n < 0 || size_t(n) >= nPositions)
                        return false;
                return f.nPos[0] == f.nPos[1] || f.nPos[1] == f.nPos[2] || f.nPos[2] == f.nPos[0];
            };
            const size_t nRepeated = size_t(std::count_if(s.sGeom.vFaces.begin(), s.sGeom.vFaces.end(), repeats));
            if (nRepeated > 0)
                warn(CYOLTFormat("Warning: Not exporting %u faces of '%s' as they use one vertex twice.",
                                 unsigned(nRepeated), namer(s).c_str())
                         .c_str());
        }
    }

    // Why the back end could not use the skin as the host gave it, or empty when it can.
    std::string SkinFault(const CNode &sNode, const SModifier &sSkin, const std::set<int32_t> &ids)
    {
        const size_t nPositions = sNode.sGeom.vPositions.size();
        // List i belongs to position i, so the two counts must be equal for the lists to be
        // usable.
        if (sSkin.vBoned.size() != nPositions)
            return CYOLTFormat("it has %u influence lists for %u vertices", unsigned(sSkin.vBoned.size()),
                               unsigned(nPositions))
                .c_str();
        for (const SBonedVtx &v : sSkin.vBoned)
            for (const CBoneWeight &w : v.vWeights)
            {
                // Has to be ruled out before WeighInfluences runs, since its sums and its sort
                // rely on finite weights.
                if (!Finite(w.fWeight))
                    return "a bone weight is not a finite number";
                // Asks only whether the bone is among the kept nodes, so even an influence of
                // weight 0 on a missing bone costs the skin.
                if (!ids.count(w.nBone))
                    return "some of its bones are not exported";
            }
        return std::string();
    }

    // Why the bone limit (0: none) rules the skin out, or empty.
    std::string BoneLimitFault(const CNode &sNode, const SModifier &sSkin, uint32_t nBoneLimit)
    {
        if (nBoneLimit == 0)
            return std::string();
        for (const SFace &f : sNode.sGeom.vFaces)
        {
            // A set, so a bone shared between corners counts once. With a limit of 8, corners
            // using bones 1 2 3 4, 3 4 5 6 and 7 8 9 1 need 9 different bones, and the skin is
            // dropped. Influences of weight 0 and corners out of range add nothing.
            std::set<int32_t> bones;
            for (int32_t nPos : f.nPos)
                if (nPos >= 0 && size_t(nPos) < sSkin.vBoned.size())
                    for (const CBoneWeight &w : sSkin.vBoned[size_t(nPos)].vWeights)
                        if (w.fWeight != 0.0f)
                            bones.insert(w.nBone);
            if (bones.size() > nBoneLimit)
                return CYOLTFormat("a triangle uses %u bones, more than the bone limit of %u", unsigned(bones.size()),
                                   unsigned(nBoneLimit))
                    .c_str();
        }
        return std::string();
    }

    // What became of the influence lists of a skin.
    struct SSkinWork
    {
        bool bTrimmed = false;          // some lost influences beyond kPluginMaxInfluences
        // These are sets because vertexOf may give several influence lists the same host vertex,
        // which is then counted once. A vertex can be in more than one of them.
        std::set<int64_t> negative;     // host vertices that had negative weights
        std::set<int64_t> renormalised; // host vertices whose weights were scaled to sum 1
        std::set<int64_t> unaffected;   // host vertices without a bone, or whose weights are all 0
        std::set<int64_t> vertices;     // every host vertex of the skin
    };

    // fSum must be above 0, which both callers have made sure of. Weights 0.5 and 1.5 with sum 2
    // become 0.25 and 0.75.
    void Renormalise(SBonedVtx &v, double fSum)
    {
        for (CBoneWeight &w : v.vWeights)
            w.fWeight = float(w.fWeight / fSum);
    }

    // Weights that sum to 1 on every vertex with bones: a vertex without any weight is not affected by a bone; one
    // with more than kPluginMaxInfluences keeps the largest (the first of equal weights). The weights are finite.
    SSkinWork WeighInfluences(SModifier &sSkin, const CNode &sNode, const PluginSkinVertexOf &vertexOf)
    {
        SSkinWork r;
        for (size_t i = 0; i < sSkin.vBoned.size(); ++i)
        {
            SBonedVtx &v = sSkin.vBoned[i];
            // Without a vertexOf function the index of the list serves as the vertex number.
            const int64_t nVertex = vertexOf ? vertexOf(sNode, i) : int64_t(i);
            r.vertices.insert(nVertex);
            // A weight below 0 pulls away from its bone, which no model vertex can: it goes.
            const auto itNegative = std::remove_if(v.vWeights.begin(), v.vWeights.end(),
                                                   [](const CBoneWeight &w) { return w.fWeight < 0.0f; });
            if (itNegative != v.vWeights.end())
            {
                v.vWeights.erase(itNegative, v.vWeights.end());
                r.negative.insert(nVertex);
            }
            double fSum = 0.0;
            for (const CBoneWeight &w : v.vWeights)
                fSum += w.fWeight;
            // Negative weights are gone by now, so this catches empty lists and lists of zeros. A
            // vertex whose only weight was -0.3 ends up here too and is counted both as negative
            // and as unaffected.
            if (!(fSum > 0.0))
            {
                v.vWeights.clear();
                r.unaffected.insert(nVertex);
                continue;
            }
            if (v.vWeights.size() > kPluginMaxInfluences)
            {
                r.bTrimmed = true;
                // The stable sort keeps equal weights in their given order, so which of them
                // survive the cut does not vary.
                std::stable_sort(v.vWeights.begin(), v.vWeights.end(),
                                 [](const CBoneWeight &a, const CBoneWeight &b) { return a.fWeight > b.fWeight; });
                v.vWeights.resize(kPluginMaxInfluences);
                // The old sum included the weights just cut. From 0.3, 0.25, 0.2, 0.15 and 0.1 the
                // first four stay, their sum is 0.9, and the first becomes 0.333. Such a vertex is
                // reported as trimmed and not also as renormalised.
                fSum = 0.0;
                for (const CBoneWeight &w : v.vWeights)
                    fSum += w.fWeight;
                Renormalise(v, fSum);
                continue;
            }
            // The tolerance leaves rounding noise alone: a sum of 0.999995 stays as it is, one of
            // 0.98 is scaled and counted.
            if (fSum < kPluginMinWeightSum || fSum > kPluginMaxWeightSum)
            {
                Renormalise(v, fSum);
                r.renormalised.insert(nVertex);
            }
        }
        return r;
    }

    void CheckSkins(SContent &sContent, const COptions &sOptions, const PluginNodeNamer &namer,
                    const PluginWarningSink &warn, const PluginSkinVertexOf &vertexOf)
    {
        // Built from the nodes CheckNodes has kept, so a bone that went with a left-out subtree
        // counts as not exported.
        std::set<int32_t> ids;
        for (const CNode &s : sContent.vNodes)
            ids.insert(s.nId);
        for (CNode &sNode : sContent.vNodes)
        {
            if (sNode.eKind != YOLEXPORT_NODE_MESH)
                continue;
            // No increment in the loop header: each path either steps on itself or takes the
            // iterator that erase returns.
            for (auto it = sNode.vModifiers.begin(); it != sNode.vModifiers.end();)
            {
                if (!IsSkin(*it))
                {
                    ++it;
                    continue;
                }
                // The faults first, on the skin as given: a skin that goes gets no other word.
                std::string sFault = SkinFault(sNode, *it, ids);
                // The weighing works on a copy, which replaces the modifier only once both fault
                // checks have passed.
                SModifier sWeighed = *it;
                SSkinWork work;
                if (sFault.empty())
                {
                    work = WeighInfluences(sWeighed, sNode, vertexOf);
                    // The limit is tested on the weighed skin, so influences already removed as
                    // negative or beyond the largest four do not count against it.
                    sFault = BoneLimitFault(sNode, sWeighed, sOptions.dwBoneLimit);
                }
                if (!sFault.empty())
                {
                    // What WeighInfluences found is dropped along with the skin, leaving this as
                    // its only warning.
                    warn(CYOLTFormat("Warning: Not exporting the skin of '%s' as %s.", namer(sNode).c_str(),
                                     sFault.c_str())
                             .c_str());
                    it = sNode.vModifiers.erase(it);
                    continue;
                }
                *it = std::move(sWeighed);
                ++it;
                if (!work.negative.empty())
                    warn(CYOLTFormat("Warning: The skin of '%s' has %u vertices with negative bone weights; those "
                                     "weights are left out.",
                                     namer(sNode).c_str(), unsigned(work.negative.size()))
                             .c_str());
                if (work.bTrimmed)
                    warn(CYOLTFormat("Warning: The skin of '%s' has vertices with more than %u bone influences; the "
                                     "%u largest of each are kept.",
                                     namer(sNode).c_str(), unsigned(kPluginMaxInfluences),
                                     unsigned(kPluginMaxInfluences))
                             .c_str());
                if (!work.renormalised.empty())
                    warn(CYOLTFormat("Warning: The skin of '%s' has %u vertices whose bone weights do not sum to 1; "
                                     "they are scaled to sum 1.",
                                     namer(sNode).c_str(), unsigned(work.renormalised.size()))
                             .c_str());
                // The total is the number of different host vertices, not of influence lists, so
                // both figures count the same thing.
                if (!work.unaffected.empty())
                    warn(CYOLTFormat("Warning: the skinned mesh '%s' had %u (out of %u) vertices that are not "
                                     "affected by any bones.",
                                     namer(sNode).c_str(), unsigned(work.unaffected.size()),
                                     unsigned(work.vertices.size()))
                             .c_str());
            }
        }
    }
} // namespace

void YOLPluginCheckContent(SContent &sContent, const COptions &sOptions, const PluginNodeNamer &namer,
                           const PluginWarningSink &warn, const PluginSkinVertexOf &vertexOf)
{
    // Has to come first: the later checks rely on finite numbers, and CheckSkins needs the final
    // set of nodes to tell which bones are left.
    CheckNodes(sContent, namer, warn);
    CheckFixedPoint(sContent, sOptions, namer, warn);
    CheckFaces(sContent, sOptions, namer, warn);
    // The two checks before this one only read the content, and this one changes nothing but
    // modifiers, which they do not look at. The order of these three therefore affects only the
    // order of the warnings.
    CheckSkins(sContent, sOptions, namer, warn, vertexOf);
}
