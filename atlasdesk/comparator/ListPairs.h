// List pairs: one kind of model object taken from two documents, a reference list and a
// target list, matched object by object in passes of decreasing strictness (perfect
// matches, partial matches by score, matches by equal name, matches made by hand) and kept
// as matched pairs; then what differs inside each pair, and what stayed without a partner,
// is reported to the difference manager. The reference side is the manager's Document1,
// the target side its Document2. Every kind overrides a few of the virtual steps.
//
// A list pair never owns the model objects it compares; it owns its pairs and the two
// unmatched lists. The model's Matched flag is its working mark: set on an object that is
// matched (or left out), cleared on both lists before and after a run.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/projects/Project.h"

namespace atlasdesk {

class TDifferenceManager;
class TListPair;
class TNetItem;
class TSourceDocument;

// The matching settings of one object kind, held by the project; its text form is the
// project file's "Comparison Options".
using TComparisonOption = TComparisonOptionSet;

// Set while a comparison runs driven by a parameter string or by the net synchronizer:
// no list pair asks the user anything then.
extern bool SilentComparison;

// Sets SilentComparison for its life and restores what it was.
class TSilentComparisonScope {
public:
    explicit TSilentComparisonScope(bool Silent = true)
        : FWas(SilentComparison) {
        SilentComparison = Silent;
    }
    ~TSilentComparisonScope() { SilentComparison = FWas; }
    TSilentComparisonScope(const TSilentComparisonScope&) = delete;
    TSilentComparisonScope& operator=(const TSilentComparisonScope&) = delete;

private:
    bool FWas;
};

// What a list pair reads of the comparator that owns and runs it: the difference manager
// and the two documents (Document1 the reference, Document2 the target).
class TListPairComparator {
public:
    virtual ~TListPairComparator() = default;
    virtual TDifferenceManager* GetDifferenceManager() const = 0;
    virtual TSourceDocument* GetDocument1() const = 0;
    virtual TSourceDocument* GetDocument2() const = 0;
};

// One match. The percentage is 100 for perfect matches and matches by key, the pass's
// score for a partial match, 0.25 for a match by name and 1.0 for one made by hand.
class TMatchedPair {
public:
    TMatchedPair(TConnective* AReferenceObject, TListPair* AOwner, double APercentage,
                 TConnective* ATargetObject)
        : Percentage(APercentage)
        , Owner(AOwner)
        , TargetObject(ATargetObject)
        , ReferenceObject(AReferenceObject) {}
    virtual ~TMatchedPair() = default;
    TMatchedPair(const TMatchedPair&) = delete;
    TMatchedPair& operator=(const TMatchedPair&) = delete;

    double Percentage;
    // The list pair that made it; nil for pairs built for a lookup.
    TListPair* Owner;
    // The node of the dialog grid that shows the pair; nil until a grid shows it.
    void* TreeNode = nullptr;
    TConnective* TargetObject;
    TConnective* ReferenceObject;
};

// A pair whose objects have sub-objects, compared by a child list pair it owns.
class THierarchicalMatchedPair : public TMatchedPair {
public:
    using TMatchedPair::TMatchedPair;
    ~THierarchicalMatchedPair() override;
    std::unique_ptr<TListPair> ChildListPair;
};

// A run's plain-text log. It lives in a folder of the user's own under the settings root
// (mode 0700) and is opened without following links, so that nobody can point a fixed log
// name at another file. A log that cannot be opened is skipped: the comparison does not
// depend on it.
class TComparisonLog {
public:
    TComparisonLog() = default;
    ~TComparisonLog() { Close(); }
    TComparisonLog(const TComparisonLog&) = delete;
    TComparisonLog& operator=(const TComparisonLog&) = delete;

    // The folder, made (0700) when missing; empty when it cannot be had safely.
    static QString Folder();
    // Creates or empties the file of that name in Folder(); false when skipped.
    bool Open(const QString& FileName);
    void Line(const QString& Text);
    void Close();
    bool IsOpen() const { return FHandle >= 0; }

private:
    void Flush();
    int FHandle = -1;
    QByteArray FBuffer;
};

// The pin match key of a pin: "COMP<pair index>-<pin designator>", written by the component
// match and read by the net comparison; empty when none was given.
QString PinMatchKey(const TConnective* Pin);
void SetPinMatchKey(const TConnective* Pin, const QString& Key);
// Forgets every key given (a component match starts afresh).
void ClearPinMatchKeys();
// The designator a pin is compared by: the pad it maps to, when the net comparison gave
// one for a comparison with a PCB, else the pin's own. The model's pin is left as it is.
QString ComparisonPinDesignator(const TConnective* Pin);
// An empty designator takes the pin's own back.
void SetComparisonPinDesignator(const TConnective* Pin, const QString& Designator);
// Gives the pins of these serial ids their own designators back (the pins may be gone).
void ForgetComparisonPinDesignators(const std::vector<int64_t>& PinSerialIds);

class TListPair {
public:
    TListPair(TListPairComparator* AComparator, TConnectiveList* AReferenceObjects,
              TConnectiveList* ATargetObjects);
    virtual ~TListPair();
    TListPair(const TListPair&) = delete;
    TListPair& operator=(const TListPair&) = delete;

    // The kind's class name ("TListPair_Nets"); the log is named after it.
    virtual QString ClassName() const { return QStringLiteral("TListPair"); }

    // "Compare " + the class name less every "TListPair_" + ".Log".
    virtual QString LogFileName();
    virtual void MarkMatchingMembers(TConnective* A, TConnective* B);
    virtual int32_t CountMatchingMembers(TConnective* A, TConnective* B);
    virtual void BeginCompare();
    // Matches and reports; false when the user cancelled, which stops the comparator.
    virtual bool Run();
    virtual void EndCompare();
    virtual void FindPerfectMatches();
    virtual void FindPartialMatches();
    virtual void MatchByName();
    virtual void CollectUnmatchedTargets();
    virtual void CollectUnmatchedReferences();
    virtual void ReportPairDifferences();
    virtual void ReportExtraObjects();
    virtual void ReportObjectDifferences(TMatchedPair& Pair) = 0;
    virtual bool ComparesParameters() { return false; }
    virtual void ReportParameterDifferences(TMatchedPair& Pair);
    virtual bool IsPerfectMatch(TConnective* Target, TConnective* Reference);
    virtual bool MembersMatch(TConnective* A, TConnective* B);
    virtual double MatchScore(TConnective* Target, TConnective* Reference);
    virtual QString MatchName(TConnective* Object);
    // False when the user cancelled the Match Objects dialog.
    virtual bool MatchManually();
    virtual std::unique_ptr<TMatchedPair> CreatePair(TConnective* Reference, TConnective* Target,
                                                     TListPair* AOwner, double Percentage);

    // The best unmarked, included pair above the threshold (target-major scan order; a tie
    // goes to a later pair only when its names are equal ignoring case); 0 and no objects
    // when none.
    double FindBestPartialPair(TConnective*& Target, TConnective*& Reference);
    // Frees the pairs and empties both unmatched lists.
    void ClearResults();

    TSourceDocument* TargetDocument() const;
    TSourceDocument* ReferenceDocument() const;
    TDifferenceManager* DifferenceManager() const;

    TListPairComparator* Comparator() const { return FComparator; }
    TConnectiveList* TargetObjects() const { return FTargetObjects; }
    TConnectiveList* ReferenceObjects() const { return FReferenceObjects; }
    TComparisonOption* Option() const { return FOption; }
    TConnectiveList& UnmatchedReferenceObjects() { return FUnmatchedReferences; }
    TConnectiveList& UnmatchedTargetObjects() { return FUnmatchedTargets; }
    std::vector<std::unique_ptr<TMatchedPair>>& Pairs() { return FPairs; }
    // Adds a pair made elsewhere (the Match Objects dialog) and marks its objects.
    TMatchedPair& AddPair(std::unique_ptr<TMatchedPair> Pair);
    TComparisonLog& Log() { return FLog; }

    // The working mark of the passes.
    static bool IsMarked(const TConnective* Object) { return Object->Matched; }
    static void Mark(TConnective* Object) { Object->Matched = true; }
    static void Unmark(TConnective* Object) { Object->Matched = false; }
    static bool IsIncluded(TConnective* Object) { return Object->IsMatchable(); }

protected:
    // The members of an object in index order. A kind whose GetMember is not constant
    // time (a net builds its pin list on every call) overrides it.
    virtual std::vector<TConnective*> MembersOf(TConnective* Object);
    // For kinds with many objects: the indexes in the reference list, ascending, of the
    // only reference objects that can score above 0 with Target or match it perfectly;
    // false when any may (the passes then scan the whole list).
    virtual bool ReferenceCandidates(TConnective* /*Target*/, std::vector<int32_t>& /*Indexes*/) {
        return false;
    }
    // The text a log line shows for a member (a pin adds its match key).
    QString MemberLogText(TConnective* Member);
    void LogMembers(const QString& Prefix, TConnective* Object);
    static void UnmarkAll(const TConnectiveList& List);
    void UnmarkMembers(TConnective* Object);
    TConnective* TargetAt(int32_t Index) const;
    TConnective* ReferenceAt(int32_t Index) const;
    bool Available(TConnective* Object) const { return Object && !IsMarked(Object) && IsIncluded(Object); }
    void AddMatch(TConnective* Reference, TConnective* Target, double Percentage);
    void CollectUnmatched(const TConnectiveList& Objects, TConnectiveList& Unmatched, const QString& Caption);

    TListPairComparator* FComparator;
    TComparisonLog FLog;
    TConnectiveList* FTargetObjects;
    TConnectiveList* FReferenceObjects;
    TComparisonOption* FOption = nullptr;
    TConnectiveList FUnmatchedReferences{nullptr};
    TConnectiveList FUnmatchedTargets{nullptr};
    std::vector<std::unique_ptr<TMatchedPair>> FPairs;

private:
    // The target indexes still open while the partial pass runs; nil outside it.
    std::vector<int32_t>* FOpenTargets = nullptr;
};

// The default score of two objects from their matching members (n of |A| and |B|): with
// an option, sqrt(n/|A| * n/|B|) when n reaches MinMatch or all members match, else 0;
// without one, n/|A| * n/|B|, or for two objects without members 1 when the names are
// equal ignoring case. Apart from the list pair so that it reads as a table.
double DefaultMatchScore(int32_t Matching, int32_t CountA, int32_t CountB, const TComparisonOption* Option,
                         bool NamesEqual);

// The name of a compared object as the passes and the log use it: a class's or pair's
// name, a net's full name, a room's or rule's name, else its long descriptor.
QString ComparisonName(TConnective* Object);

// The option of that kind of the project of Document, or nil.
TComparisonOption* FindComparisonOptionOf(TSourceDocument* Document, int32_t Kind);

} // namespace atlasdesk
