// "Import FPGA Project Changes": the wizard that brings the design changes of one FPGA
// project (the reference) into the focused FPGA project (the target), one configuration
// of each. The user pairs, adds, keeps and removes signals, takes over pin allocations and
// electrical constraints; on Finish the target configuration's constraint records and its
// top-level sheet's ports change through one change order.
//
// Every return to the signal page from an earlier page matches again and forgets the
// earlier decisions; moving between the signal, pin and constraint pages keeps them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TXPButtonEdit;
class TXPPageControl;
class TXPWizard;

namespace atlasdesk {

class TChangeManager;
class TConfiguration;
class TConnective;
class TConstraintGroupsMatcher;
class TMatchedConstraintGroup;
class TProject;
class TSourceDocument;

inline const QString cNotFPGAProjectTarget = QStringLiteral(
    "The focused project is not an FPGA project and another FPGA project cannot be imported in it.\r"
    "Please open and focus a valid FPGA project to start from.");
inline const QString cSelectValidFPGAProject = QStringLiteral("Please select a valid FPGA project.");
inline const QString cSelectCompatibleProjects =
    QStringLiteral("Please select FPGA projects containing compatible configurations.");
inline const QString cWidthDiffers =
    QStringLiteral("These signals can not be matched because their width is different.");
inline const QString cMatchAllPins = QStringLiteral("Please match all pin allocations before proceeding");

class TFPGAProjectsSynchronizerForm : public TWizardDialog {
public:
    // The target is the workspace's focused project when it is an FPGA project; it is
    // compiled and its constraints read again.
    explicit TFPGAProjectsSynchronizerForm(QWidget* Owner);
    ~TFPGAProjectsSynchronizerForm() override;

    // Writes the decisions into the target configuration and its top-level sheet.
    void Perform();

    TProject* ReferenceProject = nullptr;
    TProject* TargetProject = nullptr;
    TConfiguration* ReferenceConfiguration = nullptr;
    TConfiguration* TargetConfiguration = nullptr;
    std::unique_ptr<TConstraintGroupsMatcher> Matcher;

    TXPWizard* WizardMain;
    TXPPageControl* PageControl_Main;
    QLabel* LabelWelcome;
    TXPButtonEdit* Edit_FPGAProjectReference;
    QLabel* LabelChooseConfigReference;
    QLabel* LabelChooseConfigTarget;
    QListWidget* ListBoxConfigurationsReference;
    QListWidget* ListBoxConfigurationsTarget;
    QLabel* LabelReferenceNamesHelp;
    QLabel* LabelTargetNamesHelp;
    QLabel* LabelMatchedNamesHelp;
    QTreeWidget* TreeListUnmatchedReference;
    QTreeWidget* TreeListUnmatchedTarget;
    QTreeWidget* TreeListMatchedTarget;
    QPushButton* BtnMatchNet_Reference;
    QPushButton* BtnMatchNet_Target;
    QPushButton* BtnAdd;
    QPushButton* BtnKeep;
    QPushButton* BtnRemoveNetMatch;
    QTreeWidget* PinAllocationTreeList;
    QPushButton* BtnPinAllocationUpdate;
    QTreeWidget* ElectricalConstraintsTreeList;
    QPushButton* BtnConstraintsUpdate;
    QCheckBox* checkQuiet;

    void Edit_FPGAProjectReferenceButtonClick();
    void WizardMainPageChanging(int OldPage, int& NewPage);
    void WizardMainPageChanged(int OldPage, int NewPage);
    void WizardMainCancelClick();
    void WizardMainFinshClick();
    void TreeListUnmatchedReferenceSelectionChanged();
    void TreeListMatchedTargetSelectionChanged();
    void BtnMatchNet_ReferenceClick();
    void BtnMatchNet_TargetClick();
    void BtnAddClick();
    void BtnKeepClick();
    void BtnRemoveNetMatchClick();
    void BtnPinAllocationUpdateClick();
    void ElectricalConstraintsTreeListSelectionChanged();
    void BtnConstraintsUpdateClick();

    // The row a list row holds.
    static TMatchedConstraintGroup* RowOf(const QTreeWidgetItem* Item);

private:
    QString TargetName() const;
    QString ReferenceName() const;
    void SetCaption(int Page, const QString& Caption);
    void SetInstruction(int Page, const QString& Instruction);
    bool BothSingleConfiguration() const;
    bool ChooseReference();
    void FillConfigurationLists();
    void MatchSignals(bool FromConfigurationPage);
    void FillSignalLists();
    void FillPinPage();
    void FillElectricalPage();
    void Match(bool ToReference);
    QString FreePin(std::vector<QString>& Used) const;
    void UpdateButtons();
    QString FReferenceResourceCaption[7];
};

// The change orders of the target's top-level sheet for the decided rows: a renamed port
// for a pairing under the reference's name, a new port for an added signal (in columns
// down a sheet of that height, from X 20 and Y 40), the removal of a removed one. The
// objects made for the orders are kept in Created.
void AddTopSheetChanges(const TConstraintGroupsMatcher& Matcher, TChangeManager& Manager,
                        TSourceDocument* TopDocument, int32_t SheetHeight,
                        std::vector<std::unique_ptr<TConnective>>& Created);

// "RunWizard" with Kind=FpgaProjectImporter: the wizard, and Perform when it ends with OK.
void ShowFPGAProjectsSynchronizer();

} // namespace atlasdesk
