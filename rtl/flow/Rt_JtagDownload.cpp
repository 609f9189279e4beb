#include "rtl/flow/Rt_JtagDownload.h"

#include <chrono>

#include <QCoreApplication>
#include <QFileInfo>

#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/workspace/RT_Workspace.h"

namespace {

rt_flow_testing::TTickSource& TickSource() {
    static rt_flow_testing::TTickSource source;
    return source;
}

int64_t TickCount() {
    if (TickSource()) return TickSource()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The steps the device download and the flash download share; they differ in the reset
// and program operations.
bool DownloadViaJtag(const InterfacePtr<IKorvoDevice>& Device, const QString& FileName, bool ResetFirst,
                     bool ChooseFile, bool Flash) {
    if (!Device) return false;
    QString fileName = FileName;
    if (ChooseFile && !ChooseProgrammingFile(fileName, Device)) return false;
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return false;

    // The screen is redrawn before the long operation blocks it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    if (ResetFirst && !(Flash ? Device->Flash_Reset() : Device->ResetDevice())) {
        ShowError(QStringLiteral("Unable To Reset Device:") + Device->GetDeviceDescription() +
                  QStringLiteral("\r\rIt may be necessary to Power-Down the Device"));
        return false;
    }
    const int64_t start = TickCount();
    ReportFlowInfo(QStringLiteral("Downloading via JTAG"));
    const int32_t count = Flash ? Device->Flash_Program(fileName) : Device->ProgramDevice(fileName);
    const double seconds = double(TickCount() - start) / 1000.0;
    // The programming routines answer 0 when they failed (a file that did not load, a
    // verify that did not match). The device's state alone cannot tell: a device programmed
    // before, or a flash whose FPGA runs whatever it ran, still reports its old state.
    if (count <= 0) {
        ReportFlowInfo(QStringLiteral("Downloading via JTAG Failed"));
        ShowError(QStringLiteral("Failed To Program Device:") + Device->GetDeviceDescription());
        return false;
    }
    ReportFlowInfo(DownloadCompletedText(seconds, count));
    if (Device->GetDeviceState() == eDeviceState_Programmed) {
        if (ChooseFile)
            ShowInfo(QStringLiteral("Successfully Programmed Device:") + Device->GetDeviceDescription());
        return true;
    }
    ShowError(QStringLiteral("Failed To Program Device:") + Device->GetDeviceDescription());
    return false;
}

} // namespace

QString DownloadCompletedText(double Seconds, int64_t BitCount) {
    QString text = QStringLiteral("Downloading via JTAG Completed in %1 Seconds").arg(Seconds, 0, 'f', 2);
    // Within one tick of the clock there is no rate to tell.
    if (Seconds > 0)
        text += QStringLiteral(" at %1 K Bits/Sec").arg(double(BitCount) / Seconds / 1000.0, 0, 'f', 2);
    return text;
}

TFlowRunResult DownloadFileToDeviceViaJtag(const InterfacePtr<IKorvoDevice>& Device, const QString& FileName,
                                           bool ResetFirst, bool ChooseFile) {
    return DownloadViaJtag(Device, FileName, ResetFirst, ChooseFile, false) ? eFlowRun_Success
                                                                            : eFlowRun_Failure;
}

bool ProgramFlashViaJtag(const InterfacePtr<IKorvoDevice>& Device, const QString& FileName, bool ResetFirst,
                         bool ChooseFile) {
    return DownloadViaJtag(Device, FileName, ResetFirst, ChooseFile, true);
}

QString ProgrammingFileFilter(const InterfacePtr<IKorvoDevice>& Device, int32_t& FilterIndex) {
    const QString allFiles = QStringLiteral("All files (*.*)|*.*");
    QStringList patterns;
    if (Device)
        for (const QString& part : Device->GetDownloadFileExtensions().split(u';', Qt::SkipEmptyParts))
            if (!part.trimmed().isEmpty()) patterns << QStringLiteral("*.") + part.trimmed();
    if (!patterns.isEmpty()) {
        const QString joined = patterns.join(QStringLiteral("; "));
        FilterIndex = 1;
        return Device->GetDeviceName() + QStringLiteral(" programming files (") + joined.toLower() +
               QStringLiteral(")|") + joined.toUpper() + u'|' + allFiles;
    }
    FilterIndex = 2;
    if (Device) {
        const QString vendor = Device->GetVendorName();
        FilterIndex = 5;
        const char* const vendors[] = {"Altera", "Xilinx", "Actel", "Lattice"};
        for (int i = 0; i < 4; ++i)
            if (vendor.compare(QLatin1String(vendors[i]), Qt::CaseInsensitive) == 0) FilterIndex = i + 1;
    }
    return QStringList{QStringLiteral("Altera files (*.rbf; *.svf)|*.RBF; *.SVF"),
                       QStringLiteral("Xilinx files (*.bit; *.svf; *.mcs; *.rbt)|*.BIT; *.SVF; *.MCS; *.RBT"),
                       QStringLiteral("Actel files (*.stp)|*.STP"),
                       QStringLiteral("Lattice files (*.dbt; *.jed)|*.DBT; *.JED"), allFiles}
        .join(u'|');
}

bool ChooseProgrammingFile(QString& FileName, const InterfacePtr<IKorvoDevice>& Device) {
    const QString title =
        Device ? QStringLiteral("Choose Programming File For ") + Device->GetDeviceDescription() : QString();
    int32_t filterIndex = 1;
    const QString filter = ProgrammingFileFilter(Device, filterIndex);
    const QString chosen = RunOpenFileDialog(title, filter, filterIndex);
    if (chosen.isEmpty()) return false;
    FileName = chosen;
    return true;
}

void ReportFlowInfo(const QString& Text) {
    InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace || Text.isEmpty()) return;
    if (InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager()) {
        messages->BeginUpdate();
        try {
            messages->AddMessage(QStringLiteral("ProcessFlowInfo"), Text, QString(), QString(), QString(),
                                 QString(), 71, false);
        } catch (...) {
            messages->EndUpdate();
            throw;
        }
        messages->EndUpdate();
    }
    QByteArray line = Text.toUtf8();
    workspace->DM_AddOutputLine(line.data(), false);
}

namespace rt_flow_testing {
TTickSource SetTickSource(TTickSource Source) {
    return std::exchange(TickSource(), std::move(Source));
}
} // namespace rt_flow_testing
