// The databases that can give a project's components their parameters: the project's
// database-link document and the database libraries the library module makes available,
// and which of them matches a component.
#pragma once

#include <memory>
#include <vector>

#include <QStringList>

#include "atlasdesk/bom/ExcelAutomation.h"
#include "platform/Interfaces.h"
#include "rtl/idl/ClientServerInterfaces.h"

namespace atlasdesk {

class TDatabaseLinkDocument;
class TMessageLogManager;
class TPart;
class TProject;
class TTableLink;

class TDatabaseUpdateManager {
public:
    // The sources are found once, here; documents opened or closed later are not seen.
    explicit TDatabaseUpdateManager(TProject* Project);
    ~TDatabaseUpdateManager();
    TDatabaseUpdateManager(const TDatabaseUpdateManager&) = delete;
    TDatabaseUpdateManager& operator=(const TDatabaseUpdateManager&) = delete;

    bool HasDatabases() const { return FLinkDocument || !FLibraries.empty(); }
    // The table link of the first document that matches the part, nil for none. Log and
    // Error go to the document's matching unchanged: Error set means the user chose to
    // stop after a failed look-up.
    TTableLink* FindTableLink(const TPart& Part, TMessageLogManager* Log, bool& Error);

    TDatabaseLinkDocument* LinkDocument() const;
    std::vector<TDatabaseLinkDocument*> Libraries() const;

private:
    void FindLinkDocument(TProject* Project);
    void FindLibraries();
    // The host owns the documents; the references keep them while the manager asks them.
    InterfacePtr<IServerDocument> FLinkDocument;
    std::vector<InterfacePtr<IServerDocument>> FLibraries;
};

// ---- the template export

// The export data file: line 1 a parameter string of "Field" entries (name "~" type "~"
// identifier "~" width) and "ReportField" entries (name "~" value), every further line one
// row of values joined by "|". A "|" inside a name or a value is written as "[]", so that
// it cannot shift the later columns; the readers turn "[]" back into "|".
QString EncodeBomDataText(const QString& Text);
QString DecodeBomDataText(const QString& Text);

struct TColumnField {
    QString Name;
    uint8_t DataType = 0;
};

struct TReportField {
    QString Name;
    QString Value;
};

class TRow {
public:
    // Empty beyond the stored values.
    QString Value(int32_t Index) const {
        return Index >= 0 && Index < FValues.size() ? FValues[Index] : QString();
    }
    void SetValue(int32_t Index, const QString& Text);
    int32_t Count() const { return int32_t(FValues.size()); }

private:
    QStringList FValues;
};

// The data-type code of a type name (ASCII case-insensitive); 0 for an unknown name.
uint8_t BomDataTypeOfName(const QString& Name);
// Codes 1 to 3 and 5 are written as values.
inline bool IsNumericBomDataType(uint8_t Code) {
    return (Code >= 1 && Code <= 3) || Code == 5;
}

class TParams {
public:
    TParams() = default;
    // Raises EWorkbookError when the file cannot be read.
    explicit TParams(const QString& DataFileName);
    void LoadFromText(const QString& Text);

    // Sorted by name (case-insensitive) once loading is done; the first of a name wins.
    const TReportField* FindReportField(const QString& Name) const;
    // The first column field of that name (case-insensitive) and its position; -1 for none.
    int32_t FindColumnField(const QString& Name) const;
    const std::vector<TColumnField>& ColumnFields() const { return FColumnFields; }
    const std::vector<TReportField>& ReportFields() const { return FReportFields; }
    const std::vector<TRow>& Rows() const { return FRows; }
    int32_t RowCount() const { return int32_t(FRows.size()); }

private:
    std::vector<TReportField> FReportFields;
    std::vector<TColumnField> FColumnFields;
    std::vector<TRow> FRows;
};

class TExcelExporter_Template {
public:
    explicit TExcelExporter_Template(int32_t ProviderIndex);
    ~TExcelExporter_Template();
    bool Execute(const QString& TemplateFile, const QString& DataFile, const QString& OutputFile,
                 TUsedRowsColumnsList& UsedRanges);

private:
    void FillSheet(const QString& SheetName, TUsedRowsColumns& Used);
    std::unique_ptr<TAbstractExcelAutomationProvider> FProvider;
    std::unique_ptr<TParams> FParams;
};

// False when the template could not be opened or a protected one was declined; other
// failures raise.
bool ExportToExcelUsingTemplate(const QString& TemplateFile, const QString& DataFile,
                                const QString& OutputFile, TUsedRowsColumnsList& UsedRanges,
                                int32_t ProviderIndex);

// The template-language markers of a cell text.
bool IsReportFieldCell(const QString& Text, QString& Name);
bool IsColumnFieldCell(const QString& Text, QString& Name);
// A cell's A1 name for messages.
QString BomCellName(int32_t Row, int32_t Column);

} // namespace atlasdesk
