/*
 * Shows a modal, fixed-size dialog with a plain-text memo and a running line count, and hands the
 * edited text back through EditMultilineCaption. The constructor places the widgets and connects
 * the memo's changes to the count, while the dialog's end goes through CaptionEditRunner, so a
 * replaced runner can answer without a window being shown.
 */
#include "rtl/controls/edits/XPCapEditDlg.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/StringList.h"

std::function<int(TXPCaptionEditForm& Form)> CaptionEditRunner = [](TXPCaptionEditForm& Form) {
    return Form.exec();
};

TXPCaptionEditForm::TXPCaptionEditForm(QWidget* Parent)
    : QDialog(Parent)
    , Memo(new QPlainTextEdit(this))
    , LineCount(new QLabel(QStringLiteral("0 line(s)"), this))
    , OKButton(new QPushButton(QStringLiteral("&OK"), this))
    , CancelButton(new QPushButton(QStringLiteral("Cancel"), this)) {
    setObjectName("XPCaptionEditForm");
    setWindowTitle(QStringLiteral("Caption Editor"));
    setFixedSize(417 + 16, 265 + 16);
    auto* bevel = new QFrame(this); // drawn under the rest
    bevel->setObjectName("Bevel1");
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(8, 8, 417, 233);
    bevel->lower();
    LineCount->setObjectName("LineCount");
    LineCount->setGeometry(16, 16, 200, 13);
    Memo->setObjectName("Memo");
    Memo->setGeometry(16, 32, 401, 201);
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The memo has the focus while the user types, so its key presses are watched here, before the
    // memo handles them itself.
    Memo->installEventFilter(this);
    OKButton->setObjectName("OKButton");
    OKButton->setGeometry(264, 248, 75, 25);
    OKButton->setDefault(true);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setGeometry(344, 248, 75, 25);
    setTabOrder(OKButton, CancelButton);
    setTabOrder(CancelButton, Memo);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Memo, &QPlainTextEdit::textChanged, this, [this] { MemoChange(); });
    // The memo is last in the tab order but takes the focus at the start, so typing goes straight
    // into it.
    Memo->setFocus();
}

void TXPCaptionEditForm::MemoChange() {
    TStringList lines;
    lines.SetText(Memo->toPlainText());
    LineCount->setText(QStringLiteral("%1 line(s)").arg(lines.Count()));
}

bool TXPCaptionEditForm::eventFilter(QObject* Watched, QEvent* Event) {
    // Escape in the memo cancels; Enter stays in the memo as a new line.
    if (Watched == Memo && Event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
        CancelButton->click();
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

bool EditMultilineCaption(QString& Caption, QWidget* Parent) {
    TXPCaptionEditForm form(Parent);
    form.Memo->setPlainText(Caption);
    // From here the modified flag stands for edits made in the dialog. Undoing them all clears it
    // again, and OK then leaves Caption alone and returns false.
    form.Memo->document()->setModified(false);
    if (CaptionEditRunner(form) != QDialog::Accepted || !form.Memo->document()->isModified()) return false;
    Caption = form.Memo->toPlainText();
    return true;
}
