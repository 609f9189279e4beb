// The dialog in which the form designer edits a caption of several lines.
#pragma once

#include <functional>

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TXPCaptionEditForm : public QDialog {
public:
    explicit TXPCaptionEditForm(QWidget* Parent = nullptr);

    QPlainTextEdit* Memo;
    QLabel* LineCount;
    QPushButton* OKButton;
    QPushButton* CancelButton;

    // "<n> line(s)", counted as a string list counts the memo's lines.
    void MemoChange();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// Runs the dialog modally; tests replace it to answer the dialog.
extern std::function<int(TXPCaptionEditForm& Form)> CaptionEditRunner;

// The multi-line caption editor: true and the new caption when the dialog ends with OK and
// the text was modified; the caption is left alone otherwise.
bool EditMultilineCaption(QString& Caption, QWidget* Parent = nullptr);
