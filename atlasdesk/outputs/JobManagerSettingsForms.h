// The output job's small dialogs: the settings of a PDF medium ("Publish To PDF Settings") and
// of a generated-files medium ("Generated Files Settings"), each written back only on OK, and
// the job's options of the CAM editor's auto-load ("Output Job Options...").
#pragma once

#include <functional>

#include <QDialog>
#include <QString>

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;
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

class TProject;

// The drop-down under an output's "Data Source" cell: the project's source documents by kind,
// its board variants and its output variants; the path of the one picked.
class TChooseProjectDocument : public QDialog {
public:
    TChooseProjectDocument(int32_t AX, int32_t AY, int32_t AWidth, TProject* AProject, QWidget* AOwnerControl,
                           const QString& ACurrentPath);
    void Fill();
    // A document's or a variant's node sets the path (and the owner control's text).
    void Grid_DocumentsChangeNode(QTreeWidgetItem* Node);
    // A click: the node under it chosen, then the window closes with OK (outside every node too).
    void Grid_DocumentsMouseDown(QTreeWidgetItem* Node);

    QTreeWidget* Grid_Documents;
    QWidget* OwnerControl;
    TProject* Project;
    QString SelectedPath;
    QTreeWidgetItem* HotNode = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void AddVariantGroups(QTreeWidgetItem* Top,
                          const std::function<bool(int32_t Kind, const QString& Text)>& InSet);
    int32_t FWidth;
};

// The chooser at (X, Y) with the width; Result is the path picked on OK, else empty.
void ChooseProjectDocument(int32_t X, int32_t Y, int32_t Width, QString& Result, TProject* Project,
                           QWidget* OwnerControl, const QString& CurrentPath);

// Each shows its dialog modally (a test's dialog hook answers it with the values as filled);
// on OK the values are written back and the answer is true.
bool EditPublishPDFSettings(TPublishPDFSettings& Settings, int32_t Mode, const QString& FileName);
bool EditGeneratedFilesSettings(TGeneratedFilesSettings& Settings);
// Options: the five auto-load flags (entry 0 kept as it is).
bool EditJobPreferences(bool (&Options)[5], bool& ResetAfterGeneration);

} // namespace atlasdesk
