/*
 * Keeps local working copies of the repository folders that a database library lists on its search
 * path. An update splits the path into entries, maps each entry to a folder below the base folder,
 * and checks it out there or updates it, depending on what is already on disk. No state is held
 * between calls: the folders themselves record what has been fetched.
 */
#include "libraries/stavewick/VcsManager.h"

#include <QDir>
#include <QFileInfo>

#include "libraries/stavewick/SvnClient.h"
#include "platform/SettingsRoot.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace stavewick {

QStringList SearchPathEntries(const QString& APath) {
    QStringList entries;
    QString entry;
    bool quoted = false;
    // Adds the entry gathered so far, unless it is blank, and starts the next. Quotes are dropped
    // and only shield semicolons: "'a;b'; c" gives "a;b" and "c", while " ; " gives nothing.
    const auto keep = [&] {
        if (!entry.trimmed().isEmpty()) entries << entry.trimmed();
        entry.clear();
    };
    for (const QChar c : APath) {
        if (c == u'\'')
            quoted = !quoted;
        else if (c == u';' && !quoted)
            keep();
        else
            entry += c;
    }
    // The last entry has no semicolon after it to end it.
    keep();
    return entries;
}

bool TVcsManager::CheckDatabaseLibrary(const InterfacePtr<IInterface>& ALibrary) {
    InterfacePtr<ISVNDatabaseLibDocument> library;
    return Supports(ALibrary, library) && !library->GetRepositoryURL().isEmpty();
}

void TVcsManager::UpdateDatabaseLibrary(const InterfacePtr<IInterface>& ALibrary) {
    InterfacePtr<ISVNDatabaseLibDocument> library;
    if (!Supports(ALibrary, library)) return;
    const QString repository = library->GetRepositoryURL();
    const QStringList entries = SearchPathEntries(library->GetLibrarySearchPath());
    // An update with nothing to fetch says so rather than leaving the user to wonder.
    if (repository.isEmpty())
        throw ESvnError(QStringLiteral("The library names no repository: set it in the library's options."));
    if (entries.isEmpty())
        throw ESvnError(QStringLiteral("The library lists no folder of its repository to update: its library "
                                       "search path is empty."));
    QStringList failures;
    TSvnClient client;
    for (const QString& entry : entries) {
        const QString folder = GetBaseFolder() + GetWorkingFolder(entry, repository);
        try {
            // Subversion keeps its records in ".svn" at the top of a working copy, so this folder
            // tells an earlier checkout from a first visit.
            if (QFileInfo(folder + QStringLiteral("/.svn")).isDir()) {
                client.Update(folder);
            } else {
                QDir().mkpath(folder);
                client.Checkout(entry, folder);
            }
        } catch (const Exception& e) {
            // The reason is noted and the loop goes on, so one unreachable entry does not keep the
            // later ones from being fetched.
            failures << entry + QStringLiteral(": ") + e.Message();
        }
    }
    if (!failures.isEmpty()) throw ESvnError(failures.join(u'\n'));
}

QString TVcsManager::GetBaseFolder() {
    const QString base = SettingsRoot() + QStringLiteral("/VersionControl");
    QDir().mkpath(base);
    return base;
}

QString TVcsManager::GetWorkingFolder(const QString& AEntry, const QString& ARepositoryURL) {
    QString repository = ARepositoryURL;
    while (repository.endsWith(u'/'))
        repository.chop(1);
    const QString name = repository.section(u'/', -1);
    QString below =
        AEntry.startsWith(repository) ? AEntry.mid(repository.size()) : u'/' + AEntry.section(u'/', -1);
    if (!below.isEmpty() && !below.startsWith(u'/')) below.prepend(u'/');
    // No entry reaches outside the base folder.
    if (name == QLatin1String("..") || below.split(u'/').contains(QStringLiteral("..")))
        throw ESvnError(QStringLiteral("The search path entry %1 leaves its repository.").arg(AEntry));
    return u'/' + name + below;
}

} // namespace stavewick
