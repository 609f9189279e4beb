/*
 * Publishes a release to the life-cycle manager in two phases: source documents with assembly
 * outputs, and the bill of materials with fabrication outputs. RunPhase frames both: it empties
 * SaveList and DeleteList, settles the assembled product, runs the phase's body and hands the two
 * lists to the manager in one commit. The bodies only queue records, which refer to one another by
 * GUIDs given out before saving. AssembledRevision, ProjectFolder and OwnerWorkspaceGUID outlive a
 * phase, so the second one builds on what the first settled. The lookups at the end fetch the
 * manager themselves and leave the lists alone.
 */
#include "atlasdesk/releases/ReleaseDistributorLedgerkeep.h"

#include <functional>

#include <QDir>
#include <QFileInfo>

#include "platform/Exception.h"
#include "rtl/idl/LifeCycleInterfaces.h"
#include "rtl/idl/PortalObjectsInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/portal/LifeCycleRecordList.h"

namespace atlasdesk {

namespace {

// The revision id given to document revisions and D-Item revisions alike when they are made here.
const QString cWorkingRevision = QStringLiteral("Working");
// The leading space matters: the suffix is appended straight to the project's name.
const QString cBlankBoardSuffix = QStringLiteral(" Blank PCB");

// Null when the record is null or does not support the interface, so callers can chain it onto a
// find and test only the result.
template <class I> InterfacePtr<I> As(const InterfacePtr<IInterface>& Record) {
    InterfacePtr<I> typed;
    if (Record) Supports(Record, typed);
    return typed;
}

// An empty string stands for "no record" throughout: a failed find passed in here gives an empty
// GUID, which callers test with isEmpty.
template <class I> QString GUIDOf(const InterfacePtr<I>& Record) {
    const InterfacePtr<IPRT_Object> object =
        Record ? As<IPRT_Object>(InterfacePtr<IInterface>(Record)) : nullptr;
    return object ? object->Get_GUID() : QString();
}

// Null when no manager is found or it lacks the interface. Methods with a parameter named Manager
// hide this function and use the reference they were given.
InterfacePtr<ILifeCycleManager> Manager() {
    InterfacePtr<ILifeCycleManager> manager;
    if (const InterfacePtr<IInterface> found = GetLifeCycleManager()) Supports(found, manager);
    return manager;
}

// Copies the list, so records added to it later do not appear in the result and adding cannot
// disturb a loop over it. A null list gives no entries.
std::vector<InterfacePtr<IInterface>> Entries(const InterfacePtr<ILifeCycleRecordList>& List) {
    std::vector<InterfacePtr<IInterface>> entries;
    for (int32_t i = 0; List && i < List->GetCount(); ++i)
        entries.push_back(List->GetRecord(i));
    return entries;
}

const QString cNoManager =
    QStringLiteral("The life-cycle manager is not available: its module is not loaded.");

} // namespace

// The two lists are made once and live as long as the distributor; StartPhase empties them rather
// than replacing them.
TLedgerkeepReleaseDistributor::TLedgerkeepReleaseDistributor(InterfacePtr<IProject> AProject)
    : TReleaseDistributor(std::move(AProject))
    , DeleteList(TLifeCycleRecordList::Make())
    , SaveList(TLifeCycleRecordList::Make()) {}

TLedgerkeepReleaseDistributor::~TLedgerkeepReleaseDistributor() = default;

// Finishes a record fresh from the manager. The GUID is set at once so that other records of the
// same phase can point to this one before anything is saved. OwnerWorkspaceGUID must already be
// settled, since it is stamped on here. The caller still has to add the record to SaveList.
template <class I>
InterfacePtr<I> TLedgerkeepReleaseDistributor::Made(ILifeCycleManager& Manager,
                                                    const InterfacePtr<IInterface>& Record) {
    const InterfacePtr<I> typed = As<I>(Record);
    // Within a phase RunPhase catches this, puts the message in LastError and skips the commit.
    if (!typed)
        throw Exception(QStringLiteral("The life-cycle manager made no record of the kind asked for."));
    As<IPRT_Object>(Record)->Set_GUID(Manager.NewGUID());
    typed->SetOwnerWorkspaceGUID(OwnerWorkspaceGUID);
    return typed;
}

// Empty when the manager knows no phase of that name; the revision is then made with an empty
// phase GUID.
QString TLedgerkeepReleaseDistributor::PhaseGUID(ILifeCycleManager& Manager) {
    return GUIDOf(Manager.FindLifeCyclePhaseByName(QStringLiteral("In Design")));
}

// Tries the GUID as a D-Item revision first, then as a category in which a new item and its
// working revision are made. Null means it was neither, or was empty. MadeNow is true only for a
// new product, which so far exists just in SaveList and is lost if the phase fails.
InterfacePtr<IULB_DItemRevision> TLedgerkeepReleaseDistributor::ResolveProduct(ILifeCycleManager& Manager,
                                                                               const QString& GUID,
                                                                               bool BlankBoard,
                                                                               bool& MadeNow) {
    MadeNow = false;
    if (GUID.isEmpty()) return nullptr;
    if (const auto revision = As<IULB_DItemRevision>(Manager.FindDItemRevisionByGUID(GUID))) {
        OwnerWorkspaceGUID = revision->GetOwnerWorkspaceGUID();
        return revision;
    }
    const InterfacePtr<IInterface> found = Manager.FindCategoryByGUID(GUID);
    const auto category = As<IULB_Category>(found);
    if (!category) return nullptr;
    // Has to come before the first Made below, which stamps this workspace on the new item and
    // revision.
    OwnerWorkspaceGUID = category->GetOwnerWorkspaceGUID();
    const QString name = GetProjectName() + (BlankBoard ? cBlankBoardSuffix : QString());
    const auto item = Made<IULB_DItem>(Manager, Manager.NewDItem());
    // A category without a prefix names the item after the project; otherwise the manager numbers
    // it. For project "Amp" as a blank board with no prefix, the id is "Amp Blank PCB" and the
    // full id below "Amp Blank PCB-W".
    item->SetDItemId(category->GetPrefix().isEmpty() ? name : Manager.GetNextItemId(found));
    item->SetEstimatedPrice_Production(0);
    item->SetCurrencyCode(QString());
    const auto revision = Made<IULB_DItemRevision>(Manager, Manager.NewDItemRevision());
    revision->SetFullItemId(item->GetDItemId() + QStringLiteral("-W"));
    revision->SetRevisionId(cWorkingRevision);
    revision->SetDItemGUID(GUIDOf(item));
    revision->SetCategoryGUID(GUID);
    revision->SetPhaseGUID(PhaseGUID(Manager));
    revision->SetComment(name);
    revision->SetDescription(name);
    SaveList->Add(InterfacePtr<IInterface>(item));
    SaveList->Add(InterfacePtr<IInterface>(revision));
    MadeNow = true;
    return revision;
}

// Finds or makes the top folder named after the project and keeps it for later phases. It must run
// before FolderOfFile, which starts from ProjectFolder, and after the product is resolved, because
// the search uses OwnerWorkspaceGUID.
void TLedgerkeepReleaseDistributor::MakeSureOfProjectFolder(ILifeCycleManager& Manager) {
    if (ProjectFolder) return;
    ProjectFolder =
        As<IULB_DocumentFolder>(Manager.FindDocumentFolderByName(GetProjectName(), OwnerWorkspaceGUID));
    if (ProjectFolder) return;
    ProjectFolder = Made<IULB_DocumentFolder>(Manager, Manager.NewDocumentFolder());
    ProjectFolder->SetDocumentFolderName(GetProjectName());
    ProjectFolder->SetWorkspaceGUID(OwnerWorkspaceGUID);
    ProjectFolder->SetParentDocumentFolderGUID(QString());
    ProjectFolder->SetActive(1);
    SaveList->Add(InterfacePtr<IInterface>(ProjectFolder));
    // Lets RunPhase forget the folder if the phase fails; otherwise a retry would use a folder
    // that was never saved.
    FProjectFolderMadeNow = true;
}

// Mirrors the file's directory, relative to the project's, as folders under ProjectFolder. With
// the project in /work/Amp, a file in /work/Amp/Outputs/Gerber goes to Outputs, then Gerber. A
// file directly in /work/Amp yields "." and lands in ProjectFolder itself, and one in /work/Shared
// yields "../Shared" and lands in a folder Shared below it.
InterfacePtr<IULB_DocumentFolder> TLedgerkeepReleaseDistributor::FolderOfFile(ILifeCycleManager& Manager,
                                                                              const QString& Path) {
    const QString projectFolder = QFileInfo(Project->DM_ProjectFullPath()).absolutePath();
    const QString relative = QDir(projectFolder).relativeFilePath(QFileInfo(Path).absolutePath());
    InterfacePtr<IULB_DocumentFolder> folder = ProjectFolder;
    for (const QString& name : relative.split(u'/', Qt::SkipEmptyParts)) {
        // A file beside or above the project's folder is filed by the names that remain.
        if (name == QStringLiteral(".") || name == QStringLiteral("..")) continue;
        const QString parent = GUIDOf(folder);
        InterfacePtr<IULB_DocumentFolder> next =
            As<IULB_DocumentFolder>(Manager.FindChildDocumentFolder(name, parent));
        // Folders made earlier in this phase are still waiting in SaveList. Searching there by
        // parent and name, ignoring case, lets two files in a new Gerber folder share one record
        // instead of making it twice.
        if (!next)
            for (const InterfacePtr<IInterface>& pending : Entries(SaveList))
                if (const auto waiting = As<IULB_DocumentFolder>(pending);
                    waiting && waiting->GetParentDocumentFolderGUID() == parent &&
                    waiting->GetDocumentFolderName().compare(name, Qt::CaseInsensitive) == 0) {
                    next = waiting;
                    break;
                }
        if (!next) {
            next = Made<IULB_DocumentFolder>(Manager, Manager.NewDocumentFolder());
            next->SetDocumentFolderName(name);
            next->SetParentDocumentFolderGUID(parent);
            // A subfolder is placed by its parent's GUID and leaves the workspace empty; the
            // project's top folder does the opposite.
            next->SetWorkspaceGUID(QString());
            next->SetActive(1);
            SaveList->Add(InterfacePtr<IInterface>(next));
        }
        folder = next;
    }
    return folder;
}

// Adds one source item below ParentGUID and then its children below the item itself, so the links
// repeat the source tree. New D-Items all go into the one category given, whatever their depth.
void TLedgerkeepReleaseDistributor::ImportSourceItem(ILifeCycleManager& Manager, TSourceItem& Item,
                                                     const QString& ParentGUID, const QString& CategoryGUID) {
    // Leaving here also skips the children: an unticked item takes its whole subtree out of the
    // import.
    if (!Item.Included) return;
    QString child;
    // A sheet placed from a library is not imported again: the link will point at its existing
    // D-Item revision. That is sought in the workspace named like the library, or in the product's
    // own workspace when there is none of that name.
    if (!Item.DesignItemId.isEmpty()) {
        const QString workspace = GUIDOf(Manager.FindWorkspaceByName(Item.LibraryName));
        child = GUIDOf(Manager.FindDItemRevisionByItemId(
            Item.DesignItemId, workspace.isEmpty() ? OwnerWorkspaceGUID : workspace));
        // A link without its child would name nothing: the sheet is reported instead.
        if (child.isEmpty()) {
            // The phase carries on and can still succeed, so callers have to look at
            // NotDistributed as well as at the result.
            NotDistributed << Item.FullPath;
            return;
        }
    } else {
        const QString fileName = QFileInfo(Item.FullPath).fileName();
        // An imported file becomes five records: a document and its revision, a D-Item and its
        // revision, and the attachment that ties the two revisions together.
        const auto document = Made<IULB_Document>(Manager, Manager.NewDocument());
        document->SetDocumentID(fileName);
        const auto documentRevision = Made<IULB_DocumentRevision>(Manager, Manager.NewDocumentRevision());
        documentRevision->SetTitle(fileName);
        documentRevision->SetDocumentGUID(GUIDOf(document));
        documentRevision->SetFilename(Item.FullPath);
        documentRevision->SetRevisionId(cWorkingRevision);
        documentRevision->SetDocumentFolderGUID(GUIDOf(FolderOfFile(Manager, Item.FullPath)));
        // The folder that holds the project's folder, so that item ids begin with the project
        // folder's name. For /work/Amp/Amp.PrjPcb this is /work, and /work/Amp/Sheets/Power.SchDoc
        // gets the id "Amp/Sheets/Power.SchDoc".
        const QString above =
            QFileInfo(QFileInfo(Project->DM_ProjectFullPath()).absolutePath()).absolutePath();
        const auto item = Made<IULB_DItem>(Manager, Manager.NewDItem());
        item->SetDItemId(QDir(above).relativeFilePath(Item.FullPath));
        const auto revision = Made<IULB_DItemRevision>(Manager, Manager.NewDItemRevision());
        revision->SetFullItemId(item->GetDItemId() + QStringLiteral("-W"));
        revision->SetDItemGUID(GUIDOf(item));
        revision->SetRevisionId(cWorkingRevision);
        revision->SetPhaseGUID(PhaseGUID(Manager));
        revision->SetCategoryGUID(CategoryGUID);
        const auto attached = Made<IULB_DItemDocument>(Manager, Manager.NewDItemDocument());
        attached->SetDItemRevisionGUID(GUIDOf(revision));
        attached->SetDocumentRevisionGUID(GUIDOf(documentRevision));
        // Queued so that a record follows those whose GUIDs it carries: the document before its
        // revision, the item before its revision, the attachment last.
        for (const InterfacePtr<IInterface> record :
             {InterfacePtr<IInterface>(document), InterfacePtr<IInterface>(documentRevision),
              InterfacePtr<IInterface>(item), InterfacePtr<IInterface>(revision),
              InterfacePtr<IInterface>(attached)})
            SaveList->Add(record);
        child = GUIDOf(revision);
    }
    const auto link = Made<IULB_SourceItem>(Manager, Manager.NewSourceItem());
    link->SetParentItemGUID(ParentGUID);
    link->SetChildItemGUID(child);
    SaveList->Add(InterfacePtr<IInterface>(link));
    // A library sheet's own children are not followed; the link to its revision stands for all of
    // it.
    if (!Item.DesignItemId.isEmpty()) return;
    for (const auto& sub : Item.Children)
        ImportSourceItem(Manager, *sub, child, CategoryGUID);
}

// Files one output in Folder and attaches it to Receiving. A file name already known in that
// folder reuses its document revision; otherwise a document, a revision and an attachment are
// made.
void TLedgerkeepReleaseDistributor::SendOutputFile(ILifeCycleManager& Manager, const TOutputItem& Item,
                                                   IULB_DocumentFolder& Folder,
                                                   IULB_DItemRevision& Receiving) {
    if (!Item.Included) return;
    const QString fileName = QFileInfo(Item.FilePath).fileName();
    const QString folder = GUIDOf(InterfacePtr<IULB_DocumentFolder>(&Folder));
    const QString receiving = GUIDOf(InterfacePtr<IULB_DItemRevision>(&Receiving));
    if (const auto found =
            As<IULB_DocumentRevision>(Manager.FindDocumentRevisionByFileName(fileName, folder))) {
        // The earlier revision of that name carries the new file, attached once.
        found->SetFilename(Item.FilePath);
        SaveList->Add(InterfacePtr<IInterface>(found));
        const QString revision = GUIDOf(found);
        // Stored attachments and those still queued in this phase are checked together. If either
        // already ties this file to the receiving revision, nothing more than the updated document
        // revision is queued.
        std::vector<InterfacePtr<IInterface>> attachments =
            Entries(Manager.GetDItemDocumentsOfRevision(receiving));
        for (const InterfacePtr<IInterface>& pending : Entries(SaveList))
            attachments.push_back(pending);
        for (const InterfacePtr<IInterface>& attachment : attachments)
            if (const auto attached = As<IULB_DItemDocument>(attachment);
                attached && attached->GetDItemRevisionGUID() == receiving &&
                attached->GetDocumentRevisionGUID() == revision)
                return;
        // Reached when the file is known but not yet attached to this product, for example because
        // the product was made in this very phase.
        const auto attached = Made<IULB_DItemDocument>(Manager, Manager.NewDItemDocument());
        attached->SetDItemRevisionGUID(receiving);
        attached->SetDocumentRevisionGUID(revision);
        SaveList->Add(InterfacePtr<IInterface>(attached));
        return;
    }
    const auto document = Made<IULB_Document>(Manager, Manager.NewDocument());
    document->SetDocumentID(fileName);
    const auto documentRevision = Made<IULB_DocumentRevision>(Manager, Manager.NewDocumentRevision());
    documentRevision->SetTitle(fileName);
    documentRevision->SetDocumentGUID(GUIDOf(document));
    documentRevision->SetFilename(Item.FilePath);
    documentRevision->SetRevisionId(cWorkingRevision);
    documentRevision->SetDocumentFolderGUID(folder);
    const auto attached = Made<IULB_DItemDocument>(Manager, Manager.NewDItemDocument());
    attached->SetDItemRevisionGUID(receiving);
    attached->SetDocumentRevisionGUID(GUIDOf(documentRevision));
    SaveList->Add(InterfacePtr<IInterface>(document));
    SaveList->Add(InterfacePtr<IInterface>(documentRevision));
    SaveList->Add(InterfacePtr<IInterface>(attached));
}

// Queues the category's D-Item revisions for deletion, along with their items, their attached
// documents and whatever dependents the manager adds. The category itself stays, to be filled
// again. Nothing is removed until Commit.
void TLedgerkeepReleaseDistributor::DeleteCategoryContent(ILifeCycleManager& Manager,
                                                          const QString& CategoryGUID) {
    for (const InterfacePtr<IInterface>& entry : Entries(Manager.GetDItemRevisionsOfCategory(CategoryGUID))) {
        const auto revision = As<IULB_DItemRevision>(entry);
        if (!revision) continue;
        DeleteList->Add(entry);
        if (const InterfacePtr<IInterface> item = Manager.FindDItemByGUID(revision->GetDItemGUID()))
            DeleteList->Add(item);
        for (const InterfacePtr<IInterface>& attachment :
             Entries(Manager.GetDItemDocumentsOfRevision(GUIDOf(revision)))) {
            const auto attached = As<IULB_DItemDocument>(attachment);
            const InterfacePtr<IInterface> documentRevision =
                attached ? Manager.FindDocumentRevisionByGUID(attached->GetDocumentRevisionGUID()) : nullptr;
            const auto typed = As<IULB_DocumentRevision>(documentRevision);
            // An attachment whose document revision cannot be found contributes nothing to delete.
            if (!typed) continue;
            if (const InterfacePtr<IInterface> document =
                    Manager.FindDocumentByGUID(typed->GetDocumentGUID()))
                DeleteList->Add(document);
            DeleteList->Add(documentRevision);
        }
        Manager.AddRevisionDependents(entry, DeleteList);
    }
}

// Resets what belongs to a single attempt. AssembledRevision and ProjectFolder are deliberately
// left alone: the next phase reuses them. Clearing the two flags means a later failure does not
// discard what an earlier phase has already saved.
void TLedgerkeepReleaseDistributor::StartPhase() {
    SaveList->Clear();
    DeleteList->Clear();
    LastError.clear();
    FAssembledMadeNow = false;
    FProjectFolderMadeNow = false;
}

// Hands over additions and deletions in the same call, so old content is given up only together
// with its replacement. The lists keep their records afterwards, until the next StartPhase.
bool TLedgerkeepReleaseDistributor::Commit(ILifeCycleManager& Manager, const QString& Caption) {
    if (Manager.SaveChanges(Caption, SaveList, DeleteList, 0)) return true;
    LastError = QStringLiteral("The life-cycle manager did not take the changes (%1): nothing was written.")
                    .arg(Caption);
    return false;
}

// Runs one phase from start to commit. Body is called with AssembledRevision and
// OwnerWorkspaceGUID settled and only queues records; if it returns false or throws an Exception,
// Commit is not reached. Settings of another destination are turned away before any state changes.
bool TLedgerkeepReleaseDistributor::RunPhase(const TReleaseDistributorSettings& Settings,
                                             const QString& Caption, const TPhaseBody& Body) {
    const auto* ledgerkeep = dynamic_cast<const TLedgerkeepReleaseDistributorSettings*>(&Settings);
    if (!ledgerkeep) return false;
    StartPhase();
    const InterfacePtr<ILifeCycleManager> manager = Manager();
    if (!manager) {
        LastError = cNoManager;
        return false;
    }
    bool done = false;
    try {
        // The product is resolved once and then kept. If the GUID names a category, resolving it
        // again in the second phase would make a second product. The workspace is read again
        // because resolving the blank board may have moved OwnerWorkspaceGUID to that board's
        // workspace.
        if (!AssembledRevision)
            AssembledRevision =
                ResolveProduct(*manager, ledgerkeep->AssembledProductGUID, false, FAssembledMadeNow);
        else
            OwnerWorkspaceGUID = AssembledRevision->GetOwnerWorkspaceGUID();
        if (!AssembledRevision) {
            LastError = QStringLiteral("The assembled product is neither a D-Item revision nor a category.");
            // A manager with no store behind it finds nothing: that is the reason to give.
            (void)manager->NewGUID();
        } else
            done = Body(*manager, *ledgerkeep) && Commit(*manager, Caption);
    } catch (const Exception& e) {
        // Replaces any reason set earlier in the attempt, so LastError ends up with the
        // exception's message.
        LastError = e.Message();
    }
    if (!done) {
        // What this attempt made was not stored: a retry makes it again.
        if (FAssembledMadeNow) AssembledRevision = nullptr;
        if (FProjectFolderMadeNow) ProjectFolder = nullptr;
    }
    return done;
}

// With neither a source tree nor assembly outputs this counts as done, and no manager is needed.
bool TLedgerkeepReleaseDistributor::DistributeSourceAndAssembly(const TReleaseDistributorSettings& Settings) {
    if (!SourceRoot && AssemblyOutputItems.empty()) return true;
    NotDistributed.clear();
    return RunPhase(
        Settings, QStringLiteral("Importing Source Documents"),
        [this](ILifeCycleManager& Manager, const TLedgerkeepReleaseDistributorSettings&) {
            // Imported sources live in a category named after the product's full item id, such as
            // "Amp-W", made below the product's own category. Finding it again on the next release
            // lets the old import be replaced instead of piling up beside the new one.
            const QString fullItemId = AssembledRevision->GetFullItemId();
            InterfacePtr<IInterface> category = Manager.FindCategoryByName(fullItemId, OwnerWorkspaceGUID);
            if (category) {
                DeleteCategoryContent(Manager, GUIDOf(category));
            } else {
                const auto made = Made<IULB_Category>(Manager, Manager.NewCategory());
                made->SetCategoryName(fullItemId);
                made->SetParentCategoryGUID(AssembledRevision->GetCategoryGUID());
                made->SetWorkspaceGUID(QString());
                made->SetPrefix(QString());
                category = made;
                SaveList->Add(category);
            }
            MakeSureOfProjectFolder(Manager);
            // The root's parent is the assembled product, so the whole source tree hangs below it.
            if (SourceRoot)
                ImportSourceItem(Manager, *SourceRoot, GUIDOf(AssembledRevision), GUIDOf(category));
            for (const auto& item : AssemblyOutputItems)
                if (item->Included)
                    SendOutputFile(Manager, *item, *FolderOfFile(Manager, item->FilePath),
                                   *AssembledRevision);
            return true;
        });
}

// Replaces the product's bill of materials and attaches the fabrication outputs to the blank board
// rather than to the assembled product. With neither lines nor outputs it succeeds without asking
// for a manager.
bool TLedgerkeepReleaseDistributor::DistributeBomAndFabrication(const TReleaseDistributorSettings& Settings) {
    if (BomItems.empty() && FabricationOutputItems.empty()) return true;
    return RunPhase(
        Settings, QStringLiteral("Importing Bill of Materials"),
        [this](ILifeCycleManager& Manager, const TLedgerkeepReleaseDistributorSettings& Ledgerkeep) {
            // Needed only as an argument. The blank board is not kept in a member, so a failed
            // phase has nothing to reset for it.
            bool blankMade = false;
            const InterfacePtr<IULB_DItemRevision> blank =
                ResolveProduct(Manager, Ledgerkeep.BlankBoardGUID, true, blankMade);
            if (!blank) {
                LastError = QStringLiteral("The blank board is neither a D-Item revision nor a category.");
                return false;
            }
            ReplaceBom(Manager);
            if (!FabricationOutputItems.empty()) {
                MakeSureOfProjectFolder(Manager);
                // Fabrication files all go straight into the project's folder, whereas assembly
                // outputs follow their directories through FolderOfFile.
                for (const auto& item : FabricationOutputItems)
                    SendOutputFile(Manager, *item, *ProjectFolder, *blank);
            }
            return true;
        });
}

// Matches ticked lines to stored ones by designator, ignoring case. With R1, R2 and C1 stored and
// r1 and C2 ticked, R1's record is updated, C2 gets a new one, and R2 and C1 are deleted.
void TLedgerkeepReleaseDistributor::ReplaceBom(ILifeCycleManager& Manager) {
    const QString assembled = GUIDOf(AssembledRevision);
    std::vector<InterfacePtr<IInterface>> existing = Entries(Manager.GetBomItemsOfRevision(assembled));
    for (const auto& line : BomItems) {
        if (!line->Included) continue;
        const QString child = GUIDOf(Manager.FindDItemRevisionByDItemId(line->DItemId));
        InterfacePtr<IULB_BomItem> bom;
        for (auto it = existing.begin(); it != existing.end(); ++it)
            if (const auto old = As<IULB_BomItem>(*it);
                old && old->GetDesignator().compare(line->Designator, Qt::CaseInsensitive) == 0) {
                bom = old;
                // Each stored record is used at most once: a second line with the same designator
                // gets a record of its own. What is not taken out here is deleted at the end.
                existing.erase(it);
                break;
            }
        // Made stamps the workspace on a new record, so only a reused one needs it set by hand.
        if (bom)
            bom->SetOwnerWorkspaceGUID(OwnerWorkspaceGUID);
        else
            bom = Made<IULB_BomItem>(Manager, Manager.NewBomItem());
        bom->SetDesignator(line->Designator);
        bom->SetParentItemGUID(assembled);
        bom->SetChildItemGUID(child);
        SaveList->Add(InterfacePtr<IInterface>(bom));
    }
    // These have no ticked line with their designator, so unticking a line in the grid removes its
    // stored record too.
    for (const InterfacePtr<IInterface>& stale : existing)
        DeleteList->Add(stale);
}

// Lets the user pick a revision, with GUID as the starting value. The choice goes through a copy,
// so GUID is unchanged when the result is false, whether for want of a manager or because nothing
// was chosen.
bool TLedgerkeepReleaseDistributor::ChooseDItem(const QString& Caption, QString& GUID,
                                                const QString& WorkspaceGUID) {
    const InterfacePtr<ILifeCycleManager> manager = Manager();
    QString chosen = GUID;
    if (!manager || !manager->ChooseDItemRevision(Caption, chosen, WorkspaceGUID, -1)) return false;
    GUID = chosen;
    return true;
}

QString TLedgerkeepReleaseDistributor::GetWorkspaceNames() {
    const InterfacePtr<ILifeCycleManager> manager = Manager();
    return manager ? manager->GetWorkspaceNames() : QString();
}

// Like the lookups below, gives an empty string when there is no manager, the argument is empty or
// nothing is found. LastError is not set, so callers cannot tell these cases apart.
QString TLedgerkeepReleaseDistributor::GetCategoryGUID(const QString& CategoryName,
                                                       const QString& WorkspaceGUID) {
    const InterfacePtr<ILifeCycleManager> manager = Manager();
    return manager && !CategoryName.isEmpty()
               ? GUIDOf(manager->FindCategoryByName(CategoryName, WorkspaceGUID))
               : QString();
}

QString TLedgerkeepReleaseDistributor::GetCategoryName(const QString& GUID) {
    const InterfacePtr<ILifeCycleManager> manager = Manager();
    const auto category =
        manager && !GUID.isEmpty() ? As<IULB_Category>(manager->FindCategoryByGUID(GUID)) : nullptr;
    return category ? category->GetCategoryName() : QString();
}

// Takes an item id, while the two methods below start from the revision's GUID and read its texts
// back.
QString TLedgerkeepReleaseDistributor::GetRevisionGUID(const QString& ItemId, const QString& WorkspaceGUID) {
    const InterfacePtr<ILifeCycleManager> manager = Manager();
    return manager && !ItemId.isEmpty() ? GUIDOf(manager->FindDItemRevisionByItemId(ItemId, WorkspaceGUID))
                                        : QString();
}

QString TLedgerkeepReleaseDistributor::GetRevisionFullItemId(const QString& GUID) {
    const InterfacePtr<ILifeCycleManager> manager = Manager();
    const auto revision =
        manager && !GUID.isEmpty() ? As<IULB_DItemRevision>(manager->FindDItemRevisionByGUID(GUID)) : nullptr;
    return revision ? revision->GetFullItemId() : QString();
}

QString TLedgerkeepReleaseDistributor::GetRevisionDescription(const QString& GUID) {
    const InterfacePtr<ILifeCycleManager> manager = Manager();
    const auto revision =
        manager && !GUID.isEmpty() ? As<IULB_DItemRevision>(manager->FindDItemRevisionByGUID(GUID)) : nullptr;
    return revision ? revision->GetDescription() : QString();
}

QString TLedgerkeepReleaseDistributor::GetWorkspaceGUID(const QString& WorkspaceName) {
    const InterfacePtr<ILifeCycleManager> manager = Manager();
    return manager && !WorkspaceName.isEmpty() ? GUIDOf(manager->FindWorkspaceByName(WorkspaceName))
                                               : QString();
}

// The reverse of GetWorkspaceGUID: a GUID in, the workspace's name out.
QString TLedgerkeepReleaseDistributor::GetWorkspaceName(const QString& GUID) {
    const InterfacePtr<ILifeCycleManager> manager = Manager();
    const auto workspace =
        manager && !GUID.isEmpty() ? As<IULB_Workspace>(manager->FindWorkspaceByGUID(GUID)) : nullptr;
    return workspace ? workspace->GetWorkspaceName() : QString();
}

} // namespace atlasdesk
