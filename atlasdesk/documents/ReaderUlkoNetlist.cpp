/*
 * Turns the design an outside loader has parsed into the document's own parts, nets and net
 * classes. ReadModel makes a reader, whose Read opens the netlist and collects everything in the
 * reader's own vectors; the document takes the objects over only after the whole design went
 * through. Components are read first, then nets, then net classes, since each step looks up by
 * name what the step before it made. Pins have no list of their own: they arise from the nodes of
 * the nets. While it is open, the netlist is held by a guard that returns it to the loader on each
 * way out.
 */
#include "atlasdesk/documents/ReaderUlkoNetlist.h"

#include <limits>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/ForeignReaders.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/plugin/server/RT_OutsideModules.h"

namespace atlasdesk {

namespace ulko_reader {

// The loader counts lines from 0; the file's lines count from 1. A line the loader cannot
// have read (below 0) is the file's first, and the last line a number holds stays the last.
int32_t FileLineOfLoaderLine(int32_t LoaderLine) {
    if (LoaderLine < 0) return 1;
    return LoaderLine == std::numeric_limits<int32_t>::max() ? LoaderLine : LoaderLine + 1;
}

void LocateAtLoaderLine(TConnective& Object, int32_t LoaderLine) {
    Object.LocationX = 1;
    Object.LocationY = FileLineOfLoaderLine(LoaderLine);
}

// Hands the netlist back to the loader however the read ends.
class TNetlistHold {
public:
    // Keeps the loader by reference, so the loader must outlive the hold. Read declares its loader
    // pointer first, and locals are destroyed in reverse order.
    TNetlistHold(IUlkoPcbLoader& ALoader, InterfacePtr<IUlkoNetlist> ANetlist)
        : FLoader(ALoader)
        , FNetlist(std::move(ANetlist)) {}
    // Destructors are noexcept by default: an exception leaving this one would end the program,
    // even on a normal return from Read.
    ~TNetlistHold() {
        try {
            FLoader.ReleaseNetlist(FNetlist);
        } catch (const std::exception&) {
            // The read's own outcome stands; a loader that cannot take it back keeps it.
        }
    }
    // A copy would hand the same netlist back a second time.
    TNetlistHold(const TNetlistHold&) = delete;
    TNetlistHold& operator=(const TNetlistHold&) = delete;

private:
    IUlkoPcbLoader& FLoader;
    InterfacePtr<IUlkoNetlist> FNetlist;
};

} // namespace ulko_reader

using ulko_reader::FileLineOfLoaderLine;
using ulko_reader::LocateAtLoaderLine;
using ulko_reader::TNetlistHold;

TDocumentULKONetlist::TDocumentULKONetlist(TProject* AProject, const QString& AFullPath)
    : TSourceDocument(AProject, AFullPath) {
    ObjectId = eIdDocumentULKONetlist;
}

std::unique_ptr<TSourceDocument> TDocumentULKONetlist::CreateSameKind() {
    return std::make_unique<TDocumentULKONetlist>(Project(), FullPath());
}

// A fresh reader serves each read, so its lookup tables start empty and cannot point at objects of
// an earlier read.
void TDocumentULKONetlist::ReadModel() {
    TReader_ULKONetlist reader(this);
    reader.Read();
}

TReader_ULKONetlist::TReader_ULKONetlist(TSourceDocument* ADocument)
    : TAbstractObject(ADocument)
    , Document(ADocument) {
    ObjectId = eIdReaderULKONetlist;
}

TReader_ULKONetlist::~TReader_ULKONetlist() = default;

// Returns false when the loader, the netlist or the design is missing, each with a warning, and
// when an Exception is caught, with an error shown. The two parameters are set before the loader
// is asked, so the document has them in those cases too.
bool TReader_ULKONetlist::Read() {
    Document->AddParameter(QStringLiteral("SheetFullPath"), Document->FullPath());
    Document->AddParameter(QStringLiteral("FileName"), Document->FileName());
    const QString path = Document->FullPath();
    try {
        const InterfacePtr<IUlkoPcbLoader> loader = GetUlkoPcbLoader();
        if (!loader) {
            ReportNetlistWarning(path, 0,
                                 QStringLiteral("The Ulko netlist loader \"LoadULKOPCB\" is not "
                                                "available: the netlist is not read"));
            return false;
        }
        const InterfacePtr<IUlkoNetlist> netlist = loader->OpenNetlist(path);
        if (!netlist) {
            ReportNetlistWarning(path, 0,
                                 QStringLiteral("The Ulko netlist loader read no netlist from the file"));
            return false;
        }
        // Made before the design is asked for, so that a missing design and an exception in
        // ReadDesign both still release the netlist. The design pointer is declared later and is
        // therefore dropped before the release.
        TNetlistHold hold(*loader, netlist);
        const InterfacePtr<IUlkoDesign> design = netlist->GetDesign();
        if (!design) {
            ReportNetlistWarning(path, 0,
                                 QStringLiteral("The Ulko netlist loader gave no design for the file"));
            return false;
        }
        ReadDesign(*design);
    } catch (const Exception& error) {
        // Cleared from the referring objects to the referred ones: net classes point at nets, and
        // nets point at pins that the parts own.
        FNetClasses.clear();
        FNets.clear();
        FParts.clear();
        ShowError(QStringLiteral("Ulko netlist %1 could not be read: %2")
                      .arg(Document->FileName(), error.Message()));
        return false;
    }
    // Reached only when ReadDesign ended without an exception, so a half-read design never gets
    // this far.
    TransferToDocument();
    return true;
}

// The order matters: a node finds its part by designator and a class member finds its net by name.
// Pins are added to the parts during ReadNets, so rebuilding them for display has to wait until
// the nets are done.
void TReader_ULKONetlist::ReadDesign(IUlkoDesign& Design) {
    ReadComponents(Design);
    ReadNets(Design);
    ReadNetClasses(Design);
    for (const auto& part : FParts)
        part->RebuildPinsForDisplayMode();
}

void TReader_ULKONetlist::ReadComponents(IUlkoDesign& Design) {
    const int32_t count = Design.GetComponentCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IUlkoComponent> component = Design.GetComponent(i);
        if (!component) continue;
        const QString designator = component->GetDesignator();
        const QString key = designator.toUpper();
        // The first component of a designator wins, without regard to case: after "U1", a
        // component "u1" is dropped, and nodes naming either spelling go to the first part.
        if (FPartsByDesignator.contains(key)) continue;
        auto part = std::make_unique<TPart>(Document, designator);
        LocateAtLoaderLine(*part, component->GetLineNumber());
        part->DesignItemID = part->LibraryIdentifier = component->GetLibraryReference();
        part->Comment = component->GetPartType();
        if (const InterfacePtr<IUlkoAttribute> description =
                component->GetAttributeByName(QStringLiteral("Description")))
            part->Description = description->GetValue();
        // Each component becomes a part with a single section; the pins made in ReadNets carry the
        // same PartID 1.
        part->PartID = 1;
        part->MaxPartCount = 1;
        auto entry = std::make_unique<TNetlistPart>();
        entry->Part = part.get();
        // The table keeps a plain pointer. The entry itself lives on the heap, owned by
        // FPartEntries, so the pointer holds when that vector grows.
        FPartsByDesignator.insert(key, entry.get());
        FPartEntries.push_back(std::move(entry));
        FParts.push_back(std::move(part));
    }
}

// Makes pins on demand: the first node "U1-3" creates pin "3" on part U1, and a later node "u1-3"
// finds the same pin through the upper-case keys. A component that no node names ends up without
// pins.
void TReader_ULKONetlist::ReadNets(IUlkoDesign& Design) {
    const int32_t count = Design.GetNetCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IUlkoNet> source = Design.GetNet(i);
        if (!source) continue;
        const QString name = source->GetName();
        auto net = std::make_unique<TNet>(Document, name);
        // The loader names the net: no item of it does.
        net->OverrideName = name;
        LocateAtLoaderLine(*net, source->GetLineNumber());
        const int32_t nodes = source->GetNodeCount();
        for (int32_t n = 0; n < nodes; ++n) {
            const InterfacePtr<IUlkoNode> node = source->GetNode(n);
            if (!node) continue;
            // QHash::value gives a null pointer for an unknown key, so a node without a component
            // is reported and skipped while the rest of the net is still read.
            TNetlistPart* entry = FPartsByDesignator.value(node->GetDesignator().toUpper());
            if (!entry) {
                ReportNetlistWarning(Document->FullPath(), FileLineOfLoaderLine(node->GetLineNumber()),
                                     QStringLiteral("Node \"%1-%2\" of net \"%3\" names no component and is "
                                                    "skipped")
                                         .arg(node->GetDesignator(), node->GetPinText(), name));
                continue;
            }
            const QString pinText = node->GetPinText();
            const QString key = pinText.toUpper();
            TNetItem* pin = entry->Pins.value(key);
            if (!pin) {
                auto made = std::make_unique<TNetItem>(Document, eIdPin);
                LocateAtLoaderLine(*made, node->GetLineNumber());
                made->Id = made->PinName = made->PinNumber = pinText;
                made->PartID = 1;
                made->ComputeIdChecksums();
                // The part takes ownership of the pin; the net and the Pins table only refer to
                // it.
                pin = entry->Part->AddPin(std::move(made));
                entry->Pins.insert(key, pin);
            }
            // Leaves out a pin the net already owns, as when a net lists the same node twice.
            if (pin->OwnerNetLogical != net.get()) net->AddNetItem(pin);
        }
        // Inserting under an existing key replaces the value, so of two nets with the same name
        // both are kept, but net classes find the later one. This is the reverse of the rule for
        // components.
        FNetsByName.insert(name.toUpper(), net.get());
        FNets.push_back(std::move(net));
    }
}

// Members that match no net are passed over without a warning, and a class left with no members is
// still kept.
void TReader_ULKONetlist::ReadNetClasses(IUlkoDesign& Design) {
    const int32_t count = Design.GetNetClassCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IUlkoNetClass> source = Design.GetNetClass(i);
        if (!source) continue;
        auto made = std::make_unique<TNetClass>(Document);
        LocateAtLoaderLine(*made, source->GetLineNumber());
        made->Name = source->GetName();
        const int32_t members = source->GetMemberCount();
        for (int32_t m = 0; m < members; ++m)
            if (TNet* net = FNetsByName.value(source->GetMemberName(m).toUpper()))
                made->AddMember(net->GetFullNetName(), net);
        FNetClasses.push_back(std::move(made));
    }
}

// Each release() hands one object to the document, which leaves null pointers in the vectors;
// clearing them then destroys nothing.
void TReader_ULKONetlist::TransferToDocument() {
    for (auto& part : FParts)
        Document->AddPart(part.release());
    for (auto& net : FNets)
        Document->Nets.Add(net.release());
    for (auto& netClass : FNetClasses)
        Document->NetClasses.Add(netClass.release());
    FParts.clear();
    FNets.clear();
    FNetClasses.clear();
}

void RegisterUlkoNetlistDocumentClass() {
    // A static local is initialised on the first call only, so further calls do not register the
    // class again.
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentULKONetlist, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentULKONetlist>(p, path);
        });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk
