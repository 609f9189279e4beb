// "Parameters": a name-and-value list of an object's parameters, edited on a working copy
// that OK writes back whole. The list is the parameter list frame, embedded.
#pragma once

#include <vector>

#include "atlasdesk/projects/Configurations.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QPushButton;
class QTreeWidget;

namespace atlasdesk {

class TParameterListFrame;

class TParameterListPropertiesForm : public TServerDialog {
public:
    TParameterListPropertiesForm(const QString& Caption, const std::vector<TProjectParameter>& Parameters,
                                 QWidget* Owner = nullptr);
    // One row per parameter.
    void LoadOptions(const std::vector<TProjectParameter>& Parameters);
    // The rows in grid order, each a parameter with the row's name and value.
    std::vector<TProjectParameter> SaveOptions() const;

    // A new parameter through the parameter dialog; the row is added on OK only.
    void Button_AddClick();
    // The focused row through the parameter dialog.
    void Button_EditClick();
    // The focused row, after the user confirmed.
    void Button_RemoveClick();

    QWidget* Panel_Top;
    TParameterListFrame* Frame;
    // The frame's.
    QTreeWidget* Grid_Parameters;
    QPushButton* Button_Add;
    QPushButton* Button_Edit;
    QPushButton* Button_Remove;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

private:
    std::vector<TProjectParameter> FParameters; // what the frame edits
};

// The dialog on the parameters; true, and the parameters replaced by the edited rows, on OK.
bool ShowParameterListDialog(const QString& Caption, std::vector<TProjectParameter>& Parameters,
                             QWidget* Owner = nullptr);

} // namespace atlasdesk
