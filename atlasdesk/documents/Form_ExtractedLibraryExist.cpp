/*
 * Builds and runs the two modal dialogs around opening an integrated library. Each constructor
 * lays out its widgets at fixed positions and ties the buttons to a modal result. The folder
 * dialog is filled through its setters first, and Execute then adapts the labels, the choices and
 * the width to them before showing it. The other dialog is used through PromptExtractSources,
 * which turns its modal result into two flags.
 */
#include "atlasdesk/documents/Form_ExtractedLibraryExist.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace {

// Hands back the widget with its own type, so that it can be made, named and stored in a single
// expression.
template <class T> T* Named(T* Widget, const char* Name) {
    Widget->setObjectName(QString::fromLatin1(Name));
    return Widget;
}

} // namespace

TExtractedLibraryExistDialog::TExtractedLibraryExistDialog(QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("ExtractedLibraryExistDialog"));
    setWindowTitle(QStringLiteral("Extracting Location"));
    resize(360, 190);
    QWidget* client = CreateClientArea(this);
    (new QLabel(QStringLiteral("The directory"), client))->setGeometry(12, 12, 336, 16);
    LabelMessage = Named(new QLabel(client), "LabelMessage");
    LabelMessage->setGeometry(12, 30, 336, 16);
    LabelHasProject =
        Named(new QLabel(QStringLiteral("contains an existing Integrated Library Project."), client),
              "LabelHasProject");
    LabelHasProject->setGeometry(12, 48, 336, 16);
    // Sits at the same place as LabelHasProject; Execute shows exactly one of the two.
    LabelHasData = Named(new QLabel(QStringLiteral("contains data."), client), "LabelHasData");
    LabelHasData->setGeometry(12, 48, 336, 16);
    auto* group = new QGroupBox(QStringLiteral("Do you want to?"), client);
    group->setGeometry(12, 72, 336, 70);
    RadioOpen = Named(new QRadioButton(QStringLiteral("Open the existing Integrated Library Project"), group),
                      "RadioOpen");
    RadioOpen->setGeometry(10, 20, 316, 20);
    RadioRemove = Named(new QRadioButton(QStringLiteral("Remove existing data in the directory"), group),
                        "RadioRemove");
    RadioRemove->setGeometry(10, 42, 316, 20);
    // Removal is preselected because it is the choice open in both cases; Execute disables
    // RadioOpen when the folder holds no project.
    RadioRemove->setChecked(true);
    ButtonOK = Named(new QPushButton(QStringLiteral("OK"), client), "ButtonOK");
    ButtonOK->setDefault(true);
    ButtonCancel = Named(new QPushButton(QStringLiteral("Cancel"), client), "ButtonCancel");
    connect(ButtonOK, &QPushButton::clicked, this, [this] {
        // FResult is written only here, so Cancel leaves it alone and a new dialog answers with
        // its initial 2. Note that 0 is the answer that removes data: a caller must not take it
        // for "nothing chosen".
        FResult = RadioRemove->isChecked() ? 0 : RadioOpen->isChecked() ? 1 : 2;
        done(mrOk);
    });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
}

void TExtractedLibraryExistDialog::SetFolder(const QString& Folder) {
    LabelMessage->setText(Folder);
}

// SetHasProject and SetFolder only store their values, so both must be called before this for the
// labels, the choices and the width to fit the folder.
int32_t TExtractedLibraryExistDialog::Execute() {
    LabelHasProject->setVisible(FHasProject);
    LabelHasData->setVisible(!FHasProject);
    RadioOpen->setEnabled(FHasProject);
    // A long folder widens the dialog so that it is seen whole.
    const int needed = LabelMessage->fontMetrics().horizontalAdvance(LabelMessage->text()) + 32;
    // The dialog only ever grows. A folder text 400 pixels wide needs 432, and the label then gets
    // 432 - 24 = 408, enough for the whole text.
    if (width() < needed) resize(needed, height());
    LabelMessage->resize(width() - 24, LabelMessage->height());
    // The buttons are placed here and not in the constructor, as they follow the right edge: at
    // width 360, OK starts at 190 and Cancel at 273, which ends at 348 and leaves the margin of
    // 12.
    ButtonOK->setGeometry(width() - 170, 154, 75, 25);
    ButtonCancel->setGeometry(width() - 87, 154, 75, 25);
    ShowModal();
    return FResult;
}

TExtractSourcesForm::TExtractSourcesForm(QWidget* Owner)
    : TServerDialog(Owner) {
    setObjectName(QStringLiteral("ExtractSourcesForm"));
    setWindowTitle(QStringLiteral("Extract Sources or Install"));
    resize(420, 200);
    QWidget* client = CreateClientArea(this);
    auto* question =
        new QLabel(QStringLiteral("What do you wish to do with this integrated library? "), client);
    question->setGeometry(12, 12, 396, 16);
    auto* extract =
        new QLabel(QStringLiteral("Extract Sources will extract the source libraries used to compile "
                                  "the integrated library, and create an integrated library project."),
                   client);
    extract->setWordWrap(true);
    extract->setGeometry(12, 36, 396, 48);
    auto* install =
        new QLabel(QStringLiteral("Install Library will install the library. This will add it to the "
                                  "Libraries panel, allowing you to use components and footprints from "
                                  "this library."),
                   client);
    install->setWordWrap(true);
    install->setGeometry(12, 88, 396, 48);
    ButtonExtract = Named(new QPushButton(QStringLiteral("&Extract Sources"), client), "ButtonExtract");
    ButtonExtract->setDefault(true);
    ButtonExtract->setGeometry(12, 162, 120, 25);
    ButtonInstall = Named(new QPushButton(QStringLiteral("&Install Library"), client), "ButtonInstall");
    ButtonInstall->setGeometry(140, 162, 120, 25);
    ButtonCancel = Named(new QPushButton(QStringLiteral("&Cancel"), client), "ButtonCancel");
    ButtonCancel->setGeometry(333, 162, 75, 25);
    // The three buttons differ only in their modal result; PromptExtractSources relies on mrYes
    // for extracting and mrNo for installing.
    connect(ButtonExtract, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(ButtonInstall, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    Loaded();
}

void PromptExtractSources(bool& Extract, bool& Install) {
    TExtractSourcesForm form;
    const int32_t result = form.ShowModal();
    // At most one flag becomes true. Any result other than mrYes and mrNo clears both, so whatever
    // the caller had in them is overwritten.
    Extract = result == mrYes;
    Install = result == mrNo;
}

} // namespace atlasdesk
