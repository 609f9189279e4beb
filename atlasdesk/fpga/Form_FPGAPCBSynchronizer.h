// The FPGA-PCB synchronizer: one FPGA component of a board project's schematic beside the
// FPGA project that implements it, through the port-to-pin map of one configuration. It
// lists the matched signals (pins and electrical types on both sides), the FPGA ports
// without a net and the nets without a port; the user brings one side in line with the
// other at once, or plans actions that are written as to-do items of the two projects.
#pragma once

#include <memory>
#include <vector>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TConfiguration;
class TDifferentialPair;
class TNetItem;
class TPart;
class TPortPinMappings;
class TProject;

// One unmatched board signal: a pin, or a differential pair (whose pin may be missing).
struct TPinPair {
    TNetItem* Pin = nullptr;
    TDifferentialPair* DifferentialPair = nullptr;
    bool IsDifferential = false;
};

// One planned action: 0 add, 1 remove, 2 rename port, 3 rename net, 4 net kind change, 5
// port kind change.
struct TActionItem {
    TNetItem* Port = nullptr;
    TPinPair* PinPair = nullptr;
    uint8_t Action = 0;
    QString ObjectText;
    QString ActionText;
};

// "Set To Do Properties": the priority (0 "Lowest" .. 4 "Highest") and the owner.
class TFPGAPCBToDoForm : public TServerDialog {
public:
    explicit TFPGAPCBToDoForm(QWidget* Owner);
    QComboBox* comboPriority;
    QLineEdit* editOwner;
};

class TFPGAPCBSynchronizerForm : public TServerDialog {
public:
    TFPGAPCBSynchronizerForm(QWidget* Owner, TProject* AFPGAProject, TConfiguration* AConfiguration,
                             TPart* AComponent);
    ~TFPGAPCBSynchronizerForm() override;

    void FillLists();
    void FillMatched();
    void UpdateButtons();
    // The unmatched lists' focused rows; nil when none.
    TNetItem* FocusedPort() const;
    TPinPair* FocusedPinPair() const;
    // Texts of the rows as FillLists makes them.
    QStringList PortRow(TNetItem* Port);
    QStringList PinPairRow(TPinPair& Pair);
    // A pair whose net's base name is the port's while exactly one side is differential.
    bool IsKindChange(TNetItem* Port, TPinPair& Pair);

    void btnUpdatePCBClick();
    void btnUpdateFPGAClick();
    void btnAddPCBNetsClick();
    void btnRemovePortsClick();
    void btnAddPortsClick();
    void btnRemoveNetsClick();
    void btnRenameNetClick();
    void btnRenamePortClick();
    void btnRemoveToDoClick();
    // Writes the planned actions as to-do items and the leftovers as messages; Priority
    // and Owner stand for the properties dialog's answer when Asked is false.
    void btnExportClick();
    // Makes the component's generated sheet again, after the user agrees, and closes.
    void btnCreateClick();
    void ExportToDoItems(uint8_t Priority, const QString& Owner);

    bool Updated = false;
    TProject* FPGAProject;
    TConfiguration* Configuration;
    TPart* Component;
    std::unique_ptr<TPortPinMappings> Mappings;
    std::vector<std::unique_ptr<TActionItem>> Actions;
    std::vector<std::unique_ptr<TPinPair>> PinPairs;

    QTreeWidget* listMatched;
    QTreeWidget* listUnmatchedFPGA;
    QTreeWidget* listUnmatchedPCB;
    QTreeWidget* listToDo;
    QCheckBox* checkFilterMatchedSignals;
    QPushButton* btnUpdatePCB;
    QPushButton* btnUpdateFPGA;
    QPushButton* btnAddPCBNets;
    QPushButton* btnRemovePorts;
    QPushButton* btnAddPorts;
    QPushButton* btnRemoveNets;
    QPushButton* btnRenameNet;
    QPushButton* btnRenamePort;
    QPushButton* btnRemoveToDo;
    QPushButton* btnExport;
    QPushButton* btnCreate;
    QPushButton* btnClose;

private:
    void AddPortRow(TNetItem* Port);
    void AddPinPairRow(TPinPair* Pair);
    void AddAction(std::unique_ptr<TActionItem> Item, int Image);
    void TakeFocused(bool Port, bool Pair);
    QString PinNumber(TNetItem* Pin);
    QString PortPinNumber(TNetItem* Port);
    QString PairBaseName(TPinPair& Pair);
};

// The dialog on the component, filled and shown modally; true when it updated a side.
bool ShowFPGAPCBSynchronizer(TProject* FPGAProject, TConfiguration* Configuration, TPart* Component);

} // namespace atlasdesk
