#include "atlasdesk/panels/WorkspaceForm.h"

#include <optional>

#include <QAbstractListModel>
#include <QComboBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/TextCompare.h"
#include "atlasdesk/panels/DocumentImages.h"
#include "atlasdesk/panels/PanelOptionsFrame.h"
#include "atlasdesk/panels/StructureEditor.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/services/WorkspaceServices.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/buttons/XPSplitButton.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/plugin/server/RT_FileOwnership.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

constexpr QRgb cGridColour = 0xE0E0E0;

TServerDocumentState ClientState(const InterfacePtr<IServerDocument>& Document) {
    TServerDocumentState state;
    if (!Document) return state;
    state.Exists = true;
    state.Shown = Document->GetIsShown() != 0;
    state.Modified = Document->GetModified() != 0;
    state.LockedBySelf = Document->OwnsFile() != 0;
    // A document holding its file's lock is not locked by another: its lock file is not read.
    QString computer, user;
    state.LockedByOther = !state.LockedBySelf && IsFileLockedByOther(Document->GetFileName(), computer, user);
    return state;
}

// The menu context of a right click: set for the menu's life and cleared afterwards,
// also when the process the menu ran failed; then the focused project is announced.
class TMenuContextGuard {
public:
    TMenuContextGuard(TWorkspace* Workspace, QWidget* Tree)
        : FWorkspace(Workspace)
        , FTree(Tree) {}
    ~TMenuContextGuard() {
        if (!FSet || !FWorkspace) return;
        FWorkspace->ContextDocument = nullptr;
        FWorkspace->ContextCategory = nullptr;
        FWorkspace->SetProjectContext(nullptr);
        if (InterfacePtr<IClient> client = Client()) {
            TProject* focused = FWorkspace->GetFocusedProject();
            InterfacePtr<IServerDocument> document(focused ? focused->ServerDocument : nullptr);
            client->BroadcastNotification(
                InterfacePtr<INotification>(new TDocumentNotification(cDocumentProjectActivating, document)));
        }
        FTree->update();
    }
    void Set(TProject* Project, TSourceDocument* Document, const TDocumentCategory* Category) {
        if (!FWorkspace) return;
        FWorkspace->ContextDocument = Document;
        FWorkspace->ContextCategory = Category;
        FWorkspace->SetProjectContext(Project);
        FSet = true;
        FTree->update();
    }
    TMenuContextGuard(const TMenuContextGuard&) = delete;
    TMenuContextGuard& operator=(const TMenuContextGuard&) = delete;

private:
    TWorkspace* FWorkspace;
    QWidget* FTree;
    bool FSet = false;
};

// The cells paint the focused project and document themselves; the tree's own selection
// would otherwise still show in the branch column, on a row that is not highlighted.
class TNoBranchSelectionStyle : public QProxyStyle {
public:
    int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                  QStyleHintReturn* Return) const override {
        if (Hint == SH_ItemView_ShowDecorationSelected) return 0;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};

// The tree's header measures its captions again after every reset of the model, and the
// panel resets it for each rebuild; the captions, fonts and columns rarely change, so the
// size is kept for as long as everything it is measured from stays the same.
class TProjectsHeader : public QHeaderView {
public:
    explicit TProjectsHeader(QWidget* Parent)
        : QHeaderView(Qt::Horizontal, Parent) {
        // As a tree view sets up its own header.
        setSectionsMovable(true);
        setStretchLastSection(true);
        setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    QSize sizeHint() const override {
        std::optional<TMeasuredFrom> from = MeasuredFrom();
        if (!from) return QHeaderView::sizeHint();
        if (FHint.isValid() && *from == FFrom) return FHint;
        FHint = QHeaderView::sizeHint();
        FFrom = std::move(*from);
        return FHint;
    }

private:
    struct TMeasuredFrom {
        const QStyle* Style = nullptr;
        QFont Font;
        Qt::Alignment Alignment;
        int SortSection = -1;
        Qt::SortOrder SortOrder = Qt::AscendingOrder;
        // Each shown section's caption; a hidden one is a null text.
        QStringList Captions;
        bool operator==(const TMeasuredFrom&) const = default;
    };
    // What the size is measured from, or none when a section's size, font, alignment or icon
    // comes from the model: those are measured each time.
    std::optional<TMeasuredFrom> MeasuredFrom() const {
        TMeasuredFrom from;
        from.Style = style();
        from.Font = font();
        from.Alignment = defaultAlignment();
        if (isSortIndicatorShown()) {
            from.SortSection = sortIndicatorSection();
            from.SortOrder = sortIndicatorOrder();
        }
        const QAbstractItemModel* rows = model();
        if (!rows) return std::nullopt;
        for (int i = 0; i < count(); ++i) {
            if (isSectionHidden(i)) {
                from.Captions << QString();
                continue;
            }
            for (const int role : {Qt::SizeHintRole, Qt::FontRole, Qt::TextAlignmentRole, Qt::DecorationRole})
                if (rows->headerData(i, orientation(), role).isValid()) return std::nullopt;
            from.Captions << rows->headerData(i, orientation(), Qt::DisplayRole).toString();
        }
        return from;
    }
    mutable QSize FHint;
    mutable TMeasuredFrom FFrom;
};

} // namespace

// The project selector's rows: each shown project's file name and, as its data, its path.
// They are replaced in one step, and not at all when they are the same, so the list keeps its
// rows and its current one over the panel's refreshes.
class TProjectSelectorRows : public QAbstractListModel {
public:
    struct TRow {
        QString Name, Path;
        bool operator==(const TRow&) const = default;
    };
    using QAbstractListModel::QAbstractListModel;
    void SetRows(std::vector<TRow> Rows) {
        if (Rows == FRows) return;
        beginResetModel();
        FRows = std::move(Rows);
        FRowOfPath.clear();
        for (size_t i = 0; i < FRows.size(); ++i)
            FRowOfPath.insert(FRows[i].Path, int(i));
        endResetModel();
    }
    // A row after the others, for a project opened after them.
    void AppendRow(TRow Row) {
        const int row = int(FRows.size());
        beginInsertRows(QModelIndex(), row, row);
        FRowOfPath.insert(Row.Path, row);
        FRows.push_back(std::move(Row));
        endInsertRows();
    }
    int Count() const { return int(FRows.size()); }
    // The row of the path, exactly as written (the first of two); -1 for none.
    int RowOf(const QString& Path) const { return FRowOfPath.value(Path, -1); }
    const TRow* Row(int Index) const {
        return Index >= 0 && Index < Count() ? &FRows[size_t(Index)] : nullptr;
    }
    int rowCount(const QModelIndex& Parent) const override {
        return Parent.isValid() ? 0 : int(FRows.size());
    }
    QVariant data(const QModelIndex& Index, int Role) const override {
        if (!Index.isValid() || size_t(Index.row()) >= FRows.size()) return {};
        const TRow& row = FRows[size_t(Index.row())];
        if (Role == Qt::DisplayRole || Role == Qt::EditRole) return row.Name;
        if (Role == Qt::UserRole) return row.Path;
        return {};
    }

private:
    std::vector<TRow> FRows;
    // The first row of each path.
    QHash<QString, int> FRowOfPath;
};

// The project selector's place in its row: the list or the label, whichever shows, fills it
// and gives it its size. It has no layout of its own, so switching between the two asks the
// panel for a new layout when the event loop runs instead of laying the whole panel and its
// tree out on the spot (a child shown under a layout activates every layout above it).
class TProjectSelectorPlace : public QWidget {
public:
    explicit TProjectSelectorPlace(QWidget* Parent)
        : QWidget(Parent) {}
    void SetShown(QWidget* Shown) {
        const bool switched = Shown != FShown || Shown->isHidden();
        if (switched) {
            for (QObject* child : children())
                if (auto* widget = qobject_cast<QWidget*>(child); widget && widget != Shown) widget->hide();
            FShown = Shown;
            Shown->setGeometry(rect());
            Shown->show();
            setSizePolicy(Shown->sizePolicy());
        }
        // The row is told of a new size (a new caption also while the panel is hidden, when
        // the child's own notice does not come) and lays itself out when the loop runs.
        const QSize hint = Shown->sizeHint(), least = Shown->minimumSizeHint();
        if (switched || hint != FHint || least != FLeast) {
            FHint = hint;
            FLeast = least;
            updateGeometry();
        }
    }
    QSize sizeHint() const override { return FShown ? FShown->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return FShown ? FShown->minimumSizeHint() : QSize(); }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (FShown) FShown->setGeometry(rect());
    }
    bool event(QEvent* Event) override {
        // The shown child's size hint changed (a new caption): the row is laid out again.
        if (Event->type() == QEvent::LayoutRequest) updateGeometry();
        return QWidget::event(Event);
    }

private:
    QWidget* FShown = nullptr;
    QSize FHint, FLeast;
};

bool IsOutsideProjectFolder(TSourceDocument& Document) {
    TProject* project = Document.Project();
    const QString folder = project ? QFileInfo(project->GetFullPath()).path() : QString();
    // The folder with its separator: "Board2/x" is not inside "Board".
    return project && !folder.isEmpty() &&
           !Document.FullPath().startsWith(folder + u'/', Qt::CaseInsensitive);
}

// ---- drawing

TProjectsCellDelegate::TProjectsCellDelegate(TWorkspace* Workspace, TProjectsTreeModel* Model,
                                             QObject* Parent)
    : QStyledItemDelegate(Parent)
    , FWorkspace(Workspace)
    , FModel(Model) {}

QPixmap TProjectsCellDelegate::StatusImage(int32_t Image) {
    if (Image < 0) return QPixmap();
    // Images by the value list's order: the rank's digits tell shown, open and modified,
    // the words the lock.
    static const char* const cKinds = "VOHVMVOHVMVOHVMLMMMLMMNNNNN";
    const char kind = cKinds[Image];
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool modified = (Image % 5 == 1 || Image % 5 == 3 || Image % 5 == 4) && Image < 15;
    QColor fill = kind == 'V'   ? QColor(0x2E, 0xA0, 0x3C)
                  : kind == 'N' ? QColor(0xC8, 0xC8, 0xC8)
                                : QColor(0x9A, 0xB8, 0xD8);
    if (modified || kind == 'M') fill = QColor(0xD8, 0x3A, 0x2A);
    painter.setBrush(fill);
    painter.setPen(fill.darker(140));
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    const bool lockedByOther =
        (Image >= 5 && Image <= 9) || Image == 15 || Image == 16 || Image == 18 || Image == 19;
    const bool lockedBySelf =
        (Image >= 10 && Image <= 14) || Image == 20 || Image == 21 || Image == 24 || Image == 25;
    if (lockedByOther || lockedBySelf) {
        painter.setBrush(lockedByOther ? QColor(0x60, 0x30, 0x90) : QColor(0xE0, 0xB0, 0x20));
        painter.setPen(Qt::NoPen);
        painter.drawRect(QRectF(6, 6, 6, 6));
    }
    return pixmap;
}

QPixmap TProjectsCellDelegate::NodeImage(const QModelIndex& Source) const {
    if (TProject* project = FModel->ProjectOf(Source)) return ObjectKindImage(project->ObjectId);
    if (TSourceDocument* document = FModel->DocumentOf(Source)) {
        // A sheet the project holds without a line of its own (a device sheet) looks so.
        TProject* project = document->Project();
        if (document->ObjectId == eIdDocumentSCH && project &&
            project->LogicalDocumentList().IsImplicitDocument(document))
            return MainImageList()->Pixmap(cImageIndex_DeviceSheet);
        return ObjectKindImage(document->ObjectId, document->GetDocumentKind());
    }
    if (const TDocumentCategory* category = FModel->CategoryOf(Source))
        return CategoryImage(category->Type() == eCategoryNoDocuments);
    return QPixmap();
}

void TProjectsCellDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                                  const QModelIndex& Index) const {
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(Index.model());
    const QModelIndex source = proxy ? proxy->mapToSource(Index) : Index;
    const QModelIndex first = source.siblingAtColumn(eColumnMain);
    const TProjectsNodeKind kind = FModel->KindOf(first);
    const QPalette& palette = Option.palette;
    QColor text = palette.color(QPalette::WindowText), back = palette.color(QPalette::Base);
    QFont font = Option.font;
    if (kind == eNodeProject) {
        font.setBold(true);
        TProject* project = FModel->ProjectOf(first);
        if (project && FWorkspace && project == FWorkspace->GetCurrentProject()) {
            text = palette.color(QPalette::HighlightedText);
            back = palette.color(QPalette::Highlight).lighter(130);
        }
    } else if (FWorkspace) {
        const TDocumentCategory* category = FModel->CategoryOf(first);
        TSourceDocument* document = FModel->DocumentOf(first);
        TSourceDocument* focused = nullptr;
        try {
            focused = FWorkspace->GetFocusedDocument();
        } catch (const std::exception&) {
            // Painting goes on without the highlight when the client cannot tell.
        }
        if ((category && category == FWorkspace->ContextCategory) ||
            (document && focused && SameText(document->FullPath(), focused->FullPath()))) {
            text = palette.color(QPalette::HighlightedText);
            back = palette.color(QPalette::Highlight);
        }
    }
    const QRect cell = Option.rect;
    Painter->save();
    Painter->fillRect(cell, back);
    if (FModel->Settings().ShowGrid) {
        const QColor grid = back == palette.color(QPalette::Base) ? QColor(cGridColour) : back;
        Painter->setPen(grid);
        if (Index.column() != eColumnMain) Painter->drawLine(cell.topLeft(), cell.bottomLeft());
        Painter->drawLine(cell.topLeft(), cell.topRight());
    }
    if (source.column() == eColumnStatus) {
        if (kind != eNodeCategory) {
            const QPixmap image = StatusImage(source.data(cStatusImageRole).toInt());
            if (!image.isNull()) Painter->drawPixmap(cell.topLeft() + QPoint(2, 1), image);
        }
    } else if (source.column() == eColumnVCSStatus) {
        // The version-control state's icon (its text is the cell's hint), and the text
        // beside it where the column is made wide enough.
        const QString state = source.data().toString();
        QRect textRect = cell.adjusted(1, 0, -2, 0);
        if (const int32_t image = GetVcsStatusImageIndex(state); image >= 0) {
            MainImageList()->Draw(*Painter, textRect.left(), cell.top() + (cell.height() - 16) / 2, image);
            textRect.setLeft(textRect.left() + 19);
        }
        if (textRect.width() >= 24) {
            Painter->setFont(font);
            Painter->setPen(text);
            Painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                              Option.fontMetrics.elidedText(state, Qt::ElideRight, textRect.width()));
        }
    } else {
        QRect textRect = cell.adjusted(3, 2, -3, 0);
        if (Index.column() == eColumnMain) {
            // The node's image by its object's kind; a document outside its project's folder
            // is marked at the image's bottom right.
            const QRect imageRect(textRect.left(), cell.top() + (cell.height() - 16) / 2, 16, 16);
            TSourceDocument* document = FModel->DocumentOf(first);
            const QPixmap image = NodeImage(first);
            if (!image.isNull()) Painter->drawPixmap(imageRect.topLeft(), image);
            if (document && IsOutsideProjectFolder(*document)) DrawOutsideProjectOverlay(*Painter, imageRect);
            textRect.setLeft(imageRect.right() + 5);
        }
        Painter->setFont(font);
        Painter->setPen(text);
        Painter->drawText(
            textRect, Qt::AlignLeft | Qt::AlignVCenter,
            Option.fontMetrics.elidedText(Index.data().toString(), Qt::ElideRight, textRect.width()));
    }
    Painter->restore();
}

// ---- the form

TWorkspaceForm::TWorkspaceForm(TWorkspace* Workspace, QWidget* Owner)
    : TWorkspacePanelForm(Owner)
    , FWorkspace(Workspace) {
    setObjectName(QStringLiteral("WorkspaceForm"));
    setWindowTitle(QStringLiteral("Projects"));
    SetPanelName(QStringLiteral("Workspace"));
    TProjectsTreeModel::TSource source;
    source.Projects = [this] { return FWorkspace ? FWorkspace->ProjectList() : std::vector<TProject*>{}; };
    source.IsControlPanel = [this](const QString& Path) {
        return FWorkspace && FWorkspace->IsControlPanelDocument(Path);
    };
    source.State = [this](const QString& Path) {
        if (FWorkspace) return ClientState(FWorkspace->ClientDocumentOf(Path));
        InterfacePtr<IClient> client = Client();
        return ClientState(client && !Path.isEmpty() ? client->GetDocumentByPath(Path) : nullptr);
    };
    FModel = std::make_unique<TProjectsTreeModel>(std::move(source));
    FModel->Settings() = TProjectsPanelSettings::Load();
    FModel->OnRefreshPanels = [this] {
        if (FWorkspace)
            FWorkspace->RefreshPanels();
        else
            RefreshWorkspace();
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(3);
    auto* workspaceRow = new QHBoxLayout;
    auto* workspaceButton = new QPushButton(QStringLiteral("Workspace"), this);
    workspaceButton->setObjectName(QStringLiteral("Button_Workspace"));
    FWorkspaceList = new QComboBox(this);
    FWorkspaceList->setObjectName(QStringLiteral("WorkspaceList"));
    FWorkspaceList->setEditable(true);
    FWorkspaceList->lineEdit()->setReadOnly(true);
    PostProcess = [](const QString& Process, const QString& Parameters) {
        InterfacePtr<IClient> client = Client();
        InterfacePtr<IProcessLauncher> launcher;
        if (!client ||
            Failed(client->QueryInterface(IProcessLauncher::IID, reinterpret_cast<void**>(launcher.Put()))) ||
            !launcher)
            return;
        QByteArray process = Process.toUtf8();
        QByteArray parameters = Parameters.toUtf8();
        try {
            launcher->PostMessage(process.data(), parameters.data(), 0, nullptr);
        } catch (const std::exception& e) {
            ShowWarning(QStringLiteral("%1 could not be run: %2").arg(Process, QString::fromUtf8(e.what())));
        }
    };
    connect(FWorkspaceList, &QComboBox::activated, this, [this](int Row) {
        if (FSettingWorkspaceText || Row < 0) return;
        PostProcess(QStringLiteral("Atlasdesk:OpenObject"),
                    QStringLiteral("ObjectKind=RecentWorkspace|Index=%1").arg(Row + 1));
    });
    workspaceRow->addWidget(FWorkspaceList, 1);
    workspaceRow->addWidget(workspaceButton);
    layout->addLayout(workspaceRow);
    auto* projectRow = new QHBoxLayout;
    FProjectSelector = new TProjectSelectorPlace(this);
    FProjectList = new QComboBox(FProjectSelector);
    FProjectList->setObjectName(QStringLiteral("ProjectList"));
    // Sized by a fixed number of characters, not by its items: measuring every project's
    // name each time the list is filled costs more than the rest of a large workspace's
    // refresh, and the row's layout gives the list its width anyway.
    FProjectList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    FProjectList->setMinimumContentsLength(12);
    FProjectRows = new TProjectSelectorRows(FProjectList);
    FProjectList->setModel(FProjectRows);
    FProjectLabel = new QLabel(FProjectSelector);
    FProjectLabel->setObjectName(QStringLiteral("ProjectLabel"));
    FProjectSelector->SetShown(FProjectLabel);
    auto* projectButton = new QPushButton(QStringLiteral("Project"), this);
    projectButton->setObjectName(QStringLiteral("Button_Project"));
    projectRow->addWidget(FProjectSelector, 1);
    projectRow->addWidget(projectButton);
    layout->addLayout(projectRow);
    auto* viewRow = new QHBoxLayout;
    auto* radioFile = new QRadioButton(QStringLiteral("File View"), this);
    radioFile->setObjectName(QStringLiteral("Radio_File"));
    radioFile->setChecked(true);
    auto* radioStructure = new QRadioButton(QStringLiteral("Structure Editor"), this);
    radioStructure->setObjectName(QStringLiteral("Radio_Structure"));
    FRadioStructure = radioStructure;
    auto* update = new TXPSplitButton(this);
    update->setObjectName(QStringLiteral("btnUpdate"));
    update->setToolTip(QStringLiteral("Compile all projects"));
    update->setFixedWidth(36);
    update->SetGlyph(CompileImage().toImage());
    FOptions = new TProjectPanelOptionsFrame(this);
    update->SetPopupControl(FOptions);
    update->OnBeforeShowPopup = [this] { FOptions->Load(FModel->Settings()); };
    FOptions->OnChange = [this](const TProjectsPanelSettings& Settings) { ApplySettings(Settings); };
    connect(update, &QAbstractButton::clicked, this, [this] { btnUpdateClick(); });
    auto* map = new QToolButton(this);
    map->setObjectName(QStringLiteral("btnMap"));
    map->setToolTip(QStringLiteral("FPGA Workspace Map"));
    map->setIcon(ObjectKindImage(eIdConfiguration));
    map->setAutoRaise(true);
    connect(map, &QToolButton::clicked, this, [this] {
        if (ShowWorkspaceMap)
            ShowWorkspaceMap();
        else
            ShowInfo(QStringLiteral("The FPGA Workspace Map is not part of this installation."));
    });
    viewRow->addWidget(radioFile);
    viewRow->addWidget(radioStructure);
    viewRow->addStretch(1);
    viewRow->addWidget(map);
    viewRow->addWidget(update);
    layout->addLayout(viewRow);
    // "Structure Editor" goes under "File View" when the panel is too narrow for one row.
    FViewRow = viewRow;
    FSecondViewRow = new QHBoxLayout;
    FSecondViewRow->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(FSecondViewRow);

    FMainGrid = new QTreeView;
    FMainGrid->setObjectName(QStringLiteral("MainGrid"));
    FMainGrid->setHeader(new TProjectsHeader(FMainGrid));
    FMainGrid->setModel(FModel.get());
    FMainGrid->setItemDelegate(new TProjectsCellDelegate(FWorkspace, FModel.get(), FMainGrid));
    auto* branchStyle = new TNoBranchSelectionStyle;
    branchStyle->setParent(FMainGrid);
    FMainGrid->setStyle(branchStyle);
    FMainGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    FMainGrid->setUniformRowHeights(true);
    FMainGrid->setExpandsOnDoubleClick(false);
    FMainGrid->setMouseTracking(true);
    FMainGrid->header()->setStretchLastSection(false);
    FMainGrid->header()->setSectionResizeMode(eColumnMain, QHeaderView::Stretch);
    FMainGrid->setDragEnabled(true);
    FMainGrid->setAcceptDrops(true);
    FMainGrid->setDropIndicatorShown(true);
    FMainGrid->setDragDropMode(QAbstractItemView::DragDrop);
    FMainGrid->viewport()->setAcceptDrops(true);
    // Made before the tree's events reach the filter that shows and hides it.
    FHint = new TGoldenHintForm(this);
    FHint->setObjectName(QStringLiteral("ProjectsPanelHint"));
    FMainGrid->viewport()->installEventFilter(this);
    FMainGrid->installEventFilter(this);
    PreviewHint = [] {
        InterfacePtr<IClient> client = Client();
        try {
            return client ? client->GetDocumentPreviewHint() : InterfacePtr<IDocumentPreviewHint>();
        } catch (const std::exception&) {
            return InterfacePtr<IDocumentPreviewHint>(); // a host without previews
        }
    };
    PreviewEnabled = [](bool ForProject) {
        return ForProject ? ClientAPI_GetPrefEnableProjectInsight()
                          : ClientAPI_GetPrefEnableDocumentInsight();
    };
    FViews = new QStackedWidget(this);
    FViews->addWidget(FMainGrid);
    FStructureEditor = new TStructureEditorFrame(FWorkspace, FViews);
    FViews->addWidget(FStructureEditor);
    layout->addWidget(FViews, 1);
    connect(radioStructure, &QRadioButton::toggled, this, [this](bool On) { ShowStructureEditor(On); });
    ApplyColumns();

    connect(FMainGrid, &QTreeView::clicked, this, [this](const QModelIndex& i) { MainGridClick(i); });
    connect(FMainGrid, &QTreeView::doubleClicked, this,
            [this](const QModelIndex& i) { MainGridDblClick(i); });
    connect(FMainGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& At) { PopupMenu_HandlePopup(FMainGrid->indexAt(At)); });
    connect(projectButton, &QPushButton::clicked, this,
            [this] { PopupMenu_HandlePopup(FMainGrid->currentIndex()); });
    connect(workspaceButton, &QPushButton::clicked, this, [this] { PopupMenu_HandlePopup(QModelIndex()); });
    connect(FProjectList, &QComboBox::activated, this, [this](int Row) {
        if (FSettingProjectList || !FWorkspace) return;
        const QString path = FProjectList->itemData(Row).toString();
        if (TProject* project = FWorkspace->FindProjectByPath(path)) FWorkspace->SetFocusedProjectTo(project);
    });
    // The tree's state goes over a rebuild: what was open or selected stays so, the top row
    // and the current node stay; nodes that are new get the default expansion. Rows are
    // known by their caption without the modified mark, so a save or change keeps them.
    FTreeState.SetKeySuffix(QStringLiteral(" *"));
    FTreeState.SetNewNodeCallback([this](const QModelIndex& Row) {
        const TPanelExpansion expansion = FModel->Settings().Expansion;
        bool open = expansion == eExpandAll;
        if (FModel->KindOf(Row) == eNodeProject)
            open = expansion != eExpandNone;
        else if (const TDocumentCategory* category = FModel->CategoryOf(Row))
            open = open || (expansion == eExpandSource &&
                            (category->Type() == eCategorySource || category->Type() == eCategoryHeader));
        if (open) FMainGrid->expand(Row);
    });
    // A project opened alone comes as inserted rows, not a rebuild: its nodes get the
    // default expansion as new nodes of a rebuild do.
    connect(FModel.get(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& Parent, int First, int Last) {
                if (Parent.isValid()) return;
                std::function<void(const QModelIndex&)> expand = [&](const QModelIndex& Row) {
                    FTreeState.ApplyNewNode(Row);
                    for (int row = 0; row < FModel->rowCount(Row); ++row)
                        expand(FModel->index(row, 0, Row));
                };
                for (int row = First; row <= Last; ++row)
                    expand(FModel->index(row, 0));
            });
    FModel->OnNewNodes = [this](const QModelIndexList& Rows) {
        for (const QModelIndex& row : Rows)
            FTreeState.ApplyNewNode(row);
    };
    connect(FModel.get(), &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        FCurrentKey = FModel->NodeKey(FMainGrid->currentIndex());
        FTreeState.SaveState(*FMainGrid);
    });
    connect(FModel.get(), &QAbstractItemModel::modelReset, this, [this] {
        FTreeState.RestoreState(*FMainGrid);
        if (FCurrentKey.isEmpty()) return;
        std::function<bool(const QModelIndex&)> findCurrent = [&](const QModelIndex& parent) {
            for (int row = 0; row < FModel->rowCount(parent); ++row) {
                const QModelIndex index = FModel->index(row, 0, parent);
                if (FModel->NodeKey(index) == FCurrentKey) {
                    // The selection is the restored one; only the current node moves.
                    FMainGrid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
                    return true;
                }
                if (findCurrent(index)) return true;
            }
            return false;
        };
        findCurrent(QModelIndex());
    });
}

TWorkspaceForm::~TWorkspaceForm() {
    FMainGrid->setModel(nullptr);
}

void TWorkspaceForm::ApplyColumns() {
    const TProjectsPanelSettings& s = FModel->Settings();
    // The header keeps its sections over the model's resets; asking it again, even for what
    // it already has, first lays out the rows that the coming rebuild replaces.
    const std::pair<bool, bool> shown(s.ShowStatus, s.ShowVCSStatus);
    if (FAppliedColumns == shown) return;
    FAppliedColumns = shown;
    FMainGrid->setColumnHidden(eColumnPositionSort, true);
    FMainGrid->setColumnHidden(eColumnNameSort, true);
    FMainGrid->setColumnHidden(eColumnStatus, !s.ShowStatus);
    FMainGrid->setColumnHidden(eColumnVCSStatus, !s.ShowVCSStatus);
    FMainGrid->header()->resizeSection(eColumnStatus, 18);
    FMainGrid->header()->resizeSection(eColumnVCSStatus, 18);
    FMainGrid->header()->setSectionResizeMode(eColumnStatus, QHeaderView::Fixed);
    FMainGrid->header()->setSectionResizeMode(eColumnVCSStatus, QHeaderView::Fixed);
}

void TWorkspaceForm::Activate() {
    FModel->Activate();
    // A panel made after the workspace opened shows its name before the next refresh.
    RefreshWorkspaceList();
    RefreshProjectSelector();
}

void TWorkspaceForm::RefreshWorkspaceList() {
    if (FWorkspace) {
        FSettingWorkspaceText = true;
        const QString path = FWorkspace->GetFullPath();
        QString text = QFileInfo(path).fileName();
        if (ProjectStatusText(ClientState(FWorkspace->ClientDocumentOf(path)))
                .contains(QLatin1String("Modified")))
            text += QStringLiteral(" *");
        // The recent workspaces 1 to 9 to choose from; the text is the workspace's own. Only
        // what differs from what is shown changes: each change of the edit's text lays it out
        // and shapes it again, and so does a change of the current row, even to the same row.
        RefreshRecentWorkspaces(RecentDocuments(eRecentWorkspaces).mid(0, 9));
        const QString shown = text.isEmpty() ? QStringLiteral("(none)") : text;
        if (FWorkspaceList->currentIndex() != -1) FWorkspaceList->setCurrentIndex(-1);
        if (FWorkspaceList->currentText() != shown) FWorkspaceList->setEditText(shown);
        FWorkspaceList->setToolTip(path);
        FSettingWorkspaceText = false;
    }
}

void TWorkspaceForm::RefreshWorkspace() {
    RefreshWorkspaceList();
    ApplyColumns();
    // The selector first: when it changes between the list and the label, the tree is
    // resized, and a tree whose rows were just replaced would lay all of them out at once
    // for it instead of once, when it is next shown.
    RefreshProjectSelector();
    FModel->RefreshWorkspace();
    FModel->ApplySort();
    if (FViews->currentWidget() == FStructureEditor && !FModel->IsUpdating()) FStructureEditor->Rebuild();
}

void TWorkspaceForm::RefreshRecentWorkspaces(const QStringList& Paths) {
    // Rows are rewritten in place and added or removed at the end: a list emptied and filled
    // again would make its first row current, whose text the edit would lay out only to lose
    // it to the workspace's own.
    const int count = int(Paths.size());
    while (FWorkspaceList->count() > count)
        FWorkspaceList->removeItem(FWorkspaceList->count() - 1);
    for (int i = 0; i < count; ++i) {
        const QString name = QFileInfo(Paths[i]).fileName();
        if (i == FWorkspaceList->count()) {
            FWorkspaceList->addItem(name, Paths[i]);
            continue;
        }
        if (FWorkspaceList->itemText(i) != name) FWorkspaceList->setItemText(i, name);
        if (FWorkspaceList->itemData(i).toString() != Paths[i]) FWorkspaceList->setItemData(i, Paths[i]);
    }
}

void TWorkspaceForm::ShowStructureEditor(bool Show) {
    if (FRadioStructure->isChecked() != Show) FRadioStructure->setChecked(Show);
    FStructureEditor->ClickPreference = int32_t(FModel->Settings().Click);
    FStructureEditor->PathInformation = FModel->Settings().PathInformation;
    if (Show) FStructureEditor->Rebuild();
    FViews->setCurrentWidget(Show ? static_cast<QWidget*>(FStructureEditor) : FMainGrid);
}

void TWorkspaceForm::btnUpdateClick() {
    if (FWorkspace) FWorkspace->CompileAllProjects();
}

void TWorkspaceForm::ProjectCompiled() {
    // With the document structure in the file view the whole tree shows the new structure;
    // else only the structure view changes.
    if (FModel->Settings().ShowDocumentStructure) {
        if (FWorkspace)
            FWorkspace->RefreshPanels();
        else
            RefreshWorkspace();
    } else if (!FModel->IsUpdating()) {
        FStructureEditor->Rebuild();
    }
}

void TWorkspaceForm::RefreshProject(TProject* Project) {
    FModel->RefreshProject(Project);
    RefreshProjectSelector(Project);
}

void TWorkspaceForm::RefreshDocument(TSourceDocument* Document) {
    FModel->RefreshDocument(Document);
}

void TWorkspaceForm::ProjectClosed(TProject* Project) {
    FModel->ProjectClosed(Project);
}

void TWorkspaceForm::ApplySettings(const TProjectsPanelSettings& Settings) {
    FModel->Settings() = Settings;
    Settings.Store();
    FStructureEditor->ClickPreference = int32_t(Settings.Click);
    FStructureEditor->PathInformation = Settings.PathInformation;
    RefreshWorkspace();
}

void TWorkspaceForm::PreferencesChanged() {
    FModel->Settings() = TProjectsPanelSettings::Load();
    RefreshWorkspace();
}

void TWorkspaceForm::RevealDocument(const QString& Path) {
    if (FModel->IsUpdating()) return;
    for (const QModelIndex& node : FModel->DocumentNodes(Path)) {
        for (QModelIndex up = node.parent(); up.isValid(); up = up.parent())
            FMainGrid->expand(up);
        FMainGrid->scrollTo(node);
    }
}

TProject* TWorkspaceForm::GetSelectionRootProject() const {
    QModelIndex at = FMainGrid->currentIndex();
    const bool context = FWorkspace && (FWorkspace->GetContextProject() || FWorkspace->ContextDocument ||
                                        FWorkspace->ContextCategory);
    if (!context && FWorkspace) at = FModel->ProjectNode(FWorkspace->GetCurrentProject());
    if (!at.isValid()) return nullptr;
    while (at.parent().isValid())
        at = at.parent();
    return FModel->ProjectOf(at);
}

void TWorkspaceForm::ClearPanel() {
    FWorkspaceList->clear();
    FProjectRows->SetRows({});
    FProjectLabel->clear();
}

namespace {

bool IsSelectorProject(const TProject* Project) {
    return !Project->IsFreeDocumentsProject() && !Project->Hidden;
}

} // namespace

bool TWorkspaceForm::RefreshSelectorRowOf(TProject* Project) {
    if (!Project || !IsSelectorProject(Project)) return false;
    const std::vector<TProject*>& projects = FWorkspace->ProjectList();
    int32_t listed = 0;
    for (const TProject* project : projects)
        if (IsSelectorProject(project)) ++listed;
    TProjectSelectorRows::TRow row{Project->GetProjectFileName(), Project->GetFullPath()};
    const int at = FProjectRows->RowOf(row.Path);
    // Refreshed in its row, which shows it as it is: the other rows are as they were.
    if (at >= 0) {
        const TProjectSelectorRows::TRow* shown = FProjectRows->Row(at);
        return listed == FProjectRows->Count() && shown && *shown == row;
    }
    // Opened after the others, which are listed already: a row at the end.
    if (projects.empty() || projects.back() != Project || listed != FProjectRows->Count() + 1) return false;
    FProjectRows->AppendRow(std::move(row));
    return true;
}

void TWorkspaceForm::RefreshProjectSelector(TProject* Project) {
    if (!FWorkspace) return;
    FSettingProjectList = true;
    // One project refreshed or just opened changes its row alone; anything else lists all.
    if (!RefreshSelectorRowOf(Project)) {
        std::vector<TProjectSelectorRows::TRow> rows;
        rows.reserve(FWorkspace->ProjectList().size());
        for (TProject* project : FWorkspace->ProjectList())
            if (IsSelectorProject(project))
                rows.push_back({project->GetProjectFileName(), project->GetFullPath()});
        FProjectRows->SetRows(std::move(rows));
    }
    TProject* focused = FWorkspace->GetFocusedProject();
    FProjectList->setCurrentIndex(focused ? FProjectRows->RowOf(focused->GetFullPath()) : -1);
    // The label shows the list's one project: its text is renewed when it is the one shown,
    // before its size is asked. Hidden behind the list, nothing reads it.
    const bool listShown = FProjectList->count() > 1;
    if (!listShown) FProjectLabel->setText(FProjectList->currentText());
    FProjectSelector->SetShown(listShown ? static_cast<QWidget*>(FProjectList) : FProjectLabel);
    FSettingProjectList = false;
}

void TWorkspaceForm::MainGridClick(const QModelIndex& Index) {
    const QModelIndex source = Index.siblingAtColumn(0);
    if (!source.isValid() || !FWorkspace) return;
    if (TSourceDocument* document = FModel->DocumentOf(source)) {
        const TPanelClick click = FModel->Settings().Click;
        if (click == eClickOpen || (click == eClickActivate && document->IsOpenInEditor()))
            MainGridDblClick(Index);
        return;
    }
    TProject* project = FModel->OwningProjectOf(source);
    if (project && FWorkspace->CanFocusProject(project)) FWorkspace->SetFocusedProjectTo(project);
}

void TWorkspaceForm::MainGridDblClick(const QModelIndex& Index) {
    const QModelIndex source = Index.siblingAtColumn(0);
    if (!source.isValid() || !FWorkspace) return;
    TProject* project = FModel->OwningProjectOf(source);
    if (TSourceDocument* document = FModel->DocumentOf(source)) {
        if (project) FWorkspace->SetFocusedProjectTo(project);
        // Looked up again by path: focusing may have rebuilt the project's lists.
        TSourceDocument* again = project ? project->FindDocumentByPath(document->FullPath()) : document;
        try {
            if (again && !again->ShowInEditor())
                ShowWarning(
                    QStringLiteral("%1 cannot be opened: no editor of this program opens %2 documents")
                        .arg(document->FileName(), again->GetDocumentKind()));
        } catch (const std::exception& e) {
            // A document without an editor here, or one that cannot be read: said, never thrown
            // out of the click.
            ShowWarning(QStringLiteral("%1 cannot be opened: %2")
                            .arg(document->FileName(), QString::fromUtf8(e.what())));
        }
        FMainGrid->viewport()->update();
        return;
    }
    if (!project || !FWorkspace->CanFocusProject(project)) return;
    FWorkspace->SetFocusedProjectTo(project);
    // The project's own row opens the project's home view, as a document's row opens its
    // editor; focusing may have rebuilt the lists, so the project is looked up again.
    if (FModel->KindOf(source) != eNodeProject) return;
    TProject* again = FWorkspace->FindProjectByPath(project->GetFullPath());
    const InterfacePtr<IServerDocument> document = again ? again->GetServerDocument() : nullptr;
    if (const InterfacePtr<IClient> client = Client(); client && document) client->ShowDocument(document);
}

void TWorkspaceForm::PopupMenu_HandlePopup(const QModelIndex& Index) {
    QString name = QStringLiteral("MNAtlasdeskMenu_Workspace");
    TMenuContextGuard context(FWorkspace, FMainGrid->viewport());
    const QModelIndex source = Index.siblingAtColumn(0);
    if (source.isValid()) {
        FModel->DropDeadNodes();
        if (const TDocumentCategory* category = FModel->CategoryOf(source)) {
            context.Set(category->Project(), nullptr, category);
            name = QStringLiteral("MNAtlasdeskMenu_Category");
        } else if (TSourceDocument* document = FModel->DocumentOf(source)) {
            context.Set(FModel->OwningProjectOf(source), document, nullptr);
            name = document->GetContextMenuName();
        } else if (TProject* project = FModel->ProjectOf(source)) {
            context.Set(project, nullptr, nullptr);
            name = QStringLiteral("MNAtlasdeskMenu_PopupProject");
        }
    }
    FLastMenuName = name;
    if (ShowNamedMenu) {
        ShowNamedMenu(name);
    } else {
        ShowHostPopupMenu(name);
    }
}

TDropNode TWorkspaceForm::DropNodeOf(const QModelIndex& Source) const {
    TDropNode node;
    if (!Source.isValid()) return node;
    if (TProject* project = FModel->ProjectOf(Source)) {
        node.Kind = eDropNodeProject;
        node.Project = project;
        node.SubProject = Source.parent().isValid();
    } else if (TSourceDocument* document = FModel->DocumentOf(Source)) {
        node.Kind = eDropNodeDocument;
        node.Document = document;
        node.Project = FModel->OwningProjectOf(Source);
        node.Category = FModel->CategoryOf(Source.parent());
        node.Implicit = node.Project && node.Project->LogicalDocumentList().IsImplicitDocument(document);
    } else if (const TDocumentCategory* category = FModel->CategoryOf(Source)) {
        node.Kind = eDropNodeCategory;
        node.Category = category;
        node.Project = category->Project();
    }
    return node;
}

bool TWorkspaceForm::DropNode(const QModelIndex& Dragged, const QModelIndex& Target, bool Ctrl, bool Apply,
                              QString* Warning) {
    if (!FWorkspace) return false;
    // Nodes of objects freed meanwhile go before anything reads them.
    const QPersistentModelIndex dragged(Dragged);
    const QPersistentModelIndex target(Target.siblingAtColumn(0));
    FModel->DropDeadNodes();
    if (!dragged.isValid() || (Target.isValid() && !target.isValid())) return false;
    const TDropNode source = DropNodeOf(dragged);
    const TDropNode onto = DropNodeOf(target);
    const TDropDecision decision = EvaluateDrop(source, onto, FWorkspace->FreeDocuments(), Ctrl,
                                                FModel->Settings().Sort == eSortByOrder);
    if (!decision.Accepted() || !Apply) return decision.Accepted();
    bool changed = false;
    if (source.Kind == eDropNodeProject) {
        std::vector<TProject*> order = FWorkspace->ProjectList();
        const auto at = std::find(order.begin(), order.end(), onto.Project);
        if (at != order.end()) {
            const auto index = at - order.begin();
            std::erase(order, source.Project);
            order.insert(order.begin() + std::min<ptrdiff_t>(index, ptrdiff_t(order.size())), source.Project);
            FWorkspace->SetProjectOrder(order);
            changed = true;
        }
    } else {
        TProject* targetProject = onto.Kind == eDropNodeNone ? FWorkspace->FreeDocuments() : onto.Project;
        const TDropOutcome outcome = ApplyDocumentDrop(source, decision, targetProject, Ctrl);
        if (Warning) *Warning = outcome.Warning;
        if (!outcome.Warning.isEmpty()) ShowWarning(outcome.Warning);
        changed = outcome.Handled > 0;
    }
    if (changed) FWorkspace->RefreshPanels();
    return changed;
}

void TWorkspaceForm::MainGridMouseMove(const QPoint& At) {
    const QModelIndex index = FMainGrid->indexAt(At);
    if (FHintCell.isValid() && index != FHintCell) {
        FHintCell = QPersistentModelIndex();
        FHint->HideHint();
    }
    const QModelIndex source = index.siblingAtColumn(eColumnMain);
    QString path;
    bool forProject = false;
    if (index.isValid() && index.column() == eColumnMain) {
        // Over the node's image, where the cell painting puts it.
        const QRect cell = FMainGrid->visualRect(index);
        const QRect image(cell.left() + 3, cell.top() + (cell.height() - 16) / 2, 16, 16);
        TProject* project = FModel->ProjectOf(source);
        TSourceDocument* document = project ? nullptr : FModel->DocumentOf(source);
        forProject = project != nullptr;
        if (image.contains(At) && (project || document)) {
            try {
                if (PreviewEnabled && PreviewEnabled(forProject))
                    path = project ? project->GetFullPath() : document->FullPath();
            } catch (const std::exception&) {
                path.clear(); // without the preferences, no preview
            }
        }
    }
    if (path.isEmpty()) {
        HidePreview();
        return;
    }
    if (SameText(path, FPreviewPath)) return;
    try {
        InterfacePtr<IDocumentPreviewHint> hint = PreviewHint ? PreviewHint() : nullptr;
        if (!hint) return;
        hint->DeActivate(false);
        const QPoint global = FMainGrid->viewport()->mapToGlobal(At) - QPoint(5, 5);
        const TPoint at{global.x(), global.y()};
        if (forProject)
            hint->ActivateDocumentChooser(path, at);
        else
            hint->ActivateDocumentPreview(path, at, 30);
        FPreviewPath = path;
    } catch (const std::exception&) {
        FPreviewPath.clear(); // a preview that fails shows nothing; the tree goes on
    }
}

QString TWorkspaceForm::MainGridHint(const QModelIndex& Index) const {
    if (!Index.isValid() || !FPreviewPath.isEmpty()) return QString();
    const QModelIndex source = Index;
    const QModelIndex first = source.siblingAtColumn(eColumnMain);
    const TProjectsNodeKind kind = FModel->KindOf(first);
    if (source.column() == eColumnStatus || source.column() == eColumnVCSStatus)
        return kind == eNodeCategory ? QString() : source.data(Qt::ToolTipRole).toString();
    if (source.column() != eColumnMain) return QString();
    TProject* project = FModel->ProjectOf(first);
    TSourceDocument* document = project ? nullptr : FModel->DocumentOf(first);
    if (FModel->Settings().PathInformation)
        return project ? project->GetFullPath() : document ? document->FullPath() : QString();
    // The caption, when it does not fit: its width (bold for projects), its indent and 3 pixels.
    QFont font = FMainGrid->font();
    font.setBold(kind == eNodeProject);
    int depth = 0;
    for (QModelIndex up = Index.parent(); up.isValid(); up = up.parent())
        ++depth;
    const QString caption = Index.siblingAtColumn(eColumnMain).data().toString();
    const int needed = QFontMetrics(font).horizontalAdvance(caption) +
                       (depth + 1) * FMainGrid->indentation() + 3 + 16 +
                       5; // the node's image before the caption
    return needed > FMainGrid->columnWidth(eColumnMain) ? caption : QString();
}

void TWorkspaceForm::HidePreview() {
    if (FPreviewPath.isEmpty()) return;
    FPreviewPath.clear();
    try {
        if (InterfacePtr<IDocumentPreviewHint> hint = PreviewHint ? PreviewHint() : nullptr)
            hint->DeActivate(true);
    } catch (const std::exception&) {
        // Nothing is shown any more either way.
    }
}

void TWorkspaceForm::resizeEvent(QResizeEvent* Event) {
    TWorkspacePanelForm::resizeEvent(Event);
    ArrangeViewButtons();
}

void TWorkspaceForm::ArrangeViewButtons() {
    if (!FViewRow || width() <= 0) return;
    const int spacing = FViewRow->spacing() > 0 ? FViewRow->spacing() : 6;
    int oneRow = layout()->contentsMargins().left() + layout()->contentsMargins().right();
    for (int i = 0; i < FViewRow->count(); ++i)
        if (QWidget* widget = FViewRow->itemAt(i)->widget(); widget && widget != FRadioStructure)
            oneRow += widget->sizeHint().width() + spacing;
    oneRow += FRadioStructure->sizeHint().width() + spacing;
    const bool below = FSecondViewRow->indexOf(FRadioStructure) >= 0;
    if (width() < oneRow && !below) {
        FViewRow->removeWidget(FRadioStructure);
        FSecondViewRow->addWidget(FRadioStructure);
        FSecondViewRow->addStretch(1);
    } else if (width() >= oneRow && below) {
        FSecondViewRow->removeWidget(FRadioStructure);
        while (QLayoutItem* rest = FSecondViewRow->takeAt(0))
            delete rest;
        FViewRow->insertWidget(1, FRadioStructure);
    }
}

bool TWorkspaceForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == FMainGrid && Event->type() == QEvent::KeyPress) {
        // Every key hides the preview; Enter and Space act as a double click.
        HidePreview();
        const int key = static_cast<QKeyEvent*>(Event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            MainGridDblClick(FMainGrid->currentIndex());
            return true;
        }
        return false;
    }
    if (Watched != FMainGrid->viewport()) return TWorkspacePanelForm::eventFilter(Watched, Event);
    switch (Event->type()) {
    case QEvent::MouseMove:
        MainGridMouseMove(static_cast<QMouseEvent*>(Event)->position().toPoint());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::Leave:
        HidePreview();
        FHintCell = QPersistentModelIndex();
        FHint->HideHint();
        return false;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(Event);
        const QModelIndex cell = FMainGrid->indexAt(help->pos());
        const QString hint = MainGridHint(cell);
        if (hint.isEmpty()) {
            FHintCell = QPersistentModelIndex();
            FHint->HideHint();
        } else if (cell != FHintCell || !FHint->isVisible()) {
            FHintCell = cell;
            FHint->ShowHintAt(help->globalPos() + QPoint(0, 20), hint);
        }
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(Event);
        const QModelIndex dragged = FModel->NodeOfMimeData(drag->mimeData());
        const bool ctrl = drag->modifiers().testFlag(Qt::ControlModifier);
        if (dragged.isValid() &&
            DropNode(dragged, FMainGrid->indexAt(drag->position().toPoint()), ctrl, false)) {
            drag->setDropAction(ctrl ? Qt::CopyAction : Qt::MoveAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(Event);
        const QModelIndex dragged = FModel->NodeOfMimeData(drop->mimeData());
        const bool ctrl = drop->modifiers().testFlag(Qt::ControlModifier);
        // The model is rebuilt here; the view must not remove the dragged rows itself.
        drop->setDropAction(Qt::IgnoreAction);
        drop->accept();
        if (dragged.isValid()) DropNode(dragged, FMainGrid->indexAt(drop->position().toPoint()), ctrl, true);
        return true;
    }
    default:
        return TWorkspacePanelForm::eventFilter(Watched, Event);
    }
}

TWorkspaceForm* ProjectsPanel(TWorkspace& Workspace) {
    if (auto* form = dynamic_cast<TWorkspaceForm*>(Workspace.Panel(1))) return form;
    auto* form = new TWorkspaceForm(&Workspace);
    // The map button shows the FPGA Workspace Map through the FPGA service, when installed.
    if (FpgaPcbService())
        form->ShowWorkspaceMap = [] {
            if (IFpgaPcbService* fpga = FpgaPcbService()) fpga->ShowWorkspaceMap();
        };
    Workspace.SetPanel(1, form);
    form->Activate();
    return form;
}

void ShowProjectsPanel() {
    // A workspace load opens every project under one hold: the panel is shown once.
    if (TWorkspace* workspace = GetCurrentWorkspace(); workspace && workspace->DeferShowProjectsPanel())
        return;
    InterfacePtr<IClient> client = Client();
    if (InterfacePtr<IGUIManager> gui = client ? client->GetGUIManager() : nullptr)
        gui->SetPanelVisibleInCurrentForm(cProjectsViewName, -1);
}

} // namespace atlasdesk
