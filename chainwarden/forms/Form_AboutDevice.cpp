/*
 * Builds and shows a modal about box for one device driver. The constructor does all the work: it
 * creates the controls, asks the driver for its names, then uses those names to look for a
 * description text and a picture in the device-images folder. ShowAboutDevice keeps the form on
 * the stack, so the form and its child widgets are gone once the modal loop returns.
 */
#include "chainwarden/forms/Form_AboutDevice.h"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include "chainwarden/forms/DeviceFormSupport.h"
#include "platform/WholeFile.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace chainwarden {

namespace {
QLabel* CentredLabel(QWidget* Parent, const QString& Name, const QString& Text) {
    auto* label = new QLabel(Text, Parent);
    label->setObjectName(Name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The first of the files that exists in the device-images folder; empty when none.
QString FirstExisting(const QStringList& FileNames) {
    // The order of the names is their priority, and the returned path already includes the folder.
    for (const QString& name : FileNames)
        if (QFile::exists(DeviceImagesFolder() + name)) return DeviceImagesFolder() + name;
    return QString();
}
} // namespace

TAboutForm::TAboutForm(QWidget* Owner, IKorvoDriver& Driver)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("AboutForm"));
    resize(304, 343);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QWidget* client = CreateClientArea(this);

    Panel_Main = new TXPExtPanel(client);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    Panel_Main->setGeometry(8, 8, 289, 228);
    // The picture fills y 2 to 225 of the panel and the description y 98 to 185, so they overlap.
    // The description is created later and is therefore stacked above the picture.
    Image_Main = new QLabel(Panel_Main);
    Image_Main->setObjectName(QStringLiteral("Image_Main"));
    Image_Main->setGeometry(4, 2, 280, 223);
    Image_Main->setAlignment(Qt::AlignCenter);
    // This text stays when no description file is found or reading it fails.
    Label_Description = new QLabel(QStringLiteral("No Description Avaliable"), Panel_Main);
    Label_Description->setObjectName(QStringLiteral("Label_Description"));
    Label_Description->setGeometry(13, 98, 264, 87);
    Label_Description->setWordWrap(true);
    Label_Description->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Panel_Text = new TXPExtPanel(client);
    Panel_Text->setObjectName(QStringLiteral("Panel_Text"));
    Panel_Text->setGeometry(8, 240, 289, 62);
    auto* textLayout = new QVBoxLayout(Panel_Text);
    textLayout->setContentsMargins(2, 2, 2, 2);
    textLayout->setSpacing(0);
    Label_FamilyDescription = CentredLabel(Panel_Text, QStringLiteral("Label_FamilyDescription"), QString());
    Label_Version = CentredLabel(Panel_Text, QStringLiteral("Label_Version"), QStringLiteral("Version 1.0"));
    Label_Notice = CentredLabel(Panel_Text, QStringLiteral("Label_Notice"),
                                QStringLiteral("Figures supplied by the driver module."));
    for (QLabel* label : {Label_FamilyDescription, Label_Version, Label_Notice})
        textLayout->addWidget(label);

    Button_OK = CreateDialogButton(this, client, QStringLiteral("Button_OK"), QStringLiteral("OK"), mrOk);
    Button_OK->setGeometry(115, 310, 75, 25);
    // The only button takes both the default and the cancel role.
    Button_OK->SetDefault(true);
    Button_OK->SetCancel(true);

    const QString vendor = Driver.GetVendorName();
    const QString family = Driver.GetFamilyName();
    const QString device = Driver.GetDeviceName();
    Label_FamilyDescription->setText(QStringLiteral("Driver for ") + vendor + u' ' +
                                     Driver.GetFamilyDescription());
    setWindowTitle(QStringLiteral("About ") + vendor + u' ' + family);
    // A text for the exact device wins over the one for its family.
    const QString textFile =
        FirstExisting({device + QStringLiteral("_About.txt"), family + QStringLiteral("_About.txt")});
    QByteArray text;
    QString error;
    if (!textFile.isEmpty() && ReadWholeFile(textFile, text, error))
        Label_Description->setText(QString::fromUtf8(text));
    // Both _About pictures come before the plain ones, so a family's _About.bmp is taken even when
    // the device has its own .bmp.
    const QString picture =
        FirstExisting({device + QStringLiteral("_About.bmp"), family + QStringLiteral("_About.bmp"),
                       device + QStringLiteral(".bmp"), family + QStringLiteral(".bmp")});
    // A missing or undecodable file gives a null image, and the picture label then stays empty.
    const QImage image = picture.isEmpty() ? QImage() : QImage(picture);
    if (!image.isNull()) Image_Main->setPixmap(QPixmap::fromImage(image));
    Loaded();
}

void ShowAboutDevice(IKorvoDriver* Driver) {
    // The form takes the driver by reference, so a null pointer must stop here.
    if (!Driver) return;
    TAboutForm form(nullptr, *Driver);
    form.ShowModal();
}

} // namespace chainwarden
