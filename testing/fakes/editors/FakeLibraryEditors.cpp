/*
 * Reads and writes libraries as plain text, one component per line, and serves them through
 * schematic, PCB and 3D interfaces. Files pass through ReadTextLibrary into TTextComponent
 * records, from which the library constructors build live objects; FileText turns the schematic
 * and PCB objects back into text for a save. Libraries opened by path are kept in memory, so edits
 * stay on the kept object, whereas placing a component or loading a footprint reads the file on
 * disk again. Splitting a library also leaves entries in a shared list that is emptied when it is
 * taken.
 */
#include "testing/fakes/editors/FakeLibraryEditors.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fake_editors {

namespace {

// Shared by the whole module: SplitTextLibrary appends here and TakeTextLibrarySplits empties it.
// There is no lock around it.
QStringList gSplits;

// A file that can't be opened gives the same empty string as an empty file, so callers see a
// library without components rather than an error.
QString ReadText(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Replaces the whole file. A write of zero bytes counts as success, which lets an empty library be
// saved.
bool WriteText(const QString& Path, const QString& Text) {
    QFile file(Path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Text.toUtf8()) >= 0;
}

// The library opened for a path before, else read now and kept for the server's life.
template <class T> InterfacePtr<T> KeptLibrary(std::vector<InterfacePtr<T>>& Kept, const QString& Path) {
    // Paths match without regard to case, so two spellings of a path share one object. A match is
    // returned without looking at the disk, so later changes to the file are not picked up.
    for (const InterfacePtr<T>& library : Kept)
        if (library->Path.compare(Path, Qt::CaseInsensitive) == 0) return library;
    // A missing file is not remembered, so a later call can still open it once it has been
    // written.
    if (!QFileInfo(Path).isFile()) return nullptr;
    Kept.push_back(InterfacePtr<T>(new T(Path)));
    return Kept.back();
}

} // namespace

// Parses lines of "|"-separated entries. "Name=R1|Model=PCBLIB:0603|Value=10k" becomes the name
// R1, the model pair (PCBLIB, 0603) and the parameter pair (Value, 10k). A repeated Name entry
// overrides the earlier one, while repeated models and parameters all stay, in file order.
QList<TTextComponent> ReadTextLibrary(const QString& Path) {
    QList<TTextComponent> components;
    for (QString line : ReadText(Path).split(u'\n')) {
        line = line.trimmed();
        TTextComponent component;
        bool named = false;
        for (const QString& entry : line.split(u'|', Qt::SkipEmptyParts)) {
            const qsizetype equal = entry.indexOf(u'=');
            // Skips entries without "=" and entries with nothing before it.
            if (equal <= 0) continue;
            const QString name = entry.left(equal).trimmed();
            // The split is at the first "=", so a value may hold further ones: "Formula=a=b" gives
            // the value "a=b". The name is trimmed but the value keeps its spaces.
            const QString value = entry.mid(equal + 1);
            if (name == QLatin1String("Name")) {
                component.Name = value;
                named = true;
            } else if (name == QLatin1String("Model")) {
                // The type ends at the first colon and the rest is the name, colons included.
                // Without a colon the whole value is the type and the name is empty.
                component.Models.append({value.section(u':', 0, 0), value.section(u':', 1)});
            } else {
                component.Parameters.append({name, value});
            }
        }
        // Blank lines and lines without a Name entry are dropped here. An entry "Name=" still
        // counts, giving a component with an empty name.
        if (named) components.append(component);
    }
    return components;
}

// The reverse of ReadTextLibrary, with models put before parameters whatever their order in the
// source line. Nothing is escaped, so names and values must hold no "|" or line break if they are
// to read back the same.
QString TextComponentLine(const TTextComponent& Component) {
    QString line = QStringLiteral("Name=") + Component.Name;
    for (const auto& [type, name] : Component.Models)
        line += QStringLiteral("|Model=") + type + u':' + name;
    for (const auto& [name, value] : Component.Parameters)
        line += u'|' + name + u'=' + value;
    return line;
}

// Replaces characters unfit for a file name with "_", the dot included, so "LM317.A/B" with
// ".SchLib" gives "LM317_A_B.SchLib". The extension is added afterwards so that its own dot
// survives.
QString SplitFileName(const QString& Name, const QString& Extension) {
    QString file = Name;
    for (QChar& c : file)
        if (QStringView(u"\"*./:<>?\\|").contains(c)) c = u'_';
    return file + Extension;
}

// Writes one single-component library per component into Folder, with the source's suffix, and
// returns the paths written. The source file is read from disk, so unsaved edits of an open
// library don't appear in the result.
QStringList SplitTextLibrary(const QString& Path, const QString& Folder, bool Overwrite, bool RemoveParameters,
                             bool RemoveModels) {
    QStringList written;
    const QString suffix = QFileInfo(Path).suffix();
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;
    QDir folder(Folder);
    if (!folder.exists() && !QDir().mkpath(Folder)) return written;
    QStringList taken;
    // Names are collected in lower case so that files differing just in case count as the same.
    // With Overwrite the list is not consulted: components whose names map to one file replace
    // each other, the last one staying.
    if (!Overwrite)
        for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            taken << entry.toLower();
    for (TTextComponent component : ReadTextLibrary(Path)) {
        const QString name = SplitFileName(component.Name, QString());
        QString file = name + extension;
        // The number is put after the original name rather than after the previous try. If
        // R1.SchLib and R1_1.SchLib are taken, the next component R1 goes to R1_2.SchLib.
        for (int n = 1; !Overwrite && taken.contains(file.toLower()); ++n)
            file = name + u'_' + QString::number(n) + extension;
        // Reserves the name for the rest of this run too, since the folder was listed before
        // anything was written.
        taken << file.toLower();
        if (RemoveParameters) component.Parameters.clear();
        if (RemoveModels) component.Models.clear();
        const QString target = folder.filePath(file);
        // A file that can't be written is left out of both the result and the split log, and the
        // remaining components are still tried.
        if (!WriteText(target, TextComponentLine(component) + u'\n')) continue;
        written << target;
        gSplits << Path + QStringLiteral(" -> ") + target;
    }
    return written;
}

bool WriteTextLibrary(const QString& Path, const QString& Text) {
    return WriteText(Path, Text);
}

// Swapping hands over the entries and clears the shared list in one step, so a split is reported
// once even though the module asks at several points.
QStringList TakeTextLibrarySplits() {
    QStringList splits;
    splits.swap(gSplits);
    return splits;
}

// ---------------------------------------------------------------- schematic

TTextSchIterator::TTextSchIterator(std::vector<InterfacePtr<ISch_BasicContainer>> AObjects)
    : FObjects(std::move(AObjects)) {}
TTextSchIterator::~TTextSchIterator() = default;

// Advances before it looks, so the object returned last is not returned again, and gives null at
// the end.
InterfacePtr<ISch_BasicContainer> TTextSchIterator::NextSchObject() {
    while (++FIndex < int(FObjects.size())) {
        const InterfacePtr<ISch_BasicContainer>& object = FObjects[size_t(FIndex)];
        // FKinds is a bit mask over object ids, with 0 meaning no filter. An object of id 3 passes
        // when bit 3 is set, for example with the mask 8.
        if (FKinds == 0 || (FKinds >> object->GetState_ObjectId()) & 1) return object;
    }
    return nullptr;
}

TTextSchComponent::TTextSchComponent(const TTextComponent& AComponent)
    : TFakeSchComponent(AComponent.Name, 1) {
    // The pairs hold type first, but the implementation takes the name first, hence the swapped
    // arguments.
    for (const auto& [type, name] : AComponent.Models)
        Add(new TFakeSchImplementation(name, type));
    for (const auto& [name, value] : AComponent.Parameters)
        Add(new TFakeSchParameter(name, value));
}
TTextSchComponent::~TTextSchComponent() = default;

TTextSchLib::TTextSchLib(const QString& APath)
    : Path(APath) {
    ObjectId = sch::eSchLib;
    for (const TTextComponent& component : ReadTextLibrary(APath)) {
        auto* added = new TTextSchComponent(component);
        // The component is tied to its library here, as NewLibrary also does for its first
        // component.
        added->Document = this;
        Children.emplace_back(static_cast<ISch_BasicContainer*>(static_cast<ISch_ComponentStub*>(added)));
    }
}
TTextSchLib::~TTextSchLib() = default;

// Null is ignored. Duplicates are not checked: lookup and removal by name take the first match.
void TTextSchLib::AddSchComponent(const InterfacePtr<ISch_Component>& AComponent) {
    if (AComponent) Children.emplace_back(AComponent.Get());
}

// Builds the text from the live children through their interfaces, so components added after
// loading are saved as well.
QString TTextSchLib::FileText() const {
    QString text;
    for (const InterfacePtr<ISch_BasicContainer>& child : Children) {
        InterfacePtr<ISch_Component> component;
        if (!Supports(child, component)) continue;
        TTextComponent line;
        line.Name = component->GetState_LibReference();
        const InterfacePtr<ISch_Iterator> parts = child->SchIterator_Create();
        for (auto object = parts->FirstSchObject(); object; object = parts->NextSchObject()) {
            InterfacePtr<ISch_Implementation> model;
            InterfacePtr<ISch_Parameter> parameter;
            // Models and parameters are the parts that the text format can hold; other child
            // objects are left out of the saved line.
            if (Supports(object, model))
                line.Models.append({model->GetState_ModelType(), model->GetState_ModelName()});
            else if (Supports(object, parameter))
                line.Parameters.append({parameter->GetState_Name(), parameter->GetState_Text()});
        }
        text += TextComponentLine(line) + u'\n';
    }
    return text;
}

InterfacePtr<ISch_Component> TTextSchLib::GetState_SchComponentByLibRef(const QString& ALibRef) {
    for (const InterfacePtr<ISch_BasicContainer>& child : Children) {
        InterfacePtr<ISch_Component> component;
        if (Supports(child, component) && component->GetState_LibReference() == ALibRef) return component;
    }
    return nullptr;
}

// Removes the first component whose reference matches exactly, case included. It returns right
// after the erase because the loop's iterator is no longer valid then. The file itself changes
// when the library is saved.
bool TTextSchLib::RemoveComponent(const QString& LibReference) {
    for (auto it = Children.begin(); it != Children.end(); ++it) {
        InterfacePtr<ISch_Component> component;
        if (Supports(*it, component) && component->GetState_LibReference() == LibReference) {
            Children.erase(it);
            return true;
        }
    }
    return false;
}

namespace {

// "Name0=Value0|Name1=Value1|..." entries of a record's placement text, by name.
QString EntryOf(const QString& Text, const QString& Name) {
    // Gives an empty string both for a missing entry and for one with an empty value; the numbered
    // loops in LoadDatabaseComponent use this as their end mark.
    for (const QString& entry : Text.split(u'|'))
        if (entry.section(u'=', 0, 0).compare(Name, Qt::CaseInsensitive) == 0) return entry.section(u'=', 1);
    return QString();
}

// Resolves a relative path against the library's folder: "Symbols\R.SchLib" for
// "/w/db/Parts.DBLib" gives "/w/db/Symbols/R.SchLib". An empty path stays empty rather than
// turning into the folder, so callers can still test for it.
QString BesideLibrary(const QString& Library, const QString& Path) {
    if (Path.isEmpty() || QFileInfo(Path).isAbsolute()) return Path;
    return QFileInfo(Library).absoluteDir().filePath(QString(Path).replace(u'\\', u'/'));
}

} // namespace

// Builds a component from two sources: the symbol from the text library that the record points to,
// and footprints and extra parameters from the record. Returns null if the table, the symbol name
// or the symbol itself can't be found.
InterfacePtr<ISch_Component> LoadDatabaseComponent(IDatabaseLibDocument& Library, const QString& Table,
                                                   const QString& Keys) {
    const int32_t table = Library.GetTableIndex(Table);
    if (table < 0) return nullptr;
    const QString symbol = Library.GetSchLibRefForComponent(table, Keys);
    const QString symbolLibrary = BesideLibrary(Library.GetFileName(), Library.GetSchLibPathForComponent(table, Keys));
    if (symbol.isEmpty()) return nullptr;
    TTextComponent found;
    bool known = false;
    // The loop runs on after a match, so of several symbols with this name the last one is used.
    for (const TTextComponent& component : ReadTextLibrary(symbolLibrary))
        if (component.Name == symbol) {
            found = component;
            known = true;
        }
    if (!known) return nullptr;
    // The record gives the footprints; the symbol keeps its other models.
    found.Models.removeIf([](const auto& Model) { return Model.first.compare(QLatin1String("PCBLIB"), Qt::CaseInsensitive) == 0; });
    const QString placement = Library.GetParametersForComponent(table, Keys);
    // Numbering starts at 0 and stops at the first gap: with ModelType0 and ModelType2 present but
    // no ModelType1, just the first model is added.
    for (int n = 0;; ++n) {
        const QString type = EntryOf(placement, QStringLiteral("ModelType%1").arg(n));
        if (type.isEmpty()) break;
        found.Models.append({type, EntryOf(placement, QStringLiteral("ModelName%1").arg(n))});
    }
    // These follow the symbol's own parameters without replacing them, so a name found in both
    // places appears twice.
    for (int n = 0;; ++n) {
        const QString name = EntryOf(placement, QStringLiteral("ParameterName%1").arg(n));
        if (name.isEmpty()) break;
        found.Parameters.append({name, EntryOf(placement, QStringLiteral("ParameterValue%1").arg(n))});
    }
    auto* component = new TTextSchComponent(found);
    InterfacePtr<ISch_Component> made(static_cast<ISch_ComponentStub*>(component));
    // Footprint models get a link to their library file, with relative paths again taken from the
    // database library's folder. Models of other types, and footprints for which no path is given,
    // stay without a link.
    for (const InterfacePtr<ISch_BasicContainer>& child : component->Children) {
        auto* model = dynamic_cast<TFakeSchImplementation*>(child.Get());
        if (!model || model->ModelType.compare(QLatin1String("PCBLIB"), Qt::CaseInsensitive) != 0) continue;
        const QString path = BesideLibrary(Library.GetFileName(),
                                           Library.GetDatafilePath(model->Text, model->ModelType, Table, Keys));
        if (!path.isEmpty()) model->AddDataFileLink(model->Text, path, model->ModelType);
    }
    return made;
}

// Installs the callbacks through which sheets are opened and components made. DatabaseLibrary is
// looked up when a component is made, so it may be set after construction, as the editor module
// does.
TTextSchServer::TTextSchServer() {
    OpenSheetFile = [](const QString& Path) -> InterfacePtr<ISch_Document> {
        if (!QFileInfo(Path).isFile()) return nullptr;
        return InterfacePtr<ISch_Document>(new TTextSchLib(Path));
    };
    // A component by design item: a database library's record by its keys (the identifier
    // is the library's path, "/" and the table), else the component of that name in the text
    // library the identifier names.
    MakeComponent = [this](TLibIdentifierKind, const QString& Identifier, const QString& Item) {
        // Runs at most once; it is a loop so that break can leave it for the text library case
        // below. "/w/Parts.DBLib/Resistors" splits into the library "/w/Parts.DBLib" and the table
        // "Resistors", while "/w/Parts.SchLib" leaves "/w", which has no database suffix, and
        // breaks out.
        for (qsizetype slash = Identifier.lastIndexOf(u'/'); slash > 0; slash = -1) {
            const QString library = Identifier.left(slash);
            if (!library.endsWith(QLatin1String(".DBLib"), Qt::CaseInsensitive) &&
                !library.endsWith(QLatin1String(".SVNDBLib"), Qt::CaseInsensitive))
                break;
            const InterfacePtr<IDatabaseLibDocument> document = DatabaseLibrary ? DatabaseLibrary(library) : nullptr;
            // Once the suffix marks a database library the answer is final: without an open
            // document the result is null, and the identifier is not tried as a text library.
            return document ? LoadDatabaseComponent(*document, Identifier.mid(slash + 1), Item)
                            : InterfacePtr<ISch_Component>();
        }
        const QString path = Identifier;
        // Takes the first component of this exact name from the file as saved, so edits in an open
        // library are not seen until it is written.
        for (const TTextComponent& component : ReadTextLibrary(path))
            if (component.Name == Item)
                return InterfacePtr<ISch_Component>(static_cast<ISch_ComponentStub*>(new TTextSchComponent(component)));
        return InterfacePtr<ISch_Component>();
    };
}
TTextSchServer::~TTextSchServer() = default;

// Makes a library in memory holding one starter component; no file is written here. The path is
// set after construction so that the constructor doesn't load a file from it.
InterfacePtr<TTextSchLib> TTextSchServer::NewLibrary(const QString& Path) {
    InterfacePtr<TTextSchLib> library(new TTextSchLib(QString()));
    library->Path = Path;
    TTextComponent first;
    first.Name = QStringLiteral("Component_1");
    auto* component = new TTextSchComponent(first);
    component->Document = library.Get();
    library->Children.emplace_back(static_cast<ISch_BasicContainer*>(static_cast<ISch_ComponentStub*>(component)));
    // An earlier sheet of the same path is dropped first, so that the list holds one entry for the
    // path.
    std::erase_if(Sheets, [&](const auto& Sheet) { return Sheet.first.compare(Path, Qt::CaseInsensitive) == 0; });
    Sheets.emplace_back(Path, InterfacePtr<ISch_Document>(library.Get()));
    return library;
}

// ---------------------------------------------------------------- PCB

TTextFootprint::~TTextFootprint() = default;
TTextPCBLibraryIterator::~TTextPCBLibraryIterator() = default;

// Keeps just the names of the lines, so models and parameters in the file are not carried into the
// text that FileText produces.
TTextPCBLibrary::TTextPCBLibrary(const QString& APath)
    : Path(APath) {
    for (const TTextComponent& component : ReadTextLibrary(APath))
        Footprints.emplace_back(new TTextFootprint(component.Name));
}
TTextPCBLibrary::~TTextPCBLibrary() = default;

bool TTextPCBLibrary::RegisterComponent(const InterfacePtr<IPCB_LibComponent>& AComponent) {
    if (!AComponent) return false;
    // A pattern registered again replaces the footprint of that pattern.
    const QString pattern = AComponent->GetState_Pattern();
    // The match is case-sensitive. A replacement keeps its place in the list and is built afresh
    // from the pattern; the component passed in is not stored itself.
    for (InterfacePtr<TTextFootprint>& footprint : Footprints)
        if (footprint->Pattern == pattern) {
            footprint = InterfacePtr<TTextFootprint>(new TTextFootprint(pattern));
            return true;
        }
    Footprints.emplace_back(new TTextFootprint(pattern));
    return true;
}

// Ignores case, unlike registering and removing. If both "R0603" and "r0603" are registered,
// either spelling finds the one that comes first.
InterfacePtr<IPCB_LibComponent> TTextPCBLibrary::GetComponentByName(const QString& AName) {
    for (const InterfacePtr<TTextFootprint>& footprint : Footprints)
        if (footprint->Pattern.compare(AName, Qt::CaseInsensitive) == 0)
            return InterfacePtr<IPCB_LibComponent>(footprint.Get());
    return nullptr;
}

bool TTextPCBLibrary::RemoveFootprint(const QString& Pattern) {
    const auto found = std::find_if(Footprints.begin(), Footprints.end(),
                                    [&](const auto& Footprint) { return Footprint->Pattern == Pattern; });
    if (found == Footprints.end()) return false;
    Footprints.erase(found);
    return true;
}

QString TTextPCBLibrary::FileText() const {
    QString text;
    for (const InterfacePtr<TTextFootprint>& footprint : Footprints)
        text += QStringLiteral("Name=") + footprint->Pattern + u'\n';
    return text;
}

TTextPCBServer::TTextPCBServer() = default;
TTextPCBServer::~TTextPCBServer() = default;

// Repeated calls for a path give the same object, which is how a removal made through one call
// reaches the text saved through another. Null if the path is neither kept nor an existing file.
InterfacePtr<IPCB_Library> TTextPCBServer::GetPCBLibraryByPath(const QString& APath) {
    const InterfacePtr<TTextPCBLibrary> library = KeptLibrary(Libraries, APath);
    return library ? InterfacePtr<IPCB_Library>(library.Get()) : nullptr;
}

InterfacePtr<TTextPCBLibrary> TTextPCBServer::NewLibrary(const QString& Path) {
    // Without this, KeptLibrary would go on finding the older library of that path, since it
    // returns the first match.
    std::erase_if(Libraries, [&](const auto& Library) { return Library->Path.compare(Path, Qt::CaseInsensitive) == 0; });
    InterfacePtr<TTextPCBLibrary> library(new TTextPCBLibrary(QString()));
    library->Path = Path;
    library->Footprints.emplace_back(new TTextFootprint(QStringLiteral("PCBComponent_1")));
    Libraries.push_back(library);
    return library;
}

// Reads the file anew instead of using the kept libraries, and matches the pattern with case. The
// footprint made is a separate object that records the library path it came from.
InterfacePtr<IPCB_LibComponent> TTextPCBServer::LoadCompFromLibrary(const QString& APattern,
                                                                   const QString& ALibPath) {
    for (const TTextComponent& component : ReadTextLibrary(ALibPath))
        if (component.Name == APattern) {
            auto* footprint = new TTextFootprint(APattern);
            footprint->SourceLibrary = ALibPath;
            return InterfacePtr<IPCB_LibComponent>(footprint);
        }
    return nullptr;
}

// ---------------------------------------------------------------- 3D models

TText3DLibrary::TText3DLibrary(const QString& APath)
    : Path(APath) {
    // A model is represented by its name alone; the other entries of its line are not kept.
    for (const TTextComponent& component : ReadTextLibrary(APath))
        Models << component.Name;
}
TText3DLibrary::~TText3DLibrary() = default;

TText3DServer::TText3DServer()
    : TFakeModuleT(QStringLiteral("PCB3D")) {}
TText3DServer::~TText3DServer() = default;

// Works like the PCB lookup: the file is read at the first successful call, and the same library
// object is returned from then on.
InterfacePtr<IPCB3DLibrary> TText3DServer::GetLibraryByPath(const QString& APath) {
    const InterfacePtr<TText3DLibrary> library = KeptLibrary(FLibraries, APath);
    return library ? InterfacePtr<IPCB3DLibrary>(library.Get()) : nullptr;
}

} // namespace fake_editors
