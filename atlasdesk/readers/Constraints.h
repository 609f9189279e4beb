// Constraints read from constraint files: a constraint is a parameter whose name holds
// its kind and whose value holds its data; a group ties its constraints (its parameter
// list, sorted by name) to a target object by kind and id. The constraint reader
// (atlasdesk/documents/DocumentConstraints.h) fills them; configurations compile them.
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/model/ModelParameters.h"

namespace atlasdesk {

class TConstraint : public TParameter {
    ATLASDESK_MODEL_CLASS(TConstraint, TParameter)
public:
    explicit TConstraint(TSourceDocument* AOwnerDocument)
        : TParameter(AOwnerDocument) {}
    ~TConstraint() override { DetachAdapter(); }
    // A constraint copied keeps where it was written.
    void CopyTo(TParameter& Target) const override {
        TParameter::CopyTo(Target);
        Target.LocationX = LocationX;
        Target.LocationY = LocationY;
    }
};

class TConstraintGroup : public TConnective {
    ATLASDESK_MODEL_CLASS(TConstraintGroup, TConnective)
public:
    explicit TConstraintGroup(TSourceDocument* AOwnerDocument)
        : TConnective(AOwnerDocument) {
        ObjectId = eIdConstraintGroup;
    }
    ~TConstraintGroup() override { DetachAdapter(); }

    // An object kind ("Port" 55, "Part" 37 ...).
    int32_t TargetKind = eIdConnective;
    QString TargetId;
    // The group this one was copied from: itself for a group read from a file; nil once
    // that group is freed (its document read again), so a copy never reaches a freed one.
    TConstraintGroup* SourceGroup() const;
    void SetSourceGroup(const TConstraintGroup* Group) { FSourceGroupId = Group ? Group->SerialId() : 0; }
    int32_t BusIndex = -1;
    QString BusPrefix;

    // Adds a constraint the group owns.
    TConstraint* AddConstraint(const QString& Kind, const QString& Data);
    // A copy in the same document: kind, id, source, bus fields, inferred flag and every
    // constraint (with its location); the group's own location is not copied.
    std::unique_ptr<TConstraintGroup> Clone() const;
    // A constraint copy (name, value, location) of every parameter.
    void TakeParameters(const std::vector<TParameter*>& Parameters);
    void CopyConstraints(const TConstraintGroup& Other);
    int32_t GetConstraintCount() const;
    TConstraint* GetConstraint(int32_t Index) const;
    // Ignoring ASCII case; nil when none.
    TConstraint* FindConstraint(const QString& Name) const;
    bool GetConstraintValue(const QString& Name, QString& Value) const;
    QString GetTargetKindString() const;
    // "Record=Constraint|TargetKind=...|TargetId=...|Name=Value..." of any length.
    QString GetRecordText() const;
    // Neighbouring constraints of one name whose values differ (ignoring case) are each a
    // conflict in the group's document, for the configuration named.
    void CheckConflictingConstraints(const QString& ConfigurationName);

    // The kind's display name and the target id.
    QString GetLongDescriptor() override;
    QString GetShortDescriptor() override { return QStringLiteral("TargetID=") + TargetId; }

private:
    int64_t FSourceGroupId = SerialId();
    TParametersList* Constraints() const { return const_cast<TConstraintGroup*>(this)->GetParameters(); }
};

using TConstraintGroupList = std::vector<std::unique_ptr<TConstraintGroup>>;

// The target kind a file writes ("Port", "Device", "Board" ...): display names of the
// object kinds first, lowest kind first; 1 (a connective) for a name that matches none.
int32_t ConstraintTargetKindOf(const QString& KindName);

// Orders by target kind, then by target id in natural order ignoring case; a nil group
// is equal to any.
int CompareConstraintGroups(const TConstraintGroup* A, const TConstraintGroup* B);
// Over a list sorted by CompareConstraintGroups: equal neighbours become one group, the
// constraints of the earlier first.
void MergeEqualConstraintGroups(TConstraintGroupList& Groups);

// Value lists ("A1,A2,A3"): commas and blanks separate, double quotes enclose.
QStringList SplitConstraintValueList(const QString& Value);
// Entries that hold a blank, comma or quote are quoted; one empty entry is written "".
QString JoinConstraintValueList(const QStringList& Entries);
// Cut to Width entries, or filled up with the last entry (FillWithLast) or empty ones.
void FitConstraintValueList(QStringList& Entries, int32_t Width, bool FillWithLast);

// The widest range a constraint file may expand; a wider one is reported, never expanded.
inline constexpr int32_t cMaxConstraintBusWidth = 65536;
// The most elements the ranges of one compile may expand to in all: past it a range is
// reported, never expanded, so that a few wide ranges cannot take the machine's memory.
inline constexpr int64_t cMaxConstraintExpansion = 65536;

} // namespace atlasdesk
