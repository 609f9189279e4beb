// The dialog that shows a failed statement while components are matched against a
// database, and lets the user go on or stop the whole update.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace atlasdesk {

class TDatabaseLookupErrorForm : public QDialog {
public:
    TDatabaseLookupErrorForm(const QString& Subject, const QString& Statement, const QString& Error,
                             QWidget* Parent = nullptr);

    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QLabel* Label2;
    QPlainTextEdit* Memo2;
    QPushButton* Button1;
    QPushButton* Button2;
};

// True when the user stopped (Cancel, or the window closed), false for Continue.
bool ShowDatabaseLookupError(const QString& Subject, const QString& Statement, const QString& Error);

} // namespace atlasdesk
