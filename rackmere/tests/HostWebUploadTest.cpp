// A web publish in the running program: Rackmere opens a copy of the demo folder's KiCad
// workspace with its board project's sheet; "Atlasdesk:PublishToWeb" shows "Publish To
// Web Settings", which is set to the test's FTP server; the project's schematics are
// published as a web site and the upload's progress window shows while the files go up
// (the server takes them slowly); the site arrives on the server. The same through an
// output job beside the board project: its web medium set to the server through the
// medium's settings, published on F9, and the destination saved with the job. Skips when
// the demo's sheets are not in the workspace. Run in a child process, so that the host's
// modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "platform/Registry.h"
#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostOutputJobSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "testing/LocalStorageServer.h"
#include "testing/LocalUploadServers.h"
#include "testing/PrivateCupsServer.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_web_upload_test {

// Calls Seen with every object that receives an event of the kind, while it lives.
class TEventWatcher : public QObject {
public:
    TEventWatcher(QEvent::Type AKind, std::function<void(QObject*)> ASeen)
        : FKind(AKind)
        , FSeen(std::move(ASeen)) {
        qApp->installEventFilter(this);
    }
    ~TEventWatcher() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* Object, QEvent* Event) override {
        if (Event->type() == FKind) FSeen(Object);
        return false;
    }

private:
    const QEvent::Type FKind;
    const std::function<void(QObject*)> FSeen;
};

// Watches the upload's window: its screenshot is taken (as Shot) when its bar first shows
// three files or more gone up, and the watch ends once the window has closed and the site's
// TOC.html has arrived in Site. Answers the shot, null when the window never showed so far,
// and the position it showed. The bar is followed by its own signal, not by polling: on a
// loaded machine the small files can go up, and the window close, between two looks.
QImage WatchTheUpload(const QString& Site, const QString& Shot, int& Position) {
    QImage shot;
    Position = -1;
    std::vector<QPointer<QWidget>> windows;
    const auto follow = [&](QWidget* Window) {
        for (const QPointer<QWidget>& known : windows)
            if (known == Window) return;
        windows.emplace_back(Window);
        auto* bar = Window->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
        if (!bar) return;
        const auto look = [&, Window, bar](int Value) {
            if (!shot.isNull() || Value < 3 || !Window->isVisible()) return;
            Position = Value;
            shot = SaveScreenshot(*Window, Shot);
        };
        QObject::connect(bar, &QProgressBar::valueChanged, Window, look);
        look(bar->value());
    };
    TEventWatcher shown(QEvent::Show, [&](QObject* Object) {
        if (auto* window = qobject_cast<QWidget*>(Object);
            window && window->objectName() == u"PublishWebProgress")
            follow(window);
    });
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 120000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        bool open = false;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == u"PublishWebProgress" && window->isVisible()) {
                open = true;
                follow(window);
            }
        if (!shot.isNull() && !open && QFileInfo::exists(Site + QStringLiteral("/TOC.html"))) break;
    }
    return shot;
}

// The published site in Site: its pages, its tree menu listing the board project's sheets,
// and the sheets' PDF.
void ExpectTheSite(const QString& Site) {
    const QStringList arrived = QDir(Site).entryList(QDir::Files);
    for (const char* name : {"index.html", "banner.html", "TOC.html", "simpletreemenu.js", "0.pdf"})
        EXPECT_TRUE(arrived.contains(QLatin1String(name)))
            << name << " in " << arrived.join(u' ').toStdString();
    EXPECT_TRUE(testing_support::ReadFile(Site + QStringLiteral("/TOC.html")).contains("pic_programmer"))
        << "the tree menu lists the project's sheets";
    EXPECT_TRUE(testing_support::ReadFile(Site + QStringLiteral("/0.pdf")).startsWith("%PDF"));
}

// Sets the form's FTP page to the server, the site in Folder, no page opened afterwards.
void SetFtpDestination(QWidget& Form, const testing_support::TLocalFtpServer& Ftp, const QString& Folder) {
    Form.findChild<QComboBox*>(QStringLiteral("TargetType"))->setCurrentText(QStringLiteral("FTP"));
    Form.findChild<QLineEdit*>(QStringLiteral("FTPServerName"))->setText(Ftp.ServerName());
    Form.findChild<QLineEdit*>(QStringLiteral("FTPUserName"))->setText(Ftp.UserName);
    Form.findChild<QLineEdit*>(QStringLiteral("FTPPassword"))->setText(Ftp.Password_);
    Form.findChild<QLineEdit*>(QStringLiteral("FTPOutputDirectory"))->setText(Folder);
    Form.findChild<QCheckBox*>(QStringLiteral("Check_OpenOutput"))->setChecked(false);
    QApplication::processEvents();
}

} // namespace host_web_upload_test

// The test's print server, its FTP server taking the files slowly, and a copy of the demo
// workspace.
class HostWebUploadChild : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::SetUpCupsClientRoot();
        Cups = std::make_unique<testing_support::TPrivateCupsServer>();
        if (!Cups->Problem.isEmpty()) GTEST_SKIP() << Cups->Problem.toStdString();
        ASSERT_TRUE(Ftp.Running()) << Ftp.Output().toStdString();
        Copy = host_driver::CopyOfDemoWorkspace();
        ASSERT_FALSE(Copy.isEmpty());
    }
    std::unique_ptr<testing_support::TPrivateCupsServer> Cups;
    testing_support::TLocalFtpServer Ftp{48 * 1024};
    QString Copy;
};

using namespace host_web_upload_test;

TEST_F(HostWebUploadChild, DISABLED_TheBoardProjectIsPublishedToTheFtpServerWithTheProgressWindowShowing) {
    const QString sheet = Copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({Copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});

    QImage settingsShot;
    host_driver::TModalWindowUser settings("PublishWebSettingsForm", [&](QWidget& Form) {
        SetFtpDestination(Form, Ftp, QStringLiteral("/pub/site"));
        settingsShot = SaveScreenshot(Form, QStringLiteral("publish-to-web-settings-running"));
        return QStringLiteral("Btn_Ok");
    });
    bool shown = false;
    host.Caption("Atlasdesk:PublishToWeb", QString(), shown);
    EXPECT_TRUE(shown) << "the command is offered";
    host.Send("Atlasdesk:PublishToWeb", QString());
    ASSERT_EQ(settings.Shown, 1);

    // The upload runs on after the command: its window shows while the files go up.
    int position = -1;
    const QString site = Ftp.Root + QStringLiteral("/pub/site");
    const QImage progressShot = WatchTheUpload(site, QStringLiteral("web-upload-progress-command"), position);
    ASSERT_FALSE(progressShot.isNull()) << "the progress window showed while the files went up";
    EXPECT_GE(position, 3);
    ExpectTheSite(site);
}

TEST_F(HostWebUploadChild, DISABLED_AJobsWebMediumSetToTheFtpServerIsPublishedOnF9) {
    const QString job = host_output_job::JobBesideTheBoardProject(Copy);
    if (job.isEmpty()) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    host_driver::TWorkspaceHost host({Copy + QStringLiteral("/KicadDemo.DsnWrk"), job});

    const host_output_job::TJobEditor editor = host_output_job::ShowJobEditor();
    ASSERT_TRUE(editor.Found()) << "the job opens in its editor";
    QTreeWidget* outputs = editor.Outputs;
    QPushButton* run = editor.Run;
    QTreeWidgetItem* prints = host_output_job::AddSchematicPrints(host, editor);
    ASSERT_TRUE(prints) << "the output's row";
    ASSERT_TRUE(host_output_job::EnableOnMedium(editor, *prints, QStringLiteral("Publish To Web")));
    EXPECT_EQ(prints->text(4), "1");
    EXPECT_EQ(run->text(), "Publish To Web (F9)");
    ASSERT_TRUE(run->isEnabled());

    // The medium's own destination, through its settings menu entry; the job is then to be saved.
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(job);
    ASSERT_TRUE(document);
    document->SetModified(0);
    QString title;
    QStringList urlShown;
    host_driver::TModalWindowUser settings("PublishWebSettingsForm", [&](QWidget& Form) {
        title = Form.windowTitle();
        // The FTP page's "HTTP URL" is there only while the site is to be opened after export.
        auto* open = Form.findChild<QCheckBox*>(QStringLiteral("Check_OpenOutput"));
        auto* url = Form.findChild<QLineEdit*>(QStringLiteral("FTPDirectoryURL"));
        Form.findChild<QComboBox*>(QStringLiteral("TargetType"))->setCurrentText(QStringLiteral("FTP"));
        for (const bool on : {true, false, true}) {
            open->setChecked(on);
            urlShown << (url->isVisible() ? u"shown"_qs : u"hidden"_qs);
        }
        SetFtpDestination(Form, Ftp, QStringLiteral("/pub/job"));
        return QStringLiteral("Btn_Ok");
    });
    ASSERT_TRUE(host_output_job::RunMenuEntry(host, QStringLiteral("PUJobManagerMenu_OutputMedium"),
                                              QStringLiteral("Web Settings...")));
    ASSERT_EQ(settings.Shown, 1);
    EXPECT_EQ(title, "Publish To Web Settings");
    EXPECT_EQ(urlShown.join(u',').toStdString(), "shown,hidden,shown");
    EXPECT_TRUE(document->GetModified());

    // F9 publishes the medium there without asking again.
    outputs->setFocus();
    QTest::keyClick(outputs, Qt::Key_F9);
    int position = -1;
    const QString site = Ftp.Root + QStringLiteral("/pub/job");
    const QImage progressShot = WatchTheUpload(site, QStringLiteral("web-upload-progress"), position);
    ASSERT_FALSE(progressShot.isNull()) << "the progress window showed while the files went up";
    EXPECT_GE(position, 3);
    EXPECT_EQ(settings.Shown, 1);
    ExpectTheSite(site);

    // Saved, and the medium's destination read back by another reader of the format.
    ASSERT_TRUE(document->DoSafeFileSave(document->GetKind()));
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import configparser, sys
c = configparser.RawConfigParser(strict=False)
c.optionxform = str
c.read(sys.argv[1])
s = c["PublishSettings"]
for key, value in s.items():
    if key.startswith("WebOutputMediumType") and value == "FTP":
        n = key[len("WebOutputMediumType"):]
        print("|".join((s["ServerName" + n], s["UserName" + n], s["OutputDirectory" + n])))
)"),
                                             job});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QString read = QString::fromUtf8(python.readAllStandardOutput()).trimmed();
    EXPECT_EQ(read.toStdString(),
              (Ftp.ServerName() + u'|' + Ftp.UserName + QStringLiteral("|/pub/job")).toStdString())
        << python.readAllStandardError().toStdString();
    EXPECT_FALSE(testing_support::ReadFile(job).contains(Ftp.Password_.toUtf8()))
        << "the secret is kept apart";
}

TEST(HostWebUploadRun, AJobsWebMediumIsPublishedInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostWebUploadChild.DISABLED_AJobsWebMediumSetToTheFtpServerIsPublishedOnF9"),
        QString());
}

TEST(HostWebUploadRun, TheBoardProjectIsPublishedToTheWebInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostWebUploadChild.DISABLED_"
                       "TheBoardProjectIsPublishedToTheFtpServerWithTheProgressWindowShowing"),
        QString());
}

// The same publish to the cloud object store: the service's address is the test's storage
// server (the web publishing key's "StorageEndpoint"), which refuses a request whose
// signature does not match the account's secret. The settings form's connection test stores
// and removes a key of its own there first and says so; the site's files then arrive as
// public objects under the key prefix.
TEST_F(HostWebUploadChild, DISABLED_TheBoardProjectIsPublishedToTheCloudStorage) {
    const QString sheet = Copy + QStringLiteral("/PicProgrammer/pic_programmer.kicad_sch");
    if (!QFileInfo::exists(sheet)) GTEST_SKIP() << "the demo's KiCad sheets are not in the workspace";
    testing_support::TLocalStorageServer storage("AKID", "the-secret");
    {
        TRegistryBatch writes(HKEY_CURRENT_USER);
        TRegistry registry(HKEY_CURRENT_USER);
        ASSERT_TRUE(
            registry.OpenKey(SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\WebPublish"), true));
        registry.WriteString(QStringLiteral("StorageEndpoint"), storage.Endpoint());
    }
    host_driver::TWorkspaceHost host({Copy + QStringLiteral("/KicadDemo.DsnWrk"), sheet});
    host_driver::TShownDialogs dialogs;

    bool tested = false;
    host_driver::TModalWindowUser settings("PublishWebSettingsForm", [&](QWidget& Form) {
        Form.findChild<QComboBox*>(QStringLiteral("TargetType"))->setCurrentText(QStringLiteral("Amazon S3"));
        const struct {
            const char* Edit;
            const char* Text;
        } fields[] = {{"S3AccountName", "boards"},
                      {"S3AccessKey", "AKID"},
                      {"S3SecretKey", "the-secret"},
                      {"S3Bucket", "bucket"},
                      {"S3KeyPrefix", "rev-a"}};
        for (const auto& f : fields)
            Form.findChild<QLineEdit*>(QLatin1String(f.Edit))->setText(QLatin1String(f.Text));
        Form.findChild<QCheckBox*>(QStringLiteral("Check_OpenOutput"))->setChecked(false);
        SaveScreenshot(Form, QStringLiteral("publish-to-web-settings-cloud"));
        Form.findChild<QPushButton*>(QStringLiteral("S3TestConnectionBtn"))->click();
        tested = QTest::qWaitFor([&] { return !dialogs.Shown.isEmpty(); }, 60000);
        return QStringLiteral("Btn_Ok");
    });
    host.Send("Atlasdesk:PublishToWeb", QString());
    ASSERT_EQ(settings.Shown, 1);
    ASSERT_TRUE(tested) << "the connection test said nothing";
    EXPECT_TRUE(dialogs.Shown[0].endsWith(QLatin1String("Connection OK"))) << dialogs.Shown[0].toStdString();
    EXPECT_EQ(storage.Deletes, 1) << "the test's own key is removed";

    // The upload runs on after the command, until the site's pages and its PDF have arrived and
    // the progress window has closed.
    // Keys go up with every character but letters and digits escaped.
    const auto keyOf = [](const std::string& Name) {
        std::string key = "/bucket/";
        for (const char c : "rev-a/" + Name)
            key += std::isalnum(static_cast<unsigned char>(c))
                       ? std::string(1, c)
                       : QStringLiteral("%%1")
                             .arg(int(uint8_t(c)), 2, 16, QLatin1Char('0'))
                             .toUpper()
                             .toStdString();
        return key;
    };
    const auto arrived = [&](const char* Name) {
        const std::string key = keyOf(Name);
        const std::map<std::string, QByteArray> objects = storage.ObjectsCopy();
        return objects.count(key) ? objects.at(key) : QByteArray();
    };
    const bool done = QTest::qWaitFor(
        [&] {
            for (const char* name : {"TOC.html", "index.html", "0.pdf"})
                if (arrived(name).isEmpty()) return false;
            return !host_driver::VisibleWindow("PublishWebProgress");
        },
        120000);
    if (!done) {
        std::string keys;
        for (const auto& object : storage.ObjectsCopy())
            keys += object.first + '\n';
        FAIL() << "the site did not arrive; objects:\n" << keys;
    }
    EXPECT_TRUE(arrived("TOC.html").contains("pic_programmer")) << "the tree menu lists the project's sheets";
    EXPECT_TRUE(arrived("0.pdf").startsWith("%PDF"));
    EXPECT_FALSE(arrived("index.html").isEmpty());
    EXPECT_EQ(storage.Refused, 0) << "every request was signed with the account's secret";
    std::lock_guard lock(storage.FLock);
    EXPECT_EQ(storage.Acl[keyOf("TOC.html")], "public-read");
}

TEST(HostWebUploadRun, TheBoardProjectIsPublishedToTheCloudStorageInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostWebUploadChild.DISABLED_TheBoardProjectIsPublishedToTheCloudStorage"), QString());
}
