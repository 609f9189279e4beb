// The updater moving a processor's configuration onto the architecture of the processor it
// now is: the device memories of the old "External Memory" block keep their offsets in the
// new one, what no longer fits is reported, and anything but one auto-configurable bus on
// both sides leaves the parameter alone.
#include <gtest/gtest.h>

#include "atlasdesk/embedded/MemoryArchitectureUpdater.h"
#include "atlasdesk/embedded/ProcessorDesignImport.h"
#include "testing/FakeSchEditor.h"

namespace atlasdesk {
namespace {

// A device memory and the application memory the editor keeps beside it.
QString DeviceMemory(const char* Name, const char* Address, const char* Size, const char* Bus) {
    QString text;
    for (const char* kind : {"PHYSICAL_MEMORY", "KORVO_CORE"})
        text += QStringLiteral("Record=%1|ComponentDesignator=%2|Memory_UsageType=ram|"
                               "ProgramDownloadAddress=%3|Memory_Depth=%4|Memory_BusType=%5\n")
                    .arg(QLatin1String(kind), QLatin1String(Name), QLatin1String(Address), QLatin1String(Size),
                         QLatin1String(Bus));
    return text;
}

struct TProcessor {
    TProcessor(const char* LibReference, const QString& Text) {
        Component->DesignItemId = QLatin1String(LibReference);
        Parameter = Component->Add(new fake_editors::TFakeSchParameter(QStringLiteral("Memory_Configuration"),
                                                                       EscapeParameterText(Text)));
    }
    QString Text() const { return UnescapeParameterText(Parameter->GetState_Text()); }
    TEmbeddedMemoryPtr Record(uint8_t Kind, const char* Name) const {
        const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(Kind);
        list->LoadFromLines(Text().split(u'\n'));
        return list->FindByName(QLatin1String(Name));
    }
    InterfacePtr<fake_editors::TFakeSchComponent> Component{
        new fake_editors::TFakeSchComponent(QStringLiteral("COREMP7"), 1)};
    fake_editors::TFakeSchParameter* Parameter;
};

TEST(MemoryArchitectureUpdater, WhatChangesAndWhatIsLeft) {
    const struct {
        const char* Case;
        const char* LibReference;
        QString Text;
        bool Runs;
    } cases[] = {
        {"two buses in the old configuration", "COREMP7",
         DeviceMemory("A", "0x0", "0x1000", "mrw3000:addr_bus") + DeviceMemory("B", "0x0", "0x1000", "c51:code_bus"),
         false},
        {"an old bus the design does not lay out", "COREMP7", DeviceMemory("A", "0x0", "0x1000", "c51:code_bus"),
         false},
        {"a processor that is not configured from the design", "MRW51A",
         DeviceMemory("A", "0x0", "0x1000", "mrw3000:addr_bus"), false},
        {"one bus on each side", "COREMP7", DeviceMemory("A", "0x0", "0x1000", "mrw3000:addr_bus"), true},
    };
    for (const auto& c : cases) {
        TProcessor processor(c.LibReference, c.Text);
        processor.Component->Text = QLatin1String(c.LibReference);
        const QString before = processor.Parameter->GetState_Text();
        EXPECT_EQ(UpdateMemoryArchitecture(processor.Component.Get()), c.Runs) << c.Case;
        if (!c.Runs) EXPECT_EQ(processor.Parameter->GetState_Text(), before) << c.Case;
    }
}

TEST(MemoryArchitectureUpdater, DeviceMemoriesKeepTheirOffsetInTheNewBlockAndTheMisfitsAreReported) {
    TProcessor processor("COREMP7", DeviceMemory("SRAM", "0x00002000", "0x1000", "mrw3000:addr_bus") +
                                        DeviceMemory("BIG", "0xFE800000", "0x00400000", "mrw3000:addr_bus") +
                                        QStringLiteral("Record=CODE_EXPORT|ExportType=0,1\n"));
    TMemoryArchitectureUpdater updater(processor.Component.Get());
    ASSERT_TRUE(updater.Run());
    for (uint8_t kind : {eRecordKind_PhysicalMemory, eRecordKind_KorvoCore}) {
        const TEmbeddedMemoryPtr sram = processor.Record(kind, "SRAM");
        ASSERT_TRUE(sram) << processor.Text().toStdString();
        EXPECT_EQ(sram->GetBusType(), "arm:local_bus");
        EXPECT_EQ(AddressTextValue(sram->GetAddressText()), 0x01002000) << "the new external block's offset";
        const TEmbeddedMemoryPtr big = processor.Record(kind, "BIG");
        ASSERT_TRUE(big);
        EXPECT_EQ(AddressTextValue(big->GetAddressText()), int64_t(0xFE800000)) << "left where it was";
    }
    // The application memory inside it stays with it and is not reported again.
    EXPECT_EQ(updater.Warnings().join(u'\n').toStdString(),
              "Physical Memory BIG at address 0xFE800000 was not remapped.");
    EXPECT_TRUE(processor.Text().contains(u"ExportType=0,1"_qs)) << "the code-export flags stay";
    EXPECT_EQ(processor.Text().count(u"BUS_LAYOUT_INFO"_qs), 0) << "the architecture is not stored";
}

TEST(ProcessorDesignImport, DeviceMemoriesAreTheProcessorsOwnAndTheInterconnectsEntries) {
    InterfacePtr<fake_editors::TFakeSchDocument> sheet{
        new fake_editors::TFakeSchDocument(QStringLiteral("/hw/Top.SchDoc"))};
    auto* processor = sheet->Add(new fake_editors::TFakeSchComponent(QStringLiteral("MRW3000A"), 1));
    processor->DesignItemId = QStringLiteral("MRW3000A");
    processor->Designator = processor->Add(new fake_editors::TFakeSchDesignator(QStringLiteral("U1")));
    const InterfacePtr<TEmbeddedMemories> architecture = NewEmbeddedMemories(eRecordKind_BusLayoutInfo);
    architecture->LoadDefaultsForDevice(QStringLiteral("MRW3000A"));
    const InterfacePtr<TEmbeddedMemories> device = NewEmbeddedMemories(eRecordKind_PhysicalMemory);
    device->Add(NewEmbeddedMemory());
    ImportDeviceMemories(*device, processor, *architecture);
    EXPECT_EQ(device->GetCount(), 0) << "the processor's defaults have no nvram memory";

    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_KorvoCore);
    ImportFromCore(*list, processor, *architecture, false);
    ASSERT_TRUE(list->FindByName(QStringLiteral("ROM")));
    ASSERT_TRUE(list->FindByName(QStringLiteral("RAM")));
    EXPECT_EQ(list->FindByName(QStringLiteral("RAM"))->GetBusType(), "mrw3000:addr_bus");
}

} // namespace
} // namespace atlasdesk
