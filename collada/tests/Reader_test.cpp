// COLLADA reader: schema-driven walk, element texts, references, arrays and inputs.
#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <cstring>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "CDAEObjectManager.h"
#include "CEl_Array.h"
#include "CEl_Camera.h"
#include "CEl_Instance.h"
#include "CEl_Light.h"
#include "CEl_Node.h"
#include "CEl_NodeInstances.h"
#include "ColladaTestUtil.h"
#include "X2MStr.h"

using namespace collada_test;

namespace
{
    // One line per registered object: kind, id, name, sid, value and child kinds, in order.
    std::string DumpTree(CEl_Collada *pDoc)
    {
        std::string s = "version=" + std::string(pDoc->GetVersion() ? pDoc->GetVersion() : "-") + "\n";
        for (CDAEObject *p : pDoc->GetManager().GetList(DAE_NONE))
        {
            s += std::to_string(p->GetType()) + " id=" + (p->GetID() ? p->GetID() : "-") +
                 " name=" + (p->GetName() ? p->GetName() : "-") + " sid=" + (p->GetSID() ? p->GetSID() : "-") +
                 " value=" + (p->GetValue() ? p->GetValue() : "-") + " children=";
            for (CDAEObject *c = p->GetFirstChild(); c; c = c->GetNext())
                s += std::to_string(c->GetType()) + ",";
            s += "\n";
        }
        return s;
    }

    int CountKind(CEl_Collada *pDoc, EElementType e)
    {
        int n = 0;
        for (CDAEObject *p : pDoc->GetManager().GetList(DAE_NONE))
            n += p->GetType() == e;
        return n;
    }

    CDAEObject *FindById(CEl_Collada *pDoc, const char *pszId)
    {
        return pDoc->GetManager().Search(pszId, DAE_SEARCH_ID, DAE_NONE);
    }

    const char *kMixedDocument = R"(<?xml version="1.0"?>
<Collada version="1.4.1">
  <ASSET><contributor><author>x</author><up_axis>X_UP</up_axis></contributor><Up_Axis>z_up</Up_Axis></ASSET>
  <library_geometries>
    <geometry id="g1" name="GeomName"><mesh><source id="s1"><float_array id="fa" count="3">1 2 3 4</float_array></source></mesh>
      <extra><technique><node id="hidden"/></technique></extra></geometry>
  </library_geometries>
  <library_cameras><camera id="cam"><optics><technique_common><perspective><yfov>45</yfov></perspective></technique_common></optics>
    <extra><technique profile="x"><target>n1</target></technique></extra></camera></library_cameras>
  <library_lights><light id="lamp"><technique_common><point><color>1 0 0</color></point></technique_common></light></library_lights>
  <library_effects><effect id="e"><profile_GLSL><code><![CDATA[void main(){}]]></code><code>   
	</code></profile_GLSL></effect></library_effects>
  <library_visual_scenes><visual_scene id="vs">
    <node id="n1" sid="joint1" type="JOINT">
      <instance_geometry url="#g1"/>
      <node id="n2"><instance_geometry url="GeomName"/></node>
      <node id="n3"><instance_geometry url="#n1"/></node>
      <node id="n4"><instance_camera url="cam"/></node>
      <node id="n5"><instance_node url="joint1"/></node>
    </node>
  </visual_scene></library_visual_scenes>
  <library_controllers id="c1"/><library_controllers id="c2"/><library_controllers id="c3"/>
  <scene><instance_visual_scene url="#vs"/></scene>
</Collada>
)";
} // namespace

class Reader : public HubTest
{
};

TEST_F(Reader, reader_builds_tree_with_case_insensitive_names_and_skips_unknown_subtrees)
{
    CEl_Collada *pDoc = ParseText(kMixedDocument);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_STREQ(pDoc->GetVersion(), "1.4.1");
    ASSERT_NE(pDoc->GetAsset(), nullptr);
    // The up_axis inside contributor is skipped with its parent; z_up is read in any case.
    EXPECT_EQ(pDoc->GetAsset()->GetUpAxis(), DAE_Z_UP);
    EXPECT_EQ(CountKind(pDoc, DAE_UP_AXIS), 1);
    // extra inside a geometry is skipped with everything inside it.
    EXPECT_EQ(FindById(pDoc, "hidden"), nullptr);
    // mesh is flattened: the source attaches to the geometry itself.
    CDAEObject *pGeometry = FindById(pDoc, "g1");
    ASSERT_NE(pGeometry, nullptr);
    ASSERT_NE(pGeometry->GetFirstChild(), nullptr);
    EXPECT_EQ(pGeometry->GetFirstChild()->GetType(), DAE_SOURCE);
    // technique_common inside a light: the point type attaches to the light.
    CDAEObject *pLight = FindById(pDoc, "lamp");
    ASSERT_NE(pLight, nullptr);
    EXPECT_EQ(static_cast<CEl_Light *>(pLight)->GetLightType(), DAE_POINT);
    // Three library_controllers are chained in document order.
    EXPECT_EQ(pDoc->GetLibraryCount(DAE_LIBRARY_CONTROLLERS), 3);
    CDAEObject *pLib = pDoc->GetLibrary(DAE_LIBRARY_CONTROLLERS);
    std::string sIds;
    for (; pLib; pLib = pLib->GetNext())
        sIds += pLib->GetID();
    EXPECT_EQ(sIds, "c1c2c3");
    EXPECT_EQ(pDoc->GetLibrary(DAE_SCENE), nullptr);
}

TEST_F(Reader, element_text_is_its_character_data_blank_text_has_no_value_cdata_code_is_read)
{
    CEl_Collada *pDoc = ParseText(kMixedDocument);
    ASSERT_NE(pDoc, nullptr);
    std::vector<CDAEObject *> vCodes;
    for (CDAEObject *p : pDoc->GetManager().GetList(DAE_NONE))
        if (p->GetType() == DAE_CODE)
            vCodes.push_back(p);
    ASSERT_EQ(vCodes.size(), 2u);
    // GLSL code in CDATA is read (issue 7); blank text still gives no value.
    EXPECT_STREQ(vCodes[0]->GetValue(), "\t\tvoid main(){}");
    EXPECT_EQ(vCodes[1]->GetValue(), nullptr);
}

TEST_F(Reader, references_resolve_by_hash_id_id_name_and_sid_and_check_the_kind)
{
    CEl_Collada *pDoc = ParseText(kMixedDocument);
    ASSERT_NE(pDoc, nullptr);
    CDAEObject *pGeometry = FindById(pDoc, "g1");
    auto instanceOf = [&](const char *pszNode)
    {
        CEl_Node *pNode = static_cast<CEl_Node *>(FindById(pDoc, pszNode));
        return pNode ? pNode->GetInstance() : reinterpret_cast<CDAEObject *>(1);
    };
    EXPECT_EQ(instanceOf("n1"), pGeometry); // "#g1"
    EXPECT_EQ(instanceOf("n2"), pGeometry); // by name
    EXPECT_EQ(instanceOf("n3"), nullptr);   // names a node, not a geometry
    CDAEObject *pCamera = FindById(pDoc, "cam");
    EXPECT_EQ(instanceOf("n4"), pCamera);              // "cam" without '#'
    EXPECT_EQ(instanceOf("n5"), FindById(pDoc, "n1")); // by sid
    // The camera's target is looked up by id among the nodes.
    EXPECT_EQ(static_cast<CEl_Camera *>(pCamera)->GetTargetNode(), FindById(pDoc, "n1"));
    // The scene's visual scene.
    ASSERT_NE(pDoc->GetScene(), nullptr);
    EXPECT_EQ(pDoc->GetScene()->GetVisualScene(), FindById(pDoc, "vs"));
}

// A float array is read to its count: values beyond it are reported and not used, a text that cannot give the count
// (too few values, a word, a count that is no number) is reported and the array is left out, never used shortened.
// Decimal commas are read as decimals where the count says so, with one warning naming the array and its mesh.
TEST_F(Reader, float_arrays_are_read_to_their_count_and_decimal_commas_follow_it)
{
    struct Case
    {
        const char *pszArray;
        std::vector<float> vValues;
        const char *pszWarning; // the one warning printed, "" for none
    } const cases[] = {
        {"<float_array id=\"a\" count=\"3\">1 2 3 4</float_array>",
         {1, 2, 3},
         "Warning: float_array \"a\" of mesh \"m\" holds 4 values but its count is 3; 3 are used.\n"},
        {"<float_array id=\"a\">1 2 3 4</float_array>", {1, 2, 3, 4}, ""},
        {"<float_array id=\"a\" count=\"4\">1 2 3 4</float_array>", {1, 2, 3, 4}, ""},
        {"<float_array id=\"a\" count=\"1000000\">1 2</float_array>",
         {},
         "Warning: float_array \"a\" of mesh \"m\" is left out: it holds 2 values, fewer than 1000000.\n"},
        {"<float_array id=\"a\" count=\"-5\">1 2</float_array>",
         {},
         "Warning: float_array \"a\" of mesh \"m\" is left out: its count \"-5\" is not a number of values.\n"},
        {"<float_array id=\"a\" count=\"4\"/>",
         {},
         "Warning: float_array \"a\" of mesh \"m\" is left out: it holds no value, fewer than 4.\n"},
        {"<float_array id=\"a\" count=\"0\"/>", {}, ""},
        {"<float_array id=\"a\">1, 2,,3\n\t4,</float_array>", {1, 2, 3, 4}, ""},
        {"<float_array id=\"a\"> , ,, </float_array>", {}, ""},
        {"<float_array id=\"a\">1.5,2.5,-3.5</float_array>", {1.5f, 2.5f, -3.5f}, ""},
        {"<float_array id=\"a\" count=\"3\">0,5 1,25 -2,0</float_array>",
         {0.5f, 1.25f, -2.0f},
         "Warning: float_array \"a\" of mesh \"m\" uses commas as decimal separators; read as decimals.\n"},
        // Without a count both readings fit: with nothing else in the document to decide, the text decides (only
        // commas between digits) and the warning names both readings.
        {"<float_array id=\"a\">1 2 -0,125\n3,5e1</float_array>",
         {1, 2, -0.125f, 35},
         "Warning: float_array \"a\" of mesh \"m\" reads as 6 values with commas as separators or as 4 with decimal "
         "commas, and no other element of the document decides; read with decimal commas.\n"},
        // Commas that separate values, some of them between digits: the count says they all separate.
        {"<float_array id=\"a\" count=\"9\">0.5, 0,0 10, 0,0 0, 10,0</float_array>",
         {0.5f, 0, 0, 10, 0, 0, 0, 10, 0},
         ""},
        {"<float_array id=\"a\" count=\"6\">0.5, 0,0 10, 0,0 0, 10,0</float_array>",
         {0.5f, 0, 10, 0, 0, 10},
         "Warning: float_array \"a\" of mesh \"m\" uses commas as decimal separators; read as decimals.\n"},
        {"<float_array id=\"a\" count=\"2\">1,5 2,5</float_array>",
         {1.5f, 2.5f},
         "Warning: float_array \"a\" of mesh \"m\" uses commas as decimal separators; read as decimals.\n"},
        {"<float_array id=\"a\" count=\"4\">1,5 2,5</float_array>", {1, 5, 2, 5}, ""},
        // Neither reading gives the count.
        {"<float_array id=\"a\" count=\"5\">1,5 2,5</float_array>",
         {},
         "Warning: float_array \"a\" of mesh \"m\" is left out: it holds 4 values, fewer than 5.\n"},
        // Words and hexadecimal numbers are no numbers; the C runtime's spellings of non-finite values are.
        {"<float_array id=\"a\" count=\"3\">1 abc 3</float_array>",
         {},
         "Warning: float_array \"a\" of mesh \"m\" is left out: \"abc\" is not a number.\n"},
        {"<float_array id=\"a\" count=\"3\">1 1.5abc 3</float_array>",
         {},
         "Warning: float_array \"a\" of mesh \"m\" is left out: \"1.5abc\" is not a number.\n"},
        {"<float_array id=\"a\" count=\"1\">0x1p3</float_array>",
         {},
         "Warning: float_array \"a\" of mesh \"m\" is left out: \"0x1p3\" is not a number.\n"},
        {"<float_array id=\"a\" count=\"7\">1.#QNAN -1.#IND 1.#INF -1.#INF00 1.#QNAN0 -INF NaN</float_array>",
         {NAN, NAN, INFINITY, -INFINITY, NAN, -INFINITY, NAN},
         ""},
        {"<float_array id=\"a\" count=\"2\">1.#QNANX 1</float_array>",
         {},
         "Warning: float_array \"a\" of mesh \"m\" is left out: \"1.#QNANX\" is not a number.\n"},
    };
    for (const Case &c : cases)
    {
        ResetHub();
        std::string sConsole;
        CEl_Collada *pDoc = ParseText(Document(std::string("<library_geometries><geometry id=\"m\"><source>") +
                                               c.pszArray + "</source></geometry></library_geometries>"),
                                      "doc.dae", &sConsole);
        const size_t nWarning = sConsole.find("Warning");
        EXPECT_EQ(nWarning, *c.pszWarning ? sConsole.find(c.pszWarning) : std::string::npos) << c.pszArray << "\n"
                                                                                             << sConsole;
        if (nWarning != std::string::npos)
        {
            EXPECT_EQ(sConsole.find("Warning", nWarning + 1), std::string::npos) << sConsole;
        }
        ASSERT_NE(pDoc, nullptr);
        const CEl_Float_array *pArray = DAECast<CEl_Float_array>(FindById(pDoc, "a"), DAE_FLOAT_ARRAY);
        ASSERT_NE(pArray, nullptr) << c.pszArray;
        ASSERT_EQ(pArray->GetCount(), int(c.vValues.size())) << c.pszArray;
        for (size_t i = 0; i < c.vValues.size(); ++i)
        {
            if (std::isnan(c.vValues[i]))
                EXPECT_TRUE(std::isnan(pArray->GetValue(int(i)))) << c.pszArray << " " << i;
            else
                EXPECT_EQ(pArray->GetValue(int(i)), c.vValues[i]) << c.pszArray << " " << i;
        }
    }
}

namespace
{
    // The look-up as a scan: the first object of the key's list, in registration order, whose id (0x20), name (0x10)
    // or sid (0x40) is the text after one optional '#'.
    CDAEObject *ScanSearch(const CDAEObjectManager &manager, const char *pszText, unsigned int nFlags, int nKey)
    {
        const std::string s = pszText[0] == '#' ? pszText + 1 : pszText;
        for (CDAEObject *p : manager.GetList(nKey))
            if (((nFlags & DAE_SEARCH_ID) && p->GetID() && s == p->GetID()) ||
                ((nFlags & DAE_SEARCH_NAME) && p->GetName() && s == p->GetName()) ||
                ((nFlags & DAE_SEARCH_SID) && p->GetSID() && s == p->GetSID()))
                return p;
        return nullptr;
    }

    // How many objects of the key's list have the text after one optional '#' as their id, name or sid (nFlag).
    size_t ScanCount(const CDAEObjectManager &manager, const char *pszText, unsigned int nFlag, int nKey)
    {
        const std::string s = pszText[0] == '#' ? pszText + 1 : pszText;
        size_t n = 0;
        for (const CDAEObject *p : manager.GetList(nKey))
        {
            const char *psz = nFlag == DAE_SEARCH_ID     ? p->GetID()
                              : nFlag == DAE_SEARCH_NAME ? p->GetName()
                                                         : p->GetSID();
            n += psz && s == psz;
        }
        return n;
    }
} // namespace

// Ids, names and sids shared by several elements, of one kind and of several, and empty ones: every look-up gives the
// element a scan in registration order meets first, for every text, flag and list.
TEST_F(Reader, look_ups_give_the_first_element_in_document_order_whatever_ids_names_and_sids_repeat)
{
    CEl_Collada *pDoc = ParseText(R"(<COLLADA version="1.4.1">
  <library_geometries>
    <geometry id="dup" name="g1"><mesh><source id="src" name="dup"><float_array id="dup" name="arr">1 2 3</float_array>
      </source><vertices id="src" sid="dup"/></mesh></geometry>
    <geometry id="g2" name="dup"/>
  </library_geometries>
  <library_visual_scenes><visual_scene id="vs" name="dup">
    <node id="n1" name="dup" sid="x"><node id="dup" sid="n1"/></node>
    <node id="n1" name="n1" sid="dup"/>
    <node id="" name=""/>
  </visual_scene></library_visual_scenes>
  <library_cameras><camera id="dup"/><camera id="c2" name="dup"/></library_cameras>
</COLLADA>)");
    ASSERT_NE(pDoc, nullptr);
    const CDAEObjectManager &manager = pDoc->GetManager();
    const std::vector<CDAEObject *> &vNodes = manager.GetList(DAE_NODE);
    ASSERT_EQ(vNodes.size(), 4u);
    // Examples: an id is one text among three, and the first element that has the text wins.
    const struct
    {
        const char *pszText;
        unsigned int nFlags;
        int nKey;
        CDAEObject *pExpected;
    } aCases[] = {
        {"dup", DAE_SEARCH_ANY, DAE_NODE, vNodes[0]}, // by name, before the node with the id
        {"#dup", DAE_SEARCH_ID, DAE_NODE, vNodes[1]}, // the id alone
        {"dup", DAE_SEARCH_SID, DAE_NODE, vNodes[2]}, // the sid alone
        {"n1", DAE_SEARCH_ID, DAE_NODE, vNodes[0]},   // of two with the id, the first
        {"n1", DAE_SEARCH_SID, DAE_NODE, vNodes[1]},  // a sid that is another node's id
        {"#", DAE_SEARCH_ANY, DAE_NODE, vNodes[3]},   // an empty id is an id
        {"dup", DAE_SEARCH_NAME, DAE_GEOMETRY, manager.GetList(DAE_GEOMETRY)[1]},
        {"dup", DAE_SEARCH_NAME | DAE_SEARCH_SID, DAE_KEY_SOURCES, manager.GetList(DAE_KEY_SOURCES)[0]},
        {"dup", DAE_SEARCH_SID, DAE_KEY_SOURCES, manager.GetList(DAE_KEY_SOURCES)[1]}, // the vertices
        {"dup", 0, DAE_NONE, nullptr},
        {"missing", DAE_SEARCH_ANY, DAE_NONE, nullptr},
    };
    for (const auto &c : aCases)
        EXPECT_EQ(manager.Search(c.pszText, c.nFlags, c.nKey), c.pExpected)
            << c.pszText << " flags " << c.nFlags << " key " << c.nKey;
    EXPECT_EQ(manager.CountID("#dup", DAE_NONE), 4u);
    EXPECT_EQ(manager.CountID("n1", DAE_NODE), 2u);
    EXPECT_EQ(manager.CountID("src", DAE_KEY_SOURCES), 2u);
    EXPECT_EQ(manager.Count("dup", DAE_SEARCH_NAME, DAE_NONE), 5u);
    EXPECT_EQ(manager.Count("dup", DAE_SEARCH_SID, DAE_NODE), 1u);
    EXPECT_EQ(manager.Search(nullptr, DAE_SEARCH_ANY, DAE_NONE), nullptr);
    EXPECT_EQ(manager.CountID(nullptr, DAE_NONE), 0u);

    // Every text of the document, with and without '#', and texts of none, against the scan: each flag set, each
    // list.
    std::vector<std::string> vTexts = {"", "#", "missing", "##dup"};
    for (const CDAEObject *p : manager.GetList(DAE_NONE))
        for (const char *psz : {p->GetID(), p->GetName(), p->GetSID()})
            if (psz)
            {
                vTexts.push_back(psz);
                vTexts.push_back(std::string("#") + psz);
            }
    const int aKeys[] = {DAE_NONE,        DAE_VISUAL_SCENE, DAE_NODE,       DAE_MATERIAL,   DAE_GEOMETRY,
                         DAE_SOURCE,      DAE_IDREF_ARRAY,  DAE_NAME_ARRAY, DAE_BOOL_ARRAY, DAE_INT_ARRAY,
                         DAE_FLOAT_ARRAY, DAE_VERTICES,     DAE_LIGHT,      DAE_EFFECT,     DAE_CAMERA,
                         DAE_CONTROLLER,  DAE_KEY_SOURCES,  DAE_KEY_ARRAYS, DAE_TRANSLATE,  DAE_ANIMATION};
    size_t nFound = 0;
    for (const std::string &sText : vTexts)
        for (int nKey : aKeys)
        {
            for (unsigned int nFlags = 0; nFlags <= 0x70; nFlags += 0x10)
            {
                CDAEObject *pFound = manager.Search(sText.c_str(), nFlags, nKey);
                EXPECT_EQ(pFound, ScanSearch(manager, sText.c_str(), nFlags, nKey))
                    << "\"" << sText << "\" flags " << nFlags << " key " << nKey;
                nFound += pFound != nullptr;
            }
            EXPECT_EQ(manager.CountID(sText.c_str(), nKey), ScanCount(manager, sText.c_str(), DAE_SEARCH_ID, nKey))
                << "\"" << sText << "\" key " << nKey;
            for (unsigned int nFlag : {DAE_SEARCH_ID, DAE_SEARCH_NAME, DAE_SEARCH_SID})
                EXPECT_EQ(manager.Count(sText.c_str(), nFlag, nKey), ScanCount(manager, sText.c_str(), nFlag, nKey))
                    << "\"" << sText << "\" flag " << nFlag << " key " << nKey;
        }
    EXPECT_GT(nFound, 0u);
}

// Look-ups between registrations: an element registered after a look-up is found by the next, and a later element
// with a text already indexed does not take the earlier one's place.
TEST(CDAEObjectManager, elements_registered_after_a_look_up_are_found_and_the_first_keeps_its_place)
{
    CDAEObjectManager manager;
    const auto add = [&](EElementType eType, const char *pszId, const char *pszName)
    {
        CDAEObject *p = new CDAEObject(eType);
        if (pszId)
            p->AddAttribute("id", pszId);
        if (pszName)
            p->AddAttribute("name", pszName);
        manager.AddObjectPtr(p);
        return p;
    };
    CDAEObject *pA = add(DAE_NODE, "a", nullptr);
    EXPECT_EQ(manager.Search("b", DAE_SEARCH_ANY, DAE_NODE), nullptr);
    EXPECT_EQ(manager.Search("b", DAE_SEARCH_ANY, DAE_NONE), nullptr);
    CDAEObject *pB = add(DAE_NODE, "b", "a");
    EXPECT_EQ(manager.Search("#b", DAE_SEARCH_ANY, DAE_NODE), pB);
    EXPECT_EQ(manager.Search("b", DAE_SEARCH_ID, DAE_NONE), pB);
    EXPECT_EQ(manager.Search("a", DAE_SEARCH_NAME, DAE_NODE), pB);
    EXPECT_EQ(manager.Search("a", DAE_SEARCH_ANY, DAE_NODE), pA);
    EXPECT_EQ(manager.Count("a", DAE_SEARCH_NAME, DAE_NODE), 1u);
    add(DAE_NODE, "a", nullptr);
    CDAEObject *pGeometry = add(DAE_GEOMETRY, "a", nullptr);
    EXPECT_EQ(manager.Search("a", DAE_SEARCH_ID, DAE_NODE), pA);
    EXPECT_EQ(manager.Search("a", DAE_SEARCH_ID, DAE_GEOMETRY), pGeometry);
    EXPECT_EQ(manager.CountID("a", DAE_NODE), 2u);
    EXPECT_EQ(manager.CountID("a", DAE_NONE), 3u);
    // Emptied, nothing is found; registered again, the new elements are.
    manager.DeleteObjectPtrs();
    EXPECT_EQ(manager.Search("a", DAE_SEARCH_ANY, DAE_NODE), nullptr);
    EXPECT_EQ(manager.CountID("a", DAE_NONE), 0u);
    CDAEObject *pNew = add(DAE_NODE, nullptr, "a");
    EXPECT_EQ(manager.Search("a", DAE_SEARCH_ANY, DAE_NODE), pNew);
}

TEST_F(Reader, later_asset_replaces_earlier_which_stays_registered)
{
    CEl_Collada *pDoc = ParseText("<collada><asset><up_axis>Z_UP</up_axis></asset><asset/></collada>");
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(CountKind(pDoc, DAE_ASSET), 2);
    EXPECT_EQ(pDoc->GetAsset()->GetUpAxis(), DAE_Y_UP);
}

TEST_F(Reader, gzip_input_gives_the_same_tree)
{
    const std::string sXml = kMixedDocument;
    const std::string sPlainDump = DumpTree(ParseText(sXml));
    const std::string sGz = TempPath("doc.dae.gz");
    gzFile gz = gzopen(sGz.c_str(), "wb");
    ASSERT_NE(gz, nullptr);
    gzwrite(gz, sXml.data(), unsigned(sXml.size()));
    gzclose(gz);
    ResetHub();
    {
        ClearConsoleOutput();
        CDAEParser parser;
        parser.ParseFile(sGz.c_str());
        TakeConsoleOutput();
    }
    remove(sGz.c_str());
    ASSERT_NE(X2MHub::inst().GetColladaDoc(), nullptr);
    EXPECT_EQ(DumpTree(X2MHub::inst().GetColladaDoc()), sPlainDump);
}

// Nested elements to the given depth, the root counted: an empty COLLADA document when depth is 1.
static std::string Nested(int nDepth)
{
    std::string s = "<COLLADA>";
    for (int i = 1; i < nDepth; ++i)
        s += "<node>";
    for (int i = 1; i < nDepth; ++i)
        s += "</node>";
    return s + "</COLLADA>";
}

TEST_F(Reader, unreadable_input_prints_failed_to_parse_with_the_reason_and_keeps_no_document)
{
    const std::string sMissing = TempPath("missing.dae"), sFolder = TempPath("folder.dae"),
                      sFifo = TempPath("pipe.dae");
    mkdir(sFolder.c_str(), 0755);
    mkfifo(sFifo.c_str(), 0600); // refused without waiting for a writer
    const std::string sBad = WriteFile("bad.dae", "<COLLADA><asset>");
    const std::string sZip = WriteFile("doc.zae", std::string("PK\x03\x04\x14\0\0\0", 8));
    const std::string sDeep = WriteFile("deep.dae", Nested(CDAEParser::kMaxElementDepth + 1));
    struct
    {
        std::string sPath, sReason;
    } const cases[] = {
        {sMissing, "Error: " + sMissing + ": No such file or directory\n"},
        {sFolder, "Error: " + sFolder + ": Is a directory\n"},
        {sFifo, "Error: " + sFifo + ": not a regular file\n"},
        {sZip, "Error: " + sZip + ": a zip archive; unzip it first\n"},
        {sBad, "Error: " + sBad + ":1: "}, // then libxml2's own words
        {sDeep, "Error: The elements of " + sDeep + " are nested deeper than the limit of 1024 levels.\n"},
    };
    for (const auto &c : cases)
    {
        ClearConsoleOutput();
        {
            CDAEParser parser;
            EXPECT_TRUE(parser.ParseFile(c.sPath.c_str()));
        }
        const std::string sOut = TakeConsoleOutput();
        const std::string sFailed = "Parsing " + c.sPath + "\nFailed to parse " + c.sPath + "\n";
        EXPECT_EQ(sOut.substr(0, sFailed.size() + c.sReason.size()), sFailed + c.sReason);
        EXPECT_EQ(sOut.find("Complete."), std::string::npos) << sOut;
        EXPECT_EQ(X2MHub::inst().GetColladaDoc(), nullptr);
    }

    // The bound holds for documents in memory too, and a document at the bound is read.
    for (int nDepth : {CDAEParser::kMaxElementDepth, CDAEParser::kMaxElementDepth + 1})
    {
        const std::string sXml = Nested(nDepth);
        ClearConsoleOutput();
        {
            CDAEParser parser;
            parser.ParseMemory(sXml.data(), int(sXml.size()), "mem.dae");
        }
        const bool bRead = nDepth <= CDAEParser::kMaxElementDepth;
        EXPECT_EQ(TakeConsoleOutput(), bRead ? "Parsing mem.dae\nComplete.\n"
                                             : "Parsing mem.dae\nFailed to parse mem.dae\nError: The elements of "
                                               "mem.dae are nested deeper than the limit of 1024 levels.\n");
        EXPECT_EQ(X2MHub::inst().GetColladaDoc() != nullptr, bRead);
        ResetHub();
    }

    CDAEParser parser;
    EXPECT_FALSE(parser.ParseFile(nullptr));
}

TEST_F(Reader, other_root_element_gives_no_document_and_an_error)
{
    const std::string sPath = WriteFile("other.dae", "<scene><node/></scene>");
    ClearConsoleOutput();
    {
        CDAEParser parser;
        parser.ParseFile(sPath.c_str());
    }
    const std::string sOut = TakeConsoleOutput();
    remove(sPath.c_str());
    EXPECT_EQ(sOut, "Parsing " + sPath + "\nError: " + sPath +
                        ": the root element is <scene>, not <COLLADA>; there is nothing to convert.\n");
    EXPECT_EQ(X2MHub::inst().GetColladaDoc(), nullptr);
}

TEST_F(Reader, external_entities_are_not_loaded)
{
    const std::string sSecret = WriteFile("secret.txt", "LEAKED");
    CEl_Collada *pDoc = ParseText("<?xml version=\"1.0\"?>\n<!DOCTYPE COLLADA [<!ENTITY x SYSTEM \"file://" + sSecret +
                                  "\">]>\n<COLLADA><library_images><image id=\"i\"><init_from>&x;"
                                  "</init_from></image></library_images></COLLADA>");
    remove(sSecret.c_str());
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(DumpTree(pDoc).find("LEAKED"), std::string::npos) << DumpTree(pDoc);
    EXPECT_EQ(CountKind(pDoc, DAE_INIT_FROM), 1);
}

TEST(X2MStr, comparisons_and_conversions)
{
    EXPECT_EQ(X2MStr::cmp(nullptr, nullptr), 0);
    EXPECT_LT(X2MStr::cmp(nullptr, "a"), 0);
    EXPECT_GT(X2MStr::cmp("a", nullptr), 0);
    EXPECT_GT(X2MStr::cmp("\xff", "a"), 0); // unsigned bytes
    EXPECT_EQ(X2MStr::icmp("Z_UP", "z_up"), 0);
    EXPECT_EQ(X2MStr::icmp("TRANSLATEx", "translate", 9), 0);
    EXPECT_NE(X2MStr::icmp("TRANSLATEx", "translate"), 0);
    EXPECT_FALSE(X2MStr::ConvertString<bool>("FALSE"));
    EXPECT_TRUE(X2MStr::ConvertString<bool>("0"));
    EXPECT_FALSE(X2MStr::ConvertString<bool>(nullptr));
    EXPECT_EQ(X2MStr::ConvertString<int>("12abc"), 12);
    EXPECT_EQ(X2MStr::ConvertString<float>("x"), 0.0f);
    std::vector<unsigned int> v;
    EXPECT_FALSE(X2MStr::ToArray(v, nullptr));
    EXPECT_TRUE(X2MStr::ToArray(v, "1, 2,,3\r\n7"));
    EXPECT_EQ(v, (std::vector<unsigned int>{1, 2, 3, 7}));
}
