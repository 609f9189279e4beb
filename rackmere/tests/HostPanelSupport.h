// What the host cases of the workspace's panels share: the host's window of a view, the
// nodes of the Projects panel by caption, its named menus chosen from as a user would (with
// a picture of the open menu), and screenshots.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>

#include <QAbstractItemModel>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QTreeView>

#include <QAbstractButton>
#include <QDialog>
#include <QTest>

#include <Qsci/qsciscintilla.h>

#include "rackmere/forms/Form_InstrumentHolder.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rackmere/forms/tests/HostGuiHelpers.h"
#include "testing/TestSupport.h"

namespace host_panels {

// The host's window of a view, shown or not.
inline rackmere::TServerViewPanelForm* ViewWindow(const QString& Name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* form = dynamic_cast<rackmere::TServerViewPanelForm*>(widget))
            if (form->View && form->View->GetViewName() == Name) return form;
    return nullptr;
}

// The running host's Projects window, opened from the tray's menu as a user does and sized
// for its screenshots; nil when the menu has no such entry.
inline rackmere::TServerViewPanelForm* ShowProjectsFromTrayMenu() {
    rackmere::TMainForm* main = rackmere::MainForm();
    if (!main) return nullptr;
    main->show();
    if (!main->PopupMenuPopup()) return nullptr;
    QAction* projects = gui_fakes::MenuItem(main->PopupMenu, QStringLiteral("Projects"));
    if (!projects) return nullptr;
    projects->trigger();
    rackmere::TServerViewPanelForm* window = ViewWindow(QStringLiteral("Projects"));
    if (window) window->resize(340, 460);
    return window;
}

// The Projects window's tree, shown from the tray's menu and exposed; nil without it.
inline QTreeView* ShowProjectsTree(rackmere::TServerViewPanelForm** Window = nullptr) {
    rackmere::TServerViewPanelForm* projects = ShowProjectsFromTrayMenu();
    if (Window) *Window = projects;
    auto* tree = projects ? projects->findChild<QTreeView*>(QStringLiteral("MainGrid")) : nullptr;
    return tree && QTest::qWaitForWindowExposed(projects) ? tree : nullptr;
}

// Clicks the button; each modal dialog the click shows is closed with its reject and its
// title listed.
inline QStringList ClickRejectingModals(QAbstractButton* Button) {
    QStringList modals;
    QTimer closeModals;
    QObject::connect(&closeModals, &QTimer::timeout, [&] {
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modals << modal->windowTitle();
            modal->reject();
        }
    });
    closeModals.start(50);
    QTest::mouseClick(Button, Qt::LeftButton, {}, QPoint(5, Button->height() / 2));
    closeModals.stop();
    return modals;
}

inline QModelIndex NodeOf(QTreeView* Tree, const QString& Caption) {
    QAbstractItemModel* model = Tree->model();
    return model
        ->match(model->index(0, 0), Qt::DisplayRole, Caption, 1, Qt::MatchRecursive | Qt::MatchFixedString)
        .value(0);
}

// A double click on the node as the view receives it from the mouse.
inline void DoubleClick(QTreeView* View, const QModelIndex& Node) {
    const QPointF at = View->visualRect(Node).center();
    const QPointF global = View->viewport()->mapToGlobal(at);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
        QApplication::sendEvent(View->viewport(), &event);
    }
}

// The text editor's control in the shown window of the file (by its name), or none.
inline QsciScintilla* ShownEditorOf(const QString& FileName) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowTitle().contains(FileName))
            if (auto* editor = widget->findChild<QsciScintilla*>(QStringLiteral("Editor"))) return editor;
    return nullptr;
}

inline QStringList Captions(QTreeView* Tree) {
    QStringList captions;
    std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& Parent, int Depth) {
        for (int row = 0; row < Tree->model()->rowCount(Parent); ++row) {
            const QModelIndex index = Tree->model()->index(row, 0, Parent);
            captions << QString(Depth * 2, u' ') + index.data().toString();
            walk(index, Depth + 1);
        }
    };
    walk(QModelIndex(), 0);
    return captions;
}

// A drag of one node onto another as the view receives it.
inline bool Drag(QTreeView* Tree, const QString& Dragged, const QString& Onto) {
    const QModelIndex source = NodeOf(Tree, Dragged);
    const QModelIndex target = NodeOf(Tree, Onto);
    if (!source.isValid() || !target.isValid()) return false;
    std::unique_ptr<QMimeData> data(Tree->model()->mimeData({source}));
    const QPoint at = Tree->visualRect(target).center();
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(Tree->viewport(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(Tree->viewport(), &drop);
    return true;
}

// The window's picture with the open menu drawn where it pops up.
inline QImage WithMenu(QWidget* Window, QMenu* Menu) {
    QImage picture = Window->grab().toImage();
    QPainter painter(&picture);
    Menu->adjustSize();
    const QPixmap menu = Menu->grab();
    // Where the menu popped up, kept inside the picture.
    QPoint at = Window->mapFromGlobal(Menu->pos());
    at.setX(std::clamp(at.x(), 0, std::max(0, picture.width() - menu.width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, picture.height() - menu.height())));
    painter.drawPixmap(at, menu);
    painter.setPen(Qt::darkGray);
    painter.drawRect(QRect(at, menu.size()).adjusted(0, 0, -1, -1));
    return picture;
}

inline void Save(const QImage& Picture, const QString& Name) {
    QDir().mkpath(testing_support::ScreenshotsDir());
    EXPECT_TRUE(Picture.save(testing_support::ScreenshotsDir() + u'/' + Name + QStringLiteral(".png")));
}

// Right-clicks the widget at the point; when a menu shows, its entry of that caption is
// chosen (a path through submenus: "Reports/Bill of Materials..."). Answers the menu's
// captions; empty when none showed. Chosen tells whether an enabled entry was there to choose.
// A widget whose menu shows from a later event is given up to Wait milliseconds for it.
inline QStringList ChooseFromMenuAt(QWidget* Target, const QPoint& At, const QString& Caption,
                                    const QString& Shot = QString(), bool* Chosen = nullptr, int Wait = 0) {
    QStringList seen;
    if (Chosen) *Chosen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        poll.stop();
        for (QAction* action : menu->actions())
            seen << (action->isSeparator() ? QStringLiteral("-") : action->text());
        if (!Shot.isEmpty()) Save(WithMenu(Target->window(), menu), Shot);
        QAction* chosen = nullptr;
        QMenu* level = menu;
        for (const QString& caption : Caption.split(u'/')) {
            chosen = level ? gui_fakes::MenuItem(level, caption) : nullptr;
            level = chosen ? chosen->menu() : nullptr;
        }
        if (chosen && chosen->menu()) chosen = nullptr;
        if (chosen) menu->setActiveAction(chosen);
        menu->close();
        if (chosen && Chosen) *Chosen = chosen->isEnabled();
        if (chosen) chosen->trigger();
    });
    poll.start();
    // The host shows the menu at the mouse, which a right click leaves there.
    QCursor::setPos(Target->mapToGlobal(At));
    QContextMenuEvent event(QContextMenuEvent::Mouse, At, Target->mapToGlobal(At));
    QCoreApplication::sendEvent(Target, &event);
    if (Wait > 0 && seen.isEmpty()) QTest::qWaitFor([&] { return !seen.isEmpty(); }, Wait);
    poll.stop();
    return seen;
}

// The same on the node of the tree (empty space for an invalid one).
inline QStringList ChooseFromMenu(QTreeView* Tree, const QModelIndex& Node, const QString& Caption,
                                  const QString& Shot = QString(), bool* Chosen = nullptr) {
    const QPoint at =
        Node.isValid() ? Tree->visualRect(Node).center() : QPoint(10, Tree->viewport()->height() - 10);
    return ChooseFromMenuAt(Tree->viewport(), at, Caption, Shot, Chosen);
}

// The rack's menu entry of that caption, triggered as the user chooses it; false when the
// rack or the entry is missing. Entries, when given, receives the menu's captions.
inline bool ChooseFromRackMenu(const QString& Caption, QStringList* Entries = nullptr) {
    rackmere::TMainForm* main = rackmere::MainForm();
    rackmere::TInstrumentHolderForm* rack = main && main->Manager ? main->Manager->Rack() : nullptr;
    if (!rack) return false;
    const std::unique_ptr<QMenu> menu(rack->BuildPopupMenu());
    if (Entries)
        for (QAction* action : menu->actions())
            *Entries << action->text();
    QAction* item = gui_fakes::MenuItem(menu.get(), Caption);
    if (!item) return false;
    item->trigger();
    return true;
}

// The panel's window, opened from the rack's menu as a user does; nil when the menu has no
// such entry.
inline rackmere::TServerViewPanelForm* ShowFromRackMenu(const QString& Caption) {
    QStringList entries;
    if (!ChooseFromRackMenu(Caption, &entries)) {
        ADD_FAILURE() << "no " << Caption.toStdString() << " in " << entries.join(u'|').toStdString();
        return nullptr;
    }
    rackmere::TServerViewPanelForm* window = ViewWindow(Caption);
    if (window) window->show();
    return window;
}

// The control of the focused project's page: every project has its own.
template <class T> inline T* Shown(QWidget* Window, const char* Name) {
    for (T* control : Window->findChildren<T*>(QString::fromLatin1(Name)))
        if (control->isVisible()) return control;
    return nullptr;
}

inline QTreeView* List(QWidget* Window, const char* Name) {
    return Shown<QTreeView>(Window, Name);
}

inline QStringList Rows(QTreeView* Tree) {
    QStringList rows;
    for (int row = 0; Tree && row < Tree->model()->rowCount(); ++row)
        rows << Tree->model()->index(row, 0).data().toString().trimmed();
    return rows;
}

inline QString Heading(QTreeView* Tree) {
    return Tree ? Tree->model()->headerData(0, Qt::Horizontal).toString() : QString();
}

inline QString Current(QTreeView* Tree) {
    return Tree ? Tree->currentIndex().data().toString().trimmed() : QString();
}

// A user's click on the row whose caption starts with the text: press and release.
inline bool ClickRow(QTreeView* Tree, const QString& Caption) {
    for (int row = 0; Tree && row < Tree->model()->rowCount(); ++row) {
        const QModelIndex index = Tree->model()->index(row, 0);
        if (!index.data().toString().startsWith(Caption)) continue;
        // Scrolled to first, as a user would, so that the click lands on the row.
        Tree->scrollTo(index);
        QTest::mouseClick(Tree->viewport(), Qt::LeftButton, {}, Tree->visualRect(index).center());
        return true;
    }
    return false;
}

} // namespace host_panels
