/*
 * Answers the interface calls for project variants, their component variations and those
 * variations' parameter variations, and for the drawing options of variants. Each call fetches the
 * typed model object through a short accessor (V, C, P or O), reads or changes it, and hands
 * nested objects back through InterfaceOf. The first three levels can be edited; the drawing
 * options are only read. Adding an entry, deleting one and setting the variation kind also mark
 * the owning project modified, and the other setters make no such call themselves. Indexed reads
 * of the two variation lists share one index rule.
 */
#include "atlasdesk/adapters/VariantAdapters.h"

#include "atlasdesk/adapters/PartAdapters.h"
#include "atlasdesk/adapters/ProjectItemAdapters.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "atlasdesk/projects/VariantOption.h"

namespace atlasdesk {

namespace {

// Call it after the change has been made. It climbs from the variant to its project and does
// nothing when either pointer is null, so a variation outside a variant, or a variant outside a
// project, can still be edited.
void MarkModified(TProjectVariant* Variant) {
    if (Variant && Variant->Project) Variant->Project->SetModified();
}

// A model list's index rule: nil while it never held an item, the list index error
// outside it afterwards.
void CheckIndex(bool Used, int32_t Index, int32_t Count) {
    // With three items, 0 to 2 pass while -1 and 3 raise the error. A list that was used and then
    // emptied has a count of 0, so even index 0 raises it. A list never used lets any index
    // through, and the model's own lookup then gives the result.
    if (Used && (Index < 0 || Index >= Count)) ListIndexError(Index);
}

} // namespace

// ---- project variants

TProjectVariantAdapter::TProjectVariantAdapter(TProjectVariant* AObject)
    : TInterfacedExtends(AObject) {}

// The downcast is unchecked. It holds because the constructor accepts only a TProjectVariant, so
// keep the two types in step.
TProjectVariant& TProjectVariantAdapter::V() {
    return static_cast<TProjectVariant&>(Model());
}

InterfacePtr<IProject> TProjectVariantAdapter::DM_Project() {
    return InterfaceOf<IProject>(V().Project);
}

QString TProjectVariantAdapter::DM_Name() {
    return V().Name;
}

QString TProjectVariantAdapter::DM_Description() {
    return V().Description;
}

// This is the exclusive upper bound that DM_Variations checks against: a count of 4 means indices
// 0 to 3.
int32_t TProjectVariantAdapter::DM_VariationCount() {
    return V().ComponentVariationCount();
}

InterfacePtr<IComponentVariation> TProjectVariantAdapter::DM_Variations(int32_t Index) {
    TProjectVariant& variant = V();
    // The check has to come before the lookup, because past this point the index goes to the model
    // as it is.
    CheckIndex(variant.VariationListUsed(), Index, variant.ComponentVariationCount());
    return InterfaceOf<IComponentVariation>(variant.ComponentVariation(Index));
}

void TProjectVariantAdapter::DM_SetName(const QString& Value) {
    V().Name = Value;
}

void TProjectVariantAdapter::DM_SetDescription(const QString& Value) {
    V().Description = Value;
}

// The model creates the entry and the caller gets an interface to it, to fill in through that
// interface's setters. The project is marked even if the caller then sets nothing.
InterfacePtr<IComponentVariation> TProjectVariantAdapter::DM_AddComponentVariation() {
    TProjectVariant& variant = V();
    TComponentVariation* variation = variant.AddComponentVariation();
    MarkModified(&variant);
    return InterfaceOf<IComponentVariation>(variation);
}

void TProjectVariantAdapter::DM_RemoveComponentVariation(int32_t Index) {
    TProjectVariant& variant = V();
    // The project is marked only when the model reports a deletion, so a call that removed nothing
    // leaves the modified state alone. CheckIndex is not used here; the index goes straight to the
    // model.
    if (variant.DeleteComponentVariation(Index)) MarkModified(&variant);
}

// The search and its matching rule belong to the model; this only wraps the result.
InterfacePtr<IComponentVariation>
TProjectVariantAdapter::DM_FindComponentVariationByUniqueId(const QString& AUniqueId) {
    return InterfaceOf<IComponentVariation>(V().FindComponentVariationByUniqueId(AUniqueId));
}

InterfacePtr<IComponentVariation>
TProjectVariantAdapter::DM_FindComponentVariationByDesignator(const QString& ADesignator) {
    return InterfaceOf<IComponentVariation>(V().FindComponentVariationByDesignator(ADesignator));
}

// ---- component variations

TComponentVariationAdapter::TComponentVariationAdapter(TComponentVariation* AObject)
    : TInterfacedExtends(AObject) {}

TComponentVariation& TComponentVariationAdapter::C() {
    return static_cast<TComponentVariation&>(Model());
}

InterfacePtr<IProjectVariant> TComponentVariationAdapter::DM_ProjectVariant() {
    return InterfaceOf<IProjectVariant>(C().ProjectVariant);
}

TVariationKind TComponentVariationAdapter::DM_VariationKind() {
    // The cast carries the number over unchanged, so the model's kinds must keep the same
    // numbering as TVariationKind.
    return static_cast<TVariationKind>(C().GetVariationKind());
}

QString TComponentVariationAdapter::DM_PhysicalDesignator() {
    return C().PhysicalDesignator;
}

QString TComponentVariationAdapter::DM_UniqueId() {
    return C().UniqueId;
}

QString TComponentVariationAdapter::DM_AlternatePart() {
    return C().GetAlternatePart();
}

int32_t TComponentVariationAdapter::DM_VariationCount() {
    return C().ParameterVariationCount();
}

InterfacePtr<IParameterVariation> TComponentVariationAdapter::DM_Variations(int32_t Index) {
    TComponentVariation& variation = C();
    // Same rule as for a variant's component variations, but applied to this variation's own
    // parameter list.
    CheckIndex(variation.ParameterListUsed(), Index, variation.ParameterVariationCount());
    return InterfaceOf<IParameterVariation>(variation.ParameterVariation(Index));
}

// The new kind is not compared with the current one, so setting the same kind again still marks
// the project.
void TComponentVariationAdapter::DM_SetVariationKind(TVariationKind Value) {
    TComponentVariation& variation = C();
    variation.SetVariationKind(Value);
    MarkModified(variation.ProjectVariant);
}

void TComponentVariationAdapter::DM_SetPhysicalDesignator(const QString& Value) {
    C().PhysicalDesignator = Value;
}

// Stored as given: no test for an empty or already used id is made here.
void TComponentVariationAdapter::DM_SetUniqueId(const QString& Value) {
    C().UniqueId = Value;
}

void TComponentVariationAdapter::DM_SetAlternatePart(const QString& Value) {
    C().SetAlternatePart(Value);
}

// No name or value is passed in, so the caller supplies them afterwards with DM_SetParameterName
// and DM_SetVariedValue on the returned interface.
InterfacePtr<IParameterVariation> TComponentVariationAdapter::DM_AddParameterVariation() {
    TComponentVariation& variation = C();
    TParameterVariation* added = variation.AddEmptyParameterVariation();
    MarkModified(variation.ProjectVariant);
    return InterfaceOf<IParameterVariation>(added);
}

void TComponentVariationAdapter::DM_RemoveParameterVariation(int32_t Index) {
    TComponentVariation& variation = C();
    if (variation.DeleteParameterVariation(Index)) MarkModified(variation.ProjectVariant);
}

InterfacePtr<IParameterVariation>
TComponentVariationAdapter::DM_FindParameterVariation(const QString& AName) {
    return InterfaceOf<IParameterVariation>(C().FindParameterVariation(AName));
}

// ---- parameter variations

TParameterVariationAdapter::TParameterVariationAdapter(TParameterVariation* AObject)
    : TInterfacedExtends(AObject) {}

TParameterVariation& TParameterVariationAdapter::P() {
    return static_cast<TParameterVariation&>(Model());
}

QString TParameterVariationAdapter::DM_ParameterName() {
    return P().ParameterName;
}

QString TParameterVariationAdapter::DM_VariedValue() {
    return P().VariedValue;
}

void TParameterVariationAdapter::DM_SetParameterName(const QString& Value) {
    P().ParameterName = Value;
}

void TParameterVariationAdapter::DM_SetVariedValue(const QString& Value) {
    P().VariedValue = Value;
}

// ---- variant drawing options

TVariantOptionAdapter::TVariantOptionAdapter(TVariantOption* AObject)
    : TInterfacedExtends(AObject) {}

// The life check must stay ahead of the dereference of ModelObject(). Since the getters below all
// come through here, an interface held for a long time is checked again on every call. The const
// result keeps them from changing the options.
const TVariantOption& TVariantOptionAdapter::O() {
    CheckAlive();
    return static_cast<const TVariantOption&>(*ModelObject());
}

// The flag is only reported. DM_SCHGraphics returns the stored choice whether or not it is set, so
// a caller must read both.
bool TVariantOptionAdapter::DM_SCHUseGraphics() {
    return O().V.SCHUseGraphics;
}

TVariantGraphics TVariantOptionAdapter::DM_SCHGraphics() {
    // Converted by number, so the stored values must match the numbering of TVariantGraphics.
    return static_cast<TVariantGraphics>(O().V.SCHGraphics);
}

bool TVariantOptionAdapter::DM_SCHUseText() {
    return O().V.SCHUseText;
}

QString TVariantOptionAdapter::DM_SCHText() {
    return O().V.SCHText;
}

// The schematic text style comes from one nested font record, while the PCB text style below is
// held in separate fields.
QString TVariantOptionAdapter::DM_SCHTextFontName() {
    return O().V.SCHTextFont.Name;
}

int32_t TVariantOptionAdapter::DM_SCHTextSize() {
    return O().V.SCHTextFont.Size;
}

bool TVariantOptionAdapter::DM_SCHTextItalic() {
    return O().V.SCHTextFont.Italic;
}

bool TVariantOptionAdapter::DM_SCHTextBold() {
    return O().V.SCHTextFont.Bold;
}

bool TVariantOptionAdapter::DM_SCHTextUnderline() {
    return O().V.SCHTextFont.Underline;
}

bool TVariantOptionAdapter::DM_SCHTextStrikeOut() {
    return O().V.SCHTextFont.StrikeOut;
}

TColor TVariantOptionAdapter::DM_SCHTextColor() {
    return O().V.SCHTextFont.Color;
}

bool TVariantOptionAdapter::DM_PCBShowComponent() {
    return O().V.PCBShowComponent;
}

bool TVariantOptionAdapter::DM_PCBStrikeThroughDesignator() {
    return O().V.PCBStrikeThroughDesignator;
}

bool TVariantOptionAdapter::DM_PCBUseGraphics() {
    return O().V.PCBUseGraphics;
}

TVariantGraphics TVariantOptionAdapter::DM_PCBGraphics() {
    return static_cast<TVariantGraphics>(O().V.PCBGraphics);
}

TColor TVariantOptionAdapter::DM_PCBGraphicsColor() {
    return O().V.PCBGraphicsColor;
}

bool TVariantOptionAdapter::DM_PCBUseText() {
    return O().V.PCBUseText;
}

QString TVariantOptionAdapter::DM_PCBText() {
    return O().V.PCBText;
}

TColor TVariantOptionAdapter::DM_PCBTextColor() {
    return O().V.PCBTextColor;
}

// Returned as stored, with no unit conversion.
int32_t TVariantOptionAdapter::DM_PCBTextHeight() {
    return O().V.PCBTextHeight;
}

// Stroke and TT settings are both readable whatever this flag says; the getters do not consult it.
bool TVariantOptionAdapter::DM_PCBTextUseTTFont() {
    return O().V.PCBTextUseTTFont;
}

QString TVariantOptionAdapter::DM_PCBTextStrokeFontName() {
    return O().V.PCBTextStrokeFontName;
}

int32_t TVariantOptionAdapter::DM_PCBTextStrokeWidth() {
    return O().V.PCBTextStrokeWidth;
}

QString TVariantOptionAdapter::DM_PCBTextTTFontName() {
    return O().V.PCBTextTTFontName;
}

bool TVariantOptionAdapter::DM_PCBTextTTBold() {
    return O().V.PCBTextTTBold;
}

bool TVariantOptionAdapter::DM_PCBTextTTItalic() {
    return O().V.PCBTextTTItalic;
}

bool TVariantOptionAdapter::DM_PCBTextTTInverted() {
    return O().V.PCBTextTTInverted;
}

int32_t TVariantOptionAdapter::DM_PCBTextTTInvertedBorder() {
    return O().V.PCBTextTTInvertedBorder;
}

bool TVariantOptionAdapter::DM_SCHParamModifyText() {
    return O().V.SCHParamModifyText;
}

QString TVariantOptionAdapter::DM_SCHParamSuffix() {
    return O().V.SCHParamSuffix;
}

// Parameter text has its own font record, so these values are independent of the SCHText ones.
QString TVariantOptionAdapter::DM_SCHParamFontName() {
    return O().V.SCHParamFont.Name;
}

int32_t TVariantOptionAdapter::DM_SCHParamSize() {
    return O().V.SCHParamFont.Size;
}

bool TVariantOptionAdapter::DM_SCHParamItalic() {
    return O().V.SCHParamFont.Italic;
}

bool TVariantOptionAdapter::DM_SCHParamBold() {
    return O().V.SCHParamFont.Bold;
}

bool TVariantOptionAdapter::DM_SCHParamUnderline() {
    return O().V.SCHParamFont.Underline;
}

bool TVariantOptionAdapter::DM_SCHParamStrikeOut() {
    return O().V.SCHParamFont.StrikeOut;
}

TColor TVariantOptionAdapter::DM_SCHParamColor() {
    return O().V.SCHParamFont.Color;
}

} // namespace atlasdesk
