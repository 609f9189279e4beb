// The difference manager: the differences of one comparison, kept in a fixed order (by
// description in natural order without case, then by the number of involved objects, then by
// the objects), each posted to the workspace's message list as it arrives unless its
// project's level drops it. It groups them by kind for the Explore tree and the Differences
// grid, sets decisions in bulk against what the target editors support, writes the report
// data and turns the decided differences into one engineering change order.
//
// Every project owns one manager (TProject::DifferenceManager), which the project's compare
// commands reach through IDifferenceManager; other comparisons make a short-lived manager of
// their own. The comparators fill it through the factory routines and are run through the
// comparator hook (SetComparatorRunner); the Differences form through the form hook
// (SetDifferencesFormRunner).
//
// The manager owns its differences, never the model objects they name. The projects and
// documents compared are kept by serial id: one freed meanwhile reads as nil.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "atlasdesk/comparator/Differences.h"
#include "rtl/idl/AtlasdeskProjectInterfaces.h"

namespace atlasdesk {

class TProject;
class TDifferenceManager;

// Runs a comparator of the kind over the manager's designs; true when it ran to its end.
// The comparators install it; without one no comparator runs.
using TComparatorRunner =
    std::function<bool(TDifferenceManager& Manager, TComparatorKind Kind, bool ReportAsked)>;
// Installs the runner; returns the one before.
TComparatorRunner SetComparatorRunner(TComparatorRunner Runner);

// Shows the Differences form modally for the manager and answers its result: 0 Close,
// 1 Explore, 2 Report, 3 Create change order. The form installs it; without one the
// manager's dialog answers 0.
using TDifferencesFormRunner = std::function<int32_t(TDifferenceManager& Manager)>;
TDifferencesFormRunner SetDifferencesFormRunner(TDifferencesFormRunner Runner);

// The live difference of a handle (the number after "ShowDifference=" in a message's
// call-back parameters); nil for an unknown handle and once the difference is freed.
TDifference* FindLiveDifference(int64_t Handle);
// Cross-probes the difference of the handle text; for a difference that is gone (or a text
// that is no handle) an error box says "Cannot locate difference object in Project" and the
// answer is false.
bool CrossProbeDifference(const QString& Handle);

// A group of the Differences grid: one kind's differences in list order.
struct TDifferenceGridGroup {
    TDifferenceKind Kind = eDifference_None;
    // Title + "(" + count + ")".
    QString Caption;
    std::vector<TDifference*> Differences;
};

class TDifferenceManager : public TConnective, public TNonRefCountedObject<IDifferenceManager> {
    ATLASDESK_MODEL_CLASS(TDifferenceManager, TConnective)
public:
    TDifferenceManager();
    ~TDifferenceManager() override;

    // ---- the sides
    TProject* Project1() const;
    TProject* Project2() const;
    TSourceDocument* Document1() const;
    TSourceDocument* Document2() const;
    void SetProject1(TProject* Project);
    void SetProject2(TProject* Project);
    void SetDocument1(TSourceDocument* Document);
    void SetDocument2(TSourceDocument* Document);
    // The document's kind description, " [", its file name and "]"; empty without one.
    QString Document1Caption() const;
    QString Document2Caption() const;
    // Callers that compare silently switch it off before filling.
    bool PostToMessages = true;

    // ---- the differences, in the manager's order
    int32_t Count() const { return int32_t(FDifferences.size()); }
    TDifference* Difference(int32_t Index) const;
    // Frees every difference.
    void Clear() override;
    // Keeps the difference at its place and posts it when its project's level reports it,
    // else frees it at once; the difference kept, or nil.
    TDifference* AddDifference(std::unique_ptr<TDifference> Difference);
    // Takes objects the differences point to that nobody else owns (what a comparison of
    // documents as drawn read); they go with the differences, at the next Clear.
    void AdoptObjects(std::vector<std::unique_ptr<TConnective>> Objects);
    int32_t CountOfKind(int32_t Kind) const;
    // The differences whose decision gives an action.
    int32_t CountActionable() const;
    // Whether one side is the project or a document of it.
    bool Compares(const TProject& Project) const;
    // The manager's order of two differences: negative, 0 or positive.
    static int CompareDifferences(TDifference& A, TDifference& B);

    // ---- factory routines of the comparators
    // An extra object, of the kind its object id makes (nil for other ids, and for a rule
    // the comparison options leave out).
    TDifference* AddExtraObjectDifference(TSourceDocument* Owner, TSourceDocument* ADocument1,
                                          TSourceDocument* ADocument2, TConnective* Object1,
                                          TConnective* Object2);
    // An extra member, of the kind the member's object id makes; nil for other ids.
    TDifference* AddExtraMemberDifference(TSourceDocument* Owner, TSourceDocument* ADocument1,
                                          TSourceDocument* ADocument2, TConnective* Object1,
                                          TConnective* Object2, TConnective* Container1,
                                          TConnective* Container2);
    // A changed object of a changed kind; its owner is Object1's document.
    TDifference* AddChangedDifference(TDifferenceKind Kind, TConnective* Object1, TConnective* Object2,
                                      TSourceDocument* ADocument1, TSourceDocument* ADocument2);
    TDifference* AddDesignatorDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                         TSourceDocument* D2);
    TDifference* AddFootprintDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                        TSourceDocument* D2);
    TDifference* AddCommentDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                      TSourceDocument* D2);
    TDifference* AddComponentKindDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                            TSourceDocument* D2);
    TDifference* AddDesignItemIDDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                           TSourceDocument* D2);
    TDifference* AddDescriptionDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                          TSourceDocument* D2);
    TDifference* AddComponentLibraryDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                               TSourceDocument* D2);
    TDifference* AddNetNameDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                      TSourceDocument* D2);
    TDifference* AddParameterValueDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                             TSourceDocument* D2);
    TDifference* AddParameterTypeDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                            TSourceDocument* D2);
    TDifference* AddComponentClassNameDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                                 TSourceDocument* D2);
    TDifference* AddNetClassNameDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                           TSourceDocument* D2);
    TDifference* AddChannelClassNameDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                               TSourceDocument* D2);
    TDifference* AddDiffPairPositiveNetDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                                  TSourceDocument* D2);
    TDifference* AddDiffPairNegativeNetDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                                  TSourceDocument* D2);
    TDifference* AddRoomDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                   TSourceDocument* D2);
    TDifference* AddRuleDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                   TSourceDocument* D2);
    TDifference* AddSchematicObjectDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                              TSourceDocument* D2);
    TDifference* AddPcbObjectDifference(TConnective* O1, TConnective* O2, TSourceDocument* D1,
                                        TSourceDocument* D2);
    // A hierarchical difference; nil when its level dropped it, so that no children are
    // added to it.
    TDifference_HierarchicalObject* AddHierarchicalSchematicDifference(TConnective* O1, TConnective* O2,
                                                                       TSourceDocument* D1,
                                                                       TSourceDocument* D2);
    TDifference_HierarchicalObject* AddHierarchicalPcbDifference(TConnective* O1, TConnective* O2,
                                                                 TSourceDocument* D1, TSourceDocument* D2);
    // Children of a hierarchical difference: no level filter, no message.
    static TDifference* AddExtraObjectChild(TDifference_HierarchicalObject& Parent, TSourceDocument* Owner,
                                            TSourceDocument* D1, TSourceDocument* D2, TConnective* O1,
                                            TConnective* O2);
    static TDifference_HierarchicalObject*
    AddHierarchicalSchematicChild(TDifference_HierarchicalObject& Parent, TConnective* O1, TConnective* O2,
                                  TSourceDocument* D1, TSourceDocument* D2);
    static TDifference_HierarchicalObject* AddHierarchicalPcbChild(TDifference_HierarchicalObject& Parent,
                                                                   TConnective* O1, TConnective* O2,
                                                                   TSourceDocument* D1, TSourceDocument* D2);

    // ---- decisions and the change order
    // Every difference takes the decision where its editor supports the action, else 0.
    void SetAllDecisions(TDifferenceDecision Decision);
    // Every difference whose action its editor does not support goes back to 0.
    void ResetUnsupportedDecisions();
    // One change order of the supported decided differences, with the pin-swap analysis,
    // shown in the Engineering Change Order dialog; true.
    bool CreateECO();
    // The same without the pin-swap analysis, executed at once; the execution's result.
    bool CreateAndExecuteECO(bool Silent);

    // ---- views and report
    // The tree: "Differences Detected(<count>)", under it one group per kind with
    // differences, each difference with its objects.
    TDifferenceTreeNode TreeNode();
    TdxTreeListNode* AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) override;
    // The Differences panel for Project1, its tree filled anew.
    void Explore();
    // The Differences form, then what its result asks: false for Close, else true.
    bool ShowDialog();
    // The grid's groups, kinds 0 to 35 with differences.
    std::vector<TDifferenceGridGroup> GridGroups() const;
    // Fills the grid: document captions on columns 1 and 2, one group row per kind (with the
    // manager as data), a row per difference (FillGridRow).
    void FillGrid(TXPTreeList* Grid);
    // Every difference refills its own row.
    void RefreshGrid(TXPTreeList* Grid);
    // The report's lines: the field declarations, then each difference by kind.
    QStringList ReportData();
    // Writes the report data to a new temporary file and asks the report generator to run
    // it; false (with an error box) when no data file could be written.
    bool Report();
    // The report file: Project1's path with the extension ".DIF".
    QString ReportFilePath() const;

    // ---- IDifferenceManager (the project commands)
    void SetDesigns(TSourceDocument* DocumentA, TSourceDocument* DocumentB, TProject* ProjectA,
                    TProject* ProjectB) override;
    QString GetSideName(int32_t Side) override;
    bool RunComparator(TComparatorKind Kind, bool ReportAsked) override;
    int32_t GetDifferenceCount() override { return Count(); }
    // Direction 1 changes side B (document 2), 2 side A (document 1).
    void SetEcoDirection(int32_t Direction) override;
    int32_t CountResolvableDifferences() override { return CountActionable(); }
    bool MakeEco() override { return CreateECO(); }
    bool ShowDifferences() override { return ShowDialog(); }
    bool ShowComparison() override;
    QStringList GetDifferenceLines() override { return ReportData(); }
    void ClearDifferencesTree() override;

    QString GetObjectKindString() override { return QStringLiteral("Difference Manager"); }

private:
    void Post(TDifference& Difference);
    void FillChangeManager(TChangeManager& Manager);
    // The Differences panel's tree of Project1; nil without one.
    TXPTreeList* DifferencesTree(bool Show);

    // The differences in the manager's order: new ones are appended and put in their place
    // when the list is next read, so a comparison of many differences sorts once.
    const std::vector<std::unique_ptr<TDifference>>& Sorted() const;
    // Before the differences, so that they go first.
    std::vector<std::unique_ptr<TConnective>> FAdopted;
    mutable std::vector<std::unique_ptr<TDifference>> FDifferences;
    mutable size_t FSortedCount = 0;
    int64_t FProject1 = 0;
    int64_t FProject2 = 0;
    int64_t FDocument1 = 0;
    int64_t FDocument2 = 0;
};

} // namespace atlasdesk
