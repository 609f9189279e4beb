/*
 * Wraps PCB and schematic editor objects in a tree whose nodes carry hashes, so that two documents
 * can be compared object by object. Constructors copy the identifying data and bounds from the
 * editor object, and AddChild builds the tree. ComputeHashes then asks each node for OwnHash,
 * which hashes the parameter text exported by the editor, and adds the results up from the leaves.
 * CompareHashedObjects orders two nodes by the copied data first and by Total last, so the hashes
 * must be computed before it is used. PCB nodes keep an address and look the primitive up anew on
 * each use, whereas schematic nodes hold the interface.
 */
#include "atlasdesk/comparator/HashedObjects.h"

#include <optional>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ExternalObjects.h"
#include "atlasdesk/model/TextCompare.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/schematic/Rt_SchematicCoords.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

// The buffer the PCB editor writes a primitive's parameter text into: it refuses a text
// that does not fit the capacity the primitive asked for, so a primitive that writes more
// than it announced fails instead of running past the space.
class TParameterTextBuffer : public TInterfacedObject<IPCB_ParameterBufferImpl> {
public:
    // ParameterText passes the announced space plus one as the capacity.
    explicit TParameterTextBuffer(int32_t ACapacity)
        : FCapacity(ACapacity) {}
    int32_t GetState_Capacity() override { return FCapacity; }
    void SetState_Text(const QString& AText) override {
        // One place of the capacity always stays free. If a primitive announces 200 characters,
        // the capacity is 201: a text of 200 is accepted and one of 201 throws.
        if (AText.size() >= FCapacity)
            throw EParameterError(
                QStringLiteral("A parameter text of %1 characters does not fit a buffer of %2")
                    .arg(AText.size())
                    .arg(FCapacity));
        FText = AText;
    }
    QString GetState_Text() override { return FText; }

private:
    int32_t FCapacity;
    QString FText;
};

// Leaves the server's fast parameter mode however the write ends.
struct TFastParams {
    explicit TFastParams(IPCB_ServerInterface& AServer)
        : Server(AServer) {
        Server.EnableFastParams();
    }
    ~TFastParams() {
        try {
            // An exception leaving a destructor would end the program, and this one may run while
            // another exception is already unwinding.
            Server.DisableFastParams();
        } catch (...) {
            // The write's own failure is the one to report.
        }
    }
    IPCB_ServerInterface& Server;
};

QString WithoutEntries(const QString& Text, std::initializer_list<const char*> Names) {
    ::TParameterList list;
    list.SetState_FromString(Text);
    // Each name is removed until none is left, so repeated entries go as well.
    for (const char* name : Names)
        while (list.SetState_RemoveByName(QLatin1String(name))) {}
    return list.GetState_ToString();
}

} // namespace

// ---------------------------------------------------------------- THashedObject

THashedObject::THashedObject(TSourceDocument* AOwner)
    : TConnective(AOwner) {}

THashedObject::~THashedObject() {
    DetachAdapter();
}

// Takes ownership and returns a plain pointer for further building, or nullptr for an empty Child.
// The pointer stays good when FChildren grows, since only the owning pointers are moved.
THashedObject* THashedObject::AddChild(std::unique_ptr<THashedObject> Child) {
    if (!Child) return nullptr;
    Child->Parent = this;
    FChildren.push_back(std::move(Child));
    return FChildren.back().get();
}

void THashedObject::ComputeHashes() {
    // Own must be set throughout the tree first, because ComputeTotals reads it and does not ask
    // the editor.
    ComputeOwnHashes();
    ComputeTotals();
}

void THashedObject::ComputeOwnHashes() {
    Own = OwnHash();
    for (const auto& child : FChildren)
        child->ComputeOwnHashes();
}

// Works from the leaves up. With Own 5 and two children whose totals are 7 and 9, ChildrenTotal
// becomes 16 and Total 21. Being a plain sum, it does not depend on the order of the children.
void THashedObject::ComputeTotals() {
    uint32_t children = 0;
    for (const auto& child : FChildren) {
        child->ComputeTotals();
        // Added as unsigned, so that a large sum wraps round; overflow of a signed integer would
        // be undefined.
        children += uint32_t(child->Total);
    }
    ChildrenTotal = int32_t(children);
    Total = int32_t(uint32_t(Own) + children);
}

int CompareHashedObjects(TAbstractObject* A, TAbstractObject* B) {
    // Gives 0 when either side is null or not a hashed object, so 0 means "equal" only for two
    // hashed objects.
    if (!A || !B || !A->InheritsFrom(THashedObject::StaticClass()) ||
        !B->InheritsFrom(THashedObject::StaticClass()))
        return 0;
    auto* a = static_cast<THashedObject*>(A);
    auto* b = static_cast<THashedObject*>(B);
    // The first key that differs decides: object kind, identifier, descriptor, number of children,
    // the bounds one by one, and finally the hash total.
    if (int c = CompareIntegers(a->EditorObjectId, b->EditorObjectId)) return c;
    if (int c = CompareStringsNatural(a->Identifier, b->Identifier, true)) return c;
    if (int c = CompareStringsNatural(a->Descriptor, b->Descriptor, true)) return c;
    if (int c = CompareIntegers(a->ChildCount(), b->ChildCount())) return c;
    for (size_t i = 0; i < a->Bounds.size(); ++i)
        if (int c = CompareIntegers(a->Bounds[i], b->Bounds[i])) return c;
    return CompareIntegers(a->Total, b->Total);
}

// ---------------------------------------------------------------- THashedPCBObject

THashedPCBObject::THashedPCBObject(TSourceDocument* AOwner, IPCB_Primitive* Primitive)
    : THashedObject(AOwner) {
    ObjectId = eIdHashedPCBObject;
    // Without a primitive the node keeps just its kind and the defaults of its other fields.
    if (!Primitive) return;
    // Only the address is kept, so GetPcbPrimitive has to ask the server for the object each time.
    PCBHandle = Primitive->I_ObjectAddress();
    Identifier = Primitive->GetState_Identifier();
    Descriptor = Primitive->GetState_DescriptorString();
    EditorObjectId = Primitive->GetState_ObjectID();
    Selected = Primitive->GetState_Selected();
    const TPcbCoordRect r = Primitive->BoundingRectangle();
    Bounds = {r.left, r.top, r.right, r.bottom};
}

// Gives null when there is no address or no PCB server, so callers must test the result.
InterfacePtr<IPCB_Primitive> THashedPCBObject::GetPcbPrimitive() const {
    if (!PCBHandle) return nullptr;
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    if (!server) return nullptr;
    InterfacePtr<IPCB_Primitive> primitive;
    Supports(server->ObjectSupports(PCBHandle, IPCB_Primitive::IID), primitive);
    return primitive;
}

QString THashedPCBObject::ParameterText() const {
    const InterfacePtr<IPCB_Primitive> primitive = GetPcbPrimitive();
    const InterfacePtr<IPCB_ServerInterface> server = primitive ? PCBServer() : nullptr;
    // No primitive or no server gives an empty text rather than an error.
    if (!server) return QString();
    const int32_t space = primitive->RequiredParamterSpace();
    // A primitive's parameters are a few hundred characters; a space out of all measure is
    // refused before it becomes a buffer.
    constexpr int32_t cMostParameterSpace = 1 << 24;
    // The limit is 1 << 24, or 16,777,216 characters; a negative answer is refused too.
    if (space < 0 || space > cMostParameterSpace)
        throw EParameterError(QStringLiteral("A primitive asked for %1 characters of parameters").arg(space));
    const InterfacePtr<IPCB_ParameterBuffer> buffer(new TParameterTextBuffer(space + 1));
    {
        // The inner block ends fast parameter mode before the text is read, and also when the
        // export throws.
        TFastParams fast(*server);
        server->Export_PrimitiveParameters(primitive, buffer);
    }
    // The removed entries count neither for the hash nor among the entries of FillParameters: two
    // primitives that differ only in "Selection" give the same text. Text objects lose one entry
    // more.
    if (primitive->GetState_ObjectID() == eTextObject)
        return WithoutEntries(buffer->GetState_Text(), {"Selection", "UnionIndex", "InvertedTTTextBorder"});
    return WithoutEntries(buffer->GetState_Text(), {"Selection", "UnionIndex"});
}

int32_t THashedPCBObject::OwnHash() {
    return GetHashID_ForString(ParameterText());
}

THashedPCBObject::~THashedPCBObject() = default;

void THashedPCBObject::FillParameters() {
    // The new list is filled aside and put in place last, so an exception from ParameterText
    // leaves the earlier FParameters untouched.
    auto parameters = std::make_unique<::TParameterList>();
    parameters->SetState_FromString(ParameterText());
    FParameters = std::move(parameters);
}

int32_t THashedPCBObject::ParameterEntryCount() const {
    // Until FillParameters has run there are no entries: the count is 0, and names and values come
    // back empty.
    return FParameters ? FParameters->Count() : 0;
}

QString THashedPCBObject::ParameterEntryName(int32_t Index) const {
    // Index is not checked here; it is expected to lie from 0 to ParameterEntryCount() - 1.
    return FParameters ? FParameters->GetState_ParameterByIndex(Index).Name : QString();
}

QString THashedPCBObject::ParameterEntryValue(int32_t Index) const {
    return FParameters ? FParameters->GetState_ParameterByIndex(Index).Value : QString();
}

bool THashedPCBObject::FindParameterEntry(const QString& Name, QString& Value) const {
    // Cleared first, so that a caller's old text does not remain when FillParameters has not run.
    Value.clear();
    return FParameters && FParameters->GetState_ParameterAsString(Name, Value);
}

int32_t THashedPCBObject::GetImageIndex() {
    const InterfacePtr<IPCB_Primitive> primitive = GetPcbPrimitive();
    return primitive ? PcbObjectImageIndex(primitive.Get()) : TConnective::GetImageIndex();
}

InterfacePtr<IPCB_LibComponent> THashedPCBObject::OwningFootprint() const {
    // Starts at the object itself and climbs through Parent; the nearest one that is a footprint
    // wins. A primitive directly under a footprint fails the test itself and succeeds one step up.
    for (const THashedObject* object = this; object; object = object->Parent) {
        if (!object->InheritsFrom(THashedPCBObject::StaticClass())) continue;
        InterfacePtr<IPCB_LibComponent> footprint;
        if (const InterfacePtr<IPCB_Primitive> primitive =
                static_cast<const THashedPCBObject*>(object)->GetPcbPrimitive())
            if (Supports(primitive, footprint)) return footprint;
    }
    return nullptr;
}

void THashedPCBObject::NavigateTo() {
    const InterfacePtr<IPCB_LibComponent> footprint = OwningFootprint();
    const InterfacePtr<IClient> client = Client();
    if (footprint && client && OwnerDocument && !OwnerDocument->FullPath().isEmpty()) {
        InterfacePtr<IServerDocument> document = client->GetDocumentByPath(OwnerDocument->FullPath());
        // A document that is not open yet is loaded, then asked for again. The qualified call runs
        // TSourceDocument's own LoadDocument, not an override.
        if (!document && OwnerDocument->TSourceDocument::LoadDocument())
            document = client->GetDocumentByPath(OwnerDocument->FullPath());
        if (document) {
            // Shown before the message is sent, because the message goes to whichever view is
            // current.
            client->ShowDocument(document);
            SendProcessMessageToCurrentView(QStringLiteral("PCB:GotoLibraryComponent"),
                                            QStringLiteral("FootPrint=") + footprint->GetState_Pattern());
        }
    }
    // Runs in every case, whether or not a footprint was found and shown.
    TConnective::NavigateTo();
}

THashedPCBObject* THashedPCBObject::AddPCBChild(TSourceDocument* AOwner, IPCB_Primitive* Primitive) {
    // The cast is valid because AddChild hands back the very object created here.
    return static_cast<THashedPCBObject*>(AddChild(std::make_unique<THashedPCBObject>(AOwner, Primitive)));
}

// ---------------------------------------------------------------- THashedSCHObject

namespace {

// Vertices are written as the object's document measures (CoordPointToString).
QString SchDescriptor(ISch_BasicContainer* Object) {
    std::optional<sch::TUnit> unit;
    return SchObjectDescriptor(Object, [&](const sch::TLocation& Vertex) {
        // The unit is looked up at the first vertex and reused for the rest; an object without
        // vertices never asks for it.
        if (!unit) unit = sch::GetSchObjectOwnerDocumentUnit(Object);
        return sch::GetDisplayStringFromLocation(Vertex, *unit);
    });
}

} // namespace

THashedSCHObject::THashedSCHObject(TSourceDocument* AOwner, ISch_BasicContainer* Object)
    : THashedObject(AOwner) {
    ObjectId = eIdHashedSCHObject;
    if (!Object) return;
    SCHObjectHandle = InterfacePtr<IInterface>(static_cast<IInterface*>(Object));
    Identifier = Object->GetState_IdentifierString();
    Descriptor = SchDescriptor(Object);
    EditorObjectId = Object->GetState_ObjectId();
    InterfacePtr<ISch_GraphicalObject> graphical;
    // An object that is not graphical keeps the default Selected and Bounds.
    if (Supports(Object, graphical)) {
        Selected = graphical->GetState_Selection();
        const sch::TCoordRect r = graphical->BoundingRectangle();
        Bounds = {r.Left, r.Top, r.Right, r.Bottom};
    }
}

InterfacePtr<ISch_BasicContainer> THashedSCHObject::SchObject() const {
    InterfacePtr<ISch_BasicContainer> object;
    if (SCHObjectHandle) Supports(SCHObjectHandle, object);
    return object;
}

int32_t THashedSCHObject::OwnHash() {
    const InterfacePtr<ISch_BasicContainer> object = SchObject();
    // An object that is gone or exports no text counts as 0, so it adds nothing to the totals
    // above it.
    if (!object) return 0;
    // With "OwnerIndex" taken out, two objects that differ only in that entry hash alike.
    const QString text = WithoutEntries(object->ExportToParameters(), {"OwnerIndex"});
    return text.isEmpty() ? 0 : GetHashID_ForString(text);
}

int32_t THashedSCHObject::GetImageIndex() {
    InterfacePtr<ISch_GraphicalObject> graphical;
    if (SCHObjectHandle && Supports(SCHObjectHandle, graphical)) return SchObjectImageIndex(graphical.Get());
    return TConnective::GetImageIndex();
}

THashedSCHObject* THashedSCHObject::AddSCHChild(TSourceDocument* AOwner, ISch_BasicContainer* Object) {
    return static_cast<THashedSCHObject*>(AddChild(std::make_unique<THashedSCHObject>(AOwner, Object)));
}

} // namespace atlasdesk
