// A processor device for the tests of the device forms: memory spaces over sparse arrays of
// elements that log every transfer and refuse addresses past their end, registers, soft
// breakpoints and the run state. Every other operation fails the running test.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Exception.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"

namespace device_testing {

class TFakeProcessorDevice;

class TFakeMemorySpace : public TNonRefCountedObject<IMemorySpaceStub> {
public:
    struct TTransfer {
        bool Write;
        int64_t Address;
        int32_t Count;
        bool operator==(const TTransfer&) const = default;
    };

    TFakeMemorySpace(IKorvoDevice* ADevice, int32_t AIndex, QString AName, int32_t AWidth, int64_t ASize)
        : Device(ADevice)
        , Index(AIndex)
        , Name(std::move(AName))
        , Width(AWidth)
        , Size(ASize) {}

    InterfacePtr<IKorvoDevice> GetKorvoDevice() override { return Device; }
    int32_t GetIndex() override { return Index; }
    QString GetName() override { return Name; }
    int32_t GetWidth() override { return Width; }
    int64_t GetSize() override { return Size; }
    // One element per memory unit: the unit holds a whole word.
    int32_t GetBytesPerUnit() override { return (Width + 7) / 8; }
    void ReadMemory(void* Buffer, int64_t Address, int32_t Count) override {
        Check(Address, Count);
        Transfers.push_back({false, Address, Count});
        auto* values = static_cast<uint32_t*>(Buffer);
        for (int32_t i = 0; i < Count; ++i)
            values[i] = Get(Address + i);
    }
    void WriteMemory(void* Buffer, int64_t Address, int32_t Count) override {
        Check(Address, Count);
        Transfers.push_back({true, Address, Count});
        const auto* values = static_cast<const uint32_t*>(Buffer);
        for (int32_t i = 0; i < Count; ++i)
            if (!ReadOnly) Data[Address + i] = values[i] & Mask();
    }

    uint32_t Get(int64_t Address) const {
        auto found = Data.find(Address);
        return found == Data.end() ? 0 : found->second;
    }
    void Set(int64_t Address, std::initializer_list<uint32_t> Values) {
        for (uint32_t v : Values)
            Data[Address++] = v & Mask();
    }
    uint32_t Mask() const { return Width >= 32 ? 0xFFFFFFFFu : (1u << Width) - 1; }

    IKorvoDevice* Device; // nil: a space that answers no device
    int32_t Index;
    QString Name;
    int32_t Width;
    int64_t Size;
    bool ReadOnly = false;
    std::map<int64_t, uint32_t> Data;
    std::vector<TTransfer> Transfers;

private:
    void Check(int64_t Address, int32_t Count) const {
        if (Address < 0 || Count < 0 || Address + Count > Size)
            throw Exception(
                QStringLiteral("fake memory: %1 elements at %2 past the end").arg(Count).arg(Address));
    }
};

class TFakeRegister : public TNonRefCountedObject<IProcessorRegisterStub> {
public:
    TFakeRegister(QString AName, int32_t AWidth, uint32_t AValue)
        : Name(std::move(AName))
        , Width(AWidth)
        , Value(AValue) {}
    QString GetName() override { return Name; }
    int32_t GetWidth() override { return Width; }
    uint32_t GetValue() override { return Value; }
    void SetValue(uint32_t NewValue) override { Value = NewValue; }

    QString Name;
    int32_t Width;
    uint32_t Value;
};

class TFakeSoftBreakpoint : public TInterfacedObject<ISoftBreakpointStub> {
public:
    TFakeSoftBreakpoint(int32_t ASpace, uint32_t AReplaced)
        : Space(ASpace)
        , Replaced(AReplaced) {}
    uint32_t GetReplaced() override { return Replaced; }
    void SetReplaced(uint32_t Value) override { Replaced = Value; }
    int32_t GetMemorySpace() override { return Space; }
    int32_t Space;
    uint32_t Replaced;
};

class TFakeKorvoDriver : public TNonRefCountedObject<IKorvoDriverStub> {
public:
    LongBool ProcessorIsUsingReducedInstructionSet() override { return Reduced ? -1 : 0; }
    bool Reduced = false;
};

class TFakeProcessorDevice : public TNonRefCountedObject<IKorvoDeviceStub> {
public:
    enum TRunState { rsReset, rsPaused, rsRunning };

    TFakeProcessorDevice(QString ADeviceName, QString AFamilyName)
        : DeviceName(std::move(ADeviceName))
        , FamilyName(std::move(AFamilyName)) {}

    TFakeMemorySpace& AddSpace(const QString& Name, int32_t Width, int64_t Size) {
        Spaces.push_back(std::make_unique<TFakeMemorySpace>(this, int32_t(Spaces.size()), Name, Width, Size));
        return *Spaces.back();
    }
    TFakeRegister& AddRegister(const QString& Name, int32_t Width, uint32_t Value) {
        Registers.push_back(std::make_unique<TFakeRegister>(Name, Width, Value));
        return *Registers.back();
    }
    void PlantBreakpoint(int32_t Space, int64_t Address, uint32_t Replaced) {
        Breakpoints[{Space, Address}] =
            InterfacePtr<ISoftBreakpoint>(new TFakeSoftBreakpoint(Space, Replaced));
    }

    QString GetDeviceName() override { return DeviceName; }
    QString GetFamilyName() override { return FamilyName; }
    InterfacePtr<IKorvoDriver> KorvoDriver() override { return HasDriver ? &Driver : nullptr; }
    LongBool LittleEndian() override { return Little ? -1 : 0; }
    int32_t MemorySpaceCount() override { return int32_t(Spaces.size()); }
    InterfacePtr<IMemorySpace> GetMemorySpace(int32_t Index) override {
        return Index >= 0 && size_t(Index) < Spaces.size() ? Spaces[size_t(Index)].get() : nullptr;
    }
    InterfacePtr<IMemorySpace> GetMemorySpace_Program() override { return GetMemorySpace(ProgramSpace); }
    int32_t ProcessorRegisterCount() override { return int32_t(Registers.size()); }
    InterfacePtr<IProcessorRegister> GetProcessorRegister(int32_t Index) override {
        if (Index < 0 || size_t(Index) >= Registers.size() || Index == FailingRegister)
            throw Exception(QStringLiteral("register %1 cannot be read").arg(Index));
        return Registers[size_t(Index)].get();
    }
    InterfacePtr<IProcessorRegister> GetProcessorRegister_PC() override {
        return PCRegister >= 0 && size_t(PCRegister) < Registers.size() ? Registers[size_t(PCRegister)].get()
                                                                        : nullptr;
    }
    InterfacePtr<IProcessorRegister> GetProcessorRegister_SP() override {
        return SPRegister >= 0 && size_t(SPRegister) < Registers.size() ? Registers[size_t(SPRegister)].get()
                                                                        : nullptr;
    }
    QString StatusString() override {
        return State == rsRunning  ? QStringLiteral("Running")
               : State == rsPaused ? QStringLiteral("Paused")
                                   : QStringLiteral("Reset");
    }
    int32_t JTagIndex() override { return Index; }
    // A device of no chain, as a panel sees one that is not on a port.
    InterfacePtr<IJTagChannel> JTagChannel() override { return nullptr; }
    QString GetUniqueId() override { return QStringLiteral("ID_") + DeviceName; }
    InterfacePtr<ISoftBreakpoint> GetSoftBreakpointAtAddress(int32_t Space, int64_t Address) override {
        auto found = Breakpoints.find({Space, Address});
        return found == Breakpoints.end() ? nullptr : found->second;
    }
    LongBool ProcessorIsRunning() override { return State == rsRunning ? -1 : 0; }
    LongBool ProcessorIsPaused() override { return State == rsPaused ? -1 : 0; }
    LongBool ProcessorIsReset() override { return State == rsReset ? -1 : 0; }
    LongBool Supports(char* Action) override {
        return SupportedKinds.contains(QLatin1String(Action)) ? -1 : 0;
    }
    void TemporarySuspend() override { Calls << QStringLiteral("TemporarySuspend"); }
    void ContinueFromTemporarySuspend() override { Calls << QStringLiteral("ContinueFromTemporarySuspend"); }
    void ResetProcessor() override { Call(QStringLiteral("ResetProcessor")), State = rsReset; }
    void PauseProcessor() override { Call(QStringLiteral("PauseProcessor")), State = rsPaused; }
    void ContinueProcessor() override { Call(QStringLiteral("ContinueProcessor")), State = rsRunning; }
    void SingleStepProcessor() override { Call(QStringLiteral("SingleStepProcessor")), State = rsPaused; }
    void RunSteps(int32_t Count) override {
        Calls << QStringLiteral("RunSteps %1").arg(Count), State = rsPaused;
    }
    LongBool RunDiagnostic() override { return DiagnosticPasses ? -1 : 0; }

    QString DeviceName;
    QString FamilyName;
    bool Little = true;
    bool HasDriver = true;
    bool DiagnosticPasses = true;
    QStringList SupportedKinds{QStringLiteral("PROC")};
    TRunState State = rsPaused;
    int32_t ProgramSpace = 0;
    int32_t PCRegister = -1;
    int32_t SPRegister = -1;
    int32_t Index = 0;
    // Run-control calls that fail (after they are recorded).
    QStringList FailingCalls;
    int32_t FailingRegister = -1;
    TFakeKorvoDriver Driver;
    std::vector<std::unique_ptr<TFakeMemorySpace>> Spaces;
    std::vector<std::unique_ptr<TFakeRegister>> Registers;
    std::map<std::pair<int32_t, int64_t>, InterfacePtr<ISoftBreakpoint>> Breakpoints;
    QStringList Calls;

private:
    void Call(const QString& Name) {
        Calls << Name;
        if (FailingCalls.contains(Name)) throw Exception(Name + QStringLiteral(" failed"));
    }
};

} // namespace device_testing
