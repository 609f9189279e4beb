/*
 * Implements three separate preference pages: update source and frequency, design insight, and
 * release location. Each follows the same cycle, in which DoSetStateControls loads the controls,
 * click handlers adjust what is enabled, and GetStateControls stores the result. The first two
 * pages exchange values with the host through ClientAPI calls, the third with the workspace
 * preferences object. The insight page is the intricate one: its grid keeps each setting as a cell
 * text plus a check mark, and an item handler, a rule method and a custom delegate together keep
 * some cells from being changed.
 */
#include "atlasdesk/preferences/Form_SysPrefsInsight.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QUrl>

#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/controls/edits/XPCombo.h"
#include "rtl/controls/widgets/XPLabels.h"
#include "rtl/controls/widgets/XPTrack.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace atlasdesk {

using namespace prefs;

namespace {

// The position in this list is the number stored as TWebUpdate_CheckFrequency, so the entries must
// keep the order of that type's values. Inserting or moving one would give stored settings another
// meaning, and would also shift index 2, "Every day", which the code uses as its default.
const QStringList cFrequencies{QStringLiteral("Never"),      QStringLiteral("On Varnox Designer startup"),
                               QStringLiteral("Every day"),  QStringLiteral("Every 3 days"),
                               QStringLiteral("Every week"), QStringLiteral("Every 2 weeks"),
                               QStringLiteral("Every month")};
// Sent to the host whenever the updates page is stored, whichever source is chosen; the address
// the host reports on loading is not used.
const QString cUpdatesAddress = QStringLiteral("https://updates.varnox.com/designer");
const QString cUpdatesInformation = QStringLiteral("https://www.varnox.com/software-updates");

// The insight grid's cells: a preview cell the rules forbid to change keeps its value but is
// drawn as a disabled check box over the cell's colour.
class TInsightCellDelegate : public QStyledItemDelegate {
public:
    // The grid is the delegate's parent and so deletes it. The form is held by reference, because
    // the state of a cell depends on a second cell that only the form knows how to look up.
    explicit TInsightCellDelegate(TSysPrefsForm_DesignInsight& Form)
        : QStyledItemDelegate(Form.Grid_Insight)
        , FForm(Form) {}

    // Takes over only for cells that the form reports as not editable; everything else goes to the
    // standard painting.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        using TInsight = TSysPrefsForm_DesignInsight;
        const auto row = TInsight::TRow(Index.row());
        const auto column = TInsight::TColumn(Index.column());
        // The order of the tests matters: column 0 holds the row captions and nested items have
        // row numbers of their own, so both must be ruled out before the numbers are used as TRow
        // and TColumn.
        if (Index.column() < 1 || Index.parent().isValid() || FForm.CellEditable(row, column))
            return QStyledItemDelegate::paint(Painter, Option, Index);
        QStyleOptionViewItem option(Option);
        // Fills in the text, alignment and check data of this cell; without it the style could not
        // work out the rectangles below.
        initStyleOption(&option, Index);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // The cell's ground, the box drawn disabled where the style puts it, the text greyed.
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, widget);
        const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &option, widget);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, Painter, widget);
        // The tick comes from the cell's text through Cell, the same source that GetStateControls
        // stores from, so the drawing shows the value that will be kept.
        DrawDisabledCheckBox(*Painter, box, FForm.Cell(row, column), widget);
        // The painter is shared with the cells drawn after this one, so the grey pen must not
        // outlast the text.
        Painter->save();
        Painter->setPen(option.palette.color(QPalette::Disabled, QPalette::Text));
        Painter->drawText(text.adjusted(2, 0, 0, 0), int(option.displayAlignment), option.text);
        Painter->restore();
    }

private:
    TSysPrefsForm_DesignInsight& FForm;
};

} // namespace

// Draws with the widget's style and palette, or with the application's style and the option's own
// palette when Widget is null.
void DrawDisabledCheckBox(QPainter& Canvas, const QRect& Rect, bool Checked, const QWidget* Widget) {
    QStyleOptionButton option;
    option.rect = Rect;
    // Assigned, not added, so the enabled flag is absent from the state; that is what makes a
    // style draw the box as disabled.
    option.state = Checked ? QStyle::State_On : QStyle::State_Off;
    if (Widget) option.palette = Widget->palette();
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    QStyle* style = Widget ? Widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &Canvas, Widget);
}

// ---- updates

TSysPrefsForm_VarnoxUpdate::TSysPrefsForm_VarnoxUpdate(QWidget* Owner)
    : TOptionsForm(Owner) {
    // The constructor leaves the frequency list empty and the source unchosen; both are filled by
    // DoSetStateControls or SetDefaultState.
    setObjectName(QStringLiteral("SysPrefsForm_VarnoxUpdate"));
    setWindowTitle(QStringLiteral("Varnox Update"));
    resize(500, 348);
    TXPGroupBox* source = Group(this, QStringLiteral("Select source for updates"), 8, 8, 484, 162);
    Note(source,
         QStringLiteral(
             "Updates (hot fixes and power packs) are downloaded from the web through your account, "
             "or copied by other users into a network folder that the network path points to."),
         12, 20, 460, 48);
    rbURL = Radio(source, "rbURL", QStringLiteral("Varnox Account"), 12, 70, 200);
    rbNetworkPath = Radio(source, "rbNetworkPath", QStringLiteral("Network path"), 12, 92, 120);
    deNetworkPath = FolderEdit(source, "deNetworkPath", QStringLiteral("Network path"), 140, 90, 332);
    Label(source, QStringLiteral("Updates will be downloaded to :"), 12, 122, 180);
    txtPathToDownloadUpdates = FolderEdit(source, "txtPathToDownloadUpdates",
                                          QStringLiteral("Updates will be downloaded to"), 12, 136, 380);
    btnExplore = Button(source, "btnExplore", QStringLiteral("&Explore"), 398, 134);
    TXPGroupBox* checking = Group(this, QStringLiteral("Automatic checking"), 8, 178, 484, 96);
    Note(checking,
         QStringLiteral("Here you can specify how often Varnox Designer will check for new updates."), 12, 20,
         460, 20);
    Label(checking, QStringLiteral("Check &frequency"), 12, 50, 110);
    cbFrequency = new TXPComboBox(checking);
    cbFrequency->setObjectName(QStringLiteral("cbFrequency"));
    cbFrequency->SetStyle(csDropDownList);
    cbFrequency->setGeometry(130, 46, 220, 21);
    XPURLLabel1 = Label(this, QStringLiteral("Read more..."), 12, 284, 100, "XPURLLabel1");
    // The settings are the update service's; no such service comes with this installation.
    Note(this,
         QStringLiteral("This installation fetches no updates itself: the settings are kept for the update "
                        "service, which is not part of it."),
         12, 306, 476, 34)
        ->setObjectName(QStringLiteral("Label_NoUpdateService"));
    XPURLLabel1->OnClick = [] {
        if (!InTestMode()) QDesktopServices::openUrl(QUrl(cUpdatesInformation));
    };
    rbURL->OnClick = [this] { UpdateEnabledStates(); };
    rbNetworkPath->OnClick = [this] { UpdateEnabledStates(); };
    // Opens the folder now in the edit, even if it has not been stored yet. Nothing is opened in
    // test mode, so a test can click the button without starting a file manager.
    connect(btnExplore, &QPushButton::clicked, this, [this] {
        if (!InTestMode()) QDesktopServices::openUrl(QUrl::fromLocalFile(txtPathToDownloadUpdates->text()));
    });
}

// Read-only instead of disabled, so a network path entered earlier can still be read and copied
// while the account is the source. GetStateControls stores it in either case.
void TSysPrefsForm_VarnoxUpdate::UpdateEnabledStates() {
    deNetworkPath->setReadOnly(rbURL->Checked());
}

void TSysPrefsForm_VarnoxUpdate::ShowFrequency(int32_t Frequency) {
    // The items go in before the index, which would have nothing to refer to in an empty list.
    cbFrequency->SetItems(cFrequencies);
    // The valid indexes are 0 to 6. Anything else, such as 7, selects nothing instead of a wrong
    // entry.
    cbFrequency->SetItemIndex(Frequency >= 0 && Frequency < cFrequencies.size() ? Frequency : -1);
}

int32_t TSysPrefsForm_VarnoxUpdate::FrequencyFromControls() const {
    // With no entry selected the answer is 2, every day. A stored 7 is therefore shown as blank
    // and becomes 2 when the page is stored.
    return cbFrequency->ItemIndex() >= 0 ? cbFrequency->ItemIndex() : 2;
}

void TSysPrefsForm_VarnoxUpdate::DoSetStateControls() {
    // The call needs a variable for each value, so address is passed although the page has no
    // control for it.
    QString address, networkPath, folder;
    LongBool useNetwork = 0;
    TWebUpdate_CheckFrequency frequency = wucfNever;
    ClientAPI_QueryUpdatesInfo(address, networkPath, useNetwork, folder, frequency);
    ShowFrequency(int32_t(frequency));
    txtPathToDownloadUpdates->SetText(folder);
    deNetworkPath->SetText(networkPath);
    (useNetwork ? rbNetworkPath : rbURL)->SetChecked(true);
    UpdateEnabledStates();
}

void TSysPrefsForm_VarnoxUpdate::GetStateControls() {
    // Both paths lose surrounding blanks on the way out. The network path is passed whichever
    // source is chosen, so switching to the account does not lose it, and -1 is the LongBool form
    // of true, with all bits set.
    ClientAPI_SetUpdatesInfo(cUpdatesAddress, deNetworkPath->text().trimmed(),
                             rbNetworkPath->Checked() ? -1 : 0, txtPathToDownloadUpdates->text().trimmed(),
                             TWebUpdate_CheckFrequency(FrequencyFromControls()));
}

void TSysPrefsForm_VarnoxUpdate::SetDefaultState() {
    ShowFrequency(2);
    // The folder name is appended directly, so the base path has to end with a separator.
    const QString folder = SpecialFolder_AllUserApplicationData() + QStringLiteral("Updates/");
    // The folder is created as soon as the defaults are shown, before anything is stored. An
    // existing folder is fine, since mkpath then succeeds without doing anything.
    QDir().mkpath(folder);
    txtPathToDownloadUpdates->SetText(folder);
    rbURL->SetChecked(true);
    deNetworkPath->SetText(QString());
    UpdateEnabledStates();
    TOptionsForm::SetDefaultState();
}

// ---- design insight

TSysPrefsForm_DesignInsight::TSysPrefsForm_DesignInsight(QWidget* Owner)
    : TOptionsForm(Owner) {
    // Creates the grid with all cells off before the item handler is connected, so building the
    // rows does not run the handler.
    setObjectName(QStringLiteral("SysPrefsForm_DesignInsight"));
    setWindowTitle(QStringLiteral("Design Insight"));
    resize(500, 470);
    Check_EnableDocumentInsight =
        Check(this, "Check_EnableDocumentInsight", QStringLiteral("Enable &Document Insight"), 8, 8);
    Note(this, QStringLiteral("Shows a preview of a document from the Projects panel and the documents bar."),
         26, 26, 466, 32);
    Check_EnableProjectInsight =
        Check(this, "Check_EnableProjectInsight", QStringLiteral("Enable &Project Insight"), 8, 62);
    Note(
        this,
        QStringLiteral("Shows a table of document previews when the pointer rests on a project's icon in the "
                       "Projects panel."),
        26, 80, 466, 32);
    Check_EnableConnectivityInsight = Check(this, "Check_EnableConnectivityInsight",
                                            QStringLiteral("Enable &Connectivity Insight"), 8, 116);
    Note(
        this,
        QStringLiteral("Shows the connective relationships of net objects, previews of child sheets, of net "
                       "connectivity across the project and of sub-parts, ordered by the project hierarchy."),
        26, 134, 466, 48);
    Group_ConnectivityOptions = new QGroupBox(QStringLiteral("Connectivity Insight Options"), this);
    Group_ConnectivityOptions->setObjectName(QStringLiteral("Group_ConnectivityOptions"));
    Group_ConnectivityOptions->setGeometry(8, 186, 484, 240);
    // The previews are drawn by the host, and this host draws none.
    Note(this,
         QStringLiteral("This installation draws no document, project or connectivity previews: the settings "
                        "are kept for a host that does."),
         8, 432, 484, 34)
        ->setObjectName(QStringLiteral("Label_NoPreviews"));
    Label_HoverDelay = Label(Group_ConnectivityOptions, QStringLiteral("Mouse Hover Delay:"), 12, 28, 120);
    Track_ConnectivityInsightHoverDelay =
        Track(Group_ConnectivityOptions, "Track_ConnectivityInsightHoverDelay", 140, 22, 300);
    Track_ConnectivityInsightHoverDelay->SetMax(4000);
    Label_HoverDelayMin =
        Label(Group_ConnectivityOptions, QStringLiteral("0s"), 140, 44, 30, "Label_HoverDelayMin");
    Label_HoverDelayMax =
        Label(Group_ConnectivityOptions, QStringLiteral("4s"), 424, 44, 30, "Label_HoverDelayMax");
    Grid_Insight = new QTreeWidget(Group_ConnectivityOptions);
    Grid_Insight->setObjectName(QStringLiteral("Grid_Insight"));
    Grid_Insight->setGeometry(12, 60, 460, 120);
    Grid_Insight->setRootIsDecorated(false);
    Grid_Insight->setHeaderLabels({QStringLiteral("Insight Content to Show"), QStringLiteral("Mouse Hover"),
                                   QStringLiteral("Alt+Double Click")});
    Grid_Insight->header()->resizeSection(0, 200);
    // The row order is fixed by TRow, since RowItem uses the enumerator as the index of the
    // top-level item. In the same way the two check columns, 1 and 2, are addressed by the TColumn
    // values.
    for (const char* row : {"Document Tree", "Document Preview", "Object Hints"}) {
        auto* item = new QTreeWidgetItem(Grid_Insight, QStringList(QString::fromLatin1(row)));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Each cell holds its value twice: the text is the accepted value, the check mark is what
        // the user sees and clicks. They must start out equal, because the handler takes a
        // difference between them for a click.
        for (const int column : {1, 2})
            item->setCheckState(column, Qt::Unchecked), item->setText(column, QStringLiteral("False"));
    }
    Grid_Insight->setItemDelegate(new TInsightCellDelegate(*this));
    Grid_Insight->expandAll();
    // Hiding or showing the options is part of ApplyRules, so the check box needs no handler of
    // its own.
    Check_EnableConnectivityInsight->OnClick = [this] { ApplyRules(); };
    // A click on a cell is the user's: refused where the rules forbid it.
    connect(Grid_Insight, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* Item, int Column) {
        if (Column < 1) return;
        const bool on = Item->checkState(Column) == Qt::Checked;
        const QString text = on ? QStringLiteral("True") : QStringLiteral("False");
        // A click changes the check mark first, so the text still holds the old value and differs.
        // When they agree, the notification came from something else, such as the foreground
        // colour set in ApplyRules, and there is nothing to do.
        if (Item->text(Column) == text) return;
        const auto row = TRow(Grid_Insight->indexOfTopLevelItem(Item));
        // Example: the tree cell under Mouse Hover is "False" and the preview cell beneath it
        // "True". A click clears the preview's mark, the cell is not editable, and the mark is set
        // again while the text stays "True".
        if (!CellEditable(row, TColumn(Column))) {
            const QSignalBlocker block(Grid_Insight);
            Item->setCheckState(Column, on ? Qt::Unchecked : Qt::Checked);
            return;
        }
        // Setting the text raises the same signal again, as can ApplyRules, so the grid stays
        // silent until the handler ends.
        const QSignalBlocker block(Grid_Insight);
        Item->setText(Column, text);
        ApplyRules();
    });
}

QTreeWidgetItem* TSysPrefsForm_DesignInsight::RowItem(TRow Row) const {
    return Grid_Insight->topLevelItem(int(Row));
}

// Reads the text and not the check mark. While the item handler is judging a click, this still
// gives the value from before the click.
bool TSysPrefsForm_DesignInsight::Cell(TRow Row, TColumn Column) const {
    return RowItem(Row)->text(int(Column)).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Sets a value without asking CellEditable, so a stored preview value is loaded even while its
// tree cell is off, and the cells can be set in any order. Mark and text change together with
// signals blocked, which keeps the item handler from taking the change for a click.
void TSysPrefsForm_DesignInsight::SetCell(TRow Row, TColumn Column, bool On) {
    const QSignalBlocker block(Grid_Insight);
    RowItem(Row)->setCheckState(int(Column), On ? Qt::Checked : Qt::Unchecked);
    RowItem(Row)->setText(int(Column), On ? QStringLiteral("True") : QStringLiteral("False"));
    ApplyRules();
}

// Imitates a click: only the mark is changed, with signals on, and the item handler then accepts
// or reverts it. The result tells whether the value really changed, so a preview cell whose tree
// cell is off gives false.
bool TSysPrefsForm_DesignInsight::ToggleCell(TRow Row, TColumn Column) {
    const bool before = Cell(Row, Column);
    RowItem(Row)->setCheckState(int(Column), before ? Qt::Unchecked : Qt::Checked);
    return Cell(Row, Column) != before;
}

// Only the preview row is restricted, and column by column: with the tree off for Mouse Hover and
// on for Alt+Double Click, the preview can be changed under the latter alone.
bool TSysPrefsForm_DesignInsight::CellEditable(TRow Row, TColumn Column) const {
    return Row != eDocumentPreview || Cell(eDocumentTree, Column);
}

// Brings everything that depends on other controls up to date. It changes no setting, so it can be
// called repeatedly; any new code that changes a cell or the connectivity check box has to end
// with it.
void TSysPrefsForm_DesignInsight::ApplyRules() {
    Group_ConnectivityOptions->setVisible(Check_EnableConnectivityInsight->Checked());
    // The preview cell is left out on purpose: it can be changed only with the tree on, and the
    // tree already enables the delay. A preview value kept while the tree is off thus does not
    // enable it.
    const bool delay = Cell(eDocumentTree, eMouseHover) || Cell(eObjectHints, eMouseHover);
    // The list type is spelled out because the controls are of different classes, and a plain
    // braced list would have no common type to deduce.
    for (QWidget* control : std::initializer_list<QWidget*>{
             Label_HoverDelay, Track_ConnectivityInsightHoverDelay, Label_HoverDelayMin, Label_HoverDelayMax})
        control->setEnabled(delay);
    // A preview cell that cannot be edited is drawn disabled (the delegate), its value kept.
    for (const TColumn column : {eMouseHover, eAltDoubleClick})
        RowItem(eDocumentPreview)
            ->setForeground(int(column),
                            CellEditable(eDocumentPreview, column) ? QBrush() : QBrush(Qt::gray));
    // Switching a tree cell changes how the preview cell below it is drawn, so the whole view is
    // repainted, not just the cell that was clicked.
    Grid_Insight->viewport()->update();
}

void TSysPrefsForm_DesignInsight::DoSetStateControls() {
    // The range is set before the position. It runs from 0 to 4000 milliseconds, matching the "0s"
    // and "4s" labels under the track bar.
    Track_ConnectivityInsightHoverDelay->SetMin(0);
    Track_ConnectivityInsightHoverDelay->SetMax(4000);
    Check_EnableDocumentInsight->SetChecked(ClientAPI_GetPrefEnableDocumentInsight());
    Check_EnableProjectInsight->SetChecked(ClientAPI_GetPrefEnableProjectInsight());
    Check_EnableConnectivityInsight->SetChecked(ClientAPI_GetPrefEnableConnectivityInsight());
    Track_ConnectivityInsightHoverDelay->SetPosition(ClientAPI_GetPrefConnectivityInsightHoverDelay());
    SetCell(eDocumentTree, eMouseHover, ClientAPI_GetPrefConnectivityInsightHoverTree());
    SetCell(eDocumentPreview, eMouseHover, ClientAPI_GetPrefConnectivityInsightHoverPreview());
    SetCell(eObjectHints, eMouseHover, ClientAPI_GetPrefConnectivityInsightHoverTextHint());
    SetCell(eDocumentTree, eAltDoubleClick, ClientAPI_GetPrefConnectivityInsightClickTree());
    SetCell(eDocumentPreview, eAltDoubleClick, ClientAPI_GetPrefConnectivityInsightClickPreview());
    SetCell(eObjectHints, eAltDoubleClick, ClientAPI_GetPrefConnectivityInsightClickTextHint());
    ApplyRules();
}

// Compares the controls with the host's present values instead of relying on a flag, so a box
// switched on and off again does not count as a change. A new setting on this page needs an entry
// here as well as in the load, store and default methods.
bool TSysPrefsForm_DesignInsight::GetModified() {
    return Check_EnableDocumentInsight->Checked() != ClientAPI_GetPrefEnableDocumentInsight() ||
           Check_EnableProjectInsight->Checked() != ClientAPI_GetPrefEnableProjectInsight() ||
           Check_EnableConnectivityInsight->Checked() != ClientAPI_GetPrefEnableConnectivityInsight() ||
           Track_ConnectivityInsightHoverDelay->Position() !=
               ClientAPI_GetPrefConnectivityInsightHoverDelay() ||
           Cell(eDocumentTree, eMouseHover) != ClientAPI_GetPrefConnectivityInsightHoverTree() ||
           Cell(eDocumentPreview, eMouseHover) != ClientAPI_GetPrefConnectivityInsightHoverPreview() ||
           Cell(eObjectHints, eMouseHover) != ClientAPI_GetPrefConnectivityInsightHoverTextHint() ||
           Cell(eDocumentTree, eAltDoubleClick) != ClientAPI_GetPrefConnectivityInsightClickTree() ||
           Cell(eDocumentPreview, eAltDoubleClick) != ClientAPI_GetPrefConnectivityInsightClickPreview() ||
           Cell(eObjectHints, eAltDoubleClick) != ClientAPI_GetPrefConnectivityInsightClickTextHint();
}

// Stores every value as it stands, including preview cells that cannot be edited and options
// hidden with their group, so that they return unchanged once they apply again.
void TSysPrefsForm_DesignInsight::GetStateControls() {
    ClientAPI_SetPrefEnableDocumentInsight(Check_EnableDocumentInsight->Checked());
    ClientAPI_SetPrefEnableProjectInsight(Check_EnableProjectInsight->Checked());
    ClientAPI_SetPrefEnableConnectivityInsight(Check_EnableConnectivityInsight->Checked());
    ClientAPI_SetPrefConnectivityInsightHoverTree(Cell(eDocumentTree, eMouseHover));
    ClientAPI_SetPrefConnectivityInsightHoverPreview(Cell(eDocumentPreview, eMouseHover));
    ClientAPI_SetPrefConnectivityInsightHoverTextHint(Cell(eObjectHints, eMouseHover));
    ClientAPI_SetPrefConnectivityInsightClickTree(Cell(eDocumentTree, eAltDoubleClick));
    ClientAPI_SetPrefConnectivityInsightClickPreview(Cell(eDocumentPreview, eAltDoubleClick));
    ClientAPI_SetPrefConnectivityInsightClickTextHint(Cell(eObjectHints, eAltDoubleClick));
    ClientAPI_SetPrefConnectivityInsightHoverDelay(Track_ConnectivityInsightHoverDelay->Position());
}

void TSysPrefsForm_DesignInsight::SetDefaultState() {
    for (TXPCheckBox* check :
         {Check_EnableDocumentInsight, Check_EnableProjectInsight, Check_EnableConnectivityInsight})
        check->SetChecked(true);
    for (const TRow row : {eDocumentTree, eDocumentPreview, eObjectHints})
        for (const TColumn column : {eMouseHover, eAltDoubleClick})
            SetCell(row, column, true);
    // One second, a quarter of the track bar's range.
    Track_ConnectivityInsightHoverDelay->SetPosition(1000);
    ApplyRules();
    TOptionsForm::SetDefaultState();
}

// ---- release management

TSysPrefsForm_ReleaseManagement::TSysPrefsForm_ReleaseManagement(QWidget* Owner)
    : TOptionsForm(Owner) {
    // The path edit belongs to the repository choice, so both radio buttons call
    // UpdateEnabledStates, whichever of them is clicked.
    setObjectName(QStringLiteral("SysPrefsForm_ReleaseManagement"));
    setWindowTitle(QStringLiteral("Release Management"));
    resize(500, 220);
    TXPGroupBox* release = Group(this, QStringLiteral("Release Management"), 8, 8, 484, 48);
    Check_MarkAllFilesReadOnly = Check(release, "Check_MarkAllFilesReadOnly",
                                       QStringLiteral("Set all released files read-only"), 12, 20, 400);
    TXPGroupBox* location = Group(this, QStringLiteral("Location for Releases"), 8, 64, 484, 140);
    Note(location,
         QStringLiteral("Select whether releases are created under the project folder (the default) or in a "
                        "global repository (such as a network drive) that you can share with others."),
         12, 20, 460, 34);
    RadioButton_ProjectFolder =
        Radio(location, "RadioButton_ProjectFolder", QStringLiteral("Project folder"), 12, 60, 200);
    RadioButton_GlobalRepository =
        Radio(location, "RadioButton_GlobalRepository", QStringLiteral("Global repository"), 12, 82, 200);
    Edit_GlobalRepository = FolderEdit(location, "Edit_GlobalRepository",
                                       QStringLiteral("Choose the location for Releases"), 30, 106, 442);
    RadioButton_ProjectFolder->OnClick = [this] { UpdateEnabledStates(); };
    RadioButton_GlobalRepository->OnClick = [this] { UpdateEnabledStates(); };
}

// Disabling the edit keeps its text. GetStateControls stores the path even with the project folder
// chosen, so it is there again when the user returns to the repository.
void TSysPrefsForm_ReleaseManagement::UpdateEnabledStates() {
    Edit_GlobalRepository->setEnabled(RadioButton_GlobalRepository->Checked());
}

void TSysPrefsForm_ReleaseManagement::DoSetStateControls() {
    const TWorkspacePreferences& p = WorkspacePreferences();
    (p.FReleaseStoreReleasesInRepository ? RadioButton_GlobalRepository : RadioButton_ProjectFolder)
        ->SetChecked(true);
    Edit_GlobalRepository->SetText(p.FReleaseReleasesRepositoryPath);
    Check_MarkAllFilesReadOnly->SetChecked(p.FReleaseMarkReleaseFilesReadOnly);
    UpdateEnabledStates();
}

void TSysPrefsForm_ReleaseManagement::GetStateControls() {
    TWorkspacePreferences& p = WorkspacePreferences();
    p.FReleaseStoreReleasesInRepository = RadioButton_GlobalRepository->Checked();
    p.FReleaseReleasesRepositoryPath = Edit_GlobalRepository->text();
    p.FReleaseMarkReleaseFilesReadOnly = Check_MarkAllFilesReadOnly->Checked();
}

void TSysPrefsForm_ReleaseManagement::SetDefaultState() {
    RadioButton_ProjectFolder->SetChecked(true);
    // Releases shared by the machine's users: the documents folder of all users.
    QString folder = SpecialFolder_AllUserDocuments();
    // Adds the separator only where it is missing, so "/data/shared" and "/data/shared/" both lead
    // to "/data/shared/Releases".
    if (!folder.endsWith(u'/')) folder += u'/';
    // Only the text is set; unlike the default folder for updates, this one is not created here.
    Edit_GlobalRepository->SetText(folder + QStringLiteral("Releases"));
    Check_MarkAllFilesReadOnly->SetChecked(false);
    // Needed after the radio button is set by code, so that the edit is greyed to match the
    // project folder choice.
    UpdateEnabledStates();
    TOptionsForm::SetDefaultState();
}

} // namespace atlasdesk
