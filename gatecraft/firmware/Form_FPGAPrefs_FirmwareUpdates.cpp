/*
 * Options page for how often firmware updates are looked for and from which providers.
 * DoSetStateControls loads the preferences into the controls, GetStateControls stores them back,
 * and GetModified compares the two sides. The provider list is one text in the preferences and a
 * list of rows in the frame, with LinesOf and RowsOf converting between them. Apart from that, a
 * notification handler registered with the client enables or disables the controls as the
 * connection preference changes.
 */
#include "gatecraft/firmware/Form_FPGAPrefs_FirmwareUpdates.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include "gatecraft/firmware/Frame_FirmwareProviders.h"
#include "gatecraft/firmware/Manage_FirmwareVersions.h"
#include "gatecraft/model/KorvoWorkbench.h"
#include "gatecraft/model/KorvoWorkspacePreferences.h"
#include "rtl/binding/Rt_ClientAPI.h"

namespace gatecraft {

namespace {

// In minutes: 24 * 60.
constexpr int32_t cOnceADay = 1440;

QString LinesOf(const QStringList& ARows) {
    return ARows.join(QStringLiteral("\r\n"));
}

// Accepts any of the three line ends; "\r\n" stands first in the pattern so that it counts as one
// break, not two. One empty row at the end is dropped: "a\r\nb\r\n" gives a and b, and an empty
// text gives no rows rather than one empty row.
QStringList RowsOf(const QString& AText) {
    QStringList rows = AText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
    return rows;
}

} // namespace

// Hears of the portal connection preference changing.
class TFPGAPrefsForm_FirmwareUpdates::THandler : public TInterfacedObject<INotificationHandlerImpl> {
public:
    explicit THandler(TFPGAPrefsForm_FirmwareUpdates* AForm)
        : Form(AForm) {}
    void HandleNotification(const InterfacePtr<INotification>& ANotification) override {
        InterfacePtr<IVarnoxPortalNotification> portal;
        if (Form && Supports(ANotification, portal) && portal->GetCode() == cConnectWithVarnoxChanged)
            Form->UpdateConnectionState();
    }
    // Plain back pointer, set to null by the form's destructor. The handler is reference counted
    // and can outlive the form, hence the test in HandleNotification.
    TFPGAPrefsForm_FirmwareUpdates* Form;
};

TFPGAPrefsForm_FirmwareUpdates::TFPGAPrefsForm_FirmwareUpdates(
    QWidget* AOwner, const InterfacePtr<IKorvoWorkbenchPreferences_Internal>& APreferences)
    : TOptionsForm(AOwner)
    , FPreferences(APreferences) {
    setObjectName(QStringLiteral("FPGAPrefsForm_FirmwareUpdates"));
    setWindowTitle(QStringLiteral("Firmware Update Options"));
    resize(480, 360);

    Panel_ConnectWithVarnox = new QWidget(this);
    Panel_ConnectWithVarnox->setObjectName(QStringLiteral("Panel_ConnectWithVarnox"));
    auto* warningLayout = new QHBoxLayout(Panel_ConnectWithVarnox);
    auto* picture = new QLabel(Panel_ConnectWithVarnox);
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    auto* warning = new QLabel(
        QStringLiteral("Tessaplex firmware updates are disabled when you elect not to allow connections with "
                       "Varnox. \r\nTo enable a connection with Varnox, please set the Account Management "
                       "preferences."),
        Panel_ConnectWithVarnox);
    warning->setWordWrap(true);
    warningLayout->addWidget(picture);
    warningLayout->addWidget(warning, 1);
    Panel_ConnectWithVarnox->hide();

    auto* frequencyRow = new QHBoxLayout;
    frequencyRow->addWidget(new QLabel(QStringLiteral("Check for updates:"), this));
    ComboBox_Frequency = new QComboBox(this);
    ComboBox_Frequency->setObjectName(QStringLiteral("ComboBox_Frequency"));
    ComboBox_Frequency->addItems({QStringLiteral("Never"), QStringLiteral("Once a day")});
    ComboBox_Frequency->setCurrentIndex(1);
    frequencyRow->addWidget(ComboBox_Frequency);
    frequencyRow->addStretch();

    ProvidersFrame = new TFirmwareProvidersFrame(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel_ConnectWithVarnox);
    layout->addLayout(frequencyRow);
    layout->addWidget(ProvidersFrame, 1);

    // Registered after the widgets are created, because a notification leads to
    // UpdateConnectionState, which uses the combo box, the frame and the warning panel.
    FHandler = InterfacePtr<INotificationHandler>(new THandler(this));
    if (const InterfacePtr<IClient> client = Client()) client->RegisterNotificationHandler(FHandler);
    UpdateConnectionState();
}

TFPGAPrefsForm_FirmwareUpdates::~TFPGAPrefsForm_FirmwareUpdates() {
    // Cuts the link first, so a notification that still reaches the handler does nothing. The cast
    // holds because the constructor puts a THandler into FHandler; storing another class there
    // would break it.
    static_cast<THandler*>(static_cast<INotificationHandlerImpl*>(FHandler.Get()))->Form = nullptr;
    if (const InterfacePtr<IClient> client = Client()) client->UnregisterNotificationHandler(FHandler);
}

// Preferences handed to the constructor win; otherwise the workbench's are looked up on each call.
// The result can be null, which the callers test for.
InterfacePtr<IKorvoWorkbenchPreferences_Internal> TFPGAPrefsForm_FirmwareUpdates::Preferences() const {
    if (FPreferences) return FPreferences;
    InterfacePtr<IKorvoWorkbenchPreferences_Internal> preferences;
    if (const InterfacePtr<IKorvoWorkbench_Internal> workbench = KorvoWorkbench())
        Supports(workbench->Preferences(), preferences);
    return preferences;
}

int32_t TFPGAPrefsForm_FirmwareUpdates::SelectedMinutes() const {
    return ComboBox_Frequency->currentIndex() == 0 ? 0 : cOnceADay;
}

// Stores the controls in the preferences. The values are taken even while the controls are
// disabled, so turning the connection off does not lose them.
void TFPGAPrefsForm_FirmwareUpdates::GetStateControls() {
    const InterfacePtr<IKorvoWorkbenchPreferences_Internal> preferences = Preferences();
    if (!preferences) return;
    preferences->SetFirmwareProviderList(LinesOf(ProvidersFrame->GetProviderRows()));
    preferences->SetFirmwareAutoUpdateInterval(SelectedMinutes());
}

void TFPGAPrefsForm_FirmwareUpdates::DoSetStateControls() {
    if (const InterfacePtr<IKorvoWorkbenchPreferences_Internal> preferences = Preferences()) {
        ProvidersFrame->SetProviderRows(RowsOf(preferences->GetFirmwareProviderList()));
        // Zero means never and any other interval shows as once a day, so a stored 60 is read back
        // from the control as 1440.
        ComboBox_Frequency->setCurrentIndex(preferences->GetFirmwareAutoUpdateInterval() == 0 ? 0 : 1);
    }
    UpdateConnectionState();
}

bool TFPGAPrefsForm_FirmwareUpdates::GetModified() {
    const InterfacePtr<IKorvoWorkbenchPreferences_Internal> preferences = Preferences();
    if (!preferences) return false;
    // The stored text takes the same way through rows and back, so differing line ends do not
    // count as a change: a stored "a\nb\n" compares as "a\r\nb".
    return LinesOf(ProvidersFrame->GetProviderRows()) !=
               LinesOf(RowsOf(preferences->GetFirmwareProviderList())) ||
           SelectedMinutes() != preferences->GetFirmwareAutoUpdateInterval();
}

// The frequency returns to once a day in the control alone; the preference follows when
// GetStateControls runs.
void TFPGAPrefsForm_FirmwareUpdates::SetDefaultState() {
    ProvidersFrame->SetDefaultProviders();
    ComboBox_Frequency->setCurrentIndex(1);
}

// Reads the mode afresh on each call, so the constructor, a reload of the controls and the
// notification can share it. The warning shows exactly when the controls are disabled.
void TFPGAPrefsForm_FirmwareUpdates::UpdateConnectionState() {
    const bool connect = ReadConnectWithVarnoxMode() == eConnect;
    ComboBox_Frequency->setEnabled(connect);
    ProvidersFrame->SetEnabled(connect);
    Panel_ConnectWithVarnox->setVisible(!connect);
}

} // namespace gatecraft
