// The learning guides page: assembled from the templates and the tab-separated guide list
// of the program's help folder, written to the user's own data folder (the help folder is
// read-only once installed) and shown through the host's navigation. Every field of the
// list is HTML-escaped before it goes into the page.
#pragma once

#include <QString>
#include <QStringList>

namespace atlasdesk {

class TLearningGuidesPage {
public:
    // HelpFolder holds the templates and "Learning Guides.ini"; the page is written into
    // OutputFolder. Both end with "/".
    TLearningGuidesPage(const QString& HelpFolder, const QString& OutputFolder);

    // Builds and writes the page unless it was written already; raises EFileError for a
    // template or list that cannot be read and for a page that cannot be written, and then
    // writes nothing and stays ungenerated.
    void Generate();
    bool Generated() const { return FGenerated; }
    QString PagePath() const;

    // The page's lines as Generate writes them.
    QStringList BuildLines() const;

private:
    QStringList ReadLines(const QString& Name) const;
    QString FHelpFolder;
    QString FOutputFolder;
    bool FGenerated = false;
};

// Every hit of Placeholder replaced by Value, the search going on after the inserted text.
QString ReplacePlaceholder(const QString& Line, const QString& Placeholder, const QString& Value);

// The module's page: the program's help folder, the user's data folder.
TLearningGuidesPage& ProgramLearningGuidesPage();

} // namespace atlasdesk
