// The parallel-port cable, port 0 of the port list. Its chains reach the board through a
// line mapping of the board type found on the port; without a port in use (no parallel-
// port manager, or no board answered) the chains have no mapping: line writes are
// dropped and every line reads 0.
#pragma once

#include <memory>

#include "chainwarden/JTagObjects.h"

namespace chainwarden {

class TJTagChannel_ParallelPort : public TJTagChannel {
public:
    // BoardChannel: the board-controller chain that register access goes to; nil for the
    // board-controller chain itself.
    TJTagChannel_ParallelPort(QString Name, TJtagPort* OwnerPort, TJTagChannel_ParallelPort* BoardChannel);

    void WriteControllerRegister(uint8_t Device, uint8_t Value) override;
    uint8_t ReadControllerRegister(uint8_t Device) override;
    void WriteLines() override;
    void SampleTDO() override;
    void BeginCapture() override;
    QString EndCapture() override;
    void OpenHardware() override;
    void CloseHardware() override;

private:
    template <class F> auto OnBoardChannel(F&& Access);

    TJTagChannel_ParallelPort* FBoardChannel;
    bool FCapturing = false;
    QString FCaptured;
};

class TJtagParallelPort : public TJtagPort {
public:
    TJtagParallelPort();
    ~TJtagParallelPort() override;

    QString GetShortDescription() override;
    QString GetLongDescription() override;
    LongBool InitializeJTagPort() override;
    LongBool Scan(bool ForceFullScan) override;
    InterfacePtr<IJTagChannel> GetJTagChannel_Hard() override;
    InterfacePtr<IJTagChannel> GetJTagChannel_Soft() override;
    InterfacePtr<IJTagChannel> GetJTagChannel_Board() override;
    InterfacePtr<ISPIChannel> GetSPIChannel() override;
    int32_t GetBoardChannelMask_TCK() override { return 0; }
    int32_t GetBoardChannelMask_TDO() override { return 0; }
    int32_t GetBoardChannelMask_TDI() override { return 0; }
    int32_t GetBoardChannelMask_TMS() override { return 0; }
    QString GetUniqueId() override;

private:
    std::unique_ptr<TJTagChannel_ParallelPort> FBoardChannel;
    std::unique_ptr<TJTagChannel_ParallelPort> FHardChannel;
    std::unique_ptr<TJTagChannel_ParallelPort> FSoftChannel;
    std::unique_ptr<TJTagChannel_ParallelPort> FSPIChannel;
};

} // namespace chainwarden
