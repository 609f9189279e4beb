/*
 * Shows an HTML page of search hits in a window of its own and acts on the links clicked there.
 * ShowPage replaces the page and brings the window to the front, so one window can serve many
 * searches. LinkClicked opens a local file as a document through the client and hands other
 * targets to the program's navigation.
 */
#include "editors/help/Form_HelpSearchResults.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/forms/RT_Navigation.h"

namespace brightkeel {

THelpSearchResultsForm::THelpSearchResultsForm(QWidget* Parent)
    : QWidget(Parent, Qt::Window)
    , FBrowser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("HelpSearchResultsForm"));
    setWindowTitle(QStringLiteral("Search Results"));
    resize(640, 520);
    FBrowser->setObjectName(QStringLiteral("Browser_Results"));
    // Keeps the browser from loading a target itself; anchorClicked is still sent, and LinkClicked
    // decides.
    FBrowser->setOpenLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBrowser);
    connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl& Link) { LinkClicked(Link); });
}

void THelpSearchResultsForm::ShowPage(const QString& Html) {
    FBrowser->setHtml(Html);
    show();
    raise();
    activateWindow();
}

void THelpSearchResultsForm::LinkClicked(const QUrl& Link) {
    const QString target = Link.toString();
    if (Link.isLocalFile()) {
        // The README (a text) opens as a document of the program.
        const InterfacePtr<IClient> client = Client();
        const QString path = Link.toLocalFile();
        if (client && QFileInfo(path).isFile()) {
            const QString kind = client->GetDocumentKindFromDocumentPath(path);
            if (const InterfacePtr<IServerDocument> document =
                    client->OpenDocument(kind.isEmpty() ? QStringLiteral("TEXT") : kind, path)) {
                client->ShowDocument(document);
                return;
            }
        }
        // Reached when there is no client, no such file or no document from OpenDocument.
        ShowWarning(QStringLiteral("%1 cannot be opened here: open it in a text editor.").arg(path),
                    windowTitle());
        return;
    }
    if (!NavigateToDestination(target) && !FindViewByAddress(target))
        ShowWarning(QStringLiteral("%1 cannot be shown: no page of this program answers it.").arg(target),
                    windowTitle());
}

} // namespace brightkeel
