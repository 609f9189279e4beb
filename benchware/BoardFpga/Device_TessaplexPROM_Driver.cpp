/*
 * Offers the group's one driver through a table of makers and has the runtime's serial PROM
 * routines erase and program the part.
 */
#include "benchware/BoardFpga/Device_TessaplexPROM_Driver.h"

#include "benchware/framework/KorvoDriverTable.h"
#include "rtl/korvo/Rt_XilinxFPGA.h"

namespace benchware {

namespace {

const TDriverMaker cBoardPROM[] = {
    [] { return MakeDriver<TTessaplexPROM_Driver>(); },
};

} // namespace

LongBool TTessaplexPROM_Driver::ResetDevice() {
    // Only a result above zero counts as erased; zero and negative results both give false.
    return XilinxSerialPROM_EraseDevice(this) > 0 ? -1 : 0;
}

int32_t TTessaplexPROM_Driver::ProgramDevice(const QString& FileName) {
    return XilinxSerialPROM_ProgramDevice(this, FileName);
}

HRESULT BoardPROM_GetDriverCount(int32_t* Count) noexcept {
    return DriverGroupCount(cBoardPROM, Count);
}

HRESULT BoardPROM_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept {
    return DriverGroupCreate(cBoardPROM, LocalIndex, Driver);
}

} // namespace benchware
