// The processor driver base: its class code, its debug manager's pools and modes, soft
// breakpoints written into target memory, the probe for writable memory, and the flash
// writer and flash memory utility it offers.
#include <gtest/gtest.h>
#include <map>
#include <set>

#include <QLineEdit>

#include "benchware/FlashUtility/Form_FlashMemoryUtility.h"
#include "benchware/framework/Rt_AbstractProcessorDriver.h"
#include "benchware/framework/tests/FrameworkTestSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/FlashUtilityInterfacesStubs.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"
#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"

using namespace benchware;

namespace {

constexpr uint32_t cBreakOpcode = 0xBB;

// A core with 8-bit units: RAM below 0x100, ROM up to 0x1100 (writes ignored), and any
// extra addresses in Writable that take writes.
class TTestProcessor : public TKorvoProcessorDriver {
public:
    explicit TTestProcessor(int32_t ClassCode = cProcessorClass_Soft)
        : TKorvoProcessorDriver(61, ClassCode) {
        FillMemory();
    }
    TTestProcessor(const TFlashWriterClass& WriterClass, int32_t ClassCode)
        : TKorvoProcessorDriver(61, WriterClass, ClassCode) {
        FillMemory();
    }
    void FillMemory() {
        for (int64_t a = 0; a < 0x1100; ++a)
            Memory[a] = uint32_t((a < 0x100 ? a : a * 7) & 0xFF);
    }
    std::map<int64_t, uint32_t> Memory;
    std::set<int64_t> Writable;
    int Writes = 0;

    bool Takes(int64_t A) const { return A < 0x100 || Writable.contains(A); }
    LongBool ReadMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) override {
        for (int32_t i = 0; i < Count; ++i)
            static_cast<uint32_t*>(Buffer)[i] = Memory[Address + i];
        return -1;
    }
    LongBool WriteMemory(int32_t, void* Buffer, int64_t Address, int32_t Count) override {
        ++Writes;
        for (int32_t i = 0; i < Count; ++i)
            if (Takes(Address + i)) Memory[Address + i] = static_cast<uint32_t*>(Buffer)[i];
        return -1;
    }
    uint32_t InsertSoftBreakpoint(int32_t, int64_t Address) override {
        const uint32_t old = Memory[Address];
        uint32_t opcode = cBreakOpcode;
        WriteMemory(0, &opcode, Address, 1);
        return old;
    }
    LongBool RemoveSoftBreakpoint(int32_t, int64_t Address, uint32_t Saved) override {
        return WriteMemory(0, &Saved, Address, 1);
    }
};

// A hardware comparator as a core driver would register it.
class TTestHardBreakpoint : public TInterfacedObject<IHardBreakpointStub> {
public:
    int64_t GetAddress() override { return Address; }
    void SetAddress(int64_t Value) override { Address = Value; }
    void SetMemorySpace(int32_t) override {}
    void Reset() override {}
    LongBool Enable() override { return Enabled = -1; }
    LongBool Disable() override {
        Enabled = 0;
        return -1;
    }
    int64_t GetHardwareValue2() override { return Address; }
    int64_t Address = 0;
    LongBool Enabled = 0;
};

// A flash writer as a driver's writer class makes it: it keeps what it was made with and
// answers what the flash memory utility asks when it opens.
class TMadeFlashWriter : public TInterfacedObject<IFlashWriterStub> {
public:
    TMadeFlashWriter(IKorvoDriver* ADriver, uint8_t AFlag, int& ALive)
        : Driver(ADriver)
        , Flag(AFlag)
        , Live(ALive) {
        ++Live;
    }
    ~TMadeFlashWriter() override { --Live; }
    uint32_t GetRAMBaseAddress() override { return 0x4000; }
    int32_t GetFlashMemoryCount() override { return 0; }
    void SetCallback(const InterfacePtr<IFlashWriterCallback>& C) override { Callback = C; }

    IKorvoDriver* Driver;
    uint8_t Flag;
    int& Live;
    InterfacePtr<IFlashWriterCallback> Callback;
};

class TNamedDeviceLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    QString GetDeviceName() override { return "MRW3000"; }
};

enum TOp { SetSoft, SetHard, SetAny, NewSoft, NewHard };

struct TModeCase {
    int Free;
    bool RequireHardware;
    TBreakpointMode Start;
    TDebuggerMode Debugger;
    TOp Op;
    bool Result;
    TBreakpointMode ModeAfter;
    bool SystemHeld;
    int HardCount;
};

} // namespace

TEST(ProcessorDriver, ClassCodeDecidesTheProcessorActions) {
    const struct {
        int32_t Code;
        bool Proc, SProc, GProc;
    } cases[] = {{1, true, false, false}, {2, false, true, false}, {3, false, false, true}};
    for (const auto& c : cases) {
        TTestProcessor driver(c.Code);
        char proc[] = "PROC", sproc[] = "SPROC", gproc[] = "GPROC";
        EXPECT_EQ(driver.Supports(proc) != 0, c.Proc) << c.Code;
        EXPECT_EQ(driver.Supports(sproc) != 0, c.SProc) << c.Code;
        EXPECT_EQ(driver.Supports(gproc) != 0, c.GProc) << c.Code;
        InterfacePtr<IDeviceDebugManager> manager;
        ASSERT_TRUE(::Supports(static_cast<IInterface*>(static_cast<IKorvoDriver*>(&driver)), manager));
        EXPECT_EQ(manager.Get(), static_cast<IDeviceDebugManager*>(&driver.DebugManager()));
    }
}

TEST(DeviceDebugManager, PoolsAndModes) {
    constexpr auto S = eBreakpointMode_SOFT, H = eBreakpointMode_HARD, A = eBreakpointMode_ANY;
    constexpr auto M = eDebuggerMode_MANUAL, U = eDebuggerMode_AUTO;
    const TModeCase cases[] = {
        // Free Req Start Dbg Op        Result Mode System HardCount
        {0, false, A, U, SetSoft, true, S, false, 0}, {0, true, A, U, SetSoft, false, A, false, 0},
        {1, true, A, U, SetSoft, true, S, true, 0},   {1, true, A, U, SetAny, true, A, false, 1},
        {1, false, A, U, SetHard, true, H, false, 1}, {0, false, A, U, SetHard, false, A, false, 0},
        {1, true, S, U, SetHard, true, H, false, 1},  {1, false, H, M, NewSoft, false, H, false, 1},
        {1, false, H, U, NewSoft, true, S, false, 1}, {0, true, A, U, NewSoft, false, A, false, 0},
        {1, true, A, U, NewSoft, true, A, true, 0},   {1, false, S, M, NewHard, false, S, false, 1},
        {1, false, S, U, NewHard, true, A, false, 1}, {0, false, A, U, NewHard, false, A, false, 0},
        {2, true, S, U, NewHard, true, A, true, 1},   {1, true, S, U, NewHard, false, A, true, 0},
    };
    for (size_t row = 0; row < std::size(cases); ++row) {
        const TModeCase& c = cases[row];
        TTestProcessor driver;
        TDeviceDebugManager& manager = driver.DebugManager();
        for (int i = 0; i < c.Free; ++i)
            manager.AddHardBreakPoint(InterfacePtr<IHardBreakpoint>(new TTestHardBreakpoint));
        ASSERT_TRUE(manager.SetBreakpointMode(c.Start)) << row;
        manager.SetSoftbreakpointsRequireHardware(c.RequireHardware ? -1 : 0);
        manager.SetDebuggerMode(c.Debugger);
        bool result = false;
        switch (c.Op) {
        case SetSoft:
            result = manager.SetBreakpointMode(S) != 0;
            break;
        case SetHard:
            result = manager.SetBreakpointMode(H) != 0;
            break;
        case SetAny:
            result = manager.SetBreakpointMode(A) != 0;
            break;
        case NewSoft:
            result = bool(manager.GetNewSoftBreakpoint());
            break;
        case NewHard:
            result = bool(manager.GetNewHardBreakpoint());
            break;
        }
        EXPECT_EQ(result, c.Result) << "row " << row;
        EXPECT_EQ(manager.GetBreakpointMode(), c.ModeAfter) << "row " << row;
        EXPECT_EQ(bool(manager.GetSystemBreakpoint()), c.SystemHeld) << "row " << row;
        EXPECT_EQ(manager.GetHardBreakpointCount(), c.HardCount) << "row " << row;
        // Nothing is made when the result is empty.
        EXPECT_EQ(manager.GetAllocatedSoftBreakPointCount(), c.Op == NewSoft && c.Result ? 1 : 0)
            << "row " << row;
    }
}

TEST(DeviceDebugManager, SystemBreakpointComesBackWithTheLastSoftBreakpoint) {
    TTestProcessor driver;
    TDeviceDebugManager& manager = driver.DebugManager();
    manager.AddHardBreakPoint(InterfacePtr<IHardBreakpoint>(new TTestHardBreakpoint));
    manager.SetSoftbreakpointsRequireHardware(-1);
    const InterfacePtr<ISoftBreakpoint> first = manager.AddBreakpoint(0, 0x10);
    const InterfacePtr<ISoftBreakpoint> second = manager.AddBreakpoint(0, 0x20);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(manager.GetHardBreakpointCount(), 0);

    // A breakpoint the manager does not hold changes nothing.
    manager.ReleaseBreakpoint(InterfacePtr<ISoftBreakpoint>(new TSoftBreakpoint(&driver)));
    EXPECT_EQ(manager.GetAllocatedSoftBreakPointCount(), 2);
    EXPECT_TRUE(manager.GetSystemBreakpoint());

    manager.ReleaseBreakpoint(first);
    EXPECT_TRUE(manager.GetSystemBreakpoint());
    manager.ReleaseBreakpoint(second);
    EXPECT_FALSE(manager.GetSystemBreakpoint());
    EXPECT_EQ(manager.GetHardBreakpointCount(), 1);
}

TEST(DeviceDebugManager, LookupsAndIndexes) {
    TTestProcessor driver;
    TDeviceDebugManager& manager = driver.DebugManager();
    const InterfacePtr<ISoftBreakpoint> inSpace0 = manager.AddBreakpoint(0, 0x10);
    const InterfacePtr<ISoftBreakpoint> inSpace1 = manager.AddBreakpoint(1, 0x10);
    // The memory space takes no part in the match: the same breakpoint comes back.
    EXPECT_EQ(inSpace0.Get(), inSpace1.Get());
    EXPECT_EQ(inSpace0->GetMemorySpace(), 1);
    EXPECT_EQ(manager.FindBreakpointAtAddress(7, 0x10).Get(), inSpace0.Get());
    EXPECT_FALSE(manager.FindBreakpointAtAddress(0, 0x11));

    // ROM with no hardware comparators: nothing to be had.
    EXPECT_FALSE(manager.AddBreakpoint(0, 0x1000));
    auto* hard = new TTestHardBreakpoint;
    manager.AddHardBreakPoint(InterfacePtr<IHardBreakpoint>(hard));
    const InterfacePtr<ISoftBreakpoint> inRom = manager.AddBreakpoint(0, 0x1000);
    EXPECT_EQ(inRom.Get(), static_cast<ISoftBreakpoint*>(hard));
    EXPECT_EQ(manager.FindHardBreakpointAtAddress(0x1000).Get(), static_cast<IHardBreakpoint*>(hard));

    for (int32_t index : {-1, 1}) {
        EXPECT_FALSE(manager.GetAllocatedSoftBreakpointByIndex(index)) << index;
        EXPECT_FALSE(manager.GetAllocatedHardBreakpointByIndex(index)) << index;
    }
    EXPECT_EQ(manager.GetAllocatedSoftBreakpointByIndex(0).Get(), inSpace0.Get());

    manager.EnableAllAllocatedBreakpoints();
    EXPECT_TRUE(hard->Enabled);
    manager.ReleaseAllBreakpoints();
    EXPECT_FALSE(hard->Enabled);
    EXPECT_EQ(manager.GetAllocatedSoftBreakPointCount() + manager.GetAllocatedHardBreakPointCount(), 0);
    EXPECT_EQ(manager.GetHardBreakpointCount(), 1);
}

TEST(SoftBreakpoint, EnableWritesTheOpcodeAndDisableRestores) {
    TTestProcessor driver;
    TSoftBreakpoint* breakpoint = new TSoftBreakpoint(&driver);
    const InterfacePtr<ISoftBreakpoint> hold(breakpoint);
    breakpoint->SetAddress(0x42);

    // Never enabled: nothing to remove, memory untouched.
    EXPECT_FALSE(breakpoint->Disable());
    EXPECT_EQ(driver.Writes, 0);

    // Written twice, as enabling everything again does: the program's word survives.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(breakpoint->Enable());
        EXPECT_EQ(driver.Memory[0x42], cBreakOpcode);
        EXPECT_EQ(breakpoint->GetReplaced(), 0x42u) << pass;
    }
    EXPECT_TRUE(breakpoint->Disable());
    EXPECT_EQ(driver.Memory[0x42], 0x42u);
    EXPECT_FALSE(breakpoint->Enabled());
    EXPECT_FALSE(breakpoint->Disable());
}

TEST(DeviceDebugManager, WritableProbeLeavesMemoryAsItWas) {
    const struct {
        const char* Name;
        int64_t Address;
        std::set<int64_t> AlsoWritable;
        bool Writable;
    } cases[] = {
        {"RAM", 0x20, {}, true},
        {"ROM", 0x1010, {}, false},
        {"RAM ending in ROM", 0xFE, {}, false},
        {"ROM with one writable unit", 0x1020, {0x1021}, false},
    };
    for (const auto& c : cases) {
        TTestProcessor driver;
        driver.Writable = c.AlsoWritable;
        const std::map<int64_t, uint32_t> before = driver.Memory;
        EXPECT_EQ(driver.DebugManager().IsAddressWritable(0, c.Address) != 0, c.Writable) << c.Name;
        EXPECT_EQ(driver.Memory, before) << c.Name;
    }
}

TEST(DeviceDebugManager, BreakpointsThroughTheDeviceRecordOnTheSimulatedCore) {
    framework_test::TSimulatedCoreBench<TTestProcessor> bench;
    TTestProcessor* driver = bench.Driver;
    chainwarden::TKorvoDevice& device = bench.Device;

    driver->PauseProcessor();
    EXPECT_TRUE(bench.Core.Halted());
    const InterfacePtr<ISoftBreakpoint> breakpoint = device.AddSoftBreakpoint(0, 0x30);
    ASSERT_TRUE(breakpoint);
    EXPECT_EQ(device.SoftBreakpointCount(), 1);
    EXPECT_TRUE(breakpoint->Enable());
    EXPECT_EQ(driver->Memory[0x30], cBreakOpcode);
    driver->ContinueProcessor();
    EXPECT_TRUE(driver->ProcessorIsRunning());

    driver->PauseProcessor();
    EXPECT_TRUE(device.RemoveSoftBreakpoint(0, 0x30));
    EXPECT_EQ(driver->Memory[0x30], 0x30u);
    EXPECT_EQ(device.SoftBreakpointCount(), 0);
}

TEST(ProcessorDriver, OffersItsFlashWriterAndTheFlashMemoryUtility) {
    const InterfacePtr<IDeviceLink> link(new TNamedDeviceLink);
    std::vector<QString> shownForms;
    const TModalFormHook previous = SetModalFormHook([&](TFormWithHelp& Form) {
        shownForms.push_back(Form.windowTitle());
        auto* form = dynamic_cast<TFlashMemoryUtilityForm*>(&Form);
        EXPECT_TRUE(form);
        if (form) {
            EXPECT_EQ(form->EditRAMBaseAddress->text(), "0x00004000");
        }
        return int32_t(mrOk);
    });
    auto ask = [](TKorvoProcessorDriver& Driver, auto& Result) {
        return ::Supports(static_cast<IInterface*>(static_cast<IKorvoDriver*>(&Driver)), Result);
    };

    int live = 0;
    TMadeFlashWriter* made = nullptr;
    {
        TTestProcessor driver(
            [&](IKorvoDriver* Driver, uint8_t Flag) {
                made = new TMadeFlashWriter(Driver, Flag, live);
                return InterfacePtr<IFlashWriter>(made);
            },
            cProcessorClass_Soft);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->Driver, static_cast<IKorvoDriver*>(&driver));
        EXPECT_EQ(made->Flag, 1);
        InterfacePtr<IFlashWriter> writer;
        ASSERT_TRUE(ask(driver, writer));
        EXPECT_EQ(writer.Get(), static_cast<IFlashWriter*>(made));
        writer = nullptr;

        InterfacePtr<IFlashUtilityLauncher> launcher;
        ASSERT_TRUE(ask(driver, launcher));
        launcher->ShowFlashMemoryUtility(link);
        EXPECT_EQ(shownForms, std::vector<QString>{"Flash Memory Controller"});
        // The dialog was the writer's callback only while it lived.
        EXPECT_EQ(made->Callback.Get(), nullptr);
        EXPECT_EQ(live, 1);
    }
    EXPECT_EQ(live, 0) << "the driver releases its writer";

    // Without a flash writer: no writer to ask for, and the utility answers a failure and
    // shows nothing.
    shownForms.clear();
    TTestProcessor plain;
    InterfacePtr<IFlashWriter> writer;
    EXPECT_FALSE(ask(plain, writer));
    InterfacePtr<IFlashUtilityLauncher> launcher;
    ASSERT_TRUE(ask(plain, launcher));
    EXPECT_TRUE(Failed(launcher->Raw_ShowFlashMemoryUtility(link.Get())));
    EXPECT_TRUE(shownForms.empty());
    SetModalFormHook(previous);
}
