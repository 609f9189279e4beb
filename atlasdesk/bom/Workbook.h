// Workbooks and templates in the OOXML spreadsheet format (.xlsx, .xltx): sheets of text and
// number cells with their styles (font, fill, borders, alignment, number format), column
// widths, rows inserted and copied, the last used cell and the workbook's structure and
// window protection. Read and written here over libzip and libxml2; parts of a package this
// layer does not model (pictures, charts, formulas' cached values aside) are not kept.
//
// Rows and columns are one-based. A colour is kept as its attribute in the file ("rgb",
// "theme", "indexed" or "auto" with its value), so a template's colours are written back as
// they were read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "platform/Exception.h"

class QPagedPaintDevice;

namespace atlasdesk {

class EWorkbookError : public Exception {
public:
    using Exception::Exception;
};

struct TWorkbookColor {
    QString Kind; // empty: not given
    QString Value;
    bool operator==(const TWorkbookColor&) const = default;
    static TWorkbookColor Rgb(uint32_t Argb);
    bool IsSet() const { return !Kind.isEmpty(); }
    // The colour as 0xAARRGGBB; Default for a theme, indexed or automatic colour (the
    // indexed palette's first 64 entries are known).
    uint32_t Argb(uint32_t Default) const;
};

struct TWorkbookFont {
    QString Name = QStringLiteral("Calibri");
    double Size = 11;
    bool Bold = false;
    bool Italic = false;
    QString Underline; // empty, "single", "double", ...
    TWorkbookColor Color;
    bool operator==(const TWorkbookFont&) const = default;
};

struct TWorkbookBorderEdge {
    QString Style; // empty: none; "thin", "medium", ...
    TWorkbookColor Color;
    bool operator==(const TWorkbookBorderEdge&) const = default;
};

struct TWorkbookStyle {
    TWorkbookFont Font;
    QString FillPattern; // empty: none; "solid", "gray125", ...
    TWorkbookColor FillColor;
    int32_t NumberFormatId = 0;
    QString NumberFormat; // the code of a format of our own (id 164 and up)
    QString HorizontalAlignment, VerticalAlignment;
    bool WrapText = false;
    bool Locked = true;
    bool QuotePrefix = false;
    TWorkbookBorderEdge Left, Right, Top, Bottom;
    bool operator==(const TWorkbookStyle&) const = default;
};

struct TWorkbookCell {
    enum TKind : uint8_t { eEmpty, eText, eNumber };
    TKind Kind = eEmpty;
    QString Text;
    double Number = 0;
    int32_t Style = 0;
    // The text a reader shows: numbers in their shortest form with ".".
    QString DisplayText() const;
};

class TWorkbook;
class TWorkbookPackageReader;

class TWorkbookSheet {
public:
    QString Name;
    // Character units, as the file keeps them; 0 when the column has none of its own.
    std::map<int32_t, double> ColumnWidths;
    std::map<int32_t, double> RowHeights; // points
    static constexpr double cDefaultColumnWidth = 8.43;

    const TWorkbookCell* Cell(int32_t Row, int32_t Column) const;
    TWorkbookCell& CellAt(int32_t Row, int32_t Column);
    void SetText(int32_t Row, int32_t Column, const QString& Text);
    void SetNumber(int32_t Row, int32_t Column, double Value);
    // A number when the whole text reads as one with "." as the decimal point, else text.
    void SetValue(int32_t Row, int32_t Column, const QString& Text);
    QString Text(int32_t Row, int32_t Column) const;
    // 0 on an empty sheet.
    int32_t LastRow() const;
    int32_t LastColumn() const;
    // Rows from Row on move down by one.
    void InsertRow(int32_t Row);
    // Destination takes Source's cells and height; its own cells go.
    void CopyRow(int32_t Source, int32_t Destination);
    double ColumnWidth(int32_t Column) const;
    const std::map<int32_t, std::map<int32_t, TWorkbookCell>>& Rows() const { return FRows; }

private:
    std::map<int32_t, std::map<int32_t, TWorkbookCell>> FRows;
};

class TWorkbook {
public:
    TWorkbook();
    // Raises EWorkbookError naming the file and what is wrong with it.
    static std::unique_ptr<TWorkbook> Load(const QString& FileName);
    static std::unique_ptr<TWorkbook> LoadFromData(const QByteArray& Data, const QString& Name);
    // The same from the package's parts by name ("xl/workbook.xml", ...).
    static std::unique_ptr<TWorkbook> LoadFromParts(const QHash<QString, QByteArray>& Parts,
                                                    const QString& Name);
    // A template (.xltx) or a workbook by the extension.
    void Save(const QString& FileName) const;
    QByteArray SaveToData(bool AsTemplate) const;

    std::vector<std::unique_ptr<TWorkbookSheet>> Sheets;
    TWorkbookSheet* AddSheet(const QString& Name);
    bool ProtectStructure = false;
    bool ProtectWindows = false;
    int32_t ActiveSheet = 0;

    // The style of a cell by number (0 the default), and the number of one equal to Style,
    // added when new.
    const TWorkbookStyle& Style(int32_t Index) const;
    int32_t StyleIndex(const TWorkbookStyle& Style);
    int32_t StyleCount() const { return int32_t(FStyles.size()); }

    // Paints every sheet on pages of Device, the columns scaled to the page's width when
    // wider; false when the painter could not start.
    bool Paint(QPagedPaintDevice& Device) const;

private:
    static std::unique_ptr<TWorkbook> Read(const TWorkbookPackageReader& Package, const QString& Name);
    std::vector<TWorkbookStyle> FStyles;
};

// "A1" names of cells; 0 for a text that is no reference.
// The name a sheet is written under: Name made one that spreadsheet readers take, and none
// of Taken (the names of the sheets before it).
QString WorkbookSheetName(const QString& Name, const QStringList& Taken);
QString WorkbookColumnName(int32_t Column);
bool ParseCellReference(const QString& Reference, int32_t& Row, int32_t& Column);
// The whole text as a number with "." as the decimal point.
bool ReadWorkbookNumber(const QString& Text, double& Value);

} // namespace atlasdesk
