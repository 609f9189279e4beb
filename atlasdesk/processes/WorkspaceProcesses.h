// The run and state procedures of the workspace's processes, as the module's process table
// binds them (the state procedures through StateProcOf). Close, save and symbol generation
// have theirs beside their work (WorkspaceCommands.h, SymbolGeneratorCommand.h).
#pragma once

#include <functional>

#include <QString>

#include "atlasdesk/processes/ProcessSupport.h"

class QUrl;

namespace atlasdesk {

class TComponentStructure;

using TRunProc = void (*)(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);

#define ATLASDESK_PROCESS(Name)                                                                              \
    void Process_##Name(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);               \
    void State_##Name(const TProcessRequest& Request, TProcessState& State);
#define ATLASDESK_RUN(Name)                                                                                  \
    void Process_##Name(const InterfacePtr<IServerDocumentView>& Context, TProcessCall& Call);
#define ATLASDESK_STATE(Name) void State_##Name(const TProcessRequest& Request, TProcessState& State);

// Open, change and view.
ATLASDESK_PROCESS(OpenObject)
ATLASDESK_PROCESS(ChangeObject)
ATLASDESK_PROCESS(View)
// Compile, compare and edit.
ATLASDESK_PROCESS(Compile)
ATLASDESK_PROCESS(Compare)
ATLASDESK_RUN(Difference)
ATLASDESK_PROCESS(InsertObject)
ATLASDESK_PROCESS(DeleteObject)
ATLASDESK_PROCESS(DocumentOptions)
ATLASDESK_PROCESS(CurrentProjectVariant)
ATLASDESK_PROCESS(Configure)
ATLASDESK_PROCESS(GenerateReport)
ATLASDESK_PROCESS(SetupPreferences)
ATLASDESK_PROCESS(ClipboardAction)
ATLASDESK_PROCESS(DragDrop)
// Documents, projects, views and tools.
ATLASDESK_PROCESS(Print)
ATLASDESK_PROCESS(VersionControl)
ATLASDESK_RUN(RunTests)
ATLASDESK_PROCESS(HideObject)
ATLASDESK_PROCESS(ShowHiddenDocument)
ATLASDESK_PROCESS(ExploreTo)
ATLASDESK_PROCESS(ProjectSpecificProcess)
ATLASDESK_RUN(EmbeddedTool)
ATLASDESK_RUN(FindReplaceInFiles)
ATLASDESK_STATE(EmbeddedOptions)
ATLASDESK_STATE(EmbeddedSelectToolchain)
ATLASDESK_PROCESS(SetCurrentProject)
ATLASDESK_PROCESS(FPGAPins)
ATLASDESK_RUN(FPGAWorkspace)
ATLASDESK_RUN(ShowLearningGuides)
ATLASDESK_PROCESS(RunWizard)
ATLASDESK_PROCESS(SetSubProject)
ATLASDESK_RUN(Synchronize)
ATLASDESK_PROCESS(RegenerateProjectHarnessDefinitions)
ATLASDESK_PROCESS(DeviceSheetUsage)
ATLASDESK_PROCESS(ShowHarnessDefinitionResolver)
ATLASDESK_RUN(ConfirmReloadDocuments)
// Import, export and release.
ATLASDESK_RUN(Import_Oldbase_DDB)
ATLASDESK_RUN(Import_OrcadCIS)
ATLASDESK_PROCESS(ImportThirdPartyIP)
ATLASDESK_PROCESS(ExportToPDF)
ATLASDESK_PROCESS(ExportProjectToSimetrix)
ATLASDESK_PROCESS(ExportFileToSimetrix)
ATLASDESK_PROCESS(Archive)
ATLASDESK_RUN(SplitLibrary)
ATLASDESK_PROCESS(LibraryToSVN)
ATLASDESK_PROCESS(IntLibMaker)
// Shared state procedures: no change, and enabled and visible.
ATLASDESK_STATE(Unchanged)
ATLASDESK_STATE(Shown)

#undef ATLASDESK_PROCESS
#undef ATLASDESK_RUN
#undef ATLASDESK_STATE

// "OpenObject" run without a context view, as the Files panel runs it.
void OpenObjectWithParameters(const QString& Parameters);

// The state of "CurrentProjectVariant" answers "_Value_" and "_ListItems_" into the text.
void CurrentProjectVariantState(const InterfacePtr<IServerDocumentView>& Context, TParameterList& Parameters,
                                TProcessState& State);

// The Open Project Documents dialog: shows it and opens what the user chose.
void RunOpenProjectDocumentsDialog();

// Where "ExploreTo" opens a folder; the desktop by default. Answers the previous.
std::function<bool(const QUrl&)> SetExploreOpener(std::function<bool(const QUrl&)> Opener);
// The component structure the Structure Editor's menu was opened on (not owned; the
// editor clears it when the menu closes). Answers the previous.
TComponentStructure* SetRightClickStructure(TComponentStructure* Structure);
// The component an editor's menu was opened on: forgotten, then remembered when all three
// texts are given; the sub-project processes act on it while no Structure Editor menu runs.
void SetRightClickComponent(const QString& ProjectPath, const QString& Identifier, const QString& Path);
// The one test loader "RunTests" loads: in the program's System folder.
QString TestLoaderPath();

} // namespace atlasdesk
