// "Properties of Variant": renames a project's assembly variant and edits its parameters.
// A name another variant has already is refused.
#pragma once

#include <QStringList>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QLineEdit;
class QPushButton;

namespace atlasdesk {

class TProjectVariant;

class TVariantPropertiesForm : public TServerDialog {
public:
    // TakenNames: the descriptions of the project's other variants. The variant is not owned.
    TVariantPropertiesForm(TProjectVariant& AVariant, const QStringList& TakenNames,
                           QWidget* Owner = nullptr);

    // Closes with OK unless another variant has the name (compared ignoring case).
    void Button_OKClick();
    // The variant's parameters through the parameter list; its OK writes them at once.
    void Button_ParametersClick();
    // The edited description into the variant.
    void Apply();
    bool IsNameTaken(const QString& Name) const;

    QLineEdit* Edit_Description;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
    QPushButton* Button_Parameters;
    // Sorted, each once.
    QStringList TakenNames;

private:
    TProjectVariant& FVariant;
};

// The dialog on the variant: true, and the new description taken, on OK; on Cancel the
// variant's parameters are as they were before, whatever "Parameters" changed.
bool ShowVariantProperties(TProjectVariant& Variant, const QStringList& TakenNames, QWidget* Owner = nullptr);

} // namespace atlasdesk
