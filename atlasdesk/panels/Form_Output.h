// The Output panel: the workspace's output lines in a read-only text area with find (up and
// down, with or without case), select all, copy and clear, and the positions the "View"
// process goes to.
#pragma once

#include <QDialog>
#include <QPointer>

#include "atlasdesk/panels/WorkspacePanelForm.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;

namespace atlasdesk {

class TOutputLines;
class TWorkspace;

inline const QString cOutputViewName = QStringLiteral("Output");

// One step of the find: the text searched, the find text, its direction, whether it
// continues from the last match (1-based, 0 for none) and the case rule. Answers the new
// last match, 0 on a miss.
int32_t FindInOutputText(const QString& Text, const QString& FindText, bool Down, bool Continuing,
                         bool MatchCase, int32_t LastMatch);

// The find dialog of the panel; it has no whole-word option.
class TOutputFindDialog : public QDialog {
public:
    explicit TOutputFindDialog(QWidget* Owner);
    QLineEdit* Edit_FindText;
    QCheckBox* CheckBox_MatchCase;
    QRadioButton* Radio_Up;
    QRadioButton* Radio_Down;
    QPushButton* Button_FindNext;
    // Set by Find Next and F3, cleared for a fresh search.
    bool FindNext = false;
    bool Down() const;
};

class TOutputForm : public TWorkspacePanelForm {
public:
    explicit TOutputForm(QWidget* Owner = nullptr);
    // Shows the lines and follows their changes; nil shows nothing.
    void FollowLines(TOutputLines* Lines);

    QPlainTextEdit* OutputMemo;
    QMenu* PopupMenu;
    QAction* FindMenuItem;
    QAction* SelectAll1;
    QAction* Copy1;
    QAction* ClearAll1;
    TOutputFindDialog* FindDialog;
    int32_t LastMatch() const { return FLastMatch; }

    // Opens the find dialog afresh: the next Find Next starts at the top (or the bottom).
    void OpenFindDialog();
    void FindDialogFind();
    // 1-based character positions of the whole text; false when outside it.
    bool GoToCharPosition(int64_t Position);
    bool SelectLineOfCharPosition(int64_t Position);
    // The "View" process's output position: the line holding it, selected.
    bool ShowPosition(int64_t Position);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void OutputMemoKeyDown(QKeyEvent* Event);
    void Reload();
    QPointer<TOutputLines> FLines;
    int32_t FLastMatch = 0;
};

// The Output panel of the workspace, made and put in its slot on the first call, showing the
// workspace's output lines.
TOutputForm* OutputPanel(TWorkspace& Workspace);

} // namespace atlasdesk
