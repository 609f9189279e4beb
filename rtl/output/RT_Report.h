// Reports as XML in one fixed vocabulary ("report", "section", "table", "row", "cell", ...),
// written through a cursor that checks the nesting on every close, then turned into their
// final form by an XSL stylesheet (HTML unless the stylesheet's "file_extension" parameter
// says otherwise). The output options say which transformations run and whether each is
// shown; grid data goes to the outside report generator ("Inkhollow:RunReport").
//
// Contract: the writing calls are made between construction and EndReport; a misplaced close
// raises EGeneralReportException and leaves the cursor where it was.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "rtl/idl/ReportOutputInterfaces.h"

class QIODevice;
class IServerDocumentView;

class EGeneralReportException : public Exception {
public:
    using Exception::Exception;
};

// The report's XML document (libxml2), kept out of the header.
struct TReportDocument;

// A column caption with its data type: 0 plain, 1 number.
struct TReportColumn {
    QString Caption;
    int32_t DataType = 0;
};

// StartTable flags.
constexpr int32_t cReportTable_UseTitle = 1;
constexpr int32_t cReportTable_SuppressTitle = 2;
constexpr int32_t cReportTable_NumericTotals = 4;

class TBaseReport {
public:
    TBaseReport(const QString& Title, const QString& FileName);
    virtual ~TBaseReport();
    TBaseReport(const TBaseReport&) = delete;
    TBaseReport& operator=(const TBaseReport&) = delete;

    virtual void WriteHeader();
    virtual void EndReport();

    void StartSection(const QString& Title);
    void EndSection();
    void WriteContents();
    void StartTable(const QString& Title, int32_t Flags);
    void StartColumns(bool UseTitle);
    void EndColumns();
    void StartColumnHeader(int32_t DataType);
    void EndColumnHeader();
    void WriteTableHeader(const QString& Title, const std::vector<TReportColumn>& Columns, int32_t Flags);
    void WriteTableHeaderFromArray(const QString& Title, const QStringList& Captions, int32_t Flags);
    void EndTable();
    void StartRow(const QString& Style = QString());
    void EndRow();
    void StartCell(const QString& Style = QString());
    void EndCell();
    void WriteCell(const QString& Text, const QString& Style = QString());
    void WriteRow(const QStringList& Values, const QStringList& Styles = {});
    void WriteText(const QVariant& Value, bool MultiLine = false);
    void WriteLineBreak();
    void WriteFileLink(const QString& DisplayText, const QString& FileName);
    // The view gives "viewname" and "document"; "parameters" only with a process.
    void StartCallBackText(const QString& Process, const QString& Parameters,
                           IServerDocumentView* View = nullptr);
    void EndCallBackText();
    void AddElement(const QString& Name);
    // An empty element with one attribute.
    void AddElement(const QString& Name, const QString& Attribute, const QString& Value);

    // FileName with the extension ".xml", written atomically; returns that path.
    QString SaveXML();
    // The result's path, or empty when the stylesheet is missing (after an error box).
    QString TransformToFile(const QString& BaseFileName, const QString& XslFileName);
    QString GenerateTransformation(const QString& Path, IReportOutputTransformation* Transformation);
    QString Generate(const QString& Path, IReportOutputOptions* Options);

    const QString& FileName() const { return FFileName; }
    // The document as text (UTF-8), for callers that check or keep it.
    QByteArray XmlText() const;
    // The name of the element that writes go into.
    QString CurrentNodeName() const;

private:
    void Open(const char* Name);
    void Close(const char* Name, const char* Operation);
    void AddTextElement(const char* Name, const QString& Text);
    void SetAttribute(const char* Name, const QString& Value);

    QString FFileName;
    std::unique_ptr<TReportDocument> FDocument;
    QDate FStartDate;
    QTime FStartTime;
};

class TGeneralReport : public TBaseReport {
public:
    using TBaseReport::TBaseReport;
};

InterfacePtr<IReportOutputOptions> NewReportOutputOptions();
// The templates folder beside the program, with "report_html_default.xsl".
QString ReportTemplatesFolder();
QString DefaultReportXSLFileName();
// "Atlasdesk:OpenObject" with "Filename=" and the file.
void OpenReportDocument(const QString& FileName);
bool RunInkhollow(const QString& ProjectFilePath, const QString& TemplateFilePath,
                  const QString& DataFilePath);
// "OutStream" names the stream by an id of this module's table of live report streams,
// valid while the call runs; the receiver looks it up with ReportStreamById.
bool RunInkhollowToStream(const QString& ProjectFilePath, const QString& TemplateFilePath,
                          const QString& DataFilePath, QIODevice& Stream);
QIODevice* ReportStreamById(const QString& Id);
QString ReportDataTypeName(int32_t DataType);
