// The property lines of the container tree: the labels of a light's, a camera's and a material's lines and
// the words that recognise an existing line, built without widgets.
#pragma once

#include <fx.h>

#include <vector>

#include "SceneRecords.h"

class CScene;

namespace ContainerTreeLines
{
    // One line: the word that recognises it, its label, and whether it shows a colour (colour-mixer icon).
    struct SLine
    {
        int nWord; // index into the kind's word table
        FX::FXString sLabel;
        bool bColour;
    };

    // A number as the trees show it: printf "%.*G" with precision 6.
    FX::FXString Number(double f);

    // Word tables in matching order: a line is the first word found anywhere in its label.
    extern const std::vector<const char *> kLightWords;    // Colour, Type, Position, Direction, Attenuation, Falloff
    extern const std::vector<const char *> kCameraWords;   // FOV, Far, Near, From, To, Up
    extern const std::vector<const char *> kMaterialWords; // Opacity ... Blending, Blend Src ... Blend Factor
    // Index of the first word of the table found in the label, or -1.
    int MatchWord(const FX::FXString &sLabel, const std::vector<const char *> &vWords);

    // The lines a light of its type has, in creation order: point Colour, Type, Position; directional Colour,
    // Type, Direction; spot Colour, Type, Direction, Position, Attenuation, Falloff; another type Colour, Type.
    std::vector<SLine> LightLines(const SLight &sLight);
    // True for the three known types, whose other lines are removed.
    bool LightTypeKnown(EMEKLight eType);
    // FOV, Far, Near, From, To, Up.
    std::vector<SLine> CameraLines(const SCamera &sCamera);
    // Opacity, Shininess, Ambient, Diffuse, Specular, Blending, and in custom blend mode Blend Src, Blend Dest,
    // Blend Op, Blend Colour, Blend Factor.
    std::vector<SLine> MaterialLines(const CScene &scene, unsigned nMaterial);
}
