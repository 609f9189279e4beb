/*
 * Keeps, per port, a list of plain strings describing its hard devices, and no reference to the
 * devices or projects themselves. RememberPort replaces the whole list of a port; the two getters
 * read it back by position. All of them find the port through the same search, so a port has one
 * entry however its id is capitalised.
 */
#include "gatecraft/model/KorvoWorkbenchLastState.h"

#include "rtl/idl/WorkspaceInterfaces.h"

namespace gatecraft {

// The store still owns the result. Since each state is allocated separately, the pointer survives
// the vector growing.
TPortLastState* TKorvoWorkbenchLastStateManager::FindPortState(const QString& APortUniqueId) {
    for (const auto& state : FPortStates)
        if (state->PortUniqueId.compare(APortUniqueId, Qt::CaseInsensitive) == 0) return state.get();
    return nullptr;
}

int32_t TKorvoWorkbenchLastStateManager::GetRememberedDeviceCount(const QString& APortUniqueId) {
    const TPortLastState* state = FindPortState(APortUniqueId);
    return state ? static_cast<int32_t>(state->DeviceStates.size()) : 0;
}

void TKorvoWorkbenchLastStateManager::GetRememberedDevice(const QString& APortUniqueId, int32_t AIndex,
                                                          QString& ADeviceName, QString& AProjectPath,
                                                          QString& AConfiguration) {
    // Cleared first, so an unknown port or an index out of range gives three empty strings instead
    // of the caller's old values.
    ADeviceName.clear();
    AProjectPath.clear();
    AConfiguration.clear();
    const TPortLastState* state = FindPortState(APortUniqueId);
    if (!state || AIndex < 0 || AIndex >= static_cast<int32_t>(state->DeviceStates.size())) return;
    const TDeviceLastState& device = state->DeviceStates[AIndex];
    ADeviceName = device.DeviceName;
    AProjectPath = device.ProjectPath;
    AConfiguration = device.Configuration;
}

void TKorvoWorkbenchLastStateManager::RememberPort(const InterfacePtr<IKorvoPort>& APort) {
    if (!APort) return;
    const int32_t count = APort->GetHardDeviceCount();
    // A port that reports no devices keeps what was remembered, so an unplugged board does not
    // wipe its own entry.
    if (count == 0) return;
    // Read the port's devices before touching the store, so a failing port keeps its state.
    std::vector<TDeviceLastState> devices;
    devices.reserve(count);
    for (int32_t i = 0; i < count; ++i) {
        TDeviceLastState device;
        // A missing link still gets an entry, an empty one, so that the remembered indexes match
        // the positions on the port.
        if (const InterfacePtr<IDeviceLink> link = APort->GetHardDevice(i)) {
            device.DeviceName = link->GetDeviceName();
            if (const InterfacePtr<IProject> project = link->GetProject()) {
                device.ProjectPath = project->DM_ProjectFullPath();
                device.Configuration = link->GetConfiguration();
            }
        }
        devices.push_back(std::move(device));
    }
    const QString uniqueId = APort->GetUniqueId();
    TPortLastState* state = FindPortState(uniqueId);
    if (!state) {
        FPortStates.push_back(std::make_unique<TPortLastState>());
        state = FPortStates.back().get();
        state->PortUniqueId = uniqueId;
    }
    state->DeviceStates = std::move(devices);
}

} // namespace gatecraft
