/*
 * Copies parameter values from one library component into the existing variations of a set of
 * components, for the project variants the user ticks. The library component is picked first, then
 * the form is filled and shown, and the variants are written only after it ended with OK. The two
 * grids are themselves the state of the form: column 0 holds the tick as text, and the node data
 * holds a usable flag for a parameter row or an index into the variant list for a variant row.
 * Whatever refills or ticks a grid must be followed by a new evaluation of the OK button.
 */
#include "atlasdesk/variants/Manage_Variants_LibraryUpdate.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "atlasdesk/annotation/Frame_DesignatorAnnotation.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/model/ModelParameters.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/ProjectVariants.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/schematic/Rt_Schematic.h"
#include "rtl/schematic/RT_Shelvane.h"

namespace atlasdesk {

namespace {

const QString cOn = QStringLiteral("True");
const QString cOff = QStringLiteral("False");

bool IsOn(const QString& Text) {
    return Text.compare(cOn, Qt::CaseInsensitive) == 0;
}

// A check grid with its "All On" / "All Off" menu; Usable says which rows they touch.
TXPTreeList* CheckGrid(QWidget* Owner, const char* Name, const char* CheckName, const QStringList& Captions,
                       std::function<bool(int)> Usable, std::function<void()> Changed) {
    // Usable takes a top-level row index, not a node. Both callbacks are copied into the lambdas
    // below, because these run long after this function has returned.
    auto* grid = new TXPTreeList(Owner);
    grid->setObjectName(QLatin1String(Name));
    grid->setRootIsDecorated(false);
    grid->SetOptions(TdxTreeListOptions{aoColumnSizing, aoEditing});
    TXPTreeListColumn* check = grid->CreateColumn(QLatin1String(CheckName), QString());
    check->SetWidth(30);
    check->PickList = QStringList{cOn, cOff};
    check->PickListOnly = true;
    // The caption columns are read-only, which leaves the tick in column 0 as the one cell a user
    // can edit.
    for (const QString& caption : Captions) {
        TXPTreeListColumn* column = grid->CreateColumn(QString(), caption);
        column->SetWidth(180);
        column->ReadOnly = true;
    }
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* menu = new QMenu(grid);
    // Rows that Usable refuses keep their tick as it is. Changed runs once after the loop, so the
    // OK state is worked out from the finished grid and not once per row.
    const auto all = [grid, Usable, Changed](bool On) {
        for (int i = 0; i < grid->TopCount(); ++i)
            if (Usable(i)) grid->SetValues(grid->TopNodes(i), 0, On ? cOn : cOff);
        grid->viewport()->update();
        Changed();
    };
    QObject::connect(menu->addAction(QStringLiteral("All On")), &QAction::triggered, grid,
                     [all] { all(true); });
    QObject::connect(menu->addAction(QStringLiteral("All Off")), &QAction::triggered, grid,
                     [all] { all(false); });
    // For a scroll area the requested position is in viewport coordinates, so it is mapped through
    // the viewport and not through the grid itself.
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid,
                     [grid, menu](const QPoint& At) { menu->popup(grid->viewport()->mapToGlobal(At)); });
    grid->OnEdited = [Changed](TXPTreeList*, TdxTreeListNode*, TXPTreeListColumn*) { Changed(); };
    return grid;
}

} // namespace

TUpdateVariantFromLibraryForm::TUpdateVariantFromLibraryForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(QStringLiteral("UpdateVariantFromLibraryForm"));
    setWindowTitle(QStringLiteral("Update Project Variants From Library"));
    resize(560, 460);
    auto* label = new QLabel(QStringLiteral(
        "Select the parameters to be used when the selected project variants are updated. Parameters are "
        "marked grey "
        "if they cannot be used for update (such as when no component contains a parameter of that name)."));
    label->setWordWrap(true);
    // The callbacks use Grid_Parameter and Button_OK, which are assigned only during this
    // constructor. CheckGrid just stores them and must not call them while it builds the grid.
    Grid_Parameter = CheckGrid(
        this, "Grid_Parameter", "Column_ParameterUpdate",
        {QStringLiteral("Parameter Name"), QStringLiteral("Parameter Value")},
        [this](int Row) { return RowUsable(Row); }, [this] { UpdateOKState(); });
    // Vetoes hand edits outside the tick column and on rows whose node data is 0. The menu applies
    // the same rule through RowUsable; without this one a grey row could still be ticked by a
    // click.
    Grid_Parameter->OnCanChangeCellContents = [this](TXPTreeList*, TdxTreeListNode* Node,
                                                     TXPTreeListColumn* Column, bool& Allow) {
        Allow = Column && Column->Index() == 0 && Grid_Parameter->NodeData(Node) != 0;
    };
    Grid_Parameter->OnCustomDrawCell = [](const TXPTreeList* Grid, const TdxTreeListNode* Node,
                                          const TXPTreeListColumn*, TXPTreeList::TCellColors& Colors) {
        if (Grid->NodeData(Node) == 0) {
            Colors.Font = QColor(128, 128, 128);
            Colors.OwnFont = true;
        }
    };
    Grid_Variant = CheckGrid(
        this, "Grid_Variant", "Column_VariantUpdate", {QStringLiteral("Project Variants To Update")},
        [](int) { return true; }, [this] { UpdateOKState(); });
    Button_ChooseComponent =
        NamedControl<QPushButton>(this, "Button_ChooseComponent", QStringLiteral("Choose Component"));
    Button_OK = NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("OK"));
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button_ChooseComponent);
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    FBand = new QLabel(this);
    FBand->setObjectName(QStringLiteral("Label_ParameterBand"));
    layout->addWidget(label);
    layout->addWidget(FBand);
    layout->addWidget(Grid_Parameter, 2);
    layout->addWidget(Grid_Variant, 1);
    layout->addLayout(buttons);
    connect(Button_ChooseComponent, &QPushButton::clicked, this, [this] { ChooseComponent(); });
    // OK only closes the form; the variants stay untouched until the caller runs ApplyUpdate.
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
}

// Node data 0 marks a parameter name that none of the components has. An index outside the grid
// also counts as not usable.
bool TUpdateVariantFromLibraryForm::RowUsable(int Row) const {
    return Row >= 0 && Row < Grid_Parameter->TopCount() &&
           Grid_Parameter->NodeData(Grid_Parameter->TopNodes(Row)) != 0;
}

void TUpdateVariantFromLibraryForm::Fill(const std::vector<TFullComponent*>& Components,
                                         const std::vector<TProjectVariant*>& Variants,
                                         const QString& LibraryPath, const QString& ComponentName) {
    // The components and the host document must be set before LoadParameterGrid, which reads both.
    // With no components or no schematic server the host stays null and the load goes on without
    // it.
    FComponents = Components;
    FVariants = Variants;
    FHostDocument = nullptr;
    if (!FComponents.empty())
        if (const InterfacePtr<ISch_ServerInterface> server = SchServer())
            FHostDocument = server->GetSchDocumentByPath(FComponents.front()->GetOwnerDocumentFullPath());
    LoadParameterGrid(LibraryPath, ComponentName);
    Grid_Variant->ClearNodes();
    // The node data is the index in FVariants, by which ApplyUpdate finds the variant again. The
    // tick starts from the variant's own Selected flag.
    for (size_t i = 0; i < FVariants.size(); ++i)
        Grid_Variant->SetNodeData(
            Grid_Variant->AddNode(nullptr, {FVariants[i]->Selected ? cOn : cOff, FVariants[i]->Description}),
            int64_t(i));
    UpdateOKState();
}

void TUpdateVariantFromLibraryForm::LoadParameterGrid(const QString& LibraryPath,
                                                      const QString& ComponentName) {
    Grid_Parameter->ClearNodes();
    // Stored before the load is tried, so the next choice starts from this path and name even if
    // the load fails.
    FLibraryPath = LibraryPath;
    FComponentName = ComponentName;
    const InterfacePtr<ISch_ServerInterface> server = SchServer();
    InterfacePtr<ISch_Component> library =
        server ? server->LoadComponent(eLibIdentifierKind_FullPath, LibraryPath, ComponentName) : nullptr;
    // The grid was cleared above, so a failed load leaves no parameter row to tick and OK goes
    // disabled at the caller's UpdateOKState.
    if (!library) {
        FParameterCaption = QStringLiteral("<No Library Component Chosen>");
        FBand->setText(FParameterCaption);
        return;
    }
    // The union of the variable parameter names of all components, without regard to case; the
    // first spelling stays. "Value" in one component and "VALUE" in another give the single entry
    // "Value".
    QStringList names;
    for (TFullComponent* component : FComponents)
        for (int32_t p = 0; p < component->ParameterCount(); ++p)
            if (const TParameter* parameter = component->Parameter(p);
                parameter && IsVariableParameter(*parameter) &&
                !names.contains(parameter->Name, Qt::CaseInsensitive))
                names << parameter->Name;
    // The library component is in the host document only while its parameters are read. A return
    // added between here and the end would leave it there and skip its destruction.
    if (FHostDocument) FHostDocument->AddSchObject(library);
    FParameterCaption = QStringLiteral("Parameters from Library Component ") + ComponentName +
                        QStringLiteral(" in ") + QFileInfo(LibraryPath).fileName();
    FBand->setText(FParameterCaption);
    bool description = false;
    const auto addRow = [this, &names](const QString& Name, const QString& Value) {
        // With names holding just "Value", a library parameter "value" gets a ticked row with node
        // data 1, while "Tolerance" gets an unticked row with node data 0 that cannot be switched
        // on.
        const bool usable = names.contains(Name, Qt::CaseInsensitive);
        Grid_Parameter->SetNodeData(Grid_Parameter->AddNode(nullptr, {usable ? cOn : cOff, Name, Value}),
                                    usable ? 1 : 0);
    };
    for (const InterfacePtr<ISch_BasicContainer>& object :
         sch::ChildObjects(library.Get(), sch::eParameter, sch::eIterateFirstLevel, ISch_Parameter::IID)) {
        InterfacePtr<ISch_Parameter> parameter;
        if (!Supports(object.Get(), parameter) || !IsVariableParameterName(parameter->GetState_Name()))
            continue;
        // Set only for parameters that passed the filter above, so a Description skipped there
        // does not suppress the extra row below.
        description = description || parameter->GetState_Name().compare(QLatin1String("Description"),
                                                                        Qt::CaseInsensitive) == 0;
        addRow(parameter->GetState_Name(), parameter->GetState_Text());
    }
    // Without a Description parameter the component's own description supplies the row. It is
    // still usable only if some component has a parameter of that name.
    if (!description) addRow(QStringLiteral("Description"), library->GetState_ComponentDescription());
    if (FHostDocument) FHostDocument->RemoveSchObject(library);
    sch::DestroySchComponent(library);
}

// At least one tick is needed in each grid: three ticked parameters with no ticked variant leave
// OK disabled.
void TUpdateVariantFromLibraryForm::UpdateOKState() {
    const auto any = [](const TXPTreeList* Grid) {
        for (int i = 0; i < Grid->TopCount(); ++i)
            if (IsOn(Grid->Values(Grid->TopNodes(i), 0))) return true;
        return false;
    };
    Button_OK->setEnabled(any(Grid_Parameter) && any(Grid_Variant));
}

void TUpdateVariantFromLibraryForm::ChooseComponent() {
    // Works on copies, so cancelling the choice leaves the present rows and their ticks alone. A
    // new choice rebuilds the parameter rows with their default ticks, while the variant ticks
    // stay.
    QString path = FLibraryPath, name = FComponentName;
    if (!ChooseLibraryComponent(path, name)) return;
    LoadParameterGrid(path, name);
    UpdateOKState();
}

// Goes through ticked parameters, ticked variants and components. With 2 parameters, 3 variants
// and 4 components up to 24 values are written, fewer where a variant has no variation for a
// component, since none is created here.
void TUpdateVariantFromLibraryForm::ApplyUpdate() {
    for (int r = 0; r < Grid_Parameter->TopCount(); ++r) {
        TdxTreeListNode* row = Grid_Parameter->TopNodes(r);
        if (!IsOn(Grid_Parameter->Values(row, 0))) continue;
        const QString name = Grid_Parameter->Values(row, 1), value = Grid_Parameter->Values(row, 2);
        for (int v = 0; v < Grid_Variant->TopCount(); ++v) {
            TdxTreeListNode* variantRow = Grid_Variant->TopNodes(v);
            if (!IsOn(Grid_Variant->Values(variantRow, 0))) continue;
            TProjectVariant& variant = *FVariants[size_t(Grid_Variant->NodeData(variantRow))];
            for (TFullComponent* component : FComponents)
                if (TComponentVariation* variation = FindComponentVariationOfComponent(variant, *component)) {
                    // An existing parameter variation is overwritten, otherwise one is added. An
                    // empty library value is written like any other.
                    if (TParameterVariation* varied = variation->FindParameterVariation(name))
                        varied->VariedValue = value;
                    else
                        variation->AddParameterVariation(name, value);
                }
        }
    }
}

bool ChooseLibraryComponent(QString& LibraryPath, QString& ComponentName) {
    const InterfacePtr<IShelvaneManager> manager = ShelvaneManager();
    if (!manager) return false;
    // The browser gets copies, so the caller's path and name change only when a component was
    // really chosen.
    QString path = LibraryPath, name = ComponentName;
    if (!manager->BrowseSymbol(3, path, name)) return false;
    LibraryPath = path;
    ComponentName = name;
    return true;
}

// The given variants are changed in place. False means that one of the two dialogs was not
// confirmed, or that no library manager was there, and nothing was written; true means ApplyUpdate
// ran, even if it found no variation to change.
bool RunUpdateVariantsFromLibrary(const std::vector<TFullComponent*>& Components,
                                  const std::vector<TProjectVariant*>& Variants) {
    QString path, name;
    if (!ChooseLibraryComponent(path, name)) return false;
    TUpdateVariantFromLibraryForm form;
    form.Fill(Components, Variants, path, name);
    if (form.ShowModal() != mrOk) return false;
    form.ApplyUpdate();
    return true;
}

} // namespace atlasdesk
