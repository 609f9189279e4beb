#include "editors/help/HelpModule.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include "editors/help/Form_HelpSearchOptions.h"
#include "editors/help/HelpSearch.h"
#include "platform/AtomicFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/plugin/forms/RT_Navigation.h"

namespace brightkeel {

namespace {

const QString cTitle = QStringLiteral("Help and Information");

QString ProgramFolder() {
    return QDir::cleanPath(SpecialFolder_VarnoxSystem() + QStringLiteral("/.."));
}

} // namespace

THelpModule::THelpModule(const InterfacePtr<IClient>& AClient)
    : TServerModule(AClient, QStringLiteral("Brightkeel")) {}

void THelpModule::RegisterCommands() {
    CommandLauncher()->RegisterCommand(
        QStringLiteral("BubbleHelp"), [this](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
            const TParameterList& parameters = Call.Parameters();
            QString options, query;
            parameters.GetState_ParameterAsString(QStringLiteral("Options"), options);
            try {
                if (options.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
                    THelpSearchOptionsForm form(THelpSearchOptions::Load());
                    if (form.exec() == QDialog::Accepted) form.Options().Save();
                    return;
                }
                parameters.GetState_ParameterAsString(QStringLiteral("Query"), query);
                ShowResults(query);
            } catch (const std::exception& e) {
                // The page that sent it uses no answer: the user is told here.
                ShowError(QString::fromUtf8(e.what()), cTitle);
            }
        });
}

void THelpModule::ShowResults(const QString& Query) {
    if (Query.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("Type the words to search for in the Search box, then press Enter."), cTitle);
        return;
    }
    const THelpSearchOptions options = THelpSearchOptions::Load();
    QStringList unread;
    const std::vector<THelpSearchHit> hits = SearchInstallation(Query, options, ProgramFolder(), unread);
    const QString html = HelpSearchResultsPage(Query, options, hits, unread);
    // Each search its own page: the navigation window does not reload the address it shows.
    const QString folder =
        QDir(SpecialFolder_VarnoxLocalApplicationData()).filePath(QStringLiteral("HelpSearch"));
    QDir().mkpath(folder);
    const QString previous = QDir(folder).filePath(QStringLiteral("Search Results %1.html").arg(FSearches));
    const QString page = QDir(folder).filePath(QStringLiteral("Search Results %1.html").arg(++FSearches));
    SaveFileAtomically(page, html.toUtf8());
    const QString address = QUrl::fromLocalFile(page).toString();
    if (NavigateToDestination(address) || FindViewByAddress(address) || FindViewByAddress(page)) {
        QFile::remove(previous);
        return;
    }
    ShowWarning(
        QStringLiteral("The search results were written to \"%1\", but no view of this program could show "
                       "them. Open the file in a web browser.")
            .arg(page),
        cTitle);
}

} // namespace brightkeel
