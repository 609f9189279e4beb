// A processor's default memories taken from its device's memory information: the buses of
// the architecture as kind 1 records, the application memories as kind 3 records, each list
// keeping only its own kind; sections without a name or bus are skipped.
#include <gtest/gtest.h>

#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "atlasdesk/embedded/EmbeddedMemory.h"
#include "rtl/idl/KorvoDeviceInterfacesStubs.h"

namespace {

// One row of test data serves both section fakes. Rows are filled by position, so the member order
// is part of the test: a bus row leaves UsageType empty, a memory row leaves BusName empty, and a
// row that stops early keeps Mau 8 and MappedIO false.
struct TSection {
    QString Designator, BusName, BusType, UsageType;
    uint32_t Start = 0, Size = 0, Mau = 8;
    bool MappedIO = false;
};

class TArchitectureSection : public TInterfacedObject<IDeviceMemoryArchitectureSectionStub> {
public:
    explicit TArchitectureSection(TSection A)
        : F(std::move(A)) {}
    QString GetBusName() override { return F.BusName; }
    QString GetBusType() override { return F.BusType; }
    QString GetDesignator() override { return F.Designator; }
    // Built from the designator, so a record holding "the Internal Memory" shows that its
    // description came through this getter. The logical fake overrides no description, and the
    // expected memory rows have that column empty.
    QString GetDescription() override { return QStringLiteral("the ") + F.Designator; }
    uint32_t GetStartAddress() override { return F.Start; }
    uint32_t GetSize() override { return F.Size; }
    bool GetIsMappedIO() override { return F.MappedIO; }

private:
    TSection F;
};

class TLogicalSection : public TInterfacedObject<IDeviceMemoryLogicalSectionStub> {
public:
    explicit TLogicalSection(TSection A)
        : F(std::move(A)) {}
    QString GetBusType() override { return F.BusType; }
    QString GetDesignator() override { return F.Designator; }
    QString GetUsageType() override { return F.UsageType; }
    uint32_t GetStartAddress() override { return F.Start; }
    uint32_t GetSize() override { return F.Size; }
    uint32_t GetMAU() override { return F.Mau; }

private:
    TSection F;
};

class TMemoryInformation : public TInterfacedObject<IDeviceMemoryInformationStub> {
public:
    uint32_t GetArchitectureSectionCount() override { return uint32_t(Buses.size()); }
    uint32_t GetLogicalSectionCount() override { return uint32_t(Memories.size()); }
    InterfacePtr<IDeviceMemoryArchitectureSection> GetArchitectureSection(uint32_t Index) override {
        // Each call wraps a copy of the row in a new object, so a section stays usable on its own.
        // The at() call throws on an index past the count instead of reading beyond the vector.
        return InterfacePtr<IDeviceMemoryArchitectureSection>(new TArchitectureSection(Buses.at(Index)));
    }
    InterfacePtr<IDeviceMemoryLogicalSection> GetLogicalSection(uint32_t Index) override {
        return InterfacePtr<IDeviceMemoryLogicalSection>(new TLogicalSection(Memories.at(Index)));
    }
    std::vector<TSection> Buses, Memories;
};

// Flattens each record to one line, so a whole list is compared at once and a failure prints every
// column. An empty field leaves two bars together: "nvram||-" is the usage type, no description
// and no mapped I/O.
QStringList Records(atlasdesk::TEmbeddedMemories& List) {
    QStringList rows;
    for (int32_t i = 0; i < List.GetCount(); ++i) {
        // The cast is unchecked and holds only while the list's items really are TEmbeddedMemory
        // objects.
        auto& record = static_cast<atlasdesk::TEmbeddedMemory&>(*List.GetMemory(i));
        rows << QStringList{record.Name(),           record.GetBusType(),
                            record.GetAddressText(), record.GetSizeText(),
                            record.GetMau(),         record.GetUsageType(),
                            record.GetDescription(), record.GetMappedIO() ? "io" : "-"}
                    .join(u'|');
    }
    return rows;
}

} // namespace

TEST(DeviceMemoryDefaults, EachListTakesTheSectionsOfItsKind) {
    const InterfacePtr<TMemoryInformation> information(new TMemoryInformation);
    // The third row has a bus type but no bus name, which is enough to drop it. The I/O row is the
    // one that writes out the unit 8, because MappedIO follows it by position.
    information->Buses = {{"Internal Memory", "local", "arm:local_bus", "", 0, 0x10000},
                          {"I/O Space", "local", "arm:local_bus", "", 0xFF000000, 0x1000000, 8, true},
                          {"Nameless", "", "arm:local_bus", "", 0x100, 0x100}};
    // The third row has no designator and is dropped. The units come back as eight-digit hex text:
    // 8 as 0x00000008 and 16 as 0x00000010, while the bus rows show a plain 8.
    information->Memories = {{"Core", "", "arm:local_bus", "nvram", 0, 0x8000, 8},
                             {"RAM", "", "arm:local_bus", "ram", 0x1000000, 0x10000, 16},
                             {"", "", "arm:local_bus", "ram", 0x2000000, 0x10}};
    const InterfacePtr<atlasdesk::TEmbeddedMemories> buses = atlasdesk::NewEmbeddedMemories(1),
                                                     memories = atlasdesk::NewEmbeddedMemories(3);
    buses->LoadDeviceMemoryInformation(*information);
    memories->LoadDeviceMemoryInformation(*information);
    // A bus keeps a new record's unit and type.
    EXPECT_EQ(Records(*buses),
              (QStringList{"Internal Memory|arm:local_bus|0x00000000|0x00010000|8|ram|the Internal Memory|-",
                           "I/O Space|arm:local_bus|0xFF000000|0x01000000|8|ram|the I/O Space|io"}));
    EXPECT_EQ(Records(*memories), (QStringList{"Core|arm:local_bus|0x00000000|0x00008000|0x00000008|nvram||-",
                                               "RAM|arm:local_bus|0x01000000|0x00010000|0x00000010|ram||-"}));
    // Both kept buses have the same type, and it is reported once.
    EXPECT_EQ(buses->GetBusTypes(), QStringList{"arm:local_bus"});
    // A second load replaces what the list held.
    memories->LoadDeviceMemoryInformation(*information);
    // Two sections qualify on each load, so a load that appended would give 4 here.
    EXPECT_EQ(memories->GetCount(), 2);
}
