/*
 * Compares project variants in a table: the user ticks variants in a grid, and each ticked one
 * becomes a value column behind three fixed columns. Fill has to run first, since it stores the
 * lists, creates the base variant and ties each grid row to an index into FVariants.
 * PickedVariants turns the ticked rows back into pointers, and WriteReport uses that one list for
 * the headers, the filter and the cells. Run and ReportText share WriteReport; Run targets the
 * project's output folder and ReportText a temporary one.
 */
#include "atlasdesk/variants/Manage_Variants_Report.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "atlasdesk/annotation/Frame_DesignatorAnnotation.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectOutputs.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/output/RT_Report.h"

namespace atlasdesk {

namespace {

// Inline styles go with each cell. The dark component rows act as group headings for the parameter
// rows below them, which leave their first two cells blank.
const QString cComponentStyle =
    QStringLiteral("background-color : #808080; color : #FFFFFF; font-weight : bolder;");
const QString cNameStyle = QStringLiteral("background-color : #FFFFFF");
const QString cValueStyle = QStringLiteral("background-color : #F3F3E3");

} // namespace

TVariantReportForm::TVariantReportForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(QStringLiteral("VariantReportForm"));
    setWindowTitle(QStringLiteral("Variant Report"));
    resize(420, 380);
    auto* label =
        new QLabel(QStringLiteral("Select the project variants to be included in the report. The report "
                                  "can be filtered to contain only the variations that are different."));
    label->setWordWrap(true);
    Grid_Variant = new TXPTreeList(this);
    Grid_Variant->setObjectName(QStringLiteral("Grid_Variant"));
    Grid_Variant->setRootIsDecorated(false);
    Grid_Variant->SetOptions(TdxTreeListOptions{aoColumnSizing, aoEditing});
    TXPTreeListColumn* select = Grid_Variant->CreateColumn(QStringLiteral("Column_VariantSelect"), QString());
    select->SetWidth(30);
    // The tick is kept as text. UpdateRunState and PickedVariants compare column 0 with "True"
    // ignoring case and take other text as not picked.
    select->PickList = QStringList{QStringLiteral("True"), QStringLiteral("False")};
    select->PickListOnly = true;
    TXPTreeListColumn* name =
        Grid_Variant->CreateColumn(QStringLiteral("Column_Variant"), QStringLiteral("Project Variants"));
    name->SetWidth(300);
    // Editing is on for the whole grid, so the name column has to opt out.
    name->ReadOnly = true;
    Grid_Variant->OnEdited = [this](TXPTreeList*, TdxTreeListNode*, TXPTreeListColumn*) { UpdateRunState(); };
    Grid_Variant->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(this);
    // Both menu connections copy this lambda, because the local itself is gone once the
    // constructor returns. It calls UpdateRunState itself so that Run follows the bulk change.
    const auto all = [this](bool On) {
        for (int i = 0; i < Grid_Variant->TopCount(); ++i)
            Grid_Variant->SetValues(Grid_Variant->TopNodes(i), 0,
                                    On ? QStringLiteral("True") : QStringLiteral("False"));
        Grid_Variant->viewport()->update();
        UpdateRunState();
    };
    connect(menu->addAction(QStringLiteral("All On")), &QAction::triggered, this, [all] { all(true); });
    connect(menu->addAction(QStringLiteral("All Off")), &QAction::triggered, this, [all] { all(false); });
    // The point arrives in viewport coordinates, as usual for Qt scroll areas, so it is mapped
    // from the viewport and not from the grid.
    connect(Grid_Variant, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& At) { menu->popup(Grid_Variant->viewport()->mapToGlobal(At)); });
    Check_OnlyDifferent =
        NamedControl<QCheckBox>(this, "Check_OnlyDifferent", QStringLiteral("Report Only Varied Components"));
    Button_Run = NamedControl<QPushButton>(this, "Button_Run", QStringLiteral("Run"));
    Button_Run->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Check_OnlyDifferent);
    buttons->addStretch(1);
    buttons->addWidget(Button_Run);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(Grid_Variant, 1);
    layout->addLayout(buttons);
    connect(Button_Run, &QPushButton::clicked, this, [this] {
        // A folder or file that cannot be written says so and keeps the dialog open.
        QString written;
        try {
            written = Run();
        } catch (const Exception& E) {
            ShowError(E.Message(), QStringLiteral("Variant Report"));
            return;
        }
        // An empty path: the report writer refused the file and has said why.
        if (!written.isEmpty()) done(mrOk);
    });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
}

TVariantReportForm::~TVariantReportForm() = default;

// Copies the pointers, not the objects, so the project, components and variants must outlive the
// form's use of them. A second call replaces the lists and starts again with every row ticked.
void TVariantReportForm::Fill(TProject& Project, const std::vector<TFullComponent*>& Components,
                              const std::vector<TProjectVariant*>& Variants) {
    FProject = &Project;
    FComponents = Components;
    FVariants = Variants;
    // Nothing is added to this variant, so its column shows the base design. Assigning a new one
    // destroys the previous one, which leaves pointers to it from an earlier PickedVariants
    // dangling.
    FBaseVariant = std::make_unique<TProjectVariant>(&Project);
    FBaseVariant->Description = QStringLiteral("Original Value");
    Grid_Variant->ClearNodes();
    // Node data -1 marks the base row; the others carry their index in FVariants. Two variants
    // give -1, 0 and 1.
    Grid_Variant->SetNodeData(
        Grid_Variant->AddNode(nullptr, {QStringLiteral("True"), QStringLiteral("<Original Base>")}), -1);
    for (size_t i = 0; i < Variants.size(); ++i)
        Grid_Variant->SetNodeData(
            Grid_Variant->AddNode(nullptr, {QStringLiteral("True"), Variants[i]->Description}), int64_t(i));
    UpdateRunState();
}

// Run is enabled once at least one row is ticked; an empty grid leaves it disabled.
void TVariantReportForm::UpdateRunState() {
    bool any = false;
    for (int i = 0; i < Grid_Variant->TopCount(); ++i)
        any = any || Grid_Variant->Values(Grid_Variant->TopNodes(i), 0)
                             .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    Button_Run->setEnabled(any);
}

// The result follows the row order, with the base moved to the front. Rows -1, 0 and 1 with the
// first and last ticked give the base and FVariants[1]. The pointers are borrowed from
// FBaseVariant and the caller's list.
std::vector<TProjectVariant*> TVariantReportForm::PickedVariants() const {
    std::vector<TProjectVariant*> picked;
    bool base = false;
    for (int i = 0; i < Grid_Variant->TopCount(); ++i) {
        TdxTreeListNode* row = Grid_Variant->TopNodes(i);
        if (Grid_Variant->Values(row, 0).compare(QLatin1String("True"), Qt::CaseInsensitive) != 0) continue;
        const int64_t index = Grid_Variant->NodeData(row);
        if (index < 0)
            base = true;
        else
            picked.push_back(FVariants[size_t(index)]);
    }
    if (base) picked.insert(picked.begin(), FBaseVariant.get());
    return picked;
}

QString TVariantReportForm::WriteReport(const QString& BaseFileName) const {
    const std::vector<TProjectVariant*> picked = PickedVariants();
    const bool onlyDifferent = Check_OnlyDifferent->isChecked();
    QStringList headers{QStringLiteral("Physical"), QStringLiteral("Document"),
                        QStringLiteral("Parameter Name")};
    for (const TProjectVariant* variant : picked)
        headers << variant->Description;
    TGeneralReport report(QStringLiteral("Variant Report"), QString());
    // The header, section and table are opened in this order and closed in reverse at the end.
    // Every row between must write 3 + picked.size() cells to stay under the headers; two picked
    // variants make five.
    report.WriteHeader();
    report.StartSection(QStringLiteral("Variations"));
    report.WriteTableHeaderFromArray(QStringLiteral("Variations"), headers, cReportTable_SuppressTitle);
    for (TFullComponent* component : FComponents) {
        // Only the picked variants are compared, so with a single one picked nothing differs and
        // just the header row remains.
        if (onlyDifferent && !ComponentDiffersAcrossVariants(*component, picked)) continue;
        QString physical = component->GetPhysicalDesignator();
        // A component without a physical designator is listed under its logical one.
        if (physical.isEmpty()) physical = component->LogicalDesignator;
        report.StartRow();
        report.WriteCell(physical, cComponentStyle);
        report.WriteCell(QFileInfo(component->GetOwnerDocumentName()).fileName(), cComponentStyle);
        report.WriteCell(QString(), cComponentStyle);
        for (const TProjectVariant* variant : picked)
            report.WriteCell(VariantFitsComponent(*variant, *component) ? QStringLiteral("Fitted")
                                                                        : QStringLiteral("Not Fitted"),
                             cComponentStyle);
        report.EndRow();
        // The filter is applied again per parameter: a component that differs still leaves out
        // those of its parameters that are equal in all picked variants.
        for (int32_t p = 0; p < component->ParameterCount(); ++p) {
            const TParameter* parameter = component->Parameter(p);
            if (!parameter || !IsVariableParameter(*parameter)) continue;
            if (onlyDifferent && !ParameterDiffersAcrossVariants(*component, *parameter, picked)) continue;
            report.StartRow();
            report.WriteCell(QString(), cNameStyle);
            report.WriteCell(QString(), cNameStyle);
            report.WriteCell(parameter->Name, cValueStyle);
            for (const TProjectVariant* variant : picked)
                report.WriteCell(EffectiveParameterValue(*variant, *component, *parameter), cValueStyle);
            report.EndRow();
        }
    }
    report.EndTable();
    report.EndSection();
    report.EndReport();
    // BaseFileName has no extension; the returned path does, as in VariantReport.html.
    return report.TransformToFile(BaseFileName, DefaultReportXSLFileName());
}

QString TVariantReportForm::ReportText() const {
    // The folder and its contents are deleted on return, so the file is read here. The QFile is
    // declared later and thus closed before the folder is removed.
    const QTemporaryDir folder;
    const QString path = WriteReport(folder.filePath(QStringLiteral("VariantReport")));
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString TVariantReportForm::Run() {
    if (!FProject) return QString();
    const QString folder = FProject->Outputs().PrepareOutputFolder(QStringLiteral("Variant"));
    // The name is appended directly, so the prepared folder path has to end with a separator. The
    // report is opened only after it was written.
    const QString path = WriteReport(folder + QStringLiteral("VariantReport"));
    if (!path.isEmpty()) OpenReportDocument(path);
    return path;
}

bool RunVariantReport(TProject& Project, const std::vector<TFullComponent*>& Components,
                      const std::vector<TProjectVariant*>& Variants) {
    TVariantReportForm form;
    form.Fill(Project, Components, Variants);
    return form.ShowModal() == mrOk;
}

} // namespace atlasdesk
