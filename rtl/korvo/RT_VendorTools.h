// Locating the programs of the FPGA vendors' tools, which are installed separately. Each
// routine only looks: it answers the full path of a program, given its base name, or an
// empty text when the tool is not installed. Nothing is started here.
//
// Installations are found through the vendors' environment variables ("XILINX",
// "QUARTUS_ROOTDIR", "LSC_INI_PATH"), the Actel installation keys of HKEY_LOCAL_MACHINE in
// the registry store, and the vendors' own settings files. Programs are Linux executables:
// a name's extension (".exe" in settings written on Windows) is dropped, and paths read
// from registry values and settings files have their "\" turned into "/".
#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

class TRegistry;

// $XILINX/bin/lin64 (on a 64-bit system, tried first) or $XILINX/bin/lin + Name.
QString FindXilinxExecutable(const QString& Name);
// Where a vendor's tool folder is set ("Xilinx", "Altera", "Actel", "Lattice", without regard
// to case), as a user is told when a program of its tools is not found.
QString VendorToolFolderSetting(const QString& VendorName);
// $XILINX/SubFolder/data/FileName. When it is missing the result is empty and an error box
// says "Failed To Find SPI Core File" with FileName.
QString FindXilinxSPICoreFile(const QString& SubFolder, const QString& FileName);
// $QUARTUS_ROOTDIR/linux64 (on a 64-bit system, tried first) or $QUARTUS_ROOTDIR/bin + Name.
QString FindAlteraExecutable(const QString& Name);
// A copy in the program's System folder, else the Libero or Designer installation named in
// the registry (tool folders, "Designer Path" and "Path" values, the install.def file).
QString FindACTELExecutable(const QString& Name);
// The Actel installation's "adm" folder with a trailing "/", or empty.
QString FindACTELAdminPath();
// The folders named by the keys "FPGABinPath", "Bin", "ispVM" and "SynplifyPath" (its
// "bin" subfolder) of the newest lsc_*.ini file in $LSC_INI_PATH, in that order.
QString FindLatticeExecutable(const QString& Name);
// The digits of a Lattice settings file name read as d1.d2d3...: lsc_8_1.ini gives 8.1,
// lsc_7_2_1.ini gives 7.21, lsc.ini gives 0. Digits in folder names do not count.
double ExtractVersionFromLatticeIniFileName(const QString& FileName);

// The value of Key in the newest lsc_*.ini file of $LSC_INI_PATH: the rest of the first
// line holding Key followed by "=" (ASCII case ignored; the key may stand anywhere in the
// line). Empty when there is no folder, file or line.
QString GetLatticeIniValue(const QString& Key);

// Searches the Actel installation entries of HKEY_LOCAL_MACHINE for one program; used by
// FindACTELExecutable. Every operation answers an empty text when a key, value, file or
// folder is missing; keys are opened, never created.
class TActelInstallManager {
public:
    explicit TActelInstallManager(const QString& ToolName);
    ~TActelInstallManager();
    TActelInstallManager(const TActelInstallManager&) = delete;
    TActelInstallManager& operator=(const TActelInstallManager&) = delete;

    // The newest version subkey of "\Software\Actel\Libero" (version numbers compared by
    // value, so 10.1 is newer than 9.2); empty without one.
    QString GetLatestLiberoVersion();
    // The "Path" of the open key's subkey named ToolName, else of its subkey "Designer",
    // with a trailing "/"; empty when neither exists.
    QString GetToolFolderFromSubKeys();
    // The open key's value ValueName + "bin/" + ToolName, when that file exists.
    QString GetToolFromPathValue(const QString& ValueName);
    QString FindToolUnderKey(const QString& BaseKey);
    // The folders of the IDE_SITE_DESIGNER_LOC and IDE_SITE_SYNPLIFY_LOC lines of the
    // installation's data/install.def.
    QString FindToolFromInstallDef(const QString& BaseKey);
    QString FindExecutable();

    const QString& LiberoVersion() const { return FLiberoVersion; }
    const QString& ToolName() const { return FToolName; }

private:
    std::unique_ptr<TRegistry> FRegistry; // on HKEY_LOCAL_MACHINE
    QString FLiberoVersion;
    QString FToolName;
};

namespace vendor_tools_detail {
// The first existing program Root/Folder64/Name (only when Is64BitSystem) or
// Root/Folder/Name. Root loses one trailing separator; an empty Root gives empty text.
QString FindInInstallFolders(const QString& Root, const QString& Folder64, const QString& Folder,
                             const QString& Name, bool Is64BitSystem);
} // namespace vendor_tools_detail

// ---- installed tools and their versions ----
//
// The versions each vendor's tools are supported in are listed in the System folder, one a
// line: "XilinxVersions.Txt", "AlteraVersions.Txt", "ACTELVersions.Txt",
// "LatticeVersions.Txt". A missing list raises EFOpenError once a version has been found.

class IJTagChannel;

// The folder the vendor flows read their installation data from: default-option files, the
// versions lists and the ignore list; SpecialFolder_VarnoxSystem() unless a test set one.
QString KorvoSystemFolder();

QString XilinxToolsDescriptor();
QString AlteraToolsDescriptor();
QString ACTELToolsDescriptor();
QString LatticeToolsDescriptor();
bool XilinxToolsPresent();
bool AlteraToolsPresent();
bool ACTELToolsPresent();
bool LatticeToolsPresent();
// True when the installed version is listed; CurrentVersion receives it then (cleared
// first, except for Lattice without LSC_INI_PATH).
bool XilinxToolsUpToDate(QString& CurrentVersion);
bool AlteraToolsUpToDate(QString& CurrentVersion);
bool ACTELToolsUpToDate(QString& CurrentVersion);
bool LatticeToolsUpToDate(QString& CurrentVersion);
// The installed Xilinx version as a number ("10.1i" gives 10.1; an empty listed version
// 6.1). An installed version that is not listed is used as read, with a warning on the
// workspace's output; without the tools (or a version that is no number) the answer is
// 1e8, which passes every minimum-version test.
double XilinxGetVersion();
// The listed Lattice version as a number; 1e8 otherwise.
double LatticeGetVersion();
// Digits weighted by their place around the first ".": "7.1" gives 7.1, "10.2" 10.2,
// "72" 72, ".5" 0.5; other characters are skipped.
double VersionTextToNumber(const QString& Text);
// The 32-bit user code of the device at JTagIndex, read with its user-code instruction:
// all ones without a channel. The channel is closed again in every case.
uint32_t ReadUserCodeGeneric(IJTagChannel* JtagChannel, int32_t JTagIndex, uint32_t UserCodeInstruction);

namespace vendor_tools_detail {
// The installed Xilinx version texts of fileset.txt, in file order; empty without tools.
QStringList XilinxInstalledVersions();
// The version of an Altera readme's first line: after "Version" (else "Release"), trimmed
// and cut at the first blank.
QString AlteraVersionFromReadmeLine(const QString& Line);
} // namespace vendor_tools_detail

namespace vendor_tools_testing {
// Sets the folder KorvoSystemFolder answers; empty restores the default. Returns the
// previous setting.
QString SetKorvoSystemFolder(const QString& Folder);
} // namespace vendor_tools_testing
