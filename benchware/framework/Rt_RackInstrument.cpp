/*
 * Gives rack-mounted instrument panels their common behaviour: which actions the driver supports,
 * how the view sizes and refreshes its form, and how the form reaches the device's registers. The
 * view finds its form by a cast on each call and passes work on to it, falling back to the base
 * view or doing nothing when the form is of another kind. Register access in the form shares one
 * busy flag, which makes reads answer a default while another access is running. Mouse presses on
 * the form are sent on to the window that hosts it. The free functions at the end format register
 * values as text.
 */
#include "benchware/framework/Rt_RackInstrument.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include "platform/Messages.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/idl/KorvoNotificationInterfaces.h"
#include "rtl/util/RT_Numbers.h"

namespace benchware {

namespace {

// These are the Win32 message numbers for left and right button presses, sent by FormMouseDown.
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;

// Hands a panel's own mouse presses to a handler.
class TPanelMouseDownFilter : public QObject {
public:
    // The panel becomes the filter's parent, so Qt destroys the filter together with the panel and
    // nobody else has to own it.
    TPanelMouseDownFilter(QWidget* Panel, TPanelMouseDown AHandler)
        : QObject(Panel)
        , Handler(std::move(AHandler)) {
        setObjectName(QStringLiteral("PanelMouseDownFilter"));
    }
    // Positions are relative to the watched panel. The press is only observed: the base
    // implementation returns false, so the panel still handles it afterwards.
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::MouseButtonPress && Handler) {
            const auto* press = static_cast<QMouseEvent*>(Event);
            const QPoint at = press->position().toPoint();
            Handler(press->button(), at.x(), at.y());
        }
        return QObject::eventFilter(Watched, Event);
    }
    TPanelMouseDown Handler;
};

} // namespace

// A panel gets one filter at most. A second call replaces the handler in the existing filter,
// where another filter would make both handlers run for one press. Passing an empty handler turns
// the reporting off.
void SetPanelMouseDown(QWidget* Panel, TPanelMouseDown Handler) {
    if (!Panel) return;
    for (QObject* child : Panel->children())
        if (auto* filter = dynamic_cast<TPanelMouseDownFilter*>(child)) {
            filter->Handler = std::move(Handler);
            return;
        }
    Panel->installEventFilter(new TPanelMouseDownFilter(Panel, std::move(Handler)));
}

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
// An index outside the table gives an empty name.
QString InstrumentRegisterName(std::span<const TInstrumentRegister> Table, int32_t Index) {
    if (Index < 0 || size_t(Index) >= Table.size()) return QString();
    return QString::fromLatin1(Table[size_t(Index)].Name);
}

// An index outside the table gives width 0, which is also the width that makes ShowRegisterValue
// ask the register itself.
uint32_t InstrumentRegisterWidth(std::span<const TInstrumentRegister> Table, int32_t Index) {
    if (Index < 0 || size_t(Index) >= Table.size()) return 0;
    return Table[size_t(Index)].Width;
}

// ---------------------------------------------------------------------------------------
// TRackInstrument

TInstrumentViewClass TRackInstrument::GetInstrumentViewClass() {
    return &MakeInstrumentView<TRackInstrumentView>;
}

// A null Action counts as an empty one. Text that names no known action is left to the base
// driver; a known one is answered here, with -1 as true and 0 as false.
LongBool TRackInstrument::Supports(char* Action) {
    const TKorvoAction action = GetKorvoActionFromParameters(Action ? Action : "");
    if (action == eKorvoAction_None) return TKorvoDriver::Supports(Action);
    // The range test relies on the order of the enumeration: an action added between single step
    // and end of debugging would be reported as unsupported too.
    const bool processorAction =
        action == eKorvoAction_ProcessorPause || action == eKorvoAction_ProcessorContinue ||
        (action >= eKorvoAction_ProcessorSingleStep && action <= eKorvoAction_EndDebug);
    return processorAction ? 0 : -1;
}

// ---------------------------------------------------------------------------------------
// Views

void TRackInstrumentView::SetParentWindow(const InterfacePtr<IExternalFormHolder>& Holder) {
    TInstrumentView::SetParentWindow(Holder);
    if (auto* form = dynamic_cast<TRackInstrumentForm*>(InstrumentForm()))
        form->SetExternalFormHolder(Holder);
}

void TRackInstrumentView::UpdateDisplay() {
    if (auto* form = dynamic_cast<TRackInstrumentForm*>(InstrumentForm())) {
        form->UpdateBackgroundPanel();
        form->UpdateDisplay();
    }
}

// The base fills in all four values first, and its height survives when the form is not a rack
// form. Position and width are fixed for the rack.
void TRackInstrumentView::GetInstrumentBounds(int32_t& ALeft, int32_t& ATop, int32_t& AWidth,
                                              int32_t& AHeight) {
    TInstrumentView::GetInstrumentBounds(ALeft, ATop, AWidth, AHeight);
    ALeft = 0;
    ATop = 0;
    AWidth = cRackInstrumentWidth;
    if (auto* form = dynamic_cast<TRackInstrumentForm*>(InstrumentForm()))
        AHeight = form->GetInstrumentHeight();
}

bool TRackInstrumentView::LiveUpdateNet(const InterfacePtr<INet>& ANet, bool AUpdateEnabled) {
    if (auto* form = dynamic_cast<TRackInstrumentForm*>(InstrumentForm()))
        return form->LiveUpdateNet(ANet, AUpdateEnabled);
    return TInstrumentView::LiveUpdateNet(ANet, AUpdateEnabled);
}

// Reacts only when the compiled document is this instrument's own project, compared by path
// without regard to case. Other notifications go no further than the base.
void TDynamicallyUpdatedRackInstrumentView::ReceiveNotification(
    const InterfacePtr<INotification>& ANotification) {
    TRackInstrumentView::ReceiveNotification(ANotification);
    InterfacePtr<IDocumentNotification> documentNotification;
    if (!::Supports(ANotification, documentNotification) ||
        documentNotification->GetCode() != cDocumentCompiled)
        return;
    const InterfacePtr<IServerDocument> document = documentNotification->GetServerDocument();
    if (!document) return;
    QString projectPath, target;
    GetProjectDetails(projectPath, target);
    if (projectPath.compare(document->GetFileName(), Qt::CaseInsensitive) == 0) UpdateInstrumentSize();
}

// The new bounds are set before the broadcast, so receivers that react to it find the instrument
// already resized. Without a client the resize still happens, unannounced.
void TDynamicallyUpdatedRackInstrumentView::UpdateInstrumentSize() {
    int32_t left = 0, top = 0, width = 0, height = 0;
    GetInstrumentBounds(left, top, width, height);
    SetInstrumentBounds(left, top, width, height);
    if (const InterfacePtr<IClient> client = Client())
        client->BroadcastNotification(InterfacePtr<INotification>(
            static_cast<IKorvoNotification*>(new TKorvoNotification(cKorvoInstrumentsChanged))));
}

// ---------------------------------------------------------------------------------------
// TRackInstrumentForm

TRackInstrumentForm::TRackInstrumentForm(IKorvoDevice* ADevice, QWidget* AParent)
    : TInstrumentForm(ADevice, AParent) {
    setWindowFlag(Qt::FramelessWindowHint, true);
}

// The flag is cleared by a destructor, so it also drops when Body raises; otherwise one failed
// access would make all later reads answer the default. The deduced return type lets the same
// helper wrap reads that return a value and writes that return nothing.
template <class F> auto TRackInstrumentForm::Guarded(F&& Body) -> decltype(Body()) {
    struct TReset {
        bool& Flag;
        ~TReset() { Flag = false; }
    } reset{FRegisterAccessBusy};
    FRegisterAccessBusy = true;
    return Body();
}

// Answers 0 without a device, without such a register or during another access, so a caller cannot
// tell these cases from a register that holds 0.
uint32_t TRackInstrumentForm::GetProcessorRegisterValue(int32_t Index) {
    // A read that arrives during another access of this form (a repaint during a write)
    // answers the default instead of reaching the chain in the middle of a scan.
    if (!FKorvoDevice || FRegisterAccessBusy) return 0;
    const InterfacePtr<IProcessorRegister> reg = FKorvoDevice->GetProcessorRegister(Index);
    if (!reg) return 0;
    return Guarded([&] { return reg->GetValue(); });
}

// Unlike a read, a write does not test the busy flag and so is not dropped. It raises the flag
// itself, so reads arriving meanwhile answer their default.
void TRackInstrumentForm::SetProcessorRegisterValue(int32_t Index, uint32_t Value) {
    if (!FKorvoDevice) return;
    const InterfacePtr<IProcessorRegister> reg = FKorvoDevice->GetProcessorRegister(Index);
    if (reg) Guarded([&] { reg->SetValue(Value); });
}

// The counterpart for values handled as text; its default is the string "0", under the same
// conditions as the numeric read.
QString TRackInstrumentForm::GetProcessorRegisterWideValue(int32_t Index) {
    if (!FKorvoDevice || FRegisterAccessBusy) return QStringLiteral("0");
    const InterfacePtr<IProcessorRegister> reg = FKorvoDevice->GetProcessorRegister(Index);
    if (!reg) return QStringLiteral("0");
    return Guarded([&] { return reg->GetWideValue(); });
}

void TRackInstrumentForm::SetProcessorRegisterWideValue(int32_t Index, const QString& Text) {
    if (!FKorvoDevice) return;
    const InterfacePtr<IProcessorRegister> reg = FKorvoDevice->GetProcessorRegister(Index);
    if (reg) Guarded([&] { reg->SetWideValue(Text); });
}

// Both arguments are ignored. The view returns this answer for a rack form and does not ask the
// base view as well.
bool TRackInstrumentForm::LiveUpdateNet(const InterfacePtr<INet>&, bool) {
    return false;
}

// Looks through direct children only and returns the first background panel found, or null, which
// UpdateBackgroundPanel accepts.
TCustomInstrumentBackgroundPanel* TRackInstrumentForm::GetBackgroundPanel() {
    for (QObject* child : children())
        if (auto* panel = dynamic_cast<TInstrumentBackgroundPanel*>(child)) return panel;
    return nullptr;
}

void TRackInstrumentForm::UpdateBackgroundPanel() {
    TCustomInstrumentBackgroundPanel* panel = GetBackgroundPanel();
    if (!FKorvoDevice || !panel) return;
    panel->SetJtagID(FKorvoDevice->JTagIndex());
    // The port stays -1 when the device has no channel or the channel has no owner port.
    int32_t portId = -1;
    if (const InterfacePtr<IJTagChannel> channel = FKorvoDevice->JTagChannel()) {
        const InterfacePtr<IJtagPort> port = channel->GetOwnerJtagPort();
        portId = port ? GetJTagPortIndex(port.Get()) : -1;
    }
    panel->SetPortID(portId);
    // A device linked to a core is labelled with the core's designator and library reference, as
    // in "U1 (REF)". Without one the device's own name is shown in parentheses.
    if (const InterfacePtr<IKorvoCore> core = GetKorvoCore())
        panel->SetCoreName(core->GetComponentDesignator() + QStringLiteral(" (") +
                           core->GetLibraryReference() + QStringLiteral(")"));
    else
        panel->SetCoreName(QStringLiteral("(") + FKorvoDevice->GetDeviceName() + QStringLiteral(" )"));
}

// Other buttons leave the message at 0 and are dropped, as is any press before a holder is set.
void TRackInstrumentForm::FormMouseDown(Qt::MouseButton Button, int32_t X, int32_t Y) {
    if (!FHolder) return;
    uint32_t message = 0;
    if (Button == Qt::LeftButton)
        message = WM_LBUTTONDOWN;
    else if (Button == Qt::RightButton)
        message = WM_RBUTTONDOWN;
    if (!message) return;
    if (QWidget* host = ExternalFormParentWidget(FHolder.Get()))
        SendMessage(host, message, uintptr_t(uint32_t(X)), intptr_t(Y));
}

// Joins the port's identifier and the device's index, so index 2 on port "P" gives "P/2". An empty
// result means the device has no place: no device, a negative index or no port.
QString TRackInstrumentForm::PlaceKey() const {
    IKorvoDevice* device = FKorvoDevice;
    if (!device || device->JTagIndex() < 0) return QString();
    const InterfacePtr<IJtagPort> port = device->JtagPort();
    return port ? port->GetUniqueId() + u'/' + QString::number(device->JTagIndex()) : QString();
}

// Null when there is no device or no workbench; callers have to test the result.
InterfacePtr<IKorvoCore> TRackInstrumentForm::GetKorvoCore() {
    if (!FKorvoDevice) return nullptr;
    const InterfacePtr<IKorvoWorkbench> workbench = GetKorvoWorkbench();
    return workbench ? workbench->GetCoreFromDevice(FKorvoDevice) : nullptr;
}

void TRackInstrumentForm::closeEvent(QCloseEvent* AEvent) {
    // Closing a rack panel only hides it; it goes with its view.
    AEvent->ignore();
    hide();
}

void TRackInstrumentForm::mousePressEvent(QMouseEvent* AEvent) {
    const QPoint position = AEvent->position().toPoint();
    FormMouseDown(AEvent->button(), position.x(), position.y());
    TInstrumentForm::mousePressEvent(AEvent);
}

// ---------------------------------------------------------------------------------------

QString RegisterValueText(bool ShowHex, bool ShowDecimal, bool ShowBinary, uint32_t Value, int32_t Width) {
    QString text;
    // Puts the separator only between parts. Value 10 at width 8, in hexadecimal and decimal,
    // gives "0x0A - 10"; decimal alone gives "10".
    const auto join = [&text](const QString& part) {
        text = text.isEmpty() ? part : text + QStringLiteral(" - ") + part;
    };
    if (ShowHex) {
        // 2 digits up to 8 bits, then one more for every further 4 bits, 8 at most.
        const int digits = Width < 9    ? 2
                           : Width < 13 ? 3
                           : Width < 17 ? 4
                           : Width < 21 ? 5
                           : Width < 25 ? 6
                           : Width < 29 ? 7
                                        : 8;
        // The digit count is a minimum. Padding does not cut, so 0x1234 at width 8 still shows all
        // four digits.
        text = QStringLiteral("0x") +
               QString::number(Value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
    }
    if (ShowDecimal) join(QString::number(Value));
    if (ShowBinary) join(IntToBinaryDisplayStr(Value, Width));
    return text;
}

void ShowRegisterValue(const InterfacePtr<IProcessorRegister>& Register, QWidget* Control, bool ShowHex,
                       bool ShowDecimal, bool ShowBinary, uint32_t Value, int32_t Width) {
    if (!Control) return;
    // Width 0 asks for a fresh value: the register is imported from the core first, then its value
    // and width replace the ones passed in. With any other width the passed Value is shown and the
    // register is not read.
    if (Register && Width == 0) {
        Register->Import_FromCore();
        Value = Register->GetValue();
        Width = Register->GetWidth();
    }
    // The text is set by property name, so the control may be of any widget class that has a
    // "text" property. Without a register the text is cleared.
    Control->setProperty("text", Register ? RegisterValueText(ShowHex, ShowDecimal, ShowBinary, Value, Width)
                                          : QString());
}

} // namespace benchware
