// What the host's form tests share: screenshots, menu captions, notifications, and the
// scopes that decide the tray and keep the desktop's configuration folder private.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QStringList>
#include <QWidget>

#include "rackmere/forms/Main_Form.h"
#include "rackmere/forms/tests/HostGuiFakes.h"
#include "rtl/device/Rt_KorvoWorkspace.h"
#include "testing/TestSupport.h"

namespace gui_fakes {

// On a real display the whole screen is taken, so that menus and dialogs over the
// window show; offscreen only the widget can be.
inline void SaveShot(QWidget* AWidget, const QString& AName) {
    const QString dir = testing_support::ScreenshotsDir();
    QDir().mkpath(dir);
    QPixmap picture;
    if (QGuiApplication::platformName() == QLatin1String("xcb") && QGuiApplication::primaryScreen())
        picture = QGuiApplication::primaryScreen()->grabWindow(0);
    else
        picture = AWidget->grab();
    EXPECT_TRUE(picture.save(dir + u'/' + AName + QStringLiteral(".png"))) << AName.toStdString();
}

// The menu's captions joined with "|" ("-" for a separator).
inline std::string MenuTexts(QMenu* AMenu) {
    QStringList texts;
    // What the user sees: entries hidden for now are left out.
    for (QAction* action : AMenu->actions())
        if (action->isVisible()) texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts.join(u'|').toStdString();
}

inline std::string Joined(const QStringList& ATexts) {
    return ATexts.join(u'|').toStdString();
}

inline QAction* MenuItem(QMenu* AMenu, const QString& AText) {
    for (QAction* action : AMenu->actions())
        if (action->text() == AText) return action;
    return nullptr;
}

// A devices-view notification as the client dispatches it.
inline InterfacePtr<INotification> Korvo(int32_t ACode, const InterfacePtr<IInterface>& AData = nullptr) {
    const InterfacePtr<IKorvoNotificationWithInterface> notification(
        new TKorvoNotificationWithInterface(ACode, AData));
    return InterfacePtr<INotification>(notification.Get());
}

inline TDeviceDesc Desc(const char* AName, int32_t AIndex, int AHeight = 100) {
    TDeviceDesc desc;
    desc.Name = QString::fromLatin1(AName);
    desc.JTagIndex = AIndex;
    desc.ViewHeight = AHeight;
    return desc;
}

// Whether main forms created in the scope find a tray.
class TTrayScope {
public:
    explicit TTrayScope(bool ATray)
        : FPrevious(rackmere::SetSystemTrayAvailability([ATray] { return ATray; })) {}
    ~TTrayScope() { rackmere::SetSystemTrayAvailability(FPrevious); }

private:
    rackmere::TTrayAvailability FPrevious;
};

// The desktop's configuration folder ($XDG_CONFIG_HOME) in a temporary folder of the test,
// so that an autostart entry never reaches the user's own.
class TConfigHomeScope {
public:
    TConfigHomeScope()
        : FWasSet(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
        , FPrevious(qgetenv("XDG_CONFIG_HOME"))
        , Folder(testing_support::MakeTempDir(QStringLiteral("config"))) {
        qputenv("XDG_CONFIG_HOME", Folder.toLocal8Bit());
    }
    ~TConfigHomeScope() {
        if (FWasSet)
            qputenv("XDG_CONFIG_HOME", FPrevious);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    bool FWasSet;
    QByteArray FPrevious;

public:
    const QString Folder;
};

} // namespace gui_fakes
