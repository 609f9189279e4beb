#include "editors/sch/SchWriteBack.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>

#include <QFileInfo>

#include "editors/sch/SchLibrary.h"
#include "platform/AtomicFile.h"
#include "platform/WholeFile.h"
#include "rtl/util/Rt_KicadNames.h"
#include "rtl/util/Rt_SExpression.h"

namespace sch_editor {

void CheckSheetUnchanged(const TSchSheet& Sheet) {
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(Sheet.Path, bytes, error) || bytes != Sheet.Bytes)
        throw EFileError(QStringLiteral("%1: the file changed since it was read; it is left as it is")
                             .arg(QFileInfo(Sheet.Path).fileName()));
}

void NoteSheetWritten(TSchSheet& Sheet) {
    const QFileInfo info(Sheet.Path);
    Sheet.FileModified = info.lastModified();
    Sheet.FileSize = info.size();
}

namespace {

// A symbol's unit changes only to one its library body can show: the sheet's reader reads
// the bodies of the units placed, so a unit of a broken body would leave a file that no
// longer reads. Raises EFileError, nothing written.
void CheckUnitEdits(const TSchSheet& Sheet, const std::vector<TFieldEdit>& Edits) {
    const QString name = QFileInfo(Sheet.Path).fileName();
    std::optional<TSExprDocument> d;
    std::vector<uint32_t> items; // the sheet's items in the file's order
    for (const TFieldEdit& edit : Edits) {
        if (!edit.Number) continue;
        if (!d) {
            try {
                d.emplace(Sheet.Bytes);
            } catch (const ESExprError& e) {
                throw EFileError(QStringLiteral("%1: %2").arg(name, e.Message()));
            }
            for (uint32_t item : d->Children(d->Root()))
                items.push_back(item);
        }
        const auto after =
            std::upper_bound(items.begin(), items.end(), edit.Token->Begin,
                             [&](uint32_t At, uint32_t Item) { return At < d->Node(Item).Begin; });
        if (after == items.begin() || d->Head(*std::prev(after)) != "symbol") continue;
        // A symbol changed on the sheet shows its own copy (lib_name), as the reader has it.
        const QString libName = d->FindText(*std::prev(after), "lib_name");
        const QString libId = libName.isEmpty() ? d->FindText(*std::prev(after), "lib_id") : libName;
        for (uint32_t symbol : d->Children(d->Find(d->Root(), "lib_symbols"))) {
            if (d->Head(symbol) != "symbol" || d->Text(d->Item(symbol, 1)) != libId) continue;
            try {
                ComponentOfLibrarySymbol(d->Raw(symbol).toByteArray(), edit.Value.toInt());
            } catch (const EFileError& e) {
                throw EFileError(QStringLiteral("%1: unit %2 of %3 cannot be read, nothing was written (%4)")
                                     .arg(name, edit.Value, libId, e.Message()));
            }
            break;
        }
    }
}

TOpenSheetFinder& OpenSheetFinder() {
    static TOpenSheetFinder finder;
    return finder;
}

// A change of one item of a root's record of a placement.
struct TRecordEdit {
    QString Root, Path;
    const char* Head; // "reference", "unit", "value", "footprint"
    QString Value;
    bool Number;
    // Path is a symbol's id alone: every record of the symbol takes the change (a unit of a
    // symbol of a sheet placed more than once, which all its placements show).
    bool EveryPlacement = false;
    // The record to add where the root holds none of the path (which holds the change).
    QByteArray NewRecord = {};
};

// The record items the edits change: those of the fields a root records. A sheet placed more
// than once has a record per placement: its symbol's unit, the sheet's for all of them, goes
// into each; the reference, value and footprint of one placement are that placement's own.
std::vector<TRecordEdit> RecordEditsOf(const TSchSheet& Sheet, const std::vector<TFieldEdit>& Edits) {
    std::vector<TRecordEdit> records;
    for (const auto& child : Sheet.Children) {
        auto* component = dynamic_cast<TSchComponent*>(child.Get());
        if (!component || component->InstanceRoot.isEmpty()) continue;
        const bool placedOnce = !component->InstancePath.isEmpty();
        const auto recordOf = [&](const TFileToken* Token) -> const char* {
            if (Token == &component->UnitToken) return "unit";
            if (!placedOnce) return nullptr;
            if (auto* designator = dynamic_cast<TSchDesignator*>(component->Designator);
                designator && Token == &designator->Token)
                return "reference";
            for (const auto& field : component->Children)
                if (auto* p = dynamic_cast<TSchParameter*>(field.Get()); p && Token == &p->Token)
                    return p->FieldId == 1 ? "value" : p->FieldId == 2 ? "footprint" : nullptr;
            return nullptr;
        };
        for (const TFieldEdit& edit : Edits)
            if (const char* head = recordOf(edit.Token))
                records.push_back({component->InstanceRoot,
                                   placedOnce ? component->InstancePath : component->UniqueId, head,
                                   edit.Value, edit.Number, !placedOnce});
    }
    return records;
}

bool RecordIsOf(const TRecordEdit& Edit, const QString& Path) {
    return Edit.EveryPlacement ? Path.section(u'/', -1) == Edit.Path : Path == Edit.Path;
}

// Writes the record edits into their roots' files; the root open as a sheet (Sheet itself, or
// another) is written through that sheet, so that it stays in step. A record the root no
// longer holds is left, unless the edit brings the record to add: the root then is no longer
// the one the sheet was read with. How many of the edits were written.
size_t WriteRecordEdits(TSchSheet& Sheet, const std::vector<TRecordEdit>& Records) {
    size_t written = 0;
    std::map<QString, std::vector<const TRecordEdit*>> byRoot;
    for (const TRecordEdit& record : Records)
        byRoot[record.Root].push_back(&record);
    for (const auto& [root, edits] : byRoot) {
        TSchSheet* open = QFileInfo(root) == QFileInfo(Sheet.Path) ? &Sheet
                          : OpenSheetFinder()                      ? OpenSheetFinder()(root)
                                                                   : nullptr;
        QByteArray bytes;
        QString error;
        if (open)
            bytes = open->Bytes;
        else if (!ReadWholeFile(root, bytes, error))
            throw EFileError(
                QStringLiteral("%1: cannot be read (%2)").arg(QFileInfo(root).fileName(), error));
        std::map<uint32_t, std::pair<uint32_t, QByteArray>> splices; // begin -> (end, text)
        try {
            const TSExprDocument d(bytes);
            const uint32_t instances = d.Find(d.Root(), "symbol_instances");
            std::vector<const TRecordEdit*> missing = edits;
            for (uint32_t path : d.Children(instances)) {
                if (d.Head(path) != "path") continue;
                const QString at = d.Text(d.Item(path, 1));
                for (const TRecordEdit* edit : edits) {
                    if (!RecordIsOf(*edit, at)) continue;
                    std::erase(missing, edit);
                    const uint32_t item = d.Item(d.Find(path, edit->Head), 1);
                    if (item == cSExprNone) continue;
                    ++written;
                    splices[d.Node(item).Begin] = {d.Node(item).End,
                                                   edit->Number ? edit->Value.toUtf8()
                                                                : TSExprDocument::Quote(edit->Value)};
                }
            }
            // The records to add go at the end of the list, which is made where the root has none.
            QByteArray added;
            QStringList addedPaths;
            for (const TRecordEdit* edit : missing) {
                if (edit->NewRecord.isEmpty()) continue;
                ++written;
                if (addedPaths.contains(edit->Path)) continue;
                addedPaths << edit->Path;
                added += "\n    " + edit->NewRecord;
            }
            if (!added.isEmpty()) {
                // After the list's last item (its head where it holds no record), else before the
                // root's end.
                uint32_t at = d.Node(d.Root()).End - 1;
                for (uint32_t item : d.Children(instances))
                    at = d.Node(item).End;
                splices[at] = {at,
                               instances != cSExprNone ? added : "  (symbol_instances" + added + "\n  )\n"};
            }
        } catch (const ESExprError& e) {
            throw EFileError(QStringLiteral("%1: %2").arg(QFileInfo(root).fileName(), e.Message()));
        }
        if (open) {
            // The later splice first, so that the earlier one's place stands.
            for (auto it = splices.rbegin(); it != splices.rend(); ++it)
                WriteSheetSplice(*open, it->first, it->second.first, it->second.second);
            continue;
        }
        for (auto it = splices.rbegin(); it != splices.rend(); ++it)
            bytes.replace(qsizetype(it->first), qsizetype(it->second.first - it->first), it->second.second);
        if (!splices.empty()) SaveFileAtomically(root, bytes);
    }
    return written;
}

} // namespace

void SetOpenSheetFinder(TOpenSheetFinder Finder) {
    OpenSheetFinder() = std::move(Finder);
}

void WriteFieldEdits(TSchSheet& Sheet, std::vector<TFieldEdit> Edits) {
    const QString name = QFileInfo(Sheet.Path).fileName();
    std::sort(Edits.begin(), Edits.end(),
              [](const TFieldEdit& A, const TFieldEdit& B) { return A.Token->Begin < B.Token->Begin; });
    for (size_t i = 0; i < Edits.size(); ++i) {
        const TFileToken& t = *Edits[i].Token;
        if (t.Begin >= t.End || t.End > uint32_t(Sheet.Bytes.size()) ||
            (i > 0 && Edits[i - 1].Token->End > t.Begin))
            throw EFileError(QStringLiteral("%1: the field is no token of the file").arg(name));
    }
    CheckSheetUnchanged(Sheet);
    CheckUnitEdits(Sheet, Edits);
    const std::vector<TRecordEdit> records = RecordEditsOf(Sheet, Edits);

    QByteArray bytes;
    bytes.reserve(Sheet.Bytes.size() + 64);
    std::vector<QByteArray> quoted;
    uint32_t from = 0;
    for (const TFieldEdit& edit : Edits) {
        bytes.append(Sheet.Bytes.constData() + from, qsizetype(edit.Token->Begin - from));
        quoted.push_back(edit.Number    ? edit.Value.toUtf8()
                         : edit.NetName ? TSExprDocument::Quote(KicadNetName(edit.Value))
                                        : TSExprDocument::Quote(edit.Value));
        bytes += quoted.back();
        from = edit.Token->End;
    }
    bytes.append(Sheet.Bytes.constData() + from, Sheet.Bytes.size() - qsizetype(from));
    SaveFileAtomically(Sheet.Path, bytes);

    // The file has them: the tokens after each change move by what it added, and an item
    // holding a change (a symbol's, a field's) ends that much later.
    std::vector<std::pair<uint32_t, int64_t>> shifts; // (old end, growth)
    for (size_t i = 0; i < Edits.size(); ++i)
        shifts.emplace_back(Edits[i].Token->End,
                            int64_t(quoted[i].size()) - int64_t(Edits[i].Token->End - Edits[i].Token->Begin));
    const auto grownBefore = [&](uint32_t At) {
        int64_t by = 0;
        for (const auto& [end, growth] : shifts)
            if (end <= At) by += growth;
        return by;
    };
    std::vector<TFileToken*> edited;
    for (size_t i = 0; i < Edits.size(); ++i) {
        Edits[i].Token->End = Edits[i].Token->Begin + uint32_t(quoted[i].size());
        edited.push_back(Edits[i].Token);
    }
    for (TFileToken* token : Sheet.Tokens) {
        const bool isEdit = std::find(edited.begin(), edited.end(), token) != edited.end();
        const int64_t byBegin = grownBefore(token->Begin);
        const int64_t byEnd = isEdit || token->End == token->Begin ? byBegin : grownBefore(token->End);
        token->Begin = uint32_t(int64_t(token->Begin) + byBegin);
        token->End = uint32_t(int64_t(token->End) + byEnd);
    }
    for (const TFieldEdit& edit : Edits)
        if (edit.Text) *edit.Text = edit.Value;
    Sheet.Bytes = bytes;
    NoteSheetWritten(Sheet);
    WriteRecordEdits(Sheet, records);
}

void WritePlacementRecord(TSchSheet& Sheet, const QString& Root, const TPlacementRecord& Record) {
    // A new record as KiCad 6 writes one, with every item it reads from there.
    const QByteArray record = "(path " + TSExprDocument::Quote(Record.Path) + "\n      (reference " +
                              TSExprDocument::Quote(Record.Reference) + ") (unit " +
                              QByteArray::number(Record.Unit > 0 ? Record.Unit : Record.NewUnit) +
                              ") (value " + TSExprDocument::Quote(Record.Value) + ") (footprint " +
                              TSExprDocument::Quote(Record.Footprint) + ")\n    )";
    std::vector<TRecordEdit> records{
        {Root, Record.Path, "reference", Record.Reference, false, false, record}};
    if (Record.Unit > 0)
        records.push_back({Root, Record.Path, "unit", QString::number(Record.Unit), true, false, record});
    if (WriteRecordEdits(Sheet, records) < records.size())
        throw EFileError(QStringLiteral("%1: the record of the placement %2 lacks its reference or unit, "
                                        "whose designator is not written")
                             .arg(QFileInfo(Root).fileName(), Record.Path));
}

void WriteSheetSplice(TSchSheet& Sheet, uint32_t Begin, uint32_t End, const QByteArray& Text) {
    WriteSheetSplices(Sheet, {TSheetSplice{Begin, End, Text}});
}

void WriteSheetSplices(TSchSheet& Sheet, std::vector<TSheetSplice> Splices) {
    if (Splices.empty()) return;
    const QString name = QFileInfo(Sheet.Path).fileName();
    // The later first, so that each earlier one's place stands.
    std::sort(Splices.begin(), Splices.end(),
              [](const TSheetSplice& A, const TSheetSplice& B) { return A.Begin > B.Begin; });
    for (size_t i = 0; i < Splices.size(); ++i)
        if (Splices[i].Begin > Splices[i].End || Splices[i].End > uint32_t(Sheet.Bytes.size()) ||
            (i > 0 && Splices[i].End > Splices[i - 1].Begin))
            throw EFileError(QStringLiteral("%1: the change is outside the file").arg(name));
    CheckSheetUnchanged(Sheet);
    QByteArray bytes = Sheet.Bytes;
    for (const TSheetSplice& splice : Splices)
        bytes.replace(qsizetype(splice.Begin), qsizetype(splice.End - splice.Begin), splice.Text);
    SaveFileAtomically(Sheet.Path, bytes);
    for (const TSheetSplice& splice : Splices) {
        const uint32_t begin = splice.Begin, end = splice.End;
        const int64_t growth = int64_t(splice.Text.size()) - int64_t(end - begin);
        std::erase_if(Sheet.Tokens, [&](TFileToken* Token) {
            if (Token->Begin >= end) {
                Token->Begin = uint32_t(int64_t(Token->Begin) + growth);
                Token->End = uint32_t(int64_t(Token->End) + growth);
            } else if (Token->Begin < begin && end < Token->End) {
                // An item that holds the change ends that much later.
                Token->End = uint32_t(int64_t(Token->End) + growth);
            } else if (Token->End > begin && Token->Begin < end) {
                *Token = TFileToken{};
                return true;
            }
            return false;
        });
    }
    Sheet.Bytes = bytes;
    NoteSheetWritten(Sheet);
}

void GiveUnitToken(TSchSheet& Sheet, TSchComponent& Symbol) {
    const QString name = QFileInfo(Sheet.Path).fileName();
    uint32_t begin = 0, end = 0, after = 0;
    if (Symbol.LastFieldStart.End == 0 ||
        !SheetNodeAround(Sheet, Symbol.LastFieldStart.Begin, "symbol", begin, end))
        throw EFileError(QStringLiteral("%1: the symbol %2 is not found in the file; its unit is not written")
                             .arg(name, Symbol.UniqueId));
    try {
        const TSExprDocument d(Sheet.Bytes);
        for (uint32_t item : d.Children(d.Root()))
            if (d.Node(item).Begin == begin)
                if (const uint32_t at = d.Find(item, "at"); at != cSExprNone) after = d.Node(at).End;
    } catch (const ESExprError& e) {
        throw EFileError(QStringLiteral("%1: %2").arg(name, e.Message()));
    }
    if (after == 0)
        throw EFileError(QStringLiteral("%1: the symbol %2 has no place; its unit is not written")
                             .arg(name, Symbol.UniqueId));
    const QByteArray number = Symbol.UnitText.toUtf8();
    WriteSheetSplice(Sheet, after, after, " (unit " + number + ')');
    Symbol.UnitToken = {after + 7, after + 7 + uint32_t(number.size())};
    Sheet.Tokens.push_back(&Symbol.UnitToken);
}

bool SheetNodeAround(const TSchSheet& Sheet, uint32_t At, const char* Head, uint32_t& Begin, uint32_t& End) {
    try {
        const TSExprDocument d(Sheet.Bytes);
        uint32_t node = d.Root(), found = cSExprNone;
        // Down the lists that hold the byte, keeping the innermost of the head.
        for (bool deeper = true; deeper;) {
            if (d.Head(node) == Head) found = node;
            deeper = false;
            for (uint32_t child : d.Children(node))
                if (d.Node(child).Kind == eSExprList && d.Node(child).Begin <= At && At < d.Node(child).End) {
                    node = child;
                    deeper = true;
                    break;
                }
        }
        if (found == cSExprNone) return false;
        Begin = d.Node(found).Begin;
        End = d.Node(found).End;
        return true;
    } catch (const ESExprError&) {
        return false;
    }
}

} // namespace sch_editor
