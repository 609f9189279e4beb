// The text editor in the running program: Rackmere with the demo workspace; a double click on
// a VHDL document in the Projects panel opens it in the text editor (TextEdit.so, started by
// name), a search result and a cross-probe show their line there, an edit is saved with
// Ctrl+S in one step, and a place in a file that is not there is said, not dropped. Run in a
// child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTreeView>

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include "rackmere/tests/HostDriverSupport.h"
#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "testing/TestSupport.h"

namespace text_editor_host {

using namespace host_panels;

// The line (from 1) and column (from 1) of the editor's caret.
QString CaretOf(QsciScintilla* Editor) {
    int line = -1, column = -1;
    Editor->getCursorPosition(&line, &column);
    return QStringLiteral("%1:%2").arg(line + 1).arg(column + 1);
}

} // namespace text_editor_host

using namespace text_editor_host;

TEST(HostTextEditorChild, DISABLED_DocumentsOpenShowTheirPlaceAndSave) {
    const QString copy = host_driver::CopyOfDemoWorkspace();
    ASSERT_FALSE(copy.isEmpty());
    host_driver::TWorkspaceHost host({copy + QStringLiteral("/Demo.DsnWrk")});
    host_driver::TShownDialogs dialogs;
    rackmere::TServerViewPanelForm* projects = ShowProjectsFromTrayMenu();
    ASSERT_TRUE(projects);
    auto* tree = projects->findChild<QTreeView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(tree);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(projects));

    // A double click opens the VHDL source in the text editor, coloured as VHDL.
    ASSERT_TRUE(NodeOf(tree, QStringLiteral("Blinky.vhd")).isValid());
    DoubleClick(tree, NodeOf(tree, QStringLiteral("Blinky.vhd")));
    QsciScintilla* vhdl = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return (vhdl = ShownEditorOf(QStringLiteral("Blinky.vhd"))) != nullptr;
    })) << dialogs.Shown.join(u'\n').toStdString();
    const QString vhdPath = copy + QStringLiteral("/Blinky/Blinky.vhd");
    EXPECT_EQ(vhdl->text(), QString::fromUtf8(testing_support::ReadFile(vhdPath)));
    ASSERT_TRUE(vhdl->lexer());
    EXPECT_STREQ(vhdl->lexer()->language(), "VHDL");
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();

    // A find result shows its line and column (from 0 in the process), with the found text
    // selected.
    host.Send("Atlasdesk:ViewSearchResult",
              QStringLiteral("FileName=%1|X=11|Y=18|Length=5|LineStyle=Found").arg(vhdPath));
    EXPECT_EQ(CaretOf(vhdl), QStringLiteral("19:17"));
    EXPECT_EQ(vhdl->selectedText(), QStringLiteral("count"));
    vhdl->window()->resize(640, 480);
    Save(vhdl->window()->grab().toImage(), QStringLiteral("text-editor-search-result"));

    // A cross-probe opens a document not open yet at its place.
    const QString constraintPath = copy + QStringLiteral("/Blinky/Blinky.Constraint");
    host.Send("TEXTEDIT:CrossProbeNotify",
              QStringLiteral("TargetFilename=%1|FocusWindows=True|Kind=Position|LineNumber=2|ColumnNumber=20|"
                             "SelectionLength=10")
                  .arg(constraintPath));
    QsciScintilla* constraint = ShownEditorOf(QStringLiteral("Blinky.Constraint"));
    ASSERT_TRUE(constraint) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(constraint->selectedText(), QStringLiteral("TargetKind"));

    // An edit marks the document modified; Ctrl+S writes it in one step.
    const InterfacePtr<IServerDocument> document = host.Client().GetDocumentByPath(vhdPath);
    ASSERT_TRUE(document);
    EXPECT_FALSE(document->GetModified());
    vhdl->setCursorPosition(0, 0);
    vhdl->insert(QStringLiteral("-- Edited.\n"));
    EXPECT_TRUE(document->GetModified());
    QTest::keyClick(vhdl, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(document->GetModified()) << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(testing_support::ReadFile(vhdPath).startsWith("-- Edited.\n-- A counter"));
    EXPECT_TRUE(QDir(copy + QStringLiteral("/Blinky"))
                    .entryList({QStringLiteral("*.saving*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
    // As every save does, the file as it was is kept as a local-history version.
    QStringList versions;
    for (QDirIterator it(copy + QStringLiteral("/Blinky/History"), {QStringLiteral("Blinky.~(*).vhd.Zip")},
                         QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        versions << it.next();
    EXPECT_EQ(versions.size(), 1) << versions.join(u'\n').toStdString();

    // Another instance saves the file after this one (its stamp set back, so only the content
    // tells): Ctrl+S asks before saving over it, and the answer No keeps the other's text.
    const QDateTime stamp = QFileInfo(vhdPath).lastModified();
    testing_support::WriteFile(vhdPath, "-- Theirs.\n");
    {
        QFile file(vhdPath);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    vhdl->insert(QStringLiteral("-- Mine.\n"));
    dialogs.Shown.clear();
    QTest::keyClick(vhdl, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(
        dialogs.Shown.join(u'\n').contains(QStringLiteral("has been changed on disk since it was read")))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_EQ(testing_support::ReadFile(vhdPath), "-- Theirs.\n");
    EXPECT_TRUE(document->GetModified()) << "the edit is still to save";
    // The open file changed outside: once the save's question is gone, the watch of open
    // files asks whether to read it again; not reloaded, the edit stays.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return dialogs.Shown.join(u'\n').contains(QLatin1String("has been modified at")); }, 20000))
        << dialogs.Shown.join(u'\n').toStdString();
    EXPECT_TRUE(document->GetModified());
    dialogs.Shown.clear();

    // "Open" in a document's menu opens that document, not a file chooser.
    const QStringList menu =
        ChooseFromMenu(tree, NodeOf(tree, QStringLiteral("Blinky.edf")), QStringLiteral("Open"));
    EXPECT_TRUE(menu.contains(QStringLiteral("Open"))) << menu.join(u'|').toStdString();
    EXPECT_TRUE(ShownEditorOf(QStringLiteral("Blinky.edf"))) << dialogs.Shown.join(u'\n').toStdString();

    // A place in a file that is not there is said.
    host.Send("TEXTEDIT:CrossProbeNotify",
              QStringLiteral("TargetFilename=%1/Gone.vhd|LineNumber=1|ColumnNumber=0").arg(copy));
    EXPECT_TRUE(dialogs.Shown.join(u'\n').contains(
        QStringLiteral("Gone.vhd cannot be shown: the file does not exist")))
        << dialogs.Shown.join(u'\n').toStdString();
}

// A script in the text editor: a click in its margin sets a breakpoint of the scripting
// system, and the debugger's current line shows there.
TEST(HostTextEditorChild, DISABLED_ScriptsShowTheDebuggersBreakpointsAndCurrentLine) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("script"));
    const QString script =
        testing_support::WriteFile(folder + QStringLiteral("/Blink.pas"),
                                   "procedure Blink;\nvar i;\nbegin\n  i := 1;\n  i := i + 1;\nend;\n");
    host_driver::TWorkspaceHost host({script});
    host_driver::TShownDialogs dialogs;
    QsciScintilla* editor = ShownEditorOf(QStringLiteral("Blink.pas"));
    ASSERT_TRUE(editor) << dialogs.Shown.join(u'\n').toStdString();
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);
    const InterfacePtr<IBreakPoints> breakPoints = quillrun->GetBreakPoints();
    ASSERT_TRUE(breakPoints);

    // A click in the debug margin on line 4 sets a breakpoint there; a second clears it.
    emit editor->marginClicked(1, 3, Qt::NoModifier);
    EXPECT_TRUE(breakPoints->IsBreakPointEnabled(script, 3));
    EXPECT_TRUE(editor->markersAtLine(3) & (1 << 1)) << "the margin shows the breakpoint";
    emit editor->marginClicked(1, 3, Qt::NoModifier);
    EXPECT_FALSE(breakPoints->IsBreakPointEnabled(script, 3));
    EXPECT_FALSE(editor->markersAtLine(3) & (1 << 1));
    // One set by the scripting system shows too.
    breakPoints->AddBreakPoint(script, 4, QString(), true);
    EXPECT_TRUE(editor->markersAtLine(4) & (1 << 1));

    // The debugger's current line, shown through the scripting system.
    const InterfacePtr<IQuillrunDebugger> debugger = quillrun->GetDebugger();
    ASSERT_TRUE(debugger);
    EXPECT_TRUE(debugger->ShowExecutionPoint(QString(), script, 3));
    EXPECT_TRUE(editor->markersAtLine(3) & (1 << 2));
    int line = -1, column = -1;
    editor->getCursorPosition(&line, &column);
    EXPECT_EQ(line, 3);
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
    editor->window()->resize(480, 200);
    Save(editor->window()->grab().toImage(), QStringLiteral("text-editor-script-debug"));
}

// Every kind of script the scripting system runs opens coloured by its language (a keyword
// styled apart from a name), and a click in its margin sets a breakpoint of the scripting
// system.
TEST(HostTextEditorChild, DISABLED_EveryScriptKindIsColouredAndTakesBreakpoints) {
    struct TCase {
        const char* File;
        const char* Text;
        const char* Language;
        int KeywordAt, NameAt; // positions in the text
    } const cases[] = {
        {"Kinds.pas", "procedure Run;\nbegin\n  Total := 1;\nend;\n", "Pascal", 0, 10},
        {"Kinds.vbs", "Sub Run\n  Total = 1 ' one\nEnd Sub\n", "VBScript", 0, 4},
        {"Kinds.bas", "Sub Main\n  Dim Total\n  Total = 1\nEnd Sub\n", "VBScript", 11, 15},
        {"Kinds.js", "function Run() {\n  var total = 1;\n}\n", "JavaScript", 0, 9},
    };
    const QString folder = testing_support::MakeTempDir(QStringLiteral("kinds"));
    QStringList files;
    for (const TCase& c : cases)
        files << testing_support::WriteFile(folder + u'/' + QLatin1String(c.File), c.Text);
    host_driver::TWorkspaceHost host(files);
    host_driver::TShownDialogs dialogs;
    const InterfacePtr<IQuillrun> quillrun = GetQuillrunInterface();
    ASSERT_TRUE(quillrun);
    const InterfacePtr<IBreakPoints> breakPoints = quillrun->GetBreakPoints();
    ASSERT_TRUE(breakPoints);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(c.File);
        QsciScintilla* editor = ShownEditorOf(QLatin1String(c.File));
        ASSERT_TRUE(editor) << dialogs.Shown.join(u'\n').toStdString();
        ASSERT_TRUE(editor->lexer());
        EXPECT_EQ(QLatin1String(editor->lexer()->language()), QLatin1String(c.Language));
        editor->recolor();
        const auto styleAt = [editor](int Position) {
            return editor->SendScintilla(QsciScintilla::SCI_GETSTYLEAT, (unsigned long)Position);
        };
        EXPECT_NE(styleAt(c.KeywordAt), styleAt(c.NameAt)) << "the keyword is coloured";
        emit editor->marginClicked(1, 1, Qt::NoModifier);
        EXPECT_TRUE(breakPoints->IsBreakPointEnabled(files[int(i)], 1));
        EXPECT_TRUE(editor->markersAtLine(1) & (1 << 1)) << "the margin shows the breakpoint";
        if (QLatin1String(c.File) == QLatin1String("Kinds.vbs")) {
            editor->window()->resize(420, 140);
            Save(editor->window()->grab().toImage(), QStringLiteral("text-editor-vbscript"));
        }
    }
    EXPECT_TRUE(dialogs.Shown.isEmpty()) << dialogs.Shown.join(u'\n').toStdString();
}

TEST(HostTextEditorRun, RackmereOpensTextDocumentsInItsTextEditor) {
    host_driver::RunChildScenario(
        QStringLiteral("HostTextEditorChild.DISABLED_DocumentsOpenShowTheirPlaceAndSave"), QString());
    host_driver::RunChildScenario(
        QStringLiteral("HostTextEditorChild.DISABLED_ScriptsShowTheDebuggersBreakpointsAndCurrentLine"),
        QString());
    host_driver::RunChildScenario(
        QStringLiteral("HostTextEditorChild.DISABLED_EveryScriptKindIsColouredAndTakesBreakpoints"),
        QString());
}
