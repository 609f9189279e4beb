/*
 * Turns a footprint model name and a library nickname into a library folder, then into the
 * footprint object, and gives the result to the "PCB Model" dialog or a preview view.
 * FootprintLibraryOf does the first step and LibraryFootprint the second; the dialog runs both
 * again at each keystroke, while DrawModel and PrepareModel start from a path and run only the
 * second. EditModel writes to the implementation only after the dialog is accepted. The pad calls
 * at the end change marks kept with the view, so the editor itself holds no state but its server.
 */
#include "editors/pcb/PcbModelEditor.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editors/pcb/PcbComponentPainter.h"
#include "editors/pcb/PcbLibrary.h"
#include "editors/pcb/PcbServer.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfaces.h"
#include "rtl/idl/SchServerInterfaces.h"
#include "rtl/schematic/RT_Shelvane.h"

namespace pcb_editor {

namespace {

// Serves as the document kind to open, the model type to look up and the type of the data file
// link, so these three have to change together.
const QString cFootprintKind = QStringLiteral("PCBLIB");
constexpr QSize cPreviewSize(360, 240);

// Only the first link counts. With no link, or a nil one, the library is empty and the lookup
// rests on a prefix in the model name.
QString ImplementationLibrary(ISch_Implementation& AImplementation) {
    if (AImplementation.GetState_DatafileLinkCount() < 1) return QString();
    const InterfacePtr<ISch_ModelDatafileLink> link = AImplementation.GetState_SchDatafileLink(0);
    return link ? link->GetState_Location() : QString();
}

} // namespace

// EditModel shows its dialog through this variable; a replacement has to return QDialog::Accepted
// for the fields to be written, and may fill them in first.
std::function<int(TPcbModelForm& Form)> PcbModelFormRunner = [](TPcbModelForm& Form) { return Form.exec(); };

// The result points into the library's own list, so the caller must not delete it. The name has to
// match Pattern exactly, case included.
TPcbObject* LibraryFootprint(TPcbServer& AServer, const QString& AModelName, const QString& ALibraryPath) {
    if (AModelName.isEmpty() || ALibraryPath.isEmpty()) return nullptr;
    TPcbFootprintLibrary* library = AServer.Library(ALibraryPath);
    if (!library) return nullptr;
    // "Conn:USB_C" gives "USB_C"; a name without a colon is taken whole.
    const QString name = AModelName.section(u':', -1);
    for (TPcbObject* footprint : library->Footprints->OfKind(eComponentObject))
        if (footprint->Pattern == name) return footprint;
    return nullptr;
}

// A prefix in the model name wins over ALibrary: "Conn:USB_C" with the library "Old" is looked for
// in "Conn", and "USB_C" alone in "Old".
QString FootprintLibraryOf(const QString& ALibrary, const QString& AModelName) {
    const QString name = AModelName.section(u':', -1);
    if (name.isEmpty()) return QString();
    const QString nickname = AModelName.contains(u':') ? AModelName.section(u':', 0, 0) : ALibrary;
    // A library named by its folder needs no lookup.
    if (QFileInfo(nickname).isAbsolute())
        return QFileInfo(QDir(nickname).filePath(name + QStringLiteral(".kicad_mod"))).isFile()
                   ? QDir::cleanPath(nickname)
                   : QString();
    const InterfacePtr<IShelvaneManager> libraries = ShelvaneManager();
    if (!libraries) return QString();
    return libraries->FindDatafileEntityLibraryPath(eLibIdentifierKind_NameNoType, nickname, name,
                                                    cFootprintKind);
}

// The form keeps a reference to the server, which has to outlive it. A prefixed name is split over
// the two fields, so "Conn:USB_C" opens as "USB_C" and "Conn".
TPcbModelForm::TPcbModelForm(TPcbServer& AServer, const QString& AModelName, const QString& ALibrary)
    : FServer(AServer) {
    setObjectName(QStringLiteral("PcbModelForm"));
    setWindowTitle(QStringLiteral("PCB Model"));
    Edit_Name = new QLineEdit(AModelName.section(u':', -1), this);
    Edit_Name->setObjectName(QStringLiteral("Edit_Name"));
    Edit_Library = new QLineEdit(AModelName.contains(u':') ? AModelName.section(u':', 0, 0) : ALibrary, this);
    Edit_Library->setObjectName(QStringLiteral("Edit_Library"));
    Label_FoundIn = new QLabel(this);
    Label_FoundIn->setObjectName(QStringLiteral("Label_FoundIn"));
    Label_FoundIn->setWordWrap(true);
    Image_Preview = new QLabel(this);
    Image_Preview->setObjectName(QStringLiteral("Image_Preview"));
    Image_Preview->setFixedSize(cPreviewSize);
    Button_OK = new QPushButton(QStringLiteral("OK"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Button_Cancel->setObjectName(QStringLiteral("Button_Cancel"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Name"), Edit_Name);
    fields->addRow(QStringLiteral("PCB &Library"), Edit_Library);
    fields->addRow(QStringLiteral("Found in"), Label_FoundIn);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(Image_Preview, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    connect(Edit_Name, &QLineEdit::textChanged, this, [this] { Refresh(); });
    connect(Edit_Library, &QLineEdit::textChanged, this, [this] { Refresh(); });
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The fields were filled before their signals were connected, so the first lookup, picture and
    // state of OK come from this call. It uses the labels and the button, which must exist by now.
    Refresh();
}

void TPcbModelForm::Refresh() {
    const QString name = Edit_Name->text().trimmed();
    FFoundIn = FootprintLibraryOf(Edit_Library->text().trimmed(), name);
    TPcbObject* footprint = LibraryFootprint(FServer, name, FFoundIn);
    // A folder counts as found only when the footprint could also be read from it, so that the
    // label and FoundIn agree with the picture.
    if (!footprint) FFoundIn.clear();
    Label_FoundIn->setText(FFoundIn.isEmpty() ? QStringLiteral("Footprint Not Found") : FFoundIn);
    InterfacePtr<IPCB_Component> component;
    if (footprint) Supports(PrimitiveOf(footprint), component);
    // Painted with a nil component too, so that the picture of the previous name does not stay
    // beside "Footprint Not Found".
    Image_Preview->setPixmap(QPixmap::fromImage(PaintComponent(component.Get(), nullptr, cPreviewSize)));
    // Only an empty name blocks OK: a model may name a footprint that no library holds at present.
    Button_OK->setEnabled(!name.isEmpty());
}

TPcbModelEditor::TPcbModelEditor(TPcbServer& AServer)
    : FServer(&AServer) {}

TPcbModelEditor::~TPcbModelEditor() = default;

void TPcbModelEditor::EditModel(const InterfacePtr<ISch_Implementation>& AImplementation,
                                const InterfacePtr<ISch_Component>&, bool ANewModel, bool& AAccepted) {
    // Cleared first, so that each early return reports that nothing was accepted; only the last
    // line sets it.
    AAccepted = false;
    if (!AImplementation) return;
    // A new model starts without a name, for which FootprintLibraryOf returns nothing, so no
    // library document opens for it.
    const QString name = ANewModel ? QString() : AImplementation->GetState_ModelName();
    const QString library = ImplementationLibrary(*AImplementation);
    // The footprint's library opens beside the dialog with the footprint chosen, where it is
    // looked at and edited.
    if (const QString folder = FootprintLibraryOf(library, name); !folder.isEmpty())
        if (const InterfacePtr<IClient> client = Client())
            if (const InterfacePtr<IServerDocument> document = client->OpenDocument(cFootprintKind, folder)) {
                // The choice is made in library views already open, so it has to follow
                // OpenDocument.
                ChooseLibraryFootprint(folder, name.section(u':', -1));
                client->ShowDocument(document);
            }
    TPcbModelForm form(*FServer, name, library);
    // Cancel leaves the implementation as it was, but a library document opened above stays open.
    if (PcbModelFormRunner(form) != QDialog::Accepted) return;
    const QString chosen = form.Edit_Name->text().trimmed();
    // The disabled OK button does not cover a replaced runner, which can accept a form with a
    // blank name.
    if (chosen.isEmpty()) return;
    AImplementation->SetState_ModelName(chosen);
    // The old links go first: ImplementationLibrary reads link 0, which would otherwise still name
    // the former library at the next edit.
    AImplementation->ClearAllDatafileLinks();
    // The library is stored as typed, a nickname as a rule, and not as the folder it was found in.
    AImplementation->AddDataFileLink(chosen, form.Edit_Library->text().trimmed(), cFootprintKind);
    AAccepted = true;
}

bool TPcbModelEditor::PrepareModel(const QString& AModelName, const QString& ALibraryPath) {
    return LibraryFootprint(*FServer, AModelName, ALibraryPath) != nullptr;
}

InterfacePtr<IExternalForm> TPcbModelEditor::GetExternalForm() {
    InterfacePtr<IExternalForm> form;
    Supports(NewComponentPainter(), form);
    return form;
}

void TPcbModelEditor::DrawModel(const InterfacePtr<IExternalForm>& AView, const QString& AModelName,
                                const QString& ALibraryPath) {
    InterfacePtr<IPCB_ComponentPainterView> painter;
    // A view without the painter interface is passed over silently here, whereas the pad calls
    // below raise for a view they cannot mark.
    if (!Supports(AView, painter)) return;
    InterfacePtr<IPCB_Component> component;
    if (TPcbObject* footprint = LibraryFootprint(*FServer, AModelName, ALibraryPath))
        Supports(PrimitiveOf(footprint), component);
    painter->SetComponentByHandle(component);
}

namespace {

// Red is in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
// Higher bits are dropped.
QColor ColourOfTColor(TColor AColor) {
    return QColor(int(AColor & 0xFF), int((AColor >> 8) & 0xFF), int((AColor >> 16) & 0xFF));
}

// A view this editor did not hand out is refused, as DrawModel refuses it.
void Mark(const InterfacePtr<IExternalForm>& AView, const std::function<void(TPadMarks&)>& AChange) {
    if (!ChangePadMarks(AView, AChange))
        throw Exception(QStringLiteral("The footprint view was not made by the PCB model editor"));
}

} // namespace

// Highlighting, filtering and selection are separate fields of the marks, so each call replaces
// its own pad list and leaves the other two as they are.
void TPcbModelEditor::HighlightComponentPins(const InterfacePtr<IExternalForm>& AView,
                                             const QString& APinList, TColor AHighlightColor,
                                             TColor AOtherColor) {
    Mark(AView, [&](TPadMarks& AMarks) {
        AMarks.Highlighting = true;
        AMarks.Highlighted = PadNumbers(APinList);
        AMarks.HighlightColour = ColourOfTColor(AHighlightColor);
        AMarks.OtherColour = ColourOfTColor(AOtherColor);
    });
}

void TPcbModelEditor::ShowSpecifiedPinsOnly(const InterfacePtr<IExternalForm>& AView,
                                            const QString& APinList) {
    Mark(AView, [&](TPadMarks& AMarks) {
        AMarks.Filtering = true;
        AMarks.Shown = PadNumbers(APinList);
    });
}

void TPcbModelEditor::ShowPinsAsSelected(const InterfacePtr<IExternalForm>& AView, const QString& APinList) {
    // Selection has no switch of its own, unlike the two marks above: the list alone decides.
    Mark(AView, [&](TPadMarks& AMarks) { AMarks.Selected = PadNumbers(APinList); });
}

void TPcbModelEditor::DrawModel_PinsSelected(const InterfacePtr<IExternalForm>& AView,
                                             const QString& AModelName, const QString& ALibraryPath,
                                             const QString& APinList) {
    // A footprint that is not found does not stop the marking, and a foreign view raises only at
    // the second step.
    DrawModel(AView, AModelName, ALibraryPath);
    ShowPinsAsSelected(AView, APinList);
}

void TPcbModelEditor::RegisterListener(const InterfacePtr<IExternalForm>& AView,
                                       const InterfacePtr<IModelEditorSelectionListener>& AListener) {
    // The handler holds its own copy of the listener, not a reference to the parameter, which is
    // gone once this call returns. A nil listener is accepted and picks are then ignored.
    if (!SetPadPickHandler(AView, [AListener](const QString& APinList) {
            if (AListener) AListener->ModelPinSelectionChanged(APinList);
        }))
        throw Exception(QStringLiteral("The footprint view was not made by the PCB model editor"));
}

} // namespace pcb_editor
