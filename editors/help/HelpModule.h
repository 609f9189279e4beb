// The help module: the server module "Brightkeel" of the installation. Its process
// "BubbleHelp" is what the Help and Information page's search sends: "Query=<words>" searches
// what the program ships (its pages, the README, its menus) and shows the results as a page
// of the navigation window; "Options=True" sets which of them are searched.
#pragma once

#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace brightkeel {

class THelpModule : public TServerModule {
public:
    explicit THelpModule(const InterfacePtr<IClient>& AClient);

protected:
    void RegisterCommands() override;

private:
    void ShowResults(const QString& Query);
    int FSearches = 0; // numbers the results pages, so each search shows its own
};

} // namespace brightkeel
