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

class IProject;
class IKorvoDevice;
class ISmeltry;
class IForgeling;

namespace gatecraft {

// One memory of an embedded project's memory configuration of kind 3.
struct TEmbeddedMemoryInfo {
    QString Kind; // "rom", "ram", ...
    QString Name;
    int64_t StartAddress = 0;
    QString ProgramFile; // the memory's program file for the project (may not exist)
};

class IKorvoDesignServices {
public:
    virtual ~IKorvoDesignServices() = default;

    // The memories of the configuration of kind 3 loaded for Project, in order; nothing
    // when the workspace offers no embedded services.
    virtual std::optional<std::vector<TEmbeddedMemoryInfo>>
    ProgramMemories(const InterfacePtr<IProject>& Project) = 0;

    // The workspace's memory download service.
    virtual bool HasMemoryDownloadService() = 0;
    virtual bool DownloadEmbeddedProgram(const InterfacePtr<IProject>& Project,
                                         const InterfacePtr<IKorvoDevice>& Device) = 0;
    virtual TDateTime GetEmbeddedProgramDate(const InterfacePtr<IProject>& Project) = 0;

    // The device name that the named configurator gives for the text; empty when there is
    // no such configurator or it is not a device configurator.
    virtual QString ConfiguratorDeviceName(const QString& ConfiguratorName,
                                           const QString& ConfigurationText) = 0;

    // Program files as 32-bit words (one byte a word for raw binary files); nothing when
    // the file cannot be loaded.
    virtual int32_t GetProgramFileSize(const QString& Path) = 0;
    virtual std::optional<std::vector<uint32_t>> LoadProgramFileWords(const QString& Path) = 0;

    virtual InterfacePtr<ISmeltry> Synthesizer() = 0;
    virtual InterfacePtr<IForgeling> CoreGenerator() = 0;

    // Sets the sheet part file name of the first-level component whose unique id is
    // UniqueId on the schematic document and marks the document modified; true when a
    // component was changed.
    virtual bool SetComponentSheetPartFileName(const QString& DocumentPath, const QString& UniqueId,
                                               const QString& FileName) = 0;

    virtual bool IgnoreMemoryCoreDates() = 0;
    virtual bool IgnoreProjectSources() = 0;
};

// The services in use: the default one unless a test has put its own in place.
IKorvoDesignServices& DesignServices();
// Puts Services in place (nullptr restores the default); answers the one it replaces.
IKorvoDesignServices* SetDesignServices(IKorvoDesignServices* Services);

// The default: reaches the outside modules that exist, answers "not available" for the rest.
class TKorvoDesignServices : public IKorvoDesignServices {
public:
    std::optional<std::vector<TEmbeddedMemoryInfo>> ProgramMemories(const InterfacePtr<IProject>&) override {
        return std::nullopt;
    }
    bool HasMemoryDownloadService() override { return false; }
    bool DownloadEmbeddedProgram(const InterfacePtr<IProject>&, const InterfacePtr<IKorvoDevice>&) override {
        return false;
    }
    TDateTime GetEmbeddedProgramDate(const InterfacePtr<IProject>&) override { return TDateTime(0); }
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
