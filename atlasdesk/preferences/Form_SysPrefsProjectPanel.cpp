/*
 * Edits the project panel preferences in a frame that stacks one settings panel per category and
 * shows the one whose name is selected in the list. The frame holds all the controls; the options
 * page at the end only hosts it and forwards load, apply and default calls to it. Loading turns
 * separate boolean preferences into radio choices, and applying turns each radio button back into
 * its own boolean. Switching category changes visibility alone, so edits on hidden panels are kept
 * and applied with the rest. Defaults are set in the controls and reach the preferences through a
 * later apply.
 */
#include "atlasdesk/preferences/Form_SysPrefsProjectPanel.h"

#include "atlasdesk/preferences/SysPrefsLayout.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPGroups.h"
#include "rtl/controls/widgets/XPLists.h"

namespace atlasdesk::prefs {

namespace {

// These strings are the list rows, the source of the panels' object names and the keys
// ShowCategory compares with. Their order also fixes the indexes 0 to 6 by which the constructor
// fills FPanels, so moving an entry means changing those indexes as well.
const char* const cCategories[] = {"General",  "File View",         "Structure View", "Sorting",
                                   "Grouping", "Default Expansion", "Single Click"};

} // namespace

TProjectPanelOptionsFrame::TProjectPanelOptionsFrame(QWidget* Parent)
    : QWidget(Parent) {
    setObjectName(QStringLiteral("TProjectPanelOptionsFrame"));
    resize(500, 300);
    TXPGroupBox* categories = Group(this, QStringLiteral(" Categories "), 0, 0, 150, 290);
    lbCategories = new TXPListBox(categories);
    lbCategories->setObjectName(QStringLiteral("lbCategories"));
    lbCategories->setGeometry(8, 20, 134, 262);
    gpSettings = Group(this, QStringLiteral(" Settings "), 158, 0, 340, 290);
    gpSettings->setObjectName(QStringLiteral("gpSettings"));
    for (const char* category : cCategories) {
        lbCategories->AddItem(QString::fromLatin1(category));
        // All panels lie on the same rectangle inside gpSettings, so ShowCategory must hide the
        // others. The Qt parent owns each panel; FPanels just points to them.
        auto* panel = new QWidget(gpSettings);
        // Spaces are dropped from the name: "File View" gives "Panel_FileView".
        panel->setObjectName(QStringLiteral("Panel_") + QString::fromLatin1(category).remove(u' '));
        panel->setGeometry(8, 20, 324, 262);
        FPanels.push_back(panel);
    }
    QWidget* general = FPanels[0];
    Check_PathInformation =
        Check(general, "Check_PathInformation", QStringLiteral("Show full path information in hint"), 0, 0);
    Check_ShowGrid = Check(general, "Check_ShowGrid", QStringLiteral("Show Grid"), 0, 20);
    Check_ShowStatus =
        Check(general, "Check_ShowStatus", QStringLiteral("Show open/ modified status"), 0, 40);
    Check_ShowVCSStatus = Check(general, "Check_ShowVCSStatus", QStringLiteral("Show VCS status"), 0, 60);
    Check_ShowPosition =
        Check(general, "Check_ShowPosition", QStringLiteral("Show document position in project"), 0, 80);
    QWidget* fileView = FPanels[1];
    Check_ProjectStructure =
        Check(fileView, "Check_ProjectStructure", QStringLiteral("Show Project Structure"), 0, 0);
    Check_DocumentStructure =
        Check(fileView, "Check_DocumentStructure", QStringLiteral("Show Document Structure"), 0, 20);
    QWidget* structure = FPanels[2];
    Check_ShowDocuments = Check(structure, "Check_ShowDocuments", QStringLiteral("Show Documents"), 0, 0);
    Check_ShowSheetSymbols =
        Check(structure, "Check_ShowSheetSymbols", QStringLiteral("Show Sheet Symbols"), 0, 20);
    Check_ShowKorvoComponents =
        Check(structure, "Check_ShowKorvoComponents", QStringLiteral("Show Korvo Components"), 0, 40);
    QWidget* sorting = FPanels[3];
    Radio_SortProject = Radio(sorting, "Radio_SortProject", QStringLiteral("Project order"), 0, 0);
    Radio_SortAlphabetically =
        Radio(sorting, "Radio_SortAlphabetically", QStringLiteral("Alphabetically"), 0, 20);
    Radio_SortStatus = Radio(sorting, "Radio_SortStatus", QStringLiteral("Open/ modified status"), 0, 40);
    Radio_SortVCS = Radio(sorting, "Radio_SortVCS", QStringLiteral("VCS Status"), 0, 60);
    Check_Ascending = Check(sorting, "Check_Ascending", QStringLiteral("Ascending"), 0, 90);
    QWidget* grouping = FPanels[4];
    Radio_NoGrouping = Radio(grouping, "Radio_NoGrouping", QStringLiteral("Do not group"), 0, 0);
    Radio_GroupByClass = Radio(grouping, "Radio_GroupByClass", QStringLiteral("By class"), 0, 20);
    Radio_GroupByType = Radio(grouping, "Radio_GroupByType", QStringLiteral("By document type"), 0, 40);
    QWidget* expansion = FPanels[5];
    Radio_Contracted = Radio(expansion, "Radio_Contracted", QStringLiteral("Fully contracted"), 0, 0);
    Radio_ExpandedOneLevel =
        Radio(expansion, "Radio_ExpandedOneLevel", QStringLiteral("Expanded one level"), 0, 20);
    Radio_SourceExpanded =
        Radio(expansion, "Radio_SourceExpanded", QStringLiteral("Source files expanded"), 0, 40);
    Radio_Expanded = Radio(expansion, "Radio_Expanded", QStringLiteral("Fully expanded"), 0, 60);
    QWidget* click = FPanels[6];
    Radio_SingleClickOpen =
        Radio(click, "Radio_SingleClickOpen", QStringLiteral("Opens and shows documents / objects"), 0, 0);
    Radio_SingleClickActivate = Radio(click, "Radio_SingleClickActivate",
                                      QStringLiteral("Activates open documents / objects"), 0, 20);
    Radio_SingleClickNothing =
        Radio(click, "Radio_SingleClickNothing", QStringLiteral("Does nothing"), 0, 40);

    // The first row is selected before the signal is connected, so the handler does not run for
    // it; the direct ShowCategory call below sets up the first view instead.
    lbCategories->setCurrentRow(0);
    connect(lbCategories, &QListWidget::currentRowChanged, this, [this] { ShowCategory(); });
    ShowCategory();
}

void TProjectPanelOptionsFrame::ShowCategory() {
    // With no current row the text is empty and matches no category, so all the panels are hidden
    // and the settings group loses its title.
    const QString selected = lbCategories->currentItem() ? lbCategories->currentItem()->text() : QString();
    // FPanels has one entry per element of cCategories, so the same index is valid in both.
    for (size_t i = 0; i < FPanels.size(); ++i)
        FPanels[i]->setVisible(selected.compare(QLatin1String(cCategories[i]), Qt::CaseInsensitive) == 0);
    gpSettings->SetCaption(selected);
}

void TProjectPanelOptionsFrame::ShowPreferences() {
    const TWorkspacePreferences& p = WorkspacePreferences();
    // Neither grouping stored: "Do not group" stays ("PRP Group None" itself is not read).
    Radio_NoGrouping->SetChecked(true);
    // The radio buttons of one panel are taken to exclude each other, so the last one checked
    // wins. If both flags are stored, "By class" replaces "By document type".
    if (p.FGroupByType) Radio_GroupByType->SetChecked(true);
    if (p.FGroupByClass) Radio_GroupByClass->SetChecked(true);
    // Same pattern as the grouping: "Does nothing" is the fallback, and opening wins over
    // activating when both flags are set.
    Radio_SingleClickNothing->SetChecked(true);
    if (p.FOneClickActivate) Radio_SingleClickActivate->SetChecked(true);
    if (p.FOneClickOpen) Radio_SingleClickOpen->SetChecked(true);
    Check_PathInformation->SetChecked(p.FPathInformation);
    Check_ShowGrid->SetChecked(p.FShowGrid);
    Check_ShowStatus->SetChecked(p.FShowStatus);
    Check_ShowVCSStatus->SetChecked(p.FShowVCSStatus);
    Check_ShowPosition->SetChecked(p.FShowPosition);
    Check_ProjectStructure->SetChecked(p.FShowProjectStructure);
    Check_DocumentStructure->SetChecked(p.FShowDocumentStructure);
    // The captions and the preference names differ here: "Show Documents" is
    // FShowSchematicDocuments, and "Show Korvo Components" is FShowComponents. ApplyPreferences
    // uses the same pairs.
    Check_ShowDocuments->SetChecked(p.FShowSchematicDocuments);
    Check_ShowSheetSymbols->SetChecked(p.FShowSheetSymbols);
    Check_ShowKorvoComponents->SetChecked(p.FShowComponents);
    // There is no fallback for sorting: if none of the four flags is set, the buttons stay as they
    // were. If several are set, the last one tested wins, so VCS status comes before all the
    // others.
    if (p.FSortByOrder) Radio_SortProject->SetChecked(true);
    if (p.FSortByName) Radio_SortAlphabetically->SetChecked(true);
    if (p.FSortByStatus) Radio_SortStatus->SetChecked(true);
    if (p.FSortByVCSStatus) Radio_SortVCS->SetChecked(true);
    Check_Ascending->SetChecked(p.FSortAscending);
    // Handled like the sort order, with no fallback; "Fully expanded" is tested last and wins over
    // the other three.
    if (p.FExpandNone) Radio_Contracted->SetChecked(true);
    if (p.FExpandOneLevel) Radio_ExpandedOneLevel->SetChecked(true);
    if (p.FExpandSource) Radio_SourceExpanded->SetChecked(true);
    if (p.FExpandAll) Radio_Expanded->SetChecked(true);
}

void TProjectPanelOptionsFrame::ApplyPreferences() {
    TWorkspacePreferences& p = WorkspacePreferences();
    // Each button of a group writes its own flag, including false for the ones not chosen, so that
    // the previous choice is cleared. Going from "By class" to "Do not group" sets FGroupNone and
    // resets FGroupByClass.
    p.FGroupNone = Radio_NoGrouping->Checked();
    p.FGroupByType = Radio_GroupByType->Checked();
    p.FGroupByClass = Radio_GroupByClass->Checked();
    p.FShowStatus = Check_ShowStatus->Checked();
    p.FShowVCSStatus = Check_ShowVCSStatus->Checked();
    p.FShowPosition = Check_ShowPosition->Checked();
    p.FShowGrid = Check_ShowGrid->Checked();
    p.SetPathInformation(Check_PathInformation->Checked());
    // "Does nothing" leaves both off.
    p.FOneClickOpen = Radio_SingleClickOpen->Checked();
    p.FOneClickActivate = Radio_SingleClickActivate->Checked();
    // Each setter re-sorts the Projects panel when its value changed.
    p.SetSortByName(Radio_SortAlphabetically->Checked());
    p.SetSortByOrder(Radio_SortProject->Checked());
    p.SetSortByStatus(Radio_SortStatus->Checked());
    p.SetSortByVCSStatus(Radio_SortVCS->Checked());
    p.SetSortAscending(Check_Ascending->Checked());
    // Plain field writes, unlike the sort flags above.
    p.FExpandNone = Radio_Contracted->Checked();
    p.FExpandOneLevel = Radio_ExpandedOneLevel->Checked();
    p.FExpandSource = Radio_SourceExpanded->Checked();
    p.FExpandAll = Radio_Expanded->Checked();
    p.FShowProjectStructure = Check_ProjectStructure->Checked();
    p.FShowDocumentStructure = Check_DocumentStructure->Checked();
    p.FShowSchematicDocuments = Check_ShowDocuments->Checked();
    p.FShowSheetSymbols = Check_ShowSheetSymbols->Checked();
    p.FShowComponents = Check_ShowKorvoComponents->Checked();
}

void TProjectPanelOptionsFrame::SetDefaults() {
    // One button is checked in each radio group, so a group left without a choice by
    // ShowPreferences has one after this.
    Radio_GroupByType->SetChecked(true);
    Radio_SingleClickActivate->SetChecked(true);
    for (TXPCheckBox* check : {Check_ShowStatus, Check_ShowVCSStatus, Check_ShowGrid, Check_PathInformation,
                               Check_Ascending, Check_ProjectStructure, Check_DocumentStructure,
                               Check_ShowDocuments, Check_ShowSheetSymbols, Check_ShowKorvoComponents})
        check->SetChecked(true);
    // The one check box in the frame whose default is off, so it is kept out of the list above.
    Check_ShowPosition->SetChecked(false);
    Radio_SortProject->SetChecked(true);
    Radio_SourceExpanded->SetChecked(true);
}

} // namespace atlasdesk::prefs

namespace atlasdesk {

TSysPrefsForm_ProjectPanel::TSysPrefsForm_ProjectPanel(QWidget* Owner)
    : TOptionsForm(Owner) {
    setObjectName(QStringLiteral("SysPrefsForm_ProjectPanel"));
    setWindowTitle(QStringLiteral("Projects Panel"));
    // The frame is 500 by 300 and sits at 8, 8, so 516 by 316 leaves a margin of 8 on each side.
    // Resizing the frame means changing this too.
    resize(516, 316);
    ProjectPanelOptionsFrame1 = new prefs::TProjectPanelOptionsFrame(this);
    ProjectPanelOptionsFrame1->setObjectName(QStringLiteral("ProjectPanelOptionsFrame1"));
    ProjectPanelOptionsFrame1->move(8, 8);
}

// Also discards edits not yet applied wherever a stored value determines the control.
void TSysPrefsForm_ProjectPanel::DoSetStateControls() {
    ProjectPanelOptionsFrame1->ShowPreferences();
}

void TSysPrefsForm_ProjectPanel::GetStateControls() {
    ProjectPanelOptionsFrame1->ApplyPreferences();
}

// The preferences are not written by the frame here; that happens when GetStateControls runs. The
// base class is called once the controls hold their defaults.
void TSysPrefsForm_ProjectPanel::SetDefaultState() {
    ProjectPanelOptionsFrame1->SetDefaults();
    TOptionsForm::SetDefaultState();
}

} // namespace atlasdesk
