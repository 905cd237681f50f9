// Typed tree items and the tree-list searches and maintenance.
#include "FOXTestApp.h"
#include "TreeItem.h"

#include <gtest/gtest.h>

namespace
{
    TEST(TreeItem, EqualityNeedsTypeNumberAndExactLabel)
    {
        CTreeItem a(CTreeItem::eMaterial, "Stone", 3, nullptr);
        CTreeItem sameCopy(CTreeItem::eMaterial, "Stone", 3, nullptr);
        // Only the case of the first letter differs, so this pins a case-sensitive comparison.
        CTreeItem otherLabel(CTreeItem::eMaterial, "stone", 3, nullptr);
        CTreeItem otherNumber(CTreeItem::eMaterial, "Stone", 4, nullptr);
        CTreeItem otherType(CTreeItem::eMaterialProperty, "Stone", 3, nullptr);
        EXPECT_TRUE(a == sameCopy);
        EXPECT_FALSE(a == otherLabel);
        EXPECT_FALSE(a == otherNumber);
        EXPECT_FALSE(a == otherType);
        EXPECT_TRUE(a.IsMesh() == false);
        EXPECT_TRUE(CTreeItem(CTreeItem::eMesh, "m", 0, nullptr).IsMesh());
    }

    TEST(TreeItem, NumberKeepsTheLow32Bits)
    {
        // 4294967295 is 0xFFFFFFFF, and its low 32 bits read as a signed int are -1. A file index
        // stored as unsigned "none" therefore compares equal to a plain -1.
        EXPECT_EQ(-1, CTreeItem(CTreeItem::eGroup, "", 4294967295LL, nullptr).GetNumber());
        // The high half (7) is dropped and only the 5 in the low half stays.
        EXPECT_EQ(5, CTreeItem(CTreeItem::eGroup, "", (int64_t(7) << 32) + 5, nullptr).GetNumber());
        EXPECT_EQ(-1, CTreeItem(CTreeItem::eGroup, "", -1, nullptr).GetNumber());
        CTreeItem item(CTreeItem::eLight, "", 2, nullptr);
        item.SetNumber(9);
        EXPECT_EQ(9, item.GetNumber());
    }

    class TreeItemList : public fox_test::CAppTest
    {
    protected:
        void SetUp() override
        {
            fox_test::CAppTest::SetUp();
            // A skip in the base SetUp does not leave this function by itself, so the check keeps
            // the window from being built without a usable application.
            if (IsSkipped())
                return;
            m_pWindow = new FXMainWindow(m_pApp, "tree");
            // The tree is a child of the window, which owns it, so TearDown deletes only the
            // window. The window is also passed as the target with selector 7, to give the target
            // test something to ignore.
            m_pTree = new CTovanTreeList(m_pWindow, m_pWindow, 7, nullptr, TREELIST_NORMAL | LAYOUT_FILL);
            m_pWindow->create();
        }
        // This also runs after a skipped SetUp. The pointer is then still null and the delete does
        // nothing.
        void TearDown() override { delete m_pWindow; }

        FXMainWindow *m_pWindow = nullptr;
        CTovanTreeList *m_pTree = nullptr;
    };

    TEST_F(TreeItemList, TargetIsIgnoredAndEmptyTreeFindsNothing)
    {
        // SetUp passed the main window as target, so null here means the constructor dropped it.
        EXPECT_EQ(nullptr, m_pTree->getTarget());
        EXPECT_EQ(nullptr, m_pTree->GetScene());
        EXPECT_EQ(0u, m_pTree->GetNumberOfType(CTreeItem::eMesh));
        EXPECT_EQ(nullptr, m_pTree->GetFirstOfType(CTreeItem::eMesh));
        EXPECT_EQ(nullptr, m_pTree->GetLastOfType(CTreeItem::eMesh));
    }

    TEST_F(TreeItemList, SearchesWalkCollapsedBranchesDepthFirst)
    {
        // Scene { mesh0 { mesh1, light }, node { mesh2 } }, then a second top-level group.
        CTreeItem *pScene = m_pTree->AppendNewCTreeItem(nullptr, CTreeItem::eGroup, nullptr);
        CTreeItem *pMesh0 = m_pTree->AppendNewCTreeItem(pScene, CTreeItem::eMesh, nullptr);
        CTreeItem *pMesh1 = m_pTree->AppendNewCTreeItem(pMesh0, CTreeItem::eMesh, nullptr);
        m_pTree->AppendNewCTreeItem(pMesh0, CTreeItem::eLight, nullptr);
        CTreeItem *pNode = m_pTree->AppendNewCTreeItem(pScene, CTreeItem::eNode, nullptr);
        CTreeItem *pMesh2 = m_pTree->AppendNewCTreeItem(pNode, CTreeItem::eMesh, nullptr);
        CTreeItem *pSecond = m_pTree->AppendNewCTreeItem(nullptr, CTreeItem::eGroup, nullptr);
        EXPECT_EQ(pSecond, m_pTree->getLastItem());
        // A new item has number -1 and an empty label until SetItemProperties fills it.
        EXPECT_EQ(-1, pMesh0->GetNumber());
        EXPECT_EQ(FXString(), pMesh0->getText());
        // Both branches are closed first, so the searches below cannot pass by looking at visible
        // items only.
        m_pTree->collapseTree(pScene, false);
        m_pTree->collapseTree(pMesh0, false);

        // mesh0, mesh1 and mesh2 all count, though mesh1 and mesh2 sit inside collapsed branches.
        EXPECT_EQ(3u, m_pTree->GetNumberOfType(CTreeItem::eMesh));
        EXPECT_EQ(pMesh0, m_pTree->GetFirstOfType(CTreeItem::eMesh));
        // In depth-first order mesh2 comes after mesh0 and mesh1. The later top-level group
        // pSecond has no meshes, so it does not change the answer.
        EXPECT_EQ(pMesh2, m_pTree->GetLastOfType(CTreeItem::eMesh));
        EXPECT_EQ(2u, m_pTree->GetNumberOfType(CTreeItem::eGroup));
        // Only direct children count: mesh0 is one, while mesh1 and mesh2 lie a level deeper. The
        // result is 1, against 3 for the whole tree.
        EXPECT_EQ(1u, m_pTree->GetNumberOfChildrenOfType(CTreeItem::eMesh, pScene));
        EXPECT_EQ(pNode, m_pTree->GetFirstChildOfType(CTreeItem::eNode, pScene));
        EXPECT_EQ(pMesh1, m_pTree->GetFirstChildOfType(CTreeItem::eMesh, pMesh0));
        EXPECT_EQ(nullptr, m_pTree->GetFirstChildOfType(CTreeItem::eCamera, pScene));

        // The call has to open the parent mesh0, which was collapsed above, as well as mark the
        // leaf itself as expanded.
        m_pTree->SetItemExpandedAndVisible(pMesh1);
        EXPECT_TRUE(pMesh1->isExpanded());
        EXPECT_TRUE(pMesh0->isExpanded());

        // Removing a branch deletes its items and clears the slot; an empty slot changes nothing.
        CTreeItem *pSlot = pMesh0;
        // mesh0 takes mesh1 and the light with it, so the meshes go from 3 to 1 and the lights
        // from 1 to 0. Only pSlot is cleared: pMesh0 and pMesh1 still hold the old addresses and
        // must not be used after this.
        m_pTree->RemoveTreeItem(&pSlot);
        EXPECT_EQ(nullptr, pSlot);
        EXPECT_EQ(1u, m_pTree->GetNumberOfType(CTreeItem::eMesh));
        EXPECT_EQ(0u, m_pTree->GetNumberOfType(CTreeItem::eLight));
        m_pTree->RemoveTreeItem(&pSlot);
        EXPECT_EQ(1u, m_pTree->GetNumberOfType(CTreeItem::eMesh));
    }

    TEST_F(TreeItemList, SetItemPropertiesChangesOnlyWhatDiffers)
    {
        CTreeItem *pItem = m_pTree->AppendNewCTreeItem(nullptr, CTreeItem::eCamera, nullptr);
        m_pTree->SetItemProperties(pItem, "Camera01", 0);
        EXPECT_EQ(FXString("Camera01"), pItem->getText());
        EXPECT_EQ(0, pItem->GetNumber());
        // The label is the same and only the number differs, so the number must change from 0 to 5
        // even when there is no new text to set.
        m_pTree->SetItemProperties(pItem, "Camera01", 5);
        EXPECT_EQ(5, pItem->GetNumber());
        EXPECT_EQ(FXString("Camera01"), pItem->getText());
    }
}
