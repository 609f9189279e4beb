// The themed controls as components of script forms: TXPButton, TXPEdit, TXPLabel and
// TXPCheckBox in the component-class table, with the properties and events form files and
// scripts use, and with them (XPReg.h) every other themed and instrument control class.
#pragma once

#include <cstdint>
#include <type_traits>

#include <Qt>

#include "platform/Color.h"
#include "rtl/script/DCComponents.h"

extern const TMetaClass TXPButton_Class;
extern const TMetaClass TXPEdit_Class;
extern const TMetaClass TXPLabel_Class;
extern const TMetaClass TXPCheckBox_Class;

// The cursor shape of a TCursor value (crDefault, crDrag, crNoDrop ...); raises EScriptError
// for a value no cursor has.
Qt::CursorShape ScriptCursorShape(int64_t AValue);

// Fires OnMouseHover (Sender, State) of a flat button (TXPButton and its descendants) when
// the mouse enters or leaves it.
void HookMouseHover(TComponentAdapter& Adapter, QObject* Object);

// Publishes a plain field of the control as a property; a change repaints the control.
// A TColor travels as a number.
template <class W, class T>
void FieldProperty(TClass Class, const char* Name, const char* Type, T W::*Field) {
    using TValue = std::conditional_t<std::is_same_v<T, TColor>, int64_t, T>;
    PublishProperty<W, TValue>(
        Class, QString::fromLatin1(Name), QString::fromLatin1(Type),
        [Field](W* w) { return TValue(w->*Field); },
        [Field](W* w, TValue v) {
            w->*Field = static_cast<T>(v);
            w->update();
        });
}

// Registers the classes (and the standard ones they build on); once per process.
void RegisterXPScriptComponents();

// DelphiScript with its unit classes and these components, as the scripting plug-in queues
// them for its first script or form; once per process.
void RegisterDelphiScriptWithForms();
