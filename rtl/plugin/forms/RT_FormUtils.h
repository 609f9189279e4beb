// Services shared by the form bases and the controls of a plug-in: an object that hears
// window messages, the screen at a point, dialog bounds kept per user, clipping and
// parent-background painting for transparent controls, and the panel colours derived
// from the system's.
#pragma once

#include <functional>
#include <optional>

#include <QObject>
#include <QRect>
#include <QRegion>
#include <QString>

#include "platform/Color.h"
#include "platform/Messages.h"

class QPainter;
class QWidget;

// Receives the messages posted or sent to it (PostMessage, SendMessage); what OnMessage
// leaves unhandled gets the default answer 0.
class TCustomWndProcObject : public QObject {
public:
    TCustomWndProcObject() = default;
    std::function<void(TMessageEvent& Message, bool& Handled)> OnMessage;

protected:
    bool event(QEvent* AEvent) override;
};

struct TMonitorInfo {
    QRect Monitor;  // the screen's area
    QRect WorkArea; // without task bars and docks
    bool Primary = false;
};

// The screen nearest to the point; false (and an empty record) when there is none.
bool GetMonitorInfoFromPoint(const QPoint& Point, TMonitorInfo& Info);

// Where dialog bounds are kept: ApplicationKey + "\Forms"; each dialog's section is its
// class name (DialogSectionName). Until a key is set, the first question sets the
// program's (SpecialKey_SoftwareVarnoxAppJKW).
void SetFormsRegistryKey(const QString& ApplicationKey);
QString GetFormsRegistryKey();
// The object name when the dialog has one, else its class name.
QString DialogSectionName(const QWidget& Dialog);
// Values not stored keep the dialog's current ones.
void RestoreDialogBounds(QWidget& Dialog, bool RestoreSize, bool RestorePosition);
void SaveDialogBounds(const QWidget& Dialog, bool SaveSize, bool SavePosition);

// Saves the painter's clip (none when it does not clip), then excludes Rect from the
// clip or intersects the clip with it.
void SaveClipRegionAndClip(QPainter& Painter, const QRect& Rect, std::optional<QRegion>& SavedRegion,
                           bool Exclude);
// Puts the saved clip back; none removes clipping.
void RestoreClipRegion(QPainter& Painter, const std::optional<QRegion>& SavedRegion);
// Paints the parent's background (not its other children) under the control.
void DrawParentBackground(const QWidget& Control, QPainter& Painter);

// A grey shadow (channels within 3 of each other) becomes a warm grey, at least as light
// as 150; other colours stay.
TColor WarmShadowColor(TColor Shadow);
void GetPanelBorderColors(TColor& Face, TColor& Shadow);
TColor GetDarkerShadowColor();
TColor GetPanelBackgroundColor();
