/*
 * Carries a window's bounds from one run to the next and picks a screen for a point, using Qt
 * geometry behind Windows-style records. Saving and loading share one key and one section rule, so
 * a load finds what a save wrote only if both resolve to the same section. The screen lookup is
 * separate and keeps no state.
 */
#include "rackmere/client/RT_Hooks.h"

#include <limits>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/Registry.h"
#include "rtl/files/Rt_SpecialFolders.h"

namespace rackmere {

namespace {

// Dereferences the form when no section is given, so callers check for null first. A class without
// Q_OBJECT reports its nearest base's name and shares that section.
QString SectionOf(QWidget* AForm, const QString& ASection) {
    return ASection.isEmpty() ? QString::fromLatin1(AForm->metaObject()->className()) : ASection;
}

// The right and bottom edges are exclusive here, while QRect::right() is the last pixel inside: a
// screen 1920 wide at 0 gives 1920, not 1919.
TRect ToRect(const QRect& r) {
    return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

} // namespace

QString GetFormBoundsRegistryKey() {
    return SpecialKey_SoftwareVarnoxAppJKW() + QStringLiteral("\\Forms");
}

void LoadFormBounds(QWidget* AForm, bool ALoadSize, bool ALoadPosition, const QString& ASection) {
    if (!AForm) return;
    TRegistryIniFile store(GetFormBoundsRegistryKey());
    const QString section = SectionOf(AForm, ASection);
    // The current size is both the default for missing values and what resize gets when ALoadSize
    // is false.
    int32_t width = AForm->width(), height = AForm->height();
    if (ALoadSize) {
        width = store.ReadInteger(section, QStringLiteral("Width"), width);
        height = store.ReadInteger(section, QStringLiteral("Height"), height);
    }
    int32_t left = AForm->x(), top = AForm->y();
    if (ALoadPosition) {
        left = store.ReadInteger(section, QStringLiteral("Left"), left);
        top = store.ReadInteger(section, QStringLiteral("Top"), top);
    }
    // The stored position is the frame's, as SaveFormBounds wrote it: a window whose frame
    // the desktop has not added yet would otherwise come back a title bar higher each time.
    AForm->resize(width, height);
    AForm->move(left, top);
}

void SaveFormBounds(QWidget* AForm, bool ASaveSize, bool ASavePosition, const QString& ASection) {
    if (!AForm) return;
    TRegistryIniFile store(GetFormBoundsRegistryKey());
    const QString section = SectionOf(AForm, ASection);
    // A part not asked for is not written, so its earlier stored values stay.
    if (ASaveSize) {
        store.WriteInteger(section, QStringLiteral("Width"), AForm->width());
        store.WriteInteger(section, QStringLiteral("Height"), AForm->height());
    }
    if (ASavePosition) {
        store.WriteInteger(section, QStringLiteral("Left"), AForm->x());
        store.WriteInteger(section, QStringLiteral("Top"), AForm->y());
    }
    // The values are saved together when the store closes (with the rest of the shut-down's
    // writes when a batch is open).
}

void GetMonitorInfoFromPoint(const TPoint& APoint, TMonitorInfo& AInfo) {
    AInfo = TMonitorInfo();
    const QPoint point(APoint.X, APoint.Y);
    QScreen* nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        // Zero when the point lies within the screen's columns; for columns 0 to 1919, x = 2000
        // gives 81.
        const qint64 dx = point.x() < g.left()    ? g.left() - point.x()
                          : point.x() > g.right() ? point.x() - g.right()
                                                  : 0;
        const qint64 dy = point.y() < g.top()      ? g.top() - point.y()
                          : point.y() > g.bottom() ? point.y() - g.bottom()
                                                   : 0;
        // Squared distances order the same as real ones, so no root is needed; 64 bits hold
        // squares such as 50000 * 50000.
        const qint64 distance = dx * dx + dy * dy;
        // On a tie the screen listed first stays.
        if (distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    if (!nearest) return;
    AInfo.cbSize = sizeof(TMonitorInfo);
    AInfo.rcMonitor = ToRect(nearest->geometry());
    AInfo.rcWork = ToRect(nearest->availableGeometry());
    AInfo.dwFlags = nearest == QGuiApplication::primaryScreen() ? MONITORINFOF_PRIMARY : 0;
}

} // namespace rackmere
