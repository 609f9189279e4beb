// "Connection Matrix": the report level of every pair of connection kinds that meet on one
// net, as a triangle of buttons that step through the levels when clicked.
#pragma once

#include <array>

#include "atlasdesk/projects/Project.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/plugin/forms/Form_Abstract.h"

class QLabel;

namespace atlasdesk {

class TMatrixButton : public TXPButton {
public:
    TMatrixButton(QWidget* Parent, int32_t AColumn, int32_t ARow);
    TErrorLevel Level = eErrorLevelNoReport;
    int32_t Column = 0;
    int32_t Row = 0;
    // The level the project held when the page was loaded.
    TErrorLevel LoadedLevel = eErrorLevelNoReport;
};

class TProjectPropertiesPage_Matrix : public TDialogFrame {
public:
    TProjectPropertiesPage_Matrix(QWidget* Owner, TProject& AProject);

    void LoadOptions() override;
    // A pair the user changed is written both ways; a pair left alone keeps both of its
    // entries as they were read.
    void SaveOptions() override;
    // The buttons take the default matrix; the project only on OK.
    void SetToDefaults() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("Connections"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Connection Matrix"); }
    bool CanSetToDefaults() override { return true; }

    TMatrixButton* Button(int32_t Column, int32_t Row) const;
    void SetAllLevels(TErrorLevel Level);
    // The status text of the button under the mouse; empty over anything else.
    void ShowStatusOf(const TMatrixButton* Button);

    // Present where Column >= Row (153 buttons).
    std::array<std::array<TMatrixButton*, cConnectionCodeCount>, cConnectionCodeCount> MatrixButtons{};
    QWidget* Panel_Buttons;
    QLabel* Image_HText;
    QLabel* Image_VText;
    QLabel* Label_Status;
    int32_t CellWidth = 0;
    int32_t CellHeight = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void SetLevel(TMatrixButton& Button, TErrorLevel Level);
    void DrawLabels();
    TProject& FProject;
};

} // namespace atlasdesk
