// "Options" of a script project: its startup procedure, chosen through the scripting system.
#pragma once

#include "rtl/plugin/forms/Form_Abstract.h"

class QLineEdit;
class QToolButton;

namespace atlasdesk {

class TProject;

class TfrmScriptProjectOptions : public TDialogFrame {
public:
    TfrmScriptProjectOptions(QWidget* Owner, TProject& AProject);

    // Without the scripting system the procedure shows empty and nothing is saved.
    void LoadOptions() override;
    void SaveOptions() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("Options"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Options"); }

    // The scripting system's chooser, starting from the current text.
    void txtStartupProcedureButtonClick();

    QLineEdit* txtStartupProcedure;
    QToolButton* txtStartupProcedureButton;

private:
    TProject& FProject;
    bool FLoaded = false;
};

} // namespace atlasdesk
