// The start-up and shut-down of a plug-in's user interface. Windows and objects that Qt
// creates itself (message boxes, common dialogs, tool tips) get the plug-in's behaviour
// through an application event filter instead of changed library code: message and file
// dialogs open centred on the monitor of the window that was active (test mode ends the
// process at one, as at every modal dialog), a tool tip over a plug-in form moves the
// dynamic help to the control under the mouse. The start-up also installs the error
// reporting to the host, the forms' registry key and the translation flag.
#pragma once

#include <QRect>
#include <QString>

#include "platform/Color.h"

class QWidget;

// Once per module; later calls do nothing. Undone by FinalizePluginUI.
void InitializePluginUI();
void FinalizePluginUI();
bool PluginUIInitialized();

// Moves the window (size unchanged) so that its centre is the monitor's centre, halves
// rounded toward zero.
void CenterWindowOnMonitor(QWidget* Window, const QRect& Monitor);
// System colours written in the older encoding (0x80000000 + index) get the encoding of
// the colour names (0xFF000000 + index); other values stay.
TColor NormalizeSystemColor(TColor Color);
// The colour's name, system colours of either encoding included.
QString PluginColorToString(TColor Color);
