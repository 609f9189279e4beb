// "Default Prints": the printing configurations of a project by output group, where the
// user picks the default print of each document kind and configures and sets up the pages
// of one configuration (the page setup copied to every selected row on OK).
#pragma once

#include <memory>

#include "rtl/plugin/forms/Form_Abstract.h"

class QPushButton;
class QTreeWidget;

namespace atlasdesk {

class TOutputRows;
class TProject;

class TDefaultPrintsFrame : public TDialogFrame {
public:
    TDefaultPrintsFrame(QWidget* Owner, TProject& AProject);
    ~TDefaultPrintsFrame() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("DefaultPrints"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Default Prints"); }
    void GetPageOrder(QString& Text) override { Text = QStringLiteral("048"); }
    bool CanSetToDefaults() override { return false; }
    void RefreshButtons();
    void Button_ConfigureClick();
    void Button_PageSetupClick();

    QTreeWidget* MainGrid = nullptr;
    QPushButton* Button_Configure = nullptr;
    QPushButton* Button_PageSetup = nullptr;
    std::unique_ptr<TOutputRows> Rows;

private:
    TProject& FProject;
};

} // namespace atlasdesk
