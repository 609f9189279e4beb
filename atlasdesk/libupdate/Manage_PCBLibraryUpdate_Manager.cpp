/*
 * Compares the footprints placed on a PCB with the same footprints in their libraries and turns
 * the differences into change orders. Run pairs board parts with design parts, gives each pair an
 * item holding a library copy, lines that copy up with the board component, and reduces both sides
 * to sorted lists of attribute holders. The item's comparator then pairs the holders, first by
 * identical text and then by similarity, and sets the item's Result. CreateECO reads those
 * results, so it follows Run. Options supply the unit, tolerance and layers, and must be set
 * before Run because the holders' texts are written in the chosen unit.
 */
#include "atlasdesk/libupdate/Manage_PCBLibraryUpdate_Manager.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QHash>

#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/DocumentComparators.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/eco/ChangeManager.h"
#include "atlasdesk/model/Implementations.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectCommands.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/pcb/RT_PCBUnits.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/workspace/RT_Workspace.h"

namespace atlasdesk {

namespace {

const QString cMessageSource = QStringLiteral("Update From PCB Libraries");
const QString cOptionsSection = QStringLiteral("FootprintCompare");
// Upper bound of the layer numbers used as bit positions, both when the set of included layers is
// built and when a primitive's layer is tested. TIncludedLayers must therefore have room for index
// 87.
constexpr int32_t cHighestLayer = 87;
constexpr double cEpsilon = 2.220446049250313e-16;

// Both kinds of entry derive from TParameter, so name and value can be read without knowing which
// one is held. The explicit reference return type matters: without it the lambda would return a
// copy, and the caller would get a reference to a dead temporary.
const ::TParameter& BaseOf(const TAttributeEntry& Entry) {
    return std::visit([](const auto& E) -> const ::TParameter& { return E; }, Entry);
}

// Gives null for a plain text attribute, which is how callers tell a coordinate from other values.
const TCoordParameter* CoordOf(const TAttributeEntry& Entry) {
    return std::get_if<TCoordParameter>(&Entry);
}

bool SameName(const QString& A, const char* B) {
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

void RemoveNamed(std::vector<::TParameter>& Entries, std::initializer_list<const char*> Names) {
    std::erase_if(Entries, [&](const ::TParameter& P) {
        return std::any_of(Names.begin(), Names.end(), [&](const char* N) { return SameName(P.Name, N); });
    });
}

// The number a distance text of the comparison unit shows.
double UnitNumber(QString Text, bool Imperial) {
    if (Imperial)
        StripImperialSuffix(Text, true);
    else
        StripMetricSuffix(Text, false);
    return Text.toDouble();
}

// The attribute names of one kind of primitive are a few dozen, repeated in every object:
// each is kept once and shared, so that a holder's names cost no allocation to make or free.
// Names beyond the table's size (an editor's unusual output) are kept as they come.
QString SharedName(const QString& Name) {
    // The table is a plain static without a lock, so holders must be created on one thread at a
    // time. Names are looked up with their case intact: two spellings of one name take two slots,
    // and the case-insensitive searches elsewhere still treat them as equal.
    static QHash<QString, QString> names;
    constexpr qsizetype cMostNames = 4096;
    const auto found = names.constFind(Name);
    if (found != names.constEnd()) return found.value();
    // A new name is returned as it came in. QString shares its data on copy, so this holder and
    // the table already use the same characters.
    if (names.size() < cMostNames) names.insert(Name, Name);
    return Name;
}

// The one ordering of holder lists. AddHolder inserts by it and MatchExactly searches by it, so a
// change here affects both. SortKey is upper case already, which lets a plain comparison ignore
// case.
int CompareKeys(const TPCBObjectHolder& A, const TPCBObjectHolder& B) {
    return A.SortKey.compare(B.SortKey);
}

// The raw pointer returned is kept alive by Holder, so the caller's Holder must outlive its use.
// The result is null when there is no workspace or no messages manager.
IMessagesManager* Messages(InterfacePtr<IMessagesManager>& Holder) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    Holder = workspace ? workspace->DM_MessagesManager() : nullptr;
    return Holder.Get();
}

// The buffer the editor writes a primitive's attribute string into. One serves a whole run
// and only grows, so that the export allocates nothing per primitive.
class TGrowingParameterBuffer : public TInterfacedObject<IPCB_ParameterBufferImpl> {
public:
    void Reserve(int32_t ACapacity) { FCapacity = std::max(FCapacity, ACapacity); }
    int32_t GetState_Capacity() override { return FCapacity; }
    void SetState_Text(const QString& AText) override {
        // A text as long as the capacity is refused too, which leaves one place spare: a capacity
        // of 101 takes at most 100 characters. ExportParameters reserves one more than the
        // primitive asks for to satisfy this.
        if (AText.size() >= FCapacity)
            throw EParameterError(QStringLiteral("An attribute string of %1 characters does not fit %2")
                                      .arg(AText.size())
                                      .arg(FCapacity));
        FText = AText;
    }
    QString GetState_Text() override { return FText; }

private:
    int32_t FCapacity = 0;
    QString FText;
};

} // namespace

// ---------------------------------------------------------------- options

TPCBLayerHolder::TPCBLayerHolder(const InterfacePtr<IPCB_LayerObject>& ALayer, int32_t ALayerId,
                                 const QString& AName)
    : Layer(ALayer)
    , LayerId(ALayerId)
    , Name(AName) {}

// Without an open board for the document the options stay as they were. Otherwise the defaults
// follow the board's display unit, and stored settings replace them where the reader has a value.
// Each default is passed to the reader as its fallback, so a missing entry keeps the value suited
// to the board.
void TComparisonOptions::Load(TSourceDocument* PcbDocument) {
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    const InterfacePtr<IPCB_Board> board =
        server && PcbDocument ? server->GetPCBBoardByPath(PcbDocument->FullPath()) : nullptr;
    if (!board) return;
    const bool metricBoard = board->GetState_DisplayUnit() == eMetric;
    int32_t unit = metricBoard ? 0 : 1;
    double unitTolerance = 0.001;
    int32_t coordTolerance = metricBoard ? 394 : 10;
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IOptionsManager> options = client ? client->GetOptionsManager() : nullptr;
    if (const InterfacePtr<IOptionsReader> reader =
            options ? options->GetOptionsReader(QStringLiteral("Atlasdesk"), QString()) : nullptr) {
        unit = reader->ReadInteger(cOptionsSection, QStringLiteral("Unit"), unit);
        unitTolerance = reader->ReadDouble(cOptionsSection, QStringLiteral("UnitTolerance"), unitTolerance);
        coordTolerance =
            reader->ReadInteger(cOptionsSection, QStringLiteral("CoordTolerance"), coordTolerance);
    }
    // Unit is 0 for metric and 1 for imperial. Any other stored number is folded to 1, so the rest
    // of the code sees just these two values.
    Unit = unit == 0 ? 0 : 1;
    UnitTolerance = unitTolerance;
    CoordTolerance = coordTolerance;
}

void TComparisonOptions::Save() const {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IOptionsManager> options = client ? client->GetOptionsManager() : nullptr;
    const InterfacePtr<IOptionsWriter> writer =
        options ? options->GetOptionsWriter(QStringLiteral("Atlasdesk")) : nullptr;
    // With no client or no options manager there is nowhere to write, and the settings last no
    // longer than this object.
    if (!writer) return;
    writer->WriteInteger(cOptionsSection, QStringLiteral("Unit"), Unit);
    writer->WriteDouble(cOptionsSection, QStringLiteral("UnitTolerance"), UnitTolerance);
    writer->WriteInteger(cOptionsSection, QStringLiteral("CoordTolerance"), CoordTolerance);
}

// The range test comes before the bit is set, since an index outside the set can't be stored. An
// empty result is possible and means that CollectObjects takes no primitives, leaving the
// component's own holder as the sole entry on each side.
TIncludedLayers TComparisonOptions::GetIncludedLayers() const {
    TIncludedLayers layers;
    for (const auto& holder : Layers)
        if (holder->Include && holder->LayerId >= 0 && holder->LayerId <= cHighestLayer)
            layers.set(size_t(holder->LayerId));
    return layers;
}

// ---------------------------------------------------------------- holders

TCoordParameter::TCoordParameter(const QString& AName, const QString& AValue, int32_t ACoord, uint8_t AUnit,
                                 double AUnitValue)
    : ::TParameter(AName, AValue)
    , Coord(ACoord)
    , Unit(AUnit)
    , UnitValue(AUnitValue) {}

// Turns a primitive's attribute string into a holder that can be compared. Attributes that differ
// without the footprint differing are dropped, distances are rewritten in the comparison unit, and
// the remaining names and values are joined into the key. Board and library objects go through the
// same steps, so equal objects end up with equal keys.
std::unique_ptr<TPCBObjectHolder> TPCBObjectHolder::Create(TObjectId Kind, const QString& AttributeText,
                                                           const TComparisonOptions& Options,
                                                           bool TextStringsDiffer) {
    ::TParameterList list;
    list.SetState_FromString(AttributeText);
    std::vector<::TParameter> entries;
    entries.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        entries.push_back(list.GetState_ParameterByIndex(i));
        entries.back().Name = SharedName(entries.back().Name);
    }
    // These go before the key is built, because one differing attribute left in the key would
    // already prevent an exact match.
    RemoveNamed(entries, {"Selection", "UnionIndex"});
    switch (Kind) {
    case ePadObject: {
        // The pad's caches and swap bookkeeping change with the board around it.
        RemoveNamed(entries, {"cCSV", "cPlV", "cCWV", "cEnV", "cAGV", "cPCV", "cPRV", "cCS", "cPl", "cCW",
                              "cEn", "cAG", "cPC", "cPR", "DAISYCHAIN", "SWAPPEDPADNAME"});
        static const std::pair<const char*, const char*> renamed[] = {{"cPEV", "PasteCache"},
                                                                      {"cSEV", "SolderCache"},
                                                                      {"cPE", "PasteExpansion"},
                                                                      {"cSE", "SolderExpansion"}};
        // Renaming follows the removal, and the first matching entry of the table ends the inner
        // loop, so a name is changed once at most. The new names are what the attribute lists and
        // the key show.
        for (::TParameter& entry : entries)
            for (const auto& [from, to] : renamed)
                if (SameName(entry.Name, from)) {
                    entry.Name = QLatin1String(to);
                    break;
                }
        break;
    }
    case eTextObject:
        RemoveNamed(entries, {"WideString", "InvertedTTTextBorder"});
        // A special string's corners follow what it shows, which differs between board and
        // library.
        if (TextStringsDiffer) RemoveNamed(entries, {"X1", "Y1", "X2", "Y2"});
        break;
    case eComponentBodyObject:
        RemoveNamed(entries, {"Model.2d.X", "Model.2d.Y"});
        break;
    default:
        break;
    }
    auto holder = std::make_unique<TPCBObjectHolder>();
    holder->Kind = Kind;
    holder->Attributes.reserve(entries.size());
    ::TParameterList written;
    const bool imperial = Options.Imperial();
    for (const ::TParameter& entry : entries) {
        // Values without mil in them are taken over as they stand. The others are read into a
        // coordinate and written out again in the comparison unit, so that both sides carry the
        // same format, and the number of that text is kept beside it for the tolerance test.
        if (!entry.Value.contains(QLatin1String("mil"))) {
            holder->Attributes.emplace_back(entry);
            written.SetState_AddParameter(entry.Name, entry.Value);
            continue;
        }
        int32_t coord = 0;
        bool readImperial = true;
        DistanceTextToCoord(entry.Value, coord, readImperial);
        const QString text = CoordToDistanceText(coord, imperial);
        holder->Attributes.emplace_back(
            TCoordParameter(entry.Name, text, coord, Options.Unit, UnitNumber(text, imperial)));
        written.SetState_AddParameter(entry.Name, text);
    }
    // FindAttribute relies on this index, so it has to be rebuilt after the entries are filled in
    // and before the holder is handed out.
    holder->RebuildIndex();
    // The key is made from the filtered and converted attributes, in their original order. The
    // same attributes in another order give another key; such a pair is missed by the exact pass
    // but can still score 100 in the partial one, which looks attributes up by name.
    holder->Key = written.GetState_ToString();
    holder->SortKey = holder->Key.toUpper();
    return holder;
}

const ::TParameter& TPCBObjectHolder::Attribute(int32_t Index) const {
    return BaseOf(Attributes.at(size_t(Index)));
}

// Builds a list of positions ordered by name and leaves Attributes itself in the editor's order.
// For the names Y, X, Layer the index becomes 2, 1, 0. Whatever changes Attributes must call this
// or clear the index, or FindAttribute will read wrong positions.
void TPCBObjectHolder::RebuildIndex() {
    FAttributeIndex.resize(Attributes.size());
    for (size_t i = 0; i < Attributes.size(); ++i)
        FAttributeIndex[i] = int32_t(i);
    // Equal names keep their order, so the first entry of a name comes first.
    std::stable_sort(FAttributeIndex.begin(), FAttributeIndex.end(), [this](int32_t A, int32_t B) {
        return BaseOf(Attributes[size_t(A)])
                   .Name.compare(BaseOf(Attributes[size_t(B)]).Name, Qt::CaseInsensitive) < 0;
    });
}

// Binary search through the index, ignoring case; with repeated names it finds the first one. The
// pointer leads into Attributes and becomes invalid once that vector changes. Similarity also
// subtracts the vector's start from it to get a position.
const TAttributeEntry* TPCBObjectHolder::FindAttribute(const QString& Name) const {
    const auto found = std::lower_bound(
        FAttributeIndex.begin(), FAttributeIndex.end(), Name, [this](int32_t E, const QString& N) {
            return BaseOf(Attributes[size_t(E)]).Name.compare(N, Qt::CaseInsensitive) < 0;
        });
    if (found == FAttributeIndex.end() ||
        BaseOf(Attributes[size_t(*found)]).Name.compare(Name, Qt::CaseInsensitive) != 0)
        return nullptr;
    return &Attributes[size_t(*found)];
}

// The indexes refer to positions before the removal, so a caller has to gather them all and pass
// them in one call. Marking first and copying afterwards makes their order irrelevant and lets
// repeated or out-of-range indexes pass without harm.
void TPCBObjectHolder::RemoveAttributes(const std::vector<int32_t>& Indexes) {
    if (Indexes.empty()) return;
    std::vector<bool> gone(Attributes.size(), false);
    for (int32_t i : Indexes)
        if (i >= 0 && size_t(i) < gone.size()) gone[size_t(i)] = true;
    std::vector<TAttributeEntry> kept;
    kept.reserve(Attributes.size());
    for (size_t i = 0; i < Attributes.size(); ++i)
        if (!gone[i]) kept.push_back(std::move(Attributes[i]));
    Attributes = std::move(kept);
    RebuildIndex();
}

void TPCBObjectHolder::ClearAttributes() {
    Attributes.clear();
    FAttributeIndex.clear();
}

// Unlike Key, which keeps the text from creation, this is put together from the attributes still
// present. After a partial match that leaves the ones that did not agree.
QString TPCBObjectHolder::AttributeText() const {
    ::TParameterList list;
    for (const TAttributeEntry& entry : Attributes)
        list.SetState_AddParameter(BaseOf(entry).Name, BaseOf(entry).Value);
    return list.GetState_ToString();
}

// ---------------------------------------------------------------- comparator

TFootprintComparator::TFootprintComparator(TFootprintComparisonData& AData)
    : Data(AData) {}

// Two coordinates are equal when their numbers in the comparison unit differ by less than the
// tolerance. With 0.001, values 0.0004 apart agree and values 0.002 apart do not. The comparison
// is strict, so the tolerance has to be above zero for coordinates to agree. If either side is
// plain text, the texts are compared without regard to case.
bool TFootprintComparator::AttributesEqual(const TAttributeEntry& A, const TAttributeEntry& B,
                                           double UnitTolerance) {
    const TCoordParameter* a = CoordOf(A);
    const TCoordParameter* b = CoordOf(B);
    if (a && b) return UnitTolerance - std::fabs(a->UnitValue - b->UnitValue) > cEpsilon;
    return BaseOf(A).Value.compare(BaseOf(B).Value, Qt::CaseInsensitive) == 0;
}

// Scores how much of the board object is found again in the library object, from 0 to 100. The
// board's attribute count is the divisor, so the result depends on which object is passed first.
// The two optional lists receive the positions of agreeing attributes, ready for RemoveAttributes.
double TFootprintComparator::Similarity(const TPCBObjectHolder& Board, const TPCBObjectHolder& Library,
                                        double UnitTolerance, std::vector<int32_t>* BoardMatched,
                                        std::vector<int32_t>* LibraryMatched) {
    int32_t matched = 0;
    for (int32_t i = 0; i < Board.AttributeCount(); ++i) {
        const TAttributeEntry& entry = Board.Attributes[size_t(i)];
        const TAttributeEntry* other = Library.FindAttribute(BaseOf(entry).Name);
        if (!other || !AttributesEqual(entry, *other, UnitTolerance)) continue;
        ++matched;
        if (BoardMatched) BoardMatched->push_back(i);
        // Two board attributes of the same name can find the same library entry, so a position may
        // appear here more than once.
        if (LibraryMatched) LibraryMatched->push_back(int32_t(other - Library.Attributes.data()));
    }
    // An object without attributes scores 0 and avoids a division by zero. With 3 of 4 attributes
    // agreeing, the score is 75, which MatchPartially no longer accepts.
    const double score = Board.AttributeCount() > 0 ? double(matched) / Board.AttributeCount() : 0.0;
    // Components are scored from 76 to 100, which keeps them above the limit of 75: a board
    // component and its library copy are paired even when nothing agrees. With one of two
    // attributes equal the score is 0.5 * 24 + 76 = 88.
    if (Board.Kind == eComponentObject && Library.Kind == eComponentObject) return score * 24 + 76;
    return score * 100;
}

// Pairs objects whose keys are equal apart from case, and reports whether each board object found
// a partner. The library list must be sorted by SortKey. A true result proves the footprints
// identical only when both lists have the same length, which Compare checks before calling.
bool TFootprintComparator::MatchExactly() {
    THolderList& board = Data.BoardObjects;
    THolderList& library = Data.LibraryObjects;
    bool all = true;
    for (const auto& holder : board) {
        const auto first =
            std::lower_bound(library.begin(), library.end(), holder,
                             [](const auto& A, const auto& B) { return CompareKeys(*A, *B) < 0; });
        auto partner = library.end();
        // Several objects can share a key, for example two equal tracks drawn on top of each
        // other. The walk through the equal run skips partners already taken, so each library
        // object serves one board object.
        for (auto it = first; it != library.end() && (*it)->SortKey == holder->SortKey; ++it)
            if ((*it)->MatchState == TPCBObjectHolder::eNotMatched) {
                partner = it;
                break;
            }
        if (partner == library.end()) {
            all = false;
            continue;
        }
        // The attributes of an exact pair are never shown; they stay until the item goes,
        // which spares the pass freeing them one by one (most of its time otherwise).
        holder->MatchState = (*partner)->MatchState = TPCBObjectHolder::eMatched;
        Pairs.push_back({100.0, holder.get(), partner->get()});
    }
    return all;
}

// Caps the objects of a kind that enter the similarity search, separately for each side, because
// that search scores all combinations again after every pair it finds. Objects over the limit are
// marked as skipped, which keeps them out of the board-only and library-only lists; SkippedCount
// reports them.
void TFootprintComparator::LimitSearch() {
    for (auto* side : {&BoardByKind, &LibraryByKind})
        for (auto& holders : *side) {
            int32_t unmatched = 0;
            // The counter rises just for objects still unmatched, since the first condition is
            // tested first. Exact matches therefore use up none of the allowance.
            for (TPCBObjectHolder* holder : holders)
                if (holder->MatchState == TPCBObjectHolder::eNotMatched && ++unmatched > cMostSearched)
                    holder->MatchState = TPCBObjectHolder::eSkipped;
        }
}

// Pairs the remaining objects of one kind greedily: the most similar pair is taken out, then the
// search starts over with the rest. Agreeing attributes are removed from both partners, so what
// stays in a pair is what differs. Removing them cannot disturb later rounds, because both objects
// leave the search at once.
void TFootprintComparator::MatchPartially(int32_t Kind, double UnitTolerance) {
    std::vector<TPCBObjectHolder*> board, library;
    for (TPCBObjectHolder* holder : BoardByKind[size_t(Kind)])
        if (holder->MatchState == TPCBObjectHolder::eNotMatched) board.push_back(holder);
    for (TPCBObjectHolder* holder : LibraryByKind[size_t(Kind)])
        if (holder->MatchState == TPCBObjectHolder::eNotMatched) library.push_back(holder);
    while (!board.empty() && !library.empty()) {
        // Starting below zero lets a first score of 0 be recorded. As a later score must be
        // strictly greater, a tie goes to the earliest board object and then to the earliest
        // library object.
        double best = -1;
        size_t bestBoard = 0, bestLibrary = 0;
        for (size_t b = 0; b < board.size(); ++b)
            for (size_t l = 0; l < library.size(); ++l) {
                const double similarity = Similarity(*board[b], *library[l], UnitTolerance);
                if (similarity > best) best = similarity, bestBoard = b, bestLibrary = l;
            }
        // A tie at 75 ends the kind's search as anything below does: nothing is paired.
        if (best <= 75) return;
        TPCBObjectHolder& b = *board[bestBoard];
        TPCBObjectHolder& l = *library[bestLibrary];
        std::vector<int32_t> boardMatched, libraryMatched;
        // The search above kept just the score, so the winning pair is compared once more to
        // collect the agreeing positions. Both lists must be complete before anything is removed,
        // as they refer to the attributes as they are now.
        Similarity(b, l, UnitTolerance, &boardMatched, &libraryMatched);
        b.RemoveAttributes(boardMatched);
        l.RemoveAttributes(libraryMatched);
        // The exact test against 100 is sound here: when all attributes agree the quotient is
        // exactly 1.0, and both formulas in Similarity then give exactly 100.
        const uint8_t state =
            best == 100 ? TPCBObjectHolder::eMatched : TPCBObjectHolder::eMatchedWithDifferences;
        b.MatchState = l.MatchState = state;
        Pairs.push_back({best, &b, &l});
        board.erase(board.begin() + std::ptrdiff_t(bestBoard));
        library.erase(library.begin() + std::ptrdiff_t(bestLibrary));
    }
}

// Runs the exact pass, the limit and the partial pass in that order, then sorts what is left into
// board-only and library-only. Pairs and the lists by kind are added to, and matched attributes
// are removed from the holders, so an item is compared once; Run makes new items each time.
void TFootprintComparator::Compare(double UnitTolerance) {
    for (auto* list : {&Data.BoardObjects, &Data.LibraryObjects})
        for (const auto& holder : *list)
            holder->MatchState = TPCBObjectHolder::eNotMatched;
    // When the names disagree or no library footprint was loaded, the objects aren't compared.
    // Result keeps the value it had, and the lists of pairs and leftovers gain nothing.
    if (!Data.NamesAgree() || !Data.LibraryFootprintLoaded) return;
    // A kind outside the table has no place in the partial search. Such an object can still be
    // matched exactly; failing that, it ends up as board-only or library-only below.
    for (const auto& holder : Data.BoardObjects)
        if (holder->Kind >= 0 && holder->Kind < cKindCount)
            BoardByKind[size_t(holder->Kind)].push_back(holder.get());
    for (const auto& holder : Data.LibraryObjects)
        if (holder->Kind >= 0 && holder->Kind < cKindCount)
            LibraryByKind[size_t(holder->Kind)].push_back(holder.get());
    // Lists of different length cannot be identical, so the exact pass is left out for them and
    // equal objects are paired by the similarity search instead.
    if (Data.BoardObjects.size() == Data.LibraryObjects.size())
        Data.Result =
            MatchExactly() ? TFootprintComparisonData::eIdentical : TFootprintComparisonData::eDifferent;
    else
        Data.Result = TFootprintComparisonData::eDifferent;
    LimitSearch();
    for (int32_t kind = 0; kind < cKindCount; ++kind)
        MatchPartially(kind, UnitTolerance);
    // Tolerance can still make a footprint identical after the exact pass said otherwise. With 10
    // objects on each side, 9 exact pairs and one pair whose coordinates lie within the tolerance
    // give 10 perfect pairs, and the result becomes identical. Both sizes are compared, so an
    // unpaired or skipped object on either side prevents this.
    const auto perfect = std::count_if(Pairs.begin(), Pairs.end(),
                                       [](const TFootprintMatchedPair& P) { return P.Percentage >= 100; });
    if (size_t(perfect) == Data.BoardObjects.size() && size_t(perfect) == Data.LibraryObjects.size())
        Data.Result = TFootprintComparisonData::eIdentical;
    for (const auto& holder : Data.BoardObjects)
        if (holder->MatchState == TPCBObjectHolder::eNotMatched) {
            holder->MatchState = TPCBObjectHolder::eBoardOnly;
            BoardOnly.push_back(holder.get());
        }
    for (const auto& holder : Data.LibraryObjects)
        if (holder->MatchState == TPCBObjectHolder::eNotMatched) {
            holder->MatchState = TPCBObjectHolder::eLibraryOnly;
            LibraryOnly.push_back(holder.get());
        }
}

// Sorts a pair's remaining attributes into shared and one-sided ones for display. After a partial
// match the agreeing attributes are gone, so Common then holds names present on both sides with
// different values. Common keeps the board's order, while the one-sided lists are sorted by name.
void TFootprintComparator::SplitAttributes(const TFootprintMatchedPair& Pair,
                                           std::vector<TSplitAttribute>& Common,
                                           std::vector<TSplitAttribute>& BoardOnlyAttributes,
                                           std::vector<TSplitAttribute>& LibraryOnlyAttributes) const {
    Common.clear();
    BoardOnlyAttributes.clear();
    LibraryOnlyAttributes.clear();
    if (!Pair.BoardObject || !Pair.LibraryObject) return;
    const TPCBObjectHolder& board = *Pair.BoardObject;
    const TPCBObjectHolder& library = *Pair.LibraryObject;
    for (const TAttributeEntry& entry : board.Attributes) {
        const ::TParameter& p = BaseOf(entry);
        if (const TAttributeEntry* other = library.FindAttribute(p.Name))
            Common.push_back({p.Name, p.Value, BaseOf(*other).Value});
        else
            BoardOnlyAttributes.push_back({p.Name, p.Value, QString()});
    }
    for (const TAttributeEntry& entry : library.Attributes) {
        const ::TParameter& p = BaseOf(entry);
        if (!board.FindAttribute(p.Name)) LibraryOnlyAttributes.push_back({p.Name, QString(), p.Value});
    }
    const auto byName = [](const TSplitAttribute& A, const TSplitAttribute& B) {
        return A.Name.compare(B.Name, Qt::CaseInsensitive) < 0;
    };
    std::stable_sort(BoardOnlyAttributes.begin(), BoardOnlyAttributes.end(), byName);
    std::stable_sort(LibraryOnlyAttributes.begin(), LibraryOnlyAttributes.end(), byName);
}

// The pointers lead into Pairs and stay valid until that vector is changed. Pairs that became
// equal through the tolerance score 100 and are left out along with the exact ones.
std::vector<const TFootprintMatchedPair*> TFootprintComparator::ModifiedPairs() const {
    std::vector<const TFootprintMatchedPair*> pairs;
    for (const TFootprintMatchedPair& pair : Pairs)
        if (pair.Percentage < 100) pairs.push_back(&pair);
    return pairs;
}

// ---------------------------------------------------------------- one component

TFootprintComparisonData::TFootprintComparisonData()
    : Comparator(std::make_unique<TFootprintComparator>(*this)) {}

TFootprintComparisonData::~TFootprintComparisonData() {
    // The comparator holds a reference to this item and plain pointers to its holders, so it goes
    // before any of them.
    Comparator.reset();
    // The library copy goes with the item: its primitives, then the component itself.
    if (LibraryComponent) {
        try {
            LibraryComponent->FreePrimitives();
            if (const InterfacePtr<IPCB_ServerInterface> server = PCBServer()) {
                // A reference of its own is taken before LibraryComponent is cleared, so the
                // member no longer points to the component when the server destroys it.
                InterfacePtr<IPCB_Primitive> primitive(LibraryComponent.Get());
                LibraryComponent = nullptr;
                server->DestroyPCBObject(primitive);
            }
        } catch (const Exception&) {
            // An editor that already let go of the copy has nothing left to free.
        }
    }
}

// Keeps the list sorted at each insertion, which the binary search of MatchExactly depends on.
// Holders with equal keys stay in the order they were added.
void TFootprintComparisonData::AddHolder(THolderList& List, std::unique_ptr<TPCBObjectHolder> Holder) {
    const auto at = std::upper_bound(List.begin(), List.end(), Holder,
                                     [](const auto& A, const auto& B) { return CompareKeys(*A, *B) < 0; });
    List.insert(at, std::move(Holder));
}

QString TFootprintComparisonData::Designator() const {
    if (BoardPart) return BoardPart->GetPhysicalDesignator();
    if (DesignPart) return DesignPart->LogicalDesignator;
    return QString();
}

QString TFootprintComparisonData::BoardFootprint() const {
    return BoardComponent ? BoardComponent->GetState_Pattern() : QString();
}

QString TFootprintComparisonData::BoardLibrary() const {
    return BoardComponent ? BoardComponent->GetState_SourceFootprintLibrary() : QString();
}

QString TFootprintComparisonData::LibraryFootprint() const {
    return Footprint ? Footprint->ModelName : QString();
}

// Looks the library up on the first call and remembers the outcome, even when nothing was found,
// so later calls do not search again. The same search fills FLibraryPath, which UnprocessedReason
// reads.
QString TFootprintComparisonData::FoundPath() {
    if (!FFoundPathResolved) {
        FFoundPathResolved = true;
        FFoundPath.clear();
        if (Footprint)
            Footprint->GetDatafileFullPath(0, Footprint->ModelName, Footprint->ModelType, FFoundPath,
                                           FLibraryPath);
    }
    return FFoundPath;
}

// Names the library the user may need, for display and not as a path to open. It compares the
// library recorded on the board component with the one the design part points to. If they differ
// and both are known, the text reads like "A.PcbLib or B.PcbLib"; if one is empty, the other is
// given alone.
QString TFootprintComparisonData::LibraryToInstall() const {
    const QString board = BoardLibrary();
    QString design;
    if (DesignPart) {
        TComponentImplementation* current = DesignPart->GetCurrentImplementation(QStringLiteral("PCBLIB"));
        if (!current) current = DesignPart->GetCurrentImplementation(QStringLiteral("ULKOLIB"));
        if (current) {
            const InterfacePtr<IShelvaneManager> libraries = ShelvaneManager();
            if (current->UseComponentLibrary && libraries)
                design = libraries->FindComponentLibraryPath(
                    DesignPart->LibIdentifierKind, DesignPart->LibraryIdentifier, DesignPart->DesignItemID);
            else
                design = current->GetModelLocation();
        }
    }
    if (board.compare(design, Qt::CaseInsensitive) == 0) return board;
    if (design.isEmpty()) return board;
    return board.isEmpty() ? design : board + QStringLiteral(" or ") + design;
}

// Without a design part there is nothing to contradict the board, and AddItem has taken the
// footprint name from the board component itself. Without a board part there can be no agreement.
// In the remaining case the design's footprint name is compared with the board part's, ignoring
// case.
bool TFootprintComparisonData::NamesAgree() const {
    if (!BoardPart) return false;
    if (!DesignPart) return true;
    return Footprint && Footprint->ModelName.compare(BoardPart->GetFootprint(), Qt::CaseInsensitive) == 0;
}

bool TFootprintComparisonData::IsBoardComponentSelected() const {
    return BoardComponent && BoardComponent->GetState_Selected();
}

int32_t TFootprintComparisonData::SkippedCount() const {
    int32_t skipped = 0;
    for (const auto* list : {&BoardObjects, &LibraryObjects})
        for (const auto& holder : *list)
            skipped += holder->MatchState == TPCBObjectHolder::eSkipped ? 1 : 0;
    return skipped;
}

// An empty string means that the item can be processed. The checks are ordered: once the first one
// has passed, BoardPart is known to exist, and the last line relies on that when there is no
// design part.
QString TFootprintComparisonData::UnprocessedReason() {
    const QString prefix = QStringLiteral("Unprocessed component : ");
    if (!BoardPart)
        return DesignPart
                   ? prefix + DesignPart->GetPhysicalDesignator() + QStringLiteral(" not found on PCB.")
                   : prefix + QStringLiteral("not found on PCB.");
    if (Footprint && !Footprint->ModelName.isEmpty()) {
        // Called for its side effect: it makes sure that FLibraryPath has been looked up before
        // the next line tests it.
        FoundPath();
        if (!FLibraryPath.isEmpty()) return QString();
        QString text =
            prefix + QStringLiteral("Footprint ") + Footprint->ModelName + QStringLiteral(" not found");
        if (Footprint->Part) text += QStringLiteral(" in ") + Footprint->Part->GetPhysicalDesignator();
        return text;
    }
    return prefix + QStringLiteral("Missing Footprint in ") +
           (DesignPart ? DesignPart->GetPhysicalDesignator() : BoardPart->GetPhysicalDesignator());
}

// Adds the reason to the messages panel when the item cannot be processed. The document named is
// that of the footprint's part if there is one, else the board part's, else the design part's.
// Without a messages manager nothing is posted, but the answer is still false.
bool TFootprintComparisonData::CheckProcessable() {
    const QString reason = UnprocessedReason();
    if (reason.isEmpty()) return true;
    InterfacePtr<IMessagesManager> holder;
    if (IMessagesManager* messages = Messages(holder)) {
        TConnective* owner = Footprint && Footprint->Part ? static_cast<TConnective*>(Footprint->Part)
                             : BoardPart                  ? static_cast<TConnective*>(BoardPart)
                                                          : static_cast<TConnective*>(DesignPart);
        const QString document = owner ? owner->GetOwnerDocumentFullPath() : QString();
        messages->AddMessage(cMessageSource, reason, cMessageSource, document, QString(), QString(), 4,
                             false);
    }
    return false;
}

// ---------------------------------------------------------------- manager

InterfacePtr<IPCB_Component> BoardComponentOfPart(const TPart* Part) {
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    InterfacePtr<IPCB_Component> component;
    // The handle passes through uint32_t before it is widened to pointer size. A handle with its
    // top bit set, such as 0x80000000, thus stays that value and is not extended to
    // 0xFFFFFFFF80000000. Run converts handles in the same way when it looks them up among the
    // selected objects.
    if (server && Part && Part->PCBObjectHandle)
        Supports(server->ObjectSupports(reinterpret_cast<void*>(uintptr_t(uint32_t(Part->PCBObjectHandle))),
                                        IPCB_Component::IID),
                 component);
    return component;
}

TFootprintComparisonManager::TFootprintComparisonManager(TProject* AProject, TSourceDocument* APcbDocument)
    : Project(AProject)
    , PcbDocument(APcbDocument)
    , Options(std::make_unique<TComparisonOptions>()) {
    // The project is compiled and the PCB document read again before anything else, since Run
    // pairs the parts of these two documents. The project of free documents has no design to
    // compare with, and Run treats it as having none.
    if (Project && !Project->IsFreeDocumentsProject()) Project->StartCompile(3, nullptr);
    if (PcbDocument) ReadDocumentAgainInItsTree(*PcbDocument);
    FillLayers();
}

TFootprintComparisonManager::~TFootprintComparisonManager() {
    // The items go while the other members still exist, and their destructors return the library
    // copies to the PCB server.
    Items.clear();
}

InterfacePtr<IPCB_Board> TFootprintComparisonManager::Board() const {
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    return server && PcbDocument ? server->GetPCBBoardByPath(PcbDocument->FullPath()) : nullptr;
}

// Adds a holder for each layer the board's stack knows. CollectObjects accepts a primitive only if
// its layer has an included holder here, so a layer missing from this list takes no part in the
// comparison.
void TFootprintComparisonManager::FillLayers() {
    const InterfacePtr<IPCB_Board> board = Board();
    const InterfacePtr<IPCB_LayerStack> stack = board ? board->GetState_LayerStack() : nullptr;
    if (!stack) return;
    for (int32_t id = 1; id <= 74; ++id)
        if (const InterfacePtr<IPCB_LayerObject> layer = stack->GetState_LayerObject(TV6_Layer(id)))
            Options->Layers.push_back(
                std::make_unique<TPCBLayerHolder>(layer, id, layer->GetState_LayerName()));
}

// Creates the item for one board part, one design part or a pair of them; either pointer may be
// null. The manager owns the item through Items, and the returned pointer stays valid while
// further items are added, because the vector moves the owning pointers and not the items.
TFootprintComparisonData* TFootprintComparisonManager::AddItem(TPart* ABoardPart, TPart* ADesignPart) {
    auto item = std::make_unique<TFootprintComparisonData>();
    item->BoardPart = ABoardPart;
    item->DesignPart = ADesignPart;
    if (ADesignPart) {
        TComponentImplementation* current = ADesignPart->GetCurrentImplementation(QStringLiteral("PCBLIB"));
        if (!current) current = ADesignPart->GetCurrentImplementation(QStringLiteral("ULKOLIB"));
        if (current) {
            // The item works on its own copy of the design's implementation, marked as a
            // comparison copy, and owns it.
            item->Footprint = current->Clone(current->Part ? current->Part->OwnerDocument : nullptr);
            item->Footprint->IsComparisonCopy = true;
        }
    }
    item->BoardComponent = BoardComponentOfPart(ABoardPart);
    // A board part without a counterpart in the design still gets a footprint to compare with,
    // described by the board component itself: its pattern as the model name and its source
    // library as the single datafile link. BoardComponent has to be set before this point.
    if (!ADesignPart && ABoardPart && item->BoardComponent) {
        auto footprint = std::make_unique<TComponentImplementation>(ABoardPart->OwnerDocument, ABoardPart);
        footprint->Description = QStringLiteral("PCBLIB");
        footprint->UseComponentLibrary = false;
        footprint->ModelName = item->BoardComponent->GetState_Pattern();
        footprint->ModelType = QStringLiteral("PCBLIB");
        footprint->IsCurrent = true;
        footprint->IsComparisonCopy = true;
        footprint->DatafileLinks.push_back({footprint->ModelName,
                                            item->BoardComponent->GetState_SourceFootprintLibrary(),
                                            QStringLiteral("PCBLib")});
        item->Footprint = std::move(footprint);
    }
    if (item->BoardComponent) LoadLibraryFootprint(*item);
    Items.push_back(std::move(item));
    return Items.back().get();
}

// Creates an empty component and fills it from the library the footprint resolves to. If the
// library is not found or the server is missing, the item is left without a library component, and
// PrepareItem then passes it by.
void TFootprintComparisonManager::LoadLibraryFootprint(TFootprintComparisonData& Item) {
    if (!Item.Footprint || !Item.BoardComponent) return;
    QString foundIn, libraryPath;
    Item.Footprint->GetDatafileFullPath(0, Item.Footprint->ModelName, Item.Footprint->ModelType, foundIn,
                                        libraryPath);
    if (libraryPath.isEmpty()) return;
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    if (!server) return;
    InterfacePtr<IPCB_Component> component;
    Supports(server->PCBObjectFactory(eComponentObject, eNoDimension, eCreate_Default), component);
    if (!component) return;
    // The cached file is brought up to date before the load below, so that the footprint isn't
    // read from an outdated one.
    if (const InterfacePtr<IShelvaneManager> libraries = ShelvaneManager())
        libraries->UpdateCachedFileIfNecessary(foundIn);
    component->SetState_Board(Item.BoardComponent->GetState_Board());
    // Kept in a named variable because LoadFromLibrary receives a bare pointer into it, which must
    // stay valid during the call. The text has the form Footprint=NAME|FileName=PATH in UTF-8.
    const QByteArray parameters = (QStringLiteral("Footprint=") + Item.Footprint->ModelName +
                                   QStringLiteral("|FileName=") + libraryPath)
                                      .toUtf8();
    // Stored before the load is tried, so the item's destructor releases the component even if
    // loading fails.
    Item.LibraryComponent = component;
    Item.LibraryFootprintLoaded = component->LoadFromLibrary(const_cast<char*>(parameters.constData()));
}

QString TFootprintComparisonManager::ExportParameters(IPCB_ServerInterface& Server,
                                                      const InterfacePtr<IPCB_Primitive>& Primitive) {
    if (!FBuffer) FBuffer = InterfacePtr<IPCB_ParameterBuffer>(new TGrowingParameterBuffer);
    const int32_t space = Primitive->RequiredParamterSpace();
    constexpr int32_t cMostParameterSpace = 1 << 24;
    // The check also guards the addition below: the largest size allowed is 16777216, so space + 1
    // cannot overflow.
    if (space < 0 || space > cMostParameterSpace)
        throw EParameterError(QStringLiteral("A primitive asked for %1 characters of attributes").arg(space));
    // The cast holds because FBuffer is created as this class a few lines above. Reserve can
    // enlarge the capacity but not reduce it, so a small primitive after a large one changes
    // nothing.
    static_cast<TGrowingParameterBuffer*>(FBuffer.Get())->Reserve(space + 1);
    // Fast mode is switched on for this one export and must be off again on both ways out, so the
    // handler switches it off before passing the exception on.
    Server.EnableFastParams();
    try {
        Server.Export_PrimitiveParameters(Primitive, FBuffer);
    } catch (...) {
        Server.DisableFastParams();
        throw;
    }
    Server.DisableFastParams();
    return FBuffer->GetState_Text();
}

// Fills one side's list with a holder for each primitive on an included layer, plus one for the
// component itself. The list is added to and not cleared. PrepareItem has to align the two
// components beforehand, since the exported positions become part of the keys.
void TFootprintComparisonManager::CollectObjects(TFootprintComparisonData& Item, IPCB_Component& Component,
                                                 THolderList& Into) {
    const InterfacePtr<IPCB_ServerInterface> server = PCBServer();
    if (!server) return;
    const TIncludedLayers layers = Options->GetIncludedLayers();
    InterfacePtr<IInterface> group = Component.GroupIterator_Create();
    InterfacePtr<IPCB_AbstractIterator> iterator;
    Supports(group, iterator);
    // Destroys the group iterator on every way out, including an exception from an export. Being
    // declared after the iterator and the group, it runs before those two pointers are released.
    struct TDestroy {
        IPCB_Component& Component;
        InterfacePtr<IInterface>& Group;
        ~TDestroy() {
            if (Group) Component.GroupIterator_Destroy(Group);
        }
    } destroy{Component, group};
    if (!iterator) return;
    iterator->SetState_FilterAll();
    for (InterfacePtr<IPCB_Primitive> object = iterator->FirstPCBObject(); object;
         object = iterator->NextPCBObject()) {
        const int32_t layer = int32_t(object->GetState_Layer());
        if (layer < 0 || layer > cHighestLayer || !layers.test(size_t(layer))) continue;
        const TObjectId kind = object->GetState_ObjectID();
        // Tells Create whether a text shows something other than what was typed, as a special
        // string does. Its corner coordinates are then left out of the comparison.
        bool stringsDiffer = false;
        if (kind == eTextObject) {
            InterfacePtr<IPCB_Text> text;
            if (Supports(object, text))
                stringsDiffer = text->GetState_ConvertedString().compare(text->GetState_UnderlyingString(),
                                                                         Qt::CaseInsensitive) != 0;
        }
        auto holder =
            TPCBObjectHolder::Create(kind, ExportParameters(*server, object), *Options, stringsDiffer);
        holder->PcbObject = object;
        holder->Descriptor = object->GetState_DescriptorString();
        TFootprintComparisonData::AddHolder(Into, std::move(holder));
    }
    // The component itself: its description and height.
    const QString text = QStringLiteral("Description=") + Component.GetState_FootprintDescription() +
                         QStringLiteral("|Height=") + CoordToDistanceText(Component.GetState_Height(), true);
    auto holder = TPCBObjectHolder::Create(eComponentObject, text, *Options);
    holder->PcbObject = InterfacePtr<IPCB_Primitive>(&Component);
    holder->Descriptor = Component.GetState_DescriptorString();
    TFootprintComparisonData::AddHolder(Into, std::move(holder));
    (void)Item;
}

// Brings the library copy to the board component's side, rotation and position, in that order, and
// then collects the objects of both. Without this, a footprint placed elsewhere on the board would
// differ in all its coordinates although its shape is the same. The board component itself is not
// moved.
void TFootprintComparisonManager::PrepareItem(TFootprintComparisonData& Item) {
    if (!Item.BoardComponent || !Item.LibraryComponent || !Item.LibraryFootprintLoaded) return;
    IPCB_Component& board = *Item.BoardComponent;
    IPCB_Component& library = *Item.LibraryComponent;
    // Pads export what their caches hold: both sides' caches are made anew first.
    for (IPCB_Component* component : {&board, &library}) {
        InterfacePtr<IInterface> group = component->GroupIterator_Create();
        InterfacePtr<IPCB_AbstractIterator> iterator;
        if (Supports(group, iterator)) {
            TObjectSet pads;
            pads.Include(ePadObject);
            iterator->AddFilter_ObjectSet(pads);
            for (InterfacePtr<IPCB_Primitive> object = iterator->FirstPCBObject(); object;
                 object = iterator->NextPCBObject()) {
                InterfacePtr<IPCB_Pad> pad;
                if (!Supports(object, pad)) continue;
                pad->InvalidateCache();
                pad->UpdateCache();
            }
        }
        if (group) component->GroupIterator_Destroy(group);
    }
    if (library.GetState_Layer() != board.GetState_Layer()) {
        library.FlipComponent();
        library.RotateAroundXY(0, 0, library.GetState_Rotation() + 180);
    }
    // Only the difference is applied: with the board at 90 and the library copy at 270 degrees,
    // the copy turns by -180. This follows the flip, which changes the rotation as well.
    if (library.GetState_Rotation() != board.GetState_Rotation())
        library.RotateBy(board.GetState_Rotation() - library.GetState_Rotation());
    library.SetState_XSizeYSize();
    // The move comes after the flip and the turns, so the offset is measured from the copy's final
    // location. A board component at X 5000 and a copy at X 1200 give a move of 3800.
    library.MoveByXY(board.GetState_XLocation() - library.GetState_XLocation(),
                     board.GetState_YLocation() - library.GetState_YLocation());
    library.SetState_XSizeYSize();
    CollectObjects(Item, board, Item.BoardObjects);
    CollectObjects(Item, library, Item.LibraryObjects);
}

void TFootprintComparisonManager::CompareItem(TFootprintComparisonData& Item) {
    Item.Comparator->Compare(Options->UnitTolerance);
}

// Rebuilds the items from nothing and works in passes: pick the pairs of parts, load the library
// footprints, collect the objects, compare. Pointers to items of an earlier run are invalid
// afterwards. With SelectedOnly, parts are restricted to components selected on the board.
void TFootprintComparisonManager::Run(bool SelectedOnly) {
    Items.clear();
    std::vector<std::pair<TPart*, TPart*>> wanted;
    TSourceDocument* design = Project && !Project->IsFreeDocumentsProject()
                                  ? static_cast<TSourceDocument*>(Project->FlattenedDocument())
                                  : nullptr;
    std::set<uintptr_t> chosen;
    if (SelectedOnly)
        if (const InterfacePtr<IPCB_Board> board = Board()) {
            for (int32_t i = 0, n = board->GetState_SelectecObjectCount(); i < n; ++i)
                if (const InterfacePtr<IPCB_Primitive> object = board->GetState_SelectecObject(i))
                    if (object->GetState_ObjectID() == eComponentObject)
                        chosen.insert(reinterpret_cast<uintptr_t>(object->I_ObjectAddress()));
            // If no component is selected, the component clicked last is taken instead. If there
            // is none either, the set stays empty and the run produces no items.
            if (chosen.empty()) {
                TObjectSet components;
                components.Include(eComponentObject);
                if (const InterfacePtr<IPCB_Primitive> clicked =
                        board->GetLastClickedObject(components, eEditAction_Focus))
                    chosen.insert(reinterpret_cast<uintptr_t>(clicked->I_ObjectAddress()));
            }
        }
    const auto isChosen = [&](const TPart* Part) {
        return !SelectedOnly || (Part && chosen.count(uintptr_t(uint32_t(Part->PCBObjectHandle))) > 0);
    };
    // Without a design or without a PCB document nothing can be linked. The board's parts are then
    // compared with their own libraries, each without a design part.
    if (!design || !PcbDocument) {
        if (PcbDocument)
            for (int32_t i = 0, n = PcbDocument->Components.GetCount(); i < n; ++i)
                if (auto* part = dynamic_cast<TPart*>(PcbDocument->Components.GetItem(i)))
                    if (isChosen(part)) wanted.emplace_back(part, nullptr);
    } else {
        TDifferenceManager differences;
        differences.SetDesigns(design, PcbDocument, Project, PcbDocument->Project());
        TDocumentComparator_ComponentLinker linker(differences);
        linker.Compare();
        for (TPart* part : linker.UnmatchedTargets())
            if (isChosen(part)) wanted.emplace_back(part, nullptr);
        // Design parts that have no board part cannot be selected on the board, so they are listed
        // just in a full run. Their items later yield the "not found on PCB" message.
        if (!SelectedOnly)
            for (TPart* part : linker.UnmatchedReferences())
                wanted.emplace_back(nullptr, part);
        for (const TComponentLink& link : linker.ComponentPairs()) {
            // A link does not say which end lies on the board; a PCB object handle other than zero
            // does. If the target has none, the two ends change places, so that the board part
            // comes first in wanted.
            const bool targetOnBoard = link.Target && link.Target->PCBObjectHandle != 0;
            TPart* board = targetOnBoard ? link.Target : link.Reference;
            TPart* other = targetOnBoard ? link.Reference : link.Target;
            if (isChosen(board)) wanted.emplace_back(board, other);
        }
    }
    ProgressInit(QStringLiteral("Matching Design Components"), int32_t(wanted.size()));
    for (const auto& [board, other] : wanted) {
        AddItem(board, other);
        ProgressUpdate(1);
    }
    ProgressFinish();
    ProgressInit(QStringLiteral("Getting Footprint Data"), int32_t(Items.size()));
    for (const auto& item : Items) {
        PrepareItem(*item);
        ProgressUpdate(1);
    }
    ProgressFinish();
    ProgressInit(QStringLiteral("Comparing Footprints"), int32_t(Items.size()));
    // The progress's start and end (-3, -4) frame the loop; each component shows its name.
    for (const auto& item : Items) {
        SetStatusBarState(3, item->Designator());
        CompareItem(*item);
        ProgressUpdate(1);
    }
    ProgressFinish();
    // Releases the export buffer, which may have grown to fit the largest primitive. The next
    // export creates a new one.
    FBuffer = nullptr;
}

// Records a change for each item that is not identical, is marked for update and can be processed,
// and returns how many there were. The change manager receives a plain pointer to the item's own
// footprint, so Items must stay untouched while the changes are in use.
int32_t TFootprintComparisonManager::AddModifications(TChangeManager& Manager) {
    int32_t count = 0;
    for (const auto& item : Items) {
        if (item->Result == TFootprintComparisonData::eIdentical || !item->Update) continue;
        if (!item->CheckProcessable()) continue;
        // BoardPart needs no test here, as CheckProcessable has already turned away items without
        // one.
        TSourceDocument* document = item->BoardPart->OwnerDocument;
        // If the names agree, the footprint itself is passed as the source of the change;
        // otherwise the design part is. DesignPart cannot be null in the second case, because
        // NamesAgree answers true for a board part without a design part.
        if (item->NamesAgree())
            Manager.ChangeObjectModification(document, eModification_ChangePhysicalFootPrint,
                                             item->Footprint.get(), item->BoardPart);
        else
            Manager.ChangeObjectModification(document, eModification_ChangeComponentFootPrint,
                                             item->DesignPart, item->BoardPart);
        ++count;
    }
    return count;
}

// Clears the messages panel, gathers the changes and shows them in a dialog, whose answer is
// returned. With nothing to change it informs the user and returns true.
bool TFootprintComparisonManager::CreateECO() {
    InterfacePtr<IMessagesManager> holder;
    IMessagesManager* messages = Messages(holder);
    if (messages) {
        messages->BeginUpdate();
        messages->ClearMessages();
    }
    int32_t count = 0;
    TChangeManager manager(Project, Project);
    {
        // Pairs EndUpdate with the BeginUpdate above even if gathering the changes throws. The
        // enclosing block ends before the dialog opens, so by then the messages panel is no longer
        // held in its update state and the hourglass object is gone.
        struct TRestore {
            IMessagesManager* Messages;
            ~TRestore() {
                if (Messages) Messages->EndUpdate();
            }
        } restore{messages};
        THourGlass hourGlass;
        count = AddModifications(manager);
    }
    if (count > 0) return manager.ShowChangesDialog();
    ShowInfo(QStringLiteral("No differences were detected."));
    return true;
}

} // namespace atlasdesk
