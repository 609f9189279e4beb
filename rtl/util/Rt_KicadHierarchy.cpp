#include "rtl/util/Rt_KicadHierarchy.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include <QDir>
#include <QFileInfo>

#include "platform/WholeFile.h"
#include "rtl/util/Rt_SExpression.h"

namespace {

// Sheet files larger than this are not looked into for their sheets.
constexpr qint64 cMaxSheetBytes = qint64(512) << 20;
// Hierarchies deeper than this are followed no further.
constexpr int cMaxDepth = 32;
// A folder of more sheets than this is not searched for the root above one of them, nor are
// folders further up than this.
constexpr int cMaxFolderSheets = 500;
constexpr int cMaxFolderLevels = 3;

bool ReadSheet(const QString& Path, QByteArray& Bytes) {
    QString error;
    return QFileInfo(Path).size() <= cMaxSheetBytes && ReadWholeFile(Path, Bytes, error);
}

QString Absolute(const QString& Path) {
    return QFileInfo(Path).absoluteFilePath();
}

// The files a sheet's sheet symbols name, made absolute from its folder; each file read once.
class TSheetFiles {
public:
    const std::vector<TKicadSheetSymbol>& Of(const QString& Sheet) {
        auto [at, added] = FSymbols.try_emplace(Sheet);
        if (added) {
            at->second = KicadSheetSymbols(Sheet);
            const QDir folder = QFileInfo(Sheet).absoluteDir();
            for (TKicadSheetSymbol& symbol : at->second)
                symbol.File = Absolute(folder.filePath(symbol.File));
        }
        return at->second;
    }

private:
    std::map<QString, std::vector<TKicadSheetSymbol>> FSymbols;
};

// How often each sheet file places the target below it, counted once per file: a design of
// sheets each placing the next several times holds exponentially many placements in a few
// files, which are counted, never walked one by one. A count stops growing past the most a
// design may hold.
class TPlacementCounts {
public:
    TPlacementCounts(TSheetFiles& AFiles, const QString& ATarget)
        : FFiles(AFiles)
        , FTarget(ATarget) {}

    qint64 Below(const QString& Sheet) {
        if (const auto known = FBelow.find(Sheet); known != FBelow.end()) return known->second;
        // A sheet that places itself, directly or further down, is followed no further.
        if (FOnTheWay.size() > cMaxDepth || FOnTheWay.contains(Sheet)) return 0;
        FOnTheWay << Sheet;
        qint64 count = 0;
        for (const TKicadSheetSymbol& symbol : FFiles.Of(Sheet))
            count = std::min(cMaxKicadSheetPlacements + 1,
                             count + (symbol.File == FTarget ? 1 : Below(symbol.File)));
        FOnTheWay.removeLast();
        FBelow[Sheet] = count;
        return count;
    }

    // Every sheet path below the sheet (each "/<uuid>" of the sheet symbols on the way) at which
    // the target is placed, in the hierarchy's order; only sheets that place it are entered.
    void Walk(const QString& Sheet, const QString& Path, QStringList& Found) {
        FOnTheWay << Sheet;
        for (const TKicadSheetSymbol& symbol : FFiles.Of(Sheet)) {
            const QString path = Path + u'/' + symbol.Uuid;
            if (symbol.File == FTarget)
                Found << path;
            else if (const auto below = FBelow.find(symbol.File);
                     below != FBelow.end() && below->second > 0 && !FOnTheWay.contains(symbol.File))
                Walk(symbol.File, path, Found);
        }
        FOnTheWay.removeLast();
    }

private:
    TSheetFiles& FFiles;
    const QString FTarget;
    std::map<QString, qint64> FBelow;
    QStringList FOnTheWay;
};

QStringList Placements(TSheetFiles& Files, const QString& Root, const QString& Sheet, QString* Refusal) {
    QStringList found;
    const QString target = Absolute(Sheet), root = Absolute(Root);
    if (root == target) return found;
    TPlacementCounts counts(Files, target);
    const qint64 count = counts.Below(root);
    if (count > cMaxKicadSheetPlacements) {
        if (Refusal)
            *Refusal =
                QStringLiteral("%1: its sheets place %2 more than %3 times, more than a design may hold; "
                               "it is not read")
                    .arg(QFileInfo(root).fileName(), QFileInfo(target).fileName())
                    .arg(cMaxKicadSheetPlacements);
        return found;
    }
    if (count > 0) counts.Walk(root, QString(), found);
    return found;
}

bool IsPlaced(TSheetFiles& Files, const QString& Root, const QString& Sheet) {
    const QString target = Absolute(Sheet), root = Absolute(Root);
    return root != target && TPlacementCounts(Files, target).Below(root) > 0;
}

} // namespace

namespace {

// What the hierarchy's walks read of a sheet file: its sheet symbols and its bus aliases.
struct TSheetScan {
    std::vector<TKicadSheetSymbol> Symbols;
    TKicadBusAliases Aliases;
    std::map<QString, int> Units;
    std::map<QString, std::vector<TKicadLibraryPin>> LibraryPins;
};

// A unit's and body style's sub-symbol name ("NAME_2_1"): its unit and style.
bool SubSymbolUnit(const QString& Name, int& Unit, int& Style) {
    const QStringList parts = Name.split(u'_');
    if (parts.size() < 3) return false;
    bool unit = false, style = false;
    Unit = parts[parts.size() - 2].toInt(&unit);
    Style = parts.back().toInt(&style);
    return unit && style;
}

void ReadLibraryPins(const TSExprDocument& D, uint32_t Symbols, TSheetScan& Scan) {
    for (uint32_t symbol : D.Children(Symbols)) {
        if (D.Head(symbol) != "symbol") continue;
        std::vector<TKicadLibraryPin>& pins = Scan.LibraryPins[D.Text(D.Item(symbol, 1))];
        for (uint32_t sub : D.Children(symbol)) {
            int unit = 0, style = 0;
            if (D.Head(sub) != "symbol" || !SubSymbolUnit(D.Text(D.Item(sub, 1)), unit, style) || style > 1)
                continue;
            for (uint32_t pin : D.Children(sub)) {
                if (D.Head(pin) != "pin") continue;
                const uint32_t at = D.Find(pin, "at");
                try {
                    pins.push_back({unit, D.Number(D.Item(at, 1)), D.Number(D.Item(at, 2)),
                                    D.Text(D.Item(D.Find(pin, "number"), 1)),
                                    D.Text(D.Item(D.Find(pin, "name"), 1)), D.Text(D.Item(pin, 1))});
                } catch (const ESExprError&) {
                    continue; // a pin of no place is no pin of a unit
                }
            }
        }
    }
}

// Shared: the scans of a design's sheets are asked for again and again by its walks.
std::shared_ptr<const TSheetScan> ScanSheet(const QString& Sheet) {
    // Each file is scanned again only once it changed (its time to the nanosecond, or its size): a
    // hierarchy is walked for every sheet of it.
    struct TKnown {
        std::filesystem::file_time_type Modified;
        std::uintmax_t Size = std::uintmax_t(-1);
        std::shared_ptr<const TSheetScan> Scan;
    };
    static std::mutex lock;
    static std::map<QString, TKnown> known;
    const std::filesystem::path file(QFileInfo(Sheet).absoluteFilePath().toStdString());
    std::error_code failed;
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, failed);
    const std::uintmax_t size = failed ? 0 : std::filesystem::file_size(file, failed);
    const std::lock_guard guard(lock);
    TKnown& entry = known[QFileInfo(Sheet).absoluteFilePath()];
    if (!failed && entry.Size == size && entry.Modified == modified && entry.Scan) return entry.Scan;
    auto made = std::make_shared<TSheetScan>();
    entry = TKnown{modified, failed ? std::uintmax_t(-1) : size, made};
    TSheetScan& scan = *made;
    QByteArray bytes;
    if (!ReadSheet(Sheet, bytes)) return made;
    try {
        const TSExprDocument d(bytes);
        for (uint32_t item : d.Children(d.Root())) {
            const QByteArrayView head = d.Head(item);
            if (head == "bus_alias") {
                // (bus_alias "NAME" (members "A" "B[0..7]")): the first definition of a name holds.
                QStringList members;
                bool keyword = true; // the list's first atom is its keyword
                for (uint32_t member : d.Children(d.Find(item, "members"))) {
                    if (!keyword && d.Head(member).isEmpty() && members.size() < cMaxKicadBusMembers)
                        members << d.Text(member);
                    keyword = false;
                }
                scan.Aliases.try_emplace(d.Text(d.Item(item, 1)), members);
                continue;
            }
            if (head == "lib_symbols") {
                ReadLibraryPins(d, item, scan);
                continue;
            }
            if (head == "symbol_instances") {
                for (uint32_t path : d.Children(item)) {
                    if (d.Head(path) != "path") continue;
                    const uint32_t unit = d.Item(d.Find(path, "unit"), 1);
                    bool number = false;
                    const int value = unit == cSExprNone ? 0 : d.Text(unit).toInt(&number);
                    if (number && value >= 1 && value <= 1000)
                        scan.Units.try_emplace(d.Text(d.Item(path, 1)), value);
                }
                continue;
            }
            if (head != "sheet") continue;
            TKicadSheetSymbol symbol{d.FindText(item, "uuid"), QString(), QString()};
            for (uint32_t c : d.Children(item)) {
                if (d.Head(c) != "property") continue;
                const QByteArrayView id = d.Raw(d.Item(d.Find(c, "id"), 1));
                const QString field = d.Text(d.Item(c, 1));
                if (id == "1" || field == QLatin1String("Sheet file"))
                    symbol.File = d.Text(d.Item(c, 2));
                else if (id == "0" || field == QLatin1String("Sheet name"))
                    symbol.Name = d.Text(d.Item(c, 2));
            }
            if (!symbol.File.isEmpty()) scan.Symbols.push_back(symbol);
        }
    } catch (const ESExprError&) {
        scan = TSheetScan{};
    }
    return made;
}

} // namespace

std::vector<TKicadSheetSymbol> KicadSheetSymbols(const QString& Sheet) {
    return ScanSheet(Sheet)->Symbols;
}

TKicadBusAliases KicadBusAliases(const QString& Sheet) {
    return ScanSheet(Sheet)->Aliases;
}

std::map<QString, int> KicadRecordedUnits(const QString& RootSheet) {
    return ScanSheet(RootSheet)->Units;
}

std::vector<TKicadLibraryPin> KicadLibraryPins(const QString& Sheet, const QString& Symbol) {
    const std::shared_ptr<const TSheetScan> scan = ScanSheet(Sheet);
    const auto found = scan->LibraryPins.find(Symbol);
    return found == scan->LibraryPins.end() ? std::vector<TKicadLibraryPin>() : found->second;
}

QString KicadProjectRootSheet(const QString& Sheet) {
    const QDir folder = QFileInfo(Sheet).absoluteDir();
    for (const QFileInfo& project : folder.entryInfoList({QStringLiteral("*.kicad_pro")}, QDir::Files))
        if (const QFileInfo root(folder.filePath(project.completeBaseName() + QStringLiteral(".kicad_sch")));
            root.isFile())
            return root.absoluteFilePath();
    return QString();
}

QStringList KicadSheetPlacements(const QString& RootSheet, const QString& Sheet, QString* Refusal) {
    if (Refusal) Refusal->clear();
    if (RootSheet.isEmpty()) return {};
    TSheetFiles files;
    QStringList placements = Placements(files, RootSheet, Sheet, Refusal);
    if (placements.size() < 2) return placements;
    // The pages the root numbers its sheets by; a page that is no number counts by its place.
    std::map<QString, int> pages;
    if (QByteArray bytes; ReadSheet(RootSheet, bytes)) {
        try {
            const TSExprDocument d(bytes);
            for (uint32_t path : d.Children(d.Find(d.Root(), "sheet_instances")))
                if (d.Head(path) == "path") {
                    bool number = false;
                    const int page = d.FindText(path, "page").toInt(&number);
                    pages[d.Text(d.Item(path, 1))] = number ? page : int(pages.size()) + 1;
                }
        } catch (const ESExprError&) {
            pages.clear(); // placed in the hierarchy's order
        }
    }
    // A path the root does not number takes the page of the nearest sheet above it that it does.
    const auto pageOf = [&](QString Path) {
        for (; !Path.isEmpty(); Path = Path.section(u'/', 0, -2))
            if (const auto found = pages.find(Path); found != pages.end()) return found->second;
        return INT_MAX;
    };
    // Each placement's page found once, not at each comparison.
    std::vector<std::pair<int, QString>> paged;
    paged.reserve(size_t(placements.size()));
    for (const QString& placement : placements)
        paged.emplace_back(pages.empty() ? INT_MAX : pageOf(placement), placement);
    std::stable_sort(paged.begin(), paged.end(),
                     [](const auto& A, const auto& B) { return A.first < B.first; });
    placements.clear();
    for (auto& [page, placement] : paged)
        placements << std::move(placement);
    return placements;
}

QString KicadRootSheetAbove(const QString& Sheet) {
    TSheetFiles files;
    // The sheet's folder first, then those above it (a design may keep its sheets in folders of
    // their own below its root).
    QDir folder = QFileInfo(Sheet).absoluteDir();
    for (int level = 0; level <= cMaxFolderLevels; ++level) {
        if (const QString project = KicadProjectRootSheet(folder.filePath(QStringLiteral("x.kicad_sch")));
            !project.isEmpty() && IsPlaced(files, project, Sheet))
            return project;
        const QFileInfoList sheets =
            folder.entryInfoList({QStringLiteral("*.kicad_sch")}, QDir::Files, QDir::Name);
        if (sheets.size() <= cMaxFolderSheets) {
            QStringList placed; // the folder's sheets another sheet of it places
            for (const QFileInfo& sheet : sheets)
                for (const TKicadSheetSymbol& symbol : files.Of(sheet.absoluteFilePath()))
                    if (symbol.File != sheet.absoluteFilePath()) placed << symbol.File;
            for (const QFileInfo& sheet : sheets)
                if (!placed.contains(sheet.absoluteFilePath()) &&
                    IsPlaced(files, sheet.absoluteFilePath(), Sheet))
                    return sheet.absoluteFilePath();
        }
        // A project's folder is the top of its sheets' folders.
        if (!folder.entryList({QStringLiteral("*.kicad_pro")}, QDir::Files).isEmpty() || !folder.cdUp())
            break;
    }
    return QString();
}

QString KicadSheetPathNames(const QString& RootSheet, const QString& SheetPath) {
    TSheetFiles files;
    QString sheet = Absolute(RootSheet), names = QStringLiteral("/");
    for (const QString& uuid : SheetPath.split(u'/', Qt::SkipEmptyParts)) {
        const std::vector<TKicadSheetSymbol>& symbols = files.Of(sheet);
        const auto found = std::find_if(symbols.begin(), symbols.end(),
                                        [&](const TKicadSheetSymbol& S) { return S.Uuid == uuid; });
        if (found == symbols.end()) return QString();
        names += found->Name + u'/';
        sheet = found->File;
    }
    return names;
}
