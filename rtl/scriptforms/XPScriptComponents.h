// The themed controls as components of script forms: TXPButton, TXPEdit, TXPLabel and
// TXPCheckBox in the component-class table, with the properties and events form files and
// scripts use, and with them (XPReg.h) every other themed and instrument control class.
#pragma once

#include "rtl/script/DCComponents.h"

extern const TMetaClass TXPButton_Class;
extern const TMetaClass TXPEdit_Class;
extern const TMetaClass TXPLabel_Class;
extern const TMetaClass TXPCheckBox_Class;

// Fires OnMouseHover (Sender, State) of a flat button (TXPButton and its descendants) when
// the mouse enters or leaves it.
void HookMouseHover(TComponentAdapter& Adapter, QObject* Object);

// Registers the classes (and the standard ones they build on); once per process.
void RegisterXPScriptComponents();

// DelphiScript with its unit classes and these components, as the scripting plug-in queues
// them for its first script or form; once per process.
void RegisterDelphiScriptWithForms();
