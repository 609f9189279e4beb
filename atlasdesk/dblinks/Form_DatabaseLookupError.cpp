/*
 * Tells the user that a statement failed during an update and turns the answer into one flag: go
 * on or stop. ShowDatabaseLookupError first offers the question to the dialog hook and builds the
 * form only when no hook answers. In the form the two buttons end the dialog with accept or
 * reject, and whatever is not an accept counts as a stop.
 */
#include "atlasdesk/dblinks/Form_DatabaseLookupError.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

TDatabaseLookupErrorForm::TDatabaseLookupErrorForm(const QString& Subject, const QString& Statement,
                                                   const QString& Error, QWidget* Parent)
    : QDialog(Parent) {
    setObjectName(QStringLiteral("DatabaseLookupErrorForm"));
    setWindowTitle(QStringLiteral("Error while updating ") + Subject);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("There was an error while updating ") + Subject +
                            QStringLiteral(". The following SQL statement:"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Memo1 = new QPlainTextEdit(Statement, this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Label2 = new QLabel(QStringLiteral("Generated this error:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Memo2 = new QPlainTextEdit(Error, this);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Continue"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    // Enter presses Continue. Escape and closing the window end in reject, the same as Cancel.
    Button2->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    for (QWidget* widget : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Memo1),
                            static_cast<QWidget*>(Label2), static_cast<QWidget*>(Memo2)})
        layout->addWidget(widget);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    resize(480, 320);
}

bool ShowDatabaseLookupError(const QString& Subject, const QString& Statement, const QString& Error) {
    TDialogRequest request;
    request.Caption = QStringLiteral("Error while updating ") + Subject;
    // Statement and error go to the hook as one text, and its mbOK stands for the form's Continue.
    request.Msg = Statement + QStringLiteral("\nGenerated this error:\n") + Error;
    request.Kind = mtError;
    request.Buttons = TMsgDlgButtons{mbCancel, mbOK};
    int32_t answer = mrNone;
    // Only mrOk means go on. An answer left at mrNone, or set to mrCancel, gives true and so stops
    // the update.
    if (AnswerByDialogHook(request, answer)) return answer != mrOk;
    TDatabaseLookupErrorForm form(Subject, Statement, Error);
    return form.exec() != QDialog::Accepted;
}

} // namespace atlasdesk
