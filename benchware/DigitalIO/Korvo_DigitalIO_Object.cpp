/*
 * Implements the digital I/O banks, fixed and configurable, and the table that creates their
 * drivers. Each bank owns an internal adapter, which it hands to its signal instrument, and fills
 * that instrument's input and output lists on demand, with SignalsBuilt as the guard. A fixed bank
 * takes its shape from its name and spreads one text over a register per channel. The configurable
 * bank builds its signals from a configuration text supplied by an application or by the
 * workbench's core. Releasing or invalidating it clears the guard, so the next demand loads the
 * configuration again.
 */
#include "benchware/DigitalIO/Korvo_DigitalIO_Object.h"

#include "benchware/DigitalIO/DigitalIO_SignalLayout.h"
#include "benchware/DigitalIO/Form_DigitalIO.h"
#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/SignalPanel/RT_Digital_IO_Internal.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "rtl/dio/RT_BaseDIO.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

namespace {

// The id code, channel sizes and panel title of a fixed bank all follow from its row here. A new
// bank also needs a maker in cDigitalIODrivers with the same name.
constexpr TDigitalIOBankKind cBankKinds[] = {
    {"IOB_1x16", 0x10064473, 1, 16}, {"IOB_2x16", 0x10065473, 2, 16}, {"IOB_4x16", 0x10066473, 4, 16},
    {"IOB_1x8", 0x10061473, 1, 8},   {"IOB_2x8", 0x10062473, 2, 8},   {"IOB_4x8", 0x10063473, 4, 8},
};

const TDigitalIOBankKind* FindBankKind(const QString& Name) {
    for (const TDigitalIOBankKind& kind : cBankKinds)
        if (Name.compare(QLatin1String(kind.Name), Qt::CaseInsensitive) == 0) return &kind;
    return nullptr;
}

// The panel of a bank, captioned with the device's JTAG index.
std::unique_ptr<TInstrumentForm> MakePanel(const InterfacePtr<IKorvoDevice>& Device) {
    auto form = std::make_unique<TDigitalIOForm>(Device.Get());
    form->setWindowTitle(QStringLiteral("JTAG Index: ") + QString::number(Device ? Device->JTagIndex() : 0));
    return form;
}

// Answers ISignalInstrument with the bank's signal instrument and the bank's internal
// interface with its own object.
bool BankInterface(TSignalInstrument& Signals, IKorvo_Digital_IO_Internal& Internal, const TGUID& iid,
                   void** obj) {
    // The signal instrument answers for itself, so any reference counting is its own affair.
    if (iid == ISignalInstrument::IID || iid == IDigitalIOSignalInstrument::IID)
        return Succeeded(Signals.QueryInterface(iid, obj));
    // No reference is added: the adapter is not counted and is owned by its bank, so the pointer
    // must not be used after the bank is gone.
    if (iid == IKorvo_Digital_IO_Internal::IID) {
        *obj = &Internal;
        return true;
    }
    return false;
}

} // namespace

// The span points at a table in static storage, so a caller may keep it.
std::span<const TDigitalIOBankKind> DigitalIOBankKinds() {
    return cBankKinds;
}

// ---------------------------------------------------------------------------------------
// Fixed banks

class TKorvo_DigitalIO::TInternal : public TNonRefCountedObject<IKorvo_Digital_IO_Internal> {
public:
    explicit TInternal(TKorvo_DigitalIO& ABank)
        : Bank(ABank) {}
    QString GetDesignator() override { return QString(); }
    // Inputs and outputs are equally wide: IOB_4x16 gives 4 * 16 = 64 for each.
    int32_t GetInputWidth() override { return Bank.ChannelCount * Bank.ChannelWidth; }
    int32_t GetOutputWidth() override { return Bank.ChannelCount * Bank.ChannelWidth; }
    void EnsureSignals() override { Bank.EnsureSignals(); }
    // The widths above come from the bank's table row, so nothing is read for them, and a numeric
    // read answers 0.
    int32_t ReadRegisterValue(int32_t) override { return 0; }
    QString ReadRegisterText(int32_t Index) override { return Bank.ReadRegisterText(Index); }
    // The index is dropped, because a fixed bank has a single output text.
    void WriteRegisterText(int32_t, const QString& Text) override { Bank.WriteRegisterText(Text); }

private:
    TKorvo_DigitalIO& Bank;
};

// Members are initialised in the order the class declares them, so FInternal has to be declared
// ahead of SignalInstrument, which takes its pointer. The adapter only stores the reference to the
// unfinished bank. An unknown name leaves the channel sizes at their defaults.
TKorvo_DigitalIO::TKorvo_DigitalIO(const QString& AName)
    : FInternal(std::make_unique<TInternal>(*this))
    , SignalInstrument(FInternal.get())
    , Name(AName) {
    if (const TDigitalIOBankKind* kind = FindBankKind(AName)) {
        ChannelCount = kind->ChannelCount;
        ChannelWidth = kind->ChannelWidth;
    }
}

// Defined here because deleting FInternal needs the complete TInternal, which only this file has.
TKorvo_DigitalIO::~TKorvo_DigitalIO() = default;

uint32_t TKorvo_DigitalIO::GetIdCode() {
    const TDigitalIOBankKind* kind = FindBankKind(Name);
    return kind ? kind->IdCode : 0;
}

// A register index is a channel number. One outside 0 .. ChannelCount - 1 gets an empty name here
// and width 0 below.
QString TKorvo_DigitalIO::GetProcessorRegisterName(int32_t Index) {
    return Index >= 0 && Index < ChannelCount ? QStringLiteral("Ch ") + QString::number(Index) : QString();
}

uint32_t TKorvo_DigitalIO::GetProcessorRegisterWidth(int32_t Index) {
    return Index >= 0 && Index < ChannelCount ? uint32_t(ChannelWidth) : 0;
}

std::unique_ptr<TInstrumentForm> TKorvo_DigitalIO::CreateInstrumentForm() {
    return MakePanel(GetKorvoDevice());
}

bool TKorvo_DigitalIO::GetInterface(const TGUID& iid, void** obj) noexcept {
    return BankInterface(SignalInstrument, *FInternal, iid, obj) || TRackInstrument::GetInterface(iid, obj);
}

// Each channel becomes one input and one output of the same name, "Channel A" for channel 0 up to
// "Channel D" for channel 3, so the position in either list is the channel number.
void TKorvo_DigitalIO::EnsureSignals() {
    if (SignalsBuilt) return;
    SignalInstrument.Inputs.clear();
    SignalInstrument.Outputs.clear();
    for (int32_t k = 0; k < ChannelCount; ++k) {
        const QString name = QStringLiteral("Channel ") + QChar(u'A' + k);
        auto* input = new TDigitalIOInputSignal(&SignalInstrument, 0, ChannelWidth, name);
        input->SetDisplayKind(eDisplay_LEDs);
        SignalInstrument.Inputs.push_back(InterfacePtr<IIOSignal>(input));
        auto* output = new TDigitalIOOutputSignal(&SignalInstrument, 0, ChannelWidth, name);
        output->SetDisplayKind(eDisplay_Numeric);
        SignalInstrument.Outputs.push_back(InterfacePtr<IIOSignal>(output));
    }
    // Set last, so that an exception on the way makes the next call start again from cleared
    // lists.
    SignalsBuilt = true;
}

QString TKorvo_DigitalIO::ReadRegisterText(int32_t Index) {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    if (!channel) return QStringLiteral("0");
    // Answered from the text last written, without reading a register; a shorter text is filled to
    // the bank's full width.
    if (Index == 3) return OutputText.rightJustified(ChannelCount * ChannelWidth, u'0');
    std::vector<QString> channels;
    WithOpenChannel(channel, [&] {
        for (int32_t k = 0; k < ChannelCount; ++k)
            channels.push_back(GetProcessorRegisterWideValue(k));
    });
    // With "01" from channel 0 and "10" from channel 1 the result is "1001".
    return JoinChannelTexts(channels);
}

void TKorvo_DigitalIO::WriteRegisterText(const QString& Text) {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    if (!channel) return;
    const std::vector<QString> channels = SplitChannelTexts(Text, ChannelCount, ChannelWidth);
    WithOpenChannel(channel, [&] {
        for (int32_t k = 0; k < ChannelCount; ++k)
            SetProcessorRegisterWideValue(k, channels[size_t(k)]);
    });
    // Reached only when no write threw, so a failed write leaves the earlier text to be read back.
    // Joining the split parts also brings the text to the bank's width: two channels of 8 keep the
    // last 16 digits of a text of 20.
    OutputText = JoinChannelTexts(channels);
}

// ---------------------------------------------------------------------------------------
// Configurable bank

class TKorvo_DigitalIOConfigurable::TInternal : public TNonRefCountedObject<IKorvo_Digital_IO_Internal> {
public:
    explicit TInternal(TKorvo_DigitalIOConfigurable& ABank)
        : Bank(ABank) {}
    QString GetDesignator() override { return Bank.Designator; }
    // The lengths are stored values, not read on each call. LoadInstrument refreshes them when
    // there is a channel, and CreateInstrumentForm does so whenever it makes a panel.
    int32_t GetInputWidth() override { return Bank.InputLength; }
    int32_t GetOutputWidth() override { return Bank.OutputLength; }
    // Asking for the signals loads the designator, the application and, with a channel, the
    // lengths along with them.
    void EnsureSignals() override { Bank.LoadInstrument(); }
    int32_t ReadRegisterValue(int32_t Index) override { return Bank.ReadRegisterValue(Index); }
    QString ReadRegisterText(int32_t Index) override { return Bank.ReadRegisterText(Index); }
    void WriteRegisterText(int32_t Index, const QString& Text) override {
        Bank.WriteRegisterText(Index, Text);
    }

private:
    TKorvo_DigitalIOConfigurable& Bank;
};

TKorvo_DigitalIOConfigurable::TKorvo_DigitalIOConfigurable()
    : FInternal(std::make_unique<TInternal>(*this))
    , SignalInstrument(FInternal.get()) {
    ConfigurationKind = 10;
}

TKorvo_DigitalIOConfigurable::~TKorvo_DigitalIOConfigurable() = default;

bool TKorvo_DigitalIOConfigurable::GetInterface(const TGUID& iid, void** obj) noexcept {
    return BankInterface(SignalInstrument, *FInternal, iid, obj) || TKorvo_BaseDIO::GetInterface(iid, obj);
}

InterfacePtr<IKorvoWorkbench> TKorvo_DigitalIOConfigurable::Workbench() {
    return GetKorvoWorkbench();
}

std::unique_ptr<TInstrumentForm> TKorvo_DigitalIOConfigurable::CreateInstrumentForm() {
    std::unique_ptr<TInstrumentForm> form = MakePanel(GetKorvoDevice());
    // LoadInstrument returns early once the signals are built, so a new panel gets fresh lengths
    // only by this read.
    InputLength = ReadRegisterValue(0);
    OutputLength = ReadRegisterValue(2);
    return form;
}

TInstrumentViewClass TKorvo_DigitalIOConfigurable::GetInstrumentViewClass() {
    return &MakeInstrumentView<TDigitalIOConfigurableInstrumentView>;
}

// With an application, at most one of the two actions is offered: the default style gives
// ShowViewer, the style None gives neither, and other styles give CustomAction. For a script form
// asked about CustomAction, both sides of the comparison are false, so the answer is -1, which is
// true as a LongBool.
LongBool TKorvo_DigitalIOConfigurable::Supports(char* Action) {
    const QString action = QString::fromLatin1(Action ? Action : "");
    const bool viewer = action.compare(u"ShowViewer"_qs, Qt::CaseInsensitive) == 0;
    if (viewer || action.compare(u"CustomAction"_qs, Qt::CaseInsensitive) == 0) {
        // Has to come first, because it finds the Application and InstrumentIndex used below.
        LoadInstrument();
        // Without a digital-I/O application around it the bank offers both.
        if (!Application) return -1;
        const TDIOAppViewerStyle style = Application->GetInstrumentViewerStyle(InstrumentIndex);
        if (style == eDIOAppViewerStyle_None) return 0;
        return (style == eDIOAppViewerStyle_Default) == viewer ? -1 : 0;
    }
    return TKorvo_BaseDIO::Supports(Action);
}

// A true answer also means that Application is set, which is why CustomAction_Execute can use it
// without a test of its own.
bool TKorvo_DigitalIOConfigurable::IsScriptInstrument() {
    LoadInstrument();
    if (!Application) return false;
    const TDIOAppViewerStyle style = Application->GetInstrumentViewerStyle(InstrumentIndex);
    return style == eDIOAppViewerStyle_ScriptForm || style == eDIOAppViewerStyle_ScriptProcedure;
}

void TKorvo_DigitalIOConfigurable::CustomAction_Execute(int32_t Index) {
    (void)Index;
    if (IsScriptInstrument()) Application->RunInstrumentStartUp(InstrumentIndex);
}

void TKorvo_DigitalIOConfigurable::CustomAction_GetState(int32_t Index, LongBool& Enabled, LongBool& Checked,
                                                         LongBool& Visible, char* Caption, char* ImageFile) {
    // The base fills in the state first; only action 0 of a script instrument is then changed.
    TKorvo_BaseDIO::CustomAction_GetState(Index, Enabled, Checked, Visible, Caption, ImageFile);
    if (Index != 0 || !IsScriptInstrument()) return;
    OfferConnectedAction(Workbench(), Enabled, Visible, Caption, "Instrument...");
}

void TKorvo_DigitalIOConfigurable::ReleaseResources() {
    TKorvo_BaseDIO::ReleaseResources();
    // With the guard cleared, the next LoadInstrument looks for the application again and builds
    // new signals.
    SignalsBuilt = false;
    SignalInstrument.Clear();
    Application = nullptr;
}

bool TKorvo_DigitalIOConfigurable::InvalidateResources() {
    TKorvo_BaseDIO::InvalidateResources();
    SignalsBuilt = false;
    SignalInstrument.Invalidate();
    Application = nullptr;
    // True whatever the base answered: the signals are given up on every call, so rows built from
    // them have to be renewed.
    return true;
}

// Bits 16 to 23 give the kind and bits 0 to 7 the index; the rest is ignored. 0x000A0003 gives
// kind 10 and index 3.
void TKorvo_DigitalIOConfigurable::ReadConfiguration() {
    const uint32_t configuration = uint32_t(ReadRegisterValue(4));
    ConfigurationKind = uint8_t(configuration >> 16);
    InstrumentIndex = uint8_t(configuration);
}

// Runs once until the resources are released or invalidated. With a channel, the application found
// for the device supplies the designator and configuration; failing that, or without a channel,
// the workbench's core does. With neither, the designator stays empty and BuildSignals gets an
// empty text.
void TKorvo_DigitalIOConfigurable::LoadInstrument() {
    if (SignalsBuilt) return;
    Designator.clear();
    QString configuration;
    // This asks only for a channel, unlike the panel's IsLive, which also wants the device online
    // on it.
    const bool live = bool(JTagChannel());
    const InterfacePtr<IKorvoDevice> device = GetKorvoDevice();
    const InterfacePtr<IKorvoWorkbench> workbench = device ? Workbench() : nullptr;
    const InterfacePtr<IKorvoCore> core = workbench ? workbench->GetCoreFromDevice(device) : nullptr;
    if (live) {
        EnsureConfiguration();
        EnsureExtConfiguration();
    } else if (core) {
        // Without a channel no register can be read, so the index comes from the core, cut to
        // eight bits as in ReadConfiguration.
        InstrumentIndex = uint8_t(core->GetJTagIndex_FromCore());
    }
    // Held while it is asked: asking may compile the design, after which the devices view
    // has the bank drop what it knew, the application among it.
    const InterfacePtr<IKorvo_Digital_IO_Application> application =
        live ? FindDigitalIOApplication(workbench, device) : nullptr;
    Application = application.Get();
    if (application) {
        Designator = application->GetInstrumentDesignator(InstrumentIndex);
        configuration = application->GetInstrumentConfiguration(InstrumentIndex);
        // Set again because the two calls above may have led to InvalidateResources, which clears
        // it.
        Application = application.Get();
    } else if (core) {
        Designator = core->GetComponentDesignator();
        configuration = GetSignalParameterText(core);
    }
    BuildSignals(configuration);
    if (live) {
        InputLength = ReadRegisterValue(0);
        OutputLength = ReadRegisterValue(2);
    }
    // Set after all the steps above, so that an exception leaves the next call to try again, and
    // so that an invalidation during the questions to the application does not leave the guard
    // clear.
    SignalsBuilt = true;
}

void TKorvo_DigitalIOConfigurable::BuildSignals(const QString& ConfigurationText) {
    QString designator;
    // A designator in the text takes precedence over the one from the application or core.
    if (GetState_ParameterFromString(ConfigurationText, u"Designator"_qs, designator))
        Designator = designator;
    const auto build = [&](bool Inputs) {
        const QString kind = GetKindName(Inputs);
        QString name;
        // Without an entry number 0 the list is left as it is, not emptied, so a text that names
        // only outputs does not touch the inputs.
        if (!GetState_ParameterFromString(ConfigurationText, kind + u"0Name"_qs, name)) return;
        std::vector<InterfacePtr<IIOSignal>>& list =
            Inputs ? SignalInstrument.Inputs : SignalInstrument.Outputs;
        list.clear();
        // Entries are numbered from 0 without gaps: with names for 0, 1 and 3, the loop stops at 2
        // and makes two signals.
        for (int32_t n = 0;
             GetState_ParameterFromString(ConfigurationText, kind + QString::number(n) + u"Name"_qs, name);
             ++n) {
            TDigitalIOSignal* signal =
                Inputs ? static_cast<TDigitalIOSignal*>(
                             new TDigitalIOInputSignal(&SignalInstrument, 0, 0, QString()))
                       : new TDigitalIOOutputSignal(&SignalInstrument, 0, 0, QString());
            // Listed before the import, so that the list already owns the signal if the import
            // throws. The signal starts with width 0 and no name, and entry n of the text fills it
            // in.
            list.push_back(InterfacePtr<IIOSignal>(signal));
            signal->ImportFrom_ParamString(n, ConfigurationText);
        }
    };
    build(true);
    build(false);
}

// ---------------------------------------------------------------------------------------
// Driver table

namespace {

// The position in this array is the LocalIndex of CreateDigitalIODriver, so moving a row changes
// which driver an index makes. The names must match cBankKinds, or the bank would report id code 0
// and keep its default sizes.
const TDriverMaker cDigitalIODrivers[] = {
    [] { return MakeDriver<TKorvo_DigitalIOConfigurable>(); },
    [] { return static_cast<TKorvoDriver*>(new TKorvo_DigitalIO(QStringLiteral("IOB_1x16"))); },
    [] { return static_cast<TKorvoDriver*>(new TKorvo_DigitalIO(QStringLiteral("IOB_2x16"))); },
    [] { return static_cast<TKorvoDriver*>(new TKorvo_DigitalIO(QStringLiteral("IOB_4x16"))); },
    [] { return static_cast<TKorvoDriver*>(new TKorvo_DigitalIO(QStringLiteral("IOB_1x8"))); },
    [] { return static_cast<TKorvoDriver*>(new TKorvo_DigitalIO(QStringLiteral("IOB_2x8"))); },
    [] { return static_cast<TKorvoDriver*>(new TKorvo_DigitalIO(QStringLiteral("IOB_4x8"))); },
};

} // namespace

HRESULT DigitalIODriverCount(int32_t* Count) noexcept {
    // Counted from the array that the creation below indexes, so a new row reaches both.
    return DriverGroupCount(cDigitalIODrivers, Count);
}

HRESULT CreateDigitalIODriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    // An index the group did not count is a caller's fault, not a configurable bank.
    return DriverGroupCreate(cDigitalIODrivers, LocalIndex, Driver);
}

} // namespace benchware
