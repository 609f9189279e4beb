/*
 * Wraps a window in a document view and answers questions about ports and devices from what that
 * window currently shows. The document's CreateView makes the window, gives it its state and hands
 * it to a new view, which then owns it. The view looks the window up again on each call, since the
 * widget can be destroyed first. Newly built views register themselves as the context of the
 * workbench commands. Device lookups come in two forms: by an index running across the visible
 * ports, or by the window's current index within the focused port.
 */
#include "gatecraft/model/KorvoWorkspaceDocument.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gatecraft/commands/WorkbenchCommands.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/GatecraftWorkbenchServices.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/util/Rt_Param.h"

namespace gatecraft {

// SelectVisiblePorts compares against this id to turn live mode off for the virtual port.
QString VirtualPortId() {
    return QStringLiteral("VIRTUALPORT");
}

namespace {

// This key and the next are used for both writing and reading the view state. Changing one would
// leave the configurations already stored under the old key unreadable.
QString PortIdKey() {
    return QStringLiteral("PortID");
}

QString DescriptionKey() {
    return QStringLiteral("Description");
}

// Empty until SetDevicesViewWindowFactory fills it; CreateView then falls back to the plain
// window.
TDevicesViewWindowFactory& WindowFactory() {
    static TDevicesViewWindowFactory factory;
    return factory;
}

// Asks for the name under which a view configuration is stored.
class TSaveViewConfigurationDialog : public TFormWithHelp {
public:
    explicit TSaveViewConfigurationDialog(const QString& AProposal) {
        setObjectName(QStringLiteral("SaveViewConfigurationDialog"));
        setWindowTitle(QStringLiteral("Save current Devices View Configuration"));
        resize(340, 110);
        // The controls are children of the dialog, so Qt deletes them with it.
        auto* label = new QLabel(QStringLiteral("Configuration Name"), this);
        label->setGeometry(12, 12, 316, 16);
        Edit_Name = new QLineEdit(AProposal, this);
        Edit_Name->setObjectName(QStringLiteral("Edit_Name"));
        Edit_Name->setGeometry(12, 32, 316, 22);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setGeometry(172, 72, 75, 25);
        ok->setDefault(true);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        cancel->setGeometry(253, 72, 75, 25);
        connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
        connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
        Loaded();
    }

    // Read by the caller after ShowModal returns, which works because the dialog object is still
    // on the caller's stack.
    QLineEdit* Edit_Name;
};

// Adds the device links of the ports in order, A counting them and B getting one.
template <class TCount, class TGet>
InterfacePtr<IDeviceLink> GlobalDevice(IKorvoDevicesViewWindow* AWindow, int32_t AIndex, TCount ACount,
                                       TGet AGet) {
    // The index is reduced by each port's count until it falls inside one port. With ports of 2, 0
    // and 3 devices, index 3 becomes 1 after the first port, stays 1 after the second, and picks
    // device 1 of the third. An index past the end runs out of ports and gives null.
    if (!AWindow || AIndex < 0) return nullptr;
    for (int32_t i = 0; i < AWindow->VisiblePortCount(); ++i) {
        const InterfacePtr<IKorvoPort> port = AWindow->VisiblePort(i);
        if (!port) continue;
        const int32_t count = ACount(port);
        if (AIndex < count) return AGet(port, AIndex);
        AIndex -= count;
    }
    return nullptr;
}

// Skips null ports just as GlobalDevice does, so the indexes from 0 up to this total address the
// same devices there, as long as the ports do not change in between.
template <class TCount> int32_t GlobalCount(IKorvoDevicesViewWindow* AWindow, TCount ACount) {
    int32_t total = 0;
    if (AWindow)
        for (int32_t i = 0; i < AWindow->VisiblePortCount(); ++i)
            if (const InterfacePtr<IKorvoPort> port = AWindow->VisiblePort(i)) total += ACount(port);
    return total;
}

} // namespace

// Hands back the previous factory, so a caller can put it back later. Views that already exist
// keep their windows.
TDevicesViewWindowFactory SetDevicesViewWindowFactory(TDevicesViewWindowFactory AFactory) {
    return std::exchange(WindowFactory(), std::move(AFactory));
}

// ---- TKorvoDevicesViewWindow ----

TKorvoDevicesViewWindow::TKorvoDevicesViewWindow(QWidget* AParent)
    : QWidget(AParent) {
    setObjectName(QStringLiteral("KorvoWorkbenchForm"));
}

// The range check also covers the current port index, which starts at -1 for no port.
InterfacePtr<IKorvoPort> TKorvoDevicesViewWindow::VisiblePort(int32_t AIndex) {
    if (AIndex < 0 || AIndex >= VisiblePortCount()) return nullptr;
    return FPorts[AIndex];
}

void TKorvoDevicesViewWindow::ShowPortGroup(const TKorvoPortGroup& AGroup) {
    FCurrentGroup = AGroup;
    setWindowTitle(AGroup.Description.isEmpty() ? AGroup.Name : AGroup.Description);
}

// A group without a port id is written as "ALL", so the stored state names its choice explicitly.
// The description is taken from the window title, which ShowPortGroup has set from the description
// or, failing that, the name.
QString TKorvoDevicesViewWindow::GetViewState() {
    QString state;
    SetState_ParameterInString(state, PortIdKey(),
                               FCurrentGroup.PortId.isEmpty() ? QStringLiteral("ALL") : FCurrentGroup.PortId);
    SetState_ParameterInString(state, DescriptionKey(), windowTitle());
    return state;
}

void TKorvoDevicesViewWindow::SetViewState(const QString& AState) {
    TKorvoPortGroup group;
    GetState_ParameterFromString(AState, PortIdKey(), group.PortId);
    GetState_ParameterFromString(AState, DescriptionKey(), group.Description);
    // The state carries no separate name, so the description serves as both.
    group.Name = group.Description;
    ShowPortGroup(group);
}

// The index is only a hint and the id decides: GetFocusedPort checks the one against the other.
void TKorvoDevicesViewWindow::SetCurrentPort(int32_t AIndex, const QString& APortId) {
    FCurrentPortIndex = AIndex;
    FCurrentPortId = APortId;
}

void TKorvoDevicesViewWindow::SetCurrentDeviceIndexes(int32_t ABoard, int32_t AHard, int32_t ASoft) {
    FBoardIndex = ABoard;
    FHardIndex = AHard;
    FSoftIndex = ASoft;
}

// ---- TKorvoWorkspaceDevicesView ----

TKorvoWorkspaceDevicesView::TKorvoWorkspaceDevicesView(const QString& AViewName,
                                                       IKorvoDevicesViewWindow* AWindow,
                                                       IServerDocument* ADocument,
                                                       IKorvoWorkbenchServices* AWorkbench)
    : TInterfacedExtends(AViewName, AWindow->Widget())
    , FDocument(ADocument)
    , FWorkbench(AWorkbench)
    , FWindow(AWindow)
    , FWindowWidget(AWindow->Widget()) {
    // The newest view is the one the commands act on until it goes.
    if (TKorvoWorkbenchCommands* commands = WorkbenchCommands()) commands->Shared.SetContext(this);
}

// The commands hold a plain pointer to their context, so it must be cleared before this view is
// gone. The comparison leaves it alone when a newer view has taken over. Deleting the widget is
// harmless if it went earlier, since the guarded pointer is then null.
TKorvoWorkspaceDevicesView::~TKorvoWorkspaceDevicesView() {
    if (TKorvoWorkbenchCommands* commands = WorkbenchCommands();
        commands && commands->Shared.GetContext() == static_cast<IKorvoWorkbenchContext*>(this))
        commands->Shared.SetContext(nullptr);
    delete FWindowWidget.data();
}

// FWindow is a raw pointer and would dangle once the widget is destroyed; the QPointer turns null
// at that moment and so decides whether it may be used. Callers must test the result.
IKorvoDevicesViewWindow* TKorvoWorkspaceDevicesView::Window() const {
    return FWindowWidget ? FWindow : nullptr;
}

void TKorvoWorkspaceDevicesView::ReceiveNotification(const InterfacePtr<INotification>& ANotification) {
    TServerViewOf::ReceiveNotification(ANotification);
    // The window is looked up after the base class has handled the notification, so one that went
    // away meanwhile is not called.
    if (IKorvoDevicesViewWindow* window = Window()) window->ReceiveNotification(ANotification);
}

QString TKorvoWorkspaceDevicesView::DoGetViewState() {
    IKorvoDevicesViewWindow* window = Window();
    return window ? window->GetViewState() : QString();
}

void TKorvoWorkspaceDevicesView::DoSetViewState(const QString& AState) {
    if (IKorvoDevicesViewWindow* window = Window()) window->SetViewState(AState);
}

int32_t TKorvoWorkspaceDevicesView::GetVisiblePortCount() {
    IKorvoDevicesViewWindow* window = Window();
    return window ? window->VisiblePortCount() : 0;
}

InterfacePtr<IKorvoPort> TKorvoWorkspaceDevicesView::GetVisiblePort(int32_t AIndex) {
    IKorvoDevicesViewWindow* window = Window();
    return window ? window->VisiblePort(AIndex) : nullptr;
}

namespace {
// These helpers use the port without a check; GlobalCount, GlobalDevice and DeviceAt rule out null
// before calling them.
const auto cBoardCount = [](const InterfacePtr<IKorvoPort>& P) { return P->GetBoardDeviceCount(); };
const auto cBoardGet = [](const InterfacePtr<IKorvoPort>& P, int32_t I) { return P->GetBoardDevice(I); };
const auto cHardCount = [](const InterfacePtr<IKorvoPort>& P) { return P->GetHardDeviceCount(); };
const auto cHardGet = [](const InterfacePtr<IKorvoPort>& P, int32_t I) { return P->GetHardDevice(I); };
const auto cSoftCount = [](const InterfacePtr<IKorvoPort>& P) { return P->GetSoftDeviceCount(); };
const auto cSoftGet = [](const InterfacePtr<IKorvoPort>& P, int32_t I) { return P->GetSoftDevice(I); };

// Takes an index within a single port, unlike GlobalDevice. The window's -1 for no current device
// ends up as null here.
template <class TCount, class TGet>
InterfacePtr<IDeviceLink> DeviceAt(const InterfacePtr<IKorvoPort>& APort, int32_t AIndex, TCount ACount,
                                   TGet AGet) {
    if (!APort || AIndex < 0 || AIndex >= ACount(APort)) return nullptr;
    return AGet(APort, AIndex);
}
} // namespace

int32_t TKorvoWorkspaceDevicesView::GetVisibleBoardDeviceCount() {
    return GlobalCount(Window(), cBoardCount);
}

InterfacePtr<IDeviceLink> TKorvoWorkspaceDevicesView::GetVisibleBoardDevice(int32_t AIndex) {
    return GlobalDevice(Window(), AIndex, cBoardCount, cBoardGet);
}

int32_t TKorvoWorkspaceDevicesView::GetVisibleHardDeviceCount() {
    return GlobalCount(Window(), cHardCount);
}

InterfacePtr<IDeviceLink> TKorvoWorkspaceDevicesView::GetVisibleHardDevice(int32_t AIndex) {
    return GlobalDevice(Window(), AIndex, cHardCount, cHardGet);
}

int32_t TKorvoWorkspaceDevicesView::GetVisibleSoftDeviceCount() {
    return GlobalCount(Window(), cSoftCount);
}

InterfacePtr<IDeviceLink> TKorvoWorkspaceDevicesView::GetVisibleSoftDevice(int32_t AIndex) {
    return GlobalDevice(Window(), AIndex, cSoftCount, cSoftGet);
}

// Tries the remembered position first and accepts it only if the id agrees, then searches by id.
// If the current port was "B" at index 1 and the ports are now "B", "A", position 1 holds "A", so
// the search finds "B" at 0. A port no longer visible gives null, and with it no focused device.
InterfacePtr<IKorvoPort> TKorvoWorkspaceDevicesView::GetFocusedPort() {
    IKorvoDevicesViewWindow* window = Window();
    if (!window) return nullptr;
    const QString portId = window->CurrentPortId();
    if (const InterfacePtr<IKorvoPort> port = window->VisiblePort(window->CurrentPortIndex()))
        if (port->GetUniqueId() == portId) return port;
    for (int32_t i = 0; i < window->VisiblePortCount(); ++i)
        if (const InterfacePtr<IKorvoPort> port = window->VisiblePort(i))
            if (port->GetUniqueId() == portId) return port;
    return nullptr;
}

// The window's device index counts within the focused port, so both have to come from the same
// window. The hard and soft variants below work alike.
InterfacePtr<IDeviceLink> TKorvoWorkspaceDevicesView::GetFocusedBoardDevice() {
    IKorvoDevicesViewWindow* window = Window();
    return window ? DeviceAt(GetFocusedPort(), window->CurrentBoardDeviceIndex(), cBoardCount, cBoardGet)
                  : nullptr;
}

InterfacePtr<IDeviceLink> TKorvoWorkspaceDevicesView::GetFocusedHardDevice() {
    IKorvoDevicesViewWindow* window = Window();
    return window ? DeviceAt(GetFocusedPort(), window->CurrentHardDeviceIndex(), cHardCount, cHardGet)
                  : nullptr;
}

InterfacePtr<IDeviceLink> TKorvoWorkspaceDevicesView::GetFocusedSoftDevice() {
    IKorvoDevicesViewWindow* window = Window();
    return window ? DeviceAt(GetFocusedPort(), window->CurrentSoftDeviceIndex(), cSoftCount, cSoftGet)
                  : nullptr;
}

InterfacePtr<IKorvoPort> TKorvoWorkspaceDevicesView::GetSelectedDevicePort() {
    IKorvoDevicesViewWindow* window = Window();
    return window ? window->SelectedDevicePort() : nullptr;
}

// Finds the first port group with the given name, shows it and sets live mode to match: off for
// the virtual port, on for the others. An unknown name changes nothing.
void TKorvoWorkspaceDevicesView::SelectVisiblePorts(const QString& AParameters) {
    IKorvoDevicesViewWindow* window = Window();
    if (!window) return;
    QString name;
    GetState_ParameterFromString(AParameters, QString::fromLatin1(cValueParam), name);
    // Each group is a copy, so filling in "ALL" and its description does not alter the window's
    // own list.
    for (TKorvoPortGroup group : window->PortGroups()) {
        if (group.Name != name) continue;
        if (group.PortId.isEmpty()) {
            group.PortId = QStringLiteral("ALL");
            group.Description = QStringLiteral("All Connected Devices");
        }
        window->ShowPortGroup(group);
        // The preferences can still be missing while the workbench is being built; the group is
        // shown regardless.
        if (FWorkbench)
            if (IKorvoWorkbenchPreferences_Internal* preferences = FWorkbench->GetPreferences_Internal())
                preferences->SetLive(group.PortId != VirtualPortId());
        return;
    }
}

void TKorvoWorkspaceDevicesView::GetVisiblePortsState(QString& AParameters, bool& AEnabled, bool& AVisible) {
    // The choice of ports is locked while hard device flows run. Without a workbench there is
    // nothing to ask, so it stays enabled.
    AEnabled = !FWorkbench || !FWorkbench->AnyHardDeviceFlowsRunning();
    AVisible = true;
    IKorvoDevicesViewWindow* window = Window();
    // Without a window the parameters stay as they came, but both flags are already set.
    if (!window) return;
    QStringList names;
    for (const TKorvoPortGroup& group : window->PortGroups())
        names.append(group.Name);
    SetState_ParameterInString(AParameters, QString::fromLatin1(cListParam), names.join(u','));
    SetState_ParameterInString(AParameters, QString::fromLatin1(cValueParam), window->CurrentPortGroupName());
}

void TKorvoWorkspaceDevicesView::SaveViewConfiguration() {
    IKorvoDevicesViewWindow* window = Window();
    if (!window) return;
    TSaveViewConfigurationDialog dialog(window->Widget()->windowTitle());
    if (dialog.ShowModal() != mrOk) return;
    // Surrounding blanks are dropped before the test, so a name made of spaces counts as empty.
    // "Lab " is stored as "Lab" and the document becomes "Lab.Gatecraft".
    const QString name = dialog.Edit_Name->text().trimmed();
    if (name.isEmpty()) {
        ShowError(QStringLiteral("A devices view configuration needs a name; nothing was saved."));
        return;
    }
    if (FWorkbench) FWorkbench->StoreConfiguration(name, window->GetViewState());
    if (FDocument) FDocument->SetFileName(name + QStringLiteral(".Gatecraft"));
}

// ---- TKorvoWorkspaceDocument ----

TKorvoWorkspaceDocument::TKorvoWorkspaceDocument(const InterfacePtr<IServerModule>& AModule,
                                                 const QString& AFileName, const QString& AKind,
                                                 IKorvoWorkbenchServices* AWorkbench)
    : TServerDocument(AModule, AKind, AFileName)
    , FWorkbench(AWorkbench) {}

void TKorvoWorkspaceDocument::CreateView() {
    const QString parameters = FWorkbench ? FWorkbench->GetDefaultViewParameters(FFileName) : QString();
    // The window is used straight away, so an installed factory must not return null.
    IKorvoDevicesViewWindow* window =
        WindowFactory() ? WindowFactory()()
                        : static_cast<IKorvoDevicesViewWindow*>(new TKorvoDevicesViewWindow);
    // The state is applied before the view exists, so the view starts out with its port group and
    // title in place.
    window->SetViewState(parameters);
    QString name;
    // Numbers freed by closed views are used again: with DevicesView0 and DevicesView2 present,
    // the new one is DevicesView1.
    for (int32_t n = 0;; ++n) {
        name = QStringLiteral("DevicesView%1").arg(n);
        if (!GetViewByName(name)) break;
    }
    // The view takes over the window and deletes it in its destructor. The cast picks the base
    // class through which the view is passed on as a document view.
    AddView(InterfacePtr<IServerDocumentView>(static_cast<IKorvoDevicesView_Internal*>(
        new TKorvoWorkspaceDevicesView(name, window, this, FWorkbench))));
}

} // namespace gatecraft
