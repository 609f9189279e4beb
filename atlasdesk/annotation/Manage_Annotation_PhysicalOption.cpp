/*
 * Builds the options dialog around one text, the naming format in the combo box. Load takes the
 * format and the data of the two option frames from an annotator and its project, and Store hands
 * them back. In between, a change of the format rebuilds the tabs from the tokens it contains. The
 * frames exist for the whole life of the dialog, so a tab that comes and goes keeps what was
 * entered on it. RunBoardLevelAnnotationOptions ties the steps together and calls Store after an
 * accepted dialog.
 */
#include "atlasdesk/annotation/Manage_Annotation_PhysicalOption.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "atlasdesk/annotation/BoardAnnotator.h"
#include "atlasdesk/annotation/Frame_RoomName.h"
#include "atlasdesk/annotation/Manage_Annotation_PhysicalIndexScheme.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/projects/ProjectAnnotation.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

// The list is built on the first call and shared by later ones, so the returned reference stays
// valid.
const QStringList& PhysicalNamingFormats() {
    static const QStringList formats{
        QStringLiteral("$ComponentPrefix$ComponentIndex.$SheetDesignator"),
        QStringLiteral("$ComponentPrefix$ComponentIndex.$ChannelPrefix"),
        QStringLiteral("$ComponentPrefix$ComponentIndex.$DocumentNumber"),
        QStringLiteral("$ComponentPrefix$ComponentIndex.$SheetNumber"),
        QStringLiteral("$ComponentPrefix$ComponentIndex.$RoomName"),
        QStringLiteral("$ComponentPrefix$ComponentIndex.$ChannelAlpha"),
        QStringLiteral("$ComponentPrefix$ComponentIndex.$ChannelPrefix$ChannelAlpha"),
        QStringLiteral("$ComponentPrefix$ComponentIndex.$ChannelIndex"),
        QStringLiteral("$ComponentPrefix$ComponentIndex.$ChannelPrefix$ChannelIndex"),
        QStringLiteral("$ComponentPrefix$GlobalIndex"),
        QStringLiteral("$RoomName.$ComponentPrefix$ComponentIndex"),
        QStringLiteral("$ComponentPrefix.$ChannelIndex.$ComponentIndex"),
        QStringLiteral("$ComponentPrefix.$RoomName.$ComponentIndex")};
    return formats;
}

TPhysicalAnnotationOptionForm::TPhysicalAnnotationOptionForm(QWidget* Owner)
    : TDialog(Owner, true) {
    setObjectName(QStringLiteral("PhysicalAnnotationOptionForm"));
    setWindowTitle(QStringLiteral("Board Level Annotation Options"));
    resize(620, 560);
    ComboBox_NamingScheme = new QComboBox(this);
    ComboBox_NamingScheme->setObjectName(QStringLiteral("ComboBox_NamingScheme"));
    // Editable with NoInsert: a format typed by hand becomes the current text but is not added to
    // the offered list.
    ComboBox_NamingScheme->setEditable(true);
    ComboBox_NamingScheme->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_NamingScheme->addItems(PhysicalNamingFormats());
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    TabSheet_RoomName = new QWidget(this);
    TabSheet_RoomName->setObjectName(QStringLiteral("TabSheet_RoomName"));
    RoomNameFrame = new TRoomNameFrame(TabSheet_RoomName);
    (new QVBoxLayout(TabSheet_RoomName))->addWidget(RoomNameFrame);
    TabSheet_GlobalIndex = new QWidget(this);
    TabSheet_GlobalIndex->setObjectName(QStringLiteral("TabSheet_GlobalIndex"));
    IndexSchemeFrame = new TPhysicalIndexSchemeFrame(TabSheet_GlobalIndex);
    (new QVBoxLayout(TabSheet_GlobalIndex))->addWidget(IndexSchemeFrame);
    // Until UpdatePages puts them into the tab control, the pages are plain children of the dialog
    // outside its layout. Left visible, they would be drawn over its top left corner.
    TabSheet_RoomName->hide();
    TabSheet_GlobalIndex->hide();
    Panel_NoOptions = new QFrame(this);
    Panel_NoOptions->setObjectName(QStringLiteral("Panel_NoOptions"));
    Panel_NoOptions->setFrameShape(QFrame::StyledPanel);
    auto* noOptions = new QLabel(QStringLiteral("No Options to Customize"), Panel_NoOptions);
    noOptions->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(Panel_NoOptions))->addWidget(noOptions);
    Button_Ok = NamedControl<QPushButton>(this, "Button_Ok", QStringLiteral("&Ok"));
    Button_Ok->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("&Cancel"));

    auto* scheme = new QGroupBox(QStringLiteral("Name Scheme"), this);
    auto* schemeLayout = new QHBoxLayout(scheme);
    schemeLayout->addWidget(new QLabel(QStringLiteral("Naming Scheme"), scheme));
    schemeLayout->addWidget(ComboBox_NamingScheme, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_Ok);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scheme);
    layout->addWidget(PageControl, 1);
    layout->addWidget(Panel_NoOptions, 1);
    layout->addLayout(buttons);

    connect(Button_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ComboBox_NamingScheme, &QComboBox::currentTextChanged, this, [this] { UpdatePages(); });
    // addItems selected the first format before the signal was connected, so the first update has
    // to be made by hand. That format has neither token, and the dialog starts with
    // Panel_NoOptions.
    UpdatePages();
}

// The annotator is kept by pointer for Store, so it must outlive the use of the form.
void TPhysicalAnnotationOptionForm::Load(board_annotation::TAnnotator& Annotator) {
    FAnnotator = &Annotator;
    // The box is editable, so a format that is not in the list is shown as it stands.
    ComboBox_NamingScheme->setCurrentText(Annotator.NamingScheme().Format);
    RoomNameFrame->Load(*Annotator.Project());
    IndexSchemeFrame->Load(Annotator);
    // currentTextChanged is not sent when the loaded format equals the text already in the box, so
    // the pages are updated here in either case.
    UpdatePages();
}

void TPhysicalAnnotationOptionForm::Store() {
    // Without an earlier Load there is nothing to write to.
    if (!FAnnotator) return;
    const QString format = ComboBox_NamingScheme->currentText();
    // The format is held in two places, the naming scheme and the annotator's options. Both are
    // written here so that they agree.
    FAnnotator->NamingScheme().Format = format;
    FAnnotator->Options().PhysicalNamingFormat = format;
    RoomNameFrame->Store(*FAnnotator->Project());
    IndexSchemeFrame->Store();
}

// The token test is a case-sensitive substring search. "$RoomName.$ComponentPrefix$ComponentIndex"
// gives one tab, "$ComponentPrefix$GlobalIndex" the other, and a typed format with both tokens
// gives two.
void TPhysicalAnnotationOptionForm::UpdatePages() {
    const QString format = ComboBox_NamingScheme->currentText();
    // clear takes the pages out of the tab control without deleting them, which is why the same
    // two widgets can be inserted again.
    PageControl->clear();
    if (format.contains(QLatin1String("$RoomName")))
        PageControl->insertTab(0, TabSheet_RoomName, QStringLiteral("Room Name Options"));
    if (format.contains(QLatin1String("$GlobalIndex")))
        PageControl->addTab(TabSheet_GlobalIndex, QStringLiteral("Global Index Options"));
    // The tab control and the panel share the same place in the layout, and exactly one of them is
    // shown.
    PageControl->setVisible(PageControl->count() > 0);
    Panel_NoOptions->setVisible(PageControl->count() == 0);
}

QStringList TPhysicalAnnotationOptionForm::PageCaptions() const {
    QStringList captions;
    for (int i = 0; i < PageControl->count(); ++i)
        captions << PageControl->tabText(i);
    return captions;
}

bool RunBoardLevelAnnotationOptions(board_annotation::TAnnotator& Annotator) {
    TPhysicalAnnotationOptionForm form;
    form.Load(Annotator);
    // Leaving here skips Store, so the format and both frames' edits are dropped with the form.
    if (form.ShowModal() != mrOk) return false;
    form.Store();
    // The project is marked after any OK, even when no value differs from before.
    Annotator.Project()->SetModified();
    return true;
}

} // namespace atlasdesk
