// The editor of a collection property at design time (a multi-signal graph's Signals): a
// small tool window listing the items as "<index> - <display name>", with Add New,
// Delete Selected, Move Selected Up and Move Selected Down (also Ctrl+Up and Ctrl+Down in
// the list). It tells the designer what is selected; one editor is open per component,
// collection and property name, and it closes when its component or the component's form
// goes. Its size and place are kept in the form-bounds store.
//
// The form designer is outside the system: TCollectionEditorDesigner is what the editor
// asks of one. TGraphSignalsEdit (the multi-signal graph's component editor, verb
// "Edit Signals...") and TXPCollectionProperty (the property editor of collection
// properties) open the editor as a designer would call them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

class QAction;
class QListWidget;
class QToolBar;
class TBaseDIOMultiGraph;

// A collection as the editor sees it; items are told apart by their objects.
class TEditedCollection {
public:
    virtual ~TEditedCollection() = default;
    // The collection itself, to tell two editors of one collection apart from others.
    virtual const void* Identity() const = 0;
    // "<component>.<property>", for the caption.
    virtual QString NamePath() const = 0;
    virtual int Count() const = 0;
    virtual QObject* Item(int Index) const = 0;
    virtual QString DisplayName(int Index) const = 0;
    virtual QObject* Add() = 0;
    virtual void Delete(int Index) = 0;
    virtual void Move(int From, int To) = 0;
};

// The signal items of a multi-signal graph. An item's display name is its SignalName when
// it has one, else its class name.
std::unique_ptr<TEditedCollection> GraphSignalsCollection(TBaseDIOMultiGraph* Graph);

// What the editor tells the designer: the items now selected, or, when a change of the
// selection leaves none, that the component is selected again.
struct TCollectionEditorDesigner {
    std::function<void(const std::vector<QObject*>& Items)> SelectItems;
    std::function<void(QObject* Component)> SelectComponent;
};

class TCollectionEditorForm : public QWidget {
public:
    TCollectionEditorForm(TCollectionEditorDesigner ADesigner, QObject* AComponent,
                          std::unique_ptr<TEditedCollection> ACollection, const QString& APropertyName);
    ~TCollectionEditorForm() override;

    bool Edits(const QObject* AComponent, const void* ACollection, const QString& APropertyName) const;
    // The rows anew from the collection, the given items selected and the first of them
    // focused (the first row when none is given).
    void Rebuild(const std::vector<QObject*>& ASelected);
    std::vector<QObject*> SelectedItems() const;
    QStringList RowTexts() const;

    void actAddExecute();
    void actRemoveExecute();
    void actMoveUpExecute();
    void actMoveDownExecute();

    QToolBar* ToolBar = nullptr;
    QAction* actAdd = nullptr;
    QAction* actRemove = nullptr;
    QAction* actMoveUp = nullptr;
    QAction* actMoveDown = nullptr;
    QListWidget* ListView1 = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void UpdateActions();
    void SelectionChanged();
    void TellSelection(bool FromSelectionChange);
    std::vector<int> SelectedIndexes() const;

    TCollectionEditorDesigner FDesigner;
    QPointer<QObject> FComponent;
    QPointer<QWidget> FComponentForm;
    std::unique_ptr<TEditedCollection> FCollection;
    QString FPropertyName;
    bool FRebuilding = false;
    bool FDestroying = false;
};

// The open editor of that component, collection and property name (ignoring case), else
// a new one; shown and brought to the front.
TCollectionEditorForm* ShowCollectionEditor(const TCollectionEditorDesigner& ADesigner, QObject* AComponent,
                                            std::unique_ptr<TEditedCollection> ACollection,
                                            const QString& APropertyName);
std::vector<TCollectionEditorForm*> OpenCollectionEditors();

// The component editor of the multi-signal graph: one verb, which opens the editor of
// its Signals.
class TGraphSignalsEdit {
public:
    TGraphSignalsEdit(TCollectionEditorDesigner ADesigner, TBaseDIOMultiGraph* AGraph);
    int GetVerbCount() const { return 1; }
    QString GetVerb(int Index) const;
    TCollectionEditorForm* ExecuteVerb(int Index);

private:
    TCollectionEditorDesigner FDesigner;
    QPointer<TBaseDIOMultiGraph> FGraph;
};

// The property editor of collection properties: edited through a dialog; Edit walks from
// the edited object through its parents to the first that is a component (a widget) and
// opens the collection editor for it. Only the multi-signal graph's Signals is a
// collection here; another property raises Exception naming it.
class TXPCollectionProperty {
public:
    static constexpr int32_t cAttributes = 136;
    TXPCollectionProperty(TCollectionEditorDesigner ADesigner, QObject* AEdited, QString APropertyName);
    int32_t GetAttributes() const { return cAttributes; }
    TCollectionEditorForm* Edit();

private:
    TCollectionEditorDesigner FDesigner;
    QPointer<QObject> FEdited;
    QString FPropertyName;
};
