// The "Add Parameter" dialog of the parameter table editor: a name, and a value that only
// counts (and can only be typed) when the parameter is added to every object.
#pragma once

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace atlasdesk {

class TAddParameterForm : public TServerDialog {
public:
    explicit TAddParameterForm(QWidget* Owner = nullptr);

    QLineEdit* Edit_Name;
    QLineEdit* Edit_Value;
    QLabel* Label_Value;
    QCheckBox* CheckBox_AddToAll;

    // An empty name is refused with "Please enter a name" and the dialog stays open.
    void Button_OKClick();

private:
    void CheckBox_AddToAllClick();
};

// True on OK, with the name, the value and whether it goes to all objects.
bool RunAddParameterDialog(QString& Name, QString& Value, bool& AddToAll);

} // namespace atlasdesk
