// X2MTimeline: the document's animation channels bound to the values they animate, and the frames of the model's
// one timeline: a frame at every key time of every channel, on one even grid, made finer where a turn or a curve
// between two frames needs it.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "CEl_Node.h"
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
    };

    // Binds the channels of the document (those of one clip where several animate the same nodes) and lays the
    // frames; prints a warning for each channel left out or sampled with less than it holds.
    void Build(CEl_Collada &doc);

    // Frames of the timeline; 0 without animation.
    size_t FrameCount() const { return m_nFrames; }
    double FrameTime(size_t nFrame) const { return m_fStart + double(nFrame) * m_fStep; }
    double FrameStep() const { return m_fStep; }

    bool IsAnimated(const CEl_Node &node) const { return m_Nodes.count(&node) != 0; }
    // The node's transform stack at the frame: each animated value replaced by its sample (the samples of several
    // channels on one angle add up), in document space.
    std::vector<CEl_Node_Transformation> StackAt(const CEl_Node &node, size_t nFrame) const;
    // The node's transformation at the frame composed with its ancestors', in document space (as
    // CEl_Node::GetWorldTransformation(true) at rest).
    YOLTMat4 WorldAt(const CEl_Node &node, size_t nFrame) const;
    // The camera's vertical field of view in radians at every frame; empty when it is not animated.
    std::vector<float> FieldOfView(const CEl_Camera &camera) const;

    // The even grid that holds every time (sorted): false when none of at most nMaxFrames frames does, and then the
    // finest that the limit allows. Times within a small fraction of a frame of a grid point count as on it.
    static bool Grid(const std::vector<double> &vTimes, size_t nMaxFrames, double &fStep, size_t &nFrames);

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
    // Frames made between keys for a curve stop at this step (seconds).
    static constexpr double s_fFinestCurveStep = 1.0 / 240.0;

private:
    struct SFov
    {
        const CEl_Channel *pChannel = nullptr;
        bool bHorizontal = false;
    };

    // The channels of clips left out because an earlier clip animates the same nodes.
    std::vector<const CDAEObject *> ClipsLeftOut(CEl_Collada &doc) const;
    void Bind(CEl_Collada &doc, const std::vector<const CDAEObject *> &vLeftOut);
    void LayFrames();
    // The largest turn of a rotation channel between two frames of the grid, and its channel.
    double LargestTurn(const CEl_Channel *&pChannel) const;
    // The channels whose curve the grid's straight lines miss by more than the tolerance.
    std::vector<const CEl_Channel *> CurvesMissed() const;
    // The node a channel animates, for messages.
    std::string NodeOf(const CEl_Channel &channel) const;

    std::map<const CEl_Node *, std::vector<SBinding>> m_Nodes;
    std::map<const CEl_Camera *, std::vector<SFov>> m_Cameras;
    std::vector<const CEl_Channel *> m_vChannels; // every bound channel, in document order
    double m_fStart = 0.0;
    double m_fStep = 0.0;
    size_t m_nFrames = 0;
};
