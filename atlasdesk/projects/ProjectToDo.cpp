/*
 * Gathers a project's to-do items in one owned list and keeps the panel's frame in step with it.
 * Refresh picks the documents that need a scan, ReadDocument swaps a document's old items for the
 * ones it reports now, and UpdateFrame then has the frame show the result. The ini methods carry
 * the remaining items in the project file. TToDoIdleRefresh drives Refresh without force from a
 * timer, over the projects of the workspace.
 */
#include "atlasdesk/projects/ProjectToDo.h"

#include <QTimer>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/projects/Project.h"
#include "platform/DateTime.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/plugin/todo/Rt_ToDoEdit.h"

namespace atlasdesk {

namespace {

const QString cProjectToDo = QStringLiteral("ProjectToDo");
const QString cSynchronizeCategory = QStringLiteral("FPGA-PCB Synchronize");

// Null when there is no client, when the document is not open under its full path, or when the
// open document does not offer the to-do interface.
InterfacePtr<IToDoDocument> OpenToDoDocument(const TSourceDocument& Document) {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    const InterfacePtr<IServerDocument> server = client->GetDocumentByPath(Document.FullPath());
    InterfacePtr<IToDoDocument> todo;
    if (server) Supports(server.Get(), todo);
    return todo;
}

} // namespace

TToDoManager::TToDoManager(TProject* AProject)
    : FProject(AProject) {}

TToDoManager::~TToDoManager() {
    if (FFrame) FFrame->ManagerDestroyed();
}

void TToDoManager::AddItem(std::unique_ptr<TToDoItem> Item) {
    if (Item) FItems.push_back(std::move(Item));
}

TToDoItem* TToDoManager::GetItem(int32_t Index) const {
    return Index >= 0 && Index < GetCount() ? FItems[size_t(Index)].get() : nullptr;
}

bool TToDoManager::DeleteItem(TToDoItem* Item) {
    return std::erase_if(FItems, [&](const auto& item) { return item.get() == Item; }) > 0;
}

void TToDoManager::Clear() {
    FItems.clear();
}

int32_t TToDoManager::DocumentCount() const {
    return FProject ? int32_t(FProject->LogicalDocuments().size()) : 0;
}

TSourceDocument* TToDoManager::GetDocument(int32_t Index) const {
    if (!FProject) return nullptr;
    const std::vector<TSourceDocument*> documents = FProject->LogicalDocuments();
    return Index >= 0 && size_t(Index) < documents.size() ? documents[size_t(Index)] : nullptr;
}

void TToDoManager::RemoveItemsOfDocument(const QString& Path) {
    std::erase_if(FItems, [&](const auto& item) { return SameText(item->GetDocument(), Path); });
}

bool TToDoManager::ReadDocument(TSourceDocument* Document) {
    if (!Document) return false;
    const InterfacePtr<IToDoDocument> todo = OpenToDoDocument(*Document);
    if (!todo) return false;
    // Old items go before the scan, so a repeated read does not double them. A document that
    // cannot be scanned has already returned above and keeps its items.
    RemoveItemsOfDocument(Document->FullPath());
    // The scan is ended whatever a step of it raised.
    struct TScanEnd {
        IToDoDocument* Todo;
        TSourceDocument* Document;
        ~TScanEnd() {
            LongBool ended = 0;
            Todo->Raw_ToDo_ScanEnd(&ended);
            Document->LastToDoScanTime = TDateTime::Now().Value;
        }
    };
    todo->ToDo_ScanBegin();
    const TScanEnd end{todo.Get(), Document};
    const int32_t count = todo->ToDo_GetCount();
    for (int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<TToDoItem>();
        item->LoadFromText(todo->ToDo_GetItem(i));
        item->SetDocument(Document->FullPath());
        FItems.push_back(std::move(item));
    }
    return true;
}

void TToDoManager::Refresh(bool Force) {
    bool read = false;
    // ReadDocument stands left of ||, so it runs even when an earlier document has set read. The
    // other way round, the documents after the first success would be skipped.
    if (FProject)
        for (TSourceDocument* document : FProject->LogicalDocuments())
            if (Force || document->NeedsToDoScan()) read = ReadDocument(document) || read;
    if (Force || read) UpdateFrame();
}

void TToDoManager::UpdateFrame() {
    if (FFrame) FFrame->RefreshList();
}

void TToDoManager::SaveToIni(TCustomIniFile& Ini, const QString& Section) const {
    Ini.EraseSection(Section);
    // Numbers go to saved items without gaps, because LoadFromIni stops at the first missing one:
    // of three items with the second left out, the keys are ProjectToDo1 and ProjectToDo2.
    int32_t n = 0;
    for (const auto& item : FItems)
        if (item->GetDocument().isEmpty() || SameText(item->GetCategory(), cSynchronizeCategory))
            Ini.WriteString(Section, cProjectToDo + QString::number(++n), item->ToText());
}

void TToDoManager::LoadFromIni(const TCustomIniFile& Ini, const QString& Section) {
    // Document items go as well, even when the section is absent.
    Clear();
    if (Ini.SectionExists(Section))
        for (int32_t n = 1; Ini.ValueExists(Section, cProjectToDo + QString::number(n)); ++n) {
            const QString text = Ini.ReadString(Section, cProjectToDo + QString::number(n), QString());
            if (text.isEmpty()) continue;
            auto item = std::make_unique<TToDoItem>();
            item->LoadFromText(text);
            FItems.push_back(std::move(item));
        }
    UpdateFrame();
}

TToDoIdleRefresh::TToDoIdleRefresh(TPanelShown PanelShown, QObject* Parent)
    : QObject(Parent)
    , FPanelShown(std::move(PanelShown))
    , FTimer(new QTimer(this)) {
    FTimer->setInterval(cInterval);
    QObject::connect(FTimer, &QTimer::timeout, this, [this] { Idle(); });
}

void TToDoIdleRefresh::Start() {
    FTimer->start();
}

bool TToDoIdleRefresh::Idle() {
    // steady_clock never runs backwards, so there is no wrap to allow for.
    const auto now = std::chrono::steady_clock::now();
    // With a pass at 5000 ms, a call at 5900 ms is turned down and one at 6000 ms runs. A hidden
    // panel leaves FLast alone, so it does not delay the next pass.
    if (FRan && now - FLast < cInterval) return false;
    if (!FPanelShown || !FPanelShown()) return false;
    FRan = true;
    FLast = now;
    for (TProject* project : ProjectsInWorkspace())
        project->ToDoManager().Refresh(false);
    return true;
}

} // namespace atlasdesk
