// An open FPGA or embedded project as the devices view follows it: its full path and the
// Korvo cores its structure file describes, all of them in file order and the instrument
// list (OCDS processors, instruments, then standard processors) in JTAG-index order, which
// the ports match position by position against the soft chain.
#pragma once

#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/GatecraftProjectLink.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace gatecraft {

// "<project full path>Structure": the extension stays and "Structure" is appended.
QString StructureFilePath(const QString& AProjectPath);
// The lines of the project's structure file whose "Record" is ARecord (without regard to
// case), each with its "ProjectPath" set to AProjectPath; none when the file is missing.
QStringList ReadStructureRecords(const QString& AProjectPath, const QString& ARecord);
// The workspace's open project of that path; nil without a workspace.
InterfacePtr<IProject> OpenProjectOfPath(const QString& APath);
// Makes the project current and asks the workspace plug-in to show its options.
void ShowProjectOptions(const InterfacePtr<IProject>& AProject);

class TProjectLink : public TInterfacedObject<IProjectLink_InternalImpl> {
public:
    explicit TProjectLink(const QString& AProjectPath);

    InterfacePtr<IProject> GetProject() override { return OpenProjectOfPath(FProjectPath); }
    InterfacePtr<IFPGAProject> GetFPGAProject() override;
    InterfacePtr<IEmbeddedProject> GetEmbeddedProject() override;
    QString GetProjectFullPath() override { return FProjectPath; }
    QString DocumentKind() override;
    bool ContainsEmbeddedProject(const QString& AProjectPath) override;
    void CrossProbe() override { ShowProjectOptions(GetProject()); }
    InterfacePtr<IKorvoCore> GetCoreFromDesignator(const QString& ADesignator) override;
    int32_t GetKorvoCoreCount_All() override { return static_cast<int32_t>(FAllCores.size()); }
    int32_t GetKorvoCoreCount_Instrument() override { return static_cast<int32_t>(FInstruments.size()); }
    InterfacePtr<IKorvoCore> GetKorvoCore_All(int32_t AIndex) override;
    InterfacePtr<IKorvoCore> GetKorvoCore_Instrument(int32_t AIndex) override;
    // The cores the project links to are its own cores.
    InterfacePtr<IKorvoCore> GetLinkedCoreByDesignator(const QString& ADesignator) override {
        return GetCoreFromDesignator(ADesignator);
    }
    int32_t GetLinkedCoreCount() override { return GetKorvoCoreCount_All(); }

    void SetProjectPath(const QString& APath) override { FProjectPath = APath; }
    bool ReloadCores() override;

private:
    void RebuildInstrumentList();

    QString FProjectPath;
    std::vector<InterfacePtr<IKorvoCore>> FAllCores;
    std::vector<InterfacePtr<IKorvoCore>> FInstruments;
};

} // namespace gatecraft
