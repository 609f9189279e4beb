// File kinds: the editor name of a file from its extension, from the table
// System/FileExtensions.Txt beside the executable and, for libraries and PDF files,
// from the file's first bytes.
#pragma once

#include <memory>
#include <vector>

#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/TextCase.h"

namespace rackmere {

struct TFileExtensionMapping {
    QString Extension; // without dot
    QString EditorName;
};

// A window kind of the section "WindowKinds": the server that edits documents of the kind,
// the caption and extension a new window's name is made of, and the save descriptions
// ("Description (*.Ext;*.Other)") its save dialog offers; its description, in the singular,
// from the section "WindowKindDescriptions" ("Schematic Document"), empty when it has none.
struct TWindowKindRecord {
    QString Name;
    QString ServerName;
    QString Description;
    QString NewWindowCaption;
    QString NewWindowExtension; // without dot
    QStringList SaveDescriptions;
    QStringList Classes; // window-kind classes ("ControlPanel", ...)
};

class TFileExtensionManager {
public:
    // Reads <AProgramFolder>/System/FileExtensions.Txt when it exists.
    explicit TFileExtensionManager(const QString& AProgramFolder);

    const QString& DefaultEditorName() const { return FDefaultEditorName; }
    // The editor name of the extension (without dot); empty when the table lacks it.
    QString EditorNameOfExtension(const QString& AExtension) const;
    // The extension of the first mapping of the editor name; empty when none.
    QString ExtensionOfEditorName(const QString& AEditorName) const;
    // The file's editor name; with ASniff a textual file of an unknown kind is "TEXT".
    QString GetFileEditorName(const QString& AFileName, bool ASniff) const;
    // The window kind of that name (ignoring case); nil when the table has none.
    const TWindowKindRecord* WindowKindByName(const QString& AName) const;
    const std::vector<TWindowKindRecord>& WindowKinds() const { return FWindowKinds; }

private:
    void Add(const QString& AExtension, const QString& AEditorName);

    QString FDefaultEditorName = QStringLiteral("TEXT");
    // The editor name of each extension ignoring case, the first mapping of it winning: the
    // kind of every file opened or listed is asked through it.
    QHash<TNameKey, QString> FEditorNameByExtension;
    std::vector<TFileExtensionMapping> FByEditorName; // sorted, ignoring case
    std::vector<TWindowKindRecord> FWindowKinds;      // in the file's order
};

// The program's table, created when the program initialises.
void FileExtensions_Create(const QString& AProgramFolder);
void FileExtensions_Free();
TFileExtensionManager* FileExtensionManager();

// The header of a file as its kind is told from it: 256 bytes, from the stream
// "FileHeader" of a compound file (after 4 bytes), else the file's first bytes.
QByteArray GetFileHeader(const QString& AFileName);

} // namespace rackmere
