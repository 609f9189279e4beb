// The bill of materials in memory: the components of a compiled document with every value
// they carry, the columns those values give, and the lines that grouping makes. It needs no
// window, so the report window, the silent generation path and tests share it.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "atlasdesk/bom/BomPricing.h"
#include "atlasdesk/bom/BomVariations.h"
#include "atlasdesk/model/ModelObjects.h"
#include "atlasdesk/model/ModelParameters.h"
#include "rtl/idl/LifeCycleInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"

namespace atlasdesk {

class TBomModel;
class TProject;
class TSourceDocument;
class TTableLink;
class TBomComponent;
class TDatabaseUpdateManager;

// The table link matching a component (its field links holding the component's values),
// nil for none; Error set when a lookup failed and reading must stop.
using TBomTableLinkFinder = std::function<TTableLink*(TBomComponent& Component, bool& Error)>;

// Model coordinates are 1/10000 mil: the texts of the mil and millimetre columns and of an angle.
QString BomMilText(int64_t Coordinate);
QString BomMmText(int64_t Coordinate);
QString BomAngleText(double Angle);

// The manufacturer and vendor numbers in a life-cycle item-parameter string, as names and
// values in the order the component adds them.
std::vector<std::pair<QString, QString>> BomLifeCycleValues(const QString& ItemParameters);

// What the components of one document share: the document, its project and variant, and
// the document's parameters.
struct TBomDocumentValues {
    QString Document, Project, Variant;
    struct TValue {
        QString Name, Value;
        int32_t Kind;
    };
    std::vector<TValue> Parameters;
};

// Where components take values from besides themselves, found once for a whole collection:
// the outside modules' managers (finding a loaded module walks the system folder; nil for
// a module not loaded) and what each document gives all its components.
class TBomSources {
public:
    // Binds what is loaded now.
    static TBomSources Bind();
    bool FeaturesInDevelopment = false;
    InterfacePtr<IDesignLibraryManager> DesignLibrary;
    InterfacePtr<ILifeCycleManager> LifeCycle;
    InterfacePtr<IVarnoxLibraryManager> Library;
    InterfacePtr<IModelTypeManager> ModelTypes;
    // Read from the document the first time it is asked for (the model's documents do not
    // change while the sources live); empty values for none.
    const TBomDocumentValues& DocumentValues(IDocument* Document) const;

private:
    mutable std::unordered_map<const void*, TBomDocumentValues> FDocuments;
    mutable TBomDocumentValues FUncached;
};

class TBomComponent : public TConnective {
    ATLASDESK_MODEL_CLASS(TBomComponent, TConnective)
public:
    TBomComponent(TBomModel* AOwner, IComponent* ASourceComponent, IComponent* APcbComponent, int32_t AIndex,
                  const TComponentVariationWrapper* AVariationRecord, int32_t AFitted,
                  const TBomSources& Sources);
    ~TBomComponent() override;

    InterfacePtr<IComponent> SourceComponent;
    InterfacePtr<IComponent> PcbComponent;
    int32_t Index = 0;
    const TComponentVariationWrapper* VariationRecord = nullptr;
    // The values read from the component database, empty until they are read.
    std::unique_ptr<TConnective> DatabaseValues;
    QStringList PcbValueNames;
    QStringList DesignParameterNames;
    QStringList VariedNames;
    TBomModel* Owner = nullptr;
    int32_t Fitted = 1;
    // The supplier parts this component links to, with the link index of each; not owned.
    struct TSupplierLink {
        TBomSupplierInfo* Info;
        int32_t Index;
    };
    std::vector<TSupplierLink> SupplierInfos;

    // Recomputes every value from the model and the sources.
    void FillBomComponent(const TBomSources& Sources);
    void FillBomComponent() { FillBomComponent(TBomSources::Bind()); }
    QString Designator() const { return FDesignator; }
    // The value of that name (any letter case), nil when the component has none.
    TParameter* FindValue(const QString& Name);
    TParameter* FindDatabaseValue(const QString& Name);
    bool IsVaried(const QString& Name) const { return VariedNames.contains(Name, Qt::CaseInsensitive); }
    bool IsDesignParameter(const QString& Name) const {
        return DesignParameterNames.contains(Name, Qt::CaseInsensitive);
    }
    // The one adding rule: a blank name, or one this fill gave already, is skipped.
    TParameter* AddValue(const QString& Name, const QString& Value, int32_t Kind = eParameterKind_String);
    // A database value by the same rule on the database values.
    TParameter* AddDatabaseValue(const QString& Name, const QString& Value, int32_t Kind);
    bool Grouped() const { return Matched; }
    // Adds the life-cycle manager's manufacturer and vendor numbers of the component.
    void AddLifeCycleValues(const QString& ItemParameters);

private:
    // The design library's manufacturer items of the component, while features in
    // development are open.
    void AddManufacturerItems(const TBomSources& Sources);
    // The numbers the life-cycle manager (when loaded) gives the component's design item.
    void AddLifeCycleValues(const TBomSources& Sources);
    void AddPcbValue(const QString& Name, const QString& Value);
    void AddCoordinates(const QString& Prefix, int64_t X, int64_t Y, bool Pcb);
    void AddDesignParameters(const QString& PartType);
    void AddModelValues(const TBomSources& Sources);
    void AddSupplierLinks(const TBomSources& Sources);
    void AddLinkValues(int32_t Index, const QString& Supplier, const QString& PartNumber,
                       QString Manufacturer, QString ManufacturerPartNumber);
    void AddDocumentParameters(const TBomDocumentValues& Shared);
    QString FDesignator;
    // The values and database values by folded name: the adding rule asks for every value.
    QHash<QString, TParameter*> FValues;
    QHash<QString, TParameter*> FDatabaseValues;
};

class TBomComponentGroup : public TConnective {
    ATLASDESK_MODEL_CLASS(TBomComponentGroup, TConnective)
public:
    TBomComponentGroup();
    // In designator order; the line does not own them.
    std::vector<TBomComponent*> Members;
    void AddMember(TBomComponent* Component);
};

class TBomParameter : public TConnective {
    ATLASDESK_MODEL_CLASS(TBomParameter, TConnective)
public:
    enum : uint8_t { eSourceNormal = 0, eSourcePcb = 1, eSourceDatabase = 2 };
    TBomParameter(const QString& AName, int32_t AKind, uint8_t ASource);
    QString Name;
    int32_t Kind = eParameterKind_String;
    int32_t GridColumn = -1;
    uint8_t Source = eSourceNormal;
};

// What the report window owns of the model, and the options it reads.
class TBomModel {
public:
    TBomModel();
    ~TBomModel();
    TBomModel(const TBomModel&) = delete;
    TBomModel& operator=(const TBomModel&) = delete;

    bool IncludeParametersFromPcb = false;
    bool IncludeNotFittedComponents = false;
    bool IncludeParametersFromDatabase = false;
    bool DatabaseOptionEnabled = true;
    // The grouping columns, in the order of the grouped-columns list.
    QStringList GroupedColumns;
    TComponentVariations Variations;

    // Builds the components anew from the compiled document. PcbMatches pairs a compiled
    // component with its PCB counterpart (the comparator's linker fills it); SingleDocument
    // takes each component as its own PCB component.
    void CollectBomComponents(IDocument* CompiledDocument, bool SingleDocument = false,
                              const std::vector<std::pair<IComponent*, IComponent*>>& PcbMatches = {});
    // The same for a project's compiled document, its components paired with those of the
    // PCB document (nil for none) by the comparator's component linker.
    void CollectBomComponents(TProject* Project, TSourceDocument* CompiledDocument,
                              TSourceDocument* PcbDocument);
    // The database values of every component, once per collection, while the option is on;
    // stops at the component whose lookup fails, keeping what was read before it.
    void ReadBomDatabaseParameters(const TBomTableLinkFinder& FindTableLink);
    // The same with the table links the project's databases give each component's part.
    void ReadBomDatabaseParameters(TDatabaseUpdateManager& Manager);
    void BuildBomColumns();
    void GroupBomComponents();

    bool UseDatabase() const { return IncludeParametersFromDatabase && DatabaseOptionEnabled; }
    TParameter* GetBomComponentValue(TBomComponent* Component, const QString& Name, bool UseDatabase);
    // The lookup the supplier columns use: the database only when nothing was taken.
    TParameter* GetBomComponentSupplierValue(TBomComponent* Component, const QString& Name, bool UseDatabase);
    QString GetBomLineValue(TBomComponentGroup* Line, const QString& Name, bool UseDatabase);
    int32_t GetBomLineQuantity(const TBomComponentGroup* Line) const;
    int32_t GetBomTotalQuantity() const;

    const std::vector<std::unique_ptr<TBomComponent>>& Components() const { return FComponents; }
    const std::vector<std::unique_ptr<TBomComponentGroup>>& Lines() const { return FLines; }
    const std::vector<std::unique_ptr<TBomParameter>>& Columns() const { return FColumns; }
    bool DatabaseValuesRead = false;

    // The supplier part of that name and number (ASCII letter case folded), nil when none.
    TBomSupplierInfo* FindSupplierInfo(const QString& SupplierName, const QString& PartNumber) const;
    // An existing supplier part, else one requested from an enabled supplier of the supplier
    // module (at once when Silent, else in the background); nil when nobody can answer.
    TBomSupplierInfo* FindOrRequestSupplierInfo(const QString& SupplierName, const QString& PartNumber);
    TBomSupplierInfo* AddSupplierInfo(std::unique_ptr<TBomSupplierInfo> Info);
    // An answer of the supplier module: true when a supplier part waited for it.
    bool ReceiveSupplierAnswer(const InterfacePtr<ISupplierSourceRelationship>& Relationship);
    bool Silent = false;
    // The window the supplier module answers to in the background.
    HWND AnswerWindow = 0;
    // Fills the price columns of every member of the line.
    void PriceBomLine(TBomComponentGroup* Line, const TBomPricingOptions& Options);
    const std::vector<std::unique_ptr<TBomSupplierInfo>>& SupplierInfos() const { return FSupplierInfos; }

private:
    // Into designator order.
    void SortComponents();
    std::vector<std::unique_ptr<TBomSupplierInfo>> FSupplierInfos;
    std::vector<std::unique_ptr<TBomComponent>> FComponents;
    std::vector<std::unique_ptr<TBomComponentGroup>> FLines;
    std::vector<std::unique_ptr<TBomParameter>> FColumns;
};

} // namespace atlasdesk
