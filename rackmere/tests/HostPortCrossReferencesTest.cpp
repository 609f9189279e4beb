// Port cross references in the running program: Rackmere opens a KiCad board project whose top
// sheet places a child sheet through a sheet symbol; with the child shown, the Navigator's
// "Port Cross References > Add To Current Sheet" has the schematic editor write beside each of
// the child's ports the sheet and zone of the entry it continues at, and "Remove From Current
// Sheet" takes them off again; the entire project's items do the same for every sheet of the
// project. Run in a child process, so that the host's modules are loaded by this run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "testing/Screenshot.h"
#include "testing/TestSupport.h"

namespace host_cross_references {

QByteArray Sheet(const QByteArray& Items) {
    return "(kicad_sch (version 20211123) (generator eeschema) (paper \"A4\")\n" + Items + ")\n";
}

const QByteArray cTop = Sheet("(sheet (at 100 60) (size 40 30)\n"
                              "  (property \"Sheet name\" \"io\" (id 0) (at 100 59 0))\n"
                              "  (property \"Sheet file\" \"child.kicad_sch\" (id 1) (at 100 91 0))\n"
                              "  (pin \"CLK\" input (at 100 70 180))\n"
                              "  (pin \"DATA\" output (at 140 80 0)))\n"
                              "(wire (pts (xy 60 70) (xy 100 70)))\n"
                              "(wire (pts (xy 140 80) (xy 200 80)))\n");
const QByteArray cChild = Sheet("(hierarchical_label \"CLK\" (shape input) (at 40 40 0))\n"
                                "(hierarchical_label \"DATA\" (shape output) (at 240 160 180))\n"
                                "(wire (pts (xy 40 40) (xy 120 40)))\n"
                                "(wire (pts (xy 160 160) (xy 240 160)))\n");

// The cross references of the sheet's ports by name, as the editor's server answers them.
std::map<QString, QString> CrossReferences(const InterfacePtr<ISch_Document>& Sheet) {
    std::map<QString, QString> found;
    const InterfacePtr<ISch_Iterator> it = Sheet->SchIterator_Create();
    for (InterfacePtr<ISch_BasicContainer> object = it->FirstSchObject(); object;
         object = it->NextSchObject()) {
        InterfacePtr<ISch_Port> port;
        if (Supports(object, port)) found[port->GetState_Name()] = port->GetState_CrossRef();
    }
    return found;
}

QWidget* SheetView() {
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("SchSheetView") && widget->isVisible()) return widget;
    return nullptr;
}

// Right-clicks the list and chooses "Port Cross References > Caption"; the menu's picture is
// saved under Shot when one is given. False when the entry is not there or is greyed.
bool ChooseCrossReferenceItem(QTreeView* List, const QString& Caption, const QString& Shot = QString()) {
    const QPoint at(20, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, List->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(List->viewport(), &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return false;
    QMenu* sub = nullptr;
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == QLatin1String("Port Cross References")) {
            entry = action;
            sub = action->menu();
        }
    QAction* chosen = nullptr;
    for (QAction* action : sub ? sub->actions() : QList<QAction*>())
        if (action->text() == Caption) chosen = action;
    if (chosen && !Shot.isEmpty()) {
        QImage picture = host_panels::WithMenu(List->window(), menu);
        // The submenu beside its entry, as it opens.
        sub->adjustSize();
        const QPoint at = List->window()->mapFromGlobal(menu->pos()) +
                          QPoint(menu->width(), menu->actionGeometry(entry).top());
        QPainter painter(&picture);
        painter.drawPixmap(QPoint(std::min(at.x(), std::max(0, picture.width() - sub->width())), at.y()),
                           sub->grab());
        host_panels::Save(picture, Shot);
        sub->close();
    }
    menu->close();
    if (!chosen || !chosen->isEnabled()) return false;
    chosen->trigger();
    QApplication::processEvents();
    return true;
}

} // namespace host_cross_references

using namespace host_cross_references;

TEST(HostPortCrossReferencesChild, DISABLED_TheNavigatorAddsAndRemovesTheCurrentSheetsPortCrossReferences) {
    const QString folder = testing_support::MakeTempDir(QStringLiteral("xref"));
    testing_support::WriteFile(folder + QStringLiteral("/top.kicad_sch"), cTop);
    const QString child = testing_support::WriteFile(folder + QStringLiteral("/child.kicad_sch"), cChild);
    const QString project =
        testing_support::WriteFile(folder + QStringLiteral("/Xref.PrjPcb"),
                                   "[Design]\r\nVersion=1.0\r\n[Document1]\r\nDocumentPath=top.kicad_sch\r\n"
                                   "[Document2]\r\nDocumentPath=child.kicad_sch\r\n");
    host_driver::TWorkspaceHost host({project, child});
    const InterfacePtr<IClient> client = Client();
    ASSERT_TRUE(client);
    const InterfacePtr<IServerDocument> document = client->GetDocumentByPath(child);
    ASSERT_TRUE(document && document->GetServerModule()) << "the child sheet is open in the editor";
    client->ShowDocument(document);
    InterfacePtr<ISch_ServerInterface> server;
    ASSERT_TRUE(Supports(document->GetServerModule(), server));
    const InterfacePtr<ISch_Document> sheet = server->GetSchDocumentByPath(child);
    ASSERT_TRUE(sheet);
    using TReferences = std::map<QString, QString>;
    EXPECT_EQ(CrossReferences(sheet), (TReferences{{"CLK", ""}, {"DATA", ""}}));

    // The sheet seen as a user reads a port's references: the whole sheet fits the view, where
    // texts this small are marks of their length, so it is zoomed in with the wheel on CLK's
    // port, the left end of its wire.
    QWidget* view = SheetView();
    ASSERT_NE(view, nullptr);
    view->resize(1000, 720);
    QApplication::processEvents();
    const auto inked = [](const QImage& Picture, auto&& Ink) {
        int n = 0;
        for (int y = 0; y < Picture.height(); ++y)
            for (int x = 0; x < Picture.width(); ++x)
                if (Ink(Picture.pixelColor(x, y))) ++n;
        return n;
    };
    const auto wireEnd = [](const QImage& Picture) {
        for (int x = 0; x < Picture.width(); ++x)
            for (int y = 0; y < Picture.height() / 2; ++y)
                if (const QColor c = Picture.pixelColor(x, y); c.green() - std::max(c.red(), c.blue()) > 80)
                    return QPoint(x, y);
        return QPoint(-1, -1);
    };
    // The references' ink: blue well above the sheet's other colours.
    const auto blue = [](const QColor& C) { return C.blue() - std::max(C.red(), C.green()) > 50; };
    const QPoint port = wireEnd(view->grab().toImage());
    ASSERT_GE(port.x(), 0) << "CLK's wire is drawn";
    QWheelEvent wheel(QPointF(port), view->mapToGlobal(QPointF(port)), QPoint(), QPoint(0, 120 * 8),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    QApplication::processEvents();
    EXPECT_EQ(inked(view->grab().toImage(), blue), 0) << "no references yet";

    rackmere::TServerViewPanelForm* navigator = host_panels::ShowFromRackMenu(QStringLiteral("Navigator"));
    ASSERT_TRUE(navigator);
    navigator->resize(360, 640);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(navigator));
    QTreeView* documents = host_panels::List(navigator, "Tree_Documents");
    ASSERT_TRUE(documents);
    // The child sheet is the workspace's focused document again once the panel is up.
    client->ShowDocument(document);
    QApplication::processEvents();
    ASSERT_TRUE(ChooseCrossReferenceItem(documents, QStringLiteral("Add To Current Sheet"),
                                         QStringLiteral("port-cross-references-menu")));
    // The entries of the top sheet's symbol: CLK at (100, 70) mm, DATA at (140, 80) mm of an A4
    // sheet of six columns and four rows.
    EXPECT_EQ(CrossReferences(sheet), (TReferences{{"CLK", "top 3B"}, {"DATA", "top 3B"}}));
    const QImage shown = SaveScreenshot(*view, QStringLiteral("port-cross-references"));
    EXPECT_GT(inked(shown, blue), 100) << "the reference is drawn, legible, beside CLK's name";

    ASSERT_TRUE(ChooseCrossReferenceItem(documents, QStringLiteral("Remove From Current Sheet")));
    EXPECT_EQ(CrossReferences(sheet), (TReferences{{"CLK", ""}, {"DATA", ""}}));
    EXPECT_EQ(inked(view->grab().toImage(), blue), 0) << "the reference is gone from the view";
    // The whole project's: the editor finds the sheets through the workspace's project.
    ASSERT_TRUE(ChooseCrossReferenceItem(documents, QStringLiteral("Add To Entire Project")));
    EXPECT_EQ(CrossReferences(sheet), (TReferences{{"CLK", "top 3B"}, {"DATA", "top 3B"}}));
    ASSERT_TRUE(ChooseCrossReferenceItem(documents, QStringLiteral("Remove From Entire Project")));
    EXPECT_EQ(CrossReferences(sheet), (TReferences{{"CLK", ""}, {"DATA", ""}}));
}

TEST(HostPortCrossReferencesRun, TheNavigatorAddsAndRemovesTheCurrentSheetsPortCrossReferences) {
    host_driver::RunChildScenario(
        QStringLiteral("HostPortCrossReferencesChild.DISABLED_"
                       "TheNavigatorAddsAndRemovesTheCurrentSheetsPortCrossReferences"),
        QString());
}
