// Memory configuration records and lists: the record text, escaping, number texts, option
// sizes, stored texts of several kinds, code export, legacy settings over stored text, the
// sorts, merges and the legacy option tables, as tables where the cases are alike.
#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "atlasdesk/embedded/EmbeddedMemory.h"
#include "atlasdesk/embedded/MemForwardCompatable.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"
#include "rtl/util/Rt_Param.h"

using namespace atlasdesk;

namespace {

// Option values in memory, by section and name.
class TMemoryOptions : public TInterfacedObject<IOptionsStorageStub> {
public:
    std::map<std::pair<QString, QString>, QString> Values;

    QString GetExternalParameterValue(const QString& Section, const QString& Name,
                                      const QString& Default) override {
        const auto found = Values.find({Section, Name});
        return found == Values.end() ? Default : found->second;
    }
    void ModifyExternalParameter(const QString& Section, const QString& Name, const QString& Value) override {
        Values[{Section, Name}] = Value;
    }
    void DeleteExternalParameter(const QString& Section, const QString& Name) override {
        Values.erase({Section, Name});
    }
};

class TOptionsProject : public TInterfacedObject<IProjectStub> {
public:
    InterfacePtr<TMemoryOptions> Options{new TMemoryOptions};
    InterfacePtr<IOptionsStorage> DM_OptionsStorage() override { return Options; }
    QString DM_ProjectFileName() override { return QStringLiteral("Demo.PrjEmb"); }
    QString DM_InitializeOutputPath(const QString&) override { return QStringLiteral("Out"); }
};

TEmbeddedMemoryPtr Read(const QString& Line) {
    TParameterList parameters;
    parameters.SetState_FromString(Line);
    TEmbeddedMemoryPtr record = NewEmbeddedMemory();
    record->LoadFromParameters(parameters);
    return record;
}

const QString cSeveralKinds = QStringLiteral(
    "Record=KORVO_CORE | ComponentDesignator=ram1 | Memory_BusType=MRW3000:addr_bus | Memory_Depth=0x100\n"
    "Record=SECTION | ComponentDesignator=.text* | Memory_BusType=main | ProgramDownloadAddress=ram1\n"
    "Record=RESERVED_AREA | ComponentDesignator=- | Memory_BusType=data | Memory_Depth=0x10\n"
    "Record=SECTION | ComponentDesignator=_sda | Memory_BusType=main\n"
    "Record=SECTION | ComponentDesignator=nobus\n"
    "Record=CODE_EXPORT | ExportType=1\n");

} // namespace

TEST(EmbeddedMemoryRecord, ANewRecordWritesItsDefaultsOnOneLine) {
    EXPECT_EQ(NewEmbeddedMemory()->GetRecordText(),
              QStringLiteral(
                  "Record=KORVO_CORE | ComponentDesignator= | Memory_Depth=8k | Memory_UsageType=ram | "
                  "ProgramDownloadAddress=0x0 | Memory_BusType= | Memory_Mau=8 | "
                  "Memory_MatchedComponent =  | Memory_Description =  | Memory_FillBitPattern =  | "
                  "Memory_IncludeDependencies = False | Memory_ByLoadAddress = False | "
                  "Memory_CopyDuringInit = False | Memory_NoCopyDuringInit = False | Memory_Interrupts = "));
}

TEST(EmbeddedMemoryRecord, EscapedNamesAndDescriptionsReadBackUnchanged) {
    const TEmbeddedMemoryPtr record = NewEmbeddedMemory();
    record->SetName(QStringLiteral("a|b=c"));
    record->SetBusType(QStringLiteral("c51:xdata_bus"));
    record->SetDescription(QStringLiteral("first line\nsecond line"));
    record->Interrupts().SetInterruptsText(QStringLiteral("-E3,5"));
    record->GetAdditionalBuses() << QStringLiteral("c51:code_bus");
    const QString text = record->GetRecordText();
    EXPECT_TRUE(text.contains(QLatin1String("ComponentDesignator=a%7Cb%3Dc"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("Memory_Description = first line^n^second line")))
        << text.toStdString();
    EXPECT_TRUE(
        text.endsWith(QLatin1String("Memory_Interrupts = -E3,5 | Memory_AdditionalBus1=c51:code_bus")));

    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_KorvoCore);
    list->LoadFromLines({text});
    ASSERT_EQ(list->GetCount(), 1);
    const TEmbeddedMemoryPtr& back = list->Record(0);
    EXPECT_EQ(back->Name(), QStringLiteral("a|b=c"));
    EXPECT_EQ(back->GetDescription(), QStringLiteral("first line\nsecond line"));
    EXPECT_EQ(back->GetInterrupts()->GetInterruptsText(), QStringLiteral("-E3,5"));
    EXPECT_EQ(back->GetAdditionalBuses(), QStringList{QStringLiteral("c51:code_bus")});
    EXPECT_EQ(back->GetRecordText(), text);
}

TEST(EmbeddedMemoryRecord, UnescapingKeepsAFinalPercentAndMarksBadCodes) {
    const struct {
        const char* Text;
        const char* Plain;
    } cases[] = {
        {"%7C", "|"}, {"50%", "50%"}, {"%zz!", "_!"}, {"a%3d", "a="}, {"%7", "%7"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnescapeRecordValue(QLatin1String(c.Text)), QLatin1String(c.Plain)) << c.Text;
    EXPECT_EQ(EscapeRecordValue(QStringLiteral("%=[]{|}x")), QStringLiteral("%25%3D%5B%5D%7B%7C%7Dx"));
}

TEST(EmbeddedMemoryRecord, SizeTextsGiveTheirValues) {
    const struct {
        const char* Size;
        int64_t Value;
    } cases[] = {{"8k", 8192}, {"0x2000", 8192}, {"8_192", 8192}, {"1m", 1048576}, {"lots", 0}, {"", 0}};
    for (const auto& c : cases) {
        const TEmbeddedMemoryPtr record = NewEmbeddedMemory();
        record->SetSizeText(QLatin1String(c.Size));
        EXPECT_EQ(record->GetSize(), c.Value) << c.Size;
    }
}

TEST(EmbeddedMemoryRecord, ContainsAddressUpToButNotIncludingTheEnd) {
    const TEmbeddedMemoryPtr record = NewEmbeddedMemory();
    record->SetAddressText(QStringLiteral("0x1000"));
    record->SetSizeText(QStringLiteral("0x100"));
    EXPECT_FALSE(record->ContainsAddress(0x0FFF));
    EXPECT_TRUE(record->ContainsAddress(0x1000));
    EXPECT_TRUE(record->ContainsAddress(0x10FF));
    EXPECT_FALSE(record->ContainsAddress(0x1100));
}

TEST(EmbeddedMemoryRecord, OptionMemoryGivesTheSizeWithinItsRange) {
    const struct {
        const char* Option;
        const char* Size;
    } cases[] = {{"3", "8192"},  {"0", "1024"},  {"10", "1048576"},
                 {"11", "0x40"}, {"-1", "0x40"}, {"x", "0x40"}};
    for (const auto& c : cases) {
        const TEmbeddedMemoryPtr record =
            Read(QStringLiteral("Memory_Depth=0x40 | ConfigurationParameters=Option_Memory[%1]{n}")
                     .arg(QLatin1String(c.Option)));
        EXPECT_EQ(record->GetSizeText(), QLatin1String(c.Size)) << c.Option;
    }
}

TEST(EmbeddedMemoryRecord, ReadingKeepsAbsentFlagsAndTakesTheDualPortDepth) {
    const TEmbeddedMemoryPtr record = NewEmbeddedMemory();
    record->SetByLoadAddress(true);
    TParameterList parameters;
    parameters.SetState_FromString(
        QStringLiteral("Memory_Depth=0x100 | ProgramAreaSize=0x80 | Memory_Type=DualPortRam | "
                       "Memory_DepthA=0x20 | Memory_Mau="));
    record->LoadFromParameters(parameters);
    EXPECT_TRUE(record->GetByLoadAddress());
    EXPECT_EQ(record->GetSizeText(), QStringLiteral("0x20"));
    EXPECT_EQ(record->GetAddressText(), QString()) << "an absent address is empty";
    EXPECT_EQ(record->GetMau(), QStringLiteral("8")) << "an empty unit keeps the old one";
}

TEST(EmbeddedMemoryRecord, HexFileNameFollowsTheProjectsOutputFolder) {
    const TEmbeddedMemoryPtr record = NewEmbeddedMemory();
    record->SetName(QStringLiteral("rom1"));
    EXPECT_EQ(record->GetHexFileName(InterfacePtr<IProject>(new TOptionsProject)),
              QStringLiteral("Out/Demo_system_rom1.hex"));
    EXPECT_EQ(record->GetHexFileName(nullptr), QString());
}

TEST(EmbeddedMemoryTables, LookupsByNameAndKind) {
    EXPECT_EQ(GetToolchainOfProcessor(QStringLiteral("mrw3000a-extra")), QStringLiteral("Borvale 3000"));
    EXPECT_EQ(GetToolchainOfProcessor(QStringLiteral("MRW3000")), QString());
    EXPECT_EQ(GetToolchainOfBusType(QStringLiteral("c51:XDATA_bus")), QStringLiteral("Borvale 8051"));
    EXPECT_EQ(GetToolchainArchitecture(QStringLiteral("borvale niosii")), QStringLiteral("nios"));
    EXPECT_EQ(GetToolchainIndex(QStringLiteral("Borvale CHC")), 9);
    EXPECT_EQ(GetToolchainIndex(QStringLiteral("other")), 0);
    EXPECT_EQ(GetToolchainAddressSpaces(3).size(), 7u);
    EXPECT_EQ(GetToolchainAddressSpaces(2).front().Path, QStringLiteral("MRW3000:sw:main"));
    EXPECT_EQ(GetToolchainAddressSpaces(42).size(), 1u);
    EXPECT_EQ(GetRecordKindFromName(QStringLiteral("section")), eRecordKind_Section);
    EXPECT_EQ(GetRecordKindFromName(QStringLiteral("CODE_EXPORT")), eRecordKind_None);
    EXPECT_EQ(GetKindOfUsageType(QStringLiteral("ASP")), eRecordKind_Peripheral);
    EXPECT_EQ(GetRowOfTypeKeyword(2, QStringLiteral("Reserved RAM")), 3);
    EXPECT_EQ(GetRowOfTypeKeyword(1, QStringLiteral("reserved ram")), 0);
    EXPECT_EQ(GetTypeKeywordByRow(1, 5), QString());
    EXPECT_TRUE(IsAutoConfigurableBus(QStringLiteral("NiosII:addr_bus")));
    EXPECT_FALSE(IsAutoConfigurableProcessor(QStringLiteral("MRW51A")));
}

TEST(EmbeddedMemoryList, LoadsOnlyItsKindAndSavesOnlyItsLines) {
    const InterfacePtr<TEmbeddedMemories> sections = NewEmbeddedMemories(eRecordKind_Section);
    sections->LoadFromLines(cSeveralKinds.split(u'\n'));
    ASSERT_EQ(sections->GetCount(), 2) << "only named sections with a bus type";
    EXPECT_EQ(sections->Record(0)->Name(), QStringLiteral(".text*"));
    EXPECT_EQ(sections->GetCodeExport(), eCodeExport_Bit1);
    EXPECT_EQ(sections->GetBusTypes(), QStringList{QStringLiteral("main")});

    sections->Delete(1);
    const QStringList saved = sections->MergeIntoText(cSeveralKinds).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(saved.size(), 4);
    EXPECT_TRUE(saved[0].startsWith(QLatin1String("Record=KORVO_CORE")));
    EXPECT_TRUE(saved[1].startsWith(QLatin1String("Record=RESERVED_AREA")));
    EXPECT_EQ(saved[2], QStringLiteral("Record=CODE_EXPORT | ExportType=1"));
    EXPECT_TRUE(saved[3].startsWith(QLatin1String("Record=SECTION | ComponentDesignator=.text*")));
}

TEST(EmbeddedMemoryList, CodeExportLineWithAndWithoutBits) {
    const struct {
        uint8_t Flags;
        const char* Line;
    } cases[] = {{eCodeExport_Bit0 | eCodeExport_Bit1, "Record=CODE_EXPORT | ExportType=0,1"},
                 {eCodeExport_Bit0, "Record=CODE_EXPORT | ExportType=0"},
                 {0, "Record=CODE_EXPORT | ExportType="}};
    for (const auto& c : cases) {
        const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_Section);
        list->SetCodeExport(c.Flags);
        EXPECT_EQ(list->MergeIntoText(QString()), QLatin1String(c.Line) + u'\n');
        list->LoadFromLines({QLatin1String(c.Line)});
        EXPECT_EQ(list->GetCodeExport(), c.Flags) << c.Line;
    }
}

TEST(EmbeddedMemoryList, MergeIntoStoredTextRoundTrips) {
    const struct {
        uint8_t Kind;
        const char* Stored;
        int Count;
    } cases[] = {
        {eRecordKind_Section, "", 0},
        {eRecordKind_Section, "Record=SECTION | ComponentDesignator=_sda | Memory_BusType=main", 1},
        {eRecordKind_KorvoCore,
         "Record=KORVO_CORE | ComponentDesignator=ram1 | Memory_BusType=b\nRecord=SECTION | "
         "ComponentDesignator=s | "
         "Memory_BusType=main\nRecord=KORVO_CORE | ComponentDesignator=x%7Cy | Memory_BusType=b",
         2},
    };
    for (const auto& c : cases) {
        const QString escaped = EscapeParameterText(QLatin1String(c.Stored));
        const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(c.Kind);
        list->LoadFromText(escaped);
        EXPECT_EQ(list->GetCount(), c.Count) << c.Stored;
        const QString merged = list->MergeIntoStoredText(escaped);
        const InterfacePtr<TEmbeddedMemories> again = NewEmbeddedMemories(c.Kind);
        again->LoadFromText(merged);
        ASSERT_EQ(again->GetCount(), c.Count) << c.Stored;
        for (int i = 0; i < c.Count; ++i)
            EXPECT_EQ(again->Record(i)->GetRecordText(), list->Record(i)->GetRecordText());
        EXPECT_EQ(again->MergeIntoStoredText(merged), merged) << "a second merge changes nothing";
    }
}

TEST(EmbeddedMemoryList, EscapedParameterTextForm) {
    EXPECT_EQ(EscapeParameterText(QStringLiteral("A=1 | B = two\n  \nC=3")),
              QStringLiteral("A[1]{}B[two]{n}C[3]{n}"));
    EXPECT_EQ(UnescapeParameterText(QStringLiteral("A[1]{}B[two]{N}C[3]{n}")),
              QStringLiteral("A=1|B=two\nC=3\n"));
}

TEST(EmbeddedMemoryList, LegacySettingsShadowTheStoredTextUntilSaved) {
    const InterfacePtr<TOptionsProject> project(new TOptionsProject);
    auto& values = project->Options->Values;
    values[{QStringLiteral("EDE"), QStringLiteral("Memory_Configuration")}] = EscapeParameterText(
        QStringLiteral("Record=SECTION | ComponentDesignator=stored | Memory_BusType=main"));
    values[{QStringLiteral("DefaultOptions"), QStringLiteral("LkSectionList")}] =
        QStringLiteral("Type,LkSectionCode,Name,legacy,Address,0x100,Description,\"old one\"");

    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_Section);
    list->LoadFromProject(project, false);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->Record(0)->Name(), QStringLiteral("legacy"));
    EXPECT_TRUE(HasStoredMemoryConfiguration(project));

    list->SaveToProject(project);
    EXPECT_EQ(values.count({QStringLiteral("DefaultOptions"), QStringLiteral("LkSectionList")}), 0u);
    list->LoadFromProject(project, false);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->Record(0)->Name(), QStringLiteral("legacy")) << "now read from the stored text";
    EXPECT_EQ(list->Record(0)->GetBusType(), QStringLiteral("code"));

    ClearStoredMemoryConfiguration(project);
    EXPECT_FALSE(HasStoredMemoryConfiguration(project));
    EXPECT_THROW(list->LoadFromProject(project, true), Exception) << "no defaults are known";
}

TEST(EmbeddedMemoryList, SortsByLayoutAndByAddress) {
    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_Section);
    for (const char* name : {"*", ".text*", "_sda"})
        list->AddNew()->SetName(QLatin1String(name));
    list->SortForLayout();
    QStringList names;
    for (const TEmbeddedMemoryPtr& record : list->Records())
        names << record->Name();
    EXPECT_EQ(names, (QStringList{"_sda", ".text*", "*"}));

    const struct {
        const char* Name;
        const char* Address;
        const char* Size;
    } records[] = {
        {"b", "0x100", "0x10"}, {"a", "0x100", "0x10"}, {"c", "0x100", "0x8"}, {"d", "0x0", "0x1000"}};
    const InterfacePtr<TEmbeddedMemories> memories = NewEmbeddedMemories(eRecordKind_KorvoCore);
    for (const auto& r : records) {
        const TEmbeddedMemoryPtr record = memories->AddNew();
        record->SetName(QLatin1String(r.Name));
        record->SetAddressText(QLatin1String(r.Address));
        record->SetSizeText(QLatin1String(r.Size));
    }
    memories->SortByAddress();
    names.clear();
    for (const TEmbeddedMemoryPtr& record : memories->Records())
        names << record->Name();
    EXPECT_EQ(names, (QStringList{"d", "c", "a", "b"}));
}

TEST(EmbeddedMemoryList, SectionPatternComparison) {
    const struct {
        const char* A;
        const char* B;
        int Sign;
    } cases[] = {
        {"_sda", "*", -1},          {".text*", "*", -1},  {"*", "*", 0},   {"_sda", ".data", 0},
        {".text.a*", ".text*", -1}, {"*a*", "*abc*", -1}, {"a*", "b*", 0}, {"*.o", "*.c", 0},
    };
    for (const auto& c : cases) {
        const int result = CompareSectionPatterns(QLatin1String(c.A), QLatin1String(c.B));
        EXPECT_EQ(result < 0 ? -1 : (result > 0 ? 1 : 0), c.Sign) << c.A << " " << c.B;
    }
}

TEST(EmbeddedMemoryList, MergeByNameOverwritesAndAddsTheRest) {
    const InterfacePtr<TEmbeddedMemories> target = NewEmbeddedMemories(eRecordKind_KorvoCore);
    target->AddNew()->SetName(QStringLiteral("RAM1"));
    const InterfacePtr<TEmbeddedMemories> source = NewEmbeddedMemories(eRecordKind_KorvoCore);
    for (const char* name : {"ram1", "rom1"}) {
        const TEmbeddedMemoryPtr record = source->AddNew();
        record->SetName(QLatin1String(name));
        record->SetSizeText(QStringLiteral("0x40"));
        record->SetBusType(QStringLiteral("MRW3000:addr_bus"));
    }
    target->MergeFrom(*source, true);
    ASSERT_EQ(target->GetCount(), 2);
    EXPECT_EQ(target->Record(0)->GetSizeText(), QStringLiteral("0x40"));
    EXPECT_EQ(target->GetBusTypes(), QStringList{QStringLiteral("MRW3000:addr_bus")});
    target->MergeFrom(*source, false);
    EXPECT_EQ(target->GetCount(), 4);
}

TEST(EmbeddedMemoryList, ApplicationListsTakeDeviceUsageTypes) {
    const InterfacePtr<TEmbeddedMemories> list = NewEmbeddedMemories(eRecordKind_KorvoCore);
    for (const char* usage : {"asp", "pflash", "memperipheral", "nvram"}) {
        const TEmbeddedMemoryPtr record = NewEmbeddedMemory();
        record->SetKind(eRecordKind_PhysicalMemory);
        record->SetUsageType(QLatin1String(usage));
        list->Add(record);
    }
    list->ConvertToKind();
    QStringList usages;
    for (const TEmbeddedMemoryPtr& record : list->Records()) {
        usages << record->GetUsageType();
        EXPECT_EQ(record->GetKind(), eRecordKind_KorvoCore);
    }
    EXPECT_EQ(usages, (QStringList{"rom", "rom", "reserved ram", "nvram"}));
    EXPECT_EQ(list->GetNonVolatileMemory().Get(), static_cast<IEmbeddedMemory*>(list->Record(3).Get()));
}

TEST(LegacyMemorySettings, TablesBecomeRecordLines) {
    const struct {
        const char* Key;
        uint8_t Kind;
        const char* Value;
        const char* Line;
    } cases[] = {
        {"Lk51MemoryList", eRecordKind_KorvoCore, "Type,Lk51MemoryROM,Name,rom1,Address,0x0,Size,0x1000",
         "Record=KORVO_CORE | ComponentDesignator=rom1 | Memory_Depth=0x1000 | Memory_UsageType=rom | "
         "ProgramDownloadAddress=0x0 | Memory_BusType=c51:code_bus\n"},
        {"Lk51MemoryList", eRecordKind_KorvoCore, "Type,Lk51MemoryROM,Name,rom1,Address,0x0,Size", ""},
        {"Lk51ReservedAreasList", eRecordKind_ReservedArea,
         "Type,lk51reservetypexdata,Address,0x20,Size,0x10,D,keep",
         "Record=RESERVED_AREA | ComponentDesignator=- | Memory_Depth=0x10 | Memory_BusType=xdata | "
         "ProgramDownloadAddress=0x20 | Description=keep\n"},
        {"Lk51MemoryList", eRecordKind_KorvoCore, "Type,Lk165xMemoryROM,Name,r,Address,0x0,Size,0x10",
         "Record=KORVO_CORE | ComponentDesignator=r | Memory_Depth=0x10 | Memory_UsageType=rom | "
         "ProgramDownloadAddress=0x0 | Memory_BusType=c165x:code_bus | Memory_Mau=12\n"},
    };
    for (const auto& c : cases)
        for (const bool remove : {false, true}) {
            const InterfacePtr<TOptionsProject> project(new TOptionsProject);
            const std::pair<QString, QString> key{QStringLiteral("DefaultOptions"), QLatin1String(c.Key)};
            project->Options->Values[key] = QLatin1String(c.Value);
            EXPECT_EQ(ReadLegacyMemorySettings(project, remove, c.Kind), QLatin1String(c.Line)) << c.Value;
            EXPECT_EQ(project->Options->Values.count(key), remove ? 0u : 1u) << c.Value;
        }
}

TEST(LegacyMemorySettings, AProjectWithoutLegacyKeysIsUntouched) {
    const InterfacePtr<TOptionsProject> project(new TOptionsProject);
    project->Options->Values[{QStringLiteral("DefaultOptions"), QStringLiteral("Other")}] =
        QStringLiteral("x");
    for (const uint8_t kind :
         {eRecordKind_KorvoCore, eRecordKind_ReservedArea, eRecordKind_Section, eRecordKind_Peripheral})
        EXPECT_EQ(ReadLegacyMemorySettings(project, true, kind), QString());
    EXPECT_EQ(project->Options->Values.size(), 1u);
    EXPECT_EQ(ReadLegacyMemorySettings(nullptr, true, eRecordKind_KorvoCore), QString());
}
