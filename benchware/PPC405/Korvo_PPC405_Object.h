// The PowerPC 405 of the driver table, and its driver-table group.
#pragma once

#include "benchware/PPC405/Rt_PPC405_BaseDriver.h"

namespace benchware {

class TPowerPC405A : public TPowerPC405_BaseDriver {
public:
    static constexpr int32_t cProcessorClass = 2;

    TPowerPC405A()
        : TPowerPC405_BaseDriver(cProcessorClass) {}

    QString GetDeviceName() override { return QStringLiteral("PPC405A"); }
    // The debug port's instruction register is eight bits long.
    int32_t GetInstructionLength() override { return 8; }
    // Loads Code at the driver's place on its chain.
    void SelectInstruction(uint32_t Code) override;
};

// The PowerPC 405 driver group: one driver.
HRESULT PPC405_GetDriverCount(int32_t* Count) noexcept;
HRESULT PPC405_GetDriver(int32_t LocalIndex, IKorvoDriver** Driver) noexcept;

} // namespace benchware
