/*
 * Turns a signal link manager and its links into form text and builds them again from such text.
 * The writer puts out the manager's properties, then one nested object per link, leaving out zero
 * tags and values. The reader splits the text into trimmed, numbered lines and moves FPos over
 * them; each reading method must leave FPos on the first line it has not used. Properties go
 * straight into the live objects as they are read. An error in the text raises
 * ESignalLinkTextError with its line number and frees the manager under construction; Loaded runs
 * only after a complete read.
 */
#include "rtl/dio/RT_SignalLinkText.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include <QRegularExpression>
#include <QStringList>

#include "rtl/dio/RT_Digital_IO.h"

namespace {

const QString cIndent = u"  "_qs;

// Printable ASCII goes into quoted runs and everything else between them as decimal codes: a, tab,
// b becomes 'a'#9'b'. The flag inQuotes tells whether a run is open, so that quotes are written
// only where the kind of character changes. ReadString is the counterpart and must accept whatever
// this produces.
QString QuoteString(const QString& AText) {
    QString result;
    bool inQuotes = false;
    for (const QChar c : AText) {
        const ushort code = c.unicode();
        if (code >= 32 && code < 127) {
            if (!inQuotes) result += u'\'';
            inQuotes = true;
            result += c;
            // An apostrophe inside a run is doubled, so It's becomes 'It''s'.
            if (c == u'\'') result += u'\'';
        } else {
            if (inQuotes) result += u'\'';
            inQuotes = false;
            // The code is that of one UTF-16 unit, so a character beyond 0xFFFF becomes two codes,
            // which ReadString puts together again in the same order.
            result += u'#' + QString::number(code);
        }
    }
    if (inQuotes) result += u'\'';
    return result.isEmpty() ? u"''"_qs : result;
}

QString Bool(bool AValue) {
    return AValue ? u"True"_qs : u"False"_qs;
}

void WriteLink(QStringList& AOut, TIOSignalLink& ALink, const QString& AIndent) {
    const QString inner = AIndent + cIndent;
    // The class name comes from the object itself; ReadLink decides by it whether to create an
    // input or an output link.
    AOut << AIndent + u"object "_qs + ALink.objectName() + u": "_qs +
                QString::fromLatin1(ALink.metaObject()->className());
    if (ALink.Tag != 0) AOut << inner + u"Tag = "_qs + QString::number(ALink.Tag);
    if (!ALink.GetCompoundSignalName().isEmpty())
        AOut << inner + u"CompoundSignalName = "_qs + QuoteString(ALink.GetCompoundSignalName());
    // ApplyLinkProperty refuses Value on an input link, so writing it there would make the text
    // unreadable.
    if (!ALink.IsInput() && ALink.GetValue() != 0)
        AOut << inner + u"Value = "_qs + QString::number(ALink.GetValue());
    if (!ALink.OnChangeName.isEmpty()) AOut << inner + u"OnChange = "_qs + ALink.OnChangeName;
    AOut << AIndent + u"end"_qs;
}

// ---------------------------------------------------------------------------------------
// Reading

struct TValue {
    // Kind tells which member counts: Number for Integer, Text for the other two. String holds the
    // decoded characters, Identifier the word as written, which covers True, False and handler
    // names.
    enum TKind { String, Integer, Identifier } Kind = String;
    QString Text;
    int64_t Number = 0;
};

class TReader {
public:
    TReader(const QString& AText, QObject* AOwner)
        : FOwner(AOwner) {
        const QStringList lines = AText.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            // Trimming removes indentation and the carriage return of a CR LF line end. Blank
            // lines are dropped, but the rest keep their 1-based position in the original text for
            // error messages.
            const QString line = lines[i].trimmed();
            if (!line.isEmpty()) FLines.push_back({i + 1, line});
        }
    }

    TSignalLinkManager* Read() {
        if (FLines.empty()) Fail(1, u"the text holds no object"_qs);
        const THeader header = ReadHeader();
        // Both class names are accepted, and either way a TSignalLinkManager is created. Unlike
        // the link classes in ReadLink, these names must match in letter case.
        if (header.ClassName != u"TSignalLinkManager"_qs &&
            header.ClassName != u"TSignalInstrumentManagerWrapper"_qs)
            Fail(header.Line, u"\"%1\" is not a signal link manager"_qs.arg(header.ClassName));
        CheckNameFree(header.Line, header.Name);
        // Freed on any error, and with it every link read so far.
        auto manager = std::make_unique<TSignalLinkManager>(FOwner);
        manager->setObjectName(header.Name);
        // The loop ends only at the manager's own "end": ReadLink consumes the "end" of each link,
        // and running out of lines raises an error in Current.
        while (!AtEnd()) {
            if (IsObjectLine())
                ReadLink(*manager);
            else
                ApplyManagerProperty(*manager, ReadProperty());
        }
        if (FPos < FLines.size()) Fail(FLines[FPos].Number, u"text follows the end of the manager"_qs);
        // Ownership leaves the unique_ptr only once nothing more can fail here.
        return manager.release();
    }

private:
    struct TLine {
        int Number;
        QString Text;
    };
    struct THeader {
        int Line;
        QString Name;
        QString ClassName;
    };
    struct TProperty {
        int Line;
        QString Name;
        TValue Value;
    };

    [[noreturn]] static void Fail(int ALine, const QString& AMessage) {
        throw ESignalLinkTextError(u"Signal link text, line %1: %2"_qs.arg(ALine).arg(AMessage));
    }

    const TLine& Current() {
        if (FPos >= FLines.size()) Fail(FLines.empty() ? 1 : FLines.back().Number, u"\"end\" is missing"_qs);
        return FLines[FPos];
    }

    // Consumes "end" when it comes next.
    bool AtEnd() {
        if (Current().Text.compare(u"end"_qs, Qt::CaseInsensitive) != 0) return false;
        ++FPos;
        return true;
    }

    bool IsObjectLine() {
        // The blank after the keyword is required, so a property whose name merely starts with
        // such a word, like InlineSize, is not taken for an object.
        static const QRegularExpression start(u"^(object|inherited|inline)\\s"_qs,
                                              QRegularExpression::CaseInsensitiveOption);
        return start.match(Current().Text).hasMatch();
    }

    THeader ReadHeader() {
        // The name is optional: "object : TInputIOSignalLink" gives an empty name, which is also
        // what the writer produces for an unnamed object.
        static const QRegularExpression header(
            u"^(?:object|inherited|inline)\\s+(?:([A-Za-z_][A-Za-z0-9_]*)\\s*)?:\\s*([A-Za-z_][A-Za-z0-9_]*)$"_qs,
            QRegularExpression::CaseInsensitiveOption);
        const TLine& line = Current();
        const QRegularExpressionMatch m = header.match(line.Text);
        if (!m.hasMatch())
            Fail(line.Number, u"\"object Name: TClass\" expected, found \"%1\""_qs.arg(line.Text));
        ++FPos;
        return {line.Number, m.captured(1), m.captured(2)};
    }

    TProperty ReadProperty() {
        static const QRegularExpression property(u"^([A-Za-z_][A-Za-z0-9_.]*)\\s*=\\s*(.*)$"_qs);
        const TLine& line = Current();
        const QRegularExpressionMatch m = property.match(line.Text);
        if (!m.hasMatch()) Fail(line.Number, u"\"Name = Value\" expected, found \"%1\""_qs.arg(line.Text));
        // Must come before ReadString, which takes its continuation lines from FPos onwards.
        ++FPos;
        TProperty result{line.Number, m.captured(1), {}};
        const QString value = m.captured(2);
        static const QRegularExpression integer(u"^[-+]?[0-9]+$"_qs);
        static const QRegularExpression identifier(u"^[A-Za-z_][A-Za-z0-9_.]*$"_qs);
        // The first character settles strings; whole numbers and identifiers are then matched over
        // the full value. Anything else, such as 1.5 or an empty value, is refused.
        if (value.startsWith(u'\'') || value.startsWith(u'#')) {
            result.Value.Kind = TValue::String;
            result.Value.Text = ReadString(line.Number, value);
        } else if (integer.match(value).hasMatch()) {
            bool ok = false;
            result.Value.Kind = TValue::Integer;
            result.Value.Number = value.toLongLong(&ok);
            // The pattern has already ensured digits, so a failed conversion means the number does
            // not fit 64 bits.
            if (!ok) Fail(line.Number, u"the number %1 is too large"_qs.arg(value));
        } else if (identifier.match(value).hasMatch()) {
            result.Value.Kind = TValue::Identifier;
            result.Value.Text = value;
        } else {
            Fail(line.Number, u"the value \"%1\" of %2 cannot be read"_qs.arg(value, result.Name));
        }
        return result;
    }

    // Quoted runs and #codes; a "+" at the end of a line continues on the next one.
    QString ReadString(int ALine, QString AText) {
        // Pieces are decoded left to right and joined: 'It''s'#33 gives It's!, and 'ab' + followed
        // by 'cd' on the next line gives abcd.
        QString result;
        for (;;) {
            qsizetype i = 0;
            while (i < AText.size()) {
                if (AText[i] == u'\'') {
                    ++i;
                    for (;;) {
                        if (i >= AText.size()) Fail(ALine, u"a string is not closed"_qs);
                        if (AText[i] == u'\'') {
                            // Two apostrophes in a row stand for one character of the text; a
                            // single one closes the run.
                            if (i + 1 < AText.size() && AText[i + 1] == u'\'') {
                                result += u'\'';
                                i += 2;
                                continue;
                            }
                            ++i;
                            break;
                        }
                        result += AText[i++];
                    }
                } else if (AText[i] == u'#') {
                    const qsizetype start = ++i;
                    while (i < AText.size() && AText[i].isDigit())
                        ++i;
                    bool ok = false;
                    const uint code = AText.mid(start, i - start).toUInt(&ok);
                    // A missing number after "#" fails the conversion, and 65536 or more would not
                    // fit one UTF-16 unit.
                    if (!ok || code > 0xFFFF) Fail(ALine, u"a character code after \"#\" is not valid"_qs);
                    result += QChar(static_cast<char16_t>(code));
                } else if (AText[i] == u' ') {
                    ++i;
                } else {
                    break;
                }
            }
            const QString rest = AText.mid(i).trimmed();
            if (rest.isEmpty()) return result;
            // The plus sign has to be the last thing on its line; 'a' + 'b' on one line is
            // refused.
            if (rest != u"+"_qs) Fail(ALine, u"unexpected \"%1\" after a string"_qs.arg(rest));
            if (FPos >= FLines.size()) Fail(ALine, u"a string continues past the end of the text"_qs);
            // The line number moves along with the text, so an error in a continued string names
            // the line it is on.
            ALine = FLines[FPos].Number;
            AText = FLines[FPos++].Text;
        }
    }

    static bool ReadBool(const TProperty& AProperty) {
        if (AProperty.Value.Kind == TValue::Identifier) {
            if (AProperty.Value.Text.compare(u"True"_qs, Qt::CaseInsensitive) == 0) return true;
            if (AProperty.Value.Text.compare(u"False"_qs, Qt::CaseInsensitive) == 0) return false;
        }
        Fail(AProperty.Line, u"%1 must be True or False"_qs.arg(AProperty.Name));
    }

    // Both bounds are inclusive. Working in 64 bits lets callers pass signed and unsigned 32-bit
    // limits and cast the result afterwards without losing anything unnoticed.
    static int64_t ReadInteger(const TProperty& AProperty, int64_t AMin, int64_t AMax) {
        if (AProperty.Value.Kind != TValue::Integer || AProperty.Value.Number < AMin ||
            AProperty.Value.Number > AMax)
            Fail(AProperty.Line,
                 u"%1 must be a whole number from %2 to %3"_qs.arg(AProperty.Name).arg(AMin).arg(AMax));
        return AProperty.Value.Number;
    }

    // A handler is a bare identifier, which may contain dots; a quoted name is refused. Only the
    // name is stored, and no function is attached here.
    static QString ReadHandler(const TProperty& AProperty) {
        if (AProperty.Value.Kind != TValue::Identifier)
            Fail(AProperty.Line, u"%1 must name a handler"_qs.arg(AProperty.Name));
        return AProperty.Value.Text;
    }

    static bool Is(const TProperty& AProperty, const char16_t* AName) {
        return AProperty.Name.compare(QString::fromUtf16(AName), Qt::CaseInsensitive) == 0;
    }

    [[noreturn]] static void Unknown(const TProperty& AProperty, const QString& AClassName) {
        Fail(AProperty.Line, u"%1 has no property %2"_qs.arg(AClassName, AProperty.Name));
    }

    void ApplyManagerProperty(TSignalLinkManager& AManager, const TProperty& AProperty) {
        if (Is(AProperty, u"AutoPolling"))
            AManager.SetAutoPolling(ReadBool(AProperty));
        else if (Is(AProperty, u"PollingInterval"))
            AManager.SetPollingInterval(static_cast<uint32_t>(ReadInteger(AProperty, 0, UINT32_MAX)));
        else if (Is(AProperty, u"OnPoll"))
            AManager.OnPollName = ReadHandler(AProperty);
        else if (Is(AProperty, u"Tag"))
            AManager.Tag = static_cast<int32_t>(ReadInteger(AProperty, INT32_MIN, INT32_MAX));
        else
            Unknown(AProperty, u"TSignalLinkManager"_qs);
    }

    // Properties take effect in the order of the text. Value is known for output links only, while
    // InitValue is taken for both kinds: -1 there becomes 4294967295, all 32 bits set.
    void ApplyLinkProperty(TIOSignalLink& ALink, const TProperty& AProperty) {
        const QString className = QString::fromLatin1(ALink.metaObject()->className());
        if (Is(AProperty, u"CompoundSignalName")) {
            if (AProperty.Value.Kind != TValue::String)
                Fail(AProperty.Line, u"CompoundSignalName must be a string"_qs);
            // The link's own error knows nothing of the text, so its message is raised again with
            // the line number in front.
            try {
                ALink.SetCompoundSignalName(AProperty.Value.Text);
            } catch (const ESignalLinkError& e) {
                Fail(AProperty.Line, e.Message());
            }
        } else if (Is(AProperty, u"Value") && !ALink.IsInput()) {
            ALink.SetValue(static_cast<TSignalValueType>(ReadInteger(AProperty, 0, UINT32_MAX)));
        } else if (Is(AProperty, u"InitValue")) {
            // Older forms: an integer, its bit pattern is the value.
            ALink.SetValue(static_cast<TSignalValueType>(ReadInteger(AProperty, INT32_MIN, UINT32_MAX)));
        } else if (Is(AProperty, u"OnChange")) {
            ALink.OnChangeName = ReadHandler(AProperty);
        } else if (Is(AProperty, u"Tag")) {
            ALink.Tag = static_cast<int32_t>(ReadInteger(AProperty, INT32_MIN, INT32_MAX));
        } else {
            Unknown(AProperty, className);
        }
    }

    void ReadLink(TSignalLinkManager& AManager) {
        const THeader header = ReadHeader();
        const bool input = header.ClassName.compare(u"TInputIOSignalLink"_qs, Qt::CaseInsensitive) == 0;
        if (!input && header.ClassName.compare(u"TOutputIOSignalLink"_qs, Qt::CaseInsensitive) != 0)
            Fail(header.Line, u"\"%1\" is not a signal link"_qs.arg(header.ClassName));
        // Each link is named as soon as it exists, so with an owner this also catches two links of
        // the same name within one text.
        CheckNameFree(header.Line, header.Name);
        TIOSignalLink* link = input ? static_cast<TIOSignalLink*>(new TInputIOSignalLink(FOwner))
                                    : static_cast<TIOSignalLink*>(new TOutputIOSignalLink(FOwner));
        // The manager frees the link with itself should anything below fail.
        link->SetManager(&AManager);
        link->setObjectName(header.Name);
        while (!AtEnd()) {
            // Checked before ReadProperty, which would otherwise report a nested object as a
            // malformed property.
            if (IsObjectLine()) Fail(Current().Number, u"a signal link holds no objects"_qs);
            ApplyLinkProperty(*link, ReadProperty());
        }
    }

    // Only direct children of the owner count. Empty names may repeat, and without an owner there
    // is nothing to compare with.
    void CheckNameFree(int ALine, const QString& AName) {
        if (!AName.isEmpty() && FOwner && FOwner->findChild<QObject*>(AName, Qt::FindDirectChildrenOnly))
            Fail(ALine, u"a component named %1 already exists"_qs.arg(AName));
    }

    std::vector<TLine> FLines;
    size_t FPos = 0;
    QObject* FOwner;
};

} // namespace

QString WriteSignalLinkManagerText(TSignalLinkManager& AManager, QObject* ARoot) {
    // Without a root the manager's parent decides which links belong to the text.
    QObject* root = ARoot ? ARoot : AManager.parent();
    QStringList out;
    out << u"object "_qs + AManager.objectName() + u": TSignalLinkManager"_qs;
    if (AManager.Tag != 0) out << cIndent + u"Tag = "_qs + QString::number(AManager.Tag);
    // Written even at the default, and through the getters, so the text holds the global manager's
    // settings when there is one.
    out << cIndent + u"AutoPolling = "_qs + Bool(AManager.GetAutoPolling());
    out << cIndent + u"PollingInterval = "_qs + QString::number(AManager.GetPollingInterval());
    if (!AManager.OnPollName.isEmpty()) out << cIndent + u"OnPoll = "_qs + AManager.OnPollName;
    for (int32_t i = 0; i < AManager.SignalLinkCount(); ++i) {
        TIOSignalLink* link = AManager.SignalLinks(i);
        // A link whose parent is another object is left out of the text, though it stays with the
        // manager.
        if (link->parent() == root) WriteLink(out, *link, cIndent);
    }
    out << u"end"_qs;
    return out.join(u'\n') + u'\n';
}

TSignalLinkManager* ReadSignalLinkManagerText(const QString& AText, QObject* AOwner) {
    TSignalLinkManager* manager = TReader(AText, AOwner).Read();
    // Waits until every link has its structure and value; a text that fails never gets this far.
    manager->Loaded();
    return manager;
}
