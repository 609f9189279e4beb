/*
 * Registers two commands with the host's command launcher and runs the help search behind one of
 * them. BubbleHelp either shows the options dialog and stops there, or hands its query to
 * ShowResults, which searches the installation and shows the hits together with the files that
 * could not be read. The dialog and the search share no object: the choice passes between them
 * through the saved options.
 */
#include "editors/help/HelpModule.h"

#include <QDir>

#include "editors/help/Form_HelpSearchOptions.h"
#include "editors/help/Form_HelpSearchResults.h"
#include "editors/help/HelpSearch.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace brightkeel {

namespace {

const QString cTitle = QStringLiteral("Help and Information");

// The parent of the system folder. cleanPath resolves the ".." in the text itself, so
// "/opt/app/System/.." becomes "/opt/app".
QString ProgramFolder() {
    return QDir::cleanPath(SpecialFolder_VarnoxSystem() + QStringLiteral("/.."));
}

} // namespace

THelpModule::THelpModule(const InterfacePtr<IClient>& AClient)
    : TServerModule(AClient, QStringLiteral("Brightkeel")) {}

// Defined here, where the results form is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete it.
THelpModule::~THelpModule() = default;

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
    // The help of the focused window: no compiled help comes with the program, so the user is
    // told so and where the program's help is.
    CommandLauncher()->RegisterCommand(
        QStringLiteral("ShowDynamicHelp"), [](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
            QString address;
            Call.Parameters().GetState_ParameterAsString(QStringLiteral("Address"), address);
            ShowInfo(QStringLiteral("No help file for this window is installed with this program (%1).\n\n"
                                    "Search the program's pages, its README and its menus with Search on the "
                                    "Help and Information page (Home > Help and Information).")
                         .arg(address.isEmpty() ? QStringLiteral("no topic named") : address),
                     cTitle);
        });
}

void THelpModule::ShowResults(const QString& Query) {
    if (Query.trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("Type the words to search for in the Search box, then press Enter."), cTitle);
        return;
    }
    // Loaded for each search, so a choice saved in the dialog counts from the next search on.
    const THelpSearchOptions options = THelpSearchOptions::Load();
    QStringList unread;
    const std::vector<THelpSearchHit> hits = SearchInstallation(Query, options, ProgramFolder(), unread);
    // Made at the first search and then kept.
    if (!FResults) FResults = std::make_unique<THelpSearchResultsForm>();
    FResults->ShowPage(HelpSearchResultsPage(Query, options, hits, unread));
}

} // namespace brightkeel
