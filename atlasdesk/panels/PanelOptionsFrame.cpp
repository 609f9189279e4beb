/*
 * Shows the project panel's settings as combo boxes and check boxes and hands every user edit to
 * OnChange as one complete settings value. The constructor builds the widgets through two helpers
 * that wire their change signals to a common handler. Load writes settings into the widgets with
 * that handler muted, and Settings reads them back, so the widgets themselves hold the current
 * state between the two.
 */
#include "atlasdesk/panels/PanelOptionsFrame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>

namespace atlasdesk {

TProjectPanelOptionsFrame::TProjectPanelOptionsFrame(QWidget* Parent)
    : QWidget(Parent) {
    setObjectName(QStringLiteral("OptionsFrame"));
    auto* layout = new QFormLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // The order of the captions in each combo box is part of the data: Load and Settings convert
    // between index and enumerator by plain casts. Choosing "Name" under "Sort by" gives index 1
    // and so TPanelSort(1); a caption inserted or moved here needs the same change in its enum.
    FGrouping = Choice("Combo_Grouping", {QStringLiteral("Do not group"), QStringLiteral("By class"),
                                          QStringLiteral("By document type")});
    layout->addRow(QStringLiteral("Grouping"), FGrouping);
    FSort = Choice("Combo_Sort",
                   {QStringLiteral("Project order"), QStringLiteral("Name"),
                    QStringLiteral("Open / modified status"), QStringLiteral("Version control status")});
    layout->addRow(QStringLiteral("Sort by"), FSort);
    FAscending = Check("Check_Ascending", QStringLiteral("Ascending"));
    layout->addRow(FAscending);
    FClick = Choice("Combo_Click", {QStringLiteral("Do nothing"), QStringLiteral("Open the document"),
                                    QStringLiteral("Activate an open document")});
    layout->addRow(QStringLiteral("Single click"), FClick);
    FExpansion =
        Choice("Combo_Expansion", {QStringLiteral("Nothing"), QStringLiteral("Projects"),
                                   QStringLiteral("Source documents"), QStringLiteral("Everything")});
    layout->addRow(QStringLiteral("Expand"), FExpansion);
    // Runs parallel to boxes below: entry 2, "Check_ShowPosition", makes the box stored in
    // FShowPosition. The loop counts by boxes, so both arrays must keep the same length and order.
    static const char* const cChecks[][2] = {{"Check_ShowStatus", "Show open / modified status"},
                                             {"Check_ShowVCSStatus", "Show version control status"},
                                             {"Check_ShowPosition", "Show document position"},
                                             {"Check_ShowGrid", "Show grid lines"},
                                             {"Check_ShowProjectStructure", "Show project structure"},
                                             {"Check_ShowDocumentStructure", "Show document structure"},
                                             {"Check_PathInformation", "Full path information in hints"}};
    QCheckBox** const boxes[] = {&FShowStatus,     &FShowVCSStatus,        &FShowPosition,
                                 &FShowGrid,       &FShowProjectStructure, &FShowDocumentStructure,
                                 &FPathInformation};
    for (size_t i = 0; i < std::size(boxes); ++i) {
        *boxes[i] = Check(cChecks[i][0], QString::fromLatin1(cChecks[i][1]));
        layout->addRow(*boxes[i]);
    }
}

QCheckBox* TProjectPanelOptionsFrame::Check(const char* Name, const QString& Caption) {
    auto* box = new QCheckBox(Caption, this);
    box->setObjectName(QString::fromLatin1(Name));
    connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
    return box;
}

QComboBox* TProjectPanelOptionsFrame::Choice(const char* Name, const QStringList& Items) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::fromLatin1(Name));
    combo->addItems(Items);
    // Connected only after the items are in, because filling an empty combo box moves its index
    // from -1 to 0 and would otherwise report a change during construction.
    connect(combo, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    return combo;
}

void TProjectPanelOptionsFrame::Load(const TProjectsPanelSettings& S) {
    // Each setter below can emit its change signal at once. Without the flag, OnChange would
    // receive a mixture, such as the new grouping with the old sort order.
    FLoading = true;
    FGrouping->setCurrentIndex(int(S.Grouping));
    FSort->setCurrentIndex(int(S.Sort));
    FClick->setCurrentIndex(int(S.Click));
    FExpansion->setCurrentIndex(int(S.Expansion));
    FAscending->setChecked(S.Ascending);
    FShowStatus->setChecked(S.ShowStatus);
    FShowVCSStatus->setChecked(S.ShowVCSStatus);
    FShowPosition->setChecked(S.ShowPosition);
    FShowGrid->setChecked(S.ShowGrid);
    FShowProjectStructure->setChecked(S.ShowProjectStructure);
    FShowDocumentStructure->setChecked(S.ShowDocumentStructure);
    FPathInformation->setChecked(S.PathInformation);
    FLoading = false;
}

TProjectsPanelSettings TProjectPanelOptionsFrame::Settings() const {
    // Starts from a fresh value, not the one given to Load, so a setting with no widget here would
    // come back with its default.
    TProjectsPanelSettings s;
    s.Grouping = TPanelGrouping(FGrouping->currentIndex());
    s.Sort = TPanelSort(FSort->currentIndex());
    s.Click = TPanelClick(FClick->currentIndex());
    s.Expansion = TPanelExpansion(FExpansion->currentIndex());
    s.Ascending = FAscending->isChecked();
    s.ShowStatus = FShowStatus->isChecked();
    s.ShowVCSStatus = FShowVCSStatus->isChecked();
    s.ShowPosition = FShowPosition->isChecked();
    s.ShowGrid = FShowGrid->isChecked();
    s.ShowProjectStructure = FShowProjectStructure->isChecked();
    s.ShowDocumentStructure = FShowDocumentStructure->isChecked();
    s.PathInformation = FPathInformation->isChecked();
    return s;
}

void TProjectPanelOptionsFrame::Changed() {
    // With no OnChange set, the edit stays in the widgets, where Settings still finds it.
    if (FLoading || !OnChange) return;
    OnChange(Settings());
}

} // namespace atlasdesk
