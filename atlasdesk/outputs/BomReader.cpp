/*
 * Turns a bill-of-materials file into a list of components, one for each designator named in a
 * row. CreateBomReader picks a reader class by file extension, and the base class's Read drives it
 * through fixed steps: open, find columns, capture and measure the sheet, read rows, close. The
 * steps share the column numbers, where -1 means the column was not found, and the picture and
 * sheet sizes that place a spreadsheet cell on its picture. Rows from each format end in
 * AddDesignators, which splits the designator field and appends to the one component list.
 */
#include "atlasdesk/outputs/BomReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/StringList.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

bool IsHeader(const QString& Text, const char* Name) {
    return Text.trimmed().compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

// Two captions name the same column; if a header row holds both, the one further right wins, since
// the callers overwrite the number on each match.
bool IsLibRefHeader(const QString& Text) {
    return IsHeader(Text, "LibRef") || IsHeader(Text, "DesignItemId");
}

// Gives an empty text for a column that was not found (-1) and for a line too short to reach it,
// so optional columns need no check by the caller.
QString Field(const QStringList& Fields, int32_t Column) {
    return Column >= 0 && Column < Fields.size() ? Fields[Column] : QString();
}

// Scales a length from one extent to another: 500 on a sheet 1000 wide with a picture 300 wide
// gives 150. An empty sheet has extent 0 and yields 0 instead of a division by zero.
int32_t RoundScaled(double Value, double Numerator, double Denominator) {
    return Denominator > 0 ? static_cast<int32_t>(std::lround(Value * Numerator / Denominator)) : 0;
}

} // namespace

// Walks both texts together, comparing digit runs as numbers and other characters by case-folded
// code. "R2" against "R10" compares the runs "2" and "10": one digit against two, so -1. Runs are
// not converted to integers, so their length cannot overflow. A result of 0 does not mean
// identical texts: "r007" and "R7" compare equal.
int NaturalCompareStrings(const QString& A, const QString& B) {
    qsizetype i = 0, j = 0;
    while (i < A.size() && j < B.size()) {
        if (A[i].isDigit() && B[j].isDigit()) {
            qsizetype ei = i, ej = j;
            while (ei < A.size() && A[ei].isDigit())
                ++ei;
            while (ej < B.size() && B[ej].isDigit())
                ++ej;
            // Leading zeros do not count; a longer run of digits is the larger number.
            qsizetype si = i, sj = j;
            // Stops one short of the run's end, so "000" keeps a single "0" and still compares as
            // a number.
            while (si + 1 < ei && A[si] == u'0')
                ++si;
            while (sj + 1 < ej && B[sj] == u'0')
                ++sj;
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            // Both runs now have the same length, so comparing them character by character gives
            // their numeric order.
            const int digits = QStringView(A).mid(si, ei - si).compare(QStringView(B).mid(sj, ej - sj));
            if (digits != 0) return digits < 0 ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        const QChar a = A[i].toCaseFolded(), b = B[j].toCaseFolded();
        if (a != b) return a < b ? -1 : 1;
        ++i;
        ++j;
    }
    // One text is a prefix of the other up to here, and the shorter one comes first: "R1" before
    // "R1A".
    if (i < A.size()) return 1;
    if (j < B.size()) return -1;
    return 0;
}

// A two-state scan, inside or outside quotes. With a comma as delimiter, "R1,R2",10k gives the
// fields R1,R2 and 10k. Quotes may open in the middle of a field, and an unclosed one takes in the
// rest of the line.
QStringList SplitDelimitedLine(const QString& Line, QChar Delimiter) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < Line.size(); ++i) {
        const QChar c = Line[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < Line.size() && Line[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == Delimiter) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no delimiter after it, so it is added here. The result therefore has at
    // least one field, even for an empty line, and a trailing delimiter yields a trailing empty
    // field.
    fields << field;
    return fields;
}

// ---- the base

TBomReader::TBomReader(const QString& FileName, const QString& TemplateFileName)
    : FFileName(FileName)
    , FTemplateFileName(TemplateFileName) {}

TBomReader::~TBomReader() {
    Clear();
}

const TBomComponent& TBomReader::At(int32_t I) const {
    assert(I >= 0 && I < Count() && "BomReader: component index");
    return FComponents[static_cast<size_t>(I)];
}

// The order matters: columns are looked up in the opened data, and the spreadsheet reader's
// ReadRows scales with the sizes that CapturePicture and MeasureSheet set. True means the file was
// opened, not that components were found; a file without a designator column gives true and adds
// none. Components are appended to those already held, so call Clear before reading again.
bool TBomReader::Read() {
    if (!Open()) return false;
    FindColumns();
    CapturePicture();
    MeasureSheet();
    ReadRows();
    Close();
    return true;
}

// The sort is stable, so components whose designators compare equal keep the order in which they
// were added.
void TBomReader::Sort() {
    std::stable_sort(FComponents.begin(), FComponents.end(),
                     [](const TBomComponent& A, const TBomComponent& B) {
                         return NaturalCompareStrings(A.Designator, B.Designator) < 0;
                     });
}

void TBomReader::AddComponent(const QString& Designator, const QString& LibRef, const QString& Description,
                              const TRect& Rect, const QString& GroupDesignator) {
    if (Designator.isEmpty()) return;
    FComponents.push_back({Designator, LibRef, Description, Rect, GroupDesignator});
}

// Each designator becomes its own component with the row's shared values. With Grouped set, the
// field "R1,R2,R3" gives three components whose GroupDesignator is "R1", which lets the row be
// recognised later; otherwise the group stays empty.
void TBomReader::AddDesignators(const QString& Field, const QString& LibRef, const QString& Description,
                                const TRect& Rect, bool Grouped) {
    TStringList designators;
    designators.SetCommaText(Field);
    const QString group = Grouped && designators.Count() > 0 ? designators[0] : QString();
    for (int i = 0; i < designators.Count(); ++i)
        AddComponent(designators[i], LibRef, Description, Rect, group);
}

// ---- spreadsheets

bool TBomReader_XLS::Open() {
    if (!FSheet.Load(FFileName)) return false;
    FLastRow = FSheet.LastRow();
    FLastColumn = FSheet.LastColumn();
    return true;
}

// The sheet and its picture are kept on purpose of use: SheetPicture() can still be asked for
// after Read has finished.
void TBomReader_XLS::Close() {}

// Sheet columns and rows count from 1. A template that loads decides the columns alone, and the
// sheet's own first row is then not consulted; without one, row 1 is the header and data starts at
// row 2.
void TBomReader_XLS::FindColumns() {
    TBomSheet templateSheet;
    if (!FTemplateFileName.isEmpty() && QFileInfo(FTemplateFileName).isFile() &&
        templateSheet.Load(FTemplateFileName)) {
        for (int32_t r = 1; r <= templateSheet.LastRow(); ++r) {
            bool designatorRow = false;
            for (int32_t c = 1; c <= templateSheet.LastColumn(); ++c) {
                const QString text = templateSheet.Cell(r, c).trimmed();
                if (IsHeader(text, "Column=Designator")) {
                    FDesignatorColumn = c;
                    // The template's marker row stands where the header row of the sheet is, so
                    // with the marker in row 4 the data starts at row 5.
                    FFirstDataRow = r + 1;
                    designatorRow = true;
                } else if (IsHeader(text, "Column=LibRef") || IsHeader(text, "Column=DesignItemId")) {
                    FLibRefColumn = c;
                } else if (IsHeader(text, "Column=Description")) {
                    FDescriptionColumn = c;
                }
            }
            // The break waits for the end of the row, so markers to the right of the designator's
            // are still picked up.
            if (designatorRow) break;
        }
        return;
    }
    for (int32_t c = 1; c <= FLastColumn; ++c) {
        const QString text = FSheet.Cell(1, c);
        if (IsHeader(text, "Designator")) {
            FDesignatorColumn = c;
            FFirstDataRow = 2;
        } else if (IsLibRefHeader(text)) {
            FLibRefColumn = c;
        } else if (IsHeader(text, "Description")) {
            FDescriptionColumn = c;
        }
    }
}

// The picture spans the same rows and columns that MeasureSheet adds up, so the ratio of the two
// sizes converts sheet mils into picture units.
void TBomReader_XLS::CapturePicture() {
    FPicture = FSheet.Picture(FLastRow, FLastColumn);
    FPictureWidth = FPicture.boundingRect().width();
    FPictureHeight = FPicture.boundingRect().height();
}

void TBomReader_XLS::MeasureSheet() {
    double width = 0, height = 0;
    for (int32_t c = 1; c <= FLastColumn; ++c)
        width += PointsToMils(FSheet.ColumnWidthPoints(c));
    for (int32_t r = 1; r <= FLastRow; ++r)
        height += PointsToMils(FSheet.RowHeightPoints(r));
    FSheetWidth = static_cast<int32_t>(std::ceil(width));
    FSheetHeight = static_cast<int32_t>(std::ceil(height));
}

// Walks down the designator column, keeping the cell's edges in mils and converting them to
// picture units for each row. Rows above the data and columns to the left are summed first to find
// the starting corner.
void TBomReader_XLS::ReadRows() {
    if (FDesignatorColumn < 1 || FFirstDataRow < 1) return;
    double top = 0, left = 0;
    for (int32_t r = 1; r < FFirstDataRow; ++r)
        top += PointsToMils(FSheet.RowHeightPoints(r));
    for (int32_t c = 1; c < FDesignatorColumn; ++c)
        left += PointsToMils(FSheet.ColumnWidthPoints(c));
    const double cellWidth = PointsToMils(FSheet.ColumnWidthPoints(FDesignatorColumn));
    for (int32_t r = FFirstDataRow; r <= FLastRow; ++r) {
        const QString designators = FSheet.Cell(r, FDesignatorColumn);
        // The first blank designator cell ends the list, so anything below it, such as a footer,
        // is not taken for components.
        if (designators.trimmed().isEmpty()) break;
        const QString libRef = FLibRefColumn >= 1 ? FSheet.Cell(r, FLibRefColumn) : QString();
        const QString description = FDescriptionColumn >= 1 ? FSheet.Cell(r, FDescriptionColumn) : QString();
        const double bottom = top + PointsToMils(FSheet.RowHeightPoints(r));
        const TRect rect{RoundScaled(left, FPictureWidth, FSheetWidth),
                         RoundScaled(top, FPictureHeight, FSheetHeight),
                         RoundScaled(left + cellWidth, FPictureWidth, FSheetWidth),
                         RoundScaled(bottom, FPictureHeight, FSheetHeight)};
        AddDesignators(designators, libRef, description, rect, true);
        // Carrying the unrounded edge forward keeps rounding errors from adding up over many rows,
        // and neighbouring cells share an edge.
        top = bottom;
    }
    Sort();
}

// ---- delimited text

TBomReader_DelimitedText::TBomReader_DelimitedText(const QString& FileName, QChar Delimiter)
    : TBomReader(FileName, QString())
    , FDelimiter(Delimiter) {}

bool TBomReader_DelimitedText::Open() {
    // A file of another tool: a device or an endless pipe in its place is refused, not read.
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(FFileName, bytes, error)) return false;
    QString text = DecodeTextFileBytes(bytes);
    // Pairs must be replaced before single carriage returns; the other way round, each pair would
    // become two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    FLines = text.split(u'\n');
    return true;
}

// The first line is the header. Columns count from 0 here, unlike in the spreadsheet reader, so 0
// is a valid designator column.
void TBomReader_DelimitedText::FindColumns() {
    if (FLines.isEmpty()) return;
    const QStringList fields = SplitDelimitedLine(FLines.first(), FDelimiter);
    for (int32_t i = 0; i < fields.size(); ++i) {
        if (IsHeader(fields[i], "Designator"))
            FDesignatorColumn = i;
        else if (IsLibRefHeader(fields[i]))
            FLibRefColumn = i;
        else if (IsHeader(fields[i], "Description"))
            FDescriptionColumn = i;
    }
}

void TBomReader_DelimitedText::ReadRows() {
    if (FDesignatorColumn < 0) return;
    for (qsizetype l = 1; l < FLines.size(); ++l) {
        if (FLines[l].isEmpty()) continue;
        const QStringList fields = SplitDelimitedLine(FLines[l], FDelimiter);
        // A line too short to reach the designator column is skipped, and reading goes on with the
        // next.
        if (FDesignatorColumn >= fields.size()) continue;
        // The components get an empty rectangle and no group, and they stay in file order because
        // Sort is not called here.
        AddDesignators(fields[FDesignatorColumn], Field(fields, FLibRefColumn),
                       Field(fields, FDescriptionColumn), TRect{}, false);
    }
}

// ---- XML grids

struct TBomXmlDocument {
    // Owned by this struct and freed with it, so resetting the reader's pointer releases the whole
    // tree. Nodes taken from it must not be used after that.
    xmlDocPtr Doc = nullptr;
    std::vector<std::pair<int32_t, QString>> Columns; // number, caption
    ~TBomXmlDocument() {
        if (Doc) xmlFreeDoc(Doc);
    }
};

namespace {

// Looks at direct children only and matches the name with its case. A null parent gives null, so
// Open can pass on a missing root without a check.
xmlNodePtr ChildElement(xmlNodePtr Parent, const char* Name) {
    for (xmlNodePtr child = Parent ? Parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE &&
            xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>(Name)) == 0)
            return child;
    return nullptr;
}

// Value is left untouched when the attribute is absent. xmlGetProp returns a copy that the caller
// must release, hence the xmlFree after the conversion.
bool Attribute(xmlNodePtr Node, const QString& Name, QString& Value) {
    const QByteArray name = Name.toUtf8();
    xmlChar* value = xmlGetProp(Node, reinterpret_cast<const xmlChar*>(name.constData()));
    if (!value) return false;
    Value = QString::fromUtf8(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return true;
}

} // namespace

TBomReader_XML::TBomReader_XML(const QString& FileName)
    : TBomReader(FileName, QString()) {}

// Defined here, where TBomXmlDocument is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
TBomReader_XML::~TBomReader_XML() = default;

// Also does the work of FindColumns, which this class does not override: the COLUMNS element links
// each caption to a numbered name. A file without that element counts as not opened.
bool TBomReader_XML::Open() {
    FDocument = std::make_unique<TBomXmlDocument>();
    QByteArray bytes;
    QString error;
    if (!ReadWholeFile(FFileName, bytes, error)) return false;
    // No network, no entity expansion: the file is data from another tool.
    FDocument->Doc = xmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                   XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    xmlNodePtr root = FDocument->Doc ? xmlDocGetRootElement(FDocument->Doc) : nullptr;
    xmlNodePtr columns = ChildElement(root, "COLUMNS");
    if (!columns) return false;
    for (xmlNodePtr column = columns->children; column; column = column->next) {
        if (column->type != XML_ELEMENT_NODE) continue;
        QString caption, name;
        if (!Attribute(column, QStringLiteral("Caption"), caption) ||
            !Attribute(column, QStringLiteral("Name"), name))
            continue;
        // The prefix is 14 characters long, so "MainGridColumn12" leaves "12" and gives column 12.
        // A remainder that is not a number becomes -1, which is treated as a column not found.
        if (name.startsWith(QStringLiteral("MainGridColumn"), Qt::CaseInsensitive)) name = name.mid(14);
        bool ok = false;
        int32_t number = name.toInt(&ok);
        if (!ok) number = -1;
        if (IsHeader(caption, "Designator"))
            FDesignatorColumn = number;
        else if (IsLibRefHeader(caption))
            FLibRefColumn = number;
        else if (IsHeader(caption, "Description"))
            FDescriptionColumn = number;
    }
    return true;
}

void TBomReader_XML::ReadRows() {
    xmlNodePtr rows = ChildElement(xmlDocGetRootElement(FDocument->Doc), "ROWS");
    if (!rows) return;
    // Rebuilds the attribute name from the number, so column 12 is read from "MainGridColumn12". A
    // missing column or attribute gives an empty text, and a row without designators then adds
    // nothing.
    const auto value = [](xmlNodePtr Row, int32_t Column) {
        QString text;
        if (Column >= 0) Attribute(Row, QStringLiteral("MainGridColumn") + QString::number(Column), text);
        return text;
    };
    for (xmlNodePtr row = rows->children; row; row = row->next) {
        if (row->type != XML_ELEMENT_NODE) continue;
        AddDesignators(value(row, FDesignatorColumn), value(row, FLibRefColumn),
                       value(row, FDescriptionColumn), TRect{}, true);
    }
}

void TBomReader_XML::Close() {
    FDocument.reset();
}

// Only the last suffix counts, in either case: "parts.old.csv" is read as CSV. The template is
// passed to the spreadsheet reader alone. Callers must be ready for a null result.
std::unique_ptr<TBomReader> CreateBomReader(const QString& FileName, const QString& TemplateFileName) {
    const QString extension = QFileInfo(FileName).suffix().toUpper();
    // The sheet reads both workbook kinds; ".xlsx" is what the BOM export writes by default.
    if (extension == QLatin1String("XLS") || extension == QLatin1String("XLSX"))
        return std::make_unique<TBomReader_XLS>(FileName, TemplateFileName);
    if (extension == QLatin1String("CSV")) return std::make_unique<TBomReader_CSV>(FileName);
    if (extension == QLatin1String("TXT")) return std::make_unique<TBomReader_TXT>(FileName);
    if (extension == QLatin1String("XML")) return std::make_unique<TBomReader_XML>(FileName);
    ShowError(QStringLiteral("Cannot process BOM in ") + extension + QStringLiteral(" Format") +
              QStringLiteral("\rChoose XLS, CSV or TXT."));
    return nullptr;
}

} // namespace atlasdesk
