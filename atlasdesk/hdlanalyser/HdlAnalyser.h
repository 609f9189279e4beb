// The analyser's objects as callers see them through the HDL analyser interfaces: the
// compiler and library set over one shared design database, the browser over a database of
// its own, and the wrappers of units, netlists, nets, ports and instances. A wrapper keeps
// the elaboration (or unit) it points into alive, so it stays valid whatever the analyser
// does next.
#pragma once

#include <memory>

#include "atlasdesk/hdlanalyser/HdlDesign.h"
#include "platform/Interfaces.h"
#include "rtl/idl/HdlAnalyserInterfaces.h"

namespace hdlanalyser {

struct TAnalyserState {
    TDesignDatabase Db;
};
using TAnalyserStatePtr = std::shared_ptr<TAnalyserState>;

// The database behind CreateLibset and CreateCompiler, made on first use.
TAnalyserStatePtr SharedAnalyserState();

InterfacePtr<IHdlLibrarySet> NewLibrarySet(TAnalyserStatePtr State);
InterfacePtr<IHdlCompiler> NewCompiler(TAnalyserStatePtr State);
// A browser with a database of its own (also answers IHdlCompiler's interface of the
// browser: IHdlBrowser).
InterfacePtr<IHdlBrowser> NewBrowser();

// "/" in file names that callers pass, back to the file system's form.
QString NormaliseFileName(const QString& FileName);

} // namespace hdlanalyser
