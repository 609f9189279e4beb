// Rt_Supplier_imp: the distributors' catalogue searches for scripts: the supplier, its
// results, errors and statistics, the classes a script makes them with, the search
// arguments, and the distributor names, time-out, message numbers and skip options.
#include <utility>

#include "rtl/scriptbindings/Rt_VendorFlowBindings.h"
#include "rtl/supplier/Rt_Supplier.h"

RACKMERE_IDL_SCRIPT_STEPS(SupplierInterfaces)

namespace script_bindings {

namespace {

const TMetaClass TAbstractSupplier_Class("TAbstractSupplier", nullptr);
const TMetaClass TSearchByKeywordArgs_Class("TSearchByKeywordArgs", nullptr);
const TMetaClass TSearchByManufacturerPartNumberArgs_Class("TSearchByManufacturerPartNumberArgs", nullptr);
const TMetaClass TSearchBySupplierPartNumberArgs_Class("TSearchBySupplierPartNumberArgs", nullptr);
const TMetaClass TSearchError_Class("TSearchError", nullptr);
const TMetaClass TSearchStatistics_Class("TSearchStatistics", nullptr);
const TMetaClass TSupplierSearchResults_Class("TSupplierSearchResults", nullptr);
const TMetaClass TSupplierThread_Class("TSupplierThread", nullptr);

// The search arguments as objects of their own: each field reads and writes as its type.
template <class Args> class TArgsObject final : public TScriptable {
public:
    explicit TArgsObject(TClass cls)
        : FClass(cls) {}
    TClass ScriptClass() const override { return FClass; }
    Args Value;

private:
    TClass FClass;
};

template <class Args, class T> void BindArgsField(TClass cls, const char* name, T Args::*field) {
    RegisterProperty(
        cls, QString::fromLatin1(name),
        [field](TScriptable* self, TClass, TScriptArgs) {
            return TScriptType<T>::ToValue(ScriptMarshalDetail::SelfAs<TArgsObject<Args>>(self)->Value.*
                                           field);
        },
        [field](TScriptable* self, TClass, TScriptArgs args) {
            ScriptMarshalDetail::CheckCount(args, 1);
            ScriptMarshalDetail::SelfAs<TArgsObject<Args>>(self)->Value.*field =
                TScriptType<T>::FromValue(args[0]);
            return TScriptValue();
        },
        QString::fromLatin1(TScriptType<T>::Name_));
}

template <class Args> void BindArgsConstructor(TClass cls) {
    RegisterMethodEx(
        cls, QStringLiteral("Create"), mkConstructor,
        {{}, QStringLiteral("TObject"), mkConstructor, [cls](TScriptable*, TClass, TScriptArgs args) {
             ScriptMarshalDetail::CheckCount(args, 0);
             return OwnedObjectToVariant(std::make_unique<TArgsObject<Args>>(cls));
         }});
}

TScriptValue Interface(IInterface* intf) {
    return InterfaceToVariant(intf);
}

TScriptValue CreateSearchError(const QString& message, const QString& supplier) {
    const InterfacePtr<ISearchError> error(new TSearchError(message, supplier));
    return Interface(platform_detail::AsIInterface(error.Get()));
}

TScriptValue CreateSearchStatistics(int32_t recordCount, int32_t resultCount, const QString& supplier) {
    const InterfacePtr<ISearchStatistics> statistics(
        new TSearchStatistics(recordCount, resultCount, supplier));
    return Interface(platform_detail::AsIInterface(statistics.Get()));
}

TScriptValue CreateSearchResults() {
    const InterfacePtr<ISupplierSearchResults> results(new TSupplierSearchResults);
    return Interface(platform_detail::AsIInterface(results.Get()));
}

void BindProperties() {
    BindIntfProperty<ISupplier>("Enabled", "GetState_Enabled", "SetState_Enabled", "LongBool");
    BindIntfProperty<ISupplierSearchResults>("Items", "GetSupplierSourceRelationship", "",
                                             "ISupplierSourceRelationship", true);
    BindIntfProperty<ISupplierSearchResults>("SearchError", "GetSearchError", "SetSearchError",
                                             "ISearchError");
    BindIntfProperty<ISupplierSearchResults>("SearchStatistics", "GetSearchStatistics", "SetSearchStatistics",
                                             "ISearchStatistics");
    const char* const relationship[][3] = {
        {"Description", "GetState_Description", "WideString"},
        {"Category", "GetState_Category", "WideString"},
        {"UnitPriceCount", "GetState_UnitPriceCount", "Integer"},
        {"UnitPrice", "GetState_UnitPrice", "WideString"},
        {"BreakQuantity", "GetState_BreakQuantity", "Integer"},
        {"UnitPriceForQuantity", "GetState_UnitPriceForQuantity", "WideString"},
        {"QuantityInStock", "GetState_QuantityInStock", "Integer"},
        {"ParametersCount", "GetState_ParametersCount", "Integer"},
        {"Parameter", "GetState_ParameterAt", "IItemParameter"},
        {"ParameterByName", "GetState_ParameterByName", "IItemParameter"},
        {"ProductPhotoURL", "GetState_ProductPhotoURL", "WideString"},
        {"PreviewHTML", "GetState_PreviewHTML", "WideString"},
        {"Currency", "GetState_Currency", "WideString"}};
    for (const auto& p : relationship)
        BindIntfProperty<ISupplierSourceRelationship>(p[0], p[1], "", p[2]);
}

} // namespace

void Register_Rt_Supplier_imp() {
    const TBindingUnitStart unit("Rt_Supplier_imp");
    if (!unit) return;
    TBindingUnitLists& lists = ModuleBindingLists();
    ScriptTypes_SupplierInterfaces();
    ScriptMethods_SupplierInterfaces();

    // The supplier and thread classes are made by the distributors' own modules; scripts
    // reach them through ISupplier.
    RegisterMethodEx(&TSearchError_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateSearchError)));
    RegisterMethodEx(&TSearchStatistics_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateSearchStatistics)));
    RegisterMethodEx(&TSupplierSearchResults_Class, QStringLiteral("Create"), mkConstructor,
                     AsConstructor(ScriptRoutine(&CreateSearchResults)));
    BindArgsConstructor<TSearchByKeywordArgs>(&TSearchByKeywordArgs_Class);
    BindArgsConstructor<TSearchBySupplierPartNumberArgs>(&TSearchBySupplierPartNumberArgs_Class);
    BindArgsConstructor<TSearchByManufacturerPartNumberArgs>(&TSearchByManufacturerPartNumberArgs_Class);
    RegisterScriptClasses({&TAbstractSupplier_Class, &TSearchByKeywordArgs_Class,
                           &TSearchByManufacturerPartNumberArgs_Class, &TSearchBySupplierPartNumberArgs_Class,
                           &TSearchError_Class, &TSearchStatistics_Class, &TSupplierSearchResults_Class,
                           &TSupplierThread_Class});

    TBindingList& constants = lists.Add(QStringLiteral("Rt_Supplier_imp.Constants"));
    BindTexts(constants, {{"cSupplierName_DigiKey", QStringLiteral("Digi-Key")},
                          {"cSupplierName_Farnell", QStringLiteral("Farnell")},
                          {"cSupplierName_Newark", QStringLiteral("Newark")}});
    BindConstant(constants, "cSupplierTimeoutMS", cSupplierTimeoutMS);
    const std::pair<const char*, uint32_t> messages[] = {
        {"CM_SUPPLIER_SEARCHRESULT", CM_SUPPLIER_SEARCHRESULT},
        {"CM_SUPPLIER_SEARCHSTATISTICS", CM_SUPPLIER_SEARCHSTATISTICS},
        {"CM_SUPPLIER_SEARCHERROR", CM_SUPPLIER_SEARCHERROR},
        {"CM_SUPPLIER_SEARCHBYKEYWORD", CM_SUPPLIER_SEARCHBYKEYWORD},
        {"CM_SUPPLIER_SEARCHBYSUPPLIERPARTNUMBER", CM_SUPPLIER_SEARCHBYSUPPLIERPARTNUMBER},
        {"CM_SUPPLIER_SEARCHBYMANUFACTURERPARTNUMBER", CM_SUPPLIER_SEARCHBYMANUFACTURERPARTNUMBER},
        {"CM_SUPPLIER_ENDSEARCHBYKEYWORD", CM_SUPPLIER_ENDSEARCHBYKEYWORD}};
    for (const auto& [name, value] : messages)
        BindConstant(constants, name, static_cast<int32_t>(value));
    ScriptConstants_SupplierInterfaces(constants);

    BindArgsField(&TSearchByKeywordArgs_Class, "Keywords", &TSearchByKeywordArgs::Keywords);
    BindArgsField(&TSearchByKeywordArgs_Class, "RecordCount", &TSearchByKeywordArgs::RecordCount);
    BindArgsField(&TSearchByKeywordArgs_Class, "StartRecord", &TSearchByKeywordArgs::StartRecord);
    BindArgsField(&TSearchByKeywordArgs_Class, "Options", &TSearchByKeywordArgs::Options);
    BindArgsField(&TSearchBySupplierPartNumberArgs_Class, "PartNumber",
                  &TSearchBySupplierPartNumberArgs::PartNumber);
    BindArgsField(&TSearchBySupplierPartNumberArgs_Class, "SkipOptions",
                  &TSearchBySupplierPartNumberArgs::SkipOptions);
    BindArgsField(&TSearchByManufacturerPartNumberArgs_Class, "ManufacturerPartNumber",
                  &TSearchByManufacturerPartNumberArgs::ManufacturerPartNumber);

    ScriptProperties_SupplierInterfaces();
    BindProperties();
}

} // namespace script_bindings
