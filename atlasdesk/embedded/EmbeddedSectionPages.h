// Where the linker places an embedded program: the "Sections/Reserved Areas" page lists the
// section-layout records and reserved areas of the memory configuration and edits them in
// two dialogs; the "Locate Options" page shows the toolchain's standard sections as a tree
// against the application memories and turns its ticks into section records marked
// "(Automatically generated)" in the sections page's list.
#pragma once

#include <vector>

#include <QTreeWidgetItem>

#include "atlasdesk/embedded/EmbeddedMemories.h"
#include "rtl/plugin/forms/Form_Abstract.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTextBrowser;
class QTreeWidget;

namespace atlasdesk {

class TEmbeddedProject;

inline constexpr char cAutomaticallyGenerated[] = "(Automatically generated)";

// The application memories of the dialog's memory page, or the project's own.
TEmbeddedMemories* ApplicationMemoriesOfDialog(QWidget* Page);

class TProcessorSectionOptionsFrame : public TDialogFrame {
public:
    TProcessorSectionOptionsFrame(QWidget* Owner, TEmbeddedProject& Project);

    void LoadOptions() override;
    void SaveOptions() override;
    void SetToDefaults() override;
    void PageShown() override;
    bool CanClose() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("EmbeddedSectionOptions"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Sections/Reserved Areas"); }
    void GetPageOrder(QString& Text) override { Text = QStringLiteral("090"); }
    bool CanSetToDefaults() override { return true; }

    // Drops references to memories that went from automatically generated sections, and
    // such sections that are left with nothing.
    void Clean();
    void FillTree();
    void AddSection();
    void AddReservedArea();
    void EditFocused();
    void DeleteFocused();
    // The new device's first address space becomes every record's bus type.
    void DeviceChanged(const QString& DeviceName);

    TEmbeddedMemories& Sections() { return *FSections; }
    TEmbeddedMemories& ReservedAreas() { return *FReservedAreas; }
    TEmbeddedMemories& ApplicationMemories();
    const QString& ToolchainName() const { return FToolchain; }

    QTreeWidget* Tree_Sections;
    QPushButton* Button_Delete;
    QPushButton* Button_AddSection;
    QPushButton* Button_AddReservedArea;
    QPushButton* Button_Edit;
    QCheckBox* CheckBox_ShowGenerated;
    QMenu* PopupMenu;

private:
    TEmbeddedMemoryPtr FocusedRecord() const;

    TEmbeddedProject& FProject;
    QString FToolchain;
    InterfacePtr<TEmbeddedMemories> FSections;
    InterfacePtr<TEmbeddedMemories> FReservedAreas;
    InterfacePtr<TEmbeddedMemories> FOwnApplicationMemories;
    TEmbeddedMemories* FApplicationMemories = nullptr;
};

// A section or reserved area of a list.
class TEmbeddedGeneralSectionEntryForm : public TServerDialog {
public:
    TEmbeddedGeneralSectionEntryForm(QWidget* Owner, const QString& Toolchain, TEmbeddedMemory* Record,
                                     TEmbeddedMemories& List, TEmbeddedMemories* ApplicationMemories);
    virtual void LoadFromRecord() = 0;
    virtual void StoreToRecord(TEmbeddedMemory& Record) = 0;
    virtual bool CheckValues() = 0;
    void Button_OKClick();

    QGroupBox* Group_Space;
    QComboBox* ComboBox_Space;
    QComboBox* ComboBox_Location;
    QLineEdit* Edit_Notes;
    QLineEdit* Edit_FillPattern;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

protected:
    // The address spaces of the toolchain; the Space group goes with one or none.
    void LoadSpaces();

    QString FToolchain;
    TEmbeddedMemory* FRecord;
    TEmbeddedMemories& FList;
    TEmbeddedMemories* FApplicationMemories;
};

class TEmbeddedSectionEntryForm : public TEmbeddedGeneralSectionEntryForm {
public:
    TEmbeddedSectionEntryForm(QWidget* Owner, const QString& Toolchain, TEmbeddedMemory* Record,
                              TEmbeddedMemories& List, TEmbeddedMemories* ApplicationMemories);
    void LoadFromRecord() override;
    void StoreToRecord(TEmbeddedMemory& Record) override;
    bool CheckValues() override;
    void UpdateCopyChoices();

    QLineEdit* Edit_Name;
    QCheckBox* CheckBox_IncludeDependencies;
    QCheckBox* CheckBox_Copy;
    QCheckBox* CheckBox_NoCopy;
};

class TEmbeddedReservedAreaEntryForm : public TEmbeddedGeneralSectionEntryForm {
public:
    TEmbeddedReservedAreaEntryForm(QWidget* Owner, const QString& Toolchain, TEmbeddedMemory* Record,
                                   TEmbeddedMemories& List, TEmbeddedMemories* ApplicationMemories);
    void LoadFromRecord() override;
    void StoreToRecord(TEmbeddedMemory& Record) override;
    bool CheckValues() override;

    QLineEdit* Edit_Size;
};

// A cell of the locate tree.
enum class TLocateCell { Invalid, Gray, False, True };

// A row of the locate tree: its cells and what it produces.
class TLocateNode : public QTreeWidgetItem {
public:
    QString Pattern;         // the section record's name; empty for a plain group
    QString FurtherSections; // more section names, joined by "|", with the same placement
    QString Help;
    uint8_t Flags = 0;              // 1 ROM, 2 RAM, 4 Copy applies, 8 No Copy applies
    std::vector<TLocateCell> Cells; // the memory columns, then Copy and No Copy
};

class TProcessorLocateOptionsFrame : public TDialogFrame {
public:
    TProcessorLocateOptionsFrame(QWidget* Owner, TEmbeddedProject& Project);

    void LoadOptions() override { FFirstShow = true; }
    void PageShown() override;
    void PageHidden() override;
    void SetToDefaults() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("EmbeddedLocateOptions"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Locate Options"); }
    void GetPageOrder(QString& Text) override { Text = QStringLiteral("090"); }
    bool CanSetToDefaults() override { return true; }

    void BuildTree();
    // The node's cells for a placement ("mem:A|mem:B", empty: anywhere) and copy choices.
    void ComputeNode(TLocateNode& Node, const QString& Placement, bool Copy, bool NoCopy);
    // Save mode skips cells that are neither ticked nor unticked; recompute mode counts them ticked.
    void ReadNode(const TLocateNode& Node, bool SaveMode, QString& Placement, bool& Copy, bool& NoCopy) const;
    // A click on a cell (column index among the cells).
    void ToggleCell(TLocateNode& Node, int Cell);
    void RecomputeAll();
    void ShowHelp(TLocateNode* Node);
    std::vector<TLocateNode*> Nodes() const;
    TLocateNode* NodeOf(const QString& Caption) const;
    int MemoryCount() const { return int(FMemories.size()); }
    int ToolchainIndex() const { return FToolchainIndex; }
    void SetToolchainIndex(int Index) { FToolchainIndex = Index; }

    QTreeWidget* Tree_Locate;
    QCheckBox* CheckBox_ForceRam;
    QTextBrowser* Memo_Description;

private:
    struct TMemoryColumn {
        QString Name;
        QString UsageType;
    };
    void UpdateAncestors(TLocateNode& Node, int Cell);
    bool CanUntick(const TLocateNode& Node, int Cell) const;
    void SetTicked(TLocateNode& Node, int Cell);
    void ShowCells(TLocateNode& Node);
    void RecomputeFromReadBack(TLocateNode& Node);

    TEmbeddedProject& FProject;
    int FToolchainIndex = 0;
    bool FFirstShow = true;
    bool FRam = false, FRom = false, FNvram = false;
    std::vector<TMemoryColumn> FMemories;
    QStringList FExpanded;
};

} // namespace atlasdesk
