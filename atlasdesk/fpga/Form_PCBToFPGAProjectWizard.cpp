/*
 * Gathers the choices for making an FPGA project out of a board project on a four-page wizard. The
 * constructor builds the pages and wires the handlers, Prepare fills the component list and the
 * default names, and CollectResults copies the controls into the public result fields. In between,
 * the sheet name follows the project name for as long as it still matches the name derived from
 * it, which PreviousFPGAFileName tracks. Prepare has to run before the dialog is shown, since the
 * constructor leaves the list and the names empty.
 */
#include "atlasdesk/fpga/Form_PCBToFPGAProjectWizard.h"

#include <algorithm>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/containers/XPTabs.h"
#include "rtl/controls/containers/XPWizard.h"
#include "rtl/controls/edits/XPButtonEdits.h"
#include "rtl/device/Rt_KorvoDeviceBinders.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace atlasdesk {

namespace {

// Names the widget and hands it back, so that a control is created, named and stored in one
// expression.
template <class T> T* NamedControl(T* Widget, const char* Name) {
    Widget->setObjectName(QLatin1String(Name));
    return Widget;
}

// The result keeps its closing slash, so a file name can be appended directly:
// "/work/demo/x.PrjFpg" gives "/work/demo/". Only forward slashes count, and a path without one
// gives an empty string.
QString FolderOf(const QString& Path) {
    const qsizetype slash = Path.lastIndexOf(u'/');
    return slash < 0 ? QString() : Path.left(slash + 1);
}

// The dialog starts from the edit's current text. An empty answer leaves the edit as it was; any
// other goes through setText, so the edit's change handler runs as if the name had been typed.
void Browse(TXPButtonEdit* Edit, const char* Title, const char* Filter, const char* Extension) {
    const QString chosen = RunSaveFileDialog(QLatin1String(Title), QLatin1String(Filter),
                                             QLatin1String(Extension), Edit->text());
    if (!chosen.isEmpty()) Edit->setText(chosen);
}

} // namespace

// The folder is split off first, so its dots and blanks stay as they are: "/my work/My
// Board.v2.PrjFpg" gives "/my work/My_Board.v2.SchDoc". Only the last extension is dropped.
QString SheetFileNameFor(const QString& Path) {
    const QString folder = FolderOf(Path);
    QString name = Path.mid(folder.size());
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) name.truncate(dot);
    name.replace(u' ', u'_');
    return folder + name + QStringLiteral(".SchDoc");
}

TPCBToFPGAWizardForm::TPCBToFPGAWizardForm(QWidget* Owner, TProject* APCBProject)
    : TWizardDialog(Owner)
    , PCBProject(APCBProject) {
    setObjectName(QStringLiteral("PCBToFPGAWizardForm"));
    setWindowTitle(QStringLiteral("PCB To FPGA Project Wizard"));
    resize(520, 380);
    Wizard_Main = NamedControl(new TXPWizard(this), "Wizard_Main");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Wizard_Main);
    PageControl_Main = NamedControl(new TXPPageControl(this), "PageControl_Main");
    QWidget* pages[4];
    const char* names[] = {"Sheet1", "Sheet2", "Sheet3", "Sheet4"};
    for (int i = 0; i < 4; ++i) {
        pages[i] = NamedControl(PageControl_Main->AddPage(QString::number(i + 1)), names[i]);
        // A layout made with a widget as its parent installs itself on that widget and belongs to
        // it, so no pointer is kept here.
        new QVBoxLayout(pages[i]);
    }
    // The cast holds because each page was given a QVBoxLayout just above.
    const auto add = [](QWidget* Page, QWidget* Control) {
        static_cast<QVBoxLayout*>(Page->layout())->addWidget(Control);
    };
    add(pages[0], NamedControl(new QLabel(QStringLiteral("This wizard will guide you through the steps \n"
                                                         "for creating the schematic sheet, constraint\n"
                                                         "file and FPGA project from your existing \n"
                                                         "PCB project"),
                                          pages[0]),
                               "Memo_Start2"));
    add(pages[1], new QLabel(QStringLiteral("FPGA Component : "), pages[1]));
    comboDevice = NamedControl(new QComboBox(pages[1]), "comboDevice");
    add(pages[1], comboDevice);
    add(pages[2], new QLabel(QStringLiteral("FPGA Project File Name : "), pages[2]));
    editFPGAFileName = NamedControl(new TXPButtonEdit(pages[2]), "editFPGAFileName");
    add(pages[2], editFPGAFileName);
    add(pages[2], new QLabel(QStringLiteral("Top Sheet File Name : "), pages[2]));
    editSheetFileName = NamedControl(new TXPButtonEdit(pages[2]), "editSheetFileName");
    add(pages[2], editSheetFileName);
    checkLink = NamedControl(
        new QCheckBox(QStringLiteral("Link Schematic Component to this Project"), pages[2]), "checkLink");
    add(pages[2], checkLink);
    add(pages[3], new QLabel(QStringLiteral("Configuration Name : "), pages[3]));
    editConfigurationName = NamedControl(new QLineEdit(pages[3]), "editConfigurationName");
    add(pages[3], editConfigurationName);
    add(pages[3], new QLabel(QStringLiteral("Constraint File Name : "), pages[3]));
    editConstraintFileName = NamedControl(new TXPButtonEdit(pages[3]), "editConstraintFileName");
    add(pages[3], editConstraintFileName);
    // Added after all controls, the stretch takes the spare height and keeps them at the top of
    // the page.
    for (QWidget* page : pages)
        static_cast<QVBoxLayout*>(page->layout())->addStretch();

    Wizard_Main->SetPageCaptions({QStringLiteral("PCB To FPGA Project Wizard"),
                                  QStringLiteral("FPGA Component"), QStringLiteral("FPGA Project"),
                                  QStringLiteral("Configuration")});
    // One entry per page, in page order like the captions; the first page has no instruction.
    Wizard_Main->SetPageInstructions({QString(),
                                      QStringLiteral("Choose the FPGA component of the PCB project."),
                                      QStringLiteral("Name the FPGA project and its top sheet."),
                                      QStringLiteral("Name the configuration and its constraint file.")});
    Wizard_Main->SetBackCaption(QStringLiteral("< &Back"));
    Wizard_Main->SetNextCaption(QStringLiteral("&Next >"));
    Wizard_Main->SetCancelCaption(QStringLiteral("&Cancel"));
    Wizard_Main->SetFinishCaption(QStringLiteral("&Finish"));
    Wizard_Main->SetCaptionImages(nullptr);
    Wizard_Main->SetPageControl(PageControl_Main);
    // NewPage is passed on by reference so that the handler can change where the wizard goes.
    Wizard_Main->OnPageChanging = [this](int OldPage, int& NewPage) {
        Wizard_MainPageChanging(OldPage, NewPage);
    };
    Wizard_Main->OnFinshClick = [this] { Wizard_MainFinshClick(); };
    Wizard_Main->OnCancelClick = [this] { Wizard_MainCancelClick(); };
    Wizard_Main->SetCurrentPage(0);
    Wizard_Main->UpdateWizard();
    // textChanged also fires when the program sets the text, which is why Prepare blocks the
    // signals while it writes the default.
    connect(editFPGAFileName, &QLineEdit::textChanged, this, [this] { editFPGAFileNameChange(); });
    editFPGAFileName->OnButtonClick = [this](QObject*) { editFPGAFileNameButtonClick(); };
    editSheetFileName->OnButtonClick = [this](QObject*) { editSheetFileNameButtonClick(); };
    editConstraintFileName->OnButtonClick = [this](QObject*) { editConstraintFileNameButtonClick(); };
}

TPCBToFPGAWizardForm::~TPCBToFPGAWizardForm() = default;

// Lists the components of the flattened board project for which the device manager has
// information. Each item carries a bare pointer to its component, which the list does not own, so
// the flattened document's components must outlive the use of the selection.
void TPCBToFPGAWizardForm::FillDeviceList() {
    comboDevice->clear();
    // An earlier fill that found nothing leaves the list disabled. The enabled state tells the
    // page check and CollectResults whether a real component is listed.
    comboDevice->setEnabled(true);
    const InterfacePtr<IDeviceManager> manager = GetDeviceManager();
    // Without a project there is no flattened document, the loop does not run, and the list ends
    // with its placeholder.
    auto* flat = PCBProject ? static_cast<TSourceDocument*>(PCBProject->FlattenedDocument()) : nullptr;
    std::vector<IInterface*> listed;
    for (int32_t i = 0; flat && i < flat->Components.GetCount(); ++i) {
        auto* component = dynamic_cast<TFullComponent*>(static_cast<TPart*>(flat->Components.GetItem(i)));
        if (!component) continue;
        // A component placed twice (one design object) is listed once.
        IInterface* object = component->SCHObjectHandle.Get();
        // A component without a design object cannot be recognized as a repeat and is listed each
        // time.
        if (object && std::find(listed.begin(), listed.end(), object) != listed.end()) continue;
        if (!manager || !manager->GetDeviceInformation(component->GetKorvoDeviceId())) continue;
        // A component with sub-parts shows the file of its first sub-part, any other the file of
        // its own document.
        TSourceDocument* owner = component->SubParts.GetCount() > 0 ? component->SubPart(0)->OwnerDocument
                                                                    : component->OwnerDocument;
        // The three texts go in with one arg call, so a "%1" inside a designator is not taken for
        // a place marker. The pointer is stored from a TFullComponent*, the same type
        // CollectResults casts it back to.
        comboDevice->addItem(QStringLiteral("%1 - %2 (%3)")
                                 .arg(component->LogicalDesignator, component->DesignItemID,
                                      owner ? owner->FileName() : QString()),
                             QVariant::fromValue(static_cast<void*>(component)));
        if (object) listed.push_back(object);
    }
    // The placeholder has no component data, and disabling the list marks it as no valid choice.
    if (comboDevice->count() == 0) {
        comboDevice->addItem(QStringLiteral("No valid FPGA components in project."));
        comboDevice->setEnabled(false);
    }
    comboDevice->setCurrentIndex(0);
}

void TPCBToFPGAWizardForm::Prepare() {
    FillDeviceList();
    const QString folder = PCBProject ? FolderOf(PCBProject->GetFullPath()) : QString();
    // With signals on, the change handler would compare the sheet name with the
    // PreviousFPGAFileName of an earlier run. The sheet name and the previous name are set by hand
    // below instead.
    editFPGAFileName->blockSignals(true);
    editFPGAFileName->setText(folder + QStringLiteral("FPGA_Project1.PrjFpg"));
    editFPGAFileName->blockSignals(false);
    editSheetFileName->setText(SheetFileNameFor(editFPGAFileName->text()));
    editConfigurationName->setText(QStringLiteral("Configuration1"));
    // Must be the project name from which the sheet name was just derived, or the first edit would
    // not carry the sheet name along.
    PreviousFPGAFileName = editFPGAFileName->text();
}

void TPCBToFPGAWizardForm::CollectResults() {
    // A disabled list holds only the placeholder, so the selection is then null.
    SelectedComponent = comboDevice->isEnabled()
                            ? static_cast<TFullComponent*>(comboDevice->currentData().value<void*>())
                            : nullptr;
    FPGAFileName = editFPGAFileName->text();
    SheetFileName = editSheetFileName->text();
    ConfigurationName = editConfigurationName->text();
    ConstraintFileName = editConstraintFileName->text();
    LinkComponent = checkLink->isChecked();
}

// Pages count from 0: 1 is the component, 2 the project and its sheet, 3 the configuration. Other
// steps, backward ones included, pass unchanged.
void TPCBToFPGAWizardForm::Wizard_MainPageChanging(int OldPage, int& NewPage) {
    if (OldPage == 1 && NewPage == 2 && !comboDevice->isEnabled()) {
        ShowError(QStringLiteral("No valid components.  Cannot proceed."), QStringLiteral("Error"));
        // Putting the old page back refuses the step, so the user stays on the component page.
        NewPage = OldPage;
    } else if (OldPage == 2 && NewPage == 3) {
        // Done here because the folder is known only once the project name is chosen. It runs on
        // each step from page 2 to page 3 and replaces what the edit held.
        editConstraintFileName->setText(FolderOf(editFPGAFileName->text()) +
                                        QStringLiteral("Constraint1.Constraint"));
    }
}

// Only ends the dialog; the result fields stay as they were until CollectResults is called.
void TPCBToFPGAWizardForm::Wizard_MainFinshClick() {
    done(mrOk);
}

void TPCBToFPGAWizardForm::Wizard_MainCancelClick() {
    done(mrCancel);
}

// The sheet name changes only while it equals the one derived from the previous project name. With
// "/p/A.PrjFpg" and "/p/A.SchDoc", typing "/p/AB.PrjFpg" gives "/p/AB.SchDoc"; a sheet the user
// renamed "/p/Top.SchDoc" stays.
void TPCBToFPGAWizardForm::editFPGAFileNameChange() {
    const QString name = editFPGAFileName->text();
    if (editSheetFileName->text() == SheetFileNameFor(PreviousFPGAFileName))
        editSheetFileName->setText(SheetFileNameFor(name));
    // Stored even when the sheet name was kept, so the next change is compared with the latest
    // project name.
    PreviousFPGAFileName = name;
}

void TPCBToFPGAWizardForm::editFPGAFileNameButtonClick() {
    Browse(editFPGAFileName, "Select Project File Name...", "FPGA Project Files (*.PrjFpg)|*.PrjFpg",
           "PrjFpg");
}

void TPCBToFPGAWizardForm::editSheetFileNameButtonClick() {
    Browse(editSheetFileName, "Select Top Sheet File Name...", "Schematic Files (*.SchDoc)|*.SchDoc",
           "SchDoc");
}

void TPCBToFPGAWizardForm::editConstraintFileNameButtonClick() {
    Browse(editConstraintFileName, "Select Constraint File Name...",
           "Constraint Files (*.Constraint)|*.Constraint", "Constraint");
}

} // namespace atlasdesk
