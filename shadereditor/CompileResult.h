// The result of one offline compile of a document tab: state, log, per-line counts and totals.
#pragma once

#include <fx.h>

#include <vector>

// A plain record with value semantics. The state only rises during a compile (SetError keeps the larger one).
struct SCompile
{
    // Flag values of a compile.
    static constexpr int VERTEX = 0;
    static constexpr int FRAGMENT = 1;
    static constexpr int NOWARN = 2;
    static constexpr int PROFILE = 4;
    static constexpr int DEL_OUTFILES = 8;
    // States.
    static constexpr int SUCCESS = 0;
    static constexpr int COMPILE_FAILED = 1;
    static constexpr int CANCELLED = 2;
    static constexpr int CRITICAL_ERROR = 3;

    int state = SUCCESS;
    FXString log;
    std::vector<int> counts; // entry i: cycles of source line i + 1, -1 for none
    int totalCycles = 0;
    int generatedCycles = 0;
    int shaderCount = 0; // effect-file shaders compiled without error; 0 for a plain shader

    void SetError(int nState) { state = FXMAX(state, nState); }
    void Clear() { *this = SCompile(); }
};
