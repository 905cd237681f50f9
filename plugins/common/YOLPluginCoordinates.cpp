// How the model file keeps the transforms of each coordinate system.
#include "YOLPluginCoordinates.h"

void YOLPluginStoreTransform(SNodeTM &sTM, int32_t nCoordSystem)
{
    if (nCoordSystem != kPluginDirectX)
        return;
    sTM.qRot = YOLTQUATERNIONf{-sTM.qRot.x, -sTM.qRot.y, -sTM.qRot.z, sTM.qRot.w};
}
