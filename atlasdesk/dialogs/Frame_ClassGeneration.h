// "Class Generation": which component classes, net classes and rooms the design transfer
// generates for a PCB project: per bus, component and named harness, per schematic sheet,
// and from "ClassName" parameters, with a plain-language note under each group that is
// rebuilt after every change.
#pragma once

#include <vector>

#include "rtl/plugin/forms/Form_Abstract.h"

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

class TProject;
class TSourceDocument;

// The note of the automatically generated classes: the three automatic check boxes, the
// sheets with a component class, those of them with rooms, and the sheets of each scope.
QString ClassGenerationAutoNote(bool Bus, bool Component, bool Harness, int32_t Classes, int32_t Rooms,
                                int32_t LocalScopes, int32_t AllScopes);
// The note of the user-defined classes.
QString ClassGenerationManualNote(bool ComponentClasses, bool Rooms, bool NetClasses);

class TProjectPropertiesPage_ClassGeneration : public TDialogFrame {
public:
    TProjectPropertiesPage_ClassGeneration(QWidget* Owner, TProject& AProject);

    void LoadOptions() override;
    void SaveOptions() override;
    // The page's checks and rows take their reset values; the project on OK.
    void SetToDefaults() override;
    void GetPageName(QString& Text) override { Text = QStringLiteral("ClassGeneration"); }
    void GetPageCaption(QString& Text) override { Text = QStringLiteral("Class Generation"); }
    bool CanSetToDefaults() override { return true; }

    void RebuildNotes();

    QCheckBox* CheckBox_CompClassManualEnabled;
    QCheckBox* CheckBox_CompClassManualRoomEnabled;
    QCheckBox* CheckBox_NetClassAutoBusEnabled;
    QCheckBox* CheckBox_NetClassAutoCompEnabled;
    QCheckBox* CheckBox_NetClassAutoNamedHarnessEnabled;
    QCheckBox* CheckBox_NetClassManualEnabled;
    QTreeWidget* TreeList_AutoClasses;
    QLabel* Label_AutoNote;
    QLabel* Label_ManualNote;
    // The working copies of the sheets' checks, by logical-document index.
    std::vector<bool> SheetClassFlags;
    std::vector<bool> SheetRoomFlags;

    enum : int { cColSheetName, cColFullPath, cColClass, cColRooms, cColScope };

private:
    void RowChanged(QTreeWidgetItem* Row, int Column);
    int32_t DocumentIndex(const QTreeWidgetItem& Row) const;
    TProject& FProject;
    bool FFilling = false;
};

} // namespace atlasdesk
