/*
 * Opens PDF documents by finding the file, finding the desktop's viewer and starting it as a
 * separate process. The viewer is looked up afresh for each opening: first in the desktop's
 * association files, then through xdg-mime. Its command carries "%f" as a placeholder from
 * CommandOfDesktopEntry to StartReader, which puts the file or the jump arguments there. A jump
 * depends on the viewer's program name; an unknown viewer opens the document at its start after a
 * warning.
 */
#include "rtl/output/Rt_PDF.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "platform/StringList.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/output/Form_AcrobatReaderWarning.h"

namespace {

const QString cPdfMimeType = QStringLiteral("application/pdf");

// A value of a desktop-entry style file ("[Group]" lines, "Key=Value" lines), read as
// written: these files are not escaped the way other ini files are.
QString DesktopFileValue(const QString& Path, const QString& Group, const QString& Key) {
    // The first match wins. An unreadable file, a missing group and a missing key all give the
    // same empty text.
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    bool inGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Each header switches reading on or off, because a desktop entry may repeat a key
            // such as Exec in its action groups.
            inGroup = line == u'[' + Group + u']';
        } else if (inGroup) {
            const int eq = line.indexOf(u'=');
            // The cut is at the first "=", so "Exec=view --mode=full %f" gives "view --mode=full
            // %f".
            if (eq > 0 && line.left(eq).trimmed() == Key) return line.mid(eq + 1).trimmed();
        }
    }
    return QString();
}

// The desktop entries named for PDF in the mimeapps.list files, most specific first.
QStringList DefaultDesktopEntries() {
    QStringList files;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        files << dir + QStringLiteral("/mimeapps.list");
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        files << dir + QStringLiteral("/mimeapps.list") << dir + QStringLiteral("/defaults.list");
    QStringList entries;
    for (const QString& file : files) {
        if (!QFileInfo::exists(file)) continue;
        for (const QString& group :
             {QStringLiteral("Default Applications"), QStringLiteral("Added Associations")})
            for (const QString& entry :
                 DesktopFileValue(file, group, cPdfMimeType).split(u';', Qt::SkipEmptyParts))
                entries << entry.trimmed();
    }
    // The first occurrence is the one kept, so the order of preference survives.
    entries.removeDuplicates();
    return entries;
}

// The Exec line of a desktop entry split into words, honouring double quotes.
QStringList SplitExec(const QString& exec) {
    // For example, "/opt/My Viewer/view" in double quotes followed by --new %f gives three words,
    // the first with its space and without its quotes.
    QStringList words;
    QString word;
    bool quoted = false, inWord = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        // A backslash escapes only inside quotes. The character after it is consumed here, so an
        // escaped quote does not end the quoted part.
        if (quoted && c == u'\\' && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c == u'"') {
            quoted = !quoted;
            // A quote alone starts a word, so a pair of quotes with nothing between them still
            // counts as an empty argument.
            inWord = true;
        } else if (c.isSpace() && !quoted) {
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words << word;
    return words;
}

// Empty when the entry is not installed or has no Exec words, which lets GetPDFReaderCommand go on
// to its next candidate. "okular %U" becomes the program okular with the single argument "%f".
TPDFReaderCommand CommandOfDesktopEntry(const QString& entry) {
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    if (path.isEmpty()) return {};
    const QStringList words =
        SplitExec(DesktopFileValue(path, QStringLiteral("Desktop Entry"), QStringLiteral("Exec")));
    if (words.isEmpty()) return {};
    TPDFReaderCommand command;
    command.Program = words.first();
    bool hasFile = false;
    for (const QString& word : words.mid(1)) {
        // The file and URL codes, single or list, all become one placeholder, since one document
        // is opened at a time.
        if (word == u"%f" || word == u"%F" || word == u"%u" || word == u"%U") {
            command.Arguments << QStringLiteral("%f");
            hasFile = true;
        } else if (!(word.size() == 2 && word[0] == u'%')) {
            // Other field codes (%i, %c, %k) carry nothing a document needs.
            command.Arguments << word;
        }
    }
    // An Exec line without a file code would start the viewer with no document, so the file goes
    // last.
    if (!hasFile) command.Arguments << QStringLiteral("%f");
    return command;
}

// The help folder's path is returned unchecked; OpenPDFFile and PDFNotOpenedText test whether it
// exists.
QString ExistingOrHelpFile(const QString& FileName) {
    if (QFileInfo::exists(FileName)) return FileName;
    return SpecialFolder_VarnoxHelp() + QFileInfo(FileName).fileName();
}

// Starts the viewer with File in place of "%f" and Jump before it; never through a shell.
bool StartReader(const TPDFReaderCommand& Reader, const QString& File, const QStringList& Jump) {
    if (Reader.IsEmpty()) return false;
    QStringList arguments;
    for (const QString& a : Reader.Arguments) {
        if (a == u"%f") {
            // A non-empty Jump already contains the file, so it replaces the placeholder whole;
            // adding File too would name the document twice.
            if (!Jump.isEmpty())
                arguments << Jump;
            else
                arguments << File;
        } else {
            arguments << a;
        }
    }
    // Detached, so the viewer outlives this program. True means only that the process started, not
    // that it could show the document.
    return QProcess::startDetached(Reader.Program, arguments);
}

// Works on a copy and keeps the length: "Setup 2.1" becomes "Setup_2_1". Letters outside ASCII are
// replaced too.
QString SafeDestination(const QString& NamedDest) {
    QString d = NamedDest;
    for (QChar& c : d)
        if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z')) c = u'_';
    return d;
}

} // namespace

// A name with a slash is taken as it is, without a look at the disk; the fallback in the main help
// folder is not checked either.
void GetHelpFileToUse(const QString& FileName, QString& Result) {
    if (FileName.contains(u'/')) {
        Result = FileName;
        return;
    }
    Result = SpecialFolder_VarnoxLocalHelp() + FileName;
    if (!QFileInfo::exists(Result)) Result = SpecialFolder_VarnoxHelp() + FileName;
}

TPDFReaderCommand GetPDFReaderCommand() {
    for (const QString& entry : DefaultDesktopEntries()) {
        TPDFReaderCommand command = CommandOfDesktopEntry(entry);
        // An association may name a viewer that is no longer installed, so the search goes on
        // until an entry yields a program.
        if (!command.IsEmpty()) return command;
    }
    // The desktop's own answer, when its tool is installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty()) {
        QProcess query;
        query.start(QStringLiteral("xdg-mime"),
                    {QStringLiteral("query"), QStringLiteral("default"), cPdfMimeType});
        // The caller is blocked meanwhile, for five seconds at most; a timeout or a failing exit
        // code counts as no viewer.
        if (query.waitForFinished(5000) && query.exitCode() == 0) {
            const QString entry = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
            if (!entry.isEmpty()) return CommandOfDesktopEntry(entry);
        }
    }
    return {};
}

// Only the last part of Program is compared, so "/usr/bin/okular" counts as okular; with page 5 it
// gives "--page", "5" and the file. Every non-empty answer must include File, because StartReader
// does not add it.
QStringList PDFJumpArguments(const QString& Program, const QString& File, int32_t Page,
                             const QString& NamedDest) {
    const QString name = QFileInfo(Program).fileName();
    const bool named = !NamedDest.isEmpty();
    const QString page = QString::number(Page);
    if (name == u"evince" || name == u"atril" || name == u"xreader")
        return {named ? QStringLiteral("--named-dest=") + NamedDest : QStringLiteral("--page-index=") + page,
                File};
    if (name == u"okular")
        return named ? QStringList{File + u'#' + NamedDest}
                     : QStringList{QStringLiteral("--page"), page, File};
    if (name == u"qpdfview") return {File + u'#' + (named ? NamedDest : page)};
    // For the viewers from here on, a named destination falls through to the empty answer, and the
    // caller then shows the warning.
    if (name == u"zathura" && !named) return {QStringLiteral("--page=") + page, File};
    if ((name == u"mupdf" || name == u"xpdf") && !named) return {File, page};
    return {};
}

namespace {

// By its full path: a viewer would read a name beginning with "-" as an option. None stays none.
QString FullPathOf(const QString& File) {
    return File.isEmpty() ? File : QFileInfo(File).absoluteFilePath();
}

} // namespace

bool OpenPDFFile(const QString& FileName, int32_t Page) {
    const QString file = FullPathOf(ExistingOrHelpFile(FileName));
    if (!QFileInfo::exists(file)) return false;
    const TPDFReaderCommand reader = GetPDFReaderCommand();
    // Page 1 is where a viewer opens anyway, so it needs no jump and raises no warning.
    const QStringList jump =
        Page == 1 ? QStringList() : PDFJumpArguments(reader.Program, file, Page, QString());
    // A viewer that cannot jump opens the document at its start: the user is told why.
    if (Page != 1 && jump.isEmpty() && !reader.IsEmpty()) ShowAcrobatReaderWarning();
    return StartReader(reader, file, jump);
}

bool OpenPDFFileAtNamedDest(const QString& FileName, const QString& NamedDest) {
    const QString file = FullPathOf(ExistingOrHelpFile(FileName));
    const TPDFReaderCommand reader = GetPDFReaderCommand();
    const QString destination = SafeDestination(NamedDest);
    // The page number 1 is only a filler: a non-empty destination takes precedence over it.
    const QStringList jump =
        destination.isEmpty() ? QStringList() : PDFJumpArguments(reader.Program, file, 1, destination);
    if (!destination.isEmpty() && jump.isEmpty() && !reader.IsEmpty()) ShowAcrobatReaderWarning();
    return StartReader(reader, file, jump);
}

bool OpenPDFLink(const QString& Link) {
    // In "manual.pdf#Bookmark=Setup" the match is at 6, so the file is the first 10 characters and
    // the values start at 11, after the "#". The search ignores case, but the parts are cut from
    // the link as written.
    const int at = Link.toUpper().indexOf(QStringLiteral(".PDF#"));
    if (at < 0) return OpenPDFFile(Link, 1);
    const QString file = Link.left(at + 4);
    TStringList values;
    values.SetText(Link.mid(at + 5));
    const QString bookmark = values.Values(QStringLiteral("Bookmark"));
    return bookmark.isEmpty() ? OpenPDFFile(file, 1) : OpenPDFFileAtNamedDest(file, bookmark);
}

QString NoPDFViewerAdvice() {
    // Worded as a clause without a capital or full stop, because PDFNotOpenedText places it after
    // a semicolon.
    return QStringLiteral("install one, or make one the desktop's default for PDF files (xdg-mime default "
                          "... application/pdf)");
}

QString PDFNotOpenedText(const QString& FileOrLink) {
    const int at = FileOrLink.toUpper().indexOf(QStringLiteral(".PDF#"));
    const QString file = at < 0 ? FileOrLink : FileOrLink.left(at + 4);
    // Repeats the lookup used for opening, so the message depends on the same file. Passing both
    // texts to one arg call keeps a "%2" inside a file name from being replaced.
    if (!QFileInfo::exists(ExistingOrHelpFile(file)))
        return QStringLiteral(
                   "%1 could not be opened: there is no such document, here or in the help folder %2.")
            .arg(file, SpecialFolder_VarnoxHelp());
    return QStringLiteral("%1 could not be opened: no PDF viewer could be started for it; %2.")
        .arg(file, NoPDFViewerAdvice());
}
