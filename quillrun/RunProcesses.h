// The scripting module's processes "RunScript", "RunScriptFile" and "RunScriptText". They
// do no script work themselves: each hands its parameters to the scripting-system object,
// reached through the binder as every other module reaches it. A failure is shown in the
// error box, or, in test mode, goes on to the command launcher.
#pragma once

#include "rtl/idl/RT_Quillrun.h"

class TCommandLauncher;

namespace quillrun {

void RegisterScriptingCommands(TCommandLauncher& Launcher);

// The bodies of the processes, for the object given.
void CommandRunScript(const InterfacePtr<IQuillrun>& Quillrun, const QString& Parameters);
void CommandRunScriptFile(const InterfacePtr<IQuillrun>& Quillrun, const QString& Parameters);
void CommandRunScriptText(const InterfacePtr<IQuillrun>& Quillrun, const QString& Parameters);
// "RunVerb": the scripting IDE's run command "Verb" ("Run.Run" runs the project's first
// script in the command-line runner's own process, "Run.InternalRun" in this one,
// "Run.ProgramReset" ends the run) over the script project "ProjectName"; enabled as the
// command's state says.
void CommandRunVerb(const QString& Parameters);
// Opens the form designer on FileName (a form file, or the script unit whose form it is);
// without one the user picks a form file.
void CommandDesignForm(const QString& Parameters);

} // namespace quillrun
