/*
 * Builds and runs a wizard that sends parts of a release either to a workspace or to an Amazon S3,
 * FTP or WebDAV target. The constructor creates the five pages and restores the saved choices;
 * after that PageChanging drives the work. Entering the method page creates a Distributor for the
 * chosen destination, the two grid pages let it collect and show its items, and the move to the
 * last page runs the source phase and then the bill of materials phase. The three GUID members
 * mirror the workspace controls and decide whether Next is available. Closing through the wizard's
 * buttons saves the choices, with passwords going to the keyring instead of the options file.
 */
#include "atlasdesk/releases/Form_ReleaseDistributorWizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "atlasdesk/outputs/PublishSettings.h"
#include "atlasdesk/releases/ReleaseDistributor.h"
#include "atlasdesk/releases/ReleaseDistributorLedgerkeep.h"
#include "atlasdesk/releases/ReleaseDistributorUpload.h"
#include "atlasdesk/releases/ReleaseJournal.h"
#include "atlasdesk/releases/ReleaseWizardFrame.h"
#include "platform/SecretStore.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/widgets/XPTreeList.h"
#include "rtl/idl/HostServiceInterfaces.h"
#include "rtl/idl/WorkspaceInterfaces.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/server/RT_AbsentModules.h"

namespace atlasdesk {

// Keyring entries are looked up by this service name plus the setting's key, so a changed text
// would no longer find passwords stored under the old one.
const QString cDistributorSecretService = QStringLiteral("Varnox Release Distribution");

namespace {

const QString cDistributorSection = QStringLiteral("ReleaseDistributorWizard");
// Names the options set for both the reader and the writer; the section above is used inside it.
// LoadSettings and SaveSettings must agree on both.
const QString cDistributorOptions = QStringLiteral("Atlasdesk");
// These four texts are at once the entries of the destination list, the values the code compares
// against and what is saved under "Destination". After a change of text, a saved choice is no
// longer found in the list and the default stays selected.
const QString cLedgerkeep = QStringLiteral("Ledgerkeep");
const QString cAmazonS3 = QStringLiteral("Amazon S3");
const QString cFTP = QStringLiteral("FTP");
const QString cWebDAV = QStringLiteral("WebDAV");
const char* const cProtectedKeys[] = {"AmazonS3SecretKey", "FTPPassword", "WebDAVPassword"};

// Returns the same pointer it was given, so a widget can be created, named and assigned in one
// expression. BuildMethodPage later finds its test buttons by object name.
template <class T> T* DistributorNamed(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

// The edit is created without a parent; addRow hands it to the widget the form layout is installed
// on, which then owns it.
QLineEdit* LabelledEdit(QFormLayout* Form, const char* Name, const QString& Caption, bool Masked = false) {
    auto* edit = DistributorNamed(new QLineEdit, Name);
    if (Masked) edit->setEchoMode(QLineEdit::Password);
    Form->addRow(Caption, edit);
    return edit;
}

// Gives null when there is no client, which the callers take as having no stored options.
InterfacePtr<IOptionsManager> DistributorOptionsManager() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetOptionsManager() : nullptr;
}

// Gives null when there is no client; SignedIn and RefreshSignInState treat that as not signed in.
InterfacePtr<IJKWVarnoxPortal> DistributorPortal() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetJKWVarnoxPortal() : nullptr;
}

// The grids' first column starts with the node's tick; the list's own painting draws the
// rest of the cell.
class TTickDelegate : public QStyledItemDelegate {
public:
    // The list is passed on as the QObject parent and so deletes this delegate, because a Qt view
    // does not own the delegate it is given. Inner is only borrowed and must live as long as this
    // object.
    TTickDelegate(TXPTreeList* List, QAbstractItemDelegate* Inner)
        : QStyledItemDelegate(List)
        , FList(List)
        , FInner(Inner) {}
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override {
        if (Index.column() != 0) return FInner->paint(Painter, Option, Index);
        // The same TickRect serves painting, the size hint and the click test in eventFilter, so
        // the box that is drawn is also the area that reacts. With a tick 19 pixels wide at x =
        // 20, its right edge is 38 and the rest of the cell starts at 39.
        const QRect tick = TReleaseDistributorWizardForm::TickRect(*FList, Index);
        QStyleOptionViewItem rest(Option);
        rest.rect.setLeft(tick.right() + 1);
        FInner->paint(Painter, rest, Index);
        // Wipes whatever the inner delegate drew to the left of its shifted cell, such as a
        // selection background. This has to come after the inner paint and before the check mark,
        // or the mark would be covered.
        Painter->fillRect(QRect(Option.rect.left(), Option.rect.top(), rest.rect.left() - Option.rect.left(),
                                Option.rect.height()),
                          Option.palette.base());
        QStyleOptionViewItem check(Option);
        check.rect =
            FList->style()->alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                        QSize(FList->style()->pixelMetric(QStyle::PM_IndicatorWidth),
                                              FList->style()->pixelMetric(QStyle::PM_IndicatorHeight)),
                                        tick);
        // A cell without check data yields an invalid variant, which converts to 0, the value of
        // Qt::Unchecked, and is drawn as an empty box.
        const int state = Index.data(Qt::CheckStateRole).toInt();
        // The three check flags exclude each other, so those copied from the cell's own option are
        // cleared before the right one is set. A partly checked node gets State_NoChange, the
        // style's in-between mark.
        check.state = (check.state & ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange)) |
                      (state == Qt::Checked            ? QStyle::State_On
                       : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                       : QStyle::State_Off);
        FList->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, Painter, FList);
    }
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
        // The first column asks for room for the tick on top of what the inner delegate needs.
        // Only the width of TickRect counts here, and it comes from style metrics, not from where
        // the cell is.
        QSize size = FInner->sizeHint(Option, Index);
        if (Index.column() == 0)
            size.rwidth() += TReleaseDistributorWizardForm::TickRect(*FList, Index).width();
        return size;
    }

private:
    TXPTreeList* FList;
    QAbstractItemDelegate* FInner;
};

} // namespace

void TReleaseDistributorWizardForm::TNotificationHandler::HandleNotification(
    const InterfacePtr<INotification>& Notification) {
    InterfacePtr<IVarnoxPortalNotification> portal;
    // FForm is null once the handler has no form to serve, and notifications that do not offer the
    // portal interface are ignored.
    if (!FForm || !Supports(Notification, portal)) return;
    const int32_t code = portal->GetCode();
    // Codes 0, 1 and 2 lead to a fresh look at the portal's state; a code of 3 or a negative one
    // changes nothing. The code itself is not passed on, since RefreshSignInState asks the portal
    // directly.
    if (code >= 0 && code <= 2) FForm->RefreshSignInState();
}

// The entries are kept as plain pointers and not owned, so the caller must keep them alive until
// the dialog is gone.
TReleaseDistributorWizardForm::TReleaseDistributorWizardForm(InterfacePtr<IProject> AProject,
                                                             const std::vector<TJournalEntry*>& AEntries,
                                                             QWidget* Owner)
    : TWizardDialog(Owner)
    , Entries(AEntries)
    , Project(std::move(AProject)) {
    setObjectName(QStringLiteral("ReleaseDistributorWizardForm"));
    setWindowTitle(QStringLiteral("Release Distribution Wizard"));
    resize(700, 540);
    // The ePage_ constants index these pages, so the names must stay in that order. PageChanging
    // also relies on it when it takes a higher page number as a move forward.
    const TReleaseWizardFrame frame =
        BuildReleaseWizardFrame(*this, {"TabSheet_Parts", "TabSheet_Method", "TabSheet_Sources",
                                        "TabSheet_Bom", "TabSheet_Complete"});
    FWizard = frame.Wizard;
    FPages = frame.Pages;
    BuildPartsPage(FPages->Pages(ePage_Parts));
    BuildMethodPage(FPages->Pages(ePage_Method));
    BuildGridPage(
        FPages->Pages(ePage_Sources), "TreeList_SourceDocuments", QStringLiteral("Source Documents"),
        {QStringLiteral("Name"), QStringLiteral("Design Item Id"), QStringLiteral("Library Name")}, FSources);
    FSources->SetOptions(TdxTreeListOptions{aoColumnSizing, aoMultiSelect});
    // Rows start out sorted by the Name column, ascending.
    FSources->SetColumnSorted(FSources->Columns(0), csUp);
    BuildGridPage(FPages->Pages(ePage_Bom), "TreeList_BillOfMaterials", QStringLiteral("Bill of Materials"),
                  {QStringLiteral("Designator"), QStringLiteral("Description"), QStringLiteral("D-Item ID")},
                  FBom);
    QWidget* complete = FPages->Pages(ePage_Complete);
    FComplete = DistributorNamed(new QLabel(QStringLiteral("The distribution is complete."), complete),
                                 "Label_Complete");
    complete->layout()->addWidget(FComplete);
    FNotDistributed = DistributorNamed(new QLabel(complete), "Label_NotDistributed");
    FNotDistributed->setWordWrap(true);
    complete->layout()->addWidget(FNotDistributed);
    FSentLabel = DistributorNamed(new QLabel(complete), "Label_Sent");
    FSentLabel->setWordWrap(true);
    complete->layout()->addWidget(FSentLabel);
    FSentList = DistributorNamed(new QListWidget(complete), "List_Sent");
    FSentList->setVisible(false);
    // With a stretch of 1 the list takes the spare height while it is visible. While it is hidden,
    // the spacer added below takes that height and keeps the labels at the top. The casts are
    // unchecked, so the page's layout has to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(complete->layout())->addWidget(FSentList, 1);
    static_cast<QVBoxLayout*>(complete->layout())->addStretch();
    // While files go out: what is being sent, below the pages, whichever page was left.
    auto* progress = DistributorNamed(new QWidget(this), "Panel_Progress");
    auto* progressLayout = new QHBoxLayout(progress);
    progressLayout->setContentsMargins(16, 4, 16, 4);
    FProgressLabel = DistributorNamed(new QLabel(progress), "Label_Progress");
    FProgress = DistributorNamed(new QProgressBar(progress), "ProgressBar_Upload");
    progressLayout->addWidget(FProgressLabel, 1);
    progressLayout->addWidget(FProgress, 1);
    progress->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The panel belongs to the dialog's own layout and not to a page, so it can be shown during
    // the phases while the wizard is still on the page being left.
    layout()->addWidget(progress);
    progress->setVisible(false);
    FProgressPanel = progress;

    FinishReleaseWizardFrame(
        frame,
        {QStringLiteral("What to distribute"), QStringLiteral("Choose a distribution method"),
         QStringLiteral("Distribute source documents and assembly information"),
         QStringLiteral("Distribute bill of materials and fabrication information"),
         QStringLiteral("Distribution complete")},
        {QStringLiteral("Select what parts of the release you would like to distribute"),
         QStringLiteral("Select the method of distributing this release."),
         QStringLiteral(
             "Review the source documents and assembly information to be distributed, and click Next "
             "to proceed."),
         QStringLiteral(
             "Review the bill of materials and fabrication information to be distributed, and click "
             "Next to proceed."),
         QStringLiteral("The distribution is complete.")});
    FWizard->SetBackCaption(QStringLiteral("< &Back"));
    FWizard->SetNextCaption(QStringLiteral("&Next >"));
    FWizard->SetCancelCaption(QStringLiteral("&Cancel"));
    FWizard->SetFinishCaption(QStringLiteral("&Close"));
    // NewPage is passed on by reference, so PageChanging can redirect the move or cancel it by
    // putting the old page back.
    FWizard->OnPageChanging = [this](int OldPage, int& NewPage) { PageChanging(OldPage, NewPage); };
    FWizard->OnPageChanged = [this](int, int NewPage) {
        // Close is available on the last page only; this also turns it off again on every other
        // page that is reached.
        FWizard->SetButtonEnabled(wbFinish, NewPage == ePage_Complete);
        // UpdateNext does nothing unless the method page is current, so it is called once the
        // change is over too. This also covers coming Back from a later page, when PageChanging
        // does not refresh the method page.
        if (NewPage == ePage_Method) UpdateNext();
    };
    // Cancel and Close both go through CloseWith, so the choices are saved even when the user
    // cancels.
    FWizard->OnCancelClick = [this] { CloseWith(mrCancel); };
    FWizard->OnFinshClick = [this] { CloseWith(mrOk); };

    // Registered before the settings are loaded and given back in the destructor. Without a client
    // the handler still exists, so the destructor can use it without a test.
    FHandler = InterfacePtr<TNotificationHandler>(new TNotificationHandler(this));
    if (const InterfacePtr<IClient> client = Client())
        client->RegisterNotificationHandler(InterfacePtr<INotificationHandler>(FHandler.Get()));
    {
        // A short-lived distributor is used just to ask for the workspace names, since the
        // Distributor member is created later, when a destination is applied. Filling the list
        // fires its change signal, but ControlsToGUIDs returns at once while there is no
        // Distributor.
        TLedgerkeepReleaseDistributor lookups(Project);
        const QString names = lookups.GetWorkspaceNames();
        // Splitting an empty string gives one empty entry, so without this test the list would
        // show a blank workspace. A result such as "A,B" becomes two entries.
        if (!names.isEmpty()) FWorkspace->addItems(names.split(u','));
    }
    // Must follow the filling of the workspace list, because the saved workspace can be selected
    // only if its name is already there.
    LoadSettings();
    FPages->SetActivePage(FPages->Pages(ePage_Parts));
    Loaded();
}

TReleaseDistributorWizardForm::~TReleaseDistributorWizardForm() {
    // The client may share the handler through its own InterfacePtr, so the handler is detached
    // first, and also when there is no client left to unregister from.
    FHandler->Detach();
    if (const InterfacePtr<IClient> client = Client())
        client->UnregisterNotificationHandler(InterfacePtr<INotificationHandler>(FHandler.Get()));
}

void TReleaseDistributorWizardForm::BuildPartsPage(QWidget* Page) {
    auto* question = DistributorNamed(
        new QLabel(QStringLiteral("What parts of the release would you like to distribute?"), Page),
        "Label_Parts");
    Page->layout()->addWidget(question);
    const auto check = [Page](const char* Name, const char* Caption) {
        auto* box = DistributorNamed(new QCheckBox(QString::fromLatin1(Caption), Page), Name);
        // Each part starts ticked, and LoadSettings uses this state as the default for a setting
        // that was never saved.
        box->setChecked(true);
        Page->layout()->addWidget(box);
        return box;
    };
    FSourceDocuments = check("CheckBox_SourceDocuments", "Source documents");
    FFabricationOutputs = check("CheckBox_FabricationOutputs", "Fabrication outputs");
    FAssemblyOutputs = check("CheckBox_AssemblyOutputs", "Assembly outputs");
    FBillOfMaterials = check("CheckBox_BillOfMaterials", "Bill of materials");
    static_cast<QVBoxLayout*>(Page->layout())->addStretch();
}

void TReleaseDistributorWizardForm::BuildMethodPage(QWidget* Page) {
    auto* group =
        DistributorNamed(new QGroupBox(QStringLiteral("Distribution Method"), Page), "GroupBox_Method");
    auto* groupLayout = new QVBoxLayout(group);
    auto* top = new QFormLayout;
    FDestination = DistributorNamed(new QComboBox(group), "ComboBox_Destination");
    // ApplyDestination picks the sheet by the index in this list, so the sheets added to FSheets
    // below must follow the same order: Amazon S3 is 0, Ledgerkeep 1, FTP 2 and WebDAV 3.
    FDestination->addItems({cAmazonS3, cLedgerkeep, cFTP, cWebDAV});
    // Set before the change signal is connected, so the default does not run ApplyDestination
    // while the sheets are still missing.
    FDestination->setCurrentText(cLedgerkeep);
    top->addRow(QStringLiteral("Destination"), FDestination);
    groupLayout->addLayout(top);
    FSheets = DistributorNamed(new QStackedWidget(group), "PageControl_Destinations");
    groupLayout->addWidget(FSheets);
    Page->layout()->addWidget(group);

    auto* s3 = DistributorNamed(new QWidget, "TabSheet_AmazonS3");
    auto* s3Form = new QFormLayout(s3);
    FS3AccountName = LabelledEdit(s3Form, "Edit_AmazonS3AccountName", QStringLiteral("Account Name"));
    FS3AccessKey = LabelledEdit(s3Form, "Edit_AmazonS3AccessKey", QStringLiteral("Access Key"));
    FS3SecretKey = LabelledEdit(s3Form, "Edit_AmazonS3SecretKey", QStringLiteral("Secret Key"), true);
    FS3Bucket = LabelledEdit(s3Form, "Edit_AmazonS3Bucket", QStringLiteral("Bucket"));
    FS3KeyPrefix = LabelledEdit(s3Form, "Edit_AmazonS3KeyPrefix", QStringLiteral("Key Prefix"));
    s3Form->addRow(CreateDialogButton(this, s3, QStringLiteral("Button_AmazonS3Test"),
                                      QStringLiteral("&Test Connection")));
    FSheets->addWidget(s3);
    FSheets->addWidget(BuildLedgerkeepSheet());
    auto* ftp = DistributorNamed(new QWidget, "TabSheet_FTP");
    auto* ftpForm = new QFormLayout(ftp);
    FFTPServerName = LabelledEdit(ftpForm, "Edit_FTPServerName", QStringLiteral("Server Name"));
    FFTPUserName = LabelledEdit(ftpForm, "Edit_FTPUserName", QStringLiteral("User Name"));
    FFTPPassword = LabelledEdit(ftpForm, "Edit_FTPPassword", QStringLiteral("Password"), true);
    FFTPOutputDirectory = LabelledEdit(ftpForm, "Edit_FTPOutputDirectory", QStringLiteral("Output Folder"));
    FFTPURL = LabelledEdit(ftpForm, "Edit_FTPURL", QStringLiteral("HTTP URL"));
    ftpForm->addRow(
        CreateDialogButton(this, ftp, QStringLiteral("Button_FTPTest"), QStringLiteral("&Test Connection")));
    FSheets->addWidget(ftp);
    auto* dav = DistributorNamed(new QWidget, "TabSheet_WebDAV");
    auto* davForm = new QFormLayout(dav);
    FWebDAVURL = LabelledEdit(davForm, "Edit_WebDAVURL", QStringLiteral("URL"));
    FWebDAVUserName = LabelledEdit(davForm, "Edit_WebDAVUserName", QStringLiteral("User Name"));
    FWebDAVPassword = LabelledEdit(davForm, "Edit_WebDAVPassword", QStringLiteral("Password"), true);
    davForm->addRow(DistributorNamed(new QLabel(QStringLiteral("(Basic authentication only is supported)")),
                                     "Label_WebDAVNote"));
    davForm->addRow(CreateDialogButton(this, dav, QStringLiteral("Button_WebDAVTest"),
                                       QStringLiteral("&Test Connection")));
    FSheets->addWidget(dav);
    // The buttons are found by name below this form, which works only after their sheets have been
    // added to FSheets. One handler is enough for the three, as TestConnection reads the current
    // destination itself.
    for (const char* name : {"Button_AmazonS3Test", "Button_FTPTest", "Button_WebDAVTest"})
        if (auto* button = findChild<TXPBitBtn*>(QLatin1String(name)))
            connect(button, &QPushButton::clicked, this, [this] { TestConnection(); });
    // Changing the destination replaces the Distributor at once, not just when Next is pressed.
    connect(FDestination, &QComboBox::currentTextChanged, this, [this] { ApplyDestination(); });
}

// Builds one product's block of controls and stores them in Product. The prefix keeps the object
// names apart: "Assembled" gives ComboBox_AssembledCategory and "Blank" gives
// ComboBox_BlankCategory. The caller connects the Choose button, because only it knows which
// product is meant.
void TReleaseDistributorWizardForm::BuildProduct(QWidget* Sheet, const QString& Prefix, const QString& Text,
                                                 TProduct& Product) {
    QLayout* layout = Sheet->layout();
    auto* text = new QLabel(Text, Sheet);
    text->setObjectName(QStringLiteral("Label_") + Prefix);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* row = new QWidget(Sheet);
    auto* grid = new QFormLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    Product.New = new QRadioButton(QStringLiteral("Create new in category"), row);
    Product.New->setObjectName(QStringLiteral("RadioButton_") + Prefix + QStringLiteral("New"));
    Product.Existing = new QRadioButton(QStringLiteral("Use existing D-Item"), row);
    Product.Existing->setObjectName(QStringLiteral("RadioButton_") + Prefix + QStringLiteral("Existing"));
    Product.New->setChecked(true);
    // Each product's pair of radio buttons is its own group.
    auto* pair = new QWidget(row);
    auto* pairLayout = new QVBoxLayout(pair);
    pairLayout->setContentsMargins(0, 0, 0, 0);
    Product.Category = new QComboBox(row);
    Product.Category->setObjectName(QStringLiteral("ComboBox_") + Prefix + QStringLiteral("Category"));
    Product.Category->setEditable(true);
    Product.ItemId = new QComboBox(row);
    Product.ItemId->setObjectName(QStringLiteral("ComboBox_") + Prefix + QStringLiteral("ItemId"));
    Product.ItemId->setEditable(true);
    // Matches the initial choice of "Create new in category"; the description below is hidden for
    // the same reason. ProductClicked and GUIDsToControls keep these states in step with the radio
    // buttons later on.
    Product.ItemId->setEnabled(false);
    Product.New->setParent(pair);
    Product.Existing->setParent(pair);
    grid->addRow(Product.New, Product.Category);
    grid->addRow(Product.Existing, Product.ItemId);
    Product.Choose = CreateDialogButton(
        this, row, QStringLiteral("Button_") + Prefix + QStringLiteral("Choose"), QStringLiteral("Choose"));
    Product.Description = new QLabel(row);
    Product.Description->setObjectName(QStringLiteral("Label_") + Prefix + QStringLiteral("Description"));
    Product.Description->setVisible(false);
    grid->addRow(Product.Choose, Product.Description);
    layout->addWidget(row);
    // clicked is sent for the user's clicks but not for setChecked, so GUIDsToControls can set the
    // radio buttons without running ProductClicked.
    for (QRadioButton* radio : {Product.New, Product.Existing})
        connect(radio, &QRadioButton::clicked, this, [this] { ProductClicked(); });
    // Both boxes are editable, so this fires while the user types as well as on a selection. The
    // GUIDs are worked out first because UpdateNext judges by them and not by the texts.
    for (QComboBox* box : {Product.Category, Product.ItemId})
        connect(box, &QComboBox::currentTextChanged, this, [this] {
            ControlsToGUIDs();
            UpdateNext();
        });
}

QWidget* TReleaseDistributorWizardForm::BuildLedgerkeepSheet() {
    auto* sheet = DistributorNamed(new QWidget, "TabSheet_Ledgerkeep");
    auto* layout = new QVBoxLayout(sheet);
    auto* signIn = new QHBoxLayout;
    FSignInLabel =
        DistributorNamed(new QLabel(QStringLiteral("You are not signed in."), sheet), "Label_SignIn");
    FSignIn = CreateDialogButton(this, sheet, QStringLiteral("Button_SignIn"), QStringLiteral("&Sign In"));
    signIn->addWidget(FSignInLabel, 1);
    signIn->addWidget(FSignIn);
    layout->addLayout(signIn);
    FLedgerkeepPanel = DistributorNamed(new QWidget(sheet), "Panel_Ledgerkeep");
    auto* panel = new QVBoxLayout(FLedgerkeepPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* workspace = new QFormLayout;
    // Left empty here; the constructor fills it with the workspace names.
    FWorkspace = DistributorNamed(new QComboBox(FLedgerkeepPanel), "ComboBox_Workspace");
    workspace->addRow(QStringLiteral("Workspace"), FWorkspace);
    panel->addLayout(workspace);
    BuildProduct(
        FLedgerkeepPanel, QStringLiteral("Assembled"),
        QStringLiteral("Select the assembled product D-Item, which will contain all source documents and "
                       "assembly information."),
        FAssembled);
    BuildProduct(
        FLedgerkeepPanel, QStringLiteral("Blank"),
        QStringLiteral("Select the blank board D-Item, which will contain all fabrication information."),
        FBlank);
    layout->addWidget(FLedgerkeepPanel);
    layout->addStretch();
    // Hidden until RefreshSignInState finds the user signed in.
    FLedgerkeepPanel->setVisible(false);
    connect(FSignIn, &QPushButton::clicked, this, [this] { SignIn(); });
    connect(FWorkspace, &QComboBox::currentTextChanged, this, [this] {
        ControlsToGUIDs();
        UpdateNext();
    });
    connect(FAssembled.Choose, &QPushButton::clicked, this, [this] { ChooseProduct(true); });
    connect(FBlank.Choose, &QPushButton::clicked, this, [this] { ChooseProduct(false); });
    return sheet;
}

// Grid is an output: the caller's member is set to the new list, and eventFilter compares against
// that member later.
void TReleaseDistributorWizardForm::BuildGridPage(QWidget* Page, const char* Name, const QString& Band,
                                                  const QStringList& Columns, TXPTreeList*& Grid) {
    auto* band = new QLabel(Band, Page);
    QFont bold = band->font();
    bold.setBold(true);
    band->setFont(bold);
    Page->layout()->addWidget(band);
    Grid = DistributorNamed(new TXPTreeList(Page), Name);
    // Object names drop spaces and hyphens, so "D-Item ID" becomes Column_DItemID. The text is
    // copied first because remove changes the string it is called on. The first column is wider at
    // 260, the others get 160.
    for (const QString& column : Columns)
        Grid->CreateColumn(QStringLiteral("Column_") + QString(column).remove(u' ').remove(u'-'), column)
            ->SetWidth(column == Columns.first() ? 260 : 160);
    for (int i = 0; i < Grid->ColumnCount(); ++i)
        Grid->Columns(i)->ReadOnly = true;
    Page->layout()->addWidget(Grid);
    // Mouse presses in a Qt item view arrive at its viewport, so a filter on the list itself would
    // not see them.
    Grid->viewport()->installEventFilter(this);
    // The list's present delegate is fetched before it is replaced, and the new one calls it for
    // everything except the tick.
    Grid->setItemDelegate(new TTickDelegate(Grid, Grid->itemDelegate()));
}

bool TReleaseDistributorWizardForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress)
        for (TXPTreeList* grid : {FSources, FBom})
            if (grid && Watched == grid->viewport()) {
                // Only a press on the tick itself toggles it.
                const QPoint at = static_cast<QMouseEvent*>(Event)->position().toPoint();
                const QModelIndex index = grid->indexAt(at);
                if (index.isValid() && index.column() == 0 && TickRect(*grid, index).contains(at)) {
                    // The press is consumed here, so clicking a tick does not also change the
                    // selection or start an edit. Any other press goes on to the base class and
                    // the list.
                    ToggleTick(*grid, index);
                    return true;
                }
            }
    return TWizardDialog::eventFilter(Watched, Event);
}

// Works for an index in any column, since it moves to column 0 of the same row first. The area is
// as high as the cell and as wide as the indicator plus a margin on both sides: a focus margin of
// 2 and an indicator of 13 give 13 + 2 * 3 = 19 pixels.
QRect TReleaseDistributorWizardForm::TickRect(TXPTreeList& Grid, const QModelIndex& Index) {
    const QRect cell = Grid.visualRect(Index.siblingAtColumn(0));
    const int margin = Grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &Grid) + 1;
    const int width = Grid.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &Grid);
    return QRect(cell.left(), cell.top(), width + 2 * margin, cell.height());
}

void TReleaseDistributorWizardForm::ToggleTick(TXPTreeList& Grid, const QModelIndex& Index) {
    // Ticks belong to what the Distributor collected, so without one there is nothing to toggle.
    if (!Distributor) return;
    if (TdxTreeListNode* node = Grid.NodeOf(Index.siblingAtColumn(0))) ToggleNodeTick(*Distributor, node);
}

// Null when the current destination is an upload target and also when no Distributor exists yet,
// as dynamic_cast passes a null pointer through. Callers use this to ask which kind is active.
TLedgerkeepReleaseDistributor* TReleaseDistributorWizardForm::LedgerkeepDistributor() const {
    return dynamic_cast<TLedgerkeepReleaseDistributor*>(Distributor.get());
}

TUploadReleaseDistributor* TReleaseDistributorWizardForm::UploadDistributor() const {
    return dynamic_cast<TUploadReleaseDistributor*>(Distributor.get());
}

// Takes a fresh copy of the current choices, so a phase works with what the controls show at the
// moment of the page change. The concrete type follows the destination; the four part flags are
// common to every kind.
std::unique_ptr<TReleaseDistributorSettings> TReleaseDistributorWizardForm::MakeSettings() const {
    std::unique_ptr<TReleaseDistributorSettings> settings;
    const QString destination = FDestination->currentText();
    const auto upload = [this](std::unique_ptr<TUploadReleaseDistributorSettings> Kind) {
        Kind->Target = UploadTarget();
        return Kind;
    };
    if (destination == cAmazonS3) {
        settings = upload(std::make_unique<TAmazonS3ReleaseDistributorSettings>());
    } else if (destination == cFTP) {
        settings = upload(std::make_unique<TFTPReleaseDistributorSettings>());
    } else if (destination == cWebDAV) {
        settings = upload(std::make_unique<TWebDAVReleaseDistributorSettings>());
    } else {
        auto ledgerkeep = std::make_unique<TLedgerkeepReleaseDistributorSettings>();
        // These come from the members and not from the controls, so ControlsToGUIDs or
        // ChooseProduct must have brought them up to date before.
        ledgerkeep->WorkspaceGUID = WorkspaceGUID;
        ledgerkeep->AssembledProductGUID = AssembledProductGUID;
        ledgerkeep->BlankBoardGUID = BlankBoardGUID;
        settings = std::move(ledgerkeep);
    }
    settings->SourceDocuments = FSourceDocuments->isChecked();
    settings->BillOfMaterials = FBillOfMaterials->isChecked();
    settings->AssemblyOutputs = FAssemblyOutputs->isChecked();
    settings->FabricationOutputs = FFabricationOutputs->isChecked();
    return settings;
}

// Runs one of the two phases and reports failure to the user itself, so the caller needs only the
// result. A Distributor must exist; PageChanging checks that before calling.
bool TReleaseDistributorWizardForm::RunPhase(bool Source, const TReleaseDistributorSettings& Settings) {
    // Back and Next are off while the distributor works, so a click cannot begin another page
    // change in the middle of a phase.
    FWizard->SetButtonEnabled(wbBack, false);
    FWizard->SetButtonEnabled(wbNext, false);
    bool done = false;
    {
        // The inner block ends the busy state before an error message can open.
        THourGlass busy;
        done = Source ? Distributor->DistributeSourceAndAssembly(Settings)
                      : Distributor->DistributeBomAndFabrication(Settings);
    }
    FProgressPanel->setVisible(false);
    // Lays the dialog out again at once, so the space of the hidden progress panel is given back
    // before a message box appears.
    layout()->activate();
    FWizard->SetButtonEnabled(wbBack, true);
    FWizard->SetButtonEnabled(wbNext, true);
    // The distributor's own message is preferred; the general text covers a failure that left
    // LastError empty.
    if (!done)
        ShowError(!Distributor->LastError.isEmpty()
                      ? Distributor->LastError
                      : QStringLiteral("The release could not be distributed to this destination."));
    return done;
}

// Copies the fields of the chosen upload sheet into a new object that the caller owns. For
// Ledgerkeep the result is null, as it has no web target, and TestConnection then does nothing.
std::unique_ptr<TPublishWebSettings> TReleaseDistributorWizardForm::UploadTarget() const {
    const QString destination = FDestination->currentText();
    std::unique_ptr<TPublishWebSettings> target;
    if (destination == cAmazonS3) {
        auto s3 = std::make_unique<TPublishWebSettingsForS3>();
        s3->AccountName = FS3AccountName->text();
        s3->AccessKey = FS3AccessKey->text();
        s3->SecretKey = FS3SecretKey->text();
        s3->Bucket = FS3Bucket->text();
        s3->KeyPrefix = FS3KeyPrefix->text();
        target = std::move(s3);
    } else if (destination == cFTP) {
        auto ftp = std::make_unique<TPublishWebSettingsForFTP>();
        ftp->ServerName = FFTPServerName->text();
        ftp->UserName = FFTPUserName->text();
        ftp->Password = FFTPPassword->text();
        ftp->OutputDirectory = FFTPOutputDirectory->text();
        ftp->HTTPUrl = FFTPURL->text();
        target = std::move(ftp);
    } else if (destination == cWebDAV) {
        auto dav = std::make_unique<TPublishWebSettingsForWebDAV>();
        dav->URL = FWebDAVURL->text();
        dav->UserName = FWebDAVUserName->text();
        dav->Password = FWebDAVPassword->text();
        target = std::move(dav);
    }
    // A release is no site to open; files already there are asked about.
    if (target) {
        target->OpenOutput = false;
        target->PromptOverwrite = true;
    }
    return target;
}

void TReleaseDistributorWizardForm::TestConnection() {
    const std::unique_ptr<TPublishWebSettings> target = UploadTarget();
    if (!target) return;
    QString reason;
    bool ok = false;
    {
        THourGlass busy;
        // The whole form is disabled during the test, so the fields and buttons cannot be used
        // until it returns. It is enabled again before the result is shown.
        setEnabled(false);
        ok = TestUploadConnection(*target, reason);
        setEnabled(true);
    }
    // The failure text below fills both placeholders in one call, which replaces them in a single
    // pass. An address with an escape such as "%20" is therefore not mistaken for a placeholder,
    // as it could be with chained calls.
    const QString address = UploadAddress(*target);
    if (ok)
        ShowInfo(QStringLiteral("The connection to %1 succeeded.").arg(address));
    else
        ShowError(QStringLiteral("The connection to %1 failed: %2").arg(address, reason));
}

// Called by the upload distributor through OnProgress. The panel appears with the first report and
// stays until RunPhase hides it.
void TReleaseDistributorWizardForm::ShowProgress(int32_t Done, int32_t Count, const QString& Name) {
    FProgressPanel->setVisible(true);
    // A range from 0 to 0 would turn the bar into Qt's endless busy indicator, so an empty upload
    // gets a maximum of 1.
    FProgress->setRange(0, std::max(Count, 1));
    FProgress->setValue(Done);
    // Done counts finished files, so the one on its way is Done + 1. With Done = 2 and Count = 5
    // the text says "3 of 5"; when Done reaches 5 it becomes "5 of 5 files sent".
    FProgressLabel->setText(Done < Count
                                ? QStringLiteral("Sending %1 (%2 of %3)").arg(Name).arg(Done + 1).arg(Count)
                                : QStringLiteral("%1 of %2 files sent").arg(Done).arg(Count));
}

// Fills the last page for upload destinations and blanks it for Ledgerkeep, so results of an
// earlier attempt do not remain there.
void TReleaseDistributorWizardForm::ShowOutcome() {
    const TUploadReleaseDistributor* upload = UploadDistributor();
    FSentList->clear();
    FSentList->setVisible(upload && !upload->Sent.isEmpty());
    if (!upload) {
        FSentLabel->clear();
        return;
    }
    if (upload->Sent.isEmpty()) {
        FSentLabel->setText(QStringLiteral("Nothing was sent: no item of the release was ticked."));
        return;
    }
    FSentLabel->setText(
        QStringLiteral("%1 files were sent to %2").arg(upload->Sent.size()).arg(upload->Address));
    FSentList->addItems(upload->Sent);
}

// Does the work that belongs to a move, before the move takes place. Pages without content are
// skipped by raising NewPage, and since the blocks below test NewPage in page order, a skipped
// page falls through to the next block within the same call.
void TReleaseDistributorWizardForm::PageChanging(int OldPage, int& NewPage) {
    const std::unique_ptr<TReleaseDistributorSettings> settings = MakeSettings();
    const bool forward = NewPage > OldPage;
    if (forward) FWizard->SetButtonEnabled(wbFinish, false);
    // Each forward entry starts with a new Distributor, so items collected for an earlier choice
    // of parts are dropped.
    if (forward && NewPage == ePage_Method) {
        ApplyDestination();
        RefreshSignInState();
    }
    if (forward && NewPage == ePage_Sources && Distributor) {
        THourGlass busy;
        Distributor->CollectSourceDocumentsAndOutputs(*settings, Entries);
        Distributor->FillSourceDocumentsGrid(*FSources, 0, 2, 1);
        // With no source documents to show, the next block handles the bill of materials right
        // away. If that grid is empty as well, a single Next on the method page leads straight to
        // the distribution.
        if (FSources->TopCount() == 0) NewPage = ePage_Bom;
    }
    if (forward && NewPage == ePage_Bom && Distributor) {
        THourGlass busy;
        Distributor->CollectBomItems(*settings, Entries);
        Distributor->FillBomGrid(*FBom, 0, 1, 2);
        if (FBom->TopCount() == 0) NewPage = ePage_Complete;
    }
    if (NewPage == ePage_Complete && Distributor) {
        // The two flags remember which phase has succeeded. If the source phase works and the
        // second one fails, the next attempt skips the first and runs only the second, so the
        // source files are not sent twice.
        if (!SourcePhaseDone) SourcePhaseDone = RunPhase(true, *settings);
        if (SourcePhaseDone && !BomPhaseDone) BomPhaseDone = RunPhase(false, *settings);
        // A failed phase keeps the user on the page they came from, which may be the method page
        // if both grids were skipped.
        if (!SourcePhaseDone || !BomPhaseDone) NewPage = OldPage;
        ShowOutcome();
        const TLedgerkeepReleaseDistributor* ledgerkeep = LedgerkeepDistributor();
        // Only the workspace distributor keeps such a list, so the label is emptied for upload
        // destinations and when each item found its place.
        FNotDistributed->setText(
            ledgerkeep && !ledgerkeep->NotDistributed.isEmpty()
                ? QStringLiteral("Not distributed (their design items were not found):\n") +
                      ledgerkeep->NotDistributed.join(u'\n')
                : QString());
    }
    // RunPhase turns Back and Next on again when it ends, so these states must be set after both
    // phases. From here only Close is left. A failed phase has already changed NewPage and does
    // not get here.
    if (NewPage == ePage_Complete) {
        FWizard->SetButtonEnabled(wbFinish, true);
        FWizard->SetButtonEnabled(wbCancel, false);
        FWizard->SetButtonEnabled(wbBack, false);
        FWizard->SetButtonEnabled(wbNext, false);
    }
}

// Makes the Distributor match the selected destination. It runs when the method page is entered
// forward, when the wizard starts there and whenever the selection changes.
void TReleaseDistributorWizardForm::ApplyDestination() {
    Distributor.reset();
    const QString destination = FDestination->currentText();
    const bool ledgerkeep = destination == cLedgerkeep;
    // Relies on the sheets being in the same order as the entries of the destination list.
    FSheets->setCurrentIndex(FDestination->currentIndex());
    if (ledgerkeep) {
        Distributor = std::make_unique<TLedgerkeepReleaseDistributor>(Project);
        // The GUIDs are read back from the controls here, which is why LoadSettings has to show
        // the saved ones in the controls first. It needs the new Distributor, as ControlsToGUIDs
        // does nothing without one of this kind.
        ControlsToGUIDs();
    } else {
        auto upload = std::make_unique<TUploadReleaseDistributor>(Project, ReleaseIdOf(Entries));
        // The callback captures the form, which is fine because the form owns the distributor and
        // outlives it.
        upload->OnProgress = [this](int32_t Done, int32_t Count, const QString& Name) {
            ShowProgress(Done, Count, Name);
        };
        Distributor = std::move(upload);
    }
    UpdateNext();
}

bool TReleaseDistributorWizardForm::SignedIn() const {
    const InterfacePtr<IJKWVarnoxPortal> portal = DistributorPortal();
    return portal && portal->LoggedIn();
}

void TReleaseDistributorWizardForm::UpdateNext() {
    // The rule below concerns the method page alone, so calls made from elsewhere leave the button
    // as it is.
    if (FWizard->CurrentPage() != ePage_Method) return;
    bool enabled = true;
    // A workspace needs a signed-in user, a workspace and both products. Upload destinations have
    // no such condition, so Next stays on for them whatever their fields contain.
    if (FDestination->currentText() == cLedgerkeep)
        enabled = SignedIn() && !WorkspaceGUID.isEmpty() && !AssembledProductGUID.isEmpty() &&
                  !BlankBoardGUID.isEmpty();
    FWizard->SetButtonEnabled(wbNext, enabled);
}

// Asks the portal afresh each time instead of remembering the state. It runs on entering the
// method page and on portal notifications, and also ends the "Signing in ..." text set by SignIn.
void TReleaseDistributorWizardForm::RefreshSignInState() {
    const InterfacePtr<IJKWVarnoxPortal> portal = DistributorPortal();
    const bool signedIn = portal && portal->LoggedIn();
    FSignInLabel->setText(signedIn ? QStringLiteral("You are signed in as ") + portal->FullName() + u'.'
                                   : QStringLiteral("You are not signed in."));
    FSignIn->setEnabled(!signedIn);
    // Workspace and product choices are offered only to a signed-in user.
    FLedgerkeepPanel->setVisible(signedIn);
    UpdateNext();
}

void TReleaseDistributorWizardForm::SignIn() {
    const InterfacePtr<IJKWVarnoxPortal> portal = DistributorPortal();
    if (!portal) {
        ShowAbsentModule(QStringLiteral("VarnoxPortalCache"), QStringLiteral("Signing in to the portal"));
        return;
    }
    FSignInLabel->setText(QStringLiteral("Signing in ..."));
    FSignIn->setEnabled(false);
    // Nothing is concluded from the call itself. The label and the button stay in their waiting
    // state until RefreshSignInState runs, for example when a portal notification arrives.
    portal->Login(QString(), QString(), 0);
    UpdateNext();
}

// The opposite of ControlsToGUIDs: shows the three stored GUIDs in the controls. It uses its own
// lookup object because it is also called during construction and for upload destinations, when no
// workspace distributor is active.
void TReleaseDistributorWizardForm::GUIDsToControls() {
    TLedgerkeepReleaseDistributor lookups(Project);
    // Each text set below fires a change signal that leads to ControlsToGUIDs. While this count is
    // above 0 that method returns at once; otherwise half-updated controls would overwrite GUIDs
    // that have not been shown yet.
    ++UpdatingControls;
    // The list is not editable, so a name that is not among its entries leaves the selection
    // unchanged.
    FWorkspace->setCurrentText(lookups.GetWorkspaceName(WorkspaceGUID));
    const auto show = [&lookups](TProduct& Product, const QString& GUID) {
        const QString itemId = lookups.GetRevisionFullItemId(GUID);
        // The GUID alone does not say what it stands for. If it resolves to an item id it is shown
        // as an existing D-Item, and otherwise, also when it is empty, as a category for a new
        // one.
        if (!itemId.isEmpty()) {
            Product.Existing->setChecked(true);
            Product.Category->setCurrentText(QString());
            Product.ItemId->setCurrentText(itemId);
        } else {
            Product.New->setChecked(true);
            Product.Category->setCurrentText(lookups.GetCategoryName(GUID));
            Product.ItemId->setCurrentText(QString());
        }
        // Set by hand because setChecked does not send the clicked signal that would run
        // ProductClicked.
        Product.Category->setEnabled(Product.New->isChecked());
        Product.ItemId->setEnabled(Product.Existing->isChecked());
        Product.Description->setVisible(Product.Existing->isChecked());
        Product.Description->setText(lookups.GetRevisionDescription(GUID));
    };
    show(FAssembled, AssembledProductGUID);
    show(FBlank, BlankBoardGUID);
    --UpdatingControls;
}

void TReleaseDistributorWizardForm::ControlsToGUIDs() {
    TLedgerkeepReleaseDistributor* ledgerkeep = LedgerkeepDistributor();
    // Does nothing while GUIDsToControls is filling the controls, and nothing for upload
    // destinations, so the GUIDs last chosen for a workspace survive a switch to FTP and are still
    // saved.
    if (UpdatingControls > 0 || !ledgerkeep) return;
    // Comes first because both product lookups below search within this workspace.
    WorkspaceGUID = ledgerkeep->GetWorkspaceGUID(FWorkspace->currentText());
    const auto read = [&](TProduct& Product, QString& GUID) {
        // The checked radio button decides which box counts; text left in the other one is
        // ignored.
        GUID = Product.Existing->isChecked()
                   ? ledgerkeep->GetRevisionGUID(Product.ItemId->currentText(), WorkspaceGUID)
                   : ledgerkeep->GetCategoryGUID(Product.Category->currentText(), WorkspaceGUID);
        Product.Description->setText(ledgerkeep->GetRevisionDescription(GUID));
    };
    read(FAssembled, AssembledProductGUID);
    read(FBlank, BlankBoardGUID);
}

void TReleaseDistributorWizardForm::ProductClicked() {
    // Both products are brought up to date whichever button was clicked, so the handler need not
    // know the sender.
    for (TProduct* product : {&FAssembled, &FBlank}) {
        product->Category->setEnabled(product->New->isChecked());
        product->ItemId->setEnabled(product->Existing->isChecked());
        product->Description->setVisible(product->Existing->isChecked());
    }
    ControlsToGUIDs();
    UpdateNext();
}

void TReleaseDistributorWizardForm::ChooseProduct(bool Assembled) {
    TLedgerkeepReleaseDistributor* ledgerkeep = LedgerkeepDistributor();
    if (!ledgerkeep) return;
    const QString fileName = Project ? Project->DM_ProjectFileName() : QString();
    QString& guid = Assembled ? AssembledProductGUID : BlankBoardGUID;
    // The dialog works on a copy, so the stored GUID is replaced only when a choice was confirmed.
    QString chosen = guid;
    if (!ledgerkeep->ChooseDItem((Assembled ? QStringLiteral("Select assembled product for ")
                                            : QStringLiteral("Select blank board for ")) +
                                     fileName,
                                 chosen, WorkspaceGUID))
        return;
    guid = chosen;
    // Shows the choice in the controls without reading them back, so the chosen GUID stays exactly
    // as the dialog returned it.
    GUIDsToControls();
    UpdateNext();
}

// Does for a start in the middle of the wizard what PageChanging does on a forward move to the
// method page. The page is set first because UpdateNext, called by both methods below, acts only
// when that page is current.
void TReleaseDistributorWizardForm::StartAtMethodPage() {
    FPages->SetActivePage(FPages->Pages(ePage_Method));
    FWizard->SetCurrentPage(ePage_Method);
    ApplyDestination();
    RefreshSignInState();
    FWizard->SetButtonEnabled(wbFinish, false);
}

QString TReleaseDistributorWizardForm::ReadProtected(const QString& Key, const QString& FileValue) {
    // A value an older file keeps in clear is used as it is and moves to the keyring at the
    // next save.
    if (!FileValue.isEmpty()) return FileValue;
    // A secret the keyring does not have gives an empty string, so the field is simply left blank.
    const std::optional<QString> kept = SecretStore::Lookup(cDistributorSecretService, Key);
    return kept ? *kept : QString();
}

void TReleaseDistributorWizardForm::LoadSettings() {
    const InterfacePtr<IOptionsManager> manager = DistributorOptionsManager();
    const InterfacePtr<IOptionsReader> reader =
        manager ? manager->GetOptionsReader(cDistributorOptions, QString()) : nullptr;
    // Without stored options the defaults set while building the pages remain.
    if (!reader) return;
    const auto boolean = [&](const char* Key, QCheckBox* Box) {
        // True is kept as -1 and false as 0, the same as SaveSettings writes; any value other than
        // 0 is read as true. The box's present state is the default.
        Box->setChecked(
            reader->ReadBoolean(cDistributorSection, QLatin1String(Key), Box->isChecked() ? -1 : 0) != 0);
    };
    const auto text = [&](const char* Key, const QString& Default) {
        return reader->ReadString(cDistributorSection, QLatin1String(Key), Default);
    };
    const auto edit = [&](const char* Key, QLineEdit* Edit) { Edit->setText(text(Key, Edit->text())); };
    const auto secret = [&](const char* Key, QLineEdit* Edit) {
        // The default for the file value is empty, so a missing entry sends ReadProtected to the
        // keyring.
        Edit->setText(ReadProtected(QLatin1String(Key), text(Key, QString())));
    };
    boolean("SourceDocuments", FSourceDocuments);
    boolean("BillOfMaterials", FBillOfMaterials);
    boolean("AssemblyOutputs", FAssemblyOutputs);
    boolean("FabricationOutputs", FFabricationOutputs);
    const QString destination = text("Destination", FDestination->currentText());
    // A saved destination that the list does not have is ignored. A different one that it has
    // fires the change signal and so creates its Distributor already here.
    if (FDestination->findText(destination) >= 0) FDestination->setCurrentText(destination);
    edit("AmazonS3AccountName", FS3AccountName);
    edit("AmazonS3AccessKey", FS3AccessKey);
    secret("AmazonS3SecretKey", FS3SecretKey);
    edit("AmazonS3Bucket", FS3Bucket);
    edit("AmazonS3KeyPrefix", FS3KeyPrefix);
    WorkspaceGUID = text("LedgerkeepWorkspaceGUID", WorkspaceGUID);
    AssembledProductGUID = text("LedgerkeepAssembledProductGUID", AssembledProductGUID);
    BlankBoardGUID = text("LedgerkeepBlankBoardGUID", BlankBoardGUID);
    edit("FTPServerName", FFTPServerName);
    edit("FTPUserName", FFTPUserName);
    secret("FTPPassword", FFTPPassword);
    edit("FTPOutputDirectory", FFTPOutputDirectory);
    edit("FTPURL", FFTPURL);
    secret("WebDAVPassword", FWebDAVPassword);
    edit("WebDAVURL", FWebDAVURL);
    edit("WebDAVUserName", FWebDAVUserName);
    // Has to follow the three GUID reads above. Later calls of ControlsToGUIDs take the controls
    // as the truth, so saved GUIDs that were not shown would be lost.
    GUIDsToControls();
}

// Writes the same keys that LoadSettings reads, so a setting added to one needs its counterpart in
// the other. Keyring failures are gathered and shown as one warning at the end and do not stop the
// other values from being written.
void TReleaseDistributorWizardForm::SaveSettings() {
    const InterfacePtr<IOptionsManager> manager = DistributorOptionsManager();
    const InterfacePtr<IOptionsWriter> writer =
        manager ? manager->GetOptionsWriter(cDistributorOptions) : nullptr;
    if (!writer) return;
    QStringList problems;
    const auto boolean = [&](const char* Key, QCheckBox* Box) {
        writer->WriteBoolean(cDistributorSection, QLatin1String(Key), Box->isChecked() ? -1 : 0);
    };
    const auto text = [&](const char* Key, const QString& Value) {
        writer->WriteString(cDistributorSection, QLatin1String(Key), Value);
    };
    // The file keeps an empty value; the keyring keeps the secret, or nothing when emptied.
    const auto secret = [&](const char* Key, QLineEdit* Edit) {
        // Emptying the file entry also removes a password that an older file kept in clear, and it
        // happens whether or not the keyring accepts the new value.
        text(Key, QString());
        QString error;
        // Clearing counts as done whatever it returns, so only a failed Store, for a field that
        // has text, adds a line to the warning.
        const bool kept =
            Edit->text().isEmpty()
                ? SecretStore::Clear(cDistributorSecretService, QLatin1String(Key), &error) || true
                : SecretStore::Store(cDistributorSecretService, QLatin1String(Key),
                                     QStringLiteral("Release distribution: ") + QLatin1String(Key),
                                     Edit->text(), &error);
        if (!kept) problems << QStringLiteral("%1 is not remembered: %2").arg(QLatin1String(Key), error);
    };
    boolean("SourceDocuments", FSourceDocuments);
    boolean("BillOfMaterials", FBillOfMaterials);
    boolean("AssemblyOutputs", FAssemblyOutputs);
    boolean("FabricationOutputs", FFabricationOutputs);
    text("Destination", FDestination->currentText());
    text("AmazonS3AccountName", FS3AccountName->text());
    text("AmazonS3AccessKey", FS3AccessKey->text());
    secret("AmazonS3SecretKey", FS3SecretKey);
    text("AmazonS3Bucket", FS3Bucket->text());
    text("AmazonS3KeyPrefix", FS3KeyPrefix->text());
    text("LedgerkeepWorkspaceGUID", WorkspaceGUID);
    text("LedgerkeepAssembledProductGUID", AssembledProductGUID);
    text("LedgerkeepBlankBoardGUID", BlankBoardGUID);
    text("FTPServerName", FFTPServerName->text());
    text("FTPUserName", FFTPUserName->text());
    secret("FTPPassword", FFTPPassword);
    text("FTPOutputDirectory", FFTPOutputDirectory->text());
    text("FTPURL", FFTPURL->text());
    secret("WebDAVPassword", FWebDAVPassword);
    text("WebDAVURL", FWebDAVURL->text());
    text("WebDAVUserName", FWebDAVUserName->text());
    if (!problems.isEmpty()) ShowWarning(problems.join(u'\n'));
}

void TReleaseDistributorWizardForm::CloseWith(int32_t Result) {
    // Saved while the dialog is still open, so a warning about the keyring appears before it
    // closes.
    SaveSettings();
    done(Result);
}

// Blocks until the wizard is closed. The result is true only for mrOk, which the Close button
// passes on; cancelling gives false.
bool RunReleaseDistributionWizard(const InterfacePtr<IProject>& Project,
                                  const std::vector<TJournalEntry*>& Entries, bool StartAtMethodPage) {
    TReleaseDistributorWizardForm form(Project, Entries);
    if (StartAtMethodPage) form.StartAtMethodPage();
    return form.ShowModal() == mrOk;
}

// Builds temporary journal entries for the requested parts and opens the wizard at the method
// page. With both parts requested the list holds a "Snapshot" entry and then a "BOM" entry.
bool DistributeProjectRelease(const InterfacePtr<IProject>& Project, TReleaseDistributionPartSet Parts) {
    // Owns the entries for the whole call. The wizard gets plain pointers to them, which stay
    // valid because it is modal and has closed before this vector is destroyed.
    std::vector<std::unique_ptr<TJournalEntry>> entries;
    if (Parts.Contains(eReleaseDistributionPart_SourceDocuments)) {
        entries.push_back(std::make_unique<TJournalEntry>());
        entries.back()->FType = QStringLiteral("Snapshot");
    }
    if (Parts.Contains(eReleaseDistributionPart_BillOfMaterials) && Project)
        if (const InterfacePtr<IOutputer> outputer = Project->DM_Outputers(QStringLiteral("BOM_PartType"))) {
            // The project is compiled before the report is set up and generated from it.
            Project->DM_Compile();
            QString generated, templateFile;
            // The report is generated only after the properties were accepted. If either step
            // returns false, no BOM entry is added and the wizard still opens with what is in the
            // list, which may be nothing.
            if (outputer->DM_EditProperties() && outputer->DM_Generate_Report(generated, templateFile)) {
                entries.push_back(std::make_unique<TJournalEntry>());
                entries.back()->FType = QStringLiteral("BOM");
                entries.back()->AddGeneratedDocument(generated);
            }
        }
    std::vector<TJournalEntry*> list;
    for (const auto& entry : entries)
        list.push_back(entry.get());
    return RunReleaseDistributionWizard(Project, list, true);
}

} // namespace atlasdesk
