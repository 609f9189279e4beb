// A web publish in the running program: Rackmere opens a copy of the demo folder's KiCad
// workspace with its board project's sheet; "Atlasdesk:PublishToWeb" shows "Publish To
// Web Settings", which is set to the test's FTP server; the project's schematics are
// published as a web site and the upload's progress window shows while the files go up
// (the server takes them slowly); the site arrives on the server. Skips when the demo's
// sheets are not in the workspace. Run in a child process, so that the host's modules are
// loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/LocalUploadServers.h"
#include "testing/PrivateCupsServer.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

TEST(HostWebUploadChild, DISABLED_TheBoardProjectIsPublishedToTheFtpServerWithTheProgressWindowShowing) {
    testing_support::SetUpCupsClientRoot();
    testing_support::TPrivateCupsServer cups;
    if (!cups.Problem.isEmpty()) GTEST_SKIP() << cups.Problem.toStdString();
    testing_support::TLocalFtpServer ftp(48 * 1024);
    ASSERT_TRUE(ftp.Running()) << ftp.Output().toStdString();
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    const QString sheet = copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});

    QImage settingsShot;
    host_driver::TModalWindowUser settings("PublishWebSettingsForm", [&](QWidget& Form) {
        Form.findChild<QComboBox*>(QStringLiteral("TargetType"))->setCurrentText(QStringLiteral("FTP"));
        Form.findChild<QLineEdit*>(QStringLiteral("FTPServerName"))->setText(ftp.ServerName());
        Form.findChild<QLineEdit*>(QStringLiteral("FTPUserName"))->setText(ftp.UserName);
        Form.findChild<QLineEdit*>(QStringLiteral("FTPPassword"))->setText(ftp.Password_);
        Form.findChild<QLineEdit*>(QStringLiteral("FTPOutputDirectory"))
            ->setText(QStringLiteral("/pub/site"));
        Form.findChild<QCheckBox*>(QStringLiteral("Check_OpenOutput"))->setChecked(false);
        QApplication::processEvents();
        settingsShot = SaveScreenshot(Form, QStringLiteral("publish-to-web-settings-running"));
        return QStringLiteral("Btn_Ok");
    });
    bool shown = false;
    host.Caption("Atlasdesk:PublishToWeb", QString(), shown);
    EXPECT_TRUE(shown) << "the command is offered";
    host.Send("Atlasdesk:PublishToWeb", QString());
    ASSERT_EQ(settings.Shown, 1);

    // The upload runs on after the command: its window shows while the files go up.
    QImage progressShot;
    int position = -1;
    QElapsedTimer timer;
    timer.start();
    const QString site = ftp.Root + QStringLiteral("/pub/site");
    while (timer.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == u"PublishWebProgress" && window->isVisible() &&
                progressShot.isNull()) {
                auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
                if (bar && bar->value() >= 3) {
                    position = bar->value();
                    progressShot = SaveScreenshot(*window, QStringLiteral("web-upload-progress"));
                }
            }
        bool open = false;
        for (QWidget* window : QApplication::topLevelWidgets())
            open = open || (window->objectName() == u"PublishWebProgress" && window->isVisible());
        if (!progressShot.isNull() && !open && QFileInfo::exists(site + QStringLiteral("/TOC.html"))) break;
    }
    ASSERT_FALSE(progressShot.isNull()) << "the progress window showed while the files went up";
    EXPECT_GE(position, 3);
    const QStringList arrived = QDir(site).entryList(QDir::Files);
    for (const char* name : {"index.html", "banner.html", "TOC.html", "simpletreemenu.js", "0.pdf"})
        EXPECT_TRUE(arrived.contains(QLatin1String(name)))
            << name << " in " << arrived.join(u' ').toStdString();
    EXPECT_TRUE(testing_support::ReadFile(site + QStringLiteral("/TOC.html")).contains("pic_programmer"))
        << "the tree menu lists the project's sheets";
    EXPECT_TRUE(testing_support::ReadFile(site + QStringLiteral("/0.pdf")).startsWith("%PDF"));
}

TEST(HostWebUploadRun, TheBoardProjectIsPublishedToTheWebInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostWebUploadChild.DISABLED_"
                       "TheBoardProjectIsPublishedToTheFtpServerWithTheProgressWindowShowing"),
        QString());
}
