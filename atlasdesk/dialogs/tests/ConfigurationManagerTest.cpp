// The Configuration Manager of an FPGA project: configurations edited in the grid reach the
// project only with OK (a project never left without a configuration, the default one
// dropped once another exists, names kept unless renamed); constraint files added or
// removed change the project at once, whichever button closes the dialog.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/dialogs/ConfigurationManager.h"
#include "atlasdesk/projects/ProjectDocument.h"
#include "atlasdesk/projects/tests/ProjectTestSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "testing/ModalFormHook.h"
#include "testing/Screenshot.h"

using namespace atlasdesk;

namespace {

class ConfigurationManager : public project_testing::ProjectTest {
protected:
    ConfigurationManager() {
        Project = MakeProject(File("Chip.PrjFpg", "[Design]\r\n"), eIdProjectFPGA);
        if (Project->GetConfigurationCount() == 0) Project->CreateDefaultConfiguration();
        for (const char* name : {"a.Constraint", "b.Constraint", "c.Constraint"})
            Files << File(QString::fromLatin1(name));
        for (const QString& file : Files)
            Project->AddSourceDocument(file);
        Project->AddSourceDocument(File("top.vhd"));
    }
    QStringList Configurations() const {
        QStringList names;
        for (int32_t i = 0; i < Project->GetConfigurationCount(); ++i) {
            const TConfiguration* configuration = Project->GetConfiguration(i);
            QStringList files;
            for (const QString& path : configuration->ConstraintFiles)
                files << QFileInfo(path).fileName();
            names << configuration->Name + u'=' + files.join(u',');
        }
        return names;
    }
    static QStringList Headers(TConstraintsForm& Form) {
        QStringList headers;
        for (int c = 0; c < Form.MainGrid()->columnCount(); ++c)
            headers << Form.MainGrid()->headerItem()->text(c);
        return headers;
    }
    std::unique_ptr<TProject> Project;
    QStringList Files;
};

using testing_support::TModalHook;

} // namespace

TEST_F(ConfigurationManager, TheGridShowsConstraintFilesAgainstConfigurationsAndOKAppliesTheColumns) {
    {
        // Only the default configuration: no column; a new one replaces the default.
        TConstraintsForm form(*Project);
        EXPECT_EQ(form.windowTitle(), "Configuration Manager For Chip.PrjFpg");
        EXPECT_EQ(Headers(form), QStringList{"Constraint Filename"});
        EXPECT_EQ(form.MainGrid()->topLevelItemCount(), 3) << "constraint files only";
        form.AddConfiguration(QStringLiteral("Small"));
        form.SetChecked(form.RowOf("b.Constraint"), 1, true);
        EXPECT_TRUE(form.Modified);
        form.ApplyChanges();
    }
    EXPECT_EQ(Configurations(), QStringList{"Small=b.Constraint"});

    {
        // Names with a full stop show shortened and stay whole unless renamed.
        Project->AddConfiguration(QStringLiteral("Rev.2"))->AddConstraintFile(Files[0]);
        Project->AddConfiguration(QStringLiteral("Wide.v1"));
        TConstraintsForm form(*Project);
        EXPECT_EQ(Headers(form), (QStringList{"Constraint Filename", "Rev", "Small", "Wide"}));
        EXPECT_TRUE(form.IsChecked(form.RowOf("a.Constraint"), 1));
        EXPECT_FALSE(form.IsChecked(form.RowOf("b.Constraint"), 1));
        form.show();
        const QImage shot = SaveScreenshot(form, QStringLiteral("configuration-manager"));
        EXPECT_FALSE(shot.isNull());
        form.RenameConfiguration(3, QStringLiteral("Alpha"));
        form.SetChecked(form.RowOf("c.Constraint"), 2, true);
        form.ApplyChanges();
    }
    EXPECT_EQ(Configurations(),
              (QStringList{"Alpha=", "Rev.2=a.Constraint", "Small=b.Constraint,c.Constraint"}))
        << "renamed, the configurations are in name order again";

    {
        // Every column deleted: the project gets a fresh default configuration.
        TConstraintsForm form(*Project);
        for (int c = 3; c >= 1; --c)
            form.DeleteConfiguration(c);
        EXPECT_EQ(Headers(form), QStringList{"Constraint Filename"});
        form.ApplyChanges();
    }
    EXPECT_EQ(Configurations(), QStringList{"Default - All Constraints="});
}

TEST_F(ConfigurationManager, ConstraintFilesChangeTheProjectAtOnceAndCancelAsksOnlyAfterConfigurationEdits) {
    const QString added = File("d.Constraint");
    int runs = 0;
    {
        // Adding a file and cancelling: no question, the file stays in the project.
        TModalHook hook([&](TFormWithHelp& Form) {
            ++runs;
            auto& form = dynamic_cast<TConstraintsForm&>(Form);
            form.AddConstraintFiles({added, QString(), Files[0]});
            EXPECT_EQ(form.MainGrid()->topLevelItemCount(), 4) << "empty and known paths are skipped";
            form.Button_CancelClick();
            return int32_t(form.result());
        });
        EXPECT_FALSE(ShowConfigurationManager(Project.get()));
    }
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(Boxes().isEmpty()) << Boxes().join(u'\n').toStdString();
    EXPECT_NE(Project->FindDocumentByPath(added), nullptr);

    // A configuration edit makes Cancel ask; "No" keeps the dialog open.
    TConstraintsForm form(*Project);
    form.AddConfiguration(QStringLiteral("Extra"));
    {
        testing_support::DialogAnswers no(mrNo);
        form.Button_CancelClick();
        ASSERT_EQ(no.Asked.size(), 1u);
        EXPECT_EQ(no.Asked[0].Caption, "Discard Configuration Changes");
        EXPECT_EQ(form.result(), 0) << "still open";
    }

    // Removing three files asks once, with their number.
    {
        testing_support::DialogAnswers yes(mrYes);
        for (int row = 0; row < 3; ++row)
            form.MainGrid()->topLevelItem(row)->setSelected(true);
        form.Button_RemoveConstraintFileClick();
        ASSERT_EQ(yes.Asked.size(), 1u);
        EXPECT_EQ(yes.Asked[0].Msg, "Confirm Remove 3 Constraint Files From Project");
    }
    EXPECT_EQ(form.MainGrid()->topLevelItemCount(), 1);
    int constraints = 0;
    for (TSourceDocument* document : Project->LogicalDocuments())
        constraints += document->ObjectId == eIdDocumentConstraints;
    EXPECT_EQ(constraints, 1);
    form.show();
    SaveScreenshot(form, QStringLiteral("workspace-configuration-manager"));
}

// Two columns of one name would be one configuration on OK: a name taken is refused with a
// word, whether given to a new configuration or by a rename; a rename to its own name is no
// clash.
TEST_F(ConfigurationManager, ANameAnotherConfigurationHasIsRefused) {
    Project->AddConfiguration(QStringLiteral("Small"));
    Project->AddConfiguration(QStringLiteral("Wide"));
    TConstraintsForm form(*Project);
    QString answer;
    TModalHook hook([&](TFormWithHelp& Form) {
        Form.findChild<QLineEdit*>(QStringLiteral("Edit_Name"))->setText(answer);
        return int32_t(mrOk);
    });
    answer = QStringLiteral("small");
    form.Button_AddConfigurationClick();
    EXPECT_EQ(Headers(form), (QStringList{"Constraint Filename", "Small", "Wide"}));
    form.MainGrid()->setCurrentItem(form.MainGrid()->topLevelItem(0), 2);
    answer = QStringLiteral("Small");
    form.Button_EditClick();
    EXPECT_EQ(Headers(form), (QStringList{"Constraint Filename", "Small", "Wide"}));
    EXPECT_EQ(Boxes().size(), 2) << Boxes().join(u'\n').toStdString();
    EXPECT_TRUE(Boxes().value(0).contains("A configuration named \"small\" exists already"));
    answer = QStringLiteral("wide");
    form.Button_EditClick();
    EXPECT_EQ(Headers(form), (QStringList{"Constraint Filename", "Small", "wide"}));
    EXPECT_EQ(Boxes().size(), 2);
}

// The Ulko saver is the module of the program's System/ folder (the tests' one holds a
// stand-in that writes the text it is given into the file named); a module without the
// saver's export saves nothing and says so.
TEST_F(ConfigurationManager, TheUlkoSaverRunsOnlyTheSystemFoldersModuleAndNeedsItsExport) {
    EXPECT_EQ(UlkoSaverParameters(u"/p/Chip.PrjFpg"_qs, u"/p/Chip.Ulko.pcb"_qs),
              "ProjectFileName=/p/Chip.PrjFpg|FileName=/p/Chip.Ulko.pcb | FileType=SCH");
    // Modules of that name planted in the current folder and on the search path are not used.
    const QString planted = testing_support::MakeTempDir(u"planted"_qs);
    ASSERT_TRUE(QFile::copy(testing_support::TestsDir() + u"/System/LoadULKOPCB.so"_qs,
                            planted + u"/Ulkowriter.so"_qs));
    const QString cwd = QDir::currentPath();
    const QByteArray path = qgetenv("PATH");
    QDir::setCurrent(planted);
    qputenv("PATH", planted.toLocal8Bit());
    const QString found = UlkoSaverModulePath();
    QDir::setCurrent(cwd);
    qputenv("PATH", path);
    EXPECT_EQ(QFileInfo(found).canonicalFilePath(),
              QFileInfo(testing_support::TestsDir() + u"/System/Ulkowriter.so"_qs).canonicalFilePath());

    const QString target = Folder + u"/Chip.Ulko.pcb"_qs;
    EXPECT_TRUE(SaveProjectInUlkoFormat(Project->GetFullPath(), target));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), UlkoSaverParameters(Project->GetFullPath(), target));
    EXPECT_FALSE(RunUlkoSaver(planted + u"/Ulkowriter.so"_qs, {})) << "no Fenda16Saver: no save";
    EXPECT_FALSE(RunUlkoSaver(planted + u"/none.so"_qs, {}));
    EXPECT_FALSE(RunUlkoSaver(QString(), {}));
}

// The project document's save in an Ulko format goes to the saver beside the project file.
TEST(ProjectDocumentUlkoSave, TheSaverWritesBesideTheProjectFile) {
    const QString folder = testing_support::MakeTempDir();
    const QString path = testing_support::WriteFile(folder + u"/Board.PrjPcb"_qs, "[Design]\nVersion=1.0\n");
    const InterfacePtr<IServerDocument> document = TServerDocument::Make<TProjectDocument>(
        InterfacePtr<IServerModule>(), path, QStringLiteral("PCBPROJECT"), int32_t(eIdProjectBoardLevel),
        false);
    EXPECT_TRUE(document->DoFileSave(QStringLiteral("Ulko PCB")));
    QFile written(folder + u"/Board.Ulko.pcb"_qs);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), UlkoSaverParameters(path, written.fileName()));
}
