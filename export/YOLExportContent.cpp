// Scene-content record defaults.
#include "YOLExportContent.h"

SNodeTM::SNodeTM()
    : vPos{0.0f, 0.0f, 0.0f}, qRot{0.0f, 0.0f, 0.0f, 1.0f}, sScale{{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 0.0f}
{
    YOLTMatrixIdentityF(mMatrix);
}
