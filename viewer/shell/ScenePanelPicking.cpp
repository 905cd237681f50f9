// The scene panel's picking: the object under a canvas pixel through the widget-free ray test, and the click
// pick that a release without motion takes over from its press when nothing it depends on has changed.
#include "ScenePanel.h"

#include "Scene.h"
#include "ScenePicking.h"

int CScenePanel::GetNodeSelected(int nX, int nY)
{
    ++m_nPicks;
    ScenePicking::CScenePickSource source(*m_pScene);
    return ScenePicking::PickObject(source, m_Camera, m_pScene->GetCoordSystem(), nX, nY, m_pCanvas->getWidth(),
                                    m_pCanvas->getHeight());
}

bool CScenePanel::SPickKey::operator==(const SPickKey &o) const
{
    const auto same = [](const YOLTVec3 &a, const YOLTVec3 &b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    return camera.fNear == o.camera.fNear && camera.fEffectiveFOV == o.camera.fEffectiveFOV &&
           same(camera.vFrom, o.camera.vFrom) && same(camera.vTo, o.camera.vTo) && same(camera.vUp, o.camera.vUp) &&
           fFrame == o.fFrame && nWidth == o.nWidth && nHeight == o.nHeight && nX == o.nX && nY == o.nY;
}

CScenePanel::SPickKey CScenePanel::PickKey(int nX, int nY) const
{
    return SPickKey{m_Camera, m_pScene->GetCurrentFrame(), m_pCanvas->getWidth(), m_pCanvas->getHeight(), nX, nY};
}

int CScenePanel::ClickPick(int nX, int nY, bool bRelease)
{
    const SPickKey key = PickKey(nX, nY);
    if (bRelease)
    {
        if (m_bPressPickValid && key == m_PressKey)
            return m_nPressPick;
        return GetNodeSelected(nX, nY);
    }
    m_nPressPick = GetNodeSelected(nX, nY);
    m_PressKey = key;
    m_bPressPickValid = true;
    return m_nPressPick;
}
