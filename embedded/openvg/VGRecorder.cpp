// The recording OpenVG stand-in: the calls of VG/openvg.h over one always-current context.
#include "VGRecorder.h"

#include <cstdint>
#include <cstring>
#include <map>

namespace
{
    using vg_recorder::Matrix;
    using vg_recorder::SCall;
    using vg_recorder::SPaint;
    using vg_recorder::SPath;

    // Matrices are stored column by column, so the diagonal sits at indices 0, 4 and 8.
    constexpr Matrix kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    constexpr VGint kFirstMatrixMode = VG_MATRIX_PATH_USER_TO_SURFACE;
    // The mode values are consecutive, so this is 0x1404 - 0x1400 + 1 = 5.
    constexpr int kMatrixModes = VG_MATRIX_GLYPH_USER_TO_SURFACE - VG_MATRIX_PATH_USER_TO_SURFACE + 1;
    // Bounds kCoordsPerSegment; a command from a caller must be checked against it before its kind
    // is used as an index.
    constexpr int kSegmentKinds = 13; // VG_CLOSE_PATH to VG_LCWARC_TO
    // Coordinates taken by each segment kind (command >> 1).
    constexpr int kCoordsPerSegment[kSegmentKinds] = {0, 2, 2, 1, 1, 4, 6, 2, 4, 5, 5, 5, 5};

    // The whole context in one value, which lets Reset restore all of it with a single assignment.
    struct SState
    {
        VGuint uNextHandle = 1; // handles are never reused after Reset
        std::map<VGHandle, SPath> paths;
        std::map<VGHandle, SPaint> paints;
        std::vector<SCall> calls;
        VGErrorCode ePending = VG_NO_ERROR;
        VGint nMatrixMode = VG_MATRIX_PATH_USER_TO_SURFACE;
        // One initialiser is needed per mode: an entry left out would start as all zeros instead
        // of the identity.
        Matrix aMatrices[kMatrixModes] = {kIdentity, kIdentity, kIdentity, kIdentity, kIdentity};
        std::array<VGfloat, 4> aClearColor = {0, 0, 0, 0};
        VGPaint fillPaint = VG_INVALID_HANDLE;
        VGPaint strokePaint = VG_INVALID_HANDLE;
    };

    // A function-local static is built on first use, so calls made while other translation units
    // are still initialising their globals find a complete state.
    SState &State()
    {
        static SState state;
        return state;
    }

    // Keeps the first error: a bad handle followed by an illegal argument still reads as
    // VG_BAD_HANDLE_ERROR. Later errors are dropped until vgGetError clears the pending one.
    void Raise(VGErrorCode e)
    {
        if (State().ePending == VG_NO_ERROR)
            State().ePending = e;
    }

    // Callers log before they validate, so refused calls appear in the log too. The parameter
    // queries, vgGetError and vgAppendPathData do not come through here.
    void Log(const char *pszName, std::vector<double> vArgs)
    {
        State().calls.push_back({pszName, std::move(vArgs)});
    }

    // The pointer refers to the map's own element. It survives the creation of other paths but
    // dangles once this path is destroyed or the state is reset.
    SPath *PathOf(VGHandle h)
    {
        auto it = State().paths.find(h);
        return it == State().paths.end() ? nullptr : &it->second;
    }

    SPaint *PaintOf(VGHandle h)
    {
        auto it = State().paints.find(h);
        return it == State().paints.end() ? nullptr : &it->second;
    }

    // At least one mode must be set and no other bit: 1, 2 and 3 pass, while 0, 4 and 5 fail.
    bool ValidPaintModes(VGbitfield modes)
    {
        return modes != 0 && (modes & ~VGbitfield(VG_STROKE_PATH | VG_FILL_PATH)) == 0;
    }

    // Derives the coordinate count from the commands: move, line and close give 2 + 2 + 0 = 4. The
    // table index is unchecked here because vgAppendPathData admits only known kinds.
    int CoordsOf(const std::vector<VGubyte> &vSegments)
    {
        int n = 0;
        for (VGubyte s : vSegments)
            n += kCoordsPerSegment[s >> 1];
        return n;
    }

    // Paths and paints draw on the same counter, so a live path and a live paint never share a
    // handle. Counting starts at 1, which keeps 0 free for VG_INVALID_HANDLE.
    VGHandle NewPath(const SPath &p)
    {
        const VGHandle h = State().uNextHandle++;
        State().paths[h] = p;
        return h;
    }
} // namespace

extern "C"
{
    VGErrorCode vgGetError(void)
    {
        const VGErrorCode e = State().ePending;
        State().ePending = VG_NO_ERROR;
        return e;
    }

    void vgSeti(VGParamType type, VGint value)
    {
        Log("vgSeti", {double(type), double(value)});
        // The range check protects the matrix array: nMatrixMode is later used as an index without
        // another check. A refused value leaves the current mode in place.
        if (type == VG_MATRIX_MODE && value >= kFirstMatrixMode && value < kFirstMatrixMode + kMatrixModes)
            State().nMatrixMode = value;
        else
            Raise(VG_ILLEGAL_ARGUMENT_ERROR);
    }

    void vgSetfv(VGParamType type, VGint count, const VGfloat *values)
    {
        std::vector<double> vArgs = {double(type), double(count)};
        // Logs at most four values and none for a null pointer, so a wrong count can be recorded
        // without reading far past what a colour holds.
        for (VGint i = 0; values && i < count && i < 4; ++i)
            vArgs.push_back(values[i]);
        Log("vgSetfv", std::move(vArgs));
        if (type != VG_CLEAR_COLOR || count != 4 || !values)
        {
            Raise(VG_ILLEGAL_ARGUMENT_ERROR);
            return;
        }
        std::memcpy(State().aClearColor.data(), values, 4 * sizeof(VGfloat));
    }

    // Queries are not logged, so inspecting a path does not disturb a comparison of call logs.
    // Scale and bias are not served here: asking for them raises VG_ILLEGAL_ARGUMENT_ERROR.
    VGint vgGetParameteri(VGHandle object, VGint paramType)
    {
        const SPath *p = PathOf(object);
        if (!p)
        {
            Raise(VG_BAD_HANDLE_ERROR);
            return 0;
        }
        switch (paramType)
        {
            case VG_PATH_FORMAT: return p->nFormat;
            case VG_PATH_DATATYPE: return p->nDatatype;
            case VG_PATH_NUM_SEGMENTS: return VGint(p->vSegments.size());
            case VG_PATH_NUM_COORDS: return CoordsOf(p->vSegments);
        }
        Raise(VG_ILLEGAL_ARGUMENT_ERROR);
        return 0;
    }

    VGfloat vgGetParameterf(VGHandle object, VGint paramType)
    {
        const SPath *p = PathOf(object);
        if (!p)
        {
            Raise(VG_BAD_HANDLE_ERROR);
            return 0;
        }
        if (paramType == VG_PATH_SCALE)
            return p->fScale;
        if (paramType == VG_PATH_BIAS)
            return p->fBias;
        // The remaining parameters are integers and are converted, so 6 segments come back as 6.0.
        // An unknown parameter raises its error inside vgGetParameteri.
        return VGfloat(vgGetParameteri(object, paramType));
    }

    void vgLoadIdentity(void)
    {
        Log("vgLoadIdentity", {});
        // Resets only the matrix of the current mode; the other four keep their values.
        State().aMatrices[State().nMatrixMode - kFirstMatrixMode] = kIdentity;
    }

    void vgScale(VGfloat sx, VGfloat sy)
    {
        Log("vgScale", {sx, sy});
        // M = M * diag(sx, sy, 1): the first column scales by sx, the second by sy.
        Matrix &m = State().aMatrices[State().nMatrixMode - kFirstMatrixMode];
        // Indices 0 to 2 are the first column and 3 to 5 the second. Scaling the identity by (2,
        // 3) gives m[0] = 2 and m[4] = 3, while the third column, with the translation, stays
        // unchanged.
        for (int i = 0; i < 3; ++i)
        {
            m[i] *= sx;
            m[3 + i] *= sy;
        }
    }

    VGPath vgCreatePath(VGint pathFormat, VGPathDatatype datatype, VGfloat scale, VGfloat bias,
                        VGint segmentCapacityHint, VGint coordCapacityHint, VGbitfield capabilities)
    {
        Log("vgCreatePath", {double(pathFormat), double(datatype), scale, bias, double(segmentCapacityHint),
                             double(coordCapacityHint), double(capabilities)});
        if (pathFormat != VG_PATH_FORMAT_STANDARD)
        {
            Raise(VG_UNSUPPORTED_PATH_FORMAT_ERROR);
            return VG_INVALID_HANDLE;
        }
        // A zero scale has to be refused because converting a coordinate divides by it.
        // CoordinateSize returns 0 for a data type outside the four.
        if (vg_recorder::CoordinateSize(datatype) == 0 || scale == 0.0f)
        {
            Raise(VG_ILLEGAL_ARGUMENT_ERROR);
            return VG_INVALID_HANDLE;
        }
        SPath p;
        p.nDatatype = datatype;
        p.fScale = scale;
        p.fBias = bias;
        // The hints are only kept for inspection; they neither reserve nor limit storage.
        p.nSegmentHint = segmentCapacityHint;
        p.nCoordHint = coordCapacityHint;
        p.uCapabilities = capabilities & VG_PATH_CAPABILITY_ALL;
        return NewPath(p);
    }

    void vgDestroyPath(VGPath path)
    {
        Log("vgDestroyPath", {double(path)});
        // erase reports how many entries it removed, so destroying the same path twice, or handle
        // 0, raises the error.
        if (State().paths.erase(path) == 0)
            Raise(VG_BAD_HANDLE_ERROR);
    }

    void vgRemovePathCapabilities(VGPath path, VGbitfield capabilities)
    {
        Log("vgRemovePathCapabilities", {double(path), double(capabilities)});
        SPath *p = PathOf(path);
        if (!p)
        {
            Raise(VG_BAD_HANDLE_ERROR);
            return;
        }
        // Capabilities can only be taken away, never given back; removing one that is already gone
        // changes nothing.
        p->uCapabilities &= ~(capabilities & VG_PATH_CAPABILITY_ALL);
    }

    // Checks run in the order handle, capability, arguments, segment kinds, and the first failure
    // ends the call. Nothing is stored until all have passed, so a refused append leaves both
    // vectors untouched.
    void vgAppendPathData(VGPath dstPath, VGint numSegments, const VGubyte *pathSegments, const void *pathData)
    {
        SPath *p = PathOf(dstPath);
        if (!p)
        {
            Raise(VG_BAD_HANDLE_ERROR);
            return;
        }
        if (!(p->uCapabilities & VG_PATH_CAPABILITY_APPEND_TO))
        {
            Raise(VG_PATH_CAPABILITY_ERROR);
            return;
        }
        const size_t nSize = vg_recorder::CoordinateSize(p->nDatatype);
        // The data address must be a multiple of the coordinate size: 16-bit data at an odd
        // address is refused. A null pathData is refused even when the commands, such as a lone
        // close, take no coordinates.
        if (numSegments <= 0 || !pathSegments || !pathData || nSize == 0 ||
            reinterpret_cast<uintptr_t>(pathData) % nSize != 0)
        {
            Raise(VG_ILLEGAL_ARGUMENT_ERROR);
            return;
        }
        size_t nCoords = 0;
        for (VGint i = 0; i < numSegments; ++i)
        {
            // Command 25 is kind 12, the last one known; command 26 would be kind 13 and index
            // past the table.
            if ((pathSegments[i] >> 1) >= kSegmentKinds)
            {
                Raise(VG_ILLEGAL_ARGUMENT_ERROR);
                return;
            }
            nCoords += size_t(kCoordsPerSegment[pathSegments[i] >> 1]);
        }
        p->vSegments.insert(p->vSegments.end(), pathSegments, pathSegments + numSegments);
        const VGubyte *pBytes = static_cast<const VGubyte *>(pathData);
        // The bytes are copied, so the caller may free its buffer after the call. One arc in a
        // float path takes 5 * 4 = 20 bytes.
        p->vCoordBytes.insert(p->vCoordBytes.end(), pBytes, pBytes + nCoords * nSize);
    }

    void vgDrawPath(VGPath path, VGbitfield paintModes)
    {
        Log("vgDrawPath", {double(path), double(paintModes)});
        if (!PathOf(path))
            Raise(VG_BAD_HANDLE_ERROR);
        else if (!ValidPaintModes(paintModes))
            Raise(VG_ILLEGAL_ARGUMENT_ERROR);
    }

    VGPaint vgCreatePaint(void)
    {
        Log("vgCreatePaint", {});
        const VGHandle h = State().uNextHandle++;
        // A new paint starts with the SPaint default, opaque black.
        State().paints[h] = SPaint();
        return h;
    }

    void vgDestroyPaint(VGPaint paint)
    {
        Log("vgDestroyPaint", {double(paint)});
        if (State().paints.erase(paint) == 0)
            Raise(VG_BAD_HANDLE_ERROR);
    }

    void vgSetPaint(VGPaint paint, VGbitfield paintModes)
    {
        Log("vgSetPaint", {double(paint), double(paintModes)});
        // VG_INVALID_HANDLE passes on purpose: it empties the chosen slots.
        if (paint != VG_INVALID_HANDLE && !PaintOf(paint))
        {
            Raise(VG_BAD_HANDLE_ERROR);
            return;
        }
        if (!ValidPaintModes(paintModes))
        {
            Raise(VG_ILLEGAL_ARGUMENT_ERROR);
            return;
        }
        // The two tests are independent, so a mask of 3 sets the paint for both filling and
        // stroking.
        if (paintModes & VG_FILL_PATH)
            State().fillPaint = paint;
        if (paintModes & VG_STROKE_PATH)
            State().strokePaint = paint;
    }

    void vgSetColor(VGPaint paint, VGuint rgba)
    {
        Log("vgSetColor", {double(paint), double(rgba)});
        SPaint *p = PaintOf(paint);
        if (!p)
        {
            Raise(VG_BAD_HANDLE_ERROR);
            return;
        }
        p->uColor = rgba;
    }

    void vgClear(VGint x, VGint y, VGint width, VGint height)
    {
        Log("vgClear", {double(x), double(y), double(width), double(height)});
        if (width <= 0 || height <= 0)
            Raise(VG_ILLEGAL_ARGUMENT_ERROR);
    }
}

namespace vg_recorder
{
    void Reset()
    {
        State() = SState();
    }

    const SPath *FindPath(VGPath path)
    {
        return PathOf(path);
    }

    const SPaint *FindPaint(VGPaint paint)
    {
        return PaintOf(paint);
    }

    // The map is ordered by handle and handles count upwards, so the list is in order of creation.
    std::vector<VGPath> LivePaths()
    {
        std::vector<VGPath> v;
        for (const auto &kv : State().paths)
            v.push_back(kv.first);
        return v;
    }

    std::vector<VGPaint> LivePaints()
    {
        std::vector<VGPaint> v;
        for (const auto &kv : State().paints)
            v.push_back(kv.first);
        return v;
    }

    // Returns the live log, not a snapshot: later calls append to it and ClearCalls empties it.
    // Copy it to compare two sequences.
    const std::vector<SCall> &Calls()
    {
        return State().calls;
    }

    void ClearCalls()
    {
        State().calls.clear();
    }

    VGint MatrixMode()
    {
        return State().nMatrixMode;
    }

    Matrix CurrentMatrix(VGint matrixMode)
    {
        // The guard keeps a mode outside the five from indexing past the array.
        if (matrixMode < kFirstMatrixMode || matrixMode >= kFirstMatrixMode + kMatrixModes)
            return kIdentity;
        return State().aMatrices[matrixMode - kFirstMatrixMode];
    }

    std::array<VGfloat, 4> ClearColor()
    {
        return State().aClearColor;
    }

    VGPaint FillPaint()
    {
        return State().fillPaint;
    }

    VGPaint StrokePaint()
    {
        return State().strokePaint;
    }

    void RaiseError(VGErrorCode error)
    {
        Raise(error);
    }

    // Skips the checks, the log entry and the capability mask of vgCreatePath, so the values are
    // stored exactly as given.
    VGPath CreatePathUnchecked(VGint datatype, VGfloat scale, VGfloat bias, VGbitfield capabilities)
    {
        SPath p;
        p.nDatatype = datatype;
        p.fScale = scale;
        p.fBias = bias;
        p.uCapabilities = capabilities;
        return NewPath(p);
    }

    size_t CoordinateSize(VGint datatype)
    {
        switch (datatype)
        {
            case VG_PATH_DATATYPE_S_8: return 1;
            case VG_PATH_DATATYPE_S_16: return 2;
            case VG_PATH_DATATYPE_S_32: return 4;
            case VG_PATH_DATATYPE_F: return 4;
        }
        return 0;
    }

    std::vector<double> DecodeCoordinates(const SPath &path)
    {
        const size_t nSize = CoordinateSize(path.nDatatype);
        std::vector<double> v;
        // With a size of 0 the loop below would never advance.
        if (nSize == 0)
            return v;
        // Only whole coordinates are decoded: 10 bytes of a 4-byte type would give two values and
        // leave the last two bytes unread.
        for (size_t i = 0; i + nSize <= path.vCoordBytes.size(); i += nSize)
        {
            const VGubyte *p = path.vCoordBytes.data() + i;
            switch (path.nDatatype)
            {
                // The cast to a signed byte restores the sign: 0xFF decodes as -1.
                case VG_PATH_DATATYPE_S_8: v.push_back(VGbyte(*p)); break;
                case VG_PATH_DATATYPE_S_16:
                {
                    VGshort s;
                    // Copying avoids reading a wider type through a byte pointer, which would
                    // break aliasing rules. Every result fits a double exactly.
                    std::memcpy(&s, p, sizeof(s));
                    v.push_back(s);
                    break;
                }
                case VG_PATH_DATATYPE_S_32:
                {
                    VGint n;
                    std::memcpy(&n, p, sizeof(n));
                    v.push_back(n);
                    break;
                }
                default:
                {
                    VGfloat f;
                    std::memcpy(&f, p, sizeof(f));
                    v.push_back(f);
                }
            }
        }
        return v;
    }
} // namespace vg_recorder
