// Real documents of the sample package and their mutations: numbers written with decimal commas convert to the same
// scene as the numbers written with points, whatever element holds them; a texture path is read as the URI it is.
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CEl_Array.h"
#include "CEl_Material.h"
#include "ColladaSamples.h"
#include "ConversionTestUtil.h"
#include "X2MStr.h"

using namespace collada_test;
using namespace conversion_test;

namespace
{
    // Every decimal comma (a comma between digits) written as a point.
    std::string CommasToPoints(const std::string &s)
    {
        return std::regex_replace(s, std::regex("([0-9]),([0-9])"), "$1.$2");
    }

    // The values of every element of that name written with decimal commas: a point becomes a comma and a whole
    // number gets ",0", so that reading the commas as separators would give other numbers and more of them.
    std::string WithDecimalCommas(const std::string &s, const std::string &sElement)
    {
        std::string sOut;
        size_t nAt = 0;
        const std::regex number("^-?[0-9]+$");
        for (;;)
        {
            size_t nOpen = s.find("<" + sElement, nAt);
            while (nOpen != std::string::npos && s[nOpen + 1 + sElement.size()] != '>' &&
                   s[nOpen + 1 + sElement.size()] != ' ')
                nOpen = s.find("<" + sElement, nOpen + 1);
            const size_t nStart = nOpen == std::string::npos ? nOpen : s.find('>', nOpen);
            const size_t nEnd = nStart == std::string::npos ? nStart : s.find("</" + sElement + ">", nStart);
            if (nEnd == std::string::npos)
                return sOut + s.substr(nAt);
            sOut += s.substr(nAt, nStart + 1 - nAt);
            std::string sToken;
            for (size_t i = nStart + 1; i <= nEnd; ++i)
            {
                const char c = i < nEnd ? s[i] : ' ';
                if (!isspace(static_cast<unsigned char>(c)))
                {
                    sToken += c;
                    continue;
                }
                if (std::regex_match(sToken, number))
                    sToken += ",0";
                for (char &t : sToken)
                    t = t == '.' ? ',' : t;
                sOut += sToken + (i < nEnd ? std::string(1, c) : "");
                sToken.clear();
            }
            nAt = nEnd;
        }
    }

    // The numbers and names of a converted scene in a fixed order: node transforms and frames, geometry, skins,
    // lights, cameras, materials and the scene values.
    struct SFlat
    {
        std::vector<double> vNumbers;
        std::vector<std::string> vNames;

        void Add(const float *pf, size_t n) { vNumbers.insert(vNumbers.end(), pf, pf + n); }
        void Add(const SNodeTM &s)
        {
            Add(&s.vPos.x, 3);
            Add(&s.qRot.x, 4);
            Add(&s.sScale.vScale.x, 3);
            Add(s.mMatrix.f, 16);
        }
    };

    SFlat Flatten(const SContent &c)
    {
        SFlat f;
        f.vNumbers = {double(c.nFirstFrame), double(c.nLastFrame)};
        f.Add(c.fAmbient, 3);
        for (const CNode &n : c.vNodes)
        {
            f.vNames.push_back(n.sName.c_str());
            f.vNumbers.insert(f.vNumbers.end(),
                              {double(n.nId), double(n.nParentId), double(n.nMaterial), double(n.eKind),
                               double(n.vAnim.size()), double(n.sGeom.vFaces.size())});
            f.Add(n.sTM);
            for (const SNodeTM &s : n.vAnim)
                f.Add(s);
            for (const YOLTVECTOR3f &v : n.sGeom.vPositions)
                f.Add(&v.x, 3);
            for (const YOLTVECTOR3f &v : n.sGeom.vNormals)
                f.Add(&v.x, 3);
            for (const YOLTVECTOR4f &v : n.sGeom.vColours)
                f.Add(&v.x, 4);
            for (const SMappingChannel &ch : n.sGeom.vChannels)
                for (const YOLTVECTOR3f &v : ch.vCoords)
                    f.Add(&v.x, 3);
            for (const SModifier &m : n.vModifiers)
                for (const SBonedVtx &b : m.vBoned)
                    for (const CBoneWeight &w : b.vWeights)
                        f.vNumbers.insert(f.vNumbers.end(), {double(w.nBone), double(w.fWeight)});
            f.Add(n.sLight.fColour, 3);
            f.Add(&n.sLight.fConstantAtt, 1);
            f.Add(&n.sLight.fLinearAtt, 1);
            f.Add(&n.sLight.fQuadraticAtt, 1);
            f.Add(&n.sLight.fFalloffAngle, 1);
            f.Add(&n.sLight.fFalloffExponent, 1);
            f.Add(&n.sCamera.fFOV, 1);
            f.Add(&n.sCamera.fNear, 1);
            f.Add(&n.sCamera.fFar, 1);
        }
        for (const SMaterial &m : c.vMaterials)
        {
            f.vNames.push_back(m.sName.c_str());
            for (const CYOLTString &s : m.sTexture)
                f.vNames.push_back(s.c_str());
            f.Add(m.fDiffuse, 3);
            f.Add(m.fAmbient, 3);
            f.Add(m.fSpecular, 3);
            f.Add(&m.fOpacity, 1);
            f.Add(&m.fShininess, 1);
        }
        return f;
    }

    // The two scenes hold the same names and structure, and numbers equal within 1e-4 (relative for large ones).
    void ExpectSameScene(const SContent *pA, const SContent *pB)
    {
        ASSERT_NE(pA, nullptr);
        ASSERT_NE(pB, nullptr);
        const SFlat a = Flatten(*pA), b = Flatten(*pB);
        EXPECT_EQ(a.vNames, b.vNames);
        ASSERT_EQ(a.vNumbers.size(), b.vNumbers.size());
        size_t nDiffering = 0;
        for (size_t i = 0; i < a.vNumbers.size(); ++i)
        {
            const double x = a.vNumbers[i], y = b.vNumbers[i];
            if (!(std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(x))) && !(std::isnan(x) && std::isnan(y)) &&
                nDiffering++ < 5)
                ADD_FAILURE() << "number " << i << ": " << x << " and " << y;
        }
        EXPECT_EQ(nDiffering, 0u);
        EXPECT_GT(a.vNumbers.size(), 20u);
    }

    std::string Sample(const char *pszName)
    {
        return ReadFile(std::string(kSamples) + "/" + pszName);
    }
} // namespace

class NumberReading : public HubTest
{
};

// Documents written under a comma locale convert like the same documents with points; and documents written with
// points convert alike when the values of one kind of element are written with decimal commas (each such element
// named in one warning). The mutated text must differ from the original for the case to count.
TEST_F(NumberReading, decimal_commas_convert_as_the_same_numbers_with_points)
{
    struct Case
    {
        const char *pszFile;
        const char *pszElement; // null: the document itself, written with decimal commas, against its points
    } const aCases[] = {
        {"teapots.DAE", nullptr},
        {"earthCylindrical.DAE", nullptr},
        {"box_nested_animation.dae", "matrix"},
        {"box_nested_animation.dae", "bind_shape_matrix"},
        {"box_nested_animation.dae", "rotate"},
        {"box_nested_animation.dae", "float_array"},
        {"lights.dae", "color"},
        {"lights.dae", "quadratic_attenuation"},
        {"lights.dae", "falloff_angle"},
        {"lights.dae", "matrix"},
        {"duck.dae", "yfov"},
        {"duck.dae", "znear"},
        {"duck.dae", "aspect_ratio"},
        {"duck.dae", "translate"},
        {"duck.dae", "rotate"},
        {"duck.dae", "color"},
        {"duck.dae", "float"},
        {"cameras.dae", "xfov"},
        {"cameras.dae", "zfar"},
        {"library_animation_clips.dae", "float_array"},
    };
    for (const Case &c : aCases)
    {
        SCOPED_TRACE(std::string(c.pszFile) + " " + (c.pszElement ? c.pszElement : "as written"));
        const std::string sDocument = Sample(c.pszFile);
        if (sDocument.empty())
            GTEST_SKIP() << "no " << c.pszFile << " in " << kSamples << " (package assimp-testmodels)";
        const std::string sPoints = c.pszElement ? sDocument : CommasToPoints(sDocument);
        const std::string sCommas = c.pszElement ? WithDecimalCommas(sDocument, c.pszElement) : sDocument;
        ASSERT_NE(sPoints, sCommas);
        const ScopedWorkDir work("numbers");
        ResetHub();
        SConversion points, commas;
        Convert(points, sPoints);
        ResetHub();
        Convert(commas, sCommas);
        ExpectSameScene(points.pContent, commas.pContent);
        EXPECT_EQ(points.Count("commas as decimal separators"), 0u) << points.sOutput;
        EXPECT_GT(commas.Count("commas as decimal separators; read as decimals."), 0u) << commas.sOutput;
        // cameras.dae's orthographic camera is left out, named in a warning, however its numbers are written.
        const std::string sOrthographic = "(orthographic cameras are not converted); it is left out.";
        if (c.pszElement)
        {
            EXPECT_EQ(commas.Count("Warning: " + std::string(c.pszElement)) + commas.Count(sOrthographic),
                      commas.Count("Warning:"))
                << commas.sOutput;
        }
        for (const SConversion *p : {&points, &commas})
        {
            EXPECT_EQ(p->Count("left out"), p->Count(sOrthographic)) << p->sOutput;
            EXPECT_EQ(p->Count("Error"), 0u) << p->sOutput;
        }
    }
}

// Where neither reading gives a count that allows more values (a rotate's axis and angle, a float_array's count
// below its values), the text decides as without a count: decimal commas are read as decimals, not as separators
// that would shift every value. A comma locale also writes the C runtime's non-finite spellings with a comma.
TEST_F(NumberReading, a_count_neither_reading_meets_leaves_the_commas_to_the_text)
{
    using X2MStr::SValueCount;
    struct
    {
        const char *pszText;
        SValueCount count;
        std::vector<float> vExpected; // empty: refused
        bool bDecimalCommas;
    } const aCases[] = {
        {"0 1 0 -33,5 7", SValueCount::AtLeast(4), {0, 1, 0, -33.5f, 7}, true},
        {"1,5 2,5", SValueCount::AtLeast(1), {1.5f, 2.5f}, true},
        {"1,5 2,5", SValueCount::AtLeast(4), {1, 5, 2, 5}, false},
        {"1,5 2,5", SValueCount::AtLeast(5), {}, false},
        {"1,5, 2,5 3", SValueCount::AtLeast(1), {1, 5, 2, 5, 3}, false},
        {"1,5 2,5 3,5", SValueCount::Exactly(2), {}, false},
        // The C runtime's non-finite spellings under a comma locale.
        {"-1,#IND00 1,#INF", SValueCount::Exactly(2), {NAN, INFINITY}, true},
        {"0,5 -1,#INF00 1,#QNAN0", SValueCount::Any(), {0.5f, -INFINITY, NAN}, true},
    };
    for (const auto &c : aCases)
    {
        X2MStr::SNumbers r;
        EXPECT_EQ(X2MStr::ReadFloats(c.pszText, c.count, r), !c.vExpected.empty()) << c.pszText << " " << r.sFault;
        ASSERT_EQ(r.vFloats.size(), c.vExpected.size()) << c.pszText;
        for (size_t i = 0; i < c.vExpected.size(); ++i)
            EXPECT_TRUE(std::isnan(c.vExpected[i]) ? std::isnan(r.vFloats[i]) : r.vFloats[i] == c.vExpected[i])
                << c.pszText << " " << i;
        EXPECT_EQ(r.bDecimalCommas, c.bDecimalCommas) << c.pszText;
    }
}

// An image path is a URI: "duck%20CM.tga?v=2" names the file "duck CM.tga".
TEST_F(NumberReading, image_paths_are_uri_decoded)
{
    const std::string sDocument = Sample("duck.dae");
    if (sDocument.empty())
        GTEST_SKIP() << "no duck.dae in " << kSamples << " (package assimp-testmodels)";
    const std::string sEscaped = std::regex_replace(sDocument, std::regex("./duckCM.tga"), "./duck%20CM.tga?v=2#page");
    ASSERT_NE(sEscaped, sDocument);
    const ScopedWorkDir work("uri");
    SConversion r;
    Convert(r, sEscaped);
    ASSERT_NE(r.pContent, nullptr);
    ASSERT_FALSE(r.pContent->vMaterials.empty());
    EXPECT_STREQ(r.pContent->vMaterials[0].sTexture[MATERIAL_SLOT_DIFFUSE].c_str(), "duck CM.tga");
}

namespace
{
    // A document with a light "L" of the colour text, then a triangle whose positions are the float_array text
    // (with its count attribute, if any), and a node "N" translated by the translate text.
    std::string LightAndTriangle(const std::string &sColour, const std::string &sPositions, const char *pszCount,
                                 const std::string &sTranslate)
    {
        const std::string sCount = pszCount ? std::string(" count=\"") + pszCount + "\"" : "";
        return Document("<library_lights><light id=\"L\" name=\"L\"><technique_common><point><color>" + sColour +
                        "</color></point></technique_common></light></library_lights>"
                        "<library_geometries><geometry id=\"g\" name=\"g\"><mesh><source id=\"pos\"><float_array "
                        "id=\"pa\"" +
                        sCount + ">" + sPositions +
                        "</float_array><technique_common><accessor source=\"#pa\" count=\"3\" stride=\"3\"><param "
                        "name=\"X\" type=\"float\"/><param name=\"Y\" type=\"float\"/><param name=\"Z\" "
                        "type=\"float\"/></accessor></technique_common></source><vertices id=\"v\"><input "
                        "semantic=\"POSITION\" source=\"#pos\"/></vertices><triangles count=\"1\"><input "
                        "semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles></mesh></geometry>"
                        "</library_geometries><library_visual_scenes><visual_scene id=\"vs\"><node id=\"L\" "
                        "name=\"LightNode\"><instance_light url=\"#L\"/></node><node id=\"N\" name=\"N\"><translate>" +
                        sTranslate +
                        "</translate><instance_geometry url=\"#g\"/></node></visual_scene></library_visual_scenes>"
                        "<scene><instance_visual_scene url=\"#vs\"/></scene>");
    }
} // namespace

// Where both readings of an element meet its count, the elements that only one reading meets decide: read with
// decimal commas in a document whose other elements were, and named in a warning otherwise. The light comes first
// in each document, before what decides it.
TEST_F(NumberReading, the_document_decides_what_both_readings_fit)
{
    const char *const kUndecidedColour = "Warning: color of light \"L\" reads as 4 values with commas as separators or "
                                         "as 3 with decimal commas, and no other element of the document decides; read "
                                         "with commas as separators.\n";
    struct SCase
    {
        const char *pszName;
        std::string sDocument;
        std::vector<float> vColour, vPositions;
        const char *pszWarning; // the warning about the light's colour or the positions, "" for none
    };
    const std::vector<SCase> vCases = {
        {"a comma document",
         LightAndTriangle("0,5 1 1", "0,0 0,0 0,0 1,5 0,0 0,0 0,0 2,5 0,0", "9", "0,5 0,0 0,0"),
         {0.5f, 1, 1},
         {0, 0, 0, 1.5f, 0, 0, 0, 2.5f, 0},
         "Warning: color of light \"L\" uses commas as decimal separators; read as decimals.\n"},
        {"decided by the translate alone",
         LightAndTriangle("0,5 1 1", "0 0 0 1 0 0 0 1 0", "9", "0,5 0 0"),
         {0.5f, 1, 1},
         {0, 0, 0, 1, 0, 0, 0, 1, 0},
         "Warning: color of light \"L\" uses commas as decimal separators; read as decimals.\n"},
        {"a point document",
         LightAndTriangle("0,5 1 1", "0 0 0 1 0 0 0 1 0", "9", "0 0 0"),
         {0, 5, 1},
         {0, 0, 0, 1, 0, 0, 0, 1, 0},
         kUndecidedColour},
        // One element reads its commas as separators, another as decimal points: the document does not decide.
        {"a mixed document",
         LightAndTriangle("0,5 1 1", "0,0,0, 1,0,0, 0,1,0", "9", "0,5 0,0 0,0"),
         {0, 5, 1},
         {0, 0, 0, 1, 0, 0, 0, 1, 0},
         kUndecidedColour},
        // A float_array without count follows the same rule.
        {"a float_array without count in a comma document",
         LightAndTriangle("1 1 1", "0,0, 0,0, 0,0, 1,5, 0,0, 0,0, 0,0, 2,5, 0,0", nullptr, "0,5 0,0 0,0"),
         {1, 1, 1},
         {0, 0, 0, 1.5f, 0, 0, 0, 2.5f, 0},
         "Warning: float_array \"pa\" of mesh \"g\" uses commas as decimal separators; read as decimals.\n"},
        {"a float_array without count in a point document",
         LightAndTriangle("1 1 1", "1,5, 2,5, 3", nullptr, "0 0 0"),
         {1, 1, 1},
         {1, 5, 2, 5, 3},
         "Warning: float_array \"pa\" of mesh \"g\" reads as 5 values with commas as separators or as 3 with decimal "
         "commas, and no other element of the document decides; read with commas as separators.\n"},
    };
    for (const SCase &c : vCases)
    {
        SCOPED_TRACE(c.pszName);
        ResetHub();
        const ScopedWorkDir work("decide");
        SConversion r;
        Convert(r, c.sDocument);
        EXPECT_EQ(r.Count(c.pszWarning), 1u) << r.sOutput;
        EXPECT_EQ(r.Count("no other element of the document decides"),
                  std::string(c.pszWarning).find("decides") != std::string::npos ? 1u : 0u)
            << r.sOutput;
        const CEl_Float_array *pArray = DAECast<CEl_Float_array>(ById("pa"), DAE_FLOAT_ARRAY);
        ASSERT_NE(pArray, nullptr);
        EXPECT_EQ(std::vector<float>(pArray->GetValues(), pArray->GetValues() + pArray->GetCount()), c.vPositions);
        // The light as the model file holds it.
        CYOLTModelMEK model;
        ASSERT_TRUE(WriteAndRead(r, work.Path("decide.mek"), model)) << r.sOutput;
        ASSERT_EQ(model.nLights, 1u);
        EXPECT_EQ(std::vector<float>(model.psLights[0].afColour, model.psLights[0].afColour + 3), c.vColour);
    }
}

// All character data of a numeric element is its text: CDATA sections, and text around comments and processing
// instructions.
TEST_F(NumberReading, all_character_data_is_read_and_whole_numbers_strictly)
{
    const ScopedWorkDir work("chars");
    SConversion r;
    Convert(r, LightAndTriangle("<![CDATA[1 0.25]]> <!-- green --> 0.5", "0 0 0 <!-- x --> 1 0 <?pi?>0 0 1 0", "9",
                                "<![CDATA[1 2 3]]>"));
    EXPECT_EQ(r.Count("Warning"), 0u) << r.sOutput;
    const CEl_Float_array *pArray = DAECast<CEl_Float_array>(ById("pa"), DAE_FLOAT_ARRAY);
    ASSERT_NE(pArray, nullptr);
    EXPECT_EQ(std::vector<float>(pArray->GetValues(), pArray->GetValues() + pArray->GetCount()),
              (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0}));
    ASSERT_NE(r.pContent, nullptr);
    const CNode *pLight = r.Node("LightNode"), *pNode = r.Node("N");
    ASSERT_TRUE(pLight && pNode);
    EXPECT_EQ(std::vector<float>(pLight->sLight.fColour, pLight->sLight.fColour + 3),
              (std::vector<float>{1, 0.25f, 0.5f}));
    EXPECT_EQ(pNode->sTM.vPos.x, 1.0f);
    EXPECT_EQ(pNode->sTM.vPos.y, 2.0f);
}

// Whole numbers, booleans and the set of an input are read strictly: "12abc" is named, not read as 12 or true.
TEST_F(NumberReading, whole_numbers_booleans_and_sets_are_read_strictly)
{
    struct SCase
    {
        const char *pszText;
        std::string sIntFault, sBoolFault; // empty: read
    };
    const std::vector<SCase> vCases = {
        {"1 0 1", "", ""},
        {"1 12abc 3", "\"12abc\" is not a whole number", "\"12abc\" is not a boolean"},
        {"true false", "\"true\" is not a whole number", ""},
        {"1 0x10", "\"0x10\" is not a whole number", "\"0x10\" is not a boolean"},
    };
    for (const SCase &c : vCases)
    {
        SCOPED_TRACE(c.pszText);
        CEl_Int_array ints;
        CEl_Bool_array bools;
        ints.AddValue(c.pszText);
        bools.AddValue(c.pszText);
        EXPECT_EQ(ints.GetFault(), c.sIntFault);
        EXPECT_EQ(bools.GetFault(), c.sBoolFault);
        EXPECT_EQ(ints.GetCount(), c.sIntFault.empty() ? 3 - int(std::string(c.pszText) == "true false") : 0);
    }

    const ScopedWorkDir work("strict");
    SConversion r;
    Convert(r, Document("<library_effects><effect id=\"e\"><profile_COMMON><newparam sid=\"b\"><bool2>true "
                        "12abc</bool2></newparam><newparam sid=\"c\"><bool>1 0</bool></newparam>"
                        "<technique sid=\"t\"><lambert/></technique></profile_COMMON></effect></library_effects>"
                        "<library_geometries><geometry id=\"g\" name=\"g\"><mesh>" +
                        FloatSource("pos", "0 0 0 1 0 0 0 1 0", {"X", "Y", "Z"}, 3) +
                        FloatSource("uv", "0 0 1 0 0 1", {"S", "T"}, 3) +
                        "<triangles count=\"1\"><input semantic=\"POSITION\" source=\"#pos\" offset=\"0\"/><input "
                        "semantic=\"TEXCOORD\" source=\"#uv\" offset=\"0\" set=\"12abc\"/><p>0 1 2</p></triangles>"
                        "</mesh></geometry></library_geometries>"));
    EXPECT_EQ(r.Count("Warning: bool2 of effect \"e\" is left out: \"12abc\" is not a boolean.\n"), 1u) << r.sOutput;
    EXPECT_EQ(r.Count("Warning: bool of effect \"e\" is left out: it holds 2 values, not 1.\n"), 1u) << r.sOutput;
    EXPECT_EQ(r.Count("Warning: input of mesh \"g\" (semantic TEXCOORD): its set \"12abc\" is not a whole number; "
                      "it is not used.\n"),
              1u)
        << r.sOutput;
}
