// The workspace process "GenerateSymbol": the context view's document goes with the
// parameter text to the symbol generator, whose answer ("LibraryPath") joins the text.
#pragma once

#include <QString>

#include "platform/Interfaces.h"

class TParameterList;
class TProcessCall;
class IServerDocumentView;
template <class T> class InterfacePtr;

namespace atlasdesk {

// Enabled for a schematic, VHDL, Verilog or EDIF view, or with "ObjectKind=Document" for such a
// document focused in the Projects panel (shown only then); with "ContextSensitive=True" shown
// only while the schematic editor's context menu is over a sheet symbol.
struct TGenerateSymbolState {
    bool Enabled = false;
    bool Visible = true;
};
TGenerateSymbolState GetGenerateSymbolState(const InterfacePtr<IServerDocumentView>& Context,
                                            const QString& Parameters);

// The run and state routines of "GenerateSymbol", as the module's process table binds them.
void Process_GenerateSymbol(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);
void State_GenerateSymbol(const InterfacePtr<IServerDocumentView>& Context, const TParameterList& Parameters,
                          LongBool& Enabled, LongBool& Checked, LongBool& Visible, char* Caption,
                          char* ImageFile);

} // namespace atlasdesk
