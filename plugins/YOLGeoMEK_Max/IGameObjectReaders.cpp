// The scene walk's material, camera and light readers.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "IGameSceneWalker.h"
#include "YOLExportConsole.h"
#include "YOLExportMEK.h"
#include "YOLPluginFieldOfView.h"
#include "YOLTFormat.h"
#include "max/Interface.h"

namespace YOLGEOMEK_NAMESPACE
{
    namespace
    {
        // Radians per degree, as the light's falloff is converted.
        const float kRadiansPerDegree = 0.017453292f;
        // The horizontal field of view of a new camera in the host, 45 degrees.
        const float kDefaultFov = 45.0f * kRadiansPerDegree;

        // The record texture of each host map slot 0 to 10; -1 for slot 7.
        const int kTextureOfSlot[] = {1, 0, 2, 6, 3, 5, 7, -1, 4, 8, 9};

        // What a new object of each kind has in the host, written for a value the host cannot give: a new
        // standard material's colours (150 and 229 of 255), glossiness 10 of 100, specular level 0 and full
        // opacity; a new light's white and a new spot light's falloff of 45 degrees; a new camera's clip planes.
        const Point3 kNewMaterialDiffuse(150.0f / 255.0f, 150.0f / 255.0f, 150.0f / 255.0f);
        const Point3 kNewMaterialSpecular(229.0f / 255.0f, 229.0f / 255.0f, 229.0f / 255.0f);
        const float kNewMaterialGlossiness = 0.1f;
        const float kNewMaterialSpecularLevel = 0.0f;
        const float kNewMaterialOpacity = 1.0f;
        const Point3 kNewLightColour(1.0f, 1.0f, 1.0f);
        const float kNewSpotFalloff = 45.0f;
        const float kNewCameraNear = 1.0f;
        const float kNewCameraFar = 1000.0f;
        // The content's type of a spot light.
        const int32_t kSpotLight = 2;

        // The values of one object that the host cannot give, each with what is written instead, for one line of
        // the log naming the object.
        class CMissingValues
        {
        public:
            // The property's colour at t, or vNew (noted by name) when the host gives none.
            Point3 Colour(IGameProperty *p, TimeValue t, const char *pszName, const Point3 &vNew)
            {
                Point3 v(0.0f, 0.0f, 0.0f);
                if (p && p->GetPropertyValue(v, t))
                    return v;
                Note(pszName, CYOLTFormat("(%g, %g, %g)", double(vNew.x), double(vNew.y), double(vNew.z)).c_str());
                return vNew;
            }
            // The property's number at t, or fNew (noted by name) when the host gives none.
            float Number(IGameProperty *p, TimeValue t, const char *pszName, float fNew)
            {
                float f = 0.0f;
                if (p && p->GetPropertyValue(f, t))
                    return f;
                Note(pszName, CYOLTFormat("%g", double(fNew)).c_str());
                return fNew;
            }
            void Note(const char *pszName, const char *pszWritten)
            {
                m_vNames.emplace_back(pszName);
                m_vWritten.emplace_back(pszWritten);
            }
            // "Warning: The host cannot give the opacity of material 'Glass'; it is written as a new material's,
            // 1." with every value noted; nothing when none was.
            void Report(const char *pszKind, const std::string &sName) const
            {
                if (m_vNames.empty())
                    return;
                const bool bOne = m_vNames.size() == 1;
                Log(CYOLTFormat("Warning: The host cannot give the %s of %s '%s'; %s written as a new %s's%s%s.\n",
                                List(m_vNames).c_str(), pszKind, sName.c_str(), bOne ? "it is" : "each is", pszKind,
                                bOne ? ", " : ": ", List(m_vWritten).c_str())
                        .c_str());
            }

        private:
            // "a", "a and b", "a, b and c".
            static std::string List(const std::vector<std::string> &v)
            {
                std::string s;
                for (size_t i = 0; i < v.size(); ++i)
                    s += (i == 0 ? "" : i + 1 == v.size() ? " and " : ", ") + v[i];
                return s;
            }

            std::vector<std::string> m_vNames, m_vWritten;
        };

        // A camera's field of view as the host gives it, where a value that the model cannot hold (0 or less, as a
        // scene that gives none reads, 180 degrees or more, not a number, or one whose vertical field of view for the
        // render output the model cannot hold) counts as one the host cannot give. The values left out are kept by
        // their times, to be named.
        class CFieldOfView : public IGameProperty
        {
        public:
            CFieldOfView(IGameProperty &sHost, int nWidth, int nHeight)
                : m_sHost(sHost), m_nWidth(nWidth), m_nHeight(nHeight)
            {
            }
            const TCHAR *GetName() override { return m_sHost.GetName(); }
            bool GetPropertyValue(float &f, TimeValue t) override
            {
                float fHost = 0.0f;
                if (!m_sHost.GetPropertyValue(fHost, t))
                    return false;
                if (!YOLPluginHoldsFieldOfView(fHost) ||
                    !YOLPluginHoldsFieldOfView(VerticalFieldOfView(fHost, m_nWidth, m_nHeight)))
                {
                    m_Refused.emplace(t, fHost);
                    return false;
                }
                f = fHost;
                return true;
            }
            bool GetPropertyValue(Point3 &, TimeValue) override { return false; }
            bool IsPropAnimated() override { return m_sHost.IsPropAnimated(); }

            // The value the host gave at t that the model cannot hold; false where it gave none or one it holds.
            bool Refused(TimeValue t, float &f) const
            {
                const auto it = m_Refused.find(t);
                if (it == m_Refused.end())
                    return false;
                f = it->second;
                return true;
            }

        private:
            IGameProperty &m_sHost;
            const int m_nWidth, m_nHeight;
            std::map<TimeValue, float> m_Refused;
        };

        // The property at each of the times (in increasing order), each read once: where the host cannot give it,
        // the value at the nearest time that it can (the earlier of two as near). vGiven tells where it could.
        // Where it gives none, every value is 0.
        void ValuesAtTimes(IGameProperty *p, const std::vector<TimeValue> &vTimes, std::vector<float> &vValues,
                           std::vector<bool> &vGiven)
        {
            const size_t n = vTimes.size();
            vValues.assign(n, 0.0f);
            vGiven.assign(n, false);
            for (size_t i = 0; i < n; ++i)
            {
                float f = 0.0f;
                if (p && p->GetPropertyValue(f, vTimes[i]))
                {
                    vValues[i] = f;
                    vGiven[i] = true;
                }
            }
            // The nearest given time before and after each, in one pass each way.
            const size_t kNone = n;
            std::vector<size_t> vBefore(n, kNone), vAfter(n, kNone);
            for (size_t i = 0, nLast = kNone; i < n; ++i)
                vBefore[i] = nLast = vGiven[i] ? i : nLast;
            for (size_t i = n, nNext = kNone; i-- > 0;)
                vAfter[i] = nNext = vGiven[i] ? i : nNext;
            for (size_t i = 0; i < n; ++i)
            {
                if (vGiven[i])
                    continue;
                size_t j = vBefore[i];
                if (vAfter[i] != kNone &&
                    (j == kNone || int64_t(vTimes[vAfter[i]]) - vTimes[i] < int64_t(vTimes[i]) - vTimes[j]))
                    j = vAfter[i];
                if (j != kNone)
                    vValues[i] = vValues[j];
            }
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
        // A multi-material gives none of these: it is written as a new material.
        const bool bOwn = !sMaterial.IsMultiType();
        const auto property = [bOwn](IGameProperty *p) { return bOwn ? p : nullptr; };
        CMissingValues sMissing;
        Store(sRecord.fDiffuse,
              sMissing.Colour(property(sMaterial.GetDiffuseData()), m_tStatic, "diffuse colour", kNewMaterialDiffuse));
        Store(sRecord.fAmbient,
              sMissing.Colour(property(sMaterial.GetAmbientData()), m_tStatic, "ambient colour", kNewMaterialDiffuse));
        Store(sRecord.fSpecular, sMissing.Colour(property(sMaterial.GetSpecularData()), m_tStatic, "specular colour",
                                                 kNewMaterialSpecular));
        sRecord.fOpacity =
            sMissing.Number(property(sMaterial.GetOpacityData()), m_tStatic, "opacity", kNewMaterialOpacity);
        sRecord.fShininess =
            sMissing.Number(property(sMaterial.GetGlossinessData()), m_tStatic, "glossiness", kNewMaterialGlossiness);
        sRecord.fShininessStrength = sMissing.Number(property(sMaterial.GetSpecularLevelData()), m_tStatic,
                                                     "specular level", kNewMaterialSpecularLevel);
        sMissing.Report("material", sRecord.sName.c_str());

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

    void CSceneWalker::ReadCamera(IGameCamera &sCamera, SCameraData &sRecord, const std::string &sHostName) const
    {
        // Field of view, vertical for the render output, at the static time and per frame when animated. A time
        // the host gives none for, or one the model cannot hold, takes the nearest frame's that it gives; with
        // none at any frame, a new camera's.
        Interface *pCore = GetCOREInterface();
        const int nWidth = pCore->GetRendWidth(), nHeight = pCore->GetRendHeight();
        IGameProperty *pHostFov = sCamera.GetCameraFOV();
        std::unique_ptr<CFieldOfView> pGivenFov(pHostFov ? new CFieldOfView(*pHostFov, nWidth, nHeight) : nullptr);
        CFieldOfView *pFov = pGivenFov.get();
        const std::vector<TimeValue> vFrames = FrameTimes();
        std::vector<float> vFrameFov;
        std::vector<bool> vGiven;
        bool bFramesRead = false;
        const auto readFrames = [&]
        {
            if (!bFramesRead)
                ValuesAtTimes(pFov, vFrames, vFrameFov, vGiven);
            bFramesRead = true;
        };

        float fStatic = 0.0f;
        if (!pFov || !pFov->GetPropertyValue(fStatic, m_tStatic))
        {
            readFrames();
            size_t nNearest = vFrames.size();
            for (size_t i = 0; i < vFrames.size(); ++i)
                if (vGiven[i] && (nNearest == vFrames.size() || std::llabs(int64_t(vFrames[i]) - m_tStatic) <
                                                                    std::llabs(int64_t(vFrames[nNearest]) - m_tStatic)))
                    nNearest = i;
            // What the static frame has: nothing the host can give, or a value the model cannot hold.
            float fRefused = 0.0f;
            const std::string sWhat =
                pFov && pFov->Refused(m_tStatic, fRefused)
                    ? CYOLTFormat("at frame %d is %s", int(m_sOptions.staticFrame),
                                  YOLPluginUnheldFieldOfView(fRefused).c_str())
                          .c_str()
                    : CYOLTFormat("cannot be read at frame %d", int(m_sOptions.staticFrame)).c_str();
            if (nNearest < vFrames.size())
            {
                fStatic = vFrameFov[nNearest];
                Log(CYOLTFormat("Warning: The field of view of camera '%s' %s; it is taken from the nearest frame that "
                                "has one.\n",
                                sHostName.c_str(), sWhat.c_str())
                        .c_str());
            }
            else
            {
                fStatic = kDefaultFov;
                const std::string sAnyFrame = pFov && pFov->Refused(m_tStatic, fRefused)
                                                  ? CYOLTFormat("is %s, at every frame that gives one",
                                                                YOLPluginUnheldFieldOfView(fRefused).c_str())
                                                        .c_str()
                                                  : "cannot be read at any frame";
                Log(CYOLTFormat("Warning: The field of view of camera '%s' %s; it is written as the %g degrees of a "
                                "new camera.\n",
                                sHostName.c_str(), sAnyFrame.c_str(), double(kDefaultFov / kRadiansPerDegree))
                        .c_str());
            }
        }
        sRecord.fFOV = VerticalFieldOfView(fStatic, nWidth, nHeight);

        if (pFov && pFov->IsPropAnimated())
        {
            readFrames();
            // The frames without a value the model holds: those the host cannot give, and those it gives one the
            // model cannot hold, the first of them named.
            size_t nUnread = 0, nRefused = 0, nFirstRefused = vFrames.size();
            float fFirstRefused = 0.0f;
            for (size_t i = 0; i < vFrames.size(); ++i)
            {
                if (vGiven[i])
                    continue;
                float f = 0.0f;
                if (!pFov->Refused(vFrames[i], f))
                    ++nUnread;
                else if (nRefused++ == 0)
                {
                    nFirstRefused = i;
                    fFirstRefused = f;
                }
            }
            const bool bAny = nUnread + nRefused < vFrames.size();
            for (size_t i = 0; i < vFrames.size(); ++i)
                sRecord.vFOV.push_back(VerticalFieldOfView(bAny ? vFrameFov[i] : fStatic, nWidth, nHeight));
            const char *pszTaken = bAny ? "the nearest frame's that has one" : "the static frame's";
            if (nUnread)
                Log(CYOLTFormat("Warning: The field of view of camera '%s' cannot be read at %zu of its frames; each "
                                "takes %s.\n",
                                sHostName.c_str(), nUnread, pszTaken)
                        .c_str());
            if (nRefused)
                Log(CYOLTFormat("Warning: The field of view of camera '%s' at frame %d is %s, as at %zu of its "
                                "frames in all; each takes %s.\n",
                                sHostName.c_str(), int(m_sContent.nFirstFrame + int64_t(nFirstRefused)),
                                YOLPluginUnheldFieldOfView(fFirstRefused).c_str(), nRefused, pszTaken)
                        .c_str());
            FitToFrames(sRecord.vFOV, sRecord.fFOV);
        }

        CMissingValues sMissing;
        sRecord.fFar = sMissing.Number(sCamera.GetCameraFarClip(), m_tStatic, "far clip distance", kNewCameraFar);
        sRecord.fNear = sMissing.Number(sCamera.GetCameraNearClip(), m_tStatic, "near clip distance", kNewCameraNear);
        sMissing.Report("camera", sHostName);
        if (IGameNode *pTarget = sCamera.GetCameraTarget())
            sRecord.nTargetId = pTarget->GetNodeID();
    }

    void CSceneWalker::ReadLight(IGameLight &sLight, SLightData &sRecord, const std::string &sHostName) const
    {
        CMissingValues sMissing;
        Store(sRecord.fColour, sMissing.Colour(sLight.GetLightColor(), m_tStatic, "colour", kNewLightColour));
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
        // Only a spot light's cone is the model's; the others keep the record's, which holds no cone.
        float f = 0.0f;
        if (sLight.GetLightFallOff() && sLight.GetLightFallOff()->GetPropertyValue(f, m_tStatic))
            sRecord.fFalloffAngle = f * kRadiansPerDegree;
        else if (sRecord.eType == kSpotLight)
        {
            sRecord.fFalloffAngle = kNewSpotFalloff * kRadiansPerDegree;
            sMissing.Note("falloff", CYOLTFormat("%g degrees", double(kNewSpotFalloff)).c_str());
        }
        sMissing.Report("light", sHostName);
    }
} // namespace YOLGEOMEK_NAMESPACE
