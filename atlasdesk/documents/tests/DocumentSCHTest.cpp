// A schematic sheet's document: its harness companion file written, deleted and left alone,
// and the harness type checks.
#include <QFile>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/DesignBuilder.h"
#include "testing/FakeProjectWorkspace.h"

using namespace atlasdesk;
using testing_support::TDesignBuilder;

namespace {

// Holds a project whose sheets share one fake editor sheet. Project is declared after Workspace
// and Editor, so it is destroyed before them.
class SchematicDocument : public project_testing::ProjectTest {
protected:
    testing_support::TFakeProjectWorkspace Workspace;
    InterfacePtr<fake_editors::TFakeSchSheet> Editor{
        new fake_editors::TFakeSchSheet(QStringLiteral("power"))};
    std::unique_ptr<TProject> Project = MakeProject(Folder + "/p.PrjPcb");

    // Puts the sheet into the project, links it to the fake editor and marks the editor's harness
    // definitions as changed. Without that mark SaveHarnessDefinitions would write nothing.
    TDocumentSCH& Sheet(const QString& Path) {
        auto* sheet = dynamic_cast<TDocumentSCH*>(Project->EnsureSourceDocument(Path));
        EXPECT_NE(sheet, nullptr) << "a schematic is a TDocumentSCH";
        sheet->SCHObjectHandle = InterfacePtr<IInterface>(Editor.Get());
        Editor->HarnessDefinitionsChanged = true;
        return *sheet;
    }
    // Returns an owning pointer that the callers hand straight to AddDefinition, so a test keeps
    // no definition of its own.
    static std::unique_ptr<THarnessDefinition> Definition(const QString& Type, const QStringList& Entries) {
        auto definition = std::make_unique<THarnessDefinition>(nullptr, Type);
        for (const QString& entry : Entries)
            definition->AddEntry(entry);
        return definition;
    }
    // True only when owner, group and others all lack the write permission.
    static bool ReadOnly(const QString& Path) {
        return !(QFileInfo(Path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    }
    // Making a file writable again gives the write permission back to the owner alone, which is
    // enough for ReadOnly to answer false.
    static void SetReadOnly(const QString& Path, bool Value) {
        const QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(Path, Value ? read : read | QFile::WriteOwner);
    }
    // A file that is missing or cannot be opened reads as empty, so a search for "USB" in it fails
    // as an ordinary expectation.
    static QByteArray Read(const QString& Path) {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Counts the project's violations of one kind, so that violations of other kinds do not
    // disturb a test.
    int32_t Count(int32_t Kind) {
        int32_t count = 0;
        for (int32_t i = 0; i < Project->ViolationManager()->GetCount(); ++i)
            if (Project->ViolationManager()->GetViolation(i)->ErrorKind == Kind) ++count;
        return count;
    }
};

TEST_F(SchematicDocument, TheCompanionGoesWithTheLastConnectorAndComesWithTheFirst) {
    const QString harness = File("power.Harness");
    TDocumentSCH& sheet = Sheet(File("power.SchDoc"));
    // The companion must be in the project beforehand, or its absence after the save would prove
    // nothing.
    ASSERT_NE(Project->FindDocumentByPath(harness), nullptr);
    // The sheet has no harness definitions yet, so this save removes both the file and its
    // document in the project.
    sheet.SaveHarnessDefinitions();
    EXPECT_FALSE(QFile::exists(harness));
    EXPECT_EQ(Project->FindDocumentByPath(harness), nullptr);
    EXPECT_EQ(Editor->Resets, 1);

    // The save above reset the editor's mark, so it is set again to make the next save do its
    // work.
    Editor->HarnessDefinitionsChanged = true;
    sheet.HarnessDefinitions().AddDefinition(Definition(QStringLiteral("USB"), {QStringLiteral("DP")}));
    sheet.SaveHarnessDefinitions();
    EXPECT_TRUE(Read(harness).contains("USB")) << Read(harness).constData();
    EXPECT_NE(Project->FindDocumentByPath(harness), nullptr);
    // Unchanged definitions write nothing.
    QFile::remove(harness);
    // The file was removed by hand and the mark is not set again. A save that wrote anything would
    // bring the file back.
    sheet.SaveHarnessDefinitions();
    EXPECT_FALSE(QFile::exists(harness));
}

TEST_F(SchematicDocument, AReadOnlyDeviceSheetCompanionIsWrittenOnlyWhenEditingIsAllowed) {
    Project->AddDeviceSheetFolder(Folder + "/devices", true, false);
    const QString harness = File("devices/usb/power.Harness", "old");
    SetReadOnly(harness, true);
    ASSERT_TRUE(ReadOnly(harness));
    TDocumentSCH& sheet = Sheet(File("devices/usb/power.SchDoc"));
    sheet.HarnessDefinitions().AddDefinition(Definition(QStringLiteral("USB"), {QStringLiteral("DP")}));
    // The refused round has to come first: once the allowed round has written "USB", the file
    // would contain it whatever a later save did.
    for (bool allowed : {false, true}) {
        Env.Sch->Preferences->AllowDeviceSheetEditing = allowed;
        Editor->HarnessDefinitionsChanged = true;
        sheet.SaveHarnessDefinitions();
        EXPECT_EQ(Read(harness).contains("USB"), allowed);
        // Holds in both rounds, so a permitted write has to leave the file read-only as it found
        // it.
        EXPECT_TRUE(ReadOnly(harness)) << "read-only again, allowed " << allowed;
    }
    // Gives the write permission back at the end, since Windows does not delete read-only files.
    SetReadOnly(harness, false);
}

TEST_F(SchematicDocument, ACompanionThatCannotBeWrittenStaysAndGivesAMessage) {
    // Sets the level explicitly, so the count below does not depend on the project's default for
    // this kind.
    Project->ErrorLevels[size_t(eError_MissingChildDocument)] = eErrorLevelError;
    // A folder where the companion file would be: the save cannot replace it.
    const QString harness = Folder + "/power.Harness";
    ASSERT_TRUE(QDir().mkpath(harness));
    TDocumentSCH& sheet = Sheet(File("power.SchDoc"));
    sheet.HarnessDefinitions().AddDefinition(Definition(QStringLiteral("USB"), {QStringLiteral("DP")}));
    sheet.SaveHarnessDefinitions();
    EXPECT_TRUE(QFileInfo(harness).isDir());
    EXPECT_EQ(Count(eError_MissingChildDocument), 1);
    // The editor's mark is reset even though the write failed.
    EXPECT_EQ(Editor->Resets, 1);
}

// Three definitions of USB with different entries could be paired in three ways, but they count as
// one conflict because the check goes by type. I2C has a single definition and adds none.
TEST_F(SchematicDocument, OneConflictingDefinitionsCheckPerType) {
    Project->ErrorLevels[size_t(eError_HarnessDefinitionConflict)] = eErrorLevelError;
    TDocumentSCH& sheet = Sheet(File("power.SchDoc"));
    for (const char* entry : {"DP", "DM", "VBUS"})
        sheet.HarnessDefinitions().AddDefinition(Definition(QStringLiteral("USB"), {QLatin1String(entry)}));
    sheet.HarnessDefinitions().AddDefinition(Definition(QStringLiteral("I2C"), {QStringLiteral("SDA")}));
    sheet.CheckHarnessTypes();
    EXPECT_EQ(Count(eError_HarnessDefinitionConflict), 1);
}

TEST_F(SchematicDocument, ConnectorsDifferingFromTheProjectGiveOneCheckOfTheirType) {
    Project->ErrorLevels[size_t(eError_HarnessDefinitionConflict)] = eErrorLevelError;
    // The project's USB has two entries while the connectors below are given none, which makes
    // them differ from it.
    Project->HarnessDefinitions().AddDefinition(Definition(QStringLiteral("USB"), {"DP", "DM"}));
    TDocumentSCH& sheet = Sheet(File("power.SchDoc"));
    for (int i = 0; i < 2; ++i) {
        auto instance = std::make_unique<THarnessConnectorInstance>(&sheet);
        // The two types differ only in case and must count as the same one, giving one violation
        // instead of two.
        instance->HarnessType = i == 0 ? QStringLiteral("usb") : QStringLiteral("USB");
        // The document frees its connectors.
        sheet.HarnessConnectors.Add(instance.release());
    }
    sheet.CheckHarnessInstances();
    EXPECT_EQ(Count(eError_HarnessDefinitionConflict), 1);
}

} // namespace

namespace {

// Links a model port to a fake editor port and records the messages sent to the editor. Port
// refers to an item made by Design, so Design has to be declared before it.
struct PortParameter : testing::Test {
    testing_support::TModelTestEnvironment Env;
    // Outlives the builder's items, which it owns none of.
    TDocumentSCH Sheet{nullptr, QStringLiteral("/design/Main.SchDoc")};
    TDesignBuilder Design;
    InterfacePtr<fake_editors::TFakeSchPort> Editor{new fake_editors::TFakeSchPort(QStringLiteral("P1"))};
    TNetItem& Port = Design.Item(Sheet, eIdPort, QStringLiteral("P1"));
    std::vector<uint16_t> Sent() const { return Env.Sch->Robot->Ids(); }
    PortParameter() {
        // Through this handle SetPortParameter reaches the fake port, whose Children the tests
        // inspect.
        Port.SCHObjectHandle = InterfacePtr<IInterface>(static_cast<ISch_Port*>(Editor.Get()));
    }
};

TEST_F(PortParameter, AnEmptyValueWithoutTheParameterSendsOnlyTheBracketMessages) {
    Sheet.SetPortParameter(Port, QStringLiteral("PINNUM"), QString());
    // These five ids surround any change. In the next test the ids of the change itself stand
    // between 8 and 9.
    EXPECT_EQ(Sent(), (std::vector<uint16_t>{12, 8, 9, 4, 11}));
    EXPECT_TRUE(Env.Lines().isEmpty());
    EXPECT_TRUE(Editor->Children.empty());
}

TEST_F(PortParameter, CreatedThenUpdatedThenDeleted) {
    Editor->Bounds[0] = 100, Editor->Bounds[1] = 50, Editor->Bounds[2] = 300, Editor->Bounds[3] = 20;
    Sheet.SetPortParameter(Port, QStringLiteral("PINNUM"), QStringLiteral("A7"));
    EXPECT_EQ(Sent(), (std::vector<uint16_t>{12, 8, 1, 9, 4, 11}));
    ASSERT_EQ(Editor->Children.size(), 1u);
    InterfacePtr<ISch_Parameter> editorParameter;
    // Asserted because the cast on the next line needs the object. editorParameter also keeps a
    // reference, so made stays valid after the port drops its child.
    ASSERT_TRUE(Supports(Editor->Children[0], editorParameter));
    auto* made = static_cast<fake_editors::TFakeSchParameter*>(editorParameter.Get());
    EXPECT_EQ(made->Name, QStringLiteral("PINNUM"));
    EXPECT_EQ(made->Text, QStringLiteral("A7"));
    EXPECT_TRUE(made->ShowName);
    EXPECT_EQ(made->Location.X, 100);
    // X is Bounds[0], 100. Y is 12 less than Bounds[3]: 20 - 12 = 8.
    EXPECT_EQ(made->Location.Y, 8);
    ASSERT_EQ(Env.Lines().size(), 1);
    EXPECT_TRUE(Env.Lines()[0].contains(QStringLiteral("Created PINNUM parameter of Port P1")))
        << Env.Lines()[0].toStdString();

    // The reader would now hold the parameter: link the model's to the editor's.
    TParameter* parameter = Port.AddParameter(QStringLiteral("PINNUM"), QStringLiteral("A7"));
    parameter->SCHObjectHandle = InterfacePtr<IInterface>(Editor->Children[0].Get());
    // Clears the recorded messages so that the next check sees those of one call only.
    Env.Sch->Robot->Sent.clear();
    // The lower-case name must find the existing PINNUM. The ids 2 and 3 between the surrounding
    // ones show an update, where a creation sends a single 1.
    Sheet.SetPortParameter(Port, QStringLiteral("pinnum"), QStringLiteral("B2"));
    EXPECT_EQ(Sent(), (std::vector<uint16_t>{12, 8, 2, 3, 9, 4, 11}));
    EXPECT_EQ(made->Text, QStringLiteral("B2"));
    Env.Sch->Robot->Sent.clear();
    Sheet.SetPortParameter(Port, QStringLiteral("PINNUM"), QString());
    // Deleting sends the same ids as creating, so only the empty Children below tells the two
    // apart.
    EXPECT_EQ(Sent(), (std::vector<uint16_t>{12, 8, 1, 9, 4, 11}));
    EXPECT_TRUE(Editor->Children.empty());
    // The lines are not cleared between the calls: creating, updating and deleting have added one
    // each.
    EXPECT_EQ(Env.Lines().size(), 3);
}

} // namespace
