#include "editors/report/InkhollowModule.h"

#include <QApplication>

#include "atlasdesk/printing/EnhancedPrinterSet.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/util/Rt_Param.h"

namespace inkhollow {

namespace {

QString Parameter(const TParameterList& Parameters, const char* Name) {
    QString value;
    Parameters.GetState_ParameterAsString(QLatin1String(Name), value);
    // Paths from other modules may still be written the other way.
    return value.replace(u'\\', u'/');
}

} // namespace

TInkhollowModule::TInkhollowModule(const InterfacePtr<IClient>& AClient)
    : TServerModule(AClient, QStringLiteral("Inkhollow")) {}

TInkhollowModule::~TInkhollowModule() {
    // The windows' code goes with the module.
    for (const QPointer<TReportWindow>& window : FWindows)
        delete window.data();
    atlasdesk::FreeEnhancedPrinterSet();
}

TReport TInkhollowModule::ReportFromParameters(const TParameterList& Parameters) {
    TReportData data = ReadReportDataFile(Parameter(Parameters, "DataFilePath"));
    const TReportTemplate layout = ReadReportTemplate(Parameter(Parameters, "TemplateFilePath"));
    return MakeReport(std::move(data), layout, Parameter(Parameters, "ProjectFilePath"));
}

std::vector<TReportWindow*> TInkhollowModule::Windows() const {
    std::vector<TReportWindow*> windows;
    for (const QPointer<TReportWindow>& window : FWindows)
        if (window) windows.push_back(window.data());
    return windows;
}

bool TInkhollowModule::RunReport(const TParameterList& Parameters) {
    TReport report;
    try {
        report = ReportFromParameters(Parameters);
    } catch (const Exception& error) {
        ShowError(QStringLiteral("The report cannot be shown: ") + error.Message(), QStringLiteral("Report"));
        return false;
    }
    std::erase_if(FWindows, [](const QPointer<TReportWindow>& window) { return window.isNull(); });
    auto* window = new TReportWindow(std::move(report));
    // Asked for from a modal dialog (a change order's "Report Changes..."), the window would
    // be shown but take no input until the dialog closed: it is modal itself then.
    if (QApplication::activeModalWidget()) window->setWindowModality(Qt::ApplicationModal);
    FWindows.emplace_back(window);
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

void TInkhollowModule::RegisterCommands() {
    CommandLauncher()->RegisterCommand(
        QStringLiteral("RunReport"), [this](const InterfacePtr<IServerDocumentView>&, TProcessCall& Call) {
            // "False" tells the sender the user was already told why.
            const bool shown = RunReport(Call.Parameters());
            Call.SetState_Parameter(QStringLiteral("Result"),
                                    shown ? QStringLiteral("True") : QStringLiteral("False"));
        });
}

} // namespace inkhollow
