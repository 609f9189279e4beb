// Assembly variants, their component variations and parameter variations as interfaces.
// Adding or removing a variation and setting a kind mark the project modified; the plain
// text setters do not. A variation removed through its list is freed, so an interface
// still held on it fails from then on.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"

namespace atlasdesk {

// Declaring the model classes here is enough, because the adapters below name them just as
// pointers and references; code that reads their members has to include the full definitions.
class TProjectVariant;
class TComponentVariation;
class TParameterVariation;
class TVariantOption;

// The connective adapter supplies the model object, and this class adds what a variant has of its
// own. It is the top of a chain of three: its list leads to component variations, and their lists
// lead to parameter variations.
class TProjectVariantAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IProjectVariantImpl>> {
public:
    // The adapter does not own the object. A client that still holds the interface keeps the
    // adapter alive after the model object is gone, and calls then fail.
    explicit TProjectVariantAdapter(TProjectVariant* AObject);
    InterfacePtr<IProject> DM_Project() override;
    QString DM_Name() override;
    QString DM_Description() override;
    // With two variations, indexes 0 and 1 are valid and 2 is an error. A count of 0 does not tell
    // what index 0 answers: nil if the list never held a variation, the index error if it was
    // emptied.
    int32_t DM_VariationCount() override;
    // Nil while the list never held a variation; afterwards the list index error outside it.
    InterfacePtr<IComponentVariation> DM_Variations(int32_t Index) override;
    void DM_SetName(const QString& Value) override;
    void DM_SetDescription(const QString& Value) override;
    // It takes no arguments, so the unique id, designator, kind and alternate part are set
    // afterwards through the returned interface.
    InterfacePtr<IComponentVariation> DM_AddComponentVariation() override;
    // Outside the list: nothing, with success.
    void DM_RemoveComponentVariation(int32_t Index) override;
    InterfacePtr<IComponentVariation> DM_FindComponentVariationByUniqueId(const QString& AUniqueId) override;
    InterfacePtr<IComponentVariation>
    DM_FindComponentVariationByDesignator(const QString& ADesignator) override;

protected:
    // The qualified call bypasses virtual dispatch. A plain Model() here would call this override
    // again without end.
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TProjectVariant& V();
};

// The middle of the chain: DM_ProjectVariant leads up to the variant and DM_Variations down to the
// parameter variations. DM_VariationCount and DM_Variations carry the same names as on the
// variant's adapter but deal in parameter variations here, so code moved from one adapter to the
// other compiles against a different element type.
class TComponentVariationAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IComponentVariationImpl>> {
public:
    explicit TComponentVariationAdapter(TComponentVariation* AObject);
    InterfacePtr<IProjectVariant> DM_ProjectVariant() override;
    TVariationKind DM_VariationKind() override;
    QString DM_PhysicalDesignator() override;
    QString DM_UniqueId() override;
    QString DM_AlternatePart() override;
    int32_t DM_VariationCount() override;
    InterfacePtr<IParameterVariation> DM_Variations(int32_t Index) override;
    void DM_SetVariationKind(TVariationKind Value) override;
    void DM_SetPhysicalDesignator(const QString& Value) override;
    void DM_SetUniqueId(const QString& Value) override;
    void DM_SetAlternatePart(const QString& Value) override;
    InterfacePtr<IParameterVariation> DM_AddParameterVariation() override;
    void DM_RemoveParameterVariation(int32_t Index) override;
    InterfacePtr<IParameterVariation> DM_FindParameterVariation(const QString& AName) override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TComponentVariation& C();
};

// The end of the chain: a name and a value, with no list below it and no method of its own leading
// back to the component variation. Both setters are plain text setters, so a caller who changes a
// value here has to see to the project's modified state separately.
class TParameterVariationAdapter
    : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<IParameterVariationImpl>> {
public:
    explicit TParameterVariationAdapter(TParameterVariation* AObject);
    QString DM_ParameterName() override;
    QString DM_VariedValue() override;
    void DM_SetParameterName(const QString& Value) override;
    void DM_SetVariedValue(const QString& Value) override;

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }

private:
    TParameterVariation& P();
};

// The variant drawing options: read-only, edited in the preferences.
class TVariantOptionAdapter : public TInterfacedExtends<TBaseAdapter, IVariantOptionImpl> {
public:
    // Built on TBaseAdapter and not on the connective adapter, so there is no Model() to forward
    // here. TSystemPreferencesAdapter::GetVariantOption asks for this interface on the object that
    // VariantOption() returns.
    explicit TVariantOptionAdapter(TVariantOption* AObject);
    bool DM_SCHUseGraphics() override;
    TVariantGraphics DM_SCHGraphics() override;
    bool DM_SCHUseText() override;
    QString DM_SCHText() override;
    QString DM_SCHTextFontName() override;
    int32_t DM_SCHTextSize() override;
    bool DM_SCHTextItalic() override;
    bool DM_SCHTextBold() override;
    bool DM_SCHTextUnderline() override;
    bool DM_SCHTextStrikeOut() override;
    TColor DM_SCHTextColor() override;
    bool DM_PCBShowComponent() override;
    bool DM_PCBStrikeThroughDesignator() override;
    bool DM_PCBUseGraphics() override;
    TVariantGraphics DM_PCBGraphics() override;
    TColor DM_PCBGraphicsColor() override;
    bool DM_PCBUseText() override;
    QString DM_PCBText() override;
    TColor DM_PCBTextColor() override;
    int32_t DM_PCBTextHeight() override;
    bool DM_PCBTextUseTTFont() override;
    QString DM_PCBTextStrokeFontName() override;
    int32_t DM_PCBTextStrokeWidth() override;
    QString DM_PCBTextTTFontName() override;
    bool DM_PCBTextTTBold() override;
    bool DM_PCBTextTTItalic() override;
    bool DM_PCBTextTTInverted() override;
    int32_t DM_PCBTextTTInvertedBorder() override;
    bool DM_SCHParamModifyText() override;
    QString DM_SCHParamSuffix() override;
    QString DM_SCHParamFontName() override;
    int32_t DM_SCHParamSize() override;
    bool DM_SCHParamItalic() override;
    bool DM_SCHParamBold() override;
    bool DM_SCHParamUnderline() override;
    bool DM_SCHParamStrikeOut() override;
    TColor DM_SCHParamColor() override;

private:
    const TVariantOption& O();
};

} // namespace atlasdesk
