// The parallel-port cable, port 0 of the port list. Its chains reach the board through a
// line mapping of the board type found on the port; without a port in use (no parallel-
// port manager, or no board answered) the chains have no cable: line writes are dropped,
// every line reads 0 and captures fail.
#pragma once

#include <memory>

#include "chainwarden/JTagObjects.h"

namespace chainwarden {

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
    std::unique_ptr<TJTagChannel> FBoardChannel;
    std::unique_ptr<TJTagChannel> FHardChannel;
    std::unique_ptr<TJTagChannel> FSoftChannel;
    std::unique_ptr<TJTagChannel> FSPIChannel;
};

} // namespace chainwarden
