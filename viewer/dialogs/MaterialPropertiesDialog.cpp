// CMaterialPropertiesDialog: the window, the values at opening, live edits through the scene's material setters,
// the effect names of the effect file, the blend presets, the Accept checks and the restore on Cancel.
#include "MaterialPropertiesDialog.h"

#include <unistd.h>

#include <stdexcept>

#include "DialogIcons.h"
#include "DialogLayout.h"
#include "EffectFileUtils.h"
#include "MEKUtils.h"
#include "MessageReporter.h"
#include "OGLUtils.h"
#include "ShaderTabPage.h"
#include "TovanFileFormats.h"
#include "TovanUtils.h"
#include "YOLTInputFile.h"

using Dialog = CMaterialPropertiesDialog;

// Edits one material of the scene while its window is open: the constructor builds the widgets,
// then reads the material into them and keeps a copy of each value. FOX sends widget messages
// through this map to handlers that check the text, colour the field by the result and write a
// valid value to the scene at once. The scene therefore holds the current state, and the blend
// widgets are refilled from it after a preset is chosen. Accept runs the checks again over the
// fields, while Cancel needs the saved copies to undo the edits already made. Handlers shared by
// several widgets tell them apart by sender or by consecutive message ids.
FXDEFMAP(CMaterialPropertiesDialog)
CMaterialPropertiesDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_OK, CTovanDialogCommon::onCmdOk),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_EFFECT_SOURCE, Dialog::onCmdSelectRadio),
    FXMAPFUNC(SEL_UPDATE, Dialog::ID_EFFECT_SOURCE, Dialog::onUpdSelectRadio),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_BROWSE_EFFECT_FILE, Dialog::onCmdBrowseEffectFileDialog),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_BROWSE_TEXTURE_FILE, Dialog::onCmdBrowseTextureFileDialog),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_AMBIENT_BUTTON, Dialog::onCmdAmbientDialog),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_DIFFUSE_BUTTON, Dialog::onCmdDiffuseDialog),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_SPECULAR_BUTTON, Dialog::onCmdSpecularDialog),
    FXMAPFUNC(SEL_UPDATE, Dialog::ID_AMBIENT_BUTTON, Dialog::onUpdButtonAmbient),
    FXMAPFUNC(SEL_UPDATE, Dialog::ID_DIFFUSE_BUTTON, Dialog::onUpdButtonDiffuse),
    FXMAPFUNC(SEL_UPDATE, Dialog::ID_SPECULAR_BUTTON, Dialog::onUpdButtonSpecular),
    FXMAPFUNC(SEL_CHANGED, Dialog::ID_AMBIENT_COLOUR_DIALOG, Dialog::onChgAmbientColourDialog),
    FXMAPFUNC(SEL_CHANGED, Dialog::ID_DIFFUSE_COLOUR_DIALOG, Dialog::onChgDiffuseColourDialog),
    FXMAPFUNC(SEL_CHANGED, Dialog::ID_SPECULAR_COLOUR_DIALOG, Dialog::onChgSpecularColourDialog),
    FXMAPFUNC(SEL_CHANGED, Dialog::ID_MATERIAL_NAME, Dialog::onChgMaterialName),
    FXMAPFUNC(SEL_CHANGED, Dialog::ID_EFFECT_FILE_NAME, Dialog::onChgEffectFileName),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_EFFECT_NAME, Dialog::onChgEffectName),
    FXMAPFUNC(SEL_CHANGED, Dialog::ID_EFFECT_NAME, Dialog::onChgEffectName),
    FXMAPFUNC(SEL_CHANGED, Dialog::ID_TEXTURE_NAME, Dialog::onChgTextureName),
    FXMAPFUNC(SEL_CHANGED, Dialog::ID_OPACITY, Dialog::onChgOpacity),
    FXMAPFUNC(SEL_CHANGED, Dialog::ID_SHININESS, Dialog::onChgSininess),
    FXMAPFUNCS(SEL_CHANGED, Dialog::ID_AMBIENT_RED, Dialog::ID_AMBIENT_BLUE, Dialog::onChgAmbient),
    FXMAPFUNCS(SEL_CHANGED, Dialog::ID_DIFFUSE_RED, Dialog::ID_DIFFUSE_BLUE, Dialog::onChgDiffuse),
    FXMAPFUNCS(SEL_CHANGED, Dialog::ID_SPECULAR_RED, Dialog::ID_SPECULAR_BLUE, Dialog::onChgSpecular),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_BLEND_PRESET, Dialog::onCmdBlendRadio),
    FXMAPFUNC(SEL_UPDATE, Dialog::ID_BLEND_PRESET, Dialog::onUpdBlendRadio),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_BLEND_SOURCE_RGB, Dialog::onChgBlendSourceRGB),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_BLEND_SOURCE_ALPHA, Dialog::onChgBlendSourceAlpha),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_BLEND_DEST_RGB, Dialog::onChgBlendDestRGB),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_BLEND_DEST_ALPHA, Dialog::onChgBlendDestAlpha),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_BLEND_RGB_OP, Dialog::onChgBlendRGBOp),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_BLEND_ALPHA_OP, Dialog::onChgBlendAlphaOp),
    FXMAPFUNCS(SEL_UPDATE, Dialog::ID_BLEND_SOURCE_RGB, Dialog::ID_BLEND_COLOUR_ALPHA, Dialog::onUpdBlendOption),
    FXMAPFUNCS(SEL_CHANGED, Dialog::ID_BLEND_COLOUR_RED, Dialog::ID_BLEND_COLOUR_ALPHA, Dialog::onChgBlendColour),
    FXMAPFUNC(SEL_COMMAND, Dialog::ID_BLEND_COLOUR_BUTTON, Dialog::onCmdBlendColourDialog),
    FXMAPFUNC(SEL_UPDATE, Dialog::ID_BLEND_COLOUR_BUTTON, Dialog::onUpdButtonBlendColour),
    FXMAPFUNC(SEL_CHANGED, Dialog::ID_BLEND_COLOUR_DIALOG, Dialog::onChgBlendColourDialog),
    FXMAPFUNCS(SEL_CHANGED, Dialog::ID_BLEND_FACTOR_RED, Dialog::ID_BLEND_FACTOR_ALPHA, Dialog::onChgBlendFactor),
    FXMAPFUNCS(SEL_UPDATE, Dialog::ID_BLEND_FACTOR_RED, Dialog::ID_BLEND_FACTOR_ALPHA, Dialog::onUpdBlendOption),
};

// A message that the map does not list is looked up next in the map of the base class named here.
// ARRAYNUMBER counts the table, so adding an entry needs no change on this line.
FXIMPLEMENT(CMaterialPropertiesDialog, CTovanDialogCommon, CMaterialPropertiesDialogMap,
            ARRAYNUMBER(CMaterialPropertiesDialogMap))

// Handlers send these numbers to the object itself and hand some to the colour dialog.
static_assert(Dialog::ID_EFFECT_FILE_NAME == 11 && Dialog::ID_AMBIENT_RED == 16 && Dialog::ID_BLEND_PRESET == 25 &&
                  Dialog::ID_BLEND_COLOUR_RED == 32 && Dialog::ID_BLEND_COLOUR_DIALOG == 37 &&
                  Dialog::ID_BLEND_FACTOR_ALPHA == 41,
              "message ids");

using DialogLayout::FieldNumber;
using DialogLayout::Number;

namespace
{
    // Sizes in pixels, except the two column counts, which are text widths, and
    // kEffectNameVisible, which is the number of rows the drop-down list shows.
    const int kPadding = 4;
    const int kLabelPadding = 2;
    const int kIndentedMatrix = 30;
    const int kEffectNameColumns = 21;
    const int kEffectNameVisible = 5;
    const int kBlendComboColumns = 30;
    const int kColourButtonSize = 48;
    const int kButtonPadding = 20;

    // The position in this list is also the numeric EBlendMode value: InitValues compares the
    // index with the mode and onCmdBlendRadio casts the index back to a mode. Reordering the names
    // alone would make a button set another mode than its label says.
    const char *const kPresetNames[5] = {"Disable Blending", "Translucent", "Additive", "Modulate", "Custom"};
    // The ambient, diffuse and specular loops stop after the first three entries; the blend colour
    // uses the fourth as well. ValidData also builds its messages from these words.
    const char *const kColourLabels[4] = {"Red", "Green", "Blue", "Alpha"};
    const char *const kFactorLabels[4] = {"Red component", "Green component", "Blue component", "Aalpha component"};
    // Indices of the blend combos.
    enum EBlendCombo
    {
        // The first four values also index m_aeSavedFunc and the local array in ShowBlendState,
        // and the whole order has to match the message ids that BuildRightColumn calculates from
        // ID_BLEND_SOURCE_RGB. The two operations have their own saved array, indexed 0 and 1.
        eSourceRGB,
        eSourceAlpha,
        eDestRGB,
        eDestAlpha,
        eRGBOp,
        eAlphaOp
    };

    // The helpers from here on create widgets with new and never delete them, because a FOX parent
    // window owns its children and destroys them with itself.
    FXGroupBox *Group(FXComposite *pParent, const char *pszTitle)
    {
        return new FXGroupBox(pParent, pszTitle, GROUPBOX_NORMAL | FRAME_RIDGE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                              0, kPadding, kPadding, kPadding, kPadding, kPadding, kPadding);
    }

    // A two-column matrix of labelled widgets; nLeft is its left padding.
    FXMatrix *PairMatrix(FXComposite *pParent, int nLeft, FXuint nOptions = LAYOUT_CENTER_X | LAYOUT_CENTER_Y)
    {
        // With MATRIX_BY_COLUMNS and 2 the children fill the cells row by row in the order they
        // are created. Each label must therefore be followed by exactly one widget; a field with a
        // button beside it has to be wrapped in a Row to count as one cell.
        return new FXMatrix(pParent, 2, MATRIX_BY_COLUMNS | nOptions, 0, 0, 0, 0, nLeft, kPadding, kPadding, kPadding,
                            kPadding, kPadding);
    }

    void Label(FXComposite *pParent, const char *pszText)
    {
        new FXLabel(pParent, pszText, nullptr, LABEL_NORMAL, 0, 0, 0, 0, kLabelPadding, kLabelPadding, kLabelPadding,
                    kLabelPadding);
    }

    // Creates an edit field that reports to pTarget under nId. The id decides which entry of the
    // message map sees the typing, so it has to be the one whose handler reads this very field.
    FXTextField *Field(FXComposite *pParent, FXObject *pTarget, FXSelector nId)
    {
        return new FXTextField(pParent, DialogLayout::kFieldColumns, pTarget, nId, TEXTFIELD_NORMAL | FRAME_SUNKEN, 0,
                               0, 0, 0, kLabelPadding, kLabelPadding, kLabelPadding, kLabelPadding);
    }

    // COMBOBOX_NORMAL leaves the text editable, so a combo can hold a string that is not in its
    // list. That is why the handlers check the text and do not rely on the selected index.
    FXComboBox *Combo(FXComposite *pParent, int nColumns, FXObject *pTarget, FXSelector nId, int nVisible)
    {
        FXComboBox *p = new FXComboBox(pParent, nColumns, pTarget, nId, COMBOBOX_NORMAL | FRAME_SUNKEN, 0, 0, 0, 0,
                                       kLabelPadding, kLabelPadding, kLabelPadding, kLabelPadding);
        p->setNumVisible(nVisible);
        return p;
    }

    // The button has no text or icon, so it needs a fixed size to be visible as a swatch. Its
    // colour comes later from the SEL_UPDATE handlers, which set the background from the matching
    // fields.
    FXButton *ColourButton(FXComposite *pParent, FXObject *pTarget, FXSelector nId)
    {
        return new FXButton(pParent, FXString(), nullptr, pTarget, nId,
                            BUTTON_NORMAL | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT | LAYOUT_CENTER_Y, 0, 0,
                            kColourButtonSize, kColourButtonSize);
    }

    // A frame without outer padding, so that nesting it inside a group or a matrix cell adds no
    // extra margin; only the gap between its children is set.
    FXHorizontalFrame *Row(FXComposite *pParent, FXuint nOptions)
    {
        return new FXHorizontalFrame(pParent, nOptions, 0, 0, 0, 0, 0, 0, 0, 0, kPadding, kPadding);
    }

    // A file field's text names a regular file that opens for reading (relative to the current directory); the
    // open never waits for a FIFO's writer.
    bool FileOpens(const FXString &sPath)
    {
        // The descriptor serves only as proof that the file can be opened and is closed again
        // straight away. Since this runs on each keystroke in a file field, leaving it open would
        // use up descriptors.
        const int fd = YOLTOpenInputFile(sPath.text());
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }

    // Makes directory names comparable as text. The length test keeps a lone root separator:
    // "/models//" becomes "/models", while "/" stays "/". The argument is a copy, so the caller's
    // string does not change.
    FXString WithoutTrailingSeparator(FXString s)
    {
        while (s.length() > 1 && ISPATHSEP(s[s.length() - 1]))
            s.trunc(s.length() - 1);
        return s;
    }

    // Exact comparison is intended: the question is whether the scene still holds the very value
    // saved at opening, and a tolerance would leave small edits in place on Cancel. A NaN
    // component compares unequal even to itself and so counts as changed.
    bool SameVector(const YOLTVec3 &a, const YOLTVec3 &b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }

    bool SameVector(const YOLTVec4 &a, const YOLTVec4 &b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }

    // Fills nCount fields from nCount consecutive floats; both arrays must be at least that long.
    // setText called this way sends no SEL_CHANGED, so showing values does not trigger the
    // handlers that write to the scene.
    void Show(FXTextField *const apFields[], const float *pValues, int nCount)
    {
        for (int i = 0; i < nCount; ++i)
            apFields[i]->setText(Number(pValues[i]));
    }
}

// The owner is dereferenced before the index is checked, so it must not be null even when the
// material does not exist.
CMaterialPropertiesDialog::CMaterialPropertiesDialog(FXWindow *pOwner, CScene *pScene, COutputController *pOutput,
                                                     int nMaterial)
    : CTovanDialogCommon(pOwner->getApp(), pScene, pOutput), m_nMaterial(nMaterial)
{
    // Every later unsigned(m_nMaterial) relies on this check, because a negative index would turn
    // into a huge one. An index out of range leaves without building the window or reading any
    // values.
    if (nMaterial < 0 || nMaterial >= int(m_pScene->NumberOfMaterials()))
        return;
    BuildWindow(pOwner);
    // Has to come after BuildWindow, since it writes straight into the widgets created there.
    InitValues();
}

void CMaterialPropertiesDialog::BuildWindow(FXWindow *pOwner)
{
    // The title takes the name the material has at opening. Renaming it in the dialog changes the
    // scene but not this title.
    m_pDialogBox =
        DialogLayout::NewDialogBox(pOwner, "Material Properties: " + m_pScene->GetMaterialName(unsigned(m_nMaterial)),
                                   DialogIcons::TitlebarIcon(DialogIcons::eAssignMaterialIcon));
    FXHorizontalFrame *pColumns = Row(m_pDialogBox, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    const FXuint nColumn = LAYOUT_FILL_X | LAYOUT_FILL_Y;
    // The frames are packed in creation order, so this call puts the material, effect and colour
    // groups on the left and the next one puts blending on the right.
    BuildLeftColumn(new FXVerticalFrame(pColumns, nColumn, 0, 0, 0, 0, 0, 0, 0, 0, kPadding, kPadding));
    BuildRightColumn(new FXVerticalFrame(pColumns, nColumn, 0, 0, 0, 0, 0, 0, 0, 0, kPadding, kPadding));
}

// Creates the widgets empty and stores the pointers that InitValues and the handlers need. No
// scene values are read here, so the order of the calls only decides the layout.
void CMaterialPropertiesDialog::BuildLeftColumn(FXComposite *pColumn)
{
    FXMatrix *pName = PairMatrix(Group(pColumn, "Material Name"), kPadding);
    Label(pName, "Material Name");
    m_pName = Field(pName, this, ID_MATERIAL_NAME);

    FXVerticalFrame *pSource =
        new FXVerticalFrame(Group(pColumn, "Effect File"), LAYOUT_CENTER_X | LAYOUT_CENTER_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // Both radio buttons send ID_EFFECT_SOURCE, so onCmdSelectRadio compares the sender with the
    // two stored pointers to learn which one was pressed.
    m_pUseEffectFile = new FXRadioButton(pSource, "Use Effect File", this, ID_EFFECT_SOURCE);
    // Leaving out the horizontal centring lets the left padding of 30 show as an indent, which
    // places these fields visibly under their radio button.
    FXMatrix *pEffect = PairMatrix(pSource, kIndentedMatrix, LAYOUT_CENTER_Y);
    Label(pEffect, "Effect File");
    FXHorizontalFrame *pEffectRow = Row(pEffect, 0);
    m_pEffectFile = Field(pEffectRow, this, ID_EFFECT_FILE_NAME);
    m_pBrowseEffectFile = new FXButton(pEffectRow, "Browse...", nullptr, this, ID_BROWSE_EFFECT_FILE, BUTTON_NORMAL);
    Label(pEffect, "Effect Name");
    m_pEffectName = Combo(pEffect, kEffectNameColumns, this, ID_EFFECT_NAME, kEffectNameVisible);
    m_pNoEffectFile = new FXRadioButton(pSource, "No Effect File", this, ID_EFFECT_SOURCE);
    FXMatrix *pTexture = PairMatrix(pSource, kIndentedMatrix, LAYOUT_CENTER_Y);
    Label(pTexture, "Texture");
    FXHorizontalFrame *pTextureRow = Row(pTexture, 0);
    m_pTexture = Field(pTextureRow, this, ID_TEXTURE_NAME);
    m_pBrowseTexture = new FXButton(pTextureRow, "Browse...", nullptr, this, ID_BROWSE_TEXTURE_FILE, BUTTON_NORMAL);

    FXMatrix *pParameters = PairMatrix(Group(pColumn, "Parameters"), kPadding);
    Label(pParameters, "Opacity");
    m_pOpacity = Field(pParameters, this, ID_OPACITY);
    Label(pParameters, "Shininess");
    m_pShininess = Field(pParameters, this, ID_SHININESS);

    // The member arrays decay to pointers here, so writing through apFields in the loop fills
    // m_apAmbient, m_apDiffuse and m_apSpecular themselves and not copies of them.
    const struct
    {
        const char *pszTitle;
        FXTextField **apFields;
        FXSelector nFirstId, nButtonId;
    } aColours[] = {{"Ambient Colour", m_apAmbient, ID_AMBIENT_RED, ID_AMBIENT_BUTTON},
                    {"Diffuse Colour", m_apDiffuse, ID_DIFFUSE_RED, ID_DIFFUSE_BUTTON},
                    {"Specular Colour", m_apSpecular, ID_SPECULAR_RED, ID_SPECULAR_BUTTON}};
    for (const auto &colour : aColours)
    {
        FXHorizontalFrame *pRow = Row(Group(pColumn, colour.pszTitle), LAYOUT_CENTER_X);
        FXMatrix *pMatrix = PairMatrix(pRow, kPadding);
        for (int i = 0; i < 3; ++i)
        {
            Label(pMatrix, kColourLabels[i]);
            // Red, green and blue need consecutive ids: i = 2 gives nFirstId + 2, which must be
            // the blue id that ends the range in the message map.
            colour.apFields[i] = Field(pMatrix, this, colour.nFirstId + FXSelector(i));
        }
        // The pointer is not kept, because the button is reached again as the sender of its own
        // command and update messages.
        ColourButton(pRow, this, colour.nButtonId);
    }
}

// Stores the preset buttons, combos and fields by index, so the loops here and in InitValues,
// ShowBlendState and ValidData have to agree on the order of the components.
void CMaterialPropertiesDialog::BuildRightColumn(FXComposite *pColumn)
{
    FXVerticalFrame *pPresets = new FXVerticalFrame(Group(pColumn, "Blending"), LAYOUT_CENTER_X);
    for (int i = 0; i < 5; ++i)
        m_apPreset[i] = new FXRadioButton(pPresets, kPresetNames[i], this, ID_BLEND_PRESET);

    // The last column is the number of rows shown. It equals the number of names that InitValues
    // puts into the list, so the drop-down needs no scrolling.
    const struct
    {
        const char *pszTitle, *pszRGB, *pszAlpha;
        int nVisible;
    } aBlends[] = {
        {"Blend Source", "RGB source", "Alpha source", MEKUtils::GetNumberOfValidSrcBlendFuncs()},
        {"Blend Destination", "RGB destination", "Alpha destination", MEKUtils::GetNumberOfValidDestBlendFuncs()},
        {"Blend Operation", "RGB Operation", "Alpha Operation", MEKUtils::GetNumberOfBlendOps()}};
    // Each pass makes one RGB and one alpha combo. For k = 1 the indices are 2 and 3, that is
    // eDestRGB and eDestAlpha, and the ids are ID_BLEND_SOURCE_RGB + 2 and ID_BLEND_SOURCE_ALPHA +
    // 2. This holds only while RGB and alpha ids alternate in the order source, destination,
    // operation.
    for (int k = 0; k < 3; ++k)
    {
        FXMatrix *pMatrix = PairMatrix(Row(Group(pColumn, aBlends[k].pszTitle), LAYOUT_CENTER_X), kIndentedMatrix);
        Label(pMatrix, aBlends[k].pszRGB);
        m_apBlend[2 * k] =
            Combo(pMatrix, kBlendComboColumns, this, ID_BLEND_SOURCE_RGB + FXSelector(2 * k), aBlends[k].nVisible);
        Label(pMatrix, aBlends[k].pszAlpha);
        m_apBlend[2 * k + 1] =
            Combo(pMatrix, kBlendComboColumns, this, ID_BLEND_SOURCE_ALPHA + FXSelector(2 * k), aBlends[k].nVisible);
    }

    FXHorizontalFrame *pColourRow = Row(Group(pColumn, "Blend Colour"), LAYOUT_CENTER_X);
    FXMatrix *pColour = PairMatrix(pColourRow, kIndentedMatrix);
    for (int i = 0; i < 4; ++i)
    {
        Label(pColour, kColourLabels[i]);
        m_apBlendColour[i] = Field(pColour, this, ID_BLEND_COLOUR_RED + FXSelector(i));
    }
    // Besides opening the colour dialog, this id has an update handler that both colours the
    // button and greys it out when the preset is not the custom one.
    ColourButton(pColourRow, this, ID_BLEND_COLOUR_BUTTON);

    FXMatrix *pFactor = PairMatrix(Row(Group(pColumn, "Blend Factors"), LAYOUT_CENTER_X), kIndentedMatrix);
    for (int i = 0; i < 4; ++i)
    {
        Label(pFactor, kFactorLabels[i]);
        m_apBlendFactor[i] = Field(pFactor, this, ID_BLEND_FACTOR_RED + FXSelector(i));
    }

    FXHorizontalFrame *pButtons =
        new FXHorizontalFrame(pColumn, PACK_UNIFORM_WIDTH | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, kPadding,
                              kPadding, kPadding, kPadding, kPadding, kPadding);
    const FXuint nButton = BUTTON_DEFAULT | FRAME_RAISED | FRAME_THICK | LAYOUT_RIGHT;
    // Children with LAYOUT_RIGHT are packed from the right edge, so Accept, created first, stands
    // to the right of Cancel. It reports to this object, where the map leads ID_OK to the common
    // onCmdOk.
    FXButton *pAccept = new FXButton(pButtons, "&Accept", nullptr, this, ID_OK, BUTTON_INITIAL | nButton, 0, 0, 0, 0,
                                     kButtonPadding, kButtonPadding, kLabelPadding, kLabelPadding);
    // Cancel goes directly to the dialog box and not through this object's map, so ending the
    // dialog this way does not depend on the fields being valid.
    new FXButton(pButtons, "&Cancel", nullptr, m_pDialogBox, FXDialogBox::ID_CANCEL, nButton, 0, 0, 0, 0,
                 kButtonPadding, kButtonPadding, kLabelPadding, kLabelPadding);
    pAccept->setFocus();
}

// Reads the material once, keeping each value in a saved member and showing it in its widget. It
// only reads the scene, so opening the dialog changes nothing, and RestoreInitialValues can later
// compare against these members.
void CMaterialPropertiesDialog::InitValues()
{
    const unsigned n = unsigned(m_nMaterial);
    m_sSavedName = m_pScene->GetMaterialName(n);
    m_pName->setText(m_sSavedName);

    const bool bEffectFile = m_pScene->IsMaterialEffectFileEffect(n);
    m_pUseEffectFile->setCheck(bEffectFile);
    m_pNoEffectFile->setCheck(!bEffectFile);
    // Only the button for choosing an effect file is disabled under OpenGL ES 1; the texture
    // choice stays available.
    if (m_pScene->GetAPIType() == eAPIOGLES1)
        m_pUseEffectFile->disable();

    // The saved name stays exactly as the scene gave it, while the field shows a short form for a
    // file in the model's folder. With the folder "/models", "/models/water.fx" appears as
    // "water.fx", but "/other/water.fx" keeps its full path.
    m_sSavedEffectFile = m_pScene->GetMaterialEffectFileName(n);
    const bool bInModelFolder = FXPath::directory(m_sSavedEffectFile) == m_pScene->GetMekDirectory();
    m_pEffectFile->setText(bInModelFolder ? FXPath::name(m_sSavedEffectFile) : m_sSavedEffectFile);
    // Remembering the text as already loaded keeps onChgEffectFileName from reading the same file
    // again, which would move the selection back to the first effect.
    m_sLastLoadedEffectFile = m_pEffectFile->getText();
    m_sSavedEffectName = m_pScene->GetMaterialEffectName(n);
    if (bEffectFile)
    {
        // The list has to be filled before the material's effect can be selected in it, because
        // LoadEffectNames itself selects the first entry.
        LoadEffectNames(m_pEffectFile->getText());
        TovanUtils::SetComboBoxItemCurrent(m_pEffectName, m_sSavedEffectName);
        // An effect the file does not define is shown as the material names it, not replaced by another.
        if (m_pEffectName->getText() != m_sSavedEffectName)
            m_pEffectName->setText(m_sSavedEffectName);
    }

    m_sSavedTexture = m_pScene->GetMaterialTextureFileName(n);
    m_pTexture->setText(m_sSavedTexture);

    // The numbers themselves are kept, not their text, so Cancel gives back the exact floats even
    // if the field shows a rounded form.
    m_fSavedOpacity = m_pScene->GetMaterialOpacity(n);
    m_fSavedShininess = m_pScene->GetMaterialShininess(n);
    m_pOpacity->setText(Number(m_fSavedOpacity));
    m_pShininess->setText(Number(m_fSavedShininess));
    m_vSavedAmbient = m_pScene->GetMaterialAmbient(n);
    m_vSavedDiffuse = m_pScene->GetMaterialDiffuse(n);
    m_vSavedSpecular = m_pScene->GetMaterialSpecular(n);
    Show(m_apAmbient, m_vSavedAmbient.ptr(), 3);
    Show(m_apDiffuse, m_vSavedDiffuse.ptr(), 3);
    Show(m_apSpecular, m_vSavedSpecular.ptr(), 3);

    // One pass fills all four function combos. A function valid in both roles is added to all
    // four, one valid only as a source to the two source combos, so the same name can stand at
    // different positions; selections are therefore made by name.
    for (int i = 0; i < MEKUtils::GetNumberOfBlendFuncs(); ++i)
    {
        const MEKUtils::SName<EMEKBlendFunc> &func = MEKUtils::c_pBlendFuncNames[i];
        if (MEKUtils::IsValidSrcBlendFunc(func.eValue))
            for (int k : {eSourceRGB, eSourceAlpha})
                m_apBlend[k]->appendItem(func.sName);
        if (MEKUtils::IsValidDestBlendFunc(func.eValue))
            for (int k : {eDestRGB, eDestAlpha})
                m_apBlend[k]->appendItem(func.sName);
    }
    for (int i = 0; i < MEKUtils::GetNumberOfBlendOps(); ++i)
        for (int k : {eRGBOp, eAlphaOp})
            m_apBlend[k]->appendItem(MEKUtils::c_pBlendOpNames[i].sName);

    m_eSavedPreset = m_pScene->GetMaterialBlendMode(n);
    // Checks exactly the button whose index equals the mode and clears the others, since the
    // buttons are not left to manage each other.
    for (int i = 0; i < 5; ++i)
        m_apPreset[i]->setCheck(int(m_eSavedPreset) == i);

    m_aeSavedFunc[eSourceRGB] = m_pScene->GetMaterialBlendSourceRGB(n);
    m_aeSavedFunc[eSourceAlpha] = m_pScene->GetMaterialBlendSourceAlpha(n);
    m_aeSavedFunc[eDestRGB] = m_pScene->GetMaterialBlendDestRGB(n);
    m_aeSavedFunc[eDestAlpha] = m_pScene->GetMaterialBlendDestAlpha(n);
    m_aeSavedOp[0] = m_pScene->GetMaterialBlendRGBOp(n);
    m_aeSavedOp[1] = m_pScene->GetMaterialBlendAlphaOp(n);
    m_vSavedBlendColour = m_pScene->GetMaterialBlendColour(n);
    m_vSavedBlendFactor = m_pScene->GetMaterialBlendFactor(n);
    // Comes last because it selects entries by name, which needs the lists filled above.
    ShowBlendState();
}

// Replaces the list of effects by those in the given file and selects the first. If reading throws
// a runtime_error the list stays empty and the message goes to the task list as an error; other
// exception types pass through to the caller.
void CMaterialPropertiesDialog::LoadEffectNames(const FXString &sEffectFile)
{
    m_pEffectName->clearItems();
    // The text of an editable combo is separate from its list, so it is emptied too; otherwise a
    // name from the previous file could remain when the new one supplies none.
    m_pEffectName->setText(FXString());
    try
    {
        for (const FXString &sName : UtilGetEffectNames(sEffectFile))
            m_pEffectName->appendItem(sName);
    }
    catch (const std::runtime_error &e)
    {
        m_pOutput->TaskListAddItem(e.what(), sEffectFile, CShaderTabPage::eGOBOGLES, -1, TaskListType::eError);
    }
    // The false argument suppresses the notification, so no handler runs here. A caller that wants
    // the new name checked and written has to send the change itself, as onChgEffectFileName does.
    if (m_pEffectName->getNumItems() > 0)
        m_pEffectName->setCurrentItem(0, false);
}

// Shows the blend values as the scene reports them now, not the saved ones. It serves both the
// opening and the moment after a preset is set, when the functions, operations, colour and factor
// may have changed with it.
void CMaterialPropertiesDialog::ShowBlendState()
{
    const unsigned n = unsigned(m_nMaterial);
    // The order must be that of the first four EBlendCombo values, because k indexes this array
    // and the combos alike.
    const EMEKBlendFunc aeFunc[4] = {m_pScene->GetMaterialBlendSourceRGB(n), m_pScene->GetMaterialBlendSourceAlpha(n),
                                     m_pScene->GetMaterialBlendDestRGB(n), m_pScene->GetMaterialBlendDestAlpha(n)};
    for (int k = 0; k < 4; ++k)
        TovanUtils::SetComboBoxItemCurrent(m_apBlend[k], MEKUtils::GetStringFromEnumBlendFunc(aeFunc[k]));
    TovanUtils::SetComboBoxItemCurrent(m_apBlend[eRGBOp],
                                       MEKUtils::GetStringFromEnumBlendOp(m_pScene->GetMaterialBlendRGBOp(n)));
    TovanUtils::SetComboBoxItemCurrent(m_apBlend[eAlphaOp],
                                       MEKUtils::GetStringFromEnumBlendOp(m_pScene->GetMaterialBlendAlphaOp(n)));
    // The vector behind ptr() may be a temporary. It lives until the end of this statement, and
    // Show is finished with it by then; storing the pointer for later use would not be valid.
    Show(m_apBlendColour, m_pScene->GetMaterialBlendColour(n).ptr(), 4);
    Show(m_apBlendFactor, m_pScene->GetMaterialBlendFactor(n).ptr(), 4);
}

bool CMaterialPropertiesDialog::UseEffectFile() const
{
    return m_pUseEffectFile->getCheck() == TRUE;
}

// The null field and the id 0 in the last places mean that this colour has no alpha component. The
// three groups without alpha are built alike, so the shared colour functions can treat them the
// same way.
CTovanDialogCommon::SColourFields CMaterialPropertiesDialog::AmbientFields() const
{
    return {m_apAmbient[0], m_apAmbient[1],   m_apAmbient[2],  nullptr,
            ID_AMBIENT_RED, ID_AMBIENT_GREEN, ID_AMBIENT_BLUE, 0};
}

CTovanDialogCommon::SColourFields CMaterialPropertiesDialog::DiffuseFields() const
{
    return {m_apDiffuse[0], m_apDiffuse[1],   m_apDiffuse[2],  nullptr,
            ID_DIFFUSE_RED, ID_DIFFUSE_GREEN, ID_DIFFUSE_BLUE, 0};
}

CTovanDialogCommon::SColourFields CMaterialPropertiesDialog::SpecularFields() const
{
    return {m_apSpecular[0], m_apSpecular[1],   m_apSpecular[2],  nullptr,
            ID_SPECULAR_RED, ID_SPECULAR_GREEN, ID_SPECULAR_BLUE, 0};
}

// Carries a real alpha field and id, which is why its handler uses ColourChanged4 and not
// ColourChanged3.
CTovanDialogCommon::SColourFields CMaterialPropertiesDialog::BlendColourFields() const
{
    return {m_apBlendColour[0],  m_apBlendColour[1],    m_apBlendColour[2],   m_apBlendColour[3],
            ID_BLEND_COLOUR_RED, ID_BLEND_COLOUR_GREEN, ID_BLEND_COLOUR_BLUE, ID_BLEND_COLOUR_ALPHA};
}

CTovanDialogCommon::SColourFields CMaterialPropertiesDialog::BlendFactorFields() const
{
    return {m_apBlendFactor[0],  m_apBlendFactor[1],    m_apBlendFactor[2],   m_apBlendFactor[3],
            ID_BLEND_FACTOR_RED, ID_BLEND_FACTOR_GREEN, ID_BLEND_FACTOR_BLUE, ID_BLEND_FACTOR_ALPHA};
}

// ---- Validators ----

bool CMaterialPropertiesDialog::ValidMaterialName() const
{
    // Only an empty name is refused. A name made of spaces, or one that another material already
    // has, passes this check.
    return !m_pName->getText().empty();
}

bool CMaterialPropertiesDialog::ValidEffectFileName() const
{
    // The radio button is part of the check: while "No Effect File" is selected the result is
    // false even for a readable file, so no change in the effect fields can switch the material to
    // an effect.
    return UseEffectFile() && FileOpens(m_pEffectFile->getText());
}

bool CMaterialPropertiesDialog::ValidEffectName() const
{
    // The file is tested first, and the effect lookup is skipped when it cannot be opened or
    // effects are not in use.
    return ValidEffectFileName() &&
           OGLUtils::UtilIsValidEffectName(m_pEffectFile->getText().text(), m_pEffectName->getText().text());
}

bool CMaterialPropertiesDialog::ValidTextureName() const
{
    // An empty field is valid and stands for a material without a texture; any other text must
    // name a file that opens.
    return m_pTexture->getText().empty() || FileOpens(m_pTexture->getText());
}

bool CMaterialPropertiesDialog::ValidOpacity() const
{
    // Tests the text itself, so the handler converts it to a number only after it is known to be
    // one from 0 to 1.
    return TovanUtils::ValidFloatZeroToOne(m_pOpacity->getText());
}

bool CMaterialPropertiesDialog::ValidShininess() const
{
    return TovanUtils::ValidFloatZeroToOne(m_pShininess->getText());
}

namespace
{
    // Turns the combo's text into a function and asks whether it fits the role. The role matters
    // because the valid source and destination sets are separate tests, so a name accepted in one
    // combo may be refused in another.
    bool ValidBlendFunc(const FXComboBox *pCombo, bool bSource)
    {
        const EMEKBlendFunc e = MEKUtils::GetEnumFromStringBlendFunc(pCombo->getText());
        return bSource ? MEKUtils::IsValidSrcBlendFunc(e) : MEKUtils::IsValidDestBlendFunc(e);
    }
}

bool CMaterialPropertiesDialog::ValidBlendSourceRGB() const
{
    // The flag here and in the three checks below has to match the one the corresponding change
    // handler passes to BlendFuncChanged; otherwise Accept would judge a function differently from
    // the live edit.
    return ValidBlendFunc(m_apBlend[eSourceRGB], true);
}

bool CMaterialPropertiesDialog::ValidBlendSourceAlpha() const
{
    return ValidBlendFunc(m_apBlend[eSourceAlpha], true);
}

bool CMaterialPropertiesDialog::ValidBlendDestRGB() const
{
    return ValidBlendFunc(m_apBlend[eDestRGB], false);
}

bool CMaterialPropertiesDialog::ValidBlendDestAlpha() const
{
    return ValidBlendFunc(m_apBlend[eDestAlpha], false);
}

// ---- Effect source ----

long CMaterialPropertiesDialog::onCmdSelectRadio(FXObject *pSender, FXSelector, void *)
{
    // Both buttons are set before any message is sent, because ValidEffectFileName reads the radio
    // state and would otherwise refuse the file.
    if (pSender == m_pUseEffectFile)
    {
        m_pUseEffectFile->setCheck(TRUE);
        m_pNoEffectFile->setCheck(FALSE);
        // The change messages are sent by hand so that the switch reaches the scene without the
        // user retyping anything. The file goes first, since it may reload the list of effects
        // that the second message then checks.
        handle(this, FXSEL(SEL_CHANGED, ID_EFFECT_FILE_NAME), nullptr);
        handle(this, FXSEL(SEL_CHANGED, ID_EFFECT_NAME), nullptr);
    }
    else if (pSender == m_pNoEffectFile)
    {
        m_pNoEffectFile->setCheck(TRUE);
        m_pUseEffectFile->setCheck(FALSE);
        // Makes the material use the texture already in the field. If that text names no readable
        // file, the field is coloured as invalid and the scene keeps what it has.
        handle(this, FXSEL(SEL_CHANGED, ID_TEXTURE_NAME), nullptr);
    }
    return 1;
}

long CMaterialPropertiesDialog::onUpdSelectRadio(FXObject *, FXSelector, void *)
{
    // Runs on GUI updates and makes the fields of the unselected source unavailable, so the user
    // can edit only the one that counts. It follows the radio buttons and does not set them.
    const bool bEffect = UseEffectFile(), bTexture = m_pNoEffectFile->getCheck() == TRUE;
    for (FXWindow *p : {static_cast<FXWindow *>(m_pEffectFile), static_cast<FXWindow *>(m_pEffectName),
                        static_cast<FXWindow *>(m_pBrowseEffectFile)})
        bEffect ? p->enable() : p->disable();
    for (FXWindow *p : {static_cast<FXWindow *>(m_pTexture), static_cast<FXWindow *>(m_pBrowseTexture)})
        bTexture ? p->enable() : p->disable();
    return 1;
}

// Shared by both Browse buttons: asks for a file, puts it into pField and then sends the change
// message nChangeId, so a picked file takes the same path as a typed one.
void CMaterialPropertiesDialog::Browse(const FXString &sTitle, const char **ppszPatterns, FXTextField *pField,
                                       FXSelector nChangeId)
{
    const FXString sMekDirectory = m_pScene->GetMekDirectory();
    FXString sDirectory = sMekDirectory, sFile;
    // Leaving the file dialog without a choice ends here, with the field and the material
    // unchanged.
    if (!TovanUtils::GetOpenFilename(sTitle, m_pApp, ppszPatterns, sFile, sDirectory, true, true))
        return;
    // Separators at the end are removed on both sides, so "/models/" and "/models" count as the
    // same folder and cause no warning. The warning does not stop the choice: the file is still
    // put into the field.
    if (WithoutTrailingSeparator(FXPath::directory(sFile)) != WithoutTrailingSeparator(sMekDirectory))
    {
        ReportMessage(m_pDialogBox, EMessageKind::Warning, MBOX_OK, "Warning", c_differentDirectoryWarning);
        // Names without a folder are opened relative to the current directory, so it has to be the
        // model's folder for the short names in the file fields to be found.
        FXSystem::setCurrentDirectory(sMekDirectory);
    }
    // setText sends no message of its own, so without the next call the chosen file would be
    // visible but neither checked nor written to the scene.
    pField->setText(sFile);
    handle(this, FXSEL(SEL_CHANGED, nChangeId), nullptr);
}

long CMaterialPropertiesDialog::onCmdBrowseEffectFileDialog(FXObject *, FXSelector, void *)
{
    Browse("Add Effect File", g_ppszTovanEffectFileFormats, m_pEffectFile, ID_EFFECT_FILE_NAME);
    return 1;
}

long CMaterialPropertiesDialog::onCmdBrowseTextureFileDialog(FXObject *, FXSelector, void *)
{
    Browse("Add Texture File", g_ppszTovanTextureFileFormats, m_pTexture, ID_TEXTURE_NAME);
    return 1;
}

long CMaterialPropertiesDialog::onChgEffectFileName(FXObject *, FXSelector, void *)
{
    // An unreadable file colours the field and stops here, so while a path is being typed the
    // scene keeps the last file that opened.
    const bool bValid = ValidEffectFileName();
    TovanUtils::SetValidBackgroundColour(bValid, m_pEffectFile);
    if (!bValid)
        return 1;
    const FXString sFile = m_pEffectFile->getText();
    // Only a different file is loaded. Reloading on each message would reset the effect to the
    // first in the list, for example when the user just presses the "Use Effect File" button
    // again.
    if (sFile != m_sLastLoadedEffectFile)
    {
        m_sLastLoadedEffectFile = sFile;
        LoadEffectNames(sFile);
        // LoadEffectNames changed the name without a notification, so this checks it and gives its
        // box the right colour.
        handle(this, FXSEL(SEL_CHANGED, ID_EFFECT_NAME), nullptr);
    }
    // The write does not depend on the effect name being valid: the scene gets the new file
    // together with whatever name the box holds.
    m_pScene->SetMaterialToUseEffectFile(unsigned(m_nMaterial), sFile, m_pEffectName->getText());
    return 1;
}

long CMaterialPropertiesDialog::onChgEffectName(FXObject *, FXSelector, void *)
{
    // Reached both by picking from the list and by typing. A half-typed name only colours the box,
    // and the scene keeps the last valid effect until the text matches one in the file.
    const bool bValid = ValidEffectName();
    TovanUtils::SetValidBackgroundColour(bValid, m_pEffectName);
    if (bValid)
        m_pScene->SetMaterialToUseEffectFile(unsigned(m_nMaterial), m_pEffectFile->getText(), m_pEffectName->getText());
    return 1;
}

long CMaterialPropertiesDialog::onChgTextureName(FXObject *, FXSelector, void *)
{
    const bool bValid = ValidTextureName();
    TovanUtils::SetValidBackgroundColour(bValid, m_pTexture);
    // Writing the texture also takes the material off its effect file, so this message must be
    // sent only when the texture is the chosen source; onUpdSelectRadio keeps the field disabled
    // otherwise.
    if (bValid)
        m_pScene->SetMaterialToUseNoEffectFileEffect(unsigned(m_nMaterial), m_pTexture->getText());
    return 1;
}

// ---- Name, parameters and colours ----

long CMaterialPropertiesDialog::onChgMaterialName(FXObject *, FXSelector, void *)
{
    // The pattern of the single-field handlers: check, colour, and write only when valid. An
    // emptied field therefore leaves the last accepted name in the scene, and ValidData catches it
    // on Accept.
    const bool bValid = ValidMaterialName();
    TovanUtils::SetValidBackgroundColour(bValid, m_pName);
    if (bValid)
        m_pScene->SetMaterialName(unsigned(m_nMaterial), m_pName->getText());
    return 1;
}

long CMaterialPropertiesDialog::onChgOpacity(FXObject *, FXSelector, void *)
{
    const bool bValid = ValidOpacity();
    TovanUtils::SetValidBackgroundColour(bValid, m_pOpacity);
    // FieldNumber is called only after the check has passed, so text that is not a number never
    // reaches the scene as one.
    if (bValid)
        m_pScene->SetMaterialOpacity(unsigned(m_nMaterial), FieldNumber(m_pOpacity));
    return 1;
}

long CMaterialPropertiesDialog::onChgSininess(FXObject *, FXSelector, void *)
{
    const bool bValid = ValidShininess();
    TovanUtils::SetValidBackgroundColour(bValid, m_pShininess);
    if (bValid)
        m_pScene->SetMaterialShininess(unsigned(m_nMaterial), FieldNumber(m_pShininess));
    return 1;
}

long CMaterialPropertiesDialog::onChgAmbient(FXObject *pSender, FXSelector, void *)
{
    // The ambient, diffuse and specular handlers differ only in the getter, setter and fields they
    // hand over. The sender is passed on because the three component fields share this handler.
    // Getter, setter and field group must belong to the same colour.
    ColourChanged3(m_nMaterial, pSender, &CTovanDialogCommon::ValidColour, &CScene::GetMaterialAmbient,
                   &CScene::SetMaterialAmbient, AmbientFields());
    return 1;
}

long CMaterialPropertiesDialog::onChgDiffuse(FXObject *pSender, FXSelector, void *)
{
    ColourChanged3(m_nMaterial, pSender, &CTovanDialogCommon::ValidColour, &CScene::GetMaterialDiffuse,
                   &CScene::SetMaterialDiffuse, DiffuseFields());
    return 1;
}

long CMaterialPropertiesDialog::onChgSpecular(FXObject *pSender, FXSelector, void *)
{
    ColourChanged3(m_nMaterial, pSender, &CTovanDialogCommon::ValidColour, &CScene::GetMaterialSpecular,
                   &CScene::SetMaterialSpecular, SpecularFields());
    return 1;
}

long CMaterialPropertiesDialog::onChgBlendColour(FXObject *pSender, FXSelector, void *)
{
    // The version for four components, since this colour has an alpha field.
    ColourChanged4(m_nMaterial, pSender, &CTovanDialogCommon::ValidColour, &CScene::GetMaterialBlendColour,
                   &CScene::SetMaterialBlendColour, BlendColourFields());
    return 1;
}

long CMaterialPropertiesDialog::onChgBlendFactor(FXObject *pSender, FXSelector, void *)
{
    // Works like the blend colour but with its own validator, the same one that ValidData applies
    // to these fields.
    ColourChanged4(m_nMaterial, pSender, &CTovanDialogCommon::ValidBlendFactor, &CScene::GetMaterialBlendFactor,
                   &CScene::SetMaterialBlendFactor, BlendFactorFields());
    return 1;
}

long CMaterialPropertiesDialog::onCmdAmbientDialog(FXObject *, FXSelector, void *)
{
    // The last argument is the id under which the chosen colour comes back as a SEL_CHANGED
    // message; the map sends it to onChgAmbientColourDialog, which fills the fields. The other
    // three colour buttons follow the same path with their own ids.
    DisplayColourDialog(AmbientFields(), "Ambient Colour", ID_AMBIENT_COLOUR_DIALOG);
    return 1;
}

long CMaterialPropertiesDialog::onCmdDiffuseDialog(FXObject *, FXSelector, void *)
{
    DisplayColourDialog(DiffuseFields(), "Diffuse Colour", ID_DIFFUSE_COLOUR_DIALOG);
    return 1;
}

long CMaterialPropertiesDialog::onCmdSpecularDialog(FXObject *, FXSelector, void *)
{
    DisplayColourDialog(SpecularFields(), "Specular Colour", ID_SPECULAR_COLOUR_DIALOG);
    return 1;
}

long CMaterialPropertiesDialog::onCmdBlendColourDialog(FXObject *, FXSelector, void *)
{
    DisplayColourDialog(BlendColourFields(), "Blend Colour", ID_BLEND_COLOUR_DIALOG);
    return 1;
}

long CMaterialPropertiesDialog::onChgAmbientColourDialog(FXObject *, FXSelector, void *pData)
{
    // The message data is read as a pointer to an FXColor, so whoever sends this id has to pass
    // the address of one, not the colour value itself.
    SetTextFieldColours(*static_cast<FXColor *>(pData), AmbientFields());
    return 1;
}

long CMaterialPropertiesDialog::onChgDiffuseColourDialog(FXObject *, FXSelector, void *pData)
{
    SetTextFieldColours(*static_cast<FXColor *>(pData), DiffuseFields());
    return 1;
}

long CMaterialPropertiesDialog::onChgSpecularColourDialog(FXObject *, FXSelector, void *pData)
{
    SetTextFieldColours(*static_cast<FXColor *>(pData), SpecularFields());
    return 1;
}

long CMaterialPropertiesDialog::onChgBlendColourDialog(FXObject *, FXSelector, void *pData)
{
    SetTextFieldColours(*static_cast<FXColor *>(pData), BlendColourFields());
    return 1;
}

// Called on GUI updates, so the button follows the fields whether they were typed, picked in the
// dialog or filled at opening. Nothing about the colour is stored.
long CMaterialPropertiesDialog::ShowColourOnButton(FXObject *pSender, const SColourFields &fields)
{
    // The sender arrives as a plain FXObject. The type test makes the cast to FXWindow valid, and
    // a message sent without a sender is answered without effect.
    if (pSender && pSender->isMemberOf(FXMETACLASS(FXWindow)))
        static_cast<FXWindow *>(pSender)->setBackColor(
            TovanUtils::TextFieldsAsFXColour(fields.pRed, fields.pGreen, fields.pBlue, fields.pAlpha));
    return 1;
}

long CMaterialPropertiesDialog::onUpdButtonAmbient(FXObject *pSender, FXSelector, void *)
{
    return ShowColourOnButton(pSender, AmbientFields());
}

long CMaterialPropertiesDialog::onUpdButtonDiffuse(FXObject *pSender, FXSelector, void *)
{
    return ShowColourOnButton(pSender, DiffuseFields());
}

long CMaterialPropertiesDialog::onUpdButtonSpecular(FXObject *pSender, FXSelector, void *)
{
    return ShowColourOnButton(pSender, SpecularFields());
}

long CMaterialPropertiesDialog::onUpdButtonBlendColour(FXObject *pSender, FXSelector nSel, void *pData)
{
    // The colour is set first and the enabled state is left to the common blend handler, because
    // this button, unlike the other three, is usable only with the custom preset.
    ShowColourOnButton(pSender, BlendColourFields());
    return onUpdBlendOption(pSender, nSel, pData);
}

// ---- Blending ----

long CMaterialPropertiesDialog::onCmdBlendRadio(FXObject *pSender, FXSelector, void *)
{
    // The five buttons share one id, so the sender's position in m_apPreset gives the mode. The
    // value -1 remains for any other sender, and then nothing is changed.
    int nPreset = -1;
    for (int i = 0; i < 5; ++i)
        if (pSender == m_apPreset[i])
            nPreset = i;
    if (nPreset < 0)
        return 1;
    m_pScene->SetMaterialBlendMode(unsigned(m_nMaterial), EBlendMode(nPreset));
    // Exactly one button ends up checked: choosing the third, for instance, gives nPreset 2,
    // clears 0, 1, 3 and 4, and leaves "Additive" marked.
    for (int i = 0; i < 5; ++i)
        m_apPreset[i]->setCheck(i == nPreset);
    // Must follow SetMaterialBlendMode, because it reads the values that the scene holds under the
    // new mode.
    ShowBlendState();
    return 1;
}

long CMaterialPropertiesDialog::onUpdBlendRadio(FXObject *, FXSelector, void *)
{
    // Answers the update without touching the buttons; their marks are set only at opening and in
    // onCmdBlendRadio.
    return 1;
}

// Enables the sending widget only under the custom preset. One handler serves the combos, the
// colour and factor fields and the colour button, because it replies to whoever asked by sending
// an enable or disable command back.
long CMaterialPropertiesDialog::onUpdBlendOption(FXObject *pSender, FXSelector, void *)
{
    // The mode is read from the scene and not from the radio buttons, so the widgets follow the
    // mode actually in force.
    const bool bCustom = m_pScene->GetMaterialBlendMode(unsigned(m_nMaterial)) == eBlendModeCustom;
    if (pSender)
        pSender->handle(this, FXSEL(SEL_COMMAND, bCustom ? FXWindow::ID_ENABLE : FXWindow::ID_DISABLE), nullptr);
    return 1;
}

// Common part of the four function handlers. bSource selects the set of allowed functions, and
// fnSet must be the setter belonging to the same combo. An unsuitable text colours the combo and
// leaves the scene's function as it is.
void CMaterialPropertiesDialog::BlendFuncChanged(FXComboBox *pCombo, bool bSource, BlendFuncSetter fnSet)
{
    const bool bValid = ValidBlendFunc(pCombo, bSource);
    TovanUtils::SetValidBackgroundColour(bValid, pCombo);
    if (!bValid)
        return;
    // The object of a member-pointer call is a local: the sanitizers' checks read it before a member is loaded.
    CScene *pScene = m_pScene;
    const EMEKBlendFunc eFunc = MEKUtils::GetEnumFromStringBlendFunc(pCombo->getText());
    (pScene->*fnSet)(unsigned(m_nMaterial), eFunc);
}

void CMaterialPropertiesDialog::BlendOpChanged(FXComboBox *pCombo, BlendOpSetter fnSet)
{
    // Operations have no role to check, so the box is always marked valid and its text goes
    // straight to the name lookup.
    TovanUtils::SetValidBackgroundColour(true, pCombo);
    CScene *pScene = m_pScene;
    const EMEKBlendOp eOp = MEKUtils::GetEnumFromStringBlendOp(pCombo->getText());
    (pScene->*fnSet)(unsigned(m_nMaterial), eOp);
}

long CMaterialPropertiesDialog::onChgBlendSourceRGB(FXObject *, FXSelector, void *)
{
    // This and the following handlers only tie a combo to its role and its setter; a mismatch
    // would compile, since the setters for functions share one type.
    BlendFuncChanged(m_apBlend[eSourceRGB], true, &CScene::SetMaterialBlendSourceRGB);
    return 1;
}

long CMaterialPropertiesDialog::onChgBlendSourceAlpha(FXObject *, FXSelector, void *)
{
    BlendFuncChanged(m_apBlend[eSourceAlpha], true, &CScene::SetMaterialBlendSourceAlpha);
    return 1;
}

long CMaterialPropertiesDialog::onChgBlendDestRGB(FXObject *, FXSelector, void *)
{
    BlendFuncChanged(m_apBlend[eDestRGB], false, &CScene::SetMaterialBlendDestRGB);
    return 1;
}

long CMaterialPropertiesDialog::onChgBlendDestAlpha(FXObject *, FXSelector, void *)
{
    BlendFuncChanged(m_apBlend[eDestAlpha], false, &CScene::SetMaterialBlendDestAlpha);
    return 1;
}

long CMaterialPropertiesDialog::onChgBlendRGBOp(FXObject *, FXSelector, void *)
{
    BlendOpChanged(m_apBlend[eRGBOp], &CScene::SetMaterialBlendRGBOp);
    return 1;
}

long CMaterialPropertiesDialog::onChgBlendAlphaOp(FXObject *, FXSelector, void *)
{
    BlendOpChanged(m_apBlend[eAlphaOp], &CScene::SetMaterialBlendAlphaOp);
    return 1;
}

// ---- Accept and Cancel ----

bool CMaterialPropertiesDialog::ValidData()
{
    // The same flag goes through all the checks and none of them ends the function early, so a
    // single Accept can report every invalid field and not just the first.
    bool bValid = true;
    Validate(ValidMaterialName(), "Material name must not be empty.", bValid);
    // Only the chosen source is checked, so a bad path left in the disabled fields does not block
    // Accept. The effect name is not tested either: one that the file does not define can still be
    // accepted.
    if (UseEffectFile())
        Validate(ValidEffectFileName(), "Can't find Effect File.", bValid);
    else if (m_pNoEffectFile->getCheck() == TRUE)
        Validate(ValidTextureName(), "Can't find texture file.", bValid);
    Validate(ValidOpacity(), "Opacity must be in the range 0.0 -> 1.0.\n", bValid);
    Validate(ValidShininess(), "Shininess must be in the range 0.0 -> 1.0.\n", bValid);
    const struct
    {
        const char *pszName;
        FXTextField *const *apFields;
    } aColours[] = {{"Ambient", m_apAmbient}, {"Diffuse", m_apDiffuse}, {"Specular", m_apSpecular}};
    for (const auto &colour : aColours)
        for (int i = 0; i < 3; ++i)
            Validate(ValidColour(colour.apFields[i]),
                     FXString(colour.pszName) + kColourLabels[i] + " must be in the range 0.0 -> 1.0.\n", bValid);
    Validate(ValidBlendSourceRGB(), "BlendSourceRGB not valid.\n", bValid);
    Validate(ValidBlendSourceAlpha(), "BlendSourceAlpha not valid.\n", bValid);
    Validate(ValidBlendDestRGB(), "BlendDestRGB not valid.\n", bValid);
    Validate(ValidBlendDestAlpha(), "BlendDestAlpha not valid.\n", bValid);
    Validate(ValidBlendRGBOp(), "BlendRGBOp not valid.\n", bValid);
    Validate(ValidBlendAlphaOp(), "BlendAlphaOp not valid.\n", bValid);
    // Indexed by component to add one letter to the message: i = 3 gives "BlendColourA". The
    // string and both field arrays therefore have to run red, green, blue, alpha.
    const char *const kComponents = "RGBA";
    for (int i = 0; i < 4; ++i)
        Validate(ValidColour(m_apBlendColour[i]),
                 FXString("BlendColour") + kComponents[i] + " must be in the range 0.0 -> 1.0.\n", bValid);
    for (int i = 0; i < 4; ++i)
        Validate(ValidBlendFactor(m_apBlendFactor[i]),
                 FXString("BlendFactor") + kComponents[i] + " must be in the range 0.0 -> 1.0.\n", bValid);
    return bValid;
}

void CMaterialPropertiesDialog::ApplyAcceptedValues()
{
    // The choice is written once more only where the scene does not hold it yet (a typed effect name the file
    // does not define, say): an Accept without edits leaves the material as it was.
    const unsigned n = unsigned(m_nMaterial);
    if (UseEffectFile())
    {
        const FXString sFile = m_pEffectFile->getText(), sName = m_pEffectName->getText();
        const FXString sScene = m_pScene->GetMaterialEffectFileName(n);
        // Undoes the shortening made at opening. With the model in "/models", the scene's
        // "/models/water.fx" and the field's "water.fx" are the same file; without the second half
        // an unedited material would count as changed. A typed absolute path matches only as
        // identical text.
        const bool bSameFile = sScene == sFile || (!FXPath::isAbsolute(sFile) && FXPath::name(sScene) == sFile &&
                                                   FXPath::directory(sScene) == m_pScene->GetMekDirectory());
        // The file alone is not enough, because two effects from one file differ only in the name.
        if (!bSameFile || m_pScene->GetMaterialEffectName(n) != sName)
            m_pScene->SetMaterialToUseEffectFile(n, sFile, sName);
    }
    else if (m_pNoEffectFile->getCheck() == TRUE)
    {
        // Under OpenGL ES 1 a material opens on its texture while keeping its effect file; that stays.
        const bool bSwitched = !m_pScene->GetMaterialEffectFileName(n).empty() && m_pScene->GetAPIType() != eAPIOGLES1;
        // Writes if the scene still names an effect file although the texture is chosen, or if the
        // texture text differs.
        if (bSwitched || m_pScene->GetMaterialTextureFileName(n) != m_pTexture->getText())
            m_pScene->SetMaterialToUseNoEffectFileEffect(n, m_pTexture->getText());
    }
}

void CMaterialPropertiesDialog::RestoreInitialValues()
{
    const unsigned n = unsigned(m_nMaterial);
    // Each value is compared with its saved copy before it is written, here and below, so
    // cancelling without edits calls no setter at all.
    if (m_pScene->GetMaterialName(n) != m_sSavedName)
        m_pScene->SetMaterialName(n, m_sSavedName);
    // File and effect name are set by one call and so are restored together. The texture is looked
    // at separately only when this pair is unchanged, because going back to an effect file or to
    // no effect file already settles the source.
    if (m_pScene->GetMaterialEffectFileName(n) != m_sSavedEffectFile ||
        m_pScene->GetMaterialEffectName(n) != m_sSavedEffectName)
    {
        // A material that had no effect file gets its texture back.
        if (m_sSavedEffectFile.empty())
            m_pScene->SetMaterialToUseNoEffectFileEffect(n, m_sSavedTexture);
        else
            m_pScene->SetMaterialToUseEffectFile(n, m_sSavedEffectFile, m_sSavedEffectName);
    }
    else if (m_pScene->GetMaterialTextureFileName(n) != m_sSavedTexture)
        m_pScene->SetMaterialToUseNoEffectFileEffect(n, m_sSavedTexture);

    // The comparison is with the saved float, not with the field, so invalid text left in the
    // dialog has no influence on what is restored.
    if (m_pScene->GetMaterialOpacity(n) != m_fSavedOpacity)
        m_pScene->SetMaterialOpacity(n, m_fSavedOpacity);
    if (m_pScene->GetMaterialShininess(n) != m_fSavedShininess)
        m_pScene->SetMaterialShininess(n, m_fSavedShininess);
    if (!SameVector(m_pScene->GetMaterialAmbient(n), m_vSavedAmbient))
        m_pScene->SetMaterialAmbient(n, m_vSavedAmbient);
    if (!SameVector(m_pScene->GetMaterialDiffuse(n), m_vSavedDiffuse))
        m_pScene->SetMaterialDiffuse(n, m_vSavedDiffuse);
    if (!SameVector(m_pScene->GetMaterialSpecular(n), m_vSavedSpecular))
        m_pScene->SetMaterialSpecular(n, m_vSavedSpecular);
    // The functions are restored one at a time with their own setters, since any of the four may
    // have been edited alone under the custom preset.
    if (m_pScene->GetMaterialBlendSourceRGB(n) != m_aeSavedFunc[eSourceRGB])
        m_pScene->SetMaterialBlendSourceRGB(n, m_aeSavedFunc[eSourceRGB]);
    if (m_pScene->GetMaterialBlendSourceAlpha(n) != m_aeSavedFunc[eSourceAlpha])
        m_pScene->SetMaterialBlendSourceAlpha(n, m_aeSavedFunc[eSourceAlpha]);
    if (m_pScene->GetMaterialBlendDestRGB(n) != m_aeSavedFunc[eDestRGB])
        m_pScene->SetMaterialBlendDestRGB(n, m_aeSavedFunc[eDestRGB]);
    if (m_pScene->GetMaterialBlendDestAlpha(n) != m_aeSavedFunc[eDestAlpha])
        m_pScene->SetMaterialBlendDestAlpha(n, m_aeSavedFunc[eDestAlpha]);
    if (m_pScene->GetMaterialBlendRGBOp(n) != m_aeSavedOp[0])
        m_pScene->SetMaterialBlendRGBOp(n, m_aeSavedOp[0]);
    if (m_pScene->GetMaterialBlendAlphaOp(n) != m_aeSavedOp[1])
        m_pScene->SetMaterialBlendAlphaOp(n, m_aeSavedOp[1]);
    if (!SameVector(m_pScene->GetMaterialBlendColour(n), m_vSavedBlendColour))
        m_pScene->SetMaterialBlendColour(n, m_vSavedBlendColour);
    if (!SameVector(m_pScene->GetMaterialBlendFactor(n), m_vSavedBlendFactor))
        m_pScene->SetMaterialBlendFactor(n, m_vSavedBlendFactor);
    // The mode is compared last, after the individual blend setters have run, so the check sees
    // any change they made to it as well as the user's own.
    if (m_pScene->GetMaterialBlendMode(n) != m_eSavedPreset)
        m_pScene->SetMaterialBlendMode(n, m_eSavedPreset);
}

bool CMaterialPropertiesDialog::run()
{
    // The constructor has already built and filled the window, so all that remains is the base
    // class's common handling, whose result is passed on unchanged.
    return RunDialogBox();
}
