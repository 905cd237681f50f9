// The exporter's node collection: which nodes become meshes, bones, lights, cameras and paths, in the
// scene's depth-first order, and how mesh materials fill the material table.
#include "ExporterFixture.h"

using exptest::ExporterTest;
using exptest::Node;
using exptest::Standard;
using exptest::Triangle;

namespace
{
    // Turns node pointers into names, so that a failed comparison prints readable lists; each
    // pointer has to be non-null.
    std::vector<std::string> Names(const std::vector<INode *> &v)
    {
        std::vector<std::string> r;
        for (INode *p : v)
            r.push_back(p->GetName());
        return r;
    }
} // namespace

// The object kind alone does not decide: the mesh "Bip01 Spine" counts as a bone while "BipA" and
// "bone01" stay meshes, and the helper "Bone02" is a bone while the helper "Bip01" is in no list.
// The unnamed mesh and the nodes without an object are left out too.
TEST_F(ExporterTest, nodes_are_sorted_by_their_object_and_name)
{
    Add(Triangle(1, "Bip01 Spine"));
    Add(Triangle(2, "BipA", -1));
    Add(Triangle(3, "bone01"));
    Add(Node(4, "Bone02", EMaxObject::Helper));
    Add(Node(5, "Bip01", EMaxObject::Helper));
    Add(Node(6, "Group", EMaxObject::None));
    Add(Triangle(7, "Child", -1));
    Scene().vMaterials.clear();
    SMaxNode camera = Node(8, "Camera01", EMaxObject::Camera, 6);
    // The id points forward to a node added next; that target has no object of its own and must
    // not show up in any list.
    camera.sObject.sCamera.nTargetId = 9;
    Add(camera);
    Add(Node(9, "Camera01.Target"));
    Add(Node(10, "Light01", EMaxObject::Light));
    Add(Node(11, "Line01", EMaxObject::Spline));
    Add(Triangle(12, ""));
    Add(Node(13, "Bone03", EMaxObject::Bone));
    Add(Node(14, "Bip2", EMaxObject::Bone));

    Export();
    EXPECT_EQ(m_nResult, IMPEXP_SUCCESS);
    EXPECT_EQ(Names(m_Exporter.Meshes()), (std::vector<std::string>{"BipA", "bone01", "Child"}));
    EXPECT_EQ(Names(m_Exporter.Bones()), (std::vector<std::string>{"Bip01 Spine", "Bone02", "Bone03", "Bip2"}));
    EXPECT_EQ(Names(m_Exporter.Cameras()), (std::vector<std::string>{"Camera01"}));
    EXPECT_EQ(Names(m_Exporter.Lights()), (std::vector<std::string>{"Light01"}));
    EXPECT_EQ(Names(m_Exporter.Paths()), (std::vector<std::string>{"Line01"}));
}

// The nodes are added as A, B, A1, A1a, A2, so an export in order of insertion would put B second;
// B comes last because A's whole subtree goes first.
TEST_F(ExporterTest, children_follow_their_parent_depth_first)
{
    Add(Triangle(1, "A"));
    Add(Triangle(2, "B"));
    SMaxNode c = Triangle(3, "A1");
    c.nParentId = 1;
    Add(c);
    SMaxNode d = Triangle(4, "A1a");
    d.nParentId = 3;
    Add(d);
    SMaxNode e = Triangle(5, "A2");
    e.nParentId = 1;
    Add(e);
    Export();
    EXPECT_EQ(Names(m_Exporter.Meshes()), (std::vector<std::string>{"A", "A1", "A1a", "A2", "B"}));
}

// A enters Red and Blue as group 0, its empty slot adding nothing, and B enters Wood as group 1. C
// and E repeat known materials and F has none, so they add nothing. D enters Green as group 2.
TEST_F(ExporterTest, a_shared_multi_material_adds_its_sub_materials_once_under_one_group)
{
    SMaxMaterial multi = Standard("Multi");
    multi.bMulti = true;
    multi.vSubMaterials = {Standard("Red"), SMaxMaterial(), Standard("Blue")};
    multi.vSubMaterials[1].bEmptySlot = true;
    Scene().vMaterials = {multi, Standard("Wood")};
    // A second multi/sub-object material whose second slot is Wood, which is in the table already.
    SMaxMaterial other = Standard("Other");
    other.bMulti = true;
    other.vSubMaterials = {Standard("Green"), Scene().vMaterials[1], Standard("Never")};
    // Ties the copied slot to scene material 1, so that it counts as Wood itself and not as
    // another material of that name.
    other.vSubMaterials[1].nRoot = 1;
    Scene().vMaterials.push_back(other);
    Add(Triangle(1, "A", 0));
    Add(Triangle(2, "B", 1));
    Add(Triangle(3, "C", 0));
    Add(Triangle(4, "D", 2));
    Add(Triangle(5, "E", 1));
    Add(Triangle(6, "F", -1));
    Scene().vMaterials.push_back(Standard("Late"));
    Add(Triangle(7, "G", 3));

    Export();
    const yolexp::MaterialTable &t = m_Exporter.Materials();
    // Other's call ended at Wood: Never is not entered and the group did not grow, so Late shares it.
    ASSERT_EQ(t.Count(), 5);
    const char *aNames[] = {"Red", "Blue", "Wood", "Green", "Late"};
    const int aGroups[] = {0, 0, 1, 2, 2};
    // The ASSERT above ends the test on a wrong count, so this loop does not index past the table.
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_STREQ(t.Material(i)->GetName(), aNames[i]);
        EXPECT_EQ(t.Group(i), aGroups[i]);
    }
}
