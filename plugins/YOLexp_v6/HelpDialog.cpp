// The older 3ds Max exporter's help dialog and its text.
#include "ExportDialogs.h"
#include "HeaderExporter.h"
#include "resource.h"

namespace
{
    // The seven blocks of the help text, lines ending in "\n" (made "\r\n" for the edit box).
    const char *const kHelpBlocks[] = {
        // 1. Overview, the ID tag, objects and meshes.
        "OVERVIEW\n"
        "This plug-in turns a 3D Studio MAX scene into include files for C programs. It aims at\n"
        "simplicity rather than completeness: the data come out as plain arrays and structures that a\n"
        "program compiles in. The SDK demos were built with it. Textures go either to a separate include\n"
        "file with the extension HTX or to stand-alone BMP files.\n"
        "\n"
        "DIALOG BOX DESCRIPTION\n"
        "\n"
        "ID TAG:\n"
        "The tag is added to the end of all structure and variable names, so that several include files\n"
        "made by this plug-in can be compiled together in one program.\n"
        "\n"
        "OBJECTS\n"
        "\n"
        "Meshes:\n"
        "Exports every mesh of the scene with its vertices, faces and the outputs chosen under MESH\n"
        "OUTPUT. Vertices are shared between faces wherever all their data agree. Beware: the time this\n"
        "takes grows much faster than the number of polygons; one mesh of 50000 polygons takes minutes\n"
        "while ten meshes of 5000 take seconds.\n"
        "\n",
        // 2. Mesh animation, materials, cameras, camera animation.
        "Mesh Anim:\n"
        "Exports one transformation matrix per frame and object, as a chunk of 12 floats: the three rows\n"
        "of the rotation and then the translation. Complete each chunk to a 4 x 4 matrix with\n"
        "M14 = M24 = M34 = 0 and M44 = 1. Each matrix moves the object from where it stood at the first\n"
        "frame. There is no morphing.\n"
        "\n"
        "Materials:\n"
        "Exports the materials of the meshes: names, texture file names, colours, shininess and\n"
        "opacity. A multi/sub-object material is exported as its sub-materials.\n"
        "\n"
        "Cameras:\n"
        "Exports position, target, field of view and clipping distances of every camera.\n"
        "\n"
        "Camera anim:\n"
        "Exports two arrays of positions per frame for every camera, one for the camera and one for its\n"
        "target, and the field of view per frame.\n"
        "\n",
        // 3. Paths, lights, bones, mesh output.
        "Paths:\n"
        "Exports the shapes of the scene as lists of points.\n"
        "\n"
        "Lights:\n"
        "Exports every light with its type (target, directional, free or omni), position, target, colour,\n"
        "intensity, hotspot and falloff.\n"
        "\n"
        "Bones:\n"
        "Exports the bones as matrices per frame, in the layout of the mesh animation.\n"
        "\n"
        "MESH OUTPUT\n"
        "A disabled output leaves its pointer in the mesh structure NULL.\n"
        "\n"
        "Normals:\n"
        "One normal per vertex.\n"
        "\n"
        "UV mapping:\n"
        "The small box exports the first mapping channel, 2 floats a vertex; UV mapping adds the second\n"
        "channel, 4 floats a vertex.\n"
        "\n"
        "Vertex material:\n"
        "The material number of every vertex.\n"
        "\n"
        "Vertex colors:\n"
        "The colour of every vertex in 8A8R8G8B format.\n"
        "\n"
        "Vertex weights:\n"
        "The skin weights of every vertex, computed into the vertex colour in M1W1M2W2 format: the two\n"
        "strongest bones and their weights.\n"
        "\n",
        // 4. Mesh options.
        "MESH OPTIONS\n"
        "\n"
        "Generate Strips:\n"
        "Builds triangle strips. A strip of n polygons has n + 2 indices; the length list holds the\n"
        "number of polygons of each strip. The triangle list is always exported as well.\n"
        "\n"
        "No face-list:\n"
        "Leaves the triangle list out; with strips the vertices are written in strip order.\n"
        "\n"
        "DWORD List:\n"
        "Writes face and strip indices as 32-bit numbers. In general leave it off; it is needed for\n"
        "meshes of more than 65535 vertices.\n"
        "\n"
        "Packed Format:\n"
        "Writes the vertices in chunks of 8 floats: position, normal and UV.\n"
        "\n"
        "Transform UVs:\n"
        "Applies the offset, tiling and angle of the diffuse map to the UVs.\n"
        "\n",
        // 5. Texture setup.
        "TEXTURES SETUP\n"
        "\n"
        "Shrink to square, Enlarge to square:\n"
        "Every bitmap is resampled to a square whose side is a power of two: the nearest power of two\n"
        "of its smaller side (shrink) or of its larger side (enlarge).\n"
        "\n"
        "Maximum size:\n"
        "The largest side a texture may have.\n"
        "\n"
        "*.HTX (include file):\n"
        "Writes all textures into one include file beside the header, with the extension HTX: 24-bit\n"
        "blue, green, red bytes per pixel, the bottom row first, with the name of the source file kept.\n"
        "\n"
        "*.BMP (binary file):\n"
        "Writes every texture as a 24-bit BMP file beside the header.\n"
        "\n"
        "Do not use texture export when rectangular textures are needed.\n"
        "\n",
        // 6. Structure definitions.
        "STRUCTURE DEFINITIONS\n"
        "\n"
        "Mesh:      nNumVertex, nNumFaces, nNumStrips, nFlags, nMaterial, fCenter[3], pVertex, pUV,\n"
        "           pNormals, pPackedVertex, pVertexColor, pVertexMaterial, pFaces, pStrips,\n"
        "           pStripLength, Patch { nType, nNumPatches, nNumVertices, nNumSubdivisions,\n"
        "           pControlPoints, pUVs }\n"
        "Material:  sMatName, sAmbientFile ... sRefractionFile, nMatAmbientColor, nMatDiffuseColor,\n"
        "           nMatSpecularColor, fMatShininess, fMatShineStrength, fMatOpacity, nMatShadingType\n"
        "Light:     nLightType, fPosition[3], fTarget[3], nColor, fIntensity, fHotspot, fFalloff\n"
        "Camera:    fPosition[3], fTarget[3], fFOV, fNearClip, fFarClip\n"
        "Path:      nNumVertex, pVertex\n"
        "Animation: nNumFrames, Pivot[3], pData\n"
        "Camera animation: nNumFrames, Position, Target, FOV\n"
        "Texture:   sTextureFileName, nWidth, nHeight, pBitmapData\n"
        "\n",
        // 7. Flags and defines.
        "FLAGS AND DEFINES\n"
        "\n"
        "NUM_MESHES, NUM_BONES, NUM_MATERIALS, NUM_LIGHTS, NUM_CAMERAS, NUM_PATHS, NUM_FRAMES and\n"
        "NUM_TEXTURES count the exported objects.\n"
        "\n"
        "Mesh flags: MF_MATERIAL 1, MF_UV 2, MF_NORMALS 4, MF_VERTEXCOLOR 8, MF_VERTEXMATERIAL 16,\n"
        "MF_STRIPS 32, MF_NOFACELIST 64.\n"
        "\n"
        "Light types: OMNI_LIGHT 0, TARGET_LIGHT 1, DIRECTIONAL_LIGHT 2, FREE_LIGHT 3.\n",
    };

    // Dialog procedure shared by the whole life of the help window. TRUE tells the dialog manager
    // that a message has been dealt with, FALSE leaves it to the default handling. No state is
    // kept between messages, and the last parameter is unnamed because RunHelpDialog passes
    // nothing through it.
    INT_PTR CALLBACK HelpProc(HWND hDlg, UINT uMsg, WPARAM wParam, LPARAM)
    {
        switch (uMsg)
        {
            // Sent once, after the controls exist but before the window is shown, so the box can
            // be filled here without the user seeing it empty.
            case WM_INITDIALOG:
                // The owner is asked from the window itself, so it need not be handed over through
                // the creation parameter.
                CenterWindow(hDlg, GetParent(hDlg));
                // The control takes its own copy of the text during this call. The A variant
                // matches the narrow strings of kHelpBlocks, whatever character set the project is
                // built with.
                SetDlgItemTextA(hDlg, IDC_HELP_TEXT, yolexp::HelpText().c_str());
                // TRUE here also lets the system give the keyboard focus to the default control;
                // FALSE would mean that the procedure had set the focus itself.
                return TRUE;
            // A modal dialog has to be ended with EndDialog; DestroyWindow would not end the modal
            // loop properly. The result 0 is not read by RunHelpDialog.
            case WM_CLOSE: EndDialog(hDlg, 0); return TRUE;
            case WM_COMMAND:
                // The low word holds the control's identifier. Enter and Esc arrive as IDOK and
                // IDCANCEL too, so this one test covers the keyboard as well as the buttons.
                if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)
                {
                    // EndDialog only marks the dialog for closing; the window goes away after this
                    // procedure has returned, so the return below still runs.
                    EndDialog(hDlg, 0);
                    return TRUE;
                }
                // Other controls report here as well, for example the edit box when it gains the
                // focus or is scrolled; those notifications are left unhandled.
                return FALSE;
            default: return FALSE;
        }
    }
} // namespace

namespace yolexp
{
    // Returns the joined help text with the line ends an edit control needs. The reference is to a
    // single string that lives until the module's statics are destroyed, so callers may keep it
    // without copying.
    const std::string &HelpText()
    {
        // The lambda is called on the spot and its result initialises the static, so the
        // conversion runs on the first call only. C++11 and later guarantee that this happens once
        // even if two threads arrive together.
        static const std::string s_sText = []
        {
            // Blocks are joined in array order with nothing put between them. The blank line
            // between two sections comes from the empty line that closes each block but the last,
            // so a new block in the middle should end the same way.
            std::string s;
            // The inner loop stops at the terminating zero, so a block's length is stored nowhere,
            // and a block added to the array is picked up without a change here. Each "\n" grows
            // to two characters: "OVERVIEW\n" goes in as 9 characters and comes out as 10. Blocks
            // must hold a bare "\n", since a "\r\n" in the source would come out as "\r\r\n".
            for (const char *pszBlock : kHelpBlocks)
                for (const char *p = pszBlock; *p; ++p)
                    s += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
            return s;
        }();
        return s_sText;
    }

    // Shows the help modally: the call returns only once HelpProc has ended the dialog, and
    // hParent is disabled in the meantime.
    void RunHelpDialog(HWND hParent)
    {
        // The module handle must be that of the binary holding the IDD_HELP template, or the
        // template is not found. The final 0 is the creation parameter that HelpProc ignores.
        DialogBoxParamA(ModuleHandle(), MAKEINTRESOURCE(IDD_HELP), hParent, HelpProc, 0);
    }
} // namespace yolexp
