// The older 3ds Max exporter's C header writer: the banner with the options, the structure types, the
// general definitions, mesh flags, light types and index names, and the material, light, camera and
// path sections.
#include "HeaderExporter.h"
#include "YOLWin32Crt.h"
#include "max/CameraObject.h"
#include "max/LightObject.h"
#include "max/PolyShape.h"

namespace
{
    // Indexed by tm_mon, which counts from 0 for January. The names are fixed here so that the
    // banner does not depend on the locale.
    const char *const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};

    const char *OnOff(bool b)
    {
        return b ? "ON" : "OFF";
    }

    // The standard material's eleven map slots and their labels in a material entry.
    const char *const kMapLabels[] = {"/* Ambient        */", "/* Difusse        */", "/* Specular       */",
                                      "/* Shininess      */", "/* ShinStrength   */", "/* SelfIlluminat. */",
                                      "/* Opacity        */", "/* FilterColor    */", "/* Bump           */",
                                      "/* Reflection     */", "/* Refraction     */"};
    // Must equal the number of labels above, which WriteMaterialEntry indexes by slot, and the
    // number of file name members in Struct_Material.
    const int kMapSlots = 11;

    // Points of a path per line of the header.
    const int kPathPointsPerLine = 5;
} // namespace

namespace yolexp
{
    // The order matters to the C compiler that reads the header: fixed_16 must exist before the
    // structures that use it, and the structures, _NULL_ and the NUM_ counts before the section
    // arrays that are declared with them. The identifier lists must already be filled, because
    // WriteIndexNames prints them.
    void HeaderExporter::HeaderWriter()
    {
        WriteBanner();
        // Written only in fixed point, so any other line that names fixed_16 has to depend on the
        // same option. The type is a 32-bit int that holds 16.16 numbers, not a 16-bit one.
        if (m_Options.bFixedPoint)
            Out("typedef int fixed_16;\n\n");
        WriteStructures();
        WriteDefinitions();
        WriteIndexNames();
    }

    // The whole banner is one C comment, so nothing printed between its first and last line may
    // contain the closing marks. The option lines print fixed words only; the scene path is the
    // one text from outside.
    void HeaderExporter::WriteBanner()
    {
        const std::tm t = yolwin32::CrtLocalTime();
        const HeaderExportOptions &o = m_Options;
        const TCHAR *pszScene = m_pInterface->GetCurFilePath();
        Out("/**********************************************************\n");
        Out(" * This file has been created with Corvane Exporter v%d.%d\n", 3, 4);
        // tm_year counts from 1900. The double remainder keeps the month index within 0 to 11 even
        // for a negative value: -1 gives 11.
        Out(" * Date: %d %s %d   Time: %02d:%02d\n", t.tm_mday, kMonths[(t.tm_mon % 12 + 12) % 12], t.tm_year + 1900,
            t.tm_hour, t.tm_min);
        // A null path prints as an empty text. CommentText breaks up any comment end in the path
        // and doubles its backslashes, so "C:\a.max" appears as "C:\\a.max".
        Out(" * Original File: %s \n", CommentText(pszScene ? pszScene : "").c_str());
        Out(" *\n");
        Out(" * Options: \n");
        Out(" *\n");
        Out(" *   Meshes        = %s\n", OnOff(o.bMeshes));
        Out(" *   Mesh Anim     = %s\n", OnOff(o.bMeshAnim));
        Out(" *   Materials     = %s\n", OnOff(o.bMaterials));
        Out(" *   Cameras       = %s\n", OnOff(o.bCameras));
        Out(" *   Camera Anim   = %s\n", OnOff(o.bCameraAnim));
        Out(" *   Lights        = %s\n", OnOff(o.bLights));
        Out(" *   Paths         = %s\n", OnOff(o.bPaths));
        Out(" *   Bones         = %s\n", OnOff(o.bBones));
        Out(" *\n");
        Out(" *   UVs           = %s\n", OnOff(o.bUVs));
        Out(" *   UVs Layer2    = %s\n", OnOff(o.bUVs2));
        Out(" *   Normals       = %s\n", OnOff(o.bNormals));
        Out(" *   Colors        = %s\n", OnOff(o.bVertexColors));
        // Reports the materials per vertex, whereas the earlier line with the same label reports
        // the material section.
        Out(" *   Materials     = %s\n", OnOff(o.bVertexMaterial));
        Out(" *   Weights       = %s\n", OnOff(o.bVertexWeights));
        Out(" *\n");
        Out(" *   Strips        = %s\n", OnOff(o.bStrips));
        Out(" *   No Face-list  = %s\n", OnOff(o.bNoFaceList));
        Out(" *   DWORD List    = %s\n", OnOff(o.bDwordLists));
        Out(" *   Packed Format = %s\n", OnOff(o.bPacked));
        Out(" *   OpenGL Format = %s\n", OnOff(o.bOpenGL));
        Out(" *   Transform UVs = %s\n", OnOff(o.bTransformUVs));
        Out(" *   Vertex Format = %s\n", o.bFixedPoint ? "FIXED" : "FLOAT");
        Out(" *\n");
        Out(" *   Patches       = %s\n", OnOff(o.bPatches));
        Out(" *   PatchTriToQuad= %s\n", OnOff(o.bForceTriToRect));
        Out(" *   Patch Mesh    = %s\n", OnOff(o.bPatchMeshData));
        Out(" *   Patch UVs     = %s\n", OnOff(o.bPatchUVs));
        Out(" *\n");
        Out(" **********************************************************/\n\n");
    }

    // Each type is written only when its section is switched on, under the same option that the
    // section writer tests. The entries are initialised by position, so a member added, removed or
    // moved here needs the same change in the writer of its entries. The ID tag ends every macro
    // and type name, which lets headers with different tags be included together: with the tag
    // "_A" the mesh type is Struct_Mesh_A.
    void HeaderExporter::WriteStructures()
    {
        const HeaderExportOptions &o = m_Options;
        const char *T = m_sIdTag.c_str();
        const bool bFixed = o.bFixedPoint;
        if (o.bMeshes)
        {
            // Sets the element type of the face, strip and strip length lists together. An
            // unsigned short reaches 65535, so larger vertex numbers need the DWORD option.
            const char *pszList = o.bDwordLists ? "unsigned int  " : "unsigned short";
            Out("#define STRUCT_MESH_DEFINED%s \n\n", T);
            Out("typedef struct { unsigned int      nNumVertex;\n");
            Out("                 unsigned int      nNumFaces;\n");
            Out("                 unsigned int      nNumStrips;\n");
            Out("                 unsigned int      nFlags;\n");
            Out("                 int               nMaterial;\n");
            // Only the members that hold real numbers change type with the option; counts, flags,
            // packed colours and index lists stay integers in both forms.
            if (bFixed)
            {
                Out("                 fixed_16      fCenter[3];\n");
                Out("                 const fixed_16      *pVertex;\n");
                Out("                 const fixed_16      *pUV;\n");
                Out("                 const fixed_16      *pNormals;\n");
                Out("                 const fixed_16      *pPackedVertex;\n");
            }
            else
            {
                Out("                 float             fCenter[3];\n");
                Out("                 const float             *pVertex;\n");
                Out("                 const float             *pUV;\n");
                Out("                 const float             *pNormals;\n");
                Out("                 const float             *pPackedVertex;\n");
            }
            Out("                 const unsigned int      *pVertexColor;\n");
            Out("                 const unsigned int      *pVertexMaterial;\n");
            Out("                 const %s    *pFaces;\n", pszList);
            Out("                 const %s    *pStrips;\n", pszList);
            Out("                 const %s    *pStripLength;\n", pszList);
            // The patch values form a nested structure at the end, so they are reached through the
            // member Patch and their initialisers come after all the mesh members.
            Out("                 struct\n");
            Out("                 {\n");
            Out("                     unsigned int  nType;\n");
            Out("                     unsigned int  nNumPatches;\n");
            Out("                     unsigned int  nNumVertices;\n");
            Out("                     unsigned int  nNumSubdivisions;\n");
            if (bFixed)
            {
                Out("                     const fixed_16  *pControlPoints;\n");
                Out("                     const fixed_16  *pUVs;\n");
            }
            else
            {
                Out("                     const float         *pControlPoints;\n");
                Out("                     const float         *pUVs;\n");
            }
            Out("                 } Patch;\n");
            Out("               }   Struct_Mesh%s;\n\n\n", T);
        }
        // The member order is the order in which WriteMaterialEntry prints: the name, eleven file
        // names by map slot, three colours, three numbers and the shading type, 19 values in all.
        if (o.bMaterials)
        {
            Out("#define STRUCT_MATERIALS_DEFINED%s \n\n", T);
            Out("typedef struct { const char     *sMatName;\n");
            Out("                 const char     *sAmbientFile;\n");
            Out("                 const char     *sDifusseFile;\n");
            Out("                 const char     *sSpecularFile;\n");
            Out("                 const char     *sShininessFile;\n");
            Out("                 const char     *sShinStrenghtFile;\n");
            Out("                 const char     *sSelfIlluminationFile;\n");
            Out("                 const char     *sOpacityFile;\n");
            Out("                 const char     *sFilterColorFile;\n");
            Out("                 const char     *sBumpFile;\n");
            Out("                 const char     *sReflectionFile;\n");
            Out("                 const char     *sRefractionFile;\n");
            Out("                 unsigned int nMatAmbientColor;\n");
            Out("                 unsigned int nMatDiffuseColor;\n");
            Out("                 unsigned int nMatSpecularColor;\n");
            if (bFixed)
            {
                Out("                 fixed_16 fMatShininess;\n");
                Out("                 fixed_16 fMatShineStrength;\n");
                Out("                 fixed_16 fMatOpacity;\n");
            }
            else
            {
                Out("                 float    fMatShininess;\n");
                Out("                 float    fMatShineStrength;\n");
                Out("                 float    fMatOpacity;\n");
            }
            Out("                 unsigned nMatShadingType;\n");
            Out("               }   Struct_Material%s;\n\n\n", T);
        }
        // Both texts are nine characters long, so the member names line up. The trailing space is
        // also what separates the type from the name, since the formats below put none between
        // them.
        const char *pszNumber = bFixed ? "fixed_16 " : "float    ";
        if (o.bLights)
        {
            Out("#define STRUCT_LIGHTS_DEFINED%s \n\n", T);
            Out("typedef struct { int      nLightType;\n");
            Out("                 %sfPosition[3];\n", pszNumber);
            Out("                 %sfTarget[3];\n", pszNumber);
            Out(bFixed ? "                 fixed_16 fColor;\n" : "                 unsigned nColor;\n");
            Out("                 %sfIntensity;\n", pszNumber);
            Out("                 %sfHotspot;\n", pszNumber);
            Out("                 %sfFalloff;\n", pszNumber);
            Out("               }   Struct_Light%s;\n\n\n", T);
        }
        if (o.bCameras)
        {
            Out("#define STRUCT_CAMERAS_DEFINED%s \n\n", T);
            Out("typedef struct { %sfPosition[3];\n", pszNumber);
            Out("                 %sfTarget[3];\n", pszNumber);
            Out("                 %sfFOV;\n", pszNumber);
            Out("                 %sfNearClip;\n", pszNumber);
            Out("                 %sfFarClip;\n", pszNumber);
            Out("               }   Struct_Camera%s;\n\n\n", T);
        }
        // The text ends with the asterisk, so the member name follows directly. The data is const
        // because the pointers refer to const arrays of the header.
        const char *pszPointer = bFixed ? "const fixed_16  *" : "const float         *";
        if (o.bPaths)
        {
            Out("#define STRUCT_PATH_DEFINED%s \n\n", T);
            Out("typedef struct { unsigned int  nNumVertex;\n");
            Out("                 %spVertex;\n", pszPointer);
            Out("               }   Struct_Path%s;\n\n\n", T);
        }
        if (o.bMeshAnim)
        {
            Out("#define STRUCT_ANIMATION_DEFINED%s \n\n", T);
            Out("typedef struct { const unsigned int  nNumFrames;\n");
            Out(bFixed ? "                 fixed_16  Pivot[3];\n" : "                 float         Pivot[3];\n");
            Out("                 %spData;\n", pszPointer);
            Out("               }   Struct_Animation%s;\n\n\n", T);
        }
        // Holds just the data pointer and no frame count, unlike the mesh and camera animation
        // structures.
        if (o.bBones)
        {
            Out("#define STRUCT_BONES_DEFINED%s \n\n", T);
            Out("typedef struct {\t%spData;\n", pszPointer);
            Out("               }   Struct_Bones%s;\n\n\n", T);
        }
        // Position, target and field of view are three separate arrays that share the one frame
        // count.
        if (o.bCameraAnim)
        {
            Out("#define STRUCT_CAMERAANIMATION_DEFINED%s \n\n", T);
            Out("typedef struct { unsigned int  nNumFrames;\n");
            Out("                 %sPosition;\n", pszPointer);
            Out("                 %sTarget;\n", pszPointer);
            Out("                 %sFOV;\n", pszPointer);
            Out("               }   Struct_CameraAnimation%s;\n\n\n", T);
        }
    }

    void HeaderExporter::WriteDefinitions()
    {
        const char *T = m_sIdTag.c_str();
        Out("/**********************************************************\n");
        Out(" * GENERAL DEFINITIONS\n");
        Out(" **********************************************************/\n\n");
        // Guarded because several exported headers may be included in one source. A plain 0 is
        // needed, since the sections use the name as a null pointer, as an integer, as a real
        // number and as the last element of an array.
        Out("#ifndef _NULL_\n");
        Out("#define _NULL_ 0\n");
        Out("#endif\n\n");
        // The counts are written whatever the options say, so a section that is switched off can
        // still have a count above zero. Where a section is written, its count is also the array
        // size, as in Material[NUM_MATERIALS], so the section has to print one entry per listed
        // object.
        Out("#define NUM_MESHES%s     %d\n", T, int(m_vMeshes.size()));
        Out("#define NUM_BONES%s\t   %d\n", T, int(m_vBones.size()));
        Out("#define NUM_MATERIALS%s  %d\n", T, m_Materials.Count());
        Out("#define NUM_LIGHTS%s     %d\n", T, int(m_vLights.size()));
        Out("#define NUM_CAMERAS%s    %d\n", T, int(m_vCameras.size()));
        Out("#define NUM_PATHS%s      %d\n", T, int(m_vPaths.size()));
        Out("#define NUM_FRAMES%s     %d\n", T, m_nFrames);
        if (m_Options.bMeshes)
        {
            Out("\n/* MESH FLAGS */\n");
            Out("\n");
            // One name guards the whole group, patch values included, so a second header skips all
            // of it. The mesh flags are single bits and can be combined: UVs with normals are 2 +
            // 4 = 6.
            Out("#ifndef MF_MATERIAL\n");
            Out("#define MF_MATERIAL        1\n");
            Out("#define MF_UV              2\n");
            Out("#define MF_NORMALS         4\n");
            Out("#define MF_VERTEXCOLOR     8\n");
            Out("#define MF_VERTEXMATERIAL  16\n");
            Out("#define MF_STRIPS          32\n");
            Out("#define MF_NOFACELIST      64\n");
            Out("#define MF_UV2             128\n");
            Out("#define MF_VERTEXWEIGHTS   256\n");
            Out("\n");
            // The mixed value 3 is the rectangular 1 and the triangular 2 together. These numbers
            // coincide with those of MF_MATERIAL and MF_UV, so a patch value and a mesh flag
            // cannot be told apart by number alone.
            Out("#define MF_NOPATCH         0\n");
            Out("#define MF_RECTPATCH       1\n");
            Out("#define MF_TRIPATCH        2\n");
            Out("#define MF_MIXPATCH        3\n");
            Out("\n");
            Out("#endif\n\n");
        }
        if (m_Options.bLights)
        {
            Out("\n/* LIGHT TYPES */\n");
            // The numbers are the positions of the same names in the table of WriteLightEntry,
            // which prints the names into the light entries. A change to one list needs the same
            // change in the other.
            Out("#ifndef OMNI_LIGHT\n");
            Out("#define OMNI_LIGHT        0\n");
            Out("#define TARGET_LIGHT      1\n");
            Out("#define DIRECTIONAL_LIGHT 2\n");
            Out("#define FREE_LIGHT        3\n");
            Out("#endif\n\n");
        }
    }

    // Gives each object a macro with its place in its section's array, so that code using the
    // header can pick an entry by name. This holds only while the name list and the object list
    // have the same order. The third name of a list, for instance, is defined as 2.
    void HeaderExporter::WriteIndexNames()
    {
        const auto Group = [this](bool bWrite, const char *pszHeading, const std::vector<SNames> &v)
        {
            if (!bWrite)
                return;
            Out("%s", pszHeading);
            for (size_t i = 0; i < v.size(); ++i)
                Out("#define %s  %d\n", v[i].sIndexName.c_str(), int(i));
        };
        const HeaderExportOptions &o = m_Options;
        // Meshes, materials and lights get their heading only when there is something to list. The
        // camera and path headings depend on the option alone, so they can stand without any name
        // below them.
        Group(o.bMeshes && !m_vMeshes.empty(), "\n/* MESHES */\n", m_vMeshNames);
        Group(o.bMaterials && m_Materials.Count() > 0, "\n/* MATERIALS */\n", m_vMaterialNames);
        Group(o.bLights && !m_vLights.empty(), "\n/* LIGHTS */\n", m_vLightNames);
        Group(o.bCameras, "\n/* CAMERAS */\n", m_vCameraNames);
        Group(o.bPaths, "\n/* PATHS */\n", m_vPathNames);
    }

    void HeaderExporter::WriteMaterials()
    {
        // Without materials nothing is written, because C has no array of length zero. The failed
        // flag is tested here once, before the section is begun.
        if (!m_Options.bMaterials || m_Materials.Count() == 0 || Failed())
            return;
        const char *T = m_sIdTag.c_str();
        Out("\n\n/**********************************************************\n");
        Out(" * MATERIALS \n");
        Out(" **********************************************************/\n\n");
        Out("const Struct_Material%s \n   Material%s[NUM_MATERIALS%s] = {", T, T, T);
        for (int i = 0; i < m_Materials.Count(); ++i)
        {
            // The comma goes in front of each entry but the first, so WriteMaterialEntry has to
            // end its last value without one.
            if (i > 0)
                Out(",");
            Out("\n\n/* MATERIAL %d */\n", i);
            const TCHAR *pszMaterial = m_Materials.Material(i) ? m_Materials.Material(i)->GetName() : nullptr;
            // Must come before the entry is written, so that a shininess or opacity that is not
            // finite is noted under this material's name. A missing material or name is noted as
            // an empty text.
            m_pNumbers->SetObject(pszMaterial ? pszMaterial : "");
            WriteMaterialEntry(i);
        }
        Out("\n\n\t};  /* END OF MATERIAL DEFINITIONS */\n\n");
    }

    void HeaderExporter::WriteMaterialEntry(int i)
    {
        Mtl *pMaterial = m_Materials.Material(i);
        // Other kinds of material still take their place in the array, with all 19 members set to
        // _NULL_. Leaving the entry out would shift the materials after it away from their index
        // names and from the count.
        if (!IsStandardMaterial(pMaterial))
        {
            Out("\t/* Material Name  */ (const char *)   _NULL_,\n");
            Out("\t/* Ambient        */ (const char *)   _NULL_,\n");
            Out("\t/* Difusse\t     */ (const char *)   _NULL_,\n");
            Out("\t/* Specular       */ (const char *)   _NULL_,\n");
            Out("\t/* Shininess      */ (const char *)   _NULL_,\n");
            Out("\t/* ShinStrenght   */ (const char *)   _NULL_,\n");
            Out("\t/* SelfIllumin.   */ (const char *)   _NULL_,\n");
            Out("\t/* Opacity        */ (const char *)   _NULL_,\n");
            Out("\t/* FilterColor    */ (const char *)   _NULL_,\n");
            Out("\t/* Bump-map       */ (const char *)   _NULL_,\n");
            Out("\t/* Reflection     */ (const char *)   _NULL_,\n");
            Out("\t/* Refraction     */ (const char *)   _NULL_,\n");
            Out("\t/* Ambient color  */ (const unsigned) _NULL_,\n");
            Out("\t/* Diffuse color  */ (const unsigned) _NULL_,\n");
            Out("\t/* Specular color */ (const unsigned) _NULL_,\n");
            // The casts follow the number format because fixed_16 is defined only in a fixed-point
            // header.
            if (m_Options.bFixedPoint)
            {
                Out("\t/* Shininess      */ (const fixed_16) _NULL_,\n");
                Out("\t/* Shin strength  */ (const fixed_16) _NULL_,\n");
                Out("\t/* Global opacity */ (const fixed_16) _NULL_,\n");
            }
            else
            {
                Out("\t/* Shininess      */ (const float)   _NULL_,\n");
                Out("\t/* Shin strength  */ (const float)    _NULL_,\n");
                Out("\t/* Global opacity */ (const float)    _NULL_,\n");
            }
            Out("\t/* Shading type   */ (const unsigned) _NULL_");
            return;
        }
        StdMat *pStd = static_cast<StdMat *>(pMaterial);
        const TCHAR *pszName = pStd->GetName();
        // CStringText escapes quotes, backslashes and bytes outside plain ASCII, so the literal
        // holds exactly the name's bytes and a name such as A"B cannot end it early.
        Out("\t/* Material Name  */ \"%s\",\n", CStringText(pszName ? pszName : "").c_str());
        for (int j = 0; j < kMapSlots; ++j)
        {
            Texmap *pMap = pStd->GetSubTexmap(j);
            // A file name is written only for a bitmap map that is switched on. The class test
            // comes before the cast below, because other kinds of map, such as procedural ones,
            // have no BitmapTex behind them. Each slot that fails the test still prints _NULL_, so
            // the later members keep their places.
            if (pMap && pStd->MapEnabled(j) && pMap->ClassID() == Class_ID(BMTEX_CLASS_ID, 0))
            {
                const TCHAR *pszFile = static_cast<BitmapTex *>(pMap)->GetMapName();
                // The folder is dropped: "C:\maps\wood.bmp" is written as "wood.bmp".
                Out("\t%s \"%s\",\n", kMapLabels[j], CStringText(FileNamePart(pszFile ? pszFile : "")).c_str());
            }
            else
                Out("\t%s _NULL_,\n", kMapLabels[j]);
        }
        // Colours and numbers are taken at time 0, so an animated material is written as it stands
        // there. The colours are packed as 0xffrrggbb, with the top byte fixed.
        Out("\t/* Ambient color  */ %s,\n", ColorText(pStd->GetAmbient(0)).c_str());
        Out("\t/* Diffuse color  */ %s,\n", ColorText(pStd->GetDiffuse(0)).c_str());
        Out("\t/* Specular color */ %s,\n", ColorText(pStd->GetSpecular(0)).c_str());
        Out("\t/* Shininess      */ %s,\n", m_pNumbers->Scalar(pStd->GetShininess(0)).c_str());
        Out("\t/* Shin strength  */ %s,\n", m_pNumbers->Scalar(pStd->GetShinStr(0)).c_str());
        // The host stores transparency and the header wants opacity, hence the subtraction: 0.25
        // becomes 0.750000f, or 49152 in fixed point.
        Out("\t/* Global Opacity */ %s,\n", m_pNumbers->Scalar(1.0f - pStd->GetXParency(0)).c_str());
        // The last member has no comma, since WriteMaterials puts one in front of the next entry.
        Out("\t/* Shading type   */ %d", pStd->GetShading());
    }

    void HeaderExporter::WriteLights()
    {
        // An empty list writes nothing, for the same reason as with materials: the array would
        // have length zero.
        if (!m_Options.bLights || m_vLights.empty() || Failed())
            return;
        const char *T = m_sIdTag.c_str();
        Out("\n\n/**********************************************************\n");
        Out(" * LIGHTS \n");
        Out(" **********************************************************/\n\n");
        Out("const Struct_Light%s \n   Light%s[NUM_LIGHTS%s] = {", T, T, T);
        for (size_t i = 0; i < m_vLights.size(); ++i)
        {
            if (i > 0)
                Out(",");
            Out("\n\n/* LIGHT %d */\n", int(i));
            // Points the number text at this light before WriteLightEntry formats anything, so a
            // value that is not finite is noted under the right node.
            NumbersOf(m_vLights[i]);
            WriteLightEntry(m_vLights[i]);
        }
        Out("\n\n\t};  /* END OF LIGHT DEFINITIONS */\n\n");
    }

    void HeaderExporter::WriteLightEntry(INode *pNode)
    {
        // Evaluates the node at time 0, which gives the object as it comes out of its modifiers.
        // Its superclass must be checked before the cast to LightObject.
        const ObjectState os = pNode->EvalWorldState(0, TRUE);
        if (!os.obj || os.obj->SuperClassID() != LIGHT_CLASS_ID)
            return;
        LightState ls;
        Interval valid;
        static_cast<LightObject *>(os.obj)->EvalLightState(0, valid, &ls);
        static const char *const kTypes[] = {"OMNI_LIGHT", "TARGET_LIGHT", "DIRECTIONAL_LIGHT", "FREE_LIGHT"};
        // A type within 0 to 3 is written by the name that WriteDefinitions defined; another value
        // is written as its number, so 5 gives "5" and the header still compiles.
        const std::string sType = ls.type >= 0 && ls.type < 4 ? kTypes[ls.type] : std::to_string(ls.type);
        CNumberText &n = *m_pNumbers;
        const float s = n.Sign();
        Out("\t/* Light type      */  %s,\n", sType.c_str());
        // A light without a target passes null, for which NodePosition answers the origin, so the
        // three target numbers are present for each light.
        const Point3 p = NodePosition(pNode), t = NodePosition(pNode->GetTarget());
        // Element takes single numbers, so the change of axes that Vector does for a whole point
        // is done by hand: x, z, then y times the sign. The commas come with the elements. (1, 2,
        // 3) gives "1.0000f,3.0000f,2.0000f," when the header is not in OpenGL format.
        Out("\t/* Light position  */ %s%s%s\n", n.Element(p.x).c_str(), n.Element(p.z).c_str(),
            n.Element(s * p.y).c_str());
        Out("\t/* Light target    */ %s%s%s\n", n.Element(t.x).c_str(), n.Element(t.z).c_str(),
            n.Element(s * t.y).c_str());
        Out("\t/* Light color     */  %s,\n", ColorText(ls.color).c_str());
        Out("\t/* Light intensity */  %s,\n", n.Scalar(ls.intens).c_str());
        // Type 0 is the omni light, which shines in all directions and has no cone, so both cone
        // members are _NULL_. The other types write the host's values. In either case the last
        // line carries no comma.
        if (ls.type == 0)
        {
            Out("\t/* Hotspot         */  _NULL_,\n");
            Out("\t/* Falloff         */  _NULL_");
        }
        else
        {
            Out("\t/* Hotspot         */  %s,\n", n.Scalar(ls.hotsize).c_str());
            Out("\t/* Falloff         */  %s", n.Scalar(ls.fallsize).c_str());
        }
    }

    void HeaderExporter::WriteCameras()
    {
        // The camera array is skipped without cameras, although WriteIndexNames may already have
        // written its heading.
        if (!m_Options.bCameras || m_vCameras.empty() || Failed())
            return;
        const char *T = m_sIdTag.c_str();
        Out("\n\n/**********************************************************\n");
        Out(" * CAMERAS \n");
        Out(" **********************************************************/\n\n");
        Out("const Struct_Camera%s \n   Camera%s[NUM_CAMERAS%s] = {", T, T, T);
        for (size_t i = 0; i < m_vCameras.size(); ++i)
        {
            if (i > 0)
                Out(",");
            Out("\n\n/* CAMERA %d */\n", int(i));
            NumbersOf(m_vCameras[i]);
            WriteCameraEntry(m_vCameras[i]);
        }
        Out("\n\n\t};  /* END OF CAMERA DEFINITIONS */\n\n");
    }

    void HeaderExporter::WriteCameraEntry(INode *pNode)
    {
        CNumberText &n = *m_pNumbers;
        const float s = n.Sign();
        const Point3 p = NodePosition(pNode);
        Out("\t/* Camera position  */ %s%s%s\n", n.Element(p.x).c_str(), n.Element(p.z).c_str(),
            n.Element(s * p.y).c_str());
        INode *pTarget = pNode->GetTarget();
        // Without a target node the camera looks along its own negative z axis, so a point 100
        // units along it is taken into world space. An unrotated camera at (0, 0, 50) gets the
        // target (0, 0, -50), whose height is printed second. Neither text ends in a comma, which
        // is why the format below adds it, unlike in the position line above.
        const std::string sTarget =
            pTarget ? n.PointOf(pTarget->GetNodeTM(0).GetTrans()) : n.Vector(Point3(0, 0, -100) * pNode->GetNodeTM(0));
        Out("\t/* Camera target    */ %s,\n", sTarget.c_str());
        CameraState cs;
        const ObjectState os = pNode->EvalWorldState(0, TRUE);
        // The cast to CameraObject is valid only for this superclass, so it is tested first. The
        // three lines after it are printed either way, which keeps the entry's number of members
        // constant.
        if (os.obj && os.obj->SuperClassID() == CAMERA_CLASS_ID)
        {
            Interval valid;
            static_cast<CameraObject *>(os.obj)->EvalCameraState(0, valid, &cs);
        }
        // The field of view is written as the host gives it, without a change of unit.
        Out("\t/* FOV              */ %s,\n", n.Scalar(cs.fov).c_str());
        Out("\t/* Near clip        */ %s,\n", n.Scalar(cs.hither).c_str());
        Out("\t/* Far clip         */ %s", n.Scalar(cs.yon).c_str());
    }

    // Runs over the paths twice. The first pass writes each path's count macro and vertex array,
    // the second the table whose entries refer to them by name, and C needs those arrays declared
    // before the table uses them.
    void HeaderExporter::WritePaths()
    {
        if (!m_Options.bPaths || m_vPaths.empty() || Failed())
            return;
        const char *T = m_sIdTag.c_str();
        Out("\n\n/**********************************************************\n");
        Out(" * PATHS DATA \n");
        Out(" **********************************************************/\n");
        for (size_t i = 0; i < m_vPaths.size(); ++i)
        {
            Out("\n/* PATH %d */\n\n", int(i));
            // Needed only in this pass, because the table entries print names and no numbers.
            NumbersOf(m_vPaths[i]);
            WritePathData(int(i), m_vPaths[i]);
        }
        Out("\n\n/**********************************************************\n");
        Out(" * PATHS \n");
        Out(" **********************************************************/\n\n");
        Out("const Struct_Path%s \n   Path%s[NUM_PATHS%s] = {", T, T, T);
        for (size_t i = 0; i < m_vPaths.size(); ++i)
        {
            if (i > 0)
                Out(",");
            Out("\n\n/* PATH %d */\n", int(i));
            WritePathEntry(int(i));
        }
        Out("\n\n\t}; /* End of Paths */");
    }

    void HeaderExporter::WritePathData(int i, INode *pNode)
    {
        const ObjectState os = pNode->EvalWorldState(0, TRUE);
        if (!os.obj || os.obj->SuperClassID() != SHAPE_CLASS_ID)
            return;
        PolyShape shape;
        // Turns the shape into polylines with the steps set in the shape itself and without the
        // host's optimisation, so straight pieces keep their intermediate points.
        static_cast<ShapeObject *>(os.obj)->MakePolyShape(0, shape, PSHAPE_BUILTIN_STEPS, FALSE);
        int nPoints = 0;
        // The points are counted first, because the macro stands before the array. All lines of
        // the shape go into one array with no mark between them: lines of 4 and 6 points give a
        // count of 10.
        for (const PolyLine &l : shape.lines)
            nPoints += int(l.pts.size());
        const char *pszPrefix = m_vPathNames[size_t(i)].sPrefix.c_str();
        Out("#define %sNumVertex  %d\n\n", pszPrefix, nPoints);
        Out(m_Options.bFixedPoint ? "const fixed_16 %sVertices[] = {\n\t" : "const float %sVertices[] = {\n\t",
            pszPrefix);
        // The shape's points are in object space. This matrix takes them to world space, with the
        // object offset and world space modifiers taken into account.
        const Matrix3 tm = pNode->GetObjTMAfterWSM(0);
        int nWritten = 0;
        for (const PolyLine &l : shape.lines)
            for (const PolyPt &p : l.pts)
            {
                Out("%s,   ", m_pNumbers->Vector(p.p * tm).c_str());
                // Breaks the line after every fifth point. The counter runs on across the shape's
                // lines, so a break may fall inside any of them.
                if (++nWritten % kPathPointsPerLine == 0)
                    Out("\n\t");
            }
        // Each point ends in a comma, and the closing _NULL_ gives the list its last element, so a
        // shape without points still yields a valid array. The array thus holds three numbers per
        // point plus one, and the count macro does not include the extra one.
        Out("\n_NULL_ }; /* End of %sVertices */\n\n", pszPrefix);
    }

    // Builds the same two names from the same prefix as WritePathData, so a changed suffix in one
    // of them must be changed in the other.
    void HeaderExporter::WritePathEntry(int i)
    {
        const char *pszPrefix = m_vPathNames[size_t(i)].sPrefix.c_str();
        Out("\t/* NumVertex      */ %sNumVertex,\n", pszPrefix);
        Out("\t/* Vertices       */ %sVertices", pszPrefix);
    }
} // namespace yolexp
