// Reaches the scene's model for what no model file or timeline gives (Scene.h names the class a friend): tests only.
#pragma once

#include "Scene.h"

class CSceneTestAccess
{
public:
    static CYOLTModelMEK &Model(CScene &scene) { return *scene.m_pModel; }
    // The scene at a frame its model holds, the last one too, which the timeline never shows (SetCurrentFrame starts
    // again there).
    static void ShowFrame(CScene &scene, float fFrame)
    {
        scene.m_fCurrentFrame = fFrame;
        scene.m_pModel->SetFrame(fFrame);
    }
};
