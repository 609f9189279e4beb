// The fake PCB editor's flat PcbApi_ functions over the boards it read.
#include <type_traits>

#include <QStringList>

#include "platform/Modules.h"
#include "rtl/pcb/RT_PCBApiProcs.h"
#include "testing/fakes/FakeTrackwell/TrackwellObjects.h"

using namespace fake_trackwell;

// Answers the PCB editor's flat C-style calls from in-memory board objects, so that code bound to
// those calls can run against boards read into the fake. A handle is turned into an object through
// Obj, and the query functions then copy fields out when Mode is 1; where writing is supported,
// other modes store the caller's values in the object. Many changes also leave a line through
// Record, which makes the order and content of writes observable. Iterators live in the shared
// gIterators table from creation until they are destroyed. The static assertions at the end tie
// each listed signature to the binding's own type.
#define FAKE_BASE(o)                                                                                         \
    Exchange(Mode, StateWord, o->StateWord);                                                                 \
    Exchange(Mode, Word22, o->Word22);                                                                       \
    Exchange(Mode, LayerId, o->LayerId);                                                                     \
    Exchange(Mode, Int25, o->Int25);                                                                         \
    Exchange(Mode, Byte24, o->Byte24);                                                                       \
    Exchange(Mode, Int29, o->Int29)

// Opens a function that returns an int32_t status: it declares timed and o in the caller's scope
// and leaves the whole function with 1 when the handle is unknown. Being several statements, it
// must stand at function level, once, and never as the body of an if. Functions returning a handle
// or a bool spell the lookup out, because 1 would there pass for a valid handle or for success.
#define FAKE_OBJECT(H)                                                                                       \
    TTimed timed;                                                                                            \
    TObj* o = Obj(H);                                                                                        \
    if (!o) return 1

// Looks the path up as the caller gave it. An unknown path gives 0, the value that means no object
// throughout these handle functions.
RACKMERE_EXPORT TPcbHandle PcbApi_GetBoardHandleFromFullFileName(const uint8_t* FileName) {
    TTimed timed;
    const auto found = gBoardsByPath.find(Text(FileName));
    return found == gBoardsByPath.end() ? 0 : found->second;
}

// The fake's libraries are boards opened as such: none fails to read.
RACKMERE_EXPORT int32_t PcbApi_GetLibraryReadError(const uint8_t*, char*, int32_t, int32_t*) {
    return 1;
}

RACKMERE_EXPORT int32_t PcbApi_QueryBoard(uint8_t Mode, TPcbHandle Board, int32_t*, uint8_t* FileName,
                                          uint8_t*, int32_t* XOrigin, int32_t* YOrigin, int32_t*, int32_t*,
                                          uint8_t*, uint32_t*, int32_t*) {
    // The handle is checked before the mode, so an unknown board returns 1 in any mode, while a
    // write to a known board returns 0 and changes nothing.
    FAKE_OBJECT(Board);
    if (Mode != 1) return 0;
    // The file name and origin are the values filled in here. The unnamed output parameters keep
    // whatever the caller put in them, so they must be initialised before the call.
    PutText(FileName, o->FileName);
    *XOrigin = o->X;
    *YOrigin = o->Y;
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardGridsEx(uint8_t Mode, TPcbHandle Board, TPcbApiGridsRecord* Grids) {
    FAKE_OBJECT(Board);
    // Grids go one way, from board to caller. Another mode still returns 0, but neither the record
    // nor the board changes.
    if (Mode == 1) {
        Grids->PlacementGridX = o->PlacementGridX;
        Grids->PlacementGridY = o->PlacementGridY;
    }
    return 0;
}
// This and the other board option queries that just return 0 report success without touching their
// outputs, even for an unknown handle. A caller therefore goes on with the values it had set
// beforehand.
RACKMERE_EXPORT int32_t PcbApi_QueryBoardSplitPlaneMode(uint8_t, TPcbHandle, int32_t*) {
    return 0;
}
// Mode comes last here and Board first, unlike the neighbouring queries. The count is the upper
// bound for the index of PcbApi_QueryBoardLayerPairAt.
RACKMERE_EXPORT int32_t PcbApi_QueryBoardLayerPairsCount(TPcbHandle Board, int32_t* Count, uint8_t Mode) {
    FAKE_OBJECT(Board);
    if (Mode == 1) *Count = int32_t(o->LayerPairs.size());
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardLayerPairAt(uint8_t Mode, TPcbHandle Board, int32_t Index,
                                                     uint32_t* Layer1, uint32_t* Layer2, uint8_t*, uint8_t*) {
    FAKE_OBJECT(Board);
    // The sign is tested before the cast to size_t, which would turn -1 into a huge number. With
    // two pairs, indexes 0 and 1 answer and 2 returns 1, leaving both layer outputs untouched.
    if (Mode != 1 || Index < 0 || size_t(Index) >= o->LayerPairs.size()) return 1;
    *Layer1 = uint32_t(o->LayerPairs[size_t(Index)].first);
    *Layer2 = uint32_t(o->LayerPairs[size_t(Index)].second);
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardLayerInfo(uint8_t, TPcbHandle, uint8_t, uint8_t*, uint8_t*,
                                                   int32_t*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardExternalDielectrics(uint8_t, TPcbHandle, uint8_t*, uint8_t*, double*,
                                                             int32_t*, uint8_t*, uint8_t*, double*,
                                                             int32_t*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardEngineeringChangeOrderOptions(uint8_t, TPcbHandle, uint8_t*,
                                                                       uint8_t*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardOutputOptions(uint8_t, TPcbHandle, TPcbApiOutputOptionsRecord*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardOutputOptionsPlotLayers(uint8_t, TPcbHandle, uint8_t, uint8_t*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardOutputOptionsFlipLayers(uint8_t, TPcbHandle, uint8_t, uint8_t*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardGerberOptions(uint8_t, TPcbHandle, TPcbApiValuesRecord19*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardPrinterOptions(uint8_t, TPcbHandle, TPcbApiValuesRecord26*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardPrinterOptionsPlotterPen(uint8_t, TPcbHandle, uint8_t, int32_t*,
                                                                  int32_t*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardPrinterOptionsCompositeLayer(uint8_t, TPcbHandle, uint8_t, int32_t*,
                                                                      int32_t*, int32_t*, int32_t*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBoardAdvancedPlacerOptions(uint8_t, TPcbHandle, TPcbApiValuesRecord6*) {
    return 0;
}

namespace {
// Shared by the signal layer and internal plane queries, which differ just in their parameter
// lists. Layers are found by ordinal, and the previous and next ordinals let a caller walk the
// stack from one record to another.
int32_t QueryLayerRecord(uint8_t Mode, uint8_t Ordinal, TPcbHandle Board, uint8_t* Name, uint8_t* Previous,
                         uint8_t* Next) {
    FAKE_OBJECT(Board);
    const auto found = o->Layers.find(Ordinal);
    // Unlike the board queries, a write is refused with 1 here, the same answer as for an ordinal
    // the board doesn't have.
    if (Mode != 1 || found == o->Layers.end()) return 1;
    // The name is read from the layer's stored record by key, as are the neighbours. A missing
    // prev or next key reads as 0, and the casts keep just the low byte of each number.
    PutText(Name, found->second.value("name").toString());
    *Previous = uint8_t(found->second.value("prev").toInt());
    *Next = uint8_t(found->second.value("next").toInt());
    return 0;
}
} // namespace

RACKMERE_EXPORT int32_t PcbApi_QueryLayer(uint8_t Mode, uint8_t Ordinal, TPcbHandle Board, uint8_t* Name,
                                          int32_t*, uint8_t*, uint8_t*, uint8_t* Previous, uint8_t* Next,
                                          uint16_t*) {
    return QueryLayerRecord(Mode, Ordinal, Board, Name, Previous, Next);
}
// Planes and layers are kept in the same Layers table, so this answers for any ordinal found
// there, whether or not it belongs to a plane.
RACKMERE_EXPORT int32_t PcbApi_QueryInternalPlane(uint8_t Mode, uint8_t Ordinal, TPcbHandle Board,
                                                  uint8_t* Name, int32_t*, uint8_t*, uint8_t*,
                                                  uint8_t* Previous, uint8_t* Next, uint16_t*, uint8_t*) {
    return QueryLayerRecord(Mode, Ordinal, Board, Name, Previous, Next);
}
// Returns 1 for each layer, so a caller gets no dielectric data and its outputs stay as they were.
RACKMERE_EXPORT int32_t PcbApi_QueryLayerDielectric(uint8_t, uint8_t, TPcbHandle, uint8_t*, uint8_t*, double*,
                                                    int32_t*) {
    return 1;
}

// Collects the matching handles once, at creation. Objects added afterwards don't show up in an
// existing iterator. Each iterator stays in gIterators until PcbApi_DestroyIterator is called with
// its handle.
RACKMERE_EXPORT TPcbHandle PcbApi_CreateIterator(TPcbHandle Handle, uint8_t ObjectId, uint8_t,
                                                 uint32_t LayerId) {
    TTimed timed;
    TObj* o = Obj(Handle);
    if (!o) return 0;
    TIter it;
    // On a board the objects come from its list for the requested kind. LayerId 0 means no layer
    // filter; any other value must equal the object's LayerId exactly, so it isn't treated as a
    // mask of several layers.
    if (o->Kind == cBoardKind) {
        for (TPcbHandle h : o->ByKind[ObjectId])
            if (LayerId == 0 || Obj(h)->LayerId == LayerId) it.Items.push_back(h);
    } else if (o->Kind == 9 && ObjectId == 2) {
        it.Items = o->Pads;
    }
    // A container and kind that match neither branch still get a valid, empty iterator, so the
    // caller sees 0 from the first fetch rather than a failed creation. The counter is raised
    // before use, which gives each new iterator its own handle.
    const TPcbHandle id = ++gNextIterator;
    gIterators[id] = std::move(it);
    return id;
}
// Rewinds, then hands out the first item and steps past it, so calling it again restarts the walk.
// With items 7 and 9 it returns 7 and leaves Next at 1; PcbApi_GetNextObject then returns 9, and
// after that 0.
RACKMERE_EXPORT TPcbHandle PcbApi_GetFirstObject(TPcbHandle Iterator) {
    TTimed timed;
    const auto found = gIterators.find(Iterator);
    if (found == gIterators.end()) return 0;
    found->second.Next = 0;
    // The empty test must come before the indexing, since an iterator over nothing has no element
    // 0.
    return found->second.Items.empty() ? 0 : found->second.Items[found->second.Next++];
}
// Without a preceding PcbApi_GetFirstObject this starts at the first item, as Next begins there
// for a fresh iterator. Past the end it keeps returning 0 and no longer advances.
RACKMERE_EXPORT TPcbHandle PcbApi_GetNextObject(TPcbHandle Iterator) {
    TTimed timed;
    const auto found = gIterators.find(Iterator);
    if (found == gIterators.end()) return 0;
    TIter& it = found->second;
    return it.Next < it.Items.size() ? it.Items[it.Next++] : 0;
}
// erase reports how many entries it removed, so the first call returns 0 for success and a second
// call with the same handle returns 1.
RACKMERE_EXPORT int32_t PcbApi_DestroyIterator(TPcbHandle Iterator) {
    TTimed timed;
    return gIterators.erase(Iterator) ? 0 : 1;
}
// An unknown handle gives 0, so a caller can use this to test whether a handle still names an
// object.
RACKMERE_EXPORT uint8_t PcbApi_GetObjectIdFromObjectHandle(TPcbHandle Handle) {
    TTimed timed;
    const TObj* o = Obj(Handle);
    return o ? o->Kind : 0;
}
// With no return value, an unknown handle goes unreported: Bits simply keeps the caller's value.
// The same holds for PcbApi_GetObjectBitField3.
RACKMERE_EXPORT void PcbApi_GetObjectBitField2(uint8_t Mode, TPcbHandle Handle, uint8_t* Bits) {
    TTimed timed;
    if (TObj* o = Obj(Handle)) Exchange(Mode, Bits, o->Bits2);
}
RACKMERE_EXPORT void PcbApi_GetObjectBitField3(uint8_t Mode, TPcbHandle Handle, uint8_t* Bits) {
    TTimed timed;
    if (TObj* o = Obj(Handle)) Exchange(Mode, Bits, o->Bits3);
}
RACKMERE_EXPORT int32_t PcbApi_QueryPrimitive(uint8_t Mode, TPcbHandle Handle, uint16_t* StateWord,
                                              uint16_t* Word22, uint32_t* LayerId, int32_t* Int25,
                                              int32_t* Int29, uint8_t* Byte24) {
    FAKE_OBJECT(Handle);
    // FAKE_BASE picks up the parameters by name, not position, so this function may list them in
    // another order than PCBAPI_BASE does. Renaming one of them, or Mode, breaks the expansion.
    FAKE_BASE(o);
    return 0;
}
// Both end points travel in either direction: X and Y hold the first, X2 and Y2 the second. Other
// object kinds use the same four fields for different things, such as a pad's size or a rule's
// rectangle.
RACKMERE_EXPORT int32_t PcbApi_QueryTrack(uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t* X1,
                                          int32_t* Y1, int32_t* X2, int32_t* Y2, int32_t*, int32_t*, int32_t*,
                                          int32_t*) {
    FAKE_OBJECT(Handle);
    FAKE_BASE(o);
    Exchange(Mode, X1, o->X);
    Exchange(Mode, Y1, o->Y);
    Exchange(Mode, X2, o->X2);
    Exchange(Mode, Y2, o->Y2);
    return 0;
}
// Arcs, fills and regions: kinds the fake boards never hold.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
RACKMERE_EXPORT int32_t PcbApi_QueryArc(uint8_t, TPcbHandle, PCBAPI_BASE, int32_t*, int32_t*, int32_t*,
                                        double*, double*, int32_t*, int32_t*) {
    return 1;
}
RACKMERE_EXPORT int32_t PcbApi_QueryFill(uint8_t, TPcbHandle, PCBAPI_BASE, int32_t*, int32_t*, int32_t*,
                                         int32_t*, int32_t*, double*) {
    return 1;
}
RACKMERE_EXPORT int32_t PcbApi_QueryRegion(uint8_t, TPcbHandle, uint8_t*, PCBAPI_BASE, int32_t*) {
    return 1;
}
#pragma GCC diagnostic pop
// Refuses with 1 for every handle, as do the other queries here that return 1 without looking the
// object up. Their outputs stay untouched.
RACKMERE_EXPORT int32_t PcbApi_QueryVia(uint8_t, TPcbHandle, uint16_t*, uint16_t*, uint8_t*, int32_t*,
                                        uint8_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, uint8_t*,
                                        uint8_t*, uint8_t*, uint8_t*) {
    return 1;
}
RACKMERE_EXPORT int32_t PcbApi_QueryText(uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t* X, int32_t* Y,
                                         int32_t*, int32_t*, double* Rotation, bool*, uint8_t* TextBuffer,
                                         int32_t*, int32_t*, int32_t*) {
    FAKE_OBJECT(Handle);
    FAKE_BASE(o);
    Exchange(Mode, X, o->X);
    Exchange(Mode, Y, o->Y);
    Exchange(Mode, Rotation, o->Rotation);
    // The text itself can be read but not changed: a write ignores TextBuffer. The line is
    // recorded after the exchanges, so it shows the rotation the object now holds.
    if (Mode == 1)
        PutText(TextBuffer, o->Name);
    else
        Record(QStringLiteral("QueryText %1 %2 Rotation=%3").arg(Mode).arg(o->Name).arg(o->Rotation));
    return 0;
}
// Not answered, so texts keep their own font defaults.
RACKMERE_EXPORT int32_t PcbApi_QueryTrueTypeTextInfo(uint8_t, TPcbHandle, bool*, uint8_t*, bool*, bool*,
                                                     bool*, int32_t*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryBarCodeTextInfo(uint8_t, TPcbHandle, uint8_t*, uint8_t*, uint8_t*,
                                                    uint8_t*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryEmbeddedBoard(uint8_t, TPcbHandle, uint16_t*, uint16_t*, uint8_t*,
                                                  int32_t*, int32_t*, uint8_t*, int32_t*, bool*, uint8_t*) {
    return 1;
}
RACKMERE_EXPORT int32_t PcbApi_QueryCoordinate(uint8_t, TPcbHandle, uint16_t*, uint16_t*, uint8_t*, int32_t*,
                                               int32_t*, uint32_t*, int32_t*) {
    return 1;
}
// Succeeds without filling anything in, so a caller goes on to a dimension's references, which the
// two functions below make up.
RACKMERE_EXPORT int32_t PcbApi_QueryDimension(uint8_t, TPcbHandle, uint16_t*, uint16_t*, uint8_t*, int32_t*,
                                              int32_t*, int32_t*, int32_t*, uint32_t*, int32_t*, uint8_t*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryExtDimension(uint8_t, TPcbHandle, uint8_t*, TPcbApiExtDimensionRecord*) {
    return 0;
}
// A dimension of the fake reports 250 references, each (index, index + 1, index + 2, index + 3).
RACKMERE_EXPORT int32_t PcbApi_References_Count(uint8_t Mode, TPcbHandle, int32_t* Count) {
    if (Mode == 1) *Count = 250;
    return 0;
}
// The index isn't held against the reported count, and Values must have room for four numbers.
// Index 249, the last one counted, gives 249, 250, 251 and 252.
RACKMERE_EXPORT int32_t PcbApi_References_At(uint8_t Mode, TPcbHandle, int32_t Index, int32_t* Values) {
    if (Mode != 1) return 0;
    for (int i = 0; i < 4; ++i)
        Values[i] = Index + i;
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryFromTo(uint8_t, TPcbHandle, uint16_t*, int32_t*, int32_t*, bool*,
                                           int32_t*, int32_t*, bool*, int32_t*) {
    return 1;
}
RACKMERE_EXPORT int32_t PcbApi_QueryManualFromTo(uint8_t, TPcbHandle, uint16_t*, uint8_t*, uint8_t*, uint8_t*,
                                                 int32_t*) {
    return 1;
}
// Position and base fields go both ways. Size, shape and name are given out but not taken back, so
// a write changes none of them even if the caller altered the record; the swap text is the one
// record field stored.
RACKMERE_EXPORT int32_t PcbApi_QueryPad(uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t* X, int32_t* Y,
                                        TPcbApiPadRecord* Pad) {
    FAKE_OBJECT(Handle);
    FAKE_BASE(o);
    Exchange(Mode, X, o->X);
    Exchange(Mode, Y, o->Y);
    if (Mode == 1) {
        // The object has a single size and shape, so top, middle and bottom all report the same
        // values. X2 and Y2 serve as the pad's width and height.
        Pad->TopXSize = Pad->MidXSize = Pad->BottomXSize = o->X2;
        Pad->TopYSize = Pad->MidYSize = Pad->BottomYSize = o->Y2;
        Pad->TopShape = Pad->MidShape = Pad->BottomShape = o->Shape;
        // The record's texts have a fixed size, hence the explicit limit of 21 passed to PutText
        // for both.
        PutText(Pad->Name.Bytes, o->Name, 21);
        PutText(Pad->Text1.Bytes, o->SwapText, 21);
    } else {
        Record(QStringLiteral("QueryPad %1 %2").arg(Mode).arg(o->Name));
        // A written swap text is the board's own from now on; its clearing is journalled.
        const QString swapText = Text(Pad->Text1.Bytes);
        // Compare before storing, or the change could no longer be seen. Writing the same text
        // back leaves just the QueryPad line, while a different one, empty included, adds a
        // SwapText line naming the owner and the pad.
        if (swapText != o->SwapText)
            Record(QStringLiteral("SwapText %1-%2 '%3'").arg(NameOf(o->Owner), o->Name, swapText));
        o->SwapText = swapText;
    }
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryPadStackMode(uint8_t, TPcbHandle, uint8_t*) {
    return 0;
}
// The layer ordinal is ignored: each layer has the pad's one shape.
// PcbApi_QueryPadOrViaSizeOnLayer treats the size the same way.
RACKMERE_EXPORT int32_t PcbApi_QueryPadOrViaShapeOnLayer(TPcbHandle Handle, uint8_t, uint8_t* Shape) {
    FAKE_OBJECT(Handle);
    *Shape = o->Shape;
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryPadOrViaSizeOnLayer(TPcbHandle Handle, uint8_t, int32_t* X, int32_t* Y) {
    FAKE_OBJECT(Handle);
    *X = o->X2;
    *Y = o->Y2;
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryPadCornerRadiusOnLayer(TPcbHandle, uint8_t, int32_t*) {
    return 0;
}
// The ordinal alone decides, not the pad. Ordinal 5 gives 20, as does 0, because the last range
// has no lower bound; anything above 32 gives 0.
RACKMERE_EXPORT int32_t PcbApi_QueryPadCRPercentageOnLayer(TPcbHandle, uint8_t Ordinal, uint8_t* Percent) {
    // A percentage that tells the layers apart: 10 on top, 20 inside, 30 at the bottom.
    *Percent = Ordinal == 1 ? 10 : Ordinal == 32 ? 30 : Ordinal < 32 ? 20 : 0;
    return 0;
}
// This and the two setters below write a journal line and leave the pad as it is. A later shape or
// size query still returns the old values, so check their effect through the journal.
RACKMERE_EXPORT int32_t PcbApi_SetPadShapeOnLayer(TPcbHandle Handle, uint8_t Ordinal, uint8_t Shape) {
    Record(QStringLiteral("SetPadShapeOnLayer %1 %2 %3").arg(NameOf(Handle)).arg(Ordinal).arg(Shape));
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_SetPadSizeOnLayer(TPcbHandle Handle, uint8_t Ordinal, int32_t X, int32_t Y) {
    Record(QStringLiteral("SetPadSizeOnLayer %1 %2 %3 %4").arg(NameOf(Handle)).arg(Ordinal).arg(X).arg(Y));
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_SetCRPctOnLayer(TPcbHandle Handle, uint8_t Ordinal, uint8_t Percent) {
    Record(QStringLiteral("SetCRPctOnLayer %1 %2 %3").arg(NameOf(Handle)).arg(Ordinal).arg(Percent));
    return 0;
}
// Reads and writes the component's placement and visibility. The name and comment handles and the
// pattern are given out on reading only, so a write can't attach other texts or swap the
// footprint.
RACKMERE_EXPORT int32_t PcbApi_QueryComponent(uint8_t Mode, TPcbHandle Handle, uint16_t* StateWord,
                                              uint16_t* Word22, uint8_t* LayerOrdinal, uint8_t* Byte24,
                                              TPcbHandle* NameHandle, TPcbHandle* CommentHandle,
                                              uint8_t* Pattern, bool* NameOn, bool* CommentOn, int32_t* X,
                                              int32_t* Y, uint32_t*, double* Rotation, uint8_t*) {
    FAKE_OBJECT(Handle);
    Exchange(Mode, StateWord, o->StateWord);
    Exchange(Mode, Word22, o->Word22);
    Exchange(Mode, Byte24, o->Byte24);
    // The ordinal is a byte here, yet it shares the LayerId field that the primitives exchange as
    // a 32-bit value.
    Exchange(Mode, LayerOrdinal, o->LayerId);
    Exchange(Mode, NameOn, o->NameOn);
    Exchange(Mode, CommentOn, o->CommentOn);
    Exchange(Mode, X, o->X);
    Exchange(Mode, Y, o->Y);
    Exchange(Mode, Rotation, o->Rotation);
    if (Mode == 1) {
        *NameHandle = o->NameHandle;
        *CommentHandle = o->CommentHandle;
        PutText(Pattern, o->Pattern, 251);
    } else {
        // Recorded after all exchanges, so the line shows the component's state following the
        // write. The layer isn't part of it, so a move to another layer can't be told from this
        // line.
        Record(QStringLiteral("QueryComponent %1 %2 X=%3 Y=%4 Rotation=%5 NameOn=%6 CommentOn=%7")
                   .arg(Mode)
                   .arg(o->Name)
                   .arg(o->X)
                   .arg(o->Y)
                   .arg(o->Rotation)
                   .arg(int(o->NameOn))
                   .arg(int(o->CommentOn)));
    }
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryComponentEx(uint8_t Mode, TPcbHandle Handle, int32_t* Height,
                                                uint8_t* NameAutoPos, uint8_t* CommentAutoPos, uint8_t*) {
    FAKE_OBJECT(Handle);
    // Height is exchanged like the two autoposition values but is left out of the line recorded
    // below.
    Exchange(Mode, Height, o->Height);
    Exchange(Mode, NameAutoPos, o->NameAutoPos);
    Exchange(Mode, CommentAutoPos, o->CommentAutoPos);
    if (Mode != 1)
        Record(QStringLiteral("QueryComponentEx %1 %2 NameAutoPos=%3 CommentAutoPos=%4")
                   .arg(Mode)
                   .arg(o->Name)
                   .arg(o->NameAutoPos)
                   .arg(o->CommentAutoPos));
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryComponentSourceLinks(uint8_t Mode, TPcbHandle Handle, uint8_t* T0,
                                                         uint8_t* T1, uint8_t* T2, uint8_t* T3, uint8_t* T4,
                                                         uint8_t* T5, uint8_t* T6, uint8_t* T7) {
    FAKE_OBJECT(Handle);
    uint8_t* texts[] = {T0, T1, T2, T3, T4, T5, T6, T7};
    // On writing, a null pointer means leave that link alone, so a caller can update some of the
    // eight. The links are recorded once, after the loop, rather than one line for each.
    if (Mode != 1) {
        for (int i = 0; i < 8; ++i)
            if (texts[i]) o->SourceLinks[i] = Text(texts[i]);
        RecordSourceLinks(*o);
        return 0;
    }
    // Reading goes through value(i), which yields an empty text for an entry the list doesn't
    // hold, so a short list still fills all eight buffers.
    for (int i = 0; i < 8; ++i)
        PutText(texts[i], o->SourceLinks.value(i));
    return 0;
}
// One link text whole, in UTF-8 (RT_PCBApiProcs.h).
RACKMERE_EXPORT int32_t PcbApi_QueryComponentSourceLink(uint8_t Mode, TPcbHandle Handle, int32_t Field,
                                                        char* Text, int32_t Capacity, int32_t* Length) {
    FAKE_OBJECT(Handle);
    // Length is required in both modes: on writing it carries the byte count in, on reading it
    // carries the full size out.
    if (Field < 0 || Field >= o->SourceLinks.size() || !Length) return 1;
    if (Mode != 1) {
        // The text needs no terminator, since Length bounds it. A length of 0 clears the link, but
        // the pointer must still be non-null.
        if (!Text || *Length < 0) return 1;
        o->SourceLinks[Field] = QString::fromUtf8(Text, *Length);
        Record(QStringLiteral("SourceLink %1 %2 %3").arg(o->Name).arg(Field).arg(o->SourceLinks[Field]));
        return 0;
    }
    // Length reports the whole text in UTF-8 bytes, without the terminator, even when the copy
    // below is cut. A caller can thus pass a null buffer first, then call again with Length + 1
    // bytes.
    const QByteArray bytes = o->SourceLinks[Field].toUtf8();
    *Length = int32_t(bytes.size());
    if (Text && Capacity > 0) {
        // One byte is kept for the terminator. For "R12" and a capacity of 3, two bytes are
        // copied, the buffer holds "R1" and Length still says 3, which tells the caller that it
        // was cut. The cut counts bytes, not characters.
        const int32_t copied = std::min(Capacity - 1, *Length);
        std::memcpy(Text, bytes.constData(), size_t(copied));
        Text[copied] = 0;
    }
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryDefaultPCB3DModel(uint8_t, TPcbHandle, uint8_t*) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryComponentChannelOffset(uint8_t Mode, TPcbHandle Handle, int32_t* Value) {
    FAKE_OBJECT(Handle);
    Exchange(Mode, Value, o->ChannelOffset);
    // A write with a null Value leaves no journal line, as there was no new offset to report.
    if (Mode != 1 && Value) Record(QStringLiteral("ChannelOffset %1 %2").arg(o->Name).arg(o->ChannelOffset));
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryComponentKind(uint8_t Mode, TPcbHandle Handle, int32_t* Value) {
    FAKE_OBJECT(Handle);
    Exchange(Mode, Value, o->ComponentKind);
    return 0;
}
// A library's footprint is a component of its board: its pattern is the footprint's name.
RACKMERE_EXPORT int32_t PcbApi_QueryLibComponent(uint8_t Mode, TPcbHandle Handle, uint16_t*, uint16_t*,
                                                 uint8_t*, int32_t*, uint8_t* Pattern, int32_t*, int32_t*,
                                                 uint8_t*) {
    FAKE_OBJECT(Handle);
    // Footprints can be read but not written through this call; any other mode is refused with 1.
    if (Mode != 1) return 1;
    PutText(Pattern, o->Pattern, 251);
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryNet(uint8_t Mode, TPcbHandle Handle, uint16_t* Word22, uint8_t* Name,
                                        uint8_t*, int32_t*) {
    FAKE_OBJECT(Handle);
    Exchange(Mode, Word22, o->Word22);
    // The net's name is given out but not taken back, so a write can change Word22 and not rename
    // the net.
    if (Mode == 1) PutText(Name, o->Name);
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryPolygon(uint8_t, TPcbHandle, uint16_t*, uint16_t*, uint32_t*, int32_t*,
                                            uint8_t*, TPcbApiPolygonRecord*, uint8_t*) {
    return 1;
}
RACKMERE_EXPORT int32_t PcbApi_QuerySplitPlane(uint8_t, TPcbHandle, uint16_t*, uint16_t*, uint32_t*, int32_t*,
                                               uint8_t*, int32_t*, int32_t*, uint8_t*) {
    return 1;
}
RACKMERE_EXPORT int32_t PcbApi_QueryEmbedded(uint8_t, TPcbHandle, uint8_t*, uint8_t*) {
    return 1;
}
// Records the visibility and autoposition values in force at the moment of the call, without
// moving the name or comment. A caller must therefore write those values first for the line to
// show them.
RACKMERE_EXPORT int32_t PcbApi_QueryComponent_ApplyAutopositionNameComment(TPcbHandle Handle) {
    FAKE_OBJECT(Handle);
    Record(QStringLiteral("ApplyAutoposition %1 NameOn=%2 CommentOn=%3 NameAutoPos=%4 CommentAutoPos=%5")
               .arg(o->Name)
               .arg(int(o->NameOn))
               .arg(int(o->CommentOn))
               .arg(o->NameAutoPos)
               .arg(o->CommentAutoPos));
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryClass(uint8_t Mode, TPcbHandle Handle, uint16_t* Word22,
                                          uint8_t* MemberKind, bool* SuperClass, uint8_t* Name) {
    FAKE_OBJECT(Handle);
    Exchange(Mode, Word22, o->Word22);
    Exchange(Mode, MemberKind, o->MemberKind);
    Exchange(Mode, SuperClass, o->SuperClass);
    // A class can be renamed through a write, unlike a net or a component. Later journal lines for
    // its members then carry the new name, as they read it from the object.
    if (Mode == 1)
        PutText(Name, o->Name);
    else
        o->Name = Text(Name);
    return 0;
}
// Members come back in the order they were added. There is no count call among these functions, so
// a caller can walk up from 0 until 1 is returned.
RACKMERE_EXPORT int32_t PcbApi_GetMemberFromClassAt(TPcbHandle Handle, int32_t Index, uint8_t* Name) {
    FAKE_OBJECT(Handle);
    if (Index < 0 || Index >= o->Members.size()) return 1;
    PutText(Name, o->Members.at(Index));
    return 0;
}
// Appends without looking for duplicates, so adding a name twice lists it twice. To replace a
// membership, call PcbApi_RemoveAllMembersFromClass first; indexes then start again at 0.
RACKMERE_EXPORT int32_t PcbApi_AddMemberToClass(TPcbHandle Handle, const uint8_t* Name) {
    FAKE_OBJECT(Handle);
    o->Members << Text(Name);
    Record(QStringLiteral("AddMemberToClass %1 %2").arg(o->Name, Text(Name)));
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_RemoveAllMembersFromClass(TPcbHandle Handle) {
    FAKE_OBJECT(Handle);
    o->Members.clear();
    Record(QStringLiteral("RemoveAllMembersFromClass %1").arg(o->Name));
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryRule(uint8_t, TPcbHandle, TPcbApiRuleRecord*) {
    return 0;
}
// The kind can be written, but the two scopes are read-only here. The rule's name comes from
// PcbApi_QueryRuleExtEx instead.
RACKMERE_EXPORT int32_t PcbApi_QueryRuleEx(uint8_t Mode, TPcbHandle Handle, uint8_t* RuleKind, bool*,
                                           int32_t*, uint8_t*, uint8_t* Scope1, uint8_t* Scope2) {
    FAKE_OBJECT(Handle);
    Exchange(Mode, RuleKind, o->RuleKind);
    if (Mode == 1) {
        PutText(Scope1, o->Scope1);
        PutText(Scope2, o->Scope2);
    }
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryRuleExtEx(uint8_t Mode, TPcbHandle Handle, uint8_t* Name) {
    FAKE_OBJECT(Handle);
    if (Mode == 1) PutText(Name, o->Name);
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryRuleConfinementConstraint(uint8_t Mode, TPcbHandle Handle, uint8_t* Style,
                                                              int32_t* Left, int32_t* Bottom, int32_t* Right,
                                                              int32_t* Top, uint32_t* LayerId) {
    FAKE_OBJECT(Handle);
    // The rectangle lies in the same fields as a track's end points: left and bottom in X and Y,
    // right and top in X2 and Y2. The values are kept as given, with no ordering of the corners.
    Exchange(Mode, Style, o->Style);
    Exchange(Mode, Left, o->X);
    Exchange(Mode, Bottom, o->Y);
    Exchange(Mode, Right, o->X2);
    Exchange(Mode, Top, o->Y2);
    Exchange(Mode, LayerId, o->LayerId);
    if (Mode != 1)
        Record(QStringLiteral("QueryRuleConfinementConstraint %1 %2 %3 %4 %5 %6 Layer=%7")
                   .arg(Mode)
                   .arg(o->Name)
                   .arg(o->X)
                   .arg(o->Y)
                   .arg(o->X2)
                   .arg(o->Y2)
                   .arg(o->LayerId));
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryViolation(uint8_t, TPcbHandle, uint8_t*, uint8_t*, int32_t*) {
    return 1;
}
RACKMERE_EXPORT bool PcbApi_QueryObjectParameters(uint8_t Mode, TPcbHandle Handle, char* Buffer) {
    TTimed timed;
    TObj* o = Obj(Handle);
    // False covers an unknown handle, a write and an object without parameters alike, and leaves
    // the buffer untouched in each case.
    if (!o || Mode != 1 || o->Parameters.isEmpty()) return false;
    // The cut at one byte below the buffer size leaves room for the terminator written after the
    // copy. The caller's buffer is expected to be cPcbParameterBufferSize bytes long, since no
    // capacity is passed in.
    const QByteArray bytes = o->Parameters.toUtf8().left(cPcbParameterBufferSize - 1);
    std::memcpy(Buffer, bytes.constData(), size_t(bytes.size()));
    Buffer[bytes.size()] = 0;
    return true;
}
RACKMERE_EXPORT int32_t PcbApi_QueryObjectBoundingRectangle(TPcbHandle Handle, int32_t* X1, int32_t* Y1,
                                                            int32_t* X2, int32_t* Y2) {
    FAKE_OBJECT(Handle);
    Bounds(*o, *X1, *Y1, *X2, *Y2);
    return 0;
}
// Gives the same rectangle as the plain query, so children add nothing to it here.
RACKMERE_EXPORT int32_t PcbApi_QueryObjectBoundingRectangleChildren(TPcbHandle Handle, int32_t* X1,
                                                                    int32_t* Y1, int32_t* X2, int32_t* Y2) {
    return PcbApi_QueryObjectBoundingRectangle(Handle, X1, Y1, X2, Y2);
}
RACKMERE_EXPORT int32_t PcbApi_QueryObjectImport_FromUser(TPcbHandle) {
    return 0;
}
RACKMERE_EXPORT int32_t PcbApi_QueryObjectGraphicallyInvalidate(TPcbHandle) {
    return 0;
}
// A name starting with an asterisk is repeated 300 times, so "*A" becomes 600 characters, while
// "R1" is passed on as it is. For an unknown handle the buffer isn't written, so the caller should
// have terminated it beforehand.
RACKMERE_EXPORT void PcbApi_GetDesignatorDisplayString(uint8_t* Buffer, TPcbHandle Handle) {
    TTimed timed;
    // A display form longer than any text's, so that the caller's cut shows.
    if (TObj* o = Obj(Handle)) PutText(Buffer, o->Name.repeated(o->Name.startsWith(u'*') ? 300 : 1));
}

// Every function matches the list the binding compiles against.
#define FAKE_CHECK_TYPE(Name, Result, Arguments, Default, Kind)                                              \
    static_assert(std::is_same_v<decltype(Name), T##Name>, #Name " drifted from RT_PCBApiProcs.h");
// Must stay below all the definitions, because decltype needs each name declared. A listed
// function that is absent here fails to compile, and one whose parameters or result differ trips
// the assertion with its name in the message.
PCB_API_FUNCTIONS(FAKE_CHECK_TYPE)
