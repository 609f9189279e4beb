/*
 * Fills HDL documents from the units that the analyser has elaborated, and makes a physical
 * document for each instance that has such a unit. BeforeReadModel analyses and elaborates the
 * file, ReadModel then reads the result, and CompileModel derives nets, buses and components from
 * what was read. InstantiateChildren walks the parts and reaches MakeChild, which copies the
 * document and reads a single unit into the copy. The children depend on the analyser still
 * holding the elaborated units, so they have to be made before another BeforeReadModel resets it.
 */
#include "atlasdesk/documents/DocumentHDL.h"

#include <QFileInfo>

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "atlasdesk/documents/HdlIdentifiers.h"
#include "atlasdesk/documents/ReaderVerific.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/model/SheetSymbols.h"

namespace atlasdesk {

void TDocumentAbstractHDL::ReadModel() {
    TReaderVerific reader(this);
    reader.ReadDocument();
}

void TDocumentAbstractHDL::CompileModel() {
    RebuildNetItemLists();
    BuildBusBaseNameIndexOfNets();
    AnalyseNets();
    CollectPortsAndCrossSheets();
    BuildBusStructure();
    // the reader's auxiliary labels leave the nets once they have tied the buses together
    RemoveMarkedNetItems();
    // Comes after the marked items are gone, so each net is judged by what is left in it.
    StripLabelOnlyNets();
    BuildComponents();
}

std::unique_ptr<TSourceDocument>
TDocumentAbstractHDL::MakeChild(const QString& FirstName, const QString& SecondName, TSourceDocument* Parent,
                                const QString& UniqueId, const QString& InstanceName) {
    // Tested before the counter moves, so a missing unit uses up no instance number: with the
    // count at 2, a failed call leaves 2 and the next child made gets 3.
    if (!TReaderVerific::EntityAvailable(FirstName, SecondName)) return nullptr;
    ++PhysicalDocumentCount;
    // The copy is built from project and path alone, so the fields that tell one instance from
    // another are set by hand below.
    std::unique_ptr<TDocumentAbstractHDL> child = CreateCopy();
    child->LogicalDocument = this;
    child->IsPhysical = true;
    child->PhysicalDocumentParent = Parent;
    child->PhysicalInstanceUniqueId = UniqueId;
    child->PhysicalInstanceName = InstanceName;
    child->InstanceNumber = PhysicalDocumentCount;
    child->ChannelIndex = ChannelIndex;
    child->ChannelPrefix = ChannelPrefix;
    child->IndentLevel = IndentLevel;
    child->PhysicalRoomName.clear();
    // Reads through the reader directly; going through BeforeReadModel would reset the analyser
    // that later children are read from.
    TReaderVerific reader(child.get());
    reader.ReadEntity(FirstName, SecondName);
    return child;
}

std::unique_ptr<TSourceDocument> TDocumentAbstractHDL::CreateChildForSheetSymbol(TSourceDocument* Parent,
                                                                                 TSheetSymbol* Symbol) {
    if (!Parent || !Symbol) return nullptr;
    // Only the last suffix is dropped: "top.rev1.vhd" gives "top.rev1", which is then made into an
    // HDL identifier.
    const QString first = MakeHdlIdentifier(QFileInfo(Parent->FileName()).completeBaseName());
    return MakeChild(first, Symbol->LogicalDesignator, Parent, Symbol->UniqueId,
                     Symbol->GetPhysicalDesignator());
}

std::unique_ptr<TSourceDocument> TDocumentAbstractHDL::CreateChildForPart(TVHDLEntity* Entity, TPart* Part) {
    if (!Entity || !Part) return nullptr;
    return MakeChild(Entity->AlternateName, Part->LogicalDesignator, Entity->OwnerDocument,
                     Part->UniqueIdName, Part->GetPhysicalDesignator());
}

void TDocumentAbstractHDL::InstantiateChildren(std::vector<TSourceDocument*>& List,
                                               std::vector<std::unique_ptr<TSourceDocument>>& Made) {
    List.push_back(this);
    for (int32_t i = 0; i < Parts.GetCount(); ++i) {
        auto* part = dynamic_cast<TPart*>(Parts.GetItem(i));
        if (!part || !part->VHDLEntity) continue;
        // The document that declares the entity makes the child, so a part in a VHDL document can
        // get a Verilog child, numbered by the declaring document.
        auto* owner = dynamic_cast<TDocumentAbstractHDL*>(part->VHDLEntity->OwnerDocument);
        if (!owner) continue;
        std::unique_ptr<TSourceDocument> child = owner->CreateChildForPart(part->VHDLEntity, part);
        if (!child) continue;
        // The cast holds because MakeChild builds its result with CreateCopy, which returns this
        // class.
        auto* hdl = static_cast<TDocumentAbstractHDL*>(child.get());
        ChildDocuments.Add(hdl);
        part->ChildProjectSheet = hdl;
        // Moving the pointer does not move the document, so hdl and the raw pointers in List stay
        // valid for as long as Made keeps the children.
        Made.push_back(std::move(child));
        hdl->InstantiateChildren(List, Made);
    }
}

TDocumentVHDL::TDocumentVHDL(TProject* AProject, const QString& AFullPath)
    : TDocumentAbstractHDL(AProject, AFullPath) {
    ObjectId = eIdDocumentVHDL;
}

std::unique_ptr<TDocumentAbstractHDL> TDocumentVHDL::CreateCopy() {
    return std::make_unique<TDocumentVHDL>(Project(), FullPath());
}

void TDocumentVHDL::BeforeReadModel() {
    ResetHdlAnalyser();
    AnalyzeVhdlFile(FullPath(), QStringLiteral("work"), false, false);
    ElaborateWorkForDocument(FullPath(), false);
}

TDocumentVerilog::TDocumentVerilog(TProject* AProject, const QString& AFullPath)
    : TDocumentAbstractHDL(AProject, AFullPath) {
    ObjectId = eIdDocumentVERILOG;
}

std::unique_ptr<TDocumentAbstractHDL> TDocumentVerilog::CreateCopy() {
    return std::make_unique<TDocumentVerilog>(Project(), FullPath());
}

void TDocumentVerilog::BeforeReadModel() {
    ResetHdlAnalyser();
    AnalyzeVerilogFile(FullPath(), QStringLiteral("work"), false, false);
    ElaborateWorkForDocument(FullPath(), false);
}

void RegisterHdlDocumentClasses() {
    // The initialiser runs on the first call only; later calls find the flag set and register
    // nothing.
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentVHDL, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentVHDL>(p, path);
        });
        RegisterDocumentClass(eIdDocumentVERILOG, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentVerilog>(p, path);
        });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk
