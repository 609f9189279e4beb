// The help search of the installation: the words asked for, looked up in what the program
// ships. Three sources, each one the user may leave out:
//  - pages: the navigation pages of System/NavPages (their captions, panels and links);
//  - readme: the sections of Help/README.md;
//  - menus: the entries of the named menus of System/Menus.
// A hit holds every word of the query (letter case ignored). The results page is HTML whose
// links go where the hit leads (a page's link target) or name where the entry is found.
#pragma once

#include <vector>

#include <QString>

struct THelpSearchOptions {
    bool Pages = true;
    bool Readme = true;
    bool Menus = true;

    // Kept under the program's registry key; every source searched when nothing is kept.
    static THelpSearchOptions Load();
    void Save() const;
    bool Any() const { return Pages || Readme || Menus; }
};

struct THelpSearchHit {
    QString Source;  // "Page", "README" or "Menu"
    QString Title;   // what the hit is called: a link's caption, a section's heading, an entry
    QString Where;   // the page, section or menu it is in
    QString Excerpt; // text around the first word found
    QString Target;  // the address a link goes to; empty when the hit has none
};

// Searches the installation under ProgramFolder (the folder holding System/ and Help/).
// Files that cannot be read are left out and named in Unread.
std::vector<THelpSearchHit> SearchInstallation(const QString& Query, const THelpSearchOptions& Options,
                                               const QString& ProgramFolder, QStringList& Unread);

// The results page of a search, as HTML.
QString HelpSearchResultsPage(const QString& Query, const THelpSearchOptions& Options,
                              const std::vector<THelpSearchHit>& Hits, const QStringList& Unread);
