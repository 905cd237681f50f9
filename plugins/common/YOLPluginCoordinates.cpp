// How the model file keeps the transforms of each coordinate system.
#include "YOLPluginCoordinates.h"

void YOLPluginStoreTransform(SNodeTM &sTM, int32_t nCoordSystem)
{
    if (nCoordSystem != kPluginDirectX)
        return;
    sTM.qRot = YOLTQUATERNIONf{-sTM.qRot.x, -sTM.qRot.y, -sTM.qRot.z, sTM.qRot.w};
}

const int32_t *YOLPluginCornerOrder(int32_t nCoordSystem)
{
    static const int32_t s_anAsHost[3] = {0, 1, 2};
    static const int32_t s_anMirrored[3] = {1, 0, 2};
    return nCoordSystem == kPluginDirectX ? s_anMirrored : s_anAsHost;
}
