/*
 * Reaches the workspace, the synthesizer, the core generator and the workbench preferences on
 * behalf of the flows, looking each one up afresh at the call instead of keeping it. Callers get
 * the object in use from DesignServices, and whatever SetDesignServices installed takes precedence
 * over the built-in one. A missing service turns into a plain answer such as false, zero or null,
 * which the caller must test. Program files are read here too: one loader turns Intel Hex, ELF and
 * raw binary into the same flat list of units.
 */
#include "gatecraft/model/KorvoDesignServices.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>

#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "platform/Exception.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_VHDLSynthesis.h"
#include "rtl/files/Rt_ProgramImage.h"
#include "rtl/idl/GatecraftWorkbenchServices.h"
#include "rtl/idl/WorkspaceToolInterfaces.h"
#include "rtl/workspace/RT_Workspace.h"

namespace gatecraft {

namespace {

// Not owned: nothing here deletes it, so an installed object must live until another takes its
// place.
IKorvoDesignServices* gServices = nullptr;

IKorvoWorkbenchPreferences_Internal* WorkbenchPreferences() {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    // The workbench serves its own units through IKorvoWorkbenchServices as well.
    auto* services = dynamic_cast<IKorvoWorkbenchServices*>(workbench.Get());
    // A dynamic_cast of null gives null, so no workbench and a workbench without this interface
    // end alike.
    return services ? services->GetPreferences_Internal() : nullptr;
}

bool IsIntelHexFile(const QString& Path) {
    // suffix() is the part after the last dot: "boot.v2.HEX" counts as Intel Hex, "boot.hex.bak"
    // does not.
    return QFileInfo(Path).suffix().compare(QStringLiteral("Hex"), Qt::CaseInsensitive) == 0;
}

bool IsElf(const QByteArray& Data) {
    // The literal is split because E is a hex digit: written in one piece, the \x escape would
    // swallow it.
    return Data.size() >= 4 && Data.startsWith("\x7f"
                                               "ELF");
}

InterfacePtr<IMemoryDownloadService> GetMemoryDownloadService() {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    InterfacePtr<IMemoryDownloadService> service;
    if (workspace) Supports<IMemoryDownloadService>(workspace.Get(), service);
    return service;
}

// Program images beyond this many units are refused rather than given memory for.
constexpr uint32_t cMaxProgramUnits = 1u << 26;

} // namespace

IKorvoDesignServices& DesignServices() {
    // Built at the first call, even when another object is already in place.
    static TKorvoDesignServices defaultServices;
    return gServices ? *gServices : defaultServices;
}

IKorvoDesignServices* SetDesignServices(IKorvoDesignServices* Services) {
    IKorvoDesignServices* previous = gServices;
    gServices = Services;
    // Null when the default was in use, so handing the answer back to this function restores the
    // earlier state in either case.
    return previous;
}

bool TKorvoDesignServices::HasMemoryDownloadService() {
    return GetMemoryDownloadService() != nullptr;
}

bool TKorvoDesignServices::DownloadEmbeddedProgram(const InterfacePtr<IProject>& Project,
                                                   const InterfacePtr<IKorvoDevice>& Device) {
    const InterfacePtr<IMemoryDownloadService> service = GetMemoryDownloadService();
    if (!service || !Project) return false;
    try {
        return service->DownloadProgram(InterfacePtr<IInterface>(Project.Get()), Device);
    } catch (const Exception&) {
        return false; // the downloader has reported what failed
    }
}

TDateTime TKorvoDesignServices::GetEmbeddedProgramDate(const InterfacePtr<IProject>& Project) {
    const InterfacePtr<IMemoryDownloadService> service = GetMemoryDownloadService();
    return service && Project ? service->GetProgramTimeStamp(InterfacePtr<IInterface>(Project.Get()))
                              : TDateTime(0);
}

int32_t TKorvoDesignServices::GetProgramFileSize(const QString& Path) {
    if (!QFileInfo::exists(Path)) return 0;
    if (IsIntelHexFile(Path)) {
        // Intel Hex is text, so its length on disk says nothing of the program. The answer is the
        // image's extent from address 0: a HighAddress of 0x110 gives 272, however few bytes the
        // file defines.
        const auto words = LoadProgramFileWords(Path);
        return words ? int32_t(words->size()) : 0;
    }
    return int32_t(QFileInfo(Path).size());
}

std::optional<std::vector<uint32_t>> TKorvoDesignServices::LoadProgramFileWords(const QString& Path) {
    QByteArray data;
    QString error;
    if (!ReadWholeFile(Path, data, error)) return std::nullopt;
    // The extension is asked before the content, so a .hex file is parsed as Intel Hex whatever it
    // starts with. What is neither Hex nor ELF is taken as raw binary.
    const TProgramImageFormat format = IsIntelHexFile(Path) ? TProgramImageFormat::IntelHex
                                       : IsElf(data)        ? TProgramImageFormat::Elf
                                                            : TProgramImageFormat::Binary;
    try {
        const TProgramImage image = LoadProgramImage(data, format, QFileInfo(Path).fileName());
        // Checked before memory is taken, as a tiny file can name a high address. At four bytes a
        // unit the limit of 67,108,864 units is 256 MiB.
        if (image.HighAddress() > cMaxProgramUnits) return std::nullopt;
        // One unit per byte from address 0; gaps read as zero.
        std::vector<uint32_t> words(size_t(image.HighAddress()), 0);
        // The cast to uint8_t keeps a byte such as 0xF0 from being sign-extended to 0xFFFFFFF0.
        // Where segments overlap, the later one wins.
        for (const TImageSegment& segment : image.Segments())
            for (qsizetype i = 0; i < segment.Data.size(); ++i)
                words[size_t(segment.Address) + size_t(i)] = uint8_t(segment.Data[i]);
        return words;
    } catch (const EProgramImageError&) {
        return std::nullopt;
    }
}

InterfacePtr<ISmeltry> TKorvoDesignServices::Synthesizer() {
    try {
        return GetSmeltry();
    } catch (const Exception&) {
        return nullptr; // no synthesizer: the stages that need it fail
    }
}

InterfacePtr<IForgeling> TKorvoDesignServices::CoreGenerator() {
    try {
        return GetForgeling();
    } catch (const Exception&) {
        return nullptr;
    }
}

bool TKorvoDesignServices::IgnoreMemoryCoreDates() {
    IKorvoWorkbenchPreferences_Internal* preferences = WorkbenchPreferences();
    // Without preferences the two settings fall to opposite sides: memory core dates are ignored,
    // project sources are not.
    return preferences ? preferences->GetIgnoreMemoryCoreDates() : true;
}

bool TKorvoDesignServices::IgnoreProjectSources() {
    IKorvoWorkbenchPreferences_Internal* preferences = WorkbenchPreferences();
    return preferences ? preferences->GetIgnoreProjectSources() : false;
}

} // namespace gatecraft
