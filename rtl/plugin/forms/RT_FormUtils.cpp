/*
 * Helpers that forms and controls call independently of each other: message delivery, screen
 * lookup, stored dialog bounds, painter clipping and panel colours. The bounds functions share the
 * registry key held here and must agree on section and value names. The two clip functions are a
 * pair, with the saved region passed from one to the other by the caller.
 */
#include "rtl/plugin/forms/RT_FormUtils.h"

#include <cstdlib>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include "platform/Registry.h"
#include "rtl/files/Rt_SpecialFolders.h"
#include "rtl/util/RT_Colors.h"

namespace {

QString gFormsRegistryKey;

// Reads the application palette at each call, so derived colours follow a change of the system's
// scheme.
TColor SystemColor(QPalette::ColorRole Role) {
    return QColorToColor(QGuiApplication::palette().color(Role));
}

} // namespace

bool TCustomWndProcObject::event(QEvent* AEvent) {
    // Other events, timers and deferred deletion among them, must still reach QObject.
    if (AEvent->type() != TMessageEvent::EventType()) return QObject::event(AEvent);
    auto* message = static_cast<TMessageEvent*>(AEvent);
    bool handled = false;
    if (OnMessage) OnMessage(*message, handled);
    // An unhandled message answers 0 even if OnMessage wrote a result and then left Handled false.
    if (!handled) message->Result = 0;
    return true;
}

bool GetMonitorInfoFromPoint(const QPoint& Point, TMonitorInfo& Info) {
    Info = TMonitorInfo();
    // screenAt finds nothing for a point in a gap between screens or beyond them, for example
    // after a monitor was removed.
    QScreen* nearest = QGuiApplication::screenAt(Point);
    if (!nearest) {
        // Off every screen: the one whose area lies closest.
        qint64 best = -1;
        // Compares squared distances to the nearest edge. For a screen covering x 0 to 1919 and a
        // point at x 2000 within its height, dx is 81, dy is 0 and the distance 6561. On a tie the
        // screen listed first wins.
        for (QScreen* screen : QGuiApplication::screens()) {
            const QRect area = screen->geometry();
            const qint64 dx = std::max({0, area.left() - Point.x(), Point.x() - area.right()});
            const qint64 dy = std::max({0, area.top() - Point.y(), Point.y() - area.bottom()});
            const qint64 distance = dx * dx + dy * dy;
            if (best < 0 || distance < best) {
                best = distance;
                nearest = screen;
            }
        }
    }
    // With no screen at all Info keeps the empty values assigned at the start.
    if (!nearest) return false;
    Info.Monitor = nearest->geometry();
    Info.WorkArea = nearest->availableGeometry();
    Info.Primary = nearest == QGuiApplication::primaryScreen();
    return true;
}

void SetFormsRegistryKey(const QString& ApplicationKey) {
    gFormsRegistryKey = ApplicationKey + QStringLiteral("\\Forms");
}

QString GetFormsRegistryKey() {
    // A module whose start-up set no key (its start-up runs while it loads, before the
    // settings store may be asked) keeps its forms under the program's key, read now.
    if (gFormsRegistryKey.isEmpty()) SetFormsRegistryKey(SpecialKey_SoftwareVarnoxAppJKW());
    return gFormsRegistryKey;
}

QString DialogSectionName(const QWidget& Dialog) {
    // A form that went through TFormWithHelp::Loaded has an object name by then, so its bounds lie
    // under that name. Changing the name loses the stored bounds.
    return Dialog.objectName().isEmpty() ? QString::fromLatin1(Dialog.metaObject()->className())
                                         : Dialog.objectName();
}

void RestoreDialogBounds(QWidget& Dialog, bool RestoreSize, bool RestorePosition) {
    const TRegistryIniFile ini(GetFormsRegistryKey());
    const QString section = DialogSectionName(Dialog);
    // The present geometry supplies the default for each value, so a missing entry, or a part not
    // asked for, leaves that side as it is.
    const QRect bounds = Dialog.geometry();
    int width = bounds.width();
    int height = bounds.height();
    int left = bounds.left();
    int top = bounds.top();
    if (RestoreSize) {
        width = ini.ReadInteger(section, QStringLiteral("Width"), width);
        height = ini.ReadInteger(section, QStringLiteral("Height"), height);
    }
    if (RestorePosition) {
        left = ini.ReadInteger(section, QStringLiteral("Left"), left);
        top = ini.ReadInteger(section, QStringLiteral("Top"), top);
    }
    Dialog.setGeometry(left, top, width, height);
}

void SaveDialogBounds(const QWidget& Dialog, bool SaveSize, bool SavePosition) {
    TRegistryIniFile ini(GetFormsRegistryKey());
    const QString section = DialogSectionName(Dialog);
    // Geometry without the window frame, the same measure that RestoreDialogBounds sets; mixing in
    // frame positions would make the dialog creep at each opening.
    const QRect bounds = Dialog.geometry();
    if (SaveSize) {
        ini.WriteInteger(section, QStringLiteral("Width"), bounds.width());
        ini.WriteInteger(section, QStringLiteral("Height"), bounds.height());
    }
    if (SavePosition) {
        ini.WriteInteger(section, QStringLiteral("Left"), bounds.left());
        ini.WriteInteger(section, QStringLiteral("Top"), bounds.top());
    }
}

void SaveClipRegionAndClip(QPainter& Painter, const QRect& Rect, std::optional<QRegion>& SavedRegion,
                           bool Exclude) {
    // An empty optional records that the painter did not clip, which differs from clipping to an
    // empty region.
    SavedRegion.reset();
    if (Painter.hasClipping()) SavedRegion = Painter.clipRegion();
    if (Exclude) {
        // Excluding needs an area to subtract from, so the whole viewport stands in when no clip
        // is set.
        const QRegion current = Painter.hasClipping() ? Painter.clipRegion() : QRegion(Painter.viewport());
        Painter.setClipRegion(current.subtracted(QRegion(Rect)));
    } else {
        Painter.setClipRect(Rect, Painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    }
}

void RestoreClipRegion(QPainter& Painter, const std::optional<QRegion>& SavedRegion) {
    if (SavedRegion)
        Painter.setClipRegion(*SavedRegion);
    else
        Painter.setClipping(false);
}

void DrawParentBackground(const QWidget& Control, QPainter& Painter) {
    QWidget* parent = Control.parentWidget();
    if (!parent) return;
    Painter.save();
    // Only the parent's own background: its children (this control among them) stay out.
    parent->render(&Painter, QPoint(0, 0), QRegion(Control.geometry()), QWidget::DrawWindowBackground);
    Painter.restore();
}

TColor WarmShadowColor(TColor Shadow) {
    // Green and blue are each compared with red, and a difference above 3 marks a real colour.
    // Grey 100 is raised to 150 and gives 154, 150, 143; grey 160 gives 164, 160, 153. The upper
    // limit matters for white, where red would reach 259; blue cannot fall below 143.
    const int r = GetRValue(Shadow);
    const int g = GetGValue(Shadow);
    const int b = GetBValue(Shadow);
    if (std::abs(r - g) > 3 || std::abs(r - b) > 3) return Shadow;
    const int m = std::max(150, (r + g + b) / 3);
    return RGB(static_cast<uint8_t>(std::min(m + 4, 255)), static_cast<uint8_t>(m),
               static_cast<uint8_t>(m - 7));
}

void GetPanelBorderColors(TColor& Face, TColor& Shadow) {
    Face = SystemColor(QPalette::Button);
    Shadow = WarmShadowColor(SystemColor(QPalette::Dark));
}

TColor GetDarkerShadowColor() {
    // Scales the plain system shadow, not the warm one that GetPanelBorderColors returns.
    return ScaleColor(SystemColor(QPalette::Dark), 0.9);
}

TColor GetPanelBackgroundColor() {
    return ScaleColor(SystemColor(QPalette::Button), 1.05);
}
