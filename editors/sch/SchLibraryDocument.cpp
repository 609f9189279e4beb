#include "editors/sch/SchLibraryDocument.h"

#include <algorithm>
#include <tuple>

#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>

#include "editors/sch/SchFootprintModels.h"
#include "editors/sch/SchLibrary.h"
#include "editors/sch/SchLinks.h"
#include "editors/sch/SchServer.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"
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
    QString error;
    if (!ReadWholeFile(APath, library->FileBytes, error))
        throw EFileError(QStringLiteral("%1: the library cannot be read (%2)").arg(info.fileName(), error));
    for (InterfacePtr<TSchComponent>& component : LoadLibraryComponents(APath)) {
        component->Owner = library.Get();
        TakeEveryUnitsPins(*component);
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
        library->PinsRead[component.Get()] = ReadPinsOf(*component);
        library->Children.push_back(InterfacePtr<ISch_BasicContainer>(component.Get()));
    }
    return library;
}

namespace {

// The fields of the symbol's parameters whose values are not those read.
std::vector<TSchParameter*> EditedFields(const TSchComponent& AComponent) {
    std::vector<TSchParameter*> fields;
    for (const auto& child : AComponent.Children)
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get()); field && field->Text != field->FileValue)
            fields.push_back(field);
    return fields;
}

} // namespace

QByteArray LibraryWithEditedFields(const TSchLibrary& ALibrary, bool& Changed,
                                   std::map<const TSchComponent*, std::vector<TReadPin>>* NowPins) {
    Changed = false;
    const QString file = QFileInfo(ALibrary.Path).fileName();
    try {
        const TSExprDocument d(ALibrary.FileBytes);
        if (d.Head(d.Root()) != "kicad_symbol_lib")
            throw EFileError(QStringLiteral("%1: the file is no KiCad symbol library").arg(file));
        std::vector<std::tuple<uint32_t, uint32_t, QByteArray>> edits; // begin, end, text
        for (const auto& child : ALibrary.Children) {
            auto* component = dynamic_cast<TSchComponent*>(child.Get());
            if (!component) continue;
            const std::vector<TSchParameter*> fields = EditedFields(*component);
            uint32_t symbol = cSExprNone;
            for (uint32_t s : d.Children(d.Root()))
                if (d.Head(s) == "symbol" && d.Text(d.Item(s, 1)) == component->Text) symbol = s;
            const auto pins = ALibrary.PinsRead.find(component);
            if (symbol == cSExprNone) {
                if (fields.empty() &&
                    (pins == ALibrary.PinsRead.end() || !PinsEdited(*component, pins->second)))
                    continue;
                throw EFileError(
                    QStringLiteral("%1: the symbol %2 is no longer in the file").arg(file, component->Text));
            }
            if (pins != ALibrary.PinsRead.end()) {
                std::vector<TReadPin> now;
                AddPinEdits(d, symbol, *component, pins->second, edits, now);
                if (NowPins) (*NowPins)[component] = std::move(now);
            }
            if (fields.empty()) continue;
            uint32_t lastProperty = cSExprNone;
            int32_t lastId = -1;
            for (uint32_t p : d.Children(symbol))
                if (d.Head(p) == "property") {
                    lastProperty = p;
                    if (const uint32_t id = d.Find(p, "id"); id != cSExprNone)
                        lastId = std::max(lastId, int32_t(d.Number(d.Item(id, 1))));
                }
            for (TSchParameter* field : fields) {
                uint32_t property = cSExprNone;
                for (uint32_t p : d.Children(symbol))
                    if (d.Head(p) == "property" && d.Text(d.Item(p, 1)) == field->Name) property = p;
                if (property != cSExprNone) {
                    const TSExprNode& value = d.Node(d.Item(property, 2));
                    edits.emplace_back(value.Begin, value.End, TSExprDocument::Quote(field->Text));
                    continue;
                }
                // A field the symbol lacks follows its last one, hidden as KiCad adds them.
                const uint32_t at =
                    lastProperty != cSExprNone ? d.Node(lastProperty).End : d.Node(d.Item(symbol, 1)).End;
                edits.emplace_back(at, at,
                                   "\n    (property " + TSExprDocument::Quote(field->Name) + ' ' +
                                       TSExprDocument::Quote(field->Text) + " (id " +
                                       QByteArray::number(++lastId) +
                                       ") (at 0 0 0)\n      (effects (font (size 1.27 1.27)) hide)\n    )");
            }
        }
        std::sort(edits.begin(), edits.end());
        QByteArray bytes;
        uint32_t from = 0;
        for (const auto& [begin, end, text] : edits) {
            bytes += ALibrary.FileBytes.mid(from, begin - from) + text;
            from = end;
        }
        Changed = !edits.empty();
        return bytes + ALibrary.FileBytes.mid(from);
    } catch (const ESExprError& e) {
        throw EFileError(
            QStringLiteral("%1:%2:%3: %4").arg(file).arg(e.Line()).arg(e.Column()).arg(e.What()));
    }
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
    // What is not saved is said, in the messages and the server's errors.
    const auto refuse = [this](const QString& AReason) {
        FServer->Errors << AReason;
        ReportSchError(AReason);
    };
    TSchLibrary* library = FServer->OpenLibrary(FFileName);
    const QFileInfo info(FFileName);
    const bool changedOnDisk =
        !library || info.size() != library->FileSize || info.lastModified() != library->FileModified;
    if (!library) {
        refuse(QStringLiteral("%1: the library was not read; it is not written").arg(info.fileName()));
        return 0;
    }
    try {
        bool edited = false;
        std::map<const TSchComponent*, std::vector<TReadPin>> pins;
        const QByteArray bytes = LibraryWithEditedFields(*library, edited, &pins);
        // A file another program changed since it was read is written over only when the
        // user says so; with nothing edited there is nothing to write over it.
        if (changedOnDisk &&
            (!edited ||
             !ConfirmNoYes(
                 QStringLiteral("%1 changed on disk since it was read.\r\nSave over it, losing those "
                                "changes?")
                     .arg(info.fileName())))) {
            refuse(QStringLiteral("%1: the library changed on disk since it was read; it is not written over")
                       .arg(info.fileName()));
            return 0;
        }
        if (!edited) return -1;
        SaveFileAtomically(FFileName, bytes);
        const QFileInfo written(FFileName);
        library->FileBytes = bytes;
        library->FileModified = written.lastModified();
        library->FileSize = written.size();
        for (auto& [component, now] : pins)
            library->PinsRead[component] = std::move(now);
        for (const auto& child : library->Children)
            if (auto* component = dynamic_cast<TSchComponent*>(child.Get()))
                for (TSchParameter* field : EditedFields(*component))
                    field->FileValue = field->Text;
        return -1;
    } catch (const Exception& e) {
        refuse(e.Message());
        return 0;
    }
}

} // namespace sch_editor
