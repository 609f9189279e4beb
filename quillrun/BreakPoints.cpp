#include "quillrun/BreakPoints.h"

#include <algorithm>

#include "platform/Exception.h"
#include "quillrun/ScriptUtils.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/RT_QuillrunNotifications.h"
#include "rtl/workspace/RT_Workspace.h"

namespace quillrun {

namespace {

const QString cBreakpointsSection = QStringLiteral("QuillrunBreakpoints");
const QString cWatchesSection = QStringLiteral("Watches");

void Broadcast(const InterfacePtr<INotification>& Notification) {
    if (const InterfacePtr<IClient> client = Client()) client->BroadcastNotification(Notification);
}

bool IsFreeDocumentsProject(const InterfacePtr<IWorkspace>& Workspace,
                            const InterfacePtr<IProject>& Project) {
    const InterfacePtr<IProject> free = Workspace->DM_FreeDocumentsProject();
    return free &&
           free->DM_ProjectFullPath().compare(Project->DM_ProjectFullPath(), Qt::CaseInsensitive) == 0;
}

// The project file a workspace project stands for, other than the free documents'.
InterfacePtr<IProject> StoredProject(const InterfacePtr<IWorkspace>& Workspace,
                                     const InterfacePtr<IProject>& Project) {
    return Project && !IsFreeDocumentsProject(Workspace, Project) ? Project : nullptr;
}

int32_t GWatchCounter = 0;

} // namespace

void ResetWatchNumbers() {
    GWatchCounter = 0;
}

// ---- TBreakPointList

InterfacePtr<IInterface> TBreakPointList::GetItem(int32_t Index) {
    if (Index < 0 || size_t(Index) >= Items.size())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return InterfacePtr<IBreakPoint>(Items[size_t(Index)].Get());
}

TBreakPoint* TBreakPointList::Find(int32_t Line) const {
    for (const auto& item : Items)
        if (item->GetLine() == Line) return item.Get();
    return nullptr;
}

// ---- TBreakPoints

TBreakPoints::TBreakPoints() = default;

TBreakPointList* TBreakPoints::FindList(const QString& ModuleName) const {
    for (const auto& [name, list] : FModules)
        if (name.compare(ModuleName, Qt::CaseInsensitive) == 0) return list.Get();
    return nullptr;
}

void TBreakPoints::AddBreakPoint(const QString& ModuleName, int32_t Line, const QString& Condition,
                                 bool Enabled) {
    TBreakPointList* list = FindList(ModuleName);
    if (!list) {
        FModules.emplace_back(ModuleName, InterfacePtr<TBreakPointList>(new TBreakPointList));
        list = FModules.back().second.Get();
    }
    if (list->Find(Line)) return;
    list->Items.push_back(InterfacePtr<TBreakPoint>(new TBreakPoint(ModuleName, Line, Condition, Enabled)));
    Announce(cBreakpointAdded, list->Items.back().Get());
}

LongBool TBreakPoints::IsBreakPointEnabled(const QString& ModuleName, int32_t Line) {
    const TBreakPointList* list = FindList(ModuleName);
    const TBreakPoint* point = list ? list->Find(Line) : nullptr;
    return point && const_cast<TBreakPoint*>(point)->GetEnabled() ? -1 : 0;
}

void TBreakPoints::RemoveBreakPoint(const QString& ModuleName, int32_t Line) {
    TBreakPointList* list = FindList(ModuleName);
    TBreakPoint* point = list ? list->Find(Line) : nullptr;
    if (!point) return;
    const InterfacePtr<TBreakPoint> keep(point);
    std::erase_if(list->Items, [point](const auto& item) { return item.Get() == point; });
    Announce(cBreakpointRemoved, point);
}

void TBreakPoints::SetBreakPointProperties(const QString& ModuleName, int32_t Line, const QString& Condition,
                                           bool Enabled) {
    const TBreakPointList* list = FindList(ModuleName);
    TBreakPoint* point = list ? list->Find(Line) : nullptr;
    if (!point) return;
    point->SetCondition(Condition);
    point->SetEnabled(Enabled);
    Announce(cBreakpointChanged, point);
}

void TBreakPoints::ShiftBreakPoints(const QString& ModuleName, int32_t Line, bool Insert) {
    const TBreakPointList* list = FindList(ModuleName);
    if (!list) return;
    // A copy: announcing may reach handlers that change the list.
    const std::vector<InterfacePtr<TBreakPoint>> items = list->Items;
    for (const auto& point : items) {
        const int32_t line = point->GetLine();
        if (line > Line || (Insert && line == Line)) {
            point->SetLine(Insert ? line + 1 : line - 1);
            Announce(cBreakpointChanged, point.Get());
        }
    }
}

InterfacePtr<IBreakPointList> TBreakPoints::GetFileBreakPoints(const QString& ModuleName) {
    return InterfacePtr<IBreakPointList>(FindList(ModuleName));
}

void TBreakPoints::Announce(int32_t Code, TBreakPoint* BreakPoint) {
    Broadcast(InterfacePtr<IBreakpointNotification>(
        new TBreakpointNotification(Code, InterfacePtr<IBreakPoint>(BreakPoint))));
    if (FLoading || FClosing) return;
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    const InterfacePtr<IDocument> document = workspace->DM_GetDocumentFromPath(BreakPoint->GetFileName());
    if (const InterfacePtr<IProject> project =
            StoredProject(workspace, document ? document->DM_Project() : nullptr))
        SaveProjectBreakPoints(project);
}

void TBreakPoints::SaveProjectBreakPoints(const InterfacePtr<IProject>& Project) {
    const InterfacePtr<IOptionsStorage> storage = Project->DM_OptionsStorage();
    if (!storage) return;
    storage->BeginUpdate();
    struct TEndUpdate {
        IOptionsStorage* Storage;
        ~TEndUpdate() { Storage->EndUpdate(); }
    } endUpdate{storage.Get()};
    storage->ClearExternalParameters(cBreakpointsSection);
    int n = 0;
    for (int32_t i = 0, count = Project->DM_LogicalDocumentCount(); i < count; ++i) {
        const TBreakPointList* list = FindList(Project->DM_LogicalDocuments(i)->DM_FullPath());
        if (!list) continue;
        for (const auto& point : list->Items) {
            const QString number = QString::number(++n);
            storage->AddExternalParameter(cBreakpointsSection, QStringLiteral("ModuleName") + number,
                                          point->GetFileName());
            storage->AddExternalParameter(cBreakpointsSection, QStringLiteral("Line") + number,
                                          QString::number(point->GetLine()));
            storage->AddExternalParameter(cBreakpointsSection, QStringLiteral("Condition") + number,
                                          point->GetCondition());
            storage->AddExternalParameter(cBreakpointsSection, QStringLiteral("Enabled") + number,
                                          point->GetEnabled() ? QStringLiteral("True")
                                                              : QStringLiteral("False"));
        }
    }
}

void TBreakPoints::LoadProjectBreakPoints(const InterfacePtr<IProject>& Project) {
    const InterfacePtr<IOptionsStorage> storage = Project ? Project->DM_OptionsStorage() : nullptr;
    if (!storage) return;
    const TFlagScope loading(FLoading);
    for (int n = 1;; ++n) {
        const QString number = QString::number(n);
        const QString module = storage->GetExternalParameterValue(
            cBreakpointsSection, QStringLiteral("ModuleName") + number, QString());
        if (module.isEmpty()) break;
        const QString lineText = storage->GetExternalParameterValue(
            cBreakpointsSection, QStringLiteral("Line") + number, QStringLiteral("-1"));
        bool ok = false;
        const int32_t line = lineText.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value (Line%2 of %3)")
                                    .arg(lineText, number, cBreakpointsSection));
        const QString condition = storage->GetExternalParameterValue(
            cBreakpointsSection, QStringLiteral("Condition") + number, QString());
        const QString enabled = storage->GetExternalParameterValue(
            cBreakpointsSection, QStringLiteral("Enabled") + number, QStringLiteral("True"));
        AddBreakPoint(LocalPath(module), line, condition,
                      enabled.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    }
}

void TBreakPoints::DropModule(const QString& ModuleName) {
    TBreakPointList* list = FindList(ModuleName);
    if (!list) return;
    while (!list->Items.empty()) {
        const InterfacePtr<TBreakPoint> point = list->Items.back();
        list->Items.pop_back();
        Announce(cBreakpointRemoved, point.Get());
    }
}

void TBreakPoints::Renamed(const QString& OldName, const QString& NewName) {
    TBreakPointList* list = FindList(OldName);
    if (!list || list->Items.empty()) return;
    if (!NewName.contains(u'/') && OldName.contains(u'/')) return;
    for (auto& [name, entry] : FModules)
        if (entry.Get() == list) name = NewName;
    for (const auto& point : list->Items) {
        point->SetFileName(NewName);
        Announce(cBreakpointChanged, point.Get());
    }
}

void TBreakPoints::HandleNotification(const InterfacePtr<INotification>& ANotification) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    InterfacePtr<IViewNotification> view;
    if (Supports(ANotification, view)) {
        if (view->GetCode() == cApplicationStartupComplete)
            for (int32_t i = 0, n = workspace->DM_ProjectCount(); i < n; ++i)
                LoadProjectBreakPoints(StoredProject(workspace, workspace->DM_Projects(i)));
        return;
    }
    InterfacePtr<IDocumentNotification> notification;
    if (!Supports(ANotification, notification)) return;
    const InterfacePtr<IServerDocument> document = notification->GetServerDocument();
    const QString fileName = document ? document->GetFileName() : QString();
    switch (notification->GetCode()) {
    case cDocumentLoading:
        LoadProjectBreakPoints(StoredProject(workspace, workspace->DM_GetProjectFromPath(fileName)));
        break;
    case cDocumentNameChanging:
        Renamed(notification->GetOldFileName(), fileName);
        break;
    case cDocumentBeforeClose: {
        // What closing drops stays stored, so the project gets it back when reopened.
        const TFlagScope closing(FClosing);
        if (const InterfacePtr<IProject> project = workspace->DM_GetProjectFromPath(fileName)) {
            for (int32_t i = 0, n = project->DM_LogicalDocumentCount(); i < n; ++i)
                DropModule(project->DM_LogicalDocuments(i)->DM_FullPath());
        } else if (const InterfacePtr<IDocument> doc = workspace->DM_GetDocumentFromPath(fileName)) {
            const InterfacePtr<IProject> owner = doc->DM_Project();
            if (owner && IsFreeDocumentsProject(workspace, owner)) DropModule(fileName);
        }
        break;
    }
    default:
        break;
    }
}

// ---- TWatches

TWatches::TWatches() = default;

namespace {

// The focused project's options storage; an error when there is none, so a caller never
// takes a watch operation that changed nothing for a success.
InterfacePtr<IOptionsStorage> FocusedProjectStorage() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project = workspace ? workspace->DM_FocusedProject() : nullptr;
    const InterfacePtr<IOptionsStorage> storage = project ? project->DM_OptionsStorage() : nullptr;
    if (!storage) throw Exception(QStringLiteral("There is no focused project to keep the watches."));
    return storage;
}

} // namespace

int32_t TWatches::NextFreeNumber() {
    for (;;) {
        const int32_t candidate = GWatchCounter;
        GWatchCounter = candidate == INT32_MAX ? 0 : candidate + 1;
        if (std::none_of(FItems.begin(), FItems.end(),
                         [candidate](const auto& w) { return w.first == candidate; })) {
            GWatchCounter = candidate;
            return candidate;
        }
    }
}

int32_t TWatches::AddWatch(const QString& Expression) {
    const InterfacePtr<IOptionsStorage> storage = FocusedProjectStorage();
    const int32_t number = NextFreeNumber();
    FItems.emplace_back(number, Expression);
    storage->AddExternalParameter(cWatchesSection, QString::number(number), Expression);
    Broadcast(InterfacePtr<IWatchNotification>(new TWatchNotification(cBreakpointAdded, Expression, number)));
    return number;
}

void TWatches::ChangeWatch(int32_t Number, const QString& Expression) {
    const InterfacePtr<IOptionsStorage> storage = FocusedProjectStorage();
    for (auto& [number, expression] : FItems)
        if (number == Number) {
            expression = Expression;
            storage->ModifyExternalParameter(cWatchesSection, QString::number(Number), Expression);
            Broadcast(InterfacePtr<IWatchNotification>(
                new TWatchNotification(cBreakpointChanged, Expression, Number)));
        }
}

void TWatches::RemoveWatch(int32_t Number) {
    const InterfacePtr<IOptionsStorage> storage = FocusedProjectStorage();
    std::erase_if(FItems, [Number](const auto& w) { return w.first == Number; });
    storage->DeleteExternalParameter(cWatchesSection, QString::number(Number));
    Broadcast(
        InterfacePtr<IWatchNotification>(new TWatchNotification(cBreakpointRemoved, QString(), Number)));
}

void TWatches::ReloadFocusedProject() {
    while (!FItems.empty()) {
        const int32_t number = FItems.back().first;
        FItems.pop_back();
        Broadcast(
            InterfacePtr<IWatchNotification>(new TWatchNotification(cBreakpointRemoved, QString(), number)));
    }
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IProject> project = workspace ? workspace->DM_FocusedProject() : nullptr;
    const InterfacePtr<IOptionsStorage> storage = project ? project->DM_OptionsStorage() : nullptr;
    if (!storage) return;
    TStringList lines;
    lines.SetText(storage->GetSectionText(cWatchesSection));
    for (int i = 0; i < lines.Count(); ++i) {
        const QString name = lines.Names(i);
        if (name.isEmpty()) continue;
        bool ok = false;
        const int32_t number = name.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(
                QStringLiteral("'%1' is not a valid watch number (%2)").arg(name, cWatchesSection));
        const QString expression = storage->GetExternalParameterValue(cWatchesSection, name, QString());
        FItems.emplace_back(number, expression);
        Broadcast(
            InterfacePtr<IWatchNotification>(new TWatchNotification(cBreakpointAdded, expression, number)));
    }
}

void TWatches::HandleNotification(const InterfacePtr<INotification>& ANotification) {
    InterfacePtr<IDocumentNotification> notification;
    if (Supports(ANotification, notification) && notification->GetCode() == cDocumentProjectActivating)
        ReloadFocusedProject();
}

} // namespace quillrun
