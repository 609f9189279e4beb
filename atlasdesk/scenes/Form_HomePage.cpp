/*
 * Builds the home page in three columns: the account and recent items at the left, a web page over
 * task links in the centre, and software updates with lab features at the right. The constructor
 * makes the widgets, and showing the form fills them. After that, notifications drive the page:
 * portal codes go through ApplySignInState, which picks the links, centre page and caption, while
 * document codes merely set a stale flag that a one-second timer turns into a refresh of the
 * recent items. Once the shutdown flag is set, sign-in changes and timed refreshes stop.
 */
#include "atlasdesk/scenes/Form_HomePage.h"

#include <algorithm>

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/preferences/AccountSettings.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/scenes/SceneProvider.h"
#include "atlasdesk/scenes/WebBrowserFrame.h"
#include "atlasdesk/workspace/Workspace.h"
#include "platform/Color.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/files/Rt_Files.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/plugin/forms/RT_Navigation.h"
#include "rtl/plugin/images/RT_Images.h"
#include "rtl/plugin/server/RT_AbsentModules.h"
#include "rtl/util/RT_Colors.h"
#include "rtl/util/RT_ImageList.h"

namespace atlasdesk {

namespace {

// The maker's pages: the designer's start page shown when signed in, the wiki and the labs.
const char cRemoteHomePage[] = "https://www.varnox.com/designer-home";
const char cWikiPage[] = "https://www.varnox.com/wiki";
const char cLabsPage[] = "https://www.varnox.com/labs";

constexpr int cRowHeight = 18;
constexpr int cLabRowHeight = 32;
constexpr int32_t cImageGroup = 26;
constexpr int32_t cImageUpToDate = 3;
constexpr int32_t cImageUpdate = 204;
constexpr int32_t cImageLabFeature = 206;
// Where a recent row keeps its number in its list (0 for a group row).
constexpr int cNumberRole = Qt::UserRole + 1;

// The number a row of a document open now keeps instead of its place in a recent list.
constexpr int cOpenDocumentNumber = -1;

// The documents of the workspace open in an editor now, projects' and free ones, in the
// workspace's order; project files are not among them, nor the board library's files that
// the devices view opens to read a board's description.
QStringList OpenDocumentPaths() {
    QStringList paths;
    const InterfacePtr<IClient> client = Client();
    TWorkspace* workspace = GetCurrentWorkspace();
    // Without a client or a workspace the list is empty, and the Documents group then shows just
    // what the recent list yields.
    if (!client || !workspace) return paths;
    std::vector<TProject*> projects = workspace->ProjectList();
    // The project of free documents may already be in the project list, so it is added only when
    // the search does not find it. This way its documents are neither missed nor walked twice.
    if (TProject* free = workspace->FreeDocumentsProject();
        free && std::find(projects.begin(), projects.end(), free) == projects.end())
        projects.push_back(free);
    for (TProject* project : projects)
        for (TSourceDocument* document : project->LogicalDocuments()) {
            const QString path = document->FullPath();
            if (IsSystemConstraintFile(path)) continue;
            const InterfacePtr<IServerDocument> open = client->GetDocumentByPath(path);
            // Paths are compared without letter case, so a document met as "Main.SchDoc" and again
            // as "main.schdoc" gives one row, under the spelling met first.
            if (open && !paths.contains(path, Qt::CaseInsensitive)) paths << path;
        }
    return paths;
}

// Caption is the text of the group row and also the key by which a double click finds the group
// again; Kind is what the process messages carry as ObjectKind. Captions must therefore differ, or
// one double click would send two messages.
struct TRecentGroup {
    const char* Caption;
    const char* Kind;
};
const TRecentGroup cRecentGroups[] = {
    {"Documents", "RecentDocument"},
    {"Projects", "RecentProject"},
    {"Workspaces", "RecentWorkspace"},
};

// Target may be a JKW or JKWProcess address or a web page. TaskFlow puts Caption into rich text as
// it stands, so a character such as an ampersand would have to be written as markup.
struct TTaskLink {
    const char* Caption;
    const char* Target;
};
const TTaskLink cPickATask[] = {
    {"Device Management and Connections",
     "JKWProcess://Atlasdesk:OpenObject?ObjectKind=ControlPanel|Index=1"},
    {"Configure", "JKW://SystemConfiguration"},
    {"The Varnox Wiki", cWikiPage},
    {"Documentation Library", "JKW://DocResource"},
    {"Reference Designs and Examples", "JKW://ReferenceDesigns"},
};
const TTaskLink cDesignTasks[] = {
    {"Printed Circuit Board Design", "JKW://PCB_Design"},
    {"FPGA Design and Development", "JKW://FPGA_Design"},
    {"Embedded Software Development", "JKW://EmbeddedSoftware"},
    {"Library Management", "JKW://LibraryManagement"},
    {"Script Development", "JKW://Scripting"},
};

// The result is null without a client or when the client gives no portal, so callers test it
// before use.
InterfacePtr<IJKWVarnoxPortal> Portal() {
    InterfacePtr<IClient> client = Client();
    return client ? client->GetJKWVarnoxPortal() : nullptr;
}

bool PortalSignedIn() {
    InterfacePtr<IJKWVarnoxPortal> portal = Portal();
    return portal && portal->LoggedIn();
}

QIcon ImageIcon(int32_t Index) {
    return MainImageList()->Icon(Index);
}

// A caption bar of the page: its text on a gradient ending in the page's background.
TXPExtPanel* CaptionBar(const QString& Name, const QString& Caption, TColor Background, QWidget* Parent) {
    auto* bar = new TXPExtPanel(Parent);
    bar->setObjectName(Name);
    bar->SetKind(epkGradient);
    bar->SetGradientStyle(gsLeftToRight);
    bar->SetBeginColor(ScaleColor(Background, 0.8));
    bar->SetEndColor(Background);
    bar->setFixedHeight(20);
    auto* text = new QLabel(Caption, bar);
    text->setObjectName(Name + QStringLiteral("_Text"));
    QFont font = text->font();
    font.setBold(true);
    text->setFont(font);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(text);
    return bar;
}

QTreeWidget* PlainList(const QString& Name, QWidget* Parent) {
    auto* list = new QTreeWidget(Parent);
    list->setObjectName(Name);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setIndentation(8);
    list->setColumnCount(1);
    list->setFrameShape(QFrame::NoFrame);
    // The style sheet below gives the rows one fixed height, which is what makes it valid for Qt
    // to measure a single row and use that for the rest.
    list->setUniformRowHeights(true);
    list->setIconSize(QSize(16, 16));
    list->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(cRowHeight));
    // Selection does not show: the highlight is the list's own colours.
    QPalette palette = list->palette();
    palette.setColor(QPalette::Highlight, palette.color(QPalette::Base));
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    list->setPalette(palette);
    return list;
}

// A heading with its separator line: one pixel high in the second row, over the left half,
// from grey to the box's colour.
class TTaskHeading : public QWidget {
public:
    TTaskHeading(const QString& Name, const QString& Caption, QWidget* Parent)
        : QWidget(Parent) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 4, 0, 0);
        layout->setSpacing(0);
        auto* text = new QLabel(Caption, this);
        QFont font = text->font();
        font.setBold(true);
        text->setFont(font);
        layout->addWidget(text);
        auto* box = new QWidget(this);
        box->setObjectName(Name);
        box->setFixedHeight(3);
        box->installEventFilter(this);
        layout->addWidget(box);
    }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // The filter is installed on the box alone, so Watched is that widget and the cast holds.
        // Events other than painting go on to the box untouched.
        if (Event->type() != QEvent::Paint) return false;
        auto* box = static_cast<QWidget*>(Watched);
        QPainter painter(box);
        QLinearGradient gradient(0, 0, box->width() / 2.0, 0);
        gradient.setColorAt(0, QColor(0x80, 0x80, 0x80));
        gradient.setColorAt(1, box->palette().color(QPalette::Window));
        painter.fillRect(QRect(0, 1, box->width() / 2, 1), gradient);
        // Without this the box's own paint handler would run after the line is drawn. For a box
        // 200 pixels wide the line covers x 0 to 99, and the gradient reaches the background
        // colour at 100, so the line fades out with no visible end.
        return true;
    }
};

// The links of a task group flowing over as many lines as the width needs.
QLabel* TaskFlow(const QString& Name, const TTaskLink (&Links)[5], QWidget* Parent) {
    // The parameter is a reference to an array of exactly five links, so a table that gains or
    // loses a row does not compile until the size here is changed too. The target is escaped
    // because it stands inside a quoted attribute.
    QStringList anchors;
    for (const TTaskLink& link : Links)
        anchors << QStringLiteral("<a href=\"%1\">%2</a>")
                       .arg(QString::fromLatin1(link.Target).toHtmlEscaped(), QLatin1String(link.Caption));
    auto* flow = new QLabel(anchors.join(QStringLiteral("&nbsp;&nbsp;&nbsp; ")), Parent);
    flow->setObjectName(Name);
    flow->setTextFormat(Qt::RichText);
    flow->setWordWrap(true);
    // If this were on, the label would open addresses itself and not report the click. With it
    // off, linkActivated is sent for web pages and program addresses alike, and
    // NavigateToDestination handles both.
    flow->setOpenExternalLinks(false);
    QObject::connect(flow, &QLabel::linkActivated, flow,
                     [](const QString& Target) { NavigateToDestination(Target); });
    return flow;
}

HRESULT CreateHomePage(const QString&, IExternalForm** View) noexcept {
    return MakeSceneView<THomePageForm>(View);
}

} // namespace

// ---- THomePageLink

THomePageLink::THomePageLink(const QString& AName, const QString& ACaption, const QString& ATarget,
                             QWidget* Parent)
    : QLabel(Parent)
    , Target(ATarget)
    , FCaption(ACaption) {
    setObjectName(AName);
    setCursor(Qt::PointingHandCursor);
    UpdateText();
}

void THomePageLink::SetCaption(const QString& ACaption) {
    FCaption = ACaption;
    UpdateText();
}

// The label's text may hold markup, so the plain caption is kept in FCaption and the text is made
// anew from it when the caption or the enabled state changes. The underline marks a link that can
// be clicked.
void THomePageLink::UpdateText() {
    setText(isEnabled() ? QStringLiteral("<u>%1</u>").arg(FCaption.toHtmlEscaped())
                        : FCaption.toHtmlEscaped());
}

void THomePageLink::changeEvent(QEvent* Event) {
    // A call of setEnabled that changes the state ends up here, so ApplySignInState can switch a
    // link on or off without setting its text again.
    if (Event->type() == QEvent::EnabledChange) UpdateText();
    QLabel::changeEvent(Event);
}

// A handler takes precedence over the target: a link with OnClick runs it and stops there, and one
// without navigates. The enabled test covers direct calls, which Qt's blocking of mouse input to
// disabled widgets does not reach.
void THomePageLink::Click() {
    if (!isEnabled()) return;
    if (OnClick) {
        OnClick();
        return;
    }
    NavigateLinkOrSayWhy(FCaption, Target, QStringLiteral("Home"));
}

void THomePageLink::mouseReleaseEvent(QMouseEvent* Event) {
    QLabel::mouseReleaseEvent(Event);
    // The release must fall within the label, so pressing on a link and dragging away cancels the
    // click. The click comes last because its handler may change this very link, as signing in
    // does.
    if (Event->button() == Qt::LeftButton && rect().contains(Event->position().toPoint())) Click();
}

// ---- TLabFeatureControls

TLabFeatureControls::TLabFeatureControls(const QString& AIdentifier, QLabel* AImage, QCheckBox* ACheckBox)
    : Identifier(AIdentifier)
    , Image(AImage)
    , CheckBox(ACheckBox) {}

// The row owns its two widgets although they also have a Qt parent. Deleting a widget takes it out
// of its parent, so the parent does not delete it again. This needs the rows to go before the
// parent, which holds both when the list is cleared and when the form's members are destroyed
// ahead of its child widgets.
TLabFeatureControls::~TLabFeatureControls() {
    delete Image;
    delete CheckBox;
}

// ---- THomePageForm

THomePageForm::THomePageForm(QWidget* Owner)
    : TSceneForm(Owner, QStringLiteral("THomePageForm"))
    , FRemoteHomePageAddress(QLatin1String(cRemoteHomePage))
    , FLocalHomePageFile(SpecialFolder_VarnoxSystemNavPages() + QStringLiteral("HomePage.html")) {
    setObjectName(QStringLiteral("HomePageForm"));
    setWindowTitle(QStringLiteral("Home"));
    resize(1200, 800);
    // The widgets must exist before the first show event or notification, since the handlers use
    // them without testing for null.
    BuildForm();
}

THomePageForm::~THomePageForm() = default;

void THomePageForm::BuildForm() {
    const TColor background = BackgroundColor();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* top = new TXPExtPanel(this);
    top->setObjectName(QStringLiteral("Panel_TopGradient"));
    top->SetKind(epkGradient);
    top->SetGradientStyle(gsLeftToRight);
    ShadeTopGradient(top, background);
    top->setFixedHeight(56);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(12, 0, 12, 0);
    FTopCaption = new QLabel(QStringLiteral("NOT SIGNED IN"), top);
    FTopCaption->setObjectName(QStringLiteral("Label_TopCaption"));
    QFont captionFont(QStringLiteral("Arial Narrow"), 16, QFont::Bold);
    FTopCaption->setFont(captionFont);
    topLayout->addStretch(1);
    topLayout->addWidget(FTopCaption);
    root->addWidget(top);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 8, 8, 8);
    body->setSpacing(8);
    root->addLayout(body, 1);

    // My Account and Recent Items.
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("Panel_Left"));
    left->setFixedWidth(230);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(
        CaptionBar(QStringLiteral("Caption_MyAccount"), QStringLiteral(" My Account"), background, left));
    FSignIn = new THomePageLink(QStringLiteral("Label_SignIn"), QStringLiteral("Sign In"), QString(), left);
    // The link has no target, so the handler does all the work. ApplySignInState changes the
    // caption between Sign In and Sign Out, and the same handler serves both.
    FSignIn->OnClick = [this] { Label_SignInClick(); };
    leftLayout->addWidget(FSignIn);
    leftLayout->addWidget(new THomePageLink(
        QStringLiteral("Label_AccountPreferences"), QStringLiteral("Account Preferences"),
        QStringLiteral("JKWProcess://Client:SetupPreferences?Server=Atlasdesk|PageName=AccountManagement"),
        left));
    // The account's records (its cases, events, training and design items) come from the
    // portal cache: without it the link says what Sign In says.
    auto* accountMore = new THomePageLink(QStringLiteral("Label_MyAccountMore"), QStringLiteral("more..."),
                                          QStringLiteral("JKW://MyAccount"), left);
    // The lambda is held by the link it captures, so the pointer lives no longer than the link
    // does. The target is read at the time of the click.
    accountMore->OnClick = [accountMore] {
        if (!Portal()) {
            ShowAbsentModule(QStringLiteral("VarnoxPortalCache"),
                             QStringLiteral("Showing your portal account's records"));
            return;
        }
        NavigateLinkOrSayWhy(QStringLiteral("more..."), accountMore->Target, QStringLiteral("Home"));
    };
    leftLayout->addWidget(accountMore);
    FForgottenPassword = new THomePageLink(QStringLiteral("Label_ForgottenPassword"),
                                           QStringLiteral("Forgotten password?"), QString(), left);
    FForgottenPassword->OnClick = [this] { Label_ForgottenPasswordClick(); };
    leftLayout->addWidget(FForgottenPassword);
    FCreateAccount =
        new THomePageLink(QStringLiteral("Label_CreateAccount"), QStringLiteral("Create Account"),
                          QStringLiteral("JKW://CreateAccount"), left);
    FCreateAccount->hide();
    leftLayout->addWidget(FCreateAccount);
    leftLayout->addSpacing(8);
    leftLayout->addWidget(
        CaptionBar(QStringLiteral("Caption_RecentItems"), QStringLiteral(" Recent Items"), background, left));
    FRecentItems = PlainList(QStringLiteral("List_RecentItems"), left);
    // The hidden second column holds the full path while the first shows the file name. The
    // double-click handler reads the path from there for a document that is open now.
    FRecentItems->setColumnCount(2);
    FRecentItems->setColumnHidden(1, true);
    connect(FRecentItems, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* Item) { List_RecentItemsDblClick(Item); });
    leftLayout->addWidget(FRecentItems, 1);
    leftLayout->addWidget(new THomePageLink(
        QStringLiteral("Label_RecentMore"), QStringLiteral("more..."),
        QStringLiteral("JKWProcess://Atlasdesk:OpenObject?ObjectKind=RecentDocument"), left));
    body->addWidget(left);

    // The page in the centre, the task links below it.
    auto* centre = new QVBoxLayout;
    FWebBrowserFrame = new TWebBrowserFrame(this);
    centre->addWidget(FWebBrowserFrame, 1);
    auto* tasks = new QWidget(this);
    tasks->setObjectName(QStringLiteral("Panel_TasksBody"));
    auto* tasksLayout = new QVBoxLayout(tasks);
    tasksLayout->setContentsMargins(0, 0, 0, 0);
    tasksLayout->addWidget(
        CaptionBar(QStringLiteral("Caption_Tasks"), QStringLiteral(" Tasks"), background, tasks));
    tasksLayout->addWidget(
        new TTaskHeading(QStringLiteral("Box_Tasks1"), QStringLiteral("Pick A Task"), tasks));
    tasksLayout->addWidget(TaskFlow(QStringLiteral("Flow_PickATask"), cPickATask, tasks));
    tasksLayout->addWidget(
        new TTaskHeading(QStringLiteral("Box_Tasks2"), QStringLiteral("Design Tasks"), tasks));
    tasksLayout->addWidget(TaskFlow(QStringLiteral("Flow_DesignTasks"), cDesignTasks, tasks));
    centre->addWidget(tasks);
    body->addLayout(centre, 1);

    // Software Updates and Varnox Labs.
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("Panel_Right"));
    right->setFixedWidth(230);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(CaptionBar(QStringLiteral("Caption_SoftwareUpdates"),
                                      QStringLiteral(" Software Updates"), background, right));
    FUpdatesInfo = new QLabel(right);
    FUpdatesInfo->setObjectName(QStringLiteral("Label_UpdatesInfo"));
    FUpdatesInfo->setWordWrap(true);
    // A host that names no product and version gets no line rather than " is currently installed.".
    if (InterfacePtr<IClient> client = Client(); client && !client->GetProductName().isEmpty())
        FUpdatesInfo->setText(QStringLiteral("%1 %2 is currently installed.")
                                  .arg(client->GetProductName(), client->GetVersion()));
    rightLayout->addWidget(FUpdatesInfo);
    rightLayout->addWidget(new THomePageLink(
        QStringLiteral("Label_UpdatePreferences"), QStringLiteral("Varnox Web Update Preferences"),
        QStringLiteral("JKWProcess://Client:SetupPreferences?Server=Atlasdesk|PageName=VarnoxUpdate"),
        right));
    FUpdates = PlainList(QStringLiteral("List_Updates"), right);
    rightLayout->addWidget(FUpdates, 1);
    rightLayout->addWidget(new THomePageLink(QStringLiteral("Label_UpdatesMore"), QStringLiteral("more..."),
                                             QStringLiteral("JKW://CheckForUpdates"), right));
    rightLayout->addSpacing(8);
    rightLayout->addWidget(
        CaptionBar(QStringLiteral("Caption_VarnoxLabs"), QStringLiteral(" Varnox Labs"), background, right));
    rightLayout->addWidget(new QLabel(QStringLiteral("Features available for preview"), right));
    FLabsBody = new QScrollArea(right);
    FLabsBody->setObjectName(QStringLiteral("ScrollBox_LabsBody"));
    FLabsBody->setFrameShape(QFrame::NoFrame);
    auto* labsRows = new QWidget(FLabsBody);
    labsRows->setObjectName(QStringLiteral("ScrollBox_LabsBody_Rows"));
    FLabsBody->setWidget(labsRows);
    // The rows widget follows the size of the viewport but does not shrink below its minimum
    // height. BuildLabFeatures sets that minimum, which is what makes the box scroll when the rows
    // are taller than it.
    FLabsBody->setWidgetResizable(true);
    rightLayout->addWidget(FLabsBody, 1);
    rightLayout->addWidget(new THomePageLink(QStringLiteral("Label_LabsMore"), QStringLiteral("more..."),
                                             QLatin1String(cLabsPage), right));
    body->addWidget(right);

    FRefreshTimer = new QTimer(this);
    FRefreshTimer->setObjectName(QStringLiteral("Timer_Refresh"));
    // A tick does no work unless a notification has set the stale flag, so a burst of document
    // notifications between two ticks costs one refresh.
    FRefreshTimer->setInterval(1000);
    connect(FRefreshTimer, &QTimer::timeout, this, [this] { Timer_RefreshTimer(); });
    FRefreshTimer->start();
}

// The lists are filled on showing and not in the constructor, so changes made while the page was
// hidden are picked up. RefreshSignInState also sets the links, the centre page and the caption,
// so a newly shown page does not wait for a portal notification.
void THomePageForm::showEvent(QShowEvent* Event) {
    RefreshRecentItems();
    BuildLabFeatures();
    RefreshRecentItems();
    RequestUpdatesList();
    RefreshSignInState();
    TSceneForm::showEvent(Event);
}

void THomePageForm::DoRefresh() {
    RefreshRecentItems();
}

void THomePageForm::RefreshRecentItems() {
    // Painting is off while the list is emptied and refilled, so a half-filled list is not drawn.
    // A return added between here and the matching call at the end would leave the list without
    // updates.
    FRecentItems->setUpdatesEnabled(false);
    FRecentItems->clear();
    InterfacePtr<IClient> client = Client();
    InterfacePtr<IProcessLauncher> launcher;
    // Without a client, or if it offers no launcher, the pointer stays null: the group rows are
    // still made, but the numbered queries are skipped.
    if (client) Supports(client, launcher);
    for (const TRecentGroup& group : cRecentGroups) {
        auto* groupRow = new QTreeWidgetItem(FRecentItems, {QLatin1String(group.Caption)});
        groupRow->setIcon(0, ImageIcon(cImageGroup));
        QFont bold = groupRow->font(0);
        bold.setBold(true);
        groupRow->setFont(0, bold);
        groupRow->setData(0, cNumberRole, 0);
        // The documents open now come first: one opened a moment ago is the most recent of
        // all, though the recent list takes it only when it closes.
        if (QLatin1String(group.Kind) == QLatin1String("RecentDocument"))
            for (const QString& path : OpenDocumentPaths()) {
                auto* row = new QTreeWidgetItem(groupRow, {QFileInfo(path).fileName(), path});
                row->setIcon(0, ImageIcon(GetImageIndexForDocument(path)));
                row->setToolTip(0, path + QStringLiteral(" (open)"));
                row->setData(0, cNumberRole, cOpenDocumentNumber);
            }
        // The recent entries are read by asking the open command for its state, not by running it.
        // The Index goes from 1 to 9 under the group's kind, for example
        // "ObjectKind=RecentProject|Index=3", and the caption that comes back names the file.
        for (int n = 1; launcher && n <= 9; ++n) {
            QByteArray process("Atlasdesk:OpenObject");
            QByteArray parameters =
                QStringLiteral("ObjectKind=%1|Index=%2").arg(QLatin1String(group.Kind)).arg(n).toUtf8();
            // The call gets these buffers as plain character arrays. They start filled with zeros
            // and are read up to the first zero, so a call that writes nothing leaves an empty
            // caption, which is skipped below.
            QByteArray caption(1024, '\0'), image(1024, '\0');
            LongBool enabled = 0, checked = 0, visible = 0;
            launcher->GetCommandState(process.data(), parameters.data(), nullptr, enabled, checked, visible,
                                      caption.data(), image.data());
            const QString text = QString::fromUtf8(caption.constData());
            // A gap does not end the loop. If entry 2 is disabled, the rows keep the numbers 1 and
            // 3, which must stay the command's own Index values for a double click to open the
            // right entry.
            if (!enabled || !visible || text.isEmpty()) continue;
            // The path is what follows the first blank: "2 /work/My Board.PrjPcb" gives "/work/My
            // Board.PrjPcb", and later blanks stay part of the path.
            const qsizetype blank = text.indexOf(u' ');
            const QString path = blank < 0 ? QString() : text.mid(blank + 1);
            auto* row = new QTreeWidgetItem(groupRow, {QFileInfo(path).fileName(), path});
            row->setIcon(0, ImageIcon(GetImageIndexForDocument(path)));
            row->setToolTip(0, path);
            row->setData(0, cNumberRole, n);
        }
    }
    FRecentItems->expandAll();
    FRecentItems->setUpdatesEnabled(true);
}

void THomePageForm::List_RecentItemsDblClick(QTreeWidgetItem* Item) {
    // Group rows are the top level and have no parent, so a double click on one opens nothing.
    if (!Item || !Item->parent()) return;
    const int number = Item->data(0, cNumberRole).toInt();
    if (number == cOpenDocumentNumber) {
        SendProcessMessageToCurrentView(QStringLiteral("Atlasdesk:OpenObject"),
                                        QStringLiteral("ObjectKind=FileName|FileName=") + Item->text(1));
        return;
    }
    // The row itself knows just its number; the kind is found through the caption of the group row
    // above it. A row numbered 4 under "Projects" sends "ObjectKind=RecentProject|Index=4".
    const QString group = Item->parent()->text(0);
    for (const TRecentGroup& recent : cRecentGroups)
        if (group == QLatin1String(recent.Caption))
            SendProcessMessageToCurrentView(
                QStringLiteral("Atlasdesk:OpenObject"),
                QStringLiteral("ObjectKind=%1|Index=%2").arg(QLatin1String(recent.Kind)).arg(number));
}

// This starts the retrieval and does not wait for the result. HandleNotification calls
// FillUpdatesList when the client reports that the list has been retrieved.
void THomePageForm::RequestUpdatesList() {
    FUpdates->clear();
    InterfacePtr<IClient> client = Client();
    if (InterfacePtr<IUpdatesManager> updates = client ? client->GetUpdatesManager() : nullptr)
        updates->RetrieveAvailableUpdatesList();
}

void THomePageForm::FillUpdatesList() {
    FUpdates->clear();
    const auto addRow = [this](const QString& Text, int32_t Image) {
        auto* row = new QTreeWidgetItem(FUpdates, {Text});
        row->setIcon(0, ImageIcon(Image));
    };
    // The sign-in test comes first, so a signed-out page says that the list is unavailable even if
    // the manager still holds lines. When signed in, a missing manager leaves the list empty.
    if (!PortalSignedIn()) {
        addRow(QStringLiteral("List of updates is unavailable"), cImageUpToDate);
        return;
    }
    InterfacePtr<IClient> client = Client();
    InterfacePtr<IUpdatesManager> updates = client ? client->GetUpdatesManager() : nullptr;
    if (!updates) return;
    // The manager gives one update a line. Splitting "A\r\nB\r\n" leaves "A\r", "B\r" and an empty
    // piece; the carriage returns are cut first and then the empty pieces at the end, so A and B
    // remain. In the other order a last line of just a carriage return would count as an update.
    // An empty answer ends with no lines, which is shown as up to date.
    QStringList lines = updates->GetAvailableUpdatesList().split(QStringLiteral("\n"));
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty()) {
        addRow(QStringLiteral("Your system is up to date"), cImageUpToDate);
    } else if (lines.first() == QString(QChar(1))) {
        // A first line that is just the character with code 1 is taken as a marker for a list that
        // could not be had, and not as the name of an update.
        addRow(QStringLiteral("List of updates is unavailable"), cImageUpToDate);
    } else {
        // Five updates show as the first three and a row of dots; exactly three show without the
        // dots.
        for (int i = 0; i < qMin(3, int(lines.size())); ++i)
            addRow(lines[i], cImageUpdate);
        if (lines.size() > 3) addRow(QStringLiteral("..."), cImageUpdate);
    }
}

void THomePageForm::BuildLabFeatures() {
    // Clearing deletes the old rows' widgets too, so showing the page again does not stack new
    // rows over them. It comes before the test for the manager, so without one the box is empty.
    FLabFeatures.clear();
    QWidget* rows = FLabsBody->widget();
    InterfacePtr<IClient> client = Client();
    InterfacePtr<ILabsManager> labs = client ? client->GetLabsManager() : nullptr;
    if (!labs) return;
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int count = labs->GetFeatureCount();
    QPixmap picture(MainImageList()->Width(), MainImageList()->Height());
    picture.fill(palette().color(QPalette::Window));
    {
        // The inner block ends the painter before the labels take the pixmap. One picture, drawn
        // over the window colour, serves all rows.
        QPainter painter(&picture);
        MainImageList()->Draw(painter, 0, 0, cImageLabFeature);
    }
    for (int i = 0; i < count; ++i) {
        QString identifier, caption;
        int32_t state = 0;
        labs->GetFeature(i, identifier, caption, state);
        auto* image = new QLabel(rows);
        image->setGeometry(0, i * cLabRowHeight, 18, cLabRowHeight);
        image->setAlignment(Qt::AlignCenter);
        image->setPixmap(picture);
        auto* box = new QCheckBox(caption, rows);
        box->setObjectName(QStringLiteral("CheckBox_Lab%1").arg(i));
        // Rows are placed by hand, so the one with index 2 starts at 2 * 32 = 64. With a viewport
        // 230 wide and a scroll bar of 16, the check box gets 230 - 16 - 18 = 196 pixels, and 40
        // is the least it gets in a narrow viewport. Room for the scroll bar is kept whether or
        // not it shows.
        box->setGeometry(18, i * cLabRowHeight, qMax(40, FLabsBody->viewport()->width() - scrollBar - 18),
                         cLabRowHeight);
        box->setChecked(state == 1);
        // The clicked signal is not sent by setChecked, so setting the box from code, here or in
        // LabFeatureClick, does not call the handler again. The captured index matches the row's
        // place in FLabFeatures, which is filled in the same order.
        connect(box, &QCheckBox::clicked, this, [this, i] { LabFeatureClick(i); });
        // Widgets added to a parent that is already visible stay hidden until they are shown.
        image->show();
        box->show();
        FLabFeatures.push_back(std::make_unique<TLabFeatureControls>(identifier, image, box));
    }
    rows->setMinimumHeight(count * cLabRowHeight);
}

void THomePageForm::LabFeatureClick(int Index) {
    if (Index < 0 || Index >= int(FLabFeatures.size())) return;
    TLabFeatureControls& feature = *FLabFeatures[size_t(Index)];
    InterfacePtr<IClient> client = Client();
    InterfacePtr<ILabsManager> labs = client ? client->GetLabsManager() : nullptr;
    if (!labs) return;
    // Qt has already flipped the box when this runs, so for a signed-in user its new state is what
    // goes to the manager.
    if (PortalSignedIn()) {
        labs->SetFeatureState(feature.Identifier, feature.CheckBox->isChecked());
        return;
    }
    // Signed out, the flip is undone from the state the manager holds, and the message is worded
    // from the restored box. For an active feature the click cleared the box; it is checked again,
    // and the user reads that the feature can only be deactivated when signed in.
    feature.CheckBox->setChecked(labs->GetFeatureState(feature.Identifier) == 1);
    ShowInfo(QStringLiteral("Lab feature can only be %1 if you're signed in.")
                 .arg(feature.CheckBox->isChecked() ? QStringLiteral("deactivated")
                                                    : QStringLiteral("activated")));
}

// A finished sign-in is tested before one in progress, and having no portal counts as not signed
// in. A failed sign-in and a password reset cannot be found this way; those states come from
// portal notifications.
void THomePageForm::RefreshSignInState() {
    InterfacePtr<IJKWVarnoxPortal> portal = Portal();
    if (portal && portal->LoggedIn())
        ApplySignInState(eHomeSignIn_SignedIn);
    else if (portal && portal->LoggingIn())
        ApplySignInState(eHomeSignIn_SigningIn);
    else
        ApplySignInState(eHomeSignIn_NotSignedIn);
}

void THomePageForm::ShowCentrePage(const QString& Address) {
    FWebBrowserFrame->Navigate(Address.startsWith(u'/') ? QUrl::fromLocalFile(Address).toString() : Address);
}

void THomePageForm::ApplySignInState(int32_t State) {
    if (FShuttingDown) return;
    InterfacePtr<IJKWVarnoxPortal> portal = Portal();
    // A greyed link says why as its tool tip.
    const QString offline =
        QStringLiteral("Not connected to the portal: choose to connect in Preferences, Account Management");
    // The choice not to connect outranks the state: the links are greyed, the local page is shown
    // and the name is forgotten, whatever State says. State is still stored, while
    // UpdateTopCaption tests the same choice and shows "Disconnected".
    if (GetConnectChoice() != eConnect) {
        FSignIn->SetCaption(QStringLiteral("Sign In"));
        FSignIn->setEnabled(false);
        FSignIn->setToolTip(offline);
        FForgottenPassword->setEnabled(false);
        FForgottenPassword->setToolTip(offline);
        FCreateAccount->setEnabled(false);
        FUserName.clear();
        ShowCentrePage(FLocalHomePageFile);
        RefreshRecentItems();
        FillUpdatesList();
        FSignInState = State;
        UpdateTopCaption();
        return;
    }
    // The two passing states, signing in and resetting the password, clear this. They leave the
    // lists and the centre page alone until an outcome arrives.
    bool refresh = true;
    switch (State) {
    case eHomeSignIn_SignedIn:
        FSignIn->SetCaption(QStringLiteral("Sign Out"));
        FSignIn->setEnabled(true);
        FSignIn->setToolTip(QString());
        FForgottenPassword->setEnabled(false);
        FForgottenPassword->setToolTip(QStringLiteral("Signed in already"));
        FCreateAccount->setEnabled(false);
        FUserName = portal ? portal->FullName() : QString();
        ShowCentrePage(FRemoteHomePageAddress);
        break;
    case eHomeSignIn_NotSignedIn:
    case eHomeSignIn_Failed:
        FSignIn->SetCaption(QStringLiteral("Sign In"));
        FSignIn->setEnabled(true);
        FSignIn->setToolTip(QString());
        FForgottenPassword->setEnabled(true);
        FForgottenPassword->setToolTip(QString());
        FCreateAccount->setEnabled(true);
        // The caption for a failed sign-in uses the portal's user name, where success uses the
        // full name. A plain signed-out state leaves FUserName alone, since its caption does not
        // show a name.
        if (State == eHomeSignIn_Failed) FUserName = portal ? portal->UserName() : QString();
        ShowCentrePage(FLocalHomePageFile);
        break;
    case eHomeSignIn_ResettingPassword:
        FSignIn->setEnabled(false);
        FSignIn->setToolTip(QStringLiteral("The password is being reset"));
        FForgottenPassword->setEnabled(false);
        FForgottenPassword->setToolTip(QStringLiteral("The password is being reset"));
        refresh = false;
        break;
    case eHomeSignIn_SigningIn:
        FSignIn->setEnabled(false);
        FSignIn->setToolTip(QStringLiteral("Signing in"));
        FForgottenPassword->setEnabled(false);
        FForgottenPassword->setToolTip(QStringLiteral("Signing in"));
        FCreateAccount->setEnabled(false);
        refresh = false;
        break;
    default:
        // HandleNotification passes portal codes on without checking them against the states. One
        // that is not listed above changes neither the links nor FSignInState.
        UpdateTopCaption();
        return;
    }
    // The state must be stored before UpdateTopCaption runs, because the caption is made from
    // FSignInState and FUserName and not from the argument.
    FSignInState = State;
    if (refresh) {
        RefreshRecentItems();
        FillUpdatesList();
    }
    UpdateTopCaption();
}

void THomePageForm::UpdateTopCaption() {
    if (GetConnectChoice() != eConnect) {
        FTopCaption->setText(QStringLiteral("Disconnected"));
        return;
    }
    switch (FSignInState) {
    case eHomeSignIn_SignedIn:
        FTopCaption->setText(FUserName + QStringLiteral(" is signed in."));
        break;
    case eHomeSignIn_NotSignedIn:
        FTopCaption->setText(QStringLiteral("Not signed in"));
        break;
    case eHomeSignIn_Failed:
        FTopCaption->setText(FUserName + QStringLiteral(" could not be signed in."));
        break;
    case eHomeSignIn_ResettingPassword:
        FTopCaption->setText(QStringLiteral("Resetting password."));
        break;
    case eHomeSignIn_SigningIn:
        FTopCaption->setText(QStringLiteral("Signing in..."));
        break;
    default:
        break;
    }
}

void THomePageForm::Label_SignInClick() {
    InterfacePtr<IJKWVarnoxPortal> portal = Portal();
    if (!portal) {
        ShowAbsentModule(QStringLiteral("VarnoxPortalCache"), QStringLiteral("Signing in to the portal"));
        return;
    }
    // The passing state is applied before the portal is called, so an outcome notified during
    // Login or Logout comes after it and stays on the page; the other order would overwrite it. It
    // also disables the link, which prevents a second click in the meantime.
    ApplySignInState(eHomeSignIn_SigningIn);
    if (portal->LoggedIn())
        portal->Logout();
    else
        portal->Login(QString(), QString(), 0);
}

void THomePageForm::Label_ForgottenPasswordClick() {
    InterfacePtr<IJKWVarnoxPortal> portal = Portal();
    if (!portal) {
        ShowAbsentModule(QStringLiteral("VarnoxPortalCache"),
                         QStringLiteral("Resetting the portal password"));
        return;
    }
    // The session is ended before the reset is asked for. Nothing on the page is changed here; it
    // follows the codes that arrive through HandleNotification.
    portal->Logout();
    portal->ResetPassWord();
}

// The interface tests follow one another without excluding each other, so a notification that
// supports several of them is handled for each. The base class gets the notification first, even a
// null one.
void THomePageForm::HandleNotification(const InterfacePtr<INotification>& Notification) {
    TSceneForm::HandleNotification(Notification);
    if (!Notification) return;
    InterfacePtr<ISystemNotification> system;
    if (Supports(Notification, system) && system->GetCode() == cWebUpdatePreferencesChanged)
        RefreshSignInState();
    InterfacePtr<IDocumentNotification> document;
    if (!FRecentItemsStale && Supports(Notification, document)) {
        const int32_t code = document->GetCode();
        // Codes 0 to 2 just mark the list, and the timer does the refresh at its next tick. Once
        // the list is marked, further document notifications are not examined until the timer
        // clears the flag.
        if (code >= 0 && code <= 2) FRecentItemsStale = true;
    }
    InterfacePtr<IViewNotification> view;
    if (!FShuttingDown && Supports(Notification, view)) {
        // Nothing here resets the shutdown flag. From then on ApplySignInState and the timer
        // handler return at once, and view notifications are no longer examined.
        if (view->GetCode() == cApplicationShutdownStarted)
            FShuttingDown = true;
        else if (view->GetCode() == cAvailableUpdatesListRetrieved)
            FillUpdatesList();
    }
    InterfacePtr<IVarnoxPortalNotification> portal;
    if (Supports(Notification, portal)) {
        // Codes other than the changed connection choice are used directly as sign-in states, so
        // the numbers of the notification and the eHomeSignIn values must agree.
        if (portal->GetCode() == cConnectWithVarnoxChanged)
            RefreshSignInState();
        else
            ApplySignInState(portal->GetCode());
    }
}

void THomePageForm::Timer_RefreshTimer() {
    if (FShuttingDown || !FRecentItemsStale) return;
    // The timer stands still while the list is rebuilt, so the next tick comes a full interval
    // after even a slow refresh. The flag is cleared before the refresh and not after it, so a
    // document notification that arrives meanwhile marks the list again instead of being lost.
    FRefreshTimer->stop();
    FRecentItemsStale = false;
    DoRefresh();
    FRefreshTimer->start();
}

// Without a scene manager this does nothing. The name and creator given here are repeated in the
// removal below and have to stay the same in both.
void RegisterHomePage() {
    if (const InterfacePtr<ISceneManager> manager = SceneNavigationProvider())
        manager->RegisterScene(QStringLiteral("Home"), &CreateHomePage);
}

void UnregisterHomePage() {
    if (const InterfacePtr<ISceneManager> manager = SceneNavigationProvider())
        manager->UnregisterScene(QStringLiteral("Home"), &CreateHomePage);
}

} // namespace atlasdesk
