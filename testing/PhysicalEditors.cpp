#include "testing/PhysicalEditors.h"

namespace physical_editors {

// ---------------------------------------------------------------- schematic

QString TSchState::Export(ISch_BasicContainer* Self) const {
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
    text += QStringLiteral("|Identifier=") + Identifier + QStringLiteral("|Text=") + Text;
    for (size_t i = 0; i < Vertices.size(); ++i)
        text += QStringLiteral("|Vertex%1=%2,%3").arg(i + 1).arg(Vertices[i].X).arg(Vertices[i].Y);
    if (!Extra.isEmpty()) text += u'|' + Extra;
    return text;
}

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

void TSchIterator::Collect(const std::vector<InterfacePtr<ISch_BasicContainer>>& Objects) {
    for (const auto& object : Objects) {
        const int32_t kind = object->GetState_ObjectId();
        if (!FKinds || (kind >= 0 && kind < 64 && (*FKinds >> kind) & 1)) FFound.push_back(object);
        if (FDepth == sch::eIterateFirstLevel) continue;
        if (auto* state = dynamic_cast<TSchState*>(object.Get())) Collect(state->Children);
    }
}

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

TSchWire::TSchWire(int32_t AKind, std::vector<sch::TLocation> AVertices) {
    Kind = AKind;
    Vertices = std::move(AVertices);
    if (Vertices.empty()) return;
    Location = Vertices.front();
    Bounds = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const sch::TLocation& v : Vertices)
        Bounds = {std::min(Bounds[0], v.X), std::min(Bounds[1], v.Y), std::max(Bounds[2], v.X),
                  std::max(Bounds[3], v.Y)};
}
TSchWire::~TSchWire() = default;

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
    Document = this;
}
TSchSheet::~TSchSheet() = default;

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

InterfacePtr<ISch_Document> TPhysicalSchServer::GetSchDocumentByPath(const QString& APath) {
    if (!Held.contains(APath, Qt::CaseInsensitive)) return nullptr;
    for (const auto& sheet : Sheets)
        if (sheet->Path.compare(APath, Qt::CaseInsensitive) == 0) return sheet.Get();
    for (const auto& library : Libraries)
        if (library->Path.compare(APath, Qt::CaseInsensitive) == 0) return library.Get();
    return nullptr;
}

TSchSheet& TPhysicalSchServer::AddSheet(const QString& APath, bool AHeld) {
    Sheets.push_back(InterfacePtr<TSchSheet>(new TSchSheet(APath)));
    if (AHeld) Held << APath;
    return *Sheets.back();
}

TSchLibrary& TPhysicalSchServer::AddLibrary(const QString& APath, bool AHeld) {
    Libraries.push_back(InterfacePtr<TSchLibrary>(new TSchLibrary(APath)));
    if (AHeld) Held << APath;
    return *Libraries.back();
}

bool TPhysicalSchServer::Hold(const QString& APath) {
    const bool known =
        std::any_of(Sheets.begin(), Sheets.end(),
                    [&](const auto& s) { return s->Path.compare(APath, Qt::CaseInsensitive) == 0; }) ||
        std::any_of(Libraries.begin(), Libraries.end(),
                    [&](const auto& l) { return l->Path.compare(APath, Qt::CaseInsensitive) == 0; });
    if (known && !Held.contains(APath, Qt::CaseInsensitive)) Held << APath;
    return known;
}

// ---------------------------------------------------------------- PCB

QString TPcbState::ParameterText() const {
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

void TPcbFootprint::TransferAllPrimitivesBackFromBoard() {
    ++TakenBack;
    Members = Board->Primitives;
}

void TPcbFootprint::TransferAllPrimitivesOntoBoard() {
    ++HandedBack;
    Board->Primitives = Members;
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

TPcbPrimitive* TPcbBoard::AddTrack(TV6_Layer ALayer, std::array<int32_t, 4> ABounds, TPcbNet* ANet) {
    TPcbPrimitive* track = AddPrimitive(eTrackObject, ALayer, ABounds);
    if (ANet) {
        track->InNet = true;
        ANet->Members.push_back(InterfacePtr<IPCB_Primitive>(track));
    }
    return track;
}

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
    component->Bounds = {AX, AY, AX, AY};
    return component;
}

TPcbLibrary::TPcbLibrary(const QString& APath, TPhysicalPcbServer& AServer)
    : Path(APath)
    , Server(AServer)
    , Board(new TPcbBoard(APath, AServer)) {
    Server.Register(Board.Get());
}
TPcbLibrary::~TPcbLibrary() = default;

InterfacePtr<IInterface> TPcbLibrary::LibraryIterator_Create() {
    ++IteratorsMade;
    std::vector<InterfacePtr<IPCB_Primitive>> footprints;
    for (const auto& footprint : Footprints)
        footprints.push_back(InterfacePtr<IPCB_Primitive>(footprint.Get()));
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
    if (Current == AFootprint) Board->Put(pad);
    return pad;
}

void TPcbLibrary::Open(TPcbFootprint* AFootprint) {
    Current = AFootprint;
    Board->Primitives = AFootprint ? AFootprint->Members : std::vector<InterfacePtr<IPCB_Primitive>>();
}

TPhysicalPcbServer::TPhysicalPcbServer()
    : TFakeModuleT(QStringLiteral("PCB")) {}
TPhysicalPcbServer::~TPhysicalPcbServer() = default;

InterfacePtr<IPCB_Board> TPhysicalPcbServer::GetPCBBoardByPath(const QString& APath) {
    if (!Held.contains(APath, Qt::CaseInsensitive)) return nullptr;
    for (const auto& board : Boards)
        if (board->Path.compare(APath, Qt::CaseInsensitive) == 0) return board.Get();
    return nullptr;
}

InterfacePtr<IPCB_Library> TPhysicalPcbServer::GetPCBLibraryByPath(const QString& APath) {
    if (!Held.contains(APath, Qt::CaseInsensitive)) return nullptr;
    for (const auto& library : Libraries)
        if (library->Path.compare(APath, Qt::CaseInsensitive) == 0) return library.Get();
    return nullptr;
}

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
    const bool known =
        std::any_of(Boards.begin(), Boards.end(),
                    [&](const auto& b) { return b->Path.compare(APath, Qt::CaseInsensitive) == 0; }) ||
        std::any_of(Libraries.begin(), Libraries.end(),
                    [&](const auto& l) { return l->Path.compare(APath, Qt::CaseInsensitive) == 0; });
    if (known && !Held.contains(APath, Qt::CaseInsensitive)) Held << APath;
    return known;
}

} // namespace physical_editors
