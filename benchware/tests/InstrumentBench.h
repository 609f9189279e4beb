// What the instrument panel tests share: a driver paired with a device record on a
// channel of the JTAG library, either over a simulated chain in this process (one soft
// instrument, time stopped) or over the default simulated board in TessaplexSim.so, and
// answers to the panels' dialogs.
#pragma once

#include <memory>
#include <type_traits>

#include <QDir>
#include <QImage>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include "benchware/framework/Rt_RackInstrument.h"
#include "chainwarden/Manage_KorvoDevices.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/device/Rt_KorvoDriverObject.h"
#include "rtl/idl/KorvoDeviceInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "sim/SimTime.h"
#include "testing/SimBoardModule.h"
#include "testing/SimChainChannel.h"
#include "testing/TestSupport.h"

namespace instrument_test {

// A driver bound to a device record at an index of a channel; the driver goes with it.
template <class TDriver> class TAttached {
public:
    TAttached(const InterfacePtr<IJTagChannel>& Channel, int32_t Index)
        : Driver(new TDriver)
        // Through the framework's driver class: a driver may also implement an interface
        // derived from IKorvoDriver.
        , Device(std::make_unique<chainwarden::TKorvoDevice>(static_cast<benchware::TKorvoDriver*>(Driver))) {
        Device->SetJTagChannel(Channel);
        Device->SetJTagIndex(Index);
    }
    ~TAttached() {
        // The driver lets go of the device record before the record goes.
        Device->DropDriver();
        DestroyKorvoDriver(static_cast<benchware::TKorvoDriver*>(Driver));
        Device.reset();
    }
    TAttached(const TAttached&) = delete;
    TAttached& operator=(const TAttached&) = delete;

    // The driver's panel on this device, as the rack view gets it.
    template <class TForm> std::unique_ptr<TForm> Form() {
        std::unique_ptr<benchware::TInstrumentForm> form = Driver->CreateInstrumentForm();
        form->AttachDevice(Device.get());
        // As the rack view does once it has placed the panel.
        static_cast<benchware::TRackInstrumentForm*>(form.get())->UpdateBackgroundPanel();
        return std::unique_ptr<TForm>(static_cast<TForm*>(form.release()));
    }

    TDriver* Driver;
    std::unique_ptr<chainwarden::TKorvoDevice> Device;
};

// One simulated instrument alone on a chain of this process; its time stands still until
// the test moves it.
template <class TSim, class TDriver> class TSimBench {
public:
    template <class... Args> explicit TSimBench(Args&&... args) {
        // Instruments that count or send in time get the bench's time first.
        if constexpr (std::is_constructible_v<TSim, const sim::TSimTime&, Args...>)
            Sim = &Chain.AddDevice(std::make_unique<TSim>(Time, std::forward<Args>(args)...));
        else
            Sim = &Chain.AddDevice(std::make_unique<TSim>(std::forward<Args>(args)...));
        Channel.ScanChain();
        Channel.OpenChannel();
        Channel.ForceToState(RUN_TEST_IDLE);
        Instrument = std::make_unique<TAttached<TDriver>>(InterfacePtr<IJTagChannel>(&Channel), 0);
    }
    ~TSimBench() {
        Instrument.reset();
        Channel.CloseChannel();
    }

    sim::TSimTime Time{sim::TSimTimeStart::Stepped};
    sim::TSimChain Chain;
    TSim* Sim = nullptr;
    chainwarden_test::TSimChainChannel Channel{Chain};
    std::unique_ptr<TAttached<TDriver>> Instrument;
};

// Records the dialogs shown while it lives and answers them with Answer.
class TDialogRecorder {
public:
    explicit TDialogRecorder(int32_t AAnswer = mrOk)
        : Answer(AAnswer) {
        FPrevious = SetDialogHook([this](TDialogRequest& R) {
            Shown << R.Msg;
            // File dialogs get FileAnswer and OK; every other dialog gets Answer.
            if (!FileAnswer.isEmpty() && R.Kind == mtCustom) {
                R.Msg = FileAnswer;
                return int32_t(mrOk);
            }
            return Answer;
        });
    }
    ~TDialogRecorder() { SetDialogHook(FPrevious); }
    TDialogRecorder(const TDialogRecorder&) = delete;
    TDialogRecorder& operator=(const TDialogRecorder&) = delete;

    QStringList Shown;
    int32_t Answer;
    QString FileAnswer;

private:
    TDialogHook FPrevious;
};

// Answers the forms run modally while it lives: Fill fills the form in, OK closes it.
class TModalAnswer {
public:
    explicit TModalAnswer(std::function<void(TFormWithHelp& Form)> Fill) {
        FPrevious = SetModalFormHook([Fill = std::move(Fill)](TFormWithHelp& Form) {
            Fill(Form);
            return int32_t(mrOk);
        });
    }
    ~TModalAnswer() { SetModalFormHook(FPrevious); }
    TModalAnswer(const TModalAnswer&) = delete;
    TModalAnswer& operator=(const TModalAnswer&) = delete;

private:
    TModalFormHook FPrevious;
};

// Answers the picture, so that the test can also check what it shows.
inline QImage SaveShot(QWidget& Widget, const QString& Name) {
    QDir().mkpath(testing_support::ScreenshotsDir());
    const QImage picture = Widget.grab().toImage();
    EXPECT_TRUE(picture.save(testing_support::ScreenshotsDir() + u'/' + Name + QStringLiteral(".png")))
        << Name.toStdString();
    return picture;
}

// The default simulated board with drivers bound to its soft instruments.
class SimBoard : public testing_support::TSimBoardModule {
protected:
    template <class TDriver> std::unique_ptr<TAttached<TDriver>> Attach(uint32_t Idcode) {
        const int32_t index = IndexOf(Idcode);
        EXPECT_GE(index, 0);
        return std::make_unique<TAttached<TDriver>>(Channel, index);
    }
};

} // namespace instrument_test
