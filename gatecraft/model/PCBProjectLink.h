// An open PCB project as the devices view follows it: one schematic component link per
// FPGA component of the board design, read from the project's structure file, through
// which the view finds the FPGA project a component stands for and cross-probes to it.
#pragma once

#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/GatecraftPCBProjectLink.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

namespace gatecraft {

// A stored path made absolute against the project's folder: a relative one (no drive
// colon, not beginning with two backslashes or "/") is expanded, with "\" read as "/";
// an absolute one is kept as written.
QString ExpandAgainstProject(const QString& AProjectPath, const QString& APath);

struct TPartRecord {
    QString UniqueId;
    QString DocumentPath;
};

class TSchComponentLink : public TInterfacedObject<ISchComponentLink_InternalImpl> {
public:
    QString GetComponentDesignator() override { return FBaseComponentDesignator; }
    QString GetLibraryReference() override { return FLibraryReference; }
    QString GetComponentDocumentPath() override { return FDocumentPath; }
    QString GetSubProjectPath() override { return FSubProjectPath; }
    QString GetDescription() override { return FDescription; }
    QString GetProjectPath() override { return FProjectPath; }
    InterfacePtr<IProjectLink> GetProjectLink() override;
    void CrossProbe() override;
    void SetSubProjectPath(const QString& AProjectPath) override;

    void ImportFromParameters(const QString& AText) override;

    const std::vector<TPartRecord>& PartRecords() const { return FPartRecords; }

private:
    QString FBaseComponentDesignator;
    QString FLibraryReference;
    QString FDocumentPath;
    QString FProjectPath;
    QString FSubProjectPath; // always absolute
    QString FDescription;
    std::vector<TPartRecord> FPartRecords;
};

class TPCBProjectLink : public TInterfacedObject<IPCBProjectLink_InternalImpl> {
public:
    explicit TPCBProjectLink(const QString& AProjectPath);

    InterfacePtr<IProject> GetProject() override;
    QString GetProjectFullPath() override;
    QString DocumentKind() override;
    int32_t GetSchComponentLinkCount() override { return static_cast<int32_t>(FComponentLinks.size()); }
    InterfacePtr<ISchComponentLink> GetSchComponentLink(int32_t AIndex) override;
    bool ContainsProjectLink(const InterfacePtr<IProjectLink>& AProjectLink) override;
    void CrossProbe() override;

    void SetProjectPath(const QString& APath) override { FProjectPath = APath; }
    void ReloadComponents() override;
    // The path the link was made for, also while no project is open under it (a rename).
    const QString& ProjectPath() const { return FProjectPath; }

private:
    QString DocumentPathOf(const QString& AFileName);

    std::vector<InterfacePtr<ISchComponentLink>> FComponentLinks;
    QString FProjectPath;
};

} // namespace gatecraft
