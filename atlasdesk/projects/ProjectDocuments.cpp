// The document lists of a project: finding, creating, adding, taking over from the
// free-documents project, removing and renaming documents, and the implicit device sheets.
#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"

#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/projects/ProjectWorkspace.h"
#include "atlasdesk/projects/StoredPaths.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/schematic/Rt_SchematicTypes.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// The lists below keep serial ids, not pointers, so a document freed elsewhere turns up here as
// null instead of a dangling pointer. The class check is what makes the static_cast valid, since
// the lookup covers every kind of live object.
TSourceDocument* LiveDocument(int64_t Id) {
    TAbstractObject* object = TAbstractObject::FindLiveObject(Id);
    return object && object->InheritsFrom(TSourceDocument::StaticClass())
               ? static_cast<TSourceDocument*>(object)
               : nullptr;
}

// Keeps the order of the ids and leaves out those whose document is gone, so the result can be
// shorter than Ids.
std::vector<TSourceDocument*> LiveDocuments(const std::vector<int64_t>& Ids) {
    std::vector<TSourceDocument*> documents;
    for (const int64_t id : Ids)
        if (TSourceDocument* document = LiveDocument(id)) documents.push_back(document);
    return documents;
}

TSourceDocument* FindIn(const std::vector<int64_t>& Ids,
                        const std::function<bool(TSourceDocument*)>& Matches) {
    for (const int64_t id : Ids)
        if (TSourceDocument* document = LiveDocument(id); document && Matches(document)) return document;
    return nullptr;
}

// Tells whether the id was there, which lets RemoveDocument try one list after the other and stop
// at the first that held the document.
bool RemoveId(std::vector<int64_t>& Ids, const TSourceDocument* Document) {
    const auto found = std::find(Ids.begin(), Ids.end(), Document->SerialId());
    if (found == Ids.end()) return false;
    Ids.erase(found);
    return true;
}

// An id already listed is not added twice, so a document keeps its first place in the list.
void AddId(std::vector<int64_t>& Ids, const TSourceDocument* Document) {
    if (std::find(Ids.begin(), Ids.end(), Document->SerialId()) == Ids.end())
        Ids.push_back(Document->SerialId());
}

// Only the last suffix is replaced, and the folder part stays spelt as in Path:
// "C:/p/Main.v2.SchDoc" gives "C:/p/Main.v2.Harness".
QString HarnessPathOf(const QString& Path) {
    const QFileInfo info(Path);
    const QString base = Path.left(Path.size() - info.fileName().size()) + info.completeBaseName();
    return base + QStringLiteral(".Harness");
}

// Held in a function static, so it exists by the first call, whichever module installs a source
// and however early. It starts empty, and GetSheetSymbolChildPaths then finds no children.
TSheetSymbolSource& SheetSymbolSource() {
    static TSheetSymbolSource source;
    return source;
}

// Null while there is no workspace; callers must check it before taking a document over.
TProject* FreeDocuments() {
    IProjectWorkspace* workspace = ProjectWorkspace();
    return workspace ? workspace->FreeDocumentsProject() : nullptr;
}

} // namespace

// Returns the source that was installed before, so a caller can put it back later.
TSheetSymbolSource SetSheetSymbolSource(TSheetSymbolSource Source) {
    std::swap(SheetSymbolSource(), Source);
    return Source;
}

// ---- ownership

std::unique_ptr<TSourceDocument> TProject::ReleaseOwnership(TSourceDocument* Document) {
    // Null when this project does not own the document. The object itself is untouched: its place
    // in the lists and its Project() are the caller's to settle, and dropping the returned pointer
    // destroys it.
    if (!Document) return nullptr;
    const auto found = FOwnedDocuments.find(Document->SerialId());
    if (found == FOwnedDocuments.end()) return nullptr;
    std::unique_ptr<TSourceDocument> released = std::move(found->second);
    FOwnedDocuments.erase(found);
    return released;
}

void TProject::TakeOwnership(std::unique_ptr<TSourceDocument> Document) {
    if (!Document) return;
    // The id is read before the pointer is moved from. It is also the key by which
    // ReleaseOwnership and OwnsDocument find the document again.
    const int64_t id = Document->SerialId();
    // A document made just now takes the next id when it is first asked: the highest yet,
    // which goes at the end without a search.
    FOwnedDocuments.insert_or_assign(FOwnedDocuments.end(), id, std::move(Document));
}

bool TProject::OwnsDocument(const TSourceDocument* Document) const {
    return Document && FOwnedDocuments.count(Document->SerialId()) != 0;
}

// Destroys the document only when no project claims it and this project owns it. Pointers to it
// must not be used after the call unless it is known to have found another project.
void TProject::FreeIfOrphan(TSourceDocument* Document) {
    if (Document && !Document->Project()) ReleaseOwnership(Document).reset();
}

// ---- finding

void TProject::AddLogicalDocument(TSourceDocument* Document) {
    // Only lists the document: neither its owner nor its Project() changes here, unlike in
    // AttachLogicalDocument.
    FLogicalDocuments.AddProjectFileDocument(Document);
}

// Project file documents come first, then the implicit ones. The result is a copy, so callers may
// change the lists while they walk it.
std::vector<TSourceDocument*> TProject::LogicalDocuments() const {
    std::vector<TSourceDocument*> documents = FLogicalDocuments.Documents();
    for (TSourceDocument* document : FLogicalDocuments.ImplicitDocuments())
        documents.push_back(document);
    return documents;
}

int32_t TProject::MaxSheetIndent() const {
    int32_t deepest = 0;
    for (const TSourceDocument* document : LogicalDocuments())
        deepest = std::max(deepest, document->IndentLevel);
    return deepest;
}

std::vector<TSourceDocument*> TProject::GeneratedDocuments() const {
    return LiveDocuments(FGeneratedDocuments);
}

std::vector<TSourceDocument*> TProject::ControlPanels() const {
    return LiveDocuments(FControlPanels);
}

// Looks in the logical documents, then the generated ones, then the control panels; the first
// match wins. Scrap documents are not searched, so they stay invisible to the adding methods.
TSourceDocument* TProject::FindDocumentByPath(const QString& Path) const {
    if (TSourceDocument* document = FLogicalDocuments.FindByPath(Path)) return document;
    // Asked of the project and of the free documents for every document a project adds: most
    // projects have neither generated documents nor control panels.
    if (FGeneratedDocuments.empty() && FControlPanels.empty()) return nullptr;
    const auto matches = [&](TSourceDocument* document) { return SameText(document->FullPath(), Path); };
    if (TSourceDocument* document = FindIn(FGeneratedDocuments, matches)) return document;
    return FindIn(FControlPanels, matches);
}

// The folder plays no part: of two documents with the same file name in different folders, the
// first in search order is returned.
TSourceDocument* TProject::FindDocumentByFileName(const QString& FileName) const {
    if (TSourceDocument* document = FLogicalDocuments.FindByFileName(FileName)) return document;
    const auto matches = [&](TSourceDocument* document) { return SameText(document->FileName(), FileName); };
    if (TSourceDocument* document = FindIn(FGeneratedDocuments, matches)) return document;
    return FindIn(FControlPanels, matches);
}

// Narrower than FindDocumentByPath: a path held only as a generated document or a control panel
// does not count.
bool TProject::ContainsDocumentPath(const QString& Path) const {
    return FLogicalDocuments.FindByPath(Path) != nullptr;
}

// N counts from 1 and goes down only at implementation documents: with a sheet, a board and a
// second board, N = 2 gives the second board. N = 0 or an N beyond the last gives null.
TSourceDocument* TProject::GetImplementationDocument(int32_t N) {
    for (TSourceDocument* document : LogicalDocuments())
        if (IsImplementationDocument(document) && --N == 0) return document;
    return nullptr;
}

// Two passes, so a PCB document wins even when another implementation document stands before it in
// the list.
TSourceDocument* TProject::GetPrimaryImplementationDocument() {
    const std::vector<TSourceDocument*> documents = LogicalDocuments();
    for (TSourceDocument* document : documents)
        if (document->ObjectId == eIdDocumentPCB) return document;
    for (TSourceDocument* document : documents)
        if (IsImplementationDocument(document)) return document;
    return nullptr;
}

// The returned list is a member refilled on each call, so a reference kept from an earlier call
// changes with it. Kinds are in upper case, once each, in order of first appearance: "Sch", "PCB",
// "SCH" gives SCH, PCB. Generated documents and control panels are not counted.
const TStringList& TProject::GetDocumentKinds() {
    FDocumentKinds.Clear();
    QSet<QString> seen;
    for (TSourceDocument* document : LogicalDocuments()) {
        const QString kind = document->GetDocumentKind().toUpper();
        if (!seen.contains(kind)) {
            seen.insert(kind);
            FDocumentKinds.Add(kind);
        }
    }
    return FDocumentKinds;
}

// Goes through GetDocumentKinds, so it rebuilds the shared kinds list as well.
bool TProject::HasDocumentOfKind(const QString& Kind) {
    const TStringList& kinds = GetDocumentKinds();
    for (int i = 0; i < kinds.Count(); ++i)
        if (SameText(kinds[i], Kind)) return true;
    return false;
}

bool TProject::HasCompileSourceDocument() {
    for (TSourceDocument* document : LogicalDocuments())
        if (IsCompileSourceKind(document->GetDocumentKind())) return true;
    return false;
}

TSourceDocument* TProject::GetScrapDocument(const QString& Path) {
    // An entry can outlive its document. A dead id falls through, and the new document made below
    // overwrites the entry under the same path.
    if (const auto found = FScrapDocuments.find(Path); found != FScrapDocuments.end())
        if (TSourceDocument* document = LiveDocument(found->second)) return document;
    TSourceDocument* document = CreateDocument(Path, 2);
    // The project owns the scrap document and is its Project(), but it enters none of the document
    // lists, so it is not written with the project file.
    document->SetProject(this);
    FScrapDocuments[Path] = document->SerialId();
    return document;
}

// Hands the document over to the caller; ignoring the result destroys it. The id is checked as
// well as the path, so another document that happens to have the same path does not push out the
// scrap entry.
std::unique_ptr<TSourceDocument> TProject::RemoveScrapDocument(TSourceDocument* Document) {
    if (!Document) return nullptr;
    const auto found = FScrapDocuments.find(Document->FullPath());
    if (found == FScrapDocuments.end() || found->second != Document->SerialId()) return nullptr;
    FScrapDocuments.erase(found);
    Document->SetProject(nullptr);
    return ReleaseOwnership(Document);
}

// ---- creating

TSourceDocument* TProject::CreateDocument(const QString& Path, uint8_t Origin) {
    // Makes and owns the document but puts it in no list and does not set its Project(); each
    // caller does both. The raw pointer is taken before ownership moves into the map and stays
    // valid as long as the project owns the document.
    QString kind;
    std::unique_ptr<TSourceDocument> document =
        CreateDocumentOfKind(GetObjectIdOfFile(Path, kind), this, Path);
    document->SetKnownDocumentKind(Path, kind);
    document->Origin = Origin;
    TSourceDocument* made = document.get();
    TakeOwnership(std::move(document));
    return made;
}

TSourceDocument* TProject::CreateLogicalDocument(const QString& Path, uint8_t Origin, bool Implicit) {
    TSourceDocument* document = CreateDocument(Path, Origin);
    // The choice decides what is saved: only the project file documents get a "Document" section,
    // while implicit ones are found again from the sheets by RefreshImplicitDocuments.
    if (Implicit)
        FLogicalDocuments.AddImplicitDocument(document);
    else
        FLogicalDocuments.AddProjectFileDocument(document);
    document->SetProject(this);
    return document;
}

// ---- adding

TSourceDocument* TProject::TakeOverFromFreeDocuments(const QString& Path, TTakeOverTarget Target) {
    // Gives null when there is nothing to take over, and callers then create a document of their
    // own. The free-documents project must not take from itself.
    TProject* free = FreeDocuments();
    if (!free || free == this || IsFreeDocumentsProject()) return nullptr;
    TSourceDocument* document = free->FindDocumentByPath(Path);
    if (!document) return nullptr;
    // For a sheet, the harness beside it leaves the free documents too, because this project adds
    // the harness itself further down. Removing only unlists the document; the free project still
    // owns it, so the pointer stays valid until ownership is moved.
    if (Target == eTakeLogical || Target == eTakeImplicit)
        free->RemoveDocumentWithHarness(document);
    else
        free->RemoveDocument(document);
    // The very object moves, so the editor's document and all that is attached to the model
    // object stay as they are.
    TakeOwnership(free->ReleaseOwnership(document));
    switch (Target) {
    case eTakeLogical:
        AttachLogicalDocument(document);
        break;
    case eTakeImplicit:
        FLogicalDocuments.AddImplicitDocument(document);
        document->SetProject(this);
        AddImplicitHarness(document);
        break;
    case eTakeGenerated:
        // Listing alone does not set the Project() of a generated document or a control panel; the
        // SetProject after the switch does it for them.
        AddId(FGeneratedDocuments, document);
        break;
    case eTakeControlPanel:
        AddId(FControlPanels, document);
        break;
    }
    document->SetProject(this);
    if (IProjectWorkspace* workspace = ProjectWorkspace()) workspace->RefreshAfterDocumentMove();
    return document;
}

// Does not mark the project modified, so reading the project file can add its documents through
// here. A path already held is returned as it is, whichever list holds it.
TSourceDocument* TProject::GetOrAddLogicalDocument(const QString& Path) {
    if (TSourceDocument* document = FindDocumentByPath(Path)) return document;
    if (TSourceDocument* document = TakeOverFromFreeDocuments(Path, eTakeLogical)) return document;
    TSourceDocument* document = CreateLogicalDocument(Path, 2, false);
    RefreshInProjectsPanel();
    return document;
}

// Harness files are accepted by board, FPGA, core and free-documents projects; in other projects
// they are refused by their kind. Files of other kinds pass here in all projects.
bool TProject::HarnessRefused(const QString& Path) const {
    if (!SameText(GetDocumentKindOfFile(Path), QStringLiteral("HARNESS"))) return false;
    return ObjectId != eIdProjectBoardLevel && ObjectId != eIdProjectFPGA && ObjectId != eIdProjectCore &&
           ObjectId != eIdProjectFreeDocuments;
}

// Null means a refused harness. The harness is looked for even when the sheet was already held, so
// one made on the disk later joins at the next add.
TSourceDocument* TProject::AddSourceDocument(const QString& Path) {
    if (HarnessRefused(Path)) return nullptr;
    TSourceDocument* document = GetOrAddLogicalDocument(Path);
    if (document) AddHarnessOfSchematic(document);
    return document;
}

// The form for edits: it marks the project modified, but only when the path was not held before
// and the document was really added.
TSourceDocument* TProject::EnsureSourceDocument(const QString& Path) {
    if (TSourceDocument* document = FindDocumentByPath(Path)) return document;
    TSourceDocument* document = AddSourceDocument(Path);
    if (document) SetModified();
    return document;
}

// Lists a document that exists already. Ownership is not touched, so the caller must have moved it
// to this project. A refusal leaves both the list and the document's Project() unchanged.
bool TProject::AttachLogicalDocument(TSourceDocument* Document) {
    if (!Document || HarnessRefused(Document->FullPath())) return false;
    FLogicalDocuments.AddProjectFileDocument(Document);
    Document->SetProject(this);
    AddHarnessOfSchematic(Document);
    return true;
}

void TProject::AddHarnessOfSchematic(TSourceDocument* Document) {
    // EnsureSourceDocument comes back here for the harness itself. This kind check stops the
    // recursion, as a harness is not a schematic.
    if (!Document || !SameText(Document->GetDocumentKind(), QStringLiteral("SCH"))) return;
    const QString harness = HarnessPathOf(Document->FullPath());
    // Through EnsureSourceDocument a newly found harness marks the project modified, even when the
    // sheet was added by a method that does not.
    if (StoredFileExists(harness)) EnsureSourceDocument(harness);
}

TSourceDocument* TProject::AddImplicitDocument(const QString& Path) {
    // A document that is already a project file document stays one; it is not turned into an
    // implicit one.
    if (TSourceDocument* document = FindDocumentByPath(Path)) return document;
    TSourceDocument* document = TakeOverFromFreeDocuments(Path, eTakeImplicit);
    // A sheet taken over had its harness added on the way, so only a newly created one needs it
    // here. The project is not marked modified, because implicit documents are not saved.
    if (!document) {
        document = CreateLogicalDocument(Path, 2, true);
        AddImplicitHarness(document);
    }
    return document;
}

// The harness of an implicit sheet is implicit as well, so it is not written to the project file
// either. The path is looked up first to avoid a second document for one file.
void TProject::AddImplicitHarness(TSourceDocument* Document) {
    if (!Document || !SameText(Document->GetDocumentKind(), QStringLiteral("SCH"))) return;
    const QString harness = HarnessPathOf(Document->FullPath());
    if (StoredFileExists(harness) && !FindDocumentByPath(harness)) CreateLogicalDocument(harness, 2, true);
}

TSourceDocument* TProject::AddGeneratedDocument(const QString& Path) {
    if (TSourceDocument* document = FindDocumentByPath(Path)) return document;
    // The free-documents project keeps no generated documents: it returns one it already holds
    // under the path, but adds none.
    if (IsFreeDocumentsProject()) return nullptr;
    if (TSourceDocument* document = TakeOverFromFreeDocuments(Path, eTakeGenerated)) return document;
    TSourceDocument* document = CreateDocument(Path, 3);
    document->SetProject(this);
    AddId(FGeneratedDocuments, document);
    RefreshInProjectsPanel();
    return document;
}

TSourceDocument* TProject::EnsureGeneratedDocument(const QString& Path) {
    if (TSourceDocument* document = FindDocumentByPath(Path)) return document;
    TSourceDocument* document = AddGeneratedDocument(Path);
    if (document) SetModified();
    return document;
}

// Does not check whether the path is already held; EnsureControlPanel does that first and is the
// one to call when it may be.
TSourceDocument* TProject::AddControlPanel(const QString& Path) {
    if (TSourceDocument* document = TakeOverFromFreeDocuments(Path, eTakeControlPanel)) return document;
    TSourceDocument* document = CreateDocument(Path, 5);
    document->SetProject(this);
    AddId(FControlPanels, document);
    return document;
}

TSourceDocument* TProject::EnsureControlPanel(const QString& Path) {
    if (TSourceDocument* document = FindDocumentByPath(Path)) return document;
    TSourceDocument* document = AddControlPanel(Path);
    SetModified();
    return document;
}

// False when the project kind has no file filter, there is no workspace, the dialog is left
// without a choice, or every chosen name was refused.
bool TProject::AddDocumentsByDialog() {
    static const std::map<int32_t, TFilterKind> filters{
        {eIdProjectBoardLevel, eFilter_ProjectSource_PCB}, {eIdProjectFPGA, eFilter_ProjectSource_FPGA},
        {eIdProjectCore, eFilter_ProjectSource_Core},      {eIdProjectEmbedded, eFilter_ProjectSource_EMB},
        {eIdProjectLibrary, eFilter_ProjectSource_ILB},    {eIdProjectScript, eFilter_ProjectSource_SCR}};
    const auto filter = filters.find(ObjectId);
    if (filter == filters.end()) return false;
    IProjectWorkspace* workspace = ProjectWorkspace();
    if (!workspace) return false;
    QStringList chosen;
    // A KiCad project (one of KiCad documents, or beside a .kicad_pro) starts on the KiCad
    // sheets' filter; any other on the schematics'.
    const QFileInfo own(GetFullPath());
    bool kicad = !own.absoluteDir().entryList({QStringLiteral("*.kicad_pro")}, QDir::Files).isEmpty();
    for (TSourceDocument* document : LogicalDocuments())
        kicad = kicad || document->FullPath().endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive) ||
                document->FullPath().endsWith(QLatin1String(".kicad_pcb"), Qt::CaseInsensitive);
    // The suggested name is the project's own with a sheet's suffix: "C:/p/Board.PrjPcb" gives
    // "C:/p/Board.sch", or "C:/p/Board.kicad_sch" for a KiCad project.
    const QString initial = own.path() + u'/' + own.completeBaseName() +
                            (kicad ? QStringLiteral(".kicad_sch") : QStringLiteral(".sch"));
    if (!workspace->RunOpenDocumentDialog(QStringLiteral("Choose Documents to Add to Project [") +
                                              GetProjectFileName() + u']',
                                          true, initial, chosen, filter->second) ||
        chosen.isEmpty())
        return false;
    const InterfacePtr<IDeviceSheetManager> sheets = DeviceSheetManager();
    // A file is a device sheet only when the manager finds a sheet of that base name at this very
    // path; a copy of the same name elsewhere counts as an ordinary document. Without a manager
    // nothing is a device sheet.
    const auto isDeviceSheet = [&](const QString& Path) {
        return sheets && SameText(sheets->FindDeviceSheetPath(QFileInfo(Path).completeBaseName()), Path);
    };
    // The question comes up at the first device sheet and its answer holds for the rest of the
    // selection.
    bool asked = false, addSheets = false;
    // A name that cannot be added is named with the reason, never dropped without a word.
    QStringList refused;
    for (const QString& path : chosen) {
        const QFileInfo file(path);
        if (!file.exists()) {
            refused << path + QStringLiteral(": there is no such file");
            continue;
        }
        if (!file.isFile()) {
            refused << path + QStringLiteral(": not a file but a folder or a device");
            continue;
        }
        if (HarnessRefused(path)) {
            refused << path + QStringLiteral(
                                  ": harness definitions belong to board, FPGA and core projects only");
            continue;
        }
        const bool deviceSheet = isDeviceSheet(path);
        if (deviceSheet && !asked) {
            asked = true;
            addSheets =
                ShowDialogWithCaption(QStringLiteral("Add Documents"),
                                      QStringLiteral("Some Device Sheets Have Been Selected\nDo you wish "
                                                     "to add them?"),
                                      mtWarning, TMsgDlgButtons{mbYes, mbNo}) == mrYes;
        }
        if (deviceSheet && !addSheets) continue;
        if (TSourceDocument* held = FindDocumentByPath(path)) {
            // A device sheet held only implicitly becomes a project file document, so that it is
            // saved. Removing it leaves this project its owner, which keeps the pointer valid
            // until it is attached again, and attaching brings its harness back.
            if (deviceSheet && FLogicalDocuments.IsImplicitDocument(held)) {
                RemoveDocumentWithHarness(held);
                AttachLogicalDocument(held);
                SetModified();
            }
        } else if (AddSourceDocument(path)) {
            SetModified();
        }
        if (SameText(workspace->FocusedDocumentPath(), path)) workspace->SetFocusedProject(this);
    }
    if (!refused.isEmpty())
        ShowWarning(QStringLiteral("Not added to %1:\n").arg(GetProjectFileName()) + refused.join(u'\n'));
    // Only names in the refused list count against the result: 3 chosen and 2 refused gives true,
    // 3 of 3 gives false.
    return refused.size() < chosen.size();
}

// ---- removing

bool TProject::RemoveDocument(TSourceDocument* Document) {
    // Unlists the document without destroying it. The project still owns it, so the caller must
    // release, move or attach it again. False means that none of the three lists held it; scrap
    // documents have RemoveScrapDocument instead.
    if (!Document) return false;
    const bool found = FLogicalDocuments.Remove(Document) || RemoveId(FGeneratedDocuments, Document) ||
                       RemoveId(FControlPanels, Document);
    if (!found) return false;
    // A document that has been given to another project in the meantime keeps that project.
    if (Document->Project() == this) Document->SetProject(nullptr);
    RefreshInProjectsPanel();
    return true;
}

void TProject::RemoveHarnessOfSchematic(TSourceDocument* Document) {
    if (!Document || !SameText(Document->GetDocumentKind(), QStringLiteral("SCH"))) return;
    // Takes the full removal path, so a harness open in the editor moves to the free documents
    // instead of being destroyed.
    if (TSourceDocument* harness = FindDocumentByPath(HarnessPathOf(Document->FullPath())))
        RemoveSourceDocument(harness);
}

bool TProject::RemoveDocumentWithHarness(TSourceDocument* Document) {
    // The result is about the document alone. The harness is looked up from the document's kind
    // and path afterwards, which works because RemoveDocument leaves the object alive.
    const bool removed = RemoveDocument(Document);
    RemoveHarnessOfSchematic(Document);
    return removed;
}

// The removal for edits: unlists the document with its harness and marks the project modified. A
// document open in the editor that no open project lists goes to the free documents; otherwise it
// is destroyed here. Treat the pointer as invalid afterwards.
void TProject::RemoveSourceDocument(TSourceDocument* Document) {
    if (!Document) return;
    RemoveDocumentWithHarness(Document);
    SetModified();
    IProjectWorkspace* workspace = ProjectWorkspace();
    if (Document->IsOpenInEditor() && workspace) {
        TProject* holder = nullptr;
        // This project has already dropped the document, so a match is another holder of the path.
        // With several, the last one takes the focus.
        for (TProject* project : workspace->OpenProjects())
            if (project->FindDocumentByPath(Document->FullPath())) holder = project;
        if (!holder)
            if (TProject* free = workspace->FreeDocumentsProject()) {
                // Ownership moves before the document is attached. Attaching sets its Project(),
                // and with that FreeIfOrphan below leaves it alone.
                free->TakeOwnership(ReleaseOwnership(Document));
                free->AttachLogicalDocument(Document);
                free->RefreshInProjectsPanel();
                holder = free;
            }
        if (holder && SameText(workspace->FocusedDocumentPath(), Document->FullPath()))
            workspace->SetFocusedProject(holder);
    }
    FreeIfOrphan(Document);
}

// Removal without an edit: the project is not marked modified, harnesses are not looked for and
// the focus stays. It suits documents that are about to be worked out again, such as the implicit
// ones.
void TProject::ReleaseDocuments(const std::vector<TSourceDocument*>& Documents) {
    IProjectWorkspace* workspace = ProjectWorkspace();
    if (workspace) workspace->BeginPanelUpdate();
    for (TSourceDocument* document : Documents) {
        RemoveDocument(document);
        bool held = false;
        if (workspace && document->IsOpenInEditor()) {
            for (TProject* project : workspace->OpenProjects())
                if (project->FindDocumentByPath(document->FullPath())) held = true;
            if (!held)
                if (TProject* free = workspace->FreeDocumentsProject()) {
                    free->TakeOwnership(ReleaseOwnership(document));
                    free->AttachLogicalDocument(document);
                    free->RefreshInProjectsPanel();
                    // The document lives on under the free-documents project. Without this step, a
                    // release below would destroy it when this project is itself the
                    // free-documents one.
                    continue;
                }
        }
        ReleaseOwnership(document).reset();
    }
    if (workspace) workspace->EndPanelUpdate();
}

bool TProject::ConfirmRemoveDocument(TSourceDocument* Document) {
    if (!Document) return false;
    const QString name = Document->FileName();
    if (ShowDialogWithCaption(QStringLiteral("Confirm Remove ") + name,
                              QStringLiteral("Do you wish to remove ") + name + u'?', mtConfirmation,
                              TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return false;
    RemoveSourceDocument(Document);
    return true;
}

bool TProject::ConfirmRemoveDocuments(const std::vector<TSourceDocument*>& Documents) {
    if (Documents.empty()) return false;
    // A single document is asked about by its name instead of by a count.
    if (Documents.size() == 1) return ConfirmRemoveDocument(Documents.front());
    if (ShowDialogWithCaption(
            QStringLiteral("Confirm Remove"),
            QStringLiteral("Do you wish to remove these %1 documents?").arg(Documents.size()), mtConfirmation,
            TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return false;
    IProjectWorkspace* workspace = ProjectWorkspace();
    if (workspace) workspace->BeginPanelUpdate();
    for (TSourceDocument* document : Documents)
        RemoveSourceDocument(document);
    if (workspace) workspace->EndPanelUpdate();
    return true;
}

// ---- renaming

void TProject::RenameDocument(const QString& OldPath, const QString& NewPath) {
    bool changed = false;
    const auto rename = [&](TSourceDocument* document) {
        if (!SameText(document->FullPath(), OldPath)) return;
        // The list is told the path as the document had it, which may differ in case from OldPath,
        // so it must be copied before SetFullPath replaces it.
        const QString old = document->FullPath();
        document->SetFullPath(NewPath);
        FLogicalDocuments.PathChanged(document, old);
        SetModified();
        changed = true;
    };
    for (TSourceDocument* document : LogicalDocuments())
        rename(document);
    for (TSourceDocument* document : GeneratedDocuments())
        rename(document);
    for (TSourceDocument* document : ControlPanels())
        rename(document);
    // Scrap documents are keyed by path, so the entry must move to the new key; otherwise
    // GetScrapDocument(NewPath) would make a second document. The id is copied before erase
    // invalidates the iterator. An entry whose document is gone is dropped, and a scrap rename
    // alone neither marks the project modified nor refreshes the panel.
    if (const auto scrap = FScrapDocuments.find(OldPath); scrap != FScrapDocuments.end()) {
        const int64_t id = scrap->second;
        FScrapDocuments.erase(scrap);
        if (TSourceDocument* document = LiveDocument(id)) {
            document->SetFullPath(NewPath);
            FScrapDocuments[NewPath] = id;
        }
    }
    if (changed) RefreshInProjectsPanel();
}

// ---- implicit documents

void TProject::GetSheetSymbolChildPaths(TSourceDocument* Document, QStringList& List) {
    // Without an installed source the list stays as it came in. Paths are appended, so the caller
    // clears the list and removes duplicates.
    if (!Document || !SheetSymbolSource()) return;
    const InterfacePtr<IDeviceSheetManager> sheets = DeviceSheetManager();
    for (const TSheetSymbolReference& symbol : SheetSymbolSource()(Document->FullPath())) {
        if (symbol.SymbolType != sch::eSheetSymbolType_DeviceSheet) continue;
        QString path = symbol.SheetFileName;
        // With a manager its answer replaces the symbol's name, and a sheet it does not find gives
        // an empty path and is skipped. Without one, the name stands as the symbol has it.
        if (sheets) path = sheets->FindDeviceSheetPath(symbol.SheetFileName);
        if (!path.isEmpty()) List << path;
    }
}

void TProject::RefreshImplicitDocuments(bool ReadSheets) {
    IProjectWorkspace* workspace = ProjectWorkspace();
    if (workspace) workspace->BeginPanelUpdate();
    BeginRefreshHold();
    // The implicit documents are dropped and found anew, so those no longer placed on a sheet
    // disappear. One open in the editor can wait among the free documents, from where
    // AddImplicitDocument takes the same object back.
    ReleaseDocuments(FLogicalDocuments.ImplicitDocuments());
    std::vector<std::pair<QString, TSourceDocument*>> sheets;
    for (TSourceDocument* document : FLogicalDocuments.Documents())
        if (SameText(document->GetDocumentKind(), QStringLiteral("SCH")))
            sheets.emplace_back(document->FileName(), document);
    // The list grows while it is walked: children of device sheets are found too. Children
    // are matched by file name only.
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Copied out of the vector, because emplace_back below may move its elements; for the same
        // reason the loop goes by index.
        TSourceDocument* document = sheets[i].second;
        // Only sheets not open in the editor are loaded from here, and only when the caller asks
        // for it.
        if (ReadSheets && !document->IsOpenInEditor()) document->LoadDocument();
        QStringList children;
        GetSheetSymbolChildPaths(document, children);
        children.removeDuplicates();
        for (const QString& child : children) {
            // The name check also ends the walk when sheets place each other: if Top places Reg
            // and Reg places Filt and Top, the list grows to Top, Reg, Filt and stops.
            const QString name = StoredFileName(child);
            if (std::any_of(sheets.begin(), sheets.end(),
                            [&](const auto& s) { return SameText(s.first, name); }))
                continue;
            if (TSourceDocument* added = AddImplicitDocument(child)) sheets.emplace_back(name, added);
        }
    }
    // An annotation file made beside the project file since it was loaded joins it.
    if (!IsFreeDocumentsProject()) AnnotationManager().AddAnnotationFileToProject(GetFullPath(), false);
    EndRefreshHold();
    if (workspace) workspace->EndPanelUpdate();
}

// ---- the older plain-text project form

void TProject::ReadLegacyDocumentList(const QString& Path) {
    TStringList lines;
    // A file that cannot be read adds no documents, and the caller is not told.
    try {
        lines.LoadFromFile(Path);
    } catch (const EFileError&) {
        return;
    }
    int i = 0;
    // Without a "[Files]" line the index ends at the line count, and the loop below does not run
    // at all.
    while (i < lines.Count() && !lines[i].contains(QStringLiteral("[Files]")))
        ++i;
    for (++i; i < lines.Count(); ++i) {
        const QString line = lines[i].trimmed();
        // The list ends at the first blank line: "[Files]", "Main.sch", "", "Old.sch" adds only
        // Main.sch.
        if (line.isEmpty()) break;
        const QString path = ExpandStoredPath(Path, line);
        // Entries are resolved against the folder of the list's own file, and those whose file is
        // missing are passed over without a message.
        if (StoredFileExists(path)) AddSourceDocument(path);
    }
}

} // namespace atlasdesk
