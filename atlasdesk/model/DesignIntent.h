// The design intent a compiled document carries besides its nets and parts: design rules,
// classes of nets, components and channels, rooms, the wire lines of spatial analysis and
// VHDL entities.
#pragma once

#include <array>

#include "atlasdesk/model/DifferentialPairs.h"

namespace atlasdesk {

class TLogicalRule : public TConnective {
    ATLASDESK_MODEL_CLASS(TLogicalRule, TConnective)
public:
    TLogicalRule(TSourceDocument* AOwner, uint8_t ARuleKind);
    ~TLogicalRule() override { DetachAdapter(); }

    uint8_t RuleKind;
    QString Scope1Expression = QStringLiteral("All");
    QString Scope2Expression = QStringLiteral("All");
    QString Attributes;
    QString Description;
    QString RuleName;
    QString UniqueId;
    int32_t MaxWidth = 0, MinWidth = 0, PreferedWidth = 0, ViaHole = 0, ViaWidth = 0, MinViaHole = 0,
            MaxViaHole = 0, MinViaWidth = 0, MaxViaWidth = 0;
    uint8_t ViaStyle = 3;
    uint8_t Topology = 0;
    uint8_t Priority = 0;
    // Layers 1 to 32.
    std::array<uint8_t, 32> RoutingLayers{};
    bool DefinedByLogicalDocument = false;
    // Off for a rule its source holds but does not apply.
    bool Enabled = true;

    std::unique_ptr<TLogicalRule> Clone(TSourceDocument* AOwner) const;
    // "SHORTEST" 0 ... "STAR POINT" 6, any other text 0.
    void SetTopologyFromText(const QString& Text);
    // "HIGHEST" 1 ... "LOWEST" 5; any other text keeps the priority.
    void SetPriorityFromText(const QString& Text);
    // A signal layer (1 to 32) becomes the only routing layer; other texts change nothing.
    void SetRoutingLayerFromText(const QString& Text);
    bool HasRoutingLayers() const;
    // The value of a layer 1 to 32; 0 for any other number.
    uint8_t RoutingLayer(int32_t Layer) const;
    QString GetLongDescriptor() override { return Description.left(255); }
};

class TChannelClass : public TLogicalClass {
    ATLASDESK_MODEL_CLASS(TChannelClass, TLogicalClass)
public:
    explicit TChannelClass(TSourceDocument* AOwner);
    QString GetLongDescriptor() override { return QStringLiteral("Channel Class [") + Name + u']'; }
};

class TRoom;

class TComponentClass : public TLogicalClass {
    ATLASDESK_MODEL_CLASS(TComponentClass, TLogicalClass)
public:
    explicit TComponentClass(TSourceDocument* AOwner);
    TRoom* Room = nullptr;
};

class TNetClass : public TLogicalClass {
    ATLASDESK_MODEL_CLASS(TNetClass, TLogicalClass)
public:
    explicit TNetClass(TSourceDocument* AOwner);
    QString GetScopeExpression() override {
        return QStringLiteral("InNetClass('") + Name + QStringLiteral("')");
    }
};

class TRoom : public TConnective {
    ATLASDESK_MODEL_CLASS(TRoom, TConnective)
public:
    explicit TRoom(TSourceDocument* AOwner);
    ~TRoom() override { DetachAdapter(); }
    int32_t LX = 0, LY = 0, HX = 20000000, HY = 10000000;
    QString RoomName;
    QString Scope1Expression;
    uint8_t Layer = 1;
    QString GetLongDescriptor() override;
    void AddPropertiesToTree(TXPTreeList* Tree) override;
};

class TSpatialLine : public TConnective {
    ATLASDESK_MODEL_CLASS(TSpatialLine, TConnective)
public:
    explicit TSpatialLine(TSourceDocument* AOwner);
    ~TSpatialLine() override { DetachAdapter(); }
    int32_t LX = 0, LY = 0, HX = 0, HY = 0;
    uint8_t ReaderFlag = 0;
    bool InferredFromHarness = false;
    std::unique_ptr<TSpatialLine> Clone(TSourceDocument* AOwner) const;
    QString GetLongDescriptor() override;
};

class TVHDLEntity : public TConnective {
    ATLASDESK_MODEL_CLASS(TVHDLEntity, TConnective)
public:
    explicit TVHDLEntity(TSourceDocument* AOwner);
    ~TVHDLEntity() override { DetachAdapter(); }
    QString Name;
    QString AlternateName;
    std::unique_ptr<TVHDLEntity> Clone(TSourceDocument* AOwner) const;
    QString GetLongDescriptor() override { return Name; }
};

// "NoLayer", "TopLayer", "MidLayer1" ... "ViaHoleLayer"; empty past the last.
QString PCBLayerName(int32_t Layer);

// The orders of a document's design intent lists, by name without regard to case and with
// digit runs by value; each answers 0 when either object is nil.
// Rules: kind, then unique id, attributes, name, both scopes and description.
int CompareRules(TAbstractObject* R, TAbstractObject* S);
int CompareEntityNames(TAbstractObject* E, TAbstractObject* F);
int CompareRoomNames(TAbstractObject* R, TAbstractObject* S);
// Component, net and channel classes and differential pairs.
int CompareClassNames(TAbstractObject* C, TAbstractObject* D);

} // namespace atlasdesk
