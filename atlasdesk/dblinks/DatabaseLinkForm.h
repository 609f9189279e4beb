// The editor window of database link and library documents: the database's linked tables
// on the left, the setup panel's text above, and the focused table's field mappings or its
// rows ("Field Mappings", "Table Browser") below. The document keeps the window for its
// whole life; the window shows what the document's table browser holds.
#pragma once

#include <QPointer>

#include "atlasdesk/dblinks/FieldMappingGrid.h"
#include "atlasdesk/dblinks/Frame_DatabaseLinkSetup.h"
#include "atlasdesk/dblinks/TableBrowser.h"
#include "rtl/idl/SupplierInterfaces.h"
#include "rtl/plugin/forms/RT_PanelForms.h"
#include "rtl/plugin/server/RT_ExternalForm.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QToolButton;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTreeWidget;

namespace atlasdesk {

class TDatabaseLibDocument;

// The cursor a drag over the table browser shows.
enum TBrowserDropCursor : int {
    eBrowserDrop_None,
    eBrowserDrop_Copy,
    eBrowserDrop_MultipleCopy,
    eBrowserDrop_Replace
};

class TDatabaseLinkForm : public TServerEditorForm {
public:
    explicit TDatabaseLinkForm(TDatabaseLinkDocument& Document);

    // Fills the table list from the document and shows the focused table's page.
    void Rebuild();
    void ShowSetupText(const QString& Text);
    // Shows the named table's rows (Browser) or its field mappings, and focuses its row in
    // the table list.
    void SelectTable(const QString& Table, bool Browser);
    bool IsBrowserTabShown() const;
    // The browser's model changed: the grid shows it, with the current row.
    void RowsChanged();
    void FillFieldGrid();
    // Only the rows holding the filter's text in a shown column stay shown (all without one).
    void ApplyBrowserFilter();
    // The column the focused table's rows are grouped by (its stored grouping), empty for
    // none or while its rows are not read whole.
    QString GroupingColumn() const;

    // The setup frame: the connection settings and the lookup section of the focused table.
    void LoadSettings();
    void SetSetupCollapsed(bool Collapsed);
    void RefreshConnectState();
    void RefreshLookup();
    void UpdateLookupControls();
    void Button_ConnectClick();
    void Button_ConnectionClick();
    void Edit_LookupColumnChange();
    void Edit_LookupParameterChange();
    void Edit_LookupParameterExit();
    void LookupRadioChanged();
    void Edit_WhereChange();
    // Supplier items, parameters or data sheets dragged over the table browser (At in the
    // grid's viewport): the cell under the mouse becomes the focused one, and the answer is
    // the cursor (none while the browser is not shown, outside its cells, or for anything
    // else); a drop runs the library's supplier command for what was dragged.
    TBrowserDropCursor DragOver(const InterfacePtr<IDragDropObject>& Object, const QPoint& At);
    // A drop of supplier items shows their commands at the drop (global At): link them to the
    // row, with all their data too, or import them as new components.
    bool DragDrop(const InterfacePtr<IDragDropObject>& Object, const QPoint& At);
    // The host's pop-up menu of the document's kind: "PUDatabaseLinkMenu", or
    // "PUSVNDatabaseLinkMenu" for an SVN database library.
    QString HostMenuName() const;
    void ShowHostMenu();

    QWidget* MainPanel;
    QTreeWidget* TableGrid;
    QWidget* Panel_Top;
    QToolButton* Button_SetupSection;
    TFrameDatabaseLinkSetup* Frame;
    QWidget* Panel_Bottom;
    QTabBar* MainTabs;
    QStackedWidget* DataPages;
    TFieldMappingGrid* FieldGrid;
    QTableView* BrowserGrid;
    QWidget* Panel_Filter;
    QLineEdit* Edit_Filter;
    QComboBox* ComboBox_GroupBy;
    QTreeWidget* BrowserGroups;
    QMenu* TableGridPopupMenu;

    // The table list's pop-up commands: every table's, or the selected tables', enabled flag.
    void SetTablesEnabled(bool Selected, bool Enabled);
    // The table whose rows or mappings are shown.
    TTableLink* FocusedTableLink() const;

private:
    TTableBrowserSeam* Browser() const;
    void ShowSupplierItemsMenu(TDatabaseLibDocument& Library,
                               const InterfacePtr<IDragDropSupplierSourceRelationships>& Items,
                               const QPoint& At);
    void TableChosen();
    void LoadGroupByChoices();
    // The user chose a column to group by (or none): kept as the table's grouping.
    void GroupByChosen();
    // The grouped rows shown in place of the grid while a grouping column is set.
    void ShowBrowserGroups();
    void TabChanged(int Index);
    // The connection settings changed in the frame.
    void SettingsChanged();
    // The focused table's rows and the lookup section show its links anew.
    void LinksChanged();

    TDatabaseLinkDocument& FDocument;
    bool FFilling = false;
    bool FUpdatingLookup = false;
};

// The window's share of the document's editor calls: the table browser's rows, and the
// window kept up to date with them.
class TDatabaseLinkEditor : public TTableBrowserSeam {
public:
    TDatabaseLinkEditor(TDatabaseLinkDocument& Document, TDatabaseLinkForm* Form);

    void ShowSetupText(const QString& Text) override;
    void ShowSettings() override;
    void SetTopPanelCollapsed(bool Value) override;
    void Rebuild() override;
    void RestoreFocus(const QString& Table, int ViewMode) override;
    void UpdateControls() override;
    void RefreshFieldRows() override;
    bool EditBrowserColumns() override;

private:
    QPointer<TDatabaseLinkForm> FForm;
};

// The browser grid's shown columns as the table link keeps them ("Caption0=width" entries
// in display order, as the tree lists' layout texts), and such a text applied to the grid:
// exactly the named columns shown, in its order and with its widths; an empty text or one
// naming no column of the grid changes nothing.
QString BrowserVisibleColumnsText(const QTableView& Grid);
void ApplyBrowserVisibleColumns(QTableView& Grid, const QString& Text);

// The document views: "FieldLink" of a database link, "DatabaseLib" of a library.
class TDataBaseLinkView : public TServerDocumentEditorView {
public:
    TDataBaseLinkView(IServerDocument* Document, TDatabaseLinkForm* Form)
        : TServerDocumentEditorView(QStringLiteral("FieldLink"), Document, Form) {}
};

class TDatabaseLibView : public TServerDocumentEditorView {
public:
    TDatabaseLibView(IServerDocument* Document, TDatabaseLinkForm* Form)
        : TServerDocumentEditorView(QStringLiteral("DatabaseLib"), Document, Form) {}
};

} // namespace atlasdesk
