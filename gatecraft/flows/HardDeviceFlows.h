// The process flows of a hard device: "Process All" holding "Compile", "Synthesize" and
// the driver's build stage, with the stages that the linked project and its cores need,
// and the download flow. The hard device link owns one and tells it its Korvo device and
// project link; the tree is rebuilt when either changes and kept up to date on request.
#pragma once

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace gatecraft {

// The flash programming file of a hard device: the download flow's base path with its
// extension replaced by the device's flash file extension (with or without the dot).
QString FlashProgrammingFileName(const QString& ABasePath, const QString& AExtension);


class THardDeviceFlows {
public:
    THardDeviceFlows();
    ~THardDeviceFlows();
    THardDeviceFlows(const THardDeviceFlows&) = delete;
    THardDeviceFlows& operator=(const THardDeviceFlows&) = delete;

    // What the tree is built for; each change rebuilds it.
    void SetKorvoDevice(const InterfacePtr<IKorvoDevice>& Device);
    void SetProjectLink(const InterfacePtr<IProjectLink>& ProjectLink, const QString& Configuration);

    // As the link's IDeviceLink operations.
    InterfacePtr<IProcessFlow> ProcessFlow();
    InterfacePtr<IProcessFlow> DownloadFlow();
    bool AnyFlowsRunning();

    // As the link's IDeviceLink_Hard operations.
    void UpdateBasePaths();
    void RebuildFlows();
    void ResetFlowResults();
    // True when the flows or one of their states changed since the last call.
    bool UpdateFlowStates();
    bool ProgrammingFileExists();

    InterfacePtr<IProcessFlow> ProcessAll() const { return FProcessAll; }
    InterfacePtr<IProcessFlow> Compile() const { return FCompile; }
    InterfacePtr<IProcessFlow> Synthesize() const { return FSynthesize; }
    InterfacePtr<IProcessFlow> FPGACompileStage() const { return FCompileFPGA; }
    InterfacePtr<IProcessFlow> FPGASynthesisStage() const { return FSynthFPGA; }

private:
    InterfacePtr<IProject> EmbeddedProject();
    InterfacePtr<IProject> FPGAProject();
    // The synthesizer's output folder for the project and configuration followed by the
    // project's file name; empty without FPGA project.
    QString BasePath();
    void AddDesignStages(const InterfacePtr<IProject>& FPGAProject);
    void DropFPGAStages();

    InterfacePtr<IProcessFlow> FProcessAll;
    InterfacePtr<IProcessFlow> FCompile;
    InterfacePtr<IProcessFlow> FSynthesize;
    InterfacePtr<IProcessFlow> FCompileFPGA;
    InterfacePtr<IProcessFlow> FSynthFPGA;
    InterfacePtr<IProcessFlow> FBuildStage;
    InterfacePtr<IProcessFlow> FDownloadEmbedded;
    QString FStagesProjectPath;
    QString FStagesConfiguration;
    bool FFlowsDirty = true;

    InterfacePtr<IKorvoDevice> FKorvoDevice;
    InterfacePtr<IProjectLink> FProjectLink;
    QString FConfiguration;
};

} // namespace gatecraft
