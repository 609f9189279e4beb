// Model objects of a schematic editor for the Model Manager's tests: implementations that
// replicate and count the live ones, components that record what goes in and out, and the
// editor's server that makes new implementations and destroys free ones.
#pragma once

#include <vector>

#include <QStringList>

#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/SchServerInterfacesStubs.h"
#include "testing/DesignBuilder.h"
#include "testing/fakes/editors/FakeEditorServers.h"

namespace testing_support {

class TModelLink : public TInterfacedObject<ISch_ModelDatafileLinkStub> {
public:
    TModelLink(const QString& ALocation)
        : Location(ALocation) {}
    QString GetState_EntityName() override { return EntityName; }
    QString GetState_Location() override { return Location; }
    QString GetState_FileKind() override { return FileKind; }
    void SetState_Location(const QString& AValue) override { Location = AValue; }
    QString EntityName, Location, FileKind = QStringLiteral("PCBLIB");
};

// A model object of the editor; every one alive is counted.
class TModelObject : public TInterfacedObject<ISch_ImplementationStub> {
public:
    static inline int Live = 0;
    TModelObject(const QString& AName, const QString& AType, const QString& ALocation, bool ACurrent)
        : Name(AName)
        , Type(AType)
        , Current(ACurrent) {
        ++Live;
        if (!ALocation.isEmpty()) {
            Links.push_back(InterfacePtr<TModelLink>(new TModelLink(ALocation)));
            Links.back()->EntityName = AName;
        }
    }
    ~TModelObject() override { --Live; }
    uintptr_t I_ObjectAddress() override { return reinterpret_cast<uintptr_t>(this); }
    InterfacePtr<ISch_BasicContainer> Replicate() override {
        auto* copy = new TModelObject(Name, Type, QString(), Current);
        copy->UseLibrary = UseLibrary;
        for (const auto& link : Links)
            copy->AddDataFileLink(link->EntityName, link->Location, link->FileKind);
        return InterfacePtr<ISch_BasicContainer>(static_cast<ISch_BasicContainer*>(copy));
    }
    void SetState_ModelName(const QString& AValue) override { Name = AValue; }
    void SetState_ModelType(const QString& AValue) override { Type = AValue; }
    void ClearAllDatafileLinks() override { Links.clear(); }
    void AddDataFileLink(const QString& AEntityName, const QString& ALocation,
                         const QString& AFileKind) override {
        Links.push_back(InterfacePtr<TModelLink>(new TModelLink(ALocation)));
        Links.back()->EntityName = AEntityName;
        Links.back()->FileKind = AFileKind;
    }
    QString GetState_ModelName() override { return Name; }
    QString GetState_Description() override { return QString(); }
    QString GetState_MapAsString() override { return QString(); }
    InterfacePtr<ISch_Iterator> SchIterator_Create() override { return nullptr; }
    QString GetState_ModelType() override { return Type; }
    bool GetState_IsCurrent() override { return Current; }
    void SetState_IsCurrent(bool AValue) override { Current = AValue; }
    bool GetState_UseComponentLibrary() override { return UseLibrary; }
    void SetState_UseComponentLibrary(bool AValue) override { UseLibrary = AValue; }
    int32_t GetState_DatafileLinkCount() override { return int32_t(Links.size()); }
    InterfacePtr<ISch_ModelDatafileLink> GetState_SchDatafileLink(int32_t I) override {
        return Links.at(size_t(I)).Get();
    }
    QString Name, Type;
    bool Current, UseLibrary = false;
    std::vector<InterfacePtr<TModelLink>> Links;
};

// A schematic component that records what is put into it and taken out again.
class TModelComponent : public TInterfacedObject<ISch_ComponentStub> {
public:
    void AddSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        Calls << QStringLiteral("add %1").arg(AObject ? AObject->I_ObjectAddress() : 0);
    }
    void RemoveSchObject(const InterfacePtr<ISch_BasicContainer>& AObject) override {
        Calls << QStringLiteral("remove %1").arg(AObject ? AObject->I_ObjectAddress() : 0);
    }
    QStringList Calls;
};

// The editor's server: new implementations are model objects (object kind 44, the others
// are not made); every free object destroyed is recorded by its address.
class TModelServer : public fake_editors::TFakeModuleT<ISch_ServerInterfaceStub> {
public:
    TModelServer()
        : TFakeModuleT(QStringLiteral("SCH")) {}
    InterfacePtr<ISch_BasicContainer> SchObjectFactory(int32_t AObjectId, int32_t) override {
        if (AObjectId != 44) return nullptr;
        return InterfacePtr<ISch_BasicContainer>(
            static_cast<ISch_BasicContainer*>(new TModelObject(QString(), QString(), QString(), false)));
    }
    void DestroySchObject(InterfacePtr<ISch_BasicContainer>& AObject) override {
        if (AObject) Destroyed.push_back(AObject->I_ObjectAddress());
        AObject = nullptr;
    }
    std::vector<uintptr_t> Destroyed;
};

// Components on "Main.SchDoc" with their models, as the editor would give them; the
// editor's server runs for as long as the design lives.
class TImplementationDesign {
public:
    TImplementationDesign() {
        Client->Serve(QStringLiteral("SCH"), Server.Get());
        SetClient(Client.Get());
    }
    ~TImplementationDesign() { SetClient(nullptr); }
    TImplementationDesign(const TImplementationDesign&) = delete;
    TImplementationDesign& operator=(const TImplementationDesign&) = delete;

    // A component whose one part has the models "DIP14:PCBLIB@A.PcbLib", the first of each
    // type current. Without a schematic component the part is read-only.
    atlasdesk::TFullComponent& Add(const QString& Designator, const QStringList& Models, bool Selected = true,
                                   bool Schematic = true) {
        atlasdesk::TFullComponent& component =
            Design.FullComponent(Design.Sheet(QStringLiteral("Main.SchDoc")), Designator, Designator);
        atlasdesk::TPart& part = *component.SubPart(0);
        part.Selected = Selected;
        part.AssignedDesignator = Designator;
        if (Schematic) {
            InterfacePtr<TModelComponent> sch(new TModelComponent);
            part.SCHObjectHandle =
                InterfacePtr<IInterface>(static_cast<IInterface*>(static_cast<ISch_Component*>(sch.Get())));
            FSch.push_back(sch);
        }
        QStringList types;
        for (const QString& model : Models) {
            const QString type = model.section(u'@', 0, 0).section(u':', 1);
            InterfacePtr<TModelObject> object(new TModelObject(
                model.section(u':', 0, 0), type, model.section(u'@', 1), !types.contains(type)));
            types << type;
            part.AddImplementation(object.Get());
        }
        All.push_back(&component);
        return component;
    }

    InterfacePtr<TModelServer> Server{new TModelServer};
    InterfacePtr<fake_editors::TFakeEditorClient> Client{new fake_editors::TFakeEditorClient};
    TDesignBuilder Design;
    std::vector<InterfacePtr<TModelComponent>> FSch;
    std::vector<atlasdesk::TFullComponent*> All;
};

} // namespace testing_support
