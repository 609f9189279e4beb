/*
 * Builds a frameless 600-pixel-wide window from a splash frame and a close button, and fills in
 * the version text that the client reports. The splash frame stacks a picture and its captions in
 * one holder panel, loading the picture from disk or painting it when the file can't be used. The
 * window's constructor creates the children first and then runs the step that centres the window,
 * fetches the version and puts shadows around it. A click and the Escape key share one path
 * through close(), which ends in the close event where the shadows are released.
 */
#include "rackmere/forms/Form_About.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

#include "platform/SettingsRoot.h"
#include "rackmere/forms/Form_InstrumentPanel.h"
#include "rackmere/forms/StartUpShadow.h"
#include "rtl/binding/Rt_ClientAPI.h"

namespace rackmere {

namespace {

// The built-in picture: a sky-blue field with a rack of instruments drawn on it.
QPixmap SplashPicture() {
    QPixmap pixmap(600, 402);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 402);
    sky.setColorAt(0, QColor(0x7e, 0xc0, 0xee));
    sky.setColorAt(1, QColor(0x2a, 0x6f, 0xb0));
    painter.fillRect(pixmap.rect(), sky);
    // Each unit is 32 high at a pitch of 38, leaving a 6-pixel gap: the tops run 190, 228, 266,
    // 304, so the last one ends at 336, inside the 402-pixel picture.
    for (int i = 0; i < 4; ++i) {
        const QRectF unit(60, 190 + i * 38, 300, 32);
        painter.setBrush(QColor(0x22, 0x22, 0x26));
        painter.setPen(QColor(0x55, 0x55, 0x5a));
        painter.drawRoundedRect(unit, 3, 3);
        painter.setBrush(QColor(0x30, 0xd0, 0x40 + i * 30));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(unit.right() - 18, unit.center().y()), 5, 5);
        painter.setBrush(QColor(0x40, 0x90, 0xe0));
        painter.drawRect(QRectF(unit.left() + 14, unit.top() + 11, 120 + i * 25, 10));
    }
    return pixmap;
}

QFont TahomaFont(int APixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma")});
    font.setBold(true);
    font.setPixelSize(APixelSize);
    return font;
}

} // namespace

// Each match is replaced, even inside a longer word: "Version 3.1" gives "Build 3.1", and empty
// text stays empty. The copy is needed because replace() edits the string in place.
QString BuildNumberText(const QString& AVersion) {
    QString text = AVersion;
    return text.replace(
        QRegularExpression(QStringLiteral("version"), QRegularExpression::CaseInsensitiveOption),
        QStringLiteral("Build"));
}

TSplashFrame::TSplashFrame(QWidget* AParent)
    : QFrame(AParent) {
    setObjectName(QStringLiteral("SplashFrame1"));
    resize(600, 402);
    Panel_Holder = new QFrame(this);
    Panel_Holder->setObjectName(QStringLiteral("Panel_Holder"));
    Panel_Holder->setFrameShape(QFrame::NoFrame);
    Panel_Holder->setLineWidth(0);
    Panel_Holder->setGeometry(0, 0, 600, 402);
    MainImage = new QLabel(Panel_Holder);
    MainImage->setObjectName(QStringLiteral("MainImage"));
    MainImage->setGeometry(0, 0, 600, 402);
    const QString imageFile = ProgramFolder() + QStringLiteral("/System/main_center.bmp");
    QPixmap picture;
    // load() is tried only if the file exists; a missing or unreadable file leads to the painted
    // picture, so the label always gets one.
    if (!QFile::exists(imageFile) || !picture.load(imageFile)) picture = SplashPicture();
    MainImage->setPixmap(picture);
    // The captions are siblings of MainImage and created after it, so they stack above the
    // picture.
    const auto label = [this](const char* AName, const QRect& ABounds, int APixelSize) {
        auto* l = new QLabel(Panel_Holder);
        l->setObjectName(QString::fromLatin1(AName));
        l->setGeometry(ABounds);
        l->setFont(TahomaFont(APixelSize));
        l->setAttribute(Qt::WA_TranslucentBackground);
        return l;
    };
    Label_BuildNumber = label("Label_BuildNumber", QRect(22, 20, 227, 12), 10);
    Label_ServicePack = label("Label_ServicePack", QRect(22, 32, 167, 12), 10);
    Label_Viewer = label("Label_Viewer", QRect(411, 155, 160, 16), 13);
    Label_Viewer->setText(QStringLiteral("Instrument Rackmere"));
    Label_Viewer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_Viewer->setStyleSheet(QStringLiteral("color: white;"));
    Label_Trademark = label("Label_Trademark", QRect(22, 372, 460, 14), 10);
    Label_Trademark->setText(QStringLiteral("Varnox Instrument Rackmere. All rights reserved."));
    Label_Trademark->setStyleSheet(QStringLiteral("color: white;"));
}

void TSplashFrame::UpdateVersion() {
    QString version;
    // Without a client or a "Client" record the version stays empty, and the build label is blank.
    if (const InterfacePtr<IClient> client = Client())
        if (const InterfacePtr<IServerRecord> record =
                client->GetServerRecordByName(QStringLiteral("Client")))
            version = record->GetVersion();
    Label_BuildNumber->setText(BuildNumberText(version));
    Label_ServicePack->clear();
    repaint();
}

TAboutForm::TAboutForm(QWidget* AOwner)
    : QWidget(AOwner, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("AboutForm"));
    // Qt deletes the form once it has closed, so it must be created with new, and pointers to it
    // are invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(600, 400);
    SplashFrame1 = new TSplashFrame(this);
    // The frame loses its bottom 2 rows here (402 to 400) to match the window; the picture inside
    // is clipped, not scaled.
    SplashFrame1->setGeometry(0, 0, 600, 400);
    Button_Close = new QPushButton(QStringLiteral("Close"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(506, 367, 76, 25);
    Button_Close->setDefault(true);
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    FormCreate();
}

void TAboutForm::FormCreate() {
    // Centring comes before ShowShadows, which is given the geometry the window has at that
    // moment.
    CenterOnActiveMonitor(this);
    SplashFrame1->UpdateVersion();
    ShowShadows(geometry());
}

void TAboutForm::closeEvent(QCloseEvent* AEvent) {
    QWidget::closeEvent(AEvent);
    ReleaseShadows();
}

void TAboutForm::keyPressEvent(QKeyEvent* AEvent) {
    // Close is the cancel button: Escape presses it.
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        // Going through click() runs the same handler as the mouse. Escape with a modifier such as
        // Shift falls through to the base class.
        Button_Close->click();
        return;
    }
    QWidget::keyPressEvent(AEvent);
}

void TAboutForm::Button_CloseClick() {
    close();
}

} // namespace rackmere
