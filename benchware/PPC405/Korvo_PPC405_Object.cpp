#include "benchware/PPC405/Korvo_PPC405_Object.h"

#include "benchware/framework/KorvoDriverTable.h"
#include "platform/Exception.h"

namespace benchware {

namespace {

const TDriverMaker cPPC405Drivers[] = {
    [] { return MakeDriver<TPowerPC405A>(); },
};

} // namespace

void TPowerPC405A::SelectInstruction(uint32_t Code) {
    const InterfacePtr<IJTagChannel> channel = JTagChannel();
    if (!channel) throw Exception(QStringLiteral("The PowerPC 405 core has no JTAG channel."));
    channel->LoadIR_In(Code, JTagIndex());
}

HRESULT PPC405_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cPPC405Drivers, Count);
}

HRESULT PPC405_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cPPC405Drivers, LocalIndex, Driver);
}

} // namespace benchware
