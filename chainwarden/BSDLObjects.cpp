/*
 * Turns BSDL text into a TBSDLEntity with pins, pin mappings, opcodes and register associations,
 * and finds the files that hold such text. ReadBSDLFile drives TReaderBSDL, which parses the lines
 * and then has ReadAttributes interpret the attributes of each BSDL entity. The boundary register
 * is read later, on first demand, and links its cells to the pins made before. LocateBSDLFile
 * supplies a path, unpacking an archive when the plain file is absent. The library folder override
 * and the ID map are shared by the whole process.
 */
#include "chainwarden/BSDLObjects.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "chainwarden/JTagPinferryPorts.h"
#include "platform/Streams.h"
#include "rtl/controls/widgets/XPLists.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/tessapack/TessapackUnzip.h"
#include "rtl/util/RT_Numbers.h"

namespace chainwarden {

namespace {

// The position in each of these tables is the enum's ordinal: NameAt indexes with it and
// MatchName's result is cast to the enum. Reordering a table without its enum would change what
// files are read as.
const char* const cCellKindNames[] = {"",     "BC_0", "BC_1", "BC_2", "BC_3", "BC_4",
                                      "BC_5", "BC_6", "BC_7", "BC_8", "BC_9", "BC_10"};
const char* const cCellFunctionNames[] = {"",        "Input",    "Clock",    "Output2", "Output3",
                                          "Control", "ControlR", "Internal", "BiDir",   "ObserveOnly"};
// Ordinals are not the digits: "0" gives 1, "1" gives 2 and "X" gives 3, which leaves 0 for
// undefined.
const char* const cBitNames[] = {"", "0", "1", "X"};
const char* const cDisableResultNames[] = {"", "Z", "Weak0", "Weak1", "Pull0", "Pull1", "Keeper"};
const char* const cHaltModeNames[] = {"None", "Low", "Both"};

// The table size N is deduced from the argument. An ordinal outside the table gives an empty
// string, and the sign is tested before the cast, since a negative int would turn into a huge
// size_t.
template <size_t N> QString NameAt(const char* const (&table)[N], int index) {
    return index >= 0 && size_t(index) < N ? QString::fromLatin1(table[index]) : QString();
}

// The ordinal whose name matches without regard to case; 0 (Undefined) when none does.
template <size_t N> int MatchName(const char* const (&table)[N], const QString& name, int first = 1) {
    // Starting at 1 passes over the empty name in slot 0, which stands for "no match" anyway.
    for (size_t i = size_t(first); i < N; ++i)
        if (name.compare(QLatin1String(table[i]), Qt::CaseInsensitive) == 0) return int(i);
    return 0;
}

// Text longer than the width is kept whole, because truncation is off; the columns after it then
// shift to the right.
QString PadRight(const QString& s, int width) {
    return s.leftJustified(width, u' ', false);
}

// The low 32 bits of a text of "0" and "1" only; 0 for any other character.
uint32_t StrictBinary(const QString& text) {
    // "1011" gives 11. A single X makes the whole result 0, so "10X1" gives 0 as well, and a
    // result of 0 does not tell which case it was. Beyond 32 digits the leading ones are shifted
    // out.
    uint32_t value = 0;
    for (QChar c : text) {
        if (c != u'0' && c != u'1') return 0;
        value = (value << 1) | (c == u'1' ? 1u : 0u);
    }
    return value;
}

QString WithoutBlanks(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (QChar c : s)
        if (!c.isSpace()) r += c;
    return r;
}

// Drops X at the front only: "XX01X" becomes "01X", and a text of nothing but X becomes empty.
QString WithoutLeadingX(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u'X' || s[i] == u'x'))
        ++i;
    return s.mid(i);
}

bool NaturalLess(const QString& a, const QString& b) {
    return CompareStringsWithNumbers(a, b) < 0;
}

// A whole number of 0 or more, or -1.
int64_t WholeNumber(QStringView text) {
    // Empty text fails the conversion and gives -1 too. Negative numbers are refused, so -1 cannot
    // be mistaken for a value that was read.
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    return ok && v >= 0 ? v : -1;
}

// One mapping of an ID map file: pattern -> replacement.
struct TIdMap {
    // The library folder the items were read for; LoadIdMap compares it with the current one to
    // decide whether to read again.
    QString Folder;
    bool Loaded = false;
    std::unordered_map<QString, QString> Items; // upper-case key
};

// Built on first use. Take gIdMapLock before touching the map, as IdCodeFromRegisterPattern does
// for both loading and lookup.
TIdMap& IdMap() {
    static TIdMap map;
    return map;
}
std::mutex gIdMapLock;

// Empty means no override. Otherwise it ends in '/', which SetBSDLLibraryFolder sees to, because
// relative paths are appended to it directly.
QString gLibraryFolderOverride;

// Brings the map up to date with the current library folder, reading the file again only when that
// folder has changed. The caller holds gIdMapLock.
void LoadIdMap(TIdMap& map) {
    const QString folder = BSDLLibraryFolder();
    if (map.Loaded && map.Folder == folder) return;
    map.Items.clear();
    map.Folder = folder;
    // Set before the file is looked at, so a missing or unreadable file counts as an empty map and
    // is not tried again on every ID code.
    map.Loaded = true;
    const QString path = folder + QStringLiteral("BSDL/Generic/BSDL_IdMap.Txt");
    if (!QFileInfo::exists(path)) return;
    TStringList lines;
    try {
        lines.LoadFromFile(path);
    } catch (const Exception&) {
        return;
    }
    for (const QString& line : lines) {
        if (line.startsWith(u';')) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        // Only the first '=' divides the line: "ab = 01=1" stores "01=1" under "AB". When a key
        // occurs twice, the later line wins.
        map.Items[line.left(eq).trimmed().toUpper()] = line.mid(eq + 1).trimmed();
    }
}

// The private folder archives are unpacked into: made once per process, readable only by
// its owner, removed when the process ends.
QString PrivateExtractionFolder() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/rackmere-bsdl-XXXXXX"));
    // LocateBSDLFile calls this outside its try block, so this error reaches its caller, whereas a
    // failed unpacking only yields an empty path.
    if (!folder.isValid())
        throw EFileError(QStringLiteral("No private folder could be made to unpack BSDL archives."));
    return folder.path();
}

// Whether an entry name stays inside the folder it is unpacked into.
bool SafeEntryName(const QString& name) {
    // Expects '/' as separator; UnpackArchive converts backslashes first. The colon test refuses
    // drive letters. Parts are compared whole, so "a/../b" is refused while "a..b" passes.
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u':')) return false;
    for (const QString& part : name.split(u'/'))
        if (part == QStringLiteral("..")) return false;
    return true;
}

// 256 MiB for one entry, compared with the size the archive declares for it; there is no limit on
// the sum of all entries.
constexpr uint32_t cMaxEntrySize = 256u << 20;

// Unpacks every regular entry of the archive into Folder; entries that would land
// elsewhere, links and oversized entries are skipped.
void UnpackArchive(const QString& Archive, const QString& Folder) {
    TFileStream stream(Archive, fmOpenRead);
    TTessapackUnZip reader;
    reader.SetContainer(&stream);
    for (int32_t i = 0; i < reader.Count(); ++i) {
        const TTessapackContentSummary& entry = reader.Entry(i);
        // Must come before the tests below, which know '/' alone: "dir\" would otherwise not be
        // seen as a folder, nor "..\x" as leading out of one.
        QString name = entry.FileName;
        name.replace(u'\\', u'/');
        // The upper half of the attributes holds the Unix mode when the archive was made on such a
        // system. Its file type bits are masked with 0170000, and 0120000 marks a symbolic link:
        // mode 0120777 masks to 0120000.
        const uint32_t unixMode = entry.ExternalAttributes >> 16;
        const bool link = (unixMode & 0170000u) == 0120000u;
        if (name.endsWith(u'/') || link || !SafeEntryName(name) || entry.UncompressedSize > cMaxEntrySize)
            continue;
        TTessapackContent content;
        reader.Extract(i, &content);
        const QString target = Folder + u'/' + name;
        QDir().mkpath(QFileInfo(target).path());
        // NewOnly refuses a file that exists, so the old one goes first; when a name occurs twice
        // in the archive, the later entry replaces the earlier.
        QFile::remove(target);
        QFile file(target);
        // A file that cannot be created is passed over without an error, and the remaining entries
        // are still unpacked.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) continue;
        file.write(content.Data().Bytes());
    }
}

} // namespace

QString CellKindName(TCellKind Kind) {
    return NameAt(cCellKindNames, Kind);
}
QString CellFunctionName(TCellFunction Function) {
    return NameAt(cCellFunctionNames, Function);
}
QString BitName(TBitValue Bit) {
    return NameAt(cBitNames, Bit);
}
QString DisableResultName(TDisableResult Result) {
    return NameAt(cDisableResultNames, Result);
}
QString HaltModeName(TScanClockHaltMode Mode) {
    return NameAt(cHaltModeNames, Mode);
}

// Returns the port couples of PORT_GROUPING in text order, each in the order written; without the
// attribute the list is empty.
std::vector<std::pair<QString, QString>> DifferentialPortPairs(TBSDLEntity& Entity) {
    std::vector<std::pair<QString, QString>> pairs;
    const TVHDLAttribute* grouping = Entity.FindAttribute(QStringLiteral("PORT_GROUPING"));
    if (!grouping) return pairs;
    // "DIFFERENTIAL_VOLTAGE ((P1, N1), (P2(0), N2(0)))": every innermost parenthesised couple.
    static const QRegularExpression couple(
        QStringLiteral(R"(\(\s*(\w+(?:\s*\(\s*\d+\s*\))?)\s*,\s*(\w+(?:\s*\(\s*\d+\s*\))?)\s*\))"));
    // Blanks inside a name are dropped, so "P2 ( 0 )" and "P2(0)" come out the same.
    const auto squeeze = [](QString Text) { return Text.remove(QRegularExpression(QStringLiteral("\\s+"))); };
    // An outer parenthesis cannot start a match, as the pattern wants a name right after '(' and
    // finds another '(' there. The text quoted above thus gives P1 with N1 and P2(0) with N2(0).
    for (auto it = couple.globalMatch(grouping->Value); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pairs.emplace_back(squeeze(m.captured(1)), squeeze(m.captured(2)));
    }
    return pairs;
}

// Splits at commas and also at blanks, so "A B" gives two items just as "A, B" does. Quoted items
// keep their commas and blanks, "A,,B" has an empty item in the middle, and empty or blank text
// gives an empty list.
QStringList SplitCommaText(QStringView Text) {
    QStringList items;
    const qsizetype n = Text.size();
    qsizetype i = 0;
    // The limit must match the one in the unquoted scan below. A character is then blank, a comma
    // or part of an item, so each pass of the loop moves on.
    auto blank = [&](qsizetype at) { return at < n && Text[at].unicode() <= u' '; };
    while (blank(i))
        ++i;
    while (i < n) {
        QString item;
        if (Text[i] == u'"') {
            ++i;
            while (i < n) {
                if (Text[i] == u'"') {
                    // A doubled quote inside quotes stands for one quote character: "a""b" reads
                    // as a"b. If the closing quote is missing, the rest of the text becomes the
                    // item.
                    if (i + 1 < n && Text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && Text[i].unicode() > u' ' && Text[i] != u',')
                ++i;
            item = Text.mid(start, i - start).toString();
        }
        items << item;
        while (blank(i))
            ++i;
        if (i < n && Text[i] == u',') {
            ++i;
            while (blank(i))
                ++i;
            // A comma at the very end announces one more item, which the loop would not reach:
            // "A," gives "A" and an empty string.
            if (i >= n) items << QString();
        }
    }
    return items;
}

QString BSDLLibraryFolder() {
    if (!gLibraryFolderOverride.isEmpty()) return gLibraryFolderOverride;
    // The library of the installation this JTAG library belongs to: the folder beside its
    // "System" folder. It is the program's own "Library" when the program runs from the
    // installation, and also when another program (a test, a tool) loads the library.
    const QDir system(ChainwardenFolder());
    // The path itself is tested for emptiness, since QDir takes an empty path as the current
    // directory. A library in /opt/x/System leads to /opt/x/Library/.
    if (!ChainwardenFolder().isEmpty() && system.dirName() == QStringLiteral("System"))
        return QDir::cleanPath(system.absoluteFilePath(QStringLiteral(".."))) + QStringLiteral("/Library/");
    return SpecialFolder_VarnoxLibrary();
}

QString BSDLUserDataFolder() {
    const QString folder = SpecialFolder_VarnoxLocalApplicationData() + QStringLiteral("BSDL/");
    QDir().mkpath(folder);
    return folder;
}

void SetBSDLLibraryFolder(const QString& Folder) {
    // An empty folder cancels the override. The ID map needs no reset here: the next lookup sees
    // that the folder differs and reads the map again.
    gLibraryFolderOverride = Folder.isEmpty() || Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// ---- Objects ----

InterfacePtr<IBSDLEntity> TBSDLObject::OwnerInterface() const {
    return InterfacePtr<IBSDLEntity>(FOwner);
}

QString TScanPin::Description() const {
    return QStringLiteral(" Pin Name:") + PadRight(Name, 12) + QStringLiteral(" Number:") +
           PadRight(PinNumber, 12) + QStringLiteral(" IO:") + ElectricalName(Direction);
}

QString TScanPin::ShortDescription() const {
    return Name + u'(' + PinNumber + QStringLiteral(")-") + ElectricalName(Direction);
}

InterfacePtr<IPinMapping> TScanPin::GetPinMapping() {
    return InterfacePtr<IPinMapping>(Mapping);
}

// Cells is filled when the boundary register is read, so before that each index gives null, as an
// index out of range does.
InterfacePtr<IBoundaryCell> TScanPin::GetBoundaryCell(int32_t Index) {
    return Index >= 0 && size_t(Index) < Cells.size() ? InterfacePtr<IBoundaryCell>(Cells[size_t(Index)])
                                                      : nullptr;
}

QString TBoundaryCell::Description() const {
    QString text = PadRight(QString::number(CellNumber), 4) + u'(' + PadRight(CellKindName(CellKind), 10) +
                   u',' + PadRight(PortId, 10) + u',' + PadRight(CellFunctionName(CellFunction), 10) + u',' +
                   PadRight(BitName(SafeBit), 2);
    // A negative control cell number means the cell has none; the disable fields and the pin name
    // are then left out together.
    if (ControlCellNumber >= 0) {
        text += u',' + PadRight(QString::number(ControlCellNumber), 4) + u',' +
                PadRight(BitName(DisableValue), 2) + u',' + PadRight(DisableResultName(DisableResult), 10) +
                u',';
        if (Pin) text += QStringLiteral(" Pin:") + Pin->Name;
    }
    return text;
}

QString TRegisterAssociation::Description() const {
    QString text = PadRight(RegisterName, 10);
    if (RegisterLength > 0) text += u'[' + QString::number(RegisterLength) + u']';
    text += QStringLiteral(" (");
    QStringList parts;
    // The opcode pointer is null when REGISTER_ACCESS names an instruction that INSTRUCTION_OPCODE
    // does not list; such an instruction appears as "EXTEST(NoOpcode)".
    for (const auto& [name, opcode] : Instructions)
        parts << name + u'(' + (opcode ? opcode->OpCodePattern : QStringLiteral("NoOpcode")) + u')';
    return text + parts.join(u',') + u')';
}

InterfacePtr<IInstructionOpCode> TRegisterAssociation::GetInstructionOpcode(int32_t Index) {
    return Index >= 0 && size_t(Index) < Instructions.size()
               ? InterfacePtr<IInstructionOpCode>(Instructions[size_t(Index)].second)
               : nullptr;
}

TBSDLEntity::TBSDLEntity(TVHDLParser* Parser)
    : TEntity(Parser) {}

TBSDLEntity::~TBSDLEntity() = default;

// Reads the register once, on first need. The flag is set at the very end of a successful read, so
// after an EBSDLError the next call tries again and throws again; the getters that call this can
// therefore throw.
void TBSDLEntity::EnsureBoundaryRegister() {
    if (!BoundaryRegisterRead) ReadBoundaryRegister(*this);
}

int32_t TBSDLEntity::GetBoundaryLength() {
    EnsureBoundaryRegister();
    return BoundaryLength;
}

// Counts the cells read from BOUNDARY_REGISTER, which need not agree with GetBoundaryLength, the
// number declared in BOUNDARY_LENGTH.
int32_t TBSDLEntity::GetBoundaryCellCount() {
    EnsureBoundaryRegister();
    return int32_t(BoundaryCells.size());
}

// Does not trigger the boundary read, so the pin's cells and its final kind may still be pending.
// The index follows the order left by ReadAttributes, which sorts by pin number.
InterfacePtr<IScanPin> TBSDLEntity::GetPin(int32_t Index) {
    return Index >= 0 && size_t(Index) < ScanPins.size()
               ? InterfacePtr<IScanPin>(ScanPins[size_t(Index)].get())
               : nullptr;
}

InterfacePtr<IPinMapping> TBSDLEntity::GetPinMapping(int32_t Index) {
    return Index >= 0 && size_t(Index) < PinMappings.size()
               ? InterfacePtr<IPinMapping>(PinMappings[size_t(Index)].get())
               : nullptr;
}

// The index is the cell number. A slot can be empty when the file gives one number to two cells,
// so a valid index may still yield null.
InterfacePtr<IBoundaryCell> TBSDLEntity::GetBoundaryCell(int32_t Index) {
    EnsureBoundaryRegister();
    return Index >= 0 && size_t(Index) < BoundaryCells.size()
               ? InterfacePtr<IBoundaryCell>(BoundaryCells[size_t(Index)])
               : nullptr;
}

InterfacePtr<IInstructionOpCode> TBSDLEntity::GetInstructionOpcode(int32_t Index) {
    return Index >= 0 && size_t(Index) < InstructionOpCodes.size()
               ? InterfacePtr<IInstructionOpCode>(InstructionOpCodes[size_t(Index)].get())
               : nullptr;
}

InterfacePtr<IRegisterAssociation> TBSDLEntity::GetRegisterAssociation(int32_t Index) {
    return Index >= 0 && size_t(Index) < RegisterAssociations.size()
               ? InterfacePtr<IRegisterAssociation>(RegisterAssociations[size_t(Index)].get())
               : nullptr;
}

// ---- Boundary register ----

void ReadBoundaryRegister(TBSDLEntity& Entity) {
    // Only the entity's own lists are emptied here. The pins' Cells lists are appended to further
    // down, so callers go through EnsureBoundaryRegister, which stops a second read after a
    // successful one.
    Entity.BoundaryCells.clear();
    Entity.FCellObjects.clear();
    Entity.BoundaryLength = 0;
    if (TVHDLAttribute* length = Entity.FindAttribute(QStringLiteral("BOUNDARY_LENGTH"))) {
        bool ok = false;
        const int32_t value = length->Value.trimmed().toInt(&ok);
        // An unreadable length becomes 0. It is kept for information; the range checks below use
        // the number of cells actually read.
        Entity.BoundaryLength = ok ? value : 0;
    }
    std::vector<std::unique_ptr<TBoundaryCell>> cells;
    // The first scan pin (in pin order) of each upper-case name.
    std::unordered_map<QString, TScanPin*> pinsByName;
    for (const auto& pin : Entity.ScanPins)
        pinsByName.try_emplace(pin->Name.toUpper(), pin.get());
    // Links are collected here and made after all checks have passed.
    std::vector<std::pair<TBoundaryCell*, TScanPin*>> pinLinks;
    if (TVHDLAttribute* reg = Entity.FindAttribute(QStringLiteral("BOUNDARY_REGISTER"))) {
        const QString& text = reg->Value;
        const qsizetype n = text.size();
        qsizetype position = 0;
        // Each pass reads one cell of the form "5 (BC_1, Q, output3, X, 6, 1, Z),". The loop ends
        // at the first piece that does not fit this form, keeping the cells read so far.
        while (position < n) {
            const qsizetype open = text.indexOf(u'(', position);
            if (open < 0) break;
            qsizetype close = -1;
            // Counting depth lets a port such as D(0) stand inside the cell without its ')'
            // closing the cell.
            int depth = 0;
            for (qsizetype i = open; i < n; ++i) {
                if (text[i] == u'(') {
                    ++depth;
                } else if (text[i] == u')' && --depth == 0) {
                    close = i;
                    break;
                }
            }
            if (close < 0) break;
            const int64_t number = WholeNumber(QStringView(text).mid(position, open - position));
            if (number < 0 || number > INT32_MAX) break;
            // Fields go by position and missing ones keep their defaults. The example above gives
            // cell 5 the kind ordinal 2 (BC_1), port Q, function ordinal 4 (Output3), safe bit
            // ordinal 3 (X), control cell 6, disable value ordinal 2 ("1") and result ordinal 1
            // (Z).
            const QStringList info =
                SplitCommaText(QStringView(text).mid(open + 1, close - open - 1).trimmed());
            auto cell = std::make_unique<TBoundaryCell>(&Entity);
            cell->CellNumber = int32_t(number);
            if (info.size() > 0) cell->CellKind = TCellKind(MatchName(cCellKindNames, info[0]));
            if (info.size() > 1) cell->PortId = info[1];
            if (info.size() > 2) {
                cell->CellFunction = TCellFunction(MatchName(cCellFunctionNames, info[2]));
                // The name table spells this function without the underscore, so MatchName returns
                // 0 for the underscored form and it is matched separately.
                if (info[2].compare(QStringLiteral("OBSERVE_ONLY"), Qt::CaseInsensitive) == 0)
                    cell->CellFunction = eCellFunction_ObserveOnly;
            }
            if (info.size() > 3) cell->SafeBit = TBitValue(MatchName(cBitNames, info[3]));
            if (info.size() > 4) {
                bool ok = false;
                const int32_t control = info[4].trimmed().toInt(&ok);
                // Anything but a number means no control cell, stored as -1.
                cell->ControlCellNumber = ok ? control : -1;
            }
            if (info.size() > 5) cell->DisableValue = TBitValue(MatchName(cBitNames, info[5]));
            if (info.size() > 6)
                cell->DisableResult = TDisableResult(MatchName(cDisableResultNames, info[6]));
            // "*" marks a cell without a port. Other names are looked up without regard to case,
            // and a name no pin has leaves the cell without one.
            if (cell->PortId != QStringLiteral("*")) {
                const auto pin = pinsByName.find(cell->PortId.toUpper());
                if (pin != pinsByName.end()) pinLinks.emplace_back(cell.get(), pin->second);
            }
            cells.push_back(std::move(cell));
            position = close + 1;
            if (position >= n) break;
            // A cell that is not followed by a comma is taken as the last.
            const qsizetype comma = text.indexOf(u',', position);
            if (comma < 0) break;
            position = comma + 1;
            while (position < n && text[position].isSpace())
                ++position;
        }
    }
    // Check every number before anything is linked, so a failure leaves pins untouched.
    const size_t count = cells.size();
    // Numbers must fit the count of cells read: three cells numbered 0, 1 and 3 fail, since 3 is
    // not below 3. This also keeps the indexing below within bounds.
    for (const auto& cell : cells)
        if (size_t(cell->CellNumber) >= count)
            throw EBSDLError(
                QStringLiteral("Boundary cell %1 of \"%2\" lies outside its register of %3 cells.")
                    .arg(cell->CellNumber)
                    .arg(Entity.FileName)
                    .arg(count));
    std::vector<TBoundaryCell*> positions(count, nullptr);
    // When two cells share a number the later one takes the slot. The earlier stays owned but
    // cannot be reached by index, and some other slot remains null, hence the null tests in the
    // loops that follow.
    for (const auto& cell : cells)
        positions[size_t(cell->CellNumber)] = cell.get();
    for (TBoundaryCell* cell : positions)
        if (cell && cell->ControlCellNumber >= 0 && size_t(cell->ControlCellNumber) >= count)
            throw EBSDLError(
                QStringLiteral("Boundary cell %1 of \"%2\" names control cell %3, outside its register "
                               "of %4 cells.")
                    .arg(cell->CellNumber)
                    .arg(Entity.FileName)
                    .arg(cell->ControlCellNumber)
                    .arg(count));
    for (TBoundaryCell* cell : positions) {
        if (!cell || cell->ControlCellNumber < 0) continue;
        // Several cells may share one control cell. Its TargetCell then ends up as the one with
        // the highest number, as the loop runs in number order.
        if (TBoundaryCell* control = positions[size_t(cell->ControlCellNumber)]) {
            cell->ControlCell = control;
            control->TargetCell = cell;
        }
    }
    for (const auto& [cell, pin] : pinLinks) {
        cell->Pin = pin;
        pin->Cells.push_back(cell);
        // Power and ground were guessed from the port name, so a boundary cell on the pin
        // overrules the guess. TAP kinds are left as they are.
        if (pin->Kind == eScanPinKind_Power || pin->Kind == eScanPinKind_Ground)
            pin->Kind = eScanPinKind_Normal;
    }
    // BoundaryCells holds plain pointers by cell number, while FCellObjects owns the cells. Moving
    // the owning vector does not move the cells, so the pointers stay valid.
    Entity.BoundaryCells = std::move(positions);
    Entity.FCellObjects = std::move(cells);
    Entity.BoundaryRegisterRead = true;
}

// ---- Description ----

void DescribeBSDLEntity(TBSDLEntity& Entity, TStringList& Lines) {
    // Done before the first line is added, so an EBSDLError leaves Lines as it was.
    Entity.EnsureBoundaryRegister();
    Lines.Add(QStringLiteral("Device Name:") + Entity.Name);
    Lines.Add(QStringLiteral("Pins:") + QString::number(Entity.ScanPins.size()));
    Lines.Add(QStringLiteral("Instruction Length: ") + QString::number(Entity.InstructionLength));
    for (size_t i = 0; i < Entity.InstructionOpCodes.size(); ++i) {
        const TInstructionOpCode& op = *Entity.InstructionOpCodes[i];
        Lines.Add(QString::number(i).rightJustified(4, u' ') + QStringLiteral(" :") +
                  QStringLiteral(" Opcode Name:") + PadRight(op.InstructionName, 12) +
                  QStringLiteral(" Opcode Pattern:") + PadRight(op.OpCodePattern, 12));
    }
    Lines.Add(QString());
    // A pointer is null when the file has no matching TAP attribute or the attribute names no
    // known pin; the line then says "Not Defined".
    const std::pair<const char*, TScanPin*> tap[] = {{"TDI", Entity.PinTDI},
                                                     {"TDO", Entity.PinTDO},
                                                     {"TMS", Entity.PinTMS},
                                                     {"TRST", Entity.PinTRST},
                                                     {"TCK", Entity.PinTCK}};
    for (const auto& [label, pin] : tap)
        Lines.Add(QString::fromLatin1(label) + (pin ? QStringLiteral(" Pin :") + pin->Description()
                                                    : QStringLiteral(" Pin : Not Defined")));
    Lines.Add(QString());
    Lines.Add(QStringLiteral("Scan Clock Mode                 : ") + HaltModeName(Entity.ScanClockHaltMode));
    // The frequency is held in hertz: 10000000 is shown as "10.00 MHz".
    Lines.Add(QStringLiteral("Scan Clock Max Frequency        : ") +
              QString::number(Entity.ScanClockMaxFrequency / 1e6, 'f', 2) + QStringLiteral(" MHz"));
    Lines.Add(QStringLiteral("User-Code Register Pattern      : ") + Entity.UserCodeRegisterPattern);
    Lines.Add(QStringLiteral("ID-Code Register Pattern        : ") + Entity.IdCodeRegisterPattern);
    // Padded to eight hexadecimal digits, so 0x1A is shown as "0000001A".
    Lines.Add(QStringLiteral("ID-Code Register Value          : ") +
              QStringLiteral("%1").arg(Entity.IdCode, 8, 16, QLatin1Char('0')).toUpper());
    Lines.Add(QStringLiteral("Design Warning                  : ") + Entity.DesignWarning);
    Lines.Add(QStringLiteral("Compliance-Enable Pattern       : ") + Entity.CompliancePatterns);
    Lines.Add(QStringLiteral("Component Conformance Statement : ") + Entity.ConformanceStatement);
    Lines.Add(QStringLiteral("BoundaryLength                  : ") + QString::number(Entity.BoundaryLength));
    Lines.Add(QStringLiteral("Register Associations"));
    for (const auto& association : Entity.RegisterAssociations)
        Lines.Add(QStringLiteral("   ") + association->Description());
    Lines.Add(QString());
}

// ---- Reader ----

std::unique_ptr<TEntity> TBSDLParser::CreateEntityObject() {
    // The parser fills whatever object this returns, and the casts to TBSDLEntity in the reader
    // rely on it being of this type. The file name is set early because the boundary error
    // messages quote it.
    auto entity = std::make_unique<TBSDLEntity>(this);
    entity->FileName = FileName();
    return entity;
}

TReaderBSDL::TReaderBSDL(QString FileName)
    : FFileName(std::move(FileName)) {}

void TReaderBSDL::Read() {
    // A missing file is passed over without an error: there are then no entities and nothing is
    // parsed.
    if (!QFileInfo(FFileName).isFile()) return;
    TStringList lines;
    lines.LoadFromFile(FFileName);
    ReadLines(lines);
}

void TReaderBSDL::Log(const QString& Text) {
    if (OnLogLine) OnLogLine(Text);
}

void TReaderBSDL::ReadLines(const TStringList& Lines) {
    {
        // The parser lives in this inner block only, so its error details have to be copied out
        // before the block ends. Entities made before a syntax error stay in FEntities and are
        // still processed below.
        TBSDLParser parser(FEntities, FFileName);
        parser.OnLogLine = OnLogLine;
        parser.Parse(Lines);
        FErrorFlag = parser.ErrorLine() >= 0 || !parser.ErrorMessage().isEmpty();
        FErrorMessage = parser.ErrorMessage();
        FErrorLine = parser.ErrorLine();
        FErrorColumn = parser.ErrorColumn();
    }
    for (auto& [name, entity] : FEntities) {
        // The parser is gone; nothing may reach it through the objects it made.
        entity->Parser = nullptr;
        if (auto* bsdl = dynamic_cast<TBSDLEntity*>(entity.get()); bsdl && bsdl->IsBSDLEntity)
            ReadAttributes(*bsdl);
    }
}

// The order of the steps matters. Step 2 makes the pins and mappings that steps 3 and 9 use, and
// step 5 makes the opcodes that step 7 looks up.
void TReaderBSDL::ReadAttributes(TBSDLEntity& Entity) {
    // A missing attribute reads as empty text, which the steps below turn into 0, an empty string
    // or an empty list.
    auto value = [&](const char* name) -> QString {
        TVHDLAttribute* a = Entity.FindAttribute(QLatin1String(name));
        return a ? a->Value : QString();
    };
    auto has = [&](const char* name) { return Entity.FindAttribute(QLatin1String(name)) != nullptr; };

    // 1. Conformance.
    if (has("COMPONENT_CONFORMANCE"))
        Entity.ConformanceStatement = value("COMPONENT_CONFORMANCE");
    else
        Log(QStringLiteral("Missing Component Conformance Statement"));

    // 2. Pin map.
    if (!has("PIN_MAP")) {
        Log(QStringLiteral("Missing Pin Map"));
    } else {
        const QString pinMap = value("PIN_MAP");
        // The package the PIN_MAP value names, directly or through a generic's default;
        // without such a name, the last pin-map constant declared.
        QString selected = pinMap.trimmed();
        // If PIN_MAP names a generic whose default is "TQ100", the constant TQ100 is chosen.
        if (TVHDLGeneric* generic = Entity.FindGeneric(selected))
            selected = NormaliseVHDLValue(generic->DefaultValue);
        const TVHDLConstant* chosen = nullptr;
        const TVHDLConstant* last = nullptr;
        for (const auto& constant : Entity.Constants) {
            if (constant->TypeText.compare(QStringLiteral("PIN_MAP_STRING"), Qt::CaseInsensitive) != 0)
                continue;
            last = constant.get();
            for (const QString& n : constant->Names)
                if (n.compare(selected, Qt::CaseInsensitive) == 0) chosen = constant.get();
        }
        // Reached without a match, this takes the last constant of the type; if there is none at
        // all, no pins are made and the pin steps below find nothing to do.
        if (!chosen) chosen = last;
        if (!chosen) {
            Log(QStringLiteral("Missing Pin Map TDynamicString"));
        } else {
            Log(QStringLiteral("Device Pin Map: ") + pinMap);
            Log(QStringLiteral("Device Pin Mappings: ") + chosen->Value);
            // a. Mappings.
            const QString& text = chosen->Value;
            qsizetype at = 0;
            const qsizetype n = text.size();
            auto addMapping = [&](const QString& port, const QString& pin) {
                auto mapping = std::make_unique<TPinMapping>(&Entity);
                mapping->PinName = port.trimmed();
                mapping->PinNumber = pin.trimmed();
                Entity.PinMappings.push_back(std::move(mapping));
            };
            // Reads "TDI:4, D:(5,6), VCC:8" as four mappings: TDI to 4, D to 5, D to 6 and VCC to
            // 8. A port with a list thus has one mapping for each number.
            for (;;) {
                const qsizetype colon = text.indexOf(u':', at);
                if (colon < 0) break;
                const QString port = text.mid(at, colon - at).trimmed();
                at = colon + 1;
                while (at < n && text[at].isSpace())
                    ++at;
                const qsizetype close = text.indexOf(u')', at);
                // An opening parenthesis without a closing one falls through to the single-number
                // branch instead of being read as a list.
                if (at < n && text[at] == u'(' && close >= 0) {
                    for (const QString& pin : SplitCommaText(text.mid(at + 1, close - at - 1)))
                        addMapping(port, pin);
                    at = close + 1;
                    while (at < n && text[at].isSpace())
                        ++at;
                    if (at < n && text[at] == u',') ++at;
                } else {
                    const qsizetype comma = text.indexOf(u',', at);
                    if (comma >= 0) {
                        addMapping(port, text.mid(at, comma - at));
                        at = comma + 1;
                    } else {
                        addMapping(port, text.mid(at));
                        // Moving to the end makes the next search for a colon fail, which ends the
                        // loop.
                        at = n;
                    }
                }
            }
            // b. Scan pins, one per port bit. A range wider than any device could have is
            // refused, so a hostile file cannot make millions of pins.
            constexpr int64_t cMaxPortBits = 1 << 16;
            for (const auto& port : Entity.Ports) {
                // A port without a range is one pin and (7 downto 0) is eight. A bound that is not
                // a plain number, or a range above 65536 bits, gives no pins for that port.
                int64_t bits = 1;
                if (port->HasRange()) {
                    const int64_t left = WholeNumber(port->RangeLeft), right = WholeNumber(port->RangeRight);
                    bits = left >= 0 && right >= 0 ? std::abs(right - left) + 1 : 0;
                    if (bits > cMaxPortBits) bits = 0;
                    if (bits > 0)
                        Log(QStringLiteral("  Exanding Port:") + port->Name + u'[' +
                            QString::number(std::min(left, right)) + QStringLiteral("..") +
                            QString::number(std::max(left, right)) + u']');
                }
                const QString upper = port->Name.toUpper();
                const TPinElectrical direction = port->Mode == 0   ? eElectricInput
                                                 : port->Mode == 2 ? eElectricOutput
                                                 : port->Mode == 3 ? eElectricOpenCollector
                                                                   : eElectricIO;
                // A first guess from the name alone; the TAP step and the boundary register may
                // both change it later.
                const TScanPinKind kind = upper.contains(QStringLiteral("VCC"))   ? eScanPinKind_Power
                                          : upper.contains(QStringLiteral("GND")) ? eScanPinKind_Ground
                                                                                  : eScanPinKind_Normal;
                // All bits of a port carry the bare port name, so nothing but the pin number given
                // in step 9 tells them apart.
                for (int64_t i = 0; i < bits; ++i) {
                    auto pin = std::make_unique<TScanPin>(&Entity);
                    pin->Name = port->Name.trimmed();
                    pin->Direction = direction;
                    pin->Kind = kind;
                    Entity.ScanPins.push_back(std::move(pin));
                }
            }
            // c. Natural order.
            std::stable_sort(
                Entity.PinMappings.begin(), Entity.PinMappings.end(),
                [](const auto& a, const auto& b) { return NaturalLess(a->PinNumber, b->PinNumber); });
            // Both sorts are stable, so entries that compare equal keep their order. The mappings'
            // new order is also the order in which step 9 hands out numbers.
            std::stable_sort(Entity.ScanPins.begin(), Entity.ScanPins.end(),
                             [](const auto& a, const auto& b) { return NaturalLess(a->Name, b->Name); });
        }
    }

    // 3. TAP pins and scan clock.
    const std::pair<const char*, std::pair<TScanPin**, TScanPinKind>> tap[] = {
        {"TAP_SCAN_IN", {&Entity.PinTDI, eScanPinKind_TDI}},
        {"TAP_SCAN_OUT", {&Entity.PinTDO, eScanPinKind_TDO}},
        {"TAP_SCAN_MODE", {&Entity.PinTMS, eScanPinKind_TMS}},
        {"TAP_SCAN_RESET", {&Entity.PinTRST, eScanPinKind_TRST}},
        {"TAP_SCAN_CLOCK", {&Entity.PinTCK, eScanPinKind_TCK}}};
    for (const auto& [name, target] : tap) {
        TVHDLAttribute* a = Entity.FindAttribute(QLatin1String(name));
        if (!a || a->Names.isEmpty()) continue;
        // The attribute's first name is the port it applies to; the first pin with that name is
        // taken, and without one the pointer stays as it was.
        for (const auto& pin : Entity.ScanPins)
            if (pin->Name.compare(a->Names.first(), Qt::CaseInsensitive) == 0) {
                *target.first = pin.get();
                break;
            }
    }
    // Replaces the kind guessed from the name. ReadBoundaryRegister resets power and ground kinds
    // alone, so the TAP kind survives it.
    for (const auto& [name, target] : tap)
        if (*target.first) (*target.first)->Kind = target.second;
    if (has("TAP_SCAN_CLOCK")) {
        const QString clock = value("TAP_SCAN_CLOCK");
        const qsizetype open = clock.indexOf(u'('), comma = clock.indexOf(u',', open + 1),
                        close = clock.indexOf(u')', comma + 1);
        // In "(10.0e6, BOTH)" the three marks are at 0, 7 and 13. A missing mark is -1 and makes
        // the next search start at 0, so the order is checked as well before the parts between are
        // cut out.
        if (open >= 0 && comma > open && close > comma) {
            bool ok = false;
            const double frequency = clock.mid(open + 1, comma - open - 1).trimmed().toDouble(&ok);
            if (ok) Entity.ScanClockMaxFrequency = frequency;
            const QString halt = clock.mid(comma + 1, close - comma - 1).trimmed();
            if (halt.compare(QStringLiteral("LOW"), Qt::CaseInsensitive) == 0)
                Entity.ScanClockHaltMode = eScanClockHaltMode_Low;
            else if (halt.compare(QStringLiteral("BOTH"), Qt::CaseInsensitive) == 0)
                Entity.ScanClockHaltMode = eScanClockHaltMode_Both;
        }
    }

    // 4. Compliance patterns.
    Entity.CompliancePatterns = value("COMPLIANCE_PATTERNS");

    // 5. Instructions.
    {
        bool ok = false;
        const int32_t length = value("INSTRUCTION_LENGTH").trimmed().toInt(&ok);
        Entity.InstructionLength = ok ? length : 0;
    }
    Entity.InstructionCapture = value("INSTRUCTION_CAPTURE");
    Entity.PrivateInstructions = SplitCommaText(value("INSTRUCTION_PRIVATE"));
    {
        const QString text = value("INSTRUCTION_OPCODE");
        const qsizetype n = text.size();
        qsizetype at = 0;
        // "BYPASS (1111, 1010), EXTEST (0000)" gives BYPASS the pattern 1111 and EXTEST 0000: of
        // several patterns in one parenthesis the first is kept.
        while (at < n) {
            const qsizetype open = text.indexOf(u'(', at);
            const qsizetype close = text.indexOf(u')', at);
            if (open < 0 || close <= open) break;
            const qsizetype comma = text.indexOf(u',', open);
            const qsizetype end = comma >= 0 && comma < close ? comma : close;
            auto op = std::make_unique<TInstructionOpCode>(&Entity);
            op->InstructionName = text.mid(at, open - at).trimmed();
            // "XX 0101" becomes "0101" and thus the code 5. An X further in stays in the pattern
            // and makes the code 0.
            op->OpCodePattern = WithoutLeadingX(WithoutBlanks(text.mid(open + 1, end - open - 1)));
            op->OpCode = StrictBinary(op->OpCodePattern);
            const QString upper = op->InstructionName.toUpper();
            const std::pair<const char*, uint32_t*> known[] = {
                {"BYPASS", &Entity.OpBYPASS}, {"EXTEST", &Entity.OpEXTEST},     {"SAMPLE", &Entity.OpSAMPLE},
                {"IDCODE", &Entity.OpIDCODE}, {"USERCODE", &Entity.OpUSERCODE}, {"CLAMP", &Entity.OpCLAMP},
                {"HIGHZ", &Entity.OpHIGHZ}};
            // The usual instructions are also stored directly in the entity. If one is listed
            // twice the later entry wins; one that is absent leaves its field untouched.
            for (const auto& [name, target] : known)
                if (upper == QLatin1String(name)) *target = op->OpCode;
            Entity.InstructionOpCodes.push_back(std::move(op));
            // Searching from the closing parenthesis passes over commas between the patterns
            // inside it.
            const qsizetype next = text.indexOf(u',', close);
            at = next < 0 ? n : next + 1;
        }
    }

    // 6. Codes.
    Entity.IdCodeRegisterPattern = value("IDCODE_REGISTER");
    // The pattern is passed by reference and cut at its first comma, so the stored text changes
    // along with the code being worked out.
    Entity.IdCode = IdCodeFromRegisterPattern(Entity.IdCodeRegisterPattern);
    Entity.UserCodeRegisterPattern = value("USERCODE_REGISTER");

    // 7. Register access.
    {
        const QString text = value("REGISTER_ACCESS");
        const qsizetype n = text.size();
        qsizetype at = 0;
        while (at < n) {
            const qsizetype open = text.indexOf(u'(', at);
            const qsizetype close = text.indexOf(u')', at);
            if (open < 0 || close < 0) break;
            const QString name = text.mid(at, open - at).trimmed();
            if (name.isEmpty()) break;
            auto association = std::make_unique<TRegisterAssociation>(&Entity);
            association->RegisterName = name;
            const QString list = close > open ? text.mid(open + 1, close - open - 1) : QString();
            for (const QString& item : SplitCommaText(list)) {
                // An instruction without an opcode is still listed, with a null pointer, so that
                // its name is not lost.
                TInstructionOpCode* found = nullptr;
                for (const auto& op : Entity.InstructionOpCodes)
                    if (op->InstructionName.compare(item, Qt::CaseInsensitive) == 0) {
                        found = op.get();
                        break;
                    }
                association->Instructions.emplace_back(item, found);
            }
            Entity.RegisterAssociations.push_back(std::move(association));
            const qsizetype next = text.indexOf(u',', close);
            at = next < 0 ? n : next + 1;
        }
    }

    // 8. Design warning.
    Entity.DesignWarning = value("DESIGN_WARNING");

    // 9. Pin numbers.
    // Pins of one name take their numbers in order, so each name keeps the place of its
    // next pin without one (a wide port would otherwise be searched once per mapping).
    struct TPinsOfName {
        std::vector<TScanPin*> Pins;
        // Index of the first pin in Pins that has no number yet.
        size_t Next = 0;
    };
    std::unordered_map<QString, TPinsOfName> pinsByName;
    for (const auto& pin : Entity.ScanPins)
        pinsByName[pin->Name.toUpper()].Pins.push_back(pin.get());
    // With three pins named D, the mappings D to 5, 6 and 7 fill them in turn and move Next from 0
    // to 3; a fourth mapping for D is skipped. Mappings for unknown ports are skipped too and keep
    // no scan pin.
    for (const auto& mapping : Entity.PinMappings) {
        const auto found = pinsByName.find(mapping->PinName.toUpper());
        if (found == pinsByName.end() || found->second.Next >= found->second.Pins.size()) continue;
        TScanPin* pin = found->second.Pins[found->second.Next++];
        pin->PinNumber = mapping->PinNumber;
        pin->Mapping = mapping.get();
        mapping->ScanPin = pin;
    }
    // Sorting moves the owning pointers and not the pins, so the TAP pointers and the links just
    // made stay valid.
    std::stable_sort(Entity.ScanPins.begin(), Entity.ScanPins.end(),
                     [](const auto& a, const auto& b) { return NaturalLess(a->PinNumber, b->PinNumber); });
}

// Returns the first BSDL entity found, now owned by the caller, or null when there is no file or
// no entity. ErrorFlag can be true with an entity returned, since what was parsed before the error
// is kept. For a missing file ErrorMessage is left untouched.
std::unique_ptr<TBSDLEntity> ReadBSDLFile(const QString& FileName, bool& ErrorFlag, QString* ErrorMessage) {
    ErrorFlag = false;
    if (!QFileInfo(FileName).isFile()) return nullptr;
    TReaderBSDL reader(FileName);
    reader.Read();
    ErrorFlag = reader.ErrorFlag();
    if (ErrorMessage) *ErrorMessage = reader.ErrorMessage();
    for (auto& [name, entity] : reader.Entities()) {
        if (auto* bsdl = dynamic_cast<TBSDLEntity*>(entity.get())) {
            // Ownership leaves the reader's list here; otherwise the reader would delete the
            // entity on return as well.
            entity.release();
            bsdl->FileName = FileName;
            return std::unique_ptr<TBSDLEntity>(bsdl);
        }
    }
    return nullptr;
}

QString BuildBSDLFilePath(const QString& FileName, const QString& VendorFolder, const QString& FamilyFolder,
                          const QString& BaseFolder) {
    QString name = FileName;
    name.replace(u'\\', u'/');
    // A name that already says where it starts is returned with its slashes converted, and the
    // folders are ignored. Otherwise "a.bsd" with folders V and F and base "/lib" gives
    // "/lib/BSDL/V/F/a.bsd".
    if (name.contains(u':') || name.startsWith(QStringLiteral("//")) || name.startsWith(u'/')) return name;
    QString base = BaseFolder.isEmpty() ? BSDLLibraryFolder() : BaseFolder;
    base.replace(u'\\', u'/');
    if (!base.endsWith(u'/')) base += u'/';
    return base + QStringLiteral("BSDL/") + VendorFolder + u'/' + FamilyFolder + u'/' + name;
}

// Returns Path when the file exists, else the same file name unpacked from the archive beside it,
// else an empty string. For /lib/x.y.bsd the archive is /lib/x.y.Zip, as only the last extension
// is replaced.
QString LocateBSDLFile(const QString& Path) {
    const QFileInfo info(Path);
    const QString name = info.fileName();
    if (name.isEmpty()) return QString();
    if (info.isFile()) return Path;
    const QString archive = info.path() + u'/' + info.completeBaseName() + QStringLiteral(".Zip");
    if (!QFileInfo(archive).isFile()) return QString();
    // One folder per archive, so files of different archives never stand in for each other.
    const QString folder =
        PrivateExtractionFolder() + u'/' +
        QString::fromLatin1(
            QCryptographicHash::hash(QFileInfo(archive).absoluteFilePath().toUtf8(), QCryptographicHash::Sha1)
                .toHex());
    // Emptied first, so nothing from an earlier unpacking can be taken for part of this one. Every
    // call unpacks afresh, which replaces the files behind a path returned earlier for the same
    // archive.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    try {
        UnpackArchive(archive, folder);
    } catch (const Exception&) {
        return QString();
    }
    // The file is looked for at the top level of the archive; one in a subfolder is unpacked but
    // not found.
    const QString candidate = folder + u'/' + name;
    return QFileInfo(candidate).isFile() ? candidate : QString();
}

uint32_t IdCodeFromRegisterPattern(QString& Pattern) {
    const qsizetype comma = Pattern.indexOf(u',');
    // Cuts the caller's text too, keeping the part before the first comma.
    if (comma >= 0) Pattern = Pattern.left(comma);
    QString work = WithoutBlanks(Pattern);
    {
        // Held over loading and lookup, since another thread could otherwise reload the map while
        // its entry is being copied.
        std::lock_guard<std::mutex> lock(gIdMapLock);
        TIdMap& map = IdMap();
        LoadIdMap(map);
        const auto found = map.Items.find(work.toUpper());
        // A pattern listed in the ID map is replaced as a whole. Any other has its X digits read
        // as 0, so "X101" becomes "0101", which is 5.
        if (found != map.Items.end()) {
            work = found->second;
        } else {
            work.replace(u'X', u'0');
            work.replace(u'x', u'0');
        }
    }
    // Leading X can occur here only in a replacement from the map, as the other branch has already
    // turned each X into 0.
    return BinToIntDef(WithoutLeadingX(work), 0);
}

} // namespace chainwarden
