/*
 * Builds the preferences dialog, runs it modally and carries its choices back to the autostart
 * entry, the devices view and the modules. Stack index 0 is the host's own tab control, and the
 * module page at position i of ModulePages sits at stack index i + 1; the tree items, the Defaults
 * button and the page lookups rely on that offset. A module page fills its controls when it is
 * first selected, and pages that were not shown are left out when the choices are applied. The
 * dialog is loaded before it runs and saved after OK, the host's choices first and the modules'
 * after them.
 */
#include "rackmere/forms/Form_Options.h"

#include <algorithm>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>

#include "platform/DesktopAssociations.h"
#include "platform/Safecall.h"
#include "rackmere/forms/Manage_DeviceViews.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"

namespace rackmere {

namespace {

// Handed out by reference so that SetModalFormHook can replace it in place. It starts empty, and
// ExecuteModalForm then goes on to its other cases.
TModalFormHook& ModalFormHook() {
    static TModalFormHook hook;
    return hook;
}

// An Exec argument of a desktop entry: the path inside its double quotes, quoted by the
// entry's rules, so that a path holding '"', '`', '$' or '\\' is neither cut nor expanded.
QString ExecArgument(const QString& AQuotedPath) {
    // Expects the surrounding quotes to be there, as QuotedProgramPath leaves them: a path of 8
    // characters arrives as 10, and mid(1, 8) gives it back.
    return DesktopEntryQuotedArgument(AQuotedPath.mid(1, AQuotedPath.size() - 2));
}

} // namespace

// The records of one server must stay next to each other: AddModulePages begins a new tree branch
// whenever the server differs from that of the last page listed, so a split group would show up as
// two branches. PageName is what the module is asked for and what SelectPage matches; Caption is
// only the text in the tree.
const std::vector<TPreferencePageRecord>& PreferencePageRecords() {
    static const std::vector<TPreferencePageRecord> records{
        {"Atlasdesk", "General", "General"},
        {"Atlasdesk", "View", "View"},
        {"Atlasdesk", "Transparency", "Transparency"},
        {"Atlasdesk", "Backup", "Backup"},
        {"Atlasdesk", "ProjectPanel", "Projects Panel"},
        {"Atlasdesk", "Navigation", "Navigation"},
        {"Atlasdesk", "FileTypes", "File Types"},
        {"Atlasdesk", "FileTemplates", "New Document Defaults"},
        {"Atlasdesk", "FileLocking", "File Locking"},
        {"Atlasdesk", "AccountManagement", "Account Management"},
        {"Atlasdesk", "VarnoxUpdate", "Updates"},
        {"Atlasdesk", "DesignInsight", "Design Insight"},
        {"Atlasdesk", "ReleaseManagement", "Release Management"},
        {"Atlasdesk", "FilterExpressions", "Filter Expressions"},
        {"Gatecraft", "General", "Devices View"},
        {"Gatecraft", "FirmwareUpdates", "Firmware Updates"},
        {"Shelvane", "Suppliers", "Suppliers"},
        {"Quillrun", "GlobalProjects", "Scripting System"},
        {"Quillrun", "FormDesigner", "Form Designer"},
    };
    return records;
}

namespace {

// Holds a page item's stack index. The branch items of the servers carry no such data, so
// selecting one leaves the current page in place.
constexpr int cPageIndexRole = Qt::UserRole + 1;

// A page operation's failure is shown; the dialog and the other pages go on.
bool RunPageStep(const TOptionsForm::TModulePage& APage, const char* AStep,
                 const std::function<void()>& AStepBody) {
    // True only when the step ran to its end. Callers use the result to decide whether a page
    // counts as shown or applied, so an exception must not leave here.
    try {
        AStepBody();
        return true;
    } catch (const std::exception& e) {
        ShowError(QStringLiteral("The preference page %1 of %2 could not %3:\r%4")
                      .arg(APage.PageName, APage.Server, QLatin1String(AStep), QString::fromUtf8(e.what())));
    } catch (...) {
        ShowError(QStringLiteral("The preference page %1 of %2 could not %3.")
                      .arg(APage.PageName, APage.Server, QLatin1String(AStep)));
    }
    return false;
}

} // namespace

// Lays the dialog out in its small form, with the tree and the Defaults button hidden;
// AddModulePages enlarges it once there are module pages to list.
TOptionsForm::TOptionsForm(QWidget* AParent)
    : QDialog(AParent) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Preferences"));
    resize(373, 185);
    TreeView_Pages = new QTreeWidget(this);
    TreeView_Pages->setObjectName(QStringLiteral("TreeView_Pages"));
    TreeView_Pages->setHeaderHidden(true);
    TreeView_Pages->hide();
    Stack_Pages = new QStackedWidget(this);
    Stack_Pages->setObjectName(QStringLiteral("Stack_Pages"));
    Stack_Pages->setGeometry(8, 8, 357, 132);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Must be the first widget added, since the host's page is expected at index 0.
    Stack_Pages->addWidget(PageControl1);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("General"));
    CheckBox_Startup =
        new QCheckBox(QStringLiteral("Start Rackmere when the desktop session starts"), TabSheet1);
    CheckBox_Startup->setObjectName(QStringLiteral("CheckBox_Startup"));
    CheckBox_Startup->setGeometry(16, 16, 320, 20);
    CheckBox_Live = new QCheckBox(QStringLiteral("Go live when started"), TabSheet1);
    CheckBox_Live->setObjectName(QStringLiteral("CheckBox_Live"));
    CheckBox_Live->setGeometry(16, 44, 320, 20);
    // Stays as the value shown when LoadPreferences finds no workbench to read it from.
    CheckBox_Live->setChecked(true);
    Label_LiveUnavailable = new QLabel(TabSheet1);
    Label_LiveUnavailable->setObjectName(QStringLiteral("Label_LiveUnavailable"));
    Label_LiveUnavailable->setGeometry(36, 66, 300, 18);
    Label_LiveUnavailable->setEnabled(false);
    Label_LiveUnavailable->hide();
    ButtonDefaults = new QPushButton(QStringLiteral("Set To &Defaults"), this);
    ButtonDefaults->setObjectName(QStringLiteral("ButtonDefaults"));
    ButtonDefaults->hide();
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonOK->setGeometry(206, 150, 75, 25);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(290, 150, 75, 25);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonDefaults, &QPushButton::clicked, this, [this] {
        // On the host's page the stack index 0 becomes -1 and the click does nothing.
        const int index = Stack_Pages->currentIndex() - 1;
        if (index < 0 || index >= int(ModulePages.size())) return;
        TModulePage& page = ModulePages[size_t(index)];
        RunPageStep(page, "set its defaults", [&] { page.Page->SetDefaultState(); });
    });
    connect(TreeView_Pages, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* AItem) {
        if (!AItem || !AItem->data(0, cPageIndexRole).isValid()) return;
        const int index = AItem->data(0, cPageIndexRole).toInt();
        Stack_Pages->setCurrentIndex(index);
        ButtonDefaults->setVisible(index > 0);
        if (index <= 0) return;
        TModulePage& page = ModulePages[size_t(index - 1)];
        if (page.Shown) return;
        // A page that fails here stays unshown, so selecting it again makes another attempt, and
        // ApplyModulePages passes over it in the meantime.
        page.Shown = RunPageStep(page, "be shown", [&] { page.Page->SetStateControls(); });
    });
}

TOptionsForm::~TOptionsForm() {
    // The pages' forms leave their holders before the pages, which free them, go.
    for (TModulePage& page : ModulePages)
        if (page.Holder) page.Holder->SetExternalForm(nullptr);
    // The holders are children of the stack and outlive this call; they are deleted later by the
    // QWidget base destructor, when the pages are already released.
    ModulePages.clear();
}

// Does nothing once module pages are listed. Records whose module is absent, offers no options or
// makes no usable page are skipped and take up no index.
void TOptionsForm::AddModulePages(IClient& AClient) {
    if (!ModulePages.empty()) return;
    QTreeWidgetItem* host = new QTreeWidgetItem(TreeView_Pages, QStringList(QStringLiteral("Rackmere")));
    QTreeWidgetItem* hostPage = new QTreeWidgetItem(host, QStringList(QStringLiteral("General")));
    hostPage->setData(0, cPageIndexRole, 0);
    QTreeWidgetItem* serverItem = nullptr;
    QString server;
    for (const TPreferencePageRecord& record : PreferencePageRecords()) {
        TModulePage page;
        page.Server = QString::fromLatin1(record.Server);
        page.PageName = QString::fromLatin1(record.PageName);
        InterfacePtr<IExternalForm> form;
        try {
            const InterfacePtr<IServerModule> module = AClient.GetServerModuleByName(page.Server);
            if (!module || !Supports(module, page.Options)) continue;
            page.Page = page.Options->CreateOptionsPageByName(page.PageName);
            if (!page.Page || !Supports(page.Page, form)) continue;
        } catch (...) {
            continue; // a module that cannot make its page lists nothing for it
        }
        // Created only after the page has proved to have a form, because a holder added to the
        // stack without an entry in ModulePages would shift every later index.
        page.Holder = new TServerExternalFormComponent(Stack_Pages);
        page.Holder->setObjectName(page.Server + u'_' + page.PageName);
        Stack_Pages->addWidget(page.Holder);
        page.Holder->SetExternalForm(form);
        if (!serverItem || server != page.Server) {
            server = page.Server;
            serverItem = new QTreeWidgetItem(TreeView_Pages, QStringList(server));
        }
        auto* item = new QTreeWidgetItem(serverItem, QStringList(QString::fromLatin1(record.Caption)));
        // Taken before the page is appended: the first module page finds an empty list and gets 1,
        // the index addWidget has just given its holder.
        item->setData(0, cPageIndexRole, int(ModulePages.size()) + 1);
        ModulePages.push_back(std::move(page));
    }
    TreeView_Pages->expandAll();
    // Without module pages the tree stays hidden and the dialog keeps its small size.
    if (ModulePages.empty()) return;
    // Room for the modules' pages beside the tree.
    setMinimumSize(760, 600);
    resize(760, 600);
    TreeView_Pages->show();
    TreeView_Pages->setGeometry(8, 8, 180, 552);
    Stack_Pages->setGeometry(196, 8, 556, 552);
    ButtonDefaults->setGeometry(196, 568, 110, 25);
    ButtonOK->setGeometry(596, 568, 75, 25);
    ButtonCancel->setGeometry(677, 568, 75, 25);
    // Goes through the currentItemChanged handler, so the stack and the Defaults button follow the
    // tree.
    TreeView_Pages->setCurrentItem(hostPage);
}

// Matches both names without regard to case. When no page matches, the selection stays as it was
// and the result is false.
bool TOptionsForm::SelectPage(const QString& AServer, const QString& APageName) {
    for (size_t i = 0; i < ModulePages.size(); ++i) {
        if (ModulePages[i].Server.compare(AServer, Qt::CaseInsensitive) != 0 ||
            ModulePages[i].PageName.compare(APageName, Qt::CaseInsensitive) != 0)
            continue;
        // Selects through the tree rather than the stack, because the tree's handler is what fills
        // the page's controls on first showing.
        for (QTreeWidgetItemIterator it(TreeView_Pages); *it; ++it)
            if ((*it)->data(0, cPageIndexRole) == QVariant(int(i) + 1)) TreeView_Pages->setCurrentItem(*it);
        return true;
    }
    return false;
}

// Null while the host's own page is in front.
InterfacePtr<IOptionsPage> TOptionsForm::CurrentModulePage() const {
    const int index = Stack_Pages->currentIndex() - 1;
    return index >= 0 && index < int(ModulePages.size()) ? ModulePages[size_t(index)].Page : nullptr;
}

// Works in three passes: reads the controls back, flushes the options, then broadcasts, so
// receivers are notified after the flushes have been tried. Pages sharing an options object flush
// it once, and equal codes go out once: codes 5, -1 and 5 give a single broadcast of 5, as -1
// stands for no notification.
std::vector<int32_t> TOptionsForm::ApplyModulePages(IClient& AClient) {
    std::vector<int32_t> codes;
    std::vector<InterfacePtr<IServerOptions>> flushed;
    for (TModulePage& page : ModulePages) {
        // SetStateControls has not succeeded for such a page, so its controls are not read back.
        if (!page.Shown) continue;
        int32_t code = -1;
        // A page that fails here adds neither a flush nor a code; the remaining pages are still
        // applied.
        if (!RunPageStep(page, "be applied", [&] {
                page.Page->GetStateControls();
                code = page.Page->GetNotificationCode();
            }))
            continue;
        if (std::find(flushed.begin(), flushed.end(), page.Options) == flushed.end())
            flushed.push_back(page.Options);
        if (code != -1 && std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    }
    for (const InterfacePtr<IServerOptions>& options : flushed) {
        // A failed flush is reported and stops neither the other flushes nor the broadcasts below.
        try {
            options->FlushOptions();
        } catch (const std::exception& e) {
            ShowError(QStringLiteral("The preferences could not be stored:\r") + QString::fromUtf8(e.what()));
        }
    }
    for (const int32_t code : codes)
        AClient.BroadcastNotification(InterfacePtr<ISystemNotification>(new TSystemNotification(code)));
    return codes;
}

// Returns the hook that was set before, so that the caller can put it back.
TModalFormHook SetModalFormHook(TModalFormHook AHook) {
    return std::exchange(ModalFormHook(), std::move(AHook));
}

// The hook comes before the test mode check, so a test that sets one can still answer the dialog;
// without it, test mode cancels at once.
int32_t ExecuteModalForm(QDialog& AForm) {
    if (ModalFormHook()) return ModalFormHook()(AForm);
    if (InTestMode()) return mrCancel; // nobody is there to answer
    const int result = AForm.exec();
    // A result other than Accepted or Rejected is passed on unchanged.
    return result == QDialog::Accepted ? mrOk : result == QDialog::Rejected ? mrCancel : result;
}

// The one path that IsStartWithWindows checks and SetStartWithWindows writes or removes.
QString AutostartFileName() {
    // Where the desktop session reads autostart entries, wherever the settings are kept;
    // a relative XDG_CONFIG_HOME is ignored, as the desktop ignores it.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/VarnoxRackmere.desktop");
}

QString QuotedProgramPath(const QString& APath) {
    // The length check keeps a lone quote character, which both starts and ends with a quote, from
    // passing as a quoted path.
    if (APath.size() >= 2 && APath.startsWith(u'"') && APath.endsWith(u'"')) return APath;
    return u'"' + APath + u'"';
}

// The entry's existence alone is the setting; its content is not read.
bool IsStartWithWindows() {
    return QFileInfo::exists(AutostartFileName());
}

// Turning the setting on writes the entry anew each time, so it then names the program's present
// path.
void SetStartWithWindows(bool AValue) {
    const QString fileName = AutostartFileName();
    if (!AValue) {
        QFile::remove(fileName);
        return;
    }
    // QSaveFile does not create directories, and a fresh profile may have no autostart directory
    // yet.
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) return;
    // Writes to a temporary file that replaces the entry only at commit, so a failed write leaves
    // an earlier entry whole.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Rackmere\n"
                                        "Comment=Varnox Instrument Rackmere\nExec=%1\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(ExecArgument(QuotedProgramPath(QCoreApplication::applicationFilePath())));
    file.write(text.toUtf8());
    file.commit();
}

void LoadPreferences(TOptionsForm& ADialog) {
    // Without the devices view its preference can be neither read nor changed.
    const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench();
    ADialog.CheckBox_Live->setEnabled(workbench != nullptr);
    ADialog.CheckBox_Live->setToolTip(workbench ? QString() : cNoDevicesView);
    ADialog.Label_LiveUnavailable->setText(workbench ? QString() : cNoDevicesView);
    ADialog.Label_LiveUnavailable->setVisible(!workbench);
    if (workbench) ADialog.CheckBox_Live->setChecked(workbench->Preferences()->GetGoLiveAtStartup());
    ADialog.CheckBox_Startup->setChecked(IsStartWithWindows());
}

// Without the workbench the live choice is dropped, matching the disabled check box; the autostart
// choice is saved either way.
void SavePreferences(TOptionsForm& ADialog) {
    if (const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench())
        workbench->Preferences()->SetGoLiveAtStartup(ADialog.CheckBox_Live->isChecked());
    SetStartWithWindows(ADialog.CheckBox_Startup->isChecked());
}

// True only after OK; any other result returns before the choices are saved or applied. Without a
// client the dialog offers just the host's page.
bool RunPreferences(const QString& AServer, const QString& APageName) {
    TOptionsForm dialog(nullptr);
    LoadPreferences(dialog);
    const InterfacePtr<IClient> client = Client();
    if (client) {
        dialog.AddModulePages(*client);
        // Needs the pages added first. The result is not used: an unknown page leaves the dialog
        // open on the host's General page.
        if (!AServer.isEmpty()) dialog.SelectPage(AServer, APageName);
    }
    if (ExecuteModalForm(dialog) != mrOk) return false;
    SavePreferences(dialog);
    if (client) dialog.ApplyModulePages(*client);
    return true;
}

} // namespace rackmere
