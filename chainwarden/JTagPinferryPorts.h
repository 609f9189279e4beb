// The parallel ports of this computer, handed out by the parallel-port manager Pinferry.so.
#pragma once

#include <vector>

#include <QString>

#include "rtl/idl/PinferryInterfaces.h"

namespace chainwarden {

// The manager: the Pinferry.so already loaded in the process, else the one in Folder;
// none when the library or its export is missing (Message then says so).
IPinferry* PinferryManager(const QString& Folder, QString& Message);

// The ports the manager listed (those whose data register works). Without ports,
// Message says why; the manager itself tells the user once when port access failed.
std::vector<IParallelPort*> PinferryParallelPorts(const QString& Folder, QString& Message);

// The folder this library was loaded from (where its sibling modules and board files lie).
QString ChainwardenFolder();

} // namespace chainwarden
