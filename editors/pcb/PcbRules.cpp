#include "editors/pcb/PcbRules.h"

#include <memory>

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
    int32_t MinWidth = 0, MaxWidth = 0, Favored = 0; // width
};

int32_t Units(double AMm) {
    return int32_t(AMm * cUnitsPerMm + (AMm < 0 ? -0.5 : 0.5));
}

// What every rule answers, over its data.
template <class I> class TRuleT : public TInterfacedObject<I> {
public:
    explicit TRuleT(std::shared_ptr<TRuleData> AData)
        : D(std::move(AData)) {}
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
    std::shared_ptr<TRuleData> D;
};

class TClearanceRule : public TRuleT<IPCB_ClearanceConstraintDefault> {
public:
    using TRuleT::TRuleT;
    int32_t GetState_Gap() override { return D->Gap; }
    void SetState_Gap(int32_t V) override { D->Gap = V; }
    QString GetState_DataSummaryString() override {
        return QStringLiteral("Clearance = %1mm").arg(D->Gap / cUnitsPerMm, 0, 'g', 6);
    }
};

class TWidthRule : public TRuleT<IPCB_MaxMinWidthConstraintDefault> {
public:
    using TRuleT::TRuleT;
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
    default:
        return InterfacePtr<IPCB_Rule>(new TPlainRule(std::move(AData)));
    }
}

// The scope of a class's rules as the rule language writes it.
QString ClassScope(const TPcbNetClassRules& AClass) {
    return AClass.IsDefault ? QStringLiteral("All") : QStringLiteral("InNetClass('%1')").arg(AClass.Name);
}

InterfacePtr<IPCB_Rule> ClassRule(const TPcbNetClassRules& AClass, TRuleKind AKind) {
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
    data->Priority = AClass.IsDefault ? 2 : 1;
    data->Gap = Units(mm);
    data->MinWidth = data->MaxWidth = data->Favored = Units(mm);
    return RuleOf(std::move(data));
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
    for (bool defaults : {true, false})
        for (const TPcbNetClassRules& cls : ABoard.NetClassRules)
            if (cls.IsDefault == defaults)
                for (TRuleKind kind : {eRule_Clearance, eRule_MaxMinWidth})
                    if (InterfacePtr<IPCB_Rule> rule = ClassRule(cls, kind)) rules.push_back(std::move(rule));
    return rules;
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
    if (own)
        if (InterfacePtr<IPCB_Rule> rule = ClassRule(*own, AKind)) return rule;
    return defaults ? ClassRule(*defaults, AKind) : nullptr;
}

InterfacePtr<IPCB_Rule> NewFreeRule(TRuleKind AKind) {
    if (AKind < eRule_Clearance || AKind > eRule_AssyTestPointUsage)
        throw Exception(QStringLiteral("%1 is no rule kind").arg(int(AKind)));
    auto data = std::make_shared<TRuleData>();
    data->Kind = AKind;
    return RuleOf(std::move(data));
}

} // namespace pcb_editor
