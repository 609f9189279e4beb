#include "benchware/BoardController/Korvo_Tessaplex_Object.h"

#include <cmath>

#include "benchware/ClockSynth/ICS307_Arithmetic.h"
#include "benchware/framework/KorvoDriverTable.h"
#include "benchware/PowerMonitor/PowerMonitor_Arithmetic.h"

namespace benchware {

namespace {

constexpr uint8_t cClockSynthAddress = 4;
constexpr uint8_t cPlugInAddress = 16;

template <TTessaplexKind Kind> TKorvoDriver* MakeController() {
    return MakeDriver<TTessacommController, Kind>();
}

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

int32_t TBoardId_CachedInfo::PresentCount() const {
    int32_t count = 0;
    for (const TBoardId_PlugInInfo& info : FItems)
        count += info.Present ? 1 : 0;
    return count;
}

TTessacommController::TTessacommController(TTessaplexKind AKind)
    : FKind(AKind) {}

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

uint32_t TTessacommController::ReadUserCode() {
    return GetProcessorRegisterValue(3);
}

InterfacePtr<ISPIChannel> TTessacommController::GetSPIChannel() {
    const InterfacePtr<IKorvoDevice> device = GetKorvoDevice();
    if (!device) return nullptr;
    const InterfacePtr<IJtagPort> port = device->JtagPort();
    return port ? port->GetSPIChannel() : nullptr;
}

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

void TTessacommController::ReleaseSPIDevice() {
    if (!FSelection.Release()) return;
    if (FOpenSpiChannel) FOpenSpiChannel->CloseChannel();
    FOpenSpiChannel = nullptr;
}

QByteArray TTessacommController::Frame(ISPIChannel& Channel, const QByteArray& Out) {
    QByteArray buffer = Out;
    Channel.SPI_SetSelectPin(0);
    if (!buffer.isEmpty())
        Channel.SPI_SendReceiveData(*reinterpret_cast<uint8_t*>(buffer.data()), int32_t(buffer.size()));
    Channel.SPI_SetSelectPin(1);
    return buffer;
}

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

void TTessacommController::InitializeADC(uint8_t Device) {
    ResetADC(Device);
    SetupADC(Device, PowerMonitorSetupBits);
}

int32_t TTessacommController::ReadADCChannel(uint8_t Device, uint8_t Channel) {
    if (!IsConnected()) return -1;
    TSpiSelection selection(*this, Device);
    if (!FOpenSpiChannel) return -1;
    FOpenSpiChannel->SPI_SendByte(PowerMonitorConvert(Channel));
    const uint8_t high = FOpenSpiChannel->SPI_SendReceiveByte(0);
    const uint8_t low = FOpenSpiChannel->SPI_SendReceiveByte(0);
    return high * 256 + low;
}

int32_t TTessacommController::ReadChannel(uint8_t ChannelIndex) {
    TPowerMonitorChannel channel{};
    if (!GetChannelADC(ChannelIndex, channel)) return -1;
    return ReadADCChannel(channel.Device, uint8_t(channel.Channel));
}

int32_t TTessacommController::ReadADCTemperature(uint8_t Device) {
    if (!IsConnected()) return -1;
    TSpiSelection selection(*this, Device);
    if (!FOpenSpiChannel) return -1;
    FOpenSpiChannel->SPI_SendByte(PowerMonitorConvertTemperature);
    int32_t value = 0;
    for (int32_t pair = 0; pair < PowerMonitorTemperaturePairs; ++pair) {
        const uint8_t high = FOpenSpiChannel->SPI_SendReceiveByte(0);
        value = high * 256 + FOpenSpiChannel->SPI_SendReceiveByte(0);
    }
    return value;
}

bool TTessacommController::ReadPlugInIndexList(QStringList& List) {
    int32_t count = -1;
    {
        TSpiSelection selection(*this, cPlugInAddress);
        if (!FOpenSpiChannel) return false;
        count = PlugInSiteCount(uint8_t(Frame(*FOpenSpiChannel, PlugInStatusFrame()).back()));
    }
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
        Info.Add(TBoardId_PlugInInfo());
        return;
    }
    const QByteArray frame = PlugInRecordFrame(Index);
    QByteArray answer;
    {
        TSpiSelection selection(*this, cPlugInAddress);
        if (FOpenSpiChannel) answer = Frame(*FOpenSpiChannel, frame);
    }
    if (answer.size() != frame.size())
        throw EPlugInRecordError(
            QStringLiteral("The board controller did not answer for record %1.").arg(Index));
    Info.Add(DecodePlugInRecord(StatusText, answer.right(PlugInRecordSize)));
}

bool TTessacommController::ReadPlugInBoards(TBoardId_CachedInfo& Info) {
    TSpiSelection selection(*this, cPlugInAddress);
    if (!selection.Selected()) return false;
    QStringList statuses;
    if (!ReadPlugInIndexList(statuses)) return false;
    for (int32_t i = 0; i < statuses.size(); ++i)
        ReadPlugInRecord(Info, statuses[i], i);
    return true;
}

HRESULT TessaplexControllers_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cTessaplexControllers, Count);
}

HRESULT TessaplexControllers_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cTessaplexControllers, LocalIndex, Driver);
}

} // namespace benchware
