/*
 * Builds a report as an XML tree in memory and turns it into a file, either as plain XML or
 * through an XSLT stylesheet. The Start methods add an element and make it current, the End
 * methods check the name and climb back, and the Write methods add below the current element.
 * WriteHeader records the start time that EndReport measures from, and EndReport needs all
 * elements below the root closed. Generate then runs the transformations of the output options,
 * whose settings are kept through the options readers and writers. Separate functions hand a
 * report to the Inkhollow generator by process message.
 */
#include "rtl/output/RT_Report.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <cassert>

#include "platform/AtomicFile.h"
#include "platform/SettingsRoot.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/util/Rt_Param.h"
#include "rtl/workspace/RT_Workspace.h"

// Owns the whole tree. Current only points into it, so it must not be freed by itself and is
// invalid once Doc is gone.
struct TReportDocument {
    xmlDocPtr Doc = nullptr;
    xmlNodePtr Current = nullptr;
    ~TReportDocument() {
        if (Doc) xmlFreeDoc(Doc);
    }
};

namespace {

// Changes the pointer type only; libxml2 expects the bytes to be UTF-8 already.
const xmlChar* X(const char* Text) {
    return reinterpret_cast<const xmlChar*>(Text);
}

QString NodeName(xmlNodePtr Node) {
    return Node ? QString::fromUtf8(reinterpret_cast<const char*>(Node->name)) : QString();
}

// The text as libxml2 takes it: escaped on output, so any characters may be written.
xmlNodePtr NewTextChild(xmlNodePtr Parent, const char* Name, const QString& Text) {
    const QByteArray utf8 = Text.toUtf8();
    // The content argument stays null because xmlNewChild would read an ampersand in it as the
    // start of an entity reference; a text node added separately takes the characters as they are.
    xmlNodePtr node = xmlNewChild(Parent, nullptr, X(Name), nullptr);
    // Empty text leaves the element without children.
    if (!utf8.isEmpty()) xmlAddChild(node, xmlNewText(X(utf8.constData())));
    return node;
}

// Changes the string in place and removes plain spaces only; tabs and other blanks stay.
void StripBlanks(QString& Key) {
    Key.remove(u' ');
}

// libxslt's own settings forbid what a report stylesheet never needs: writing files, making
// folders and reaching the network; reading local files (document()) stays allowed.
xsltSecurityPrefsPtr ReportSecurityPrefs() {
    // The caller owns the result and must keep it until the transform context that uses it has
    // been freed.
    xsltSecurityPrefsPtr prefs = xsltNewSecurityPrefs();
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
    xsltSetSecurityPrefs(prefs, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
    return prefs;
}

// The engine's messages of one call, collected instead of printed.
QString* gEngineMessages = nullptr;
void CollectEngineMessage(void*, const char* Format, ...) {
    if (!gEngineMessages) return;
    char buffer[1024];
    va_list args;
    va_start(args, Format);
    // Cuts a single piece at 1023 bytes. The libraries may send one message in several pieces,
    // which is why they are appended without separators.
    vsnprintf(buffer, sizeof buffer, Format, args);
    va_end(args);
    gEngineMessages->append(QString::fromUtf8(buffer));
}

// Collects messages for as long as the object lives. Only one may exist at a time: all share one
// pointer, and the destructor sets it to null instead of restoring an earlier one.
struct TEngineMessages {
    QString Text;
    TEngineMessages() {
        gEngineMessages = &Text;
        xmlSetGenericErrorFunc(nullptr, CollectEngineMessage);
        xsltSetGenericErrorFunc(nullptr, CollectEngineMessage);
    }
    ~TEngineMessages() {
        gEngineMessages = nullptr;
        // A null handler puts the library's own default printing back, so later messages do not
        // reach a destroyed string.
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    QString Trimmed() const { return Text.trimmed(); }
};

// The "file_extension" parameter among the stylesheet's top-level children, with its dot.
QString OutputExtension(xmlDocPtr Stylesheet) {
    xmlNodePtr root = xmlDocGetRootElement(Stylesheet);
    for (xmlNodePtr child = root ? root->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || xmlStrcmp(child->name, X("param")) != 0) continue;
        // The namespace is compared by its URI, so the stylesheet may use a prefix other than xsl.
        if (!child->ns || xmlStrcmp(child->ns->href, X("http://www.w3.org/1999/XSL/Transform")) != 0)
            continue;
        xmlChar* name = xmlGetProp(child, X("name"));
        const bool match = name && xmlStrcmp(name, X("file_extension")) == 0;
        // Freed before the test below, so both outcomes release it; a param without a name gives
        // null, which xmlFree accepts.
        xmlFree(name);
        if (!match) continue;
        xmlChar* content = xmlNodeGetContent(child);
        // Takes the element's text, not a select attribute: content txt gives .txt, and .csv stays
        // as it is.
        QString extension = QString::fromUtf8(reinterpret_cast<const char*>(content)).trimmed();
        xmlFree(content);
        // An empty parameter ends the search and leads to the .html default.
        if (extension.isEmpty()) break;
        return extension.startsWith(u'.') ? extension : u'.' + extension;
    }
    return QStringLiteral(".html");
}

QString ChangeExtension(const QString& Path, const QString& Extension) {
    const QFileInfo info(Path);
    const QString suffix = info.suffix();
    // Drops the suffix and its dot. For /out/board.xml the path has 14 characters and the suffix
    // 3, so the first 10 remain: /out/board.
    const QString base = suffix.isEmpty() ? Path : Path.left(Path.size() - suffix.size() - 1);
    return base + Extension;
}

QString WithSlash(const QString& Folder) {
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// Writes the bytes to a temporary file beside the target and moves it there, unless another
// instance owns the target; true when the target was written.
bool WriteReportFile(const QString& Target, const QByteArray& Bytes) {
    // Asked before anything is written, so a refused target stays untouched; false therefore means
    // refused.
    if (RefuseWriteToFileOwnedByOther(Target)) return false;
    SaveFileAtomically(Target, Bytes);
    return true;
}

// Maps numbers to devices it does not own. Numbers start at 1 and are not handed out twice, so a
// late request with an old number cannot reach a newer stream.
struct TStreamTable {
    QHash<quint64, QIODevice*> Streams;
    quint64 Next = 1;
};
// Created on first use, so it does not depend on the order of static initialization.
TStreamTable& Streams() {
    static TStreamTable table;
    return table;
}

} // namespace

// ---- writing

TBaseReport::TBaseReport(const QString& Title, const QString& FileName)
    : FFileName(FileName)
    , FDocument(std::make_unique<TReportDocument>()) {
    FDocument->Doc = xmlNewDoc(X("1.0"));
    xmlNodePtr root = xmlNewNode(nullptr, X("report"));
    xmlDocSetRootElement(FDocument->Doc, root);
    // Current must be set before the first AddTextElement, which adds below it.
    FDocument->Current = root;
    AddTextElement("title", Title);
    // The trailing slash lets a stylesheet put a file name straight after the path.
    AddTextElement("resource_path", WithSlash(ReportTemplatesFolder()));
}

// Defined here because the unique_ptr needs the complete TReportDocument to delete it.
TBaseReport::~TBaseReport() = default;

QString TBaseReport::CurrentNodeName() const {
    return NodeName(FDocument->Current);
}

void TBaseReport::Open(const char* Name) {
    assert(FDocument->Current && "RT_Report: no current element");
    // Appends the element as the last child and moves into it; each Open needs a matching step
    // back up.
    FDocument->Current = xmlNewChild(FDocument->Current, nullptr, X(Name), nullptr);
}

void TBaseReport::Close(const char* Name, const char* Operation) {
    assert(FDocument->Current && "RT_Report: no current element");
    // The current element must bear the expected name and lie below another element, so the root
    // cannot be closed. EndRow with a cell still open finds cell instead of row and throws before
    // Current moves.
    if (xmlStrcmp(FDocument->Current->name, X(Name)) != 0 || !FDocument->Current->parent ||
        FDocument->Current->parent->type != XML_ELEMENT_NODE)
        throw EGeneralReportException(QStringLiteral("Improperly placed %1").arg(QLatin1String(Operation)));
    FDocument->Current = FDocument->Current->parent;
}

void TBaseReport::AddTextElement(const char* Name, const QString& Text) {
    assert(FDocument->Current && "RT_Report: no current element");
    NewTextChild(FDocument->Current, Name, Text);
}

void TBaseReport::SetAttribute(const char* Name, const QString& Value) {
    // An existing attribute of that name is replaced. The element is the current one, so callers
    // set attributes right after Open, before any other child is opened.
    xmlSetProp(FDocument->Current, X(Name), X(Value.toUtf8().constData()));
}

void TBaseReport::WriteHeader() {
    const QDateTime now = QDateTime::currentDateTime();
    // Kept for EndReport, which computes the elapsed time from these two fields.
    FStartDate = now.date();
    FStartTime = now.time();
    AddTextElement("date", QLocale::system().toString(FStartDate, QLocale::ShortFormat));
    AddTextElement("time", QLocale::system().toString(FStartTime, QLocale::LongFormat));
    if (!FFileName.isEmpty()) {
        Open("filename");
        WriteFileLink(FFileName, FFileName);
        // Climbs from filename back to the element that was current before; WriteFileLink itself
        // does not move Current.
        FDocument->Current = FDocument->Current->parent;
    }
}

void TBaseReport::EndReport() {
    // Only the root is accepted, so an unclosed section or table shows up here at the latest.
    if (CurrentNodeName() != QLatin1String("report"))
        throw EGeneralReportException(QStringLiteral("Improperly placed EndReport"));
    // Without WriteHeader the start fields are invalid, the present moment replaces them and the
    // elapsed time is zero.
    const QDateTime start(FStartDate.isValid() ? FStartDate : QDate::currentDate(),
                          FStartTime.isValid() ? FStartTime : QTime::currentTime());
    // Kept at zero or above in case the clock was set back while the report was being built.
    const qint64 seconds = std::max<qint64>(0, start.secsTo(QDateTime::currentDateTime()));
    // Gives hours, minutes and seconds: 3725 seconds are 1 hour, 62 % 60 = 2 minutes and 5
    // seconds, so 01:02:05. From 100 hours on the first part simply grows longer.
    const QString elapsed = QStringLiteral("%1:%2:%3")
                                .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    AddTextElement("elapsed_time", elapsed.leftJustified(8));
}

void TBaseReport::StartSection(const QString& Title) {
    // Requiring the root here means that sections cannot be nested.
    if (CurrentNodeName() != QLatin1String("report"))
        throw EGeneralReportException(QStringLiteral("Improperly placed StartSection"));
    Open("section");
    AddTextElement("title", Title);
}

void TBaseReport::EndSection() {
    Close("section", "EndSection");
}

void TBaseReport::WriteContents() {
    AddElement(QStringLiteral("contents"));
}

void TBaseReport::StartTable(const QString& Title, int32_t Flags) {
    // Placement is not checked: the table goes below whichever element is current, such as the
    // root or a section.
    Open("table");
    // The attributes are written only for flags that are set; a stylesheet sees a missing
    // attribute otherwise.
    if (Flags & cReportTable_SuppressTitle) SetAttribute("suppress_title", QStringLiteral("true"));
    if (Flags & cReportTable_NumericTotals) SetAttribute("numeric_totals", QStringLiteral("true"));
    AddTextElement("title", Title);
}

void TBaseReport::StartColumns(bool UseTitle) {
    Open("columns");
    if (UseTitle) SetAttribute("use", QStringLiteral("title"));
}

void TBaseReport::EndColumns() {
    Close("columns", "EndColumns");
}

void TBaseReport::StartColumnHeader(int32_t DataType) {
    assert((DataType == 0 || DataType == 1) && "RT_Report: column data type");
    Open("column");
    // Type 0 writes no attribute, so only numeric columns are marked.
    if (DataType == 1) SetAttribute("data_type", QStringLiteral("number"));
}

void TBaseReport::EndColumnHeader() {
    Close("column", "EndColumnHeader");
}

void TBaseReport::WriteTableHeader(const QString& Title, const std::vector<TReportColumn>& Columns,
                                   int32_t Flags) {
    // Without columns no table is opened, so there is nothing for the caller to fill or to close
    // with EndTable.
    if (Columns.empty()) return;
    StartTable(Title, Flags);
    StartColumns(Flags & cReportTable_UseTitle);
    for (const TReportColumn& column : Columns) {
        StartColumnHeader(column.DataType);
        WriteText(column.Caption);
        EndColumnHeader();
    }
    // Closes the columns but leaves the table current, ready for rows; the caller ends it with
    // EndTable.
    EndColumns();
}

void TBaseReport::WriteTableHeaderFromArray(const QString& Title, const QStringList& Captions,
                                            int32_t Flags) {
    // Unlike WriteTableHeader, this opens the table even for an empty list, so EndTable is due in
    // any case.
    StartTable(Title, Flags);
    StartColumns(Flags & cReportTable_UseTitle);
    for (const QString& caption : Captions) {
        StartColumnHeader(0);
        WriteText(caption);
        EndColumnHeader();
    }
    EndColumns();
}

void TBaseReport::EndTable() {
    Close("table", "EndTable");
}

void TBaseReport::StartRow(const QString& Style) {
    Open("row");
    if (!Style.isEmpty()) SetAttribute("html_style", Style);
}

void TBaseReport::EndRow() {
    Close("row", "EndRow");
}

void TBaseReport::StartCell(const QString& Style) {
    Open("cell");
    if (!Style.isEmpty()) SetAttribute("html_style", Style);
}

void TBaseReport::EndCell() {
    Close("cell", "EndCell");
}

void TBaseReport::WriteCell(const QString& Text, const QString& Style) {
    if (CurrentNodeName() != QLatin1String("row"))
        throw EGeneralReportException(QStringLiteral("Improperly placed WriteCell"));
    // Puts the text directly into the cell, without the text child that StartCell and WriteText
    // produce, and leaves the row current.
    xmlNodePtr cell = NewTextChild(FDocument->Current, "cell", Text);
    if (!Style.isEmpty()) xmlSetProp(cell, X("html_style"), X(Style.toUtf8().constData()));
}

void TBaseReport::WriteRow(const QStringList& Values, const QStringList& Styles) {
    StartRow();
    for (qsizetype i = 0; i < Values.size(); ++i) {
        // Styles may be shorter than Values: with three values and one style, only the first cell
        // gets a style. Surplus styles are ignored.
        StartCell(i < Styles.size() ? Styles[i] : QString());
        WriteText(Values[i]);
        EndCell();
    }
    EndRow();
}

void TBaseReport::WriteText(const QVariant& Value, bool MultiLine) {
    const QString text = Value.toString();
    if (!MultiLine) {
        AddTextElement("text", text);
        return;
    }
    // Splits at carriage returns and puts a linebreak element after each nonempty piece but the
    // last. Empty pieces in between are skipped, so two returns in a row give a single break.
    const QStringList pieces = text.split(u'\r');
    for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i].isEmpty()) continue;
        AddTextElement("text", pieces[i]);
        WriteLineBreak();
    }
    // Splitting yields at least one piece, even for empty text, so last() is always valid and one
    // text element is always written.
    AddTextElement("text", pieces.last());
}

void TBaseReport::WriteLineBreak() {
    AddElement(QStringLiteral("linebreak"));
}

void TBaseReport::WriteFileLink(const QString& DisplayText, const QString& FileName) {
    // The shown text becomes the content and the path an attribute, so the two may differ.
    xmlNodePtr file = NewTextChild(FDocument->Current, "file", DisplayText);
    xmlSetProp(file, X("filename"), X(FileName.toUtf8().constData()));
}

void TBaseReport::StartCallBackText(const QString& Process, const QString& Parameters,
                                    IServerDocumentView* View) {
    // Stays open so that the caller can add the text the call-back belongs to; EndCallBackText
    // closes it.
    Open("callback");
    if (View) {
        SetAttribute("viewname", View->GetViewName());
        if (const InterfacePtr<IServerDocument> owner = View->GetOwnerDocument())
            SetAttribute("document", owner->GetFileName());
    }
    if (!Process.isEmpty()) {
        SetAttribute("process", Process);
        // Parameters are written only along with a process; without one they are dropped.
        if (!Parameters.isEmpty()) SetAttribute("parameters", Parameters);
    }
}

void TBaseReport::EndCallBackText() {
    Close("callback", "EndCallBackText");
}

void TBaseReport::AddElement(const QString& Name) {
    assert(FDocument->Current && "RT_Report: no current element");
    xmlNewChild(FDocument->Current, nullptr, X(Name.toUtf8().constData()), nullptr);
}

void TBaseReport::AddElement(const QString& Name, const QString& Attribute, const QString& Value) {
    assert(FDocument->Current && "RT_Report: no current element");
    // Current does not move, so no closing call follows.
    xmlNodePtr node = xmlNewChild(FDocument->Current, nullptr, X(Name.toUtf8().constData()), nullptr);
    xmlSetProp(node, X(Attribute.toUtf8().constData()), X(Value.toUtf8().constData()));
}

QByteArray TBaseReport::XmlText() const {
    assert(FDocument->Doc && "RT_Report: no document");
    xmlChar* bytes = nullptr;
    int size = 0;
    // The final 1 asks for indented output. libxml2 allocates the bytes, hence the copy into a
    // QByteArray before xmlFree.
    xmlDocDumpFormatMemoryEnc(FDocument->Doc, &bytes, &size, "UTF-8", 1);
    QByteArray text(reinterpret_cast<const char*>(bytes), size);
    xmlFree(bytes);
    return text;
}

// ---- output

QString TBaseReport::SaveXML() {
    // The name comes from the report's own FFileName, not from the path given to Generate.
    const QString target = ChangeExtension(FFileName, QStringLiteral(".xml"));
    SaveFileAtomically(target, XmlText());
    return target;
}

QString TBaseReport::TransformToFile(const QString& BaseFileName, const QString& XslFileName) {
    assert(FDocument->Doc && "RT_Report: no document");
    // A missing stylesheet is reported to the user and gives an empty path; failures further down
    // also raise an exception.
    if (!QFileInfo(XslFileName).isFile()) {
        ShowError(XslFileName + QStringLiteral(" does not exist"));
        return QString();
    }
    // Shows the error first and then throws. The QString return type only allows the call to stand
    // in a return statement.
    const auto fail = [&](const QString& EngineMessage) -> QString {
        ShowError(QStringLiteral("Error using ") + XslFileName + QStringLiteral("\r\n\r\n") + EngineMessage);
        throw EGeneralReportException(EngineMessage);
    };
    // Must exist before the first library call below, or that call's messages would be printed
    // instead of collected. Its destructor resets the handlers on an exception too.
    TEngineMessages messages;
    const QByteArray xslPath = QFile::encodeName(XslFileName);
    // XML_PARSE_NONET keeps the parser from fetching DTDs or entities over the network.
    xmlDocPtr styleDoc = xmlReadFile(xslPath.constData(), nullptr, XML_PARSE_NONET);
    if (!styleDoc) return fail(messages.Trimmed());
    // Read before parsing the stylesheet, because libxslt then takes over the document and may
    // change its tree.
    const QString extension = OutputExtension(styleDoc);
    // The stylesheet owns its document from here.
    xsltStylesheetPtr style = xsltParseStylesheetDoc(styleDoc);
    // libxslt can return a stylesheet that still has errors. Freeing it frees the document as
    // well; after a null result the document still belongs to this method.
    if (!style || style->errors > 0) {
        if (style)
            xsltFreeStylesheet(style);
        else
            xmlFreeDoc(styleDoc);
        return fail(messages.Trimmed());
    }
    struct TFree {
        xsltStylesheetPtr Style;
        xsltTransformContextPtr Context = nullptr;
        xsltSecurityPrefsPtr Prefs = nullptr;
        xmlDocPtr Result = nullptr;
        // The order matters: the result goes first, then the context, which refers to the
        // preferences and the stylesheet, and those two last. Every return and exception below
        // passes through here.
        ~TFree() {
            if (Result) xmlFreeDoc(Result);
            if (Context) xsltFreeTransformContext(Context);
            if (Prefs) xsltFreeSecurityPrefs(Prefs);
            xsltFreeStylesheet(Style);
        }
    } owned{style};
    owned.Context = xsltNewTransformContext(style, FDocument->Doc);
    owned.Prefs = ReportSecurityPrefs();
    // The preferences must be attached before the transformation starts, since libxslt checks them
    // while it runs.
    if (!owned.Context || xsltSetCtxtSecurityPrefs(owned.Prefs, owned.Context) != 0)
        return fail(QStringLiteral("The transformation could not be started"));
    // Runs in the prepared context; without it libxslt would make its own, which lacks these
    // preferences.
    owned.Result = xsltApplyStylesheetUser(style, FDocument->Doc, nullptr, nullptr, nullptr, owned.Context);
    // A result tree alone is no proof of success: a stylesheet that stops itself with a
    // terminating message can leave a partial one, and the context's state tells.
    if (!owned.Result || owned.Context->state != XSLT_STATE_OK)
        return fail(messages.Trimmed().isEmpty() ? QStringLiteral("The transformation failed")
                                                 : messages.Trimmed());
    // Written as the stylesheet's output element declares it (UTF-8 unless it says otherwise).
    xmlChar* bytes = nullptr;
    int size = 0;
    if (xsltSaveResultToString(&bytes, &size, owned.Result, style) != 0)
        return fail(QStringLiteral("The transformation's result could not be written"));
    const QByteArray text(reinterpret_cast<const char*>(bytes), size);
    xmlFree(bytes);
    const QString target = ChangeExtension(BaseFileName, extension);
    // An empty path tells the caller that the write was refused because another instance owns the
    // target.
    return WriteReportFile(target, text) ? target : QString();
}

QString TBaseReport::GenerateTransformation(const QString& Path,
                                            IReportOutputTransformation* Transformation) {
    // No transformation means the default stylesheet and Path as the base name; in test mode the
    // XML itself is the result.
    if (!Transformation) {
        if (InTestMode()) return SaveXML();
        return TransformToFile(Path, DefaultReportXSLFileName());
    }
    if (!Transformation->GetGenerate()) return QString();

    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    const InterfacePtr<IDocument> document = workspace ? workspace->DM_GetDocumentFromPath(Path) : nullptr;
    InterfacePtr<IProject> project = document ? document->DM_Project() : nullptr;
    QString folder;
    // The project counts only if its folder exists. Otherwise it is dropped, the report goes
    // beside the document, and no generated document is added to the project later.
    if (project && QFileInfo(project->DM_ProjectFullPath()).dir().exists()) {
        folder = project->DM_GetOutputPath().left(255);
        folder.replace(u'\\', u'/');
        // Creates missing parent folders too; whether that worked is seen by the exists() check
        // below.
        QDir().mkpath(folder);
    } else {
        project = nullptr;
        folder = QFileInfo(document ? document->DM_FullPath() : Path).absolutePath();
    }
    // The last resort, for instance when the output folder could not be created.
    if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::currentPath();
    QString name = Transformation->GetReportName();
    // A report named Parts for main.sch gives Parts - main.
    if (document) name += QStringLiteral(" - ") + QFileInfo(document->DM_FileName()).completeBaseName();

    QString result;
    const QString stylesheet = Transformation->GetXSLTFilename();
    // Folder and name serve the stylesheet only; SaveXML works out its own target.
    if (!InTestMode() && !stylesheet.isEmpty())
        result = TransformToFile(WithSlash(folder) + name, stylesheet);
    else
        result = SaveXML();
    // An empty result, after a refusal or a missing stylesheet, is neither added to the project
    // nor opened.
    if (Transformation->GetShow() && !result.isEmpty() && QFileInfo::exists(result)) {
        if (project) project->DM_AddGeneratedDocument(result);
        OpenReportDocument(result);
    }
    return result;
}

QString TBaseReport::Generate(const QString& Path, IReportOutputOptions* Options) {
    assert(Options && "RT_Report: no options");
    QString result;
    // Each pass replaces the result, so the path returned is that of the last transformation:
    // empty if that one is switched off, or if there are none.
    for (int32_t i = 0; i < Options->GetTransformationCount(); ++i)
        result = GenerateTransformation(Path, Options->GetTransformation(i).Get());
    return result;
}

// ---- output options

namespace {

// Holds the settings of one output of a report. Generate, Show and the stylesheet name are stored;
// the colour and the bitmap name live only in memory.
class TReportOutputTransformation : public TInterfacedObject<IReportOutputTransformationImpl> {
public:
    explicit TReportOutputTransformation(const QString& ReportName)
        : FReportName(ReportName) {}
    TColor GetTransparentColor() override { return FTransparentColor; }
    QString GetBitmapFileName() override { return FBitmapFileName; }
    void SetTransparentColor(TColor Value) override { FTransparentColor = Value; }
    void SetBitmapFileName(const QString& Value) override { FBitmapFileName = Value; }
    void LoadFromOptions(const InterfacePtr<IOptionsReader>& Reader) override {
        // The present value serves as the default, so a key missing from the store leaves the
        // setting as it was.
        FGenerate = Reader->ReadBoolean(cSection, Key("Generate"), FGenerate);
        FShow = Reader->ReadBoolean(cSection, Key("Show"), FShow);
        FXSLTFilename = Reader->ReadString(cSection, Key("XSLTFilename"), FXSLTFilename);
    }
    void SaveToOptions(const InterfacePtr<IOptionsWriter>& Writer) override {
        Writer->WriteBoolean(cSection, Key("Generate"), FGenerate);
        Writer->WriteBoolean(cSection, Key("Show"), FShow);
        Writer->WriteString(cSection, Key("XSLTFilename"), FXSLTFilename);
    }
    QString GetName() override { return FName; }
    bool GetGenerate() override { return FGenerate; }
    bool GetShow() override { return FShow; }
    QString GetXSLTFilename() override { return FXSLTFilename; }
    QString GetReportName() override { return FReportName; }
    void SetName(const QString& Value) override { FName = Value; }
    void SetGenerate(bool Value) override { FGenerate = Value; }
    void SetShow(bool Value) override { FShow = Value; }
    void SetXSLTFilename(const QString& Value) override { FXSLTFilename = Value; }

private:
    static inline const QString cSection = QStringLiteral("ReportOptions");
    // Report name, transformation name and setting make the key, without spaces: Part List, HTML
    // and Show give PartList_HTML_Show. The name must therefore be set before loading or saving,
    // and renaming leads to other keys.
    QString Key(const char* What) const {
        QString key = FReportName + u'_' + FName + u'_' + QLatin1String(What);
        StripBlanks(key);
        return key;
    }
    TColor FTransparentColor = 0;
    QString FBitmapFileName, FName, FXSLTFilename, FReportName;
    bool FGenerate = false;
    bool FShow = false;
};

class TReportOutputOptions : public TInterfacedObject<IReportOutputOptionsImpl> {
public:
    TColor GetTransparentColor() override { return FTransparentColor; }
    QString GetBitmapFileName() override { return FBitmapFileName; }
    void SetTransparentColor(TColor Value) override { FTransparentColor = Value; }
    void SetBitmapFileName(const QString& Value) override { FBitmapFileName = Value; }
    void LoadFromOptions(const InterfacePtr<IOptionsReader>& Reader) override {
        // Loads only into transformations already in the list, so they have to be added and named
        // first.
        for (const auto& transformation : FTransformations)
            transformation->LoadFromOptions(Reader);
    }
    void SaveToOptions(const InterfacePtr<IOptionsWriter>& Writer) override {
        for (const auto& transformation : FTransformations)
            transformation->SaveToOptions(Writer);
    }
    InterfacePtr<IReportOutputTransformation> GetTransformation(int32_t Index) override {
        // Valid indexes run from 0 to GetTransformationCount() - 1.
        assert(Index >= 0 && Index < GetTransformationCount() && "RT_Report: transformation index");
        return FTransformations[static_cast<size_t>(Index)];
    }
    int32_t GetTransformationCount() override { return static_cast<int32_t>(FTransformations.size()); }
    QString GetReportName() override { return FReportName; }
    // Reaches only transformations added afterwards; those already in the list keep the name they
    // were created with, and so their keys.
    void SetReportName(const QString& Value) override { FReportName = Value; }
    void ClearTransformations() override { FTransformations.clear(); }
    InterfacePtr<IReportOutputTransformation> AddTransformation() override {
        InterfacePtr<IReportOutputTransformation> transformation(
            new TReportOutputTransformation(FReportName));
        // A new transformation is switched on here although the class starts with it off; a stored
        // setting can still override it on loading.
        transformation->SetGenerate(true);
        FTransformations.push_back(transformation);
        // Returns a reference to the same object the list holds, so the caller's changes take
        // effect in the list.
        return transformation;
    }

private:
    TColor FTransparentColor = 0;
    QString FBitmapFileName, FReportName;
    std::vector<InterfacePtr<IReportOutputTransformation>> FTransformations;
};

} // namespace

InterfacePtr<IReportOutputOptions> NewReportOutputOptions() {
    return InterfacePtr<IReportOutputOptions>(new TReportOutputOptions);
}

QString ReportTemplatesFolder() {
    return ProgramFolder() + QStringLiteral("/Templates");
}

QString DefaultReportXSLFileName() {
    return ReportTemplatesFolder() + QStringLiteral("/report_html_default.xsl");
}

void OpenReportDocument(const QString& FileName) {
    SendProcessMessageToCurrentView(QStringLiteral("Atlasdesk:OpenObject"),
                                    QStringLiteral("Filename=") + FileName);
}

namespace {

bool SendRunReport(TParameterList& Parameters) {
    const InterfacePtr<IClient> client = Client();
    // Without a client there is no one to send the message to, and the answer is false with no
    // error shown.
    if (!client) return false;
    // Without the report generator the user would get no report and no word why.
    if (!client->StartServer(QStringLiteral("Inkhollow"))) {
        ShowError(QStringLiteral("The report cannot be shown: the report generator (System/Inkhollow.so, "
                                 "\"Inkhollow\" in System/ModuleMappings.Ini) is not part of this "
                                 "installation or cannot be started. Install Rackmere again with its "
                                 "Inkhollow module to preview, print and export reports."),
                  QStringLiteral("Report"));
        return false;
    }
    // Room for the generator's answer beside the paths.
    const int32_t capacity =
        int32_t(qMax<qsizetype>(1024, Parameters.GetState_ToString().toUtf8().size() + 64));
    // The capacity is the list's UTF-8 size plus 64, but at least 1024: a list of 300 bytes gets
    // 1024, one of 2000 bytes gets 2064. The size counts bytes, not characters, as paths may hold
    // non-ASCII letters.
    SendProcessMessage(QStringLiteral("Inkhollow:RunReport"), Parameters, capacity, nullptr);
    // The generator answers "False" once it has told the user why the report failed.
    QString result;
    // Only the answer False, in any letter case, means failure; a missing Result counts as
    // success.
    return !Parameters.GetState_ParameterAsString(QStringLiteral("Result"), result) ||
           result.compare(QStringLiteral("False"), Qt::CaseInsensitive) != 0;
}

// Used by both ways of running a report, so the generator gets the same three names each time.
void RunReportParameters(TParameterList& parameters, const QString& ProjectFilePath,
                         const QString& TemplateFilePath, const QString& DataFilePath) {
    parameters.SetState_AddParameterAsString(QStringLiteral("ProjectFilePath"), ProjectFilePath);
    parameters.SetState_AddParameterAsString(QStringLiteral("TemplateFilePath"), TemplateFilePath);
    parameters.SetState_AddParameterAsString(QStringLiteral("DataFilePath"), DataFilePath);
}

} // namespace

bool RunInkhollow(const QString& ProjectFilePath, const QString& TemplateFilePath,
                  const QString& DataFilePath) {
    TParameterList parameters;
    RunReportParameters(parameters, ProjectFilePath, TemplateFilePath, DataFilePath);
    return SendRunReport(parameters);
}

bool RunInkhollowToStream(const QString& ProjectFilePath, const QString& TemplateFilePath,
                          const QString& DataFilePath, QIODevice& Stream) {
    TStreamTable& table = Streams();
    const quint64 id = table.Next++;
    // Registered before the message is sent, because the generator can ask for the stream only
    // while the call runs. The caller keeps ownership of the device.
    table.Streams.insert(id, &Stream);
    struct TForget {
        quint64 Id;
        // Removes the entry on an exception as well, so no pointer to a finished caller's device
        // stays behind.
        ~TForget() { Streams().Streams.remove(Id); }
    } forget{id};
    TParameterList parameters;
    RunReportParameters(parameters, ProjectFilePath, TemplateFilePath, DataFilePath);
    // The device travels as a decimal number, since the parameter list carries text;
    // ReportStreamById turns it back.
    parameters.SetState_AddParameterAsString(QStringLiteral("OutStream"), QString::number(id));
    return SendRunReport(parameters);
}

QIODevice* ReportStreamById(const QString& Id) {
    bool ok = false;
    const quint64 id = Id.toULongLong(&ok);
    // Gives null for text that is not a number and for a number not registered now, including 0,
    // which is never handed out.
    return ok ? Streams().Streams.value(id, nullptr) : nullptr;
}

// Several codes share one name, so the code cannot be recovered from it.
QString ReportDataTypeName(int32_t DataType) {
    switch (DataType) {
    case 0:
    case 9:
    case 10:
        return QStringLiteral("String");
    case 1:
    case 2:
    case 3:
        return QStringLiteral("Integer");
    case 4:
        return QStringLiteral("Boolean");
    case 5:
        return QStringLiteral("Float");
    case 6:
        return QStringLiteral("Date");
    case 7:
        return QStringLiteral("Time");
    case 8:
        return QStringLiteral("DateTime");
    default:
        // An unknown code gives an empty name, which callers have to expect.
        return QString();
    }
}
