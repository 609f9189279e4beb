/*
 * Turns a set of constraint documents into one flat list of constraint groups, in which a port
 * that reaches a pin through wired boards carries that pin's constraints. The caller hands over
 * the documents with AddDocument and then calls Finish, which creates board instances, mates their
 * connectors, builds connections, resolves ports to pins and expands ranges into the output.
 * Loading a board also merges its ports into buses. Instances own their connections, while
 * connectors and port buses hold plain pointers to them. Refused ranges are reported through the
 * error reporter, and one expansion budget held by the compiler is shared by all boards.
 */
#include "atlasdesk/projects/ConstraintCompiler.h"

#include <algorithm>
#include <set>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "atlasdesk/model/Violations.h"

namespace atlasdesk {

namespace {

const QString cConnectTo = QStringLiteral("ConnectTo");
const QString cPinNumber = QStringLiteral("FPGA_PINNUM");

// Empty text, text that is no number and a number outside 32 bits all give Default, so each caller
// picks a Default that suits its own meaning of "no number".
int32_t NumberOr(const QString& Text, int32_t Default) {
    bool ok = false;
    const int32_t value = Text.trimmed().toInt(&ok);
    return ok ? value : Default;
}

// Counts both ends and ignores direction: 7 and 0 give 8, 5 and 5 give 1, so the result is at
// least 1. The 64-bit parameters keep the difference of two 32-bit ends from overflowing before
// the width is checked.
int64_t RangeWidth(int64_t First, int64_t Second) {
    return std::abs(Second - First) + 1;
}

// "connector-pin", the pin -1 when it is no number.
bool ParseListPin(const QString& Entry, QString& Connector, int32_t& Pin) {
    const qsizetype dash = Entry.indexOf(u'-');
    if (dash < 0) return false;
    Connector = Entry.left(dash).trimmed();
    Pin = NumberOr(Entry.mid(dash + 1), -1);
    return true;
}

// "instance.connector"; both empty without ".".
void ParseMapSide(const QString& Text, QString& Instance, QString& Connector) {
    // Only the first dot splits, so "A.J1.x" gives instance "A" and connector "J1.x".
    const qsizetype dot = Text.indexOf(u'.');
    Instance = dot < 0 ? QString() : Text.left(dot).trimmed();
    Connector = dot < 0 ? QString() : Text.mid(dot + 1).trimmed();
}

QString ValueOf(const TConstraintGroup& Group, const QString& Name) {
    QString value;
    Group.GetConstraintValue(Name, value);
    return value;
}

// Replaces the value in place when the name exists, so the group gains no second constraint of
// that name.
void SetConstraintValue(TConstraintGroup& Group, const QString& Name, const QString& Value) {
    if (TConstraint* constraint = Group.FindConstraint(Name))
        constraint->Value = Value;
    else
        Group.AddConstraint(Name, Value);
}

// The location of the line the group (or the group it was copied from) was read from.
std::vector<int64_t> LocationOf(const TConstraintGroup& Group) {
    // A group with a location of its own uses it; otherwise its source group's location is taken,
    // and if there is no source either, the group's own values are returned as they are.
    const TConstraintGroup* source = Group.HasLocation() ? nullptr : Group.SourceGroup();
    const TConstraintGroup* located = source ? source : &Group;
    return {located->LocationX, located->LocationY};
}

void Report(const char* ClassName, const TConstraintGroup& Group, QStringList Texts) {
    SubmitViolationOfClass(QLatin1String(ClassName), Group.OwnerDocument, {{}, {}, Texts, LocationOf(Group)});
}

// The pin search through connector links and mates; each connector pin is entered once,
// so looped wiring ends the search.
TConstraint_ConnectionToPin* FindPin(TConstraint_Connector* Connector, int32_t Pin,
                                     const TConstraint_Connection* Skip, const TConstraint_Connector* From,
                                     std::set<std::pair<const TConstraint_Connector*, int32_t>>& Visited) {
    // The insert is both the test and the mark: a connector and pin pair seen before in this
    // search returns null at once. Visited is shared by all branches, so a dead end is not walked
    // twice.
    if (!Connector || !Visited.insert({Connector, Pin}).second) return nullptr;
    for (TConstraint_Connection* connection : Connector->Connections) {
        // Skip is the connection the search came in by, so it does not turn straight back. Port
        // connections are passed over because only a pin connection can end the search.
        if (connection == Skip || connection->Kind == TConstraint_Connection::eToPort) continue;
        if (connection->Kind == TConstraint_Connection::eToPin) {
            auto* pin = static_cast<TConstraint_ConnectionToPin*>(connection);
            if (pin->Pin == Pin) return pin;
            continue;
        }
        auto* link = static_cast<TConstraint_ConnectionToConnector*>(connection);
        TConstraint_ConnectionToPin* found = nullptr;
        // Own is the link's pin on this connector. With -1 the link joins whole connectors and the
        // pin number carries over unchanged; otherwise only the matching pin passes and takes the
        // other side's number. With a link of pin 2 to pin 5, a search for 2 goes on as 5, and a
        // search for 3 does not follow it.
        const auto follow = [&](int32_t Own, TConstraint_Connector* Other, int32_t OtherPin) {
            if (Own == -1)
                found = FindPin(Other, Pin, link, Connector, Visited);
            else if (Own == Pin)
                found = FindPin(Other, OtherPin, link, Connector, Visited);
        };
        // A link is listed at both of its connectors, so the search may arrive from either end and
        // has to pick which side is its own.
        if (link->ConnectorA == Connector)
            follow(link->PinA, link->ConnectorB, link->PinB);
        else if (link->ConnectorB == Connector)
            follow(link->PinB, link->ConnectorA, link->PinA);
        if (found) return found;
    }
    // The mate is tried after the connector's own pins and links have failed. From is the
    // connector just left, so the search does not step back across the same joint. Mated
    // connectors share pin numbers, so Pin is passed on unchanged.
    if (Connector->Mate && Connector->Mate != From)
        return FindPin(Connector->Mate, Pin, Skip, Connector, Visited);
    return nullptr;
}

} // namespace

// ---- identifier forms

bool ParseConnectorPins(const QString& Text, QString& Connector, int32_t& First, int32_t& Second) {
    // "J1-5" gives connector J1 with both ends 5; "J1-[3..0]" gives First 3 and Second 0. The ends
    // keep their written order, because callers read the direction of the range from it.
    const qsizetype dash = Text.indexOf(u'-');
    if (dash < 0) return false;
    Connector = Text.left(dash).trimmed();
    const QString pins = Text.mid(dash + 1).trimmed();
    if (pins.startsWith(u'[')) {
        const qsizetype dots = pins.indexOf(QStringLiteral(".."));
        if (dots < 0) return false;
        // A missing "]" is tolerated: the range then runs to the end of the text.
        qsizetype close = pins.indexOf(u']');
        if (close < 0) close = pins.size();
        First = NumberOr(pins.mid(1, dots - 1), 0);
        // The test keeps the length from going negative when a "]" stands before the dots.
        Second = dots + 2 <= close ? NumberOr(pins.mid(dots + 2, close - dots - 2), -1) : -1;
        return true;
    }
    First = Second = NumberOr(pins, 0);
    return true;
}

// Accepts two forms: "D[7..0]" gives Base "D" with First 7 and Second 0 in written order, and
// "D12" gives Base "D" with Index 12. Result is cleared first, so a failed parse leaves no values
// of an earlier one.
bool ParsePortIdentifier(const QString& Id, TPortIdentifier& Result) {
    Result = {};
    const qsizetype open = Id.indexOf(u'['), close = Id.indexOf(u']');
    if (open >= 0 && close > open) {
        const QString inside = Id.mid(open + 1, close - open - 1);
        const qsizetype dots = inside.indexOf(QStringLiteral(".."));
        if (dots < 0) return false;
        bool firstOk = false, secondOk = false;
        const int32_t first = inside.left(dots).trimmed().toInt(&firstOk);
        const int32_t second = inside.mid(dots + 2).trimmed().toInt(&secondOk);
        // Negative indexes are refused here, which lets EmitMergedBuses use -1 for "no further
        // member".
        if (!firstOk || !secondOk || first < 0 || second < 0) return false;
        Result.Base = Id.left(open).trimmed();
        Result.Range = true;
        Result.First = first;
        Result.Second = second;
        return true;
    }
    // Requiring a letter or underscore in front ensures that the backward walk over the digits
    // leaves a base that is not empty.
    if (Id.isEmpty() || !(Id[0].isLetter() || Id[0] == u'_') || !Id.back().isDigit()) return false;
    qsizetype start = Id.size();
    while (start > 0 && Id[start - 1].isDigit())
        --start;
    bool ok = false;
    const int32_t index = Id.mid(start).toInt(&ok);
    // The digits may still exceed 32 bits; such a name is then no port identifier, and the callers
    // treat it as a plain name.
    if (!ok) return false;
    Result.Base = Id.left(start);
    Result.Index = index;
    return true;
}

// ---- messages

void TConstraint_ErrorReporter::ReportPortWithoutPin(const TConstraintGroup& Group,
                                                     const QString& ConfigurationName) {
    Report("TViolation_ConstraintPortWithoutPin", Group, {Group.TargetId, ConfigurationName});
}

void TConstraint_ErrorReporter::ReportBoardNotFound(const TConstraintGroup& Group) {
    Report("TViolation_ConstraintBoardNotFound", Group, {Group.GetRecordText()});
}

void TConstraint_ErrorReporter::ReportConnectorMapFailed(const TConstraintGroup& Group) {
    Report("TViolation_ConstraintConnectorCreationFailed", Group, {Group.GetRecordText()});
}

void TConstraint_ErrorReporter::ReportDuplicateInstance(const TConstraintGroup& Group) {
    Report("TViolation_ConstraintDuplicateBoardInstance", Group, {Group.GetRecordText()});
}

namespace {
// A range that is not expanded, reported at its group's line.
void ReportRangeNotExpanded(const TConstraintGroup& Group, const QString& Text) {
    auto violation = CreateGenericViolation(Group.OwnerDocument, Text, eError_IllegalBusRangeValue);
    const std::vector<int64_t> location = LocationOf(Group);
    violation->LocationX = int32_t(location[0]);
    violation->LocationY = int32_t(location[1]);
    TViolation::Submit(std::move(violation));
}
} // namespace

void TConstraint_ErrorReporter::ReportRangeTooWide(const TConstraintGroup& Group, int64_t Width) {
    ReportRangeNotExpanded(Group,
                           QStringLiteral("Range of %1 elements is wider than %2 and is not expanded: %3")
                               .arg(Width)
                               .arg(cMaxConstraintBusWidth)
                               .arg(Group.GetRecordText()));
}

void TConstraint_ErrorReporter::ReportExpansionTooLarge(const TConstraintGroup& Group, int64_t Width) {
    ReportRangeNotExpanded(Group,
                           QStringLiteral("Ranges expand to more than %1 elements in all: this range of %2 "
                                          "elements is not expanded: %3")
                               .arg(cMaxConstraintExpansion)
                               .arg(Width)
                               .arg(Group.GetRecordText()));
}

// ---- boards

bool TConstraint_Board::Load(TSourceDocument* ADocument) {
    // A document is a board only if one of its groups targets a PCB. This is settled before any
    // member is changed, so a refused document leaves the board untouched and AddDocument can take
    // its groups as configuration groups instead.
    if (!ADocument || ADocument->ObjectId != eIdDocumentConstraints) return false;
    const TConnectiveList& groups = ADocument->ConstraintGroups;
    const auto groupAt = [&](int32_t i) { return static_cast<TConstraintGroup*>(groups.GetItem(i)); };
    bool board = false;
    for (int32_t i = 0; i < groups.GetCount() && !board; ++i)
        board = groupAt(i) && groupAt(i)->TargetKind == eIdDocumentPCB;
    if (!board) return false;
    Document = ADocument;
    // The index points into Mergers, so the two are cleared together.
    Mergers.clear();
    MergerIndex.clear();
    for (int32_t i = 0; i < groups.GetCount(); ++i) {
        TConstraintGroup* group = groupAt(i);
        if (!group) continue;
        AddGroup(*group);
        // With several PCB groups the last one names the board. CreateInstances matches instances
        // to boards by this name.
        if (group->TargetKind == eIdDocumentPCB) Name = group->TargetId;
    }
    // Buses can be emitted only after all groups are in, since any later group may still widen a
    // merger's span or add constraints to a member.
    EmitMergedBuses();
    return true;
}

// Sorts a group either straight into Groups or into the merger of its port base. Ports wait in the
// mergers until EmitMergedBuses turns them into runs, so they end up behind the groups that went
// straight through.
void TConstraint_Board::AddGroup(const TConstraintGroup& Group) {
    if (Group.Inferred || Group.TargetKind != eIdPort) {
        Groups.push_back(Group.Clone());
        return;
    }
    const QString alias = ValueOf(Group, QStringLiteral("TargetIdAlias"));
    // An aliased port is entered twice, under its alias and under its own name. The recursion ends
    // after one level, because the copy's target then equals its alias.
    if (!alias.isEmpty() && !SameText(alias, Group.TargetId)) {
        auto aliased = Group.Clone();
        aliased->TargetId = alias;
        AddGroup(*aliased);
    }
    TPortIdentifier id;
    // A name without a usable index, or a range wider than the limit, is kept as it stands. Every
    // merger member therefore parses and has a width within the limit, which EmitMergedBuses
    // relies on.
    if (!ParsePortIdentifier(Group.TargetId, id) ||
        (id.Range && RangeWidth(id.First, id.Second) > cMaxConstraintBusWidth)) {
        Groups.push_back(Group.Clone());
        return;
    }
    // The variable is a reference to the slot in the index, so assigning it below also registers
    // the new merger. The upper-case key puts "d3" and "D4" into one bus, named after the base met
    // first.
    TConstraint_BusMerger*& merger = MergerIndex[id.Base.toUpper()];
    if (!merger) {
        Mergers.push_back(std::make_unique<TConstraint_BusMerger>());
        merger = Mergers.back().get();
        merger->Name = id.Base;
    }
    const int32_t low = id.Range ? std::min(id.First, id.Second) : id.Index;
    const int32_t high = id.Range ? std::max(id.First, id.Second) : id.Index;
    merger->Low = std::min(merger->Low, low);
    merger->High = std::max(merger->High, high);
    // A second group for the same target does not become a second member. It only adds constraints
    // the first one lacks, so on a conflict the earlier value wins.
    for (const auto& member : merger->Members)
        if (SameText(member->TargetId, Group.TargetId)) {
            for (int32_t c = 0; c < Group.GetConstraintCount(); ++c)
                if (TConstraint* constraint = Group.GetConstraint(c);
                    !member->FindConstraint(constraint->Name))
                    member->AddConstraint(constraint->Name, constraint->Value);
            return;
        }
    merger->Members.push_back(Group.Clone());
}

// Walks each merger from its highest index down and joins members that follow on without a gap
// into one bus group. D[7..4], D3 and D1 give D[7..3] and D1: after 7..4 the walk stands at 3,
// finds D3 and extends the run, finds nothing at 2, and starts a new run at 1.
void TConstraint_Board::EmitMergedBuses() {
    for (const auto& merger : Mergers) {
        struct TMember {
            TConstraintGroup* Group;
            int32_t Top, Bottom;
            bool Ascending;
        };
        std::vector<TMember> members;
        for (const auto& member : merger->Members) {
            TPortIdentifier id;
            ParsePortIdentifier(member->TargetId, id);
            if (id.Range)
                members.push_back({member.get(), std::max(id.First, id.Second), std::min(id.First, id.Second),
                                   id.Second >= id.First});
            else
                members.push_back({member.get(), id.Index, id.Index, false});
        }
        // Null means that the next member opens a new run. Otherwise it points to the group last
        // pushed to Groups, which the next member extends. runStart is the highest index of that
        // run.
        TConstraintGroup* current = nullptr;
        int64_t value = merger->High, runStart = merger->High;
        while (value >= merger->Low) {
            const TMember* found = nullptr;
            for (const TMember& member : members)
                if (member.Top == value) {
                    found = &member;
                    break;
                }
            if (!found) {
                // The run breaks: on at the next member's top below, without visiting every
                // index between (the indexes of one bus may lie far apart).
                int64_t next = -1;
                // The highest top below the gap is the next start; -1 stands for none and ends the
                // walk.
                for (const TMember& member : members)
                    if (member.Top < value) next = std::max<int64_t>(next, member.Top);
                if (next < merger->Low) break;
                value = runStart = next;
                current = nullptr;
                continue;
            }
            // The member's size is int32_t without risk, since AddGroup keeps ranges above the
            // limit out of the mergers.
            const int32_t width = found->Top - found->Bottom + 1;
            int64_t already = runStart - value;
            if (current && already + width > cMaxConstraintBusWidth) {
                // A run may not grow past the widest bus: the member starts a run of its own.
                current = nullptr;
                runStart = value;
                already = 0;
            }
            const int64_t total = already + width;
            // The member's values, split into one entry per index and keyed by upper-case
            // constraint name. They are ordered from the highest index down, as the run is.
            QHash<QString, QStringList> lists;
            QStringList names;
            for (int32_t c = 0; c < found->Group->GetConstraintCount(); ++c) {
                const TConstraint* constraint = found->Group->GetConstraint(c);
                QStringList list = SplitConstraintValueList(constraint->Value);
                FitConstraintValueList(list, width, true);
                // An ascending member such as D[0..3] lists its lowest index first, so it is
                // turned round to match the downward run.
                if (found->Ascending) std::reverse(list.begin(), list.end());
                names << constraint->Name;
                lists.insert(constraint->Name.toUpper(), list);
            }
            if (!current) {
                Groups.push_back(found->Group->Clone());
                current = Groups.back().get();
                for (int32_t c = 0; c < current->GetConstraintCount(); ++c)
                    current->GetConstraint(c)->Value =
                        JoinConstraintValueList(lists.value(current->GetConstraint(c)->Name.toUpper()));
            } else {
                // Entries are positions in the run, so a constraint that first appears partway
                // needs empty entries for the indexes already covered. After D[7..4], a constraint
                // brought only by D3 gets four empty entries and then its value.
                for (const QString& name : names) {
                    TConstraint* constraint = current->FindConstraint(name);
                    QStringList entries = constraint ? SplitConstraintValueList(constraint->Value)
                                                     : QStringList(QList<QString>(already, QString()));
                    if (constraint) FitConstraintValueList(entries, int32_t(already), false);
                    entries += lists.value(name.toUpper());
                    SetConstraintValue(*current, name, JoinConstraintValueList(entries));
                }
            }
            // Covers the constraints that the run has but this member lacks: they are fitted to
            // the new total as well, so that all lists of the group span the same indexes.
            for (int32_t c = 0; c < current->GetConstraintCount(); ++c) {
                QStringList entries = SplitConstraintValueList(current->GetConstraint(c)->Value);
                FitConstraintValueList(entries, int32_t(total), false);
                current->GetConstraint(c)->Value = JoinConstraintValueList(entries);
            }
            // The name is rewritten after every member, so it always matches the run so far. A run
            // of one index is named as a single port with its BusIndex, a longer one as a range
            // from high to low with BusIndex -1.
            if (total < 2) {
                current->TargetId = merger->Name + QString::number(runStart);
                current->BusIndex = int32_t(runStart);
            } else {
                current->TargetId = merger->Name + u'[' + QString::number(runStart) + QStringLiteral("..") +
                                    QString::number(value - width + 1) + u']';
                current->BusIndex = -1;
            }
            // On to the index just below the member, so a wide member is consumed in one step.
            value = found->Bottom - 1;
        }
    }
}

// ---- instances and connections

TConstraint_Connector* TConstraint_BoardInstance::AddConnector(const QString& ConnectorName) {
    auto connector = std::make_unique<TConstraint_Connector>();
    connector->Name = ConnectorName;
    connector->Instance = this;
    // Of two connectors of one name the first is found, as a walk in order would.
    const QString key = ConnectorName.toUpper();
    if (!FConnectorIndex.contains(key)) FConnectorIndex.insert(key, connector.get());
    Connectors.push_back(std::move(connector));
    return Connectors.back().get();
}

TConstraint_Connector* TConstraint_BoardInstance::FindConnector(const QString& ConnectorName) const {
    return FConnectorIndex.value(ConnectorName.toUpper());
}

// Adds one port element on a connector pin. An ElementIndex below zero means a port that is no bus
// element and keeps its own target name. The instance owns the connection; the connector and the
// bus only point to it.
void TConstraint_BoardInstance::AddPortConnection(const QString& Base, int32_t ElementIndex,
                                                  TConstraint_PortBus* Bus, const TConstraintGroup& Group,
                                                  int32_t Pin, const QString& ConnectorName) {
    TConstraint_Connector* connector = FindConnector(ConnectorName);
    // An element whose connector this board does not declare gets no connection.
    if (!connector) return;
    auto connection = std::make_unique<TConstraint_ConnectionToPort>();
    connection->Group = Group.Clone();
    if (ElementIndex >= 0) {
        connection->Group->TargetId = Base + QString::number(ElementIndex);
        connection->Group->BusIndex = ElementIndex;
    }
    connection->Connector = connector;
    connection->Pin = Pin;
    connection->PortBus = Bus;
    connector->Connections.push_back(connection.get());
    if (Bus) Bus->Connections.push_back(connection.get());
    Connections.push_back(std::move(connection));
}

void TConstraint_BoardInstance::AddConnectorLink(const QString& NameA, int32_t PinA, const QString& NameB,
                                                 int32_t PinB) {
    TConstraint_Connector* a = FindConnector(NameA);
    TConstraint_Connector* b = FindConnector(NameB);
    if (!a || !b) return;
    auto link = std::make_unique<TConstraint_ConnectionToConnector>();
    link->ConnectorA = a;
    link->ConnectorB = b;
    link->PinA = PinA;
    link->PinB = PinB;
    a->Connections.push_back(link.get());
    // A link from a connector to itself is listed once only.
    if (b != a) b->Connections.push_back(link.get());
    Connections.push_back(std::move(link));
}

// Connects a port, or each element of a port range, to connector pins. False sends the group to
// OtherGroups in BuildConnections, from where it is emitted unresolved.
bool TConstraint_BoardInstance::ConnectPort(const TConstraintGroup& Group) {
    const QString connectTo = ValueOf(Group, cConnectTo);
    const qsizetype open = Group.TargetId.indexOf(u'['), close = Group.TargetId.indexOf(u']');
    if (open < 0 || close < 0) {
        QString connector;
        int32_t pin = -1;
        if (!ParseListPin(connectTo, connector, pin)) return false;
        AddPortConnection(Group.TargetId, -1, nullptr, Group, pin, connector);
        return true;
    }
    const QString base = Group.TargetId.left(open);
    const QString inside = Group.TargetId.mid(open + 1, close - open - 1);
    const qsizetype dots = inside.indexOf(QStringLiteral(".."));
    int32_t a = NumberOr(dots < 0 ? inside : inside.left(dots), 0);
    int32_t b = dots < 0 ? 0 : NumberOr(inside.mid(dots + 2), 0);
    if (connectTo.trimmed().isEmpty()) return false;
    const int64_t width = RangeWidth(a, b);
    // The width limit and then the shared budget are checked before any element is created, so a
    // refused range leaves no partial connections behind.
    if (width > cMaxConstraintBusWidth) {
        TConstraint_ErrorReporter::ReportRangeTooWide(Group, width);
        return false;
    }
    if (!Board->Compiler->TakeExpansion(Group, width)) return false;
    QString connector;
    int32_t first = 0, second = 0;
    const bool list = connectTo.contains(u',');
    if (!list && !ParseConnectorPins(connectTo, connector, first, second)) return false;
    auto bus = std::make_unique<TConstraint_PortBus>();
    // The bus is named from high to low whatever the written order: D[0..3] becomes D[3..0]. The
    // loops below add elements from low to high, and ResolveMerged reads them backwards to fit
    // this name.
    bus->Name = a == b ? base + QString::number(a)
                       : base + u'[' + QString::number(std::max(a, b)) + QStringLiteral("..") +
                             QString::number(std::min(a, b)) + u']';
    if (list) {
        QStringList entries = SplitConstraintValueList(connectTo);
        FitConstraintValueList(entries, int32_t(width), true);
        // The entries follow the written order of the range. For D[3..0] with J1-1,J1-2,J1-3,J1-4
        // they are reversed, so that D0 gets J1-4 and D3 gets J1-1.
        if (b < a) {
            std::reverse(entries.begin(), entries.end());
            std::swap(a, b);
        }
        for (int32_t d = a; d <= b; ++d) {
            int32_t pin = -1;
            if (ParseListPin(entries[d - a], connector, pin))
                AddPortConnection(base, d, bus.get(), Group, pin, connector);
        }
    } else {
        // Both ranges are swapped together, so each index keeps its pin. D[3..0] on J1-[10..13]
        // becomes 0..3 on 13..10 with step -1: D0 gets pin 13 and D3 gets pin 10.
        if (b < a) {
            std::swap(a, b);
            std::swap(first, second);
        }
        const int32_t step = second < first ? -1 : 1;
        for (int32_t f = a; f <= b; ++f)
            AddPortConnection(base, f, bus.get(), Group, first + step * (f - a), connector);
    }
    // Moving the pointer does not move the bus, so the PortBus pointers stored in the connections
    // stay valid.
    PortBuses.push_back(std::move(bus));
    return true;
}

bool TConstraint_BoardInstance::ConnectConnectors(const TConstraintGroup& Group) {
    const QString connectTo = ValueOf(Group, cConnectTo);
    QString connectorA, connectorB;
    int32_t firstA = 0, secondA = 0, firstB = 0, secondB = 0;
    // A target without "-" names a whole connector. The link then carries -1 on both sides, which
    // FindPin follows with the pin number unchanged.
    if (!ParseConnectorPins(Group.TargetId, connectorA, firstA, secondA)) {
        AddConnectorLink(Group.TargetId.trimmed(), -1, connectTo.trimmed(), -1);
        return true;
    }
    if (!ParseConnectorPins(connectTo, connectorB, firstB, secondB)) return false;
    // The pairing survives the swap because both sides turn together. J1-[3..1] to J2-[4..6]
    // becomes 1..3 against 6..4, which links 1 to 6, 2 to 5 and 3 to 4.
    if (secondA < firstA) {
        std::swap(firstA, secondA);
        std::swap(firstB, secondB);
    }
    const int64_t width = RangeWidth(firstA, secondA);
    if (width > cMaxConstraintBusWidth) {
        TConstraint_ErrorReporter::ReportRangeTooWide(Group, width);
        return false;
    }
    if (!Board->Compiler->TakeExpansion(Group, width)) return false;
    const int32_t step = secondB < firstB ? -1 : 1;
    for (int32_t d = firstA; d <= secondA; ++d)
        AddConnectorLink(connectorA, d, connectorB, firstB + step * (d - firstA));
    return true;
}

// Gives each connector pin in the range its own copy of the group with a single pin number. These
// connections are the end points FindPin looks for.
bool TConstraint_BoardInstance::ConnectPins(const TConstraintGroup& Group) {
    QString connectorName;
    int32_t first = 0, second = 0;
    if (!ParseConnectorPins(Group.TargetId, connectorName, first, second)) return false;
    const int64_t width = RangeWidth(first, second);
    if (width > cMaxConstraintBusWidth) {
        TConstraint_ErrorReporter::ReportRangeTooWide(Group, width);
        return false;
    }
    if (!Board->Compiler->TakeExpansion(Group, width)) return false;
    QStringList pins = SplitConstraintValueList(ValueOf(Group, cPinNumber));
    FitConstraintValueList(pins, int32_t(width), true);
    // The pin list is turned together with the range, so J1-[4..1] with A,B,C,D still gives A to
    // pin 4 and D to pin 1.
    if (second < first) {
        std::swap(first, second);
        std::reverse(pins.begin(), pins.end());
    }
    TConstraint_Connector* connector = FindConnector(connectorName);
    // True although nothing was connected: the group counts as handled and does not go to
    // OtherGroups.
    if (!connector) return true;
    for (int32_t c = first; c <= second; ++c) {
        auto connection = std::make_unique<TConstraint_ConnectionToPin>();
        connection->Group = Group.Clone();
        connection->Group->TargetId = connectorName + u'-' + QString::number(c);
        SetConstraintValue(*connection->Group, cPinNumber, pins[c - first]);
        connection->Connector = connector;
        connection->Pin = c;
        connector->Connections.push_back(connection.get());
        Connections.push_back(std::move(connection));
    }
    return true;
}

// Finds the FPGA pin behind this port and returns a copy of the port's group with that pin's
// constraints added. The copy belongs to the connection and lives until the next Resolve, so
// callers clone what they keep.
TConstraintGroup* TConstraint_ConnectionToPort::Resolve(const QString& ConfigurationName) {
    Resolved.reset();
    TConstraint_ConnectionToPin* found = nullptr;
    // The search starts on the mated connector, across the joint from the port's own board.
    // Without a mate there is nothing to search, and the port is reported as having no pin.
    if (Connector && Connector->Mate) {
        std::set<std::pair<const TConstraint_Connector*, int32_t>> visited;
        found = FindPin(Connector->Mate, Pin, this, Connector, visited);
    }
    if (!found) {
        TConstraint_ErrorReporter::ReportPortWithoutPin(*Group, ConfigurationName);
        return nullptr;
    }
    Resolved = Group->Clone();
    for (int32_t c = 0; c < found->Group->GetConstraintCount(); ++c) {
        const TConstraint* constraint = found->Group->GetConstraint(c);
        // The port group has its own ConnectTo, so the pin's wiring is not copied over.
        if (!SameText(constraint->Name, cConnectTo))
            Resolved->AddConstraint(constraint->Name, constraint->Value);
    }
    return Resolved.get();
}

TConstraintGroup* TConstraint_ConnectionToPort::ResolvedGroup(const QString& ConfigurationName) {
    // A bus element returns null, because its bus emits it through ResolveMerged. Resolving it
    // here too would repeat its report and emit it twice.
    return PortBus ? nullptr : Resolve(ConfigurationName);
}

TConstraintGroup* TConstraint_PortBus::ResolveMerged(const QString& ConfigurationName) {
    Merged.reset();
    QStringList pins;
    // Elements were added from the lowest index up, so the reverse walk puts the pins in the high
    // to low order of the bus name.
    for (auto connection = Connections.rbegin(); connection != Connections.rend(); ++connection) {
        TConstraintGroup* resolved = (*connection)->Resolve(ConfigurationName);
        // The first element that resolves, counted from the top, supplies the other constraints;
        // only the pin numbers are gathered from all elements.
        if (resolved && !Merged) Merged = resolved->Clone();
        // An unresolved element still takes an empty place, so the pins after it keep their
        // positions.
        pins << (resolved ? ValueOf(*resolved, cPinNumber) : QString());
    }
    if (!Merged) return nullptr;
    Merged->TargetId = Name;
    SetConstraintValue(*Merged, cPinNumber, JoinConstraintValueList(pins));
    return Merged.get();
}

// ---- the compiler

TConstraint_Compiler::TConstraint_Compiler(const QString& AConfigurationName, TConstraintGroupList& AOutput)
    : ConfigurationName(AConfigurationName)
    , Output(AOutput) {}

TConstraint_Compiler::~TConstraint_Compiler() = default;

// Boards go to BoardList, and groups of other constraint documents are cloned into Groups. Finish
// matches instances to boards by name, so all documents have to be added before it, in either
// order of boards and configurations.
void TConstraint_Compiler::AddDocument(TSourceDocument* Document) {
    if (!Document) return;
    auto board = std::make_unique<TConstraint_Board>(this);
    if (board->Load(Document)) {
        BoardList.push_back(std::move(board));
        return;
    }
    if (Document->ObjectId != eIdDocumentConstraints) return;
    for (int32_t i = 0; i < Document->ConstraintGroups.GetCount(); ++i)
        if (auto* group = static_cast<TConstraintGroup*>(Document->ConstraintGroups.GetItem(i)))
            Groups.push_back(group->Clone());
}

TConstraint_BoardInstance* TConstraint_Compiler::FindInstance(const QString& Name) const {
    for (const auto& instance : Instances)
        if (SameText(instance->Name, Name)) return instance.get();
    return nullptr;
}

// Takes Width out of the budget for all expansions. A refused range takes nothing, so a smaller
// one may still fit: with 10 left, 16 is reported and refused, and a following 8 is accepted and
// leaves 2.
bool TConstraint_Compiler::TakeExpansion(const TConstraintGroup& Group, int64_t Width) {
    if (Width > FExpansionLeft) {
        TConstraint_ErrorReporter::ReportExpansionTooLarge(Group, Width);
        return false;
    }
    FExpansionLeft -= Width;
    return true;
}

// The order matters: maps look up the connectors made with the instances, ports resolve across
// mates and connections of all instances, and the last step empties Groups.
void TConstraint_Compiler::Finish() {
    CreateInstances();
    MapConnectors();
    BuildConnections();
    EmitGroups();
    ExpandToOutput();
}

void TConstraint_Compiler::CreateInstances() {
    for (const auto& group : Groups) {
        if (group->TargetKind != eIdPCBInstance) continue;
        const TConstraint* pcb = group->FindConstraint(QStringLiteral("PCB"));
        TConstraint_Board* board = nullptr;
        if (pcb && !group->TargetId.isEmpty())
            for (const auto& candidate : BoardList)
                if (SameText(candidate->Name, pcb->Value)) {
                    board = candidate.get();
                    break;
                }
        // Reached when the group has no PCB constraint, has an empty target or names a board that
        // was not loaded.
        if (!board) {
            TConstraint_ErrorReporter::ReportBoardNotFound(*group);
            continue;
        }
        if (FindInstance(group->TargetId)) {
            TConstraint_ErrorReporter::ReportDuplicateInstance(*group);
            continue;
        }
        auto instance = std::make_unique<TConstraint_BoardInstance>();
        instance->Name = group->TargetId;
        instance->Board = board;
        // Counted for accepted instances only. EmitGroups passes on the groups of a board
        // unchanged when this count is still zero.
        ++board->InstanceCount;
        // Connectors are created now, before any connection, because MapConnectors has to find
        // them on all instances.
        for (const auto& boardGroup : board->Groups)
            if (boardGroup->TargetKind == eIdConnector) instance->AddConnector(boardGroup->TargetId);
        Instances.push_back(std::move(instance));
    }
}

// Tries to mate Connector by one map whose target and ConnectTo each read "instance.connector".
// Either side may name this connector: with target A.J1 and ConnectTo B.J2, J2 on B matches the
// second side and finds its mate through the first.
bool TConstraint_Compiler::AcceptMap(TConstraint_Connector& Connector, const TConstraintGroup& Map) {
    const TConstraint* connectTo = Map.FindConstraint(cConnectTo);
    if (!connectTo) return false;
    const QString sides[2] = {Map.TargetId, connectTo->Value};
    for (int side = 0; side < 2; ++side) {
        QString instanceName, connectorName, otherInstanceName, otherConnectorName;
        ParseMapSide(sides[side], instanceName, connectorName);
        if (!SameText(instanceName, Connector.Instance->Name) || !SameText(connectorName, Connector.Name))
            continue;
        ParseMapSide(sides[1 - side], otherInstanceName, otherConnectorName);
        TConstraint_BoardInstance* other = FindInstance(otherInstanceName);
        if (!other) continue;
        TConstraint_Connector* mate = other->FindConnector(otherConnectorName);
        if (!mate) {
            Connector.Mate = nullptr;
            return false;
        }
        Connector.Mate = mate;
        // The mate is set on both connectors, since a search may cross the joint from either one.
        mate->Mate = &Connector;
        return true;
    }
    return false;
}

void TConstraint_Compiler::MapConnectors() {
    for (const auto& group : Groups) {
        if (group->TargetKind != eIdConnectorMap) continue;
        bool accepted = false;
        for (const auto& instance : Instances) {
            for (const auto& connector : instance->Connectors)
                if ((accepted = AcceptMap(*connector, *group))) break;
            // The inner break leaves only the connector loop, so the outer loop needs its own exit
            // once the map is accepted.
            if (accepted) break;
        }
        if (!accepted) TConstraint_ErrorReporter::ReportConnectorMapFailed(*group);
    }
}

// Turns each board's groups into connections for every instance of that board. The board's groups
// are shared between its instances, so each instance works on clones.
void TConstraint_Compiler::BuildConnections() {
    for (const auto& instance : Instances)
        for (const auto& group : instance->Board->Groups) {
            if (group->Inferred) continue;
            bool connected = false;
            // A connection group that has both ConnectTo and a pin number is taken as a connector
            // link, because ConnectTo is tested first.
            if (group->TargetKind == eIdPort)
                connected = instance->ConnectPort(*group);
            else if (group->TargetKind == eIdConnection && group->FindConstraint(cConnectTo))
                connected = instance->ConnectConnectors(*group);
            else if (group->TargetKind == eIdConnection && group->FindConstraint(cPinNumber))
                connected = instance->ConnectPins(*group);
            if (!connected) instance->OtherGroups.push_back(group->Clone());
        }
}

// A port is emitted under its instance's name, and also under its plain name for the first
// instance that has it. With CLK on instances A and B, the groups are CLK, A.CLK and B.CLK.
void TConstraint_Compiler::EmitGroups() {
    // Port identifiers (upper case) with the instance that emitted each first.
    QHash<QString, const TConstraint_BoardInstance*> emitted;
    TConstraintGroupList produced;
    const auto emitGroup = [&](const TConstraintGroup* Group, const TConstraint_BoardInstance& Instance) {
        if (!Group) return;
        if (Group->TargetKind != eIdPort) {
            produced.push_back(Group->Clone());
            return;
        }
        const QString key = Group->TargetId.toUpper();
        const auto first = emitted.constFind(key);
        // The same instance may emit a plain name again; another instance gets only its prefixed
        // form. The iterator is not used after the insert, which may invalidate it.
        if (first == emitted.constEnd() || first.value() == &Instance) {
            if (first == emitted.constEnd()) emitted.insert(key, &Instance);
            produced.push_back(Group->Clone());
        }
        produced.push_back(Group->Clone());
        produced.back()->TargetId = Instance.Name + u'.' + Group->TargetId;
    };
    for (const auto& instance : Instances) {
        for (const auto& bus : instance->PortBuses)
            emitGroup(bus->ResolveMerged(ConfigurationName), *instance);
        for (const auto& connection : instance->Connections)
            emitGroup(connection->ResolvedGroup(ConfigurationName), *instance);
        for (const auto& group : instance->OtherGroups)
            emitGroup(group.get(), *instance);
    }
    for (auto& group : produced)
        Groups.push_back(std::move(group));
    for (const auto& board : BoardList) {
        // A board without instances is not resolved through connectors; its groups are passed on
        // as they are.
        if (board->InstanceCount != 0) continue;
        for (const auto& group : board->Groups) {
            Groups.push_back(group->Clone());
            if (group->TargetKind == eIdPort) emitted.insert(group->TargetId.toUpper(), nullptr);
        }
    }
}

void TConstraint_Compiler::ExpandToOutput() {
    // The last step: the groups move to the output instead of being copied.
    for (auto& owned : Groups) {
        // The plain pointer is taken before the move and stays valid after it, since only
        // ownership passes to Output.
        TConstraintGroup* group = owned.get();
        if (group->TargetKind == eIdPort && group->Inferred) continue;
        // A range port is kept whole in the output and followed by its elements, so it appears in
        // both forms.
        Output.push_back(std::move(owned));
        if (group->TargetKind != eIdPort) continue;
        TPortIdentifier id;
        if (!ParsePortIdentifier(group->TargetId, id) || !id.Range) continue;
        const int64_t width = RangeWidth(id.First, id.Second);
        // A range such as D[3..3] has one element and is not expanded.
        if (width < 2) continue;
        if (width > cMaxConstraintBusWidth) {
            TConstraint_ErrorReporter::ReportRangeTooWide(*group, width);
            continue;
        }
        // This draws on the same budget that BuildConnections has already used, so the room left
        // here depends on the connections made before.
        if (!TakeExpansion(*group, width)) continue;
        std::vector<QStringList> lists;
        for (int32_t c = 0; c < group->GetConstraintCount(); ++c)
            lists.push_back(SplitConstraintValueList(group->GetConstraint(c)->Value));
        // Values follow the written direction of the range. D[2..0] with A,B,C has step -1 and
        // gives D2 A, D1 B and D0 C. A list shorter than the range gives an empty value for the
        // positions it lacks.
        const int32_t step = id.Second >= id.First ? 1 : -1;
        for (int32_t position = 0; position < width; ++position) {
            const int32_t index = id.First + step * position;
            auto element = group->Clone();
            // Base is all the text before the bracket, so an instance prefix is kept: A.D[2..0]
            // yields A.D2.
            element->TargetId = id.Base + QString::number(index);
            element->BusIndex = index;
            // The clone's constraints are in the group's order, so positions match.
            for (int32_t c = 0; c < element->GetConstraintCount(); ++c)
                element->GetConstraint(c)->Value = lists[size_t(c)].value(position);
            Output.push_back(std::move(element));
        }
    }
    // The moved groups left null pointers behind and only inferred ports are still owned here, so
    // the list is emptied before anything can read it.
    Groups.clear();
}

} // namespace atlasdesk
