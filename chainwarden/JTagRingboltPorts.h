// The parallel ports of this computer, reached through the port I/O library Ringbolt.so.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "chainwarden/JTagParallelPortMap.h"

namespace chainwarden {

// Loads Ringbolt.so from Folder (once per process), checks and claims port access, and
// answers the ports whose data register passes the write-and-read-back test of 0x55 and
// 0xAA. Without ports, Message says why (no library, no access and what to do about it).
std::vector<std::unique_ptr<TParallelPortAccess>> RingboltParallelPorts(const QString& Folder,
                                                                        QString& Message);

// The folder this library was loaded from (where its sibling modules and board files lie).
QString ChainwardenFolder();

} // namespace chainwarden
