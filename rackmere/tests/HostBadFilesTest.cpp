// Files a new user meets that cannot be opened as they are, opened from the command line in the
// running program: a sheet cut off, a board of binary bytes, a sheet nobody may read, an empty
// and a foreign project file. Each says why where the user looks, in the window it opens in (a
// banner across the sheet's or board's view, the project's row in the Projects panel), and the
// Messages panel has the same reason beside it. Run in a child process, so that the host's
// modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTreeView>

#include <sys/stat.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/workspace/RT_Workspace.h"
#include "testing/CheckedBuild.h"
#include "testing/TestSupport.h"
#include "testing/WithoutRoot.h"

namespace host_bad_files {

struct TBadFile {
    const char* Name;
    QByteArray Bytes;
    bool Unreadable;
    // The view the file opens in; empty for a project, which shows in the Projects panel.
    const char* View;
    // What the window says, and what the Messages panel's line says.
    const char* Shown;
    const char* Said;
};

// The bytes of a literal that holds NULs, its closing one left out.
template <size_t N> QByteArray Bytes(const char (&Literal)[N]) {
    return QByteArray(Literal, qsizetype(N - 1));
}

const QByteArray cGoodSheet = "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n)\n";

const TBadFile cBadFiles[] = {
    {"cut.kicad_sch", "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n  (symbol",
     false, "SchSheetView", "The sheet cannot be shown: ", "cut.kicad_sch"},
    {"binary.kicad_pcb", Bytes("\x00\x01\x02\xff\xfe PK\x03\x04\x00\x00"), false, "PcbBoardView",
     "The board cannot be shown: ", "binary.kicad_pcb"},
    {"locked.kicad_sch", cGoodSheet, true, "SchSheetView", "The sheet cannot be shown: ", "locked.kicad_sch"},
    {"Empty.PrjPcb", "", false, "", "Empty.PrjPcb is empty", "Empty.PrjPcb is empty"},
    {"Foreign.PrjPcb", Bytes("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x10"), false, "",
     "Foreign.PrjPcb is no project file", "Foreign.PrjPcb is no project file"},
};

// The shown view of that object name whose window names the file.
QWidget* ViewOf(const char* Kind, const QString& FileName) {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(Kind) && widget->isVisible() &&
            widget->window()->windowTitle().contains(FileName))
            return widget;
    return nullptr;
}

// The Messages panel's lines about the file: "class text".
QStringList MessagesAbout(const QString& Path) {
    QStringList said;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    const QString name = QFileInfo(Path).fileName();
    for (int32_t i = 0; messages && i < messages->MessagesCount(); ++i) {
        const InterfacePtr<IMessageItem> item = messages->Messages(i);
        if (item && (item->GetDocument() == Path || item->GetText().contains(name)))
            said << item->GetMsgClass() + u' ' + item->GetText();
    }
    return said;
}

TEST(HostBadFilesChild, DISABLED_EachBadFileSaysWhyInItsWindowAndInTheMessagesPanel) {
    // A file of mode 000 is unreadable to a user; a test run as root gives up reading past it.
    ASSERT_TRUE(geteuid() != 0 || testing_support::DropFileAccessOverride());
    const QString folder = testing_support::MakeTempDir(QStringLiteral("badfiles"));
    QStringList paths;
    for (const TBadFile& file : cBadFiles) {
        const QString path = testing_support::WriteFile(folder + u'/' + QLatin1String(file.Name), file.Bytes);
        if (file.Unreadable) {
            ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
        }
        paths << path;
    }
    ASSERT_FALSE(QFile(paths[2]).open(QIODevice::ReadOnly)) << "the locked sheet cannot be read here";
    // A box of the opening is recorded and answered as it shows.
    host_driver::TShownDialogs dialogs;
    host_driver::TWorkspaceHost host(paths);
    std::cout << "Shown while opening: " << dialogs.Shown.join(u'\n').toStdString() << std::endl;
    QTreeView* tree = host_panels::ShowProjectsTree();
    ASSERT_TRUE(tree);
    for (size_t i = 0; i < std::size(cBadFiles); ++i) {
        const TBadFile& file = cBadFiles[i];
        const QString path = paths[int(i)];
        SCOPED_TRACE(file.Name);
        QString shown;
        if (file.View[0]) {
            QWidget* view = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return (view = ViewOf(file.View, QLatin1String(file.Name))) != nullptr; }, 20000));
            view->window()->resize(900, 500);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
            const QImage shot = view->window()->grab().toImage();
            host_panels::Save(shot, QStringLiteral("bad-file-") + QFileInfo(path).completeBaseName());
            // The banner is drawn across the view's top, and the view gives its text.
            const QPoint band = view->mapTo(view->window(), QPoint(20, 20));
            EXPECT_EQ(shot.pixelColor(band * shot.devicePixelRatio()), QColor(255, 240, 200));
            shown = view->accessibleDescription();
        } else {
            // The project's row in the Projects panel says it under the project.
            const QStringList captions = host_panels::Captions(tree);
            for (const QString& caption : captions)
                if (caption.contains(QLatin1String(file.Shown))) shown = caption.trimmed();
            EXPECT_FALSE(shown.isEmpty()) << captions.join(u'\n').toStdString();
            host_panels::Save(tree->window()->grab().toImage(),
                              QStringLiteral("bad-file-") + QFileInfo(path).completeBaseName());
        }
        EXPECT_TRUE(shown.contains(QLatin1String(file.Shown))) << shown.toStdString();
        const QStringList said = MessagesAbout(path);
        ASSERT_FALSE(said.isEmpty()) << "the Messages panel has its line";
        EXPECT_TRUE(said.join(u'\n').contains(QLatin1String(file.Said))) << said.join(u'\n').toStdString();
        // A view shows the reason the Messages panel has.
        if (file.View[0]) {
            const QString reason = shown.section(QStringLiteral(": "), 1);
            EXPECT_TRUE(said.filter(reason).size() > 0) << reason.toStdString() << "\n"
                                                        << said.join(u'\n').toStdString();
        }
        std::cout << file.Name << ": " << shown.toStdString() << "\n  " << said.join(u"\n  ").toStdString()
                  << "\n";
    }
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostBadFiles, EachBadFileSaysWhyInItsWindowAndInTheMessagesPanel) {
    host_driver::RunChildScenario(
        QStringLiteral("HostBadFilesChild.DISABLED_EachBadFileSaysWhyInItsWindowAndInTheMessagesPanel"),
        QString());
}

// The process's resident memory at its highest so far (kB).
double PeakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble();
    return 0;
}

// Sheets placing the next one twice, Count of them: the last is placed 2^(Count-1) times.
QStringList SheetChain(const QString& Folder, int Count) {
    QStringList paths;
    for (int i = 0; i < Count; ++i) {
        QByteArray text = "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n";
        for (const char* copy : {"a", "b"})
            if (i + 1 < Count)
                text += QStringLiteral(
                            "  (sheet (at %1 20) (size 20 10) (uuid %2%3)\n"
                            "    (property \"Sheet name\" \"Stage %2%3\" (id 0) (at 20 19 0))\n"
                            "    (property \"Sheet file\" \"Chain%4.kicad_sch\" (id 1) (at 20 31 0)))\n")
                            .arg(copy[0] == 'a' ? 20 : 60)
                            .arg(i)
                            .arg(QLatin1String(copy))
                            .arg(i + 1)
                            .toUtf8();
        paths << testing_support::WriteFile(Folder + QStringLiteral("/Chain%1.kicad_sch").arg(i),
                                            text + ")\n");
    }
    return paths;
}

// Hostile files opened from the command line in the running program: a sheet whose label and a
// board whose net are named by 60,000 open braces, a sheet of 40,000 nested ones, and the last
// of a chain of 32 sheets each placing the next twice (two thousand million placements). Each
// ends in an error that says where, in its window and in the Messages panel, soon and within
// bounded memory; the root of the chain opens as a sheet of its own, and the program goes on
// to open a sound sheet after them.
TEST(HostBadFilesChild, DISABLED_HostileKicadFilesEndInAnErrorWithItsPlace) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("hostile"));
    const QByteArray open(60000, '{');
    const QByteArray nested = QByteArray(20000, '{') + "x" + QByteArray(20000, '}');
    const QString label = testing_support::WriteFile(
        folder + QStringLiteral("/OpenBraces.kicad_sch"),
        "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n  (label \"" + open +
            "\" (at 50 50 0))\n)\n");
    const QString nestedSheet = testing_support::WriteFile(
        folder + QStringLiteral("/NestedBraces.kicad_sch"),
        "(kicad_sch (version 20211123) (generator eeschema)\n  (paper \"A4\")\n  (global_label \"" + nested +
            "\" (shape input) (at 50 50 0))\n)\n");
    const QString board = testing_support::WriteFile(folder + QStringLiteral("/OpenBraces.kicad_pcb"),
                                                     "(kicad_pcb (version 20211014) (generator pcbnew)\n  "
                                                     "(layers (0 \"F.Cu\" signal) (31 \"B.Cu\" signal))\n"
                                                     "  (net 0 \"\")\n  (net 1 \"" +
                                                         open + "\")\n)\n");
    const QStringList chain = SheetChain(folder, 32);
    struct TCase {
        QString Path;
        const char* View;
        QString Place, Reason; // where the file goes wrong (its name and line), and why
    };
    const TCase cases[] = {
        {label, "SchSheetView", QStringLiteral("OpenBraces.kicad_sch: line 3"),
         QStringLiteral("the name is 60000 characters long, longer than the 4096 a name may have")},
        {nestedSheet, "SchSheetView", QStringLiteral("NestedBraces.kicad_sch: line 3"),
         QStringLiteral("the name is 40001 characters long")},
        {board, "PcbBoardView", QStringLiteral("OpenBraces.kicad_pcb: line 4"),
         QStringLiteral("the net's name is 60000 characters long")},
        {chain.back(), "SchSheetView", QStringLiteral("Chain0.kicad_sch"),
         QStringLiteral("its sheets place Chain31.kicad_sch more than 10000 times")},
    };
    host_driver::TShownDialogs dialogs;
    host_driver::TWorkspaceHost host({});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path.toStdString());
        const QString name = QFileInfo(c.Path).fileName();
        QElapsedTimer opening;
        opening.start();
        host.Client().OpenDocumentsNamed({c.Path});
        QWidget* view = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (view = ViewOf(c.View, name)) != nullptr; }, 20000));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QString said = MessagesAbout(c.Path).join(u'\n');
                return said.contains(c.Place) && said.contains(c.Reason);
            },
            20000))
            << MessagesAbout(c.Path).join(u'\n').toStdString();
        const qint64 took = opening.elapsed();
        view->window()->resize(900, 500);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        host_panels::Save(view->window()->grab().toImage(), QStringLiteral("hostile-") +
                                                                QFileInfo(name).completeBaseName() + u'-' +
                                                                QFileInfo(name).suffix());
        EXPECT_TRUE(view->accessibleDescription().contains(c.Reason))
            << view->accessibleDescription().toStdString();
        std::printf("%s: the error in %lld ms, resident at most %.0f MB: %s\n", qPrintable(name), took,
                    PeakResidentKb() / 1024, qPrintable(MessagesAbout(c.Path).join(u'\n')));
    }
    // The checked build's sanitizer keeps shadow memory and freed blocks of its own beside the
    // program's: its bound is wider, still far below what an unbounded reading takes.
    constexpr double cBoundMb = testing_support::cCheckedBuild ? 2000 : 500;
    EXPECT_LT(PeakResidentKb() / 1024, cBoundMb) << "the hostile files held memory within bounds";
    // The root of the chain is a sheet of its own, and a sound sheet opens after them all.
    const QString sound = testing_support::WriteFile(folder + QStringLiteral("/Sound.kicad_sch"), cGoodSheet);
    host.Client().OpenDocumentsNamed({chain.front(), sound});
    for (const QString& path : {chain.front(), sound}) {
        QWidget* view = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (view = ViewOf("SchSheetView", QFileInfo(path).fileName())) != nullptr; }, 20000));
        EXPECT_TRUE(view->accessibleDescription().isEmpty()) << view->accessibleDescription().toStdString();
    }
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostBadFiles, HostileKicadFilesEndInAnErrorWithItsPlaceInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostBadFilesChild.DISABLED_HostileKicadFilesEndInAnErrorWithItsPlace"), QString());
}

} // namespace host_bad_files

namespace host_bad_files {

// A pipe named as a document, on the command line of the running program: the kind of file it
// is is told without waiting for a writer, and the program goes on.
TEST(HostBadFilesChild, DISABLED_APipeNamedAsADocumentIsNeverWaitedOn) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("pipes"));
    const QString pipe = folder + QStringLiteral("/waiting.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    host_driver::TShownDialogs dialogs;
    host_driver::TWorkspaceHost host({pipe});
    std::cout << "Shown while opening: " << dialogs.Shown.join(u'\n').toStdString() << std::endl;
    EXPECT_EQ(host.Client().GetDocumentKindFromDocumentPath(pipe), QStringLiteral("TEXT"));
}

TEST(HostBadFiles, APipeNamedAsADocumentIsNeverWaitedOn) {
    host_driver::RunChildScenario(
        QStringLiteral("HostBadFilesChild.DISABLED_APipeNamedAsADocumentIsNeverWaitedOn"), QString());
}

} // namespace host_bad_files
