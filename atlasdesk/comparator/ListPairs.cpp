/*
 * Pairs the objects of a reference list with those of a target list and reports what differs. Run
 * drives it: perfect matches first, then the best-scoring partial ones, then the user's own, and
 * at last the differences within pairs and the objects left over. Progress is kept as marks on the
 * objects themselves, so a matched object is out of the running for later passes, and marks are
 * cleared before and after a run. Pin keys and designators live beside the objects in process-wide
 * tables keyed by serial id. The log is optional; a comparison goes on without it.
 */
#include "atlasdesk/comparator/ListPairs.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>

#include "atlasdesk/comparator/ListPairReports.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/TextCompare.h"
#include "platform/SettingsRoot.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/util/RT_Numbers.h"

namespace atlasdesk {

// When true, MatchManually returns at once, so a run puts no questions to the user.
bool SilentComparison = false;

THierarchicalMatchedPair::~THierarchicalMatchedPair() = default;

// ---------------------------------------------------------------------------------------
// The run log

QString TComparisonLog::Folder() {
    const QString root = SettingsRoot();
    if (root.isEmpty() || !QDir().mkpath(root)) return QString();
    const QString folder = root + QStringLiteral("/Comparator Logs");
    const QByteArray path = QFile::encodeName(folder);
    // A folder that already exists is accepted here, so its type, owner and mode still have to be
    // checked below.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return QString();
    // A folder of ours, not a link to one: its mode is put back to 0700 should it differ.
    struct stat info {};
    // lstat looks at the entry itself, where stat would follow a link and report on the folder
    // behind it.
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return QString();
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0) return QString();
    return folder;
}

bool TComparisonLog::Open(const QString& FileName) {
    Close();
    const QString folder = Folder();
    if (folder.isEmpty() || FileName.isEmpty() || FileName.contains(u'/')) return false;
    const int dir =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dir < 0) return false;
    // No link is followed and nothing but a plain file is written (a FIFO would block).
    const int handle = ::openat(dir, QFile::encodeName(FileName).constData(),
                                O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    ::close(dir);
    if (handle < 0) return false;
    struct stat info {};
    // Truncation waits until the handle is known to be a plain file; O_TRUNC in the open call
    // would act before that check.
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || ::ftruncate(handle, 0) != 0) {
        ::close(handle);
        return false;
    }
    ::fcntl(handle, F_SETFL, ::fcntl(handle, F_GETFL) & ~O_NONBLOCK);
    FHandle = handle;
    return true;
}

// Text is gathered in memory and written in blocks of 64 KB or more, with the rest going out in
// Close. Once the handle is gone, lines are dropped silently, so callers need not check IsOpen
// except to save the cost of building the text.
void TComparisonLog::Line(const QString& Text) {
    if (FHandle < 0) return;
    FBuffer += Text.toUtf8();
    FBuffer += '\n';
    if (FBuffer.size() >= 64 * 1024) Flush();
}

void TComparisonLog::Flush() {
    const char* data = FBuffer.constData();
    qsizetype left = FBuffer.size();
    while (left > 0) {
        const ssize_t written = ::write(FHandle, data, size_t(left));
        if (written < 0 && errno == EINTR) continue;
        // A full disk ends the log, not the comparison.
        if (written <= 0) {
            ::close(FHandle);
            FHandle = -1;
            break;
        }
        // write may take only part of the data; the remainder goes round again.
        data += written;
        left -= written;
    }
    FBuffer.clear();
}

void TComparisonLog::Close() {
    if (FHandle < 0) return;
    Flush();
    // Flush closes the handle itself when a write fails, so it is tested again here to avoid
    // closing it twice.
    if (FHandle >= 0) ::close(FHandle);
    FHandle = -1;
}

// ---------------------------------------------------------------------------------------
// Pin match keys

namespace {

// By serial id, which is never reused: a pin freed since leaves a key nobody can reach.
std::unordered_map<int64_t, QString>& PinKeys() {
    static std::unordered_map<int64_t, QString> keys;
    return keys;
}

} // namespace

QString PinMatchKey(const TConnective* Pin) {
    if (!Pin) return QString();
    const auto& keys = PinKeys();
    const auto found = keys.find(Pin->SerialId());
    return found == keys.end() ? QString() : found->second;
}

// An empty key removes the entry, so the table holds only real keys and an empty answer from
// PinMatchKey means that none is set.
void SetPinMatchKey(const TConnective* Pin, const QString& Key) {
    if (!Pin) return;
    if (Key.isEmpty())
        PinKeys().erase(Pin->SerialId());
    else
        PinKeys()[Pin->SerialId()] = Key;
}

void ClearPinMatchKeys() {
    PinKeys().clear();
}

namespace {

std::unordered_map<int64_t, QString>& PinDesignators() {
    static std::unordered_map<int64_t, QString> designators;
    return designators;
}

} // namespace

// A designator set for the comparison takes precedence over the pin's own Id. Only an eIdPin
// object is cast to TNetItem; another kind without an entry gives an empty string.
QString ComparisonPinDesignator(const TConnective* Pin) {
    if (!Pin) return QString();
    const auto& designators = PinDesignators();
    if (!designators.empty()) {
        const auto found = designators.find(Pin->SerialId());
        if (found != designators.end()) return found->second;
    }
    return Pin->ObjectId == eIdPin ? static_cast<const TNetItem*>(Pin)->Id : QString();
}

void SetComparisonPinDesignator(const TConnective* Pin, const QString& Designator) {
    if (!Pin) return;
    if (Designator.isEmpty())
        PinDesignators().erase(Pin->SerialId());
    else
        PinDesignators()[Pin->SerialId()] = Designator;
}

// Takes serial ids rather than pins, so entries can be dropped without touching the pin objects.
void ForgetComparisonPinDesignators(const std::vector<int64_t>& PinSerialIds) {
    for (int64_t id : PinSerialIds)
        PinDesignators().erase(id);
}

// ---------------------------------------------------------------------------------------
// Scores

double DefaultMatchScore(int32_t Matching, int32_t CountA, int32_t CountB, const TComparisonOption* Option,
                         bool NamesEqual) {
    const double n = Matching;
    if (Option) {
        if (CountA <= 0 || CountB <= 0) return 0;
        // Too few matches give 0 unless they cover the larger side completely: with MinMatch 3,
        // two objects of two members each and two matches still score 1.
        if (Matching < Option->MinMatch && Matching != std::max(CountA, CountB)) return 0;
        return std::sqrt((n / CountA) * (n / CountB));
    }
    // Two objects without members have nothing to compare, so the name decides between a full
    // score and none.
    if (CountA == 0 && CountB == 0) return NamesEqual ? 1.0 : 0;
    // Without an option the plain product is used, which is lower than the root above: 3 matches
    // between 4 and 6 members give 0.75 * 0.5 = 0.375 here, but about 0.61 with an option.
    if (CountA > 0 && CountB > 0) return (n / CountA) * (n / CountB);
    return 0;
}

// ObjectId decides the cast, so a new kind needs a case here only if its long descriptor will not
// do as a name. The result serves the log, the name tests in scoring and tie-breaking, and by
// default MatchName.
QString ComparisonName(TConnective* Object) {
    if (!Object) return QString();
    switch (Object->ObjectId) {
    case eIdNet:
        return static_cast<TNet*>(Object)->GetFullNetName();
    case eIdNetClass:
    case eIdComponentClass:
    case eIdChannelClass:
    case eIdDifferentialPair:
        return static_cast<TLogicalClass*>(Object)->Name;
    case eIdRoom:
        return static_cast<TRoom*>(Object)->RoomName;
    case eIdRule:
        return static_cast<TLogicalRule*>(Object)->RuleName;
    default:
        return Object->GetLongDescriptor();
    }
}

TComparisonOption* FindComparisonOptionOf(TSourceDocument* Document, int32_t Kind) {
    TProject* project = Document ? Document->Project() : nullptr;
    return project ? project->FindComparisonOption(Kind) : nullptr;
}

// ---------------------------------------------------------------------------------------
// TListPair

TListPair::TListPair(TListPairComparator* AComparator, TConnectiveList* AReferenceObjects,
                     TConnectiveList* ATargetObjects)
    : FComparator(AComparator)
    , FTargetObjects(ATargetObjects)
    , FReferenceObjects(AReferenceObjects) {}

TListPair::~TListPair() {
    ClearResults();
}

// The class name without its prefix names the log: TListPair_Nets would give "Compare Nets.Log".
// The result must hold no slash, or TComparisonLog::Open refuses it.
QString TListPair::LogFileName() {
    return QStringLiteral("Compare ") + QString(ClassName()).remove(QStringLiteral("TListPair_")) +
           QStringLiteral(".Log");
}

// The comparator's second document is the target and its first the reference; the lists' own
// documents are used only when there is no comparator.
TSourceDocument* TListPair::TargetDocument() const {
    if (FComparator) return FComparator->GetDocument2();
    return FTargetObjects ? FTargetObjects->OwnerDocument : nullptr;
}

TSourceDocument* TListPair::ReferenceDocument() const {
    if (FComparator) return FComparator->GetDocument1();
    return FReferenceObjects ? FReferenceObjects->OwnerDocument : nullptr;
}

// Null without a comparator, in which case the report functions do nothing and only the pairs and
// unmatched lists remain as results.
TDifferenceManager* TListPair::DifferenceManager() const {
    return FComparator ? FComparator->GetDifferenceManager() : nullptr;
}

TConnective* TListPair::TargetAt(int32_t Index) const {
    return static_cast<TConnective*>(FTargetObjects->GetItem(Index));
}

TConnective* TListPair::ReferenceAt(int32_t Index) const {
    return static_cast<TConnective*>(FReferenceObjects->GetItem(Index));
}

// Null members are left out, so the result can be shorter than GetMemberCount, the number that the
// scores divide by.
std::vector<TConnective*> TListPair::MembersOf(TConnective* Object) {
    std::vector<TConnective*> members;
    if (!Object) return members;
    const int32_t count = Object->GetMemberCount();
    members.reserve(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
        if (TConnective* member = Object->GetMember(i)) members.push_back(member);
    return members;
}

void TListPair::UnmarkAll(const TConnectiveList& List) {
    for (int32_t i = 0; i < List.GetCount(); ++i)
        if (auto* object = static_cast<TConnective*>(List.GetItem(i))) Unmark(object);
}

void TListPair::UnmarkMembers(TConnective* Object) {
    for (TConnective* member : MembersOf(Object))
        Unmark(member);
}

// Pairs members one to one: each takes the first unmarked partner and both are marked. Two equal
// members in A against one in B therefore leave one of A unmarked, which ReportPairDifferences
// reports as extra.
void TListPair::MarkMatchingMembers(TConnective* A, TConnective* B) {
    const std::vector<TConnective*> a = MembersOf(A), b = MembersOf(B);
    for (TConnective* m : a)
        Unmark(m);
    for (TConnective* m : b)
        Unmark(m);
    for (TConnective* m : a) {
        if (IsMarked(m)) continue;
        for (TConnective* n : b)
            if (!IsMarked(n) && MembersMatch(m, n)) {
                Mark(m);
                Mark(n);
                break;
            }
    }
}

// Counts matching combinations and sets no marks, so a member of A that matches two members of B
// adds 2.
int32_t TListPair::CountMatchingMembers(TConnective* A, TConnective* B) {
    int32_t count = 0;
    const std::vector<TConnective*> b = MembersOf(B);
    for (TConnective* m : MembersOf(A))
        for (TConnective* n : b)
            if (MembersMatch(m, n)) ++count;
    return count;
}

// The result of Open is ignored because the log is optional. Marks left by earlier work are
// cleared, since they would keep objects out of the matching.
void TListPair::BeginCompare() {
    FLog.Open(LogFileName());
    UnmarkAll(*FTargetObjects);
    UnmarkAll(*FReferenceObjects);
}

bool TListPair::Run() {
    BeginCompare();
    FindPerfectMatches();
    FindPartialMatches();
    CollectUnmatchedTargets();
    CollectUnmatchedReferences();
    // A cancelled manual match still reports what was found so far.
    const bool result = MatchManually();
    ReportPairDifferences();
    ReportExtraObjects();
    EndCompare();
    return result;
}

void TListPair::EndCompare() {
    UnmarkAll(*FTargetObjects);
    UnmarkAll(*FReferenceObjects);
    FLog.Close();
}

QString TListPair::MemberLogText(TConnective* Member) {
    QString text = ComparisonName(Member);
    if (Member->ObjectId == eIdPin) text += u' ' + PinMatchKey(Member);
    return text;
}

void TListPair::LogMembers(const QString& Prefix, TConnective* Object) {
    if (!FLog.IsOpen()) return;
    for (TConnective* member : MembersOf(Object))
        FLog.Line(Prefix + MemberLogText(member));
}

void TListPair::AddMatch(TConnective* Reference, TConnective* Target, double Percentage) {
    FPairs.push_back(CreatePair(Reference, Target, this, Percentage));
    Mark(Target);
    Mark(Reference);
}

// Marks both objects as AddMatch does, so no later pass picks them again. The returned reference
// stays valid when FPairs grows, because the vector holds pointers, but not past ClearResults.
TMatchedPair& TListPair::AddPair(std::unique_ptr<TMatchedPair> Pair) {
    Mark(Pair->TargetObject);
    Mark(Pair->ReferenceObject);
    FPairs.push_back(std::move(Pair));
    return *FPairs.back();
}

void TListPair::FindPerfectMatches() {
    const int32_t targets = FTargetObjects->GetCount(), references = FReferenceObjects->GetCount();
    ProgressInit(QStringLiteral("Finding perfect matches..."), targets);
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < targets; ++i) {
        ProgressStep();
        TConnective* t = TargetAt(i);
        if (!Available(t)) continue;
        // When ReferenceCandidates answers true, only the reference indices it filled in are
        // tried; otherwise the whole reference list is walked.
        const bool some = ReferenceCandidates(t, candidates);
        const int32_t count = some ? int32_t(candidates.size()) : references;
        // AddMatch marks t, which ends this loop, so the first perfect reference in order wins.
        for (int32_t k = 0; k < count && !IsMarked(t); ++k) {
            TConnective* r = ReferenceAt(some ? candidates[size_t(k)] : k);
            if (!Available(r) || !IsPerfectMatch(t, r)) continue;
            if (FLog.IsOpen()) {
                FLog.Line(QStringLiteral("Add Perfect Pair - Ref:") + ComparisonName(r) +
                          QStringLiteral(" Tar:") + ComparisonName(t));
                LogMembers(QStringLiteral("   RefMember:"), r);
                LogMembers(QStringLiteral("   TarMember:"), t);
            }
            AddMatch(r, t, 100.0);
        }
    }
    ProgressFinish();
}

bool TListPair::IsPerfectMatch(TConnective*, TConnective*) {
    return false;
}

// With this default no members ever match. Scores are then 0, save for two memberless, equally
// named objects compared without an option, and the members of a pair are all reported as extra.
bool TListPair::MembersMatch(TConnective*, TConnective*) {
    return false;
}

QString TListPair::MatchName(TConnective* Object) {
    return ComparisonName(Object);
}

double TListPair::MatchScore(TConnective* Target, TConnective* Reference) {
    const int32_t n = CountMatchingMembers(Target, Reference);
    return DefaultMatchScore(n, Target->GetMemberCount(), Reference->GetMemberCount(), FOption,
                             SameText(ComparisonName(Target), ComparisonName(Reference)));
}

// Returns the highest score at or above the threshold, or 0 with both pointers null when nothing
// reaches it. It marks nothing; the caller has to add the pair before asking again, or it gets the
// same one back.
double TListPair::FindBestPartialPair(TConnective*& Target, TConnective*& Reference) {
    Target = Reference = nullptr;
    // MinPercent is a percentage and scores are fractions: 50 becomes 0.5. Without an option the
    // limit is 0.2.
    const double threshold = FOption ? FOption->MinPercent / 100.0 : 0.2;
    double best = -1;
    const int32_t references = FReferenceObjects->GetCount();
    // During the partial pass only the targets still open are walked, and the list of them
    // shrinks as they are matched; otherwise the whole list.
    std::vector<int32_t> all;
    if (!FOpenTargets) {
        all.resize(size_t(FTargetObjects->GetCount()));
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = int32_t(i);
    }
    std::vector<int32_t>& open = FOpenTargets ? *FOpenTargets : all;
    // In the partial pass this edits the caller's own list, so a target matched in one round is
    // not visited in the next. The order of the rest is kept, which the tie rule below depends on.
    std::erase_if(open, [this](int32_t Index) { return !Available(TargetAt(Index)); });
    std::vector<int32_t> candidates;
    for (const int32_t i : open) {
        TConnective* t = TargetAt(i);
        const bool some = ReferenceCandidates(t, candidates);
        const int32_t count = some ? int32_t(candidates.size()) : references;
        for (int32_t k = 0; k < count; ++k) {
            TConnective* r = ReferenceAt(some ? candidates[size_t(k)] : k);
            if (!Available(r)) continue;
            const double s = MatchScore(t, r);
            if (s < threshold) continue;
            // On equal scores the earlier pair stays unless the later one has equal names: after
            // N1 with N2 at 0.6, N1 with N1 at 0.6 takes over.
            if (s > best || (s == best && SameText(ComparisonName(t), ComparisonName(r)))) {
                best = s;
                Target = t;
                Reference = r;
            }
        }
    }
    if (!Target) return 0;
    return best;
}

void TListPair::FindPartialMatches() {
    // The estimate of the steps, from the unmarked objects' member counts: the average
    // product of two counts is the product of the averages.
    int64_t ut = 0, ur = 0, membersT = 0, membersR = 0;
    for (int32_t i = 0; i < FTargetObjects->GetCount(); ++i)
        if (TConnective* t = TargetAt(i); t && !IsMarked(t)) {
            ++ut;
            membersT += t->GetMemberCount();
        }
    for (int32_t i = 0; i < FReferenceObjects->GetCount(); ++i)
        if (TConnective* r = ReferenceAt(i); r && !IsMarked(r)) {
            ++ur;
            membersR += r->GetMemberCount();
        }
    int64_t steps = 0;
    if (ut > 0 && ur > 0) {
        // Two targets with 8 members in all and three references with 12 give 96 / 6 = 16 member
        // comparisons per pair. The sum below is 2*3 + 1*2 = 8 pairs, as each round leaves one
        // object fewer on both sides, so the estimate is 128 steps.
        const int64_t average = std::max<int64_t>(1, (membersT * membersR) / (ut * ur));
        int64_t sum = 0;
        for (int64_t k = 0; k < std::min(ut, ur); ++k)
            sum += (ut - k) * (ur - k);
        // The progress call takes an int, so a larger estimate is capped before the cast.
        steps = std::min<int64_t>(average * sum, INT32_MAX);
    }
    ProgressInit(QStringLiteral("Finding partial matches..."), int(steps));
    std::vector<int32_t> open;
    for (int32_t i = 0; i < FTargetObjects->GetCount(); ++i)
        if (Available(TargetAt(i))) open.push_back(i);
    // FOpenTargets points at a local vector, so it is reset on every way out, an exception
    // included; otherwise a later FindBestPartialPair would use a dangling pointer.
    struct TOpenTargets {
        std::vector<int32_t>*& Field;
        ~TOpenTargets() { Field = nullptr; }
    } openTargets{FOpenTargets = &open};
    for (;;) {
        TConnective *t = nullptr, *r = nullptr;
        const double score = FindBestPartialPair(t, r);
        // A MinPercent of 0 lets a pair that shares nothing come back with score 0; that ends the
        // pass just as finding no pair does.
        if (score <= 0 || !t) break;
        if (FLog.IsOpen()) {
            QString number = GetStringFromReal(float(score));
            if (number.size() < 2) number = number.rightJustified(2);
            FLog.Line(QStringLiteral("Add Partial Pair (") + number + QStringLiteral(" - Ref:") +
                      ComparisonName(r) + QStringLiteral(" Tar:") + ComparisonName(t));
            LogMembers(QStringLiteral("   RefMember:"), r);
            LogMembers(QStringLiteral("   TarMember:"), t);
        }
        // Marking the target here is what makes the loop end, since each round leaves one open
        // target fewer.
        AddMatch(r, t, score);
    }
    // Names come last, so they join only objects that no member score could pair.
    if (FOption && FOption->UseName) MatchByName();
    ProgressFinish();
}

// Takes the first available reference with an equal name, whatever the members are, and records a
// fixed 0.25 instead of a computed score. The members that differ are still reported with the
// pair.
void TListPair::MatchByName() {
    for (int32_t i = 0; i < FTargetObjects->GetCount(); ++i) {
        TConnective* t = TargetAt(i);
        if (!Available(t)) continue;
        const QString name = MatchName(t);
        for (int32_t k = 0; k < FReferenceObjects->GetCount(); ++k) {
            TConnective* r = ReferenceAt(k);
            if (!Available(r) || !SameText(MatchName(r), name)) continue;
            AddMatch(r, t, 0.25);
            break;
        }
    }
}

void TListPair::CollectUnmatched(const TConnectiveList& Objects, TConnectiveList& Unmatched,
                                 const QString& Caption) {
    // Emptied first because the lists are collected a second time after the manual pass, and
    // objects matched there must drop out.
    Unmatched.Clear();
    for (int32_t i = 0; i < Objects.GetCount(); ++i) {
        auto* object = static_cast<TConnective*>(Objects.GetItem(i));
        if (!Available(object)) continue;
        if (FLog.IsOpen()) {
            FLog.Line(Caption + ComparisonName(object));
            LogMembers(QStringLiteral("   Member:"), object);
        }
        Unmatched.Add(object);
    }
}

void TListPair::CollectUnmatchedTargets() {
    CollectUnmatched(*FTargetObjects, FUnmatchedTargets, QStringLiteral("Unmatched Target Object : "));
}

void TListPair::CollectUnmatchedReferences() {
    CollectUnmatched(*FReferenceObjects, FUnmatchedReferences,
                     QStringLiteral("Unmatched Reference Object : "));
}

// False only when the user cancels the dialog; a pass that is skipped or declined counts as
// success. Both unmatched lists must have entries, since a pair made by hand needs one object from
// each side.
bool TListPair::MatchManually() {
    if (SilentComparison || FUnmatchedTargets.GetCount() == 0 || FUnmatchedReferences.GetCount() == 0 ||
        !FOption)
        return true;
    bool show = FOption->ShowMatch;
    // While Confirm is set the user's answer overrides ShowMatch; once it is cleared, ShowMatch
    // decides alone.
    if (FOption->Confirm) {
        bool dontShowAgain = false;
        show = AskMatchManually(*this, dontShowAgain);
        if (dontShowAgain) {
            // The answer given with the box ticked becomes the standing choice, a no as well as a
            // yes, and the reference document's project is marked as modified because its options
            // changed.
            FOption->Confirm = false;
            FOption->ShowMatch = show;
            if (TSourceDocument* reference = ReferenceDocument(); reference && reference->Project())
                reference->Project()->SetModified();
        }
    }
    if (!show) return true;
    if (!ShowMatchObjects(*this)) return false;
    // AddPair marks the objects it joins, so collecting afresh removes them from the lists that
    // ReportExtraObjects reads.
    CollectUnmatchedTargets();
    CollectUnmatchedReferences();
    return true;
}

std::unique_ptr<TMatchedPair> TListPair::CreatePair(TConnective* Reference, TConnective* Target,
                                                    TListPair* AOwner, double Percentage) {
    // The constructor takes the target last, after owner and percentage. Both objects have the
    // same pointer type, so swapping them would compile and reverse the sides.
    return std::make_unique<TMatchedPair>(Reference, AOwner, Percentage, Target);
}

// Works in two passes: object and parameter differences for all pairs come first, then the members
// without a partner, so the reports reach the manager in that order.
void TListPair::ReportPairDifferences() {
    for (const auto& pair : FPairs) {
        ReportObjectDifferences(*pair);
        ReportParameterDifferences(*pair);
    }
    // Differential pairs get no extra-member reports; for them the first pass is the whole result.
    if (FOption && FOption->Kind == eIdDifferentialPair) return;
    for (const auto& pair : FPairs) {
        TConnective* reference = pair->ReferenceObject;
        TConnective* target = pair->TargetObject;
        // Clears and sets the member marks for this pair, so whatever is still available below has
        // no partner on the other side.
        MarkMatchingMembers(target, reference);
        for (TConnective* m : MembersOf(reference)) {
            if (!Available(m)) continue;
            FLog.Line(QStringLiteral("Extra Reference Member:") + ComparisonName(m) + QStringLiteral(" In ") +
                      ComparisonName(reference) + QStringLiteral(" (Count=") +
                      QString::number(reference->GetMemberCount()) + u')');
            ReportExtraMember(*this, m, nullptr, reference, target);
        }
        for (TConnective* m : MembersOf(target)) {
            if (!Available(m)) continue;
            FLog.Line(QStringLiteral("Extra Target Member:") + ComparisonName(m) + QStringLiteral(" In ") +
                      ComparisonName(target) + QStringLiteral(" (Count=") +
                      QString::number(target->GetMemberCount()) + u')');
            ReportExtraMember(*this, nullptr, m, reference, target);
        }
        // Member marks are working state of this pair only.
        UnmarkMembers(reference);
        UnmarkMembers(target);
    }
}

// Reads the collected lists rather than the marks, so it depends on the Collect calls made earlier
// in Run.
void TListPair::ReportExtraObjects() {
    for (int32_t i = 0; i < FUnmatchedReferences.GetCount(); ++i) {
        auto* object = static_cast<TConnective*>(FUnmatchedReferences.GetItem(i));
        FLog.Line(QStringLiteral("Extra Reference Object:") + ComparisonName(object));
        ReportExtraObject(*this, object, nullptr);
    }
    for (int32_t i = 0; i < FUnmatchedTargets.GetCount(); ++i) {
        auto* object = static_cast<TConnective*>(FUnmatchedTargets.GetItem(i));
        FLog.Line(QStringLiteral("Extra Target Object:") + ComparisonName(object));
        ReportExtraObject(*this, nullptr, object);
    }
}

void TListPair::ReportParameterDifferences(TMatchedPair& Pair) {
    if (!ComparesParameters()) return;
    TConnective* target = Pair.TargetObject;
    TConnective* reference = Pair.ReferenceObject;
    // Nothing can differ when neither side has parameters; with parameters on one side only, the
    // work goes on so that they are reported as extra.
    if (target->ParameterCount() == 0 && reference->ParameterCount() == 0) return;
    const int32_t targetCount = target->ParameterCount(), referenceCount = reference->ParameterCount();
    for (int32_t i = 0; i < targetCount; ++i)
        Unmark(target->Parameter(i));
    for (int32_t k = 0; k < referenceCount; ++k)
        Unmark(reference->Parameter(k));
    for (int32_t i = 0; i < targetCount; ++i) {
        TParameter* p = target->Parameter(i);
        for (int32_t k = 0; k < referenceCount; ++k) {
            TParameter* q = reference->Parameter(k);
            // There is no break after a hit, so a name that occurs twice on one side is compared
            // with its namesake both times. Names go through SameText, while values must be
            // exactly equal.
            if (!SameText(p->Name, q->Name)) continue;
            Mark(p);
            Mark(q);
            if (p->Value != q->Value) ReportChanged(*this, eDifferenceReport_ParameterValue, q, p);
            if (p->Kind != q->Kind) ReportChanged(*this, eDifferenceReport_ParameterType, q, p);
        }
    }
    // System parameters are not reported as extra, though one present on both sides is still
    // compared above.
    for (int32_t i = 0; i < targetCount; ++i)
        if (TParameter* p = target->Parameter(i); !IsMarked(p) && !p->IsSystemParameter())
            ReportExtraMember(*this, nullptr, p, reference, target);
    for (int32_t k = 0; k < referenceCount; ++k)
        if (TParameter* q = reference->Parameter(k); !IsMarked(q) && !q->IsSystemParameter())
            ReportExtraMember(*this, q, nullptr, reference, target);
    // The marks served only this pair and must not leak into later work on the same parameters.
    for (int32_t i = 0; i < targetCount; ++i)
        Unmark(target->Parameter(i));
    for (int32_t k = 0; k < referenceCount; ++k)
        Unmark(reference->Parameter(k));
}

// Destroys the pairs, so pointers and references to them end here. The compared lists themselves
// are left alone.
void TListPair::ClearResults() {
    FPairs.clear();
    FUnmatchedReferences.Clear();
    FUnmatchedTargets.Clear();
}

} // namespace atlasdesk
