/*
 * Shows the footprint of one implementation in a small dialog, drawn by the model type's own
 * editor. The constructor fetches the editor and its preview form, DrawModel draws into that form
 * and places it in the holder, and the destructor takes it out again. ShowPCBModel finds the
 * library path, draws the model and then runs the dialog.
 */
#include "atlasdesk/libupdate/Form_PCBModelPainter.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "atlasdesk/libupdate/ModelCanvas.h"
#include "atlasdesk/libupdate/NamedControl.h"
#include "atlasdesk/model/Implementations.h"
#include "rtl/controls/buttons/XPButton.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/idl/ShelvaneInterfaces.h"
#include "rtl/schematic/RT_Shelvane.h"

namespace atlasdesk {

std::function<int(TPCBModelPainterForm& Form)> PCBModelPainterRunner = [](TPCBModelPainterForm& Form) {
    return Form.exec();
};

TPCBModelPainterForm::TPCBModelPainterForm(QWidget* Parent)
    : QDialog(Parent) {
    setObjectName(QStringLiteral("PCBModelPainterForm"));
    setWindowTitle(QStringLiteral("PCB Model"));
    resize(420, 380);
    auto* border = Named(new QFrame(this), "Panel_ModelCanvasBorder");
    border->setFrameShape(QFrame::StyledPanel);
    Panel_ModelCanvas = Named(new QWidget(border), "Panel_ModelCanvas");
    FHolder = FillWithFormHolder(Panel_ModelCanvas, "Holder_PCBModel");
    auto* borderLayout = new QVBoxLayout(border);
    borderLayout->setContentsMargins(2, 2, 2, 2);
    borderLayout->addWidget(Panel_ModelCanvas);
    Button_Close = Named(new TXPButton(this), "Button_Close");
    Button_Close->setText(QStringLiteral("Close"));
    Button_Close->ModalResult = QDialog::Accepted;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_Close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(border, 1);
    layout->addLayout(buttons);

    // Each step may yield nothing. FEditor or FPreviewForm then stays null, DrawModel returns at
    // once and the dialog opens with an empty canvas.
    InterfacePtr<IModelTypeManager> types = ModelTypeManager();
    InterfacePtr<IModelType> type = types ? types->ModelTypeFromName(QStringLiteral("PCBLib")) : nullptr;
    if (type) FEditor = type->Editor();
    if (type && FEditor && type->Previewable()) FPreviewForm = FEditor->GetExternalForm();
}

// The preview form was obtained from the editor, so it is taken out of the holder before the
// dialog's widgets are destroyed.
TPCBModelPainterForm::~TPCBModelPainterForm() {
    FHolder->SetExternalForm(nullptr);
}

void TPCBModelPainterForm::DrawModel(const QString& ModelName, const QString& LibraryPath) {
    if (!FEditor || !FPreviewForm) return;
    // No path means there is no library to draw from, so a preview left from an earlier call is
    // removed.
    if (LibraryPath.isEmpty()) {
        FHolder->SetExternalForm(nullptr);
        return;
    }
    FEditor->DrawModel(FPreviewForm, ModelName, LibraryPath);
    FHolder->SetExternalForm(FPreviewForm);
}

InterfacePtr<IExternalForm> TPCBModelPainterForm::ShownForm() const {
    return FHolder->Form();
}

// An implementation without a model name opens no dialog. When only the library path comes back
// empty the dialog still opens, without a preview.
void ShowPCBModel(const TComponentImplementation& Implementation) {
    if (Implementation.ModelName.isEmpty()) return;
    TPCBModelPainterForm form;
    QString foundIn, libraryPath;
    Implementation.GetDatafileFullPath(0, Implementation.ModelName, Implementation.ModelType, foundIn,
                                       libraryPath);
    form.DrawModel(Implementation.ModelName, libraryPath);
    PCBModelPainterRunner(form);
}

} // namespace atlasdesk
