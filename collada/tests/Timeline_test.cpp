// The model's timeline against independent readings of the documents, read back as the viewer reads the model:
// every node at every frame and half frame and every vertex at every frame where assimp puts them (or, where assimp
// cannot say, where values computed by hand put them), in OpenGL and DirectX; and the frames, turns, curves, skins,
// targets, fields of view and clips of small documents.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssimpReading.h"
#include "ColladaSamples.h"
#include "ColladaTestUtil.h"
#include "ConversionTestUtil.h"
#include "OracleScene.h"
#include "X2MTimeline.h"
#include "YOLTestProgram.h"
#include "YOLTestScratch.h"

using assimp_test::Mat;
using assimp_test::Vec3;
using oracle_test::ECoordSystem;

namespace
{
    // Places agree within 1e-3, and beyond 33 units within 3e-5 of their distance from the origin: the model's keys
    // are single precision, blended at half frames by the viewer through up to 64 nested nodes.
    double Tolerance(const Vec3 &v)
    {
        return std::max(1e-3, 3e-5 * std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
    }

    // The document's axes as the model holds them: a Z-up document turned so that Z is up, and for DirectX
    // mirrored in z (the viewer mirrors it back).
    struct SAxes
    {
        bool bZUp = false;
        bool bDirectX = false;
        Vec3 operator()(const Vec3 &v) const
        {
            Vec3 p = bZUp ? Vec3{v[0], v[2], -v[1]} : v;
            if (bDirectX)
                p[2] = -p[2];
            return p;
        }
    };

    SAxes AxesOf(const std::string &sXml, ECoordSystem eSystem)
    {
        SAxes a;
        const size_t nAxis = sXml.find("<up_axis>");
        a.bZUp = nAxis != std::string::npos && sXml.find("Z_UP", nAxis) < sXml.find("</up_axis>", nAxis);
        a.bDirectX = eSystem == oracle_test::DIRECTX;
        return a;
    }

    // A point through a model node's world matrix (row vectors).
    Vec3 ThroughModel(const double *w, const Vec3 &p)
    {
        return {p[0] * w[0] + p[1] * w[4] + p[2] * w[8] + w[12], p[0] * w[1] + p[1] * w[5] + p[2] * w[9] + w[13],
                p[0] * w[2] + p[1] * w[6] + p[2] * w[10] + w[14]};
    }

    double Distance(const Vec3 &a, const Vec3 &b)
    {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
    }

    std::string Text(const Vec3 &v)
    {
        char ac[96];
        std::snprintf(ac, sizeof(ac), "(%.5g, %.5g, %.5g)", v[0], v[1], v[2]);
        return ac;
    }

    // The point of a farthest beyond its tolerance from the nearest point of b, and how far; 0 when every point
    // of a has one of b within its tolerance.
    double Farthest(const std::vector<Vec3> &a, const std::vector<Vec3> &b, Vec3 &vWorst)
    {
        double fWorst = 0.0;
        for (const Vec3 &p : a)
        {
            double fNearest = 1e300;
            for (const Vec3 &q : b)
                fNearest = std::min(fNearest, Distance(p, q));
            if (fNearest > Tolerance(p) && fNearest > fWorst)
            {
                fWorst = fNearest;
                vWorst = p;
            }
        }
        return fWorst;
    }

    // A document converted for one coordinate system and its model read back as the viewer reads it.
    struct SModel
    {
        std::string sPath;
        std::string sOutput;
        uint32_t nFrames = 0;
        bool bConverted = false;

        SModel(const std::string &sDocumentPath, ECoordSystem eSystem, const std::string &sName)
        {
            sPath = collada_test::TempPath(sName + "_" + oracle_test::SystemName(eSystem) + ".mek");
            bConverted = oracle_test::ConvertToModel(sDocumentPath, sPath, sOutput, eSystem);
            std::vector<oracle_test::SNodePlace> v;
            std::vector<double> vFov;
            std::string sFailed;
            if (bConverted)
            {
                EXPECT_TRUE(oracle_test::ReadModelNodes(sPath, 0.0f, v, nFrames, vFov, sFailed)) << sFailed;
            }
        }
        ~SModel() { remove(sPath.c_str()); }

        std::vector<oracle_test::SNodePlace> Nodes(double fFrame, std::vector<double> *pFov = nullptr) const
        {
            std::vector<oracle_test::SNodePlace> v;
            std::vector<double> vFov;
            uint32_t n = 0;
            std::string sFailed;
            EXPECT_TRUE(oracle_test::ReadModelNodes(sPath, float(fFrame), v, n, vFov, sFailed)) << sFailed;
            if (pFov)
                *pFov = vFov;
            return v;
        }

        // How often the conversion printed the text.
        size_t Count(const std::string &sText) const
        {
            size_t n = 0;
            for (size_t at = sOutput.find(sText); at != std::string::npos; at = sOutput.find(sText, at + 1))
                ++n;
            return n;
        }

        // The node of that name, when the model has exactly one.
        static const oracle_test::SNodePlace *Named(const std::vector<oracle_test::SNodePlace> &v,
                                                    const std::string &sName)
        {
            const oracle_test::SNodePlace *pFound = nullptr;
            for (const oracle_test::SNodePlace &n : v)
                if (n.sName == sName)
                {
                    if (pFound)
                        return nullptr;
                    pFound = &n;
                }
            return pFound;
        }

        // Where the model puts a point of the node's own frame (given in the document's axes) at the frame.
        Vec3 Place(const std::string &sNode, double fFrame, const SAxes &axes, const Vec3 &p = {0, 0, 0}) const
        {
            const std::vector<oracle_test::SNodePlace> v = Nodes(fFrame);
            const oracle_test::SNodePlace *pNode = Named(v, sNode);
            EXPECT_NE(pNode, nullptr) << sNode;
            return pNode ? ThroughModel(pNode->aWorld, axes(p)) : Vec3{1e9, 1e9, 1e9};
        }

        // The corners of every triangle at the frame, skinned ones blended through their bones.
        std::vector<Vec3> Corners(double fFrame) const
        {
            oracle_test::SScene s;
            EXPECT_TRUE(oracle_test::ReadModel(sPath, s, float(fFrame))) << s.sFailed;
            std::vector<Vec3> v;
            for (const oracle_test::STriangle &t : s.vTriangles)
                v.insert(v.end(), t.aP.begin(), t.aP.end());
            return v;
        }
    };

    // The differences between the model and assimp's reading: the model has a frame at every key time; at every
    // frame and half frame every node that both name once is where assimp puts it (its origin and unit axes), and
    // at every frame every corner of the model lies at a vertex of assimp's and every vertex at a corner. fnLocal
    // gives the nodes whose transform the test knows by hand better than assimp's keys.
    std::vector<std::string> AgainstAssimp(const std::string &sXml, const std::string &sPath, ECoordSystem eSystem,
                                           const std::string &sName,
                                           const assimp_test::CReading::FLocal &fnLocal = nullptr)
    {
        std::vector<std::string> vDiff;
        assimp_test::CReading reading;
        if (!reading.Read(sPath))
            return {reading.Failed()};
        const SAxes axes = AxesOf(sXml, eSystem);
        const SModel model(sPath, eSystem, sName);
        if (!model.bConverted)
            return {"no model: " + model.sOutput};
        const std::vector<double> &vKeys = reading.KeyTimes();
        double fStep = 0.0;
        if (vKeys.size() >= 2)
        {
            if (model.nFrames < 2)
                return {"the model holds " + std::to_string(model.nFrames) + " frames for " +
                        std::to_string(vKeys.size()) + " key times"};
            fStep = (vKeys.back() - vKeys.front()) / double(model.nFrames - 1);
            for (double t : vKeys)
            {
                const double x = (t - vKeys.front()) / fStep;
                if (std::fabs(x - std::round(x)) > 1e-3)
                    vDiff.push_back("the key at " + std::to_string(t) + " s is no frame of the model's " +
                                    std::to_string(model.nFrames));
            }
        }
        const double fStart = vKeys.empty() ? 0.0 : vKeys.front();
        const std::vector<std::string> vNames = reading.UniqueNodeNames();
        const Vec3 aProbes[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        const uint32_t nFrames = std::max<uint32_t>(model.nFrames, 1);
        for (uint32_t k = 0; k < 2 * nFrames - 1 && vDiff.size() < 8; ++k)
        {
            const double fFrame = 0.5 * k, fTime = fStart + fFrame * fStep;
            const std::vector<oracle_test::SNodePlace> vNodes = model.Nodes(fFrame);
            for (const std::string &s : vNames)
            {
                const oracle_test::SNodePlace *pNode = SModel::Named(vNodes, s);
                if (!pNode || pNode->bLightOrCamera)
                    continue;
                const Mat mWorld = reading.NodeWorld(s, fTime, fnLocal);
                for (const Vec3 &p : aProbes)
                {
                    const Vec3 vDocument = axes(assimp_test::Apply(mWorld, p));
                    const Vec3 vModel = ThroughModel(pNode->aWorld, axes(p));
                    if (Distance(vDocument, vModel) > Tolerance(vDocument) && vDiff.size() < 8)
                        vDiff.push_back("frame " + std::to_string(fFrame) + ": node \"" + s + "\" puts " + Text(p) +
                                        " at " + Text(vModel) + ", the document at " + Text(vDocument));
                }
            }
            if (k % 2)
                continue;
            std::vector<Vec3> vDocument;
            for (const Vec3 &v : reading.Vertices(fTime, fnLocal))
                vDocument.push_back(axes(v));
            const std::vector<Vec3> vModel = model.Corners(fFrame);
            Vec3 vWorst{};
            double f = Farthest(vModel, vDocument, vWorst);
            if (f > 0.0)
                vDiff.push_back("frame " + std::to_string(fFrame) + ": a corner at " + Text(vWorst) + " is " +
                                std::to_string(f) + " from every vertex of the document");
            f = Farthest(vDocument, vModel, vWorst);
            if (f > 0.0)
                vDiff.push_back("frame " + std::to_string(fFrame) + ": the document's vertex at " + Text(vWorst) +
                                " is " + std::to_string(f) + " from every corner of the model");
        }
        return vDiff;
    }

    std::string Joined(const std::vector<std::string> &v)
    {
        std::string s;
        for (const std::string &d : v)
            s += d + "\n";
        return s;
    }

    const char *const kAnimatedSamples[] = {"box_nested_animation.dae", "library_animation_clips.dae",
                                            "anims_with_full_rotations_between_keys.DAE"};
} // namespace

TEST(Timeline, every_animated_sample_is_where_assimp_puts_it_at_every_frame)
{
    for (const char *pszName : kAnimatedSamples)
    {
        const std::string sPath = std::string(kSamples) + "/" + pszName;
        const std::string sXml = yol_test::ReadFileBytes(sPath);
        ASSERT_FALSE(sXml.empty()) << sPath << " (scripts/setup.sh installs it)";
        // A turn between two keys: assimp keeps the keys' rotations (a whole number of turns apart, so the same);
        // the document turns each box by rotateZ from 1080 to 1440 degrees between its two keys.
        assimp_test::CReading::FLocal fnTurns = nullptr;
        if (std::string(pszName) == "anims_with_full_rotations_between_keys.DAE")
            fnTurns = [](const std::string &sNode, double fTime, Mat &m)
            {
                // BoxNNN, not its pivot BoxNNN-Pivot.
                if (sNode.compare(0, 3, "Box") != 0 || sNode.find('-') != std::string::npos)
                    return false;
                const double t0 = 0.033333, t1 = 11.966667;
                const double s = std::min(std::max((fTime - t0) / (t1 - t0), 0.0), 1.0);
                m = assimp_test::Rotation({0, 0, 1}, 1080.0 + 360.0 * s);
                return true;
            };
        for (ECoordSystem eSystem : oracle_test::kCoordSystems)
        {
            SCOPED_TRACE(std::string(pszName) + " " + oracle_test::SystemName(eSystem));
            const std::vector<std::string> v = AgainstAssimp(sXml, sPath, eSystem, SampleName(sPath), fnTurns);
            EXPECT_TRUE(v.empty()) << Joined(v);
        }
    }
}

namespace
{
    using conversion_test::Animation;
    using conversion_test::ListedTimes;
    using conversion_test::WrittenTimes;

    const std::string kTriangle =
        "<library_geometries><geometry id=\"tri\"><mesh>" +
        conversion_test::FloatSource("tri-p", "0 0 0  1 0 0  0 1 0", {"X", "Y", "Z"}, 3) +
        "<vertices id=\"tri-v\"><input semantic=\"POSITION\" source=\"#tri-p\"/></vertices><triangles count=\"1\">"
        "<input semantic=\"VERTEX\" source=\"#tri-v\" offset=\"0\"/><p>0 1 2</p></triangles></mesh></geometry>"
        "</library_geometries>";

    // A Y-up document: the triangle, further libraries, the animations and the visual scene's nodes.
    std::string SmallDocument(const std::string &sAnimations, const std::string &sScene,
                              const std::string &sLibraries = "")
    {
        return collada_test::Document(kTriangle + sLibraries + "<library_animations>" + sAnimations +
                                      "</library_animations><library_visual_scenes><visual_scene id=\"vs\">" + sScene +
                                      "</visual_scene></library_visual_scenes><scene><instance_visual_scene "
                                      "url=\"#vs\"/></scene>");
    }

    // Keys at k / nRate s for k = 0 .. nKeys - 1, the value k.
    std::string EvenKeys(int nKeys, int nRate)
    {
        std::string sTimes, sValues, sLinear;
        for (int k = 0; k < nKeys; ++k)
        {
            char ac[32];
            std::snprintf(ac, sizeof(ac), "%.7g ", double(k) / nRate);
            sTimes += ac;
            sValues += std::to_string(k) + " ";
            sLinear += "LINEAR ";
        }
        return Animation("a", "n/t.X", sTimes, sValues, sLinear);
    }

    const std::string kNode = "<node id=\"n\" name=\"n\"><translate sid=\"t\">0 0 0</translate><rotate "
                              "sid=\"r\">0 0 1 0</rotate><instance_geometry url=\"#tri\"/></node>";

    // A strip of nJoints joints along X, j0 at the origin and each next one 1 further, each turned by its rotate
    // "rz" about Z; each joint holds a square of the skin (x from k + 0.1 to k + 0.9) alone. With bBlend a square
    // across the first two joints (x from 0.9 to 1.1) weighs each of its corners half to each. The bind pose has
    // every rotate at 0.
    std::string Strip(int nJoints, bool bBlend, bool bByName)
    {
        std::string sPositions, sP, sJoints, sInvBind, sWeights = "1 0.5", sVCount, sV, sNodes, sClose;
        int nVertices = 0;
        const auto square = [&](double x0, double x1, const std::vector<int> &vJoints)
        {
            for (double x : {x0, x1})
                for (double y : {-0.2, 0.2})
                {
                    sPositions += std::to_string(x) + " " + std::to_string(y) + " 0 ";
                    sVCount += std::to_string(vJoints.size()) + " ";
                    for (int j : vJoints)
                        sV += std::to_string(j) + (vJoints.size() > 1 ? " 1 " : " 0 ");
                }
            const int v = nVertices;
            sP += std::to_string(v) + " " + std::to_string(v + 2) + " " + std::to_string(v + 1) + " " +
                  std::to_string(v + 1) + " " + std::to_string(v + 2) + " " + std::to_string(v + 3) + " ";
            nVertices += 4;
        };
        for (int k = 0; k < nJoints; ++k)
        {
            square(k + 0.1, k + 0.9, {k});
            const std::string s = "j" + std::to_string(k);
            // By name: the joint texts are the nodes' names, which no sid or id repeats.
            sJoints += (bByName ? "Joint" + std::to_string(k) : s) + " ";
            sInvBind += "1 0 0 " + std::to_string(-k) + " 0 1 0 0 0 0 1 0 0 0 0 1 ";
            sNodes += "<node id=\"" + s + "-id\" " + (bByName ? "" : "sid=\"" + s + "\" ") + "name=\"Joint" +
                      std::to_string(k) + "\" type=\"JOINT\">" + (k ? "<translate sid=\"t\">1 0 0</translate>" : "") +
                      "<rotate sid=\"rz\">0 0 1 0</rotate>";
            sClose += "</node>";
        }
        if (bBlend)
            square(0.9, 1.1, {0, 1});
        const std::string n = std::to_string(nJoints), nv = std::to_string(nVertices);
        const std::string sController =
            "<library_geometries><geometry id=\"strip-g\"><mesh>" +
            conversion_test::FloatSource("strip-p", sPositions, {"X", "Y", "Z"}, nVertices) +
            "<vertices id=\"strip-v\"><input semantic=\"POSITION\" source=\"#strip-p\"/></vertices><triangles "
            "count=\"" +
            std::to_string(nVertices / 2) + "\"><input semantic=\"VERTEX\" source=\"#strip-v\" offset=\"0\"/><p>" + sP +
            "</p></triangles></mesh></geometry></library_geometries><library_controllers><controller id=\"skin\">"
            "<skin source=\"#strip-g\"><bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>"
            "<source id=\"skin-j\"><Name_array id=\"skin-ja\" count=\"" +
            n + "\">" + sJoints + "</Name_array><technique_common><accessor source=\"#skin-ja\" count=\"" + n +
            "\"><param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source><source id=\"skin-ib\">"
            "<float_array id=\"skin-iba\" count=\"" +
            std::to_string(16 * nJoints) + "\">" + sInvBind +
            "</float_array><technique_common><accessor source=\"#skin-iba\" count=\"" + n +
            "\" stride=\"16\"><param name=\"TRANSFORM\" type=\"float4x4\"/></accessor></technique_common></source>" +
            conversion_test::FloatSource("skin-w", sWeights, {"WEIGHT"}, 2) +
            "<joints><input semantic=\"JOINT\" source=\"#skin-j\"/><input semantic=\"INV_BIND_MATRIX\" "
            "source=\"#skin-ib\"/></joints><vertex_weights count=\"" +
            nv +
            "\"><input semantic=\"JOINT\" source=\"#skin-j\" offset=\"0\"/><input semantic=\"WEIGHT\" "
            "source=\"#skin-w\" offset=\"1\"/><vcount>" +
            sVCount + "</vcount><v>" + sV + "</v></vertex_weights></skin></controller></library_controllers>";
        // Every joint turns from 30 to 60 degrees: the first key is not the bind pose.
        std::string sAnimations;
        for (int k = 0; k < nJoints; ++k)
            sAnimations += Animation("a" + std::to_string(k), "j" + std::to_string(k) + "-id/rz.ANGLE", "0 1", "30 60",
                                     "LINEAR LINEAR", {"ANGLE"});
        std::string sXml = collada_test::Document(
            sController + "<library_animations>" + sAnimations +
            "</library_animations><library_visual_scenes><visual_scene id=\"vs\">" + sNodes + sClose +
            "<node id=\"strip\" name=\"strip\"><instance_controller url=\"#skin\"><skeleton>#j0-id</skeleton>"
            "</instance_controller></node></visual_scene></library_visual_scenes><scene><instance_visual_scene "
            "url=\"#vs\"/></scene>");
        return sXml;
    }

    double Radians(double f)
    {
        return f * 3.14159265358979323846 / 180.0;
    }

    // A small document: compared with assimp where bAssimp, and checked by hand at the model's frames.
    struct SSmallCase
    {
        const char *pszName;
        std::string sXml;
        bool bAssimp;
        std::function<void(const SModel &, const SAxes &)> check;
    };

    // Frames 0, 0.5, 1 ... to the last, each with its time in seconds when the model's frames span the time.
    std::vector<std::pair<double, double>> FramesAndHalves(const SModel &m, double fSpan)
    {
        std::vector<std::pair<double, double>> v;
        for (uint32_t k = 0; m.nFrames > 1 && k < 2 * m.nFrames - 1; ++k)
            v.push_back({0.5 * k, fSpan * 0.5 * k / (m.nFrames - 1)});
        return v;
    }

    void ExpectPlace(const Vec3 &vModel, const Vec3 &vExpected, const std::string &sWhat, double fTolerance = 1e-3)
    {
        EXPECT_LE(Distance(vModel, vExpected), fTolerance)
            << sWhat << ": " << Text(vModel) << " against " << Text(vExpected);
    }

    // A channel as an independent reader samples it: its times read from their text in double precision, STEP
    // holding a key up to the next key's time, LINEAR joining two keys by a straight line; the first value before
    // the first key, the last from the last key on.
    struct SDocumentKeys
    {
        std::vector<double> vTimes, vValues;
        bool bStep = false;

        SDocumentKeys(const std::string &sTimes, const std::string &sValues, bool bStepKeys) : bStep(bStepKeys)
        {
            std::istringstream t(sTimes), v(sValues);
            for (double f; t >> f;)
                vTimes.push_back(f);
            for (double f; v >> f;)
                vValues.push_back(f);
        }
        // At a frame of a model that has one frame per key: its time between the keys' own.
        double AtFrame(double fFrame) const
        {
            const size_t k = std::min(size_t(fFrame), vTimes.size() - 1);
            const double fNext = k + 1 < vTimes.size() ? vTimes[k + 1] : vTimes[k];
            return At(vTimes[k] + (fFrame - double(k)) * (fNext - vTimes[k]));
        }
        double At(double fTime) const
        {
            if (!(fTime > vTimes.front()))
                return vValues.front();
            size_t k = 0;
            while (k + 1 < vTimes.size() && vTimes[k + 1] <= fTime)
                ++k;
            if (k + 1 == vTimes.size() || bStep)
                return vValues[k];
            return vValues[k] + (vValues[k + 1] - vValues[k]) * (fTime - vTimes[k]) / (vTimes[k + 1] - vTimes[k]);
        }
    };

    // Values nFirst, nFirst + 1 ... and one interpolation name for nKeys keys.
    std::string Counting(int nKeys, int nFirst = 0)
    {
        std::string s;
        for (int k = 0; k < nKeys; ++k)
            s += std::to_string(nFirst + k) + " ";
        return s;
    }
    std::string Repeated(const std::string &sName, int nKeys)
    {
        std::string s;
        for (int k = 0; k < nKeys; ++k)
            s += sName + " ";
        return s;
    }

    // A node of the triangle with the given transforms.
    std::string TriangleNode(const std::string &sName, const std::string &sTransforms)
    {
        return "<node id=\"" + sName + "\" name=\"" + sName + "\">" + sTransforms +
               "<instance_geometry url=\"#tri\"/></node>";
    }

    // Expects the model to hold the document's frames: the model's frames span the document's first to last key
    // time, and at every frame and half frame each probe of the node lies within fTolerance of where fnDocument
    // (the node's transform at a time, in the document's axes) puts it.
    void ExpectFollowed(const SModel &m, const SAxes &axes, const std::string &sNode, double fFirst, double fLast,
                        const std::function<Mat(double)> &fnDocument, double fTolerance)
    {
        const Vec3 aProbes[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (const auto &p : FramesAndHalves(m, fLast - fFirst))
            for (const Vec3 &v : aProbes)
                ExpectPlace(m.Place(sNode, p.first, axes, v),
                            axes(assimp_test::Apply(fnDocument(fFirst + p.second), v)),
                            "frame " + std::to_string(p.first) + ", probe " + Text(v), fTolerance);
    }

    // Times within 3 ms of every 30th of a second from 0 to 1 s, printed with 6 decimals.
    std::string JitteredTimes()
    {
        std::string s;
        for (int k = 0; k <= 30; ++k)
        {
            char ac[32];
            std::snprintf(ac, sizeof(ac), "%.6f ", k / 30.0 + (k % 30 ? 0.003 * std::sin(7.0 * k) : 0.0));
            s += ac;
        }
        return s;
    }

    std::string JitteredKeys()
    {
        return Animation("a", "n/t.X", JitteredTimes(), Counting(31), Repeated("LINEAR", 31));
    }

    // A node turned by a STEP from 0 to 360 degrees beside twenty nodes moved along straight lines.
    std::string TwentyNodesAndAStepTurn()
    {
        std::string sAnimations = Animation("a", "n/r.ANGLE", "0 1", "0 360", "STEP STEP", {"ANGLE"}), sNodes = kNode;
        for (int i = 0; i < 20; ++i)
        {
            const std::string s = "m" + std::to_string(i);
            sAnimations += Animation("a" + s, s + "/t.X", "0 1", "0 1", "LINEAR LINEAR");
            sNodes += TriangleNode(s, "<translate sid=\"t\">0 0 0</translate>");
        }
        return SmallDocument(sAnimations, sNodes);
    }

    // A camera of 30 degrees' field of view, held by node "c", with the animation.
    std::string CameraDocument(const std::string &sAnimation)
    {
        return SmallDocument(sAnimation, "<node id=\"c\" name=\"c\"><instance_camera url=\"#cam\"/></node>",
                             "<library_cameras><camera id=\"cam\"><optics><technique_common><perspective><yfov "
                             "sid=\"yfov\">30</yfov><aspect_ratio>1.5</aspect_ratio><znear>1</znear><zfar>100"
                             "</zfar></perspective></technique_common></optics></camera></library_cameras>");
    }

    // A clip with the given range attributes (start="0.5" end="2"), its animation's keys at 0 and 1 s.
    std::string ClipDocument(const std::string &sRange)
    {
        std::string sXml = SmallDocument(Animation("a", "n/t.X", "0 1", "0 5", "LINEAR LINEAR"), kNode);
        sXml.replace(sXml.find("<library_visual_scenes>"), 0,
                     "<library_animation_clips><animation_clip id=\"walk\" " + sRange +
                         "><instance_animation url=\"#a\"/></animation_clip></library_animation_clips>");
        return sXml;
    }

    // A node turned by two rotates, about the axes a and b, each from 0 to fDegrees over a second: where the
    // document puts it at every frame and half frame within 0.01.
    SSmallCase TwoTurns(const char *pszName, const Vec3 &a, const Vec3 &b, double fDegrees)
    {
        const auto rotate = [](const char *pszSid, const Vec3 &v)
        {
            return "<rotate sid=\"" + std::string(pszSid) + "\">" + std::to_string(v[0]) + " " + std::to_string(v[1]) +
                   " " + std::to_string(v[2]) + " 0</rotate>";
        };
        const std::string sTo = "0 " + std::to_string(fDegrees);
        return {pszName,
                SmallDocument(Animation("a", "n/ra.ANGLE", "0 1", sTo, "LINEAR LINEAR", {"ANGLE"}) +
                                  Animation("b", "n/rb.ANGLE", "0 1", sTo, "LINEAR LINEAR", {"ANGLE"}),
                              TriangleNode("n", rotate("ra", a) + rotate("rb", b))),
                false,
                [a, b, fDegrees](const SModel &m, const SAxes &axes)
                {
                    ExpectFollowed(
                        m, axes, "n", 0, 1,
                        [&](double t) {
                            return assimp_test::Multiply(assimp_test::Rotation(a, fDegrees * t),
                                                         assimp_test::Rotation(b, fDegrees * t));
                        },
                        0.01);
                }};
    }

    std::vector<SSmallCase> SmallCases()
    {
        const auto frames = [](uint32_t n)
        { return [n](const SModel &m, const SAxes &) { EXPECT_EQ(m.nFrames, n) << m.sOutput; }; };
        return {
            {"keys_at_1_24_s", SmallDocument(EvenKeys(11, 24), kNode), true, frames(11)},
            {"keys_at_1_30_s", SmallDocument(EvenKeys(10, 30), kNode), true, frames(10)},
            {"keys_at_half_a_second_beside_a_second",
             SmallDocument(Animation("a", "n/t.X", "0 1", "0 1", "LINEAR LINEAR") +
                               Animation("b", "n/t.Y", "0 0.5 1", "0 4 0", "LINEAR LINEAR LINEAR"),
                           kNode),
             true, frames(3)},
            {"keys_at_0_1_1_5_3_s",
             SmallDocument(Animation("a", "n/t.X", "0 1 1.5 3", "0 1 5 0", "LINEAR LINEAR LINEAR LINEAR"), kNode), true,
             frames(7)},
            // Rigid squares of a six-joint strip whose joints turn from 30 degrees, away from their bind pose.
            {"skin_posed_away_from_its_bind_pose", Strip(6, false, false), true,
             [](const SModel &m, const SAxes &)
             { EXPECT_EQ(m.sOutput.find("Warning"), std::string::npos) << m.sOutput; }},
            {"joints_named_by_node_name", Strip(2, false, true), true,
             [](const SModel &m, const SAxes &)
             { EXPECT_EQ(m.sOutput.find("Warning"), std::string::npos) << m.sOutput; }},
            // A square weighed half to each of two joints posed apart at the first frame: named.
            {"skin_blended_between_joints_posed_apart", Strip(2, true, false), false,
             [](const SModel &m, const SAxes &)
             {
                 EXPECT_NE(
                     m.sOutput.find("Warning: Node \"strip\": at the first frame its skin's joints \"Joint0\" and "
                                    "\"Joint1\" are not posed alike against their bind pose"),
                     std::string::npos)
                     << m.sOutput;
             }},
            // Scale X from 1 to 2 along control points (1/3, 2) and (2/3, 2): 2 - (1 - t)^3; the static turn of
            // 30 degrees stays.
            {"bezier_scale_keeps_the_static_turn",
             SmallDocument(
                 Animation("a", "n/s.X", "0 1", "1 2", "BEZIER BEZIER", {"X"}, "0.333333 2 1 2", "0 1 0.666667 2"),
                 "<node id=\"n\" name=\"n\"><rotate sid=\"r\">0 0 1 30</rotate><scale sid=\"s\">1 1 1"
                 "</scale><instance_geometry url=\"#tri\"/></node>"),
             false,
             [](const SModel &m, const SAxes &axes)
             {
                 EXPECT_GT(m.nFrames, 2u);
                 for (uint32_t f = 0; f < m.nFrames; ++f)
                 {
                     const double t = double(f) / (m.nFrames - 1), s = 2 - (1 - t) * (1 - t) * (1 - t);
                     ExpectPlace(m.Place("n", f, axes, {1, 0, 0}),
                                 axes({s * std::cos(Radians(30)), s * std::sin(Radians(30)), 0}),
                                 "frame " + std::to_string(f));
                 }
             }},
            {"turn_of_270_degrees",
             SmallDocument(Animation("a", "n/r.ANGLE", "0 1", "0 270", "LINEAR LINEAR", {"ANGLE"}), kNode), false,
             [](const SModel &m, const SAxes &axes)
             {
                 EXPECT_GE(m.nFrames, 3u);
                 for (const auto &p : FramesAndHalves(m, 1.0))
                     ExpectPlace(m.Place("n", p.first, axes, {1, 0, 0}),
                                 axes({std::cos(Radians(270 * p.second)), std::sin(Radians(270 * p.second)), 0}),
                                 "frame " + std::to_string(p.first));
             }},
            // The channel names id "B": the node whose name is "B" stays.
            {"a_target_names_an_id_not_a_name",
             SmallDocument(Animation("a", "B/t.X", "0 1", "0 5", "LINEAR LINEAR"),
                           "<node id=\"B\" name=\"first\"><translate sid=\"t\">0 0 0</translate></node>"
                           "<node id=\"other\" name=\"B\"><translate sid=\"t\">0 0 0</translate></node>"),
             false,
             [](const SModel &m, const SAxes &axes)
             {
                 ASSERT_EQ(m.nFrames, 2u);
                 ExpectPlace(m.Place("first", 1, axes), axes({5, 0, 0}), "the node of id B");
                 ExpectPlace(m.Place("B", 1, axes), axes({0, 0, 0}), "the node named B");
             }},
            {"an_instanced_library_node_keeps_its_animation",
             SmallDocument(Animation("a", "L/t.X", "0 1", "0 5", "LINEAR LINEAR"),
                           "<node id=\"h\" name=\"h\"><translate>0 1 0</translate><instance_node url=\"#L\"/></node>",
                           "<library_nodes><node id=\"L\" name=\"L\"><translate sid=\"t\">0 0 0</translate>"
                           "<instance_geometry url=\"#tri\"/></node></library_nodes>"),
             false,
             [](const SModel &m, const SAxes &axes)
             {
                 ASSERT_EQ(m.nFrames, 2u);
                 for (const auto &p : FramesAndHalves(m, 1.0))
                     ExpectPlace(m.Place("L", p.first, axes), axes({5 * p.second, 1, 0}),
                                 "frame " + std::to_string(p.first));
             }},
            {"camera_field_of_view_keys", CameraDocument(Animation("a", "cam/yfov", "0 1", "30 60", "LINEAR LINEAR")),
             false,
             [](const SModel &m, const SAxes &)
             {
                 ASSERT_EQ(m.nFrames, 2u);
                 for (const auto &p : FramesAndHalves(m, 1.0))
                 {
                     std::vector<double> vFov;
                     m.Nodes(p.first, &vFov);
                     ASSERT_EQ(vFov.size(), 1u);
                     EXPECT_NEAR(vFov[0], Radians(30 + 30 * p.second), 1e-5) << "frame " << p.first;
                 }
             }},
            {"step_turn_of_270_degrees_shows_at_the_last_frame",
             SmallDocument(Animation("a", "n/r.ANGLE", "0 1", "0 270", "STEP STEP", {"ANGLE"}), kNode), false,
             [](const SModel &m, const SAxes &axes)
             {
                 ASSERT_EQ(m.nFrames, 2u) << m.sOutput;
                 ExpectPlace(m.Place("n", 0, axes, {1, 0, 0}), axes({1, 0, 0}), "frame 0");
                 ExpectPlace(m.Place("n", 1, axes, {1, 0, 0}), axes({0, -1, 0}), "frame 1");
             }},
            {"step_turn_of_360_degrees_beside_twenty_nodes", TwentyNodesAndAStepTurn(), false,
             [](const SModel &m, const SAxes &axes)
             {
                 EXPECT_LE(m.nFrames, 241u);
                 EXPECT_EQ(m.sOutput.find("Warning"), std::string::npos) << m.sOutput;
                 for (uint32_t f = 0; f < m.nFrames; ++f)
                     ExpectPlace(m.Place("n", f, axes, {1, 0, 0}), axes({1, 0, 0}), "frame " + std::to_string(f));
             }},
            // Two rotates about Z, each from 0 to 120 degrees: the node turns 240 degrees.
            TwoTurns("two_turns_about_one_axis_past_half_a_turn", {0, 0, 1}, {0, 0, 1}, 120),
            TwoTurns("turns_about_x_and_z_of_170_degrees", {1, 0, 0}, {0, 0, 1}, 170),
            // The node's origin goes round an arc of radius 3.
            {"the_arc_of_a_turn_then_a_translation",
             SmallDocument(Animation("a", "n/r.ANGLE", "0 1", "0 90", "LINEAR LINEAR", {"ANGLE"}),
                           TriangleNode("n", "<rotate sid=\"r\">0 0 1 0</rotate><translate>3 0 0</translate>")),
             false,
             [](const SModel &m, const SAxes &axes)
             {
                 ExpectFollowed(
                     m, axes, "n", 0, 1,
                     [](double t)
                     {
                         Mat mMove = assimp_test::Identity();
                         mMove[3] = 3;
                         return assimp_test::Multiply(assimp_test::Rotation({0, 0, 1}, 90 * t), mMove);
                     },
                     0.01);
             }},
            // A key a tenth of a millisecond after another: no frame rate holds it; the frames stay 240 a second.
            {"keys_at_0_1_1_0001_and_2_s",
             SmallDocument(Animation("a", "n/t.X", "0 1 1.0001 2", "0 1 1 3", Repeated("LINEAR", 4)), kNode), false,
             [](const SModel &m, const SAxes &axes)
             {
                 EXPECT_LE(m.nFrames, 481u);
                 EXPECT_NE(m.sOutput.find("channel \"n/t.X\": its key at 1.0001 s moves most, by 0.0001 s."),
                           std::string::npos)
                     << m.sOutput;
                 const SDocumentKeys keys("0 1 1.0001 2", "0 1 1 3", false);
                 for (const auto &p : FramesAndHalves(m, 2.0))
                     ExpectPlace(m.Place("n", p.first, axes), axes({keys.At(p.second), 0, 0}),
                                 "frame " + std::to_string(p.first));
             }},
            // Keys of every frame at 30 fps, each moved by up to 3 ms, printed with 6 decimals: at its nearest
            // frame of 240 a second each.
            {"keys_jittered_off_every_frame_rate", SmallDocument(JitteredKeys(), kNode), false,
             [](const SModel &m, const SAxes &axes)
             {
                 EXPECT_LE(m.nFrames, 241u);
                 EXPECT_EQ(m.Count("Warning"), 1u) << m.sOutput;
                 EXPECT_EQ(m.Count("lie on no even grid of at most 241 frames, 240 a second at most"), 1u) << m.sOutput;
                 const SDocumentKeys keys(JitteredTimes(), Counting(31), false);
                 // A key moves by half a frame at most; the values rise by at most 37 a second.
                 for (uint32_t f = 0; f < m.nFrames; ++f)
                     ExpectPlace(m.Place("n", f, axes), axes({keys.At(double(f) / (m.nFrames - 1)), 0, 0}),
                                 "frame " + std::to_string(f), 37.0 / 480 + 1e-3);
             }},
            {"keys_at_irrational_times",
             SmallDocument(
                 Animation("a", "n/t.X", "0 0.3141592653589793 2.718281828459045", "0 1 2", Repeated("LINEAR", 3)),
                 kNode),
             false,
             [](const SModel &m, const SAxes &axes)
             {
                 EXPECT_LE(m.nFrames, 2.718281828459045 * 240 + 1);
                 EXPECT_EQ(m.Count("Warning"), 1u) << m.sOutput;
                 ExpectPlace(m.Place("n", m.nFrames - 1, axes), axes({2, 0, 0}), "the last frame");
             }},
            {"keys_near_an_hour",
             SmallDocument(
                 Animation("a", "n/t.X", WrittenTimes("%.4f", 0, 4, 30, 3600), "0 1 0 1 0", Repeated("LINEAR", 5)),
                 kNode),
             false,
             [](const SModel &m, const SAxes &axes)
             {
                 ASSERT_EQ(m.nFrames, 5u) << m.sOutput;
                 EXPECT_EQ(m.sOutput.find("Warning"), std::string::npos) << m.sOutput;
                 const SDocumentKeys keys(WrittenTimes("%.4f", 0, 4, 30, 3600), "0 1 0 1 0", false);
                 for (const auto &p : FramesAndHalves(m, 4.0 / 30))
                     ExpectPlace(m.Place("n", p.first, axes), axes({keys.AtFrame(p.first), 0, 0}),
                                 "frame " + std::to_string(p.first));
             }},
            {"step_field_of_view_at_30_fps",
             CameraDocument(
                 Animation("a", "cam/yfov", WrittenTimes("%.4f", 0, 30, 30), Counting(31, 30), Repeated("STEP", 31))),
             false,
             [](const SModel &m, const SAxes &)
             {
                 ASSERT_EQ(m.nFrames, 31u) << m.sOutput;
                 for (uint32_t f = 0; f < m.nFrames; ++f)
                 {
                     std::vector<double> vFov;
                     m.Nodes(f, &vFov);
                     ASSERT_EQ(vFov.size(), 1u);
                     EXPECT_NEAR(vFov[0], Radians(30 + f), 1e-5) << "frame " << f;
                 }
             }},
            // Control points for one key of two, and one control point for a key of three values: named, and the
            // keys joined by straight lines.
            {"short_tangent_arrays_are_named",
             SmallDocument(Animation("a", "n/t.X", "0 1", "0 10", "BEZIER BEZIER", {"X"}, "0.333333 10", "0 0") +
                               Animation("b", "n/s", "0 1", "1 1 1 2 2 2", "BEZIER BEZIER", {"X", "Y", "Z"},
                                         "0.333333 1 1 2", "0 1 0.666667 2"),
                           TriangleNode("n", "<translate sid=\"t\">0 0 0</translate><scale sid=\"s\">1 1 1</scale>")),
             false,
             [](const SModel &m, const SAxes &axes)
             {
                 // One line for both channels, with their count and the first.
                 EXPECT_EQ(m.Count("Warning: 2 channels cannot read their tangents and join their keys by straight "
                                   "lines; the first: Node \"n\": channel \"n/t.X\": its OUT_TANGENT holds fewer "
                                   "values than its 2 keys need; its keys are joined by straight lines."),
                           1u)
                     << m.sOutput;
                 EXPECT_EQ(m.Count("Warning"), 1u) << m.sOutput;
                 for (const auto &p : FramesAndHalves(m, 1.0))
                     ExpectPlace(m.Place("n", p.first, axes, {1, 1, 1}),
                                 axes({10 * p.second + 1 + p.second, 1 + p.second, 1 + p.second}),
                                 "frame " + std::to_string(p.first));
             }},
            {"a_clips_start_and_end_are_named", ClipDocument("start=\"0.5\" end=\"2\""), false,
             [](const SModel &m, const SAxes &axes)
             {
                 EXPECT_NE(m.sOutput.find("Warning: animation_clip \"walk\" runs from 0.5 s to 2 s, its animations' "
                                          "keys from 0 s to 1 s; the model keeps one timeline, of every key it keeps, "
                                          "and not the clip's start and end."),
                           std::string::npos)
                     << m.sOutput;
                 ASSERT_EQ(m.nFrames, 2u);
                 ExpectPlace(m.Place("n", 0, axes), axes({0, 0, 0}), "frame 0");
                 ExpectPlace(m.Place("n", 1, axes), axes({5, 0, 0}), "frame 1");
             }},
            {"a_clip_without_an_end_is_named_to_its_last_key", ClipDocument("start=\"0.5\""), false,
             [](const SModel &m, const SAxes &axes)
             {
                 EXPECT_NE(m.sOutput.find("Warning: animation_clip \"walk\" runs from 0.5 s to its last key, its "
                                          "animations' keys from 0 s to 1 s;"),
                           std::string::npos)
                     << m.sOutput;
                 ASSERT_EQ(m.nFrames, 2u);
                 ExpectPlace(m.Place("n", 1, axes), axes({5, 0, 0}), "frame 1");
             }},
        };
    }
} // namespace

TEST(Timeline, small_documents_are_as_the_document_has_them_or_named_in_a_warning)
{
    for (const SSmallCase &c : SmallCases())
        for (ECoordSystem eSystem : oracle_test::kCoordSystems)
        {
            SCOPED_TRACE(std::string(c.pszName) + " " + oracle_test::SystemName(eSystem));
            const std::string sPath = collada_test::WriteFile(std::string(c.pszName) + ".dae", c.sXml);
            if (c.bAssimp)
            {
                const std::vector<std::string> v = AgainstAssimp(c.sXml, sPath, eSystem, c.pszName);
                EXPECT_TRUE(v.empty()) << Joined(v);
            }
            const SModel model(sPath, eSystem, c.pszName);
            ASSERT_TRUE(model.bConverted) << model.sOutput;
            c.check(model, AxesOf(c.sXml, eSystem));
            remove(sPath.c_str());
        }
}

TEST(Timeline, step_keys_at_every_frame_as_exporters_write_them_show_at_their_own_frames)
{
    const char *const apszFormats[] = {"%.3f", "%.4f", "%.6f", "%g", "%.17g"};
    for (int nRate : {24, 25, 30, 60})
        for (const char *pszFormat : apszFormats)
        {
            // Two seconds of keys, one at every frame, the value k at frame k.
            const int nKeys = 2 * nRate + 1;
            const std::string sTimes = WrittenTimes(pszFormat, 0, nKeys - 1, nRate);
            const std::string sXml =
                SmallDocument(Animation("a", "n/t.X", sTimes, Counting(nKeys), Repeated("STEP", nKeys)), kNode);
            const SDocumentKeys keys(sTimes, Counting(nKeys), true);
            const std::string sPath = collada_test::WriteFile("steps.dae", sXml);
            for (ECoordSystem eSystem : oracle_test::kCoordSystems)
            {
                SCOPED_TRACE(std::to_string(nRate) + " fps, " + pszFormat + ", " + oracle_test::SystemName(eSystem));
                const SModel model(sPath, eSystem, "steps");
                ASSERT_TRUE(model.bConverted) << model.sOutput;
                EXPECT_EQ(model.nFrames, uint32_t(nKeys));
                EXPECT_EQ(model.sOutput.find("Warning"), std::string::npos) << model.sOutput;
                const SAxes axes = AxesOf(sXml, eSystem);
                for (uint32_t f = 0; f < model.nFrames; ++f)
                    ExpectPlace(model.Place("n", f, axes), axes({keys.AtFrame(f), 0, 0}), "frame " + std::to_string(f));
            }
            remove(sPath.c_str());
        }
}

namespace
{
    // A time as a writer that prints fixed decimals (six, or nDecimals) and drops trailing zeros writes it: Python's
    // str(round(t, 6)) ("0.1", "600.0"), or with bWhole JavaScript's +t.toFixed(6) and .NET's "0.######" ("0.1",
    // "600").
    std::string ZerosDropped(double t, bool bWhole, int nDecimals = 6)
    {
        char ac[64];
        const double fUnit = std::pow(10.0, nDecimals);
        const std::to_chars_result r =
            std::to_chars(ac, ac + sizeof(ac), std::round(t * fUnit) / fUnit, std::chars_format::fixed);
        std::string s(ac, r.ptr);
        return s.find('.') == std::string::npos && !bWhole ? s + ".0" : s;
    }

    // A float as .NET, Java's Float.toString and numpy print it: the shortest text that reads back as the float.
    std::string FloatShortest(float f)
    {
        char ac[64];
        return std::string(ac, std::to_chars(ac, ac + sizeof(ac), f).ptr);
    }

    std::string Printed(const char *pszFormat, double t)
    {
        char ac[64];
        std::snprintf(ac, sizeof(ac), pszFormat, t);
        return ac;
    }

    // A channel of a node of its own ("n0", "n1" ...), moving it along X: its key times as written, their values
    // and its interpolation, and how far its digits let a time lie from the time written.
    struct SKeyedChannel
    {
        std::string sTimes, sValues;
        bool bStep;
        double fHalfUnit;
    };

    // Values 0, 1, 4, 9 ... for nKeys keys: a LINEAR channel whose keys a frame can only show at their own times.
    std::string Squares(int nKeys)
    {
        std::string s;
        for (int k = 0; k < nKeys; ++k)
            s += std::to_string(k * k) + " ";
        return s;
    }

    // The frame of the model that a key time stands at: the nearest of frames spread evenly over the document's
    // first to last key time.
    int64_t NearestFrame(double fTime, double fFirst, double fStep, uint32_t nFrames)
    {
        return std::min<int64_t>(std::max<int64_t>(std::llround((fTime - fFirst) / fStep), 0), int64_t(nFrames) - 1);
    }

    // The text with its first sFrom (which it holds) replaced by sTo.
    std::string Replaced(std::string s, const std::string &sFrom, const std::string &sTo)
    {
        const size_t n = s.find(sFrom);
        EXPECT_NE(n, std::string::npos) << sFrom;
        return n == std::string::npos ? s : s.replace(n, sFrom.size(), sTo);
    }
} // namespace

TEST(Timeline, every_key_of_a_channel_is_shown_at_a_frame_of_its_own_or_the_keys_at_none_are_counted)
{
    struct SCase
    {
        const char *pszName;
        std::vector<SKeyedChannel> vChannels;
        // Keys of each channel shown at no frame: a later key of the channel shares their frame.
        std::vector<size_t> vAtNoFrame;
    } const aCases[] = {
        {"step_10_fps_%.1f", {{WrittenTimes("%.1f", 0, 10, 10), Counting(11), true, 0.05}}, {0}},
        {"step_24_fps_%.2f", {{WrittenTimes("%.2f", 0, 48, 24), Counting(49), true, 0.005}}, {0}},
        {"step_30_fps_%.2f", {{WrittenTimes("%.2f", 0, 60, 30), Counting(61), true, 0.005}}, {0}},
        {"step_60_fps_%.2f", {{WrittenTimes("%.2f", 0, 60, 60), Counting(61), true, 0.005}}, {0}},
        {"step_100_fps_%.2f", {{WrittenTimes("%.2f", 0, 100, 100), Counting(101), true, 0.005}}, {0}},
        // A channel written with one decimal first, then one written with six at every frame of 30 fps.
        {"step_30_fps_%.6f_beside_0.0_1.0",
         {{"0.0 1.0", "0 5", true, 0.05}, {WrittenTimes("%.6f", 0, 30, 30), Counting(31), true, 5e-7}},
         {0, 0}},
        // Keys written with six decimals between the keys of a channel written with one.
        {"step_%.6f_between_0.0_and_2.0",
         {{"0.0 2.0", "0 5", true, 0.05}, {"0.500000 0.600000 0.700000", "1 2 3", true, 5e-7}},
         {0, 0}},
        {"linear_10_fps_%.1f", {{WrittenTimes("%.1f", 0, 10, 10), Squares(11), false, 0.05}}, {0}},
        {"linear_100_fps_%.2f", {{WrittenTimes("%.2f", 0, 100, 100), Squares(101), false, 0.005}}, {0}},
        // A key a tenth of a millisecond after another: closer than the finest frames.
        {"keys_at_0_1_1.0001_2_s", {{"0 1 1.0001 2", "0 8 16 24", true, 5e-5}}, {1}},
        // An hour at 30 fps: more keys than the most frames a timeline keeps.
        {"an_hour_at_30_fps", {{WrittenTimes("%.4f", 0, 108000, 30), Counting(108001), true, 5e-5}}, {8001}},
    };
    for (const SCase &c : aCases)
    {
        std::string sAnimations, sNodes;
        double fFirst = 1e300, fLast = -1e300;
        std::vector<SDocumentKeys> vKeys;
        for (size_t i = 0; i < c.vChannels.size(); ++i)
        {
            const SKeyedChannel &ch = c.vChannels[i];
            const std::string n = "n" + std::to_string(i);
            vKeys.emplace_back(ch.sTimes, ch.sValues, ch.bStep);
            const int nKeys = int(vKeys.back().vTimes.size());
            sAnimations += Animation("a" + std::to_string(i), n + "/t.X", ch.sTimes, ch.sValues,
                                     Repeated(ch.bStep ? "STEP" : "LINEAR", nKeys));
            sNodes += TriangleNode(n, "<translate sid=\"t\">0 0 0</translate>");
            fFirst = std::min(fFirst, vKeys.back().vTimes.front());
            fLast = std::max(fLast, vKeys.back().vTimes.back());
        }
        const std::string sXml = SmallDocument(sAnimations, sNodes);
        const std::string sPath = collada_test::WriteFile(std::string(c.pszName) + ".dae", sXml);
        for (ECoordSystem eSystem : oracle_test::kCoordSystems)
        {
            SCOPED_TRACE(std::string(c.pszName) + ", " + oracle_test::SystemName(eSystem));
            const SModel model(sPath, eSystem, c.pszName);
            ASSERT_TRUE(model.bConverted) << model.sOutput;
            ASSERT_GE(model.nFrames, 2u);
            const SAxes axes = AxesOf(sXml, eSystem);
            const double fStep = (fLast - fFirst) / (model.nFrames - 1);
            bool bAllShown = true;
            for (size_t i = 0; i < vKeys.size(); ++i)
            {
                const SDocumentKeys &keys = vKeys[i];
                const std::string n = "n" + std::to_string(i);
                // The keys a frame shows: of keys at one frame, the last.
                std::vector<size_t> vShown;
                size_t nAtNoFrame = 0, nFirstAtNoFrame = 0;
                for (size_t k = 0; k < keys.vTimes.size(); ++k)
                {
                    const bool bLater =
                        k + 1 < keys.vTimes.size() && NearestFrame(keys.vTimes[k + 1], fFirst, fStep, model.nFrames) ==
                                                          NearestFrame(keys.vTimes[k], fFirst, fStep, model.nFrames);
                    if (!bLater)
                        vShown.push_back(k);
                    else if (nAtNoFrame++ == 0)
                        nFirstAtNoFrame = k;
                }
                EXPECT_EQ(nAtNoFrame, c.vAtNoFrame[i]) << n << ", " << model.nFrames << " frames";
                if (nAtNoFrame)
                {
                    char ac[256];
                    std::snprintf(ac, sizeof(ac),
                                  "Warning: Node \"%s\": channel \"%s/t.X\": %zu of its %zu keys %s shown at no "
                                  "frame, each sharing its frame with a later key, the first at %.9g s.",
                                  n.c_str(), n.c_str(), nAtNoFrame, keys.vTimes.size(), nAtNoFrame == 1 ? "is" : "are",
                                  keys.vTimes[nFirstAtNoFrame]);
                    EXPECT_EQ(model.Count(ac), 1u) << model.sOutput.substr(0, 2000);
                    bAllShown = false;
                }
                // Each key shown at its frame, and (where every key has a frame of its own) that frame's time
                // within the key's digits of the key's.
                const size_t nChecked = std::min<size_t>(vShown.size(), 40);
                for (size_t j = 0; j < vShown.size(); ++j)
                {
                    if (j == nChecked && vShown.size() > 2 * nChecked)
                        j = vShown.size() - nChecked;
                    const size_t k = vShown[j];
                    const double fTime = keys.vTimes[k];
                    const int64_t f = NearestFrame(fTime, fFirst, fStep, model.nFrames);
                    if (c.vAtNoFrame[i] == 0)
                    {
                        EXPECT_LE(std::fabs(fFirst + double(f) * fStep - fTime), c.vChannels[i].fHalfUnit + 1e-9)
                            << n << ": the key at " << fTime << " s, frame " << f;
                    }
                    ExpectPlace(model.Place(n, double(f), axes), axes({keys.vValues[k], 0, 0}),
                                n + ": the key at " + std::to_string(fTime) + " s, frame " + std::to_string(f));
                    // The viewer's blend at the key's time: the document's value there.
                    if (!keys.bStep && c.vAtNoFrame[i] == 0)
                        ExpectPlace(model.Place(n, (fTime - fFirst) / fStep, axes), axes({keys.At(fTime), 0, 0}),
                                    n + ": at " + std::to_string(fTime) + " s");
                }
            }
            if (bAllShown)
            {
                EXPECT_EQ(model.Count("Warning"), 0u) << model.sOutput;
            }
        }
        remove(sPath.c_str());
    }
}

TEST(Timeline, a_sampler_that_cannot_be_read_whole_is_named_and_its_channel_left_out_or_joined_by_lines)
{
    // The node's channel at 0 and 1 s (values 0 and 10) is kept beside the channel left out.
    const std::string kKept = Animation("k", "n/t.Y", "0 1", "0 10", "LINEAR LINEAR");
    struct SCase
    {
        const char *pszName;
        std::string sAnimation;
        const char *pszWarning;
        double fX; // where the channel puts the node along X at 1 s: 0 when it is left out
    } const aCases[] = {
        {"three_times_five_values",
         Replaced(Animation("a", "n/t.X", "0 1 2", "0 10 20 30 40", Repeated("STEP", 3)), "#a-out-a\" count=\"3\"",
                  "#a-out-a\" count=\"5\""),
         "Warning: channel \"n/t.X\" of animation \"a\" is left out: its INPUT holds 3 key times and its OUTPUT 5 "
         "values.",
         0},
        {"five_times_three_values",
         Replaced(Animation("a", "n/t.X", "0 1 2 3 4", "0 10 20", Repeated("STEP", 5)), "#a-out-a\" count=\"5\"",
                  "#a-out-a\" count=\"3\""),
         "Warning: channel \"n/t.X\" of animation \"a\" is left out: its INPUT holds 5 key times and its OUTPUT 3 "
         "values.",
         0},
        {"a_nan_key_time", Animation("a", "n/t.X", "0 NaN 2", "0 10 20", Repeated("STEP", 3)),
         "Warning: channel \"n/t.X\" of animation \"a\" is left out: its key time 2 of 3 is NaN.", 0},
        {"an_infinite_key_time", Animation("a", "n/t.X", "0 1 inf", "0 10 20", Repeated("STEP", 3)),
         "Warning: channel \"n/t.X\" of animation \"a\" is left out: its key time 3 of 3 is infinite.", 0},
        {"key_times_too_far_apart", Animation("a", "n/t.X", "-1.7e308 1.7e308", "0 10", Repeated("STEP", 2)),
         "Warning: channel \"n/t.X\" of animation \"a\" is left out: its key times, from -1.7e+308 s to 1.7e+308 s, "
         "lie further apart than a number of seconds holds.",
         0},
        {"a_nan_angle", Animation("a", "n/r.ANGLE", "0 1", "0 NaN", Repeated("LINEAR", 2), {"ANGLE"}),
         "Warning: channel \"n/r.ANGLE\" of animation \"a\" is left out: its OUTPUT value of key 2 is NaN.", 0},
        // Tangents for three keys of a channel of two: the keys joined by a straight line.
        {"tangents_for_more_keys",
         Replaced(Animation("a", "n/t.X", "0 1", "0 10", "BEZIER BEZIER", {"X"}, "0.333333 0 1.333333 10 2 10",
                            "-1 0 0.666667 10 1.5 10"),
                  "#a-ot-a\" count=\"2\"", "#a-ot-a\" count=\"3\""),
         "Warning: Node \"n\": channel \"n/t.X\": its INPUT holds 2 key times and its OUT_TANGENT 3 tangents; its "
         "keys are joined by straight lines.",
         10},
    };
    for (const SCase &c : aCases)
        for (ECoordSystem eSystem : oracle_test::kCoordSystems)
        {
            SCOPED_TRACE(std::string(c.pszName) + ", " + oracle_test::SystemName(eSystem));
            const std::string sXml = SmallDocument(
                c.sAnimation + kKept,
                TriangleNode("n", "<translate sid=\"t\">0 0 0</translate><rotate sid=\"r\">0 0 1 0</rotate>"));
            const std::string sPath = collada_test::WriteFile(std::string(c.pszName) + ".dae", sXml);
            const SModel model(sPath, eSystem, c.pszName);
            ASSERT_TRUE(model.bConverted) << model.sOutput;
            EXPECT_EQ(model.Count(c.pszWarning), 1u) << model.sOutput;
            // The kept channel moves the node along Y; the channel left out leaves it at rest along X.
            ASSERT_EQ(model.nFrames, 2u) << model.sOutput;
            const SAxes axes = AxesOf(sXml, eSystem);
            for (const auto &p : FramesAndHalves(model, 1.0))
                ExpectPlace(model.Place("n", p.first, axes, {1, 0, 0}), axes({1 + c.fX * p.second, 10 * p.second, 0}),
                            "frame " + std::to_string(p.first));
            remove(sPath.c_str());
        }
}

namespace
{
    // A document converted by the Collada2MEK program (with a HOME of its own) and its model read back as the viewer
    // reads it: the program's output, the frames, and where each node's origin lies along X at every frame.
    struct SProgramRun
    {
        yol_test::SRun run;
        uint32_t nFrames = 0;
        std::map<std::string, std::vector<double>> xAt;

        explicit SProgramRun(const std::string &sXml)
        {
            const yol_test::CScratchDir dir;
            std::ofstream(dir / "doc.dae", std::ios::binary) << sXml;
            run = yol_test::RunProgram(YOL_BINARY_DIR "/collada/Collada2MEK", {"-i=doc.dae", "-o=doc.mek"},
                                       {dir.Path(), {}, {}});
            EXPECT_TRUE(yol_test::SanitizerClean(run)) << run.sErr;
            std::vector<std::vector<oracle_test::SNodePlace>> vFrames;
            std::string sFailed;
            if (!oracle_test::ReadModelFrames(dir / "doc.mek", vFrames, sFailed))
            {
                ADD_FAILURE() << sFailed << "\n" << run.sOut;
                return;
            }
            nFrames = uint32_t(vFrames.size());
            // A Y-up document in OpenGL, the program's default: the model's X is the document's.
            for (const std::vector<oracle_test::SNodePlace> &v : vFrames)
                for (const oracle_test::SNodePlace &p : v)
                    xAt[p.sName].push_back(p.aWorld[12]);
        }

        size_t Count(const std::string &sText) const
        {
            size_t n = 0;
            for (size_t at = run.sOut.find(sText); at != std::string::npos; at = run.sOut.find(sText, at + 1))
                ++n;
            return n;
        }
    };

    // A key as the test reads it from the document, and the frame the model shows it at.
    struct SKeyAtFrame
    {
        double fTime, fHalfUnit;
        double fFrame;
    };

    // The range of steps h for which some origin o puts every key within its half unit of o + frame h: each two keys
    // at two frames bound h (Fourier-Motzkin elimination of o); keys at one frame must overlap. Empty (low above high)
    // when none does.
    std::pair<double, double> EvenSteps(const std::vector<SKeyAtFrame> &v)
    {
        double fLow = 0.0, fHigh = HUGE_VAL;
        for (size_t i = 0; i < v.size(); ++i)
            for (size_t k = i + 1; k < v.size(); ++k)
            {
                const SKeyAtFrame &a = v[i].fFrame < v[k].fFrame ? v[i] : v[k],
                                  &b = v[i].fFrame < v[k].fFrame ? v[k] : v[i];
                const double fSlack = a.fHalfUnit + b.fHalfUnit + 1e-12 * (std::fabs(a.fTime) + std::fabs(b.fTime));
                if (a.fFrame == b.fFrame)
                {
                    if (std::fabs(b.fTime - a.fTime) > fSlack)
                        return {1.0, 0.0};
                    continue;
                }
                fLow = std::max(fLow, (b.fTime - a.fTime - fSlack) / (b.fFrame - a.fFrame));
                fHigh = std::min(fHigh, (b.fTime - a.fTime + fSlack) / (b.fFrame - a.fFrame));
            }
        return {fLow, fHigh};
    }
} // namespace

TEST(Timeline, the_program_shows_every_key_at_a_frame_within_its_own_digits_beside_coarse_keys)
{
    const auto coarse = [](const char *pszTimes) { return SKeyedChannel{pszTimes, "0 100", false, 0.05}; };
    const SKeyedChannel kKept = {"0 1", "0 10", false, 5e-6};
    // Irregular keys written with two decimals, a million seconds and a day from 0.
    const auto irregular = [](const char *pszWhole, const char *pszNext) {
        return std::string(pszWhole) + ".00 " + pszWhole + ".31 " + pszWhole + ".77 " + pszNext + ".13 " + pszNext +
               ".50";
    };
    // Times fBase + each offset as the format writes them.
    const auto printed = [](const char *pszFormat, double fBase, std::initializer_list<double> vOffsets)
    {
        std::string s;
        for (double d : vOffsets)
            s += Printed(pszFormat, fBase + d) + " ";
        return s;
    };
    // Every 30th of a second from a day on, counted in floats, as their shortest texts: as .NET writes them
    // ("86400.03", "86400"), and as numpy's str() and Java's Float.toString write a whole float ("86400.0").
    std::string sFloatsAtADay, sWholeFloatsPointZero;
    for (int k = 0; k <= 30; ++k)
    {
        const std::string sFloat = FloatShortest(float(86400.0 + k / 30.0));
        sFloatsAtADay += sFloat + " ";
        sWholeFloatsPointZero += sFloat + (sFloat.find_first_of(".e") == std::string::npos ? ".0 " : " ");
    }
    const std::string kAtOneTime = "0 0.5 0.5 1";
    // Frames 0 to 50 and 75 at 60 a second, as "%.3f" that drops zeros writes their times.
    std::string sDropped;
    for (int k = 0; k <= 51; ++k)
        sDropped += ZerosDropped((k > 50 ? 75 : k) / 60.0, true, 3) + " ";
    struct SCase
    {
        const char *pszName;
        std::vector<SKeyedChannel> vChannels; // of nodes n0, n1 ...
        std::vector<std::pair<std::string, std::string>> vReplaced;
        std::string sWarning; // the one warning; none: every key at a frame of its own
        bool bFirstLeftOut;   // n0's channel is left out: the node stays at rest
        size_t nFrames = 0;   // the frames of the grid of fewest frames that holds the keys, where given
    };
    // Keys at 0, 1 and 2 s with the values given, whose INPUT or OUTPUT accessor of count 3 is given sAccessor in its
    // place ("out-a\" count=\"0\""), left out for the reason, beside a channel kept.
    const auto leftOut =
        [&](const char *pszName, const char *pszValues, const std::string &sAccessor, const std::string &sReason)
    {
        const std::string sInput = sAccessor.substr(0, sAccessor.find('"') + 1);
        return SCase{pszName,
                     {{"0 1 2", pszValues, true, 5e-6}, kKept},
                     {{"#a0-" + sInput + " count=\"3\"", "#a0-" + sAccessor}},
                     "Warning: channel \"n0/t.X\" of animation \"a0\" is left out: " + sReason,
                     true};
    };
    // The same with an INTERPOLATION array of two names, without a count of its own, or of five names.
    const auto twoNames = [&](const char *pszName, const std::string &sAccessor, const std::string &sReason)
    {
        SCase c = leftOut(pszName, "0 10 20", sAccessor, sReason);
        c.vReplaced.push_back({"a0-int-a\" count=\"3\">STEP STEP STEP ", "a0-int-a\">STEP STEP "});
        return c;
    };
    const auto fiveNames = [&](const char *pszName, const std::string &sAccessor, const std::string &sReason)
    {
        SCase c = leftOut(pszName, "0 10 20", sAccessor, sReason);
        c.vReplaced.push_back(
            {"a0-int-a\" count=\"3\">STEP STEP STEP ", "a0-int-a\" count=\"5\">STEP STEP STEP STEP STEP "});
        return c;
    };
    const auto exact = [](const char *pszName, const std::vector<SKeyedChannel> &v) {
        return SCase{pszName, v, {}, "", false};
    };
    // One channel's keys, the values 1, 2, 3 ..., on the grid of nFrames frames, each within fHalfUnit of its frame.
    const auto held = [](const char *pszName, const std::string &sTimes, bool bStep, double fHalfUnit, size_t nFrames)
    {
        const int nKeys = int(SDocumentKeys(sTimes, "", false).vTimes.size());
        return SCase{pszName, {{sTimes, Counting(nKeys, 1), bStep, fHalfUnit}}, {}, "", false, nFrames};
    };
    const SCase aCases[] = {
        exact("29.97_fps_beside_0.0_10.0",
              {coarse("0.0 10.0"), {WrittenTimes("%.6f", 0, 299, 30000.0 / 1001), Counting(300), false, 5e-7}}),
        exact("30_fps_10_ms_late_beside_0.0_1.0",
              {coarse("0.0 1.0"), {WrittenTimes("%.6f", 0, 29, 30, 0.010), Counting(30, 1), true, 5e-7}}),
        exact("30_fps_15_ms_late_beside_0.0_1.0",
              {coarse("0.0 1.0"), {WrittenTimes("%.6f", 0, 28, 30, 0.015), Counting(29, 1), true, 5e-7}}),
        exact("irregular_%.2f_keys_beside_0.0_2.0",
              {coarse("0.0 2.0"), {"0.00 0.31 0.77 1.13 1.50 1.52 1.97", Counting(7, 1), true, 0.005}}),
        exact("%.2f_keys_near_a_million_seconds", {{irregular("1000000", "1000001"), Counting(5, 1), true, 0.005}}),
        exact("%.2f_keys_near_a_day", {{irregular("86400", "86401"), Counting(5, 1), true, 0.005}}),
        // 23.976 fps written "%.3f" (frame 12, at 0.5005 s, written "0.500": exactly half a unit off) beside three
        // keys written "%.6f": the grid of the keys' own frames.
        {"23.976_fps_%.3f_at_ties_beside_%.6f_keys",
         {{WrittenTimes("%.3f", 0, 462, 24000.0 / 1001), Counting(463), false, 5e-4},
          {ListedTimes("%.6f", {216, 260, 427}, 24000.0 / 1001), Counting(3, 1), false, 5e-7}},
         {},
         "",
         false,
         463},
        // 13 keys at 60 fps written "%.2f", some of them a frame apart: no key names one frame until the others
        // narrow the grid; the grid of fewest frames is 50 a second.
        {"13_keys_at_60_fps_%.2f",
         {{ListedTimes("%.2f", {7, 80, 120, 167, 241, 347, 367, 388, 389, 405, 432, 463, 1099}, 60), Counting(13, 1),
           false, 0.005}},
         {},
         "",
         false,
         911},
        // "%.2f" first and last keys 0.6 of a step (their half unit) before the first frame of 120 a second that holds
        // the other channel's keys and after its last: they stand at those frames.
        {"%.2f_ends_beyond_the_first_and_last_frames_at_120_fps",
         {{"0.02 1.13", "0 1", false, 0.005}, {ListedTimes("%.7f", {5, 6, 70, 134}, 120), Counting(4, 1), false, 5e-8}},
         {},
         "",
         false,
         133},
        // A key of a coarser format among "%.6f" keys ("1.333", not 1.333000 with its zeros dropped), and one of
        // "%.6f" among "%.9f" keys: each within its own digits.
        {"30_fps_%.6f_with_one_key_%.3f",
         {{WrittenTimes("%.6f", 0, 39, 30) + WrittenTimes("%.3f", 40, 40, 30) + WrittenTimes("%.6f", 41, 90, 30),
           Counting(91), false, 5e-4}},
         {},
         "",
         false,
         91},
        {"120_fps_%.9f_with_one_key_%.6f",
         {{WrittenTimes("%.9f", 0, 10, 120) + WrittenTimes("%.6f", 11, 11, 120) + WrittenTimes("%.9f", 12, 24, 120),
           Counting(25), false, 5e-7}},
         {},
         "",
         false,
         25},
        // "%.3f" that drops zeros, its numbers of most digits ending at two places ("0.833", "1.25"): each within the
        // writer's digits.
        {"60_fps_%.3f_zeros_dropped", {{sDropped, Counting(52), false, 5e-4}}, {}, "", false, 76},
        // Times counted in floats (%.9g) at ten minutes: within a float's rounding there (half of 2^-14 s) and the
        // digits of every 30th of a second.
        exact("float_times_at_ten_minutes",
              {{WrittenTimes("%.9g", 17700, 18000, 30, 0, true), Counting(301), false, 0.5 / 16384 + 5e-7}}),
        // Floats' shortest texts at a day: each within a float's step there (2^-7 s) of its 30th of a second.
        held("float_shortest_times_at_a_day", sFloatsAtADay, false, 1.0 / 128, 31),
        held("float_shortest_times_at_a_day_whole_ones_with_.0", sWholeFloatsPointZero, false, 1.0 / 128, 31),
        // Fixed decimals whose values are floats' shortest texts ("86400.310000" is 86400.31, the shortest text of the
        // float 86400.3125, but writes six decimals): each key within its own digits, as at any other time.
        held("%.6f_keys_at_a_day_of_floats'_shortest_values", printed("%.6f", 86400, {0, 0.31, 0.77}), true, 5e-7, 78),
        held("irregular_%.6f_keys_at_a_day", printed("%.6f", 86400, {0, 0.31, 0.77, 1.13, 1.5}), true, 5e-7, 151),
        held("%.6f_keys_at_an_hour_of_floats'_shortest_values", printed("%.6f", 3600, {0, 0.31, 0.77}), true, 5e-7, 78),
        held("%.3f_keys_at_300000_s", printed("%.3f", 300000, {0, 0.3, 0.7}), true, 5e-4, 8),
        held("%.4f_keys_at_300000_s", printed("%.4f", 300000, {0, 0.3, 0.7}), true, 5e-5, 8),
        held("%.5f_keys_at_300000_s", printed("%.5f", 300000, {0, 0.3, 0.7}), true, 5e-6, 8),
        {"keys_at_one_time",
         {{kAtOneTime, Counting(4, 1), true, 5e-6}},
         {},
         "Warning: Node \"n0\": channel \"n0/t.X\": 1 of its 4 keys is at the time of a later key, which the model "
         "shows in their place, the first at 0.5 s.",
         false},
        {"keys_at_one_time_in_three_channels",
         {{kAtOneTime, Counting(4, 1), true, 5e-6},
          {kAtOneTime, Counting(4, 1), true, 5e-6},
          {kAtOneTime, Counting(4, 1), true, 5e-6}},
         {},
         "Warning: 3 channels have keys at the time of a later key, which the model shows in their place; the first: "
         "Node \"n0\": channel \"n0/t.X\": 1 of its 4 keys is at the time of a later key, which the model shows in "
         "their place, the first at 0.5 s.",
         false},
        // Accessor counts that the arrays or the other input do not hold: named, and the channel left out.
        leftOut("output_of_count_0_over_five_values", "0 10 20 30 40", "out-a\" count=\"0\"",
                "its OUTPUT counts 0 values, its array holds 5."),
        leftOut("output_without_a_count", "0 10 20 30 40", "out-a\"",
                "its OUTPUT gives no count, its array holds 5 values."),
        leftOut("output_counting_more_values_than_its_array", "0 10 20", "out-a\" count=\"4\"",
                "its OUTPUT counts 4 values, its array holds 3."),
        leftOut("input_of_count_0", "0 10 20", "in-a\" count=\"0\"",
                "its INPUT counts 0 key times, its array holds 3."),
        leftOut("input_without_a_count", "0 10 20", "in-a\"", "its INPUT gives no count, its array holds 3 key times."),
        leftOut("input_of_a_negative_count", "0 10 20", "in-a\" count=\"-1\"",
                "the accessor of its INPUT: its count \"-1\" is negative."),
        // An INTERPOLATION that names fewer keys than there are: by its count, or by its array.
        leftOut("interpolation_counting_fewer_names_than_keys", "0 10 20", "int-a\" count=\"2\"",
                "its INPUT holds 3 key times and its INTERPOLATION 2 names."),
        twoNames("interpolation_counting_more_names_than_its_array", "int-a\" count=\"3\"",
                 "its INTERPOLATION counts 3 names, its array holds 2."),
        twoNames("interpolation_of_fewer_names_without_a_count", "int-a\"",
                 "its INTERPOLATION gives no count, its array holds 2 names."),
        leftOut("interpolation_of_a_negative_count", "0 10 20", "int-a\" count=\"-1\"",
                "the accessor of its INTERPOLATION: its count \"-1\" is negative."),
        // An INTERPOLATION that names more keys than there are: by its count, or by its array; an accessor that counts
        // the keys reads the first names of a longer array.
        fiveNames("interpolation_counting_more_names_than_keys", "int-a\" count=\"5\"",
                  "its INPUT holds 3 key times and its INTERPOLATION 5 names."),
        fiveNames("interpolation_of_more_names_without_a_count", "int-a\"",
                  "its INTERPOLATION gives no count, its array holds 5 names."),
        leftOut("interpolation_counting_more_names_than_keys_and_its_array", "0 10 20", "int-a\" count=\"5\"",
                "its INTERPOLATION counts 5 names, its array holds 3."),
        {"interpolation_counting_the_keys_of_a_longer_array",
         {{"0 1 2", "0 10 20", true, 5e-6}, kKept},
         {{"a0-int-a\" count=\"3\">STEP STEP STEP ", "a0-int-a\" count=\"5\">STEP STEP STEP STEP STEP "}},
         "",
         false,
         3},
    };
    for (const SCase &c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        std::string sAnimations, sNodes;
        for (size_t i = 0; i < c.vChannels.size(); ++i)
        {
            const SKeyedChannel &ch = c.vChannels[i];
            const std::string n = "n" + std::to_string(i);
            sAnimations += Animation(
                "a" + std::to_string(i), n + "/t.X", ch.sTimes, ch.sValues,
                Repeated(ch.bStep ? "STEP" : "LINEAR", int(SDocumentKeys(ch.sTimes, "", false).vTimes.size())));
            sNodes += TriangleNode(n, "<translate sid=\"t\">0 0 0</translate>");
        }
        std::string sXml = SmallDocument(sAnimations, sNodes);
        for (const auto &r : c.vReplaced)
            sXml = Replaced(sXml, r.first, r.second);
        // As a Windows exporter writes it: CR LF between elements.
        for (size_t at = sXml.find("><"); at != std::string::npos; at = sXml.find("><", at + 4))
            sXml.replace(at, 2, ">\r\n<");
        const SProgramRun m(sXml);
        EXPECT_EQ(m.Count("Warning"), c.sWarning.empty() ? 0u : 1u) << m.run.sOut;
        if (c.nFrames)
        {
            EXPECT_EQ(m.nFrames, c.nFrames);
        }
        if (!c.sWarning.empty())
        {
            EXPECT_EQ(m.Count(c.sWarning), 1u) << m.run.sOut;
        }
        if (m.nFrames < 2)
        {
            ADD_FAILURE() << m.nFrames << " frames\n" << m.run.sOut;
            continue;
        }
        // The frame of each key the model can show: the first frame at its value (for the first key of LINEAR keys,
        // the last, the value being held before it); the first key of STEP keys is held before it, at no frame of its
        // own, and a key at the time of a later one is shown by the later.
        std::vector<SKeyAtFrame> vAtFrames;
        std::vector<SDocumentKeys> vKeys;
        for (size_t i = 0; i < c.vChannels.size(); ++i)
        {
            const SKeyedChannel &ch = c.vChannels[i];
            vKeys.emplace_back(ch.sTimes, ch.sValues, ch.bStep);
            const std::vector<double> &x = m.xAt.at("n" + std::to_string(i));
            if (i == 0 && c.bFirstLeftOut)
            {
                for (double f : x)
                    EXPECT_EQ(f, 0.0) << "n0 at rest";
                continue;
            }
            const SDocumentKeys &keys = vKeys.back();
            for (size_t k = ch.bStep ? 1 : 0; k < keys.vTimes.size(); ++k)
            {
                if (k + 1 < keys.vTimes.size() && keys.vTimes[k + 1] == keys.vTimes[k])
                    continue;
                double fFrame = -1.0;
                for (uint32_t f = 0; f < m.nFrames; ++f)
                    if (std::fabs(x[f] - keys.vValues[k]) <= 1e-3 && (fFrame < 0 || (k == 0 && !ch.bStep)))
                        fFrame = f;
                EXPECT_GE(fFrame, 0.0) << "n" << i << ": the key at " << keys.vTimes[k] << " s is at no frame";
                if (fFrame >= 0)
                    vAtFrames.push_back({keys.vTimes[k], ch.fHalfUnit, fFrame});
            }
        }
        // The keys' frames lie on an even grid, each key within its own half unit of its frame's time; the last frame
        // is a key's.
        const std::pair<double, double> h = EvenSteps(vAtFrames);
        if (!(h.first <= h.second))
        {
            ADD_FAILURE() << "no even grid holds the keys at the model's frames, " << m.nFrames;
            continue;
        }
        double fOriginLow = -HUGE_VAL, fOriginHigh = HUGE_VAL, fLastFrame = -1.0;
        const double fStep = 0.5 * (h.first + h.second);
        for (const SKeyAtFrame &k : vAtFrames)
        {
            fOriginLow = std::max(fOriginLow, k.fTime - k.fHalfUnit - k.fFrame * fStep);
            fOriginHigh = std::min(fOriginHigh, k.fTime + k.fHalfUnit - k.fFrame * fStep);
            fLastFrame = std::max(fLastFrame, k.fFrame);
        }
        EXPECT_EQ(fLastFrame, double(m.nFrames - 1));
        // At every frame the model is where the document's own sampling puts it at the frame's time: STEP keys away
        // from the times within their digits of a key, LINEAR keys within their slope over the keys' digits.
        const double fOrigin = 0.5 * (fOriginLow + fOriginHigh);
        for (size_t i = 0; i < c.vChannels.size(); ++i)
        {
            if (i == 0 && c.bFirstLeftOut)
                continue;
            const SDocumentKeys &keys = vKeys[i];
            const double u = c.vChannels[i].fHalfUnit;
            double fSlope = 0.0;
            for (size_t k = 0; k + 1 < keys.vTimes.size(); ++k)
                if (keys.vTimes[k + 1] > keys.vTimes[k])
                    fSlope = std::max(fSlope, std::fabs(keys.vValues[k + 1] - keys.vValues[k]) /
                                                  (keys.vTimes[k + 1] - keys.vTimes[k]));
            const std::vector<double> &x = m.xAt.at("n" + std::to_string(i));
            for (uint32_t f = 0; f < m.nFrames; ++f)
            {
                const double t = fOrigin + f * fStep;
                bool bAtKey = false;
                for (double tk : keys.vTimes)
                    bAtKey = bAtKey || std::fabs(t - tk) <= 2 * u;
                if (keys.bStep && bAtKey)
                    continue;
                EXPECT_NEAR(x[f], keys.At(t), 1e-3 + (keys.bStep ? 0.0 : 2 * u * fSlope))
                    << "n" << i << ", frame " << f << " at " << t << " s";
            }
        }
    }
}

TEST(Timeline, keys_at_30_a_second_as_each_writer_writes_them_are_laid_at_30_a_second_each_at_its_frame)
{
    // Key k of nKeys (every 30th of a second), as each writer writes its time.
    struct SWriter
    {
        const char *pszName;
        std::function<std::string(int, int)> text;
    } const aWriters[] = {
        {"str(round(t, 6))", [](int k, int) { return ZerosDropped(k / 30.0, false); }},
        {"+t.toFixed(6)", [](int k, int) { return ZerosDropped(k / 30.0, true); }},
        {"%.6f, the middle key bare",
         [](int k, int nKeys) { return k == nKeys / 2 ? std::to_string(k / 30) : Printed("%.6f", k / 30.0); }},
        {"%.6f, str(round(t, 6)), +t.toFixed(6) and %g in turn",
         [](int k, int)
         {
             const double t = k / 30.0;
             return k % 4 == 0 ? Printed("%.6f", t) : k % 4 == 3 ? Printed("%g", t) : ZerosDropped(t, k % 4 == 2);
         }},
        {"float shortest text", [](int k, int) { return FloatShortest(float(k) / 30.0f); }},
    };
    for (const SWriter &w : aWriters)
        for (int nSeconds : {10, 100, 1200})
        {
            SCOPED_TRACE(std::string(w.pszName) + ", " + std::to_string(nSeconds) + " s");
            const int nKeys = 30 * nSeconds + 1;
            std::string sTimes;
            for (int k = 0; k < nKeys; ++k)
                sTimes += w.text(k, nKeys) + " ";
            const SProgramRun m(
                SmallDocument(Animation("a0", "n0/t.X", sTimes, Counting(nKeys), Repeated("LINEAR", nKeys)),
                              TriangleNode("n0", "<translate sid=\"t\">0 0 0</translate>")));
            EXPECT_EQ(m.Count("Warning"), 0u) << m.run.sOut.substr(0, 2000);
            if (m.nFrames != uint32_t(nKeys))
            {
                ADD_FAILURE() << m.nFrames << " frames, not " << nKeys;
                continue;
            }
            // Key k, the value k, at frame k.
            const std::vector<double> &x = m.xAt.at("n0");
            size_t nOff = 0, nFirst = 0;
            for (size_t f = 0; f < x.size(); ++f)
                if (std::fabs(x[f] - double(f)) > 1e-3 && nOff++ == 0)
                    nFirst = f;
            EXPECT_EQ(nOff, 0u) << "the first at frame " << nFirst << ": " << x[nFirst];
        }
}
