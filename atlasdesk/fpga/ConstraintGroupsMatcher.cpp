/*
 * Pairs the ports of two compiled FPGA designs and turns the agreed pin and electrical constraints
 * into entries of the target's port-to-pin map. Match builds the rows, the bus methods and Absorb
 * carry decisions, the Compare methods derive values and states from MatchState, and
 * ApplyToMappings hands the results to the map. A decision taken after a Compare call shows in the
 * values only when that call is repeated. Rows merely point to ports and constraint groups, so the
 * compiled designs and configurations must outlive them.
 */
#include "atlasdesk/fpga/ConstraintGroupsMatcher.h"

#include <algorithm>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/fpga/PortPinMappings.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Configurations.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"
#include "rtl/util/RT_BusNames.h"

namespace atlasdesk {

namespace {

const QString cPortKind = QStringLiteral("Port");

using TNamedPorts = std::vector<std::pair<QString, TNetItem*>>;

// The ports of the project's compiled design by name, ignoring case, equal names in the
// order the design lists them.
TNamedPorts CompiledPorts(TProject* Project) {
    TNamedPorts ports;
    TDocumentFlattened* flattened = Project ? Project->FlattenedDocument() : nullptr;
    if (!flattened) return ports;
    for (int32_t i = 0; i < flattened->Ports.GetCount(); ++i)
        if (auto* port = static_cast<TNetItem*>(flattened->Ports.GetItem(i)))
            ports.emplace_back(port->Id, port);
    // Stable, so Match pairs duplicate names in the design's order. This is text order (D1, D10,
    // D2), not index order, so bus members are looked up by index in MemberRows.
    std::stable_sort(ports.begin(), ports.end(), [](const auto& A, const auto& B) {
        return A.first.compare(B.first, Qt::CaseInsensitive) < 0;
    });
    return ports;
}

bool HasName(const TNamedPorts& Ports, const QString& Name) {
    return std::any_of(Ports.begin(), Ports.end(), [&](const auto& P) { return SameText(P.first, Name); });
}

// The configuration's port groups of the ports' names, the first group of a name winning.
std::vector<TConstraintGroup*> PortGroups(TConfiguration* Configuration, const TNamedPorts& Ports) {
    std::vector<TConstraintGroup*> groups;
    if (!Configuration) return groups;
    for (int32_t i = 0; i < Configuration->GetConstraintGroupCount(); ++i) {
        TConstraintGroup* group = Configuration->GetConstraintGroup(i);
        // Groups of another target kind and port groups that name no port of the design stop here
        // and reach no row.
        if (!group || !SameText(group->GetTargetKindString(), cPortKind) || !HasName(Ports, group->TargetId))
            continue;
        // A later group of a known name is ignored even if it holds constraints the first one
        // lacks.
        const bool known = std::any_of(groups.begin(), groups.end(), [&](const TConstraintGroup* G) {
            return SameText(G->TargetId, group->TargetId);
        });
        if (!known) groups.push_back(group);
    }
    return groups;
}

// The group of the name, taken out of the list when Take is set; nil when none.
TConstraintGroup* GroupOf(std::vector<TConstraintGroup*>& Groups, const QString& Name, bool Take) {
    const auto found = std::find_if(Groups.begin(), Groups.end(),
                                    [&](const TConstraintGroup* G) { return SameText(G->TargetId, Name); });
    if (found == Groups.end()) return nullptr;
    TConstraintGroup* group = *found;
    // A taken group serves one pair only: a second pair of the same name gets nil. The pointer is
    // copied before the erase because erasing invalidates the iterator.
    if (Take) Groups.erase(found);
    return group;
}

// The defaults 0 and -1 form an empty range, so a range that was never filled is not Valid.
struct TBusRange {
    QString Prefix;
    int32_t Low = 0;
    int32_t High = -1;
    bool Valid() const { return !Prefix.isEmpty() && Low <= High; }
};

// The bus's prefix and its two indices in ascending order; no range for a name that is no
// bus.
TBusRange BusRange(const QString& Name) {
    TBusRange range;
    if (!IsBusName(Name)) return range;
    int32_t index = -1, width = 0, from = -1, to = -1;
    TBusKind kind = eBusKindUndefined;
    QString fromText, toText;
    AnalyseBusString(Name, range.Prefix, index, width, kind, fromText, toText, from, to);
    // Rejects a name whose indices are missing or negative, and drops any prefix already filled
    // in. D[7..0] and D[0..7] both end as prefix D, Low 0, High 7.
    if (from < 0 || to < 0) return TBusRange();
    range.Low = std::min(from, to);
    range.High = std::max(from, to);
    return range;
}

// A missing port gives an empty name, which is no bus name, so MergeBusMembers sees an invalid
// range and needs no null test of its own.
QString PortName(const TNetItem* Port) {
    return Port ? Port->Id : QString();
}

// A value taken from one side: the value and its state.
void TakeValue(QString& Field, uint8_t& State, const QString& Value) {
    // The value is taken even when it is empty; ApplyToMappings then passes the empty text on,
    // because it looks at the state and not at the value.
    Field = Value;
    State = eValue_Write;
}

} // namespace

bool IsBusName(const QString& Name) {
    // A test of the text alone: D[7..0] is a bus, D[7] and D7 are not. The unmatched id holds no
    // dots, so an undecided row never counts as a bus row.
    return Name.contains(QLatin1String(".."));
}

bool IsMarker(const QString& Value, const QString& Marker) {
    return Value.compare(Marker, Qt::CaseInsensitive) == 0;
}

QString GetConstraintGroupValue(const TConstraintGroup* Group, const QString& Kind) {
    if (!Group) return QString();
    // A missing constraint and one with an empty value look the same to the caller.
    for (int32_t i = 0; i < Group->GetConstraintCount(); ++i)
        if (const TConstraint* constraint = Group->GetConstraint(i);
            constraint && SameText(constraint->Name, Kind))
            return constraint->Value;
    return QString();
}

// ---- one row

TMatchedConstraintGroup::TMatchedConstraintGroup(TNetItem* ARefPort, TNetItem* ATargetPort)
    : RefPort(ARefPort)
    , TargetPort(ATargetPort) {}

// Two ports with different names get the kind but keep the unmatched id, so IsDecided stays false
// for them. When the names differ only in case, the reference's spelling becomes the id.
void TMatchedConstraintGroup::UpdateKindAndId() {
    Kind = cUnmatchedKind;
    Id = cUnmatchedId;
    if (!RefPort || !TargetPort) return;
    Kind = cPortKind;
    if (SameText(RefPort->Id, TargetPort->Id)) {
        Id = RefPort->Id;
        MatchState = eMatch_ByName;
    }
}

// A pair agrees only when the reference names a pin, so two missing pin numbers keep the marker.
// Reference P12 and target p12 give P12; P12 and P14 keep the marker. An added row takes the
// reference's number, a kept row the target's.
void TMatchedConstraintGroup::ComparePinAllocation() {
    PinNum = cUnmatchedPinNum;
    if (MatchState == eMatch_ByName || MatchState == eMatch_ByUser) {
        const QString reference = GetConstraintGroupValue(RefGroup, cFPGA_PINNUM);
        const QString target = GetConstraintGroupValue(TargetGroup, cFPGA_PINNUM);
        if (!reference.isEmpty() && SameText(reference, target)) {
            PinNum = reference;
            PinState = eValue_Equal;
        }
    } else if (MatchState == eMatch_Add) {
        TakeValue(PinNum, PinState, GetConstraintGroupValue(RefGroup, cFPGA_PINNUM));
    } else if (MatchState == eMatch_Keep) {
        TakeValue(PinNum, PinState, GetConstraintGroupValue(TargetGroup, cFPGA_PINNUM));
    }
}

// The table holds references, so assignments in the loop land in the row's own members. Unlike the
// pin number, two missing values count as equal here: with no slew rate on either side the field
// becomes empty with eValue_Equal.
void TMatchedConstraintGroup::CompareElectricalConstraints() {
    struct TField {
        QString& Value;
        uint8_t& State;
        const QString& Marker;
        const QString& Key;
    } fields[] = {{IOStandard, IOStandardState, cUnmatchedIOStandard, cFPGA_IOSTANDARD},
                  {SlewRate, SlewRateState, cUnmatchedSlewRate, cFPGA_SLEW},
                  {DrivingStrength, DrivingStrengthState, cUnmatchedDrivingStrength, cFPGA_DRIVE}};
    for (TField& field : fields) {
        field.Value = field.Marker;
        if (MatchState == eMatch_ByName || MatchState == eMatch_ByUser) {
            const QString reference = GetConstraintGroupValue(RefGroup, field.Key);
            if (SameText(reference, GetConstraintGroupValue(TargetGroup, field.Key))) {
                field.Value = reference;
                field.State = eValue_Equal;
            }
        } else if (MatchState == eMatch_Add) {
            TakeValue(field.Value, field.State, GetConstraintGroupValue(RefGroup, field.Key));
        } else if (MatchState == eMatch_Keep) {
            TakeValue(field.Value, field.State, GetConstraintGroupValue(TargetGroup, field.Key));
        }
    }
}

// Values are recorded first, then outdated target constraints are removed. If target LED is paired
// by the user with reference LED_OUT under the id LED_OUT, the values go to LED_OUT and those of
// LED are dropped. A kept row records nothing, since its values came from the target's own
// configuration.
void TMatchedConstraintGroup::ApplyToMappings(TPortPinMappings& Mappings, TProject* ReferenceProject) const {
    if (!IsBusName(Id) &&
        (MatchState == eMatch_ByName || MatchState == eMatch_ByUser || MatchState == eMatch_Add)) {
        const std::pair<const QString*, uint8_t> values[] = {{&PinNum, PinState},
                                                             {&IOStandard, IOStandardState},
                                                             {&SlewRate, SlewRateState},
                                                             {&DrivingStrength, DrivingStrengthState}};
        // Runs parallel to the values above; both lists must keep the same order and the length 4
        // the loops use.
        const QString keys[] = {cFPGA_PINNUM, cFPGA_IOSTANDARD, cFPGA_SLEW, cFPGA_DRIVE};
        // The id is the target port's name, so the values go to that port. An added row, or a pair
        // that carries the reference's name, is recorded as a new port instead.
        if (TargetPort && SameText(TargetPort->Id, Id)) {
            for (size_t i = 0; i < 4; ++i)
                if (values[i].second == eValue_Equal || values[i].second == eValue_Write)
                    Mappings.SetPortConstraint(TargetPort, keys[i], *values[i].first);
        } else if (RefPort) {
            TNetItem* bus = nullptr;
            if (RefPort->Inferred)
                bus = TPortPinMappings::FindVisiblePort(
                    ReferenceProject ? ReferenceProject->FlattenedDocument() : nullptr, RefPort);
            for (size_t i = 0; i < 4; ++i)
                if (values[i].second == eValue_Equal || values[i].second == eValue_Write)
                    Mappings.SetNewPortConstraint(RefPort, bus, *values[i].first, keys[i]);
        }
    }
    // A pair that keeps the target's name must not get here, or the values just recorded for it
    // would be removed again. The bus test above does not cover this step, so a removed bus row
    // clears its port too.
    if (TargetPort && !TargetPort->Inferred &&
        (MatchState == eMatch_Remove || (MatchState == eMatch_ByUser && !SameText(TargetPort->Id, Id))))
        Mappings.RemovePortConstraints(TargetPort);
}

// ---- the rows

TMatchedConstraintGroup* TConstraintGroupsMatcher::Append(std::unique_ptr<TMatchedConstraintGroup> Row) {
    // Rows sit behind unique_ptr, so pointers to them survive growth and removal of other rows;
    // MemberRows and its callers rely on that.
    Groups.push_back(std::move(Row));
    return Groups.back().get();
}

void TConstraintGroupsMatcher::Remove(const TMatchedConstraintGroup* Row) {
    const auto found =
        std::find_if(Groups.begin(), Groups.end(), [Row](const auto& G) { return G.get() == Row; });
    if (found != Groups.end()) Groups.erase(found);
}

void TConstraintGroupsMatcher::Match(TProject* ReferenceProject, TProject* TargetProject,
                                     TConfiguration* ReferenceConfiguration,
                                     TConfiguration* TargetConfiguration) {
    // Frees the earlier rows; row pointers a caller still holds are invalid from here on.
    Groups.clear();
    FReferenceProject = ReferenceProject;
    TNamedPorts refPorts = CompiledPorts(ReferenceProject);
    TNamedPorts targetPorts = CompiledPorts(TargetProject);
    std::vector<TConstraintGroup*> refGroups = PortGroups(ReferenceConfiguration, refPorts);
    std::vector<TConstraintGroup*> targetGroups = PortGroups(TargetConfiguration, targetPorts);
    // The index does not advance after a pair, because the erase moves the next port into its
    // place. Paired ports leave both lists, so duplicates pair one to one. Reference A, B, C
    // against target B, D gives the rows B, A, C, D.
    for (size_t i = 0; i < refPorts.size();) {
        const auto target = std::find_if(targetPorts.begin(), targetPorts.end(),
                                         [&](const auto& P) { return SameText(P.first, refPorts[i].first); });
        if (target == targetPorts.end()) {
            ++i;
            continue;
        }
        auto row = std::make_unique<TMatchedConstraintGroup>(refPorts[i].second, target->second);
        row->RefGroup = GroupOf(refGroups, row->RefPort->Id, true);
        row->TargetGroup = GroupOf(targetGroups, row->TargetPort->Id, true);
        row->UpdateKindAndId();
        Append(std::move(row));
        refPorts.erase(refPorts.begin() + std::ptrdiff_t(i));
        targetPorts.erase(target);
    }
    for (const auto& [name, port] : refPorts) {
        auto row = std::make_unique<TMatchedConstraintGroup>(port, nullptr);
        // The group is not taken, so leftover ports of the same name share it. One-sided rows skip
        // UpdateKindAndId and stay undecided.
        row->RefGroup = GroupOf(refGroups, name, false);
        Append(std::move(row));
    }
    for (const auto& [name, port] : targetPorts) {
        auto row = std::make_unique<TMatchedConstraintGroup>(nullptr, port);
        row->TargetGroup = GroupOf(targetGroups, name, false);
        Append(std::move(row));
    }
}

void TConstraintGroupsMatcher::ComparePinAllocations() {
    for (const auto& row : Groups)
        row->ComparePinAllocation();
}

void TConstraintGroupsMatcher::CompareElectricalConstraints() {
    for (const auto& row : Groups)
        row->CompareElectricalConstraints();
}

// Takes the first fitting row for each index from low to high, so there is at most one row per
// index, and an index without a row is skipped. D[7..0] looks for D0 to D7, without brackets. With
// neither flag set, decided rows are compared by their Id.
std::vector<TMatchedConstraintGroup*>
TConstraintGroupsMatcher::MemberRows(const QString& BusName, bool ReferenceOnly, bool TargetOnly) const {
    std::vector<TMatchedConstraintGroup*> rows;
    const TBusRange range = BusRange(BusName);
    if (!range.Valid()) return rows;
    for (int32_t n = range.Low; n <= range.High; ++n) {
        const QString member = range.Prefix + QString::number(n);
        for (const auto& row : Groups) {
            const bool matches =
                ReferenceOnly ? row->RefPort && !row->TargetPort && SameText(row->RefPort->Id, member)
                : TargetOnly  ? row->TargetPort && !row->RefPort && SameText(row->TargetPort->Id, member)
                              : row->IsDecided() && SameText(row->Id, member);
            if (matches) {
                rows.push_back(row.get());
                break;
            }
        }
    }
    return rows;
}

void TConstraintGroupsMatcher::MarkAddedBusMembers(const TMatchedConstraintGroup& Row) {
    if (!IsBusName(Row.Id)) return;
    // Only members with a reference port alone are changed; one that is already paired keeps its
    // decision. Id has to be set along with the state, because IsDecided looks at Id.
    for (TMatchedConstraintGroup* member : MemberRows(Row.Id, true, false)) {
        member->Kind = cPortKind;
        member->Id = member->RefPort->Id;
        member->MatchState = eMatch_Add;
    }
}

void TConstraintGroupsMatcher::MarkKeptBusMembers(const TMatchedConstraintGroup& Row) {
    if (!IsBusName(Row.Id)) return;
    for (TMatchedConstraintGroup* member : MemberRows(Row.Id, false, true)) {
        member->Kind = cPortKind;
        member->Id = member->TargetPort->Id;
        member->MatchState = eMatch_Keep;
    }
}

// Members pair by index, so both ranges must cover the same indices: A[7..0] goes with B[0..7] but
// not with B[8..1].
void TConstraintGroupsMatcher::MergeBusMembers(const TMatchedConstraintGroup& Row, bool ToReference) {
    if (!IsBusName(Row.Id)) return;
    const TBusRange reference = BusRange(PortName(Row.RefPort));
    const TBusRange target = BusRange(PortName(Row.TargetPort));
    if (!reference.Valid() || !target.Valid() || reference.Low != target.Low || reference.High != target.High)
        return;
    for (int32_t n = reference.Low; n <= reference.High; ++n) {
        // A bus of one index, such as D[3..3], yields the row of D3 alone or nothing.
        const std::vector<TMatchedConstraintGroup*> refRow =
            MemberRows(QStringLiteral("%1[%2..%2]").arg(reference.Prefix).arg(n), true, false);
        const std::vector<TMatchedConstraintGroup*> targetRow =
            MemberRows(QStringLiteral("%1[%2..%2]").arg(target.Prefix).arg(n), false, true);
        if (refRow.empty() || targetRow.empty()) continue;
        TMatchedConstraintGroup* keep = ToReference ? refRow[0] : targetRow[0];
        TMatchedConstraintGroup* absorbed = ToReference ? targetRow[0] : refRow[0];
        // Absorb reads the port and group of the absorbed row, so it must run before Remove frees
        // that row.
        Absorb(*keep, *absorbed, ToReference);
        Remove(absorbed);
    }
}

void TConstraintGroupsMatcher::Absorb(TMatchedConstraintGroup& Keep, const TMatchedConstraintGroup& Absorbed,
                                      bool ToReference) {
    // The port on the side that gives the name must be set, as it is dereferenced without a test.
    if (ToReference) {
        Keep.TargetGroup = Absorbed.TargetGroup;
        Keep.TargetPort = Absorbed.TargetPort;
        Keep.Id = Keep.RefPort->Id;
    } else {
        Keep.RefGroup = Absorbed.RefGroup;
        Keep.RefPort = Absorbed.RefPort;
        Keep.Id = Keep.TargetPort->Id;
    }
    Keep.Kind = cPortKind;
    Keep.MatchState = eMatch_ByUser;
}

void TConstraintGroupsMatcher::MatchBusMembersToReference(const TMatchedConstraintGroup& Row) {
    MergeBusMembers(Row, true);
}

void TConstraintGroupsMatcher::MatchBusMembersToTarget(const TMatchedConstraintGroup& Row) {
    MergeBusMembers(Row, false);
}

void TConstraintGroupsMatcher::UnmatchBusMembers(const TMatchedConstraintGroup& Row) {
    // The members are found through the row's Id, so call this while the bus row still carries its
    // bus name.
    if (!IsBusName(Row.Id)) return;
    for (TMatchedConstraintGroup* member : MemberRows(Row.Id, false, false)) {
        if (member->RefPort) {
            // A fresh row drops the old id, decision and values at once. The constructor takes
            // only ports, so the group is handed over separately. New rows go to the end, outside
            // the name order Match gave.
            auto split = std::make_unique<TMatchedConstraintGroup>(member->RefPort, nullptr);
            split->RefGroup = member->RefGroup;
            Append(std::move(split));
        }
        if (member->TargetPort) {
            auto split = std::make_unique<TMatchedConstraintGroup>(nullptr, member->TargetPort);
            split->TargetGroup = member->TargetGroup;
            Append(std::move(split));
        }
        Remove(member);
    }
}

// Uses the reference project of the last Match, which must still exist.
void TConstraintGroupsMatcher::ApplyToMappings(TPortPinMappings& Mappings) const {
    for (const auto& row : Groups)
        row->ApplyToMappings(Mappings, FReferenceProject);
}

} // namespace atlasdesk
