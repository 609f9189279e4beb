// One record of a processor's memory configuration: a memory, a reserved area, a linker
// section or a memory-mapped peripheral, with the text in which it is stored and the small
// lookup tables of record kinds, memory types and tool chains.
//
// Record text: "Record=<kind name>" followed by " | Key=Value" pairs in a fixed order (see
// GetRecordText); names, addresses, bus types and descriptions are escaped so that "|", "="
// and the stored text's brackets cannot break it ("%" and two upper-case hexadecimal digits).
#pragma once

#include <cstdint>
#include <vector>

#include <QString>
#include <QStringList>

#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/plugin/processor/RT_EmbeddedMemory.h"
#include "rtl/plugin/processor/RT_ProcessorInterrupts.h"

class TParameterList;

namespace atlasdesk {

class TEmbeddedMemories;

// Record kinds; the names are written after "Record=".
enum : uint8_t {
    eRecordKind_None = 0,
    eRecordKind_BusLayoutInfo = 1,
    eRecordKind_PhysicalMemory = 2,
    eRecordKind_KorvoCore = 3,
    eRecordKind_ReservedArea = 4,
    eRecordKind_Section = 5,
    eRecordKind_Peripheral = 6,
};

// Derived from IEmbeddedMemory; the record's own operations are plain calls on the class.
class IEmbeddedMemoryInternal : public IEmbeddedMemoryImpl {
public:
    static constexpr TGUID IID = TGUID::Parse("{B564FEF9-9FCC-4EFC-8F4C-C5B26A0A7413}");
    using Interface = IEmbeddedMemoryInternal;
    using Parent = IEmbeddedMemory;

protected:
    ~IEmbeddedMemoryInternal() = default;
};

class TEmbeddedMemory : public TInterfacedObject<IEmbeddedMemoryInternal> {
public:
    // IEmbeddedMemory
    QString GetName() override { return FName; }
    QString GetUsageType() override { return FUsageType; }
    QString GetMatchedComponent() override { return FMatchedComponent; }
    InterfacePtr<IInterruptManager> GetInterrupts() override { return &FInterrupts; }
    // ParseAddressText's values; 0 for a text that is no number.
    int64_t GetAddress() override;
    int64_t GetSize() override;
    QString GetHexFileName(const InterfacePtr<IProject>& Project) override;

    QStringList& GetAdditionalBuses() { return FAdditionalBuses; }
    const QString& GetAddressText() const { return FAddressText; }
    void SetAddressText(const QString& Value) { FAddressText = Value; }
    const QString& GetBusType() const { return FBusType; }
    void SetBusType(const QString& Value) { FBusType = Value; }
    const QString& GetDescription() const { return FDescription; }
    void SetDescription(const QString& Value) { FDescription = Value; }
    const QString& GetFillBitPattern() const { return FFillBitPattern; }
    void SetFillBitPattern(const QString& Value) { FFillBitPattern = Value; }
    uint8_t GetKind() const { return FKind; }
    void SetKind(uint8_t Value) { FKind = Value; }
    bool GetAutoImported() const { return FAutoImported; }
    void SetAutoImported(bool Value) { FAutoImported = Value; }
    bool GetMappedIO() const { return FMappedIO; }
    void SetMappedIO(bool Value) { FMappedIO = Value; }
    void SetMatchedComponent(const QString& Value) { FMatchedComponent = Value; }
    const QString& GetMau() const { return FMau; }
    void SetMau(const QString& Value) { FMau = Value; }
    void SetUsageType(const QString& Value) { FUsageType = Value; }
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    const QString& GetSizeText() const { return FSizeText; }
    void SetSizeText(const QString& Value) { FSizeText = Value; }
    bool GetIncludeDependencies() const { return FIncludeDependencies; }
    void SetIncludeDependencies(bool Value) { FIncludeDependencies = Value; }
    bool GetByLoadAddress() const { return FByLoadAddress; }
    void SetByLoadAddress(bool Value) { FByLoadAddress = Value; }
    bool GetCopyDuringInit() const { return FCopyDuringInit; }
    void SetCopyDuringInit(bool Value) { FCopyDuringInit = Value; }
    bool GetNoCopyDuringInit() const { return FNoCopyDuringInit; }
    void SetNoCopyDuringInit(bool Value) { FNoCopyDuringInit = Value; }
    TInterruptManager& Interrupts() { return FInterrupts; }

    // The group a memory offered for import from the design belongs to, and whether the
    // user has still to choose it; neither is stored.
    const QString& GetGroupName() const { return FGroupName; }
    void SetGroupName(const QString& Value) { FGroupName = Value; }
    bool GetImportPending() const { return FImportPending; }
    void SetImportPending(bool Value) { FImportPending = Value; }

    InterfacePtr<TEmbeddedMemory> Clone() const;
    // At or above the address and below address plus size.
    bool ContainsAddress(int64_t Address);
    QString GetRecordText() const;
    // All but the matched component and the auto-imported flag.
    void Assign(const TEmbeddedMemory& Source);
    // Reads a parsed record: absent Boolean keys leave their fields, absent texts clear them.
    void LoadFromParameters(const TParameterList& Parameters);
    // A memory core's parameter string of the FPGA design: taken when it names this record,
    // or, for a "rom" record, when it is placed at the record's address.
    bool MatchCoreRecord(const QString& ParameterText);
    // A core that is no RAM: the record takes its designator and parameters.
    bool MatchNonRamRecord(const QString& ParameterText);
    // The n-th memory of a bus interconnect's parameters; false when it has no name. A
    // peripheral or "asp" memory is moved by the mapped I/O memory of DeviceMemories.
    bool LoadFromBusParameters(const TParameterList& Parameters, int Index,
                               TEmbeddedMemories* DeviceMemories);

private:
    QString FAddressText = QStringLiteral("0x0");
    QString FSizeText = QStringLiteral("8k");
    QString FName;
    QString FMatchedComponent;
    QString FUsageType = QStringLiteral("ram");
    QString FMau = QStringLiteral("8");
    QString FBusType;
    QStringList FAdditionalBuses;
    bool FMappedIO = false;
    bool FAutoImported = false;
    TInterruptManager FInterrupts;
    QString FDescription;
    QString FFillBitPattern;
    bool FIncludeDependencies = false;
    bool FByLoadAddress = false;
    bool FCopyDuringInit = false;
    bool FNoCopyDuringInit = false;
    uint8_t FKind = eRecordKind_KorvoCore;
    QString FGroupName;
    bool FImportPending = false;
};

using TEmbeddedMemoryPtr = InterfacePtr<TEmbeddedMemory>;
using TEmbeddedMemoryList = std::vector<TEmbeddedMemoryPtr>;

TEmbeddedMemoryPtr NewEmbeddedMemory();
// The first record of the list marked mapped I/O; nil when there is none.
TEmbeddedMemoryPtr FindMappedIOOf(const TEmbeddedMemories& Memories);
// The tool chain of an embedded project; empty for any other project.
QString GetProjectToolchain(const InterfacePtr<IProject>& Project);

// "%" and the two-digit code for each of % = [ ] { | } and each control character; the reverse turns every
// "%" and two characters back ("_" when they are no hexadecimal code) and keeps a final "%".
QString EscapeRecordValue(const QString& Text);
QString UnescapeRecordValue(const QString& Text);

// Names, usage types and bus types compare ignoring ASCII case.
bool SameRecordText(const QString& A, const QString& B);
// ParseAddressText's value; 0 for a text that is no number.
int64_t AddressTextValue(const QString& Text);
// The size that "Option_Memory" i (0..10) of an escaped stored parameter text gives,
// 1024 x 2^i; false for any other value or without the key.
bool OptionMemorySize(const QString& ConfigurationParameters, int64_t& Size);

QString GetRecordKindName(uint8_t Kind);
// Case-insensitive; 0 for an unknown name.
uint8_t GetRecordKindFromName(const QString& Name);
TMemoryLayer GetMemoryLayerOfKind(uint8_t Kind);
uint8_t DeviceKindToApplicationKind(uint8_t Kind);
uint8_t ApplicationKindToDeviceKind(uint8_t Kind);
uint8_t GetKindOfUsageType(const QString& UsageType);
// List 1: device memories, list 2: application memories; empty outside the list.
QString GetTypeKeywordByRow(int List, int Row);
// Row 0 for an unknown keyword.
int GetRowOfTypeKeyword(int List, const QString& Keyword);

// The processor name is cut at its first "-"; empty when it has no tool chain.
QString GetToolchainOfProcessor(const QString& ProcessorName);
bool IsToolchainProcessor(const QString& ProcessorName);
QString GetToolchainOfBusType(const QString& BusType);
QString GetToolchainArchitecture(const QString& Toolchain);
// 0 ("Borvale UNKNOWN") for an unknown name.
int GetToolchainIndex(const QString& Toolchain);
QString GetToolchainName(int Index);

struct TSectionLayoutInfo {
    QString Space;
    QString Path;
};
// The address spaces of a tool chain by index, ending with an empty entry; the first is
// the one that section layouts use.
std::vector<TSectionLayoutInfo> GetToolchainAddressSpaces(int ToolchainIndex);

bool IsAutoConfigurableProcessor(const QString& LibraryReference);
bool IsAutoConfigurableBus(const QString& BusType);

} // namespace atlasdesk
