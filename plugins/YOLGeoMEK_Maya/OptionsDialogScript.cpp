// OptionsDialogScript: the MEL of the exporter's options window.
#include "OptionsDialogScript.h"

namespace
{
    // Holds the whole options window as one MEL script and hands it out as a C string. Run by
    // Maya, the script defines its procedures and then calls YOL_BuildWindow, which creates the
    // controls, restores the saved values, sets which controls are enabled and shows the window.
    // Ok gathers the controls into one option string, stores it in option variables, closes the
    // window and calls YOLGeoMEK_Execute; Cancel closes the window and stores nothing. The state
    // shared between these steps is the named controls and Maya's option variables, so the names
    // used in the different procedures have to agree.
    const char kScript[] = R"MEL(// YOLGeoMEK options window.
// The values of option variables and text fields are only ever passed as values: none is pasted into
// MEL text, so no file name or setting can run as MEL.

// The vertex vector rows, in the order of the option string.
global proc string[] YOL_VectorRows()
{
    string $rows[] = {"psVcOptUVW0", "psVcOptUVW1", "psVcOptUVW2", "psVcOptUVW3", "psVcOptUVW4", "psVcOptUVW5",
                      "psVcOptUVW6", "psVcOptUVW7", "sVcOptBin", "sVcOptBoneInd", "sVcOptBoneWt", "sVcOptCol",
                      "sVcOptNor", "sVcOptPos", "sVcOptTan"};
    return $rows;
}

// The check boxes that saved options restore.
global proc string[] YOL_CheckBoxKeys()
{
    string $keys[] = {"bFixedPoint", "bFlipTextureV", "bIndexed", "bInterleaved", "bSortVtx", "bTangentSpace",
                      "exportControllers", "exportGeom", "exportMappingChannel", "exportMaterials", "exportNormals",
                      "exportSkin", "exportSplines", "exportVertexColor", "exportMatrices"};
    return $keys;
}

// 128 for the rows whose enable bits carry the dialog bit.
global proc int YOL_DialogBit(string $row)
{
    if ($row == "sVcOptCol" || $row == "sVcOptBoneInd" || $row == "sVcOptBoneWt")
        return 0;
    return 128;
}

// Whether a saved value is a whole number from $min to $max, as the export command reads one (no fraction,
// exponent or other base; beyond nine digits it is outside every range here). A value the window cannot take is
// named, and the control keeps its own.
global proc int YOL_Restorable(string $key, string $value, int $min, int $max)
{
    string $range = "a whole number from " + $min + " to " + $max;
    if ($max == $min + 1)
        $range = $min + " or " + $max;
    string $why = "";
    if (`match "^[-+]?[0-9]+$" $value` == "")
        $why = "is not " + $range;
    else
    {
        int $number = $value;
        if (size(`match "[1-9][0-9]*$" $value`) > 9 || $number < $min || $number > $max)
        {
            if ($max == $min + 1)
                $why = "is not " + $range;
            else
                $why = "is outside " + $min + " to " + $max;
        }
    }
    if ($why == "")
        return 1;
    warning ("The saved option " + $key + "=" + $value + " " + $why + "; it is not restored.");
    return 0;
}

global proc YOL_EnableRows(string $rows[], int $on)
{
    string $row;
    for ($row in $rows)
        rowLayout -edit -enable $on $row;
}

// One row of the vertex vector formats: its label, the data type menu and the axis check boxes a0 to a3.
global proc VectorFormat(string $row, string $label, int $type, int $a3Shown)
{
    string $annotation = "Data formats and axis-enables for each vector of the vertices";
    rowLayout -numberOfColumns 6 -columnWidth6 90 120 35 35 35 35 -annotation $annotation $row;
        text -label $label;
        optionMenu -annotation $annotation ($row + "_eType");
            menuItem -label "float";
            menuItem -label "int";
            menuItem -label "unsigned short";
            menuItem -label "RGBA";
            menuItem -label "ARGB";
            menuItem -label "D3DCOLOR";
            menuItem -label "UBYTE4";
            menuItem -label "DEC3N";
            menuItem -label "fixed 16.16";
            menuItem -label "unsigned byte";
            menuItem -label "short";
            menuItem -label "short, normalised";
            menuItem -label "byte";
            menuItem -label "byte, normalised";
        optionMenu -edit -select $type ($row + "_eType");
        checkBox -label "a0" -value 1 -annotation $annotation ($row + "_a0");
        checkBox -label "a1" -value 1 -annotation $annotation ($row + "_a1");
        checkBox -label "a2" -value 1 -annotation $annotation ($row + "_a2");
        checkBox -label "a3" -value $a3Shown -visible $a3Shown -annotation $annotation ($row + "_a3");
    setParent ..;
}

global proc exportSkin()
{
    int $on = `checkBox -query -value exportSkin`;
    string $rows[] = {"sVcOptBoneInd", "sVcOptBoneWt"};
    YOL_EnableRows($rows, $on);
    text -edit -enable $on YOL_BoneLimitLabel;
    intField -edit -enable $on dwBoneLimit;
}

global proc exportControllers()
{
}

global proc exportGeometry()
{
    int $on = `checkBox -query -value exportGeom`;
    frameLayout -edit -enable $on GEOM;
    if ($on)
    {
        exportSkin();
        exportColour();
        exportNormals();
        exportTangent();
        mappingChannels();
    }
}

global proc exportColour()
{
    string $rows[] = {"sVcOptCol"};
    YOL_EnableRows($rows, `checkBox -query -value exportVertexColor`);
}

global proc exportNormals()
{
    string $rows[] = {"sVcOptNor"};
    YOL_EnableRows($rows, `checkBox -query -value exportNormals`);
}

global proc exportTangent()
{
    string $rows[] = {"sVcOptTan", "sVcOptBin"};
    YOL_EnableRows($rows, `checkBox -query -value bTangentSpace`);
}

global proc mappingChannels()
{
    string $rows[] = {"psVcOptUVW0", "psVcOptUVW1", "psVcOptUVW2", "psVcOptUVW3", "psVcOptUVW4", "psVcOptUVW5",
                      "psVcOptUVW6", "psVcOptUVW7"};
    YOL_EnableRows($rows, `checkBox -query -value exportMappingChannel`);
}

// Restores the controls from MEKOptions, and the text fields, when options were saved.
global proc YOL_RestoreOptions()
{
    if (!`optionVar -exists "MEKOptions"`)
        return;
    string $checkKeys[] = YOL_CheckBoxKeys();
    string $rows[] = YOL_VectorRows();
    string $pairs[];
    tokenize(`optionVar -query "MEKOptions"`, " ", $pairs);
    string $pair;
    for ($pair in $pairs)
    {
        string $keyValue[];
        if (tokenize($pair, "=", $keyValue) < 2)
            continue;
        string $key = $keyValue[0];
        string $text = $keyValue[1];
        int $value = $text;
        if (stringArrayContains($key, $checkKeys))
        {
            if (YOL_Restorable($key, $text, 0, 1))
                checkBox -edit -value $value $key;
        }
        else if ($key == "eTriSort" || $key == "ePrimType")
        {
            if (YOL_Restorable($key, $text, 0, `optionMenu -query -numberOfItems $key` - 1))
                optionMenu -edit -select ($value + 1) $key;
        }
        else if ($key == "cS")
        {
            if (YOL_Restorable($key, $text, 1, `optionMenu -query -numberOfItems cS`))
                optionMenu -edit -select $value cS;
        }
        else if ($key == "dwBoneLimit")
        {
            // The field holds the values every writer takes; another keeps the field's 8.
            if (YOL_Restorable($key, $text, 1, 1024))
                intField -edit -value $value dwBoneLimit;
        }
        else
        {
            string $parts[];
            if (tokenize($key, ".", $parts) != 2 || !stringArrayContains($parts[0], $rows))
                continue;
            if ($parts[1] == "eType")
            {
                if (YOL_Restorable($key, $text, 1, `optionMenu -query -numberOfItems ($parts[0] + "_eType")`))
                    optionMenu -edit -select $value ($parts[0] + "_eType");
            }
            else if ($parts[1] == "nEnable")
            {
                if (YOL_Restorable($key, $text, 0, 255))
                {
                    int $bits = $value;
                    int $axis;
                    for ($axis = 0; $axis < 4; $axis++)
                    {
                        checkBox -edit -value ($bits % 2) ($parts[0] + "_a" + $axis);
                        $bits = $bits / 2;
                    }
                }
            }
        }
    }
    if (`optionVar -exists "MEKCommand"`)
        textField -edit -text `optionVar -query "MEKCommand"` Command;
    if (`optionVar -exists "MEKArgs"`)
        textField -edit -text `optionVar -query "MEKArgs"` Args;
    if (`optionVar -exists "MEKDir"`)
        textField -edit -text `optionVar -query "MEKDir"` Directory;
}

global proc onOK()
{
    optionVar -remove "MEKOptions";
    string $options = "bFixedPoint=" + `checkBox -query -value bFixedPoint`;
    string $firstKeys[] = {"bFlipTextureV", "bIndexed", "bInterleaved", "bSortVtx", "bTangentSpace"};
    string $key;
    for ($key in $firstKeys)
        $options += " " + $key + "=" + `checkBox -query -value $key`;
    $options += " cS=" + `optionMenu -query -select cS`;
    $options += " dwBoneLimit=" + `intField -query -value dwBoneLimit`;
    $options += " ePrimType=" + (`optionMenu -query -select ePrimType` - 1);
    $options += " eTriSort=" + (`optionMenu -query -select eTriSort` - 1);
    string $exportKeys[] = {"exportControllers", "exportGeom", "exportMappingChannel", "exportMaterials",
                            "exportNormals", "exportSkin", "exportSplines", "exportVertexColor", "exportMatrices"};
    for ($key in $exportKeys)
        $options += " " + $key + "=" + `checkBox -query -value $key`;
    string $rows[] = YOL_VectorRows();
    string $row;
    for ($row in $rows)
    {
        int $enable = YOL_DialogBit($row);
        int $bit = 1;
        int $axis;
        for ($axis = 0; $axis < 4; $axis++)
        {
            $enable += $bit * `checkBox -query -value ($row + "_a" + $axis)`;
            $bit *= 2;
        }
        $options += " " + $row + ".eType=" + `optionMenu -query -select ($row + "_eType")`;
        $options += " " + $row + ".nEnable=" + $enable;
    }
    optionVar -stringValue "MEKOptions" $options;
    optionVar -stringValue "MEKCommand" `textField -query -text Command`;
    optionVar -stringValue "MEKArgs" `textField -query -text Args`;
    optionVar -stringValue "MEKDir" `textField -query -text Directory`;

    string $file = `optionVar -query "MEKFile"`;
    string $mode = `optionVar -query "MEKMode"`;
    string $command = `optionVar -query "MEKCommand"`;
    string $arguments = `optionVar -query "MEKArgs"`;
    string $directory = `optionVar -query "MEKDir"`;
    deleteUI -window YOL_Window;
    YOLGeoMEK_Execute $file $options $mode $command $arguments $directory;
}

global proc onAbout()
{
    string $message = "YOLGeoMEK Version " + `optionVar -query "MEKVersion"` + "\n"
                    + "Build " + `optionVar -query "MEKBuild"` + "\n\n"
                    + "Data exporter from CORVANE.\n"
                    + "Tessaline Technologies Ltd.\n"
                    + "https://developer.tessaline.example\n"
                    + "devtools@tessaline.example";
    confirmDialog -title "About YOLGeoMEK" -message $message -button "Ok";
}

global proc onCancel()
{
    deleteUI -window YOL_Window;
}

global proc YOL_BuildWindow()
{
    if (`window -exists YOL_Window`)
        deleteUI -window YOL_Window;
    windowPref -enableAll 0;
    window -widthHeight 660 710 -sizeable 0 -title (`optionVar -query "MEKFile"` + " - YOLGeoMEK") YOL_Window;
    string $form = `formLayout`;

    string $exportFrame = `frameLayout -label "Export options" -width 180 -height 500`;
        columnLayout;
            checkBox -label "Export geometry" -value 1 -annotation "Export the meshes - vertex and triangle data" -changeCommand "exportGeometry" exportGeom;
            checkBox -label "Export splines" -value 1 -visible 0 -annotation "Export splines" exportSplines;
            checkBox -label "Export materials" -value 1 -annotation "Export materials" exportMaterials;
            checkBox -label "Fixed point" -value 1 -annotation "Generate fixed-point values (rather than floating point) for all data - e.g. node positions and rotations - does not affect vertices" bFixedPoint;
            frameLayout -label "Animation";
                columnLayout;
                    checkBox -label "Export controllers" -value 0 -annotation "Export node animation arrays" -changeCommand "exportControllers" exportControllers;
                setParent ..;
            setParent ..;
            frameLayout -label "Coordinate system";
                columnLayout;
                    optionMenu -annotation "Select which coordinate system exported data should occupy" cS;
                        menuItem -label "DirectX";
                        menuItem -label "OpenGL";
                    optionMenu -edit -select 2 cS;
                setParent ..;
            setParent ..;
        setParent ..;
    setParent ..;

    string $geometryFrame = `frameLayout -label "Geometry options" -width 430 -height 500 GEOM`;
        scrollLayout;
        columnLayout;
            checkBox -label "Normals" -value 1 -annotation "Export per-vertex normals" -changeCommand "exportNormals" exportNormals;
            checkBox -label "Vertex colours" -value 1 -annotation "Export per-vertex colours" -changeCommand "exportColour" exportVertexColor;
            checkBox -label "Mapping channels" -value 1 -annotation "Export mapping channels (texture coordinates)" -changeCommand "mappingChannels" exportMappingChannel;
            checkBox -label "Flip V (TexCoord)" -value 0 -annotation "Flip V of texture coordinates" bFlipTextureV;
            checkBox -label "Generate tangent-space" -value 1 -annotation "Calculate and export tangents and binormals for vertices; uses mapping channel 0" -changeCommand "exportTangent" bTangentSpace;
            checkBox -label "Interleave vectors" -value 1 -annotation "Interleave vertex data: use Array of Structures rather than Structure of Arrays" bInterleaved;
            checkBox -label "Export Matrices" -value 0 -annotation "Export transformations as matrices" exportMatrices;
            frameLayout -label "Vertex vector formats";
                columnLayout;
                    VectorFormat("sVcOptPos", "Position", 1, 0);
                    VectorFormat("sVcOptNor", "Normal", 1, 0);
                    VectorFormat("sVcOptTan", "Tangent", 1, 0);
                    VectorFormat("sVcOptBin", "Binormal", 1, 0);
                    VectorFormat("sVcOptCol", "Colour", 5, 1);
                    VectorFormat("sVcOptBoneInd", "Bone indices", 2, 1);
                    VectorFormat("sVcOptBoneWt", "Bone weights", 1, 1);
                    VectorFormat("psVcOptUVW0", "UVW0", 1, 0);
                    VectorFormat("psVcOptUVW1", "UVW1", 1, 0);
                    VectorFormat("psVcOptUVW2", "UVW2", 1, 0);
                    VectorFormat("psVcOptUVW3", "UVW3", 1, 0);
                    VectorFormat("psVcOptUVW4", "UVW4", 1, 0);
                    VectorFormat("psVcOptUVW5", "UVW5", 1, 0);
                    VectorFormat("psVcOptUVW6", "UVW6", 1, 0);
                    VectorFormat("psVcOptUVW7", "UVW7", 1, 0);
                setParent ..;
            setParent ..;
            frameLayout -label "Skin";
                columnLayout;
                    checkBox -label "Export skin modifiers" -value 0 -annotation "Export bone weights and indices for skinned meshes" -changeCommand "exportSkin" exportSkin;
                    rowLayout -numberOfColumns 2;
                        text -label "Max simultaneous matrices" -enable 0 YOL_BoneLimitLabel;
                        intField -value 8 -minValue 1 -maxValue 1024 -enable 0 -annotation "Enter how large a palette of bones may be indexed into when rendering, 1 to 1024" dwBoneLimit;
                    setParent ..;
                setParent ..;
            setParent ..;
            frameLayout -label "Primitive type";
                columnLayout;
                    optionMenu -annotation "Export a triangle list, or a list of triangle strips" ePrimType;
                        menuItem -label "Triangle list";
                        menuItem -label "Triangle strips";
                    checkBox -label "Indexed" -value 1 -annotation "Use indexed geometry; if not selected, geometry will be de-indexed, producing larger vertex arrays and no index array" bIndexed;
                setParent ..;
            setParent ..;
            frameLayout -label "Triangle sorting method";
                columnLayout;
                    optionMenu -annotation "Sort triangle-indices to improve the performance of a post-TnL cache" eTriSort;
                        menuItem -label "None";
                        menuItem -label "YOLTGeometrySort";
                        if (`optionVar -query "D3DPresent"` == "1")
                            menuItem -label "D3DX";
                        menuItem -label "YOLTTriStrip";
                    checkBox -label "Sort vertices" -value 1 -annotation "Sort vertices to improve the performance of a vertex-read memory cache" bSortVtx;
                setParent ..;
            setParent ..;
        setParent ..;
        setParent ..;
    setParent ..;

    string $commandFrame = `frameLayout -label "Post-export command-line" -width 615 -height 115`;
        columnLayout;
            rowLayout -numberOfColumns 2 -columnWidth2 140 460;
                text -label "Command";
                textField -width 450 -annotation "This file will be launched after the export is complete" Command;
            setParent ..;
            rowLayout -numberOfColumns 2 -columnWidth2 140 460;
                text -label "Command arguments";
                textField -width 450 -annotation "These command-line parameters will be used when launching the above file" Args;
            setParent ..;
            rowLayout -numberOfColumns 2 -columnWidth2 140 460;
                text -label "Working directory";
                textField -width 450 -annotation "The command will be executed in this directory" Directory;
            setParent ..;
        setParent ..;
    setParent ..;

    string $ok = `button -label "Ok" -width 72 -height 24 -command "onOK"`;
    string $cancel = `button -label "Cancel" -width 72 -height 24 -command "onCancel"`;
    string $about = `button -label "About" -width 72 -height 24 -command "onAbout"`;

    formLayout -edit
        -attachForm $exportFrame "top" 5 -attachForm $exportFrame "left" 5
        -attachForm $geometryFrame "top" 5 -attachControl $geometryFrame "left" 10 $exportFrame
        -attachControl $commandFrame "top" 5 $exportFrame -attachForm $commandFrame "left" 5
        -attachControl $ok "top" 10 $commandFrame -attachForm $ok "left" 5
        -attachControl $cancel "top" 10 $commandFrame -attachControl $cancel "left" 5 $ok
        -attachControl $about "top" 10 $commandFrame -attachForm $about "right" 5
        $form;

    YOL_RestoreOptions();
    exportGeometry();
    showWindow YOL_Window;
}

YOL_BuildWindow();
)MEL";
} // namespace

// Returns the constant itself, not a copy: the pointer stays valid while the plug-in is loaded,
// and the caller must not free it. The script reads variables that WriterMel's statements set, so
// those have to run first: MEKFile gives the window title and D3DPresent decides on the D3DX item
// while the window is being built, MEKFile and MEKMode are read again on Ok, and MEKVersion and
// MEKBuild when About is pressed.
const char *OptionsDialogScript()
{
    return kScript;
}
