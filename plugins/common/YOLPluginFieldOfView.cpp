// The fields of view a model holds.
#include "YOLPluginFieldOfView.h"

#include <cfloat>

#include "YOLTFormat.h"

namespace
{
    // Half a turn as a float: it lies above the real one, so the tangent of its half is already negative.
    const float kHalfTurn = 3.14159265358979f;
    const double kDegreesPerRadian = 180.0 / 3.14159265358979323846;
} // namespace

bool YOLPluginHoldsFieldOfView(double fRadians)
{
    if (!(fRadians > 0.0 && fRadians < 4.0))
        return false;
    const float f = float(fRadians);
    return f >= FLT_MIN && f < kHalfTurn;
}

std::string YOLPluginUnheldFieldOfView(double fRadians)
{
    return CYOLTFormat("%g degrees, which a model cannot hold (it holds more than 0 and less than 180 degrees)",
                       fRadians * kDegreesPerRadian)
        .c_str();
}
