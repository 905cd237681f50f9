// Stand-in of the 3ds Max SDK's basic types: times, class identifiers, intervals and the text type.
// The SDK's names live in the namespace yolmax, made global by the using-directive below, so that a
// plug-in reads as one written for the host; a file that also sees the export back end's maths
// (which has a Quat of its own) defines YOLMAX_NO_GLOBAL_NAMES and qualifies them.
#pragma once

#include "windows.h"

namespace yolmax
{
    // Host time in ticks; the host has GetTicksPerFrame() ticks per frame.
    typedef int TimeValue;
    typedef ULONG SClass_ID;

    // A time span; the host's calls that take one report how long their answer stays valid.
    class Interval
    {
    public:
        Interval() = default;
        Interval(TimeValue tStart, TimeValue tEnd) : m_tStart(tStart), m_tEnd(tEnd) {}
        TimeValue Start() const { return m_tStart; }
        TimeValue End() const { return m_tEnd; }
        void Set(TimeValue tStart, TimeValue tEnd)
        {
            m_tStart = tStart;
            m_tEnd = tEnd;
        }

    private:
        TimeValue m_tStart = 0;
        TimeValue m_tEnd = 0;
    };

    // A class's identifier: two 32-bit words.
    class Class_ID
    {
    public:
        constexpr Class_ID() = default;
        constexpr Class_ID(ULONG a, ULONG b) : m_a(a), m_b(b) {}
        constexpr ULONG PartA() const { return m_a; }
        constexpr ULONG PartB() const { return m_b; }
        constexpr bool operator==(const Class_ID &o) const { return m_a == o.m_a && m_b == o.m_b; }
        constexpr bool operator!=(const Class_ID &o) const { return !(*this == o); }

    private:
        ULONG m_a = 0xFFFFFFFF;
        ULONG m_b = 0xFFFFFFFF;
    };
} // namespace yolmax

#ifndef YOLMAX_NO_GLOBAL_NAMES
using namespace yolmax;
#endif
