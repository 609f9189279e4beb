// The annotation manager: the records of the annotation file read from its text as the
// reading rules say (a table of files), written back with other sections first and read by
// a standard INI reader, records matched to parts by their unique-ID paths (a table of
// exact, tail and ambiguous cases), and the file read and written through its open text
// document, a failed read keeping the records.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

#include "atlasdesk/annotation/AnnotationManager.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "testing/TestSupport.h"
#include "testing/TextEditDocument.h"

namespace annotation_manager_test {

using namespace atlasdesk;

namespace {

// Records as "UniqueID:LogicalDesignator:PartID:Document:Channel:Physical:Lock", sheet
// records as "Document:Path:Number", then the order and method.
QString Summary(const TAnnotationManager& Manager) {
    QStringList lines;
    for (int32_t i = 0; i < Manager.DesignatorRecordCount(); ++i) {
        const TDesignatorRecord* r = Manager.DesignatorRecords(i);
        lines << QStringLiteral("%1:%2:%3:%4:%5:%6:%7")
                     .arg(r->UniqueID, r->LogicalDesignator)
                     .arg(r->LogicalPartID)
                     .arg(r->DocumentName, r->ChannelName, r->PhysicalDesignator)
                     .arg(r->PhysicalDesignatorLocked ? 1 : 0);
    }
    for (int32_t i = 0; i < Manager.SheetNumberRecordCount(); ++i) {
        const TSheetNumberRecord* r = Manager.SheetNumberRecords(i);
        lines << QStringLiteral("%1:%2:%3").arg(r->DocumentName, r->UniqueIDPath, r->SheetNumber);
    }
    lines
        << QStringLiteral("order %1 method %2").arg(Manager.SheetNumberOrder).arg(Manager.SheetNumberMethod);
    return lines.join(u'|');
}

struct TReadCase {
    const char* Name;
    const char* Text;
    const char* Expected;
};

const TReadCase cReadCases[] = {
    {"a full record and a sheet record",
     "[DesignatorManager]\nLogicalDesignator0=R1\nLogicalPartID0=2\nDocumentName0=A.SchDoc\nChannelName0="
     "CH1\n"
     "UniqueID0=\\S1\\P1\nPhysicalDesignator0=R1_CH1\nPhysicalDesignatorLocked0=1\n"
     "[SheetNumberManager]\nSheetNumberOrder=Sheets Hierarchical Structure - Depth First\n"
     "SheetNumberMethod=Decreasing\nDocumentName0=A.SchDoc\nUniqueIDPath0=\\S1\nSheetNumber0=3\n",
     "\\S1\\P1:R1:2:A.SchDoc:CH1:R1_CH1:1|A.SchDoc:\\S1:3|order 1 method 1"},
    {"a gap at record 0 ends the records", "[DesignatorManager]\nUniqueID0=\nUniqueID1=\\S1\\P1\n",
     "order 0 method 0"},
    {"records behind a gap are not read", "[DesignatorManager]\nUniqueID0=\\A\nUniqueID2=\\B\n",
     "\\A::1::::0|order 0 method 0"},
    {"a missing LogicalPartID reads 1, a missing lock false", "[DesignatorManager]\nUniqueID0=\\A\n",
     "\\A::1::::0|order 0 method 0"},
    {"lock 2 is locked, x is not",
     "[DesignatorManager]\nUniqueID0=\\A\nPhysicalDesignatorLocked0=2\nUniqueID1="
     "\\B\nPhysicalDesignatorLocked1=x\n",
     "\\A::1::::1|\\B::1::::0|order 0 method 0"},
    {"names and the order text in other case",
     "[designatormanager]\nuniqueid0=\\A\nLOGICALDESIGNATOR0=C1\n[SHEETNUMBERMANAGER]\n"
     "sheetnumberorder=SHEETS HIERARCHICAL STRUCTURE - BREADTH FIRST\nsheetnumbermethod=decreasing\n",
     "\\A:C1:1::::0|order 2 method 1"},
    {"an unknown order text keeps the value",
     "[SheetNumberManager]\nSheetNumberOrder=Sideways\nSheetNumberMethod=Up\n", "order 0 method 0"},
    {"a sheet number alone ends the sheet records",
     "[SheetNumberManager]\nSheetNumber0=7\nDocumentName1=A.SchDoc\nUniqueIDPath1=\\S1\n",
     "order 0 method 0"},
    {"a sheet record needs one of its names",
     "[SheetNumberManager]\nUniqueIDPath0=\\S1\nDocumentName1=B.SchDoc\nSheetNumber1=2\n",
     ":\\S1:|B.SchDoc::2|order 0 method 0"},
    {"records come sorted by UniqueID without regard to case",
     "[DesignatorManager]\nUniqueID0=\\b\nUniqueID1=\\A\nUniqueID2=\\C\n",
     "\\A::1::::0|\\b::1::::0|\\C::1::::0|order 0 method 0"},
};

TEST(AnnotationFileReading, EachFileGivesItsRecords) {
    for (const TReadCase& c : cReadCases) {
        TAnnotationManager manager;
        manager.ReadFromText(QString::fromUtf8(c.Text));
        EXPECT_EQ(Summary(manager).toStdString(), c.Expected) << c.Name;
    }
}

TEST(AnnotationFileReading, AReadReplacesTheRecordsButKeepsAnOrderItDoesNotName) {
    TAnnotationManager manager;
    manager.SheetNumberOrder = eSheetNumberOrder_BreadthFirst;
    manager.AddDesignatorRecord("R9", 1, "", "", "\\Old", "", false);
    manager.ReadFromText(QStringLiteral("[DesignatorManager]\nUniqueID0=\\New\n"));
    EXPECT_EQ(Summary(manager).toStdString(), "\\New::1::::0|order 2 method 0");
}

// The sections of an INI text as python3's configparser reads them, keys in their case.
QString ReadByConfigParser(const QString& Path) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) return QString();
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QStringLiteral(R"(
import configparser, json, sys
parser = configparser.ConfigParser(interpolation=None, allow_no_value=True)
parser.optionxform = str
parser.read(sys.argv[1], encoding='utf-8')
print(json.dumps([[s, [[k, v] for k, v in parser.items(s)]] for s in parser.sections()]))
)"),
                           Path});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(AnnotationFileWriting, AStandardIniReaderReadsForeignSectionsFirstAndSevenKeysPerRecord) {
    TAnnotationManager manager;
    manager.SheetNumberMethod = eSheetNumberMethod_Decreasing;
    // Added out of order, with one key twice: both are written, in sorted order.
    manager.AddDesignatorRecord("U1", 2, "B.SchDoc", "CH2", "\\S2\\P1", "U1_CH2", true);
    manager.AddDesignatorRecord("R1", 1, "A.SchDoc", "CH1", "\\S1\\P1", "R1_CH1", false);
    manager.AddDesignatorRecord("R1", 1, "A.SchDoc", "CH1", "\\s1\\p1", "R7", false);
    manager.AddSheetNumberRecord("A.SchDoc", "\\S1", "1");
    const QString existing =
        QStringLiteral("; a comment before any section\n[Foreign]\n; dropped comment\n"
                       " Name = Value \n\nLoose line\n[DesignatorManager]\nUniqueID0=\\Gone\n"
                       "[Other]\nKey=1\n[designatormanager]\nUniqueID0=\\Gone too\n");
    const QStringList lines = manager.BuildLines(existing);
    EXPECT_EQ(lines.mid(0, 8).join(u'|').toStdString(),
              "[Foreign]|Name=Value|Loose line||[Other]|Key=1||[DesignatorManager]");
    EXPECT_EQ(
        lines.mid(8, 7).join(u'|').toStdString(),
        "LogicalDesignator0=R1|LogicalPartID0=1|DocumentName0=A.SchDoc|ChannelName0=CH1|UniqueID0=\\S1\\P1|"
        "PhysicalDesignator0=R1_CH1|PhysicalDesignatorLocked0=0");
    EXPECT_EQ(lines.mid(lines.indexOf(QStringLiteral("[SheetNumberManager]"))).join(u'|').toStdString(),
              "[SheetNumberManager]|SheetNumberOrder=Display Order|SheetNumberMethod=Decreasing|"
              "DocumentName0=A.SchDoc|UniqueIDPath0=\\S1|SheetNumber0=1|");

    // What the file holds reads back the same records.
    TAnnotationManager again;
    again.ReadFromText(lines.join(u'\n'));
    EXPECT_EQ(Summary(again), Summary(manager));
    ASSERT_EQ(again.DesignatorRecordCount(), 3);
    EXPECT_EQ(again.FindDesignatorRecord(QStringLiteral("\\S1\\P1"))->PhysicalDesignator, "R1_CH1")
        << "the first of equal keys";

    const QString file = testing_support::MakeTempDir() + QStringLiteral("/Board.Annotation");
    testing_support::WriteFile(file, lines.join(u'\n').toUtf8());
    const QString read = ReadByConfigParser(file);
    if (read.isEmpty()) GTEST_SKIP() << "python3 is not installed";
    const QJsonArray sections = QJsonDocument::fromJson(read.toUtf8()).array();
    QStringList names;
    for (const QJsonValue& section : sections)
        names << section.toArray().at(0).toString();
    EXPECT_EQ(names.join(u'|').toStdString(), "Foreign|Other|DesignatorManager|SheetNumberManager");
    const QJsonArray designators = sections.at(2).toArray().at(1).toArray();
    ASSERT_EQ(designators.size(), 21);
    QStringList keys;
    for (int i = 0; i < 7; ++i)
        keys << designators.at(14 + i).toArray().at(0).toString() + u'=' +
                    designators.at(14 + i).toArray().at(1).toString();
    EXPECT_EQ(
        keys.join(u'|').toStdString(),
        "LogicalDesignator2=U1|LogicalPartID2=2|DocumentName2=B.SchDoc|ChannelName2=CH2|UniqueID2=\\S2\\P1|"
        "PhysicalDesignator2=U1_CH2|PhysicalDesignatorLocked2=1");
    EXPECT_EQ(sections.at(3).toArray().at(1).toArray().at(0).toArray().at(1).toString(), "Display Order");
}

TEST(AnnotationFileWriting, AFileWrittenAgainStaysTheSameEvenWithoutRecords) {
    TAnnotationManager manager;
    const QStringList once = manager.BuildLines(QStringLiteral("[Keep]\nA=1\n"));
    EXPECT_EQ(once.join(u'|').toStdString(),
              "[Keep]|A=1||[DesignatorManager]||[SheetNumberManager]|SheetNumberOrder=Display Order|"
              "SheetNumberMethod=Increasing|");
    EXPECT_EQ(manager.BuildLines(once.join(u'\n')), once) << "the empty sections are replaced, not kept";
}

TEST(AnnotationRecords, UpdatingReKeysARecordAndKeepsItsDesignatorAndLock) {
    TAnnotationManager manager;
    TDesignatorRecord* moved = manager.AddDesignatorRecord("R1", 1, "A.SchDoc", "", "\\A\\P", "R100", true);
    manager.AddDesignatorRecord("R2", 1, "A.SchDoc", "", "\\B\\P", "", false);
    manager.UpdateDesignatorRecord(moved, "R5", 2, "C.SchDoc", "CH", "\\C\\P");
    EXPECT_EQ(Summary(manager).toStdString(),
              "\\B\\P:R2:1:A.SchDoc:::0|\\C\\P:R5:2:C.SchDoc:CH:R100:1|order 0 method 0");
    TDesignatorRecord stranger;
    EXPECT_THROW(manager.UpdateDesignatorRecord(&stranger, "X", 1, "", "", "\\X"), EListError);
    EXPECT_FALSE(manager.RemoveDesignatorRecord(&stranger));
    EXPECT_TRUE(manager.RemoveDesignatorRecordByUniqueID(QStringLiteral("\\c\\p")));
    EXPECT_FALSE(manager.RemoveDesignatorRecordByUniqueID(QStringLiteral("\\C\\P")));
    EXPECT_EQ(manager.IndexOfUniqueID(QStringLiteral("\\B\\P")), 0);
}

// ---- matching

struct TMatchCase {
    const char* Name;
    std::vector<const char*> Records;
    std::vector<const char*> Parts;
    // Per part the UniqueID of its record, "-" for none.
    const char* Expected;
};

const TMatchCase cMatchCases[] = {
    {"exact paths, in any case", {"\\S1\\P1", "\\S2\\P1"}, {"\\s2\\p1", "\\S1\\P1"}, "\\S2\\P1 \\S1\\P1"},
    {"a moved sheet takes the record of its part's tail", {"\\S1\\P1", "\\S1\\P2"}, {"\\S9\\P2"}, "\\S1\\P2"},
    {"S2 of P1 between S1 and S3 is ambiguous", {"\\S1\\P1", "\\S3\\P1"}, {"\\S2\\P1"}, "-"},
    {"with S1 alone, S2's part takes it at depth 1", {"\\S1\\P1"}, {"\\S2\\P1"}, "\\S1\\P1"},
    {"the longest tail decides first", {"\\T\\A\\P", "\\T\\B\\P"}, {"\\U\\B\\P"}, "\\T\\B\\P"},
    {"a record taken exactly is not offered by tail", {"\\S1\\P1"}, {"\\S1\\P1", "\\S2\\P1"}, "\\S1\\P1 -"},
    {"one record of two equal keys per part, the second without tails",
     {"\\S1\\P1", "\\S1\\P1"},
     {"\\S1\\P1", "\\S1\\P1", "\\S1\\P1"},
     "\\S1\\P1 - -"},
    {"a tail taken by an earlier part is gone for a later one",
     {"\\S1\\P1"},
     {"\\S2\\P1", "\\S3\\P1"},
     "\\S1\\P1 -"},
    {"a path without a backslash has no tail", {"\\P1"}, {"P1"}, "-"},
    {"ambiguity at one depth waits for the next",
     {"\\X\\A\\P", "\\Y\\A\\P", "\\Z\\B\\P"},
     {"\\W\\A\\P", "\\V\\B\\P"},
     "- \\Z\\B\\P"},
};

TEST(MatchDesignatorRecords, ExactThenTheLongestUnambiguousTail) {
    for (const TMatchCase& c : cMatchCases) {
        TAnnotationManager manager;
        for (const char* id : c.Records)
            manager.AddDesignatorRecord("R", 1, "", "", QString::fromUtf8(id), "", false);
        std::vector<QString> paths;
        for (const char* part : c.Parts)
            paths.push_back(QString::fromUtf8(part));
        const std::vector<TDesignatorRecord*> results = manager.MatchDesignatorRecords(paths);
        ASSERT_EQ(results.size(), paths.size()) << c.Name;
        QStringList got;
        for (const TDesignatorRecord* record : results)
            got << (record ? record->UniqueID : QStringLiteral("-"));
        EXPECT_EQ(got.join(u' ').toStdString(), c.Expected) << c.Name;
    }
}

TEST(MatchDesignatorRecords, TwoRecordsOfOnePathGoToTheFirstPartInSortedOrder) {
    TAnnotationManager manager;
    TDesignatorRecord* first = manager.AddDesignatorRecord("R1", 1, "", "", "\\S\\P", "FIRST", false);
    manager.AddDesignatorRecord("R1", 1, "", "", "\\s\\p", "SECOND", false);
    const auto results = manager.MatchDesignatorRecords(std::vector<QString>{"\\S\\P", "\\S\\P"});
    EXPECT_EQ(results[0], first);
    EXPECT_EQ(results[1], nullptr);
    EXPECT_EQ(manager.DesignatorRecordCount(), 2) << "an unmatched record stays";
}

// ---- the file through its open text document

class AnnotationFileDocument : public ::testing::Test {
protected:
    AnnotationFileDocument() { SetClient(Client.Get()); }
    ~AnnotationFileDocument() override { SetClient(nullptr); }
    InterfacePtr<testing_support::TTextEditDocument> Open(const QString& Path, const QStringList& Lines) {
        InterfacePtr<testing_support::TTextEditDocument> document(
            new testing_support::TTextEditDocument(Path, Lines, QStringLiteral("Annotation")));
        Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(document.Get()));
        return document;
    }
    InterfacePtr<fake_editors::TFakeEditorClient> Client{new fake_editors::TFakeEditorClient};
    QString Folder = testing_support::MakeTempDir();
    QString ProjectPath = Folder + QStringLiteral("/Board.PrjPcb");
    QString FilePath = Folder + QStringLiteral("/Board.Annotation");
};

TEST_F(AnnotationFileDocument, TheEditorsUnsavedTextIsReadAndTheWriteReplacesItInOneUpdate) {
    testing_support::WriteFile(FilePath, "[DesignatorManager]\nUniqueID0=\\OnDisk\n");
    auto document = Open(
        FilePath, {"[Keep]", "A=1", "[DesignatorManager]", "UniqueID0=\\InEditor", "PhysicalDesignator0=R5"});
    TAnnotationManager manager;
    EXPECT_EQ(TAnnotationManager::GetAnnotationFileName(ProjectPath), FilePath);
    ASSERT_TRUE(manager.ReadAnnotationFile(ProjectPath));
    EXPECT_EQ(Summary(manager).toStdString(), "\\InEditor::1:::R5:0|order 0 method 0");

    manager.AddDesignatorRecord("C1", 1, "A.SchDoc", "", "\\Added", "C9", true);
    QString error;
    ASSERT_TRUE(manager.WriteAnnotationFile(ProjectPath, &error)) << error.toStdString();
    EXPECT_EQ(document->Edits, QStringList({"begin update", "end update"}));
    EXPECT_EQ(document->Lines.mid(0, 4).join(u'|').toStdString(), "[Keep]|A=1||[DesignatorManager]");
    EXPECT_TRUE(document->Lines.contains(QStringLiteral("UniqueID1=\\InEditor")));
    EXPECT_TRUE(document->GetModified());
    EXPECT_EQ(document->Saves, 0);
    EXPECT_EQ(testing_support::ReadFile(FilePath), "[DesignatorManager]\nUniqueID0=\\OnDisk\n")
        << "the document is changed, not saved";
}

TEST_F(AnnotationFileDocument, AFailedReadKeepsTheRecordsAndSaysWhyWhileNoFileEmptiesThem) {
    TAnnotationManager manager;
    const auto reset = [&manager] {
        manager.ClearDesignatorRecords();
        manager.AddDesignatorRecord("R1", 1, "A.SchDoc", "", "\\Kept", "R100", true);
    };
    reset();
    testing_support::WriteFile(FilePath, "[DesignatorManager]\nUniqueID0=\\X\n");
    auto document = Open(FilePath, {"[DesignatorManager]", "UniqueID0=\\X"});
    document->RaiseOnRead = true;
    QString error;
    EXPECT_FALSE(manager.ReadAnnotationFile(ProjectPath, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("The annotation file Board.Annotation could not be read: ")))
        << error.toStdString();
    EXPECT_EQ(manager.DesignatorRecordCount(), 1);
    EXPECT_FALSE(manager.WriteAnnotationFile(ProjectPath, &error)) << "nor can it be written";

    // A document that is no text document.
    Client->Documents.clear();
    Client->Documents.push_back(InterfacePtr<fake_editors::TFakeServerDocument>(
        new fake_editors::TFakeServerDocument(FilePath, QStringLiteral("Annotation"))));
    EXPECT_FALSE(manager.ReadAnnotationFile(ProjectPath, &error));
    EXPECT_TRUE(error.contains(QLatin1String("is not open as a text document"))) << error.toStdString();
    EXPECT_EQ(manager.DesignatorRecordCount(), 1);

    QFile::remove(FilePath);
    EXPECT_TRUE(manager.ReadAnnotationFile(ProjectPath));
    EXPECT_EQ(manager.DesignatorRecordCount(), 0) << "no file, no records";
}

TEST_F(AnnotationFileDocument, WritingMakesAMissingFileFirst) {
    TAnnotationManager manager;
    manager.AddDesignatorRecord("R1", 1, "A.SchDoc", "", "\\S\\P", "R1_A", false);
    // The client opens the new file as the editor would.
    auto document = Open(FilePath, {});
    ASSERT_TRUE(manager.WriteAnnotationFile(ProjectPath));
    EXPECT_TRUE(QFileInfo::exists(FilePath));
    EXPECT_EQ(document->Lines.first(), "[DesignatorManager]");
}

} // namespace
} // namespace annotation_manager_test
