/*
 * Drives the board controller over JTAG and, through it, the devices on the board's SPI bus.
 * Register access opens the JTAG channel around each call, while SPI work runs inside a nested
 * selection that shares one open channel in FOpenSpiChannel. The clock, converter, plug-in and
 * flash methods build on these two. The self tests talk through one register that carries both the
 * test number and its result. The controller also makes the kind's board panel and hands the power
 * monitor panel over to a view once it is shown.
 */
#include "benchware/BoardController/Korvo_Tessaplex_Object.h"

#include <cmath>

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>

#include "benchware/BoardController/Form_BoardIdentification.h"
#include "benchware/BoardController/Form_Tessaplex.h"
#include "benchware/BoardController/Form_Tessaplex_Starterkit.h"
#include "benchware/BoardController/Form_TessaplexTP2.h"
#include "benchware/BoardController/Panel_TP2CurrentSense.h"
#include "benchware/BoardController/RealTimeClock.h"
#include "benchware/ClockSynth/ICS307_Arithmetic.h"
#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/PowerMonitor/PowerMonitor_Arithmetic.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/util/Rt_Param.h"

namespace benchware {

namespace {

// Addresses on the board's SPI bus; the two flash addresses are also the keys of FFlashDevices.
constexpr uint8_t cClockSynthAddress = 4;
constexpr uint8_t cPlugInAddress = 16;
constexpr uint8_t cGoldFlashAddress = 21;
constexpr uint8_t cInternalFlashAddress = 22;
// Register indexes, not SPI addresses: they go to SetProcessorRegisterValue and
// GetProcessorRegisterValue.
constexpr int32_t cDebugRegister = 4;
constexpr int32_t cTestsRegister = 6;

// The driver table holds plain function pointers, which cannot carry an argument, so each kind
// gets its own instance with the kind built in.
template <TTessaplexKind Kind> TKorvoDriver* MakeController() {
    return MakeDriver<TTessacommController, Kind>();
}

// A driver's LocalIndex is its position here. The assertion below checks the number of entries but
// not their order, so a new kind needs its entry at the right place by hand.
const TDriverMaker cTessaplexControllers[] = {
    &MakeController<eTessaplexA>,
    &MakeController<eTessaplexB>,
    &MakeController<eTessaplex2A>,
    &MakeController<eTessaplex3000XN>,
    &MakeController<eTessaplex3000XN_Update>,
    &MakeController<eTessaplex3000XN_Manufacture>,
    &MakeController<eTessaplex3000AL>,
    &MakeController<eTessaplex3000AL_Update>,
    &MakeController<eTessaplex3000AL_Manufacture>,
    &MakeController<eTessaplex3000LC>,
    &MakeController<eTessaplex3000LC_Update>,
    &MakeController<eTessaplex3000LC_Manufacture>,
    &MakeController<eTessaplexCustom1>,
};
static_assert(std::size(cTessaplexControllers) == cTessaplexKindCount);

} // namespace

// Differs from Count(), because ReadPlugInRecord also adds a blank record for an empty site: five
// sites with two of them empty give a Count of 5 and a PresentCount of 3.
int32_t TBoardId_CachedInfo::PresentCount() const {
    int32_t count = 0;
    for (const TBoardId_PlugInInfo& info : FItems)
        count += info.Present ? 1 : 0;
    return count;
}

// An address for which CreateFlashDevice gives nothing gets no map entry, which is how FlashDevice
// later tells that this kind lacks that flash.
TTessacommController::TTessacommController(TTessaplexKind AKind)
    : FKind(AKind) {
    for (uint8_t address : {uint8_t(1), uint8_t(2), cGoldFlashAddress, cInternalFlashAddress})
        if (std::unique_ptr<TAbstractFlashDevice> device = CreateFlashDevice(*this, address))
            FFlashDevices.emplace(address, std::move(device));
}

// A shown panel belongs to its view and is detached first, so that it stops using this controller.
// A panel made but not shown is still owned here and is freed while the other members still exist.
TTessacommController::~TTessacommController() {
    HidePowerMonitorView();
    FOwnedPowerMonitorPanel.reset();
}

// Relies on the enumeration keeping the 3000 kinds together, from eTessaplex3000XN to
// eTessaplex3000LC_Manufacture; a kind put between them counts as a 3000 board.
bool TTessacommController::IsTp3000() const {
    return FKind >= eTessaplex3000XN && FKind <= eTessaplex3000LC_Manufacture;
}

uint32_t TTessacommController::GetIdCode() {
    return GetTessaplexControllerIdCode(FKind);
}

QString TTessacommController::GetDeviceName() {
    return GetTessaplexKindName(FKind);
}

int32_t TTessacommController::GetProcessorRegisterCount() {
    return ControllerRegisterCount(int32_t(FKind));
}

uint32_t TTessacommController::GetProcessorRegisterWidth(int32_t Index) {
    return uint32_t(ControllerRegister(Index).Width);
}

QString TTessacommController::GetProcessorRegisterName(int32_t Index) {
    return QString::fromLatin1(ControllerRegister(Index).Name);
}

// The local guard closes the channel after Body's result is made, also when Body throws. Inside
// Body use the TRackInstrument register methods, since the overrides of this class would open the
// channel a second time. The return type is deduced, so this definition must stand above its
// callers.
template <class F> auto TTessacommController::WithJTagChannel(F&& Body) {
    OpenJTagChannel();
    struct TClose {
        TTessacommController* Self;
        ~TClose() { Self->CloseJTagChannel(); }
    } close{this};
    return Body();
}

LongBool TTessacommController::SetProcessorRegisterValue(int32_t Index, uint32_t Value) {
    return WithJTagChannel([&] { return TRackInstrument::SetProcessorRegisterValue(Index, Value); });
}

uint32_t TTessacommController::GetProcessorRegisterValue(int32_t Index) {
    return WithJTagChannel([&] { return TRackInstrument::GetProcessorRegisterValue(Index); });
}

// The user code is read as processor register 3, through the override that opens the channel
// itself.
uint32_t TTessacommController::ReadUserCode() {
    return GetProcessorRegisterValue(3);
}

// Gives null when there is no device or the device has no JTAG port, so callers test the result
// before use.
InterfacePtr<ISPIChannel> TTessacommController::GetSPIChannel() {
    const InterfacePtr<IKorvoDevice> device = GetKorvoDevice();
    if (!device) return nullptr;
    const InterfacePtr<IJtagPort> port = device->JtagPort();
    return port ? port->GetSPIChannel() : nullptr;
}

// Select() is true for the outermost call alone; an inner call returns at once and does not look
// at DeviceAddress, so nested selections must name the device that the outer one holds. An inner
// call also answers true when the outer one got no channel, which is why users test
// FOpenSpiChannel. The nesting is counted even on failure, so a release is still due.
bool TTessacommController::SelectSPIDevice(uint8_t DeviceAddress) {
    if (!FSelection.Select()) return true;
    ResetKorvoRegisters();
    FOpenSpiChannel = GetSPIChannel();
    if (!FOpenSpiChannel) return false;
    FOpenSpiChannel->OpenChannel();
    const bool selected = FOpenSpiChannel->SPI_SelectDevice(uint8_t(JTagIndex()), DeviceAddress) != 0;
    // The device starts deselected, so that its first frame begins with a falling edge.
    FOpenSpiChannel->SPI_SetSelectPin(1);
    return selected;
}

// Inner releases just lower the depth. The channel can be null here, when the outermost select
// found none; clearing it afterwards lets later calls see that no channel is open.
void TTessacommController::ReleaseSPIDevice() {
    if (!FSelection.Release()) return;
    if (FOpenSpiChannel) FOpenSpiChannel->CloseChannel();
    FOpenSpiChannel = nullptr;
}

// SPI sends and receives at the same time, so the answer overwrites the copy of Out and has the
// same length. Its first bytes came in while the command was still going out, and callers skip
// them.
QByteArray TTessacommController::Frame(ISPIChannel& Channel, const QByteArray& Out) {
    QByteArray buffer = Out;
    Channel.SPI_SetSelectPin(0);
    // An empty frame has no first byte to refer to; it becomes a bare pulse on the select pin.
    if (!buffer.isEmpty())
        Channel.SPI_SendReceiveData(*reinterpret_cast<uint8_t*>(buffer.data()), int32_t(buffer.size()));
    Channel.SPI_SetSelectPin(1);
    return buffer;
}

// Sends the low 24 bits of Word, highest byte first, behind three zero bytes: 0x123456 goes out as
// 00 00 00 12 34 56. After the last bit the select pin gives one high pulse of a bit delay and is
// left low, whereas Frame leaves it high.
void TTessacommController::SendClockWord(uint32_t Word) {
    TSpiSelection selection(*this, cClockSynthAddress);
    if (!FOpenSpiChannel) return;
    ISPIChannel& spi = *FOpenSpiChannel;
    spi.SPI_SetSelectPin(0);
    spi.SPI_SetClockPin(0);
    spi.SPI_BitDelay();
    uint8_t bytes[] = {0, 0, 0, uint8_t(Word >> 16), uint8_t(Word >> 8), uint8_t(Word)};
    spi.SPI_SendReceiveData(bytes[0], int32_t(std::size(bytes)));
    spi.SPI_SetSelectPin(1);
    spi.SPI_BitDelay();
    spi.SPI_SetSelectPin(0);
}

void TTessacommController::SetFrequency(double Frequency) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused along
    // with negative and too large values.
    if (!(Frequency >= 0 && Frequency < 4294967295.0))
        throw EClockFrequencyError(QStringLiteral("%1 Hz is not a clock frequency.").arg(Frequency));
    SendClockWord(CalculateICS307ControlWord(uint32_t(std::lround(Frequency))));
}

bool TTessacommController::IsConnected() {
    return JTagChannel() != nullptr;
}

void TTessacommController::ResetADC(uint8_t Device) {
    TSpiSelection selection(*this, Device);
    if (FOpenSpiChannel) FOpenSpiChannel->SPI_SendByte(PowerMonitorReset);
}

void TTessacommController::SetupADC(uint8_t Device, uint8_t Bits) {
    TSpiSelection selection(*this, Device);
    if (FOpenSpiChannel) FOpenSpiChannel->SPI_SendByte(PowerMonitorSetup(Bits));
}

// Each of the two calls selects the device for itself. When the caller already holds the
// selection, as the power monitor panel does, both bytes go through the one open channel.
void TTessacommController::InitializeADC(uint8_t Device) {
    ResetADC(Device);
    SetupADC(Device, PowerMonitorSetupBits);
}

// The result is -1 without a connection or an SPI channel, which no conversion can give, as two
// bytes make 0 to 65535.
int32_t TTessacommController::ReadADCChannel(uint8_t Device, uint8_t Channel) {
    if (!IsConnected()) return -1;
    TSpiSelection selection(*this, Device);
    if (!FOpenSpiChannel) return -1;
    FOpenSpiChannel->SPI_SendByte(PowerMonitorConvert(Channel));
    const uint8_t high = FOpenSpiChannel->SPI_SendReceiveByte(0);
    const uint8_t low = FOpenSpiChannel->SPI_SendReceiveByte(0);
    // The high byte comes first: 0x01 and 0x2C make 1 * 256 + 44 = 300.
    return high * 256 + low;
}

// Turns the board-wide channel index into a converter and its input; an index that belongs to no
// converter gives -1 without touching the bus.
int32_t TTessacommController::ReadChannel(uint8_t ChannelIndex) {
    TPowerMonitorChannel channel{};
    if (!GetChannelADC(ChannelIndex, channel)) return -1;
    return ReadADCChannel(channel.Device, uint8_t(channel.Channel));
}

// The converter answers with several byte pairs. All are clocked out, but each one overwrites the
// last, so the final pair is the result.
int32_t TTessacommController::ReadADCTemperature(uint8_t Device) {
    if (!IsConnected()) return -1;
    TSpiSelection selection(*this, Device);
    if (!FOpenSpiChannel) return -1;
    FOpenSpiChannel->SPI_SendByte(PowerMonitorConvertTemperature);
    int32_t value = 0;
    for (int32_t pair = 0; pair < PowerMonitorTemperaturePairs; ++pair) {
        // The high byte is read in a statement of its own, because C++ does not fix which operand
        // of a sum is evaluated first and the two reads must not swap.
        const uint8_t high = FOpenSpiChannel->SPI_SendReceiveByte(0);
        value = high * 256 + FOpenSpiChannel->SPI_SendReceiveByte(0);
    }
    return value;
}

// Works in two frames: the last byte of the first answer tells the number of sites, and that
// number sizes the second frame, whose answer holds the status texts after two leading bytes.
// Texts are appended to List, which is not cleared.
bool TTessacommController::ReadPlugInIndexList(QStringList& List) {
    int32_t count = -1;
    {
        TSpiSelection selection(*this, cPlugInAddress);
        if (!FOpenSpiChannel) return false;
        count = PlugInSiteCount(uint8_t(Frame(*FOpenSpiChannel, PlugInStatusFrame()).back()));
    }
    // A negative count marks a status byte that gives no usable number of sites, so no list is
    // asked for.
    if (count < 0) return false;
    TSpiSelection selection(*this, cPlugInAddress);
    if (!FOpenSpiChannel) return false;
    List << PlugInStatusTexts(Frame(*FOpenSpiChannel, PlugInIndexListFrame(count)).mid(2));
    return true;
}

void TTessacommController::ReadPlugInRecord(TBoardId_CachedInfo& Info, const QString& StatusText,
                                            int32_t Index) {
    // The status alone tells an empty site; its record is not read.
    const TBoardId_PlugInInfo site = DecodePlugInRecord(StatusText, QByteArray(PlugInRecordSize, '\0'));
    if (!site.Present) {
        // The blank record keeps the index in Info equal to the site number; without it the boards
        // behind an empty site would move down by one.
        Info.Add(TBoardId_PlugInInfo());
        return;
    }
    const QByteArray frame = PlugInRecordFrame(Index);
    QByteArray answer;
    {
        TSpiSelection selection(*this, cPlugInAddress);
        if (FOpenSpiChannel) answer = Frame(*FOpenSpiChannel, frame);
    }
    // Frame returns as many bytes as it was given, so a different size means that no channel was
    // open and answer stayed empty. Records added before the exception stay in Info.
    if (answer.size() != frame.size())
        throw EPlugInRecordError(
            QStringLiteral("The board controller did not answer for record %1.").arg(Index));
    // The record is the tail of the answer; the bytes before it arrived while the request was
    // being sent.
    Info.Add(DecodePlugInRecord(StatusText, answer.right(PlugInRecordSize)));
}

bool TTessacommController::ReadPlugInBoards(TBoardId_CachedInfo& Info) {
    // Held over the whole query, so that the selections in the called methods nest in it and the
    // registers are reset and the bus routed once. It is also released when a record throws.
    TSpiSelection selection(*this, cPlugInAddress);
    if (!selection.Selected()) return false;
    QStringList statuses;
    if (!ReadPlugInIndexList(statuses)) return false;
    for (int32_t i = 0; i < statuses.size(); ++i)
        ReadPlugInRecord(Info, statuses[i], i);
    return true;
}

// ---- Board panels, real-time clock and power monitor panel ----

std::unique_ptr<TInstrumentForm> TTessacommController::CreateInstrumentForm() {
    IKorvoDevice* device = GetKorvoDevice().Get();
    std::unique_ptr<TInstrumentForm> form;
    if (FKind == eTessaplex2A) {
        form = std::make_unique<TTessaplexFormTP2>(device, *this);
    } else if (IsTp3000()) {
        const bool update = FKind == eTessaplex3000XN_Update || FKind == eTessaplex3000AL_Update ||
                            FKind == eTessaplex3000LC_Update;
        const bool manufacture = FKind == eTessaplex3000XN_Manufacture ||
                                 FKind == eTessaplex3000AL_Manufacture ||
                                 FKind == eTessaplex3000LC_Manufacture;
        // The mode is 2 for manufacture, 1 for update and 0 for the plain kinds;
        // eTessaplex3000AL_Update, for example, gets 1.
        form = std::make_unique<TTessaplexFormStarterkit>(device, manufacture ? 2 : update ? 1 : 0, *this);
    } else {
        form = std::make_unique<TTessaplexForm>(device, *this);
    }
    form->setWindowTitle(QStringLiteral("  Tessaplex Index: ") + QString::number(device ? JTagIndex() : 0));
    return form;
}

// Takes the revision from the two characters after the first dot of ClassId_TP: a text ending in
// ".08" gives 8 and is supported, ".07" is not. Without a dot, or with anything but a number
// there, ok is false and so is the answer.
bool TTessacommController::SupportsCurrentSense() {
    if (FKind != eTessaplex2A) return false;
    QString classId;
    if (!GetState_ParameterFromString(GetDeviceParameter(QStringLiteral("TessaplexConfiguration")),
                                      QStringLiteral("ClassId_TP"), classId))
        return false;
    const int32_t dot = classId.indexOf(u'.');
    bool ok = false;
    const int32_t revision = dot < 0 ? 0 : classId.mid(dot + 1, 2).toInt(&ok);
    return ok && revision >= 8;
}

// Answers -1 for true, as LongBool does, and treats a null Action as an empty one. Actions not
// handled here go to the base class.
LongBool TTessacommController::Supports(char* Action) {
    switch (GetKorvoActionFromParameters(Action ? Action : "")) {
    case eKorvoAction_ShowCurrentSense:
        return SupportsCurrentSense() ? -1 : 0;
    case eKorvoAction_ConfigureFpgaProject:
    case eKorvoAction_ShowConfiguration:
        return FKind == eTessaplex2A || IsTp3000() ? -1 : 0;
    default:
        return TRackInstrument::Supports(Action);
    }
}

bool TTessacommController::ShowConfiguration() {
    TBoardIdentificationForm form(*this);
    form.FillBoardView();
    form.ShowModal();
    return true;
}

void TTessacommController::ShowCurrentSensePanel() {
    if (IsTp3000()) return;
    // The reference stays good after the next call, which moves the ownership to the view but not
    // the panel itself.
    TTP2CurrentSensePanel& panel = GetPowerMonitorPanel();
    ShowPowerMonitorView();
    panel.ShowPanel();
}

void TTessacommController::ReleaseResources() {
    TRackInstrument::ReleaseResources();
    HidePowerMonitorView();
}

TRealTimeClockAbstract& TTessacommController::RealTimeClock() {
    if (!FRealTimeClock) FRealTimeClock = CreateRealTimeClock(*this);
    return *FRealTimeClock;
}

// FPowerMonitorPanel points at the panel whoever owns it; FOwnedPowerMonitorPanel holds it just
// until a view takes it over.
TTP2CurrentSensePanel& TTessacommController::GetPowerMonitorPanel() {
    if (!FPowerMonitorPanel) {
        FOwnedPowerMonitorPanel = std::make_unique<TTP2CurrentSensePanel>(*this);
        FPowerMonitorPanel = FOwnedPowerMonitorPanel.get();
    }
    return *FPowerMonitorPanel;
}

// Without a client the view is still made and kept in FPanelView, so the flag says that the view
// exists, not that it can be seen.
void TTessacommController::ShowPowerMonitorView() {
    if (FPanelViewShown) return;
    TTP2CurrentSensePanel& panel = GetPowerMonitorPanel();
    FPanelView = InterfacePtr<IServerView>(new TServerPanelView(panel.GetViewName(), &panel));
    (void)FOwnedPowerMonitorPanel.release(); // the view frees it
    if (const InterfacePtr<IClient> client = Client()) client->AddServerView(FPanelView);
    FPanelViewShown = true;
}

void TTessacommController::HidePowerMonitorView() {
    if (!FPanelViewShown) return;
    if (const InterfacePtr<IClient> client = Client()) client->RemoveServerView(FPanelView);
    FPanelViewShown = false;
    // The view frees the panel later: it must not poll this controller meanwhile.
    if (FPowerMonitorPanel) FPowerMonitorPanel->Detach();
    // Detach has to come before this: dropping FPanelView may release the last reference and free
    // the panel. With the pointer cleared, the next request makes a new panel.
    FPowerMonitorPanel = nullptr;
    FPanelView = nullptr;
}

ITessaplexFormTP2* TTessacommController::GetTP2Form() {
    return dynamic_cast<TTessaplexFormTP2*>(RackForm());
}

// Needs the JTAG channel open, hence the base class register calls. The firmware repeats the test
// number in the upper 16 bits and puts the result in the lower 16: for test 5 the answer
// 0x00050001 means result 1. With 21 waits of 100 ms a silent test costs about 2.1 s.
std::optional<uint16_t> TTessacommController::RequestTest(uint32_t Test) {
    constexpr int32_t cExtraReads = 21;
    TRackInstrument::SetProcessorRegisterValue(cTestsRegister, Test);
    uint32_t answer = TRackInstrument::GetProcessorRegisterValue(cTestsRegister);
    for (int32_t i = 0; i < cExtraReads && (answer >> 16) != Test; ++i) {
        QCoreApplication::processEvents();
        FClock.SleepMs(100);
        answer = TRackInstrument::GetProcessorRegisterValue(cTestsRegister);
    }
    // An answer for another test is no answer: it is never taken for this one's result.
    if ((answer >> 16) != Test) return std::nullopt;
    return uint16_t(answer);
}

// One channel opening serves all 32 tests. A test without an answer leaves its bit at 0, just like
// a failed one; if tests 0 and 3 alone pass, the set is 0x9.
uint32_t TTessacommController::RunAllTests() {
    return WithJTagChannel([&] {
        uint32_t passed = 0;
        for (uint32_t test = 0; test < 32; ++test) {
            // Only the result's pass bit counts, so that a failure code never marks
            // another test.
            const std::optional<uint16_t> result = RequestTest(test);
            if (result && (*result & 1)) passed |= 1u << test;
        }
        return passed;
    });
}

int32_t TTessacommController::EPM_GetTestResult(int32_t TestNumber) {
    // The firmware repeats the number in 16 bits, so a larger one could not be matched.
    if (TestNumber < 0 || TestNumber > 0xFFFF || !IsConnected()) return -1;
    const std::optional<uint16_t> result = WithJTagChannel([&] { return RequestTest(uint32_t(TestNumber)); });
    return result ? int32_t(*result) : -1;
}

bool TTessacommController::EPM_InititateTest() {
    constexpr int32_t cRepeats = 30;
    // Without the tests register, or without a board, nothing can start: no use waiting.
    if (GetProcessorRegisterCount() <= cTestsRegister || !IsConnected()) return false;
    // The start is a pulse: 1, at least 100 ms, then back to 0.
    SetProcessorRegisterValue(cDebugRegister, 1);
    FClock.SleepMs(100);
    SetProcessorRegisterValue(cDebugRegister, 0);
    // Reads up to 31 times with 30 waits of 500 ms between them. User input is held back during
    // the waits, so that a click cannot start another action halfway.
    for (int32_t repeat = 0;; ++repeat) {
        if (GetProcessorRegisterValue(cTestsRegister) != 0) return true;
        if (repeat == cRepeats) return false;
        FClock.SleepMs(500);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

TAbstractFlashDevice* TTessacommController::FlashDevice(uint8_t Address) {
    const auto found = FFlashDevices.find(Address);
    return found == FFlashDevices.end() ? nullptr : found->second.get();
}

void TTessacommController::SetClock(const TBoardClock& Clock) {
    FClock = Clock;
    // Each flash device has a clock of its own, so a new one must be passed on to all of them.
    for (auto& [address, device] : FFlashDevices)
        device->SetClock(Clock);
}

void TTessacommController::EPM_SetPercentCallBack(const InterfacePtr<IPercentCallback>& ACallBack) {
    TRackInstrument::EPM_SetPercentCallBack(ACallBack);
    // Kept here as well because EPM_Download lends it to the flash device it works on.
    FPercentCallback = ACallBack;
}

// The first parameter is not used; Location alone picks the flash. An unknown location answers
// false, whereas every later failure throws.
bool TTessacommController::EPM_Download(const QString&, const QString& FileName, const QString& Location) {
    uint8_t address = 0;
    if (Location.compare(QStringLiteral("GoldFlash"), Qt::CaseInsensitive) == 0)
        address = cGoldFlashAddress;
    else if (Location.compare(QStringLiteral("InternalFlash"), Qt::CaseInsensitive) == 0)
        address = cInternalFlashAddress;
    else
        return false;
    TAbstractFlashDevice* flash = FlashDevice(address);
    if (!flash)
        throw Exception(QStringLiteral("The %1 has no %2 to download to.").arg(GetDeviceName(), Location));
    // The erase comes first: a file that cannot be read must not cost the flash its contents.
    const QFileInfo file(FileName);
    if (!file.isFile() || !file.isReadable()) throw Exception(QStringLiteral("File Not Found\r\r") + FileName);
    flash->SetPercentCallback(FPercentCallback);
    // Takes the callback away again on every way out, also when a step throws, so that the flash
    // does not hold on to it after the download.
    struct TDetach {
        TAbstractFlashDevice* Flash;
        ~TDetach() { Flash->SetPercentCallback(nullptr); }
    } detach{flash};
    flash->EraseEntireDevice();
    QString message;
    // A write that did not complete or does not read back is a failure, never a partial
    // success.
    if (!flash->DownloadFile(FileName, 0, message)) throw Exception(message);
    if (!flash->VerifyFile(FileName, 0, message)) {
        // A negative FirstMismatch means that verifying failed without a differing byte to name,
        // and then the message stands alone. Otherwise the address is shown in six hex digits,
        // 4660 as 0x001234.
        if (flash->FirstMismatch() >= 0)
            throw Exception(QStringLiteral("%1\r\rThe %2 differs from %3 first at address 0x%4.")
                                .arg(message, Location, FileName)
                                .arg(flash->FirstMismatch(), 6, 16, QLatin1Char('0')));
        throw Exception(message);
    }
    return true;
}

HRESULT TessaplexControllers_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cTessaplexControllers, Count);
}

HRESULT TessaplexControllers_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cTessaplexControllers, LocalIndex, Driver);
}

} // namespace benchware
