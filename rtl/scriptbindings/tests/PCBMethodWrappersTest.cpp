// The method wrappers of the PCB editor's interfaces as the registry holds them: every
// method whose record or layer arguments and results cross as record objects (passed in,
// returned, updated in place, or an open array of layer records) is registered with
// IDispatch in their place, one per interface method, on the interface that declares it.
#include <gtest/gtest.h>

#include <map>

#include "rtl/idl/PCBServerInterfaces.h"
#include "rtl/script/DCScriptRegistry.h"
#include "rtl/scriptbindings/ScriptBindingFrame.h"
#include "rtl/scriptbindings/ScriptBindings.h"

using namespace script_bindings;

namespace pcb_method_wrappers_test {

bool CrossesARecord(const TIntfMethodInfo& method) {
    if (method.ResultType() == QStringLiteral("IDispatch")) return true;
    for (const TParamDesc& p : method.Params())
        if (p.TypeName == QStringLiteral("IDispatch") && p.IsConst) return true;
    return false;
}

// "Interface.Method@slot" of every wrapped method of the editor's interfaces, by interface.
std::map<QString, QStringList> WrappedMethods() {
    std::map<QString, QStringList> wrapped;
    for (const QUuid& key : RegisteredInterfaceTypes()) {
        TRegisteredIntfInfo* info = FindInterfaceEntry(key);
        if (!info || !info->TypeName.startsWith(QStringLiteral("IPCB_"))) continue;
        for (const QString& name : info->Methods.Names()) {
            const TIntfMethodInfo* method = info->Methods.Find(name);
            if (method && CrossesARecord(*method))
                wrapped[info->TypeName] << name + u'@' + QString::number(PublishedSlot(key, name));
        }
    }
    return wrapped;
}

TEST(PCBMethodWrappers, OneHundredTwentyFourOnThirtyInterfaces) {
    RegisterScriptBindings();
    const std::map<QString, QStringList> wrapped = WrappedMethods();
    QStringList all;
    for (const auto& [itf, methods] : wrapped)
        for (const QString& m : methods)
            all << itf + u'.' + m;
    EXPECT_EQ(all.size(), 125) << all.join(u'\n').toStdString();
    // The server interface's ObjectSupports takes its GUID as the interface's text or name
    // (scripts have no GUID record); the layer set's Include of one layer record is wrapped too.
    EXPECT_EQ(wrapped.size(), 30u);
    EXPECT_EQ(wrapped.count(u"IPCB_ServerInterface"_qs), 1u);
    // One of each rule: a record argument, a record result, a layer updated in place, an
    // open array of layer records; each at its interface's own slot.
    const struct {
        const char* Interface;
        const char* Method;
    } samples[] = {
        {"IPCB_Primitive", "BoundingRectangle@109"},
        {"IPCB_Primitive", "GetState_V7Layer@128"},
        {"IPCB_Pad", "SetState_Cache@183"},
        {"IPCB_MechanicalLayerPairs", "FlipLayerV7@11"},
        {"IPCB_LayerSet", "IncludeA@7"},
        {"IPCB_AbstractIterator", "AddFilter_LayerSetA@11"},
        {"IPCB_LayerSetUtils", "FactoryA@5"},
        {"IPCB_GraphicalView", "RenderToDC@9"},
        {"IPCB_LayerStack", "GetState_LayerObject_V7@26"},
        {"IPCB_SystemOptions", "SetState_Com4Parameters@160"},
        {"IPCB_LayerSet", "Include@4"},
    };
    for (const auto& s : samples) {
        const auto found = wrapped.find(QString::fromLatin1(s.Interface));
        ASSERT_NE(found, wrapped.end()) << s.Interface;
        EXPECT_TRUE(found->second.contains(QString::fromLatin1(s.Method))) << s.Interface << '.' << s.Method;
    }
}

} // namespace pcb_method_wrappers_test
