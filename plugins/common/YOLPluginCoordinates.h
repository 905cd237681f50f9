// How the model file keeps the transforms of each coordinate system, for both exporter plug-ins: a DirectX file
// (cS 1) keeps its rotations conjugated, as the viewer and Collada2MEK read them; its matrices, and the rotations
// of every other system, are kept as they place the node.
#pragma once

#include <cstdint>

#include "YOLExportContent.h"

// The coordinate system whose rotations the model file keeps conjugated (and whose space is a mirror of z).
const int32_t kPluginDirectX = 1;

// The transform sample as the model file keeps it in the coordinate system: for DirectX the rotation (x, y, z, w)
// becomes (-x, -y, -z, w); nothing else changes.
void YOLPluginStoreTransform(SNodeTM &sTM, int32_t nCoordSystem);

// The host's corner of each of a face's three corners, in the order the model file keeps them in the coordinate
// system: DirectX space is a mirror, so a face's first two corners trade places there and the face turns about its
// normals as in the host.
const int32_t *YOLPluginCornerOrder(int32_t nCoordSystem);
