// A board file that cannot be read opens as a view that says why across its top, with the
// same reason the Messages panel gets, instead of an empty board.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "editors/pcb/PcbBoard.h"
#include "editors/pcb/PcbServer.h"
#include "editors/pcb/PcbView.h"
#include "testing/TestSupport.h"

using namespace pcb_editor;

TEST(PcbBoardFiles, AViewOfABoardThatCannotBeReadSaysWhy) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("badboards"));
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"truncated.kicad_pcb", "(kicad_pcb (version 20211014) (generator pcbnew)\n  (general\n"},
        {"binary.kicad_pcb", QByteArray("\x00\x01\x02\xff\xfe PK\x03\x04", 10)},
        {"empty.kicad_pcb", ""},
    };
    InterfacePtr<TPcbServer> server(new TPcbServer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = testing_support::WriteFile(folder + u'/' + QLatin1String(c.Name), c.Bytes);
        TPcbBoardView view([&] { return server->Board(path); });
        view.Problem = [&] { return server->ReadFailure(path); };
        // The view asks for its board as it shows, which reads the file.
        const QString banner = view.BannerText();
        const QString reason = server->ReadFailure(path);
        ASSERT_FALSE(reason.isEmpty()) << "the read failed and kept its reason";
        EXPECT_EQ(server->Errors.last(), reason) << "the reason that went to the Messages panel";
        EXPECT_EQ(banner, QStringLiteral("The board cannot be shown: ") + reason);
        view.resize(640, 200);
        const QImage shot = view.grab().toImage();
        EXPECT_EQ(shot.pixelColor(20, 20), QColor(255, 240, 200)) << "the banner is drawn";
        if (c.Bytes.startsWith("(kicad_pcb"))
            shot.save(testing_support::ScreenshotsDir() + "/board-cannot-be-shown.png");
    }
}
