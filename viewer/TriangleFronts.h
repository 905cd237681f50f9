// TriangleFronts: which way each triangle of an object shows its front as the viewer draws it at the scene's
// current frame, by the model's one rule (YOLTModelTriangleFrontIsClockwise) for the matrices that place its
// corners: a skinned corner by the blend of its bones, any other by the node's world matrix.
#pragma once

#include <vector>

class CScene;

// One entry per triangle of the object, in the order the renderer draws them (PolyGrabber's walk): true where the
// front is the triangle the viewer sees turn clockwise.
std::vector<bool> TriangleFrontsClockwise(CScene &scene, unsigned nObject);
