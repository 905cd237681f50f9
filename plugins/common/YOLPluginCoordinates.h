// How the model file keeps the transforms of each coordinate system, for both exporter plug-ins: a DirectX file
// (cS 1) keeps its rotations conjugated (YOLTModelFileRotation); its matrices, and the rotations of every other
// system, are kept as they place the node.
#pragma once

#include <cstdint>

#include "YOLExportContent.h"
#include "YOLTModelConventions.h"

// The transform sample as the model file keeps it in the coordinate system: the rotation as
// YOLTModelFileRotation gives it; nothing else changes.
void YOLPluginStoreTransform(SNodeTM &sTM, int32_t nCoordSystem);
