// The older 3ds Max exporter's animation sections, sampled once per frame over the host's animation
// range plus one frame: per mesh and per bone a 4 x 3 matrix per frame that moves it from where it
// stood at the first sample, and per camera its position, target and field of view.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "HeaderExporter.h"
#include "max/CameraObject.h"

namespace
{
    // Camera samples per line.
    const int kSamplesPerLine = 5;
} // namespace

namespace yolexp
{
    // The texts of one section's frame.
    struct HeaderExporter::SAnimationSection
    {
        // The two headings and the closing are printed through "%s", but the comments and the
        // opening are formats themselves, so a percent sign in those starts a conversion.
        const char *pszDataHeading;
        const char *pszProgressTitle;
        const char *pszProgressText; // a format of the node's index, or null
        bool bShowPercent;
        const char *pszDataComment;
        const char *pszArrayHeading;
        const char *pszOpening; // with T three times
        const char *pszEntryComment;
        const char *pszClosing;
        // pfnData writes a node's arrays, and pfnEntry later writes the initialiser that refers to
        // them by name. Both get the same index, which is how the names agree.
        void (HeaderExporter::*pfnData)(int, INode *);
        void (HeaderExporter::*pfnEntry)(int, INode *);
    };

    // Runs through the nodes twice: first for the data arrays, then for the one array of
    // structures that names them. The order matters because C needs a name declared before an
    // initialiser uses it.
    void HeaderExporter::WriteAnimationSection(const SAnimationSection &s, const std::vector<INode *> &vNodes)
    {
        const int n = int(vNodes.size());
        Out("\n\n/**********************************************************\n");
        Out("%s", s.pszDataHeading);
        Out(" **********************************************************/\n");
        StartProgress(s.pszProgressTitle);
        for (int i = 0; i < n; ++i)
        {
            const std::string sText = s.pszProgressText ? Format(s.pszProgressText, i) : std::string();
            // Dividing by n + 1 keeps the bar below 100 while nodes are being written: four nodes
            // give 20, 40, 60 and 80. The product is taken in 64 bits so that a large index cannot
            // overflow.
            m_pInterface->ProgressUpdate(int(int64_t(i + 1) * 100 / (n + 1)), s.bShowPercent ? TRUE : FALSE,
                                         s.pszProgressText ? sText.c_str() : nullptr);
            // A cancel returns at once, so the arrays written so far stay in the output and the
            // structure array is not begun.
            if (CancelRequested())
                return;
            Out(s.pszDataComment, i);
            NumbersOf(vNodes[size_t(i)]);
            (this->*s.pfnData)(i, vNodes[size_t(i)]);
        }
        const char *T = m_sIdTag.c_str();
        Out("\n\n/**********************************************************\n");
        Out("%s", s.pszArrayHeading);
        Out(" **********************************************************/\n\n");
        // The tag ends the type's name, the array's name and the count's name. With the tag X the
        // mesh section opens with Struct_AnimationX, AnimationX and NUM_MESHESX.
        Out(s.pszOpening, T, T, T);
        for (int i = 0; i < n; ++i)
        {
            // The comma comes before an entry and is skipped for the first, so the entry writers
            // must not end with one.
            if (i > 0)
                Out(",");
            Out(s.pszEntryComment, i);
            NumbersOf(vNodes[size_t(i)]);
            (this->*s.pfnEntry)(i, vNodes[size_t(i)]);
        }
        Out("%s", s.pszClosing);
    }

    void HeaderExporter::WriteMeshAnimation()
    {
        if (!m_Options.bMeshAnim || m_vMeshes.empty() || Failed())
            return;
        // The values are matched to the fields of SAnimationSection by position, so a field added
        // or moved there has to be changed in all three tables.
        static const SAnimationSection s = {" * ANIMATION DATA \n",
                                            "Animation Export...",
                                            "Animation [%d]",
                                            false,
                                            "\n/* MESH ANIMATION %d */\n\n",
                                            " * MESH ANIMATION \n",
                                            "const Struct_Animation%s \n   Animation%s[NUM_MESHES%s] = {",
                                            "\n\n/* MESH ANIMATION %d */\n",
                                            "\n\n\t}; /* End of Animation */",
                                            &HeaderExporter::WriteMeshAnimationData,
                                            &HeaderExporter::WriteMeshAnimationEntry};
        WriteAnimationSection(s, m_vMeshes);
    }

    void HeaderExporter::WriteCameraAnimation()
    {
        if (!m_Options.bCameraAnim || m_vCameras.empty() || Failed())
            return;
        // The null text makes the section pass no progress text to the host; the percentage is
        // shown instead.
        static const SAnimationSection s = {" * CAMERA ANIMATION DATA \n",
                                            "Camera Animation Export...",
                                            nullptr,
                                            true,
                                            "\n/* CAMERA ANIMATION %d */\n\n",
                                            " * CAMERA ANIMATION \n",
                                            "const Struct_CameraAnimation%s \n   CameraAnimation%s[NUM_CAMERAS%s] = {",
                                            "\n\n/* CAMERA ANIMATION %d */\n",
                                            "\n\n\t}; /* End of Camera Animation */",
                                            &HeaderExporter::WriteCameraAnimationData,
                                            &HeaderExporter::WriteCameraAnimationEntry};
        WriteAnimationSection(s, m_vCameras);
    }

    void HeaderExporter::WriteBones()
    {
        if (!m_Options.bBones || m_vBones.empty() || Failed())
            return;
        static const SAnimationSection s = {" * BONES DATA \n",
                                            "Bones Export...",
                                            "Bones [%d]",
                                            false,
                                            "\n/* Bones %d */\n\n",
                                            " * BONES \n",
                                            "const Struct_Bones%s \n   Bones%s[NUM_BONES%s] = {",
                                            "\n\n/* BONES %d */\n",
                                            "\n\n\t}; /* End of Bones */",
                                            &HeaderExporter::WriteBonesData,
                                            &HeaderExporter::WriteBonesEntry};
        WriteAnimationSection(s, m_vBones);
    }

    HeaderExporter::SRange HeaderExporter::AnimationRange()
    {
        const Interval r = m_pInterface->GetAnimRange();
        SRange s;
        s.tStart = r.Start();
        s.nTicks = GetTicksPerFrame();
        // Counts whole frames, as the division drops a remainder: 0 to 16000 ticks at 160 ticks
        // per frame gives 100. An empty range or a tick count of zero gives 0, which also avoids
        // dividing by zero.
        s.nFrames = s.nTicks > 0 && r.End() > r.Start() ? (r.End() - r.Start()) / s.nTicks : 0;
        return s;
    }

    void HeaderExporter::WriteMatrixRows(INode *pNode, const SNames &names, const char *pszArray)
    {
        const SRange r = AnimationRange();
        const float s = m_pNumbers->Sign();
        CNumberText &n = *m_pNumbers;
        int nLabel = names.nLabel;
        // The rows first: a motion with a number that is not finite is left out (every row the rest pose).
        std::vector<std::array<float, 12>> vRows;
        Matrix3 m0;
        // Both ends are included, so there are nFrames + 2 samples: 102 rows for 100 frames, and
        // two even when the range is empty.
        for (int c = 0; c <= r.nFrames + 1; ++c)
        {
            const TimeValue t = r.tStart + c * r.nTicks;
            pNode->EvalWorldState(t, TRUE);
            const Matrix3 m = pNode->GetObjectTM(t);
            // The first sample is the reference, so row 0 comes out as no rotation and no
            // movement.
            if (c == 0)
                m0 = m;
            // The motion since the first sample, its rotation re-expressed in the output layout.
            AffineParts parts;
            // Max multiplies row vectors from the left, so Inverse(m0) acts first: it takes a
            // point from its world position at the first sample back to object space, and m then
            // puts it where it is at t. Of the parts only the rotation q and the translation t are
            // used below; scale is not written.
            decomp_affine(Inverse(m0) * m, &parts);
            float fAngle = 0.0f;
            Point3 axis;
            AngAxisFromQ(parts.q, &fAngle, axis);
            // The rotation is carried over by changing its axis. (x, z, -y) is itself a rotation
            // of the axes, so the angle stays; (x, z, y) swaps two axes, which mirrors the space
            // and reverses the sense of turning, so the angle is negated. A quarter turn about
            // Max's z becomes +90 degrees about y for OpenGL and -90 otherwise.
            const Quat q = m_Options.bOpenGL ? QFromAngAxis(fAngle, Point3(axis.x, axis.z, -axis.y))
                                             : QFromAngAxis(-fAngle, Point3(axis.x, axis.z, axis.y));
            Matrix3 w;
            w.IdentityMatrix();
            PreRotateMatrix(w, q);
            std::array<float, 12> a;
            for (int i = 0; i < 3; ++i)
            {
                const Point3 row = w.GetRow(i);
                a[size_t(3 * i)] = row.x;
                a[size_t(3 * i + 1)] = row.y;
                a[size_t(3 * i + 2)] = row.z;
            }
            // The translation has y and z exchanged like the axis, and the old y takes the sign
            // that m_pNumbers gives for the output.
            a[9] = parts.t.x;
            a[10] = parts.t.z;
            a[11] = s * parts.t.y;
            vRows.push_back(a);
        }
        // One bad number anywhere fails the whole motion, since the test covers all twelve values
        // of all rows.
        const bool bFinite =
            std::all_of(vRows.begin(), vRows.end(),
                        [](const std::array<float, 12> &a)
                        { return std::all_of(a.begin(), a.end(), [](float f) { return std::isfinite(f); }); });
        if (!bFinite)
        {
            // A null name becomes an empty string, because building a std::string from null is
            // undefined.
            const std::string sName = pNode->GetName() ? pNode->GetName() : "";
            Out("/* WARNING: the motion of '%s' is left out: it holds values that are not finite numbers. */\n",
                CommentText(sName).c_str());
            m_vMotionLeftOut.push_back(sName);
            // The rows are overwritten, not removed, so the array keeps its length and labels. The
            // values are an identity rotation and a zero translation, which leaves the node where
            // it stood at the first sample.
            for (std::array<float, 12> &a : vRows)
                a = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        }
        Out(m_Options.bFixedPoint ? "const fixed_16 %s%s[] = {\n" : "const float %s%s[] = {\n", names.sPrefix.c_str(),
            pszArray);
        for (const std::array<float, 12> &a : vRows)
        {
            Out("/* M%03d */   ", nLabel++);
            // Prints four groups of three, with the line break after the last one, at i == 9. No
            // comma is added here, so the text from Element has to bring its own, also for the
            // number before _NULL_.
            for (size_t i = 0; i < 12; i += 3)
                Out("%s%s%s  %s", n.Element(a[i]).c_str(), n.Element(a[i + 1]).c_str(), n.Element(a[i + 2]).c_str(),
                    i == 9 ? "\n" : "");
        }
        Out("\n_NULL_ }; /* End of %s%s */\n\n", names.sPrefix.c_str(), pszArray);
    }

    void HeaderExporter::WriteMeshAnimationData(int a, INode *pNode)
    {
        // Evaluates the node at time 0 merely to see whether it yields an object; without one,
        // nothing is written for it here.
        if (!pNode || !pNode->EvalWorldState(0, TRUE).obj)
            return;
        // m_vMeshNames runs parallel to m_vMeshes, so the node's index in one is valid in the
        // other.
        const SNames &names = m_vMeshNames[size_t(a)];
        Out("#define %sNumFrames  %d\n\n", names.sPrefix.c_str(), AnimationRange().nFrames);
        WriteMatrixRows(pNode, names, "pData");
    }

    void HeaderExporter::WriteMeshAnimationEntry(int a, INode *)
    {
        // The entry has no braces of its own; C fills the structure's fields in the order of these
        // lines, so they must follow its declaration.
        const char *pszPrefix = m_vMeshNames[size_t(a)].sPrefix.c_str();
        CNumberText &n = *m_pNumbers;
        // No pivot is kept: the origin.
        Out("\t/* NumFrames      */ %sNumFrames,\n", pszPrefix);
        Out("\t/* Pivot          */ %s%s%s\n", n.Element(0.0f).c_str(), n.Element(0.0f).c_str(),
            n.Element(0.0f).c_str());
        Out("\t/* Data           */ %spData", pszPrefix);
    }

    void HeaderExporter::WriteBonesData(int a, INode *pNode)
    {
        if (!pNode || !pNode->EvalWorldState(0, TRUE).obj)
            return;
        WriteMatrixRows(pNode, m_vBoneNames[size_t(a)], "pBonesData");
    }

    void HeaderExporter::WriteBonesEntry(int a, INode *)
    {
        // Bones have no frame count in their entry, and WriteBonesData defines none.
        Out("\t/* BonesdData     */ %spBonesData", m_vBoneNames[size_t(a)].sPrefix.c_str());
    }

    void HeaderExporter::WriteCameraAnimationData(int a, INode *pNode)
    {
        if (!pNode || !pNode->EvalWorldState(0, TRUE).obj)
            return;
        const char *pszPrefix = m_vCameraNames[size_t(a)].sPrefix.c_str();
        const SRange r = AnimationRange();
        CNumberText &n = *m_pNumbers;
        // Gives the position part of a node matrix. Unlike the rows of WriteMatrixRows, the
        // camera's samples are absolute and not relative to the first one.
        const auto Translation = [](const Matrix3 &m)
        {
            AffineParts parts;
            decomp_affine(m, &parts);
            return parts.t;
        };
        // Writes one array by calling fnSample for each time, after the camera node has been
        // evaluated there. The comma is added here, so the sampler's text must not end with one.
        // The captures are references to locals, which is fine because the calls are made before
        // the function returns.
        const auto Array = [&](const char *pszName, const std::function<std::string(TimeValue)> &fnSample)
        {
            Out(m_Options.bFixedPoint ? "const fixed_16 %s%s[] = {\n" : "const float %s%s[] = {\n", pszPrefix, pszName);
            for (int c = 0; c <= r.nFrames + 1; ++c)
            {
                const TimeValue t = r.tStart + c * r.nTicks;
                pNode->EvalWorldState(t, TRUE);
                Out("%s,   ", fnSample(t).c_str());
                // Breaks the line after samples 4, 9, 14 and so on; 102 samples make twenty full
                // lines and one of two.
                if (c % kSamplesPerLine == kSamplesPerLine - 1)
                    Out("\n");
            }
            Out("\n_NULL_ }; /* End of %s%s */\n\n", pszPrefix, pszName);
        };
        Array("pPosition", [&](TimeValue t) { return n.Vector(Translation(pNode->GetNodeTM(t))); });
        Array("pTarget",
              [&](TimeValue t)
              {
                  // A camera without a target looks along its own negative z axis, so a point 100
                  // units down that axis is moved into world space by the node's matrix. For an
                  // unrotated camera at (0, 0, 50) the target is (0, 0, -50).
                  INode *pTarget = pNode->GetTarget();
                  return n.Vector(pTarget ? Translation(pTarget->GetNodeTM(t))
                                          : Point3(0.0f, 0.0f, -100.0f) * pNode->GetNodeTM(t));
              });
        Array("pFOV",
              [&](TimeValue t)
              {
                  CameraState cs;
                  const ObjectState os = pNode->EvalWorldState(t, TRUE);
                  // The class check is what makes the cast below valid. If the node yields
                  // something else at this time, cs keeps the field of view it was constructed
                  // with.
                  if (os.obj && os.obj->SuperClassID() == CAMERA_CLASS_ID)
                  {
                      Interval valid;
                      static_cast<CameraObject *>(os.obj)->EvalCameraState(t, valid, &cs);
                  }
                  return n.Scalar(cs.fov);
              });
        // The camera's count is one more than the frames of the range, 101 for 100, where the mesh
        // macro has the plain number.
        Out("#define %sNumFrames  %d\n\n", pszPrefix, r.nFrames + 1);
    }

    void HeaderExporter::WriteCameraAnimationEntry(int a, INode *)
    {
        const char *pszPrefix = m_vCameraNames[size_t(a)].sPrefix.c_str();
        Out("\t/* NumFrames      */ %sNumFrames,\n", pszPrefix);
        Out("\t/* Position       */  %spPosition,\n", pszPrefix);
        Out("\t/* Target         */  %spTarget,\n", pszPrefix);
        Out("\t/* FOV            */  %spFOV", pszPrefix);
    }
} // namespace yolexp
