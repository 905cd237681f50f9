// What an exporter plug-in leaves out of its scene content before the back end builds it: objects the back end
// cannot use, so that one of them costs only itself, never the whole export, and never without a word.
#pragma once

#include <functional>
#include <string>

#include "YOLExportContent.h"
#include "YOLExportOptions.h"

// The most bone influences the model file keeps on a vertex.
const size_t kPluginMaxInfluences = 4;
// Weight sums closer to 1 than these bounds are kept as they are.
const double kPluginMinWeightSum = 0.99999, kPluginMaxWeightSum = 1.00001;

// Names a content node as the artist sees it in the host.
using PluginNodeNamer = std::function<std::string(const CNode &)>;
// Receives one warning, a whole line without its line end.
using PluginWarningSink = std::function<void(const std::string &)>;
// The host's vertex of a skin's influence list (the lists follow the node's positions), so that warnings count
// vertices as the artist knows them; without one, each list is a vertex.
using PluginSkinVertexOf = std::function<int64_t(const CNode &, size_t)>;

// Changes the content in place, each change with one warning that names the object (through namer) and the
// reason:
// - a node whose static transform, animation samples, camera or light values hold a number that is not finite
//   is left out, with the nodes below it (parents come before their children in the content);
// - with fixed point (bFixedPoint), a node whose transform (as the options store it: matrices, or positions
//   and scales), camera near or far distance or field of view holds a value 16.16 cannot hold is named; the
//   model file writes the nearest value it holds;
// - a mesh (or a bone showing geometry) whose positions, normals, colours or texture coordinates hold one keeps
//   its node, without geometry;
// - the faces of a mesh (or of a bone showing geometry) that name one position twice, which the back end leaves
//   out, are counted in one warning per mesh;
// - a mesh's skin (the modifier the back end takes as one) is dropped when its influence lists do not match
//   the mesh's positions, when it names a bone that is not (or no longer) a node of the content, when a weight
//   is not finite, or when a triangle needs more bones than the options' bone limit (dwBoneLimit, 0: none);
//   these are checked on the skin as given, so a skin that goes gets no other warning;
// - in a skin that stays, negative weights are left out, in one warning per mesh counting its vertices;
//   then a vertex without a bone or whose weights do not sum to more than 0 keeps no influence
//   and is counted as not affected by any bone; one with more than kPluginMaxInfluences influences keeps the
//   largest ones (the first of equal weights), renormalised to sum 1; any other whose weights do not sum to 1
//   is renormalised; one warning per mesh for each of the three, counting vertices through vertexOf.
// Node identifiers stay as they were: the back end maps them to positions.
void YOLPluginCheckContent(SContent &sContent, const COptions &sOptions, const PluginNodeNamer &namer,
                           const PluginWarningSink &warn, const PluginSkinVertexOf &vertexOf = nullptr);
