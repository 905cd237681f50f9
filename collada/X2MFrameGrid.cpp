// X2MFrameGrid: the even frames with the fewest steps that hold every key time as exact as its digits, each key of a
// channel at a frame of its own, and the nearest frame of a key. The search divides the difference of the two keys
// that fix a grid most exactly into 1, 2, 3 ... steps; each candidate is the region of grids (step and origin) that
// hold those two keys, cut down by each key at the frame it leaves the key, from the nearest key on; it ends at the
// first key it cannot hold, and one that holds every key is laid inside the region and checked key by key.
#include "X2MFrameGrid.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
    // Unit indices beyond this are no frames of any timeline; it keeps the rounding within 64 bits.
    const double kFarthestIndex = 4e18;
    // Rounds that ask again the keys a candidate's region left more than one frame, once later keys narrowed it.
    const int kSettleRounds = 4;
    // Keys counted beside a document's own when its tries are counted: a few keys may take a few dozen.
    const size_t kKeysBeside = 64;
    // How far from a frame, in steps, a key may lie and have that frame for its nearest: half a step, short of the
    // time half way between two frames, which either may have (a region of grids cut at such ties would hold keys
    // only at frames the grid's own rounding does not give them).
    const double kNearest = 0.5 - 1e-9;
    // How far a corner of a region is drawn towards its centre when a grid is laid there.
    const double kTowardsCentre = 1e-3;
    const size_t kNone = size_t(-1);

    int64_t Nearest(double x)
    {
        return std::llround(std::max(-kFarthestIndex, std::min(kFarthestIndex, x)));
    }
} // namespace

std::vector<X2MFrameGrid::SKeyTime> X2MFrameGrid::Written(const std::vector<double> &vTimes,
                                                          const std::vector<double> &vHalfUnits,
                                                          const std::vector<bool> &vShortestFloats)
{
    const auto halfUnit = [&](size_t i) { return i < vHalfUnits.size() ? vHalfUnits[i] : 0.0; };
    // A writer that counts time in floats writes floats: every time lies within its half unit of one, or is written
    // as the shortest text of one.
    std::vector<bool> vShortest(vTimes.size());
    bool bFloats = true;
    for (size_t i = 0; i < vTimes.size() && bFloats; ++i)
    {
        const double t = vTimes[i];
        bFloats = std::fabs(t) <= double(FLT_MAX);
        vShortest[i] = bFloats && i < vShortestFloats.size() && vShortestFloats[i];
        bFloats = bFloats &&
                  (vShortest[i] || std::fabs(t - double(float(t))) <= halfUnit(i) + 4 * DBL_EPSILON * std::fabs(t));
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
        if (vShortest[i] || halfUnit(i) < std::min(fBelow, fAbove))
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
// M whole steps apart on any grid that holds them: the candidates are M = 1, 2, 3 .... A candidate is the region of
// grids, each the offset of P's frame from P's time and the step, that hold P at frame 0 and Q at frame M: a convex
// polygon. Each key, from the key nearest P on, cuts it down to the grids that hold the key at its frame where the
// region leaves the key one frame; the candidate ends at the first key the region cannot hold (the key that ended
// the last candidate is asked first). Keys left more than one frame are asked again once the region has narrowed,
// then each of their frames is tried in turn, every key judged against every other through the region. A candidate
// that holds every key is laid at the step nearest P and Q's difference as written, M steps, its origin in the middle
// of the room the region leaves it, and checked by the grid's own rule, key by key.
class X2MFrameGrid::CSearch
{
public:
    CSearch(const std::vector<std::vector<SKeyTime>> &vChannels, double fSpan, double fEnds, int64_t nMostSteps,
            size_t nTriesPerKey);
    // True with the grid when one holds every key.
    bool Run(X2MFrameGrid &grid);
    // Whether the search gave up trying frames before it knew that no grid holds the keys.
    bool GaveUp() const { return m_bGaveUp; }

private:
    struct SKey
    {
        double fTime = 0.0, fTolerance = 0.0;
        size_t nChannel = 0;
        size_t nPrevious = kNone, nNext = kNone; // the channel's nearest keys at other times
        double fFromP = 0.0, fReach = 0.0;       // its time from P's, and its tolerance with what arithmetic misses
    };
    // A grid: the offset of P's frame from P's time, and the step.
    struct SGrid
    {
        double fOffset, fStep;
    };
    // A convex polygon of grids; empty when no grid is left.
    typedef std::vector<SGrid> CRegion;
    enum EFrames
    {
        FRAMES_NONE,
        FRAMES_ONE,
        FRAMES_MANY
    };
    enum EFit
    {
        FIT_HELD,
        FIT_MISSED,
        FIT_TOO_MANY // more steps than a timeline keeps: every later candidate has more
    };

    // The frames (from P's) a candidate holds the first and last keys at, where bFixed.
    struct SEnds
    {
        bool bFixed = false;
        int64_t nFirst = 0, nLast = 0;
    };

    // P and Q; false when no two keys need two frames (every key within its tolerance of one time).
    bool ChoosePair();
    // The frames (from P's) at which a grid of the region can hold key n, between the frames of the neighbours its
    // channel has placed (and, where the candidate's ends are fixed, from its first frame to its last). With bFirst,
    // those at which the key can stand as the grid's first frame: its nearest frame or one after.
    EFrames Frames(size_t n, const CRegion &region, int64_t &nLow, int64_t &nHigh, bool bFirst = false) const;
    // Whether every grid of the region holds key n at some frame: its tolerance reaches half of every step.
    bool Free(size_t n, const CRegion &region) const;
    // Keeps the grids (o, h) of the region where s (o + j h) <= c.
    void Keep(CRegion &region, double j, double s, double c) const;
    // Cuts the region down to the grids that hold key n at frame j; false when none is left.
    bool Cut(CRegion &region, size_t n, int64_t j) const;
    // Asks key n of the candidate: false when no grid of the region holds it; places it where it has one frame.
    bool Ask(size_t n, CRegion &region, bool &bOpen);
    // Candidate m, its steps from fLow to fHigh: the region of grids that hold P at frame 0 and Q at frame m.
    bool Start(int64_t m, double fLow, double fHigh, CRegion &region);
    EFit Candidate(int64_t m, double fLow, double fHigh, const SEnds &ends, X2MFrameGrid &grid);
    // Makes the grid of a held candidate one of its fewest frames.
    void Fewest(int64_t m, double fLow, double fHigh, X2MFrameGrid &grid);
    // Tries the frames of the keys still open, depth first; true with the region cut down to a grid of them all.
    bool Branch(CRegion &region);
    // The grid of the region at the step nearest P and Q's difference as written, M steps, at the middle of the
    // offsets the region leaves it; false when arithmetic leaves that step no offset.
    bool AtNominal(const CRegion &region, SGrid &at) const;
    static SGrid Centre(const CRegion &region);
    // A grid of the region that holds every key by the grid's own rule, of the fewest frames among those tried.
    EFit Lay(const CRegion &region, X2MFrameGrid &grid) const;
    // The grid at a point of the region, from the first key's frame to the last key's (the candidate's ends where
    // they are fixed).
    X2MFrameGrid LayAt(const SGrid &at) const;
    bool HoldsEveryKey(const X2MFrameGrid &g) const;
    bool Placed(size_t n) const { return m_vStamp[n] == m_nStamp; }
    void Place(size_t n, int64_t nFrame)
    {
        m_vStamp[n] = m_nStamp;
        m_vFrame[n] = nFrame;
    }
    void Unplace(size_t n) { m_vStamp[n] = 0; }

    const double m_fSpan, m_fEnds;
    const int64_t m_nMostSteps;
    // The least step: s_fFinestStep, unless every key lies closer together.
    const double m_fLeast;
    std::vector<SKey> m_vKeys;
    std::vector<size_t> m_vByDistance; // the keys, nearest P first
    std::vector<uint64_t> m_vStamp;    // the candidate that gave the key its frame
    std::vector<int64_t> m_vFrame;
    std::vector<size_t> m_vOpen; // keys of the candidate left more than one frame
    mutable CRegion m_vKept;     // the corners Keep keeps
    uint64_t m_nStamp = 0;
    size_t m_nP = 0, m_nQ = 0, m_nWitness = kNone;
    std::vector<size_t> m_vFirst, m_vLast; // the keys at the first and at the last time
    size_t m_nTries = 0, m_nMostTries = 0;
    bool m_bGaveUp = false;
    double m_fCommon = 0.0;  // a time within every key's tolerance, where ChoosePair finds no pair
    double m_fNominal = 0.0; // the candidate's step as P and Q's times give it
    SEnds m_Ends;            // the candidate's first and last frames, where it fixes them
};

X2MFrameGrid::CSearch::CSearch(const std::vector<std::vector<SKeyTime>> &vChannels, double fSpan, double fEnds,
                               int64_t nMostSteps, size_t nTriesPerKey)
    : m_fSpan(fSpan), m_fEnds(fEnds), m_nMostSteps(nMostSteps),
      m_fLeast(fSpan < s_fFinestStep * (1 - s_fWholeSteps) ? 0.0 : s_fFinestStep * (1 - s_fWholeSteps))
{
    for (size_t c = 0; c < vChannels.size(); ++c)
    {
        const size_t nFirst = m_vKeys.size();
        for (size_t i = 0; i < vChannels[c].size(); ++i)
        {
            // Keys of a channel at one time stand at one frame: the one of them written most exactly stands for all.
            const SKeyTime &key = vChannels[c][i];
            if (m_vKeys.size() > nFirst && m_vKeys.back().fTime == key.fTime)
            {
                m_vKeys.back().fTolerance = std::min(m_vKeys.back().fTolerance, key.fTolerance);
                continue;
            }
            SKey k;
            k.fTime = key.fTime;
            k.fTolerance = key.fTolerance;
            k.nChannel = c;
            m_vKeys.push_back(k);
        }
        for (size_t i = nFirst + 1; i < m_vKeys.size(); ++i)
            m_vKeys[i].nPrevious = m_vKeys[i - 1].fTime != m_vKeys[i].fTime ? i - 1 : m_vKeys[i - 1].nPrevious;
        for (size_t i = m_vKeys.size(); i-- > nFirst + 1;)
            m_vKeys[i - 1].nNext = m_vKeys[i - 1].fTime != m_vKeys[i].fTime ? i : m_vKeys[i].nNext;
    }
    m_vStamp.assign(m_vKeys.size(), 0);
    m_vFrame.assign(m_vKeys.size(), 0);
    m_nMostTries = nTriesPerKey * (m_vKeys.size() + kKeysBeside);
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
        if (i == 0 || m_vKeys[i - 1].nChannel != k.nChannel)
        {
            size_t nEnd = i;
            while (nEnd + 1 < m_vKeys.size() && m_vKeys[nEnd + 1].nChannel == k.nChannel)
                ++nEnd;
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

X2MFrameGrid::CSearch::EFrames X2MFrameGrid::CSearch::Frames(size_t n, const CRegion &region, int64_t &nLow,
                                                             int64_t &nHigh, bool bFirst) const
{
    // A grid (o, h) holds the key at frame j where o + j h lies within its reach of its time: j between
    // (d - r - o) / h and (d + r - o) / h, whose least and most over the region lie at its corners.
    // It stands at its nearest frame: j also lies within half a frame of (d - o) / h; a key nearest a frame before
    // the first stands at the first, one nearest a frame after the last at the last.
    const SKey &k = m_vKeys[n];
    double fLow = HUGE_VAL, fHigh = -HUGE_VAL, fNearLow = HUGE_VAL, fNearHigh = -HUGE_VAL;
    for (const SGrid &g : region)
    {
        fLow = std::min(fLow, (k.fFromP - k.fReach - g.fOffset) / g.fStep);
        fHigh = std::max(fHigh, (k.fFromP + k.fReach - g.fOffset) / g.fStep);
        fNearLow = std::min(fNearLow, (k.fFromP - g.fOffset) / g.fStep - kNearest);
        fNearHigh = std::max(fNearHigh, (k.fFromP - g.fOffset) / g.fStep + kNearest);
    }
    int64_t nNearLow = Nearest(std::ceil(fNearLow)), nNearHigh = Nearest(std::floor(fNearHigh));
    if (bFirst)
        nNearHigh = INT64_MAX;
    else if (m_Ends.bFixed)
    {
        nNearLow = std::min(std::max(nNearLow, m_Ends.nFirst), m_Ends.nLast);
        nNearHigh = std::min(std::max(nNearHigh, m_Ends.nFirst), m_Ends.nLast);
    }
    nLow = std::max(Nearest(std::ceil(fLow)), nNearLow);
    nHigh = std::min(Nearest(std::floor(fHigh)), nNearHigh);
    // Keys of a channel at two times stand at two frames, in their order.
    if (k.nPrevious != kNone && Placed(k.nPrevious))
        nLow = std::max(nLow, m_vFrame[k.nPrevious] + 1);
    if (k.nNext != kNone && Placed(k.nNext))
        nHigh = std::min(nHigh, m_vFrame[k.nNext] - 1);
    return nHigh < nLow ? FRAMES_NONE : nHigh == nLow ? FRAMES_ONE : FRAMES_MANY;
}

bool X2MFrameGrid::CSearch::Free(size_t n, const CRegion &region) const
{
    double fMostStep = 0.0;
    for (const SGrid &g : region)
        fMostStep = std::max(fMostStep, g.fStep);
    return 2 * m_vKeys[n].fTolerance >= fMostStep;
}

void X2MFrameGrid::CSearch::Keep(CRegion &region, double fFrame, double s, double c) const
{
    const auto side = [&](const SGrid &g) { return s * (g.fOffset + fFrame * g.fStep) - c; };
    bool bIn = false, bOut = false;
    for (const SGrid &g : region)
        (side(g) <= 0 ? bIn : bOut) = true;
    if (!bOut)
        return;
    CRegion &kept = m_vKept;
    kept.clear();
    for (size_t i = 0; bIn && i < region.size(); ++i)
    {
        const SGrid &a = region[i], &b = region[(i + 1) % region.size()];
        const double fA = side(a), fB = side(b);
        if (fA <= 0)
            kept.push_back(a);
        if ((fA < 0 && fB > 0) || (fA > 0 && fB < 0))
        {
            const double t = fA / (fA - fB);
            const SGrid g = {a.fOffset + t * (b.fOffset - a.fOffset), a.fStep + t * (b.fStep - a.fStep)};
            if (kept.empty() || kept.back().fOffset != g.fOffset || kept.back().fStep != g.fStep)
                kept.push_back(g);
        }
    }
    region.swap(kept);
}

bool X2MFrameGrid::CSearch::Cut(CRegion &region, size_t n, int64_t j) const
{
    // Within the key's reach of its time, and its nearest frame: within half a step of it.
    const SKey &k = m_vKeys[n];
    Keep(region, double(j), 1.0, k.fFromP + k.fReach);
    Keep(region, double(j), -1.0, -(k.fFromP - k.fReach));
    if (2 * k.fReach > m_fLeast)
    {
        if (!m_Ends.bFixed || j != m_Ends.nFirst)
            Keep(region, double(j) - kNearest, 1.0, k.fFromP);
        if (!m_Ends.bFixed || j != m_Ends.nLast)
            Keep(region, double(j) + kNearest, -1.0, -k.fFromP);
    }
    return !region.empty();
}

bool X2MFrameGrid::CSearch::Ask(size_t n, CRegion &region, bool &bOpen)
{
    bOpen = false;
    if (Placed(n) || Free(n, region))
        return true;
    int64_t nLow = 0, nHigh = 0;
    switch (Frames(n, region, nLow, nHigh))
    {
        case FRAMES_NONE: return false;
        case FRAMES_ONE:
            if (!Cut(region, n, nLow))
                return false;
            Place(n, nLow);
            return true;
        case FRAMES_MANY: bOpen = true; return true;
    }
    return false;
}

bool X2MFrameGrid::CSearch::Branch(CRegion &region)
{
    // Levels of a depth-first search: an open key, the region before it took a frame, and its frames left to try,
    // its frame on the region's grid at the nominal step first, then outwards.
    struct SLevel
    {
        size_t nOpen;
        CRegion region;
        int64_t nLow, nHigh, nCentre, nTried;
    };
    std::vector<SLevel> vLevels;
    CRegion current = region;
    size_t i = 0;
    for (;;)
    {
        while (i < m_vOpen.size() && (Placed(m_vOpen[i]) || Free(m_vOpen[i], current)))
            ++i;
        if (i == m_vOpen.size())
        {
            region.swap(current);
            return true;
        }
        int64_t nLow = 0, nHigh = 0;
        if (Frames(m_vOpen[i], current, nLow, nHigh) != FRAMES_NONE)
        {
            const SKey &k = m_vKeys[m_vOpen[i]];
            SGrid at = {0.0, 0.0};
            if (!AtNominal(current, at))
                at = Centre(current);
            const int64_t nCentre = std::min(std::max(Nearest((k.fFromP - at.fOffset) / at.fStep), nLow), nHigh);
            vLevels.push_back({i, current, nLow, nHigh, nCentre, 0});
        }
        // The next frame of the deepest level that has one left.
        bool bPlaced = false;
        while (!bPlaced && !vLevels.empty())
        {
            SLevel &l = vLevels.back();
            const size_t n = m_vOpen[l.nOpen];
            Unplace(n);
            // Frames nCentre, nCentre - 1, nCentre + 1 ... within [nLow, nHigh].
            int64_t j = 0;
            bool bLeft = false;
            while (!bLeft && l.nTried <= 2 * (l.nHigh - l.nLow) + 1)
            {
                const int64_t nStep = (l.nTried + 1) / 2;
                j = l.nTried++ % 2 ? l.nCentre - nStep : l.nCentre + nStep;
                bLeft = j >= l.nLow && j <= l.nHigh;
            }
            if (!bLeft)
            {
                vLevels.pop_back();
                continue;
            }
            if (++m_nTries > m_nMostTries)
            {
                m_bGaveUp = true;
                for (const SLevel &v : vLevels)
                    Unplace(m_vOpen[v.nOpen]);
                return false;
            }
            current = l.region;
            if (Cut(current, n, j))
            {
                Place(n, j);
                i = l.nOpen + 1;
                bPlaced = true;
            }
        }
        if (!bPlaced)
            return false;
    }
}

X2MFrameGrid X2MFrameGrid::CSearch::LayAt(const SGrid &at) const
{
    // The grid through P's frame, from the first key's frame to the last key's: nearest frames rise with the time.
    const double fAtP = m_vKeys[m_nP].fTime + at.fOffset;
    const int64_t nLow = m_Ends.bFixed ? m_Ends.nFirst : Nearest((m_vKeys[m_vFirst.front()].fTime - fAtP) / at.fStep);
    const int64_t nHigh = m_Ends.bFixed ? m_Ends.nLast : Nearest((m_vKeys[m_vLast.front()].fTime - fAtP) / at.fStep);
    X2MFrameGrid g;
    g.m_fOrigin = fAtP + double(nLow) * at.fStep;
    g.m_fUnit = at.fStep;
    g.m_nUnits = nHigh - nLow;
    g.m_nFrames = size_t(std::max<int64_t>(nHigh - nLow, 0)) + 1;
    return g;
}

bool X2MFrameGrid::CSearch::HoldsEveryKey(const X2MFrameGrid &g) const
{
    // The grid's own rule, key by key: each key within its tolerance of its nearest frame, and not at the frame of
    // the key before it in its channel.
    for (const SKey &k : m_vKeys)
        if (!g.Holds(SKeyTime{k.fTime, k.fTolerance}) ||
            (k.nPrevious != kNone && g.KeyFrame(k.fTime) == g.KeyFrame(m_vKeys[k.nPrevious].fTime)))
            return false;
    return true;
}

X2MFrameGrid::CSearch::EFit X2MFrameGrid::CSearch::Lay(const CRegion &region, X2MFrameGrid &grid) const
{
    // The grid of the region at the step nearest P and Q's difference as written, M steps (keys written on an even
    // grid are laid on that grid), at the middle of the offsets the region leaves it; the region's centre; and the
    // region's corners, drawn a little towards the centre: the one of fewest frames that holds every key (loosely
    // written first or last keys stand at the frames the grid gives them), the first of them where several have as
    // few. A nominal step outside the region is tried last: its grid lies on the region's edge, keys at the ends of
    // their tolerances.
    std::vector<X2MFrameGrid> vTried;
    SGrid at = {0.0, 0.0};
    const bool bNominal = AtNominal(region, at), bInside = bNominal && at.fStep == m_fNominal;
    if (bInside)
        vTried.push_back(LayAt(at));
    const SGrid centre = Centre(region);
    vTried.push_back(LayAt(centre));
    for (const SGrid &g : region)
        vTried.push_back(LayAt({g.fOffset + kTowardsCentre * (centre.fOffset - g.fOffset),
                                g.fStep + kTowardsCentre * (centre.fStep - g.fStep)}));
    if (bNominal && !bInside)
        vTried.push_back(LayAt(at));
    std::stable_sort(vTried.begin(), vTried.end(),
                     [](const X2MFrameGrid &a, const X2MFrameGrid &b) { return a.m_nUnits < b.m_nUnits; });
    bool bTooMany = false;
    for (const X2MFrameGrid &g : vTried)
    {
        if (g.m_nUnits > m_nMostSteps)
            bTooMany = true;
        else if (g.m_nUnits >= 0 && HoldsEveryKey(g))
        {
            grid = g;
            return FIT_HELD;
        }
    }
    return bTooMany ? FIT_TOO_MANY : FIT_MISSED;
}

bool X2MFrameGrid::CSearch::AtNominal(const CRegion &region, SGrid &at) const
{
    double fLeast = HUGE_VAL, fMost = -HUGE_VAL;
    for (const SGrid &g : region)
    {
        fLeast = std::min(fLeast, g.fStep);
        fMost = std::max(fMost, g.fStep);
    }
    const double fStep = std::min(std::max(m_fNominal, fLeast), fMost);
    double fLow = HUGE_VAL, fHigh = -HUGE_VAL;
    for (size_t i = 0; i < region.size(); ++i)
    {
        const SGrid &a = region[i], &b = region[(i + 1) % region.size()];
        if (std::min(a.fStep, b.fStep) > fStep || std::max(a.fStep, b.fStep) < fStep)
            continue;
        const double t = a.fStep == b.fStep ? 0.0 : (fStep - a.fStep) / (b.fStep - a.fStep);
        const double o = a.fOffset + t * (b.fOffset - a.fOffset);
        fLow = std::min({fLow, o, a.fStep == b.fStep ? b.fOffset : o});
        fHigh = std::max({fHigh, o, a.fStep == b.fStep ? b.fOffset : o});
    }
    at = {0.5 * (fLow + fHigh), fStep};
    return fLow <= fHigh;
}

X2MFrameGrid::CSearch::SGrid X2MFrameGrid::CSearch::Centre(const CRegion &region)
{
    SGrid c = {0.0, 0.0};
    for (const SGrid &g : region)
        c = {c.fOffset + g.fOffset / double(region.size()), c.fStep + g.fStep / double(region.size())};
    return c;
}

bool X2MFrameGrid::CSearch::Start(int64_t m, double fLow, double fHigh, CRegion &region)
{
    ++m_nStamp;
    const SKey &p = m_vKeys[m_nP], &q = m_vKeys[m_nQ];
    m_fNominal = std::fabs(q.fFromP) / double(m);
    const int64_t nQ = q.fFromP > 0 ? m : -m;
    Place(m_nP, 0);
    Place(m_nQ, nQ);
    region = {{-p.fReach, fLow}, {p.fReach, fLow}, {p.fReach, fHigh}, {-p.fReach, fHigh}};
    return Cut(region, m_nP, 0) && Cut(region, m_nQ, nQ);
}

X2MFrameGrid::CSearch::EFit X2MFrameGrid::CSearch::Candidate(int64_t m, double fLow, double fHigh, const SEnds &ends,
                                                             X2MFrameGrid &grid)
{
    CRegion region;
    m_Ends = ends;
    if (!Start(m, fLow, fHigh, region))
        return FIT_MISSED;
    // The first and last keys at the frames asked for.
    const auto fix = [&](const std::vector<size_t> &v, int64_t j)
    {
        for (size_t n : v)
        {
            if (Placed(n) ? m_vFrame[n] != j : !Cut(region, n, j))
                return false;
            Place(n, j);
        }
        return true;
    };
    if (ends.bFixed && (!fix(m_vFirst, ends.nFirst) || !fix(m_vLast, ends.nLast)))
        return FIT_MISSED;
    bool bOpen = false;
    if (m_nWitness != kNone && !Ask(m_nWitness, region, bOpen))
        return FIT_MISSED;
    m_vOpen.clear();
    for (size_t n : m_vByDistance)
    {
        if (!Ask(n, region, bOpen))
        {
            m_nWitness = n;
            return FIT_MISSED;
        }
        if (bOpen)
            m_vOpen.push_back(n);
    }
    // The keys left more than one frame, again, as long as the region narrows.
    for (int nRound = 0; nRound < kSettleRounds && !m_vOpen.empty(); ++nRound)
    {
        const size_t nWas = m_vOpen.size();
        size_t nKept = 0;
        for (size_t n : m_vOpen)
        {
            if (!Ask(n, region, bOpen))
            {
                m_nWitness = n;
                return FIT_MISSED;
            }
            if (bOpen)
                m_vOpen[nKept++] = n;
        }
        m_vOpen.resize(nKept);
        if (nKept == nWas)
            break;
    }
    if (!m_vOpen.empty() && !Branch(region))
        return FIT_MISSED;
    return Lay(region, grid);
}

void X2MFrameGrid::CSearch::Fewest(int64_t m, double fLow, double fHigh, X2MFrameGrid &grid)
{
    // Loosely written first or last keys may stand at more than one frame: the candidate again with them one step
    // closer together, at each frame the first keys can have, while one holds.
    for (int64_t nSteps = int64_t(grid.Frames()) - 2; nSteps >= 1 && !m_bGaveUp; --nSteps)
    {
        CRegion region;
        int64_t nLow = 0, nHigh = 0;
        m_Ends = SEnds();
        if (!Start(m, fLow, fHigh, region) || Frames(m_vFirst.front(), region, nLow, nHigh, true) == FRAMES_NONE)
            return;
        bool bCloser = false;
        for (int64_t j = nLow; j <= nHigh && !bCloser; ++j)
        {
            X2MFrameGrid g;
            bCloser = Candidate(m, fLow, fHigh, SEnds{true, j, j + nSteps}, g) == FIT_HELD &&
                      int64_t(g.Frames()) - 1 <= nSteps;
            if (bCloser)
                grid = g;
        }
        if (!bCloser)
            return;
    }
}

bool X2MFrameGrid::CSearch::Run(X2MFrameGrid &grid)
{
    if (!ChoosePair())
    {
        grid = Between(m_fCommon, m_fCommon, 0);
        return true;
    }
    // Times from P's, and each tolerance with what the arithmetic of the search may miss: half of what the grid's
    // own rule allows it, so that a grid of the region holds every key by that rule.
    const double tP = m_vKeys[m_nP].fTime;
    for (SKey &k : m_vKeys)
    {
        k.fFromP = k.fTime - tP;
        k.fReach = k.fTolerance + 0.25 * s_fArithmetic * (std::fabs(k.fTime) + std::fabs(tP) + m_fSpan);
    }
    double fFirst = HUGE_VAL, fLast = -HUGE_VAL;
    for (const SKey &k : m_vKeys)
    {
        fFirst = std::min(fFirst, k.fTime);
        fLast = std::max(fLast, k.fTime);
    }
    for (size_t i = 0; i < m_vKeys.size(); ++i)
    {
        if (m_vKeys[i].fTime == fFirst)
            m_vFirst.push_back(i);
        if (m_vKeys[i].fTime == fLast)
            m_vLast.push_back(i);
    }
    const SKey &p = m_vKeys[m_nP], &q = m_vKeys[m_nQ];
    const double d = std::fabs(q.fFromP), s = p.fReach + q.fReach;
    for (int64_t m = 1; m <= m_nMostSteps && !m_bGaveUp; ++m)
    {
        const double fHigh = (d + s) / double(m);
        if (fHigh < m_fLeast)
            break;
        const double fLow = std::max({(d - s) / double(m), m_fLeast, std::numeric_limits<double>::min()});
        // Every grid from here on, its steps no longer than these, has more steps than a timeline keeps.
        if ((m_fSpan - m_fEnds) / fHigh > double(m_nMostSteps) + s_fWholeSteps)
            break;
        const EFit e = Candidate(m, fLow, fHigh, SEnds(), grid);
        if (e == FIT_HELD)
        {
            Fewest(m, fLow, fHigh, grid);
            return true;
        }
        if (e == FIT_TOO_MANY)
            break;
    }
    return false;
}

bool X2MFrameGrid::Find(const std::vector<std::vector<SKeyTime>> &vChannels, size_t nMaxFrames, X2MFrameGrid &grid,
                        bool *pbGaveUp, size_t nTriesPerKey)
{
    grid = X2MFrameGrid();
    if (pbGaveUp)
        *pbGaveUp = false;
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
    CSearch search(vChannels, fSpan, first.fTolerance + last.fTolerance, int64_t(fMostSteps), nTriesPerKey);
    if (search.Run(grid))
        return true;
    if (pbGaveUp)
        *pbGaveUp = search.GaveUp();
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
