// The log of a repository, a working copy or one of its files, newest first: "SvnLogForm"
// with the grid "Grid_Log" (revision, author, date, message) and "Button_Close"; a log
// that cannot be read shows why in "Label_Error".
#pragma once

#include <QDialog>

#include "libraries/stavewick/SvnClient.h"

class QLabel;
class QTreeWidget;

namespace stavewick {

class TSvnLogForm : public QDialog {
public:
    TSvnLogForm(const QString& ATitle, const QString& APathOrURL, QWidget* AParent = nullptr);
    QTreeWidget* Grid() const { return FGrid; }

private:
    QTreeWidget* FGrid = nullptr;
    QLabel* FError = nullptr;
};

} // namespace stavewick
