// "Update Project Variants From Library": parameter values of a library component written
// as parameter variations of the selected components into the picked variants.
#pragma once

#include <vector>

#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLabel;
class QPushButton;
class TXPTreeList;

namespace atlasdesk {

class TFullComponent;
class TProjectVariant;

class TUpdateVariantFromLibraryForm : public TServerDialog {
public:
    explicit TUpdateVariantFromLibraryForm(QWidget* Owner = nullptr);

    void Fill(const std::vector<TFullComponent*>& Components, const std::vector<TProjectVariant*>& Variants,
              const QString& LibraryPath, const QString& ComponentName);
    void LoadParameterGrid(const QString& LibraryPath, const QString& ComponentName);
    void UpdateOKState();
    void ChooseComponent();
    void ApplyUpdate();
    // A parameter row that no component can take.
    bool RowUsable(int Row) const;
    QString ParameterCaption() const { return FParameterCaption; }

    TXPTreeList* Grid_Parameter;
    TXPTreeList* Grid_Variant;
    QPushButton* Button_ChooseComponent;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

private:
    std::vector<TFullComponent*> FComponents;
    std::vector<TProjectVariant*> FVariants;
    InterfacePtr<ISch_Document> FHostDocument;
    QString FLibraryPath;
    QString FComponentName;
    QString FParameterCaption;
    QLabel* FBand;
};

// The library manager's symbol browser (kind 3) from the given path and name; false
// without the library manager or when the user chose nothing.
bool ChooseLibraryComponent(QString& LibraryPath, QString& ComponentName);
// Asks for a library component, then the dialog; true on OK. The caller marks the variants
// to offer checked (their Selected flag).
bool RunUpdateVariantsFromLibrary(const std::vector<TFullComponent*>& Components,
                                  const std::vector<TProjectVariant*>& Variants);

} // namespace atlasdesk
