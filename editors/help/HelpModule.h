// The help module: the server module "Brightkeel" of the installation. Its process
// "BubbleHelp" is what the Help and Information page's search sends: "Query=<words>" searches
// what the program ships (its pages, the README, its menus) and shows the results as a page
// in a window of links; "Options=True" sets which of them are searched. "ShowDynamicHelp" (the
// help of the focused window) says that no help file comes with the program, and where its help is.
#pragma once

#include <memory>

#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace brightkeel {

class THelpSearchResultsForm;

class THelpModule : public TServerModule {
public:
    explicit THelpModule(const InterfacePtr<IClient>& AClient);
    ~THelpModule() override;

protected:
    void RegisterCommands() override;

private:
    void ShowResults(const QString& Query);
    std::unique_ptr<THelpSearchResultsForm> FResults; // one window, shown again by each search
};

} // namespace brightkeel
