// The Report Manager: the bill of materials of a project in a grid whose columns, grouping,
// sort order and filter the user chooses, exported to CSV, tab text, HTML, XML, a workbook
// (plain or from a template) or PDF. The same object without a window generates the BOM
// file of an output run or the workbook of a publishing run. Its settings are parameters of
// the output configuration it was opened for.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QStringList>

#include "atlasdesk/bom/BomGrid.h"
#include "atlasdesk/bom/BomModel.h"
#include "atlasdesk/bom/ExcelAutomation.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTreeWidgetItem;

namespace atlasdesk {

class TBomSupplierAnswers;

class TDatabaseUpdateManager;
class TOutputConfiguration;
class TProject;
class TSourceDocument;

// Export formats by index: 0 CSV, 1 tab text, 3 HTML, 4 XML, 5 workbook, 6 PDF; 2 is read
// as 5.
struct TBomExportFormat {
    const char* Text;
    const char* Pattern;
    const char* Extension;
};
const TBomExportFormat& BomExportFormat(int32_t Index);
inline bool IsWorkbookFormat(int32_t Index) {
    return Index == 2 || Index == 5 || Index == 6;
}

class TReportComponentsSetup_Form : public TServerDialog {
public:
    TReportComponentsSetup_Form(TProject* Project, bool Silent, bool SingleDocument,
                                TSourceDocument* PcbDocument, TSourceDocument* Document,
                                TOutputConfiguration* Output, QWidget* Owner = nullptr);
    ~TReportComponentsSetup_Form() override;

    void Initialise();
    // The output file of an output run; false after the error box.
    bool GenerateSilently();
    // The workbook of a publishing run in a new temporary file.
    bool GenerateWorkbook(QString& FileName);
    // Export steps after the save dialog: the format's file written to a temporary file,
    // then copied to FileName; false after the error box.
    bool ExportToFile(const QString& FileName, int32_t Format, bool WithBackups);
    void Button_ExportClick();
    void ReportClick();
    void SaveSettings();

    // The export data file's text.
    QString ExportDataText();
    QString FieldList;
    QString Caption() const { return windowTitle(); }
    int32_t SelectedFormat() const;
    void SelectFormat(int32_t Index);
    QString SilentFileName();
    QString TemplateFileName() const;
    // Template paths against the project's folder (stored texts may use "\\").
    QString RelativeToProject(const QString& Path) const;
    QString AbsoluteFromProject(const QString& Path) const;
    TBomModel& Model() { return *FModel; }
    TBomGrid* Grid() const { return FGrid; }
    TBomGridFilterBar* FilterBar() const { return FFilterBar; }
    TUsedRowsColumnsList UsedRanges;
    int32_t ExcelProviderIndex = 0;

    // Handlers (also driven by tests).
    void DatabaseClick();
    void PcbClick();
    void NotFittedClick();
    void ChangeVariant(int32_t Tag);
    void ShowNodeChecked(QTreeWidgetItem* Node, bool Shown);
    // Dropping Node of Source onto Target (nil: the end) of the other or the same list.
    bool DropNode(TBomColumnList* Source, QTreeWidgetItem* Node, TBomColumnList* TargetList,
                  QTreeWidgetItem* Target);
    TBomColumnList* GroupedList() const { return FGrouped; }
    TBomColumnList* AllList() const { return FAll; }

    // The save dialog: the chosen file, empty when cancelled; tests replace it.
    using TSaveDialog =
        std::function<QString(const QString& Title, const QString& Proposed, const QString& Filter)>;
    static TSaveDialog SetSaveDialog(TSaveDialog Dialog);
    // The template's open dialog, of the same form.
    static TSaveDialog SetOpenDialog(TSaveDialog Dialog);
    void ChooseTemplateClick();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void BuildForm();
    void LoadSettings();
    void SetCaption();
    void CollectComponents();
    void DeriveAndApplyOrders(const QString& Sort, const QString& Visible, const QString& Group,
                              const QString& FilterHex);
    void BuildTableAndColumns();
    void Regroup();
    void RebuildComponents();
    void FillLists();
    void UpdateMenu();
    void UpdateExportControls();
    void UpdateImageColumns();
    QString CurrentSortString() const;
    QString CurrentVisibleString() const;
    QString CurrentGroupString() const;
    QString OrderDefault(const char* Name) const;
    QString Setting(const char* Name) const;
    void SetSetting(const char* Name, const QString& Value);
    bool WorkbookExport(const QString& Target, const QString& SheetName);
    bool ExportFormatInto(const QString& Temporary, const QString& Final, int32_t Format);
    QString OutputFolderForExport();
    TBomPricingOptions PricingOptions() const;

    TProject* FProject;
    bool FSilent;
    bool FSingleDocument;
    TSourceDocument* FPcbDocument;
    TSourceDocument* FDocument;
    TSourceDocument* FCompiledDocument = nullptr;
    TOutputConfiguration* FOutput;
    QString FTitlePath;
    std::unique_ptr<TBomModel> FModel;
    std::unique_ptr<TDatabaseUpdateManager> FUpdateManager;
    std::unique_ptr<TMemoryTable> FTable;
    // Goes before the model it answers into.
    std::unique_ptr<TBomSupplierAnswers> FSupplierAnswers;
    bool FLoading = false;
    bool FOpenExportedState = false;
    int32_t FFormWidth = 0, FFormHeight = 0;
    QString FLastOutputFolder;

    TBomGrid* FGrid;
    TBomGridFilterBar* FFilterBar;
    TBomColumnList* FGrouped;
    TBomColumnList* FAll;
    QComboBox* FFormat;
    QCheckBox* FAddToProject;
    QCheckBox* FOpenExported;
    QComboBox* FTemplate;
    QCheckBox* FRelativeTemplate;
    QSpinBox* FProductionQuantity;
    QCheckBox* FRoundUp;
    QComboBox* FCurrency;
    // Where the exchange rates come from, or why prices stay in their own currencies.
    QLabel* FRatesNote = nullptr;
    QCheckBox* FCachedPricing;
    QCheckBox* FDatabase;
    QCheckBox* FPcb;
    QCheckBox* FNotFitted;
    QPushButton* FExport;
    QMenu* FMenu;
    QMenu* FVariantMenu;
    QAction* FForceFit;
    QAction* FBestFit;
    QAction* FChangePcb;
};

// Shown for an output configuration, or run silently; true when the dialog was confirmed
// or the file generated.
bool ShowBomReportManager(TProject* Project, TOutputConfiguration* Output, TSourceDocument* Document,
                          bool Silent, bool SingleDocument);
// The workbook of a publishing run: FileName set to a new temporary file.
bool GenerateBomWorkbook(TProject* Project, TOutputConfiguration* Output, TSourceDocument* Document,
                         QString& FileName, bool SingleDocument);
// The rows of the used ranges of the active sheet wrapped and of automatic height.
void FitBomWorkbook(const QString& FileName, const TUsedRowsColumnsList& UsedRanges);
// The generator of the output module "BOM": its run generates the configuration's file
// silently, its properties are the Report Manager. Installed while the workspace runs.
void InstallBomOutputGenerator();
void RemoveBomOutputGenerator();
// Every sheet of the workbook painted into a PDF file; false when it cannot be read or written.
bool PublishWorkbookToPdf(const QString& WorkbookFile, const QString& PdfFile);

} // namespace atlasdesk
