/*
 * Keeps one process-wide table from object kind to factory and builds documents from it. Each
 * creation call first runs the readers' registration routines and then looks the kind up. A kind
 * with a row gets what its factory makes, a listed kind without a row gets a plain TSourceDocument
 * carrying that kind, and other kinds get a TDocumentGeneric.
 */
#include "atlasdesk/documents/DocumentClasses.h"

#include <map>
#include <set>

#include "atlasdesk/documents/DocumentC.h"
#include "atlasdesk/documents/DocumentConstraints.h"
#include "atlasdesk/documents/DocumentEDIF.h"
#include "atlasdesk/documents/DocumentHDL.h"
#include "atlasdesk/documents/DocumentPCB.h"
#include "atlasdesk/documents/DocumentPCBLIB.h"
#include "atlasdesk/documents/DocumentSCH.h"
#include "atlasdesk/documents/DocumentSCHLIB.h"
#include "atlasdesk/documents/DocumentULKO.h"
#include "atlasdesk/documents/PassiveDocuments.h"
#include "atlasdesk/documents/ReaderFerrowenLib.h"
#include "atlasdesk/documents/ReaderMariskNetlist.h"
#include "atlasdesk/documents/ReaderUlkoNetlist.h"

namespace atlasdesk {

namespace {

// Built on first use, so a registration made during static initialisation already finds a
// constructed map.
std::map<int32_t, TDocumentFactory>& Table() {
    static std::map<int32_t, TDocumentFactory> table;
    return table;
}

} // namespace

void RegisterDocumentClass(int32_t ObjectKind, TDocumentFactory Factory) {
    if (Factory)
        Table()[ObjectKind] = std::move(Factory);
    else
        Table().erase(ObjectKind);
}

std::unique_ptr<TSourceDocument> CreateDocumentOfKind(int32_t ObjectKind, TProject* Project,
                                                      const QString& Path) {
    // These calls come before the look-up so that a first document of a kind finds its row without
    // any start-up code having registered it.
    RegisterPassiveDocumentClasses();
    RegisterConstraintDocumentClasses();
    RegisterSchematicDocumentClasses();
    RegisterHdlDocumentClasses();
    RegisterEdifDocumentClasses();
    RegisterPcbLibDocumentClasses();
    RegisterPcbDocumentClasses();
    RegisterCDocumentClasses();
    RegisterMariskNetlistDocumentClass();
    RegisterUlkoNetlistDocumentClass();
    RegisterFerrowenDocumentClasses();
    RegisterSchLibDocumentClasses();
    RegisterUlkoDocumentClasses();
    const auto found = Table().find(ObjectKind);
    if (found != Table().end()) return found->second(Project, Path);
    // Kinds whose readers have no class yet keep their object kind on the model's own
    // document, so the project treats them as what they are.
    static const std::set<int32_t> modelKinds{
        eIdDocumentSCH,         eIdDocumentCorvane, eIdDocumentSCHLIB,       eIdDocumentPCBLIB,
        eIdDocumentEDIF,        eIdDocumentVHDL,    eIdDocumentVERILOG,      eIdDocumentMariskNetlist,
        eIdDocumentULKONetlist, eIdDocumentPCB,     eIdDocumentQuarrowModel, eIdDocumentQuarrowSubCircuit,
        eIdDocumentConstraints, eIdDocumentUlkoPcb, eIdDocumentUlkoLib,      eIdDocumentHarnessDefinitions,
        eIdDocumentC,           eIdDocumentH};
    // A row in the table wins over this set, which is reached only when the look-up failed. The
    // constructor is not told the kind, so ObjectId is set afterwards.
    if (modelKinds.count(ObjectKind)) {
        auto document = std::make_unique<TSourceDocument>(Project, Path);
        document->ObjectId = ObjectKind;
        return document;
    }
    return std::make_unique<TDocumentGeneric>(Project, Path);
}

} // namespace atlasdesk
