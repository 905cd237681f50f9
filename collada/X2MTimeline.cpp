// X2MTimeline: channels bound by their targets (the node by id, its transform by sid), the even frames that hold
// every key, made finer until the viewer's blend between two frames follows the document, and the samples of a
// node's transform stack at a frame.
#include "X2MTimeline.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "CDAEObjectManager.h"
#include "CEl_Animation.h"
#include "CEl_Camera.h"
#include "CEl_Collada.h"
#include "CEl_Instance.h"
#include "DAEElementReport.h"
#include "X2MStr.h"
#include "X2MUtils.h"
#include "YOLExportConsole.h"
#include "YOLTFormat.h"
#include "YOLTMaths.h"
#include "YOLTPrintable.h"

namespace
{
    typedef CEl_Node_Transformation T;

    // The timeline that Current() hands out. It is not owned, and it is null while no CCurrent is
    // alive.
    const X2MTimeline *g_pCurrent = nullptr;

    // The value of a transform that a target's member part names (".X", ".ANGLE", "(1)", a matrix's "(0)(3)"):
    // its index, -1 for the whole transform (no member part), -2 for a member the transform does not have.
    int MemberValue(const T &s, const std::string &sMember)
    {
        if (sMember.empty())
            return -1;
        // Values are numbered as the transform stores them. A rotation holds its axis as 0 to 2
        // and its angle as 3, and AngleComponent and StackAtFrame rely on that 3.
        const bool bRotation = s.IsRotation();
        if (sMember[0] == '.')
        {
            const char *pszName = sMember.c_str() + 1;
            static const char *const kAxes[] = {"X", "Y", "Z"};
            // Only vectors have named axes, so ".X" on a matrix falls through to -2. An axis name
            // on a rotation picks a component of its axis, not its angle.
            const bool bVector = bRotation || s.nKind == T::TRANSLATE || s.nKind == T::SCALE;
            for (int i = 0; i < 3 && bVector; ++i)
                if (X2MStr::icmp(pszName, kAxes[i]) == 0)
                    return i;
            return bRotation && X2MStr::icmp(pszName, "ANGLE") == 0 ? 3 : -2;
        }
        std::vector<size_t> vIndices;
        for (size_t i = 0; i < sMember.size();)
        {
            const size_t nClose = sMember.find(')', i);
            // Each group must be one or two digits in parentheses, with nothing between groups.
            // For "(12)" at i = 0 the closing parenthesis is at 3, which passes; for "(123)" it is
            // at 4, which is refused. This bounds n at 99, so it cannot overflow.
            if (sMember[i] != '(' || nClose == std::string::npos || nClose == i + 1 || nClose > i + 3)
                return -2;
            size_t n = 0;
            for (size_t k = i + 1; k < nClose; ++k)
            {
                if (!isdigit(static_cast<unsigned char>(sMember[k])))
                    return -2;
                n = 10 * n + size_t(sMember[k] - '0');
            }
            vIndices.push_back(n);
            i = nClose + 1;
        }
        // A matrix needs exactly two indices, each below 4, and the first one counts in fours:
        // "(0)(3)" gives 3 and "(2)(1)" gives 9. A single index on a matrix is refused.
        if (s.nKind == T::MATRIX)
            return vIndices.size() == 2 && vIndices[0] < 4 && vIndices[1] < 4 ? int(4 * vIndices[0] + vIndices[1]) : -2;
        // The other kinds take one index, bounded by the number of values they hold, so that the
        // result can index vValues directly.
        return vIndices.size() == 1 && vIndices[0] < s.vValues.size() ? int(vIndices[0]) : -2;
    }

    // For a target whose element has no sid: the first transform of the kind its name gives ("translate.X",
    // "rotateZ.ANGLE", "scale", "transform"), and the value; -1 when the node has none.
    int EntryByName(const std::vector<T> &vStack, ETransformationType eType, int &nValue)
    {
        // nValue may be set even when no entry of the kind is found, so a caller must test the
        // returned index first. A name for a whole transform leaves nValue at -1, which means all
        // its values.
        int nKind = 0;
        nValue = -1;
        switch (eType)
        {
            case TT_TRANSLATE_X:
            case TT_TRANSLATE_Y:
            // The subtraction needs the X, Y and Z enumerators to follow one another. The case
            // then falls through to pick the kind: TT_TRANSLATE_Y gives value 1 of a translation.
            case TT_TRANSLATE_Z: nValue = int(eType - TT_TRANSLATE_X); [[fallthrough]];
            case TT_TRANSLATE: nKind = T::TRANSLATE; break;
            case TT_ROTATE_X:
            case TT_ROTATE_Y:
            case TT_ROTATE_Z:
                // Both enumerations must list the rotations in the same order, since the offset in
                // one is added to the first rotation kind of the other. The value is the angle, at
                // index 3.
                nKind = T::ROTATE_X + int(eType - TT_ROTATE_X);
                nValue = 3;
                break;
            case TT_SCALE_X:
            case TT_SCALE_Y:
            case TT_SCALE_Z: nValue = int(eType - TT_SCALE_X); [[fallthrough]];
            case TT_SCALE: nKind = T::SCALE; break;
            case TT_MATRIX: nKind = T::MATRIX; break;
            default: return -1;
        }
        // The earliest entry of the kind wins. In a stack with two translations and no sids, a
        // target that names "translate" moves the first one and the second keeps its own values.
        for (size_t i = 0; i < vStack.size(); ++i)
            if (vStack[i].nKind == nKind)
                return int(i);
        return -1;
    }

    std::string Label(const CDAEObject &element)
    {
        const char *psz = element.GetName() ? element.GetName() : element.GetID() ? element.GetID() : "";
        return YOLTPrintableText(psz);
    }

    std::string TargetOf(const CEl_Channel &channel)
    {
        return YOLTPrintableText(channel.GetTarget() ? channel.GetTarget() : "");
    }

    // The channels below an animation element, its nested animations' included.
    void ChannelsOf(const CDAEObject *pAnimation, std::vector<const CEl_Channel *> &v)
    {
        const CEl_Animation *p = DAECast<CEl_Animation>(const_cast<CDAEObject *>(pAnimation), DAE_ANIMATION);
        if (!p)
            return;
        // An animation's own channels come before those of its nested animations, depth first, and
        // v is appended to, so one vector can gather several animations.
        for (const CDAEObject *c = p->GetFirstChannel(); c; c = c->GetNext())
            v.push_back(static_cast<const CEl_Channel *>(c));
        for (const CDAEObject *a = p->GetFirstAnimation(); a; a = a->GetNext())
            ChannelsOf(a, v);
    }

    // A transform placed as the model places it, by translation, rotation and scale (no shear); between two, each
    // blended as the viewer blends two frames: translation and scale along straight lines, rotation the short way.
    YOLTMat4 BlendPlaces(const YOLTMat4 &a, const YOLTMat4 &b, float t)
    {
        SNodeTM sA, sB;
        X2MUtils::CopyTransform(&sA, &a);
        X2MUtils::CopyTransform(&sB, &b);
        // Starting from a copy of the first placement fills the fields that are not blended below.
        // Position, scale and rotation are then replaced, and RebuildMatrix has to come after
        // them, because the result is read from mMatrix.
        SNodeTM s = sA;
        s.vPos = {sA.vPos.x + (sB.vPos.x - sA.vPos.x) * t, sA.vPos.y + (sB.vPos.y - sA.vPos.y) * t,
                  sA.vPos.z + (sB.vPos.z - sA.vPos.z) * t};
        const YOLTVECTOR3f &vA = sA.sScale.vScale, &vB = sB.sScale.vScale;
        s.sScale.vScale = {vA.x + (vB.x - vA.x) * t, vA.y + (vB.y - vA.y) * t, vA.z + (vB.z - vA.z) * t};
        YOLTMatrixQuaternionSlerpF(s.qRot, sA.qRot, sB.qRot, t);
        s.RebuildMatrix();
        return YOLTMat4(s.mMatrix);
    }

    // How far two placements put a node's origin and the tips of its axes apart, against s_fBlendTolerance times
    // their distance from the origin (at least 1).
    double PlaceMiss(const YOLTMat4 &a, const YOLTMat4 &b)
    {
        // The loop measures four points: i = -1 is the origin, held in elements 12 to 14, and i =
        // 0 to 2 add the axis that starts at element 4 * i. Looking at the tips lets a wrong
        // rotation or scale count even where the origins agree.
        double fWorst = 0.0;
        for (int i = -1; i < 3; ++i)
        {
            double fApart = 0.0, fFar = 0.0;
            for (int r = 0; r < 3; ++r)
            {
                const double x = double(a.f[12 + r]) + (i >= 0 ? double(a.f[4 * i + r]) : 0.0);
                const double y = double(b.f[12 + r]) + (i >= 0 ? double(b.f[4 * i + r]) : 0.0);
                fApart += (x - y) * (x - y);
                fFar += x * x;
            }
            // The result is in units of the tolerance, so above 1 means a visible miss to the
            // callers. The distance is that of the first placement, and the floor of 1 keeps
            // points near the origin from turning tiny gaps into large ratios.
            fWorst =
                std::max(fWorst, std::sqrt(fApart) / (X2MTimeline::s_fBlendTolerance * std::max(1.0, std::sqrt(fFar))));
        }
        return fWorst;
    }

    // Names a clip whose start or end is not the first or last time of its animations' keys. The model keeps one
    // timeline of every key it keeps: the clips kept share it, and exporters write ranges that their own keys do not
    // keep (a range a frame later than the keys), so cutting the timeline to a range would lose keys.
    void ReportClipRange(const CEl_Animation_clip &clip, const std::vector<const CDAEObject *> &vAnimations)
    {
        std::vector<const CEl_Channel *> vChannels;
        for (const CDAEObject *p : vAnimations)
            ChannelsOf(p, vChannels);
        bool bKeys = false;
        X2MFrameGrid::SKeyTime first, last;
        for (const CEl_Channel *p : vChannels)
        {
            // Only channels without a fault are asked for key times, as front() and back() below
            // need at least one key.
            if (!p->Fault().empty())
                continue;
            const X2MFrameGrid::SKeyTime a = p->WrittenKeyTimes().front(), b = p->WrittenKeyTimes().back();
            // The first and last entries of a channel stand for its earliest and latest key, which
            // relies on the times being in ascending order. The bKeys flag makes the first channel
            // set both ends, whatever its times are.
            if (!bKeys || a.fTime < first.fTime)
                first = a;
            if (!bKeys || b.fTime > last.fTime)
                last = b;
            bKeys = true;
        }
        // A start the clip does not give is 0; an end it does not give is its keys'.
        const char *pszStart = clip.GetStart() ? clip.GetStart() : "0";
        const auto differs = [](const char *psz, const X2MFrameGrid::SKeyTime &key)
        {
            if (!psz)
                return false;
            // Text that does not read as exactly one number counts as different, and that test
            // comes first so that v[0] exists. Otherwise both roundings are allowed: 2.0 read with
            // a half unit of 0.05 agrees with an exact key at 2.04. The negated comparison makes a
            // NaN count as different.
            std::vector<double> v, vHalfUnits;
            X2MStr::ReadWrittenNumbers(psz, false, 2, v, vHalfUnits);
            return v.size() != 1 || !(std::fabs(v[0] - key.fTime) <= vHalfUnits[0] + key.fTolerance);
        };
        // A missing end reaches differs as null and never causes the warning by itself, while a
        // missing start is compared as "0".
        if (!bKeys || (!differs(pszStart, first) && !differs(clip.GetEnd(), last)))
            return;
        ProgressUpdate(0,
                       "Warning: animation_clip \"%s\" runs from %s s to %s, its animations' keys from %.9g s to "
                       "%.9g s; the model keeps one timeline, of every key it keeps, and not the clip's start and end.",
                       Label(clip).c_str(), YOLTPrintableText(pszStart).c_str(),
                       clip.GetEnd() ? (YOLTPrintableText(clip.GetEnd()) + " s").c_str() : "its last key", first.fTime,
                       last.fTime);
    }

    // A warning of one kind that several channels (or nodes) give, printed once: the one's line (without
    // "Warning: "), or for several their count and what they share (pszMany), then the first one's line.
    void WarnOnce(const std::vector<std::string> &vLines, const char *pszMany)
    {
        if (vLines.size() == 1)
            ProgressUpdate(0, "Warning: %s", vLines[0].c_str());
        else if (vLines.size() > 1)
            ProgressUpdate(0, "Warning: %zu %s; the first: %s", vLines.size(), pszMany, vLines[0].c_str());
    }

    // Component of a rotation channel's output that holds its angle, or -1 when it animates no angle.
    int AngleComponent(const X2MTimeline::SBinding &b, const std::vector<T> &vStack)
    {
        // A channel bound to the angle alone has it as its single output, component 0. One bound
        // to the whole rotation gives the axis first and the angle as component 3. One that moves
        // a part of the axis has no angle to measure.
        if (!vStack[b.nEntry].IsRotation())
            return -1;
        if (b.nValue == 3)
            return 0;
        return b.nValue == -1 ? 3 : -1;
    }
} // namespace

const X2MTimeline &X2MTimeline::Current()
{
    // Outside the life of a CCurrent, callers get a timeline without channels instead of a null to
    // test for. StackAt on it then returns a node's own transforms.
    static const X2MTimeline s_empty;
    return g_pCurrent ? *g_pCurrent : s_empty;
}

X2MTimeline::CCurrent::CCurrent(const X2MTimeline &timeline) : m_pPrevious(g_pCurrent)
{
    // Just the address is kept, so the timeline must outlive this object. Each CCurrent puts back
    // the one it replaced, so nested ones must end in the reverse of the order they began.
    g_pCurrent = &timeline;
}

X2MTimeline::CCurrent::~CCurrent()
{
    g_pCurrent = m_pPrevious;
}

std::string X2MTimeline::NodeOf(size_t nChannel) const
{
    return Label(*m_vAnimated[nChannel]);
}

size_t X2MTimeline::AddBound(const CEl_Channel &channel, const CDAEObject &animated)
{
    // The two vectors grow together, and the index returned is the channel's number everywhere
    // else: PlaceKeys builds m_vKeyFrames and m_vIntervals in the same order. Pointers into the
    // document are stored, so the document must outlive the timeline.
    m_vChannels.push_back(&channel);
    m_vAnimated.push_back(&animated);
    return m_vChannels.size() - 1;
}

void X2MTimeline::Build(CEl_Collada &doc)
{
    // Everything is emptied first, so a timeline can be built again for another document without
    // keeping pointers into the previous one.
    m_Nodes.clear();
    m_Cameras.clear();
    m_vChannels.clear();
    m_vAnimated.clear();
    m_vKeyFrames.clear();
    m_vIntervals.clear();
    m_Grid = X2MFrameGrid();
    // The order matters: the clips decide which animations are bound, and the frames are laid from
    // the key times of the bound channels alone.
    Bind(doc, ClipsLeftOut(doc));
    LayFrames();
}

std::vector<const CDAEObject *> X2MTimeline::ClipsLeftOut(CEl_Collada &doc) const
{
    struct SClip
    {
        const CEl_Animation_clip *pClip;
        std::vector<const CDAEObject *> vAnimations;
        std::set<std::string> nodes;
        const SClip *pOverlap = nullptr; // the earlier clip kept that animates some of the same nodes
    };
    std::vector<SClip> vClips;
    for (const CDAEObject *p : doc.GetManager().GetList(DAE_NONE))
    {
        const CEl_Animation_clip *pClip = DAECast<CEl_Animation_clip>(const_cast<CDAEObject *>(p), DAE_ANIMATION_CLIP);
        if (!pClip)
            continue;
        SClip clip{pClip, {}, {}};
        for (const CDAEObject *c = p->GetFirstChild(); c; c = c->GetNext())
        {
            const CEl_Instance *pInstance = DAECast<CEl_Instance>(const_cast<CDAEObject *>(c), DAE_INSTANCE_ANIMATION);
            const CDAEObject *pAnimation = pInstance ? pInstance->GetInstance() : nullptr;
            if (!pAnimation || pAnimation->GetType() != DAE_ANIMATION)
                continue;
            clip.vAnimations.push_back(pAnimation);
            std::vector<const CEl_Channel *> vChannels;
            ChannelsOf(pAnimation, vChannels);
            for (const CEl_Channel *pChannel : vChannels)
                clip.nodes.insert(pChannel->GetNode() ? pChannel->GetNode() : "");
        }
        vClips.push_back(clip);
    }
    // These pointers, and pOverlap, point into vClips. They hold because vClips is complete by
    // now; adding a clip after this point could move its elements.
    std::vector<const SClip *> vKept;
    // Each node a kept clip animates, with the earliest kept clip that does.
    std::unordered_map<std::string, size_t> keptByNode;
    std::vector<const CDAEObject *> vLeftOut;
    for (SClip &clip : vClips)
    {
        // The size of vKept stands for no overlap. Otherwise the smallest index wins: if the first
        // kept clip moves node a and the second node b, a clip that moves both is reported against
        // the first.
        size_t nOverlap = vKept.size();
        for (const std::string &s : clip.nodes)
        {
            const auto it = keptByNode.find(s);
            if (it != keptByNode.end())
                nOverlap = std::min(nOverlap, it->second);
        }
        if (nOverlap < vKept.size())
        {
            clip.pOverlap = vKept[nOverlap];
            vLeftOut.insert(vLeftOut.end(), clip.vAnimations.begin(), clip.vAnimations.end());
            continue;
        }
        // Nodes are recorded for kept clips only, so a clip left out does not block later ones.
        // With clips on {a}, {a, b} and {b}, the second is left out and the third is kept.
        for (const std::string &s : clip.nodes)
            keptByNode.emplace(s, vKept.size());
        vKept.push_back(&clip);
    }
    // An animation that a kept clip also holds stays.
    std::unordered_set<const CDAEObject *> kept;
    for (const SClip *pKept : vKept)
        kept.insert(pKept->vAnimations.begin(), pKept->vAnimations.end());
    vLeftOut.erase(std::remove_if(vLeftOut.begin(), vLeftOut.end(), [&](const CDAEObject *p) { return kept.count(p); }),
                   vLeftOut.end());
    const std::unordered_set<const CDAEObject *> leftOut(vLeftOut.begin(), vLeftOut.end());
    for (const SClip &clip : vClips)
    {
        if (!clip.pOverlap)
            continue;
        const std::string sClip = Label(*clip.pClip), sKept = Label(*clip.pOverlap->pClip);
        // A clip set aside may still play in full, when kept clips hold all of its animations.
        // Nothing is lost then, and the message says so instead of naming the clip as left out.
        const bool bLeftOut = std::any_of(clip.vAnimations.begin(), clip.vAnimations.end(),
                                          [&](const CDAEObject *p) { return leftOut.count(p) != 0; });
        if (bLeftOut)
            ProgressUpdate(0,
                           "Warning: animation_clip \"%s\" animates nodes that animation_clip \"%s\" animates; the "
                           "model keeps one timeline: \"%s\" is kept and \"%s\" is left out.",
                           sClip.c_str(), sKept.c_str(), sKept.c_str(), sClip.c_str());
        else
            ProgressUpdate(0,
                           "Warning: animation_clip \"%s\" plays animations that animation_clip \"%s\" plays; the "
                           "model keeps one timeline, which holds them once.",
                           sClip.c_str(), sKept.c_str());
    }
    for (const SClip *pKept : vKept)
        ReportClipRange(*pKept->pClip, pKept->vAnimations);
    return vLeftOut;
}

void X2MTimeline::Bind(CEl_Collada &doc, const std::vector<const CDAEObject *> &vLeftOut)
{
    const CDAEObjectManager &manager = doc.GetManager();
    // Whether an element lies inside an animation left out, for each element asked and those around it.
    std::unordered_map<const CDAEObject *, bool> inLeftOut;
    // The left-out animations seed the answers. The lambda below adds to them as it climbs, so
    // channels that share a parent cost one climb between them.
    for (const CDAEObject *p : vLeftOut)
        inLeftOut[p] = true;
    const auto isLeftOut = [&](const CDAEObject *pElement)
    {
        std::vector<const CDAEObject *> vPath;
        bool bLeftOut = false;
        // The climb stops at the nearest ancestor with a known answer, or at the root, which means
        // not left out. This is how a channel in an animation nested inside a left-out one is
        // dropped too.
        for (const CDAEObject *a = pElement; a; a = a->GetParentElement())
        {
            const auto it = inLeftOut.find(a);
            if (it != inLeftOut.end())
            {
                bLeftOut = it->second;
                break;
            }
            vPath.push_back(a);
        }
        for (const CDAEObject *a : vPath)
            inLeftOut[a] = bLeftOut;
        return bLeftOut;
    };
    // The yfov and xfov elements of each perspective, in document order; gathered for the first channel that
    // animates a camera.
    std::unordered_map<const CDAEObject *, std::vector<const CDAEObject *>> fields;
    bool bFieldsGathered = false;
    for (const CDAEObject *p : manager.GetList(DAE_NONE))
    {
        if (p->GetType() != DAE_CHANNEL)
            continue;
        const CEl_Channel &channel = *static_cast<const CEl_Channel *>(p);
        if (isLeftOut(channel.GetParentElement()))
            continue;
        const std::string sFault = channel.Fault();
        // Faulty channels are dropped before they are bound. The rest of the class samples bound
        // channels and reads their keys without asking for faults again.
        if (!sFault.empty())
        {
            // Named by its target too: a channel seldom has an id.
            std::string sChannel = DAEDescribe(channel);
            // The target goes in before the first space, or at the end if there is none: a
            // description "channel at x" becomes "channel "n/t.X" at x". Without the min, a failed
            // find would pass npos to insert, which throws.
            if (!channel.GetID() && !channel.GetSID() && channel.GetTarget())
                sChannel.insert(std::min<size_t>(sChannel.find(' '), sChannel.size()),
                                " \"" + TargetOf(channel) + "\"");
            ProgressUpdate(0, "Warning: %s is left out: %s.", sChannel.c_str(), sFault.c_str());
            continue;
        }
        const char *pszId = channel.GetNode() ? channel.GetNode() : "";
        const CEl_Node *pNode = DAECast<CEl_Node>(manager.Search(pszId, DAE_SEARCH_ID, DAE_NODE), DAE_NODE);
        if (pNode)
        {
            const std::vector<T> &vStack = pNode->GetTransformStack();
            int nEntry = pNode->FindTransform(channel.GetTargetSid().c_str());
            int nValue = nEntry < 0 ? -2 : MemberValue(vStack[size_t(nEntry)], channel.GetTargetMember());
            // The fallback by name runs only when no transform has the sid. A sid that is found
            // with a member its transform lacks stays refused, so a bad member is never moved to
            // another transform.
            if (nEntry < 0 && !channel.GetTargetSid().empty())
                nEntry = EntryByName(vStack, channel.GetTransformationType(), nValue);
            // An nValue of -1 is valid here, as it binds the whole transform; only -2 refuses the
            // channel. The index is tested first because EntryByName may set a value without
            // finding an entry.
            if (nEntry < 0 || nValue < -1)
            {
                DAEReportLeftOut(channel, "its target \"" + TargetOf(channel) +
                                              "\" names no transform of its node, nor a value of one");
                continue;
            }
            m_Nodes[pNode].push_back({&channel, size_t(nEntry), nValue, AddBound(channel, *pNode)});
            continue;
        }
        const CEl_Camera *pCamera = DAECast<CEl_Camera>(manager.Search(pszId, DAE_SEARCH_ID, DAE_CAMERA), DAE_CAMERA);
        const CEl_Perspective *pPerspective = pCamera ? pCamera->GetPerspective() : nullptr;
        const std::string &sSid = channel.GetTargetSid();
        const CDAEObject *pField = nullptr;
        // The perspective keeps the values of its fields, not the elements: they are found by what holds them.
        if (pPerspective && !bFieldsGathered)
        {
            for (const CDAEObject *c : manager.GetList(DAE_NONE))
                if (c->GetType() == DAE_YFOV || c->GetType() == DAE_XFOV)
                    fields[c->GetParentElement()].push_back(c);
            bFieldsGathered = true;
        }
        const auto itFields = pPerspective ? fields.find(pPerspective) : fields.end();
        for (size_t i = 0; itFields != fields.end() && i < itFields->second.size() && !pField; ++i)
        {
            const CDAEObject *c = itFields->second[i];
            // A field that has a sid must match it exactly, and its element name is tried only
            // when it has none. A field is one number, so a target with a member part matches no
            // field. The first match in document order is taken.
            if (channel.GetTargetMember().empty() &&
                (c->GetSID() ? sSid == c->GetSID()
                             : X2MStr::icmp(sSid.c_str(), c->GetType() == DAE_YFOV ? "yfov" : "xfov") == 0))
                pField = c;
        }
        if (pField)
        {
            // A camera may gather several channels here, even for both fields of view. FieldOfView
            // later chooses one of them for the whole timeline.
            m_Cameras[pCamera].push_back({&channel, pField->GetType() == DAE_XFOV, AddBound(channel, *pCamera)});
            continue;
        }
        DAEReportLeftOut(channel, pCamera
                                      ? "its target \"" + TargetOf(channel) + "\" names no field of view of its camera"
                                      : "its target \"" + TargetOf(channel) + "\" names no node or camera by its id");
    }
    ReportChannels();
}

void X2MTimeline::ReportChannels() const
{
    std::vector<std::string> vTangents, vSimplified, vAtOneTime;
    for (size_t i = 0; i < m_vChannels.size(); ++i)
    {
        const CEl_Channel *p = m_vChannels[i];
        const std::string sChannel = "Node \"" + NodeOf(i) + "\": channel \"" + TargetOf(*p) + "\"";
        // Writing k + 1 on the left keeps the unsigned count from wrapping when there are no keys.
        // The loop stops at the first simplified interval, so a channel gives at most one such
        // line, however many of its intervals are simplified.
        for (unsigned int k = 0; k + 1 < p->KeyCount(); ++k)
            if (p->Curve(k) == CEl_Channel::CURVE_SIMPLIFIED)
            {
                if (!p->TangentFault().empty())
                    vTangents.push_back(sChannel + ": " + p->TangentFault() +
                                        "; its keys are joined by straight lines.");
                else
                    vSimplified.push_back(sChannel + " joins keys by " + YOLTPrintableText(p->InterpolationName(k)) +
                                          ", which is not evaluated (or lacks its tangents); its keys are joined by "
                                          "straight lines.");
                break;
            }
        // Keys at the time of the next: the frame of that time shows the last of them.
        size_t nAtOneTime = 0, nFirst = 0;
        // For keys at 0, 1, 1, 1 and 2 s, the keys numbered 1 and 2 are counted, giving two hidden
        // keys, the first at 1 s. The increment in the condition lets only the first one set
        // nFirst.
        for (unsigned int k = 0; k + 1 < p->KeyCount(); ++k)
            if (p->KeyTime(k) == p->KeyTime(k + 1) && nAtOneTime++ == 0)
                nFirst = k;
        if (nAtOneTime)
            vAtOneTime.push_back(CYOLTFormat("%s: %zu of its %u keys %s at the time of a later key, which the model "
                                             "shows in their place, the first at %.9g s.",
                                             sChannel.c_str(), nAtOneTime, p->KeyCount(),
                                             nAtOneTime == 1 ? "is" : "are", p->KeyTime(unsigned(nFirst)))
                                     .c_str());
    }
    WarnOnce(vTangents, "channels cannot read their tangents and join their keys by straight lines");
    WarnOnce(vSimplified, "channels join keys by an interpolation that is not evaluated, and join them by straight "
                          "lines");
    WarnOnce(vAtOneTime, "channels have keys at the time of a later key, which the model shows in their place");
}

void X2MTimeline::LayFrames()
{
    std::vector<std::vector<X2MFrameGrid::SKeyTime>> vChannels;
    for (const CEl_Channel *p : m_vChannels)
        vChannels.push_back(p->WrittenKeyTimes());
    if (vChannels.empty())
        return;
    const size_t nAnimated = std::max<size_t>(m_Nodes.size() + m_Cameras.size(), 1);
    // The limit on samples is shared by the animated nodes and cameras. If it were 1,000,000 and
    // 200 elements moved, each could have 5,000 frames, or s_nMaxFrames if that is smaller. At
    // least 2 are allowed, since a single frame shows no movement.
    const size_t nMax = std::max<size_t>(std::min(s_nMaxFrames, s_nMaxSamples / nAnimated), 2);
    bool bGaveUp = false;
    bool bHeld = X2MFrameGrid::Find(vChannels, nMax, m_Grid, &bGaveUp);
    // Numbers short of their array's digits are read as ending where its long numbers end; where no grid holds them
    // so, they may be of a coarser format mixed in: the search again, each number read to its own last digit.
    if (!bHeld)
    {
        bool bLooser = false;
        for (size_t i = 0; i < m_vChannels.size(); ++i)
        {
            const std::vector<X2MFrameGrid::SKeyTime> &v = m_vChannels[i]->WrittenKeyTimes(true);
            for (size_t k = 0; k < v.size() && !bLooser; ++k)
                bLooser = v[k].fTolerance != vChannels[i][k].fTolerance;
            // The looser reading replaces the first one for every channel, even after a difference
            // has been found. Both readings must list the same keys in the same order, as they are
            // compared index by index.
            vChannels[i] = v;
        }
        // If no tolerance changed, a second search would have the same input and the same outcome,
        // so it is skipped.
        if (bLooser)
            bHeld = X2MFrameGrid::Find(vChannels, nMax, m_Grid, &bGaveUp);
    }
    // The keys are placed even when the search failed, because m_Grid then holds the even frames
    // to fall back on and the steps below sample from it.
    PlaceKeys();
    if (!bHeld)
        ReportShiftedKeys(bGaveUp);
    if (m_Grid.Frames() < 2)
        return;
    // Turns come before blends. Across a full turn the two end placements are equal and the blend
    // takes the short way, so a comparison of placements cannot be relied on until each turn is
    // below half a turn.
    FollowTurns(nMax);
    FollowBlends(nMax);
}

void X2MTimeline::PlaceKeys()
{
    // The key frames are positions on the present grid, so this must run after each change of
    // m_Grid and before the next sample. Otherwise the channels would be sampled at positions of
    // the old grid.
    m_vKeyFrames.clear();
    for (const CEl_Channel *p : m_vChannels)
        m_vKeyFrames.push_back(p->KeyFrames(m_Grid));
    // Each channel's interval, which SampleAt passes to Sample, starts again from 0 along with the
    // new positions.
    m_vIntervals.assign(m_vChannels.size(), 0);
}

double X2MTimeline::SampleAt(size_t nChannel, double fFrame, unsigned int nComponent, bool bBefore) const
{
    return m_vChannels[nChannel]->Sample(m_vKeyFrames[nChannel], fFrame, nComponent, bBefore, &m_vIntervals[nChannel]);
}

void X2MTimeline::ReportShiftedKeys(bool bGaveUp) const
{
    const CEl_Channel *pChannel = nullptr;
    size_t nChannel = 0;
    // A start below zero lets a key with no shift be taken, so pChannel stays null only when there
    // are no keys at all. The strict comparison names the first of several equal shifts.
    double fTime = 0.0, fShift = -1.0;
    for (size_t i = 0; i < m_vChannels.size(); ++i)
        for (unsigned int k = 0; k < m_vChannels[i]->KeyCount(); ++k)
            if (m_Grid.Shift(m_vChannels[i]->KeyTime(k)) > fShift)
            {
                pChannel = m_vChannels[i];
                nChannel = i;
                fTime = pChannel->KeyTime(k);
                fShift = m_Grid.Shift(fTime);
            }
    if (!pChannel)
        return;
    if (m_Grid.Frames() < 2)
        ProgressUpdate(0, "Warning: the animation's key times lie further apart than a number of seconds holds: the "
                          "model keeps one frame.");
    else
        ProgressUpdate(
            0,
            "Warning: the animation's key times %s even grid of at most %zu frames, %g a second at most, that gives "
            "each key of a channel a frame of its own as exactly as its time is written: its frames are every %.6g s, "
            "each key at its nearest frame; node \"%s\", channel \"%s\": its key at %.9g s moves most, by %.3g s.",
            bGaveUp ? "are too loosely written, in too many keys, for the search to tell whether they lie on an"
                    : "lie on no",
            m_Grid.Frames(), 1.0 / X2MFrameGrid::s_fFinestStep, m_Grid.Step(), NodeOf(nChannel).c_str(),
            TargetOf(*pChannel).c_str(), fTime, fShift);
    // Keys that share a frame with a later key of their channel: the frame shows the later one.
    std::vector<std::string> vHidden;
    for (size_t i = 0; i < m_vChannels.size(); ++i)
    {
        const CEl_Channel *p = m_vChannels[i];
        std::vector<double> vTimes(p->KeyCount());
        for (unsigned int k = 0; k < p->KeyCount(); ++k)
            vTimes[k] = p->KeyTime(k);
        size_t nHidden = 0, nFirst = 0;
        // Whether a key is shown depends on the keys after it, so the channel's full list of times
        // is passed for each one.
        for (size_t k = 0; k < vTimes.size(); ++k)
            if (!m_Grid.Shown(vTimes, k) && nHidden++ == 0)
                nFirst = k;
        if (nHidden)
            vHidden.push_back(CYOLTFormat("Node \"%s\": channel \"%s\": %zu of its %zu keys %s shown at no frame, "
                                          "each sharing its frame with a later key, the first at %.9g s.",
                                          NodeOf(i).c_str(), TargetOf(*p).c_str(), nHidden, vTimes.size(),
                                          nHidden == 1 ? "is" : "are", vTimes[nFirst])
                                  .c_str());
    }
    WarnOnce(vHidden, "channels have keys shown at no frame");
}

void X2MTimeline::FollowTurns(size_t nMax)
{
    // The viewer blends two frames the short way round: a node that turns half a turn or more between two gets
    // frames between, each part a quarter turn at most.
    const double kHalfTurn = 180.0 - 1e-3;
    for (;;)
    {
        const CEl_Node *pNode = nullptr;
        double fTurn = 0.0;
        for (const auto &n : m_Nodes)
        {
            const double f = LargestTurn(*n.first);
            if (f > fTurn)
            {
                fTurn = f;
                pNode = n.first;
            }
        }
        if (!(fTurn >= kHalfTurn))
            return;
        // A turn of 360 degrees gives 4 parts of 90, and 180 gives 2. The small subtraction keeps
        // a quotient such as 2.0000000001 from being rounded up to 3. MostDivisions caps the
        // count, and a cap below 2 ends the search with the warning.
        const size_t k = std::min(size_t(std::ceil(fTurn / 90.0 - 1e-9)), m_Grid.MostDivisions(nMax));
        if (k < 2)
        {
            ProgressUpdate(0,
                           "Warning: Node \"%s\" turns %g degrees between two frames, every %.6g s, which the model "
                           "cannot divide further; the model turns the short way there.",
                           Label(*pNode).c_str(), fTurn, m_Grid.Step());
            return;
        }
        // All nodes share the grid, so dividing for the worst one makes every node's frames finer.
        // The turns are measured again afterwards, since an uneven turn may still put half a turn
        // or more in one part.
        m_Grid.Divide(k);
        PlaceKeys();
    }
}

double X2MTimeline::LargestTurn(const CEl_Node &node) const
{
    const std::vector<SBinding> &vBindings = m_Nodes.at(&node);
    const std::vector<T> &vStack = node.GetTransformStack();
    double fLargest = 0.0;
    for (size_t f = 0; f + 1 < m_Grid.Frames(); ++f)
    {
        // Angles of the same node are added without their signs, which bounds the combined turn
        // from above: 100 degrees about X and 100 about Z count as 200, though neither reaches
        // half a turn alone.
        double fTurn = 0.0;
        for (const SBinding &b : vBindings)
        {
            const int c = AngleComponent(b, vStack);
            if (c < 0 || unsigned(c) >= b.pChannel->GetParamCount())
                continue;
            const double a0 = SampleAt(b.nChannel, double(f), unsigned(c));
            // The end of the interval is sampled with bBefore, so that a jump exactly at the next
            // frame, as two keys at one time make, is not counted as a turn on the way to it.
            const double a1 = SampleAt(b.nChannel, double(f + 1), unsigned(c), true);
            fTurn += std::fabs(a1 - a0);
        }
        fLargest = std::max(fLargest, fTurn);
    }
    return fLargest;
}

void X2MTimeline::FollowBlends(size_t nMax)
{
    // A node whose channels all move translations by straight lines or steps is blended as the document moves it.
    std::vector<const CEl_Node *> vNodes;
    for (const auto &n : m_Nodes)
        for (const SBinding &b : n.second)
        {
            // One such binding is enough to have the node measured. Rotations are included even
            // with linear keys: a turn about a pivot carries the node along an arc, while the
            // blend moves it straight.
            bool bCurve = n.first->GetTransformStack()[b.nEntry].nKind != T::TRANSLATE;
            for (unsigned int k = 0; k + 1 < b.pChannel->KeyCount() && !bCurve; ++k)
                bCurve = b.pChannel->Curve(k) != CEl_Channel::CURVE_STEP &&
                         b.pChannel->Curve(k) != CEl_Channel::CURVE_LINEAR;
            if (bCurve)
            {
                vNodes.push_back(n.first);
                break;
            }
        }
    for (;;)
    {
        // The list is made anew in each pass, so when no further division is possible it holds
        // just the nodes and cameras that still miss on the finest grid.
        std::vector<std::pair<std::string, double>> vMissed;
        for (const CEl_Node *p : vNodes)
        {
            const double f = BlendMiss(*p);
            if (f > 1.0)
                vMissed.push_back({"Node \"" + Label(*p) + "\"", f});
        }
        for (const auto &c : m_Cameras)
            for (const SFov &fov : c.second)
            {
                const double f = BlendMiss(fov);
                if (f > 1.0)
                    vMissed.push_back({"Camera \"" + Label(*c.first) + "\"", f});
            }
        if (vMissed.empty())
            return;
        if (m_Grid.MostDivisions(nMax) < 2)
        {
            // What keeps the frames from being halved: the finest frames, or the most frames a timeline keeps.
            const std::string sFinest =
                m_Grid.Step() / 2 < X2MFrameGrid::s_fFinestStep * (1 - X2MFrameGrid::s_fWholeSteps)
                    ? CYOLTFormat("frames are %g a second at most", 1.0 / X2MFrameGrid::s_fFinestStep).c_str()
                    : CYOLTFormat("the timeline keeps %zu frames at most", nMax).c_str();
            // The misses are in units of the tolerance, and multiplying turns them back into a
            // share of the size: a miss of 2.5 with a tolerance of 0.01 would print 0.025.
            std::vector<std::string> vLines;
            for (const auto &m : vMissed)
                vLines.push_back(CYOLTFormat("%s: between its frames, every %.6g s, which the model cannot halve (%s), "
                                             "the viewer's blend misses the document's curve, turn or arc by up to "
                                             "%.2g of its size; the model simplifies it there.",
                                             m.first.c_str(), m_Grid.Step(), sFinest.c_str(),
                                             m.second * s_fBlendTolerance)
                                     .c_str());
            WarnOnce(vLines, "nodes and cameras are simplified between their frames");
            return;
        }
        // Each pass halves every interval, so the loop ends either when all blends fit or when
        // MostDivisions falls below 2.
        m_Grid.Divide(2);
        PlaceKeys();
    }
}

double X2MTimeline::BlendMiss(const CEl_Node &node) const
{
    const std::vector<SBinding> &vBindings = m_Nodes.at(&node);
    const bool bQuarterTurn = node.HasQuarterTurn();
    double fWorst = 0.0;
    std::vector<T> v0, v1, vHalf;
    for (size_t f = 0; f + 1 < m_Grid.Frames(); ++f)
    {
        // The start, the end and the middle of the interval are sampled from the channels. The end
        // is taken with bBefore, so a jump at the next frame does not count as a miss.
        StackAtFrame(node, double(f), false, v0);
        StackAtFrame(node, double(f + 1), true, v1);
        StackAtFrame(node, double(f) + 0.5, false, vHalf);
        // A matrix's values blend as their matrices do: by translation, rotation and scale.
        for (const SBinding &b : vBindings)
            if (vHalf[b.nEntry].nKind == T::MATRIX)
                vHalf[b.nEntry].mMatrix = BlendPlaces(v0[b.nEntry].mMatrix, v1[b.nEntry].mMatrix, 0.5);
        const YOLTMat4 m0 = CEl_Node::Compose(v0, bQuarterTurn), m1 = CEl_Node::Compose(v1, bQuarterTurn);
        const YOLTMat4 mHalf = CEl_Node::Compose(vHalf, bQuarterTurn);
        // Blending mHalf with itself drops its shear, as the blend on the other side does, so
        // shear alone is not counted. For a quarter turn about a pivot 1 away, the document's
        // middle lies at distance 1 and the straight blend's at 0.707, so the origin misses by
        // 0.293. Only the middle of each interval is compared.
        fWorst = std::max(fWorst, PlaceMiss(BlendPlaces(mHalf, mHalf, 0.0), BlendPlaces(m0, m1, 0.5)));
    }
    return fWorst;
}

double X2MTimeline::BlendMiss(const SFov &fov) const
{
    const CEl_Channel &c = *fov.pChannel;
    bool bCurve = false;
    for (unsigned int k = 0; k + 1 < c.KeyCount() && !bCurve; ++k)
        bCurve = c.Curve(k) != CEl_Channel::CURVE_STEP && c.Curve(k) != CEl_Channel::CURVE_LINEAR;
    double fWorst = 0.0;
    for (size_t f = 0; bCurve && f + 1 < m_Grid.Frames(); ++f)
    {
        const double a = SampleAt(fov.nChannel, double(f), 0), b = SampleAt(fov.nChannel, double(f + 1), 0, true);
        const double fHalf = SampleAt(fov.nChannel, double(f) + 0.5, 0);
        // The miss is relative to the field of view, in the document's own units and at least 1.
        // With 40 and 50 at the ends and 47 in the middle, the blend gives 45 and the miss is 2 /
        // 47, divided by the tolerance. Steps and straight lines skip the loop and return 0.
        fWorst =
            std::max(fWorst, std::fabs(fHalf - 0.5 * (a + b)) / (s_fBlendTolerance * std::max(1.0, std::fabs(fHalf))));
    }
    return fWorst;
}

std::vector<CEl_Node_Transformation> X2MTimeline::StackAt(const CEl_Node &node, size_t nFrame) const
{
    std::vector<T> v;
    StackAt(node, nFrame, v);
    return v;
}

void X2MTimeline::StackAt(const CEl_Node &node, size_t nFrame, std::vector<CEl_Node_Transformation> &vStack) const
{
    // A frame past the end shows the last one: with 10 frames, frame 12 reads frame 9. The inner
    // max keeps the subtraction from wrapping when the grid has no frames.
    StackAtFrame(node, double(std::min(nFrame, std::max<size_t>(m_Grid.Frames(), 1) - 1)), false, vStack);
}

void X2MTimeline::StackAtFrame(const CEl_Node &node, double fFrame, bool bBefore, std::vector<T> &v) const
{
    // The node's own stack is the base, so values that no channel moves keep what the document
    // gives them. A node without channels is returned as it stands.
    v = node.GetTransformStack();
    const auto it = m_Nodes.find(&node);
    if (it == m_Nodes.end() || m_Grid.Frames() == 0)
        return;
    // The samples in double precision, each entry's values from its place: an angle of several turns keeps its digits
    // once its whole turns are taken off.
    m_vValueAt.resize(v.size() + 1);
    // Each place is the running total of the values before it. For entries of 3, 4 and 3 values
    // the places are 0, 3, 7 and 10, and the last one is also the length of the sample arrays.
    m_vValueAt[0] = 0;
    for (size_t i = 0; i < v.size(); ++i)
        m_vValueAt[i + 1] = m_vValueAt[i] + v[i].vValues.size();
    // These arrays are members reused from call to call to save allocations, and they are written
    // although the method is const. One timeline must therefore not be sampled from two threads at
    // once.
    m_vSamples.assign(m_vValueAt.back(), 0.0);
    m_vSampled.assign(m_vValueAt.back(), 0);
    for (const SBinding &b : it->second)
    {
        const bool bRotation = v[b.nEntry].IsRotation();
        const size_t nAt = m_vValueAt[b.nEntry], nValues = v[b.nEntry].vValues.size();
        const auto put = [&](size_t k, double f)
        {
            if (k >= nValues)
                return;
            // Several channels on one angle add up: 30 and 45 degrees give 75. The first replaces
            // the node's own angle, since it finds the value not yet sampled. For any other value
            // the last channel bound wins.
            const bool bAdd = bRotation && k == 3 && m_vSampled[nAt + k];
            m_vSamples[nAt + k] = bAdd ? m_vSamples[nAt + k] + f : f;
            m_vSampled[nAt + k] = 1;
        };
        // A channel bound to one value gives it as component 0. One bound to the whole transform
        // fills the values in order; put drops components beyond the entry's values, and values it
        // does not reach keep the node's own.
        if (b.nValue >= 0)
            put(size_t(b.nValue), SampleAt(b.nChannel, fFrame, 0, bBefore));
        else
            for (unsigned int p = 0; p < b.pChannel->GetParamCount(); ++p)
                put(p, SampleAt(b.nChannel, fFrame, p, bBefore));
    }
    for (size_t i = 0; i < v.size(); ++i)
    {
        bool bSampled = false;
        for (size_t k = 0, nAt = m_vValueAt[i]; k < v[i].vValues.size(); ++k)
            if (m_vSampled[nAt + k])
            {
                const double f = m_vSamples[nAt + k];
                // Whole turns come off in double precision before the value is narrowed to float,
                // and the sign stays: 725 becomes 5 and -450 becomes -90.
                v[i].vValues[k] = float(v[i].IsRotation() && k == 3 ? std::fmod(f, 360.0) : f);
                bSampled = true;
            }
        // Compose works from each entry's matrix, so a changed entry must rebuild it or the node
        // would stay in its unanimated place. Untouched entries keep the matrix they came with.
        if (bSampled)
            v[i].BuildMatrix();
    }
}

YOLTMat4 X2MTimeline::WorldAt(const CEl_Node &node, size_t nFrame) const
{
    YOLTMat4 m = CEl_Node::Compose(StackAt(node, nFrame), false);
    // Each ancestor is sampled at the same frame and multiplied on the left, so the movement of
    // animated parents carries down to the node. The quarter turn is left out at each level here,
    // unlike in BlendMiss.
    for (const CEl_Node *p = node.GetParent(); p; p = p->GetParent())
        m = CEl_Node::Compose(StackAt(*p, nFrame), false) * m;
    return m;
}

std::vector<float> X2MTimeline::FieldOfView(const CEl_Camera &camera) const
{
    std::vector<float> v;
    const auto it = m_Cameras.find(&camera);
    const CEl_Perspective *pPerspective = camera.GetPerspective();
    // An empty result means that the camera has no animated field of view. Otherwise there is one
    // angle in radians for each frame.
    if (it == m_Cameras.end() || !pPerspective || m_Grid.Frames() == 0)
        return v;
    // A vertical field of view before a horizontal one, as the camera's own is taken.
    const SFov *pFov = &it->second.front();
    for (const SFov &f : it->second)
        if (!f.bHorizontal)
        {
            pFov = &f;
            break;
        }
    const float fAspect = pPerspective->GetAspectRatio();
    for (size_t f = 0; f < m_Grid.Frames(); ++f)
    {
        const float fRadians = float(SampleAt(pFov->nChannel, double(f), 0) / 180.0 * 3.14159265358979);
        // A horizontal angle is made vertical through the aspect ratio: 90 degrees at an aspect of
        // 2 gives 2 * atan(1 / 2), about 53.13 degrees. With an aspect that is zero, negative,
        // infinite or NaN there is nothing to divide by, and the angle is passed on unchanged.
        if (!pFov->bHorizontal || !(fAspect > 0.0f) || !std::isfinite(fAspect))
            v.push_back(fRadians);
        else
            v.push_back(2.0f * atanf(tanf(fRadians / 2.0f) / fAspect));
    }
    return v;
}
