// The object data viewer's window: three panes of text boxes over the texts of ObjectDataText.
#include "ObjectDataViewer.h"

#include "ObjectDataText.h"
#include "Scene.h"

#include <cassert>

// Lays out a window of titled, read-only text boxes and fills them once, in the constructor, with
// the texts that ObjectDataText builds from a copy of the mesh record. Create checks the
// arguments, constructs the window and then calls create, which shows it. The boxes share one font
// that the window owns, so it has to exist before the first AddPane. Later changes to the scene do
// not reach the window.
FXIMPLEMENT(CObjectDataViewer, FXTopWindow, nullptr, 0)

namespace
{
    constexpr int kX = 50, kY = 50, kWidth = 1088, kHeight = 770;
    constexpr int kFontSize = 10;
    constexpr FXuint kFill = LAYOUT_FILL_X | LAYOUT_FILL_Y;

    FXVerticalFrame *Column(FXComposite *pParent)
    {
        return new FXVerticalFrame(pParent, kFill, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    }
}

CObjectDataViewer::CObjectDataViewer(FXApp *pApp, FXObject *pTarget, FXuint nMessage, CScene *pScene, unsigned nObject,
                                     FXIcon *pIcon)
    : FXTopWindow(pApp, "Object Data Viewer", pIcon, nullptr, DECOR_ALL, kX, kY, kWidth, kHeight, 0, 0, 0, 0, 0, 0),
      m_pApp(pApp), m_pTarget(pTarget), m_nMessage(nMessage), m_pScene(pScene), m_nObject(nObject)
{
    assert(pScene && nObject < pScene->NumberOfObjects());
    setTitle("Object Data Viewer - " + pScene->GetObjectName(nObject));
    m_pFont = new FXFont(pApp, "Courier", kFontSize, FXFont::Normal, FXFont::Straight, FONTENCODING_DEFAULT,
                         FXFont::NonExpanded, 0);

    const SMEKMesh sMesh = pScene->GetObjectMesh(nObject);
    const ObjectDataText::SObjectData d = ObjectDataText::BuildObjectData(sMesh);

    // Three columns in two splitters, the first of each a third of the window wide.
    FXPacker *pPacker = new FXPacker(this, kFill, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    FXHorizontalFrame *pFrame = new FXHorizontalFrame(pPacker, kFill, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXSplitter *pOuter = new FXSplitter(pFrame, SPLITTER_TRACKING | kFill);
    FXVerticalFrame *pLeft = Column(pOuter);
    FXSplitter *pInner = new FXSplitter(pOuter, SPLITTER_TRACKING | kFill);
    FXVerticalFrame *pMiddle = Column(pInner);
    FXVerticalFrame *pRight = Column(pInner);
    // The columns must exist by now, as setSplit sets the size of an existing child. 1088 / 3
    // gives 362 pixels for each of the first two, and the last one takes the rest.
    pOuter->setSplit(0, getWidth() / 3);
    pInner->setSplit(0, getWidth() / 3);

    AddPane(pLeft, d.vertices.sTitle, d.vertices.sText);
    AddPane(pLeft, d.normals.sTitle, d.normals.sText);
    AddPane(pLeft, d.uvs.sTitle, d.uvs.sText);

    AddPane(pMiddle, d.tangents.sTitle, d.tangents.sText);
    AddPane(pMiddle, d.binormals.sTitle, d.binormals.sText);
    AddPane(pMiddle, d.boneIdx.sTitle, d.boneIdx.sText);
    AddPane(pMiddle, d.boneWeight.sTitle, d.boneWeight.sText);

    AddPane(pRight, d.colours.sTitle, d.colours.sText);
    FXHorizontalFrame *pIndexRow = new FXHorizontalFrame(pRight, kFill, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    AddPane(pIndexRow, d.indices.sTitle, d.indices.sText);
    AddPane(pIndexRow, d.strips.sTitle, d.strips.sText);
    FXVerticalFrame *pBatches = new FXVerticalFrame(pRight, FRAME_SUNKEN | kFill);
    // Made directly, not by AddPane, so this caption is not in GetLabels.
    new FXLabel(pBatches, "Bone Batches (values per batch)");
    FXHorizontalFrame *pBatchRow = new FXHorizontalFrame(pBatches, kFill);
    AddPane(pBatchRow, d.boneIndices.sTitle, d.boneIndices.sText);
    AddPane(pBatchRow, d.numBoneIndices.sTitle, d.numBoneIndices.sText);
    AddPane(pBatchRow, d.triangleOffset.sTitle, d.triangleOffset.sText);
}

CObjectDataViewer::~CObjectDataViewer()
{
    // The text boxes only borrow the font; they are child windows, which FOX deletes after this
    // body has run.
    delete m_pFont;
}

CObjectDataViewer *CObjectDataViewer::Create(FXApp *pApp, FXObject *pTarget, FXuint nMessage, CScene *pScene,
                                             unsigned nObject, FXIcon *pIcon)
{
    // The check comes before the constructor, whose assert is gone in builds with NDEBUG.
    if (!pScene || nObject >= pScene->NumberOfObjects())
        return nullptr;
    auto *pViewer = new CObjectDataViewer(pApp, pTarget, nMessage, pScene, nObject, pIcon);
    pViewer->create();
    return pViewer;
}

void CObjectDataViewer::AddPane(FXComposite *pParent, const FXString &sTitle, const FXString &sText)
{
    FXVerticalFrame *pFrame = new FXVerticalFrame(pParent, FRAME_SUNKEN | kFill, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // Labels and texts grow together, so entry i of one belongs to entry i of the other, in the
    // order of the AddPane calls.
    m_vLabels.push_back(new FXLabel(pFrame, sTitle));
    FXText *pText = new FXText(pFrame, nullptr, 0, TEXT_READONLY | kFill, 0, 0, 0, 0, 3, 3, 2, 2);
    pText->setFont(m_pFont);
    pText->setText(sText, false);
    m_vTexts.push_back(pText);
}

void CObjectDataViewer::create()
{
    FXTopWindow::create();
    // Centres the window on the screen, so kX and kY do not decide where it appears.
    show(PLACEMENT_SCREEN);
}

FXbool CObjectDataViewer::close(FXbool bNotify)
{
    // m_pTarget was never set as the window's FOX target, so the base class has no one to ask and
    // deletes the window.
    return FXTopWindow::close(bNotify);
}
