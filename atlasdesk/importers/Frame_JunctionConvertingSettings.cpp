/*
 * Shows a panel of three exclusive radio buttons and a miter field, filled from the schematic
 * editor's junction settings by LoadFromSettings() and written back by SaveToSettings(). The
 * checked button is the only record of the choice: Conversion() turns it into a number, and both
 * the picture text and the saved value come from there. UpdateControls() runs after a toggle, a
 * load or a change of the enabled state, so that the dependent controls follow.
 */
#include "atlasdesk/importers/Frame_JunctionConvertingSettings.h"

#include <cmath>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "atlasdesk/libupdate/NamedControl.h"
#include "rtl/idl/SchServerInterfaces.h"

namespace atlasdesk {

namespace {
// Miter sizes are kept in the editor's internal units, 100000 to a displayed unit.
constexpr double cMiterUnit = 100000.0;
} // namespace

TJunctionConvertingSettingsFrame::TJunctionConvertingSettingsFrame(QWidget* Parent)
    : QFrame(Parent) {
    setObjectName(QStringLiteral("JunctionConvertingSettingsFrame"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Locked (manual) junctions will be imported as is."), this),
                      0, 0, 1, 2);
    layout->addWidget(
        new QLabel(QStringLiteral("How do you want to import non-locked (auto-) junctions?"), this), 1, 0, 1,
        2);
    Radio_LockAll =
        Named(new QRadioButton(QStringLiteral("Lock &All Auto-Junctions"), this), "Radio_LockAll");
    Radio_LockXOnly =
        Named(new QRadioButton(QStringLiteral("Lock &X-Cross Junctions Only"), this), "Radio_LockXOnly");
    Radio_ConvertX =
        Named(new QRadioButton(QStringLiteral("Con&vert X-Cross Junctions"), this), "Radio_ConvertX");
    layout->addWidget(Radio_LockAll, 2, 0);
    layout->addWidget(Radio_LockXOnly, 3, 0);
    layout->addWidget(Radio_ConvertX, 4, 0);
    Image_Conversion = Named(new QLabel(this), "Image_Conversion");
    Image_Conversion->setMinimumSize(96, 64);
    Image_Conversion->setFrameShape(QFrame::StyledPanel);
    Image_Conversion->setAlignment(Qt::AlignCenter);
    layout->addWidget(Image_Conversion, 2, 1, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("&Miter Size (in JKW units):"), this), 5, 0);
    Edit_MiterSize = Named(new QLineEdit(this), "Edit_MiterSize");
    layout->addWidget(Edit_MiterSize, 5, 1);
    Radio_LockAll->setChecked(true);
    // The handlers are connected after the first button is checked, so that check fires none of
    // them. The call below brings the picture and the miter field in line for the first time.
    for (QRadioButton* radio : {Radio_LockAll, Radio_LockXOnly, Radio_ConvertX})
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    UpdateControls();
}

int TJunctionConvertingSettingsFrame::Conversion() const {
    if (Radio_LockAll->isChecked()) return sch::jckLockAllAutoJunctions;
    if (Radio_LockXOnly->isChecked()) return sch::jckLockXJunctionsOnly;
    if (Radio_ConvertX->isChecked()) return sch::jckConvertXJunctions;
    return -1;
}

bool TJunctionConvertingSettingsFrame::MiterIsNumber() const {
    bool ok = false;
    Edit_MiterSize->text().trimmed().toDouble(&ok);
    return ok;
}

void TJunctionConvertingSettingsFrame::UpdateControls() {
    // The picture of the chosen conversion.
    static const char* const pictures[] = {"All auto-junctions locked", "Crossings locked",
                                           "Crossings converted"};
    const int conversion = Conversion();
    // The conversion is also the index into the table above, so the texts must stay in the order
    // of the conversion values. With no button checked the value is -1 and the label is blanked.
    Image_Conversion->setText(conversion >= 0 ? QLatin1String(pictures[conversion]) : QString());
    Edit_MiterSize->setEnabled(FEnabled && Radio_ConvertX->isChecked());
}

void TJunctionConvertingSettingsFrame::LoadFromSettings(
    const InterfacePtr<ISch_JunctionConvertSettings>& Settings) {
    if (!Settings) return;
    const int conversion = int(Settings->GetJunctionConversion());
    // An exclusive button cannot simply be unchecked, so the rule is lifted while the three are
    // set. A stored value outside 0 to 2 then leaves all of them unchecked, and a later save does
    // not touch the stored conversion.
    for (QRadioButton* radio : {Radio_LockAll, Radio_LockXOnly, Radio_ConvertX})
        radio->setAutoExclusive(false);
    Radio_LockAll->setChecked(conversion == 0);
    Radio_LockXOnly->setChecked(conversion == 1);
    Radio_ConvertX->setChecked(conversion == 2);
    for (QRadioButton* radio : {Radio_LockAll, Radio_LockXOnly, Radio_ConvertX})
        radio->setAutoExclusive(true);
    // Whole displayed units are shown: 1000000 internal units read as 10.
    Edit_MiterSize->setText(QString::number(std::lround(Settings->GetMiterSize() / cMiterUnit)));
    UpdateControls();
}

void TJunctionConvertingSettingsFrame::SaveToSettings(
    const InterfacePtr<ISch_JunctionConvertSettings>& Settings) const {
    if (!Settings) return;
    const int conversion = Conversion();
    if (conversion >= 0) Settings->SetJunctionConversion(sch::TJunctionConversionKind(conversion));
    bool ok = false;
    const double miter = Edit_MiterSize->text().trimmed().toDouble(&ok);
    // Empty, non-numeric, zero and negative entries leave the editor's size as it was; 10 is
    // stored as 1000000.
    if (ok && miter > 0) Settings->SetMiterSize(int32_t(std::lround(miter * cMiterUnit)));
}

void TJunctionConvertingSettingsFrame::SetFrameEnabled(bool Value) {
    FEnabled = Value;
    for (QWidget* child : findChildren<QWidget*>())
        child->setEnabled(Value);
    // The loop has switched every child alike, the miter field included. This has to come last, to
    // disable that field again unless crossings are to be converted.
    UpdateControls();
}

} // namespace atlasdesk
