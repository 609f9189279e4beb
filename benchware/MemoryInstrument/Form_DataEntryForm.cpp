/*
 * Asks for one number in a modal dialog and repeats the question until the text parses or the user
 * cancels. EnterProbeValue drives it: each round builds a form, fills it through SetText, shows it
 * and, after OK, reads the text back through GetText. The form itself checks nothing, so OK closes
 * it with whatever was typed and the parsing happens in the loop.
 */
#include "benchware/MemoryInstrument/Form_DataEntryForm.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/processor/RT_AddressText.h"

namespace benchware {

TDataEntryForm::TDataEntryForm() {
    setObjectName(QStringLiteral("DataEntryForm"));
    setWindowTitle(QStringLiteral("Data"));
    auto* layout = new QVBoxLayout(this);
    Group_Data = new QGroupBox(QStringLiteral("Address"), this);
    Group_Data->setObjectName(QStringLiteral("Group_Data"));
    auto* group = new QVBoxLayout(Group_Data);
    Edit_Data = new QLineEdit(QStringLiteral("0x00000000"), Group_Data);
    Edit_Data->setObjectName(QStringLiteral("Edit_Data"));
    group->addWidget(Edit_Data);
    layout->addWidget(Group_Data);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("Button_OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button_Cancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// IsData only chooses the captions, replacing those set by the constructor; the text is handled
// the same way for both.
void TDataEntryForm::SetText(const QString& Text, bool IsData) {
    setWindowTitle(IsData ? QStringLiteral("Wishbone Data") : QStringLiteral("Wishbone Address"));
    Group_Data->setTitle(IsData ? QStringLiteral("Data") : QStringLiteral("Address"));
    Edit_Data->setText(Text);
}

QString TDataEntryForm::GetText() const {
    return Edit_Data->text();
}

bool EnterProbeValue(const QString& Current, bool IsData, uint32_t& Value) {
    // The text lives outside the loop so that a rejected entry is shown again for correction
    // instead of Current.
    QString text = Current;
    for (;;) {
        TDataEntryForm form;
        form.SetText(text, IsData);
        if (form.ShowModal() != mrOk) return false;
        text = form.GetText();
        int64_t value = 0;
        if (ParseAddressText(text, value)) {
            // Value is written only after a successful parse, so Cancel leaves it unchanged even
            // after failed attempts.
            Value = uint32_t(value);
            return true;
        }
        ShowError(QStringLiteral("Invalid format. Please enter valid number."));
    }
}

} // namespace benchware
