/*
 * Builds one page on a four-column grid: the explanation and the list span the full width, the
 * three buttons share the next row from column 1 on, and the folder label and edit close it. It
 * creates and names the widgets but connects no signals, so the buttons do nothing until the
 * caller wires them.
 */
#include "atlasdesk/dblinks/LibraryListPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "atlasdesk/libupdate/NamedControl.h"

namespace atlasdesk {

TLibraryListPage MakeLibraryListPage(const QString& Explanation, const QStringList& Columns) {
    TLibraryListPage p{};
    // Created without a parent: it belongs to the caller until it is placed, and the child widgets
    // go with it.
    p.Page = Named(new QWidget, "Sheet_Project");
    auto* layout = new QGridLayout(p.Page);
    auto* text = new QLabel(Explanation, p.Page);
    text->setWordWrap(true);
    layout->addWidget(text, 0, 0, 1, 4);
    p.Grid_Libraries = Named(new QTreeWidget(p.Page), "Grid_Libraries");
    p.Grid_Libraries->setHeaderLabels(Columns);
    p.Grid_Libraries->setRootIsDecorated(false);
    p.Grid_Libraries->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(p.Grid_Libraries, 1, 0, 1, 4);
    p.Button_AddLibrary = Named(new QPushButton(QStringLiteral("&Add..."), p.Page), "Button_AddLibrary");
    p.Button_RemoveLibrary = Named(new QPushButton(QStringLiteral("&Remove"), p.Page), "Button_RemoveLibrary");
    p.Button_ClearLibraries = Named(new QPushButton(QStringLiteral("&Clear"), p.Page), "Button_ClearLibraries");
    layout->addWidget(p.Button_AddLibrary, 2, 1);
    layout->addWidget(p.Button_RemoveLibrary, 2, 2);
    layout->addWidget(p.Button_ClearLibraries, 2, 3);
    layout->addWidget(new QLabel(QStringLiteral("Destination Folder"), p.Page), 3, 0);
    p.Edit_LibraryTarget = Named(new QLineEdit(p.Page), "Edit_LibraryTarget");
    layout->addWidget(p.Edit_LibraryTarget, 3, 1, 1, 3);
    return p;
}

} // namespace atlasdesk
