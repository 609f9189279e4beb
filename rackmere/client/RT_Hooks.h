// Where the host's windows were: each window's left, top, width and height in a section
// of the form-bounds store (a registry key under the program's settings key), and the
// monitor nearest a point.
#pragma once

#include <cstdint>

#include <QString>

#include "platform/WinTypes.h"

class QWidget;

namespace rackmere {

constexpr uint32_t MONITORINFOF_PRIMARY = 1;

// The platform's monitor record: its size (40 when filled), the monitor's rectangle, its
// work area and its flags.
struct TMonitorInfo {
    uint32_t cbSize = 0;
    TRect rcMonitor;
    TRect rcWork;
    uint32_t dwFlags = 0;
};
static_assert(sizeof(TMonitorInfo) == 40);

// "<settings key>\Forms", below HKEY_CURRENT_USER.
QString GetFormBoundsRegistryKey();

// The section is the form's class name unless one is given (windows of one class that
// keep bounds of their own). Missing values keep the form's current bounds.
void LoadFormBounds(QWidget* AForm, bool ALoadSize, bool ALoadPosition, const QString& ASection = QString());
void SaveFormBounds(QWidget* AForm, bool ASaveSize, bool ASavePosition, const QString& ASection = QString());

// The monitor nearest the point; the record stays all zero when there is none.
void GetMonitorInfoFromPoint(const TPoint& APoint, TMonitorInfo& AInfo);

} // namespace rackmere
