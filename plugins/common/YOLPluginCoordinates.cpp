// How the model file keeps the transforms of each coordinate system.
#include "YOLPluginCoordinates.h"

void YOLPluginStoreTransform(SNodeTM &sTM, int32_t nCoordSystem)
{
    sTM.qRot = YOLTModelFileRotation(sTM.qRot, nCoordSystem);
}
