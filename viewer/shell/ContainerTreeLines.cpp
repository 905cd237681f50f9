// The container tree's property lines.
#include "ContainerTreeLines.h"

#include "MEKUtils.h"
#include "Scene.h"
#include "TovanUtils.h"

#include <cstdio>

namespace ContainerTreeLines
{
    // The order must match ELightWord, whose values index this table. It also decides the
    // matching: "Type = Directional Light" contains both "Type" and "Direction", and is taken for
    // the type line because "Type" comes first.
    const std::vector<const char *> kLightWords = {"Colour", "Type", "Position", "Direction", "Attenuation", "Falloff"};
    // No enum goes with this table. CameraLines writes the indices 0 to 5 as plain numbers, so a
    // change of order here has to be made there too.
    const std::vector<const char *> kCameraWords = {"FOV", "Far", "Near", "From", "To", "Up"};
    const std::vector<const char *> kMaterialWords = {"Opacity",  "Shininess",    "Ambient",     "Diffuse",
                                                      "Specular", "Blending",     "Blend Src",   "Blend Dest",
                                                      "Blend Op", "Blend Colour", "Blend Factor"};
}

namespace
{
    using ContainerTreeLines::Number;
    using ContainerTreeLines::SLine;
    using TovanUtils::AsString;

    // Each value is the index of its word in kLightWords and becomes a line's nWord. The two lists
    // have to be changed together.
    enum ELightWord
    {
        eColour,
        eType,
        ePosition,
        eDirection,
        eAttenuation,
        eFalloff
    };
    // Indexes kMaterialWords in the same way, so a new property needs an entry at the same place
    // in both.
    enum EMaterialWord
    {
        eOpacity,
        eShininess,
        eAmbient,
        eDiffuse,
        eSpecular,
        eBlending,
        eBlendSrc,
        eBlendDest,
        eBlendOp,
        eBlendColour,
        eBlendFactor
    };

    // Drops w, so a light's position and direction show three components.
    YOLTVec3 Xyz(const YOLTVec4 &v)
    {
        return YOLTVec3(v.x, v.y, v.z);
    }

    // The text starts with " = " because it is joined straight to "Type". For an unknown type it
    // is empty, and the line reads just "Type".
    FX::FXString LightTypeText(EMEKLight e)
    {
        switch (e)
        {
            case EMEKLightPoint: return " = Point Light";
            case EMEKLightDirectional: return " = Directional Light";
            case EMEKLightSpot: return " = Spot Light";
            default: return FX::FXString();
        }
    }

    // The enum value indexes the names, so they must keep the enum's order. A value outside the
    // range gives an empty text and never reaches the array.
    FX::FXString BlendModeText(EBlendMode e)
    {
        static const char *const s_apszNames[] = {"Disabled", "Translucent", "Additive", "Modulate", "Custom"};
        return e >= 0 && e <= eBlendModeCustom ? s_apszNames[e] : "";
    }
}

FX::FXString ContainerTreeLines::Number(double f)
{
    char ac[48];
    // Six significant digits: 45.0 gives "45" and 1234567.0 gives "1.23457E+06". Even with a sign
    // and a three-digit exponent the text is far shorter than the buffer.
    std::snprintf(ac, sizeof ac, "%.*G", 6, f);
    return ac;
}

int ContainerTreeLines::MatchWord(const FX::FXString &sLabel, const std::vector<const char *> &vWords)
{
    // A word at the very start of the label is found at 0, so 0 counts as a match and just a
    // negative result means absent.
    for (size_t i = 0; i < vWords.size(); ++i)
        if (sLabel.find(vWords[i]) >= 0)
            return int(i);
    return -1;
}

// Has to name the same types as the cases in LightLines. If a type had its own lines there but
// were missing here, lines left from an earlier type would stay in the tree.
bool ContainerTreeLines::LightTypeKnown(EMEKLight eType)
{
    return eType == EMEKLightPoint || eType == EMEKLightDirectional || eType == EMEKLightSpot;
}

std::vector<SLine> ContainerTreeLines::LightLines(const SLight &l)
{
    std::vector<SLine> v = {{eColour, FX::FXString("Colour = ") + AsString(l.vColour), true},
                            {eType, FX::FXString("Type") + LightTypeText(l.eType), false}};
    // Both lines are built before the switch because a spot light needs the two of them, while a
    // point or directional light takes one.
    const SLine direction = {eDirection, FX::FXString("Direction = ") + AsString(Xyz(l.vDirection)), false};
    const SLine position = {ePosition, FX::FXString("Position = ") + AsString(Xyz(l.vPosition)), false};
    switch (l.eType)
    {
        case EMEKLightPoint: v.push_back(position); break;
        case EMEKLightDirectional: v.push_back(direction); break;
        case EMEKLightSpot:
            v.push_back(direction);
            v.push_back(position);
            v.push_back({eAttenuation,
                         "Attenuation:  Const=" + Number(l.fConstantAttenuation) +
                             ", Lin=" + Number(l.fLinearAttenuation) + ", Quad=" + Number(l.fQuadraticAttenuation),
                         false});
            v.push_back({eFalloff,
                         "Falloff: Angle=" + Number(l.fFalloffAngle) + ", Exponent=" + Number(l.fFalloffExponent),
                         false});
            break;
        default: break;
    }
    return v;
}

std::vector<SLine> ContainerTreeLines::CameraLines(const SCamera &c)
{
    return {{0, "FOV = " + Number(c.fFOV), false},
            {1, "Far = " + Number(c.fFar), false},
            {2, "Near = " + Number(c.fNear), false},
            {3, FX::FXString("From = ") + AsString(c.vFrom), false},
            {4, FX::FXString("To = ") + AsString(c.vTo), false},
            {5, FX::FXString("Up = ") + AsString(c.vUp), false}};
}

std::vector<SLine> ContainerTreeLines::MaterialLines(const CScene &s, unsigned m)
{
    const EBlendMode eMode = s.GetMaterialBlendMode(m);
    std::vector<SLine> v = {
        {eOpacity, "Opacity = " + Number(s.GetMaterialOpacity(m)), false},
        {eShininess, "Shininess = " + Number(s.GetMaterialShininess(m)), false},
        {eAmbient, FX::FXString("Ambient = ") + AsString(s.GetMaterialAmbient(m)), true},
        {eDiffuse, FX::FXString("Diffuse = ") + AsString(s.GetMaterialDiffuse(m)), true},
        {eSpecular, FX::FXString("Specular = ") + AsString(s.GetMaterialSpecular(m)), true},
        {eBlending, FX::FXString("Blending: ") + BlendModeText(eMode), false},
    };
    // Outside custom mode a material has the first six lines. Leaving out the five blend lines is
    // what makes the panel remove them when the mode changes.
    if (eMode != eBlendModeCustom)
        return v;
    const auto func = [](EMEKBlendFunc e) { return MEKUtils::GetStringFromEnumBlendFunc(e); };
    const auto op = [](EMEKBlendOp e) { return MEKUtils::GetStringFromEnumBlendOp(e); };
    v.push_back({eBlendSrc,
                 "Blend Src: RGB=" + func(s.GetMaterialBlendSourceRGB(m)) + "," +
                     " Alpha=" + func(s.GetMaterialBlendSourceAlpha(m)),
                 false});
    v.push_back({eBlendDest,
                 "Blend Dest: RGB=" + func(s.GetMaterialBlendDestRGB(m)) + ", " +
                     " Alpha=" + func(s.GetMaterialBlendDestAlpha(m)),
                 false});
    v.push_back(
        {eBlendOp,
         "Blend Op: RGB=" + op(s.GetMaterialBlendRGBOp(m)) + ", " + " Alpha=" + op(s.GetMaterialBlendAlphaOp(m)),
         false});
    v.push_back({eBlendColour, FX::FXString("Blend Colour = ") + AsString(s.GetMaterialBlendColour(m)), true});
    // The factor is shown as plain numbers, so unlike the blend colour it is not flagged as a
    // colour.
    v.push_back({eBlendFactor, FX::FXString("Blend Factor = ") + AsString(s.GetMaterialBlendFactor(m)), false});
    return v;
}
