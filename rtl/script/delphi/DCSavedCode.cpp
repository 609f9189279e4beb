/*
 * Turns a compiled unit's saved form into bytes and back: identifiers, user labels, constants,
 * jump labels and instructions, followed by the program image as a length-prefixed block. Save and
 * Load walk the same fields in the same order, and since the stream carries no field names, a
 * change to one needs the matching change in the other. The identifier helpers serve both the
 * label list and the identifier list. Load finishes with checks between sections, which can run
 * only once the image and the label count are known. Bad input raises EImageError, so the caller
 * never receives a half-filled result.
 */
#include "rtl/script/delphi/DCSavedCode.h"

namespace {

// Sits where the older layout has its slot counter, so Load tells the two layouts apart by this
// one value.
constexpr int32_t cFormatMarker = -1;
constexpr int32_t cFormatVersion = 3;

// Ends every line with a break, the last included, so that an empty list ("") and a list of one
// empty name ("\r\n") stay distinct.
QString JoinLines(const QStringList& lines) {
    QString out;
    for (const QString& l : lines)
        out += l + u"\r\n"_qs;
    return out;
}

// Undoes JoinLines: "a\r\nb\r\n" splits into "a", "b" and "", and the empty tail is dropped. An
// empty text gives an empty list, because split returns a single empty item for it.
QStringList SplitLines(const QString& text) {
    QStringList lines = text.split(u"\r\n"_qs);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// All names go out first as one string; the records follow in the same order and carry no name of
// their own.
void WriteIdents(TValueWriter& w, const std::vector<TSavedIdent>& idents) {
    w.WriteInteger(static_cast<int64_t>(idents.size()));
    QStringList names;
    for (const TSavedIdent& i : idents)
        names << i.Name;
    w.WriteString(JoinLines(names));
    for (const TSavedIdent& i : idents) {
        w.WriteInteger(i.Slot);
        w.WriteInteger(i.Kind);
        w.WriteInteger(static_cast<int64_t>(i.Params.size()));
        QStringList params;
        for (const TSavedParam& p : i.Params)
            params << p.Name;
        w.WriteString(JoinLines(params));
        for (const TSavedParam& p : i.Params)
            w.WriteInteger(p.Mode);
    }
}

std::vector<TSavedIdent> ReadIdents(TValueReader& r) {
    // Read only to move past it: the loop below runs once per name.
    r.ReadInteger(); // the count is implied by the names
    const QStringList names = SplitLines(r.ReadString());
    std::vector<TSavedIdent> out;
    for (const QString& name : names) {
        TSavedIdent ident;
        ident.Name = name;
        const int64_t slot = r.ReadInteger();
        const int64_t kind = r.ReadInteger();
        // Tested on the 64-bit value, before the cast could narrow an out-of-range number into a
        // legal kind.
        if (kind < ikVariable || kind > ikFunction)
            throw EImageError(
                QStringLiteral("Invalid saved code: identifier %1 has kind %2").arg(name).arg(kind));
        ident.Slot = static_cast<int32_t>(slot);
        ident.Kind = static_cast<TIdentKind>(kind);
        // The parameter count is skipped too, as the parameter names decide how many modes follow.
        r.ReadInteger();
        for (const QString& p : SplitLines(r.ReadString())) {
            const int64_t mode = r.ReadInteger();
            if (mode < pmValue || mode > pmConst)
                throw EImageError(QStringLiteral("Invalid saved code: parameter %1 of %2 has mode %3")
                                      .arg(p, name)
                                      .arg(mode));
            ident.Params.push_back({p, static_cast<TParamMode>(mode)});
        }
        out.push_back(std::move(ident));
    }
    return out;
}

} // namespace

QByteArray TSavedCode::Save() const {
    TValueWriter w;
    w.WriteInteger(cFormatMarker);
    w.WriteInteger(cFormatVersion);
    w.WriteInteger(SlotCounter);
    WriteIdents(w, UserLabels);
    WriteIdents(w, Idents);
    w.WriteInteger(static_cast<int64_t>(Constants.size()));
    for (const TScriptValue& c : Constants)
        w.WriteConstant(c);
    w.WriteInteger(static_cast<int64_t>(Labels.size()));
    for (const TSavedLabel& l : Labels) {
        w.WriteBoolean(l.Referenced);
        w.WriteBoolean(l.Placed);
        w.WriteInteger(l.Target);
    }
    w.WriteInteger(static_cast<int64_t>(Instructions.size()));
    for (const TInstruction& i : Instructions) {
        w.WriteInteger(i.Opcode);
        w.WriteInteger(i.OperandA);
        w.WriteInteger(i.OperandB);
        w.WriteInteger(i.LineNo);
        w.WriteInteger(i.CharNo);
    }
    // Validates the image first, so a malformed one raises here and no bytes are returned.
    const QByteArray image = Image.Save();
    // The length lets Load cut out exactly the image's bytes and check that they are all used.
    w.WriteRawInt32(static_cast<int32_t>(image.size()));
    w.WriteRaw(image);
    return w.Data();
}

TSavedCode TSavedCode::Load(const QByteArray& bytes) {
    TValueReader r(bytes);
    TSavedCode code;
    const int64_t first = r.ReadInteger();
    if (first == cFormatMarker) {
        code.Version = static_cast<int32_t>(r.ReadInteger());
        if (code.Version != cFormatVersion)
            throw EImageError(QStringLiteral("Invalid saved code: format version %1").arg(code.Version));
        code.SlotCounter = static_cast<int32_t>(r.ReadInteger());
    } else {
        // Without the marker, the integer already read is the slot counter itself; the remaining
        // sections are read alike for both layouts.
        code.Version = 2;
        code.SlotCounter = static_cast<int32_t>(first);
    }
    code.UserLabels = ReadIdents(r);
    code.Idents = ReadIdents(r);
    // Each constant takes at least one byte, so a count above the bytes left is refused before the
    // loop starts.
    const int32_t nConst = r.ReadCount(r.Remaining(), "constant count");
    for (int32_t i = 0; i < nConst; ++i)
        code.Constants.push_back(r.ReadConstant());
    const int32_t nLabels = r.ReadCount(r.Remaining(), "label count");
    for (int32_t i = 0; i < nLabels; ++i) {
        TSavedLabel l;
        l.Referenced = r.ReadBoolean();
        l.Placed = r.ReadBoolean();
        l.Target = static_cast<int32_t>(r.ReadInteger());
        code.Labels.push_back(l);
    }
    // An instruction is five tagged integers of at least two bytes each, a tag and a value, hence
    // ten bytes: with 95 bytes left, at most 9 instructions are accepted.
    const int32_t nIns = r.ReadCount(r.Remaining() / 10, "instruction count");
    for (int32_t i = 0; i < nIns; ++i) {
        TInstruction ins;
        ins.Opcode = static_cast<int32_t>(r.ReadInteger());
        ins.OperandA = static_cast<int32_t>(r.ReadInteger());
        ins.OperandB = static_cast<int32_t>(r.ReadInteger());
        ins.LineNo = static_cast<int32_t>(r.ReadInteger());
        ins.CharNo = static_cast<int32_t>(r.ReadInteger());
        code.Instructions.push_back(ins);
    }
    const int32_t length = r.ReadRawInt32();
    if (length < 0 || length > r.Remaining())
        throw EImageError(QStringLiteral("Invalid saved code: image length %1 with %2 bytes left")
                              .arg(length)
                              .arg(r.Remaining()));
    const QByteArray image = r.ReadRaw(length);
    qsizetype used = 0;
    code.Image = TDelphiProgramImage::Load(image, &used);
    // The image loader stops at the image's own end, so a shorter image inside a longer block
    // shows up as a difference here.
    if (used != length)
        throw EImageError(QStringLiteral("Invalid saved code: %1 bytes after the image").arg(length - used));
    // Routines are entered by their slot: it must be an instruction of the image.
    const auto count = static_cast<int32_t>(code.Image.Code.size());
    // Variables are exempt, since their slot is not an entry point. With an empty image count is 0
    // and any routine is refused.
    for (const TSavedIdent& i : code.Idents)
        if (i.Kind != ikVariable && (i.Slot < 0 || i.Slot >= count))
            throw EImageError(QStringLiteral("Invalid saved code: routine %1 enters at %2 of %3 instructions")
                                  .arg(i.Name)
                                  .arg(i.Slot)
                                  .arg(count));
    // A user label's slot is an index into Labels, so it is checked against the label count and
    // not against the instructions.
    for (const TSavedIdent& l : code.UserLabels)
        if (l.Slot < 0 || l.Slot >= nLabels)
            throw EImageError(
                QStringLiteral("Invalid saved code: label %1 names jump label %2").arg(l.Name).arg(l.Slot));
    return code;
}
