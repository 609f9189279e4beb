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
struct TProjectParameter;

class TParameterListFrame : public TDialogFrame {
public:
    // The parameters of a model object (the project's own).
    TParameterListFrame(QWidget* Owner, TConnective& AObject);
    // A list of names and values (a variant's); saving writes the rows back in grid order.
    TParameterListFrame(QWidget* Owner, std::vector<TProjectParameter>& AList);
    ~TParameterListFrame() override;

    void LoadOptions() override;
    void SaveOptions() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("Parameters"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Parameters"); }

    void Button_AddClick();
    void Button_EditClick();
    void Button_RemoveClick();
    // The rows' names and values, in grid order.
    std::vector<TProjectParameter> RowParameters() const;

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
    void Build();
    void SaveToObject(TConnective& Object);

    TConnective* FObject = nullptr;
    std::vector<TProjectParameter>* FList = nullptr;
    std::vector<std::unique_ptr<TWorkingParameter>> FWorking;
    std::vector<TParameter*> FLoaded; // the object's parameters when the page was loaded
};

} // namespace atlasdesk
