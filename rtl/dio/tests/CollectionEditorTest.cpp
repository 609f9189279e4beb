// The collection editor on a multi-signal graph's Signals, as the graph's component editor
// and the collection property editor open it: one window per collection, its rows and
// actions, the selection it tells the designer, and its end with the graph's form.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QTest>

#include "platform/Exception.h"
#include "rtl/dio/BaseDIOControls.h"
#include "rtl/dio/Form_CollectionEditor.h"
#include "testing/Screenshot.h"

namespace {

struct TDesignerLog {
    std::vector<QObject*> Items;
    QObject* Component = nullptr;
    TCollectionEditorDesigner Designer() {
        return {[this](const std::vector<QObject*>& AItems) { Items = AItems; },
                [this](QObject* AComponent) { Component = AComponent; }};
    }
};

class CollectionEditor : public ::testing::Test {
protected:
    void SetUp() override {
        Form = std::make_unique<QWidget>();
        Graph = new TBaseDIOMultiGraph(Form.get());
        Graph->setObjectName(u"Graph1"_qs);
        for (int i = 0; i < 5; ++i)
            Graph->Signals().Add()->setObjectName(QString::number(i));
        Form->show();
    }
    void TearDown() override {
        Form.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The graph's items by the names the test gave them, in order.
    QString Order() const {
        QStringList names;
        for (int i = 0; i < Graph->Signals().Count(); ++i)
            names << Graph->Signals().Items(i)->objectName();
        return names.join(u',');
    }
    void Select(TCollectionEditorForm& AEditor, std::initializer_list<int> ARows) {
        AEditor.ListView1->clearSelection();
        for (int row : ARows)
            AEditor.ListView1->item(row)->setSelected(true);
    }
    QString Selected(TCollectionEditorForm& AEditor) {
        QStringList names;
        for (QObject* item : AEditor.SelectedItems())
            names << item->objectName();
        return names.join(u',');
    }

    std::unique_ptr<QWidget> Form;
    TBaseDIOMultiGraph* Graph = nullptr;
    TDesignerLog Log;
};

TEST_F(CollectionEditor, TheGraphsVerbOpensOneEditorWhoseActionsEditTheSignals) {
    TGraphSignalsEdit edit(Log.Designer(), Graph);
    ASSERT_EQ(edit.GetVerbCount(), 1);
    EXPECT_EQ(edit.GetVerb(0), u"Edit Signals..."_qs);
    TCollectionEditorForm* editor = edit.ExecuteVerb(0);
    ASSERT_TRUE(editor);
    // The property editor of the same collection, reached from the graph, finds the same
    // window; another property is refused by name.
    TXPCollectionProperty property(Log.Designer(), Graph, u"signals"_qs);
    EXPECT_EQ(property.GetAttributes(), 136);
    EXPECT_EQ(property.Edit(), editor);
    EXPECT_EQ(OpenCollectionEditors().size(), 1u);
    try {
        TXPCollectionProperty(Log.Designer(), Graph, u"Grid"_qs).Edit();
        ADD_FAILURE() << "Grid is no collection";
    } catch (const Exception& E) {
        EXPECT_TRUE(E.Message().contains(u"Grid"_qs)) << E.Message().toStdString();
    }

    EXPECT_EQ(editor->windowTitle(), u"Editing Graph1.Signals"_qs);
    EXPECT_EQ(editor->RowTexts().front(), u"0 - TBaseDIOGraphSignal"_qs);
    EXPECT_EQ(editor->RowTexts().size(), 5);
    editor->ListView1->clearSelection();
    EXPECT_FALSE(editor->actRemove->isEnabled()) << "nothing selected";
    EXPECT_TRUE(editor->actAdd->isEnabled());

    // Deleting the last two of five selects the new last item.
    Select(*editor, {3, 4});
    EXPECT_TRUE(editor->actRemove->isEnabled() && editor->actMoveUp->isEnabled());
    editor->actRemove->trigger();
    EXPECT_EQ(Order(), u"0,1,2"_qs);
    EXPECT_EQ(Selected(*editor), u"2"_qs);
    ASSERT_EQ(Log.Items.size(), 1u);
    EXPECT_EQ(Log.Items[0]->objectName(), u"2"_qs);

    // Add New appends an item, selected and told to the designer.
    editor->actAdd->trigger();
    ASSERT_EQ(Graph->Signals().Count(), 4);
    Graph->Signals().Items(3)->setObjectName(u"3"_qs);
    EXPECT_EQ(Selected(*editor), u"3"_qs);
    EXPECT_EQ(Log.Items, std::vector<QObject*>{Graph->Signals().Items(3)});

    // Moving keeps the moved items selected; the first cannot go up, the last not down.
    Select(*editor, {0, 2});
    editor->actMoveUp->trigger();
    EXPECT_EQ(Order(), u"0,2,1,3"_qs);
    EXPECT_EQ(Selected(*editor), u"0,2"_qs);
    editor->actMoveDown->trigger();
    EXPECT_EQ(Order(), u"1,0,2,3"_qs);
    Select(*editor, {3});
    editor->actMoveDown->trigger();
    EXPECT_EQ(Order(), u"1,0,2,3"_qs);
    // Ctrl+Up in the list moves as the action does; Up alone only moves the cursor.
    QTest::keyClick(editor->ListView1, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Order(), u"1,0,3,2"_qs);
    EXPECT_EQ(Selected(*editor), u"3"_qs);
    QTest::keyClick(editor->ListView1, Qt::Key_Up);
    EXPECT_EQ(Order(), u"1,0,3,2"_qs);
    QApplication::processEvents();
    SaveScreenshot(*editor, u"CollectionEditorForm"_qs);

    // With every item gone nothing is selected, and the designer selects the graph.
    Select(*editor, {0, 1, 2, 3});
    editor->actRemove->trigger();
    EXPECT_EQ(Graph->Signals().Count(), 0);
    EXPECT_TRUE(editor->SelectedItems().empty());
    EXPECT_EQ(Log.Component, Graph);
    EXPECT_FALSE(editor->actMoveDown->isEnabled());
}

TEST_F(CollectionEditor, TheEditorGoesWithTheGraphsForm) {
    TGraphSignalsEdit(Log.Designer(), Graph).ExecuteVerb(0);
    ASSERT_EQ(OpenCollectionEditors().size(), 1u);
    Form.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(OpenCollectionEditors().empty());
}

TEST(GraphSignalOrder, MoveKeepsTheOthersInOrderAndRefusesIndexesOutside) {
    TBaseDIOMultiGraph graph;
    for (int i = 0; i < 4; ++i)
        graph.Signals().Add()->setObjectName(QString::number(i));
    const auto order = [&] {
        QStringList names;
        for (int i = 0; i < graph.Signals().Count(); ++i)
            names << graph.Signals().Items(i)->objectName();
        return names.join(u',');
    };
    graph.Signals().Move(0, 3);
    EXPECT_EQ(order(), u"1,2,3,0"_qs);
    graph.Signals().Move(2, 1);
    EXPECT_EQ(order(), u"1,3,2,0"_qs);
    EXPECT_EQ(graph.Signals().IndexOf(graph.Signals().Items(2)), 2);
    EXPECT_EQ(graph.Signals().IndexOf(&graph), -1);
    EXPECT_THROW(graph.Signals().Move(4, 0), EListError);
    EXPECT_THROW(graph.Signals().Move(0, -1), EListError);
    EXPECT_EQ(order(), u"1,3,2,0"_qs);
}

} // namespace
