// What board-level annotation works on while it names the parts of a compiled
// multi-channel design: a wrapper per part drawn on a sheet (TLogicalPart), one per part of
// every sheet instance (TPhysicalPart) and the physical component that groups the physical
// parts of one component instance (TPhysicalComponent).
//
// A physical part has three states of its physical designator: the model's (what the
// compile gave it, with the lock and the annotation-file flag), the proposed one (the
// part's New... fields, what the change order applies) and the previous proposal (a
// snapshot each naming run takes, to count what it changed). A proposal is formed from a
// naming format by the board-level expansion (ExpandBoardLevelDesignatorFormat), with
// "$GlobalIndex" standing for the part's global index.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

namespace atlasdesk {

class TChangeManager;
class TDocumentAnnotationOptions;
class TPart;
class TSourceDocument;

namespace board_annotation {

// Prefix: every character before the first decimal digit; Index: the rest (R12A gives R
// and 12A; J gives J and nothing).
void SplitDesignator(const QString& Designator, QString& Prefix, QString& Index);

// The part is selected in its sheet editor: it has a schematic component whose selection
// state is on.
bool IsPartSelected(const TPart& Part);
// The sheet's enabled flag and its selection scope for the part.
bool IsPartInAnnotationScope(TSourceDocument& Sheet, const TPart& Part);

class TPhysicalPart {
public:
    // The proposal and the snapshot start as the model's values.
    explicit TPhysicalPart(TPart* APart);

    TPart* Part() const { return FPart; }
    TSourceDocument* Document() const;
    TDocumentAnnotationOptions* DocumentOptions() const;
    QString SheetDesignator() const;
    QString RoomName;
    QString GlobalIndex;

    // The model's values.
    QString PhysicalDesignator() const;
    bool Locked() const;
    bool Annotated() const;
    // The proposed values (kept in the part).
    QString NewPhysicalDesignator() const;
    bool NewLocked() const;
    bool NewAnnotated() const;
    QString NewLogicalDesignator() const;
    int32_t NewPartID() const;
    QString PreviousPhysicalDesignator;
    bool PreviousAnnotated = false;

    void CommitPrevious();
    void ResetFlags();
    void SetNewDesignator(const QString& Text);
    void SetApplyNamingScheme(bool Apply);
    void ComputeDesignator(const QString& Format);
    bool IsEnabledForAnnotation() const;
    bool IsChangedFromPrevious() const;
    bool IsChangedFromModel() const;
    // A change of the part's annotation record, targeting the project's annotation
    // document; none when the part is unchanged or the project does not hold the document.
    void AddChangeTo(TChangeManager& Manager);

private:
    TPart* FPart;
};

class TLogicalPart {
public:
    explicit TLogicalPart(TPart* APart);
    TPart* Part() const { return FPart; }
    bool Matches(const TPhysicalPart& PhysicalPart) const;
    // Adds the instance when it Matches; whether it did.
    bool AddInstance(TPhysicalPart* PhysicalPart);
    const std::vector<TPhysicalPart*>& Instances() const { return FInstances; }
    bool IsChanged() const;
    void AddChangeTo(TChangeManager& Manager);

private:
    TPart* FPart;
    std::vector<TPhysicalPart*> FInstances;
};

class TPhysicalComponent {
public:
    TPhysicalComponent(const QString& ALogicalDesignator, const QString& APhysicalDesignator);

    QString LogicalDesignator;
    QString PhysicalDesignator;

    int32_t PartCount() const { return int32_t(FParts.size()); }
    TPhysicalPart* Parts(int32_t Index) const;
    // The first part's values; empty or nil without parts (MaxPartCount 1).
    int32_t MaxPartCount() const;
    QString PhysicalPath() const;
    QString DocumentName() const;
    QString DocumentPath() const;
    TSourceDocument* Document() const;
    QString RoomName() const;
    QString SheetDesignator() const;
    TDocumentAnnotationOptions* DocumentOptions() const;
    QString GlobalIndex() const;

    bool AllApplyNamingScheme() const;
    bool AnyAnnotated() const;
    bool HasPartID(int32_t N) const;
    bool IsEnabledForAnnotation() const;

    // Joins the part when its proposed designators are the component's (without regard to
    // case); one locked part locks them all, one annotated part annotates them all.
    bool AddPart(TPhysicalPart* PhysicalPart);
    void SetGlobalIndex(const QString& Text);
    void ComputeComponentDesignator(const QString& Format);
    void SetDesignator(const QString& Text);
    void SetApplyNamingScheme(bool Apply);
    // Back to the name the compile gives (the project's channel designator format),
    // unlocked and without a record.
    void Reset();

private:
    std::vector<TPhysicalPart*> FParts;
};

} // namespace board_annotation
} // namespace atlasdesk
