#include "rackmere/forms/Form_Options.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>

#include "rackmere/forms/Manage_DeviceViews.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"

namespace rackmere {

namespace {

TModalFormHook& ModalFormHook() {
    static TModalFormHook hook;
    return hook;
}

// An Exec argument of a desktop entry: inside double quotes the characters '"', '`', '$'
// and '\' are escaped, so that a path holding them is neither cut nor expanded.
QString ExecArgument(const QString& AQuotedPath) {
    QString inner = AQuotedPath.mid(1, AQuotedPath.size() - 2);
    QString escaped;
    for (const QChar c : inner) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') escaped += u'\\';
        escaped += c;
    }
    // String values of a desktop entry escape the backslash once more.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    return u'"' + escaped + u'"';
}

} // namespace

TOptionsForm::TOptionsForm(QWidget* AParent)
    : QDialog(AParent) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Preferences"));
    setFixedSize(373, 185);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setGeometry(8, 8, 357, 132);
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
    CheckBox_Live->setChecked(true);
    Label_LiveUnavailable = new QLabel(TabSheet1);
    Label_LiveUnavailable->setObjectName(QStringLiteral("Label_LiveUnavailable"));
    Label_LiveUnavailable->setGeometry(36, 66, 300, 18);
    Label_LiveUnavailable->setEnabled(false);
    Label_LiveUnavailable->hide();
    ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setDefault(true);
    ButtonOK->setGeometry(206, 150, 75, 25);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(290, 150, 75, 25);
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TModalFormHook SetModalFormHook(TModalFormHook AHook) {
    return std::exchange(ModalFormHook(), std::move(AHook));
}

int32_t ExecuteModalForm(QDialog& AForm) {
    if (ModalFormHook()) return ModalFormHook()(AForm);
    if (InTestMode()) return mrCancel; // nobody is there to answer
    const int result = AForm.exec();
    return result == QDialog::Accepted ? mrOk : result == QDialog::Rejected ? mrCancel : result;
}

QString AutostartFileName() {
    // Where the desktop session reads autostart entries, wherever the settings are kept;
    // a relative XDG_CONFIG_HOME is ignored, as the desktop ignores it.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/VarnoxRackmere.desktop");
}

QString QuotedProgramPath(const QString& APath) {
    if (APath.size() >= 2 && APath.startsWith(u'"') && APath.endsWith(u'"')) return APath;
    return u'"' + APath + u'"';
}

bool IsStartWithWindows() {
    return QFileInfo::exists(AutostartFileName());
}

void SetStartWithWindows(bool AValue) {
    const QString fileName = AutostartFileName();
    if (!AValue) {
        QFile::remove(fileName);
        return;
    }
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) return;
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

void SavePreferences(TOptionsForm& ADialog) {
    if (const InterfacePtr<IKorvoWorkbench> workbench = KorvoWorkbench())
        workbench->Preferences()->SetGoLiveAtStartup(ADialog.CheckBox_Live->isChecked());
    SetStartWithWindows(ADialog.CheckBox_Startup->isChecked());
}

bool RunPreferences() {
    TOptionsForm dialog(nullptr);
    LoadPreferences(dialog);
    if (ExecuteModalForm(dialog) != mrOk) return false;
    SavePreferences(dialog);
    return true;
}

} // namespace rackmere
