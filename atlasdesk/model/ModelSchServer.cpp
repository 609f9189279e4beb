/*
 * Looks up the schematic editor's interface through the host's client, and searches a sheet with
 * an iterator borrowed from that sheet; a missing link on either path gives nil.
 */
#include "atlasdesk/model/ModelSchServer.h"

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfaces.h"

namespace atlasdesk {

InterfacePtr<ISch_ServerInterface> SchServer() {
    InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    InterfacePtr<IServerModule> module = client->GetServerModuleByName(QStringLiteral("SCH"));
    InterfacePtr<ISch_ServerInterface> server;
    if (module) Supports(module, server);
    return server;
}

InterfacePtr<ISch_BasicContainer>
FindFirstLevelSchObject(const InterfacePtr<ISch_Document>& Sheet, sch::TSchObjectId Kind,
                        const std::function<bool(const InterfacePtr<ISch_BasicContainer>&)>& Matches) {
    if (!Sheet) return nullptr;
    InterfacePtr<ISch_Iterator> iterator = Sheet->SchIterator_Create();
    if (!iterator) return nullptr;
    // Hands the iterator back on every way out from here: a match, no match, or an exception from
    // Matches. It holds references, so it must stay declared after the iterator, to be destroyed
    // before it.
    struct TGiveBack {
        const InterfacePtr<ISch_Document>& Sheet;
        InterfacePtr<ISch_Iterator>& Iterator;
        ~TGiveBack() { Sheet->SchIterator_Destroy(Iterator); }
    } giveBack{Sheet, iterator};
    // Depth and filter are set before FirstSchObject starts the walk, so Matches need not check
    // the kind itself.
    iterator->SetState_IterationDepth(sch::eIterateFirstLevel);
    iterator->AddFilter_ObjectSet(sch::TSchObjectSet{Kind});
    for (InterfacePtr<ISch_BasicContainer> object = iterator->FirstSchObject(); object;
         object = iterator->NextSchObject())
        if (Matches(object)) return object;
    return nullptr;
}

} // namespace atlasdesk
