// An open PCB project as the devices view follows it: one schematic component link per
// FPGA component of the board design, read from the project's structure file, through
// which the view finds the FPGA project a component stands for and cross-probes to it.
#pragma once

#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoWorkspaceInterfaces.h"

class IPCBProjectLink_Internal : public IPCBProjectLinkImpl {
public:
    static constexpr TGUID IID = TGUID::Parse("{85B68F5A-AC9A-478B-B0B2-D11675877D9B}");
    using Interface = IPCBProjectLink_Internal;
    using Parent = IPCBProjectLink;
    static constexpr bool IsReferenceCounted = true;

    virtual void SetProjectPath(const QString& APath) = 0;
    // Replaces every component link by what the structure file holds now.
    virtual void ReloadComponents() = 0;

protected:
    ~IPCBProjectLink_Internal() = default;
};

class ISchComponentLink_Internal : public ISchComponentLinkImpl {
public:
    static constexpr TGUID IID = TGUID::Parse("{BBADD2FD-9FEF-4BCC-A4C7-739BA65D6F52}");
    using Interface = ISchComponentLink_Internal;
    using Parent = ISchComponentLink;
    static constexpr bool IsReferenceCounted = true;

    // Reads one "KORVO_FPGA_DEVICE" line (a parameter string).
    virtual void ImportFromParameters(const QString& AText) = 0;

protected:
    ~ISchComponentLink_Internal() = default;
};

namespace gatecraft {

// A stored path made absolute against the project's folder: a relative one (no drive
// colon, not beginning with two backslashes or "/") is expanded, with "\" read as "/";
// an absolute one is kept as written.
QString ExpandAgainstProject(const QString& AProjectPath, const QString& APath);

struct TPartRecord {
    QString UniqueId;
    QString DocumentPath;
};

class TSchComponentLink : public TInterfacedObject<ISchComponentLink_Internal> {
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

class TPCBProjectLink : public TInterfacedObject<IPCBProjectLink_Internal> {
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

private:
    std::vector<InterfacePtr<ISchComponentLink>> FComponentLinks;
    QString FProjectPath;
};

} // namespace gatecraft
