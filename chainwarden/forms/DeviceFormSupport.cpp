#include "chainwarden/forms/DeviceFormSupport.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include "platform/StringList.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace chainwarden {

namespace {
QString& ImagesFolderOverride() {
    static QString folder;
    return folder;
}

uint8_t Darken(uint8_t Channel) {
    // lrint rounds to nearest with ties to even in the default rounding mode.
    return uint8_t(std::clamp<long>(std::lrint(Channel * 0.9), 0, 255));
}
} // namespace

bool SameText(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

QStringList FromCommaText(const QString& Text) {
    TStringList list;
    list.SetCommaText(Text);
    return list.ToStringList();
}

TColor DarkenColour(TColor Colour) {
    return RGB(Darken(GetRValue(Colour)), Darken(GetGValue(Colour)), Darken(GetBValue(Colour)));
}

bool DriverSupports(IKorvoDriver& Driver, const char* Kind) {
    QByteArray action(Kind);
    return Driver.Supports(action.data()) != 0;
}

QString DeviceImagesFolder() {
    const QString folder = ImagesFolderOverride();
    if (folder.isEmpty()) return SpecialFolder_VarnoxDeviceImages();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void SetDeviceImagesFolder(const QString& Folder) {
    ImagesFolderOverride() = Folder;
}

QImage LoadDeviceImage(const QString& FileName) {
    const QString path = DeviceImagesFolder() + FileName;
    if (FileName.isEmpty() || !QFileInfo::exists(path)) return QImage();
    return QImage(path);
}

TDeviceListHeader::TDeviceListHeader(QWidget* Parent)
    : QHeaderView(Qt::Horizontal, Parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

void TDeviceListHeader::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const {
    if (OnPaintSection) {
        Painter->save();
        const bool done = OnPaintSection(*Painter, Rect, LogicalIndex);
        Painter->restore();
        if (done) return;
    }
    QHeaderView::paintSection(Painter, Rect, LogicalIndex);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    if (OnPaint) OnPaint(canvas);
}

QTreeWidget* CreateDeviceList(QWidget* Parent, const QString& Name, const QStringList& Captions) {
    auto* list = new QTreeWidget(Parent);
    list->setObjectName(Name);
    list->setHeader(new TDeviceListHeader(list));
    list->setColumnCount(int(Captions.size()));
    list->setHeaderLabels(Captions);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setFrameShape(QFrame::Box);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    list->setFont(font);
    list->header()->setStretchLastSection(true);
    return list;
}

TDeviceListHeader* DeviceListHeader(QTreeWidget* List) {
    return static_cast<TDeviceListHeader*>(List->header());
}

} // namespace chainwarden
