#include "editors/sch/SchLibraryDocument.h"

#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>

#include "editors/sch/SchFootprintModels.h"
#include "editors/sch/SchLibrary.h"
#include "editors/sch/SchLinks.h"
#include "editors/sch/SchServer.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

namespace sch_editor {

TSchLibrary::TSchLibrary(const QString& APath)
    : TSchObjectT(sch::eSchLib, QFileInfo(APath).fileName())
    , Path(APath) {}

TSchLibrary::~TSchLibrary() = default;

InterfacePtr<ISch_Component> TSchLibrary::GetState_SchComponentByLibRef(const QString& ALibRef) {
    for (const auto& child : Children)
        if (auto* component = dynamic_cast<TSchComponent*>(child.Get());
            component && component->Text == ALibRef)
            return InterfacePtr<ISch_Component>(component);
    return nullptr;
}

bool IsSymbolLibraryFile(const QString& APath) {
    return APath.endsWith(QLatin1String(".kicad_sym"), Qt::CaseInsensitive);
}

InterfacePtr<TSchLibrary> ReadSymbolLibrary(const QString& APath) {
    const QFileInfo info(APath);
    InterfacePtr<TSchLibrary> library(new TSchLibrary(info.absoluteFilePath()));
    library->FileModified = info.lastModified();
    library->FileSize = info.size();
    for (InterfacePtr<TSchComponent>& component : LoadLibraryComponents(APath)) {
        component->Owner = library.Get();
        SyncFootprintModel(*component);
        // Every object of the library answers the handle the workspace keeps of it.
        const std::function<void(ISch_BasicContainer*)> note = [&](ISch_BasicContainer* AObject) {
            library->Live.insert(static_cast<IInterface*>(AObject));
            VisitSchObject(AObject, [&](auto& O) {
                for (const auto& child : O.Children)
                    note(child.Get());
            });
        };
        note(component.Get());
        library->Children.push_back(InterfacePtr<ISch_BasicContainer>(component.Get()));
    }
    return library;
}

namespace {

// The library's symbols with their footprints, read-only.
class TSchLibraryForm : public QWidget {
public:
    explicit TSchLibraryForm(const InterfacePtr<TSchLibrary>& ALibrary) {
        setObjectName(QStringLiteral("SchLibraryForm"));
        auto* layout = new QVBoxLayout(this);
        auto* list = new QListWidget(this);
        list->setObjectName(QStringLiteral("List_Components"));
        layout->addWidget(list);
        if (ALibrary)
            for (const auto& child : ALibrary->Children)
                if (auto* component = dynamic_cast<TSchComponent*>(child.Get())) {
                    const QString footprint = ComponentFieldValue(*component, QStringLiteral("Footprint"));
                    list->addItem(footprint.isEmpty()
                                      ? component->Text
                                      : component->Text + QStringLiteral("  (") + footprint + u')');
                }
    }
};

class TSchLibraryView : public TServerDocumentEditorView {
public:
    TSchLibraryView(IServerDocument* ADocument, QWidget* AForm)
        : TServerDocumentEditorView(QStringLiteral("SchLibEditor"), ADocument, AForm) {}
    ~TSchLibraryView() override { delete Form(); }
};

} // namespace

TSchLibDocument::TSchLibDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                                 const QString& AFileName, TSchServer& AServer)
    : TServerDocument(AModule, AKind, AFileName)
    , FServer(&AServer) {}

TSchLibDocument::~TSchLibDocument() = default;

void TSchLibDocument::CreateViews() {
    auto* form = new TSchLibraryForm(InterfacePtr<TSchLibrary>(FServer->Library(FFileName)));
    form->resize(600, 500);
    form->setWindowTitle(QFileInfo(FFileName).fileName());
    TServerDocument::AddView(InterfacePtr<IServerDocumentView>(
        new TSchLibraryView(static_cast<IServerDocumentImpl*>(this), form)));
}

LongBool TSchLibDocument::LoadFromFile() {
    return FServer->Library(FFileName) ? -1 : 0;
}

LongBool TSchLibDocument::SaveToFile(const QString&) {
    // Nothing of the library is changed here; a file changed on disk since it was read is
    // another program's, and is not written over.
    const TSchLibrary* library = FServer->OpenLibrary(FFileName);
    const QFileInfo info(FFileName);
    if (!library || info.size() != library->FileSize || info.lastModified() != library->FileModified) {
        ReportSchError(
            QStringLiteral("%1: the library changed on disk since it was read; it is not written over")
                .arg(info.fileName()));
        return 0;
    }
    return -1;
}

} // namespace sch_editor
