#include "editors/sch/SchLibrary.h"

#include <QFile>
#include <QFileInfo>

#include "editors/sch/KicadSchReader.h"
#include "editors/sch/SchUnits.h"
#include "platform/Exception.h"
#include "platform/WholeFile.h"
#include "rtl/util/Rt_SExpression.h"

namespace sch_editor {

namespace {

// A sheet of this size holds the symbol at its top left corner; the body is moved to 0,0.
constexpr char cHolderPaper[] = "(paper \"User\" 1000 1000)";

// Placement: how the holder places the symbol ("(at 0 0 <angle>)", its mirror and body style).
QByteArray HolderSheet(const TSExprDocument& D, uint32_t Symbol, const QByteArray& LibId, int32_t Part,
                       const QByteArray& Placement) {
    QByteArray out = QByteArray("(kicad_sch (version 20211123) (generator rackmere) ") + cHolderPaper +
                     "\n(lib_symbols " + D.Raw(Symbol).toByteArray() + ")\n(symbol (lib_id " +
                     TSExprDocument::Quote(QString::fromUtf8(LibId)) + ") " + Placement + " (unit " +
                     QByteArray::number(Part) + ") (uuid 00000000-0000-0000-0000-000000000000)\n";
    // The library's fields become the placed symbol's, as a placement copies them; the
    // library's own keys ("ki_keywords", "ki_fp_filters", ...) stay in the library.
    for (uint32_t c : D.Children(Symbol))
        if (D.Head(c) == "property" && !D.Text(D.Item(c, 1)).startsWith(QLatin1String("ki_")))
            out += "  " + D.Raw(c).toByteArray() + '\n';
    return out + "))\n";
}

// The component of Symbol's part Part placed as Placement says, anchored at 0,0, its pins made.
InterfacePtr<TSchComponent> ComponentOfSymbol(const QByteArray& Symbol, int32_t Part,
                                              const QByteArray& Placement) {
    const TSExprDocument d(Symbol);
    const QByteArray libId = d.Utf8(d.Item(d.Root(), 1));
    InterfacePtr<TSchSheet> holder =
        ReadKicadSheet(QStringLiteral("library symbol"), HolderSheet(d, d.Root(), libId, Part, Placement));
    TSchComponent* component = nullptr;
    for (const auto& child : holder->Children)
        if ((component = dynamic_cast<TSchComponent*>(child.Get()))) break;
    if (!component)
        throw EFileError(QStringLiteral("the symbol %1 is no component").arg(QString::fromUtf8(libId)));
    InterfacePtr<TSchComponent> result(component);
    // A library's symbol is edited pin by pin: its pins are its own.
    component->MakePins();
    holder->Children.clear();
    SetSheetOf(component, nullptr);
    component->Owner = nullptr;
    component->MoveByXY(-component->Location.X, -component->Location.Y);
    // The holder's copy of the symbol is no sheet's: whoever keeps the component says where
    // another part comes from.
    component->SheetSymbol.clear();
    // The file's tokens were the holder's: a component of no file has none.
    component->FieldsEnd = component->LastFieldStart = TFileToken{};
    VisitSchObject(component, [](auto& Object) {
        for (const auto& child : Object.Children) {
            if (auto* field = dynamic_cast<TSchParameter*>(child.Get())) field->Token = TFileToken{};
            if (auto* field = dynamic_cast<TSchDesignator*>(child.Get())) field->Token = TFileToken{};
        }
    });
    return result;
}

} // namespace

InterfacePtr<TSchComponent> ComponentOfLibrarySymbol(const QByteArray& Symbol, int32_t Part) {
    InterfacePtr<TSchComponent> result = ComponentOfSymbol(Symbol, Part, "(at 0 0 0)");
    TSchComponent* component = result.Get();
    component->LibrarySymbol = Symbol;
    component->Pending = true;
    return result;
}

namespace {

// The library's symbols of the name (every whole one for an empty Name), read once.
std::vector<InterfacePtr<TSchComponent>> ReadLibrarySymbols(const QString& Path, const QString& Name,
                                                            int32_t Part, const QByteArray* Bytes = nullptr) {
    const QString file = QFileInfo(Path).fileName();
    if ((Bytes ? Bytes->size() : QFileInfo(Path).size()) > cMaxSheetFileSize)
        throw EFileError(QStringLiteral("%1: the library is too large").arg(file));
    QByteArray bytes;
    QString error;
    if (Bytes)
        bytes = *Bytes;
    else if (!ReadWholeFile(Path, bytes, error))
        throw EFileError(QStringLiteral("%1: the library cannot be read (%2)").arg(file, error));
    std::vector<InterfacePtr<TSchComponent>> found;
    try {
        const TSExprDocument d(bytes);
        if (d.Head(d.Root()) != "kicad_symbol_lib")
            throw EFileError(QStringLiteral("%1: the file is no KiCad symbol library").arg(file));
        for (uint32_t symbol : d.Children(d.Root())) {
            if (d.Head(symbol) != "symbol") continue;
            const uint32_t name = d.Item(symbol, 1);
            if (name == cSExprNone || d.Node(name).Kind == eSExprList)
                d.Fail(symbol, QStringLiteral("the symbol has no name"));
            if (!Name.isEmpty() && d.Text(name) != Name) continue;
            // Power symbols (and the others of a "#" reference, which no part list counts) are
            // placed as power objects, not parts.
            if (Name.isEmpty() && d.Find(symbol, "power") != cSExprNone) continue;
            if (Name.isEmpty()) {
                bool virtualSymbol = false;
                for (uint32_t field : d.Children(symbol))
                    if (d.Head(field) == "property" && d.Text(d.Item(field, 1)) == QLatin1String("Reference"))
                        virtualSymbol = d.Text(d.Item(field, 2)).startsWith(u'#');
                if (virtualSymbol) continue;
            }
            if (d.Find(symbol, "extends") != cSExprNone) {
                if (Name.isEmpty()) continue;
                throw EFileError(QStringLiteral("%1: the symbol %2 extends another; only whole symbols are "
                                                "placed")
                                     .arg(file, Name));
            }
            // The sheet names it with the library's nickname; its units keep their names.
            const TSExprNode& node = d.Node(symbol);
            const TSExprNode& token = d.Node(name);
            QByteArray text = bytes.mid(node.Begin, node.End - node.Begin);
            text.replace(qsizetype(token.Begin - node.Begin), qsizetype(token.End - token.Begin),
                         TSExprDocument::Quote(QFileInfo(Path).completeBaseName() + u':' + d.Text(name)));
            // What the sheet's reader refuses of the symbol is told with the library's place.
            try {
                found.push_back(ComponentOfLibrarySymbol(text, std::max(1, Part)));
            } catch (const EFileError& e) {
                throw EFileError(QStringLiteral("%1:%2:%3: the symbol %4 cannot be placed (%5)")
                                     .arg(file)
                                     .arg(node.Line)
                                     .arg(d.ColumnOf(node.Begin))
                                     .arg(d.Text(name), e.Message()));
            }
            if (!Name.isEmpty()) return found;
        }
    } catch (const ESExprError& e) {
        throw EFileError(
            QStringLiteral("%1:%2:%3: %4").arg(file).arg(e.Line()).arg(e.Column()).arg(e.What()));
    }
    if (!Name.isEmpty()) throw EFileError(QStringLiteral("%1: the library has no symbol %2").arg(file, Name));
    return found;
}

} // namespace

InterfacePtr<TSchComponent> LoadLibraryComponent(const QString& Path, const QString& Name, int32_t Part) {
    if (Name.isEmpty())
        throw EFileError(QStringLiteral("%1: no symbol named to load").arg(QFileInfo(Path).fileName()));
    return ReadLibrarySymbols(Path, Name, Part).front();
}

std::vector<InterfacePtr<TSchComponent>> LoadLibraryComponents(const QString& Path, const QByteArray* Bytes) {
    return ReadLibrarySymbols(Path, QString(), 1, Bytes);
}

InterfacePtr<ISch_Parameter> TSchComponent::GetState_SchComment() {
    if (auto* comment = dynamic_cast<TSchParameter*>(Comment); comment && ValueField)
        comment->Text = ValueField->Text;
    return Comment;
}

void TSchComponent::SetState_CurrentPartID(int32_t Value) {
    if (Value == CurrentPartId) return;
    const bool fromLibrary = !LibrarySymbol.isEmpty() && Pending;
    // A symbol of a library or a sheet's file takes only a part it has: the sheet's save
    // writes the part of one read from a file.
    if ((fromLibrary || !UnitText.isEmpty()) && (Value < 1 || Value > Parts))
        throw Exception(QStringLiteral("%1 has no part %2 (it has %3)").arg(Text).arg(Value).arg(Parts));
    if (!fromLibrary && SheetSymbol.isEmpty()) {
        CurrentPartId = Value;
        return;
    }
    // A symbol read from a sheet takes the part from the sheet's copy of its symbol, turned and
    // mirrored as it is placed, in its body style.
    InterfacePtr<TSchComponent> part;
    if (fromLibrary) {
        part = ComponentOfLibrarySymbol(LibrarySymbol, Value);
    } else {
        int32_t degrees = 0;
        char axis = 0;
        BodyPins.Frame.FileForm(degrees, axis);
        QByteArray placement = "(at 0 0 " + QByteArray::number(degrees) + ')';
        if (axis) placement += QByteArray(" (mirror ") + axis + ')';
        if (CurrentDisplayMode > 0)
            placement += " (convert " + QByteArray::number(CurrentDisplayMode + 1) + ')';
        part = ComponentOfSymbol(SheetSymbol, Value, placement);
    }
    part->MoveByXY(Location.X, Location.Y);
    // The part's body and pins take the place of the last part's (the shared ones among
    // them, not made yet, with them); the fields stay.
    BodyPins.Pins.reset();
    BodyPins.OwnerPartId = Value;
    std::vector<InterfacePtr<ISch_BasicContainer>> kept;
    for (const auto& child : Children)
        if (dynamic_cast<TSchParameter*>(child.Get()) || dynamic_cast<TSchDesignator*>(child.Get()))
            kept.push_back(child);
        else if (Sheet)
            Sheet->Live.erase(static_cast<IInterface*>(child.Get()));
    for (const auto& child : part->Children)
        if (!dynamic_cast<TSchParameter*>(child.Get()) && !dynamic_cast<TSchDesignator*>(child.Get())) {
            VisitSchObject(child.Get(), [this](auto& Object) { Object.Owner = this; });
            kept.push_back(child);
            if (Sheet) Sheet->Live.insert(static_cast<IInterface*>(child.Get()));
        }
    part->Children.clear();
    Children = std::move(kept);
    SetSheetOf(this, Sheet);
    std::copy(std::begin(part->Bounds), std::end(part->Bounds), std::begin(Bounds));
    CurrentPartId = Value;
    GraphicallyInvalidate();
}

} // namespace sch_editor
