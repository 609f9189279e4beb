// Schematic annotation: the designators (prefix, number, suffix: R12, U3) and part numbers
// of the parts on a project's sheets, proposed in a spatial order, reset, or taken from a
// back-annotation (WAS-IS) file, and handed as one change order to the sheets' editor.
//
// Each part carries three states of its designator and part number: on the sheet
// (LogicalDesignator, PartID), the proposal before the last operation (Previous...) and
// the current proposal (New...). Every operation first saves the proposal as previous;
// only differences from the sheet become changes.
//
// Packages: the parts of a multi-part component that share one designator. A group
// (TPartGroup) collects the parts of one designator: it takes a part when the part's number
// is free in it (strict, or a locked number) or when the component has room for the next
// free number (loose, which renumbers the part), and when the matching parameters agree
// with those of the part that opened it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QString>

namespace atlasdesk {

class TAnnotateOptions;
class TPart;
class TProject;
class TSourceDocument;

namespace schematic_annotation {

// Case-insensitive order of the group lists' keys.
struct TDesignatorLess {
    bool operator()(const QString& A, const QString& B) const {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    }
};

class TPartGroup {
public:
    TPartGroup(const TAnnotateOptions& Options, bool Strict, TPart* Part);

    bool CanAdd(const TPart* Part, bool Strict) const;
    bool Add(TPart* Part, bool Strict);
    bool ParametersMatch(const TPart* Part) const;

    TPart* FirstPart() const { return FFirstPart; }
    const std::vector<TPart*>& Members() const { return FMembers; }
    QString Designator;
    int32_t NextPartNumber = 1;
    bool Closed = false;

private:
    bool HasMemberNumbered(int32_t Number) const;
    const TAnnotateOptions& FOptions;
    TPart* FFirstPart;
    // By new part number; equal numbers in the order added.
    std::vector<TPart*> FMembers;
};

class TPartGroupList {
public:
    explicit TPartGroupList(const TAnnotateOptions& Options);
    ~TPartGroupList();
    TPartGroupList(TPartGroupList&&) = default;

    int32_t Count() const { return int32_t(FByDesignator.size()); }
    // In designator order; nil outside the list.
    TPartGroup* Groups(int32_t Index) const;
    TPartGroup* FindGroup(const QString& Designator) const;
    // Adds the part to the group of its new designator (whether or not the group can take
    // it), else opens a group for it, which the list owns; the group.
    TPartGroup* AddPart(TPart* Part, bool Strict);
    // Records a group another list owns under its designator (a second group of the same
    // designator is ignored): the per-sheet lists refer to the global list's groups.
    void Record(TPartGroup* Group);
    void CloseAll();
    std::vector<TPartGroup*> InOrder() const;

private:
    const TAnnotateOptions* FOptions;
    std::map<QString, TPartGroup*, TDesignatorLess> FByDesignator;
    std::vector<std::unique_ptr<TPartGroup>> FOwned;
};

// The counts of a WAS-IS file applied.
struct TBackAnnotateCounts {
    int32_t Invalid = 0;
    int32_t Locked = 0;
    int32_t Missing = 0;
};

class TAnnotator {
public:
    TAnnotator(const TAnnotateOptions& Options, const std::vector<TSourceDocument*>& Sheets);
    void Annotate();
    void ResetAll();
    void ResetDuplicates();
    // Applies the WAS-IS file; an empty or unreadable file changes nothing.
    TBackAnnotateCounts BackAnnotate(const QString& FileName);

private:
    // The sheet's parts in processing order.
    std::vector<TPart*> SortedParts(TSourceDocument& Sheet) const;
    const TAnnotateOptions& FOptions;
    std::vector<TSourceDocument*> FSheets;
};

// A WAS-IS line: the old designator before its first blank, the new one after it (at most
// 255 characters); Strip takes characters below 33 from both ends of each, as the board's
// files want. False unless a blank was found and both are non-empty.
bool SplitWasIsRecord(const QString& Line, QString& Was, QString& Is, bool Strip);
// A line of back annotation in the workspace's message list ("[Back Annotate Error]").
void AddBackAnnotateMessage(const QString& Text, const QString& Document);
bool IsSheetAnnotatable(TSourceDocument& Sheet);
// The parts annotation numbers on the sheet: its own, or, for a KiCad sheet placed more than
// once, a part for each placement of each of them (read by ReadForAnnotation, each with its
// placement's sheet path as its unique-id path), placement after placement.
std::vector<TPart*> AnnotationParts(TSourceDocument& Sheet);
// Frees the placements' parts once an annotation is done with them.
void ReleasePlacementParts();
// The KiCad root sheet above the sheet: the top of the compile's hierarchy above it where that
// places it (it may hold sheet symbols alone), else the root its folder gives
// (KicadRootSheetAbove); the sheet itself when none places it (it is its own root).
QString KicadRootSheetOf(const TSourceDocument& Sheet);
bool IsPartInScope(const TPart& Part);
bool PartNeedsAnnotation(const TPart& Part);
QString GetDesignatorPrefix(const TPart& Part);
// Prefix before the first digit or "?", number part from it to the last digit or "?",
// suffix after it.
void SplitDesignatorParts(const QString& Text, QString& Prefix, QString& Number, QString& Suffix);
// The sheets annotation works on, in annotation order.
std::vector<TSourceDocument*> BuildAnnotationSheetList(TProject& Project, TSourceDocument* Document);
void SortAnnotationSheets(std::vector<TSourceDocument*>& Sheets);
void InitAnnotationState(const std::vector<TSourceDocument*>& Sheets);
void SaveAnnotationState(const std::vector<TSourceDocument*>& Sheets);
int32_t CountChangesFromPreviousState(const std::vector<TSourceDocument*>& Sheets);
int32_t CountChangesFromOriginalState(const std::vector<TSourceDocument*>& Sheets);
void RunAnnotate(const std::vector<TSourceDocument*>& Sheets, TProject& Project);
void RunResetAll(const std::vector<TSourceDocument*>& Sheets, TProject& Project);
void RunResetDuplicates(const std::vector<TSourceDocument*>& Sheets, TProject& Project);
void RunBackAnnotate(const std::vector<TSourceDocument*>& Sheets, TProject& Project, const QString& FileName);
// The proposals as one change order; whether it was executed.
bool ApplyDesignatorChanges(const std::vector<TSourceDocument*>& Sheets, TProject& Project, bool Interactive);
// The sheet read again from its editor (loaded first when it is not), so that its parts
// carry what the sheet shows now.
void ReadForAnnotation(TSourceDocument& Sheet);
// Reads the sheets annotation works on; false when the project has none.
bool PrepareSheetsForAnnotation(TProject& Project, TSourceDocument* Document);
// ResetKind: 0 none, 1 all, 2 duplicates.
bool AnnotateQuietly(TProject& Project, TSourceDocument* Document, int32_t ResetKind, bool Annotate);

} // namespace schematic_annotation
} // namespace atlasdesk
