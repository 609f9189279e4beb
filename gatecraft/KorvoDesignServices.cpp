/*
 * Gives the design units their outside services: program images as lists of byte values, the
 * synthesizer and core generator libraries, and two workbench preferences. Callers go through
 * DesignServices(), which answers the object set with SetDesignServices or else a built-in
 * default. For Intel HEX the size and the content of a program file come from the same loader, so
 * the two agree. A service that cannot be had is answered with nil or a default value, and the
 * caller has to be ready for that.
 */
#include "gatecraft/KorvoDesignServices.h"

#include <QFile>
#include <QFileInfo>

#include "gatecraft/KorvoWorkbench.h"
#include "gatecraft/KorvoWorkbenchServices.h"
#include "gatecraft/KorvoWorkspacePreferences.h"
#include "platform/Exception.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/device/Rt_VHDLSynthesis.h"

namespace gatecraft {

namespace {

IKorvoDesignServices* gServices = nullptr;

IKorvoWorkbenchPreferences_Internal* WorkbenchPreferences() {
    const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench();
    // The workbench serves its own units through IKorvoWorkbenchServices as well.
    auto* services = dynamic_cast<IKorvoWorkbenchServices*>(workbench.Get());
    return services ? services->GetPreferences_Internal() : nullptr;
}

bool IsIntelHexFile(const QString& Path) {
    return QFileInfo(Path).suffix().compare(QStringLiteral("Hex"), Qt::CaseInsensitive) == 0;
}

bool IsElf(const QByteArray& Data) {
    return Data.size() >= 4 && Data.startsWith("\x7f"
                                               "ELF");
}

// Program images beyond this many units are refused rather than given memory for.
constexpr uint32_t cMaxProgramUnits = 1u << 26;

// The bytes of an Intel HEX text by address (data, extended segment and extended linear
// address records); nothing on a malformed record or a bad checksum.
std::optional<std::vector<uint32_t>> ReadIntelHex(const QByteArray& Text) {
    // One entry per byte address, each from 0 to 255. The list grows to the highest address seen
    // and addresses that no record fills read as 0, so four bytes at 0x0010 give 20 entries, the
    // first 16 of them zero.
    std::vector<uint32_t> words;
    uint32_t base = 0;
    for (QByteArray line : Text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty()) continue;
        if (line.at(0) != ':' || line.size() < 11 || (line.size() - 1) % 2 != 0) return std::nullopt;
        const QByteArray bytes = QByteArray::fromHex(line.mid(1));
        // fromHex skips characters that are not hex digits, so a result shorter than the text
        // promises gives a bad character away.
        if (bytes.size() * 2 != line.size() - 1) return std::nullopt;
        const int count = uint8_t(bytes.at(0));
        // Count, two address bytes, type and checksum make five bytes besides the data:
        // ":0100000041BE" decodes to six bytes with a count of 1. They add up to 0x100, whose low
        // byte is the 0 that the checksum test below asks for.
        if (bytes.size() != count + 5) return std::nullopt;
        uint8_t sum = 0;
        for (char b : bytes)
            sum = uint8_t(sum + uint8_t(b));
        if (sum != 0) return std::nullopt;
        const uint32_t offset = (uint32_t(uint8_t(bytes.at(1))) << 8) | uint8_t(bytes.at(2));
        const int type = uint8_t(bytes.at(3));
        if (type == 0) {
            for (int i = 0; i < count; ++i) {
                const uint64_t address = uint64_t(base) + offset + uint32_t(i);
                // Tested before the list grows, and in 64 bits so that base plus offset cannot
                // wrap. A linear base of 0x0400 shifts to 0x4000000, which is the limit itself,
                // and its data is refused.
                if (address >= cMaxProgramUnits) return std::nullopt;
                if (address >= words.size()) words.resize(size_t(address) + 1, 0);
                words[address] = uint8_t(bytes.at(4 + i));
            }
        } else if (type == 1) {
            // Leaves the loop over the lines, so records behind the end record are not read. A
            // text without an end record is accepted as well.
            break;
        } else if (type == 2 && count == 2) {
            base = ((uint32_t(uint8_t(bytes.at(4))) << 8) | uint8_t(bytes.at(5))) << 4;
        } else if (type == 4 && count == 2) {
            base = ((uint32_t(uint8_t(bytes.at(4))) << 8) | uint8_t(bytes.at(5))) << 16;
        }
    }
    return words;
}

} // namespace

IKorvoDesignServices& DesignServices() {
    static TKorvoDesignServices defaultServices;
    return gServices ? *gServices : defaultServices;
}

IKorvoDesignServices* SetDesignServices(IKorvoDesignServices* Services) {
    IKorvoDesignServices* previous = gServices;
    // The object is not owned: whoever sets it keeps it alive until it is replaced, and can put
    // the answered previous one back.
    gServices = Services;
    return previous;
}

int32_t TKorvoDesignServices::GetProgramFileSize(const QString& Path) {
    if (!QFileInfo::exists(Path)) return 0;
    if (IsIntelHexFile(Path)) {
        const auto words = LoadProgramFileWords(Path);
        // For HEX this is the length of the address range from 0, not of the text; an unreadable
        // file counts as empty.
        return words ? int32_t(words->size()) : 0;
    }
    return int32_t(QFileInfo(Path).size());
}

std::optional<std::vector<uint32_t>> TKorvoDesignServices::LoadProgramFileWords(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray data = file.readAll();
    if (IsIntelHexFile(Path)) return ReadIntelHex(data);
    // ELF images are placed by the workspace's loader, which this module does not have.
    if (IsElf(data) || uint64_t(data.size()) > cMaxProgramUnits) return std::nullopt;
    std::vector<uint32_t> words;
    words.reserve(size_t(data.size()));
    for (char b : data)
        words.push_back(uint8_t(b));
    return words;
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
    // Without preferences the dates are ignored, while the project sources below are not.
    return preferences ? preferences->GetIgnoreMemoryCoreDates() : true;
}

bool TKorvoDesignServices::IgnoreProjectSources() {
    IKorvoWorkbenchPreferences_Internal* preferences = WorkbenchPreferences();
    return preferences ? preferences->GetIgnoreProjectSources() : false;
}

} // namespace gatecraft
