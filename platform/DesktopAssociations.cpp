/*
 * Makes a program the default opener of file types through the freedesktop files in the user's own
 * folders. Apply merges the changes into the MIME package, writes the desktop entry, sets the
 * defaults in mimeapps.list and then runs update-mime-database. The order counts, because the
 * entry and the defaults are derived from the finished package. Defaults that get displaced are
 * kept in a separate list and put back when a type is given up. IsRegistered reads the package,
 * the entry and the defaults afresh and compares them with what Apply writes.
 */
#include "platform/DesktopAssociations.h"

#include <map>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/AtomicFile.h"

namespace {

// One type of our package.
struct TPackageType {
    QString Comment;
    QString Icon;
    QStringList Globs; // "*.ext"
};
using TPackage = std::map<QString, TPackageType>;

QString Glob(const QString& Extension) {
    return QStringLiteral("*.") + Extension;
}

QString EnvFolder(const char* Name, const QString& Default) {
    // A relative path counts as unset, as the XDG base directory rules ask.
    const QString value = qEnvironmentVariable(Name);
    return value.isEmpty() || QDir::isRelativePath(value) ? QDir::homePath() + Default : value;
}

QByteArray ReadAll(const QString& Path) {
    QFile file(Path);
    // A missing or unreadable file gives the same empty bytes as an empty one; callers take that
    // as nothing registered yet.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the comment without a language, the icon name and the glob patterns of each type. Other
// content is skipped, and so is gone from the file once Apply has written the package back.
TPackage ReadPackage(const QString& Path) {
    TPackage package;
    QXmlStreamReader xml(ReadAll(Path));
    QString current;
    while (!xml.atEnd()) {
        // False at an end tag too, which is why the loop goes on until atEnd(). The children of a
        // mime-type are met one by one and belong to the type last stored in current.
        if (!xml.readNextStartElement()) continue;
        const QStringView name = xml.name();
        if (name == u"mime-info") continue;
        if (name == u"mime-type") {
            current = xml.attributes().value(QLatin1String("type")).toString();
            package[current];
            continue;
        }
        // An element ahead of the first mime-type has no type to belong to.
        if (current.isEmpty()) {
            xml.skipCurrentElement();
            continue;
        }
        if (name == u"comment" && xml.attributes().value(QLatin1String("xml:lang")).isEmpty())
            package[current].Comment = xml.readElementText();
        else if (name == u"icon")
            package[current].Icon = xml.attributes().value(QLatin1String("name")).toString(),
            xml.skipCurrentElement();
        else if (name == u"glob")
            package[current].Globs << xml.attributes().value(QLatin1String("pattern")).toString(),
                xml.skipCurrentElement();
        else
            xml.skipCurrentElement();
    }
    return package;
}

QByteArray WritePackage(const TPackage& Package) {
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    for (const auto& [type, entry] : Package) {
        xml.writeStartElement(QStringLiteral("mime-type"));
        xml.writeAttribute(QStringLiteral("type"), type);
        xml.writeTextElement(QStringLiteral("comment"), entry.Comment);
        if (!entry.Icon.isEmpty()) {
            xml.writeEmptyElement(QStringLiteral("icon"));
            xml.writeAttribute(QStringLiteral("name"), entry.Icon);
        }
        for (const QString& glob : entry.Globs) {
            xml.writeEmptyElement(QStringLiteral("glob"));
            xml.writeAttribute(QStringLiteral("pattern"), glob);
            // Above the system's own globs of the same pattern.
            xml.writeAttribute(QStringLiteral("weight"), QStringLiteral("80"));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

// The lines of an ini-style file by section, in order, keeping everything we do not touch
// byte for byte (a line that is not UTF-8 stays as it was).
struct TKeyFile {
    QList<QByteArray> Lines;
    static TKeyFile Read(const QString& Path) {
        TKeyFile file;
        const QByteArray text = ReadAll(Path);
        if (!text.isEmpty()) file.Lines = text.split('\n');
        // The newline at the end of the file splits off an empty last line. It is dropped here
        // because Data() puts one newline back.
        while (!file.Lines.isEmpty() && file.Lines.last().isEmpty())
            file.Lines.removeLast();
        return file;
    }
    static bool IsSection(const QByteArray& Line) { return Line.startsWith('['); }
    // The first line that equals the whole header, or -1.
    qsizetype SectionStart(const QString& Section) const { return Lines.indexOf(('[' + Section + ']').toUtf8()); }
    qsizetype KeyLine(const QString& Section, const QString& Key) const {
        const qsizetype start = SectionStart(Section);
        if (start < 0) return -1;
        const QByteArray key = Key.toUtf8();
        // The search stops at the next header, so the same key in another section is not taken. A
        // line without '=' never counts as a key.
        for (qsizetype i = start + 1; i < Lines.size() && !IsSection(Lines[i]); ++i)
            if (Lines[i].left(Lines[i].indexOf('=')).trimmed() == key && Lines[i].contains('=')) return i;
        return -1;
    }
    QString Value(const QString& Section, const QString& Key) const {
        const qsizetype line = KeyLine(Section, Key);
        // Cut at the first '=', so the value may contain more of them. A missing key and an empty
        // value both come out empty, and callers treat them alike.
        return line < 0 ? QString() : QString::fromUtf8(Lines[line].mid(Lines[line].indexOf('=') + 1).trimmed());
    }
    void SetValue(const QString& Section, const QString& Key, const QString& Value) {
        const QByteArray text = (Key + u'=' + Value).toUtf8();
        const qsizetype line = KeyLine(Section, Key);
        if (line >= 0) {
            Lines[line] = text;
            return;
        }
        qsizetype start = SectionStart(Section);
        if (start < 0) {
            // A section that does not exist yet is added at the end of the file.
            Lines << ('[' + Section + ']').toUtf8();
            start = Lines.size() - 1;
        }
        qsizetype end = start + 1;
        while (end < Lines.size() && !IsSection(Lines[end]))
            ++end;
        // Steps back over blank lines, so the new key joins its section and the gap before the
        // next header stays. With the header at 0, a key at 1, a blank at 2 and the next header at
        // 3, end goes from 3 back to 2.
        while (end > start + 1 && Lines[end - 1].trimmed().isEmpty())
            --end;
        Lines.insert(end, text);
    }
    void Remove(const QString& Section, const QString& Key) {
        if (const qsizetype line = KeyLine(Section, Key); line >= 0) Lines.removeAt(line);
    }
    QByteArray Data() const { return Lines.join('\n') + '\n'; }
};

const QString cDefaults = QStringLiteral("Default Applications");

void Save(const QString& Path, const QByteArray& Data) {
    try {
        // The temporary file of the save is made in the target's folder, so the folder has to
        // exist first.
        if (!QDir().mkpath(QFileInfo(Path).absolutePath()))
            throw EDesktopAssociationsError(QStringLiteral("The folder of %1 cannot be made.").arg(Path));
        SaveFileAtomically(Path, Data);
    } catch (const EDesktopAssociationsError&) {
        throw;
    } catch (const std::exception& e) {
        throw EDesktopAssociationsError(
            QStringLiteral("%1 cannot be written: %2").arg(Path, QString::fromUtf8(e.what())));
    }
}

// A desktop entry's Exec argument: as it is when it holds no character the entry's rules
// reserve (simple readers of entries take the first word as it stands), else quoted.
QString ExecArgument(const QString& Program) {
    // A path such as /opt/my app/run fails the match because of its space and is quoted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9/._+-]+$"));
    return plain.match(Program).hasMatch() ? Program : DesktopEntryQuotedArgument(Program);
}

} // namespace

// Two layers of escaping: the loop escapes for the quoted argument, then every backslash is
// doubled for the string value that holds it. So a$b becomes a\$b and then "a\\$b", and a single
// backslash ends up as four. Doubling first would leave the backslashes added by the loop single.
QString DesktopEntryQuotedArgument(const QString& Text) {
    QString escaped;
    for (const QChar c : Text) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') escaped += u'\\';
        escaped += c;
    }
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + escaped + u'"';
}

TDesktopAssociations::TDesktopAssociations(QString EntryName, QString ApplicationName, QString Program)
    : FEntryName(std::move(EntryName))
    , FApplicationName(std::move(ApplicationName))
    , FProgram(std::move(Program)) {}

QString TDesktopAssociations::DataHome() {
    return EnvFolder("XDG_DATA_HOME", QStringLiteral("/.local/share"));
}

QString TDesktopAssociations::ConfigHome() {
    return EnvFolder("XDG_CONFIG_HOME", QStringLiteral("/.config"));
}

QString TDesktopAssociations::PackagePath() const {
    // Only the last suffix goes: org.example.App.desktop gives org.example.App.xml.
    return DataHome() + QStringLiteral("/mime/packages/") + QFileInfo(FEntryName).completeBaseName() +
           QStringLiteral(".xml");
}

QString TDesktopAssociations::EntryPath() const {
    return DataHome() + QStringLiteral("/applications/") + FEntryName;
}

QString TDesktopAssociations::MimeAppsPath() const {
    return ConfigHome() + QStringLiteral("/mimeapps.list");
}

QString TDesktopAssociations::MimeTypeFor(const QString& Vendor, const QString& TypeName) {
    return QStringLiteral("application/x-%1-%2").arg(Vendor.toLower(), TypeName.toLower());
}

QStringList TDesktopAssociations::SystemTypesOf(const QString& Extension) {
    QStringList types;
    const QString probe = QStringLiteral("file.") + Extension;
    // Only the name is matched, so the probe file need not exist. Types with the prefix tested
    // below are left out of the answer.
    for (const QMimeType& type : QMimeDatabase().mimeTypesForFileName(probe))
        if (!type.name().startsWith(QLatin1String("application/x-varnox-"))) types << type.name();
    return types;
}

// True only when the package, the desktop entry and the defaults all agree. Glob, description and
// icon are compared without regard to case, the rest exactly.
bool TDesktopAssociations::IsRegistered(const TDesktopFileType& Type) const {
    const TPackage package = ReadPackage(PackagePath());
    const auto found = package.find(Type.MimeType);
    if (found == package.end()) return false;
    if (!found->second.Globs.contains(Glob(Type.Extension), Qt::CaseInsensitive)) return false;
    if (found->second.Comment.trimmed().compare(Type.Description, Qt::CaseInsensitive) != 0) return false;
    if (found->second.Icon.compare(Type.IconName, Qt::CaseInsensitive) != 0) return false;
    const TKeyFile entry = TKeyFile::Read(EntryPath());
    // Built with the same ExecArgument as in Apply, so the two texts can be compared without
    // unescaping. A program at another path makes the answer false until the entry is written
    // again.
    if (entry.Value(QStringLiteral("Desktop Entry"), QStringLiteral("Exec")) !=
        ExecArgument(FProgram) + QStringLiteral(" %f"))
        return false;
    // Split into whole names, so that a type is not found inside a longer one.
    if (!entry.Value(QStringLiteral("Desktop Entry"), QStringLiteral("MimeType"))
             .split(u';')
             .contains(Type.MimeType))
        return false;
    const QString current = TKeyFile::Read(MimeAppsPath()).Value(cDefaults, Type.MimeType);
    // A default may be a list separated by semicolons; its first entry decides, so
    // "a.desktop;b.desktop" counts as a.desktop.
    return current.section(u';', 0, 0) == FEntryName;
}

void TDesktopAssociations::Apply(const std::vector<TDesktopAssociationChange>& Changes) const {
    // Starting from the stored package keeps the types that Changes does not mention.
    TPackage package = ReadPackage(PackagePath());
    for (const TDesktopAssociationChange& change : Changes) {
        const QString glob = Glob(change.Type.Extension);
        if (change.On) {
            // Extensions that share a type gather their globs in one entry; comment and icon come
            // from the last such change.
            TPackageType& type = package[change.Type.MimeType];
            type.Comment = change.Type.Description;
            type.Icon = change.Type.IconName;
            if (!type.Globs.contains(glob, Qt::CaseInsensitive)) type.Globs << glob;
        } else if (const auto found = package.find(change.Type.MimeType); found != package.end()) {
            found->second.Globs.removeIf(
                [&](const QString& g) { return g.compare(glob, Qt::CaseInsensitive) == 0; });
            // A type goes only with its last glob: with *.a and *.b registered, turning *.a off
            // keeps the type and its default.
            if (found->second.Globs.isEmpty()) package.erase(found);
        }
    }
    // Written even when no type is left, since the old file would keep its types in the database.
    // If a later step throws, the files saved before it stay as they are.
    Save(PackagePath(), WritePackage(package));

    // Our entry lists the types of our package; without any it goes.
    QStringList types;
    // The map is sorted by type name, so the same package gives the same MimeType line each time.
    for (const auto& [type, entry] : package)
        types << type;
    if (types.isEmpty()) {
        // The result is not looked at: an entry that was never there is no error.
        QFile::remove(EntryPath());
    } else {
        // The whole entry is replaced, whatever it held. The %f passes through arg(), which fills
        // only numbered places, and stands for the file to open.
        const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %f\n"
                                            "MimeType=%3;\nNoDisplay=true\nTerminal=false\n")
                                 .arg(FApplicationName, ExecArgument(FProgram), types.join(u';'));
        Save(EntryPath(), text.toUtf8());
    }

    // The defaults: ours for every type we have; for a type we gave up, what was there
    // before ours (remembered beside the defaults).
    TKeyFile defaults = TKeyFile::Read(MimeAppsPath());
    const QString previousPath = ConfigHome() + u'/' + QFileInfo(FEntryName).completeBaseName() +
                                 QStringLiteral("-previous-defaults.list");
    TKeyFile previous = TKeyFile::Read(previousPath);
    const QString section = QStringLiteral("Previous Defaults");
    std::set<QString> handled;
    for (const TDesktopAssociationChange& change : Changes) {
        const QString& mime = change.Type.MimeType;
        // The outcome depends on the finished package and not on the single change, so each type
        // is handled once.
        if (!handled.insert(mime).second) continue;
        const QString current = defaults.Value(cDefaults, mime);
        // If another program has become the default since, giving up the type leaves that choice
        // alone.
        const bool ours = current.section(u';', 0, 0) == FEntryName;
        if (package.count(mime)) {
            // Going on would record our own entry as the previous default, and giving up the type
            // would then bring it back.
            if (ours) continue;
            if (!current.isEmpty()) previous.SetValue(section, mime, current);
            defaults.SetValue(cDefaults, mime, FEntryName);
        } else if (ours) {
            // The value was stored whole, so a list of several programs returns as it was.
            const QString before = previous.Value(section, mime);
            if (before.isEmpty())
                defaults.Remove(cDefaults, mime);
            else
                defaults.SetValue(cDefaults, mime, before);
            previous.Remove(section, mime);
        }
    }
    Save(MimeAppsPath(), defaults.Data());
    Save(previousPath, previous.Data());

    // Looked for only after the saves, so the files are in place even when the missing tool raises
    // an error.
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (updater.isEmpty())
        throw EDesktopAssociationsError(
            QStringLiteral("update-mime-database is not installed (Debian package shared-mime-info)."));
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(updater, {DataHome() + QStringLiteral("/mime")});
    // Waits up to 60 seconds; a process that did not start also ends here. After a timeout, the
    // exception destroys the QProcess, which kills the updater. The merged channels put its error
    // output into the message.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw EDesktopAssociationsError(QStringLiteral("update-mime-database failed: %1")
                                            .arg(QString::fromLocal8Bit(process.readAll()).trimmed()));
}
