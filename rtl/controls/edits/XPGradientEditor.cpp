/*
 * Lets the user edit a colour gradient in a modal dialog: a sample strip, a row of draggable
 * handles below it, and controls for the selected stop. EditGradient loads a copy of the caller's
 * stops into FWorking and writes it back only on OK. Edits change FWorking first and then call
 * RebuildHandles, which matches the handles to the stops, sets the selection and repaints the
 * sample. A drag is the exception: from BeginDrag to DropHandle the stop lives in FDragStop,
 * outside FWorking, and Shown adds it back for painting. Stops are identified by position, so
 * FWorking has to stay sorted with one stop per position.
 */
#include "rtl/controls/edits/XPGradientEditor.h"

#include <algorithm>
#include <cmath>

#include <qdrawutil.h>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QWheelEvent>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/controls/base/XPImages.h"
#include "rtl/controls/base/XPPaintHelpers.h"
#include "rtl/controls/containers/XPGroups.h"

// Replaceable, so the dialog can be driven without exec(). EditGradient calls it without testing
// it, so it must never be left empty; its result is compared with QDialog::Accepted.
std::function<int(TGradientEditorForm& Form)> GradientEditorRunner = [](TGradientEditorForm& Form) {
    return Form.exec();
};

// The host's colour dialog when there is a host, else the runtime's own.
std::function<bool(TColor& Color)> GradientColorPicker = [](TColor& Color) {
    return RunHostColorDialog(Color);
};

namespace {

// In Panel_Main's coordinates. The left edge and the width also go into the conversions between
// position and x, so the sample and the handles stay aligned.
constexpr int CSampleLeft = 24, CSampleTop = 24, CSampleWidth = 406, CSampleHeight = 32;
constexpr int CHandleTop = CSampleTop + CSampleHeight;

} // namespace

// --- stops ---------------------------------------------------------------------------------

int TGradientStops::InsertColorStop(int Position, TColor Color) {
    // An occupied position only changes its colour, which keeps positions unique. This is also
    // what happens when a dragged stop is dropped on another one.
    const int existing = FindColorStopIndex(Position);
    if (existing >= 0) {
        FStops[size_t(existing)].Color = Color;
        return existing;
    }
    FStops.push_back({Position, Color});
    SortColorStops();
    // Searched again because sorting may have moved the new stop away from the end.
    return FindColorStopIndex(Position);
}

int TGradientStops::FindColorStopIndex(int Position) const {
    for (int i = 0; i < Count(); ++i)
        if (FStops[size_t(i)].Position == Position) return i;
    return -1;
}

void TGradientStops::RemoveColorStop(int Position) {
    const int index = FindColorStopIndex(Position);
    // An unknown position is ignored; MoveStop relies on this when its target position is free.
    if (index >= 0) FStops.erase(FStops.begin() + index);
}

void TGradientStops::SortColorStops() {
    std::stable_sort(FStops.begin(), FStops.end(),
                     [](const auto& a, const auto& b) { return a.Position < b.Position; });
}

// Expects the stops sorted. Outside the first and last stop their colours continue unchanged;
// between two stops the colours are blended by distance. With stops at 20 and 60, position 30
// gives the fraction 10 / 40 = 0.25.
TColor TGradientStops::ColorAt(double Position) const {
    if (FStops.empty()) return 0;
    if (Position <= FStops.front().Position) return FStops.front().Color;
    for (size_t i = 1; i < FStops.size(); ++i) {
        const auto& l = FStops[i - 1];
        const auto& r = FStops[i];
        if (Position <= r.Position)
            return r.Position == l.Position
                       ? r.Color
                       : BlendColors(l.Color, r.Color, (Position - l.Position) / (r.Position - l.Position));
    }
    return FStops.back().Color;
}

// Gives the left edge of a handle, not its centre. The inside of the sample is split into 101
// equal cells, one per position, and the 0.5 aims at the middle of a cell; the 5 is half of the
// 11-pixel handle. With left 24 and width 406 a cell is 4 pixels, so position 50 gives 202 + 24 -
// 5 = 221.
int GradientPositionToX(int Position, int SampleLeft, int SampleWidth) {
    const double k = (SampleWidth - 2) / 101.0;
    return int(std::nearbyint((Position + 0.5) * k)) + SampleLeft - 5;
}

// The inverse of GradientPositionToX, also taking a handle's left edge: 221 gives 202 / 4 - 0.5 =
// 50. Anything beyond the ends is held at 0 or 100.
int GradientXToPosition(int X, int SampleLeft, int SampleWidth) {
    const double k = (SampleWidth - 2) / 101.0;
    return std::clamp(int(std::nearbyint((X - SampleLeft + 5) / k - 0.5)), 0, 100);
}

// --- handles -------------------------------------------------------------------------------

TColorStopHandle::TColorStopHandle(TGradientEditorForm* Form, QWidget* Parent)
    : QWidget(Parent)
    , FForm(Form) {
    // The width of 11 is built into the conversion functions and RebuildHandles repeats this size,
    // so all of them have to change together.
    resize(11, 17);
    setCursor(Qt::SizeHorCursor);
}

void TColorStopHandle::paintEvent(QPaintEvent*) {
    QPainter canvas(this);
    const int w = width(), h = height();
    canvas.setPen(QPen(XPQColor(0xFF000012), Selected ? 2 : 1)); // clBtnText
    // Two lines from the top centre form the pointer and a square of the full width fills the
    // rest: at 11 x 17 the square starts at y = 6.
    canvas.drawLine(w / 2, 0, 0, h - w);
    canvas.drawLine(w / 2, 0, w - 1, h - w);
    const QRect square(0, h - w, w, w);
    qDrawShadePanel(&canvas, square, palette(), !Selected && false, Selected ? 2 : 1);
    canvas.fillRect(
        square.adjusted(Selected ? 2 : 1, Selected ? 2 : 1, Selected ? -2 : -1, Selected ? -2 : -1),
        XPQColor(StopColor));
}

void TColorStopHandle::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || FDragging) return;
    // Brings the handle above its neighbours, so that it stays visible while it is dragged across
    // them.
    raise();
    FDragging = true;
    FStartLeft = x();
    // Global coordinates, because the handle moves under the pointer during the drag and its local
    // coordinates move with it.
    FStartX = int(Event->globalPosition().x());
    FForm->BeginDrag(this);
}

void TColorStopHandle::mouseMoveEvent(QMouseEvent* Event) {
    if (!FDragging) return;
    const QPoint global = Event->globalPosition().toPoint();
    // The pointer may stray 10 pixels from the handle strip on any side before the stop counts as
    // pulled out.
    QRect zone(FForm->Area_Hint->mapToGlobal(QPoint(0, 0)), FForm->Area_Hint->size());
    FForm->DragHandle(this, FStartLeft + global.x() - FStartX,
                      zone.adjusted(-10, -10, 10, 10).contains(global));
}

void TColorStopHandle::mouseReleaseEvent(QMouseEvent*) {
    if (!FDragging) return;
    FDragging = false;
    FForm->DropHandle(this);
}

// --- form ----------------------------------------------------------------------------------

TGradientEditorForm::TGradientEditorForm(QWidget* Parent)
    : QDialog(Parent)
    , Panel_Main(new QWidget(this))
    , Gradient_Sample(new QWidget(Panel_Main))
    , Area_Hint(new QWidget(Panel_Main))
    , Group_Stops(new TXPGroupBox(Panel_Main))
    , Area_Color(new QWidget(Group_Stops))
    , Button_Color(new QPushButton(QStringLiteral("..."), Group_Stops))
    , Edit_Location(new QLineEdit(QStringLiteral("100"), Group_Stops))
    , Button_Delete(new QPushButton(QStringLiteral("&Delete"), Group_Stops))
    , Button_OK(new QPushButton(QStringLiteral("OK"), this))
    , Button_Cancel(new QPushButton(QStringLiteral("Cancel"), this))
    , Popup_Colors(new QMenu(this)) {
    setObjectName("GradientEditorForm");
    setWindowTitle(QStringLiteral("Gradient Editor"));
    setFixedSize(446, 220);
    Panel_Main->setObjectName("Panel_Main");
    // The panel starts 4 pixels outside the dialog, so its children appear 4 less than their
    // numbers say: the sample at 24 stands at 20 in the dialog.
    Panel_Main->setGeometry(-4, -4, 454, 188);
    Gradient_Sample->setObjectName("Gradient_Sample");
    Gradient_Sample->setGeometry(CSampleLeft, CSampleTop, CSampleWidth, CSampleHeight);
    // The sample, the hint area and the colour area are plain widgets; their painting and mouse
    // handling are in eventFilter.
    Gradient_Sample->installEventFilter(this);
    Area_Hint->setObjectName("Area_Hint");
    // The same strip the handles stand in. Handles are created later and so lie above it, which
    // means a press on one of them does not reach this area and add a stop.
    Area_Hint->setGeometry(24, 56, 406, 17);
    Area_Hint->setCursor(Qt::PointingHandCursor);
    Area_Hint->setToolTip(QStringLiteral("Click to add a stop"));
    Area_Hint->installEventFilter(this);
    Group_Stops->setObjectName("Group_Stops");
    Group_Stops->SetCaption(QStringLiteral("Stops"));
    Group_Stops->setGeometry(24, 88, 406, 73);
    const struct {
        const char* Name;
        const char* Text;
        QRect Bounds;
    } labels[] = {{"Label_Color", "Color:", {8, 32, 48, 21}},
                  {"Label_Location", "Lo&cation:", {144, 32, 72, 21}},
                  {"Label_Percent", "%", {268, 32, 20, 21}}};
    for (const auto& l : labels) {
        auto* label = new QLabel(QString::fromLatin1(l.Text), Group_Stops);
        label->setObjectName(l.Name);
        label->setGeometry(l.Bounds);
        // The width of 20 singles out the percent sign, which sits left-aligned right after the
        // edit; the other labels are right-aligned against their controls.
        label->setAlignment(l.Bounds.width() == 20 ? Qt::AlignLeft | Qt::AlignVCenter
                                                   : Qt::AlignRight | Qt::AlignVCenter);
        if (QString::fromLatin1(l.Name) == QLatin1String("Label_Location")) label->setBuddy(Edit_Location);
    }
    Area_Color->setObjectName("Area_Color");
    Area_Color->setGeometry(64, 32, 40, 21);
    Area_Color->setCursor(Qt::PointingHandCursor);
    Area_Color->setToolTip(QStringLiteral("Change color of selected stop"));
    Area_Color->installEventFilter(this);
    Button_Color->setObjectName("Button_Color");
    Button_Color->setGeometry(108, 32, 20, 21);
    Button_Color->setToolTip(QStringLiteral("Choose color of selected stop"));
    Edit_Location->setObjectName("Edit_Location");
    Edit_Location->setGeometry(224, 32, 40, 21);
    Edit_Location->setToolTip(QStringLiteral("Set the color stop location"));
    Edit_Location->installEventFilter(this);
    Button_Delete->setObjectName("Button_Delete");
    Button_Delete->setGeometry(312, 32, 75, 21);
    Button_Delete->setToolTip(QStringLiteral("Delete the selected color stop"));
    Button_OK->setObjectName("Button_OK");
    Button_OK->setGeometry(270, 188, 75, 25);
    Button_OK->setDefault(true);
    Button_Cancel->setObjectName("Button_Cancel");
    Button_Cancel->setGeometry(350, 188, 75, 25);
    connect(Button_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button_Delete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    // The standard colours by name, below the button.
    Popup_Colors->setObjectName("Popup_Colors");
    for (TColor color : StandardColors()) {
        QAction* item = Popup_Colors->addAction(ColorToDisplayName(color));
        item->setData(qlonglong(color));
        connect(item, &QAction::triggered, this, [this, color] { SetSelectedColor(color); });
    }
    connect(Button_Color, &QPushButton::clicked, this, [this] {
        if (FSelected) Popup_Colors->popup(Button_Color->mapToGlobal(QPoint(0, Button_Color->height())));
    });
    connect(Edit_Location, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Reacts to the user's typing only; ShowSelection sets the flag while it writes the text
        // itself.
        if (FSettingLocation || !FSelected) return;
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // An unreadable text passes the current position, which MoveStop treats as no change. A
        // number too large is clamped: 150 moves the stop to 100, and the rebuild then writes 100
        // into the edit.
        MoveStop(FSelected, ok ? value : FSelected->StopPosition);
    });
    // Starts with nothing selected: the stop controls are disabled and the initial location text
    // is cleared.
    ShowSelection(nullptr);
}

void TGradientEditorForm::LoadGradient(const TGradientStops& Gradient) {
    FWorking = Gradient;
    // No stop has the position -1, so this selects nothing.
    RebuildHandles(-1);
}

// Handles are reused by index: after this call handle i shows stop i, whichever stop it showed
// before. A handle pointer kept across the call may therefore stand for another stop or be
// deleted, so FSelected is set anew at the end.
void TGradientEditorForm::RebuildHandles(int SelectedPosition) {
    while (int(FHandles.size()) < FWorking.Count())
        FHandles.push_back(new TColorStopHandle(this, Panel_Main));
    while (int(FHandles.size()) > FWorking.Count()) {
        delete FHandles.back();
        FHandles.pop_back();
    }
    TColorStopHandle* selected = nullptr;
    for (int i = 0; i < FWorking.Count(); ++i) {
        TColorStopHandle* handle = FHandles[size_t(i)];
        handle->StopPosition = FWorking[i].Position;
        handle->StopColor = FWorking[i].Color;
        handle->Selected = FWorking[i].Position == SelectedPosition;
        if (handle->Selected) selected = handle;
        handle->setGeometry(GradientPositionToX(FWorking[i].Position, CSampleLeft, CSampleWidth), CHandleTop,
                            11, 17);
        handle->show();
        handle->update();
    }
    ShowSelection(selected);
    Gradient_Sample->update();
}

void TGradientEditorForm::SelectHandle(TColorStopHandle* Handle) {
    for (TColorStopHandle* handle : FHandles) {
        handle->Selected = handle == Handle;
        handle->update();
    }
    ShowSelection(Handle);
}

void TGradientEditorForm::ShowSelection(TColorStopHandle* Handle) {
    // Set before the text below changes, so FSelected and the edit agree. A null handle disables
    // the controls and empties the edit.
    FSelected = Handle;
    const bool has = Handle != nullptr;
    for (const char* name : {"Label_Color", "Label_Location", "Label_Percent"})
        if (auto* w = Group_Stops->findChild<QWidget*>(name)) w->setEnabled(has);
    Area_Color->setEnabled(has);
    Button_Color->setEnabled(has);
    Edit_Location->setEnabled(has);
    Button_Delete->setEnabled(has);
    Area_Color->update();
    FSettingLocation = true;
    Edit_Location->setText(has ? QString::number(Handle->StopPosition) : QString());
    FSettingLocation = false;
}

void TGradientEditorForm::AddStopAt(int X) {
    // X is the click in the panel's coordinates. Subtracting 6 turns it into the left edge of a
    // handle lying under the pointer: a click at 227 gives 221, which is position 50.
    const int p = GradientXToPosition(X - 6, CSampleLeft, CSampleWidth);
    const bool existed = FWorking.FindColorStopIndex(p) >= 0;
    // Inserted with a placeholder colour first, because the neighbours are only known once the
    // stop has its place in the order.
    const int i = FWorking.InsertColorStop(p, 0);
    const int n = FWorking.Count();
    TColor color = 0;
    // At either end the new stop copies its only neighbour, and between two stops it takes the
    // blend at its position, so the gradient looks the same as before. A sole stop keeps colour 0.
    if (i == 0 && n >= 2)
        color = FWorking[1].Color;
    else if (i == n - 1 && n >= 2)
        color = FWorking[n - 2].Color;
    else if (n > 2) {
        const auto& l = FWorking[i - 1];
        const auto& r = FWorking[i + 1];
        color = BlendColors(l.Color, r.Color, double(p - l.Position) / (r.Position - l.Position));
    }
    FWorking[i].Color = color;
    (void)existed;
    RebuildHandles(p);
    for (TColorStopHandle* handle : FHandles)
        if (handle->StopPosition == p) SelectHandle(handle);
}

void TGradientEditorForm::MoveStop(TColorStopHandle* Handle, int Value) {
    Value = std::clamp(Value, 0, 100);
    if (!Handle || Value == Handle->StopPosition) return;
    const int index = FWorking.FindColorStopIndex(Handle->StopPosition);
    // While a stop is dragged it is missing from FWorking, so its position may not be found.
    if (index < 0) return;
    // A stop moved onto another one takes its place.
    FWorking.RemoveColorStop(Value);
    // Looked up again, since removing the other stop may have shifted the indexes.
    FWorking[FWorking.FindColorStopIndex(Handle->StopPosition)].Position = Value;
    FWorking.SortColorStops();
    RebuildHandles(Value);
    if (Edit_Location->isEnabled() && isVisible()) Edit_Location->setFocus();
}

void TGradientEditorForm::DeleteSelected() {
    if (!FSelected) return;
    FWorking.RemoveColorStop(FSelected->StopPosition);
    RebuildHandles(-1);
}

void TGradientEditorForm::SetSelectedColor(TColor Color) {
    if (!FSelected) return;
    const int index = FWorking.FindColorStopIndex(FSelected->StopPosition);
    if (index < 0) return;
    FWorking[index].Color = Color;
    // Rebuilding with the stop's own position keeps it selected.
    RebuildHandles(FSelected->StopPosition);
}

void TGradientEditorForm::BeginDrag(TColorStopHandle* Handle) {
    // The dragged stop leaves the gradient until it is dropped back over the strip.
    FWorking.RemoveColorStop(Handle->StopPosition);
    // Holds the stop for the length of the drag. The handles are not rebuilt here: with one stop
    // fewer, RebuildHandles would delete a handle in the middle of the drag.
    FDragStop = {Handle->StopPosition, Handle->StopColor};
    FDragInZone = true;
    SelectHandle(Handle);
}

void TGradientEditorForm::DragHandle(TColorStopHandle* Handle, int Left, bool InZone) {
    const int p = GradientXToPosition(Left, CSampleLeft, CSampleWidth);
    FDragStop.Position = p;
    FDragInZone = InZone;
    Handle->StopPosition = p;
    // Outside the zone the handle is moved far above the panel rather than hidden: it goes out of
    // sight but keeps following the drag and returns with the pointer.
    Handle->move(GradientPositionToX(p, CSampleLeft, CSampleWidth), InZone ? CHandleTop : -1000);
    Gradient_Sample->update();
    ShowSelection(InZone ? Handle : nullptr);
}

void TGradientEditorForm::DropHandle(TColorStopHandle*) {
    // Dropped outside the zone, the stop is simply not put back, which is how dragging deletes it.
    if (FDragInZone) FWorking.InsertColorStop(FDragStop.Position, FDragStop.Color);
    RebuildHandles(-1);
}

// Works on a copy, so painting during a drag shows the stop at its current place without storing
// it. Outside the zone it is left out, and the sample previews the deletion.
TGradientStops TGradientEditorForm::Shown() const {
    TGradientStops shown = FWorking;
    for (TColorStopHandle* handle : FHandles)
        if (handle->Dragging() && FDragInZone) shown.InsertColorStop(FDragStop.Position, FDragStop.Color);
    return shown;
}

void TGradientEditorForm::PaintSample(QPainter& Canvas) {
    const TGradientStops shown = Shown();
    const QRect r = Gradient_Sample->rect();
    // Without stops the panel is filled with the button colour; otherwise only its frame is drawn
    // and the columns below fill it.
    qDrawShadePanel(&Canvas, r, palette(), true, 1, shown.Count() == 0 ? &palette().button() : nullptr);
    if (shown.Count() == 0) return;
    const QRect inner = r.adjusted(1, 1, -1, -1);
    for (int x = 0; x < inner.width(); ++x) {
        // Spreads the columns over 0 to 100 with both ends included: of 404 columns, column 0
        // gives 0 and column 403 gives 100. The max prevents a division by zero at a width of one.
        Canvas.setPen(XPQColor(shown.ColorAt(100.0 * x / std::max(1, inner.width() - 1))));
        Canvas.drawLine(inner.left() + x, inner.top(), inner.left() + x, inner.bottom());
    }
}

bool TGradientEditorForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Paint && (Watched == Gradient_Sample || Watched == Area_Color)) {
        // Painting from a filter works because the widget's paint event is being delivered;
        // returning true then skips the widget's own painting.
        QPainter canvas(static_cast<QWidget*>(Watched));
        if (Watched == Gradient_Sample) {
            PaintSample(canvas);
        } else {
            canvas.setPen(XPQColor(0xFF000010)); // clBtnShadow
            canvas.setBrush(FSelected ? XPQColor(FSelected->StopColor)
                                      : Group_Stops->palette().window().color());
            canvas.drawRect(Area_Color->rect().adjusted(0, 0, -1, -1));
        }
        return true;
    }
    if (Event->type() == QEvent::MouseButtonRelease && Watched == Area_Hint) {
        // Mapped to the panel, whose coordinates AddStopAt and the handles use.
        AddStopAt(Area_Hint->mapTo(Panel_Main, static_cast<QMouseEvent*>(Event)->position().toPoint()).x());
        return true;
    }
    if (Event->type() == QEvent::MouseButtonRelease && Watched == Area_Color && FSelected) {
        // The picker changes this copy, and the stop takes it only when the picker answers true.
        TColor color = FSelected->StopColor;
        if (GradientColorPicker && GradientColorPicker(color)) SetSelectedColor(color);
        return true;
    }
    // A wheel event moves the stop by one whatever the size of the turn, and not past 0 or 100. It
    // is consumed even at the ends.
    if (Event->type() == QEvent::Wheel && Watched == Edit_Location && FSelected) {
        const int delta = static_cast<QWheelEvent*>(Event)->angleDelta().y();
        if (delta < 0 && FSelected->StopPosition > 0)
            MoveStop(FSelected, FSelected->StopPosition - 1);
        else if (delta > 0 && FSelected->StopPosition < 100)
            MoveStop(FSelected, FSelected->StopPosition + 1);
        return true;
    }
    return QDialog::eventFilter(Watched, Event);
}

bool EditGradient(TGradientStops& Gradient, QWidget* Parent) {
    TGradientEditorForm form(Parent);
    form.LoadGradient(Gradient);
    // On any other result the caller's gradient stays untouched, as the form only edited its copy.
    if (GradientEditorRunner(form) != QDialog::Accepted) return false;
    Gradient = form.Working();
    return true;
}
