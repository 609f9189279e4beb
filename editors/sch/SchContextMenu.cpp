#include "editors/sch/SchContextMenu.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>

#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace sch_editor {

namespace {

const QString cNoProject =
    QStringLiteral("The sheet belongs to no project of the workspace: add it to a project first.");

InterfacePtr<IProject> ProjectOfSheet(const QString& SheetPath) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IDocument> document =
        workspace ? workspace->DM_GetDocumentFromPath(SheetPath) : nullptr;
    InterfacePtr<IProject> project = document ? document->DM_Project() : nullptr;
    // The free documents are no project of their own: their sheets have no variants,
    // annotation or sub-projects.
    if (project && workspace->DM_FreeDocumentsProject() &&
        project.Get() == workspace->DM_FreeDocumentsProject().Get())
        return nullptr;
    return project;
}

// The room of the sheet instance the view shows: the view shows the sheet itself, which is the
// first of its instances in the compiled design (the only one unless the sheet repeats).
QString RoomOfSheet(const InterfacePtr<IProject>& Project, const QString& SheetPath) {
    if (!Project) return QString();
    // The instances are the compiled design's: a project not compiled yet is compiled first.
    if (Project->DM_PhysicalDocumentCount() == 0) Project->DM_Compile();
    const QString wanted = QFileInfo(SheetPath).absoluteFilePath();
    for (int32_t i = 0, n = Project->DM_PhysicalDocumentCount(); i < n; ++i)
        if (const InterfacePtr<IDocument> instance = Project->DM_PhysicalDocuments(i))
            if (QFileInfo(instance->DM_FullPath()).absoluteFilePath().compare(wanted, Qt::CaseInsensitive) ==
                0)
                return instance->DM_PhysicalRoomName();
    return QString();
}

InterfacePtr<IProcessLauncher> Launcher() {
    const InterfacePtr<IClient> client = Client();
    InterfacePtr<IProcessLauncher> launcher;
    if (client) Supports(InterfacePtr<IInterface>(client.Get()), launcher);
    return launcher;
}

// Greys the entry with the reason as its tool tip; an empty reason leaves it on.
void Grey(QMenu& Menu, QAction* Action, const QString& Why) {
    if (Why.isEmpty()) return;
    Action->setEnabled(false);
    Action->setToolTip(Why);
    Menu.setToolTipsVisible(true);
}

// An entry that runs a workspace process, shown as the process's state says; false when
// the process hides it here.
bool AddProcess(QMenu& Menu, const QString& Caption, const QString& Process, const QString& Parameters,
                const QString& WhyNot = QString()) {
    const InterfacePtr<IProcessLauncher> launcher = Launcher();
    LongBool enabled = -1, checked = 0, visible = -1;
    if (launcher) {
        QByteArray process = Process.toUtf8(), parameters = Parameters.toUtf8();
        QByteArray caption(256, '\0'), image(256, '\0');
        // The sheet's view is the client's current one while its menu is up.
        const InterfacePtr<IClient> client = Client();
        const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
        try {
            launcher->GetCommandState(process.data(), parameters.data(), view, enabled, checked, visible,
                                      caption.data(), image.data());
        } catch (const std::exception&) {
            enabled = 0;
        }
    }
    if (!visible && WhyNot.isEmpty()) return false;
    QAction* action = Menu.addAction(Caption);
    QObject::connect(action, &QAction::triggered, &Menu,
                     [Process, Parameters] { SendProcessMessageToCurrentView(Process, Parameters); });
    if (!launcher)
        Grey(Menu, action, QStringLiteral("The program runs no workspace here."));
    else if (!WhyNot.isEmpty())
        Grey(Menu, action, WhyNot);
    else if (!enabled)
        Grey(Menu, action, QStringLiteral("Not available for this component or project."));
    return true;
}

// Notes whether a dialog window showed while it lives: the project's dialogs answer false both
// when they cannot open and when they are cancelled, and only the first needs a word.
class TDialogShownWatch : public QObject {
public:
    TDialogShownWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~TDialogShownWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool Shown = false;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Show && qobject_cast<QDialog*>(Watched)) Shown = true;
        return false;
    }
};

// An entry that opens one of the project's dialogs on an object of the sheet; the project
// is marked modified when the dialog changes something.
template <class TRun>
void AddProjectDialog(QMenu& Menu, const QString& Caption, const InterfacePtr<IProject>& Project, TRun Run,
                      const QString& WhyNot = QString()) {
    QAction* action = Menu.addAction(Caption);
    if (!Project) {
        Grey(Menu, action, cNoProject);
        return;
    }
    Grey(Menu, action, WhyNot);
    QObject::connect(action, &QAction::triggered, &Menu, [Project, Run, Caption] {
        try {
            InterfacePtr<IProjectProperties> properties;
            if (!Supports(InterfacePtr<IInterface>(Project.Get()), properties))
                throw Exception(QStringLiteral("the project has no variants or annotation"));
            // A dialog that cannot open says so; the user is never left with nothing. One
            // that opened and was cancelled has nothing to say.
            TDialogShownWatch watch;
            if (!Run(properties) && !watch.Shown)
                throw Exception(QStringLiteral("the project's compiled design has no part drawn by this "
                                               "object of the sheet"));
        } catch (const std::exception& e) {
            ShowError(QStringLiteral("%1 could not be opened: %2")
                          .arg(QString(Caption).remove(QStringLiteral("...")), QString::fromUtf8(e.what())),
                      QStringLiteral("Error"));
        }
    });
}

void AddComponentEntries(QMenu& Menu, const QString& SheetPath, ISch_Component* Component) {
    const InterfacePtr<IProject> project = ProjectOfSheet(SheetPath);
    const InterfacePtr<ISch_Component> component(Component);
    const InterfacePtr<ISch_Designator> designator = Component->GetState_SchDesignator();
    // The room is asked for when an entry is chosen, so that it is the compiled design's then.
    const QString sheet = SheetPath;
    AddProjectDialog(
        Menu, QStringLiteral("Designator Annotation..."), project,
        [designator, project, sheet](const InterfacePtr<IProjectProperties>& P) {
            return P->DM_RunDesignatorAnnotationForm(InterfacePtr<IInterface>(designator.Get()),
                                                     RoomOfSheet(project, sheet));
        },
        designator ? QString() : QStringLiteral("The component has no designator."));
    AddProjectDialog(Menu, QStringLiteral("Component Variation..."), project,
                     [component, project, sheet](const InterfacePtr<IProjectProperties>& P) {
                         return P->DM_RunComponentVariationForm(InterfacePtr<IInterface>(component.Get()),
                                                                RoomOfSheet(project, sheet));
                     });
    // One entry per parameter of the component, the parameter's own variation.
    std::vector<InterfacePtr<ISch_Parameter>> parameters;
    if (InterfacePtr<ISch_Iterator> iterator = Component->SchIterator_Create()) {
        for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
             object = iterator->NextSchObject()) {
            InterfacePtr<ISch_Parameter> parameter;
            InterfacePtr<ISch_Designator> isDesignator;
            if (Supports(object, parameter) && !Supports(object, isDesignator) &&
                !parameter->GetState_Name().isEmpty())
                parameters.push_back(parameter);
        }
        Component->SchIterator_Destroy(iterator);
    }
    QMenu* variations = Menu.addMenu(QStringLiteral("Parameter Variation"));
    for (const InterfacePtr<ISch_Parameter>& parameter : parameters)
        AddProjectDialog(*variations, parameter->GetState_Name() + QStringLiteral("..."), project,
                         [parameter, project, sheet](const InterfacePtr<IProjectProperties>& P) {
                             return P->DM_RunParameterVariationForm(InterfacePtr<IInterface>(parameter.Get()),
                                                                    RoomOfSheet(project, sheet));
                         });
    if (parameters.empty()) {
        variations->setEnabled(false);
        variations->menuAction()->setToolTip(QStringLiteral("The component has no parameters."));
        Menu.setToolTipsVisible(true);
    }
    Menu.addSeparator();
    const QString uniqueId = Component->GetState_UniqueId();
    // The sub-project processes act on the component the workspace remembers.
    if (const InterfacePtr<IWorkspace> workspace = GetWorkspace(); workspace && project)
        workspace->DM_SetRightClickCompStructure(project->DM_ProjectFullPath(),
                                                 Component->GetState_LibReference(), uniqueId);
    AddProcess(Menu, QStringLiteral("Set Sub-Project..."), QStringLiteral("Atlasdesk:SetSubProject"),
               QStringLiteral("Target=Component"));
    AddProcess(Menu, QStringLiteral("Configure Pin Swapping..."), QStringLiteral("Atlasdesk:FPGAPins"),
               QStringLiteral("Action=RunPinSwapManager|UniqueID=\\") + uniqueId,
               !project             ? cNoProject
               : uniqueId.isEmpty() ? QStringLiteral("The component has no unique id.")
                                    : QString());
}

void AddSheetEntries(QMenu& Menu) {
    AddProcess(Menu, QStringLiteral("Generate Symbol..."), QStringLiteral("Atlasdesk:GenerateSymbol"),
               QString());
    AddProcess(Menu, QStringLiteral("Import Third-Party IP..."),
               QStringLiteral("Atlasdesk:ImportThirdPartyIP"), QString());
    AddProcess(Menu, QStringLiteral("Export To Simulator..."),
               QStringLiteral("Atlasdesk:ExportFileToSimetrix"), QString());
}

} // namespace

std::unique_ptr<QMenu> BuildSheetContextMenu(const QString& SheetPath, ISch_GraphicalObject* Object,
                                             QWidget* Parent) {
    auto menu = std::make_unique<QMenu>(Parent);
    menu->setObjectName(QStringLiteral("SchSheetContextMenu"));
    InterfacePtr<ISch_Component> component;
    if (Object && Supports(InterfacePtr<IInterface>(Object), component))
        AddComponentEntries(*menu, SheetPath, component.Get());
    if (!menu->actions().isEmpty()) menu->addSeparator();
    AddSheetEntries(*menu);
    if (!menu->actions().isEmpty() && menu->actions().last()->isSeparator())
        menu->removeAction(menu->actions().last());
    return menu;
}

} // namespace sch_editor
