// MTime of the Maya stand-in: a time value with its unit. The scene's time unit (uiUnit) is the unit
// of its frames. Units convert exactly by the ratio of their lengths in whole numbers: a whole number of
// frames stays whole in its own unit (and in any unit whose frames it fills exactly).
#pragma once

#include <maya/MStatus.h>

class MTime
{
public:
    enum Unit
    {
        kInvalid,
        kHours,
        kMinutes,
        kSeconds,
        kMilliseconds,
        kGames,     // 15 frames per second
        kFilm,      // 24
        kPALFrame,  // 25
        kNTSCFrame, // 30
        kShowScan,  // 48
        kPALField,  // 50
        kNTSCField, // 60
        kLast
    };

    // Zero in the scene's unit.
    MTime();
    MTime(double fValue, Unit eUnit) : m_fValue(fValue), m_eUnit(eUnit) {}

    double value() const { return m_fValue; }
    Unit unit() const { return m_eUnit; }
    MStatus setValue(double fValue)
    {
        m_fValue = fValue;
        return MS::kSuccess;
    }
    // Keeps the value, so the time changes.
    MStatus setUnit(Unit eUnit);
    // The time in another unit; 0 for kInvalid or kLast.
    double as(Unit eUnit) const;

    // The scene's time unit; kFilm when its rate is none of the units'.
    static Unit uiUnit();

private:
    double m_fValue = 0.0;
    Unit m_eUnit = kFilm;
};
