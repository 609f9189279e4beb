/*
 * Builds, copies, orders and merges groups of constraints, and turns comma-separated value lists
 * into entries and back. Copying runs from CopyConstraints through TakeParameters to
 * AddConstraint, which hands each new object to the group's own parameter list. The conflict check
 * and the merge look only at neighbours, so the first leans on that list being sorted by name and
 * the second on groups sorted by CompareConstraintGroups.
 */
#include "atlasdesk/readers/Constraints.h"

#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "platform/StringList.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

// The location is set afterwards because AddConstraint takes only name and data. OriginalOwner
// becomes the receiving group, not the one the source came from.
void AddConstraintCopy(TConstraintGroup& Group, const TParameter& Source) {
    TConstraint* constraint = Group.AddConstraint(Source.Name, Source.Value);
    constraint->LocationX = Source.LocationX;
    constraint->LocationY = Source.LocationY;
}

} // namespace

TConstraint* TConstraintGroup::AddConstraint(const QString& Kind, const QString& Data) {
    auto constraint = std::make_unique<TConstraint>(OwnerDocument);
    constraint->Name = Kind;
    constraint->Value = Data;
    constraint->OriginalOwner = this;
    // Taken before release() empties the unique_ptr, so that the caller still gets a pointer to
    // the object the list now holds.
    TConstraint* c = constraint.get();
    GetParameters()->Add(constraint.release());
    return c;
}

TConstraintGroup* TConstraintGroup::SourceGroup() const {
    TAbstractObject* source = FindLiveObject(FSourceGroupId);
    // The lookup gives a plain TAbstractObject, so its class is checked before the static cast.
    return source && source->InheritsFrom(TConstraintGroup::StaticClass())
               ? static_cast<TConstraintGroup*>(source)
               : nullptr;
}

std::unique_ptr<TConstraintGroup> TConstraintGroup::Clone() const {
    auto clone = std::make_unique<TConstraintGroup>(OwnerDocument);
    clone->TargetKind = TargetKind;
    clone->TargetId = TargetId;
    // Replaces the id the new group gave itself when constructed. A clone of a clone therefore
    // still leads to the first group, not to the one in between.
    clone->FSourceGroupId = FSourceGroupId;
    clone->BusIndex = BusIndex;
    clone->BusPrefix = BusPrefix;
    clone->Inferred = Inferred;
    clone->CopyConstraints(*this);
    return clone;
}

void TConstraintGroup::TakeParameters(const std::vector<TParameter*>& Parameters) {
    // The sorted list puts a constraint before those of its name already there: added from
    // the last, constraints of one name keep the order given.
    for (auto parameter = Parameters.rbegin(); parameter != Parameters.rend(); ++parameter)
        if (*parameter) AddConstraintCopy(*this, **parameter);
}

void TConstraintGroup::CopyConstraints(const TConstraintGroup& Other) {
    if (!Other.HasParameterList()) return;
    // Copied by position first: adding to this group's own list while reading it would
    // move what is read.
    std::vector<TParameter*> constraints;
    for (int32_t i = 0; i < Other.GetConstraintCount(); ++i)
        constraints.push_back(Other.GetConstraint(i));
    // If the other group holds A=1 and A=2, TakeParameters adds A=2 and then A=1, which goes in
    // ahead of it, and the order is 1, 2 again.
    TakeParameters(constraints);
}

int32_t TConstraintGroup::GetConstraintCount() const {
    return HasParameterList() ? Constraints()->GetCount() : 0;
}

TConstraint* TConstraintGroup::GetConstraint(int32_t Index) const {
    // The cast relies on the list holding TConstraint objects, as AddConstraint puts there. The
    // callers here keep Index within 0 .. GetConstraintCount() - 1.
    return static_cast<TConstraint*>(Constraints()->GetItem(Index));
}

TConstraint* TConstraintGroup::FindConstraint(const QString& Name) const {
    // The first match wins: of several constraints of one name that is the one added last.
    for (int32_t i = 0; i < GetConstraintCount(); ++i)
        if (TConstraint* constraint = GetConstraint(i); constraint && SameText(constraint->Name, Name))
            return constraint;
    return nullptr;
}

bool TConstraintGroup::GetConstraintValue(const QString& Name, QString& Value) const {
    const TConstraint* constraint = FindConstraint(Name);
    // Value is written in either case and is empty when there is no such constraint; only the
    // result tells that from a constraint whose data is empty.
    Value = constraint ? constraint->Value : QString();
    return constraint != nullptr;
}

QString TConstraintGroup::GetTargetKindString() const {
    return GetObjectKindName(TargetKind);
}

QString TConstraintGroup::GetRecordText() const {
    const auto entry = [](const QString& Name, const QString& Value) {
        // A blank takes the place of an empty value, so an empty target id is written "TargetId=
        // ".
        return Name + u'=' + (Value.isEmpty() ? QStringLiteral(" ") : Value);
    };
    QStringList entries{entry(QStringLiteral("Record"), QStringLiteral("Constraint")),
                        entry(QStringLiteral("TargetKind"), GetTargetKindString()),
                        entry(QStringLiteral("TargetId"), TargetId)};
    for (int32_t i = 0; i < GetConstraintCount(); ++i)
        entries << entry(GetConstraint(i)->Name, GetConstraint(i)->Value);
    return entries.join(u'|');
}

void TConstraintGroup::CheckConflictingConstraints(const QString& ConfigurationName) {
    // Starts at the second constraint, so a group with none or one has no pair to compare. Values
    // 1, 1, 2 under one name give one conflict, and 1, 2, 1 give two.
    for (int32_t i = 1; i < GetConstraintCount(); ++i) {
        TConstraint* a = GetConstraint(i - 1);
        TConstraint* b = GetConstraint(i);
        if (SameText(a->Name, b->Name) && !SameText(a->Value, b->Value))
            SubmitViolationOfClass(QStringLiteral("TViolation_ConflictingConstraints"), OwnerDocument,
                                   {{this, a, b}, {}, {ConfigurationName}, {}});
    }
}

QString TConstraintGroup::GetLongDescriptor() {
    return GetTargetKindString() + u' ' + TargetId;
}

int32_t ConstraintTargetKindOf(const QString& KindName) {
    return ObjectKindNameToObjectId(KindName);
}

int CompareConstraintGroups(const TConstraintGroup* A, const TConstraintGroup* B) {
    if (!A || !B) return 0;
    if (A->TargetKind != B->TargetKind) return A->TargetKind < B->TargetKind ? -1 : 1;
    // Equality is settled by SameText first, so ids that differ only in case are one target and
    // their groups get merged.
    if (SameText(A->TargetId, B->TargetId)) return 0;
    return CompareStringsNatural(A->TargetId, B->TargetId, false);
}

void MergeEqualConstraintGroups(TConstraintGroupList& Groups) {
    // Each group is folded into its right neighbour, so a run of equal groups collapses into its
    // last one: of A, B and C, B takes A's constraints, then C takes those of both.
    for (size_t i = 1; i < Groups.size(); ++i) {
        if (!Groups[i - 1] || CompareConstraintGroups(Groups[i - 1].get(), Groups[i].get()) != 0) continue;
        // Among constraints of one name, those added later sort first: the earlier group's
        // come first in the one that stays.
        Groups[i]->CopyConstraints(*Groups[i - 1]);
        Groups[i - 1].reset();
    }
    // Emptied slots are removed only now, because erasing inside the loop would shift the indices
    // it runs on.
    std::erase_if(Groups, [](const std::unique_ptr<TConstraintGroup>& Group) { return !Group; });
}

QStringList SplitConstraintValueList(const QString& Value) {
    TStringList list;
    // Uses the same comma text that JoinConstraintValueList writes, so quoting agrees in both
    // directions.
    list.SetCommaText(Value);
    QStringList entries;
    for (int i = 0; i < list.Count(); ++i)
        entries << list.Strings(i);
    return entries;
}

QString JoinConstraintValueList(const QStringList& Entries) {
    TStringList list;
    for (const QString& entry : Entries)
        list.Add(entry);
    return list.CommaText();
}

void FitConstraintValueList(QStringList& Entries, int32_t Width, bool FillWithLast) {
    if (Width < 0) Width = 0;
    while (Entries.size() > Width)
        Entries.removeLast();
    // Taken after the cut and as a copy, since appending may move the entries. A1, A2 fitted to
    // width 4 with FillWithLast becomes A1, A2, A2, A2; an empty list has no last entry and gets
    // empty strings.
    const QString fill = FillWithLast && !Entries.isEmpty() ? Entries.back() : QString();
    while (Entries.size() < Width)
        Entries << fill;
}

} // namespace atlasdesk
