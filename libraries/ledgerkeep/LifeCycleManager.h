// The life-cycle manager of the installation: design items are the components of the KiCad
// libraries the project and its user have (TKicadItems), each in its one working revision.
// No design-item store is installed, so its lookups find nothing (the release forms ask them
// while they open) and what would make or write records fails with cNoStore.
#pragma once

#include <functional>

#include <QHash>

#include "libraries/ledgerkeep/KicadItems.h"
#include "rtl/idl/LifeCycleInterfaces.h"

namespace ledgerkeep {

extern const QString cNoStore;

class TLifeCycleManager : public TInterfacedObject<ILifeCycleManagerImpl> {
public:
    // AProjectFolder answers the folder of the project whose tables are asked (empty: none).
    explicit TLifeCycleManager(std::function<QString()> AProjectFolder);

    void GetComponentLibraryPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                 const QString& ADesignItemID, QString& APath) override;
    void GetModelDatafilePath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                              const QString& ADesignItemID, const QString& AModelName,
                              const QString& AModelType, QString& APath) override;
    QString GetItemParameters(const QString& ADesignItemID) override;
    bool FindComponent(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                       const QString& AComponentName, QString& ALibraryPath, QString& AItemName) override;
    bool FindSymbol(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                    const QString& AComponentName, QString& ASymbolLibrary, QString& ALogicalSymbol) override;
    bool FindDeviceSheet(TLibIdentifierKind, const QString&, const QString&,
                         QString& ADeviceSheetPath) override;
    bool ListRevisions(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                       const QString& AComponentName, QString& ARevisions) override;
    bool ChooseComponent(TLibIdentifierKind, QString&, QString&, QString&, QString&) override {
        return false;
    }
    bool ChooseRevision(TLibIdentifierKind, QString&, QString&, QString&, QString&, QString&) override {
        return false;
    }

    bool ChooseDItemRevision(const QString&, QString&, const QString&, int32_t) override;
    InterfacePtr<IInterface> FindDItemRevisionByItemId(const QString&, const QString&) override {
        return nullptr;
    }
    InterfacePtr<IInterface> FindCategoryByName(const QString&, const QString&) override { return nullptr; }
    InterfacePtr<IInterface> FindDocumentFolderByName(const QString&, const QString&) override {
        return nullptr;
    }
    InterfacePtr<IInterface> FindChildDocumentFolder(const QString&, const QString&) override {
        return nullptr;
    }
    InterfacePtr<IInterface> FindDocumentRevisionByFileName(const QString&, const QString&) override {
        return nullptr;
    }
    InterfacePtr<ILifeCycleRecordList> GetBomItemsOfRevision(const QString& ARevisionGUID) override;
    InterfacePtr<ILifeCycleRecordList> GetDItemDocumentsOfRevision(const QString& ARevisionGUID) override;
    InterfacePtr<ILifeCycleRecordList> GetDItemRevisionsOfCategory(const QString& ACategoryGUID) override;
    bool AddRevisionDependents(const InterfacePtr<IInterface>&,
                               const InterfacePtr<ILifeCycleRecordList>&) override;
    QString GetWorkspaceNames() override { return QString(); }
    QString GetNextItemId(const InterfacePtr<IInterface>&) override;
    QString NewGUID() override;
    bool SaveChanges(const QString&, const InterfacePtr<ILifeCycleRecordList>&,
                     const InterfacePtr<ILifeCycleRecordList>&, int32_t) override;
    InterfacePtr<IInterface> NewCategory() override;
    InterfacePtr<IInterface> NewDItem() override;
    InterfacePtr<IInterface> NewDItemRevision() override;
    InterfacePtr<IInterface> NewDocument() override;
    InterfacePtr<IInterface> NewDocumentFolder() override;
    InterfacePtr<IInterface> NewDocumentRevision() override;
    InterfacePtr<IInterface> NewDItemDocument() override;
    InterfacePtr<IInterface> NewBomItem() override;
    InterfacePtr<IInterface> NewSourceItem() override;
    InterfacePtr<IInterface> FindCategoryByGUID(const QString& AGUID) override;
    InterfacePtr<IInterface> FindDItemByGUID(const QString& AGUID) override;
    InterfacePtr<IInterface> FindDItemRevisionByGUID(const QString& AGUID) override;
    InterfacePtr<IInterface> FindDItemRevisionByDItemId(const QString&) override { return nullptr; }
    InterfacePtr<IInterface> FindDocumentByGUID(const QString& AGUID) override;
    InterfacePtr<IInterface> FindDocumentRevisionByGUID(const QString& AGUID) override;
    InterfacePtr<IInterface> FindLifeCyclePhaseByName(const QString&) override { return nullptr; }
    InterfacePtr<IInterface> FindWorkspaceByGUID(const QString& AGUID) override;
    InterfacePtr<IInterface> FindWorkspaceByName(const QString&) override { return nullptr; }

    // Why the last finding call found nothing when a library or table is damaged, else empty.
    const QString& LastError() const { return FLastError; }

private:
    bool Find(TLibIdentifierKind AKind, const QString& ALibrary, const QString& AName, TFoundSymbol& AFound);

    std::function<QString()> FProjectFolder;
    QString FLastError;
    // The libraries of components found by name alone, for the calls that get no library.
    QHash<QString, QString> FLibraryOfItem;
};

} // namespace ledgerkeep
