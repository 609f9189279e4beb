// The pairing of two FPGA projects' top-level ports with the port constraints of one
// configuration of each, for importing the changes of a reference project into a target
// project. Ports of the same name (ignoring case) pair at once; the user decides the rest
// (pair by hand, add, keep, remove). Each row then compares pin numbers and electrical
// constraints and records the agreed values for the target in a port-to-pin map.
//
// A field that still holds its marker ("UnmatchedPinNum" ...) is not agreed. A bus row
// (its Id names a range, D[7..0]) carries decisions to its member rows (D0 ... D7) and
// never writes a value itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

namespace atlasdesk {

class TConfiguration;
class TConstraintGroup;
class TNetItem;
class TPortPinMappings;
class TProject;

inline const QString cUnmatchedKind = QStringLiteral("UnmatchedKind");
inline const QString cUnmatchedId = QStringLiteral("UnmatchedId");
inline const QString cUnmatchedPinNum = QStringLiteral("UnmatchedPinNum");
inline const QString cUnmatchedIOStandard = QStringLiteral("UnmatchedIOStandard");
inline const QString cUnmatchedSlewRate = QStringLiteral("UnmatchedSlewRate");
inline const QString cUnmatchedDrivingStrength = QStringLiteral("UnmatchedDrivingStrength");

// How a row was decided.
enum TMatchState : uint8_t {
    eMatch_Undecided = 0,
    eMatch_ByName = 1,
    eMatch_ByUser = 2,
    eMatch_Add = 3,
    eMatch_Remove = 4,
    eMatch_Keep = 5
};
// Whether a value is written: nothing, equal on both sides, taken over.
enum TValueState : uint8_t { eValue_None = 0, eValue_Equal = 1, eValue_Write = 2 };

class TMatchedConstraintGroup {
public:
    TMatchedConstraintGroup(TNetItem* ARefPort, TNetItem* ATargetPort);

    TConstraintGroup* RefGroup = nullptr;
    TConstraintGroup* TargetGroup = nullptr;
    TNetItem* RefPort;
    TNetItem* TargetPort;
    QString Kind = cUnmatchedKind;
    QString Id = cUnmatchedId;
    QString PinNum = cUnmatchedPinNum;
    QString IOStandard = cUnmatchedIOStandard;
    QString SlewRate = cUnmatchedSlewRate;
    QString DrivingStrength = cUnmatchedDrivingStrength;
    uint8_t MatchState = eMatch_Undecided;
    uint8_t PinState = eValue_None;
    uint8_t IOStandardState = eValue_None;
    uint8_t SlewRateState = eValue_None;
    uint8_t DrivingStrengthState = eValue_None;

    // Kind "Port" for a pair; Id and state 1 when the two names agree.
    void UpdateKindAndId();
    void ComparePinAllocation();
    void CompareElectricalConstraints();
    // Records the row's agreed values for the target configuration (bus rows record
    // nothing); RefDocument is the reference project's compiled design, where an inferred
    // reference port finds its bus.
    void ApplyToMappings(TPortPinMappings& Mappings, TProject* ReferenceProject) const;
    bool IsDecided() const { return Id.compare(cUnmatchedId, Qt::CaseInsensitive) != 0; }
};

// The data of the group's first constraint of the kind (ignoring ASCII case); empty when
// none or without a group.
QString GetConstraintGroupValue(const TConstraintGroup* Group, const QString& Kind);
// A name holding "..": a bus.
bool IsBusName(const QString& Name);
// Whether the field still holds the marker (ignoring ASCII case).
bool IsMarker(const QString& Value, const QString& Marker);

class TConstraintGroupsMatcher {
public:
    TConstraintGroupsMatcher() = default;
    TConstraintGroupsMatcher(const TConstraintGroupsMatcher&) = delete;
    TConstraintGroupsMatcher& operator=(const TConstraintGroupsMatcher&) = delete;

    // Rebuilds the rows: pairs by name, then reference-only rows, then target-only rows,
    // each in name order. A project without a compiled design gives no ports.
    void Match(TProject* ReferenceProject, TProject* TargetProject, TConfiguration* ReferenceConfiguration,
               TConfiguration* TargetConfiguration);
    void ComparePinAllocations();
    void CompareElectricalConstraints();

    // The decision on a bus row carried to the rows of its members.
    void MarkAddedBusMembers(const TMatchedConstraintGroup& Row);
    void MarkKeptBusMembers(const TMatchedConstraintGroup& Row);
    void MatchBusMembersToReference(const TMatchedConstraintGroup& Row);
    void MatchBusMembersToTarget(const TMatchedConstraintGroup& Row);
    void UnmatchBusMembers(const TMatchedConstraintGroup& Row);

    // The user's pairing of two one-sided rows: Keep takes the other side of Absorbed and
    // the name of its own side (the reference's when ToReference). Absorbed stays a row.
    static void Absorb(TMatchedConstraintGroup& Keep, const TMatchedConstraintGroup& Absorbed,
                       bool ToReference);

    // Every row, in order, records its values in the target configuration's map.
    void ApplyToMappings(TPortPinMappings& Mappings) const;

    int32_t Count() const { return int32_t(Groups.size()); }
    TMatchedConstraintGroup* Row(int32_t Index) const { return Groups[size_t(Index)].get(); }
    TMatchedConstraintGroup* Append(std::unique_ptr<TMatchedConstraintGroup> Row);
    // Frees the row.
    void Remove(const TMatchedConstraintGroup* Row);

    std::vector<std::unique_ptr<TMatchedConstraintGroup>> Groups;

private:
    // The rows, in order, of the members of the row's bus, by the name Side gives.
    std::vector<TMatchedConstraintGroup*> MemberRows(const QString& BusName, bool ReferenceOnly,
                                                     bool TargetOnly) const;
    void MergeBusMembers(const TMatchedConstraintGroup& Row, bool ToReference);
    TProject* FReferenceProject = nullptr;
};

} // namespace atlasdesk
