// Ports, device links and projects as small records, for the units that read them.
#pragma once

#include <vector>

#include "rtl/idl/KorvoWorkspaceInterfacesStubs.h"
#include "rtl/idl/WorkspaceInterfacesStubs.h"

namespace gatecraft_testing {

// Knows its path and nothing more; the other project calls are left to the stub base.
class TFakeProject : public TInterfacedObject<IProjectStub> {
public:
    explicit TFakeProject(const QString& APath)
        : FPath(APath) {}
    QString DM_ProjectFullPath() override { return FPath; }

private:
    QString FPath;
};

class TFakeDeviceLink : public TInterfacedObject<IDeviceLinkStub> {
public:
    TFakeDeviceLink(const QString& AName, const QString& AProjectPath = QString(),
                    const QString& AConfiguration = QString())
        : FName(AName)
        , FConfiguration(AConfiguration) {
        // An empty path leaves the project null, which is how a test makes a link without a
        // project. Otherwise the link creates one project and returns that same object at each
        // call.
        if (!AProjectPath.isEmpty()) FProject = InterfacePtr<IProject>(new TFakeProject(AProjectPath));
    }
    QString GetDeviceName() override { return FName; }
    InterfacePtr<IProject> GetProject() override { return FProject; }
    QString GetConfiguration() override { return FConfiguration; }

private:
    QString FName;
    QString FConfiguration;
    InterfacePtr<IProject> FProject;
};

// A port with board, hard and soft devices in lists of their own.
class TFakePort : public TInterfacedObject<IKorvoPortStub> {
public:
    explicit TFakePort(const QString& AUniqueId)
        : FUniqueId(AUniqueId) {}
    QString GetUniqueId() override { return FUniqueId; }
    // The counts follow the lists directly, so a test changes the port by editing Board, Hard or
    // Soft. An index outside a list throws from at(), also a negative one, which turns into a huge
    // unsigned value.
    int32_t GetBoardDeviceCount() override { return static_cast<int32_t>(Board.size()); }
    int32_t GetHardDeviceCount() override { return static_cast<int32_t>(Hard.size()); }
    int32_t GetSoftDeviceCount() override { return static_cast<int32_t>(Soft.size()); }
    InterfacePtr<IDeviceLink> GetBoardDevice(int32_t AIndex) override { return Board.at(AIndex); }
    InterfacePtr<IDeviceLink> GetHardDevice(int32_t AIndex) override { return Hard.at(AIndex); }
    InterfacePtr<IDeviceLink> GetSoftDevice(int32_t AIndex) override { return Soft.at(AIndex); }

    std::vector<InterfacePtr<IDeviceLink>> Board, Hard, Soft;

private:
    QString FUniqueId;
};

// Shorthand for filling a port's lists: Link("A") has neither project nor configuration, and
// Link("A", "/p/x", "C1") has both. A configuration given with an empty path is still reported,
// although GetProject is then null.
inline InterfacePtr<IDeviceLink> Link(const QString& AName, const QString& AProjectPath = QString(),
                                      const QString& AConfiguration = QString()) {
    return InterfacePtr<IDeviceLink>(new TFakeDeviceLink(AName, AProjectPath, AConfiguration));
}

} // namespace gatecraft_testing
