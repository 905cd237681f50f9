// X2MFrameGrid: the even frames with the fewest steps that hold every key time as exact as its digits, each key of a
// channel at a frame of its own, and the nearest frame of a key.
#include "X2MFrameGrid.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Unit indices beyond this are no frames of any timeline; it keeps the rounding within 64 bits.
    const double kFarthestIndex = 4e18;
    // Thirds taken of the steps a grid may have in Fits: far below a double's precision of the step.
    const int kFitRounds = 120;
    // What rounding in Fits may leave over, against the times.
    const double kFitSlack = 1e-14;
} // namespace

X2MFrameGrid::SKeyTime X2MFrameGrid::Written(double fTime, double fHalfUnit)
{
    // Half a unit in the last place of a float at the time.
    return {fTime, fHalfUnit + std::fabs(fTime) * s_fSingleRounding};
}

X2MFrameGrid X2MFrameGrid::Between(double fFirst, double fLast, int64_t nSteps)
{
    X2MFrameGrid g;
    g.m_fOrigin = fFirst;
    g.m_fUnit = nSteps > 0 ? (fLast - fFirst) / double(nSteps) : 0.0;
    g.m_nUnits = std::max<int64_t>(nSteps, 0);
    g.m_nFrames = size_t(std::max<int64_t>(nSteps, 0)) + 1;
    return g;
}

int64_t X2MFrameGrid::UnitIndex(double fTime) const
{
    if (!(m_fUnit > 0.0))
        return 0;
    const double x = (fTime - m_fOrigin) / m_fUnit;
    return std::llround(std::max(-kFarthestIndex, std::min(kFarthestIndex, x)));
}

double X2MFrameGrid::Time(double fFrame) const
{
    return m_fOrigin + fFrame / double(m_nDivisions) * m_fUnit;
}

double X2MFrameGrid::KeyFrame(double fTime) const
{
    if (m_nFrames == 0)
        return 0.0;
    const int64_t n = UnitIndex(fTime);
    const double fLast = double(m_nFrames - 1);
    return n <= 0 ? 0.0 : std::min(double(n) * double(m_nDivisions), fLast);
}

double X2MFrameGrid::Shift(double fTime) const
{
    return std::fabs(fTime - Time(KeyFrame(fTime)));
}

bool X2MFrameGrid::Holds(const SKeyTime &key) const
{
    const int64_t n = UnitIndex(key.fTime);
    // The grid's ends stand where the first and last keys are written: what those may be off moves its frames.
    const double fAlong = m_nUnits > 0 ? std::min(std::max(double(n) / double(m_nUnits), 0.0), 1.0) : 0.0;
    const double fEnds = m_fFirstTolerance * (1.0 - fAlong) + m_fLastTolerance * fAlong;
    return std::fabs(key.fTime - (m_fOrigin + double(n) * m_fUnit)) <= key.fTolerance + fEnds;
}

bool X2MFrameGrid::HoldsKey(const std::vector<SKeyTime> &vChannel, size_t nKey) const
{
    const SKeyTime &key = vChannel[nKey];
    return Holds(key) && (nKey == 0 || vChannel[nKey - 1].fTime == key.fTime ||
                          UnitIndex(vChannel[nKey - 1].fTime) != UnitIndex(key.fTime));
}

bool X2MFrameGrid::Holds(const std::vector<SKeyTime> &vChannel) const
{
    for (size_t i = 0; i < vChannel.size(); ++i)
        if (!HoldsKey(vChannel, i))
            return false;
    return true;
}

bool X2MFrameGrid::Shown(const std::vector<double> &vTimes, size_t nKey) const
{
    const double fFrame = KeyFrame(vTimes[nKey]);
    for (size_t i = nKey + 1; i < vTimes.size() && KeyFrame(vTimes[i]) == fFrame; ++i)
        if (vTimes[i] != vTimes[nKey])
            return false;
    return true;
}

bool X2MFrameGrid::Fits(const std::vector<std::vector<SKeyTime>> &vChannels) const
{
    if (m_nUnits < 1)
        return true;
    // Whether one grid o + m h places every key i, at its unit index m_i, within its own tolerance: the least over h
    // of max(t_i - tol_i - m_i h) - min(t_i + tol_i - m_i h), a convex function of h, is at most 0. The grid's ends
    // lie within the tolerances of the first and last keys, which bounds h.
    const double fEnds = (m_fFirstTolerance + m_fLastTolerance) / double(m_nUnits);
    const auto apart = [&](double h)
    {
        double fLow = -HUGE_VAL, fHigh = HUGE_VAL;
        for (const std::vector<SKeyTime> &v : vChannels)
        {
            // Times counted in floats: what the arithmetic may move a time, a float's rounding at the channel's
            // farthest time.
            double fFloat = 0.0;
            for (const SKeyTime &k : v)
                fFloat = std::max(fFloat, std::fabs(k.fTime) * s_fSingleRounding);
            for (const SKeyTime &k : v)
            {
                const double m = double(UnitIndex(k.fTime)), t = k.fTime - m_fOrigin;
                fLow = std::max(fLow, t - k.fTolerance - fFloat - m * h);
                fHigh = std::min(fHigh, t + k.fTolerance + fFloat - m * h);
            }
        }
        return fLow - fHigh;
    };
    double a = m_fUnit - fEnds, b = m_fUnit + fEnds;
    for (int i = 0; i < kFitRounds && b > a; ++i)
    {
        const double x = a + (b - a) / 3, y = b - (b - a) / 3;
        if (apart(x) <= apart(y))
            b = y;
        else
            a = x;
    }
    return apart(0.5 * (a + b)) <= kFitSlack * (std::fabs(m_fOrigin) + double(m_nUnits) * m_fUnit);
}

bool X2MFrameGrid::Find(const std::vector<std::vector<SKeyTime>> &vChannels, size_t nMaxFrames, X2MFrameGrid &grid)
{
    grid = X2MFrameGrid();
    // The first and last key times, each with the least tolerance it is written with.
    bool bKeys = false;
    SKeyTime first, last;
    for (const std::vector<SKeyTime> &v : vChannels)
        for (const SKeyTime &k : v)
        {
            if (!bKeys || k.fTime < first.fTime || (k.fTime == first.fTime && k.fTolerance < first.fTolerance))
                first = k;
            if (!bKeys || k.fTime > last.fTime || (k.fTime == last.fTime && k.fTolerance < last.fTolerance))
                last = k;
            bKeys = true;
        }
    if (!bKeys)
        return true;
    if (last.fTime == first.fTime)
    {
        grid = Between(first.fTime, last.fTime, 0);
        return true;
    }
    // Every even grid from the first key to the last, fewest frames first, down to the finest step (two frames for
    // keys closer than that).
    const double fSpan = last.fTime - first.fTime;
    if (!std::isfinite(fSpan))
    {
        grid = Between(first.fTime, first.fTime, 0);
        return false;
    }
    const double fMostSteps = std::max(
        1.0, std::min(std::floor(fSpan / s_fFinestStep + s_fWholeSteps), double(std::max<size_t>(nMaxFrames, 2) - 1)));
    // The key that failed the last grid is asked first: keys that no grid holds fail every grid at once.
    size_t nWitnessChannel = 0, nWitness = 0;
    while (vChannels[nWitnessChannel].empty())
        ++nWitnessChannel;
    for (int64_t n = 1; double(n) <= fMostSteps; ++n)
    {
        X2MFrameGrid g = Between(first.fTime, last.fTime, n);
        g.m_fFirstTolerance = first.fTolerance;
        g.m_fLastTolerance = last.fTolerance;
        if (!g.HoldsKey(vChannels[nWitnessChannel], nWitness))
            continue;
        bool bHeld = true;
        for (size_t c = 0; c < vChannels.size() && bHeld; ++c)
            for (size_t i = 0; i < vChannels[c].size() && bHeld; ++i)
                if (!g.HoldsKey(vChannels[c], i))
                {
                    bHeld = false;
                    nWitnessChannel = c;
                    nWitness = i;
                }
        if (bHeld && g.Fits(vChannels))
        {
            grid = g;
            return true;
        }
    }
    grid = Between(first.fTime, last.fTime, int64_t(fMostSteps));
    return false;
}

size_t X2MFrameGrid::MostDivisions(size_t nMaxFrames) const
{
    if (m_nFrames < 2)
        return 1;
    const double fByStep = std::floor(Step() / s_fFinestStep + s_fWholeSteps);
    const double fByLimit = std::floor(double(nMaxFrames - 1) / double(m_nFrames - 1));
    return size_t(std::max(1.0, std::min(fByStep, fByLimit)));
}

void X2MFrameGrid::Divide(size_t k)
{
    if (k < 2 || m_nFrames < 2)
        return;
    m_nDivisions *= k;
    m_nFrames = (m_nFrames - 1) * k + 1;
}
