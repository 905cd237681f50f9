// X2MFrameGrid: the even frames with the fewest steps that hold every key time as exact as its digits, each key of a
// channel at a frame of its own, and the nearest frame of a key. The search divides the difference of the two keys
// that fix a grid most exactly into 1, 2, 3 ... steps; each candidate narrows the range of its step key by key, from
// the nearest key on, and ends at the first key it cannot hold; a candidate that holds every key is fitted to all of
// them (the step and origin that leave each key the most room) and laid as fitted.
#include "X2MFrameGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
    // Unit indices beyond this are no frames of any timeline; it keeps the rounding within 64 bits.
    const double kFarthestIndex = 4e18;
    // Thirds taken of a candidate's range of steps when it is fitted: far below a double's precision of the step.
    const int kFitRounds = 120;
    // Fits of one candidate: each later one also holds the keys the grid before it missed (keys too loosely written
    // to name one frame before the grid was fitted).
    const int kFitPasses = 4;
    const size_t kNone = size_t(-1);

    int64_t Nearest(double x)
    {
        return std::llround(std::max(-kFarthestIndex, std::min(kFarthestIndex, x)));
    }
} // namespace

std::vector<X2MFrameGrid::SKeyTime> X2MFrameGrid::Written(const std::vector<double> &vTimes,
                                                          const std::vector<double> &vHalfUnits)
{
    const auto halfUnit = [&](size_t i) { return i < vHalfUnits.size() ? vHalfUnits[i] : 0.0; };
    // A writer that counts time in floats writes floats: every time lies within its half unit of one.
    bool bFloats = true;
    for (size_t i = 0; i < vTimes.size() && bFloats; ++i)
    {
        const double t = vTimes[i];
        bFloats = std::fabs(t) <= double(FLT_MAX) &&
                  std::fabs(t - double(float(t))) <= halfUnit(i) + 4 * DBL_EPSILON * std::fabs(t);
    }
    // Float arithmetic over the channel's times may miss each by a float's step at its farthest time, but never by
    // more than the digits say there (a writer that drops digits writes small times more finely than it counts them).
    double fArithmetic = 0.0;
    if (bFloats && !vTimes.empty())
    {
        size_t nFar = 0;
        for (size_t i = 1; i < vTimes.size(); ++i)
            if (std::fabs(vTimes[i]) > std::fabs(vTimes[nFar]))
                nFar = i;
        const float f = float(std::fabs(vTimes[nFar]));
        fArithmetic = std::min(double(std::nextafter(f, FLT_MAX)) - double(f), halfUnit(nFar));
    }
    std::vector<SKeyTime> v(vTimes.size());
    for (size_t i = 0; i < vTimes.size(); ++i)
    {
        const double t = vTimes[i];
        v[i] = {t, std::max(halfUnit(i), fArithmetic)};
        if (!bFloats)
            continue;
        // The times that round to the float the digits name: half its gap to each neighbour.
        const float f = float(t);
        const double fBelow = 0.5 * (double(f) - double(std::nextafter(f, -FLT_MAX)));
        const double fAbove = 0.5 * (double(std::nextafter(f, FLT_MAX)) - double(f));
        if (halfUnit(i) < std::min(fBelow, fAbove))
            v[i].fTolerance = std::max({v[i].fTolerance, t - (double(f) - fBelow), double(f) + fAbove - t});
    }
    return v;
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
    return Nearest((fTime - m_fOrigin) / m_fUnit);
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
    const double fArithmetic =
        s_fArithmetic * (std::fabs(key.fTime) + std::fabs(m_fOrigin) + double(m_nUnits) * m_fUnit);
    return Shift(key.fTime) <= key.fTolerance + fArithmetic;
}

bool X2MFrameGrid::Holds(const std::vector<SKeyTime> &vChannel) const
{
    for (size_t i = 0; i < vChannel.size(); ++i)
        if (!Holds(vChannel[i]) || (i > 0 && vChannel[i - 1].fTime != vChannel[i].fTime &&
                                    KeyFrame(vChannel[i - 1].fTime) == KeyFrame(vChannel[i].fTime)))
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

// The search for the grid of fewest steps. Two keys P and Q, the pair whose times fix a step most exactly, stand
// M whole steps apart on any grid that holds them: the candidates are M = 1, 2, 3 ..., each a range of steps,
// narrowed by every key that the range gives one frame, from the key nearest P on, and ended at the first key it
// cannot hold (the key that ended the last candidate is asked first). Keys are judged against P only, whose
// tolerance is the least of the pair's; a candidate that holds every key is fitted to all of them and checked by the
// grid's own rule, key by key.
class X2MFrameGrid::CSearch
{
public:
    CSearch(const std::vector<std::vector<SKeyTime>> &vChannels, double fSpan, double fEnds, int64_t nMostSteps);
    // True with the grid when one holds every key.
    bool Run(X2MFrameGrid &grid);

private:
    struct SKey
    {
        double fTime = 0.0, fTolerance = 0.0;
        size_t nChannel = 0, nInChannel = 0;
        size_t nPrevious = kNone, nNext = kNone; // the channel's nearest keys at other times
    };
    // A range of steps.
    struct SSteps
    {
        double fLow, fHigh;
    };
    enum EFit
    {
        FIT_HELD,
        FIT_MISSED,
        FIT_TOO_MANY // more steps than a timeline keeps: every later candidate has more
    };

    // P and Q; false when no two keys need two frames (every key within its tolerance of one time).
    bool ChoosePair();
    // Whether the candidate can hold key n; gives the key its frame (counted from P's) where the range of steps
    // leaves it one, and narrows the range by it.
    bool Screen(size_t n, SSteps &steps);
    EFit Fit(const SSteps &steps, double fNominal, X2MFrameGrid &grid);
    // A step in range and the time of P's frame that hold every key given a frame (the step nearest fNominal, the
    // frame in the middle of the room the keys leave it); false when no step does.
    bool Solve(const SSteps &steps, double fNominal, double &fStep, double &fAtP) const;
    bool Placed(size_t n) const { return m_vStamp[n] == m_nStamp; }
    void Place(size_t n, int64_t nFrame)
    {
        m_vStamp[n] = m_nStamp;
        m_vFrame[n] = nFrame;
    }
    double Arithmetic() const { return s_fArithmetic * (std::fabs(m_vKeys[m_nP].fTime) + m_fSpan); }

    const std::vector<std::vector<SKeyTime>> &m_vChannels;
    const double m_fSpan, m_fEnds;
    const int64_t m_nMostSteps;
    // The least step: s_fFinestStep, unless every key lies closer together.
    const double m_fLeast;
    std::vector<SKey> m_vKeys;
    std::vector<size_t> m_vByDistance; // the keys, nearest P first
    std::vector<uint64_t> m_vStamp;    // the candidate that gave the key its frame
    std::vector<int64_t> m_vFrame;
    uint64_t m_nStamp = 0;
    size_t m_nP = 0, m_nQ = 0, m_nWitness = kNone;
    double m_fCommon = 0.0; // a time within every key's tolerance, where ChoosePair finds no pair
};

X2MFrameGrid::CSearch::CSearch(const std::vector<std::vector<SKeyTime>> &vChannels, double fSpan, double fEnds,
                               int64_t nMostSteps)
    : m_vChannels(vChannels), m_fSpan(fSpan), m_fEnds(fEnds), m_nMostSteps(nMostSteps),
      m_fLeast(fSpan < s_fFinestStep * (1 - s_fWholeSteps) ? 0.0 : s_fFinestStep * (1 - s_fWholeSteps))
{
    for (size_t c = 0; c < vChannels.size(); ++c)
    {
        const size_t nFirst = m_vKeys.size();
        for (size_t i = 0; i < vChannels[c].size(); ++i)
        {
            SKey k;
            k.fTime = vChannels[c][i].fTime;
            k.fTolerance = vChannels[c][i].fTolerance;
            k.nChannel = c;
            k.nInChannel = i;
            m_vKeys.push_back(k);
        }
        for (size_t i = nFirst + 1; i < m_vKeys.size(); ++i)
            m_vKeys[i].nPrevious = m_vKeys[i - 1].fTime != m_vKeys[i].fTime ? i - 1 : m_vKeys[i - 1].nPrevious;
        for (size_t i = m_vKeys.size(); i-- > nFirst + 1;)
            m_vKeys[i - 1].nNext = m_vKeys[i - 1].fTime != m_vKeys[i].fTime ? i : m_vKeys[i].nNext;
    }
    m_vStamp.assign(m_vKeys.size(), 0);
    m_vFrame.assign(m_vKeys.size(), 0);
}

bool X2MFrameGrid::CSearch::ChoosePair()
{
    // Candidates: each channel's first and last key (two frames, being at two times), the first and last key of all,
    // and the two keys furthest apart beyond their tolerances; the pair whose difference is written most exactly,
    // against itself, wins.
    std::vector<std::pair<size_t, size_t>> vPairs;
    size_t nFirst = 0, nLast = 0, nLowestHigh = 0, nHighestLow = 0;
    for (size_t i = 0; i < m_vKeys.size(); ++i)
    {
        const SKey &k = m_vKeys[i];
        if (k.nInChannel == 0)
        {
            const size_t nEnd = i + m_vChannels[k.nChannel].size() - 1;
            if (m_vKeys[nEnd].fTime > k.fTime)
                vPairs.push_back({i, nEnd});
        }
        const auto before = [&](size_t a, double fA, size_t b, double fB)
        { return fA < fB || (fA == fB && m_vKeys[a].fTolerance < m_vKeys[b].fTolerance); };
        if (before(i, k.fTime, nFirst, m_vKeys[nFirst].fTime))
            nFirst = i;
        if (before(i, -k.fTime, nLast, -m_vKeys[nLast].fTime))
            nLast = i;
        if (k.fTime + k.fTolerance < m_vKeys[nLowestHigh].fTime + m_vKeys[nLowestHigh].fTolerance)
            nLowestHigh = i;
        if (k.fTime - k.fTolerance > m_vKeys[nHighestLow].fTime - m_vKeys[nHighestLow].fTolerance)
            nHighestLow = i;
    }
    const auto apart = [&](size_t a, size_t b)
    { return m_vKeys[b].fTime - m_vKeys[a].fTime > m_vKeys[a].fTolerance + m_vKeys[b].fTolerance; };
    if (apart(nFirst, nLast))
        vPairs.push_back({nFirst, nLast});
    if (apart(nLowestHigh, nHighestLow))
        vPairs.push_back({nLowestHigh, nHighestLow});
    if (vPairs.empty())
    {
        const SKey &a = m_vKeys[nHighestLow], &b = m_vKeys[nLowestHigh];
        m_fCommon = 0.5 * ((a.fTime - a.fTolerance) + (b.fTime + b.fTolerance));
        return false;
    }
    double fBest = HUGE_VAL;
    for (const auto &p : vPairs)
    {
        const SKey &a = m_vKeys[p.first], &b = m_vKeys[p.second];
        const double f = (a.fTolerance + b.fTolerance) / (b.fTime - a.fTime);
        if (f < fBest)
        {
            fBest = f;
            // P is the more exactly written of the two: the other keys are judged against it.
            const bool bSwap = b.fTolerance < a.fTolerance;
            m_nP = bSwap ? p.second : p.first;
            m_nQ = bSwap ? p.first : p.second;
        }
    }
    m_vByDistance.resize(m_vKeys.size());
    for (size_t i = 0; i < m_vKeys.size(); ++i)
        m_vByDistance[i] = i;
    const double tP = m_vKeys[m_nP].fTime;
    std::stable_sort(m_vByDistance.begin(), m_vByDistance.end(),
                     [&](size_t a, size_t b)
                     { return std::fabs(m_vKeys[a].fTime - tP) < std::fabs(m_vKeys[b].fTime - tP); });
    return true;
}

bool X2MFrameGrid::CSearch::Screen(size_t n, SSteps &steps)
{
    if (Placed(n))
        return true;
    const SKey &k = m_vKeys[n], &p = m_vKeys[m_nP];
    const double d = k.fTime - p.fTime, s = k.fTolerance + p.fTolerance + Arithmetic();
    // The frames j whose time j h, for a step h in range, lies within s of d.
    const double x = d - s, y = d + s;
    double fLow = std::ceil(x >= 0 ? x / steps.fHigh : x / steps.fLow);
    double fHigh = std::floor(y >= 0 ? y / steps.fLow : y / steps.fHigh);
    // Keys of a channel at two times stand at two frames, in their order.
    if (k.nPrevious != kNone && Placed(k.nPrevious))
        fLow = std::max(fLow, double(m_vFrame[k.nPrevious]) + 1);
    if (k.nNext != kNone && Placed(k.nNext))
        fHigh = std::min(fHigh, double(m_vFrame[k.nNext]) - 1);
    if (fHigh < fLow)
        return false;
    if (fHigh > fLow)
        return true; // the key names no one frame yet: the fit places it
    const int64_t j = int64_t(fLow);
    if (j != 0)
    {
        const double a = x / double(j), b = y / double(j);
        steps.fLow = std::max(steps.fLow, std::min(a, b));
        steps.fHigh = std::min(steps.fHigh, std::max(a, b));
        if (steps.fLow > steps.fHigh)
            return false;
    }
    Place(n, j);
    return true;
}

bool X2MFrameGrid::CSearch::Solve(const SSteps &steps, double fNominal, double &fStep, double &fAtP) const
{
    // Each placed key i at frame j_i holds when the time of P's frame, u, lies in [r_i - tol_i - j_i h,
    // r_i + tol_i - j_i h] (r_i its time from P's): the least over h of max(low) - min(high) is convex in h.
    struct SPlaced
    {
        double r, fTolerance, j;
    };
    std::vector<SPlaced> v;
    const double tP = m_vKeys[m_nP].fTime;
    for (size_t i = 0; i < m_vKeys.size(); ++i)
        if (Placed(i))
            v.push_back({m_vKeys[i].fTime - tP, m_vKeys[i].fTolerance, double(m_vFrame[i])});
    const auto room = [&](double h, double &fLow, double &fHigh)
    {
        fLow = -HUGE_VAL;
        fHigh = HUGE_VAL;
        for (const SPlaced &p : v)
        {
            fLow = std::max(fLow, p.r - p.fTolerance - p.j * h);
            fHigh = std::min(fHigh, p.r + p.fTolerance - p.j * h);
        }
        return fLow - fHigh;
    };
    double a = steps.fLow, b = steps.fHigh, fLow = 0.0, fHigh = 0.0;
    for (int i = 0; i < kFitRounds && b > a; ++i)
    {
        const double x = a + (b - a) / 3, y = b - (b - a) / 3;
        if (room(x, fLow, fHigh) <= room(y, fLow, fHigh))
            b = y;
        else
            a = x;
    }
    const double fEnough = 2 * Arithmetic();
    const double fBest = 0.5 * (a + b);
    if (!(room(fBest, fLow, fHigh) <= fEnough))
        return false;
    // Of the steps that hold every key, the one nearest P and Q's difference as written, M steps: keys written on
    // an even grid are laid on that grid.
    fStep = std::min(std::max(fNominal, steps.fLow), steps.fHigh);
    if (!(room(fStep, fLow, fHigh) <= fEnough))
    {
        double fIn = fBest, fOut = fStep;
        for (int i = 0; i < kFitRounds && fIn != fOut; ++i)
        {
            const double x = 0.5 * (fIn + fOut);
            (room(x, fLow, fHigh) <= fEnough ? fIn : fOut) = x;
        }
        fStep = fIn;
    }
    room(fStep, fLow, fHigh);
    fAtP = tP + 0.5 * (fLow + fHigh);
    return true;
}

X2MFrameGrid::CSearch::EFit X2MFrameGrid::CSearch::Fit(const SSteps &steps, double fNominal, X2MFrameGrid &grid)
{
    for (int nPass = 0; nPass < kFitPasses; ++nPass)
    {
        double fStep = 0.0, fAtP = 0.0;
        if (!Solve(steps, fNominal, fStep, fAtP))
            return FIT_MISSED;
        // The grid through P's frame, from the first key's frame to the last key's.
        int64_t nLow = 0, nHigh = 0;
        for (const SKey &k : m_vKeys)
        {
            const int64_t n = Nearest((k.fTime - fAtP) / fStep);
            nLow = std::min(nLow, n);
            nHigh = std::max(nHigh, n);
        }
        if (nHigh - nLow > m_nMostSteps)
            return FIT_TOO_MANY;
        X2MFrameGrid g;
        g.m_fOrigin = fAtP + double(nLow) * fStep;
        g.m_fUnit = fStep;
        g.m_nUnits = nHigh - nLow;
        g.m_nFrames = size_t(nHigh - nLow) + 1;
        // The grid's own rule, key by key: a key it misses, or a key at the frame of the key before it, is given
        // the frame the rule asks of it, and the keys are fitted again.
        bool bMissed = false;
        for (size_t i = 0; i < m_vKeys.size(); ++i)
        {
            const SKey &k = m_vKeys[i];
            const int64_t n = int64_t(g.KeyFrame(k.fTime)) + nLow;
            if (!g.Holds(SKeyTime{k.fTime, k.fTolerance}))
            {
                if (Placed(i))
                    return FIT_MISSED;
                Place(i, n);
                bMissed = true;
            }
            if (k.nPrevious != kNone && n == int64_t(g.KeyFrame(m_vKeys[k.nPrevious].fTime)) + nLow)
            {
                if (!Placed(i))
                    Place(i, n + 1);
                else if (!Placed(k.nPrevious))
                    Place(k.nPrevious, n - 1);
                else
                    return FIT_MISSED;
                bMissed = true;
            }
        }
        if (!bMissed)
        {
            grid = g;
            return FIT_HELD;
        }
    }
    return FIT_MISSED;
}

bool X2MFrameGrid::CSearch::Run(X2MFrameGrid &grid)
{
    if (!ChoosePair())
    {
        grid = Between(m_fCommon, m_fCommon, 0);
        return true;
    }
    const SKey &p = m_vKeys[m_nP], &q = m_vKeys[m_nQ];
    const double d = q.fTime - p.fTime, s = p.fTolerance + q.fTolerance + Arithmetic();
    const double fDirection = d > 0 ? 1.0 : -1.0;
    for (int64_t m = 1; m <= m_nMostSteps; ++m)
    {
        SSteps steps = {(std::fabs(d) - s) / double(m), (std::fabs(d) + s) / double(m)};
        if (steps.fHigh < m_fLeast)
            break;
        steps.fLow = std::max({steps.fLow, m_fLeast, std::numeric_limits<double>::min()});
        // Every grid from here on, its steps no longer than these, has more steps than a timeline keeps.
        if ((m_fSpan - m_fEnds) / steps.fHigh > double(m_nMostSteps) + s_fWholeSteps)
            break;
        ++m_nStamp;
        Place(m_nP, 0);
        Place(m_nQ, int64_t(fDirection) * m);
        bool bHeld = m_nWitness == kNone || Screen(m_nWitness, steps);
        for (size_t i = 0; bHeld && i < m_vByDistance.size(); ++i)
            if (!Screen(m_vByDistance[i], steps))
            {
                m_nWitness = m_vByDistance[i];
                bHeld = false;
            }
        if (!bHeld)
            continue;
        const EFit e = Fit(steps, std::fabs(d) / double(m), grid);
        if (e == FIT_HELD)
            return true;
        if (e == FIT_TOO_MANY)
            break;
    }
    return false;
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
    const double fSpan = last.fTime - first.fTime;
    if (!std::isfinite(fSpan))
    {
        grid = Between(first.fTime, first.fTime, 0);
        return false;
    }
    // Steps no finer than the finest (one step for keys closer than that), frames no more than the most.
    const double fMostSteps = std::max(
        1.0, std::min(std::floor(fSpan / s_fFinestStep + s_fWholeSteps), double(std::max<size_t>(nMaxFrames, 2) - 1)));
    CSearch search(vChannels, fSpan, first.fTolerance + last.fTolerance, int64_t(fMostSteps));
    if (search.Run(grid))
        return true;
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
