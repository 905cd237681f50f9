// The scene walk's material, camera and light readers.
#include <cmath>

#include "IGameSceneWalker.h"
#include "YOLExportMEK.h"
#include "max/Interface.h"

namespace YOLGEOMEK_NAMESPACE
{
    namespace
    {
        // Radians per degree, as the light's falloff is converted.
        const float kRadiansPerDegree = 0.017453292f;

        // The record texture of each host map slot 0 to 10; -1 for slot 7.
        const int kTextureOfSlot[] = {1, 0, 2, 6, 3, 5, 7, -1, 4, 8, 9};

        Point3 ColourAt(IGameProperty *p, TimeValue t)
        {
            Point3 v(0.0f, 0.0f, 0.0f);
            if (!p || !p->GetPropertyValue(v, t))
                return Point3(0.0f, 0.0f, 0.0f);
            return v;
        }

        float NumberAt(IGameProperty *p, TimeValue t)
        {
            float f = 0.0f;
            if (!p || !p->GetPropertyValue(f, t))
                return 0.0f;
            return f;
        }

        void Store(float *pf, const Point3 &v)
        {
            pf[0] = v.x;
            pf[1] = v.y;
            pf[2] = v.z;
        }
    } // namespace

    int TextureOfMapSlot(int nSlot)
    {
        const int nSlots = int(sizeof(kTextureOfSlot) / sizeof(kTextureOfSlot[0]));
        return nSlot >= 0 && nSlot < nSlots ? kTextureOfSlot[nSlot] : -1;
    }

    float VerticalFieldOfView(float fHorizontal, int nWidth, int nHeight)
    {
        if (nWidth <= 0 || nHeight <= 0)
            return fHorizontal;
        return 2.0f * std::atan(std::tan(fHorizontal * 0.5f) * float(nHeight) / float(nWidth));
    }

    void CSceneWalker::ReadMaterial(IGameMaterial &sMaterial, SMaterial &sRecord) const
    {
        sRecord.sName = sMaterial.GetMaterialName();
        if (!sMaterial.IsMultiType())
        {
            Store(sRecord.fDiffuse, ColourAt(sMaterial.GetDiffuseData(), m_tStatic));
            Store(sRecord.fAmbient, ColourAt(sMaterial.GetAmbientData(), m_tStatic));
            Store(sRecord.fSpecular, ColourAt(sMaterial.GetSpecularData(), m_tStatic));
            sRecord.fOpacity = NumberAt(sMaterial.GetOpacityData(), m_tStatic);
            sRecord.fShininess = NumberAt(sMaterial.GetGlossinessData(), m_tStatic);
            sRecord.fShininessStrength = NumberAt(sMaterial.GetSpecularLevelData(), m_tStatic);
        }

        // Texture maps by their slots; bare file names.
        int nUnrecognised = 0;
        for (int i = 0; i < sMaterial.GetNumberOfTextureMaps(); ++i)
        {
            IGameTextureMap *pMap = sMaterial.GetIGameTextureMap(i);
            if (!pMap || !pMap->IsEntitySupported())
                continue;
            const int nTexture = TextureOfMapSlot(pMap->GetStdMapSlot());
            if (nTexture < 0)
            {
                ++nUnrecognised;
                continue;
            }
            const char *pszFile = pMap->GetBitmapFileName();
            sRecord.sTexture[nTexture] = BaseName(pszFile ? pszFile : "").c_str();
        }
        if (nUnrecognised)
            DebugPrint("WARN: while exporting textures of '%s', %d were not recognised.\n", sRecord.sName.c_str(),
                       nUnrecognised);
    }

    void CSceneWalker::ReadCamera(IGameCamera &sCamera, SCameraData &sRecord) const
    {
        // Field of view, vertical for the render output, and per frame when animated.
        Interface *pCore = GetCOREInterface();
        const int nWidth = pCore->GetRendWidth(), nHeight = pCore->GetRendHeight();
        IGameProperty *pFov = sCamera.GetCameraFOV();
        sRecord.fFOV = VerticalFieldOfView(NumberAt(pFov, m_tStatic), nWidth, nHeight);
        if (pFov && pFov->IsPropAnimated())
        {
            for (TimeValue t : FrameTimes())
            {
                float f = 0.0f;
                sRecord.vFOV.push_back(pFov->GetPropertyValue(f, t) ? VerticalFieldOfView(f, nWidth, nHeight)
                                                                    : sRecord.fFOV);
            }
            FitToFrames(sRecord.vFOV, sRecord.fFOV);
        }

        sRecord.fFar = NumberAt(sCamera.GetCameraFarClip(), m_tStatic);
        sRecord.fNear = NumberAt(sCamera.GetCameraNearClip(), m_tStatic);
        if (IGameNode *pTarget = sCamera.GetCameraTarget())
            sRecord.nTargetId = pTarget->GetNodeID();
    }

    void CSceneWalker::ReadLight(IGameLight &sLight, SLightData &sRecord) const
    {
        Store(sRecord.fColour, ColourAt(sLight.GetLightColor(), m_tStatic));
        const int nType = sLight.GetLightType();
        if (nType == 1 || nType == 4)
            if (IGameNode *pTarget = sLight.GetLightTarget())
                sRecord.nTargetId = pTarget->GetNodeID();
        if (kLightAttenuation)
        {
            const int nDecay = sLight.GetLightDecayType();
            sRecord.fConstantAtt = nDecay != 1 && nDecay != 2 ? 1.0f : 0.0f;
            sRecord.fLinearAtt = nDecay == 1 ? 1.0f : 0.0f;
            sRecord.fQuadraticAtt = nDecay == 2 ? 1.0f : 0.0f;
        }
        if (IGameProperty *pFalloff = sLight.GetLightFallOff())
        {
            float f = 0.0f;
            if (pFalloff->GetPropertyValue(f, m_tStatic))
                sRecord.fFalloffAngle = f * kRadiansPerDegree;
        }
    }
} // namespace YOLGEOMEK_NAMESPACE
