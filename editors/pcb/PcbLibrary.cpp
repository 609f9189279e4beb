#include "editors/pcb/PcbLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbServer.h"
#include "platform/WholeFile.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

namespace pcb_editor {

namespace {

// A library's folder holds at most this many footprints (the installed ones hold a few
// thousand at most).
constexpr qsizetype cMaxLibraryFootprints = 100000;

// The layers the format defines, which a footprint may name, declared as a board does.
QByteArray LayerTable() {
    QByteArray table = "(layers (0 \"F.Cu\" signal)";
    for (int i = 1; i <= 30; ++i)
        table += " (" + QByteArray::number(i) + " \"In" + QByteArray::number(i) + ".Cu\" signal)";
    table += " (31 \"B.Cu\" signal)";
    const char* technical[] = {"B.Adhes",   "F.Adhes", "B.Paste",   "F.Paste",   "B.SilkS",   "F.SilkS",
                               "B.Mask",    "F.Mask",  "Dwgs.User", "Cmts.User", "Eco1.User", "Eco2.User",
                               "Edge.Cuts", "Margin",  "B.CrtYd",   "F.CrtYd",   "B.Fab",     "F.Fab"};
    int ordinal = 32;
    for (const char* name : technical)
        table += " (" + QByteArray::number(ordinal++) + " \"" + name + "\" user)";
    for (int i = 1; i <= 9; ++i)
        table += " (" + QByteArray::number(ordinal++) + " \"User." + QByteArray::number(i) + "\" user)";
    return table + ')';
}

} // namespace

QString FootprintLibraryFolder(const QString& APath) {
    const QFileInfo info(APath);
    if (info.isDir() && APath.endsWith(QLatin1String(".pretty"), Qt::CaseInsensitive))
        return info.absoluteFilePath();
    if (APath.endsWith(QLatin1String(".kicad_mod"), Qt::CaseInsensitive) &&
        info.absolutePath().endsWith(QLatin1String(".pretty"), Qt::CaseInsensitive))
        return info.absolutePath();
    return QString();
}

QStringList FootprintLibrarySignature(const QString& AFolder) {
    QStringList signature;
    for (const QFileInfo& file :
         QDir(AFolder).entryInfoList({QStringLiteral("*.kicad_mod")}, QDir::Files, QDir::Name))
        signature << file.fileName() + u'|' + QString::number(file.size()) + u'|' +
                         QString::number(file.lastModified().toMSecsSinceEpoch());
    return signature;
}

std::unique_ptr<TPcbFootprintLibrary> ReadFootprintLibrary(const QString& AFolder) {
    auto library = std::make_unique<TPcbFootprintLibrary>();
    library->Folder = AFolder;
    library->Signature = FootprintLibrarySignature(AFolder);
    if (library->Signature.size() > cMaxLibraryFootprints)
        throw EFileError(QStringLiteral("%1: the library holds more than %2 footprints")
                             .arg(QFileInfo(AFolder).fileName())
                             .arg(cMaxLibraryFootprints));
    // Each footprint stands at 0,0 of one board; the reader locates what it cannot read in
    // the footprint's own file.
    QByteArray board = "(kicad_pcb (version 20211014) (generator rackmere)\n  " + LayerTable() + "\n";
    for (const QString& entry : library->Signature) {
        const QString path = QDir(AFolder).filePath(entry.section(u'|', 0, 0));
        QByteArray text;
        QString error;
        if (!ReadWholeFile(path, text, error))
            throw EFileError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error));
        try {
            const TSExprDocument d(text);
            const uint32_t root = d.Root();
            if (d.Head(root) != "footprint" && d.Head(root) != "module")
                d.Fail(root, QStringLiteral("the file is no KiCad footprint"));
            if (d.Item(root, 1) == cSExprNone) d.Fail(root, QStringLiteral("the footprint has no name"));
            // Its place goes after its name; a library's footprint has none of its own.
            QByteArray placed = text.mid(d.Node(root).Begin, d.Node(root).End - d.Node(root).Begin);
            if (d.Find(root, "at") == cSExprNone)
                placed.insert(qsizetype(d.Node(d.Item(root, 1)).End - d.Node(root).Begin), " (at 0 0)");
            board += "  " + placed + '\n';
        } catch (const ESExprError& e) {
            throw EFileError(QStringLiteral("%1:%2:%3: %4")
                                 .arg(QFileInfo(path).fileName())
                                 .arg(e.Line())
                                 .arg(e.Column())
                                 .arg(e.What()));
        }
    }
    library->Footprints = ReadKicadBoard(QDir(AFolder).filePath(QStringLiteral("footprints")), board + ")\n");
    return library;
}

namespace {

// The library's footprints by name, read-only.
class TPcbLibraryForm : public QWidget {
public:
    explicit TPcbLibraryForm(TPcbFootprintLibrary* ALibrary) {
        setObjectName(QStringLiteral("PcbLibraryForm"));
        auto* layout = new QVBoxLayout(this);
        auto* list = new QListWidget(this);
        list->setObjectName(QStringLiteral("List_Components"));
        layout->addWidget(list);
        if (ALibrary)
            for (const TPcbObject* c : ALibrary->Footprints->OfKind(eComponentObject))
                list->addItem(c->Description.isEmpty() ? c->Pattern
                                                       : c->Pattern + QStringLiteral("  ") + c->Description);
    }
};

class TPcbLibraryView : public TServerDocumentEditorView {
public:
    TPcbLibraryView(IServerDocument* ADocument, QWidget* AForm)
        : TServerDocumentEditorView(QStringLiteral("PCBLibEditor"), ADocument, AForm) {}
    ~TPcbLibraryView() override { delete Form(); }
};

} // namespace

TPcbLibDocument::TPcbLibDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                                 const QString& AFileName, TPcbServer& AServer)
    : TServerDocument(AModule, AKind, AFileName)
    , FServer(&AServer) {}

TPcbLibDocument::~TPcbLibDocument() = default;

void TPcbLibDocument::CreateViews() {
    auto* form = new TPcbLibraryForm(FServer->Library(FFileName));
    form->resize(600, 500);
    form->setWindowTitle(QFileInfo(FootprintLibraryFolder(FFileName)).fileName());
    TServerDocument::AddView(InterfacePtr<IServerDocumentView>(
        new TPcbLibraryView(static_cast<IServerDocumentImpl*>(this), form)));
}

LongBool TPcbLibDocument::LoadFromFile() {
    TPcbFootprintLibrary* library = FServer->Library(FFileName);
    if (library) FSignature = library->Signature;
    return library ? -1 : 0;
}

LongBool TPcbLibDocument::SaveToFile(const QString&) {
    // Nothing of the library is changed here; footprints changed on disk since they were
    // read are another program's, and are not written over.
    if (FootprintLibrarySignature(FootprintLibraryFolder(FFileName)) != FSignature) {
        ReportError(
            QStringLiteral("%1: the library changed on disk since it was read; it is not written over")
                .arg(QFileInfo(FootprintLibraryFolder(FFileName)).fileName()));
        return 0;
    }
    return -1;
}

} // namespace pcb_editor
