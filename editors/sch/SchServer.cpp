/*
 * Keeps the schematic editor's open sheets and symbol libraries, and reads, reloads, creates and
 * compares what they hold. Both kinds of document sit in maps keyed by path; the maps hold the
 * references, while many methods hand out plain pointers into them. A request goes to the map
 * first, and to the disk when the document is not there or its file's size or time changed with no
 * edits waiting. Failed reads are remembered with their reason, so an unchanged bad file is not
 * parsed again. A sheet's symbol units come from the root sheet above it, whose bytes have a cache
 * of their own.
 */
#include "editors/sch/SchServer.h"

#include "editors/sch/SchPlaces.h"

#include <filesystem>
#include <map>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchComponentPainter.h"
#include "editors/sch/SchFootprintModels.h"
#include "editors/sch/SchLibrary.h"
#include "editors/sch/SchLinks.h"
#include "editors/sch/SchPlaces.h"
#include "editors/sch/SchReasons.h"
#include "editors/sch/SchWriteBack.h"
#include "platform/NotSupported.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/util/Rt_KicadHierarchy.h"
#include "rtl/util/Rt_KicadNames.h"
#include "rtl/util/Rt_SExpression.h"
#include "rtl/workspace/RT_Workspace.h"

namespace sch_editor {

TSchPreferences::TSchPreferences() = default;
TSchPreferences::~TSchPreferences() = default;

// The style is used directly as an index, so the order of the table must follow the values of
// TSheetStyle. Style 0 gives 11693 by 8268 and style 17, the last, 42800 by 32800.
std::pair<int32_t, int32_t> TSchPreferences::SheetSize(sch::TSheetStyle S) {
    // Width and height in mils, landscape.
    static const std::pair<int32_t, int32_t> sizes[] = {
        {11693, 8268},  {16535, 11693}, {23386, 16535}, {33110, 23386}, {46811, 33110}, {11000, 8500},
        {17000, 11000}, {22000, 17000}, {34000, 22000}, {44000, 34000}, {11000, 8500},  {14000, 8500},
        {17000, 11000}, {9900, 7900},   {15400, 9900},  {20600, 15600}, {32600, 20600}, {42800, 32800}};
    // The sign is tested before the cast, since a negative value cast to size_t would turn into a
    // very large one and the message would still have to name what was passed.
    if (S < 0 || size_t(S) >= std::size(sizes))
        throw Exception(QStringLiteral("There is no sheet style %1 (the styles are 0 to %2)")
                            .arg(int(S))
                            .arg(std::size(sizes) - 1));
    // Returned by value, so a caller may change its pair without touching the table.
    return sizes[size_t(S)];
}
TSchRobot::TSchRobot() = default;
TSchRobot::~TSchRobot() = default;
// Registers the reasons and gives the platform a way to find an open sheet by path. The finder
// captures this server, so it must not be called once the server is gone.
TSchServer::TSchServer() {
    InstallSchReasons();
    // A root's records of placements are written through the root's open sheet.
    SetOpenSheetFinder([this](const QString& Path) { return OpenSheet(Path); });
}
// Clears the finder set by the constructor; left in place, it would go on pointing at a destroyed
// server.
TSchServer::~TSchServer() {
    SetOpenSheetFinder(nullptr);
}

// Judges by the suffix alone when it fits, without touching the disk, so a path that does not
// exist can still be called a sheet file; GetSchDocumentByPath checks for existence itself. With
// another suffix the first 64 bytes decide, leading white space skipped.
bool IsSheetFile(const QString& APath) {
    if (APath.endsWith(QLatin1String(".kicad_sch"), Qt::CaseInsensitive)) return true;
    // Through the guarded read: a pipe or device given a sheet's name is no sheet, and is
    // never waited on.
    QByteArray head;
    QString error;
    return ReadFileHead(APath, 64, head, error) && head.trimmed().startsWith("(kicad_sch");
}

namespace {

// Posts the error to the workspace's messages, naming the document it is about. A file's
// failure to read is posted once: the same message already there is not posted again.
void Report(const QString& AText, const QString& ADocument = QString()) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IMessagesManager> messages = workspace ? workspace->DM_MessagesManager() : nullptr;
    if (!messages) return;
    // The duplicate check needs a document to compare with. A message posted without one, as
    // ReportSchError does, is added every time, even if the same text is already there.
    if (!ADocument.isEmpty())
        for (int32_t i = 0; i < messages->MessagesCount(); ++i)
            if (const InterfacePtr<IMessageItem> item = messages->Messages(i);
                item && item->GetText() == AText && item->GetDocument() == ADocument)
                return;
    messages->AddMessage(QStringLiteral("[Error]"), AText, QStringLiteral("Schematic"), ADocument, QString(),
                         QString(), 0, false);
}

// The file of the library the folder's symbol library table ("sym-lib-table") lists under
// the name, its project folder put in; empty when the table does not list it.
QString SymbolLibraryOfTable(const QString& Folder, const QString& Name) {
    const QString table = QDir(Folder).filePath(QStringLiteral("sym-lib-table"));
    QByteArray bytes;
    QString error;
    // A table over 1048576 bytes (1 << 20) is not read at all and counts as listing nothing, like
    // one that cannot be read.
    if (QFileInfo(table).size() > (qint64(1) << 20) || !ReadWholeFile(table, bytes, error)) return QString();
    try {
        const TSExprDocument d(bytes);
        for (uint32_t lib : d.Children(d.Root()))
            if (d.Head(lib) == "lib" && d.Text(d.Item(d.Find(lib, "name"), 1)) == Name) {
                // Item 0 of the list is its head, "uri", and item 1 the path. A uri of
                // ${KIPRJMOD}/lib/a.kicad_sym in folder /p becomes /p/lib/a.kicad_sym.
                QString uri = d.Text(d.Item(d.Find(lib, "uri"), 1));
                uri.replace(QLatin1String("${KIPRJMOD}"), Folder);
                // QDir leaves an absolute path as it is and puts a relative one under the folder.
                // The first entry with the name wins, and the file is not checked for existence
                // here.
                return QDir(Folder).filePath(uri);
            }
    } catch (const ESExprError&) {
        // A table that does not scan lists nothing.
    }
    return QString();
}

} // namespace

// Looks the library up in the table beside the component's own sheet on each call, so a changed
// table is seen at once. Empty for a component that is on no sheet or names no library.
QString TSchComponent::GetState_LibraryPath() {
    if (!Sheet || LibraryIdentifier.isEmpty()) return QString();
    return SymbolLibraryOfTable(QFileInfo(Sheet->Path).absolutePath(), LibraryIdentifier);
}

void ReportSchError(const QString& AText) {
    Report(AText);
}

// Looks only at what is already open and never reads the file. The map keeps the ownership, so the
// pointer is good only while the map or another holder keeps the sheet.
TSchSheet* TSchServer::OpenSheet(const QString& APath) const {
    const auto found = FSheets.find(QFileInfo(APath).absoluteFilePath());
    return found == FSheets.end() ? nullptr : found->second.Get();
}

// Finds the root, then the sheet's placements under it, then the units recorded for those
// placements. Throws EFileError when the placements cannot be determined and a refusal says why.
TSymbolUnits TSchServer::RootSheetUnits(const QString& APath) {
    // The root above the sheet records its placements (a sheet no other places is its own
    // root), and only the records of the sheet's own placements are the sheet's: another
    // project's root beside it may record symbols of the same ids (a copied design).
    QString root = KicadRootSheetAbove(APath);
    // One empty path stands for the root's own placement, and is used when no sheet above places
    // this one. Otherwise the assignment in the condition below replaces it.
    QStringList sheetPaths{QString()};
    if (root.isEmpty())
        root = QFileInfo(APath).absoluteFilePath();
    else if (QString refusal;
             (sheetPaths = KicadSheetPlacements(root, APath, &refusal)).isEmpty() && !refusal.isEmpty())
        throw EFileError(refusal);
    // The time and size are taken before the bytes are read. A write that comes in between leaves
    // an old stamp beside new bytes, which costs one more read at the next call instead of hiding
    // the change.
    std::error_code failed;
    const std::filesystem::path file(root.toStdString());
    const std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, failed);
    const qint64 size = failed ? -1 : QFileInfo(root).size();
    TRootUnits& known = FRootUnits[root];
    // Each root is read again only once it changed (its time to the nanosecond, or its size).
    if (failed || known.Size != size || known.Modified != modified) {
        // The new stamp is stored before the read is tried, so a root that is too large,
        // unreadable or without a symbol_instances section is kept as empty bytes and not read
        // again until it changes. A failed time lookup has size -1 and is tried again at each
        // call.
        known = TRootUnits{modified, size, {}};
        QString error;
        if (failed || size > cMaxSheetFileSize || !ReadWholeFile(root, known.Bytes, error) ||
            !known.Bytes.contains("(symbol_instances"))
            known.Bytes.clear();
    }
    // Only the bytes are cached. The units are worked out per call, because sheets under the same
    // root ask for different placements.
    TSymbolUnits units =
        known.Bytes.isEmpty() ? TSymbolUnits() : SymbolInstanceUnits(known.Bytes, &sheetPaths);
    // Each record carries the root it came from, so that it can be traced back to that file and
    // not to the sheet.
    for (auto& [symbol, instance] : units)
        instance.Root = root;
    return units;
}

// Gives a list only for a sheet placed at least twice; with no root above or a single placement
// there is nothing to choose between, and the result is empty.
std::vector<TSchServer::TPlacement> TSchServer::SheetPlacements(const QString& APath) {
    std::vector<TPlacement> placements;
    const QString root = KicadRootSheetAbove(APath);
    if (root.isEmpty()) return placements;
    const QStringList paths = KicadSheetPlacements(root, APath);
    if (paths.size() < 2) return placements;
    for (const QString& path : paths)
        placements.push_back({path, KicadSheetPathNames(root, path)});
    return placements;
}

// Reads the root from disk on each call, not through the cache of RootSheetUnits. Symbols without
// a recorded reference are left out, so a caller must expect missing keys.
std::map<QString, QString> TSchServer::PlacementReferences(const QString& APath, const QString& APlacement) {
    std::map<QString, QString> references;
    const QString root = KicadRootSheetAbove(APath);
    QByteArray bytes;
    QString error;
    if (root.isEmpty() || QFileInfo(root).size() > cMaxSheetFileSize || !ReadWholeFile(root, bytes, error))
        return references;
    const QStringList paths{APlacement};
    for (const auto& [symbol, instance] : SymbolInstanceUnits(bytes, &paths))
        if (!instance.Reference.isEmpty()) references.emplace(symbol, instance.Reference);
    return references;
}

// Starts from the recorded references, then adjusts symbols of several units to the unit this
// placement records. The sheet must already be open; otherwise the plain references are returned.
TPlacementTexts TSchServer::PlacementTexts(const QString& APath, const QString& APlacement) {
    TPlacementTexts texts;
    texts.References = PlacementReferences(APath, APlacement);
    const TSchSheet* sheet = OpenSheet(APath);
    const QString root = KicadRootSheetAbove(APath);
    if (!sheet || root.isEmpty()) return texts;
    const std::map<QString, int> units = KicadRecordedUnits(root);
    const QString placement = APlacement.toLower();
    std::map<QString, std::vector<TKicadLibraryPin>> libraries; // each library symbol read once
    for (const auto& child : sheet->Children) {
        const auto* component = dynamic_cast<const TSchComponent*>(child.Get());
        if (!component || component->Parts < 2) continue;
        // The recorded units are looked up by placement, slash and symbol id, all in lower case. A
        // symbol with no record keeps the unit the sheet itself shows.
        const auto recorded = units.find(placement + u'/' + component->UniqueId.toLower());
        const int unit = recorded == units.end() ? component->CurrentPartId : recorded->second;
        // A symbol of several units shows its unit's letter after the reference.
        const auto reference = texts.References.find(component->UniqueId);
        // Done before the test for a different unit, so the letter is added even when the unit is
        // the one already drawn. A recorded U1 at unit 2 becomes U1B.
        if (reference != texts.References.end()) reference->second += KicadUnitLetters(unit);
        // With the same unit the drawn pins are right already, and below 1 there is no unit whose
        // pins could be taken.
        if (unit == component->CurrentPartId || unit < 1) continue;
        // Another unit: each pin of the sheet's unit shows the number and name of that unit's
        // pin at its place (the units of one symbol are drawn alike).
        const QString name = component->LibraryIdentifier.isEmpty()
                                 ? component->Text
                                 : component->LibraryIdentifier + u':' + component->Text;
        auto library = libraries.find(name);
        if (library == libraries.end())
            library = libraries.emplace(name, KicadLibraryPins(APath, name)).first;
        std::map<QString, std::pair<QString, QString>>& pins = texts.Pins[component->UniqueId];
        // Pairs pins by equal position. If pin 3 of the drawn unit lies where pin 5 of the
        // recorded unit lies, the entry for 3 gets number 5 and that pin's name. A pin with no
        // partner gets no entry.
        for (const TKicadLibraryPin& own : library->second) {
            if (own.Unit != component->CurrentPartId) continue;
            for (const TKicadLibraryPin& other : library->second)
                if (other.Unit == unit && other.X == own.X && other.Y == own.Y) {
                    // KiCad writes "~" for a pin without a name, so it is turned into an empty
                    // text. If the drawn unit has two pins of one number, the first pairing stays,
                    // as emplace does not overwrite.
                    pins.emplace(
                        own.Number,
                        std::pair{other.Number, other.Name == QLatin1String("~") ? QString() : other.Name});
                    break;
                }
        }
    }
    return texts;
}

// True only while the file has the size and time it had when it failed. Any difference drops the
// record, so the caller goes on and tries the file again.
bool TSchServer::FailedBefore(const QFileInfo& AInfo) {
    const auto failed = FFailedReads.find(AInfo.absoluteFilePath());
    if (failed == FFailedReads.end()) return false;
    if (failed->second.Size == AInfo.size() && failed->second.Modified == AInfo.lastModified()) return true;
    FFailedReads.erase(failed);
    return false;
}

TSchLibrary* TSchServer::OpenLibrary(const QString& APath) const {
    const auto found = FLibraries.find(QFileInfo(APath).absoluteFilePath());
    return found == FLibraries.end() ? nullptr : found->second.Get();
}

TSchLibrary* TSchServer::NewLibrary(const QString& APath) {
    InterfacePtr<TSchLibrary> library = NewSymbolLibrary(APath);
    FLibraries[library->Path] = library;
    return library.Get();
}

// Changes the path, the shown name and the map key together, since lookups go by the key and other
// code by Path. A library already registered under the new path is replaced.
void TSchServer::MoveLibrary(TSchLibrary& ALibrary, const QString& APath) {
    // The map may hold the last reference, and erasing the entry would then destroy the library
    // before its path could be changed.
    const InterfacePtr<TSchLibrary> held(&ALibrary);
    FLibraries.erase(ALibrary.Path);
    ALibrary.Path = QFileInfo(APath).absoluteFilePath();
    ALibrary.Text = QFileInfo(APath).fileName();
    FLibraries[ALibrary.Path] = held;
}

// Returns the open copy while it matches the file or has unsaved changes, and reads the file
// otherwise. When the file is gone or cannot be read, an earlier copy is still returned if there
// is one, so null means the library was never read.
TSchLibrary* TSchServer::Library(const QString& APath) {
    const QFileInfo info(APath);
    const QString key = info.absoluteFilePath();
    // Changes not yet saved are not read over: the save asks before it writes over a file
    // changed meanwhile.
    if (TSchLibrary* open = OpenLibrary(APath);
        open && ((open->FileSize == info.size() && open->FileModified == info.lastModified()) ||
                 open->HasUnsavedChanges()))
        return open;
    if (!info.isFile() || FailedBefore(info)) return OpenLibrary(APath);
    try {
        InterfacePtr<TSchLibrary> library = ReadSymbolLibrary(APath);
        FLibraries[key] = library;
        return library.Get();
    } catch (const Exception& e) {
        FFailedReads[key] = TFailedRead{info.lastModified(), info.size(), e.Message()};
        Errors << e.Message();
        Report(e.Message(), key);
        return OpenLibrary(APath);
    }
}

// Reads the sheet from disk even if it is open, and puts it in the map only once everything has
// succeeded. On failure it returns null and leaves any earlier sheet in the map.
TSchSheet* TSchServer::Read(const QString& APath) {
    const QFileInfo info(APath);
    const QString key = info.absoluteFilePath();
    // Each compile that asks for the sheet learns why it is not read, not only the first.
    if (FailedBefore(info)) {
        Report(FFailedReads[key].Reason, key);
        return nullptr;
    }
    try {
        // The units must be at hand before the parse, because the reader is given them to place in
        // the symbols it builds.
        const TSymbolUnits units = RootSheetUnits(APath);
        InterfacePtr<TSchSheet> sheet = ReadKicadSheetFile(APath, &units);
        AddFootprintModels(*sheet);
        // This stamp is what GetSchDocumentByPath later compares with the file to see whether
        // another program wrote it.
        sheet->FileModified = info.lastModified();
        sheet->FileSize = info.size();
        // The server outlives the sheets it holds.
        sheet->LoadLibraryComponent = [this](const QString& Library, const QString& Name) {
            return LoadComponent(eLibIdentifierKind_FullPath, Library, Name);
        };
        TSchSheet* read = sheet.Get();
        FSheets[QFileInfo(APath).absoluteFilePath()] = std::move(sheet);
        return read;
    } catch (const Exception& e) {
        FFailedReads[key] = TFailedRead{info.lastModified(), info.size(), e.Message()};
        Errors << e.Message();
        Report(e.Message(), key);
        return nullptr;
    }
}

QString TSchServer::ReadFailure(const QString& APath) const {
    const auto failed = FFailedReads.find(QFileInfo(APath).absoluteFilePath());
    return failed == FFailedReads.end() ? QString() : failed->second.Reason;
}

// Libraries are tried first, then sheets. Returns nil for an empty path, for a file that is
// neither kind, and for one that cannot be read and was not open before.
InterfacePtr<ISch_Document> TSchServer::GetSchDocumentByPath(const QString& APath) {
    if (APath.isEmpty()) return nullptr;
    if (IsSymbolLibraryFile(APath)) {
        TSchLibrary* library = Library(APath);
        return library ? InterfacePtr<ISch_Document>(static_cast<ISch_Document*>(library)) : nullptr;
    }
    TSchSheet* sheet = OpenSheet(APath);
    // A sheet written since it was read (by another program, or a generator that writes
    // whole files) is read again, unless objects, removals, places, field values or label names
    // wait to be written into it (its save then says the file changed, rather than losing them).
    if (sheet && sheet->Added.empty() && sheet->Removed.empty() && !PlacesDifferFromFile(*sheet) &&
        !FieldsChangedSinceRead(*sheet) && !LabelsRenamedSinceRead(*sheet)) {
        const QFileInfo info(APath);
        // Size and time are both compared, so a rewrite that keeps the length is still noticed by
        // its time. A sheet whose file has disappeared is not reloaded and stays as it was read.
        if (info.exists() && (info.size() != sheet->FileSize || info.lastModified() != sheet->FileModified))
            sheet = Reload(APath);
    }
    if (!sheet && IsSheetFile(APath) && QFileInfo::exists(APath)) sheet = Read(APath);
    return sheet ? InterfacePtr<ISch_Document>(static_cast<ISch_Document*>(sheet)) : nullptr;
}

// Prefers the document in the client's current view and falls back to Current when there is no
// view, it shows another kind of file, or its file does not open.
InterfacePtr<ISch_Document> TSchServer::GetCurrentSchDocument() {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocumentView> view = client ? client->GetCurrentView() : nullptr;
    const InterfacePtr<IServerDocument> document = view ? view->GetOwnerDocument() : nullptr;
    if (document && (IsSheetFile(document->GetFileName()) || IsSymbolLibraryFile(document->GetFileName())))
        if (InterfacePtr<ISch_Document> shown = GetSchDocumentByPath(document->GetFileName())) return shown;
    return Current;
}

TSchSheet* TSchServer::Reload(const QString& APath) {
    // Holds the old sheet through the read, so a file caught half written does not cost the caller
    // the version that was already open.
    InterfacePtr<TSchSheet> old = FSheets[QFileInfo(APath).absoluteFilePath()];
    if (TSchSheet* sheet = Read(APath)) return sheet;
    if (old) FSheets[QFileInfo(APath).absoluteFilePath()] = old;
    return old.Get();
}

// Drops only the map's reference; a sheet held elsewhere lives on. Unsaved changes are not asked
// about here, and the next request by path reads the file again.
void TSchServer::Close(const QString& APath) {
    FSheets.erase(QFileInfo(APath).absoluteFilePath());
}

void TSchServer::Adopt(const QString& APath, const InterfacePtr<TSchSheet>& ASheet) {
    FSheets[QFileInfo(APath).absoluteFilePath()] = ASheet;
}

// The new object belongs to no sheet until the caller adds it, and the returned reference is what
// keeps it alive. The second argument has no effect. Nil for a kind that neither the cases nor
// NewFreeSchObject know.
InterfacePtr<ISch_BasicContainer> TSchServer::SchObjectFactory(int32_t AObjectId, int32_t) {
    // What a sheet's save can write (SchAddedObjects.h), and parameters, which a compile adds
    // to ports. Components come from their libraries (LoadComponent).
    ISch_BasicContainer* made = nullptr;
    switch (AObjectId) {
    case sch::eParameter:
        made = new TSchParameter(QString(), QString());
        break;
    case sch::eWire:
    case sch::eBus:
        made = new TSchWire(AObjectId);
        break;
    case sch::eNetLabel:
    case sch::ePowerObject:
    case sch::eNoERC:
    case sch::eJunction:
    case sch::eLabel:
    case sch::eTextFrame:
        made = new TSchMark(AObjectId, QString());
        break;
    case sch::ePort:
        made = new TSchPort(QString());
        break;
    default:
        // A component built from its lines and pins, for a painter (SchComponentPainter.h).
        made = NewFreeSchObject(AObjectId);
        if (!made) return nullptr;
    }
    return InterfacePtr<ISch_BasicContainer>(made);
}

InterfacePtr<ILibCompInfoReader> TSchServer::CreateLibCompInfoReader(const QString& ALibFileName) {
    return InterfacePtr<ILibCompInfoReader>(new TSchLibCompInfoReader(*this, ALibFileName));
}

InterfacePtr<IComponentPainterView> TSchServer::CreateComponentPainter() {
    return NewComponentPainter(*this);
}

InterfacePtr<IComponentMetafilePainter> TSchServer::CreateComponentMetafilePainter() {
    throw ENotSupported(
        QStringLiteral("The schematic editor draws no Windows metafiles: CreateComponentPainter "
                       "shows a component, and Schematic Prints print the sheets"));
}

InterfacePtr<IDocumentPainterView> TSchServer::CreateDocumentPainter() {
    throw ENotSupported(
        QStringLiteral("The schematic editor paints sheets into its own view only: open the sheet "
                       "to show it, or print it through Schematic Prints"));
}

InterfacePtr<ISch_Component> TSchServer::LoadComponentFromDatabaseLibrary(const QString& ALibraryName,
                                                                          const QString&, const QString&) {
    throw ENotSupported(
        QStringLiteral("%1: KiCad 6 has no database libraries; LoadComponentFromLibrary loads a "
                       "symbol of a .kicad_sym library")
            .arg(ALibraryName));
}

HBITMAP TSchServer::PaintComponentThumbnail(const QString& SymbolName, const QString&, int32_t, int32_t,
                                            int32_t) {
    throw ENotSupported(
        QStringLiteral("%1: the schematic editor paints no thumbnail bitmaps; CreateComponentPainter "
                       "shows the component")
            .arg(SymbolName));
}

HBITMAP TSchServer::PaintDeviceSheetThumbnail(const QString& DeviceSheetName, const QString&, const QString&,
                                              TLibIdentifierKind, int32_t, int32_t) {
    throw ENotSupported(QStringLiteral("%1: KiCad 6 has no device sheets").arg(DeviceSheetName));
}

InterfacePtr<ISch_SheetSymbol> TSchServer::LoadDesignItemDeviceSheet(TLibIdentifierKind, const QString&,
                                                                     const QString& ADesignItemID) {
    throw ENotSupported(QStringLiteral("%1: KiCad 6 has no device sheets").arg(ADesignItemID));
}

LongBool TSchServer::UpdateSignalValueDisplay(const InterfacePtr<IDMObject>&, int32_t, int32_t) {
    throw ENotSupported(
        QStringLiteral("The schematic editor shows no probed signal values: KiCad sheets carry no "
                       "probes"));
}

InterfacePtr<ISch_Component> TSchServer::LoadComponent(TLibIdentifierKind, const QString& ALibraryIdentifier,
                                                       const QString& ADesignItemID) {
    // Every kind names the library by its file here: a path, a library of the symbol
    // library table beside an open sheet, or a file beside the current sheet. Nil (the
    // reason in Errors and the messages) when it cannot be loaded.
    QString path = ALibraryIdentifier;
    if (QFileInfo(path).isRelative()) {
        QStringList folders;
        // The current sheet's folder goes in first, so its table is asked before those of the
        // other open sheets, which follow in path order. Duplicates are then dropped with the
        // first occurrence kept.
        if (const InterfacePtr<ISch_Document> current = Current)
            folders << QFileInfo(static_cast<TSchSheet*>(current.Get())->Path).absolutePath();
        for (const auto& [open, sheet] : FSheets)
            folders << QFileInfo(open).absolutePath();
        folders.removeDuplicates();
        QString listed;
        for (const QString& folder : folders)
            if (!(listed = SymbolLibraryOfTable(folder, ALibraryIdentifier)).isEmpty()) break;
        // Three cases: a library found in a table, else a file of that name in the first folder,
        // else the name unchanged when no sheet is open.
        path = !listed.isEmpty() ? listed : folders.isEmpty() ? path : QDir(folders.first()).filePath(path);
    }
    // Adds the suffix only if the path does not exist as given and does with it, so "Device" can
    // find Device.kicad_sym while an unknown name stays as typed in the error.
    if (!path.endsWith(QLatin1String(".kicad_sym"), Qt::CaseInsensitive) && !QFileInfo::exists(path) &&
        QFileInfo::exists(path + QStringLiteral(".kicad_sym")))
        path += QStringLiteral(".kicad_sym");
    try {
        InterfacePtr<TSchComponent> component = LoadLibraryComponent(path, ADesignItemID);
        SyncFootprintModel(*component);
        return InterfacePtr<ISch_Component>(component.Get());
    } catch (const Exception& e) {
        Errors << e.Message();
        Report(e.Message());
        return nullptr;
    }
}

InterfacePtr<ISch_Component> TSchServer::LoadComponentFromLibrary(const QString& ALibReference,
                                                                  const QString& ALibraryName) {
    // The two names change places: this method takes the symbol first, LoadComponent the library
    // first.
    return LoadComponent(eLibIdentifierKind_FullPath, ALibraryName, ALibReference);
}

// Takes the object out of its container, if it has one, then clears the caller's reference. The
// object itself goes when its last holder lets go.
void TSchServer::DestroySchObject(InterfacePtr<ISch_BasicContainer>& AObject) {
    if (AObject)
        if (InterfacePtr<ISch_BasicContainer> owner = AObject->GetState_SchBasicContainer())
            owner->RemoveSchObject(AObject);
    AObject = nullptr;
}

namespace {

// An object's attributes as name=value entries, those of the objects it holds after its own
// (prefixed by their place), for a comparison of two objects entry by entry.
void CollectAttributes(ISch_BasicContainer& AObject, bool ASpatial, const QString& APrefix,
                       std::map<QString, QString>& AEntries) {
    AEntries[APrefix + QStringLiteral("Kind")] = QString::number(AObject.GetState_ObjectId());
    AEntries[APrefix + QStringLiteral("Identifier")] = AObject.GetState_IdentifierString();
    AEntries[APrefix + QStringLiteral("Description")] = AObject.GetState_DescriptionString();
    InterfacePtr<ISch_GraphicalObject> drawn;
    if (Supports(&AObject, drawn)) {
        AEntries[APrefix + QStringLiteral("Color")] = QString::number(drawn->GetState_Color());
        AEntries[APrefix + QStringLiteral("AreaColor")] = QString::number(drawn->GetState_AreaColor());
        AEntries[APrefix + QStringLiteral("OwnerPartId")] = QString::number(drawn->GetState_OwnerPartId());
        if (ASpatial) {
            const sch::TLocation at = drawn->GetState_Location();
            const sch::TCoordRect box = drawn->BoundingRectangle();
            AEntries[APrefix + QStringLiteral("Location")] = QStringLiteral("%1,%2").arg(at.X).arg(at.Y);
            AEntries[APrefix + QStringLiteral("Bounds")] =
                QStringLiteral("%1,%2,%3,%4").arg(box.Left).arg(box.Bottom).arg(box.Right).arg(box.Top);
            InterfacePtr<ISch_Polygon> polygon;
            if (Supports(&AObject, polygon))
                for (int32_t i = 1; i <= polygon->GetState_VerticesCount(); ++i) {
                    const sch::TLocation vertex = polygon->GetState_Vertex(i);
                    AEntries[APrefix + QStringLiteral("Vertex%1").arg(i)] =
                        QStringLiteral("%1,%2").arg(vertex.X).arg(vertex.Y);
                }
        }
    }
    const InterfacePtr<ISch_Iterator> children = AObject.SchIterator_Create();
    if (!children) return;
    // The recursion goes down the levels itself. A deeper iteration would list grandchildren here
    // as well and enter them twice under different prefixes.
    children->SetState_IterationDepth(sch::eIterateFirstLevel);
    int32_t index = 0;
    for (InterfacePtr<ISch_BasicContainer> child = children->FirstSchObject(); child;
         child = children->NextSchObject())
        CollectAttributes(*child, ASpatial, APrefix + QStringLiteral("%1.").arg(++index), AEntries);
}

} // namespace

// Returns the number of differing entries, 0 for alike, or -1 when either object is nil. The text
// buffer is not written to.
int32_t TSchServer::ReportSchObjectsDifferences(const InterfacePtr<ISch_BasicContainer>& AObject1,
                                                const InterfacePtr<ISch_BasicContainer>& AObject2,
                                                bool AIgnoreSpatialAttributes, char*) {
    if (!AObject1 || !AObject2) return -1;
    std::map<QString, QString> first, second;
    CollectAttributes(*AObject1, !AIgnoreSpatialAttributes, QString(), first);
    CollectAttributes(*AObject2, !AIgnoreSpatialAttributes, QString(), second);
    int32_t differences = 0;
    for (const auto& [name, value] : first) {
        const auto other = second.find(name);
        differences += other == second.end() || other->second != value;
    }
    // Entries present in both were counted above, so only those the first object lacks are added.
    // With Color 5 against 7 and one extra vertex in the second object, the result is 1 + 1 = 2.
    for (const auto& entry : second)
        differences += !first.count(entry.first);
    return differences;
}

// Answers for a raw handle only if an open sheet or library says it holds it; until then the
// handle is not dereferenced here. It must have been made from an IInterface pointer, as it is
// cast straight back to one.
bool TSchServer::GetObjectInterface(void* AHandle, const TGUID& IID, InterfacePtr<IInterface>& AInterface) {
    AInterface = nullptr;
    bool held = false;
    for (const auto& [path, sheet] : FSheets)
        if ((held = sheet->Holds(AHandle))) break;
    for (const auto& [path, library] : FLibraries)
        if (!held) held = library->Holds(AHandle);
    // QueryInterface writes into the emptied reference, so an object that lacks the interface
    // leaves it nil and the result is false.
    if (held)
        static_cast<IInterface*>(AHandle)->QueryInterface(IID, reinterpret_cast<void**>(AInterface.Put()));
    return static_cast<bool>(AInterface);
}

} // namespace sch_editor
