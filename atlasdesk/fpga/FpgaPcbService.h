// The FPGA and board integration the "FPGAPins" process reaches: the signal manager, the
// pin swap setup, the board's pin swaps brought back to the schematic, the FPGA
// workspace map, the project generators and the import of one FPGA project's changes
// into another.
#pragma once

#include "rtl/idl/AtlasdeskServiceInterfaces.h"

namespace atlasdesk {

class TFpgaPcbService : public TNonRefCountedObject<IFpgaPcbService> {
public:
    void RunSignalManager(PAtlasProject Project, PAtlasDocument Document,
                          const QString& Configuration) override;
    void RunPinSwapSetup(PAtlasProject Project, PAtlasDocument Document, const QString& UniqueId,
                         bool Compile) override;
    void GeneratePcbProject(PAtlasProject Project) override;
    void GenerateFpgaProject(PAtlasProject Project, PAtlasDocument Document) override;
    void UpdateFpgaProjectsFromPcb(PAtlasDocument Document, const QString& Parameters) override;
    void GenerateTestFpgaProject(const QString& Parameters) override;
    void ShowWorkspaceMap() override;
    void RunFpgaProjectImporter() override;
};

// Installs the service for the module's life; the remove puts back what was there.
void InstallFpgaPcbService();
void RemoveFpgaPcbService();

} // namespace atlasdesk
