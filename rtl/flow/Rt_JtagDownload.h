// Programming an FPGA or CPLD (or its configuration flash) with a vendor programming file
// over the device's JTAG chain: optional reset, optional file choice, a timed download,
// progress to the workspace, and the device's state deciding the result.
#pragma once

#include <cstdint>
#include <functional>

#include <QString>

#include "rtl/idl/KorvoDeviceInterfaces.h"

// eFlowRun_Success only when the device reports eDeviceState_Programmed afterwards. No
// device, no such file or a cancelled dialog fail without a message; a refused reset or a
// device left unprogrammed fail with an error box. Failing device calls are raised.
TFlowRunResult DownloadFileToDeviceViaJtag(const InterfacePtr<IKorvoDevice>& Device, const QString& FileName,
                                           bool ResetFirst, bool ChooseFile);
// The same for the device's configuration flash memory, which must also report bits
// programmed.
bool ProgramFlashViaJtag(const InterfacePtr<IKorvoDevice>& Device, const QString& FileName, bool ResetFirst,
                         bool ChooseFile);
// The open-file dialog for a programming file; true and FileName set when confirmed.
bool ChooseProgrammingFile(QString& FileName, const InterfacePtr<IKorvoDevice>& Device);
// The dialog's filter ("Description|patterns|..." entries) and the entry to preselect
// (from 1): the device's own extensions when it names any, else the vendors' files.
QString ProgrammingFileFilter(const InterfacePtr<IKorvoDevice>& Device, int32_t& FilterIndex);
// One progress line to the workspace's messages and output, when there is a workspace.
void ReportFlowInfo(const QString& Text);
// The completion line; the rate is given only for a measured time above zero.
QString DownloadCompletedText(double Seconds, int64_t BitCount);

namespace rt_flow_testing {
// Milliseconds of a monotonic clock, as the download timer reads them; empty restores the
// system's clock. Returns the previous source.
using TTickSource = std::function<int64_t()>;
TTickSource SetTickSource(TTickSource Source);
} // namespace rt_flow_testing
