// The fields of view a model holds, for both exporter plug-ins: the viewer looks through a camera by the tangent of
// half its field of view, so a model holds one of more than 0 and less than 180 degrees, kept in radians as a float.
#pragma once

#include <string>

// Whether the model holds the field of view fRadians, as the float it keeps: more than 0 (at least the smallest
// normal float, whose tangent's inverse a float still holds) and less than 180 degrees; false for a value that is not
// a number.
bool YOLPluginHoldsFieldOfView(double fRadians);

// A field of view as warnings name one the model does not hold: "200 degrees, which a model cannot hold (it holds
// more than 0 and less than 180 degrees)".
std::string YOLPluginUnheldFieldOfView(double fRadians);
