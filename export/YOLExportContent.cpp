// Scene-content record defaults.
#include "YOLExportContent.h"

SNodeTM::SNodeTM()
    : vPos{0.0f, 0.0f, 0.0f}, qRot{0.0f, 0.0f, 0.0f, 1.0f}, sScale{{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}, 0.0f}
{
    YOLTMatrixIdentityF(mMatrix);
}

void SNodeTM::RebuildMatrix()
{
    YOLTMATRIXf mRotation, mTranslation;
    YOLTMatrixScalingF(mMatrix, sScale.vScale.x, sScale.vScale.y, sScale.vScale.z);
    YOLTMatrixRotationQuaternionF(mRotation, qRot);
    YOLTMatrixMultiplyF(mMatrix, mMatrix, mRotation);
    YOLTMatrixTranslationF(mTranslation, vPos.x, vPos.y, vPos.z);
    YOLTMatrixMultiplyF(mMatrix, mMatrix, mTranslation);
}
