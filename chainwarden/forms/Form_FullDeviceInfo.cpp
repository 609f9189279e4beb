/*
 * Shows the properties of one driver as a two-column list, with its I/O standards and family
 * picture below. ShowFullDeviceInformation builds the empty form, fills it and then runs it
 * modally. Filling first writes the rows and then picks a colour scheme from the vendor and device
 * kind. The colours are kept in fields because the list header is painted by hand, through a
 * callback that reads them at each repaint.
 */
#include "chainwarden/forms/Form_FullDeviceInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "chainwarden/forms/DeviceFormSupport.h"
#include "platform/StringList.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"
#include "rtl/controls/containers/XPPanels.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace chainwarden {

namespace {
void AddStandard(TStringList& Names, const InterfacePtr<IDeviceIOStandard>& Standard) {
    // Null entries are skipped, so callers can pass on whatever the device returns.
    if (Standard) Names.Add(Standard->GetDisplayName());
}
} // namespace

// Returns each supported standard once, in sorted order. The device's own list is used if it has
// one; otherwise the names are gathered from its pins.
QStringList CollectIOStandards(IDeviceInformation& Device) {
    TStringList names;
    // Sorting and dupIgnore together drop repeated names. Many pins can support the same standard:
    // two pins that both report LVTTL give a single entry.
    names.SetSorted(true);
    names.SetDuplicates(dupIgnore);
    const int32_t count = Device.GetIOStandardCount();
    if (count > 0) {
        for (int32_t i = 0; i < count; ++i)
            AddStandard(names, Device.GetIOStandard(i));
    } else {
        // Reached only when the device itself lists no standards. Missing pins and pins that are
        // not I/O pins add nothing.
        const int32_t pins = Device.GetDevicePinCount();
        for (int32_t i = 0; i < pins; ++i) {
            const InterfacePtr<IDevicePin> pin = Device.GetDevicePin(i);
            if (!pin || !pin->GetIsIOPin()) continue;
            const int32_t standards = pin->GetIOStandardCount();
            for (int32_t k = 0; k < standards; ++k)
                AddStandard(names, pin->GetIOStandard(k));
        }
    }
    return names.ToStringList();
}

// A device without standards gives an empty text.
QString IOStandardsText(IDeviceInformation& Device) {
    return CollectIOStandards(Device).join(QStringLiteral(", "));
}

QString SizeRowCaption(IKorvoDriver& Driver) {
    // Tested before the vendor, so a CPLD of any vendor is measured in macrocells.
    if (DriverSupports(Driver, "CPLD")) return QStringLiteral("Macrocells");
    const QString vendor = Driver.GetVendorName();
    if (vendor.compare(QLatin1String("Altera"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Altera Logic Elements");
    if (vendor.compare(QLatin1String("Xilinx"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Xilinx Logic Cells");
    // For other vendors the caption is empty, and FillInformationRows still adds the row with its
    // number.
    return QString();
}

// Keeps the driver as a plain pointer, which may be null and must stay valid while the form uses
// it. The list remains empty until FillDeviceInformation is called.
TFullDeviceInfoForm::TFullDeviceInfoForm(QWidget* Owner, IKorvoDriver* Driver)
    : TServerDialog(Owner, true)
    , FDriver(Driver) {
    setObjectName(QStringLiteral("FullDeviceInfoForm"));
    setWindowTitle(QStringLiteral("Device Information"));
    resize(565, 616);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel_Main = new TXPExtPanel(this);
    Panel_Main->setObjectName(QStringLiteral("Panel_Main"));
    Panel_Main->SetKind(epkSimple);
    Panel_Main->SetColor(clWhite);
    Panel_Main->Transparent = false;
    auto* mainLayout = new QVBoxLayout(Panel_Main);
    mainLayout->setContentsMargins(6, 6, 6, 6);
    listInfo = CreateDeviceList(Panel_Main, QStringLiteral("listInfo"),
                                {QString(), QStringLiteral("Device Information")});
    listInfo->setColumnWidth(0, 225);
    listInfo->setSelectionBehavior(QAbstractItemView::SelectRows);
    listInfo->header()->setSectionsMovable(true);
    // The callback holds this form's pointer, which works because the list and its header are
    // children of the form.
    DeviceListHeader(listInfo)->OnPaintSection = [this](QPainter& Canvas, const QRect& Rect, int Column) {
        return listInfoCustomDrawColumnHeader(Canvas, Rect, Column);
    };
    mainLayout->addWidget(listInfo, 1);
    auto* standardsLabel = new QLabel(QStringLiteral("Supported I/O Standards"), Panel_Main);
    QFont bold = standardsLabel->font();
    bold.setBold(true);
    standardsLabel->setFont(bold);
    mainLayout->addWidget(standardsLabel);
    auto* panelStandards = new QWidget(Panel_Main);
    panelStandards->setObjectName(QStringLiteral("Panel_IOStandards"));
    auto* standardsLayout = new QVBoxLayout(panelStandards);
    standardsLayout->setContentsMargins(0, 0, 0, 0);
    Memo_IOStandards = new QPlainTextEdit(panelStandards);
    Memo_IOStandards->setObjectName(QStringLiteral("Memo_IOStandards"));
    Memo_IOStandards->setReadOnly(true);
    Memo_IOStandards->setFrameShape(QFrame::NoFrame);
    Memo_IOStandards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height is fixed and the horizontal bar is off, so a long list of standards wraps and
    // scrolls vertically.
    Memo_IOStandards->setFixedHeight(60);
    standardsLayout->addWidget(Memo_IOStandards);
    mainLayout->addWidget(panelStandards);
    Panel_Image = new TXPExtPanel(Panel_Main);
    Panel_Image->setObjectName(QStringLiteral("Panel_Image"));
    Panel_Image->ShowBorder = true;
    Panel_Image->SetBorderWidth(10);
    Panel_Image->SetKind(epkSimple);
    Panel_Image->setFixedHeight(92);
    auto* imageLayout = new QHBoxLayout(Panel_Image);
    imageLayout->setContentsMargins(10, 10, 10, 10);
    Image_Family = new QLabel(Panel_Image);
    Image_Family->setObjectName(QStringLiteral("Image_Family"));
    Image_Family->setAlignment(Qt::AlignCenter);
    imageLayout->addWidget(Image_Family);
    mainLayout->addWidget(Panel_Image);
    layout->addWidget(Panel_Main, 1);

    panelBottom = new TXPExtPanel(this);
    panelBottom->setObjectName(QStringLiteral("panelBottom"));
    panelBottom->SetKind(epkGradient);
    panelBottom->setFixedHeight(40);
    auto* bottomLayout = new QHBoxLayout(panelBottom);
    bottomLayout->setContentsMargins(8, 6, 8, 6);
    bottomLayout->addStretch(1);
    btnClose =
        CreateDialogButton(this, panelBottom, QStringLiteral("btnClose"), QStringLiteral("Close"), mrOk);
    // The only button also takes the cancel role; ShowFullDeviceInformation does not look at the
    // result.
    btnClose->SetCancel(true);
    bottomLayout->addWidget(btnClose);
    layout->addWidget(panelBottom);
    Loaded();
}

// Can be called again, since the rows are cleared before they are written. The colours are applied
// even without a driver.
void TFullDeviceInfoForm::FillDeviceInformation() {
    FillInformationRows();
    ApplyInformationColours();
}

void TFullDeviceInfoForm::AddRow(const QString& Property, const QString& Value) {
    // Giving the list as parent appends the item and hands over its ownership. Only the property
    // name in column 0 is bold.
    auto* item = new QTreeWidgetItem(listInfo, {Property, Value});
    QFont bold = listInfo->font();
    bold.setBold(true);
    item->setFont(0, bold);
}

void TFullDeviceInfoForm::FillInformationRows() {
    // Everything is emptied before the driver is tested, so a null driver leaves a blank form
    // instead of old values.
    listInfo->clear();
    Memo_IOStandards->clear();
    Image_Family->clear();
    if (!FDriver) return;
    IKorvoDriver& d = *FDriver;
    AddRow(QStringLiteral("Device Name"), d.GetDeviceName());
    AddRow(QStringLiteral("Vendor"), d.GetVendorName());
    AddRow(QStringLiteral("Family"), d.GetFamilyName());
    AddRow(QStringLiteral("Package"), d.GetPackageDescription());
    AddRow(QStringLiteral("Speed Grade"), d.GetSpeedGradeName());
    AddRow(QStringLiteral("Temperature Grade"), d.GetTemperatureGradeName());
    AddRow(QStringLiteral("Pin Count"), Decimal(d.GetDevicePinCount()));
    AddRow(QStringLiteral("I/O Pin Count"), Decimal(d.GetDeviceIOCount()));
    // For a PROM the same driver figure means memory size, and the rows on logic resources are
    // left out.
    if (DriverSupports(d, "PROM")) {
        AddRow(QStringLiteral("Memory Size"), Decimal(d.GetEquivalentGatesForBase()));
    } else {
        AddRow(SizeRowCaption(d), Decimal(d.GetEquivalentGatesForBase()));
        AddRow(QStringLiteral("Differential Pair Count"), Decimal(d.GetDiffPairCount()));
        AddRow(QStringLiteral("High Speed Differential Pair Count"), Decimal(d.GetHighSpeedDiffPairCount()));
        AddRow(QStringLiteral("Embedded RAM (K)"), Decimal(d.GetMemorySize()));
        AddRow(QStringLiteral("DSP Multipliers (18x18)"), Decimal(d.GetDSPMultiplierCount()));
        AddRow(QStringLiteral("Clock Managers"), Decimal(d.GetClockManagerCount()));
        AddRow(QStringLiteral("Global Clock Resources"), Decimal(d.GetGlobalClockCount()));
        AddRow(QStringLiteral("Configuration Memory Required"), Decimal(d.GetConfigMemorySize()));
        AddRow(QStringLiteral("On Chip Termination Support"),
               d.GetTerminationSupport() ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    Memo_IOStandards->setPlainText(IOStandardsText(d));
    // The picture is looked up by family, so all devices of a family share it. Without one the
    // label stays empty.
    const QImage picture = LoadDeviceImage(d.GetFamilyName() + QStringLiteral(".bmp"));
    if (!picture.isNull()) Image_Family->setPixmap(QPixmap::fromImage(picture));
}

// Picks one of three schemes and spreads it over the list, the memo and the image panel. A null
// driver gets the last, general scheme.
void TFullDeviceInfoForm::ApplyInformationColours() {
    const bool pld = FDriver && DriverSupports(*FDriver, "CPLD");
    const bool altera =
        FDriver && FDriver->GetVendorName().compare(QLatin1String("Altera"), Qt::CaseInsensitive) == 0;
    // The combined case has to come first, as the plain vendor test below would also accept it.
    if (altera && pld) {
        FCellColour = 0xE6F9F4;
        FHeaderColour = 0x62E6BB;
        FHeaderTextColour = clBlack;
    } else if (altera) {
        FCellColour = 0xFFFAFA;
        FHeaderColour = 0xE66D00;
        FHeaderTextColour = clWhite;
    } else {
        FCellColour = 0xD6FCFF;
        FHeaderColour = 0x0EC2FF;
        FHeaderTextColour = clBlack;
    }
    // Derived from the cell colour, so it must be set after the scheme is chosen.
    FGridLineColour = DarkenColour(FCellColour);
    QPalette palette = listInfo->palette();
    palette.setColor(QPalette::Base, ColorToQColor(FCellColour));
    // Both row colours are the same, so alternating rows look alike.
    palette.setColor(QPalette::AlternateBase, ColorToQColor(FCellColour));
    listInfo->setPalette(palette);
    Panel_Image->SetColor(FCellColour);
    QPalette memo = Memo_IOStandards->palette();
    memo.setColor(QPalette::Base, ColorToQColor(FCellColour));
    Memo_IOStandards->setPalette(memo);
    // The header colours are plain fields and not part of a palette, so setting them repaints
    // nothing; the update is asked for here.
    listInfo->header()->viewport()->update();
}

// Paints the whole header section itself: background, bold centred caption and divider. The
// colours must already be chosen, which FillDeviceInformation does before the form is shown.
bool TFullDeviceInfoForm::listInfoCustomDrawColumnHeader(QPainter& Canvas, const QRect& Rect, int Column) {
    Canvas.fillRect(Rect, ColorToQColor(FHeaderColour));
    QFont font = listInfo->font();
    font.setBold(true);
    Canvas.setFont(font);
    Canvas.setPen(ColorToQColor(FHeaderTextColour));
    const QString caption = listInfo->headerItem()->text(Column);
    Canvas.drawText(Rect.adjusted(0, 2, 0, 0), Qt::AlignHCenter | Qt::AlignTop, caption);
    // The divider is drawn on the left edge, so column 0 gets none.
    if (Column > 0) {
        Canvas.setPen(ColorToQColor(FGridLineColour));
        Canvas.drawLine(Rect.topLeft(), Rect.bottomLeft());
    }
    return true;
}

// The form lives on the stack and is gone after closing. A null driver is accepted and shows an
// empty form.
void ShowFullDeviceInformation(QWidget* Owner, IKorvoDriver* Driver) {
    TFullDeviceInfoForm form(Owner, Driver);
    form.FillDeviceInformation();
    form.ShowModal();
}

} // namespace chainwarden
