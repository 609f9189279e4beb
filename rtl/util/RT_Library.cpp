/*
 * Tells what kind of library a path names and rewrites library identifiers as a bare name, a name
 * with extension or a full path. Integrated and database libraries are recognised by asking one of
 * two replaceable callbacks through AskDocumentKind, design libraries by extension alone. A
 * conversion splits the identifier into library and table and builds it again in the new form.
 * Answers are not remembered here, so a newly set callback counts from the next question on.
 */
#include "rtl/util/RT_Library.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "rtl/idl/ClientServerInterfaces.h"

namespace {

TDocumentKindFunction& DocumentKindFunction() {
    // Built on the first call, so a setter may run during the static initialisation of another
    // unit. The reference lets the setters exchange the function in place.
    static TDocumentKindFunction function;
    return function;
}

TDocumentKindFunction& DocumentKindFallback() {
    static TDocumentKindFunction function;
    return function;
}

// The set function's answer, else the fallback's when it names a kind; none else.
std::optional<QString> AskDocumentKind(const QString& path) {
    // A set function has the last word: its answer is passed on even when empty, and the fallback
    // is not asked.
    if (const TDocumentKindFunction& function = DocumentKindFunction()) return function(path);
    if (const TDocumentKindFunction& fallback = DocumentKindFallback()) {
        QString kind = fallback(path);
        // An empty kind counts as no answer here, so that GetLibIdentifierKindFromIdentifier goes
        // by the extension instead.
        if (!kind.isEmpty()) return kind;
    }
    return std::nullopt;
}

QString DocumentKind(const QString& path) {
    return AskDocumentKind(path).value_or(QString());
}

char16_t UpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

// Ordinal comparison with ASCII letters folded to upper case: negative, 0 or positive.
int32_t CompareTextAscii(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        // Folding upwards sorts "_" after the letters: "A_" against "ab" gives 0x5F - 0x42 = 29.
        const int32_t ca = UpperAscii(a[i].unicode());
        const int32_t cb = UpperAscii(b[i].unicode());
        if (ca != cb) return ca - cb;
    }
    // With an equal beginning the shorter text comes first: "Lib" against "Library" gives 3 - 7 =
    // -4.
    return static_cast<int32_t>(a.size() - b.size());
}

bool SameTextAscii(const QString& a, const QString& b) {
    return a.size() == b.size() && CompareTextAscii(a, b) == 0;
}

// Library paths arrive in either form: "/" here, "\" (and drive colons) from stored texts.
qsizetype FileNameStart(const QString& path) {
    qsizetype i = path.size();
    while (i > 0 && path[i - 1] != u'/' && path[i - 1] != u'\\' && path[i - 1] != u':')
        --i;
    // 0 when there is no separator; the full length when the path ends in one, which makes the
    // file name empty.
    return i;
}

QString ExtractFileName(const QString& path) {
    return path.mid(FileNameStart(path));
}

QString ExtractFileExt(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    // A dot in a folder name does not count: in "C:\v1.2\Parts" the last dot is at 5 and the name
    // starts at 8. A missing dot (-1) fails the same test.
    return dot >= FileNameStart(path) ? path.mid(dot) : QString();
}

QString WithoutExtension(const QString& name) {
    const QString ext = ExtractFileExt(name);
    return name.left(name.size() - ext.size());
}

bool IsAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A drive letter and colon, a network share, or a path from the file system's root.
bool HasDrive(const QString& part) {
    if (part.size() >= 2 && IsAsciiLetter(part[0]) && part[1] == u':') return true;
    return part.startsWith(u'/') || part.startsWith(QLatin1String("\\\\"));
}

// The library part and the table name of an identifier. The table follows the first "/";
// but an identifier that is a path from the root has "/" between its folders too, so there
// the table follows the first "/" after which the text before it is a database library.
std::pair<QString, QString> SplitIdentifier(const QString& identifier) {
    if (identifier.startsWith(u'/')) {
        // Starts behind the root slash and asks for the kind of each longer prefix: for
        // "/lib/Parts.DBLib/Resistors" first "/lib", then "/lib/Parts.DBLib", which leaves
        // "Resistors" as the table.
        for (qsizetype i = identifier.indexOf(u'/', 1); i > 0; i = identifier.indexOf(u'/', i + 1))
            if (IsDBLibrary(identifier.left(i))) return {identifier.left(i), identifier.mid(i + 1)};
        return {identifier, QString()};
    }
    const qsizetype slash = identifier.indexOf(u'/');
    if (slash < 0) return {identifier, QString()};
    // Later slashes stay in the table name.
    return {identifier.left(slash), identifier.mid(slash + 1)};
}

struct TKindName {
    TLibIdentifierKind Kind;
    const char* Name;
};
// Read in both directions, so a display name turns back into the kind it was made from.
const TKindName cKindNames[] = {
    {eLibIdentifierKind_Any, "Any"},
    {eLibIdentifierKind_NameNoType, "Library Name Only"},
    {eLibIdentifierKind_NameWithType, "Library Name And Type"},
    {eLibIdentifierKind_FullPath, "Library Full Path"},
};

} // namespace

TDocumentKindFunction SetDocumentKindFunction(TDocumentKindFunction Function) {
    // The caller gets the former function and can put it back later; an empty one clears the
    // setting.
    return std::exchange(DocumentKindFunction(), std::move(Function));
}

TDocumentKindFunction SetDocumentKindFallback(TDocumentKindFunction Function) {
    return std::exchange(DocumentKindFallback(), std::move(Function));
}

bool IsIntLibrary(const QString& LibraryPath) {
    return SameTextAscii(DocumentKind(LibraryPath), QStringLiteral("INTLIBRARY"));
}

bool IsDBLibrary(const QString& LibraryPath) {
    const QString kind = DocumentKind(LibraryPath);
    return SameTextAscii(kind, QStringLiteral("DATABASELIB")) ||
           SameTextAscii(kind, QStringLiteral("SVNDATABASELIB"));
}

bool IsDesignLibraryFile(const QString& FileName) {
    return SameTextAscii(ExtractFileExt(FileName), QStringLiteral(".DesignLib"));
}

bool IsCompositeLibrary(const QString& LibraryPath) {
    return IsIntLibrary(LibraryPath) || IsDBLibrary(LibraryPath) || IsDesignLibraryFile(LibraryPath);
}

QString CalculateLibraryIdentifier(TLibIdentifierKind Kind, const QString& LibraryPath,
                                   const QString& DatabaseTableName) {
    QString result;
    switch (Kind) {
    case eLibIdentifierKind_NameNoType:
        result = WithoutExtension(ExtractFileName(LibraryPath));
        break;
    case eLibIdentifierKind_NameWithType:
        result = ExtractFileName(LibraryPath);
        break;
    case eLibIdentifierKind_FullPath:
        result = LibraryPath;
        break;
    // Any and unknown kinds give an empty identifier, to which no table is added either.
    default:
        break;
    }
    // The kind is asked of the whole path, since the shortened name may no longer tell it.
    // "C:\Lib\Parts.DBLib" with table "Resistors" becomes "Parts/Resistors" as a bare name.
    if (!result.isEmpty() && !DatabaseTableName.isEmpty() && IsDBLibrary(LibraryPath))
        result += u'/' + DatabaseTableName;
    return result;
}

QString ConvertLibraryIdentifier(TLibIdentifierKind NewKind, const QString& Identifier) {
    const auto [library, table] = SplitIdentifier(Identifier);
    // Parts that the old form lacks are not looked up: "Parts" converted to a full path stays
    // "Parts". The table is kept only if the library part is itself answered to be a database
    // library.
    return CalculateLibraryIdentifier(NewKind, library, table);
}

TLibIdentifierKind GetLibIdentifierKindFromString(const QString& Text, TLibIdentifierKind DefaultKind) {
    for (const TKindName& entry : cKindNames)
        if (SameTextAscii(Text, QLatin1String(entry.Name))) return entry.Kind;
    return DefaultKind;
}

QString GetLibIdentifierKindDisplayName(TLibIdentifierKind Kind) {
    for (const TKindName& entry : cKindNames)
        if (entry.Kind == Kind) return QLatin1String(entry.Name);
    return QString();
}

TLibIdentifierKind GetLibIdentifierKindFromIdentifier(const QString& Identifier) {
    const QString library = SplitIdentifier(Identifier).first;
    if (library.isEmpty()) return eLibIdentifierKind_Any;
    if (HasDrive(library)) return eLibIdentifierKind_FullPath;
    const std::optional<QString> kind = AskDocumentKind(library);
    if (!kind)
        return ExtractFileExt(library).isEmpty() ? eLibIdentifierKind_NameNoType
                                                 : eLibIdentifierKind_NameWithType;
    // Seven characters are compared, so anything may follow "UNKNOWN" in the kind.
    return SameTextAscii(kind->left(7), QStringLiteral("UNKNOWN")) ? eLibIdentifierKind_NameNoType
                                                                   : eLibIdentifierKind_NameWithType;
}

int32_t CompareLibraryIdentifiers(TLibIdentifierKind Kind1, const QString& Identifier1,
                                  TLibIdentifierKind Kind2, const QString& Identifier2) {
    if (Kind1 == Kind2 && Kind1 != eLibIdentifierKind_Any) return CompareTextAscii(Identifier1, Identifier2);
    // Two identifiers of kind Any end here too and compare equal whatever their texts.
    return static_cast<int32_t>(Kind1) - static_cast<int32_t>(Kind2);
}
