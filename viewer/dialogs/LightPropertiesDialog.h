// CLightPropertiesDialog: shows and edits one light of the model file live (name, colour, type, position,
// direction, attenuations, falloff); Cancel puts back what it showed when it opened.
#pragma once

#include "TovanDialogCommon.h"

// A light index outside the scene's lights opens nothing and run answers false. An animated light gets the
// task-list warning "Light <index> contains animation: Editing it has been dissabled." and its position and
// direction fields stay disabled; otherwise the fields follow the type on each GUI update. Each valid edit goes
// into the scene at once: the colour through CScene::SetLightColour, type, attenuations and falloff through
// CScene::SetLightParameters (no node key or target changes), position and direction through their own setters
// only when the user edits them. Cancel (or closing) writes back only what now differs from the opening values;
// Accept shows one "Input Not Valid" box per invalid field.
class CLightPropertiesDialog : public CTovanDialogCommon
{
    FXDECLARE(CLightPropertiesDialog)

protected:
    CLightPropertiesDialog() = default;

public:
    enum
    {
        ID_NAME = CTovanDialogCommon::ID_LAST,
        ID_COLOUR_RED,
        ID_COLOUR_GREEN,
        ID_COLOUR_BLUE,
        ID_LIGHT_TYPE,
        ID_POSITION_X,
        ID_POSITION_Y,
        ID_POSITION_Z,
        ID_DIRECTION_X,
        ID_DIRECTION_Y,
        ID_DIRECTION_Z,
        ID_CONSTANT_ATTENUATION,
        ID_LINEAR_ATTENUATION,
        ID_QUADRATIC_ATTENUATION,
        ID_FALLOFF_ANGLE,
        ID_FALLOFF_EXPONENT,
        ID_LAST
    };

    CLightPropertiesDialog(FXWindow *pOwner, CScene *pScene, COutputController *pOutput, int nLight);

    // Runs the dialog modally at the cursor; true when accepted. The dialog box is deleted on return.
    virtual bool run();
    bool ValidData() override;

    long onChgName(FXObject *, FXSelector, void *);
    long onChgColour(FXObject *, FXSelector, void *);
    long onChgLightType(FXObject *, FXSelector, void *);
    long onChgPosition(FXObject *, FXSelector, void *);
    long onChgDirection(FXObject *, FXSelector, void *);
    long onChgConstantAttenuation(FXObject *, FXSelector, void *);
    long onChgLinearAttenuation(FXObject *, FXSelector, void *);
    long onChgQuadraticAttenuation(FXObject *, FXSelector, void *);
    long onChgFalloffAngle(FXObject *, FXSelector, void *);
    long onChgFalloffExponent(FXObject *, FXSelector, void *);
    long onUpdPosition(FXObject *, FXSelector, void *);
    long onUpdDirection(FXObject *, FXSelector, void *);
    long onUpdSpotProperties(FXObject *, FXSelector, void *);

    // The type box's text is one of the light-type names, exactly ("Point", "Directional", "Spot").
    bool ValidLightType() const;
    // Each field one whole finite number.
    bool ValidPosition(FXTextField *pField) const { return ValidNumber(pField); }
    bool ValidDirection(FXTextField *pField) const { return ValidNumber(pField); }
    bool ValidConstantAttenuation() const { return ValidNumber(m_pConstant); }
    bool ValidLinearAttenuation() const { return ValidNumber(m_pLinear); }
    bool ValidQuadraticAttenuation() const { return ValidNumber(m_pQuadratic); }
    bool ValidFalloffAngle() const { return ValidNumber(m_pFalloffAngle); }
    bool ValidFalloffExponent() const { return ValidNumber(m_pFalloffExponent); }

private:
    void BuildWindow(FXWindow *pOwner);
    void InitValues();
    SColourFields ColourFields() const;
    // A typed position or direction component: the sender is coloured and, when it is a number, the three
    // fields go into the scene through the setter.
    void VectorChanged(FXObject *pSender, FXTextField *const apFields[3], FloatsSetter fnSet, bool &bEdited);
    void MekUpdateCameraFloat(FXTextField *pField, bool (CLightPropertiesDialog::*fnValid)() const,
                              float SLight::*pMember);
    // Answers an update of a field: enabled when bEnabled.
    static long Enable(FXObject *pSender, bool bEnabled);
    // Puts back what differs from the opening values.
    void RestoreInitialValues() override;

    int m_nLight = 0;
    FXTextField *m_pName = nullptr;
    FXTextField *m_pRed = nullptr, *m_pGreen = nullptr, *m_pBlue = nullptr;
    FXComboBox *m_pType = nullptr;
    FXTextField *m_apPosition[3] = {}, *m_apDirection[3] = {};
    FXTextField *m_pConstant = nullptr, *m_pLinear = nullptr, *m_pQuadratic = nullptr;
    FXTextField *m_pFalloffAngle = nullptr, *m_pFalloffExponent = nullptr;
    FXString m_sInitialName;
    // The light as it was at opening (position w 1, direction w 0).
    SLight m_sInitial{};
    bool m_bPositionEdited = false, m_bDirectionEdited = false;
};
