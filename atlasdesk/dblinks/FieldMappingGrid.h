// The field-mapping grid of the editor window: one row per column of the focused table with
// the design parameter it feeds and the rules for adding, updating and removing that
// parameter. Which cells can be edited follows the table's key; an edit goes into every
// selected row that accepts it, and a system parameter is mapped once per table.
#pragma once

#include "atlasdesk/dblinks/Manage_DatabaseLinks.h"
#include "rtl/controls/widgets/XPTreeList.h"

namespace atlasdesk {

enum TFieldMappingColumn : int {
    eMapping_FieldName,
    eMapping_Parameter,
    eMapping_UpdateValues,
    eMapping_AddToDesign,
    eMapping_VisibleOnAdd,
    eMapping_RemoveFromDesign
};

// The choices of the three mode columns; a mode is its text's place in its list.
const QStringList& UpdateModeNames();
const QStringList& AddModeNames();
const QStringList& RemoveModeNames();

// Not empty, not "[None]" and bracketed: a library's own fields.
bool IsSystemParameter(const QString& Parameter);
// The numbered model parameter's number for "PCBLIB" or "PCB3DLib" (1 for the bare name),
// -1 when the parameter is none of the type's or its number is no whole number; RefForm
// tells the reference name from the path name. "SIM" gives 1 for "[Sim Model Name]" and
// "[Sim File]".
int ModelParameterNumber(const QString& Parameter, const QString& ModelType, bool* RefForm = nullptr);
// "[Footprint Ref]" for 1, "[Footprint Ref 2]" for 2; the path form and 3D models alike.
QString NumberedModelParameter(const QString& ModelType, bool RefForm, int Number);

class TFieldMappingGrid : public TXPTreeList {
public:
    TFieldMappingGrid(TDatabaseLinkDocument& Document, QWidget* Parent);

    // Shows the table's field links (none for null).
    void Fill(TTableLink* Table);
    TTableLink* Table() const { return FTable; }
    TFieldLink* FieldLinkOf(const TdxTreeListNode* Node) const;
    TdxTreeListNode* RowOf(const TFieldLink* Link) const;
    // The row of the column, by name; null when the table has no such column.
    TdxTreeListNode* RowOf(const QString& Column) const;
    // 3 for a row that feeds a parameter, 4 for one that does not.
    static int RowImage(const TdxTreeListNode* Node);

    void ShowFieldLinkRow(TdxTreeListNode* Node, const TFieldLink& Link);
    // The edited row back into its field link; true when the link changed.
    bool ReadFieldLinkRow(TdxTreeListNode* Node, TFieldLink& Link);
    bool KeyDefined() const;
    bool IsCellEnabled(const TFieldLink& Link, int Column) const;
    bool IsCellGreyed(const TFieldLink& Link, int Column) const;
    void CheckSystemParameters(TdxTreeListNode* Node, TFieldLink& Link, const QString& FormerParameter);
    // The Design Parameter choices: the document's names and the model numbers up to one
    // more than the table uses.
    void UpdateModelParameterOptions();
    void ToggleVisibleOnAdd(TFieldLink& Link);
    // The end of an in-place edit of the column at the row.
    void GridEdited(TdxTreeListNode* Node, int Column);

    // Called when the rows shown change (a fill, a mapping changed).
    std::function<void()> OnRowsChanged;

private:
    void UpdateModelParameterOptionsForType(const QString& ModelType, QStringList& Names) const;
    void KeyDown(QKeyEvent* Event);
    void MouseDown(QMouseEvent* Event);

    TDatabaseLinkDocument& FDocument;
    TTableLink* FTable = nullptr;
};

} // namespace atlasdesk
