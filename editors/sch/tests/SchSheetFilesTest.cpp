// Whether a file is a sheet is told by its name or by its first bytes; what is not a regular
// file (a pipe, a device) given a sheet's name is no sheet, and the look never waits on it.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <sys/stat.h>

#include "editors/sch/SchObjects.h"
#include "editors/sch/SchServer.h"
#include "editors/sch/SchView.h"
#include "testing/TestSupport.h"

TEST(SchSheetFiles, ASheetIsToldByItsNameOrFirstBytesAndAPipeIsNeverWaitedOn) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("sheetkind"));
    const QString pipe = folder + QStringLiteral("/fifo.SchDoc");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = folder + QStringLiteral("/zero.SchDoc");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    const struct {
        QString Path;
        bool Sheet;
    } cases[] = {
        {testing_support::WriteFile(folder + QStringLiteral("/named.kicad_sch"), "anything"), true},
        {testing_support::WriteFile(folder + QStringLiteral("/other.SchDoc"),
                                    "\n  (kicad_sch (version 20211123))\n"),
         true},
        {testing_support::WriteFile(folder + QStringLiteral("/text.SchDoc"), "not a sheet"), false},
        {testing_support::WriteFile(folder + QStringLiteral("/empty.SchDoc"), ""), false},
        {pipe, false},
        {device, false},
        {folder, false},
        {folder + QStringLiteral("/missing.SchDoc"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        EXPECT_EQ(sch_editor::IsSheetFile(c.Path), c.Sheet);
    }
}

// A sheet file that cannot be read opens as a view that says why across its top, with the
// same reason the Messages panel gets, instead of an empty sheet.
TEST(SchSheetFiles, AViewOfASheetThatCannotBeReadSaysWhy) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("badsheets"));
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"truncated.kicad_sch",
         "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n  (symbol"},
        {"binary.kicad_sch", QByteArray("\x00\x01\x02\xff\xfe PK\x03\x04", 10)},
        {"empty.kicad_sch", ""},
    };
    InterfacePtr<sch_editor::TSchServer> server(new sch_editor::TSchServer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = testing_support::WriteFile(folder + u'/' + QLatin1String(c.Name), c.Bytes);
        sch_editor::TSchSheetView view(
            [&] { return static_cast<sch_editor::TSchSheet*>(server->GetSchDocumentByPath(path).Get()); });
        view.Problem = [&] { return server->ReadFailure(path); };
        // The view asks for its sheet as it shows, which reads the file.
        const QString banner = view.BannerText();
        const QString reason = server->ReadFailure(path);
        ASSERT_FALSE(reason.isEmpty()) << "the read failed and kept its reason";
        EXPECT_EQ(server->Errors.last(), reason) << "the reason that went to the Messages panel";
        EXPECT_EQ(banner, QStringLiteral("The sheet cannot be shown: ") + reason);
        view.resize(640, 200);
        const QImage shot = view.grab().toImage();
        EXPECT_EQ(shot.pixelColor(20, 20), QColor(255, 240, 200)) << "the banner is drawn";
    }
    // A sheet that reads shows no banner.
    const QString good = testing_support::WriteFile(
        folder + QStringLiteral("/good.kicad_sch"),
        "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n)\n");
    sch_editor::TSchSheetView view(
        [&] { return static_cast<sch_editor::TSchSheet*>(server->GetSchDocumentByPath(good).Get()); });
    EXPECT_TRUE(view.BannerText().isEmpty()) << server->Errors.join(u'\n').toStdString();
}
