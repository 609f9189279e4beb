/*
 * Answers questions about file names and attributes, makes names unique or short enough to show,
 * reads a version out of ELF files, and collects folder contents into string lists. The name tests
 * rest on NamePart and SplitExtension, which take "/", "\" and ":" as separators; the folder
 * walkers share WithSlash and Entries and add to the caller's list without emptying it.
 * GetFileVersionNumber finds the note sections through TElfReader and has VersionInNotes decode
 * them. Unreadable or damaged files raise EFileError there, while the other routines report
 * failure by their result.
 */
#include "rtl/files/Rt_Files.h"
#include "platform/InterfaceList.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>

#include "platform/Exception.h"
#include "platform/Streams.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/RT_Strings.h"

namespace {
QString WithSlash(const QString& folder) {
    // Empty text becomes "/", the root folder, so a caller of the folder walkers that means the
    // current folder has to pass ".".
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

QString NamePart(const QString& FileName) {
    // A missing separator gives -1, so a bare name has a cut of -1 and comes back whole. "C:a.txt"
    // gives "a.txt".
    const qsizetype cut = std::max(FileName.lastIndexOf(u'/'),
                                   std::max(FileName.lastIndexOf(u'\\'), FileName.lastIndexOf(u':')));
    return FileName.mid(cut + 1);
}

// Entries of a folder in enumeration order, "." and ".." left out.
QFileInfoList Entries(const QString& folder, QDir::Filters filters) {
    // The added flags only widen or trim the choice; the caller's filter has to name the kind,
    // files or folders.
    return QDir(folder).entryInfoList(filters | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                      QDir::Unsorted);
}

// Base name and extension (with its dot) split at the last dot of the name part.
std::pair<QString, QString> SplitExtension(const QString& FileName) {
    // A separator met before a dot ends the scan, so "v1.2/readme" has no extension. ".profile"
    // splits into an empty base and the extension ".profile".
    for (qsizetype i = FileName.size() - 1; i >= 0; --i) {
        const QChar c = FileName[i];
        if (c == u'.') return {FileName.left(i), FileName.mid(i)};
        if (c == u'/' || c == u'\\' || c == u':') break;
    }
    return {FileName, QString()};
}
} // namespace

bool DocumentIsReadOnly(const QString& FileName) {
    bool readOnly = false, archive = false, system = false, hidden = false;
    // A file that does not exist is reported as not read-only.
    return GetFileAttributes(FileName, readOnly, archive, system, hidden) && readOnly;
}

bool IsFullPathToFile(const QString& FileName) {
    // A separator anywhere is enough, so the relative "a/b.txt" counts too; it is not a test for
    // an absolute path.
    return NamePart(FileName) != FileName;
}

bool IsFullPathToExistingFile(const QString& FileName) {
    return IsFullPathToFile(FileName) && QFileInfo(FileName).isFile();
}

bool IsFullPathToExistingStructuredStorage(const QString& FileName) {
    if (!IsFullPathToExistingFile(FileName)) return false;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // A file shorter than eight bytes yields a shorter array, which compares unequal and gives
    // false.
    return file.read(8) == QByteArray::fromHex("D0CF11E0A1B11AE1");
}

bool IsPathRelative(const QString& Path) {
    // A colon anywhere, a leading "\\" or a leading "/" makes a path absolute. A single leading
    // "\" still counts as relative.
    return !Path.contains(u':') && !Path.startsWith(QLatin1String("\\\\")) && !Path.startsWith(u'/');
}

// Judges by the first 1024 bytes. Of the control codes below 32, tab, line feed, form feed,
// carriage return and 26 are accepted; bytes from 128 up pass, so UTF-8 text is textual, while a
// zero byte is not. An empty file gives true and one that cannot be opened false.
bool FileIsTextual(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    for (const char ch : file.read(1024)) {
        const auto c = static_cast<uint8_t>(ch);
        if (c <= 8 || c == 11 || (c >= 14 && c <= 25) || (c >= 27 && c <= 31)) return false;
    }
    return true;
}

bool IsSystemConstraintFile(const QString& FileName) {
    const QString folder = SpecialFolder_VarnoxConstraintFiles();
    // Compares the beginning of the text without touching the disk, so files in deeper subfolders
    // count as well, unlike in IsFileInStandardTemplateFolder.
    return StringsEqual(FileName.left(folder.size()), folder);
}

bool IsFileInStandardTemplateFolder(const QString& FileName) {
    // Everything up to and including the last separator, which is why the template folders get a
    // closing slash before the comparison.
    const QString folder = FileName.left(FileName.size() - NamePart(FileName).size());
    for (const QString& templates :
         {SpecialFolder_DesignTemplates(), SpecialFolder_VarnoxSystemTemplates(),
          SpecialFolder_TemplatesForAllUsers(), SpecialFolder_CommonDocumnetTemplates()})
        if (!templates.isEmpty() && StringsEqual(folder, WithSlash(templates))) return true;
    return false;
}

// The dot is among the replaced characters, so "a.b:c" becomes "a_b_c". An extension has to be
// added afterwards, not passed in.
void RemoveBadCharactersFromFileName(const QString& Name, QString& Result) {
    Result = Name;
    for (QChar& c : Result)
        if (QStringView(u"\"*./:<>?\\|").contains(c)) c = u'_';
}

void SupplyFileExt(const QString& FileName, const QString& Ext, QString& Result) {
    Result = FileName;
    // An extension already present is kept, whatever Ext says; "report" with "txt" or ".txt" gives
    // "report.txt".
    if (!SplitExtension(FileName).second.isEmpty() || Ext.isEmpty()) return;
    Result = FileName + (Ext.contains(u'.') ? Ext : u'.' + Ext);
}

// The number goes before the extension and is attached to the original base: with "a.txt" and
// "a_1.txt" in the list, "a.txt" gives "a_2.txt". The result is not added, so the caller must add
// it before asking for another name.
void GetNextUniqueFileName(const QString& FileName, TStringList& List, QString& Result) {
    const auto [base, ext] = SplitExtension(FileName);
    Result = FileName;
    int index = 0;
    for (int n = 1; List.Find(Result, index); ++n)
        Result = base + u'_' + QString::number(n) + ext;
}

// Here the number goes at the very end, with no regard to an extension. With Add the result joins
// the list, so repeated calls with Base "x" give "x", "x_1", "x_2".
void GetNextUniqueString(TStringList& List, const QString& Base, bool Add, QString& Result) {
    Result = Base;
    int index = 0;
    for (int n = 1; List.Find(Result, index); ++n)
        Result = Base + u'_' + QString::number(n);
    if (Add) List.Add(Result);
}

namespace {
// Drops one folder from the front and marks the gap. "/a/b/c/" gives "/.../b/c/", then "/.../c/",
// then "/.../"; ".../" without a leading separator gives empty text.
QString ShortenFolder(QString f, QChar sep) {
    if (f == QString(sep)) return QString();
    const bool leading = f.startsWith(sep);
    if (leading) f.remove(0, 1);
    // Removes the "..." and separator, four characters, left by an earlier round, so that the next
    // real folder is dropped and not the mark.
    if (f.startsWith(u'.')) f.remove(0, 4);
    const qsizetype p = f.indexOf(sep);
    f = p >= 0 ? QStringLiteral("...") + sep + f.mid(p + 1) : QString();
    return leading ? sep + f : f;
}
} // namespace

// Shortens the folder part from the left until the text fits MaxWidth or the file name alone is
// left. That name is not cut, so the result can still be wider than MaxWidth.
void MinimizePath(const QString& Path, const QFontMetrics& Metrics, int32_t MaxWidth, QString& Result) {
    Result = Path;
    const QChar sep = Path.contains(u'\\') ? u'\\' : u'/';
    qsizetype p = Path.lastIndexOf(sep) + 1; // 1-based position of the last separator
    // With no separator, or one at the very front only, there is no folder to shorten.
    if (p <= 1) return;
    QString folder = Path.left(p);
    const QString name = Path.mid(p);
    QString prefix;
    if (const qsizetype colon = folder.indexOf(u':'); colon >= 0) {
        // Moves the drive and the separators after it into prefix: "C:\a\b\" becomes the prefix
        // "C:" and the folder "\a\b\". The separator goes back to the folder so that ShortenFolder
        // treats it like a path from the root.
        p = colon + 1;
        while (p < folder.size() - 1 && folder[p] == sep)
            ++p;
        prefix = folder.left(p);
        if (prefix.endsWith(sep)) prefix.chop(1);
        folder.remove(0, p);
        if (!folder.startsWith(sep)) folder.prepend(sep);
    }
    const QString ellipsisFolder = sep + QStringLiteral("...") + sep;
    while (!folder.isEmpty() || !prefix.isEmpty()) {
        if (Metrics.horizontalAdvance(Result) <= MaxWidth) break;
        // When "C:\...\x.txt" is still too wide the drive goes next, leaving "...\x.txt"; a
        // further round leaves "x.txt". Folder and prefix both reach empty in the end, which
        // bounds the loop.
        if (folder == ellipsisFolder) {
            prefix.clear();
            folder = QStringLiteral("...") + sep;
        } else if (!folder.isEmpty()) {
            folder = ShortenFolder(folder, sep);
        } else {
            prefix.clear();
        }
        Result = prefix + folder + name;
    }
}

bool GetFileAttributes(const QString& FileName, bool& ReadOnly, bool& Archive, bool& System, bool& Hidden) {
    const QFileInfo info(FileName);
    if (!info.exists()) return false;
    // Tells whether the file carries a write permission for anyone, not whether this process may
    // write it. The four output values are left alone when the file does not exist.
    ReadOnly = !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    Archive = false;
    System = false;
    Hidden = info.fileName().startsWith(u'.');
    return true;
}

// Only the read-only state can be changed here. True means that a change was made: a missing file
// and one already in the wanted state both give false.
bool SetFileAttributes(const QString& FileName, bool ReadOnly, bool Archive, bool System, bool Hidden) {
    bool curReadOnly = false, curArchive = false, curSystem = false, curHidden = false;
    if (!GetFileAttributes(FileName, curReadOnly, curArchive, curSystem, curHidden)) return false;
    Q_UNUSED(Archive);
    Q_UNUSED(System);
    Q_UNUSED(Hidden);
    if (ReadOnly == curReadOnly) return false;
    // Starting from the present permissions keeps the read and execute bits. Making a file
    // read-only clears all write bits, and making it writable restores the owner's: 0664 becomes
    // 0444 and then 0644.
    QFile::Permissions permissions = QFile::permissions(FileName);
    if (ReadOnly)
        permissions &= ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther);
    else
        permissions |= QFile::WriteOwner | QFile::WriteUser;
    return QFile::setPermissions(FileName, permissions);
}

bool SetFileReadOnly(const QString& FileName, bool ReadOnly) {
    bool readOnly = false, archive = false, system = false, hidden = false;
    return GetFileAttributes(FileName, readOnly, archive, system, hidden) &&
           SetFileAttributes(FileName, ReadOnly, archive, system, hidden);
}

// Gives the low 32 bits of the size as a signed number, so 3221225472 bytes come back as
// -1073741824. A missing file gives 0, the same as an empty one.
int32_t GetFileSizeByName(const QString& Path) {
    const QFileInfo info(Path);
    if (info.exists()) return static_cast<int32_t>(info.size() & 0xFFFFFFFF);
    const QFileInfoList matches =
        QDir(info.path())
            .entryInfoList({info.fileName()}, QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Unsorted);
    return matches.isEmpty() ? 0 : static_cast<int32_t>(matches.first().size() & 0xFFFFFFFF);
}

namespace {

// Reading an ELF file's version note: the file's own byte order and word size.
class TElfReader {
public:
    // Keeps a reference, so the QFile must outlive the reader. The file need not be open yet,
    // which lets Fail report the opening errors too.
    TElfReader(QFile& AFile, const QString& AFileName)
        : FFile(AFile)
        , FFileName(AFileName) {}

    // Because this throws, callers need no return after it; code below a failed check is not
    // reached.
    [[noreturn]] void Fail(const QString& What) const {
        throw EFileError(QStringLiteral("Cannot read the version of \"%1\": %2").arg(FFileName, What));
    }

    // The two comparisons avoid adding Offset and Size, whose sum could wrap around 64 bits for
    // values taken from a damaged file. The result has exactly Size bytes or an error is raised.
    QByteArray ReadAt(uint64_t Offset, uint64_t Size) const {
        if (Offset > uint64_t(FFile.size()) || Size > uint64_t(FFile.size()) - Offset)
            Fail(QStringLiteral("its tables lie outside the file"));
        if (!FFile.seek(qint64(Offset))) Fail(FFile.errorString());
        const QByteArray data = FFile.read(qint64(Size));
        if (uint64_t(data.size()) != Size) Fail(FFile.errorString());
        return data;
    }

    // Collects bytes from the most significant down: in little-endian order the bytes 34 12 give
    // 0x1234. The caller must see to it that Offset + Width lies within Data.
    uint64_t Number(const QByteArray& Data, qsizetype Offset, int Width) const {
        uint64_t value = 0;
        for (int i = 0; i < Width; ++i) {
            const uint64_t byte = uint8_t(Data[Offset + (FBigEndian ? i : Width - 1 - i)]);
            value = (value << 8) | byte;
        }
        return value;
    }

    // Has to be set from the file's identification bytes before the first call of Number.
    bool FBigEndian = false;

private:
    QFile& FFile;
    QString FFileName;
};

constexpr uint32_t cSectionTypeNote = 7;
constexpr uint32_t cVersionNoteType = 1;
const QByteArray cVersionNoteOwner("Rackmere", 9); // with its terminating zero
// Note sections larger than this are not version notes and are not read.
constexpr uint64_t cMaxNoteSection = 1 << 20;

// The version in one note section's notes, or 0.
int64_t VersionInNotes(const TElfReader& Elf, const QByteArray& Notes) {
    // Name and description are padded to a multiple of four: 9 becomes 12, and 8 stays 8.
    auto aligned = [](uint64_t n) { return (n + 3) & ~uint64_t(3); };
    uint64_t at = 0;
    // A note starts with three 4-byte fields: name size, description size and type. With fewer
    // than 12 bytes left there is no further note.
    while (at + 12 <= uint64_t(Notes.size())) {
        const uint64_t nameSize = Elf.Number(Notes, qsizetype(at), 4);
        const uint64_t descSize = Elf.Number(Notes, qsizetype(at + 4), 4);
        const uint64_t type = Elf.Number(Notes, qsizetype(at + 8), 4);
        const uint64_t name = at + 12, desc = name + aligned(nameSize);
        // The sizes are 32-bit values held in 64 bits, so this sum cannot wrap. A note that runs
        // past the section ends the search without an error.
        if (desc + aligned(descSize) > uint64_t(Notes.size())) break;
        if (type == cVersionNoteType && descSize >= 8 &&
            Notes.mid(qsizetype(name), qsizetype(nameSize)) == cVersionNoteOwner) {
            // Four 16-bit parts, the first in the highest place: 1, 2, 3, 4 give
            // 0x0001000200030004, so versions whose first part is below 0x8000 can be compared as
            // numbers.
            uint64_t version = 0;
            for (int part = 0; part < 4; ++part)
                version = (version << 16) | Elf.Number(Notes, qsizetype(desc) + 2 * part, 2);
            return int64_t(version);
        }
        at = desc + aligned(descSize);
    }
    return 0;
}

} // namespace

// Returns 0 for a file that is not ELF or carries no version note, and raises EFileError for one
// that is missing, cannot be opened or has damaged tables.
int64_t GetFileVersionNumber(const QString& FileName) {
    QFile file(FileName);
    TElfReader elf(file, FileName);
    if (!QFileInfo(FileName).isFile()) elf.Fail(QStringLiteral("the file does not exist"));
    if (!file.open(QIODevice::ReadOnly)) elf.Fail(file.errorString());
    const QByteArray ident = file.read(16);
    // The literal is split because "E" is a hexadecimal digit and would otherwise be read as part
    // of the \x escape.
    if (ident.size() < 16 || !ident.startsWith("\x7F"
                                               "ELF"))
        return 0;
    // Byte 4 gives the word size (1 for 32 bits, 2 for 64), byte 5 the byte order (1
    // little-endian, 2 big-endian). The offsets below depend on both.
    const int wordClass = ident[4], byteOrder = ident[5];
    if ((wordClass != 1 && wordClass != 2) || (byteOrder != 1 && byteOrder != 2)) return 0;
    elf.FBigEndian = byteOrder == 2;
    const bool is64 = wordClass == 2;
    const int word = is64 ? 8 : 4;

    const QByteArray header = elf.ReadAt(0, is64 ? 64 : 52);
    const uint64_t sectionTable = elf.Number(header, is64 ? 0x28 : 0x20, word);
    const uint64_t entrySize = elf.Number(header, is64 ? 0x3A : 0x2E, 2);
    const uint64_t sectionCount = elf.Number(header, is64 ? 0x3C : 0x30, 2);
    if (sectionTable == 0 || sectionCount == 0) return 0;
    // Larger entries are accepted, since the loop steps by entrySize. Smaller ones would let the
    // field reads below run past the end of the table.
    if (entrySize < uint64_t(is64 ? 64 : 40)) elf.Fail(QStringLiteral("its section table is damaged"));
    // Both factors are 16-bit values, so the product cannot overflow.
    const QByteArray sections = elf.ReadAt(sectionTable, entrySize * sectionCount);
    for (uint64_t i = 0; i < sectionCount; ++i) {
        const qsizetype entry = qsizetype(i * entrySize);
        if (elf.Number(sections, entry + 4, 4) != cSectionTypeNote) continue;
        const uint64_t offset = elf.Number(sections, entry + (is64 ? 0x18 : 0x10), word);
        const uint64_t size = elf.Number(sections, entry + (is64 ? 0x20 : 0x14), word);
        if (size > cMaxNoteSection) continue;
        // A section without a version gives 0, and the loop goes on to the next note section.
        if (const int64_t version = VersionInNotes(elf, elf.ReadAt(offset, size))) return version;
    }
    return 0;
}

InterfacePtr<IInterfaceList> CreateInterfaceList() {
    return InterfacePtr<IInterfaceList>(new TInterfaceList);
}

bool FolderAge(const QString& Folder, TDateTime& Age) {
    const QFileInfo info(Folder);
    if (!info.isDir()) return false;
    // A folder's time changes when entries are added, removed or renamed in it, not when the
    // contents of a file in it are edited. Age keeps its value when Folder is not a folder.
    Age = TDateTime::FromQDateTime(info.lastModified().toLocalTime());
    return true;
}

// Looks in the folder itself before going down into each subfolder in turn, and stops at the first
// hit. FoundPath is emptied first, so it must not be the same variable as FileName or Folder.
bool FindFileInFolderBranch(const QString& FileName, QString& FoundPath, const QString& Folder) {
    FoundPath.clear();
    const QString f = WithSlash(Folder);
    if (IsFullPathToExistingFile(f + FileName)) {
        FoundPath = f + FileName;
        return true;
    }
    for (const QFileInfo& sub : Entries(f, QDir::Dirs))
        if (FindFileInFolderBranch(FileName, FoundPath, f + sub.fileName())) return true;
    return false;
}

// Compares against the listed names instead of asking for the path, so StoredName carries the
// spelling on disk, which may differ from FileName where StringsEqual accepts it.
bool FindFileInFolderBranch_ReturnStoredName(const QString& FileName, const QString& Folder,
                                             QString& StoredName) {
    StoredName.clear();
    const QString f = WithSlash(Folder);
    for (const QFileInfo& entry : Entries(f, QDir::Files)) {
        if (StringsEqual(entry.fileName(), FileName)) {
            StoredName = f + entry.fileName();
            return true;
        }
    }
    for (const QFileInfo& sub : Entries(f, QDir::Dirs))
        if (FindFileInFolderBranch_ReturnStoredName(FileName, f + sub.fileName(), StoredName)) return true;
    return false;
}

// Takes files and folders alike, one level deep.
void GetAllFilePathsInDirectory(const QString& Folder, TStringList& List) {
    const QString f = WithSlash(Folder);
    for (const QFileInfo& entry : Entries(f, QDir::AllEntries))
        List.Add(f + entry.fileName());
}

// The files of a folder come before those of its subfolders.
void GetAllFilePathsInFolder(const QString& Folder, bool Recursive, TStringList& List) {
    const QString f = WithSlash(Folder);
    for (const QFileInfo& entry : Entries(f, QDir::Files))
        List.Add(f + entry.fileName());
    if (Recursive)
        for (const QFileInfo& sub : Entries(f, QDir::Dirs))
            GetAllFilePathsInFolder(f + sub.fileName(), true, List);
}

void GetAllFolderPathsInFolder(const QString& Folder, bool Recursive, TStringList& List) {
    const QString f = WithSlash(Folder);
    // Listed once and used twice: the direct subfolders are added together before the descent, so
    // the order is a, b, a/x, b/y.
    const QFileInfoList subs = Entries(f, QDir::Dirs);
    for (const QFileInfo& sub : subs)
        List.Add(f + sub.fileName());
    if (Recursive)
        for (const QFileInfo& sub : subs)
            GetAllFolderPathsInFolder(f + sub.fileName(), true, List);
}

bool GetSingleExistingFileName(const QString& Title, const QString& Filter, QString& FileName) {
    // The text pairs a description with its mask, split by "|"; an empty Filter offers every file.
    const QString filter = Filter.isEmpty() ? QStringLiteral("All files (*.*)|*.*") : Filter;
    FileName = RunOpenFileDialog(Title, filter);
    return !FileName.isEmpty();
}

void FillListToFull(TStringList& List, int32_t Count, bool CopyLast) {
    // With CopyLast, the list a, b and a Count of 4 become a, b, b, b. An empty list has no last
    // line to copy, so its first addition is empty text.
    while (List.Count() < Count)
        List.Add(CopyLast && List.Count() > 0 ? List.Strings(List.Count() - 1) : QString());
    // The lower limit of 0 matters for a negative Count: without it the loop would go on deleting
    // from an empty list.
    while (List.Count() > std::max(Count, 0))
        List.Delete(List.Count() - 1);
}

void ReverseList(TStringList& List) {
    const int count = List.Count();
    // Swaps pairs from the two ends towards the middle; with an odd count the middle line stays
    // where it is.
    for (int i = 0; i < count / 2; ++i) {
        const QString s = List.Strings(i);
        List.Put(i, List.Strings(count - 1 - i));
        List.Put(count - 1 - i, s);
    }
}

int64_t CopyStreamIntoMemoryStream(TMemoryStream& Target, TStream& Source, int64_t Count) {
    // The copy begins at the target's present position. The size is set first so that it ends
    // right after the copied bytes: at position 10 with a Count of 5 it is 15. A Count of 0
    // reserves room for the whole source.
    const int64_t position = Target.Position();
    Target.SetSize(position + (Count == 0 ? Source.Size() : Count));
    // Put back because resizing a stream may move its position.
    Target.SetPosition(position);
    return Target.CopyFrom(Source, Count);
}
