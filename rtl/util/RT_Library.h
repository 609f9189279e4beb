// Library identifiers: where a library item comes from, as the library file (named in one
// of four forms) optionally followed by "/" and a database table name.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

// Declared with the client interfaces (idl/ClientServerInterfaces.h), which callers include
// for the members: eLibIdentifierKind_Any, _NameNoType, _NameWithType, _FullPath.
enum TLibIdentifierKind : int;

// The document kind the client reports for a path ("INTLIBRARY", "DATABASELIB",
// "UNKNOWN..."). A module may set a function of its own (one that remembers answers, say);
// where none is set the fallback answers, which the client binding installs in every copy
// of the runtime to ask the module's client. Without an answer (no function, no client, or
// a client that names no kind) no path is a library of a kind, and identifiers are
// classified by whether their name has an extension. Each returns the previous function.
using TDocumentKindFunction = std::function<QString(const QString& DocumentPath)>;
TDocumentKindFunction SetDocumentKindFunction(TDocumentKindFunction Function);
TDocumentKindFunction SetDocumentKindFallback(TDocumentKindFunction Function);

bool IsIntLibrary(const QString& LibraryPath);
bool IsDBLibrary(const QString& LibraryPath);
// By extension alone: ".DesignLib".
bool IsDesignLibraryFile(const QString& FileName);
bool IsCompositeLibrary(const QString& LibraryPath);

// The identifier of a library in the given form; for a database library a non-empty
// identifier is followed by "/" and the table name (when there is one).
QString CalculateLibraryIdentifier(TLibIdentifierKind Kind, const QString& LibraryPath,
                                   const QString& DatabaseTableName);
// The same library (and table) named in another form.
QString ConvertLibraryIdentifier(TLibIdentifierKind NewKind, const QString& Identifier);
// The member whose display name equals Text (ASCII case ignored); DefaultKind otherwise.
TLibIdentifierKind GetLibIdentifierKindFromString(const QString& Text, TLibIdentifierKind DefaultKind);
// The display name of a kind ("Any", "Library Name Only", ...); empty for an unknown value.
QString GetLibIdentifierKindDisplayName(TLibIdentifierKind Kind);
// The form an identifier is written in.
TLibIdentifierKind GetLibIdentifierKindFromIdentifier(const QString& Identifier);
// Equal kinds other than Any compare the texts without ASCII case; otherwise Kind1 - Kind2.
int32_t CompareLibraryIdentifiers(TLibIdentifierKind Kind1, const QString& Identifier1,
                                  TLibIdentifierKind Kind2, const QString& Identifier2);
