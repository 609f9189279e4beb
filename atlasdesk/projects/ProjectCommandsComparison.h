// What the project commands hand to the comparator subsystem: each project's difference
// manager (the two sides of a comparison, the comparator run over them, and what becomes of
// the differences: an ECO, a view or text lines), the channel view, the parameter manager
// and the component mappings between a compiled design and a PCB document. The comparator
// subsystem installs it; without one these commands do nothing and answer false.
#pragma once

#include <cstdint>
#include <memory>

#include <QString>
#include <QStringList>

#include "atlasdesk/projects/ComponentMappings.h"

namespace atlasdesk {

class TProject;
class TSourceDocument;

// The comparators a comparison may run.
enum TComparatorKind : int {
    eComparator_Synchronizer,
    eComparator_ComponentSynchronizer,
    eComparator_PhysicalSchematic,
    eComparator_PhysicalPcb,
    eComparator_PhysicalSchematicLibrary,
    eComparator_PhysicalPcbLibrary,
};

// The result of one comparison, owned by the project of side A.
class IDifferenceManager {
public:
    virtual ~IDifferenceManager() = default;
    virtual void Clear() = 0;
    virtual void SetDesigns(TSourceDocument* DocumentA, TSourceDocument* DocumentB, TProject* ProjectA,
                            TProject* ProjectB) = 0;
    // The names of side A and side B as the messages show them.
    virtual QString GetSideName(int32_t Side) = 0;
    // Runs a comparator of the kind over the two designs; false when it did not run to its
    // end. ReportAsked tells it that the differences go to a report file.
    virtual bool RunComparator(TComparatorKind Kind, bool ReportAsked) = 0;
    virtual int32_t GetDifferenceCount() = 0;
    // 1: the ECO changes side B; 2: side A.
    virtual void SetEcoDirection(int32_t Direction) = 0;
    virtual int32_t CountResolvableDifferences() = 0;
    // Each answers true when an ECO was made.
    virtual bool MakeEco() = 0;
    virtual bool ShowDifferences() = 0;
    virtual bool ShowComparison() = 0;
    virtual QStringList GetDifferenceLines() = 0;
    // The project's differences panel tree.
    virtual void ClearDifferencesTree() = 0;
};

class IProjectComparison {
public:
    virtual ~IProjectComparison() = default;
    // The project's own difference manager; never nil while the service is installed.
    virtual IDifferenceManager& DifferenceManager(TProject& Project) = 0;
    virtual bool ShowChannelView(TProject& Project) = 0;
    virtual bool RunParameterManager(TProject& Project, TSourceDocument* Document) = 0;
    virtual std::unique_ptr<TComponentMappings> CreateComponentMappings(TProject& Project,
                                                                        TSourceDocument* PcbDocument) = 0;
};

// The installed service (not owned); the setter answers the one it replaced.
IProjectComparison* SetProjectComparison(IProjectComparison* Service);
IProjectComparison* ProjectComparison();

} // namespace atlasdesk
