// Animation: animations, samplers and channels, and the value of a channel's keys at any time.
#pragma once

#include <string>
#include <vector>

#include "CDAEObject.h"
#include "X2MFrameGrid.h"

class CEl_Accessor;
class CEl_Input;

// What a channel's target names by the last part of its text ("translate.X", "rotateZ.ANGLE", "transform"):
// how a target whose element has no sid is matched to a transform of its node.
enum ETransformationType : unsigned int
{
    TT_NONE = 0,
    TT_TRANSLATE_X = 1,
    TT_TRANSLATE_Y = 2,
    TT_TRANSLATE_Z = 3,
    TT_TRANSLATE = 4,
    TT_ROTATE_X = 5,
    TT_ROTATE_Y = 6,
    TT_ROTATE_Z = 7,
    TT_SCALE_X = 8,
    TT_SCALE_Y = 9,
    TT_SCALE_Z = 10,
    TT_SCALE = 11,
    TT_MATRIX = 12
};

class CEl_Sampler : public CDAEObject
{
public:
    CEl_Sampler() : CDAEObject(DAE_SAMPLER) {}
    // Takes input children only.
    bool AddChild(CDAEObject *pChild) override;
};

class CEl_Channel : public CDAEObject
{
public:
    // The inputs a channel records, in this order.
    enum EChannelInput
    {
        CH_INPUT,
        CH_INTERPOLATION,
        CH_OUTPUT,
        CH_OUT_TANGENT,
        CH_IN_TANGENT,
        CH_COUNT
    };

    // How the keys of one interval are joined.
    enum ECurve
    {
        CURVE_STEP,
        CURVE_LINEAR,
        CURVE_BEZIER,
        CURVE_HERMITE,
        // An interpolation the converter does not evaluate, or a curve without its tangents: joined linearly.
        CURVE_SIMPLIFIED
    };

    CEl_Channel() : CDAEObject(DAE_CHANNEL) {}

    bool AddAttribute(const char *pszName, const char *pszValue) override;
    bool AddChild(CDAEObject *) override { return false; }
    // Finds the sampler and records its inputs and their accessors; fails without sampler.
    bool Init(CDAEObjectManager *pManager) override;

    void SetTransformationType(const char *pszTarget);
    void SetNode(const char *pszTarget);
    // The element the target names below its node, "node/sid.member" or "node/sid(i)(j)": its sid (empty when
    // the target names none, or names one deeper down) and the member part (".ANGLE", "(2)(3)"; empty for the
    // whole element).
    void SetTargetElement(const char *pszTarget);
    ETransformationType GetTransformationType() const { return m_eType; }
    // The id the target starts with: the element it animates.
    const char *GetNode() const { return Text(m_sNode); }
    const char *GetTarget() const { return Text(m_sTarget); }
    const std::string &GetTargetSid() const { return m_sTargetSid; }
    const std::string &GetTargetMember() const { return m_sTargetMember; }

    // Why the keys cannot be read (no sampler input, times or values, or fewer values than keys); empty when they
    // can.
    const std::string &Fault() const;
    // Why the tangents of its BEZIER or HERMITE keys cannot be read (a tangent input with fewer values than the
    // keys need); empty when they can, or when it has no tangent input (its curves then lack their tangents).
    const std::string &TangentFault() const;
    // Values per key (the output's stride).
    unsigned int GetParamCount() const;
    unsigned int KeyCount() const;
    // The key's time as the document writes it, in double precision.
    double KeyTime(unsigned int nKey) const;
    // The frame that stands for each key on the grid (X2MFrameGrid::KeyFrame of its time), as Sample takes them.
    std::vector<double> KeyFrames(const X2MFrameGrid &grid) const;
    // The key times with how far the time their writer meant may lie from each (X2MFrameGrid::Written): half a
    // unit of its last written digit (with bOwnDigits, each number's own: CEl_Float_array::GetHalfUnits), or a
    // float's rounding where the channel writes floats.
    const std::vector<X2MFrameGrid::SKeyTime> &WrittenKeyTimes(bool bOwnDigits = false) const;
    // How key nKey is joined to the next.
    ECurve Curve(unsigned int nKey) const;
    // The interpolation name of the key, "LINEAR" when the channel gives none.
    std::string InterpolationName(unsigned int nKey) const;
    // Component nComponent of the value at a frame of a grid, whole or between two, given the frame of each key on
    // it (KeyFrames): each key stands at its frame, so a frame that stands for a key gives that key (of keys at one
    // frame the last), and the keys are joined as their interpolation says (STEP holds a key up to the next key's
    // frame, BEZIER and HERMITE follow their tangents); before the first key's frame the first value, from the last
    // key's on the last. With bBefore, the value just before the frame: the end of the interval that reaches it (a
    // STEP key still held, the earlier of keys at one frame). 0 for a channel with a Fault. pnInterval, where given,
    // holds the first key of the interval a nearby frame lies in, which is tried first, and receives this frame's.
    double Sample(const std::vector<double> &vKeyFrames, double fFrame, unsigned int nComponent, bool bBefore = false,
                  unsigned int *pnInterval = nullptr) const;

private:
    // The key times and curves, read once the inputs are resolved.
    const std::vector<double> &KeyTimes() const;
    double ReadKeyTime(unsigned int nKey) const;
    ECurve FindCurve(unsigned int nKey) const;
    std::string FindFault() const;
    // Why the accessor of the INPUT or OUTPUT gives a count its array does not hold; empty when it holds it.
    std::string CountFault(EChannelInput eInput) const;
    // Why the INTERPOLATION does not name each of the nKeys keys once (it names fewer or more, or counts more names
    // than its array holds); empty when it does, or has no names.
    std::string InterpolationFault(unsigned int nKeys) const;
    std::string FindTangentFault() const;
    float Output(unsigned int nKey, unsigned int nComponent) const;
    // The tangent's control point of the key's component (time, value); false without it.
    bool Tangent(EChannelInput eInput, unsigned int nKey, unsigned int nComponent, double &fTime, double &fValue) const;

    OText m_sSource;
    OText m_sTarget;
    OText m_sNode;
    std::string m_sTargetSid;
    std::string m_sTargetMember;
    CDAEObject *m_pSampler = nullptr;
    CEl_Input *m_apInputs[CH_COUNT] = {};
    CEl_Accessor *m_apAccessors[CH_COUNT] = {};
    ETransformationType m_eType = TT_NONE;
    // Fault() and TangentFault(), once the inputs are resolved.
    mutable bool m_bFaultKnown = false;
    mutable std::string m_sFault;
    mutable std::string m_sTangentFault;
    // WrittenKeyTimes() by each reading, once the inputs are resolved.
    mutable bool m_abTimesKnown[2] = {};
    mutable std::vector<X2MFrameGrid::SKeyTime> m_avWrittenTimes[2];
    // KeyTime() and Curve() of every key, once the inputs are resolved.
    mutable bool m_bKeyTimesKnown = false;
    mutable std::vector<double> m_vKeyTimes;
    mutable bool m_bCurvesKnown = false;
    mutable std::vector<ECurve> m_vCurves;
};

class CEl_Animation : public CDAEObject
{
public:
    CEl_Animation() : CDAEObject(DAE_ANIMATION) {}
    bool AddChild(CDAEObject *pChild) override;
    CEl_Animation *GetFirstAnimation() const { return m_pFirstAnimation; }
    CEl_Channel *GetFirstChannel() const { return m_pFirstChannel; }

private:
    CEl_Animation *m_pFirstAnimation = nullptr, *m_pLastAnimation = nullptr;
    CEl_Channel *m_pFirstChannel = nullptr, *m_pLastChannel = nullptr;
};

// An animation_clip: its instance_animation children, and its start and end as written.
class CEl_Animation_clip : public CDAEObject
{
public:
    CEl_Animation_clip() : CDAEObject(DAE_ANIMATION_CLIP) {}
    // "start" and "end", besides id, name and sid.
    bool AddAttribute(const char *pszName, const char *pszValue) override;
    // The texts of start and end; null when the clip gives none.
    const char *GetStart() const { return Text(m_sStart); }
    const char *GetEnd() const { return Text(m_sEnd); }

private:
    OText m_sStart;
    OText m_sEnd;
};

class CEl_Library_Animations : public CDAEObject
{
public:
    CEl_Library_Animations() : CDAEObject(DAE_LIBRARY_ANIMATIONS) {}
    // Takes animation children only.
    bool AddChild(CDAEObject *pChild) override;
    CEl_Animation *GetFirstAnimation() const { return m_pFirstAnimation; }

private:
    CEl_Animation *m_pFirstAnimation = nullptr, *m_pLastAnimation = nullptr;
};
