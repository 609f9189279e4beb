#include "atlasdesk/dialogs/Frame_SearchPaths.h"
#include "atlasdesk/dialogs/NamedControls.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/dialogs/Form_SearchPath.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/SearchPaths.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

constexpr int cPathRow = Qt::UserRole;

// The folder and the file-name part of a mask.
std::pair<QString, QString> SplitMask(const QString& Mask) {
    const int slash = int(std::max(Mask.lastIndexOf(u'\\'), Mask.lastIndexOf(u'/')));
    return {Mask.left(slash + 1), Mask.mid(slash + 1)};
}

} // namespace

TLibrarySearchPathForm::TLibrarySearchPathForm(QWidget* Owner, TProject& AProject)
    : TDialogFrame(Owner)
    , FProject(AProject) {
    setObjectName(QStringLiteral("LibrarySearchPathForm"));
    GridPaths = new QTreeWidget(this);
    GridPaths->setObjectName(QStringLiteral("GridPaths"));
    GridPaths->setRootIsDecorated(false);
    GridResults = new QTreeWidget(this);
    GridResults->setObjectName(QStringLiteral("GridResults"));
    GridResults->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Location")});
    GridResults->setColumnWidth(0, 250);
    GridResults->setColumnWidth(1, 500);
    Button_Add = NamedControl<QPushButton>(this, "Button_Add", QStringLiteral("&Add"));
    Button_Properties = NamedControl<QPushButton>(this, "Button_Properties", QStringLiteral("&Properties"));
    Button_Delete = NamedControl<QPushButton>(this, "Button_Delete", QStringLiteral("&Delete"));
    Button_MoveUp = NamedControl<QPushButton>(this, "Button_MoveUp", QStringLiteral("Move &Up"));
    Button_MoveDown = NamedControl<QPushButton>(this, "Button_MoveDown", QStringLiteral("Move Do&wn"));
    Button_RefreshList =
        NamedControl<QPushButton>(this, "Button_RefreshList", QStringLiteral("&Refresh List"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Ordered List of Search Paths"), this), 0, 0);
    layout->addWidget(GridPaths, 1, 0);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {Button_Add, Button_Properties, Button_Delete, Button_MoveUp, Button_MoveDown})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Files Found on All Search Paths"), this), 2, 0);
    layout->addWidget(GridResults, 3, 0);
    layout->addWidget(Button_RefreshList, 3, 1, Qt::AlignTop);

    connect(Button_Add, &QPushButton::clicked, this, [this] { Button_AddClick(); });
    connect(Button_Properties, &QPushButton::clicked, this, [this] { Button_PropertiesClick(); });
    connect(GridPaths, &QTreeWidget::itemDoubleClicked, this, [this] { Button_PropertiesClick(); });
    connect(Button_Delete, &QPushButton::clicked, this, [this] { Button_DeleteClick(); });
    connect(Button_MoveUp, &QPushButton::clicked, this, [this] { Button_MoveUpClick(); });
    connect(Button_MoveDown, &QPushButton::clicked, this, [this] { Button_MoveDownClick(); });
    connect(Button_RefreshList, &QPushButton::clicked, this, [this] { Button_RefreshListClick(); });
}

// The working paths of a cancelled dialog and the found documents go with the page.
TLibrarySearchPathForm::~TLibrarySearchPathForm() = default;

void TLibrarySearchPathForm::LoadOptions() {
    WorkingPaths.clear();
    FoundDocuments.clear();
    for (int32_t i = 0; i < FProject.GetSearchPathCount(); ++i)
        WorkingPaths.push_back(FProject.GetSearchPath(i)->Clone());
    FillPaths();
    GridResults->clear();
}

void TLibrarySearchPathForm::FillPaths(const TSearchPath* Focus) {
    GridPaths->clear();
    GridPaths->setColumnCount(3);
    GridPaths->setHeaderLabels(
        {QStringLiteral("Path"), QStringLiteral("Filter"), QStringLiteral("Recursive")});
    GridPaths->setColumnWidth(0, 250);
    GridPaths->setColumnWidth(1, 100);
    GridPaths->setColumnWidth(2, 100);
    for (const auto& path : WorkingPaths) {
        const auto [folder, filter] = SplitMask(path->Path);
        auto* row = new QTreeWidgetItem(
            GridPaths,
            {folder, filter, path->IncludeSubFolders ? QStringLiteral("True") : QStringLiteral("False")});
        row->setData(0, cPathRow, QVariant::fromValue(static_cast<void*>(path.get())));
        if (path.get() == Focus) GridPaths->setCurrentItem(row);
    }
}

TSearchPath* TLibrarySearchPathForm::SelectedPath() const {
    const QTreeWidgetItem* row = GridPaths->currentItem();
    return row ? static_cast<TSearchPath*>(row->data(0, cPathRow).value<void*>()) : nullptr;
}

void TLibrarySearchPathForm::Button_AddClick() {
    auto path = std::make_unique<TSearchPath>(&FProject);
    path->Path = QStringLiteral("*.*");
    if (!EditSearchPath(*path, this)) return;
    const TSearchPath* added = path.get();
    WorkingPaths.push_back(std::move(path));
    FillPaths(added);
}

void TLibrarySearchPathForm::Button_PropertiesClick() {
    TSearchPath* path = SelectedPath();
    if (path && EditSearchPath(*path, this)) FillPaths(path);
}

void TLibrarySearchPathForm::Button_DeleteClick() {
    TSearchPath* path = SelectedPath();
    if (!path || !ConfirmNoYesWithCaption(QStringLiteral("Confirm Remove Search Path"),
                                          QStringLiteral("Remove ") + path->GetBracketedPath()))
        return;
    std::erase_if(WorkingPaths, [path](const auto& Working) { return Working.get() == path; });
    FillPaths();
}

void TLibrarySearchPathForm::Move(int Step) {
    TSearchPath* path = SelectedPath();
    if (!path || WorkingPaths.size() < 2) return;
    const auto at = std::find_if(WorkingPaths.begin(), WorkingPaths.end(),
                                 [path](const auto& Working) { return Working.get() == path; });
    const ptrdiff_t index = at - WorkingPaths.begin();
    const ptrdiff_t target = index + Step;
    if (target < 0 || target >= ptrdiff_t(WorkingPaths.size())) return;
    std::swap(WorkingPaths[size_t(index)], WorkingPaths[size_t(target)]);
    FillPaths(path);
    GridPaths->setFocus();
}

void TLibrarySearchPathForm::Button_RefreshListClick() {
    std::vector<TSearchPath*> paths;
    for (const auto& path : WorkingPaths)
        paths.push_back(path.get());
    CollectSearchPathDocuments(paths, FoundDocuments);
    FillSearchPathResults(*GridResults, FoundDocuments);
}

void TLibrarySearchPathForm::SaveOptions() {
    FProject.ClearSearchPaths();
    for (const auto& path : WorkingPaths)
        FProject.AddSearchPath(path->Path, path->IncludeSubFolders);
    // The page goes on with copies of what the project holds now, so saving again keeps it.
    const TSearchPath* focused = SelectedPath();
    const auto at = std::find_if(WorkingPaths.begin(), WorkingPaths.end(),
                                 [focused](const auto& Working) { return Working.get() == focused; });
    const ptrdiff_t index = at - WorkingPaths.begin();
    WorkingPaths.clear();
    for (int32_t i = 0; i < FProject.GetSearchPathCount(); ++i)
        WorkingPaths.push_back(FProject.GetSearchPath(i)->Clone());
    FillPaths(index < ptrdiff_t(WorkingPaths.size()) ? WorkingPaths[size_t(index)].get() : nullptr);
}

} // namespace atlasdesk
