/*
 * Builds a dialog that asks for a folder, whether to search its sub-folders, and which kind of
 * library to look for. The constructor makes and connects all controls; OK and Cancel just end the
 * dialog as accepted or rejected. The answers are not stored: Path, IncludeSubFolders and Kind
 * read the controls at the moment of the call, so the dialog object must still exist then.
 */
#include "atlasdesk/importers/Form_OrcadCISImporterAddLibraries.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "atlasdesk/libupdate/NamedControl.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

TOrcadCISImporterAddLibrariesDialog::TOrcadCISImporterAddLibrariesDialog(const QString& InitialFolder,
                                                                         QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("OrcadCISImporterAddLibrariesDialog"));
    setWindowTitle(QStringLiteral("Select Library Path"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Path"), this), 0, 0);
    Edit_Path = Named(new QLineEdit(InitialFolder, this), "Edit_Path");
    layout->addWidget(Edit_Path, 0, 1);
    Button_Browse = Named(new QPushButton(QStringLiteral("..."), this), "Button_Browse");
    layout->addWidget(Button_Browse, 0, 2);
    CheckBox_IncludeSubFolders = Named(new QCheckBox(QStringLiteral("Include sub-folders in search"), this),
                                       "CheckBox_IncludeSubFolders");
    layout->addWidget(CheckBox_IncludeSubFolders, 1, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Filter"), this), 2, 0);
    ComboBox_Filter = Named(new QComboBox(this), "ComboBox_Filter");
    // The order is part of the contract with Kind(), which casts the index of the chosen item to
    // TOrcadLibraryKind. A new or moved item needs the same change in that enumeration.
    ComboBox_Filter->addItems({QStringLiteral("<Any Orcad Libraries>"),
                               QStringLiteral("Schematic Libraries (*.OLB)"),
                               QStringLiteral("Footprint Libraries (*.LLB)")});
    layout->addWidget(ComboBox_Filter, 2, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button_OK = Named(new QPushButton(QStringLiteral("OK"), this), "Button_OK");
    Button_Cancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "Button_Cancel");
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    layout->addLayout(buttons, 3, 0, 1, 3);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Browse, &QPushButton::clicked, this, [this] {
        const QString chosen = RunBrowseForFolderDialog(windowTitle(), Edit_Path->text());
        // An empty answer keeps the path already in the field.
        if (!chosen.isEmpty()) Edit_Path->setText(chosen);
    });
    Loaded();
}

// Only outer spaces are removed; the result may be empty or name a folder that does not exist.
QString TOrcadCISImporterAddLibrariesDialog::Path() const {
    return Edit_Path->text().trimmed();
}

bool TOrcadCISImporterAddLibrariesDialog::IncludeSubFolders() const {
    return CheckBox_IncludeSubFolders->isChecked();
}

TOrcadLibraryKind TOrcadCISImporterAddLibrariesDialog::Kind() const {
    // A combo box without a selection has index -1, which max turns into 0, the entry for any
    // library. Index 2 stands for footprint libraries.
    return TOrcadLibraryKind(std::max(0, ComboBox_Filter->currentIndex()));
}

} // namespace atlasdesk
