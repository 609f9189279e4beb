#include "chainwarden/Manage_GenericDevices.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "chainwarden/BSDLObjects.h"
#include "chainwarden/Form_JTAGIdMapping.h"
#include "platform/IniFiles.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/device/Rt_KorvoWorkspace.h"

namespace chainwarden {

namespace {

const QString cSection = QStringLiteral("JTAGMapping");

// Hexadecimal with optional blanks and a "0x" or "$" prefix; 0 for anything else.
uint32_t ReadHex(QString text) {
    text.remove(u' ');
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    else if (text.startsWith(u'$'))
        text = text.mid(1);
    bool ok = false;
    const uint32_t value = text.toUInt(&ok, 16);
    return ok ? value : 0;
}

QString FilePart(const QString& Name) {
    QString name = Name;
    name.replace(u'\\', u'/');
    return name.mid(name.lastIndexOf(u'/') + 1);
}

bool SameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

bool IsRelativeFileName(const QString& Name) {
    return !Name.contains(u':') && !Name.startsWith(QStringLiteral("\\\\")) && !Name.startsWith(u'/') &&
           !Name.startsWith(u'\\');
}

TJTAGIndexAndBSDLLink& TJTAGIdMapping::IndexLink(int32_t JTAGIndex) {
    for (auto& link : JTAGIndexLinks)
        if (link->JTAGIndex == JTAGIndex) return *link;
    auto link = std::make_unique<TJTAGIndexAndBSDLLink>();
    link->JTAGIndex = JTAGIndex;
    link->BSDLFileName = LastAssociatedBSDL;
    JTAGIndexLinks.push_back(std::move(link));
    return *JTAGIndexLinks.back();
}

QString TGenericDeviceManager::DefaultStorageFile() {
    return BSDLLibraryFolder() + QStringLiteral("BSDL/Generic/BSDL_FileMap.txt");
}

QString TGenericDeviceManager::UserStorageFile() {
    return BSDLUserDataFolder() + QStringLiteral("BSDL_FileMap.txt");
}

TGenericDeviceManager::TGenericDeviceManager(QString StorageFile)
    : ShowDialog(&ShowJTAGIdMappingDialog)
    , FStorageFile(StorageFile.isEmpty() ? UserStorageFile() : StorageFile) {
    if (StorageFile.isEmpty()) Load(DefaultStorageFile(), true);
    Load(FStorageFile, false);
}

TGenericDeviceManager::~TGenericDeviceManager() {
    try {
        Save();
    } catch (const Exception&) {
        // the mappings of this session are lost; nothing here can tell the user more
    }
}

TJTAGIdMapping& TGenericDeviceManager::Mapping(uint32_t IdCode) {
    for (auto& mapping : FMappings)
        if (mapping->IdCode == IdCode) return *mapping;
    auto mapping = std::make_unique<TJTAGIdMapping>();
    mapping->IdCode = IdCode;
    FMappings.push_back(std::move(mapping));
    return *FMappings.back();
}

QString TGenericDeviceManager::Resolve(const QString& Name) const {
    QString name = Name;
    name.replace(u'\\', u'/');
    if (name.isEmpty() || !IsRelativeFileName(Name)) return name;
    return QFileInfo(FStorageFile).path() + u'/' + name;
}

void TGenericDeviceManager::Load(const QString& File, bool Absolute) {
    if (!QFileInfo(File).isFile()) return;
    TMemIniFile ini(File);
    const QString folder = QFileInfo(File).path() + u'/';
    const auto named = [&](QString Name) {
        if (Absolute && !Name.isEmpty() && IsRelativeFileName(Name))
            Name = folder + Name.replace(u'\\', u'/');
        return Name;
    };
    for (int n = 1; ini.SectionExists(cSection + QString::number(n)); ++n) {
        const QString section = cSection + QString::number(n);
        const uint32_t idCode =
            ReadHex(ini.ReadString(section, QStringLiteral("IdCode"), QStringLiteral("0")));
        if (idCode == 0) continue;
        // A later file's mapping of the code replaces an earlier one's whole.
        std::erase_if(FMappings,
                      [&](const std::unique_ptr<TJTAGIdMapping>& M) { return M->IdCode == idCode; });
        TJTAGIdMapping& mapping = Mapping(idCode);
        mapping.InstructionLength = ini.ReadInteger(section, QStringLiteral("InstructionLength"), 0);
        mapping.UseInstructionLength = ini.ReadBool(section, QStringLiteral("UseInstructionLength"), false);
        for (int k = 1; ini.ValueExists(section, QStringLiteral("BSDLFileName") + QString::number(k)); ++k) {
            const QString file = named(
                ini.ReadString(section, QStringLiteral("BSDLFileName") + QString::number(k), QString()));
            if (file.isEmpty()) continue;
            auto link = std::make_unique<TBSDLAndLibraryLink>();
            link->BSDLFileName = file;
            link->LibraryReference =
                ini.ReadString(section, QStringLiteral("LibraryReference") + QString::number(k), QString());
            link->LibraryFileName =
                ini.ReadString(section, QStringLiteral("Library") + QString::number(k), QString());
            mapping.BSDLLinks.push_back(std::move(link));
        }
        // Read after the links, so a bare file name finds the link it names; one no link
        // names is kept as written (relative to this file).
        QString last = named(ini.ReadString(section, QStringLiteral("LastAssociatedBSDL"), QString()));
        if (!last.isEmpty() && IsRelativeFileName(last))
            for (const auto& link : mapping.BSDLLinks)
                if (SameText(FilePart(link->BSDLFileName), last)) {
                    last = link->BSDLFileName;
                    break;
                }
        mapping.LastAssociatedBSDL = last;
        for (int k = 1; ini.ValueExists(section, QStringLiteral("JTAGIndex") + QString::number(k)); ++k) {
            const int32_t index =
                ini.ReadInteger(section, QStringLiteral("JTAGIndex") + QString::number(k), -1);
            if (index == -1) continue;
            mapping.IndexLink(index).BSDLFileName = named(
                ini.ReadString(section, QStringLiteral("JTAGIndexBSDLLink") + QString::number(k), QString()));
        }
    }
}

void TGenericDeviceManager::Save() {
    if (!QFileInfo(QFileInfo(FStorageFile).path()).isDir()) return;
    TMemIniFile ini(FStorageFile);
    // Every mapping section is written whole from memory.
    TStringList sections;
    ini.ReadSections(sections);
    static const QRegularExpression mappingSection(QStringLiteral("^JTAGMapping\\d+$"),
                                                   QRegularExpression::CaseInsensitiveOption);
    for (const QString& section : sections)
        if (mappingSection.match(section).hasMatch()) ini.EraseSection(section);
    int i = 0;
    for (const auto& mapping : FMappings) {
        const QString section = cSection + QString::number(++i);
        ini.WriteString(section, QStringLiteral("IdCode"),
                        QStringLiteral("%1").arg(mapping->IdCode, 8, 16, QLatin1Char('0')).toUpper());
        ini.WriteInteger(section, QStringLiteral("InstructionLength"), mapping->InstructionLength);
        ini.WriteString(section, QStringLiteral("LastAssociatedBSDL"), mapping->LastAssociatedBSDL);
        ini.WriteBool(section, QStringLiteral("UseInstructionLength"), mapping->UseInstructionLength);
        int k = 0;
        for (const auto& link : mapping->BSDLLinks) {
            if (link->BSDLFileName.isEmpty()) continue;
            const QString suffix = QString::number(++k);
            ini.WriteString(section, QStringLiteral("BSDLFileName") + suffix, link->BSDLFileName);
            ini.WriteString(section, QStringLiteral("LibraryReference") + suffix, link->LibraryReference);
            ini.WriteString(section, QStringLiteral("Library") + suffix, link->LibraryFileName);
        }
        k = 0;
        for (const auto& link : mapping->JTAGIndexLinks) {
            if (link->BSDLFileName.isEmpty()) continue;
            const QString suffix = QString::number(++k);
            ini.WriteInteger(section, QStringLiteral("JTAGIndex") + suffix, link->JTAGIndex);
            ini.WriteString(section, QStringLiteral("JTAGIndexBSDLLink") + suffix, link->BSDLFileName);
        }
    }
    ini.UpdateFile();
}

void TGenericDeviceManager::SetAssociatedBSDLFileName(uint32_t AIdCode, int32_t AJTagIndex,
                                                      const QString& ABSDLFileName) {
    TJTAGIdMapping& mapping = Mapping(AIdCode);
    QString name = ABSDLFileName;
    if (IsRelativeFileName(name))
        for (const auto& link : mapping.BSDLLinks)
            if (SameText(FilePart(link->BSDLFileName), name)) {
                name = link->BSDLFileName;
                break;
            }
    mapping.IndexLink(AJTagIndex).BSDLFileName = name;
    mapping.LastAssociatedBSDL = name;
}

void TGenericDeviceManager::SetInstructionLength(uint32_t AIdCode, int32_t AInstructionLength) {
    Mapping(AIdCode).InstructionLength = AInstructionLength;
}

QString TGenericDeviceManager::GetAssociatedBSDLFileName(uint32_t AIdCode, int32_t AJTagIndex) {
    TJTAGIdMapping& mapping = Mapping(AIdCode);
    if (mapping.UseInstructionLength) return QString();
    return Resolve(mapping.IndexLink(AJTagIndex).BSDLFileName);
}

const TBSDLAndLibraryLink* TGenericDeviceManager::AssociatedLink(uint32_t AIdCode, int32_t AJTagIndex) {
    const QString file = GetAssociatedBSDLFileName(AIdCode, AJTagIndex);
    for (const auto& link : Mapping(AIdCode).BSDLLinks)
        if (SameText(Resolve(link->BSDLFileName), file)) return link.get();
    return nullptr;
}

QString TGenericDeviceManager::GetAssociatedLibraryReference(uint32_t AIdCode, int32_t AJTagIndex) {
    const TBSDLAndLibraryLink* link = AssociatedLink(AIdCode, AJTagIndex);
    return link ? link->LibraryReference : QString();
}

QString TGenericDeviceManager::GetAssociatedLibraryFileName(uint32_t AIdCode, int32_t AJTagIndex) {
    const TBSDLAndLibraryLink* link = AssociatedLink(AIdCode, AJTagIndex);
    return link ? Resolve(link->LibraryFileName) : QString();
}

int32_t TGenericDeviceManager::GetInstructionLength(uint32_t AIdCode) {
    return Mapping(AIdCode).InstructionLength;
}

QString TGenericDeviceManager::GetNonAssociatedBSDLFileNamesForIdCode(uint32_t AIdCode, int32_t AJTagIndex) {
    TJTAGIdMapping& mapping = Mapping(AIdCode);
    if (mapping.UseInstructionLength) return QString();
    const QString associated = GetAssociatedBSDLFileName(AIdCode, AJTagIndex);
    QStringList names;
    for (const auto& link : mapping.BSDLLinks) {
        if (SameText(Resolve(link->BSDLFileName), associated)) continue;
        const QString name = FilePart(link->BSDLFileName);
        names << (name.startsWith(u'"') && name.endsWith(u'"') && name.size() > 1 ? name
                                                                                  : u'"' + name + u'"');
    }
    return names.join(u',');
}

QString TGenericDeviceManager::GetAssociatedDeviceSettingsDescription(uint32_t AIdCode, int32_t AJTagIndex) {
    TJTAGIdMapping& mapping = Mapping(AIdCode);
    if (mapping.UseInstructionLength)
        return mapping.InstructionLength == 0
                   ? QString()
                   : QStringLiteral("Instruction Length = ") + QString::number(mapping.InstructionLength);
    return FilePart(mapping.IndexLink(AJTagIndex).BSDLFileName);
}

void TGenericDeviceManager::Import_FromUser_JTAGIdMapping(uint32_t AIdCode) {
    TJTAGIdMapping& mapping = Mapping(AIdCode);
    if (!ShowDialog || !ShowDialog(AIdCode, mapping)) return;
    if (InterfacePtr<IClient> client = Client()) {
        // Views of generic devices read them again.
        const InterfacePtr<IKorvoNotification> notification(new TKorvoNotification(12));
        client->BroadcastNotification(InterfacePtr<INotification>(notification.Get()));
    }
}

} // namespace chainwarden
