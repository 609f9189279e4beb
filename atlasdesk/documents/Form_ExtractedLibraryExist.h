// The two dialogs of opening an integrated library: extract its sources or install it, and
// what to do when the folder for the extracted sources already holds data.
#pragma once

#include <cstdint>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace atlasdesk {

class TExtractedLibraryExistDialog : public TServerDialog {
public:
    explicit TExtractedLibraryExistDialog(QWidget* Owner = nullptr);

    void SetHasProject(bool Value) { FHasProject = Value; }
    void SetFolder(const QString& Folder);
    // Shows the dialog; 0 remove the existing data, 1 open the existing project, 2 cancel.
    int32_t Execute();
    int32_t Result() const { return FResult; }

    QLabel* LabelMessage;
    QLabel* LabelHasProject;
    QLabel* LabelHasData;
    QRadioButton* RadioOpen;
    QRadioButton* RadioRemove;
    QPushButton* ButtonOK;
    QPushButton* ButtonCancel;

private:
    bool FHasProject = false;
    int32_t FResult = 2;
};

class TExtractSourcesForm : public TServerDialog {
public:
    explicit TExtractSourcesForm(QWidget* Owner = nullptr);
    QPushButton* ButtonExtract;
    QPushButton* ButtonInstall;
    QPushButton* ButtonCancel;
};

// The extract-or-install question; both false when cancelled.
void PromptExtractSources(bool& Extract, bool& Install);

} // namespace atlasdesk
