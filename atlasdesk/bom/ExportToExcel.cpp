#include "atlasdesk/bom/ExportToExcel.h"

#include <algorithm>

#include "atlasdesk/dblinks/Manage_DatabaseLinks.h"
#include "atlasdesk/documents/DocumentRoutines.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/RT_Library.h"

namespace atlasdesk {

namespace {

bool IsDatabaseLibrary(const InterfacePtr<IServerDocument>& Document) {
    InterfacePtr<IDatabaseLibDocument> library;
    return Document && Supports(InterfacePtr<IInterface>(Document.Get()), library) &&
           TDatabaseLinkDocument::FromDocument(Document.Get());
}

InterfacePtr<IServerDocument> OpenDocumentOf(const InterfacePtr<IClient>& Client, const QString& Path) {
    InterfacePtr<IServerDocument> document = Client->GetDocumentByPath(Path);
    return document ? document : OpenDocumentByPath(Path, false);
}

} // namespace

TDatabaseUpdateManager::TDatabaseUpdateManager(TProject* Project) {
    FindLinkDocument(Project);
    FindLibraries();
}

TDatabaseUpdateManager::~TDatabaseUpdateManager() = default;

TDatabaseLinkDocument* TDatabaseUpdateManager::LinkDocument() const {
    return FLinkDocument ? TDatabaseLinkDocument::FromDocument(FLinkDocument.Get()) : nullptr;
}

std::vector<TDatabaseLinkDocument*> TDatabaseUpdateManager::Libraries() const {
    std::vector<TDatabaseLinkDocument*> libraries;
    for (const auto& document : FLibraries)
        libraries.push_back(TDatabaseLinkDocument::FromDocument(document.Get()));
    return libraries;
}

void TDatabaseUpdateManager::FindLinkDocument(TProject* Project) {
    const InterfacePtr<IClient> client = Client();
    if (!Project || Project->IsFreeDocumentsProject() || !client) return;
    std::vector<TSourceDocument*> links;
    for (TSourceDocument* document : Project->LogicalDocuments())
        if (document &&
            document->GetDocumentKind().compare(QLatin1String("DATABASELINK"), Qt::CaseInsensitive) == 0)
            links.push_back(document);
    if (links.empty()) return;
    std::sort(links.begin(), links.end(),
              [](TSourceDocument* A, TSourceDocument* B) { return CompareDocuments(A, B) < 0; });
    const TSourceDocument* first = links.front();
    const InterfacePtr<IServerDocument> document = OpenDocumentOf(client, first->FullPath());
    if (!document) {
        ShowError(QStringLiteral("Cannot Open Database Links File\r\r") + first->FileName());
        return;
    }
    if (!TDatabaseLinkDocument::FromDocument(document.Get())) {
        ShowError(QStringLiteral("Document is not a valid Database Links File\r\r") + first->FileName());
        return;
    }
    FLinkDocument = document;
}

void TDatabaseUpdateManager::FindLibraries() {
    const InterfacePtr<IShelvaneManager> manager = ShelvaneManager();
    const InterfacePtr<IClient> client = Client();
    if (!manager || !client) return;
    const int32_t count = manager->AvailableLibraryCount();
    for (int32_t i = 0; i < count; ++i) {
        const QString available = manager->AvailableLibraryPath(i);
        QString path, table;
        if (!manager->FindLibraryInformation(GetLibIdentifierKindFromIdentifier(available), available,
                                             QString(), path, table) ||
            path.isEmpty())
            continue;
        InterfacePtr<IServerDocument> document = client->GetDocumentByPath(path);
        if (!document &&
            client->GetDocumentKindFromDocumentFileName(path, false) == QLatin1String("DATABASELIB"))
            document = OpenDocumentByPath(path, false);
        if (IsDatabaseLibrary(document)) FLibraries.push_back(document);
    }
}

TTableLink* TDatabaseUpdateManager::FindTableLink(const TPart& Part, TMessageLogManager* Log, bool& Error) {
    QString path, table;
    if (const InterfacePtr<IShelvaneManager> manager = ShelvaneManager())
        if (!manager->FindLibraryInformation(Part.LibIdentifierKind, Part.LibraryIdentifier,
                                             Part.DesignItemID, path, table)) {
            path.clear();
            table.clear();
        }
    if (!table.isEmpty()) {
        // Placed from a database library: that library first, then the other available ones.
        InterfacePtr<IServerDocument> placedFrom;
        if (const InterfacePtr<IClient> client = Client()) placedFrom = client->GetDocumentByPath(path);
        if (IsDatabaseLibrary(placedFrom)) {
            if (TTableLink* found = TDatabaseLinkDocument::FromDocument(placedFrom.Get())
                                        ->FindTableForComponent(Part, Error, Log))
                return found;
            if (Error) return nullptr;
        }
        for (const auto& library : FLibraries) {
            if (placedFrom && library.Get() == placedFrom.Get()) continue;
            if (TTableLink* found = TDatabaseLinkDocument::FromDocument(library.Get())
                                        ->FindTableForComponent(Part, Error, Log))
                return found;
            if (Error) return nullptr;
        }
        return nullptr;
    }
    if (TDatabaseLinkDocument* link = LinkDocument()) return link->FindTableForComponent(Part, Error, Log);
    return nullptr;
}

} // namespace atlasdesk
