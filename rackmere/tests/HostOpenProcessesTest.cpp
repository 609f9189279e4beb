// Opening from the running program: Rackmere opens the demo workspace; "OpenObject" reads a
// second workspace file into it, makes a new project from an existing one through the open dialog, and the
// Open Project Documents dialog lists the documents of every open project and keeps the scope chosen;
// projects opened at once, some held by a second process, give one warning at the end. Run in a child
// process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/FileLockHolder.h"

namespace open_processes_host {

QStringList ProjectNames() {
    QStringList names;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    for (int32_t i = 0; workspace && i < workspace->DM_ProjectCount(); ++i)
        if (const InterfacePtr<IProject> project = workspace->DM_Projects(i))
            names << project->DM_ProjectFileName();
    return names;
}

// The first visible top-level dialog that Found picks; nil while none is shown.
QDialog* ShownDialog(const std::function<bool(QDialog&)>& Found) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible() && Found(*dialog))
            return dialog;
    return nullptr;
}

// Runs Answer on the first dialog that Found picks while the process runs, once; answers the
// dialog's title. The module's dialogs are found among the top-level windows of the event
// loop they wait in.
QString AnswerWhileSending(host_driver::TWorkspaceHost& Host, const char* Process, const QString& Parameters,
                           const std::function<bool(QDialog&)>& Found,
                           const std::function<void(QDialog&)>& Answer) {
    QString title;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QDialog* dialog = ShownDialog(Found);
        if (!dialog) return;
        watch.stop();
        title = dialog->windowTitle();
        Answer(*dialog);
    });
    watch.start(50);
    Host.Send(Process, Parameters);
    watch.stop();
    return title;
}

} // namespace open_processes_host

namespace oph = open_processes_host;

TEST(HostOpenProcessesChild, DISABLED_NewFromExistingAndTheOpenProjectDocumentsDialogInTheRunningProgram) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + "/Demo.DsnWrk"});
    host_driver::TShownDialogs dialogs;
    ASSERT_EQ(oph::ProjectNames().join(u',').toStdString(), "Free Documents,Blinky.PrjFpg,Board.PrjPcb");

    // Another workspace file is read into the one workspace there is, its projects in its order.
    const QString second = testing_support::WriteFile(
        copy + "/Second.DsnWrk",
        "[ProjectGroup]\r\nVersion=1.0\r\n[Project1]\r\nProjectPath=Board/Board.PrjPcb\r\n"
        "[Project2]\r\nProjectPath=Blinky/Blinky.PrjFpg\r\n");
    host.Send("Atlasdesk:OpenObject", "FileName=" + second);
    EXPECT_EQ(oph::ProjectNames().join(u',').toStdString(), "Free Documents,Board.PrjPcb,Blinky.PrjFpg");
    EXPECT_EQ(GetWorkspace()->DM_WorkspaceFullPath().replace(u'\\', u'/'), second);

    // A new project from an existing one: the chosen project stays open under its name and
    // its file as it was; the new one has an untitled name. The file's path is typed into
    // the dialog's name field, as a user does.
    const QString blinky = copy + "/Blinky/Blinky.PrjFpg";
    const QByteArray blinkyText = testing_support::ReadFile(blinky);
    const QString title = oph::AnswerWhileSending(
        host, "Atlasdesk:OpenObject", QStringLiteral("ObjectKind=Project|OpenMode=NewFromExisting"),
        [](QDialog& Dialog) { return qobject_cast<QFileDialog*>(&Dialog) != nullptr; },
        [&](QDialog& Dialog) {
            if (auto* name = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(blinky);
            Dialog.accept();
        });
    EXPECT_EQ(title.toStdString(), "Choose Project to Open");
    EXPECT_EQ(oph::ProjectNames().join(u',').toStdString(),
              "Free Documents,Board.PrjPcb,Blinky.PrjFpg,FPGA_Project1.PrjFpg");
    EXPECT_EQ(testing_support::ReadFile(blinky), blinkyText);

    // The dialog over all open projects lists their documents, and the scope chosen is kept
    // for the next time.
    QStringList listed;
    const QString dialogTitle = oph::AnswerWhileSending(
        host, "Atlasdesk:OpenObject", QStringLiteral("ObjectKind=SelectProjectDocument"),
        [](QDialog& Dialog) { return Dialog.objectName() == QLatin1String("OpenProjectDocumentsForm"); },
        [&](QDialog& Form) {
            auto* scope = Form.findChild<QComboBox*>(QStringLiteral("Combo_ProjectScope"));
            auto* list = Form.findChild<QListWidget*>(QStringLiteral("ListView_DocList"));
            auto* ok = Form.findChild<QPushButton*>(QStringLiteral("Button_OK"));
            if (!scope || !list || !ok) return Form.reject();
            // "All Opened Projects", as the user picks it.
            scope->setCurrentIndex(1);
            emit scope->activated(1);
            list->clearSelection();
            for (int row = 0; row < list->count(); ++row) {
                QListWidgetItem* item = list->item(row);
                listed << item->text();
                item->setSelected(item->text() == QLatin1String("Blinky.vhd"));
            }
            host_panels::Save(Form.grab().toImage(), QStringLiteral("open-project-documents-running"));
            ok->click();
        });
    EXPECT_EQ(dialogTitle.toStdString(), "Open Project Documents");
    EXPECT_EQ(listed.join(u',').toStdString(), "Blinky.Constraint,Blinky.edf,Blinky.vhd,Board.SchDoc");
    const InterfacePtr<IClient> client = host.Client().ClientInterface();
    const InterfacePtr<IOptionsReader> reader =
        client->GetOptionsManager()->GetOptionsReader(QStringLiteral("Atlasdesk"), QString());
    ASSERT_TRUE(reader);
    EXPECT_NE(reader->ReadBoolean(QStringLiteral("Open Project Documents"),
                                  QStringLiteral("Look In All Projects"), 0),
              0);
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();

    // With file locking on, three projects chosen at once, two of them held by a second
    // process: all open, and the held ones are reported in one warning, after the last.
    {
        const InterfacePtr<IOptionsWriter> writer =
            client->GetOptionsManager()->GetOptionsWriter(QStringLiteral("Atlasdesk"));
        writer->WriteBoolean(QStringLiteral("Workspace Preferences"), QStringLiteral("FileOwnership_Enabled"),
                             -1);
        InterfacePtr<IServerOptions> options;
        ASSERT_TRUE(Supports(client->GetServerModuleByName(QStringLiteral("Atlasdesk")), options));
        options->ReloadOptions();
    }
    QStringList held;
    for (const char* name : {"Free.PrjFpg", "HeldA.PrjFpg", "HeldB.PrjFpg"})
        held << testing_support::WriteFile(copy + u'/' + QLatin1String(name), "[Design]\r\nVersion=1.0\r\n");
    held.removeFirst(); // free
    testing_support::TFileLockHolder other(held);
    ASSERT_TRUE(other.Holds());
    oph::AnswerWhileSending(
        host, "Atlasdesk:OpenObject", QStringLiteral("ObjectKind=Project"),
        [](QDialog& Dialog) { return qobject_cast<QFileDialog*>(&Dialog) != nullptr; },
        [&](QDialog& Dialog) {
            static_cast<QFileDialog&>(Dialog).setDirectory(copy);
            if (auto* name = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QStringLiteral("\"Free.PrjFpg\" \"HeldA.PrjFpg\" \"HeldB.PrjFpg\""));
            Dialog.accept();
        });
    EXPECT_TRUE(oph::ProjectNames().join(u',').endsWith("Free.PrjFpg,HeldA.PrjFpg,HeldB.PrjFpg"))
        << oph::ProjectNames().join(u',').toStdString();
    EXPECT_EQ(dialogs.Shown.join(u"\n--\n").toStdString(),
              ("Warning: " + MakeOwnerKey(GetLockUserName(), GetLockComputerName()) +
               " is currently using: \n    " + held.join(QStringLiteral("\n    ")) +
               "\n\nYou will not be able to save your changes.")
                  .toStdString());
}

TEST(HostOpenProcessesRun, NewFromExistingAndTheOpenProjectDocumentsDialogOpenFromTheRunningProgram) {
    host_driver::RunChildScenario(
        u"HostOpenProcessesChild.DISABLED_NewFromExistingAndTheOpenProjectDocumentsDialogInTheRunningProgram"_qs,
        QString());
}
