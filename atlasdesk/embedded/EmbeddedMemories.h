// The records of one kind of a processor's memory configuration, and the stored text that
// holds the records of every kind.
//
// Stored text: one record text per line, plus at most one line
// "Record=CODE_EXPORT | ExportType=<bits>". Kept in a single parameter value it is escaped:
// each non-empty line's pairs become "Name[Value]" joined with "{}", the line ending "{n}".
#pragma once

#include <cstdint>

#include <QString>
#include <QStringList>

#include "atlasdesk/embedded/EmbeddedMemory.h"

class IDeviceMemoryInformation;

namespace atlasdesk {

class IEmbeddedMemoriesInternal : public IEmbeddedMemoriesImpl {
public:
    static constexpr TGUID IID = TGUID::Parse("{0677C077-53A0-4930-AF60-9B17111FE816}");
    using Interface = IEmbeddedMemoriesInternal;
    using Parent = IEmbeddedMemories;

protected:
    ~IEmbeddedMemoriesInternal() = default;
};

// Code-export flags.
enum : uint8_t { eCodeExport_Bit0 = 1, eCodeExport_Bit1 = 2 };

class TEmbeddedMemories : public TInterfacedObject<IEmbeddedMemoriesInternal> {
public:
    explicit TEmbeddedMemories(uint8_t Kind)
        : FKind(Kind) {}

    // IEmbeddedMemories
    uint8_t GetKind() override { return FKind; }
    void SetKind(uint8_t Kind) override { FKind = Kind; }
    // EListError outside 0..Count-1.
    InterfacePtr<IEmbeddedMemory> GetMemory(int32_t Index) override;
    int32_t GetCount() override { return int32_t(FRecords.size()); }
    InterfacePtr<IEmbeddedMemory> GetNonVolatileMemory() override;
    void LoadFromProject(const InterfacePtr<IProject>& Project, bool UseDefaults) override;
    // The constraint file of the project's device name, else of its tool chain
    // ("Library/Embedded/<name>.Constraint" in the program folder); an error without either.
    void LoadDefaults(const InterfacePtr<IProject>& Project) override;
    // The same, false (the list unchanged) without either.
    bool TryLoadDefaults(const InterfacePtr<IProject>& Project);
    // The same for a processor name and its tool chain; nothing changes without either file.
    void LoadDefaultsForDevice(const QString& DeviceName);
    // The lines of the constraint file of that name; false (the list unchanged) without it.
    bool LoadConstraintFile(const QString& Name);
    void LoadFromText(const QString& Text) override;

    const TEmbeddedMemoryPtr& Record(int Index) const;
    const TEmbeddedMemoryList& Records() const { return FRecords; }
    QStringList& GetBusTypes() { return FBusTypes; }
    uint8_t GetCodeExport() const { return FCodeExport; }
    void SetCodeExport(uint8_t Flags) { FCodeExport = Flags; }
    const QString& GetToolchainName() const { return FToolchain; }
    void SetToolchainName(const QString& Toolchain) { FToolchain = Toolchain; }

    // By name: a record of the same name and kind is overwritten, others are added.
    void MergeFrom(const TEmbeddedMemories& Other, bool ByName);
    void Add(const TEmbeddedMemoryPtr& Record);
    TEmbeddedMemoryPtr AddNew();
    void SetBusTypeOfAll(const QString& BusType);
    void Clear();
    void RemoveBusType(const QString& BusType);
    void RemoveOtherKinds();
    // For "Borvale 8051" and "Borvale 165x" the first "nvram" record is a template for
    // each non-RAM core; for other tool chains each line goes to the first record it matches.
    void ApplyCoreRecords(const QStringList& Lines);
    TEmbeddedMemoryPtr FindMappedIO() const;
    void GetNonVolatileMemories(TEmbeddedMemories& Target) const;
    // Into an application list, device usage types become application ones; then every
    // record takes the list's kind.
    void ConvertToKind();
    // Records of the list's kind (with a name and a bus type) and the code-export line.
    void LoadFromLines(const QStringList& Lines);
    void Assign(const TEmbeddedMemories& Other);
    const QString& GetBusType(int Index) const;
    int GetBusTypeCount() const { return int(FBusTypes.size()); }
    TEmbeddedMemoryPtr FindByName(const QString& Name) const;
    void RemoveList(const TEmbeddedMemoryList& Records);
    void Delete(int Index);
    void Remove(const TEmbeddedMemory* Record);
    // Address, then size, then name.
    void SortByAddress();
    // By kind; sections by how specific their selection pattern is.
    void SortForLayout();
    // The stored text with this list's kind and the code-export line replaced.
    QString MergeIntoText(const QString& StoredText) const;
    QString MergeIntoStoredText(const QString& EscapedText) const;
    void SaveToProject(const InterfacePtr<IProject>& Project);
    // Empties the list, then takes the architecture sections (kind 1) and the logical
    // sections (kind 3) of a device's memory information that are of the list's kind.
    void LoadDeviceMemoryInformation(IDeviceMemoryInformation& Information);

private:
    void AddBusType(const QString& BusType);
    bool LoadConstraintFileOf(const QString& DeviceName, const QString& Toolchain);
    // The device manager's memory information of the device first, else its constraint file
    // or the tool chain's. True when either gave the list its records.
    bool LoadDefaultsOf(const QString& DeviceName, const QString& Toolchain);

    uint8_t FKind;
    uint8_t FCodeExport = 0;
    TEmbeddedMemoryList FRecords;
    QStringList FBusTypes;
    QString FToolchain;
};

InterfacePtr<TEmbeddedMemories> NewEmbeddedMemories(uint8_t Kind);

// The default configuration of a device or tool chain name in the program's library.
QString ConstraintFilePath(const QString& Name);

QString EscapeParameterText(const QString& Text);
QString UnescapeParameterText(const QString& Text);

// The project option that holds the escaped stored text.
inline constexpr char cMemoryConfigurationSection[] = "EDE";
inline constexpr char cMemoryConfigurationKey[] = "Memory_Configuration";
bool HasStoredMemoryConfiguration(const InterfacePtr<IProject>& Project);
void ClearStoredMemoryConfiguration(const InterfacePtr<IProject>& Project);

// Negative when section pattern A is more specific than B, positive when less, 0 when
// neither is.
int CompareSectionPatterns(const QString& A, const QString& B);

} // namespace atlasdesk
