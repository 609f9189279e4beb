// The memory map's placing rules, its constraint records and the size-unit convertors.
#include <gtest/gtest.h>

#include "benchware/framework/Rt_DeviceMemoryInformation.h"
#include "rtl/util/RT_Numbers.h"

using namespace benchware;

namespace {

InterfacePtr<TDeviceMemoryArchitectureSection> Bus(const char* busType, uint32_t start, uint32_t size,
                                                   const char* name = "bus") {
    InterfacePtr<TDeviceMemoryArchitectureSection> s(new TDeviceMemoryArchitectureSection);
    s->SetBusType(QLatin1String(busType));
    s->SetBusName(QLatin1String(name));
    s->SetStartAddress(start);
    s->SetSize(size);
    return s;
}

InterfacePtr<TDeviceMemoryLogicalSection> Memory(const char* busType, uint32_t start, uint32_t size,
                                                 const char* physical = "ram", bool isDefault = false) {
    InterfacePtr<TDeviceMemoryLogicalSection> s(new TDeviceMemoryLogicalSection);
    s->SetBusType(QLatin1String(busType));
    s->SetStartAddress(start);
    s->SetSize(size);
    s->SetPhysicalType(QLatin1String(physical));
    s->SetIsDefault(isDefault);
    return s;
}

// Through the interface as another module calls it: the status and the answer.
int32_t AddBus(TDeviceMemoryInformation& info, const InterfacePtr<TDeviceMemoryArchitectureSection>& s) {
    int32_t refused = 7;
    EXPECT_EQ(static_cast<IDeviceMemoryInformation&>(info).Raw_AddArchitectureSection(s.Get(), &refused),
              S_OK);
    return refused;
}

int32_t AddMemory(TDeviceMemoryInformation& info, const InterfacePtr<TDeviceMemoryLogicalSection>& s) {
    int32_t refused = 7;
    EXPECT_EQ(static_cast<IDeviceMemoryInformation&>(info).Raw_AddLogicalSection(s.Get(), &refused), S_OK);
    return refused;
}

} // namespace

TEST(DeviceMemoryInformation, ArchitectureSectionConflicts) {
    struct Case {
        const char* What;
        const char* SecondType;
        uint32_t SecondStart, SecondSize;
        int32_t Refused;
    };
    // The first section always covers 0x1000 .. 0x1FFF on bus type "A".
    const Case cases[] = {
        {"touches after", "A", 0x2000, 0x100, 0},
        {"touches before", "A", 0x0F00, 0x100, 0},
        {"overlaps last address", "A", 0x1FFF, 0x100, -1},
        {"overlaps first address", "A", 0x0F01, 0x100, -1},
        {"inside", "A", 0x1800, 0x10, -1},
        {"around", "A", 0x0000, 0x10000, -1},
        {"same range, other bus type", "B", 0x1000, 0x1000, 0},
        {"bus type compared with case", "a", 0x1000, 0x1000, 0},
        {"size 0 inside holds no address", "A", 0x1800, 0, 0},
        {"ends at 4 GiB", "A", 0xF0000000, 0x10000000, 0},
        {"whole 32-bit space less one", "A", 0, 0xFFFFFFFF, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        InterfacePtr<TDeviceMemoryInformation> info(new TDeviceMemoryInformation);
        ASSERT_EQ(AddBus(*info, Bus("A", 0x1000, 0x1000)), 0);
        EXPECT_EQ(AddBus(*info, Bus(c.SecondType, c.SecondStart, c.SecondSize)), c.Refused);
        EXPECT_EQ(info->GetArchitectureSectionCount(), c.Refused == 0 ? 2u : 1u);
    }
}

TEST(DeviceMemoryInformation, SectionsAtTheTopOfTheAddressSpace) {
    InterfacePtr<TDeviceMemoryInformation> info(new TDeviceMemoryInformation);
    ASSERT_EQ(AddBus(*info, Bus("A", 0xFFFFF000, 0x1000)), 0);
    EXPECT_EQ(AddBus(*info, Bus("A", 0xFFFFFFFF, 1)), -1);     // the very last address is taken
    EXPECT_EQ(AddBus(*info, Bus("A", 0x00000000, 0x1000)), 0); // no wrap to address 0
    EXPECT_EQ(AddMemory(*info, Memory("A", 0xFFFFFF00, 0x100)), 0);
    EXPECT_EQ(AddMemory(*info, Memory("A", 0xFFFFFF00, 0x101)), -1); // would pass 4 GiB
}

TEST(DeviceMemoryInformation, LogicalSectionPlacement) {
    struct Case {
        const char* What;
        const char* Type;
        uint32_t Start, Size;
        int32_t Refused;
        const char* Parent; // bus name of the holder
    };
    // "lo" covers 0x0000 .. 0x0FFF and "hi" 0x1000 .. 0x1FFF, both of type "A"; "other"
    // covers 0x0000 .. 0xFFFF on type "B".
    const Case cases[] = {
        {"ends at the last address", "A", 0x0800, 0x800, 0, "lo"},
        {"one unit beyond", "A", 0x0800, 0x801, -1, nullptr},
        {"spans two touching buses", "A", 0x0F00, 0x200, -1, nullptr},
        {"second bus", "A", 0x1000, 0x1000, 0, "hi"},
        {"other bus type", "B", 0x1000, 0x10, 0, "other"},
        {"unknown bus type, addresses fit", "C", 0x0000, 0x10, -1, nullptr},
        {"size 0 right after the first bus goes to the first", "A", 0x1000, 0, 0, "lo"},
        {"size 0 beyond every bus", "A", 0x2001, 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        InterfacePtr<TDeviceMemoryInformation> info(new TDeviceMemoryInformation);
        auto lo = Bus("A", 0x0000, 0x1000, "lo");
        lo->SetDeviceMemoryIndex(3);
        ASSERT_EQ(AddBus(*info, lo), 0);
        ASSERT_EQ(AddBus(*info, Bus("A", 0x1000, 0x1000, "hi")), 0);
        ASSERT_EQ(AddBus(*info, Bus("B", 0x0000, 0x10000, "other")), 0);
        auto memory = Memory(c.Type, c.Start, c.Size);
        memory->SetBusName(QStringLiteral("mine"));
        EXPECT_EQ(AddMemory(*info, memory), c.Refused);
        EXPECT_EQ(info->GetLogicalSectionCount(), c.Refused == 0 ? 1u : 0u);
        const InterfacePtr<IDeviceMemoryArchitectureSection> parent = memory->GetParentMap();
        const QString busName = memory->GetBusName();
        if (!c.Parent) {
            EXPECT_FALSE(parent);
            EXPECT_EQ(busName, QStringLiteral("mine"));
            continue;
        }
        ASSERT_TRUE(parent);
        EXPECT_EQ(busName, QLatin1String(c.Parent));
        EXPECT_EQ(memory->GetDeviceMemoryIndex(), QLatin1String(c.Parent) == QLatin1String("lo") ? 3u : 0u);
        ASSERT_EQ(parent->GetChildMapCount(), 1u);
        EXPECT_EQ(parent->GetChildMap(0).Get(), static_cast<IDeviceMemoryLogicalSection*>(memory.Get()));
        EXPECT_FALSE(parent->GetChildMap(1));
    }
}

TEST(DeviceMemoryInformation, DefaultSectionsLastOfEachRoleWins) {
    InterfacePtr<TDeviceMemoryInformation> info(new TDeviceMemoryInformation);
    ASSERT_EQ(AddBus(*info, Bus("A", 0, 0x10000)), 0);
    auto ramUpper = Memory("A", 0x0000, 0x100, "RAM", true);
    auto ramLower = Memory("A", 0x0100, 0x100, "ram", true);
    auto rom = Memory("A", 0x0200, 0x100, "Rom", true);
    auto flashNotDefault = Memory("A", 0x0300, 0x100, "flash", false);
    auto other = Memory("A", 0x0400, 0x100, "eeprom", true);
    for (auto* s : {&ramUpper, &ramLower, &rom, &flashNotDefault, &other})
        EXPECT_EQ(AddMemory(*info, *s), 0);
    EXPECT_EQ(info->GetDefaultRAMLogicalSection().Get(),
              static_cast<IDeviceMemoryLogicalSection*>(ramLower.Get()));
    EXPECT_EQ(info->GetDefaultROMLogicalSection().Get(),
              static_cast<IDeviceMemoryLogicalSection*>(rom.Get()));
    EXPECT_FALSE(info->GetDefaultFlashLogicalSection());
    EXPECT_FALSE(info->GetLogicalSection(5));
}

// A section added to a bus through the interface answers its result like every other
// operation, and a missing section is a failure, not a crash.
TEST(DeviceMemoryInformation, ArchitectureSectionsAnswerThroughTheInterface) {
    InterfacePtr<TDeviceMemoryArchitectureSection> bus = Bus("A", 0, 0x100);
    InterfacePtr<TDeviceMemoryLogicalSection> memory = Memory("A", 0, 0x10);
    int32_t result = 7;
    EXPECT_EQ(
        static_cast<IDeviceMemoryArchitectureSection&>(*bus).Raw_AddLogicalSection(memory.Get(), &result),
        S_OK);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(bus->GetChildMapCount(), 1u);
    bus->ClearChildMaps();
    InterfacePtr<TDeviceMemoryInformation> info(new TDeviceMemoryInformation);
    result = 7;
    EXPECT_TRUE(
        Failed(static_cast<IDeviceMemoryInformation&>(*info).Raw_AddArchitectureSection(nullptr, &result)));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(info->GetArchitectureSectionCount(), 0u);
}

TEST(DeviceMemoryInformation, MapReleasesLinkedSections) {
    InterfacePtr<TDeviceMemoryArchitectureSection> bus = Bus("A", 0, 0x100);
    InterfacePtr<TDeviceMemoryLogicalSection> memory = Memory("A", 0, 0x10);
    {
        InterfacePtr<TDeviceMemoryInformation> info(new TDeviceMemoryInformation);
        ASSERT_EQ(AddBus(*info, bus), 0);
        ASSERT_EQ(AddMemory(*info, memory), 0);
    }
    EXPECT_EQ(bus->RefCount(), 1);
    EXPECT_EQ(memory->RefCount(), 1);
}

TEST(DeviceMemoryInformation, ConstraintRecords) {
    InterfacePtr<TDeviceMemoryInformation> info(new TDeviceMemoryInformation);
    // A memory before its bus range is refused; unknown records are ignored.
    EXPECT_FALSE(info->AddConstraintRecord(
        "Record=KORVO_CORE|Memory_BusType=mem|ProgramDownloadAddress=0x1000_0000|Memory_Depth=64k"));
    EXPECT_TRUE(info->AddConstraintRecord("Record=SOMETHING_ELSE|Memory_Depth=1"));
    EXPECT_TRUE(info->AddConstraintRecord(
        "Record=BUS_LAYOUT_INFO|ComponentDesignator=U1|Memory_BusName=Data|Memory_Description=SRAM|"
        "Memory_BusType=mem|ProgramDownloadAddress=0x1000_0000|Memory_Depth=0x1000_0000|Memory_Width=32|"
        "Memory_MappedIO=tRUE"));
    EXPECT_TRUE(info->AddConstraintRecord(
        "Record=KORVO_CORE|Memory_BusName=x|ComponentDesignator=U2|Default=TRUE|Memory_Mau=0|"
        "Memory_Depth=64k|ProgramDownloadAddress=0x1000_0000|Memory_UsageType=data|"
        "Memory_PhysicalType=Flash|Memory_BusType=mem"));
    EXPECT_FALSE(info->AddConstraintRecord(
        "Record=KORVO_CORE|Memory_BusType=mem|ProgramDownloadAddress=0x1FFF_0000|Memory_Depth=1m"));

    const InterfacePtr<IDeviceMemoryArchitectureSection> bus = info->GetArchitectureSection(0);
    ASSERT_TRUE(bus);
    EXPECT_EQ(bus->GetStartAddress(), 268435456u);
    EXPECT_EQ(bus->GetSize(), 0x10000000u);
    EXPECT_EQ(bus->GetAddressWidth(), 32u);
    EXPECT_TRUE(bus->GetIsMappedIO());
    EXPECT_EQ(bus->GetDesignator(), QStringLiteral("U1"));

    const InterfacePtr<IDeviceMemoryLogicalSection> flash = info->GetDefaultFlashLogicalSection();
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->GetSize(), 65536u);
    EXPECT_EQ(flash->GetMAU(), 8u);
    EXPECT_EQ(flash->GetBusName(), QStringLiteral("Data"));
    EXPECT_EQ(flash->GetUsageType(), QStringLiteral("data"));
}

TEST(DeviceMemoryInformation, AddressTexts) {
    struct Case {
        const char* Text;
        bool Ok;
        int64_t Value;
    };
    const Case cases[] = {
        {"64k", true, 65536},
        {"64K", true, 65536},
        {"2m", true, 2097152},
        {"0x1000_0000", true, 268435456},
        {"0X10k", true, 16384},
        {"1_000", true, 1000},
        {"0x", false, 0},
        {"", false, 0},
        {"k", false, 0},
        {"12q", false, 0},
        {"-5", false, 0},
        {"0x-5", false, 0},
        {"0x1_0000_0000", true, 0x100000000},
        {"0x7FFF_FFFF_FFFF_FFFFk", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        int64_t value = -1;
        EXPECT_EQ(TryStrToAddress(QLatin1String(c.Text), value), c.Ok);
        EXPECT_EQ(value, c.Value);
    }
}

TEST(DeviceMemoryInformation, UnitConvertors) {
    struct Case {
        const char* Caption;
        int64_t Value, Bytes;
    };
    const Case cases[] = {
        {"Byte", 3, 3},   {"KByte", 3, 3072},  {"MByte", 2, 2097152},       {"Bit", 3, 0}, {"Bit", 17, 2},
        {"KBit", 1, 128}, {"MBit", 1, 131072}, {"MByte", 8192, 8589934592}, // beyond 32 bits
    };
    const auto& convertors = UnitConvertors();
    ASSERT_EQ(convertors.size(), 6u);
    const char* cOrder[] = {"Byte", "KByte", "MByte", "Bit", "KBit", "MBit"};
    for (size_t i = 0; i < convertors.size(); ++i)
        EXPECT_EQ(convertors[i]->Caption(), QLatin1String(cOrder[i]));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Caption);
        auto it = std::find_if(convertors.begin(), convertors.end(), [&](const TUnitConvertor* u) {
            return u->Caption() == QLatin1String(c.Caption);
        });
        ASSERT_NE(it, convertors.end());
        EXPECT_EQ((*it)->Convert(c.Value), c.Bytes);
    }
}
