// Animation: animations, samplers and channels, their grouping by target node, and the
// sampling of the channels into per-frame node transforms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "CDAEObject.h"
#include "YOLExportContent.h"
#include "YOLTMathClasses.h"

class CEl_Accessor;
class CEl_Input;
class CEl_Node;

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
    const char *GetNode() const { return Text(m_sNode); }
    const char *GetTarget() const { return Text(m_sTarget); }
    const std::string &GetTargetSid() const { return m_sTargetSid; }
    const std::string &GetTargetMember() const { return m_sTargetMember; }

    unsigned int GetParamCount() const;
    // Keys around the time; a time outside the keys gives the first or the last key twice.
    bool GetInputs(float fTime, unsigned int &nKey0, unsigned int &nKey1) const;
    float GetValue(float fTime, unsigned int nKey0, unsigned int nKey1, unsigned int nComponent) const;
    YOLTMat4 GetValue(float fTime, unsigned int nKey0, unsigned int nKey1) const;
    bool GetAnimationInfo(float &fStart, float &fEnd, float &fStep) const;

    void SetNextOfNode(CEl_Channel *p) { m_pNextOfNode = p; }
    CEl_Channel *GetNextOfNode() const { return m_pNextOfNode; }

private:
    // The interpolation names of both keys, and the key times; false when unusable.
    bool Keys(unsigned int nKey0, unsigned int nKey1, const std::string *&ps0, const std::string *&ps1) const;
    float KeyTime(unsigned int nKey) const;
    float Fraction(float fTime, unsigned int nKey0, unsigned int nKey1) const;

    OText m_sSource;
    OText m_sTarget;
    OText m_sNode;
    std::string m_sTargetSid;
    std::string m_sTargetMember;
    CDAEObject *m_pSampler = nullptr;
    CEl_Input *m_apInputs[CH_COUNT] = {};
    CEl_Accessor *m_apAccessors[CH_COUNT] = {};
    ETransformationType m_eType = TT_NONE;
    CEl_Channel *m_pNextOfNode = nullptr;
};

class CEl_Animation : public CDAEObject
{
public:
    CEl_Animation() : CDAEObject(DAE_ANIMATION) {}
    bool AddChild(CDAEObject *pChild) override;
    CEl_Animation *GetFirstAnimation() const { return m_pFirstAnimation; }
    CEl_Channel *GetFirstChannel() const { return m_pFirstChannel; }
    bool GetAnimationInfo(float &fStart, float &fEnd, float &fStep) const;

private:
    CEl_Animation *m_pFirstAnimation = nullptr, *m_pLastAnimation = nullptr;
    CEl_Channel *m_pFirstChannel = nullptr, *m_pLastChannel = nullptr;
};

// The channels that target one node.
class CNodeAnimation
{
public:
    void SetName(const char *pszName) { m_sName = pszName ? pszName : ""; }
    const char *GetName() const { return m_sName.c_str(); }
    void SetNext(CNodeAnimation *p) { m_pNext = p; }
    CNodeAnimation *GetNext() const { return m_pNext; }
    void AddChannel(CEl_Channel *pChannel);
    CEl_Channel *GetFirstChannel() const { return m_pFirstChannel; }

private:
    std::string m_sName;
    CEl_Channel *m_pFirstChannel = nullptr;
    CEl_Channel *m_pLastChannel = nullptr;
    CNodeAnimation *m_pNext = nullptr;
};

// A channel bound to the transform of a node that its target names by sid.
struct SBoundChannel
{
    const CEl_Channel *pChannel = nullptr;
    size_t nEntry = 0; // in the node's transform stack
    int nValue = -1;   // the value it animates; -1: every value, in the order of the channel's parameters
};

class CEl_Library_Animations : public CDAEObject
{
public:
    CEl_Library_Animations() : CDAEObject(DAE_LIBRARY_ANIMATIONS) {}
    ~CEl_Library_Animations() override;

    // Takes animation children only.
    bool AddChild(CDAEObject *pChild) override;
    CEl_Animation *GetFirstAnimation() const { return m_pFirstAnimation; }

    CNodeAnimation *FindNodeAnimation(const char *pszName) const;
    bool DoInitForAnimation(CEl_Animation *pAnimation);
    bool InitNodeAnimationsStructure();
    static CEl_Node *GetElNode(const CDAEObjectManager *pManager, const CNode *pNode);

    // Computes the frame range and fills the frames of every animated content node.
    bool AddToNodes(CDAEObjectManager *pManager, SContent *pContent);
    bool AddFramesToNode(CEl_Node *pElement, CNode *pNode);
    // pShear, when given, is set to whether a matrix sample shears the node (X2MUtils::HoldsShear).
    bool AddFrame(const CNodeAnimation *pAnimation, int64_t nFrame, SNodeTM &sOut, const SNodeTM *pBase,
                  bool bLightOrCamera, bool *pShear = nullptr) const;
    // Binds each channel of the animation to the transform of the node that its target names by sid, and warns
    // of each channel that names none when another does. False when no channel names one: the node is then
    // animated by its channels' target names alone (AddFrame).
    static bool BindChannels(const CNodeAnimation &animation, const CEl_Node &element,
                             std::vector<SBoundChannel> &vBound);
    // One frame of a node whose channels are bound: its transform stack with each animated value replaced by
    // its sample (the samples of several channels on one angle add up), composed in document order like the
    // node's own transform. A frame that AddFrame composes the same way is made by AddFrame, so that models
    // keep their bytes. False only for a null animation. pShear, when given, is set to whether the frame's stack
    // shears the node (CEl_Node::HoldsShear).
    bool AddStackFrame(const CNodeAnimation *pAnimation, const std::vector<SBoundChannel> &vBound,
                       const CEl_Node &element, int64_t nFrame, SNodeTM &sOut, const SNodeTM *pBase,
                       bool bLightOrCamera, bool *pShear = nullptr) const;

    int64_t GetFirstFrame() const { return m_nFirstFrame; }
    int64_t GetLastFrame() const { return m_nLastFrame; }
    float GetFrameStep() const { return m_fFrameStep; }

    // More frames than this are refused.
    static const int64_t s_nMaxFrames = 100000;

private:
    CEl_Animation *m_pFirstAnimation = nullptr, *m_pLastAnimation = nullptr;
    // Frame numbers are signed: key times before 0 give negative frames.
    int64_t m_nFirstFrame = 0;
    int64_t m_nLastFrame = 0;
    float m_fFrameStep = 0.0f;
    CNodeAnimation *m_pFirstNodeAnimation = nullptr, *m_pLastNodeAnimation = nullptr;
};

// Quaternion of rotations about X, then Y, then Z, in degrees.
bool EulerToQuat(YOLTQUATERNIONf &q, float fX, float fY, float fZ);
