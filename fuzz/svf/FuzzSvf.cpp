// Serial vector files from outside through the player's reader and the player, on a
// simulated chain of four devices whose third is the target: any bytes load into statements
// or are refused with an error box, and playing what loaded ends, with every error in a box,
// no wait made and a run-test count clocked only up to a few thousand (a file may ask for
// hours of either).
#include <algorithm>

#include "fuzz/FuzzSupport.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/korvo/Rt_SerialVectorFormat.h"
#include "testing/SimProgrammingChain.h"

namespace {

class TNoWaitProcessor : public TSerialVectorProcessor {
public:
    using TSerialVectorProcessor::TSerialVectorProcessor;

protected:
    void WaitMicroseconds(uint32_t) override {}
    void ClockRunCount() override {
        const int32_t count = RunCount;
        RunCount = std::min(count, 5000);
        TSerialVectorProcessor::ClockRunCount();
        RunCount = count;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const TDialogHook answered = SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
    const QString path = fuzz::WriteScratchFile(QStringLiteral("fuzz.svf"), fuzz::Bytes(Data, Size));
    TStringList statements;
    TNoWaitProcessor loader(true, (Size & 1) != 0);
    loader.LoadFromFile(path, statements);
    for (int i = 0; i < statements.Count(); ++i)
        fuzz::Check(ClassifySVFStatement(statements[i].trimmed()) != eSVF_UndefinedCommand);

    sim::TSimChain chain;
    chain.AddDevice(std::make_unique<sim::TSimDevice>("first", 4, 0x11111093u));
    sim::TSimDevice& target = chain.AddDevice(std::make_unique<sim::TSimDevice>("target", 8, 0x06E5E093u));
    target.AddRegister(0x02, std::make_unique<sim::TSimValueRegister>(8, sim::BitsFromWord(0x81, 8)));
    chain.AddDevice(std::make_unique<sim::TSimDevice>("last", 4, 0x33333093u));
    chainwarden_test::TSimChainChannel channel{chain};
    testing_support::ScanChainWithTargetLength(channel, 1, 8);
    TNoWaitProcessor player((Size & 2) != 0, false);
    player.Channel = &channel;
    player.DeviceIndex = 1;
    player.RunTestMode = Size % 3 == 0 ? 1 : 2;
    fuzz::Check(player.Play(statements) >= 0);
    return 0;
}
