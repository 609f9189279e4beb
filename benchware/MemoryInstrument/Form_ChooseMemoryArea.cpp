/*
 * Runs a modal dialog in which a memory area is given as start, end and byte count, and keeps the
 * boxes in step while the user types. A change goes to EditChange, which notes the box and
 * restarts a timer; when the timer fires, Recompute derives the dependent value. FEditingEnabled
 * is off while Prepare and Recompute write the boxes, so their writes start no new round.
 * Button_OKClick settles a pending edit, checks the area against MaxAddress and stores it in the
 * members, from which ChooseMemoryArea copies the result.
 */
#include "benchware/MemoryInstrument/Form_ChooseMemoryArea.h"

#include <utility>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "benchware/MemoryInstrument/MemoryFileTransfer.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/buttons/WinXPButtons.h"

namespace benchware {

namespace {

QLineEdit* MakeEdit(QWidget* Parent, const char* Name, const QString& Text) {
    auto* edit = new QLineEdit(Text, Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    return edit;
}

QRadioButton* MakeRadio(QWidget* Parent, const char* Name, const QString& Caption) {
    auto* radio = new QRadioButton(Caption, Parent);
    radio->setObjectName(QString::fromLatin1(Name));
    return radio;
}

bool ValidAddress(const QLineEdit* Edit, int64_t& Value) {
    return MemoryAddressFromText(Edit->text(), Value);
}

// Value is written only on success, so a refused count such as 0 leaves the caller's variable
// untouched.
bool ValidCount(const QLineEdit* Edit, int64_t& Value) {
    int64_t value = 0;
    if (!MemoryAddressFromText(Edit->text(), value) || value <= 0) return false;
    Value = value;
    return true;
}

} // namespace

TChooseMemoryAreaForm::TChooseMemoryAreaForm() {
    setObjectName(QStringLiteral("ChooseMemoryAreaForm"));
    setWindowTitle(QStringLiteral("Choose Memory Area"));
    auto* area = new QGroupBox(QStringLiteral("Memory Area"), this);
    area->setObjectName(QStringLiteral("GroupBox_MemoryArea"));
    Edit_StartAddress = MakeEdit(area, "Edit_StartAddress", QStringLiteral("0"));
    Edit_EndAddress = MakeEdit(area, "Edit_EndAddress", QStringLiteral("0"));
    Edit_Count = MakeEdit(area, "Edit_Count", QStringLiteral("0"));
    auto* areaLayout = new QFormLayout(area);
    areaLayout->addRow(QStringLiteral("Start Address:"), Edit_StartAddress);
    areaLayout->addRow(QStringLiteral("End Address:"), Edit_EndAddress);
    areaLayout->addRow(QStringLiteral("Byte Count:"), Edit_Count);

    auto* options = new QGroupBox(QStringLiteral("Options for Hex Files"), this);
    options->setObjectName(QStringLiteral("GroupBox_HexOptions"));
    RadioButton_Zero = MakeRadio(options, "RadioButton_Zero", QStringLiteral(" Zero"));
    RadioButton_CustomAddress =
        MakeRadio(options, "RadioButton_CustomAddress", QStringLiteral(" Custom address:"));
    Edit_CustomAddress = MakeEdit(options, "Edit_CustomAddress", QStringLiteral("0x0"));
    RadioButton_MemoryAddress =
        MakeRadio(options, "RadioButton_MemoryAddress", QStringLiteral(" Memory start address"));
    RadioButton_Zero->setChecked(true);
    Edit_CustomAddress->setEnabled(false);
    auto* optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(new QLabel(QStringLiteral("Set start address to:"), options));
    optionsLayout->addWidget(RadioButton_Zero);
    auto* customRow = new QHBoxLayout;
    customRow->addWidget(RadioButton_CustomAddress);
    customRow->addWidget(Edit_CustomAddress);
    optionsLayout->addLayout(customRow);
    optionsLayout->addWidget(RadioButton_MemoryAddress);
    connect(RadioButton_CustomAddress, &QRadioButton::toggled, Edit_CustomAddress, &QLineEdit::setEnabled);

    Timer_Editing = new QTimer(this);
    Timer_Editing->setObjectName(QStringLiteral("Timer_Editing"));
    Timer_Editing->setInterval(300);
    // The timer repeats, but its handler stops it first, so one pause in typing leads to one
    // recompute.
    Timer_Editing->setSingleShot(false);
    connect(Timer_Editing, &QTimer::timeout, this, [this] { Timer_EditingTimer(); });
    for (QLineEdit* edit : {Edit_StartAddress, Edit_EndAddress, Edit_Count})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditChange(edit); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = CreateDialogButton(this, this, QStringLiteral("Button_OK"), QStringLiteral("&OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    buttons->addWidget(ok);
    buttons->addWidget(
        CreateDialogButton(this, this, QStringLiteral("Button_Cancel"), QStringLiteral("&Cancel"), mrCancel));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(area);
    layout->addWidget(options);
    layout->addLayout(buttons);
    FEditingEnabled = true;
}

void TChooseMemoryAreaForm::SetBox(QLineEdit* Edit, int64_t Value) {
    // An area without a valid end leaves its box empty.
    Edit->setText(Value < 0 ? QString() : QStringLiteral("0x") + QString::number(Value, 16).toUpper());
}

// Fills the form before it is shown. Editing is off meanwhile, because a setText that changes a
// box signals textChanged and would otherwise queue that box for a recompute. Checking Zero also
// unchecks the custom option, which disables its box.
void TChooseMemoryAreaForm::Prepare(int64_t AStart, int64_t ACount) {
    FEditingEnabled = false;
    StartAddress = AStart;
    Count = ACount;
    EndAddress = EndFromCount(ACount, AStart);
    SetBox(Edit_StartAddress, AStart);
    SetBox(Edit_Count, ACount);
    SetBox(Edit_EndAddress, EndAddress);
    Edit_CustomAddress->setText(QStringLiteral("0x0"));
    RadioButton_Zero->setChecked(true);
    FPendingEdit = nullptr;
    FEditingEnabled = true;
}

void TChooseMemoryAreaForm::EditChange(QLineEdit* Edit) {
    if (!FEditingEnabled) return;
    // Stopping and restarting measures the 300 ms from the latest change. If the user moves from
    // the start box to the byte count before then, the start is worked out at once, with the count
    // box passed as Typing so that its new text survives.
    Timer_Editing->stop();
    // The box being typed in keeps what the user typed.
    if (FPendingEdit && FPendingEdit != Edit) Recompute(FPendingEdit, Edit);
    FPendingEdit = Edit;
    Timer_Editing->start();
}

void TChooseMemoryAreaForm::Timer_EditingTimer() {
    Timer_Editing->stop();
    // The pending box is cleared as it is taken, so a call with nothing pending only stops the
    // timer. Button_OKClick relies on that.
    if (QLineEdit* pending = std::exchange(FPendingEdit, nullptr)) Recompute(pending, nullptr);
}

// A change of start or end yields the count; a change of count yields the end, taken from the
// start. The start box is never rewritten. Nothing changes unless both boxes needed can be read,
// so half-typed text that does not parse leaves the other boxes and the members alone.
void TChooseMemoryAreaForm::Recompute(QLineEdit* Edit, QLineEdit* Typing) {
    // The boxes written here must not count as the user's typing.
    const bool editing = std::exchange(FEditingEnabled, false);
    int64_t start = 0, end = 0, count = 0;
    if (Edit == Edit_StartAddress || Edit == Edit_EndAddress) {
        if (ValidAddress(Edit_StartAddress, start) && ValidAddress(Edit_EndAddress, end)) {
            StartAddress = start;
            EndAddress = end;
            Count = CountFromRange(end, start);
            if (Count > 0 && Typing != Edit_Count) SetBox(Edit_Count, Count);
        }
    } else if (Edit == Edit_Count) {
        if (ValidCount(Edit_Count, count) && ValidAddress(Edit_StartAddress, start)) {
            StartAddress = start;
            Count = count;
            EndAddress = EndFromCount(count, start);
            if (EndAddress >= 0 && Typing != Edit_EndAddress) SetBox(Edit_EndAddress, EndAddress);
        }
    }
    FEditingEnabled = editing;
}

void TChooseMemoryAreaForm::Button_OKClick() {
    // An edit made less than 300 ms ago may still be pending. Without this call, a new end address
    // followed at once by Enter would be read together with the old byte count, and the count
    // takes precedence below.
    Timer_EditingTimer();
    if (RadioButton_CustomAddress->isChecked() && !ValidAddress(Edit_CustomAddress, FCustomAddress)) {
        ShowError(QStringLiteral("Please enter a valid hex file custom start address."));
        return;
    }
    int64_t start = 0;
    if (!ValidAddress(Edit_StartAddress, start)) {
        ShowError(QStringLiteral("Please enter a valid start address."));
        return;
    }
    int64_t count = 0, end = 0;
    // A zero count is a number, refused below with its own message.
    const bool countIsNumber = MemoryAddressFromText(Edit_Count->text(), count);
    if (!countIsNumber) {
        if (!ValidAddress(Edit_EndAddress, end)) {
            ShowError(QStringLiteral("Please enter a valid byte count or end address."));
            return;
        }
        count = CountFromRange(end, start);
    }
    if (count <= 0) {
        ShowError(QStringLiteral("The byte count must be a positive number."));
        return;
    }
    const int64_t last = EndFromCount(count, start);
    // The last test refuses an end that EndFromCount puts before the start. With MaxAddress 0xFFF,
    // a start of 0x1000 is refused whatever the count.
    if (MaxAddress < 0 || start > MaxAddress || last > MaxAddress || last < start) {
        ShowError(QStringLiteral(
                      "The selected memory area is outside the address range of the memory (0x0 - 0x%1).")
                      .arg(QString::number(std::max<int64_t>(MaxAddress, 0), 16).toUpper()));
        return;
    }
    // Recompute may have set these members without comparing them with MaxAddress, so they are
    // stored again from the checked values.
    StartAddress = start;
    Count = count;
    EndAddress = last;
    done(mrOk);
}

// StartAddress is final only after Button_OKClick, so call this after an OK. Unreadable custom
// text gives 0 here, though OK refuses it while that option is checked.
int64_t TChooseMemoryAreaForm::HexStart() const {
    if (RadioButton_Zero->isChecked()) return 0;
    if (RadioButton_MemoryAddress->isChecked()) return StartAddress;
    int64_t custom = 0;
    return MemoryAddressFromText(Edit_CustomAddress->text(), custom) ? custom : 0;
}

bool ChooseMemoryArea(int64_t& Start, int64_t& Count, int64_t& HexStart, int64_t MaxAddress) {
    // HexStart is 0 even after Cancel, while Start and Count then keep the caller's values.
    HexStart = 0;
    TChooseMemoryAreaForm form;
    form.MaxAddress = MaxAddress;
    form.Prepare(Start, Count);
    const bool ok = form.ShowModal() == mrOk;
    if (!ok) return false;
    Start = form.StartAddress;
    Count = form.Count;
    HexStart = form.HexStart();
    return Count > 0;
}

} // namespace benchware
