// The output job's small dialogs: the settings of a PDF medium ("Publish To PDF Settings") and
// of a generated-files medium ("Generated Files Settings"), each written back only on OK, and
// the job's options of the CAM editor's auto-load ("Output Job Options...").
#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QWidget;

namespace atlasdesk {

class TGeneratedFilesSettings;
class TPublishPDFSettings;

class TPublishSettingsForm : public QDialog {
public:
    // Mode 0 guards the output file on OK (a run), mode 1 does not (the medium's setup).
    TPublishSettingsForm(TPublishPDFSettings& ASettings, int32_t AMode, const QString& AFileName);

    void Fill();
    void Store();
    // The checks of OK; true when the dialog may close.
    bool OkAllowed();
    void Check_SeparateFilesChange();
    void Check_NetInfoChange();

    QLabel* Label_Output;
    QLineEdit* Edit_Output;
    QLineEdit* Edit_OutputPath;
    QCheckBox* Check_SeparateFiles;
    QCheckBox* Check_OpenOutput;
    QCheckBox* Check_PromptOverwrite;
    QComboBox* Combo_SCHPageSetting;
    QComboBox* Combo_PCBPageSetting;
    QSlider* Track_Zoom;
    QCheckBox* Check_NetInfo;
    QLabel* Label_Bookmarks;
    QCheckBox* Check_MarkPort;
    QCheckBox* Check_MarkPin;
    QCheckBox* Check_MarkNetLabel;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

private:
    TPublishPDFSettings& FSettings;
    int32_t FMode;
    QString FFileName;
};

class TGeneratedFilesSettingsForm : public QDialog {
public:
    explicit TGeneratedFilesSettingsForm(TGeneratedFilesSettings& ASettings);
    void Fill();
    void Store();

    QCheckBox* CheckBox_OpenOutputs;
    QCheckBox* CheckBox_AddToProject;
    QCheckBox* CheckBox_UseOutputName;
    QCheckBox* CheckBox_SeparateFolderForEachOutput;
    QCheckBox* CheckBox_TimestampFolder;
    QLineEdit* Edit_OutputPath;
    QPushButton* Btn_Ok;
    QPushButton* Btn_Cancel;

private:
    TGeneratedFilesSettings& FSettings;
};

class TJobPreferencesDlg : public QDialog {
public:
    TJobPreferencesDlg();
    void OpenODBOutputClick();
    void OpenGerberOutputClick();

    QCheckBox* OpenODBOutput;
    QCheckBox* OpenGerberOutput;
    QCheckBox* OpenNCDrillOutput;
    QCheckBox* OpenIPCOutput;
    QCheckBox* EnableReload;
};

// Each shows its dialog modally (a test's dialog hook answers it with the values as filled);
// on OK the values are written back and the answer is true.
bool EditPublishPDFSettings(TPublishPDFSettings& Settings, int32_t Mode, const QString& FileName);
bool EditGeneratedFilesSettings(TGeneratedFilesSettings& Settings);
// Options: the five auto-load flags (entry 0 kept as it is).
bool EditJobPreferences(bool (&Options)[5], bool& ResetAfterGeneration);

} // namespace atlasdesk
