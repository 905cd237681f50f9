// Helpers of the geometry, skin, animation, material and effect-file tests: a whole
// conversion in a temporary working folder, with its printed output kept.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>
#include <string>

#include <gtest/gtest.h>

#include "CDAEObjectManager.h"
#include "Collada2MEK.h"
#include "ColladaTestUtil.h"
#include "X2MEffectFiles.h"
#include "X2MStr.h"
#include "YOLTestExportedModel.h"
#include "YOLTestViewedModel.h"

namespace conversion_test
{
    // Runs the scope in a fresh temporary folder, where effect files are written; the folder is
    // removed with what it holds at the end of the scope.
    class ScopedWorkDir
    {
    public:
        explicit ScopedWorkDir(const std::string &sName)
        {
            char acOld[4096];
            m_sOld = getcwd(acOld, sizeof(acOld)) ? acOld : ".";
            m_sDir = collada_test::TempPath(sName);
            mkdir(m_sDir.c_str(), 0755);
            EXPECT_EQ(chdir(m_sDir.c_str()), 0);
        }
        ~ScopedWorkDir()
        {
            EXPECT_EQ(chdir(m_sOld.c_str()), 0);
            std::error_code ec;
            std::filesystem::remove_all(m_sDir, ec);
        }
        const std::string &Dir() const { return m_sDir; }
        std::string Path(const std::string &sFile) const { return m_sDir + "/" + sFile; }

    private:
        std::string m_sOld;
        std::string m_sDir;
    };

    // How many times the part occurs in the text, overlaps included.
    inline size_t Occurrences(const std::string &sText, const std::string &sPart)
    {
        size_t n = 0;
        for (size_t at = sText.find(sPart); at != std::string::npos; at = sText.find(sPart, at + 1))
            ++n;
        return n;
    }

    struct SConversion
    {
        std::unique_ptr<CCollada2MEK> pConverter = std::make_unique<CCollada2MEK>();
        const SContent *pContent = nullptr;
        CYOLTModelMEK *pScene = nullptr;
        std::string sOutput;

        const CNode *Node(const char *pszName) const
        {
            if (pContent)
                for (const CNode &s : pContent->vNodes)
                    if (std::string(s.sName.c_str()) == pszName)
                        return &s;
            return nullptr;
        }
        size_t Count(const std::string &sText) const { return Occurrences(sOutput, sText); }
    };

    // Parses and converts the document and writes its effect files; everything printed goes to sOutput.
    inline void Convert(SConversion &r, const std::string &sXml)
    {
        collada_test::ClearConsoleOutput();
        {
            CDAEParser parser;
            const std::string sPath = collada_test::WriteFile("conv.dae", sXml);
            parser.ParseFile(sPath.c_str());
            remove(sPath.c_str());
        }
        if (X2MHub::inst().GetColladaDoc())
            r.pScene = r.pConverter->GetMEKScene();
        // The effect files, as the program writes them after the model.
        X2MEffectFiles::WriteAll();
        r.pContent = r.pConverter->GetContent();
        r.sOutput = collada_test::TakeConsoleOutput();
    }

    // The first element object of the kind, or null.
    inline CDAEObject *FirstOfKind(EElementType eType)
    {
        CEl_Collada *pDoc = X2MHub::inst().GetColladaDoc();
        if (pDoc)
            for (CDAEObject *p : pDoc->GetManager().GetList(DAE_NONE))
                if (p->GetType() == eType)
                    return p;
        return nullptr;
    }

    inline CDAEObject *ById(const char *pszId)
    {
        CEl_Collada *pDoc = X2MHub::inst().GetColladaDoc();
        return pDoc ? pDoc->GetManager().Search(pszId, DAE_SEARCH_ID, DAE_NONE) : nullptr;
    }

    // A float source with an accessor of the given parameter names ("" for an unnamed one); its array gives its
    // count, as readers other than the converter need.
    inline std::string FloatSource(const std::string &sId, const std::string &sValues,
                                   const std::vector<std::string> &vParams, int nCount)
    {
        std::vector<float> vValues;
        X2MStr::ToArray(vValues, sValues.c_str());
        std::string s = "<source id=\"" + sId + "\"><float_array id=\"" + sId + "-a\" count=\"" +
                        std::to_string(vValues.size()) + "\">" + sValues +
                        "</float_array><technique_common><accessor source=\"#" + sId + "-a\" count=\"" +
                        std::to_string(nCount) + "\" stride=\"" + std::to_string(vParams.size()) + "\">";
        for (const std::string &p : vParams)
            s += p.empty() ? "<param type=\"float\"/>" : "<param name=\"" + p + "\" type=\"float\"/>";
        return s + "</accessor></technique_common></source>";
    }

    // One animation with one channel; the output has one parameter per name in vParams. Tangents, when given, are
    // control points (time, value) per key.
    inline std::string Animation(const std::string &sId, const std::string &sTarget, const std::string &sTimes,
                                 const std::string &sValues, const std::string &sInterpolations,
                                 const std::vector<std::string> &vParams = {"X"}, const std::string &sOutTangents = "",
                                 const std::string &sInTangents = "")
    {
        std::vector<float> vTimes;
        X2MStr::ToArray(vTimes, sTimes.c_str());
        const int nKeys = int(vTimes.size());
        std::string s = "<animation id=\"" + sId + "\">" + FloatSource(sId + "-in", sTimes, {"TIME"}, nKeys);
        if (vParams.size() == 1 && vParams[0] == "TRANSFORM")
            s +=
                "<source id=\"" + sId + "-out\"><float_array id=\"" + sId + "-out-a\">" + sValues +
                "</float_array><technique_common><accessor source=\"#" + sId + "-out-a\" count=\"" +
                std::to_string(nKeys) +
                "\" stride=\"16\"><param name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common></source>";
        else
            s += FloatSource(sId + "-out", sValues, vParams, nKeys);
        std::string sTangentInputs;
        if (!sOutTangents.empty())
        {
            s += FloatSource(sId + "-ot", sOutTangents, {"X", "Y"}, nKeys) +
                 FloatSource(sId + "-it", sInTangents, {"X", "Y"}, nKeys);
            sTangentInputs = "<input semantic=\"OUT_TANGENT\" source=\"#" + sId +
                             "-ot\"/><input semantic=\"IN_TANGENT\" source=\"#" + sId + "-it\"/>";
        }
        s += "<source id=\"" + sId + "-int\"><Name_array id=\"" + sId + "-int-a\" count=\"" + std::to_string(nKeys) +
             "\">" + sInterpolations + "</Name_array><technique_common><accessor source=\"#" + sId +
             "-int-a\" count=\"" + std::to_string(nKeys) +
             "\"><param name=\"INTERPOLATION\" type=\"name\"/></accessor></technique_common></source><sampler id=\"" +
             sId + "-s\"><input semantic=\"INPUT\" source=\"#" + sId + "-in\"/><input semantic=\"OUTPUT\" source=\"#" +
             sId + "-out\"/><input semantic=\"INTERPOLATION\" source=\"#" + sId + "-int\"/>" + sTangentInputs +
             "</sampler><channel source=\"#" + sId + "-s\" target=\"" + sTarget + "\"/></animation>";
        return s;
    }

    // Key times fOffset + k / fRate s for k from nFirst to nLast (with bFloat counted in single precision), each
    // printed with the format as an exporter prints them ("%.3f", "%g", "%.17g").
    inline std::string WrittenTimes(const char *pszFormat, int nFirst, int nLast, double fRate, double fOffset = 0.0,
                                    bool bFloat = false)
    {
        std::string s;
        for (int k = nFirst; k <= nLast; ++k)
        {
            char ac[40];
            std::snprintf(ac, sizeof(ac), pszFormat, bFloat ? double(float(k) / float(fRate)) : fOffset + k / fRate);
            s += std::string(ac) + " ";
        }
        return s;
    }

    // Key times k / fRate s for the frames k given, each printed with the format.
    inline std::string ListedTimes(const char *pszFormat, const std::vector<int> &vFrames, double fRate)
    {
        std::string s;
        for (int k : vFrames)
            s += WrittenTimes(pszFormat, k, k, fRate);
        return s;
    }

    // Whether the point lies inside the polygon seen along the third axis (a and b the two others), by the even-odd
    // rule: an edge walked twice (the bridge of a ring) cancels itself.
    template<typename TPoint>
    bool InsideOutline(const std::vector<TPoint> &vPolygon, int a, int b, const float *pfPoint)
    {
        bool bInside = false;
        for (size_t i = 0, j = vPolygon.size() - 1; i < vPolygon.size(); j = i++)
        {
            const float *p = &vPolygon[i].x, *q = &vPolygon[j].x;
            if ((p[b] > pfPoint[b]) != (q[b] > pfPoint[b]) &&
                pfPoint[a] < (q[a] - p[a]) * (pfPoint[b] - p[b]) / (q[b] - p[b]) + p[a])
                bInside = !bInside;
        }
        return bInside;
    }

    using STriangle = std::array<YOLTVECTOR3f, 3>;

    // The triangles of a mesh node of the model file where the viewer draws them at frame 0. Empty for a node
    // without a mesh, or a file the viewer does not open (a failure of the test).
    inline std::vector<STriangle> WorldTriangles(const std::string &sModel, const char *pszNode)
    {
        std::vector<STriangle> v;
        yol_test::CViewedModel model;
        std::string sError;
        EXPECT_TRUE(model.Read(sModel, sError)) << sError;
        for (const yol_test::SViewedFace &f : model.Faces(pszNode))
            v.push_back(STriangle{f.avCorner[0], f.avCorner[1], f.avCorner[2]});
        return v;
    }

    // The triangle's normal, as long as twice its area.
    inline YOLTVECTOR3f AreaNormal(const STriangle &t)
    {
        const double a[3] = {t[1].x - t[0].x, t[1].y - t[0].y, t[1].z - t[0].z};
        const double b[3] = {t[2].x - t[0].x, t[2].y - t[0].y, t[2].z - t[0].z};
        return {float(a[1] * b[2] - a[2] * b[1]), float(a[2] * b[0] - a[0] * b[2]), float(a[0] * b[1] - a[1] * b[0])};
    }

    inline double Area(const STriangle &t)
    {
        const YOLTVECTOR3f n = AreaNormal(t);
        return std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z) / 2;
    }

    // Writes the model of the conversion as the program does and reads it back with the model reader.
    inline bool WriteAndRead(const SConversion &r, const std::string &sPath, CYOLTModelMEK &model)
    {
        return r.pScene && r.pConverter->GetCMEK()->Write(sPath.c_str(), g_ExportOptions, g_App::szHistory) &&
               yol_test::ReadExportedModel(sPath, model);
    }
} // namespace conversion_test
