// What a project's compile asks of the workspace subsystems around it, one small interface
// each holding only the calls the compile makes: the comparator's differences, the
// annotation file and its physical designators, and the FPGA-PCB lists. Each subsystem
// installs its own; without one the compile skips that call. Also the compile's cancel
// flag, which the Esc key or a mouse press during a compile sets.
#pragma once

#include <vector>

#include <QString>

namespace atlasdesk {

class TPart;
class TProject;

class ICompileDifferences {
public:
    virtual ~ICompileDifferences() = default;
    // The differences of the last comparison go: the compile makes them stale.
    virtual void ClearDifferences() = 0;
};

// What the annotation file holds for one part.
struct TPhysicalDesignatorRecord {
    bool Found = false;
    bool Locked = false;
    QString Designator;
};

class ICompileAnnotation {
public:
    virtual ~ICompileAnnotation() = default;
    virtual void ReadAnnotationFile(const QString& ProjectFullPath) = 0;
    // One record per part, in the order given.
    virtual std::vector<TPhysicalDesignatorRecord> PhysicalDesignators(TProject& Project,
                                                                       const std::vector<TPart*>& Parts) = 0;
};

class ICompileFpgaPcbLists {
public:
    virtual ~ICompileFpgaPcbLists() = default;
    virtual void CollectPCBProjectFPGAComponents() = 0;
    virtual void CollectFPGAProjectCoreItems() = 0;
};

// The installed services (not owned); each setter answers the one it replaced.
ICompileDifferences* SetCompileDifferences(ICompileDifferences* Service);
ICompileAnnotation* SetCompileAnnotation(ICompileAnnotation* Service);
ICompileFpgaPcbLists* SetCompileFpgaPcbLists(ICompileFpgaPcbLists* Service);
ICompileDifferences* CompileDifferences();
ICompileAnnotation* CompileAnnotation();
ICompileFpgaPcbLists* CompileFpgaPcbLists();

// The user's cancel of the running compile. Cleared when a compile starts; set by
// RequestCompileCancel, by the Esc key being down or by a mouse press while a compile runs.
void RequestCompileCancel();
void ClearCompileCancel();
bool CompileInterrupted();
// Raises EAbort when the compile was cancelled.
void CheckCompileInterrupted();

} // namespace atlasdesk
