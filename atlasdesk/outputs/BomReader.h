// A bill of materials another tool wrote (".xls" spreadsheet, ".csv" or tab ".txt" text, an
// ".xml" grid export) read back into one component per designator, with its library
// reference, description and, for spreadsheets, the designator cell's place on the picture
// of the sheet.
//
// Header names are compared without regard to case; a designator field may hold several
// designators (comma text: commas or blanks, quoted items kept whole).
#pragma once

#include <QPicture>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

#include "atlasdesk/outputs/BomSheet.h"
#include "platform/WinTypes.h"

namespace atlasdesk {

struct TBomComponent {
    QString Designator;
    QString LibRef;
    QString Description;
    TRect CellRect;
    QString GroupDesignator;
};

// Natural, case-insensitive order: "R2" before "R10".
int NaturalCompareStrings(const QString& A, const QString& B);

class TBomReader {
public:
    TBomReader(const QString& FileName, const QString& TemplateFileName);
    virtual ~TBomReader();
    TBomReader(const TBomReader&) = delete;
    TBomReader& operator=(const TBomReader&) = delete;

    bool Read();
    int32_t Count() const { return static_cast<int32_t>(FComponents.size()); }
    const QString& Designator(int32_t I) const { return At(I).Designator; }
    const QString& LibRef(int32_t I) const { return At(I).LibRef; }
    const QString& Description(int32_t I) const { return At(I).Description; }
    const TRect& CellRect(int32_t I) const { return At(I).CellRect; }
    const QString& GroupDesignator(int32_t I) const { return At(I).GroupDesignator; }
    void Sort();
    void Clear() { FComponents.clear(); }
    void AddComponent(const QString& Designator, const QString& LibRef, const QString& Description,
                      const TRect& Rect, const QString& GroupDesignator);

    int32_t PictureWidth() const { return FPictureWidth; }
    int32_t PictureHeight() const { return FPictureHeight; }
    int32_t SheetWidth() const { return FSheetWidth; }
    int32_t SheetHeight() const { return FSheetHeight; }

protected:
    virtual bool Open() { return true; }
    virtual void Close() {}
    virtual void FindColumns() {}
    virtual void CapturePicture() {}
    virtual void MeasureSheet() {}
    virtual void ReadRows() {}
    // Every designator of the field as a component of those values.
    void AddDesignators(const QString& Field, const QString& LibRef, const QString& Description,
                        const TRect& Rect, bool Grouped);
    const TBomComponent& At(int32_t I) const;

    QString FFileName;
    QString FTemplateFileName;
    int32_t FFirstDataRow = -1;
    int32_t FDesignatorColumn = -1;
    int32_t FLibRefColumn = -1;
    int32_t FDescriptionColumn = -1;
    int32_t FLastRow = 0;
    int32_t FLastColumn = 0;
    std::vector<TBomComponent> FComponents;
    int32_t FPictureWidth = 0;
    int32_t FPictureHeight = 0;
    int32_t FSheetWidth = 0;
    int32_t FSheetHeight = 0;
};

class TBomReader_XLS : public TBomReader {
public:
    using TBomReader::TBomReader;
    const QPicture& SheetPicture() const { return FPicture; }

protected:
    bool Open() override;
    void Close() override;
    void FindColumns() override;
    void CapturePicture() override;
    void MeasureSheet() override;
    void ReadRows() override;

private:
    TBomSheet FSheet;
    QPicture FPicture;
};

class TBomReader_DelimitedText : public TBomReader {
public:
    TBomReader_DelimitedText(const QString& FileName, QChar Delimiter);

protected:
    bool Open() override;
    void Close() override { FLines.clear(); }
    void FindColumns() override;
    void ReadRows() override;

private:
    QChar FDelimiter;
    QStringList FLines;
};

class TBomReader_CSV : public TBomReader_DelimitedText {
public:
    explicit TBomReader_CSV(const QString& FileName)
        : TBomReader_DelimitedText(FileName, u',') {}
};

class TBomReader_TXT : public TBomReader_DelimitedText {
public:
    explicit TBomReader_TXT(const QString& FileName)
        : TBomReader_DelimitedText(FileName, u'\t') {}
};

struct TBomXmlDocument;

class TBomReader_XML : public TBomReader {
public:
    TBomReader_XML(const QString& FileName);
    ~TBomReader_XML() override;

protected:
    bool Open() override;
    void Close() override;
    void ReadRows() override;

private:
    std::unique_ptr<TBomXmlDocument> FDocument;
};

// The reader for the file's extension; none (after the error box) for any other.
std::unique_ptr<TBomReader> CreateBomReader(const QString& FileName, const QString& TemplateFileName);

// Splits a delimited line: a field in double quotes may hold the delimiter, and a doubled
// double quote inside it stands for one.
QStringList SplitDelimitedLine(const QString& Line, QChar Delimiter);

} // namespace atlasdesk
