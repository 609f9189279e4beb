// Clearing, reading the state of and reading the user code of a Lattice FPGA over JTAG,
// through the channel of the device attached to a driver, at that device's place on the
// chain. A driver without an attached device or without a channel reaches nothing: the
// clear does not run, the state is unknown and the user code 0.
//
// The clear shifts a run of one-bits whose length depends on the device; the device is
// looked up by the driver's base name in a table of supported devices (the longest key the
// upper-cased base name begins with). A device missing from the table gets a message and
// no JTAG traffic. The routines block the caller: a clear waits about half a second.
#pragma once

#include <cstdint>

#include <QString>

#include "rtl/idl/KorvoDeviceInterfaces.h"

// Whether BaseName has a row; its clear length in ClearLength (0 when none).
bool LatticeLookupDevice(const QString& BaseName, int32_t& ClearLength);
// True when the clear sequence ran; false without a channel or for an unsupported device
// (with the message "Programming for <base name> not supported.").
bool LatticeClearDevice(IKorvoDriver* Driver);
TDeviceState LatticeGetDeviceState(IKorvoDriver* Driver);
// True exactly when the clear ran and the device then reads unconfigured.
bool LatticeResetDevice(IKorvoDriver* Driver);
uint32_t LatticeReadUserCode(IKorvoDriver* Driver);
