/*
 * Shows the workspace's output lines as read-only text, with searching, copying, clearing and
 * jumping to a position. The lines belong to a TOutputLines object: each change it signals makes
 * the form rebuild the whole text. Searches from the dialog button and from F3 both end in
 * FindDialogFind, which remembers the last match so that the next search goes on from there.
 * Positions count from 1, with 0 for no match, and are turned into Qt's zero-based ones only when
 * a cursor is set.
 */
#include "atlasdesk/panels/Form_Output.h"

#include <algorithm>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

#include "atlasdesk/panels/ProjectPanels.h"
#include "atlasdesk/workspace/OutputLines.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceInterface.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

QString Reversed(QString Text) {
    std::reverse(Text.begin(), Text.end());
    return Text;
}

} // namespace

// Returns the 1-based start of the match, or 0. Searching up reverses both text and needle, so
// that one forward search serves both directions. In "abcabc", "bc" is found downwards at 2, then
// at 5, then not at all.
int32_t FindInOutputText(const QString& Text, const QString& FindText, bool Down, bool Continuing,
                         bool MatchCase, int32_t LastMatch) {
    // Without an earlier match there is nothing to continue from.
    if (LastMatch == 0) Continuing = false;
    QString needle, haystack;
    int32_t offset = 0;
    if (Down) {
        needle = FindText;
        // The search resumes right behind the last match, so matches never overlap: after a match
        // at 2 of length 2, it starts at 4.
        offset = Continuing ? LastMatch + int32_t(FindText.size()) : 1;
        haystack = Continuing ? Text.mid(offset - 1) : Text;
    } else {
        needle = Reversed(FindText);
        // Upwards, offset is the length of the text still to search: after a match at 5, the first
        // four characters.
        offset = Continuing ? LastMatch - 1 : int32_t(Text.size());
        haystack = Reversed(Continuing ? Text.left(std::max(offset, 0)) : Text);
    }
    if (!MatchCase) {
        needle = needle.toUpper();
        haystack = haystack.toUpper();
    }
    // An offset of 0 comes from an empty text or a last match at the very start, with nothing left
    // above it.
    if (needle.isEmpty() || offset < 1) return 0;
    const int32_t p = int32_t(haystack.indexOf(needle)) + 1;
    if (p <= 0) return 0;
    // Maps the hit back to the full text. Upwards in "abcabc" after a match at 5, "abca" reversed
    // is "acba", "cb" sits at 2, and 4 - 2 - 2 + 2 gives 2.
    return Down ? p + offset - 1 : offset - p - int32_t(FindText.size()) + 2;
}

// ---------------------------------------------------------------------------------------

TOutputFindDialog::TOutputFindDialog(QWidget* Owner)
    : QDialog(Owner) {
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral("Find"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), this), 0, 0);
    Edit_FindText = new QLineEdit(this);
    Edit_FindText->setObjectName(QStringLiteral("Edit_FindText"));
    layout->addWidget(Edit_FindText, 0, 1);
    Button_FindNext = new QPushButton(QStringLiteral("&Find Next"), this);
    Button_FindNext->setObjectName(QStringLiteral("Button_FindNext"));
    // Lets Enter in the text field start the search.
    Button_FindNext->setDefault(true);
    layout->addWidget(Button_FindNext, 0, 2);
    CheckBox_MatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    CheckBox_MatchCase->setObjectName(QStringLiteral("CheckBox_MatchCase"));
    layout->addWidget(CheckBox_MatchCase, 1, 0, 1, 2);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* directionLayout = new QVBoxLayout(direction);
    Radio_Up = new QRadioButton(QStringLiteral("&Up"), direction);
    Radio_Up->setObjectName(QStringLiteral("Radio_Up"));
    Radio_Down = new QRadioButton(QStringLiteral("&Down"), direction);
    Radio_Down->setObjectName(QStringLiteral("Radio_Down"));
    Radio_Down->setChecked(true);
    directionLayout->addWidget(Radio_Up);
    directionLayout->addWidget(Radio_Down);
    layout->addWidget(direction, 1, 2);
}

// The two radio buttons share a parent and exclude each other, so reading one is enough.
bool TOutputFindDialog::Down() const {
    return Radio_Down->isChecked();
}

// ---------------------------------------------------------------------------------------

TOutputForm::TOutputForm(QWidget* Owner)
    : TWorkspacePanelForm(Owner) {
    setObjectName(QStringLiteral("OutputForm"));
    setWindowTitle(QStringLiteral("Output"));
    SetPanelName(cOutputViewName);
    resize(500, 260);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    OutputMemo = new QPlainTextEdit(this);
    OutputMemo->setObjectName(QStringLiteral("OutputMemo"));
    OutputMemo->setReadOnly(true);
    // Selections and the caret show although the text cannot be changed.
    OutputMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    OutputMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Keys go to the memo that has the focus, not to the form, so the form has to filter them
    // there.
    OutputMemo->installEventFilter(this);
    layout->addWidget(OutputMemo);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Adds a menu entry, names its action and connects it, with the form as context so that the
    // connection ends with the form.
    const auto item = [this](const char* Name, const QString& Caption, auto Handler) {
        QAction* action = PopupMenu->addAction(Caption);
        action->setObjectName(QString::fromLatin1(Name));
        connect(action, &QAction::triggered, this, Handler);
        return action;
    };
    FindMenuItem = item("FindMenuItem", QStringLiteral("&Find"), [this] { OpenFindDialog(); });
    SelectAll1 = item("SelectAll1", QStringLiteral("&Select All"), [this] { OutputMemo->selectAll(); });
    Copy1 = item("Copy1", QStringLiteral("&Copy"), [this] { OutputMemo->copy(); });
    ClearAll1 = item("ClearAll1", QStringLiteral("Clea&r"), [this] {
        // The lines are the workspace's: clearing the text clears them.
        OutputMemo->setReadOnly(false);
        OutputMemo->clear();
        OutputMemo->setReadOnly(true);
        if (FLines) FLines->Clear();
    });
    OutputMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(OutputMemo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu->popup(OutputMemo->mapToGlobal(At)); });

    FindDialog = new TOutputFindDialog(this);
    // The button always asks to continue; FindDialogFind turns that into a fresh search when there
    // is no last match.
    connect(FindDialog->Button_FindNext, &QPushButton::clicked, this, [this] {
        FindDialog->FindNext = true;
        FindDialogFind();
    });
}

// The old source is disconnected first, so that only one feeds the text. Null is allowed and
// leaves the memo empty.
void TOutputForm::FollowLines(TOutputLines* Lines) {
    if (FLines) disconnect(FLines, nullptr, this, nullptr);
    FLines = Lines;
    if (FLines) connect(FLines, &TOutputLines::Changed, this, [this] { Reload(); });
    Reload();
}

void TOutputForm::Reload() {
    QStringList lines;
    if (FLines)
        for (int32_t i = 0; i < FLines->Count(); ++i)
            lines << FLines->Line(i);
    // Each line break counts as one character in the positions that the jump methods take.
    OutputMemo->setPlainText(lines.join(u'\n'));
    // The newest line in view, from its start.
    OutputMemo->moveCursor(QTextCursor::End);
    OutputMemo->moveCursor(QTextCursor::StartOfLine);
    OutputMemo->horizontalScrollBar()->setValue(0);
}

// Forgetting the last match makes the next search start at the top, or at the bottom when
// searching up. The dialog does not block, so the search itself runs from its button.
void TOutputForm::OpenFindDialog() {
    FLastMatch = 0;
    FindDialog->FindNext = false;
    FindDialog->show();
    FindDialog->raise();
    FindDialog->Edit_FindText->setFocus();
}

// Also runs from F3 with the dialog hidden, using the text and options last set there. A failed
// search leaves FLastMatch at 0, so the next one starts over from the end it searches from.
void TOutputForm::FindDialogFind() {
    if (FLastMatch == 0) FindDialog->FindNext = false;
    const QString text = OutputMemo->toPlainText();
    const QString findText = FindDialog->Edit_FindText->text();
    // Taken before the search, as it also picks the message: "no further occurrences" is right
    // only after an earlier match.
    const bool continuing = FindDialog->FindNext;
    FLastMatch = FindInOutputText(text, findText, FindDialog->Down(), continuing,
                                  FindDialog->CheckBox_MatchCase->isChecked(), FLastMatch);
    if (FLastMatch > 0) {
        QTextCursor cursor(OutputMemo->document());
        // A match at 5 of length 2 selects from 4 to 6 in Qt's positions.
        cursor.setPosition(FLastMatch - 1);
        cursor.setPosition(FLastMatch - 1 + int(findText.size()), QTextCursor::KeepAnchor);
        OutputMemo->setTextCursor(cursor);
        OutputMemo->setFocus();
    } else if (!findText.isEmpty()) {
        ShowInfo(
            continuing
                ? QStringLiteral("There are no further occurrences of \"%1\" in the output.").arg(findText)
                : QStringLiteral("Could not find \"%1\" in the output.").arg(findText),
            QStringLiteral("Information"));
    }
    FindDialog->hide();
}

bool TOutputForm::GoToCharPosition(int64_t Position) {
    // Qt counts the closing paragraph mark too, so "abc" has 4 characters and position 4, behind
    // the last letter, is still valid.
    const int64_t length = OutputMemo->document()->characterCount();
    if (Position < 1 || Position > length) return false;
    OutputMemo->setFocus();
    QTextCursor cursor(OutputMemo->document());
    cursor.setPosition(int(Position - 1));
    OutputMemo->setTextCursor(cursor);
    OutputMemo->ensureCursorVisible();
    return true;
}

bool TOutputForm::SelectLineOfCharPosition(int64_t Position) {
    OutputMemo->setFocus();
    // The lower bound keeps the lookup index from going negative; the range itself is tested on
    // the next line.
    const QTextBlock line = OutputMemo->document()->findBlock(int(std::max<int64_t>(Position - 1, 0)));
    if (!line.isValid() || Position < 1 || Position > OutputMemo->document()->characterCount()) return false;
    QTextCursor cursor(line);
    // The block length includes its line end, which stays out of the selection: in "ab\ncd",
    // position 4 selects "cd".
    cursor.setPosition(line.position() + line.length() - 1, QTextCursor::KeepAnchor);
    OutputMemo->setTextCursor(cursor);
    OutputMemo->ensureCursorVisible();
    return true;
}

// A position out of range fails in the first call and selects nothing; otherwise the line
// selection replaces the caret set just before.
bool TOutputForm::ShowPosition(int64_t Position) {
    return GoToCharPosition(Position) && SelectLineOfCharPosition(Position);
}

bool TOutputForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == OutputMemo && Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // An exact comparison, so Ctrl+Shift+C and the like go on to the memo. Handled keys return
        // true, which keeps the memo from acting on them a second time.
        const bool ctrl = key->modifiers() == Qt::ControlModifier;
        if ((ctrl && (key->key() == Qt::Key_F || key->key() == Qt::Key_A || key->key() == Qt::Key_C)) ||
            (key->key() == Qt::Key_F3 && key->modifiers() == Qt::NoModifier)) {
            OutputMemoKeyDown(key);
            return true;
        }
    }
    return TWorkspacePanelForm::eventFilter(Watched, Event);
}

// Tests the key alone, since eventFilter has already checked the modifiers.
void TOutputForm::OutputMemoKeyDown(QKeyEvent* Event) {
    if (Event->key() == Qt::Key_F3) {
        FindDialog->FindNext = true;
        FindDialogFind();
    } else if (Event->key() == Qt::Key_F) {
        OpenFindDialog();
    } else if (Event->key() == Qt::Key_A) {
        OutputMemo->selectAll();
    } else if (Event->key() == Qt::Key_C) {
        OutputMemo->copy();
    }
}

TOutputForm* OutputPanel(TWorkspace& Workspace) {
    if (auto* form = dynamic_cast<TOutputForm*>(Workspace.Panel(cOutputPanelSlot))) return form;
    auto* form = new TOutputForm;
    Workspace.SetPanel(cOutputPanelSlot, form);
    // Called for its effect before Adapter() is read; the result is not used. If the adapter is of
    // another type, the form follows no lines and stays empty.
    Workspace.GetAdapter();
    if (auto* adapter = dynamic_cast<TWorkspaceAdapter*>(Workspace.Adapter()))
        form->FollowLines(&adapter->OutputLines());
    return form;
}

} // namespace atlasdesk
