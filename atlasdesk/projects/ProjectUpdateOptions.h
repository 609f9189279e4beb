// How a project's components are refreshed from their libraries and their database
// records: which components take part (by library component, from the last rebuild over
// the project's schematics), which parameters and which models. Kept in the project file's
// sections "LibraryUpdateOptions" and "DatabaseUpdateOptions".
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <QString>

class TCustomIniFile;

namespace atlasdesk {

class TProject;
class TPart;
class TSheetSymbol;
class TSourceDocument;
class TUpdateProjectOptions;

// "Any", "Library Name Only", "Library Name And Type", "Library Full Path"; an unknown
// name reads as 0.
QString LibIdentifierKindName(int32_t Kind);
int32_t LibIdentifierKindOfName(const QString& Name);

// What the library manager answers for a component: whether it found it, the library that
// holds it and its database table (empty for a plain library).
struct TLibraryLookup {
    bool Found = false;
    QString Library;
    QString TableName;
};
using TLibraryLookupFunction =
    std::function<TLibraryLookup(int32_t Kind, const QString& Identifier, const QString& DesignItemId)>;
// The lookup in use; without one nothing is found. Returns the previous one.
TLibraryLookupFunction SetLibraryLookup(TLibraryLookupFunction Lookup);

struct TComponentSheetRef {
    TSourceDocument* Document = nullptr;
    int32_t Count = 1;
    int32_t SelectedCount = 0;
};

class TUpdateComponentOptions {
public:
    explicit TUpdateComponentOptions(TUpdateProjectOptions* AOwner)
        : Owner(AOwner) {}
    TUpdateProjectOptions* Owner;
    std::vector<TComponentSheetRef> References;
    int32_t IdentifierKind = 0;
    QString LibraryIdentifier;
    QString DesignItemId;
    QString SymbolReference;
    bool HasDatabaseTable = false;
    bool IsDeviceSheet = false;
    bool Update = true;

    void AddReference(TSourceDocument* Document, bool Selected);
    void ClearReferences() { References.clear(); }
    // One reference whose document takes part, selected when only selected ones count, of
    // the part types asked for.
    bool HasSelectedReferences() const;
    bool ShouldUpdate() const { return Update && HasSelectedReferences(); }
    int32_t CountReferences() const;
    QString Key() const;
};

class TUpdateProjectOptions {
public:
    explicit TUpdateProjectOptions(TProject* AProject);
    virtual ~TUpdateProjectOptions();

    TProject* Project;
    bool SelectedOnly = false;
    // 0 every component, 1 database components only, 2 the others only.
    int32_t PartTypes = 0;
    // What the last rebuild collected; not owned, and freed by a compile since.
    std::vector<TSourceDocument*> Documents;
    std::vector<TPart*> Components;
    std::vector<TSheetSymbol*> DeviceSheetSymbols;
    // Those of the collected components and device sheet symbols that are still alive.
    std::vector<TPart*> LiveComponents() const;
    std::vector<TSheetSymbol*> LiveDeviceSheetSymbols() const;

    // Nothing when the section is absent.
    virtual void LoadFromIni(const TCustomIniFile& Ini, const QString& Section);
    // Erases the section first.
    virtual void SaveToIni(TCustomIniFile& Ini, const QString& Section) const;
    // The components and device sheet symbols of the project's schematics (Document alone
    // for a free-documents project), by library component; entries left without references
    // go. A device sheet the project placed implicitly takes part only while the schematic
    // editor allows device sheets to be edited.
    virtual void Rebuild(TSourceDocument* Document);
    // The collected objects' parameter change logs are cleared and the lists emptied; the
    // entries lose their references (a free-documents project frees them).
    virtual void Reset();
    virtual void SetObjectFlag(TSourceDocument& Document, bool Value) = 0;
    virtual bool GetObjectFlag(const TSourceDocument& Document) const = 0;
    virtual bool IsComponentSelected(const TPart& Component);
    virtual bool IsSheetSymbolSelected(const TSheetSymbol& SheetSymbol);

    void ClearComponentOptions() { FComponentOptions.clear(); }
    int32_t ComponentOptionsCount() const { return int32_t(FComponentOptions.size()); }
    // In key order (ignoring case); nil outside the list.
    TUpdateComponentOptions* ComponentOptions(int32_t Index) const;
    TUpdateComponentOptions* FindComponentOptions(int32_t Kind, const QString& LibraryIdentifier,
                                                  const QString& DesignItemId,
                                                  const QString& SymbolReference) const;
    TUpdateComponentOptions* GetOrAddComponentOptions(int32_t Kind, const QString& LibraryIdentifier,
                                                      bool IsDeviceSheet, bool HasDatabaseTable,
                                                      const QString& SymbolReference,
                                                      const QString& DesignItemId);

protected:
    // Whether the object of that document is one the options would update, its entry found
    // by the key values.
    bool IsObjectSelected(bool Selected, const QString& TableName, const TSourceDocument* Owner, int32_t Kind,
                          const QString& Identifier, const QString& DesignItemId,
                          const QString& SymbolReference) const;

private:
    std::multimap<QString, std::unique_ptr<TUpdateComponentOptions>> FComponentOptions;
    // The collected objects by serial id, so that one freed since is never touched.
    std::vector<int64_t> FComponentIds, FSheetSymbolIds;
};

// The key values of a device sheet symbol: its library sheet by full path, its design item
// id (the sheet's base name when it has none) and the sheet's base name as its symbol.
struct TDeviceSheetKey {
    int32_t Kind;
    QString Identifier, DesignItemId, SymbolReference;
};
TDeviceSheetKey DeviceSheetKey(const TSheetSymbol& SheetSymbol);

struct TLibraryUpdateModelOptions {
    QString Name;
    bool Update = true;
    bool InUse = false;
};

struct TLibraryUpdateModelTypeOptions {
    QString ModelType;
    QString DisplayName;
    bool Update = true;
    // By name, ignoring case.
    std::map<QString, TLibraryUpdateModelOptions> Models;
};

struct TLibraryUpdateParameterOptions {
    QString Name;
    bool Update = true;
    bool InUse = false;
};

class TLibraryUpdateProjectOptions : public TUpdateProjectOptions {
public:
    using TUpdateProjectOptions::TUpdateProjectOptions;
    bool FullReplace = true;
    bool UpdateDesignatorLock = true;
    bool UpdatePartIDLock = true;
    bool DoGraphics = true;
    bool DoParameters = true;
    bool DoModels = true;
    int32_t AddParameters = 0;
    int32_t RemoveParameters = 0;
    bool AddModels = true;
    bool RemoveModels = true;
    bool UpdateCurrentModels = true;
    // By name, ignoring case.
    std::map<QString, TLibraryUpdateParameterOptions> ParameterOptions;
    std::map<QString, TLibraryUpdateModelTypeOptions> ModelTypeOptions;

    void LoadFromIni(const TCustomIniFile& Ini, const QString& Section) override;
    void SaveToIni(TCustomIniFile& Ini, const QString& Section) const override;
    void SetObjectFlag(TSourceDocument& Document, bool Value) override;
    bool GetObjectFlag(const TSourceDocument& Document) const override;
    // Then the model options of every collected component's models and the parameter
    // options of its parameters that take part in library updates; options no component
    // uses any more go.
    void Rebuild(TSourceDocument* Document) override;
    // Also clears the components' model change logs and change markers; the parameter and
    // model options lose their in-use marks (a free-documents project frees them).
    void Reset() override;
    // Also the object's own update flag.
    bool IsComponentSelected(const TPart& Component) override;
    bool IsSheetSymbolSelected(const TSheetSymbol& SheetSymbol) override;
    // The six update choices into every collected component's and device sheet symbol's
    // own settings, with its update flag set and the component's change logs cleared.
    void ApplyToComponents();
    // The six update choices alone into the same records, their update flags and logs kept.
    void CopyChoicesToComponents();

    TLibraryUpdateParameterOptions& GetOrAddParameterOptions(const QString& Name);
    TLibraryUpdateModelTypeOptions& GetOrAddModelTypeOptions(const QString& ModelType);
    // Nil, adding nothing, for the model type "SCH".
    TLibraryUpdateModelOptions* GetOrAddModelOptions(const QString& ModelType, const QString& ModelName);
    bool IsParameterSelected(const QString& Name) const;
    bool IsModelSelected(const QString& ModelType, const QString& ModelName) const;
};

class TDatabaseUpdateProjectOptions : public TUpdateProjectOptions {
public:
    using TUpdateProjectOptions::TUpdateProjectOptions;
    void SetObjectFlag(TSourceDocument& Document, bool Value) override;
    bool GetObjectFlag(const TSourceDocument& Document) const override;
};

} // namespace atlasdesk
