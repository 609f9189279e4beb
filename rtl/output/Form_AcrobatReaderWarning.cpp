/*
 * Builds the warning dialog and remembers in the user's registry whether it may appear.
 * ShowAcrobatReaderWarning reads the switch, gets an answer from the dialog hook or from the modal
 * form, and writes the switch off when the check box is ticked. A missing or unreadable switch
 * counts as on.
 */
#include "rtl/output/Form_AcrobatReaderWarning.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/Exception.h"
#include "platform/Registry.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace {

const QString cFormsValue = QStringLiteral("EnableAcrobatVersionPopup");
// Put together on each call, so the key lookup does not run during static initialization as the
// constant above does.
QString FormsKey() {
    return SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\Forms");
}

} // namespace

TAcrobatReaderWarning::TAcrobatReaderWarning(QWidget* Parent)
    : QDialog(Parent) {
    setObjectName(QStringLiteral("AcrobatReaderWarning"));
    setWindowTitle(QStringLiteral("Warning"));
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    Label1 = new QLabel(
        QStringLiteral("Some features of the Varnox Designer documentation system use functionality "
                       "unavailable in your version of Acrobat Reader. We recommend version 6.0 or "
                       "higher."),
        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label2 = new QLabel(
        QStringLiteral("The latest version of the reader is available from its maker's web site."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    CheckBox1 = new QCheckBox(QStringLiteral("&Don't show this again"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Button_OK = new QPushButton(QStringLiteral("OK"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(Label1);
    texts->addWidget(Label2);
    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CheckBox1);
    bottom->addStretch();
    bottom->addWidget(Button_OK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    resize(420, 160);
}

bool AcrobatVersionPopupEnabled() {
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        // Opening read-only leaves a missing key uncreated; the value is looked up only once the
        // key is open.
        if (!reg.OpenKeyReadOnly(FormsKey()) || !reg.ValueExists(cFormsValue)) return true;
        return reg.ReadBool(cFormsValue);
    } catch (const Exception&) {
        return true;
    }
}

void DisableAcrobatVersionPopup() {
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        // The true lets OpenKey create the Forms key, which may be missing on first use.
        if (reg.OpenKey(FormsKey(), true)) reg.WriteBool(cFormsValue, false);
    } catch (const Exception&) {
        // A store that cannot be written keeps the warning on.
    }
}

void ShowAcrobatReaderWarning() {
    TAcrobatReaderWarning form;
    if (!AcrobatVersionPopupEnabled()) return;
    TMsgDlgButtons ok;
    ok.Include(mbOK);
    // The hook gets only the first label's text and an OK button; the second label appears just in
    // the real form.
    TDialogRequest request{form.windowTitle(), form.Label1->text(), mtWarning, ok};
    int32_t answer = mrNone;
    // An answer from the hook replaces exec, so no window opens.
    if (AnswerByDialogHook(request, answer))
        form.CheckBox1->setChecked(answer == mrIgnore);
    else
        form.exec();
    // The box is read however the form was closed, so ticking it and pressing Escape also switches
    // the warning off.
    if (form.CheckBox1->isChecked()) DisableAcrobatVersionPopup();
}
