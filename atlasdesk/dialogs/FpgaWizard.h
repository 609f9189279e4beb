// The FPGA project wizard: the FPGA project with its device and folder, the soft
// processors with their peripherals, a top schematic and one schematic per processor, and
// one embedded project per processor whose settings and documents pages follow the review.
#pragma once

#include <QStringList>

#include "atlasdesk/dialogs/EmbeddedWizard.h"

class QPushButton;
class QTextEdit;

namespace atlasdesk {

// The processors in order, each with its ordered peripherals.
class TCoresData {
public:
    int AddProcessor(const QString& Name);
    void AddPeripheral(int Processor, const QString& Name);
    void RenameProcessor(int Processor, const QString& Name);
    void RenamePeripheral(int Processor, int Peripheral, const QString& Name);
    void DeleteProcessor(int Processor);
    void DeletePeripheral(int Processor, int Peripheral);
    int ProcessorCount() const { return int(FProcessors.size()); }
    int PeripheralCount(int Processor) const { return int(FProcessors.at(Processor).second.size()); }
    QString ProcessorName(int Processor) const { return FProcessors.at(Processor).first; }
    QString PeripheralName(int Processor, int Peripheral) const {
        return FProcessors.at(Processor).second.at(Peripheral);
    }
    void Clear() { FProcessors.clear(); }
    void LoadFromIni(TMemIniFile& Ini, const QString& Section);
    void SaveToIni(TMemIniFile& Ini, const QString& Section) const;

private:
    std::vector<std::pair<QString, QStringList>> FProcessors;
};

class TSelectDeviceForm : public TPersistentPage {
public:
    TSelectDeviceForm();
    void LoadFromIni(TMemIniFile& Ini) override;
    void SaveToIni(TMemIniFile& Ini) override;
    // The device manager's chooser on the "Select device" row.
    void SelectDeviceClick();
    // The picture and text of the chosen device's family, when the device manager knows it.
    void DeviceChanged();
    TWizardInspector* Inspector;
    QLabel* Image_Device;
    QTextEdit* Memo_About;
};

class TSelectCoresForm : public TPersistentPage {
public:
    TSelectCoresForm();
    bool CanGoNext() override;
    void LoadFromIni(TMemIniFile& Ini) override;
    void SaveToIni(TMemIniFile& Ini) override;
    void AddClick();
    void AddPeripheralClick();
    void DeleteClick();
    void RebuildList();
    // The names the pick lists offer for processors and for peripherals.
    QStringList ProcessorNames() const;
    QStringList PeripheralNames() const;

    QTreeWidget* Tree_Cores;
    QPushButton* Button_Add;
    QPushButton* Button_Delete;
    QPushButton* Button_AddPeripheral;
    TComponentPreview* Preview;
    TCoresData Cores;

private:
    // The symbol of a row's processor or peripheral, from the library of its level.
    void PreviewRow(const QTreeWidgetItem* Row);
    void UpdateButtons();
    // Processor and peripheral (-1 for a processor row) of a row.
    std::pair<int, int> IndexOf(const QTreeWidgetItem* Row) const;
    void SelectRow(int Processor, int Peripheral);
    bool FRebuilding = false;
};

class TSchDocumentsWizardForm : public TPersistentPage {
public:
    TSchDocumentsWizardForm();
    QString GetCaption() override;
    void LoadFromIni(TMemIniFile& Ini) override;
    void SaveToIni(TMemIniFile& Ini) override;
    QTreeWidget* Tree_Documents;
    QString FpgaProjectName;
};

class TReviewEmbeddedProjects : public TPersistentPage {
public:
    TReviewEmbeddedProjects();
    void LoadFromIni(TMemIniFile& Ini) override;
    void SaveToIni(TMemIniFile& Ini) override;
    QTreeWidget* Tree_Projects;
};

class TFPGAWizardForm : public TPersistentWizard {
public:
    TFPGAWizardForm();
    void RegisterPages() override;
};

class TFpgaWizardGenerator : public TEmbeddedWizardGenerator {
public:
    bool Generate() override;
};

extern const QString cSection_SelectDevice;

} // namespace atlasdesk
