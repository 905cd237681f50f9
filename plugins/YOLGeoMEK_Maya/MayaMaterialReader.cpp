// Materials of the Maya scene walk: the Lambert, Blinn or Phong shader of a mesh instance's shading
// group into a material, shared by every mesh that uses the same shader.
#include <maya/MFnDependencyNode.h>
#include <maya/MFnLambertShader.h>
#include <maya/MFnMesh.h>
#include <maya/MFnPhongShader.h>
#include <maya/MFnReflectShader.h>
#include <maya/MIntArray.h>
#include <maya/MItDependencyGraph.h>
#include <maya/MObjectArray.h>
#include <maya/MPlugArray.h>

#include "MayaExportCommand.h"

namespace
{
    // The material record's texture slots this front end fills.
    const int kDiffuseSlot = 0;
    const int kAmbientSlot = 1;
    const int kBumpSlot = 4;
    // Lambert and Blinn shaders have no shininess of their own.
    const float kDefaultShininess = 0.5f;
    // Each transparency component takes this much opacity (not a third: full transparency leaves 0.1).
    const float kTransparencyWeight = 0.3f;

    void Copy(float afOut[3], const MColor &c)
    {
        afOut[0] = c.r;
        afOut[1] = c.g;
        afOut[2] = c.b;
    }
} // namespace

MString FileTextureFinder(const MObject &sNode, const char *pszAttribute)
{
    MStatus sStatus;
    const MPlug sPlug = MFnDependencyNode(sNode).findPlug(pszAttribute, &sStatus);
    if (!sStatus)
        return MString();
    MItDependencyGraph it(sPlug, MFn::kFileTexture, MItDependencyGraph::kUpstream, MItDependencyGraph::kBreadthFirst,
                          MItDependencyGraph::kNodeLevel, &sStatus);
    if (!sStatus)
        return MString();
    it.disablePruningOnFilter();
    if (it.isDone())
        return MString();
    MString sFile;
    MFnDependencyNode(it.currentItem()).findPlug("fileTextureName").getValue(sFile);
    const int nSlash = sFile.rindex('/');
    return nSlash < 0 ? sFile : sFile.substring(nSlash + 1, int(sFile.length()) - 1);
}

int MayaExportCommand::MayaMaterialReader(unsigned int nInstance, const MObject &sMesh)
{
    MObjectArray aGroups;
    MIntArray aPolygonGroups; // one material per mesh: not used
    MFnMesh(sMesh).getConnectedShaders(nInstance, aGroups, aPolygonGroups);
    for (unsigned i = 0; i < aGroups.length(); ++i)
    {
        MPlugArray aSources;
        MFnDependencyNode(aGroups[i]).findPlug("surfaceShader").connectedTo(aSources, true, false);
        for (unsigned k = 0; k < aSources.length(); ++k)
        {
            const int nMaterial = ShaderReader(aSources[k].node());
            if (nMaterial != -1)
                return nMaterial;
        }
    }
    return -1;
}

int MayaExportCommand::ShaderReader(const MObject &sShader)
{
    const MFn::Type eType = sShader.apiType();
    if (eType != MFn::kLambert && eType != MFn::kBlinn && eType != MFn::kPhong)
        return -1;
    const MString sName = MFnDependencyNode(sShader).name();
    std::vector<SMaterial> &vMaterials = m_pContent->vMaterials;
    for (size_t i = 0; i < vMaterials.size(); ++i)
        if (vMaterials[i].sName == sName.asChar())
            return int(i);

    // What every Lambert has.
    const MFnLambertShader sLambert(sShader);
    SMaterial s;
    s.sName = sName.asChar();
    Copy(s.fAmbient, sLambert.ambientColor());
    Copy(s.fDiffuse, sLambert.color());
    s.sTexture[kDiffuseSlot] = FileTextureFinder(sShader, "color").asChar();
    s.sTexture[kAmbientSlot] = FileTextureFinder(sShader, "ambientColor").asChar();
    s.sTexture[kBumpSlot] = FileTextureFinder(sShader, "bumpMapping").asChar();
    const MColor t = sLambert.transparency();
    s.fOpacity = 1.0f - (t.r + t.g + t.b) * t.a * kTransparencyWeight;
    s.fShininess = kDefaultShininess;
    if (s.sTexture[kDiffuseSlot].length() > 0)
        Copy(s.fDiffuse, MColor(1.0f, 1.0f, 1.0f));
    const float fDiffuseCoeff = sLambert.diffuseCoeff();
    for (float &f : s.fDiffuse)
        f *= fDiffuseCoeff;

    // The specular part of Blinn and Phong.
    if (eType == MFn::kBlinn)
        Copy(s.fSpecular, MFnReflectShader(sShader).specularColor());
    if (eType == MFn::kPhong)
    {
        const MFnPhongShader sPhong(sShader);
        Copy(s.fSpecular, sPhong.specularColor());
        s.fShininess = sPhong.cosPower();
    }
    vMaterials.push_back(s);
    return int(vMaterials.size()) - 1;
}
