#include "editors/pcb/PcbLibrary.h"

#include <map>

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>

#include "editors/pcb/KicadPcbReader.h"
#include "editors/pcb/PcbModelEditor.h"
#include "editors/pcb/PcbServer.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_Files.h"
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

namespace {

// The footprint file's footprint as a board holds it, standing at 0,0, and the lines of the
// file before it; EFileError names the file and place of what cannot be read.
QByteArray PlacedFootprint(const QString& APath, QByteArray* AFile = nullptr,
                           qsizetype* ALinesBefore = nullptr) {
    QByteArray text;
    QString error;
    if (!ReadWholeFile(APath, text, error))
        throw EFileError(QStringLiteral("%1: %2").arg(QFileInfo(APath).fileName(), error));
    if (AFile) *AFile = text;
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
        if (ALinesBefore) *ALinesBefore = text.left(qsizetype(d.Node(root).Begin)).count('\n');
        return placed;
    } catch (const ESExprError& e) {
        throw EFileError(QStringLiteral("%1:%2:%3: %4")
                             .arg(QFileInfo(APath).fileName())
                             .arg(e.Line())
                             .arg(e.Column())
                             .arg(e.What()));
    }
}

QByteArray FootprintBoardHead() {
    return "(kicad_pcb (version 20211014) (generator rackmere)\n  " + LayerTable() + "\n";
}

// The footprint of the file on a board of its own whose lines are the file's (the board's
// head follows it), so that what the board reader refuses is located in the file.
std::unique_ptr<TPcbBoard> ReadFootprintAlone(const QString& APath) {
    qsizetype linesBefore = 0;
    const QByteArray placed = PlacedFootprint(APath, nullptr, &linesBefore);
    return ReadKicadBoard(APath, "(kicad_pcb " + QByteArray(linesBefore, '\n') + placed +
                                     "\n  (version 20211014) (generator rackmere) " + LayerTable() + "\n)\n");
}

} // namespace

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
    QByteArray board = FootprintBoardHead();
    std::vector<std::pair<QString, QByteArray>> files;
    for (const QString& entry : library->Signature) {
        const QString path = QDir(AFolder).filePath(entry.section(u'|', 0, 0));
        QByteArray bytes;
        board += "  " + PlacedFootprint(path, &bytes) + '\n';
        files.emplace_back(path, std::move(bytes));
    }
    try {
        library->Footprints =
            ReadKicadBoard(QDir(AFolder).filePath(QStringLiteral("footprints")), board + ")\n");
    } catch (const EFileError&) {
        // The board of every footprint is no file of the library: the footprint at fault, read
        // alone, names its file and the place in it.
        for (const auto& file : files)
            ReadFootprintAlone(file.first);
        throw;
    }
    library->Footprints->LibraryFootprints = true;
    // One footprint a file, in the files' order.
    const std::vector<TPcbObject*>& footprints = library->Footprints->OfKind(eComponentObject);
    for (size_t i = 0; i < footprints.size() && i < files.size(); ++i)
        library->Read[footprints[i]->Pattern] = {files[i].first, files[i].second, footprints[i]->Description,
                                                 ReadPadsOf(*footprints[i])};
    return library;
}

std::unique_ptr<TPcbBoard> ReadFootprintFile(const QString& APath) {
    return ReadFootprintAlone(APath);
}

namespace {

// The footprint each library folder's views show chosen, by the model editor's last edit.
std::map<QString, QString>& ChosenFootprints() {
    static std::map<QString, QString> chosen;
    return chosen;
}

// The library's footprints by name, read-only.
class TPcbLibraryForm : public QWidget {
public:
    TPcbLibraryForm(TPcbFootprintLibrary* ALibrary, const QString& AFolder)
        : Folder(AFolder) {
        setObjectName(QStringLiteral("PcbLibraryForm"));
        auto* layout = new QVBoxLayout(this);
        List = new QListWidget(this);
        List->setObjectName(QStringLiteral("List_Components"));
        layout->addWidget(List);
        if (ALibrary)
            for (const TPcbObject* c : ALibrary->Footprints->OfKind(eComponentObject)) {
                auto* item = new QListWidgetItem(c->Description.isEmpty()
                                                     ? c->Pattern
                                                     : c->Pattern + QStringLiteral("  ") + c->Description,
                                                 List);
                item->setData(Qt::UserRole, c->Pattern);
            }
        Forms().push_back(this);
        const auto chosen = ChosenFootprints().find(Folder);
        if (chosen != ChosenFootprints().end()) Choose(chosen->second);
    }
    ~TPcbLibraryForm() override { std::erase(Forms(), this); }
    void Choose(const QString& AName) {
        for (int i = 0; i < List->count(); ++i)
            if (List->item(i)->data(Qt::UserRole).toString() == AName) {
                List->setCurrentRow(i);
                List->scrollToItem(List->item(i));
            }
    }
    static std::vector<TPcbLibraryForm*>& Forms() {
        static std::vector<TPcbLibraryForm*> forms;
        return forms;
    }
    const QString Folder;
    QListWidget* List;
};

class TPcbLibraryView : public TServerDocumentEditorView {
public:
    TPcbLibraryView(IServerDocument* ADocument, QWidget* AForm)
        : TServerDocumentEditorView(QStringLiteral("PCBLibEditor"), ADocument, AForm) {}
    ~TPcbLibraryView() override { delete Form(); }
};

} // namespace

void ChooseLibraryFootprint(const QString& AFolder, const QString& AName) {
    ChosenFootprints()[AFolder] = AName;
    for (TPcbLibraryForm* form : TPcbLibraryForm::Forms())
        if (form->Folder == AFolder) form->Choose(AName);
}

TPcbLibDocument::TPcbLibDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                                 const QString& AFileName, TPcbServer& AServer)
    : TServerDocument(AModule, AKind, AFileName)
    , FServer(&AServer)
    , FLibraryFolder(FootprintLibraryFolder(AFileName)) {}

QString TPcbLibDocument::SetFileName(const QString& AFileName) {
    const QString old = TServerDocument::SetFileName(AFileName);
    if (!IsAtomicSaveTemporaryName(AFileName)) FLibraryFolder = FootprintLibraryFolder(AFileName);
    return old;
}

TPcbLibDocument::~TPcbLibDocument() = default;

void TPcbLibDocument::CreateViews() {
    auto* form = new TPcbLibraryForm(FServer->Library(FFileName), FootprintLibraryFolder(FFileName));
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

void SplitFootprintLibrary(TPcbFootprintLibrary& ALibrary, const QString& AOutputFolder, bool AOverwrite) {
    struct TSplit {
        QString Name, File;
        QByteArray Bytes;
    };
    std::vector<TSplit> splits;
    for (TPcbObject* footprint : ALibrary.Footprints->OfKind(eComponentObject))
        if (const auto read = ALibrary.Read.find(footprint->Pattern); read != ALibrary.Read.end())
            splits.push_back({read->first, QFileInfo(read->second.File).fileName(),
                              FootprintFileWithEdits(read->second.Bytes, *footprint, read->second.Pads,
                                                     read->second.Description)});
    const QDir output(AOutputFolder);
    for (const TSplit& split : splits) {
        QString base;
        RemoveBadCharactersFromFileName(split.Name, base);
        QString folder = output.filePath(base + QStringLiteral(".pretty"));
        for (int n = 1; !AOverwrite && QFileInfo::exists(folder); ++n)
            folder = output.filePath(base + u'_' + QString::number(n) + QStringLiteral(".pretty"));
        if (!QDir().mkpath(folder))
            throw EFileError(
                QStringLiteral("%1: the folder cannot be made").arg(QDir::toNativeSeparators(folder)));
        // KiCad names a footprint by its file: the file keeps its name.
        SaveFileAtomically(QDir(folder).filePath(split.File), split.Bytes);
    }
}

LongBool TPcbLibDocument::SaveToFile(const QString&) {
    const QString folder = FLibraryFolder;
    const QString name = QFileInfo(folder).fileName();
    // What is not saved is said, in the messages and the server's errors.
    const auto refuse = [&](const QString& AReason) {
        FServer->Errors << AReason;
        ReportError(AReason);
        return LongBool(0);
    };
    TPcbFootprintLibrary* library = FServer->HeldLibrary(folder);
    if (!library) return refuse(QStringLiteral("%1: the library was not read; it is not written").arg(name));
    // Each edited footprint with its file as it is to be written; what a file cannot hold
    // refuses the whole save, so no library is left half written.
    std::vector<std::pair<TPcbObject*, QByteArray>> edited;
    try {
        for (TPcbObject* footprint : library->Footprints->OfKind(eComponentObject))
            if (const auto read = library->Read.find(footprint->Pattern); read != library->Read.end()) {
                QByteArray bytes = FootprintFileWithEdits(read->second.Bytes, *footprint, read->second.Pads,
                                                          read->second.Description);
                if (bytes != read->second.Bytes) edited.emplace_back(footprint, std::move(bytes));
            }
    } catch (const Exception& e) {
        return refuse(QStringLiteral("%1: %2").arg(name, e.Message()));
    }
    // A library another program changed since it was read is written over only when the user
    // says so; with nothing edited there is nothing to write over it.
    // Changed since this document or its library was read.
    const QStringList now = FootprintLibrarySignature(folder);
    if ((now != library->Signature || (!FSignature.isEmpty() && now != FSignature)) &&
        (edited.empty() ||
         !ConfirmNoYes(
             QStringLiteral("%1 changed on disk since it was read.\r\nSave over it, losing those changes?")
                 .arg(name))))
        return refuse(
            QStringLiteral("%1: the library changed on disk since it was read; it is not written over")
                .arg(name));
    try {
        for (auto& [footprint, bytes] : edited) {
            TPcbFootprintLibrary::TRead& read = library->Read[footprint->Pattern];
            SaveFileAtomically(read.File, bytes);
            read.Bytes = bytes;
            read.Description = footprint->Description;
            read.Pads = ReadPadsOf(*footprint);
        }
    } catch (const Exception& e) {
        return refuse(e.Message());
    }
    library->Signature = FootprintLibrarySignature(folder);
    FSignature = library->Signature;
    // What is written is no longer a step of the history.
    library->Footprints->ClearHistory();
    return -1;
}

} // namespace pcb_editor
