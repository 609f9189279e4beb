// The dialog that says where the footprints of implementations are looked for: any
// library, a library by name or by path, or the component's own library.
#pragma once

#include <functional>

#include <QDialog>

class TXPButton;
class TXPEdit;
class TXPGroupBox;
class TXPRadioButton;

namespace atlasdesk {

class TEditModelLocationForm : public QDialog {
public:
    explicit TEditModelLocationForm(QWidget* Parent = nullptr);

    void Initialise(const QString& Location, bool UseComponentLibrary, bool AllowComponentLibrary);
    // The choice as the dialog shows it.
    void ReadBack(QString& Location, bool& UseComponentLibrary) const;
    // A chosen library file goes to the path.
    void Choose();

    TXPGroupBox* GroupBox_Library;
    TXPRadioButton* Radio_Path;
    TXPEdit* Edit_Location;
    TXPButton* Button_Choose;
    TXPRadioButton* Radio_Locked;
    TXPRadioButton* Radio_Any;
    TXPRadioButton* Radio_Name;
    TXPEdit* Edit_FileName;
    TXPButton* Button_Cancel;
    TXPButton* Button_OK;

private:
    void Radio_Click();
};

// Runs the dialog modally; tests replace it to answer the dialog.
extern std::function<int(TEditModelLocationForm& Form)> EditModelLocationRunner;

// True, and the two values changed, when the dialog ends with OK.
bool EditModelLocation(QString& Location, bool& UseComponentLibrary, bool AllowComponentLibrary);

} // namespace atlasdesk
