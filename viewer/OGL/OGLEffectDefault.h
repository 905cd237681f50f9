// COGLEffectDefault: the plain grey, lit fixed-function look of objects without a usable effect of their own.
#pragma once
#include "Effect.h"

class COGLEffectDefault : public CEffect
{
public:
    // Reports nothing (the discarding output), no texture manager, material -1. Never throws.
    explicit COGLEffectDefault(CScene &scene);

    // Pushes the projection (the frame's) and model-view (the object's world-view) matrices, places GL light 1
    // from the scene's first light (the world direction (1, 1, 1) without lights) and sets the render mode's state.
    void InitNode(const SMatrixData *pData, ERenderMode eMode) override;
    // Points the vertex and normal arrays at the object's mesh from its first vertex.
    void InitBoneBatch(const SMatrixData *pData, unsigned nBatch) override;
    // Lighting, light 1, blending and the arrays off, depth test on, faces filled, both matrices popped.
    void Disable() override;
};
