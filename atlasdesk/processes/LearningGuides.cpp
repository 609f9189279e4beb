#include "atlasdesk/processes/LearningGuides.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include "atlasdesk/processes/WorkspaceProcesses.h"
#include "platform/AtomicFile.h"
#include "platform/Exception.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/forms/RT_Navigation.h"

namespace atlasdesk {

namespace {

struct TLearningGuideItem {
    QString PDF;
    QString Title;
    QString Description;
    QString LiveLink;
};

struct TGuideGroup {
    QString Name;
    std::vector<TLearningGuideItem> Items;
};

// The next tab-separated field, cut off the front of Line.
QString CutField(QString& Line) {
    const qsizetype tab = Line.indexOf(u'\t');
    QString field = tab < 0 ? Line : Line.left(tab);
    Line = tab < 0 ? QString() : Line.mid(tab + 1);
    return field;
}

} // namespace

QString ReplacePlaceholder(const QString& Line, const QString& Placeholder, const QString& Value) {
    QString result = Line;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = result.indexOf(Placeholder, from, Qt::CaseSensitive);
        if (at < 0) return result;
        result.replace(at, Placeholder.size(), Value);
        from = at + Value.size();
    }
}

TLearningGuidesPage::TLearningGuidesPage(const QString& HelpFolder, const QString& OutputFolder)
    : FHelpFolder(HelpFolder)
    , FOutputFolder(OutputFolder) {}

QString TLearningGuidesPage::PagePath() const {
    return FOutputFolder + QStringLiteral("learningguides.html");
}

QStringList TLearningGuidesPage::ReadLines(const QString& Name) const {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(FHelpFolder + Name, bytes, error))
        throw EFileError(
            QStringLiteral("Cannot read the learning guides file \"%1\": %2").arg(FHelpFolder + Name, error));
    QString text = QString::fromUtf8(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.endsWith(u'\n')) text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

QStringList TLearningGuidesPage::BuildLines() const {
    QStringList output = ReadLines(QStringLiteral("lg_template_header.tpl"));
    // Read whether or not a guide is installed: a page without it is no page.
    const QStringList linkTemplate = ReadLines(QStringLiteral("lg_template_link.tpl"));
    std::vector<TGuideGroup> groups;
    const QStringList list = ReadLines(QStringLiteral("Learning Guides.ini"));
    for (qsizetype i = 1; i < list.size(); ++i) {
        QString line = list[i];
        // The fields are text: none of them may put markup into the page.
        const QString group = CutField(line).toHtmlEscaped();
        TLearningGuideItem item;
        item.PDF = CutField(line);
        item.Title = CutField(line).toHtmlEscaped();
        item.Description = CutField(line).toHtmlEscaped();
        item.LiveLink = CutField(line).toHtmlEscaped();
        auto found = std::find_if(groups.begin(), groups.end(), [&](const TGuideGroup& g) {
            return g.Name.compare(group, Qt::CaseInsensitive) == 0;
        });
        if (found == groups.end()) {
            groups.push_back({group, {}});
            found = groups.end() - 1;
        }
        found->Items.push_back(std::move(item));
    }
    for (const TGuideGroup& group : groups) {
        for (QString line : ReadLines(QStringLiteral("lg_template_group.tpl"))) {
            line = ReplacePlaceholder(line, QStringLiteral("###ID###"), group.Name);
            output << ReplacePlaceholder(line, QStringLiteral("###Caption###"), group.Name);
        }
        for (const TLearningGuideItem& item : group.Items) {
            // Only an installed guide is offered to be read; one that is not says where it goes.
            const QString installed = FHelpFolder + item.PDF;
            if (item.PDF.isEmpty() || !QFileInfo(installed).isFile()) {
                output << QStringLiteral("<p class=\"guide\"><b>%1</b> (not installed: put \"%2\" into %3 to "
                                         "read it here)<br>")
                              .arg(item.Title, item.PDF.toHtmlEscaped(), FHelpFolder.toHtmlEscaped())
                       << QStringLiteral("<span class=\"description\">%1</span></p>").arg(item.Description);
                continue;
            }
            for (QString line : linkTemplate) {
                // The page is written outside the help folder: the guide is named whole.
                line = ReplacePlaceholder(line, QStringLiteral("###PDF###"),
                                          QUrl::fromLocalFile(installed).toString().toHtmlEscaped());
                line = ReplacePlaceholder(line, QStringLiteral("###Title###"), item.Title);
                line = ReplacePlaceholder(line, QStringLiteral("###Description###"), item.Description);
                output << ReplacePlaceholder(line, QStringLiteral("###LiveLink###"), item.LiveLink);
            }
        }
    }
    output << ReadLines(QStringLiteral("lg_template_footer.tpl"));
    return output;
}

void TLearningGuidesPage::Generate() {
    if (FGenerated) return;
    const QStringList lines = BuildLines();
    QDir().mkpath(FOutputFolder);
    SaveFileAtomically(PagePath(), lines.join(QStringLiteral("\r\n")).toUtf8());
    FGenerated = true;
}

TLearningGuidesPage& ProgramLearningGuidesPage() {
    static TLearningGuidesPage page(
        SpecialFolder_VarnoxHelp(),
        QDir(SpecialFolder_VarnoxLocalApplicationData()).filePath(QStringLiteral("LearningGuides")) + u'/');
    return page;
}

void Process_ShowLearningGuides(const InterfacePtr<IServerDocumentView>&, TProcessCall&) {
    TLearningGuidesPage& page = ProgramLearningGuidesPage();
    // A page that cannot be made is said where the user clicked, not only in the log.
    try {
        page.Generate();
    } catch (const std::exception& e) {
        ShowWarning(
            QStringLiteral("The learning guides page cannot be made: %1").arg(QString::fromUtf8(e.what())),
            QStringLiteral("Learning Guides"));
        return;
    }
    // The page is written; shown as a local page, or else the user is told where it is.
    const QString address = QUrl::fromLocalFile(page.PagePath()).toString();
    if (NavigateToDestination(address) || FindViewByAddress(address) || FindViewByAddress(page.PagePath()))
        return;
    ShowWarning(QStringLiteral("The learning guides page was written to \"%1\", but no view of this program "
                               "could show it. Open the file in a web browser.")
                    .arg(page.PagePath()));
}

} // namespace atlasdesk
