// The full device information form: every figure of one device in a two-column table,
// its supported I/O standards and its family picture, coloured after its vendor.
#pragma once

#include <QStringList>

#include "platform/Color.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class IDeviceInformation;
class IKorvoDriver;
class QLabel;
class QPlainTextEdit;
class QTreeWidget;
class TXPBitBtn;
class TXPExtPanel;

namespace chainwarden {

// The I/O standard names of a device, sorted and without duplicates (ignoring case): its
// own list when it has one, else the standards of its I/O pins. Missing entries are skipped.
QStringList CollectIOStandards(IDeviceInformation& Device);
// The names as the memos show them: joined with ", ".
QString IOStandardsText(IDeviceInformation& Device);

// The caption of the size figure: "Macrocells" for a CPLD, else the vendor's name for its
// logic (empty for vendors without one).
QString SizeRowCaption(IKorvoDriver& Driver);

class TFullDeviceInfoForm : public TServerDialog {
public:
    // The driver is not owned; it must outlive the form.
    TFullDeviceInfoForm(QWidget* Owner, IKorvoDriver* Driver);

    void FillDeviceInformation();
    void FillInformationRows();
    void ApplyInformationColours();

    TColor CellColour() const { return FCellColour; }
    TColor HeaderColour() const { return FHeaderColour; }
    TColor GridLineColour() const { return FGridLineColour; }

private:
    bool listInfoCustomDrawColumnHeader(class QPainter& Canvas, const QRect& Rect, int Column);
    void AddRow(const QString& Property, const QString& Value);

    IKorvoDriver* FDriver;
    TColor FCellColour = 0xD6FCFF;
    TColor FHeaderColour = 0x0EC2FF;
    TColor FHeaderTextColour = 0;
    TColor FGridLineColour = 0;

    TXPExtPanel* Panel_Main;
    QTreeWidget* listInfo;
    QPlainTextEdit* Memo_IOStandards;
    TXPExtPanel* Panel_Image;
    QLabel* Image_Family;
    TXPExtPanel* panelBottom;
    TXPBitBtn* btnClose;
};

// Shows the full information of the driver modally over Owner, then frees the form.
void ShowFullDeviceInformation(QWidget* Owner, IKorvoDriver* Driver);

} // namespace chainwarden
