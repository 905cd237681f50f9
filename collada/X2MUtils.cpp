// X2MUtils: matrix, quaternion and coordinate-conversion functions of the converter.
#include "X2MUtils.h"

#include <cmath>

#include "CEl_Array.h"
#include "X2MHub.h"
#include "YOLExportPolarDecomp.h"
#include "YOLTModelConventions.h"

namespace g_Axis
{
    const YOLTVec3 X(1.0f, 0.0f, 0.0f);
    const YOLTVec3 Y(0.0f, 1.0f, 0.0f);
    const YOLTVec3 Z(0.0f, 0.0f, 1.0f);
} // namespace g_Axis

namespace X2MUtils
{
    namespace
    {
        const double kHalfPi = 1.5707963267948966;
        // cos² of the angle about Z below which GetEuler takes a pole: the angle is 90 degrees to 1e-6 rad.
        const double kPoleCosSquared = 1e-12;
        // The cosine of the angle between two axes above which a matrix shears: far above float noise, which
        // stays near 1e-7 of the axis lengths, and below any shear a document means.
        const double kShearCosine = 1e-4;
    } // namespace

    YOLTMat4 GetYOLTMatrixFromDAEMatrix(const float *pfValues)
    {
        YOLTMat4 m;
        if (!pfValues)
            return m;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                m.f[4 * c + r] = pfValues[4 * r + c];
        return m;
    }

    bool GetMatrixFromArray(unsigned int nStart, const CDAEObject *pFloatArray, YOLTMat4 &mOut)
    {
        const CEl_Float_array *pArray = pFloatArray && pFloatArray->GetType() == DAE_FLOAT_ARRAY
                                            ? static_cast<const CEl_Float_array *>(pFloatArray)
                                            : nullptr;
        if (!pArray || pArray->GetCount() <= 0)
            return false;
        // 64-bit arithmetic: nStart + 15 must not wrap.
        if (uint64_t(nStart) + 15u >= uint64_t(pArray->GetCount()))
            return false;
        mOut = GetYOLTMatrixFromDAEMatrix(pArray->GetValues() + nStart);
        return true;
    }

    YOLTMat4 GetYOLTMatrixFromAngleAxis(const YOLTVec3 &vAxis, float fDegrees)
    {
        const float r = fDegrees * 0.017453292f;
        const float s = sinf(r), c = cosf(r), t = 1.0f - c;
        const float x = vAxis.x, y = vAxis.y, z = vAxis.z;
        YOLTMat4 m;
        m.f[0] = c + t * x * x;
        m.f[1] = t * x * y - z * s;
        m.f[2] = t * x * z + y * s;
        m.f[3] = 0.0f;
        m.f[4] = t * x * y + z * s;
        m.f[5] = c + t * y * y;
        m.f[6] = t * y * z - x * s;
        m.f[7] = 0.0f;
        m.f[8] = t * x * z - y * s;
        m.f[9] = t * y * z + x * s;
        m.f[10] = c + t * z * z;
        m.f[11] = 0.0f;
        m.f[12] = m.f[13] = m.f[14] = 0.0f;
        m.f[15] = 1.0f;
        return m;
    }

    YOLTVec3 GetEuler(YOLTQUATERNIONf q)
    {
        // Double precision: near the poles the angles about X and Y come from small differences, and their
        // composition must still give the quaternion back.
        double x = q.x, y = q.y, z = q.z, w = q.w;
        const double fLength = std::sqrt(x * x + y * y + z * z + w * w);
        if (!(fLength > 0.0) || !std::isfinite(fLength))
            return YOLTVec3(0.0f, 0.0f, 0.0f);
        x /= fLength;
        y /= fLength;
        z /= fLength;
        w /= fLength;
        const double fTest = x * y + z * w;
        // Only where the angle about Z is a right angle to float precision do the other two angles merge.
        const double fCosSquared = 1.0 - 4.0 * fTest * fTest;
        if (fCosSquared < kPoleCosSquared)
        {
            const double fSide = fTest > 0.0 ? 1.0 : -1.0;
            return YOLTVec3(0.0f, float(fSide * kHalfPi), float(fSide * 2.0 * std::atan2(x, w)));
        }
        return YOLTVec3(float(std::atan2(2.0 * x * w - 2.0 * y * z, 1.0 - 2.0 * x * x - 2.0 * z * z)),
                        float(std::atan2(2.0 * fTest, std::sqrt(fCosSquared))),
                        float(std::atan2(2.0 * y * w - 2.0 * x * z, 1.0 - 2.0 * y * y - 2.0 * z * z)));
    }

    void ReorderMatrix(YOLTMat4 &m, EOrder eOrder)
    {
        SNodeTM sTM;
        CopyTransform(&sTM, &m);
        const YOLTMat4 T = YOLTMat4::Translation(sTM.vPos.x, sTM.vPos.y, sTM.vPos.z);
        const YOLTMat4 S = YOLTMat4::Scale(sTM.sScale.vScale.x, sTM.sScale.vScale.y, sTM.sScale.vScale.z);
        if (eOrder == EORDER_XYZ)
        {
            // The angles of GetEuler rotate about Y first, then Z, then X.
            const YOLTVec3 a = GetEuler(sTM.qRot);
            m = T * YOLTMat4::RotationX(a.x) * YOLTMat4::RotationZ(a.y) * YOLTMat4::RotationY(a.z) * S;
        }
        else
        {
            // The angles of the inverse rotation, negated and composed the other way round: X first, then Z,
            // then Y.
            const YOLTQUATERNIONf qInverse = {-sTM.qRot.x, -sTM.qRot.y, -sTM.qRot.z, sTM.qRot.w};
            const YOLTVec3 a = GetEuler(qInverse);
            m = T * YOLTMat4::RotationY(-a.z) * YOLTMat4::RotationZ(-a.y) * YOLTMat4::RotationX(-a.x) * S;
        }
    }

    bool CopyTransform(SNodeTM *pTarget, const YOLTMATRIXf *pMatrix)
    {
        if (!pTarget || !pMatrix)
            return false;
        // A matrix with a value that is not finite splits into the identity parts.
        if (!YOLExportNodeTMFromMatrix(*pTarget, *pMatrix))
        {
            SNodeTMToDefault(*pTarget);
            pTarget->mMatrix = *pMatrix;
        }
        return true;
    }

    bool HoldsShear(const YOLTMat4 &m)
    {
        // Row i of the stored matrix is the image of axis i.
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j)
            {
                double fDot = 0.0, fLengthI = 0.0, fLengthJ = 0.0;
                for (int k = 0; k < 3; ++k)
                {
                    fDot += double(m.f[4 * i + k]) * double(m.f[4 * j + k]);
                    fLengthI += double(m.f[4 * i + k]) * double(m.f[4 * i + k]);
                    fLengthJ += double(m.f[4 * j + k]) * double(m.f[4 * j + k]);
                }
                if (std::fabs(fDot) > kShearCosine * std::sqrt(fLengthI * fLengthJ))
                    return true;
            }
        return false;
    }

    void SNodeTMToDefault(SNodeTM &sTM)
    {
        sTM.vPos = {0.0f, 0.0f, 0.0f};
        sTM.qRot = {0.0f, 0.0f, 0.0f, 1.0f};
        sTM.sScale.vScale = {1.0f, 1.0f, 1.0f};
        sTM.sScale.vStretchAxis = {0.0f, 0.0f, 0.0f};
        sTM.sScale.fStretchAngle = 0.0f;
        YOLTMatrixIdentityF(sTM.mMatrix);
    }

    void ConvertSpace(YOLTVECTOR3f &v, int nCode)
    {
        switch (nCode)
        {
            case 2: v = {v.x, v.y, -v.z}; break;
            case 3: v = {v.x, v.z, -v.y}; break;
            case 4: v = {v.x, v.z, v.y}; break;
            // X up: the document's up (x) becomes y and its right (-y) becomes x, a quarter turn about z.
            case 5: v = {-v.y, v.x, v.z}; break;
            case 6: v = {-v.y, v.x, -v.z}; break;
            default: break;
        }
    }

    void ConvertSpace(YOLTQUATERNIONf &q, int nCode)
    {
        switch (nCode)
        {
            case 2: q = {q.x, q.y, -q.z, q.w}; break;
            case 3: q = {q.x, q.z, -q.y, q.w}; break;
            case 4: q = {q.x, q.z, q.y, q.w}; break;
            case 5: q = {-q.y, q.x, q.z, q.w}; break;
            case 6: q = {-q.y, q.x, -q.z, q.w}; break;
            default: break;
        }
    }

    void ConvertSpace(SScale &s, int nCode)
    {
        if (nCode == 3 || nCode == 4)
            s.vScale = {s.vScale.x, s.vScale.z, s.vScale.y};
        else if (nCode == 5 || nCode == 6)
            s.vScale = {s.vScale.y, s.vScale.x, s.vScale.z};
    }

    void ConvertSpace(YOLTVECTOR3f &v)
    {
        ConvertSpace(v, X2MHub::inst().GetSystemConversion());
    }
    void ConvertSpace(YOLTQUATERNIONf &q)
    {
        ConvertSpace(q, X2MHub::inst().GetSystemConversion());
    }
    void ConvertSpace(SScale &s)
    {
        ConvertSpace(s, X2MHub::inst().GetSystemConversion());
    }

    void RebuildMatrix(SNodeTM &sTM)
    {
        sTM.RebuildMatrix();
    }

    bool TurnsLightsAndCameras()
    {
        const int nCode = X2MHub::inst().GetSystemConversion();
        return nCode == 0 || nCode == 1 || nCode == 2 || nCode == 5 || nCode == 6;
    }

    bool TurnsXUp()
    {
        const int nCode = X2MHub::inst().GetSystemConversion();
        return nCode == 5 || nCode == 6;
    }

    void PlacingMatrix(SNodeTM &sTM)
    {
        SNodeTM sPlaced = sTM;
        sPlaced.qRot = YOLTModelFileRotation(sTM.qRot, kYOLTCoordSystemDirectX);
        sPlaced.RebuildMatrix();
        sTM.mMatrix = sPlaced.mMatrix;
    }

    void MatrixRotationQuaternion(YOLTMATRIXf &mOut, const YOLTQUATERNIONf &q)
    {
        YOLTMatrixRotationQuaternionF(mOut, q);
    }

    int GetEnumValue(const char *pszText, const SMatch *psTable, int nRows)
    {
        for (int i = 0; psTable && i < nRows; ++i)
            if (X2MStr::icmp(pszText, psTable[i].pszName) == 0)
                return psTable[i].nValue;
        return 0;
    }

    const char *GetEnumString(int nValue, const SMatch *psTable, int nRows)
    {
        for (int i = 0; psTable && i < nRows; ++i)
            if (psTable[i].nValue == nValue)
                return psTable[i].pszText;
        return "NONE";
    }

    int GetExportFormat(const CYOLTString &sOutput)
    {
        const uint32_t nDot = sOutput.find_last_of('.');
        if (nDot == CYOLTString::npos || nDot == 0)
            return 0;
        const char *pszExt = sOutput.c_str() + nDot;
        if (X2MStr::icmp(pszExt, ".cpp") == 0)
            return 2;
        if (X2MStr::icmp(pszExt, ".h") == 0)
            return 1;
        return 0;
    }
} // namespace X2MUtils
