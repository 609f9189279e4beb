// Script modules and unit forms. A script unit may come with a form file beside it (same
// name, extension "dfm"): the scripter reads it into its module, and the script may make
// further instances of the form's class. Since that class exists only in the script, each
// unit gets a run-time class: a class record made at run time, named as the form file
// names it, whose parent is TScriptUnitForm or TScriptUnitDataModule (so instances behave
// as the template's), which answers its scripter, is counted (the scripter holds one
// reference, each instance one) and is known to the script registry while it lives.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QObject>
#include <QString>

#include "rtl/script/DCComponents.h"

class TDCScripter;
class TScriptRunner;

extern const TMetaClass TScriptUnitForm_Class;
extern const TMetaClass TScriptUnitDataModule_Class;

class TScriptUnitClass {
public:
    TScriptUnitClass(TClass templateClass, const QString& name, TDCScripter* scripter);
    ~TScriptUnitClass();
    TScriptUnitClass(const TScriptUnitClass&) = delete;
    TScriptUnitClass& operator=(const TScriptUnitClass&) = delete;

    TClass Class() const { return &FMeta; }
    TDCScripter* Scripter() const { return FScripter; }
    void ClearScripter() { FScripter = nullptr; }
    int32_t RefCount() const { return FRefs; }

private:
    friend void AddRefScriptUnitClass(TScriptUnitClass*);
    friend void ReleaseScriptUnitClass(TScriptUnitClass*);
    QByteArray FName;
    TMetaClass FMeta;
    TDCScripter* FScripter;
    int32_t FRefs = 0;
};

// A new class with no reference yet.
TScriptUnitClass* CreateScriptUnitClass(TClass templateClass, const QString& name, TDCScripter* scripter);
void AddRefScriptUnitClass(TScriptUnitClass* cls);
// Frees the class at its last reference.
void ReleaseScriptUnitClass(TScriptUnitClass* cls);
// The run-time class behind a class reference, or nullptr.
TScriptUnitClass* FindScriptUnitClass(TClass cls);
TDCScripter* GetScriptUnitClassScripter(TClass cls);
// The scripter of a script form instance (through its run-time class), or nullptr.
TDCScripter* GetScripter(QObject* instance);
int32_t LiveScriptUnitClassCount();

// A new instance of the run-time class, holding one reference on it; owner may be nullptr.
// The instance is filled from the unit's form file (LoadScriptUnitInstance).
QObject* CreateScriptUnitInstance(TScriptUnitClass* cls, TComponentAdapter* owner);
// Fills a script form instance from its scripter's form file; with a runner, the instance is
// named to the script, its events are bound and its OnCreate runs.
void LoadScriptUnitInstance(TDCScripter* scripter, QObject* instance);

// Binds the module's events to the runner, between the filer's event fix-ups.
void BindModuleEvents(TComponentAdapter* module, TScriptRunner* runner);

// Shows the form modally and waits until it is hidden (a button's modal result, a script's
// ModalResult or Close) or destroyed: its ModalResult, mrCancel when the form went.
int64_t ShowFormModal(QWidget* Form);

// The templates and their constructor "Create" for scripts; once per process.
void RegisterScriptUnitClasses();
