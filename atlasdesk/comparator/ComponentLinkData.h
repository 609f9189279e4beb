// A PCB component's links to its schematic component, as the PCB editor keeps them: six
// texts and the channel offset, read and written through the editor's flat functions
// (PcbApi_QueryComponentSourceLinks, PcbApi_QueryComponentSourceLink for texts of any
// length, PcbApi_QueryComponentChannelOffset), and the update and removal of the links of
// one component pair. Texts travel whole: a long hierarchical path is never cut, and an
// editor that can only carry 255 bytes a text refuses such a value instead of storing a
// part of it.
#pragma once

#include <cstdint>
#include <vector>

#include <QString>

#include "platform/Exception.h"

// The pairs as the Component Links Editor hands them back (TComponentLink).
#include "atlasdesk/comparator/ComponentLinkRules.h"

namespace atlasdesk {

class TPart;
class TSourceDocument;

// The link data could not be read or written (no editor, no component, a text the editor
// cannot hold); the message says which.
class EComponentLinks : public Exception {
public:
    using Exception::Exception;
};

struct TComponentLinkData {
    QString SourceDesignator;
    QString SourceUniqueId;
    QString SourceHierarchicalPath;
    QString SourceLibReference;
    QString SourceDescription;
    int32_t ChannelOffset = -1;
    QString SourceComponentLibrary;

    bool operator==(const TComponentLinkData&) const = default;
    // What a reference component's links are on its PCB component.
    static TComponentLinkData Of(const TPart& Reference);
};

// Whether the PCB editor's link functions are there (its module loaded).
bool ComponentLinksAvailable();
// The component's links; EComponentLinks when the editor or the component is not there.
TComponentLinkData ReadComponentLinkData(uint32_t PcbHandle);
// Writes all seven values; the component's other link texts stay as they are.
void WriteComponentLinkData(uint32_t PcbHandle, const TComponentLinkData& Links);

// Gives the target component (on Document, a PCB or Ulko PCB document) the links of the
// reference component; true when something changed. A target without a PCB handle and a
// document of another kind are left alone.
bool UpdateLink(const TSourceDocument& Document, const TPart& Reference, TPart& Target);
// Empties the target's designator, unique id and hierarchical path links; true when one
// was set.
bool RemoveLink(const TSourceDocument& Document, TPart& Target);

// Updates the links of the pairs and removes those of the unmatched targets, then reports
// as the user sees it: "No Links to update", "Component Links are up to date in [...]" or
// the counts modified and removed (and the document is then marked modified). An
// EComponentLinks failure is shown as an error ("not available" without the editor) and
// answers false; otherwise true.
bool UpdateComponentLinks(TSourceDocument& Document, const std::vector<TComponentLink>& Pairs,
                          const std::vector<TPart*>& UnmatchedTargets);

} // namespace atlasdesk
