// X2MFrameGrid: the even frames of the model's one timeline, and the one rule that places a key time on them: a key
// stands at its nearest frame of the grid as found (its step and its origin), and a grid holds the key when that frame
// lies within the key's own tolerance of its time; a grid holds a channel when it holds each of its keys and gives keys
// at two times two frames (of keys at one frame, only the last is shown).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class X2MFrameGrid
{
public:
    // A key time as the document writes it, and how far the time its writer meant may lie from it.
    struct SKeyTime
    {
        double fTime = 0.0;
        double fTolerance = 0.0;
    };

    // The key times of one channel, each with half a unit of its last written digit and whether its text is the
    // shortest text of its float (X2MStr::ReadWrittenNumbers). A key's tolerance is its half unit. Where the channel's
    // times are floats as written (each within its half unit of a single-precision value, or written as the shortest
    // text that reads back as one), the writer may have counted them in floats: a key whose text names one float (its
    // digits finer than a float's, as "%.9g" writes them, or the float's shortest text itself: "0.1", "9.966666", not
    // "0.100000", whose digits hold) reaches the ends of the times that round to that float, and any key may lie off
    // by a float's step at the channel's farthest time, though no further than the digits written there say.
    static std::vector<SKeyTime> Written(const std::vector<double> &vTimes, const std::vector<double> &vHalfUnits,
                                         const std::vector<bool> &vShortestFloats);

    // Frames are never closer than this (seconds), unless all the keys are: 240 frames per second.
    static constexpr double s_fFinestStep = 1.0 / 240.0;
    // What a count of steps over a span may miss a whole number by and still be that number.
    static constexpr double s_fWholeSteps = 1e-9;
    // What double arithmetic may move a frame's time, against the times and the span of the grid.
    static constexpr double s_fArithmetic = 1e-14;

    // No frame.
    X2MFrameGrid() = default;
    // nSteps even steps from fFirst to fLast; one frame for nSteps 0.
    static X2MFrameGrid Between(double fFirst, double fLast, int64_t nSteps);

    // Frames the search may try, per key, for keys whose digits leave them between two frames of a candidate grid
    // (every key judged against every other); past them it gives up. Documents of exporters take a few in all.
    static constexpr size_t s_nTriesPerKey = 64;

    // The even grid with the fewest frames (the slowest frame rate) that holds every channel (each the key times of
    // one channel, rising), of at most nMaxFrames frames and steps no finer than s_fFinestStep: its first frame is the
    // first key's, its last the last key's, each key within its own tolerance of its nearest frame, keys of a channel
    // at two times at two frames. Keys all at one time get one frame. Candidate steps are the differences of two keys
    // divided into whole steps; a candidate ends at the first key it cannot hold. False when none holds every channel,
    // or when the search gave up (*pbGaveUp, after nTriesPerKey tries per key): grid is then the finest such grid
    // from the first key time to the last, each key at its nearest frame (one frame for keys further apart than a
    // double holds).
    static bool Find(const std::vector<std::vector<SKeyTime>> &vChannels, size_t nMaxFrames, X2MFrameGrid &grid,
                     bool *pbGaveUp = nullptr, size_t nTriesPerKey = s_nTriesPerKey);

    size_t Frames() const { return m_nFrames; }
    double Step() const { return m_fUnit / double(m_nDivisions); }
    // The time of a frame, whole or between two.
    double Time(double fFrame) const;
    // The frame that stands for a key at the time: its nearest frame of the grid as found, the first or the last
    // for a time before or after them. The same key time always gives the same frame.
    double KeyFrame(double fTime) const;
    // How far the time lies from the time of its KeyFrame.
    double Shift(double fTime) const;
    // Whether the key's KeyFrame lies within the key's own tolerance of its time (and what the arithmetic may miss).
    bool Holds(const SKeyTime &key) const;
    // Whether the grid holds every key of a channel (rising times) and gives keys at two times two frames.
    bool Holds(const std::vector<SKeyTime> &vChannel) const;
    // Whether key nKey of a channel (rising times) is shown: no later key at another time shares its frame.
    bool Shown(const std::vector<double> &vTimes, size_t nKey) const;

    // The most frames each step may become: steps no finer than s_fFinestStep, at most nMaxFrames frames.
    size_t MostDivisions(size_t nMaxFrames) const;
    // Makes every step k frames (k of at most MostDivisions); key times keep their frames, k times further on.
    void Divide(size_t k);

private:
    class CSearch;

    // The index of the grid's step nearest the time, from the first frame.
    int64_t UnitIndex(double fTime) const;

    double m_fOrigin = 0.0; // the time of unit index 0, the first frame
    double m_fUnit = 0.0;   // the step of the grid as found
    int64_t m_nUnits = 0;   // its steps
    size_t m_nDivisions = 1;
    size_t m_nFrames = 0;
};
