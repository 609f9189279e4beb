// What the cores and the build and download flows take from modules outside the devices
// view: the workspace's embedded-memory configuration and memory download service, the
// component configurators, the synthesizer, the core generator, the schematic editor and
// the flow preferences. One object serves all of them so that tests can stand in for the
// whole neighbourhood at once; the default reaches the real modules and answers "not
// available" where a module or service is missing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "platform/DateTime.h"
#include "platform/Interfaces.h"
#include "rtl/idl/GatecraftDesignServices.h"

class IProject;
class IKorvoDevice;
class ISmeltry;
class IForgeling;

namespace gatecraft {

// The services in use: the default one unless a test has put its own in place.
IKorvoDesignServices& DesignServices();
// Puts Services in place (nullptr restores the default); answers the one it replaces.
IKorvoDesignServices* SetDesignServices(IKorvoDesignServices* Services);

// The default: reaches the outside modules that exist, answers "not available" for the rest.
class TKorvoDesignServices : public TNonRefCountedObject<IKorvoDesignServices> {
public:
    std::optional<std::vector<TEmbeddedMemoryInfo>> ProgramMemories(const InterfacePtr<IProject>&) override {
        return std::nullopt;
    }
    // The workspace's IMemoryDownloadService; not available without a workspace.
    bool HasMemoryDownloadService() override;
    bool DownloadEmbeddedProgram(const InterfacePtr<IProject>& Project,
                                 const InterfacePtr<IKorvoDevice>& Device) override;
    TDateTime GetEmbeddedProgramDate(const InterfacePtr<IProject>& Project) override;
    QString ConfiguratorDeviceName(const QString&, const QString&) override { return QString(); }
    int32_t GetProgramFileSize(const QString& Path) override;
    std::optional<std::vector<uint32_t>> LoadProgramFileWords(const QString& Path) override;
    InterfacePtr<ISmeltry> Synthesizer() override;
    InterfacePtr<IForgeling> CoreGenerator() override;
    bool SetComponentSheetPartFileName(const QString&, const QString&, const QString&) override {
        return false;
    }
    bool IgnoreMemoryCoreDates() override;
    bool IgnoreProjectSources() override;
};

} // namespace gatecraft
