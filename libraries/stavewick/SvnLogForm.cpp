/*
 * Builds the log window and fills it inside the constructor: the widgets come first, then the
 * whole log is read, then the columns are fitted to what was read. The read runs on the caller's
 * thread, so the dialog is complete before it can be shown, and nothing reads the log again later.
 * A failed read still leaves a dialog that can be closed, with the reason below the grid.
 */
#include "libraries/stavewick/SvnLogForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace stavewick {

TSvnLogForm::TSvnLogForm(const QString& ATitle, const QString& APathOrURL, QWidget* AParent)
    : QDialog(AParent) {
    setObjectName(QStringLiteral("SvnLogForm"));
    setWindowTitle(QStringLiteral("Subversion Log - ") + ATitle);
    resize(720, 360);
    auto* layout = new QVBoxLayout(this);
    auto* where = new QLabel(APathOrURL, this);
    where->setObjectName(QStringLiteral("Label_Target"));
    layout->addWidget(where);
    FGrid = new QTreeWidget(this);
    FGrid->setObjectName(QStringLiteral("Grid_Log"));
    FGrid->setRootIsDecorated(false);
    FGrid->setHeaderLabels({QStringLiteral("Revision"), QStringLiteral("Author"), QStringLiteral("Date"),
                            QStringLiteral("Message")});
    layout->addWidget(FGrid);
    FError = new QLabel(this);
    FError->setObjectName(QStringLiteral("Label_Error"));
    FError->setWordWrap(true);
    layout->addWidget(FError);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("Button_Close"));
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    try {
        TSvnClient client;
        for (const TSvnLogEntry& entry : client.Log(APathOrURL, 0)) {
            // Each revision keeps to one line of the grid: "Fix\nmore\n" loses its last line break
            // to the trim and becomes "Fix more".
            QString message = entry.Message.trimmed();
            message.replace(u'\n', u' ');
            auto* row = new QTreeWidgetItem(
                FGrid, {QString::number(entry.Revision), entry.Author,
                        entry.Date.isValid()
                            ? entry.Date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                            : QString(),
                        message});
            row->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        }
    } catch (const Exception& e) {
        FError->setText(e.Message());
    }
    // Runs after the rows are in, since the widths come from their contents. The message column is
    // left out and takes the remaining width as the last one.
    for (int column = 0; column < 3; ++column)
        FGrid->resizeColumnToContents(column);
}

} // namespace stavewick
