#include "editors/embedded/ToolchainFamilies.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace kitwarden {

namespace {

// The ARM7 and ARM9 cores run ARM code from reset; the 32-bit PowerPC cores start in
// supervisor mode with no stack, as the ARM ones do.
constexpr const char* cArmEntry = "ldr sp, =__stack_top\n\tb _cstart";
constexpr const char* cPowerPCEntry = "lis 1, __stack_top@ha\n\taddi 1, 1, __stack_top@l\n\tb _cstart";

const TToolchainFamily cFamilies[] = {
    {"Borvale ARM", "ARM", eCompiler_Gnu, "arm-none-eabi-", "gcc-arm-none-eabi", "-mcpu=arm7tdmi -marm",
     cArmEntry, ""},
    {"Borvale PowerPC", "PowerPC", eCompiler_Gnu, "powerpc-linux-gnu-", "gcc-powerpc-linux-gnu",
     "-mcpu=405 -msoft-float -ffreestanding", cPowerPCEntry, ""},
    {"Borvale 8051", "8051", eCompiler_Sdcc, "", "sdcc", "-mmcs51", "", "sdas8051"},
    {"Borvale Z80", "Z80", eCompiler_Sdcc, "", "sdcc", "-mz80", "", "sdasz80"},
    // The soft cores and the other hard families have no compiler in Debian.
    {"Borvale 3000", "MRW3000", eCompiler_None, "", "", "", "", ""},
    {"Borvale 165x", "MRW165x", eCompiler_None, "", "", "", "", ""},
    {"Borvale MicroBlaze", "MicroBlaze", eCompiler_None, "", "", "", "", ""},
    {"Borvale NiosII", "Nios II", eCompiler_None, "", "", "", "", ""},
};

} // namespace

const TToolchainFamily* FindToolchainFamily(const QString& ToolchainName) {
    for (const TToolchainFamily& family : cFamilies)
        if (ToolchainName.compare(QLatin1String(family.ToolchainName), Qt::CaseInsensitive) == 0)
            return &family;
    return nullptr;
}

QStringList ToolchainNames() {
    QStringList names;
    for (const TToolchainFamily& family : cFamilies)
        names << QLatin1String(family.ToolchainName);
    return names;
}

QStringList ToolSearchFolders() {
    const QByteArray chosen = qgetenv("RACKMERE_TOOLCHAIN_PATH");
    const QByteArray path = qEnvironmentVariableIsSet("RACKMERE_TOOLCHAIN_PATH") ? chosen : qgetenv("PATH");
    return QString::fromLocal8Bit(path).split(u':', Qt::SkipEmptyParts);
}

QString FindTool(const TToolchainFamily& Family, const char* Tool) {
    if (Family.Compiler == eCompiler_None)
        throw EToolchainMissing(QStringLiteral("No compiler for %1 is available: Debian ships none, and this "
                                               "tool chain service drives Debian's compilers only")
                                    .arg(QLatin1String(Family.Family)));
    const QString name = QLatin1String(Family.ToolPrefix) + QLatin1String(Tool);
    const QStringList folders = ToolSearchFolders();
    // An empty search list must find nothing: findExecutable would take PATH for it.
    const QString found = folders.isEmpty() ? QString() : QStandardPaths::findExecutable(name, folders);
    if (found.isEmpty())
        throw EToolchainMissing(
            QStringLiteral("No compiler for %1 is installed (%2 was not found); install %3")
                .arg(QLatin1String(Family.Family), name, QLatin1String(Family.Package)));
    return found;
}

} // namespace kitwarden
