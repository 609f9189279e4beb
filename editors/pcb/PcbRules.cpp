#include "editors/pcb/PcbRules.h"

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

#include <QPolygonF>
#include <QRectF>

#include <QRegularExpression>

#include "editors/pcb/PcbServer.h"
#include "editors/pcb/PcbView.h"
#include "rtl/idl/PCBServerInterfacesDefaults.h"

namespace pcb_editor {

namespace {

// What a rule holds; a board's rules are made again from its net classes at each ask, so
// a change a script makes to one stays with that rule object.
struct TRuleData {
    TRuleKind Kind = eRule_Clearance;
    QString Name, Comment, Scope1 = QStringLiteral("All"), Scope2 = QStringLiteral("All");
    QString NetClass; // empty: every net
    TRuleNetScope NetScope = eNetScope_DifferentNetsOnly;
    TRuleLayerKind LayerKind = eRuleLayerKind_SameLayer;
    bool DRCEnabled = true;
    uint16_t Priority = 1;
    THeldValues Values; // the values of its kind, by property name
    QString UniqueId;   // empty: made from the kind and name at the first ask
};

// Eight capital letters. A board's rule, made again at each ask, keeps its identifier
// because the identifier comes from what the board says of it; a made rule takes a serial.
QString RuleIdOf(uint64_t AKey) {
    QString id;
    for (int i = 0; i < 8; ++i, AKey /= 26)
        id += QChar(u'A' + int(AKey % 26));
    return id;
}

// Routing allowed on every signal layer (by its layer ID, which is its ordinal).
void AllowSignalLayers(THeldValues& AValues) {
    for (int64_t layer = eV6_TopLayer; layer <= eV6_BottomLayer; ++layer)
        AValues.Set("RoutingLayers", layer, true);
}

int32_t Units(double AMm) {
    return int32_t(AMm * cUnitsPerMm + (AMm < 0 ? -0.5 : 0.5));
}

// A violation of a rule found by its own check of a pair of objects.
InterfacePtr<IPCB_Violation> NewViolation(TPcbViolation AViolation, InterfacePtr<IPCB_Primitive> ARule,
                                          InterfacePtr<IPCB_Primitive> AFirst,
                                          InterfacePtr<IPCB_Primitive> ASecond);

// The object of this editor behind a primitive; nil for another's or none.
TPcbObject* ObjectOf(const InterfacePtr<IPCB_Primitive>& APrimitive) {
    if (!APrimitive) return nullptr;
    void* address = nullptr;
    try {
        address = APrimitive->I_ObjectAddress();
    } catch (const Exception&) {
        return nullptr;
    }
    const uintptr_t handle = reinterpret_cast<uintptr_t>(address);
    return handle <= UINT32_MAX ? TPcbBoard::Object(TPcbHandle(handle)) : nullptr;
}

// A track, or a via as a track of no length as wide as the via; nothing else. The copper
// layers it stands on run from Low to High in the stack (a via through the layers between
// its ends).
struct TCopperLine {
    QPointF A, B;
    double Width = 0;
    uint32_t Low = 0, High = 0;
};
std::optional<TCopperLine> CopperLineOf(const TPcbObject& AObject) {
    if (AObject.Kind == eTrackObject)
        return TCopperLine{QPointF(AObject.X, AObject.Y), QPointF(AObject.X2, AObject.Y2),
                           double(AObject.Width), AObject.Layer, AObject.Layer};
    if (AObject.Kind == eViaObject && !AObject.Layers.empty())
        return TCopperLine{QPointF(AObject.X, AObject.Y), QPointF(AObject.X, AObject.Y),
                           double(AObject.SizeX),
                           *std::min_element(AObject.Layers.begin(), AObject.Layers.end()),
                           *std::max_element(AObject.Layers.begin(), AObject.Layers.end())};
    return std::nullopt;
}

// The gap between the copper of two lines (0 where they touch or cross).
double CopperGap(const TCopperLine& L1, const TCopperLine& L2) {
    const auto cross = [](const QPointF& U, const QPointF& V) { return U.x() * V.y() - U.y() * V.x(); };
    const QPointF r = L1.B - L1.A, q = L2.B - L2.A;
    const double denominator = cross(r, q);
    double centres = 0;
    bool crossing = false;
    if (denominator != 0) {
        const double t = cross(L2.A - L1.A, q) / denominator, u = cross(L2.A - L1.A, r) / denominator;
        crossing = t >= 0 && t <= 1 && u >= 0 && u <= 1;
    }
    if (!crossing)
        centres = std::min({PcbSegmentDistance(L1.A, L2.A, L2.B), PcbSegmentDistance(L1.B, L2.A, L2.B),
                            PcbSegmentDistance(L2.A, L1.A, L1.B), PcbSegmentDistance(L2.B, L1.A, L1.B)});
    return std::max(0.0, centres - L1.Width / 2 - L2.Width / 2);
}

QString Mm(double AUnits) {
    return QString::number(AUnits / cUnitsPerMm, 'f', 4) + QStringLiteral(" mm");
}

std::optional<bool> ConditionHolds(const QString& ACondition, const QString& ANet, const QString& AClass);

// The class of the board's net classes that lists the net; nil for a net of the default
// class or none.
const TPcbNetClassRules* OwnNetClass(const TPcbBoard& ABoard, const TPcbObject* ANet) {
    if (!ANet) return nullptr;
    for (const TPcbNetClassRules& cls : ABoard.NetClassRules) {
        if (cls.IsDefault) continue;
        for (const TPcbObject* c : ABoard.OfKind(eClassObject))
            if (c->Name == cls.Name && c->Members.contains(ANet->Name)) return &cls;
    }
    return nullptr;
}

// Whether a scope expression takes in the object: "All", InNet('name'), InNetClass('name'),
// OnLayer('name') and the custom rules' conditions on A.NetName and A.NetClass. Any other
// expression is an error, not a guess.
bool ScopeHolds(const QString& AExpression, const TPcbObject& AObject) {
    const QString e = AExpression.trimmed();
    const TPcbObject* net = AObject.Kind == eNetObject ? &AObject : AObject.Net;
    const TPcbNetClassRules* own = AObject.Board ? OwnNetClass(*AObject.Board, net) : nullptr;
    const QString netName = net ? net->Name : QString();
    const QString netClass = own ? own->Name : net ? QStringLiteral("Default") : QString();
    if (e.isEmpty() || e.compare(QLatin1String("All"), Qt::CaseInsensitive) == 0) return true;
    static const QRegularExpression call(QStringLiteral(R"re(^(InNet|InNetClass|OnLayer)\s*\(\s*'([^']*)'\s*\)$)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = call.match(e);
    if (m.hasMatch()) {
        const QString what = m.captured(1).toLower(), name = m.captured(2);
        if (what == QLatin1String("innet")) return !netName.isEmpty() && netName == name;
        if (what == QLatin1String("innetclass")) return !netClass.isEmpty() && netClass == name;
        if (KicadLayerName(AObject.Layer) == name) return true;
        for (uint32_t layer : AObject.Layers)
            if (KicadLayerName(layer) == name) return true;
        return false;
    }
    if (const std::optional<bool> holds = ConditionHolds(e, netName, netClass)) return *holds;
    throw Exception(QStringLiteral("The scope \"%1\" is not one this editor evaluates: it reads All, InNet('...'), "
                                   "InNetClass('...'), OnLayer('...') and conditions on A.NetName and A.NetClass")
                        .arg(AExpression));
}

// What every rule answers, over its data.
template <class I> class TRuleT : public TInterfacedObject<I> {
public:
    explicit TRuleT(std::shared_ptr<TRuleData> AData)
        : D(std::move(AData)) {}
    // What the held layers read and write: the values of the rule's kind.
    THeldValues& HeldValues() override { return D->Values; }
    // The rule's own check of one object (P2 nil) or a pair: a violation, or nil when the
    // objects keep the rule. The kinds without a check of their own say so: the board's
    // RunBatchDesignRuleCheck runs KiCad's check of them.
    InterfacePtr<IPCB_Violation> ActualCheck(const InterfacePtr<IPCB_Primitive>& P1,
                                             const InterfacePtr<IPCB_Primitive>& P2) override {
        return Check(P1, P2);
    }
    TObjectId GetState_ObjectID() override { return eRuleObject; }
    bool GetState_Enabled() override { return true; }
    QString GetState_Scope1Expression() override { return D->Scope1; }
    QString GetState_Scope2Expression() override { return D->Scope2; }
    TRuleKind GetState_RuleKind() override { return D->Kind; }
    TRuleNetScope GetState_NetScope() override { return D->NetScope; }
    TRuleLayerKind GetState_LayerKind() override { return D->LayerKind; }
    QString GetState_Comment() override { return D->Comment; }
    QString GetState_Name() override { return D->Name; }
    bool GetState_DRCEnabled() override { return D->DRCEnabled; }
    QString GetState_UniqueId() override {
        if (D->UniqueId.isEmpty())
            D->UniqueId = RuleIdOf(qHash(QStringLiteral("%1|%2|%3").arg(int(D->Kind)).arg(D->Name, D->Scope1), 0x5eed));
        return D->UniqueId;
    }
    bool GetState_DefinedByLogicalDocument() override { return false; }
    void SetState_Scope1Expression(const QString& V) override { D->Scope1 = V; }
    void SetState_Scope2Expression(const QString& V) override { D->Scope2 = V; }
    void SetState_RuleKind(TRuleKind V) override {
        if (V != D->Kind) throw Exception(QStringLiteral("A rule keeps the kind it was made with"));
    }
    void SetState_NetScope(TRuleNetScope V) override { D->NetScope = V; }
    void SetState_LayerKind(TRuleLayerKind V) override { D->LayerKind = V; }
    void SetState_Comment(const QString& V) override { D->Comment = V; }
    void SetState_Name(const QString& V) override { D->Name = V; }
    void SetState_DRCEnabled(bool V) override { D->DRCEnabled = V; }
    void SetState_DefinedByLogicalDocument(bool) override {}
    uint16_t Priority() override { return D->Priority; }
    // The kinds of scope the expressions above name.
    bool ScopeKindIsValid(TScopeKind AKind) override {
        return AKind == eScopeKindBoard || AKind == eScopeKindLayer || AKind == eScopeKindNetClass ||
               AKind == eScopeKindNet;
    }
    bool Scope1Includes(const InterfacePtr<IPCB_Primitive>& P) override { return Includes(D->Scope1, P); }
    bool Scope2Includes(const InterfacePtr<IPCB_Primitive>& P) override { return Includes(D->Scope2, P); }
    bool NetScopeMatches(const InterfacePtr<IPCB_Primitive>& P1, const InterfacePtr<IPCB_Primitive>& P2) override {
        if (D->NetScope == eNetScope_AnyNet) return true;
        const TPcbObject* o1 = ObjectOf(P1);
        const TPcbObject* o2 = ObjectOf(P2);
        if (!o1 || !o2) return false;
        const TPcbObject* n1 = o1->Kind == eNetObject ? o1 : o1->Net;
        const TPcbObject* n2 = o2->Kind == eNetObject ? o2 : o2->Net;
        const bool same = n1 && n1 == n2;
        return D->NetScope == eNetScope_SameNetOnly ? same : !same;
    }
    bool CheckUnaryScope(const InterfacePtr<IPCB_Primitive>& P) override { return Scope1Includes(P); }
    // Either object may stand in the first scope, the other in the second.
    bool CheckBinaryScope(const InterfacePtr<IPCB_Primitive>& P1, const InterfacePtr<IPCB_Primitive>& P2) override {
        if (!NetScopeMatches(P1, P2)) return false;
        return (Scope1Includes(P1) && Scope2Includes(P2)) || (Scope1Includes(P2) && Scope2Includes(P1));
    }
    bool IsUnary() override { return D->Kind == eRule_MaxMinWidth; }
    QString GetState_ScopeDescriptorString() override {
        return IsUnary() ? D->Scope1 : QStringLiteral("(%1),(%2)").arg(D->Scope1, D->Scope2);
    }
    QString GetState_ShortDescriptorString() override { return D->Name; }
    QString GetState_DescriptorString() override {
        return QStringLiteral("%1 (%2)").arg(D->Name, GetState_ScopeDescriptorString());
    }
    QString GetState_Identifier() override { return GetState_DescriptorString(); }
    QString GetState_DataSummaryString() override { return QString(); }
    // A rule answers as an object of the board: what it is, and the marks a script sets on it
    // while it holds the rule (the board makes its rules again at each ask). A rule stands on
    // no layer, in no group and is drawn nowhere.
#define RULE_MARK(Name, Default)                                                                             \
    bool GetState_##Name() override {                                                                        \
        return Mark(#Name, Default);                                                                         \
    }                                                                                                        \
    void SetState_##Name(bool AValue) override {                                                             \
        D->Values.Set<bool>("~" #Name, AValue != (Default));                                                 \
    }
    RULE_MARK(Selected, false)
    RULE_MARK(IsPreRoute, false)
    RULE_MARK(PadCacheRobotFlag, false)
    RULE_MARK(Used, false)
    RULE_MARK(DRCError, false)
    RULE_MARK(MiscFlag1, false)
    RULE_MARK(MiscFlag2, false)
    RULE_MARK(MiscFlag3, false)
    RULE_MARK(Enabled_Direct, true)
    RULE_MARK(Enabled_vNet, true)
    RULE_MARK(Enabled_vPolygon, true)
    RULE_MARK(Enabled_vComponent, true)
    RULE_MARK(Enabled_vCoordinate, true)
    RULE_MARK(Enabled_vDimension, true)
    RULE_MARK(EnableDraw, true)
    RULE_MARK(AllowGlobalEdit, true)
#undef RULE_MARK
    bool GetState_InSelectionMemory(int32_t Index) override {
        return D->Values.Get<bool>("~Memory", Memory(Index));
    }
    void SetState_InSelectionMemory(int32_t Index, bool Value) override {
        D->Values.Set<bool>("~Memory", Memory(Index), Value);
    }
    uint16_t GetState_Index() override {
        return uint16_t(D->Values.Get<int32_t>("~Index"));
    }
    void SetState_Index(uint16_t Value) override {
        D->Values.Set<int32_t>("~Index", Value);
    }
    int32_t GetState_UnionIndex() override {
        return D->Values.Get<int32_t>("~UnionIndex");
    }
    void SetState_UnionIndex(int32_t Value) override {
        D->Values.Set<int32_t>("~UnionIndex", Value);
    }
    InterfacePtr<IPCB_Board> GetState_Board() override {
        return nullptr;
    }
    TV6_Layer GetState_Layer() override {
        return eV6_NoLayer;
    }
    uint32_t GetState_V7Layer() override {
        return 0;
    }
    bool GetState_Moveable() override {
        return false;
    }
    bool GetState_UserRouted() override {
        return false;
    }
    bool GetState_TearDrop() override {
        return false;
    }
    bool GetState_IsTenting() override {
        return false;
    }
    bool GetState_IsTenting_Top() override {
        return false;
    }
    bool GetState_IsTenting_Bottom() override {
        return false;
    }
    bool GetState_IsTestPoint_Top() override {
        return false;
    }
    bool GetState_IsTestPoint_Bottom() override {
        return false;
    }
    bool GetState_IsAssyTestPoint_Top() override {
        return false;
    }
    bool GetState_IsAssyTestPoint_Bottom() override {
        return false;
    }
    bool GetState_IsKeepout() override {
        return false;
    }
    bool GetState_PolygonOutline() override {
        return false;
    }
    bool GetState_InBoard() override {
        return false;
    }
    bool GetState_InPolygon() override {
        return false;
    }
    bool GetState_InComponent() override {
        return false;
    }
    bool GetState_InNet() override {
        return false;
    }
    bool GetState_InCoordinate() override {
        return false;
    }
    bool GetState_InDimension() override {
        return false;
    }
    bool GetState_IsElectricalPrim() override {
        return false;
    }
    QString GetState_ObjectIDString() override {
        return QStringLiteral("Rule");
    }
    QString GetState_DetailString() override {
        return GetState_DescriptorString();
    }
    int32_t GetState_PasteMaskExpansion() override {
        return 0;
    }
    int32_t GetState_SolderMaskExpansion() override {
        return 0;
    }
    InterfacePtr<IPCB_Net> GetState_Net() override {
        return nullptr;
    }
    InterfacePtr<IPCB_Component> GetState_Component() override {
        return nullptr;
    }
    InterfacePtr<IPCB_Polygon> GetState_Polygon() override {
        return nullptr;
    }
    InterfacePtr<IPCB_Coordinate> GetState_Coordinate() override {
        return nullptr;
    }
    InterfacePtr<IPCB_Dimension> GetState_Dimension() override {
        return nullptr;
    }
    // The rules' view ids follow their kinds' order, the assembly test points' last.
    TViewableObjectID GetState_ViewableObjectID() override {
        if (D->Kind == eRule_AssyTestPointStyle) return eViewableObject_Rule_AssyTestPointStyle;
        if (D->Kind == eRule_AssyTestPointUsage) return eViewableObject_Rule_AssyTestPointUsage;
        return TViewableObjectID(eViewableObject_Rule_Clearance + int(D->Kind));
    }
    void* I_ObjectAddress() override {
        return this;
    }
    TPcbCoordRect BoundingRectangle() override {
        return TPcbCoordRect{};
    }
    TPcbCoordRect BoundingRectangleForSelection() override {
        return TPcbCoordRect{};
    }
    TPcbCoordRect BoundingRectangleForPainting() override {
        return TPcbCoordRect{};
    }
    bool IsHidden() override {
        return false;
    }
    bool IsFreePrimitive() override {
        return true;
    }
    // A rule is no object on the board's drawing: it has no place, layer or owner to change.
    void BeginModify() override {}
    void EndModify() override {}
    void CancelModify() override {}
    void GraphicallyInvalidate() override {}
    [[noreturn]] void Nowhere(const char* AWhat) const {
        throw Exception(QStringLiteral("%1 is a rule, not an object of the board's drawing: it has no %2")
                            .arg(Title(), QLatin1String(AWhat)));
    }
    void MoveByXY(int32_t, int32_t) override { Nowhere("place to move"); }
    void MoveToXY(int32_t, int32_t) override { Nowhere("place to move"); }
    void RotateBy(double) override { Nowhere("turn"); }
    void FlipXY(int32_t, TMirrorOperation) override { Nowhere("side to flip"); }
    void Mirror(int32_t, TMirrorOperation) override { Nowhere("place to mirror"); }
    void SwapLayerPairs() override { Nowhere("layer to swap"); }
    void SetState_Layer(TV6_Layer) override { Nowhere("layer (its scope names the layers it covers)"); }
    void SetState_V7Layer(uint32_t) override { Nowhere("layer (its scope names the layers it covers)"); }
    void SetState_Net(const InterfacePtr<IPCB_Net>&) override { Nowhere("net (its scope names the nets it covers)"); }
    void SetState_Board(const InterfacePtr<IPCB_Board>&) override { Nowhere("board to move to (the board's files give its rules)"); }
    void SetState_Component(const InterfacePtr<IPCB_Component>&) override { Nowhere("component"); }
    void SetState_Polygon(const InterfacePtr<IPCB_Polygon>&) override { Nowhere("polygon"); }
    void SetState_Coordinate(const InterfacePtr<IPCB_Coordinate>&) override { Nowhere("coordinate"); }
    void SetState_Dimension(const InterfacePtr<IPCB_Dimension>&) override { Nowhere("dimension"); }
    void SetState_Enabled(bool) override { Nowhere("enabling of its own (its DRCEnabled turns its check off)"); }
    void SetState_InBoard(bool) override { Nowhere("place on the board"); }
    void SetState_InComponent(bool) override { Nowhere("component"); }
    void SetState_InNet(bool) override { Nowhere("net (its scope names the nets it covers)"); }
    void SetState_InPolygon(bool) override { Nowhere("polygon"); }
    void SetState_InCoordinate(bool) override { Nowhere("coordinate"); }
    void SetState_InDimension(bool) override { Nowhere("dimension"); }
    void SetState_Moveable(bool) override { Nowhere("place to move"); }
    void SetState_UserRouted(bool) override { Nowhere("routing"); }
    void SetState_TearDrop(bool) override { Nowhere("teardrop"); }
    void SetState_IsTenting(bool) override { Nowhere("mask to tent"); }
    void SetState_IsTenting_Top(bool) override { Nowhere("mask to tent"); }
    void SetState_IsTenting_Bottom(bool) override { Nowhere("mask to tent"); }
    void SetState_IsTestPoint_Top(bool) override { Nowhere("test point"); }
    void SetState_IsTestPoint_Bottom(bool) override { Nowhere("test point"); }
    void SetState_IsAssyTestPoint_Top(bool) override { Nowhere("test point"); }
    void SetState_IsAssyTestPoint_Bottom(bool) override { Nowhere("test point"); }
    void SetState_IsKeepout(bool) override { Nowhere("keep-out"); }
    void SetState_PolygonOutline(bool) override { Nowhere("polygon outline"); }
    void Export_ToParameters(char*) override {
        throw Exception(QStringLiteral("Export_ToParameters writes into a buffer whose size the editor cannot "
                                       "check: a script reads %1's properties instead")
                            .arg(Title()));
    }
    int32_t RequiredParamterSpace() override { return 0; }
    // What a script changes on a rule stays with the rule object: the KiCad files that gave
    // it (net classes, custom rules, the board setup) are not written from it.
    bool IsSaveable(TTrackwellFileFormatVersion) override {
        return false;
    }
    // A rule's own plane connection: a plane or polygon connect rule's (KiCad's zone_connection,
    // thermal_spoke_width and min_resolved_spokes constraints), as the rule holds it; a plane
    // clearance rule's clearance. The held values answer through the kind's own getters.
    TPlaneConnectStyle GetState_PowerPlaneConnectStyle() override {
        if constexpr (std::is_base_of_v<IPCB_PowerPlaneConnectStyleRule, I>)
            return I::GetState_PlaneConnectStyle();
        else if constexpr (std::is_base_of_v<IPCB_PolygonConnectStyleRule, I>)
            return I::GetState_ConnectStyle();
        else
            NoPlaneConnection("plane connection style");
    }
    int32_t GetState_ReliefConductorWidth() override {
        if constexpr (std::is_base_of_v<IPCB_PowerPlaneConnectStyleRule, I> ||
                      std::is_base_of_v<IPCB_PolygonConnectStyleRule, I>)
            return I::GetState_ReliefConductorWidth();
        else
            NoPlaneConnection("relief conductor width");
    }
    int32_t GetState_ReliefEntries() override {
        if constexpr (std::is_base_of_v<IPCB_PowerPlaneConnectStyleRule, I> ||
                      std::is_base_of_v<IPCB_PolygonConnectStyleRule, I>)
            return I::GetState_ReliefEntries();
        else
            NoPlaneConnection("number of relief entries");
    }
    int32_t GetState_ReliefAirGap() override {
        if constexpr (std::is_base_of_v<IPCB_PowerPlaneConnectStyleRule, I>)
            return I::GetState_ReliefAirGap();
        else
            NoPlaneConnection("relief air gap");
    }
    int32_t GetState_PowerPlaneReliefExpansion() override {
        if constexpr (std::is_base_of_v<IPCB_PowerPlaneConnectStyleRule, I>)
            return I::GetState_ReliefExpansion();
        else
            NoPlaneConnection("plane relief expansion");
    }
    int32_t GetState_PowerPlaneClearance() override {
        if constexpr (std::is_base_of_v<IPCB_PowerPlaneClearanceRule, I>)
            return I::GetState_Clearance();
        else
            NoPlaneConnection("plane clearance");
    }

protected:
    [[noreturn]] void NoPlaneConnection(const char* AWhat) const {
        throw Exception(QStringLiteral("%1 gives no %2: KiCad sets how pads join a zone on each zone (its pad "
                                       "connection, thermal gap and spoke width) and in its zone_connection, "
                                       "thermal_spoke_width and min_resolved_spokes rules (the board's polygon "
                                       "connect style rules)")
                            .arg(Title(), QLatin1String(AWhat)));
    }
    bool Mark(const char* AName, bool ADefault) const {
        return D->Values.Get<bool>(std::string("~") + AName) != ADefault;
    }
    static int64_t Memory(int32_t AIndex) {
        if (AIndex < 0 || AIndex > 15)
            throw Exception(
                QStringLiteral("The PCB editor keeps selection memories 0 to 15, not %1").arg(AIndex));
        return AIndex;
    }
    // An object of no board of this editor is in no scope.
    static bool Includes(const QString& AScope, const InterfacePtr<IPCB_Primitive>& P) {
        const TPcbObject* object = ObjectOf(P);
        return object && ScopeHolds(AScope, *object);
    }
    virtual InterfacePtr<IPCB_Violation> Check(const InterfacePtr<IPCB_Primitive>&,
                                               const InterfacePtr<IPCB_Primitive>&) {
        throw Exception(
            QStringLiteral("%1: the editor checks this kind of rule only in the board's design rule "
                           "check (RunBatchDesignRuleCheck, KiCad's check), not one object at a time")
                .arg(Title()));
    }
    // A violation of this rule by the objects.
    InterfacePtr<IPCB_Violation> Violated(const QString& ACode, const QString& AText,
                                          const InterfacePtr<IPCB_Primitive>& P1,
                                          const InterfacePtr<IPCB_Primitive>& P2) {
        TPcbViolation v;
        v.Code = ACode;
        v.Text = AText;
        v.Rule = D->Name;
        v.Severity = QStringLiteral("error");
        return NewViolation(std::move(v), InterfacePtr<IPCB_Primitive>(static_cast<IPCB_Rule*>(this)), P1,
                            P2);
    }
    // How the rule's messages name it.
    QString Title() const { return D->Name.isEmpty() ? QStringLiteral("Unnamed rule") : D->Name; }
    // A distance the rule holds, in millimetres for its summary.
    double HeldMm(const char* AName, int64_t AIndex = 0) const {
        return D->Values.Get<int32_t>(AName, AIndex) / cUnitsPerMm;
    }
    std::shared_ptr<TRuleData> D;
};

class TClearanceRule : public TRuleT<IPCB_ClearanceConstraintHeld> {
public:
    using TRuleT::TRuleT;
    bool PrimitivesViolate(const InterfacePtr<IPCB_Primitive>& P1,
                           const InterfacePtr<IPCB_Primitive>& P2) override {
        return Check(P1, P2) != nullptr;
    }
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Clearance = %1mm").arg(HeldMm("Gap"), 0, 'g', 6);
    }

protected:
    // Tracks and vias of two nets on a layer they share, nearer than the gap. Other objects
    // (pads, zones, texts) are measured by the board's check.
    InterfacePtr<IPCB_Violation> Check(const InterfacePtr<IPCB_Primitive>& P1,
                                       const InterfacePtr<IPCB_Primitive>& P2) override {
        const TPcbObject* o1 = ObjectOf(P1);
        const TPcbObject* o2 = ObjectOf(P2);
        if (!o1 || !o2)
            throw Exception(
                QStringLiteral("%1: a clearance is checked between two objects of a board").arg(Title()));
        const std::optional<TCopperLine> l1 = CopperLineOf(*o1), l2 = CopperLineOf(*o2);
        if (!l1 || !l2)
            throw Exception(
                QStringLiteral("%1: the rule's own check measures tracks and vias; the board's design "
                               "rule check (RunBatchDesignRuleCheck) measures the other objects")
                    .arg(Title()));
        if (o1 == o2 || (o1->Net && o1->Net == o2->Net)) return nullptr;
        if (l1->High < l2->Low || l2->High < l1->Low) return nullptr;
        const double gap = CopperGap(*l1, *l2);
        const int32_t rule = GetState_Gap();
        if (gap >= rule) return nullptr;
        return Violated(QStringLiteral("clearance"),
                        QStringLiteral("Clearance violation (%1 clearance %2; actual %3)")
                            .arg(D->Name, Mm(rule), Mm(gap)),
                        P1, P2);
    }
};

class TWidthRule : public TRuleT<IPCB_MaxMinWidthConstraintHeld> {
public:
    using TRuleT::TRuleT;
    QString GetState_DataSummaryString() override {
        const int64_t top = eV6_TopLayer;
        return QStringLiteral("Pref Width = %1mm   Min Width = %2mm   Max Width = %3mm")
            .arg(HeldMm("FavoredWidth", top), 0, 'g', 6)
            .arg(HeldMm("MinWidth", top), 0, 'g', 6)
            .arg(HeldMm("MaxWidth", top), 0, 'g', 6);
    }

protected:
    // A track narrower or wider than the rule allows on its layer.
    InterfacePtr<IPCB_Violation> Check(const InterfacePtr<IPCB_Primitive>& P1,
                                       const InterfacePtr<IPCB_Primitive>&) override {
        const TPcbObject* o = ObjectOf(P1);
        if (!o || o->Kind != eTrackObject)
            throw Exception(QStringLiteral("%1: a width rule checks a track of a board").arg(Title()));
        const int32_t least = GetState_MinWidth(o->Layer), most = GetState_MaxWidth(o->Layer);
        if (o->Width >= least && (most <= 0 || o->Width <= most)) return nullptr;
        return Violated(QStringLiteral("track_width"),
                        QStringLiteral("Track width (%1 %2 %3; actual %4)")
                            .arg(D->Name, o->Width < least ? QStringLiteral("min") : QStringLiteral("max"),
                                 Mm(o->Width < least ? least : most), Mm(o->Width)),
                        P1, nullptr);
    }
};

class TAnnularRingRule : public TRuleT<IPCB_MinimumAnnularRingHeld> {
public:
    using TRuleT::TRuleT;
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Minimum = %1mm").arg(HeldMm("Minimum"), 0, 'g', 6);
    }
};

class THoleSizeRule : public TRuleT<IPCB_MaxMinHoleSizeConstraintHeld> {
public:
    using TRuleT::TRuleT;
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Min = %1mm   Max = %2mm")
            .arg(HeldMm("MinLimit"), 0, 'g', 6)
            .arg(HeldMm("MaxLimit"), 0, 'g', 6);
    }
};

class TLengthRule : public TRuleT<IPCB_MaxMinLengthConstraintHeld> {
public:
    using TRuleT::TRuleT;
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Min = %1mm   Max = %2mm")
            .arg(HeldMm("MinLimit"), 0, 'g', 6)
            .arg(HeldMm("MaxLimit"), 0, 'g', 6);
    }
};

class TViaCountRule : public TRuleT<IPCB_MaximumViaCountRuleHeld> {
public:
    using TRuleT::TRuleT;
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Maximum = %1").arg(GetState_Limit());
    }
};

class THoleToHoleRule : public TRuleT<IPCB_HoleToHoleClearanceRuleHeld> {
public:
    using TRuleT::TRuleT;
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Hole To Hole Clearance = %1mm").arg(HeldMm("Gap"), 0, 'g', 6);
    }
};

class TSolderMaskSliverRule : public TRuleT<IPCB_MinimumSolderMaskSliverRuleHeld> {
public:
    using TRuleT::TRuleT;
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Minimum Solder Mask Sliver = %1mm")
            .arg(HeldMm("MinSolderMaskSliver"), 0, 'g', 6);
    }
};

// Matched lengths are measured over whole nets, which only the board's check does.
class TMatchedLengthsRule : public TRuleT<IPCB_MatchedNetLengthsConstraintHeld> {
public:
    using TRuleT::TRuleT;
    InterfacePtr<IPCB_Violation> MatchLengthForFromTo(const InterfacePtr<IPCB_Primitive>& P1,
                                                      const InterfacePtr<IPCB_Primitive>& P2) override {
        return Check(P1, P2);
    }
    InterfacePtr<IPCB_Violation> MatchLengthForNet(const InterfacePtr<IPCB_Primitive>& P1,
                                                   const InterfacePtr<IPCB_Primitive>& P2) override {
        return Check(P1, P2);
    }
};

class TRoutingLayersRule : public TRuleT<IPCB_RoutingLayersRuleHeld> {
public:
    using TRuleT::TRuleT;
    // Every signal layer allowed again, as a new rule has them.
    void ResetRoutingLayers() override { AllowSignalLayers(D->Values); }
};

// The room a confinement keeps components in or out of: its place and outline, which
// RotateAroundXY turns about a point.
class TConfinementRule : public TRuleT<IPCB_ConfinementConstraintHeld> {
public:
    using TRuleT::TRuleT;
    void RotateAroundXY(int32_t AX, int32_t AY, double AAngle) override {
        const double a = AAngle * M_PI / 180, c = std::cos(a), s = std::sin(a);
        const auto turn = [&](double X, double Y) {
            return QPointF(AX + (X - AX) * c - (Y - AY) * s, AY + (X - AX) * s + (Y - AY) * c);
        };
        const QPointF at = turn(GetState_XLocation(), GetState_YLocation());
        SetState_XLocation(int32_t(std::lround(at.x())));
        SetState_YLocation(int32_t(std::lround(at.y())));
        const TPcbCoordRect r = GetState_BoundingRectangle();
        QPolygonF corners;
        for (const QPointF& p : {QPointF(r.left, r.bottom), QPointF(r.right, r.bottom),
                                 QPointF(r.right, r.top), QPointF(r.left, r.top)})
            corners << turn(p.x(), p.y());
        const QRectF box = corners.boundingRect();
        SetState_BoundingRectangle(
            TPcbCoordRect{int32_t(std::lround(box.left())), int32_t(std::lround(box.top())),
                          int32_t(std::lround(box.right())), int32_t(std::lround(box.bottom()))});
    }
};

// Signal stimuli drive a signal-integrity simulation, which no module of this installation runs.
class TSignalStimulusRule : public TRuleT<IPCB_SignalStimulusHeld> {
public:
    using TRuleT::TRuleT;
    void Export_ToStmFile(const QString& AFilename) override {
        throw Exception(
            QStringLiteral("%1: no signal-integrity simulator is installed to read a stimulus file (%2 "
                           "is not written)")
                .arg(Title(), AFilename));
    }
};

// A KiCad board has no internal plane layers (planes are zones on signal layers), so no
// net is an internal plane's.
class TSMDToPlaneRule : public TRuleT<IPCB_SMDToPlaneConstraintHeld> {
public:
    using TRuleT::TRuleT;
    bool IsInternalPlaneNet(const InterfacePtr<IPCB_Net>&, const InterfacePtr<IPCB_Board>&) override {
        return false;
    }
};

// The kinds that have no values of their own: they hold their scope, name and checks.
class TPlainRule : public TRuleT<IPCB_RuleHeld> {
public:
    using TRuleT::TRuleT;
};

template <class C> InterfacePtr<IPCB_Rule> MakeRule(std::shared_ptr<TRuleData> AData) {
    return InterfacePtr<IPCB_Rule>(new C(std::move(AData)));
}

// The class of each rule kind's objects (a kind whose values are all held is the plain
// rule over its held base); the kinds not listed are plain rules.
const std::map<TRuleKind, InterfacePtr<IPCB_Rule> (*)(std::shared_ptr<TRuleData>)>& RuleClasses() {
    static const std::map<TRuleKind, InterfacePtr<IPCB_Rule> (*)(std::shared_ptr<TRuleData>)> classes = {
        {eRule_Clearance, &MakeRule<TClearanceRule>},
        {eRule_ParallelSegment, &MakeRule<TRuleT<IPCB_ParallelSegmentConstraintHeld>>},
        {eRule_MaxMinWidth, &MakeRule<TWidthRule>},
        {eRule_MaxMinLength, &MakeRule<TLengthRule>},
        {eRule_MatchedLengths, &MakeRule<TMatchedLengthsRule>},
        {eRule_DaisyChainStubLength, &MakeRule<TRuleT<IPCB_DaisyChainStubLengthConstraintHeld>>},
        {eRule_PowerPlaneConnectStyle, &MakeRule<TRuleT<IPCB_PowerPlaneConnectStyleRuleHeld>>},
        {eRule_RoutingTopology, &MakeRule<TRuleT<IPCB_RoutingTopologyRuleHeld>>},
        {eRule_RoutingPriority, &MakeRule<TRuleT<IPCB_RoutingPriorityRuleHeld>>},
        {eRule_RoutingLayers, &MakeRule<TRoutingLayersRule>},
        {eRule_RoutingCornerStyle, &MakeRule<TRuleT<IPCB_RoutingCornerStyleRuleHeld>>},
        {eRule_RoutingViaStyle, &MakeRule<TRuleT<IPCB_RoutingViaStyleRuleHeld>>},
        {eRule_PowerPlaneClearance, &MakeRule<TRuleT<IPCB_PowerPlaneClearanceRuleHeld>>},
        {eRule_SolderMaskExpansion, &MakeRule<TRuleT<IPCB_SolderMaskExpansionRuleHeld>>},
        {eRule_PasteMaskExpansion, &MakeRule<TRuleT<IPCB_PasteMaskExpansionRuleHeld>>},
        {eRule_ShortCircuit, &MakeRule<TRuleT<IPCB_ShortCircuitConstraintHeld>>},
        {eRule_BrokenNets, &MakeRule<TRuleT<IPCB_BrokenNetRuleHeld>>},
        {eRule_ViasUnderSMD, &MakeRule<TRuleT<IPCB_ViasUnderSMDConstraintHeld>>},
        {eRule_MaximumViaCount, &MakeRule<TViaCountRule>},
        {eRule_MinimumAnnularRing, &MakeRule<TAnnularRingRule>},
        {eRule_PolygonConnectStyle, &MakeRule<TRuleT<IPCB_PolygonConnectStyleRuleHeld>>},
        {eRule_AcuteAngle, &MakeRule<TRuleT<IPCB_AcuteAngleHeld>>},
        {eRule_ConfinementConstraint, &MakeRule<TConfinementRule>},
        {eRule_SMDToCorner, &MakeRule<TRuleT<IPCB_SMDToCornerConstraintHeld>>},
        {eRule_ComponentClearance, &MakeRule<TRuleT<IPCB_ComponentClearanceConstraintHeld>>},
        {eRule_ComponentRotations, &MakeRule<TRuleT<IPCB_ComponentRotationsRuleHeld>>},
        {eRule_PermittedLayers, &MakeRule<TRuleT<IPCB_PermittedLayersRuleHeld>>},
        {eRule_SignalStimulus, &MakeRule<TSignalStimulusRule>},
        {eRule_Overshoot_FallingEdge, &MakeRule<TRuleT<IPCB_MaxOvershootFallHeld>>},
        {eRule_Overshoot_RisingEdge, &MakeRule<TRuleT<IPCB_MaxOvershootRiseHeld>>},
        {eRule_Undershoot_FallingEdge, &MakeRule<TRuleT<IPCB_MaxUndershootFallHeld>>},
        {eRule_Undershoot_RisingEdge, &MakeRule<TRuleT<IPCB_MaxUndershootRiseHeld>>},
        {eRule_MaxMinImpedance, &MakeRule<TRuleT<IPCB_RuleMaxMinImpedanceHeld>>},
        {eRule_SignalTopValue, &MakeRule<TRuleT<IPCB_RuleMinSignalTopValueHeld>>},
        {eRule_SignalBaseValue, &MakeRule<TRuleT<IPCB_RuleMaxSignalBaseValueHeld>>},
        {eRule_FlightTime_RisingEdge, &MakeRule<TRuleT<IPCB_RuleFlightTime_RisingEdgeHeld>>},
        {eRule_FlightTime_FallingEdge, &MakeRule<TRuleT<IPCB_RuleFlightTime_FallingEdgeHeld>>},
        {eRule_MaxSlope_RisingEdge, &MakeRule<TRuleT<IPCB_RuleMaxSlopeRisingEdgeHeld>>},
        {eRule_MaxSlope_FallingEdge, &MakeRule<TRuleT<IPCB_RuleMaxSlopeFallingEdgeHeld>>},
        {eRule_SupplyNets, &MakeRule<TRuleT<IPCB_RuleSupplyNetsHeld>>},
        {eRule_MaxMinHoleSize, &MakeRule<THoleSizeRule>},
        {eRule_TestPointStyle, &MakeRule<TRuleT<IPCB_TestPointStyleRuleHeld>>},
        {eRule_TestPointUsage, &MakeRule<TRuleT<IPCB_TestPointUsageHeld>>},
        {eRule_SMDToPlane, &MakeRule<TSMDToPlaneRule>},
        {eRule_SMDNeckDown, &MakeRule<TRuleT<IPCB_SMDNeckDownConstraintHeld>>},
        {eRule_LayerPair, &MakeRule<TRuleT<IPCB_LayerPairsRuleHeld>>},
        {eRule_FanoutControl, &MakeRule<TRuleT<IPCB_FanoutControlRuleHeld>>},
        {eRule_MaxMinHeight, &MakeRule<TRuleT<IPCB_MaxMinHeightConstraintHeld>>},
        // One object answers both forms of the differential pairs' gaps; a layer ordinal is its
        // layer's ID, so both index one set of values.
        {eRule_DifferentialPairsRouting, &MakeRule<TRuleT<IPCB_DifferentialPairsRoutingRule2Held>>},
        {eRule_HoleToHoleClearance, &MakeRule<THoleToHoleRule>},
        {eRule_MinimumSolderMaskSliver, &MakeRule<TSolderMaskSliverRule>},
        {eRule_SilkscreenOverComponentPads, &MakeRule<TRuleT<IPCB_SilkscreenOverComponentPadsRuleHeld>>},
        {eRule_SilkToSilkClearance, &MakeRule<TRuleT<IPCB_SilkToSilkClearanceRuleHeld>>},
        {eRule_NetAntennae, &MakeRule<TRuleT<IPCB_CheckNetAntennaeRuleHeld>>},
    };
    return classes;
}

InterfacePtr<IPCB_Rule> RuleOf(std::shared_ptr<TRuleData> AData) {
    const auto& classes = RuleClasses();
    const auto it = classes.find(AData->Kind);
    return it == classes.end() ? MakeRule<TPlainRule>(std::move(AData)) : it->second(std::move(AData));
}

// What a new rule of the kind holds before anything is set: a KiCad board's hole sizes are
// absolute, and a new routing-layers rule allows every signal layer.
std::shared_ptr<TRuleData> NewRuleData(TRuleKind AKind) {
    auto data = std::make_shared<TRuleData>();
    data->Kind = AKind;
    if (AKind == eRule_MaxMinHoleSize) data->Values.Set("AbsoluteValues", true);
    if (AKind == eRule_RoutingLayers) AllowSignalLayers(data->Values);
    return data;
}

// The scope of a class's rules as the rule language writes it.
QString ClassScope(const TPcbNetClassRules& AClass) {
    return AClass.IsDefault ? QStringLiteral("All") : QStringLiteral("InNetClass('%1')").arg(AClass.Name);
}

// The rules a net class gives, each named after its kind and the class: its clearance, its
// track width, its differential pairs' gap and its vias' diameter and drill. Each value sets
// the kind's properties (the minimum, maximum and preferred alike, of every layer where the
// property is an array).
struct TClassRuleKind {
    TRuleKind Kind;
    const char* Prefix;
    double TPcbNetClassRules::*Mm;
    std::array<const char*, 3> Properties;
    bool PerLayer = false;
    double TPcbNetClassRules::*HoleMm = nullptr; // the vias' drill
};
const TClassRuleKind cClassRuleKinds[] = {
    {eRule_Clearance, "Clearance_", &TPcbNetClassRules::ClearanceMm, {"Gap"}},
    {eRule_MaxMinWidth,
     "Width_",
     &TPcbNetClassRules::TrackWidthMm,
     {"MinWidth", "MaxWidth", "FavoredWidth"},
     true},
    {eRule_DifferentialPairsRouting,
     "DiffPairs_",
     &TPcbNetClassRules::DiffPairGapMm,
     {"MinGap", "MaxGap", "PreferedGap"},
     true},
    {eRule_RoutingViaStyle,
     "Vias_",
     &TPcbNetClassRules::ViaDiameterMm,
     {"MinWidth", "MaxWidth", "PreferedWidth"},
     false,
     &TPcbNetClassRules::ViaDrillMm},
};

// ACustom: how many custom rules stand before the classes' rules; nil when the class gives
// no value of the kind.
InterfacePtr<IPCB_Rule> ClassRule(const TPcbNetClassRules& AClass, TRuleKind AKind, size_t ACustom) {
    const auto kind = std::find_if(std::begin(cClassRuleKinds), std::end(cClassRuleKinds),
                                   [AKind](const TClassRuleKind& K) { return K.Kind == AKind; });
    if (kind == std::end(cClassRuleKinds) || AClass.*kind->Mm < 0) return nullptr;
    std::shared_ptr<TRuleData> data = NewRuleData(AKind);
    data->Name = QLatin1String(kind->Prefix) + AClass.Name;
    data->NetClass = AClass.IsDefault ? QString() : AClass.Name;
    data->Scope1 = ClassScope(AClass);
    data->Scope2 = AKind == eRule_Clearance ? QStringLiteral("All") : data->Scope1;
    // A class's own rule comes before the default class's.
    data->Priority = uint16_t((AClass.IsDefault ? 2 : 1) + ACustom);
    for (const char* property : kind->Properties)
        if (property && kind->PerLayer)
            data->Values.SetEvery(property, Units(AClass.*kind->Mm));
        else if (property)
            data->Values.Set(property, Units(AClass.*kind->Mm));
    if (kind->HoleMm && AClass.*kind->HoleMm >= 0)
        for (const char* hole : {"MinHoleWidth", "MaxHoleWidth", "PreferedHoleWidth"})
            data->Values.Set(hole, Units(AClass.*kind->HoleMm));
    return RuleOf(std::move(data));
}

// How a constraint of a custom rules file gives a rule: its kind and the property that
// each of its min, opt and max values sets (none: the value says nothing of this kind). An
// array property's value is that of the rule's layer, or of every layer; a count is no length.
struct TConstraintKind {
    const char* Constraint;
    TRuleKind Kind;
    const char *Min = nullptr, *Opt = nullptr, *Max = nullptr;
    bool PerLayer = false, Count = false;
};
const TConstraintKind cConstraintKinds[] = {
    {"clearance", eRule_Clearance, "Gap"},
    // Copper to the board's edge: a clearance whose second scope is the outline.
    {"edge_clearance", eRule_Clearance, "Gap"},
    {"track_width", eRule_MaxMinWidth, "MinWidth", "FavoredWidth", "MaxWidth", true},
    {"annular_width", eRule_MinimumAnnularRing, "Minimum"},
    {"hole_size", eRule_MaxMinHoleSize, "MinLimit", nullptr, "MaxLimit"},
    {"length", eRule_MaxMinLength, "MinLimit", nullptr, "MaxLimit"},
    {"via_count", eRule_MaximumViaCount, nullptr, nullptr, "Limit", false, true},
    {"hole_to_hole", eRule_HoleToHoleClearance, "Gap"},
    {"diff_pair_gap", eRule_DifferentialPairsRouting, "MinGap", "PreferedGap", "MaxGap", true},
    {"diff_pair_uncoupled", eRule_DifferentialPairsRouting, nullptr, nullptr, "MaxUncoupledLength"},
    {"silk_clearance", eRule_SilkToSilkClearance, "SilkToSilkClearance"},
    {"courtyard_clearance", eRule_ComponentClearance, "Gap"},
    {"via_diameter", eRule_RoutingViaStyle, "MinWidth", "PreferedWidth", "MaxWidth"},
    {"skew", eRule_MatchedLengths, nullptr, nullptr, "Tolerance"},
    {"thermal_spoke_width", eRule_PolygonConnectStyle, "ReliefConductorWidth", "ReliefConductorWidth"},
    {"min_resolved_spokes", eRule_PolygonConnectStyle, "ReliefEntries", nullptr, nullptr, false, true},
    {"zone_connection", eRule_PolygonConnectStyle},
    {"disallow", eRule_RoutingViaStyle},
};

const TConstraintKind* ConstraintKind(const QString& AConstraint) {
    for (const TConstraintKind& k : cConstraintKinds)
        if (AConstraint == QLatin1String(k.Constraint)) return &k;
    return nullptr;
}

// The kinds a custom constraint gives: one, or for a disallow those of what it forbids
// (vias: the via style; tracks: the routing layers; footprints: a confinement out of the
// rule's area); none for a constraint this editor does not hand out.
std::vector<TRuleKind> ConstraintKinds(const TPcbCustomRule& ARule) {
    const TConstraintKind* k = ConstraintKind(ARule.Constraint);
    if (!k) return {};
    if (ARule.Constraint != QLatin1String("disallow")) return {k->Kind};
    std::vector<TRuleKind> kinds;
    const auto forbids = [&ARule](std::initializer_list<const char*> AItems) {
        for (const char* item : AItems)
            if (ARule.Items.contains(QLatin1String(item))) return true;
        return false;
    };
    if (forbids({"via", "micro_via", "buried_via"})) kinds.push_back(eRule_RoutingViaStyle);
    if (forbids({"track"})) kinds.push_back(eRule_RoutingLayers);
    if (forbids({"footprint"})) kinds.push_back(eRule_ConfinementConstraint);
    return kinds;
}

// The rule kind of a custom rules file's constraint, for the kinds this editor hands out
// (a disallow's first).
bool CustomRuleKind(const QString& AConstraint, TRuleKind& AKind) {
    const TConstraintKind* k = ConstraintKind(AConstraint);
    if (k) AKind = k->Kind;
    return k;
}

// What one constraint sets on the values of a rule of AKind.
void ApplyConstraint(const TPcbBoard& ABoard, const TPcbCustomRule& ARule, TRuleKind AKind,
                     TRuleData& AData) {
    const TConstraintKind* k = ConstraintKind(ARule.Constraint);
    THeldValues& v = AData.Values;
    // The rule's own layer, when it names one of the board's.
    std::optional<uint32_t> layer;
    for (const TPcbLayerInfo& info : ABoard.LayerInfos)
        if (!ARule.Layer.isEmpty() && (ARule.Layer == info.Name || ARule.Layer == info.UserName))
            layer = info.LayerId;
    const auto set = [&](const char* AName, double AMm) {
        if (!AName || AMm < 0) return;
        const int32_t value = k->Count ? int32_t(AMm) : Units(AMm);
        if (!k->PerLayer)
            v.Set(AName, value);
        else if (layer)
            v.Set(AName, *layer, value);
        else
            v.SetEvery(AName, value);
    };
    set(k->Min, ARule.MinMm);
    // A width or a gap without an optimum prefers its minimum.
    set(k->Opt, ARule.OptMm >= 0 ? ARule.OptMm : (k->PerLayer ? ARule.MinMm : -1));
    set(k->Max, ARule.MaxMm);
    if (ARule.Constraint == QLatin1String("edge_clearance"))
        AData.Scope2 = QStringLiteral("OnLayer('Edge.Cuts')");
    if (ARule.Constraint == QLatin1String("zone_connection") && !ARule.Items.isEmpty()) {
        static const std::pair<const char*, TPlaneConnectStyle> cStyles[] = {
            {"solid", eDirectConnectToPlane},
            {"thermal_reliefs", eReliefConnectToPlane},
            {"none", eNoConnect}};
        for (const auto& [word, style] : cStyles)
            if (ARule.Items.front() == QLatin1String(word)) v.Set<TPlaneConnectStyle>("ConnectStyle", style);
    }
    if (ARule.Constraint != QLatin1String("disallow")) return;
    if (AKind == eRule_RoutingViaStyle)
        v.Set<TRouteVia>("ViaStyle", ARule.Items.contains(QLatin1String("via")) ? eViaNone : eViaThruHole);
    if (AKind == eRule_RoutingLayers) {
        if (layer)
            v.Set("RoutingLayers", *layer, false);
        else
            for (int64_t l = eV6_TopLayer; l <= eV6_BottomLayer; ++l)
                v.Set("RoutingLayers", l, false);
    }
    if (AKind == eRule_ConfinementConstraint) v.Set<TConfinementStyle>("Kind", eConfineOut);
}

// The custom rules of the board as rule objects see them: each kind a named rule's
// constraints give is one rule, of the constraints in the file's order.
struct TCustomKindRule {
    TRuleKind Kind;
    std::vector<size_t> Constraints;
};
std::vector<TCustomKindRule> CustomKindRules(const TPcbBoard& ABoard) {
    std::vector<TCustomKindRule> rules;
    size_t ruleStart = 0; // the first of the current rule's entries in rules
    for (size_t i = 0; i < ABoard.CustomRules.size(); ++i) {
        const TPcbCustomRule& r = ABoard.CustomRules[i];
        if (i == 0 || r.Name != ABoard.CustomRules[i - 1].Name) ruleStart = rules.size();
        for (TRuleKind kind : ConstraintKinds(r)) {
            auto same = std::find_if(rules.begin() + ptrdiff_t(ruleStart), rules.end(),
                                     [kind](const TCustomKindRule& AOther) { return AOther.Kind == kind; });
            if (same != rules.end())
                same->Constraints.push_back(i);
            else
                rules.push_back({kind, {i}});
        }
    }
    return rules;
}

// A custom rule's object; the later a rule stands in the file, the higher its priority
// (1 is the highest), and every custom rule comes before the net classes'.
InterfacePtr<IPCB_Rule> CustomRule(const TPcbBoard& ABoard, const std::vector<TCustomKindRule>& ARules,
                                   size_t AIndex) {
    const TCustomKindRule& kindRule = ARules[AIndex];
    const TPcbCustomRule& first = ABoard.CustomRules[kindRule.Constraints.front()];
    std::shared_ptr<TRuleData> data = NewRuleData(kindRule.Kind);
    data->Name = first.Name;
    data->Scope1 = first.Condition.isEmpty() ? QStringLiteral("All") : first.Condition;
    data->Scope2 = data->Scope1;
    data->Priority = uint16_t(ARules.size() - AIndex);
    for (size_t c : kindRule.Constraints)
        ApplyConstraint(ABoard, ABoard.CustomRules[c], kindRule.Kind, *data);
    return RuleOf(std::move(data));
}

// The board setup's limits and mask margins as rules of the whole board, weaker than every
// custom and class rule: each sets one property of its kind. The copper edge clearance is a
// clearance to the outline, as a custom rule's.
struct TSetupRule {
    const char* Name;
    TRuleKind Kind;
    const char* Property;
    std::optional<double> TPcbSetupRules::*Value;
};
const TSetupRule cSetupRules[] = {
    {"Setup_EdgeClearance", eRule_Clearance, "Gap", &TPcbSetupRules::MinCopperEdgeClearanceMm},
    {"Setup_HoleToHole", eRule_HoleToHoleClearance, "Gap", &TPcbSetupRules::MinHoleToHoleMm},
    {"Setup_SilkClearance", eRule_SilkToSilkClearance, "SilkToSilkClearance",
     &TPcbSetupRules::MinSilkClearanceMm},
    {"Setup_AnnularRing", eRule_MinimumAnnularRing, "Minimum", &TPcbSetupRules::MinViaAnnularWidthMm},
    {"Setup_HoleSize", eRule_MaxMinHoleSize, "MinLimit", &TPcbSetupRules::MinThroughHoleMm},
    {"Setup_ViaDiameter", eRule_RoutingViaStyle, "MinWidth", &TPcbSetupRules::MinViaDiameterMm},
    {"Setup_SolderMask", eRule_SolderMaskExpansion, "Expansion", &TPcbSetupRules::MaskClearanceMm},
    {"Setup_SolderMaskSliver", eRule_MinimumSolderMaskSliver, "MinSolderMaskSliver",
     &TPcbSetupRules::MaskMinWidthMm},
    {"Setup_PasteMask", eRule_PasteMaskExpansion, "Expansion", &TPcbSetupRules::PasteClearanceMm},
};

// ACustom: how many custom rules stand before the classes' rules; nil when the setup leaves
// the value out.
InterfacePtr<IPCB_Rule> SetupRule(const TPcbBoard& ABoard, const TSetupRule& ARule, size_t ACustom) {
    const std::optional<double> mm = ABoard.SetupRules.*ARule.Value;
    if (!mm) return nullptr;
    std::shared_ptr<TRuleData> data = NewRuleData(ARule.Kind);
    data->Name = QLatin1String(ARule.Name);
    if (ARule.Value == &TPcbSetupRules::MinCopperEdgeClearanceMm)
        data->Scope2 = QStringLiteral("OnLayer('Edge.Cuts')");
    data->Priority = uint16_t(ACustom + 3);
    data->Values.Set(ARule.Property, Units(*mm));
    return RuleOf(std::move(data));
}

// Whether a custom rule's condition holds for an object on the net of that name and class. A
// condition is read as comparisons of A.NetName or A.NetClass with a quoted text, joined by
// "&&" or by "||" (not both); nullopt for any other condition, which this editor does not
// evaluate.
std::optional<bool> ConditionHolds(const QString& ACondition, const QString& ANet, const QString& AClass) {
    const QString c = ACondition.trimmed();
    if (c.isEmpty()) return true;
    const bool any = c.contains(QLatin1String("||"));
    if (any && c.contains(QLatin1String("&&"))) return std::nullopt;
    static const QRegularExpression term(
        QStringLiteral(R"re(^\s*A\.(NetName|NetClass)\s*(==|!=)\s*(?:'([^']*)'|"([^"]*)")\s*$)re"));
    const QStringList terms = c.split(any ? QStringLiteral("||") : QStringLiteral("&&"));
    bool result = !any;
    for (const QString& t : terms) {
        const QRegularExpressionMatch m = term.match(t);
        if (!m.hasMatch()) return std::nullopt;
        const QString value = m.captured(3).isNull() ? m.captured(4) : m.captured(3);
        const bool isNet = m.captured(1) == QLatin1String("NetName");
        const bool equal = isNet ? (ANet == value || ANet == WorkspaceNetName(value)) : AClass == value;
        const bool holds = (m.captured(2) == QLatin1String("==")) == equal;
        result = any ? (result || holds) : (result && holds);
    }
    return result;
}

// The board's object behind a primitive; nil for another board's or editor's.
TPcbObject* BoardObjectOf(TPcbBoard& ABoard, const InterfacePtr<IPCB_Primitive>& APrimitive) {
    if (!APrimitive) return nullptr;
    void* address = nullptr;
    try {
        address = APrimitive->I_ObjectAddress();
    } catch (const Exception&) {
        return nullptr; // another editor's object
    }
    TPcbObject* o = TPcbBoard::Object(TPcbHandle(reinterpret_cast<uintptr_t>(address)));
    return o && o->Board == &ABoard ? o : nullptr;
}

} // namespace

std::vector<InterfacePtr<IPCB_Rule>> BoardRules(TPcbBoard& ABoard) {
    std::vector<InterfacePtr<IPCB_Rule>> rules;
    const std::vector<TCustomKindRule> custom = CustomKindRules(ABoard);
    for (size_t i = 0; i < custom.size(); ++i)
        rules.push_back(CustomRule(ABoard, custom, i));
    for (bool defaults : {true, false})
        for (const TPcbNetClassRules& cls : ABoard.NetClassRules)
            if (cls.IsDefault == defaults)
                for (const TClassRuleKind& kind : cClassRuleKinds)
                    if (InterfacePtr<IPCB_Rule> rule = ClassRule(cls, kind.Kind, custom.size()))
                        rules.push_back(std::move(rule));
    for (const TSetupRule& setup : cSetupRules)
        if (InterfacePtr<IPCB_Rule> rule = SetupRule(ABoard, setup, custom.size()))
            rules.push_back(std::move(rule));
    return rules;
}

namespace {

// The board's object a report item names: of the kind its first word gives, on the net in
// its brackets when it gives one, covering the item's place; the smallest such object.
InterfacePtr<IPCB_Primitive> ItemObject(TPcbBoard& ABoard, const TPcbViolation::TItem& AItem) {
    static const std::pair<const char*, TObjectId> cKinds[] = {
        {"Track", eTrackObject}, {"Arc", eArcObject},   {"Via", eViaObject},
        {"Pad", ePadObject},     {"Zone", ePolyObject}, {"Footprint", eComponentObject},
    };
    static const QRegularExpression netOf(QStringLiteral(R"(\[([^\]]*)\])"));
    const QString word = AItem.Description.section(u' ', 0, 0);
    const QRegularExpressionMatch net = netOf.match(AItem.Description);
    // The report's places are rounded to a ten-thousandth of a millimetre.
    const double slack = 0.0001 * cUnitsPerMm;
    const QPointF at(AItem.At.x() * cUnitsPerMm, -AItem.At.y() * cUnitsPerMm);
    for (const auto& [name, kind] : cKinds) {
        if (word != QLatin1String(name)) continue;
        for (TPcbObject* o : ABoard.OfKind(uint8_t(kind)))
            if ((!net.hasMatch() || kind == eComponentObject ||
                 (o->Net && o->Net->Name == net.captured(1))) &&
                PcbObjectHits(*o, at, slack))
                return PrimitiveOf(o);
    }
    return nullptr;
}

// The board's rule a violation names ("netclass 'Power'", a custom rule's name), of the
// check's kind.
InterfacePtr<IPCB_Primitive> ViolatedRule(TPcbBoard& ABoard, const TPcbViolation& AViolation) {
    if (AViolation.Rule.isEmpty()) return nullptr;
    static const QRegularExpression netClass(QStringLiteral("^netclass '(.*)'$"));
    const QRegularExpressionMatch m = netClass.match(AViolation.Rule);
    TRuleKind kind = eRule_Clearance;
    const bool byKind = CustomRuleKind(AViolation.Code, kind);
    for (const InterfacePtr<IPCB_Rule>& rule : BoardRules(ABoard)) {
        if (byKind && rule->GetState_RuleKind() != kind) continue;
        const QString name = rule->GetState_Name();
        const bool named = m.hasMatch()
                               ? name == (kind == eRule_MaxMinWidth ? QStringLiteral("Width_")
                                                                    : QStringLiteral("Clearance_")) +
                                             m.captured(1)
                               : name == AViolation.Rule || AViolation.Rule.endsWith(u'\'' + name + u'\'');
        if (named) return InterfacePtr<IPCB_Primitive>(rule);
    }
    return nullptr;
}

class TViolation : public TInterfacedObject<IPCB_ViolationDefault> {
public:
    TViolation(TPcbViolation AViolation, InterfacePtr<IPCB_Primitive> ARule,
               InterfacePtr<IPCB_Primitive> AFirst, InterfacePtr<IPCB_Primitive> ASecond)
        : V(std::move(AViolation))
        , FRule(std::move(ARule))
        , FFirst(std::move(AFirst))
        , FSecond(std::move(ASecond)) {}
    TObjectId GetState_ObjectID() override { return eViolationObject; }
    bool GetState_Enabled() override { return true; }
    QString GetState_Name() override { return V.Code; }
    QString GetState_Description() override {
        QStringList items;
        for (const TPcbViolation::TItem& i : V.Items)
            items << QStringLiteral("%1 at (%2, %3) mm").arg(i.Description).arg(i.At.x()).arg(i.At.y());
        return items.isEmpty() ? V.Text : V.Text + QStringLiteral(": ") + items.join(QStringLiteral("; "));
    }
    InterfacePtr<IPCB_Primitive> GetState_Rule() override { return FRule; }
    InterfacePtr<IPCB_Primitive> GetState_Primitive1() override { return FFirst; }
    InterfacePtr<IPCB_Primitive> GetState_Primitive2() override { return FSecond; }
    bool IsRedundant() override { return false; }
    QString GetState_ShortDescriptorString() override { return V.Text; }
    QString GetState_DescriptorString() override { return QStringLiteral("%1 [%2]").arg(V.Text, V.Code); }
    QString GetState_Identifier() override { return GetState_DescriptorString(); }
    // Around the place of its first object (a point); a check of nothing in place has none.
    TPcbCoordRect BoundingRectangle() override {
        if (V.Items.empty()) return TPcbCoordRect{0, 0, 0, 0};
        const auto x = int32_t(V.Items.front().At.x() * cUnitsPerMm);
        const auto y = int32_t(-V.Items.front().At.y() * cUnitsPerMm);
        return TPcbCoordRect{x, y, x, y};
    }

private:
    TPcbViolation V;
    InterfacePtr<IPCB_Primitive> FRule, FFirst, FSecond;
};

InterfacePtr<IPCB_Violation> NewViolation(TPcbViolation AViolation, InterfacePtr<IPCB_Primitive> ARule,
                                          InterfacePtr<IPCB_Primitive> AFirst,
                                          InterfacePtr<IPCB_Primitive> ASecond) {
    return InterfacePtr<IPCB_Violation>(
        new TViolation(std::move(AViolation), std::move(ARule), std::move(AFirst), std::move(ASecond)));
}

} // namespace

std::vector<InterfacePtr<IPCB_Primitive>> BoardViolations(TPcbBoard& ABoard) {
    std::vector<InterfacePtr<IPCB_Primitive>> violations;
    for (const TPcbViolation& v : ABoard.Violations) {
        InterfacePtr<IPCB_Primitive> first = v.Items.size() > 0 ? ItemObject(ABoard, v.Items[0]) : nullptr;
        InterfacePtr<IPCB_Primitive> second = v.Items.size() > 1 ? ItemObject(ABoard, v.Items[1]) : nullptr;
        violations.push_back(InterfacePtr<IPCB_Primitive>(static_cast<IPCB_Violation*>(
            new TViolation(v, ViolatedRule(ABoard, v), std::move(first), std::move(second)))));
    }
    return violations;
}

InterfacePtr<IPCB_Rule> FindDominantRule(TPcbBoard& ABoard, const InterfacePtr<IPCB_Primitive>& APrimitive,
                                         TRuleKind AKind) {
    if (!APrimitive) return nullptr;
    const TPcbObject* object = BoardObjectOf(ABoard, APrimitive);
    // The net itself, or the one the object is on.
    const TPcbObject* net = object && object->Kind == eNetObject ? object : object ? object->Net : nullptr;
    // The class that lists the net, when one does.
    const TPcbNetClassRules* own = OwnNetClass(ABoard, net);
    const TPcbNetClassRules* defaults = nullptr;
    for (const TPcbNetClassRules& cls : ABoard.NetClassRules)
        if (cls.IsDefault) defaults = &cls;
    // The last custom rule of the kind whose condition holds overrides the net classes (an
    // object on no net, a footprint, has no net's name or class). A clearance to the board's
    // edge is no clearance between the object and others.
    const std::vector<TCustomKindRule> customRules = CustomKindRules(ABoard);
    if (object)
        for (size_t i = customRules.size(); i-- > 0;) {
            const TPcbCustomRule& r = ABoard.CustomRules[customRules[i].Constraints.front()];
            if (customRules[i].Kind != AKind || r.Constraint == QLatin1String("edge_clearance")) continue;
            const QString netClass = own ? own->Name : net ? QStringLiteral("Default") : QString();
            if (ConditionHolds(r.Condition, net ? net->Name : QString(), netClass).value_or(false))
                return CustomRule(ABoard, customRules, i);
        }
    const size_t custom = customRules.size();
    if (own)
        if (InterfacePtr<IPCB_Rule> rule = ClassRule(*own, AKind, custom)) return rule;
    if (defaults)
        if (InterfacePtr<IPCB_Rule> rule = ClassRule(*defaults, AKind, custom)) return rule;
    // The board setup's limit of the kind; its edge clearance is no clearance to others.
    for (const TSetupRule& setup : cSetupRules)
        if (setup.Kind == AKind && setup.Value != &TPcbSetupRules::MinCopperEdgeClearanceMm)
            return SetupRule(ABoard, setup, custom);
    return nullptr;
}

InterfacePtr<IPCB_Rule> NewFreeRule(TRuleKind AKind) {
    if (AKind < eRule_Clearance || AKind > eRule_AssyTestPointUsage)
        throw Exception(QStringLiteral("%1 is no rule kind").arg(int(AKind)));
    static uint64_t made = 0;
    std::shared_ptr<TRuleData> data = NewRuleData(AKind);
    // Made rules count from the far end of the letters, apart from the boards' hashed ones.
    data->UniqueId = RuleIdOf(uint64_t(208827064575) - ++made);
    return RuleOf(std::move(data));
}

} // namespace pcb_editor
