// Rt_SupplierManager_imp: the supplier links of schematic components for scripts: the
// supplier manager of the integrated-library module, the names of the parameters that
// carry a link and the pricing text of a search result, the link attributes and the
// parameter states and types.
#include <utility>

#include "rtl/scriptbindings/Rt_VendorFlowBindings.h"
#include "rtl/scriptbindings/ScriptBindings.h"
#include "rtl/supplier/Rt_SupplierManager.h"

namespace script_bindings {

namespace {

InterfacePtr<ISupplierManager> SupplierManager_W() {
    return SupplierManager();
}

bool IsCompulsorySourceRelationshipAttribute_W(int32_t Attribute) {
    if (Attribute < eSourceRelationship_SupplierName || Attribute > eSourceRelationship_Stock)
        throw EScriptError(QStringLiteral("Invalid source relationship attribute %1").arg(Attribute));
    return IsCompulsorySourceRelationshipAttribute(TSourceRelationshipAttribute(Attribute));
}

QString
GetPricingParameterValueForSourceRelationship_W(InterfacePtr<ISupplierSourceRelationship> Relationship) {
    if (!Relationship) throw EScriptError(QStringLiteral("The source relationship is nil"));
    return GetPricingParameterValueForSourceRelationship(Relationship.Get());
}

void BindRoutines(TBindingList& list) {
    const std::pair<const char*, TScriptSignature> routines[] = {
        {"SupplierManager", ScriptRoutine(&SupplierManager_W)},
        {"IsCompulsorySourceRelationshipAttribute",
         ScriptRoutine(&IsCompulsorySourceRelationshipAttribute_W)},
        {"EncodeSupplierNameParameterName", ScriptRoutine(&EncodeSupplierNameParameterName)},
        {"DecodeSupplierNameParameterName", ScriptRoutine(&DecodeSupplierNameParameterName)},
        {"EncodeSupplierPartNumberParameterName", ScriptRoutine(&EncodeSupplierPartNumberParameterName)},
        {"DecodeSupplierPartNumberParameterName", ScriptRoutine(&DecodeSupplierPartNumberParameterName)},
        {"DecodeSupplierCurrencyParameterName", ScriptRoutine(&DecodeSupplierCurrencyParameterName)},
        {"EncodeManufacturerNameParameterName", ScriptRoutine(&EncodeManufacturerNameParameterName)},
        {"EncodeManufacturerPartNumberParameterName",
         ScriptRoutine(&EncodeManufacturerPartNumberParameterName)},
        {"EncodeSupplierStockParameterName", ScriptRoutine(&EncodeSupplierStockParameterName)},
        {"EncodeSupplierUnitPriceParameterName", ScriptRoutine(&EncodeSupplierUnitPriceParameterName)},
        {"EncodeSupplierSubtotalParameterName", ScriptRoutine(&EncodeSupplierSubtotalParameterName)},
        {"EncodeSupplierOrderQtyParameterName", ScriptRoutine(&EncodeSupplierOrderQtyParameterName)},
        {"EncodeSupplierCurrencyParameterName", ScriptRoutine(&EncodeSupplierCurrencyParameterName)},
        {"GetEncodedParameterName", ScriptRoutine(&GetEncodedParameterName)},
        {"DecodeParameterForSourceRelationship", ScriptRoutine(&DecodeParameterForSourceRelationship)},
        {"IsEncodedParameterForSourceRelationship", ScriptRoutine(&IsEncodedParameterForSourceRelationship)},
        {"ChangeEncodedParameterIndex", ScriptRoutine(&ChangeEncodedParameterIndex)},
        {"GetPricingParameterValueForSourceRelationship",
         ScriptRoutine(&GetPricingParameterValueForSourceRelationship_W)},
    };
    for (const auto& [name, signature] : routines)
        list.push_back(BindRoutine(name, signature));
}

void BindMembers(TBindingList& list, std::initializer_list<const char*> members) {
    int32_t ordinal = 0;
    for (const char* member : members)
        BindConstant(list, member, ordinal++);
}

} // namespace

void Register_Rt_SupplierManager_imp() {
    const TBindingUnitStart unit("Rt_SupplierManager_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    BindRoutines(lists.Add(QStringLiteral("Rt_SupplierManager_imp.Routines")));
    TBindingList& constants = lists.Add(QStringLiteral("Rt_SupplierManager_imp.Constants"));
    BindTexts(constants, {{"cDigiKeyPartNumberParameterName", cDigiKeyPartNumberParameterName},
                          {"cComponentLinkURLParameterName", cComponentLinkURLParameterName},
                          {"cComponentLinkDescriptionParameterName", cComponentLinkDescriptionParameterName},
                          {"cPricingNameValueSeparator", cPricingNameValueSeparator}});
    BindConstant(constants, "cSuggestedKeywordParameters", cSuggestedKeywordParameters);
    BindMembers(constants,
                {"eSourceRelationship_SupplierName", "eSourceRelationship_SupplierPartNumber",
                 "eSourceRelationship_ManufacturerName", "eSourceRelationship_ManufacturerPartNumber",
                 "eSourceRelationship_RoHS", "eSourceRelationship_Description",
                 "eSourceRelationship_Category", "eSourceRelationship_Pricing", "eSourceRelationship_Stock"});
    BindMembers(constants, {"eReadOnly_None", "eReadOnly_Name", "eReadOnly_Value", "eReadOnly_NameAndValue"});
    BindMembers(constants, {"eParameterType_String", "eParameterType_Boolean", "eParameterType_Integer",
                            "eParameterType_Float"});
}

} // namespace script_bindings
