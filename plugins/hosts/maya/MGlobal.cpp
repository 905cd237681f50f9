// MGlobal and the selection list of the Maya stand-in.
#include <maya/MGlobal.h>
#include <maya/MSelectionList.h>

#include "YOLMayaApi.h"
#include "YOLMayaHost.h"

// Success does not mean that the command ran: ExecuteMel also accepts text that it can only
// record.
MStatus MGlobal::executeCommand(const MString &sCommand, bool bDisplayEnabled, bool bUndoEnabled)
{
    return CMayaHost::Get().ExecuteMel(sCommand.asChar(), bDisplayEnabled, bUndoEnabled);
}

void MGlobal::displayInfo(const MString &sText)
{
    CMayaHost::Get().RecordCall("displayInfo(" + MayaQuoted(sText.asChar()) + ")");
}

void MGlobal::displayWarning(const MString &sText)
{
    CMayaHost::Get().RecordCall("displayWarning(" + MayaQuoted(sText.asChar()) + ")");
}

// Goes to the call record only, like the other two; the host's error list is filled through
// ReportError instead.
void MGlobal::displayError(const MString &sText)
{
    CMayaHost::Get().RecordCall("displayError(" + MayaQuoted(sText.asChar()) + ")");
}

// Replaces the content of the list with the scene's selection, in its order; the flag is ignored.
// A path that add refuses as invalid is left out without changing the status.
MStatus MGlobal::getActiveSelectionList(MSelectionList &sList, bool)
{
    const CMayaScene &sScene = CMayaHost::Get().Scene();
    sList.clear();
    for (const std::vector<int> &vPath : sScene.Selection())
        sList.add(yolmaya::PathOf(sScene, vPath));
    return MS::kSuccess;
}

unsigned int MSelectionList::length(MStatus *pStatus) const
{
    return yolmaya::Result(true, pStatus, unsigned(m_vItems.size()));
}

// An item holds either a path or a bare node. For a path the node at its end is returned, so both
// kinds answer here.
MStatus MSelectionList::getDependNode(unsigned int nIndex, MObject &sNode) const
{
    if (nIndex >= m_vItems.size())
        return MS::kFailure;
    const SItem &s = m_vItems[nIndex];
    sNode = s.sPath.isValid() ? s.sPath.node() : s.sNode;
    return MS::kSuccess;
}

// An item that was added as a bare node fails even when the index is in range, as no path is
// worked out for it.
MStatus MSelectionList::getDagPath(unsigned int nIndex, MDagPath &sPath) const
{
    if (nIndex >= m_vItems.size() || !m_vItems[nIndex].sPath.isValid())
        return MS::kFailure;
    sPath = m_vItems[nIndex].sPath;
    return MS::kSuccess;
}

// Not finding the path is an answer and not an error, so the status is success either way. Items
// added as bare nodes never match.
bool MSelectionList::hasItem(const MDagPath &sPath, MStatus *pStatus) const
{
    for (const SItem &s : m_vItems)
        if (s.sPath.isValid() && s.sPath == sPath)
            return yolmaya::Result(true, pStatus, true);
    return yolmaya::Result(true, pStatus, false);
}

// Compares nodes, so an item added by path matches through the node at its end, whichever path was
// used.
bool MSelectionList::hasItem(const MObject &sNode, MStatus *pStatus) const
{
    for (const SItem &s : m_vItems)
        if ((s.sPath.isValid() ? s.sPath.node() : s.sNode) == sNode)
            return yolmaya::Result(true, pStatus, true);
    return yolmaya::Result(true, pStatus, false);
}

MStatus MSelectionList::add(const MDagPath &sPath)
{
    if (!sPath.isValid())
        return MS::kFailure;
    // Duplicates are kept: adding the same path twice gives a length of 2.
    m_vItems.push_back(SItem{sPath, MObject()});
    return MS::kSuccess;
}

MStatus MSelectionList::add(const MObject &sNode)
{
    if (sNode.isNull())
        return MS::kFailure;
    m_vItems.push_back(SItem{MDagPath(), sNode});
    return MS::kSuccess;
}

MStatus MSelectionList::clear()
{
    m_vItems.clear();
    return MS::kSuccess;
}
