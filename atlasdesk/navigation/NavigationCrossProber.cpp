/*
 * Marks picked objects in the project's open editors of other kinds and brings the editors that
 * recognise them to the front. A probe gathers its targets, opens a highlight bracket on them,
 * registers the objects, and takes a target whose object count is then above zero as a hit. The
 * registering step reports nothing back, so that count, read while the bracket is open, is the one
 * sign of success. Target and hit lists are built through AddEditorByFileName, so both are in file
 * name order without duplicates.
 */
#include "atlasdesk/navigation/NavigationCrossProber.h"

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/AtlasdeskDocumentInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

// Without a client the kind is empty, which ChooseTarget treats as neither PCB nor SCH.
QString KindOfPath(const InterfacePtr<IClient>& Client, const QString& Path) {
    return Client ? Client->GetDocumentKindFromDocumentPath(Path) : QString();
}

// Client must not be nil; CollectTargets checks it first. A nil answer means "no target" and can
// go straight to AddEditorByFileName, which ignores it.
InterfacePtr<IHighlightedDocument> TargetOf(const InterfacePtr<IClient>& Client, const QString& SourceKind,
                                            const InterfacePtr<IDocument>& Document) {
    InterfacePtr<IHighlightedDocument> editor;
    if (!Document || !Supports(Client->GetDocumentByPath(Document->DM_FullPath()), editor)) return nullptr;
    if (!Document->DM_DocumentIsLoaded()) return nullptr;
    // The kind comparison also keeps the probe's own editor out: a probe from a SCH document skips
    // every SCH editor, that one included, while a PCB editor passes.
    const QString kind = editor->GetKind();
    if (SameText(kind, SourceKind) || SameText(kind, QStringLiteral("Annotation"))) return nullptr;
    return editor;
}

// The hit whose file is that of the client's current view; nil when none is.
InterfacePtr<IHighlightedDocument> CurrentHit(const InterfacePtr<IClient>& Client,
                                              const THighlightedDocuments& Hits) {
    const InterfacePtr<IServerDocumentView> view = Client->GetCurrentView();
    const InterfacePtr<IServerDocument> owner = view ? view->GetOwnerDocument() : nullptr;
    if (!owner) return nullptr;
    // The view's owner and the hits are held through different interfaces, so they are matched by
    // file name, ignoring case, and not by pointer.
    const QString file = owner->GetFileName();
    for (const InterfacePtr<IHighlightedDocument>& hit : Hits)
        if (SameText(hit->GetFileName(), file)) return hit;
    return nullptr;
}

// A probe from a schematic goes on in the PCB document, one from a PCB in the schematic;
// else the first hit.
InterfacePtr<IHighlightedDocument> ChooseTarget(const InterfacePtr<IClient>& Client,
                                                const THighlightedDocuments& Hits,
                                                const QString& SourcePath) {
    const QString source = KindOfPath(Client, SourcePath);
    const QString wanted = SameText(source, QStringLiteral("PCB"))   ? QStringLiteral("SCH")
                           : SameText(source, QStringLiteral("SCH")) ? QStringLiteral("PCB")
                                                                     : QString();
    if (!wanted.isEmpty())
        for (const InterfacePtr<IHighlightedDocument>& hit : Hits)
            if (SameText(hit->GetKind(), wanted)) return hit;
    // Reached when the source is neither PCB nor SCH, or when no hit is of the wanted kind. The
    // hits are sorted, so the front one has the lowest file name.
    return Hits.empty() ? nullptr : Hits.front();
}

void ShowTargets(const InterfacePtr<IClient>& Client, const THighlightedDocuments& Hits,
                 const QString& SourcePath) {
    // Read before the loop shows anything, so it is the view the user had on entry, whatever the
    // ShowDocument calls below do to it.
    const InterfacePtr<IHighlightedDocument> current = CurrentHit(Client, Hits);
    bool broughtUp = false;
    for (const InterfacePtr<IHighlightedDocument>& hit : Hits)
        if (!hit->GetIsShown()) {
            Client->ShowDocument(InterfacePtr<IServerDocument>(hit.Get()));
            broughtUp = true;
        }
    // The user's editor keeps the focus; else it goes to the editor of the other side.
    InterfacePtr<IHighlightedDocument> focus = current;
    // With no current hit, a target is chosen only if all hits were shown already. Example: a
    // probe from a schematic hits a shown PCB and a hidden document; the hidden one is shown and
    // no further call is made. Had both been shown, the PCB would get the call.
    if (!focus && !broughtUp) focus = ChooseTarget(Client, Hits, SourcePath);
    if (focus) Client->ShowDocument(InterfacePtr<IServerDocument>(focus.Get()));
}

} // namespace

// Logical and generated documents go into one list, so a file that occurs in both is entered once.
// Without a client, project or workspace the list is empty, and callers then simply find nothing
// to do.
THighlightedDocuments TNavigationCrossProber::CollectTargets(const QString& SourcePath) {
    THighlightedDocuments targets;
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IProject> project = FProject.Get();
    if (!client || !project || !GetWorkspace()) return targets;
    const QString source = KindOfPath(client, SourcePath);
    for (int32_t i = 0, n = project->DM_LogicalDocumentCount(); i < n; ++i)
        AddEditorByFileName(TargetOf(client, source, project->DM_LogicalDocuments(i)), targets);
    for (int32_t i = 0, n = project->DM_GeneratedDocumentCount(); i < n; ++i)
        AddEditorByFileName(TargetOf(client, source, project->DM_GeneratedDocuments(i)), targets);
    return targets;
}

// Says only that an editor could take a probe, not that it would recognise a given object; no
// highlighting is started to find out.
bool TNavigationCrossProber::HasCrossProbeTargets(const QString& SourcePath) {
    return !CollectTargets(SourcePath).empty();
}

// The target must already be open in a bracket. The first matching interface decides, and
// component stands before part because a component can also be taken as a part, as
// RegisterConnectedParts does. An object of none of these kinds registers nothing, so it makes no
// target a hit.
void TNavigationCrossProber::RegisterCrossProbeObject(const InterfacePtr<IDMObject>& Object,
                                                      const InterfacePtr<IHighlightedDocument>& Target) {
    if (!Object || !Target) return;
    if (const auto net = ObjectAs<INet>(Object)) {
        Target->HL_Register_Net(net);
    } else if (const auto component = ObjectAs<IComponent>(Object)) {
        Target->HL_Register_Component(component);
    } else if (const auto part = ObjectAs<IPart>(Object)) {
        Target->HL_Register_Part(part);
    } else if (const auto item = ObjectAs<INetItem>(Object)) {
        // A pin is marked as itself, any other item as its whole net.
        if (SameText(item->DM_ObjectKindString(), QStringLiteral("Pin"))) {
            Target->HL_Register_DMObject(Object);
        } else {
            // The physical net comes first and the logical one is the fallback; an item with
            // neither leaves the target untouched.
            InterfacePtr<INet> net = item->DM_OwnerNetPhysical();
            if (!net) net = item->DM_OwnerNetLogical();
            if (net) Target->HL_Register_Net(net);
        }
    } else if (const auto bus = ObjectAs<IBus>(Object)) {
        Target->HL_Register_Bus(bus);
    } else if (ObjectAs<ISheetSymbol>(Object) || ObjectAs<ILine>(Object)) {
        Target->HL_Register_DMObject(Object);
    } else if (const auto document = ObjectAs<IDocument>(Object)) {
        RegisterDocumentObjects(document, Target);
    }
}

void TNavigationCrossProber::CrossProbeObject(const InterfacePtr<IDMObject>& Object, uint8_t Methods,
                                              const QString& SourcePath) {
    const InterfacePtr<IClient> client = Client();
    if (!Object || !client) return;
    THourGlass busy;
    const THighlightedDocuments targets = CollectTargets(SourcePath);
    THighlightedDocuments hits;
    // Declared outside the loop, so it collects every target opened below and still holds them
    // open while ShowTargets runs.
    THighlightBracket bracket;
    for (const InterfacePtr<IHighlightedDocument>& target : targets) {
        bracket.Open(target, Methods);
        RegisterCrossProbeObject(Object, target);
        if (target->HL_ObjectCount() > 0) AddEditorByFileName(target, hits);
    }
    ShowTargets(client, hits, SourcePath);
}

void TNavigationCrossProber::CrossProbeObjects(const TNavigationObjects& Objects, uint8_t Methods,
                                               const QString& SourcePath) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    THourGlass busy;
    const THighlightedDocuments targets = CollectTargets(SourcePath);
    // Opens all targets once for the whole batch, so the objects add up in one highlight instead
    // of each starting a new one.
    THighlightBracket bracket(targets, Methods);
    THighlightedDocuments hits;
    for (const InterfacePtr<IHighlightedDocument>& target : targets)
        for (const InterfacePtr<IDMObject>& object : Objects) {
            if (!object) continue;
            RegisterCrossProbeObject(object, target);
            if (target->HL_ObjectCount() <= 0) continue;
            // Runs again for each further object, but a target already in the list is not added
            // twice.
            AddEditorByFileName(target, hits);
            // An editor of channels shows the channel the object lies in.
            InterfacePtr<IPhysicalInstanceEditor> views;
            const InterfacePtr<IDocument> owner = object->DM_OwnerDocument();
            if (owner && Supports(target, views)) {
                // The room name goes over as UTF-8 bytes. The call is made per object, so with
                // objects in rooms A and then B the editor is asked for A first and B last.
                QByteArray room = owner->DM_PhysicalRoomName().toUtf8();
                views->SelectPhysicalView(room.data());
            }
        }
    ShowTargets(client, hits, SourcePath);
}

// Components alone are registered; other objects in the list are passed over. Unlike a probe, it
// does not look at the user's current view when it picks the document to show.
void TNavigationCrossProber::CrossSelect(const TNavigationObjects& Objects, const QString& SourcePath) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    InterfacePtr<IHighlightedDocument> lastHit;
    bool broughtUp = false;
    for (const InterfacePtr<IHighlightedDocument>& target : CollectTargets(SourcePath)) {
        THighlightBracket bracket;
        // Zero adds no methods from the caller or the preferences, so exactly the two added below
        // apply.
        bracket.Open(target, 0);
        target->HL_HighlightMethod_Add(eHighlight_Select);
        target->HL_HighlightMethod_Add(eHighlight_Zoom);
        for (const InterfacePtr<IDMObject>& object : Objects)
            if (const auto component = ObjectAs<IComponent>(object)) target->HL_Register_Component(component);
        if (target->HL_ObjectCount() <= 0) continue;
        lastHit = target;
        if (!target->GetIsShown()) {
            client->ShowDocument(InterfacePtr<IServerDocument>(target.Get()));
            broughtUp = true;
        }
    }
    // If every hit was shown already, the last one in file name order is shown again; with no hit
    // nothing happens.
    if (!broughtUp && lastHit) client->ShowDocument(InterfacePtr<IServerDocument>(lastHit.Get()));
}

namespace {

// Each project's navigation reaches its own cross-prober.
class TProjectsCrossProber : public TNonRefCountedObject<IProjectCrossProber> {
public:
    bool HasTargetDocument(TAtlasProject& Project, const QString& FocusedDocumentPath) override {
        return Project.NavigationCrossProber().HasCrossProbeTargets(FocusedDocumentPath);
    }
    QString ShownChannelInstance(const QString& SheetPath) override {
        const InterfacePtr<IClient> client = Client();
        return client ? ShownPhysicalView(client->GetDocumentByPath(SheetPath)) : QString();
    }
    void CrossSelect(TAtlasProject& Project, TAtlasComponentList Components,
                     const QString& FocusedDocumentPath) override {
        // Copies the components into the general object list that CrossSelect takes, which then
        // asks each one for IComponent again.
        TNavigationObjects objects(Components.begin(), Components.end());
        Project.NavigationCrossProber().CrossSelect(objects, FocusedDocumentPath);
    }
};

} // namespace

IProjectCrossProber& ProjectsCrossProber() {
    // Made on the first call and kept until the program ends. It has no state of its own, so one
    // instance serves all projects, and callers do not own it.
    static TProjectsCrossProber prober;
    return prober;
}

} // namespace atlasdesk
