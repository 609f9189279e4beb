/*
 * Runs the picture editor over one Qt property: TGraphicEdit::Edit reads the property, hands its
 * picture to a modal TImageEditorForm and writes the form's picture back only on mrOk. The form
 * works on its own QImage, FGraphic, so loading or clearing changes nothing outside it before that
 * write. Whatever replaces the picture goes through SetGraphic, which keeps the preview and the
 * Clear button in step with FGraphic.
 */
#include "rtl/dio/GraphicEdit.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMetaProperty>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Exception.h"
#include "rtl/binding/Rt_Dialogs.h"

TImageEditorForm::TImageEditorForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    setObjectName(u"ImageEditorForm"_qs);
    setWindowTitle(u"Picture Editor"_qs);
    resize(320, 260);
    Image = new QLabel(this);
    Image->setObjectName(u"Image"_qs);
    Image->setAlignment(Qt::AlignCenter);
    Image->setMinimumSize(200, 150);
    Image->setFrameShape(QFrame::StyledPanel);
    // Each button gets the form as its parent, so Qt deletes it together with the form.
    const auto button = [this](const char* Name, const QString& Caption) {
        auto* b = new QPushButton(Caption, this);
        b->setObjectName(QString::fromLatin1(Name));
        return b;
    };
    Button_Load = button("Button_Load", u"&Load..."_qs);
    Button_Clear = button("Button_Clear", u"&Clear"_qs);
    Button_OK = button("Button_OK", u"&OK"_qs);
    Button_Cancel = button("Button_Cancel", u"&Cancel"_qs);
    Button_OK->setDefault(true);
    connect(Button_Load, &QPushButton::clicked, this, [this] { Button_LoadClick(); });
    connect(Button_Clear, &QPushButton::clicked, this, [this] { SetGraphic(QImage()); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Button_Load, Button_Clear})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : {Button_OK, Button_Cancel})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Image, 1);
    layout->addLayout(buttons);
    // Must come after Image and Button_Clear exist, since it uses both; it gives the form its
    // empty state, with Clear disabled.
    ShowGraphic();
}

void TImageEditorForm::SetGraphic(const QImage& Value) {
    FGraphic = Value;
    ShowGraphic();
}

bool TImageEditorForm::LoadFromFile(const QString& FileName) {
    QImageReader reader(FileName);
    // The picture goes into a local first, so that a failed read never reaches FGraphic.
    const QImage image = reader.read();
    if (image.isNull()) {
        ShowError(QStringLiteral("The file \"%1\" holds no picture: %2").arg(FileName, reader.errorString()));
        return false;
    }
    SetGraphic(image);
    return true;
}

void TImageEditorForm::Button_LoadClick() {
    const QString file = RunOpenFileDialog(u"Load Picture"_qs,
                                           u"Pictures (*.png *.bmp *.jpg *.gif)|*.png;*.bmp;*.jpg;*.gif"_qs);
    // An empty name means no file was chosen. The result of LoadFromFile can be dropped, as it has
    // already shown its own error.
    if (!file.isEmpty()) LoadFromFile(file);
}

// Only the preview is scaled; FGraphic keeps its full size. The picture is fitted into the label's
// minimum size of 200 by 150, so 400 by 100 shows as 200 by 50, and smaller pictures are enlarged.
void TImageEditorForm::ShowGraphic() {
    Image->setPixmap(FGraphic.isNull()
                         ? QPixmap()
                         : QPixmap::fromImage(FGraphic).scaled(Image->minimumSize(), Qt::KeepAspectRatio));
    Image->setText(FGraphic.isNull() ? u"(None)"_qs : QString());
    Button_Clear->setEnabled(!FGraphic.isNull());
}

TGraphicEdit::TGraphicEdit(QObject* AComponent, QString APropertyName)
    : FComponent(AComponent)
    , FPropertyName(std::move(APropertyName)) {}

bool TGraphicEdit::Edit() {
    // A destroyed component leaves the QPointer null; the index then stays -1, the type unknown,
    // and the call ends in the same exception as a property of another type.
    const QMetaObject* meta = FComponent ? FComponent->metaObject() : nullptr;
    const int index = meta ? meta->indexOfProperty(FPropertyName.toLatin1().constData()) : -1;
    const QMetaProperty property = index >= 0 ? meta->property(index) : QMetaProperty();
    const int type = property.isValid() ? property.metaType().id() : QMetaType::UnknownType;
    if (type != QMetaType::QImage && type != QMetaType::QPixmap)
        throw Exception(QStringLiteral("Property %1 is no picture").arg(FPropertyName));
    const QVariant value = property.read(FComponent);
    TImageEditorForm form;
    form.SetGraphic(type == QMetaType::QImage ? value.value<QImage>() : value.value<QPixmap>().toImage());
    if (form.ShowModal() != mrOk) return false;
    // The form holds a QImage, so a QPixmap property gets its value converted back to its own
    // type.
    const QVariant written =
        type == QMetaType::QImage ? QVariant(form.Graphic()) : QVariant(QPixmap::fromImage(form.Graphic()));
    // The write fails for a read-only property, and also when the component was destroyed while
    // the dialog was open.
    if (!property.write(FComponent, written))
        throw Exception(QStringLiteral("Property %1 cannot be written").arg(FPropertyName));
    return true;
}
