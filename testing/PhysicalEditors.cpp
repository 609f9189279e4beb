/*
 * Keeps schematic and PCB documents in memory and answers for them through the editors' own
 * interfaces, so that a host can read, compare and change primitives. Each side has a server that
 * owns its documents and hands one out by path only while that path is in its Held list. Objects
 * keep their data in a plain state, TSchState or TPcbState, which can be written out as
 * "Name=value" entries joined by bars. Documents are built by the Add methods, either called
 * directly or driven by LoadDescribedDocument from a JSON file. Library transfers and parameter
 * exports are counted, and the transfers are also noted, so that a caller can check which ones
 * took place.
 */
#include "testing/PhysicalEditors.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace physical_editors {

namespace {

// The document of the path (letter case ignored) in a server's list; nil when none.
template <class List> auto FindByPath(const List& Documents, const QString& Path) {
    // The first match wins, and the pointer returned is a plain one: the server's list stays the
    // owner.
    for (const auto& document : Documents)
        if (document->Path.compare(Path, Qt::CaseInsensitive) == 0) return document.Get();
    // The cast gives nil the same pointer type as the return above, which the deduced return type
    // needs. The call to front() is never evaluated, so an empty list is fine.
    return decltype(Documents.front().Get())(nullptr);
}

// The editor holds a path it knows from now on.
bool HoldKnown(QStringList& Held, const QString& Path, bool Known) {
    // A path differing only in letter case counts as held already, so repeated calls add no second
    // entry. An unknown path leaves the list as it was.
    if (Known && !Held.contains(Path, Qt::CaseInsensitive)) Held << Path;
    return Known;
}

} // namespace

// ---------------------------------------------------------------- schematic

QString TSchState::Export(ISch_BasicContainer* Self) const {
    // Stays -1 for an object with no owner, or one its owner does not list among its children.
    // Otherwise it is the position among the siblings, counted from 0.
    int32_t index = -1;
    // The owner's children are ours to walk: every owner here is a TSchState.
    if (auto* owner = dynamic_cast<TSchState*>(Owner))
        for (size_t i = 0; i < owner->Children.size(); ++i)
            if (owner->Children[i].Get() == Self) index = int32_t(i);
    QString text = QStringLiteral("OwnerIndex=%1|Kind=%2|Location.X=%3|Location.Y=%4|Bounds=%5,%6,%7,%8")
                       .arg(index)
                       .arg(Kind)
                       .arg(Location.X)
                       .arg(Location.Y)
                       .arg(Bounds[0])
                       .arg(Bounds[1])
                       .arg(Bounds[2])
                       .arg(Bounds[3]);
    // Joined with + rather than arg(), because a text that itself holds something like %1 would be
    // taken for a placeholder by a later arg().
    text += QStringLiteral("|Identifier=") + Identifier + QStringLiteral("|Text=") + Text;
    // Vertices are numbered from 1, so a second vertex at 100,50 is written as |Vertex2=100,50.
    for (size_t i = 0; i < Vertices.size(); ++i)
        text += QStringLiteral("|Vertex%1=%2,%3").arg(i + 1).arg(Vertices[i].X).arg(Vertices[i].Y);
    // Extra holds finished "Name=value" entries of its own. The bar is added only when there are
    // some, so the text never ends in an empty entry.
    if (!Extra.isEmpty()) text += u'|' + Extra;
    return text;
}

// Shifts this object alone; its children keep their places. Bounds holds two corners as X, Y, X,
// Y, so Move(10, -5) turns 0,0,100,20 into 10,-5,110,15. Location and vertices must shift with it,
// or the exported text would contradict itself.
void TSchState::Move(int32_t DX, int32_t DY) {
    ++Moves;
    Location.X += DX, Location.Y += DY;
    Bounds[0] += DX, Bounds[2] += DX, Bounds[1] += DY, Bounds[3] += DY;
    for (sch::TLocation& v : Vertices)
        v.X += DX, v.Y += DY;
}

TSchIterator::TSchIterator(std::vector<InterfacePtr<ISch_BasicContainer>> AObjects)
    : FObjects(std::move(AObjects)) {}
TSchIterator::~TSchIterator() = default;

// Walks depth first, putting an object before its children. An object the filter rejects is still
// descended into, so a wanted pin is found inside an unwanted component.
void TSchIterator::Collect(const std::vector<InterfacePtr<ISch_BasicContainer>>& Objects) {
    for (const auto& object : Objects) {
        const int32_t kind = object->GetState_ObjectId();
        // FKinds has one bit per kind: with only bit 5 set, an object of kind 5 passes and one of
        // kind 6 does not. The range test comes first because shifting by a negative or too large
        // count is undefined. Without a filter every object passes.
        if (!FKinds || (kind >= 0 && kind < 64 && (*FKinds >> kind) & 1)) FFound.push_back(object);
        // Any depth setting other than first level walks the whole tree.
        if (FDepth == sch::eIterateFirstLevel) continue;
        if (auto* state = dynamic_cast<TSchState*>(object.Get())) Collect(state->Children);
    }
}

// Collects anew on each call, so children added and filters set since the last walk are taken into
// account. NextSchObject alone finds nothing until this has run, since it only reads the collected
// list.
InterfacePtr<ISch_BasicContainer> TSchIterator::FirstSchObject() {
    FFound.clear();
    Collect(FObjects);
    FIndex = 0;
    return NextSchObject();
}

InterfacePtr<ISch_BasicContainer> TSchIterator::NextSchObject() {
    return FIndex < FFound.size() ? FFound[FIndex++] : nullptr;
}

TSchObject::TSchObject(int32_t AKind) {
    Kind = AKind;
}
TSchObject::~TSchObject() = default;

// Location becomes the first vertex and Bounds the smallest box around them all: 0,0 then 100,0
// then 100,50 gives 0,0,100,50. With no vertices both keep their defaults.
TSchWire::TSchWire(int32_t AKind, std::vector<sch::TLocation> AVertices) {
    Kind = AKind;
    Vertices = std::move(AVertices);
    if (Vertices.empty()) return;
    Location = Vertices.front();
    // Starts inside out, so that the first vertex replaces all four values. Starting from zeros
    // would wrongly pull the origin into the box.
    Bounds = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const sch::TLocation& v : Vertices)
        Bounds = {std::min(Bounds[0], v.X), std::min(Bounds[1], v.Y), std::max(Bounds[2], v.X),
                  std::max(Bounds[3], v.Y)};
}
TSchWire::~TSchWire() = default;

// The value serves as both Text and Description, while the name travels in Extra. That is how it
// reaches the exported text, and why later additions to Extra must append to it.
TSchParameter::TSchParameter(const QString& AName, const QString& AValue)
    : Name(AName) {
    Kind = sch::eParameter;
    Text = AValue;
    Description = AValue;
    Extra = QStringLiteral("Name=") + AName;
}
TSchParameter::~TSchParameter() = default;

TSchComponent::TSchComponent(const QString& ADesignator) {
    Kind = sch::eSchComponent;
    Identifier = ADesignator;
    Description = ADesignator;
}
TSchComponent::~TSchComponent() = default;

TSchSheetSymbol::TSchSheetSymbol(const QString& AName) {
    Kind = sch::eSheetSymbol;
    Identifier = AName;
    Description = AName;
}
TSchSheetSymbol::~TSchSheetSymbol() = default;

TSchSheet::TSchSheet(const QString& APath) {
    Kind = sch::eSheet;
    Path = APath;
    // A sheet is its own document. AddSchObjects copies this pointer from owner to child, so
    // objects at every depth of a described sheet lead back to it.
    Document = this;
}
TSchSheet::~TSchSheet() = default;

// The identifier doubles as the description, and the first corner of the bounds becomes the
// location.
TSchObject* TSchSheet::AddObject(int32_t AKind, const QString& AIdentifier, std::array<int32_t, 4> ABounds) {
    auto* object = Add(new TSchObject(AKind));
    object->Identifier = AIdentifier;
    object->Description = AIdentifier;
    object->Bounds = ABounds;
    object->Location = {ABounds[0], ABounds[1]};
    return object;
}

TSchWire* TSchSheet::AddWire(std::vector<sch::TLocation> AVertices) {
    return Add(new TSchWire(sch::eWire, std::move(AVertices)));
}

TSchParameter* TSchSheet::AddParameter(const QString& AName, const QString& AValue, sch::TLocation AAt) {
    auto* parameter = Add(new TSchParameter(AName, AValue));
    parameter->Location = AAt;
    // The box is a fixed 100 by 10 from the given point: a parameter at 200,300 gets
    // 200,300,300,310.
    parameter->Bounds = {AAt.X, AAt.Y, AAt.X + 100, AAt.Y + 10};
    return parameter;
}

TSchComponent* TSchSheet::AddComponent(const QString& ADesignator, sch::TLocation AAt,
                                       std::array<int32_t, 4> ABounds) {
    auto* component = Add(new TSchComponent(ADesignator));
    component->Location = AAt;
    component->Bounds = ABounds;
    return component;
}

TSchLibrary::TSchLibrary(const QString& APath) {
    Kind = sch::eSchLib;
    Path = APath;
    Document = this;
}
TSchLibrary::~TSchLibrary() = default;

// Moves no primitives; it only counts the call and notes it, so that the order of this step and
// its counterpart can be checked. The note is skipped when the library has no server or the server
// has no listener.
void TSchLibrary::TransferComponentsPrimitivesBackFromEditor() {
    ++TakenBack;
    if (Server && Server->Note) Server->Note(GetState_DocumentName() + QStringLiteral(" back"));
}

void TSchLibrary::TransferComponentsPrimitivesToEditor() {
    ++HandedBack;
    if (Server && Server->Note) Server->Note(GetState_DocumentName() + QStringLiteral(" to editor"));
}

TSchComponent* TSchLibrary::AddComponent(const QString& ALibReference) {
    return Add(new TSchComponent(ALibReference));
}

TSchPreferences::TSchPreferences() {
    // Four styles, X and Y sizes in mils as the editor keeps them, with their zones.
    Styles = {
        {0, {1150, 760, 6, 4}}, {1, {1550, 1110, 6, 4}}, {2, {2230, 1570, 6, 4}}, {3, {3150, 2230, 8, 4}}};
}
TSchPreferences::~TSchPreferences() = default;

TPhysicalSchServer::TPhysicalSchServer()
    : TFakeModuleT(QStringLiteral("SCH")) {}
TPhysicalSchServer::~TPhysicalSchServer() = default;

// A document the server has but does not hold is answered with nil, as if it were not open. A
// sheet is looked for before a library of the same path.
InterfacePtr<ISch_Document> TPhysicalSchServer::GetSchDocumentByPath(const QString& APath) {
    if (!Held.contains(APath, Qt::CaseInsensitive)) return nullptr;
    if (TSchSheet* sheet = FindByPath(Sheets, APath)) return sheet;
    return FindByPath(Libraries, APath);
}

// The reference returned stays good when more sheets are added, because the list holds pointers
// and the sheet itself does not move.
TSchSheet& TPhysicalSchServer::AddSheet(const QString& APath, bool AHeld) {
    Sheets.push_back(InterfacePtr<TSchSheet>(new TSchSheet(APath)));
    if (AHeld) Held << APath;
    return *Sheets.back();
}

TSchLibrary& TPhysicalSchServer::AddLibrary(const QString& APath, bool AHeld) {
    Libraries.push_back(InterfacePtr<TSchLibrary>(new TSchLibrary(APath)));
    // The transfer methods reach the listener through this pointer, so a library built without
    // this step counts its transfers but notes none.
    Libraries.back()->Server = this;
    if (AHeld) Held << APath;
    return *Libraries.back();
}

// Counts the entries whose values differ or that only one side has; -1 means that an object is nil
// or not one of these states. For an object without vertices, a move along X alone gives 2, for
// Location.X and Bounds, or 0 when spatial attributes are ignored.
int32_t TPhysicalSchServer::ReportSchObjectsDifferences(const InterfacePtr<ISch_BasicContainer>& AObject1,
                                                        const InterfacePtr<ISch_BasicContainer>& AObject2,
                                                        bool AIgnoreSpatialAttributes, char*) {
    if (!dynamic_cast<TSchState*>(AObject1.Get()) || !dynamic_cast<TSchState*>(AObject2.Get())) return -1;
    const auto entries = [&](ISch_BasicContainer& Object) {
        std::map<QString, QString> map;
        // A bar inside a text also splits here, and its pieces are compared as entries of their
        // own. When a name occurs twice, the later value is kept.
        for (const QString& entry : Object.ExportToParameters().split(u'|')) {
            const QString name = entry.section(u'=', 0, 0);
            const bool spatial = name.startsWith(QLatin1String("Location")) ||
                                 name == QLatin1String("Bounds") || name.startsWith(QLatin1String("Vertex"));
            // OwnerIndex is left out because it tells only where the object stands among its
            // siblings, which would make equal objects in different places differ.
            if (name != QLatin1String("OwnerIndex") && !(AIgnoreSpatialAttributes && spatial))
                map[name] = entry.section(u'=', 1);
        }
        return map;
    };
    const std::map<QString, QString> a = entries(*AObject1), b = entries(*AObject2);
    int32_t differences = 0;
    for (const auto& [name, value] : a) {
        const auto other = b.find(name);
        // Adds 0 or 1. The value is looked at only when the name was found, since the end iterator
        // must not be dereferenced.
        differences += other == b.end() || other->second != value;
    }
    // Counts only names missing from the first object; changed values were counted above and would
    // otherwise count twice.
    for (const auto& [name, value] : b)
        differences += !a.count(name);
    return differences;
}

// False means that the server has no document of this path, which tells the recording module to
// try the file's description.
bool TPhysicalSchServer::Hold(const QString& APath) {
    return HoldKnown(Held, APath, FindByPath(Sheets, APath) || FindByPath(Libraries, APath));
}

// ---------------------------------------------------------------- PCB

QString TPcbState::ParameterText() const {
    // Kind and layer are written as numbers and the selection as a word. Unlike the schematic
    // text, nothing here tells the owner.
    QString text = QStringLiteral("Kind=%1|Layer=%2|X1=%3|Y1=%4|X2=%5|Y2=%6")
                       .arg(int(Kind))
                       .arg(int(Layer))
                       .arg(Bounds[0])
                       .arg(Bounds[1])
                       .arg(Bounds[2])
                       .arg(Bounds[3]);
    text += QStringLiteral("|Identifier=") + Identifier + QStringLiteral("|Descriptor=") + Descriptor;
    text += QStringLiteral("|Selection=") + (Selected ? QStringLiteral("True") : QStringLiteral("False"));
    text += QStringLiteral("|UnionIndex=%1").arg(UnionIndex);
    if (!Extra.isEmpty()) text += u'|' + Extra;
    return text;
}

void TPcbState::Move(int32_t DX, int32_t DY) {
    Bounds[0] += DX, Bounds[2] += DX, Bounds[1] += DY, Bounds[3] += DY;
}

TPcbPrimitive::TPcbPrimitive(TObjectId AKind, TV6_Layer ALayer, std::array<int32_t, 4> ABounds) {
    Kind = AKind;
    Layer = ALayer;
    Bounds = ABounds;
}
TPcbPrimitive::~TPcbPrimitive() = default;

TPcbIterator::TPcbIterator(std::vector<InterfacePtr<IPCB_Primitive>> AObjects)
    : FObjects(std::move(AObjects)) {}
TPcbIterator::~TPcbIterator() = default;

// The index moves on before the kind is tested, so a rejected primitive is not met again. Once the
// end is reached, further calls keep returning nil.
InterfacePtr<IPCB_Primitive> TPcbIterator::NextPCBObject() {
    while (FIndex < FObjects.size()) {
        const InterfacePtr<IPCB_Primitive>& p = FObjects[FIndex++];
        if (!FKinds || FKinds->Contains(p->GetState_ObjectID())) return p;
    }
    return nullptr;
}

TPcbLibraryIterator::TPcbLibraryIterator(std::vector<InterfacePtr<IPCB_Primitive>> AObjects)
    : FObjects(std::move(AObjects)) {}
TPcbLibraryIterator::~TPcbLibraryIterator() = default;

TPcbNet::TPcbNet(const QString& AName) {
    Kind = eNetObject;
    Identifier = AName;
    Descriptor = QStringLiteral("Net ") + AName;
}
TPcbNet::~TPcbNet() = default;

TPcbComponent::TPcbComponent(const QString& ADesignator) {
    Kind = eComponentObject;
    Identifier = ADesignator;
    Descriptor = QStringLiteral("Component ") + ADesignator;
}
TPcbComponent::~TPcbComponent() = default;

TPcbFootprint::TPcbFootprint(const QString& APattern, TPcbBoard* ABoard)
    : Board(ABoard) {
    // A footprint's kind on the editor's side is the component's.
    Kind = eComponentObject;
    Identifier = APattern;
    Descriptor = QStringLiteral("Footprint ") + APattern;
}
TPcbFootprint::~TPcbFootprint() = default;

// Replaces the footprint's members with the board's whole list, so this footprint should be the
// one open on the board. The lists share the same primitives: changes made to a primitive show in
// both at once, while additions and removals on the board arrive only through this call.
void TPcbFootprint::TransferAllPrimitivesBackFromBoard() {
    ++TakenBack;
    Members = Board->Primitives;
    if (Board->Server.Note) Board->Server.Note(Identifier + QStringLiteral(" back from board"));
}

// The opposite direction: the board's list is replaced, so anything on it that is not a member of
// this footprint leaves it.
void TPcbFootprint::TransferAllPrimitivesOntoBoard() {
    ++HandedBack;
    Board->Primitives = Members;
    if (Board->Server.Note) Board->Server.Note(Identifier + QStringLiteral(" onto board"));
}

TPcbBoard::TPcbBoard(const QString& APath, TPhysicalPcbServer& AServer)
    : Path(APath)
    , Server(AServer) {
    Kind = eBoardObject;
}
TPcbBoard::~TPcbBoard() = default;

TPcbPrimitive* TPcbBoard::AddPrimitive(TObjectId AKind, TV6_Layer ALayer, std::array<int32_t, 4> ABounds) {
    return Put(Server.Register(new TPcbPrimitive(AKind, ALayer, ABounds)));
}

// The track belongs to both the board's list and the net's members. The flag and the membership
// are set together and must stay in step.
TPcbPrimitive* TPcbBoard::AddTrack(TV6_Layer ALayer, std::array<int32_t, 4> ABounds, TPcbNet* ANet) {
    TPcbPrimitive* track = AddPrimitive(eTrackObject, ALayer, ABounds);
    if (ANet) {
        track->InNet = true;
        ANet->Members.push_back(InterfacePtr<IPCB_Primitive>(track));
    }
    return track;
}

// A pad may belong to a component, a net, both or neither; it is on the board in each case.
TPcbPrimitive* TPcbBoard::AddPad(TPcbComponent* AComponent, const QString& AName,
                                 std::array<int32_t, 4> ABounds, TPcbNet* ANet) {
    TPcbPrimitive* pad = AddPrimitive(ePadObject, TV6_Layer(0), ABounds);
    pad->Identifier = AName;
    if (AComponent) {
        pad->InComponent = true;
        AComponent->Members.push_back(InterfacePtr<IPCB_Primitive>(pad));
    }
    if (ANet) {
        pad->InNet = true;
        ANet->Members.push_back(InterfacePtr<IPCB_Primitive>(pad));
    }
    return pad;
}

TPcbNet* TPcbBoard::AddNet(const QString& AName) {
    return Put(Server.Register(new TPcbNet(AName)));
}

TPcbComponent* TPcbBoard::AddComponent(const QString& ADesignator, int32_t AX, int32_t AY) {
    TPcbComponent* component = Put(Server.Register(new TPcbComponent(ADesignator)));
    component->X = AX, component->Y = AY;
    // The box starts as a single point: a component at 500,300 gets 500,300,500,300. It does not
    // grow as pads are added.
    component->Bounds = {AX, AY, AX, AY};
    return component;
}

// The library has one board, on which its footprints take turns. That board is not put in the
// server's list of boards, so GetPCBBoardByPath does not find it under the library's path.
TPcbLibrary::TPcbLibrary(const QString& APath, TPhysicalPcbServer& AServer)
    : Path(APath)
    , Server(AServer)
    , Board(new TPcbBoard(APath, AServer)) {
    Server.Register(Board.Get());
}
TPcbLibrary::~TPcbLibrary() = default;

// The iterator gets a copy of the list, so footprints added afterwards do not show up in a walk
// already begun.
InterfacePtr<IInterface> TPcbLibrary::LibraryIterator_Create() {
    ++IteratorsMade;
    std::vector<InterfacePtr<IPCB_Primitive>> footprints;
    for (const auto& footprint : Footprints)
        footprints.push_back(InterfacePtr<IPCB_Primitive>(footprint.Get()));
    // The inner cast names the interface through which the object is converted to IInterface.
    return InterfacePtr<IInterface>(static_cast<IPCB_LibraryIterator*>(new TPcbLibraryIterator(footprints)));
}

TPcbFootprint* TPcbLibrary::AddFootprint(const QString& APattern) {
    Footprints.push_back(
        InterfacePtr<TPcbFootprint>(Server.Register(new TPcbFootprint(APattern, Board.Get()))));
    return Footprints.back().Get();
}

TPcbPrimitive* TPcbLibrary::AddPad(TPcbFootprint* AFootprint, const QString& AName,
                                   std::array<int32_t, 4> ABounds) {
    auto* pad = Server.Register(new TPcbPrimitive(ePadObject, TV6_Layer(0), ABounds));
    pad->Identifier = AName;
    AFootprint->Members.push_back(InterfacePtr<IPCB_Primitive>(pad));
    // An open footprint's pad must be on the board as well. Otherwise the next transfer back from
    // the board would replace the members with a list that lacks it.
    if (Current == AFootprint) Board->Put(pad);
    return pad;
}

// The board's list is overwritten, so additions and removals not yet transferred back to the
// earlier footprint are dropped. Nil closes the current footprint and empties the board.
void TPcbLibrary::Open(TPcbFootprint* AFootprint) {
    Current = AFootprint;
    Board->Primitives = AFootprint ? AFootprint->Members : std::vector<InterfacePtr<IPCB_Primitive>>();
}

TPhysicalPcbServer::TPhysicalPcbServer()
    : TFakeModuleT(QStringLiteral("PCB")) {}
TPhysicalPcbServer::~TPhysicalPcbServer() = default;

// Only boards are searched: the path of a held library gives nil here, and that of a held board
// gives nil from GetPCBLibraryByPath.
InterfacePtr<IPCB_Board> TPhysicalPcbServer::GetPCBBoardByPath(const QString& APath) {
    return Held.contains(APath, Qt::CaseInsensitive) ? FindByPath(Boards, APath) : nullptr;
}

InterfacePtr<IPCB_Library> TPhysicalPcbServer::GetPCBLibraryByPath(const QString& APath) {
    return Held.contains(APath, Qt::CaseInsensitive) ? FindByPath(Libraries, APath) : nullptr;
}

// The address is used only as a key until it is found among the live objects, so an unknown one
// gives nil without being dereferenced.
InterfacePtr<IInterface> TPhysicalPcbServer::ObjectSupports(void* AObject, const TGUID& IID) {
    const auto live = FLive.find(AObject);
    if (live == FLive.end()) return nullptr;
    InterfacePtr<IInterface> found;
    live->second.first->QueryInterface(IID, reinterpret_cast<void**>(found.Put()));
    return found;
}

void TPhysicalPcbServer::Export_PrimitiveParameters(const InterfacePtr<IPCB_Primitive>& APrimitive,
                                                    const InterfacePtr<IPCB_ParameterBuffer>& ABuffer) {
    if (!APrimitive || !ABuffer) throw Exception(QStringLiteral("No primitive or no buffer"));
    // The primitive is looked up by its address to reach its state, whose text the interface alone
    // does not give. The counter rises only after all checks, so refused calls are not counted.
    const auto live = FLive.find(APrimitive->I_ObjectAddress());
    if (live == FLive.end())
        throw Exception(QStringLiteral("The primitive is not on a document of the editor"));
    ++ParameterWrites;
    ABuffer->SetState_Text(live->second.second->ParameterText());
}

TPcbBoard& TPhysicalPcbServer::AddBoard(const QString& APath, bool AHeld) {
    Boards.push_back(InterfacePtr<TPcbBoard>(Register(new TPcbBoard(APath, *this))));
    if (AHeld) Held << APath;
    return *Boards.back();
}

TPcbLibrary& TPhysicalPcbServer::AddLibrary(const QString& APath, bool AHeld) {
    Libraries.push_back(InterfacePtr<TPcbLibrary>(new TPcbLibrary(APath, *this)));
    if (AHeld) Held << APath;
    return *Libraries.back();
}

bool TPhysicalPcbServer::Hold(const QString& APath) {
    return HoldKnown(Held, APath, FindByPath(Boards, APath) || FindByPath(Libraries, APath));
}

// ---------------------------------------------------------------- described documents

namespace {

// A number is taken as it is, which lets a description use kinds the list has no name for. Names
// match in any letter case. A missing kind reads as an empty name, matches nothing and throws.
int32_t KindOf(const QJsonValue& Value, std::initializer_list<std::pair<const char*, int32_t>> Names) {
    if (Value.isDouble()) return Value.toInt();
    const QString name = Value.toString();
    for (const auto& [text, kind] : Names)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0) return kind;
    throw Exception(QStringLiteral("Unknown kind \"%1\" in a described document").arg(name));
}

// Anything but an array of exactly four gives the default, which lets callers pass the present
// bounds to keep them. An element that is not a whole number reads as 0.
std::array<int32_t, 4> BoundsOf(const QJsonValue& Value, std::array<int32_t, 4> Default = {}) {
    const QJsonArray a = Value.toArray();
    if (a.size() != 4) return Default;
    return {a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()};
}

sch::TLocation LocationOf(const QJsonValue& Value) {
    const QJsonArray a = Value.toArray();
    sch::TLocation l;
    if (a.size() == 2) l.X = a[0].toInt(), l.Y = a[1].toInt();
    return l;
}

// Makes the object a description gives; its children are added by the caller's Add.
ISch_BasicContainer* MakeSchObject(const QJsonObject& D, TSchState*& State) {
    using namespace sch;
    // The kind is settled before anything is allocated, so an unknown one throws with nothing to
    // release. State and the returned pointer are two views of the same new object: one for its
    // data, one for its interface.
    const int32_t kind = KindOf(D.value("kind"), {{"wire", eWire},
                                                  {"parameter", eParameter},
                                                  {"component", eSchComponent},
                                                  {"pin", ePin},
                                                  {"line", eLine},
                                                  {"rectangle", eRectangle},
                                                  {"label", eLabel},
                                                  {"junction", eJunction},
                                                  {"sheetsymbol", eSheetSymbol}});
    if (kind == eWire) {
        std::vector<TLocation> vertices;
        for (const QJsonValue& v : D.value("vertices").toArray())
            vertices.push_back(LocationOf(v));
        auto* wire = new TSchWire(kind, std::move(vertices));
        State = wire;
        return wire;
    }
    if (kind == eParameter) {
        auto* parameter = new TSchParameter(D.value("name").toString(), D.value("text").toString());
        State = parameter;
        return parameter;
    }
    if (kind == eSchComponent) {
        auto* component = new TSchComponent(D.value("id").toString());
        State = component;
        return component;
    }
    if (kind == eSheetSymbol) {
        auto* symbol = new TSchSheetSymbol(D.value("id").toString());
        State = symbol;
        return symbol;
    }
    // All remaining kinds share the plain object, including those given only by number.
    auto* object = new TSchObject(kind);
    State = object;
    return object;
}

void AddSchObjects(TSchState& AOwner, ISch_BasicContainer* AOwnerObject, const QJsonArray& Objects) {
    for (const QJsonValue& value : Objects) {
        const QJsonObject d = value.toObject();
        TSchState* state = nullptr;
        ISch_BasicContainer* made = MakeSchObject(d, state);
        // Added first, so that the object is owned whatever the rest of its description says.
        state->Owner = AOwnerObject;
        // Passed on from the owner, so that nested objects get the same document as the top ones.
        state->Document = AOwner.Document;
        AOwner.Children.push_back(InterfacePtr<ISch_BasicContainer>(made));
        // The fields tested with contains() overwrite only when given, so what the constructor
        // derived, such as a component's description from its id, survives a short description.
        if (d.contains("id")) state->Identifier = d.value("id").toString();
        if (d.contains("description")) state->Description = d.value("description").toString();
        if (d.contains("text")) state->Text = d.value("text").toString();
        // For a wire this replaces the location taken from the first vertex; the vertices and the
        // box stay as they are.
        if (d.contains("at")) state->Location = LocationOf(d.value("at"));
        state->Bounds = BoundsOf(d.value("bounds"), state->Bounds);
        // Appends, because a parameter already keeps its name here: name "Value" with extra
        // "Hidden=T" becomes "Name=Value|Hidden=T".
        if (d.contains("extra"))
            state->Extra +=
                (state->Extra.isEmpty() ? QString() : QStringLiteral("|")) + d.value("extra").toString();
        state->Selection = d.value("selected").toBool();
        state->RaiseOnRead = d.value("raise").toBool();
        AddSchObjects(*state, made, d.value("children").toArray());
    }
}

// Bounds, identifier and descriptor keep their present values when not given, so a net named GND
// stays "Net GND". Layer, extra, selection, union and raise are always set, and fall back to zero,
// empty or false.
void FillPcbPrimitive(TPcbState& P, const QJsonObject& D) {
    P.Layer = TV6_Layer(D.value("layer").toInt());
    P.Bounds = BoundsOf(D.value("bounds"), P.Bounds);
    if (D.contains("id")) P.Identifier = D.value("id").toString();
    if (D.contains("descriptor")) P.Descriptor = D.value("descriptor").toString();
    P.Extra = D.value("extra").toString();
    P.Selected = D.value("selected").toBool();
    P.UnionIndex = D.value("union").toInt();
    P.RaiseOnRead = D.value("raise").toBool();
}

TObjectId PcbKindOf(const QJsonValue& Value) {
    return TObjectId(KindOf(Value, {{"track", eTrackObject},
                                    {"pad", ePadObject},
                                    {"via", eViaObject},
                                    {"arc", eArcObject},
                                    {"text", eTextObject},
                                    {"fill", eFillObject},
                                    {"net", eNetObject},
                                    {"component", eComponentObject}}));
}

// The primitives of a board, a net's and a component's members on the board beside them.
void AddBoardPrimitives(TPcbBoard& Board, const QJsonArray& Primitives, TPcbNet* Net,
                        TPcbComponent* Component) {
    // Net and Component are the enclosing ones and are handed down together. A pad listed in
    // component U1 inside net GND joins the members of both, while U1 itself is not added to GND's
    // members.
    for (const QJsonValue& value : Primitives) {
        const QJsonObject d = value.toObject();
        const TObjectId kind = PcbKindOf(d.value("kind"));
        if (kind == eNetObject) {
            TPcbNet* net = Board.AddNet(d.value("id").toString());
            FillPcbPrimitive(*net, d);
            AddBoardPrimitives(Board, d.value("members").toArray(), net, Component);
            continue;
        }
        if (kind == eComponentObject) {
            TPcbComponent* component = Board.AddComponent(d.value("id").toString(), 0, 0);
            FillPcbPrimitive(*component, d);
            AddBoardPrimitives(Board, d.value("members").toArray(), Net, component);
            continue;
        }
        // The layer and box are only placeholders until the next line fills them in from the
        // description.
        TPcbPrimitive* p = Board.AddPrimitive(kind, TV6_Layer(0), {});
        FillPcbPrimitive(*p, d);
        if (Net) {
            p->InNet = true;
            Net->Members.push_back(InterfacePtr<IPCB_Primitive>(p));
        }
        if (Component) {
            p->InComponent = true;
            Component->Members.push_back(InterfacePtr<IPCB_Primitive>(p));
        }
    }
}

} // namespace

// Gives false when the file cannot be opened or describes nothing for the servers passed in, and
// throws when it is not valid JSON or names an unknown kind. A nil server turns off its two
// document forms.
bool LoadDescribedDocument(const QString& Path, TPhysicalSchServer* Sch, TPhysicalPcbServer* Pcb) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll(), &error).object();
    if (error.error != QJsonParseError::NoError)
        throw Exception(QStringLiteral("%1: %2 at %3").arg(Path, error.errorString()).arg(error.offset));
    // The forms are tried in a fixed order and the first match ends the load, so one file yields
    // one document.
    if (Sch && root.contains("sheet")) {
        const QJsonObject d = root.value("sheet").toObject();
        TSchSheet& sheet = Sch->AddSheet(Path);
        sheet.Style = sch::TSheetStyle(d.value("style").toInt());
        sheet.Orientation = sch::TSheetOrientation(d.value("orientation").toInt());
        sheet.Unit = d.value("unit").toInt();
        // The mere presence of "custom" switches the custom size on; if it is not an array of
        // four, the sizes are all zero.
        sheet.UseCustomSheet = d.contains("custom");
        sheet.Custom = BoundsOf(d.value("custom"));
        AddSchObjects(sheet, static_cast<ISch_Sheet*>(&sheet), d.value("objects").toArray());
        return true;
    }
    if (Sch && root.contains("schlib")) {
        TSchLibrary& library = Sch->AddLibrary(Path);
        AddSchObjects(library, static_cast<ISch_Lib*>(&library),
                      root.value("schlib").toObject().value("components").toArray());
        return true;
    }
    if (Pcb && root.contains("board")) {
        TPcbBoard& board = Pcb->AddBoard(Path);
        AddBoardPrimitives(board, root.value("board").toObject().value("primitives").toArray(), nullptr,
                           nullptr);
        return true;
    }
    if (Pcb && root.contains("pcblib")) {
        const QJsonObject d = root.value("pcblib").toObject();
        TPcbLibrary& library = Pcb->AddLibrary(Path);
        for (const QJsonValue& value : d.value("footprints").toArray()) {
            const QJsonObject f = value.toObject();
            TPcbFootprint* footprint = library.AddFootprint(f.value("pattern").toString());
            for (const QJsonValue& p : f.value("primitives").toArray()) {
                const QJsonObject pd = p.toObject();
                // These go into the footprint's members only and reach the board when the
                // footprint is opened. A net or component named here becomes a plain primitive,
                // and any members it lists are not read.
                auto* primitive =
                    Pcb->Register(new TPcbPrimitive(PcbKindOf(pd.value("kind")), TV6_Layer(0), {}));
                FillPcbPrimitive(*primitive, pd);
                footprint->Members.push_back(InterfacePtr<IPCB_Primitive>(primitive));
            }
            // Comes after the primitives are in, because Open copies the member list as it stands.
            // The comparison heeds letter case, and among footprints with the same pattern the
            // last one ends up open.
            if (f.value("pattern").toString() == d.value("open").toString()) library.Open(footprint);
        }
        return true;
    }
    return false;
}

} // namespace physical_editors
