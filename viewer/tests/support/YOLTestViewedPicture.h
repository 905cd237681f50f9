// A model file as render_scene draws it, for the tests of every program that writes one: the picture read back
// pixel by pixel, as a user looks at it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "YOLTMaths.h"
#include "YOLTestViewedModel.h"

namespace yol_test
{
    struct SViewedPicture
    {
        int nWidth = 0, nHeight = 0;
        std::vector<uint32_t> vPixels; // the toolkit's colours (red in the lowest byte), the top row first

        // How many pixels differ from the top left one, the background of a picture whose objects stand inside it.
        size_t Drawn() const;
    };

    // render_scene's --view option for an eye at fDistance from vTarget along vDirection (not made unit), looking
    // at vTarget with a field of view of one radian, its up along an axis across the view.
    std::string ViewFrom(const YOLTVECTOR3f &vTarget, const YOLTVECTOR3f &vDirection, float fDistance);

    // Runs render_scene as a user does, with the options (such as "--frame=2" or "--size=160x120"), on sModel, into
    // sPicture (its extension chooses the format), with a home of its own in the picture's folder, and reads the
    // picture back; false, with render_scene's output or the reader's reason in sError, when either fails.
    bool DrawPicture(const std::string &sModel, const std::vector<std::string> &vOptions, const std::string &sPicture,
                     SViewedPicture &sOut, std::string &sError);

    // Whether render_scene (with the options) draws the faces of a model (single-sided, such as a quad) from the side
    // their normals face, as the viewer places them, and culls them from the other: two pictures of sModel, from
    // both sides of the faces' centre, into sFolder. False with what was seen in sError.
    bool DrawnFromTheSideTheyFaceOnly(const std::string &sModel, const std::vector<SViewedFace> &vFaces,
                                      const std::vector<std::string> &vOptions, const std::string &sFolder,
                                      std::string &sError);
} // namespace yol_test
