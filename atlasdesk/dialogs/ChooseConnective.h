// The chooser of one model object among candidates of one class (projects, source
// documents, components or configurations), and the question asked when an FPGA
// component has no linked FPGA project. Each call makes its dialog, shows it modally and
// frees it.
#pragma once

#include <vector>

#include <QStringList>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QGroupBox;
class QPushButton;
class QRadioButton;
class QLabel;
class QTreeWidget;

namespace atlasdesk {

class TConfiguration;
class TConnective;
class TConnectiveList;

class TSelectConnectiveForm : public TServerDialog {
public:
    explicit TSelectConnectiveForm(QWidget* Owner = nullptr);

    // The columns and rows of the candidates, by the class of the first one; captions
    // "Select " and its kind name. An empty list fills nothing.
    void Fill(const TConnectiveList& Candidates);
    void Fill(const std::vector<TConfiguration*>& Candidates);
    // The data of the focused row; nil when none.
    void* FocusedObject() const;
    void List_ConnectivesDblClick();

    QGroupBox* Group_Select;
    QTreeWidget* List_Connectives;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;
    void* Selected = nullptr;

private:
    void SetKind(const QString& KindName);
    void SetColumns(const QStringList& Columns);
    void AddRow(const QStringList& Cells, int32_t ImageIndex, void* Object);
};

// The candidate the user picks; nil on Cancel or when no row is focused.
TConnective* ChooseConnective(QWidget* Owner, const TConnectiveList& Candidates);
TConfiguration* ChooseConfigurationOf(const std::vector<TConfiguration*>& Candidates);

class TMissingFPGAProjectForm : public TServerDialog {
public:
    explicit TMissingFPGAProjectForm(QWidget* Owner = nullptr);
    QLabel* Label1;
    QRadioButton* radioCreateNew;
    QRadioButton* radioLink;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// 0 "Create a new FPGA project", 1 "Link to an existing FPGA project", 2 cancelled.
uint8_t ShowMissingFPGAProject(const QString& Designator);

} // namespace atlasdesk
