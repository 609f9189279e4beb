// The life-cycle manager as a release's destination: the source documents and assembly
// outputs go to the assembled product's D-Item revision (in a source category named after
// it), the bill of materials replaces that revision's BOM items, and the fabrication outputs
// go to the blank board's revision. Each product is an existing revision or a new D-Item in
// a category. Every record is made empty by the manager, filled here and handed back in one
// commit per phase; a phase that fails commits nothing and says why in LastError.
#pragma once

#include <functional>

#include <QStringList>

#include "atlasdesk/releases/ReleaseDistributor.h"

class ILifeCycleManager;
class ILifeCycleRecordList;
class IULB_DItemRevision;
class IULB_DocumentFolder;

namespace atlasdesk {

class TLedgerkeepReleaseDistributor : public TReleaseDistributor {
public:
    explicit TLedgerkeepReleaseDistributor(InterfacePtr<IProject> AProject);
    ~TLedgerkeepReleaseDistributor() override;

    // Kept from the first phase to the second, so that a product or folder made and
    // committed once is not made again.
    InterfacePtr<IULB_DItemRevision> AssembledRevision;
    InterfacePtr<ILifeCycleRecordList> DeleteList;
    InterfacePtr<ILifeCycleRecordList> SaveList;
    InterfacePtr<IULB_DocumentFolder> ProjectFolder;
    QString OwnerWorkspaceGUID;
    // Library-placed sheets whose design item was not found: no link was written for them.
    QStringList NotDistributed;

    bool DistributeBomAndFabrication(const TReleaseDistributorSettings& Settings) override;
    bool DistributeSourceAndAssembly(const TReleaseDistributorSettings& Settings) override;

    // The wizard's lookups; empty texts when nothing is found or the manager is not there.
    bool ChooseDItem(const QString& Caption, QString& GUID, const QString& WorkspaceGUID);
    QString GetWorkspaceNames();
    QString GetCategoryGUID(const QString& CategoryName, const QString& WorkspaceGUID);
    QString GetCategoryName(const QString& GUID);
    QString GetRevisionGUID(const QString& ItemId, const QString& WorkspaceGUID);
    QString GetRevisionFullItemId(const QString& GUID);
    QString GetRevisionDescription(const QString& GUID);
    QString GetWorkspaceGUID(const QString& WorkspaceName);
    QString GetWorkspaceName(const QString& GUID);

private:
    InterfacePtr<IULB_DItemRevision> ResolveProduct(ILifeCycleManager& Manager, const QString& GUID,
                                                    bool BlankBoard, bool& MadeNow);
    template <class I>
    InterfacePtr<I> Made(ILifeCycleManager& Manager, const InterfacePtr<IInterface>& Record);
    QString PhaseGUID(ILifeCycleManager& Manager);
    void MakeSureOfProjectFolder(ILifeCycleManager& Manager);
    InterfacePtr<IULB_DocumentFolder> FolderOfFile(ILifeCycleManager& Manager, const QString& Path);
    void ImportSourceItem(ILifeCycleManager& Manager, TSourceItem& Item, const QString& ParentGUID,
                          const QString& CategoryGUID);
    void SendOutputFile(ILifeCycleManager& Manager, const TOutputItem& Item, IULB_DocumentFolder& Folder,
                        IULB_DItemRevision& Receiving);
    void DeleteCategoryContent(ILifeCycleManager& Manager, const QString& CategoryGUID);
    bool Commit(ILifeCycleManager& Manager, const QString& Caption);
    using TPhaseBody = std::function<bool(ILifeCycleManager&, const TLedgerkeepReleaseDistributorSettings&)>;
    // A phase's frame: the manager, the assembled product, the body's records, one commit;
    // a failure forgets what this attempt made.
    bool RunPhase(const TReleaseDistributorSettings& Settings, const QString& Caption,
                  const TPhaseBody& Body);
    void ReplaceBom(ILifeCycleManager& Manager);
    void StartPhase();

    bool FAssembledMadeNow = false;
    bool FProjectFolderMadeNow = false;
};

} // namespace atlasdesk
