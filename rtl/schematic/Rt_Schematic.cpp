/*
 * Lists, finds and destroys schematic objects through the running editor's server. The listing and
 * finding routines go through ForEachChild, which sets up an iterator on the container, hands each
 * object to a visitor and gives the iterator back at the end. The visitors differ in what they
 * keep: bare handles, counted references or the first match. Nil containers are turned away before
 * an iterator is asked for. The destroy routines share one template, which gets the server from
 * SchServer.
 */
#include "rtl/schematic/Rt_Schematic.h"

#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ServerModule.h"
#include "rtl/util/RT_Strings.h"
#include "rtl/workspace/RT_Workspace.h"

namespace sch {

namespace {

// Runs AVisit on each child of the kind at the depth, until it answers false; the
// iterator goes back to the container whatever happens.
template <class Visit>
void ForEachChild(ISch_BasicContainer* AContainer, TObjectId AKind, TIterationDepth ADepth, bool AFromLibrary,
                  bool ACurrentModeOnly, Visit&& AVisit) {
    // A library's own iterator walks its components; anything else iterates as a container.
    InterfacePtr<ISch_Lib> library;
    // ISch_Lib is asked for only when AFromLibrary is set, and a container that does not offer it
    // falls back to its ordinary iterator instead of failing.
    InterfacePtr<ISch_Iterator> iterator = AFromLibrary && Supports<ISch_Lib>(AContainer, library)
                                               ? library->SchLibIterator_Create()
                                               : AContainer->SchIterator_Create();
    if (!iterator) return;
    // Declared after the iterator, so it runs while the iterator is still held, on a normal end,
    // an early stop and an exception alike. The catch is needed because an exception leaving a
    // destructor ends the program.
    struct TGiveBack {
        ISch_BasicContainer* Container;
        InterfacePtr<ISch_Iterator>& Iterator;
        ~TGiveBack() {
            try {
                Container->SchIterator_Destroy(Iterator);
            } catch (...) {
                // The iteration's own error, if any, is the one to report.
            }
        }
    } giveBack{AContainer, iterator};
    // Depth and filters go in before FirstSchObject starts the walk.
    iterator->SetState_IterationDepth(ADepth);
    iterator->AddFilter_ObjectSet(TObjectSet{AKind});
    if (ACurrentModeOnly) iterator->AddFilter_CurrentDisplayModePrimitives();
    for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
         object = iterator->NextSchObject())
        if (!AVisit(object)) break;
}

// Turns a missing interface into an exception, so callers can use the result without a nil test.
template <class I> InterfacePtr<I> As(const InterfacePtr<ISch_BasicContainer>& AObject) {
    InterfacePtr<I> result;
    if (!Supports(AObject, result))
        throw EIntfCastError(QStringLiteral("The schematic object does not offer the interface asked for"));
    return result;
}

// The handles of the children of the kind, each checked to offer I.
template <class I>
THandleList Listing(ISch_BasicContainer* AContainer, TObjectId AKind, bool AFromLibrary = false,
                    bool ACurrentModeOnly = false) {
    THandleList list;
    if (!AContainer) return list;
    ForEachChild(AContainer, AKind, eIterateFirstLevel, AFromLibrary, ACurrentModeOnly,
                 [&](const auto& object) {
                     // The handle is a plain number, not a counted reference. If one object lacks
                     // I, the exception from As abandons the whole listing rather than skipping
                     // that object.
                     list.push_back(As<I>(object)->I_ObjectAddress());
                     return true;
                 });
    return list;
}

template <class I, class Read>
InterfacePtr<I> FindChild(ISch_BasicContainer* AContainer, TObjectId AKind, const QString& AText,
                          Read&& ARead) {
    InterfacePtr<I> found;
    if (!AContainer) return found;
    ForEachChild(AContainer, AKind, eIterateFirstLevel, false, false, [&](const auto& object) {
        InterfacePtr<I> child = As<I>(object);
        // Answering true moves on to the next child and false ends the walk, so of two children
        // with equal texts the first one iterated is returned.
        if (!StringsEqual(ARead(child.Get()), AText)) return true;
        found = child;
        return false;
    });
    return found;
}

template <class I> void Destroy(InterfacePtr<I>& AVariable) {
    // The local reference keeps the object alive once the caller's variable is cleared. Clearing
    // comes first, so the variable is nil even when the server's call throws.
    InterfacePtr<ISch_BasicContainer> object = AVariable;
    AVariable = nullptr;
    if (!object) return;
    if (const InterfacePtr<ISch_ServerInterface> server = SchServer()) server->DestroySchObject(object);
}

} // namespace

InterfacePtr<ISch_ServerInterface> SchServer() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    return ServerOfModule<ISch_ServerInterface>(client.Get(), QStringLiteral("SCH"));
}

TObjectList ChildObjects(ISch_BasicContainer* AContainer, TObjectId AKind, TIterationDepth ADepth,
                         const TGUID& AIID, bool AFromLibrary, bool ACurrentModeOnly) {
    TObjectList list;
    if (!AContainer) return list;
    ForEachChild(AContainer, AKind, ADepth, AFromLibrary, ACurrentModeOnly, [&](const auto& object) {
        void* offered = nullptr;
        const bool offers = Supports(static_cast<IInterface*>(object.Get()), AIID, &offered);
        // The reference the question took is given back at once; the list holds its own.
        const InterfacePtr<IInterface> given =
            InterfacePtr<IInterface>::Adopt(static_cast<IInterface*>(offered));
        if (!offers)
            throw EIntfCastError(
                QStringLiteral("The schematic object does not offer the interface asked for"));
        // The list keeps the base container reference; the AIID answer serves only as a check, so
        // a caller must still ask for that interface itself.
        list.push_back(object);
        return true;
    });
    return list;
}

THandleList GetState_AllImplementations(ISch_Component* ASchComponent) {
    return Listing<ISch_Implementation>(ASchComponent, eImplementation);
}

THandleList GetState_PinsForCurrentMode(ISch_Component* ASchComponent) {
    // The first flag leaves the library iterator off, the second adds the display mode filter.
    return Listing<ISch_Pin>(ASchComponent, ePin, false, true);
}

THandleList GetState_AllPins(ISch_Component* ASchComponent) {
    return Listing<ISch_Pin>(ASchComponent, ePin);
}

THandleList GetState_AllComponents(ISch_BasicContainer* ASchLib) {
    // The flag asks for the library's own iterator; a container that is no library is still
    // searched for components in the ordinary way.
    return Listing<ISch_Component>(ASchLib, eSchComponent, true);
}

THandleList GetState_AllParameters(ISch_BasicContainer* ASchObject) {
    return Listing<ISch_Parameter>(ASchObject, eParameter);
}

void FindAllObjectsByID(ISch_BasicContainer* ASchObject, TObjectId ASchObjectID, THandleList& AResult) {
    FindAllObjectsByIDAndDepth(ASchObject, ASchObjectID, eIterateFirstLevel, AResult);
}

void FindAllObjectsByIDAndDepth(ISch_BasicContainer* ASchObject, TObjectId ASchObjectID,
                                TIterationDepth ADepth, THandleList& AResult) {
    if (!ASchObject) return;
    THandleList found;
    // Unlike the typed listings, this makes no interface check: the handle comes straight from the
    // base container, so one routine serves every kind.
    ForEachChild(ASchObject, ASchObjectID, ADepth, false, false, [&](const auto& object) {
        found.push_back(object->I_ObjectAddress());
        return true;
    });
    // Appended only once the iteration has succeeded, so a failure leaves the list as it was.
    AResult.insert(AResult.end(), found.begin(), found.end());
}

InterfacePtr<ISch_Pin> FindPinByDesignator(ISch_BasicContainer* ASchComponent,
                                           const QString& APinDesignator) {
    return FindChild<ISch_Pin>(ASchComponent, ePin, APinDesignator,
                               [](ISch_Pin* APin) { return APin->GetState_Designator(); });
}

InterfacePtr<ISch_Parameter> FindParameterByName(ISch_BasicContainer* ASchObject, const QString& AName) {
    return FindChild<ISch_Parameter>(ASchObject, eParameter, AName,
                                     [](ISch_Parameter* AParameter) { return AParameter->GetState_Name(); });
}

void DestroySchComponent(InterfacePtr<ISch_Component>& ASchComponent) {
    Destroy(ASchComponent);
}

void DestroySchImplementation(InterfacePtr<ISch_Implementation>& ASchImplementation) {
    Destroy(ASchImplementation);
}

void DestroySchParameter(InterfacePtr<ISch_Parameter>& ASchParameter) {
    Destroy(ASchParameter);
}

InterfacePtr<IProject> Sch_GetOwnerProject(ISch_BasicContainer* AContainer) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace || !AContainer) return nullptr;
    const InterfacePtr<ISch_Document> document = AContainer->GetState_OwnerSchDocument();
    // An object without an owner document gets an empty path and ends at the next test, before the
    // workspace is searched.
    const QString path = document ? document->GetState_DocumentName() : QString();
    if (path.isEmpty()) return nullptr;
    const InterfacePtr<IDocument> known = workspace->DM_GetDocumentFromPath(path);
    return known ? known->DM_Project() : nullptr;
}

} // namespace sch
