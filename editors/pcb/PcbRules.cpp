#include "editors/pcb/PcbRules.h"

#include <memory>
#include <optional>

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
    int32_t Gap = 0;                                 // clearance
    int32_t MinWidth = 0, MaxWidth = 0, Favored = 0; // width; also the minimum and maximum of
                                                     // annular rings, hole sizes, lengths
                                                     // and via counts
};

int32_t Units(double AMm) {
    return int32_t(AMm * cUnitsPerMm + (AMm < 0 ? -0.5 : 0.5));
}

// A violation of a rule found by its own check of a pair of objects.
InterfacePtr<IPCB_Violation> NewViolation(TPcbViolation AViolation, InterfacePtr<IPCB_Primitive> ARule,
                                          InterfacePtr<IPCB_Primitive> AFirst, InterfacePtr<IPCB_Primitive> ASecond);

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
        return TCopperLine{QPointF(AObject.X, AObject.Y), QPointF(AObject.X2, AObject.Y2), double(AObject.Width),
                           AObject.Layer, AObject.Layer};
    if (AObject.Kind == eViaObject && !AObject.Layers.empty())
        return TCopperLine{QPointF(AObject.X, AObject.Y), QPointF(AObject.X, AObject.Y), double(AObject.SizeX),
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

// What every rule answers, over its data.
template <class I> class TRuleT : public TInterfacedObject<I> {
public:
    explicit TRuleT(std::shared_ptr<TRuleData> AData)
        : D(std::move(AData)) {}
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
    QString GetState_UniqueId() override { return QString(); }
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
    bool IsUnary() override { return D->Kind == eRule_MaxMinWidth; }
    QString GetState_ScopeDescriptorString() override {
        return IsUnary() ? D->Scope1 : QStringLiteral("(%1),(%2)").arg(D->Scope1, D->Scope2);
    }
    QString GetState_ShortDescriptorString() override { return D->Name; }
    QString GetState_DescriptorString() override {
        return QStringLiteral("%1 (%2)").arg(D->Name, GetState_ScopeDescriptorString());
    }
    QString GetState_Identifier() override { return GetState_DescriptorString(); }

protected:
    virtual InterfacePtr<IPCB_Violation> Check(const InterfacePtr<IPCB_Primitive>&, const InterfacePtr<IPCB_Primitive>&) {
        throw Exception(QStringLiteral("%1: the editor checks this kind of rule only in the board's design rule "
                                       "check (RunBatchDesignRuleCheck, KiCad's check), not one object at a time")
                            .arg(D->Name));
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
        return NewViolation(std::move(v), InterfacePtr<IPCB_Primitive>(static_cast<IPCB_Rule*>(this)), P1, P2);
    }
    std::shared_ptr<TRuleData> D;
};

class TClearanceRule : public TRuleT<IPCB_ClearanceConstraintDefault> {
public:
    using TRuleT::TRuleT;
    bool PrimitivesViolate(const InterfacePtr<IPCB_Primitive>& P1, const InterfacePtr<IPCB_Primitive>& P2) override {
        return Check(P1, P2) != nullptr;
    }

protected:
    // Tracks and vias of two nets on a layer they share, nearer than the gap. Other objects
    // (pads, zones, texts) are measured by the board's check.
    InterfacePtr<IPCB_Violation> Check(const InterfacePtr<IPCB_Primitive>& P1,
                                       const InterfacePtr<IPCB_Primitive>& P2) override {
        const TPcbObject* o1 = ObjectOf(P1);
        const TPcbObject* o2 = ObjectOf(P2);
        if (!o1 || !o2)
            throw Exception(QStringLiteral("%1: a clearance is checked between two objects of a board").arg(D->Name));
        const std::optional<TCopperLine> l1 = CopperLineOf(*o1), l2 = CopperLineOf(*o2);
        if (!l1 || !l2)
            throw Exception(QStringLiteral("%1: the rule's own check measures tracks and vias; the board's design "
                                           "rule check (RunBatchDesignRuleCheck) measures the other objects")
                                .arg(D->Name));
        if (o1 == o2 || (o1->Net && o1->Net == o2->Net)) return nullptr;
        if (l1->High < l2->Low || l2->High < l1->Low) return nullptr;
        const double gap = CopperGap(*l1, *l2);
        if (gap >= D->Gap) return nullptr;
        return Violated(QStringLiteral("clearance"),
                        QStringLiteral("Clearance violation (%1 clearance %2; actual %3)")
                            .arg(D->Name, Mm(D->Gap), Mm(gap)),
                        P1, P2);
    }

public:
    int32_t GetState_Gap() override { return D->Gap; }
    void SetState_Gap(int32_t V) override { D->Gap = V; }
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Clearance = %1mm").arg(D->Gap / cUnitsPerMm, 0, 'g', 6);
    }
};

class TWidthRule : public TRuleT<IPCB_MaxMinWidthConstraintDefault> {
public:
    using TRuleT::TRuleT;

protected:
    // A track narrower or wider than the rule allows.
    InterfacePtr<IPCB_Violation> Check(const InterfacePtr<IPCB_Primitive>& P1,
                                       const InterfacePtr<IPCB_Primitive>&) override {
        const TPcbObject* o = ObjectOf(P1);
        if (!o || o->Kind != eTrackObject)
            throw Exception(QStringLiteral("%1: a width rule checks a track of a board").arg(D->Name));
        if (o->Width >= D->MinWidth && (D->MaxWidth <= 0 || o->Width <= D->MaxWidth)) return nullptr;
        return Violated(QStringLiteral("track_width"),
                        QStringLiteral("Track width (%1 %2 %3; actual %4)")
                            .arg(D->Name, o->Width < D->MinWidth ? QStringLiteral("min") : QStringLiteral("max"),
                                 Mm(o->Width < D->MinWidth ? D->MinWidth : D->MaxWidth), Mm(o->Width)),
                        P1, nullptr);
    }

public:
    int32_t GetState_MaxWidth(uint32_t) override { return D->MaxWidth; }
    int32_t GetState_MinWidth(uint32_t) override { return D->MinWidth; }
    int32_t GetState_FavoredWidth(uint32_t) override { return D->Favored; }
    void SetState_MaxWidth(uint32_t, int32_t V) override { D->MaxWidth = V; }
    void SetState_MinWidth(uint32_t, int32_t V) override { D->MinWidth = V; }
    void SetState_FavoredWidth(uint32_t, int32_t V) override { D->Favored = V; }
    bool GetState_ImpedanceDriven() override { return false; }
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Pref Width = %1mm   Min Width = %2mm   Max Width = %3mm")
            .arg(D->Favored / cUnitsPerMm, 0, 'g', 6)
            .arg(D->MinWidth / cUnitsPerMm, 0, 'g', 6)
            .arg(D->MaxWidth / cUnitsPerMm, 0, 'g', 6);
    }
};

class TAnnularRingRule : public TRuleT<IPCB_MinimumAnnularRingDefault> {
public:
    using TRuleT::TRuleT;
    int32_t GetState_Minimum() override { return D->MinWidth; }
    void SetState_Minimum(int32_t V) override { D->MinWidth = V; }
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Minimum = %1mm").arg(D->MinWidth / cUnitsPerMm, 0, 'g', 6);
    }
};

class THoleSizeRule : public TRuleT<IPCB_MaxMinHoleSizeConstraintDefault> {
public:
    using TRuleT::TRuleT;
    bool GetState_AbsoluteValues() override { return true; }
    void SetState_AbsoluteValues(bool V) override {
        if (!V) throw Exception(QStringLiteral("A board's hole sizes are absolute values"));
    }
    int32_t GetState_MaxLimit() override { return D->MaxWidth; }
    int32_t GetState_MinLimit() override { return D->MinWidth; }
    void SetState_MaxLimit(int32_t V) override { D->MaxWidth = V; }
    void SetState_MinLimit(int32_t V) override { D->MinWidth = V; }
    double GetState_MaxPercent() override { return 0; }
    double GetState_MinPercent() override { return 0; }
    void SetState_MaxPercent(double) override {}
    void SetState_MinPercent(double) override {}
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Min = %1mm   Max = %2mm")
            .arg(D->MinWidth / cUnitsPerMm, 0, 'g', 6)
            .arg(D->MaxWidth / cUnitsPerMm, 0, 'g', 6);
    }
};

class TLengthRule : public TRuleT<IPCB_MaxMinLengthConstraintDefault> {
public:
    using TRuleT::TRuleT;
    int32_t GetState_MaxLimit() override { return D->MaxWidth; }
    int32_t GetState_MinLimit() override { return D->MinWidth; }
    void SetState_MaxLimit(int32_t V) override { D->MaxWidth = V; }
    void SetState_MinLimit(int32_t V) override { D->MinWidth = V; }
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Min = %1mm   Max = %2mm")
            .arg(D->MinWidth / cUnitsPerMm, 0, 'g', 6)
            .arg(D->MaxWidth / cUnitsPerMm, 0, 'g', 6);
    }
};

class TViaCountRule : public TRuleT<IPCB_MaximumViaCountRuleDefault> {
public:
    using TRuleT::TRuleT;
    int32_t GetState_Limit() override { return D->MaxWidth; }
    void SetState_Limit(int32_t V) override { D->MaxWidth = V; }
    QString GetState_DataSummaryString() override { return QStringLiteral("Maximum = %1").arg(D->MaxWidth); }
};

class THoleToHoleRule : public TRuleT<IPCB_HoleToHoleClearanceRuleDefault> {
public:
    using TRuleT::TRuleT;
    int32_t GetState_Gap() override { return D->Gap; }
    void SetState_Gap(int32_t V) override { D->Gap = V; }
    bool GetState_AllowStackedMicroVias() override { return false; }
    void SetState_AllowStackedMicroVias(bool) override {}
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Hole To Hole Clearance = %1mm").arg(D->Gap / cUnitsPerMm, 0, 'g', 6);
    }
};

// KiCad's solder mask sliver: its minimum width, kept where the hole-to-hole rule keeps its gap.
class TSolderMaskSliverRule : public TRuleT<IPCB_MinimumSolderMaskSliverRuleDefault> {
public:
    using TRuleT::TRuleT;
    int32_t GetState_MinSolderMaskSliver() override { return D->Gap; }
    void SetState_MinSolderMaskSliver(int32_t V) override { D->Gap = V; }
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Minimum Solder Mask Sliver = %1mm").arg(D->Gap / cUnitsPerMm, 0, 'g', 6);
    }
};

// The kinds no net class gives: they hold their scope, name and checks, no values of their own.
class TPlainRule : public TRuleT<IPCB_RuleDefault> {
public:
    using TRuleT::TRuleT;
    QString GetState_DataSummaryString() override { return QString(); }
};

InterfacePtr<IPCB_Rule> RuleOf(std::shared_ptr<TRuleData> AData) {
    switch (AData->Kind) {
    case eRule_Clearance:
        return InterfacePtr<IPCB_Rule>(new TClearanceRule(std::move(AData)));
    case eRule_MaxMinWidth:
        return InterfacePtr<IPCB_Rule>(new TWidthRule(std::move(AData)));
    case eRule_MinimumAnnularRing:
        return InterfacePtr<IPCB_Rule>(new TAnnularRingRule(std::move(AData)));
    case eRule_MaxMinHoleSize:
        return InterfacePtr<IPCB_Rule>(new THoleSizeRule(std::move(AData)));
    case eRule_MaxMinLength:
        return InterfacePtr<IPCB_Rule>(new TLengthRule(std::move(AData)));
    case eRule_MaximumViaCount:
        return InterfacePtr<IPCB_Rule>(new TViaCountRule(std::move(AData)));
    case eRule_HoleToHoleClearance:
        return InterfacePtr<IPCB_Rule>(new THoleToHoleRule(std::move(AData)));
    case eRule_MinimumSolderMaskSliver:
        return InterfacePtr<IPCB_Rule>(new TSolderMaskSliverRule(std::move(AData)));
    default:
        return InterfacePtr<IPCB_Rule>(new TPlainRule(std::move(AData)));
    }
}

// The scope of a class's rules as the rule language writes it.
QString ClassScope(const TPcbNetClassRules& AClass) {
    return AClass.IsDefault ? QStringLiteral("All") : QStringLiteral("InNetClass('%1')").arg(AClass.Name);
}

// ACustom: how many custom rules stand before the classes' rules.
InterfacePtr<IPCB_Rule> ClassRule(const TPcbNetClassRules& AClass, TRuleKind AKind, size_t ACustom) {
    const double mm = AKind == eRule_Clearance ? AClass.ClearanceMm : AClass.TrackWidthMm;
    if (mm < 0 || (AKind != eRule_Clearance && AKind != eRule_MaxMinWidth)) return nullptr;
    auto data = std::make_shared<TRuleData>();
    data->Kind = AKind;
    data->Name =
        (AKind == eRule_Clearance ? QStringLiteral("Clearance_") : QStringLiteral("Width_")) + AClass.Name;
    data->NetClass = AClass.IsDefault ? QString() : AClass.Name;
    data->Scope1 = ClassScope(AClass);
    data->Scope2 = AKind == eRule_Clearance ? QStringLiteral("All") : data->Scope1;
    // A class's own rule comes before the default class's.
    data->Priority = uint16_t((AClass.IsDefault ? 2 : 1) + ACustom);
    data->Gap = Units(mm);
    data->MinWidth = data->MaxWidth = data->Favored = Units(mm);
    return RuleOf(std::move(data));
}

// The rule kind of a custom rules file's constraint, for the kinds this editor hands out.
bool CustomRuleKind(const QString& AConstraint, TRuleKind& AKind) {
    static const std::pair<const char*, TRuleKind> cKinds[] = {
        {"clearance", eRule_Clearance},
        {"track_width", eRule_MaxMinWidth},
        {"annular_width", eRule_MinimumAnnularRing},
        {"hole_size", eRule_MaxMinHoleSize},
        {"length", eRule_MaxMinLength},
        {"via_count", eRule_MaximumViaCount},
        {"hole_to_hole", eRule_HoleToHoleClearance},
        {"diff_pair_gap", eRule_DifferentialPairsRouting},
        {"silk_clearance", eRule_SilkToSilkClearance},
        {"courtyard_clearance", eRule_ComponentClearance},
    };
    for (const auto& [name, kind] : cKinds)
        if (AConstraint == QLatin1String(name)) {
            AKind = kind;
            return true;
        }
    return false;
}

// A custom rule's object; the later a rule stands in the file, the higher its priority
// (1 is the highest), and every custom rule comes before the net classes'.
InterfacePtr<IPCB_Rule> CustomRule(const TPcbBoard& ABoard, size_t AIndex) {
    const TPcbCustomRule& r = ABoard.CustomRules[AIndex];
    TRuleKind kind;
    if (!CustomRuleKind(r.Constraint, kind)) return nullptr;
    auto data = std::make_shared<TRuleData>();
    data->Kind = kind;
    data->Name = r.Name;
    data->Scope1 = r.Condition.isEmpty() ? QStringLiteral("All") : r.Condition;
    data->Scope2 = data->Scope1;
    data->Priority = uint16_t(ABoard.CustomRules.size() - AIndex);
    const auto value = [kind](double AMm) {
        if (AMm < 0) return int32_t(0);
        return kind == eRule_MaximumViaCount ? int32_t(AMm) : Units(AMm);
    };
    data->Gap = value(r.MinMm);
    data->MinWidth = value(r.MinMm);
    data->MaxWidth = value(r.MaxMm);
    data->Favored = value(r.OptMm >= 0 ? r.OptMm : r.MinMm);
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

// The net of an object of this editor: the net itself, or the one it is on; nil for others.
TPcbObject* NetOf(TPcbBoard& ABoard, const InterfacePtr<IPCB_Primitive>& APrimitive) {
    if (!APrimitive) return nullptr;
    void* address = nullptr;
    try {
        address = APrimitive->I_ObjectAddress();
    } catch (const Exception&) {
        return nullptr; // another editor's object
    }
    TPcbObject* o = TPcbBoard::Object(TPcbHandle(reinterpret_cast<uintptr_t>(address)));
    if (!o || o->Board != &ABoard) return nullptr;
    return o->Kind == eNetObject ? o : o->Net;
}

} // namespace

std::vector<InterfacePtr<IPCB_Rule>> BoardRules(TPcbBoard& ABoard) {
    std::vector<InterfacePtr<IPCB_Rule>> rules;
    for (size_t i = 0; i < ABoard.CustomRules.size(); ++i)
        if (InterfacePtr<IPCB_Rule> rule = CustomRule(ABoard, i)) rules.push_back(std::move(rule));
    for (bool defaults : {true, false})
        for (const TPcbNetClassRules& cls : ABoard.NetClassRules)
            if (cls.IsDefault == defaults)
                for (TRuleKind kind : {eRule_Clearance, eRule_MaxMinWidth})
                    if (InterfacePtr<IPCB_Rule> rule = ClassRule(cls, kind, ABoard.CustomRules.size()))
                        rules.push_back(std::move(rule));
    return rules;
}

namespace {

// The board's object a report item names: of the kind its first word gives, on the net in
// its brackets when it gives one, covering the item's place; the smallest such object.
InterfacePtr<IPCB_Primitive> ItemObject(TPcbBoard& ABoard, const TPcbViolation::TItem& AItem) {
    static const std::pair<const char*, TObjectId> cKinds[] = {
        {"Track", eTrackObject}, {"Arc", eArcObject},  {"Via", eViaObject},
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
            if ((!net.hasMatch() || kind == eComponentObject || (o->Net && o->Net->Name == net.captured(1))) &&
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
        const bool named =
            m.hasMatch() ? name == (kind == eRule_MaxMinWidth ? QStringLiteral("Width_") : QStringLiteral("Clearance_")) +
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
                                          InterfacePtr<IPCB_Primitive> AFirst, InterfacePtr<IPCB_Primitive> ASecond) {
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
    const TPcbObject* net = NetOf(ABoard, APrimitive);
    // The class that lists the net, when one does.
    const TPcbNetClassRules* own = nullptr;
    const TPcbNetClassRules* defaults = nullptr;
    for (const TPcbNetClassRules& cls : ABoard.NetClassRules) {
        if (cls.IsDefault) {
            defaults = &cls;
            continue;
        }
        if (!net || own) continue;
        for (const TPcbObject* c : ABoard.OfKind(eClassObject))
            if (c->Name == cls.Name && c->Members.contains(net->Name)) own = &cls;
    }
    // The last custom rule of the kind whose condition holds overrides the net classes.
    if (net)
        for (size_t i = ABoard.CustomRules.size(); i-- > 0;) {
            TRuleKind kind;
            const TPcbCustomRule& r = ABoard.CustomRules[i];
            if (!CustomRuleKind(r.Constraint, kind) || kind != AKind) continue;
            if (ConditionHolds(r.Condition, net->Name, own ? own->Name : QStringLiteral("Default"))
                    .value_or(false))
                return CustomRule(ABoard, i);
        }
    const size_t custom = ABoard.CustomRules.size();
    if (own)
        if (InterfacePtr<IPCB_Rule> rule = ClassRule(*own, AKind, custom)) return rule;
    return defaults ? ClassRule(*defaults, AKind, custom) : nullptr;
}

InterfacePtr<IPCB_Rule> NewFreeRule(TRuleKind AKind) {
    if (AKind < eRule_Clearance || AKind > eRule_AssyTestPointUsage)
        throw Exception(QStringLiteral("%1 is no rule kind").arg(int(AKind)));
    auto data = std::make_shared<TRuleData>();
    data->Kind = AKind;
    return RuleOf(std::move(data));
}

} // namespace pcb_editor
