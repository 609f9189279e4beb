// A user's script in the running program calls every routine the workspace publishes through
// GetWorkspace: its file and projects, the free documents project, unique ids, the panels it
// shows, image indexes and violation texts, finding and opening projects (a path in another
// letter case finds the same project), new documents moved into the focused project, the
// Output panel's lines, the options storage, recovery and zoom settings, the change, message
// and local history managers, the default PCB kind, the file-ownership bulk warning (a file
// registered outside one is refused), the open dialog choosing two files, a project loaded
// hidden, device sheet harness lists;
// closing the focused project focuses the last project left.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include "rackmere/tests/HostPanelSupport.h"
#include "rackmere/tests/HostScriptRunSupport.h"
#include "rackmere/tests/HostWorkspaceSupport.h"
#include "testing/TestSupport.h"
#include "testing/WindowAnswers.h"

namespace host_workspace_routines {

// %1 is the script's output file, %2 the open project; {OTHER} a project file not yet open,
// {FOLDER} the project's folder.
constexpr const char* cScript = R"(procedure Main;
var F, W, P, S, T, L, N;
begin
  AssignFile(F, '%1');
  Rewrite(F);
  W := GetWorkspace;
  Writeln(F, 'file ', W.DM_WorkspaceFileName <> '', ' ', W.DM_ProjectCount, ' ', W.DM_Projects(0).DM_ProjectFileName,
    ' ', W.DM_FreeDocumentsProject.DM_ProjectFileName, ' ', W.DM_InstalledLibraryCount);
  Writeln(F, 'focused ', W.DM_FocusedProject.DM_ProjectFileName, ' ', W.DM_FocusedDocument = nil);
  S := W.DM_GenerateUniqueID;
  Writeln(F, 'id ', Length(S), ' ', S <> W.DM_GenerateUniqueID);
  W.DM_ShowMessageView;
  W.DM_ShowToDoList;
  Writeln(F, 'image ', W.DM_ImageIndexForDocumentKind('SCH') > 0, ' ', W.DM_ImageIndexForDocumentKind('PCBPROJECT') > 0);
  Writeln(F, 'violation ', W.DM_ViolationTypeDescription(0), ' ', W.DM_ViolationTypeGroup(0));
  Writeln(F, 'find ', W.DM_GetProjectFromPath(UpperCase('%2')) <> nil, ' ', W.DM_GetProjectFromPath('%2' + '/') = nil,
    ' ', W.DM_GetDocumentFromPath('{FOLDER}/nothing.kicad_sch') = nil);
  P := W.DM_OpenProject('{OTHER}', False);
  Writeln(F, 'open ', P.DM_ProjectFileName, ' ', W.DM_ProjectCount, ' ', W.DM_FocusedProject.DM_ProjectFileName);
  S := W.DM_CreateNewDocument('TEXT');
  Writeln(F, 'new ', S <> '', ' ', W.DM_FocusedProject.DM_IndexOfSourceDocument(S) >= 0);
  W.DM_ClearOutputLines;
  Writeln(F, 'output ', W.DM_GetOutputLineCount, ' ', W.DM_GetOutputCharCount, ' [', W.DM_GetOutputLine(5), ']');
  T := W.DM_OptionsStorage;
  T.AddExternalParameter('Probe', 'Name', 'Value');
  Writeln(F, 'options ', T.GetExternalParameterValue('Probe', 'Name', 'none'), ' ', T.SectionExists('Probe'));
  W.DM_SetRecoveryParameters(True, 17);
  Writeln(F, 'recovery ', W.DM_GetRecoveryIsEnabled, ' ', W.DM_GetRecoveryInterval);
  Writeln(F, 'zoom ', W.DM_NavigationZoomPrecision);
  W.DM_SetNavigationZoomPrecision(70);
  Writeln(F, 'zoom ', W.DM_NavigationZoomPrecision);
  Writeln(F, 'managers ', W.DM_ChangeManager <> nil, ' ', W.DM_MessagesManager.MessagesCount >= 0, ' ',
    W.DM_LocalHistoryManager <> nil, ' ', W.DM_Preferences.FileOwnership_WarningLevelOpen);
  S := '';
  Writeln(F, 'pcb ', W.DM_PromptForDefaultPcbType(S), ' ', S, ' ', W.DM_GetDefaultPcbType);
  W.DM_SetRightClickCompStructure('', '', '');
  Writeln(F, 'bulk ', W.DM_FileOwnership_BulkWarnRegister('%2'));
  W.DM_FileOwnership_BulkWarnStart;
  Writeln(F, 'bulk ', W.DM_FileOwnership_BulkWarnRegister('%2'));
  W.DM_FileOwnership_BulkWarnEnd(0);
  L := W.DM_CreateHarnessDefinitionList_DeviceSheets('{FOLDER}', False);
  Writeln(F, 'harness ', L <> nil, ' ', L.DM_GetState_HarnessDefinitionCount);
  W.DM_DestroyHarnessDefinitionList(L);
  Writeln(F, 'device sheet ', W.DM_IsReferencedAsDeviceSheet('%2'));
  S := '';
  N := nil;
  Writeln(F, 'dialog ', W.DM_RunOpenDocumentDialog('Choose a document', True, S, 0, 0, N), ' ', N.Count, ' ', N.Items(0) = S);
  P := W.DM_LoadProjectHidden('{HIDDEN}');
  Writeln(F, 'hidden ', P.DM_ProjectFileName, ' ', W.DM_ProjectCount);
  CloseFile(F);
end;
)";

} // namespace host_workspace_routines

using namespace host_workspace_routines;

TEST(HostWorkspaceRoutinesChild, DISABLED_AScriptCallsEveryRoutineOfTheWorkspace) {
    const QString folder = testing_support::MakeTempDir("routines");
    const QString project =
        testing_support::WriteFile(folder + QStringLiteral("/Main.PrjPcb"), "[Design]\r\nVersion=1.0\r\n");
    const QString other =
        testing_support::WriteFile(folder + QStringLiteral("/Other.PrjPcb"), "[Design]\r\nVersion=1.0\r\n");
    const QString hidden =
        testing_support::WriteFile(folder + QStringLiteral("/Hidden.PrjPcb"), "[Design]\r\nVersion=1.0\r\n");
    const QByteArray script = QByteArray(cScript)
                                  .replace("{OTHER}", other.toUtf8())
                                  .replace("{HIDDEN}", hidden.toUtf8())
                                  .replace("{FOLDER}", folder.toUtf8());
    const QString out = folder + QStringLiteral("/out.txt");
    const QString main = testing_support::WriteFile(folder + QStringLiteral("/Main.pas"),
                                                    QString::fromUtf8(script).arg(out, project).toUtf8());
    host_driver::TWorkspaceHost host({project});
    host_driver::TShownDialogs dialogs;
    // The open dialog the script runs, answered with the two other project files.
    QString dialogTitle;
    testing_support::TWhenWindowShows chooser(
        [](QWidget& Window) { return qobject_cast<QFileDialog*>(&Window) != nullptr; },
        [&](QWidget& Window) {
            auto& dialog = static_cast<QFileDialog&>(Window);
            dialogTitle = dialog.windowTitle();
            dialog.setDirectory(folder);
            if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QStringLiteral("\"Other.PrjPcb\" \"Hidden.PrjPcb\""));
            QTimer::singleShot(0, &dialog, &QDialog::accept);
        });
    host.Send("Quillrun:RunScriptFile", QStringLiteral("FileName=%1|ProcName=Main").arg(main));
    // What the script asked to be shown is shown.
    for (const char* panel : {"Messages", "To-Do"}) {
        rackmere::TServerViewPanelForm* window = ViewWindow(QLatin1String(panel));
        EXPECT_TRUE(window && window->isVisible()) << panel;
    }
    // The workspace module's names of the Projects and Files panels show them too.
    for (const auto& [id, panel] : {std::pair{"Workspace", "Projects"}, std::pair{"NewDocuments", "Files"}}) {
        host.Send("Client:CustomizeResources", QStringLiteral("ObjectKind=Panel|Action=Show|Id=") + QLatin1String(id));
        rackmere::TServerViewPanelForm* window = ViewWindow(QLatin1String(panel));
        EXPECT_TRUE(window && window->isVisible()) << id;
    }
    // The free documents project comes first and stays focused while no document is; a
    // project found in another letter case, not with a trailing slash; the new document in
    // the focused project; the Output panel's lines read empty until its text has a window;
    // a file registered outside a bulk warning is refused and inside one kept.
    EXPECT_EQ(host_scripts::ReadScriptLines(out).join(u'\n').toStdString(),
              QStringList({
                              u"file True 2 Free Documents Free Documents 0"_qs,
                              u"focused Free Documents True"_qs,
                              u"id 8 True"_qs,
                              u"image True True"_qs,
                              u"violation Off-grid object 5"_qs,
                              u"find True True True"_qs,
                              u"open Other.PrjPcb 3 Free Documents"_qs,
                              u"new True True"_qs,
                              u"output 0 0 []"_qs,
                              u"options Value True"_qs,
                              u"recovery True 17"_qs,
                              u"zoom 50"_qs,
                              u"zoom 70"_qs,
                              u"managers True True True 2"_qs,
                              u"pcb True PCB Prompt"_qs,
                              u"bulk False"_qs,
                              u"bulk True"_qs,
                              u"harness True 0"_qs,
                              u"device sheet False"_qs,
                              u"dialog True 2 True"_qs,
                              u"hidden Hidden.PrjPcb 4"_qs,
                          })
                  .join(u'\n')
                  .toStdString());
    EXPECT_EQ(dialogs.Shown.join(u'\n').toStdString(), "");
    EXPECT_EQ(dialogTitle.toStdString(), "Choose a document");

    // Closing the focused project focuses the last of those left, the hidden one included;
    // closing that too, the one before it.
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    ASSERT_TRUE(workspace);
    const auto focused = [&] { return workspace->DM_FocusedProject()->DM_ProjectFileName().toStdString(); };
    workspace->DM_GetProjectFromPath(other)->DM_SetAsCurrentProject();
    ASSERT_EQ(focused(), "Other.PrjPcb");
    QStringList closed;
    for (int i = 0; i < 2; ++i) {
        host.Send("Atlasdesk:CloseObject", QStringLiteral("ObjectKind=Project"));
        closed << QString::fromStdString(focused());
    }
    EXPECT_EQ(closed.join(u' ').toStdString(), "Hidden.PrjPcb Main.PrjPcb");
}

TEST(HostWorkspaceRoutinesRun, AScriptCallsEveryRoutineOfTheWorkspaceInTheRunningProgram) {
    host_driver::RunChildScenario(
        QStringLiteral("HostWorkspaceRoutinesChild.DISABLED_AScriptCallsEveryRoutineOfTheWorkspace"),
        QString());
}
