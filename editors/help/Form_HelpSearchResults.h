// "Search Results": the help search's hits as a page of links. A link goes where the page it
// was found on leads (a page, a process of the program), or opens the README at hand; the
// links are the module's own, made from what the program ships.
#pragma once

#include <QWidget>

class QTextBrowser;
class QUrl;

namespace brightkeel {

class THelpSearchResultsForm : public QWidget {
public:
    explicit THelpSearchResultsForm(QWidget* Parent = nullptr);
    void ShowPage(const QString& Html);

private:
    void LinkClicked(const QUrl& Link);
    QTextBrowser* FBrowser;
};

} // namespace brightkeel
