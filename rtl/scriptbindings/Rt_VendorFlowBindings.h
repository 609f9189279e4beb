// What the FPGA vendor-flow binding units share: the constructors of flows and stages, each
// giving the script the new flow's IProcessFlow, and the methods of vendor stages, called on
// the stage's own class.
#pragma once

#include <initializer_list>
#include <utility>

#include "rtl/scriptbindings/ScriptBindings.h"

namespace script_bindings {

// How a constructor parameter crosses: the driver, a text, a Boolean, or a flow stage that
// is accepted (nil or any flow) but not handed on.
enum class TStageParam { Driver, Text, Flag, Stage };

// Registers Create of cls, made by the vendor-stage factory under the class's name with the
// parameters in the script's order; the driver is passed apart from the others.
void BindStageConstructor(TClass cls, const char* name, std::initializer_list<TStageParam> params);
// The same, with each class taking only the driver.
void BindDriverOnlyConstructors(std::initializer_list<TClass> classes);

// Constants numbered 0, 1, 2 ... in the order of their names.
void BindOrdinals(TBindingList& list, std::initializer_list<const char*> names);
// Text constants by name. Give them as literals, not as the runtime's QString globals: the
// driver module registers its units while its static objects are still being made, and a
// global of another file may not exist yet then (its text would be registered empty).
void BindTexts(TBindingList& list, std::initializer_list<std::pair<const char*, QString>> texts);

// The published methods of vendor stages, under the vendor-stage type id: a call reaches
// the override of the stage's class. Registered once per module.
void BindVendorProcessMethods();

} // namespace script_bindings
