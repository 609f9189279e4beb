/*
 * Reads a form from its text or binary stream into a tree of objects, properties and values,
 * writes such a tree back in either form, and applies a tree to live components. Parse picks the
 * reader by the signature. ReadInto then walks the tree through Apply, which sets an object's
 * properties before it creates and fills its children. References to other components wait in one
 * process-wide list, because their targets may come later in the stream or belong to another form.
 * What a read leaves unresolved stays there until ResolvePendingReferences is called.
 */
#include "rtl/script/DCCompFiler.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <QPointer>
#include <QWidget>

#include "platform/StringList.h"
#include "platform/TextCase.h"
#include "rtl/script/DCStdComponents.h"
#include "rtl/script/DCSystem.h"
#include "rtl/script/DCWrappers.h"
#include "rtl/script/delphi/DCProgramImage.h"

namespace {

// The first bytes of a binary stream. Parse takes a stream without them as text, WriteBinary puts
// them in front, and TBinaryReader starts reading just after them.
const QByteArray cSignature = QByteArrayLiteral("TPF0");

// A parse error before any object is known.
struct TParseError {
    // A line number when the text reader threw it, a byte offset when the binary reader did.
    // ParseText and ParseBinary put it into the matching argument of EFilerError and pass -1 for
    // the other.
    int64_t Where;
    QString Object;
    QString Property;
    QString Text;
};

// ---- text form

class TTextReader {
public:
    // The text is held by reference, so it must outlive the reader. ParseText keeps both as
    // locals, the text declared first.
    explicit TTextReader(const QString& text)
        : FText(text) {}

    // Reads one object from its opening word to its "end", calling itself for children. For
    // "object Button1: TButton [2]" it gives the name Button1 and the class TButton, and drops the
    // 2. The root has depth 0. The counter is passed by reference through the recursion, so its
    // limit holds for the whole tree and not for one parent.
    TFormObject ReadObject(int32_t depth, int32_t& objects) {
        SkipSpace();
        TFormObject node;
        node.Where = FLine;
        const QString kind = ReadWord();
        if (kind.compare(u"inherited"_qs, Qt::CaseInsensitive) == 0)
            node.Inherited = true;
        else if (kind.compare(u"inline"_qs, Qt::CaseInsensitive) == 0)
            node.Inline = true;
        else if (kind.compare(u"object"_qs, Qt::CaseInsensitive) != 0)
            Fail(QStringLiteral("'object' expected but '%1' found").arg(kind.isEmpty() ? Peek() : kind));
        // Cleared so that an error in the new object's header is not reported under the object or
        // property read before it.
        FObject.clear();
        FProperty.clear();
        node.Name = ReadWord();
        FObject = node.Name;
        // Checked on entry, before any child is read, so that a deeply nested stream ends in an
        // error and not in an exhausted call stack.
        if (depth > cMaxFormDepth)
            Fail(QStringLiteral("Objects nested deeper than %1 levels").arg(cMaxFormDepth));
        if (++objects > cMaxFormObjects) Fail(QStringLiteral("More than %1 objects").arg(cMaxFormObjects));
        SkipSpace();
        if (Peek() == u':') {
            ++FPos;
            node.ClassName = ReadWord();
        } else {
            // "object TClass" without a name.
            node.ClassName = node.Name;
            node.Name.clear();
        }
        if (node.ClassName.isEmpty()) Fail(u"Class name expected"_qs);
        FObject = node.Name.isEmpty() ? node.ClassName : node.Name;
        SkipSpace();
        // The scan stops at a line break as well as at the bracket. SkipSpace is the one place
        // that counts lines, so no other loop may step over a line feed.
        if (Peek() == u'[') {
            // The child's position in its parent: kept by order here.
            while (!AtEnd() && Peek() != u']' && Peek() != u'\n')
                ++FPos;
            if (Peek() != u']') Fail(u"']' expected"_qs);
            ++FPos;
        }
        // A local copy, since reading a child overwrites FObject. It is put back after each child,
        // so that later errors name this object again.
        const QString objectName = FObject;
        for (;;) {
            SkipSpace();
            if (AtEnd()) Fail(QStringLiteral("'end' expected for object %1").arg(objectName));
            // The word decides between "end", a child and a property. For a child, position and
            // line go back to this point, because the nested ReadObject reads the opening word
            // itself.
            const qsizetype save = FPos;
            const int64_t line = FLine;
            const QString word = ReadWord();
            if (word.compare(u"end"_qs, Qt::CaseInsensitive) == 0) break;
            if (word.compare(u"object"_qs, Qt::CaseInsensitive) == 0 ||
                word.compare(u"inherited"_qs, Qt::CaseInsensitive) == 0 ||
                word.compare(u"inline"_qs, Qt::CaseInsensitive) == 0) {
                FPos = save;
                FLine = line;
                node.Children.push_back(ReadObject(depth + 1, objects));
                FObject = objectName;
                continue;
            }
            // ReadWord gives an empty word without stepping over the character in its way, so that
            // character can still be shown in the message.
            if (word.isEmpty()) Fail(QStringLiteral("Property name expected but '%1' found").arg(Peek()));
            TFormProperty property;
            property.Name = word;
            property.Where = line;
            FProperty = word;
            SkipSpace();
            if (Peek() != u'=') Fail(QStringLiteral("'=' expected but '%1' found").arg(Peek()));
            ++FPos;
            // Each property starts its value at depth 0. The nesting limit of values therefore
            // counts lists and collections within one property, apart from the nesting of objects.
            property.Value = ReadValue(0);
            node.Properties.push_back(std::move(property));
            FProperty.clear();
        }
        return node;
    }

    // To be called after the root object was read: white space may follow its "end", anything else
    // is an error.
    void ExpectEnd() {
        SkipSpace();
        if (!AtEnd()) Fail(QStringLiteral("Text after the root object's 'end': '%1'").arg(Peek()));
    }

    // Throws with the current line and the object and property names as they stand, so the read
    // methods keep FObject and FProperty up to date as they go.
    [[noreturn]] void Fail(const QString& text) const { throw TParseError{FLine, FObject, FProperty, text}; }

private:
    bool AtEnd() const { return FPos >= FText.size(); }
    // Gives a null character at the end of the text. Callers can compare it with an expected
    // character without testing for the end first: the comparison simply fails.
    QChar Peek() const { return AtEnd() ? QChar() : FText[FPos]; }

    // Skips white space and null characters and counts the line feeds it passes. A CR LF pair
    // counts as one line, since only the LF is counted.
    void SkipSpace() {
        while (!AtEnd()) {
            const QChar c = FText[FPos];
            if (c == u'\n') ++FLine;
            if (!c.isSpace() && c != QChar(0)) break;
            ++FPos;
        }
    }

    // The dot is part of a word, so a path such as "Font.Name" arrives as one property name.
    // SetProperty splits it later.
    static bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'.'; }

    // Skips white space, then takes a word that starts with a letter or underscore. If something
    // else comes next the result is empty and that character stays unread.
    QString ReadWord() {
        SkipSpace();
        const qsizetype start = FPos;
        if (!AtEnd() && (FText[FPos].isLetter() || FText[FPos] == u'_'))
            while (!AtEnd() && IsWordChar(FText[FPos]))
                ++FPos;
        return FText.mid(start, FPos - start);
    }

    // Chooses the kind of value by its first character, and only then by a word: True, False and
    // nil are recognised in any case, and any other word becomes an identifier. What that
    // identifier means (enumeration element, constant, component or method) depends on the
    // property's type and is decided in SetProperty.
    TFormValue ReadValue(int32_t depth) {
        if (depth > cMaxFormValueDepth)
            Fail(QStringLiteral("Values nested deeper than %1 levels").arg(cMaxFormValueDepth));
        SkipSpace();
        TFormValue v;
        const QChar c = Peek();
        if (c == u'\'' || c == u'#') {
            v.Kind = TFormValue::fvString;
            v.Text = ReadString();
            return v;
        }
        if (c.isDigit() || c == u'-' || c == u'+' || c == u'$') return ReadNumber();
        if (c == u'[') return ReadSet();
        if (c == u'(') {
            ++FPos;
            v.Kind = TFormValue::fvList;
            // The elements stand one after another with only white space between them, and "()"
            // gives an empty list. The item limit holds for each list by itself.
            for (;;) {
                SkipSpace();
                if (AtEnd()) Fail(u"')' expected"_qs);
                if (Peek() == u')') {
                    ++FPos;
                    break;
                }
                if (v.List.size() >= cMaxFormListItems)
                    Fail(QStringLiteral("More than %1 list items").arg(cMaxFormListItems));
                v.List.push_back(ReadValue(depth + 1));
            }
            return v;
        }
        if (c == u'<') return ReadCollection(depth);
        if (c == u'{') return ReadBinary();
        const QString word = ReadWord();
        if (word.isEmpty()) Fail(QStringLiteral("Invalid property value '%1'").arg(c));
        if (word.compare(u"True"_qs, Qt::CaseInsensitive) == 0 ||
            word.compare(u"False"_qs, Qt::CaseInsensitive) == 0) {
            v.Kind = TFormValue::fvBoolean;
            v.Boolean = word.compare(u"True"_qs, Qt::CaseInsensitive) == 0;
        } else if (word.compare(u"nil"_qs, Qt::CaseInsensitive) == 0) {
            v.Kind = TFormValue::fvNil;
        } else {
            v.Kind = TFormValue::fvIdent;
            v.Text = word;
        }
        return v;
    }

    // Quoted pieces and #-coded characters, and further strings after '+'.
    QString ReadString() {
        QString out;
        for (;;) {
            SkipSpace();
            bool any = false;
            while (!AtEnd() && (Peek() == u'\'' || Peek() == u'#')) {
                any = true;
                if (Peek() == u'\'') {
                    ++FPos;
                    for (;;) {
                        // A quoted piece may not run over the end of its line. This finds a
                        // missing quote where it happened and keeps the line count right.
                        if (AtEnd() || Peek() == u'\n' || Peek() == u'\r') Fail(u"Unterminated string"_qs);
                        const QChar ch = FText[FPos++];
                        if (ch == u'\'') {
                            // The closing quote is already consumed here. A second quote right
                            // behind it means a quote character within the text, so the piece goes
                            // on.
                            if (Peek() == u'\'') {
                                out += u'\'';
                                ++FPos;
                                continue;
                            }
                            break;
                        }
                        out += ch;
                    }
                } else {
                    ++FPos;
                    out += ReadCharCode();
                }
                if (out.size() > cMaxFormStringLength) Fail(u"String too long"_qs);
            }
            // Also reached after a plus sign that no string follows.
            if (!any) Fail(u"String expected"_qs);
            // Looking for a plus sign may cross line breaks. When there is none, position and line
            // return to the string's end, so the look ahead leaves no trace.
            const qsizetype save = FPos;
            const int64_t line = FLine;
            SkipSpace();
            if (Peek() == u'+') {
                ++FPos;
                continue;
            }
            FPos = save;
            FLine = line;
            return out;
        }
    }

    // Reads the number after "#", decimal or with "$" in hexadecimal: #65 and #$41 both give A.
    // One code is one UTF-16 unit of at most $FFFF, so a character beyond that range takes two
    // codes in a row.
    QChar ReadCharCode() {
        const bool hex = Peek() == u'$';
        if (hex) ++FPos;
        const qsizetype start = FPos;
        // At most eight digits are taken, which fits 32 bits in hexadecimal. If another digit
        // follows, the test below refuses the code instead of splitting it.
        while (!AtEnd() && (hex ? isxdigit(FText[FPos].toLatin1()) : FText[FPos].isDigit()) &&
               FPos - start < 8)
            ++FPos;
        bool ok = false;
        const uint32_t code = FText.mid(start, FPos - start).toUInt(&ok, hex ? 16 : 10);
        if (!ok || code > 0xFFFF || (!AtEnd() && (hex ? isxdigit(Peek().toLatin1()) : Peek().isDigit())))
            Fail(QStringLiteral("Invalid character code #%1").arg(FText.mid(start, FPos - start)));
        return QChar(static_cast<char16_t>(code));
    }

    // Reads a hexadecimal integer, a decimal integer or a real. A fraction or an exponent makes it
    // a real: 15 is an integer, while 1.5 and 1e5 are reals.
    TFormValue ReadNumber() {
        TFormValue v;
        const qsizetype start = FPos;
        if (Peek() == u'-' || Peek() == u'+') ++FPos;
        if (Peek() == u'$') {
            ++FPos;
            const qsizetype digits = FPos;
            while (!AtEnd() && isxdigit(Peek().toLatin1()))
                ++FPos;
            bool ok = false;
            const QString hexText = FText.mid(digits, FPos - digits);
            // Parsed as unsigned so that all 64 bits can be written: $FFFFFFFFFFFFFFFF becomes -1.
            // A minus sign before the "$" negates the result, so -$10 is -16.
            const uint64_t u = hexText.toULongLong(&ok, 16);
            if (!ok || hexText.size() > 16)
                Fail(QStringLiteral("Invalid number '%1'").arg(FText.mid(start, FPos - start)));
            v.Kind = TFormValue::fvInteger;
            v.Integer = FText[start] == u'-' ? -static_cast<int64_t>(u) : static_cast<int64_t>(u);
            return v;
        }
        while (!AtEnd() && Peek().isDigit())
            ++FPos;
        bool real = false;
        // A dot belongs to the number only when a digit follows it.
        if (Peek() == u'.' && FPos + 1 < FText.size() && FText[FPos + 1].isDigit()) {
            real = true;
            ++FPos;
            while (!AtEnd() && Peek().isDigit())
                ++FPos;
        }
        if (Peek() == u'e' || Peek() == u'E') {
            real = true;
            ++FPos;
            if (Peek() == u'-' || Peek() == u'+') ++FPos;
            while (!AtEnd() && Peek().isDigit())
                ++FPos;
        }
        const QString text = FText.mid(start, FPos - start);
        bool ok = false;
        if (real) {
            v.Kind = TFormValue::fvReal;
            v.Real = text.toDouble(&ok);
        } else {
            v.Kind = TFormValue::fvInteger;
            v.Integer = text.toLongLong(&ok);
        }
        // A letter or underscore right after the digits spoils the number. Without this test
        // "12px" would read as 12 and leave "px" to be taken for the next property's name.
        if (!ok || (!AtEnd() && (Peek().isLetter() || Peek() == u'_')))
            Fail(QStringLiteral("Invalid number '%1'").arg(text));
        return v;
    }

    // Reads names separated by commas; "[]" gives the empty set. After a name without a comma the
    // closing bracket must come, and the next turn of the loop consumes it. The names are turned
    // into bits only in SetProperty, where the type is known.
    TFormValue ReadSet() {
        TFormValue v;
        v.Kind = TFormValue::fvSet;
        ++FPos;
        for (;;) {
            SkipSpace();
            if (Peek() == u']') {
                ++FPos;
                return v;
            }
            const QString word = ReadWord();
            if (word.isEmpty()) Fail(QStringLiteral("Identifier expected in set but '%1' found").arg(Peek()));
            if (v.Set.size() >= 256) Fail(u"More than 256 set elements"_qs);
            v.Set.append(word);
            SkipSpace();
            if (Peek() == u',') {
                ++FPos;
                continue;
            }
            if (Peek() != u']') Fail(QStringLiteral("']' expected but '%1' found").arg(Peek()));
        }
    }

    TFormValue ReadCollection(int32_t depth) {
        TFormValue v;
        v.Kind = TFormValue::fvCollection;
        ++FPos;
        // While an item is read, FProperty holds the path to the item's property, such as
        // "Columns.Width", for error messages. The collection's own name is kept here and put back
        // after each of them, which also undoes what a nested collection set.
        const QString property = FProperty;
        for (;;) {
            SkipSpace();
            if (AtEnd()) Fail(u"'>' expected"_qs);
            if (Peek() == u'>') {
                ++FPos;
                return v;
            }
            const int64_t line = FLine;
            const QString word = ReadWord();
            if (word.compare(u"item"_qs, Qt::CaseInsensitive) != 0)
                Fail(QStringLiteral("'item' expected but '%1' found").arg(word.isEmpty() ? Peek() : word));
            if (v.Items.size() >= cMaxFormListItems) Fail(u"Too many collection items"_qs);
            TFormItem item;
            // The line of the word "item"; each property of the item carries its own line.
            item.Where = line;
            for (;;) {
                SkipSpace();
                if (AtEnd()) Fail(u"'end' expected for a collection item"_qs);
                const int64_t at = FLine;
                const QString name = ReadWord();
                if (name.compare(u"end"_qs, Qt::CaseInsensitive) == 0) break;
                if (name.isEmpty()) Fail(QStringLiteral("Property name expected but '%1' found").arg(Peek()));
                FProperty = property + u'.' + name;
                SkipSpace();
                if (Peek() != u'=') Fail(QStringLiteral("'=' expected but '%1' found").arg(Peek()));
                ++FPos;
                TFormProperty p;
                p.Name = name;
                p.Where = at;
                // Items may hold lists or further collections, so the depth grows here as it does
                // for list elements.
                p.Value = ReadValue(depth + 1);
                item.Properties.push_back(std::move(p));
                FProperty = property;
            }
            v.Items.push_back(std::move(item));
        }
    }

    // Collects hexadecimal digits up to the closing brace and converts them at the end. White
    // space may stand anywhere, even between the two digits of a byte, so only the total count has
    // to be even: "0A 1F" gives two bytes.
    TFormValue ReadBinary() {
        TFormValue v;
        v.Kind = TFormValue::fvBinary;
        ++FPos;
        QByteArray hex;
        for (;;) {
            SkipSpace();
            if (AtEnd()) Fail(u"'}' expected"_qs);
            const QChar c = FText[FPos];
            if (c == u'}') {
                ++FPos;
                break;
            }
            if (!isxdigit(c.toLatin1())) Fail(QStringLiteral("Invalid binary data '%1'").arg(c));
            // Two digits make a byte, so the limit in digits is twice the limit in bytes.
            if (hex.size() >= 2 * cMaxFormStringLength) Fail(u"Binary data too long"_qs);
            hex.append(c.toLatin1());
            ++FPos;
        }
        if (hex.size() % 2) Fail(u"Binary data with an odd number of digits"_qs);
        v.Binary = QByteArray::fromHex(hex);
        return v;
    }

    const QString& FText;
    qsizetype FPos = 0;
    int64_t FLine = 1;
    QString FObject;
    QString FProperty;
};

// ---- binary form

class TBinaryReader {
public:
    // Reading starts behind the signature, which ParseBinary has checked before it makes this
    // reader.
    explicit TBinaryReader(const QByteArray& data)
        : FReader(data, cSignature.size()) {}

    // Reads one object: optional flags, class name, name, properties up to a null tag, children up
    // to another null tag. Node positions are byte offsets here, not lines. Reads beyond the end
    // of the data surface as EImageError, which ParseBinary turns into an EFilerError.
    TFormObject ReadObject(int32_t depth, int32_t& objects) {
        TFormObject node;
        node.Where = FReader.Position();
        FObject.clear();
        FProperty.clear();
        if (depth > cMaxFormDepth)
            Fail(QStringLiteral("Objects nested deeper than %1 levels").arg(cMaxFormDepth));
        if (++objects > cMaxFormObjects) Fail(QStringLiteral("More than %1 objects").arg(cMaxFormObjects));
        // Only peeked at, as the byte is either a flags byte or the length of the class name. With
        // the four high bits set it is flags: 1 for inherited, 4 for inline, 2 for a position that
        // follows. So $F1 starts an inherited object, while 7 is the length of a seven-byte class
        // name.
        const uint8_t first = FReader.PeekByte();
        if ((first & 0xF0) == 0xF0) {
            FReader.ReadRaw(1);
            node.Inherited = (first & 1) != 0;
            node.Inline = (first & 4) != 0;
            // The position has to be read to reach the class name, but its value is dropped:
            // children keep the order of the stream.
            if (first & 2) FReader.ReadInteger();
        }
        node.ClassName = FReader.ReadShortString();
        node.Name = FReader.ReadShortString();
        // A class is named as the text form names it: no control characters, which the
        // class registry's names cannot hold.
        if (node.ClassName.isEmpty() || std::any_of(node.ClassName.begin(), node.ClassName.end(),
                                                    [](QChar c) { return c.unicode() < 32; }))
            Fail(u"Class name expected"_qs);
        FObject = node.Name.isEmpty() ? node.ClassName : node.Name;
        // FObject changes while children are read, so the name is kept here and restored after
        // each child.
        const QString objectName = FObject;
        // The null tag stands where the next property name's length byte would be. The loop leaves
        // it unread, and the ReadRaw after the loop steps over it; the children's loop works the
        // same way.
        while (FReader.PeekByte() != vaNull) {
            TFormProperty property;
            property.Where = FReader.Position();
            property.Name = FReader.ReadShortString();
            FProperty = property.Name;
            if (property.Name.isEmpty()) Fail(u"Property name expected"_qs);
            property.Value = ReadValue(0);
            node.Properties.push_back(std::move(property));
            FProperty.clear();
        }
        FReader.ReadRaw(1);
        while (FReader.PeekByte() != vaNull) {
            node.Children.push_back(ReadObject(depth + 1, objects));
            FObject = objectName;
        }
        FReader.ReadRaw(1);
        return node;
    }

    void ExpectEnd() {
        if (FReader.Remaining() != 0)
            Fail(QStringLiteral("%1 bytes after the root object").arg(FReader.Remaining()));
    }

    [[noreturn]] void Fail(const QString& text) const {
        throw TParseError{FReader.Position(), FObject, FProperty, text};
    }

    // ParseBinary uses this and the two names below to describe an EImageError, which carries no
    // place of its own.
    qsizetype Position() const { return FReader.Position(); }
    const QString& ObjectName() const { return FObject; }
    const QString& PropertyName() const { return FProperty; }

private:
    // Looks at the tag without consuming it. The branches for lists, identifiers, Booleans, nil,
    // sets, binary data and collections step over it themselves. The string and number branches
    // leave it in place for the TValueReader method they call.
    TFormValue ReadValue(int32_t depth) {
        if (depth > cMaxFormValueDepth)
            Fail(QStringLiteral("Values nested deeper than %1 levels").arg(cMaxFormValueDepth));
        TFormValue v;
        const uint8_t tag = FReader.PeekByte();
        switch (tag) {
        case vaList: {
            FReader.ReadRaw(1);
            v.Kind = TFormValue::fvList;
            while (FReader.PeekByte() != vaNull) {
                if (v.List.size() >= cMaxFormListItems) Fail(u"Too many list items"_qs);
                v.List.push_back(ReadValue(depth + 1));
            }
            FReader.ReadRaw(1);
            return v;
        }
        case vaIdent:
            FReader.ReadRaw(1);
            v.Kind = TFormValue::fvIdent;
            v.Text = FReader.ReadShortString();
            return v;
        case vaFalse:
        case vaTrue:
            FReader.ReadRaw(1);
            v.Kind = TFormValue::fvBoolean;
            v.Boolean = tag == vaTrue;
            return v;
        case vaNil:
            FReader.ReadRaw(1);
            v.Kind = TFormValue::fvNil;
            return v;
        case vaSet: {
            FReader.ReadRaw(1);
            v.Kind = TFormValue::fvSet;
            for (;;) {
                // The elements are short strings, and an empty one ends the set. No count is
                // stored.
                const QString element = FReader.ReadShortString();
                if (element.isEmpty()) return v;
                if (v.Set.size() >= 256) Fail(u"More than 256 set elements"_qs);
                v.Set.append(element);
            }
        }
        case vaBinary: {
            FReader.ReadRaw(1);
            const int32_t n = FReader.ReadRawInt32();
            // The length comes from the stream, so it is checked against the limit and the bytes
            // left before anything that size is read.
            if (n < 0 || n > cMaxFormStringLength || n > FReader.Remaining())
                Fail(QStringLiteral("Invalid binary length %1").arg(n));
            v.Kind = TFormValue::fvBinary;
            v.Binary = FReader.ReadRaw(n);
            return v;
        }
        case vaCollection: {
            FReader.ReadRaw(1);
            v.Kind = TFormValue::fvCollection;
            const QString property = FProperty;
            while (FReader.PeekByte() != vaNull) {
                if (v.Items.size() >= cMaxFormListItems) Fail(u"Too many collection items"_qs);
                TFormItem item;
                item.Where = FReader.Position();
                const uint8_t next = FReader.PeekByte();
                // An item may begin with an integer in front of its list tag. It is read and
                // dropped; items keep their order in the stream.
                if (next == vaInt8 || next == vaInt16 || next == vaInt32) FReader.ReadInteger();
                if (FReader.ReadRaw(1).at(0) != vaList) Fail(u"A collection item expected"_qs);
                while (FReader.PeekByte() != vaNull) {
                    TFormProperty p;
                    p.Where = FReader.Position();
                    p.Name = FReader.ReadShortString();
                    if (p.Name.isEmpty()) Fail(u"Property name expected"_qs);
                    FProperty = property + u'.' + p.Name;
                    p.Value = ReadValue(depth + 1);
                    item.Properties.push_back(std::move(p));
                    FProperty = property;
                }
                FReader.ReadRaw(1);
                v.Items.push_back(std::move(item));
            }
            FReader.ReadRaw(1);
            return v;
        }
        case vaString:
        case vaLString:
        case vaWString:
        case vaUTF8String:
            v.Kind = TFormValue::fvString;
            v.Text = FReader.ReadString();
            if (v.Text.size() > cMaxFormStringLength) Fail(u"String too long"_qs);
            return v;
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64:
        case vaExtended:
        case vaSingle:
        case vaCurrency:
        case vaDate:
        case vaDouble: {
            const TScriptValue value = FReader.ReadConstant();
            // ReadConstant covers integer and floating formats alike, and the kind of its result
            // decides. What is not an integer, a date or currency included, is kept as a real.
            if (value.Kind() == TScriptValue::vkInteger) {
                v.Kind = TFormValue::fvInteger;
                v.Integer = value.AsInteger();
            } else {
                v.Kind = TFormValue::fvReal;
                v.Real = value.AsReal();
            }
            return v;
        }
        default:
            Fail(QStringLiteral("Invalid value tag %1").arg(tag));
        }
    }

    TValueReader FReader;
    QString FObject;
    QString FProperty;
};

// A name in UTF-8, which every name survives (Latin-1 would turn other letters into "?"),
// cut to the 255 bytes its length byte counts, at a character's start.
QByteArray ShortBytes(const QString& text) {
    // The first byte to be dropped is bytes[255]. While the byte at the cut is a continuation byte
    // the cut moves back, so no character is split. With 254 ASCII letters and one two-byte letter
    // (256 bytes), byte 255 is a continuation, the cut moves to 254, and the last letter is left
    // out whole.
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > 255) {
        qsizetype cut = 255;
        while (cut > 0 && (uint8_t(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    return bytes;
}

// A length byte and then the bytes. ShortBytes keeps the count at 255 or less, so it fits the one
// byte.
void WriteShort(TValueWriter& w, const QString& text) {
    const QByteArray bytes = ShortBytes(text);
    w.WriteRaw(QByteArray(1, static_cast<char>(bytes.size())) + bytes);
}

void WriteTag(TValueWriter& w, uint8_t tag) {
    w.WriteRaw(QByteArray(1, static_cast<char>(tag)));
}

// Declared ahead because values and properties contain each other: a collection's items hold
// properties, and those hold values.
void WriteValue(TValueWriter& w, const TFormValue& v);

// Writes name and value pairs and the null tag that ends them. Objects and collection items share
// this, as both readers' loops stop at that tag.
void WriteProperties(TValueWriter& w, const std::vector<TFormProperty>& properties) {
    for (const TFormProperty& p : properties) {
        WriteShort(w, p.Name);
        WriteValue(w, p.Value);
    }
    WriteTag(w, vaNull);
}

// The counterpart of TBinaryReader::ReadValue: what is written here must be readable there, tag
// for tag. A new kind of value needs a case in both, and in TextFormValue.
void WriteValue(TValueWriter& w, const TFormValue& v) {
    switch (v.Kind) {
    case TFormValue::fvInteger:
        w.WriteInteger(v.Integer);
        return;
    case TFormValue::fvReal:
        w.WriteConstant(TScriptValue(v.Real));
        return;
    case TFormValue::fvString:
        w.WriteString(v.Text);
        return;
    case TFormValue::fvIdent:
        WriteTag(w, vaIdent);
        WriteShort(w, v.Text);
        return;
    case TFormValue::fvBoolean:
        w.WriteBoolean(v.Boolean);
        return;
    case TFormValue::fvNil:
        WriteTag(w, vaNil);
        return;
    case TFormValue::fvSet:
        WriteTag(w, vaSet);
        for (const QString& e : v.Set)
            WriteShort(w, e);
        // The empty name ends the set for the reader. An element with an empty name would end it
        // early.
        WriteShort(w, QString());
        return;
    case TFormValue::fvList:
        WriteTag(w, vaList);
        for (const TFormValue& e : v.List)
            WriteValue(w, e);
        WriteTag(w, vaNull);
        return;
    case TFormValue::fvCollection:
        WriteTag(w, vaCollection);
        // Items are written without the optional leading integer that the reader accepts.
        for (const TFormItem& item : v.Items) {
            WriteTag(w, vaList);
            WriteProperties(w, item.Properties);
        }
        WriteTag(w, vaNull);
        return;
    case TFormValue::fvBinary:
        WriteTag(w, vaBinary);
        w.WriteRawInt32(static_cast<int32_t>(v.Binary.size()));
        w.WriteRaw(v.Binary);
        return;
    }
}

// Writes the object in the order in which ReadObject expects it, children after the properties. An
// inherited object starts with $F1, an inline one with $F4. The flag for a position is not set, so
// a child's place is given by its order alone.
void WriteObject(TValueWriter& w, const TFormObject& node) {
    // A class name of 240 bytes or more has a length byte that reads as the flags: the
    // flags are written before it then, none set.
    if (node.Inherited || node.Inline || ShortBytes(node.ClassName).size() >= 0xF0)
        WriteTag(w, static_cast<uint8_t>(0xF0 | (node.Inherited ? 1 : 0) | (node.Inline ? 4 : 0)));
    WriteShort(w, node.ClassName);
    WriteShort(w, node.Name);
    WriteProperties(w, node.Properties);
    for (const TFormObject& child : node.Children)
        WriteObject(w, child);
    WriteTag(w, vaNull);
}

// ---- applying values

enum TValueClass { tcAny, tcInteger, tcReal, tcString, tcBoolean };

// Sorts a property's type name into the few classes that SetProperty checks values against. A type
// not listed, such as an enumeration, a set or a class, gives tcAny. That means "not known here"
// and not "takes everything", so callers test for those types separately.
TValueClass ClassOfType(const QString& typeName) {
    static const QStringList strings{u"string"_qs,           u"TCaption"_qs,   u"TComponentName"_qs,
                                     u"TFileName"_qs,        u"WideString"_qs, u"TFontName"_qs,
                                     u"TTranslateString"_qs, u"AnsiString"_qs};
    static const QStringList reals{u"Double"_qs, u"Single"_qs,    u"Extended"_qs,
                                   u"Real"_qs,   u"TDateTime"_qs, u"Currency"_qs};
    static const QStringList integers{u"Integer"_qs,   u"Cardinal"_qs,     u"Word"_qs,         u"Byte"_qs,
                                      u"SmallInt"_qs,  u"ShortInt"_qs,     u"Int64"_qs,        u"TColor"_qs,
                                      u"TTabOrder"_qs, u"TModalResult"_qs, u"TFontCharset"_qs, u"LongInt"_qs};
    if (typeName.compare(u"Boolean"_qs, Qt::CaseInsensitive) == 0) return tcBoolean;
    if (strings.contains(typeName, Qt::CaseInsensitive)) return tcString;
    if (reals.contains(typeName, Qt::CaseInsensitive)) return tcReal;
    if (integers.contains(typeName, Qt::CaseInsensitive)) return tcInteger;
    return tcAny;
}

QString KindName(TFormValue::TKind kind) {
    // Indexed by the kind's number, so the order must be that of TFormValue::TKind.
    static const char* names[] = {"an integer", "a real", "a string", "an identifier", "a Boolean",
                                  "nil",        "a set",  "a list",   "a collection",  "binary data"};
    return QString::fromLatin1(names[kind]);
}

// A property waiting for the component called Name. The guarded pointers turn null when the
// waiting component or its root is destroyed, so an entry may outlast its form. Property is a
// plain pointer, so the property's description must live as long as the entry does.
struct TPendingReference {
    QPointer<TComponentAdapter> Target;
    QPointer<TComponentAdapter> Root;
    TPropertyInfo* Property;
    QString Name;
    // An item of a component's collection whose property takes the reference instead of the
    // component itself, kept alive by its value.
    TScriptValue ItemHolder{};
};

// One list for every TCompFiler, created on first use. Entries that a read could not resolve stay
// here after it, so that a form read later can supply the component.
std::vector<TPendingReference>& Pending() {
    static std::vector<TPendingReference> pending;
    return pending;
}

// The component of that name: the root itself, one it owns, else the global finder's.
TComponentAdapter* ResolveName(TComponentAdapter* root, const QString& name) {
    // Without a root, because it was destroyed or none was given, only the global finder is asked.
    if (root && root->ScriptName().compare(name, Qt::CaseInsensitive) == 0) return root;
    if (TComponentAdapter* c = root ? root->FindComponent(name) : nullptr) return c;
    return ScriptableOf(static_cast<QObject*>(FindGlobalComponent(name)));
}

// Returns true when the entry is finished and can be removed: the reference was set, or the
// component that wanted it is gone. False means the name is not known yet and the entry should
// stay.
bool TryResolve(TPendingReference& r) {
    if (!r.Target || !r.Target->Object()) return true;
    TComponentAdapter* found = ResolveName(r.Root, r.Name);
    if (!found) return false;
    std::vector<TScriptValue> args{ObjectToVariant(found)};
    // With an item in the holder its property is set; otherwise the reference goes to the
    // component itself.
    if (TScriptable* item = VariantToObject(r.ItemHolder))
        r.Property->Setter(item, item->ScriptClass(), args);
    else
        r.Property->Setter(r.Target, r.Target->ScriptClass(), args);
    return true;
}

} // namespace

EFilerError::EFilerError(const QString& fileName, int64_t line, int64_t offset, const QString& objectName,
                         const QString& propertyName, const QString& text)
    : Exception(QStringLiteral("Error reading %1%2%3%4: %5")
                    .arg(fileName.isEmpty() ? u"form"_qs : u'"' + fileName + u'"',
                         line >= 0 ? QStringLiteral(" at line %1").arg(line)
                                   : QStringLiteral(" at offset %1").arg(offset),
                         objectName.isEmpty() ? QString() : u", object "_qs + objectName,
                         propertyName.isEmpty() ? QString() : u", property "_qs + propertyName, text))
    , FFileName(fileName)
    , FLine(line)
    , FOffset(offset)
    , FObjectName(objectName)
    , FPropertyName(propertyName)
    , FText(text) {}

// Properties that are skipped on reading, whatever their value and whether or not the class has
// them. The prefix covers names such as ExplicitWidth. Case does not matter.
bool IsDesignerOnlyProperty(const QString& name) {
    static const QStringList names{u"PixelsPerInch"_qs, u"TextHeight"_qs, u"TextWidth"_qs,
                                   u"OldCreateOrder"_qs, u"DesignSize"_qs};
    return names.contains(name, Qt::CaseInsensitive) || name.startsWith(u"Explicit"_qs, Qt::CaseInsensitive);
}

TFormObject TCompFiler::Parse(const QByteArray& stream) const {
    return stream.startsWith(cSignature) ? ParseBinary(stream) : ParseText(stream);
}

TFormObject TCompFiler::ParseText(const QByteArray& stream) const {
    // Checked before the bytes are decoded, so an oversized file costs no second copy in memory.
    if (stream.size() > cMaxFormFileSize)
        throw EFilerError(FileName, 1, -1, QString(), QString(), u"Form file too large"_qs);
    const QString text = DecodeTextFileBytes(stream);
    TTextReader reader(text);
    try {
        int32_t objects = 0;
        TFormObject root = reader.ReadObject(0, objects);
        reader.ExpectEnd();
        return root;
    } catch (const TParseError& e) {
        throw EFilerError(FileName, e.Where, -1, e.Object, e.Property, e.Text);
    }
}

TFormObject TCompFiler::ParseBinary(const QByteArray& stream) const {
    // Repeated here because this method can be called without Parse, and the reader skips the
    // signature without looking at it.
    if (!stream.startsWith(cSignature))
        throw EFilerError(FileName, -1, 0, QString(), QString(), u"Invalid stream format"_qs);
    if (stream.size() > cMaxFormFileSize)
        throw EFilerError(FileName, -1, 0, QString(), QString(), u"Form file too large"_qs);
    // Declared outside the try block, as the handler for EImageError asks it for the position and
    // names it had reached.
    TBinaryReader reader(stream);
    try {
        int32_t objects = 0;
        TFormObject root = reader.ReadObject(0, objects);
        reader.ExpectEnd();
        return root;
    } catch (const TParseError& e) {
        throw EFilerError(FileName, -1, e.Where, e.Object, e.Property, e.Text);
    } catch (const EImageError& e) {
        // A length or tag past the end of the stream.
        throw EFilerError(FileName, -1, reader.Position(), reader.ObjectName(), reader.PropertyName(),
                          e.Message());
    }
}

// Writes the signature and the tree. Node positions and the order numbers of children or items are
// not part of the output.
QByteArray TCompFiler::WriteBinary(const TFormObject& root) {
    TValueWriter w;
    w.WriteRaw(cSignature);
    WriteObject(w, root);
    return w.Data();
}

namespace {

// A string as the text form writes it: printable runs quoted (a quote doubled), every other
// character #-coded, so that line breaks and controls survive a read.
QString TextFormString(const QString& text) {
    if (text.isEmpty()) return u"''"_qs;
    QString out;
    bool quoted = false;
    // "quoted" tells whether a quote is open, and a quote is written at each change between plain
    // and coded characters. For a, line feed, b, quote, c the result is 'a'#10'b''c'. Characters
    // from 127 up are coded too, one UTF-16 unit at a time, which is what ReadCharCode reads back.
    for (const QChar c : text) {
        const bool plain = c.unicode() >= 32 && c.unicode() < 127;
        if (plain != quoted) {
            out += u'\'';
            quoted = plain;
        }
        if (!plain)
            out += u'#' + QString::number(c.unicode());
        else if (c == u'\'')
            out += u"''"_qs;
        else
            out += c;
    }
    if (quoted) out += u'\'';
    return out;
}

void WriteTextProperties(QString& out, const std::vector<TFormProperty>& properties, const QString& indent);

// Gives a value's text without a final line break. The indent is that of the property's own line;
// list elements and items go two spaces deeper, and an item's properties four.
QString TextFormValue(const TFormValue& v, const QString& indent) {
    switch (v.Kind) {
    case TFormValue::fvInteger:
        return QString::number(v.Integer);
    case TFormValue::fvReal: {
        // Seventeen significant digits are enough to get the same double back. A whole number gets
        // ".0", as 2 would otherwise be read back as an integer.
        QString text = QString::number(v.Real, 'g', 17);
        if (!text.contains(u'.') && !text.contains(u'e')) text += u".0"_qs;
        return text;
    }
    case TFormValue::fvString:
        return TextFormString(v.Text);
    case TFormValue::fvIdent:
        return v.Text;
    case TFormValue::fvBoolean:
        return v.Boolean ? u"True"_qs : u"False"_qs;
    case TFormValue::fvNil:
        return u"nil"_qs;
    case TFormValue::fvSet:
        return u'[' + v.Set.join(u", "_qs) + u']';
    case TFormValue::fvList: {
        QString out = u"("_qs;
        for (const TFormValue& e : v.List)
            out += u'\n' + indent + u"  "_qs + TextFormValue(e, indent + u"  "_qs);
        return out + u')';
    }
    case TFormValue::fvCollection: {
        QString out = u"<"_qs;
        for (const TFormItem& item : v.Items) {
            out += u'\n' + indent + u"  item\n"_qs;
            // Each property ends its line, so "end" starts on a new one. The closing ">" follows
            // the last "end" on the same line.
            WriteTextProperties(out, item.Properties, indent + u"    "_qs);
            out += indent + u"  end"_qs;
        }
        return out + u'>';
    }
    case TFormValue::fvBinary:
        return u'{' + QString::fromLatin1(v.Binary.toHex().toUpper()) + u'}';
    }
    return u"nil"_qs;
}

void WriteTextProperties(QString& out, const std::vector<TFormProperty>& properties, const QString& indent) {
    for (const TFormProperty& p : properties)
        out += indent + p.Name + u" = "_qs + TextFormValue(p.Value, indent) + u'\n';
}

// Writes the object's line, its properties, then its children two spaces deeper. Without a name
// only the class is written, which ReadObject understands since no colon follows.
void WriteTextObject(QString& out, const TFormObject& node, const QString& indent) {
    const QString kind = node.Inherited ? u"inherited"_qs : node.Inline ? u"inline"_qs : u"object"_qs;
    out += indent + kind + u' ' + (node.Name.isEmpty() ? QString() : node.Name + u": "_qs) + node.ClassName +
           u'\n';
    WriteTextProperties(out, node.Properties, indent + u"  "_qs);
    for (const TFormObject& child : node.Children)
        WriteTextObject(out, child, indent + u"  "_qs);
    out += indent + u"end\n"_qs;
}

} // namespace

QString FormValueText(const TFormValue& value, const QString& indent) {
    return TextFormValue(value, indent);
}

QByteArray TCompFiler::WriteText(const TFormObject& root) {
    QString out;
    WriteTextObject(out, root, QString());
    // Strings are plain ASCII by now thanks to the # codes, but names are written as they are and
    // may need UTF-8.
    return out.toUtf8();
}

// Parses the whole stream, so damage far behind the class name raises EFilerError here as well.
QString TCompFiler::ReadRootClassName(const QByteArray& stream) const {
    return Parse(stream).ClassName;
}

// Reports an error at the property when one is given, else at the object. Where is a line or an
// offset depending on the stream the tree came from, and FBinary tells which. It must therefore be
// set for the current stream before a tree is applied.
void TCompFiler::Fail(const TFormObject& node, const TFormProperty* property, const QString& text) const {
    const int64_t where = property ? property->Where : node.Where;
    throw EFilerError(FileName, FBinary ? -1 : where, FBinary ? where : -1,
                      node.Name.isEmpty() ? node.ClassName : node.Name, property ? property->Name : QString(),
                      text);
}

TComponentAdapter* TCompFiler::CreateRoot(TClass cls, const QByteArray& stream, QObject* parent) {
    const TFormObject tree = Parse(stream);
    // Set after Parse, which reports its own errors without it, and before the first call of Fail.
    FBinary = stream.startsWith(cSignature);
    TComponentAdapter* root = nullptr;
    try {
        root = CreateComponent(cls, nullptr, parent);
    } catch (const Exception& e) {
        Fail(tree, nullptr, e.Message());
    }
    // Guarded, because the object might already be destroyed when the read fails. Deleting the
    // null pointer then does nothing.
    QPointer<QObject> live = root->Object();
    try {
        ReadInto(root, tree);
    } catch (...) {
        delete live.data();
        throw;
    }
    return root;
}

// Reads into an existing component. On failure ReadInto removes the components it created, but
// values already set on the root stay.
void TCompFiler::ReadInto(TComponentAdapter* root, const QByteArray& stream) {
    const TFormObject tree = Parse(stream);
    FBinary = stream.startsWith(cSignature);
    ReadInto(root, tree);
}

// What one read made, and the names its root's components have (upper case).
struct TCompFiler::TReadState {
    std::vector<TComponentAdapter*> Made;
    std::unordered_set<QString> Names;
    // The components told that they are being read, in reading order.
    std::vector<QPointer<TComponentAdapter>> Reading;
    // Takes the reading mark off each component and empties the list, so a further call would do
    // nothing. It runs on success as well as on failure.
    void EndReading() {
        for (const QPointer<TComponentAdapter>& c : Reading)
            SetComponentReading(c, false);
        Reading.clear();
    }
};

void TCompFiler::ReadInto(TComponentAdapter* root, const TFormObject& tree) {
    TReadState read;
    // Components the root already has count as taken names. In upper case, Button1 and BUTTON1
    // clash.
    for (TComponentAdapter* c : root->Components())
        read.Names.insert(UpperCased(c->ScriptName()));
    std::vector<TComponentAdapter*>& made = read.Made;
    // Entries from this index on belong to this read. Those before it come from earlier reads and
    // are left alone, both on failure and when resolving below.
    const size_t pendingBefore = Pending().size();
    root->Loading = true;
    try {
        Apply(root, root, tree, read, 0);
    } catch (...) {
        read.EndReading();
        // Newest first, so a container goes after what it holds.
        for (auto it = made.rbegin(); it != made.rend(); ++it) {
            QPointer<QObject> object = (*it)->Object();
            delete object.data();
        }
        root->Loading = false;
        // Drops the references this read queued, so that none is set later for a form that failed
        // to load.
        if (Pending().size() > pendingBefore) Pending().resize(pendingBefore);
        throw;
    }
    // The Loading marks of the root and the created components go before containers are fitted and
    // references set, so those steps act on components that count as loaded.
    root->Loading = false;
    for (TComponentAdapter* c : made)
        c->Loading = false;
    read.EndReading();
    // Inner containers first: an outer one fits around their fitted sizes.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (auto* widget = qobject_cast<QWidget*>((*it)->Object())) FitAutoSizeContainer(widget);
    // References to components read later in the file, or to other forms.
    auto& pending = Pending();
    // Erasing moves the next entry to the same index, so the index grows only when an entry stays.
    for (size_t i = pendingBefore; i < pending.size();)
        if (TryResolve(pending[i]))
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
}

// Sets the node's name and properties on the target, then finds or creates each child and applies
// its node in turn. Properties come first, so a holder is already set up when its children are
// created in it. Any failure leaves by an exception, and ReadInto does the cleaning up.
void TCompFiler::Apply(TComponentAdapter* root, TComponentAdapter* target, const TFormObject& node,
                       TReadState& read, int32_t depth) {
    if (!node.Name.isEmpty() && target != root) target->Object()->setObjectName(node.Name);
    if (target == root && !node.Name.isEmpty()) root->Object()->setObjectName(node.Name);
    for (const TFormProperty& p : node.Properties)
        SetProperty(root, target, target, node, p);
    for (const TFormObject& child : node.Children) {
        TComponentAdapter* component = nullptr;
        // An inherited child must exist under the root already; only its properties and children
        // are applied. It is not put in Made, so a failed read does not delete it.
        if (child.Inherited) {
            component = root->FindComponent(child.Name);
            if (!component)
                Fail(child, nullptr, QStringLiteral("Inherited component %1 not found").arg(child.Name));
        } else {
            const TClass cls = FindComponentClassByName(child.ClassName);
            if (!cls) Fail(child, nullptr, QStringLiteral("Class %1 not found").arg(child.ClassName));
            if (!CanCreateComponent(cls))
                Fail(child, nullptr, QStringLiteral("Class %1 cannot be created").arg(child.ClassName));
            // insert reports whether the name was new, so testing and reserving are one step.
            // Children without a name are not checked.
            if (!child.Name.isEmpty() && !read.Names.insert(UpperCased(child.Name)).second)
                Fail(child, nullptr, QStringLiteral("A component named %1 already exists").arg(child.Name));
            // Looks up the class chain for a registered class marked as a control, so a descendant
            // counts as one even if its own entry does not say so.
            bool control = false;
            for (TClass k = cls; k && !control; k = k->ClassParent())
                if (const TComponentClassInfo* i = FindComponentClass(k)) control = i->IsControl;
            // A control goes on the widget of the component that holds it; others on the root.
            QWidget* holder = control ? ControlParentOf(target) : nullptr;
            QObject* parent = holder ? static_cast<QObject*>(holder) : root->Object();
            // For a child that is no control, the nearest class of the holder with an ItemParent
            // function chooses the parent object. If that returns null, the root's object remains
            // the parent.
            if (!control)
                for (TClass k = target->ScriptClass(); k; k = k->ClassParent())
                    if (const TComponentClassInfo* i = FindComponentClass(k); i && i->ItemParent) {
                        if (QObject* into = i->ItemParent(target->Object())) parent = into;
                        break;
                    }
            component = CreateComponent(cls, root, parent);
            // Recorded at once, before the holder takes the component or its properties are set,
            // so that an error in either step still gets it deleted.
            read.Made.push_back(component);
            // Tells the holder about the new component through the nearest class that has
            // HoldItem. This happens before the child's name and properties are applied.
            if (!control)
                for (TClass k = target->ScriptClass(); k; k = k->ClassParent())
                    if (const TComponentClassInfo* i = FindComponentClass(k); i && i->HoldItem) {
                        i->HoldItem(target->Object(), component->Object());
                        break;
                    }
            // A pop-up menu is a window of its own and opens only when asked; a control its
            // holder hid on purpose (a page control's sheet other than the shown page) stays
            // as the holder left it.
            if (auto* w = qobject_cast<QWidget*>(component->Object());
                w && !w->isWindow() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide))
                w->show();
        }
        // Both marks are set before the child's properties, so setters run with the component
        // marked as loading.
        component->Loading = true;
        SetComponentReading(component, true);
        read.Reading.emplace_back(component);
        Apply(root, component, child, read, depth + 1);
    }
}

// Fills a collection that does not offer TFormItemsTarget through its script methods: Clear if
// there is one, then one Add for each item. Both are used only when they take no parameters. A
// property without an object, or whose object lacks such an Add, is reported as no collection.
void TCompFiler::ReadItemsByAdd(TComponentAdapter* root, TComponentAdapter* component,
                                const TFormObject& node, const TFormProperty& property, TScriptable* items) {
    // The leading colons select the global lookup of script methods. Inside this class the plain
    // name means the member that SetEventSlot calls to find a handler's code.
    TMethodInfo* add = items ? ::FindMethod(items->ScriptClass(), u"Add"_qs) : nullptr;
    if (!add || add->ParamCount() != 0)
        Fail(node, &property, QStringLiteral("Property %1 is no collection").arg(property.Name));
    std::vector<TScriptValue> none;
    try {
        if (TMethodInfo* clear = ::FindMethod(items->ScriptClass(), u"Clear"_qs);
            clear && clear->ParamCount() == 0)
            clear->Adapter()(items, items->ScriptClass(), none);
    } catch (const Exception& e) {
        Fail(node, &property, e.Message());
    }
    for (const TFormItem& item : property.Value.Items) {
        TScriptValue made;
        try {
            made = add->Adapter()(items, items->ScriptClass(), none);
        } catch (const Exception& e) {
            Fail(node, &property, e.Message());
        }
        if (!VariantToObject(made))
            Fail(node, &property, QStringLiteral("Property %1 made no item").arg(property.Name));
        // The value returned by Add is passed on whole, not just the object in it, as a reference
        // queued for the item needs it to keep the item alive.
        ApplyItem(root, component, node, property, item, made);
    }
}

// Stores a handler in the component's slot. nil clears the slot and an identifier names the
// method; any other kind is an error. In ScriptMode only the name and the root are recorded.
// Otherwise the code address is looked up at once, and a method that cannot be found is an error.
void TCompFiler::SetEventSlot(TComponentAdapter* root, TComponentAdapter* holder, const TFormObject& node,
                              const TFormProperty& property, const QString& event) {
    const TFormValue& value = property.Value;
    TMethodPointer& slot = holder->EventSlot(event);
    if (value.Kind == TFormValue::fvNil) {
        slot = TMethodPointer();
        return;
    }
    if (value.Kind != TFormValue::fvIdent)
        Fail(node, &property,
             QStringLiteral("A method name expected but %1 found").arg(KindName(value.Kind)));
    slot.Name = value.Text;
    slot.Data = root;
    if (!ScriptMode) {
        if (!FindMethod) Fail(node, &property, QStringLiteral("Method %1 not found").arg(value.Text));
        slot.Code = FindMethod(value.Text);
        if (!slot.Code) Fail(node, &property, QStringLiteral("Method %1 not found").arg(value.Text));
    }
}

// Sets one item's properties. Each is tried as an event of the component the item speaks for, then
// as a component reference, and goes to SetProperty otherwise.
void TCompFiler::ApplyItem(TComponentAdapter* root, TComponentAdapter* component, const TFormObject& node,
                           const TFormProperty& property, const TFormItem& item, const TScriptValue& made) {
    TScriptable* object = VariantToObject(made);
    for (const TFormProperty& ip : item.Properties) {
        if (IsDesignerOnlyProperty(ip.Name)) continue;
        if (auto* events = dynamic_cast<TFormItemEvents*>(object)) {
            TComponentAdapter* holder = events->EventComponent();
            if (holder && !FindPublishedEvent(holder->ScriptClass(), ip.Name).isEmpty()) {
                SetEventSlot(root, holder, node, ip, ip.Name);
                continue;
            }
        }
        // A dotted name ("NormalSignal.Color") sets a property of an object the item holds.
        const QString first = ip.Name.section(QLatin1Char('.'), 0, 0);
        // The lengths differ exactly when there is a dot: "NormalSignal" has 12 characters,
        // "NormalSignal.Color" 18. For a dotted name the first part is only read, so it needs no
        // setter.
        const bool dotted = first.size() != ip.Name.size();
        TPropertyInfo* itemProperty = FindProperty(object->ScriptClass(), first);
        if (!itemProperty || (!dotted && !itemProperty->Setter))
            Fail(node, &property,
                 QStringLiteral("Property %1 of a collection item does not exist").arg(ip.Name));
        if (!dotted && ip.Value.Kind == TFormValue::fvIdent && FindClassByName(itemProperty->TypeName) &&
            ClassOfType(itemProperty->TypeName) == tcAny) {
            // Queued here with the item's value in the entry, since SetProperty queues references
            // for components only. TryResolve then calls the setter on the item.
            Pending().push_back({component, root, itemProperty, ip.Value.Text, made});
            continue;
        }
        SetProperty(root, component, object, node, ip);
    }
}

// Sets one property on the target, or on an object reached from it by a dotted path. The component
// stays the one the file names, while the target may be an item of its collection. The order of
// the tests matters: events and string lists come before the property lookup, collections before
// the setter is demanded.
void TCompFiler::SetProperty(TComponentAdapter* root, TComponentAdapter* component, TScriptable* target,
                             const TFormObject& node, const TFormProperty& property) {
    if (IsDesignerOnlyProperty(property.Name)) return;
    const QStringList path = property.Name.split(QLatin1Char('.'));
    TClass cls = target->ScriptClass();
    // A component that is no control (an image list, a link manager) keeps the place the
    // designer showed it at as Left and Top: a design position, nothing to set.
    if (path.size() == 1 && !FindProperty(cls, property.Name) &&
        (property.Name.compare(u"Left"_qs, Qt::CaseInsensitive) == 0 ||
         property.Name.compare(u"Top"_qs, Qt::CaseInsensitive) == 0))
        return;
    // The objects on the path, kept alive to its end: a property may hand out a new object
    // that only the value owns.
    std::vector<TScriptValue> holders;
    // Walks all parts but the last. For "Font.Color" it reads Font through its getter, makes that
    // object the target and leaves Color as the name to set.
    for (qsizetype i = 0; i + 1 < path.size(); ++i) {
        TPropertyInfo* p = FindProperty(cls, path[i]);
        if (!p) Fail(node, &property, QStringLiteral("Property %1 does not exist").arg(path[i]));
        std::vector<TScriptValue> none;
        TScriptable* held = nullptr;
        try {
            holders.push_back(p->Getter(target, cls, none));
            held = VariantToObject(holders.back());
        } catch (const Exception& e) {
            Fail(node, &property, e.Message());
        }
        if (!held) Fail(node, &property, QStringLiteral("Property %1 holds no object").arg(path[i]));
        target = held;
        cls = held->ScriptClass();
    }
    const QString name = path.back();
    const TFormValue& value = property.Value;

    // An event: its handler's name, bound later to the script procedure of that name.
    if (target == component && !FindPublishedEvent(cls, name).isEmpty()) {
        SetEventSlot(root, component, node, property, name);
        return;
    }
    // The lines of a string list.
    if (auto* strings = dynamic_cast<TScriptStrings*>(target);
        strings && name.compare(u"Strings"_qs, Qt::CaseInsensitive) == 0) {
        if (value.Kind != TFormValue::fvList)
            Fail(node, &property, QStringLiteral("A list expected but %1 found").arg(KindName(value.Kind)));
        QStringList lines;
        for (const TFormValue& e : value.List) {
            if (e.Kind != TFormValue::fvString)
                Fail(node, &property, QStringLiteral("A string expected but %1 found").arg(KindName(e.Kind)));
            lines.append(e.Text);
        }
        // Set only after each element has proved to be a string, so a bad one leaves the list as
        // it was.
        strings->Set(lines);
        return;
    }
    TPropertyInfo* p = FindProperty(cls, name);
    if (!p) Fail(node, &property, QStringLiteral("Property %1 does not exist").arg(name));
    if (value.Kind == TFormValue::fvCollection) {
        std::vector<TScriptValue> none;
        const TScriptValue holder = p->Getter(target, cls, none);
        auto* collection = dynamic_cast<TFormItemsTarget*>(VariantToObject(holder));
        if (!collection) {
            ReadItemsByAdd(root, component, node, property, VariantToObject(holder));
            return;
        }
        // The items in the file replace those already there, such as ones a constructor made, and
        // are not added to them.
        collection->ClearItems();
        for (const TFormItem& item : value.Items)
            ApplyItem(root, component, node, property, item, ObjectToVariant(collection->AddItem()));
        return;
    }
    // Tested only now, because a collection is filled through its getter and may well be
    // read-only.
    if (!p->Setter) Fail(node, &property, QStringLiteral("Property %1 is read-only").arg(name));
    const QString& type = p->TypeName;
    TScriptValue converted;
    // Fail throws, so a case that calls this does not go on to the conversion behind it.
    const auto wrongKind = [&] {
        Fail(node, &property,
             QStringLiteral("Invalid property value: %1 given for %2 of type %3")
                 .arg(KindName(value.Kind), name, type));
    };
    switch (value.Kind) {
    case TFormValue::fvIdent: {
        // The type decides what an identifier means: an element of an enumeration, else a
        // component if the type is a class, else a registered constant.
        if (IsEnumType(type)) {
            const int32_t ordinal = EnumOrdinal(type, value.Text);
            if (ordinal < 0)
                Fail(node, &property,
                     QStringLiteral("Invalid property value %1 for %2").arg(value.Text, type));
            converted = TScriptValue(int64_t{ordinal});
        } else if (FindClassByName(type) && ClassOfType(type) == tcAny) {
            // A component reference: resolved once every component is read.
            if (auto* targetComponent = dynamic_cast<TComponentAdapter*>(target))
                Pending().push_back({targetComponent, root, p, value.Text});
            return;
        } else if (TRegisteredConstInfo* c = FindConstant(value.Text)) {
            converted = c->Value;
        } else {
            Fail(node, &property, QStringLiteral("Invalid property value %1").arg(value.Text));
        }
        break;
    }
    case TFormValue::fvSet: {
        const QString element = SetElementType(type);
        if (element.isEmpty()) wrongKind();
        // Each element sets the bit of its ordinal, so elements 0 and 2 give 5 and an empty set
        // gives 0. Ordinals stop at 62 to keep the sign bit of the 64-bit value clear.
        int64_t bits = 0;
        for (const QString& e : value.Set) {
            const int32_t ordinal = EnumOrdinal(element, e);
            if (ordinal < 0 || ordinal > 62)
                Fail(node, &property, QStringLiteral("Invalid set element %1 for %2").arg(e, type));
            bits |= int64_t{1} << ordinal;
        }
        converted = TScriptValue(bits);
        break;
    }
    case TFormValue::fvInteger:
        // An integer is accepted for a real property too, as the text form may write 3 where 3.0
        // is meant. An enumeration needs its element's name.
        if (ClassOfType(type) == tcString || ClassOfType(type) == tcBoolean || IsEnumType(type)) wrongKind();
        converted = TScriptValue(value.Integer);
        break;
    case TFormValue::fvReal:
        if (ClassOfType(type) != tcReal && ClassOfType(type) != tcAny) wrongKind();
        // An infinity or NaN is refused here, before a setter can see it.
        if (!std::isfinite(value.Real)) Fail(node, &property, u"Invalid real number"_qs);
        converted = TScriptValue(value.Real);
        break;
    case TFormValue::fvString:
        if (ClassOfType(type) != tcString && ClassOfType(type) != tcAny) wrongKind();
        converted = TScriptValue(value.Text);
        break;
    case TFormValue::fvBoolean:
        if (ClassOfType(type) != tcBoolean && ClassOfType(type) != tcAny) wrongKind();
        converted = TScriptValue(value.Boolean);
        break;
    case TFormValue::fvNil:
        converted = TScriptValue::Null();
        break;
    case TFormValue::fvBinary:
        if (ClassOfType(type) != tcAny) wrongKind();
        // Latin-1 maps each byte to the character with the same code, so the setter can get the
        // bytes back from the string unchanged.
        converted = TScriptValue(QString::fromLatin1(value.Binary));
        break;
    case TFormValue::fvList: {
        if (type.compare(u"TStrings"_qs, Qt::CaseInsensitive) != 0) wrongKind();
        TScriptArray items;
        for (const TFormValue& e : value.List)
            items.push_back(TScriptValue(e.Text));
        converted = TScriptValue(std::move(items));
        break;
    }
    // Collections were handled above and have returned by now; the case keeps the switch complete.
    case TFormValue::fvCollection:
        wrongKind();
    }
    // An exception from a setter says nothing about the form, so it is raised again with the file,
    // place, object and property added.
    try {
        std::vector<TScriptValue> args{converted};
        p->Setter(target, cls, args);
    } catch (const Exception& e) {
        Fail(node, &property, e.Message());
    }
}

// Tries every waiting reference again, whichever read queued it. It is of use once another form
// exists whose components may be the ones named. Names still unknown stay in the list.
void ResolvePendingReferences() {
    auto& pending = Pending();
    for (size_t i = 0; i < pending.size();)
        if (TryResolve(pending[i]))
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
}

int32_t PendingReferenceCount() {
    auto& pending = Pending();
    // Entries whose component has been destroyed are removed first, so the count covers only
    // references that something still waits for. No attempt is made to resolve them here.
    std::erase_if(pending, [](const TPendingReference& r) { return !r.Target; });
    return static_cast<int32_t>(pending.size());
}
