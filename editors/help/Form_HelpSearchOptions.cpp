/*
 * Shows a set of search options as three check boxes and gives the edited set back. The
 * constructor copies the passed options into the boxes and Options() reads the boxes anew, so no
 * other copy is held in between. Nothing is stored here: the caller runs the dialog and saves what
 * Options() returns. Options() gives the boxes' state after Cancel too, so the caller has to look
 * at the dialog's result first.
 */
#include "editors/help/Form_HelpSearchOptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brightkeel {

THelpSearchOptionsForm::THelpSearchOptionsForm(const THelpSearchOptions& Options, QWidget* Parent)
    : QDialog(Parent)
    , FPages(new QCheckBox(QStringLiteral("The program's &pages (Home, Help and Information, design pages)"),
                           this))
    , FReadme(new QCheckBox(QStringLiteral("The &README installed with the program"), this))
    , FMenus(new QCheckBox(QStringLiteral("The &menus' entries"), this)) {
    setObjectName(QStringLiteral("HelpSearchOptionsForm"));
    setWindowTitle(QStringLiteral("Search Options"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Search in:"), this));
    FPages->setObjectName(QStringLiteral("CheckBox_Pages"));
    FReadme->setObjectName(QStringLiteral("CheckBox_Readme"));
    FMenus->setObjectName(QStringLiteral("CheckBox_Menus"));
    FPages->setChecked(Options.Pages);
    FReadme->setChecked(Options.Readme);
    FMenus->setChecked(Options.Menus);
    for (QCheckBox* box : {FPages, FReadme, FMenus})
        layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("Button_OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("Button_Cancel"));
    // A search in nothing finds nothing: one source at least stays chosen.
    const auto update = [this, ok] { ok->setEnabled(this->Options().Any()); };
    for (QCheckBox* box : {FPages, FReadme, FMenus})
        connect(box, &QCheckBox::toggled, this, update);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

THelpSearchOptions THelpSearchOptionsForm::Options() const {
    THelpSearchOptions options;
    options.Pages = FPages->isChecked();
    options.Readme = FReadme->isChecked();
    options.Menus = FMenus->isChecked();
    return options;
}

} // namespace brightkeel
