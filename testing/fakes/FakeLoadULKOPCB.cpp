// Stands in for the Ulko board loader, server "LoadULKOPCB": it opens a netlist file as
// the netlist, design, components, nets and net classes its reader takes. The file holds
// that structure as JSON:
//   {"components": [{"line": 3, "designator": "U1", "libraryReference": "7400",
//                    "partType": "7400", "attributes": {"Description": "Quad NAND"}}],
//    "nets": [{"line": 9, "name": "GND", "nodes": [{"line": 10, "designator": "U1", "pin": "7"}]}],
//    "classes": [{"line": 20, "name": "POWER", "members": ["GND", "VCC"]}],
//    "fail": "Design"}
// A file that is no JSON object opens as no netlist; one that is opens as a design of
// kind 2 too, so that the kind of the file is an Ulko netlist. "fail" names an operation ("Design",
// "Components", "Nets", "Classes") that fails with a status. Every netlist opened and
// handed back is counted (FakeLoadULKOPCB_Counts: "opened released").
#include <optional>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/Exception.h"
#include "rtl/idl/PluginUnitInterfaces.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"

namespace {

int gOpened = 0;
int gReleased = 0;
QByteArray gCountsText;

class TFailure {
public:
    explicit TFailure(QString AFail)
        : Fail(std::move(AFail)) {}
    void Check(const char* Operation) const {
        if (Fail == QLatin1String(Operation))
            throw Exception(QStringLiteral("The loader failed in %1").arg(QLatin1String(Operation)));
    }
    QString Fail;
};

class TAttribute : public TInterfacedObject<IUlkoAttributeImpl> {
public:
    explicit TAttribute(QString AValue)
        : FValue(std::move(AValue)) {}
    QString GetValue() override { return FValue; }

private:
    QString FValue;
};

class TComponent : public TInterfacedObject<IUlkoComponentImpl> {
public:
    explicit TComponent(QJsonObject AObject)
        : F(std::move(AObject)) {}
    int32_t GetLineNumber() override { return F.value("line").toInt(); }
    QString GetDesignator() override { return F.value("designator").toString(); }
    QString GetLibraryReference() override { return F.value("libraryReference").toString(); }
    QString GetPartType() override { return F.value("partType").toString(); }
    InterfacePtr<IUlkoAttribute> GetAttributeByName(const QString& Name) override {
        const QJsonObject attributes = F.value("attributes").toObject();
        if (!attributes.contains(Name)) return nullptr;
        return InterfacePtr<IUlkoAttribute>(new TAttribute(attributes.value(Name).toString()));
    }

private:
    QJsonObject F;
};

class TNode : public TInterfacedObject<IUlkoNodeImpl> {
public:
    explicit TNode(QJsonObject AObject)
        : F(std::move(AObject)) {}
    int32_t GetLineNumber() override { return F.value("line").toInt(); }
    QString GetDesignator() override { return F.value("designator").toString(); }
    QString GetPinText() override { return F.value("pin").toString(); }

private:
    QJsonObject F;
};

class TNet : public TInterfacedObject<IUlkoNetImpl> {
public:
    explicit TNet(QJsonObject AObject)
        : F(std::move(AObject)) {}
    int32_t GetLineNumber() override { return F.value("line").toInt(); }
    QString GetName() override { return F.value("name").toString(); }
    int32_t GetNodeCount() override { return int32_t(F.value("nodes").toArray().size()); }
    InterfacePtr<IUlkoNode> GetNode(int32_t Index) override {
        return InterfacePtr<IUlkoNode>(new TNode(F.value("nodes").toArray().at(Index).toObject()));
    }

private:
    QJsonObject F;
};

class TNetClass : public TInterfacedObject<IUlkoNetClassImpl> {
public:
    explicit TNetClass(QJsonObject AObject)
        : F(std::move(AObject)) {}
    int32_t GetLineNumber() override { return F.value("line").toInt(); }
    QString GetName() override { return F.value("name").toString(); }
    int32_t GetMemberCount() override { return int32_t(F.value("members").toArray().size()); }
    QString GetMemberName(int32_t Index) override {
        return F.value("members").toArray().at(Index).toString();
    }

private:
    QJsonObject F;
};

class TDesign : public TInterfacedObject<IUlkoDesignImpl> {
public:
    explicit TDesign(QJsonObject AObject)
        : F(std::move(AObject))
        , FFailure(F.value("fail").toString()) {}
    int32_t GetComponentCount() override {
        FFailure.Check("Components");
        return int32_t(F.value("components").toArray().size());
    }
    InterfacePtr<IUlkoComponent> GetComponent(int32_t Index) override {
        return InterfacePtr<IUlkoComponent>(
            new TComponent(F.value("components").toArray().at(Index).toObject()));
    }
    int32_t GetNetCount() override {
        FFailure.Check("Nets");
        return int32_t(F.value("nets").toArray().size());
    }
    InterfacePtr<IUlkoNet> GetNet(int32_t Index) override {
        return InterfacePtr<IUlkoNet>(new TNet(F.value("nets").toArray().at(Index).toObject()));
    }
    int32_t GetNetClassCount() override {
        FFailure.Check("Classes");
        return int32_t(F.value("classes").toArray().size());
    }
    InterfacePtr<IUlkoNetClass> GetNetClass(int32_t Index) override {
        return InterfacePtr<IUlkoNetClass>(new TNetClass(F.value("classes").toArray().at(Index).toObject()));
    }

private:
    QJsonObject F;
    TFailure FFailure;
};

class TNetlist : public TInterfacedObject<IUlkoNetlistImpl> {
public:
    explicit TNetlist(QJsonObject AObject)
        : F(std::move(AObject)) {}
    InterfacePtr<IUlkoDesign> GetDesign() override {
        TFailure(F.value("fail").toString()).Check("Design");
        if (F.value("noDesign").toBool()) return nullptr;
        return InterfacePtr<IUlkoDesign>(new TDesign(F));
    }

private:
    QJsonObject F;
};

std::optional<QJsonObject> ReadNetlist(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
    if (!json.isObject()) return std::nullopt;
    return json.object();
}

class TLoaderModule : public TInterfacedExtends<TServerModule, IUlkoPcbLoaderImpl> {
public:
    explicit TLoaderModule(const InterfacePtr<IClient>& AClient)
        : TInterfacedExtends(AClient, QStringLiteral("LoadULKOPCB")) {}

    // A netlist file opens as a design of kind 2 (an Ulko netlist); other files as nothing.
    InterfacePtr<IInterface> OpenDesign(const QString& FileName) override {
        if (!ReadNetlist(FileName)) return nullptr;
        return InterfacePtr<IInterface>(new TInterfacedObject<IInterface>);
    }
    int32_t GetDesignKind(const InterfacePtr<IInterface>& Design) override { return Design ? 2 : 0; }
    void ReleaseDesign(const InterfacePtr<IInterface>&) override {}

    InterfacePtr<IUlkoNetlist> OpenNetlist(const QString& FileName) override {
        std::optional<QJsonObject> netlist = ReadNetlist(FileName);
        if (!netlist) return nullptr;
        ++gOpened;
        return InterfacePtr<IUlkoNetlist>(new TNetlist(*netlist));
    }
    void ReleaseNetlist(const InterfacePtr<IUlkoNetlist>& Netlist) override {
        if (Netlist) ++gReleased;
    }
};

} // namespace

RACKMERE_EXPORT HRESULT ServerFactory(IClient* AClient, IServerModule** AServerModule) {
    if (!AServerModule) return E_POINTER;
    *AServerModule = nullptr;
    return ServerFactoryInvoke<TLoaderModule>(AClient, AServerModule);
}

RACKMERE_EXPORT const char* FakeLoadULKOPCB_Counts() {
    gCountsText = QByteArray::number(gOpened) + ' ' + QByteArray::number(gReleased);
    return gCountsText.constData();
}
