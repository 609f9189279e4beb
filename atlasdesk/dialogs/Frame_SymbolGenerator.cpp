/*
 * Builds a dialog page for symbol sizes and port layout and copies its values from and to a
 * TSymbolOptions that the page does not own. The caller sets Options and then calls
 * LoadFromOptions, since the constructor fills in no option values; SaveToOptions writes the
 * edited values back. Sizes are held as integer coordinates and shown as text in the current
 * document unit, so each load formats them and each save parses them. With Options nil both calls
 * do nothing.
 */
#include "atlasdesk/dialogs/Frame_SymbolGenerator.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "atlasdesk/model/TextCompare.h"
#include "rtl/schematic/Rt_SchematicCoords.h"

namespace atlasdesk {

namespace {

QLineEdit* SizeEdit(QWidget* Parent, const char* Name) {
    auto* edit = new QLineEdit(QStringLiteral("0"), Parent);
    edit->setObjectName(QLatin1String(Name));
    return edit;
}

// Parses into a local coordinate, so a text that fails to parse leaves Value untouched. The local
// starts from Value because the parser takes it by reference.
void ReadSize(const QLineEdit& Edit, sch::TUnit Unit, int32_t& Value) {
    sch::TCoord coord = Value;
    if (sch::StringToCoordUnit(Edit.text(), coord, Unit)) Value = int32_t(coord);
}

} // namespace

TSymbolGeneratorPage::TSymbolGeneratorPage(QWidget* Parent)
    : TDialogFrame(Parent) {
    setObjectName(QStringLiteral("SymbolGeneratorPage"));
    auto* layout = new QGridLayout(this);
    Label3 = new QLabel(QStringLiteral("Pin Length"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Spin_PinLength = SizeEdit(this, "Spin_PinLength");
    Check_AutoWidth = new QCheckBox(QStringLiteral("Auto Width"), this);
    Check_AutoWidth->setObjectName(QStringLiteral("Check_AutoWidth"));
    Spin_Width = SizeEdit(this, "Spin_Width");
    Check_AutoHeight = new QCheckBox(QStringLiteral("Auto Height"), this);
    Check_AutoHeight->setObjectName(QStringLiteral("Check_AutoHeight"));
    Spin_Height = SizeEdit(this, "Spin_Height");
    Group_Style = new QGroupBox(QStringLiteral("Style"), this);
    Group_Style->setObjectName(QStringLiteral("Group_Style"));
    // The three buttons share Group_Style as parent, which makes Qt treat them as exclusive:
    // checking one clears the other two, and LoadFromOptions relies on this.
    Radio_InputOutput = new QRadioButton(QStringLiteral("Input/Output"), Group_Style);
    Radio_InputOutput->setObjectName(QStringLiteral("Radio_InputOutput"));
    Radio_RelativePosition = new QRadioButton(QStringLiteral("Relative Schematic Port Layout"), Group_Style);
    Radio_RelativePosition->setObjectName(QStringLiteral("Radio_RelativePosition"));
    Radio_AbsoluteRelativePosition =
        new QRadioButton(QStringLiteral("Proportional Schematic Port Layout"), Group_Style);
    Radio_AbsoluteRelativePosition->setObjectName(QStringLiteral("Radio_AbsoluteRelativePosition"));
    auto* style = new QVBoxLayout(Group_Style);
    style->addWidget(Radio_InputOutput);
    style->addWidget(Radio_RelativePosition);
    style->addWidget(Radio_AbsoluteRelativePosition);

    layout->addWidget(Label3, 0, 0);
    layout->addWidget(Spin_PinLength, 0, 1);
    layout->addWidget(Check_AutoWidth, 1, 0);
    layout->addWidget(Spin_Width, 1, 1);
    layout->addWidget(Check_AutoHeight, 2, 0);
    layout->addWidget(Spin_Height, 2, 1);
    layout->addWidget(Group_Style, 3, 0, 1, 2);
    resize(340, 230);

    // The clicked signal answers the user but not setChecked, so code that sets a box must call
    // the matching handler itself to bring the size field's enabled state in line.
    connect(Check_AutoWidth, &QCheckBox::clicked, this, [this] { Check_AutoWidthClick(); });
    connect(Check_AutoHeight, &QCheckBox::clicked, this, [this] { Check_AutoHeightClick(); });
}

void TSymbolGeneratorPage::Check_AutoWidthClick() {
    Spin_Width->setEnabled(!Check_AutoWidth->isChecked());
}

void TSymbolGeneratorPage::Check_AutoHeightClick() {
    Spin_Height->setEnabled(!Check_AutoHeight->isChecked());
}

void TSymbolGeneratorPage::LoadFromOptions() {
    if (!Options) return;
    const sch::TUnit unit = sch::GetCurrentDocumentUnit();
    Check_AutoWidth->setChecked(Options->AutoWidth);
    Check_AutoHeight->setChecked(Options->AutoHeight);
    // setChecked emits no clicked signal, so the handlers are called here; without them a loaded
    // Auto Width would leave the width field editable.
    Check_AutoWidthClick();
    Check_AutoHeightClick();
    Spin_Width->setText(sch::CoordUnitToString(Options->SymbolWidth, unit));
    Spin_Height->setText(sch::CoordUnitToString(Options->SymbolHeight, unit));
    Spin_PinLength->setText(sch::CoordUnitToString(Options->PinLength, unit));
    // Any text other than the two named here, an empty one included, selects Input/Output, and the
    // next save then stores it as InputOutput.
    if (SameText(Options->SortKind, QStringLiteral("RelativePosition")))
        Radio_RelativePosition->setChecked(true);
    else if (SameText(Options->SortKind, QStringLiteral("AbsoluteRelativePosition")))
        Radio_AbsoluteRelativePosition->setChecked(true);
    else
        Radio_InputOutput->setChecked(true);
}

void TSymbolGeneratorPage::SaveToOptions() {
    if (!Options) return;
    // The unit is asked for anew, not remembered from the load.
    const sch::TUnit unit = sch::GetCurrentDocumentUnit();
    Options->AutoWidth = Check_AutoWidth->isChecked();
    Options->AutoHeight = Check_AutoHeight->isChecked();
    // Width and height are read even when their automatic box is checked, as a disabled field
    // still holds its text; the manual size thus survives switching to automatic and back.
    ReadSize(*Spin_Width, unit, Options->SymbolWidth);
    ReadSize(*Spin_Height, unit, Options->SymbolHeight);
    ReadSize(*Spin_PinLength, unit, Options->PinLength);
    Options->SortKind = Radio_RelativePosition->isChecked() ? QStringLiteral("RelativePosition")
                        : Radio_AbsoluteRelativePosition->isChecked()
                            ? QStringLiteral("AbsoluteRelativePosition")
                            : QStringLiteral("InputOutput");
}

} // namespace atlasdesk
