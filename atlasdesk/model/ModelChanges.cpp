#include "atlasdesk/model/ModelChanges.h"

#include <iterator>

#include "atlasdesk/model/Implementations.h"

namespace atlasdesk {

void TLibraryUpdatePartOptions::Initialise() {
    ReplaceComponent = UpdateDesignatorLock = UpdatePartIdLock = UpdateSymbol = UpdateParameters =
        UpdateModels = LibraryFound = Update = true;
    LibraryIdentifierFullPath.clear();
    ItemName.clear();
    FoundLibraryPath.clear();
    FoundLibraryFileName.clear();
    FoundLibraryIdentifier.clear();
    NewPhysicalComponent.clear();
    NewLogicalSymbol.clear();
    Revision.clear();
    LibraryPart = nullptr;
    LibrarySheetSymbol = nullptr;
    ParameterChangesCollected = ModelChangesCollected = false;
}

void TModelChanges::Clear() {
    FChangesByType.clear();
    FCurrentChanges.clear();
}

void TModelChanges::AddModelChange(TComponentImplementation* SheetModel,
                                   TComponentImplementation* LibraryModel, const QString& SheetLabel,
                                   const QString& LibraryLabel, bool UseLibrary) {
    TComponentImplementation* named = SheetModel ? SheetModel : LibraryModel;
    if (!named) return;
    TTypeChanges& type = FChangesByType[named->ModelType];
    if (type.Type.isEmpty()) type.Type = named->ModelType;
    auto& slot = type.ByName[named->ModelName];
    if (slot) return;
    slot = std::make_unique<TModelChange>(
        TModelChange{SheetModel, SheetLabel, LibraryModel, LibraryLabel, named->ModelName, UseLibrary});
}

void TModelChanges::AddCurrentModelChange(const QString& SheetCurrentName, const QString& LibraryCurrentName,
                                          const QString& ModelType,
                                          TComponentImplementation* LibraryCurrentModel, bool UseLibrary) {
    auto& slot = FCurrentChanges[ModelType];
    if (slot) return;
    TTypeChanges& type = FChangesByType[ModelType];
    if (type.Type.isEmpty()) type.Type = ModelType;
    slot = std::make_unique<TCurrentModelChange>(TCurrentModelChange{
        SheetCurrentName, LibraryCurrentName, ModelType, LibraryCurrentModel, UseLibrary});
}

TModelChange* TModelChanges::FindModelChange(const QString& ModelType, const QString& ModelName) const {
    const auto type = FChangesByType.find(ModelType);
    if (type == FChangesByType.end()) return nullptr;
    const auto change = type->second.ByName.find(ModelName);
    return change == type->second.ByName.end() ? nullptr : change->second.get();
}

TModelChange* TModelChanges::GetModelChange(const QString& ModelType, int32_t Index) const {
    const auto type = FChangesByType.find(ModelType);
    if (type == FChangesByType.end() || Index < 0 || Index >= int32_t(type->second.ByName.size()))
        return nullptr;
    return std::next(type->second.ByName.begin(), Index)->second.get();
}

int32_t TModelChanges::GetModelChangeCount(const QString& ModelType) const {
    const auto type = FChangesByType.find(ModelType);
    return type == FChangesByType.end() ? 0 : int32_t(type->second.ByName.size());
}

QString TModelChanges::GetModelType(int32_t Index) const {
    if (Index < 0 || Index >= GetModelTypeCount()) return QString();
    return std::next(FChangesByType.begin(), Index)->second.Type;
}

TCurrentModelChange* TModelChanges::FindCurrentModelChange(const QString& ModelType) const {
    const auto found = FCurrentChanges.find(ModelType);
    return found == FCurrentChanges.end() ? nullptr : found->second.get();
}

} // namespace atlasdesk
