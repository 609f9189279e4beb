// A client for the plug-in form tests: it records the processes it is sent, the keys
// handed to its shortcut handling and the documents it shows; its timer manager runs
// on a clock the test advances; its navigation system splits "protocol://location".
#pragma once

#include <map>

#include <QStringList>

#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/DocumentInterfacesStubs.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "rtl/plugin/tests/StatusBarRecorder.h"

// Handlers fire when the test advances the clock past their interval while enabled.
class TFakeTimerManager : public TInterfacedObject<ITimerManagerStub> {
public:
    struct THandler {
        InterfacePtr<ITimerHandler> Handler;
        int32_t Interval = 0;
        bool Enabled = false;
        int32_t Elapsed = 0;
    };
    // Keyed by the id handed out in AddHandler. The map is sorted, so handlers that fall due
    // together are called in the order they were added.
    std::map<uint32_t, THandler> Handlers;
    uint32_t NextId = 1;

    uint32_t AddHandler(const InterfacePtr<ITimerHandler>& Handler, int32_t Interval, bool Enabled) override {
        // The elapsed time starts at 0, so a new handler waits a full interval. Ids count up from
        // 1 and the id of a removed handler is not given out again.
        Handlers[NextId] = {Handler, Interval, Enabled, 0};
        return NextId++;
    }
    void RemoveHandler(uint32_t ID) override { Handlers.erase(ID); }
    // The count is checked first because operator[] would add an empty entry for an unknown id.
    bool GetHandlerEnabled(uint32_t ID) override { return Handlers.count(ID) && Handlers[ID].Enabled; }
    // An unknown id is ignored. Each call starts the interval afresh, even when the enabled state
    // stays the same: a handler at 80 of 100 that is enabled again needs another 100.
    void SetHandlerEnabled(uint32_t ID, bool Enabled) override {
        if (!Handlers.count(ID)) return;
        Handlers[ID].Enabled = Enabled;
        Handlers[ID].Elapsed = 0;
    }
    void Advance(int32_t Milliseconds) {
        // Due handlers are collected first and called after the loop, because a handler may add or
        // remove timers and so change the map. The references held here keep a handler alive until
        // its call, even if an earlier one removes it in the same round.
        std::vector<std::pair<uint32_t, InterfacePtr<ITimerHandler>>> due;
        for (auto& [id, h] : Handlers) {
            if (!h.Enabled) continue;
            h.Elapsed += Milliseconds;
            if (h.Elapsed >= h.Interval) {
                // The time past the interval is dropped, so one call fires a handler at most once:
                // with an interval of 100, advancing by 250 gives one event and not two.
                h.Elapsed = 0;
                due.emplace_back(id, h.Handler);
            }
        }
        for (auto& [id, handler] : due)
            handler->HandleTimerEvent(id);
    }
};

class TKeyRecorder : public TStatusBarRecorder {
public:
    QStringList Keys; // "key alt shift ctrl"
    // Decides the answer of AddKeyToBuffer for every key until the test changes it: 0 while false,
    // -1 once true.
    bool Complete = false;
    int Launched = 0;
    LongBool AddKeyToBuffer(int32_t Key, LongBool Alt, LongBool Shift, LongBool Ctrl) override {
        // A LongBool may be any nonzero number, so the flags are reduced to 0 or 1: key 65 with
        // Ctrl passed as -1 is recorded as "65 0 0 1".
        Keys << QStringLiteral("%1 %2 %3 %4").arg(Key).arg(Alt != 0).arg(Shift != 0).arg(Ctrl != 0);
        return Complete ? -1 : 0;
    }
    void LaunchCurrentHotkey() override { ++Launched; }
};

class TFakeNavigation : public TInterfacedObject<INavigationSystemStub> {
public:
    QStringList Validated; // every destination asked about
    QStringList Navigated;
    QString ValidatedTarget(const QString& Target) override {
        Validated << Target;
        return Target;
    }
    void ParseDestinationString(const QString& Destination, QString& Protocol, QString& Target,
                                QString& Parameters) override {
        const qsizetype at = Destination.indexOf(u"://"_qs);
        Protocol = at < 0 ? QString() : Destination.left(at);
        Target = at < 0 ? Destination : Destination.mid(at + 3);
        Parameters.clear();
    }
    LongBool NavigateTo(const InterfacePtr<IExternalForm>&, QString& Destination,
                        InterfacePtr<IExternalForm>&) override {
        Navigated << Destination;
        return -1;
    }
};

class TFormsClient : public TInterfacedObject<IClientStub, IProcessLauncherStub> {
public:
    QStringList Processes; // "process|parameters"
    QStringList Shown;     // file names of documents shown
    InterfacePtr<TFakeTimerManager> Timers{new TFakeTimerManager};
    InterfacePtr<TKeyRecorder> Gui{new TKeyRecorder};
    InterfacePtr<TFakeNavigation> Navigation{new TFakeNavigation};
    std::vector<InterfacePtr<IServerModule>> Modules;
    InterfacePtr<IServerDocumentView> CurrentView;
    std::map<QString, QString> ServersByPLID;

    void SendMessage(char* AProcess, char* AParameters, int32_t,
                     const InterfacePtr<IServerDocumentView>&) override {
        Processes << QString::fromUtf8(AProcess) + u'|' + QString::fromUtf8(AParameters);
    }
    // Recorded at once rather than queued, so a test sees the entry without running an event loop.
    // Sent and posted processes look alike in the list.
    void PostMessage(char* AProcess, char* AParameters, int32_t Size,
                     const InterfacePtr<IServerDocumentView>& Context) override {
        SendMessage(AProcess, AParameters, Size, Context);
    }
    // The manager getters hand out the same objects on each call, so a test can read what was
    // recorded through the members above.
    InterfacePtr<ITimerManager> GetTimerManager() override { return Timers.Get(); }
    InterfacePtr<IGUIManager> GetGUIManager() override { return Gui.Get(); }
    InterfacePtr<INavigationSystem> GetNavigationSystem() override { return Navigation.Get(); }
    // The host's substituted system font, when SystemFontName is set.
    QString SystemFontName;
    void QuerySystemFont(TFontQueryMode, bool& Use, QString& Name, int32_t& Size, TFontStyles& Style, TColor&,
                         TFontCharset&) override {
        // Use alone tells whether the font applies; size and style are filled in even when no name
        // is set.
        Use = !SystemFontName.isEmpty();
        Name = SystemFontName;
        Size = 13;
        Style = TFontStyles{fsBold};
    }
    int32_t GetMainWindowHandle() override { return 0; }
    bool IsQuitting() override { return false; }
    int32_t GetCount() override { return int32_t(Modules.size()); }
    InterfacePtr<IServerModule> GetServerModule(int32_t Index) override { return Modules.at(size_t(Index)); }
    InterfacePtr<IServerDocumentView> GetCurrentView() override { return CurrentView; }
    void ShowDocument(const InterfacePtr<IServerDocument>& ADocument) override {
        Shown << ADocument->GetFileName();
    }
    QString GetServerNameByPLID(const QString& PLID) override {
        // Looked up with find, so that asking for an unknown PLID gives an empty name and adds no
        // entry.
        const auto found = ServersByPLID.find(PLID);
        return found == ServersByPLID.end() ? QString() : found->second;
    }
    // Picks the dynamic help requests out of the recorded processes and returns their parameters.
    // The prefix is 27 characters long with its bar, which is the number passed to mid, so the two
    // have to change together.
    QStringList DynamicHelp() const {
        QStringList result;
        for (const QString& p : Processes)
            if (p.startsWith(u"Brightkeel:ShowDynamicHelp|"_qs)) result << p.mid(27);
        return result;
    }
};
