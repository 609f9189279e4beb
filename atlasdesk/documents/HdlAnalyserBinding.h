// The workspace's binding of the HDL analyser module (System/HdlAnalyser.so of the
// installation): the loader that hands out its root objects, the analyser services that
// the HDL projects and documents call, and the report of the analyser's messages to the
// workspace's output lines and message list. Without the module every service answers
// false and reports nothing.
#pragma once

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/HdlAnalyserInterfaces.h"

namespace atlasdesk {

class TProject;

// A new library set over the analyser's database; nil without the module.
InterfacePtr<IHdlLibrarySet> GetHdlLibrarySet();
// The compiler, made once and kept; nil without the module.
InterfacePtr<IHdlCompiler> GetHdlCompiler();
// The browser (a second analyser), made once and kept; nil without the module.
InterfacePtr<IInterface> GetHdlBrowser();
// Drops the kept objects and frees the module (at the plug-in's unload).
void UnloadHdlAnalyser();

// The services; Quiet keeps the analyser's messages from the message list. Each answers
// false without the compiler, and a file-taking one when the file does not exist.
bool AnalyzeVhdlFile(const QString& FileName, const QString& LibraryName, bool Mode, bool Quiet);
bool AnalyzeVhdlFileForProject(const QString& FileName, const QString& LibraryName,
                               const QString& ProjectPath, bool Quiet, bool Mode);
// The Verilog analysis runs in mode 1 when Mode is clear and in mode 0 when it is set.
bool AnalyzeVerilogFile(const QString& FileName, const QString& LibraryName, bool Mode, bool Quiet);
bool AnalyzeVerilogFileForProject(const QString& FileName, const QString& LibraryName,
                                  const QString& IncludePath, bool Quiet, bool Mode);
bool TryAnalyzeVhdlFile(const QString& FileName, const QString& LibraryName, bool Mode);
bool ElaborateWorkForDocument(const QString& DocumentPath, bool Quiet);
bool ElaborateWorkForProject(TProject* Project, bool Quiet);
void ResetHdlAnalyser();
void ClearHdlMessages();

// The folder of the precompiled VHDL libraries: the program's folder, then
// "Library/VHDL/VHDL93/".
QString VhdlLibraryFolder();

// Every message of the compiler to the output lines; errors and warnings also to the
// message list (with the cross-probe parameters of the HDL editor), unless a document
// filter is given and the message belongs to another document.
void ReportHdlMessages(IHdlCompiler* Compiler, const QString& DocumentFilter, const QString& ProjectPath);
void ReportHdlMessage(IHdlMessage* Message, const QString& DocumentFilter, const QString& ProjectPath);

namespace hdl_binding_testing {
// Takes the module of that file in place of the installed one (an empty path: no module at
// all), dropping what was loaded; Reset goes back to the installed one.
void UseAnalyserModule(const QString& FileName);
void UseInstalledAnalyserModule();
// Takes Compiler as the kept compiler, with no module (no browser); LibrarySet, when given,
// is what every request for a library set answers.
void UseCompiler(InterfacePtr<IHdlCompiler> Compiler, InterfacePtr<IHdlLibrarySet> LibrarySet = nullptr);
} // namespace hdl_binding_testing

} // namespace atlasdesk
