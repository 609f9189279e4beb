#pragma once
// Progress of a long operation (a compile, a flow, a publish) on a desktop without a tray,
// where the tray icon's busy animation cannot be seen: a strip with the operation's caption
// and a bar along the bottom of the window that started it.

#include <QFrame>
#include <QString>

class QLabel;
class QProgressBar;

namespace rackmere {

class TWindowProgress : public QFrame {
    Q_OBJECT
public:
    // One strip at a time: a new start replaces the one shown. Window null: the strip shows
    // nowhere and the steps and stop do nothing.
    static void Start(QWidget* Window, const QString& Caption);
    // One step is one percent further; the bar stops at 100.
    static void Step();
    static void Stop();
    // The strip shown now, or null.
    static TWindowProgress* Current();

    QString Caption() const;
    int Percent() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TWindowProgress(QWidget* Window, const QString& Caption);
    void PlaceInWindow();

    QLabel* FCaption;
    QProgressBar* FBar;
};

} // namespace rackmere
