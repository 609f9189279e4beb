// Script-text runs outside the project machinery (the processes "RunScriptText" and
// "RunScriptFile" end here), and the stateless queries about script files and projects
// handed out as IScriptingUtilities.
#pragma once

#include "rtl/idl/RT_Quillrun.h"

namespace quillrun {

// Runs ProcName of a DelphiScript text with the "Param<N>" entries of Parameters as its
// arguments, to its end or its first error, which is raised with its line and column. No
// debugger, breakpoints or one-script rule apply.
void RunScriptTextProcedure(const QString& ScriptText, const QString& ProcName, const QString& Parameters);

// A strings interface over a copy of Items, so the answer outlives the list it came from.
InterfacePtr<IStrings> OwnedStrings(const QStringList& Items);

class TScriptingUtilities : public TInterfacedObject<IScriptingUtilitiesImpl> {
public:
    QString FormFileOfScript(const QString& FileName) override;
    LongBool ScriptCanHaveForm(const QString& FileName) override;
    QString ProjectPathOf(const InterfacePtr<IProject>& Project) override;
    InterfacePtr<IStrings> ProceduresOfScript(const QString& FileName) override;
    InterfacePtr<IStrings> ScriptFilesOfProject(const InterfacePtr<IProject>& Project) override;
};

} // namespace quillrun
