// X2MMaterialNeeds: what a material needs of the meshes it is given, as the viewer's renderer asks for it, checked
// before the model is written.
#pragma once

#include "YOLExportContent.h"

namespace X2MMaterialNeeds
{
    // One warning per mesh node and kind of data its material needs and its mesh does not have, naming both: a
    // material without an effect file needs normals (the viewer and render_scene fail it without them) and, for
    // its texture, texture coordinates; a material whose effect file this conversion writes needs what its
    // effect binds as attributes or uniforms, normals and the texture-coordinate sets it names ("UV" with index
    // n). Returns the number of warnings.
    unsigned WarnUnmet(const SContent &content);
} // namespace X2MMaterialNeeds
