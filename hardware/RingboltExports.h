// The exports of the port I/O library Ringbolt.so, which the parallel-port layers load by
// file name. Both sides compile against these types.
#pragma once

#include <cstdint>

extern "C" {
// Checks that the ports can be reached; on failure GetIODriverMessage says what to do.
using TRingbolt_LoadIODriver = bool (*)() noexcept;
using TRingbolt_UnLoadIODriver = bool (*)() noexcept;
// Claims (releases) every reachable port for this process.
using TRingbolt_ActivateIo = bool (*)() noexcept;
using TRingbolt_DeActivateIo = bool (*)() noexcept;
// One register of a claimed port by I/O address (data, status = +1, control = +2);
// addresses of no claimed port read 0xFF and take no writes.
using TRingbolt_ReadByte = uint8_t (*)(uint32_t Port) noexcept;
using TRingbolt_WriteByte = void (*)(uint32_t Port, uint32_t Value) noexcept;
// 0 when access is in place, else 1602 (the installer's user-exit code).
using TRingbolt_InstallIODriver = uint32_t (*)(uint32_t Handle) noexcept;
using TRingbolt_UninstallIODriver = uint32_t (*)(uint32_t Handle) noexcept;
// The base addresses of the reachable ports, at most Capacity of them; answers how many
// there are (-1 when they cannot be listed).
using TRingbolt_GetIOPortAddresses = int32_t (*)(uint16_t* Addresses, int32_t Capacity) noexcept;
// Why the last access check failed (UTF-8, zero-terminated, cut to Capacity); answers the
// full length, 0 when nothing failed.
using TRingbolt_GetIODriverMessage = int32_t (*)(char* Buffer, int32_t Capacity) noexcept;
}

namespace hardware {
constexpr const char* RingboltModuleName = "Ringbolt.so";
}
