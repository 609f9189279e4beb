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

namespace benchware {

class IDeviceMemoryLogicalSection;

class IDeviceMemoryArchitectureSection : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{CB579B8C-25C1-41B6-874F-156F3135229E}");
    using Interface = IDeviceMemoryArchitectureSection;
    using Parent = IInterface;
    virtual HRESULT GetDeviceMemoryIndex(int32_t* Value) noexcept = 0;
    virtual HRESULT GetBusName(QString* Value) noexcept = 0;
    virtual HRESULT GetDescription(QString* Value) noexcept = 0;
    virtual HRESULT GetBusType(QString* Value) noexcept = 0;
    virtual HRESULT GetStartAddress(uint32_t* Value) noexcept = 0;
    virtual HRESULT GetSize(uint32_t* Value) noexcept = 0;
    virtual HRESULT GetIsMappedIO(bool* Value) noexcept = 0;
    virtual HRESULT GetAddressWidth(int32_t* Value) noexcept = 0;
    virtual HRESULT GetDesignator(QString* Value) noexcept = 0;
    virtual HRESULT SetDeviceMemoryIndex(int32_t Value) noexcept = 0;
    virtual HRESULT SetBusName(const QString& Value) noexcept = 0;
    virtual HRESULT SetDescription(const QString& Value) noexcept = 0;
    virtual HRESULT SetBusType(const QString& Value) noexcept = 0;
    virtual HRESULT SetStartAddress(uint32_t Value) noexcept = 0;
    virtual HRESULT SetSize(uint32_t Value) noexcept = 0;
    virtual HRESULT SetAddressWidth(int32_t Value) noexcept = 0;
    virtual HRESULT SetIsMappedIO(bool Value) noexcept = 0;
    virtual HRESULT SetDesignator(const QString& Value) noexcept = 0;
    // Appends without any check; placing is the memory information's job.
    virtual HRESULT AddLogicalSection(IDeviceMemoryLogicalSection* Section) noexcept = 0;
    virtual HRESULT GetChildMapCount(int32_t* Value) noexcept = 0;
    // A counted reference, or null when Index is out of range.
    virtual HRESULT GetChildMap(int32_t Index, IDeviceMemoryLogicalSection** Section) noexcept = 0;
};

class IDeviceMemoryLogicalSection : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{661BF72C-49E9-4B0C-B6B6-4976BDB106B9}");
    using Interface = IDeviceMemoryLogicalSection;
    using Parent = IInterface;
    virtual HRESULT GetDeviceMemoryIndex(int32_t* Value) noexcept = 0;
    virtual HRESULT GetBusName(QString* Value) noexcept = 0;
    virtual HRESULT GetBusType(QString* Value) noexcept = 0;
    virtual HRESULT GetUsageType(QString* Value) noexcept = 0;
    virtual HRESULT GetPhysicalType(QString* Value) noexcept = 0;
    virtual HRESULT GetStartAddress(uint32_t* Value) noexcept = 0;
    virtual HRESULT GetSize(uint32_t* Value) noexcept = 0;
    virtual HRESULT GetMAU(int32_t* Value) noexcept = 0;
    virtual HRESULT GetIsDefault(bool* Value) noexcept = 0;
    virtual HRESULT GetParentMap(IDeviceMemoryArchitectureSection** Value) noexcept = 0;
    virtual HRESULT GetDesignator(QString* Value) noexcept = 0;
    virtual HRESULT SetDeviceMemoryIndex(int32_t Value) noexcept = 0;
    virtual HRESULT SetIsDefault(bool Value) noexcept = 0;
    virtual HRESULT SetMAU(int32_t Value) noexcept = 0;
    virtual HRESULT SetBusName(const QString& Value) noexcept = 0;
    virtual HRESULT SetBusType(const QString& Value) noexcept = 0;
    virtual HRESULT SetParentMap(IDeviceMemoryArchitectureSection* Value) noexcept = 0;
    virtual HRESULT SetSize(uint32_t Value) noexcept = 0;
    virtual HRESULT SetStartAddress(uint32_t Value) noexcept = 0;
    virtual HRESULT SetUsageType(const QString& Value) noexcept = 0;
    virtual HRESULT SetPhysicalType(const QString& Value) noexcept = 0;
    virtual HRESULT SetDesignator(const QString& Value) noexcept = 0;
};

class IDeviceMemoryInformation : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{55933B24-CA0C-40AC-A60A-E425359FE792}");
    using Interface = IDeviceMemoryInformation;
    using Parent = IInterface;
    virtual HRESULT GetDefaultROMLogicalSection(IDeviceMemoryLogicalSection** Section) noexcept = 0;
    virtual HRESULT GetDefaultRAMLogicalSection(IDeviceMemoryLogicalSection** Section) noexcept = 0;
    virtual HRESULT GetDefaultFlashLogicalSection(IDeviceMemoryLogicalSection** Section) noexcept = 0;
    virtual HRESULT GetArchitectureSectionCount(uint32_t* Count) noexcept = 0;
    virtual HRESULT GetLogicalSectionCount(uint32_t* Count) noexcept = 0;
    virtual HRESULT GetLogicalSection(uint32_t Index, IDeviceMemoryLogicalSection** Section) noexcept = 0;
    virtual HRESULT GetArchitectureSection(uint32_t Index,
                                           IDeviceMemoryArchitectureSection** Section) noexcept = 0;
    // Refused is 0 when the section was added, -1 when its range conflicts.
    virtual HRESULT AddArchitectureSection(IDeviceMemoryArchitectureSection* Section,
                                           int32_t* Refused) noexcept = 0;
    // Refused is 0 when an architecture section of its bus type holds it, else -1.
    virtual HRESULT AddLogicalSection(IDeviceMemoryLogicalSection* Section, int32_t* Refused) noexcept = 0;
    virtual HRESULT AddDefaultSection(IDeviceMemoryLogicalSection* Section, int32_t* Result) noexcept = 0;
};

class TDeviceMemoryArchitectureSection : public TInterfacedObject<IDeviceMemoryArchitectureSection> {
public:
    HRESULT GetDeviceMemoryIndex(int32_t* Value) noexcept override;
    HRESULT GetBusName(QString* Value) noexcept override;
    HRESULT GetDescription(QString* Value) noexcept override;
    HRESULT GetBusType(QString* Value) noexcept override;
    HRESULT GetStartAddress(uint32_t* Value) noexcept override;
    HRESULT GetSize(uint32_t* Value) noexcept override;
    HRESULT GetIsMappedIO(bool* Value) noexcept override;
    HRESULT GetAddressWidth(int32_t* Value) noexcept override;
    HRESULT GetDesignator(QString* Value) noexcept override;
    HRESULT SetDeviceMemoryIndex(int32_t Value) noexcept override;
    HRESULT SetBusName(const QString& Value) noexcept override;
    HRESULT SetDescription(const QString& Value) noexcept override;
    HRESULT SetBusType(const QString& Value) noexcept override;
    HRESULT SetStartAddress(uint32_t Value) noexcept override;
    HRESULT SetSize(uint32_t Value) noexcept override;
    HRESULT SetAddressWidth(int32_t Value) noexcept override;
    HRESULT SetIsMappedIO(bool Value) noexcept override;
    HRESULT SetDesignator(const QString& Value) noexcept override;
    HRESULT AddLogicalSection(IDeviceMemoryLogicalSection* Section) noexcept override;
    HRESULT GetChildMapCount(int32_t* Value) noexcept override;
    HRESULT GetChildMap(int32_t Index, IDeviceMemoryLogicalSection** Section) noexcept override;

    // Drops the children; the memory information calls it to break the parent-child cycle.
    void ClearChildMaps() { FChildMaps.clear(); }

private:
    int32_t FDeviceMemoryIndex = 0;
    QString FBusName;
    QString FDescription;
    QString FBusType;
    uint32_t FStartAddress = 0;
    uint32_t FSize = 0;
    int32_t FAddressWidth = 0;
    bool FIsMappedIO = false;
    QString FDesignator;
    std::vector<InterfacePtr<IDeviceMemoryLogicalSection>> FChildMaps;
};

class TDeviceMemoryLogicalSection : public TInterfacedObject<IDeviceMemoryLogicalSection> {
public:
    HRESULT GetDeviceMemoryIndex(int32_t* Value) noexcept override;
    HRESULT GetBusName(QString* Value) noexcept override;
    HRESULT GetBusType(QString* Value) noexcept override;
    HRESULT GetUsageType(QString* Value) noexcept override;
    HRESULT GetPhysicalType(QString* Value) noexcept override;
    HRESULT GetStartAddress(uint32_t* Value) noexcept override;
    HRESULT GetSize(uint32_t* Value) noexcept override;
    HRESULT GetMAU(int32_t* Value) noexcept override;
    HRESULT GetIsDefault(bool* Value) noexcept override;
    HRESULT GetParentMap(IDeviceMemoryArchitectureSection** Value) noexcept override;
    HRESULT GetDesignator(QString* Value) noexcept override;
    HRESULT SetDeviceMemoryIndex(int32_t Value) noexcept override;
    HRESULT SetIsDefault(bool Value) noexcept override;
    HRESULT SetMAU(int32_t Value) noexcept override;
    HRESULT SetBusName(const QString& Value) noexcept override;
    HRESULT SetBusType(const QString& Value) noexcept override;
    HRESULT SetParentMap(IDeviceMemoryArchitectureSection* Value) noexcept override;
    HRESULT SetSize(uint32_t Value) noexcept override;
    HRESULT SetStartAddress(uint32_t Value) noexcept override;
    HRESULT SetUsageType(const QString& Value) noexcept override;
    HRESULT SetPhysicalType(const QString& Value) noexcept override;
    HRESULT SetDesignator(const QString& Value) noexcept override;

private:
    int32_t FDeviceMemoryIndex = 0;
    QString FBusName;
    QString FBusType;
    bool FIsDefault = false;
    int32_t FMAU = 8;
    InterfacePtr<IDeviceMemoryArchitectureSection> FParentMap;
    uint32_t FSize = 0;
    uint32_t FStartAddress = 0;
    QString FUsageType;
    QString FPhysicalType;
    QString FDesignator;
};

class TDeviceMemoryInformation : public TInterfacedObject<IDeviceMemoryInformation> {
public:
    TDeviceMemoryInformation() = default;
    // Unlinks parents and children so that every section is released with the map.
    ~TDeviceMemoryInformation() override;

    HRESULT GetDefaultROMLogicalSection(IDeviceMemoryLogicalSection** Section) noexcept override;
    HRESULT GetDefaultRAMLogicalSection(IDeviceMemoryLogicalSection** Section) noexcept override;
    HRESULT GetDefaultFlashLogicalSection(IDeviceMemoryLogicalSection** Section) noexcept override;
    HRESULT GetArchitectureSectionCount(uint32_t* Count) noexcept override;
    HRESULT GetLogicalSectionCount(uint32_t* Count) noexcept override;
    HRESULT GetLogicalSection(uint32_t Index, IDeviceMemoryLogicalSection** Section) noexcept override;
    HRESULT GetArchitectureSection(uint32_t Index,
                                   IDeviceMemoryArchitectureSection** Section) noexcept override;
    HRESULT AddArchitectureSection(IDeviceMemoryArchitectureSection* Section,
                                   int32_t* Refused) noexcept override;
    HRESULT AddLogicalSection(IDeviceMemoryLogicalSection* Section, int32_t* Refused) noexcept override;
    HRESULT AddDefaultSection(IDeviceMemoryLogicalSection* Section, int32_t* Result) noexcept override;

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
