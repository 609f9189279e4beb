// The desktop's file associations in place of the registry's file classes: one
// shared-mime-info package of our own under $XDG_DATA_HOME/mime/packages declares a MIME
// type per file type with the globs of its extensions, a desktop entry under
// $XDG_DATA_HOME/applications starts the program with the file, and the defaults of
// $XDG_CONFIG_HOME/mimeapps.list name that entry. A type is in place when all three agree.
// Turning a type's last extension off takes out only what we wrote: the type leaves our
// package and our entry, and the default that was there before ours comes back.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>

#include "platform/Exception.h"

RACKMERE_DECLARE_EXCEPTION(EDesktopAssociationsError, Exception)

// A desktop entry's argument in double quotes, with '"', '`', '$' and '\' escaped and the
// backslash escaped once more as every string value of an entry is.
QString DesktopEntryQuotedArgument(const QString& Text);

struct TDesktopFileType {
    QString Extension; // without the dot, as the user writes it
    QString MimeType;  // our own type, e.g. "application/x-varnox-varnoxschematicdocument"
    QString Description;
    QString IconName;
};

struct TDesktopAssociationChange {
    TDesktopFileType Type;
    bool On = false;
};

class TDesktopAssociations {
public:
    // EntryName is the desktop entry's file name ("varnox-rackmere.desktop"); Program the
    // executable it starts with the file.
    TDesktopAssociations(QString EntryName, QString ApplicationName, QString Program);

    // $XDG_DATA_HOME and $XDG_CONFIG_HOME, or their defaults below the home folder; a
    // relative value is ignored, as the desktop ignores it.
    static QString DataHome();
    static QString ConfigHome();
    QString PackagePath() const;
    QString EntryPath() const;
    QString MimeAppsPath() const;

    bool IsRegistered(const TDesktopFileType& Type) const;
    // Writes every change, then rebuilds the MIME database once. Raises
    // EDesktopAssociationsError when a file cannot be written or the database not rebuilt;
    // what was written before stays.
    void Apply(const std::vector<TDesktopAssociationChange>& Changes) const;

    // The MIME types that other packages of this system give files of that extension.
    static QStringList SystemTypesOf(const QString& Extension);
    // "application/x-<vendor>-" + the type name in lower case.
    static QString MimeTypeFor(const QString& Vendor, const QString& TypeName);

private:
    QString FEntryName;
    QString FApplicationName;
    QString FProgram;
};
