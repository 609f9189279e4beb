// The output job's settings dialogs: the PDF file and folder edits as the separate-files box
// turns them, the checks of OK for a run and none for a setup, the bookmark boxes that follow
// the nets box but keep their values, the generated-files dialog, and the auto-load options.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "atlasdesk/outputs/JobManagerSettingsForms.h"
#include "atlasdesk/outputs/PublishSettings.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/TestSupport.h"
#include "testing/WithoutRoot.h"

namespace job_settings_forms_test {

using namespace atlasdesk;

// The dialogs' questions and errors while it lives, answered with Answer.
struct TAsked {
    // The hook captures this, so the object has to stay where it was built while the hook is
    // installed. The former hook is kept for the destructor, which lets one TAsked live inside
    // another: the inner one takes the dialogs and then hands them back.
    TAsked() {
        FPrevious = SetDialogHook([this](TDialogRequest& Request) {
            Messages << Request.Msg;
            return Answer;
        });
    }
    ~TAsked() { SetDialogHook(FPrevious); }
    QStringList Messages;
    // Read when a dialog comes up, not when the hook is installed, so a test may change it after
    // construction.
    int32_t Answer = mrYes;
    TDialogHook FPrevious;
};

TEST(PublishToPdfSettings, TheSeparateFilesBoxTurnsTheFileEditIntoTheFolderEditAndBack) {
    const QString folder = testing_support::MakeTempDir();
    TPublishPDFSettings settings;
    settings.PublishMethod = ePublishMethod_FilePerOutput;
    settings.OutputFilePath = folder + QStringLiteral("/out/");
    // The second argument is 1 for a setup and 0 for a run, as the next test uses them. The third
    // is the file name joined to the folder once the box is cleared: "/out/" becomes
    // "/out/Job.PDF".
    TPublishSettingsForm form(settings, 1, QStringLiteral("Job.PDF"));
    EXPECT_EQ(form.Label_Output->text(), "Output Folder:");
    // isHidden is asked instead of isVisible because the form is not shown here, and a child of an
    // unshown window counts as not visible even when it was not hidden itself.
    EXPECT_FALSE(form.Edit_OutputPath->isHidden());
    EXPECT_TRUE(form.Edit_Output->isHidden());
    EXPECT_EQ(form.Edit_OutputPath->text(), folder + QStringLiteral("/out/"));
    form.Check_SeparateFiles->setChecked(false);
    EXPECT_EQ(form.Label_Output->text(), "Output File Name:");
    EXPECT_FALSE(form.Edit_Output->isHidden());
    EXPECT_EQ(form.Edit_Output->text(), folder + QStringLiteral("/out/Job.PDF"));
    // Back to a folder: the file's folder exists, so the folder edit takes it.
    QDir().mkpath(folder + QStringLiteral("/out"));
    // Emptied first, so that the folder expected below has to come from the file edit and cannot
    // be left over from the start of the test.
    form.Edit_OutputPath->clear();
    form.Check_SeparateFiles->setChecked(true);
    EXPECT_EQ(form.Edit_OutputPath->text(), folder + QStringLiteral("/out/"));
    form.Store();
    EXPECT_EQ(settings.PublishMethod, ePublishMethod_FilePerOutput);
    EXPECT_EQ(settings.OutputFilePath, folder + QStringLiteral("/out/"));
}

TEST(PublishToPdfSettings, OkForARunChecksTheFileAndForASetupNothing) {
    const QString folder = testing_support::MakeTempDir();
    TAsked asked;
    TPublishPDFSettings settings;
    settings.OutputFilePath.clear();
    {
        // Both forms are built on the same settings with an empty file edit, so the second
        // argument alone decides whether OkAllowed objects.
        TPublishSettingsForm run(settings, 0, QString());
        run.Edit_Output->clear();
        EXPECT_FALSE(run.OkAllowed());
        EXPECT_EQ(asked.Messages.last(), "Output Folder Must Exist");
        TPublishSettingsForm setup(settings, 1, QString());
        setup.Edit_Output->clear();
        EXPECT_TRUE(setup.OkAllowed());
        setup.Store();
        EXPECT_TRUE(settings.OutputFilePath.isEmpty()) << "an empty name is stored";
    }
    // A folder that does not exist yet is made.
    settings.OutputFilePath = folder + QStringLiteral("/new/Job.PDF");
    // OkAllowed has a side effect here: for "/new/Job.PDF" it creates "/new", which the next line
    // looks for and the held file below is written into.
    EXPECT_TRUE(TPublishSettingsForm(settings, 0, QString()).OkAllowed());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/new")).isDir());
    // An existing file nobody may write: with prompting the question comes first, and both
    // ways the in-use message keeps the dialog open.
    const QString held = testing_support::WriteFile(folder + QStringLiteral("/new/Held.PDF"), "%PDF");
    ::chmod(QFile::encodeName(held).constData(), 0444);
    settings.OutputFilePath = held;
    for (const bool prompt : {true, false}) {
        // The lambda's findings come back packed into one int: 1 for allowed, 2 for the overwrite
        // question, 4 for the in-use message.
        const int result = testing_support::RunWithoutRoot(folder, [&] {
            // A hook of its own collects the messages of this pass. Its default answer is mrYes,
            // so the overwrite question is accepted and the check goes on to the file itself.
            TAsked inChild;
            TPublishSettingsForm form(settings, 0, QString());
            form.Check_PromptOverwrite->setChecked(prompt);
            const bool allowed = form.OkAllowed();
            const bool asked =
                inChild.Messages.join(u'\n').contains(QLatin1String("Do you wish to overwrite"));
            const bool inUse =
                inChild.Messages.join(u'\n').contains(QLatin1String("is in use in another application"));
            return (allowed ? 1 : 0) | (asked ? 2 : 0) | (inUse ? 4 : 0);
        });
        // With prompting 2 | 4 = 6 is expected, without it 4. Bit 1 is missing from both, so
        // OkAllowed must have returned false.
        EXPECT_EQ(result, (prompt ? 2 : 0) | 4) << "prompt " << prompt;
    }
}

TEST(PublishToPdfSettings, TheBookmarkBoxesFollowTheNetsBoxAndAreStillWritten) {
    TPublishPDFSettings settings;
    settings.GenerateNetsInfo = true;
    settings.MarkPins = true;
    settings.MarkNetLabels = false;
    settings.MarkPortsId = true;
    settings.FitSCHPrintSizeToDoc = false;
    TPublishSettingsForm form(settings, 1, QString());
    EXPECT_EQ(form.Combo_SCHPageSetting->currentText(), "Page Setup Dialog");
    form.Check_NetInfo->setChecked(false);
    // Clearing the nets box disables the three boxes but leaves their check marks alone, as the
    // pin box shows next.
    for (QCheckBox* box : {form.Check_MarkPin, form.Check_MarkNetLabel, form.Check_MarkPort})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_TRUE(form.Check_MarkPin->isChecked());
    // setChecked works on a disabled box too. Store must therefore read the check marks without
    // asking whether the boxes are enabled, or this change from false to true would be lost.
    form.Check_MarkNetLabel->setChecked(true);
    // The setting began as false, shown as "Page Setup Dialog", so the true expected after Store
    // has to come from this lower-case text.
    form.Combo_SCHPageSetting->setCurrentText(QStringLiteral("source document"));
    form.Store();
    EXPECT_FALSE(settings.GenerateNetsInfo);
    EXPECT_TRUE(settings.MarkPins);
    EXPECT_TRUE(settings.MarkNetLabels);
    EXPECT_TRUE(settings.MarkPortsId);
    EXPECT_TRUE(settings.FitSCHPrintSizeToDoc) << "any case counts";
}

TEST(GeneratedFilesSettings, TheBoxesAndTheFolderAreWrittenBackOnOkOnly) {
    TGeneratedFilesSettings settings(nullptr);
    settings.SetAbsoluteOutputPath(QStringLiteral("/tmp/outputs/"));
    {
        // The block ends the cancelling hook before the form below is built. That form is driven
        // directly, with Store standing for the OK of the dialog.
        TAsked cancel;
        cancel.Answer = mrCancel;
        EXPECT_FALSE(EditGeneratedFilesSettings(settings));
    }
    TGeneratedFilesSettingsForm form(settings);
    EXPECT_EQ(form.Edit_OutputPath->text(), settings.GetAbsoluteOutputPath());
    form.CheckBox_UseOutputName->setChecked(true);
    form.CheckBox_SeparateFolderForEachOutput->setChecked(true);
    form.Store();
    EXPECT_TRUE(settings.UseOutputName);
    EXPECT_TRUE(settings.SeparateFolderForEachOutput);
}

TEST(JobPreferences, OdbExcludesTheOthersAndTheFirstByteStays) {
    TJobPreferencesDlg dialog;
    dialog.OpenGerberOutput->setChecked(true);
    dialog.OpenNCDrillOutput->setChecked(true);
    dialog.OpenIPCOutput->setChecked(true);
    dialog.OpenODBOutput->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called by hand after the box has
    // its new state. The same holds for the Gerber box below.
    dialog.OpenODBOutputClick();
    for (QCheckBox* box : {dialog.OpenGerberOutput, dialog.OpenNCDrillOutput, dialog.OpenIPCOutput})
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_FALSE(dialog.OpenNCDrillOutput->isEnabled());
    dialog.OpenGerberOutput->setChecked(true);
    dialog.OpenGerberOutputClick();
    EXPECT_FALSE(dialog.OpenODBOutput->isChecked());
    EXPECT_TRUE(dialog.OpenNCDrillOutput->isEnabled());
    // Leaving ODB enables the drill box again but does not bring back the check mark it had
    // before.
    EXPECT_FALSE(dialog.OpenNCDrillOutput->isChecked());

    bool options[5] = {true, false, true, false, false};
    bool reset = false;
    // The mrYes that TAsked starts with is replaced by mrOk, the answer that accepts this dialog.
    // Entries 0 and 2 were set beforehand and have to survive the round trip through it.
    TAsked ok;
    ok.Answer = mrOk;
    ASSERT_TRUE(EditJobPreferences(options, reset));
    EXPECT_TRUE(options[0]) << "kept";
    EXPECT_TRUE(options[2]);
}

} // namespace job_settings_forms_test
