/*
 * Holds a symbol library as editable components and writes changes back as splices into the bytes
 * it was read from, so text nobody edited survives byte for byte. Reading fills Children and the
 * PinsRead baseline; adding and removing symbols is recorded in Added and Removed; a field counts
 * as edited when its Text differs from its FileValue. LibraryWithEditedFields turns these
 * differences into edits at offsets of FileBytes. A save builds the new bytes, reads them back as
 * a check, replaces the file and only then moves the baselines forward. FileBytes and the
 * baselines must therefore change together.
 */
#include "editors/sch/SchLibraryDocument.h"

#include <algorithm>
#include <set>
#include <tuple>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QSignalBlocker>

#include "editors/sch/SchComponentPainter.h"
#include "editors/sch/SchFootprintModels.h"
#include "editors/sch/SchLibrary.h"
#include "editors/sch/SchLibraryRuleChecker.h"
#include "editors/sch/SchLibrarySymbols.h"
#include "editors/sch/SchLinks.h"
#include "editors/sch/SchServer.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/plugin/server/RT_ExternalForm.h"
#include "rtl/util/Rt_KicadDerivedSymbols.h"
#include "rtl/util/Rt_SExpression.h"

namespace sch_editor {

// The path is stored as given, so callers pass an absolute one: SetFileName and SaveToFile compare
// it with absolute paths to tell whether the document still names the library's own file.
TSchLibrary::TSchLibrary(const QString& APath)
    : TSchObjectT(sch::eSchLib, QFileInfo(APath).fileName())
    , Path(APath) {}

TSchLibrary::~TSchLibrary() = default;

InterfacePtr<ISch_LibraryRuleChecker> TSchLibrary::Sch_LibraryRuleChecker_Create() {
    return InterfacePtr<ISch_LibraryRuleChecker>(new TSchLibraryRuleChecker(*this));
}

// The match is exact, letter case included, and the first hit wins. Names can be double for a
// while, since AddSchComponent accepts a second symbol of a name and AddSymbolEdits refuses it at
// the save. Null when no symbol matches.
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

namespace {

// Every object of the library answers the handle the workspace keeps of it.
void NoteLive(TSchLibrary& ALibrary, ISch_BasicContainer* AObject, bool AHeld) {
    // Live is keyed by the IInterface address. Insert and erase have to make the same cast, since
    // an object with several bases can have a different address for each.
    if (AHeld)
        ALibrary.Live.insert(static_cast<IInterface*>(AObject));
    else
        ALibrary.Live.erase(static_cast<IInterface*>(AObject));
    // The walk goes on to the children, so a symbol's pins and fields enter and leave the set
    // along with it.
    VisitSchObject(AObject, [&](auto& O) {
        for (const auto& child : O.Children)
            NoteLive(ALibrary, child.Get(), AHeld);
    });
}

TSchComponent* LibraryComponentOf(TSchLibrary& ALibrary, ISch_Component* AComponent) {
    // A null component fails the cast as well and raises the same error.
    auto* component = dynamic_cast<TSchComponent*>(AComponent);
    if (!component)
        throw Exception(QStringLiteral("%1: the library takes only symbols made by its editor's server")
                            .arg(QFileInfo(ALibrary.Path).fileName()));
    return component;
}

} // namespace

InterfacePtr<TSchLibrary> ReadSymbolLibrary(const QString& APath, const QByteArray* ABytes) {
    const QFileInfo info(APath);
    InterfacePtr<TSchLibrary> library(new TSchLibrary(info.absoluteFilePath()));
    // The time and size are noted before the bytes are read. If another program writes the file in
    // between, the older stamp no longer matches and the next save asks, rather than taking the
    // newer file for the one read.
    library->FileModified = info.lastModified();
    library->FileSize = info.size();
    QString error;
    // With ABytes nothing is read from APath but its time and size. SaveToFile uses this to parse
    // the bytes it is about to write.
    if (ABytes)
        library->FileBytes = *ABytes;
    else if (!ReadWholeFile(APath, library->FileBytes, error))
        throw EFileError(QStringLiteral("%1: the library cannot be read (%2)").arg(info.fileName(), error));
    // Children is only a part of what FileBytes holds: derived and "#" symbols stay in the text
    // without a component. Code that needs every name in the file has to go through the parsed
    // bytes.
    for (InterfacePtr<TSchComponent>& component : LoadLibraryComponents(APath, &library->FileBytes)) {
        component->Owner = library.Get();
        TakeEveryUnitsPins(*component);
        SyncFootprintModel(*component);
        NoteLive(*library, component.Get(), true);
        // The baseline is taken after the two calls above, so whatever they do to the pins belongs
        // to it and does not count as a user's edit.
        library->PinsRead[component.Get()] = ReadPinsOf(*component);
        library->Children.push_back(InterfacePtr<ISch_BasicContainer>(component.Get()));
    }
    return library;
}

InterfacePtr<TSchLibrary> NewSymbolLibrary(const QString& APath) {
    InterfacePtr<TSchLibrary> library(new TSchLibrary(QFileInfo(APath).absoluteFilePath()));
    library->FileBytes = EmptySymbolLibrary();
    // Makes LibraryWithEditedFields report a change even with no edits, so that a library without
    // symbols is still written at its first save.
    library->IsNew = true;
    return library;
}

void TSchLibrary::RegisterSchObjectInContainer(const InterfacePtr<ISch_BasicContainer>& AObject) {
    if (!AObject) return;
    auto* text = dynamic_cast<TSchMark*>(AObject.Get());
    if (!text)
        throw Exception(QStringLiteral("%1: a library registers texts to measure them; a symbol joins it "
                                       "through AddSchComponent, its drawings through the symbol")
                            .arg(QFileInfo(Path).fileName()));
    // Set on every call, also for a text registered before; only the entry in Registered is kept
    // single. Unregistering clears the flag again.
    text->FollowsText = true;
    if (std::none_of(Registered.begin(), Registered.end(), [&](const auto& r) { return r.Get() == text; }))
        Registered.push_back(AObject);
}

void TSchLibrary::UnRegisterSchObjectFromContainer(const InterfacePtr<ISch_BasicContainer>& AObject) {
    if (auto* text = dynamic_cast<TSchMark*>(AObject.Get())) text->FollowsText = false;
    std::erase_if(Registered, [&](const auto& r) { return r.Get() == AObject.Get(); });
}

// The checks run before anything is changed, so a refused symbol leaves the library as it was. The
// component gets no PinsRead entry: until a save it has no text in the file to compare with and is
// written whole.
void TSchLibrary::AddSchComponent(const InterfacePtr<ISch_Component>& AComponent) {
    TSchComponent* component = LibraryComponentOf(*this, AComponent.Get());
    const QString file = QFileInfo(Path).fileName();
    // Adding a symbol twice does nothing. This has to precede the next check, which would refuse
    // it for having an owner.
    if (component->Owner == this) return;
    if (component->Sheet || component->Owner)
        throw Exception(QStringLiteral("%1: the symbol %2 is on a sheet or in a library already")
                            .arg(file, component->Text));
    if (!component->LibrarySymbol.isEmpty())
        throw Exception(QStringLiteral("%1: the symbol %2 was loaded from a KiCad library; a library takes "
                                       "new symbols (copy that one with KiCad's symbol editor)")
                            .arg(file, component->Text));
    // Called for its check alone; the name itself is used as it stands.
    CheckedSymbolName(component->Text);
    component->Owner = this;
    Children.push_back(InterfacePtr<ISch_BasicContainer>(static_cast<ISch_BasicContainer*>(component)));
    Added.insert(component);
    NoteLive(*this, component, true);
    Touched();
}

// A symbol that came from the file leaves its name in Removed, so that the save cuts its text out.
// One added since the read has no text there and simply drops out of Added.
void TSchLibrary::RemoveSchComponent(const InterfacePtr<ISch_Component>& AComponent) {
    TSchComponent* component = LibraryComponentOf(*this, AComponent.Get());
    const QString file = QFileInfo(Path).fileName();
    const auto child = std::find_if(Children.begin(), Children.end(), [&](const auto& c) {
        return c.Get() == static_cast<ISch_BasicContainer*>(component);
    });
    if (child == Children.end())
        throw Exception(QStringLiteral("%1: the symbol %2 is not in the library").arg(file, component->Text));
    if (!Added.count(component)) {
        // A symbol of the file that another one extends would leave that one without its base.
        try {
            const TSExprDocument d(FileBytes);
            // The file's text is searched instead of Children, because symbols that extend another
            // are not loaded as components.
            for (uint32_t s : d.Children(d.Root())) {
                const uint32_t extends = d.Find(s, "extends");
                if (d.Head(s) == "symbol" && extends != cSExprNone &&
                    d.Text(d.Item(extends, 1)) == component->Text && !Removed.contains(d.Text(d.Item(s, 1))))
                    throw Exception(QStringLiteral("%1: the symbol %2 is the base of %3; that one goes first")
                                        .arg(file, component->Text, d.Text(d.Item(s, 1))));
            }
        } catch (const ESExprError&) {
            // The file read when the library was: a save reports what breaks it.
        }
        Removed << component->Text;
    }
    // Holds a reference while the list gives up its own, so that component, a plain pointer, stays
    // valid for the lines below.
    InterfacePtr<ISch_BasicContainer> kept = *child;
    Children.erase(child);
    Added.erase(component);
    PinsRead.erase(component);
    NoteLive(*this, component, false);
    component->Owner = nullptr;
    if (Current.Get() == AComponent.Get()) Current = nullptr;
    Touched();
}

namespace {

// The fields of the symbol's parameters whose values are not those read.
std::vector<TSchParameter*> EditedFields(const TSchComponent& AComponent) {
    // The pointers are borrowed from the component and last only as long as its children do.
    // SaveToFile sets FileValue to Text after writing, which empties this list again.
    std::vector<TSchParameter*> fields;
    for (const auto& child : AComponent.Children)
        if (auto* field = dynamic_cast<TSchParameter*>(child.Get()); field && field->Text != field->FileValue)
            fields.push_back(field);
    return fields;
}

// A removed symbol takes its lines with it.
uint32_t LineStart(const QByteArray& ABytes, uint32_t ABegin) {
    // Steps back over the indentation and then over one newline. For "\n  (symbol" with ABegin 3
    // it goes to 1, finds the newline before it and returns 0, so the cut leaves no blank line. If
    // other text stands on the line, only the blanks before ABegin go.
    while (ABegin > 0 && (ABytes[ABegin - 1] == ' ' || ABytes[ABegin - 1] == '\t'))
        --ABegin;
    return ABegin > 0 && ABytes[ABegin - 1] == '\n' ? ABegin - 1 : ABegin;
}

// The edits that write the symbols added since the file was read and take out those removed.
void AddSymbolEdits(const TSExprDocument& D, const TSchLibrary& ALibrary, TByteEdits& Edits) {
    const QString file = QFileInfo(ALibrary.Path).fileName();
    // Names of all top-level symbols in the file, including those without a component, so that a
    // new symbol cannot collide with one the library does not list.
    std::map<QString, uint32_t> inFile;
    for (uint32_t s : D.Children(D.Root()))
        if (D.Head(s) == "symbol") inFile.emplace(D.Text(D.Item(s, 1)), s);
    std::set<QString> names;
    for (const auto& child : ALibrary.Children)
        if (auto* component = dynamic_cast<TSchComponent*>(child.Get());
            component && !names.insert(component->Text).second)
            throw EFileError(
                QStringLiteral("%1: two symbols are named %2; a library holds one symbol of each "
                               "name (remove one of them)")
                    .arg(file, component->Text));
    std::map<QString, QByteArray> replacing;
    QByteArray appended;
    for (const auto& child : ALibrary.Children) {
        auto* component = dynamic_cast<TSchComponent*>(child.Get());
        if (!component || !ALibrary.Added.count(component)) continue;
        const QByteArray text = SymbolText(*component);
        // Three cases for an added symbol: its name is in the file and was not removed, which is
        // refused; its name was removed, so its text takes the old one's place; or the name is new
        // and the text goes to the end.
        if (inFile.count(component->Text) && !ALibrary.Removed.contains(component->Text))
            throw EFileError(QStringLiteral("%1: the library has a symbol %2 already (a power symbol or one "
                                            "derived from another, which it does not list); give the new one "
                                            "another name")
                                 .arg(file, component->Text));
        if (inFile.count(component->Text))
            replacing[component->Text] = text.mid(2);
        else
            appended += text + '\n';
    }
    for (const QString& name : ALibrary.Removed) {
        const auto found = inFile.find(name);
        if (found == inFile.end()) continue;
        const TSExprNode& node = D.Node(found->second);
        if (const auto by = replacing.find(name); by != replacing.end())
            Edits.emplace_back(node.Begin, node.End, by->second);
        else
            Edits.emplace_back(LineStart(D.Bytes(), node.Begin), node.End, QByteArray());
        // A name listed twice in Removed is then found only once. Two edits of the same range
        // would overlap and spoil the splice.
        inFile.erase(found);
    }
    if (appended.isEmpty()) return;
    // Before the library's closing parenthesis, on lines of their own.
    const uint32_t close = D.Node(D.Root()).End - 1;
    // Each appended symbol ends with a newline, so only the first may need one before it, as when
    // the file closes on the line of its last symbol.
    if (close == 0 || D.Bytes()[close - 1] != '\n') appended.prepend('\n');
    Edits.emplace_back(close, close, appended);
}

} // namespace

bool TSchLibrary::HasUnsavedChanges() const {
    if (HasUnsavedSymbols()) return true;
    for (const auto& child : Children)
        if (auto* component = dynamic_cast<TSchComponent*>(child.Get())) {
            if (!EditedFields(*component).empty()) return true;
            // A symbol added since the read has no entry here, and so no pins to compare with.
            const auto pins = PinsRead.find(component);
            if (pins != PinsRead.end() && PinsEdited(*component, pins->second)) return true;
        }
    return false;
}

// Collects edits as begin, end and text, all in offsets of FileBytes, and applies them in one
// pass, so no edit shifts another. The library is not altered: NowPins receives the pins as they
// will stand in the new bytes, for the caller to adopt once the write has succeeded.
QByteArray LibraryWithEditedFields(const TSchLibrary& ALibrary, bool& Changed,
                                   std::map<const TSchComponent*, std::vector<TReadPin>>* NowPins) {
    Changed = false;
    const QString file = QFileInfo(ALibrary.Path).fileName();
    try {
        const TSExprDocument d(ALibrary.FileBytes);
        if (d.Head(d.Root()) != "kicad_symbol_lib")
            throw EFileError(QStringLiteral("%1: the file is no KiCad symbol library").arg(file));
        std::vector<std::tuple<uint32_t, uint32_t, QByteArray>> edits; // begin, end, text
        AddSymbolEdits(d, ALibrary, edits);
        for (const auto& child : ALibrary.Children) {
            auto* component = dynamic_cast<TSchComponent*>(child.Get());
            // Added symbols were written whole by AddSymbolEdits, and their fields and pins are
            // part of that text.
            if (!component || ALibrary.Added.count(component)) continue;
            const std::vector<TSchParameter*> fields = EditedFields(*component);
            uint32_t symbol = cSExprNone;
            for (uint32_t s : d.Children(d.Root()))
                if (d.Head(s) == "symbol" && d.Text(d.Item(s, 1)) == component->Text) symbol = s;
            const auto pins = ALibrary.PinsRead.find(component);
            // A symbol missing from the text matters only if it has edits, which would otherwise
            // be lost without a word.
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
            // New fields continue from the highest id found. With ids 0 to 3 the first one added
            // gets 4 and the next 5; with no ids at all the count starts at 0.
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
                    // Items 0, 1 and 2 of a property are its keyword, name and value. Only the
                    // value is replaced, so the field's position, effects and id stay as the file
                    // has them.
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
        // Tuples sort by begin, then end, then text, so several fields inserted at one place come
        // out in the order of their text and not of their ids.
        std::sort(edits.begin(), edits.end());
        QByteArray bytes;
        uint32_t from = 0;
        // Copies the bytes between edits and puts each text in place of its range: in "abcdef" the
        // edit 2, 4, "X" gives "abXef". The edits must not overlap, since begin - from is unsigned
        // and would wrap around.
        for (const auto& [begin, end, text] : edits) {
            bytes += ALibrary.FileBytes.mid(from, begin - from) + text;
            from = end;
        }
        Changed = !edits.empty() || ALibrary.IsNew;
        return bytes + ALibrary.FileBytes.mid(from);
    } catch (const ESExprError& e) {
        throw EFileError(
            QStringLiteral("%1:%2:%3: %4").arg(file).arg(e.Line()).arg(e.Column()).arg(e.What()));
    }
}

void TSchLibrary::SplitIntoComponentLibraries(const QString& AOutputFolder, bool AOverwrite,
                                              bool ARemoveParameters, bool ARemoveModels, bool) {
    bool changed = false;
    // Unsaved edits are included in the split files, while the library's own file and its state
    // stay untouched.
    const QByteArray bytes = HasUnsavedChanges() ? LibraryWithEditedFields(*this, changed) : FileBytes;
    if (bytes.isEmpty()) return;
    const QString file = QFileInfo(Path).fileName();
    try {
        const TSExprDocument d(bytes);
        if (d.Head(d.Root()) != "kicad_symbol_lib")
            throw EFileError(QStringLiteral("%1: the file is no KiCad symbol library").arg(file));
        // The library's own items (version, generator) after its keyword.
        QByteArray header = "(kicad_symbol_lib";
        std::map<QString, uint32_t> symbols;
        for (uint32_t c : d.Children(d.Root()))
            if (d.Head(c) == "symbol")
                symbols.emplace(d.Text(d.Item(c, 1)), c);
            else if (c != d.Item(d.Root(), 0))
                header += ' ' + d.Raw(c).toByteArray();
        static const QStringList kept{QStringLiteral("Reference"), QStringLiteral("Value"),
                                      QStringLiteral("Footprint"), QStringLiteral("Datasheet")};
        // A symbol's text standing alone, with the parameters and model taken out as asked.
        const auto text = [&](uint32_t Symbol) {
            // The standalone text is parsed anew, so the offsets below belong to alone and cannot
            // be mixed with those of d.
            const TSExprDocument s(KicadStandaloneSymbol(d, Symbol));
            const QByteArray& alone = s.Bytes();
            TByteEdits edits;
            for (uint32_t p : s.Children(s.Root())) {
                if (s.Head(p) != "property") continue;
                const QString name = s.Text(s.Item(p, 1));
                // Footprint is among the kept names, so it always reaches the second test. With
                // both options set, a field such as "Tolerance" goes with its line, while
                // Footprint stays with an empty value.
                if (ARemoveParameters && !kept.contains(name))
                    edits.emplace_back(LineStart(alone, s.Node(p).Begin), s.Node(p).End, QByteArray());
                else if (ARemoveModels && name == QLatin1String("Footprint"))
                    edits.emplace_back(s.Node(s.Item(p, 2)).Begin, s.Node(s.Item(p, 2)).End, "\"\"");
            }
            // Sorted for the same one-pass splice as in LibraryWithEditedFields.
            std::sort(edits.begin(), edits.end());
            QByteArray out;
            uint32_t from = 0;
            for (const auto& [begin, end, with] : edits) {
                out += alone.mid(from, begin - from) + with;
                from = end;
            }
            return out + alone.mid(from);
        };
        // The symbols the library lists, then those derived from another (which it does not
        // list), each made whole so that its library needs no other.
        QStringList names;
        // The order decides who gets the plain file name when names collide: listed symbols come
        // before derived ones. A component whose name is not in the bytes is passed over.
        for (const auto& child : Children)
            if (const auto* component = dynamic_cast<const TSchComponent*>(child.Get());
                component && symbols.count(component->Text))
                names << component->Text;
        names << KicadDerivedPartNames(d);
        QDir().mkpath(AOutputFolder);
        for (const QString& name : names) {
            const QByteArray content = header + "\n  " + text(symbols.at(name));
            QString base;
            RemoveBadCharactersFromFileName(name, base);
            QString target = QDir(AOutputFolder).filePath(base + QStringLiteral(".kicad_sym"));
            // Tests the disk, so files written earlier in this loop count too. Without
            // overwriting, two symbols whose names both reduce to Amp give Amp.kicad_sym and
            // Amp_1.kicad_sym.
            for (int n = 1; !AOverwrite && QFileInfo::exists(target); ++n)
                target = QDir(AOutputFolder)
                             .filePath(base + u'_' + QString::number(n) + QStringLiteral(".kicad_sym"));
            SaveFileAtomically(target, content + "\n)\n");
        }
    } catch (const ESExprError& e) {
        throw EFileError(
            QStringLiteral("%1:%2:%3: %4").arg(file).arg(e.Line()).arg(e.Column()).arg(e.What()));
    }
}

namespace {

// The library's symbols with their footprints, and the one chosen (the library's current
// symbol at first) drawn beside them; both follow the library's changes.
class TSchLibraryForm : public QWidget {
public:
    explicit TSchLibraryForm(const InterfacePtr<TSchLibrary>& ALibrary)
        : FLibrary(ALibrary) {
        setObjectName(QStringLiteral("SchLibraryForm"));
        auto* layout = new QHBoxLayout(this);
        FList = new QListWidget(this);
        FList->setObjectName(QStringLiteral("List_Components"));
        layout->addWidget(FList, 1);
        FPreview = new QLabel(this);
        FPreview->setObjectName(QStringLiteral("Preview_Component"));
        FPreview->setMinimumSize(420, 380);
        FPreview->setAlignment(Qt::AlignCenter);
        layout->addWidget(FPreview, 2);
        connect(FList, &QListWidget::currentRowChanged, this, [this](int ARow) { ShowRow(ARow); });
        // The callback captures this form, so it must not stay in the library after the form is
        // gone; the destructor clears it. The form holds a reference, so the library outlives it.
        if (FLibrary) FLibrary->Changed = [this] { Fill(); };
        Fill();
    }
    ~TSchLibraryForm() override {
        if (FLibrary) FLibrary->Changed = nullptr;
    }

private:
    void Fill() {
        FComponents.clear();
        // Keeps clear and setCurrentRow from calling ShowRow while FComponents is half filled. As
        // the signal is held back, ShowRow is called by hand at the end.
        const QSignalBlocker blocker(FList);
        FList->clear();
        // Stays -1 when the library has no current symbol, which selects no row and empties the
        // preview.
        int current = -1;
        if (FLibrary)
            for (const auto& child : FLibrary->Children)
                if (auto* component = dynamic_cast<TSchComponent*>(child.Get())) {
                    const QString footprint = ComponentFieldValue(*component, QStringLiteral("Footprint"));
                    FList->addItem(footprint.isEmpty()
                                       ? component->Text
                                       : component->Text + QStringLiteral("  (") + footprint + u')');
                    if (FLibrary->Current.Get() == static_cast<ISch_Component*>(component))
                        current = FList->count() - 1;
                    // Pushed together with the list item, so that a row number is also the index
                    // into FComponents.
                    FComponents.push_back(InterfacePtr<ISch_Component>(component));
                }
        FList->setCurrentRow(current);
        ShowRow(current);
    }
    void ShowRow(int ARow) {
        // The negative case comes first, as the cast to size_t would turn -1 into a huge index.
        if (ARow < 0 || size_t(ARow) >= FComponents.size()) {
            FPreview->clear();
            return;
        }
        FPreview->setPixmap(
            QPixmap::fromImage(PaintComponent(FComponents[size_t(ARow)].Get(), 0, QSize(420, 380), true)));
    }
    InterfacePtr<TSchLibrary> FLibrary;
    std::vector<InterfacePtr<ISch_Component>> FComponents;
    QListWidget* FList;
    QLabel* FPreview;
};

class TSchLibraryView : public TServerDocumentEditorView {
public:
    TSchLibraryView(IServerDocument* ADocument, QWidget* AForm)
        : TServerDocumentEditorView(QStringLiteral("SchLibEditor"), ADocument, AForm) {}
    // The form is made without a parent widget, so the view deletes it, and with that the
    // library's callback is cleared.
    ~TSchLibraryView() override { delete Form(); }
};

} // namespace

TSchLibDocument::TSchLibDocument(const InterfacePtr<IServerModule>& AModule, const QString& AKind,
                                 const QString& AFileName, TSchServer& AServer)
    : TServerDocument(AModule, AKind, AFileName)
    , FServer(&AServer) {}

TSchLibDocument::~TSchLibDocument() = default;

void TSchLibDocument::CreateViews() {
    // A new library's views come before its load: they show the library the load keeps.
    if (!FLibrary && !FFileName.contains(u'/')) FLibrary = FServer->NewLibrary(FFileName);
    auto* form =
        new TSchLibraryForm(FLibrary ? FLibrary : InterfacePtr<TSchLibrary>(FServer->Library(FFileName)));
    form->resize(760, 500);
    form->setWindowTitle(QFileInfo(FFileName).fileName());
    TServerDocument::AddView(InterfacePtr<IServerDocumentView>(
        new TSchLibraryView(static_cast<IServerDocumentImpl*>(this), form)));
}

QString TSchLibDocument::SetFileName(const QString& AFileName) {
    const QString old = TServerDocument::SetFileName(AFileName);
    // A temporary name given for the length of a save must not move the library, nor must the
    // return to its own name. Only a path that really differs counts as a rename.
    if (FLibrary && !IsAtomicSaveTemporaryName(AFileName) &&
        QFileInfo(AFileName).absoluteFilePath() != FLibrary->Path) {
        FServer->MoveLibrary(*FLibrary, AFileName);
        // Under a name of its own the library is written whole at its next save; a file the
        // user chose to save over is written over unless it changes before.
        FLibrary->IsNew = true;
        const QFileInfo target(AFileName);
        // Sets the stamp SaveToFile compares with. With no target the size is -1, which no real
        // file has: if a file turns up there before the save, it counts as changed and the user is
        // asked.
        FLibrary->FileSize = target.exists() ? target.size() : -1;
        FLibrary->FileModified = target.exists() ? target.lastModified() : QDateTime();
    }
    return old;
}

// Returns -1 for success and 0 for failure.
LongBool TSchLibDocument::LoadFromFile() {
    // A new document is named without a folder: a library of no symbols, not yet written
    // (a file of that name in the working folder is not it).
    if (!FFileName.contains(u'/')) {
        // Keeps the library CreateViews may have made, as the form already shows that one.
        if (!FLibrary) FLibrary = FServer->NewLibrary(FFileName);
        return -1;
    }
    FLibrary = FServer->Library(FFileName);
    return FLibrary ? -1 : 0;
}

namespace {

// After a save, the symbols added since the file was read are those the file now holds (read
// back from it), so that their fields and pins edit and save as every other symbol's.
void TakeWrittenSymbols(TSchLibrary& ALibrary, TSchLibrary& AWritten) {
    for (auto& child : ALibrary.Children) {
        auto* added = dynamic_cast<TSchComponent*>(child.Get());
        if (!added || !ALibrary.Added.count(added)) continue;
        InterfacePtr<TSchComponent> read;
        for (const auto& c : AWritten.Children)
            if (auto* component = dynamic_cast<TSchComponent*>(c.Get());
                component && component->Text == added->Text)
                read = component;
        // An added symbol that the read-back does not list stays the object it was.
        if (!read) continue;
        // The old object's handles are taken out and its owner cleared while the library still
        // holds it.
        NoteLive(ALibrary, added, false);
        added->Owner = nullptr;
        // The library read back is dropped after the save, so the component must point to the one
        // that stays.
        read->Owner = &ALibrary;
        NoteLive(ALibrary, read.Get(), true);
        ALibrary.PinsRead[read.Get()] = AWritten.PinsRead[read.Get()];
        // The current symbol moves along, or it would go on pointing to an object no longer in the
        // library.
        if (ALibrary.Current.Get() == static_cast<ISch_Component*>(added))
            ALibrary.Current = InterfacePtr<ISch_Component>(read.Get());
        // Replaces the entry in its place, so the order of symbols stays. It comes last because it
        // gives up the library's reference to the added object, which may end it.
        child = InterfacePtr<ISch_BasicContainer>(static_cast<ISch_BasicContainer*>(read.Get()));
    }
    // Added holds plain pointers to the objects just replaced, so it must be emptied here.
    ALibrary.Added.clear();
    ALibrary.Removed.clear();
    ALibrary.IsNew = false;
}

} // namespace

// Writes to FFileName, which may be a temporary file, and returns -1 when saved or when there was
// nothing to write, 0 when refused. Every refusal leaves the baselines as they were, so the edits
// can be saved again.
LongBool TSchLibDocument::SaveToFile(const QString&) {
    // What is not saved is said, in the messages and the server's errors.
    const auto refuse = [this](const QString& AReason) {
        FServer->Errors << AReason;
        ReportSchError(AReason);
    };
    TSchLibrary* library = FLibrary ? FLibrary.Get() : FServer->OpenLibrary(FFileName);
    const QFileInfo info(FFileName);
    if (!library) {
        refuse(QStringLiteral("%1: the library was not read; it is not written").arg(info.fileName()));
        return 0;
    }
    // Into the workspace's temporary file beside the library, which then replaces the file:
    // whether the library's own file changed on disk is what counts.
    const QFileInfo file(library->Path);
    const bool intoCopy = file.absoluteFilePath() != info.absoluteFilePath();
    // A new library with no file at its path has nothing to lose and passes. Otherwise a
    // difference in either size or time counts as a change.
    const bool changedOnDisk =
        (!library->IsNew || file.exists()) &&
        (file.size() != library->FileSize || file.lastModified() != library->FileModified);
    try {
        bool edited = false;
        std::map<const TSchComponent*, std::vector<TReadPin>> pins;
        const QByteArray bytes = LibraryWithEditedFields(*library, edited, &pins);
        // A copy the workspace made of the file holds the file's bytes already.
        edited = edited || (intoCopy && !QFileInfo::exists(FFileName));
        // A file another program changed since it was read is written over only when the
        // user says so; with nothing edited there is nothing to write over it.
        if (changedOnDisk &&
            (!edited ||
             !ConfirmNoYes(
                 QStringLiteral("%1 changed on disk since it was read.\r\nSave over it, losing those "
                                "changes?")
                     .arg(file.fileName())))) {
            refuse(QStringLiteral("%1: the library changed on disk since it was read; it is not written over")
                       .arg(file.fileName()));
            return 0;
        }
        if (!edited) return -1;
        // What is written must read back as this library: a fault of the writing is refused
        // before the file is touched.
        const InterfacePtr<TSchLibrary> written = ReadSymbolLibrary(FFileName, &bytes);
        SaveFileAtomically(FFileName, bytes);
        // A rename keeps the time and size the library's file then has.
        const QFileInfo now(FFileName);
        // Baselines move only after the write has returned. Moved earlier, a failed write would
        // leave edits that no longer count as unsaved.
        library->FileBytes = bytes;
        library->FileModified = now.lastModified();
        library->FileSize = now.size();
        for (auto& [component, read] : pins)
            library->PinsRead[component] = std::move(read);
        for (const auto& child : library->Children)
            if (auto* component = dynamic_cast<TSchComponent*>(child.Get()))
                for (TSchParameter* field : EditedFields(*component))
                    field->FileValue = field->Text;
        // Comes after the pins and field values are settled, as it swaps in the components read
        // back, with their own pin baselines, and clears Added, Removed and IsNew.
        TakeWrittenSymbols(*library, *written);
        library->Touched();
        return -1;
    } catch (const Exception& e) {
        refuse(e.Message());
        return 0;
    }
}

} // namespace sch_editor
