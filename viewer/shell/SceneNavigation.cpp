// The camera maths of scene navigation.
#include "SceneNavigation.h"

#include <algorithm>
#include <cmath>

namespace SceneNavigation
{
    namespace
    {
        // fW selects the kind of vector: 1 lets the matrix's translation act on a point, 0 leaves
        // a direction only rotated. The result is not divided by w, so the matrix must be affine.
        YOLTVec3 TransformPoint(const YOLTVec3 &v, const YOLTMATRIXf &m, float fW)
        {
            YOLTVECTOR4f in = {v.x, v.y, v.z, fW}, out;
            YOLTTransform(&out, &in, &m);
            return YOLTVec3(out.x, out.y, out.z);
        }

        // translation(-centre) x rotation(axis, fPitch) x rotationY(fYaw) x translation(centre), applied to
        // eye and target as points and to up as a direction.
        void TurnAbout(SCamera &camera, const YOLTVec3 &vCentre, const YOLTVec3 &vAxis, float fPitch, float fYaw)
        {
            YOLTMATRIXf mToOrigin, mPitch, mYaw, mBack, m;
            YOLTQUATERNIONf q;
            YOLTMatrixTranslationF(mToOrigin, -vCentre.x, -vCentre.y, -vCentre.z);
            YOLTMatrixQuaternionRotationAxisF(q, vAxis, fPitch);
            YOLTMatrixRotationQuaternionF(mPitch, q);
            YOLTMatrixRotationYF(mYaw, fYaw);
            YOLTMatrixTranslationF(mBack, vCentre.x, vCentre.y, vCentre.z);
            // The left factor acts first: centre to origin, pitch, yaw, and back. The pitch axis
            // was taken from the camera before the turn, so pitch has to precede yaw. The later
            // products write over their own left operand.
            YOLTMatrixMultiplyF(m, mToOrigin, mPitch);
            YOLTMatrixMultiplyF(m, m, mYaw);
            YOLTMatrixMultiplyF(m, m, mBack);
            camera.vTo = TransformPoint(camera.vTo, m, 1.0f);
            camera.vFrom = TransformPoint(camera.vFrom, m, 1.0f);
            camera.vUp = TransformPoint(camera.vUp, m, 0.0f);
        }

        // The camera's right-hand horizontal axis, normalize(U x (E - T)); false when it is undefined.
        bool HorizontalAxis(const SCamera &camera, YOLTVec3 &vAxis)
        {
            // With up (0,1,0) and the eye at (0,0,5) from the target, the product is (5,0,0) and
            // the axis (1,0,0). It shrinks to zero when up is parallel to the view or the eye sits
            // on the target.
            const YOLTVec3 v = camera.vUp.cross(camera.vFrom - camera.vTo);
            const float fLength = v.length();
            // Written as a negated >= so that a NaN length is rejected too.
            if (!(fLength >= kMinAxisLength))
                return false;
            vAxis = v / fLength;
            return true;
        }

        // Near shrinks to fDistance (at least 0.1), far grows to 8 x fDistance.
        void FitRange(SCamera &camera, float fDistance)
        {
            if (camera.fNear > fDistance)
                camera.fNear = fDistance < kMinFitRadius ? kMinFitRadius : fDistance;
            // A far plane of 100 moves to 160 for a distance of 20 and stays for 10.
            if (8.0f * fDistance > camera.fFar)
                camera.fFar = 8.0f * fDistance;
        }
    }

    // Eye, target and up turn together, so their distances to vCentre stay the same. Without a
    // horizontal axis the whole drag is ignored, the yaw included.
    void RotateScene(SCamera &camera, const YOLTVec3 &vCentre, int nDX, int nDY)
    {
        YOLTVec3 vAxis;
        if (!HorizontalAxis(camera, vAxis))
            return;
        TurnAbout(camera, vCentre, vAxis, -kOrbitPerPixel * static_cast<float>(nDY),
                  -kOrbitPerPixel * static_cast<float>(nDX));
    }

    // bInvert flips the pitch only; the yaw keeps its sign.
    void RotateAboutCamera(SCamera &camera, int nDX, int nDY, bool bInvert)
    {
        YOLTVec3 vAxis;
        if (!HorizontalAxis(camera, vAxis))
            return;
        const float fSign = bInvert ? 1.0f : -1.0f;
        const YOLTVec3 vEye = camera.vFrom;
        TurnAbout(camera, vEye, vAxis, fSign * kLookPerPixel * static_cast<float>(nDY),
                  -kLookPerPixel * static_cast<float>(nDX));
        // Moving to the origin and back leaves rounding errors; restoring the saved eye keeps it
        // from drifting over many small turns.
        camera.vFrom = vEye;
    }

    void PanScene(SCamera &camera, int nDX, int nDY, float fSensitivity)
    {
        const YOLTVec3 vView = camera.vTo - camera.vFrom;
        if (!(vView.length() >= kMinAxisLength))
            return;
        // The sensitivity acts squared: at 1 a drag of 10 pixels gives a factor of 2, at 2 it
        // gives 8.
        const float k = fSensitivity * fSensitivity * 0.2f;
        const YOLTVec3 vD = vView.normalized();
        // Looking along (0,0,-1) with up (0,1,0), right is (1,0,0) and down is (0,-1,0). Neither
        // is normalized, so their length depends on up's length and its angle to the view.
        const YOLTVec3 vRight = vD.cross(camera.vUp);
        const YOLTVec3 vDown = vD.cross(vRight);
        const YOLTVec3 vOffset = vRight * (k * static_cast<float>(nDX)) + vDown * (k * static_cast<float>(nDY));
        camera.vTo += vOffset;
        camera.vFrom += vOffset;
    }

    void InOutScene(SCamera &camera, int nD, float fSensitivity)
    {
        const YOLTVec3 vView = camera.vTo - camera.vFrom;
        if (!(vView.length() >= kMinAxisLength))
            return;
        // Steps are whole units, cut towards zero: at sensitivity 1, nD = 3 gives 1 and nD = 1
        // gives no movement. Eye and target move alike, so their distance stays.
        const float fStep = std::trunc(fSensitivity * fSensitivity * 0.5f * static_cast<float>(nD));
        const YOLTVec3 vD = vView.normalized();
        camera.vTo += vD * fStep;
        camera.vFrom += vD * fStep;
    }

    void ZoomBoundingBox(SCamera &camera, const YOLTBOUNDINGBOX_TAG &box)
    {
        const YOLTVec3 vCentre = BoundingBoxCentre(box);
        // The lower limit keeps a box without extent from putting the eye on its centre.
        const float fRadius = std::max(BoundingBoxRadius(box), kMinFitRadius);
        // The angle is in radians and must be above zero. A radius of 10 with 0.9 gives 10 /
        // sin(0.5), about 20.9.
        const float fDistance = fRadius / std::sin(camera.fEffectiveFOV / 1.8f);
        const YOLTVec3 vBack = camera.vFrom - camera.vTo;
        const float fLength = vBack.length();
        // The viewing direction is kept; when eye and target coincide, the eye goes to the +Z
        // side.
        const YOLTVec3 vD = fLength >= kMinAxisLength ? vBack / fLength : YOLTVec3(0.0f, 0.0f, 1.0f);
        camera.vFrom = vCentre + vD * fDistance;
        camera.vTo = vCentre;
        if (camera.nIndex >= 0)
            camera.nIndex = -1;
        FitRange(camera, fRadius);
    }

    void CentreOn(SCamera &camera, const YOLTVec3 &vCentre)
    {
        const YOLTVec3 vBack = camera.vFrom - camera.vTo;
        const float fLength = vBack.length();
        if (!(fLength >= kMinAxisLength))
            return;
        const YOLTVec3 vD = vBack / fLength;
        // The eye's depth along the view is kept. From eye (0,0,10) and target (0,0,0), centring
        // on (3,0,4) gives 6 and puts the eye at (3,0,10).
        const float fDistance = (camera.vFrom - vCentre).dot(vD);
        camera.vFrom = vCentre + vD * fDistance;
        camera.vTo = vCentre;
        camera.nIndex = -1;
        FitRange(camera, fDistance);
    }

    int WheelStep(float fSensitivity, bool bBackward)
    {
        float v = 5.0f * fSensitivity;
        if (bBackward)
            v = -v;
        // The cast cuts towards zero: 0.5 gives 2 or -2, and a sensitivity below 0.2 gives no
        // step.
        return static_cast<int>(v);
    }

    float EffectiveFOV(float fFOV, int nWidth, int nHeight)
    {
        if (nWidth <= 0 || nHeight <= 0)
            return fFOV;
        // Canvases wider than about 4:3 get a smaller angle: 800 x 400 gives 0.665 x fFOV, while
        // 400 x 400 stays at fFOV.
        return std::min(fFOV, 1.33f * fFOV * static_cast<float>(nHeight) / static_cast<float>(nWidth));
    }

    int SplitViewWidth(int nWidth, int nHeight)
    {
        // 1000 x 400 is cut to 600; a ratio of exactly 1.5 keeps its width.
        if (nHeight > 0 && static_cast<double>(nWidth) / nHeight > 1.5)
            return static_cast<int>(1.5 * nHeight);
        return nWidth;
    }

    namespace
    {
        // The bounds [nLow, nHigh] of one axis, moved onto the screen of a multi-screen root that holds the
        // canvas's start.
        void KeepOnScreen(int nRoot, int nRootSize, int &nLow, int &nHigh)
        {
            if (nRootSize <= 0)
                return;
            const int k = (nRoot + 2) / nRootSize;
            const int e = nRootSize * k, e2 = nRootSize * (k + 1);
            // Division cuts towards zero, so this applies to a canvas starting before the root's
            // origin: from -102, nLow becomes 104, which is root pixel 2.
            if (nRoot + 2 < e && nRoot + nHigh > e)
                nLow = e + 2 - nRoot;
            // A canvas starting at 1800 with nHigh 397 on screens of 1920 crosses the edge, so
            // nHigh becomes 118.
            if (nRoot + nHigh > e2 && nRoot + nLow < e2)
                nHigh = e2 - 2 - nRoot;
        }

        // Moves a coordinate past a bound to the other side; the anchor follows.
        bool WrapAxis(int nLow, int nHigh, int &n, int &nAnchor)
        {
            // Position and anchor shift by the same span, so their difference survives the jump.
            // With bounds 2 and 397, position 399 and anchor 395 become 4 and 0.
            const int nSpan = nHigh - nLow;
            if (n > nHigh)
            {
                n -= nSpan;
                nAnchor -= nSpan;
                return true;
            }
            if (n < nLow)
            {
                n += nSpan;
                nAnchor += nSpan;
                return true;
            }
            return false;
        }
    }

    SPointerWrapOut WrapPointer(const SPointerWrapIn &in)
    {
        SPointerWrapOut out = {in.nX, in.nY, false, 0, 0, in.nAnchorX, in.nAnchorY};
        if (in.nWidth >= kMinWrapCanvas && in.nHeight >= kMinWrapCanvas)
        {
            int nLeft = 2, nRight = in.nWidth - 3, nTop = 2, nBottom = in.nHeight - 3;
            KeepOnScreen(in.nRootX, in.nRootWidth, nLeft, nRight);
            KeepOnScreen(in.nRootY, in.nRootHeight, nTop, nBottom);
            // Both axes are wrapped before the results are joined; calling WrapAxis inside the ||
            // would skip y whenever x wrapped.
            const bool bWrapX = WrapAxis(nLeft, nRight, out.nX, out.nAnchorX);
            const bool bWrapY = WrapAxis(nTop, nBottom, out.nY, out.nAnchorY);
            out.bWarp = bWrapX || bWrapY;
        }
        // The turn is anchor minus position, so moving right gives a negative value. It must be
        // taken before the anchor is reset to the position for the next call.
        out.nTurnX = out.nAnchorX - out.nX;
        out.nTurnY = out.nAnchorY - out.nY;
        out.nAnchorX = out.nX;
        out.nAnchorY = out.nY;
        return out;
    }
}
