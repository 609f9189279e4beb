// Actions: a caption, switches and an OnExecute that the controls naming one as their
// Action share. A change of the action reaches each of its controls; a click on a control
// without an OnClick handler of its own runs the action.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include "rtl/util/RT_ImageList.h"

class TComponentAdapter;
class QWidget;
class TScriptAction;

extern const class TMetaClass TActionList_Class;
extern const class TMetaClass TAction_Class;

class TScriptAction : public QObject {
    Q_OBJECT
public:
    explicit TScriptAction(QObject* parent = nullptr);
    QString Caption;
    QString Hint;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    // Executing the action turns Checked over first.
    bool AutoCheck = false;
    // Actions of one list with the same GroupIndex above 0 are checked one at a time.
    int GroupIndex = 0;
    int ImageIndex = -1;
    // Checked the action, the others of its group lose their check.
    void SetChecked(bool Value);
    // Tells the controls of the action.
    void Change();

Q_SIGNALS:
    void Changed();
};

// A holder of actions: the actions a form file nests in it are its children; Images holds
// the pictures their ImageIndex names.
class TScriptActionList : public QObject {
    Q_OBJECT
public:
    explicit TScriptActionList(QObject* parent = nullptr)
        : QObject(parent) {}
    QPointer<TImageList> Images;
};

// What a control of a kind the actions do not know takes of its action besides the caption
// and switches (a button's glyph from the action's image); set by the library of such
// controls.
extern void (*ApplyActionLook)(QWidget* Control, const TScriptAction& Action);

// Registers the two classes and the Action property of every control; once per process,
// with the standard components.
void RegisterActions();
// Runs the action of the control (its OnExecute); false when the control has none.
bool ExecuteControlAction(TComponentAdapter& Control);
