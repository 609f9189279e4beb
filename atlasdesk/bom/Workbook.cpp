/*
 * Reads a zipped spreadsheet package into an in-memory workbook, lets callers edit it, writes it
 * out as a new package and paints it page by page. Reading goes from zip entries through libxml2
 * trees to sheets of cells kept by row and column, each cell carrying an index into one style
 * table shared by the whole book. Saving turns styles, strings and sheets into XML texts and zips
 * them in memory. The package is built from the model alone, so what Read does not take up, such
 * as a cell's formula, is absent from a saved file.
 */
#include "atlasdesk/bom/Workbook.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <QFileInfo>
#include <QHash>
#include <QPagedPaintDevice>
#include <QPainter>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <zip.h>

#include "platform/AtomicFile.h"

namespace atlasdesk {

namespace {

// The first entries of the legacy colour palette that "indexed" colours name.
constexpr uint32_t cIndexedColors[] = {
    0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF,
    0xFF000000, 0xFFFFFFFF, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFFFF00FF, 0xFF00FFFF,
    0xFF800000, 0xFF008000, 0xFF000080, 0xFF808000, 0xFF800080, 0xFF008080, 0xFFC0C0C0, 0xFF808080,
    0xFF9999FF, 0xFF993366, 0xFFFFFFCC, 0xFFCCFFFF, 0xFF660066, 0xFFFF8080, 0xFF0066CC, 0xFFCCCCFF,
    0xFF000080, 0xFFFF00FF, 0xFFFFFF00, 0xFF00FFFF, 0xFF800080, 0xFF800000, 0xFF008080, 0xFF0000FF,
    0xFF00CCFF, 0xFFCCFFFF, 0xFFCCFFCC, 0xFFFFFF99, 0xFF99CCFF, 0xFFFF99CC, 0xFFCC99FF, 0xFFFFCC99,
    0xFF3366FF, 0xFF33CCCC, 0xFF99CC00, 0xFFFFCC00, 0xFFFF9900, 0xFFFF6600, 0xFF666699, 0xFF969696,
    0xFF003366, 0xFF339966, 0xFF003300, 0xFF333300, 0xFF993300, 0xFF993366, 0xFF333399, 0xFF333333};

// ---- reading

struct TXmlDocCloser {
    // Frees the whole tree at once. Every xmlNode pointer taken from a document dies with it, so
    // the TXmlDocPtr must stay in scope while its nodes are walked.
    void operator()(xmlDoc* Doc) const { xmlFreeDoc(Doc); }
};
using TXmlDocPtr = std::unique_ptr<xmlDoc, TXmlDocCloser>;

// libxml2 hands out a copy that the caller must release with xmlFree. The lookup goes by the local
// name whatever the namespace, which is how "id" finds the "r:id" of a sheet. A missing attribute
// gives an empty text, as an empty one does; HasAttr tells the two apart.
QString Attr(xmlNode* Node, const char* Name) {
    xmlChar* value = xmlGetProp(Node, reinterpret_cast<const xmlChar*>(Name));
    if (!value) return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool HasAttr(xmlNode* Node, const char* Name) {
    return xmlHasProp(Node, reinterpret_cast<const xmlChar*>(Name)) != nullptr;
}

// Compares the local name only, so a file that writes its elements with a namespace prefix is read
// the same way. The type test skips text and comment nodes between elements.
bool Is(xmlNode* Node, const char* Name) {
    return Node->type == XML_ELEMENT_NODE &&
           xmlStrcmp(Node->name, reinterpret_cast<const xmlChar*>(Name)) == 0;
}

// Visits direct children only. A null parent is accepted, so a call such as EachChild(Child(root,
// "fonts"), ...) does nothing when the optional section is missing.
template <typename F> void EachChild(xmlNode* Node, const char* Name, F&& Visit) {
    if (!Node) return;
    for (xmlNode* c = Node->children; c; c = c->next)
        if (Is(c, Name)) Visit(c);
}

xmlNode* Child(xmlNode* Node, const char* Name) {
    if (!Node) return nullptr;
    for (xmlNode* c = Node->children; c; c = c->next)
        if (Is(c, Name)) return c;
    return nullptr;
}

// Gathers the text of the node and all nodes beneath it; like Attr, it must free the copy it
// receives.
QString Content(xmlNode* Node) {
    xmlChar* value = xmlNodeGetContent(Node);
    if (!value) return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool TrueAttr(xmlNode* Node, const char* Name) {
    const QString v = Attr(Node, Name);
    return v == QLatin1String("1") || v == QLatin1String("true");
}

// The first attribute present wins, in the order of the list. Kind keeps the attribute's name and
// Value its raw text, so ColorXml can write the colour back in the form it was read; turning it
// into a number waits until Argb. A null node gives an unset colour.
TWorkbookColor ReadColor(xmlNode* Node) {
    TWorkbookColor color;
    if (!Node) return color;
    for (const char* kind : {"rgb", "theme", "indexed", "auto"})
        if (HasAttr(Node, kind)) {
            color.Kind = QLatin1String(kind);
            color.Value = Attr(Node, kind);
            break;
        }
    return color;
}

} // namespace

// The parts of a package, from its zip archive or given by name.
class TWorkbookPackageReader {
public:
    TWorkbookPackageReader(const QByteArray& Data, const QString& Name)
        : FName(Name) {
        zip_error_t error;
        zip_error_init(&error);
        // The 0 before the error argument tells libzip not to free the buffer. The archive reads
        // straight from Data, so the caller's bytes must outlive this reader.
        zip_source_t* source =
            zip_source_buffer_create(Data.constData(), zip_uint64_t(Data.size()), 0, &error);
        if (source) FArchive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!FArchive) {
            // The source belongs to the caller only as long as opening failed. After a successful
            // open the archive owns it, and freeing it here as well would be a double free.
            if (source) zip_source_free(source);
            zip_error_fini(&error);
            throw EWorkbookError(QStringLiteral("\"%1\" is no workbook package").arg(Name));
        }
        zip_error_fini(&error);
    }
    // The parts given by name, as a package would hold them.
    TWorkbookPackageReader(const QHash<QString, QByteArray>& Parts, const QString& Name)
        : FName(Name)
        , FParts(&Parts) {}
    ~TWorkbookPackageReader() {
        // Discarding closes the archive without trying to write anything, which suits one opened
        // for reading.
        if (FArchive) zip_discard(FArchive);
    }
    TWorkbookPackageReader(const TWorkbookPackageReader&) = delete;
    TWorkbookPackageReader& operator=(const TWorkbookPackageReader&) = delete;

    bool Has(const QString& Entry) const {
        return zip_name_locate(FArchive, Entry.toUtf8().constData(), 0) >= 0;
    }
    QByteArray Read(const QString& Entry) const {
        if (FParts) {
            const auto part = FParts->constFind(Entry);
            if (part == FParts->constEnd())
                throw EWorkbookError(QStringLiteral("\"%1\" has no part \"%2\"").arg(FName, Entry));
            return *part;
        }
        // The size in the entry's record is meaningful only when its flag is set in "valid". An
        // entry without it is treated as absent, since the buffer below is sized from it.
        zip_stat_t stat;
        if (zip_stat(FArchive, Entry.toUtf8().constData(), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            throw EWorkbookError(QStringLiteral("\"%1\" has no part \"%2\"").arg(FName, Entry));
        // Parts of a workbook are small; a claimed size past this is a damaged package.
        if (stat.size > (zip_uint64_t(256) << 20))
            throw EWorkbookError(QStringLiteral("The part \"%2\" of \"%1\" is too large").arg(FName, Entry));
        zip_file_t* file = zip_fopen(FArchive, Entry.toUtf8().constData(), 0);
        if (!file) throw EWorkbookError(QStringLiteral("\"%1\" has no part \"%2\"").arg(FName, Entry));
        QByteArray data(qsizetype(stat.size), '\0');
        const zip_int64_t got = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        // A short read counts as failure too. The buffer was filled with zero bytes, and accepting
        // it would pass those off as content.
        if (got < 0 || zip_uint64_t(got) != stat.size)
            throw EWorkbookError(
                QStringLiteral("The part \"%2\" of \"%1\" cannot be read").arg(FName, Entry));
        return data;
    }
    // The tree keeps its own copies of the text, so the raw bytes can go when this returns. For
    // archive parts the limit of 256 MiB in Read keeps the size within the int that libxml2 takes.
    // A document without a root element is refused, so callers can use the root without a null
    // check.
    TXmlDocPtr Xml(const QString& Entry) const {
        const QByteArray data = Read(Entry);
        TXmlDocPtr doc(xmlReadMemory(data.constData(), int(data.size()), nullptr, nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
        if (!doc || !xmlDocGetRootElement(doc.get()))
            throw EWorkbookError(QStringLiteral("The part \"%2\" of \"%1\" is no XML").arg(FName, Entry));
        return doc;
    }

private:
    QString FName;
    zip_t* FArchive = nullptr;
    // Points at the caller's table, which must outlive the reader. When set, Read takes the bytes
    // from it and leaves the archive alone.
    const QHash<QString, QByteArray>* FParts = nullptr;
};

namespace {

// A style of "none" becomes empty, so there is a single form for an edge without a line. EdgeXml
// and Paint both test for the empty style.
TWorkbookBorderEdge ReadEdge(xmlNode* Border, const char* Name) {
    TWorkbookBorderEdge edge;
    xmlNode* node = Child(Border, Name);
    if (!node) return edge;
    edge.Style = Attr(node, "style");
    if (edge.Style == QLatin1String("none")) edge.Style.clear();
    edge.Color = ReadColor(Child(node, "color"));
    return edge;
}

// Resolved a relationship target against the folder of the part that names it.
QString PartPath(const QString& Target) {
    // A leading slash counts from the package root and the rest from the "xl" folder:
    // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both give
    // "xl/worksheets/sheet1.xml".
    if (Target.startsWith(u'/')) return Target.mid(1);
    return QStringLiteral("xl/") + Target;
}

// Row and column numbers past the format's limits are a damaged file.
constexpr int32_t cMaxRow = 1048576;
// The last column is XFD: 24 * 676 + 6 * 26 + 4 = 16384. CellAt, ParseCellReference and the column
// ranges in Read hold to these limits.
constexpr int32_t cMaxColumn = 16384;

// ---- writing

QString Escaped(const QString& Text) {
    QString out;
    out.reserve(Text.size() + 8);
    for (const QChar c : Text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        // Line breaks and tabs go out as character references, because an XML parser turns a raw
        // carriage return into a line feed and, inside attributes, each of these characters into a
        // space.
        case '\r':
            out += QLatin1String("&#13;");
            break;
        case '\t':
            out += QLatin1String("&#9;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        default:
            // Characters XML 1.0 cannot carry are left out, so every file stays readable.
            if (c.unicode() >= 0x20 || c.unicode() == 0) {
                if (c.unicode() != 0) out += c;
            }
        }
    }
    return out;
}

QString ColorXml(const char* Element, const TWorkbookColor& Color) {
    // An unset colour yields no element at all, so callers can add the result unconditionally. The
    // three texts go into one arg call, which replaces them together; a percent sign inside a
    // value is then not taken for a placeholder.
    if (!Color.IsSet()) return QString();
    return QStringLiteral("<%1 %2=\"%3\"/>").arg(QLatin1String(Element), Color.Kind, Escaped(Color.Value));
}

// The text doubles as the key under which SaveToData interns the font, so equal fonts must give
// identical text. "single" is written as a bare element, which Read turns back into "single".
QString FontXml(const TWorkbookFont& Font) {
    QString s = QStringLiteral("<font>");
    if (Font.Bold) s += QLatin1String("<b/>");
    if (Font.Italic) s += QLatin1String("<i/>");
    if (!Font.Underline.isEmpty())
        s += Font.Underline == QLatin1String("single")
                 ? QStringLiteral("<u/>")
                 : QStringLiteral("<u val=\"%1\"/>").arg(Escaped(Font.Underline));
    s += QStringLiteral("<sz val=\"%1\"/>").arg(Font.Size);
    s += ColorXml("color", Font.Color);
    s += QStringLiteral("<name val=\"%1\"/></font>").arg(Escaped(Font.Name));
    return s;
}

QString FillXml(const TWorkbookStyle& Style) {
    // This text must stay identical to the first fill that SaveToData adds, so that styles without
    // a fill land on index 0.
    if (Style.FillPattern.isEmpty())
        return QStringLiteral("<fill><patternFill patternType=\"none\"/></fill>");
    return QStringLiteral("<fill><patternFill patternType=\"%1\">%2</patternFill></fill>")
        .arg(Escaped(Style.FillPattern), ColorXml("fgColor", Style.FillColor));
}

QString EdgeXml(const char* Name, const TWorkbookBorderEdge& Edge) {
    // An edge without a line still gets its empty element, so a border text always lists its four
    // sides in the same order.
    if (Edge.Style.isEmpty()) return QStringLiteral("<%1/>").arg(QLatin1String(Name));
    return QStringLiteral("<%1 style=\"%2\">%3</%1>")
        .arg(QLatin1String(Name), Escaped(Edge.Style), ColorXml("color", Edge.Color));
}

QString BorderXml(const TWorkbookStyle& Style) {
    return QStringLiteral("<border>") + EdgeXml("left", Style.Left) + EdgeXml("right", Style.Right) +
           EdgeXml("top", Style.Top) + EdgeXml("bottom", Style.Bottom) +
           QStringLiteral("<diagonal/></border>");
}

// 0.1 reads back from 15 digits and is written as "0.1". The sum 0.1 + 0.2 gives "0.3" at 15
// digits, which is a different double, so it is written with 17 as "0.30000000000000004".
QString NumberText(double Value) {
    // The shortest of the two precisions that reads back as the same number.
    const QString shorter = QString::number(Value, 'g', 15);
    return shorter.toDouble() == Value ? shorter : QString::number(Value, 'g', 17);
}

// Interns the texts of one kind of style part in first-use order.
class TPartTable {
public:
    // Returns the position of the text in Items, adding it on first sight. Positions never change
    // afterwards, so they can be written into the style records while the table is still growing.
    int32_t Add(const QString& Xml) {
        const auto it = FIndex.constFind(Xml);
        if (it != FIndex.constEnd()) return *it;
        FIndex.insert(Xml, int32_t(FItems.size()));
        FItems << Xml;
        return int32_t(FItems.size()) - 1;
    }
    const QStringList& Items() const { return FItems; }

private:
    QHash<QString, int32_t> FIndex;
    QStringList FItems;
};

void AddEntry(zip_t* Archive, const char* Name, const QByteArray& Data, std::vector<QByteArray>& Keep) {
    // libzip does not copy the buffer and reads it only when the archive is closed. The copy in
    // Keep holds the bytes until then; without it the temporaries passed by SaveToData would be
    // gone.
    Keep.push_back(Data);
    zip_source_t* source =
        zip_source_buffer(Archive, Keep.back().constData(), zip_uint64_t(Keep.back().size()), 0);
    if (!source || zip_file_add(Archive, Name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        // The archive takes the source over only when adding succeeds, so after a failure it must
        // be freed here.
        if (source) zip_source_free(source);
        throw EWorkbookError(
            QStringLiteral("The workbook part \"%1\" cannot be written").arg(QLatin1String(Name)));
    }
}

} // namespace

// ---- colours, cells, names

TWorkbookColor TWorkbookColor::Rgb(uint32_t Argb) {
    // Eight hex digits with alpha first, padded with zeros: 0x00FF0000 gives "00FF0000". The
    // padding matters, since Argb reads six digits or fewer as a colour without alpha.
    return {QStringLiteral("rgb"), QStringLiteral("%1").arg(Argb, 8, 16, QLatin1Char('0')).toUpper()};
}

// Six digits carry no alpha and are made opaque: "FF0000" gives 0xFFFF0000. Theme and automatic
// colours, unreadable hex and indexes past the table all give Default, which the caller picks to
// suit the use, such as white for fills and black for text.
uint32_t TWorkbookColor::Argb(uint32_t Default) const {
    if (Kind == QLatin1String("rgb")) {
        bool ok = false;
        const uint32_t v = Value.toUInt(&ok, 16);
        if (ok) return Value.size() <= 6 ? (v | 0xFF000000u) : v;
    }
    if (Kind == QLatin1String("indexed")) {
        const int i = Value.toInt();
        if (i >= 0 && i < int(std::size(cIndexedColors))) return cIndexedColors[i];
    }
    return Default;
}

QString TWorkbookCell::DisplayText() const {
    // Up to 15 significant digits, without the style's number format. This is the text that Paint
    // draws and Text returns, not the one saved, for which NumberText may use 17 digits.
    if (Kind == eNumber) return QString::number(Number, 'g', 15);
    return Text;
}

QString WorkbookSheetName(const QString& Name, const QStringList& Taken) {
    // A sheet's name holds none of : \ / ? * [ ], neither begins nor ends with an apostrophe,
    // is not empty and is not another sheet's, letter case aside: readers refuse a workbook
    // with any other (a bill of materials named after an output "BOM: lines"). Its length is
    // the provider's to bound.
    QString name = Name;
    // "BOM: lines" becomes "BOM_ lines". The steps depend on their order: trimming apostrophes can
    // empty the name, so the test for an empty one follows, and the search for duplicates comes
    // last because it must see the final text.
    for (QChar& c : name)
        if (QStringView(u":\\/?*[]").contains(c)) c = u'_';
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    // Numbered after the sheets already named: with two names taken, an empty one becomes
    // "Sheet3".
    if (name.isEmpty()) name = QStringLiteral("Sheet%1").arg(Taken.size() + 1);
    const QString base = name;
    // The suffix is put on the base each time and not on the last attempt. With "Lines" and "lines
    // (2)" taken, "lines" becomes "lines (3)".
    for (int32_t n = 2; Taken.contains(name, Qt::CaseInsensitive); ++n)
        name = base + QStringLiteral(" (%1)").arg(n);
    return name;
}

// Base 26 without a zero digit, hence the subtraction before each division. For 28 the remainder
// of 27 is 1, giving B, and 27 / 26 leaves 1, giving A: "AB". Column 26 gives "Z", and zero or
// less gives an empty text.
QString WorkbookColumnName(int32_t Column) {
    QString name;
    while (Column > 0) {
        const int32_t d = (Column - 1) % 26;
        name.prepend(QChar(u'A' + d));
        Column = (Column - 1) / 26;
    }
    return name;
}

// Takes letters and then digits, with nothing before, between or after: "AB12" gives column 1 * 26
// + 2 = 28 and row 12. Small letters are accepted; "A0", "12", "AB" and "$A$1" are refused. Both
// results are zero after a refusal.
bool ParseCellReference(const QString& Reference, int32_t& Row, int32_t& Column) {
    Row = Column = 0;
    int i = 0;
    int64_t column = 0, row = 0;
    while (i < Reference.size() && Reference[i].isLetter() && Reference[i].unicode() < 128) {
        column = column * 26 + (Reference[i].toUpper().unicode() - u'A' + 1);
        // Tested after each letter, as the row is after each digit, so a long run of characters
        // stops early instead of overflowing the sum.
        if (column > cMaxColumn) return false;
        ++i;
    }
    const int digits = i;
    while (i < Reference.size() && Reference[i].isDigit() && Reference[i].unicode() < 128) {
        row = row * 10 + (Reference[i].unicode() - u'0');
        if (row > cMaxRow) return false;
        ++i;
    }
    if (i != Reference.size() || digits == 0 || i == digits || row == 0) return false;
    Row = int32_t(row);
    Column = int32_t(column);
    return true;
}

// Decides whether text is to be kept as a number. The character test runs first to keep out forms
// the conversion could otherwise take, such as "1,000" with its group separator, "inf" and "nan".
// Value may be overwritten even when the result is false, so it counts only after true.
bool ReadWorkbookNumber(const QString& Text, double& Value) {
    if (Text.isEmpty() || Text.trimmed() != Text) return false;
    for (const QChar c : Text)
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return false;
    bool ok = false;
    Value = QLocale::c().toDouble(Text, &ok);
    return ok && std::isfinite(Value);
}

// ---- sheets

const TWorkbookCell* TWorkbookSheet::Cell(int32_t Row, int32_t Column) const {
    const auto r = FRows.find(Row);
    if (r == FRows.end()) return nullptr;
    const auto c = r->second.find(Column);
    return c == r->second.end() ? nullptr : &c->second;
}

// Creates the row and the cell when they are missing, so even a plain look through it adds an
// entry that LastRow and LastColumn count. The range is tested first, and a refused position
// leaves nothing behind.
TWorkbookCell& TWorkbookSheet::CellAt(int32_t Row, int32_t Column) {
    if (Row < 1 || Column < 1 || Row > cMaxRow || Column > cMaxColumn)
        throw EWorkbookError(
            QStringLiteral("The cell at row %1, column %2 is outside a sheet").arg(Row).arg(Column));
    return FRows[Row][Column];
}

// The cell's Style is left alone, as in SetNumber, so filling a template cell keeps its look.
void TWorkbookSheet::SetText(int32_t Row, int32_t Column, const QString& Text) {
    TWorkbookCell& cell = CellAt(Row, Column);
    cell.Kind = TWorkbookCell::eText;
    cell.Text = Text;
}

void TWorkbookSheet::SetNumber(int32_t Row, int32_t Column, double Value) {
    TWorkbookCell& cell = CellAt(Row, Column);
    cell.Kind = TWorkbookCell::eNumber;
    cell.Number = Value;
    cell.Text.clear();
}

// Text that ReadWorkbookNumber accepts is stored as a number: "12.50" becomes 12.5 and loses its
// last zero, while "12 mm" stays text. Use SetText where the characters themselves matter.
void TWorkbookSheet::SetValue(int32_t Row, int32_t Column, const QString& Text) {
    double value = 0;
    if (ReadWorkbookNumber(Text, value))
        SetNumber(Row, Column, value);
    else if (Text.isEmpty())
        CellAt(Row, Column).Kind = TWorkbookCell::eEmpty;
    else
        SetText(Row, Column, Text);
}

QString TWorkbookSheet::Text(int32_t Row, int32_t Column) const {
    const TWorkbookCell* cell = Cell(Row, Column);
    return cell ? cell->DisplayText() : QString();
}

// Walks back from the highest row and passes over rows without cells. A cell that has a style but
// no content still counts.
int32_t TWorkbookSheet::LastRow() const {
    for (auto r = FRows.rbegin(); r != FRows.rend(); ++r)
        if (!r->second.empty()) return r->first;
    return 0;
}

// Looks at every row, because the widest one can be anywhere; within a row the map is sorted, so
// its last key is enough.
int32_t TWorkbookSheet::LastColumn() const {
    int32_t last = 0;
    for (const auto& [row, cells] : FRows)
        if (!cells.empty()) last = std::max(last, cells.rbegin()->first);
    return last;
}

// Map keys cannot be changed in place, so both maps are rebuilt with the later keys raised by one.
// Inserting at 3 moves rows 3 and 4 to 4 and 5 and leaves row 3 without cells or height until
// something is written to it.
void TWorkbookSheet::InsertRow(int32_t Row) {
    std::map<int32_t, std::map<int32_t, TWorkbookCell>> rows;
    for (auto& [r, cells] : FRows)
        rows[r >= Row ? r + 1 : r] = std::move(cells);
    FRows = std::move(rows);
    std::map<int32_t, double> heights;
    for (const auto& [r, h] : RowHeights)
        heights[r >= Row ? r + 1 : r] = h;
    RowHeights = std::move(heights);
}

// The destination is replaced, not merged: cells it had and the source lacks disappear, and so
// does its height when the source has none. The cells are copied with their style indexes, so both
// rows look alike and can then be changed separately.
void TWorkbookSheet::CopyRow(int32_t Source, int32_t Destination) {
    if (Source == Destination) return;
    const auto s = FRows.find(Source);
    if (s == FRows.end())
        FRows.erase(Destination);
    else
        FRows[Destination] = std::map<int32_t, TWorkbookCell>(s->second);
    if (const auto h = RowHeights.find(Source); h != RowHeights.end())
        RowHeights[Destination] = h->second;
    else
        RowHeights.erase(Destination);
}

double TWorkbookSheet::ColumnWidth(int32_t Column) const {
    const auto w = ColumnWidths.find(Column);
    // A missing width and one of zero or less both mean the default, so Paint always gets a
    // positive number.
    return w == ColumnWidths.end() || w->second <= 0 ? cDefaultColumnWidth : w->second;
}

// ---- the workbook

TWorkbook::TWorkbook()
    : FStyles(1) {}

// The book owns the sheet through its own allocation, so the returned pointer stays valid when
// more sheets are added. The name is taken as given; it is made acceptable and unique only on
// saving.
TWorkbookSheet* TWorkbook::AddSheet(const QString& Name) {
    Sheets.push_back(std::make_unique<TWorkbookSheet>());
    Sheets.back()->Name = Name;
    return Sheets.back().get();
}

// An index outside the table gives the first style. This relies on the table never being empty,
// which the constructor ensures with one default style and Read with its check after loading.
const TWorkbookStyle& TWorkbook::Style(int32_t Index) const {
    return Index >= 0 && Index < int32_t(FStyles.size()) ? FStyles[size_t(Index)] : FStyles.front();
}

// Finds an equal style or appends a new one; existing entries keep their place, so indexes held by
// cells stay right. To restyle a cell, copy its style, change the copy and store the index
// returned here, because an entry may be shared by many cells.
int32_t TWorkbook::StyleIndex(const TWorkbookStyle& Style) {
    for (size_t i = 0; i < FStyles.size(); ++i)
        if (FStyles[i] == Style) return int32_t(i);
    FStyles.push_back(Style);
    return int32_t(FStyles.size()) - 1;
}

std::unique_ptr<TWorkbook> TWorkbook::Load(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EWorkbookError(
            QStringLiteral("The workbook \"%1\" cannot be opened: %2").arg(FileName, file.errorString()));
    return LoadFromData(file.readAll(), FileName);
}

std::unique_ptr<TWorkbook> TWorkbook::LoadFromData(const QByteArray& Data, const QString& Name) {
    // The reader lives until the end of this statement, so Data is still there for the whole of
    // Read and no part is fetched later.
    return Read(TWorkbookPackageReader(Data, Name), Name);
}

std::unique_ptr<TWorkbook> TWorkbook::LoadFromParts(const QHash<QString, QByteArray>& Parts,
                                                    const QString& Name) {
    return Read(TWorkbookPackageReader(Parts, Name), Name);
}

std::unique_ptr<TWorkbook> TWorkbook::Read(const TWorkbookPackageReader& package, const QString& Name) {
    auto book = std::make_unique<TWorkbook>();
    // The default style is taken out so that the file's own records start at index 0, as the cells
    // count them.
    book->FStyles.clear();

    // Relationships of the workbook part: sheet id to part.
    QHash<QString, QString> targets;
    if (package.Has(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        const TXmlDocPtr rels = package.Xml(QStringLiteral("xl/_rels/workbook.xml.rels"));
        EachChild(xmlDocGetRootElement(rels.get()), "Relationship",
                  [&](xmlNode* r) { targets.insert(Attr(r, "Id"), PartPath(Attr(r, "Target"))); });
    }

    QStringList shared;
    if (package.Has(QStringLiteral("xl/sharedStrings.xml"))) {
        const TXmlDocPtr strings = package.Xml(QStringLiteral("xl/sharedStrings.xml"));
        EachChild(xmlDocGetRootElement(strings.get()), "si", [&](xmlNode* si) {
            // An entry holds its text either directly or in formatted runs, which are joined and
            // lose their formatting. An entry without text is still added, since cells refer to
            // these strings by position.
            QString text;
            if (xmlNode* t = Child(si, "t")) text = Content(t);
            EachChild(si, "r", [&](xmlNode* r) {
                if (xmlNode* t = Child(r, "t")) text += Content(t);
            });
            shared << text;
        });
    }

    if (package.Has(QStringLiteral("xl/styles.xml"))) {
        const TXmlDocPtr styles = package.Xml(QStringLiteral("xl/styles.xml"));
        xmlNode* root = xmlDocGetRootElement(styles.get());
        // Only formats spelled out in the file are found here. A style with a built-in format
        // keeps its number and an empty format text.
        QHash<int32_t, QString> formats;
        EachChild(Child(root, "numFmts"), "numFmt",
                  [&](xmlNode* f) { formats.insert(Attr(f, "numFmtId").toInt(), Attr(f, "formatCode")); });
        std::vector<TWorkbookFont> fonts;
        EachChild(Child(root, "fonts"), "font", [&](xmlNode* f) {
            TWorkbookFont font;
            if (xmlNode* n = Child(f, "name")) font.Name = Attr(n, "val");
            if (xmlNode* n = Child(f, "sz")) font.Size = QLocale::c().toDouble(Attr(n, "val"));
            // The bare element means yes, and only an explicit value can switch it off: "<b/>" is
            // bold and "<b val="0"/>" is not. Italic follows the same rule.
            if (xmlNode* n = Child(f, "b")) font.Bold = !HasAttr(n, "val") || TrueAttr(n, "val");
            if (xmlNode* n = Child(f, "i")) font.Italic = !HasAttr(n, "val") || TrueAttr(n, "val");
            if (xmlNode* n = Child(f, "u"))
                font.Underline = HasAttr(n, "val") ? Attr(n, "val") : QStringLiteral("single");
            if (font.Underline == QLatin1String("none")) font.Underline.clear();
            font.Color = ReadColor(Child(f, "color"));
            fonts.push_back(font);
        });
        std::vector<std::pair<QString, TWorkbookColor>> fills;
        EachChild(Child(root, "fills"), "fill", [&](xmlNode* f) {
            xmlNode* p = Child(f, "patternFill");
            QString pattern = p ? Attr(p, "patternType") : QString();
            // "none" and a missing pattern both become empty, the form that FillXml and Paint take
            // for no fill.
            if (pattern == QLatin1String("none")) pattern.clear();
            fills.emplace_back(pattern, ReadColor(Child(p, "fgColor")));
        });
        // A whole style serves as a carrier for the four edges; its other members are not used.
        std::vector<TWorkbookStyle> borders;
        EachChild(Child(root, "borders"), "border", [&](xmlNode* b) {
            TWorkbookStyle s;
            s.Left = ReadEdge(b, "left");
            s.Right = ReadEdge(b, "right");
            s.Top = ReadEdge(b, "top");
            s.Bottom = ReadEdge(b, "bottom");
            borders.push_back(s);
        });
        // Fonts, fills and borders had to be read first, because each record here names them by
        // position. The records are appended in file order, which makes a record's position the
        // style index of the cells.
        EachChild(Child(root, "cellXfs"), "xf", [&](xmlNode* x) {
            TWorkbookStyle s;
            // Gives -1 for a missing, unreadable or out-of-range reference, and the caller then
            // leaves that part of the style at its default. With three fonts, 2 is the highest
            // fontId accepted.
            const auto pick = [&](const char* Key, size_t Size) {
                bool ok = false;
                const int v = Attr(x, Key).toInt(&ok);
                return ok && v >= 0 && size_t(v) < Size ? v : -1;
            };
            if (const int f = pick("fontId", fonts.size()); f >= 0) s.Font = fonts[size_t(f)];
            if (const int f = pick("fillId", fills.size()); f >= 0) {
                s.FillPattern = fills[size_t(f)].first;
                s.FillColor = fills[size_t(f)].second;
            }
            if (const int b = pick("borderId", borders.size()); b >= 0) {
                s.Left = borders[size_t(b)].Left;
                s.Right = borders[size_t(b)].Right;
                s.Top = borders[size_t(b)].Top;
                s.Bottom = borders[size_t(b)].Bottom;
            }
            s.NumberFormatId = std::max(0, Attr(x, "numFmtId").toInt());
            s.NumberFormat = formats.value(s.NumberFormatId);
            s.QuotePrefix = TrueAttr(x, "quotePrefix");
            if (xmlNode* a = Child(x, "alignment")) {
                s.HorizontalAlignment = Attr(a, "horizontal");
                s.VerticalAlignment = Attr(a, "vertical");
                s.WrapText = TrueAttr(a, "wrapText");
            }
            if (xmlNode* p = Child(x, "protection"))
                s.Locked = !HasAttr(p, "locked") || TrueAttr(p, "locked");
            book->FStyles.push_back(s);
        });
    }
    // A package without style records still needs one entry, since Style falls back on the first
    // and cells are set to index 0.
    if (book->FStyles.empty()) book->FStyles.emplace_back();

    // This part is required: Xml throws when it is missing, unlike the optional ones above.
    const TXmlDocPtr workbook = package.Xml(QStringLiteral("xl/workbook.xml"));
    xmlNode* root = xmlDocGetRootElement(workbook.get());
    if (xmlNode* p = Child(root, "workbookProtection")) {
        book->ProtectStructure = TrueAttr(p, "lockStructure");
        book->ProtectWindows = TrueAttr(p, "lockWindows");
    }
    if (xmlNode* views = Child(root, "bookViews"))
        if (xmlNode* view = Child(views, "workbookView"))
            book->ActiveSheet = std::max(0, Attr(view, "activeTab").toInt());
    int32_t number = 0;
    EachChild(Child(root, "sheets"), "sheet", [&](xmlNode* s) {
        ++number;
        QString part = targets.value(Attr(s, "id"));
        // Without a matching relationship the name goes by position, so the third sheet is looked
        // for in "xl/worksheets/sheet3.xml".
        if (part.isEmpty()) part = QStringLiteral("xl/worksheets/sheet%1.xml").arg(number);
        const TXmlDocPtr sheetDoc = package.Xml(part);
        TWorkbookSheet* sheet = book->AddSheet(Attr(s, "name"));
        xmlNode* sheetRoot = xmlDocGetRootElement(sheetDoc.get());
        EachChild(Child(sheetRoot, "cols"), "col", [&](xmlNode* c) {
            // Clamping the end against the start keeps the range from running backwards. The loop
            // below covers at most 1025 columns, so a range from 3 to 16384 sets widths for
            // columns 3 to 1027 and does not fill the map to the sheet's edge.
            const int32_t first = std::clamp(Attr(c, "min").toInt(), 1, cMaxColumn);
            const int32_t last = std::clamp(Attr(c, "max").toInt(), first, cMaxColumn);
            const double width = QLocale::c().toDouble(Attr(c, "width"));
            // A range reaching the sheet's end stands for the columns not given any other width.
            for (int32_t i = first; i <= std::min(last, first + 1024); ++i)
                sheet->ColumnWidths[i] = width;
        });
        int32_t rowNumber = 0;
        EachChild(Child(sheetRoot, "sheetData"), "row", [&](xmlNode* r) {
            bool ok = false;
            const int32_t given = Attr(r, "r").toInt(&ok);
            // Row numbers are optional. A missing or impossible one means the row after the
            // previous: after a row numbered 5, an unnumbered one is 6.
            rowNumber = ok && given >= 1 && given <= cMaxRow ? given : rowNumber + 1;
            // Only heights set by hand are kept. Others stay out of the map, and Paint uses its
            // default for them.
            if (HasAttr(r, "ht") && TrueAttr(r, "customHeight"))
                sheet->RowHeights[rowNumber] = QLocale::c().toDouble(Attr(r, "ht"));
            int32_t columnNumber = 0;
            EachChild(r, "c", [&](xmlNode* c) {
                // A cell without a reference follows the one before it. With a reference, both its
                // row and its column are taken from there, and later unnumbered cells go on from
                // that column.
                int32_t row = rowNumber, column = columnNumber + 1;
                if (HasAttr(c, "r") && !ParseCellReference(Attr(c, "r"), row, column))
                    throw EWorkbookError(QStringLiteral("The sheet \"%1\" of \"%2\" names a cell \"%3\"")
                                             .arg(sheet->Name, Name, Attr(c, "r")));
                columnNumber = column;
                TWorkbookCell& cell = sheet->CellAt(row, column);
                // An index that is missing, negative or past the table becomes 0, so a cell read
                // from a file always names an existing style.
                cell.Style = std::max(0, Attr(c, "s").toInt());
                if (cell.Style >= int32_t(book->FStyles.size())) cell.Style = 0;
                const QString type = Attr(c, "t");
                // The value element holds the stored result. A formula beside it is not read, so a
                // calculated cell comes in as a plain value.
                xmlNode* v = Child(c, "v");
                if (type == QLatin1String("inlineStr")) {
                    QString text;
                    if (xmlNode* is = Child(c, "is")) {
                        if (xmlNode* t = Child(is, "t")) text = Content(t);
                        EachChild(is, "r", [&](xmlNode* run) {
                            if (xmlNode* t = Child(run, "t")) text += Content(t);
                        });
                    }
                    cell.Kind = TWorkbookCell::eText;
                    cell.Text = text;
                } else if (!v) {
                    cell.Kind = TWorkbookCell::eEmpty;
                } else if (type == QLatin1String("s")) {
                    // A bad index is an error and not an empty cell, because the text it stood for
                    // cannot be recovered.
                    bool okIndex = false;
                    const int index = Content(v).toInt(&okIndex);
                    if (!okIndex || index < 0 || index >= shared.size())
                        throw EWorkbookError(
                            QStringLiteral("The sheet \"%1\" of \"%2\" names a missing shared string")
                                .arg(sheet->Name, Name));
                    cell.Kind = TWorkbookCell::eText;
                    cell.Text = shared[index];
                } else if (type == QLatin1String("str") || type == QLatin1String("e") ||
                           type == QLatin1String("b")) {
                    cell.Kind = TWorkbookCell::eText;
                    // Truth values turn into the words TRUE and FALSE and are saved again as text.
                    // Error values keep their text, such as "#N/A".
                    cell.Text = type == QLatin1String("b")
                                    ? (Content(v) == QLatin1String("1") ? QStringLiteral("TRUE")
                                                                        : QStringLiteral("FALSE"))
                                    : Content(v);
                } else {
                    bool okNumber = false;
                    // Cells of any other type, including those that name none, are taken as
                    // numbers. Content that does not convert leaves the cell empty.
                    cell.Number = QLocale::c().toDouble(Content(v).trimmed(), &okNumber);
                    cell.Kind = okNumber ? TWorkbookCell::eNumber : TWorkbookCell::eEmpty;
                }
            });
        });
    });
    if (book->Sheets.empty())
        throw EWorkbookError(QStringLiteral("The workbook \"%1\" has no sheet").arg(Name));
    // Can be tested only now that the number of sheets is known.
    if (book->ActiveSheet >= int32_t(book->Sheets.size())) book->ActiveSheet = 0;
    return book;
}

QByteArray TWorkbook::SaveToData(bool AsTemplate) const {
    // Styles: fonts, fills, borders and formats interned; the default style first.
    TPartTable fonts, fills, borders;
    // The file format reserves the first two fills for "none" and "gray125", and readers treat
    // them so whatever is written there. Adding them before any style makes a real fill start at
    // index 2.
    fills.Add(QStringLiteral("<fill><patternFill patternType=\"none\"/></fill>"));
    fills.Add(QStringLiteral("<fill><patternFill patternType=\"gray125\"/></fill>"));
    QMap<int32_t, QString> formats;
    QString xfs;
    // One record is written for each style in table order, without merging, so a cell's Style can
    // go into the sheet as it is. Only the parts beneath are interned; two styles that differ in
    // alignment alone share their font, fill and border.
    for (const TWorkbookStyle& s : FStyles) {
        const int32_t font = fonts.Add(FontXml(s.Font));
        const int32_t fill = fills.Add(FillXml(s));
        const int32_t border = borders.Add(BorderXml(s));
        // Numbers below 164 belong to built-in formats, which a file names without spelling them
        // out.
        if (s.NumberFormatId >= 164 && !s.NumberFormat.isEmpty())
            formats.insert(s.NumberFormatId, s.NumberFormat);
        xfs += QStringLiteral("<xf numFmtId=\"%1\" fontId=\"%2\" fillId=\"%3\" borderId=\"%4\" xfId=\"0\"%5")
                   .arg(s.NumberFormatId)
                   .arg(font)
                   .arg(fill)
                   .arg(border)
                   .arg(s.QuotePrefix ? QStringLiteral(" quotePrefix=\"1\"") : QString());
        QString inner;
        if (!s.HorizontalAlignment.isEmpty() || !s.VerticalAlignment.isEmpty() || s.WrapText) {
            inner += QLatin1String("<alignment");
            if (!s.HorizontalAlignment.isEmpty())
                inner += QStringLiteral(" horizontal=\"%1\"").arg(Escaped(s.HorizontalAlignment));
            if (!s.VerticalAlignment.isEmpty())
                inner += QStringLiteral(" vertical=\"%1\"").arg(Escaped(s.VerticalAlignment));
            if (s.WrapText) inner += QLatin1String(" wrapText=\"1\"");
            inner += QLatin1String("/>");
        }
        // Locked is what readers assume when nothing is said, so only the exception is written.
        if (!s.Locked) inner += QLatin1String("<protection locked=\"0\"/>");
        xfs += inner.isEmpty() ? QStringLiteral("/>") : QStringLiteral(">") + inner + QStringLiteral("</xf>");
    }
    QString styles =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
    if (!formats.isEmpty()) {
        styles += QStringLiteral("<numFmts count=\"%1\">").arg(formats.size());
        for (auto it = formats.cbegin(); it != formats.cend(); ++it)
            styles += QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>")
                          .arg(it.key())
                          .arg(Escaped(it.value()));
        styles += QLatin1String("</numFmts>");
    }
    styles += QStringLiteral("<fonts count=\"%1\">%2</fonts>")
                  .arg(fonts.Items().size())
                  .arg(fonts.Items().join(QString()));
    styles += QStringLiteral("<fills count=\"%1\">%2</fills>")
                  .arg(fills.Items().size())
                  .arg(fills.Items().join(QString()));
    styles += QStringLiteral("<borders count=\"%1\">%2</borders>")
                  .arg(borders.Items().size())
                  .arg(borders.Items().join(QString()));
    // The base record that each style names with xfId 0. Its font 0 exists because the first style
    // in the table was interned first.
    styles += QStringLiteral("<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                             "borderId=\"0\"/></cellStyleXfs>");
    styles += QStringLiteral("<cellXfs count=\"%1\">%2</cellXfs>").arg(FStyles.size()).arg(xfs);
    styles += QStringLiteral(
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>");

    // Shared strings in first-use order.
    QHash<QString, int32_t> stringIndex;
    QString strings;
    int32_t stringUses = 0;
    std::vector<QByteArray> sheetParts;
    for (const auto& sheet : Sheets) {
        QString xml;
        xml.reserve(4096);
        xml +=
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
        if (!sheet->ColumnWidths.empty()) {
            xml += QLatin1String("<cols>");
            for (const auto& [column, width] : sheet->ColumnWidths)
                if (width > 0)
                    xml += QStringLiteral("<col min=\"%1\" max=\"%1\" width=\"%2\" customWidth=\"1\"/>")
                               .arg(column)
                               .arg(width);
            xml += QLatin1String("</cols>");
        }
        xml += QLatin1String("<sheetData>");
        for (const auto& [row, cells] : sheet->Rows()) {
            const auto height = sheet->RowHeights.find(row);
            if (cells.empty() && height == sheet->RowHeights.end()) continue;
            xml += QStringLiteral("<row r=\"%1\"").arg(row);
            if (height != sheet->RowHeights.end())
                xml += QStringLiteral(" ht=\"%1\" customHeight=\"1\"").arg(height->second);
            xml += u'>';
            for (const auto& [column, cell] : cells) {
                // Each cell carries its full reference, such as "AB12", so cells and rows that are
                // left out cannot shift the ones after them.
                const QString ref = WorkbookColumnName(column) + QString::number(row);
                const QString style =
                    cell.Style > 0 ? QStringLiteral(" s=\"%1\"").arg(cell.Style) : QString();
                if (cell.Kind == TWorkbookCell::eNumber) {
                    xml += QStringLiteral("<c r=\"%1\"%2><v>%3</v></c>")
                               .arg(ref, style, NumberText(cell.Number));
                } else if (cell.Kind == TWorkbookCell::eText) {
                    auto it = stringIndex.constFind(cell.Text);
                    if (it == stringIndex.constEnd()) {
                        // The size is taken before the insertion and is therefore the new text's
                        // zero-based position: the first text gets 0.
                        it = stringIndex.insert(cell.Text, int32_t(stringIndex.size()));
                        strings += QStringLiteral("<si><t xml:space=\"preserve\">") + Escaped(cell.Text) +
                                   QStringLiteral("</t></si>");
                    }
                    ++stringUses;
                    xml += QStringLiteral("<c r=\"%1\"%2 t=\"s\"><v>%3</v></c>").arg(ref, style).arg(*it);
                } else if (cell.Style > 0) {
                    // An empty cell is worth writing only for its look, such as a border or fill.
                    // Without a style of its own it is left out.
                    xml += QStringLiteral("<c r=\"%1\"%2/>").arg(ref, style);
                }
            }
            xml += QLatin1String("</row>");
        }
        xml += QLatin1String("</sheetData></worksheet>");
        sheetParts.push_back(xml.toUtf8());
    }

    QString types =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" "
                       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.%1.main+xml\"/>"
                       "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                       "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>")
            .arg(AsTemplate ? QLatin1String("template") : QLatin1String("sheet"));
    QString workbookRels = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
    QString sheets;
    QStringList sheetNames;
    // The number i + 1 ties four places together: the content type, the relationship, the sheet
    // entry and the zip entry added further down. They must all use the same one, or readers do
    // not find the sheet.
    for (size_t i = 0; i < Sheets.size(); ++i) {
        const int n = int(i) + 1;
        types += QStringLiteral("<Override PartName=\"/xl/worksheets/sheet%1.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>")
                     .arg(n);
        workbookRels +=
            QStringLiteral(
                "<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                .arg(n);
        sheetNames << WorkbookSheetName(Sheets[i]->Name, sheetNames);
        sheets += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>")
                      .arg(Escaped(sheetNames.back()))
                      .arg(n);
    }
    // Styles and strings take the relationship numbers after the sheets: with two sheets these are
    // rId3 and rId4. The sheets must keep rId1 onwards, because the sheet list names them by that
    // number.
    const int next = int(Sheets.size()) + 1;
    workbookRels +=
        QStringLiteral("<Relationship Id=\"rId%1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                       "2006/relationships/styles\" Target=\"styles.xml\"/>"
                       "<Relationship Id=\"rId%2\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
                       "2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>")
            .arg(next)
            .arg(next + 1);
    types += QLatin1String("</Types>");
    QString workbook =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
    // Written only when something is protected; a flag that is off beside one that is on goes out
    // as 0.
    if (ProtectStructure || ProtectWindows)
        workbook += QStringLiteral("<workbookProtection lockStructure=\"%1\" lockWindows=\"%2\"/>")
                        .arg(ProtectStructure ? 1 : 0)
                        .arg(ProtectWindows ? 1 : 0);
    workbook += QStringLiteral(
                    "<bookViews><workbookView activeTab=\"%1\"/></bookViews><sheets>%2</sheets></workbook>")
                    .arg(ActiveSheet)
                    .arg(sheets);
    const QString rootRels = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    const QString sharedXml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                       "count=\"%1\" uniqueCount=\"%2\">")
            .arg(stringUses)
            .arg(stringIndex.size()) +
        strings + QStringLiteral("</sst>");

    zip_error_t error;
    zip_error_init(&error);
    // A source without a buffer lets libzip build the archive in memory, with no temporary file to
    // name or remove.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        if (target) zip_source_free(target);
        throw EWorkbookError(QStringLiteral("A workbook package cannot be made"));
    }
    // The target outlives the archive's close, when its bytes are taken.
    zip_source_keep(target);
    // Declared outside the try block so that the bytes live until zip_close, which is where libzip
    // reads them.
    std::vector<QByteArray> keep;
    keep.reserve(8 + sheetParts.size());
    try {
        AddEntry(archive, "[Content_Types].xml", types.toUtf8(), keep);
        AddEntry(archive, "_rels/.rels", rootRels.toUtf8(), keep);
        AddEntry(archive, "xl/workbook.xml", workbook.toUtf8(), keep);
        AddEntry(archive, "xl/_rels/workbook.xml.rels", workbookRels.toUtf8(), keep);
        AddEntry(archive, "xl/styles.xml", styles.toUtf8(), keep);
        AddEntry(archive, "xl/sharedStrings.xml", sharedXml.toUtf8(), keep);
        for (size_t i = 0; i < sheetParts.size(); ++i)
            AddEntry(archive, QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1).toUtf8().constData(),
                     sheetParts[i], keep);
    } catch (...) {
        // Discarding gives up the archive's reference and the next call gives up ours; the error
        // then goes on to the caller.
        zip_discard(archive);
        zip_source_free(target);
        throw;
    }
    // The compressing and writing happen here, so this is where most failures show. A failed close
    // leaves the archive open, and it must still be discarded.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(target);
        throw EWorkbookError(QStringLiteral("A workbook package cannot be made"));
    }
    QByteArray data;
    zip_stat_t stat;
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        data.resize(qsizetype(stat.size));
        const zip_int64_t got = zip_source_read(target, data.data(), stat.size);
        zip_source_close(target);
        // A failed read ends as empty data, like a failed stat or open, so the source is freed
        // once below and one test reports all three.
        if (got < 0) data.clear();
    }
    zip_source_free(target);
    if (data.isEmpty()) throw EWorkbookError(QStringLiteral("A workbook package cannot be made"));
    return data;
}

// The whole package is built before the file is touched, so an error while building it leaves an
// existing file as it was. The suffix "xltx", in any letter case, selects the content type of a
// template; every other name gets that of a plain workbook.
void TWorkbook::Save(const QString& FileName) const {
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    SaveFileAtomically(FileName, SaveToData(suffix == QLatin1String("xltx")));
}

// ---- painting

bool TWorkbook::Paint(QPagedPaintDevice& Device) const {
    QPainter painter;
    if (!painter.begin(&Device)) return false;
    const QRectF page = QRectF(0, 0, Device.width(), Device.height());
    // Device units per point.
    const double unit = Device.logicalDpiY() / 72.0;
    bool firstPage = true;
    for (const auto& sheet : Sheets) {
        const int32_t lastRow = sheet->LastRow();
        const int32_t lastColumn = sheet->LastColumn();
        // Left before the page break, so a sheet without cells does not produce a blank page.
        if (lastRow == 0) continue;
        std::vector<double> widths;
        double total = 0;
        for (int32_t c = 1; c <= lastColumn; ++c) {
            // A character unit is about 7 pixels of 96 per inch, plus the cell's padding.
            widths.push_back((sheet->ColumnWidth(c) * 7 + 5) * 0.75 * unit);
            total += widths.back();
        }
        // Shrinks a sheet that is too wide to the page and never enlarges a narrow one. Columns
        // 1500 units wide in total on a page of 1000 give about 0.67, which also applies to row
        // heights and font sizes, so proportions hold.
        const double scale = total > page.width() ? page.width() / total : 1.0;
        double y = 0;
        if (!firstPage) Device.newPage();
        firstPage = false;
        for (int32_t r = 1; r <= lastRow; ++r) {
            const auto h = sheet->RowHeights.find(r);
            const double height = (h == sheet->RowHeights.end() ? 15.0 : h->second) * unit * scale;
            // The second test keeps a row taller than the page from asking for a new page when it
            // already stands at the top of one.
            if (y + height > page.height() && y > 0) {
                Device.newPage();
                y = 0;
            }
            double x = 0;
            for (int32_t c = 1; c <= lastColumn; ++c) {
                const QRectF cellRect(x, y, widths[size_t(c - 1)] * scale, height);
                // Moved on before the test for a missing cell, so gaps keep their width and later
                // cells stay in their columns.
                x += cellRect.width();
                const TWorkbookCell* cell = sheet->Cell(r, c);
                if (!cell) continue;
                const TWorkbookStyle& style = Style(cell->Style);
                // Every pattern is painted as a solid area in its foreground colour. The fill
                // comes first so that the cell's own edges and text lie on top.
                if (!style.FillPattern.isEmpty())
                    painter.fillRect(cellRect, QColor::fromRgba(style.FillColor.Argb(0xFFFFFFFF)));
                // All line styles are drawn alike, half a point wide; only the colour varies,
                // black standing in when it is unset or not resolvable.
                const auto edge = [&](const TWorkbookBorderEdge& Edge, QPointF A, QPointF B) {
                    if (Edge.Style.isEmpty()) return;
                    painter.setPen(QPen(QColor::fromRgba(Edge.Color.Argb(0xFF000000)), unit * 0.5));
                    painter.drawLine(A, B);
                };
                edge(style.Left, cellRect.topLeft(), cellRect.bottomLeft());
                edge(style.Right, cellRect.topRight(), cellRect.bottomRight());
                edge(style.Top, cellRect.topLeft(), cellRect.topRight());
                edge(style.Bottom, cellRect.bottomLeft(), cellRect.bottomRight());
                const QString text = cell->DisplayText();
                if (text.isEmpty()) continue;
                QFont font(style.Font.Name);
                // Only the scale is applied, because Qt converts point sizes for the device
                // itself; multiplying by the unit as well would enlarge the text twice. The
                // minimum keeps the size above zero, which Qt requires.
                font.setPointSizeF(std::max(1.0, style.Font.Size * scale));
                font.setBold(style.Font.Bold);
                font.setItalic(style.Font.Italic);
                font.setUnderline(!style.Font.Underline.isEmpty());
                painter.setFont(font);
                // Set after the edges, which change the painter's pen.
                painter.setPen(QColor::fromRgba(style.Font.Color.Argb(0xFF000000)));
                // Without a stated alignment numbers go to the right and everything else to the
                // left, as spreadsheets show them. The vertical position is always the middle,
                // whatever the style says.
                Qt::Alignment align = Qt::AlignVCenter;
                if (style.HorizontalAlignment == QLatin1String("center"))
                    align |= Qt::AlignHCenter;
                else if (style.HorizontalAlignment == QLatin1String("right") ||
                         (style.HorizontalAlignment.isEmpty() && cell->Kind == TWorkbookCell::eNumber))
                    align |= Qt::AlignRight;
                else
                    align |= Qt::AlignLeft;
                const int flags = int(align) | (style.WrapText ? int(Qt::TextWordWrap) : 0);
                // The text is kept two points clear of the left and right edges.
                painter.drawText(cellRect.adjusted(unit * 2, 0, -unit * 2, 0), flags, text);
            }
            y += height;
        }
    }
    painter.end();
    return true;
}

} // namespace atlasdesk
