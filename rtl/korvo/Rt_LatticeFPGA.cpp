#include "rtl/korvo/Rt_LatticeFPGA.h"

#include <QThread>

#include "rtl/binding/Rt_Dialogs.h"

namespace {

struct TLatticeDevice {
    const char* Key;
    int32_t ClearLength;
};

constexpr TLatticeDevice cLatticeDeviceTable[] = {
    {"LFXP3", 290},       {"LFXP6", 386},    {"LFXP10", 498},   {"LFXP15", 610},     {"LFXP20", 690},
    {"LFXP2-5", 394},     {"LFXP2-8", 522},  {"LFXP2-17", 730}, {"LFXP2-30", 970},   {"LFXP2-40", 1130},
    {"LFEC1", 234},       {"LFEC3", 330},    {"LFEC6", 458},    {"LFEC10", 586},     {"LFEC15", 714},
    {"LFEC20", 810},      {"LFEC33", 1034},  {"LFECP6", 458},   {"LFECP10", 586},    {"LFECP15", 714},
    {"LFECP20", 810},     {"LFECP33", 1034}, {"LFE2-6", 654},   {"LFE2-12", 643},    {"LFE2-20", 827},
    {"LFE2-35", 1011},    {"LFE2-50", 1219}, {"LFE2M35E", 936}, {"LFSC3GA15E", 883}, {"LFSC3GA25E", 1095},
    {"LFSC3GA80E", 1903}, {"LCMXO256", 160}, {"LCMXO640", 320}, {"LCMXO1200", 424},  {"LCMXO2280", 544},
};

constexpr uint32_t cInstructionClearBits = 0x1C;
constexpr uint32_t cInstructionStatus = 0x53;
constexpr uint32_t cInstructionUserCode = 0x17;
constexpr uint32_t cInstructionBypass = 0xFF;
constexpr uint32_t cStatusConfigured = 0x00020000u;

struct TTarget {
    InterfacePtr<IJTagChannel> Channel;
    int32_t Index = 0;
};

TTarget TargetOf(IKorvoDriver* Driver) {
    TTarget target;
    if (!Driver) return target;
    const InterfacePtr<IKorvoDevice> device = Driver->GetKorvoDevice();
    if (!device) return target;
    target.Channel = device->JTagChannel();
    target.Index = device->JTagIndex();
    return target;
}

// The channel open for the life of the object, closed also when a shift fails.
class TOpenChannel {
public:
    explicit TOpenChannel(IJTagChannel& Channel)
        : FChannel(Channel) {
        FChannel.OpenChannel();
        FChannel.ForceToState(RUN_TEST_IDLE);
    }
    ~TOpenChannel() { FChannel.CloseChannel(); }
    TOpenChannel(const TOpenChannel&) = delete;
    TOpenChannel& operator=(const TOpenChannel&) = delete;

private:
    IJTagChannel& FChannel;
};

// The device's time to act: the thread sleeps rather than spin on the clock.
void Wait(int32_t Milliseconds) {
    QThread::msleep(unsigned(Milliseconds));
}

void FlushAndWait(IJTagChannel& Channel, int32_t Index, uint32_t Instruction, int32_t Milliseconds) {
    Channel.LoadIR_In(Instruction, Index);
    Channel.FlushJTAGBuffer();
    Wait(Milliseconds);
}

uint32_t ReadRegister(IKorvoDriver* Driver, uint32_t Instruction) {
    const TTarget target = TargetOf(Driver);
    IJTagChannel& channel = *target.Channel;
    TOpenChannel open(channel);
    channel.LoadIR_In(Instruction, target.Index);
    const uint32_t value = channel.LoadDR_InOut(0xFFFFFFFFu, 32, target.Index);
    channel.LoadIR_In(cInstructionBypass, target.Index);
    return value;
}

} // namespace

bool LatticeLookupDevice(const QString& BaseName, int32_t& ClearLength) {
    const QString name = BaseName.toUpper();
    int keyLength = 0;
    ClearLength = 0;
    for (const TLatticeDevice& device : cLatticeDeviceTable) {
        const QLatin1String key(device.Key);
        if (name.startsWith(key) && key.size() > keyLength) {
            keyLength = int(key.size());
            ClearLength = device.ClearLength;
        }
    }
    return keyLength > 0;
}

bool LatticeClearDevice(IKorvoDriver* Driver) {
    const TTarget target = TargetOf(Driver);
    if (!target.Channel) return false;
    const QString baseName = Driver->GetBaseName();
    int32_t clearLength = 0;
    if (!LatticeLookupDevice(baseName, clearLength)) {
        ShowInfo(QStringLiteral("Programming for ") + baseName + QStringLiteral(" not supported."));
        return false;
    }
    IJTagChannel& channel = *target.Channel;
    const int32_t index = target.Index;
    TOpenChannel open(channel);
    channel.LoadIR_In(cInstructionClearBits, index);
    channel.MoveFromStateToState(RUN_TEST_IDLE, SHIFT_DR);
    // The last one-bit leaves Shift-DR, and the TAP goes back to Run-Test/Idle, where every
    // instruction load of the channel starts.
    for (int32_t i = 0; i < clearLength; ++i)
        channel.ShiftBits_Word_In(1, 1, i == clearLength - 1);
    channel.MoveFromStateToState(EXIT1_DR, RUN_TEST_IDLE);
    for (int pass = 0; pass < 2; ++pass) {
        FlushAndWait(channel, index, 0x15, 20);
        FlushAndWait(channel, index, 0x03, 1);
        channel.LoadIR_In(0x1A, index);
        channel.LoadDR_In(0, 32, index);
        channel.FlushJTAGBuffer();
        Wait(1);
        // An instruction capture without a shift: Select-DR, Select-IR, Capture-IR, Exit1-IR.
        for (int32_t tms : {1, 1, 0, 1})
            channel.NextState(tms);
        channel.MoveFromStateToState(EXIT1_IR, RUN_TEST_IDLE);
        FlushAndWait(channel, index, 0x1E, 200);
        FlushAndWait(channel, index, cInstructionBypass, 1);
    }
    return true;
}

TDeviceState LatticeGetDeviceState(IKorvoDriver* Driver) {
    if (!TargetOf(Driver).Channel) return eDeviceState_Unknown;
    const uint32_t status = ReadRegister(Driver, cInstructionStatus);
    return status & cStatusConfigured ? eDeviceState_Programmed : eDeviceState_Reset;
}

bool LatticeResetDevice(IKorvoDriver* Driver) {
    // A clear that did not run leaves nothing to report, whatever the device reads.
    if (!LatticeClearDevice(Driver)) return false;
    return LatticeGetDeviceState(Driver) == eDeviceState_Reset;
}

uint32_t LatticeReadUserCode(IKorvoDriver* Driver) {
    if (!TargetOf(Driver).Channel) return 0;
    return ReadRegister(Driver, cInstructionUserCode);
}
