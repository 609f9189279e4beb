// Links of schematic components to supplier parts: the parameter names and values that
// carry a link, and the routines that add, update and remove links on a component. The
// component is reached through a small access layer, so that the schematic editor's
// objects (or a test's) can stand behind it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "rtl/idl/SupplierInterfaces.h"
#include "rtl/util/Rt_Param.h"

enum TSourceRelationshipAttribute : int {
    eSourceRelationship_SupplierName,
    eSourceRelationship_SupplierPartNumber,
    eSourceRelationship_ManufacturerName,
    eSourceRelationship_ManufacturerPartNumber,
    eSourceRelationship_RoHS,
    eSourceRelationship_Description,
    eSourceRelationship_Category,
    eSourceRelationship_Pricing,
    eSourceRelationship_Stock
};
extern const char* const cSourceRelationshipAttributeNames[9];

const QString cDigiKeyPartNumberParameterName = QStringLiteral("DigiKeyPartNumber");
constexpr int32_t cSuggestedKeywordParameters = 3;
const QString cComponentLinkURLParameterName = QStringLiteral("ComponentLink%dURL");
const QString cComponentLinkDescriptionParameterName = QStringLiteral("ComponentLink%dDescription");
const QString cPricingNameValueSeparator = QStringLiteral("=");

// The schematic editor's parameter states as the link routines use them.
enum TParameter_ReadOnlyState : int {
    eReadOnly_None,
    eReadOnly_Name,
    eReadOnly_Value,
    eReadOnly_NameAndValue
};
enum TParameterType : int {
    eParameterType_String,
    eParameterType_Boolean,
    eParameterType_Integer,
    eParameterType_Float
};

// One parameter of a schematic component.
class TSchParameterAccess {
public:
    virtual ~TSchParameterAccess() = default;
    virtual QString Name() = 0;
    virtual void SetName(const QString& Value) = 0;
    virtual QString Text() = 0;
    virtual void SetText(const QString& Value) = 0;
    virtual TParameter_ReadOnlyState ReadOnlyState() = 0;
    virtual void SetReadOnlyState(TParameter_ReadOnlyState Value) = 0;
    virtual bool IsHidden() = 0;
    virtual void SetIsHidden(bool Value) = 0;
    virtual void SetParamType(TParameterType Value) = 0;
    virtual void GraphicallyInvalidate() = 0;
};

// A schematic component: its first-level parameters, which it owns.
class TSchComponentAccess {
public:
    virtual ~TSchComponentAccess() = default;
    // First-level parameter of that name, ignoring case; nullptr when none.
    virtual TSchParameterAccess* FindParameterByName(const QString& Name) = 0;
    virtual TSchParameterAccess* AddSchParameter() = 0;
    virtual std::vector<TSchParameterAccess*> FirstLevelParameters() = 0;
    // Removes the parameter from the component and destroys it.
    virtual void RemoveParameter(TSchParameterAccess* Parameter) = 0;
};

class TEncodedParameter : public TParameter {
public:
    TEncodedParameter(const QString& AName, const QString& AValue, bool AVisible)
        : TParameter(AName, AValue)
        , Visible(AVisible) {}
    bool Visible;
};

class TEncodedParameterList {
public:
    int32_t Count() const { return int32_t(FItems.size()); }
    TEncodedParameter& EncodedParameter(int32_t Index) const { return *FItems.at(size_t(Index)); }
    void SetState_AddEncodedParameter(const QString& Name, const QString& Value, bool Visible);
    TEncodedParameter* GetState_ParameterByName(const QString& Name) const;
    bool GetState_ParameterAsString(const QString& Name, QString& Value) const;
    void GetState_AsOrdinaryParameterList(TParameterList& List) const;

private:
    std::vector<std::unique_ptr<TEncodedParameter>> FItems;
};

// The integrated-library module's supplier manager when that module is loaded; never
// loads it.
InterfacePtr<ISupplierManager> SupplierManager();
// What the user is told where supplier links need that manager and it is missing: the module
// is not loaded, or (as installed here) it offers no supplier catalogue to look parts up in.
QString SupplierManagerMissingText();
// Where supplier links are priced from, as the bill of materials tells the user: the local
// supplier catalogue, or why there is none.
QString SupplierPricingNote();

// Supplier items dragged between modules: the drag carries each item's supplier and supplier
// part number ("<supplier>\t<part number>" lines, UTF-8), and the receiver looks the items up
// through the supplier manager, so no object crosses in the drag.
inline const QString cSupplierItemsMimeType = QStringLiteral("application/x-rackmere-supplier-items");
QByteArray EncodeDraggedSupplierItems(const std::vector<std::pair<QString, QString>>& Items);
// The dragged items the supplier manager's suppliers know, in order; nil when the data holds
// none of them (or no manager is loaded).
InterfacePtr<IDragDropSupplierSourceRelationships> DecodeDraggedSupplierItems(const QByteArray& Data);
// An item's parameters dragged as "<name>\t<value>" lines (UTF-8), and its data sheets as
// URLs; both travel whole in the drag.
inline const QString cSupplierParametersMimeType =
    QStringLiteral("application/x-rackmere-supplier-parameters");
QByteArray EncodeDraggedParameters(const std::vector<std::pair<QString, QString>>& Parameters);
InterfacePtr<IDragDropParameters> DecodeDraggedParameters(const QByteArray& Data);
InterfacePtr<IDragDropDataSheets> DraggedDataSheets(const QStringList& URLs);
// A supplier item's parameter of name and value (no unit).
InterfacePtr<IItemParameter> MakeItemParameter(const QString& Name, const QString& Value);
bool IsCompulsorySourceRelationshipAttribute(TSourceRelationshipAttribute Attribute);

QString EncodeSupplierNameParameterName(int32_t Index);
int32_t DecodeSupplierNameParameterName(const QString& Name);
QString EncodeSupplierPartNumberParameterName(int32_t Index);
int32_t DecodeSupplierPartNumberParameterName(const QString& Name);
int32_t DecodeSupplierCurrencyParameterName(const QString& Name);
QString EncodeManufacturerNameParameterName(int32_t Index);
QString EncodeManufacturerPartNumberParameterName(int32_t Index);
QString EncodeSupplierStockParameterName(int32_t Index);
QString EncodeSupplierUnitPriceParameterName(int32_t Index);
QString EncodeSupplierSubtotalParameterName(int32_t Index);
QString EncodeSupplierOrderQtyParameterName(int32_t Index);
QString EncodeSupplierCurrencyParameterName(int32_t Index);

QString GetEncodedParameterName(const QString& ParameterName, int32_t Index);
int32_t DecodeParameterForSourceRelationship(const QString& Name);
bool IsEncodedParameterForSourceRelationship(int32_t Index, const QString& Name);
QString ChangeEncodedParameterIndex(const QString& Name, int32_t OldIndex, int32_t NewIndex);
QString GetPricingParameterValueForSourceRelationship(ISupplierSourceRelationship* SourceRelationship);

void GetEncodedParametersForSourceRelationship(int32_t Index, ISupplierSourceRelationship* SourceRelationship,
                                               TEncodedParameterList* List, bool All);
void GetEncodedParametersForSupplierParameters(IDragDropParameters* Parameters, TEncodedParameterList* List);
void GetEncodedParametersForDataSheet(const QString& URL, TEncodedParameterList* List,
                                      TSchComponentAccess* Component);

int32_t AddSourceRelationshipToSchComponent(ISupplierSourceRelationship* SourceRelationship,
                                            TSchComponentAccess* Component, bool All);
void AddSourceRelationshipsToSchComponent(IDragDropSupplierSourceRelationships* SourceRelationships,
                                          TSchComponentAccess* Component, bool All);
void AddSupplierParametersToSchComponent(IDragDropParameters* Parameters, TSchComponentAccess* Component);
void AddDataSheetToSchComponent(const QString& URL, TSchComponentAccess* Component);
void AddDataSheetsToSchComponent(IDragDropDataSheets* DataSheets, TSchComponentAccess* Component);
void RemoveSourceRelationshipFromSchComponent(TSchComponentAccess* Component, int32_t Index);
