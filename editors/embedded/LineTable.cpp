/*
 * Builds one address-sorted table of line rows, with a list of functions, from either DWARF or
 * sdcc debug records, and answers the debugger's queries from it. Both readers append rows and
 * functions in the order found, refuse a program without line rows, and call SortRows last,
 * because LineOf, StatementsOf and IsStatementStart depend on the order. Rows name their file by
 * an index that FileIndex hands out. An end row closes a stretch of code, so that addresses behind
 * it do not fall to the line before.
 */
#include "editors/embedded/LineTable.h"

#include <algorithm>
#include <map>
#include <memory>

#include <QDir>
#include <QFileInfo>

#include <elfutils/libdw.h>
#include <gelf.h>
#include <libelf.h>

#include "platform/Exception.h"
#include "platform/WholeFile.h"

namespace kitwarden {

namespace {

// File names are compared through this key on both sides, while FFiles keeps the spelling first
// met.
QString Key(const QString& APath) {
    return QDir::cleanPath(APath).toLower();
}

// Carries the target vector through the untyped argument of dwarf_getfuncs.
struct TFunctionsOfUnit {
    std::vector<TLineTable::TFunction>* Functions;
};

// Entries without a name or an address range, such as declarations or functions that exist only
// inlined, hold no code of their own and are passed over. Another return value than DWARF_CB_OK
// would end the walk at this function.
int AddFunction(Dwarf_Die* ADie, void* AArg) {
    auto* functions = static_cast<TFunctionsOfUnit*>(AArg)->Functions;
    Dwarf_Addr low = 0, high = 0;
    const char* name = dwarf_diename(ADie);
    if (name && dwarf_lowpc(ADie, &low) == 0 && dwarf_highpc(ADie, &high) == 0 && high > low)
        functions->push_back({QString::fromUtf8(name), low, high});
    return DWARF_CB_OK;
}

} // namespace

TLineTable TLineTable::FromElfFile(const QString& APath) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(APath, bytes, error))
        throw Exception(QStringLiteral("The program %1 cannot be read: %2").arg(APath, error));
    // libelf requires this call before its other functions, which fail without it.
    elf_version(EV_CURRENT);
    // The ELF handle reads straight from bytes, and the DWARF handle below from the ELF handle.
    // Their order of declaration makes them close in reverse, each before what it reads from; keep
    // it.
    const std::unique_ptr<Elf, int (*)(Elf*)> elf(elf_memory(bytes.data(), size_t(bytes.size())), elf_end);
    GElf_Ehdr header;
    if (!elf || elf_kind(elf.get()) != ELF_K_ELF || !gelf_getehdr(elf.get(), &header))
        throw Exception(QStringLiteral("The program %1 is no ELF file").arg(APath));
    const std::unique_ptr<Dwarf, int (*)(Dwarf*)> dwarf(dwarf_begin_elf(elf.get(), DWARF_C_READ, nullptr),
                                                        dwarf_end);
    if (!dwarf)
        throw Exception(QStringLiteral("The program %1 has no debug information: build it with the "
                                       "compiler's debug information on (Project Options, Compiler)")
                            .arg(APath));
    TLineTable table;
    table.FEntry = header.e_entry;
    Dwarf_Off offset = 0, next = 0;
    size_t headerSize = 0;
    // offset is the start of a unit's header and next that of the following unit; the unit's first
    // entry lies headerSize further on. The end of the units and a read error both leave the loop,
    // with the rows so far kept.
    while (dwarf_nextcu(dwarf.get(), offset, &next, &headerSize, nullptr, nullptr, nullptr) == 0) {
        Dwarf_Die unit;
        if (dwarf_offdie(dwarf.get(), offset + headerSize, &unit)) {
            Dwarf_Lines* lines = nullptr;
            size_t count = 0;
            // The line array belongs to the DWARF handle and is not freed here. A unit without
            // lines still gives its functions.
            if (dwarf_getsrclines(&unit, &lines, &count) == 0)
                for (size_t i = 0; i < count; ++i) {
                    Dwarf_Line* line = dwarf_onesrcline(lines, i);
                    Dwarf_Addr address = 0;
                    int number = 0;
                    bool statement = false, end = false;
                    const char* source = line ? dwarf_linesrc(line, nullptr, nullptr) : nullptr;
                    if (!source || dwarf_lineaddr(line, &address) != 0 || dwarf_lineno(line, &number) != 0)
                        continue;
                    dwarf_linebeginstatement(line, &statement);
                    dwarf_lineendsequence(line, &end);
                    table.FRows.push_back({address, number,
                                           table.FileIndex(QDir::cleanPath(QString::fromUtf8(source))),
                                           statement, end});
                }
            TFunctionsOfUnit functions{&table.FFunctions};
            dwarf_getfuncs(&unit, AddFunction, &functions, 0);
        }
        offset = next;
    }
    if (table.FRows.empty())
        throw Exception(QStringLiteral("The program %1 has no line table: build it with the compiler's "
                                       "debug information on (Project Options, Compiler)")
                            .arg(APath));
    table.SortRows();
    return table;
}

// Line records become rows at once, while function starts and ends are collected by name and
// paired after the loop, so their order in the file does not matter. FEntry stays 0, as no entry
// address is read here.
TLineTable TLineTable::FromSdccDebugFile(const QString& APath, const QString& ASourceFolder) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(APath, bytes, error))
        throw Exception(QStringLiteral("The debug file %1 cannot be read: %2").arg(APath, error));
    TLineTable table;
    std::map<QString, uint64_t> starts, ends;
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString record = QString::fromLatin1(lines[n]).trimmed();
        if (!record.startsWith(QLatin1String("L:"))) continue;
        // "L:<scope>$<name>$...:<hexadecimal address>"
        const qsizetype colon = record.lastIndexOf(u':');
        bool ok = false;
        // The last colon is the separator, so a file name with a drive letter does no harm:
        // "L:C$main.c$12$0$1:1A3" gives address 0x1A3 and the fields C, main.c, 12, 0, 1. Without
        // a second colon, colon is 1 and the check below rejects the record.
        const uint64_t address = record.mid(colon + 1).toULongLong(&ok, 16);
        const QStringList fields = record.mid(2, colon - 2).split(u'$');
        if (!ok || colon <= 2 || fields.size() < 2)
            throw Exception(QStringLiteral("%1, line %2: the record \"%3\" cannot be read")
                                .arg(APath)
                                .arg(n + 1)
                                .arg(record.left(80)));
        if (fields[0] == u"C" && fields.size() >= 3) {
            // "C$<file>$<line>$<level>_<block>$<scope>"
            const int32_t line = fields[2].toInt(&ok);
            if (!ok || line <= 0)
                throw Exception(QStringLiteral("%1, line %2: no line number in \"%3\"")
                                    .arg(APath)
                                    .arg(n + 1)
                                    .arg(record.left(80)));
            const QString file =
                QDir::isAbsolutePath(fields[1]) ? fields[1] : ASourceFolder + u'/' + fields[1];
            table.FRows.push_back({address, line, table.FileIndex(QDir::cleanPath(file)), true, false});
        } else if (fields[0] == u"G" || fields[0] == u"XG") {
            (fields[0] == u"G" ? starts : ends)[fields[1]] = address;
        } else if (fields[0].startsWith(u'F') || fields[0].startsWith(QLatin1String("XF"))) {
            // A static function: "F<module>$<name>$..." and its end "XF<module>$<name>$...",
            // kept apart from the globals by its module.
            const bool end = fields[0].startsWith(u'X');
            (end ? ends : starts)[fields[0].mid(end ? 2 : 1) + u'$' + fields[1]] = address;
        }
    }
    // A global or static with an end is a function; its end record gives its last
    // instruction's address.
    for (const auto& [key, end] : ends)
        if (const auto start = starts.find(key); start != starts.end() && end >= start->second) {
            // A start at 0x100 with its end record at 0x150 gives the range [0x100, 0x151) and an
            // end row at 0x151. The key of a static is "<module>$<name>", of which the name alone
            // is kept.
            table.FFunctions.push_back({key.section(u'$', -1), start->second, end + 1});
            // File 0 is a filler that may not exist in FFiles; the searches test End before they
            // use File.
            table.FRows.push_back({end + 1, 0, 0, false, true});
        }
    // Functions alone already leave end rows, so an empty check would not notice that the lines
    // are missing.
    if (std::none_of(table.FRows.begin(), table.FRows.end(), [](const TRow& R) { return !R.End; }))
        throw Exception(QStringLiteral("The debug file %1 has no line records: build the project with the "
                                       "compiler's debug information on (Project Options, Compiler)")
                            .arg(APath));
    table.SortRows();
    return table;
}

// Files are only ever appended, so an index already stored in a row stays valid.
int32_t TLineTable::FileIndex(const QString& APath) {
    const QString key = Key(APath);
    for (size_t i = 0; i < FFiles.size(); ++i)
        if (Key(FFiles[i]) == key) return int32_t(i);
    FFiles.push_back(APath);
    return int32_t(FFiles.size() - 1);
}

void TLineTable::SortRows() {
    // A sequence's end may share its address with the next sequence's first row: the row
    // that begins code comes after the end, so the searches below find it.
    std::stable_sort(FRows.begin(), FRows.end(), [](const TRow& A, const TRow& B) {
        // Rows equal in both address and End keep the order they were read in, and LineOf takes
        // the last of them.
        return A.Address != B.Address ? A.Address < B.Address : A.End && !B.End;
    });
}

bool TLineTable::LineOf(uint64_t AAddress, QString& AFile, int32_t& ALine) const {
    auto after = std::upper_bound(FRows.begin(), FRows.end(), AAddress,
                                  [](uint64_t A, const TRow& R) { return A < R.Address; });
    if (after == FRows.begin()) return false;
    const TRow& row = *(after - 1);
    if (row.End) return false;
    AFile = FFiles[size_t(row.File)];
    ALine = row.Line;
    return true;
}

std::vector<uint64_t> TLineTable::StatementsOf(const QString& AFile, int32_t ALine) const {
    const QString key = Key(AFile);
    std::vector<uint64_t> addresses;
    // The rows are sorted, so equal addresses follow each other and comparing with the last one
    // found removes duplicates.
    for (const TRow& row : FRows)
        if (!row.End && row.Statement && row.Line == ALine && Key(FFiles[size_t(row.File)]) == key &&
            (addresses.empty() || addresses.back() != row.Address))
            addresses.push_back(row.Address);
    return addresses;
}

bool TLineTable::IsStatementStart(uint64_t AAddress) const {
    auto at = std::lower_bound(FRows.begin(), FRows.end(), AAddress,
                               [](const TRow& R, uint64_t A) { return R.Address < A; });
    // Several rows can share the address, with an end row or a row inside a statement ahead of the
    // one sought.
    for (; at != FRows.end() && at->Address == AAddress; ++at)
        if (!at->End && at->Statement) return true;
    return false;
}

const TLineTable::TFunction* TLineTable::FunctionAt(uint64_t AAddress) const {
    for (const TFunction& function : FFunctions)
        if (AAddress >= function.Low && AAddress < function.High) return &function;
    return nullptr;
}

// Names are compared with case. Of several static functions with one name, the first in the list
// is found. The pointer leads into FFunctions and lives no longer than the table.
const TLineTable::TFunction* TLineTable::FindFunction(const QString& AName) const {
    for (const TFunction& function : FFunctions)
        if (function.Name == AName) return &function;
    return nullptr;
}

} // namespace kitwarden
