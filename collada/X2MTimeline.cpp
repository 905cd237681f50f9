// X2MTimeline: channels bound by their targets (the node by id, its transform by sid), the even grid of frames
// that holds every key, and the samples of a node's transform stack at a frame.
#include "X2MTimeline.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>

#include "CDAEObjectManager.h"
#include "CEl_Animation.h"
#include "CEl_Camera.h"
#include "CEl_Collada.h"
#include "CEl_Instance.h"
#include "DAEElementReport.h"
#include "X2MStr.h"
#include "YOLExportConsole.h"
#include "YOLTPrintable.h"

namespace
{
    typedef CEl_Node_Transformation T;

    const X2MTimeline *g_pCurrent = nullptr;

    // The value of a transform that a target's member part names (".X", ".ANGLE", "(1)", a matrix's "(0)(3)"):
    // its index, -1 for the whole transform (no member part), -2 for a member the transform does not have.
    int MemberValue(const T &s, const std::string &sMember)
    {
        if (sMember.empty())
            return -1;
        const bool bRotation = s.IsRotation();
        if (sMember[0] == '.')
        {
            const char *pszName = sMember.c_str() + 1;
            static const char *const kAxes[] = {"X", "Y", "Z"};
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
        if (s.nKind == T::MATRIX)
            return vIndices.size() == 2 && vIndices[0] < 4 && vIndices[1] < 4 ? int(4 * vIndices[0] + vIndices[1]) : -2;
        return vIndices.size() == 1 && vIndices[0] < s.vValues.size() ? int(vIndices[0]) : -2;
    }

    // For a target whose element has no sid: the first transform of the kind its name gives ("translate.X",
    // "rotateZ.ANGLE", "scale", "transform"), and the value; -1 when the node has none.
    int EntryByName(const std::vector<T> &vStack, ETransformationType eType, int &nValue)
    {
        int nKind = 0;
        nValue = -1;
        switch (eType)
        {
            case TT_TRANSLATE_X:
            case TT_TRANSLATE_Y:
            case TT_TRANSLATE_Z: nValue = int(eType - TT_TRANSLATE_X); [[fallthrough]];
            case TT_TRANSLATE: nKind = T::TRANSLATE; break;
            case TT_ROTATE_X:
            case TT_ROTATE_Y:
            case TT_ROTATE_Z:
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
        for (const CDAEObject *c = p->GetFirstChannel(); c; c = c->GetNext())
            v.push_back(static_cast<const CEl_Channel *>(c));
        for (const CDAEObject *a = p->GetFirstAnimation(); a; a = a->GetNext())
            ChannelsOf(a, v);
    }

    // Component of a rotation channel's output that holds its angle, or -1 when it animates no angle.
    int AngleComponent(const X2MTimeline::SBinding &b, const std::vector<T> &vStack)
    {
        if (!vStack[b.nEntry].IsRotation())
            return -1;
        if (b.nValue == 3)
            return 0;
        return b.nValue == -1 ? 3 : -1;
    }
} // namespace

const X2MTimeline &X2MTimeline::Current()
{
    static const X2MTimeline s_empty;
    return g_pCurrent ? *g_pCurrent : s_empty;
}

X2MTimeline::CCurrent::CCurrent(const X2MTimeline &timeline) : m_pPrevious(g_pCurrent)
{
    g_pCurrent = &timeline;
}

X2MTimeline::CCurrent::~CCurrent()
{
    g_pCurrent = m_pPrevious;
}

std::string X2MTimeline::NodeOf(const CEl_Channel &channel) const
{
    for (const auto &n : m_Nodes)
        for (const SBinding &b : n.second)
            if (b.pChannel == &channel)
                return Label(*n.first);
    for (const auto &c : m_Cameras)
        for (const SFov &f : c.second)
            if (f.pChannel == &channel)
                return Label(*c.first);
    return YOLTPrintableText(channel.GetNode() ? channel.GetNode() : "");
}

void X2MTimeline::Build(CEl_Collada &doc)
{
    m_Nodes.clear();
    m_Cameras.clear();
    m_vChannels.clear();
    m_fStart = m_fStep = 0.0;
    m_nFrames = 0;
    Bind(doc, ClipsLeftOut(doc));
    LayFrames();
}

std::vector<const CDAEObject *> X2MTimeline::ClipsLeftOut(CEl_Collada &doc) const
{
    struct SClip
    {
        const CDAEObject *pClip;
        std::vector<const CDAEObject *> vAnimations;
        std::set<std::string> nodes;
    };
    std::vector<SClip> vClips;
    for (const CDAEObject *p : doc.GetManager().GetList(DAE_NONE))
    {
        if (p->GetType() != DAE_ANIMATION_CLIP)
            continue;
        SClip clip{p, {}, {}};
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
    std::vector<const SClip *> vKept;
    std::vector<const CDAEObject *> vLeftOut;
    for (const SClip &clip : vClips)
    {
        const SClip *pOverlap = nullptr;
        for (const SClip *pKept : vKept)
            for (const std::string &s : clip.nodes)
                if (!pOverlap && pKept->nodes.count(s))
                    pOverlap = pKept;
        if (!pOverlap)
        {
            vKept.push_back(&clip);
            continue;
        }
        ProgressUpdate(0,
                       "Warning: animation_clip \"%s\" animates nodes that animation_clip \"%s\" animates; the model "
                       "keeps one timeline: \"%s\" is kept and \"%s\" is left out.",
                       Label(*clip.pClip).c_str(), Label(*pOverlap->pClip).c_str(), Label(*pOverlap->pClip).c_str(),
                       Label(*clip.pClip).c_str());
        vLeftOut.insert(vLeftOut.end(), clip.vAnimations.begin(), clip.vAnimations.end());
    }
    // An animation that a kept clip also holds stays.
    for (const SClip *pKept : vKept)
        for (const CDAEObject *p : pKept->vAnimations)
            vLeftOut.erase(std::remove(vLeftOut.begin(), vLeftOut.end(), p), vLeftOut.end());
    return vLeftOut;
}

void X2MTimeline::Bind(CEl_Collada &doc, const std::vector<const CDAEObject *> &vLeftOut)
{
    const CDAEObjectManager &manager = doc.GetManager();
    for (const CDAEObject *p : manager.GetList(DAE_NONE))
    {
        if (p->GetType() != DAE_CHANNEL)
            continue;
        const CEl_Channel &channel = *static_cast<const CEl_Channel *>(p);
        bool bLeftOut = false;
        for (const CDAEObject *a = channel.GetParentElement(); a && !bLeftOut; a = a->GetParentElement())
            bLeftOut = std::find(vLeftOut.begin(), vLeftOut.end(), a) != vLeftOut.end();
        if (bLeftOut)
            continue;
        const std::string sFault = channel.Fault();
        if (!sFault.empty())
        {
            DAEReportLeftOut(channel, sFault);
            continue;
        }
        const char *pszId = channel.GetNode() ? channel.GetNode() : "";
        const CEl_Node *pNode = DAECast<CEl_Node>(manager.Search(pszId, DAE_SEARCH_ID, DAE_NODE), DAE_NODE);
        if (pNode)
        {
            const std::vector<T> &vStack = pNode->GetTransformStack();
            int nEntry = pNode->FindTransform(channel.GetTargetSid().c_str());
            int nValue = nEntry < 0 ? -2 : MemberValue(vStack[size_t(nEntry)], channel.GetTargetMember());
            if (nEntry < 0 && !channel.GetTargetSid().empty())
                nEntry = EntryByName(vStack, channel.GetTransformationType(), nValue);
            if (nEntry < 0 || nValue < -1)
            {
                DAEReportLeftOut(channel, "its target \"" + TargetOf(channel) +
                                              "\" names no transform of its node, nor a value of one");
                continue;
            }
            m_Nodes[pNode].push_back({&channel, size_t(nEntry), nValue});
            m_vChannels.push_back(&channel);
            continue;
        }
        const CEl_Camera *pCamera = DAECast<CEl_Camera>(manager.Search(pszId, DAE_SEARCH_ID, DAE_CAMERA), DAE_CAMERA);
        const CEl_Perspective *pPerspective = pCamera ? pCamera->GetPerspective() : nullptr;
        const std::string &sSid = channel.GetTargetSid();
        const CDAEObject *pField = nullptr;
        // The perspective keeps the values of its fields, not the elements: they are found by what holds them.
        for (const CDAEObject *c : pPerspective ? manager.GetList(DAE_NONE) : CDAEObjectManager::List())
            if (!pField && c->GetParentElement() == pPerspective &&
                (c->GetType() == DAE_YFOV || c->GetType() == DAE_XFOV) && channel.GetTargetMember().empty() &&
                (c->GetSID() ? sSid == c->GetSID()
                             : X2MStr::icmp(sSid.c_str(), c->GetType() == DAE_YFOV ? "yfov" : "xfov") == 0))
                pField = c;
        if (pField)
        {
            m_Cameras[pCamera].push_back({&channel, pField->GetType() == DAE_XFOV});
            m_vChannels.push_back(&channel);
            continue;
        }
        DAEReportLeftOut(channel, pCamera
                                      ? "its target \"" + TargetOf(channel) + "\" names no field of view of its camera"
                                      : "its target \"" + TargetOf(channel) + "\" names no node or camera by its id");
    }
    for (const CEl_Channel *p : m_vChannels)
        for (unsigned int k = 0; k + 1 < p->KeyCount(); ++k)
            if (p->Curve(k) == CEl_Channel::CURVE_SIMPLIFIED)
            {
                ProgressUpdate(0,
                               "Warning: Node \"%s\": channel \"%s\" joins keys by %s, which is not evaluated (or "
                               "lacks its tangents); its keys are joined by straight lines.",
                               NodeOf(*p).c_str(), TargetOf(*p).c_str(),
                               YOLTPrintableText(p->InterpolationName(k)).c_str());
                break;
            }
}

bool X2MTimeline::Grid(const std::vector<double> &vTimes, size_t nMaxFrames, double &fStep, size_t &nFrames)
{
    // Times closer than the documents' printed precision are one time.
    std::vector<double> v;
    for (double t : vTimes)
        if (v.empty() || t - v.back() > 2e-6 * std::max(1.0, std::fabs(t)))
            v.push_back(t);
    fStep = 0.0;
    nFrames = v.size();
    if (v.size() < 2)
        return true;
    const double fSpan = v.back() - v.front();
    double fGap = fSpan;
    for (size_t i = 1; i < v.size(); ++i)
        fGap = std::min(fGap, v[i] - v[i - 1]);
    const auto onGrid = [&](double t, double s)
    {
        // A thousandth of a frame, and what single-precision times lose.
        const double x = (t - v.front()) / s;
        return std::fabs(x - std::round(x)) <= 1e-3 + 2.4e-7 * std::max(std::fabs(t), std::fabs(v.front())) / s;
    };
    // The grid's step is the smallest gap divided by a whole number; the first that holds every time.
    const size_t kMaxDivisor = 1000;
    for (size_t k = 1; k <= kMaxDivisor; ++k)
    {
        const double n = std::round(fSpan / (fGap / double(k)));
        if (!(n + 1.0 <= double(nMaxFrames)))
            break;
        const double s = fSpan / n;
        if (std::all_of(v.begin(), v.end(), [&](double t) { return onGrid(t, s); }))
        {
            fStep = s;
            nFrames = size_t(n) + 1;
            return true;
        }
    }
    nFrames = std::max<size_t>(nMaxFrames, 2);
    fStep = fSpan / double(nFrames - 1);
    return false;
}

void X2MTimeline::LayFrames()
{
    std::vector<double> vTimes;
    for (const CEl_Channel *p : m_vChannels)
        for (unsigned int k = 0; k < p->KeyCount(); ++k)
            vTimes.push_back(p->KeyTime(k));
    if (vTimes.empty())
        return;
    std::sort(vTimes.begin(), vTimes.end());
    const size_t nAnimated = std::max<size_t>(m_Nodes.size() + m_Cameras.size(), 1);
    const size_t nMax = std::max<size_t>(std::min(s_nMaxFrames, s_nMaxSamples / nAnimated), 2);
    m_fStart = vTimes.front();
    if (!Grid(vTimes, nMax, m_fStep, m_nFrames))
    {
        for (const CEl_Channel *p : m_vChannels)
            for (unsigned int k = 0; k < p->KeyCount(); ++k)
            {
                const double x = (p->KeyTime(k) - m_fStart) / m_fStep;
                if (std::fabs(x - std::round(x)) <= 1e-3)
                    continue;
                ProgressUpdate(0,
                               "Warning: Node \"%s\": channel \"%s\" has a key at %g s that no grid of at most %u "
                               "frames holds with the other keys; it is sampled every %g s.",
                               NodeOf(*p).c_str(), TargetOf(*p).c_str(), p->KeyTime(k), unsigned(nMax), m_fStep);
                break;
            }
    }
    if (m_nFrames < 2)
        return;

    // Frames between two whose rotation differs by half a turn or more, so that the model turns the document's
    // way: the viewer blends two frames the short way round. Each part turns a quarter turn at most.
    const double kTurn = 180.0 - 1e-3;
    for (;;)
    {
        const CEl_Channel *pChannel = nullptr;
        const double fTurn = LargestTurn(pChannel);
        if (!(fTurn >= kTurn))
            break;
        const size_t k = size_t(std::ceil(fTurn / 90.0 - 1e-9));
        if (!(double(m_nFrames - 1) * double(k) + 1.0 <= double(nMax)))
        {
            ProgressUpdate(0,
                           "Warning: Node \"%s\": channel \"%s\" turns %g degrees between two frames, which the "
                           "frame limit of %u cannot divide; the model turns the short way there.",
                           NodeOf(*pChannel).c_str(), TargetOf(*pChannel).c_str(), fTurn, unsigned(nMax));
            break;
        }
        m_nFrames = (m_nFrames - 1) * k + 1;
        m_fStep /= double(k);
    }

    // Frames between keys of a curve until straight lines between them follow it.
    for (;;)
    {
        const std::vector<const CEl_Channel *> vMissed = CurvesMissed();
        if (vMissed.empty())
            break;
        if (m_fStep / 2.0 < s_fFinestCurveStep || 2 * m_nFrames - 1 > nMax)
        {
            for (const CEl_Channel *p : vMissed)
                ProgressUpdate(0,
                               "Warning: Node \"%s\": the curve of channel \"%s\" is simplified: the model's frames, "
                               "every %g s, join its values by straight lines.",
                               NodeOf(*p).c_str(), TargetOf(*p).c_str(), m_fStep);
            break;
        }
        m_nFrames = 2 * m_nFrames - 1;
        m_fStep /= 2.0;
    }
}

double X2MTimeline::LargestTurn(const CEl_Channel *&pChannel) const
{
    double fLargest = 0.0;
    for (const auto &n : m_Nodes)
        for (const SBinding &b : n.second)
        {
            const int c = AngleComponent(b, n.first->GetTransformStack());
            if (c < 0 || unsigned(c) >= b.pChannel->GetParamCount())
                continue;
            float fLast = b.pChannel->Sample(FrameTime(0), unsigned(c));
            for (size_t f = 1; f < m_nFrames; ++f)
            {
                const float fNow = b.pChannel->Sample(FrameTime(f), unsigned(c));
                if (std::fabs(double(fNow) - fLast) > fLargest)
                {
                    fLargest = std::fabs(double(fNow) - fLast);
                    pChannel = b.pChannel;
                }
                fLast = fNow;
            }
        }
    return fLargest;
}

std::vector<const CEl_Channel *> X2MTimeline::CurvesMissed() const
{
    std::vector<const CEl_Channel *> vMissed;
    for (const CEl_Channel *p : m_vChannels)
    {
        bool bCurve = false;
        for (unsigned int k = 0; k + 1 < p->KeyCount() && !bCurve; ++k)
            bCurve = p->Curve(k) == CEl_Channel::CURVE_BEZIER || p->Curve(k) == CEl_Channel::CURVE_HERMITE;
        bool bMissed = false;
        for (unsigned int c = 0; bCurve && !bMissed && c < p->GetParamCount() && c < 16; ++c)
        {
            double fSize = 1.0;
            for (unsigned int k = 0; k < p->KeyCount(); ++k)
                fSize = std::max(fSize, std::fabs(double(p->Sample(p->KeyTime(k), c))));
            double fLast = p->Sample(FrameTime(0), c);
            for (size_t f = 1; f < m_nFrames && !bMissed; ++f)
            {
                const double fNow = p->Sample(FrameTime(f), c);
                const double fMid = p->Sample(0.5 * (FrameTime(f - 1) + FrameTime(f)), c);
                bMissed = std::fabs(fMid - 0.5 * (fLast + fNow)) > 1e-3 * fSize;
                fLast = fNow;
            }
        }
        if (bMissed)
            vMissed.push_back(p);
    }
    return vMissed;
}

std::vector<CEl_Node_Transformation> X2MTimeline::StackAt(const CEl_Node &node, size_t nFrame) const
{
    std::vector<T> v = node.GetTransformStack();
    const auto it = m_Nodes.find(&node);
    if (it == m_Nodes.end() || m_nFrames == 0)
        return v;
    const double fTime = FrameTime(std::min(nFrame, m_nFrames - 1));
    std::vector<std::vector<bool>> vSampled(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        vSampled[i].assign(v[i].vValues.size(), false);
    for (const SBinding &b : it->second)
    {
        T &s = v[b.nEntry];
        const auto put = [&](size_t k, float f)
        {
            if (k >= s.vValues.size())
                return;
            const bool bAdd = s.IsRotation() && k == 3 && vSampled[b.nEntry][k];
            s.vValues[k] = bAdd ? s.vValues[k] + f : f;
            vSampled[b.nEntry][k] = true;
        };
        if (b.nValue >= 0)
            put(size_t(b.nValue), b.pChannel->Sample(fTime, 0));
        else
            for (unsigned int p = 0; p < b.pChannel->GetParamCount(); ++p)
                put(p, b.pChannel->Sample(fTime, p));
    }
    for (size_t i = 0; i < v.size(); ++i)
        if (std::find(vSampled[i].begin(), vSampled[i].end(), true) != vSampled[i].end())
            v[i].BuildMatrix();
    return v;
}

YOLTMat4 X2MTimeline::WorldAt(const CEl_Node &node, size_t nFrame) const
{
    YOLTMat4 m = CEl_Node::Compose(StackAt(node, nFrame), false);
    for (const CEl_Node *p = node.GetParent(); p; p = p->GetParent())
        m = CEl_Node::Compose(StackAt(*p, nFrame), false) * m;
    return m;
}

std::vector<float> X2MTimeline::FieldOfView(const CEl_Camera &camera) const
{
    std::vector<float> v;
    const auto it = m_Cameras.find(&camera);
    const CEl_Perspective *pPerspective = camera.GetPerspective();
    if (it == m_Cameras.end() || !pPerspective || m_nFrames == 0)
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
    for (size_t f = 0; f < m_nFrames; ++f)
    {
        const float fRadians = pFov->pChannel->Sample(FrameTime(f), 0) / 180.0f * 3.1415927f;
        if (!pFov->bHorizontal || !(fAspect > 0.0f) || !std::isfinite(fAspect))
            v.push_back(fRadians);
        else
            v.push_back(2.0f * atanf(tanf(fRadians / 2.0f) / fAspect));
    }
    return v;
}
