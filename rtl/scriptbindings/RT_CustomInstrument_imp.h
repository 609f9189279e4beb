// The custom instrument's script classes and what its runtime does behind their methods.
// The runtime (the designed panel, its signals and their manager) lives in the driver
// module, above this library: the module hands its routines over at its start, and until a
// module does, the methods refuse with a message that says the module has no custom
// instruments (the scripting plug-in is such a module).
#pragma once

#include <cstdint>

#include "rtl/script/DCScriptRegistry.h"

class QObject;

namespace script_bindings {

extern const TMetaClass TCustomDesignedAreaPanel_Class;
extern const TMetaClass TDesignedAreaPanel_Class;
extern const TMetaClass TCustomInstrumentSignal_Class;
extern const TMetaClass TCustomInstrumentSignalManager_Class;
extern const TMetaClass TRackmerePanelOptions_Class;

struct TCustomInstrumentRuntime {
    // Panel: the designed panel a script names (its control's object).
    bool (*GetIsStandardRackPanel)(QObject* Panel) = nullptr;
    void (*ShowOptionsDialog)(QObject* Panel) = nullptr;
    void (*InstrumentAction)(QObject* Panel, uint8_t AInstrumentID, uint8_t AnAction) = nullptr;
    // Signal: a script object of class TCustomInstrumentSignal.
    void (*ForceGetSetValue)(TScriptable* Signal) = nullptr;
    // A new manager of the signals of the panel's instrument, owned by the script (the
    // instrument is what gives a panel its signals, so the constructor's second argument
    // adds nothing a script could supply).
    TScriptValue (*CreateSignalManager)(QObject* ADesignedAreaPanel) = nullptr;
};

// Replaces the module's runtime routines; an empty one takes them back.
void SetCustomInstrumentRuntime(const TCustomInstrumentRuntime& ARuntime);

} // namespace script_bindings
