/*
 * Shows a project's source documents as a sortable list and opens the one that is double-clicked.
 * Construction is cheap: the widgets are made by the first Fill, and the notification handler is
 * registered when the view is first shown with a client present. From then on each showing and
 * each document opening or closing rebuilds the list. Destruction detaches the handler before the
 * form is gone.
 */
#include "atlasdesk/dialogs/Form_ProjectHome.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/projects/Project.h"
#include "platform/Color.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/plugin/forms/RT_FormUtils.h"
#include "rtl/plugin/images/RT_Images.h"

namespace atlasdesk {

// Stands between the client, which deals with a counted handler, and the form, which its parent
// widget may delete at any time. Unregister clears FForm, and later notifications are then
// ignored.
class TProjectForm::THandler : public TInterfacedObject<INotificationHandlerImpl> {
public:
    explicit THandler(TProjectForm* Form)
        : FForm(Form) {}
    void HandleNotification(const InterfacePtr<INotification>& Notification) override {
        if (FForm) FForm->HandleNotification(Notification);
    }
    TProjectForm* FForm;
};

namespace {

enum TColumn { eColumn_Name, eColumn_Kind, eColumn_Location };

// A file without a picture gets an empty icon, so its row is still listed.
QIcon DocumentIcon(const QString& Path) {
    const int32_t index = GetImageIndexForDocument(Path);
    if (index < 0) return QIcon();
    QImage bitmap;
    GetImageListBitmap(index, bitmap);
    if (bitmap.isNull()) return QIcon();
    // The pictures are drawn on fuchsia, which stands for transparent.
    QPixmap picture = QPixmap::fromImage(bitmap);
    picture.setMask(picture.createMaskFromColor(QColor(255, 0, 255)));
    return QIcon(picture);
}

} // namespace

TProjectForm::TProjectForm(TProject& Project, QWidget* Parent)
    : QWidget(Parent)
    , FProject(Project) {
    setObjectName(QStringLiteral("Form_ProjectHome"));
    setWindowTitle(QStringLiteral("Form_ProjectHome"));
}

// Every open project has this view, and most are never shown: a list made for each as it
// opens would make opening projects one by one cost more the more are open (each list's
// timers and layout requests wait, with all the others', for the event loop).
void TProjectForm::MakeWidgets() {
    // Makes repeated calls harmless to the existing list, as Fill calls this each time.
    if (Grid_SourceDocuments) return;
    auto* layout = new QVBoxLayout(this);
    auto* band = new QLabel(QStringLiteral("Project Source Documents"), this);
    band->setObjectName(QStringLiteral("Band_SourceDocuments"));
    band->setFrameShape(QFrame::StyledPanel);
    band->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(band);
    Grid_SourceDocuments = new QTreeWidget(this);
    Grid_SourceDocuments->setObjectName(QStringLiteral("Grid_SourceDocuments"));
    // The labels must stay in the order of TColumn, whose values index the columns here and in
    // OpenRow.
    Grid_SourceDocuments->setHeaderLabels(
        {QStringLiteral("Document Name"), QStringLiteral("Document Type"), QStringLiteral("Location")});
    Grid_SourceDocuments->setRootIsDecorated(false);
    Grid_SourceDocuments->setSortingEnabled(true);
    Grid_SourceDocuments->sortByColumn(eColumn_Name, Qt::AscendingOrder);
    Grid_SourceDocuments->header()->resizeSection(eColumn_Name, 220);
    Grid_SourceDocuments->header()->resizeSection(eColumn_Kind, 180);
    // Rows not selected are drawn on the panel's colour.
    QPalette palette = Grid_SourceDocuments->palette();
    palette.setColor(QPalette::Base, ColorToQColor(GetPanelBackgroundColor()));
    Grid_SourceDocuments->setPalette(palette);
    layout->addWidget(Grid_SourceDocuments, 1);
    connect(Grid_SourceDocuments, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* Row) { OpenRow(Row); });
}

TProjectForm::~TProjectForm() {
    Unregister();
}

// The back pointer is cleared first, so a handler the client still holds cannot reach the form
// even if unregistering fails. Exceptions must not escape, because the destructor calls this. A
// second call finds FHandler empty and returns.
void TProjectForm::Unregister() {
    if (!FHandler) return;
    static_cast<THandler*>(FHandler.Get())->FForm = nullptr;
    try {
        if (const InterfacePtr<IClient> client = Client()) client->UnregisterNotificationHandler(FHandler);
    } catch (...) {
        // A client going away has let go of its handlers already.
    }
    FHandler = nullptr;
}

void TProjectForm::Fill() {
    MakeWidgets();
    Grid_SourceDocuments->setUpdatesEnabled(false);
    // Turns painting back on however Fill is left, an exception included; otherwise the grid would
    // stay frozen.
    struct TRelease {
        QWidget* Grid;
        ~TRelease() { Grid->setUpdatesEnabled(true); }
    } release{Grid_SourceDocuments};
    Grid_SourceDocuments->clear();
    for (TSourceDocument* document : FProject.LogicalDocuments()) {
        if (!document) continue;
        const QFileInfo file(document->FullPath());
        // File name and folder are stored separately, and OpenRow joins these two texts again, so
        // changing what the columns show changes what is opened.
        auto* row = new QTreeWidgetItem(Grid_SourceDocuments, {file.fileName(),
                                                               GetDocumentKindDescriptionOfFile(file.filePath()),
                                                               file.path()});
        row->setIcon(eColumn_Name, DocumentIcon(file.filePath()));
    }
    Grid_SourceDocuments->expandAll();
}

bool TProjectForm::OpenRow(const QTreeWidgetItem* Row) {
    if (!Row) return false;
    QString folder = Row->text(eColumn_Location);
    // A folder at the root already ends with a slash: "/" and "a.txt" give "/a.txt", while "/work"
    // needs one added to give "/work/a.txt".
    if (!folder.endsWith(u'/')) folder += u'/';
    const QString path = folder + Row->text(eColumn_Name);
    // The row may be older than the disk, so a file that has since gone is not sent on.
    if (!QFileInfo(path).isFile()) return false;
    QByteArray parameters = (QStringLiteral("FileName=") + path).toUtf8();
    // Makes the terminator part of the counted size: "FileName=/p/a" is 13 bytes and is sent as
    // 14.
    parameters.append('\0');
    SendProcessMessage(QStringLiteral("Atlasdesk:OpenObject"), parameters.data(), int32_t(parameters.size()),
                       nullptr);
    return true;
}

void TProjectForm::HandleNotification(const InterfacePtr<INotification>& Notification) {
    InterfacePtr<IDocumentNotification> document;
    if (!Notification || !Supports(Notification, document)) return;
    const int32_t code = document->GetCode();
    // The document's project is not checked, so documents of other projects also cause a refill.
    if (code == cDocumentOpening || code == cDocumentClosing) Fill();
}

void TProjectForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomLeft());
    gradient.setColorAt(0, ColorToQColor(GetPanelBackgroundColor()));
    gradient.setColorAt(1, palette().color(QPalette::Dark));
    painter.fillRect(rect(), gradient);
}

void TProjectForm::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // Listens only once shown: a project opened without its view costs no handler.
    if (!FHandler)
        if (const InterfacePtr<IClient> client = Client()) {
            // Kept in FHandler so that later showings do not register again. If there is no client
            // yet, FHandler stays empty and the next showing tries once more.
            FHandler = InterfacePtr<INotificationHandler>(new THandler(this));
            client->RegisterNotificationHandler(FHandler);
        }
    // Refilled on every showing, which also picks up changes from before the handler was
    // registered.
    Fill();
}

} // namespace atlasdesk
