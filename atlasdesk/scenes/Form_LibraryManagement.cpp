/*
 * Builds a grid of library files and turns its rows back into paths to open. FillGrid gathers
 * paths from the library manager first and then from the projects of the current workspace,
 * rebuilding the rows from nothing; the constructor runs it once and HandleNotification runs it
 * again when documents open or close. The rows are the only record of what was found: OpenRow
 * joins a path from the cell texts, so both methods must agree on the column order. The scene
 * manager creates the form through CreateLibraryManagement, registered and unregistered under one
 * name.
 */
#include "atlasdesk/scenes/Form_LibraryManagement.h"

#include <set>

#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/scenes/SceneProvider.h"
#include "atlasdesk/workspace/Workspace.h"
#include "rtl/controls/containers/JKWStripedPanels.h"
#include "rtl/controls/widgets/XPInstrument.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/plugin/images/RT_Images.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

constexpr int32_t cDocumentOpening = 1;
constexpr int32_t cDocumentClosing = 2;

// Cells and headers are drawn as plain text 3 pixels in and 2 down, on no background of
// their own.
class TLibraryCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base class's paint is not called, so selection, icon and text all have to be drawn here;
    // a further item role, such as a check box or font, would stay invisible until this method
    // handles it.
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        if (Option.state & QStyle::State_Selected) Painter->fillRect(Option.rect, Option.palette.highlight());
        Painter->save();
        // Text is drawn from a corner without being shortened, so the clip keeps a long path out
        // of the next column. The save and restore pair stops the clip and pen from leaking into
        // the next cell.
        Painter->setClipRect(Option.rect);
        QRect text = Option.rect.adjusted(3, 2, 0, 0);
        if (Index.column() == 0) {
            const QIcon icon = Index.data(Qt::DecorationRole).value<QIcon>();
            if (!icon.isNull()) {
                icon.paint(Painter, QRect(text.left(), text.top(), 16, 16));
                // 16 pixels of icon plus a gap of 3. In a cell starting at x = 100 the icon starts
                // at 103 and the text at 122; without an icon the text starts at 103.
                text.setLeft(text.left() + 19);
            }
        }
        Painter->setPen(Option.state & QStyle::State_Selected ? Option.palette.highlightedText().color()
                                                              : Option.palette.text().color());
        Painter->drawText(text, Qt::AlignLeft | Qt::AlignTop, Index.data().toString());
        Painter->restore();
    }
};

bool IsLibraryKind(const QString& Kind) {
    // The whole kind must match, in any letter case: "schlib" passes, while an empty kind does
    // not.
    for (const char* kind : {"SCHLIB", "PCBLIB", "ULKOLIB", "3DLIB", "Shelvane"})
        if (Kind.compare(QLatin1String(kind), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Paths here use "/": the location ends with one.
QString FolderWithSlash(const QString& Path) {
    QString folder = QFileInfo(Path).path();
    // A root folder already ends with a slash and gets no second one. A bare file name has the
    // path "." and so gives "./".
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

HRESULT CreateLibraryManagement(const QString&, IExternalForm** View) noexcept {
    return MakeSceneView<TLibraryManagementForm>(View);
}

} // namespace

TLibraryManagementForm::TLibraryManagementForm(QWidget* Owner)
    : TSceneForm(Owner, QStringLiteral("TLibraryManagementForm"))
    , FPage(BuildScenePage(this, QStringLiteral("Library Management"))) {
    FPage.Workspace->setObjectName(QStringLiteral("WorkSpacePanel"));
    FInstalledPanel = new QWidget(FPage.Workspace);
    FInstalledPanel->setObjectName(QStringLiteral("Panel_InstalledLibraies"));
    FInstalledPanel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(FInstalledPanel);
    layout->setContentsMargins(12, 0, 12, 12);
    FMidGradient = new TXPExtPanel(FInstalledPanel);
    FMidGradient->setObjectName(QStringLiteral("Panel_MidGradient"));
    FMidGradient->SetKind(epkGradient);
    FMidGradient->SetGradientStyle(gsLeftToRight);
    FMidGradient->setFixedHeight(28);
    auto* midLayout = new QHBoxLayout(FMidGradient);
    midLayout->setContentsMargins(8, 2, 8, 2);
    auto* midLabel = new TXPSmoothLabel(FMidGradient);
    midLabel->setObjectName(QStringLiteral("Label_InstalledLibraries"));
    midLabel->SetCaption(QStringLiteral("Installed Libraries"));
    QFont bold = midLabel->font();
    bold.setBold(true);
    midLabel->setFont(bold);
    midLayout->addWidget(midLabel);
    layout->addWidget(FMidGradient);
    FGrid = new QTreeWidget(FInstalledPanel);
    FGrid->setObjectName(QStringLiteral("Grid_Libraries"));
    FGrid->setHeaderLabels({QStringLiteral("Library Name"), QStringLiteral("Library Type"),
                            QStringLiteral("Location"), QStringLiteral("Project Name")});
    FGrid->setRootIsDecorated(true);
    // The grid is the delegate's parent and deletes it; setItemDelegate alone does not take
    // ownership.
    FGrid->setItemDelegate(new TLibraryCellDelegate(FGrid));
    FGrid->setMinimumHeight(180);
    layout->addWidget(FGrid);
    // Position 1 puts the panel after the first item that the scene page already has in this
    // layout.
    FPage.WorkspaceLayout->insertWidget(1, FInstalledPanel);
    // With the grid as context object the connection ends when the grid is destroyed, so the
    // captured form pointer is not used after that.
    QObject::connect(FGrid, &QTreeWidget::itemDoubleClicked, FGrid,
                     [this](QTreeWidgetItem* Row, int) { OpenRow(Row); });
    // Comes last because FillGrid writes straight into FGrid.
    FillGrid();
}

// Colours are applied at each show rather than in the constructor, so a changed background colour
// is picked up the next time the scene appears.
void TLibraryManagementForm::showEvent(QShowEvent* Event) {
    TSceneForm::showEvent(Event);
    ShadeTopGradient(FPage.TopGradient, BackgroundColor());
    ShadeTopGradient(FMidGradient, BackgroundColor());
    QPalette palette = FInstalledPanel->palette();
    palette.setColor(QPalette::Window, ColorToQColor(BackgroundColor()));
    FInstalledPanel->setPalette(palette);
}

void TLibraryManagementForm::HandleNotification(const InterfacePtr<INotification>& Notification) {
    InterfacePtr<IDocumentNotification> document;
    // Notifications of other types lack this interface and are ignored.
    if (!Supports(Notification, document)) return;
    const int32_t code = document->GetCode();
    if (code == cDocumentOpening || code == cDocumentClosing) FillGrid();
}

// Installed libraries are added before project ones, and the first row for a path wins. A library
// that is both installed and in a project therefore appears once, with an empty project name.
void TLibraryManagementForm::FillGrid() {
    FGrid->setUpdatesEnabled(false);
    FGrid->clear();
    std::set<QString> shown; // paths, letter case ignored
    const auto add = [&](const QString& Path, const QString& Project) {
        // The empty test runs first, so an empty path is not put in the set. After
        // "C:/Libs/A.SchLib" is added, "c:/libs/a.schlib" fails to insert and is skipped; the row
        // keeps the spelling that came first.
        if (Path.isEmpty() || !shown.insert(Path.toLower()).second) return;
        const QString kind = GetDocumentKindOfFile(Path);
        auto* row = new QTreeWidgetItem(FGrid, {QFileInfo(Path).fileName(), GetDocumentKindDescription(kind),
                                                FolderWithSlash(Path), Project});
        const int32_t image = GetImageIndexForPathAndKind(Path, kind);
        // A negative index means no picture; the row is still shown, just without an icon.
        if (image >= 0) {
            QImage picture;
            GetImageListBitmap(image, picture);
            if (!picture.isNull()) row->setIcon(0, QIcon(QPixmap::fromImage(picture)));
        }
    };
    if (const InterfacePtr<IShelvaneManager> libraries = ShelvaneManager())
        for (int32_t i = 0; i < libraries->InstalledLibraryCount(); ++i)
            add(libraries->InstalledLibraryPath(i), QString());
    if (TWorkspace* workspace = GetCurrentWorkspace()) {
        const InterfacePtr<IWorkspace> model = workspace->WorkspaceInterface();
        const InterfacePtr<IProject> free = model ? model->DM_FreeDocumentsProject() : nullptr;
        // Testing model in the loop condition makes a workspace without an interface run no rounds
        // at all.
        for (int32_t p = 0; model && p < model->DM_ProjectCount(); ++p) {
            const InterfacePtr<IProject> project = model->DM_Projects(p);
            // The project of free documents is recognised by comparing interface pointers and left
            // out, like a null project.
            if (!project || project.Get() == free.Get()) continue;
            const QString projectPath = project->DM_ProjectFullPath();
            // Libraries in projects of another kind are not listed, even when their documents are
            // library files.
            if (GetDocumentKindOfFile(projectPath).compare(QLatin1String("Shelvane"), Qt::CaseInsensitive) !=
                0)
                continue;
            for (int32_t d = 0; d < project->DM_LogicalDocumentCount(); ++d) {
                const InterfacePtr<IDocument> document = project->DM_LogicalDocuments(d);
                const QString path = document ? document->DM_FullPath() : QString();
                if (IsLibraryKind(GetDocumentKindOfFile(path))) add(path, QFileInfo(projectPath).fileName());
            }
        }
    }
    FGrid->expandAll();
    FGrid->setUpdatesEnabled(true);
}

// Rebuilds the path from columns 2 and 0: "C:/Libs/" and "A.SchLib" give "C:/Libs/A.SchLib". A
// true result means that navigation was requested, not that a page was shown.
bool TLibraryManagementForm::OpenRow(QTreeWidgetItem* Row) {
    if (!Row) return false;
    QString folder = Row->text(2);
    if (!folder.endsWith(u'/')) folder += u'/';
    const QString file = folder + Row->text(0);
    // The grid may be older than the disk, so a file deleted or moved since the last fill is
    // refused here.
    if (!QFileInfo(file).isFile()) return false;
    NavigateToDestination(QStringLiteral("JKW://ProjectHome/") + file);
    return true;
}

void RegisterLibraryManagementScene() {
    if (const InterfacePtr<ISceneManager> manager = SceneNavigationProvider())
        manager->RegisterScene(QStringLiteral("LibraryManagement"), &CreateLibraryManagement);
}

// Passes the same name and function as the registration; without a scene manager both calls do
// nothing.
void UnregisterLibraryManagementScene() {
    if (const InterfacePtr<ISceneManager> manager = SceneNavigationProvider())
        manager->UnregisterScene(QStringLiteral("LibraryManagement"), &CreateLibraryManagement);
}

} // namespace atlasdesk
