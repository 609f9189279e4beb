// "Choose Wishbone Items": the memories waiting to be imported, grouped by their group
// names, each with the bus it is to be imported to ("Do not import", "Import" when one bus
// is offered, else a bus name). OK applies the choices; Skip imports nothing.
#pragma once

#include "atlasdesk/projects/EmbMemoryTree.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TChooseWBMemoryForm : public TServerDialog {
public:
    // Memories is changed by ApplyChoices; the caller keeps it alive.
    TChooseWBMemoryForm(QWidget* Owner, const QStringList& Buses, TEmbeddedMemoryList& Memories);
    void LoadItems();
    // After the modal run: Result is its modal result.
    void ApplyChoices(int32_t Result);

    // The pick list of the "Import to Bus" column.
    QStringList Choices() const;
    // The choice of a row (empty for a group row whose choice went to its children).
    QString ChoiceOf(QTreeWidgetItem* Item) const;
    // A choice for the row; a group row passes it to its children and empties its own.
    void SetChoice(QTreeWidgetItem* Item, const QString& Choice);
    void DoNotImportClick();
    void ImportToBusClick(const QString& Bus);

    QTreeWidget* Tree_Selection;
    QPushButton* Button_OK;
    QPushButton* Button_Skip;
    QMenu* PopupMenu;

private:
    void SetRowChoice(QTreeWidgetItem* Item, const QString& Choice);
    QStringList FBuses;
    TEmbeddedMemoryList& FMemories;
    // The memory of each memory row, by row.
    std::vector<std::pair<QTreeWidgetItem*, TEmbeddedMemoryPtr>> FRows;
};

extern const QString cDoNotImport;
extern const QString cImport;

// Without the dialog (or without a user interface) every memory is imported to the first
// bus.
void ImportAllMemories(TEmbeddedMemoryList& Memories, const QStringList& Buses);

} // namespace atlasdesk
