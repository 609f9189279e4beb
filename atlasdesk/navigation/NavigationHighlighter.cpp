/*
 * Finds the open editors in which an object appears and marks it there. The object's document
 * paths are collected first, then turned into a sorted list of editors; a bracket opens each
 * editor with the methods from the preferences, and RegisterObject hands over the object according
 * to its kind. Registration belongs between a bracket's opening and its closing. The methods and
 * displayed objects live in the workspace preferences, so a change applies to every highlighter.
 * The bracket, the editor list and RegisterDocumentObjects also serve the cross-prober.
 */
#include "atlasdesk/navigation/NavigationHighlighter.h"

#include <algorithm>
#include <set>

#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"

namespace atlasdesk {

namespace {

// Bit n stands for member n: Methods 5 (binary 101) has members 0 and 2 but not 1. Eight bits hold
// members 0 to 7, so a higher one is always answered with false.
bool Has(uint8_t Methods, THighlightMethod Method) {
    return (Methods >> Method & 1) != 0;
}

// Makes paths that differ only in case one entry, so Main.SchDoc and MAIN.SCHDOC lead to a single
// editor lookup.
struct TLessNoCase {
    bool operator()(const QString& A, const QString& B) const {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    }
};
using TPaths = std::set<QString, TLessNoCase>;

// The items of a net mostly lie side by side on one sheet: a path equal to the last one
// added is not looked up again.
class TPathCollector {
public:
    void Add(const QString& Path) {
        // The shortcut compares exactly, and the set still drops what slips past it. Adding A, A,
        // B, A skips the second A, tries the set three times and leaves two paths.
        if (Path.isEmpty() || Path == FLast) return;
        FLast = Path;
        FPaths.insert(Path);
    }
    const TPaths& Paths() const { return FPaths; }

private:
    TPaths FPaths;
    QString FLast;
};

// Removed items and harness entries count too, so a sheet that holds nothing else of the net is
// still found. A nil net adds nothing, which lets the bus loops pass on wires and sections
// unchecked.
void CollectNetPaths(const InterfacePtr<INet>& Net, TPathCollector& Paths) {
    if (!Net) return;
    for (int32_t i = 0, n = Net->DM_AllNetItemCount(); i < n; ++i)
        if (const InterfacePtr<INetItem> item = Net->DM_AllNetItems(i))
            Paths.Add(item->DM_OwnerDocumentFullPath());
    for (int32_t i = 0, n = Net->DM_RemovedNetItemCount(); i < n; ++i)
        if (const InterfacePtr<INetItem> item = Net->DM_RemovedNetItems(i))
            Paths.Add(item->DM_OwnerDocumentFullPath());
    for (int32_t i = 0, n = Net->DM_RemovedHarnessEntryCount(); i < n; ++i)
        if (const InterfacePtr<INetItem> item = Net->DM_RemovedHarnessEntries(i))
            Paths.Add(item->DM_OwnerDocumentFullPath());
    for (int32_t i = 0, n = Net->DM_LineCount(); i < n; ++i)
        if (const InterfacePtr<ILine> line = Net->DM_Lines(i)) Paths.Add(line->DM_OwnerDocumentFullPath());
}

// Object must not be nil, since the last branch calls it directly. A component is looked up
// through its sub-parts because they can lie on different sheets: with one part on sheet 1 and
// another on sheet 2, both paths are collected.
void CollectPaths(const InterfacePtr<IDMObject>& Object, TPathCollector& Paths) {
    if (const auto bus = ObjectAs<IBus>(Object)) {
        for (int32_t i = 0, n = bus->DM_WireCount(); i < n; ++i)
            CollectNetPaths(bus->DM_Wires(i), Paths);
        for (int32_t i = 0, n = bus->DM_SectionCount(); i < n; ++i)
            CollectNetPaths(bus->DM_Sections(i), Paths);
    } else if (const auto signal = ObjectAs<ISignal>(Object)) {
        for (int32_t i = 0, n = signal->DM_NamerCount(); i < n; ++i)
            if (const InterfacePtr<ISignalNode> namer = signal->DM_Namers(i))
                Paths.Add(namer->DM_OwnerDocumentFullPath());
    } else if (const auto net = ObjectAs<INet>(Object)) {
        CollectNetPaths(net, Paths);
    } else if (const auto document = ObjectAs<IDocument>(Object)) {
        Paths.Add(document->DM_FullPath());
    } else if (const auto component = ObjectAs<IComponent>(Object)) {
        for (int32_t i = 0, n = component->DM_SubPartCount(); i < n; ++i)
            if (const InterfacePtr<IPart> part = component->DM_SubParts(i))
                Paths.Add(part->DM_OwnerDocumentFullPath());
    } else {
        Paths.Add(Object->DM_OwnerDocumentFullPath());
    }
}

} // namespace

// Keeps the list sorted by file name, ignoring case, and free of duplicates; of two editors with
// the same name the first one added stays. The binary search relies on this order, so add editors
// only through here.
void AddEditorByFileName(const InterfacePtr<IHighlightedDocument>& Editor, THighlightedDocuments& Editors) {
    if (!Editor) return;
    // A capacity of zero means a list not used yet; room for ten spares the first insertions from
    // growing it step by step.
    if (Editors.capacity() == 0) Editors.reserve(10);
    const QString name = Editor->GetFileName();
    const auto at = std::lower_bound(Editors.begin(), Editors.end(), name,
                                     [](const InterfacePtr<IHighlightedDocument>& E, const QString& N) {
                                         return E->GetFileName().compare(N, Qt::CaseInsensitive) < 0;
                                     });
    // The search stops at the first name not below the new one, so a duplicate can only be here.
    // Adding b to A, C stops at C, which differs, and b goes in before it.
    if (at != Editors.end() && (*at)->GetFileName().compare(name, Qt::CaseInsensitive) == 0) return;
    Editors.insert(at, Editor);
}

THighlightBracket::THighlightBracket(const THighlightedDocuments& Editors, uint8_t Methods) {
    try {
        for (const InterfacePtr<IHighlightedDocument>& editor : Editors)
            Open(editor, Methods);
    } catch (...) {
        // A destructor does not run for an object whose constructor throws, so the editors opened
        // so far are closed here. If the third of three fails in HL_Begin, the first two are still
        // ended.
        Close();
        throw;
    }
}

void THighlightBracket::Open(const InterfacePtr<IHighlightedDocument>& Editor, uint8_t Methods) {
    Editor->HL_Begin();
    // Noted after HL_Begin succeeds, so no editor is ended that was not begun, and before the
    // methods are added, so a failure there still leaves the editor on the list to be closed.
    FOpened.push_back(Editor);
    // Walks the members from first to last, both included, and so relies on their values being
    // consecutive.
    for (int method = eHighlight_Filter; method <= eHighlight_ZoomCursor; ++method)
        if (Has(Methods, THighlightMethod(method))) Editor->HL_HighlightMethod_Add(THighlightMethod(method));
}

void THighlightBracket::Close() {
    // Every editor opened is closed, whatever one of them answers.
    for (const InterfacePtr<IHighlightedDocument>& editor : std::exchange(FOpened, {}))
        (void)editor->Raw_HL_End();
}

uint8_t TNavigationHighlighter::GetHighlightMethods() {
    // Only members 0 to 7 fit the byte in which methods are passed around; higher bits of the
    // preference are cut off here.
    return uint8_t(WorkspacePreferences().FHighlightMethod.Bits() & 0xFF);
}

void TNavigationHighlighter::SetHighlightMethods(uint8_t Methods) {
    // Replaces the whole stored set instead of adding to it; zero clears it.
    WorkspacePreferences().FHighlightMethod = THighlightMethodSet::FromBits(Methods);
}

TWorkspaceObjectIdSet TNavigationHighlighter::GetDisplayedObjects() {
    return WorkspacePreferences().FDisplayedObjects;
}

void TNavigationHighlighter::SetDisplayedObjects(const TWorkspaceObjectIdSet& Objects) {
    WorkspacePreferences().FDisplayedObjects = Objects;
}

// Adds to Editors without clearing it, so HighlightObjects can gather several objects in one list.
// A document that is not open, or whose editor cannot highlight, is left out; nothing is opened
// for it.
void TNavigationHighlighter::CollectHighlightedDocuments(const InterfacePtr<IDMObject>& Object,
                                                         THighlightedDocuments& Editors) {
    const InterfacePtr<IClient> client = Client();
    if (!Object || !client) return;
    TPathCollector paths;
    CollectPaths(Object, paths);
    for (const QString& path : paths.Paths()) {
        InterfacePtr<IHighlightedDocument> editor;
        if (Supports(client->GetDocumentByPath(path), editor)) AddEditorByFileName(editor, Editors);
    }
}

void TNavigationHighlighter::HighlightObject(const InterfacePtr<IDMObject>& Object) {
    if (!Object) return;
    THighlightedDocuments editors;
    CollectHighlightedDocuments(Object, editors);
    const uint8_t methods = GetHighlightMethods();
    // Each editor gets a bracket of its own, closed before the next one opens; HighlightObjects
    // keeps all its editors open together instead.
    for (const InterfacePtr<IHighlightedDocument>& editor : editors) {
        const THighlightedDocuments one{editor};
        THighlightBracket bracket(one, methods);
        RegisterObject(Object, editor);
    }
}

void TNavigationHighlighter::HighlightObjects(const TNavigationObjects& Objects) {
    THighlightedDocuments editors;
    for (const InterfacePtr<IDMObject>& object : Objects)
        CollectHighlightedDocuments(object, editors);
    // The full editor list must be known before this line, because each editor is opened once for
    // all objects. Opening per object would begin the same editor several times.
    THighlightBracket bracket(editors, GetHighlightMethods());
    for (const InterfacePtr<IDMObject>& object : Objects)
        if (object)
            for (const InterfacePtr<IHighlightedDocument>& editor : editors)
                RegisterObject(object, editor);
}

// Goes through the logical documents of the project and resets the net in those with an open
// editor that can highlight. No bracket is needed, as nothing is registered.
void TNavigationHighlighter::ClearHighlightedNets() {
    const InterfacePtr<IProject> project = GetProject();
    const InterfacePtr<IClient> client = Client();
    if (!project || !client) return;
    for (int32_t i = 0, n = project->DM_LogicalDocumentCount(); i < n; ++i) {
        const InterfacePtr<IDocument> document = project->DM_LogicalDocuments(i);
        InterfacePtr<IHighlightedDocument> editor;
        if (document && Supports(client->GetDocumentByPath(document->DM_FullPath()), editor))
            editor->HL_SetHighlightedNet(nullptr);
    }
}

void TNavigationHighlighter::RegisterNetItem(const InterfacePtr<INetItem>& Item,
                                             const InterfacePtr<IHighlightedDocument>& Editor,
                                             bool AsNetItem) {
    if (!Item) return;
    const InterfacePtr<IProject> project = GetProject();
    // In a flattened project the item's physical net is the one to highlight; otherwise, or
    // without a project, it is the logical net.
    const bool flattened = project && project->DM_DocumentFlattened();
    Editor->HL_SetHighlightedNet(flattened ? Item->DM_OwnerNetPhysical() : Item->DM_OwnerNetLogical());
    if (AsNetItem)
        Editor->HL_Register_NetItem(Item);
    else
        Editor->HL_Register_DMObject(Item);
}

// Registers the parts of the same logical sheet that share a net with Part. Each of its pins leads
// to a net, and every other part's pins are searched for that net. Part and Editor must not be
// nil.
void TNavigationHighlighter::RegisterConnectedParts(const InterfacePtr<IPart>& Part,
                                                    const InterfacePtr<IHighlightedDocument>& Editor) {
    const InterfacePtr<IDocument> document = Part->DM_LogicalOwnerDocument();
    if (!document) return;
    const bool includePower = WorkspacePreferences().IncludePower();
    const int32_t partId = Part->DM_PartID();
    const int32_t partCount = document->DM_PartCount();
    for (int32_t p = 0, pins = Part->DM_PinCount(); p < pins; ++p) {
        const InterfacePtr<INetItem> pin = Part->DM_Pins(p);
        // Pins that carry another part's ID are passed over: for part 2, a pin with ID 1 does not
        // lead to neighbours.
        if (!pin || pin->DM_PartID() != partId) continue;
        const InterfacePtr<INet> net = pin->DM_OwnerNetLogical();
        // A net with power objects counts only if the preferences include power; otherwise a
        // single ground net would tie together nearly every part on the sheet.
        if (!net || (net->DM_PowerObjectCount() != 0 && !includePower)) continue;
        for (int32_t q = 0; q < partCount; ++q) {
            const InterfacePtr<IPart> other = document->DM_Parts(q);
            if (!other || other.Get() == static_cast<IPart*>(Part.Get())) continue;
            const int32_t otherId = other->DM_PartID();
            for (int32_t o = 0, otherPins = other->DM_PinCount(); o < otherPins; ++o) {
                const InterfacePtr<INetItem> otherPin = other->DM_Pins(o);
                // Nets are compared as objects, not by name, so two different nets that happen to
                // share a name do not connect parts.
                if (otherPin && otherPin->DM_PartID() == otherId &&
                    otherPin->DM_OwnerNetLogical().Get() == net.Get())
                    Editor->HL_Register_Part(other);
            }
        }
    }
}

// The first matching interface decides, so the order matters: a component can also be taken as a
// part and has to be tested before it. The graph method is read from the preferences here, not
// from the bracket, and adds the connected parts or registers net items as such.
void TNavigationHighlighter::RegisterObject(const InterfacePtr<IDMObject>& Object,
                                            const InterfacePtr<IHighlightedDocument>& Editor) {
    if (!Object || !Editor) return;
    const bool graph = Has(GetHighlightMethods(), eHighlight_Graph);
    if (const auto net = ObjectAs<INet>(Object)) {
        Editor->HL_SetHighlightedNet(net);
        Editor->HL_Register_Net(net);
    } else if (const auto signal = ObjectAs<ISignal>(Object)) {
        // A signal is marked through the net items that name it and then through the lines of its
        // sub-nets; each namer also sets the highlighted net, so the last one decides.
        for (int32_t i = 0, n = signal->DM_NamerCount(); i < n; ++i)
            if (const InterfacePtr<ISignalNode> namer = signal->DM_Namers(i))
                RegisterNetItem(namer->DM_NetItem(), Editor, graph);
        for (int32_t s = 0, n = signal->DM_SubNetCount(); s < n; ++s)
            if (const InterfacePtr<ISubNet> subNet = signal->DM_SubNets(s))
                for (int32_t l = 0, lines = subNet->DM_LineCount(); l < lines; ++l)
                    Editor->HL_Register_DMObject(subNet->DM_Lines(l));
    } else if (const auto component = ObjectAs<IComponent>(Object)) {
        Editor->HL_Register_Component(component);
        if (graph) RegisterConnectedParts(component, Editor);
    } else if (const auto part = ObjectAs<IPart>(Object)) {
        Editor->HL_Register_Part(part);
        if (graph) RegisterConnectedParts(part, Editor);
    } else if (const auto item = ObjectAs<INetItem>(Object)) {
        RegisterNetItem(item, Editor, graph);
    } else if (const auto bus = ObjectAs<IBus>(Object)) {
        Editor->HL_Register_Bus(bus);
    } else if (ObjectAs<ISheetSymbol>(Object) || ObjectAs<ILine>(Object) || ObjectAs<IParameter>(Object) ||
               ObjectAs<IConstraint>(Object)) {
        Editor->HL_Register_DMObject(Object);
    } else if (const auto wrapper = ObjectAs<IWrapper>(Object)) {
        // The wrapper itself is registered first, then each schematic object grouped in it.
        Editor->HL_Register_DMObject(Object);
        for (int32_t i = 0, n = wrapper->DM_GroupedSchObjects_Count(); i < n; ++i)
            Editor->HL_Register_DMObject(InterfacePtr<IDMObject>(wrapper->DM_GroupedSchObject(i).Get()));
    } else if (const auto document = ObjectAs<IDocument>(Object)) {
        RegisterDocumentObjects(document, Editor);
    } else if (const auto violation = ObjectAs<IViolation>(Object)) {
        // A message shows the objects it is about, where they stand.
        for (int32_t i = 0, n = violation->DM_RelatedObjectCount(); i < n; ++i)
            if (const InterfacePtr<IDMObject> related = violation->DM_RelatedObjects(i);
                related && !ObjectAs<IViolation>(related))
                RegisterObject(related, Editor);
    } else {
        Editor->HL_Register_DMObject(Object);
    }
}

// Needs an open bracket and non-nil arguments, which callers check. The graph method comes off at
// the end, after Open may have set it. Methods belong to the editor and not to one object, so in a
// batch the removal also holds for the other objects marked in that editor.
void RegisterDocumentObjects(const InterfacePtr<IDocument>& Document,
                             const InterfacePtr<IHighlightedDocument>& Editor) {
    for (int32_t i = 0, n = Document->DM_ComponentCount(); i < n; ++i)
        Editor->HL_Register_Component(Document->DM_Components(i));
    for (int32_t i = 0, n = Document->DM_SheetSymbolCount(); i < n; ++i)
        Editor->HL_Register_DMObject(Document->DM_SheetSymbols(i));
    for (int32_t i = 0, n = Document->DM_NetCount(); i < n; ++i)
        Editor->HL_Register_Net(Document->DM_Nets(i));
    for (int32_t i = 0, n = Document->DM_VHDLEntityCount(); i < n; ++i)
        Editor->HL_Register_VHDLEntity(Document->DM_VHDLEntities(i));
    // A whole document is marked, never its connections.
    Editor->HL_HighlightMethod_Remove(eHighlight_Graph);
}

} // namespace atlasdesk
