/*
 * Runs the button edits, the history edit, the file-drop edits and the file search, checking
 * texts, lists and events afterwards. The browsing edits are tested both with a browse callback
 * that stands in for the dialog and with a real QFileDialog, which a watcher set up before the
 * click answers. The history tests share the global XPHistoryEditRegKey and the current user's
 * registry, so each sets the root key before it loads or stores a list. The search tests build
 * their own folders and compare what is found with the files they put there.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "platform/Registry.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace {

// Counts runs of the virtual ButtonClick, so a test can tell the edit's own click from the
// OnButtonClick event that takes its place.
class CountingEdit : public TXPCustomButtonEdit {
public:
    int Clicks = 0;

protected:
    void ButtonClick() override { ++Clicks; }
};

TEST(XPButtonEdit, ButtonClickAndCtrlEnter) {
    CountingEdit edit;
    edit.Button()->click();
    EXPECT_EQ(edit.Clicks, 1) << "without OnButtonClick the edit's own click runs";
    QObject* sender = nullptr;
    edit.OnButtonClick = [&](QObject* s) { sender = s; };
    // The key goes to the edit, yet the event reports the button as sender, so a handler sees the
    // same sender for Ctrl+Enter as for a click.
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(sender, edit.Button()) << "with OnButtonClick only the event runs";
    EXPECT_EQ(edit.Clicks, 1);
    // Cleared so that a null sender after the next key press shows that nothing ran, not even by
    // keyboard, once the button is hidden.
    sender = nullptr;
    edit.SetShowButton(false);
    EXPECT_FALSE(edit.Button()->isVisible());
    QTest::keyClick(&edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(sender, nullptr);
}

TEST(XPButtonEdit, DirectoryAndFileNameStartFolders) {
    // A directory list starts browsing at its last entry. The chosen folder is appended when
    // several are allowed and replaces the whole text when not.
    EXPECT_EQ(DirectoryEditStartFolder("/a;/b"), "/b");
    EXPECT_EQ(DirectoryEditResult("/a;/b", "/c", true), "/a;/b;/c");
    EXPECT_EQ(DirectoryEditResult("/a;/b", "/c", false), "/c");
    // A bare name has no folder of its own, so the given start folder is used; a full path starts
    // in its own folder.
    EXPECT_EQ(FileNameEditStartFolder("name.txt", "/start"), "/start");
    EXPECT_EQ(FileNameEditStartFolder("/data/name.txt", "/start"), "/data");

    TXPDirectoryEdit dirs;
    dirs.MultipleDirs = true;
    dirs.setText("/a;/b");
    QString asked;
    dirs.BrowseFolder = [&](const QString& start) {
        asked = start;
        return QStringLiteral("/c");
    };
    // The callback gets "/b", the last of "/a;/b", and its answer "/c" is appended because
    // MultipleDirs is set.
    dirs.ClickButton();
    EXPECT_EQ(asked, "/b");
    EXPECT_EQ(dirs.text(), "/a;/b;/c");

    TXPFileNameEdit file;
    file.InitialDir = "/start";
    file.setText("plain.txt");
    QString folder, name;
    file.BrowseFile = [&](const QString& f, const QString& n) {
        folder = f;
        name = n;
        // A null string from the callback counts as a cancelled dialog.
        return QString();
    };
    file.ClickButton();
    EXPECT_EQ(folder, "/start");
    EXPECT_EQ(name, "plain.txt");
    EXPECT_EQ(file.text(), "plain.txt") << "a cancelled dialog keeps the text";
}

// The edit's own browse shows the desktop's file dialog with the Filter property written
// "Description|patterns|...", each line's patterns as the dialog reads them.
TEST(XPFileNameEdit, TheBrowseDialogListsFilesByEveryPatternOfTheFilter) {
    TXPFileNameEdit file;
    file.Filter = "BSDL files (*.bsd; *.bsdl)|*.bsd;*.bsdl|All files (*.*)|*.*";
    file.Title = "Select BSDL File";
    QStringList filters;
    // The first function picks the window and the second answers it. Both must be in place before
    // ClickButton, which does not return until the modal dialog is closed.
    const testing_support::TWhenWindowShows dialog(
        [](QWidget& Window) { return qobject_cast<QFileDialog*>(&Window) != nullptr; },
        [&](QWidget& Window) {
            filters = static_cast<QFileDialog&>(Window).nameFilters();
            static_cast<QDialog&>(Window).reject();
        });
    file.setText("plain.bsd");
    file.ClickButton();
    EXPECT_EQ(dialog.Shown, 1);
    // Qt separates patterns by spaces inside the parentheses, so "*.bsd;*.bsdl" becomes "(*.bsd
    // *.bsdl)" in place of the patterns written in the description.
    EXPECT_EQ(filters, QStringList({"BSDL files (*.bsd *.bsdl)", "All files (*.*)"}));
    EXPECT_EQ(file.text(), "plain.bsd") << "cancelled";
}

// The dialog starts on the filter FilterIndex counts from 1 and keeps the one the user ends
// on; a name typed without an extension takes DefaultExt. The folder browser of a directory
// edit without DialogText asks "Select Directory".
TEST(XPFileNameEdit, TheDialogStartsOnFilterIndexAndANameTakesDefaultExt) {
    const QString dir = testing_support::MakeTempDir(QStringLiteral("filter index"));
    TXPFileNameEdit file;
    file.Filter = "Text (*.txt)|*.txt|Logs (*.log)|*.log";
    file.FilterIndex = 2;
    file.DefaultExt = "log";
    file.UseSaveDialog = true;
    file.InitialDir = dir;
    QString started;
    {
        // Confined to this block because the second watcher below also matches any QFileDialog;
        // the two must not be active together.
        const testing_support::TWhenWindowShows dialog(
            [](QWidget& Window) { return qobject_cast<QFileDialog*>(&Window) != nullptr; },
            [&](QWidget& Window) {
                auto& files = static_cast<QFileDialog&>(Window);
                started = files.selectedNameFilter();
                // Moves from the second filter to the first, so FilterIndex has to change from 2
                // to 1 for the later check to hold.
                files.selectNameFilter(files.nameFilters().value(0));
                // Typed as the user does, without an extension.
                if (auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                    name->setText(QStringLiteral("report"));
                // QFileDialog makes done protected; through QDialog it is public, and being
                // virtual it still runs the file dialog's version.
                static_cast<QDialog&>(files).done(QDialog::Accepted);
            });
        file.ClickButton();
        ASSERT_EQ(dialog.Shown, 1);
    }
    EXPECT_EQ(started, "Logs (*.log)");
    // DefaultExt decides the extension: "report" becomes "report.log" although the text filter was
    // the last one selected.
    EXPECT_EQ(QFileInfo(file.text()).fileName(), "report.log");
    EXPECT_EQ(file.FilterIndex, 1) << "the filter the user ended on";

    TXPDirectoryEdit folder;
    QString caption;
    const testing_support::TWhenWindowShows browser(
        [](QWidget& Window) { return qobject_cast<QFileDialog*>(&Window) != nullptr; },
        [&](QWidget& Window) {
            caption = Window.windowTitle();
            static_cast<QDialog&>(Window).reject();
        });
    folder.ClickButton();
    EXPECT_EQ(caption, "Select Directory");
}

TEST(XPHistoryEdit, EnterMovesTextToTheTopAndTheListPersists) {
    XPHistoryEditRegKey = "Software\\Rackmere\\Forms\\";
    TXPHistoryEdit edit;
    edit.setObjectName("SearchEdit");
    edit.RegKey = "Find\\Recent";
    int hits = 0;
    edit.OnEnterHit = [&] { ++hits; };
    // The list goes from abc to xyz, abc and then to abc, xyz: a repeated text moves up instead of
    // appearing twice, but its Enter still fires OnEnterHit.
    for (const char* text : {"abc", "xyz", "abc"}) {
        edit.setEditText(text);
        QTest::keyClick(&edit, Qt::Key_Return);
    }
    EXPECT_EQ(edit.Items(), (QStringList{"abc", "xyz"}));
    EXPECT_EQ(hits, 3);
    edit.setEditText("");
    edit.HistoryChanged();
    EXPECT_EQ(edit.Items().size(), 2) << "an empty text adds nothing";

    edit.setEditText("cancelled");
    // A rejected form leaves its current text out of the history, while the entries made by Enter
    // are still in the registry afterwards.
    edit.FormClosed(QDialog::Rejected);
    TRegistry registry(HKEY_CURRENT_USER);
    // The last part of RegKey names the value and the rest the key, so "Find\\Recent" is the value
    // Recent under Find.
    ASSERT_TRUE(registry.OpenKeyReadOnly("Software\\Rackmere\\Forms\\Find"));
    EXPECT_TRUE(registry.ValueExists("Recent"));
    registry.CloseKey();

    // A second edit starts with no items, so whatever it lists must have come from the registry.
    TXPHistoryEdit reread;
    reread.RegKey = "Find\\Recent";
    reread.LoadHistory();
    EXPECT_EQ(reread.Items(), (QStringList{"abc", "xyz"}));
    reread.setEditText("accepted");
    // Accepting the form adds the current text without an Enter; loading again shows that it was
    // stored as well.
    reread.FormClosed(QDialog::Accepted);
    reread.LoadHistory();
    EXPECT_EQ(reread.Items().front(), "accepted");
}

TEST(XPHistoryEdit, LegacyKeyIsReadWhenTheCurrentOneIsMissing) {
    XPHistoryEditRegKey = "Software\\Rackmere\\Forms\\";
    TXPHistoryEdit edit;
    edit.RegKey = "Old\\List";
    {
        TRegistry registry(HKEY_CURRENT_USER);
        const QString legacy = edit.LegacyKeyString();
        // The legacy path also ends in the value's name, so the key to create is everything before
        // the last backslash.
        ASSERT_TRUE(registry.OpenKey(legacy.left(legacy.lastIndexOf('\\')), true));
        // The items are one string with a line break after each; the final break must not produce
        // an empty third item.
        registry.WriteString("List", "one\r\ntwo\r\n");
    }
    edit.LoadHistory();
    EXPECT_EQ(edit.Items(), (QStringList{"one", "two"}));
    TXPHistoryEdit none;
    none.RegKey = "Nothing\\Here";
    // Loading a list that is not in the registry must still remove items already shown.
    none.addItem("stale");
    none.LoadHistory();
    EXPECT_TRUE(none.Items().isEmpty());
}

TEST(XPHistoryEdit, FindFilesInFolder) {
    const QString dir = testing_support::MakeTempDir("find");
    for (const char* name : {"a.txt", "b.TXT", "c.log"})
        testing_support::WriteFile(dir + "/" + name, "x");
    // Masks are separated by ";;" and the full paths come back in upper case, which is why the
    // expected paths are converted whole, folder included.
    const QStringList found = FindFilesInFolder(dir, "*.txt;;*.TXT", false);
    EXPECT_EQ(found, (QStringList{(dir + "/A.TXT").toUpper(), (dir + "/B.TXT").toUpper()}));
    EXPECT_EQ(FindFilesInFolder(dir, "", false).size(), 3);
}

// Sends a drag of Data over the edit and drops it; true when the edit took the drop.
bool DropOn(QWidget& edit, const QMimeData& data) {
    const QPointF at(10, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &enter);
    // Qt delivers a drop only to a widget that accepted the drag on entry, so a refused entry ends
    // here as it would on screen.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&edit, &drop);
    return drop.isAccepted();
}

TEST(XPFileDropEdit, DroppedFilesReachOnDropFilesOnly) {
    TXPDirectoryEdit directory;
    TXPFileNameEdit fileName;
    for (TXPFileDropEdit* edit :
         {static_cast<TXPFileDropEdit*>(&directory), static_cast<TXPFileDropEdit*>(&fileName)}) {
        edit->setText("kept");
        QObject* sender = nullptr;
        QStringList dropped;
        edit->OnDropFiles = [&](QObject* s, const QStringList& files) {
            sender = s;
            dropped = files;
        };
        QMimeData files;
        // The space in the second name checks that paths arrive as plain local paths, not in URL
        // encoding.
        files.setUrls({QUrl::fromLocalFile("/tmp/a.bit"), QUrl::fromLocalFile("/tmp/dir b")});

        DropOn(*edit, files);
        EXPECT_EQ(sender, nullptr) << "AcceptFiles is off by default";

        edit->SetAcceptFiles(true);
        EXPECT_TRUE(DropOn(*edit, files));
        EXPECT_EQ(sender, edit);
        EXPECT_EQ(dropped, QStringList({"/tmp/a.bit", "/tmp/dir b"}));
        EXPECT_EQ(edit->text(), "kept") << "the drop leaves the text alone";

        // Forgets the sender of the accepted drop, which would otherwise look like a call for the
        // next one.
        sender = nullptr;
        QMimeData web;
        // One web link makes the whole drag unsuitable; the local file beside it is not delivered
        // on its own.
        web.setUrls({QUrl::fromLocalFile("/tmp/a.bit"), QUrl("https://example.org/x")});
        DropOn(*edit, web);
        EXPECT_EQ(sender, nullptr) << "a drag that is not all local files is no file drop";
    }
}

} // namespace

namespace {

TEST(XPFindFiles, MatchesByMaskAndAttributesAndGoesDownWhenAsked) {
    const QString root = testing_support::MakeTempDir("find") + "/";
    for (const char* path :
         {"a.txt", "B.TXT", "c.log", "noext", ".hidden.txt", "sub/d.txt", "sub/deeper/e.txt", ".git/f.txt"}) {
        const QString file = root + path;
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Makes a cycle, since sub/deeper/loop leads back to sub. A recursive search that followed it
    // would report d.txt and e.txt again under longer paths.
    QFile::link(root + "sub", root + "sub/deeper/loop");
    // "*.*" also matches noext, which has no dot. The attributes choose between files and folders,
    // and 0 finds nothing. The file .git/f.txt fits "?.txt" but is not expected, as the recursive
    // search does not enter .git.
    const struct {
        const char* Mask;
        int Attr;
        bool Recursive;
        QStringList Want;
    } cases[] = {
        {"*.txt", faAnyFile, false, {"a.txt", "B.TXT", ".hidden.txt"}},
        {"*.*", faArchive, false, {".hidden.txt", "a.txt", "B.TXT", "c.log", "noext"}},
        {"*.*", faDirectory, false, {".git", "sub"}},
        {"?.txt", faAnyFile, true, {"a.txt", "B.TXT", "sub/d.txt", "sub/deeper/e.txt"}},
        {"*.txt", 0, false, {}},
        {"nothing*", faAnyFile, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Mask);
        QStringList found;
        FindFilesToList(root + c.Mask, c.Attr, c.Recursive, found);
        QStringList want;
        for (const QString& w : c.Want)
            want << root + w;
        // Both lists are sorted the same way because the order in which a folder is read is not
        // part of the result.
        found.sort(Qt::CaseInsensitive);
        want.sort(Qt::CaseInsensitive);
        EXPECT_EQ(found, want);
    }
    EXPECT_EQ(FindFiles(root + "*.txt", faAnyFile, true, nullptr), 0) << "no callback, no search";
    int seen = 0;
    // Clearing go ends the current folder only, and the search still goes down into the others.
    // The root holds three matches but gives one, as do sub and sub/deeper: 3 in all, equal to the
    // number of calls.
    const int count =
        FindFiles(root + "*.txt", faAnyFile, true, [&](const QString&, const TSearchRec&, bool& go) {
            ++seen;
            go = false; // only the first of each folder
        });
    EXPECT_EQ(count, seen);
    EXPECT_EQ(count, 3)
        << "one in the root, one in sub, one in sub/deeper; the link back is not followed again";
    QStringList kept{"stale"};
    FindFilesToList(root + "missing/*.*", faAnyFile, false, kept);
    EXPECT_TRUE(kept.isEmpty()) << "the list is cleared even when nothing matches";
}

} // namespace
