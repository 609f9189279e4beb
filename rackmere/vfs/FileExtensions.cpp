#include "rackmere/vfs/FileExtensions.h"

#include <QFileInfo>

#include <algorithm>

#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "platform/TextCase.h"
#include "rackmere/vfs/VFS.h"
#include "rtl/files/Rt_CompoundFile.h"

namespace rackmere {

namespace {

std::unique_ptr<TFileExtensionManager> gManager;

const QStringList cPcbLibraryHeaders = {
    QStringLiteral("PCB 3.0 Binary Library File"), QStringLiteral("PCB 4.0 Binary Library File"),
    QStringLiteral("PCB 5.0 Binary Library File"), QStringLiteral("PCB 6.0 Binary Library File")};
const QStringList cSchLibraryHeaders = {
    QStringLiteral("Marisk for Windows - Schematic Library Editor Ascii File Version 5.0"),
    QStringLiteral("Marisk for Windows - Schematic Library Editor Binary File Version 5.0"),
    QStringLiteral("Marisk for Windows - Schematic Library Editor Binary File Version 1.2 - 2.0"),
    QStringLiteral("Marisk for Windows - Schematic Library Editor Ascii File Version 1.2 - 2.0")};

constexpr int cHeaderSize = 256;
constexpr int cTextualProbeSize = 1024;

bool Less(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// Keeps the first of equal keys.
void InsertSorted(std::vector<TFileExtensionMapping>& AList, const TFileExtensionMapping& AMapping,
                  QString TFileExtensionMapping::*AKey) {
    auto at =
        std::lower_bound(AList.begin(), AList.end(), AMapping.*AKey,
                         [&](const TFileExtensionMapping& m, const QString& k) { return Less(m.*AKey, k); });
    if (at != AList.end() && ((*at).*AKey).compare(AMapping.*AKey, Qt::CaseInsensitive) == 0) return;
    AList.insert(at, AMapping);
}

const TFileExtensionMapping* FindSorted(const std::vector<TFileExtensionMapping>& AList, const QString& AKey,
                                        QString TFileExtensionMapping::*AField) {
    auto at = std::lower_bound(
        AList.begin(), AList.end(), AKey,
        [&](const TFileExtensionMapping& m, const QString& k) { return Less(m.*AField, k); });
    if (at == AList.end() || ((*at).*AField).compare(AKey, Qt::CaseInsensitive) != 0) return nullptr;
    return &*at;
}

// No control codes but tab, line feed, form feed, carriage return and Ctrl-Z.
bool BytesAreTextual(const QByteArray& ABytes) {
    return std::all_of(ABytes.begin(), ABytes.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b >= 32 || b == 9 || b == 10 || b == 12 || b == 13 || b == 26;
    });
}

bool HeaderContainsAny(const QByteArray& AHeader, const QStringList& ATexts) {
    return std::any_of(ATexts.begin(), ATexts.end(),
                       [&](const QString& t) { return AHeader.contains(t.toLatin1()); });
}

} // namespace

TFileExtensionManager::TFileExtensionManager(const QString& AProgramFolder) {
    const QString path = AProgramFolder + QStringLiteral("/System/FileExtensions.Txt");
    if (!QFileInfo::exists(path)) return;
    TMemIniFile ini(path);
    TStringList lines;
    ini.ReadSectionValues(QStringLiteral("FileExtensions"), lines);
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines[i];
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString name = line.left(eq).trimmed(), value = line.mid(eq + 1).trimmed();
        if (name.compare(QStringLiteral("Default"), Qt::CaseInsensitive) == 0)
            FDefaultEditorName = value;
        else if (!name.isEmpty() && !value.isEmpty())
            Add(name, value);
    }
    for (int n = 0; n <= 99; ++n)
        Add(QStringLiteral("S%1").arg(n, 2, 10, QChar(u'0')), QStringLiteral("SCH"));

    // Kind=Server|Caption|Extension|Classes|Save description|Save description...
    lines.Clear();
    ini.ReadSectionValues(QStringLiteral("WindowKinds"), lines);
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines[i];
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        const QStringList fields = line.mid(eq + 1).split(u'|');
        TWindowKindRecord kind;
        kind.Name = line.left(eq).trimmed();
        kind.ServerName = fields.value(0).trimmed();
        if (kind.Name.isEmpty() || kind.ServerName.isEmpty() || WindowKindByName(kind.Name)) continue;
        kind.NewWindowCaption = fields.value(1).trimmed();
        kind.NewWindowExtension = fields.value(2).trimmed();
        for (const QString& windowClass : fields.value(3).split(u',', Qt::SkipEmptyParts))
            kind.Classes << windowClass.trimmed();
        for (qsizetype f = 4; f < fields.size(); ++f)
            if (!fields[f].trimmed().isEmpty()) kind.SaveDescriptions << fields[f].trimmed();
        FWindowKinds.push_back(std::move(kind));
    }
    // Kind=Description, what lists of documents group and title them by.
    lines.Clear();
    ini.ReadSectionValues(QStringLiteral("WindowKindDescriptions"), lines);
    for (int i = 0; i < lines.Count(); ++i) {
        const QString& line = lines[i];
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        for (TWindowKindRecord& kind : FWindowKinds)
            if (kind.Name.compare(line.left(eq).trimmed(), Qt::CaseInsensitive) == 0)
                kind.Description = line.mid(eq + 1).trimmed();
    }
}

const TWindowKindRecord* TFileExtensionManager::WindowKindByName(const QString& AName) const {
    for (const TWindowKindRecord& kind : FWindowKinds)
        if (kind.Name.compare(AName, Qt::CaseInsensitive) == 0) return &kind;
    return nullptr;
}

void TFileExtensionManager::Add(const QString& AExtension, const QString& AEditorName) {
    const TFileExtensionMapping mapping{AExtension, AEditorName};
    const TNameKey key{AExtension};
    if (!FEditorNameByExtension.contains(key)) FEditorNameByExtension.insert(key, AEditorName);
    InsertSorted(FByEditorName, mapping, &TFileExtensionMapping::EditorName);
}

QString TFileExtensionManager::EditorNameOfExtension(const QString& AExtension) const {
    return FEditorNameByExtension.value(TNameKey{AExtension});
}

QString TFileExtensionManager::ExtensionOfEditorName(const QString& AEditorName) const {
    const TFileExtensionMapping* m =
        FindSorted(FByEditorName, AEditorName, &TFileExtensionMapping::EditorName);
    return m ? m->Extension : QString();
}

QString TFileExtensionManager::GetFileEditorName(const QString& AFileName, bool ASniff) const {
    // Asked for every file a project names: the extension is read in place, and looked up
    // without a copy of its text.
    const QStringView ext = VFS_ExtractFileExtView(AFileName);
    const QStringView bareExt = ext.isEmpty() ? QStringView() : ext.sliced(1);
    if (IsName(ext, QLatin1String(".Lib")) && VFS_FileExists(AFileName)) {
        const QByteArray header = GetFileHeader(AFileName);
        if (HeaderContainsAny(header, cPcbLibraryHeaders)) return QStringLiteral("PCBLib");
        if (HeaderContainsAny(header, cSchLibraryHeaders)) return QStringLiteral("SchLib");
    } else if (IsName(ext, QLatin1String(".PDF"))) {
        return VFS_ReadFileStart(AFileName, 4) == "%PDF" ? QStringLiteral("PDF") : QStringLiteral("TEXT");
    }
    QString result = FDefaultEditorName;
    const QString mapped =
        FEditorNameByExtension.value(TNameKey{QString::fromRawData(bareExt.data(), bareExt.size())});
    if (!mapped.isEmpty()) result = mapped;
    if (IsName(result, QLatin1String("UNKNOWN"))) {
        const QString lower = ext.toString().toLower();
        const bool markup = lower == QStringLiteral(".rtf") || lower == QStringLiteral(".htm") ||
                            lower == QStringLiteral(".html");
        if (ASniff && !markup && VFS_FileExists(AFileName) &&
            BytesAreTextual(VFS_ReadFileStart(AFileName, cTextualProbeSize)))
            return QStringLiteral("TEXT");
        return QStringLiteral("UNKNOWN.") + bareExt.toString();
    }
    return result;
}

QByteArray GetFileHeader(const QString& AFileName) {
    QByteArray header;
    const QString native = VFS_IsVFSFileName(AFileName) ? QString() : VFS_NativeFileName(AFileName);
    if (!native.isEmpty() && TPTStgStorage::IsStorageFile(native)) {
        try {
            TPTStgStorage storage(native, cStgReadDenyWrite);
            std::unique_ptr<TPTStgStream> stream = storage.OpenStream(QStringLiteral("FileHeader"));
            stream->Seek(4, soBeginning);
            header.resize(cHeaderSize - 1);
            header.resize(stream->Read(header.data(), header.size()));
        } catch (const EPTStgException&) {
            header.clear(); // a damaged compound file has no header to tell its kind
        }
    } else {
        header = VFS_ReadFileStart(AFileName, cHeaderSize);
    }
    header.resize(cHeaderSize, '\0');
    return header;
}

void FileExtensions_Create(const QString& AProgramFolder) {
    gManager = std::make_unique<TFileExtensionManager>(AProgramFolder);
}
void FileExtensions_Free() {
    gManager.reset();
}
TFileExtensionManager* FileExtensionManager() {
    return gManager.get();
}

} // namespace rackmere
