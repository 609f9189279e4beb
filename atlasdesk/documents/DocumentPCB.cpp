/*
 * Reads a board document, builds its connectivity and finishes an ECO by arranging what was added
 * in the board editor. BeginEco obtains the board handle and the placement grid, AddObjectByEco
 * passes objects on and records components and rooms, and EndEco does the layout. There
 * MatchAddedComponents pairs the recorded components with those on the board; only if all are
 * found are they placed to the right of the board, group by group, and the rooms fitted around
 * them. These steps share BoardHandle, the grid and the lists of added items, so they rely on
 * being called in that order.
 */
#include "atlasdesk/documents/DocumentPCB.h"

#include <algorithm>
#include <cmath>

#include "atlasdesk/documents/AnnotateSorter.h"
#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/ReaderPCB.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/PhysicalHierarchy.h"
#include "atlasdesk/model/ViolationKinds.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/PcbInterfaces.h"
#include "rtl/pcb/RT_PCBBoard.h"
#include "rtl/pcb/RT_PCBObjects.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/workspace/Rt_StrUtils.h"

namespace atlasdesk {

namespace {

// Both the limit to which placement coordinates are clamped and the starting value for the
// searches for smallest and largest edges.
constexpr int32_t cFarCoordinate = 999990000;
// Free space between the board and the first component, between neighbouring components, and added
// to each cell.
constexpr int32_t cPlacementGap = 500000;
constexpr int32_t cCellMargin = 50000;

struct TRect {
    int32_t L = 0, B = 0, R = 0, T = 0;
};

TRect BoundsOf(TPCBObject& Object) {
    TRect r;
    Object.GetBoundingRectangle(r.L, r.B, r.R, r.T);
    return r;
}

bool SameName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

TDocumentPCB::TDocumentPCB(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentPCB;
}

TDocumentPCB::~TDocumentPCB() = default;

std::unique_ptr<TSourceDocument> TDocumentPCB::CreateSameKind() {
    return std::make_unique<TDocumentPCB>(Project(), FullPath());
}

void TDocumentPCB::ClearModel() {
    TSourceDocument::ClearModel();
    ChannelClassMembers.clear();
}

void TDocumentPCB::ReadModel() {
    TReaderPCB reader(this);
    reader.Read();
}

// Asks the editor by path instead of relying on BoardHandle, which may be left from an earlier
// opening.
bool TDocumentPCB::DocumentIsLoaded() {
    if (FullPath().isEmpty()) return false;
    EnsurePcbEditorApi();
    return PcbApi_GetBoardHandleFromFullFileName(FullPath()) != 0;
}

bool TDocumentPCB::EnsureOpenInEditor() {
    EnsurePcbEditorApi();
    // Cleared first, so that every failing return leaves no stale handle behind.
    BoardHandle = 0;
    if (FullPath().isEmpty()) return false;
    // The client opens the document when the editor does not hold it yet.
    if (PcbApi_GetBoardHandleFromFullFileName(FullPath()) == 0) TSourceDocument::LoadDocument();
    EnsurePcbEditorApi();
    // Looked up again because the document may only just have been loaded; a load that failed
    // shows up here as 0.
    BoardHandle = PcbApi_GetBoardHandleFromFullFileName(FullPath());
    return BoardHandle != 0;
}

void TDocumentPCB::BuildConnectivity() {
    for (int32_t i = 0; i < Nets.GetCount(); ++i)
        if (auto* net = static_cast<TNet*>(Nets.GetItem(i))) net->Analyse();
    RebuildNetItemLists();
    CollectPortsAndCrossSheets();
    BuildBusStructure();
    BuildComponents();
}

// Sorts the parts by lower-case identifier so that equal ones become neighbours, then reports each
// neighbouring pair. Three parts with the same identifier thus give two violations, second with
// first and third with second.
void TDocumentPCB::CheckDuplicateUniqueIds() {
    std::vector<std::pair<QString, TPart*>> ids;
    for (int32_t i = 0; i < Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Parts.GetItem(i));
        if (!part) continue;
        QString text = part->UniqueIdPath + u'\\' + part->UniqueIdName;
        // Parts with neither path nor name share this one key, so two such parts are reported as
        // duplicates of each other.
        if (part->UniqueIdPath.isEmpty() && part->UniqueIdName.isEmpty()) text = QStringLiteral("$$$");
        ids.emplace_back(text.toLower(), part);
    }
    std::stable_sort(ids.begin(), ids.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (size_t i = 1; i < ids.size(); ++i)
        if (ids[i - 1].first == ids[i].first)
            SubmitViolationOfClass(QStringLiteral("TViolation_DuplicateUniqueIDs"), this,
                                   {{ids[i].second, ids[i - 1].second}, {}, {}, {}});
}

// ---------------------------------------------------------------- ECO

int32_t TDocumentPCB::SnapDown(int32_t Value, int32_t Grid) {
    const int64_t g = std::max(1, Grid);
    const int64_t t = int64_t(std::trunc(double(Value) / double(g)));
    return int32_t(t * g <= Value ? t * g : t * g - g);
}

// Smallest multiple of the grid that is not below Value: 7 on a grid of 5 gives 10, while -7 gives
// -5 with no correction. A grid of zero or less counts as 1 and leaves the value as it is.
int32_t TDocumentPCB::SnapUp(int32_t Value, int32_t Grid) {
    const int64_t g = std::max(1, Grid);
    const int64_t t = int64_t(std::trunc(double(Value) / double(g)));
    return int32_t(t * g >= Value ? t * g : t * g + g);
}

// Gives an empty pointer when the handle is 0, there is no server, or the object lacks the
// interface, so callers test the result before using it.
template <class I> InterfacePtr<I> TDocumentPCB::EditorInterface(TPcbHandle Handle) const {
    InterfacePtr<I> result;
    if (Handle == 0) return result;
    if (const InterfacePtr<IPCB_ServerInterface> server = PCBServer())
        Supports(server->ObjectSupports(reinterpret_cast<void*>(uintptr_t(Handle)), I::IID), result);
    return result;
}

bool TDocumentPCB::AddObjectByEco(int32_t Mode, TAbstractObject* Object) {
    // The editor's answer; the components and rooms it is to add are kept for placing.
    const bool result =
        TSourceDocument::AddObjectByECO(TECO_Mode(Mode), Object && Object->InheritsFrom(TConnective::StaticClass())
                                                              ? static_cast<TConnective*>(Object)
                                                              : nullptr);
    // Other modes only pass on the editor's answer. When performing, the object is recorded
    // whatever that answer was; a component that did not reach the board is noticed later by
    // MatchAddedComponents.
    if (Mode != eECO_PerformAction || !Object) return result;
    if (Object->ObjectId == eIdFullComponent) {
        auto* component = static_cast<TFullComponent*>(Object);
        const QString designator = component->GetPhysicalDesignator();
        // Sorted without regard to case; equal designators keep their order.
        const auto at = std::upper_bound(AddedComponents.begin(), AddedComponents.end(), designator,
                                         [](const QString& D, const auto& Entry) {
                                             return D.compare(Entry.first, Qt::CaseInsensitive) < 0;
                                         });
        AddedComponents.insert(at, {designator, component});
    } else if (Object->ObjectId == eIdRoom) {
        const QString name = static_cast<TRoom*>(Object)->RoomName;
        // A room is kept once however often it is added, since the list serves only for looking up
        // names.
        if (!AddedRooms.contains(name, Qt::CaseInsensitive)) {
            AddedRooms << name;
            AddedRooms.sort(Qt::CaseInsensitive);
        }
    }
    return result;
}

// Query(1) brings the values from the board into the wrapper, while Query(2) elsewhere in this
// class sends changed ones back. The grid is rounded to whole units; one that rounds to 0 is taken
// as 1 by SnapDown and SnapUp.
void TDocumentPCB::ReadPlacementGrid() {
    TPcbBoard board(BoardHandle);
    board.Query(1);
    PlacementGridX = int32_t(std::nearbyint(board.PlacementGridX()));
    PlacementGridY = int32_t(std::nearbyint(board.PlacementGridY()));
}

void TDocumentPCB::BeginEco() {
    TSourceDocument::BeginECO();
    AddedComponents.clear();
    BoardComponents.clear();
    // A handle that is already held is kept; the editor is asked only when there is none.
    if (!BoardHandle) EnsureOpenInEditor();
    ReadPlacementGrid();
}

void TDocumentPCB::EndEco() {
    // All or nothing: one component missing from the board means that none is placed and no room
    // is changed.
    if (MatchAddedComponents()) {
        PlaceAddedComponents();
        FitRoomsToComponents();
    }
    // What this ECO added stays with it: the next one starts from nothing.
    BoardComponents.clear();
    AddedComponents.clear();
    AddedRooms.clear();
    TSourceDocument::EndECO();
    if (!DocumentIsLoaded()) TSourceDocument::LoadDocument();
}

// The pointer returned belongs to BoardComponents and is dead once that map is cleared at the
// beginning or end of an ECO.
TPCBComponentEx* TDocumentPCB::BoardComponentOf(TFullComponent* Component) const {
    const auto found = BoardComponents.find(Component);
    return found == BoardComponents.end() ? nullptr : found->second.get();
}

// Goes once through the components on the board and keeps a wrapper for those whose designator,
// ignoring case, is among the added ones. Returns true only when every added component has a
// wrapper, which the placing code needs because it dereferences them without a test.
bool TDocumentPCB::MatchAddedComponents() {
    const TPcbHandle iterator =
        PcbApi_CreateIterator(BoardHandle, uint8_t(eComponentObject), uint8_t(0), LayerOrdinalToLayerId(0));
    if (iterator) {
        for (TPcbHandle h = PcbApi_GetFirstObject(iterator); h; h = PcbApi_GetNextObject(iterator)) {
            auto wrapper = std::make_unique<TPCBComponentEx>(h);
            wrapper->Query(1);
            QString designator;
            wrapper->GetName(designator);
            const auto found = std::find_if(AddedComponents.begin(), AddedComponents.end(),
                                            [&](const auto& E) { return SameName(E.first, designator); });
            if (found != AddedComponents.end()) BoardComponents[found->second] = std::move(wrapper);
        }
        PcbApi_DestroyIterator(iterator);
    }
    QStringList missing;
    for (const auto& [designator, component] : AddedComponents)
        if (!BoardComponentOf(component)) missing << component->GetLongDescriptor();
    if (missing.isEmpty()) return true;
    missing.sort();
    QString message = QStringLiteral("Failed To Add ") + QString::number(missing.size()) +
                      QStringLiteral(" Components") + u'\r';
    // Descriptions are listed only for a short list: 3 missing give the count and three lines, 12
    // give the count alone.
    if (missing.size() < 10)
        for (const QString& description : missing)
            message += description + u'\r';
    ShowError(message);
    return false;
}

// Finds where the board ends, then places the added components beside it, one group for each owner
// document. The extent comes from the board outline, failing that from the tracks on the keep-out
// layer, and failing that from a fixed rectangle.
void TDocumentPCB::PlaceAddedComponents() {
    TRect board;
    bool haveBoard = false;
    if (const InterfacePtr<IPCB_Board> b = EditorInterface<IPCB_Board>(BoardHandle)) {
        InterfacePtr<IPCB_BoardOutline> outline;
        if (Supports(b->GetState_BoardOutline().Get(), outline)) {
            const TPcbCoordRect r = outline->BoundingRectangle();
            board.L = r.left;
            board.B = r.bottom;
            board.R = r.right;
            board.T = r.top;
            haveBoard = true;
        }
    }
    if (!haveBoard) {
        // Starts inside out, so the first track measured replaces all four sides.
        TRect extremes{cFarCoordinate, cFarCoordinate, -cFarCoordinate, -cFarCoordinate};
        TPcbTrack track;
        const TPcbHandle iterator =
            CreateIteratorOnLayer(BoardHandle, uint8_t(eTrackObject), uint8_t(0), uint8_t(eV6_KeepOutLayer));
        if (iterator) {
            for (TPcbHandle h = PcbApi_GetFirstObject(iterator); h; h = PcbApi_GetNextObject(iterator)) {
                track.SetHandle(h);
                const TRect r = BoundsOf(track);
                extremes = {std::min(extremes.L, r.L), std::min(extremes.B, r.B), std::max(extremes.R, r.R),
                            std::max(extremes.T, r.T)};
                haveBoard = true;
            }
            PcbApi_DestroyIterator(iterator);
        }
        board = haveBoard ? extremes : TRect{10000000, 10000000, 110000000, 90000000};
    }
    // Only the right and bottom edges matter here. With the fixed rectangle, placing starts at x =
    // 110000000 + 500000 = 110500000 and y = 10000000.
    int32_t cx = board.R + cPlacementGap, cy = board.B;

    // Each owner is entered once; a component without an owner document joins no group and so
    // stays where the editor put it.
    std::vector<TSourceDocument*> groups;
    for (const auto& [designator, component] : AddedComponents)
        if (TSourceDocument* owner = GetLogicalOwnerDocument(component);
            owner && std::find(groups.begin(), groups.end(), owner) == groups.end())
            groups.push_back(owner);
    auto channelPath = [](TSourceDocument* D) {
        return D->Project() ? GetChannelInstancePath(*D) : QString();
    };
    // Ordered by channel path, then by instance name, then by file path, each deciding only when
    // the ones before it are equal. The order fixes which group lies nearest the bottom of the
    // board.
    std::stable_sort(groups.begin(), groups.end(), [&](TSourceDocument* A, TSourceDocument* B) {
        if (int c = CompareStringsNatural(channelPath(A), channelPath(B), false)) return c < 0;
        if (int c = CompareStringsNatural(A->PhysicalInstanceName, B->PhysicalInstanceName, false))
            return c < 0;
        return CompareStringsNatural(A->FullPath(), B->FullPath(), false) < 0;
    });
    for (TSourceDocument* group : groups) {
        std::vector<TFullComponent*> members;
        for (const auto& [designator, component] : AddedComponents)
            if (GetLogicalOwnerDocument(component) == group && BoardComponentOf(component))
                members.push_back(component);
        // PlaceGroup raises cy to the top of the space it used and leaves cx alone, so the groups
        // stack upwards from the same left edge.
        PlaceGroup(group, members, cx, cy);
    }
}

// Lets the editor place the name and comment texts, then puts visibility and autoposition settings
// back, so that only the positions of the texts change. The settings are altered in the wrapper
// and sent by apply before each call.
void TDocumentPCB::ApplyAutoposition(TPCBComponentEx& C) {
    const uint8_t nameAutoPos = C.NameAutoPos, commentAutoPos = C.CommentAutoPos;
    auto apply = [&] {
        C.Query(2);
        PcbApi_QueryComponent_ApplyAutopositionNameComment(C.GetHandle());
    };
    // Replaces a manual setting for the moment, since it names no position to move to; any other
    // setting is left as the component has it.
    auto manualTo = [](uint8_t& AutoPos, uint8_t Position) {
        if (AutoPos == eAutoPos_Manual) AutoPos = Position;
    };
    // The editor moves only the texts shown: hidden ones are shown for the moment.
    if (C.NameOn && !C.CommentOn) {
        // Two passes: the first runs with both texts shown, the second with the comment hidden
        // again, so the name gets its final place as it will be seen.
        C.CommentOn = true;
        manualTo(C.CommentAutoPos, eAutoPos_BottomLeft);
        apply();
        C.CommentOn = false;
        manualTo(C.NameAutoPos, eAutoPos_TopLeft);
        apply();
    } else if (C.NameOn == C.CommentOn) {
        // With both shown or both hidden one pass does for the two texts.
        const bool shown = C.NameOn;
        C.NameOn = C.CommentOn = true;
        manualTo(C.NameAutoPos, eAutoPos_TopLeft);
        manualTo(C.CommentAutoPos, eAutoPos_BottomLeft);
        apply();
        C.NameOn = C.CommentOn = shown;
    } else {
        C.NameOn = true;
        manualTo(C.NameAutoPos, eAutoPos_TopLeft);
        apply();
        C.NameOn = false;
        manualTo(C.CommentAutoPos, eAutoPos_BottomLeft);
        apply();
    }
    // The last Query sends the saved settings; without it the editor would keep the temporary
    // ones.
    C.NameAutoPos = nameAutoPos;
    C.CommentAutoPos = commentAutoPos;
    C.Query(2);
}

// Turns components that are wider than tall by 90 degrees, so that they stand upright and take
// less width. Each component must have a wrapper in BoardComponents, which PlaceAddedComponents
// ensures when it collects the members.
void TDocumentPCB::RotateWideComponents(std::vector<TFullComponent*>& Components) {
    for (TFullComponent* component : Components) {
        TPCBComponentEx& c = *BoardComponentOf(component);
        ApplyAutoposition(c);
        const TRect r = BoundsOf(c);
        // Measured after the texts are positioned. A box 300 wide and 100 high is turned, a square
        // one is not.
        if (std::abs(r.T - r.B) >= std::abs(r.R - r.L)) continue;
        const InterfacePtr<IPCB_Component> editor = EditorInterface<IPCB_Component>(c.GetHandle());
        if (!editor) continue;
        // The texts keep the rotation they had.
        TPcbText name(c.NameHandle), comment(c.CommentHandle);
        name.Query(1);
        comment.Query(1);
        const double nameRotation = name.Rotation, commentRotation = comment.Rotation;
        editor->BeginModify();
        c.Rotation += 90;
        c.Query(2);
        for (auto [text, rotation] : {std::pair{&name, nameRotation}, std::pair{&comment, commentRotation}}) {
            if (!text->GetHandle()) continue;
            // Read again after the component was turned, so that writing the text back changes its
            // rotation and does not restore its earlier position.
            text->Query(1);
            text->Rotation = rotation;
            text->Query(2);
        }
        editor->EndModify();
    }
}

// Works in two passes: the first finds a cell large enough for any component of the group, the
// second moves the components. CY comes in as the bottom of the free space and goes out as its
// top; an empty group leaves it unchanged.
void TDocumentPCB::PlaceGroup(TSourceDocument* Group, std::vector<TFullComponent*>& Components, int32_t& CX,
                              int32_t& CY) {
    if (Components.empty()) return;
    RotateWideComponents(Components);
    const std::vector<TPart*> sorted =
        SortForAnnotation(Group, std::vector<TPart*>(Components.begin(), Components.end()), 2, false);

    int32_t cellWidth = 0, cellHeight = 0;
    for (TPart* part : sorted) {
        TPCBComponentEx& c = *BoardComponentOf(static_cast<TFullComponent*>(part));
        ApplyAutoposition(c);
        const TRect r = BoundsOf(c);
        // Edges are widened by the margin and snapped outwards, so the cell still covers a
        // component after its position has been snapped.
        const int32_t l = SnapDown(r.L - cCellMargin, PlacementGridX),
                      b = SnapDown(r.B - cCellMargin, PlacementGridY);
        const int32_t rr = SnapUp(r.R + cCellMargin, PlacementGridX),
                      t = SnapUp(r.T + cCellMargin, PlacementGridY);
        cellWidth = std::max(cellWidth, rr - l);
        cellHeight = std::max(cellHeight, t - b);
    }
    cellWidth += cPlacementGap;
    cellHeight += cPlacementGap;
    // The gap added above keeps cellWidth positive, so the division is sound. With CX at 110500000
    // and a cell width of 1000000, this gives 889490000 / 1000000 = 889.
    const int32_t perRow = std::max(1, (cFarCoordinate - CX) / cellWidth);
    // One more than the whole rows: 10 components at 4 to a row give 10 / 4 + 1 = 3, and 8 also
    // give 3, which leaves a spare row as distance to the next group.
    const int32_t rows = int32_t(sorted.size()) / perRow + 1;
    // Rows of a large ECO may reach past the editor's coordinates: held at its edge.
    CY = int32_t(std::min<int64_t>(int64_t(CY) + int64_t(cellHeight) * rows, cFarCoordinate));

    // Kept in 64 bits because the widths add up without a bound; the value is clamped only when it
    // becomes a coordinate.
    int64_t x = CX;
    for (size_t i = 0; i < sorted.size(); ++i) {
        auto* component = static_cast<TFullComponent*>(sorted[i]);
        TPCBComponentEx& c = *BoardComponentOf(component);
        ApplyAutoposition(c);
        const TRect r = BoundsOf(c);
        // The position is that of the reference point, not of the left edge, so their distance is
        // added: with the reference at 1200, the left edge at 1000 and x at 5000, the reference
        // goes to 5200 before snapping.
        c.SetX(SnapUp(int32_t(std::clamp<int64_t>(x + (c.GetX() - r.L), -cFarCoordinate, cFarCoordinate)),
                      PlacementGridX));
        // Aligns the top edge in the same way, lowered by one cell height per full row: at 4 to a
        // row, index 5 gives 5 / 4 = 1 and lies one cell below CY.
        const int64_t y = int64_t(CY) + (c.GetY() - r.T) - int64_t(i) / perRow * cellHeight;
        c.SetY(SnapUp(int32_t(std::clamp<int64_t>(y, -cFarCoordinate, cFarCoordinate)), PlacementGridY));
        c.ChannelOffset = component->ChannelOffset;
        if (const InterfacePtr<IPCB_Component> editor = EditorInterface<IPCB_Component>(c.GetHandle())) {
            editor->BeginModify();
            c.Query(2);
            editor->EndModify();
        }
        // Measured again after the move, so the next component follows the real width of this one
        // and not the width of the cell.
        const TRect placed = BoundsOf(c);
        x += int64_t(std::abs(placed.R - placed.L)) + cPlacementGap;
    }
}

// For each component class named like an added room, takes the box around its members and writes
// it into the confinement rule of the same name. Classes without such a rule are passed over.
void TDocumentPCB::FitRoomsToComponents() {
    const TPcbHandle classes =
        PcbApi_CreateIterator(BoardHandle, uint8_t(eClassObject), uint8_t(0), LayerOrdinalToLayerId(0));
    if (!classes) return;
    // Handles are collected first, so that the class iterator is closed before the loop opens
    // iterators over the rules.
    std::vector<TPcbHandle> handles;
    for (TPcbHandle h = PcbApi_GetFirstObject(classes); h; h = PcbApi_GetNextObject(classes))
        handles.push_back(h);
    PcbApi_DestroyIterator(classes);
    for (TPcbHandle h : handles) {
        TPCBObjectClass cls(h);
        cls.Query(1);
        if (cls.SuperClass || cls.MemberKind != eClassMemberKind_Component ||
            !AddedRooms.contains(cls.Name(), Qt::CaseInsensitive))
            continue;
        TRect bounds{cFarCoordinate, cFarCoordinate, 0, 0};
        bool measured = false;
        // Members are names and are looked up among the components of this ECO only; those that
        // were on the board before do not widen the box.
        for (const QString& member : cls.Members)
            for (const auto& [designator, component] : AddedComponents) {
                if (!SameName(designator, member)) continue;
                TPCBComponentEx* c = BoardComponentOf(component);
                if (!c) {
                    ShowError(QStringLiteral("Failed To Find Component ") + component->GetLongDescriptor());
                    continue;
                }
                const TRect r = BoundsOf(*c);
                bounds = {std::min(bounds.L, r.L), std::min(bounds.B, r.B), std::max(bounds.R, r.R),
                          std::max(bounds.T, r.T)};
                measured = true;
            }
        // With no member measured the box still holds its starting values, which must not reach
        // the rule.
        if (!measured) continue;
        // Snapped outwards: on a grid of 100000, a left edge of 1230000 becomes 1180000 with the
        // margin and then 1100000, and a right edge of 1560000 becomes 1610000 and then 1700000.
        const TRect room{SnapDown(bounds.L - cCellMargin, PlacementGridX),
                         SnapDown(bounds.B - cCellMargin, PlacementGridY),
                         SnapUp(bounds.R + cCellMargin, PlacementGridX),
                         SnapUp(bounds.T + cCellMargin, PlacementGridY)};
        const TPcbHandle rules =
            PcbApi_CreateIterator(BoardHandle, uint8_t(eRuleObject), uint8_t(0), LayerOrdinalToLayerId(0));
        TPcbHandle found = 0;
        TPcbRuleEx rule;
        for (TPcbHandle r = rules ? PcbApi_GetFirstObject(rules) : 0; r && !found;
             r = PcbApi_GetNextObject(rules)) {
            rule.SetHandle(r);
            rule.Query(1);
            if (rule.RuleKind == eRule_ConfinementConstraint && SameName(rule.Name(), cls.Name())) found = r;
        }
        if (rules) PcbApi_DestroyIterator(rules);
        if (!found) continue;
        uint8_t style = 0, layer = 0;
        TRect old;
        // Read with 1 before writing with 0: style and layer are fetched here and handed back
        // unchanged below, so only the rectangle differs.
        PcbApi_QueryRuleConfinementConstraint(1, found, &style, &old.L, &old.B, &old.R, &old.T, &layer);
        const InterfacePtr<IPCB_Rule> editor = EditorInterface<IPCB_Rule>(found);
        if (!editor) continue;
        // A copy that can be changed, as the call takes pointers to its sides and room is
        // constant.
        TRect fitted = room;
        editor->BeginModify();
        PcbApi_QueryRuleConfinementConstraint(0, found, &style, &fitted.L, &fitted.B, &fitted.R, &fitted.T,
                                              &layer);
        editor->EndModify();
    }
}

void RegisterPcbDocumentClasses() {
    // Initialised on the first call only, so calling this again does not register the class twice.
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentPCB, [](TProject* p, const QString& path) {
            return std::unique_ptr<TSourceDocument>(std::make_unique<TDocumentPCB>(p, path));
        });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk
