// Document kinds: the host's kind texts ("SCH", "PCBPROJECT") against the model's object
// kinds, the kind of a file on disk (the host, then the import servers, then the
// extension), and small file and text routines of the model: document lines, display
// paths inside container files, plural words, unique ids, kind names.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/IniFiles.h"
#include "platform/StringList.h"

namespace atlasdesk {

int32_t DocumentKindToObjectId(const QString& Kind);
QString ObjectIdToDocumentKind(int32_t ObjectId);
QString GetDocumentKindOfFile(const QString& Path);
// While one lives, GetDocumentKindOfFile answers a path asked before without asking the
// host, the router and the importers again: a workspace load asks the kind of each project
// and document file several times over (whether it is a project, how to open it, which
// document to make, how the panel shows it), and the router and the importers are looked
// for once. Only for the scope's life, so the next load asks afresh and sees a changed
// extension table, a file that changed its kind or a server that came or went. Scopes
// nest; the outermost one decides. Used on the thread that reads projects, while nothing
// rewrites the files asked after.
class TDocumentKindScope {
public:
    TDocumentKindScope();
    ~TDocumentKindScope();
    TDocumentKindScope(const TDocumentKindScope&) = delete;
    TDocumentKindScope& operator=(const TDocumentKindScope&) = delete;

private:
    bool FOuter = false;
};
// The host's own kind of the file (empty when the host does not answer), remembered as
// GetDocumentKindOfFile remembers its answers.
QString GetClientDocumentKindOfFile(const QString& Path);
int32_t GetObjectIdOfFile(const QString& Path);
// The same, with the file's kind as GetDocumentKindOfFile answers it, for a caller that
// needs both: one question of the scope's memory (or of the host, outside a scope).
int32_t GetObjectIdOfFile(const QString& Path, QString& Kind);
bool IsProjectObjectId(int32_t ObjectId);
bool IsProjectFile(const QString& Path);
bool IsProjectGroupFile(const QString& Path);
QString GetDocumentKindDescription(const QString& Kind);
QString GetDocumentKindDescriptionOfFile(const QString& Path);
bool DocumentHasKindClass(const QString& Path, const QString& ClassName);
bool IsSearchPathDocument(const QString& Path);
bool VfsFileExists(const QString& Path);
QString GetVfsDisplayPath(const QString& Path);
QString ExtractFileNameWithoutExt(const QString& Path);
// Raises EFileError when the file cannot be read.
void ReadTextFileLines(const QString& Path, TStringList& Lines);
void ReadOpenDocumentLines(const QString& Path, TStringList& Lines);
void ReadDocumentLines(const QString& Path, TStringList& Lines);
QString PluralizeWord(const QString& Word);
// Eight letters "A" to "Y" from a generator seeded once per process.
QString GenerateUniqueId();
int32_t ObjectKindNameToObjectId(const QString& KindName);

// Reads values of any length (the platform's reader keeps the whole line).
using TIniFile = ::TIniFile;

} // namespace atlasdesk
