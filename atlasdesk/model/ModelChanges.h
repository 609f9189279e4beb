// What updating a part from its library decided for it: the per-part options and the log
// of differences between the part's models and the library part's, by model type.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QString>

namespace atlasdesk {

class TComponentImplementation;
class TPart;
class TSheetSymbol;

struct TLibraryUpdatePartOptions {
    TLibraryUpdatePartOptions() { Initialise(); }
    void Initialise();

    bool ReplaceComponent, UpdateDesignatorLock, UpdatePartIdLock, UpdateSymbol, UpdateParameters,
        UpdateModels, LibraryFound;
    // The object's own choice to take part in a library update.
    bool Update;
    QString LibraryIdentifierFullPath, ItemName, FoundLibraryPath, FoundLibraryFileName,
        FoundLibraryIdentifier;
    // What the update takes the object from: the library component (LibraryIdentifierFullPath
    // is where it was found, FoundLibraryPath where its symbol or device sheet was), the
    // symbol's name (a device sheet's file name) and the component's revision state.
    QString NewPhysicalComponent, NewLogicalSymbol, Revision;
    // Built by library update for comparison; it frees them.
    TPart* LibraryPart;
    TSheetSymbol* LibrarySheetSymbol;
    bool ParameterChangesCollected, ModelChangesCollected;
};

// One model added, removed or different; the chosen side is the library's when UseLibrary.
struct TModelChange {
    TComponentImplementation* SheetModel = nullptr;
    QString SheetLabel;
    TComponentImplementation* LibraryModel = nullptr;
    QString LibraryLabel;
    QString ModelName;
    bool UseLibrary = false;

    QString GetChosenLabel() const { return UseLibrary ? LibraryLabel : SheetLabel; }
    TComponentImplementation* ChosenModel() const { return UseLibrary ? LibraryModel : SheetModel; }
    bool HasChosenModel() const { return ChosenModel() != nullptr; }
    bool IsAddition() const { return HasChosenModel() && !SheetModel; }
    bool IsRejectedAddition() const { return !UseLibrary && !SheetModel && LibraryModel; }
    bool IsKeptRemoval() const { return !UseLibrary && SheetModel && !LibraryModel; }
    bool IsRemoval() const { return !HasChosenModel() && SheetModel; }
};

struct TCurrentModelChange {
    QString SheetCurrentName;
    QString LibraryCurrentName;
    QString ModelType;
    TComponentImplementation* LibraryCurrentModel = nullptr;
    bool UseLibrary = false;

    bool IsUnchanged() const { return SheetCurrentName == LibraryCurrentName; }
    QString GetChosenName() const { return UseLibrary ? LibraryCurrentName : SheetCurrentName; }
};

// Types and names are matched without regard to case and listed in sorted order; the first
// filing of a type and name wins.
class TModelChanges {
public:
    explicit TModelChanges(TPart* APart)
        : Part(APart) {}
    ~TModelChanges() { Clear(); }

    void Clear();
    void AddModelChange(TComponentImplementation* SheetModel, TComponentImplementation* LibraryModel,
                        const QString& SheetLabel, const QString& LibraryLabel, bool UseLibrary);
    void AddCurrentModelChange(const QString& SheetCurrentName, const QString& LibraryCurrentName,
                               const QString& ModelType, TComponentImplementation* LibraryCurrentModel,
                               bool UseLibrary);
    TModelChange* FindModelChange(const QString& ModelType, const QString& ModelName) const;
    // Nil outside the type's changes.
    TModelChange* GetModelChange(const QString& ModelType, int32_t Index) const;
    int32_t GetModelChangeCount(const QString& ModelType) const;
    int32_t GetModelTypeCount() const { return int32_t(FChangesByType.size()); }
    QString GetModelType(int32_t Index) const;
    TCurrentModelChange* FindCurrentModelChange(const QString& ModelType) const;
    int32_t GetCurrentModelChangeCount() const { return int32_t(FCurrentChanges.size()); }

    TPart* Part;

private:
    struct TCaseLess {
        bool operator()(const QString& A, const QString& B) const {
            return A.compare(B, Qt::CaseInsensitive) < 0;
        }
    };
    struct TTypeChanges {
        QString Type;
        std::map<QString, std::unique_ptr<TModelChange>, TCaseLess> ByName;
    };
    std::map<QString, TTypeChanges, TCaseLess> FChangesByType;
    std::map<QString, std::unique_ptr<TCurrentModelChange>, TCaseLess> FCurrentChanges;
};

} // namespace atlasdesk
