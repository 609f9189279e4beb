/*
 * Keeps a designed instrument's signals, the widgets bound to them and the core in step. A new
 * value enters through a signal's SetValue, which has the manager show it in the bound widgets
 * and, for an output, pass it on through ForceGetSetValue. What that does depends on the manager's
 * update count: inside an update, inputs read the capture and outputs are queued for one write;
 * outside, the signal's own handler runs. The panel's background style, the host broadcast, the
 * script routines and the options dialog stand apart from this path.
 */
#include "benchware/framework/RT_CustomInstrument.h"

#include <utility>

#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/Safecall.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/instruments/InstrumentPanels.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/dio/RT_Digital_IO.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/script/DCComponents.h"
#include "rtl/scriptbindings/ScriptBindings.h"

namespace benchware {

namespace {

// Sets the bits of the signal named by Item's "SignalName" into its "SignalValue", when
// the base names agree.
void UpdateBoundControl(QObject* Item, const QString& SignalBaseName, TSignalValueType Value) {
    // Both properties must exist, so objects that are not signal controls pass through here
    // untouched and the caller can offer every child it finds.
    const QVariant name = Item->property("SignalName");
    if (!name.isValid() || !Item->property("SignalValue").isValid()) return;
    QString baseName;
    int32_t high = 0, low = 0;
    if (!ParseSignalNameAndRange(name.toString(), baseName, high, low)) high = low = 0;
    if (baseName.compare(SignalBaseName, Qt::CaseInsensitive) != 0) return;
    Item->setProperty("SignalValue", QVariant::fromValue(ExtractBits(Value, high, low)));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Designed panel

TCustomDesignedAreaPanel::TCustomDesignedAreaPanel(QWidget* AOwner)
    : QWidget(AOwner)
    , FRackmerePanelOptions(std::make_unique<TRackmerePanelOptions>()) {
    // The parent's background shows wherever the panel paints nothing.
    setAttribute(Qt::WA_NoSystemBackground, true);
    setAutoFillBackground(false);
    // With no enclosing background panel this returns early, as the stored style already starts as
    // ipsDarkGray. Inside a panel of another style it recolours that panel.
    SetBackgroundStyle(ipsDarkGray);
}

void TCustomDesignedAreaPanel::DoReadWrite() {
    if (OnReadWrite) OnReadWrite(this);
}

TInstrumentPanelStyle TCustomDesignedAreaPanel::BackgroundStyle() const {
    if (const TCustomInstrumentBackgroundPanel* panel = GetParentInstrumentBackgroundPanel(this, true))
        return panel->Style();
    return FBackgroundStyle;
}

void TCustomDesignedAreaPanel::SetBackgroundStyle(TInstrumentPanelStyle Value) {
    // Compared with the style in effect, which may be the enclosing panel's and not the stored
    // one.
    if (Value == BackgroundStyle()) return;
    FBackgroundStyle = Value;
    GiveStyleToBackgroundPanel();
    update();
}

void TCustomDesignedAreaPanel::GiveStyleToBackgroundPanel() {
    if (TCustomInstrumentBackgroundPanel* panel = GetParentInstrumentBackgroundPanel(this, true))
        panel->SetStyle(FBackgroundStyle);
}

void TCustomDesignedAreaPanel::changeEvent(QEvent* AEvent) {
    QWidget::changeEvent(AEvent);
    // Qt sends ParentChange after the move, so the search already starts from the new parent.
    if (AEvent->type() == QEvent::ParentChange) GiveStyleToBackgroundPanel();
}

// ---------------------------------------------------------------------------------------
// Signals

TCustomInstrumentSignal::TCustomInstrumentSignal(TCustomInstrumentSignalManager* AManager,
                                                 const QString& AName, int32_t AWidth,
                                                 TSignalValueType AInitValue, bool AIsInput,
                                                 TOnChange AOnChange)
    : TBaseDIOSignal(AName, AWidth, AInitValue, AIsInput)
    , Manager(AManager)
    , OnChange(std::move(AOnChange)) {}

// An unchanged value stops here, which also ends the round when a widget answers its update by
// writing the same value back. A failed read or store returns its status before any widget is
// told.
HRESULT TCustomInstrumentSignal::SetValue(TSignalValueType NewValue) {
    TSignalValueType current = 0;
    const HRESULT status = GetValue(current);
    if (status != S_OK) return status;
    if (NewValue == current) return S_OK;
    const HRESULT stored = TBaseDIOSignal::SetValue(NewValue);
    if (stored != S_OK || !Manager) return stored;
    try {
        Manager->SignalValueChanged(this);
    } catch (...) {
        // Widgets and handlers may throw, but the caller expects a status. The value has been
        // stored by then and is not rolled back.
        return HandleSafecallException(E_UNEXPECTED);
    }
    return S_OK;
}

std::unique_ptr<TBaseDIOSignal> TCustomInstrumentSignal::Create(const QString& AName, int32_t AWidth,
                                                                TSignalValueType AInitValue,
                                                                bool AIsInput) const {
    return std::make_unique<TCustomInstrumentSignal>(AName, AWidth, AInitValue, AIsInput);
}

void TCustomInstrumentSignal::ForceGetSetValue() {
    if (OnChange) OnChange(this);
}

std::unique_ptr<TCustomInstrumentSignal> TCustomInstrumentSignal::CloneSignal() const {
    // The cast relies on Clone building its object through the virtual Create, whose overrides
    // here return TCustomInstrumentSignal or a class derived from it. A new subclass needs its own
    // Create, or its clones lose its ForceGetSetValue.
    std::unique_ptr<TCustomInstrumentSignal> copy(static_cast<TCustomInstrumentSignal*>(Clone().release()));
    copy->Manager = Manager;
    copy->OnChange = OnChange;
    return copy;
}

std::unique_ptr<TBaseDIOSignal> TCustomInstrumentInputSignal::Create(const QString& AName, int32_t AWidth,
                                                                     TSignalValueType AInitValue,
                                                                     bool AIsInput) const {
    return std::make_unique<TCustomInstrumentInputSignal>(AName, AWidth, AInitValue, AIsInput);
}

// During an update the value comes from the capture started by BeginUpdate, so inputs read in one
// cycle belong together; otherwise the handler is called.
void TCustomInstrumentInputSignal::ForceGetSetValue() {
    if (Manager && Manager->IsInUpdate())
        SetValueProperty(Manager->ReadInputValue(this));
    else
        TCustomInstrumentSignal::ForceGetSetValue();
}

std::unique_ptr<TBaseDIOSignal> TCustomInstrumentOutputSignal::Create(const QString& AName, int32_t AWidth,
                                                                      TSignalValueType AInitValue,
                                                                      bool AIsInput) const {
    return std::make_unique<TCustomInstrumentOutputSignal>(AName, AWidth, AInitValue, AIsInput);
}

// During an update the signal is only noted, and its value leaves with the others at the outermost
// EndUpdate; otherwise the handler runs at once.
void TCustomInstrumentOutputSignal::ForceGetSetValue() {
    if (Manager && Manager->IsInUpdate())
        Manager->QueueOutput(this);
    else
        TCustomInstrumentSignal::ForceGetSetValue();
}

// ---------------------------------------------------------------------------------------
// Signal manager

TCustomInstrumentSignalManager::TCustomInstrumentSignalManager(
    QWidget* ADesignedAreaPanel, const InterfacePtr<IInterface>& AGetSignalsIntf)
    : FPanel(ADesignedAreaPanel) {
    // FSignals is not null once the constructor has returned, and the forwarding methods use it
    // without a test.
    if (!Supports(AGetSignalsIntf, FSignals))
        throw Exception(QStringLiteral("The custom instrument's signal source is missing"));
}

void TCustomInstrumentSignalManager::BeginUpdate() {
    // The capture comes before the count goes up, so if it throws the manager is still outside an
    // update.
    if (FUpdateCount == 0) FSignals->BeginSignalUpdate();
    ++FUpdateCount;
}

void TCustomInstrumentSignalManager::EndUpdate() {
    // Each call must pair with a BeginUpdate. With two nested updates the count goes 2, 1, 0, and
    // only the last step writes.
    if (--FUpdateCount != 0) return;
    // The list is emptied before the write, so a write that throws leaves nothing behind to be
    // sent again in the next cycle.
    const std::vector<TCustomInstrumentSignal*> pending = std::move(FPendingOutputs);
    FPendingOutputs.clear();
    FSignals->WriteOutputSignals(pending);
}

void TCustomInstrumentSignalManager::QueueOutput(TCustomInstrumentSignal* Signal) {
    if (!IsInUpdate()) return;
    // A signal changed several times in one update is written once. The list holds bare pointers,
    // so a queued signal must live until the outermost EndUpdate.
    if (std::find(FPendingOutputs.begin(), FPendingOutputs.end(), Signal) == FPendingOutputs.end())
        FPendingOutputs.push_back(Signal);
}

void TCustomInstrumentSignalManager::SignalValueChanged(TCustomInstrumentSignal* Signal) {
    if (!FPanel || !Signal) return;
    QString baseName;
    int32_t high = 0, low = 0;
    ParseSignalNameAndRange(Signal->Name, baseName, high, low);
    const TSignalValueType value = Signal->InternalValue;
    // findChildren searches the whole tree below the panel. Signal items held by a multi-signal
    // control or a graph are reached through their owner's list, and each is matched by its own
    // name.
    for (QObject* component : FPanel->findChildren<QObject*>()) {
        UpdateBoundControl(component, baseName, value);
        if (auto* multi = dynamic_cast<IMultiSignalControl*>(component))
            for (QObject* item : multi->GetSignalItems())
                UpdateBoundControl(item, baseName, value);
        else if (auto* graph = qobject_cast<IGraphSignalList*>(component))
            for (QObject* item : graph->GetGraphSignals())
                UpdateBoundControl(item, baseName, value);
    }
    // Only outputs go on: the same call on an input would read it again or run its handler, while
    // its new value has just been shown.
    if (!Signal->IsInput) Signal->ForceGetSetValue();
}

// ---------------------------------------------------------------------------------------

void BroadcastInstrumentAction(uint8_t AInstrumentID, TInstrumentAction AnAction) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return;
    const InterfacePtr<IInterface> data(
        static_cast<IInstrumentActionData*>(new TInstrumentActionData(AInstrumentID, AnAction)));
    client->BroadcastNotification(InterfacePtr<INotification>(static_cast<IKorvoNotificationWithInterface*>(
        new TKorvoNotificationWithInterface(cKorvoInstrumentAction, data))));
}

void GetFontNames(TStringList& Strings) {
    for (const QString& family : QFontDatabase::families())
        if (!family.isEmpty()) Strings.Add(family);
}

TCustomInstrumentSignalManager* SignalManager() {
    return nullptr;
}

namespace {

// Scripts hold a TScriptStrings, so the families go through a TStringList and are appended to the
// lines already there; the result is set in one go.
void GetFontNames_W(TScriptStrings* Strings) {
    if (!Strings) throw EScriptError(QStringLiteral("GetFontNames needs a string list"));
    TStringList families;
    GetFontNames(families);
    QStringList lines = Strings->Get();
    for (int32_t i = 0; i < families.Count(); ++i)
        lines << families.Strings(i);
    Strings->Set(lines);
}

} // namespace

void PublishCustomInstrumentRoutines() {
    const script_bindings::TBindingUnitStart unit("RT_CustomInstrument");
    if (!unit) return;
    using namespace script_bindings;
    BindRoutine("GetFontNames", ScriptRoutine(&GetFontNames_W));
    // The edit and help commands instrument scripts name.
    static const std::pair<const char*, int32_t> commands[] = {
        {"EM_UNDO", 199},     {"EM_CANUNDO", 198},      {"EM_EXLINEFROMCHAR", 1078}, {"EM_LINEINDEX", 187},
        {"HELP_CONTENTS", 3}, {"HELP_PARTIALKEY", 261}, {"HELP_HELPONHELP", 4}};
    TBindingList& constants = ModuleBindingLists().Add(QStringLiteral("RT_CustomInstrument.Constants"));
    for (const auto& [name, value] : commands)
        BindConstant(constants, name, value);
}

// ---------------------------------------------------------------------------------------
// Options dialog

class TCustomInstrumentOptionsForm : public TServerDialog {
public:
    TCustomInstrumentOptionsForm() {
        setObjectName(QStringLiteral("CustomInstrumentOptionsForm"));
        setWindowTitle(QStringLiteral("Custom Instrument - Options"));
        auto* group = new QGroupBox(QStringLiteral("General"), this);
        group->setObjectName(QStringLiteral("GroupBox_General"));
        auto* row = new QHBoxLayout(group);
        auto* label = new QLabel(QStringLiteral("Update Display From Core Every"), group);
        label->setObjectName(QStringLiteral("Label_UpdateEvery"));
        Interval = new QSpinBox(group);
        Interval->setObjectName(QStringLiteral("SpinEdit_Interval"));
        // The range must be set before any value: a QSpinBox starts with a maximum of 99 and would
        // cut an interval of 250 down to 99.
        Interval->setRange(0, 1000000);
        auto* unit = new QLabel(QStringLiteral("ms"), group);
        unit->setObjectName(QStringLiteral("Label_ms"));
        row->addWidget(label);
        row->addWidget(Interval);
        row->addWidget(unit);
        auto* buttons = new QDialogButtonBox(this);
        QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
        ok->setObjectName(QStringLiteral("Button_OK"));
        ok->setDefault(true);
        QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("Button_Cancel"));
        connect(buttons, &QDialogButtonBox::accepted, this, [this] { done(mrOk); });
        connect(buttons, &QDialogButtonBox::rejected, this, [this] { done(mrCancel); });
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(group);
        layout->addWidget(buttons);
    }

    // Owned by the group box, so it can be read only while the form exists.
    QSpinBox* Interval;
};

bool ShowCustomInstrumentOptions(int32_t& Interval) {
    TCustomInstrumentOptionsForm form;
    // The spin edit clamps to its range: an interval of -5 is shown, and on OK returned, as 0.
    form.Interval->setValue(Interval);
    if (form.ShowModal() != mrOk) return false;
    Interval = form.Interval->value();
    return true;
}

} // namespace benchware
