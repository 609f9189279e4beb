/*
 * Wraps the editor's PCB objects, each known by a handle, in C++ objects that cache their fields.
 * CreatePcbObjectWrapper asks the editor for the kind of a handle, builds the matching class and
 * calls Query(1) to fill it. Query passes pointers to the cached fields and works in both
 * directions: mode 1 reads from the editor, mode 0 writes to it. Plain setters and MoveBy change
 * just the cache, so a later Query in a writing mode must send the change. The geometry getters
 * derive corners and end points from cached values, while the bounding box is asked from the
 * editor each time.
 */
#include "rtl/pcb/RT_PCBObjects.h"

#include <cmath>
#include <cstdlib>

#include "rtl/pcb/RT_PCBUnits.h"

namespace {

// Under the default rounding mode nearbyint sends halves to the even neighbour, so 2.5 gives 2 and
// 3.5 gives 4. The value must fit in int32_t, as the cast is undefined beyond that range.
int32_t RoundEven(long double V) {
    return int32_t(std::nearbyint(V));
}

bool Bit(uint32_t Value, int N) {
    return (Value >> N) & 1u;
}

// The arithmetic is done in unsigned int, and the casts bring the result back to the field's own
// width. The other bits keep their values.
template <class T> void SetBit(T& Value, int N, bool On) {
    Value = On ? T(Value | (1u << N)) : T(Value & ~(1u << N));
}

} // namespace

TPCBObject::TPCBObject(TPcbHandle AHandle)
    : FHandle(AHandle) {}

// The mode is passed on, so a writing mode sends the cached words out. That is why the Query
// methods call this first: both words then travel in the same direction as the other fields.
void TPCBObject::QueryBitFields(uint8_t Mode) {
    PcbApi_GetObjectBitField2(Mode, FHandle, &FBitField2);
    PcbApi_GetObjectBitField3(Mode, FHandle, &FBitField3);
}

int32_t TPCBObject::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    // The last two pointers come in the reverse order of PCB_BASE_REFS, so the macro cannot stand
    // in for this list.
    return PcbApi_QueryPrimitive(Mode, FHandle, &FStateWord, &FWord22, &FLayerId, &FInt25, &FInt29, &FByte24);
}

int32_t TPCBObject::GetBoundingRectangle(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2) {
    return PcbApi_QueryObjectBoundingRectangle(FHandle, &X1, &Y1, &X2, &Y2);
}

// Moves the cached reference point. A class with a second point must override this and shift that
// point too, or the shape would stretch instead of moving.
void TPCBObject::MoveBy(int32_t DX, int32_t DY) {
    FX += DX;
    FY += DY;
}

bool TPCBObject::IsNotImportedFromUser() {
    return PcbApi_QueryObjectImport_FromUser(FHandle) == 0;
}

int32_t TPCBObject::GraphicallyInvalidate() {
    return PcbApi_QueryObjectGraphicallyInvalidate(FHandle);
}

bool TPCBObject::GetSelected() {
    return Bit(FStateWord, 4);
}
bool TPCBObject::GetBitField2Bit4() {
    return Bit(FBitField2, 4);
}
bool TPCBObject::GetBitField2Bit0() {
    return Bit(FBitField2, 0);
}
bool TPCBObject::GetBitField2Bit1() {
    return Bit(FBitField2, 1);
}
bool TPCBObject::GetBitField2Bit3() {
    return Bit(FBitField2, 3);
}
bool TPCBObject::GetBitField2Bit5() {
    return Bit(FBitField2, 5);
}
bool TPCBObject::GetBitField2Bit6() {
    return Bit(FBitField2, 6);
}
void TPCBObject::SetSelected(bool Value) {
    // Changes the cached word alone, unlike the setters whose names end in AndWrite.
    SetBit(FStateWord, 4, Value);
}
bool TPCBObject::GetStateBit3() {
    return Bit(FStateWord, 3);
}
void TPCBObject::SetStateBit3AndWrite(bool Value) {
    SetBit(FStateWord, 3, Value);
    // Query(0) sends the fields its call covers, not this bit alone, so other changes waiting in
    // the cache are written along with it.
    Query(0);
}
// The sense is inverted: true means that bit 8 is 0. The setter negates its argument to match, so
// passing true clears the bit.
bool TPCBObject::GetStateBit8Clear() {
    return !Bit(FStateWord, 8);
}
void TPCBObject::SetStateBit8ClearAndWrite(bool Value) {
    SetBit(FStateWord, 8, !Value);
    Query(0);
}
// One set bit is enough for true, while SetBitField3Both writes both. With just bit 1 set this
// gives true, and writing that value back sets bit 2 as well.
bool TPCBObject::GetBitField3Either() {
    return GetBitField3Bit1() || GetBitField3Bit2();
}
void TPCBObject::SetBitField3Both(bool Value) {
    SetBitField3Bit1(Value);
    SetBitField3Bit2(Value);
}
bool TPCBObject::GetBitField3Bit1() {
    return Bit(FBitField3, 1);
}
void TPCBObject::SetBitField3Bit1(bool Value) {
    SetBit(FBitField3, 1, Value);
}
bool TPCBObject::GetBitField3Bit2() {
    return Bit(FBitField3, 2);
}
void TPCBObject::SetBitField3Bit2(bool Value) {
    SetBit(FBitField3, 2, Value);
}
bool TPCBObject::GetStateBit11() {
    return Bit(FStateWord, 11);
}
void TPCBObject::SetStateBit11(bool Value) {
    SetBit(FStateWord, 11, Value);
}
bool TPCBObject::GetStateBit13() {
    return Bit(FStateWord, 13);
}
void TPCBObject::SetStateBit13(bool Value) {
    SetBit(FStateWord, 13, Value);
}
bool TPCBObject::GetStateBit12() {
    return Bit(FStateWord, 12);
}
void TPCBObject::SetStateBit12(bool Value) {
    SetBit(FStateWord, 12, Value);
}
bool TPCBObject::GetStateBit14() {
    return Bit(FStateWord, 14);
}
void TPCBObject::SetStateBit14(bool Value) {
    SetBit(FStateWord, 14, Value);
}
bool TPCBObject::GetStateBit15() {
    return Bit(FStateWord, 15);
}
void TPCBObject::SetStateBit15(bool Value) {
    SetBit(FStateWord, 15, Value);
}

// The cache holds a layer ID, whereas callers and the OnLayer methods work with the one-byte
// ordinal.
uint8_t TPCBObject::GetLayer() {
    return LayerIdToLayerOrdinal(FLayerId);
}

// Index runs from 0 to 3 for left, bottom, right and top, and must stay in that range. Each call
// asks the editor again, so GetBoundingRectangle is cheaper when all four sides are needed. The
// zeros are the answer if the editor writes nothing.
int32_t TPCBObject::Bounds(int Index) {
    int32_t v[4] = {0, 0, 0, 0};
    PcbApi_QueryObjectBoundingRectangle(FHandle, &v[0], &v[1], &v[2], &v[3]);
    return v[Index];
}
int32_t TPCBObject::GetBoundsLeft() {
    return Bounds(0);
}
int32_t TPCBObject::GetBoundsBottom() {
    return Bounds(1);
}
int32_t TPCBObject::GetBoundsRight() {
    return Bounds(2);
}
int32_t TPCBObject::GetBoundsTop() {
    return Bounds(3);
}

// Finds a corner of a W by H rectangle centred on CX, CY and turned counterclockwise by
// GetRotation. Before rotation corner 1 is lower left, 2 lower right, 3 upper left and 4 upper
// right, with Y growing upward. WantX selects the coordinate to return.
int32_t TPCBObject::RotatedCorner(int Corner, bool WantX, int32_t CX, int32_t CY, int32_t W, int32_t H) {
    // Zero height is handled apart because W / H divides by it, and with both sizes 0 the quotient
    // would be NaN. Halving in long double keeps odd widths exact until rounding: width 5 around
    // 10 gives 7.5 and 12.5, rounded to 8 and 12.
    if (H == 0) {
        if (!WantX) return CY;
        const bool left = Corner == 1 || Corner == 3;
        return RoundEven(left ? CX - W / 2.0L : CX + W / 2.0L);
    }
    // r is half the diagonal and a is its angle from the vertical. For W = 80 and H = 60, r is 50,
    // sin a is 0.8 and cos a is 0.6, so corner 1 lies at CX - 40, CY - 30. At 90 degrees it moves
    // to CX + 30, CY - 40.
    const long double r = std::sqrt((W / 2.0L) * (W / 2.0L) + (H / 2.0L) * (H / 2.0L));
    const long double a = std::atan(static_cast<long double>(W) / H);
    const long double t = DegreesToRadians(GetRotation());
    switch (Corner) {
    case 1:
        return WantX ? RoundEven(CX - r * std::sin(a - t)) : RoundEven(CY - r * std::cos(a - t));
    case 2:
        return WantX ? RoundEven(CX + r * std::sin(a + t)) : RoundEven(CY - r * std::cos(a + t));
    case 3:
        return WantX ? RoundEven(CX - r * std::sin(a + t)) : RoundEven(CY + r * std::cos(a + t));
    // Corner 4 is handled here, and so is an index outside 1 to 4.
    default:
        return WantX ? RoundEven(CX + r * std::sin(a - t)) : RoundEven(CY + r * std::cos(a - t));
    }
}

int32_t TPCBObject::Corner(int Index, bool WantX, int32_t Expansion) {
    const int32_t x1 = GetX(), y1 = GetY(), x2 = GetX2(), y2 = GetY2();
    // Taking absolute differences lets the two points come in either order. Expansion applies to
    // each side, so it counts twice in the full size: a width of 100 expanded by 10 becomes 120.
    const int32_t w = std::abs(x2 - x1) + 2 * Expansion;
    const int32_t h = std::abs(y2 - y1) + 2 * Expansion;
    // Each coordinate is halved before the sum so that x1 + x2 cannot overflow. Each half drops
    // its fraction: 3 and 5 give 1 + 2 = 3.
    return RotatedCorner(Index, WantX, x1 / 2 + x2 / 2, y1 / 2 + y2 / 2, w, h);
}
int32_t TPCBObject::GetCorner1X(int32_t E) {
    return Corner(1, true, E);
}
int32_t TPCBObject::GetCorner1Y(int32_t E) {
    return Corner(1, false, E);
}
int32_t TPCBObject::GetCorner2X(int32_t E) {
    return Corner(2, true, E);
}
int32_t TPCBObject::GetCorner2Y(int32_t E) {
    return Corner(2, false, E);
}
int32_t TPCBObject::GetCorner3X(int32_t E) {
    return Corner(3, true, E);
}
int32_t TPCBObject::GetCorner3Y(int32_t E) {
    return Corner(3, false, E);
}
int32_t TPCBObject::GetCorner4X(int32_t E) {
    return Corner(4, true, E);
}
int32_t TPCBObject::GetCorner4Y(int32_t E) {
    return Corner(4, false, E);
}

// The OnLayer defaults suit an object that lies on one layer: they give the plain value there and
// 0 elsewhere. A 0 can therefore also be a real value. TPcbPad and TPcbVia replace those that vary
// by layer.
int32_t TPCBObject::GetSizeOnLayer(uint8_t L) {
    return OnOwnLayer(L) ? GetSize() : 0;
}
int32_t TPCBObject::GetSizeXOnLayer(uint8_t L) {
    return OnOwnLayer(L) ? GetSizeX() : 0;
}
int32_t TPCBObject::GetSizeYOnLayer(uint8_t L) {
    return OnOwnLayer(L) ? GetSizeY() : 0;
}
uint8_t TPCBObject::GetShapeOnLayer(uint8_t L) {
    return OnOwnLayer(L) ? GetShape() : 0;
}
int32_t TPCBObject::GetWidthOnLayer(uint8_t L) {
    return OnOwnLayer(L) ? GetWidth() : 0;
}
int32_t TPCBObject::GetCorner1XOnLayer(uint8_t L, int32_t E) {
    return OnOwnLayer(L) ? GetCorner1X(E) : 0;
}
int32_t TPCBObject::GetCorner1YOnLayer(uint8_t L, int32_t E) {
    return OnOwnLayer(L) ? GetCorner1Y(E) : 0;
}
int32_t TPCBObject::GetCorner2XOnLayer(uint8_t L, int32_t E) {
    return OnOwnLayer(L) ? GetCorner2X(E) : 0;
}
int32_t TPCBObject::GetCorner2YOnLayer(uint8_t L, int32_t E) {
    return OnOwnLayer(L) ? GetCorner2Y(E) : 0;
}
int32_t TPCBObject::GetCorner3XOnLayer(uint8_t L, int32_t E) {
    return OnOwnLayer(L) ? GetCorner3X(E) : 0;
}
int32_t TPCBObject::GetCorner3YOnLayer(uint8_t L, int32_t E) {
    return OnOwnLayer(L) ? GetCorner3Y(E) : 0;
}
int32_t TPCBObject::GetCorner4XOnLayer(uint8_t L, int32_t E) {
    return OnOwnLayer(L) ? GetCorner4X(E) : 0;
}
int32_t TPCBObject::GetCorner4YOnLayer(uint8_t L, int32_t E) {
    return OnOwnLayer(L) ? GetCorner4Y(E) : 0;
}
int32_t TPCBObject::GetXOnLayer(uint8_t L) {
    return OnOwnLayer(L) ? GetX() : 0;
}
int32_t TPCBObject::GetYOnLayer(uint8_t L) {
    return OnOwnLayer(L) ? GetY() : 0;
}
int32_t TPCBObject::GetX2OnLayer(uint8_t L) {
    return OnOwnLayer(L) ? GetX2() : 0;
}
int32_t TPCBObject::GetY2OnLayer(uint8_t L) {
    return OnOwnLayer(L) ? GetY2() : 0;
}

// ---------------------------------------------------------------- primitives

#define PCB_BASE_REFS &FStateWord, &FWord22, &FLayerId, &FInt25, &FByte24, &FInt29

// The constructor records the object kind but reads nothing. The coordinates hold the editor's
// values only after Query(1).
TPcbTrack::TPcbTrack(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eTrackObject;
}
int32_t TPcbTrack::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    // PCB_BASE_REFS expands to the six base field pointers in the order these calls take them.
    // Changing the macro changes each call that uses it.
    return PcbApi_QueryTrack(Mode, FHandle, PCB_BASE_REFS, &FX, &FY, &X2, &Y2, &Width, &Kind[0], &Kind[1],
                             &Kind[2]);
}
void TPcbTrack::MoveBy(int32_t DX, int32_t DY) {
    TPCBObject::MoveBy(DX, DY);
    X2 += DX;
    Y2 += DY;
}

TPcbArc::TPcbArc(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eArcObject;
}
int32_t TPcbArc::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    return PcbApi_QueryArc(Mode, FHandle, PCB_BASE_REFS, &FX, &FY, &Radius, &StartAngle, &EndAngle,
                           &LineWidth, &Kind1);
}

TPcbFill::TPcbFill(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eFillObject;
}
int32_t TPcbFill::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    return PcbApi_QueryFill(Mode, FHandle, PCB_BASE_REFS, &FX, &FY, &X2, &Y2, &Kind1, &Rotation);
}
// Shifting both corners by the same amount keeps the width and height that Corner derives from
// them.
void TPcbFill::MoveBy(int32_t DX, int32_t DY) {
    TPCBObject::MoveBy(DX, DY);
    X2 += DX;
    Y2 += DY;
}

TPCBRegion::TPCBRegion(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eRegionObject;
}
int32_t TPCBRegion::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    // Here Byte1 goes ahead of the shared base fields. No length accompanies Ints, so its size in
    // the class must match what the call uses.
    return PcbApi_QueryRegion(Mode, FHandle, &Byte1, PCB_BASE_REFS, Ints.data());
}

TPcbVia::TPcbVia(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eViaObject;
}
int32_t TPcbVia::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    // This call takes the layer as a one-byte ordinal, not as the cached ID. The value is
    // converted beforehand so that a write sends the current layer.
    uint8_t layer = LayerIdToLayerOrdinal(FLayerId);
    const int32_t result =
        PcbApi_QueryVia(Mode, FHandle, &FStateWord, &FWord22, &layer, &FInt25, &FByte24, &FInt29, &FX, &FY,
                        &Size, &HoleSize, &KindByte1, &KindByte2, &TopFlag, &BottomFlag);
    // Converting back is what brings a layer just read into the cache. Without it GetLayer would
    // keep reporting the old one.
    FLayerId = LayerOrdinalToLayerId(layer);
    return result;
}
int32_t TPcbVia::GetSizeOnLayer(uint8_t Ordinal) {
    int32_t x = 0, y = 0;
    // The size is asked from the editor on each call, so a change made only in the cached Size
    // does not show here. Just the X size is returned, and a nonzero status gives 0.
    return PcbApi_QueryPadOrViaSizeOnLayer(FHandle, Ordinal, &x, &y) == 0 ? x : 0;
}
uint8_t TPcbVia::GetShapeOnLayer(uint8_t Ordinal) {
    uint8_t shape = 0;
    return PcbApi_QueryPadOrViaShapeOnLayer(FHandle, Ordinal, &shape) == 0 ? shape : 0;
}

TPcbPad::TPcbPad(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = ePadObject;
}

// Transfers the pad's main record, then its stack mode, then the data for each layer. Mode 1 fills
// the per-layer tables; in another mode the stack mode decides which of them are sent.
int32_t TPcbPad::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    const int32_t result = PcbApi_QueryPad(Mode, FHandle, PCB_BASE_REFS, &FX, &FY, &Pad);
    // A failed main call ends the transfer before the per-layer data is touched.
    if (result != 0) return result;
    // This has to come before the loop, whose writing branches depend on StackMode.
    PcbApi_QueryPadStackMode(Mode, FHandle, &StackMode);
    constexpr uint8_t cRoundedRectangular = 9;
    for (int i = 0; i < cPcbLegacyLayerCount; ++i) {
        const uint8_t l = uint8_t(i);
        if (Mode == 1) {
            // Reading fills the tables for each layer whatever the stack mode is, so the OnLayer
            // getters can answer from the cache.
            PcbApi_QueryPadOrViaShapeOnLayer(FHandle, l, &ShapeOnLayer[i]);
            PcbApi_QueryPadOrViaSizeOnLayer(FHandle, l, &XSizeOnLayer[i], &YSizeOnLayer[i]);
            PcbApi_QueryPadCornerRadiusOnLayer(FHandle, l, &CornerRadiusOnLayer[i]);
            PcbApi_QueryPadCRPercentageOnLayer(FHandle, l, &CornerRadiusPercentOnLayer[i]);
            // Keeps one percentage each for the top, middle and bottom layers, for use when
            // writing without an external stack. Each mid layer overwrites MidCRPercent, so the
            // last one read decides its value.
            if (i == eV6_TopLayer)
                TopCRPercent = CornerRadiusPercentOnLayer[i];
            else if (i >= eV6_MidLayer1 && i <= eV6_MidLayer30)
                MidCRPercent = CornerRadiusPercentOnLayer[i];
            else if (i == eV6_BottomLayer)
                BottomCRPercent = CornerRadiusPercentOnLayer[i];
        } else if (StackMode == ePadMode_ExternalStack) {
            // With an external stack each layer has its own shape and size, so the tables are sent
            // entry by entry. Corner rounding goes out as a percentage; CornerRadiusOnLayer is
            // read but not written.
            PcbApi_SetPadShapeOnLayer(FHandle, l, ShapeOnLayer[i]);
            PcbApi_SetPadSizeOnLayer(FHandle, l, XSizeOnLayer[i], YSizeOnLayer[i]);
            PcbApi_SetCRPctOnLayer(FHandle, l, CornerRadiusPercentOnLayer[i]);
        } else if (ShapeOnLayer[i] == cRoundedRectangular) {
            // In the other stack modes the three separate percentages are sent and the per-layer
            // table is not, so a change must be made in TopCRPercent, MidCRPercent or
            // BottomCRPercent. If several layers have this shape the calls repeat with the same
            // values.
            PcbApi_SetCRPctOnLayer(FHandle, uint8_t(eV6_TopLayer), TopCRPercent);
            PcbApi_SetCRPctOnLayer(FHandle, uint8_t(eV6_BottomLayer), BottomCRPercent);
            PcbApi_SetCRPctOnLayer(FHandle, uint8_t(eV6_MidLayer1), MidCRPercent);
        }
    }
    // Success here means that the main call succeeded; the status of the stack mode and per-layer
    // calls is not reported.
    return 0;
}

namespace {
// An ordinal can be as high as 255 while the tables have cPcbLegacyLayerCount entries, so each
// direct index must pass this test first.
bool InTable(uint8_t Ordinal) {
    return Ordinal < cPcbLegacyLayerCount;
}
} // namespace

int32_t TPcbPad::GetSizeXOnLayer(uint8_t L) {
    return InTable(L) ? XSizeOnLayer[L] : 0;
}
int32_t TPcbPad::GetSizeYOnLayer(uint8_t L) {
    return InTable(L) ? YSizeOnLayer[L] : 0;
}
uint8_t TPcbPad::GetShapeOnLayer(uint8_t L) {
    return InTable(L) ? ShapeOnLayer[L] : 0;
}
// The smaller side counts as the width, so a 100 by 60 pad and a 60 by 100 pad both give 60.
int32_t TPcbPad::GetWidthOnLayer(uint8_t L) {
    return std::min(GetSizeXOnLayer(L), GetSizeYOnLayer(L));
}
int32_t TPcbPad::GetCornerRadiusOnLayer(uint8_t L) {
    return InTable(L) ? CornerRadiusOnLayer[L] : 0;
}

// The pad's position is already its centre, so unlike Corner no averaging is needed. For a layer
// outside the table the sizes are 0, and the result is a corner of a square of side 2 * Expansion
// around the centre, not 0.
int32_t TPcbPad::PadCorner(int Index, bool WantX, uint8_t Ordinal, int32_t Expansion) {
    const int32_t w = GetSizeXOnLayer(Ordinal) + 2 * Expansion;
    const int32_t h = GetSizeYOnLayer(Ordinal) + 2 * Expansion;
    return RotatedCorner(Index, WantX, FX, FY, w, h);
}
int32_t TPcbPad::GetCorner1XOnLayer(uint8_t L, int32_t E) {
    return PadCorner(1, true, L, E);
}
int32_t TPcbPad::GetCorner1YOnLayer(uint8_t L, int32_t E) {
    return PadCorner(1, false, L, E);
}
int32_t TPcbPad::GetCorner2XOnLayer(uint8_t L, int32_t E) {
    return PadCorner(2, true, L, E);
}
int32_t TPcbPad::GetCorner2YOnLayer(uint8_t L, int32_t E) {
    return PadCorner(2, false, L, E);
}
int32_t TPcbPad::GetCorner3XOnLayer(uint8_t L, int32_t E) {
    return PadCorner(3, true, L, E);
}
int32_t TPcbPad::GetCorner3YOnLayer(uint8_t L, int32_t E) {
    return PadCorner(3, false, L, E);
}
int32_t TPcbPad::GetCorner4XOnLayer(uint8_t L, int32_t E) {
    return PadCorner(4, true, L, E);
}
int32_t TPcbPad::GetCorner4YOnLayer(uint8_t L, int32_t E) {
    return PadCorner(4, false, L, E);
}

int32_t TPcbPad::EndPoint(int Index, bool WantX, uint8_t Ordinal) {
    const int32_t hx = GetSizeXOnLayer(Ordinal) / 2;
    const int32_t hy = GetSizeYOnLayer(Ordinal) / 2;
    // With equal half sizes the line shrinks to a point, and both ends are the centre. Halving
    // drops the fraction, so sizes 60 and 61 count as equal too.
    if (hx == hy) return WantX ? FX : FY;
    const long double sign = Index == 1 ? -1.0L : 1.0L;
    if (hy < hx) {
        const long double d = std::abs(hx - hy);
        const long double t = DegreesToRadians(Pad.Rotation);
        return WantX ? RoundEven(FX + sign * std::cos(t) * d) : RoundEven(FY + sign * std::sin(t) * d);
    }
    const long double d = std::abs(hy - hx);
    // The long axis of a tall pad starts out vertical, hence the angle taken from 90 degrees and
    // the reversed sign for Y. For a 60 by 100 pad without rotation, end 1 lies 20 above the
    // centre and end 2 lies 20 below.
    const long double phi = DegreesToRadians(90.0 - Pad.Rotation);
    return WantX ? RoundEven(FX + sign * std::cos(phi) * d) : RoundEven(FY - sign * std::sin(phi) * d);
}
int32_t TPcbPad::GetXOnLayer(uint8_t L) {
    return EndPoint(1, true, L);
}
int32_t TPcbPad::GetYOnLayer(uint8_t L) {
    return EndPoint(1, false, L);
}
int32_t TPcbPad::GetX2OnLayer(uint8_t L) {
    return EndPoint(2, true, L);
}
int32_t TPcbPad::GetY2OnLayer(uint8_t L) {
    return EndPoint(2, false, L);
}

TPcbText::TPcbText(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eTextObject;
    // These are starting values for a text that has not been read. Query hands both fields to the
    // editor, so a read can replace them.
    SetPcbText(FontNameText, QStringLiteral("Arial"));
    InvertedBorder = MilsToCoord(20);
}
int32_t TPcbText::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    PcbApi_QueryText(Mode, FHandle, PCB_BASE_REFS, &FX, &FY, &Size, &Kind4, &Rotation, &Flag1, Text.Bytes,
                     &Width, &Kind2, &Kind3);
    // The status returned starts from this call and not from the main text call; the bar code call
    // can still turn it into 1.
    int32_t result = PcbApi_QueryTrueTypeTextInfo(Mode, FHandle, &UseTrueType, FontNameText.Bytes, &Bold,
                                                  &Italic, &Inverted, &InvertedBorder);
    if (PcbApi_QueryBarCodeTextInfo(Mode, FHandle, &BarCode[0], &BarCode[1], &BarCode[2], &BarCode[3]) == 1)
        result = 1;
    return result;
}
QString TPcbText::DisplayString() {
    QString text;
    // The string comes from the editor on each call, so changes waiting in the cached Text are not
    // taken into account.
    PcbApi_GetDesignatorDisplayString(FHandle, text);
    return text;
}

TPcbEmbeddedBoard::TPcbEmbeddedBoard(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eEmbeddedBoardObject;
    // Query for this kind has no layer argument, so the layer set here stays until SetLayer
    // changes it.
    SetLayer(eV6_TopLayer);
}
int32_t TPcbEmbeddedBoard::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    return PcbApi_QueryEmbeddedBoard(Mode, FHandle, &FStateWord, &FWord22, &FByte24, &FX, &FY, Text.Bytes,
                                     Ints.data(), &Flag1, &Byte1);
}

TPcbCoordinate::TPcbCoordinate(TPcbHandle AHandle)
    : TPcbGroupObject(AHandle) {
    FObjectId = eCoordinateObject;
}
int32_t TPcbCoordinate::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    return PcbApi_QueryCoordinate(Mode, FHandle, &FStateWord, &FWord22, &FByte24, &FX, &FY, &FLayerId,
                                  Ints.data());
}

TPcbDimension::TPcbDimension(TPcbHandle AHandle)
    : TPcbGroupObject(AHandle) {
    FObjectId = eDimensionObject;
}
int32_t TPcbDimension::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    const int32_t first = PcbApi_QueryDimension(Mode, FHandle, &FStateWord, &FWord22, &FByte24, &FX, &FY,
                                                &Int1, &Int2, &FLayerId, Ints.data(), &Byte1);
    // In a writing mode the call receives the number of cached references. In mode 1 the editor's
    // count replaces it and sizes the list before the loop fills it, with a negative count taken
    // as 0.
    int32_t count = int32_t(References.size());
    PcbApi_References_Count(Mode, FHandle, &count);
    // Every reference the editor reports is kept, however many.
    if (Mode == 1) References.resize(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < int32_t(References.size()); ++i)
        PcbApi_References_At(Mode, FHandle, i, References[size_t(i)].data());
    const int32_t second = PcbApi_QueryExtDimension(Mode, FHandle, &DimensionKind, &Ext);
    // The statuses are combined bit by bit, so 1 and 1 give 1, while 1 and 0 give 0.
    return first & second;
}

TPcbFromTo::TPcbFromTo(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eConnectionObject;
}
int32_t TPcbFromTo::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    // The state word and the layer are not part of this call and keep the values they had in the
    // cache.
    return PcbApi_QueryFromTo(Mode, FHandle, &FWord22, &FX, &FY, &Flag2, &X2, &Y2, &Flag3, &FInt25);
}

TPcbManualFromTo::TPcbManualFromTo(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eFromToObject;
}
int32_t TPcbManualFromTo::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    return PcbApi_QueryManualFromTo(Mode, FHandle, &FWord22, Texts[0].Bytes, Texts[1].Bytes, Texts[2].Bytes,
                                    &Int1);
}

TPcbComponentBody::TPcbComponentBody(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eComponentBodyObject;
}

TPcbDifferentialPair::TPcbDifferentialPair(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eDifferentialPairObject;
}

// ---------------------------------------------------------------- groups, classes, rules

TPcbComponent::TPcbComponent(TPcbHandle AHandle)
    : TPcbGroupObject(AHandle) {
    FObjectId = eComponentObject;
}
int32_t TPcbComponent::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    PcbApi_QueryComponentChannelOffset(Mode, FHandle, &ChannelOffset);
    PcbApi_QueryComponentKind(Mode, FHandle, &ComponentKind);
    // As for a via, the layer travels as an ordinal and needs converting on both sides of the
    // call.
    uint8_t layer = LayerIdToLayerOrdinal(FLayerId);
    const int32_t result = PcbApi_QueryComponent(Mode, FHandle, &FStateWord, &FWord22, &layer, &FByte24,
                                                 &NameHandle, &CommentHandle, PatternText.Bytes, &NameOn,
                                                 &CommentOn, &FX, &FY, &Reserved, &Rotation, &Byte1);
    FLayerId = LayerOrdinalToLayerId(layer);
    PcbApi_QueryComponentEx(Mode, FHandle, &Height, &NameAutoPos, &CommentAutoPos, &Byte2);
    PcbApi_QueryComponentSourceLinks(Mode, FHandle, SourceLinks[0].Bytes, SourceLinks[1].Bytes,
                                     SourceLinks[2].Bytes, SourceLinks[3].Bytes, SourceLinks[4].Bytes,
                                     SourceLinks[5].Bytes, SourceLinks[6].Bytes, SourceLinks[7].Bytes);
    PcbApi_QueryDefaultPCB3DModel(Mode, FHandle, DefaultPCB3DModel.Bytes);
    // Only the main component call decides the status; the results of the calls for kind, links,
    // height and model are dropped.
    return result;
}
void TPcbComponent::GetName(QString& Text) {
    // The name is a text object of its own, known here by its handle. Each call builds and reads a
    // wrapper for it, and a handle of 0 gives an empty string.
    GetTextOfHandle(NameHandle, Text);
}

TPcbLibComponent::TPcbLibComponent(TPcbHandle AHandle)
    : TPcbGroupObject(AHandle) {
    // Shares its object kind with TPcbComponent. CreatePcbObjectWrapper picks TPcbComponent for
    // that kind, so code that needs this class must construct it directly.
    FObjectId = eComponentObject;
}
int32_t TPcbLibComponent::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    return PcbApi_QueryLibComponent(Mode, FHandle, &FStateWord, &FWord22, &Byte1, &Int1, PatternText.Bytes,
                                    &FX, &FY, &Byte2);
}

TPcbNet::TPcbNet(TPcbHandle AHandle)
    : TPcbGroupObject(AHandle) {
    FObjectId = eNetObject;
}
int32_t TPcbNet::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    return PcbApi_QueryNet(Mode, FHandle, &FWord22, NameText.Bytes, &Byte1, &Int1);
}

TPCBObjectClass::TPCBObjectClass(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eClassObject;
}
int32_t TPCBObjectClass::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    int32_t result = PcbApi_QueryClass(Mode, FHandle, &FWord22, &MemberKind, &SuperClass, NameText.Bytes);
    if (Mode == 0 || Mode == 2) {
        // Writing replaces the whole membership: the editor's list is emptied and then filled from
        // Members, so names absent from Members are lost. The status is that of the last addition,
        // or of the removal when Members is empty.
        result = PcbApi_RemoveAllMembersFromClass(FHandle);
        TPcbText256 name;
        for (const QString& member : Members) {
            SetPcbText(name, member);
            result = PcbApi_AddMemberToClass(FHandle, name.Bytes);
        }
        return result;
    }
    TPcbText256 name;
    // The number of members is not asked for; status 1 marks the end of the list. Names are
    // appended to Members, so the read expects that list to be empty, as in a newly built wrapper.
    for (int32_t index = 0;; ++index) {
        result = PcbApi_GetMemberFromClassAt(FHandle, index, name.Bytes);
        if (result == 1) break;
        Members << GetPcbText(name);
    }
    // The loop ends only on status 1, so a read returns 1 even when it has fetched each name.
    return result;
}

TPcbPolygon::TPcbPolygon(TPcbHandle AHandle)
    : TPcbGroupObject(AHandle) {
    FObjectId = ePolyObject;
}
int32_t TPcbPolygon::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    // The call gets a bare pointer without a length, so the buffer must have its full size
    // beforehand. When writing, resize keeps the leading entries already present.
    Segments.resize(cPcbSegmentBufferSize);
    return PcbApi_QueryPolygon(Mode, FHandle, &FStateWord, &FWord22, &FLayerId, &FInt25, &FByte24, &Values,
                               Segments.data());
}

TPcbBoardOutline::TPcbBoardOutline(TPcbHandle AHandle)
    : TPcbPolygon(AHandle) {
    // The polygon constructor has already stored ePolyObject, and this later assignment replaces
    // it.
    FObjectId = eBoardOutlineObject;
}

TPcbSplitPlane::TPcbSplitPlane(TPcbHandle AHandle)
    : TPcbGroupObject(AHandle) {
    FObjectId = eSplitPlaneObject;
}
int32_t TPcbSplitPlane::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    Segments.resize(cPcbSegmentBufferSize);
    return PcbApi_QuerySplitPlane(Mode, FHandle, &FStateWord, &FWord22, &FLayerId, &FInt25, &FByte24, &Value1,
                                  &Int1, Segments.data());
}

TPcbEmbedded::TPcbEmbedded(TPcbHandle AHandle)
    : TPCBObject(AHandle)
    , Data(cPcbEmbeddedBufferSize) {
    FObjectId = eEmbeddedObject;
}
int32_t TPcbEmbedded::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    return PcbApi_QueryEmbedded(Mode, FHandle, Name.Bytes, Data.data());
}

TPcbRule::TPcbRule(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eRuleObject;
}
int32_t TPcbRule::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    return PcbApi_QueryRule(Mode, FHandle, &Rule);
}

// Uses the same object kind as TPcbRule, which is the class CreatePcbObjectWrapper chooses, so
// this one has to be constructed directly. Both scopes start as All, and the layer set here is not
// touched by Query.
TPcbRuleEx::TPcbRuleEx(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eRuleObject;
    SetLayer(eV6_MultiLayer);
    SetPcbText(Scope1, QStringLiteral("All"));
    SetPcbText(Scope2, QStringLiteral("All"));
}
int32_t TPcbRuleEx::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    // Status 1 ends the transfer early, and the rule's name is then neither read nor written.
    if (PcbApi_QueryRuleEx(Mode, FHandle, &RuleKind, &Flag1, &Int1, &Byte1, Scope1.Bytes, Scope2.Bytes) == 1)
        return 1;
    return PcbApi_QueryRuleExtEx(Mode, FHandle, NameText.Bytes);
}

TPcbViolation::TPcbViolation(TPcbHandle AHandle)
    : TPCBObject(AHandle) {
    FObjectId = eViolationObject;
}
int32_t TPcbViolation::Query(uint8_t Mode) {
    QueryBitFields(Mode);
    return PcbApi_QueryViolation(Mode, FHandle, Text1.Bytes, Text2.Bytes, Ints.data());
}

// ---------------------------------------------------------------- factory

std::unique_ptr<TPCBObject> CreatePcbObjectWrapper(TPcbHandle Handle) {
    std::unique_ptr<TPCBObject> w;
    switch (PcbApi_GetObjectIdFromObjectHandle(Handle)) {
    case eArcObject:
        w = std::make_unique<TPcbArc>(Handle);
        break;
    case ePadObject:
        w = std::make_unique<TPcbPad>(Handle);
        break;
    case eViaObject:
        w = std::make_unique<TPcbVia>(Handle);
        break;
    case eTrackObject:
        w = std::make_unique<TPcbTrack>(Handle);
        break;
    case eTextObject:
        w = std::make_unique<TPcbText>(Handle);
        break;
    case eFillObject:
        w = std::make_unique<TPcbFill>(Handle);
        break;
    // The names cross over here: a connection is wrapped by TPcbFromTo, while the from-to kind
    // below gets TPcbManualFromTo.
    case eConnectionObject:
        w = std::make_unique<TPcbFromTo>(Handle);
        break;
    case eNetObject:
        w = std::make_unique<TPcbNet>(Handle);
        break;
    case eComponentObject:
        w = std::make_unique<TPcbComponent>(Handle);
        break;
    case ePolyObject:
        w = std::make_unique<TPcbPolygon>(Handle);
        break;
    case eRegionObject:
        w = std::make_unique<TPCBRegion>(Handle);
        break;
    case eComponentBodyObject:
        w = std::make_unique<TPcbComponentBody>(Handle);
        break;
    case eDimensionObject:
        w = std::make_unique<TPcbDimension>(Handle);
        break;
    case eCoordinateObject:
        w = std::make_unique<TPcbCoordinate>(Handle);
        break;
    case eClassObject:
        w = std::make_unique<TPCBObjectClass>(Handle);
        break;
    case eRuleObject:
        w = std::make_unique<TPcbRule>(Handle);
        break;
    case eFromToObject:
        w = std::make_unique<TPcbManualFromTo>(Handle);
        break;
    case eDifferentialPairObject:
        w = std::make_unique<TPcbDifferentialPair>(Handle);
        break;
    case eViolationObject:
        w = std::make_unique<TPcbViolation>(Handle);
        break;
    case eEmbeddedObject:
        w = std::make_unique<TPcbEmbedded>(Handle);
        break;
    case eEmbeddedBoardObject:
        w = std::make_unique<TPcbEmbeddedBoard>(Handle);
        break;
    case eSplitPlaneObject:
        w = std::make_unique<TPcbSplitPlane>(Handle);
        break;
    case eBoardOutlineObject:
        w = std::make_unique<TPcbBoardOutline>(Handle);
        break;
    default:
        // A kind without a wrapper class gives null, so callers must test the result before using
        // it.
        return nullptr;
    }
    // The read happens here because the constructors do not do it. Its status is not checked, so a
    // wrapper that is not null does not prove that the read succeeded.
    w->Query(1);
    return w;
}

uint8_t GetLayerOfHandle(TPcbHandle Handle) {
    if (Handle == 0) return 0;
    // A complete wrapper is built and read for this one value and then discarded. Code that needs
    // several values of an object does better to keep one wrapper.
    const auto w = CreatePcbObjectWrapper(Handle);
    return w ? w->GetLayer() : 0;
}

double GetRotationOfHandle(TPcbHandle Handle) {
    if (Handle == 0) return 0.0;
    const auto w = CreatePcbObjectWrapper(Handle);
    // A result of 0.0 can mean no rotation, a handle of 0 or a kind without a wrapper.
    return w ? w->GetRotation() : 0.0;
}

void GetTextOfHandle(TPcbHandle Handle, QString& Text) {
    // Clearing first ensures that the caller's old text does not survive when the handle is 0 or
    // has no wrapper.
    Text.clear();
    if (Handle == 0) return;
    if (const auto w = CreatePcbObjectWrapper(Handle)) w->GetText(Text);
}
