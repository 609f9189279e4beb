// Named menus: the file grammar, the entries left out for unregistered or hidden
// processes, and the menus the workspace module ships.
#include <gtest/gtest.h>

#include <QDir>
#include <QMenu>

#include "platform/Exception.h"
#include "rackmere/client/NamedMenus.h"
#include "testing/TestSupport.h"

namespace {

// Draws the parsed tree as text so one comparison covers captions, processes, parameters, order
// and nesting at once. Each level adds two spaces. An empty field keeps its bar, so the head of a
// submenu, which has no process, reads "New||" and cannot be mistaken for a command.
QString Shape(const std::vector<TNamedMenuEntry>& Entries, int Depth = 0) {
    QString text;
    for (const TNamedMenuEntry& e : Entries) {
        text += QString(Depth * 2, u' ') +
                (e.Separator ? QStringLiteral("-") : e.Caption + u'|' + e.Process + u'|' + e.Parameters) +
                u'\n';
        text += Shape(e.Children, Depth + 1);
    }
    return text;
}

// Draws a built menu in the same layout, from what Qt holds: text, separators and the enabled
// state. Processes and parameters do not show here, so the tests trigger actions to check those.
// The text is taken raw, so a doubled ampersand stays doubled.
QString Shape(const QMenu& Menu, int Depth = 0) {
    QString text;
    for (QAction* action : Menu.actions()) {
        text += QString(Depth * 2, u' ') + (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (!action->isEnabled()) text += QStringLiteral(" (disabled)");
        text += u'\n';
        // A plain action has no submenu and returns null here, which ends the descent.
        if (action->menu()) text += Shape(*action->menu(), Depth + 1);
    }
    return text;
}

} // namespace

// Parses each text and compares both the drawing and the number of errors. A bad line costs only
// itself: in the last case "Bad, NoColon" lacks the colon, ", A:X" the caption and "End, A:" the
// name after the colon, which makes three errors while "Good" is kept.
TEST(NamedMenus, LinesGiveEntriesSeparatorsAndIndentedSubmenus) {
    // Only the first two commas part the fields, so "K=1,2|X=3" stays whole as parameters. The
    // "\r" of a Windows line end must not stay on them. In the third case "Last" has no indent and
    // so closes "More" and "New" together.
    struct TCase {
        const char* Text;
        const char* Shape;
        int Errors;
    } const cases[] = {
        {"Close, Atlasdesk:CloseObject, ObjectKind=Document\r\n",
         "Close|Atlasdesk:CloseObject|ObjectKind=Document\n", 0},
        {"# comment\n\nSave, A:SaveObject\n-\nOpen, A:OpenObject, K=1,2|X=3\n",
         "Save|A:SaveObject|\n-\nOpen|A:OpenObject|K=1,2|X=3\n", 0},
        {"New\n  PCB, A:New, P=1\n  More\n    FPGA, A:New, P=2\nLast, A:L\n",
         "New||\n  PCB|A:New|P=1\n  More||\n    FPGA|A:New|P=2\nLast|A:L|\n", 0},
        {"Bad, NoColon\n, A:X\nGood, A:G\nEnd, A:\n", "Good|A:G|\n", 3},
    };
    for (const TCase& c : cases) {
        QStringList errors;
        const auto entries = ParseNamedMenu(QString::fromUtf8(c.Text), errors);
        EXPECT_EQ(Shape(entries).toStdString(), c.Shape) << c.Text;
        EXPECT_EQ(errors.size(), c.Errors) << errors.join(u'\n').toStdString();
    }
    QStringList errors;
    ParseNamedMenu(QStringLiteral("ok, A:B\nBad, NoColon\n"), errors);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("line 2: ")) << errors[0].toStdString();
}

// The text holds one entry for each reason to be left out or greyed, with separators placed so
// that the removals leave them leading, doubled or trailing.
TEST(NamedMenus, TheMenuAsksEachEntrysStateAndLeavesOutWhatCannotRun) {
    QStringList errors;
    const auto entries = ParseNamedMenu(QStringLiteral("-\nOpen, Atlasdesk:OpenObject, K=D\n"
                                                       "Hidden, Atlasdesk:HideObject\n-\n-\n"
                                                       "Elsewhere, Missing:Run\n"
                                                       "Off, Atlasdesk:SaveObject\n"
                                                       "Sub\n  Gone, Missing:Run\n-\n"),
                                        errors);
    ASSERT_TRUE(errors.isEmpty());
    QStringList asked, ran;
    TNamedMenuHost host;
    // The host is asked about the server, the part before the colon: "Missing:Run" is looked up as
    // "Missing".
    host.IsRegistered = [](const QString& Server) { return Server == "Atlasdesk"; };
    // The answer comes back through the references: Visible false drops the entry, Enabled false
    // keeps it greyed with Reason as its tip.
    host.State = [&](const QString& Process, const QString&, bool& Enabled, bool&, bool& Visible,
                     QString& Reason, QString&) {
        asked << Process;
        Visible = !Process.endsWith("HideObject");
        Enabled = !Process.endsWith("SaveObject");
        if (!Enabled) Reason = QStringLiteral("nothing to save");
        // Given on purpose for an enabled entry: its status tip must still come out empty below.
        if (Process.endsWith("OpenObject")) Reason = QStringLiteral("an entry that is on shows no reason");
    };
    host.Run = [&](const QString& Process, const QString& Parameters) { ran << Process + u' ' + Parameters; };
    const auto menu = BuildNamedMenu(entries, host);
    // The first "-" has nothing above it and goes. "Hidden" and "Elsewhere" drop out, so the two
    // separators between "Open" and "Off" become one. "Sub" loses its only entry and goes with it,
    // which leaves the last "-" trailing, so it goes too.
    EXPECT_EQ(Shape(*menu), "Open\n-\nOff (disabled)\n")
        << "no leading, doubled or trailing separators; empty submenus left out";
    EXPECT_EQ(menu->actions().last()->toolTip(), "nothing to save") << "the greyed entry's reason";
    EXPECT_EQ(menu->actions().last()->statusTip(), "nothing to save");
    EXPECT_EQ(menu->actions().first()->statusTip(), "");
    EXPECT_EQ(asked, (QStringList{"Atlasdesk:OpenObject", "Atlasdesk:HideObject", "Atlasdesk:SaveObject"}))
        << "processes of unregistered servers are not asked";
    // Run receives the process and the parameter text as the file wrote them.
    menu->actions().first()->trigger();
    EXPECT_EQ(ran, QStringList{"Atlasdesk:OpenObject K=D"});

    // A process its registered server does not run shows greyed with the reason, its state not
    // asked; the entries left out still are.
    asked.clear();
    // An empty answer means the process can run, and the entry goes on to its state. Any other
    // text greys the entry and becomes its tip.
    host.WhyNotRunnable = [](const QString& Process) {
        return Process.endsWith("SaveObject") ? QStringLiteral("no such process") : QString();
    };
    const auto greyed = BuildNamedMenu(entries, host);
    EXPECT_EQ(Shape(*greyed), "Open\n-\nOff (disabled)\n");
    EXPECT_EQ(greyed->actions().last()->toolTip(), "no such process");
    // QMenu hides the tool tips of its actions unless told otherwise, so without this the reason
    // would be set but not seen.
    EXPECT_TRUE(greyed->toolTipsVisible());
    EXPECT_EQ(greyed->actions().first()->toolTip(), "Open") << "Qt's own tool tip: the caption";
    // SaveObject is missing because WhyNotRunnable settled it first. HideObject is still asked,
    // since only its state can hide it.
    EXPECT_EQ(asked, (QStringList{"Atlasdesk:OpenObject", "Atlasdesk:HideObject"}));
}

// A "*" item shows the caption its state gives, one item a file of a list, and is left out
// while the state gives none: a submenu of such items alone goes with them.
TEST(NamedMenus, AStarItemShowsTheCaptionItsStateGives) {
    QStringList errors;
    const auto entries = ParseNamedMenu(QStringLiteral("Show Hidden Documents\n"
                                                       "  *, Atlasdesk:ShowHiddenDocument, Index=1\n"
                                                       "  *, Atlasdesk:ShowHiddenDocument, Index=2\n"
                                                       "  *, Atlasdesk:ShowHiddenDocument, Index=3\n"),
                                        errors);
    ASSERT_TRUE(errors.isEmpty());
    // Qt takes a single ampersand in a caption as the mark of a shortcut key, so a literal one
    // comes doubled, and the menu must pass it on unchanged.
    QStringList hidden{QStringLiteral("A.PcbDoc"), QStringLiteral("R&&D.SchDoc")}, ran;
    // IsRegistered is left unset and the items still appear, so an unset check rules nothing out.
    TNamedMenuHost host;
    host.State = [&](const QString&, const QString& Parameters, bool&, bool&, bool& Visible, QString&,
                     QString& Caption) {
        // Index counts from 1: "Index=2" gives 2 and so hidden[1]. With two names, "Index=3" is
        // past the end, and testing Visible first keeps the subscript in range.
        const int index = Parameters.section(u'=', 1).toInt();
        Visible = index <= hidden.size();
        if (Visible) Caption = hidden[index - 1];
    };
    host.Run = [&](const QString&, const QString& Parameters) { ran << Parameters; };
    const auto menu = BuildNamedMenu(entries, host);
    EXPECT_EQ(Shape(*menu), "Show Hidden Documents\n  A.PcbDoc\n  R&&D.SchDoc\n");
    // The second item runs with "Index=2": the caption is replaced, but the parameters stay those
    // of its own line.
    menu->actions().first()->menu()->actions().last()->trigger();
    EXPECT_EQ(ran, QStringList{"Index=2"});
    // The state callback holds the list by reference, so the next build finds all three items
    // hidden and the submenu empty.
    hidden.clear();
    EXPECT_EQ(Shape(*BuildNamedMenu(entries, host)), "");
}

// A module whose state or process fails (its interface answers a failure) costs neither the
// menu nor the program: the entry shows greyed with the reason, a failed run is reported, and
// the other entries go on.
TEST(NamedMenus, AFailingStateOrRunIsReportedAndTheMenuGoesOn) {
    QStringList errors;
    const auto entries = ParseNamedMenu(
        QStringLiteral(
            "Compile, Atlasdesk:Compile\nAnnotate, Atlasdesk:DocumentOptions\nSave, Atlasdesk:SaveObject\n"),
        errors);
    ASSERT_TRUE(errors.isEmpty());
    QStringList failed, ran;
    TNamedMenuHost host;
    // The other two entries leave the references untouched and still come out shown and enabled,
    // so those are the values an entry starts with.
    host.State = [](const QString& Process, const QString&, bool&, bool&, bool&, QString&, QString&) {
        if (Process.endsWith("DocumentOptions"))
            throw ESafecallException(E_UNEXPECTED, QStringLiteral("not supported"));
    };
    host.Run = [&](const QString& Process, const QString&) {
        ran << Process;
        if (Process.endsWith("Compile")) throw Exception(QStringLiteral("the project cannot be read"));
    };
    // Ran tells the two failures apart: false when the state threw while the menu was built, true
    // when the process threw after a click.
    host.Failed = [&](const QString& Process, const QString& Why, bool Ran) {
        failed << QStringLiteral("%1 %2: %3")
                      .arg(Process, Ran ? QStringLiteral("ran") : QStringLiteral("state"), Why);
    };
    const auto menu = BuildNamedMenu(entries, host);
    EXPECT_EQ(Shape(*menu), "Compile\nAnnotate (disabled)\nSave\n");
    EXPECT_EQ(menu->actions().at(1)->toolTip(), "not supported");
    // Triggering a disabled QAction does nothing, so "Annotate" can be in the loop without
    // reaching Run.
    for (QAction* action : menu->actions())
        action->trigger();
    // Compile is listed because the callback records it before throwing. SaveObject after it shows
    // that the exception did not escape the trigger and end the loop.
    EXPECT_EQ(ran, (QStringList{"Atlasdesk:Compile", "Atlasdesk:SaveObject"}))
        << "the greyed entry runs nothing";
    // The state failure comes first because it happens during the build, before anything is
    // triggered.
    EXPECT_EQ(failed.join(u'\n').toStdString(), "Atlasdesk:DocumentOptions state: not supported\n"
                                                "Atlasdesk:Compile ran: the project cannot be read");
}

TEST(NamedMenus, AMenuIsReadByNameOnlyAndTheShippedMenusParse) {
    const QString folder = testing_support::MakeTempDir() + u'/';
    std::vector<TNamedMenuEntry> entries;
    QString error;
    // A menu name must not be able to leave the folder, so a name with a path in it is refused, as
    // are an empty one and one that starts with a dot.
    for (const char* name : {"../Secret", "a/b", "", ".hidden"}) {
        EXPECT_FALSE(ReadNamedMenu(QString::fromLatin1(name), entries, error, folder)) << name;
        EXPECT_FALSE(error.isEmpty());
    }
    // A well-formed name without a file fails as well, and the error gives the file name with the
    // ".txt" that the reader adds.
    EXPECT_FALSE(ReadNamedMenu(QStringLiteral("Missing"), entries, error, folder));
    EXPECT_TRUE(error.contains("Missing.txt")) << error.toStdString();

    const QString shipped = QStringLiteral(RACKMERE_EXAMPLES_DIR "/../atlasdesk/System/Menus/");
    const QStringList names = QDir(shipped).entryList({"*.txt"});
    // The count is fixed, so adding or removing a shipped menu means changing it here.
    EXPECT_EQ(names.size(), 21);
    for (const QString& name : names) {
        // The reader wants the bare name and adds the extension itself, so ".txt" is taken off
        // first.
        ASSERT_TRUE(ReadNamedMenu(QFileInfo(name).completeBaseName(), entries, error, shipped))
            << error.toStdString();
        // The same string still held the text of the failed reads above, so a read that succeeds
        // must clear it.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_FALSE(entries.empty()) << name.toStdString();
    }
    // The database link editor's pop-up menu reaches the document's commands.
    ASSERT_TRUE(ReadNamedMenu(QStringLiteral("PUDatabaseLinkMenu"), entries, error, shipped));
    // The closing line break pins the end of the parameters; the indent is not part of the match,
    // so the entry may sit at any depth.
    EXPECT_TRUE(Shape(entries).contains(
        "Edit Component|Atlasdesk:ChangeObject|ObjectKind=DatabaseLink|Object=Component\n"))
        << Shape(entries).toStdString();
    ASSERT_TRUE(ReadNamedMenu(QStringLiteral("MNAtlasdeskMenu_Document"), entries, error, shipped));
    EXPECT_TRUE(Shape(entries).contains("Close|Atlasdesk:CloseObject|ObjectKind=Document\n"));
    // The project's annotation commands, in a submenu.
    ASSERT_TRUE(ReadNamedMenu(QStringLiteral("MNAtlasdeskMenu_PopupProject"), entries, error, shipped));
    // The two spaces before "Reset" match only when "Annotate" is at the top level and this is its
    // first entry.
    EXPECT_TRUE(Shape(entries).contains(
        "Annotate||\n  Reset Schematic "
        "Designators|Atlasdesk:DocumentOptions|ObjectKind=Project|Action=AnnotateReset\n"))
        << Shape(entries).toStdString();
}
