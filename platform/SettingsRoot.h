// Where the program keeps its settings: registry hives, preference folders, bounds.
#pragma once

#include <QString>

// $RACKMERE_SETTINGS_ROOT when set, else $XDG_CONFIG_HOME/Varnox2004 (default
// ~/.config/Varnox2004). Read on every call, so a test may switch it between cases.
QString SettingsRoot();

// The folder of the running executable, without a trailing separator.
QString ProgramFolder();
