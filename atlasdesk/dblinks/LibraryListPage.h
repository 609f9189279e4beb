// The wizard page that lists the source libraries of a conversion: an explanation, the list
// with its columns, "&Add...", "&Remove" and "&Clear", and the destination folder. The
// controls carry the names the wizards' tests and users' scripts look them up by.
#pragma once

#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace atlasdesk {

struct TLibraryListPage {
    QWidget* Page;
    QTreeWidget* Grid_Libraries;
    QPushButton* Button_AddLibrary;
    QPushButton* Button_RemoveLibrary;
    QPushButton* Button_ClearLibraries;
    QLineEdit* Edit_LibraryTarget;
};

// The page "Sheet_Project", not yet placed in a wizard.
TLibraryListPage MakeLibraryListPage(const QString& Explanation, const QStringList& Columns);

} // namespace atlasdesk
