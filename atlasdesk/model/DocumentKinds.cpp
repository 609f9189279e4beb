#include "atlasdesk/model/DocumentKinds.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include "atlasdesk/model/ModelObjects.h"
#include "platform/Exception.h"
#include "platform/TextCase.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_VFSAPI.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/plugin/server/RT_OutsideModules.h"

namespace atlasdesk {

namespace {

struct TKindRow {
    const char* Kind;
    int32_t ObjectId;
};

constexpr TKindRow cKindToObject[] = {
    {"EDIF", eIdDocumentEDIF},
    {"MARISKNETLIST", eIdDocumentMariskNetlist},
    {"ULKO16_NETLIST", eIdDocumentULKONetlist},
    {"PCB", eIdDocumentPCB},
    {"SCH", eIdDocumentSCH},
    {"SCHLIB", eIdDocumentSCHLIB},
    {"PCBLIB", eIdDocumentPCBLIB},
    {"CUPL", eIdDocumentCUPL},
    {"MDL", eIdDocumentQuarrowModel},
    {"CKT", eIdDocumentQuarrowSubCircuit},
    {"VHDL", eIdDocumentVHDL},
    {"VERILOG", eIdDocumentVERILOG},
    {"CONSTRAINT", eIdDocumentConstraints},
    {"VENDORCONSTRAINT", eIdDocumentVendorConstraints},
    {"FREEDOCSPROJECT", eIdProjectFreeDocuments},
    {"PCBPROJECT", eIdProjectBoardLevel},
    {"FPGAPROJECT", eIdProjectFPGA},
    {"COREPROJECT", eIdProjectCore},
    {"EMBEDDEDPROJECT", eIdProjectEmbedded},
    {"SHELVANE", eIdProjectLibrary},
    {"SCRIPTPROJECT", eIdProjectScript},
    {"ProjectGroup", eIdWorkspace},
    {"INTLIBRARY", eIdDocumentIntegratedLib},
    {"ULKOPCB", eIdDocumentUlkoPcb},
    {"ULKOLIB", eIdDocumentUlkoLib},
    {"WAVE", eIdDocumentWave},
    {"WAVESIM", eIdDocumentWave},
    {"LogicAnalyser", eIdDocumentLogicAnalyser},
    {"CORVANE", eIdDocumentCorvane},
    {"HARNESS", eIdDocumentHarnessDefinitions},
    {"SIMDATA", eIdDocumentSimData},
    {"C", eIdDocumentC},
    {"H", eIdDocumentH},
};

constexpr TKindRow cObjectToKind[] = {
    {"PCBPROJECT", 4},
    {"FPGAPROJECT", 5},
    {"COREPROJECT", 6},
    {"EMBEDDEDPROJECT", 7},
    {"SHELVANE", 8},
    {"SCRIPTPROJECT", 9},
    {"FREEDOCSPROJECT", 10},
    {"SCH", 13},
    {"SCHLIB", 14},
    {"PCBLIB", 15},
    {"EDIF", 17},
    {"VHDL", 18},
    {"VERILOG", 19},
    {"MARISKNETLIST", 20},
    {"ULKO16_NETLIST", 21},
    {"PCB", 22},
    {"CUPL", 23},
    {"MDL", 24},
    {"CKT", 25},
    {"INTLIBRARY", 26},
    {"CONSTRAINT", 27},
    {"VENDORCONSTRAINT", 28},
    {"ULKOPCB", 29},
    {"ULKOLIB", 30},
    {"HARNESS", 106},
    {"C", 110},
    {"H", 111},
};

bool Same(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QString AskClientKindOfPath(const QString& Path) {
    InterfacePtr<IClient> client = Client();
    if (!client) return QString();
    try {
        return client->GetDocumentKindFromDocumentPath(Path);
    } catch (const std::exception&) {
        return QString();
    }
}

InterfacePtr<IServerWindowKind> WindowKind(const QString& Kind) {
    InterfacePtr<IClient> client = Client();
    if (!client || Kind.isEmpty()) return nullptr;
    try {
        return client->GetWindowKindByName(Kind);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// What follows the last "." of the file's name, as the file system tells a file's suffix.
QStringView FileSuffix(const QString& Path) {
    const QStringView name = QStringView(Path).mid(Path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QStringView() : name.mid(dot + 1);
}

// Three upper-case ASCII units as one number.
constexpr uint32_t Suffix3(const char (&Text)[4]) {
    return uint32_t(uint8_t(Text[0])) << 16 | uint32_t(uint8_t(Text[1])) << 8 | uint8_t(Text[2]);
}

// A suffix of three units that fold to ASCII, upper case, packed as Suffix3 packs it; 0 for
// any other. Folded as a comparison ignoring case folds each unit, so that a unit beyond
// ASCII whose folding is a letter matches it as it would there.
uint32_t FoldedSuffix3(QStringView Suffix) {
    if (Suffix.size() != 3) return 0;
    uint32_t packed = 0;
    for (const QChar c : Suffix) {
        char16_t unit = c.unicode();
        if (unit >= 0x80) unit = QChar::toCaseFolded(unit);
        if (unit >= 0x80) return 0;
        if (unit >= u'a' && unit <= u'z') unit = char16_t(unit - 32);
        packed = packed << 8 | unit;
    }
    return packed;
}

// What the outermost TDocumentKindScope has learnt of each path asked after (its kind, the
// host's own kind, its object kind), and the router and the importers as the first question
// found them (none when they are not there). One entry a path, so that each question about
// it costs one lookup; entries stay where they are while others are added, as a question may
// ask about other paths before it is answered.
struct TKnownPath {
    std::optional<QString> Kind, ClientKind;
    std::optional<int32_t> ObjectId;
};

// Not noexcept, so that the map keeps each entry's hash: a path is long, and a map that
// does not keep them hashes its entries again to walk a bucket and to grow. Seeded: Qt hashes
// a long text without a seed the slow way.
struct TPathHash {
    static constexpr size_t cSeed = 0x9e3779b97f4a7c15u;
    size_t operator()(const QString& Path) const { return qHash(Path, cSeed); }
};

using TKnownPaths = std::unordered_map<QString, TKnownPath, TPathHash>;

struct TKindMemory {
    TKnownPaths Paths;
    // The entry asked for last: the questions about one file mostly come one after another,
    // and the entry stays where it is while others are added.
    TKnownPaths::value_type* Last = nullptr;
    std::optional<InterfacePtr<IPCB_SpecctraDSNFile>> Router;
    std::optional<InterfacePtr<IImporterManager_ServerInterface>> Importers;
};

// None outside a scope.
std::optional<TKindMemory>& KnownKinds() {
    static std::optional<TKindMemory> memory;
    return memory;
}

bool SamePath(const QString& Known, const QString& Path) {
    return (Known.constData() == Path.constData() && Known.size() == Path.size()) || Known == Path;
}

// The path's entry in the scope's memory; none outside a scope.
TKnownPath* KnownPath(const QString& Path) {
    std::optional<TKindMemory>& memory = KnownKinds();
    if (!memory) return nullptr;
    if (memory->Last && SamePath(memory->Last->first, Path)) return &memory->Last->second;
    memory->Last = &*memory->Paths.try_emplace(Path).first;
    return &memory->Last->second;
}

// The path's answer from its entry of the scope's memory, asked once in a scope.
QString RememberedKind(std::optional<QString> TKnownPath::*Field, QString (*Ask)(const QString&),
                       const QString& Path) {
    TKnownPath* known = KnownPath(Path);
    if (!known) return Ask(Path);
    std::optional<QString>& answer = known->*Field;
    if (!answer) answer = Ask(Path);
    return *answer;
}

// The host's own kind of the path, without the router's and the importers' say.
QString ClientKindOfPath(const QString& Path) {
    return RememberedKind(&TKnownPath::ClientKind, &AskClientKindOfPath, Path);
}

// The server, asked for once in a scope: each lookup goes through the client, which starts
// the server or finds it missing every time.
template <class T>
InterfacePtr<T> Remembered(std::optional<InterfacePtr<T>> TKindMemory::*Known, InterfacePtr<T> (*Find)()) {
    std::optional<TKindMemory>& memory = KnownKinds();
    if (!memory) return Find();
    std::optional<InterfacePtr<T>>& known = (*memory).*Known;
    if (!known) known = Find();
    return *known;
}

// Known is the path's entry in the scope's memory, looked up by the caller (a path is long,
// and hashing it again for the host's kind costs as much as the rest); none outside a scope.
QString AskDocumentKindOfFile(const QString& Path, TKnownPath* Known) {
    QString kind;
    if (!Known)
        kind = AskClientKindOfPath(Path);
    else if (Known->ClientKind)
        kind = *Known->ClientKind;
    else
        Known->ClientKind = kind = AskClientKindOfPath(Path);
    // The router and the importers know file formats the host does not; a server that is
    // missing or fails leaves the answer as it was.
    // Only the suffixes of the router's own files (its design file, its session) are put to
    // it, so that a start, a session save or a list of other documents never loads its module
    // for nothing.
    if (const QStringView suffix = FileSuffix(Path);
        suffix.compare(QLatin1String("dsn"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("ses"), Qt::CaseInsensitive) == 0) {
        try {
            if (const InterfacePtr<IPCB_SpecctraDSNFile> router =
                    Remembered(&TKindMemory::Router, &TracegateServer))
                if (router->IsValidSpecctraDSNFile(Path)) kind = QStringLiteral("Specctra_DSN");
        } catch (const std::exception&) {}
    }
    try {
        if (const InterfacePtr<IImporterManager_ServerInterface> importers =
                Remembered(&TKindMemory::Importers, &GetImporterManager)) {
            const QString imported = importers->GetDocumentKindOfFile(Path);
            if (!imported.isEmpty()) kind = imported;
        }
    } catch (const std::exception&) {}
    // Every suffix with a rule of its own has three ASCII letters or digits: a file of another
    // suffix, as most are, is not compared with each of them, and one of three is compared
    // as one folded number (a unit beyond ASCII matches none of them, ignoring case or not).
    const uint32_t ext = FoldedSuffix3(FileSuffix(Path));
    if (ext == 0) return kind;
    static constexpr uint32_t netlistSuffixes[] = {Suffix3("SCH"), Suffix3("LIA"), Suffix3("S01"),
                                                   Suffix3("CFG"), Suffix3("PDF"), Suffix3("PCB"),
                                                   Suffix3("NET")};
    if (ext == Suffix3("DDB"))
        kind = QStringLiteral("DDB");
    else if (ext == Suffix3("DBC"))
        kind = QStringLiteral("ORCAD7_CIS");
    else if (std::find(std::begin(netlistSuffixes), std::end(netlistSuffixes), ext) !=
                 std::end(netlistSuffixes) &&
             IsUlkoNetlistFile(Path))
        kind = QStringLiteral("ULKO16_NETLIST");
    return kind;
}

} // namespace

TDocumentKindScope::TDocumentKindScope() {
    std::optional<TKindMemory>& memory = KnownKinds();
    if (memory) return;
    memory.emplace();
    FOuter = true;
}

TDocumentKindScope::~TDocumentKindScope() {
    if (FOuter) KnownKinds().reset();
}

int32_t DocumentKindToObjectId(const QString& Kind) {
    // Asked for every file opened or listed: the table is looked up ignoring case, the first
    // row of a kind winning, as a scan of the rows would find it.
    static const QHash<TNameKey, int32_t> byKind = [] {
        QHash<TNameKey, int32_t> table;
        for (const TKindRow& row : cKindToObject)
            if (const TNameKey kind{QString::fromLatin1(row.Kind)}; !table.contains(kind))
                table.insert(kind, row.ObjectId);
        return table;
    }();
    // A kind in ASCII, as the host's kinds are, is folded to upper case on the stack and met
    // among the rows of its length; the hash and its folding answer any other text.
    constexpr qsizetype cLongestKind = 16;
    struct TFoldedRow {
        char Kind[cLongestKind];
        int32_t ObjectId;
    };
    static const auto byLength = [] {
        std::array<std::vector<TFoldedRow>, cLongestKind + 1> rows;
        for (const TKindRow& row : cKindToObject) {
            const size_t size = std::strlen(row.Kind);
            // A longer row is met through the hash alone, as is every kind that long.
            if (size > size_t(cLongestKind)) continue;
            TFoldedRow folded{{}, row.ObjectId};
            for (size_t i = 0; i < size; ++i)
                folded.Kind[i] = char(std::toupper(static_cast<unsigned char>(row.Kind[i])));
            auto& same = rows[size];
            const bool known = std::any_of(same.begin(), same.end(), [&](const TFoldedRow& other) {
                return std::memcmp(other.Kind, folded.Kind, size) == 0;
            });
            if (!known) same.push_back(folded);
        }
        return rows;
    }();
    const qsizetype size = Kind.size();
    if (size > cLongestKind) return byKind.value(TNameKey{Kind}, eIdDocumentGeneric);
    // Padded with zeros as the rows are, so that rows of the length compare whole, in words.
    char folded[cLongestKind] = {};
    const char16_t* units = reinterpret_cast<const char16_t*>(Kind.constData());
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit >= 0x80) return byKind.value(TNameKey{Kind}, eIdDocumentGeneric);
        folded[i] = unit >= u'a' && unit <= u'z' ? char(unit - 32) : char(unit);
    }
    for (const TFoldedRow& row : byLength[size])
        if (std::memcmp(row.Kind, folded, sizeof folded) == 0) return row.ObjectId;
    return eIdDocumentGeneric;
}

QString ObjectIdToDocumentKind(int32_t ObjectId) {
    for (const TKindRow& row : cObjectToKind)
        if (row.ObjectId == ObjectId) return QLatin1String(row.Kind);
    return QStringLiteral("TEXT");
}

QString GetDocumentKindOfFile(const QString& Path) {
    TKnownPath* known = KnownPath(Path);
    if (!known) return AskDocumentKindOfFile(Path, nullptr);
    if (!known->Kind) known->Kind = AskDocumentKindOfFile(Path, known);
    return *known->Kind;
}

QString GetClientDocumentKindOfFile(const QString& Path) {
    return ClientKindOfPath(Path);
}

namespace {

int32_t ObjectIdOfKind(const QString& Kind) {
    return Kind.isEmpty() ? eIdDocumentGeneric : DocumentKindToObjectId(Kind);
}

} // namespace

int32_t GetObjectIdOfFile(const QString& Path) {
    QString kind;
    return GetObjectIdOfFile(Path, kind);
}

int32_t GetObjectIdOfFile(const QString& Path, QString& Kind) {
    // Asked over and over for the same files while a workspace loads (is it a project, which
    // document to make, how the panel shows it): remembered with the kind.
    TKnownPath* known = KnownPath(Path);
    if (!known) {
        Kind = GetDocumentKindOfFile(Path);
        return ObjectIdOfKind(Kind);
    }
    if (!known->Kind) known->Kind = AskDocumentKindOfFile(Path, known);
    if (!known->ObjectId) known->ObjectId = ObjectIdOfKind(*known->Kind);
    Kind = *known->Kind;
    return *known->ObjectId;
}

bool IsProjectObjectId(int32_t ObjectId) {
    return ObjectId >= eIdProjectBoardLevel && ObjectId <= eIdProjectFreeDocuments;
}

bool IsProjectFile(const QString& Path) {
    return IsProjectObjectId(GetObjectIdOfFile(Path));
}

bool IsProjectGroupFile(const QString& Path) {
    return GetObjectIdOfFile(Path) == eIdWorkspace;
}

QString GetDocumentKindDescription(const QString& Kind) {
    if (InterfacePtr<IServerWindowKind> windowKind = WindowKind(Kind)) {
        try {
            return windowKind->GetWindowKindDescription();
        } catch (const std::exception&) {}
    }
    return QStringLiteral("Document");
}

QString GetDocumentKindDescriptionOfFile(const QString& Path) {
    return GetDocumentKindDescription(ClientKindOfPath(Path));
}

bool DocumentHasKindClass(const QString& Path, const QString& ClassName) {
    InterfacePtr<IClient> client = Client();
    if (!client || Path.isEmpty()) return false;
    QString kind;
    try {
        if (InterfacePtr<IServerDocument> document = client->GetDocumentByPath(Path))
            kind = document->GetKind();
    } catch (const std::exception&) {}
    if (kind.isEmpty()) kind = ClientKindOfPath(Path);
    InterfacePtr<IServerWindowKind> windowKind = WindowKind(kind);
    if (!windowKind) return false;
    try {
        return windowKind->IsOfWindowKindClass(ClassName);
    } catch (const std::exception&) {
        return false;
    }
}

bool IsSearchPathDocument(const QString& Path) {
    return DocumentHasKindClass(Path, QStringLiteral("SearchPathDocument"));
}

bool VfsFileExists(const QString& Path) {
    if (Path.isEmpty()) return false;
    VFS_IOResult();
    const bool exists = VFS_FileExists(Path);
    VFS_IOResult();
    return exists;
}

QString GetVfsDisplayPath(const QString& Path) {
    if (!VfsFileExists(Path)) return QString();
    QString container, dir, file;
    VFS_ProcessPath(Path, container, dir, file);
    // A file of the disk is shown as its path; only a file inside a container names it.
    if (container.isEmpty()) return Path;
    return QStringLiteral("[") + QFileInfo(container).fileName() + QStringLiteral("] ") +
           VFS_MakePath(QString(), dir, file);
}

QString ExtractFileNameWithoutExt(const QString& Path) {
    const QString name = QFileInfo(QString(Path).replace(u'\\', u'/')).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

void ReadTextFileLines(const QString& Path, TStringList& Lines) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(Path, bytes, error))
        throw EFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(Path, error));
    const QString text = QString::fromUtf8(bytes);
    // Into an empty list at once: the lines of a large file are not gathered twice.
    if (Lines.Count() == 0) {
        Lines.SetText(text);
        return;
    }
    TStringList read;
    read.SetText(text);
    for (int i = 0; i < read.Count(); ++i)
        Lines.Add(read[i]);
}

void ReadOpenDocumentLines(const QString& Path, TStringList& Lines) {
    // Open documents have no text interface of their own here: their saved text is read.
    if (QFileInfo::exists(Path)) {
        Lines.Clear();
        ReadTextFileLines(Path, Lines);
    }
}

void ReadDocumentLines(const QString& Path, TStringList& Lines) {
    bool open = false;
    if (InterfacePtr<IClient> client = Client()) {
        try {
            open = client->IsDocumentOpen(Path);
        } catch (const std::exception&) {}
    }
    if (open)
        ReadOpenDocumentLines(Path, Lines);
    else
        ReadTextFileLines(Path, Lines);
}

QString PluralizeWord(const QString& Word) {
    if (Word.isEmpty()) return QString();
    const QChar last = Word.back();
    if (last == u'H') return Word + QStringLiteral("ES");
    if (last == u'Y') return Word.chopped(1) + QStringLiteral("IES");
    if (last == u'h') return Word + QStringLiteral("es");
    if (last == u'y') return Word.chopped(1) + QStringLiteral("ies");
    return Word + (last != last.toUpper() ? QStringLiteral("s") : QStringLiteral("S"));
}

QString GenerateUniqueId() {
    // Seeded from the system once per process, so sessions do not repeat each other's ids.
    static QRandomGenerator generator(QRandomGenerator::system()->generate());
    QString id;
    for (int i = 0; i < 8; ++i)
        id += QChar(u'A' + static_cast<char16_t>(generator.bounded(25)));
    return id;
}

int32_t ObjectKindNameToObjectId(const QString& KindName) {
    for (int32_t id = 0; id < cObjectKindCount; ++id)
        if (GetObjectKindName(id).compare(KindName, Qt::CaseInsensitive) == 0) return id;
    if (Same(KindName, "Device")) return eIdPart;
    if (Same(KindName, "Board")) return eIdDocumentPCB;
    if (Same(KindName, "Harness Entry") || Same(KindName, "Code Entry")) return eIdSheetEntry;
    return eIdConnective;
}

} // namespace atlasdesk
