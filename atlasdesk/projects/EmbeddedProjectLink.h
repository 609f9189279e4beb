// What an FPGA project asks of the embedded (software) projects of its processors: their
// memory configuration by memory kind and the header definitions it produces. The memory
// model itself belongs to the embedded projects; the workspace installs the link that
// reaches it, and without one the memory steps of an update do nothing.
#pragma once

#include <QString>
#include <QStringList>

namespace atlasdesk {

class TProject;

// Memory kinds by number.
enum TEmbeddedMemoryKind : int32_t {
    eMemoryKind_BusLayoutInfo = 1,
    eMemoryKind_PhysicalMemory = 2,
    eMemoryKind_KorvoCore = 3,
    eMemoryKind_ReservedArea = 4,
    eMemoryKind_Section = 5,
    eMemoryKind_Peripheral = 6,
};
// "BUS_LAYOUT_INFO", "PHYSICAL_MEMORY", "KORVO_CORE", "RESERVED_AREA", "SECTION",
// "PERIPHERAL"; empty for another number.
QString EmbeddedMemoryKindName(int32_t Kind);

class IEmbeddedProjectLink {
public:
    virtual ~IEmbeddedProjectLink() = default;
    // How many memories of the kind the embedded project holds of its own (its custom
    // configuration, else its "EDE" option "Memory_Configuration").
    virtual int32_t OwnMemoryCount(TProject& Embedded, int32_t Kind) = 0;
    // Its memories of the kind become those of the kind among Records (one record text
    // each), stored into its "EDE" option "Memory_Configuration".
    virtual void ReplaceMemories(TProject& Embedded, int32_t Kind, const QStringList& Records) = 0;
    // The header definitions its memories of the kind give for a language (0 assembler,
    // 1 C), one line each.
    virtual QStringList HeaderDefinitions(TProject& Embedded, int32_t Kind, int32_t Language) = 0;
    // The merged configuration of component Designator's memories, Configuration and the
    // embedded project's own memories; Configuration when they agree.
    virtual QString ReconcileMemoryConfiguration(TProject& Embedded, const QString& Designator,
                                                 const QString& Configuration) = 0;
    // The memory configuration of the records handed to the embedded project's memory form
    // that asked for it.
    virtual void TakeMemoryConfiguration(TProject& Embedded, const QStringList& Records) = 0;
    // The embedded project's custom memory configuration, its records one a line; empty
    // when it has none.
    virtual QString CustomMemoryConfiguration(TProject& Embedded) = 0;
};

// Not owned; nil removes it. Answers the previous one.
IEmbeddedProjectLink* SetEmbeddedProjectLink(IEmbeddedProjectLink* Link);
IEmbeddedProjectLink* EmbeddedProjectLink();

// A parameter value's escaped text made plain: "{}" gives "|", "[" gives "=", "]" goes and
// "{n}" gives a line break.
QString UnescapeParameterText(const QString& Text);
// The inverse: each entry "Name=Value" of a line written "Name[Value]", entries joined by
// "{}" and lines by "{n}".
QString EscapeParameterText(const QString& Text);

} // namespace atlasdesk
