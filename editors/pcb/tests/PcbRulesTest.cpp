// The rules a board's custom rules file gives: each constraint of a kind the editor hands out
// is a rule object of that kind carrying the file's values, and a rule governs a track only
// when its condition on the net's name or class holds.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbRules.h"
#include "editors/pcb/PcbServer.h"
#include "rtl/idl/PCBServerInterfaces.h"

using namespace pcb_editor;

namespace {

// Two nets with a track each; the project puts VCC in the class "Power".
const char* const cBoard = R"((kicad_pcb (version 20211014) (generator pcbnew)
  (layers (0 "F.Cu" signal) (31 "B.Cu" signal))
  (net 0 "") (net 1 "VCC") (net 2 "SIG")
  (segment (start 10 10) (end 20 10) (width 0.5) (layer "F.Cu") (net 1))
  (segment (start 10 20) (end 20 20) (width 0.25) (layer "F.Cu") (net 2))
))";

const char* const cProject = R"({"net_settings": {"classes": [
  {"name": "Default", "clearance": 0.2, "track_width": 0.25, "nets": []},
  {"name": "Power", "clearance": 0.3, "track_width": 0.5, "nets": ["VCC"]}]}})";

std::unique_ptr<TPcbBoard> BoardWithRules(const QByteArray& ARules) {
    std::unique_ptr<TPcbBoard> board = ReadKicadBoard(QStringLiteral("/x/r.kicad_pcb"), cBoard, cProject);
    ReadKicadCustomRules(QStringLiteral("/x/r.kicad_dru"), ARules, *board);
    return board;
}

// The board's tracks by their nets' names.
std::map<QString, InterfacePtr<IPCB_Primitive>> TracksByNet(TPcbBoard& ABoard) {
    const InterfacePtr<IPCB_BoardIterator> iterator = BoardInterface(&ABoard)->BoardIterator_Create();
    TObjectSet tracks;
    tracks.Include(eTrackObject);
    iterator->AddFilter_ObjectSet(tracks);
    std::map<QString, InterfacePtr<IPCB_Primitive>> byNet;
    for (InterfacePtr<IPCB_Primitive> p = iterator->FirstPCBObject(); p; p = iterator->NextPCBObject())
        byNet[p->GetState_Net()->GetState_Name()] = p;
    return byNet;
}

} // namespace

// Each constraint kind gives its rule kind and the values written in the file, the
// constraints of one rule that give one kind a single rule; a disallow gives a rule for each
// kind of object it forbids; a kind the editor does not hand out gives no rule.
TEST(PcbRules, EachCustomConstraintIsARuleOfItsKindWithItsValues) {
    const std::unique_ptr<TPcbBoard> board = BoardWithRules(
        "(rule c (constraint clearance (min 0.3mm)))\n"
        "(rule w (constraint track_width (min 0.2mm) (opt 0.25mm) (max 1mm)))\n"
        "(rule a (constraint annular_width (min 0.15mm)))\n"
        "(rule h (constraint hole_size (min 0.3mm) (max 6mm)))\n"
        "(rule l (constraint length (min 10mm) (max 50mm)))\n"
        "(rule v (constraint via_count (max 4)))\n"
        "(rule hh (constraint hole_to_hole (min 0.25mm)))\n"
        "(rule d (constraint diff_pair_gap (min 0.1mm) (opt 0.15mm) (max 0.2mm))\n"
        "  (constraint diff_pair_uncoupled (max 5mm)))\n"
        "(rule e (constraint edge_clearance (min 0.5mm)))\n"
        "(rule cy (constraint courtyard_clearance (min 0.4mm)))\n"
        "(rule s (constraint silk_clearance (min 0.15mm)))\n"
        "(rule nv (condition \"A.insideArea('keepout')\") (constraint disallow via footprint))\n"
        "(rule mv (constraint disallow micro_via))\n"
        "(rule tl (layer \"B.Cu\") (constraint disallow track))\n"
        "(rule z (constraint zone_connection solid) (constraint thermal_spoke_width (min 0.25mm))\n"
        "  (constraint min_resolved_spokes (min 3)))\n"
        "(rule vd (constraint via_diameter (min 0.4mm) (opt 0.6mm) (max 0.8mm)))\n"
        "(rule sk (constraint skew (max 0.5mm)))\n"
        "(rule t (constraint text_height (min 1mm)))\n");
    const auto mm = [](double AMm) { return int32_t(AMm * cUnitsPerMm + 0.5); };
    struct TCase {
        const char* Name;
        TRuleKind Kind;
        // The rule's values as its own interface gives them.
        std::function<std::vector<int32_t>(const InterfacePtr<IPCB_Rule>&)> Values;
        std::vector<int32_t> Expected;
    };
    const uint32_t layer = 1;
    const TCase cases[] = {
        {"c",
         eRule_Clearance,
         [](auto& r) {
             return std::vector<int32_t>{
                 QueryInterfacePtr<IPCB_ClearanceConstraint>(r.Get())->GetState_Gap()};
         },
         {mm(0.3)}},
        {"w",
         eRule_MaxMinWidth,
         [layer](auto& r) {
             const auto w = QueryInterfacePtr<IPCB_MaxMinWidthConstraint>(r.Get());
             return std::vector<int32_t>{w->GetState_MinWidth(layer), w->GetState_FavoredWidth(layer),
                                         w->GetState_MaxWidth(layer)};
         },
         {mm(0.2), mm(0.25), mm(1)}},
        {"a",
         eRule_MinimumAnnularRing,
         [](auto& r) {
             return std::vector<int32_t>{
                 QueryInterfacePtr<IPCB_MinimumAnnularRing>(r.Get())->GetState_Minimum()};
         },
         {mm(0.15)}},
        {"h",
         eRule_MaxMinHoleSize,
         [](auto& r) {
             const auto h = QueryInterfacePtr<IPCB_MaxMinHoleSizeConstraint>(r.Get());
             return std::vector<int32_t>{h->GetState_MinLimit(), h->GetState_MaxLimit()};
         },
         {mm(0.3), mm(6)}},
        {"l",
         eRule_MaxMinLength,
         [](auto& r) {
             const auto l = QueryInterfacePtr<IPCB_MaxMinLengthConstraint>(r.Get());
             return std::vector<int32_t>{l->GetState_MinLimit(), l->GetState_MaxLimit()};
         },
         {mm(10), mm(50)}},
        {"v",
         eRule_MaximumViaCount,
         [](auto& r) {
             return std::vector<int32_t>{
                 QueryInterfacePtr<IPCB_MaximumViaCountRule>(r.Get())->GetState_Limit()};
         },
         {4}},
        {"hh",
         eRule_HoleToHoleClearance,
         [](auto& r) {
             return std::vector<int32_t>{
                 QueryInterfacePtr<IPCB_HoleToHoleClearanceRule>(r.Get())->GetState_Gap()};
         },
         {mm(0.25)}},
        {"d",
         eRule_DifferentialPairsRouting,
         [layer](auto& r) {
             const auto d = QueryInterfacePtr<IPCB_DifferentialPairsRoutingRule>(r.Get());
             return std::vector<int32_t>{d->GetState_MinGap(layer), d->GetState_PreferedGap(layer),
                                         d->GetState_MaxGap(layer), d->GetState_MaxUncoupledLength()};
         },
         {mm(0.1), mm(0.15), mm(0.2), mm(5)}},
        {"e",
         eRule_Clearance,
         [](auto& r) {
             return std::vector<int32_t>{
                 QueryInterfacePtr<IPCB_ClearanceConstraint>(r.Get())->GetState_Gap(),
                 int32_t(r->GetState_Scope2Expression() == u"OnLayer('Edge.Cuts')"_qs)};
         },
         {mm(0.5), 1}},
        {"cy",
         eRule_ComponentClearance,
         [](auto& r) {
             return std::vector<int32_t>{
                 QueryInterfacePtr<IPCB_ComponentClearanceConstraint>(r.Get())->GetState_Gap()};
         },
         {mm(0.4)}},
        {"s",
         eRule_SilkToSilkClearance,
         [](auto& r) {
             return std::vector<int32_t>{
                 QueryInterfacePtr<IPCB_SilkToSilkClearanceRule>(r.Get())->GetState_SilkToSilkClearance()};
         },
         {mm(0.15)}},
        {"nv",
         eRule_RoutingViaStyle,
         [](auto& r) {
             return std::vector<int32_t>{
                 QueryInterfacePtr<IPCB_RoutingViaStyleRule>(r.Get())->GetState_ViaStyle(),
                 int32_t(r->GetState_Scope1Expression() == u"A.insideArea('keepout')"_qs)};
         },
         {eViaNone, 1}},
        {"nv",
         eRule_ConfinementConstraint,
         [](auto& r) {
             return std::vector<int32_t>{
                 QueryInterfacePtr<IPCB_ConfinementConstraint>(r.Get())->GetState_Kind()};
         },
         {eConfineOut}},
        {"mv",
         eRule_RoutingViaStyle,
         [](auto& r) {
             return std::vector<int32_t>{
                 QueryInterfacePtr<IPCB_RoutingViaStyleRule>(r.Get())->GetState_ViaStyle()};
         },
         {eViaThruHole}},
        {"tl",
         eRule_RoutingLayers,
         [](auto& r) {
             const auto l = QueryInterfacePtr<IPCB_RoutingLayersRule>(r.Get());
             return std::vector<int32_t>{l->GetState_RoutingLayers(eV6_TopLayer),
                                         l->GetState_RoutingLayers(eV6_BottomLayer)};
         },
         {1, 0}},
        {"z",
         eRule_PolygonConnectStyle,
         [](auto& r) {
             const auto z = QueryInterfacePtr<IPCB_PolygonConnectStyleRule>(r.Get());
             return std::vector<int32_t>{z->GetState_ConnectStyle(), z->GetState_ReliefConductorWidth(),
                                         z->GetState_ReliefEntries()};
         },
         {eDirectConnectToPlane, mm(0.25), 3}},
        {"vd",
         eRule_RoutingViaStyle,
         [](auto& r) {
             const auto v = QueryInterfacePtr<IPCB_RoutingViaStyleRule>(r.Get());
             return std::vector<int32_t>{v->GetState_MinWidth(), v->GetState_PreferedWidth(),
                                         v->GetState_MaxWidth()};
         },
         {mm(0.4), mm(0.6), mm(0.8)}},
        {"sk",
         eRule_MatchedLengths,
         [](auto& r) {
             return std::vector<int32_t>{
                 QueryInterfacePtr<IPCB_MatchedNetLengthsConstraint>(r.Get())->GetState_Tolerance()};
         },
         {mm(0.5)}},
    };
    // A rule's name and kind: a disallow's rules share its name.
    std::map<std::pair<QString, int>, InterfacePtr<IPCB_Rule>> byName;
    for (const InterfacePtr<IPCB_Rule>& r : BoardRules(*board))
        EXPECT_TRUE(byName.try_emplace({r->GetState_Name(), int(r->GetState_RuleKind())}, r).second)
            << r->GetState_Name().toStdString() << " twice of one kind";
    for (const auto& [key, rule] : byName)
        EXPECT_NE(key.first, u"t"_qs) << "a kind the editor does not hand out";
    EXPECT_EQ(byName.size(), std::size(cases) + 4) << "besides the two classes' clearance and width rules";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto found = byName.find({QLatin1String(c.Name), int(c.Kind)});
        ASSERT_NE(found, byName.end());
        EXPECT_EQ(c.Values(found->second), c.Expected);
    }
}

// Which tracks a clearance rule of each condition governs; a condition the editor does not
// evaluate governs none, so the net classes' rules stay.
TEST(PcbRules, ACustomRuleGovernsTheNetsItsConditionHolds) {
    const struct {
        const char* Condition;
        bool Vcc, Sig;
    } cases[] = {
        {"", true, true},
        {"A.NetClass == 'Power'", true, false},
        {"A.NetClass == \"Default\"", false, true},
        {"A.NetName != 'VCC'", false, true},
        {"A.NetName == 'VCC' || A.NetName == 'SIG'", true, true},
        {"A.NetClass == 'Default' && A.NetName == 'SIG'", false, true},
        {"A.NetClass == 'Power' && A.NetName == 'SIG'", false, false},
        {"A.NetName == 'VCC' || A.NetName == 'SIG' && A.NetClass == 'Power'", false, false},
        {"A.intersectsArea('keepout')", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Condition);
        const QByteArray condition =
            *c.Condition ? QByteArray(" (condition \"") + QByteArray(c.Condition).replace('"', "\\\"") + "\")"
                         : QByteArray();
        const std::unique_ptr<TPcbBoard> board =
            BoardWithRules("(rule Custom" + condition + " (constraint clearance (min 1mm)))");
        const auto tracks = TracksByNet(*board);
        ASSERT_EQ(tracks.size(), 2u);
        for (const auto& [net, governed] : {std::pair<const char*, bool>{"VCC", c.Vcc}, {"SIG", c.Sig}}) {
            const InterfacePtr<IPCB_Rule> rule =
                FindDominantRule(*board, tracks.at(QLatin1String(net)), eRule_Clearance);
            ASSERT_TRUE(rule) << net;
            EXPECT_EQ(rule->GetState_Name() == QLatin1String("Custom"), governed)
                << net << " " << rule->GetState_Name().toStdString();
        }
    }
}

// The last check's violations as the board's objects: the rule each names (a net class's of
// the check's kind, a custom rule by its name, none for a check of no rule) and the board's
// objects the report places, found on the net it names; an item nothing covers is nil.
TEST(PcbRules, AChecksViolationsNameTheirRulesAndTheObjectsTheReportPlaces) {
    std::unique_ptr<TPcbBoard> board =
        BoardWithRules("(version 1)\n(rule \"narrow power\" (constraint track_width (min 0.4mm)))\n");
    const auto violation = [](const char* ACode, const char* ARule,
                              std::vector<TPcbViolation::TItem> AItems) {
        TPcbViolation v;
        v.Code = QLatin1String(ACode);
        v.Text = QStringLiteral("what is wrong");
        v.Rule = QLatin1String(ARule);
        v.Items = std::move(AItems);
        return v;
    };
    // The file's Y runs down: the tracks lie at y 10 and 20 mm.
    board->Violations = {
        violation("clearance", "netclass 'Power'",
                  {{QPointF(15, 10), u"Track [VCC] on F.Cu, length 10.0000 mm"_qs},
                   {QPointF(15, 20), u"Track [SIG] on F.Cu, length 10.0000 mm"_qs}}),
        violation("track_width", "rule 'narrow power'", {{QPointF(20, 10), u"Track [VCC] on F.Cu"_qs}}),
        violation("track_width", "netclass 'Default'", {{QPointF(15, 20), u"Track [VCC] on F.Cu"_qs}}),
        violation("silk_overlap", "", {{QPointF(40, 40), u"Line on F.SilkS"_qs}}),
    };
    const InterfacePtr<IPCB_BoardIterator> iterator = BoardInterface(board.get())->BoardIterator_Create();
    TObjectSet kinds;
    kinds.Include(eViolationObject);
    iterator->AddFilter_ObjectSet(kinds);
    QStringList seen;
    const auto described = [](const InterfacePtr<IPCB_Primitive>& P) {
        return P ? P->GetState_Net()->GetState_Name() : u"-"_qs;
    };
    for (InterfacePtr<IPCB_Primitive> p = iterator->FirstPCBObject(); p; p = iterator->NextPCBObject()) {
        InterfacePtr<IPCB_Violation> v;
        ASSERT_TRUE(Supports(p, v));
        EXPECT_EQ(p->GetState_ObjectID(), eViolationObject);
        InterfacePtr<IPCB_Rule> rule;
        const QString ruleName = Supports(v->GetState_Rule(), rule) ? rule->GetState_Name() : u"-"_qs;
        seen << QStringList{v->GetState_Name(), ruleName, described(v->GetState_Primitive1()),
                            described(v->GetState_Primitive2())}
                    .join(u'|');
    }
    EXPECT_EQ(seen.join(u'\n').toStdString(),
              "clearance|Clearance_Power|VCC|SIG\n"
              "track_width|narrow power|VCC|-\n"
              // A track of another net where the report places one is not its object.
              "track_width|Width_Default|-|-\n"
              "silk_overlap|-|-|-");
    // An iteration over the drawn objects alone gives no violations.
    kinds = TObjectSet();
    kinds.Include(eTrackObject);
    iterator->AddFilter_ObjectSet(kinds);
    int tracks = 0;
    for (InterfacePtr<IPCB_Primitive> p = iterator->FirstPCBObject(); p; p = iterator->NextPCBObject())
        ++tracks;
    EXPECT_EQ(tracks, 2);
}

// A clearance rule's own check measures the copper between two tracks of two nets on a
// layer they share; a width rule's checks a track's width; what they do not measure they
// refuse with the reason.
TEST(PcbRules, ARulesOwnCheckMeasuresTracksAgainstItsValues) {
    // SIG runs 0.6 mm beside VCC: 0.225 mm of copper gap, and its own track below.
    const char* const board = R"((kicad_pcb (version 20211014) (generator pcbnew)
  (layers (0 "F.Cu" signal) (1 "In1.Cu" signal) (31 "B.Cu" signal))
  (net 0 "") (net 1 "VCC") (net 2 "SIG")
  (segment (start 10 10) (end 20 10) (width 0.5) (layer "F.Cu") (net 1))
  (segment (start 10 10.6) (end 20 10.6) (width 0.25) (layer "F.Cu") (net 2))
  (segment (start 10 10.6) (end 20 10.6) (width 0.25) (layer "B.Cu") (net 2))
  (via (at 30 30) (size 0.8) (drill 0.4) (layers "F.Cu" "B.Cu") (net 2))
  (segment (start 30.5 25) (end 30.5 35) (width 0.2) (layer "In1.Cu") (net 1))
))";
    std::unique_ptr<TPcbBoard> b = ReadKicadBoard(QStringLiteral("/x/c.kicad_pcb"), board, cProject);
    std::vector<InterfacePtr<IPCB_Primitive>> tracks;
    const InterfacePtr<IPCB_BoardIterator> iterator = BoardInterface(b.get())->BoardIterator_Create();
    TObjectSet kinds;
    kinds.Include(eTrackObject);
    kinds.Include(eViaObject);
    iterator->AddFilter_ObjectSet(kinds);
    for (InterfacePtr<IPCB_Primitive> p = iterator->FirstPCBObject(); p; p = iterator->NextPCBObject())
        tracks.push_back(p);
    ASSERT_EQ(tracks.size(), 5u);
    const InterfacePtr<IPCB_Primitive>& vcc = tracks[1];
    const InterfacePtr<IPCB_Primitive>& sig = tracks[2];
    const InterfacePtr<IPCB_Primitive>& sigBelow = tracks[3];
    ASSERT_EQ(vcc->GetState_Net()->GetState_Name(), u"VCC"_qs);
    const InterfacePtr<IPCB_Rule> power = FindDominantRule(*b, vcc, eRule_Clearance);
    const InterfacePtr<IPCB_Rule> defaults = FindDominantRule(*b, sig, eRule_Clearance);
    ASSERT_TRUE(power && defaults);
    const InterfacePtr<IPCB_Violation> v = power->ActualCheck(vcc, sig);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->GetState_Description().toStdString(),
              "Clearance violation (Clearance_Power clearance 0.3000 mm; actual 0.2250 mm)");
    InterfacePtr<IPCB_Rule> named;
    ASSERT_TRUE(Supports(v->GetState_Rule(), named));
    EXPECT_EQ(named->GetState_Name(), u"Clearance_Power"_qs);
    EXPECT_EQ(v->GetState_Primitive2()->GetState_Net()->GetState_Name(), u"SIG"_qs);
    // Within the default class's 0.2 mm, on another layer, on one net, far apart: kept.
    EXPECT_FALSE(defaults->ActualCheck(vcc, sig));
    EXPECT_FALSE(power->ActualCheck(vcc, sigBelow));
    EXPECT_FALSE(power->ActualCheck(sig, sigBelow));
    EXPECT_FALSE(power->ActualCheck(vcc, tracks[0]));
    // A through via meets a VCC track of an inner layer 0.5 mm from its centre: no copper gap.
    ASSERT_EQ(tracks[4]->GetState_Net()->GetState_Name(), u"VCC"_qs);
    const InterfacePtr<IPCB_Violation> through = power->ActualCheck(tracks[4], tracks[0]);
    ASSERT_TRUE(through);
    EXPECT_EQ(through->GetState_Description().toStdString(),
              "Clearance violation (Clearance_Power clearance 0.3000 mm; actual 0.0000 mm)");
    InterfacePtr<IPCB_ClearanceConstraint> clearance;
    ASSERT_TRUE(Supports(power, clearance));
    EXPECT_TRUE(clearance->PrimitivesViolate(sig, vcc));
    // The power class's width: VCC keeps it, SIG is narrower.
    const InterfacePtr<IPCB_Rule> width = FindDominantRule(*b, vcc, eRule_MaxMinWidth);
    ASSERT_TRUE(width);
    EXPECT_FALSE(width->ActualCheck(vcc, nullptr));
    const InterfacePtr<IPCB_Violation> narrow = width->ActualCheck(sig, nullptr);
    ASSERT_TRUE(narrow);
    EXPECT_EQ(narrow->GetState_Name(), u"track_width"_qs);
    EXPECT_EQ(narrow->GetState_Description().toStdString(),
              "Track width (Width_Power min 0.5000 mm; actual 0.2500 mm)");
    // What a rule's own check does not measure is refused with the reason.
    EXPECT_THROW(width->ActualCheck(tracks[0], nullptr), Exception);
    EXPECT_THROW(power->ActualCheck(vcc, nullptr), Exception);
    EXPECT_THROW(NewFreeRule(eRule_MinimumAnnularRing)->ActualCheck(vcc, nullptr), Exception);
}
