/*
 * Builds the memory editor window and wraps it in a view that the host can show as a panel. A rack
 * panel calls CreateMemoryEditorView once, keeps the returned pointer while it lives and hands it
 * to ReleaseMemoryEditorView at its end; in between it shows and refreshes the window through the
 * raw view pointer. Each step that needs the host asks for the client anew and has a way to go on
 * without one.
 */
#include "benchware/MemoryInstrument/Form_MemoryEditor.h"

#include <QPainter>
#include <QVBoxLayout>

#include "benchware/MemoryInstrument/Frame_MultiMemorySpaceEditors.h"
#include "benchware/MemoryInstrument/Korvo_MemoryInstrument_Object.h"
#include "rtl/binding/Rt_ClientAPI.h"

namespace benchware {

QString MemoryEditorCaption(const QString& DeviceName, const QString& Designator) {
    return (DeviceName == QLatin1String("MEMORY_INSTRUMENT") ? QStringLiteral("Memory Instrument - ")
                                                             : QStringLiteral("Wishbone Probe - ")) +
           Designator;
}

TMemoryEditorForm::TMemoryEditorForm(const InterfacePtr<IKorvoDevice>& ADevice, const QString& Designator,
                                     const QString& ProjectPath)
    : TServerPanelForm(nullptr) {
    setObjectName(QStringLiteral("MemoryEditorForm"));
    resize(640, 400);
    // Without a designator from the design the device is named by its place in the chain, as
    // the rack names it; its unique id is a run's random letters.
    const QString designator =
        Designator.isEmpty() ? QStringLiteral("JTAG %1").arg(ADevice->JTagIndex()) : Designator;
    setWindowTitle(MemoryEditorCaption(ADevice->GetDeviceName(), designator));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Editors = new TMultiMemorySpaceEditors(this, false, ProjectPath, ADevice);
    layout->addWidget(Editors);
}

void TMemoryEditorForm::paintEvent(QPaintEvent* Event) {
    (void)Event;
    QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
}

TMemoryEditorView::TMemoryEditorView(const QString& AName, TMemoryEditorForm* AForm)
    : TInstrumentPanelView(AName, AForm)
    , FEditorForm(AForm) {}

void TMemoryEditorView::ShowEditor(bool Show) {
    const InterfacePtr<IClient> client = Client();
    if (!client) {
        FEditorForm->setVisible(Show);
        return;
    }
    if (!client->GetServerViewFromName(FViewName)) client->AddServerView(this);
    if (const InterfacePtr<IGUIManager> gui = client->GetGUIManager())
        gui->SetPanelVisibleInCurrentForm(FViewName, Show);
}

bool TMemoryEditorView::IsEditorVisible() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IGUIManager> gui = client ? client->GetGUIManager() : nullptr;
    // With a client but no GUI manager the form's own visibility answers, as it does without a
    // host.
    return gui ? gui->IsPanelVisibleInCurrentForm(FViewName) != 0 : FEditorForm->isVisible();
}

void TMemoryEditorView::RefreshEditor(bool UpdateOffset) {
    // A hidden window is skipped, so a polling panel does not refresh pages that nobody sees.
    if (FEditorForm->isVisible()) FEditorForm->Editors->RefreshCurrent(false, UpdateOffset);
}

QString MemoryEditorViewName(IKorvoDevice& Device, bool Probe) {
    // ShowEditor looks the view up in the host under this name, so it has to differ between
    // instruments and stay the same while the view is registered.
    return (Probe ? QStringLiteral("Wishbone Probe Instrument") : QStringLiteral("MemoryInstrument")) +
           Device.GetUniqueId();
}

InterfacePtr<IServerView> CreateMemoryEditorView(const InterfacePtr<IKorvoDevice>& Device,
                                                 TKorvo_MemoryInstrument& Driver, TMemoryEditorView*& View) {
    // Cleared first, so that without a device the caller gets a null raw pointer along with the
    // nil result.
    View = nullptr;
    if (!Device) return nullptr;
    auto* form = new TMemoryEditorForm(Device, Driver.GetDesignator());
    View = new TMemoryEditorView(MemoryEditorViewName(*Device, Driver.IsProbe()), form);
    // The interface pointer takes hold of the view before the host gets it; the raw View is good
    // only while the view is held.
    InterfacePtr<IServerView> view(View);
    if (const InterfacePtr<IClient> client = Client()) client->AddServerView(view);
    return view;
}

void ReleaseMemoryEditorView(const InterfacePtr<IServerView>& View) {
    if (!View) return;
    if (const InterfacePtr<IClient> client = Client()) client->RemoveServerView(View);
}

} // namespace benchware
