// Devices no driver claims: per IDCODE, either an instruction length or BSDL files (each
// optionally linked to a component library), with the file chosen for each chain
// position. Kept in "BSDL/Generic/BSDL_FileMap.txt" of the library folder, loaded when the
// manager is made and saved when it goes.
//
// File format (INI): sections "JTAGMapping1", "JTAGMapping2", ... without gaps, each with
// IdCode (8 hex digits), InstructionLength, LastAssociatedBSDL, UseInstructionLength (1/0),
// BSDLFileName<k>/LibraryReference<k>/Library<k> and JTAGIndex<k>/JTAGIndexBSDLLink<k>.
// A save rewrites those sections whole, so links removed in memory stay removed; other
// sections of the file are kept. Relative file names stay relative and are read against
// the folder of the mapping file.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "platform/Interfaces.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace chainwarden {

class TBSDLAndLibraryLink {
public:
    QString LibraryReference;
    QString BSDLFileName;
    QString LibraryFileName;
};

class TJTAGIndexAndBSDLLink {
public:
    int32_t JTAGIndex = 0;
    QString BSDLFileName;
};

class TJTAGIdMapping {
public:
    std::vector<std::unique_ptr<TBSDLAndLibraryLink>> BSDLLinks;
    std::vector<std::unique_ptr<TJTAGIndexAndBSDLLink>> JTAGIndexLinks;
    int32_t InstructionLength = 0;
    uint32_t IdCode = 0;
    QString LastAssociatedBSDL;
    bool UseInstructionLength = false;

    // The link of a chain position, made with the last associated BSDL when missing.
    TJTAGIndexAndBSDLLink& IndexLink(int32_t JTAGIndex);
};

// Runs the mapping dialog modally; true when it was closed with OK (the mapping then
// holds what the dialog showed).
using TShowJTAGIdMappingDialog = bool (*)(uint32_t IdCode, TJTAGIdMapping& Mapping);

class TGenericDeviceManager : public TInterfacedObject<IGenericDeviceManagerImpl> {
public:
    // Loads StorageFile and saves into it. Without one, the library folder's mapping file (the
    // installation's, only read) is loaded, then the user's (UserStorageFile), which holds
    // what the user changed and is where the mappings are saved.
    explicit TGenericDeviceManager(QString StorageFile = QString());
    // Saves; a failure to save is not raised from here.
    ~TGenericDeviceManager() override;

    // Writes the mappings; nothing when the file's folder does not exist. Raises EFileError
    // when the file cannot be written.
    void Save();
    static QString DefaultStorageFile();
    static QString UserStorageFile();
    const QString& StorageFile() const { return FStorageFile; }
    // The mapping of an IDCODE, made empty when missing.
    TJTAGIdMapping& Mapping(uint32_t IdCode);
    int32_t MappingCount() const { return int32_t(FMappings.size()); }

    // Where Import_FromUser_JTAGIdMapping shows its dialog (tests replace it).
    TShowJTAGIdMappingDialog ShowDialog;

    void SetAssociatedBSDLFileName(uint32_t AIdCode, int32_t AJTagIndex,
                                   const QString& ABSDLFileName) override;
    void SetInstructionLength(uint32_t AIdCode, int32_t AInstructionLength) override;
    QString GetAssociatedBSDLFileName(uint32_t AIdCode, int32_t AJTagIndex) override;
    QString GetAssociatedLibraryReference(uint32_t AIdCode, int32_t AJTagIndex) override;
    QString GetAssociatedLibraryFileName(uint32_t AIdCode, int32_t AJTagIndex) override;
    int32_t GetInstructionLength(uint32_t AIdCode) override;
    QString GetNonAssociatedBSDLFileNamesForIdCode(uint32_t AIdCode, int32_t AJTagIndex) override;
    QString GetAssociatedDeviceSettingsDescription(uint32_t AIdCode, int32_t AJTagIndex) override;
    void Import_FromUser_JTAGIdMapping(uint32_t AIdCode) override;

private:
    // Reads the file's mappings over those read before; with Absolute, relative names become
    // paths beside that file.
    void Load(const QString& File, bool Absolute);
    // A stored name as a path: relative names lie beside the mapping file.
    QString Resolve(const QString& Name) const;
    const TBSDLAndLibraryLink* AssociatedLink(uint32_t AIdCode, int32_t AJTagIndex);

    QString FStorageFile;
    std::vector<std::unique_ptr<TJTAGIdMapping>> FMappings; // in order of creation
};

bool IsRelativeFileName(const QString& Name);

} // namespace chainwarden
