// Animation: animations, samplers and channels, and the value of a channel's keys at any time.
#pragma once

#include <string>

#include "CDAEObject.h"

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
    // Values per key (the output's stride).
    unsigned int GetParamCount() const;
    unsigned int KeyCount() const;
    double KeyTime(unsigned int nKey) const;
    // How key nKey is joined to the next.
    ECurve Curve(unsigned int nKey) const;
    // The interpolation name of the key, "LINEAR" when the channel gives none.
    std::string InterpolationName(unsigned int nKey) const;
    // Component nComponent of the value at the time: the keys joined as their interpolation says (STEP holds a
    // key up to the next, BEZIER and HERMITE follow their tangents); before the first key the first value, from
    // the last key on the last. 0 for a channel with a Fault.
    float Sample(double fTime, unsigned int nComponent) const;

private:
    std::string FindFault() const;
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
    // Fault(), once the inputs are resolved.
    mutable bool m_bFaultKnown = false;
    mutable std::string m_sFault;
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
