// "Parameters": a name-and-value list of the parameters of one model object (the project's
// own parameters on the options page), edited on working copies. Saving keeps every
// parameter that was not touched as it is, gives an edited one its new name and value (its
// other attributes stay), adds the new ones and frees only those removed.
#pragma once

#include <memory>
#include <vector>

#include "rtl/plugin/forms/Form_Abstract.h"

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TConnective;
class TParameter;

class TParameterListFrame : public TDialogFrame {
public:
    TParameterListFrame(QWidget* Owner, TConnective& AObject);
    ~TParameterListFrame() override;

    void LoadPage() override;
    void SavePage() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("Parameters"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Parameters"); }

    void Button_AddClick();
    void Button_EditClick();
    void Button_RemoveClick();

    QTreeWidget* Grid_Parameters;
    QPushButton* Button_Add;
    QPushButton* Button_Edit;
    QPushButton* Button_Remove;

private:
    struct TWorkingParameter {
        std::unique_ptr<TParameter> Copy;
        TParameter* Original = nullptr; // the object's parameter; nil for a new one
    };
    QTreeWidgetItem* AddRow(TWorkingParameter& Working);
    TWorkingParameter* WorkingOf(const QTreeWidgetItem* Row) const;

    TConnective& FObject;
    std::vector<std::unique_ptr<TWorkingParameter>> FWorking;
    std::vector<TParameter*> FLoaded; // the object's parameters when the page was loaded
};

} // namespace atlasdesk
