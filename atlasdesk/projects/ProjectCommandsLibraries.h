// What the project commands hand to the library subsystem: the implementation manager and
// the library and database updates. The subsystem installs it; without one these commands
// do nothing and answer false.
#pragma once

#include <QString>

namespace atlasdesk {

class TProject;
class TSourceDocument;

class IProjectLibraries {
public:
    virtual ~IProjectLibraries() = default;
    virtual bool RunImplementationManager(TProject& Project, TSourceDocument* Document,
                                          const QString& ModelType) = 0;
    virtual bool RunLibraryUpdate(TProject& Project, TSourceDocument* Document) = 0;
    virtual bool RunPcbLibraryUpdate(TProject& Project, TSourceDocument* Document, bool ContextSensitive) = 0;
    virtual bool RunDatabaseUpdateOfProject(TProject& Project, TSourceDocument* Document) = 0;
};

// The installed service (not owned); the setter answers the one it replaced.
IProjectLibraries* SetProjectLibraries(IProjectLibraries* Service);
IProjectLibraries* ProjectLibraries();

} // namespace atlasdesk
