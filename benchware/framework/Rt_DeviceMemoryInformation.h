// The memory map of a processor core: bus-level architecture sections and the logical
// memories placed inside them, with one default ROM, RAM and flash memory; and the
// size-unit convertors of the flash-size fields.
//
// Ranges are StartAddress .. StartAddress + Size - 1 and are compared in 64 bits, so a
// section may end at the 4 GiB boundary; a section of size 0 holds no address.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace benchware {

class TDeviceMemoryArchitectureSection : public TInterfacedObject<IDeviceMemoryArchitectureSectionImpl> {
public:
    uint32_t GetDeviceMemoryIndex() override { return FDeviceMemoryIndex; }
    QString GetBusName() override { return FBusName; }
    QString GetDescription() override { return FDescription; }
    QString GetBusType() override { return FBusType; }
    uint32_t GetStartAddress() override { return FStartAddress; }
    uint32_t GetSize() override { return FSize; }
    bool GetIsMappedIO() override { return FIsMappedIO; }
    uint32_t GetAddressWidth() override { return FAddressWidth; }
    QString GetDesignator() override { return FDesignator; }
    void SetDeviceMemoryIndex(uint32_t Value) override { FDeviceMemoryIndex = Value; }
    void SetBusName(const QString& Value) override { FBusName = Value; }
    void SetDescription(const QString& Value) override { FDescription = Value; }
    void SetBusType(const QString& Value) override { FBusType = Value; }
    void SetStartAddress(uint32_t Value) override { FStartAddress = Value; }
    void SetSize(uint32_t Value) override { FSize = Value; }
    void SetAddressWidth(uint32_t Value) override { FAddressWidth = Value; }
    void SetIsMappedIO(bool Value) override { FIsMappedIO = Value; }
    void SetDesignator(const QString& Value) override { FDesignator = Value; }
    // Appends without any check (placing is the memory information's job); answers 0.
    int32_t AddLogicalSection(const InterfacePtr<IDeviceMemoryLogicalSection>& Section) override;
    uint32_t GetChildMapCount() override { return uint32_t(FChildMaps.size()); }
    // Null when Index is out of range.
    InterfacePtr<IDeviceMemoryLogicalSection> GetChildMap(uint32_t Index) override;

    // Drops the children; the memory information calls it to break the parent-child cycle.
    void ClearChildMaps() { FChildMaps.clear(); }

private:
    uint32_t FDeviceMemoryIndex = 0;
    QString FBusName;
    QString FDescription;
    QString FBusType;
    uint32_t FStartAddress = 0;
    uint32_t FSize = 0;
    uint32_t FAddressWidth = 0;
    bool FIsMappedIO = false;
    QString FDesignator;
    std::vector<InterfacePtr<IDeviceMemoryLogicalSection>> FChildMaps;
};

class TDeviceMemoryLogicalSection : public TInterfacedObject<IDeviceMemoryLogicalSectionImpl> {
public:
    uint32_t GetDeviceMemoryIndex() override { return FDeviceMemoryIndex; }
    QString GetBusName() override { return FBusName; }
    QString GetBusType() override { return FBusType; }
    QString GetUsageType() override { return FUsageType; }
    QString GetPhysicalType() override { return FPhysicalType; }
    uint32_t GetStartAddress() override { return FStartAddress; }
    uint32_t GetSize() override { return FSize; }
    uint32_t GetMAU() override { return FMAU; }
    bool GetIsDefault() override { return FIsDefault; }
    InterfacePtr<IDeviceMemoryArchitectureSection> GetParentMap() override { return FParentMap; }
    QString GetDesignator() override { return FDesignator; }
    void SetDeviceMemoryIndex(uint32_t Value) override { FDeviceMemoryIndex = Value; }
    void SetIsDefault(bool Value) override { FIsDefault = Value; }
    void SetMAU(uint32_t Value) override { FMAU = Value; }
    void SetBusName(const QString& Value) override { FBusName = Value; }
    void SetBusType(const QString& Value) override { FBusType = Value; }
    void SetParentMap(const InterfacePtr<IDeviceMemoryArchitectureSection>& Value) override {
        FParentMap = Value;
    }
    void SetSize(uint32_t Value) override { FSize = Value; }
    void SetStartAddress(uint32_t Value) override { FStartAddress = Value; }
    void SetUsageType(const QString& Value) override { FUsageType = Value; }
    void SetPhysicalType(const QString& Value) override { FPhysicalType = Value; }
    void SetDesignator(const QString& Value) override { FDesignator = Value; }

private:
    uint32_t FDeviceMemoryIndex = 0;
    QString FBusName;
    QString FBusType;
    bool FIsDefault = false;
    uint32_t FMAU = 8;
    InterfacePtr<IDeviceMemoryArchitectureSection> FParentMap;
    uint32_t FSize = 0;
    uint32_t FStartAddress = 0;
    QString FUsageType;
    QString FPhysicalType;
    QString FDesignator;
};

class TDeviceMemoryInformation : public TInterfacedObject<IDeviceMemoryInformationImpl> {
public:
    TDeviceMemoryInformation() = default;
    // Unlinks parents and children so that every section is released with the map.
    ~TDeviceMemoryInformation() override;

    InterfacePtr<IDeviceMemoryLogicalSection> GetDefaultROMLogicalSection() override { return FDefaultROM; }
    InterfacePtr<IDeviceMemoryLogicalSection> GetDefaultRAMLogicalSection() override { return FDefaultRAM; }
    InterfacePtr<IDeviceMemoryLogicalSection> GetDefaultFlashLogicalSection() override {
        return FDefaultFlash;
    }
    uint32_t GetArchitectureSectionCount() override { return uint32_t(FArchitectureSections.size()); }
    uint32_t GetLogicalSectionCount() override { return uint32_t(FLogicalSections.size()); }
    // Null when Index is out of range.
    InterfacePtr<IDeviceMemoryLogicalSection> GetLogicalSection(uint32_t Index) override;
    InterfacePtr<IDeviceMemoryArchitectureSection> GetArchitectureSection(uint32_t Index) override;
    // 0 when the section was added, -1 when its range conflicts with one of its bus type.
    int32_t AddArchitectureSection(const InterfacePtr<IDeviceMemoryArchitectureSection>& Section) override;
    // 0 when an architecture section of its bus type holds it, else -1.
    int32_t AddLogicalSection(const InterfacePtr<IDeviceMemoryLogicalSection>& Section) override;
    // A default section becomes the default of its physical type; answers 0.
    int32_t AddDefaultSection(const InterfacePtr<IDeviceMemoryLogicalSection>& Section) override;

    // Gives the driver memory space of a bus name; none keeps index 0.
    using TBusMemoryIndex = std::function<int32_t(const QString& BusName)>;
    // One constraint-file line: a "BUS_LAYOUT_INFO" record adds an architecture section
    // (its memory index from MemoryIndexOfBus when given), a "KORVO_CORE" record a logical
    // one; record names in any letter case. Lines of other records are ignored and answer
    // true; false when the section was refused.
    bool AddConstraintRecord(const QString& Line, const TBusMemoryIndex& MemoryIndexOfBus = {});

private:
    std::vector<InterfacePtr<IDeviceMemoryArchitectureSection>> FArchitectureSections;
    std::vector<InterfacePtr<IDeviceMemoryLogicalSection>> FLogicalSections;
    InterfacePtr<IDeviceMemoryLogicalSection> FDefaultROM;
    InterfacePtr<IDeviceMemoryLogicalSection> FDefaultRAM;
    InterfacePtr<IDeviceMemoryLogicalSection> FDefaultFlash;
};

// Address ranges as the map compares them: [Start, Start + Size) in 64 bits.
bool SectionRangesOverlap(uint32_t StartA, uint32_t SizeA, uint32_t StartB, uint32_t SizeB);
bool SectionRangeHolds(uint32_t OuterStart, uint32_t OuterSize, uint32_t InnerStart, uint32_t InnerSize);

// How many bytes Value units of one kind make.
class TUnitConvertor {
public:
    virtual ~TUnitConvertor() = default;
    virtual int64_t Convert(int64_t Value) const = 0;
    virtual QString Caption() const = 0;
};

#define RACKMERE_UNIT_CONVERTOR(Name, CaptionText, Expression)                                               \
    class Name : public TUnitConvertor {                                                                     \
    public:                                                                                                  \
        int64_t Convert(int64_t Value) const override { return Expression; }                                 \
        QString Caption() const override { return QStringLiteral(CaptionText); }                             \
    };
RACKMERE_UNIT_CONVERTOR(TUC_Byte2Byte, "Byte", Value)
RACKMERE_UNIT_CONVERTOR(TUC_KByte2Byte, "KByte", Value * 1024)
RACKMERE_UNIT_CONVERTOR(TUC_MByte2Byte, "MByte", Value * 1048576)
RACKMERE_UNIT_CONVERTOR(TUC_Bit2Byte, "Bit", Value / 8)
RACKMERE_UNIT_CONVERTOR(TUC_KBit2Byte, "KBit", Value * 1024 / 8)
RACKMERE_UNIT_CONVERTOR(TUC_MBit2Byte, "MBit", Value * 1048576 / 8)
#undef RACKMERE_UNIT_CONVERTOR

// The six convertors in the order the flash-size fields list them.
const std::vector<const TUnitConvertor*>& UnitConvertors();

} // namespace benchware
