// What the device forms share: the darker line colours of their colour schemes, the kind
// test of a driver, the folder of device pictures and texts, and the tree-list look
// (header painted in the scheme's colours) that every list of these forms uses.
#pragma once

#include <functional>

#include <QHeaderView>
#include <QImage>
#include <QString>
#include <QTreeWidget>

#include "platform/Color.h"

class IDeviceInformation;
class IKorvoDriver;

namespace chainwarden {

// Each of red, green and blue times 0.9, rounded to nearest (ties to even), kept to 0..255.
TColor DarkenColour(TColor Colour);

// Whether the driver supports the kind ("FPGA", "CPLD", "PROM", "PROC").
bool DriverSupports(IKorvoDriver& Driver, const char* Kind);

// The folder of device pictures and texts, with a trailing "/": the installation's
// Library/DeviceImages/ unless replaced (tests use a folder of their own; empty restores).
QString DeviceImagesFolder();
void SetDeviceImagesFolder(const QString& Folder);
// The picture of that file name in the folder; a null image when it is missing or unreadable.
QImage LoadDeviceImage(const QString& FileName);

// Texts equal ignoring case, as the forms compare names.
bool SameText(const QString& A, const QString& B);
// The items of the driver registry's comma texts (vendors, families, device names).
QStringList FromCommaText(const QString& Text);

// The figure in decimal, as the forms show numbers.
inline QString Decimal(int32_t Value) {
    return QString::number(Value);
}

// A column header painted by its owner (the form's colour scheme); painting is done when
// the handler answers true.
class TDeviceListHeader : public QHeaderView {
public:
    using TPaintHandler = std::function<bool(QPainter& Canvas, const QRect& Rect, int Column)>;
    explicit TDeviceListHeader(QWidget* Parent = nullptr);
    TPaintHandler OnPaintSection;

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;
};

// A box its owner paints.
class TPaintBox : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(QPainter& Canvas)> OnPaint;

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// A tree list of these forms: one or more columns, no root decoration, themed header.
QTreeWidget* CreateDeviceList(QWidget* Parent, const QString& Name, const QStringList& Captions);
TDeviceListHeader* DeviceListHeader(QTreeWidget* List);

} // namespace chainwarden
