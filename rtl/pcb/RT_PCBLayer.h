// One layer of a printed circuit board as a 32-bit value (TV7_Layer), with its kinds
// (partitions), the conversions to and from the older fixed stack (TV6_Layer) and its plot
// layers, the integer saved in files, and the display names both ways.
//
// Encoding of ID (hexadecimal):
//   n                  TV6_Layer n (0..82): the compatible encoding, upper three bytes zero
//   0101_0000 + k      signal layer k, 32 <= k <= 65,534 (top = 1, mid m = m + 1, bottom = 32)
//   0104_0000 + k      internal plane k, 17 <= k <= 65,535 (planes 1..16 are 39..54)
//   0400_0000 + k      mechanical layer k, 17 <= k <= 65,535 (1..16 are 57..72)
//   0001_0018..001A    the pad masters and DRC details (low byte = partition)
// A value whose low 16 bits are zero and that is not zero is a layer class (all layers,
// electrical, signal, mid, internal-plane, mechanical); sets accept classes wherever they
// accept a layer. Plain values: no state, nothing allocated but texts.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "platform/Exception.h"
#include "rtl/idl/PCBServerInterfaces.h"

// A numbered layer outside its range, or a saved integer without its marker bit.
RACKMERE_DECLARE_EXCEPTION(ELayerException, Exception)

// A value the layer model never makes reached an operation (another family, another
// class, a partition out of range). Message() is the fixed text; Location() tells where.
class EPCBAssertion : public Exception {
public:
    EPCBAssertion(const QString& AText, const char* AFile, int ALine);
    const QString& Location() const noexcept { return FLocation; }

private:
    QString FLocation;
};

[[noreturn]] void RaisePCBAssertion(const QString& Text, const char* File, int Line);
#define PCB_ASSERTION_FAILURE(text) RaisePCBAssertion((text), __FILE__, __LINE__)

struct TV7_Layer {
    uint32_t ID = 0;

    constexpr TV7_Layer() = default;
    // Implicit: interfaces carry a layer as its ID.
    constexpr TV7_Layer(uint32_t AID)
        : ID(AID) {}

    // The views of the value.
    constexpr uint32_t Ord() const { return ID; }
    constexpr uint16_t Species() const { return static_cast<uint16_t>(ID & 0xFFFF); }
    constexpr uint16_t N() const { return Species(); }
    constexpr uint8_t Genus() const { return static_cast<uint8_t>((ID >> 16) & 0xFF); }
    constexpr uint8_t Family() const { return static_cast<uint8_t>(ID >> 24); }
    constexpr uint16_t Flags() const { return static_cast<uint16_t>(ID >> 16); }
    constexpr uint8_t DEBUG_V6_LAYER() const { return static_cast<uint8_t>(ID & 0xFF); }
    constexpr uint16_t DEBUG_V6_LAYER_VALID_IF_ZERO() const {
        return static_cast<uint16_t>((ID >> 8) & 0xFFFF);
    }

    constexpr bool operator==(const TV7_Layer& Other) const { return ID == Other.ID; }

    // The numbered constructors raise ELayerException "Creating <Name>(<k>)" out of range.
    static TV7_Layer SignalLayer(uint64_t K);
    static TV7_Layer MidLayer(uint64_t M);
    static TV7_Layer InternalPlaneLayer(uint64_t K);
    static TV7_Layer MechanicalLayer(uint64_t K);
    // The layer of a one-layer partition, the class of a numbered one.
    static TV7_Layer FromPartition(int P);
    static int PossibleLayerCount(int P);
    static TV7_Layer FromPartitionAndNumber(int P, uint64_t K);
    static TV7_Layer LayerOrdinalToLayerId(TV6_Layer L) { return TV7_Layer(static_cast<uint32_t>(L)); }

    constexpr bool IsNoLayer() const { return ID == 0; }
    constexpr bool IsLayerClass() const { return (ID & 0xFFFF) == 0 && ID != 0; }
    constexpr bool IsTopLayer() const { return ID == 1; }
    constexpr bool IsBottomLayer() const { return ID == 32; }
    constexpr bool IsCompatibleFamily() const { return Family() == 0; }
    constexpr bool IsSignalLayer() const {
        if (IsLayerClass()) return false;
        return (ID >> 16) == 0x0101 || ((ID >> 16) == 0 && InByte0(1, 32));
    }
    constexpr bool IsInternalPlaneLayer() const {
        if (IsLayerClass()) return false;
        return (ID >> 16) == 0x0104 || ((ID >> 16) == 0 && InByte0(39, 54));
    }
    constexpr bool IsMechanicalLayer() const {
        if (IsLayerClass()) return false;
        return (ID >> 16) == 0x0400 || ((ID >> 16) == 0 && InByte0(57, 72));
    }
    constexpr bool IsMidLayer() const { return IsSignalLayer() && !IsTopLayer() && !IsBottomLayer(); }
    constexpr bool IsElectricalLayer() const { return IsSignalLayer() || IsInternalPlaneLayer(); }

    TLayerPartition Partition() const;
    uint32_t LayerNumber() const;
    TV7_Layer ParentClass() const;
    bool IsV6Representable() const;
    TV6_Layer ToV6() const;
    // ToV6 after checking IsV6Representable (assertion "TV7_Layer.Implicit(<name>)").
    TV6_Layer Implicit() const;
    uint32_t ToInteger_ForSave() const;
    static TV7_Layer CreateFromInteger_ForSave(uint32_t I);

    // Display names. The providers name a partition and a class; without a class provider
    // a class gives an empty name and FromString does not know class names.
    using TPartitionNamer = std::function<QString(TLayerPartition)>;
    using TClassNamer = std::function<QString(TV7_Layer)>;
    QString ToString() const;
    QString ToString(const TPartitionNamer& PartitionName, const TClassNamer& ClassName) const;
    static TV7_Layer FromString(const QString& S);
    static TV7_Layer FromString(const QString& S, const TPartitionNamer& PartitionName,
                                const TClassNamer& ClassName);

private:
    constexpr bool InByte0(uint32_t Low, uint32_t High) const {
        return (ID & 0xFF) >= Low && (ID & 0xFF) <= High;
    }
};

inline constexpr TV7_Layer eNoLayer{0};
inline constexpr TV7_Layer LayerClass_All{0xFFFF0000u};
inline constexpr TV7_Layer LayerClass_Electrical{0x01000000u};
inline constexpr TV7_Layer LayerClass_Signal{0x01010000u};
inline constexpr TV7_Layer LayerClass_Mid{0x01020000u};
inline constexpr TV7_Layer LayerClass_InternalPlane{0x01040000u};
inline constexpr TV7_Layer LayerClass_Mechanical{0x04000000u};

inline constexpr int cLayerPartitionCount = 27;

// The standard providers: the partitions' display names and the six classes' names (any
// other class is an assertion failure).
QString LayerPartitionName(TLayerPartition P);
QString LayerClassName(TV7_Layer L);

// Over the older enumeration, for scripts.
QString Layer2String(TV6_Layer L);
TV6_Layer String2Layer(const QString& S);
TV6_PlotLayer LayerTypeToPlot(int L);
TV6_Layer PlotTypeToLayer(int P);
