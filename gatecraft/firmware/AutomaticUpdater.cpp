#include "gatecraft/firmware/AutomaticUpdater.h"

#include <QDir>
#include <QTemporaryFile>

#include "gatecraft/firmware/FirmwareBoards.h"
#include "platform/Exception.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"

namespace gatecraft {

namespace {

constexpr int64_t cRescanPeriodMs = 3000;
constexpr int32_t cPrepareMs = 65000;

const QString cNext = QStringLiteral("&Next");
const QString cClose = QStringLiteral("&Close");

class TUpdaterState : public TAbstractState {
public:
    explicit TUpdaterState(TAbstractStateMachine* AMachine)
        : TAbstractState(AMachine)
        , Controller(static_cast<TAutomaticUpdater*>(AMachine)->Controller()) {}

protected:
    IKorvoDevice* Board() { return FindBoardByUniqueId(Controller.Boards(), Controller.GetBoardId()); }
    void Rescan() { Controller.Boards().ScanPorts(false); }
    // Takes a click of Next, if there was one.
    bool NextClicked() {
        if (!Controller.GetNextClicked()) return false;
        Controller.SetNextClicked(false);
        return true;
    }
    void RescanWhenDue(int64_t& ADeadline) {
        if (Controller.Now() <= ADeadline) return;
        ADeadline = Controller.Now() + cRescanPeriodMs;
        Rescan();
    }
    TAutomaticUpdater& Updater() { return *static_cast<TAutomaticUpdater*>(Machine); }
    template <class TState> TAbstractState* MoveTo() { return new TState(Machine); }

    TUpdaterFormController& Controller;
};

// Ends of the wizard: the machine stops there and Close holds the outcome.
class TEndState : public TUpdaterState {
public:
    using TUpdaterState::TUpdaterState;
    TAbstractState* NextState(TAbstractStateMachine*) override { return nullptr; }

protected:
    void Show(const QString& ATitle, const QString& AStatus, int AIcon) {
        Controller.SetNextButton(QString(), false, false);
        Controller.SetTitle(ATitle);
        Controller.SetStatus(AStatus);
        Controller.SetIcon(AIcon);
        Controller.SetCloseButton(cClose, true);
    }
};

class TSuccessfulEndState : public TEndState {
public:
    using TEndState::TEndState;
    void Enter() override {
        Show(QStringLiteral("Successful"),
             u"Successfully programmed Tessaplex with firmware: "_qs +
                 FirmwareFileName(Controller.GetFirmwareUrl()),
             eUpdaterIcon_Success);
        Controller.SetCloseResultOk();
    }
};

class TFailureEndState : public TEndState {
public:
    TFailureEndState(TAbstractStateMachine* AMachine, QString AStatus)
        : TEndState(AMachine)
        , FStatus(std::move(AStatus)) {}
    void Enter() override { Show(QStringLiteral("Failure"), FStatus, eUpdaterIcon_Error); }

private:
    QString FStatus;
};

class TUnsuccessfulEndState : public TFailureEndState {
public:
    TUnsuccessfulEndState(TAbstractStateMachine* AMachine, const QString& AReason)
        : TFailureEndState(AMachine, Status(AMachine, AReason)) {}

private:
    static QString Status(TAbstractStateMachine* AMachine, const QString& AReason) {
        QString status =
            u"Failed programming Tessaplex with firmware: "_qs +
            FirmwareFileName(static_cast<TAutomaticUpdater*>(AMachine)->Controller().GetFirmwareUrl());
        return AReason.isEmpty() ? status : status + u"\r\n"_qs + AReason;
    }
};

class TFailedDownloadEndState : public TFailureEndState {
public:
    TFailedDownloadEndState(TAbstractStateMachine* AMachine, const QString& AReason)
        : TFailureEndState(AMachine, AReason.isEmpty()
                                         ? u"Failed downloading Tessaplex firmware"_qs
                                         : u"Failed downloading Tessaplex firmware\r\n"_qs + AReason) {}
};

class TPowerOffBeforeProgramState;
class TPowerOffAfterProgramState;
class TAskForJumperOnState;
class TAskForJumperOffState;
class TPowerOnBeforeProgramState;
class TPowerOnAfterProgramState;
class TPrepareToProgramFlashState;

// The boards behind the cables are the simulator's, whose power no one can switch.
bool BoardsAreSimulated() {
    return !qEnvironmentVariableIsEmpty("RACKMERE_SIM_BOARDS");
}

class TPowerOffState : public TUpdaterState {
public:
    using TUpdaterState::TUpdaterState;
    virtual QString SimulatedPowerNote() const = 0;
    void Enter() override {
        Deadline = Controller.Now() + cRescanPeriodMs;
        Controller.SetTitle(QStringLiteral("Power Tessaplex off"));
        Controller.SetStatus(BoardsAreSimulated()
                                 ? QStringLiteral("Turn Tessaplex off to continue") + SimulatedPowerNote()
                                 : QStringLiteral("Turn Tessaplex off to continue"));
        Controller.SetNextButton(cNext, false, false);
        Controller.ShowPowerIndicator(false);
    }
    TAbstractState* NextState(TAbstractStateMachine*) override {
        RescanWhenDue(Deadline);
        return Board() ? this : NextStateClass();
    }
    void Leave() override { Controller.HideIndicator(); }

protected:
    virtual TAbstractState* NextStateClass() = 0;
    int64_t Deadline = 0;
};

class TPowerOffBeforeProgramState : public TPowerOffState {
public:
    using TPowerOffState::TPowerOffState;
    QString SimulatedPowerNote() const override {
        return QStringLiteral(
            "\r\nThis board is simulated and cannot be turned off, so the update cannot go on: "
            "Close ends the wizard and the board keeps its firmware. A simulated board "
            "started in update mode is programmed without the power cycle.");
    }

protected:
    TAbstractState* NextStateClass() override;
};

class TPowerOffAfterProgramState : public TPowerOffState {
public:
    using TPowerOffState::TPowerOffState;
    QString SimulatedPowerNote() const override {
        return QStringLiteral(
            "\r\nThis board is simulated and cannot be turned off: the new firmware is written, "
            "and Close ends the wizard.");
    }

protected:
    TAbstractState* NextStateClass() override;
};

class TStartState : public TUpdaterState {
public:
    using TUpdaterState::TUpdaterState;

protected:
    void Show(const QString& ATitle, const QString& AStatus) {
        Controller.SetCloseResultAbort();
        Controller.SetTitle(ATitle);
        Controller.SetStatus(AStatus);
        Controller.SetNextButton(cNext, true, true);
        Controller.SetIcon(eUpdaterIcon_Alert);
    }
    QString DisplayName() {
        IKorvoDevice* board = Board();
        return board ? board->GetDeviceDisplayName() : QString();
    }
};

class TNormalStartState : public TStartState {
public:
    using TStartState::TStartState;
    void Enter() override {
        Show(QStringLiteral("New firmware update available"),
             u"New version of firmware is available for "_qs + DisplayName());
    }
    TAbstractState* NextState(TAbstractStateMachine*) override {
        return NextClicked() ? MoveTo<TPowerOffBeforeProgramState>() : this;
    }
};

class TForcedUpdateStartState : public TNormalStartState {
public:
    using TNormalStartState::TNormalStartState;
    void Enter() override {
        Show(QStringLiteral("Change firmware version"), u"Change firmware for "_qs + DisplayName());
    }
};

class TUpdateModeStartState : public TStartState {
public:
    using TStartState::TStartState;
    void Enter() override {
        Show(QStringLiteral("Firmware update"),
             QStringLiteral("Tessaplex is in update mode\r\nClick Next to select firmware to program"));
    }
    TAbstractState* NextState(TAbstractStateMachine*) override;
};

class TAskForJumperState : public TUpdaterState {
public:
    using TUpdaterState::TUpdaterState;

protected:
    void Show(const QString& ATitle, const QString& AStatus, bool AOn) {
        Controller.SetTitle(ATitle);
        Controller.SetStatus(AStatus);
        Controller.SetNextButton(cNext, true, true);
        Controller.ShowJumperIndicator(AOn);
    }
};

class TAskForJumperOnState : public TAskForJumperState {
public:
    using TAskForJumperState::TAskForJumperState;
    void Enter() override {
        Show(QStringLiteral("Place platform jumper"),
             QStringLiteral("Place platform jumper, then click Next to continue"), true);
    }
    TAbstractState* NextState(TAbstractStateMachine*) override {
        return NextClicked() ? MoveTo<TPowerOnBeforeProgramState>() : this;
    }
};

class TAskForJumperOffState : public TAskForJumperState {
public:
    using TAskForJumperState::TAskForJumperState;
    void Enter() override {
        Show(QStringLiteral("Remove platform jumper"),
             QStringLiteral("Remove platform jumper, then click Next to continue"), false);
    }
    TAbstractState* NextState(TAbstractStateMachine*) override {
        return NextClicked() ? MoveTo<TPowerOnAfterProgramState>() : this;
    }
};

class TPowerOnState : public TUpdaterState {
public:
    using TUpdaterState::TUpdaterState;
    void Enter() override {
        Deadline = Controller.Now() + cRescanPeriodMs;
        Controller.SetTitle(QStringLiteral("Power Tessaplex on"));
        Controller.SetStatus(QStringLiteral("Turn Tessaplex on to continue"));
        Controller.SetNextButton(cNext, false, false);
        Rescan();
        Controller.ShowPowerIndicator(true);
    }
    void Leave() override { Controller.HideIndicator(); }

protected:
    int64_t Deadline = 0;
};

class TPowerOnBeforeProgramState : public TPowerOnState {
public:
    using TPowerOnState::TPowerOnState;
    TAbstractState* NextState(TAbstractStateMachine*) override {
        RescanWhenDue(Deadline);
        IKorvoDevice* board = Board();
        if (!board) return this;
        if (IsUpdateModeBoard(board)) return MoveTo<TPrepareToProgramFlashState>();
        return MoveTo<TPowerOffBeforeProgramState>();
    }
};

class TProgramedWithSameVersionState;

class TPowerOnAfterProgramState : public TPowerOnState {
public:
    using TPowerOnState::TPowerOnState;
    TAbstractState* NextState(TAbstractStateMachine*) override;
};

class TProgramedWithSameVersionState : public TUpdaterState {
public:
    using TUpdaterState::TUpdaterState;
    void Enter() override {
        Controller.SetNextButton(QStringLiteral("&Try Again"), true, true);
        Controller.SetTitle(QStringLiteral("Firmware version not updated"));
        Controller.SetStatus(
            QStringLiteral("Programmed firmware version is the same as it was before the update"));
        Controller.SetIcon(eUpdaterIcon_Alert);
        Controller.SetCloseResultOk();
    }
    TAbstractState* NextState(TAbstractStateMachine*) override {
        if (!NextClicked()) return this;
        Controller.SetCloseResultAbort();
        return MoveTo<TPowerOffBeforeProgramState>();
    }
    void Leave() override {
        Controller.SetNextButton(cNext, false, false);
        Controller.SetIcon(eUpdaterIcon_None);
        Controller.SetNextClicked(false);
    }
};

class TDelayProgramState;

class TPrepareToProgramFlashState : public TUpdaterState {
public:
    using TUpdaterState::TUpdaterState;
    void Enter() override {
        SelectedUrl = Controller.GetFirmwareUrl();
        Controller.SetTitle(QStringLiteral("Ready to update"));
        ShowSelection();
        Controller.SetIcon(eUpdaterIcon_Alert);
        Controller.SetSelectVisible(true);
        Controller.SetNextButton(cNext, true, !SelectedUrl.isEmpty());
        Rescan();
    }
    TAbstractState* NextState(TAbstractStateMachine*) override {
        const QString url = Controller.GetFirmwareUrl();
        if (url.compare(SelectedUrl, Qt::CaseInsensitive) != 0) {
            SelectedUrl = url;
            Controller.SetNextButton(QString(), true, !SelectedUrl.isEmpty());
            ShowSelection();
        }
        if (!NextClicked() || SelectedUrl.isEmpty()) return this;
        return MoveTo<TDelayProgramState>();
    }
    void Leave() override { Controller.SetSelectVisible(false); }

private:
    void ShowSelection() {
        Controller.SetStatus(
            u"Click Next to program Tessaplex with selected firmware: "_qs +
            (SelectedUrl.isEmpty() ? u"FIRMWARE NOT SELECTED"_qs : FirmwareFileName(SelectedUrl)));
    }
    QString SelectedUrl;
};

class TProgramFlashState;

// The board prepares itself off line; the wizard can still be closed meanwhile (the
// updater then puts the workbench back live).
class TDelayProgramState : public TUpdaterState {
public:
    using TUpdaterState::TUpdaterState;
    void Enter() override {
        Controller.SetTitle(QStringLiteral("Preparing firmware"));
        Controller.SetIcon(eUpdaterIcon_None);
        Controller.SetNextButton(cNext, false, false);
        Controller.SetCloseButton(cClose, true);
        Controller.SetNextClicked(false);
        Updater().SetWentOffline(true);
        Controller.Boards().SetLive(false);
        // A real board prepares its flash off line meanwhile; a simulated one is ready at once.
        Prepare = BoardsAreSimulated() ? 0 : cPrepareMs;
        Controller.StartProgress(QStringLiteral("Preparing firmware for update"), Prepare);
        EndTick = Controller.Now() + Prepare;
        LastTick = Controller.Now();
    }
    TAbstractState* NextState(TAbstractStateMachine*) override {
        const int64_t now = Controller.Now();
        Controller.AdvanceProgress(int32_t(std::min<int64_t>(now - LastTick, Prepare)));
        LastTick = now;
        return now < EndTick ? this : MoveTo<TProgramFlashState>();
    }
    void Leave() override { Controller.FinishProgress(); }

private:
    int32_t Prepare = cPrepareMs;
    int64_t LastTick = 0;
    int64_t EndTick = 0;
};

class TProgramFlashState : public TUpdaterState {
public:
    using TUpdaterState::TUpdaterState;
    void Enter() override {
        FLive = Controller.Boards().SetLive(true);
        if (FLive) Updater().SetWentOffline(false);
        Controller.SetTitle(QStringLiteral("Programming firmware"));
        Controller.SetStatus(QStringLiteral("Programming firmware"));
        Controller.SetIcon(eUpdaterIcon_None);
        Controller.SetNextButton(cNext, false, false);
        Controller.SetNextClicked(false);
        // Waiting for the board may last: Close stays available until the download starts.
        Controller.SetCloseButton(cClose, true);
    }
    TAbstractState* NextState(TAbstractStateMachine*) override {
        if (!FLive)
            return new TFailureEndState(
                Machine,
                QStringLiteral("The JTAG ports could not be opened (another program may be using them); "
                               "the firmware was not programmed."));
        IKorvoDevice* board = Board();
        if (!board) return this;
        Controller.SetCloseButton(QString(), false);
        THourGlass hourGlass;
        QTemporaryFile file(QDir::tempPath() + QStringLiteral("/FirmwareXXXXXX.bin"));
        if (!file.open()) return new TFailedDownloadEndState(Machine, file.errorString());
        file.close();
        const TTransferResult fetched = Controller.FetchSelectedFirmware(file.fileName());
        if (!fetched) return new TFailedDownloadEndState(Machine, fetched.Error);
        bool success = false;
        QString reason;
        board->EPM_SetPercentCallBack(Controller.GetProgressCallback());
        try {
            success = board->EPM_Download(QString(), file.fileName(), QStringLiteral("InternalFlash"));
        } catch (const Exception& e) {
            reason = e.Message();
        }
        board->EPM_SetPercentCallBack(nullptr);
        if (success) return MoveTo<TPowerOffAfterProgramState>();
        return new TUnsuccessfulEndState(Machine, reason);
    }
    void Leave() override { Controller.SetCloseButton(cClose, true); }

private:
    bool FLive = false;
};

TAbstractState* TPowerOffBeforeProgramState::NextStateClass() {
    return MoveTo<TAskForJumperOnState>();
}

TAbstractState* TPowerOffAfterProgramState::NextStateClass() {
    return MoveTo<TAskForJumperOffState>();
}

TAbstractState* TUpdateModeStartState::NextState(TAbstractStateMachine*) {
    return NextClicked() ? MoveTo<TPrepareToProgramFlashState>() : this;
}

TAbstractState* TPowerOnAfterProgramState::NextState(TAbstractStateMachine*) {
    RescanWhenDue(Deadline);
    IKorvoDevice* board = Board();
    if (!board) return this;
    const uint32_t version = board->ReadUserCode();
    if (board->GetIdCode() == 0 || version == 0) return MoveTo<TPowerOffBeforeProgramState>();
    if (IsUpdateModeBoard(board)) return MoveTo<TPowerOffAfterProgramState>();
    if (!IsNormalModeBoard(board)) return MoveTo<TPowerOffBeforeProgramState>();
    const uint32_t previous = Controller.GetPreviousVersion();
    if (previous != 0 && previous == version) return MoveTo<TProgramedWithSameVersionState>();
    return MoveTo<TSuccessfulEndState>();
}

TAbstractState* StartState(TAbstractStateMachine* AMachine) {
    TUpdaterFormController& controller = static_cast<TAutomaticUpdater*>(AMachine)->Controller();
    IKorvoDevice* board = FindBoardByUniqueId(controller.Boards(), controller.GetBoardId());
    if (board && IsUpdateModeBoard(board)) return new TUpdateModeStartState(AMachine);
    if (board && controller.Boards().IsFirmwareUpdateOffered(board)) return new TNormalStartState(AMachine);
    return new TForcedUpdateStartState(AMachine);
}

} // namespace

TAutomaticUpdater::TAutomaticUpdater(std::unique_ptr<TUpdaterFormController> AController)
    : FController(std::move(AController)) {
    SetState(StartState(this));
}

TAutomaticUpdater::~TAutomaticUpdater() {
    try {
        if (FWentOffline && !FController->Boards().GetLive()) FController->Boards().SetLive(true);
        FController->Boards().ScanPorts(true);
    } catch (...) {
        // Closing the wizard must not fail; the next poll brings the ports up to date.
    }
}

QString FirmwareFileName(const QString& AUrl) {
    QString name = AUrl;
    name.replace(u'/', u'\\');
    return name.mid(name.lastIndexOf(u'\\') + 1);
}

} // namespace gatecraft
