// The wizard of the one-step PDF export: what to export (the current document or documents
// of the current project), the PDF file, which files, a bill of materials, the PCB
// printout settings, zoom and net bookmarks, colour modes, the physical structure and its
// variant, and whether to open the PDF and keep the job as an output job document.
#pragma once

#include <QString>
#include <QStringList>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTreeWidget;
class QWidget;
class TXPPageControl;
class TXPWizard;

namespace atlasdesk {

class TExporterSettings;
class TOutputConfiguration;

class TWizardPDFForm : public TWizardDialog {
public:
    enum TPage : int {
        ePage_Start,
        ePage_Target,
        ePage_SelectFiles,
        ePage_BOM,
        ePage_Layers,
        ePage_Zoom,
        ePage_Structure,
        ePage_Finish,
        ePageCount
    };

    explicit TWizardPDFForm(QWidget* Owner = nullptr);
    ~TWizardPDFForm() override;

    void FillWizard(TExporterSettings& Settings);
    void ReadWizard(TExporterSettings& Settings);

    // The page a move from Old towards New lands on (Old when refused).
    int AdjustPageChange(int Old, int New);
    int CurrentPage() const;
    void GoNext();
    void GoBack();
    // Closes with OK when both names validate.
    void Finish();

    bool PcbIncluded() const;
    bool SchematicIncluded() const;
    bool StructureApplicable() const;
    // The full name for the text: ".pdf" (or the given extension) added, the export's
    // folder put in front when it has none; empty for an invalid name.
    QString FullName(const QString& Text, const QString& Extension) const;
    bool ValidateOutputName();
    bool ValidateOutJobName();
    // Once: the PCB print configuration's generation begun for the board (ended with the
    // form) and its generator's settings page shown in Panel_Layers when it offers one.
    void PrepareLayersPage(const QString& PcbPath);
    // The template browse button: the chosen file's name as the edit keeps it.
    void BrowseTemplate();
    // The "*.xlt" files of the installation's Templates folder, by name.
    void FillTemplateHistory();

    QString DocumentPath;
    QString ProjectPath;
    QString ProjectPDFName;
    QString DocumentPDFName;
    // Kinds of the offered files by path; filled from the project.
    QStringList PcbFiles;
    QStringList SchFiles;
    bool OutputNameValidated = false;
    bool OutJobNameValidated = false;
    bool DocumentExportAllowed = true;
    // The project's default PCB print configuration (not owned), and its settings page once
    // prepared (owned by Panel_Layers; nil when the generator offers none).
    TOutputConfiguration* PCBPrintConfiguration = nullptr;
    bool LayersPagePrepared = false;
    QWidget* PcbSettingsPage = nullptr;

    QRadioButton* Radio_ExportProject = nullptr;
    QRadioButton* Radio_ExportDocument = nullptr;
    QLineEdit* Text_OutputFileName = nullptr;
    QTreeWidget* List_SelectFiles = nullptr;
    QCheckBox* Check_BOM = nullptr;
    QComboBox* Combo_BOMVariant = nullptr;
    QComboBox* Edit_TemplateFilename = nullptr;
    QCheckBox* CheckBox_StoreRelative = nullptr;
    QPushButton* Button_BrowseTemplate = nullptr;
    QWidget* Panel_Layers = nullptr;
    QSlider* TrackBar_ZoomPrecision = nullptr;
    QCheckBox* cbNetsInfo = nullptr;
    QLabel* Label8 = nullptr;
    QCheckBox* cbPins = nullptr;
    QCheckBox* cbNetLabels = nullptr;
    QCheckBox* cbPorts = nullptr;
    QGroupBox* GroupSchematics = nullptr;
    QCheckBox* Check_ShowSchNOERC = nullptr;
    QCheckBox* Check_ShowSchParameter = nullptr;
    QCheckBox* Check_ShowSchProbe = nullptr;
    QCheckBox* Check_ShowSchBlanket = nullptr;
    QRadioButton* Radio_SCHColor = nullptr;
    QRadioButton* Radio_SCHGreyScale = nullptr;
    QRadioButton* Radio_SCHMonochrome = nullptr;
    QGroupBox* GroupPCB = nullptr;
    QRadioButton* Radio_Color = nullptr;
    QRadioButton* Radio_GreyScale = nullptr;
    QRadioButton* Radio_BlankAndWhite = nullptr;
    QGroupBox* GroupStructure = nullptr;
    QCheckBox* Check_ExpandLogicalToPhysicalSheets = nullptr;
    QComboBox* Combo_Variant = nullptr;
    QCheckBox* Check_ExpandComponentDesignators = nullptr;
    QCheckBox* Check_ExpandNetlabels = nullptr;
    QCheckBox* Check_ExpandPorts = nullptr;
    QCheckBox* Check_ExpandSheetNumber = nullptr;
    QCheckBox* Check_ExpandDocumentNumber = nullptr;
    QCheckBox* Check_AutoOpenFile = nullptr;
    QCheckBox* Check_SaveSettings = nullptr;
    QLineEdit* Text_OutJobFileName = nullptr;
    QCheckBox* Check_AutoOpenOutJob = nullptr;
    TXPWizard* Wizard = nullptr;
    TXPPageControl* Page_AllPages = nullptr;

private:
    void BuildPages();
    void ApplyControlRules();
    void EnableGroups();
    bool ProjectMode() const;
    QStringList SelectedPaths() const;
    void SelectWhere(bool (*Matches)(const TWizardPDFForm&, const QString&));
    // The generation the layers page keeps open, and what BeginGeneration answered.
    bool FLayersGeneration = false;
    bool FLayersGenerationFlag = false;
};

} // namespace atlasdesk
