// What the rest of the workspace reaches of the embedded projects through the services it
// installs: whether a project is busy and which toolchain it builds with (the processes),
// the memories an FPGA project hands to the embedded projects of its processors and the
// header definitions they give back (the FPGA project's update), and whether a project
// has a memory configuration to erase (a device name change).
#pragma once

#include <QStringList>

namespace atlasdesk {

class TProject;

void InstallEmbeddedServices();
void UninstallEmbeddedServices();

// The records an FPGA project handed to the embedded project's memory form that asked for
// them (TakeMemoryConfiguration); empty when none were handed.
QStringList TakenMemoryConfiguration(const TProject& Project);

} // namespace atlasdesk
