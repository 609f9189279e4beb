// The host's services that this host does not have, recording what pages ask of them: a GUI
// manager that writes down the status-bar codes sent to it, a portal connection, an updates
// manager and a labs manager. Each writes its lines into the test's list.
#pragma once

#include <vector>

#include <QStringList>

#include "rtl/idl/HostServiceInterfacesStubs.h"

namespace testing_support {

using TServiceEvents = QStringList;

// "StatusBar <code> <text>" for every status-bar code.
class TRecordingGUIManager : public TInterfacedObject<IGUIManagerStub> {
public:
    explicit TRecordingGUIManager(TServiceEvents& AEvents)
        : FEvents(AEvents) {}
    void StatusBar_SetState(int32_t Index, const QString& Text) override {
        FEvents.append(QStringLiteral("StatusBar %1 %2").arg(Index).arg(Text).trimmed());
    }
    QString StatusBar_GetState(int32_t) override { return QString(); }

private:
    TServiceEvents& FEvents;
};

// Signed in or not as the test sets it; "Portal <operation>" for what changes its state.
class TRecordingPortal : public TInterfacedObject<IJKWVarnoxPortalStub> {
public:
    explicit TRecordingPortal(TServiceEvents& AEvents)
        : FEvents(AEvents) {}
    bool Login(const QString& User, const QString& Password, int32_t Flags) override {
        FEvents.append(QStringLiteral("Portal Login '%1' '%2' %3").arg(User, Password).arg(Flags));
        return true;
    }
    void ResetPassWord() override { FEvents.append(QStringLiteral("Portal ResetPassWord")); }
    bool Logout() override {
        FEvents.append(QStringLiteral("Portal Logout"));
        return true;
    }
    bool LoggedIn() override { return SignedIn; }
    bool LoggingIn() override { return SigningIn; }
    QString FullName() override { return QStringLiteral("Ada Lovelace"); }
    QString UserName() override { return QStringLiteral("ada"); }
    bool SignedIn = false;
    bool SigningIn = false;

private:
    TServiceEvents& FEvents;
};

class TRecordingUpdatesManager : public TInterfacedObject<IUpdatesManagerStub> {
public:
    explicit TRecordingUpdatesManager(TServiceEvents& AEvents)
        : FEvents(AEvents) {}
    void RetrieveAvailableUpdatesList() override { FEvents.append(QStringLiteral("Updates Retrieve")); }
    QString GetAvailableUpdatesList() override { return Updates; }
    QString Updates;

private:
    TServiceEvents& FEvents;
};

// Its features' states; "Labs Set <identifier> <state>" for every change.
class TRecordingLabsManager : public TInterfacedObject<ILabsManagerStub> {
public:
    struct TFeature {
        QString Identifier;
        QString Caption;
        int32_t State;
    };
    explicit TRecordingLabsManager(TServiceEvents& AEvents)
        : FEvents(AEvents) {}
    int32_t GetFeatureCount() override { return int32_t(Features.size()); }
    void GetFeature(int32_t Index, QString& Identifier, QString& Caption, int32_t& State) override {
        const TFeature& feature = Features.at(size_t(Index));
        Identifier = feature.Identifier;
        Caption = feature.Caption;
        State = feature.State;
    }
    int32_t GetFeatureState(const QString& Identifier) override {
        for (const TFeature& feature : Features)
            if (feature.Identifier == Identifier) return feature.State;
        return 0;
    }
    void SetFeatureState(const QString& Identifier, bool Enabled) override {
        FEvents.append(QStringLiteral("Labs Set %1 %2").arg(Identifier).arg(Enabled ? 1 : 0));
        for (TFeature& feature : Features)
            if (feature.Identifier == Identifier) feature.State = Enabled ? 1 : 0;
    }
    std::vector<TFeature> Features;

private:
    TServiceEvents& FEvents;
};

} // namespace testing_support
