// Harness definition files: the line format, the merge of several files into a project's
// list with its conflicts, device-sheet folders, saving (only what is held, atomically)
// and files that cannot be read or written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/model/Nets.h"
#include "platform/Exception.h"
#include "testing/ConstraintFiles.h"
#include "testing/TestSupport.h"
#include "testing/WithoutRoot.h"

using namespace atlasdesk;

namespace {

// One text for the whole definition lets a single comparison cover format, entries and position. A
// null pointer, which Parse returns for a line it rejects, becomes "(none)".
QString Describe(const THarnessDefinition* Definition) {
    if (!Definition) return QStringLiteral("(none)");
    return QStringLiteral("%1 %2 column %3 line %4")
        .arg(Definition->FormatLine())
        .arg(Definition->Entries.join(u' '))
        .arg(Definition->Column)
        .arg(Definition->Line);
}

TEST(HarnessLines, AreParsedAsTheFormatSays) {
    struct TCase {
        const char* Line;
        const char* Definition;
    };
    // Empty entries and repeats that differ only in case go: "A,B,,C, a" leaves A, B, C. The
    // column is 1, or 8 for a locked definition, one past the seven characters of "LOCKED;";
    // leading blanks do not count. The lock word is honoured even among the entries. A line
    // without "=" gives no definition, but an empty name before it does.
    const TCase cases[] = {
        {"LOCKED;Bus=A,B,,C, a", "LOCKED;Bus=A,B,C A B C column 8 line 3"},
        {"  Bus = A , B  ", "Bus=A,B A B column 1 line 3"},
        {"Bus", "(none)"},
        {"", "(none)"},
        {"=X,Y", "=X,Y X Y column 1 line 3"},
        {"Bus=A,Locked;B", "LOCKED;Bus=A,B A B column 8 line 3"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Describe(THarnessDefinition::Parse(QLatin1String(c.Line), 3, nullptr).get()),
                  QLatin1String(c.Definition))
            << c.Line;
}

class HarnessFiles : public ::testing::Test {
protected:
    // A harness document of the project for each text, in order; the project's list loaded.
    THarnessDefinitions_Project& Load(std::initializer_list<const char*> Texts) {
        // Files are numbered from 1 in the order of the texts. That order decides which definition
        // is met first, and so which one is held. The reload waits until the last document is
        // added, so that one merge sees them all.
        int n = 0;
        for (const char* text : Texts) {
            const QString path = testing_support::WriteFile(
                FFiles.Folder + QStringLiteral("/Sheet%1.Harness").arg(++n), QByteArray(text));
            FHarness.push_back(std::make_unique<TDocumentHarnessDefinitions>(&FFiles.Project, path));
            FFiles.Project.AddLogicalDocument(FHarness.back().get());
        }
        FFiles.Project.ReloadHarnessDefinitions();
        return FFiles.Project.HarnessDefinitions();
    }
    ~HarnessFiles() override {
        // The project knows the harness documents by plain pointer and they were built with a
        // pointer to it, so they are released while FFiles is still alive.
        FFiles.ClearMessages();
        FHarness.clear();
    }
    constraint_testing::TConstraintProject FFiles;
    std::vector<std::unique_ptr<TDocumentHarnessDefinitions>> FHarness;
};

TEST_F(HarnessFiles, TheSameEntriesInAnotherOrderAreNoConflictingType) {
    THarnessDefinitions_Project& list = Load({"Bus=A,B\n", "Bus=B,A\nMem=D0,D1\n"});
    // The list holds one definition for each type, Bus and Mem. The second Bus goes to Conflicts
    // even though its entries match, but its type is not named as conflicting. CollectDefinitions
    // still returns both, the held one first, and the lookup by "bus" ignores case.
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.FindDefinition(QStringLiteral("bus"))->Entries, QStringList({"A", "B"}));
    EXPECT_EQ(list.Conflicts.GetCount(), 1);
    EXPECT_EQ(list.ConflictingTypes, QStringList());
    std::vector<THarnessDefinition*> bus;
    list.CollectDefinitions(bus, QStringLiteral("Bus"));
    ASSERT_EQ(bus.size(), 2u);
    EXPECT_EQ(bus[1]->Entries, QStringList({"B", "A"}));
}

TEST_F(HarnessFiles, OtherEntriesMakeAConflictingType) {
    THarnessDefinitions_Project& list = Load({"Bus=A,B\n", "Bus=A,C\n"});
    // B against C is a real difference, so the type is named; the definition read first stays the
    // held one.
    EXPECT_EQ(list.ConflictingTypes, QStringList{"Bus"});
    EXPECT_EQ(list.FindDefinition(QStringLiteral("Bus"))->Entries, QStringList({"A", "B"}));
}

TEST_F(HarnessFiles, ALockedDefinitionReplacesAnUnlockedOne) {
    THarnessDefinitions_Project& list = Load({"Bus=A,B\n", "LOCKED;Bus=X,Y\nLOCKED;Bus=P,Q\n"});
    // A,B is held first, the locked X,Y pushes it out, and the locked P,Q comes too late to
    // replace another locked one. The two losers make the conflict count of 2. Line and document
    // path go with the winning definition.
    EXPECT_EQ(Describe(list.FindDefinition(QStringLiteral("Bus"))),
              QStringLiteral("LOCKED;Bus=X,Y X Y column 8 line 1"));
    EXPECT_EQ(list.Conflicts.GetCount(), 2);
    EXPECT_EQ(list.FindDefinition(QStringLiteral("Bus"))->GetDocumentPath(), FHarness[1]->FullPath());
}

TEST_F(HarnessFiles, SavingWritesHeldDefinitionsOnlyAndReadsBackTheSame) {
    THarnessDefinitions_Project& list = Load({"Bus=A,B\nMem=D0\n", "LOCKED;Bus=X,Y\nMem=Q\n"});
    const QString path = FFiles.Folder + QStringLiteral("/Saved.Harness");
    list.SaveToFile(path);
    // The locked Bus takes the place of the one it replaced, so it is still written before Mem.
    // Mem=Q lost to Mem=D0 and is not written. Lines end in CR LF although the sources used LF.
    EXPECT_EQ(testing_support::ReadFile(path), QByteArray("LOCKED;Bus=X,Y\r\nMem=D0\r\n"));
    THarnessDefinitions_Abstract again;
    THarnessDefinitionVector read;
    // This document only names the file to load. It is not added to the project, so the project's
    // own list stays as it was for the comparison.
    TDocumentHarnessDefinitions saved(&FFiles.Project, path);
    THarnessDefinitions_Abstract::LoadFile(&saved, read);
    again.AddAll(read);
    ASSERT_EQ(again.GetCount(), list.GetCount());
    for (int32_t i = 0; i < again.GetCount(); ++i)
        EXPECT_EQ(again.GetDefinition(i)->FormatLine(), list.GetDefinition(i)->FormatLine());
}

TEST_F(HarnessFiles, AFailedSaveKeepsTheOldFileAndIsReported) {
    THarnessDefinitions_Project& list = Load({"Bus=A,B\n"});
    const QString folder = FFiles.Folder + QStringLiteral("/locked");
    QDir().mkpath(folder);
    const QString path = testing_support::WriteFile(folder + QStringLiteral("/Old.Harness"), "Old=1\n");
    // Write permission is taken from the folder, not the file, which stops new files being made in
    // it or put in place of the old one.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    // Root is not held back by permission bits, so the save has to run without that right. The
    // exception is caught inside and comes out as a number: 1 for raised, 0 for written.
    const int result = testing_support::RunWithoutRoot(folder, [&] {
        try {
            list.SaveToFile(path);
        } catch (const EFileError&) {
            return 1;
        }
        return 0;
    });
    // The owner gets write permission back so that the folder can be cleared away later.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(result, 1) << "the failure is raised";
    EXPECT_EQ(testing_support::ReadFile(path), QByteArray("Old=1\n"));
}

TEST_F(HarnessFiles, AnUnreadableFileGivesNothingAndAMessage) {
    // This path is never written. The document is added before Load, so the reload meets the
    // missing file as well as Sheet1, whose definition must still arrive.
    FHarness.push_back(std::make_unique<TDocumentHarnessDefinitions>(
        &FFiles.Project, FFiles.Folder + QStringLiteral("/Gone.Harness")));
    FFiles.Project.AddLogicalDocument(FHarness.back().get());
    THarnessDefinitions_Project& list = Load({"Bus=A\n"});
    EXPECT_EQ(list.GetCount(), 1);
    const QStringList messages = FFiles.Messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Gone.Harness")));
}

TEST(HarnessDeviceSheets, OnlyADefinitionEqualToEveryHeldOneIsDropped) {
    const QString folder = testing_support::MakeTempDir();
    testing_support::WriteFile(folder + QStringLiteral("/A.Harness"), "Bus=A,B\nBus=B,A\n");
    testing_support::WriteFile(folder + QStringLiteral("/sub/B.HARNESS"), "Bus=A,C\nBus=C,A\n");
    testing_support::WriteFile(folder + QStringLiteral("/sub/C.txt"), "Bus=Z\n");
    // Without subfolders only A.Harness is read. With them, sub/B.HARNESS comes first and its C,A
    // is dropped against A,C. The extension is matched in any case, and the .txt file is passed
    // over. Unlike the project's list, this one may hold several definitions of one type.
    for (const bool recursive : {false, true}) {
        THarnessDefinitions_DeviceSheets list(folder, recursive);
        list.LoadDefinitions();
        QStringList lines;
        for (int32_t i = 0; i < list.GetCount(); ++i)
            lines << list.GetDefinition(i)->FormatLine();
        // B,A is dropped while A,B is all there is; beside A,C as well it differs from one.
        EXPECT_EQ(lines, recursive ? QStringList({"Bus=A,C", "Bus=A,B", "Bus=B,A"}) : QStringList{"Bus=A,B"});
        EXPECT_EQ(list.GetListName(), folder);
    }
}

} // namespace

namespace {

TEST(HarnessConnector, KeepsItsEntriesInPlaceAndMatchesADefinitionInAnyOrder) {
    TSourceDocument sheet(nullptr, QStringLiteral("/design/Top.SchDoc"));
    THarnessConnectorInstance connector(&sheet);
    connector.HarnessType = QStringLiteral("Bus");
    struct TEntry {
        const char* Id;
        int32_t X, Y;
    };
    // Entries are ordered by X, then from the higher Y to the lower: A at (10,9), B at (10,5), C
    // at (20,1). The entry with an empty id would sort first if it were kept.
    for (const TEntry e :
         {TEntry{"B", 10, 5}, TEntry{"", 0, 0}, TEntry{"A:uint8", 10, 9}, TEntry{"C", 20, 1}}) {
        auto entry = std::make_unique<TNetItem>(&sheet, eIdSheetEntry, QLatin1String(e.Id));
        entry->LocationX = e.X;
        entry->LocationY = e.Y;
        connector.AddHarnessEntry(std::move(entry));
    }
    const auto entries = [](IHarnessDescriptor& Descriptor) {
        QStringList texts;
        for (int32_t i = 0; i < Descriptor.GetEntryCount(); ++i)
            texts << Descriptor.GetEntry(i);
        return texts;
    };
    EXPECT_EQ(entries(connector), QStringList({"{A:uint8}", "B", "C"}));
    // The index counts the ordered entries without the empty one, and the search ignores case.
    EXPECT_EQ(connector.FindEntry(QStringLiteral("b")), 1);
    EXPECT_EQ(connector.GetLongDescriptor(), QStringLiteral("Harness Connector Bus"));
    const auto copy = connector.Copy(&sheet);
    EXPECT_EQ(entries(*copy), entries(connector));
    // The copied entries must point to the copy; a pointer left on the original would dangle once
    // that connector is gone.
    EXPECT_EQ(copy->Entry(1)->SheetSymbol, copy.get());
    // Type case and entry order do not matter, but the number of entries does: "Bus=C,B" lacks
    // {A:uint8} and is no match.
    const auto definition = THarnessDefinition::Parse(QStringLiteral("bus=C,B,{A:uint8}"), 1, nullptr);
    EXPECT_TRUE(SameHarnessDefinition(connector, *definition));
    EXPECT_FALSE(
        SameHarnessDefinition(connector, *THarnessDefinition::Parse(QStringLiteral("Bus=C,B"), 1, nullptr)));
}

} // namespace
