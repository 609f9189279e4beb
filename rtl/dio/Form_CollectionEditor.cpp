/*
 * Shows the items of a collection in a small tool window and lets the user add, delete and reorder
 * them, keeping a designer's selection in step. The window reaches the items through a
 * TEditedCollection, here one that wraps a graph's signals. Each change goes to the collection
 * first, then Rebuild fills the list anew and TellSelection reports to the designer where the
 * selection may have changed. Open windows are kept in one shared list, through which
 * ShowCollectionEditor finds an existing editor before making another. Rows and collection indexes
 * match only as long as every change is followed by Rebuild.
 */
#include "rtl/dio/Form_CollectionEditor.h"

#include <algorithm>

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/Exception.h"
#include "rtl/dio/BaseDIOControls.h"
#include "rtl/plugin/forms/RT_FormUtils.h"

namespace {

// Watches the graph through a QPointer, since an editor can outlive it for a moment. Once the
// graph is gone, Count, Identity and NamePath still answer with empty values, while access to
// items throws.
class TGraphSignalsCollection : public TEditedCollection {
public:
    explicit TGraphSignalsCollection(TBaseDIOMultiGraph* AGraph)
        : FGraph(AGraph) {}
    // The address of the signal collection serves as its identity when ShowCollectionEditor looks
    // for an open editor.
    const void* Identity() const override { return FGraph ? &FGraph->Signals() : nullptr; }
    QString NamePath() const override { return (FGraph ? FGraph->objectName() : QString()) + u".Signals"_qs; }
    int Count() const override { return FGraph ? FGraph->Signals().Count() : 0; }
    QObject* Item(int Index) const override { return Graph().Signals().Items(Index); }
    QString DisplayName(int Index) const override {
        const QObject* item = Item(Index);
        // An item without such a property yields an invalid QVariant and so an empty name, which
        // leads to the class name: "DigitalIOControls::TInstrumentGraphSignal" shows as
        // "TInstrumentGraphSignal".
        const QString name = item->property("SignalName").toString();
        if (!name.isEmpty()) return name;
        // The class name without its namespace, as a designer shows an unnamed item.
        return QString::fromLatin1(item->metaObject()->className()).section(u"::"_qs, -1);
    }
    QObject* Add() override { return Graph().Signals().Add(); }
    void Delete(int Index) override { Graph().Signals().Delete(Index); }
    void Move(int From, int To) override { Graph().Signals().Move(From, To); }

private:
    TBaseDIOMultiGraph& Graph() const {
        if (!FGraph) throw Exception(u"The graph of the collection is gone"_qs);
        return *FGraph;
    }
    QPointer<TBaseDIOMultiGraph> FGraph;
};

// Filled by the form's constructor and pruned by its destructor. The pointers do not own the
// editors, which delete themselves on closing.
std::vector<QPointer<TCollectionEditorForm>>& Editors() {
    static std::vector<QPointer<TCollectionEditorForm>> editors;
    return editors;
}

} // namespace

std::unique_ptr<TEditedCollection> GraphSignalsCollection(TBaseDIOMultiGraph* Graph) {
    return std::make_unique<TGraphSignalsCollection>(Graph);
}

TCollectionEditorForm::TCollectionEditorForm(TCollectionEditorDesigner ADesigner, QObject* AComponent,
                                             std::unique_ptr<TEditedCollection> ACollection,
                                             const QString& APropertyName)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
    , FDesigner(std::move(ADesigner))
    , FComponent(AComponent)
    , FCollection(std::move(ACollection))
    , FPropertyName(APropertyName) {
    setObjectName(u"CollectionEditorForm"_qs);
    // Closing deletes the form, so a pointer returned by ShowCollectionEditor is good only until
    // then.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(QFont(u"Tahoma"_qs, 8));
    resize(250, 160);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(u"ToolBar1"_qs);
    const auto action = [this](const char* Name, const QString& Caption,
                               void (TCollectionEditorForm::*Run)()) {
        auto* a = new QAction(Caption, this);
        a->setObjectName(QString::fromLatin1(Name));
        connect(a, &QAction::triggered, this, [this, Run] { (this->*Run)(); });
        ToolBar->addAction(a);
        return a;
    };
    actAdd = action("actAdd", u"Add New"_qs, &TCollectionEditorForm::actAddExecute);
    actRemove = action("actRemove", u"Delete Selected"_qs, &TCollectionEditorForm::actRemoveExecute);
    actMoveUp = action("actMoveUp", u"Move Selected Up"_qs, &TCollectionEditorForm::actMoveUpExecute);
    actMoveDown = action("actMoveDown", u"Move Selected Down"_qs, &TCollectionEditorForm::actMoveDownExecute);
    ListView1 = new QListWidget(this);
    ListView1->setObjectName(u"ListView1"_qs);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list has the keyboard focus, so its key presses must be caught here for Ctrl+Up and
    // Ctrl+Down to move items.
    ListView1->installEventFilter(this);
    connect(ListView1, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar);
    layout->addWidget(ListView1);

    // The editor goes with its component and with the component's form.
    if (FComponent) {
        connect(FComponent, &QObject::destroyed, this, [this] { close(); });
        if (auto* widget = qobject_cast<QWidget*>(FComponent.data())) FComponentForm = widget->window();
        // A component that is its own window is already connected above and needs no second
        // connection.
        if (FComponentForm && FComponentForm != FComponent)
            connect(FComponentForm, &QObject::destroyed, this, [this] { close(); });
    }
    Editors().emplace_back(this);
    // The corner of the component's form is only a starting position; it is set before
    // RestoreDialogBounds so that restored bounds win.
    if (FComponentForm) move(FComponentForm->mapToGlobal(QPoint(0, 0)));
    RestoreDialogBounds(*this, true, true);
    Rebuild({});
}

TCollectionEditorForm::~TCollectionEditorForm() {
    // Keeps TellSelection silent from here on, so the designer hears nothing from a form being
    // torn down.
    FDestroying = true;
    SaveDialogBounds(*this, true, true);
    auto& editors = Editors();
    // The QPointer to this form is not yet null while this body runs, so it has to be compared
    // with this as well.
    editors.erase(
        std::remove_if(editors.begin(), editors.end(),
                       [this](const QPointer<TCollectionEditorForm>& e) { return !e || e == this; }),
        editors.end());
}

bool TCollectionEditorForm::Edits(const QObject* AComponent, const void* ACollection,
                                  const QString& APropertyName) const {
    return FComponent == AComponent && FCollection->Identity() == ACollection &&
           FPropertyName.compare(APropertyName, Qt::CaseInsensitive) == 0;
}

// Refills the list and selects the rows whose items are in ASelected. Matching goes by pointer,
// not index, so a selection follows its items after a move. The pointers passed in are only
// compared, not dereferenced.
void TCollectionEditorForm::Rebuild(const std::vector<QObject*>& ASelected) {
    {
        // Clearing and selecting would otherwise reach the designer through SelectionChanged. The
        // rollback resets the flag even if the collection throws, and its scope ends before
        // UpdateActions, which has to be called by hand because the signals were ignored.
        const QScopedValueRollback rebuilding(FRebuilding, true);
        ListView1->clear();
        QListWidgetItem* focused = nullptr;
        for (int i = 0; i < FCollection->Count(); ++i) {
            QObject* item = FCollection->Item(i);
            auto* row =
                new QListWidgetItem(QString::number(i) + u" - "_qs + FCollection->DisplayName(i), ListView1);
            row->setData(Qt::UserRole, QVariant::fromValue(item));
            if (std::find(ASelected.begin(), ASelected.end(), item) != ASelected.end()) {
                row->setSelected(true);
                if (!focused) focused = row;
            }
        }
        // With no selection asked for, the first row becomes current but stays unselected;
        // showEvent later picks it up from there.
        if (!focused && ListView1->count() > 0 && ASelected.empty()) focused = ListView1->item(0);
        // NoUpdate moves the current row alone; the default would reduce a multiple selection to
        // this row.
        if (focused) ListView1->setCurrentItem(focused, QItemSelectionModel::NoUpdate);
    }
    UpdateActions();
}

// The indexes come out in ascending order, which removing and moving rely on.
std::vector<int> TCollectionEditorForm::SelectedIndexes() const {
    std::vector<int> rows;
    for (int i = 0; i < ListView1->count(); ++i)
        if (ListView1->item(i)->isSelected()) rows.push_back(i);
    return rows;
}

std::vector<QObject*> TCollectionEditorForm::SelectedItems() const {
    std::vector<QObject*> items;
    for (int row : SelectedIndexes())
        items.push_back(ListView1->item(row)->data(Qt::UserRole).value<QObject*>());
    return items;
}

QStringList TCollectionEditorForm::RowTexts() const {
    QStringList texts;
    for (int i = 0; i < ListView1->count(); ++i)
        texts << ListView1->item(i)->text();
    return texts;
}

void TCollectionEditorForm::actAddExecute() {
    QObject* item = FCollection->Add();
    Rebuild({item});
    TellSelection(false);
}

void TCollectionEditorForm::actRemoveExecute() {
    const std::vector<int> rows = SelectedIndexes();
    if (rows.empty()) return;
    // From the highest row down, so that the rows still to go keep their indexes.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        FCollection->Delete(*it);
    // The row that takes the place of the highest deleted one is selected next, or the last row if
    // none does. Deleting rows 1 and 3 of five leaves three, so min(3, 2) selects row 2, the
    // former row 4. An emptied collection selects nothing, and TellSelection falls back to the
    // component.
    const int highest = rows.back();
    const int count = FCollection->Count();
    std::vector<QObject*> next;
    if (count > 0) next.push_back(FCollection->Item(std::min(highest, count - 1)));
    Rebuild(next);
    TellSelection(true);
}

void TCollectionEditorForm::actMoveUpExecute() {
    // Taken before the moves, since the rows no longer match the collection once an item has
    // moved.
    const std::vector<QObject*> items = SelectedItems();
    // Goes from the top down so that neighbours move together: with B and C selected in A B C, B
    // moves to 0, then C to 1, giving B C A.
    for (int row : SelectedIndexes())
        if (row > 0) FCollection->Move(row, row - 1);
    Rebuild(items);
}

void TCollectionEditorForm::actMoveDownExecute() {
    const std::vector<QObject*> items = SelectedItems();
    const std::vector<int> rows = SelectedIndexes();
    // Goes from the bottom up, the mirror of moving up: with A and B selected in A B C, B moves to
    // 2, then A to 1, giving C A B.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        if (*it < FCollection->Count() - 1) FCollection->Move(*it, *it + 1);
    Rebuild(items);
}

void TCollectionEditorForm::UpdateActions() {
    const bool any = !SelectedIndexes().empty();
    actRemove->setEnabled(any);
    actMoveUp->setEnabled(any);
    actMoveDown->setEnabled(any);
}

void TCollectionEditorForm::SelectionChanged() {
    if (FRebuilding) return;
    UpdateActions();
    TellSelection(true);
}

// With nothing selected, the component is selected instead, but only when the selection itself
// changed. After an add or on activation an empty list leaves the designer's selection alone.
// Either callback may be unset.
void TCollectionEditorForm::TellSelection(bool FromSelectionChange) {
    if (FDestroying) return;
    const std::vector<QObject*> items = SelectedItems();
    if (!items.empty()) {
        if (FDesigner.SelectItems) FDesigner.SelectItems(items);
    } else if (FromSelectionChange && FDesigner.SelectComponent && FComponent) {
        FDesigner.SelectComponent(FComponent);
    }
}

void TCollectionEditorForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // Read at each showing, because the graph may have been renamed since.
    setWindowTitle(u"Editing "_qs + FCollection->NamePath());
    QListWidgetItem* current = ListView1->currentItem();
    std::vector<QObject*> keep;
    // Only the current row stays selected. On the first showing that is row 0, which the
    // constructor made current. The designer is told later, when the window becomes active.
    if (current) keep.push_back(current->data(Qt::UserRole).value<QObject*>());
    Rebuild(keep);
}

void TCollectionEditorForm::changeEvent(QEvent* Event) {
    QWidget::changeEvent(Event);
    // The event comes on losing activation too; only gaining it brings the designer back to this
    // editor's items.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow()) TellSelection(false);
}

bool TCollectionEditorForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == ListView1 && Event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            if (!SelectedIndexes().empty())
                key->key() == Qt::Key_Up ? actMoveUpExecute() : actMoveDownExecute();
            // Consumed even with nothing selected, so the list does not act on these keys itself.
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

TCollectionEditorForm* ShowCollectionEditor(const TCollectionEditorDesigner& ADesigner, QObject* AComponent,
                                            std::unique_ptr<TEditedCollection> ACollection,
                                            const QString& APropertyName) {
    TCollectionEditorForm* editor = nullptr;
    for (const QPointer<TCollectionEditorForm>& open : Editors())
        if (open && open->Edits(AComponent, ACollection->Identity(), APropertyName)) editor = open;
    if (!editor)
        editor = new TCollectionEditorForm(ADesigner, AComponent, std::move(ACollection), APropertyName);
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

std::vector<TCollectionEditorForm*> OpenCollectionEditors() {
    std::vector<TCollectionEditorForm*> open;
    for (const QPointer<TCollectionEditorForm>& editor : Editors())
        if (editor) open.push_back(editor);
    return open;
}

// ---------------------------------------------------------------------------------------

TGraphSignalsEdit::TGraphSignalsEdit(TCollectionEditorDesigner ADesigner, TBaseDIOMultiGraph* AGraph)
    : FDesigner(std::move(ADesigner))
    , FGraph(AGraph) {}

QString TGraphSignalsEdit::GetVerb(int Index) const {
    return Index == 0 ? QString::fromLatin1(CGraphSignalsEditorVerb) : QString();
}

TCollectionEditorForm* TGraphSignalsEdit::ExecuteVerb(int Index) {
    if (Index != 0 || !FGraph) return nullptr;
    // The same name as the property editor passes, so both ways open one shared window.
    return ShowCollectionEditor(FDesigner, FGraph, GraphSignalsCollection(FGraph), u"Signals"_qs);
}

TXPCollectionProperty::TXPCollectionProperty(TCollectionEditorDesigner ADesigner, QObject* AEdited,
                                             QString APropertyName)
    : FDesigner(std::move(ADesigner))
    , FEdited(AEdited)
    , FPropertyName(std::move(APropertyName)) {}

TCollectionEditorForm* TXPCollectionProperty::Edit() {
    QObject* component = FEdited;
    // The edited object may be an item inside the graph, so the search climbs to the nearest
    // widget. If that is not a multi-signal graph, or there is none, the cast gives null and Edit
    // throws.
    while (component && !component->isWidgetType())
        component = component->parent();
    auto* graph = qobject_cast<TBaseDIOMultiGraph*>(component);
    if (!graph || FPropertyName.compare(u"Signals"_qs, Qt::CaseInsensitive) != 0)
        throw Exception(QStringLiteral("Property %1 is no collection that can be edited").arg(FPropertyName));
    return ShowCollectionEditor(FDesigner, graph, GraphSignalsCollection(graph), FPropertyName);
}
