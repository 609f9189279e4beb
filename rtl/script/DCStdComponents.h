// The standard classes of script forms on Qt widgets: form, data module, button, label,
// edit, memo, check box, radio button, list box, combo box, panel, group box and timer,
// with the properties and events form files and scripts use, the event types they fire and
// the enumerations, sets and colour names their properties take.
#pragma once

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "rtl/script/DCComponents.h"

extern const TMetaClass TControl_Class;
extern const TMetaClass TWinControl_Class;
extern const TMetaClass TCustomForm_Class;
extern const TMetaClass TForm_Class;
extern const TMetaClass TDataModule_Class;
extern const TMetaClass TButton_Class;
extern const TMetaClass TLabel_Class;
extern const TMetaClass TEdit_Class;
extern const TMetaClass TMemo_Class;
extern const TMetaClass TCheckBox_Class;
extern const TMetaClass TRadioButton_Class;
extern const TMetaClass TListBox_Class;
extern const TMetaClass TComboBox_Class;
extern const TMetaClass TPanel_Class;
extern const TMetaClass TGroupBox_Class;
extern const TMetaClass TTimer_Class;
extern const TMetaClass TMenuItem_Class;
extern const TMetaClass TPopupMenu_Class;

// What a script form's window does on its show and its close, for every class of window
// that serves as a script form: OnShow; OnCloseQuery and OnClose, a close whose action is
// "free" deleting the window later.
void FireScriptFormShow(QWidget* form);
void HandleScriptFormClose(QWidget* form, class QCloseEvent* event);

// A button's modal result (not 0) ends the modal script form it stands on with that
// result: the form's ModalResult is set and the form hidden, as its ShowModal waits for.
void EndModalScriptForm(QWidget* Control, int64_t Result);

// The window of a script form (see FireScriptFormShow).
class TScriptFormWidget : public QWidget {
    Q_OBJECT
public:
    explicit TScriptFormWidget(QWidget* parent = nullptr);

protected:
    void showEvent(class QShowEvent* event) override;
    void closeEvent(class QCloseEvent* event) override;
};

// A data module: a holder of non-visual components.
class TScriptDataModule : public QObject {
    Q_OBJECT
public:
    explicit TScriptDataModule(QObject* parent = nullptr)
        : QObject(parent) {}
};

// A panel: a framed area with its caption in the middle.
class TScriptPanel : public QFrame {
    Q_OBJECT
public:
    explicit TScriptPanel(QWidget* parent = nullptr);
    QString Caption;

protected:
    void paintEvent(class QPaintEvent* event) override;
};

// An item of a menu: its caption ("-" makes a separator), switches and click; the items it
// holds open as its submenu. Made under an item, it joins that item's list.
class TScriptMenuItem : public QAction {
    Q_OBJECT
public:
    explicit TScriptMenuItem(QObject* parent = nullptr);
    ~TScriptMenuItem() override;
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& caption);
    // A checked item shows its mark; a click does not change it (the handler does).
    bool Checked() const { return FChecked; }
    void SetChecked(bool checked);
    // The items it holds, in their order.
    QList<TScriptMenuItem*> Items() const;
    // Takes the item out of the list it was in and puts it last in this one.
    void Add(TScriptMenuItem* item);
    // The menu the items are shown in: its own submenu, or the pop-up menu it is the root of.
    QMenu* Menu();
    void SetRootOf(QMenu* menu) { FRootOf = menu; }

private:
    QString FCaption;
    bool FChecked = false;
    QPointer<QMenu> FRootOf;
    QMenu* FSubMenu = nullptr;
};

// A pop-up menu: Items is its root item, whose items the menu shows.
class TScriptPopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit TScriptPopupMenu(QWidget* parent = nullptr);
    TScriptMenuItem* Items() const { return FItems; }

private:
    TScriptMenuItem* FItems;
};

// The caCloseAction values a form's OnClose may answer.
enum TCloseAction : int32_t { caNone, caHide, caFree, caMinimize };

// Registers the classes, their properties and events and the event types; once per process.
void RegisterStandardComponents();

// The control of a class that draws: published position, size, visibility, font and the
// stored designer properties every control has. For the themed control classes.
void PublishControlProperties(TClass cls);
// Sizes the control as a script or a form file asks: its OnCanResize may change or refuse the
// size, its OnConstrainedResize narrow the limits for this change, and its minimum and
// maximum size hold.
void ResizeScriptControl(QWidget* control, int width, int height);
// Fires OnKeyPress (Sender, var Key: Char) for key presses of the control: a Key set to #0
// swallows the key, another character is typed in its place (edits and memos). Once for a
// widget, however often asked.
void HookKeyPress(TComponentAdapter& adapter, QWidget* widget);
// Puts the container's controls in the focus chain by their TabOrder.
void ChainTabOrder(QWidget* container);
// Whether the control shows its hint as a tooltip: its own ShowHint, or with ParentShowHint
// its container's, up to its window.
bool ShowsHint(const QWidget* widget);
// A control whose class fires these events itself (from its own signals or painting) keeps
// every control's own firing of them off: OnDblClick, OnMouseEnter, OnMouseLeave, OnResize.
void KeepOwnScriptEvents(QWidget* widget, const QStringList& events);

// Publishes AutoSize on a container class: while it is True, the container's size follows
// its controls, reaching the right and bottom edges of the farthest ones plus its Padding
// (controls that are aligned or hidden do not count, nor parts of the control itself that
// no form file names). A container without such controls keeps its size.
void PublishContainerAutoSize(TClass container);
// Fits an AutoSize container to its controls as a form file left them: while the file is read
// the controls come at their first size and move later, before any of them is shown.
void FitAutoSizeContainer(QWidget* container);

// Fires OnClick for a mouse release inside the control.
void HookMouseClick(TComponentAdapter& adapter, QWidget* widget);
