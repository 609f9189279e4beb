/*
 * Parses XML text into a tree of elements, writes such a tree back, and lets objects load and
 * store their fields through either the tree or the text itself. The text serializer pulls lines
 * from a source, cuts them into tokens and keeps one current token; the tree parser and the direct
 * read methods both advance through that token. Writing runs the other way: pieces gather in a
 * pending line, which goes to the sink when it is complete. Depth gives the indent, and
 * DescendantFlag decides whether type attributes show. Parse errors are logged with registered
 * secret texts replaced, then thrown.
 */
#include "rtl/controls/design/SystemXML.h"

#include <cctype>
#include <mutex>

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include "platform/CodePage.h"
#include "platform/StringList.h"

Q_LOGGING_CATEGORY(lcXml, "rtl.xml")

namespace {

// Passed as a name, this means the element's own text rather than a child's; see
// TXMLElement::ReadText and WriteText.
const QString cListItem = QStringLiteral("_listitem_");
const QString cItem = QStringLiteral("item");
// Its value names the class to create when an object is read back, as in "ns1:TFoo".
const QString cTypeAttribute = QStringLiteral("xsi:type");

bool IsNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

// The colon counts as a name character, so a qualified name such as "a:Item" comes out of the
// tokenizer as one token.
bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c == u':';
}

// Takes an int because Peek returns -1 at the end of input; -1 is not blank, so loops that skip
// blanks stop there.
bool IsBlank(int c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// What XML 1.0 can carry; anything else is written as U+FFFD.
bool IsXmlChar(char16_t c) {
    // Surrogate halves pass this test. WriteSection checks one code unit at a time and relies on
    // that to keep pairs whole; Escape deals with lone halves itself.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c != 0xFFFE && c != 0xFFFF);
}

// A carriage return becomes a reference in both modes, because FetchLine strips a raw one in front
// of a line feed. Tab and line feed become references in attributes only, where an XML parser
// would otherwise normalise them to spaces.
QString Escape(const QString& Text, bool Attribute) {
    QString out;
    out.reserve(Text.size() + 8);
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = Text[i].unicode();
        switch (c) {
        case u'&':
            out += QLatin1String("&amp;");
            continue;
        case u'<':
            out += QLatin1String("&lt;");
            continue;
        case u'>':
            out += QLatin1String("&gt;");
            continue;
        case u'\r':
            out += QLatin1String("&#13;");
            continue;
        default:
            break;
        }
        if (Attribute && (c == u'"' || c == u'\t' || c == u'\n')) {
            out += c == u'"'    ? QLatin1String("&quot;")
                   : c == u'\t' ? QLatin1String("&#9;")
                                : QLatin1String("&#10;");
            continue;
        }
        // A complete surrogate pair is copied as one character; a half without its partner falls
        // through and becomes U+FFFD.
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(Text[i + 1].unicode())) {
            out += Text[i];
            out += Text[++i];
            continue;
        }
        out += IsXmlChar(c) && !QChar::isSurrogate(c) ? QChar(c) : QChar(0xFFFD);
    }
    return out;
}

// The name up to its first blank.
QString FirstWord(const QString& Name) {
    return TSerializer::GetCloseName(Name);
}

// "ns1:TFoo" gives "TFoo", which undoes the prefix that TypedName writes. Without a colon the
// whole name comes back.
QString AfterColon(const QString& Name) {
    const qsizetype colon = Name.indexOf(u':');
    return colon < 0 ? Name : Name.mid(colon + 1);
}

// Splits a section's raw content into lines and takes the first line's indent off all.
QString SectionText(const QString& Raw) {
    QStringList lines = Raw.split(u'\n');
    for (QString& line : lines)
        while (line.endsWith(u'\r'))
            line.chop(1);
    // The last line is blank when the closing marker stood on a line of its own. Raw content of
    // four blanks, "abc", a line feed and two blanks gives the single line "abc".
    if (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) return QString();
    qsizetype indent = 0;
    while (indent < lines[0].size() && (lines[0][indent] == u' ' || lines[0][indent] == u'\t'))
        ++indent;
    QString text;
    for (QString line : lines) {
        qsizetype blanks = 0;
        while (blanks < line.size() && blanks < indent && (line[blanks] == u' ' || line[blanks] == u'\t'))
            ++blanks;
        // A line indented less than the first keeps its own blanks, so its text is not cut into.
        if (blanks == indent) line.remove(0, indent);
        text += line + QLatin1String("\r\n");
    }
    return text;
}

QStringList ContentLines(const QString& Text) {
    QString t = Text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = t.split(u'\n');
    // A final line break ends the last line and does not start another. Without this, the break
    // SectionText puts after its last line would add an empty line on each write and read. Empty
    // text still counts as one empty line.
    if (lines.size() > 1 && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// Raises the writer's depth for the scope, and lowers it again whatever happens.
class TDepthStep {
public:
    explicit TDepthStep(TXMLTextSerializer& Writer)
        : FWriter(Writer) {
        ++FWriter.Depth;
    }
    ~TDepthStep() { --FWriter.Depth; }
    // A copy would lower the depth a second time.
    TDepthStep(const TDepthStep&) = delete;
    TDepthStep& operator=(const TDepthStep&) = delete;

private:
    TXMLTextSerializer& FWriter;
};

// Names shared by all threads; Lock is held for each access to them.
struct TSecretElements {
    std::mutex Lock;
    QStringList Names;
};

TSecretElements& SecretElements() {
    static TSecretElements* secrets = new TSecretElements; // used by parse errors until exit
    return *secrets;
}

const QString cHiddenText = QStringLiteral("(left out)");

void LogParseError(const QString& Message) {
    for (QString line : Message.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        // Long lines are logged in pieces of at most 200 characters, cut at the last blank that
        // fits. With no blank past the start the cut falls at 200 exactly, so each round shortens
        // the line and the loop ends.
        while (line.size() > 200) {
            qsizetype cut = line.lastIndexOf(u' ', 199);
            if (cut <= 0) cut = 200;
            qCWarning(lcXml).noquote() << line.left(cut);
            line = line.mid(cut).trimmed();
        }
        qCWarning(lcXml).noquote() << line;
    }
}

// There is one static per type T, built on the first call; the arguments of later calls have no
// effect. The class descriptions therefore exist as soon as they are asked for, whatever the order
// of static initialisation.
template <class T> const TSerializableClass& ClassOf(const char* Name, const TSerializableClass* Parent) {
    static const TSerializableClass cls{QString::fromLatin1(Name), Parent,
                                        [] { return std::make_unique<T>(); }};
    return cls;
}

// A section: its opening line, each content line made safe for it with the indent in front
// (an empty one only when IndentEmpty), its closing line.
void WriteSection(TSerializer& Serializer, const QString& Open, const QString& Close, const QString& Text,
                  bool IndentEmpty, QString (*Safe)(QString)) {
    // Sections have a form only in XML text, so a serializer of another kind gets nothing.
    auto* target = dynamic_cast<TXMLTextSerializer*>(&Serializer);
    if (!target) return;
    const QString indent = target->Indent();
    target->WriteLine(indent + Open);
    for (const QString& line : ContentLines(Text)) {
        QString clean;
        for (QChar c : Safe(line))
            clean += IsXmlChar(c.unicode()) ? c : QChar(0xFFFD);
        target->WriteLine(clean.isEmpty() && !IndentEmpty ? QString() : indent + clean);
    }
    target->WriteLine(indent + Close);
}

} // namespace

void RegisterSecretXMLElement(const QString& Name) {
    TSecretElements& secrets = SecretElements();
    std::lock_guard<std::mutex> guard(secrets.Lock);
    // A name registered twice is kept once, so HideSecretXMLTexts handles it in a single round.
    if (!secrets.Names.contains(Name)) secrets.Names << Name;
}

QString HideSecretXMLTexts(const QString& Text) {
    QStringList names;
    {
        // The names are copied under the lock, and the pattern matching below runs without holding
        // it.
        TSecretElements& secrets = SecretElements();
        std::lock_guard<std::mutex> guard(secrets.Lock);
        names = secrets.Names;
    }
    QString result = Text;
    for (const QString& name : names) {
        if (!result.contains(name)) continue;
        // The name is escaped so that a "." in it matches only itself, and an optional prefix is
        // allowed: registering "Pin" covers "ns:Pin" too. For the second pattern, a line that
        // starts with 1234 and then closes Pin keeps only the closing tag after the hidden text.
        // Its "^" ties it to the start of Text.
        const QString element = QStringLiteral("(?:[\\w.-]+:)?") + QRegularExpression::escape(name);
        // The text after an opening tag, up to the next tag or the end of the line; then the
        // text of an element opened on an earlier line, before its closing tag.
        result.replace(
            QRegularExpression(QStringLiteral("(<") + element + QStringLiteral("(?:\\s[^>]*)?>)[^<]+")),
            QStringLiteral("\\1") + cHiddenText);
        result.replace(QRegularExpression(QStringLiteral("^[^<>]+(</") + element + QStringLiteral("\\s*>)")),
                       cHiddenText + QStringLiteral("\\1"));
    }
    return result;
}

QString EscapeXMLText(const QString& Text) {
    return Escape(Text, false);
}

QString EscapeXMLAttribute(const QString& Text) {
    return Escape(Text, true);
}

// Decodes in a single pass, so "&amp;lt;" becomes "&lt;" and is not decoded again. A reference
// that is unknown or malformed stays in the text as written, and no error is raised.
QString UnescapeXMLText(const QString& Text) {
    const qsizetype amp = Text.indexOf(u'&');
    if (amp < 0) return Text;
    QString out = Text.left(amp);
    const qsizetype n = Text.size();
    for (qsizetype i = amp; i < n; ++i) {
        const QChar c = Text[i];
        if (c != u'&') {
            out += c;
            continue;
        }
        const qsizetype semi = Text.indexOf(u';', i + 1);
        // A semicolon more than 12 places on is not taken as the end of this reference, so the "&"
        // is kept as an ordinary character.
        if (semi < 0 || semi - i > 12) {
            out += c;
            continue;
        }
        const QStringView ref = QStringView(Text).mid(i + 1, semi - i - 1);
        char32_t decoded = 0;
        if (ref == u"amp")
            decoded = u'&';
        else if (ref == u"lt")
            decoded = u'<';
        else if (ref == u"gt")
            decoded = u'>';
        else if (ref == u"apos")
            decoded = u'\'';
        else if (ref == u"quot")
            decoded = u'"';
        else if (ref.size() > 1 && ref[0] == u'#') {
            // Only a lower-case "x" marks a hexadecimal reference: "&#x41;" and "&#65;" both give
            // "A".
            const bool hex = ref[1] == u'x';
            const QStringView digits = ref.mid(hex ? 2 : 1);
            bool ok = !digits.isEmpty();
            // Plain ASCII digits alone are accepted, so a sign or a blank makes the reference
            // invalid. The test against 128 comes first because isxdigit may only be given values
            // that fit an unsigned char.
            for (QChar d : digits)
                ok = ok && d.unicode() < 128 && (hex ? isxdigit(d.toLatin1()) != 0 : d.isDigit());
            const uint value = ok ? digits.toUInt(&ok, hex ? 16 : 10) : 0;
            // Surrogates and values above 0x10FFFF are no characters of their own. A number too
            // large for uint has already cleared ok through toUInt.
            const bool valid = ok && value > 0 && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
            if (valid) decoded = char32_t(value);
        }
        // Zero can stand for "not decoded" because the reference to character 0 is refused above.
        if (!decoded) {
            out += c;
            continue;
        }
        out += QString::fromUcs4(&decoded, 1);
        // The loop's own increment then steps over the semicolon.
        i = semi;
    }
    return out;
}

// A UTF-8 byte order mark decides first, then the encoding named in the XML declaration. With
// neither, or with a name not listed here, DecodeTextFileBytes takes the bytes.
QString DecodeXMLBytes(const QByteArray& Bytes) {
    QByteArray bytes = Bytes;
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("<?xml")) {
        const qsizetype end = bytes.indexOf("?>");
        // An unclosed declaration is searched for 200 bytes at most. Lower-casing this copy makes
        // the comparison of encoding names ignore case, while the bytes to be decoded stay
        // untouched.
        const QByteArray declaration = bytes.left(end < 0 ? 200 : end).toLower();
        static const QRegularExpression encoding(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
        // Latin-1 turns each byte into one character, so the declaration can be searched before
        // the real encoding is known.
        const auto match = encoding.match(QString::fromLatin1(declaration));
        if (match.hasMatch()) {
            const QString name = match.captured(1).trimmed();
            if (name == QLatin1String("utf-8") || name == QLatin1String("utf8"))
                return QString::fromUtf8(bytes);
            // These names share one decoder: ASCII agrees with windows-1252, and Latin-1 differs
            // from it only from 0x80 to 0x9F.
            if (name == QLatin1String("windows-1252") || name == QLatin1String("cp1252") ||
                name == QLatin1String("iso-8859-1") || name == QLatin1String("latin1") ||
                name == QLatin1String("us-ascii"))
                return AnsiToString(bytes);
        }
    }
    return DecodeTextFileBytes(bytes);
}

// --- TXMLAttributes -------------------------------------------------------------------------

const TSerializableClass& TXMLAttributes::StaticClass() {
    return ClassOf<TXMLAttributes>("TXMLAttributes", &TSerializable::StaticClass());
}

// Compares the full name, prefix and case included, and returns the first match. The pointer leads
// into FItems, so it must not be kept across a change of the list.
const QString* TXMLAttributes::Find(const QString& Name) const {
    for (const TXMLAttribute& attribute : FItems)
        if (attribute.Name == Name) return &attribute.Value;
    return nullptr;
}

// Two passes: the first picks the attributes to show and adds up their width, because the layout
// is chosen for the tag as a whole. The caller must have written the tag's name and raised the
// depth.
void TXMLAttributes::WriteTo(TSerializer& Serializer) {
    auto* target = dynamic_cast<TXMLTextSerializer*>(&Serializer);
    if (!target) return;
    std::vector<const TXMLAttribute*> shown;
    int total = 0;
    for (const TXMLAttribute& attribute : FItems) {
        // Type attributes stay hidden unless the serializer's flag is on; WriteElement sets that
        // flag for the length of this call.
        if (attribute.Name.contains(cTypeAttribute) && !Serializer.DescendantFlag) continue;
        shown.push_back(&attribute);
        // The 4 covers the blank, the equals sign and the two quotes around each pair. Widths are
        // taken before escaping.
        total += int(attribute.Name.size() + attribute.Value.size()) + 4;
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        const QString pair =
            shown[i]->Name + QLatin1String("=\"") + EscapeXMLAttribute(shown[i]->Value) + u'"';
        // Up to 80 characters stay on the tag's line. Beyond that the first attribute remains
        // beside the name, and each later one ends the pending line and starts its own at the
        // current indent.
        if (total <= 80 || i == 0) {
            target->WritePartial(u' ' + pair);
        } else {
            target->WriteLine(QString());
            target->WritePartial(target->Indent() + pair);
        }
    }
}

// Starts with the token after the element's name as the current one. Stops on ">" or "/>" without
// consuming it, so the caller can tell an empty element from one with content.
void TXMLAttributes::ReadFrom(TSerializer& Serializer) {
    auto* source = dynamic_cast<TXMLTextSerializer*>(&Serializer);
    if (!source) return;
    while (!source->AtEnd()) {
        // A copy, because the token it comes from is overwritten as soon as the source advances.
        const QString name = source->CurrentToken();
        if (name == QLatin1String(">") || name == QLatin1String("/>")) break;
        if (name.isEmpty() || !IsNameStart(name[0])) source->Error(QStringLiteral("identifier expected."));
        source->Advance();
        if (source->CurrentToken() != QLatin1String("=")) source->Error(QStringLiteral("expected \"=\""));
        source->Advance();
        QString value = source->CurrentToken();
        // The tokenizer leaves the quotes on a quoted value, so they are removed here. An unquoted
        // value is accepted if it is a single token.
        if (value.size() >= 2 && (value[0] == u'"' || value[0] == u'\'') && value.back() == value[0])
            value = value.mid(1, value.size() - 2);
        Add(name, UnescapeXMLText(value));
        source->Advance();
    }
}

// Reads attributes from a plain string instead of a token stream, and does so without raising
// errors. The text a="1" b=2 c gives a as 1, b as 2 and c as empty.
void TXMLAttributes::ParseNameAttributes(const QString& Text) {
    const qsizetype n = Text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && Text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !Text[i].isSpace() && Text[i] != u'=')
            ++i;
        const QString name = Text.mid(start, i - start);
        QString value;
        if (i < n && Text[i] == u'=') {
            ++i;
            if (i < n && (Text[i] == u'"' || Text[i] == u'\'')) {
                const QChar quote = Text[i];
                const qsizetype close = Text.indexOf(quote, i + 1);
                // A value whose closing quote is missing takes the rest of the text.
                const qsizetype stop = close < 0 ? n : close;
                value = UnescapeXMLText(Text.mid(i + 1, stop - i - 1));
                i = close < 0 ? n : close + 1;
            } else {
                const qsizetype vstart = i;
                while (i < n && !Text[i].isSpace())
                    ++i;
                value = UnescapeXMLText(Text.mid(vstart, i - vstart));
            }
        }
        // Trailing blanks, or an "=" with nothing before it, leave the name empty, and such an
        // entry is dropped.
        if (!name.isEmpty()) Add(name, value);
    }
}

// --- TXMLElement ----------------------------------------------------------------------------

TXMLElement::TXMLElement(const QString& Name, TXMLElement* Parent, const QString& Text)
    : FText(Text)
    , FParent(Parent) {
    // Name may carry attributes after its first blank, as the names made by TypedName do; they are
    // split off here so that FName holds the bare name.
    const qsizetype blank = Name.indexOf(u' ');
    SetName(blank < 0 ? Name : Name.left(blank));
    if (blank >= 0) {
        auto attributes = std::make_unique<TXMLAttributes>();
        attributes->ParseNameAttributes(Name.mid(blank + 1));
        if (attributes->Count()) FAttributes = std::move(attributes);
    }
    // The flag is copied when the element is created; changing the parent's flag later does not
    // reach existing children.
    if (Parent) DescendantFlag = Parent->DescendantFlag;
}

TXMLElement::TXMLElement(TXMLNodeKind Kind, TXMLElement* Parent, const QString& Text)
    : FKind(Kind)
    , FText(Text)
    , FParent(Parent) {
    if (Parent) DescendantFlag = Parent->DescendantFlag;
}

TXMLElement::~TXMLElement() {
    TXMLElement::Clear();
}

const TSerializableClass& TXMLElement::StaticClass() {
    return ClassOf<TXMLElement>("TXMLElement", &TSerializable::StaticClass());
}

QString TXMLElement::LocalName() const {
    return FName.mid(FLocalStart);
}

QString TXMLElement::GetAttributeValue(const QString& Name) const {
    const QString* value = FAttributes ? FAttributes->Find(Name) : nullptr;
    return value ? *value : QString();
}

void TXMLElement::AddAttribute(const QString& Name, const QString& Value) {
    if (!FAttributes) FAttributes = std::make_unique<TXMLAttributes>();
    FAttributes->Add(Name, Value);
}

// Removes children and attributes but keeps the name and text. Pointers to children handed out
// earlier are invalid afterwards.
void TXMLElement::Clear() {
    // Children go one level at a time, so freeing a deep tree needs no deep recursion.
    std::vector<std::unique_ptr<TXMLElement>> pending = std::move(FChildren);
    FChildren.clear();
    while (!pending.empty()) {
        // By the time this pointer is destroyed its children have moved to pending, so its
        // destructor finds nothing below it.
        std::unique_ptr<TXMLElement> last = std::move(pending.back());
        pending.pop_back();
        for (auto& child : last->FChildren)
            pending.push_back(std::move(child));
        last->FChildren.clear();
    }
    FAttributes.reset();
}

void TXMLElement::SetName(const QString& Name) {
    FName = Name;
    // Without a colon indexOf gives -1 and the local part starts at 0; for "ns:Item" it starts at
    // 3. LocalName and Matches depend on this value, so FName must be changed through here.
    FLocalStart = FName.indexOf(u':') + 1;
}

// An unqualified name is compared with the local part, so "Item" finds both "a:Item" and "b:Item",
// while "a:Item" finds that exact name only. CDATA sections and comments never match.
bool TXMLElement::Matches(QStringView Wanted, bool Qualified) const {
    if (FKind != xnkElement) return false;
    if (Qualified) return FName == Wanted;
    return QStringView(FName).mid(FLocalStart) == Wanted;
}

namespace {
// The name asked for, up to its first blank, and whether it is qualified.
std::pair<QStringView, bool> WantedName(const QString& Name) {
    const qsizetype blank = Name.indexOf(u' ');
    // The view points into Name, so the caller's string must outlive the result.
    const QStringView wanted = blank < 0 ? QStringView(Name) : QStringView(Name).left(blank);
    return {wanted, wanted.contains(u':')};
}
} // namespace

// N counts matching children from 0; the short circuit lowers it on a match only. The child found
// still belongs to this element.
TXMLElement* TXMLElement::FindChildAt(const QString& Name, int N) const {
    if (Name.isEmpty()) return nullptr;
    const auto [wanted, qualified] = WantedName(Name);
    for (const auto& child : FChildren)
        if (child->Matches(wanted, qualified) && N-- == 0) return child.get();
    return nullptr;
}

TXMLElement* TXMLElement::FindChild(const QString& Name) const {
    return FindChildAt(Name, 0);
}

// Uses the same matching as FindChildAt, so every index below this count finds a child. The list
// readers depend on that and use the result without a null check.
int TXMLElement::CountChildren(const QString& Name) const {
    if (Name.isEmpty()) return 0;
    const auto [wanted, qualified] = WantedName(Name);
    int count = 0;
    for (const auto& child : FChildren)
        count += child->Matches(wanted, qualified) ? 1 : 0;
    return count;
}

// Takes ownership but does not set the parent, which the caller passes to the constructor. The
// returned pointer survives growth of FChildren, because the vector holds pointers and not
// elements.
TXMLElement* TXMLElement::Append(std::unique_ptr<TXMLElement> Child) {
    FChildren.push_back(std::move(Child));
    return FChildren.back().get();
}

TXMLElement* TXMLElement::AddChild(const QString& Name, const QString& Text) {
    return Append(std::make_unique<TXMLElement>(Name, this, Text));
}

// Changes the first match and leaves its attributes and children alone; a child is added only when
// none matches.
TXMLElement* TXMLElement::SetChildText(const QString& Name, const QString& Text) {
    if (TXMLElement* child = FindChild(Name)) {
        child->FText = Text;
        return child;
    }
    return AddChild(Name, Text);
}

TXMLElement* TXMLElement::AddCDataSection(const QString& Text) {
    return Append(std::make_unique<TXMLCDataSection>(this, Text));
}

TXMLElement* TXMLElement::AddComment(const QString& Text) {
    return Append(std::make_unique<TXmlCommentSection>(this, Text));
}

TXMLElement* TXMLElement::FindOrAddChild(const QString& Name) {
    TXMLElement* child = FindChild(Name);
    return child ? child : AddChild(Name);
}

void TXMLElement::WriteTo(TSerializer& Serializer) {
    if (auto* target = dynamic_cast<TXMLTextSerializer*>(&Serializer)) WriteElement(*target);
}

// Writes one of three shapes: children between two tag lines, text on one line, or an empty tag.
// When there are children, the element's text goes right after the opening tag, wherever its parts
// stood in the source.
void TXMLElement::WriteElement(TXMLTextSerializer& Target) {
    const QString indent = Target.Indent();
    // BareNames cuts the name at its first blank and leaves out the attributes.
    const QString name = Target.BareNames ? FirstWord(FName) : FName;
    Target.WritePartial(indent + u'<' + name);
    if (FAttributes && FAttributes->Count() && !Target.BareNames) {
        TDepthStep step(Target);
        // Puts the serializer's flag back at the end of this block, even if a write raises, so a
        // type shown on this element does not turn types on for its children.
        struct TRestore {
            TSerializer& Target;
            bool Saved;
            ~TRestore() { Target.DescendantFlag = Saved; }
        } restore{Target, Target.DescendantFlag};
        // One source is enough: the serializer's flag, the element's own flag, or the mark set by
        // WriteTypedEntry.
        Target.DescendantFlag = restore.Saved || DescendantFlag || Typed;
        FAttributes->WriteTo(Target);
    }
    if (!FChildren.empty()) {
        Target.WriteLine(u'>' + EscapeXMLText(FText));
        {
            // The indent was taken before this step, so the closing tag lines up with the opening
            // one.
            TDepthStep step(Target);
            for (const auto& child : FChildren)
                child->WriteTo(Target);
        }
        Target.WriteLine(indent + QLatin1String("</") + FirstWord(FName) + u'>');
    } else if (!FText.isEmpty()) {
        // Text and both tags share a line, since a line break here would become part of the text
        // when read back.
        Target.WriteLine(u'>' + EscapeXMLText(FText) + QLatin1String("</") + FName + u'>');
    } else {
        Target.WriteLine(QStringLiteral(" />"));
    }
}

void TXMLElement::ReadFrom(TSerializer& Serializer) {
    if (auto* source = dynamic_cast<TXMLTextSerializer*>(&Serializer)) ParseElement(*source, 1);
}

// Recursive descent over the current token. On return the current token is the first one after
// this element, for an empty element as well as one with a closing tag. Children and text are
// added to what the element already holds, so a fresh element is expected.
void TXMLElement::ParseElement(TXMLTextSerializer& Source, int Level) {
    // Bounds the recursion, and with it the stack that nested input can use; the root counts as
    // level 1.
    if (Level > cXMLMaxDepth)
        Source.Error(QStringLiteral("elements nested deeper than %1").arg(cXMLMaxDepth));
    Source.SkipProcessingInstructions();
    Source.Expect(QStringLiteral("<"));
    const QString name = Source.CurrentToken();
    if (Source.AtEnd() || name.isEmpty() || !IsNameStart(name[0])) {
        if (FName.isEmpty() || Source.AtEnd()) Source.Error(QStringLiteral("Identifier expected."));
    }
    // The name found in the text replaces the one the element was created with, and the closing
    // tag is checked against it below.
    if (name != FName) SetName(name);
    Source.Advance();
    // This refers to the live token, so both comparisons must come before the source advances.
    const QString& afterName = Source.CurrentToken();
    if (afterName != QLatin1String(">") && afterName != QLatin1String("/>")) {
        FAttributes = std::make_unique<TXMLAttributes>();
        FAttributes->ReadFrom(Source);
        if (!FAttributes->Count()) FAttributes.reset();
    }
    if (Source.CurrentToken() == QLatin1String("/>")) {
        Source.Advance();
        return;
    }
    Source.Expect(QStringLiteral(">"));
    Source.SkipProcessingInstructions();
    while (!Source.AtEnd() && Source.CurrentToken() != QLatin1String("</")) {
        const QString& token = Source.CurrentToken();
        if (token == QLatin1String("<![CDATA[")) {
            // Reading the section makes its content the current token and consumes the closing
            // marker; the advance that follows then moves past the content.
            Append(std::make_unique<TXMLCDataSection>(this))->ReadFrom(Source);
            Source.Advance();
        } else if (token == QLatin1String("<!--")) {
            Append(std::make_unique<TXmlCommentSection>(this))->ReadFrom(Source);
            Source.Advance();
        } else if (token == QLatin1String("<")) {
            // The child begins with an empty name, and ParseElement then insists on a valid one in
            // the text.
            auto child = std::make_unique<TXMLElement>(QString(), this);
            Append(std::move(child))->ParseElement(Source, Level + 1);
        } else {
            // Text is added up because child elements and sections split it into several tokens.
            FText += UnescapeXMLText(token);
            Source.Advance();
        }
        Source.SkipProcessingInstructions();
    }
    // Input that ends too early leaves the loop as well, and is reported here.
    Source.Expect(QStringLiteral("</"));
    Source.Expect(FName);
    Source.Expect(QStringLiteral(">"));
}

bool TXMLElement::HasValue(const QString& Name) {
    return FindChild(Name) != nullptr;
}

// A missing child gives an empty string, just like a child without text; HasValue tells the two
// apart.
void TXMLElement::ReadText(const QString& Name, QString& Text) {
    if (Name == cListItem) {
        Text = FText;
        return;
    }
    const TXMLElement* child = FindChild(Name);
    Text = child ? child->FText : QString();
}

void TXMLElement::WriteText(const QString& Name, const QString& Text) {
    // The nil marker means no value: no child is created, and an existing one keeps its text.
    if (Text == NilMarker()) return;
    if (Name == cListItem)
        FText = Text;
    else
        SetChildText(Name, Text);
}

void TXMLElement::ReadObject(const QString& Name, TSerializable* Object) {
    if (!Object) return;
    // Without a matching child the object keeps the values it has.
    if (TXMLElement* child = FindChild(Name)) Object->ReadFrom(*child);
}

void TXMLElement::WriteObject(const QString& Name, TSerializable* Object) {
    if (Object) Object->WriteTo(*FindOrAddChild(Name));
}

std::unique_ptr<TSerializable> TXMLElement::ReadNewObject(const QString& Name,
                                                          const TSerializableClass& DefaultClass) {
    const TXMLElement* child = FindChild(Name);
    // With no child or no type attribute the type is empty, and DefaultClass goes along to the
    // class lookup. The object is created even when the child is missing and then stays as
    // constructed.
    const QString type = child ? AfterColon(FirstWord(child->GetAttributeValue(cTypeAttribute))) : QString();
    std::unique_ptr<TSerializable> object = CreateSerializable(FindSerializableClass(type, DefaultClass));
    if (object) ReadObject(Name, object.get());
    return object;
}

void TXMLElement::WriteTypedEntry(const QString& Name, TSerializable* Object, TXMLElement* Into) {
    (void)Name;
    // Makes WriteElement show this element's type attribute even when the serializer's flag is
    // off.
    Into->Typed = true;
    Object->WriteTo(*Into);
}

namespace {
// For the name Item and the class name TFoo the result is Item xsi:type="ns1:TFoo". It serves both
// to create an element, whose constructor splits it, and to find one, since the search stops at
// the first blank. An object without a class name leaves Name unchanged.
QString TypedName(const QString& Name, const TSerializable* Object) {
    const QString type = GetSerializableClassName(Object);
    if (type.isEmpty()) return Name;
    return FirstWord(Name) + QLatin1String(" xsi:type=\"ns1:") + type + u'"';
}
} // namespace

void TXMLElement::WriteTypedObject(const QString& Name, TSerializable* Object) {
    if (!Object) return;
    const QString typed = TypedName(Name, Object);
    WriteTypedEntry(typed, Object, FindOrAddChild(typed));
}

// Puts the entries inside one wrapper element, each as an "item" child; WriteList instead repeats
// the element Name itself. Clearing the wrapper first makes a second write replace the first.
void TXMLElement::WriteItemList(const QString& Name, TSerializableList& List) {
    TXMLElement* list = FindOrAddChild(Name);
    list->Clear();
    for (int i = 0; i < List.GetCount(); ++i)
        List.WriteItem(Name, i, *list->AddChild(cItem));
}

void TXMLElement::ReadItemList(const QString& Name, TSerializableList& List) {
    List.Clear();
    const TXMLElement* list = FindChild(Name);
    if (!list) return;
    for (const auto& child : list->FChildren) {
        // Entries may have any element name; comments and CDATA sections between them are passed
        // over.
        if (child->FKind != xnkElement) continue;
        if (TSerializable* entry = List.AddNew()) entry->ReadFrom(*child);
    }
}

// Reads repeated children called Name, with no wrapper around them. Where AddNew gives no object
// that child is skipped, and the index still moves on.
void TXMLElement::ReadList(const QString& Name, TSerializableList& List) {
    List.ClearAndFree();
    const int count = CountChildren(Name);
    for (int i = 0; i < count; ++i)
        if (TSerializable* entry = List.AddNew()) entry->ReadFrom(*FindChildAt(Name, i));
}

void TXMLElement::WriteList(const QString& Name, TSerializableList& List) {
    for (int i = 0; i < List.GetCount(); ++i) {
        // The entry at position i goes into the matching child at position i if there is one, so a
        // repeated write reuses elements.
        TXMLElement* child = FindChildAt(Name, i);
        List.WriteItem(Name, i, child ? *child : *AddChild(Name));
    }
}

void TXMLElement::ReadTypedList(const QString& Name, TSerializableList& List) {
    List.ClearAndFree();
    const int count = CountChildren(Name);
    for (int i = 0; i < count; ++i) {
        TXMLElement* child = FindChildAt(Name, i);
        // Each entry takes the type of its own element.
        const QString type = AfterColon(FirstWord(child->GetAttributeValue(cTypeAttribute)));
        const TSerializableClass* itemClass = List.ItemClass();
        if (!itemClass) continue;
        std::unique_ptr<TSerializable> entry = CreateSerializable(FindSerializableClass(type, *itemClass));
        if (!entry) continue;
        entry->ReadFrom(*child);
        // The list gets the entry only after it has been read; if reading raises, the unique_ptr
        // still owns it and frees it.
        List.Add(entry.release());
    }
}

void TXMLElement::WriteTypedList(const QString& Name, TSerializableList& List) {
    for (int i = 0; i < List.GetCount(); ++i) {
        TSerializable* entry = List.GetItem(i);
        if (!entry) continue;
        const QString typed = TypedName(Name, entry);
        TXMLElement* child = FindChildAt(Name, i);
        if (!child) child = AddChild(typed);
        WriteTypedEntry(typed, entry, child);
    }
}

void TXMLElement::ReadStrings(const QString& Name, TStringList& Strings) {
    Strings.Clear();
    const int count = CountChildren(Name);
    for (int i = 0; i < count; ++i)
        Strings.Add(FindChildAt(Name, i)->FText);
}

// Strings are matched to existing children by position, and new children are added once those run
// out.
void TXMLElement::WriteStrings(const QString& Name, const TStringList& Strings) {
    for (int i = 0; i < Strings.Count(); ++i) {
        TXMLElement* child = FindChildAt(Name, i);
        if (child)
            child->FText = Strings[i];
        else
            AddChild(Name, Strings[i]);
    }
}

// The wrapped form, read back by ReadStringItems; WriteStrings repeats the element without a
// wrapper.
void TXMLElement::WriteStringItems(const QString& Name, const TStringList& Strings) {
    TXMLElement* list = FindOrAddChild(Name);
    list->Clear();
    for (int i = 0; i < Strings.Count(); ++i)
        list->AddChild(cItem, Strings[i]);
}

void TXMLElement::ReadStringItems(const QString& Name, TStringList& Strings) {
    Strings.Clear();
    if (const TXMLElement* list = FindChild(Name))
        for (const auto& child : list->FChildren)
            if (child->FKind == xnkElement) Strings.Add(child->FText);
}

// --- sections --------------------------------------------------------------------------------

TXMLCDataSection::TXMLCDataSection(TXMLElement* Parent, const QString& Text)
    : TXMLElement(xnkCData, Parent, Text) {}

const TSerializableClass& TXMLCDataSection::StaticClass() {
    return ClassOf<TXMLCDataSection>("TXMLCDataSection", &TXMLElement::StaticClass());
}

void TXMLCDataSection::WriteTo(TSerializer& Serializer) {
    WriteSection(Serializer, QStringLiteral("<![CDATA["), QStringLiteral("]]>"), GetText(), false,
                 [](QString Line) {
                     // A "]]>" inside the content closes one section and opens the next.
                     return Line.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
                 });
}

// The opening marker must be the current token, because only then does SectionContent return the
// whole body.
void TXMLCDataSection::ReadFrom(TSerializer& Serializer) {
    if (auto* source = dynamic_cast<TXMLTextSerializer*>(&Serializer))
        SetText(SectionText(source->SectionContent()));
}

TXmlCommentSection::TXmlCommentSection(TXMLElement* Parent, const QString& Text)
    : TXMLElement(xnkComment, Parent, Text) {}

const TSerializableClass& TXmlCommentSection::StaticClass() {
    return ClassOf<TXmlCommentSection>("TXmlCommentSection", &TXMLElement::StaticClass());
}

void TXmlCommentSection::WriteTo(TSerializer& Serializer) {
    // One replacement is not enough: "---" first becomes "- --" and then "- - -", so the loop runs
    // until no pair is left.
    WriteSection(Serializer, QStringLiteral("<!--"), QStringLiteral("-->"), GetText(), true,
                 [](QString Line) {
                     // "--" cannot stand inside a comment, nor "-" at its end.
                     while (Line.contains(QLatin1String("--")))
                         Line.replace(QLatin1String("--"), QLatin1String("- -"));
                     if (Line.endsWith(u'-')) Line += u' ';
                     return Line;
                 });
}

void TXmlCommentSection::ReadFrom(TSerializer& Serializer) {
    if (auto* source = dynamic_cast<TXMLTextSerializer*>(&Serializer))
        SetText(SectionText(source->SectionContent()));
}

// --- TXMLTextSerializer ----------------------------------------------------------------------

TXMLTextSerializer::TXMLTextSerializer() = default;

TXMLTextSerializer::~TXMLTextSerializer() {
    // A sink may raise; a destructor does not.
    try {
        TXMLTextSerializer::Flush();
    } catch (...) {}
}

const TSerializableClass& TXMLTextSerializer::StaticClass() {
    return ClassOf<TXMLTextSerializer>("TXMLTextSerializer", &TSerializable::StaticClass());
}

// The input may contain this character too, so the real end is known by FTokenIsEnd and not by
// comparing tokens.
const QString& TXMLTextSerializer::EndToken() {
    static const QString token(QChar(26));
    return token;
}

void TXMLTextSerializer::WritePartial(const QString& Text) {
    FPending += Text;
}

// Joins the pending pieces and the text into one line. FPending is emptied before the sink is
// called, so a sink that raises does not lead to the same text being written again.
void TXMLTextSerializer::WriteLine(const QString& Text) {
    QString line = std::move(FPending);
    FPending.clear();
    line += Text;
    WriteSourceLine(line);
}

// Hands over a last piece that has no line end; without this call it would stay in FPending. A
// second call finds nothing to do.
void TXMLTextSerializer::Flush() {
    if (FPending.isEmpty()) return;
    const QString pending = std::move(FPending);
    FPending.clear();
    WriteSourceText(pending);
}

// Loads the next line and resets the position, so offsets or views into the old FLine are no
// longer valid. Once the input has ended, the source is not asked again.
bool TXMLTextSerializer::FetchLine() {
    if (FAtEndOfInput) return false;
    QString line;
    // ReadSourceLine returns true at the end of the input and false when it has delivered a line.
    if (ReadSourceLine(line)) {
        FAtEndOfInput = true;
        FLine.clear();
        FPos = 0;
        return false;
    }
    bool ended = false;
    // Line ends are normalised to a single line feed: "a", CR, LF becomes "a", LF. A last line
    // without an end stays without one.
    if (line.endsWith(u'\n')) line.chop(1), ended = true;
    while (line.endsWith(u'\r'))
        line.chop(1), ended = true;
    if (ended) line += u'\n';
    FLine = std::move(line);
    FPos = 0;
    ++FLineNumber;
    FLineRead = true;
    return true;
}

// Returns the next character without consuming it, or -1 at the end. It may load a new line, so an
// FPos saved earlier only holds while the scan stays within one line.
int TXMLTextSerializer::Peek() {
    while (FPos >= FLine.size())
        if (!FetchLine()) return -1;
    return FLine[FPos].unicode();
}

int TXMLTextSerializer::Take() {
    const int c = Peek();
    if (c >= 0) ++FPos;
    return c;
}

// Returns the text before the marker and steps over the marker. Lines are searched one by one, so
// the marker must not contain a line break. If the input ends first, what was collected is
// returned.
QString TXMLTextSerializer::CollectUntil(const QString& EndMarker) {
    QString body;
    for (;;) {
        if (Peek() < 0) return body;
        const qsizetype found = FLine.indexOf(EndMarker, FPos);
        if (found >= 0) {
            body += QStringView(FLine).mid(FPos, found - FPos);
            FPos = int(found + EndMarker.size());
            return body;
        }
        body += QStringView(FLine).mid(FPos);
        FPos = int(FLine.size());
    }
}

// Works in three modes: the body of a section, content between tags, and markup inside a tag. An
// element a with x="1" and the text hi gives <, a, x, =, "1", >, hi, </, a and >. References stay
// encoded in the tokens, and the callers decode them.
QString TXMLTextSerializer::NextToken() {
    FHasToken = true;
    FTokenIsEnd = false;
    if (FInCData || FInComment) {
        FToken = CollectUntil(FInCData ? QStringLiteral("]]>") : QStringLiteral("-->"));
        FInCData = FInComment = false;
        FContent = true;
        return FToken;
    }
    FToken.clear();
    if (FContent) {
        // Blanks before a "<" are only layout and are dropped; blanks before text belong to that
        // text. Blanks that run to the end of the input are returned as a token.
        QString blanks;
        int c = Peek();
        while (c >= 0 && IsBlank(c)) {
            const int start = FPos;
            while (FPos < FLine.size() && IsBlank(FLine[FPos].unicode()))
                ++FPos;
            blanks += QStringView(FLine).mid(start, FPos - start);
            c = Peek();
        }
        if (c < 0 && !blanks.isEmpty()) return FToken = blanks;
        if (c >= 0 && c != u'<') {
            QString text = std::move(blanks);
            // A text run may cross several lines; it ends at the next "<" or at the end of the
            // input.
            while ((c = Peek()) >= 0 && c != u'<') {
                const qsizetype stop = FLine.indexOf(u'<', FPos);
                const qsizetype end = stop < 0 ? FLine.size() : stop;
                text += QStringView(FLine).mid(FPos, end - FPos);
                FPos = int(end);
            }
            return FToken = text;
        }
    } else {
        int c = Peek();
        while (c >= 0 && IsBlank(c)) {
            Take();
            c = Peek();
        }
    }
    const int c = Peek();
    if (c < 0) {
        FTokenIsEnd = true;
        return FToken = EndToken();
    }
    const QChar ch(c);
    // Both quotes stay in the token, and a quoted value may run over line ends.
    if (ch == u'"' || ch == u'\'') {
        FToken += QChar(Take());
        int d;
        while ((d = Take()) >= 0) {
            FToken += QChar(d);
            if (d == c) break;
        }
    } else if (ch == u'&') {
        int d;
        while ((d = Peek()) >= 0 && !IsBlank(d)) {
            FToken += QChar(Take());
            if (d == u';') break;
        }
    } else if (ch == u'<') {
        Take();
        FContent = false;
        // Taken after the "<" is consumed and used up before the next Peek, which may replace
        // FLine and leave the view dangling.
        const QStringView rest = QStringView(FLine).mid(FPos);
        if (rest.startsWith(u"![CDATA[")) {
            FPos += 8;
            FToken = QStringLiteral("<![CDATA[");
            FInCData = true;
        } else if (rest.startsWith(u"!--")) {
            FPos += 3;
            FToken = QStringLiteral("<!--");
            FInComment = true;
        } else if (rest.startsWith(u"!-")) {
            FPos += 2;
            FToken = QStringLiteral("<!-");
        } else if (rest.startsWith(u'!') || rest.startsWith(u'/') || rest.startsWith(u'?')) {
            FToken = u'<' + rest.left(1).toString();
            ++FPos;
        } else {
            FToken = QStringLiteral("<");
        }
        // Drops the line break after the opening marker, which WriteSection puts there, so it does
        // not become an empty first line of the content.
        if ((FInCData || FInComment) && Peek() == u'\n') Take();
    } else if (ch == u'>') {
        Take();
        FToken = QStringLiteral(">");
        FContent = true;
    } else if (ch == u'/' || ch == u'?') {
        FToken += QChar(Take());
        // After "/>" or "?>" the tag is over, and what follows is read as content again.
        if (Peek() == u'>') {
            FToken += QChar(Take());
            FContent = true;
        }
    } else if (ch == u'-') {
        FToken += QChar(Take());
        if (Peek() == u'-') {
            FToken += QChar(Take());
            if (Peek() == u'>') {
                FToken += QChar(Take());
                FContent = true;
            }
        }
    } else if (IsNameStart(ch)) {
        const qsizetype start = FPos;
        while (FPos < FLine.size() && IsNameChar(FLine[FPos]))
            ++FPos;
        FToken = FLine.mid(start, FPos - start);
    } else {
        FToken = QChar(Take());
    }
    return FToken;
}

// Reads the first token on demand. The reference shows whatever token is current, so copy it
// before moving on.
const QString& TXMLTextSerializer::CurrentToken() {
    if (!FHasToken) NextToken();
    return FToken;
}

// Moves to the next token and returns it, whereas PeekToken returns the current one and stays in
// place.
void TXMLTextSerializer::ReadToken(QString& Token) {
    Token = NextToken();
}

void TXMLTextSerializer::PeekToken(QString& Token) {
    Token = CurrentToken();
}

// Continues from the scan position, behind the current token, and includes the line feed. The
// current token itself does not change.
void TXMLTextSerializer::ReadRestOfLine(QString& Text) {
    if (Peek() < 0) {
        Text.clear();
        return;
    }
    Text = FLine.mid(FPos);
    FPos = int(FLine.size());
}

// Does not return: it logs the message and throws, and the parsing code relies on that when it
// goes on after a failed check.
void TXMLTextSerializer::Error(const QString& Message) {
    QString line = FLine;
    if (line.endsWith(u'\n')) line.chop(1);
    // A secret's text is left out of the echo, and so is the token found in it.
    const QString shown = HideSecretXMLTexts(line);
    // A message may quote the current token. If hiding changed the line and the token no longer
    // appears in what is left, the token came from the hidden text and is replaced in the message
    // too.
    const QString message = shown != line && !FToken.isEmpty() && !shown.contains(FToken)
                                ? QString(Message).replace(FToken, cHiddenText)
                                : Message;
    const QString text =
        QStringLiteral("XML Parse error ( %1 ) in line : %2:").arg(message).arg(FLineNumber) +
        QLatin1String("\r\n<<") + shown + QLatin1String(">>");
    LogParseError(text);
    throw EPortalServiceError(text);
}

void TXMLTextSerializer::SkipProcessingInstructions() {
    while (CurrentToken() == QLatin1String("<?")) {
        // The test for the end stops an instruction that is never closed from looping forever.
        while (!FTokenIsEnd && FToken != QLatin1String("?>"))
            NextToken();
        NextToken();
    }
}

// Checks the current token and steps past it, so afterwards the current token is the one that
// follows.
void TXMLTextSerializer::Expect(const QString& Token) {
    if (CurrentToken() == Token && !FTokenIsEnd) {
        NextToken();
        return;
    }
    Error(QStringLiteral("expecting \"%1\" but found \"%2\"").arg(Token, FToken));
}

// Works only straight after an opening marker, while FInCData or FInComment is set; NextToken then
// returns the whole body as one token.
QString TXMLTextSerializer::SectionContent() {
    return NextToken();
}

// Direct operations.

void TXMLTextSerializer::WriteText(const QString& Name, const QString& Text) {
    if (Text.isEmpty()) {
        WriteLine(Indent() + u'<' + GetOpenName(Name) + QLatin1String(" />"));
        return;
    }
    // The nil marker is written unescaped here, while TXMLElement::WriteText writes nothing for
    // it.
    const QString value = Text == NilMarker() ? Text : EscapeXMLText(Text);
    WriteLine(Indent() + u'<' + GetOpenName(Name) + u'>' + value + QLatin1String("</") + GetCloseName(Name) +
              u'>');
}

void TXMLTextSerializer::WriteObject(const QString& Name, TSerializable* Object) {
    if (!Object) return;
    WriteLine(Indent() + u'<' + GetOpenName(Name) + u'>');
    {
        // The inner scope ends before the closing tag is written, which brings the indent back to
        // that of the opening tag.
        TDepthStep step(*this);
        Object->WriteTo(*this);
    }
    WriteLine(Indent() + QLatin1String("</") + GetCloseName(Name) + u'>');
}

// The name is used twice: once for the element around the list and once for each entry in it. Null
// entries are skipped by WriteObject.
void TXMLTextSerializer::WriteList(const QString& Name, TSerializableList& List) {
    WriteLine(Indent() + u'<' + GetOpenName(Name) + u'>');
    {
        TDepthStep step(*this);
        for (int i = 0; i < List.GetCount(); ++i)
            WriteObject(Name, List.GetItem(i));
    }
    WriteLine(Indent() + QLatin1String("</") + GetCloseName(Name) + u'>');
}

void TXMLTextSerializer::WriteStrings(const QString& Name, const TStringList& Strings) {
    for (int i = 0; i < Strings.Count(); ++i)
        WriteText(Name, Strings[i]);
}

// The first test calls CurrentToken, which makes sure a token has been read; the later branches
// can then look at FToken directly. A comment takes two steps, since its body and closing marker
// come as one token.
void TXMLTextSerializer::SkipMarkup() {
    for (;;) {
        if (CurrentToken() == QLatin1String("<?")) {
            while (!FTokenIsEnd && FToken != QLatin1String("?>"))
                NextToken();
            NextToken();
        } else if (FToken == QLatin1String("<!--")) {
            NextToken(); // the comment's text
            NextToken();
        } else if (FToken == QLatin1String("\n")) {
            NextToken();
        } else {
            return;
        }
    }
}

// Like Expect, but passes over tokens that are a bare line feed.
void TXMLTextSerializer::DirectExpect(const QString& Token) {
    while (CurrentToken() == QLatin1String("\n"))
        NextToken();
    if (FToken == Token && !FTokenIsEnd) {
        NextToken();
        return;
    }
    Error(QStringLiteral("Expected : ") + Token);
}

// Searches forward only, so values must be asked for in the order of the text. Elements with other
// names are read and dropped, and they may hold nothing but text; a nested element or an attribute
// raises an error, and so does a name that is not found.
void TXMLTextSerializer::ReadText(const QString& Name, QString& Text) {
    for (;;) {
        SkipMarkup();
        if (FTokenIsEnd)
            Error(QStringLiteral("Reached EOF - Unable to find string tag name \"%1\"").arg(Name));
        DirectExpect(QStringLiteral("<"));
        const bool matching = CurrentToken() == Name;
        // Copied because the closing tag is compared with it after the token has changed.
        const QString elementName = FToken;
        NextToken();
        if (CurrentToken() == QLatin1String("/>")) {
            NextToken();
            if (matching) {
                Text.clear();
                return;
            }
            continue;
        }
        DirectExpect(QStringLiteral(">"));
        QString value;
        while (!FTokenIsEnd && FToken != QLatin1String("<") && FToken != QLatin1String("</")) {
            value += UnescapeXMLText(FToken);
            NextToken();
        }
        DirectExpect(QStringLiteral("</"));
        DirectExpect(elementName);
        DirectExpect(QStringLiteral(">"));
        if (matching) {
            Text = value;
            return;
        }
    }
}

void TXMLTextSerializer::ReadObject(const QString& Name, TSerializable* Object) {
    for (;;) {
        SkipMarkup();
        if (CurrentToken() == Name && !FTokenIsEnd) break;
        if (FTokenIsEnd)
            Error(QStringLiteral("Reached EOF - Unable to find object tag name \"%1\"").arg(Name));
        NextToken();
    }
    // Attributes on the object's tag are passed over without being read.
    while (!FTokenIsEnd && FToken != QLatin1String(">") && FToken != QLatin1String("/>"))
        NextToken();
    NextToken();
    // The object must stop at its own closing tag; comments and processing instructions left
    // before it are skipped, and other tokens raise an error. With a null Object nothing is read
    // in between.
    if (Object) Object->ReadFrom(*this);
    SkipMarkup();
    DirectExpect(QStringLiteral("</"));
    DirectExpect(Name);
    DirectExpect(QStringLiteral(">"));
}

// --- TXMLStringSerializer --------------------------------------------------------------------

TXMLStringSerializer::~TXMLStringSerializer() {
    try {
        // Flushed here because, once the base destructor runs, calls no longer reach this class's
        // WriteSourceText. The base then finds nothing pending.
        Flush();
    } catch (...) {}
}

const TSerializableClass& TXMLStringSerializer::StaticClass() {
    return ClassOf<TXMLStringSerializer>("TXMLStringSerializer", &TXMLTextSerializer::StaticClass());
}

// For "a", LF, "b" it delivers "a" with its line feed, then "b", and then returns true for the
// end.
bool TXMLStringSerializer::ReadSourceLine(QString& Line) {
    if (FReadPos >= FText.size()) return true;
    const qsizetype feed = FText.indexOf(u'\n', FReadPos);
    const qsizetype end = feed < 0 ? FText.size() : feed + 1;
    Line = FText.mid(FReadPos, end - FReadPos);
    FReadPos = end;
    return false;
}

bool TXMLStringSerializer::WriteSourceLine(const QString& Line) {
    // Writing appends to the same FText that reading consumes from FReadPos on.
    FText += Line;
    FText += QLatin1String("\r\n");
    return true;
}

bool TXMLStringSerializer::WriteSourceText(const QString& Text) {
    FText += Text;
    return true;
}

// --- TXMLVariantSchema -----------------------------------------------------------------------

const TSerializableClass& TXMLVariantSchema::StaticClass() {
    return ClassOf<TXMLVariantSchema>("TXMLVariantSchema", &TSerializable::StaticClass());
}

void TXMLVariantSchema::Initialize() {
    FText.clear();
    FElement.reset();
}

// Equal text keeps the parsed tree. New text drops it, so pointers from GetElement become invalid,
// and the next GetElement parses again.
void TXMLVariantSchema::SetText(const QString& Text) {
    if (Text == FText) return;
    FText = Text;
    FElement.reset();
}

void TXMLVariantSchema::BuildElement() {
    auto element = std::make_unique<TXMLElement>();
    TXMLStringSerializer source(FText);
    element->ReadFrom(source);
    // Stored only after the parse has succeeded; an error leaves FElement empty, and the next
    // GetElement tries again.
    FElement = std::move(element);
}

// Parses on first use, so malformed or empty text raises its error here and not in SetText.
TXMLElement* TXMLVariantSchema::GetElement() {
    if (!FElement) BuildElement();
    return FElement.get();
}

void TXMLVariantSchema::WriteTo(TSerializer& Serializer) {
    if (dynamic_cast<TXMLTextSerializer*>(&Serializer)) GetElement()->WriteTo(Serializer);
}

// The serializer being read from writes itself out as text, and that text is stored. When it is a
// TXMLElement, the schema receives that element with its whole subtree.
void TXMLVariantSchema::ReadFrom(TSerializer& Serializer) {
    TXMLStringSerializer target;
    Serializer.WriteTo(target);
    // Moves an unfinished last line into the text before it is fetched.
    target.Flush();
    SetText(target.Text());
}

void RegisterXMLSerializerClasses() {
    RegisterSerializableClass(QStringLiteral("schema"), TXMLVariantSchema::StaticClass());
}

// Raises EPortalServiceError when the text is malformed. The caller owns the tree, which contains
// the root element only; nothing after the root is added to it.
std::unique_ptr<TXMLElement> ParseXMLDocument(const QString& Text) {
    auto element = std::make_unique<TXMLElement>();
    TXMLStringSerializer source(Text);
    element->ReadFrom(source);
    return element;
}

QString XMLElementToText(TXMLElement& Element, bool TypeAttributes) {
    TXMLStringSerializer target;
    // When this is off, type attributes still appear on elements marked as typed or carrying the
    // flag themselves.
    target.DescendantFlag = TypeAttributes;
    Element.WriteTo(target);
    target.Flush();
    return target.Text();
}
