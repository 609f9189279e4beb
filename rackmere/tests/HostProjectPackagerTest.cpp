// The Project Packager in the running program: Rackmere opens a copy of the demo workspace,
// "Atlasdesk:Archive" with the action "Archive" shows the wizard, which is answered page by
// page (target, options with the zip file's name, the file list, finish); the zip file it
// wrote is read back by the peer tools unzip and python3's zipfile. Run in a child process,
// so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/ZipReadBack.h"

// The DISABLED_ prefix keeps gtest from running this body in an ordinary pass. It runs when
// HostProjectPackagerRun hands its full name to RunChildScenario, so renaming it means changing
// that string as well.
TEST(HostProjectPackagerChild, DISABLED_TheWizardPackagesTheFocusedProjectIntoAZipFile) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString board = copy + QStringLiteral("/Board/Board.PrjPcb");
    // The host must be up before GetWorkspace is asked. The interface pointers are declared after
    // it, so they are released before the host is destroyed, including when an ASSERT returns
    // early.
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(board);
    ASSERT_TRUE(project);
    project->DM_SetAsCurrentProject();
    ASSERT_TRUE(workspace->DM_FocusedProject());
    ASSERT_EQ(workspace->DM_FocusedProject()->DM_ProjectFullPath(), board);

    // Starts as false, so a Caption call that leaves it alone fails the check below.
    bool shown = false;
    host.Caption("Atlasdesk:Archive", QStringLiteral("Action=Archive"), shown);
    EXPECT_TRUE(shown) << "offered and enabled for a saved project";

    const QString zip = copy + QStringLiteral("/Board Package.zip");
    QStringList captions, rows;
    QString target, proposed;
    {
        // Set up before the command is sent, because the lambda has to answer the wizard while
        // Send is still running. It fills the captured locals, which are compared once the wizard
        // has closed; the text it returns names the button that ends the wizard.
        host_driver::TModalWindowUser user("WizardArchiver", [&](QWidget& Wizard) {
            captions << host_driver::WizardPageCaption(Wizard);
            // An absent or unchecked radio button leaves target empty, and the comparison after
            // the wizard then fails.
            if (auto* radio = Wizard.findChild<QRadioButton*>(QStringLiteral("RadioButton_Project")))
                target = radio->isChecked() ? radio->text() : QString();
            host_driver::ClickWizardButton(Wizard, "Next");
            captions << host_driver::WizardPageCaption(Wizard);
            auto* name = Wizard.findChild<QLineEdit*>(QStringLiteral("Edit_ZipFileName"));
            // Cancelling here leaves two captions instead of four, so a missing field shows up as
            // a failed comparison rather than a null pointer access.
            if (!name) return QStringLiteral("Cancel");
            // Read before setText replaces it, since the wizard's own proposal is checked later.
            proposed = name->text();
            // The name is given without an extension while the test looks for "Board Package.zip",
            // so the wizard has to add ".zip" itself.
            name->setText(copy + QStringLiteral("/Board Package"));
            Wizard.resize(720, 560);
            SaveScreenshot(Wizard, QStringLiteral("project-packager-options"));
            host_driver::ClickWizardButton(Wizard, "Next");
            captions << host_driver::WizardPageCaption(Wizard);
            // Column 0 holds the row's mark and column 3 its path, so a marked sheet is collected
            // as "True Board.SchDoc".
            if (auto* list = Wizard.findChild<QTreeView*>(QStringLiteral("TreeList_Files")))
                for (int i = 0; i < list->model()->rowCount(); ++i)
                    rows << list->model()->index(i, 0).data().toString() + u' ' +
                                list->model()->index(i, 3).data().toString();
            SaveScreenshot(Wizard, QStringLiteral("project-packager-files"));
            host_driver::ClickWizardButton(Wizard, "Next");
            captions << host_driver::WizardPageCaption(Wizard);
            SaveScreenshot(Wizard, QStringLiteral("project-packager-finish"));
            return QStringLiteral("Finish");
        });
        // The checks that follow rely on the wizard having been closed by the time Send returns.
        host.Send("Atlasdesk:Archive", QStringLiteral("Action=Archive"));
        EXPECT_EQ(user.Shown, 1);
    }
    // A click on Next that failed to turn the page would repeat a caption here, so the list also
    // proves that the wizard advanced.
    EXPECT_EQ(captions, (QStringList{"Project Packager", "Package Options", "Select Files to Package",
                                     "Packaging Complete"}));
    // The ampersand is Qt's mnemonic marker, which text() returns along with the caption.
    EXPECT_EQ(target, "Package focused &project (Board.PrjPcb)");
    // Just the start is compared: the project's folder, its base name and an opening bracket. What
    // follows the bracket is left open.
    EXPECT_TRUE(proposed.startsWith(copy + QStringLiteral("/Board/Board ("))) << proposed.toStdString();
    // The order counts here, the sheet before the project file, unlike the zip listing below,
    // which is sorted first.
    EXPECT_EQ(rows, (QStringList{"True Board.SchDoc", "True Board.PrjPcb"}));

    // Read back by the peer tools.
    ASSERT_TRUE(QFileInfo::exists(zip));
    QProcess unzip;
    // With -Z1 unzip prints bare entry names, one to a line, with no header or totals to strip.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    // False also when unzip could not be started, so a machine without the tool fails here and not
    // at the comparison of names.
    ASSERT_TRUE(unzip.waitForFinished(30000));
    // The output ends in a newline; without SkipEmptyParts two names would split into three parts,
    // the last one empty.
    QStringList listed = QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Board.PrjPcb", "Board.SchDoc"}));
    testing_support::ExpectUnzipTestPasses(zip);
    const auto entries = testing_support::ZipEntriesByPython(zip);
    ASSERT_EQ(entries.size(), 2u);
    // The sheet is compared by content, the project file by name alone.
    EXPECT_EQ(entries.at(QStringLiteral("Board.SchDoc")),
              testing_support::ReadFile(copy + "/Board/Board.SchDoc"));
}

TEST(HostProjectPackagerRun, TheWizardPackagesTheFocusedProjectIntoAZipFile) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectPackagerChild.DISABLED_TheWizardPackagesTheFocusedProjectIntoAZipFile"),
        QString());
}

// The user's way to the packager: the free documents focused (a document opened outside the
// projects), the board project chosen in the Projects panel's project box, then "Project
// Packager..." from the Projects panel's workspace menu. Its default is the chosen project.
TEST(HostProjectPackagerChild, DISABLED_ItsDefaultIsTheProjectChosenInTheProjectsPanel) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString board = copy + QStringLiteral("/Board/Board.PrjPcb");
    const QString loose = copy + QStringLiteral("/Notes.txt");
    // WriteFile answers the path it wrote, so an empty answer means the note is missing. It has to
    // exist before the host is told to open it.
    ASSERT_FALSE(
        testing_support::WriteFile(loose, QByteArrayLiteral("a note outside the projects\n")).isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk"), loose});
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const InterfacePtr<IProject> freeDocuments = workspace->DM_FreeDocumentsProject();
    ASSERT_TRUE(freeDocuments);
    // The focus is moved away from the board project first. Otherwise the check after the box is
    // used could pass without the box having done anything.
    freeDocuments->DM_SetAsCurrentProject();
    ASSERT_TRUE(workspace->DM_FocusedProject());
    ASSERT_NE(workspace->DM_FocusedProject()->DM_ProjectFullPath(), board);

    QComboBox* box = nullptr;
    // The box is looked up by object name among the application's widgets. A widget of that name
    // that is no combo box casts to null and is caught by the assertion.
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("ProjectList")) box = qobject_cast<QComboBox*>(widget);
    ASSERT_TRUE(box) << "the Projects panel's project box";
    // A partial match accepts an entry with more text around the file name. findText answers -1
    // when nothing matches, hence the check for 0 or more.
    const int row = box->findText(QStringLiteral("Board.PrjPcb"), Qt::MatchContains);
    ASSERT_GE(row, 0);
    // Chosen as the user does: the box's row set and activated.
    box->setCurrentIndex(row);
    // QComboBox emits activated for a user's choice but not for setCurrentIndex, so the signal is
    // sent by hand.
    emit box->activated(row);
    ASSERT_TRUE(workspace->DM_FocusedProject());
    ASSERT_EQ(workspace->DM_FocusedProject()->DM_ProjectFullPath(), board);

    QByteArray answer;
    QString error;
    const std::unique_ptr<QMenu> menu =
        host_driver::ProjectNodeMenu(host, answer, error, "MNAtlasdeskMenu_Workspace");
    ASSERT_TRUE(menu) << error.toStdString();
    QString target;
    {
        host_driver::TModalWindowUser user("WizardArchiver", [&](QWidget& Wizard) {
            // Three outcomes stay apart in the failure message: the caption alone when checked,
            // the caption with a prefix when unchecked, and an empty text when the button is
            // missing.
            if (auto* radio = Wizard.findChild<QRadioButton*>(QStringLiteral("RadioButton_Project")))
                target = radio->isChecked() ? radio->text() : QStringLiteral("(not chosen) ") + radio->text();
            Wizard.resize(720, 560);
            SaveScreenshot(Wizard, QStringLiteral("project-packager-chosen-project"));
            // The default on the first page is all this case needs, so nothing is packaged.
            return QStringLiteral("Cancel");
        });
        ASSERT_TRUE(host_driver::TriggerEntry(*menu, QStringLiteral("Project Packager...")));
        EXPECT_EQ(user.Shown, 1);
    }
    EXPECT_EQ(target, "Package focused &project (Board.PrjPcb)");
}

TEST(HostProjectPackagerRun, ItsDefaultIsTheProjectChosenInTheProjectsPanel) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectPackagerChild.DISABLED_ItsDefaultIsTheProjectChosenInTheProjectsPanel"),
        QString());
}

// An FPGA project whose sheet places a core kept as a cached netlist in the project's
// "CachedEDIF" folder, under the vendor and family of its configuration's device: packaged
// with "EDIF Files", the zip file holds the core's netlist at its place in the cache.
TEST(HostProjectPackagerChild, DISABLED_EdifFilesBringTheCachedNetlistsOfTheSheetsCores) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString folder = copy + QStringLiteral("/Cores");
    // The constraint file ties the configuration to a device. The cache path built below uses
    // TESSAPLEX_FPGA, so the two must agree on vendor and family or the core is not found.
    testing_support::WriteFile(folder + QStringLiteral("/Cores.Constraint"),
                               testing_support::ReadFile(copy + QStringLiteral("/Blinky/Blinky.Constraint")));
    // The smallest sheet that places a core: U1 is an instance of "cores:MYCORE", and the part
    // after the colon is the base name of the cached MYCORE.zip.
    testing_support::WriteFile(
        folder + QStringLiteral("/Top.kicad_sch"),
        "(kicad_sch (version 20211123) (generator eeschema)\n"
        "  (lib_symbols (symbol \"cores:MYCORE\" (symbol \"MYCORE_1_1\"\n"
        "    (pin input line (at 0 0 0) (length 2.54) (name \"A\") (number \"1\")))))\n"
        "  (symbol (lib_id \"cores:MYCORE\") (at 100 100 0) (unit 1)\n"
        "    (uuid 5c1d7e3a-0000-4000-8000-0000000000c1)\n"
        "    (property \"Reference\" \"U1\" (id 0) (at 100 95 0))\n"
        "    (property \"Value\" \"MYCORE\" (id 1) (at 100 97 0))))\n");
    const QString project =
        testing_support::WriteFile(folder + QStringLiteral("/Cores.PrjFpg"),
                                   "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=Top.kicad_sch\r\n"
                                   "[Document2]\r\nDocumentPath=Cores.Constraint\r\n"
                                   "[Configuration1]\r\nName=Board\r\nConstraintFileCount="
                                   "1\r\nConstraintFilePath1=Cores.Constraint\r\n");
    host_driver::TWorkspaceHost host({project});
    const InterfacePtr<IDeviceManager> devices = GetDeviceManager();
    ASSERT_TRUE(devices);
    const InterfacePtr<IDeviceInformation> device =
        devices->GetDeviceInformation(QStringLiteral("TESSAPLEX_FPGA"));
    ASSERT_TRUE(device) << "the board's FPGA is an installed device";
    // Kept relative to the project folder with forward slashes, because the same text locates the
    // file on disk, the wizard's row and the zip entry.
    const QString cached = QStringLiteral("CachedEDIF/") + device->GetVendorName() + u'/' +
                           device->GetFamilyName() + QStringLiteral("/MYCORE.zip");
    // The four signature bytes and 18 zeros form the 22-byte end record of a zip file without
    // entries. It is written after the host starts, since the folder names come from the device
    // manager, but before the wizard gathers files.
    testing_support::WriteFile(folder + u'/' + cached, "PK\x05\x06" + QByteArray(18, '\0'));
    const InterfacePtr<IProject> cores =
        GetWorkspace() ? GetWorkspace()->DM_GetProjectFromPath(project) : nullptr;
    ASSERT_TRUE(cores);
    cores->DM_SetAsCurrentProject();

    const QString zip = copy + QStringLiteral("/Cores Package.zip");
    QStringList rows;
    host_driver::TModalWindowUser user("WizardArchiver", [&](QWidget& Wizard) {
        host_driver::ClickWizardButton(Wizard, "Next");
        auto* name = Wizard.findChild<QLineEdit*>(QStringLiteral("Edit_ZipFileName"));
        auto* edif = Wizard.findChild<QCheckBox*>(QStringLiteral("CheckBox_EDIF"));
        if (!name || !edif) return QStringLiteral("Cancel");
        name->setText(copy + QStringLiteral("/Cores Package"));
        // Ticked before Next, so that the choice is in place when the file list is shown.
        edif->setChecked(true);
        host_driver::ClickWizardButton(Wizard, "Next");
        if (auto* list = Wizard.findChild<QTreeView*>(QStringLiteral("TreeList_Files")))
            for (int i = 0; i < list->model()->rowCount(); ++i)
                rows << list->model()->index(i, 3).data().toString();
        SaveScreenshot(Wizard, QStringLiteral("project-packager-edif"));
        host_driver::ClickWizardButton(Wizard, "Next");
        return QStringLiteral("Finish");
    });
    host.Send("Atlasdesk:Archive", QStringLiteral("Action=Archive"));
    ASSERT_EQ(user.Shown, 1);
    // Asks for the netlist's row alone; the other rows may change without failing this case.
    EXPECT_TRUE(rows.contains(cached)) << rows.join(u',').toStdString();
    ASSERT_TRUE(QFileInfo::exists(zip));
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QStringList listed =
        QString::fromUtf8(unzip.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(listed.contains(cached)) << cached.toStdString() << " in\n"
                                         << listed.join(u'\n').toStdString();
}

TEST(HostProjectPackagerRun, EdifFilesBringTheCachedNetlistsOfTheSheetsCores) {
    host_driver::RunChildScenario(
        QStringLiteral("HostProjectPackagerChild.DISABLED_EdifFilesBringTheCachedNetlistsOfTheSheetsCores"),
        QString());
}
