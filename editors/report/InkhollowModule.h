// The report generator "Inkhollow" of the installation. Its process "RunReport" reads the
// data file ("DataFilePath", which the caller deletes once the process returns) and the
// template ("TemplateFilePath") while it runs, and shows the report in a window of its own
// that outlives the call; "ProjectFilePath" names the report (its title when the data
// gives none, and the folder and name its exports are offered under).
#pragma once

#include <QPointer>

#include <vector>

#include "editors/report/ReportWindow.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace inkhollow {

class TInkhollowModule : public TServerModule {
public:
    explicit TInkhollowModule(const InterfacePtr<IClient>& AClient);
    ~TInkhollowModule() override;

    // The report of one call; raises EReportDataError when the data file cannot be read.
    static TReport ReportFromParameters(const TParameterList& Parameters);
    // The windows still open, oldest first.
    std::vector<TReportWindow*> Windows() const;

protected:
    void RegisterCommands() override;

private:
    // Shows the report in a window of its own; false once the user was told why not.
    bool RunReport(const TParameterList& Parameters);

    std::vector<QPointer<TReportWindow>> FWindows;
};

} // namespace inkhollow
