// What the workspace's processes hand to the Messages and Output panels and to the search
// in files. The messages subsystem installs it; without one the processes that need it do
// nothing and their menu entries keep their defaults.
#pragma once

#include <QString>

namespace atlasdesk {

class IMessagesService {
public:
    virtual ~IMessagesService() = default;
    // The Messages panel handles a "Configure" text ("Action=ClearAll" ...).
    virtual void HandleConfigure(const QString& Parameters) = 0;
    // Whether "MoreInfo", "CrossProbeNext" or "CrossProbePrevious" can run now.
    virtual bool IsActionPossible(const QString& Action) = 0;
    // The panel's grouping: "GroupByNone", "GroupBySource", "GroupByClass" or "GroupByDocument".
    virtual QString Grouping() = 0;
    // Shows the Output panel with the caret at a character position of its text and that
    // line marked; false when the position is not in the text.
    virtual bool ShowOutputPosition(int64_t Position) = 0;
    // Starts the find or replace in files that the parameter text describes; it reports to
    // the message list from its own thread.
    virtual void StartFindReplaceInFiles(const QString& Parameters) = 0;
};

// The installed service (not owned); the setter answers the one it replaced.
IMessagesService* SetMessagesService(IMessagesService* Service);
IMessagesService* MessagesService();

} // namespace atlasdesk
