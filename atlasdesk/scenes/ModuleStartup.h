// The workspace module's start-up steps, one ordered table: each unit that needs set-up
// when the module starts gets its row, and the tear-downs run in the reverse order when
// it goes. The table runs once per process however often a module object is made (the
// tests make several): the first start runs it, the last stop tears it down.
#pragma once

#include <vector>

#include <QStringList>

namespace atlasdesk {

struct TModuleStartupStep {
    const char* UnitName;
    void (*Startup)();
    void (*Teardown)();
};

// The steps in start order.
const std::vector<TModuleStartupStep>& ModuleStartupSteps();
void StartModuleUnits();
void StopModuleUnits();
// Installs StartModuleUnits and StopModuleUnits as the server module's start and stop hooks.
void InstallModuleStartup();
// Called by a workspace module's destructor before its base's runs the stop hook.
void WorkspaceModuleEnding(const void* Module);
// "start-up <unit>" and "tear-down <unit>" for every step run since the process began.
const QStringList& ModuleStartupLog();

} // namespace atlasdesk
