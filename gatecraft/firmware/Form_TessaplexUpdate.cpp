#include "gatecraft/firmware/Form_TessaplexUpdate.h"

#include <cmath>

#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include "gatecraft/firmware/FirmwareBoards.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_Process.h"

namespace gatecraft {

namespace {

constexpr int cSideBarWidth = 201;
constexpr int cMainWidth = 755 - cSideBarWidth;
constexpr int cImageHeight = 300;
const QRect cPowerTarget(QPoint(419, 17), QPoint(497, 94));
const QRect cJumperTarget(QPoint(437, 112), QPoint(514, 187));

class TTessaplexUpdaterFormController : public TUpdaterFormController {
public:
    explicit TTessaplexUpdaterFormController(TTessaplexUpdaterForm& AForm)
        : F(AForm) {}

    QString GetBoardId() override { return F.BoardId; }
    bool GetNextClicked() override { return F.NextClicked; }
    uint32_t GetPreviousVersion() override { return F.PreviousVersion; }
    QString GetFirmwareUrl() override { return F.Firmware->Url; }
    InterfacePtr<IPercentCallback> GetProgressCallback() override { return F.StatusBar.Get(); }
    void SetTitle(const QString& AText) override {
        F.Label_Info->setText(AText);
        F.Label_Info->repaint();
    }
    void SetStatus(const QString& AText) override { F.Label_Status->setText(AText); }
    void SetNextClicked(bool AValue) override { F.NextClicked = AValue; }
    void SetNextButton(const QString& ACaption, bool AVisible, bool AEnabled) override {
        if (!ACaption.isNull()) F.Button_Next->setText(ACaption);
        F.Button_Next->setVisible(AVisible);
        F.Button_Next->setEnabled(AEnabled);
        if (AVisible) {
            if (AEnabled) F.Button_Next->setFocus();
            F.Button_Next->setDefault(true);
            F.Button_Close->setDefault(false);
        }
    }
    void SetCloseButton(const QString& ACaption, bool AEnabled) override {
        if (!ACaption.isNull()) F.Button_Close->setText(ACaption);
        F.Button_Close->setEnabled(AEnabled);
        if (AEnabled) {
            F.Button_Close->setFocus();
            F.Button_Close->setDefault(true);
            F.Button_Next->setDefault(false);
        }
    }
    void SetSelectVisible(bool AValue) override { F.Button_ChooseFirmware->setVisible(AValue); }
    void SetIcon(int AKind) override { F.SetIcon(AKind); }
    void ShowPowerIndicator(bool AOn) override { F.ShowIndicator(true, AOn); }
    void ShowJumperIndicator(bool AOn) override { F.ShowIndicator(false, AOn); }
    void HideIndicator() override { F.HideIndicator(); }
    void SetCloseResultOk() override { F.SetCloseResult(mrOk); }
    void SetCloseResultAbort() override { F.SetCloseResult(mrAbort); }
    TTransferResult FetchSelectedFirmware(const QString& ADestination) override {
        if (F.Firmware->Url.isEmpty()) return {false, QStringLiteral("No firmware is selected.")};
        return F.Firmware->FetchFirmware(ADestination);
    }
    void StartProgress(const QString& AText, int32_t ATotal) override {
        F.StatusBar->BeginProgress(AText, ATotal);
    }
    void FinishProgress() override { F.StatusBar->EndProgress(); }
    void AdvanceProgress(int32_t ACount) override { F.StatusBar->StepProgressBy(ACount); }
    IFirmwareBoards& Boards() override { return F.Boards; }
    int64_t Now() override { return F.Clock(); }

private:
    TTessaplexUpdaterForm& F;
};

QLabel* NewLabel(QWidget* AParent, const char* AName, const QRect& AGeometry) {
    auto* label = new QLabel(AParent);
    label->setObjectName(QString::fromLatin1(AName));
    label->setGeometry(AGeometry);
    return label;
}

QPushButton* NewButton(QWidget* AParent, const char* AName, const QString& ACaption, const QRect& AGeometry) {
    auto* button = new QPushButton(ACaption, AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setGeometry(AGeometry);
    return button;
}

void DrawBoard(QPainter& APainter) {
    APainter.fillRect(QRect(0, 0, cMainWidth, cImageHeight), Qt::white);
    APainter.setPen(QPen(QColor(0x1B, 0x4D, 0x2B), 2));
    APainter.setBrush(QColor(0x2E, 0x7D, 0x46));
    APainter.drawRoundedRect(QRect(40, 20, 470, 250), 10, 10);
    APainter.setBrush(QColor(0x20, 0x20, 0x20));
    APainter.drawRect(QRect(190, 90, 110, 110)); // the FPGA
    APainter.setBrush(QColor(0x50, 0x50, 0x50));
    APainter.drawRect(cPowerTarget.adjusted(12, 12, -12, -12)); // power connector and switch
    APainter.setBrush(QColor(0xC0, 0xC0, 0x30));
    APainter.drawRect(cJumperTarget.adjusted(22, 22, -22, -22)); // platform jumper header
    APainter.setPen(Qt::white);
    APainter.drawText(QRect(60, 230, 300, 30), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TP3000"));
}

} // namespace

QPixmap UpdaterBitmap(const QString& AName) {
    if (AName == u"UPDATER_SIDEBAR_NONE") {
        QPixmap pixmap(cSideBarWidth, 536);
        pixmap.fill(Qt::black);
        return pixmap;
    }
    if (AName == u"UPDATER_MAIN_IMAGE_TP3000XN") {
        QPixmap pixmap(cMainWidth, cImageHeight);
        QPainter painter(&pixmap);
        DrawBoard(painter);
        return pixmap;
    }
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect box(4, 4, 40, 40);
    if (AName.startsWith(u"ICON_")) {
        const QColor colour = AName == u"ICON_SUCCESS" ? QColor(0x30, 0xA0, 0x40)
                              : AName == u"ICON_ERROR" ? QColor(0xD0, 0x30, 0x30)
                                                       : QColor(0xF0, 0xB0, 0x20);
        painter.setBrush(colour);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(box);
        painter.setPen(QPen(Qt::white, 4));
        painter.setFont(QFont(QStringLiteral("Arial"), 20, QFont::Bold));
        painter.drawText(box, Qt::AlignCenter,
                         AName == u"ICON_SUCCESS" ? u"\u2713"_qs
                         : AName == u"ICON_ERROR" ? u"\u2717"_qs
                                                  : u"!"_qs);
        return pixmap;
    }
    // The indicators: a lit or dark lamp for the power, a placed or open jumper.
    const bool on = AName.endsWith(u"_ON");
    painter.setPen(QPen(QColor(0xFF, 0xBD, 0x00), 2));
    painter.setBrush(on ? QColor(0x40, 0xE0, 0x40) : QColor(0x40, 0x40, 0x40));
    if (AName.contains(u"POWER"))
        painter.drawEllipse(box);
    else
        painter.drawRect(on ? box : box.adjusted(0, 20, 0, 0));
    return pixmap;
}

void TUpdaterStatusBar::BeginProgress(const QString& AText, int32_t ATotal) {
    if (!Form) return;
    Form->ProgressBar()->setRange(0, 100);
    Form->ProgressBar()->setValue(0);
    Form->ProgressBar()->show();
    Form->StatusLabel()->setText(AText);
    Form->StatusLabel()->repaint();
    Done = 0;
    Shown = 0;
    Total = ATotal;
}

void TUpdaterStatusBar::EndProgress() {
    if (!Form) return;
    Form->StatusLabel()->setAlignment(Qt::AlignCenter);
    Form->ProgressBar()->hide();
}

void TUpdaterStatusBar::StepProgressBy(int32_t ACount) {
    Done += int64_t(ACount) - 1;
    StepProgress();
}

void TUpdaterStatusBar::StepProgress() {
    ++Done;
    Percent = Total == 0 ? 100 : int32_t(std::min<int64_t>(100, std::llround(double(Done) * 100.0 / Total)));
    if (Form && Percent > Shown) {
        for (int32_t i = Shown; i < Percent; ++i) {
            Form->ProgressBar()->setValue(Form->ProgressBar()->value() + 1);
            Form->ProgressBar()->repaint();
            Form->StatusLabel()->repaint();
        }
    }
    Shown = Percent;
}

TTessaplexUpdaterForm::TTessaplexUpdaterForm(const QString& ABoardId, TFirmwareVersion* AFirmware,
                                             uint32_t APreviousVersion, IFirmwareBoards& ABoards,
                                             std::function<int64_t()> AClock, QWidget* AOwner)
    : TFormWithHelp(AOwner)
    , BoardId(ABoardId)
    , PreviousVersion(APreviousVersion)
    , Firmware(AFirmware ? AFirmware : &FOwnFirmware)
    , StatusBar(new TUpdaterStatusBar(this))
    , Boards(ABoards)
    , Clock(std::move(AClock)) {
    FElapsed.start();
    if (!Clock) Clock = [this] { return FElapsed.elapsed(); };
    setObjectName(QStringLiteral("TessaplexUpdaterForm"));
    setWindowTitle(QStringLiteral("Automatic Firmware Update"));
    setFixedSize(755, 536);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto* sideBar = new QWidget(this);
    sideBar->setObjectName(QStringLiteral("Panel_SideBar"));
    sideBar->setGeometry(0, 0, cSideBarWidth, 536);
    sideBar->setAutoFillBackground(true);
    QPalette black = sideBar->palette();
    black.setColor(QPalette::Window, Qt::black);
    sideBar->setPalette(black);
    Image_Sidebar = NewLabel(sideBar, "Image_Sidebar", QRect(0, 0, cSideBarWidth, 536));
    Image_Sidebar->setPixmap(UpdaterBitmap(QStringLiteral("UPDATER_SIDEBAR_NONE")));
    Label_Info = NewLabel(sideBar, "Label_Info", QRect(12, 24, cSideBarWidth - 24, 80));
    Label_Info->setWordWrap(true);
    QFont infoFont(QStringLiteral("Arial Narrow"));
    infoFont.setPixelSize(16);
    Label_Info->setFont(infoFont);
    Label_Info->setStyleSheet(QStringLiteral("color: white;"));
    Image_Indicator = NewLabel(sideBar, "Image_Indicator", QRect(76, 140, 48, 48));
    Image_Indicator->hide();
    Image_Icon = NewLabel(sideBar, "Image_Icon", QRect(76, 220, 48, 48));
    Image_Icon->hide();

    Image_Tessaplex = NewLabel(this, "Image_Tessaplex", QRect(cSideBarWidth, 0, cMainWidth, cImageHeight));
    ReloadMainImage();
    Panel_Info = new QWidget(this);
    Panel_Info->setObjectName(QStringLiteral("Panel_Info"));
    Panel_Info->setGeometry(cSideBarWidth + 10, cImageHeight + 10, cMainWidth - 20, 150);
    Label_Status = NewLabel(Panel_Info, "Label_Status", QRect(0, 0, cMainWidth - 20, 110));
    Label_Status->setAlignment(Qt::AlignCenter);
    Label_Status->setWordWrap(true);
    QFont statusFont(QStringLiteral("Tahoma"));
    statusFont.setPixelSize(13);
    Label_Status->setFont(statusFont);
    ProgressBar_Prepare = new QProgressBar(Panel_Info);
    ProgressBar_Prepare->setObjectName(QStringLiteral("ProgressBar_Prepare"));
    ProgressBar_Prepare->setGeometry(20, 115, cMainWidth - 60, 20);
    ProgressBar_Prepare->hide();

    const int buttonTop = 536 - 40;
    CheckBox_DiasbleAutoUpdates =
        new QCheckBox(QStringLiteral("&Disable auto updates for this Tessaplex"), this);
    CheckBox_DiasbleAutoUpdates->setObjectName(QStringLiteral("CheckBox_DiasbleAutoUpdates"));
    CheckBox_DiasbleAutoUpdates->setGeometry(cSideBarWidth + 10, buttonTop + 4, 260, 20);
    Button_ChooseFirmware = NewButton(this, "Button_ChooseFirmware", QStringLiteral("&Select"),
                                      QRect(755 - 270, buttonTop, 80, 26));
    Button_ChooseFirmware->hide();
    Button_Next =
        NewButton(this, "Button_Next", QStringLiteral("&Next"), QRect(755 - 180, buttonTop, 80, 26));
    Button_Next->setDefault(true);
    Button_Close =
        NewButton(this, "Button_Close", QStringLiteral("&Close"), QRect(755 - 90, buttonTop, 80, 26));
    connect(Button_Next, &QPushButton::clicked, this, [this] { Button_NextClick(); });
    connect(Button_ChooseFirmware, &QPushButton::clicked, this, [this] { Button_ChooseFirmwareClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });

    Timer_Heartbeat = new QTimer(this);
    Timer_Heartbeat->setObjectName(QStringLiteral("Timer_Heartbeat"));
    Timer_Heartbeat->setInterval(10);
    connect(Timer_Heartbeat, &QTimer::timeout, this, [this] { Timer_HeartbeatTimer(); });

    FMachine = std::make_unique<TAutomaticUpdater>(std::make_unique<TTessaplexUpdaterFormController>(*this));
    FMachine->Step();
    Timer_Heartbeat->start();
}

TTessaplexUpdaterForm::~TTessaplexUpdaterForm() {
    Timer_Heartbeat->stop();
    FMachine.reset();
    StatusBar->Form = nullptr;
}

void TTessaplexUpdaterForm::Timer_HeartbeatTimer() {
    Timer_Heartbeat->stop();
    try {
        FMachine->Step();
    } catch (...) {
        Timer_Heartbeat->start();
        throw;
    }
    Timer_Heartbeat->start();
}

void TTessaplexUpdaterForm::Button_ChooseFirmwareClick() {
    const QString file =
        RunOpenFileDialog(QStringLiteral("Select firmware"),
                          QStringLiteral("Firmware update (*.bin)|*.bin|Any file (*.*)|*.*"));
    if (file.isEmpty()) return;
    // A file of the user's choice carries no index data to check against.
    *Firmware = TFirmwareVersion();
    Firmware->Url = file;
    PreviousVersion = 0;
}

void TTessaplexUpdaterForm::Button_CloseClick() {
    done(FCloseResult);
}

void TTessaplexUpdaterForm::reject() {
    done(FCloseResult);
}

void TTessaplexUpdaterForm::SetIcon(int AKind) {
    Image_Icon->hide();
    const char* name = AKind == eUpdaterIcon_Success ? "ICON_SUCCESS"
                       : AKind == eUpdaterIcon_Error ? "ICON_ERROR"
                       : AKind == eUpdaterIcon_Alert ? "ICON_ALERT"
                                                     : nullptr;
    if (!name) return;
    Image_Icon->setPixmap(UpdaterBitmap(QString::fromLatin1(name)));
    Image_Icon->show();
}

void TTessaplexUpdaterForm::ReloadMainImage() {
    Image_Tessaplex->setPixmap(UpdaterBitmap(QStringLiteral("UPDATER_MAIN_IMAGE_TP3000XN")));
}

void TTessaplexUpdaterForm::ShowIndicator(bool APower, bool AOn) {
    SetIcon(eUpdaterIcon_Indicator);
    Image_Indicator->setPixmap(
        UpdaterBitmap(QStringLiteral("UPDATER_INDICATOR_%1_%2")
                          .arg(APower ? u"POWER"_qs : u"JMP"_qs, AOn ? u"ON"_qs : u"OFF"_qs)));
    Image_Indicator->show();
    // A frame closes in on the part of the board the user has to handle.
    const QRectF target = APower ? QRectF(cPowerTarget) : QRectF(cJumperTarget);
    QRectF frame(QPointF(50, 10), QPointF(cMainWidth - 50, Panel_Info->y() - 5));
    const QRectF step((target.left() - frame.left()) / 50, (target.top() - frame.top()) / 50,
                      (target.right() - frame.right()) / 50, (target.bottom() - frame.bottom()) / 50);
    const QPixmap board = UpdaterBitmap(QStringLiteral("UPDATER_MAIN_IMAGE_TP3000XN"));
    for (int i = 0; i < 50; ++i) {
        QPixmap picture = board;
        {
            QPainter painter(&picture);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(0xFF, 0xBD, 0x00), 3));
            painter.drawRect(frame.toRect());
        }
        Image_Tessaplex->setPixmap(picture);
        if (isVisible()) {
            Image_Tessaplex->repaint();
            QThread::msleep(5);
        }
        frame.adjust(step.left(), step.top(), step.width(), step.height());
    }
}

void TTessaplexUpdaterForm::HideIndicator() {
    Image_Indicator->hide();
    ReloadMainImage();
}

} // namespace gatecraft
