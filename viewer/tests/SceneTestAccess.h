// Reaches the scene's model for what no model file or timeline gives (Scene.h names the class a friend): tests only.
#pragma once

#include "Scene.h"

class CSceneTestAccess
{
public:
    static CYOLTModelMEK &Model(CScene &scene) { return *scene.m_pModel; }
};
