// The Model Manager's editing model: the components of a project copied into records,
// the selected parts' records grouped into rows, the bulk edits on the copies, and the
// change orders that make the design follow them.
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/libupdate/Manage_SchImplementation_Data.h"

class IExternalForm;
class IModelEditor;

namespace atlasdesk {

class TChangeManager;

struct TImplementationCurrentState {
    bool InAllParts = true;
    bool CurrentInSomePart = false;
    bool CurrentInAllParts = true;
};

class TImplementationManager {
public:
    TImplementationManager();
    ~TImplementationManager();

    // Every component once (one reached again through the same design objects is passed
    // by); the selected ones are those of Selection with a selected sub-part, or without a
    // selection those with a selected sub-part of their own.
    void Load(const std::vector<TFullComponent*>& AllComponents,
              const std::vector<TFullComponent*>& Selection);
    void SetPartSelection(const QString& ModelTypeFilter, const std::vector<TPartData*>& Parts);
    void RebuildContainers();

    const std::vector<std::unique_ptr<TComponentData>>& Components() const { return FComponents; }
    const std::vector<TPartData*>& SelectedParts() const { return FSelectedParts; }
    int32_t ContainerCount() const { return int32_t(FContainers.size()); }
    TImplementationDataContainer* Container(int32_t Index) const {
        return FContainers.at(size_t(Index)).get();
    }
    // The last row of that type and name, nil when none.
    TImplementationDataContainer* FindContainer(const QString& ModelType, const QString& ModelName) const;
    int32_t CountVersions(const QString& ModelType, const QString& ModelName) const;
    TImplementationCurrentState GetCurrentState(const TImplementationDataContainer& Container) const;
    // The selected parts that take no edit, as "U1, U2"; empty when all do.
    QString ReadOnlyPartNames() const;

    // A new model of the type made in the type's editor for the first part that takes
    // edits and added to every selected part; whether one was added.
    bool AddNew(const QString& ModelType);
    // The row's model edited in its type's editor and, when accepted, given to every
    // record of the row; whether it was.
    bool Edit(const TImplementationDataContainer& Container);
    // The row's model drawn into its type's preview form; nil when the type cannot show
    // it or the model's library is not found.
    InterfacePtr<IExternalForm> GetPreview(const TImplementationDataContainer& Container);

    void Remove(const std::vector<TImplementationDataContainer*>& Containers);
    void SetCurrent(const TImplementationDataContainer& Container);
    void CopyToClipboard(const std::vector<TImplementationDataContainer*>& Containers);
    bool CanPaste() const { return !FClipboard.empty(); }
    void Paste();
    void AddToAllParts(const std::vector<TImplementationDataContainer*>& Containers);
    // An empty location means any library.
    void ChangeLocation(const QString& Location, bool UseComponentLibrary,
                        const std::vector<TImplementationDataContainer*>& Containers);
    void Validate(const std::vector<TImplementationDataContainer*>& Containers);
    // Source's replica in every selected part: replacing the same type and name, else added.
    void AddToSelectedParts(ISch_Implementation* Source);

    // Adds the orders to Manager when given; their number in either case.
    int32_t CreateECO(TChangeManager* Manager);

private:
    void AddToContainers(TImplementationData& Record);
    void PropagateValidation(TImplementationData& From);
    void ClearClipboard();
    // The row's first record's design object.
    static ISch_Implementation* FirstObject(const TImplementationDataContainer& Container);

    // The editor of a model type, nil without the library module or the type.
    static InterfacePtr<IModelEditor> EditorOf(const QString& ModelType);
    // The first selected part that takes edits, nil when none does.
    TPartData* FirstEditablePart() const;

    QString FModelTypeFilter;
    // The preview forms obtained, by model type name.
    QStringList FPreviewTypeNames;
    std::vector<InterfacePtr<IExternalForm>> FPreviewForms;
    std::vector<std::unique_ptr<TComponentData>> FComponents;
    std::vector<TPartData*> FSelectedParts;
    std::vector<std::unique_ptr<TImplementationDataContainer>> FContainers;
    std::vector<InterfacePtr<ISch_Implementation>> FClipboard;
};

} // namespace atlasdesk
