/*
 * Gives rules, classes, rooms, spatial lines and VHDL entities their construction, copying,
 * display text and sort order. Constructors stamp the ObjectId that marks the type, and the Clone
 * methods start from a constructor and then copy fields one by one. Rule setters turn source texts
 * into small numbers through fixed tables or RoutingLayerOfText, while PCBLayerName goes the other
 * way, from a layer number to a name. The Compare functions take base pointers and cast them
 * unchecked, so a list must be sorted with the one that fits its objects.
 */
#include "atlasdesk/model/DesignIntent.h"

namespace atlasdesk {

namespace {

// The layer a routing-layer text names: 1 top, 2 to 15 mid layers, 32 bottom, 74 multi,
// 39 to 42 power planes, 0 anything else.
int32_t RoutingLayerOfText(const QString& Text) {
    const QString text = Text.trimmed().toUpper();
    if (text == QStringLiteral("TOP LAYER")) return 1;
    if (text == QStringLiteral("BOTTOM LAYER")) return 32;
    if (text == QStringLiteral("MULTI-LAYER")) return 74;
    const auto numbered = [&text](const QString& Prefix, int32_t Last) {
        if (!text.startsWith(Prefix)) return 0;
        bool ok = false;
        // The whole rest of the text must be a number, so MID LAYER 3X gives 0, as does MID LAYER
        // 15, which is past Last.
        const int32_t n = text.mid(Prefix.size()).toInt(&ok);
        return ok && n >= 1 && n <= Last ? n : 0;
    };
    // The offsets turn the printed number into the layer number: MID LAYER 1 becomes 2, MID LAYER
    // 14 becomes 15 and POWER PLANE 4 becomes 42.
    if (const int32_t mid = numbered(QStringLiteral("MID LAYER "), 14)) return mid + 1;
    if (const int32_t plane = numbered(QStringLiteral("POWER PLANE "), 4)) return plane + 38;
    return 0;
}

} // namespace

TLogicalRule::TLogicalRule(TSourceDocument* AOwner, uint8_t ARuleKind)
    : TConnective(AOwner)
    , RuleKind(ARuleKind) {
    ObjectId = eIdRule;
    Matched = false;
}

std::unique_ptr<TLogicalRule> TLogicalRule::Clone(TSourceDocument* AOwner) const {
    // The constructor sets the kind and ObjectId and leaves Matched false, whatever this rule's
    // Matched says. The rule's own fields are copied by hand: one added to the class needs a line
    // here, or the copy holds its default.
    auto copy = std::make_unique<TLogicalRule>(AOwner, RuleKind);
    copy->Scope1Expression = Scope1Expression;
    copy->Scope2Expression = Scope2Expression;
    copy->Attributes = Attributes;
    copy->Description = Description;
    copy->RuleName = RuleName;
    copy->UniqueId = UniqueId;
    copy->MaxWidth = MaxWidth, copy->MinWidth = MinWidth, copy->PreferedWidth = PreferedWidth;
    copy->ViaHole = ViaHole, copy->ViaWidth = ViaWidth, copy->MinViaHole = MinViaHole;
    copy->MaxViaHole = MaxViaHole, copy->MinViaWidth = MinViaWidth, copy->MaxViaWidth = MaxViaWidth;
    copy->ViaStyle = ViaStyle;
    copy->Topology = Topology;
    copy->Priority = Priority;
    copy->RoutingLayers = RoutingLayers;
    copy->DefinedByLogicalDocument = DefinedByLogicalDocument;
    copy->Enabled = Enabled;
    return copy;
}

void TLogicalRule::SetTopologyFromText(const QString& Text) {
    static const char* const names[] = {
        "SHORTEST",        "X-BIAS",    "Y-BIAS", "DAISY CHAIN", "START/END DAISY CHAIN",
        "MIN DAISY CHAIN", "STAR POINT"};
    // Reset first, so an unknown text ends as 0, the same value as SHORTEST; the array index is
    // the stored value.
    Topology = 0;
    for (uint8_t i = 0; i < std::size(names); ++i)
        if (Text.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) Topology = i;
}

void TLogicalRule::SetPriorityFromText(const QString& Text) {
    static const char* const names[] = {"HIGHEST", "HIGH", "MEDIUM", "LOW", "LOWEST"};
    // Stored values start at 1, so MEDIUM at index 2 becomes 3; without a match nothing is
    // assigned.
    for (uint8_t i = 0; i < std::size(names); ++i)
        if (Text.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) Priority = uint8_t(i + 1);
}

void TLogicalRule::SetRoutingLayerFromText(const QString& Text) {
    const int32_t layer = RoutingLayerOfText(Text);
    // Multi-layer (74), power planes (39 to 42) and unknown texts (0) have no slot in the array
    // and must leave before fill() wipes the present choice.
    if (layer < 1 || layer > 32) return;
    RoutingLayers.fill(0);
    // Layers count from 1 and slots from 0: MID LAYER 3 is layer 4 and lands in slot 3.
    RoutingLayers[size_t(layer - 1)] = 3;
}

bool TLogicalRule::HasRoutingLayers() const {
    for (uint8_t value : RoutingLayers)
        if (value != 0) return true;
    return false;
}

uint8_t TLogicalRule::RoutingLayer(int32_t Layer) const {
    return Layer >= 1 && Layer <= 32 ? RoutingLayers[size_t(Layer - 1)] : 0;
}

TChannelClass::TChannelClass(TSourceDocument* AOwner)
    : TLogicalClass(AOwner) {
    ObjectId = eIdChannelClass;
}

TComponentClass::TComponentClass(TSourceDocument* AOwner)
    : TLogicalClass(AOwner) {
    ObjectId = eIdComponentClass;
}

TNetClass::TNetClass(TSourceDocument* AOwner)
    : TLogicalClass(AOwner) {
    ObjectId = eIdNetClass;
}

TRoom::TRoom(TSourceDocument* AOwner)
    : TConnective(AOwner) {
    ObjectId = eIdRoom;
}

QString TRoom::GetLongDescriptor() {
    QString text = QStringLiteral("Room");
    // Empty parts are left out together with their blanks: room A with scope All on layer 1 reads
    // Room A (Scope=All) TopLayer.
    if (!RoomName.isEmpty()) text += u' ' + RoomName;
    if (!Scope1Expression.isEmpty()) text += QStringLiteral(" (Scope=") + Scope1Expression + u')';
    return text + u' ' + PCBLayerName(Layer);
}

void TRoom::AddPropertiesToTree(TXPTreeList* Tree) {
    TConnective::AddPropertiesToTree(Tree);
    AddTreeNameValue(Tree, QStringLiteral("Rule Name"), RoomName);
    AddTreeNameValue(Tree, QStringLiteral("Scope"), Scope1Expression);
    AddTreeNameValue(Tree, QStringLiteral("Layer"), PCBLayerName(Layer));
    AddTreeNameValue(Tree, QStringLiteral("Lx"), QString::number(LX));
    AddTreeNameValue(Tree, QStringLiteral("Ly"), QString::number(LY));
    AddTreeNameValue(Tree, QStringLiteral("Hx"), QString::number(HX));
    AddTreeNameValue(Tree, QStringLiteral("Hy"), QString::number(HY));
}

TSpatialLine::TSpatialLine(TSourceDocument* AOwner)
    : TConnective(AOwner) {
    ObjectId = eIdSpatialLine;
}

std::unique_ptr<TSpatialLine> TSpatialLine::Clone(TSourceDocument* AOwner) const {
    // TBusStructureCreator::AttachElement uses this to draw an element net along its bus. The copy
    // carries the same editor handles and the same net and sheet indexes, while its owner is the
    // document passed in.
    auto copy = std::make_unique<TSpatialLine>(AOwner);
    copy->SpatialMark = SpatialMark;
    copy->LX = LX, copy->LY = LY, copy->HX = HX, copy->HY = HY;
    copy->SCHObjectHandle = SCHObjectHandle;
    copy->PCBObjectHandle = PCBObjectHandle;
    copy->NetIndex_Flat = NetIndex_Flat;
    copy->NetIndex_Sheet = NetIndex_Sheet;
    copy->NetIndex_SubNet = NetIndex_SubNet;
    copy->SheetIndex_Logical = SheetIndex_Logical;
    copy->SheetIndex_Physical = SheetIndex_Physical;
    copy->ReaderFlag = ReaderFlag;
    copy->InferredFromHarness = InferredFromHarness;
    return copy;
}

QString TSpatialLine::GetLongDescriptor() {
    // Coordinates in the model's own units; the editor's unit texts come with its binding.
    return QStringLiteral("(%1,%2) To (%3,%4)").arg(LX).arg(LY).arg(HX).arg(HY);
}

TVHDLEntity::TVHDLEntity(TSourceDocument* AOwner)
    : TConnective(AOwner) {
    ObjectId = eIdVHDLEntity;
}

std::unique_ptr<TVHDLEntity> TVHDLEntity::Clone(TSourceDocument* AOwner) const {
    auto copy = std::make_unique<TVHDLEntity>(AOwner);
    copy->Name = Name;
    copy->AlternateName = AlternateName;
    copy->LocationX = LocationX;
    copy->LocationY = LocationY;
    return copy;
}

QString PCBLayerName(int32_t Layer) {
    static const char* const fixed[] = {"TopOverlay",  "BottomOverlay", "TopPaste",
                                        "BottomPaste", "TopSolder",     "BottomSolder"};
    static const char* const tail[] = {"DrillDrawing",  "MultiLayer",     "ConnectLayer", "BackGroundLayer",
                                       "DRCErrorLayer", "HighlightLayer", "GridColor1",   "GridColor10",
                                       "PadHoleLayer",  "ViaHoleLayer"};
    if (Layer == 0) return QStringLiteral("NoLayer");
    if (Layer == 1) return QStringLiteral("TopLayer");
    // The ranges are inclusive and each offset makes its series start at 1: layer 2 is MidLayer1,
    // 39 is InternalPlane1, 57 is Mechanical1.
    if (Layer >= 2 && Layer <= 31) return QStringLiteral("MidLayer%1").arg(Layer - 1);
    if (Layer == 32) return QStringLiteral("BottomLayer");
    // The array order is the layer order: 35 reads fixed[2], TopPaste, and 74 reads tail[1],
    // MultiLayer. The bounds match the array lengths and have to change with them.
    if (Layer >= 33 && Layer <= 38) return QLatin1String(fixed[Layer - 33]);
    if (Layer >= 39 && Layer <= 54) return QStringLiteral("InternalPlane%1").arg(Layer - 38);
    if (Layer == 55) return QStringLiteral("DrillGuide");
    if (Layer == 56) return QStringLiteral("KeepOutLayer");
    if (Layer >= 57 && Layer <= 72) return QStringLiteral("Mechanical%1").arg(Layer - 56);
    if (Layer >= 73 && Layer <= 82) return QLatin1String(tail[Layer - 73]);
    return QString();
}

int CompareRules(TAbstractObject* R, TAbstractObject* S) {
    if (!R || !S) return 0;
    const auto* r = static_cast<const TLogicalRule*>(R);
    const auto* s = static_cast<const TLogicalRule*>(S);
    if (const int c = ::CompareIntegers(r->RuleKind, s->RuleKind)) return c;
    const QString TLogicalRule::*texts[] = {&TLogicalRule::UniqueId,         &TLogicalRule::Attributes,
                                            &TLogicalRule::RuleName,         &TLogicalRule::Scope1Expression,
                                            &TLogicalRule::Scope2Expression, &TLogicalRule::Description};
    // The first field that differs decides; two rules equal in kind and in all six texts compare
    // as 0.
    for (const QString TLogicalRule::*text : texts)
        if (const int c = CompareStrings(r->*text, s->*text)) return c;
    return 0;
}

int CompareEntityNames(TAbstractObject* E, TAbstractObject* F) {
    if (!E || !F) return 0;
    return CompareStrings(static_cast<TVHDLEntity*>(E)->Name, static_cast<TVHDLEntity*>(F)->Name);
}

int CompareRoomNames(TAbstractObject* R, TAbstractObject* S) {
    if (!R || !S) return 0;
    return CompareStrings(static_cast<TRoom*>(R)->RoomName, static_cast<TRoom*>(S)->RoomName);
}

int CompareClassNames(TAbstractObject* C, TAbstractObject* D) {
    if (!C || !D) return 0;
    // Name is read through the shared base TLogicalClass, so one function serves every class
    // derived from it.
    return CompareStrings(static_cast<TLogicalClass*>(C)->Name, static_cast<TLogicalClass*>(D)->Name);
}

} // namespace atlasdesk
