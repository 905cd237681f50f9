// X2MFrameGrid: the even frames of the model's one timeline, and the one rule that places a key time on them: the
// frame that stands for a key is its nearest one, and a grid (a frame rate from the first key) holds a key whose
// time lies within the key's tolerance of one of its frames.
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

    // No frame.
    X2MFrameGrid() = default;
    // nSteps even steps from fFirst to fLast; one frame for nSteps 0.
    static X2MFrameGrid Between(double fFirst, double fLast, int64_t nSteps);

    // The even grid from the first key time to the last with the fewest steps (the slowest frame rate) that holds
    // every key, of at most nMaxFrames frames and steps no finer than s_fFinestStep. Keys all at one time get one
    // frame. False when none holds every key: grid is then the finest such grid, each key at its nearest frame.
    static bool Find(const std::vector<SKeyTime> &vKeys, size_t nMaxFrames, X2MFrameGrid &grid);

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
    // tolerances of the keys they stand at.
    bool Holds(const SKeyTime &key) const;

    // The most frames each step may become: steps no finer than s_fFinestStep, at most nMaxFrames frames.
    size_t MostDivisions(size_t nMaxFrames) const;
    // Makes every step k frames (k of at most MostDivisions); key times keep their frames, k times further on.
    void Divide(size_t k);

private:
    // The index of the grid's step nearest the time, from the first frame.
    int64_t UnitIndex(double fTime) const;

    double m_fOrigin = 0.0; // the time of unit index 0, the first frame
    double m_fUnit = 0.0;   // the step of the grid as found
    int64_t m_nUnits = 0;   // its steps
    double m_fFirstTolerance = 0.0, m_fLastTolerance = 0.0;
    size_t m_nDivisions = 1;
    size_t m_nFrames = 0;
};
