// A model file as render_scene draws it.
#include "YOLTestViewedPicture.h"

#include <algorithm>
#include <cmath>

#include "ImageFile.h"
#include "YOLTFormat.h"
#include "YOLTestProgram.h"

namespace yol_test
{
    size_t SViewedPicture::Drawn() const
    {
        // An empty picture has no top left pixel to compare with, so it counts as nothing drawn.
        if (vPixels.empty())
            return 0;
        const uint32_t nBackground = vPixels[0];
        return size_t(std::count_if(vPixels.begin(), vPixels.end(), [=](uint32_t c) { return c != nBackground; }));
    }

    std::string ViewFrom(const YOLTVECTOR3f &vTarget, const YOLTVECTOR3f &vDirection, float fDistance)
    {
        const float fLength =
            std::sqrt(vDirection.x * vDirection.x + vDirection.y * vDirection.y + vDirection.z * vDirection.z);
        // Scales the direction to fDistance whatever its length: (0, 0, 2) with a distance of 4
        // gives f = 2 and an eye 4 in front of the target. A zero direction gives f = 0 instead of
        // a division by zero.
        const float f = fLength > 0.0f ? fDistance / fLength : 0.0f;
        const float af[3] = {vTarget.x + f * vDirection.x, vTarget.y + f * vDirection.y, vTarget.z + f * vDirection.z};
        // The axis least along the view direction.
        const float ax = std::fabs(vDirection.x), ay = std::fabs(vDirection.y), az = std::fabs(vDirection.z);
        // Ties go to y, then z: along (0, 0, 1) up is y, along (0, 1, 0) it is z. The least axis
        // is never parallel to a direction that isn't zero, so the view keeps a defined up.
        const char *pszUp = ay <= ax && ay <= az ? "0,1,0" : (az <= ax ? "0,0,1" : "1,0,0");
        // Nine significant digits bring each float back exactly from the text.
        return CYOLTFormat("--view=%.9g,%.9g,%.9g,%.9g,%.9g,%.9g,%s,1", double(af[0]), double(af[1]), double(af[2]),
                           double(vTarget.x), double(vTarget.y), double(vTarget.z), pszUp)
            .c_str();
    }

    bool DrawPicture(const std::string &sModel, const std::vector<std::string> &vOptions, const std::string &sPicture,
                     SViewedPicture &sOut, std::string &sError)
    {
        // Cleared first, so a failed run leaves an empty picture, not an earlier one's pixels.
        sOut = SViewedPicture();
        // Keeps the trailing slash. Without a slash, npos + 1 wraps to 0, the folder is empty and
        // "." stands in for it below.
        const std::string sFolder = sPicture.substr(0, sPicture.find_last_of('/') + 1);
        std::vector<std::string> vArgs = vOptions;
        vArgs.push_back(sModel);
        vArgs.push_back(sPicture);
        const SRun r = RunProgram(RENDER_SCENE, vArgs, {sFolder.empty() ? "." : sFolder, {{"HOME", sFolder}}, ""});
        // A sanitizer report fails the picture even when the exit status is 0.
        if (r.nStatus != 0 || !SanitizerClean(r))
        {
            sError = "render_scene " + sModel + ": exit status " + std::to_string(r.nStatus) + "\n" + r.sOut + r.sErr;
            return false;
        }
        CImagePixels pixels;
        std::string sReason;
        if (!ReadImageFile(sPicture.c_str(), pixels, sReason))
        {
            sError = sPicture + " " + sReason;
            return false;
        }
        sOut.nWidth = pixels.Width();
        sOut.nHeight = pixels.Height();
        // Copied because pixels ends with this call; the count is multiplied as size_t so it can't
        // overflow an int.
        sOut.vPixels.assign(pixels.Data(), pixels.Data() + size_t(pixels.Width()) * size_t(pixels.Height()));
        return true;
    }

    bool DrawnFromTheSideTheyFaceOnly(const std::string &sModel, const std::vector<SViewedFace> &vFaces,
                                      const std::vector<std::string> &vOptions, const std::string &sFolder,
                                      std::string &sError)
    {
        YOLTVECTOR3f vCentre = {0.0f, 0.0f, 0.0f}, vFacing = {0.0f, 0.0f, 0.0f};
        for (const SViewedFace &f : vFaces)
            for (int k = 0; k < 3; ++k)
            {
                YOLTVECTOR3f n;
                if (!f.PlacedNormal(k, n))
                {
                    sError = "a corner's matrix is singular";
                    return false;
                }
                const float fLength = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                // PlacedNormal doesn't return unit vectors, so each is divided by its length to
                // give every corner the same say in the direction.
                vFacing = YOLTVECTOR3f{vFacing.x + n.x / fLength, vFacing.y + n.y / fLength, vFacing.z + n.z / fLength};
                // The corners' plain average: two faces give six corners of weight 1/6.
                const float w = 1.0f / float(3 * vFaces.size());
                vCentre = YOLTVECTOR3f{vCentre.x + w * f.avCorner[k].x, vCentre.y + w * f.avCorner[k].y,
                                       vCentre.z + w * f.avCorner[k].z};
            }
        size_t anDrawn[2] = {0, 0};
        for (int nSide = 0; nSide < 2; ++nSide)
        {
            const float s = nSide == 0 ? 1.0f : -1.0f;
            std::vector<std::string> v = vOptions;
            v.push_back(ViewFrom(vCentre, YOLTVECTOR3f{s * vFacing.x, s * vFacing.y, s * vFacing.z}, 4.0f));
            SViewedPicture picture;
            if (!DrawPicture(sModel, v, sFolder + (nSide == 0 ? "/facing.png" : "/behind.png"), picture, sError))
                return false;
            anDrawn[nSide] = picture.Drawn();
        }
        // Both counts matter: a blank picture fails the first test, a face drawn from both sides
        // the second.
        if (anDrawn[0] > 0 && anDrawn[1] == 0)
            return true;
        sError = std::to_string(anDrawn[0]) + " pixels drawn from the side the faces face, " +
                 std::to_string(anDrawn[1]) + " from behind";
        return false;
    }
} // namespace yol_test
