/*
 * Works out new designators and unit numbers for schematic parts and passes the differences to the
 * change manager. Runs write to NewDesignator and NewPartId; LogicalDesignator and PartID hold the
 * values as read, and the Previous pair holds the state before the latest run. Sheets are read
 * first, then listed, then initialised, and after that a run may start. TPartGroup stands for one
 * package, TPartGroupList finds packages by designator, and TAnnotator fills them in passes over
 * the sheets. Parts of KiCad sheets placed several times are clones kept in a shared map, which
 * has to live until the changes are applied.
 */
#include "atlasdesk/annotation/SchematicAnnotator.h"

#include <algorithm>
#include <unordered_map>

#include <QFileInfo>

#include "atlasdesk/annotation/BoardAnnotationModel.h"
#include "atlasdesk/documents/AnnotateSorter.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/ForeignReaders.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/AnnotationOptions.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/KicadProjects.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/Rt_KicadHierarchy.h"
#include "rtl/workspace/Rt_StrUtils.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk::schematic_annotation {

namespace {

// The question mark counts as a digit so that U? and U12 both end their prefix after the U.
bool IsDigitOrQuery(QChar C) {
    return (C >= u'0' && C <= u'9') || C == u'?';
}

// A matching parameter's value on the part: its parameter of that name, else the field the
// sheet shows under it.
bool ParameterOf(const TPart& Part, const QString& Name, QString& Value) {
    // A parameter in the list wins even when its value is empty, while the two fields below count
    // only when they hold text.
    if (const TParameter* parameter = Part.HasParameterList() ? Part.FindParameter(Name) : nullptr) {
        Value = parameter->Value;
        return true;
    }
    if (SameText(Name, QStringLiteral("Comment")) && !Part.Comment.isEmpty()) {
        Value = Part.Comment;
        return true;
    }
    if (SameText(Name, QStringLiteral("Library Reference")) && !Part.DesignItemID.isEmpty()) {
        Value = Part.DesignItemID;
        return true;
    }
    return false;
}

bool IsKicadSheet(const TSourceDocument* Sheet) {
    return Sheet && Sheet->FullPath().endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive);
}

// The parts of each placement of the KiCad sheets placed more than once that the last reading
// for annotation found, by sheet; none for other sheets.
std::map<const TSourceDocument*, std::vector<std::unique_ptr<TPart>>>& PlacementParts() {
    // One map for the whole process, and the owner of the clones. Pointers handed out by
    // AnnotationParts for such a sheet end when the sheet is read again or ReleasePlacementParts
    // is called.
    static std::map<const TSourceDocument*, std::vector<std::unique_ptr<TPart>>> parts;
    return parts;
}

// A part for each placement of each part of a KiCad sheet that its root places more than once
// (KiCad numbers each placement apart), placement after placement in the order of their
// pages, each with that placement's sheet path (as the compile writes it, "\\<sheet uuid>") and
// the reference and unit the root records for it; nothing for a sheet placed once. A part the
// root has no record of yet (placed on the sheet since KiCad saved it) has a part per
// placement too.
void ReadPlacementParts(TSourceDocument& Sheet) {
    // Dropped before any early return, so a sheet that is no longer placed more than once falls
    // back to its own parts.
    PlacementParts().erase(&Sheet);
    if (!Sheet.FullPath().endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive)) return;
    // KiCad's annotation numbers references and never changes a placed symbol's unit: the
    // unit is the symbol's, drawn and wired as it stands.
    for (int32_t i = 0; i < Sheet.Parts.GetCount(); ++i)
        if (auto* part = static_cast<TPart*>(Sheet.Parts.GetItem(i))) part->PartIdLocked = true;
    const QString root = KicadRootSheetOf(Sheet);
    const QStringList sheetPaths = KicadSheetPlacements(root, Sheet.FullPath());
    if (sheetPaths.size() < 2) return;
    const TKicadPlacements placements = KicadPlacementRecords(root);
    std::map<QString, const TKicadPlacementRecord*> byPath;
    // Keys are lower-cased, and so is the path looked up below, since the two sources may differ
    // in case. The map points into placements, which must stay alive beside it; if a path occurs
    // twice, its first record is kept.
    for (const TKicadPlacementRecord& record : placements.Records)
        byPath.emplace(record.Path.toLower(), &record);
    std::vector<std::unique_ptr<TPart>>& parts = PlacementParts()[&Sheet];
    // Placements form the outer loop so that the clones of one placement stand together.
    // SortedParts depends on this to order each placement on its own.
    for (const QString& sheetPath : sheetPaths)
        for (int32_t i = 0; i < Sheet.Parts.GetCount(); ++i) {
            auto* part = static_cast<TPart*>(Sheet.Parts.GetItem(i));
            if (!part) continue;
            std::unique_ptr<TPart> placed = part->Clone(&Sheet);
            placed->UniqueIdPath = QString(sheetPath).replace(u'/', u'\\');
            // Each placement keeps its units, as KiCad annotates: the sheet's symbols are read
            // once for all placements, so a unit cannot differ from one placement to another.
            placed->PartIdLocked = true;
            if (const auto found = byPath.find((sheetPath + u'/' + part->UniqueIdName).toLower());
                found != byPath.end()) {
                // An empty reference or a unit of 0 in the record leaves the value that the clone
                // took from the sheet.
                if (!found->second->Reference.isEmpty()) placed->LogicalDesignator = found->second->Reference;
                if (found->second->Unit > 0) placed->PartID = found->second->Unit;
            }
            parts.push_back(std::move(placed));
        }
}

std::vector<TPart*> PartsOf(TSourceDocument& Sheet) {
    return AnnotationParts(Sheet);
}

template <class Each> void ForEachPart(const std::vector<TSourceDocument*>& Sheets, Each&& Do) {
    for (TSourceDocument* sheet : Sheets)
        for (TPart* part : AnnotationParts(*sheet))
            Do(*sheet, *part);
}

// A start value below 1, or one on a sheet whose index control is off, counts as 1.
int32_t StartIndexOf(TSourceDocument& Sheet) {
    const TDocumentAnnotationOptions& options = Sheet.AnnotationOptions();
    return options.IndexControlEnabled && options.StartValue >= 1 ? options.StartValue : 1;
}

} // namespace

// The source of parts for the runs, the counts and the final changes alike, so they all see the
// same objects. Where a sheet has placement clones, these stand in for its own parts completely.
// The pointers are borrowed, and empty slots in the sheet's list are left out.
std::vector<TPart*> AnnotationParts(TSourceDocument& Sheet) {
    std::vector<TPart*> parts;
    if (const auto placed = PlacementParts().find(&Sheet); placed != PlacementParts().end()) {
        for (const std::unique_ptr<TPart>& part : placed->second)
            parts.push_back(part.get());
        return parts;
    }
    parts.reserve(size_t(Sheet.Parts.GetCount()));
    for (int32_t i = 0; i < Sheet.Parts.GetCount(); ++i)
        if (auto* part = static_cast<TPart*>(Sheet.Parts.GetItem(i))) parts.push_back(part);
    return parts;
}

// Call this once nothing uses the clones any more; part pointers taken from sheets placed several
// times are dangling afterwards.
void ReleasePlacementParts() {
    PlacementParts().clear();
}

// Climbs to the topmost parent first, but accepts it only if it really places this sheet.
// Otherwise the root is looked for from the sheet's own path, and when that finds nothing the
// sheet counts as its own root, so the result is a path in each case.
QString KicadRootSheetOf(const TSourceDocument& Sheet) {
    const TSourceDocument* top = &Sheet;
    while (top->PhysicalDocumentParent)
        top = top->PhysicalDocumentParent;
    if (top != &Sheet && !KicadSheetPlacements(top->FullPath(), Sheet.FullPath()).isEmpty())
        return top->FullPath();
    const QString above = KicadRootSheetAbove(Sheet.FullPath());
    return above.isEmpty() ? Sheet.FullPath() : above;
}

// ---------------------------------------------------------------- TPartGroup

TPartGroup::TPartGroup(const TAnnotateOptions& Options, bool Strict, TPart* Part)
    : Designator(Part->NewDesignator)
    , FOptions(Options)
    , FFirstPart(Part) {
    // The first part of a new package takes unit 1, unless its unit is locked or the caller wants
    // units left alone.
    if (!Strict && !Part->PartIdLocked) Part->NewPartId = 1;
    // NextPartNumber is the lowest unit no member has: 2 after a first part on unit 1, but 1 after
    // a first part fixed on unit 3.
    NextPartNumber = Part->NewPartId == 1 ? 2 : 1;
    FMembers.push_back(Part);
}

bool TPartGroup::HasMemberNumbered(int32_t Number) const {
    return std::any_of(FMembers.begin(), FMembers.end(),
                       [Number](const TPart* P) { return P->NewPartId == Number; });
}

bool TPartGroup::ParametersMatch(const TPart* Part) const {
    // The units of one KiCad part stay one part: units numbered apart before (U8 and U12, two
    // like op-amps) are not regrouped, as their footprints' pads are wired by the units placed.
    if (IsKicadSheet(FFirstPart->OwnerDocument) && IsKicadSheet(Part->OwnerDocument) &&
        !FFirstPart->LogicalDesignator.contains(u'?') && !Part->LogicalDesignator.contains(u'?') &&
        !SameText(FFirstPart->LogicalDesignator, Part->LogicalDesignator))
        return false;
    // Two values must be the same text. If one part lacks the parameter, the parts do not match;
    // if both lack it, they match only when the parameter is not strict. With no parameters to
    // compare, the loop lets every part through.
    for (int32_t i = 0; i < FOptions.MatchParameterCount(); ++i) {
        QString name;
        bool strict = true;
        FOptions.GetMatchParameter(i, name, strict);
        QString first, own;
        const bool firstHas = ParameterOf(*FFirstPart, name, first);
        const bool ownHas = ParameterOf(*Part, name, own);
        if (firstHas && ownHas) {
            if (!SameText(first, own)) return false;
        } else if (strict || firstHas || ownHas) {
            return false;
        }
    }
    return true;
}

// Asks without changing anything, so a caller first writes a trial designator into the part and
// then tests it. A part that keeps its unit needs that unit to be free. Another needs the next
// free unit to exist in it: with two units per package, a second part fits at NextPartNumber 2,
// and a third is refused at 3.
bool TPartGroup::CanAdd(const TPart* Part, bool Strict) const {
    if (Closed || !SameText(Part->NewDesignator, Designator)) return false;
    if (Strict || Part->PartIdLocked) {
        if (HasMemberNumbered(Part->NewPartId)) return false;
    } else if (Part->MaxPartCount < NextPartNumber) {
        return false;
    }
    return ParametersMatch(Part);
}

// Unlike CanAdd, this takes any part with the group's designator, fitting or not, because a
// designator already in use must be known as taken. A misfit closes the group so that CanAdd
// refuses further parts. The result is false only for another designator.
bool TPartGroup::Add(TPart* Part, bool Strict) {
    if (!SameText(Part->NewDesignator, Designator)) return false;
    // A part with too few units for the next number keeps its old one, which the following check
    // may then find taken.
    if (!Strict && !Part->PartIdLocked && Part->MaxPartCount >= NextPartNumber)
        Part->NewPartId = NextPartNumber;
    // Must come before the insertion, or the part would find its own number and close every group.
    if (!Closed && HasMemberNumbered(Part->NewPartId)) Closed = true;
    // Members stay sorted by unit number; a part with a number already present goes behind the
    // earlier one.
    const auto at = std::upper_bound(FMembers.begin(), FMembers.end(), Part->NewPartId,
                                     [](int32_t Number, const TPart* P) { return Number < P->NewPartId; });
    FMembers.insert(at, Part);
    // Skips units that were taken out of turn: with members on 1 and 3 and a new one on 2, the
    // next free number goes from 2 to 4.
    if (Part->NewPartId == NextPartNumber)
        while (HasMemberNumbered(NextPartNumber))
            ++NextPartNumber;
    if (!Closed && !ParametersMatch(Part)) Closed = true;
    return true;
}

// ---------------------------------------------------------------- TPartGroupList

TPartGroupList::TPartGroupList(const TAnnotateOptions& Options)
    : FOptions(&Options) {}

TPartGroupList::~TPartGroupList() = default;

// Steps through the map from its start, so a high index costs more than a low one; InOrder suits a
// pass over the whole list better.
TPartGroup* TPartGroupList::Groups(int32_t Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return std::next(FByDesignator.begin(), Index)->second;
}

TPartGroup* TPartGroupList::FindGroup(const QString& Designator) const {
    const auto found = FByDesignator.find(Designator);
    return found == FByDesignator.end() ? nullptr : found->second;
}

// The returned group holds the part, but Add may have closed it. Groups made here belong to this
// list.
TPartGroup* TPartGroupList::AddPart(TPart* Part, bool Strict) {
    if (TPartGroup* group = FindGroup(Part->NewDesignator)) {
        group->Add(Part, Strict);
        return group;
    }
    auto made = std::make_unique<TPartGroup>(*FOptions, Strict, Part);
    TPartGroup* group = made.get();
    FByDesignator.emplace(group->Designator, group);
    FOwned.push_back(std::move(made));
    return group;
}

// Enters a group that another list owns, without taking ownership. The per-sheet lists in Annotate
// are filled this way from the global list, which must outlive their use.
void TPartGroupList::Record(TPartGroup* Group) {
    if (Group) FByDesignator.emplace(Group->Designator, Group);
}

void TPartGroupList::CloseAll() {
    for (auto& [designator, group] : FByDesignator)
        group->Closed = true;
}

std::vector<TPartGroup*> TPartGroupList::InOrder() const {
    std::vector<TPartGroup*> groups;
    groups.reserve(FByDesignator.size());
    for (const auto& [designator, group] : FByDesignator)
        groups.push_back(group);
    return groups;
}

// ---------------------------------------------------------------- unit routines

bool SplitWasIsRecord(const QString& Line, QString& Was, QString& Is, bool Strip) {
    // Cuts at the first blank: "U1 U5" gives U1 and U5. A line without a blank leaves both texts
    // empty and is reported as no record. The new designator is limited to 255 characters.
    const qsizetype blank = Line.indexOf(u' ');
    Was = blank < 0 ? QString() : Line.left(blank);
    Is = blank < 0 ? QString() : Line.mid(blank + 1).left(255);
    if (Strip)
        for (QString* text : {&Was, &Is}) {
            // Trims blanks and control characters, that is, codes up to 32, from both ends.
            qsizetype from = 0, to = text->size();
            while (from < to && (*text)[from].unicode() < 33)
                ++from;
            while (to > from && (*text)[to - 1].unicode() < 33)
                --to;
            *text = text->mid(from, to - from);
        }
    return !Was.isEmpty() && !Is.isEmpty();
}

void AddBackAnnotateMessage(const QString& Text, const QString& Document) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    // Without a workspace or a messages manager the text is dropped without notice, so
    // back-annotation can run in either case.
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (messages)
        messages->AddMessage(QStringLiteral("[Back Annotate Error]"), Text, QStringLiteral("Back-Annotate"),
                             Document, QString(), QString(), 76, false);
}

bool IsSheetAnnotatable(TSourceDocument& Sheet) {
    if (!Sheet.AnnotationOptions().Enabled) return false;
    TProject* project = Sheet.Project();
    // A sheet without a project is accepted, and one that its project lists as implicit is not.
    return !project || !project->LogicalDocumentList().IsImplicitDocument(&Sheet);
}

bool IsPartInScope(const TPart& Part) {
    TSourceDocument* sheet = Part.OwnerDocument;
    // A part with no sheet has no scope setting to exclude it.
    if (!sheet) return true;
    switch (sheet->AnnotationOptions().Scope) {
    case eAnnotateIgnoreSelected:
        return !board_annotation::IsPartSelected(Part);
    case eAnnotateOnlySelected:
        return board_annotation::IsPartSelected(Part);
    default:
        return true;
    }
}

// A unit that is not locked is reason enough, even under a finished or locked designator such as
// U5, because the unit may still move within its package. With the unit locked, only an unlocked
// designator holding a question mark counts.
bool PartNeedsAnnotation(const TPart& Part) {
    return !Part.PartIdLocked || (!Part.DesignatorLocked && Part.NewDesignator.contains(u'?'));
}

// R12A gives R. A designator without a digit or question mark is returned whole.
QString GetDesignatorPrefix(const TPart& Part) {
    const QString& text = Part.NewDesignator;
    qsizetype at = 0;
    while (at < text.size() && !IsDigitOrQuery(text[at]))
        ++at;
    return text.left(at);
}

// The number reaches from the first digit or question mark to the last, whatever stands between:
// U12A gives U, 12, A, and U1_2B gives U, 1_2, B. Callers therefore have to check that it
// converts. Without a digit the whole text is the prefix and the other two are empty.
void SplitDesignatorParts(const QString& Text, QString& Prefix, QString& Number, QString& Suffix) {
    qsizetype first = 0;
    while (first < Text.size() && !IsDigitOrQuery(Text[first]))
        ++first;
    qsizetype last = Text.size() - 1;
    while (last >= first && !IsDigitOrQuery(Text[last]))
        --last;
    Prefix = Text.left(first);
    Number = last >= first ? Text.mid(first, last - first + 1) : QString();
    Suffix = last >= first ? Text.mid(last + 1) : QString();
}

void SortAnnotationSheets(std::vector<TSourceDocument*>& Sheets) {
    std::stable_sort(Sheets.begin(), Sheets.end(), [](TSourceDocument* A, TSourceDocument* B) {
        const int32_t a = A->AnnotationOptions().Order, b = B->AnnotationOptions().Order;
        if (a != b) return a < b;
        return A->FileName().compare(B->FileName(), Qt::CaseInsensitive) < 0;
    });
}

std::vector<TSourceDocument*> BuildAnnotationSheetList(TProject& Project, TSourceDocument* Document) {
    std::vector<TSourceDocument*> sheets;
    const TLogicalDocumentList& documents = Project.LogicalDocumentList();
    const auto take = [&](TSourceDocument* D) {
        if (D && D->ObjectId == eIdDocumentSCH && !documents.IsImplicitDocument(D)) sheets.push_back(D);
    };
    // A project of free documents annotates just the document it was asked about, which may be
    // null and then gives an empty list.
    if (Project.IsFreeDocumentsProject())
        take(Document);
    else
        documents.ForEach(take);
    // This first sort decides the sequence in which sheets without an order of their own receive
    // one below.
    std::stable_sort(sheets.begin(), sheets.end(), [](TSourceDocument* A, TSourceDocument* B) {
        const int32_t byName = CompareStringsNatural(A->FileName(), B->FileName(), false);
        if (byName != 0) return byName < 0;
        return A->PhysicalRoomName.compare(B->PhysicalRoomName, Qt::CaseInsensitive) < 0;
    });
    // Sheets with a negative order are placed behind the others: orders 2, -1, -1 become 2, 3, 4,
    // and if none is set they start at 0. The numbers are written to the sheets' options, so later
    // calls find them set.
    int32_t highest = -1;
    for (TSourceDocument* sheet : sheets)
        highest = std::max(highest, sheet->AnnotationOptions().Order);
    for (TSourceDocument* sheet : sheets)
        if (sheet->AnnotationOptions().Order < 0) sheet->AnnotationOptions().Order = ++highest;
    SortAnnotationSheets(sheets);
    return sheets;
}

// Makes the new and previous values equal to those read from the sheet, which discards proposals
// from earlier runs. Both change counts are 0 afterwards.
void InitAnnotationState(const std::vector<TSourceDocument*>& Sheets) {
    ForEachPart(Sheets, [](TSourceDocument&, TPart& Part) {
        Part.NewDesignator = Part.PreviousDesignator = Part.LogicalDesignator;
        Part.NewPartId = Part.PreviousPartId = Part.PartID;
    });
}

void SaveAnnotationState(const std::vector<TSourceDocument*>& Sheets) {
    ForEachPart(Sheets, [](TSourceDocument& Sheet, TPart& Part) {
        // Parts that a run may not touch keep their previous values. The test is the same one the
        // runs use.
        if (!IsSheetAnnotatable(Sheet) || !IsPartInScope(Part)) return;
        Part.PreviousDesignator = Part.NewDesignator;
        Part.PreviousPartId = Part.NewPartId;
    });
}

// Measures against the state saved before the latest run, while CountChangesFromOriginalState
// measures against the values read from the sheets. A reset followed by the same numbering counts
// here but not there. The comparison is exact, so a change of case counts.
int32_t CountChangesFromPreviousState(const std::vector<TSourceDocument*>& Sheets) {
    int32_t count = 0;
    ForEachPart(Sheets, [&count](TSourceDocument&, TPart& Part) {
        if (Part.NewDesignator != Part.PreviousDesignator || Part.NewPartId != Part.PreviousPartId) ++count;
    });
    return count;
}

int32_t CountChangesFromOriginalState(const std::vector<TSourceDocument*>& Sheets) {
    int32_t count = 0;
    ForEachPart(Sheets, [&count](TSourceDocument&, TPart& Part) {
        if (Part.NewDesignator != Part.LogicalDesignator || Part.NewPartId != Part.PartID) ++count;
    });
    return count;
}

// ---------------------------------------------------------------- TAnnotator

TAnnotator::TAnnotator(const TAnnotateOptions& Options, const std::vector<TSourceDocument*>& Sheets)
    : FOptions(Options)
    , FSheets(Sheets) {}

std::vector<TPart*> TAnnotator::SortedParts(TSourceDocument& Sheet) const {
    // Each placement of a sheet placed more than once is ordered on its own, one after another.
    const std::vector<TPart*> parts = PartsOf(Sheet);
    std::vector<TPart*> sorted;
    sorted.reserve(parts.size());
    // Cuts the list into runs of neighbouring parts with the same sheet path and sorts one run at
    // a time. Parts of one path must therefore already stand together.
    for (size_t from = 0, to = 0; from < parts.size(); from = to) {
        while (to < parts.size() && parts[to]->UniqueIdPath == parts[from]->UniqueIdPath)
            ++to;
        const std::vector<TPart*> placement =
            SortForAnnotation(&Sheet, {parts.begin() + qsizetype(from), parts.begin() + qsizetype(to)},
                              FOptions.SortOrder, false);
        sorted.insert(sorted.end(), placement.begin(), placement.end());
    }
    return sorted;
}

// Parts pass from waiting into groups, from the least movable to the free ones, so that numbers in
// use are known before any new one is given out. The global list finds clashes across all sheets,
// and the per-sheet lists tell which packages have parts on a given sheet.
void TAnnotator::Annotate() {
    TPartGroupList global(FOptions);
    std::vector<TPartGroupList> sheetGroups;
    std::vector<std::vector<TPart*>> waiting;
    sheetGroups.reserve(FSheets.size());
    waiting.reserve(FSheets.size());
    for (TSourceDocument* sheet : FSheets) {
        sheetGroups.emplace_back(FOptions);
        waiting.push_back(SortedParts(*sheet));
    }
    const auto done = [&](size_t Sheet, TPart*& Entry, bool Strict) {
        // The cleared entry marks the part as settled, and the later passes skip it.
        sheetGroups[Sheet].Record(global.AddPart(Entry, Strict));
        Entry = nullptr;
    };

    // Fixed parts keep their designators and part numbers.
    for (size_t s = 0; s < FSheets.size(); ++s) {
        const bool annotatable = IsSheetAnnotatable(*FSheets[s]);
        // Registers these parts strictly, so their units stay as they are even when two of them
        // clash; the clash closes the group instead. Parts on sheets that may not be annotated are
        // included, because their designators are taken all the same.
        for (TPart*& part : waiting[s])
            if (!(annotatable && IsPartInScope(*part) && PartNeedsAnnotation(*part))) done(s, part, true);
    }
    // Designated parts: their numbers may move inside their packages.
    for (size_t s = 0; s < FSheets.size(); ++s)
        for (TPart*& part : waiting[s])
            if (part && (part->DesignatorLocked || !part->NewDesignator.contains(u'?'))) done(s, part, false);

    // Packages already on the sheets take the waiting parts of their kind first.
    const uint8_t complete = FOptions.CompleteExistingPackages;
    if (complete == 1 || complete == 2)
        for (size_t i = 0; i < FSheets.size(); ++i)
            for (TPartGroup* group : sheetGroups[i].InOrder()) {
                if (group->Closed) continue;
                QString prefix, number, suffix;
                SplitDesignatorParts(group->Designator, prefix, number, suffix);
                bool valid = false;
                const int32_t n = number.toInt(&valid);
                // A group still named U? has no number to pass on, nor has one whose number text
                // holds other characters.
                if (!valid) continue;
                for (size_t j = 0; j < FSheets.size(); ++j) {
                    if (j != i && complete != 2) continue;
                    const TDocumentAnnotationOptions& options = FSheets[j]->AnnotationOptions();
                    // A sheet's parts join only packages with that sheet's suffix, as a part
                    // numbered on it later gets the same suffix.
                    if (options.Suffix != suffix) continue;
                    // With index control on and a start value of 100, parts of that sheet do not
                    // join U7, although it may have room.
                    if (options.IndexControlEnabled && n < std::max(1, options.StartValue)) continue;
                    for (TPart*& part : waiting[j]) {
                        if (!part || GetDesignatorPrefix(*part) != prefix) continue;
                        // CanAdd compares the part's designator with the group's, so the part has
                        // to carry the trial name before the question is asked.
                        part->NewDesignator = prefix + QString::number(n) + suffix;
                        if (group->CanAdd(part, false)) {
                            group->Add(part, false);
                            part = nullptr;
                        } else {
                            // Takes the trial name back, so that the part still counts as waiting
                            // and its prefix can be read for the next package.
                            part->NewDesignator = prefix + u'?';
                        }
                    }
                }
            }
    // From here on, packages from the earlier passes take no more parts, and the last pass can
    // fill only packages it starts itself. When the completion pass is skipped, existing packages
    // therefore stay as they were.
    global.CloseAll();

    // New designators: the lowest number whose package is free or has room.
    //
    // A package that is closed, or whose next free part number is above the part count of
    // every part still waiting with its prefix, can take none of them ever again (neither
    // changes back). Below a floor of such packages the search of a part whose number is
    // not locked starts at the floor, so that numbering many parts of one prefix stays
    // linear; a locked number can still fill a gap, and its part searches from the start.
    std::unordered_map<QString, int32_t> largestPartCount;
    for (const std::vector<TPart*>& own : waiting)
        for (const TPart* part : own)
            if (part) {
                // The prefix is case-folded here and in the lookup below, so u? and U? share one
                // entry.
                int32_t& largest = largestPartCount[GetDesignatorPrefix(*part).toCaseFolded()];
                largest = std::max(largest, part->MaxPartCount);
            }
    std::unordered_map<QString, int32_t> floors;
    for (size_t s = 0; s < FSheets.size(); ++s) {
        const QString suffix = FSheets[s]->AnnotationOptions().Suffix;
        const int32_t start = StartIndexOf(*FSheets[s]);
        for (TPart*& part : waiting[s]) {
            if (!part) continue;
            const QString prefix = GetDesignatorPrefix(*part);
            const int32_t largest = largestPartCount[prefix.toCaseFolded()];
            const auto fullForGood = [largest](const TPartGroup* Group) {
                return Group->Closed || Group->NextPartNumber > largest;
            };
            // A floor holds for one combination of prefix, suffix and start value, as each of
            // these changes the names tried. The separator keeps neighbouring texts from running
            // together into an equal key.
            const QString key =
                prefix.toCaseFolded() + QChar(0x1F) + suffix + QChar(0x1F) + QString::number(start);
            int32_t& floor = floors.try_emplace(key, start).first->second;
            // Stops at the first number that is unused or whose open package accepts the part.
            // Take three matching two-unit parts with unlocked units, start value 1 and a closed
            // U1: the first becomes U2 unit 1, the second U2 unit 2, and the third U3 unit 1.
            for (int32_t k = part->PartIdLocked ? start : floor;; ++k) {
                part->NewDesignator = prefix + QString::number(k) + suffix;
                const TPartGroup* group = global.FindGroup(part->NewDesignator);
                if (!group || group->CanAdd(part, false)) break;
            }
            global.AddPart(part, false);
            part = nullptr;
            // Moves the floor past an unbroken run of packages that can take nothing more and
            // stops at the first gap or open one. In the example above it goes from 1 to 2 after
            // the first part and to 3 after the second.
            for (const TPartGroup* group = global.FindGroup(prefix + QString::number(floor) + suffix);
                 group && fullForGood(group);
                 group = global.FindGroup(prefix + QString::number(floor) + suffix))
                ++floor;
        }
    }
}

// Resets designators alone and leaves the units as they are. A suffix goes too: U12A becomes U?.
void TAnnotator::ResetAll() {
    for (TSourceDocument* sheet : FSheets) {
        if (!IsSheetAnnotatable(*sheet)) continue;
        for (TPart* part : PartsOf(*sheet))
            if (IsPartInScope(*part) && !part->DesignatorLocked)
                part->NewDesignator = GetDesignatorPrefix(*part) + u'?';
    }
}

// Works in two passes. Designated parts that may not change claim their designator and unit first,
// so a clash is settled against the part that can be reset. Parts already marked with a question
// mark take no part in it.
void TAnnotator::ResetDuplicates() {
    TPartGroupList global(FOptions);
    std::vector<std::vector<TPart*>> waiting;
    waiting.reserve(FSheets.size());
    for (TSourceDocument* sheet : FSheets) {
        const bool annotatable = IsSheetAnnotatable(*sheet);
        std::vector<TPart*>& own = waiting.emplace_back();
        for (TPart* part : SortedParts(*sheet)) {
            const bool designated = !part->NewDesignator.contains(u'?');
            if (annotatable && IsPartInScope(*part) && !part->DesignatorLocked && designated)
                own.push_back(part);
            else if (designated)
                global.AddPart(part, true);
        }
    }
    for (std::vector<TPart*>& own : waiting)
        for (TPart* part : own) {
            // Among the changeable parts, the first in sheet and sort order keeps its designator:
            // of two parts on R5 unit 1, the second becomes R?. The calls are strict, so units are
            // compared but not moved.
            TPartGroup* group = global.FindGroup(part->NewDesignator);
            if (!group)
                global.AddPart(part, true);
            else if (group->CanAdd(part, true))
                group->Add(part, true);
            else
                part->NewDesignator = GetDesignatorPrefix(*part) + u'?';
        }
}

TBackAnnotateCounts TAnnotator::BackAnnotate(const QString& FileName) {
    TBackAnnotateCounts counts;
    TStringList lines;
    // A file that cannot be loaded returns zero counts, just as a run without errors does.
    if (!LoadDocumentLines(FileName, lines)) return counts;
    const QString shortName = QFileInfo(FileName).fileName();
    if (lines.Count() == 0) {
        AddBackAnnotateMessage(QStringLiteral("Empty WAS-IS File: "), shortName);
        ShowError(QStringLiteral("No WAS-IS Records Found in ") + shortName);
        return counts;
    }
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines.Get(i);
        QString was, is;
        if (!SplitWasIsRecord(line, was, is, false)) {
            AddBackAnnotateMessage(QStringLiteral("Invalid WAS-IS Record: ") + line, shortName);
            ++counts.Invalid;
            continue;
        }
        bool matched = false;
        for (TSourceDocument* sheet : FSheets) {
            if (!IsSheetAnnotatable(*sheet)) continue;
            for (TPart* part : PartsOf(*sheet)) {
                // Looks up the designator from before the run, not the one an earlier line may
                // have set. The lines "R1 R2" and "R2 R1" thus swap two parts instead of turning
                // both into R1. The search goes on after a hit, so all units of a package are
                // renamed together.
                if (!IsPartInScope(*part) || !SameText(part->PreviousDesignator, was)) continue;
                // Set for a locked part too, so that a refused line is not also counted as
                // missing. Locked counts parts, while Missing and Invalid count lines.
                matched = true;
                if (part->DesignatorLocked) {
                    AddBackAnnotateMessage(QStringLiteral("Tried to change locked designator ") + was,
                                           sheet->FileName());
                    ++counts.Locked;
                } else {
                    part->NewDesignator = is;
                }
            }
        }
        if (!matched) {
            AddBackAnnotateMessage(QStringLiteral("Failed to find component: ") + was, shortName);
            ++counts.Missing;
        }
    }
    if (counts.Invalid || counts.Locked || counts.Missing)
        ShowError(QStringLiteral(
                      "Errors found during WAS-IS processing\r\n\r\n%1 Invalid Records\r\n%2 Attempst to "
                      "change locked designators\r\n%3 Missing Parts")
                      .arg(counts.Invalid)
                      .arg(counts.Locked)
                      .arg(counts.Missing));
    return counts;
}

// ---------------------------------------------------------------- runs

void RunAnnotate(const std::vector<TSourceDocument*>& Sheets, TProject& Project) {
    // Saved before the run so that CountChangesFromPreviousState shows what this run alone has
    // changed.
    SaveAnnotationState(Sheets);
    TAnnotator(Project.AnnotateOptions(), Sheets).Annotate();
}

void RunResetAll(const std::vector<TSourceDocument*>& Sheets, TProject& Project) {
    SaveAnnotationState(Sheets);
    TAnnotator(Project.AnnotateOptions(), Sheets).ResetAll();
}

void RunResetDuplicates(const std::vector<TSourceDocument*>& Sheets, TProject& Project) {
    TAnnotateOptions copy;
    // Without match parameters, clashes are judged by designator and unit, plus the KiCad rule in
    // ParametersMatch. The project's own options take on this copy too, so the setting outlasts
    // the run.
    copy.ClearMatchParameters();
    Project.AnnotateOptions().Assign(copy);
    SaveAnnotationState(Sheets);
    TAnnotator(copy, Sheets).ResetDuplicates();
}

void RunBackAnnotate(const std::vector<TSourceDocument*>& Sheets, TProject& Project,
                     const QString& FileName) {
    // Read here just to test it: a missing, unreadable or empty file returns before the saved
    // state is replaced.
    TStringList lines;
    if (!QFileInfo::exists(FileName) || !LoadDocumentLines(FileName, lines) || lines.Count() == 0) return;
    SaveAnnotationState(Sheets);
    TAnnotator(Project.AnnotateOptions(), Sheets).BackAnnotate(FileName);
}

// Turns the differences between the new and the original values into modifications and has them
// carried out. Interactively, the changes dialog decides; otherwise they are validated first and
// then confirmed with one question.
bool ApplyDesignatorChanges(const std::vector<TSourceDocument*>& Sheets, TProject& Project,
                            bool Interactive) {
    if (CountChangesFromOriginalState(Sheets) == 0) {
        ShowInfo(Interactive
                     ? QStringLiteral("No changes were made to Project : ") + Project.GetProjectFileName()
                     : QStringLiteral("No Designator changes are required in Project\r\n\r\n") +
                           Project.GetProjectFileName());
        return false;
    }
    TChangeManager manager(&Project, &Project);
    for (TSourceDocument* sheet : Sheets) {
        if (!IsSheetAnnotatable(*sheet)) continue;
        bool changed = false;
        for (TPart* part : PartsOf(*sheet))
            if (IsPartInScope(*part) &&
                (part->NewDesignator != part->LogicalDesignator || part->NewPartId != part->PartID)) {
                // The part is given as both sides of the change, since it carries the old and the
                // new values itself. It must therefore stay alive until the manager is done.
                manager.ChangeObjectModification(sheet, eModification_AnnotateComponent, part, part);
                changed = true;
            }
        // The editor is asked whether it takes the changes only once it has the sheet: a sheet
        // of the project that nobody opened is opened in its editor (not shown), not failed.
        if (changed && !sheet->GetServerDocument()) OpenDocumentByPath(sheet->FullPath(), false);
    }
    if (Interactive) {
        manager.ShowChangesDialog();
        return manager.Executed;
    }
    // Sets the status of each modification, which the loop below counts.
    manager.ValidateAll();
    int32_t valid = 0, failed = 0;
    // A change the sheet's editor does not take (no editor, or not this kind) cannot be
    // applied either: it counts as failed.
    for (TModification* modification : manager.Modifications()) {
        if (modification->Status == eModificationStatus_Valid)
            ++valid;
        else
            ++failed;
    }
    // A single failure is enough to skip the question and open the dialog instead, so that a
    // partial update does not happen unseen.
    if (failed > 0) {
        ShowError(QStringLiteral("Failed To Apply Designator Changes\r\n\r\n%1 Changes could not be applied")
                      .arg(failed));
        manager.ShowChangesDialog();
    } else if (ConfirmNoYesWithCaption(
                   QStringLiteral("Confirm Designator Changes"),
                   QStringLiteral("There are %1 Designators Requiring Update\r\n\r\nProceed With "
                                  "Changes ?")
                       .arg(valid))) {
        manager.ExecuteAll();
    }
    // Set by the manager, so it covers changes carried out from the dialog as well as those run
    // directly.
    return manager.Executed;
}

// Reads the model afresh, so part lists built earlier have to be built again. The placement clones
// come last because they copy the compiled parts. If the document cannot be loaded, the present
// model and clones stay untouched.
void ReadForAnnotation(TSourceDocument& Sheet) {
    if (!Sheet.DocumentIsLoaded()) Sheet.LoadDocument();
    if (!Sheet.DocumentIsLoaded()) return;
    Sheet.ClearModel();
    Sheet.ReadModel();
    Sheet.CompileModel();
    ReadPlacementParts(Sheet);
}

bool PrepareSheetsForAnnotation(TProject& Project, TSourceDocument* Document) {
    // For free documents only the given one is read, whatever its kind.
    if (Project.IsFreeDocumentsProject() && Document) {
        ReadForAnnotation(*Document);
        return true;
    }
    bool any = false;
    for (TSourceDocument* document : Project.LogicalDocumentList().Documents())
        if (document && document->ObjectId == eIdDocumentSCH) {
            ReadForAnnotation(*document);
            any = true;
        }
    // Tells whether the project has a schematic sheet at all, not whether loading each of them
    // succeeded.
    return any;
}

// Expects sheets already read, as it works on the parts they hold now. A ResetKind of 1 resets all
// designators, 2 just the duplicates, and other values none. The result is true whether or not
// changes were applied.
bool AnnotateQuietly(TProject& Project, TSourceDocument* Document, int32_t ResetKind, bool Annotate) {
    const std::vector<TSourceDocument*> sheets = BuildAnnotationSheetList(Project, Document);
    InitAnnotationState(sheets);
    if (ResetKind == 1)
        RunResetAll(sheets, Project);
    else if (ResetKind == 2)
        RunResetDuplicates(sheets, Project);
    if (Annotate) RunAnnotate(sheets, Project);
    // Compares with the values as read, so a reset followed by the same numbering leaves nothing
    // to apply.
    ApplyDesignatorChanges(sheets, Project, false);
    // Comes after the changes are applied, because the modifications point at the clones released
    // here.
    ReleasePlacementParts();
    return true;
}

} // namespace atlasdesk::schematic_annotation
