// Export options the tests expect: the options of the window's initial Ok string, and the text form
// that compares two option records field by field.
#pragma once

#include <string>

#include "YOLExportOptions.h"

// The key=value text of every keyed field.
inline std::string OptionsText(const COptions &o)
{
    CYOLTString s;
    o.WriteTo(s);
    return s.c_str();
}

// What the export command makes of the window's initial Ok string, written out by hand.
inline COptions DefaultWindowOptions()
{
    COptions o;
    o.bFixedPoint = true;
    o.bFlipTextureV = false;
    o.bIndexed = true;
    o.bInterleaved = true;
    o.bSortVtx = true;
    o.bTangentSpace = true;
    o.cS = 2;
    o.dwBoneLimit = 8;
    o.ePrimType = 0;
    o.eTriSort = 0;
    o.exportControllers = false;
    o.exportGeom = true;
    o.exportMappingChannel = true;
    o.exportMaterials = true;
    o.exportNormals = true;
    o.exportSkin = false;
    o.exportSplines = false; // sent as 1, never honoured
    o.exportVertexColor = true;
    o.exportMatrices = false;
    o.exportObjectSpace = true;
    for (SVcOpt &s : o.psVcOptUVW)
        s = SVcOpt{1, 135};
    o.sVcOptBin = SVcOpt{1, 135};
    o.sVcOptBoneInd = SVcOpt{2, 15};
    o.sVcOptBoneWt = SVcOpt{1, 15};
    o.sVcOptCol = SVcOpt{5, 15};
    o.sVcOptNor = SVcOpt{1, 135};
    o.sVcOptPos = SVcOpt{1, 135};
    o.sVcOptTan = SVcOpt{1, 135};
    return o;
}
