/*
 * Puts up the dialog that edits how not fitted components and parameter variations are drawn, on
 * schematics and on PCB prints. The controls hold most settings while the dialog is open, and
 * FKept carries those that have no control, such as the fonts. A change in a control is gathered
 * by StoreInto into FOption, and RefreshPreview then hands FOption to the previews. Each preview
 * panel starts with a sample painted here and switches to the editor's own component painter if
 * one can be created. The caller's option is read once by LoadFrom before the dialog shows and is
 * written back only on OK.
 */
#include "atlasdesk/variants/Manage_Variants_Option.h"

#include <cstring>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/dialogs/NamedControls.h"
#include "atlasdesk/model/ModelSchServer.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/controls/hosting/ExternalFormComponent.h"
#include "rtl/pcb/RT_PCBProcs.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

// ---- TVariantColorBox

TVariantColorBox::TVariantColorBox(const char* Name, QWidget* Parent)
    : QWidget(Parent) {
    setObjectName(QLatin1String(Name));
    setFixedSize(40, 18);
    setCursor(Qt::PointingHandCursor);
}

// Works on a copy, so cancelling leaves Color as it was. OnChange runs after Color is set because
// its handler reads the new value through StoreInto. Code that assigns Color directly, as LoadFrom
// does, gets neither the repaint nor the callback.
bool TVariantColorBox::RunColorDialog() {
    TColor color = Color;
    if (!RunHostColorDialog(color)) return false;
    Color = color;
    update();
    if (OnChange) OnChange();
    return true;
}

void TVariantColorBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A disabled box shows plain grey instead of its colour; Color itself is kept and shows again
    // once the box is enabled.
    painter.fillRect(rect(), isEnabled() ? ColorToQColor(Color) : QColor(212, 212, 212));
    painter.setPen(Qt::black);
    // drawRect with a one pixel pen covers one pixel more than the rectangle's width and height.
    // For the 40 x 18 box the adjusted 39 x 17 rectangle puts the right and bottom edges on the
    // last visible pixels.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Any mouse button opens the colour dialog, since the event is not examined.
void TVariantColorBox::mousePressEvent(QMouseEvent*) {
    if (isEnabled()) RunColorDialog();
}

// ---- TVariantSamplePainter

TVariantSamplePainter::TVariantSamplePainter(const char* Name, bool ASchematic, QWidget* Parent)
    : QWidget(Parent)
    , FSchematic(ASchematic) {
    setObjectName(QLatin1String(Name));
    setMinimumSize(240, 140);
    // Both branches of paintEvent fill the whole rectangle themselves, so no background is wanted
    // from Qt.
    setAutoFillBackground(false);
}

// paintEvent draws from FOption alone, so a changed option shows up only after another call here.
void TVariantSamplePainter::SetVariantOption(const TVariantOption& Option) {
    FOption.Assign(Option);
    update();
}

namespace {

// Carries over everything but the colour, which a QFont cannot hold; callers set it as the pen.
// QFont rejects point sizes of zero or less, so a size of 0 becomes 1.
QFont FontOf(const TVariantFontProperties& F) {
    QFont font(F.Name);
    font.setPointSize(std::max(1, F.Size));
    font.setItalic(F.Italic);
    font.setBold(F.Bold);
    font.setUnderline(F.Underline);
    font.setStrikeOut(F.StrikeOut);
    return font;
}

} // namespace

// The schematic branch returns on its own and the rest is the PCB sample. Within each, later steps
// paint over earlier ones, so the component comes first, then the graphics, then the text.
void TVariantSamplePainter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TVariantOption::TValues& o = FOption.V;
    // Everything is placed relative to the centre, so the sample stays centred when the widget
    // grows but does not scale. The widest part is the PCB pads, which reach 2.0 + 0.31 units, or
    // 115.5 pixels, to either side and so fit the minimum width of 240.
    const QPointF c = rect().center();
    // The capacitor: plates 0.4 apart, 1.8 high, leads to the pins; one unit = 50 pixels.
    const double u = 50.0;
    if (FSchematic) {
        painter.fillRect(rect(), QColor(255, 255, 252));
        // Not fitted components are drawn masked.
        painter.setPen(QPen(QColor(160, 160, 255), 2));
        painter.drawLine(c + QPointF(0.2 * u, -0.9 * u), c + QPointF(0.2 * u, 0.9 * u));
        painter.drawLine(c + QPointF(-0.2 * u, -0.9 * u), c + QPointF(-0.2 * u, 0.9 * u));
        painter.drawLine(c + QPointF(0.2 * u, 0), c + QPointF(1.5 * u, 0));
        painter.drawLine(c + QPointF(-0.2 * u, 0), c + QPointF(-1.5 * u, 0));
        painter.setPen(QColor(128, 128, 128));
        painter.drawText(c + QPointF(-0.3 * u, -1.05 * u), QStringLiteral("C1"));
        // The comment is the varied parameter of the sample.
        QString comment = QStringLiteral("1uF");
        // Without the modification the comment keeps the default font and the grey pen set for the
        // designator. With it, a suffix of "*" makes the text "1uF*" in the parameter font and
        // colour.
        if (o.SCHParamModifyText) {
            painter.setFont(FontOf(o.SCHParamFont));
            painter.setPen(ColorToQColor(o.SCHParamFont.Color));
            comment += o.SCHParamSuffix;
        }
        painter.drawText(c + QPointF(-0.3 * u, 1.35 * u), comment);
        // 160 x 110 pixels: it spans the leads, which end at 1.5 units, and the plates, which end
        // at 0.9, with a small margin around both.
        const QRectF box(c.x() - 1.6 * u, c.y() - 1.1 * u, 3.2 * u, 2.2 * u);
        if (o.SCHUseGraphics) {
            // 0 is the cross and any other value the grey box with mesh, the same reading LoadFrom
            // uses to pick the radio button.
            if (o.SCHGraphics == 0) {
                painter.setPen(QPen(Qt::red, 3));
                painter.drawLine(box.topLeft(), box.bottomRight());
                painter.drawLine(box.topRight(), box.bottomLeft());
            } else {
                // The fill is partly transparent so that the capacitor still shows through. The
                // mesh lines start at the left and top edges, 8 pixels apart: 20 vertical ones at
                // offsets 0 to 152 of the 160 pixel width.
                painter.fillRect(box, QColor(128, 128, 128, 90));
                painter.setPen(QPen(QColor(96, 96, 96), 1));
                for (double x = box.left(); x < box.right(); x += 8)
                    painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
                for (double y = box.top(); y < box.bottom(); y += 8)
                    painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
            }
        }
        if (o.SCHUseText) {
            painter.setFont(FontOf(o.SCHTextFont));
            painter.setPen(ColorToQColor(o.SCHTextFont.Color));
            painter.drawText(box, Qt::AlignCenter, o.SCHText);
        }
        return;
    }
    painter.fillRect(rect(), Qt::black);
    const QRectF outline(c.x() - 1.2 * u, c.y() - 0.4 * u, 2.4 * u, 0.8 * u);
    // With the component hidden, graphics, designator and text are skipped whatever their flags
    // say. UpdateEnabled follows the same rule by disabling their controls.
    if (!o.PCBShowComponent) {
        // Not fitted components are left off the print.
        painter.setPen(QColor(255, 255, 0, 60));
        painter.drawRect(outline);
        return;
    }
    painter.setPen(QPen(QColor(255, 255, 0), 3));
    painter.drawRect(outline);
    painter.drawLine(c + QPointF(-1.2 * u, 0), c + QPointF(-1.6 * u, 0));
    painter.drawLine(c + QPointF(1.2 * u, 0), c + QPointF(1.6 * u, 0));
    painter.setBrush(QColor(192, 192, 192));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(c + QPointF(-2.0 * u, 0), 0.31 * u, 0.31 * u);
    painter.drawEllipse(c + QPointF(2.0 * u, 0), 0.31 * u, 0.31 * u);
    painter.setBrush(Qt::NoBrush);
    // Changes a copy of the current font, so only the strike-out differs from the default.
    QFont designator = painter.font();
    designator.setStrikeOut(o.PCBStrikeThroughDesignator);
    painter.setFont(designator);
    // The pads were drawn with no pen, and text needs one to be visible.
    painter.setPen(QColor(255, 255, 0));
    painter.drawText(c + QPointF(-0.5 * u, -0.6 * u), QStringLiteral("C1"));
    if (o.PCBUseGraphics) {
        painter.setPen(QPen(ColorToQColor(o.PCBGraphicsColor), 2));
        if (o.PCBGraphics == 0) {
            painter.drawLine(outline.topLeft(), outline.bottomRight());
            painter.drawLine(outline.topRight(), outline.bottomLeft());
        } else {
            // The loops include the far edge: the outline is 120 x 40 pixels, which gives vertical
            // lines at 0 to 120 and horizontal ones at 0 to 40, 10 pixels apart.
            for (double x = outline.left(); x <= outline.right(); x += 10)
                painter.drawLine(QPointF(x, outline.top()), QPointF(x, outline.bottom()));
            for (double y = outline.top(); y <= outline.bottom(); y += 10)
                painter.drawLine(QPointF(outline.left(), y), QPointF(outline.right(), y));
        }
    }
    if (o.PCBUseText) {
        QFont font(o.PCBTextUseTTFont ? o.PCBTextTTFontName : QStringLiteral("Sans"));
        // Scales the height like the rest of the sample, where 1000000 units of the PCB sample
        // built in CreatePcbPainter match one unit of 50 pixels. A height of 600000 gives 60 * 50
        // / 100 = 30 pixels; 100000 would give 5 and is raised to the minimum of 6.
        font.setPixelSize(std::max(6, int(o.PCBTextHeight / 10000 * u / 100)));
        // Bold and italic belong to the TrueType choice and are ignored for the substitute font.
        font.setBold(o.PCBTextUseTTFont && o.PCBTextTTBold);
        font.setItalic(o.PCBTextUseTTFont && o.PCBTextTTItalic);
        painter.setFont(font);
        painter.setPen(ColorToQColor(o.PCBTextColor));
        // The outline's rectangle moved down by its own height, so the text is centred directly
        // below the component and not on it.
        painter.drawText(outline.adjusted(0, outline.height(), 0, outline.height()), Qt::AlignCenter,
                         o.PCBText);
    }
}

// ---- TVariantPreviewPanel

TVariantPreviewPanel::TVariantPreviewPanel(const char* Name, bool ASchematic, QWidget* Parent)
    : QWidget(Parent) {
    setObjectName(QLatin1String(Name));
    setMinimumSize(240, 140);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Sample and holder share the layout and only one of them is visible at a time. The holder
    // stays hidden until HostPainter gives it a form.
    FSample =
        new TVariantSamplePainter(ASchematic ? "SamplePainter_SCH" : "SamplePainter_PCB", ASchematic, this);
    FHolder = new TExternalFormComponent(this);
    FHolder->setObjectName(QStringLiteral("Holder_EditorPainter"));
    FHolder->hide();
    layout->addWidget(FSample);
    layout->addWidget(FHolder);
}

// One way: nothing here brings the sample back. RefreshPreview goes on passing options to the
// hidden sample, which does no harm.
void TVariantPreviewPanel::HostPainter(const InterfacePtr<IExternalForm>& AForm) {
    FHolder->SetExternalForm(AForm);
    FSample->hide();
    FHolder->show();
    FHostsEditor = true;
}

// ---- TVariantOptionForm

TVariantOptionForm::TVariantOptionForm(QWidget* Owner)
    : TServerDialog(Owner, true) {
    // The order of the constructor matters. All controls must exist before the findChildren loops
    // connect them, and the option interface and both editor painters must be ready before the
    // closing LoadFrom, whose refresh is the first to reach them.
    setObjectName(QStringLiteral("VariantOptionForm"));
    setWindowTitle(QStringLiteral("Variant Options"));
    resize(640, 560);
    const auto check = [this](const char* Name, const char* Caption) {
        return NamedControl<QCheckBox>(this, Name, QLatin1String(Caption));
    };
    const auto radio = [this](const char* Name, const char* Caption) {
        return NamedControl<QRadioButton>(this, Name, QLatin1String(Caption));
    };
    const auto edit = [this](const char* Name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(Name));
        return e;
    };
    // The label is created without a parent; it gets one when the layout it is added to ends up on
    // a group box.
    const auto note = [](const char* Text) {
        auto* label = new QLabel(QLatin1String(Text));
        label->setWordWrap(true);
        return label;
    };
    Check_SCHDrawingGfx = check("Check_SCHDrawingGfx", "Use Graphics");
    Radio_SCHDrawingCross = radio("Radio_SCHDrawingCross", "Use Red Cross");
    Radio_SCHDrawingGrayBox = radio("Radio_SCHDrawingGrayBox", "Use Gray Box and Mesh");
    Check_SCHDrawingText = check("Check_SCHDrawingText", "Use Text");
    Edit_SCHDrawingText = edit("Edit_SCHDrawingText");
    Paint_SCHDrawingTextColor = new TVariantColorBox("Paint_SCHDrawingTextColor", this);
    Button_SCHDrawingTextFont =
        NamedControl<QPushButton>(this, "Button_SCHDrawingTextFont", QStringLiteral("Change..."));
    Check_SCHDrawingParamModifyText = check("Check_SCHDrawingParamModifyText", "Modify Text and Font");
    Paint_SCHDrawingParamColor = new TVariantColorBox("Paint_SCHDrawingParamColor", this);
    Button_SCHDrawingParamFont =
        NamedControl<QPushButton>(this, "Button_SCHDrawingParamFont", QStringLiteral("Change..."));
    Edit_SCHDrawingParamSuffix = edit("Edit_SCHDrawingParamSuffix");
    Check_PCBShowComponent = check("Check_PCBShowComponent", "Display Not Fitted Components in Draft Mode");
    Check_PCBDrawingDes = check("Check_PCBDrawingDes", "Strike-through Designator");
    Check_PCBDrawingGfx = check("Check_PCBDrawingGfx", "Use Graphics");
    Radio_PCBDrawingCross = radio("Radio_PCBDrawingCross", "Use Cross");
    Radio_PCBDrawingMeshBox = radio("Radio_PCBDrawingMeshBox", "Use Mesh Box");
    Paint_PCBDrawingGfxColor = new TVariantColorBox("Paint_PCBDrawingGfxColor", this);
    Check_PCBDrawingText = check("Check_PCBDrawingText", "Use Text");
    Edit_PCBDrawingText = edit("Edit_PCBDrawingText");
    Paint_PCBDrawingTextColor = new TVariantColorBox("Paint_PCBDrawingTextColor", this);
    Button_PCBDrawingTextFont =
        NamedControl<QPushButton>(this, "Button_PCBDrawingTextFont", QStringLiteral("Change..."));
    Panel_SCHCompPainter = new TVariantPreviewPanel("Panel_SCHCompPainter", true, this);
    Panel_PCBCompPainter = new TVariantPreviewPanel("Panel_PCBCompPainter", false, this);
    Button_OK = NamedControl<QPushButton>(this, "Button_OK", QStringLiteral("OK"));
    Button_OK->setDefault(true);
    Button_Cancel = NamedControl<QPushButton>(this, "Button_Cancel", QStringLiteral("Cancel"));

    // The radio pairs are groups of their own.
    auto* schRadios = new QWidget(this);
    // Qt makes radio buttons exclusive among siblings of one parent. All four are created on the
    // dialog, where choosing a schematic style would clear the PCB one; adding them to a layout on
    // a separate widget moves each pair to a parent of its own.
    auto* schRadioLayout = new QVBoxLayout(schRadios);
    schRadioLayout->setContentsMargins(20, 0, 0, 0);
    schRadioLayout->addWidget(Radio_SCHDrawingCross);
    schRadioLayout->addWidget(Radio_SCHDrawingGrayBox);
    auto* pcbRadios = new QWidget(this);
    auto* pcbRadioLayout = new QHBoxLayout(pcbRadios);
    pcbRadioLayout->setContentsMargins(20, 0, 0, 0);
    pcbRadioLayout->addWidget(Radio_PCBDrawingCross);
    pcbRadioLayout->addWidget(Radio_PCBDrawingMeshBox);
    pcbRadioLayout->addWidget(Paint_PCBDrawingGfxColor);

    // The row has no parent until addLayout takes it over. The colour box and the button pass to
    // the group box at the same time.
    const auto fontRow = [](TVariantColorBox* Box, QPushButton* Button) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Font")));
        row->addWidget(Box);
        row->addWidget(Button);
        row->addStretch(1);
        return row;
    };
    auto* sch = new QGroupBox(QStringLiteral("Schematic Drawing Options"));
    auto* schControls = new QVBoxLayout;
    schControls->addWidget(
        note("Use these options to control which graphics are drawn on top of the schematic "
             "components that are not fitted. Note that the components themselves will "
             "automatically be drawn as if they are being masked."));
    schControls->addWidget(Check_SCHDrawingGfx);
    schControls->addWidget(schRadios);
    schControls->addWidget(Check_SCHDrawingText);
    schControls->addWidget(Edit_SCHDrawingText);
    schControls->addLayout(fontRow(Paint_SCHDrawingTextColor, Button_SCHDrawingTextFont));
    schControls->addWidget(note("Use these options to control the appearance of parameter variations."));
    schControls->addWidget(Check_SCHDrawingParamModifyText);
    schControls->addLayout(fontRow(Paint_SCHDrawingParamColor, Button_SCHDrawingParamFont));
    auto* suffix = new QHBoxLayout;
    auto* suffixLabel = new QLabel(QStringLiteral("Suffix"));
    // No member holds this label, so UpdateEnabled finds it by this name. Change both together, or
    // the label no longer greys out with its edit.
    suffixLabel->setObjectName(QStringLiteral("Label_SCHDrawingParamSuffix"));
    suffix->addWidget(suffixLabel);
    suffix->addWidget(Edit_SCHDrawingParamSuffix);
    schControls->addLayout(suffix);
    schControls->addStretch(1);
    auto* schLayout = new QHBoxLayout(sch);
    schLayout->addLayout(schControls, 1);
    schLayout->addWidget(Panel_SCHCompPainter, 1);

    auto* pcb = new QGroupBox(QStringLiteral("PCB Drawing Options"));
    auto* pcbControls = new QVBoxLayout;
    pcbControls->addWidget(note("Use these options to control how the PCB components that are not fitted are "
                                "printed, including the overlaying graphics."));
    pcbControls->addWidget(Check_PCBShowComponent);
    pcbControls->addWidget(Check_PCBDrawingDes);
    pcbControls->addWidget(Check_PCBDrawingGfx);
    pcbControls->addWidget(pcbRadios);
    pcbControls->addWidget(Check_PCBDrawingText);
    pcbControls->addWidget(Edit_PCBDrawingText);
    pcbControls->addLayout(fontRow(Paint_PCBDrawingTextColor, Button_PCBDrawingTextFont));
    pcbControls->addStretch(1);
    auto* pcbLayout = new QHBoxLayout(pcb);
    pcbLayout->addLayout(pcbControls, 1);
    pcbLayout->addWidget(Panel_PCBCompPainter, 1);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(sch);
    splitter->addWidget(pcb);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    // The code passed to done is what RunVariantOptions compares with mrOk.
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(Button_Cancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

    // A check box can switch other controls on or off, so enabling is updated before the preview.
    // Since the boxes are found by type, a new check box is connected without further work here.
    for (QCheckBox* box : findChildren<QCheckBox*>())
        connect(box, &QCheckBox::toggled, this, [this] {
            UpdateEnabled();
            RefreshPreview();
        });
    // No control depends on a radio button, so a refresh is enough. Choosing the other button of a
    // pair toggles both, which refreshes twice with the same final result.
    for (QRadioButton* radio : findChildren<QRadioButton*>())
        connect(radio, &QRadioButton::toggled, this, [this] { RefreshPreview(); });
    for (QLineEdit* line : findChildren<QLineEdit*>())
        connect(line, &QLineEdit::textChanged, this, [this] { RefreshPreview(); });
    for (TVariantColorBox* box : ColorBoxes())
        box->OnChange = [this] { RefreshPreview(); };
    // The schematic fonts through the editor's font manager, kept by id while edited.
    const auto schFont = [this](bool Param) {
        // Without the schematic server or its font manager the button does nothing. The id is
        // passed in as the current font and read back as the chosen one, and a declined dialog
        // leaves FKept alone. The colour shown stays that of the colour box, because StoreInto
        // writes it over the kept font.
        const InterfacePtr<ISch_ServerInterface> server = SchServer();
        const InterfacePtr<ISch_FontManager> fonts = server ? server->GetState_FontManager() : nullptr;
        if (!fonts) return;
        int32_t id = Param ? FKept.GetSCHParamFontID() : FKept.GetSCHTextFontID();
        if (!fonts->Import_FromUser(id)) return;
        if (Param)
            FKept.SetSCHParamFontFromID(id);
        else
            FKept.SetSCHTextFontFromID(id);
        RefreshPreview();
    };
    connect(Button_SCHDrawingTextFont, &QPushButton::clicked, this, [schFont] { schFont(false); });
    connect(Button_SCHDrawingParamFont, &QPushButton::clicked, this, [schFont] { schFont(true); });
    // Made for the address of FOption, so the editors are given this one interface on each refresh
    // while RefreshPreview updates the object behind it in place. It must not be used once the
    // dialog is gone, hence the detaching in the destructor.
    FOptionInterface = ModelObjectInterface<IVariantOption>(&FOption);
    CreateSchPainter();
    CreatePcbPainter();
    Loaded();
    // Shows the default option until a caller loads its own. Here the source is FOption itself,
    // the very object a refresh writes to.
    LoadFrom(FOption);
}

TVariantOptionForm::~TVariantOptionForm() {
    // The samples go back to the editors that made them, and the painters, which outlive
    // this dialog's option for as long as their windows do, let go of it.
    try {
        // Undoes what RefreshPreview attached, in the same places: the PCB option sits on the
        // painter, the schematic one on the sample and on its comment parameter. The option is
        // detached before the samples are destroyed, and exceptions are caught because one leaving
        // a destructor would end the program.
        if (FPcbPainter) FPcbPainter->SetVariantOption(nullptr);
        if (FSchSample) {
            FSchSample->SetState_VariantOption(nullptr);
            if (const InterfacePtr<ISch_Parameter> comment = FSchSample->GetState_SchComment())
                comment->SetState_VariantOption(nullptr);
        }
        if (FPcbServer && FPcbSample) {
            // A local reference carries the sample into the call while the member is cleared
            // first, so the dialog no longer holds an object that its server has destroyed. The
            // server is the one kept from creation.
            InterfacePtr<IPCB_Primitive> sample(FPcbSample.Get());
            FPcbSample = nullptr;
            FPcbServer->DestroyPCBObject(sample);
        }
        if (FSchServer && FSchSample) {
            InterfacePtr<ISch_BasicContainer> sample(FSchSample.Get());
            FSchSample = nullptr;
            FSchServer->DestroySchObject(sample);
        }
    } catch (const Exception& e) {
        qWarning("A variant preview's sample stays with its editor: %s", qPrintable(e.Message()));
    }
}

namespace {

// Gives null both for a null object and for one that lacks the interface. Callers can therefore
// pass a factory result straight in and test once.
template <class I, class O> InterfacePtr<I> As(const InterfacePtr<O>& AObject) {
    InterfacePtr<I> result;
    if (AObject) Supports(AObject, result);
    return result;
}

} // namespace

// The members are set only after the sample is complete. An early return or an exception before
// that leaves them null, so RefreshPreview skips the editor painter and the panel goes on showing
// its own painted sample.
void TVariantOptionForm::CreateSchPainter() {
    try {
        // The result of the start is not examined, since a null server below covers that case.
        if (const InterfacePtr<IClient> client = Client()) client->StartServer(QStringLiteral("SCH"));
        const InterfacePtr<ISch_ServerInterface> server = SchServer();
        const InterfacePtr<IComponentPainterView> painter =
            server ? server->CreateComponentPainter() : nullptr;
        // A missing server gives a null painter and that a null form, so this one test covers all
        // three. Without a form there is nothing the panel could host.
        const InterfacePtr<IExternalForm> form = As<IExternalForm>(painter);
        if (!form) return;
        // The capacitor: two plates with their leads, and a pin at each lead's end.
        const auto make = [&](int32_t AKind) {
            return server->SchObjectFactory(AKind, sch::eCreate_Default);
        };
        const InterfacePtr<ISch_Component> component = As<ISch_Component>(make(sch::eSchComponent));
        if (!component) return;
        component->SetState_Location(sch::TLocation{0, 0});
        // Lines and pins below are given the same part number, 1, and RefreshPreview passes the
        // current part to the painter. A different number here would select a part they do not
        // belong to.
        component->SetState_CurrentPartID(1);
        if (const InterfacePtr<ISch_Designator> designator = component->GetState_SchDesignator())
            designator->SetState_Text(QStringLiteral("C1"));
        if (const InterfacePtr<ISch_Parameter> comment = component->GetState_SchComment())
            comment->SetState_Text(QStringLiteral("1uF"));
        // The same shape as the painted sample, with 1000000 for one of its units: plates at x =
        // 200000 and -200000, each 1800000 high, and leads out to 500000.
        const int32_t lines[][4] = {{200000, -900000, 200000, 900000},
                                    {-200000, -900000, -200000, 900000},
                                    {200000, 0, 500000, 0},
                                    {-200000, 0, -500000, 0}};
        for (const auto& l : lines) {
            const InterfacePtr<ISch_Line> line = As<ISch_Line>(make(sch::eLine));
            if (!line) return;
            line->SetState_OwnerPartId(1);
            line->SetState_Location(sch::TLocation{l[0], l[1]});
            line->SetState_Corner(sch::TLocation{l[2], l[3]});
            line->SetState_LineWidth(sch::eSmall);
            line->SetState_LineStyle(sch::eLineStyleSolid);
            line->SetState_Color(16711680);
            component->AddSchObject(InterfacePtr<ISch_BasicContainer>(line.Get()));
        }
        // Each pin starts where a lead ends and points outwards. With a length of 1000000 it
        // reaches 1500000, the 1.5 units of the painted sample.
        for (const auto& [x, orientation] :
             {std::pair{500000, sch::eRotate0}, std::pair{-500000, sch::eRotate180}}) {
            const InterfacePtr<ISch_Pin> pin = As<ISch_Pin>(make(sch::ePin));
            if (!pin) return;
            pin->SetState_OwnerPartId(1);
            pin->SetState_Location(sch::TLocation{x, 0});
            pin->SetState_Orientation(orientation);
            pin->SetState_PinLength(1000000);
            pin->SetState_ShowName(false);
            pin->SetState_ShowDesignator(false);
            component->AddSchObject(InterfacePtr<ISch_BasicContainer>(pin.Get()));
        }
        FSchServer = server;
        FSchPainter = painter;
        FSchSample = component;
        Panel_SCHCompPainter->HostPainter(form);
    } catch (const Exception& e) {
        // The sample painter stays.
        qWarning("No schematic component painter: %s", qPrintable(e.Message()));
    }
}

// Follows CreateSchPainter: nothing is kept until the sample is complete, and any failure leaves
// the painted sample in place.
void TVariantOptionForm::CreatePcbPainter() {
    try {
        InterfacePtr<IPCB_ServerInterface> server = PCBServer();
        // The PCB server is started only if none is available yet, and asked for again only if the
        // start succeeded. Otherwise server stays null and the method returns at the form test.
        if (const InterfacePtr<IClient> client = Client();
            !server && client && client->StartServer(QStringLiteral("PCB")))
            server = PCBServer();
        const InterfacePtr<IPCB_ComponentPainterView> painter =
            server ? server->CreateComponentPainter() : nullptr;
        const InterfacePtr<IExternalForm> form = As<IExternalForm>(painter);
        if (!form) return;
        const auto make = [&](TObjectId AKind) {
            return server->PCBObjectFactory(AKind, eNoDimension, eCreate_Default);
        };
        const InterfacePtr<IPCB_Component> component = As<IPCB_Component>(make(eComponentObject));
        if (!component) return;
        component->SetState_XLocation(0);
        component->SetState_YLocation(0);
        if (const InterfacePtr<IPCB_Text> name = component->GetState_Name()) {
            name->SetState_Text(QStringLiteral("C1"));
            name->MoveToXY(-500000, 500000);
        }
        // Four sides of a 2400000 x 800000 outline, then a short lead on either side towards the
        // pads centred at 2000000 and -2000000. These are the proportions of the painted sample.
        const int32_t tracks[][4] = {{-1200000, 400000, 1200000, 400000},
                                     {-1200000, -400000, 1200000, -400000},
                                     {-1200000, 400000, -1200000, -400000},
                                     {1200000, 400000, 1200000, -400000},
                                     {-1200000, 0, -1600000, 0},
                                     {1200000, 0, 1600000, 0}};
        for (const auto& t : tracks) {
            const InterfacePtr<IPCB_Track> track = As<IPCB_Track>(make(eTrackObject));
            if (!track) return;
            track->SetState_X1(t[0]);
            track->SetState_Y1(t[1]);
            track->SetState_X2(t[2]);
            track->SetState_Y2(t[3]);
            track->SetState_Width(80000);
            track->SetState_Layer(eV6_TopOverlay);
            component->AddPCBObject(InterfacePtr<IPCB_Primitive>(track.Get()));
        }
        for (const int32_t x : {-2000000, 2000000}) {
            const InterfacePtr<IPCB_Pad> pad = As<IPCB_Pad>(make(ePadObject));
            if (!pad) return;
            pad->SetState_XLocation(x);
            pad->SetState_YLocation(0);
            pad->SetState_HoleSize(320000);
            pad->SetState_HoleType(eRoundHole);
            pad->SetState_TopShape(eRounded);
            pad->SetState_TopXSize(620000);
            pad->SetState_TopYSize(620000);
            pad->SetState_Layer(eV6_MultiLayer);
            component->AddPCBObject(InterfacePtr<IPCB_Primitive>(pad.Get()));
        }
        FPcbServer = server;
        FPcbPainter = painter;
        FPcbSample = component;
        Panel_PCBCompPainter->HostPainter(form);
    } catch (const Exception& e) {
        qWarning("No PCB component painter: %s", qPrintable(e.Message()));
    }
}

// The constructor connects the boxes in this list and LoadFrom repaints them. A new colour box
// must be added here, or its changes will not reach the preview.
std::vector<TVariantColorBox*> TVariantOptionForm::ColorBoxes() const {
    // Listed: the boxes are no meta-object classes of their own, which findChildren needs.
    return {Paint_SCHDrawingTextColor, Paint_SCHDrawingParamColor, Paint_PCBDrawingGfxColor,
            Paint_PCBDrawingTextColor};
}

void TVariantOptionForm::LoadFrom(const TVariantOption& Option) {
    const TVariantOption::TValues& o = Option.V;
    // Setting the controls fires their change handlers, and a refresh halfway would store
    // half-loaded controls. When Option is FOption, as in the constructor, that would also
    // overwrite values not read yet: checking Use Graphics would store the still empty text edit
    // into SCHText before it is loaded. RefreshPreview therefore returns at once while the flag is
    // set.
    FLoading = true;
    // Takes the whole option, so settings without a control, such as the PCB text height, come
    // back unchanged from StoreInto.
    FKept.Assign(Option);
    Check_SCHDrawingGfx->setChecked(o.SCHUseGraphics);
    (o.SCHGraphics == 0 ? Radio_SCHDrawingCross : Radio_SCHDrawingGrayBox)->setChecked(true);
    Check_SCHDrawingText->setChecked(o.SCHUseText);
    Edit_SCHDrawingText->setText(o.SCHText);
    Paint_SCHDrawingTextColor->Color = o.SCHTextFont.Color;
    Check_SCHDrawingParamModifyText->setChecked(o.SCHParamModifyText);
    Paint_SCHDrawingParamColor->Color = o.SCHParamFont.Color;
    Edit_SCHDrawingParamSuffix->setText(o.SCHParamSuffix);
    Check_PCBShowComponent->setChecked(o.PCBShowComponent);
    Check_PCBDrawingDes->setChecked(o.PCBStrikeThroughDesignator);
    Check_PCBDrawingGfx->setChecked(o.PCBUseGraphics);
    (o.PCBGraphics == 0 ? Radio_PCBDrawingCross : Radio_PCBDrawingMeshBox)->setChecked(true);
    Paint_PCBDrawingGfxColor->Color = o.PCBGraphicsColor;
    Check_PCBDrawingText->setChecked(o.PCBUseText);
    Edit_PCBDrawingText->setText(o.PCBText);
    Paint_PCBDrawingTextColor->Color = o.PCBTextColor;
    // The colours were assigned directly, which does not repaint the boxes.
    for (TVariantColorBox* box : ColorBoxes())
        box->update();
    // Cleared before the calls below, so that loading ends with one full refresh.
    FLoading = false;
    UpdateEnabled();
    RefreshPreview();
}

// Replaces all of Option.V. The kept values must go in first and the controls after them; the
// other way round, the copy would undo the user's edits. The font colours show why: the kept fonts
// carry their own, and the colour boxes then overrule them.
void TVariantOptionForm::StoreInto(TVariantOption& Option) const {
    TVariantOption::TValues& o = Option.V;
    // Fonts and the PCB text font fields from what the dialog kept.
    o = FKept.V;
    o.SCHUseGraphics = Check_SCHDrawingGfx->isChecked();
    // Stores 0 or 1 only, so any other non-zero style that was loaded comes back as 1.
    o.SCHGraphics = Radio_SCHDrawingCross->isChecked() ? 0 : 1;
    o.SCHUseText = Check_SCHDrawingText->isChecked();
    // Values are stored even when their control is disabled, so unchecking Use Text keeps the text
    // for the next time it is switched on.
    o.SCHText = Edit_SCHDrawingText->text();
    o.SCHTextFont.Color = Paint_SCHDrawingTextColor->Color;
    o.SCHParamModifyText = Check_SCHDrawingParamModifyText->isChecked();
    o.SCHParamFont.Color = Paint_SCHDrawingParamColor->Color;
    o.SCHParamSuffix = Edit_SCHDrawingParamSuffix->text();
    o.PCBShowComponent = Check_PCBShowComponent->isChecked();
    o.PCBStrikeThroughDesignator = Check_PCBDrawingDes->isChecked();
    o.PCBUseGraphics = Check_PCBDrawingGfx->isChecked();
    o.PCBGraphics = Radio_PCBDrawingCross->isChecked() ? 0 : 1;
    o.PCBGraphicsColor = Paint_PCBDrawingGfxColor->Color;
    o.PCBUseText = Check_PCBDrawingText->isChecked();
    o.PCBText = Edit_PCBDrawingText->text();
    o.PCBTextColor = Paint_PCBDrawingTextColor->Color;
}

// Changes enabled states only, never values, so a check box that is greyed out keeps its mark.
void TVariantOptionForm::UpdateEnabled() {
    const bool schGfx = Check_SCHDrawingGfx->isChecked();
    Radio_SCHDrawingCross->setEnabled(schGfx);
    Radio_SCHDrawingGrayBox->setEnabled(schGfx);
    const bool schText = Check_SCHDrawingText->isChecked();
    // The list type is spelled out because pointers to different widget classes do not form a list
    // by themselves.
    for (QWidget* w : std::initializer_list<QWidget*>{Edit_SCHDrawingText, Paint_SCHDrawingTextColor,
                                                      Button_SCHDrawingTextFont})
        w->setEnabled(schText);
    const bool param = Check_SCHDrawingParamModifyText->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Paint_SCHDrawingParamColor, Button_SCHDrawingParamFont,
                                                      Edit_SCHDrawingParamSuffix})
        w->setEnabled(param);
    if (QWidget* label = findChild<QWidget*>(QStringLiteral("Label_SCHDrawingParamSuffix")))
        label->setEnabled(param);
    // The draft option governs the whole PCB side. With it off and Use Graphics still checked,
    // pcbGfx is false and the cross, mesh and colour controls are disabled; turning it on again
    // enables them without another click.
    const bool draft = Check_PCBShowComponent->isChecked();
    Check_PCBDrawingDes->setEnabled(draft);
    Check_PCBDrawingGfx->setEnabled(draft);
    Check_PCBDrawingText->setEnabled(draft);
    const bool pcbGfx = draft && Check_PCBDrawingGfx->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Radio_PCBDrawingCross, Radio_PCBDrawingMeshBox,
                                                      Paint_PCBDrawingGfxColor})
        w->setEnabled(pcbGfx);
    const bool pcbText = draft && Check_PCBDrawingText->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{Edit_PCBDrawingText, Paint_PCBDrawingTextColor,
                                                      Button_PCBDrawingTextFont})
        w->setEnabled(pcbText);
}

// Runs after each user change and at the end of LoadFrom. The painted samples are updated first
// and outside the try, so a failing editor painter costs no more than its own refresh and a
// warning.
void TVariantOptionForm::RefreshPreview() {
    if (FLoading) return;
    StoreInto(FOption);
    Panel_SCHCompPainter->Sample()->SetVariantOption(FOption);
    Panel_PCBCompPainter->Sample()->SetVariantOption(FOption);
    try {
        if (FSchPainter && FSchSample) {
            // The option goes on the component and separately on its comment, which is the varied
            // parameter of the sample. The component is then handed to the painter again, although
            // it is the same one, so that it is presented with the new option already attached.
            FSchSample->SetState_VariantOption(FOptionInterface);
            if (const InterfacePtr<ISch_Parameter> comment = FSchSample->GetState_SchComment())
                comment->SetState_VariantOption(FOptionInterface);
            FSchPainter->SetComponentByHandle(FSchSample, FSchSample->GetState_CurrentPartID());
        }
        if (FPcbPainter && FPcbSample) {
            // Here the painter takes the option, not the sample, and takes it before the component
            // is handed over.
            FPcbPainter->SetVariantOption(FOptionInterface);
            FPcbPainter->SetComponentByHandle(FPcbSample);
        }
    } catch (const Exception& e) {
        qWarning("The variant preview is not refreshed: %s", qPrintable(e.Message()));
    }
}

// Editing happens on the form's own copies, so any result but mrOk leaves Option untouched. The
// form lives only for this call, and its destructor gives the samples back to the editors.
bool RunVariantOptions(TVariantOption& Option) {
    TVariantOptionForm form;
    form.LoadFrom(Option);
    if (form.ShowModal() != mrOk) return false;
    form.StoreInto(Option);
    return true;
}

} // namespace atlasdesk
