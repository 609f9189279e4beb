/*
 * Carries a component's link texts and channel offset between the model and the PCB editor's flat
 * functions, and applies that to whole lists of pairs. UpdateComponentLinks drives the run:
 * UpdateLink for each pair, then RemoveLink for each unmatched target. Both read what the editor
 * holds before deciding whether a write is needed, and RemoveLink writes back what it read with
 * three texts emptied. Texts go one by one where the editor has the single-text function,
 * otherwise all eight at once through fixed buffers. A failure is thrown as EComponentLinks and
 * ends the run in UpdateComponentLinks, which shows it.
 */
#include "atlasdesk/comparator/ComponentLinkData.h"

#include <array>

#include <QByteArray>

#include "atlasdesk/comparator/ComponentListPair.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/DocumentKinds.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/pcb/RT_PCB.h"

namespace atlasdesk {

namespace {

// The link texts' places in the editor's eight (RT_PCBApiProcs.h).
enum TLinkField : int32_t {
    // The values serve both as indexes into the eight buffers and as the field number of the
    // single-text function, so they must follow the editor's numbering. Places 3 and 7 are skipped
    // because they are not links.
    eLink_Designator = 0,
    eLink_UniqueId = 1,
    eLink_HierarchicalPath = 2,
    eLink_ComponentLibrary = 4,
    eLink_LibReference = 5,
    eLink_Description = 6,
};
// One call takes all eight buffers, so arrays are sized for eight although only six texts are
// links.
constexpr int32_t cLinkTexts = 8;
// What one length-prefixed buffer holds.
constexpr qsizetype cShortTextBytes = 255;

struct TLinkText {
    TLinkField Field;
    QString TComponentLinkData::*Member;
};
// Every loop that reads or writes links runs over this table. A member left out would stay empty
// after a read, and UpdateLink would then find a difference from any non-empty wanted value on
// each run.
constexpr std::array<TLinkText, 6> cLinkTextFields = {{
    {eLink_Designator, &TComponentLinkData::SourceDesignator},
    {eLink_UniqueId, &TComponentLinkData::SourceUniqueId},
    {eLink_HierarchicalPath, &TComponentLinkData::SourceHierarchicalPath},
    {eLink_LibReference, &TComponentLinkData::SourceLibReference},
    {eLink_Description, &TComponentLinkData::SourceDescription},
    {eLink_ComponentLibrary, &TComponentLinkData::SourceComponentLibrary},
}};

// The ensuring call comes first so that the entries are looked at only after the editor's
// functions were asked for.
const rt_pcb_detail::TPcbApiTable& Api() {
    EnsurePcbEditorApi();
    return rt_pcb_detail::PcbApiTable();
}

// This entry is optional: without it the code falls back to the short buffers instead of failing.
bool LongTextsAvailable() {
    return Api().PcbApi_QueryComponentSourceLink != nullptr;
}

// Turns missing functions into an EComponentLinks before any of them is called.
void RequireLinkFunctions() {
    if (!ComponentLinksAvailable())
        throw EComponentLinks(QStringLiteral("Component links not available: the PCB editor is not loaded"));
}

[[noreturn]] void NoComponent(uint32_t PcbHandle) {
    throw EComponentLinks(
        QStringLiteral("Component links not available: the PCB editor has no component %1").arg(PcbHandle));
}

// All eight texts through the length-prefixed buffers, each at most 255 bytes.
std::array<QString, cLinkTexts> ReadShortTexts(uint32_t PcbHandle) {
    std::array<TPcbText256, cLinkTexts> b{};
    // The first argument gives the direction, 1 to read and 0 to write. Any result other than 0 is
    // taken as a missing component when reading and as a refusal when writing.
    if (PcbApi_QueryComponentSourceLinks(uint8_t(1), PcbHandle, b[0].Bytes, b[1].Bytes, b[2].Bytes,
                                         b[3].Bytes, b[4].Bytes, b[5].Bytes, b[6].Bytes, b[7].Bytes) != 0)
        NoComponent(PcbHandle);
    std::array<QString, cLinkTexts> texts;
    for (int32_t i = 0; i < cLinkTexts; ++i)
        texts[size_t(i)] = GetPcbText(b[size_t(i)]);
    return texts;
}

// Asks again with a larger buffer until the text fits. If the first call reports a length of 300,
// the test 300 < 256 fails, the buffer grows to 301 bytes and the second call's 300 < 301 returns
// the text.
QString ReadLongText(uint32_t PcbHandle, int32_t Field) {
    QByteArray buffer(256, '\0');
    int32_t length = 0;
    for (;;) {
        if (PcbApi_QueryComponentSourceLink(uint8_t(1), PcbHandle, Field, buffer.data(),
                                            int32_t(buffer.size()), &length) != 0)
            NoComponent(PcbHandle);
        // The comparison is strict to leave a byte for the terminator: 255 bytes fit the first
        // buffer, 256 need another round.
        if (length < buffer.size()) return QString::fromUtf8(buffer.constData(), length);
        buffer.resize(length + 1);
    }
}

// A write the editor refused: the component is there (it was read), its links are not taken.
[[noreturn]] void NotWritten(uint32_t PcbHandle) {
    throw EComponentLinks(
        QStringLiteral("Component links not written: the PCB editor refused the links of component %1")
            .arg(PcbHandle));
}

// The size passed is one more than the text, counting the null that QByteArray keeps behind its
// data. An empty text therefore goes out with size 1, which is how a cleared link is written.
void WriteLongText(uint32_t PcbHandle, int32_t Field, const QString& Text) {
    QByteArray bytes = Text.toUtf8();
    int32_t length = int32_t(bytes.size());
    if (PcbApi_QueryComponentSourceLink(uint8_t(0), PcbHandle, Field, bytes.data(), length + 1, &length) != 0)
        NotWritten(PcbHandle);
}

} // namespace

// The designator taken here is the logical one, whereas the KiCad check in UpdateLink compares the
// physical one. The path is the physical path.
TComponentLinkData TComponentLinkData::Of(const TPart& Reference) {
    TComponentLinkData links;
    links.SourceDesignator = Reference.LogicalDesignator;
    links.SourceUniqueId = Reference.GetUniqueId();
    links.SourceHierarchicalPath = Reference.GetPhysicalPath();
    links.SourceLibReference = Reference.DesignItemID;
    links.SourceDescription = Reference.Description;
    links.ChannelOffset = Reference.ChannelOffset;
    links.SourceComponentLibrary = Reference.SourceLibraryName;
    return links;
}

// Only these two functions are required; the single-text one is left to LongTextsAvailable.
bool ComponentLinksAvailable() {
    const auto& api = Api();
    return api.PcbApi_QueryComponentSourceLinks && api.PcbApi_QueryComponentChannelOffset;
}

// Any failing query throws, so a returned value always has its six texts and its offset read from
// the editor.
TComponentLinkData ReadComponentLinkData(uint32_t PcbHandle) {
    RequireLinkFunctions();
    TComponentLinkData links;
    if (LongTextsAvailable()) {
        for (const TLinkText& text : cLinkTextFields)
            links.*text.Member = ReadLongText(PcbHandle, text.Field);
    } else {
        const auto texts = ReadShortTexts(PcbHandle);
        for (const TLinkText& text : cLinkTextFields)
            links.*text.Member = texts[size_t(text.Field)];
    }
    if (PcbApi_QueryComponentChannelOffset(uint8_t(1), PcbHandle, &links.ChannelOffset) != 0)
        NoComponent(PcbHandle);
    return links;
}

// Works in either mode from the same table; the channel offset has its own function and goes last,
// after the texts were accepted.
void WriteComponentLinkData(uint32_t PcbHandle, const TComponentLinkData& Links) {
    RequireLinkFunctions();
    if (LongTextsAvailable()) {
        for (const TLinkText& text : cLinkTextFields)
            WriteLongText(PcbHandle, text.Field, Links.*text.Member);
    } else {
        // An editor of short texts only: a part of a path would link to another sheet's
        // component, so such a value is refused whole, before anything is written.
        for (const TLinkText& text : cLinkTextFields)
            if ((Links.*text.Member).toUtf8().size() > cShortTextBytes)
                throw EComponentLinks(
                    QStringLiteral("The PCB editor cannot hold the %1 bytes of the link [%2]")
                        .arg((Links.*text.Member).toUtf8().size())
                        .arg(Links.*text.Member));
        // The two footprint texts are no links: they go back as they were.
        const auto texts = ReadShortTexts(PcbHandle);
        // The call replaces all eight texts, so the buffers start from what the editor holds; a
        // place left blank here would be erased.
        std::array<TPcbText256, cLinkTexts> b{};
        for (int32_t i = 0; i < cLinkTexts; ++i)
            SetPcbText(b[size_t(i)], texts[size_t(i)]);
        // Each value fits by now. The check above counts UTF-8 bytes, not characters: 200
        // characters of two bytes each make 400 and were refused.
        for (const TLinkText& text : cLinkTextFields)
            SetPcbText(b[size_t(text.Field)], Links.*text.Member);
        if (PcbApi_QueryComponentSourceLinks(uint8_t(0), PcbHandle, b[0].Bytes, b[1].Bytes, b[2].Bytes,
                                             b[3].Bytes, b[4].Bytes, b[5].Bytes, b[6].Bytes, b[7].Bytes) != 0)
            NotWritten(PcbHandle);
    }
    // The function takes a pointer it could write through, so it gets a copy and Links stays
    // constant.
    int32_t offset = Links.ChannelOffset;
    if (PcbApi_QueryComponentChannelOffset(uint8_t(0), PcbHandle, &offset) != 0) NotWritten(PcbHandle);
}

namespace {

[[noreturn]] void UlkoDesignUnavailable(const TSourceDocument& Document) {
    // No Ulko board server answers here; its design interface is as good as missing.
    throw EComponentLinks(QStringLiteral("Component links not available: the Ulko PCB design of [") +
                          Document.FileName() + QStringLiteral("] cannot be reached"));
}

// A symbol of several units is one footprint, linked to one unit's path: any part's id is the
// component's.
bool RecordsPartId(const TPart& Reference, const QString& Id) {
    if (Reference.GetUniqueId() == Id) return true;
    // A reference that is no TFullComponent leaves this null, the loop below does not run and only
    // its own id counts. For a component whose parts have ids A and B, a footprint that records B
    // matches.
    const auto* component = Reference.InheritsFrom(TFullComponent::StaticClass())
                                ? static_cast<const TFullComponent*>(&Reference)
                                : nullptr;
    for (int32_t p = 0; component && p < component->SubParts.GetCount(); ++p)
        if (const TPart* part = component->SubPart(p); part && part->GetUniqueId() == Id) return true;
    return false;
}

// The server document may be absent; then only the model's modification date changes.
void MarkLinksWritten(TSourceDocument& Document) {
    Document.UpdateDateModified();
    if (const InterfacePtr<IServerDocument> server = Document.GetServerDocument()) server->SetModified(true);
}

} // namespace

// Brings the target in line with the reference, first in the model, then in the editor. False
// covers a document of another kind, a target without a handle, and links that already agree.
bool UpdateLink(const TSourceDocument& Document, const TPart& Reference, TPart& Target) {
    if (Document.ObjectId == eIdDocumentUlkoPcb) UlkoDesignUnavailable(Document);
    if (Document.ObjectId != eIdDocumentPCB || Target.PCBObjectHandle == 0) return false;
    const auto handle = uint32_t(Target.PCBObjectHandle);
    // These model fields are set before the editor's links are compared, so they change even when
    // the result is false.
    Target.UniqueIdName = Reference.UniqueIdName;
    Target.UniqueIdPath = Reference.UniqueIdPath;
    Target.SourceUniqueId = Reference.GetUniqueId();
    Target.SourceHierarchicalPath = Reference.GetPhysicalPath();
    Target.PhysicalPath = Target.SourceHierarchicalPath;
    const TComponentLinkData wanted = TComponentLinkData::Of(Reference);
    const TComponentLinkData links = ReadComponentLinkData(handle);
    // A KiCad board is read like any other but not written. Links that disagree throw, which also
    // ends the run for the pairs after this one.
    if (IsKicadBoard(&Document)) {
        // A KiCad footprint holds its symbol's reference (the placement's own, on a sheet placed
        // more than once) and path, nothing of the symbol's library: those two are its links.
        // The editor writes none of them into the board; "Update PCB" gives a footprint its
        // symbol's.
        if (links.SourceDesignator == Reference.GetPhysicalDesignator() &&
            RecordsPartId(Reference, links.SourceUniqueId))
            return false;
        throw EComponentLinks(
            QStringLiteral("The component links of [%1] are not written: a KiCad board links footprint %2 "
                           "(%3) to its symbol by the symbol's path (%4 of %5 here), which the PCB editor "
                           "does not change; compare the project with the board and update the board "
                           "instead")
                .arg(Document.FileName(), links.SourceDesignator, links.SourceUniqueId, wanted.SourceUniqueId,
                     Reference.GetPhysicalDesignator()));
    }
    // All seven values count, so a changed description or channel offset alone causes a write.
    // Equal links are skipped, which keeps an up-to-date document from being marked modified.
    if (links == wanted) return false;
    WriteComponentLinkData(handle, wanted);
    return true;
}

bool RemoveLink(const TSourceDocument& Document, TPart& Target) {
    if (Document.ObjectId == eIdDocumentUlkoPcb) UlkoDesignUnavailable(Document);
    if (Document.ObjectId != eIdDocumentPCB || Target.PCBObjectHandle == 0) return false;
    const auto handle = uint32_t(Target.PCBObjectHandle);
    Target.UniqueIdName.clear();
    Target.UniqueIdPath.clear();
    Target.SourceUniqueId.clear();
    Target.SourceHierarchicalPath.clear();
    // Everything is read because a write sends all seven values: library reference, description,
    // library and channel offset go back as they were.
    TComponentLinkData links = ReadComponentLinkData(handle);
    if (IsKicadBoard(&Document)) {
        // Its path is a KiCad footprint's one link; a footprint placed on the board alone has none.
        if (links.SourceUniqueId.isEmpty()) return false;
        throw EComponentLinks(
            QStringLiteral(
                "The component links of [%1] are not written: footprint %2 of the KiCad board is "
                "linked by its path (%3) to a symbol the sheets no longer hold, and the PCB editor "
                "does not change a footprint's path; compare the project with the board and "
                "update the board instead")
                .arg(Document.FileName(), links.SourceDesignator, links.SourceUniqueId));
    }
    // Only these three texts decide whether a link exists. A component that has just a description
    // counts as unlinked, and a second removal finds nothing to do and is not counted.
    if (links.SourceDesignator.isEmpty() && links.SourceUniqueId.isEmpty() &&
        links.SourceHierarchicalPath.isEmpty())
        return false;
    links.SourceDesignator.clear();
    links.SourceUniqueId.clear();
    links.SourceHierarchicalPath.clear();
    WriteComponentLinkData(handle, links);
    return true;
}

// The members of each pair and each unmatched target must not be null, as they are dereferenced
// untested. A document that is neither kind of PCB answers true without a message.
bool UpdateComponentLinks(TSourceDocument& Document, const std::vector<TComponentLink>& Pairs,
                          const std::vector<TPart*>& UnmatchedTargets) {
    if (Document.ObjectId != eIdDocumentPCB && Document.ObjectId != eIdDocumentUlkoPcb) return true;
    int32_t modified = 0, removed = 0;
    try {
        // Asked up front so that a missing editor is reported even when both lists are empty. An
        // Ulko document skips this because UpdateLink and RemoveLink throw its own message.
        if (Document.ObjectId == eIdDocumentPCB) RequireLinkFunctions();
        for (const TComponentLink& pair : Pairs)
            if (UpdateLink(Document, *pair.Reference, *pair.Target)) ++modified;
        for (TPart* target : UnmatchedTargets)
            if (RemoveLink(Document, *target)) ++removed;
    } catch (const EComponentLinks& E) {
        // What was written before the failure stays written: the document is changed.
        if (modified + removed > 0) MarkLinksWritten(Document);
        ShowError(E.Message(), QStringLiteral("Error"));
        return false;
    }
    const QString name = Document.FileName();
    if (modified == 0 && removed == 0) {
        // Reached too when unmatched targets were given but none had a link. The message is shown
        // as an error, yet the result is still true.
        if (Pairs.empty())
            ShowError(QStringLiteral("No Links to update"), QStringLiteral("Error"));
        else
            ShowInfo(QStringLiteral("Component Links are up to date in [") + name + u']',
                     QStringLiteral("Information"));
        return true;
    }
    // A count of zero gets no line: 3 modified and 0 removed show only the modified line.
    QString text = QStringLiteral("Component Links Modified in [") + name + QStringLiteral("]\r\r");
    if (modified > 0) text += QString::number(modified) + QStringLiteral(" Links Modified\r");
    if (removed > 0) text += QString::number(removed) + QStringLiteral(" Links Removed");
    ShowInfo(text, QStringLiteral("Information"));
    MarkLinksWritten(Document);
    return true;
}

} // namespace atlasdesk
