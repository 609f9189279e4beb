/*
 * Turns the objects added to a sheet since its last write into KiCad text and splices that text
 * into the sheet's stored bytes, so everything already in the file stays as it was. A writer bound
 * to one sheet makes the text of each object and gathers the library ids the new components use.
 * The splicing step then adds the definitions the sheet lacks and places both texts by offsets
 * taken from the unedited bytes. The saving step runs last and changes the model's state only once
 * the file has been written.
 */
#include "editors/sch/SchAddedObjects.h"

#include <QFileInfo>
#include <QUuid>

#include "editors/sch/SchUnits.h"
#include "editors/sch/SchWriteBack.h"
#include "platform/AtomicFile.h"
#include "rtl/util/Rt_KicadNames.h"
#include "rtl/util/Rt_SExpression.h"

namespace sch_editor {

namespace {

QByteArray Number(double Millimetres) {
    return FileNumber(Millimetres);
}

// Each call makes a new id, so writing the same objects twice gives different bytes.
QByteArray Uuid() {
    return "(uuid " + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + ')';
}

QByteArray Quoted(const QString& Text) {
    return TSExprDocument::Quote(Text);
}

// Keeps a reference to the sheet, which must outlive the writer; the sheet is read for its height
// and its file name in messages.
class TWriter {
public:
    explicit TWriter(const TSchSheet& ASheet)
        : FSheet(ASheet) {}

    // Model point to the file's "x y".
    QByteArray At(const sch::TLocation& P) const {
        // Y is flipped because the model counts it upwards and the file downwards: with a height
        // of 1000, a model Y of 300 becomes 700 before conversion to millimetres.
        return Number(MillimetresOf(P.X)) + ' ' + Number(MillimetresOf(FSheet.Height - P.Y));
    }

    // Returns one object's text without leading indent or final newline, which the caller adds. A
    // component also enters its library id in Symbols. A null object fails every cast and ends in
    // the refusal at the bottom.
    QByteArray Object(ISch_BasicContainer* AObject, QByteArrayList& Symbols) const {
        // Left open on purpose: "effects" is closed by the extra parenthesis after each "justify"
        // below.
        const QByteArray font = "(effects (font (size 1.27 1.27))";
        if (auto* component = dynamic_cast<TSchComponent*>(AObject)) return Component(*component, Symbols);
        if (auto* wire = dynamic_cast<TSchWire*>(AObject)) {
            if (wire->Vertices.size() < 2) Refuse(QStringLiteral("a wire of fewer than two points"));
            // KiCad wires are single segments: a polyline is written as its segments.
            QByteArray out;
            // Points A, B, C give two items, A-B and B-C, each with its own uuid. Only the second
            // and later ones bring their own line break and indent, as the caller has indented the
            // first.
            for (size_t i = 1; i < wire->Vertices.size(); ++i)
                out += QByteArray(i > 1 ? "\n  (" : "(") + (wire->ObjectId == sch::eBus ? "bus" : "wire") +
                       " (pts (xy " + At(wire->Vertices[i - 1]) + ") (xy " + At(wire->Vertices[i]) +
                       ")) (stroke (width 0) (type default) (color 0 0 0 0)) " + Uuid() + ')';
            return out;
        }
        if (auto* port = dynamic_cast<TSchPort*>(AObject)) {
            static const char* const shapes[] = {"passive", "output", "input", "bidirectional"};
            // The type's number indexes the shapes, so their order must follow the enumeration; a
            // number outside 0 to 3 is written as passive.
            const int io = int(port->IOType);
            return "(hierarchical_label " + Quoted(KicadNetName(port->Text)) + " (shape " +
                   (io >= 0 && io < 4 ? shapes[io] : "passive") + ") (at " + At(port->Location) + ' ' +
                   QByteArray::number(port->Orientation * 90) + ") " + font + " (justify " +
                   (port->Orientation == 2 ? "right" : "left") + ")) " + Uuid() + ')';
        }
        if (auto* symbol = dynamic_cast<TSchSheetSymbol*>(AObject)) return SheetSymbol(*symbol);
        if (auto* mark = dynamic_cast<TSchMark*>(AObject)) {
            // The mask keeps the turn within 0 to 3 quarters: 5 becomes 1, written as 90 degrees.
            const QByteArray angle = QByteArray::number((mark->Orientation & 3) * 90);
            switch (mark->ObjectId) {
            case sch::eNetLabel:
                return "(label " + Quoted(KicadNetName(mark->Text)) + " (at " + At(mark->Location) + ' ' +
                       angle + ") " + font + " (justify left bottom)) " + Uuid() + ')';
            // The reader turns global labels into power objects, so the net keeps its sheet-wide
            // reach when the file is loaded again.
            case sch::ePowerObject:
                return "(global_label " + Quoted(KicadNetName(mark->Text)) + " (shape passive) (at " +
                       At(mark->Location) + ' ' + angle + ") " + font + " (justify left)) " + Uuid() + ')';
            case sch::eNoERC:
                return "(no_connect (at " + At(mark->Location) + ") " + Uuid() + ')';
            case sch::eJunction:
                return "(junction (at " + At(mark->Location) + ") (diameter 0) (color 0 0 0 0) " + Uuid() +
                       ')';
            // Both kinds become plain text, written as it stands because it names no net.
            case sch::eLabel:
            case sch::eTextFrame:
                return "(text " + Quoted(mark->Text) + " (at " + At(mark->Location) + ' ' + angle + ") " +
                       font + " (justify left bottom)) " + Uuid() + ')';
            default:
                break;
            }
        }
        Refuse(QStringLiteral("an object of kind %1").arg(AObject ? AObject->GetState_ObjectId() : -1));
        return {};
    }

private:
    // Throws while the text is still being built, before any save, so one object that cannot be
    // written stops the whole write.
    [[noreturn]] void Refuse(const QString& What) const {
        throw EFileError(QStringLiteral("%1: %2 cannot be written into a KiCad sheet; nothing was written")
                             .arg(QFileInfo(FSheet.Path).fileName(), What));
    }

    // A sheet symbol with its two fields above and below it and its entries on its edges.
    QByteArray SheetSymbol(const TSchSheetSymbol& S) const {
        static const char* const shapes[] = {"passive", "output", "input", "bidirectional"};
        const QByteArray font = "(effects (font (size 1.27 1.27))";
        // Location is the top left corner in upward Y. With Y 500 and a YSize of 200, the name
        // goes to 530 and the file name to 270, each 30 clear of its edge.
        const sch::TLocation nameAt{S.Location.X, S.Location.Y + 30};
        const sch::TLocation fileAt{S.Location.X, S.Location.Y - S.YSize - 30};
        QByteArray out =
            "(sheet (at " + At(S.Location) + ") (size " + Number(MillimetresOf(S.XSize)) + ' ' +
            Number(MillimetresOf(S.YSize)) +
            ")\n    (stroke (width 0.1524) (type solid) (color 0 0 0 0)) (fill (color 0 0 0 0)) " + Uuid() +
            "\n    (property \"Sheet name\" " + Quoted(S.SheetName->Text) + " (id 0) (at " + At(nameAt) +
            " 0) " + font + " (justify left bottom)))" + "\n    (property \"Sheet file\" " +
            Quoted(S.SheetFileName->Text) + " (id 1) (at " + At(fileAt) + " 0) " + font +
            " (justify left top)))";
        // Children other than entries are skipped. Justification is the reverse of a port's:
        // orientation 2 gives left here.
        for (const auto& child : S.Children) {
            const auto* entry = dynamic_cast<const TSchSheetEntry*>(child.Get());
            if (!entry) continue;
            const int io = int(entry->IOType);
            out += "\n    (pin " + Quoted(KicadNetName(entry->Text)) + ' ' +
                   (io >= 0 && io < 4 ? shapes[io] : "passive") + " (at " + At(entry->Location) + ' ' +
                   QByteArray::number((entry->Orientation & 3) * 90) + ") " + font + " (justify " +
                   (entry->Orientation == 2 ? "left" : "right") + ")) " + Uuid() + ')';
        }
        return out + ')';
    }

    QByteArray Field(const QString& Name, const QString& Value, int Id, const sch::TLocation& Where,
                     bool Hidden) const {
        return "\n    (property " + Quoted(Name) + ' ' + Quoted(Value) + " (id " + QByteArray::number(Id) +
               ") (at " + At(Where) + " 0) (effects (font (size 1.27 1.27))" + (Hidden ? " hide" : "") + "))";
    }

    QByteArray Component(const TSchComponent& C, QByteArrayList& Symbols) const {
        // Without the library text there would be neither an id to refer to nor a definition to
        // add to the sheet.
        if (C.LibrarySymbol.isEmpty())
            Refuse(QStringLiteral("the symbol %1, which was not loaded from a library,").arg(C.Text));
        const TSExprDocument symbol(C.LibrarySymbol);
        // Item 1 is the name after the head word, and it serves as the lib_id that ties the
        // instance to its definition.
        const QByteArray libId = symbol.Utf8(symbol.Item(symbol.Root(), 1));
        // Several parts of one symbol list its id once, so its definition is added at most once.
        if (!Symbols.contains(libId)) Symbols << libId;
        // A unique id that is no UUID is kept as the symbol's uuid all the same: the id is
        // what links the part to its board component.
        const QString uuid =
            C.UniqueId.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : C.UniqueId;
        // Placed as it was turned and mirrored since it was loaded.
        int32_t degrees = 0;
        // Stays 0 when there is no mirror, and the mirror item is then left out.
        char axis = 0;
        C.BodyPins.Frame.FileForm(degrees, axis);
        QByteArray out = "(symbol (lib_id " + Quoted(QString::fromUtf8(libId)) + ") (at " +
                         At(C.BodyPins.Frame.Anchor) + ' ' + QByteArray::number(degrees) + ')' +
                         (axis ? QByteArray(" (mirror ") + axis + ')' : QByteArray()) + " (unit " +
                         QByteArray::number(std::max(1, C.CurrentPartId)) +
                         ")\n    (in_bom yes) (on_board yes)\n    (uuid " + Quoted(uuid) + ')';
        // Ids are given in writing order, the designator first and then the parameters as they
        // stand in Children. The reader knows the mandatory fields by ids 0 to 3, so that order
        // matters.
        int id = 0;
        if (auto* designator = dynamic_cast<TSchDesignator*>(C.Designator))
            out += Field(QStringLiteral("Reference"), designator->Text, id++, designator->Location, false);
        for (const auto& child : C.Children) {
            auto* field = dynamic_cast<TSchParameter*>(child.Get());
            // The comment is the Value field's copy in the model.
            if (!field || static_cast<ISch_Parameter*>(field) == C.Comment) continue;
            out += Field(field->Name, field->Text, id++, field->Location, field->Hidden);
        }
        return out + "\n  )";
    }

    const TSchSheet& FSheet;
};

uint32_t FindChild(const TSExprDocument& D, QByteArrayView Head) {
    return D.Find(D.Root(), Head);
}

} // namespace

// Leaves the sheet itself untouched and returns the new content; throws if an object is refused.
QByteArray BytesWithAddedObjects(const TSchSheet& Sheet) {
    const TWriter writer(Sheet);
    QByteArrayList symbols;
    QByteArray objects;
    // Must run before the library part below, since it is what fills the list of symbols.
    for (const auto& object : Sheet.Added)
        objects += "  " + writer.Object(object.Get(), symbols) + '\n';
    const TSExprDocument d(Sheet.Bytes);
    QByteArray bytes = Sheet.Bytes;
    // The objects go before the instance lists (or the end); the symbols into lib_symbols.
    const uint32_t instances = FindChild(d, "sheet_instances");
    // End lies one past the closing parenthesis, so End - 1 inserts just inside the root: for a
    // root ending at 100, at offset 99.
    const uint32_t objectsAt = instances != cSExprNone ? d.Node(instances).Begin : d.Node(d.Root()).End - 1;
    QByteArray library;
    const uint32_t libSymbols = FindChild(d, "lib_symbols");
    for (const QByteArray& libId : symbols) {
        bool known = false;
        // Definitions are matched by name alone, so one already in the sheet is kept even if the
        // component's copy differs.
        for (uint32_t s : d.Children(libSymbols))
            known = known || (d.Head(s) == "symbol" && d.Utf8(d.Item(s, 1)) == libId);
        if (known) continue;
        // The first added component with this id supplies the definition.
        for (const auto& object : Sheet.Added)
            if (auto* component = dynamic_cast<TSchComponent*>(object.Get())) {
                const TSExprDocument symbol(component->LibrarySymbol);
                if (symbol.Utf8(symbol.Item(symbol.Root(), 1)) == libId) {
                    library += "    " + component->LibrarySymbol + '\n';
                    break;
                }
            }
    }
    // Later offsets first, so that the earlier stay right.
    std::vector<std::pair<uint32_t, QByteArray>> inserts;
    inserts.emplace_back(objectsAt, objects);
    if (!library.isEmpty()) {
        if (libSymbols != cSExprNone)
            inserts.emplace_back(d.Node(libSymbols).End - 1, "\n" + library + "  ");
        else
            inserts.emplace_back(objectsAt, "  (lib_symbols\n" + library + "  )\n");
    }
    // The sort must be stable. Without a lib_symbols list both texts share one offset; the
    // objects, listed first, go in first, and the library inserted at the same place then lands
    // ahead of them.
    std::stable_sort(inserts.begin(), inserts.end(),
                     [](const auto& A, const auto& B) { return A.first > B.first; });
    for (const auto& [at, text] : inserts)
        bytes.insert(qsizetype(at), text);
    return bytes;
}

// The text is built and the sheet checked before the save. If any of these steps throws, Bytes and
// Added are still as before and the write can be tried again.
void WriteAddedObjects(TSchSheet& Sheet) {
    if (Sheet.Added.empty()) return;
    const QByteArray bytes = BytesWithAddedObjects(Sheet);
    CheckSheetUnchanged(Sheet);
    SaveFileAtomically(Sheet.Path, bytes);
    // Keeps the very bytes that were saved; building them again would give other uuids, and later
    // offsets would rest on content the file does not have.
    Sheet.Bytes = bytes;
    NoteSheetWritten(Sheet);
    // Must come before the list is cleared, as it finds the written components through it.
    for (const auto& object : Sheet.Added)
        if (auto* component = dynamic_cast<TSchComponent*>(object.Get())) component->Pending = false;
    Sheet.Added.clear();
}

} // namespace sch_editor
