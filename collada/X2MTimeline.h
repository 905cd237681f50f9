// X2MTimeline: the document's animation channels bound to the values they animate, and the frames of the model's
// one timeline: the slowest frame rate that holds every key time as exact as its digits (X2MFrameGrid), made finer
// where a turn, a curve or an arc between two frames needs it.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "CEl_Node.h"
#include "X2MFrameGrid.h"
#include "YOLTMathClasses.h"

class CEl_Camera;
class CEl_Channel;
class CEl_Collada;

class X2MTimeline
{
public:
    // A channel bound to a value of a node's transform stack: entry nEntry, value nValue (-1: every value, in the
    // order of the channel's parameters).
    struct SBinding
    {
        const CEl_Channel *pChannel = nullptr;
        size_t nEntry = 0;
        int nValue = -1;
        size_t nChannel = 0; // its place among the bound channels
    };

    // Binds the channels of the document (those of one clip where several animate the same nodes) and lays the
    // frames; prints a warning for each channel left out or sampled with less than it holds, one for the keys no
    // frame rate holds, and one for each clip whose start or end is not its keys'.
    void Build(CEl_Collada &doc);

    // Frames of the timeline; 0 without animation.
    size_t FrameCount() const { return m_Grid.Frames(); }
    // The time of a frame in seconds, whole or between two.
    double FrameTime(double fFrame) const { return m_Grid.Time(fFrame); }
    double FrameStep() const { return m_Grid.Step(); }
    const X2MFrameGrid &Grid() const { return m_Grid; }

    bool IsAnimated(const CEl_Node &node) const { return m_Nodes.count(&node) != 0; }
    // The node's transform stack at the frame: each animated value replaced by its sample (the samples of several
    // channels on one angle add up), in document space.
    std::vector<CEl_Node_Transformation> StackAt(const CEl_Node &node, size_t nFrame) const;
    // The same into vStack, whose storage is reused from frame to frame.
    void StackAt(const CEl_Node &node, size_t nFrame, std::vector<CEl_Node_Transformation> &vStack) const;
    // The node's transformation at the frame composed with its ancestors', in document space (as
    // CEl_Node::GetWorldTransformation(true) at rest).
    YOLTMat4 WorldAt(const CEl_Node &node, size_t nFrame) const;
    // The camera's vertical field of view in radians at every frame; empty when it is not animated.
    std::vector<float> FieldOfView(const CEl_Camera &camera) const;

    // The timeline of the conversion under way; an empty one (every node at rest) outside a conversion.
    static const X2MTimeline &Current();
    // Makes a timeline the current one while it lives.
    class CCurrent
    {
    public:
        explicit CCurrent(const X2MTimeline &timeline);
        ~CCurrent();
        CCurrent(const CCurrent &) = delete;
        CCurrent &operator=(const CCurrent &) = delete;

    private:
        const X2MTimeline *m_pPrevious;
    };

    // Frames of one timeline at most, and frames times animated nodes.
    static constexpr size_t s_nMaxFrames = 100000;
    static constexpr size_t s_nMaxSamples = 10000000;
    // How far the viewer's blend between two frames may miss the document's value half way, against the size of
    // what it places (at least 1): a node's origin and the tips of its axes, a field of view in degrees.
    static constexpr double s_fBlendTolerance = 1e-3;

private:
    struct SFov
    {
        const CEl_Channel *pChannel = nullptr;
        bool bHorizontal = false;
        size_t nChannel = 0; // its place among the bound channels
    };

    // The channels of clips left out because an earlier clip animates the same nodes; names each clip left out,
    // and each kept clip whose start or end is not its keys'.
    std::vector<const CDAEObject *> ClipsLeftOut(CEl_Collada &doc) const;
    void Bind(CEl_Collada &doc, const std::vector<const CDAEObject *> &vLeftOut);
    // Names the channels whose curves are joined by straight lines, and those with keys at one time (the frame of
    // that time shows the last): each kind once, with the count of channels and the first.
    void ReportChannels() const;
    void LayFrames();
    // The frame of every bound channel's keys on the grid as it stands, after each change of the grid.
    void PlaceKeys();
    // Component nComponent of bound channel nChannel at a frame (CEl_Channel::Sample).
    double SampleAt(size_t nChannel, double fFrame, unsigned int nComponent, bool bBefore = false) const;
    // Names the key that its nearest frame moves most, when no grid holds every key (or the search for one gave up),
    // and the channels with keys shown at no frame: for the first, how many and the first of them.
    void ReportShiftedKeys(bool bGaveUp) const;
    // Frames between two whose rotations differ by half a turn or more; frames between two that the viewer's blend
    // does not join as the document does (a curve, an arc, a turn about several axes).
    void FollowTurns(size_t nMax);
    void FollowBlends(size_t nMax);
    // The node's largest turn between two frames: the sum of its angles' changes.
    double LargestTurn(const CEl_Node &node) const;
    // How far the viewer's blend misses the document half way between two frames, against s_fBlendTolerance
    // (above 1: missed); the node's transform or the camera's field of view.
    double BlendMiss(const CEl_Node &node) const;
    double BlendMiss(const SFov &fov) const;
    // The node's transform stack at a frame, whole or between two; bBefore: just before it (CEl_Channel::Sample).
    void StackAtFrame(const CEl_Node &node, double fFrame, bool bBefore,
                      std::vector<CEl_Node_Transformation> &vStack) const;
    // The node or camera that bound channel nChannel animates, for messages.
    std::string NodeOf(size_t nChannel) const;
    // Appends a bound channel and what it animates; its place among them.
    size_t AddBound(const CEl_Channel &channel, const CDAEObject &animated);

    std::map<const CEl_Node *, std::vector<SBinding>> m_Nodes;
    std::map<const CEl_Camera *, std::vector<SFov>> m_Cameras;
    std::vector<const CEl_Channel *> m_vChannels;   // every bound channel, in document order
    std::vector<const CDAEObject *> m_vAnimated;    // the node or camera of each
    std::vector<std::vector<double>> m_vKeyFrames;  // the frames of each one's keys (PlaceKeys)
    mutable std::vector<unsigned int> m_vIntervals; // the interval of each one's keys sampled last
    X2MFrameGrid m_Grid;
    // StackAtFrame's working values, kept from call to call: the place of each entry's first value, the samples, and
    // which values have one.
    mutable std::vector<size_t> m_vValueAt;
    mutable std::vector<double> m_vSamples;
    mutable std::vector<unsigned char> m_vSampled;
};
