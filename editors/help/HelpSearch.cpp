/*
 * Searches the installed navigation pages, the README and the menu files for the words of a query
 * and renders the hits as an HTML page. SearchInstallation runs a searcher for each chosen source;
 * they add to one list of hits and one list of unread files, so a file that cannot be read does
 * not stop the rest. HelpSearchResultsPage starts a heading whenever the source changes and so
 * relies on hits that come grouped by source, as SearchInstallation delivers them. The choice of
 * sources is kept in the current user's registry.
 */
#include "editors/help/HelpSearch.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

#include "platform/IniFiles.h"
#include "platform/Registry.h"
#include "platform/WholeFile.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace {

QString OptionsKey() {
    return u'\\' + SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\Brightkeel\\Search");
}

QStringList WordsOf(const QString& Query) {
    return Query.simplified().split(u' ', Qt::SkipEmptyParts);
}

// Every word has to occur somewhere, in any order, as part of a word and in any case: "nav pro"
// matches "Project Navigator". An empty list matches nothing rather than everything.
bool HoldsAll(const QString& Text, const QStringList& Words) {
    for (const QString& word : Words)
        if (!Text.contains(word, Qt::CaseInsensitive)) return false;
    return !Words.isEmpty();
}

// Cuts 180 characters around the first query word, starting 60 before it. A word at 200 gives the
// characters from 140 up to 320, with dots on each side where text was left out. A first word that
// is not in the text, perhaps because only the heading has it, gives the start of the text.
QString ExcerptOf(const QString& Text, const QStringList& Words) {
    const QString flat = Text.simplified();
    const qsizetype at =
        Words.isEmpty() ? 0 : std::max<qsizetype>(0, flat.indexOf(Words[0], 0, Qt::CaseInsensitive));
    const qsizetype from = std::max<qsizetype>(0, at - 60);
    QString excerpt = flat.mid(from, 180);
    if (from > 0) excerpt.prepend(QStringLiteral("..."));
    if (from + 180 < flat.size()) excerpt.append(QStringLiteral("..."));
    return excerpt;
}

bool ReadText(const QString& Path, QString& Text, QStringList& Unread) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(Path, bytes, error)) {
        Unread << Path + QStringLiteral(": ") + error;
        return false;
    }
    Text = QString::fromUtf8(bytes);
    return true;
}

// A navigation page: its caption, then each panel's caption and its links (CaptionN, TargetN).
void SearchPage(const QString& Path, const QStringList& Words, std::vector<THelpSearchHit>& Hits,
                QStringList& Unread) {
    QString text;
    if (!ReadText(Path, text, Unread)) return;
    TMemIniFile page{QString()};
    page.SetText(text);
    // A page without a caption of its own goes by its file name.
    const QString caption = page.ReadString(QStringLiteral("NavigationPage"), QStringLiteral("CaptionText"),
                                            QFileInfo(Path).completeBaseName());
    const QString address = QStringLiteral("JKW://") + QFileInfo(Path).completeBaseName().remove(
                                                           QRegularExpression(QStringLiteral("Form$")));
    if (HoldsAll(caption, Words))
        Hits.push_back({QStringLiteral("Page"), caption, caption, caption, address});
    // Panels, and the links in them, are numbered from 1 without gaps: the first missing number
    // ends the loop.
    for (int n = 1;; ++n) {
        const QString section = QStringLiteral("Panel") + QString::number(n);
        if (!page.SectionExists(section)) break;
        const QString panel = page.ReadString(section, QStringLiteral("Caption"), QString());
        for (int i = 1;; ++i) {
            const QString index = QString::number(i);
            if (!page.ValueExists(section, QStringLiteral("Caption") + index)) break;
            const QString link = page.ReadString(section, QStringLiteral("Caption") + index, QString());
            // A "-" is skipped without ending the panel. The panel's caption is searched along
            // with the link's, so a query that matches the panel alone lists all its links.
            if (link == QLatin1String("-") || !HoldsAll(panel + u' ' + link, Words)) continue;
            Hits.push_back({QStringLiteral("Page"), link, caption + QStringLiteral(" > ") + panel, link,
                            page.ReadString(section, QStringLiteral("Target") + index, QString())});
        }
    }
}

// The README: a section runs from its heading line ("# ...") to the next heading.
void SearchReadme(const QString& Path, const QStringList& Words, std::vector<THelpSearchHit>& Hits,
                  QStringList& Unread) {
    QString text;
    if (!ReadText(Path, text, Unread)) return;
    QString heading = QStringLiteral("README"), body;
    // Ends a section: the heading and the body are searched together, so the query's words may be
    // split between them. Text before the first heading counts under "README".
    const auto flush = [&] {
        if (HoldsAll(heading + u'\n' + body, Words))
            Hits.push_back({QStringLiteral("README"), heading, QStringLiteral("README"),
                            ExcerptOf(body, Words), QUrl::fromLocalFile(Path).toString()});
        body.clear();
    };
    for (const QString& line : text.split(u'\n')) {
        if (line.startsWith(u'#')) {
            flush();
            heading = QString(line).remove(QRegularExpression(QStringLiteral("^#+\\s*"))).trimmed();
        } else {
            body += line + u'\n';
        }
    }
    // The last section has no heading after it to end it.
    flush();
}

// A named menu: "Caption, Server:Process, Parameters", a deeper indent a sub-menu's entry,
// "#" a comment, "-" a separator.
void SearchMenu(const QString& Path, const QStringList& Words, std::vector<THelpSearchHit>& Hits,
                QStringList& Unread) {
    QString text;
    if (!ReadText(Path, text, Unread)) return;
    const QString menu = QFileInfo(Path).completeBaseName().remove(QStringLiteral("MNAtlasdeskMenu_"));
    std::vector<std::pair<int, QString>> parents;
    for (const QString& line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#') || trimmed == QLatin1String("-")) continue;
        const int indent = int(line.indexOf(trimmed));
        // Leaves only entries with a smaller indent, which are this line's parents. After File
        // (0), Open (2) and Recent (4), a Close at 2 drops Recent and Open and is listed under
        // File.
        while (!parents.empty() && parents.back().first >= indent)
            parents.pop_back();
        // The "&" that marks a shortcut key would otherwise split the word for the search.
        const QString caption = trimmed.section(u',', 0, 0).trimmed().remove(u'&');
        QStringList path{menu};
        for (const auto& parent : parents)
            path << parent.second;
        // The target stays empty, so the results page shows a menu entry as bold text, not as a
        // link.
        if (HoldsAll(caption, Words))
            Hits.push_back(
                {QStringLiteral("Menu"), caption, path.join(QStringLiteral(" > ")), QString(), QString()});
        // Kept whether it matched or not, since the lines below may be its sub-entries.
        parents.emplace_back(indent, caption);
    }
}

QStringList FilesUnder(const QString& Folder, const QStringList& Patterns) {
    QStringList files;
    QDirIterator it(Folder, Patterns, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order; sorting keeps the results the same from run to run.
    files.sort(Qt::CaseInsensitive);
    return files;
}

} // namespace

THelpSearchOptions THelpSearchOptions::Load() {
    THelpSearchOptions options;
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(OptionsKey())) return options;
    const auto read = [&](const char* Name, bool& Value) {
        // A value that is not there leaves the default in place, as a missing key does for all
        // three.
        if (registry.ValueExists(QLatin1String(Name))) Value = registry.ReadBool(QLatin1String(Name));
    };
    read("Pages", options.Pages);
    read("Readme", options.Readme);
    read("Menus", options.Menus);
    return options;
}

// Creates the key if needed and throws when it cannot be opened, so the caller has to be ready to
// tell the user.
void THelpSearchOptions::Save() const {
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(OptionsKey(), true))
        throw ERegistryException(
            QStringLiteral("The search options cannot be kept under %1").arg(OptionsKey()));
    registry.WriteBool(QStringLiteral("Pages"), Pages);
    registry.WriteBool(QStringLiteral("Readme"), Readme);
    registry.WriteBool(QStringLiteral("Menus"), Menus);
    registry.CloseKey();
}

std::vector<THelpSearchHit> SearchInstallation(const QString& Query, const THelpSearchOptions& Options,
                                               const QString& ProgramFolder, QStringList& Unread) {
    std::vector<THelpSearchHit> hits;
    const QStringList words = WordsOf(Query);
    if (words.isEmpty()) return hits;
    const QDir program(ProgramFolder);
    if (Options.Pages)
        for (const QString& file :
             FilesUnder(program.filePath(QStringLiteral("System/NavPages")), {QStringLiteral("*.Nav")}))
            SearchPage(file, words, hits, Unread);
    if (Options.Readme) {
        const QString readme = program.filePath(QStringLiteral("Help/README.md"));
        if (QFileInfo(readme).isFile())
            SearchReadme(readme, words, hits, Unread);
        else
            Unread << readme + QStringLiteral(": not installed");
    }
    if (Options.Menus)
        for (const QString& file :
             FilesUnder(program.filePath(QStringLiteral("System/Menus")), {QStringLiteral("*.txt")}))
            SearchMenu(file, words, hits, Unread);
    return hits;
}

QString HelpSearchResultsPage(const QString& Query, const THelpSearchOptions& Options,
                              const std::vector<THelpSearchHit>& Hits, const QStringList& Unread) {
    QStringList searched;
    if (Options.Pages) searched << QStringLiteral("the program's pages");
    if (Options.Readme) searched << QStringLiteral("the README");
    if (Options.Menus) searched << QStringLiteral("the menus");
    QString html = QStringLiteral("<html><head><title>Search Results</title></head><body>");
    html += QStringLiteral("<h2>Search results for \"%1\"</h2>").arg(Query.toHtmlEscaped());
    html += QStringLiteral("<p>Searched %1: %2 found.</p>")
                .arg(searched.join(QStringLiteral(", ")),
                     Hits.empty() ? QStringLiteral("nothing") : QString::number(Hits.size()));
    QString source;
    for (const THelpSearchHit& hit : Hits) {
        if (hit.Source != source) {
            if (!source.isEmpty()) html += QStringLiteral("</ul>");
            source = hit.Source;
            html += QStringLiteral("<h3>%1</h3><ul>")
                        .arg(source == QLatin1String("Page")     ? QStringLiteral("Pages")
                             : source == QLatin1String("README") ? QStringLiteral("README")
                                                                 : QStringLiteral("Menu entries"));
        }
        const QString title = hit.Title.toHtmlEscaped();
        // Both values go in with one arg call, so a "%2" inside a target is not taken for a
        // placeholder.
        html += QStringLiteral("<li>") +
                (hit.Target.isEmpty()
                     ? QStringLiteral("<b>%1</b>").arg(title)
                     : QStringLiteral("<a href=\"%1\">%2</a>").arg(hit.Target.toHtmlEscaped(), title)) +
                QStringLiteral(" <i>(%1)</i>").arg(hit.Where.toHtmlEscaped());
        // Page hits carry their title as the excerpt too; it is not shown twice.
        if (!hit.Excerpt.isEmpty() && hit.Excerpt != hit.Title)
            html += QStringLiteral("<br>") + hit.Excerpt.toHtmlEscaped();
        html += QStringLiteral("</li>");
    }
    // Closes the last group's list; without hits none was opened.
    if (!source.isEmpty()) html += QStringLiteral("</ul>");
    if (!Unread.isEmpty()) {
        html += QStringLiteral("<p>Not searched:</p><ul>");
        for (const QString& file : Unread)
            html += QStringLiteral("<li>%1</li>").arg(file.toHtmlEscaped());
        html += QStringLiteral("</ul>");
    }
    html += QStringLiteral("<p><a href=\"JKW://HelpAndInformation\">Back to Help and Information</a></p>");
    return html + QStringLiteral("</body></html>");
}
