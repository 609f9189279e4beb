// The physical hierarchy of a compiled design: one physical document per placement of a
// sheet (by each sheet symbol, each channel of a repeated one, or a part standing for a
// child sheet), each with its own copy of the sheet's model, its instance name and path,
// room name and channel values; the physical designators of its parts and sheet symbols,
// the channel names of its net items and its hierarchical sheet number.
//
// Channel letters are the bijective base-26 letters of multi-part designators (1 A, 26 Z,
// 27 AA), so that no channel name turns into bus syntax.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <QString>

namespace atlasdesk {

class TNetItem;
class TPart;
class TProject;
class TSheetSymbol;
class TSourceDocument;

// The most channels one repeated sheet symbol may make.
inline constexpr int32_t cMaxRepeatChannels = 4096;

// ---- names
QString ChannelAlpha(int32_t Number);
// While Token occurs: its first occurrence goes with the run of characters before it that
// are no ASCII letters or digits (the separator that joined it).
QString RemoveEmptyToken(QString Text, const QString& Token);
// Index is the trailing run of decimal digits, Prefix what comes before.
void SplitDesignator(const QString& Designator, QString& Prefix, QString& Index);
// "_P" gives polarity 1, "_N" 2 (the base without them), else 0 and the name itself.
void StripPolarity(const QString& Name, QString& Base, int32_t& Polarity);
void SetNetItemName(TNetItem& Item, const QString& Suffix, QString Base, int32_t Polarity);

// ---- a physical document's names (Document is physical: it has a logical document and
// a project)
void ComputeInstancePaths(TSourceDocument& Document);
QString GetChannelInstancePath(TSourceDocument& Document);
QString ComputeRoomName(TSourceDocument& Document);
void GetChannelValues(TSourceDocument& Document, const QString& Format, QString& Index, QString& Prefix,
                      QString& Alpha);
QString ExpandComponentTokens(const QString& LogicalDesignator, const QString& Prefix, const QString& Index,
                              QString Format);
QString ExpandDocumentTokens(TSourceDocument& Document, QString Format);
QString MakePartPhysicalDesignator(TSourceDocument& Document, const TPart& Part, const QString& Format);
// Board-level naming: Format for a designator split into Prefix and Index, on a sheet
// instance. The room and channel tokens go when the instance is no channel (no repeated
// level, or no instance number); RoomName, when given, stands for the instance's room
// name. The same expansion as the compile's names; an empty result is the designator.
QString ExpandBoardLevelDesignatorFormat(TSourceDocument& Document, const QString& Designator,
                                         const QString& Prefix, const QString& Index, QString Format,
                                         const QString* RoomName = nullptr);
QString PartPhysicalDesignator(TSourceDocument& Document, const TPart& Part, const QString& Format);
// With the project's format when Format is empty.
QString ComputeDefaultPhysicalDesignator(TSourceDocument& Document, const TPart& Part, const QString& Format);
QString SheetSymbolPhysicalDesignator(TSourceDocument& Document, const TSheetSymbol& SheetSymbol,
                                      const QString& Format);
QString NetItemChannelName(TSourceDocument& Document, const TNetItem& Item, const QString& Format);
void AssignPhysicalDesignators(TSourceDocument& Document);
void ApplyLocalNetNaming(TSourceDocument& Document);
QString GetHierarchicalSheetNumber(TSourceDocument& Document);
QString GetSheetNumber(TSourceDocument& Document);
QString GetDocumentNumber(TSourceDocument& Document);
// On the top physical document, then its children.
void UpdateSpecialParameters(TSourceDocument& Document, int32_t PhysicalDocumentCount);

// Expands a sheet symbol drawn "Repeat(Name,First,Last)" into one symbol per channel (the
// symbol itself for First, copies for the others, each designated Name + channel); false
// with Error set when the repeat is refused (more than cMaxRepeatChannels channels, or a
// channel below 1); true and nothing done for a symbol that is no repeat.
bool ExpandRepeatedSheetSymbol(TSourceDocument& Document, TSheetSymbol& SheetSymbol, QString& Error);

// The physical documents of one hierarchical compile, in hierarchy order; it owns them.
class TPhysicalHierarchy {
public:
    explicit TPhysicalHierarchy(TProject* AProject);
    ~TPhysicalHierarchy();
    TPhysicalHierarchy(const TPhysicalHierarchy&) = delete;
    TPhysicalHierarchy& operator=(const TPhysicalHierarchy&) = delete;

    // A new physical document of the logical one: a copy of its parameters and model.
    TSourceDocument* CreatePhysicalInstance(TSourceDocument& Logical, TSourceDocument* ParentPhysical,
                                            const QString& UniqueId, const QString& InstanceName);
    TSourceDocument* CreateTopPhysicalInstance(TSourceDocument& Logical);
    // Adds the document and, below it, a physical document for every child placement. A
    // sheet that places itself (directly or through others) is not entered again.
    void BuildPhysicalHierarchy(TSourceDocument& Physical);
    // Numbers runs of consecutive documents with equal instance names 1, 2, ...; 0 elsewhere.
    void NumberDuplicateInstances();
    // The whole order: top instance, hierarchy, numbering, paths and designators, special
    // parameters. Returns the top physical document.
    TSourceDocument* Build(TSourceDocument& TopLogical);

    const std::vector<TSourceDocument*>& Documents() const { return FOrder; }

    // What the first copy of a logical document found that its later copies in the same
    // build reuse: the logical model does not change in between.
    struct TCopyPlan;
    // The pins of a document's parts in one array, each part's from its start on (the
    // part's pins list, without nil entries).
    struct TPinsByPart {
        std::vector<const TNetItem*> Pins;
        std::vector<uint32_t> Start;
    };

private:
    TProject* FProject;
    std::vector<std::unique_ptr<TSourceDocument>> FDocuments;
    std::vector<TSourceDocument*> FOrder;
    // The logical documents on the path being walked.
    std::vector<TSourceDocument*> FPath;
    // By logical document, while Build runs.
    std::unordered_map<const TSourceDocument*, std::unique_ptr<TCopyPlan>> FPlans;
    bool FBuilding = false;
};

} // namespace atlasdesk
