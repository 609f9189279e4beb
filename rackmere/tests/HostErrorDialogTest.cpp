// The host's error dialog as the running program shows it: a script hands an error to the
// host through the published ClientAPI_HandleException, as a module's error handler does;
// the program's handler of such errors (the one its start installs) runs the dialog:
// the "Error" dialog comes up with the error's text, OK closes it, the host's log keeps the
// error and the script goes on. Run in a child process, so that the host's modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include "rackmere/client/HostLog.h"
#include "rackmere/errors/CrashHandler.h"
#include "rackmere/errors/ExceptionApi.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

TEST(HostErrorDialogChild, DISABLED_AnErrorHandedToTheHostShowsItsDialog) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("errordialog"));
    host_driver::TWorkspaceHost host(QStringList{});
    host_driver::TShownDialogs dialogs;
    // The program's own handler of the errors handed on, as its start installs it.
    const TApplicationExceptionHandler handler = rackmere::CrashHandler_HandleApplicationErrors();
    ASSERT_TRUE(GetQuillrunInterface()) << "the host started the scripting module";
    // Nothing is held from the start: the dialog shows the handed text alone.
    rackmere::ExceptionApi_ClearErrorInfo();
    QStringList logged;
    const rackmere::THostLogListener previous =
        rackmere::SetHostLogListener([&logged](const QString& Line) { logged << Line; });

    QString information, title;
    bool sendOffered = false;
    testing_support::TWhenWindowShows user(
        [](QWidget& Window) { return Window.objectName() == QLatin1String("ExceptionIgnore"); },
        [&](QWidget& Window) {
            title = Window.windowTitle();
            if (auto* memo = Window.findChild<QPlainTextEdit*>(QStringLiteral("Information")))
                information = memo->toPlainText();
            if (auto* send = Window.findChild<QPushButton*>(QStringLiteral("ButtonSendReport")))
                sendOffered = !send->isHidden();
            SaveScreenshot(Window, QStringLiteral("host-error-dialog"));
            if (auto* ok = Window.findChild<QPushButton*>(QStringLiteral("ButtonOK"))) ok->click();
        });
    const QString script = testing_support::WriteFile(
        folder + QStringLiteral("/Fault.pas"),
        "procedure Main;\nbegin\n  ClientAPI_HandleException('The capture file ends in the middle of a "
        "record');\n  ShowInfo('went on', 'Fault');\nend;\n");
    host.Send("Quillrun:RunScriptFile",
              QStringLiteral("FileName=") + script + QStringLiteral("|ProcName=Main"));

    EXPECT_EQ(user.Shown, 1) << "the error dialog did not come up";
    EXPECT_EQ(title.toStdString(), "Error");
    EXPECT_EQ(information.toStdString(), "\n\nThe capture file ends in the middle of a record");
    // Sending is offered only where the crash handler has the host's symbols; either way the
    // dialog was closed by OK and the script went on.
    RecordProperty("SendReportOffered", sendOffered ? "yes" : "no");
    EXPECT_EQ(dialogs.Shown.join(u'|').toStdString(), "Fault: went on");
    rackmere::SetHostLogListener(previous);
    SetApplicationExceptionHandler(handler);
    EXPECT_FALSE(
        logged.filter(QStringLiteral("Error: The capture file ends in the middle of a record")).isEmpty())
        << logged.join(u'\n').right(800).toStdString();
}

TEST(HostErrorDialogRun, AnErrorHandedToTheRunningProgramShowsItsDialog) {
    host_driver::RunChildScenario(
        QStringLiteral("HostErrorDialogChild.DISABLED_AnErrorHandedToTheHostShowsItsDialog"), QString());
}
