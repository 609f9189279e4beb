/*
 * Reads and changes the named fields of a sheet's symbols, and keeps pin swap ids and sub-project
 * links as text in such fields. A symbol still pending changes in the model only; for one in the
 * file, an existing field is replaced at its token and a missing one inserted into the sheet's
 * bytes. Token positions are offsets into those bytes, so an insertion has to shift the later ones
 * before anything else is written. Edits made directly on the model are found when saving, by
 * comparing each text with the one last known to be in the file.
 */
#include "editors/sch/SchLinks.h"

#include <QFileInfo>

#include "editors/sch/SchWriteBack.h"
#include "platform/AtomicFile.h"
#include "rtl/util/Rt_SExpression.h"

namespace sch_editor {

namespace {

// The component's fields in the order of its children: found among them once, and again only
// once its children changed (a symbol of thousands of pins is asked for a field per pin).
const std::vector<std::pair<size_t, TSchParameter*>>& FieldsOf(const TSchComponent& Component) {
    TSchComponent::TFieldPlaces& places = Component.FieldPlaces;
    const auto& children = Component.Children;
    // Size and array address reveal children added, removed or reallocated; the loop then confirms
    // that each remembered place still holds the same field. The reference returned is good until
    // a later call rebuilds the list.
    bool same = places.Count == children.size() && places.Data == children.data();
    for (size_t i = 0; same && i < places.Fields.size(); ++i)
        same = children[places.Fields[i].first].Get() ==
               static_cast<ISch_BasicContainer*>(places.Fields[i].second);
    if (!same) {
        places.Fields.clear();
        // Pins are ruled out by their kind first, which spares a dynamic_cast for each pin of a
        // large symbol.
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i]->GetState_ObjectId() != sch::ePin)
                if (auto* field = dynamic_cast<TSchParameter*>(children[i].Get()))
                    places.Fields.emplace_back(i, field);
        places.Count = children.size();
        places.Data = children.data();
    }
    return places.Fields;
}

TSchParameter* FieldOf(const TSchComponent& Component, const QString& Name) {
    // A mandatory field's name is its own first: a field of the user's may share it.
    static const char* const mandatory[] = {"Reference", "Value", "Footprint", "Datasheet"};
    // The first field of the name is only a fallback. If a user's field called "Value" precedes
    // the field with id 1, the search goes on and returns the latter.
    TSchParameter* first = nullptr;
    for (const auto& [place, field] : FieldsOf(Component))
        if (field->Name == Name) {
            if (field->FieldId >= 0 && field->FieldId < 4 && Name == QLatin1String(mandatory[field->FieldId]))
                return field;
            if (!first) first = field;
        }
    return first;
}

// Adds a hidden field after the symbol's last one, indented as that one is: Written, a field
// of the model not yet in the file, when given, else a new one.
void InsertField(TSchComponent& Component, const QString& Name, const QString& Value,
                 TSchParameter* Written = nullptr) {
    TSchSheet& sheet = *Component.Sheet;
    const QString file = QFileInfo(sheet.Path).fileName();
    // The new field goes in at FieldsEnd. Zero means no such place is known, and a position beyond
    // the bytes is refused too.
    const uint32_t at = Component.FieldsEnd.Begin;
    if (at == 0 || at > uint32_t(sheet.Bytes.size()))
        throw EFileError(
            QStringLiteral("%1: the symbol %2 has no field to add one after").arg(file, Component.Text));
    // Comes before any byte is touched, since the offsets used below hold only for the bytes the
    // sheet was read from.
    CheckSheetUnchanged(sheet);
    const uint32_t start = std::min(Component.LastFieldStart.Begin, at);
    // Without a line break before the field the search gives -1, and adding 1 makes the line start
    // at byte 0.
    const qsizetype lineStart = sheet.Bytes.lastIndexOf('\n', qsizetype(start) - 1) + 1;
    QByteArray indent;
    for (qsizetype i = lineStart; i < qsizetype(start) && (sheet.Bytes[i] == ' ' || sheet.Bytes[i] == '\t');
         ++i)
        indent += sheet.Bytes[i];
    // Head and quoted value are built apart because their lengths give the value's token range
    // further down.
    const QByteArray head = "\n" + indent + "(property " + TSExprDocument::Quote(Name) + ' ';
    const QByteArray quoted = TSExprDocument::Quote(Value);
    const QByteArray inserted = head + quoted + " (at 0 0 0) (effects (font (size 1.27 1.27)) hide))";
    QByteArray bytes = sheet.Bytes;
    bytes.insert(qsizetype(at), inserted);
    // The file is saved before the model changes: if this raises, the sheet's bytes and tokens
    // still describe the old file.
    SaveFileAtomically(sheet.Path, bytes);

    // Whatever starts at or after the insertion moves by its length: 80 bytes put in at 1000 take
    // a token from 1000-1010 to 1080-1090, while one at 900 stays.
    for (TFileToken* token : sheet.Tokens)
        if (token->Begin >= at) {
            token->Begin += uint32_t(inserted.size());
            token->End += uint32_t(inserted.size());
        }
    sheet.Bytes = bytes;
    NoteSheetWritten(sheet);
    // Points at the new field's opening parenthesis, past the line break and indent, so that the
    // next field added copies this one's indentation.
    Component.LastFieldStart.Begin = Component.LastFieldStart.End = at + 1 + uint32_t(indent.size());
    TSchParameter* field = Written ? Written : sheet.Add(&Component, new TSchParameter(Name, Value));
    field->Hidden = true;
    field->Location = Component.Location;
    // Equal file and model values, with Unwritten cleared, keep the next save from writing this
    // field again.
    field->FileValue = Value;
    field->Unwritten = false;
    // Covers the quoted value alone: a head of 21 bytes and a value of 3 inserted at 1000 give
    // 1021 to 1024. The sheet then keeps a pointer to this token, so the field must outlive its
    // entry in the list.
    field->Token = {at + uint32_t(head.size()), at + uint32_t(head.size() + quoted.size())};
    sheet.Tokens.push_back(&field->Token);
}

std::vector<std::pair<QString, QString>> SwapIds(const TSchComponent& Component) {
    std::vector<std::pair<QString, QString>> ids;
    // "1=A|2=B" gives the pairs (1, A) and (2, B). An entry with no "=" or nothing before it is
    // dropped, as is the single empty entry an absent field splits into.
    for (const QString& entry : ComponentFieldValue(Component, QLatin1String(cPinSwapIdsField)).split(u'|')) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals > 0) ids.emplace_back(entry.left(equals), entry.mid(equals + 1));
    }
    return ids;
}

} // namespace

// A missing field and an empty one read the same; callers cannot tell them apart here.
QString ComponentFieldValue(const TSchComponent& Component, const QString& Name) {
    const TSchParameter* field = FieldOf(Component, Name);
    return field ? field->Text : QString();
}

void SetComponentFieldValue(TSchComponent& Component, const QString& Name, const QString& Value) {
    TSchParameter* field = FieldOf(Component, Name);
    // A symbol not yet in the file takes the field in the model; the sheet's save writes it.
    if (Component.Pending) {
        if (!field) {
            // Built by hand rather than through the sheet, as a pending symbol may have none yet;
            // owner, sheet and position are set here for that reason.
            field = new TSchParameter(Name, Value);
            field->Owner = &Component;
            field->Sheet = Component.Sheet;
            field->Hidden = true;
            field->Location = Component.Location;
            Component.Children.push_back(
                InterfacePtr<ISch_BasicContainer>(static_cast<ISch_BasicContainer*>(field)));
            if (Component.Sheet)
                Component.Sheet->Live.insert(static_cast<IInterface*>(Component.Children.back().Get()));
        }
        field->Text = Value;
        return;
    }
    if (!Component.Sheet)
        throw EFileError(QStringLiteral("the symbol %1 is on no sheet").arg(Component.Text));
    // An unchanged value ends here, without rewriting the file.
    if (field && field->Text == Value) return;
    if (!field) {
        // A missing field already reads as empty, so setting it empty adds nothing to the file.
        if (!Value.isEmpty()) InsertField(Component, Name, Value);
        return;
    }
    // An empty range means the field has no text in the file that could be replaced.
    if (field->Token.Begin == field->Token.End)
        throw EFileError(QStringLiteral("%1: the field %2 is no token of the file")
                             .arg(QFileInfo(Component.Sheet->Path).fileName(), Name));
    WriteFieldEdits(*Component.Sheet, {TFieldEdit{&field->Token, Value, &field->Text}});
}

QString PinSwapIdOf(const TSchPin& Pin) {
    const auto* component = dynamic_cast<const TSchComponent*>(Pin.Owner);
    if (!component) return QString();
    // The field is read once for all the symbol's pins, and again once its text changed.
    const QString text = ComponentFieldValue(*component, QLatin1String(cPinSwapIdsField));
    // SwapIdsRead tells a field never read from one read and found empty. Comparing the text means
    // that changing the field needs no separate step to drop the map.
    if (!component->SwapIdsRead || text != component->SwapIdsText) {
        component->SwapIdOfPin.clear();
        // try_emplace keeps the first entry of a pin listed twice, the same one that SetPinSwapId
        // changes.
        for (const auto& [pin, id] : SwapIds(*component))
            component->SwapIdOfPin.try_emplace(pin, id);
        component->SwapIdsText = text;
        component->SwapIdsRead = true;
    }
    const auto found = component->SwapIdOfPin.find(Pin.Text);
    return found == component->SwapIdOfPin.end() ? QString() : found->second;
}

void SetPinSwapId(TSchPin& Pin, const QString& Id) {
    auto* component = dynamic_cast<TSchComponent*>(Pin.Owner);
    if (!component) throw EFileError(QStringLiteral("the pin %1 belongs to no symbol").arg(Pin.Text));
    // Checked before anything is read or written: a separator inside a pin number or id would make
    // the joined text split differently when read back.
    if (Id.contains(u'|') || Id.contains(u'=') || Pin.Text.contains(u'|') || Pin.Text.contains(u'='))
        throw EFileError(
            QStringLiteral("the swap id \"%1\" of pin %2 cannot be kept: \"|\" and \"=\" separate "
                           "the symbol's entries")
                .arg(Id, Pin.Text));
    // The whole field is read, altered and written again, the other entries keeping their order.
    // From "1=A|2=B", an empty id for pin 2 leaves "1=A", and id B for pin 3 gives "1=A|2=B|3=B".
    std::vector<std::pair<QString, QString>> ids = SwapIds(*component);
    auto found = std::find_if(ids.begin(), ids.end(), [&](const auto& e) { return e.first == Pin.Text; });
    if (found != ids.end() && Id.isEmpty())
        ids.erase(found);
    else if (found != ids.end())
        found->second = Id;
    else if (!Id.isEmpty())
        ids.emplace_back(Pin.Text, Id);
    QStringList entries;
    for (const auto& [pin, id] : ids)
        entries << pin + u'=' + id;
    SetComponentFieldValue(*component, QLatin1String(cPinSwapIdsField), entries.join(u'|'));
}

} // namespace sch_editor

namespace sch_editor {

QString TSchPin::GetState_SwapIdPin() {
    return PinSwapIdOf(*this);
}

QString TSchComponent::GetState_SheetPartFileName() {
    return ComponentFieldValue(*this, QLatin1String(cSubProjectField));
}

QString TSchComponent::GetState_TargetFileName() {
    return ComponentFieldValue(*this, QLatin1String(cSubProjectConfigurationField));
}

// For a symbol already in the file this writes at once and does not wait for the sheet's save.
void TSchComponent::SetState_SheetPartFileName(const QString& AValue) {
    SetComponentFieldValue(*this, QLatin1String(cSubProjectField), AValue);
}

void TSchComponent::SetState_TargetFileName(const QString& AValue) {
    SetComponentFieldValue(*this, QLatin1String(cSubProjectConfigurationField), AValue);
}

// The field starts without name or text. The caller fills in both, and until then a save passes
// over it.
InterfacePtr<ISch_Parameter> TSchComponent::AddSchParameter() {
    if (!Sheet) throw EFileError(QStringLiteral("the symbol %1 is on no sheet").arg(Text));
    auto* field = Sheet->Add(this, new TSchParameter(QString(), QString()));
    field->Hidden = true;
    field->Location = Location;
    // A symbol already in the file gets the field at the sheet's save; a pending one is
    // written whole then anyway.
    field->Unwritten = !Pending;
    return InterfacePtr<ISch_Parameter>(static_cast<ISch_Parameter*>(field));
}

namespace {

// Calls Visit(component, field) for each field of the sheet's symbols in the file whose value
// the model changed since (through the editor's interface), or which the model added.
template <class F> void EachFieldChangedSinceRead(const TSchSheet& Sheet, F&& Visit) {
    for (const auto& child : Sheet.Children) {
        auto* component = dynamic_cast<TSchComponent*>(child.Get());
        // A pending symbol is written whole with its fields, so listing them here would write them
        // twice.
        if (!component || component->Pending) continue;
        // An added field counts once it has both a name and a text; one from the file counts when
        // it has a token and its text differs from FileValue.
        for (const auto& [place, field] : FieldsOf(*component))
            if (field->Unwritten ? !field->Name.isEmpty() && !field->Text.isEmpty()
                                 : field->Token.Begin != field->Token.End && field->Text != field->FileValue)
                Visit(*component, *field);
    }
}

} // namespace

namespace {

// A label counts as renamed when it has a text token in the file and its text differs from
// FileText.
std::vector<TSchMark*> LabelsRenamed(const TSchSheet& Sheet) {
    std::vector<TSchMark*> renamed;
    for (const auto& child : Sheet.Children)
        if (auto* label = dynamic_cast<TSchMark*>(child.Get());
            label && label->TextToken.Begin != label->TextToken.End && label->Text != label->FileText)
            renamed.push_back(label);
    return renamed;
}

} // namespace

bool LabelsRenamedSinceRead(const TSchSheet& Sheet) {
    return !LabelsRenamed(Sheet).empty();
}

void WriteLabelsRenamedSinceRead(TSchSheet& Sheet) {
    const std::vector<TSchMark*> renamed = LabelsRenamed(Sheet);
    if (renamed.empty()) return;
    std::vector<TFieldEdit> edits;
    for (TSchMark* label : renamed)
        edits.push_back(TFieldEdit{&label->TextToken, label->Text, &label->Text, false, true});
    WriteFieldEdits(Sheet, std::move(edits));
    // Done only after the write has succeeded; if that raises, the labels still count as renamed
    // and the next save tries again.
    for (TSchMark* label : renamed)
        label->FileText = label->Text;
}

bool FieldsChangedSinceRead(const TSchSheet& Sheet) {
    bool changed = false;
    EachFieldChangedSinceRead(Sheet, [&](TSchComponent&, TSchParameter&) { changed = true; });
    return changed;
}

void WriteFieldsChangedSinceRead(TSchSheet& Sheet) {
    std::vector<TSchParameter*> changed;
    std::vector<std::pair<TSchComponent*, TSchParameter*>> added;
    // The fields are sorted into two lists first and written afterwards, so neither the file nor
    // the tokens change while the symbols are being walked.
    EachFieldChangedSinceRead(Sheet, [&](TSchComponent& Component, TSchParameter& Field) {
        if (Field.Unwritten)
            added.emplace_back(&Component, &Field);
        else
            changed.push_back(&Field);
    });
    if (!changed.empty()) {
        std::vector<TFieldEdit> edits;
        for (TSchParameter* field : changed)
            edits.push_back(TFieldEdit{&field->Token, field->Text, &field->Text});
        WriteFieldEdits(Sheet, std::move(edits));
        for (TSchParameter* field : changed)
            field->FileValue = field->Text;
    }
    // Each insertion saves the file and shifts the tokens by itself, so the next one finds its
    // place in the new bytes. If one raises, those before it are already marked as written and a
    // repeated save goes on with the rest.
    for (const auto& [component, field] : added)
        InsertField(*component, field->Name, field->Text, field);
}

} // namespace sch_editor
