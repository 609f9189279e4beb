#include "quillrun/QuillrunModule.h"

#include "quillrun/ActiveScriptProject.h"
#include "quillrun/DelphiScriptProject.h"
#include "quillrun/EnableBasicProject.h"
#include "quillrun/Form_FormDesignerSettings.h"
#include "quillrun/Form_ScriptFormDesigner.h"
#include "quillrun/Form_QuillrunSettings.h"
#include "quillrun/NotificationForwarder.h"
#include "quillrun/QuillrunBindingsIndex.h"
#include "quillrun/QuillrunSettings.h"
#include "quillrun/RunProcesses.h"
#include "quillrun/TCLProject.h"

namespace quillrun {

TQuillrunServerModule::TQuillrunServerModule(const InterfacePtr<IClient>& AClient)
    : TServerModule(AClient, QStringLiteral("Quillrun")) {
    // Scripts see the runtime through the binding units, the themed control and instrument
    // widget units (for script forms) and the client routines, each registered into this
    // module's registry when a script first names what it holds.
    DeferQuillrunBindings();
    CreateQuillrunSettings();
    RegisterDelphiScriptProject();
    RegisterEnableBasicProject();
    RegisterTclProject();
    RegisterActiveScriptProjects();
}

TQuillrunServerModule::~TQuillrunServerModule() {
    CloseFormDesigners(false);
    FreeQuillrunSettings();
    // The host lets the module go before its client goes: what of the plug-in lives on
    // (the scripting-system object, finished projects) neither hears nor calls it again.
    TNotificationForwarder::UnregisterAll();
    SetClient(nullptr);
}

void TQuillrunServerModule::RegisterOptionsPages() {
    RegisterOptionsPage(QStringLiteral("GlobalProjects"), CreateOptionsPage<TForm_QuillrunSettings>);
    RegisterOptionsPage(QStringLiteral("FormDesigner"), CreateOptionsPage<TForm_FormDesignerSettings>);
}

void TQuillrunServerModule::RegisterCommands() {
    RegisterScriptingCommands(*CommandLauncher());
}

void TQuillrunServerModule::FlushOptions() {
    if (TGlobalProjectsSettings* projects = GlobalProjects()) projects->Save();
    if (TFormDesignerSettings* designer = FormDesigner()) designer->Save();
}

void TQuillrunServerModule::ReloadOptions() {
    if (TGlobalProjectsSettings* projects = GlobalProjects()) projects->Load();
    if (TFormDesignerSettings* designer = FormDesigner()) designer->Load();
}

} // namespace quillrun
