// Cameras and lights: perspective values, the vertical field of view and the light records.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "CEl_Camera.h"
#include "CEl_Light.h"
#include "ColladaTestUtil.h"

using namespace collada_test;

namespace
{
    // Looks an element up by its id; a null document gives null, so a failed parse reaches the
    // caller's assertion instead of being dereferenced here.
    CDAEObject *ById(CEl_Collada *pDoc, const char *pszId)
    {
        return pDoc ? pDoc->GetManager().Search(pszId, DAE_SEARCH_ID, DAE_NONE) : nullptr;
    }

    // Wraps the text unescaped in a one-camera document, so a case can pass several elements, in
    // any order, or malformed values. The id "c" is the one the tests search for.
    std::string Camera(const std::string &sPerspective)
    {
        return Document("<library_cameras><camera id=\"c\"><optics><technique_common><perspective>" + sPerspective +
                        "</perspective></technique_common></optics></camera></library_cameras>");
    }
} // namespace

// The fixture resets the hub before and after each test, so neither a document nor changed options
// carry over.
class CamerasAndLights : public HubTest
{
};

TEST_F(CamerasAndLights, field_of_view_is_vertical)
{
    const float kDeg = 3.1415927f / 180.0f;
    // The rows also fix the precedence: yfov wins where both angles are given, the order of xfov
    // and aspect_ratio does not matter, and a missing aspect ratio counts as 1.33333. The expected
    // 0.7854 is the default of 45 degrees, for a document with no usable angle.
    struct Case
    {
        const char *pszPerspective;
        float fFov;
    } const cases[] = {
        {"<yfov>60</yfov>", 60 * kDeg},
        {"<xfov>60</xfov><aspect_ratio>1.5</aspect_ratio>", 2 * atanf(tanf(30 * kDeg) / 1.5f)},
        {"<aspect_ratio>1.5</aspect_ratio><xfov>60</xfov>", 2 * atanf(tanf(30 * kDeg) / 1.5f)},
        {"<xfov>60</xfov>", 2 * atanf(tanf(30 * kDeg) / 1.33333f)},
        {"<xfov>60</xfov><yfov>40</yfov><aspect_ratio>1.5</aspect_ratio>", 40 * kDeg},
        {"<znear>0.5</znear><zfar>50</zfar>", 0.7854f},
        {"<yfov></yfov>", 0.7854f},
        // A decimal comma is read as a decimal point: the value is one number. Values that cannot be one number,
        // or are not finite, leave the default.
        {"<yfov>37,5</yfov>", 37.5f * kDeg},
        {"<yfov>60 70</yfov>", 0.7854f},
        {"<yfov>1.#QNAN</yfov>", 0.7854f},
        {"<yfov>0x1p5</yfov>", 0.7854f},
    };
    for (const Case &c : cases)
    {
        // The hub owns the parsed document, and every row uses the id "c", so the previous row's
        // document has to go first.
        ResetHub();
        CEl_Camera *pCamera = DAECast<CEl_Camera>(ById(ParseText(Camera(c.pszPerspective)), "c"), DAE_CAMERA);
        ASSERT_NE(pCamera, nullptr);
        CNode sNode;
        // A failed ASSERT leaves the whole test, so later rows do not run; the row's text is
        // printed to tell which one it was.
        ASSERT_TRUE(pCamera->AddToNode(sNode)) << c.pszPerspective;
        // The tolerance covers float rounding in the trigonometry on both sides, and the default
        // written to four decimals.
        EXPECT_NEAR(sNode.sCamera.fFOV, c.fFov, 1e-5f) << c.pszPerspective;
        // A second instance gets the same value.
        CNode sAgain;
        pCamera->AddToNode(sAgain);
        // Exact equality is meant here: if AddToNode converted the camera's stored angle in place,
        // a second call would convert it again and differ.
        EXPECT_EQ(sAgain.sCamera.fFOV, sNode.sCamera.fFOV);
    }
    // The clip distances follow the same number rules: "0,25" is read as 0.25 with a warning,
    // while "1e3" is an ordinary number and gives none.
    std::string sConsole;
    CEl_Camera *pCamera = DAECast<CEl_Camera>(
        ById(ParseText(Camera("<znear>0,25</znear><zfar>1e3</zfar>"), "doc.dae", &sConsole), "c"), DAE_CAMERA);
    ASSERT_NE(pCamera, nullptr);
    CNode sNode;
    ASSERT_TRUE(pCamera->AddToNode(sNode));
    // Both values are exact in a float, so they can be compared without a tolerance.
    EXPECT_EQ(sNode.sCamera.fNear, 0.25f);
    EXPECT_EQ(sNode.sCamera.fFar, 1000.0f);
    // The whole output is compared, so an additional message, such as one about zfar, would fail
    // the test as well as a missing one.
    EXPECT_EQ(sConsole, "Parsing " + TempPath("doc.dae") +
                            "\nWarning: znear of camera \"c\" uses commas as decimal separators; read as decimals.\n"
                            "Complete.\n");
}

// Checks what the record holds for values the document leaves out, and that a camera without a
// perspective is refused.
TEST_F(CamerasAndLights, camera_record_defaults_and_orthographic_camera)
{
    CEl_Camera *pCamera = DAECast<CEl_Camera>(ById(ParseText(Camera("<znear>0.5</znear>")), "c"), DAE_CAMERA);
    ASSERT_NE(pCamera, nullptr);
    CNode sNode;
    ASSERT_TRUE(pCamera->AddToNode(sNode));
    EXPECT_EQ(sNode.sCamera.fNear, 0.5f);
    // No zfar is given, so this is the default rather than a value read.
    EXPECT_EQ(sNode.sCamera.fFar, 1000.0f);
    EXPECT_EQ(sNode.sCamera.bHasTarget, 0);
    EXPECT_EQ(sNode.sCamera.nTargetId, -1);

    // The reset drops the document that pCamera belongs to, so the pointer is fetched again from
    // the new document before use.
    ResetHub();
    CEl_Collada *pDoc = ParseText(Document("<library_cameras><camera id=\"c\"><optics><technique_common>"
                                           "<orthographic><xmag>1</xmag></orthographic></technique_common></optics>"
                                           "</camera></library_cameras>"));
    pCamera = DAECast<CEl_Camera>(ById(pDoc, "c"), DAE_CAMERA);
    ASSERT_NE(pCamera, nullptr);
    EXPECT_FALSE(pCamera->AddToNode(sNode));
}

// Runs one light per row through AddToLightData and compares the full record, including the fields
// the document leaves at their defaults.
TEST_F(CamerasAndLights, light_records_by_type)
{
    const float kPiF = 3.1415927f;
    struct Case
    {
        const char *pszLight;
        bool bResult;
        // The rows expect 0 for a point light, 1 for a directional and 2 for a spot. The rows that
        // return false expect 0 as well, so the type alone does not identify a point light.
        int eType;
        // A fourth value is dropped from the record. A point light with an unusable colour gets
        // white, whereas a light with no type element leaves black. "0,2 0,3 0,4" would be six
        // values if the commas separated them, but a colour has 3 or 4, so it is read as three
        // decimals.
        float fColour[3];
        // Constant, linear and quadratic factors, with defaults of 1, 0 and 0. The directional row
        // gives a constant of 7 and still expects 1, as attenuation does not apply to that type.
        float fAtt[3];
        // The document's angle is in degrees and the record's in radians: 45 becomes 0.7853982 and
        // "22,5" becomes 0.39269909. Without a falloff angle the record holds pi.
        float fAngle, fExponent;
        const char *pszWarning; // printed once, or null for no warning
    } const cases[] = {
        {"<spot><color>1 0.5 0.25</color><falloff_angle>45</falloff_angle><falloff_exponent>2</falloff_exponent>"
         "<linear_attenuation>0.1</linear_attenuation></spot>",
         true,
         2,
         {1, 0.5f, 0.25f},
         {1, 0.1f, 0},
         0.7853982f,
         2,
         nullptr},
        {"<spot><color>1 1 1</color></spot>", true, 2, {1, 1, 1}, {1, 0, 0}, kPiF, 0, nullptr},
        {"<point><color>0.2 0.3 0.4 0.5</color></point>", true, 0, {0.2f, 0.3f, 0.4f}, {1, 0, 0}, kPiF, 0, nullptr},
        // A value that is no number is reported and leaves the default.
        {"<point><constant_attenuation>x</constant_attenuation><quadratic_attenuation>0.5</quadratic_attenuation>"
         "</point>",
         true,
         0,
         {1, 1, 1},
         {1, 0, 0.5f},
         kPiF,
         0,
         "Warning: constant_attenuation of light \"l\" is left out: \"x\" is not a number.\n"},
        {"<directional><color>0 1 0</color><constant_attenuation>7</constant_attenuation></directional>",
         true,
         1,
         {0, 1, 0},
         {1, 0, 0},
         kPiF,
         0,
         nullptr},
        {"<point><color>0.5 0.5</color></point>",
         true,
         0,
         {1, 1, 1},
         {1, 0, 0},
         kPiF,
         0,
         "Warning: color of light \"l\" is left out: it holds 2 values, not 3 or 4.\n"},
        // Decimal commas, read as decimals because the count of values says so.
        {"<spot><color>0,2 0,3 0,4</color><falloff_angle>22,5</falloff_angle>"
         "<linear_attenuation>0,5</linear_attenuation></spot>",
         true,
         2,
         {0.2f, 0.3f, 0.4f},
         {1, 0.5f, 0},
         0.39269909f,
         0,
         "Warning: color of light \"l\" uses commas as decimal separators; read as decimals.\n"},
        {"<ambient><color>0.1 0.2 0.3</color></ambient>", false, 0, {0.1f, 0.2f, 0.3f}, {1, 0, 0}, kPiF, 0, nullptr},
        {"", false, 0, {0, 0, 0}, {1, 0, 0}, kPiF, 0, nullptr},
    };
    for (const Case &c : cases)
    {
        ResetHub();
        std::string sConsole;
        CEl_Collada *pDoc = ParseText(Document(std::string("<library_lights><light id=\"l\"><technique_common>") +
                                               c.pszLight + "</technique_common></light></library_lights>"),
                                      "doc.dae", &sConsole);
        // Compares positions: the first warning in the output has to be the row's own text. For a
        // row without one, the output must not contain the word at all.
        EXPECT_EQ(sConsole.find("Warning"), c.pszWarning ? sConsole.find(c.pszWarning) : std::string::npos) << sConsole;
        CEl_Light *pLight = DAECast<CEl_Light>(ById(pDoc, "l"), DAE_LIGHT);
        ASSERT_NE(pLight, nullptr);
        SLightData sLight;
        // The record is checked below even where the result is false, because the ambient row
        // expects its colour to be filled in regardless.
        EXPECT_EQ(pLight->AddToLightData(sLight), c.bResult) << c.pszLight;
        EXPECT_EQ(sLight.eType, c.eType) << c.pszLight;
        // EXPECT_FLOAT_EQ allows a few units in the last place, enough for decimals such as 0.2
        // that a float cannot hold exactly.
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(sLight.fColour[i], c.fColour[i]) << c.pszLight;
        EXPECT_FLOAT_EQ(sLight.fConstantAtt, c.fAtt[0]) << c.pszLight;
        EXPECT_FLOAT_EQ(sLight.fLinearAtt, c.fAtt[1]) << c.pszLight;
        EXPECT_FLOAT_EQ(sLight.fQuadraticAtt, c.fAtt[2]) << c.pszLight;
        EXPECT_FLOAT_EQ(sLight.fFalloffAngle, c.fAngle) << c.pszLight;
        EXPECT_FLOAT_EQ(sLight.fFalloffExponent, c.fExponent) << c.pszLight;
        EXPECT_EQ(sLight.nTargetId, -1);
    }
}

// The light record has three colour components and AddToLightData returns false for an ambient
// light, so the fourth component is checked on the element itself through GetColour.
TEST_F(CamerasAndLights, ambient_light_keeps_its_colour_with_alpha)
{
    CEl_Collada *pDoc = ParseText(Document("<library_lights><light id=\"l\"><technique_common><ambient>"
                                           "<color>0.1 0.2 0.3 0.4</color></ambient></technique_common></light>"
                                           "</library_lights>"));
    CEl_Light *pLight = DAECast<CEl_Light>(ById(pDoc, "l"), DAE_LIGHT);
    ASSERT_NE(pLight, nullptr);
    EXPECT_EQ(pLight->GetLightType(), DAE_AMBIENT);
    const YOLTVec4 c = pLight->GetColour();
    EXPECT_FLOAT_EQ(c.w, 0.4f);
}
