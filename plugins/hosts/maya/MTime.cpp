// Time values and the animation control of the Maya stand-in: the scene's time settings.
#include <maya/MAnimControl.h>
#include <maya/MTime.h>

#include "YOLMayaHost.h"

namespace
{
    // Frames per second of the frame units, by unit; 0 for the others.
    double FramesPerSecond(MTime::Unit eUnit)
    {
        switch (eUnit)
        {
            case MTime::kGames: return 15.0;
            case MTime::kFilm: return 24.0;
            case MTime::kPALFrame: return 25.0;
            case MTime::kNTSCFrame: return 30.0;
            case MTime::kShowScan: return 48.0;
            case MTime::kPALField: return 50.0;
            case MTime::kNTSCField: return 60.0;
            default: return 0.0;
        }
    }

    // One of the unit as a ratio of whole seconds, nSeconds / nParts; nParts 0 for kInvalid and kLast.
    struct SRatio
    {
        double nSeconds;
        double nParts;
    };

    SRatio Ratio(MTime::Unit eUnit)
    {
        switch (eUnit)
        {
            case MTime::kHours: return {3600.0, 1.0};
            case MTime::kMinutes: return {60.0, 1.0};
            case MTime::kSeconds: return {1.0, 1.0};
            case MTime::kMilliseconds: return {1.0, 1000.0};
            default: return {1.0, FramesPerSecond(eUnit)};
        }
    }

    double Seconds(MTime::Unit eUnit)
    {
        const SRatio r = Ratio(eUnit);
        return r.nParts > 0.0 ? r.nSeconds / r.nParts : 0.0;
    }

    SMayaTime &SceneTime()
    {
        return CMayaHost::Get().Scene().Time();
    }

    MTime InScene(double fFrames)
    {
        return MTime(fFrames, MTime::uiUnit());
    }
} // namespace

MTime::MTime() : m_eUnit(uiUnit())
{
}

MStatus MTime::setUnit(Unit eUnit)
{
    if (Seconds(eUnit) == 0.0)
        return MS::kInvalidParameter;
    m_eUnit = eUnit;
    return MS::kSuccess;
}

// value * (from seconds / from parts) / (to seconds / to parts), as one ratio of whole numbers, so that a
// whole number of frames stays whole in its own unit and in any unit it divides.
double MTime::as(Unit eUnit) const
{
    const SRatio sFrom = Ratio(m_eUnit), sTo = Ratio(eUnit);
    if (sFrom.nParts == 0.0 || sTo.nParts == 0.0)
        return 0.0;
    const double fNumerator = sFrom.nSeconds * sTo.nParts, fDenominator = sFrom.nParts * sTo.nSeconds;
    return fNumerator == fDenominator ? m_fValue : m_fValue * fNumerator / fDenominator;
}

MTime::Unit MTime::uiUnit()
{
    const double fRate = SceneTime().fFramesPerSecond;
    for (int n = kGames; n <= kNTSCField; ++n)
        if (FramesPerSecond(Unit(n)) == fRate)
            return Unit(n);
    return kFilm;
}

MTime MAnimControl::minTime()
{
    return InScene(SceneTime().fPlaybackMin);
}

MTime MAnimControl::maxTime()
{
    return InScene(SceneTime().fPlaybackMax);
}

MTime MAnimControl::animationStartTime()
{
    return InScene(SceneTime().fAnimationStart);
}

MTime MAnimControl::animationEndTime()
{
    return InScene(SceneTime().fAnimationEnd);
}

MTime MAnimControl::currentTime()
{
    return InScene(SceneTime().fCurrent);
}

MStatus MAnimControl::setCurrentTime(const MTime &sTime)
{
    if (Seconds(sTime.unit()) == 0.0)
        return MS::kInvalidParameter;
    SceneTime().fCurrent = sTime.as(MTime::uiUnit());
    return MS::kSuccess;
}
