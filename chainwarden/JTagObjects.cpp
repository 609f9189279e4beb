#include "chainwarden/JTagObjects.h"

#include "rtl/device/Rt_KorvoDevices.h"
#include "rtl/util/RT_Numbers.h"
#include "rtl/util/RT_Strings.h"

namespace chainwarden {

namespace {

IDeviceManager* GDeviceManager = nullptr;

// Moved through the whole chain by the length measurement; newest bit on the left.
const QString ChainMarker = QStringLiteral("111110100101001000010011");
constexpr int ChainMarkerTries = 10;
constexpr int BypassFillClocks = 4097;
constexpr int FlushClocks = 1000;

constexpr uint8_t ControllerAllDevices = 255;
constexpr uint32_t ControllerInstructionAddress = 0x0B;
constexpr uint32_t ControllerInstructionData = 0x0A;
constexpr uint8_t SpiBoardChannel = 2;

QString FillText(uint32_t RepeatBit) {
    return RepeatBit == 1 ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TOpenChannelGuard::TOpenChannelGuard(TJTagChannel& Channel)
    : FChannel(Channel) {
    FChannel.OpenChannel();
}

TOpenChannelGuard::~TOpenChannelGuard() {
    if (!FOpen) return;
    try {
        FChannel.CloseChannel();
    } catch (...) {
        // the failure that ended the sequence is what the caller hears of
    }
}

void TOpenChannelGuard::Close() {
    FOpen = false;
    FChannel.CloseChannel();
}

IDeviceManager* JTagDeviceManager() {
    return GDeviceManager;
}
void SetJTagDeviceManager(IDeviceManager* Manager) {
    GDeviceManager = Manager;
}

QString BitsOfWord(uint32_t Value, int32_t Count) {
    return Int64ToBinaryStr(int64_t(Value), Count);
}

// ---------------------------------------------------------------------------------------
// Port list

TJtagPortList::TJtagPortList(std::unique_ptr<TJtagUsbCableSource> UsbCables,
                             std::unique_ptr<TJtagPort> ParallelPort)
    : FUsbCables(std::move(UsbCables)) {
    FPorts.push_back(std::move(ParallelPort));
}

TJtagPortList::~TJtagPortList() = default;

void TJtagPortList::ScanJTagPorts() {
    const int32_t cables = FUsbCables ? FUsbCables->CountCables() : 0;
    if (cables < 0) throw EJTagError(QStringLiteral("The USB cable count %1 is not valid.").arg(cables));
    if (cables + 1 != FPublishedCount)
        for (int32_t position = Length(); position <= cables; ++position)
            FPorts.push_back(FUsbCables->MakePort(position - 1));
    FPublishedCount = cables + 1;
}

void TJtagPortList::ReleaseJTagPorts() {
    if (FUsbCables) FUsbCables->ReleaseCables();
}

IJtagPort* TJtagPortList::GetJTagPort(int32_t Index) const {
    if (Index < 0) throw EJTagError(QStringLiteral("JTAG port index %1 is negative.").arg(Index));
    if (Index >= Length()) return nullptr;
    return FPorts[Index].get();
}

void TJtagPortList::SetJTagTicks(int32_t Ticks) {
    if (Ticks >= 1 && Ticks <= 255) FTicks = Ticks;
}

// ---------------------------------------------------------------------------------------
// Channel: life, devices, lines

TJTagChannel::TJTagChannel(QString Name, TJtagPort* OwnerPort)
    : FName(std::move(Name))
    , FOwnerPort(OwnerPort) {}

TJTagChannel::~TJTagChannel() = default;

TJTagDevice* TJTagChannel::DeviceAt(int32_t Index) const {
    return IsOnline(Index) ? FDevices[Index].get() : nullptr;
}

int32_t TJTagChannel::IndexOfDevice(const TJTagDevice* Device) const {
    for (size_t i = 0; i < FDevices.size(); ++i)
        if (FDevices[i].get() == Device) return static_cast<int32_t>(i);
    return -1;
}

InterfacePtr<IJTagDevice> TJTagChannel::GetDevice(int32_t AIndex) {
    return InterfacePtr<IJTagDevice>(DeviceAt(AIndex));
}

InterfacePtr<IJtagPort> TJTagChannel::GetOwnerJtagPort() {
    return InterfacePtr<IJtagPort>(FOwnerPort);
}

LongBool TJTagChannel::OpenChannel() {
    if (FOpenCount == 0) OpenHardware();
    ++FOpenCount;
    return -1;
}

void TJTagChannel::CloseChannel() {
    if (FOpenCount <= 0) return;
    if (--FOpenCount == 0) CloseHardware();
}

void TJTagChannel::NextState(int32_t ATMS) {
    FTMS = ATMS != 0 ? 1 : 0;
    WriteLines();
    FTCK = 1;
    WriteLines();
    FTCK = 0;
    WriteLines();
    FTap.NextState(FTMS);
}

void TJTagChannel::ResetTAP() {
    for (int i = 0; i < 5; ++i)
        NextState(1);
    FTap.SetState(TEST_LOGIC_RESET);
}

void TJTagChannel::MoveFromStateToState(TTapState AStateFrom, TTapState AStateTo) {
    for (const QChar tms : GetShortestTMSPath(AStateFrom, AStateTo))
        NextState(tms == u'1' ? 1 : 0);
}

void TJTagChannel::MoveToState(TTapState AState) {
    MoveFromStateToState(CurrentTapState(), AState);
}

void TJTagChannel::ForceToState(TTapState AState) {
    ResetTAP();
    MoveFromStateToState(TEST_LOGIC_RESET, AState);
}

// ---------------------------------------------------------------------------------------
// Raw and addressed shifts

QString TJTagChannel::ShiftBits(const QString& Bits, int32_t BitCount, bool ExitOnLastBit, bool Capture) {
    if (Bits.isEmpty()) return QString();
    const qsizetype length = Bits.size();
    if (Capture) BeginCapture();
    for (int32_t i = 0; i < BitCount; ++i) {
        FTDI = Bits[length - 1 - (i % length)] == u'1' ? 1 : 0;
        WriteLines();
        NextState(ExitOnLastBit && i == BitCount - 1 ? 1 : 0);
    }
    if (!Capture) return QString();
    QString captured = EndCapture();
    // A cable that loses bits must not pass the rest off as the register's value.
    const int32_t expected = BitCount > 0 ? BitCount : 0;
    if (captured.size() != expected)
        throw EJTagError(QStringLiteral("%1: the cable returned %2 of %3 bits.")
                             .arg(FName)
                             .arg(captured.size())
                             .arg(expected));
    return captured;
}

QString TJTagChannel::ShiftDeviceDR(const QString& Bits, int32_t BitCount, int32_t DeviceIndex,
                                    bool ExitOnLastBit, bool Capture) {
    if (!IsOnline(DeviceIndex)) return QString();
    ShiftBits(QStringLiteral("0"), GetDeviceCountConst() - DeviceIndex - 1, false, false);
    QString result = ShiftBits(Bits, BitCount, ExitOnLastBit && DeviceIndex == 0, Capture);
    ShiftBits(QStringLiteral("0"), DeviceIndex, ExitOnLastBit, false);
    return result;
}

QString TJTagChannel::ShiftDeviceIR(const QString& Bits, int32_t DeviceIndex, bool ExitOnLastBit,
                                    bool Capture) {
    if (!IsOnline(DeviceIndex)) return QString();
    QString result;
    for (int32_t i = GetDeviceCountConst() - 1; i >= 0; --i) {
        const int32_t length = FDevices[i]->GetInstructionLength();
        const bool exit = ExitOnLastBit && i == 0;
        if (i == DeviceIndex)
            result = ShiftBits(Bits, length, exit, Capture);
        else
            ShiftBits(QStringLiteral("1"), length, exit, false);
    }
    return result;
}

void TJTagChannel::ShiftBits_Word_In(uint32_t AData, int32_t ABitCount, bool AExitOnLastBit) {
    ShiftBits(BitsOfWord(AData, ABitCount), ABitCount, AExitOnLastBit, false);
}

uint32_t TJTagChannel::ShiftBits_Word_InOut(uint32_t AData, int32_t ABitCount, bool AExitOnLastBit) {
    return BinToIntDef(ShiftBits(BitsOfWord(AData, ABitCount), ABitCount, AExitOnLastBit, true), 0);
}

void TJTagChannel::ShiftBits_String_In(const QString& AData, bool AExitOnLastBit) {
    ShiftBits(AData, AData.size(), AExitOnLastBit, false);
}

QString TJTagChannel::ShiftBits_String_InOut(const QString& AData, bool AExitOnLastBit) {
    return ShiftBits(AData, AData.size(), AExitOnLastBit, true);
}

QString TJTagChannel::ShiftBits_Out(uint32_t ARepeatBit, int32_t ABitCount, bool AExitOnLastBit) {
    return ShiftBits(FillText(ARepeatBit), ABitCount, AExitOnLastBit, true);
}

void TJTagChannel::ShiftDR_Word_In(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) {
    ShiftDeviceDR(BitsOfWord(AData, ABitCount), ABitCount, ADeviceIndex, true, false);
}

uint32_t TJTagChannel::ShiftDR_Word_InOut(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) {
    return BinToIntDef(ShiftDeviceDR(BitsOfWord(AData, ABitCount), ABitCount, ADeviceIndex, true, true), 0);
}

void TJTagChannel::ShiftDR_String_In(const QString& AData, int32_t ADeviceIndex) {
    ShiftDeviceDR(AData, AData.size(), ADeviceIndex, true, false);
}

QString TJTagChannel::ShiftDR_String_InOut(const QString& AData, int32_t ADeviceIndex) {
    return ShiftDeviceDR(AData, AData.size(), ADeviceIndex, true, true);
}

QString TJTagChannel::ShiftDR_Out(uint32_t ARepeatBit, int32_t ABitCount, int32_t ADeviceIndex) {
    return ShiftDeviceDR(FillText(ARepeatBit), ABitCount, ADeviceIndex, true, true);
}

void TJTagChannel::ShiftIR_Word_In(uint32_t AInstruction, int32_t ADeviceIndex) {
    ShiftDeviceIR(BitsOfWord(AInstruction, 32), ADeviceIndex, true, false);
}

uint32_t TJTagChannel::ShiftIR_Word_InOut(uint32_t AInstruction, int32_t ADeviceIndex) {
    return BinToIntDef(ShiftDeviceIR(BitsOfWord(AInstruction, 32), ADeviceIndex, true, true), 0);
}

void TJTagChannel::ShiftIR_String_In(const QString& AInstruction, int32_t ADeviceIndex) {
    ShiftDeviceIR(AInstruction, ADeviceIndex, true, false);
}

QString TJTagChannel::ShiftIR_String_InOut(const QString& AInstruction, int32_t ADeviceIndex) {
    return ShiftDeviceIR(AInstruction, ADeviceIndex, true, true);
}

QString TJTagChannel::ShiftIR_Out(uint32_t ARepeatBit, int32_t ADeviceIndex) {
    return ShiftDeviceIR(FillText(ARepeatBit), ADeviceIndex, true, true);
}

// The Load operations bracket one addressed shift between Run-Test/Idle and back.
template <class F> auto TJTagChannel::AroundDR(int32_t Index, F&& Shift) {
    using R = decltype(Shift());
    if (!IsOnline(Index)) return R{};
    MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    if constexpr (std::is_void_v<R>) {
        Shift();
        MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    } else {
        R result = Shift();
        MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        return result;
    }
}

template <class F> auto TJTagChannel::AroundIR(int32_t Index, F&& Shift) {
    using R = decltype(Shift());
    if (!IsOnline(Index)) return R{};
    MoveFromStateToState(RUN_TEST_IDLE, SHIFT_IR);
    if constexpr (std::is_void_v<R>) {
        Shift();
        MoveFromStateToState(EXIT1_IR, RUN_TEST_IDLE);
    } else {
        R result = Shift();
        MoveFromStateToState(EXIT1_IR, RUN_TEST_IDLE);
        return result;
    }
}

void TJTagChannel::LoadDR_In(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) {
    AroundDR(ADeviceIndex, [&] { ShiftDR_Word_In(AData, ABitCount, ADeviceIndex); });
}

uint32_t TJTagChannel::LoadDR_InOut(uint32_t AData, int32_t ABitCount, int32_t ADeviceIndex) {
    return AroundDR(ADeviceIndex, [&] { return ShiftDR_Word_InOut(AData, ABitCount, ADeviceIndex); });
}

QString TJTagChannel::LoadDR_Out(uint32_t ARepeatBit, int32_t ABitCount, int32_t ADeviceIndex) {
    return AroundDR(ADeviceIndex, [&] { return ShiftDR_Out(ARepeatBit, ABitCount, ADeviceIndex); });
}

void TJTagChannel::LoadIR_In(uint32_t AInstruction, int32_t ADeviceIndex) {
    AroundIR(ADeviceIndex, [&] { ShiftIR_Word_In(AInstruction, ADeviceIndex); });
}

uint32_t TJTagChannel::LoadIR_InOut(uint32_t AInstruction, int32_t ADeviceIndex) {
    return AroundIR(ADeviceIndex, [&] { return ShiftIR_Word_InOut(AInstruction, ADeviceIndex); });
}

QString TJTagChannel::LoadIR_Out(uint32_t ARepeatBit, int32_t ADeviceIndex) {
    return AroundIR(ADeviceIndex, [&] { return ShiftIR_Out(ARepeatBit, ADeviceIndex); });
}

// ---------------------------------------------------------------------------------------
// Chain scan

void TJTagChannel::PlaceAllDevicesInBypass() {
    MoveFromStateToState(RUN_TEST_IDLE, SHIFT_IR);
    FTDI = 1;
    WriteLines();
    for (int i = 0; i < BypassFillClocks; ++i)
        NextState(0);
    NextState(1);
    MoveFromStateToState(EXIT1_IR, RUN_TEST_IDLE);
}

TJTagChannel::TChainMeasure TJTagChannel::MeasureChain() {
    TChainMeasure measure;
    // The measurement starts in Run-Test/Idle; a caller elsewhere would get a wrong count.
    MoveToState(RUN_TEST_IDLE);
    PlaceAllDevicesInBypass();
    MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    FTDI = 0;
    for (int i = 0; i < FlushClocks; ++i)
        NextState(0);
    SampleTDO();
    if (FTDO == 1) {
        NextState(1);
        MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        measure.Fault =
            QStringLiteral("TDO stays at 1 while zeros are shifted through the chain (open chain)");
        return measure;
    }
    FTDI = 1;
    WriteLines();
    SampleTDO();
    if (FTDO == 1) {
        // TDI reaches TDO without a register in between: a chain without devices.
        NextState(1);
        MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
        return measure;
    }
    const QString first = ShiftBits_String_InOut(ChainMarker, false);
    QString text = ShiftBits_Out(1, 10, false) + first;
    for (int attempt = 0; attempt < ChainMarkerTries; ++attempt) {
        const qsizetype p = text.indexOf(ChainMarker) + 1;
        if (p > 0) {
            measure.Length = static_cast<int32_t>(text.size() - p - 23);
            break;
        }
        text = ShiftBits_Out(1, 100, false) + text;
    }
    if (measure.Length > 0) {
        ForceToState(RUN_TEST_IDLE);
    } else {
        MoveFromStateToState(SHIFT_DR, RUN_TEST_IDLE);
        measure.Length = 0;
        measure.Fault =
            QStringLiteral("the marker shifted in at TDI never reached TDO within %1 bits (TDO held at 0, "
                           "a broken chain, or more than 910 devices)")
                .arg(text.size());
    }
    return measure;
}

int32_t TJTagChannel::GetChainLength() {
    return MeasureChain().Length;
}

int32_t TJTagChannel::MeasureInstructionChain() {
    TOpenChannelGuard open(*this);
    ForceToState(RUN_TEST_IDLE);
    MoveFromStateToState(RUN_TEST_IDLE, SHIFT_IR);
    FTDI = 0;
    for (int i = 0; i <= BypassFillClocks; ++i)
        NextState(0);
    FTDI = 1;
    WriteLines();
    int32_t length = 0;
    for (SampleTDO(); FTDO == 0; SampleTDO()) {
        if (length > BypassFillClocks)
            throw EJTagError(
                QStringLiteral("Chain \"%1\": no one came through the instruction registers within %2 bits.")
                    .arg(FName)
                    .arg(length));
        NextState(0);
        ++length;
    }
    NextState(1); // the exit clock shifts one more one: every register ends all ones
    MoveFromStateToState(EXIT1_IR, RUN_TEST_IDLE);
    open.Close();
    return length;
}

std::vector<uint32_t> TJTagChannel::ReadIdCodes() {
    TOpenChannelGuard open(*this);
    ForceToState(RUN_TEST_IDLE);
    const TChainMeasure measure = MeasureChain();
    ForceToState(RUN_TEST_IDLE);
    if (!measure.Fault.isEmpty())
        throw EJTagError(QStringLiteral("Chain \"%1\" does not answer: %2.").arg(FName, measure.Fault));
    std::vector<uint32_t> codes;
    if (measure.Length > 0) {
        MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
        codes.resize(measure.Length);
        // The device nearest TDO answers first. An IDCODE always ends in a 1; a device
        // that answers 0 has selected its one-bit BYPASS register instead.
        for (int32_t n = measure.Length - 1; n >= 0; --n) {
            uint32_t code = 0;
            if (ShiftBits_Word_InOut(0, 1, false) == 1) code = (ShiftBits_Word_InOut(0, 31, false) << 1) | 1u;
            codes[n] = ::GetMaskedIdCode(code);
        }
    }
    open.Close();
    return codes;
}

QString TJTagChannel::GetStringForDevicesOnChain() {
    QString text;
    for (const uint32_t code : ReadIdCodes())
        text += QStringLiteral("%1").arg(code, 8, 16, QLatin1Char('0')).toUpper();
    return text;
}

void TJTagChannel::CheckInstructionLengths(const std::vector<std::unique_ptr<TJTagDevice>>& Devices) {
    // Shifts addressed to one device are only right when every length is; check the sum
    // whenever the device manager gave every device's length.
    int32_t expected = 0;
    for (const auto& device : Devices) {
        if (!device->InstructionLengthKnown()) return;
        expected += device->GetInstructionLength();
    }
    if (Devices.empty()) return;
    const int32_t measured = MeasureInstructionChain();
    if (measured != expected)
        throw EJTagError(
            QStringLiteral("Chain \"%1\": the instruction registers add up to %2 bits, but the %3 devices "
                           "found need %4 bits.")
                .arg(FName)
                .arg(measured)
                .arg(Devices.size())
                .arg(expected));
}

void TJTagChannel::ScanChain() {
    if (FOwnerPort) FOwnerPort->SetSelectedBoardChannel(TJtagPort::BoardChannelUnknown);
    std::vector<std::unique_ptr<TJTagDevice>> previous = std::move(FDevices);
    FDevices.clear();
    // On any failure every device retires, so the list is never left half built and the
    // interfaces handed out before stay valid.
    auto retireAll = [&](std::vector<std::unique_ptr<TJTagDevice>>& built) {
        for (auto* list : {&built, &previous})
            for (auto& device : *list)
                if (device) FRetiredDevices.push_back(std::move(device));
    };
    std::vector<std::unique_ptr<TJTagDevice>> built;
    try {
        const std::vector<uint32_t> codes = ReadIdCodes();
        built.reserve(codes.size());
        for (size_t position = 0; position < codes.size(); ++position) {
            const uint32_t code = codes[position];
            std::unique_ptr<TJTagDevice> device;
            auto takeFrom = [&](std::vector<std::unique_ptr<TJTagDevice>>& list, bool erase) {
                for (auto it = list.begin(); it != list.end(); ++it)
                    if (*it && code != 0 && (*it)->GetIdCodeFromDevice() == code) {
                        device = std::move(*it);
                        if (erase) list.erase(it);
                        return;
                    }
            };
            takeFrom(previous, false);
            if (!device) takeFrom(FRetiredDevices, true);
            // A device without an IDCODE is known only by its place on the chain.
            if (!device && code == 0 && position < previous.size() && previous[position] &&
                previous[position]->GetIdCodeFromDevice() == 0)
                device = std::move(previous[position]);
            if (!device) device = std::make_unique<TJTagDevice>(this, code);
            device->SetIdCode(code);
            built.push_back(std::move(device));
        }
        CheckInstructionLengths(built);
    } catch (...) {
        retireAll(built);
        throw;
    }
    FDevices = std::move(built);
    for (auto& device : previous)
        if (device) FRetiredDevices.push_back(std::move(device));
}

// ---------------------------------------------------------------------------------------
// Board controller and SPI

void TJTagChannel::WriteControllerRegister(uint8_t Device, uint8_t Value) {
    (void)Device;
    (void)Value;
}

uint8_t TJTagChannel::AccessOneController(uint8_t Device, uint8_t Value, bool IsWrite) {
    if (!IsOnline(Device))
        throw EJTagError(
            QStringLiteral("Chain \"%1\" has no board controller at position %2.").arg(FName).arg(Device));
    LoadIR_In(ControllerInstructionAddress, Device);
    MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    ShiftDR_Word_In(IsWrite ? 0x81 : 0x01, 8, Device);
    MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    LoadIR_In(ControllerInstructionData, Device);
    MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    const uint32_t answer = ShiftDR_Word_InOut(IsWrite ? Value : 0, 8, Device);
    MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    return static_cast<uint8_t>(answer);
}

uint8_t TJTagChannel::AccessControllerRegister(uint8_t Device, uint8_t Value, bool IsWrite) {
    if (Device != ControllerAllDevices) return AccessOneController(Device, Value, IsWrite);
    for (int32_t i = 0; i < GetDeviceCountConst(); ++i)
        AccessOneController(static_cast<uint8_t>(i), Value, IsWrite);
    return 0;
}

void TJTagChannel::SPI_SetDataPin(uint8_t N) {
    FTDI = N;
    WriteLines();
}

void TJTagChannel::SPI_SetClockPin(uint8_t N) {
    FTCK = N;
    WriteLines();
}

void TJTagChannel::SPI_SetSelectPin(uint8_t N) {
    FTMS = N;
    WriteLines();
}

uint8_t TJTagChannel::SPI_GetDataPin() {
    SampleTDO();
    return FTDO;
}

void TJTagChannel::SPI_SendByte(uint8_t ADataByte) {
    SPI_SendReceiveByte(ADataByte);
}

uint8_t TJTagChannel::SPI_SendReceiveByte(uint8_t ADataByte) {
    uint8_t answer = 0;
    for (int bit = 7; bit >= 0; --bit) {
        SPI_SetDataPin((ADataByte >> bit) & 1);
        SPI_BitDelay();
        answer = static_cast<uint8_t>((answer << 1) | (SPI_GetDataPin() & 1));
        SPI_SetClockPin(1);
        SPI_BitDelay();
        SPI_SetClockPin(0);
    }
    SPI_BitDelay();
    SPI_BitDelay();
    return answer;
}

void TJTagChannel::SPI_SendReceiveData(uint8_t& AData, int32_t ALength) {
    uint8_t* buffer = &AData;
    for (int32_t i = 0; i < ALength; ++i)
        buffer[i] = SPI_SendReceiveByte(buffer[i]);
}

void TJTagChannel::SPI_SendAddress24(int32_t AAddress) {
    for (int shift : {16, 8, 0})
        SPI_SendReceiveByte(static_cast<uint8_t>(uint32_t(AAddress) >> shift));
}

void TJTagChannel::SPI_SendAddress32(int32_t AAddress) {
    for (int shift : {24, 16, 8, 0})
        SPI_SendReceiveByte(static_cast<uint8_t>(uint32_t(AAddress) >> shift));
}

LongBool TJTagChannel::SPI_SelectDevice(uint8_t ABoardAddress, uint8_t ADeviceAddress) {
    WriteControllerRegister(ControllerAllDevices, SpiBoardChannel);
    WriteControllerRegister(ABoardAddress, static_cast<uint8_t>((ADeviceAddress & 0x1F) * 4 + 2));
    bool ready = false;
    for (int i = 0; i < 100 && !ready; ++i)
        ready = (ReadControllerRegister(ABoardAddress) & 1) == 0;
    if (FOwnerPort) FOwnerPort->SetSelectedBoardChannel(SpiBoardChannel);
    return ready ? -1 : 0;
}

// ---------------------------------------------------------------------------------------
// Device

TJTagDevice::TJTagDevice(TJTagChannel* Channel, uint32_t IdCode)
    : FChannel(Channel)
    , FIdCode(IdCode) {
    IDeviceManager* manager = JTagDeviceManager();
    if (!manager) return;
    for (const QString& name : manager->GetDeviceNamesForIdCode(IdCode).split(u',', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty()) FNames << name.trimmed();
    FCurrentIndex = FNames.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < FNames.size(); ++i)
        if (StringsEqual(FNames[i], QStringLiteral("GenericDevice"))) {
            FCurrentIndex = static_cast<int32_t>(i);
            break;
        }
    // The last name outside the "Generic" family wins.
    for (qsizetype i = 0; i < FNames.size(); ++i) {
        InterfacePtr<IDeviceInformation> info = manager->GetDeviceInformation(FNames[i]);
        if (!(info && StringsEqual(info->GetFamilyName(), QStringLiteral("Generic"))))
            FCurrentIndex = static_cast<int32_t>(i);
    }
    if (HasCurrentName())
        if (InterfacePtr<IDeviceInformation> info = manager->GetDeviceInformation(FNames[FCurrentIndex]))
            FInstructionLength = info->GetInstructionLength();
}

InterfacePtr<IDeviceInformation> TJTagDevice::GetDeviceInformation() {
    IDeviceManager* manager = JTagDeviceManager();
    return manager ? manager->GetDeviceInformation(GetCurrentDeviceName()) : nullptr;
}

InterfacePtr<IBSDLEntity> TJTagDevice::GetBSDL() {
    if (FEntities.empty()) FEntities.resize(FNames.size());
    if (HasCurrentName() && FEntities[FCurrentIndex]) return FEntities[FCurrentIndex];
    InterfacePtr<IDeviceInformation> info = GetDeviceInformation();
    if (!info) return nullptr;
    // Until descriptions are read from BSDL files, the device information's own one serves.
    InterfacePtr<IBSDLEntity> entity = info->GetBSDLEntity();
    if (HasCurrentName()) FEntities[FCurrentIndex] = entity;
    return entity;
}

void TJTagDevice::ReloadBSDL() {
    if (HasCurrentName() && FCurrentIndex < static_cast<int32_t>(FEntities.size()))
        FEntities[FCurrentIndex] = nullptr;
    GetBSDL();
}

int32_t TJTagDevice::GetInstructionLength() {
    if (FInstructionLength > 0) return FInstructionLength;
    if (InterfacePtr<IBSDLEntity> entity = GetBSDL())
        if (const int32_t length = entity->GetInstructionLength(); length != 0) return length;
    if (InterfacePtr<IDeviceInformation> info = GetDeviceInformation())
        if (StringsEqual(info->GetDeviceName(), QStringLiteral("GenericDevice")))
            if (IDeviceManager* manager = JTagDeviceManager())
                if (InterfacePtr<IGenericDeviceManager> generic = manager->GetGenericDeviceManager())
                    if (const int32_t length = generic->GetInstructionLength(FIdCode); length != 0)
                        return length;
    return 4;
}

uint32_t TJTagDevice::GetIdCodeFromBSDL() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetIdCode() : 0;
}

int32_t TJTagDevice::GetBoundaryLength() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetBoundaryLength() : 0;
}

int32_t TJTagDevice::GetIndex() {
    return FChannel ? FChannel->IndexOfDevice(this) : -1;
}

QString TJTagDevice::GetFilename() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetFilename() : QString();
}

QString TJTagDevice::GetCurrentDeviceName() {
    return HasCurrentName() ? FNames[FCurrentIndex] : QStringLiteral("Unknown");
}

LongBool TJTagDevice::UpdateWithPreferredDeviceName(const QString& ANewName) {
    if (StringsEqual(ANewName, GetCurrentDeviceName())) return -1;
    for (qsizetype i = 0; i < FNames.size(); ++i)
        if (StringsEqual(FNames[i], ANewName)) {
            FCurrentIndex = static_cast<int32_t>(i);
            return -1;
        }
    return 0;
}

InterfacePtr<IScanPin> TJTagDevice::GetPin(int32_t AIndex) {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetPin(AIndex) : nullptr;
}

InterfacePtr<IPinMapping> TJTagDevice::GetPinMapping(int32_t AIndex) {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetPinMapping(AIndex) : nullptr;
}

InterfacePtr<IBoundaryCell> TJTagDevice::GetBoundaryCell(int32_t AIndex) {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetBoundaryCell(AIndex) : nullptr;
}

InterfacePtr<IInstructionOpCode> TJTagDevice::GetInstructionOpcode(int32_t AIndex) {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetInstructionOpcode(AIndex) : nullptr;
}

InterfacePtr<IRegisterAssociation> TJTagDevice::GetRegisterAssociation(int32_t AIndex) {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetRegisterAssociation(AIndex) : nullptr;
}

int32_t TJTagDevice::GetPinCount() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetPinCount() : 0;
}

int32_t TJTagDevice::GetPinMappingCount() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetPinMappingCount() : 0;
}

int32_t TJTagDevice::GetBoundaryCellCount() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetBoundaryCellCount() : 0;
}

int32_t TJTagDevice::GetInstructionOpcodeCount() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetInstructionOpcodeCount() : 0;
}

int32_t TJTagDevice::GetRegisterAssociationCount() {
    InterfacePtr<IBSDLEntity> entity = GetBSDL();
    return entity ? entity->GetRegisterAssociationCount() : 0;
}

LongBool TJTagDevice::ReadPinStatesFromChain(const InterfacePtr<IBSDLEntity>& ABSDLEntity) {
    if (!FChannel) return -1;
    if (!ABSDLEntity)
        throw EJTagError(QStringLiteral("No boundary-scan description was given to read pins into."));
    if (ABSDLEntity->GetInstruction_SAMPLE() == 0xFFFFFFFFu) return -1;
    // Sampled values are stored through the boundary-scan objects' value setters, which
    // the description reader supplies; without them nothing may pretend to have sampled.
    throw EJTagError(
        QStringLiteral("Pin states of \"%1\" cannot be stored: the description does not take values.")
            .arg(GetCurrentDeviceName()));
}

} // namespace chainwarden
