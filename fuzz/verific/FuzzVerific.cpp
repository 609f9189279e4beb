// HDL sources from outside through the workspace's HDL reader, on the analyser module as
// the program loads it: the first byte picks VHDL or Verilog, the rest is the file. The
// document reads, compiles and instantiates its children whatever the text; every entity,
// part, net and pin it holds is its own, every pin is on a part of it, and every part of an
// entity is on an entity of the document.
#include <algorithm>

#include "atlasdesk/documents/DocumentHDL.h"
#include "atlasdesk/documents/HdlAnalyserBinding.h"
#include "atlasdesk/model/DesignIntent.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "atlasdesk/projects/Project.h"
#include "fuzz/FuzzSupport.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "testing/ModelTestEnvironment.h"

namespace {

using namespace atlasdesk;

bool HasEntity(TSourceDocument& Document, TVHDLEntity* Entity) {
    for (int32_t i = 0; i < Document.VHDLEntities.GetCount(); ++i)
        if (Document.VHDLEntities.GetItem(i) == Entity) return true;
    return false;
}

void CheckDocument(TSourceDocument& Document) {
    for (int32_t i = 0; i < Document.VHDLEntities.GetCount(); ++i)
        fuzz::Check(static_cast<TVHDLEntity*>(Document.VHDLEntities.GetItem(i))->OwnerDocument == &Document);
    for (int32_t i = 0; i < Document.Parts.GetCount(); ++i) {
        auto* part = static_cast<TPart*>(Document.Parts.GetItem(i));
        fuzz::Check(part->OwnerDocument == &Document && (!part->VHDLEntity || HasEntity(Document, part->VHDLEntity)));
        for (int32_t k = 0; k < part->Pins.GetCount(); ++k)
            fuzz::Check(static_cast<TNetItem*>(part->Pins.GetItem(k))->OwnerDocument == &Document);
    }
    for (int32_t i = 0; i < Document.Nets.GetCount(); ++i) {
        auto* net = static_cast<TNet*>(Document.Nets.GetItem(i));
        fuzz::Check(net->OwnerDocument == &Document && (!net->VHDLEntity || HasEntity(Document, net->VHDLEntity)));
        for (TNetItem* item : net->AllNetItems) {
            fuzz::Check(item->OwnerDocument == &Document);
            if (item->ObjectId == eIdPin)
                fuzz::Check(item->Part && Document.Parts.IndexOf(item->Part) >= 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static const bool module = [] {
        SetDialogHook([](TDialogRequest&) { return int32_t(mrOk); });
        hdl_binding_testing::UseAnalyserModule(QStringLiteral(RACKMERE_FUZZ_HDL_ANALYSER));
        return true;
    }();
    fuzz::Check(module);
    if (Size == 0) return 0;
    const bool vhdl = (Data[0] & 1) != 0;
    const QString path = fuzz::WriteScratchFile(vhdl ? QStringLiteral("fuzz.vhd") : QStringLiteral("fuzz.v"),
                                                fuzz::Bytes(Data + 1, Size - 1));
    testing_support::TModelTestEnvironment env;
    ResetHdlAnalyser();
    TProject project(eIdProjectFPGA);
    std::unique_ptr<TDocumentAbstractHDL> document;
    if (vhdl)
        document = std::make_unique<TDocumentVHDL>(&project, path);
    else
        document = std::make_unique<TDocumentVerilog>(&project, path);
    document->BeforeReadModel();
    document->ReadModel();
    CheckDocument(*document);
    document->CompileModel();
    CheckDocument(*document);
    std::vector<TSourceDocument*> listed;
    std::vector<std::unique_ptr<TSourceDocument>> made;
    document->InstantiateChildren(listed, made);
    for (const auto& child : made) {
        child->CompileModel();
        CheckDocument(*child);
        child->ClearModel();
    }
    document->ClearModel();
    return 0;
}
