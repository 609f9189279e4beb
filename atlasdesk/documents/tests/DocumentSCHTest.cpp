// A schematic sheet's document: its harness companion file written, deleted and left alone,
// and the harness type checks.
#include <QFile>

#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/HarnessDefinitions.h"
#include "atlasdesk/model/Violations.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "testing/FakeProjectWorkspace.h"

using namespace atlasdesk;

namespace {

class SchematicDocument : public project_testing::ProjectTest {
protected:
    testing_support::TFakeProjectWorkspace Workspace;
    InterfacePtr<fake_editors::TFakeSchSheet> Editor{
        new fake_editors::TFakeSchSheet(QStringLiteral("power"))};
    std::unique_ptr<TProject> Project = MakeProject(Folder + "/p.PrjPcb");

    TDocumentSCH& Sheet(const QString& Path) {
        auto* sheet = dynamic_cast<TDocumentSCH*>(Project->EnsureSourceDocument(Path));
        EXPECT_NE(sheet, nullptr) << "a schematic is a TDocumentSCH";
        sheet->SCHObjectHandle = InterfacePtr<IInterface>(Editor.Get());
        Editor->HarnessDefinitionsChanged = true;
        return *sheet;
    }
    static std::unique_ptr<THarnessDefinition> Definition(const QString& Type, const QStringList& Entries) {
        auto definition = std::make_unique<THarnessDefinition>(nullptr, Type);
        for (const QString& entry : Entries)
            definition->AddEntry(entry);
        return definition;
    }
    static bool ReadOnly(const QString& Path) {
        return !(QFileInfo(Path).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    }
    static void SetReadOnly(const QString& Path, bool Value) {
        const QFile::Permissions read = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        QFile::setPermissions(Path, Value ? read : read | QFile::WriteOwner);
    }
    static QByteArray Read(const QString& Path) {
        QFile file(Path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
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
    ASSERT_NE(Project->FindDocumentByPath(harness), nullptr);
    sheet.SaveHarnessDefinitions();
    EXPECT_FALSE(QFile::exists(harness));
    EXPECT_EQ(Project->FindDocumentByPath(harness), nullptr);
    EXPECT_EQ(Editor->Resets, 1);

    Editor->HarnessDefinitionsChanged = true;
    sheet.HarnessDefinitions().AddDefinition(Definition(QStringLiteral("USB"), {QStringLiteral("DP")}));
    sheet.SaveHarnessDefinitions();
    EXPECT_TRUE(Read(harness).contains("USB")) << Read(harness).constData();
    EXPECT_NE(Project->FindDocumentByPath(harness), nullptr);
    // Unchanged definitions write nothing.
    QFile::remove(harness);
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
    for (bool allowed : {false, true}) {
        Env.Sch->Preferences->AllowDeviceSheetEditing = allowed;
        Editor->HarnessDefinitionsChanged = true;
        sheet.SaveHarnessDefinitions();
        EXPECT_EQ(Read(harness).contains("USB"), allowed);
        EXPECT_TRUE(ReadOnly(harness)) << "read-only again, allowed " << allowed;
    }
    SetReadOnly(harness, false);
}

TEST_F(SchematicDocument, ACompanionThatCannotBeWrittenStaysAndGivesAMessage) {
    Project->ErrorLevels[size_t(eError_MissingChildDocument)] = eErrorLevelError;
    // A folder where the companion file would be: the save cannot replace it.
    const QString harness = Folder + "/power.Harness";
    ASSERT_TRUE(QDir().mkpath(harness));
    TDocumentSCH& sheet = Sheet(File("power.SchDoc"));
    sheet.HarnessDefinitions().AddDefinition(Definition(QStringLiteral("USB"), {QStringLiteral("DP")}));
    sheet.SaveHarnessDefinitions();
    EXPECT_TRUE(QFileInfo(harness).isDir());
    EXPECT_EQ(Count(eError_MissingChildDocument), 1);
    EXPECT_EQ(Editor->Resets, 1);
}

TEST_F(SchematicDocument, OneConflictingDefinitionsCheckPerType) {
    Project->ErrorLevels[size_t(eError_HarnessDefinitionConflict)] = eErrorLevelError;
    TDocumentSCH& sheet = Sheet(File("power.SchDoc"));
    for (const char* entry : {"DP", "DM", "VBUS"})
        sheet.HarnessDefinitions().AddDefinition(Definition(QStringLiteral("USB"), {QLatin1String(entry)}));
    sheet.HarnessDefinitions().AddDefinition(Definition(QStringLiteral("I2C"), {QStringLiteral("SDA")}));
    sheet.CheckHarnessTypes();
    EXPECT_EQ(Count(eError_HarnessDefinitionConflict), 1);
}

} // namespace
