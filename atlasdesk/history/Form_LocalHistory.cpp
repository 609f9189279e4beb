/*
 * Shows the kept versions of one document in a modal dialog, where a version can be compared with
 * the file on disk, copied elsewhere or put back onto the document. Process_LocalHistory finds the
 * path and the manager and opens the form, whose Refresh fills the list. Each row carries its
 * version number, and the three actions start from the number of the current row. The manager does
 * the reading and writing of versions; comparing has it write a scratch copy, which
 * LineDifferences then sets against the document.
 */
#include "atlasdesk/history/Form_LocalHistory.h"

#include <algorithm>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/history/LocalHistoryImplementation.h"
#include "atlasdesk/model/InterfaceTypes.h"
#include "atlasdesk/processes/ProcessSupport.h"
#include "atlasdesk/projects/SequenceDiff.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessCall.h"

namespace atlasdesk {

namespace {

const char cCaption[] = "Local History";
// A role of its own above Qt's built-in ones, so the number is kept as an integer beside the text
// that the column shows.
constexpr int cNumberRole = Qt::UserRole + 1;

// Splits text so that line ends don't count as differences: "a\r\nb\n" and "a\nb" both give a, b.
// The newline that closes the last line would otherwise leave an extra empty entry; an empty line
// before it stays, and empty text gives no lines.
QList<QByteArray> LinesOf(const QByteArray& Text) {
    QList<QByteArray> lines = Text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    return lines;
}

// The path of the document a request aims at, empty without one.
QString TargetPath(const TProcessRequest& R) {
    return R.Document ? R.Document->FullPath() : QString();
}

} // namespace

// Lines are compared as bytes and decoded as UTF-8 only for display. Texts that differ just in
// CRLF against LF, or in the newline at the end, give an empty list.
QStringList LineDifferences(const QByteArray& Old, const QByteArray& Current) {
    const QList<QByteArray> before = LinesOf(Old), after = LinesOf(Current);
    // Equal lines get equal numbers, so that the difference of the numbers is that of the lines.
    QHash<QByteArray, int32_t> numbers;
    // The table is shared by both calls, which is what makes numbers comparable across the texts.
    // Old lines a, b, a become 0, 1, 0; current lines a, c then become 0, 2, because a is already
    // known and c is the third distinct line.
    const auto numbered = [&numbers](const QList<QByteArray>& Lines) {
        std::vector<int32_t> out;
        out.reserve(size_t(Lines.size()));
        for (const QByteArray& line : Lines) {
            auto at = numbers.constFind(line);
            // The size is taken before the insertion, so numbers run from 0 without gaps.
            if (at == numbers.constEnd()) at = numbers.insert(line, int32_t(numbers.size()));
            out.push_back(at.value());
        }
        return out;
    };
    const std::vector<int32_t> a = numbered(before), b = numbered(after);
    TDiff diff;
    if (!diff.Execute(a.data(), b.data(), int32_t(a.size()), int32_t(b.size()))) return {};
    QStringList out;
    // Where a run lies in the current text: its place in the old one moved by the runs before.
    int32_t shift = 0;
    for (const TDiffChange& change : diff.Changes()) {
        // An addition removes nothing and a deletion adds nothing; any other kind replaces Range
        // lines by as many new ones.
        const int32_t removed = change.Kind == eDiffAdd ? 0 : change.Range;
        const int32_t added = change.Kind == eDiffDelete ? 0 : change.Range;
        out << QStringLiteral("@@ version line %1, current line %2 @@")
                   .arg(change.X + 1)
                   .arg(change.X + shift + 1);
        // Comes after the header, since a run moves only the runs that follow it. This relies on
        // the changes coming in ascending order of X.
        shift += added - removed;
        for (int32_t i = 0; i < removed; ++i)
            out << QStringLiteral("- ") + QString::fromUtf8(before.value(change.X + i));
        for (int32_t i = 0; i < added; ++i)
            out << QStringLiteral("+ ") + QString::fromUtf8(after.value(change.Y + i));
    }
    return out;
}

// Manager must not be null, as it is used here and in Refresh without a check. Refresh comes last
// because it fills the grid, writes the status and switches the buttons, all of which have to
// exist by then.
TLocalHistoryForm::TLocalHistoryForm(const QString& DocumentPath,
                                     const InterfacePtr<ILocalHistoryManager>& Manager, QWidget* Parent)
    : QDialog(Parent)
    , FDocumentPath(DocumentPath)
    , FManager(Manager) {
    setObjectName(QStringLiteral("LocalHistoryForm"));
    setWindowTitle(QStringLiteral("Local History - ") + QFileInfo(DocumentPath).fileName());
    auto* layout = new QVBoxLayout(this);
    auto* where =
        new QLabel(QStringLiteral("Versions of %1, kept in %2 each time it is saved over.")
                       .arg(QDir::toNativeSeparators(DocumentPath),
                            QDir::toNativeSeparators(FManager->GetHistoryFolderForFile(DocumentPath))),
                   this);
    where->setObjectName(QStringLiteral("Label_Folder"));
    where->setWordWrap(true);
    layout->addWidget(where);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    // A splitter takes in its child widgets in the order they are created, so the list stands
    // above the differences.
    Grid_Versions = new QTreeWidget(splitter);
    Grid_Versions->setObjectName(QStringLiteral("Grid_Versions"));
    Grid_Versions->setRootIsDecorated(false);
    Grid_Versions->setHeaderLabels({QStringLiteral("Version"), QStringLiteral("Label"),
                                    QStringLiteral("Saved"), QStringLiteral("Stored Size")});
    Memo_Differences = new QPlainTextEdit(splitter);
    Memo_Differences->setObjectName(QStringLiteral("Memo_Differences"));
    Memo_Differences->setReadOnly(true);
    Memo_Differences->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo_Differences->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo_Differences->setPlaceholderText(
        QStringLiteral("Choose a version and Compare with Current to see its differences here."));
    splitter->setSizes({160, 200});
    // The stretch gives the splitter the extra height when the dialog grows.
    layout->addWidget(splitter, 1);
    Label_Status = new QLabel(this);
    Label_Status->setObjectName(QStringLiteral("Label_Status"));
    layout->addWidget(Label_Status);
    auto* buttons = new QHBoxLayout;
    Button_Compare = new QPushButton(QStringLiteral("&Compare with Current"), this);
    Button_Compare->setObjectName(QStringLiteral("Button_Compare"));
    Button_Restore = new QPushButton(QStringLiteral("Re&store To..."), this);
    Button_Restore->setObjectName(QStringLiteral("Button_Restore"));
    Button_Revert = new QPushButton(QStringLiteral("&Revert Document"), this);
    Button_Revert->setObjectName(QStringLiteral("Button_Revert"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button_Close"));
    buttons->addWidget(Button_Compare);
    buttons->addWidget(Button_Restore);
    buttons->addWidget(Button_Revert);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(Button_Compare, &QPushButton::clicked, this, &TLocalHistoryForm::CompareChosen);
    // The lambda calls RestoreChosen without an argument, so that its declared default applies; a
    // member pointer can't use default arguments.
    connect(Button_Restore, &QPushButton::clicked, this, [this] { RestoreChosen(); });
    connect(Button_Revert, &QPushButton::clicked, this, &TLocalHistoryForm::RevertChosen);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Keeps the buttons in step with the selection, also when Refresh selects a row itself.
    connect(Grid_Versions, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    connect(Grid_Versions, &QTreeWidget::itemDoubleClicked, this, &TLocalHistoryForm::CompareChosen);
    resize(640, 440);
    Refresh();
}

// Rebuilds the list from the manager, so it has to run again after anything that changes the
// versions. It also replaces the status text and selects the newest version, so a caller that
// needs the old choice must read it before.
void TLocalHistoryForm::Refresh() {
    Grid_Versions->clear();
    const InterfacePtr<IDocumentBackups> versions = FManager->GetDocumentHistory(FDocumentPath);
    // A document without a history object is treated as one with no versions.
    const int32_t count = versions ? versions->GetBackupCount() : 0;
    // Newest first: the version a user looks for is mostly the last one.
    for (int32_t i = count - 1; i >= 0; --i) {
        const QString path = versions->GetBackup(i);
        QString name, label;
        int32_t number = 0;
        // Files whose names don't parse as a version get no row, because without a number they
        // couldn't be restored.
        if (!FManager->ParseVersionFileName(path, name, label, number)) continue;
        const QFileInfo file(path);
        auto* row = new QTreeWidgetItem(Grid_Versions);
        row->setText(0, QString::number(number));
        row->setData(0, cNumberRole, number);
        row->setText(1, label);
        row->setText(2, QLocale().toString(file.lastModified(), QLocale::ShortFormat));
        row->setText(3, QLocale().formattedDataSize(file.size()));
        row->setToolTip(0, QDir::toNativeSeparators(path));
    }
    // The widths depend on the contents, so this follows the filling.
    for (int c = 0; c < Grid_Versions->columnCount(); ++c)
        Grid_Versions->resizeColumnToContents(c);
    if (Grid_Versions->topLevelItemCount() > 0) Grid_Versions->setCurrentItem(Grid_Versions->topLevelItem(0));
    Label_Status->setText(count == 0   ? QStringLiteral("No versions yet: one is kept each time the document "
                                                          "is saved over its file.")
                          : count == 1 ? QStringLiteral("1 version kept.")
                                       : QStringLiteral("%1 versions kept.").arg(count));
    // With an empty list no row is selected, so the buttons are set here explicitly.
    UpdateButtons();
}

// 0 means that no row is current; callers act only on numbers above 0.
int32_t TLocalHistoryForm::ChosenVersion() const {
    const QTreeWidgetItem* row = Grid_Versions->currentItem();
    return row ? row->data(0, cNumberRole).toInt() : 0;
}

// The three actions all need a version, so they are enabled together, and while they are disabled
// their tooltip gives the reason.
void TLocalHistoryForm::UpdateButtons() {
    const bool chosen = ChosenVersion() > 0;
    const QString why = chosen ? QString() : QStringLiteral("Choose a version in the list first");
    for (QPushButton* button : {Button_Compare, Button_Restore, Button_Revert}) {
        button->setEnabled(chosen);
        button->setToolTip(why);
    }
}

void TLocalHistoryForm::CompareChosen() {
    const int32_t number = ChosenVersion();
    if (number <= 0) return;
    // The folder and the copy in it are deleted when the method returns, on the early returns too.
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QFileInfo(FDocumentPath).fileName());
    QByteArray old, current;
    QString error;
    // The order matters: the copy is written only if the folder exists and read only if it was
    // written. error is filled by the reading alone, so the message ends without a detail when an
    // earlier step failed.
    if (!scratch.isValid() || !FManager->RestoreVersion(FDocumentPath, number, copy) ||
        !ReadWholeFile(copy, old, error)) {
        Memo_Differences->setPlainText(QStringLiteral("Version %1 could not be read from its archive%2.")
                                           .arg(number)
                                           .arg(error.isEmpty() ? QString() : QStringLiteral(": ") + error));
        return;
    }
    // Reads the file on disk, so edits not yet saved in an editor don't show in the differences.
    if (!ReadWholeFile(FDocumentPath, current, error)) {
        Memo_Differences->setPlainText(QStringLiteral("The document could not be read: ") + error);
        return;
    }
    const QStringList lines = LineDifferences(old, current);
    Memo_Differences->setPlainText(
        lines.isEmpty() ? QStringLiteral("Version %1 and the document on disk are the same.").arg(number)
                        : QStringLiteral("Version %1 (-) against the document on disk (+):\n").arg(number) +
                              lines.join(u'\n'));
}

// Writes the chosen version to Destination and asks for a path only if that is empty. Returns true
// only when the copy was written; a cancelled dialog gives false without a message.
bool TLocalHistoryForm::RestoreChosen(QString Destination) {
    const int32_t number = ChosenVersion();
    if (number <= 0) return false;
    if (Destination.isEmpty()) {
        const QFileInfo document(FDocumentPath);
        // The proposed name puts the version before the last suffix: version 3 of top.vhd becomes
        // "top (version 3).vhd", in the document's folder.
        Destination = QFileDialog::getSaveFileName(
            this, QStringLiteral("Restore Version %1 To").arg(number),
            document.absolutePath() + u'/' + document.completeBaseName() +
                QStringLiteral(" (version %1).").arg(number) + document.suffix());
        if (Destination.isEmpty()) return false;
    }
    // Both paths are made absolute first, so a relative spelling of the document's path is caught
    // as well. The check covers paths from the dialog and from the caller alike.
    if (QFileInfo(Destination).absoluteFilePath() == QFileInfo(FDocumentPath).absoluteFilePath()) {
        ShowError(QStringLiteral("Restore writes a copy beside the document; Revert Document puts a version "
                                 "onto the document itself."),
                  QLatin1String(cCaption));
        return false;
    }
    if (!FManager->RestoreVersion(FDocumentPath, number, Destination)) {
        ShowError(QStringLiteral("Version %1 could not be restored to %2").arg(number).arg(Destination),
                  QLatin1String(cCaption));
        return false;
    }
    Label_Status->setText(QStringLiteral("Version %1 restored to %2.").arg(number).arg(Destination));
    return true;
}

void TLocalHistoryForm::RevertChosen() {
    // The number is read once, before the question and before Refresh moves the selection to the
    // newest row, so the final message names the version that was chosen.
    const int32_t number = ChosenVersion();
    if (number <= 0) return;
    if (!ConfirmNoYesWithCaption(QLatin1String(cCaption),
                                 QStringLiteral("Revert %1 to version %2?\nThe document as it is now is kept "
                                                "as a new version first.")
                                     .arg(QFileInfo(FDocumentPath).fileName())
                                     .arg(number)))
        return;
    if (!FManager->RevertToVersion(FDocumentPath, number)) {
        ShowError(QStringLiteral("%1 could not be reverted to version %2").arg(FDocumentPath).arg(number),
                  QLatin1String(cCaption));
        return;
    }
    // Refresh writes its own status text, so the message about the revert has to be set after it.
    Refresh();
    Label_Status->setText(QStringLiteral("Reverted to version %1; an editor that shows the document reads "
                                         "it again when it asks to reload.")
                              .arg(number));
}

void Process_LocalHistory(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call) {
    const TProcessRequest R(Context, Call.Parameters().GetState_ToString());
    const QString path = TargetPath(R);
    // The same test as in State_LocalHistory, made again here because the file can disappear after
    // the state was asked for.
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        ShowInfo(
            QStringLiteral("The document has no file yet: its local history begins with its first save."),
            QLatin1String(cCaption));
        return;
    }
    const InterfacePtr<ILocalHistoryManager> manager = WorkspaceLocalHistory();
    // The form uses its manager without a check, so a missing one has to be stopped here.
    if (!manager) {
        ShowError(QStringLiteral("The workspace keeps no local history"), QLatin1String(cCaption));
        return;
    }
    // exec blocks until the dialog is closed, so the form can live on the stack.
    TLocalHistoryForm form(path, manager);
    form.exec();
}

// Enables the command only for a document whose path is an existing file. One without a path, or
// whose file is gone, gets the reason instead.
void State_LocalHistory(const TProcessRequest& R, TProcessState& S) {
    const QString path = TargetPath(R);
    S.Enabled = !path.isEmpty() && QFileInfo(path).isFile();
    if (!S.Enabled)
        S.Reason = QStringLiteral("The document has no file yet; its history begins with its first save");
}

} // namespace atlasdesk
