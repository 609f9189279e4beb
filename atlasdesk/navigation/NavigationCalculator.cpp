/*
 * Builds the descriptions and broadcasts of navigation notices, works out which document of a
 * project the user is looking at, and brings the documents of navigated objects to the screen. The
 * project calculator answers from a scrap document if its path yields one; otherwise it walks the
 * document tree from a root and compares each node with the workspace's focused document and the
 * view its editor shows. Showing objects runs in stages: invalid objects are dropped, the rest are
 * turned into a sorted set of documents, and then either one document or the entire set is brought
 * up. The client and workspace are fetched anew on each call and may be null, in which case the
 * code gives up quietly.
 */
#include "atlasdesk/navigation/NavigationCalculator.h"

#include <algorithm>
#include <array>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/AtlasdeskDocumentInterfaces.h"
#include "rtl/workspace/Rt_StrUtils.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

TNavigationNotification::TNavigationNotification(int32_t ACode, uint8_t AFlags,
                                                 const InterfacePtr<IInterface>& AObject)
    : TInterfacedExtends(ACode)
    , FFlags(AFlags)
    , FObject(AObject) {}

// The document test comes first so that a document reports its own path; another model object
// reports the path of the document that owns it. An object offering neither interface gives an
// empty string.
QString TNavigationNotification::GetDescription() {
    InterfacePtr<IDocument> document;
    if (Supports(FObject, document)) return document->DM_FullPath();
    InterfacePtr<IDMObject> object;
    return Supports(FObject, object) ? object->DM_OwnerDocumentFullPath() : QString();
}

// Valid indexes run from 0 to the count minus one: index 3 in a group of 3 throws "No object 3 in
// a group of 3". Negative values are refused before the cast to size_t, which would turn them into
// huge offsets.
InterfacePtr<IInterface> TGroupNavigationNotification::GetObjects(int32_t Index) {
    if (Index < 0 || Index >= GetObjectCount())
        throw Exception(QStringLiteral("No object %1 in a group of %2").arg(Index).arg(GetObjectCount()));
    return InterfacePtr<IInterface>(FObjects[size_t(Index)].Get());
}

// The raw pointer is wrapped before the client is looked up, so an interface reference is held for
// the whole call, even when there is no client and nothing is sent.
void BroadcastNavigation(TNavigationNotification* Notification) {
    const InterfacePtr<INotification> notification = AsNotification(Notification);
    if (const InterfacePtr<IClient> client = Client()) client->BroadcastNotification(notification);
}

bool IsValidForNavigation(const InterfacePtr<IDMObject>& Object) {
    bool valid = false;
    // An object whose model object was freed answers with a failure: it is not valid.
    return Object && Succeeded(Object->Raw_DM_ValidForNavigation(&valid)) && valid;
}

// Only the success of the call counts here, not its answer: an object that replies "not valid for
// navigation" is still live, while IsValidForNavigation rejects it.
bool IsLiveObject(const InterfacePtr<IDMObject>& Object) {
    bool valid = false;
    return Object && Succeeded(Object->Raw_DM_ValidForNavigation(&valid));
}

// Empty stands for no physical views, a failed call or an unnamed view alike; IsFocusedDocument
// then falls back to comparing paths.
QString ShownPhysicalView(const InterfacePtr<IInterface>& ServerDocument) {
    InterfacePtr<IPhysicalInstanceEditor> views;
    if (!Supports(ServerDocument, views)) return QString();
    QString name;
    return Succeeded(views->Raw_GetCurrentPhysicalViewName(&name)) ? name : QString();
}

// A name that cannot be read is skipped, so the list can be shorter than the view count and a
// position in it need not be the view's index.
QStringList PhysicalViewNames(const InterfacePtr<IInterface>& ServerDocument) {
    QStringList names;
    InterfacePtr<IPhysicalInstanceEditor> views;
    int32_t count = 0;
    if (!Supports(ServerDocument, views) || Failed(views->Raw_GetPhysicalViewCount(&count))) return names;
    for (int32_t i = 0; i < count; ++i) {
        QString name;
        if (Succeeded(views->Raw_GetPhysicalViewName(i, &name))) names << name;
    }
    return names;
}

// With a model set, the interface is requested from it on each call; the stored interface is used
// only when there is no model.
InterfacePtr<IProject> TNavigationProject::Get() const {
    return FModel ? ModelObjectInterface<IProject>(FModel) : FInterface;
}

// ---------------------------------------------------------------- the project calculator

TProjectCalculator::TProjectCalculator(const InterfacePtr<IProject>& AProject, const QString& ADocumentPath)
    : FProject(AProject)
    , FDocumentPath(ADocumentPath) {}

InterfacePtr<IDocument> TProjectCalculator::GetScrapDocument() {
    if (FDocumentPath.isEmpty() || !FProject) return nullptr;
    return FProject->DM_GetScrapDocument(FDocumentPath);
}

// The order matters: a scrap document wins, then the top physical document once the project has a
// flattened one, and the focused document is the last resort.
InterfacePtr<IDocument> TProjectCalculator::GetRootDocument() {
    if (InterfacePtr<IDocument> scrap = GetScrapDocument()) return scrap;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return nullptr;
    if (FProject && FProject->DM_DocumentFlattened()) return FProject->DM_TopLevelPhysicalDocument();
    return workspace->DM_FocusedDocument();
}

// Without a shown view the paths decide. With one, say "RoomA", the path is not compared: the
// document must have that room name and its logical document must be the very object that has
// focus.
bool TProjectCalculator::IsFocusedDocument(const InterfacePtr<IDocument>& Document) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IClient> client = Client();
    if (!Document || !workspace || !client) return false;
    const InterfacePtr<IDocument> focused = workspace->DM_FocusedDocument();
    if (!focused) return false;
    const QString focusedPath = focused->DM_FullPath();
    const InterfacePtr<IServerDocument> editor = client->GetDocumentByPath(focusedPath);
    if (!editor) return false;
    const QString view = ShownPhysicalView(editor);
    if (view.isEmpty()) return SameText(Document->DM_FullPath(), focusedPath);
    return SameText(Document->DM_PhysicalRoomName(), view) &&
           Document->DM_LogicalDocument().Get() == focused.Get();
}

// Depth-first search that tests a document before its children and stops at the first match. A
// null child simply counts as not found.
bool TProjectCalculator::FindFocusedDocument(const InterfacePtr<IDocument>& Document,
                                             InterfacePtr<IDocument>& Result) {
    // Cleared on every level, which is harmless because a match returns at once through all
    // callers, and a failed search leaves null.
    Result = nullptr;
    if (!Document) return false;
    if (IsFocusedDocument(Document)) {
        Result = Document;
        return true;
    }
    const int32_t count = Document->DM_ChildDocumentCount();
    for (int32_t i = 0; i < count; ++i)
        if (FindFocusedDocument(Document->DM_ChildDocuments(i), Result)) return true;
    return false;
}

// Null means that no document under the root matches the focus.
InterfacePtr<IDocument> TProjectCalculator::GetCurrentDocument() {
    if (InterfacePtr<IDocument> scrap = GetScrapDocument()) return scrap;
    InterfacePtr<IDocument> found;
    FindFocusedDocument(GetRootDocument(), found);
    return found;
}

InterfacePtr<IServerDocument> TProjectCalculator::GetFocusedServerDocument() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IClient> client = Client();
    if (!workspace || !client) return nullptr;
    const InterfacePtr<IDocument> focused = workspace->DM_FocusedDocument();
    return focused ? client->GetDocumentByPath(focused->DM_FullPath()) : nullptr;
}

InterfacePtr<IHighlightedDocument> TProjectCalculator::GetFocusedHighlightedDocument() {
    InterfacePtr<IHighlightedDocument> editor;
    Supports(GetFocusedServerDocument(), editor);
    return editor;
}

// ---------------------------------------------------------------- showing the documents

namespace {

// The documents of navigated objects, in name order (file name, room, instance, path, each
// compared digit-aware and without case); a document equal in all four to one held is not
// added again.
class TDocumentSet {
public:
    TDocumentSet() { FEntries.reserve(10); }
    // The four keys are read once here, so later comparisons need no calls into the document.
    void Add(const InterfacePtr<IDocument>& Document) {
        if (!Document) return;
        TEntry entry{Document,
                     {Document->DM_FileName(), Document->DM_PhysicalRoomName(),
                      Document->DM_PhysicalInstanceName(), Document->DM_FullPath()}};
        // The binary search relies on the entries already being sorted by the same Compare. It
        // yields either the equal entry or the place to insert: with "Sheet10" held, "Sheet2"
        // lands in front of it, since 2 is less than 10.
        const auto at = std::lower_bound(FEntries.begin(), FEntries.end(), entry,
                                         [](const TEntry& A, const TEntry& B) { return Compare(A, B) < 0; });
        if (at != FEntries.end() && Compare(*at, entry) == 0) return;
        FEntries.insert(at, std::move(entry));
    }
    std::vector<InterfacePtr<IDocument>> Documents() const {
        std::vector<InterfacePtr<IDocument>> documents;
        for (const TEntry& entry : FEntries)
            documents.push_back(entry.Document);
        return documents;
    }

private:
    struct TEntry {
        InterfacePtr<IDocument> Document;
        std::array<QString, 4> Keys;
    };
    // The first key that differs decides; later keys only break ties.
    static int Compare(const TEntry& A, const TEntry& B) {
        for (size_t i = 0; i < A.Keys.size(); ++i)
            if (const int c = CompareStringsNatural(A.Keys[i], B.Keys[i], false); c != 0) return c;
        return 0;
    }
    std::vector<TEntry> FEntries;
};

// Removed items are listed apart from the current ones, so they need their own pass, as do the
// lines. Repeated documents cost nothing, because the set drops them.
void AddNetDocuments(const InterfacePtr<INet>& Net, TDocumentSet& Set) {
    if (!Net) return;
    for (int32_t i = 0, n = Net->DM_AllNetItemCount(); i < n; ++i)
        if (const InterfacePtr<INetItem> item = Net->DM_AllNetItems(i)) Set.Add(item->DM_OwnerDocument());
    for (int32_t i = 0, n = Net->DM_RemovedNetItemCount(); i < n; ++i)
        if (const InterfacePtr<INetItem> item = Net->DM_RemovedNetItems(i)) Set.Add(item->DM_OwnerDocument());
    for (int32_t i = 0, n = Net->DM_LineCount(); i < n; ++i)
        if (const InterfacePtr<ILine> line = Net->DM_Lines(i)) Set.Add(line->DM_OwnerDocument());
}

// The first interface that matches decides, so a bus is expanded into its wires and sections
// before the net test is reached. A component adds the documents of its parts, and none if it has
// no parts. Object must not be null, as the last branch calls it directly; the caller's validity
// test ensures that.
void AddObjectDocuments(const InterfacePtr<IDMObject>& Object, TDocumentSet& Set) {
    if (const auto bus = ObjectAs<IBus>(Object)) {
        for (int32_t i = 0, n = bus->DM_WireCount(); i < n; ++i)
            AddNetDocuments(bus->DM_Wires(i), Set);
        for (int32_t i = 0, n = bus->DM_SectionCount(); i < n; ++i)
            AddNetDocuments(bus->DM_Sections(i), Set);
    } else if (const auto net = ObjectAs<INet>(Object)) {
        AddNetDocuments(net, Set);
    } else if (const auto document = ObjectAs<IDocument>(Object)) {
        Set.Add(document);
    } else if (const auto component = ObjectAs<IComponent>(Object)) {
        for (int32_t i = 0, n = component->DM_SubPartCount(); i < n; ++i)
            if (const InterfacePtr<IPart> part = component->DM_SubParts(i)) Set.Add(part->DM_OwnerDocument());
    } else {
        Set.Add(Object->DM_OwnerDocument());
    }
}

InterfacePtr<IServerDocument> OpenEditorOf(const InterfacePtr<IClient>& Client,
                                           const InterfacePtr<IDocument>& Document) {
    return Client->GetDocumentByPath(Document->DM_FullPath());
}

// The first document of the user's view: a logical document of the focused one, and in an
// editor of physical views one of the rooms it shows.
InterfacePtr<IDocument> PreferredDocument(const InterfacePtr<IClient>& Client,
                                          const std::vector<InterfacePtr<IDocument>>& Documents) {
    const InterfacePtr<IServerDocumentView> view = Client->GetCurrentView();
    const InterfacePtr<IServerDocument> owner = view ? view->GetOwnerDocument() : nullptr;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!owner || !workspace) return nullptr;
    const InterfacePtr<IDocument> focused = workspace->DM_FocusedDocument();
    if (!focused) return nullptr;
    InterfacePtr<IPhysicalInstanceEditor> physical;
    const bool hasViews = Supports(owner, physical);
    // If the editor has physical views but no name can be read, the list is empty and the room
    // test below rejects every document.
    const QStringList rooms = hasViews ? PhysicalViewNames(owner) : QStringList();
    for (const InterfacePtr<IDocument>& document : Documents) {
        if (document->DM_LogicalDocument().Get() != focused.Get()) continue;
        if (hasViews && !rooms.contains(document->DM_PhysicalRoomName(), Qt::CaseInsensitive)) continue;
        return document;
    }
    return nullptr;
}

void BringUp(const InterfacePtr<IClient>& Client, const InterfacePtr<IProject>& Project,
             const InterfacePtr<IDocument>& Document, int32_t Mode) {
    // The flattened document itself is never opened or shown.
    if (Project)
        if (const InterfacePtr<IDocument> flattened = Project->DM_DocumentFlattened();
            flattened && flattened.Get() == Document.Get())
            return;
    // An editor that is already open is reused; OpenDocument is called only when the lookup finds
    // none.
    InterfacePtr<IServerDocument> editor = OpenEditorOf(Client, Document);
    if (!editor) editor = Client->OpenDocument(Document->DM_DocumentKind(), Document->DM_FullPath());
    if (!editor) return;
    // Group navigation shows the document without moving the focus; every other mode uses the
    // ordinary show call.
    if (Mode == cShowGroupNavigation)
        Client->ShowDocumentDontFocus(editor);
    else
        Client->ShowDocument(editor);
}

} // namespace

void ShowDocumentsOfObjects(const InterfacePtr<IProject>& Project, const TNavigationObjects& Objects,
                            int32_t Mode) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    TDocumentSet set;
    for (const InterfacePtr<IDMObject>& object : Objects)
        if (IsValidForNavigation(object)) AddObjectDocuments(object, set);
    const std::vector<InterfacePtr<IDocument>> documents = set.Documents();
    InterfacePtr<IDocument> shown;
    // Finds the first document, in name order, that is already on screen. One hit is enough to
    // switch from bringing up the whole set to bringing up a single document.
    for (const InterfacePtr<IDocument>& document : documents)
        if (const InterfacePtr<IServerDocument> editor = OpenEditorOf(client, document);
            editor && editor->GetIsShown()) {
            shown = document;
            break;
        }
    if (shown) {
        // The preferred document need not be the one found on screen. With A, B and C in the set,
        // B shown and only C belonging to the current view, C is brought up; B is used only when
        // there is no preference.
        const InterfacePtr<IDocument> preferred = PreferredDocument(client, documents);
        BringUp(client, Project, preferred ? preferred : shown, Mode);
        return;
    }
    // Nothing is on screen yet, so every document is brought up in name order; an empty set does
    // nothing.
    for (const InterfacePtr<IDocument>& document : documents)
        BringUp(client, Project, document, Mode);
}

} // namespace atlasdesk
