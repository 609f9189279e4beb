#include "atlasdesk/dialogs/ChooseDocumentPair.h"

#include <map>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"

namespace atlasdesk {

namespace {
constexpr int cPairDocumentRole = Qt::UserRole + 1;
constexpr int cPairProjectRole = Qt::UserRole + 2;
constexpr int cPairGroupImage = 6;

QTreeWidget* NewWorkspaceTree(QWidget* Parent, const char* Name) {
    auto* tree = new QTreeWidget(Parent);
    tree->setObjectName(QString::fromLatin1(Name));
    tree->setHeaderLabels({QStringLiteral("Workspace")});
    tree->setHeaderHidden(true);
    tree->setSortingEnabled(true);
    tree->sortByColumn(0, Qt::AscendingOrder);
    return tree;
}

QSet<QString> ComparableDocumentKinds() {
    QSet<QString> kinds;
    for (const QString& kind : u"PCB, EDIF, MARISKNETLIST, ULKO16_NETLIST"_qs.split(
             QRegularExpression(u"[, ]"_qs), Qt::SkipEmptyParts))
        kinds << kind;
    return kinds;
}

void SelectRowOrFirst(QTreeWidget* Tree, QTreeWidgetItem* Row) {
    if (!Row && Tree->topLevelItemCount() > 0) Row = Tree->topLevelItem(0);
    if (Row) Tree->setCurrentItem(Row);
}
} // namespace

TChooseDocumentPair::TChooseDocumentPair(TProject* Project1, TProject* Project2, TSourceDocument* Document1,
                                         TSourceDocument* Document2, QWidget* Owner)
    : TServerDialog(Owner, true)
    , FProject1(Project1)
    , FProject2(Project2)
    , FDocument1(Document1)
    , FDocument2(Document2) {
    FPreferred = Document1 ? Document1 : Document2;
    FSimpleProject = FPreferred ? FPreferred->Project() : (Project1 ? Project1 : Project2);
    setObjectName(QStringLiteral("ChooseDocumentPair"));
    setWindowTitle(QStringLiteral("Choose Documents To Compare"));

    Panel_Simple = new QWidget(this);
    Panel_Simple->setObjectName(QStringLiteral("Panel_Simple"));
    QString caption = u"Choose the document to compare against the design hierarchy"_qs;
    if (FSimpleProject) caption += u" of "_qs + FSimpleProject->GetProjectFileName();
    Label_Simple = new QLabel(caption, Panel_Simple);
    Label_Simple->setObjectName(QStringLiteral("Label_Simple"));
    auto* simpleNote = new QLabel(
        u"The project's source document hierarchy will be compiled and compared against the chosen document."_qs,
        Panel_Simple);
    Tree_Simple = NewWorkspaceTree(Panel_Simple, "Tree_Simple");
    auto* simple = new QVBoxLayout(Panel_Simple);
    simple->addWidget(Label_Simple);
    simple->addWidget(simpleNote);
    simple->addWidget(Tree_Simple, 1);

    Panel_Advanced = new QWidget(this);
    Panel_Advanced->setObjectName(QStringLiteral("Panel_Advanced"));
    Panel_Advanced->setVisible(false);
    auto* advanced = new QVBoxLayout(Panel_Advanced);
    advanced->addWidget(
        new QLabel(u"Choose documents to compare - one from the left list and one from the right list."_qs));
    advanced->addWidget(
        new QLabel(u"The design hierarchy of a project is represented by the project.\n"
                   "Comparisons can be either document to document, project to project or project "
                   "to document."_qs));
    auto* lists = new QHBoxLayout;
    Tree_Left = NewWorkspaceTree(Panel_Advanced, "Tree_Left");
    Tree_Right = NewWorkspaceTree(Panel_Advanced, "Tree_Right");
    lists->addWidget(Tree_Left);
    lists->addWidget(Tree_Right);
    advanced->addLayout(lists, 1);

    CheckBox_AdvancedMode = new QCheckBox(QStringLiteral("Advanced Mode"), this);
    CheckBox_AdvancedMode->setObjectName(QStringLiteral("CheckBox_AdvancedMode"));
    Button_OK = CreateDialogButton(this, this, QStringLiteral("Button_OK"), QStringLiteral("OK"), mrOk);
    Button_Cancel =
        CreateDialogButton(this, this, QStringLiteral("Button_Cancel"), QStringLiteral("Cancel"), mrCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel_Simple, 1);
    layout->addWidget(Panel_Advanced, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox_AdvancedMode);
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    layout->addLayout(buttons);

    connect(CheckBox_AdvancedMode, &QCheckBox::toggled, this, [this](bool On) { SetAdvancedMode(On); });
    connect(Tree_Simple, &QTreeWidget::currentItemChanged, this, [this] {
        Repaint();
        UpdateOk();
    });
    connect(Tree_Left, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem*, QTreeWidgetItem* Previous) {
                if (Previous) FocusChanged(Tree_Left, Tree_Right);
                Repaint();
                UpdateOk();
            });
    connect(Tree_Right, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem*, QTreeWidgetItem* Previous) {
                if (Previous) FocusChanged(Tree_Right, Tree_Left);
                Repaint();
                UpdateOk();
            });
    connect(Tree_Simple, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* Row) {
        if (DocumentOf(Row)) done(mrOk);
    });
    resize(560, 420);
    Loaded();
}

TSourceDocument* TChooseDocumentPair::DocumentOf(const QTreeWidgetItem* Row) {
    return Row ? static_cast<TSourceDocument*>(Row->data(0, cPairDocumentRole).value<void*>()) : nullptr;
}

TProject* TChooseDocumentPair::ProjectOf(const QTreeWidgetItem* Row) {
    return Row ? static_cast<TProject*>(Row->data(0, cPairProjectRole).value<void*>()) : nullptr;
}

void TChooseDocumentPair::AddProject(QTreeWidget* Tree, TProject* Project, const QSet<QString>& Kinds) {
    const std::vector<TSourceDocument*> logical = Project->LogicalDocuments();
    const std::vector<TSourceDocument*> generated = Project->GeneratedDocuments();
    if (logical.empty() && generated.empty()) return;
    auto* row = new QTreeWidgetItem(Tree, {Project->GetProjectFileName()});
    row->setData(0, cPairProjectRole, QVariant::fromValue<void*>(Project));
    row->setData(0, Qt::UserRole, Project->GetImageIndex());
    for (const auto& [documents, prefix] :
         {std::pair{&logical, u"Added "_qs}, std::pair{&generated, u"Generated "_qs}}) {
        // Kinds in order without regard to case, documents in the project's order.
        std::map<QString, std::pair<QString, std::vector<TSourceDocument*>>> byKind;
        for (TSourceDocument* document : *documents) {
            const QString kind = document->GetDocumentKind();
            if (!Kinds.isEmpty() && !Kinds.contains(kind.toUpper())) continue;
            auto& entry = byKind[kind.toUpper()];
            entry.first = kind;
            entry.second.push_back(document);
        }
        for (const auto& [key, entry] : byKind) {
            auto* group =
                new QTreeWidgetItem(row, {prefix + PluralizeWord(GetDocumentKindDescription(entry.first))});
            group->setData(0, cPairProjectRole, QVariant::fromValue<void*>(Project));
            group->setData(0, Qt::UserRole, cPairGroupImage);
            for (TSourceDocument* document : entry.second) {
                auto* item = new QTreeWidgetItem(group, {document->FileName()});
                item->setData(0, cPairDocumentRole, QVariant::fromValue<void*>(document));
                item->setData(0, cPairProjectRole, QVariant::fromValue<void*>(Project));
                item->setData(0, Qt::UserRole, document->GetImageIndex());
            }
            group->setExpanded(true);
        }
    }
    row->setExpanded(true);
}

QTreeWidgetItem* TChooseDocumentPair::RowOf(QTreeWidget* Tree, const void* Object) {
    if (!Object) return nullptr;
    for (QTreeWidgetItemIterator it(Tree); *it; ++it) {
        const bool isDocument = DocumentOf(*it) == Object;
        const bool isProject = !DocumentOf(*it) && (*it)->parent() == nullptr && ProjectOf(*it) == Object;
        if (isDocument || isProject) return *it;
    }
    return nullptr;
}

void TChooseDocumentPair::Fill() {
    FFilling = true;
    if (TWorkspace* workspace = GetCurrentWorkspace())
        for (TProject* project : workspace->OpenProjects()) {
            AddProject(Tree_Left, project);
            AddProject(Tree_Right, project);
        }
    if (FSimpleProject) AddProject(Tree_Simple, FSimpleProject, ComparableDocumentKinds());
    QTreeWidgetItem* left = RowOf(Tree_Left, FDocument1);
    SelectRowOrFirst(Tree_Left, left ? left : RowOf(Tree_Left, FProject1));
    QTreeWidgetItem* right = RowOf(Tree_Right, FDocument2);
    SelectRowOrFirst(Tree_Right, right ? right : RowOf(Tree_Right, FProject2));
    QTreeWidgetItem* simple = RowOf(Tree_Simple, FPreferred);
    SelectRowOrFirst(Tree_Simple, simple ? simple : RowOf(Tree_Simple, FSimpleProject));
    FFilling = false;
    Repaint();
    UpdateOk();
}

const void* TChooseDocumentPair::SideOf(QTreeWidget* Tree) {
    QTreeWidgetItem* row = Tree->currentItem();
    if (TSourceDocument* document = DocumentOf(row)) return document;
    TProject* project = ProjectOf(row);
    if (dynamic_cast<TFreeDocumentsProject*>(project)) return nullptr;
    return project;
}

bool TChooseDocumentPair::AdvancedMode() const {
    return CheckBox_AdvancedMode->isChecked();
}

void TChooseDocumentPair::UpdateOk() {
    if (!AdvancedMode()) {
        Button_OK->setEnabled(DocumentOf(Tree_Simple->currentItem()) != nullptr);
        return;
    }
    const void* left = SideOf(Tree_Left);
    const void* right = SideOf(Tree_Right);
    Button_OK->setEnabled(left && right && left != right);
}

void TChooseDocumentPair::FocusChanged(QTreeWidget* Tree, QTreeWidget* Other) {
    if (FFilling) return;
    QTreeWidgetItem* row = Tree->currentItem();
    const void* object = DocumentOf(row)
                             ? static_cast<const void*>(DocumentOf(row))
                             : (row && !row->parent() ? static_cast<const void*>(ProjectOf(row)) : nullptr);
    if (QTreeWidgetItem* same = RowOf(Other, object)) same->setSelected(false);
    Repaint();
}

void TChooseDocumentPair::Repaint() {
    const QColor taken(128, 128, 128);
    for (auto [tree, other] : {std::pair{Tree_Left, Tree_Right}, std::pair{Tree_Right, Tree_Left},
                               std::pair{Tree_Simple, static_cast<QTreeWidget*>(nullptr)}}) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            QTreeWidgetItem* row = *it;
            const bool object = DocumentOf(row) || !row->parent();
            const void* mine = DocumentOf(row) ? static_cast<const void*>(DocumentOf(row))
                                               : static_cast<const void*>(ProjectOf(row));
            const bool takenByOther = AdvancedMode() && other && object && other->currentItem() &&
                                      RowOf(other, mine) == other->currentItem();
            if (takenByOther) {
                row->setBackground(0, taken);
                row->setForeground(0, QColor(Qt::lightGray));
            } else if (object && (row->isSelected() || tree->currentItem() == row)) {
                row->setBackground(0, QColor(255, 0, 0));
                row->setForeground(0, QColor(Qt::white));
            } else {
                row->setBackground(0, QBrush());
                row->setForeground(0, QBrush());
            }
        }
    }
}

void TChooseDocumentPair::SetAdvancedMode(bool Advanced) {
    if (CheckBox_AdvancedMode->isChecked() != Advanced) {
        CheckBox_AdvancedMode->setChecked(Advanced);
        return;
    }
    Panel_Advanced->setVisible(Advanced);
    Panel_Simple->setVisible(!Advanced);
    SizeLists();
    Repaint();
    UpdateOk();
}

void TChooseDocumentPair::SizeLists() {
    const int width = (Panel_Advanced->width() - 30) / 2;
    if (width <= 0) return;
    Tree_Left->setFixedWidth(width);
    Tree_Right->setFixedWidth(width);
}

void TChooseDocumentPair::resizeEvent(QResizeEvent* Event) {
    TServerDialog::resizeEvent(Event);
    if (Panel_Advanced->isVisible()) SizeLists();
}

void TChooseDocumentPair::Result(TCompareSides& Sides) const {
    if (!AdvancedMode()) {
        Sides = {DocumentOf(Tree_Simple->currentItem()), nullptr, nullptr, FSimpleProject};
        return;
    }
    TSourceDocument* left = DocumentOf(Tree_Left->currentItem());
    TSourceDocument* right = DocumentOf(Tree_Right->currentItem());
    Sides.DocumentA = left;
    Sides.DocumentB = right;
    Sides.ProjectA = left ? nullptr : ProjectOf(Tree_Left->currentItem());
    Sides.ProjectB = right ? nullptr : ProjectOf(Tree_Right->currentItem());
}

bool ChooseDocumentPair(TCompareSides& Sides, bool& AdvancedMode) {
    AdvancedMode = false;
    TChooseDocumentPair dialog(Sides.ProjectA, Sides.ProjectB, Sides.DocumentA, Sides.DocumentB);
    dialog.Fill();
    if (dialog.ShowModal() != mrOk) {
        Sides = {};
        return false;
    }
    AdvancedMode = dialog.AdvancedMode();
    dialog.Result(Sides);
    return true;
}

} // namespace atlasdesk
