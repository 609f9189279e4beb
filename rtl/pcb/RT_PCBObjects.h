// Wrappers of the PCB editor's objects: each holds the editor's handle of one object and a
// cached copy of its values, exchanged with the editor in one Query (1 reads, 0 and 2
// write). TPCBObject caches what every primitive has and answers the operations of all
// kinds with its defaults; each kind overrides the operations its own values answer. The
// creator owns a wrapper; a wrapper never frees the editor's object. Readers reuse one
// wrapper over an iteration by replacing its handle.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/pcb/RT_PCB.h"

// The trailing numbers count the virtual operations in order of declaration, the destructor left
// out: Query is 0, GetSelected 5, SetKindFlag3 151. An operation inserted in the middle shifts all
// later ones, so new operations belong at the end, or the numbers have to be redone.
class TPCBObject {
public:
    // FHandle is the one field without an initial value of its own, so the constructor has to
    // supply it. A wrapper made with handle 0 stands for no object until SetHandle gives it one.
    explicit TPCBObject(TPcbHandle AHandle = 0);
    // Has to be virtual because CreatePcbObjectWrapper hands out every kind as a pointer to this
    // base, and the strings and vectors of the kinds must be destroyed through it.
    virtual ~TPCBObject() = default;
    // A copy taken through the base would keep the common values and lose those of the kind, and
    // two caches of one object could then be written over each other. Pass wrappers by reference
    // or pointer.
    TPCBObject(const TPCBObject&) = delete;
    TPCBObject& operator=(const TPCBObject&) = delete;

    // Each kind with values of its own overrides this, so a call through the base exchanges the
    // full set. Plain setters such as SetX change the cache alone; nothing reaches the editor
    // until a Query that writes.
    virtual int32_t Query(uint8_t Mode); // 0
    virtual int32_t GetBoundingRectangle(int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2);
    virtual void MoveBy(int32_t DX, int32_t DY);
    virtual bool IsNotImportedFromUser();
    virtual int32_t GraphicallyInvalidate();
    virtual bool GetSelected(); // 5
    virtual bool GetBitField2Bit4();
    virtual bool GetBitField2Bit0();
    virtual bool GetBitField2Bit1();
    virtual bool GetBitField2Bit3();
    virtual bool GetBitField2Bit5(); // 10
    virtual bool GetBitField2Bit6();
    virtual void SetSelected(bool Value);
    virtual bool GetStateBit3();
    virtual void SetStateBit3AndWrite(bool Value);
    virtual bool GetStateBit8Clear(); // 15
    virtual void SetStateBit8ClearAndWrite(bool Value);
    virtual bool GetBitField3Either();
    virtual void SetBitField3Both(bool Value);
    virtual bool GetBitField3Bit1();
    virtual void SetBitField3Bit1(bool Value); // 20
    virtual bool GetBitField3Bit2();
    virtual void SetBitField3Bit2(bool Value);
    virtual bool GetStateBit11();
    virtual void SetStateBit11(bool Value);
    virtual bool GetStateBit13(); // 25
    virtual void SetStateBit13(bool Value);
    // The defaults let callers treat all kinds alike, without a test of the kind. The price is
    // silence: setting this flag on anything but a via or a pad is dropped, and the getter goes on
    // answering false.
    virtual bool GetTopFlag() { return false; }
    virtual void SetTopFlag(bool) {}
    virtual bool GetBottomFlag() { return false; }
    virtual void SetBottomFlag(bool) {} // 30
    virtual bool GetStateBit12();
    virtual void SetStateBit12(bool Value);
    virtual bool GetStateBit14();
    virtual void SetStateBit14(bool Value);
    virtual bool GetStateBit15(); // 35
    virtual void SetStateBit15(bool Value);
    virtual TPcbHandle GetHandle() { return FHandle; }
    virtual uint8_t GetObjectId() { return FObjectId; }
    virtual int32_t GetX() { return FX; }
    virtual int32_t GetY() { return FY; } // 40
    // An object with one point answers it for both ends, so it looks like a line of length zero:
    // with FX 100, GetX2 gives 100. It calls GetX rather than reading FX, so a kind that overrides
    // GetX is followed too.
    virtual int32_t GetX2() { return GetX(); }
    virtual int32_t GetY2() { return GetY(); }
    virtual uint16_t GetStateWord() { return FStateWord; }
    virtual uint16_t GetWord22() { return FWord22; }
    virtual uint8_t GetLayer(); // 45
    virtual uint8_t GetByte24() { return FByte24; }
    virtual int32_t GetInt25() { return FInt25; }
    virtual int32_t GetInt29() { return FInt29; }
    // The KindInteger operations are numbered places whose content depends on the kind. A track
    // fills 1 to 3, an arc and a fill only 1, a text 2 to 4; elsewhere they answer 0. Check the
    // kind before giving the number a meaning.
    virtual int32_t GetKindInteger1() { return 0; }
    virtual int32_t GetKindInteger2() { return 0; } // 50
    virtual int32_t GetKindInteger3() { return 0; }
    // Only a pad overrides the sizes and shapes of top, middle and bottom. A via answers 0 here
    // although it has a size, which GetSize returns.
    virtual int32_t GetTopXSize() { return 0; }
    virtual int32_t GetTopYSize() { return 0; }
    virtual int32_t GetMidXSize() { return 0; }
    virtual int32_t GetMidYSize() { return 0; } // 55
    virtual int32_t GetBottomXSize() { return 0; }
    virtual int32_t GetBottomYSize() { return 0; }
    virtual int32_t GetHoleSize() { return 0; }
    virtual uint8_t GetTopShape() { return 0; }
    virtual uint8_t GetMidShape() { return 0; } // 60
    virtual uint8_t GetBottomShape() { return 0; }
    // Clears the string instead of leaving it alone, so a caller that reuses one QString in a loop
    // does not see the name of the previous object.
    virtual void GetName(QString& Text) { Text.clear(); }
    virtual double GetRotation() { return 0.0; }
    // The kinds differ in which width they answer: a track GetWidth only, an arc GetLineWidth
    // only, a text both. The other one gives 0, not an error.
    virtual int32_t GetWidth() { return 0; }
    virtual uint8_t GetShape() { return 0; } // 65
    virtual int32_t GetSize() { return 0; }
    // Kinds with a single size get both directions from it: a via with Size 50 answers 50 for X
    // and 50 for Y. This holds for reading only, since SetSizeX and SetSizeY do nothing by default
    // and do not pass their value on to SetSize.
    virtual int32_t GetSizeX() { return GetSize(); }
    virtual int32_t GetSizeY() { return GetSize(); }
    virtual uint8_t GetKindByte1() { return 0; }
    virtual uint8_t GetKindByte2() { return 0; } // 70
    virtual int32_t GetRadius() { return 0; }
    virtual double GetStartAngle() { return 0.0; }
    virtual double GetEndAngle() { return 0.0; }
    virtual int32_t GetLineWidth() { return 0; }
    virtual int32_t GetBoundsLeft(); // 75
    virtual int32_t GetBoundsBottom();
    virtual int32_t GetBoundsRight();
    virtual int32_t GetBoundsTop();
    virtual int32_t GetKindInteger4() { return 0; }
    virtual bool GetKindFlag1() { return false; } // 80
    virtual void GetText(QString& Text) { Text.clear(); }
    virtual bool GetKindFlag2() { return false; }
    virtual bool GetKindFlag3() { return false; }
    virtual int32_t GetCorner1X(int32_t Expansion);
    virtual int32_t GetCorner1Y(int32_t Expansion); // 85
    virtual int32_t GetCorner2X(int32_t Expansion);
    virtual int32_t GetCorner2Y(int32_t Expansion);
    virtual int32_t GetCorner3X(int32_t Expansion);
    virtual int32_t GetCorner3Y(int32_t Expansion);
    virtual int32_t GetCorner4X(int32_t Expansion); // 90
    virtual int32_t GetCorner4Y(int32_t Expansion);
    // The OnLayer operations take a layer ordinal, not the 32-bit id that LayerId returns.
    // OnOwnLayer is the helper that converts the ordinal before comparing it with the object's
    // layer.
    virtual int32_t GetSizeOnLayer(uint8_t Ordinal);
    virtual int32_t GetSizeXOnLayer(uint8_t Ordinal);
    virtual int32_t GetSizeYOnLayer(uint8_t Ordinal);
    virtual uint8_t GetShapeOnLayer(uint8_t Ordinal); // 95
    virtual int32_t GetWidthOnLayer(uint8_t Ordinal);
    virtual int32_t GetCorner1XOnLayer(uint8_t Ordinal, int32_t Expansion);
    virtual int32_t GetCorner1YOnLayer(uint8_t Ordinal, int32_t Expansion);
    virtual int32_t GetCorner2XOnLayer(uint8_t Ordinal, int32_t Expansion);
    virtual int32_t GetCorner2YOnLayer(uint8_t Ordinal, int32_t Expansion); // 100
    virtual int32_t GetCorner3XOnLayer(uint8_t Ordinal, int32_t Expansion);
    virtual int32_t GetCorner3YOnLayer(uint8_t Ordinal, int32_t Expansion);
    virtual int32_t GetCorner4XOnLayer(uint8_t Ordinal, int32_t Expansion);
    virtual int32_t GetCorner4YOnLayer(uint8_t Ordinal, int32_t Expansion);
    virtual int32_t GetXOnLayer(uint8_t Ordinal); // 105
    virtual int32_t GetYOnLayer(uint8_t Ordinal);
    virtual int32_t GetX2OnLayer(uint8_t Ordinal);
    virtual int32_t GetY2OnLayer(uint8_t Ordinal);
    // Replaces the handle and nothing else: the cache still holds the values of the former object.
    // Read with Query(1) before using a getter, and above all before a Query that writes, which
    // would otherwise put the old object's values into the new one.
    virtual void SetHandle(TPcbHandle Value) { FHandle = Value; }
    // Changes the cached id only. The class of the wrapper, and with it the set of overrides that
    // answer, stays the one it was created with.
    virtual void SetObjectId(uint8_t Value) { FObjectId = Value; } // 110
    virtual void SetX(int32_t Value) { FX = Value; }
    virtual void SetY(int32_t Value) { FY = Value; }
    // Ignored for kinds with one point, so GetX2 keeps following GetX. Track, fill and from-to
    // store the second point.
    virtual void SetX2(int32_t) {}
    virtual void SetY2(int32_t) {}
    // Replaces all sixteen bits. To change one bit this way, start from GetStateWord: passing
    // 0x0800 alone sets bit 11 and clears the other fifteen.
    virtual void SetStateWord(uint16_t Value) { FStateWord = Value; } // 115
    virtual void SetWord22(uint16_t Value) { FWord22 = Value; }
    // The cache holds layer ids, so the ordinal is converted on the way in. Storing it unconverted
    // would make OnOwnLayer compare two different numberings.
    virtual void SetLayer(uint8_t Ordinal) { FLayerId = LayerOrdinalToLayerId(Ordinal); }
    virtual void SetByte24(uint8_t Value) { FByte24 = Value; }
    virtual void SetInt25(int32_t Value) { FInt25 = Value; }
    virtual void SetInt29(int32_t Value) { FInt29 = Value; } // 120
    virtual void SetKindInteger1(int32_t) {}
    virtual void SetKindInteger2(int32_t) {}
    virtual void SetKindInteger3(int32_t) {}
    virtual void SetTopXSize(int32_t) {}
    virtual void SetTopYSize(int32_t) {} // 125
    virtual void SetMidXSize(int32_t) {}
    virtual void SetMidYSize(int32_t) {}
    virtual void SetBottomXSize(int32_t) {}
    virtual void SetBottomYSize(int32_t) {}
    virtual void SetHoleSize(int32_t) {} // 130
    virtual void SetTopShape(uint8_t) {}
    virtual void SetMidShape(uint8_t) {}
    virtual void SetBottomShape(uint8_t) {}
    virtual void SetName(const QString&) {}
    virtual void SetRotation(double) {} // 135
    virtual void SetWidth(int32_t) {}
    virtual void SetShape(uint8_t) {}
    virtual void SetSize(int32_t) {}
    virtual void SetSizeX(int32_t) {}
    virtual void SetSizeY(int32_t) {} // 140
    virtual void SetKindByte1(uint8_t) {}
    virtual void SetKindByte2(uint8_t) {}
    virtual void SetRadius(int32_t) {}
    virtual void SetStartAngle(double) {}
    virtual void SetEndAngle(double) {} // 145
    virtual void SetLineWidth(int32_t) {}
    virtual void SetKindInteger4(int32_t) {}
    virtual void SetKindFlag1(bool) {}
    virtual void SetText(const QString&) {}
    virtual void SetKindFlag2(bool) {} // 150
    virtual void SetKindFlag3(bool) {}

    uint32_t LayerId() const { return FLayerId; }
    // Takes an id as it is, without the conversion SetLayer does. A caller with an ordinal has to
    // use SetLayer.
    void SetLayerId(uint32_t Value) { FLayerId = Value; }

protected:
    // The two flag bytes every query exchanges first.
    void QueryBitFields(uint8_t Mode);
    // Both sides of the comparison are ids. Ordinals are converted first because FLayerId never
    // holds one when it is set through SetLayer.
    bool OnOwnLayer(uint8_t Ordinal) const { return LayerOrdinalToLayerId(Ordinal) == FLayerId; }
    // Corner 1 to 4 of a w x h rectangle about (cx, cy) turned by the rotation; X or Y.
    int32_t RotatedCorner(int Corner, bool WantX, int32_t CX, int32_t CY, int32_t W, int32_t H);

    TPcbHandle FHandle;
    uint8_t FObjectId = 0;
    int32_t FX = 0;
    int32_t FY = 0;
    uint16_t FStateWord = 0;
    // This byte and FBitField3 are exchanged by QueryBitFields, ahead of the rest of a query;
    // FStateWord is a separate set of bits.
    uint8_t FBitField2 = 0;
    uint8_t FBitField3 = 0;
    uint16_t FWord22 = 0;
    uint8_t FByte24 = 0;
    int32_t FInt25 = 0;
    int32_t FInt29 = 0;
    uint32_t FLayerId = 0;

private:
    int32_t Corner(int Index, bool WantX, int32_t Expansion);
    int32_t Bounds(int Index);
};

// The base of the grouping kinds: nets, coordinates, dimensions, polygons and outlines,
// split planes, components and library components.
class TPcbGroupObject : public TPCBObject {
public:
    using TPCBObject::TPCBObject;
};

// ---------------------------------------------------------------- primitives

class TPcbTrack : public TPCBObject {
public:
    explicit TPcbTrack(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    // Both ends have to move together. A track from (0, 0) to (100, 0) moved by (10, 5) must end
    // as (10, 5) to (110, 5); shifting one end alone would change its length and direction.
    void MoveBy(int32_t DX, int32_t DY) override;
    int32_t GetX2() override { return X2; }
    int32_t GetY2() override { return Y2; }
    void SetX2(int32_t V) override { X2 = V; }
    void SetY2(int32_t V) override { Y2 = V; }
    int32_t GetWidth() override { return Width; }
    void SetWidth(int32_t V) override { Width = V; }
    int32_t GetKindInteger1() override { return Kind[0]; }
    int32_t GetKindInteger2() override { return Kind[1]; }
    int32_t GetKindInteger3() override { return Kind[2]; }
    void SetKindInteger1(int32_t V) override { Kind[0] = V; }
    void SetKindInteger2(int32_t V) override { Kind[1] = V; }
    void SetKindInteger3(int32_t V) override { Kind[2] = V; }
    int32_t X2 = 0, Y2 = 0, Width = 0;
    std::array<int32_t, 3> Kind{};
};

// The stroke is in LineWidth and is reached through GetLineWidth and SetLineWidth. GetWidth is not
// overridden, so it answers 0 for an arc, and SetWidth has no effect.
class TPcbArc : public TPCBObject {
public:
    explicit TPcbArc(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    int32_t GetRadius() override { return Radius; }
    double GetStartAngle() override { return StartAngle; }
    double GetEndAngle() override { return EndAngle; }
    int32_t GetLineWidth() override { return LineWidth; }
    int32_t GetKindInteger1() override { return Kind1; }
    void SetRadius(int32_t V) override { Radius = V; }
    void SetStartAngle(double V) override { StartAngle = V; }
    void SetEndAngle(double V) override { EndAngle = V; }
    void SetLineWidth(int32_t V) override { LineWidth = V; }
    void SetKindInteger1(int32_t V) override { Kind1 = V; }
    int32_t Radius = 0;
    double StartAngle = 0, EndAngle = 0;
    int32_t LineWidth = 0, Kind1 = 0;
};

class TPcbFill : public TPCBObject {
public:
    explicit TPcbFill(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    // As for a track, the second point in X2 and Y2 has to shift by the same amount as the first,
    // or the fill changes its size instead of its place.
    void MoveBy(int32_t DX, int32_t DY) override;
    int32_t GetX2() override { return X2; }
    int32_t GetY2() override { return Y2; }
    void SetX2(int32_t V) override { X2 = V; }
    void SetY2(int32_t V) override { Y2 = V; }
    int32_t GetKindInteger1() override { return Kind1; }
    void SetKindInteger1(int32_t V) override { Kind1 = V; }
    double GetRotation() override { return Rotation; }
    void SetRotation(double V) override { Rotation = V; }
    int32_t X2 = 0, Y2 = 0, Kind1 = 0;
    double Rotation = 0;
};

// Has no operations for its own values: Byte1 and Ints are reached only through a TPCBRegion,
// while calls through the base get the common values and the defaults.
class TPCBRegion : public TPCBObject {
public:
    explicit TPCBRegion(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    uint8_t Byte1 = 0;
    std::array<int32_t, 6> Ints{};
};

// Overriding GetSize is enough to answer GetSizeX and GetSizeY as well, because the base derives
// both from it.
class TPcbVia : public TPCBObject {
public:
    explicit TPcbVia(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    int32_t GetSize() override { return Size; }
    void SetSize(int32_t V) override { Size = V; }
    int32_t GetHoleSize() override { return HoleSize; }
    void SetHoleSize(int32_t V) override { HoleSize = V; }
    uint8_t GetKindByte1() override { return KindByte1; }
    uint8_t GetKindByte2() override { return KindByte2; }
    void SetKindByte1(uint8_t V) override { KindByte1 = V; }
    void SetKindByte2(uint8_t V) override { KindByte2 = V; }
    // The flag is kept as a byte, and any value but 0 counts as set. The setter stores 1 or 0, so
    // another nonzero value that was read becomes 1 once it is set again.
    bool GetTopFlag() override { return TopFlag != 0; }
    void SetTopFlag(bool V) override { TopFlag = V; }
    bool GetBottomFlag() override { return BottomFlag != 0; }
    void SetBottomFlag(bool V) override { BottomFlag = V; }
    // The editor answers for every layer: no test against the via's own.
    int32_t GetSizeOnLayer(uint8_t Ordinal) override;
    uint8_t GetShapeOnLayer(uint8_t Ordinal) override;
    int32_t Size = 0, HoleSize = 0;
    uint8_t KindByte1 = 0, KindByte2 = 0, TopFlag = 0, BottomFlag = 0;
};

// Length of the five per-layer arrays of a pad, so an index into them runs from 0 to 82.
// std::array's operator[] does not check it; compare first when the index comes from a wider range
// of layers.
inline constexpr int cPcbLegacyLayerCount = 83;

// Most operations are direct views of the record Pad, which Query exchanges along with the
// per-layer values. GetSize, GetSizeX and GetSizeY are not overridden and answer 0: ask for a size
// through the top, middle and bottom operations or through those on a layer.
class TPcbPad : public TPCBObject {
public:
    explicit TPcbPad(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    bool GetTopFlag() override { return Pad.TopFlag != 0; }
    void SetTopFlag(bool V) override { Pad.TopFlag = V; }
    bool GetBottomFlag() override { return Pad.BottomFlag != 0; }
    void SetBottomFlag(bool V) override { Pad.BottomFlag = V; }
    int32_t GetTopXSize() override { return Pad.TopXSize; }
    int32_t GetTopYSize() override { return Pad.TopYSize; }
    int32_t GetMidXSize() override { return Pad.MidXSize; }
    int32_t GetMidYSize() override { return Pad.MidYSize; }
    int32_t GetBottomXSize() override { return Pad.BottomXSize; }
    int32_t GetBottomYSize() override { return Pad.BottomYSize; }
    int32_t GetHoleSize() override { return Pad.HoleSize; }
    // Changes the record alone. XSizeOnLayer and the other per-layer arrays keep what they held,
    // so code that edits a pad with sizes per layer has to set those too.
    void SetTopXSize(int32_t V) override { Pad.TopXSize = V; }
    void SetTopYSize(int32_t V) override { Pad.TopYSize = V; }
    void SetMidXSize(int32_t V) override { Pad.MidXSize = V; }
    void SetMidYSize(int32_t V) override { Pad.MidYSize = V; }
    void SetBottomXSize(int32_t V) override { Pad.BottomXSize = V; }
    void SetBottomYSize(int32_t V) override { Pad.BottomYSize = V; }
    void SetHoleSize(int32_t V) override { Pad.HoleSize = V; }
    uint8_t GetTopShape() override { return Pad.TopShape; }
    uint8_t GetMidShape() override { return Pad.MidShape; }
    uint8_t GetBottomShape() override { return Pad.BottomShape; }
    void SetTopShape(uint8_t V) override { Pad.TopShape = V; }
    void SetMidShape(uint8_t V) override { Pad.MidShape = V; }
    void SetBottomShape(uint8_t V) override { Pad.BottomShape = V; }
    void GetName(QString& Text) override { Text = GetPcbText(Pad.Name); }
    // At most 20 characters are kept.
    void SetName(const QString& Text) override { SetPcbText(Pad.Name, Text.left(20)); }
    // The name of the pad whose connection this one took when the board swapped their pins;
    // empty when it was not swapped. At most 20 characters are kept.
    QString GetSwappedPadName() const { return GetPcbText(Pad.Text1); }
    // The cut is made before storing, so a name of 23 characters loses its last 3. Comparing the
    // stored name with a full one requires the same cut on the other side.
    void SetSwappedPadName(const QString& Text) { SetPcbText(Pad.Text1, Text.left(20)); }
    double GetRotation() override { return Pad.Rotation; }
    void SetRotation(double V) override { Pad.Rotation = V; }
    int32_t GetSizeXOnLayer(uint8_t Ordinal) override;
    int32_t GetSizeYOnLayer(uint8_t Ordinal) override;
    uint8_t GetShapeOnLayer(uint8_t Ordinal) override;
    int32_t GetWidthOnLayer(uint8_t Ordinal) override;
    int32_t GetCorner1XOnLayer(uint8_t Ordinal, int32_t Expansion) override;
    int32_t GetCorner1YOnLayer(uint8_t Ordinal, int32_t Expansion) override;
    int32_t GetCorner2XOnLayer(uint8_t Ordinal, int32_t Expansion) override;
    int32_t GetCorner2YOnLayer(uint8_t Ordinal, int32_t Expansion) override;
    int32_t GetCorner3XOnLayer(uint8_t Ordinal, int32_t Expansion) override;
    int32_t GetCorner3YOnLayer(uint8_t Ordinal, int32_t Expansion) override;
    int32_t GetCorner4XOnLayer(uint8_t Ordinal, int32_t Expansion) override;
    int32_t GetCorner4YOnLayer(uint8_t Ordinal, int32_t Expansion) override;
    // The ends of the straight part of an elongated pad on the layer.
    int32_t GetXOnLayer(uint8_t Ordinal) override;
    int32_t GetYOnLayer(uint8_t Ordinal) override;
    int32_t GetX2OnLayer(uint8_t Ordinal) override;
    int32_t GetY2OnLayer(uint8_t Ordinal) override;
    // Declared here and not in the base, so it needs a TPcbPad to be called. Its number continues
    // after the base's last operation, 151.
    virtual int32_t GetCornerRadiusOnLayer(uint8_t Ordinal); // 152

    TPcbApiPadRecord Pad{};
    // The value until something else is stored: a wrapper not yet read presents itself as a simple
    // pad, with the per-layer arrays below all zero.
    uint8_t StackMode = ePadMode_Simple;
    std::array<uint8_t, cPcbLegacyLayerCount> ShapeOnLayer{};
    std::array<int32_t, cPcbLegacyLayerCount> XSizeOnLayer{};
    std::array<int32_t, cPcbLegacyLayerCount> YSizeOnLayer{};
    std::array<int32_t, cPcbLegacyLayerCount> CornerRadiusOnLayer{};
    std::array<uint8_t, cPcbLegacyLayerCount> CornerRadiusPercentOnLayer{};
    // One value each for top, middle and bottom, the same division as the sizes and shapes in Pad;
    // CornerRadiusPercentOnLayer holds the values layer by layer.
    uint8_t TopCRPercent = 0, MidCRPercent = 0, BottomCRPercent = 0;

private:
    int32_t PadCorner(int Index, bool WantX, uint8_t Ordinal, int32_t Expansion);
    // End point 1 or 2 of the straight part, X or Y.
    int32_t EndPoint(int Index, bool WantX, uint8_t Ordinal);
};

class TPcbText : public TPCBObject {
public:
    explicit TPcbText(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    int32_t GetSize() override { return Size; }
    void SetSize(int32_t V) override { Size = V; }
    int32_t GetKindInteger4() override { return Kind4; }
    void SetKindInteger4(int32_t V) override { Kind4 = V; }
    double GetRotation() override { return Rotation; }
    void SetRotation(double V) override { Rotation = V; }
    bool GetKindFlag1() override { return Flag1; }
    void SetKindFlag1(bool V) override { Flag1 = V; }
    void GetText(QString& T) override { T = GetPcbText(Text); }
    // At most 254 characters are kept.
    void SetText(const QString& T) override { SetPcbText(Text, T.left(254)); }
    // Width answers under both names, but only SetLineWidth changes it. SetWidth is inherited and
    // does nothing for a text.
    int32_t GetWidth() override { return Width; }
    int32_t GetLineWidth() override { return Width; }
    void SetLineWidth(int32_t V) override { Width = V; }
    int32_t GetKindInteger2() override { return Kind2; }
    int32_t GetKindInteger3() override { return Kind3; }
    void SetKindInteger2(int32_t V) override { Kind2 = V; }
    void SetKindInteger3(int32_t V) override { Kind3 = V; }
    // The text as the editor displays it (special strings resolved).
    QString DisplayString();
    // Answers whatever is stored, without looking at UseTrueType. A caller that wants to know
    // whether the font applies has to test that field itself.
    QString FontName() const { return GetPcbText(FontNameText); }

    int32_t Size = 0, Kind4 = 0;
    double Rotation = 0;
    bool Flag1 = false;
    TPcbText256 Text;
    int32_t Width = 0, Kind2 = 0, Kind3 = 0;
    bool UseTrueType = false;
    TPcbText256 FontNameText;
    bool Bold = false, Italic = false, Inverted = false;
    int32_t InvertedBorder = 0;
    std::array<uint8_t, 4> BarCode{};
};

// The field Text is not connected to GetText, which is inherited and gives an empty string.
// Convert the field with GetPcbText instead.
class TPcbEmbeddedBoard : public TPCBObject {
public:
    explicit TPcbEmbeddedBoard(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    bool GetKindFlag1() override { return Flag1; }
    void SetKindFlag1(bool V) override { Flag1 = V; }
    TPcbText256 Text;
    std::array<int32_t, 5> Ints{};
    bool Flag1 = false;
    uint8_t Byte1 = 0;
};

class TPcbCoordinate : public TPcbGroupObject {
public:
    explicit TPcbCoordinate(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    std::array<int32_t, 6> Ints{};
};

// Int1 and Int2 are values apart from the array Ints, not names for its first two elements. The
// number of references varies between dimensions, hence a vector with four integers for each.
class TPcbDimension : public TPcbGroupObject {
public:
    explicit TPcbDimension(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    int32_t Int1 = 0, Int2 = 0;
    std::array<int32_t, 5> Ints{};
    uint8_t Byte1 = 0;
    // Every reference the editor reports.
    std::vector<std::array<int32_t, 4>> References;
    // Starts at 8 rather than 0, so a wrapper that has not been read does not pass for a dimension
    // of kind 0.
    uint8_t DimensionKind = 8; // eOriginalDimension
    TPcbApiExtDimensionRecord Ext{};
};

// Its two ends are the point in the base and X2, Y2 here, so it can be handled like a track
// through GetX, GetY, GetX2 and GetY2. It has no width and answers 0 for it.
class TPcbFromTo : public TPCBObject {
public:
    explicit TPcbFromTo(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    int32_t GetX2() override { return X2; }
    int32_t GetY2() override { return Y2; }
    void SetX2(int32_t V) override { X2 = V; }
    void SetY2(int32_t V) override { Y2 = V; }
    bool GetKindFlag2() override { return Flag2; }
    bool GetKindFlag3() override { return Flag3; }
    void SetKindFlag2(bool V) override { Flag2 = V; }
    void SetKindFlag3(bool V) override { Flag3 = V; }
    int32_t X2 = 0, Y2 = 0;
    bool Flag2 = false, Flag3 = false;
};

// The three texts have no operation in the base: GetName and GetText give empty strings, and the
// texts are read from the array with GetPcbText.
class TPcbManualFromTo : public TPCBObject {
public:
    explicit TPcbManualFromTo(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    std::array<TPcbText256, 3> Texts{};
    int32_t Int1 = 0;
};

// Does not override Query, so it exchanges only what the base does, and operations of the kind
// answer with their defaults. A value added here needs an override of Query to be filled.
class TPcbComponentBody : public TPCBObject {
public:
    explicit TPcbComponentBody(TPcbHandle AHandle = 0);
};

// Like the component body, a kind of its own without values of its own; the common values are all
// it caches.
class TPcbDifferentialPair : public TPCBObject {
public:
    explicit TPcbDifferentialPair(TPcbHandle AHandle = 0);
};

// ---------------------------------------------------------------- groups, classes, rules

class TPcbComponent : public TPcbGroupObject {
public:
    explicit TPcbComponent(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    // The designator text's text.
    void GetName(QString& Text) override;
    // Served from the cache, unlike the name: that belongs to a separate text object, of which the
    // component keeps only NameHandle.
    double GetRotation() override { return Rotation; }
    void SetRotation(double V) override { Rotation = V; }
    // Index must be 0 to 7 and is not checked. The named readers below fix the meaning of each
    // place, so the order of SourceLinks cannot change without changing them.
    QString Source(int Index) const { return GetPcbText(SourceLinks[size_t(Index)]); }
    QString SourceDesignator() const { return Source(0); }
    QString SourceUniqueId() const { return Source(1); }
    QString SourceHierarchicalPath() const { return Source(2); }
    QString SourceFootprintLibrary() const { return Source(3); }
    QString SourceComponentLibrary() const { return Source(4); }
    QString SourceLibReference() const { return Source(5); }
    QString SourceDescription() const { return Source(6); }
    // Takes the last place of SourceLinks, 7, although it describes the footprint and not the
    // source.
    QString FootprintDescription() const { return Source(7); }
    QString Pattern() const { return GetPcbText(PatternText); }

    int32_t ChannelOffset = 0;
    int32_t ComponentKind = 0;
    // Handles of two text objects of the editor, not texts. To read or change them, wrap the
    // handle; the component does not own these objects either.
    TPcbHandle NameHandle = 0;
    TPcbHandle CommentHandle = 0;
    TPcbText251 PatternText;
    bool NameOn = false, CommentOn = false;
    uint32_t Reserved = 0;
    double Rotation = 0;
    uint8_t Byte1 = 0;
    int32_t Height = 0;
    uint8_t NameAutoPos = 0, CommentAutoPos = 0, Byte2 = 0;
    std::array<TPcbText256, 8> SourceLinks{};
    // Lies outside SourceLinks, so Source cannot reach it; convert it with GetPcbText.
    TPcbText256 DefaultPCB3DModel;
};

// Adds no values or behaviour, only a distinct type. Code that takes a TPcbComponent accepts it,
// and a dynamic_cast can still tell the two apart.
class TPCBComponentEx : public TPcbComponent {
public:
    using TPcbComponent::TPcbComponent;
};

class TPcbLibComponent : public TPcbGroupObject {
public:
    explicit TPcbLibComponent(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    // The name of a library component is its pattern, taken from the cache. A placed TPcbComponent
    // answers its designator for the same call and its pattern through Pattern.
    void GetName(QString& Text) override { Text = GetPcbText(PatternText); }
    uint8_t Byte1 = 0, Byte2 = 0;
    int32_t Int1 = 0;
    TPcbText251 PatternText;
};

class TPcbNet : public TPcbGroupObject {
public:
    explicit TPcbNet(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    void GetName(QString& Text) override { Text = Name(); }
    QString Name() const { return GetPcbText(NameText); }
    TPcbText256 NameText;
    uint8_t Byte1 = 0;
    int32_t Int1 = 0;
};

class TPCBObjectClass : public TPCBObject {
public:
    // Since reading appends, a wrapper used for several classes needs Members cleared before each
    // read. Without that, a class of 3 members followed by one of 2 leaves a list of 5.
    explicit TPCBObjectClass(TPcbHandle AHandle = 0);
    // Reading appends the members to the list; writing replaces the editor's members.
    int32_t Query(uint8_t Mode) override;
    QString Name() const { return GetPcbText(NameText); }
    uint8_t MemberKind = 0;
    bool SuperClass = false;
    TPcbText256 NameText;
    // Has to be complete before a write, because the list takes the place of the members the
    // editor had. To add one member, read into an empty list, append to it and write.
    QStringList Members;
};

class TPcbPolygon : public TPcbGroupObject {
public:
    explicit TPcbPolygon(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    TPcbApiPolygonRecord Values{};
    // The part of varying length, kept as raw bytes beside the fixed record in Values. Its size()
    // is a number of bytes.
    std::vector<uint8_t> Segments;
};

// Inherits Query, Values and Segments from the polygon, so code written for a TPcbPolygon handles
// an outline unchanged. A test for polygons by dynamic_cast matches outlines too.
class TPcbBoardOutline : public TPcbPolygon {
public:
    explicit TPcbBoardOutline(TPcbHandle AHandle = 0);
};

class TPcbSplitPlane : public TPcbGroupObject {
public:
    explicit TPcbSplitPlane(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    int32_t Value1 = 0, Int1 = 0;
    std::vector<uint8_t> Segments;
};

// Name is a field here and does not answer GetName, which is inherited and returns an empty
// string.
class TPcbEmbedded : public TPCBObject {
public:
    explicit TPcbEmbedded(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    TPcbText256 Name;
    // Binary content whose length is the vector's size; a zero byte is data and does not end it.
    std::vector<uint8_t> Data;
};

class TPcbRule : public TPCBObject {
public:
    explicit TPcbRule(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    TPcbApiRuleRecord Rule{};
};

// Not derived from TPcbRule, so a cast to one never yields the other. Name is not virtual and
// hides nothing: through the base, GetName still gives an empty string.
class TPcbRuleEx : public TPCBObject {
public:
    explicit TPcbRuleEx(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    QString Name() const { return GetPcbText(NameText); }
    QString Scope1Expression() const { return GetPcbText(Scope1); }
    QString Scope2Expression() const { return GetPcbText(Scope2); }
    uint8_t RuleKind = 0;
    TPcbText256 NameText;
    bool Flag1 = false;
    // Starts at -1, which keeps a value not yet read apart from a real 0.
    int32_t Int1 = -1;
    uint8_t Byte1 = 0;
    TPcbText256 Scope1, Scope2;
};

// Two texts and three integers without operations in the base; they are read directly from the
// fields after a Query.
class TPcbViolation : public TPCBObject {
public:
    explicit TPcbViolation(TPcbHandle AHandle = 0);
    int32_t Query(uint8_t Mode) override;
    TPcbText256 Text1, Text2;
    std::array<int32_t, 3> Ints{};
};

// The wrapper of the handle's kind, read (Query 1); nil for a kind without one.
std::unique_ptr<TPCBObject> CreatePcbObjectWrapper(TPcbHandle Handle);
// The result is one byte wide, as with GetLayer, so it cannot carry the 32-bit id that LayerId
// returns.
uint8_t GetLayerOfHandle(TPcbHandle Handle);
double GetRotationOfHandle(TPcbHandle Handle);
// These functions take a bare handle, for callers that need one value and hold no wrapper. The
// text comes back in the caller's string.
void GetTextOfHandle(TPcbHandle Handle, QString& Text);
