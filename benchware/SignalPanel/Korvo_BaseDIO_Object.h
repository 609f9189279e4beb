// The common driver of instruments whose panel is built from digital signals and whose
// design data travels with the core.
//
// Seven pseudo registers reach the core (index: name, width, select code):
//   0 "InputLength" 16 $01, 1 "InputValue" InputLength $02, 2 "OutputLength" 16 $04,
//   3 "OutputValue" OutputLength $08, 4 "Configuration" 32 $10, 5 "MemoryData" 32 $20,
//   6 "ExtConfiguration" 32 $40.
// The instrument file is read once per load cycle, its "bitmap" becoming the driver's
// picture; the two configuration hooks run once each. ReleaseResources and
// InvalidateResources start a new cycle.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QImage>

#include "benchware/framework/RT_CustomInstrument_Internal.h"
#include "benchware/framework/Rt_RackInstrument.h"

namespace benchware {

// A Boolean of an instrument's "config": a number (non-zero is true) or True / False in any
// letter case; nullopt for anything else.
std::optional<bool> BooleanText(const QString& Text);

// Opens Channel around Access, closing it also when Access raises.
void WithOpenChannel(const InterfacePtr<IJTagChannel>& Channel, const std::function<void()>& Access);

class TKorvo_BaseDIO : public TRackInstrument {
public:
    TKorvo_BaseDIO();
    ~TKorvo_BaseDIO() override;

    // ---- IKorvoDriver ----
    uint32_t GetBitmapHandle() override;
    int32_t GetProcessorRegisterCount() override { return 7; }
    QString GetProcessorRegisterName(int32_t Index) override;
    uint32_t GetProcessorRegisterWidth(int32_t Index) override;
    void ReleaseResources() override;
    bool InvalidateResources() override;

    // ---- Hooks ----
    // The reader that finds and unpacks the instrument file.
    virtual std::unique_ptr<TBaseDIOFileReader> CreateFileReader();
    // Called with the folder the instrument file was unpacked into (or the file itself).
    virtual void LoadFromFolder(const QString& Folder);
    virtual void ReadConfiguration() {}
    virtual void ReadExtConfiguration() {}
    virtual void LoadInstrument();

    // The devices view's workbench, through which the driver and its reader find the
    // board's connection and the core in the design.
    virtual InterfacePtr<IKorvoWorkbench> Workbench();

    void EnsureConfiguration();
    void EnsureExtConfiguration();
    // Each opens the channel around the access; without a channel they answer 0 / "0"
    // and write nothing.
    int32_t ReadRegisterValue(int32_t Index);
    QString ReadRegisterText(int32_t Index);
    void WriteRegisterText(int32_t Index, const QString& Text);

    int32_t InputLength = 0;
    int32_t OutputLength = 0;
    QImage Bitmap;
    uint8_t ConfigurationKind = 0;
    bool Loaded = false;
    bool ConfigurationRead = false;
    bool ExtConfigurationRead = false;
    bool Busy = false;

private:
    void EnsureOnce(bool& Flag, void (TKorvo_BaseDIO::*Hook)());
    void ClearFlags();

    uint32_t FBitmapHandle = 0;
};

// A reader of class TReader that finds the workbench through its driver.
template <class TReader> class TDriverFileReader : public TReader {
public:
    explicit TDriverFileReader(TKorvo_BaseDIO& ADriver)
        : TReader(ADriver.GetKorvoDevice())
        , FDriver(ADriver) {}

protected:
    InterfacePtr<IKorvoWorkbench> Workbench() override { return FDriver.Workbench(); }

private:
    TKorvo_BaseDIO& FDriver;
};

} // namespace benchware
