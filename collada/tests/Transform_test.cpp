// Node transforms, the transform stack, matrix helpers and the coordinate conversion.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CEl_Array.h"
#include "CEl_Node.h"
#include "ColladaTestUtil.h"
#include "X2MUtils.h"

using namespace collada_test;

namespace
{
    const float kPi = 3.14159265f;

    // Uses EXPECT, so one call reports each element that differs and the test goes on. The
    // tolerance is absolute: callers pass 1e-4f where the matrix went through text or was taken
    // apart and rebuilt.
    void ExpectMatrixNear(const YOLTMATRIXf &a, const YOLTMATRIXf &b, float fTol = 1e-5f)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(a.f[i], b.f[i], fTol) << "element " << i;
    }

    // A node element built from its transform children, as the reader hands them over.
    struct NodeBuilder
    {
        // The node is given plain pointers to the children, and the builder owns them. Keep the
        // builder alive as long as its node is used: every test below reads the node while its
        // builder is in scope.
        CEl_Node node;
        // A child that the node refuses stays in this list too, so it is freed with the others
        // when the builder goes.
        std::vector<std::unique_ptr<CDAEObject>> vChildren;

        // Creates the element, gives it its text and only then hands it to the node, whose answer
        // depends on the values the child already holds. Returns what AddChild returns: true where
        // the node accepts the child.
        bool Add(EElementType eType, const char *pszValue)
        {
            vChildren.emplace_back(new CDAEObject(eType));
            // A null text leaves the element without any value, which is not the same case as a
            // text with too few numbers.
            if (pszValue)
                vChildren.back()->AddValue(pszValue);
            return node.AddChild(vChildren.back().get());
        }
    };

    // The right-handed rotation by fDegrees about vAxis, as COLLADA's rotate means it.
    YOLTMat4 RightHanded(const YOLTVec3 &vAxis, float fDegrees)
    {
        // The helper turns the other way for column vectors, hence the minus. For 90 degrees about
        // z it gives f[1] = -1 and f[4] = 1; with -90 these become 1 and -1, so a matrix applied
        // to a column vector takes x to y.
        return X2MUtils::GetYOLTMatrixFromAngleAxis(vAxis, -fDegrees);
    }

    CEl_Node *NodeById(CEl_Collada *pDoc, const char *pszId)
    {
        // The search is limited to DAE_NODE, which is what makes the downcast valid. Most callers
        // use the result without a check, so their ids must be present in the text they parsed.
        return static_cast<CEl_Node *>(pDoc->GetManager().Search(pszId, DAE_SEARCH_ID, DAE_NODE));
    }
} // namespace

class Transforms : public HubTest
{
};

TEST_F(Transforms, angle_axis_matrix_matches_hand_computed_values)
{
    // 90 degrees about z: x goes to y in the row-vector convention of the tools library.
    YOLTMat4 m = X2MUtils::GetYOLTMatrixFromAngleAxis(g_Axis::Z, 90.0f);
    // Listed in storage order: e[1] is f[1] and e[4] is f[4], the two elements that swap signs
    // when the angle does.
    const float e[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrixNear(m, YOLTMat4(e));
    // The axis is not normalised: (0, 0, 2) at 180 degrees gives c + t z^2 = -1 + 2*4 = 7.
    m = X2MUtils::GetYOLTMatrixFromAngleAxis(YOLTVec3(0, 0, 2), 180.0f);
    EXPECT_NEAR(m.f[10], 7.0f, 1e-5f);
    // The x component of the axis is 0, so only the cosine is left here: -1 + 2 * 0 = -1.
    EXPECT_NEAR(m.f[0], -1.0f, 1e-5f);
}

// Builds the same list of transforms twice, once as a node under test and once as a plain matrix
// product, and compares both forms of the node's matrix and the kinds on its stack with that
// product and the list.
TEST_F(Transforms, the_stack_and_both_transformations_keep_document_order)
{
    // Each transform of the list applies after the ones below it: M = T1 * T2 * ... * Tn.
    struct Transform
    {
        EElementType eType;
        const char *pszValue;
        YOLTMat4 m;
        // The kind expected on the node's stack: 1 for a translate, 2 for a scale, 5, 6 and 7 for
        // a rotate about x, y and z, and 8 for a rotate about another axis.
        int nKind;
    };
    // Must be the axis written in Ra's text, and of unit length (0.36 + 0.64 = 1), since the
    // matrix helper does not normalise it.
    const YOLTVec3 vAxis(0.6f, 0.8f, 0.0f);
    const Transform Rx = {DAE_ROTATE, "1 0 0 30", RightHanded(g_Axis::X, 30.0f), 5};
    const Transform Ry = {DAE_ROTATE, "0 1 0 40", RightHanded(g_Axis::Y, 40.0f), 6};
    const Transform Rz = {DAE_ROTATE, "0 0 1 50", RightHanded(g_Axis::Z, 50.0f), 7};
    // A second turn about x with another angle than Rx: in "x y x", merging the two or swapping
    // them would change the product.
    const Transform Rx2 = {DAE_ROTATE, "1 0 0 70", RightHanded(g_Axis::X, 70.0f), 5};
    const Transform Ra = {DAE_ROTATE, "0.6 0.8 0 25", RightHanded(vAxis, 25.0f), 8};
    const Transform T = {DAE_TRANSLATE, "1 2 3", YOLTMat4::Translation(1, 2, 3), 1};
    const Transform S = {DAE_SCALE, "2 2 2", YOLTMat4::Scale(2, 2, 2), 2};
    // A non-uniform scale does not commute with rotations in general, as the uniform S does, so a
    // scale put on the wrong side of a rotation shows in the matrix.
    const Transform S3 = {DAE_SCALE, "1 2 3", YOLTMat4::Scale(1, 2, 3), 2};
    struct Case
    {
        const char *pszName;
        std::vector<Transform> v;
    } const cases[] = {
        {"z y x", {Rz, Ry, Rx}},
        {"x y z", {Rx, Ry, Rz}},
        {"y x", {Ry, Rx}},
        {"x z y", {Rx, Rz, Ry}},
        {"x y x", {Rx, Ry, Rx2}},
        {"other axis between", {Rz, Ra, Rx}},
        {"between translates and scales", {T, Rx, S, Ry, T, Rx2, Rz, S3}},
    };
    for (bool bJoint : {false, true})
        for (const Case &c : cases)
        {
            SCOPED_TRACE(std::string(c.pszName) + (bJoint ? ", joint" : ""));
            NodeBuilder b;
            if (bJoint)
            {
                ASSERT_TRUE(b.node.AddAttribute("type", "JOINT"));
            }
            // Starts as the identity, so the first transform of the list becomes the leftmost
            // factor.
            YOLTMat4 mDocument;
            std::vector<int> vKinds;
            for (const Transform &t : c.v)
            {
                ASSERT_TRUE(b.Add(t.eType, t.pszValue));
                // Multiplying on the right keeps the document's order: {Rz, Ry, Rx} gives Rz * Ry
                // * Rx, and a column vector meets Rx first.
                mDocument = mDocument * t.m;
                vKinds.push_back(t.nKind);
            }
            // Both forms must agree for these nodes, joint or not. They hold no camera, the case
            // in which a later test expects an extra quarter turn from the false form.
            ExpectMatrixNear(b.node.GetTransformation(true), mDocument);
            ExpectMatrixNear(b.node.GetTransformation(false), mDocument);
            // The stack must have one entry for each child, in document order, with nothing merged
            // or sorted: "y x" gives 6, 5, and "x y x" gives 5, 6, 5.
            std::vector<int> vStack;
            for (const auto &e : b.node.GetTransformStack())
                vStack.push_back(e.nKind);
            EXPECT_EQ(vStack, vKinds);
        }
}

// The rules differ by element. A rotate needs at least four numbers and tolerates a fifth, while a
// translate with a fourth is refused. A matrix of 15 values is refused, and so is a lookat without
// text. The skew has its full seven values, so it is refused for its type, as is the float, which
// is no transform.
TEST_F(Transforms, transform_children_with_wrong_value_counts_are_refused)
{
    struct Case
    {
        EElementType eType;
        const char *pszValue;
        // The expected return of AddChild. For "147,5" only the acceptance is checked here, not
        // the angle read from it.
        bool bAccepted;
    } const cases[] = {
        {DAE_ROTATE, "0 0 1", false},
        {DAE_ROTATE, "0 0 1 0", true},
        {DAE_ROTATE, "0 0 1 5 99", true},
        {DAE_ROTATE, "0 0 1 147,5", true},
        {DAE_ROTATE, "0 0 1 x", false},
        {DAE_TRANSLATE, "1 2", false},
        {DAE_TRANSLATE, "1 2 3 4", false},
        {DAE_SCALE, "1 2 3", true},
        {DAE_MATRIX, "1 0 0 0 0 1 0 0 0 0 1 0 0 0 0", false},
        {DAE_LOOKAT, "0 0 5 0 0 0 0 1 0", true},
        {DAE_LOOKAT, nullptr, false},
        {DAE_SKEW, "45 1 0 0 0 1 0", false},
        {DAE_FLOAT, "1", false},
    };
    for (const Case &c : cases)
    {
        // A new node for each row, so an accepted child cannot influence the next row.
        NodeBuilder b;
        EXPECT_EQ(b.Add(c.eType, c.pszValue), c.bAccepted) << c.eType << " " << (c.pszValue ? c.pszValue : "null");
    }
    // An angle of 0 is accepted and turns nothing; the rotate is kept for its sid, which animations name.
    NodeBuilder b;
    // Built by hand because Add sets no attributes, and the sid is to be on the element before the
    // node receives it.
    b.vChildren.emplace_back(new CDAEObject(DAE_ROTATE));
    b.vChildren.back()->AddAttribute("sid", "spin");
    b.vChildren.back()->AddValue("0 0 1 0");
    EXPECT_TRUE(b.node.AddChild(b.vChildren.back().get()));
    // FindTransform gives the position in the node's list of transforms, here 0 for the first, and
    // -1 for a sid that none of them has.
    EXPECT_EQ(b.node.FindTransform("spin"), 0);
    EXPECT_EQ(b.node.FindTransform("other"), -1);
    ExpectMatrixNear(b.node.GetTransformation(true), YOLTMat4());
    ExpectMatrixNear(b.node.GetTransformation(false), YOLTMat4());
}

TEST_F(Transforms, matrix_child_is_transposed_from_collada_row_order)
{
    NodeBuilder b;
    // The translation is the 4th, 8th and 12th number of the text and must arrive in f[12], f[13]
    // and f[14].
    ASSERT_TRUE(b.Add(DAE_MATRIX, "1 0 0 10  0 1 0 20  0 0 1 30  0 0 0 1"));
    const YOLTMat4 m = b.node.GetTransformation(true);
    EXPECT_NEAR(m.f[12], 10.0f, 1e-5f);
    EXPECT_NEAR(m.f[13], 20.0f, 1e-5f);
    EXPECT_NEAR(m.f[14], 30.0f, 1e-5f);
    EXPECT_NEAR(m.f[0], 1.0f, 1e-5f);

    // Each value is its own index, so an element of the result tells where it came from: f[1]
    // holds 4, the start of the second row, and f[12] holds 3, the end of the first.
    const float src[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const YOLTMat4 t = X2MUtils::GetYOLTMatrixFromDAEMatrix(src);
    EXPECT_EQ(t.f[1], 4.0f);
    EXPECT_EQ(t.f[12], 3.0f);
    // A null source gives the identity.
    ExpectMatrixNear(X2MUtils::GetYOLTMatrixFromDAEMatrix(nullptr), YOLTMat4());
}

TEST_F(Transforms, matrix_child_keeps_translation_rotation_and_scale)
{
    // Each rotation turns a point about its axes in the order listed, after a non-uniform scale and before a
    // translation; the matrix child must come back unchanged, and so must the other Euler order.
    struct Turn
    {
        // 'x' or 'y'; the loop below takes anything else as z.
        char cAxis;
        float fDegrees;
    };
    struct Case
    {
        const char *pszName;
        std::vector<Turn> vTurns;
    } const cases[] = {
        {"none", {}},
        {"x", {{'x', 30}}},
        {"y", {{'y', 40}}},
        {"z", {{'z', 50}}},
        {"y half turn", {{'y', 180}}},
        {"xyz", {{'x', 30}, {'y', 40}, {'z', 50}}},
        {"zyx", {{'z', 50}, {'y', 40}, {'x', 30}}},
        {"yxz", {{'y', 40}, {'x', 30}, {'z', 50}}},
        {"xzy", {{'x', -120}, {'z', 70}, {'y', 160}}},
        {"near north pole", {{'y', 35}, {'z', 89.9f}, {'x', 20}}},
        {"near south pole", {{'y', 35}, {'z', -89.9f}, {'x', 20}}},
        {"north pole", {{'y', 35}, {'z', 90}, {'x', 20}}},
        {"south pole", {{'y', -35}, {'z', -90}, {'x', 20}}},
        {"pole then x", {{'z', 90}, {'x', 60}}},
    };
    const YOLTMat4 T = YOLTMat4::Translation(4, -5, 6);
    for (const Case &c : cases)
        for (const YOLTMat4 &S : {YOLTMat4::Scale(0.5f, 2, 3), YOLTMat4::Scale(0.5f, -2, 3)})
        {
            // f[5] is the y scale, the only one that is negative in the mirrored variant.
            SCOPED_TRACE(std::string(c.pszName) + (S.f[5] < 0 ? ", mirrored" : ""));
            YOLTMat4 R;
            // Multiplies on the left, so that the turn listed first acts first: {x 30, y 40} gives
            // Ry * Rx. This is the reverse of how the document-order test builds its product.
            for (const Turn &t : c.vTurns)
                R = RightHanded(t.cAxis == 'x' ? g_Axis::X : t.cAxis == 'y' ? g_Axis::Y : g_Axis::Z, t.fDegrees) * R;
            const YOLTMat4 m = T * R * S;
            // COLLADA's text is row by row for column vectors: the transpose of the stored matrix.
            std::string sText;
            // r is the row and k the column, and f[4 * k + r] is that element in the stored order.
            // For r = 0 and k = 3 it is f[12], so the translation's 4 is written as the fourth
            // number.
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 4; ++k)
                    sText += std::to_string(double(m.f[4 * k + r])) + " ";
            NodeBuilder b;
            ASSERT_TRUE(b.Add(DAE_MATRIX, sText.c_str()));
            // std::to_string writes six decimals, so the values read back are rounded; the default
            // tolerance would be tight for that.
            ExpectMatrixNear(b.node.GetTransformation(true), m, 1e-4f);
            // ReorderMatrix works in place, so it gets a copy and m stays as the reference. Going
            // through the other Euler order must not change the matrix, at the poles and with a
            // mirror included.
            YOLTMat4 mOther = m;
            X2MUtils::ReorderMatrix(mOther, EORDER_ZYX);
            ExpectMatrixNear(mOther, m, 1e-4f);
        }
}

TEST_F(Transforms, lookat_places_the_node_at_its_eye_looking_at_the_interest_point)
{
    struct Case
    {
        // Nine numbers: the eye, the interest point and the up vector.
        const char *pszValues;
        float afExpected[16]; // column by column: side, up, back (from the interest point to the eye), eye
        // Whether the warning is expected. In the two rows that set it, the interest point is the
        // eye itself, or lies 3 above it along the up vector (5 - 2 in y), so no side axis can be
        // formed.
        bool bDegenerate;
    };
    // About 0.7071, the components of (1, 1, 0) at unit length. With the eye at (1, 1, 0) and the
    // interest point at the origin, back is (s, s, 0) and side, up cross back, is (-s, s, 0).
    const float s = 1.0f / sqrtf(2.0f);
    const Case cases[] = {
        {"0 0 5  0 0 0  0 1 0", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}, false},
        // An up vector that is not perpendicular to the view is made so: the axes stay unit vectors.
        {"0 0 5  0 0 0  0 1 1", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}, false},
        // Looking along +X from the origin, Z up.
        {"0 0 0  3 0 0  0 0 1", {0, -1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 0, 0, 1}, false},
        {"1 1 0  0 0 0  0 0 1", {-s, s, 0, 0, 0, 0, 1, 0, s, s, 0, 0, 1, 1, 0, 1}, false},
        // Without a view, or with the up vector along it: the eye alone, and a warning.
        {"1 2 3  1 2 3  0 1 0", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, true},
        {"1 2 3  1 5 3  0 1 0", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.pszValues);
        NodeBuilder b;
        // Drops earlier output, so that a warning of the row before is not counted for this one.
        ClearConsoleOutput();
        ASSERT_TRUE(b.Add(DAE_LOOKAT, c.pszValues));
        ExpectMatrixNear(b.node.GetTransformation(true), YOLTMat4(c.afExpected));
        ExpectMatrixNear(b.node.GetTransformation(false), YOLTMat4(c.afExpected));
        // Checks both ways: the warning must appear for a degenerate row and must be absent for
        // the others.
        EXPECT_EQ(TakeConsoleOutput().find("has no direction") != std::string::npos, c.bDegenerate);
    }
}

// A JOINT node and a plain one with the same rotate must give the same matrix, and the document's
// up axis must not enter it: the expected R is one for all three axes.
TEST_F(Transforms, joint_rotations_read_as_node_rotations_in_every_up_axis)
{
    const std::string sScene = "<library_visual_scenes><visual_scene id=\"vs\">"
                               "<node id=\"j\" type=\"JOINT\"><rotate>0 0 1 30</rotate></node>"
                               "<node id=\"p\"><rotate>0 0 1 30</rotate></node>"
                               "</visual_scene></library_visual_scenes>";
    const YOLTMat4 R = RightHanded(g_Axis::Z, 30.0f);
    for (const char *pszUp : {"X_UP", "Y_UP", "Z_UP"})
    {
        SCOPED_TRACE(pszUp);
        CEl_Collada *pDoc = ParseText(Document(sScene, pszUp));
        for (const char *pszNode : {"j", "p"})
        {
            ExpectMatrixNear(NodeById(pDoc, pszNode)->GetTransformation(true), R);
            ExpectMatrixNear(NodeById(pDoc, pszNode)->GetTransformation(false), R);
        }
    }
}

// Three nodes hold the same camera under different transforms, to show where the quarter turn goes
// in the product and for which conversion codes it is added.
TEST_F(Transforms, camera_quarter_turn_acts_before_the_rotations_where_the_model_keeps_the_documents_y)
{
    const std::string sScene = "<library_cameras><camera id=\"c\"><optics><technique_common><perspective>"
                               "<yfov>45</yfov></perspective></technique_common></optics></camera></library_cameras>"
                               "<library_visual_scenes><visual_scene id=\"vs\">"
                               "<node id=\"a\"><translate>1 2 3</translate><rotate>0 1 0 30</rotate>"
                               "<instance_camera url=\"#c\"/></node>"
                               "<node id=\"b\"><translate>1 2 3</translate><instance_camera url=\"#c\"/></node>"
                               "<node id=\"r\"><rotate>0 1 0 30</rotate><translate>1 2 3</translate>"
                               "<instance_camera url=\"#c\"/></node>"
                               "</visual_scene></library_visual_scenes>";
    CEl_Collada *pDoc = ParseText(Document(sScene, "Y_UP"));
    ASSERT_NE(pDoc, nullptr);
    const YOLTMat4 T = YOLTMat4::Translation(1, 2, 3);
    const YOLTMat4 Ry = RightHanded(g_Axis::Y, 30.0f);
    // Takes -Y to -Z and -Z to +Y, which is how the model file's camera axes become those of the
    // document's camera.
    const YOLTMat4 R90 = RightHanded(g_Axis::X, 90.0f);

    // The code depends on the up axis of the document, so this has to come after ParseText; it is
    // run again below after each change of the option or the document.
    X2MHub::inst().CalcSystemConversion(g_ExportOptions); // cS 2, Y_UP: code 1
    ASSERT_EQ(X2MHub::inst().GetSystemConversion(), 1);
    const YOLTMat4 mA = NodeById(pDoc, "a")->GetTransformation(false);
    ExpectMatrixNear(mA, T * Ry * R90);
    ExpectMatrixNear(NodeById(pDoc, "b")->GetTransformation(false), T * R90);
    // The quarter turn acts first on a point also when a translate follows the rotation.
    ExpectMatrixNear(NodeById(pDoc, "r")->GetTransformation(false), Ry * T * R90);
    // The model file's camera looks along its -Y with -Z up: here the document camera's -Z turned 30 degrees
    // about Y towards -X, and +Y.
    const float afLook[3] = {-0.5f, 0.0f, -0.8660254f}, afUp[3] = {0.0f, 1.0f, 0.0f};
    // w is 0, so these are directions and the translation of 1 2 3 does not touch them. The
    // quarter turn makes -Z of the look, and the 30 degrees about Y then make (-sin 30, 0, -cos
    // 30) of it.
    const YOLTVec4 vLook = mA * YOLTVec4(0, -1, 0, 0), vUp = mA * YOLTVec4(0, 0, -1, 0);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR((&vLook.x)[i], afLook[i], 1e-5f) << i;
        EXPECT_NEAR((&vUp.x)[i], afUp[i], 1e-5f) << i;
    }

    // DirectX mirrors the model, its cameras turned as OpenGL's are.
    g_ExportOptions.cS = 1;
    X2MHub::inst().CalcSystemConversion(g_ExportOptions);
    ASSERT_EQ(X2MHub::inst().GetSystemConversion(), 2);
    ExpectMatrixNear(NodeById(pDoc, "a")->GetTransformation(false), T * Ry * R90);
    // Z up: the model's Y is the document's Z, which turns the camera already.
    pDoc = ParseText(Document(sScene, "Z_UP"));
    ASSERT_NE(pDoc, nullptr);
    X2MHub::inst().CalcSystemConversion(g_ExportOptions);
    ASSERT_EQ(X2MHub::inst().GetSystemConversion(), 4);
    // The same node as before but without R90: under code 4 the camera gets no quarter turn.
    ExpectMatrixNear(NodeById(pDoc, "a")->GetTransformation(false), T * Ry);
}

// The order shows on a point: (1, 0, 0) is scaled to 2 by the child and then moved to 3 by the
// parent. The other way round it would end at 4.
TEST_F(Transforms, world_transformation_applies_ancestors_after_the_node)
{
    CEl_Collada *pDoc = ParseText(Document("<library_visual_scenes><visual_scene id=\"vs\">"
                                           "<node id=\"p\"><translate>1 0 0</translate>"
                                           "<node id=\"c\"><scale>2 2 2</scale></node></node>"
                                           "</visual_scene></library_visual_scenes>"));
    CEl_Node *pChild = NodeById(pDoc, "c");
    ASSERT_NE(pChild, nullptr);
    EXPECT_EQ(pChild->GetParent(), NodeById(pDoc, "p"));
    // The child lies inside another node, yet it reports the visual scene around them, not its
    // direct parent.
    EXPECT_EQ(pChild->GetBelongsTo(), DAE_VISUAL_SCENE);
    ExpectMatrixNear(pChild->GetWorldTransformation(true), YOLTMat4::Translation(1, 0, 0) * YOLTMat4::Scale(2, 2, 2));
}

TEST_F(Transforms, system_conversion_code_and_space_conversion_table)
{
    struct CodeCase
    {
        const char *pszUp;
        int cS;
        // A cS of 0 has no code of its own: with X or Z up it gives the code of cS 2, but with Y
        // up, or no up axis, that of cS 1.
        int nCode;
    } const codes[] = {
        {"X_UP", 2, 5}, {"X_UP", 1, 6}, {"X_UP", 0, 5}, {"Y_UP", 2, 1}, {"Y_UP", 1, 2}, {"Y_UP", 0, 2},
        {"Z_UP", 2, 3}, {"Z_UP", 1, 4}, {"Z_UP", 0, 3}, {"", 2, 1},     {"", 1, 2},     {"", 0, 2},
    };
    for (const CodeCase &c : codes)
    {
        // An empty up axis: a document without asset, Y up by the schema.
        ParseText(*c.pszUp ? Document("", c.pszUp)
                           : "<?xml version=\"1.0\"?>\n<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
                             "version=\"1.4.1\"/>\n");
        // A local set of options, so that this table leaves g_ExportOptions alone.
        X2MOptions options;
        options.cS = c.cS;
        X2MHub::inst().CalcSystemConversion(options);
        EXPECT_EQ(X2MHub::inst().GetSystemConversion(), c.nCode) << c.pszUp << " cS " << c.cS;
    }
    // Without a document there is no up axis to go by, and the code is 0, for which the table
    // below expects no change.
    ResetHub();
    X2MHub::inst().CalcSystemConversion(g_ExportOptions);
    EXPECT_EQ(X2MHub::inst().GetSystemConversion(), 0); // no document

    struct SpaceCase
    {
        // Each row expects the result for the same input: position 1 2 3, rotation 0.1 0.2 0.3 0.9
        // and scale 4 5 6. Code 3 gives (x, z, -y), so 1 2 3 becomes 1 3 -2. A scale follows the
        // swap of axes but never takes a minus, and the quaternion's w stays as it is.
        int nCode;
        YOLTVECTOR3f vPos;
        YOLTQUATERNIONf qRot;
        YOLTVECTOR3f vScale;
    } const spaces[] = {
        {0, {1, 2, 3}, {0.1f, 0.2f, 0.3f, 0.9f}, {4, 5, 6}},
        {1, {1, 2, 3}, {0.1f, 0.2f, 0.3f, 0.9f}, {4, 5, 6}},
        {2, {1, 2, -3}, {0.1f, 0.2f, -0.3f, 0.9f}, {4, 5, 6}},
        {3, {1, 3, -2}, {0.1f, 0.3f, -0.2f, 0.9f}, {4, 6, 5}},
        {4, {1, 3, 2}, {0.1f, 0.3f, 0.2f, 0.9f}, {4, 6, 5}},
        // X up: a quarter turn about z brings x up, and -y to the right.
        {5, {-2, 1, 3}, {-0.2f, 0.1f, 0.3f, 0.9f}, {5, 4, 6}},
        {6, {-2, 1, -3}, {-0.2f, 0.1f, -0.3f, 0.9f}, {5, 4, 6}},
    };
    for (const SpaceCase &c : spaces)
    {
        YOLTVECTOR3f v = {1, 2, 3};
        YOLTQUATERNIONf q = {0.1f, 0.2f, 0.3f, 0.9f};
        SScale s = {{4, 5, 6}, {0, 0, 0}, 0};
        X2MUtils::ConvertSpace(v, c.nCode);
        X2MUtils::ConvertSpace(q, c.nCode);
        X2MUtils::ConvertSpace(s, c.nCode);
        // Compared exactly, without a tolerance: the expected values are the inputs with places
        // swapped and signs changed, which loses no precision in a float.
        EXPECT_EQ(std::vector<float>({v.x, v.y, v.z}), std::vector<float>({c.vPos.x, c.vPos.y, c.vPos.z})) << c.nCode;
        EXPECT_EQ(std::vector<float>({q.x, q.y, q.z, q.w}),
                  std::vector<float>({c.qRot.x, c.qRot.y, c.qRot.z, c.qRot.w}))
            << c.nCode;
        EXPECT_EQ(std::vector<float>({s.vScale.x, s.vScale.y, s.vScale.z}),
                  std::vector<float>({c.vScale.x, c.vScale.y, c.vScale.z}))
            << c.nCode;
    }
}

TEST_F(Transforms, copy_transform_splits_scale_rotation_translation)
{
    YOLTMATRIXf mS, mR, mT, m;
    YOLTMatrixScalingF(mS, 2, 3, 4);
    // A quaternion holds half the angle, so 45 degrees need pi / 8.
    const YOLTQUATERNIONf q = {0.0f, sinf(kPi / 8), 0.0f, cosf(kPi / 8)}; // 45 degrees about y
    YOLTMatrixRotationQuaternionF(mR, q);
    YOLTMatrixTranslationF(mT, 5, 6, 7);
    // These functions use the row-vector order: the left factor acts first, so scale, then
    // rotation, then translation. It is the reverse of the T * R * S written with YOLTMat4 above.
    YOLTMatrixMultiplyF(m, mS, mR);
    YOLTMatrixMultiplyF(m, m, mT);
    SNodeTM sTM;
    ASSERT_TRUE(X2MUtils::CopyTransform(&sTM, &m));
    EXPECT_NEAR(sTM.vPos.x, 5, 1e-4f);
    EXPECT_NEAR(sTM.vPos.z, 7, 1e-4f);
    EXPECT_NEAR(sTM.sScale.vScale.x, 2, 1e-4f);
    EXPECT_NEAR(sTM.sScale.vScale.y, 3, 1e-4f);
    EXPECT_NEAR(sTM.sScale.vScale.z, 4, 1e-4f);
    // q and -q are the same rotation, so only magnitudes are compared. The rebuilt matrix below
    // would show a wrong sign between the components.
    EXPECT_NEAR(std::fabs(sTM.qRot.y), std::fabs(q.y), 1e-4f);
    EXPECT_NEAR(std::fabs(sTM.qRot.w), std::fabs(q.w), 1e-4f);
    ExpectMatrixNear(sTM.mMatrix, m);
    // Rebuilding from the parts gives the matrix back.
    X2MUtils::RebuildMatrix(sTM);
    ExpectMatrixNear(sTM.mMatrix, m, 1e-4f);
    // A mirror stays in the scale, so the rebuilt matrix still mirrors.
    YOLTMatrixScalingF(mS, 2, -3, 4);
    YOLTMatrixMultiplyF(m, mS, mR);
    YOLTMatrixMultiplyF(m, m, mT);
    ASSERT_TRUE(X2MUtils::CopyTransform(&sTM, &m));
    // Tests the sign of the product and not of y alone, because a mirror along one axis equals one
    // along another axis with a different rotation.
    EXPECT_LT(sTM.sScale.vScale.x * sTM.sScale.vScale.y * sTM.sScale.vScale.z, 0.0f);
    X2MUtils::RebuildMatrix(sTM);
    ExpectMatrixNear(sTM.mMatrix, m, 1e-4f);
    // A null target or a null source is refused with false.
    EXPECT_FALSE(X2MUtils::CopyTransform(nullptr, &m));
    EXPECT_FALSE(X2MUtils::CopyTransform(&sTM, nullptr));
}

TEST_F(Transforms, euler_angles_and_poles)
{
    // The general branch about a single axis gives that axis's angle.
    const float a = 0.6f;
    // The half angle again: sin 0.3 and cos 0.3 for a turn of 0.6 about x.
    YOLTVec3 e = X2MUtils::GetEuler({sinf(a / 2), 0, 0, cosf(a / 2)});
    EXPECT_NEAR(e.x, a, 1e-5f);
    EXPECT_NEAR(e.y, 0, 1e-5f);
    EXPECT_NEAR(e.z, 0, 1e-5f);
    // test = xy + zw above 0.499: the north pole.
    e = X2MUtils::GetEuler({0.5f, 0.5f, 0.5f, 0.5f});
    // Here xy + zw is 0.25 + 0.25 = 0.5, the largest value a unit quaternion can reach. The
    // expected z is 2 * atan2(0.5, 0.5), which is pi / 2.
    EXPECT_NEAR(e.y, kPi / 2, 1e-5f);
    EXPECT_NEAR(e.z, 2 * atan2f(0.5f, 0.5f), 1e-5f);
    // The opposite pole: xy + zw is -0.25 - 0.25 = -0.5. Only the y angle is checked.
    e = X2MUtils::GetEuler({0.5f, -0.5f, 0.5f, -0.5f});
    EXPECT_NEAR(e.y, -kPi / 2, 1e-5f);
    // 88 degrees about z (test 0.4994) is not a pole: the angle stays 88 degrees, and an unnormalised
    // quaternion gives the same angles.
    const float b = 88.0f * kPi / 180.0f;
    for (float fLength : {1.0f, 3.0f})
    {
        // At length 3 each product of two components is nine times as large, so a pole test on the
        // raw products would take this for a pole. The turn about z comes back in e.y, not in e.z.
        e = X2MUtils::GetEuler({0, 0, fLength * sinf(b / 2), fLength * cosf(b / 2)});
        EXPECT_NEAR(e.x, 0, 1e-5f);
        EXPECT_NEAR(e.y, b, 1e-5f);
        EXPECT_NEAR(e.z, 0, 1e-5f);
    }
}

TEST_F(Transforms, matrix_from_array_checks_the_values_held)
{
    CEl_Float_array a;
    // Seventeen values, one more than a matrix needs. The first argument of GetMatrixFromArray
    // counts values, not matrices: from 0 and from 1 there are 16 left, from 2 only 15.
    a.AddValue("1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 9");
    YOLTMat4 m = YOLTMat4::Scale(5, 5, 5);
    EXPECT_TRUE(X2MUtils::GetMatrixFromArray(0, &a, m));
    EXPECT_TRUE(X2MUtils::GetMatrixFromArray(1, &a, m));
    // Set back to a known matrix after the calls that succeeded, so that the check of f[0] below
    // can show that a refused call leaves the target alone.
    m = YOLTMat4::Scale(5, 5, 5);
    EXPECT_FALSE(X2MUtils::GetMatrixFromArray(2, &a, m));
    // 0xFFFFFFF5 + 16 wraps round to 5 in 32 bits, so a bound check that adds first would accept
    // this index.
    EXPECT_FALSE(X2MUtils::GetMatrixFromArray(0xFFFFFFF5u, &a, m));
    EXPECT_EQ(m.f[0], 5.0f);
    CDAEObject notArray(DAE_FLOAT);
    // An object that is not a float array is refused too.
    EXPECT_FALSE(X2MUtils::GetMatrixFromArray(0, &notArray, m));
}

TEST(X2MUtilsNames, enum_lookup_and_export_format)
{
    // A name, its value and the string for export. The lookups also take the number of entries, 2
    // here.
    const SMatch table[] = {{"WRAP", 1, "GL_REPEAT"}, {"CLAMP", 2, "GL_CLAMP"}};
    EXPECT_EQ(X2MUtils::GetEnumValue("clamp", table, 2), 2);
    // The lookup ignores case, as "clamp" shows. A name not in the table gives 0, so an entry with
    // the value 0 could not be told from a miss; the reverse lookup gives "NONE" for an unknown
    // value.
    EXPECT_EQ(X2MUtils::GetEnumValue("mirror", table, 2), 0);
    EXPECT_STREQ(X2MUtils::GetEnumString(1, table, 2), "GL_REPEAT");
    EXPECT_STREQ(X2MUtils::GetEnumString(7, table, 2), "NONE");

    // Only the last extension counts, in either case: .cpp gives 2, .h gives 1 and anything else
    // 0. A name that is nothing but ".h" has no extension, and a dot in a folder's name, as in
    // "dir.h/x", does not count.
    struct Case
    {
        const char *pszName;
        int nFormat;
    } const cases[] = {{"a.mek", 0}, {"b.CPP", 2}, {"b.h", 1},     {"b.H", 1},      {"b.hpp", 0},
                       {"noext", 0}, {".h", 0},    {"dir.h/x", 0}, {"x.cpp.mek", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(X2MUtils::GetExportFormat(c.pszName), c.nFormat) << c.pszName;
}
