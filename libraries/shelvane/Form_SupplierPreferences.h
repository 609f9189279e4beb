// The preferences page "Suppliers" of this module: the local supplier catalogue file (with
// what was read from it, and the rows left out), and the import-parameter preferences that
// name the component parameters a supplier item becomes. OK stores both in the user's
// settings.
#pragma once

#include "libraries/shelvane/SupplierManager.h"
#include "rtl/plugin/forms/RT_OptionsForms.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace shelvane {

class TForm_SupplierPreferences : public TOptionsForm {
public:
    explicit TForm_SupplierPreferences(QWidget* Owner = nullptr);

    void DoSetStateControls() override;
    void GetStateControls() override;
    void SetDefaultState() override;
    // Reads the named catalogue and shows what it gave.
    void ShowCatalogueState();
    // The preferences the controls hold.
    TSupplierPreferences ControlsState() const;

    QLabel* Label_NoLiveService;
    QLineEdit* Edit_CatalogueFile;
    QPushButton* Button_Browse;
    QLabel* Label_CatalogueState;
    QTableWidget* Grid_ImportParameters;
    QPushButton* Button_AddParameter;
    QPushButton* Button_RemoveParameter;

private:
    void ShowPreferences(const TSupplierPreferences& Preferences);
    void AddRow(const TImportParameterPreference& Preference);
};

} // namespace shelvane
