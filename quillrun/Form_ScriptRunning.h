// While a script runs or waits paused, a small window in front of the program says which
// and holds the command that ends it: its toolbar's Stop, whose shortcut (Ctrl+F2) works in
// every window of the program. A script runs on the main thread and lets the program handle
// its events between statements, so the command is heard while the script runs on.
#pragma once

#include <functional>

#include <QWidget>

class QAction;
class QLabel;
class QToolBar;

namespace quillrun {

inline constexpr const char* cStopScriptShortcut = "Ctrl+F2";

class TScriptRunningBar : public QWidget {
public:
    explicit TScriptRunningBar(std::function<void()> AStop);

    // Shown for a run (Paused false) or a paused script: what runs ("<module>>" and its
    // procedure, or nothing) and the file of its project or script.
    void ShowFor(const QString& AItem, const QString& AFileName, bool APaused);

    QLabel* Label_Script;
    QToolBar* ToolBar;
    QAction* ActionStop;

private:
    std::function<void()> FStop;
};

} // namespace quillrun
