// The PCB editor's flat functions over the boards the module holds open: what the
// workspace's PCB reader, its change orders and the runtime's board wrappers query
// (RT_PCBApiProcs.h). Boards are only read here: a query in a writing mode (0 or 2) answers
// 1, since this editor changes a board only through the change orders its documents take.
// Functions the editor does not offer are not exported, so the binding answers their
// defaults.
#include <cstring>
#include <map>

#include <QFileInfo>

#include "editors/pcb/PcbLibrary.h"
#include "editors/pcb/PcbServer.h"
#include "platform/Modules.h"
#include "rtl/pcb/RT_PCBLayer.h"

namespace {

using pcb_editor::TPcbBoard;
using pcb_editor::TPcbObject;

// One running enumeration: the handles found when it was created and the index of the next one to
// hand out. It keeps handles, not object pointers, so each query looks its object up again and an
// object no longer found answers as an unknown handle.
struct TIterator {
    std::vector<TPcbHandle> Items;
    size_t Next = 0;
};
// Enumerations stay here until PcbApi_DestroyIterator erases them, so a caller that creates one
// has to destroy it.
std::map<TPcbHandle, TIterator> gIterators;
// Incremented before use, so the first iterator handle is 0xC0000001. Zero is kept free as the
// answer for no iterator.
TPcbHandle gNextIterator = 0xC0000000u;

// Null for a handle that names no object; each caller has to test for it before reading a field.
TPcbObject* Obj(TPcbHandle H) {
    return TPcbBoard::Object(H);
}

// Length-prefixed texts (RT_PCBApiProcs.h): at most 255 bytes of UTF-8, cut to the buffer.
void PutText(uint8_t* Buffer, const QString& S, int Size = 256) {
    // A null buffer means the caller does not want this text.
    if (!Buffer) return;
    // One byte of Size goes to the length, and the length byte itself counts no further than 255.
    // A field of 251 bytes therefore takes at most 250 bytes of text, and the default of 256 takes
    // 255. No terminating zero is written.
    const QByteArray bytes = S.toUtf8().left(std::min(Size - 1, 255));
    Buffer[0] = uint8_t(bytes.size());
    std::memcpy(Buffer + 1, bytes.constData(), size_t(bytes.size()));
}
// Takes the size from the field's own type, so a text put into a record cannot run past its field
// whatever its declared length.
template <int N> void PutText(TPcbString<N>& T, const QString& S) {
    PutText(T.Bytes, S, N);
}
// The inverse of PutText: the bytes 3, 'a', 'b', 'c' read as "abc". The buffer is read without a
// null test, so the exports check FileName before they call this.
QString TextOf(const uint8_t* Buffer) {
    return QString::fromUtf8(reinterpret_cast<const char*>(Buffer + 1), Buffer[0]);
}

// A whole UTF-8 text (RT_PCBApiProcs.h): its length, and as much as the buffer holds.
void PutWholeText(const QByteArray& Bytes, char* Text, int32_t Capacity, int32_t* Length) {
    *Length = int32_t(Bytes.size());
    // Length has already been set to the full size, so a caller may pass no buffer to learn how
    // much to allocate. A text of 10 bytes with a Capacity of 8 copies 7 bytes, puts the zero at
    // index 7 and still reports 10.
    if (Text && Capacity > 0) {
        const int32_t copied = std::min(Capacity - 1, *Length);
        std::memcpy(Text, Bytes.constData(), size_t(copied));
        Text[copied] = 0;
    }
}

// Writes an output parameter if the caller passed one, converting to the parameter's type. The
// queries use it so that callers may pass null for values they do not need.
template <class T, class U> void Get(T* Ref, const U& Value) {
    if (Ref) *Ref = T(Value);
}

// The legacy ordinal of the side a component lies on.
uint8_t SideOrdinal(const TPcbObject& O) {
    return O.Bottom ? uint8_t(eV6_BottomLayer) : uint8_t(eV6_TopLayer);
}

// A component's eight link texts in their order: source designator, unique id,
// hierarchical path, footprint library, component library, library reference,
// description, footprint description.
QString SourceLink(const TPcbObject& O, int Field) {
    // Fields 3 to 5 have no value here and come back empty, as does a number out of range. Both
    // descriptions are answered from the one text the object holds.
    switch (Field) {
    case 0:
        return O.Name;
    case 1:
        return O.UniqueId;
    case 2:
        return O.SheetName;
    case 6:
    case 7:
        return O.Description;
    default:
        return QString();
    }
}

// Declares the local o that the rest of the function uses and returns 1 for an unknown handle. It
// expands to two statements, so it has to stand at the top level of a function body, once, and
// never as the body of an if without braces.
#define PCB_OBJECT(H)                                                                                        \
    TPcbObject* o = Obj(H);                                                                                  \
    if (!o) return 1

// Placed before the outputs are written, so a refused mode leaves the caller's variables as they
// were.
#define PCB_READ_ONLY(Mode)                                                                                  \
    if ((Mode) != 1) return 1

} // namespace

// An open board, or else a footprint library held as its files are now (its footprints are the
// components of a board of their own), by the path of the document.
RACKMERE_EXPORT TPcbHandle PcbApi_GetBoardHandleFromFullFileName(const uint8_t* FileName) {
    // The result is a handle, so failure is 0 here, while the query functions below answer 0 for
    // success and 1 for failure.
    if (!FileName) return 0;
    const QString path = TextOf(FileName);
    // An open board wins over a held library of the same path.
    if (const TPcbBoard* board = pcb_editor::TPcbServer::OpenBoard(path)) return board->Handle();
    const pcb_editor::TPcbFootprintLibrary* library = pcb_editor::TPcbServer::HeldLibrary(path);
    // A library whose files changed (or went) since it was read is not held as they are now.
    return library && library->Footprints && QFileInfo(library->Folder).isDir() &&
                   library->Signature == pcb_editor::FootprintLibrarySignature(library->Folder)
               ? library->Footprints->Handle()
               : 0;
}

// Answers 0 when there is an error text to read and 1 when there is none, so a result of 1 also
// covers a library that was read without trouble.
RACKMERE_EXPORT int32_t PcbApi_GetLibraryReadError(const uint8_t* FileName, char* Text, int32_t Capacity,
                                                   int32_t* Length) {
    if (!FileName || !Length) return 1;
    const QByteArray bytes = pcb_editor::TPcbServer::LibraryReadError(TextOf(FileName)).toUtf8();
    if (bytes.isEmpty()) return 1;
    PutWholeText(bytes, Text, Capacity, Length);
    return 0;
}

// A footprint of a library: its name and where it stands.
RACKMERE_EXPORT int32_t PcbApi_QueryLibComponent(uint8_t Mode, TPcbHandle Handle, uint16_t* StateWord,
                                                 uint16_t* Word22, uint8_t* Byte1, int32_t* Int1,
                                                 uint8_t* Pattern, int32_t* X, int32_t* Y, uint8_t* Byte2) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    if (o->Kind != eComponentObject) return 1;
    // Bit 4 of the state word, value 16, marks a selected object; the component and primitive
    // queries use the same bit.
    Get(StateWord, uint16_t(o->Selected ? 1u << 4 : 0)), Get(Word22, 0), Get(Byte1, 0), Get(Int1, 0);
    Get(Byte2, 0);
    PutText(Pattern, o->Pattern, 251);
    Get(X, o->X), Get(Y, o->Y);
    return 0;
}

// The handle has to be the board object's own; a component's or net's handle answers 1. The
// unnamed parameters keep the binding's signature and are left untouched.
RACKMERE_EXPORT int32_t PcbApi_QueryBoard(uint8_t Mode, TPcbHandle Board, int32_t*, uint8_t* FileName,
                                          uint8_t*, int32_t* XOrigin, int32_t* YOrigin, int32_t*, int32_t*,
                                          uint8_t*, uint32_t*, int32_t*) {
    PCB_OBJECT(Board);
    PCB_READ_ONLY(Mode);
    if (o->Kind != eBoardObject) return 1;
    PutText(FileName, o->Board->Path);
    Get(XOrigin, o->Board->XOrigin);
    Get(YOrigin, o->Board->YOrigin);
    return 0;
}

// Components placed from a schematic snap to 50 mil.
RACKMERE_EXPORT int32_t PcbApi_QueryBoardGridsEx(uint8_t Mode, TPcbHandle Board, TPcbApiGridsRecord* Grids) {
    PCB_OBJECT(Board);
    PCB_READ_ONLY(Mode);
    if (!Grids || o->Kind != eBoardObject) return 1;
    // 500000 units for 50 mil makes 10000 internal units to the mil. The same grid is answered for
    // every board.
    Grids->PlacementGridX = Grids->PlacementGridY = 500000;
    return 0;
}

// Collects the matching handles at once and answers the new iterator's handle, or 0 for an unknown
// object. An object that is neither board nor component still gets a valid iterator, which is
// empty and has to be destroyed like the others.
RACKMERE_EXPORT TPcbHandle PcbApi_CreateIterator(TPcbHandle Handle, uint8_t ObjectId, uint8_t,
                                                 uint32_t LayerId) {
    TPcbObject* o = Obj(Handle);
    if (!o) return 0;
    TIterator it;
    if (o->Kind == eBoardObject) {
        // On a board, LayerId 0 means any layer; another value keeps the objects whose Layer
        // equals it.
        for (TPcbObject* item : o->Board->OfKind(ObjectId))
            if (LayerId == 0 || item->Layer == LayerId) it.Items.push_back(item->Handle);
    } else if (o->Kind == eComponentObject) {
        // A component holds its pads apart from its drawings, so both lists are searched for the
        // kind asked. LayerId plays no part for a component's children.
        if (ObjectId == ePadObject)
            for (TPcbObject* pad : o->Pads)
                it.Items.push_back(pad->Handle);
        for (TPcbObject* d : o->Drawings)
            if (d->Kind == ObjectId) it.Items.push_back(d->Handle);
    }
    const TPcbHandle id = ++gNextIterator;
    gIterators[id] = std::move(it);
    return id;
}

RACKMERE_EXPORT TPcbHandle PcbApi_GetFirstObject(TPcbHandle Iterator) {
    const auto found = gIterators.find(Iterator);
    if (found == gIterators.end()) return 0;
    // Starts again from the front, so one iterator can be walked several times. The first item is
    // handed out with Next moved to 1, where PcbApi_GetNextObject goes on.
    found->second.Next = 0;
    return found->second.Items.empty() ? 0 : found->second.Items[found->second.Next++];
}

RACKMERE_EXPORT TPcbHandle PcbApi_GetNextObject(TPcbHandle Iterator) {
    const auto found = gIterators.find(Iterator);
    if (found == gIterators.end()) return 0;
    TIterator& it = found->second;
    // Past the last item this keeps answering 0 and leaves Next where it is. Called before
    // PcbApi_GetFirstObject, it starts with the first item, since Next begins at 0.
    return it.Next < it.Items.size() ? it.Items[it.Next++] : 0;
}

RACKMERE_EXPORT int32_t PcbApi_DestroyIterator(TPcbHandle Iterator) {
    // Answers 1 for a handle that is unknown or already destroyed.
    return gIterators.erase(Iterator) ? 0 : 1;
}

RACKMERE_EXPORT uint8_t PcbApi_GetObjectIdFromObjectHandle(TPcbHandle Handle) {
    const TPcbObject* o = Obj(Handle);
    return o ? o->Kind : 0;
}

// Has no test of the kind, so it answers the selection and layer of whatever object the handle
// names.
RACKMERE_EXPORT int32_t PcbApi_QueryPrimitive(uint8_t Mode, TPcbHandle Handle, uint16_t* StateWord, uint16_t*,
                                              uint32_t* LayerId, int32_t*, int32_t*, uint8_t*) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    Get(StateWord, uint16_t(o->Selected ? 1u << 4 : 0));
    Get(LayerId, o->Layer);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryTrack(uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t* X1,
                                          int32_t* Y1, int32_t* X2, int32_t* Y2, int32_t* Width, int32_t*,
                                          int32_t*, int32_t*) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    if (o->Kind != eTrackObject) return 1;
    // These names come from PCBAPI_BASE, the run of parameters that the track, arc, text and pad
    // queries share. LayerId carries the object's layer; the others are answered as 0.
    Get(StateWord, 0), Get(Word22, 0), Get(LayerId, o->Layer), Get(Int25, 0), Get(Byte24, 0), Get(Int29, 0);
    Get(X1, o->X), Get(Y1, o->Y), Get(X2, o->X2), Get(Y2, o->Y2), Get(Width, o->Width);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryArc(uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t* X, int32_t* Y,
                                        int32_t* Radius, double* StartAngle, double* EndAngle,
                                        int32_t* LineWidth, int32_t*) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    if (o->Kind != eArcObject) return 1;
    Get(StateWord, 0), Get(Word22, 0), Get(LayerId, o->Layer), Get(Int25, 0), Get(Byte24, 0), Get(Int29, 0);
    // X and Y are the arc's centre, not the object's own X and Y.
    Get(X, o->CenterX), Get(Y, o->CenterY), Get(Radius, o->Radius);
    Get(StartAngle, o->StartAngle), Get(EndAngle, o->EndAngle), Get(LineWidth, o->Width);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryVia(uint8_t Mode, TPcbHandle Handle, uint16_t*, uint16_t*,
                                        uint8_t* LayerOrdinal, int32_t*, uint8_t*, int32_t*, int32_t* X,
                                        int32_t* Y, int32_t* Size, int32_t* HoleSize, uint8_t*, uint8_t*,
                                        uint8_t*, uint8_t*) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    if (o->Kind != eViaObject) return 1;
    // A via is round, so SizeX alone gives its diameter, and its layer is answered as the
    // multi-layer ordinal.
    Get(LayerOrdinal, eV6_MultiLayer), Get(X, o->X), Get(Y, o->Y), Get(Size, o->SizeX),
        Get(HoleSize, o->Drill);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryText(uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t* X, int32_t* Y,
                                         int32_t* Size, int32_t*, double* Rotation, bool*,
                                         uint8_t* TextBuffer, int32_t*, int32_t*, int32_t*) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    if (o->Kind != eTextObject) return 1;
    Get(StateWord, 0), Get(Word22, 0), Get(LayerId, o->Layer), Get(Int25, 0), Get(Byte24, 0), Get(Int29, 0);
    // For a text object, Width holds the size of the text, while for tracks and arcs it is the
    // line width.
    Get(X, o->X), Get(Y, o->Y), Get(Size, o->Width), Get(Rotation, o->Rotation);
    PutText(TextBuffer, o->Name);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryPad(uint8_t Mode, TPcbHandle Handle, PCBAPI_BASE, int32_t* X, int32_t* Y,
                                        TPcbApiPadRecord* Pad) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    if (o->Kind != ePadObject) return 1;
    Get(StateWord, 0), Get(Word22, 0), Get(LayerId, o->Layer), Get(Int25, 0), Get(Byte24, 0), Get(Int29, 0);
    Get(X, o->X), Get(Y, o->Y);
    if (Pad) {
        // The object holds one size and one shape, which stand for the top, middle and bottom
        // layers alike.
        Pad->TopXSize = Pad->MidXSize = Pad->BottomXSize = o->SizeX;
        Pad->TopYSize = Pad->MidYSize = Pad->BottomYSize = o->SizeY;
        Pad->TopShape = Pad->MidShape = Pad->BottomShape = o->Shape;
        Pad->HoleSize = o->Drill;
        Pad->Rotation = o->Rotation;
        PutText(Pad->Name, o->Name);
    }
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryPadOrViaShapeOnLayer(TPcbHandle Handle, uint8_t, uint8_t* Shape) {
    PCB_OBJECT(Handle);
    // A via's shape is answered as round without reading its Shape field; for other kinds the
    // field is passed on.
    Get(Shape, o->Kind == eViaObject ? uint8_t(eRounded) : o->Shape);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryPadOrViaSizeOnLayer(TPcbHandle Handle, uint8_t, int32_t* X, int32_t* Y) {
    PCB_OBJECT(Handle);
    Get(X, o->SizeX), Get(Y, o->SizeY);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryComponent(uint8_t Mode, TPcbHandle Handle, uint16_t* StateWord, uint16_t*,
                                              uint8_t* LayerOrdinal, uint8_t*, TPcbHandle* NameHandle,
                                              TPcbHandle* CommentHandle, uint8_t* Pattern, bool* NameOn,
                                              bool* CommentOn, int32_t* X, int32_t* Y, uint32_t*,
                                              double* Rotation, uint8_t*) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    if (o->Kind != eComponentObject) return 1;
    // Bit 4 is selected and bit 2 is locked, so a component that is both answers 16 + 4 = 20.
    Get(StateWord, uint16_t((o->Selected ? 1u << 4 : 0) | (o->Locked ? 1u << 2 : 0)));
    Get(LayerOrdinal, SideOrdinal(*o));
    // The designator and comment are text objects of their own, to be read with PcbApi_QueryText;
    // 0 says that the component has none.
    Get(NameHandle, o->NameText ? o->NameText->Handle : 0);
    Get(CommentHandle, o->CommentText ? o->CommentText->Handle : 0);
    PutText(Pattern, o->Pattern, 251);
    Get(NameOn, true), Get(CommentOn, false);
    Get(X, o->X), Get(Y, o->Y), Get(Rotation, o->Rotation);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryComponentEx(uint8_t Mode, TPcbHandle Handle, int32_t* Height,
                                                uint8_t* NameAutoPos, uint8_t* CommentAutoPos, uint8_t*) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    Get(Height, 0), Get(NameAutoPos, 0), Get(CommentAutoPos, 0);
    // The outputs are set to 0 before the kind decides the result.
    return o->Kind == eComponentObject ? 0 : 1;
}

RACKMERE_EXPORT int32_t PcbApi_QueryComponentSourceLinks(uint8_t Mode, TPcbHandle Handle, uint8_t* T0,
                                                         uint8_t* T1, uint8_t* T2, uint8_t* T3, uint8_t* T4,
                                                         uint8_t* T5, uint8_t* T6, uint8_t* T7) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    // The place in this array is the field number SourceLink takes, so the order of the parameters
    // must not change. Each buffer that is not null needs room for 256 bytes. A description of 300
    // bytes is cut to 255 here; PcbApi_QueryComponentSourceLink gives it whole.
    uint8_t* texts[] = {T0, T1, T2, T3, T4, T5, T6, T7};
    for (int i = 0; i < 8; ++i)
        PutText(texts[i], SourceLink(*o, i));
    return 0;
}

// One link text whole, in UTF-8 (RT_PCBApiProcs.h).
RACKMERE_EXPORT int32_t PcbApi_QueryComponentSourceLink(uint8_t Mode, TPcbHandle Handle, int32_t Field,
                                                        char* Text, int32_t Capacity, int32_t* Length) {
    PCB_OBJECT(Handle);
    if (Field < 0 || Field > 7 || !Length || Mode != 1) return 1;
    const QByteArray bytes = SourceLink(*o, Field).toUtf8();
    // An empty link is a success with a Length of 0, unlike PcbApi_GetLibraryReadError, where an
    // empty text answers 1.
    PutWholeText(bytes, Text, Capacity, Length);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryComponentChannelOffset(uint8_t Mode, TPcbHandle Handle, int32_t* Value) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    // The answer is -1 whatever the object.
    Get(Value, -1);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryComponentKind(uint8_t Mode, TPcbHandle Handle, int32_t* Value) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    // A footprint on the board only has no symbol: graphical, it is neither compared with
    // the sheets nor removed for want of one.
    Get(Value, o->BoardOnly ? int32_t(eComponentKind_Graphical) : int32_t(eComponentKind_Standard));
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryNet(uint8_t Mode, TPcbHandle Handle, uint16_t* Word22, uint8_t* Name,
                                        uint8_t*, int32_t*) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    if (o->Kind != eNetObject) return 1;
    Get(Word22, 0);
    PutText(Name, o->Name);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryClass(uint8_t Mode, TPcbHandle Handle, uint16_t* Word22,
                                          uint8_t* MemberKind, bool* SuperClass, uint8_t* Name) {
    PCB_OBJECT(Handle);
    PCB_READ_ONLY(Mode);
    if (o->Kind != eClassObject) return 1;
    // MemberKind tells what the member names stand for; the names themselves are read one at a
    // time with PcbApi_GetMemberFromClassAt.
    Get(Word22, 0), Get(MemberKind, o->MemberKind), Get(SuperClass, false);
    PutText(Name, o->Name);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_GetMemberFromClassAt(TPcbHandle Handle, int32_t Index, uint8_t* Name) {
    PCB_OBJECT(Handle);
    // Index counts from 0, and 1 is answered past the end, so a caller can count up until the call
    // fails. Members are names, not handles.
    if (Index < 0 || Index >= o->Members.size()) return 1;
    PutText(Name, o->Members.at(Index));
    return 0;
}

RACKMERE_EXPORT bool PcbApi_QueryObjectParameters(uint8_t, TPcbHandle, char*) {
    // No parameters are offered: the buffer is left untouched.
    return false;
}

RACKMERE_EXPORT int32_t PcbApi_QueryObjectBoundingRectangle(TPcbHandle Handle, int32_t* X1, int32_t* Y1,
                                                            int32_t* X2, int32_t* Y2) {
    PCB_OBJECT(Handle);
    const InterfacePtr<IPCB_Primitive> p = pcb_editor::PrimitiveOf(o);
    const TPcbCoordRect r = p->BoundingRectangle();
    // The rectangle goes out as left, bottom, right, top, so the first point is the lower left
    // corner and the second the upper right.
    Get(X1, r.left), Get(Y1, r.bottom), Get(X2, r.right), Get(Y2, r.top);
    return 0;
}

RACKMERE_EXPORT int32_t PcbApi_QueryObjectBoundingRectangleChildren(TPcbHandle Handle, int32_t* X1,
                                                                    int32_t* Y1, int32_t* X2, int32_t* Y2) {
    // The same rectangle as without children.
    return PcbApi_QueryObjectBoundingRectangle(Handle, X1, Y1, X2, Y2);
}

RACKMERE_EXPORT void PcbApi_GetDesignatorDisplayString(uint8_t* Buffer, TPcbHandle Handle) {
    // For an unknown handle the buffer is not written, so the caller has to set it beforehand if
    // it reads it afterwards.
    if (TPcbObject* o = Obj(Handle)) PutText(Buffer, o->Name);
}

// Every function matches the list the binding compiles against.
#define PCB_CHECK_TYPE(Name)                                                                                 \
    static_assert(std::is_same_v<decltype(Name), T##Name>, #Name " drifted from RT_PCBApiProcs.h");
// The macro puts a T before the name, so this compares PcbApi_GetBoardHandleFromFullFileName with
// TPcbApi_GetBoardHandleFromFullFileName. A new export needs its own line here, or a changed
// signature would still compile.
PCB_CHECK_TYPE(PcbApi_GetBoardHandleFromFullFileName)
PCB_CHECK_TYPE(PcbApi_GetLibraryReadError)
PCB_CHECK_TYPE(PcbApi_QueryLibComponent)
PCB_CHECK_TYPE(PcbApi_QueryBoard)
PCB_CHECK_TYPE(PcbApi_QueryBoardGridsEx)
PCB_CHECK_TYPE(PcbApi_CreateIterator)
PCB_CHECK_TYPE(PcbApi_GetFirstObject)
PCB_CHECK_TYPE(PcbApi_GetNextObject)
PCB_CHECK_TYPE(PcbApi_DestroyIterator)
PCB_CHECK_TYPE(PcbApi_GetObjectIdFromObjectHandle)
PCB_CHECK_TYPE(PcbApi_QueryPrimitive)
PCB_CHECK_TYPE(PcbApi_QueryTrack)
PCB_CHECK_TYPE(PcbApi_QueryArc)
PCB_CHECK_TYPE(PcbApi_QueryVia)
PCB_CHECK_TYPE(PcbApi_QueryText)
PCB_CHECK_TYPE(PcbApi_QueryPad)
PCB_CHECK_TYPE(PcbApi_QueryPadOrViaShapeOnLayer)
PCB_CHECK_TYPE(PcbApi_QueryPadOrViaSizeOnLayer)
PCB_CHECK_TYPE(PcbApi_QueryComponent)
PCB_CHECK_TYPE(PcbApi_QueryComponentEx)
PCB_CHECK_TYPE(PcbApi_QueryComponentSourceLinks)
PCB_CHECK_TYPE(PcbApi_QueryComponentSourceLink)
PCB_CHECK_TYPE(PcbApi_QueryComponentChannelOffset)
PCB_CHECK_TYPE(PcbApi_QueryComponentKind)
PCB_CHECK_TYPE(PcbApi_QueryNet)
PCB_CHECK_TYPE(PcbApi_QueryClass)
PCB_CHECK_TYPE(PcbApi_GetMemberFromClassAt)
PCB_CHECK_TYPE(PcbApi_QueryObjectParameters)
PCB_CHECK_TYPE(PcbApi_QueryObjectBoundingRectangle)
PCB_CHECK_TYPE(PcbApi_QueryObjectBoundingRectangleChildren)
PCB_CHECK_TYPE(PcbApi_GetDesignatorDisplayString)
