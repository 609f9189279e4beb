// The Configuration Manager of an FPGA project: configurations edited in the grid reach the
// project only with OK (a project never left without a configuration, the default one
// dropped once another exists, names kept unless renamed); constraint files added or
// removed change the project at once, whichever button closes the dialog.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/dialogs/ConfigurationManager.h"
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
        Project->AddConfiguration(QStringLiteral("Board.v2"))->AddConstraintFile(Files[0]);
        Project->AddConfiguration(QStringLiteral("Wide.v1"));
        TConstraintsForm form(*Project);
        EXPECT_EQ(Headers(form), (QStringList{"Constraint Filename", "Board", "Small", "Wide"}));
        EXPECT_TRUE(form.IsChecked(form.RowOf("a.Constraint"), 1));
        EXPECT_FALSE(form.IsChecked(form.RowOf("b.Constraint"), 1));
        form.RenameConfiguration(3, QStringLiteral("Wider"));
        form.SetChecked(form.RowOf("c.Constraint"), 2, true);
        form.ApplyChanges();
    }
    EXPECT_EQ(Configurations(),
              (QStringList{"Board.v2=a.Constraint", "Small=b.Constraint,c.Constraint", "Wider="}));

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
