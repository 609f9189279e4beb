/*
 * Keeps a list of name and value pairs whose names are unique regardless of letter case, and
 * stores it as UTF-8 text. The first line holds the class name, and each further line one item as
 * name=value. Escaping keeps line breaks and "=" inside the values from being taken for structure,
 * so what is saved can be read back unchanged. Streams and files use the same text, and loading
 * replaces the list only once the whole text has been accepted.
 */
#include "rtl/script/DCNamedItems.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>

#include "platform/AtomicFile.h"

namespace {

// Line breaks would split an item, and the loader cuts a CR at a line's end, so both are written
// as letters behind a backslash. The name "a=b" with the value "c" becomes "a\=b=c".
QString Escape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\':
            out += u"\\\\";
            break;
        case u'\n':
            out += u"\\n";
            break;
        case u'\r':
            out += u"\\r";
            break;
        case u'=':
            out += u"\\=";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Does not return, so callers need no code behind it for the failed case.
[[noreturn]] void BadLine(int32_t line, const QString& why) {
    throw EDCNamedItemsError(QStringLiteral("Named items, line %1: %2").arg(line).arg(why));
}

// Reads escaped text from position up to an unescaped "=" (when stopAtEquals) or the end.
QString Unescape(const QString& line, qsizetype& position, bool stopAtEquals, int32_t lineNo) {
    QString out;
    while (position < line.size()) {
        const QChar c = line[position];
        // The position stays on the "=", which tells the caller that one was found. For "a\=b=c"
        // the result is "a=b" and the position 4.
        if (c == u'=' && stopAtEquals) return out;
        ++position;
        if (c != u'\\') {
            out += c;
            continue;
        }
        // Checked before the next character is read, which would otherwise lie beyond the line.
        if (position >= line.size()) BadLine(lineNo, QStringLiteral("\"\\\" at the end of the line"));
        switch (line[position++].unicode()) {
        case u'\\':
            out += u'\\';
            break;
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'=':
            out += u'=';
            break;
        default:
            BadLine(lineNo, QStringLiteral("unknown escape \"\\%1\"").arg(line[position - 1]));
        }
    }
    return out;
}

// The key under which names that differ only in letter case meet: each code point folded
// as QString::compare(..., Qt::CaseInsensitive) folds it.
QString NameKey(const QString& name) {
    // Works on whole code points, so that letters stored as surrogate pairs are folded too. The
    // keys have to agree with the comparison in IndexOf, or loading would accept names that Add
    // refuses.
    QList<uint> points = name.toUcs4();
    for (uint& point : points)
        point = QChar::toCaseFolded(char32_t(point));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), points.size());
}

} // namespace

void TDCNamedItems::CheckName(const QString& name) {
    if (name.isEmpty()) throw EDCNamedItemsError(QStringLiteral("A named item needs a name"));
}

TDCNamedItem& TDCNamedItems::Add(const QString& name, const QString& value) {
    CheckName(name);
    if (IndexOf(name) >= 0) throw EDCNamedItemsError(QStringLiteral("Duplicate name: \"%1\"").arg(name));
    FItems.push_back(TDCNamedItem{name, value});
    // The caller gets the item itself, not a copy. A name changed through it is not checked for
    // repeats; Rename does that.
    return FItems.back();
}

int32_t TDCNamedItems::IndexOf(const QString& name) const {
    // Searches from the front and answers -1 if no name matches; Find and Remove build on that.
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int32_t>(i);
    return -1;
}

TDCNamedItem* TDCNamedItems::Find(const QString& name) {
    const int32_t index = IndexOf(name);
    return index < 0 ? nullptr : &FItems[index];
}

const TDCNamedItem* TDCNamedItems::Find(const QString& name) const {
    const int32_t index = IndexOf(name);
    return index < 0 ? nullptr : &FItems[index];
}

TDCNamedItem& TDCNamedItems::ItemByName(const QString& name) {
    if (TDCNamedItem* item = Find(name)) return *item;
    throw EDCNamedItemsError(QStringLiteral("No item named \"%1\"").arg(name));
}

void TDCNamedItems::Rename(int32_t index, const QString& name) {
    // The index is checked here, before anything else is looked at.
    TDCNamedItem& item = (*this)[index];
    CheckName(name);
    const int32_t other = IndexOf(name);
    // A match at the same index is the item itself, so "foo" may be renamed to "Foo".
    if (other >= 0 && other != index)
        throw EDCNamedItemsError(QStringLiteral("Duplicate name: \"%1\"").arg(name));
    item.Name = name;
}

void TDCNamedItems::Delete(int32_t index) {
    (void)(*this)[index];
    // The access above serves only for its range check: erasing at an index outside the list would
    // be undefined.
    FItems.erase(FItems.begin() + index);
}

bool TDCNamedItems::Remove(const QString& name) {
    const int32_t index = IndexOf(name);
    if (index < 0) return false;
    FItems.erase(FItems.begin() + index);
    return true;
}

TDCNamedItem& TDCNamedItems::operator[](int32_t index) {
    if (index < 0 || index >= Count())
        throw EDCNamedItemsError(QStringLiteral("Named item index out of bounds (%1)").arg(index));
    return FItems[index];
}

const TDCNamedItem& TDCNamedItems::operator[](int32_t index) const {
    // Shares the range check of the other operator, which changes nothing itself, so casting the
    // const away has no effect on the list.
    return const_cast<TDCNamedItems&>(*this)[index];
}

QByteArray TDCNamedItems::SaveToText() const {
    QString text = ClassName() + u'\n';
    // Each item ends with a line break, the last one too; LoadFromText drops the empty piece this
    // leaves.
    for (const TDCNamedItem& item : FItems)
        text += Escape(item.Name) + u'=' + Escape(item.Value) + u'\n';
    return text.toUtf8();
}

void TDCNamedItems::LoadFromText(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The explicit QString makes the decoding happen here. The decoder's result is converted only
    // on assignment, and hasError would have nothing to report before that.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        throw EDCNamedItemsError(QStringLiteral("Named items: the text is not valid UTF-8"));
    QStringList lines = text.split(u'\n');
    // The final line break leaves an empty last piece; a CR before a LF is a line's end.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    if (lines.isEmpty() || lines[0] != ClassName())
        BadLine(1, QStringLiteral("expected \"%1\"").arg(ClassName()));

    // Repeats are found through a set of keys, so a long list loads in linear time.
    TDCNamedItems loaded;
    QSet<QString> keys;
    keys.reserve(lines.size());
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int32_t lineNo = static_cast<int32_t>(i + 1);
        const QString& line = lines[i];
        qsizetype position = 0;
        const QString name = Unescape(line, position, true, lineNo);
        // Unescape ran to the end without meeting a bare "=". An empty value passes: for "abc="
        // the position is 3 and the size 4. An empty line fails here.
        if (position >= line.size()) BadLine(lineNo, QStringLiteral("no \"=\" after the name"));
        ++position;
        const QString value = Unescape(line, position, false, lineNo);
        if (name.isEmpty()) BadLine(lineNo, QStringLiteral("empty name"));
        const QString key = NameKey(name);
        if (keys.contains(key)) BadLine(lineNo, QStringLiteral("duplicate name \"%1\"").arg(name));
        keys.insert(key);
        loaded.FItems.push_back(TDCNamedItem{name, value});
    }
    // Reached only when every line was good. An error thrown earlier leaves the old items
    // untouched.
    FItems = std::move(loaded.FItems);
}

bool TDCNamedItems::SaveToStream(QIODevice& stream, int32_t format) const {
    // Both known formats write the same text; an unknown one is refused before anything is
    // written.
    if (format != nifBinary && format != nifText) return false;
    const QByteArray text = SaveToText();
    // A short write and the -1 of a failed one both give false.
    return stream.write(text) == text.size();
}

void TDCNamedItems::SaveToFile(const QString& fileName, int32_t format) const {
    if (format != nifBinary && format != nifText)
        throw EDCNamedItemsError(QStringLiteral("Unknown format %1 for \"%2\"").arg(format).arg(fileName));
    SaveFileAtomically(fileName, SaveToText());
}

void TDCNamedItems::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EDCNamedItemsError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading breaks off, so the error has to be asked for
    // separately; otherwise a cut text would be parsed.
    if (file.error() != QFileDevice::NoError)
        throw EDCNamedItemsError(QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
    try {
        LoadFromText(bytes);
    } catch (const EDCNamedItemsError& e) {
        // Adds the file's name to the message, which so far tells only the line and the reason.
        throw EDCNamedItemsError(QStringLiteral("%1 (in \"%2\")").arg(e.Message(), fileName));
    }
}
