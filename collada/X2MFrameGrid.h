// X2MFrameGrid: the even frames of the model's one timeline, and the one rule that places a key time on them: the
// frame that stands for a key is its nearest one, and a grid (a frame rate from the first key) holds a channel
// when each of its keys lies within the key's own tolerance of its frame and no two keys of the channel at two
// times share a frame (of keys at one frame, only the last is shown).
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

    // A key time written with half a unit of its last digit (X2MStr::ReadWrittenNumbers): its tolerance adds what
    // rounding the time to single precision moves it, for writers that count time in floats.
    static SKeyTime Written(double fTime, double fHalfUnit);

    // Frames are never closer than this (seconds): 240 frames per second.
    static constexpr double s_fFinestStep = 1.0 / 240.0;
    // What rounding a time to single precision may move it, against the time: half a unit in a float's last place.
    static constexpr double s_fSingleRounding = 1.0 / 16777216.0;
    // What a count of steps over a span may miss a whole number by and still be that number.
    static constexpr double s_fWholeSteps = 1e-9;

    // No frame.
    X2MFrameGrid() = default;
    // nSteps even steps from fFirst to fLast; one frame for nSteps 0.
    static X2MFrameGrid Between(double fFirst, double fLast, int64_t nSteps);

    // The even grid from the first key time to the last with the fewest steps (the slowest frame rate) that holds
    // every channel (each the key times of one channel, rising) and fits every key at once, of at most nMaxFrames
    // frames and steps no finer than s_fFinestStep. Keys all at one time get one frame. False when none holds every channel: grid is then the
    // finest such grid, each key at its nearest frame (one frame for keys further apart than a double holds).
    static bool Find(const std::vector<std::vector<SKeyTime>> &vChannels, size_t nMaxFrames, X2MFrameGrid &grid);

    size_t Frames() const { return m_nFrames; }
    double Step() const { return m_fUnit / double(m_nDivisions); }
    // The time of a frame, whole or between two.
    double Time(double fFrame) const;
    // The frame that stands for a key at the time: its nearest frame of the grid as found, the first or the last
    // for a time before or after them. The same key time always gives the same frame.
    double KeyFrame(double fTime) const;
    // How far the time lies from the time of its KeyFrame.
    double Shift(double fTime) const;
    // Whether a frame of the grid as found lies within the key's tolerance of its time, the grid's ends within the
    // tolerances of the keys written most exactly at the first and last key times.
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
    // The index of the grid's step nearest the time, from the first frame.
    int64_t UnitIndex(double fTime) const;
    // Holds for key nKey of a channel: the key within its tolerance, and at another frame than the key before it.
    bool HoldsKey(const std::vector<SKeyTime> &vChannel, size_t nKey) const;
    // Whether one even grid of as many steps, its ends within the end keys' tolerances, places every key of every
    // channel at its frame within the key's own tolerance: no key is held by the tolerance of another.
    bool Fits(const std::vector<std::vector<SKeyTime>> &vChannels) const;

    double m_fOrigin = 0.0; // the time of unit index 0, the first frame
    double m_fUnit = 0.0;   // the step of the grid as found
    int64_t m_nUnits = 0;   // its steps
    double m_fFirstTolerance = 0.0, m_fLastTolerance = 0.0;
    size_t m_nDivisions = 1;
    size_t m_nFrames = 0;
};
