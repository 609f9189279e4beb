/*
 * Groups the wires, pins and named items of one sheet into nets by finding which of them touch.
 * SetDocument empties the analyser and must come before any geometry is added; CollectLineEnds
 * must then run before BuildNets, which splits wires at the gathered points and grows one net from
 * each object not yet marked. The search shares CurrentNet, the SpatialMark flags and the two
 * scratch stacks FNeighbours and FFrames. Later steps work on the finished GraphicalNets: they
 * report floating labels, merge nets by name, take in the hidden nets and number the result.
 * FOwnedNets holds the nets this object must delete, until HandNetsToDocument passes them on.
 */
#include "atlasdesk/documents/SpatialAnalyser.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {

// Letter case of ASCII letters only, as the editor's names compare.
int CompareAsciiNoCase(const QString& A, const QString& B) {
    // Letters are folded to upper case, so '_' (95) sorts after 'B' (66): "a_" comes after "AB".
    // When one text is the start of the other, the shorter comes first. Letters outside ASCII
    // compare by code unit, case included.
    const qsizetype n = std::min(A.size(), B.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t a = A[i].unicode(), b = B[i].unicode();
        if (a >= 'a' && a <= 'z') a = char16_t(a - 32);
        if (b >= 'a' && b <= 'z') b = char16_t(b - 32);
        if (a != b) return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

// All four pairings are tried because either end of one line may meet either end of the other. Two
// lines that merely cross do not touch; a T junction counts only once the through line has been
// split at the meeting point.
bool CornersTouch(const TSpatialLine& A, const TSpatialLine& B) {
    const TSpatialPoint a1 = LineFirstCorner(A), a2 = LineSecondCorner(A);
    const TSpatialPoint b1 = LineFirstCorner(B), b2 = LineSecondCorner(B);
    return PointsMatch(a1, b1) || PointsMatch(a1, b2) || PointsMatch(a2, b1) || PointsMatch(a2, b2);
}

bool AtLineEnd(const TNetItem& Item, const TSpatialLine& Line) {
    const TSpatialPoint p = ItemLocation(Item);
    return PointsMatch(p, LineFirstCorner(Line)) || PointsMatch(p, LineSecondCorner(Line));
}

// Net labels and directives may sit anywhere along a vertical or horizontal line, while other
// items must sit on one of its ends.
bool JoinsAnywhere(const TNetItem& Item) {
    return Item.ObjectId == eIdNetLabel || Item.ObjectId == eIdDirective;
}

bool OnVertical(const TNetItem& Item, const TSpatialLine& Line) {
    if (!JoinsAnywhere(Item)) return AtLineEnd(Item, Line);
    // The sums are made in 64 bits, so a coordinate near the 32-bit limit cannot overflow when the
    // tolerance is added. With a tolerance of 1, a line from Y 0 to 100 takes labels from Y -1 to
    // 101. LY must be the lower end.
    const int64_t t = SpatialTolerance(), py = Item.LocationY;
    return AbsDiff(Line.LX, Item.LocationX) <= t && Line.LY - t <= py && py <= Line.HY + t;
}

bool OnHorizontal(const TNetItem& Item, const TSpatialLine& Line) {
    if (!JoinsAnywhere(Item)) return AtLineEnd(Item, Line);
    const int64_t t = SpatialTolerance(), px = Item.LocationX;
    return AbsDiff(Line.LY, Item.LocationY) <= t && Line.LX - t <= px && px <= Line.HX + t;
}

// The ends are inclusive, so lines from 0 to 10 and from 10 to 20 join end to end. The tolerance
// applies across the lines only, not along them.
bool VerticalOverlap(const TSpatialLine& A, const TSpatialLine& B) {
    return AbsDiff(A.LX, B.LX) <= SpatialTolerance() && B.HY >= A.LY && A.HY >= B.LY;
}

bool HorizontalOverlap(const TSpatialLine& A, const TSpatialLine& B) {
    return AbsDiff(A.LY, B.LY) <= SpatialTolerance() && B.HX >= A.LX && A.HX >= B.LX;
}

template <class F>
void ForLookup(const THorizontalVertical& Index, int32_t C, int32_t Lo, int32_t Hi, F&& Visit) {
    // No bucket for the coordinate means nothing to visit. The bounds are put in order here, so
    // callers may pass the two ends of a line either way round. The lookup only narrows the
    // candidates; each visitor makes its own exact touch test.
    if (TSpatialLineArray* bucket = Index.Lookup(C))
        bucket->ForEachAcross(C, std::min(Lo, Hi), std::max(Lo, Hi), Visit);
}

template <class F> void ForEachMember(const THorizontalVertical& Index, F&& Visit) {
    for (int32_t i = 0; i < Index.BucketCount(); ++i)
        if (TSpatialLineArray* bucket = Index.Bucket(i))
            for (TAbstractObject* member : bucket->Members())
                Visit(member);
}

// Item id, then parent id (both blind to ASCII case), then kind.
bool LabelOrder(const TNetItem* A, const TNetItem* B) {
    if (int c = CompareAsciiNoCase(A->Id, B->Id)) return c < 0;
    if (int c = CompareAsciiNoCase(A->ParentId, B->ParentId)) return c < 0;
    return A->ObjectId < B->ObjectId;
}

// Writes the number to the net and to each of its items and lines, so that any of them can tell
// its net number without a search. Sheet chooses which of the two numbers is written.
void SetNetIndexes(TNet& Net, bool Sheet, int32_t Value) {
    auto set = [&](TConnective& C) { (Sheet ? C.NetIndex_Sheet : C.NetIndex_SubNet) = Value; };
    set(Net);
    for (TNetItem* item : Net.AllNetItems)
        set(*item);
    for (TSpatialLine* line : Net.Lines)
        set(*line);
}

} // namespace

// The match is exact and case-sensitive; any other text, an empty one included, gives false.
bool ProjectKeepsPowerObjectScope(const QString& ProjectKind) {
    return ProjectKind == QLatin1String("FPGAPROJECT") || ProjectKind == QLatin1String("COREPROJECT");
}

TSpatialAnalyser::TSpatialAnalyser(const QString& AName)
    : TAbstractObject(nullptr)
    , Name(AName) {
    ObjectId = eIdSpatialAnalyser;
}

// Deletes the nets still owned here. Nets already handed to the document are no longer in
// FOwnedNets and are left alone.
TSpatialAnalyser::~TSpatialAnalyser() {
    Reset();
}

// The count per kind goes up with each call, before the violation is submitted, so ReportedCount
// covers whatever has been reported since the last Reset.
void TSpatialAnalyser::Report(const char* ClassName, int32_t Kind, std::vector<TAbstractObject*> Kept) {
    ++FReported[Kind];
    SubmitViolationOfClass(QLatin1String(ClassName), Document, {std::move(Kept), {}, {}, {}});
}

int32_t TSpatialAnalyser::ReportedCount(int32_t Kind) const {
    // Looked up with find, so asking about a kind that was never reported gives 0 and adds no
    // entry.
    auto at = FReported.find(Kind);
    return at == FReported.end() ? 0 : at->second;
}

// The net is owned here at once but stands in no list of results; the caller must put it into
// GraphicalNets or HiddenNets.
TNet* TSpatialAnalyser::NewNet(const QString& NetName) {
    auto* net = new TNet(Document, NetName);
    FOwnedNets.push_back(net);
    return net;
}

// Takes over a net built elsewhere and treats it like one grown here: owned until handed on, and
// listed among the graphical nets. A null net is ignored.
TNet* TSpatialAnalyser::AdoptNet(std::unique_ptr<TNet> Net) {
    if (!Net) return nullptr;
    TNet* net = Net.release();
    FOwnedNets.push_back(net);
    GraphicalNets.push_back(net);
    return net;
}

void TSpatialAnalyser::FreeNet(TNet* Net) {
    // The pointer leaves the owner list before the delete, otherwise Reset would delete the net a
    // second time. GraphicalNets and the net's items are not touched, so the caller must drop the
    // pointers they hold.
    FOwnedNets.erase(std::remove(FOwnedNets.begin(), FOwnedNets.end(), Net), FOwnedNets.end());
    delete Net;
}

// ---- entering geometry

TSpatialLine* TSpatialAnalyser::AddLine(const TSpatialPoint& P, const TSpatialPoint& Q) {
    // A line of no length is not stored and gives null. The list is chosen by exact equality,
    // without tolerance: (0,0)-(0,50) is vertical, (0,0)-(50,0) horizontal and (0,0)-(1,50)
    // slanted.
    if (P == Q) return nullptr;
    if (P.X == Q.X) return VerticalLines.AddVerticalLine(P, Q);
    if (P.Y == Q.Y) return HorizontalLines.AddHorizontalLine(P, Q);
    return SlantedLines.AddLine(P, Q);
}

void TSpatialAnalyser::AddPin(TNetItem* Pin) {
    Pins.AddItem(Pin);
    // A pin joins lines at their ends only, so its place becomes a break point where BuildNets
    // splits a wire running through it. AddNetItem records no such point.
    BreakPoints.AddPoint(ItemLocation(*Pin));
}

void TSpatialAnalyser::AddNetItem(TNetItem* Item) {
    Items.AddItem(Item);
}

void TSpatialAnalyser::AddHiddenPin(TNetItem* Pin, const QString& HiddenNetName) {
    // Without a pin, a name or a document the call does nothing, and the pin joins no hidden net.
    if (!Pin || HiddenNetName.isEmpty() || !Document) return;
    // Outside KiCad sheets the key is trimmed and put in upper case, so " vcc" and "VCC" share one
    // hidden net. On KiCad sheets the case is kept and they stay two.
    const QString key =
        NamesNetsAsKicad(Document) ? HiddenNetName.trimmed() : HiddenNetName.trimmed().toUpper();
    // HiddenNets is kept sorted by HiddenNetName for this binary search; the insertion at the
    // found place below keeps it so.
    auto at = std::lower_bound(HiddenNets.begin(), HiddenNets.end(), key,
                               [](TNet* Net, const QString& Key) { return Net->HiddenNetName < Key; });
    TNet* net = (at != HiddenNets.end() && (*at)->HiddenNetName == key) ? *at : nullptr;
    if (!net) {
        net = NewNet(key);
        net->HiddenNetName = key;
        // The first pin of a name also brings a power object at the pin's location, which gives
        // the net an item carrying the name as written. Later pins of the same name join the net
        // without adding another.
        auto power = std::make_unique<TNetItem>(Document, eIdPowerObject, HiddenNetName);
        power->LocationX = Pin->LocationX;
        power->LocationY = Pin->LocationY;
        power->ParentId = Pin->Part ? Pin->Part->LogicalDesignator : Pin->ParentId;
        power->Electrical = Pin->Electrical;
        power->ComputeIdChecksums();
        net->AddNetItem(power.get());
        // The document owns the power object; the net holds a plain pointer, taken before the
        // ownership moves.
        Document->OwnedNetItems.push_back(std::move(power));
        HiddenNets.insert(at, net);
    }
    net->AddNetItem(Pin);
}

// ---- queries

TSpatialLine* TSpatialAnalyser::FindLineAt(const TSpatialPoint& P) const {
    // Where lines of several directions pass through the point, a vertical one wins over a
    // horizontal one, and a slanted one comes last.
    if (TSpatialLine* line = VerticalLines.FindVerticalLineAt(P)) return line;
    if (TSpatialLine* line = HorizontalLines.FindHorizontalLineAt(P)) return line;
    return SlantedLines.FindSlantedLineAt(P);
}

// Lines do not count here, only pins and items.
bool TSpatialAnalyser::HasObjectAt(const TSpatialPoint& P) const {
    return Pins.HasItemAt(P) || Items.HasItemAt(P);
}

// ---- life cycle

void TSpatialAnalyser::SetDocument(TSourceDocument* ADocument) {
    // Reset must come first: it sets Document to null and would undo the assignments below.
    // Geometry entered earlier is lost with it.
    Reset();
    Document = ADocument;
    VerticalLines.SetDocument(ADocument);
    HorizontalLines.SetDocument(ADocument);
    SlantedLines.SetDocument(ADocument);
    Pins.SetDocument(ADocument);
    Items.SetDocument(ADocument);
}

void TSpatialAnalyser::SetUnitSystem(int32_t Index) {
    Pins.SetUnitSystem(Index);
    Items.SetUnitSystem(Index);
}

void TSpatialAnalyser::Reset() {
    // Nets not handed to the document go with the sheet; their items and lines stay the
    // document's.
    for (std::vector<TNet*>* list : {&FOwnedNets, &FRetiredNets})
        for (TNet* net : *list) {
            // The items are read here, so they must still exist when Reset runs. A back pointer is
            // cleared only if it still names this net; an item that has since moved to another net
            // keeps its link.
            for (TNetItem* item : net->AllNetItems)
                if (item->OwnerNetLogical == net) item->OwnerNetLogical = nullptr;
            delete net;
        }
    FOwnedNets.clear();
    FRetiredNets.clear();
    GraphicalNets.clear();
    HiddenNets.clear();
    FLabels.clear();
    FConnectors.clear();
    BreakPoints.Clear();
    VerticalLines.Reset();
    HorizontalLines.Reset();
    SlantedLines.Clear();
    SlantedLines.SetDocument(nullptr);
    Pins.Reset();
    Items.Reset();
    CurrentNet = nullptr;
    Document = nullptr;
    FReported.clear();
    // The search's scratch lists grow with the largest sheet read; the shared reader keeps
    // none of that memory between sheets.
    std::vector<TNeighbour>().swap(FNeighbours);
    std::vector<TFrame>().swap(FFrames);
}

TdxTreeListNode* TSpatialAnalyser::AddToTree(TXPTreeList* Tree, TdxTreeListNode* ParentNode) {
    TdxTreeListNode* node =
        AddTreeObjectNode(Tree, ParentNode, Name, this, GetObjectKindImageIndex(ObjectId));
    const auto group = [&](const std::vector<TNet*>& Nets, const QString& Caption) {
        // An empty list gets no heading in the tree. After MergeHiddenNets the hidden nets are
        // shown among the graphical ones, as that step empties HiddenNets.
        if (Nets.empty()) return;
        TdxTreeListNode* nets = AddTreeObjectNode(Tree, node, Caption, nullptr, 6);
        for (TNet* net : Nets)
            if (net) net->AddToTree(Tree, nets);
    };
    group(GraphicalNets, QStringLiteral("Graphical Nets"));
    group(HiddenNets, QStringLiteral("Hidden Nets"));
    return node;
}

void TSpatialAnalyser::AddPropertiesToTree(TXPTreeList* Tree) {
    TAbstractObject::AddPropertiesToTree(Tree);
    AddTreeNameValue(Tree, QStringLiteral("Graphical Net Count"), QString::number(GraphicalNets.size()));
    AddTreeNameValue(Tree, QStringLiteral("Hidden Net Count"), QString::number(HiddenNets.size()));
}

void TSpatialAnalyser::HandNetsToDocument() {
    if (!Document) return;
    // The document owns them from here on.
    const std::unordered_set<TNet*> handed(GraphicalNets.begin(), GraphicalNets.end());
    // Without this removal Reset would delete nets the document now holds. GraphicalNets keeps its
    // pointers, but from now on they are borrowed. A net that is owned but not in GraphicalNets
    // stays with the analyser.
    FOwnedNets.erase(std::remove_if(FOwnedNets.begin(), FOwnedNets.end(),
                                    [&handed](TNet* Net) { return handed.count(Net) > 0; }),
                     FOwnedNets.end());
    AddNetsInListOrder(Document->Nets, GraphicalNets);
}

// ---- the steps

void TSpatialAnalyser::CollectLineEnds() {
    auto ends = [this](TAbstractObject* member) {
        auto* line = static_cast<TSpatialLine*>(member);
        BreakPoints.AddPoint(LineFirstCorner(*line));
        BreakPoints.AddPoint(LineSecondCorner(*line));
    };
    ForEachMember(VerticalLines, ends);
    ForEachMember(HorizontalLines, ends);
    for (TAbstractObject* member : SlantedLines.Members())
        ends(member);
}

// A pin's neighbours and an item's are found alike: a pin, like any item but labels and
// directives, joins lines at their ends only.
void TSpatialAnalyser::CollectOfItem(TNetItem& Item) {
    // CurrentNet must be set before this runs. The item also finds itself at its own location, but
    // Enter has already marked it, so Grow passes over it.
    const int32_t x = Item.LocationX, y = Item.LocationY;
    const TSpatialPoint p = ItemLocation(Item);
    // The entry by which a harness connector joins its harness has no name.
    if (Item.ObjectId == eIdSheetEntry && Item.Id.isEmpty()) CurrentNet->IsHarness = true;
    // Slanted lines have no index by coordinate, so all of them are tested.
    for (TAbstractObject* m : SlantedLines.Members())
        if (AtLineEnd(Item, *static_cast<TSpatialLine*>(m))) FNeighbours.push_back({m, EVisit::Slanted});
    // Horizontal lines are indexed by Y and vertical ones by X, hence the swapped arguments of the
    // two lookups.
    ForLookup(HorizontalLines, y, x, x, [&](TAbstractObject* m) {
        if (OnHorizontal(Item, *static_cast<TSpatialLine*>(m)))
            FNeighbours.push_back({m, EVisit::Horizontal});
    });
    ForLookup(VerticalLines, x, y, y, [&](TAbstractObject* m) {
        if (OnVertical(Item, *static_cast<TSpatialLine*>(m))) FNeighbours.push_back({m, EVisit::Vertical});
    });
    ForLookup(Pins.ByX, x, y, y, [&](TAbstractObject* m) {
        if (PointsMatch(p, ItemLocation(*static_cast<TNetItem*>(m)))) FNeighbours.push_back({m, EVisit::Pin});
    });
    ForLookup(Items.ByX, x, y, y, [&](TAbstractObject* m) {
        if (PointsMatch(p, ItemLocation(*static_cast<TNetItem*>(m))))
            FNeighbours.push_back({m, EVisit::Item});
    });
}

void TSpatialAnalyser::CollectOfVertical(TSpatialLine& Line) {
    for (TAbstractObject* m : SlantedLines.Members())
        if (CornersTouch(Line, *static_cast<TSpatialLine*>(m))) FNeighbours.push_back({m, EVisit::Slanted});
    auto touching = [&](TAbstractObject* m) {
        if (CornersTouch(Line, *static_cast<TSpatialLine*>(m)))
            FNeighbours.push_back({m, EVisit::Horizontal});
    };
    // A horizontal line can touch this one only at a corner, so just the two end heights are
    // looked up. Parallel lines need only overlap, and labels and directives may sit anywhere
    // along the line.
    ForLookup(HorizontalLines, Line.LY, Line.LX, Line.HX, touching);
    ForLookup(HorizontalLines, Line.HY, Line.LX, Line.HX, touching);
    ForLookup(VerticalLines, Line.LX, Line.LY, Line.HY, [&](TAbstractObject* m) {
        if (VerticalOverlap(Line, *static_cast<TSpatialLine*>(m)))
            FNeighbours.push_back({m, EVisit::Vertical});
    });
    ForLookup(Pins.ByX, Line.LX, Line.LY, Line.HY, [&](TAbstractObject* m) {
        if (AtLineEnd(*static_cast<TNetItem*>(m), Line)) FNeighbours.push_back({m, EVisit::Pin});
    });
    ForLookup(Items.ByX, Line.LX, Line.LY, Line.HY, [&](TAbstractObject* m) {
        if (OnVertical(*static_cast<TNetItem*>(m), Line)) FNeighbours.push_back({m, EVisit::Item});
    });
}

void TSpatialAnalyser::CollectOfHorizontal(TSpatialLine& Line) {
    for (TAbstractObject* m : SlantedLines.Members())
        if (CornersTouch(Line, *static_cast<TSpatialLine*>(m))) FNeighbours.push_back({m, EVisit::Slanted});
    // The mirror of CollectOfVertical: the lookups go by Y, through the ByY indexes of pins and
    // items, and the vertical lines are sought at the two end X values.
    ForLookup(HorizontalLines, Line.LY, Line.LX, Line.HX, [&](TAbstractObject* m) {
        if (HorizontalOverlap(Line, *static_cast<TSpatialLine*>(m)))
            FNeighbours.push_back({m, EVisit::Horizontal});
    });
    auto touching = [&](TAbstractObject* m) {
        if (CornersTouch(Line, *static_cast<TSpatialLine*>(m))) FNeighbours.push_back({m, EVisit::Vertical});
    };
    ForLookup(VerticalLines, Line.LX, Line.LY, Line.HY, touching);
    ForLookup(VerticalLines, Line.HX, Line.LY, Line.HY, touching);
    ForLookup(Pins.ByY, Line.LY, Line.LX, Line.HX, [&](TAbstractObject* m) {
        if (AtLineEnd(*static_cast<TNetItem*>(m), Line)) FNeighbours.push_back({m, EVisit::Pin});
    });
    ForLookup(Items.ByY, Line.LY, Line.LX, Line.HX, [&](TAbstractObject* m) {
        if (OnHorizontal(*static_cast<TNetItem*>(m), Line)) FNeighbours.push_back({m, EVisit::Item});
    });
}

void TSpatialAnalyser::CollectOfSlanted(TSpatialLine& Line) {
    for (TAbstractObject* m : SlantedLines.Members())
        if (CornersTouch(Line, *static_cast<TSpatialLine*>(m))) FNeighbours.push_back({m, EVisit::Slanted});
    // A slanted line may fall as X grows, so the low and high bounds are worked out for each axis.
    const int32_t loX = std::min(Line.LX, Line.HX), hiX = std::max(Line.LX, Line.HX);
    const int32_t loY = std::min(Line.LY, Line.HY), hiY = std::max(Line.LY, Line.HY);
    auto touching = [&](EVisit Kind) {
        // Kind is captured by value because the inner function outlives the call that makes it; a
        // reference to the parameter would dangle.
        return [&, Kind](TAbstractObject* m) {
            if (CornersTouch(Line, *static_cast<TSpatialLine*>(m))) FNeighbours.push_back({m, Kind});
        };
    };
    ForLookup(HorizontalLines, Line.LY, loX, hiX, touching(EVisit::Horizontal));
    ForLookup(HorizontalLines, Line.HY, loX, hiX, touching(EVisit::Horizontal));
    ForLookup(VerticalLines, Line.LX, loY, hiY, touching(EVisit::Vertical));
    ForLookup(VerticalLines, Line.HX, loY, hiY, touching(EVisit::Vertical));
    for (int32_t x : {Line.LX, Line.HX}) {
        ForLookup(Pins.ByX, x, loY, hiY, [&](TAbstractObject* m) {
            if (AtLineEnd(*static_cast<TNetItem*>(m), Line)) FNeighbours.push_back({m, EVisit::Pin});
        });
        // On a slanted line labels and directives also join at the ends only. An item found at
        // both X values is listed twice, which does no harm, as Grow skips objects already marked.
        ForLookup(Items.ByX, x, loY, hiY, [&](TAbstractObject* m) {
            if (AtLineEnd(*static_cast<TNetItem*>(m), Line)) FNeighbours.push_back({m, EVisit::Item});
        });
    }
}

// Marks the object, does what its visit does first and stacks its neighbours.
void TSpatialAnalyser::Enter(TAbstractObject* Object, EVisit Kind) {
    auto* connective = static_cast<TConnective*>(Object);
    // Marked before the neighbours are gathered, so that no path through them can enter this
    // object again.
    connective->SpatialMark = true;
    const size_t begin = FNeighbours.size();
    switch (Kind) {
    case EVisit::Pin:
        CurrentNet->AddNetItem(static_cast<TNetItem*>(Object));
        CollectOfItem(*static_cast<TNetItem*>(Object));
        break;
    case EVisit::Item:
        // The item joins its net once its neighbours have.
        CollectOfItem(*static_cast<TNetItem*>(Object));
        break;
    case EVisit::Vertical:
    case EVisit::Horizontal:
    case EVisit::Slanted: {
        auto* line = static_cast<TSpatialLine*>(Object);
        CurrentNet->Lines.push_back(line);
        // One flagged line is enough to make the whole net a harness; nothing in the search takes
        // the flag back.
        if (line->ReaderFlag) CurrentNet->IsHarness = true;
        if (Kind == EVisit::Vertical)
            CollectOfVertical(*line);
        else if (Kind == EVisit::Horizontal)
            CollectOfHorizontal(*line);
        else
            CollectOfSlanted(*line);
        break;
    }
    }
    // The frame covers the neighbours just added, from begin to the end of the shared list. A seed
    // with two neighbours gets 0 to 2; if the first of them adds one more, its own frame is 2 to
    // 3.
    FFrames.push_back({Object, Kind, begin, begin, FNeighbours.size()});
}

// The depth-first search with a stack of its own, visiting in the order a recursive search
// would: a chain of touching wires is as long as the sheet lets it be.
void TSpatialAnalyser::Grow(TAbstractObject* Seed, EVisit Kind) {
    if (static_cast<TConnective*>(Seed)->SpatialMark) return;
    Enter(Seed, Kind);
    while (!FFrames.empty()) {
        TFrame& frame = FFrames.back();
        if (frame.Next < frame.End) {
            // The neighbour is copied and Next moved on before Enter, which may grow both vectors
            // and move their memory. Neither frame nor a reference into FNeighbours may be used
            // after that call.
            const TNeighbour next = FNeighbours[frame.Next++];
            if (!static_cast<TConnective*>(next.Object)->SpatialMark) Enter(next.Object, next.Kind);
            continue;
        }
        // Items are added on leaving and pins on entering. With labels A and B on one spot and A
        // as the seed, the net lists B before A.
        if (frame.Kind == EVisit::Item) CurrentNet->AddNetItem(static_cast<TNetItem*>(frame.Object));
        // Drops this frame's neighbours, so the list ends where the frame below expects it.
        FNeighbours.resize(frame.Begin);
        FFrames.pop_back();
    }
    FNeighbours.clear();
}

void TSpatialAnalyser::BuildNets() {
    // All splitting is done before any net grows, since the search compares line ends and would
    // miss a junction in the middle of a wire.
    for (int32_t i = 0; i < BreakPoints.Count(); ++i) {
        const TSpatialPoint& p = BreakPoints.Point(i);
        VerticalLines.SplitVerticalLinesAt(p);
        HorizontalLines.SplitHorizontalLinesAt(p);
        SlantedLines.SplitSlantedLinesAt(p);
    }
    auto seed = [this](TAbstractObject* Object, EVisit Kind) {
        // An object already marked belongs to an earlier net and starts none. The marks must
        // therefore be clear when BuildNets begins.
        if (static_cast<TConnective*>(Object)->SpatialMark) return;
        // Enter writes to CurrentNet, so the net must exist before Grow is called.
        CurrentNet = NewNet();
        Grow(Object, Kind);
        GraphicalNets.push_back(CurrentNet);
    };
    // Pins seed first, then items, then lines. A line still unmarked after the first two passes
    // was reached from no pin or item, which is what makes it an unconnected wire.
    ForEachMember(Pins.ByX, [&](TAbstractObject* m) { seed(m, EVisit::Pin); });
    ForEachMember(Items.ByX, [&](TAbstractObject* m) { seed(m, EVisit::Item); });
    auto lineSeed = [&](TAbstractObject* m) {
        auto* line = static_cast<TSpatialLine*>(m);
        if (line->SpatialMark) return;
        // Reported once for each group of touching lines: growing from this line marks the rest of
        // the group, and they return early above.
        Report("TViolation_UnconnectedWire", eError_UnconnectedWire, {line});
        seed(m, line->LX == line->HX   ? EVisit::Vertical
                : line->LY == line->HY ? EVisit::Horizontal
                                       : EVisit::Slanted);
    };
    ForEachMember(VerticalLines, lineSeed);
    ForEachMember(HorizontalLines, lineSeed);
    for (TAbstractObject* m : SlantedLines.Members())
        lineSeed(m);
    CurrentNet = nullptr;
}

// Looks for nets whose items are all net labels, or all power objects, of one name, so that the
// label names nothing else. A wire with only "CLK" and "clk" gets two reports; one with "CLK" and
// "RST" gets none.
void TSpatialAnalyser::CheckFloatingLabels() {
    for (TNet* net : GraphicalNets) {
        const std::vector<TNetItem*>& items = net->AllNetItems;
        if (items.empty()) continue;
        const int32_t kind = items.front()->ObjectId;
        if (kind != eIdNetLabel && kind != eIdPowerObject) continue;
        const bool alike = std::all_of(items.begin(), items.end(), [&](TNetItem* item) {
            return item->ObjectId == kind && CompareAsciiNoCase(item->Id, items.front()->Id) == 0;
        });
        if (!alike) continue;
        for (TNetItem* item : items) {
            if (kind == eIdNetLabel) {
                // A bus label is let through if its net has a line: "D[0..7]" on a bus is not
                // reported, but standing alone it is.
                if (!((item->Id.contains(QLatin1String("..")) || IsKicadBusGroupItem(*item)) &&
                      !net->Lines.empty()))
                    Report("TViolation_FloatingNetLabel", eError_FloatingNetLabel, {item});
            } else if (!((IsKicadBusGroupItem(*item) || (item->Id.contains(QLatin1String("..")) &&
                                                         NamesNetsAsKicad(item->OwnerDocument))) &&
                         !net->Lines.empty())) {
                // A KiCad global label of a group or vector bus stands on its bus, with no signal
                // of its own.
                Report("TViolation_FloatingPowerObject", eError_FloatingPowerObject, {item});
            }
        }
    }
}

// Passes line ends, then pins, then items to the collector, between Begin and End. It uses
// SpatialMark for its own bookkeeping, so it must not run while BuildNets still relies on the
// marks.
void TSpatialAnalyser::ReportConnectionPoints(TConnectionCollector& Collector) {
    Collector.Begin();
    auto clear = [](TAbstractObject* m) { static_cast<TConnective*>(m)->SpatialMark = false; };
    ForEachMember(VerticalLines, clear);
    ForEachMember(HorizontalLines, clear);
    auto report = [&](TAbstractObject* m) {
        auto* line = static_cast<TSpatialLine*>(m);
        // The mark lets an object that is met in more than one bucket be reported once.
        if (line->SpatialMark) return;
        line->SpatialMark = true;
        // The width stays 0 if the line has no editor object or that object does not offer the
        // polygon interface.
        int32_t width = 0;
        InterfacePtr<ISch_Polygon> polygon;
        if (line->SCHObjectHandle && Supports(line->SCHObjectHandle, polygon))
            width = int32_t(polygon->GetState_LineWidth());
        Collector.AddLineEnd(line->LX, line->LY, width);
        Collector.AddLineEnd(line->HX, line->HY, width);
    };
    ForEachMember(VerticalLines, report);
    ForEachMember(HorizontalLines, report);
    for (TAbstractObject* m : SlantedLines.Members())
        report(m);
    ForEachMember(Pins.ByX, clear);
    ForEachMember(Items.ByX, clear);
    ForEachMember(Pins.ByX, [&](TAbstractObject* m) {
        auto* pin = static_cast<TNetItem*>(m);
        if (pin->SpatialMark) return;
        pin->SpatialMark = true;
        Collector.AddPoint(pin->LocationX, pin->LocationY);
    });
    ForEachMember(Items.ByX, [&](TAbstractObject* m) {
        auto* item = static_cast<TNetItem*>(m);
        if (item->SpatialMark) return;
        item->SpatialMark = true;
        // Net labels, ports and directives give no connection point; other items, such as power
        // objects, do.
        if (item->ObjectId == eIdNetLabel || item->ObjectId == eIdPort || item->ObjectId == eIdDirective)
            return;
        Collector.AddPoint(item->LocationX, item->LocationY);
    });
    Collector.End();
}

// Sets the back pointers from the lists as they stand, so it has to run again after items have
// moved between nets. An item listed in two nets ends up with the one visited last.
void TSpatialAnalyser::LinkItemsToNets() {
    for (const std::vector<TNet*>* list : {&GraphicalNets, &HiddenNets})
        for (TNet* net : *list)
            if (net)
                for (TNetItem* item : net->AllNetItems)
                    item->OwnerNetLogical = net;
}

// Moves everything into one net and leaves the other empty but not freed; Finish knows such nets
// by their lack of items and lines. The two nets must differ, as the loops read one while adding
// to the other.
void TSpatialAnalyser::MergeNetInto(TNet* From, TNet* Into) {
    Into->Lines.insert(Into->Lines.end(), From->Lines.begin(), From->Lines.end());
    From->Lines.clear();
    for (TNetItem* item : From->AllNetItems)
        Into->AddNetItem(item);
    From->AllNetItems.clear();
    if (From->HasParameterList()) {
        TParametersList* parameters = From->GetParameters();
        for (int32_t i = 0; i < parameters->GetCount(); ++i)
            Into->GetParameters()->Add(parameters->GetItem(i));
        parameters->Clear();
    }
    // The receiving net keeps its own bus section parent and takes over the other's only if it has
    // none.
    if (!Into->BusSectionParent) Into->BusSectionParent = From->BusSectionParent;
    if (From->IsHarness) Into->IsHarness = true;
}

// Compares neighbours only, so the list must be sorted with equal names side by side, and the
// items' owner links must be up to date. Kinds are not compared: a net label and a power object of
// one name join their nets.
void TSpatialAnalyser::MergeByName(std::vector<TNetItem*>& List) {
    const bool kicad = NamesNetsAsKicad(Document);
    for (size_t i = 0; i + 1 < List.size(); ++i) {
        TNetItem* p = List[i];
        TNetItem* q = List[i + 1];
        TNet* into = p->OwnerNetLogical;
        TNet* from = q->OwnerNetLogical;
        // The id checksums are sums of the texts as written, so they differ for names that
        // differ in letter case only, which still name one net (a KiCad sheet's names are
        // case-sensitive: there they name two).
        if (!into || from == into || (kicad ? p->Id != q->Id : CompareAsciiNoCase(p->Id, q->Id) != 0))
            continue;
        if (from) MergeNetInto(from, into);
    }
}

void TSpatialAnalyser::Finish(int32_t& CounterA, int32_t& CounterB) {
    for (const std::vector<TNet*>* list : {&GraphicalNets, &HiddenNets})
        for (TNet* net : *list)
            if (net) SetNetIndexes(*net, false, CounterA++);
    // MergeByName finds the nets through the items' owner links, so these must be set first.
    LinkItemsToNets();
    FLabels.clear();
    FConnectors.clear();
    for (TNet* net : GraphicalNets)
        for (TNetItem* item : net->AllNetItems) {
            // Labels and connectors go into separate lists, so a net label and a port of the same
            // name do not join their nets here.
            if (item->ObjectId == eIdNetLabel || item->ObjectId == eIdPowerObject) FLabels.push_back(item);
            if (item->ObjectId == eIdCrossSheet || item->ObjectId == eIdPort) FConnectors.push_back(item);
        }
    // Equal names keep the newest first, as the sorted lists of the model do.
    // A KiCad sheet's names are case-sensitive: names equal as written stand side by side
    // among those equal but for case.
    const bool kicad = NamesNetsAsKicad(Document);
    for (std::vector<TNetItem*>* list : {&FLabels, &FConnectors}) {
        // The stable sort keeps the order of equal entries, so turning the list round first puts
        // the later ones in front.
        std::reverse(list->begin(), list->end());
        std::stable_sort(list->begin(), list->end(), [kicad](const TNetItem* A, const TNetItem* B) {
            // Without this test, "CLK", "clk" and "CLK" with parents 1, 2 and 3 would stay in that
            // order, and the two equal names would not be neighbours for MergeByName.
            if (kicad && CompareAsciiNoCase(A->Id, B->Id) == 0 && A->Id != B->Id) return A->Id < B->Id;
            return LabelOrder(A, B);
        });
        MergeByName(*list);
    }
    std::vector<TNet*> kept;
    kept.reserve(GraphicalNets.size());
    for (TNet* net : GraphicalNets) {
        if (!net->AllNetItems.empty() || !net->Lines.empty()) {
            kept.push_back(net);
            continue;
        }
        // The parent must forget the net before it is freed, or its list of sub-wires would hold a
        // dangling pointer.
        if (net->BusSectionParent) net->BusSectionParent->SubWires.Remove(net);
        FreeNet(net);
    }
    GraphicalNets.swap(kept);
    // Items that changed nets must point to the net that took them before the sheet numbers are
    // used.
    LinkItemsToNets();
    for (TNet* net : GraphicalNets)
        SetNetIndexes(*net, true, CounterB++);
}

// Moves each hidden net's items into the first graphical net with an item of that name, ports
// apart. A hidden net that finds no match becomes a graphical net itself, so it is among those
// HandNetsToDocument passes on.
void TSpatialAnalyser::MergeHiddenNets() {
    for (TNet*& hidden : HiddenNets) {
        const QString name = hidden->HiddenNetName;
        bool moved = false;
        for (TNet* net : GraphicalNets) {
            const bool named =
                std::any_of(net->AllNetItems.begin(), net->AllNetItems.end(), [&](TNetItem* item) {
                    return item->ObjectId != eIdPort && CompareAsciiNoCase(item->Id, name) == 0;
                });
            if (!named) continue;
            Report("TViolation_AddingItemsFromHiddenNetToNet", eError_AddingItemsFromHiddenNetToNet, {net});
            // Each further net of the same name is still reported, but the items have gone to the
            // first one. hidden must not be used for moving again after that.
            if (moved) continue;
            for (TNetItem* item : hidden->AllNetItems)
                net->AddNetItem(item);
            hidden->AllNetItems.clear();
            FOwnedNets.erase(std::remove(FOwnedNets.begin(), FOwnedNets.end(), hidden), FOwnedNets.end());
            // The emptied net is kept until Reset instead of being deleted now, so a pointer still
            // held to it stays valid until then.
            FRetiredNets.push_back(hidden);
            moved = true;
        }
        if (moved) hidden = nullptr;
    }
    // Done in a second loop, so that no hidden net is matched against another one just added to
    // GraphicalNets.
    for (TNet* hidden : HiddenNets) {
        if (!hidden) continue;
        GraphicalNets.push_back(hidden);
        Report("TViolation_AddingHiddenNet", eError_AddingHiddenNet, {hidden});
    }
    HiddenNets.clear();
}

// In a net that has a port, each power object gives way to an inferred net label made from it.
// Nets without a port are left as they are.
void TSpatialAnalyser::CheckPowerObjectScope() {
    for (TNet* net : GraphicalNets) {
        TNetItem* port = nullptr;
        for (TNetItem* item : net->AllNetItems)
            if (item->ObjectId == eIdPort) {
                port = item;
                break;
            }
        if (!port) continue;
        TNetItem* firstLabel = nullptr;
        // The new list is built in the old order, each label taking the place of its power object.
        // The replaced objects are dropped from the list only, not deleted.
        std::vector<TNetItem*> items;
        items.reserve(net->AllNetItems.size());
        for (TNetItem* item : net->AllNetItems) {
            if (item->ObjectId != eIdPowerObject) {
                items.push_back(item);
                continue;
            }
            auto label = std::make_unique<TNetItem>(item->OwnerDocument, eIdNetLabel);
            item->CopyItemTo(*label);
            label->SCHObjectHandle = item->SCHObjectHandle;
            label->Inferred = true;
            label->OwnerNetLogical = net;
            if (!firstLabel) firstLabel = label.get();
            // The plain pointer is stored before the label is moved to its owner, as label is
            // empty after the move.
            items.push_back(label.get());
            if (item->OwnerDocument)
                item->OwnerDocument->OwnedNetItems.push_back(std::move(label));
            else
                label.release();
        }
        // A net with a port but no power object keeps its list and is not reported.
        if (!firstLabel) continue;
        net->AllNetItems.swap(items);
        // One report for each net, whatever the number of objects replaced; it names the first new
        // label and the first port.
        Report("TViolation_PowerObjectScopeChange", eError_PowerObjectScopeChange, {net, firstLabel, port});
    }
}

} // namespace atlasdesk
