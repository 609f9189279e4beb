// Stands in for the design-item module: its life-cycle manager over design items set
// through FakeLedgerkeep_SetItems, one record a line:
//   component|LibIdentifierKind|LibraryIdentifier|DesignItemID|LibraryPath
//   model|LibIdentifierKind|LibraryIdentifier|DesignItemID|ModelName|ModelType|DatafilePath
//   parameters|DesignItemID|ItemParameters (the rest of the line, "|" included)
//   found|LibraryIdentifier|Component|LibraryPath|ItemName|SymbolLibrary|LogicalSymbol
//   devicesheet|LibraryIdentifier|Component|DeviceSheetPath
//   revisions|LibraryIdentifier|Component|Name,Name,...
//   choose|LibraryIdentifier|PhysicalComponent|LogicalSymbol|SymbolLibrary
//   chooserevision|LibraryIdentifier|PhysicalComponent|Revision|LogicalSymbol|SymbolLibrary
// The finding records answer whatever identifier kind is asked (library and component
// names ignore case); the two choosing records are what the user picks (none: cancelled).
// Every finding and choosing call is counted in FakeLedgerkeep_Calls.
// The caller finds the manager only while the module is loaded from the system folder
// under the name the runtime looks for.
//
// It is also a store of design-item records (the portal data objects): New... makes empty
// ones, SaveChanges stores the save list (replacing a record of the same GUID in place) and
// removes the deletion list, all or nothing, and the finding calls look in what is stored.
// Every commit's lists are recorded in order as text (FakeLedgerkeep_Commits), each record
// on a line of its own, "save " or "delete ", its class and its names (GUIDs it refers to
// shown as the names of those records):
//   TULB_DItem <DItemId>                      TULB_DItemRevision <FullItemId> in <category>
//   TULB_Category <CategoryName> [prefix P]   TULB_DocumentFolder <parent>/<name>
//   TULB_Document <DocumentID>                TULB_DocumentRevision <Title> in <folder>
//   TULB_DItemDocument <revision> <- <document revision>
//   TULB_BomItem <Designator> of <parent> -> <child>
//   TULB_SourceItem <parent> -> <child>       TULB_Workspace <name>, TULB_LifeCyclePhase <name>
//   FakeLedgerkeep_Reset()            empties the store and the record of commits
//   FakeLedgerkeep_ForgetCommits()    empties the record only (after a test's own records)
//   FakeLedgerkeep_FailCommits(n)     the next n commits fail and store nothing
//   FakeLedgerkeep_SetChoice(guid)    what the chooser answers (empty: cancelled)
//   FakeLedgerkeep_Contents()         every stored record, as a commit's lines without verb
// GUIDs are "{00000000-0000-4000-8000-<number>}", counted from 1 after each reset.
#include <functional>
#include <vector>

#include <QStringList>

#include "platform/Modules.h"
#include "rtl/idl/LifeCycleInterfaces.h"
#include "rtl/portal/LifeCycleRecordList.h"
#include "rtl/portal/PortalClassesDetail.h"

namespace {

std::vector<QStringList> gItems;
int gCalls = 0;

bool Same(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

bool SameItem(const QStringList& Item, const char* Kind, TLibIdentifierKind AKind, const QString& ALibrary,
              const QString& AItem) {
    return Item.value(0) == QLatin1String(Kind) && Item.value(1).toInt() == int(AKind) &&
           Same(Item.value(2), ALibrary) && Same(Item.value(3), AItem);
}

// ---- the store of records

std::vector<InterfacePtr<IInterface>> gStore;
QStringList gCommits;
int gFailCommits = 0;
int gGUIDs = 0;
QString gChoice;

template <class I> InterfacePtr<I> As(const InterfacePtr<IInterface>& Record) {
    InterfacePtr<I> typed;
    if (Record) Supports(Record, typed);
    return typed;
}

QString GUIDOf(const InterfacePtr<IInterface>& Record) {
    const InterfacePtr<IPRT_Object> object = As<IPRT_Object>(Record);
    return object ? object->Get_GUID() : QString();
}

QString ClassOf(const InterfacePtr<IInterface>& Record) {
    const InterfacePtr<IPortalObject> object = As<IPortalObject>(Record);
    return object ? object->GetClassName() : QStringLiteral("(no record)");
}

// The stored records of one kind that Match accepts, in store order.
template <class I> std::vector<InterfacePtr<I>> StoredOf(const std::function<bool(I&)>& Match = nullptr) {
    std::vector<InterfacePtr<I>> found;
    for (const InterfacePtr<IInterface>& record : gStore)
        if (const InterfacePtr<I> typed = As<I>(record); typed && (!Match || Match(*typed)))
            found.push_back(typed);
    return found;
}

template <class I> InterfacePtr<IInterface> FirstStored(const std::function<bool(I&)>& Match) {
    const auto found = StoredOf<I>(Match);
    return found.empty() ? nullptr : InterfacePtr<IInterface>(found.front());
}

InterfacePtr<IInterface> StoredByGUID(const QString& GUID) {
    for (const InterfacePtr<IInterface>& record : gStore)
        if (!GUID.isEmpty() && GUIDOf(record) == GUID) return record;
    return nullptr;
}

template <class I> InterfacePtr<IInterface> StoredOfKind(const QString& GUID) {
    const InterfacePtr<IInterface> record = StoredByGUID(GUID);
    return As<I>(record) ? record : nullptr;
}

InterfacePtr<ILifeCycleRecordList> ListOf(std::vector<InterfacePtr<IInterface>> Records) {
    InterfacePtr<ILifeCycleRecordList> list = TLifeCycleRecordList::Make();
    for (const InterfacePtr<IInterface>& record : Records)
        list->Add(record);
    return list;
}

template <class I>
std::vector<InterfacePtr<IInterface>> Untyped(const std::vector<InterfacePtr<I>>& Records) {
    return {Records.begin(), Records.end()};
}

std::vector<InterfacePtr<IInterface>> Entries(ILifeCycleRecordList* List) {
    std::vector<InterfacePtr<IInterface>> entries;
    for (int32_t i = 0; List && i < List->GetCount(); ++i)
        entries.push_back(List->GetRecord(i));
    return entries;
}

// The name a record is known by, looked for among Pending first, then in the store.
QString NameOf(const QString& GUID, const std::vector<InterfacePtr<IInterface>>& Pending) {
    if (GUID.isEmpty()) return QStringLiteral("-");
    InterfacePtr<IInterface> record;
    for (const InterfacePtr<IInterface>& pending : Pending)
        if (GUIDOf(pending) == GUID) record = pending;
    if (!record) record = StoredByGUID(GUID);
    if (const auto revision = As<IULB_DItemRevision>(record)) return revision->GetFullItemId();
    if (const auto item = As<IULB_DItem>(record)) return item->GetDItemId();
    if (const auto category = As<IULB_Category>(record)) return category->GetCategoryName();
    if (const auto folder = As<IULB_DocumentFolder>(record)) {
        const QString parent = folder->GetParentDocumentFolderGUID();
        return (parent.isEmpty() ? QString() : NameOf(parent, Pending) + u'/') +
               folder->GetDocumentFolderName();
    }
    if (const auto document = As<IULB_DocumentRevision>(record)) return document->GetTitle();
    if (const auto workspace = As<IULB_Workspace>(record)) return workspace->GetWorkspaceName();
    return QStringLiteral("?");
}

QString Describe(const InterfacePtr<IInterface>& Record,
                 const std::vector<InterfacePtr<IInterface>>& Pending) {
    QString text = ClassOf(Record) + u' ';
    const auto name = [&](const QString& GUID) { return NameOf(GUID, Pending); };
    if (const auto item = As<IULB_DItem>(Record))
        text += item->GetDItemId();
    else if (const auto revision = As<IULB_DItemRevision>(Record))
        text += revision->GetFullItemId() + QStringLiteral(" in ") + name(revision->GetCategoryGUID());
    else if (const auto category = As<IULB_Category>(Record))
        text += category->GetCategoryName() + (category->GetPrefix().isEmpty()
                                                   ? QString()
                                                   : QStringLiteral(" prefix ") + category->GetPrefix());
    else if (const auto folder = As<IULB_DocumentFolder>(Record))
        text += name(folder->Get_GUID());
    else if (const auto document = As<IULB_Document>(Record))
        text += document->GetDocumentID();
    else if (const auto documentRevision = As<IULB_DocumentRevision>(Record))
        text += documentRevision->GetTitle() + QStringLiteral(" in ") +
                name(documentRevision->GetDocumentFolderGUID());
    else if (const auto attached = As<IULB_DItemDocument>(Record))
        text += name(attached->GetDItemRevisionGUID()) + QStringLiteral(" <- ") +
                name(attached->GetDocumentRevisionGUID());
    else if (const auto bom = As<IULB_BomItem>(Record))
        text += bom->GetDesignator() + QStringLiteral(" of ") + name(bom->GetParentItemGUID()) +
                QStringLiteral(" -> ") + name(bom->GetChildItemGUID());
    else if (const auto source = As<IULB_SourceItem>(Record))
        text += name(source->GetParentItemGUID()) + QStringLiteral(" -> ") + name(source->GetChildItemGUID());
    else if (const auto workspace = As<IULB_Workspace>(Record))
        text += workspace->GetWorkspaceName();
    else if (const auto phase = As<IULB_LifeCyclePhase>(Record))
        text += phase->GetPhaseName();
    return text.trimmed();
}

bool SameName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// A workspace filter: every workspace when none is named.
bool InWorkspace(const QString& Owner, const QString& Workspace) {
    return Workspace.isEmpty() || Owner == Workspace;
}

InterfacePtr<IInterface> LatestRevisionOf(const QString& DItemGUID) {
    const auto revisions =
        StoredOf<IULB_DItemRevision>([&](IULB_DItemRevision& R) { return R.GetDItemGUID() == DItemGUID; });
    return revisions.empty() ? nullptr : InterfacePtr<IInterface>(revisions.back());
}

// By the revision's full item id, else the latest revision of the D-Item of that id.
InterfacePtr<IInterface> RevisionByItemId(const QString& ItemId, const QString& Workspace) {
    if (ItemId.isEmpty()) return nullptr;
    if (auto found = FirstStored<IULB_DItemRevision>([&](IULB_DItemRevision& R) {
            return SameName(R.GetFullItemId(), ItemId) && InWorkspace(R.GetOwnerWorkspaceGUID(), Workspace);
        }))
        return found;
    for (const auto& item : StoredOf<IULB_DItem>([&](IULB_DItem& D) {
             return SameName(D.GetDItemId(), ItemId) && InWorkspace(D.GetOwnerWorkspaceGUID(), Workspace);
         }))
        if (auto revision = LatestRevisionOf(item->Get_GUID())) return revision;
    return nullptr;
}

bool Commit(const QString& Caption, ILifeCycleRecordList* SaveList, ILifeCycleRecordList* DeleteList) {
    const std::vector<InterfacePtr<IInterface>> saved = Entries(SaveList), deleted = Entries(DeleteList);
    QStringList lines{QStringLiteral("commit ") + Caption};
    for (const InterfacePtr<IInterface>& record : saved)
        lines << QStringLiteral("save ") + Describe(record, saved);
    for (const InterfacePtr<IInterface>& record : deleted)
        lines << QStringLiteral("delete ") + Describe(record, saved);
    if (gFailCommits > 0) {
        --gFailCommits;
        gCommits << lines.join(u'\n') + QStringLiteral("\nfailed");
        return false;
    }
    gCommits << lines.join(u'\n');
    for (const InterfacePtr<IInterface>& record : saved) {
        const QString guid = GUIDOf(record);
        auto same = std::find_if(gStore.begin(), gStore.end(), [&](const InterfacePtr<IInterface>& R) {
            return !guid.isEmpty() && GUIDOf(R) == guid;
        });
        if (same != gStore.end())
            *same = record;
        else
            gStore.push_back(record);
    }
    for (const InterfacePtr<IInterface>& record : deleted) {
        const QString guid = GUIDOf(record);
        gStore.erase(std::remove_if(gStore.begin(), gStore.end(),
                                    [&](const InterfacePtr<IInterface>& R) { return GUIDOf(R) == guid; }),
                     gStore.end());
    }
    return true;
}

class TLifeCycleManager : public TInterfacedObject<ILifeCycleManagerImpl> {
public:
    void GetComponentLibraryPath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                                 const QString& ADesignItemID, QString& APath) override {
        APath.clear();
        for (const QStringList& item : gItems)
            if (SameItem(item, "component", AKind, ALibraryIdentifier, ADesignItemID)) APath = item.value(4);
    }
    void GetModelDatafilePath(TLibIdentifierKind AKind, const QString& ALibraryIdentifier,
                              const QString& ADesignItemID, const QString& AModelName,
                              const QString& AModelType, QString& APath) override {
        APath.clear();
        for (const QStringList& item : gItems)
            if (SameItem(item, "model", AKind, ALibraryIdentifier, ADesignItemID) &&
                Same(item.value(4), AModelName) && Same(item.value(5), AModelType))
                APath = item.value(6);
    }
    QString GetItemParameters(const QString& ADesignItemID) override {
        for (const QStringList& item : gItems)
            if (item.value(0) == QLatin1String("parameters") && Same(item.value(1), ADesignItemID))
                return item.mid(2).join(u'|');
        return QString();
    }
    bool FindComponent(TLibIdentifierKind, const QString& ALibraryIdentifier, const QString& AComponentName,
                       QString& ALibraryPath, QString& AItemName) override {
        const QStringList* item = Find("found", ALibraryIdentifier, AComponentName);
        ALibraryPath = item ? item->value(3) : QString();
        AItemName = item ? item->value(4) : QString();
        return item;
    }
    bool FindSymbol(TLibIdentifierKind, const QString& ALibraryIdentifier, const QString& AComponentName,
                    QString& ASymbolLibrary, QString& ALogicalSymbol) override {
        const QStringList* item = Find("found", ALibraryIdentifier, AComponentName);
        ASymbolLibrary = item ? item->value(5) : QString();
        ALogicalSymbol = item ? item->value(6) : QString();
        return item && !ASymbolLibrary.isEmpty();
    }
    bool FindDeviceSheet(TLibIdentifierKind, const QString& ALibraryIdentifier, const QString& AComponentName,
                         QString& ADeviceSheetPath) override {
        const QStringList* item = Find("devicesheet", ALibraryIdentifier, AComponentName);
        ADeviceSheetPath = item ? item->value(3) : QString();
        return item;
    }
    bool ListRevisions(TLibIdentifierKind, const QString& ALibraryIdentifier, const QString& AComponentName,
                       QString& ARevisions) override {
        const QStringList* item = Find("revisions", ALibraryIdentifier, AComponentName);
        ARevisions = item ? item->value(3) : QString();
        return item;
    }
    bool ChooseComponent(TLibIdentifierKind, QString& ALibraryIdentifier, QString& APhysicalComponent,
                         QString& ALogicalSymbol, QString& ASymbolLibrary) override {
        ++gCalls;
        for (const QStringList& item : gItems)
            if (item.value(0) == QLatin1String("choose")) {
                ALibraryIdentifier = item.value(1);
                APhysicalComponent = item.value(2);
                ALogicalSymbol = item.value(3);
                ASymbolLibrary = item.value(4);
                return true;
            }
        return false;
    }
    bool ChooseRevision(TLibIdentifierKind, QString& ALibraryIdentifier, QString& APhysicalComponent,
                        QString& ARevision, QString& ALogicalSymbol, QString& ASymbolLibrary) override {
        ++gCalls;
        for (const QStringList& item : gItems)
            if (item.value(0) == QLatin1String("chooserevision")) {
                ALibraryIdentifier = item.value(1);
                APhysicalComponent = item.value(2);
                ARevision = item.value(3);
                ALogicalSymbol = item.value(4);
                ASymbolLibrary = item.value(5);
                return true;
            }
        return false;
    }

    bool ChooseDItemRevision(const QString&, QString& AGUID, const QString&, int32_t) override {
        ++gCalls;
        if (gChoice.isEmpty()) return false;
        AGUID = gChoice;
        return true;
    }
    InterfacePtr<IInterface> FindDItemRevisionByItemId(const QString& AItemId,
                                                       const QString& AWorkspaceGUID) override {
        return RevisionByItemId(AItemId, AWorkspaceGUID);
    }
    InterfacePtr<IInterface> FindCategoryByName(const QString& AName,
                                                const QString& AWorkspaceGUID) override {
        return FirstStored<IULB_Category>([&](IULB_Category& C) {
            return SameName(C.GetCategoryName(), AName) &&
                   InWorkspace(C.GetOwnerWorkspaceGUID(), AWorkspaceGUID);
        });
    }
    InterfacePtr<IInterface> FindDocumentFolderByName(const QString& AName,
                                                      const QString& AWorkspaceGUID) override {
        return FirstStored<IULB_DocumentFolder>([&](IULB_DocumentFolder& F) {
            return F.GetParentDocumentFolderGUID().isEmpty() && SameName(F.GetDocumentFolderName(), AName) &&
                   InWorkspace(F.GetOwnerWorkspaceGUID(), AWorkspaceGUID);
        });
    }
    InterfacePtr<IInterface> FindChildDocumentFolder(const QString& AName,
                                                     const QString& AParentFolderGUID) override {
        return FirstStored<IULB_DocumentFolder>([&](IULB_DocumentFolder& F) {
            return !AParentFolderGUID.isEmpty() && F.GetParentDocumentFolderGUID() == AParentFolderGUID &&
                   SameName(F.GetDocumentFolderName(), AName);
        });
    }
    InterfacePtr<IInterface> FindDocumentRevisionByFileName(const QString& AFileName,
                                                            const QString& AFolderGUID) override {
        return FirstStored<IULB_DocumentRevision>([&](IULB_DocumentRevision& R) {
            return R.GetDocumentFolderGUID() == AFolderGUID && SameName(R.GetTitle(), AFileName);
        });
    }
    InterfacePtr<ILifeCycleRecordList> GetBomItemsOfRevision(const QString& ARevisionGUID) override {
        return ListOf(Untyped(
            StoredOf<IULB_BomItem>([&](IULB_BomItem& B) { return B.GetParentItemGUID() == ARevisionGUID; })));
    }
    InterfacePtr<ILifeCycleRecordList> GetDItemDocumentsOfRevision(const QString& ARevisionGUID) override {
        return ListOf(Untyped(StoredOf<IULB_DItemDocument>(
            [&](IULB_DItemDocument& D) { return D.GetDItemRevisionGUID() == ARevisionGUID; })));
    }
    InterfacePtr<ILifeCycleRecordList> GetDItemRevisionsOfCategory(const QString& ACategoryGUID) override {
        return ListOf(Untyped(StoredOf<IULB_DItemRevision>(
            [&](IULB_DItemRevision& R) { return R.GetCategoryGUID() == ACategoryGUID; })));
    }
    // A revision takes its source links (as parent or child) and its attached files' links
    // with it; what the list holds already is not added twice.
    bool AddRevisionDependents(const InterfacePtr<IInterface>& ARevision,
                               const InterfacePtr<ILifeCycleRecordList>& ADeleteList) override {
        const QString guid = GUIDOf(ARevision);
        if (guid.isEmpty() || !ADeleteList) return false;
        QStringList listed;
        for (const InterfacePtr<IInterface>& record : Entries(ADeleteList.Get()))
            listed << GUIDOf(record);
        const auto add = [&](const InterfacePtr<IInterface>& Record) {
            if (listed.contains(GUIDOf(Record))) return;
            listed << GUIDOf(Record);
            ADeleteList->Add(Record);
        };
        for (const auto& link : StoredOf<IULB_SourceItem>([&](IULB_SourceItem& S) {
                 return S.GetParentItemGUID() == guid || S.GetChildItemGUID() == guid;
             }))
            add(InterfacePtr<IInterface>(link));
        for (const auto& attached : StoredOf<IULB_DItemDocument>(
                 [&](IULB_DItemDocument& D) { return D.GetDItemRevisionGUID() == guid; }))
            add(InterfacePtr<IInterface>(attached));
        return true;
    }
    QString GetWorkspaceNames() override {
        QStringList names;
        for (const auto& workspace : StoredOf<IULB_Workspace>())
            names << workspace->GetWorkspaceName();
        return names.join(u',');
    }
    // The category's prefix and the next number of the D-Items whose id begins with it.
    QString GetNextItemId(const InterfacePtr<IInterface>& ACategory) override {
        const InterfacePtr<IULB_Category> category = As<IULB_Category>(ACategory);
        if (!category) return QString();
        const QString prefix = category->GetPrefix();
        int next = 1;
        for (const auto& item : StoredOf<IULB_DItem>())
            if (item->GetDItemId().startsWith(prefix, Qt::CaseInsensitive))
                next = std::max(next, item->GetDItemId().mid(prefix.size()).toInt() + 1);
        return prefix + QString::number(next).rightJustified(3, u'0');
    }
    QString NewGUID() override {
        return QStringLiteral("{00000000-0000-4000-8000-%1}").arg(++gGUIDs, 12, 10, QChar(u'0'));
    }
    bool SaveChanges(const QString& AProgressCaption, const InterfacePtr<ILifeCycleRecordList>& ASaveList,
                     const InterfacePtr<ILifeCycleRecordList>& ADeleteList, int32_t) override {
        return Commit(AProgressCaption, ASaveList.Get(), ADeleteList.Get());
    }
    InterfacePtr<IInterface> NewCategory() override { return portal_classes::New_TULB_Category(); }
    InterfacePtr<IInterface> NewDItem() override { return portal_classes::New_TULB_DItem(); }
    InterfacePtr<IInterface> NewDItemRevision() override { return portal_classes::New_TULB_DItemRevision(); }
    InterfacePtr<IInterface> NewDocument() override { return portal_classes::New_TULB_Document(); }
    InterfacePtr<IInterface> NewDocumentFolder() override {
        return portal_classes::New_TULB_DocumentFolder();
    }
    InterfacePtr<IInterface> NewDocumentRevision() override {
        return portal_classes::New_TULB_DocumentRevision();
    }
    InterfacePtr<IInterface> NewDItemDocument() override { return portal_classes::New_TULB_DItemDocument(); }
    InterfacePtr<IInterface> NewBomItem() override { return portal_classes::New_TULB_BomItem(); }
    InterfacePtr<IInterface> NewSourceItem() override { return portal_classes::New_TULB_SourceItem(); }
    InterfacePtr<IInterface> FindCategoryByGUID(const QString& AGUID) override {
        return StoredOfKind<IULB_Category>(AGUID);
    }
    InterfacePtr<IInterface> FindDItemByGUID(const QString& AGUID) override {
        return StoredOfKind<IULB_DItem>(AGUID);
    }
    InterfacePtr<IInterface> FindDItemRevisionByGUID(const QString& AGUID) override {
        return StoredOfKind<IULB_DItemRevision>(AGUID);
    }
    InterfacePtr<IInterface> FindDItemRevisionByDItemId(const QString& ADItemId) override {
        return RevisionByItemId(ADItemId, QString());
    }
    InterfacePtr<IInterface> FindDocumentByGUID(const QString& AGUID) override {
        return StoredOfKind<IULB_Document>(AGUID);
    }
    InterfacePtr<IInterface> FindDocumentRevisionByGUID(const QString& AGUID) override {
        return StoredOfKind<IULB_DocumentRevision>(AGUID);
    }
    InterfacePtr<IInterface> FindLifeCyclePhaseByName(const QString& APhaseName) override {
        return FirstStored<IULB_LifeCyclePhase>(
            [&](IULB_LifeCyclePhase& P) { return SameName(P.GetPhaseName(), APhaseName); });
    }
    InterfacePtr<IInterface> FindWorkspaceByGUID(const QString& AGUID) override {
        return StoredOfKind<IULB_Workspace>(AGUID);
    }
    InterfacePtr<IInterface> FindWorkspaceByName(const QString& AName) override {
        return FirstStored<IULB_Workspace>(
            [&](IULB_Workspace& W) { return SameName(W.GetWorkspaceName(), AName); });
    }

private:
    static const QStringList* Find(const char* Kind, const QString& ALibrary, const QString& AComponent) {
        ++gCalls;
        for (const QStringList& item : gItems)
            if (item.value(0) == QLatin1String(Kind) && Same(item.value(1), ALibrary) &&
                Same(item.value(2), AComponent))
                return &item;
        return nullptr;
    }
};

} // namespace

RACKMERE_EXPORT void GetLifeCycleManager(IInterface** Result) {
    if (Result) *Result = InterfacePtr<IInterface>(new TLifeCycleManager).Detach();
}

RACKMERE_EXPORT void FakeLedgerkeep_SetItems(const char* Text) {
    gItems.clear();
    gCalls = 0;
    for (const QString& line : QString::fromUtf8(Text).split(u'\n', Qt::SkipEmptyParts))
        gItems.push_back(line.split(u'|'));
}

RACKMERE_EXPORT int FakeLedgerkeep_Calls() {
    return gCalls;
}

RACKMERE_EXPORT void FakeLedgerkeep_Reset() {
    gStore.clear();
    gCommits.clear();
    gFailCommits = 0;
    gGUIDs = 0;
    gChoice.clear();
}

RACKMERE_EXPORT void FakeLedgerkeep_ForgetCommits() {
    gCommits.clear();
}

RACKMERE_EXPORT void FakeLedgerkeep_FailCommits(int Count) {
    gFailCommits = Count;
}

RACKMERE_EXPORT void FakeLedgerkeep_SetChoice(const char* GUID) {
    gChoice = QString::fromUtf8(GUID);
}

// Valid until the next call.
RACKMERE_EXPORT const char* FakeLedgerkeep_Commits() {
    static QByteArray text;
    text = gCommits.join(QStringLiteral("\n\n")).toUtf8();
    return text.constData();
}

RACKMERE_EXPORT const char* FakeLedgerkeep_Contents() {
    static QByteArray text;
    QStringList lines;
    for (const InterfacePtr<IInterface>& record : gStore)
        lines << Describe(record, {});
    text = lines.join(u'\n').toUtf8();
    return text.constData();
}
