/*
 * Builds the small bar once, then refills it for each script the program reports. ShowFor composes
 * the text, sizes the bar to it and brings it forward; the Stop action does no stopping itself but
 * calls the function handed to the constructor. Nothing here hides the bar again, so its owner
 * does that when the run ends.
 */
#include "quillrun/Form_ScriptRunning.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolBar>

namespace quillrun {

TScriptRunningBar::TScriptRunningBar(std::function<void()> AStop)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint)
    , FStop(std::move(AStop)) {
    setObjectName(QStringLiteral("ScriptRunningBar"));
    setWindowTitle(QStringLiteral("Script Running"));
    // It comes up in front without taking the keys from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 4);
    Label_Script = new QLabel(this);
    Label_Script->setObjectName(QStringLiteral("Label_Script"));
    layout->addWidget(Label_Script, 1);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ActionStop = new QAction(QStringLiteral("&Stop"), this);
    ActionStop->setObjectName(QStringLiteral("ActionStop"));
    ActionStop->setShortcut(QKeySequence(QLatin1String(cStopScriptShortcut)));
    ActionStop->setShortcutContext(Qt::ApplicationShortcut);
    ActionStop->setToolTip(
        QStringLiteral("End the running script (%1)").arg(QLatin1String(cStopScriptShortcut)));
    connect(ActionStop, &QAction::triggered, this, [this] {
        // Calling an empty std::function throws, so a bar built without a stop function ignores
        // the command.
        if (FStop) FStop();
    });
    ToolBar->addAction(ActionStop);
    layout->addWidget(ToolBar);
}

void TScriptRunningBar::ShowFor(const QString& AItem, const QString& AFileName, bool APaused) {
    const QString file = QFileInfo(AFileName).fileName();
    // Item "Unit1.pas>Go" and file "C:/Work/Demo.prj" give "Unit1.pas>Go of Demo.prj"; when one of
    // them is empty the other stands alone.
    QString name = AItem.isEmpty()  ? file
                   : file.isEmpty() ? AItem
                                    : QStringLiteral("%1 of %2").arg(AItem, file);
    if (name.isEmpty()) name = QStringLiteral("a script");
    Label_Script->setText((APaused ? QStringLiteral("Paused: %1") : QStringLiteral("Running: %1")).arg(name));
    // The width must fit the new text before the centring below uses it.
    adjustSize();
    // Only a hidden bar is placed, so one the user has dragged elsewhere stays there when its text
    // changes.
    if (!isVisible()) {
        // At the top of the screen, in the middle, where it covers little.
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.left() + (area.width() - width()) / 2, area.top());
        }
        show();
    }
    raise();
}

} // namespace quillrun
