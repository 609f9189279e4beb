// The dialog that edits one parameter's name and value.
#pragma once

#include <functional>

#include <QDialog>

class TXPButton;
class TXPEdit;

namespace atlasdesk {

class TParameter;

class TParameterPropertiesForm : public QDialog {
public:
    // Loads the parameter's name and value; the parameter is not owned.
    explicit TParameterPropertiesForm(TParameter& AParameter, QWidget* Parent = nullptr);

    // Stores the edits back into the parameter.
    void SaveToParameter();

    TXPEdit* Edit_Name;
    TXPEdit* Edit_Value;
    TXPButton* Button_OK;
    TXPButton* Button_Cancel;

private:
    TParameter& FParameter;
};

// Runs the dialog modally; tests replace it to answer the dialog.
extern std::function<int(TParameterPropertiesForm& Form)> ParameterPropertiesRunner;

// Shows the dialog for the parameter: true, and the parameter changed, when it ends with
// OK; the parameter is left alone otherwise.
bool EditParameterProperties(TParameter& Parameter, QWidget* Parent = nullptr);

} // namespace atlasdesk
