#include "benchware/RemoteExecute/Rt_RemoteExecuteBaseDriver.h"

namespace benchware {

int32_t TRemoteExecuteBaseDriver::Command(uint32_t Code, const std::vector<uint32_t>& Params) {
    std::array<uint32_t, 4> results{};
    return ExecuteCommand(Code, results, Params);
}

int32_t TRemoteExecuteBaseDriver::CheckSectors(int32_t Section, uint32_t FirstAddress, uint32_t LastAddress) {
    return Command(cAgentCommand_CheckSectors, {uint32_t(AddressToSector(Section, FirstAddress)),
                                                uint32_t(AddressToSector(Section, LastAddress))});
}

void TRemoteExecuteBaseDriver::ResetWriter() {
    TDriverTransaction transaction(*this);
}

int32_t TRemoteExecuteBaseDriver::ProgramFromBuffer(int32_t Section, uint32_t SourceAddress,
                                                    uint32_t TargetAddress, int32_t Count, bool Verify) {
    if (Count <= 0) return cAgentStatus_Success;
    // The sectors the chunk lands in, whatever the target program is told about them.
    int32_t status = CheckSectors(Section, TargetAddress, TargetAddress + uint32_t(Count) - 1);
    if (status != cAgentStatus_Success) return status;
    uint32_t address = TargetAddress;
    uint32_t length = uint32_t(Count);
    ConvertChunk(Section, address, length);
    status = Command(cAgentCommand_Program, {address, SourceAddress, length, TimingKHz()});
    if (status == cAgentStatus_Success && Verify)
        status = Command(cAgentCommand_Verify, {address, SourceAddress, length});
    return status;
}

int32_t TRemoteExecuteBaseDriver::EraseFlashRange(int32_t Section, uint32_t StartAddress,
                                                  uint32_t EndAddress) {
    const int32_t status = CheckSectors(Section, StartAddress, EndAddress);
    if (status != cAgentStatus_Success) return status;
    return EraseSectors(Section, AddressToSector(Section, StartAddress),
                        AddressToSector(Section, EndAddress));
}

int32_t TRemoteExecuteBaseDriver::EraseSectors(int32_t Section, int32_t FirstSector, int32_t LastSector) {
    (void)Section;
    return Command(cAgentCommand_Erase, {uint32_t(FirstSector), uint32_t(LastSector), TimingKHz()});
}

int32_t TRemoteExecuteBaseDriver::AfterProgramLoaded() {
    const TFlashSection* section = GetSection(0);
    return Command(cAgentCommand_StartUp, {section ? section->StartAddress : 0, 16});
}

} // namespace benchware
