// Rules as IRule, rooms as IRoom, wire lines as ILine and VHDL entities as IVHDLEntity.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"
#include "atlasdesk/model/DesignIntent.h"

namespace atlasdesk {

// The adapter of a model class whose object every read goes through Of().
template <class TImpl, class TModel>
class TModelAdapterT : public TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<TImpl>> {
public:
    explicit TModelAdapterT(TModel* AObject)
        : TInterfacedExtends<TConnectiveAdapter, TDMObjectBody<TImpl>>(AObject) {}

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
    TModel& Of() { return static_cast<TModel&>(Model()); }
};

class TRuleAdapter : public TModelAdapterT<IRuleImpl, TLogicalRule> {
public:
    using TModelAdapterT::TModelAdapterT;
    int32_t DM_RuleKind() override { return Of().RuleKind; }
    QString DM_Scope1Expression() override { return Of().Scope1Expression; }
    QString DM_Scope2Expression() override { return Of().Scope2Expression; }
    int32_t DM_MaxWidth() override { return Of().MaxWidth; }
    int32_t DM_MinWidth() override { return Of().MinWidth; }
    int32_t DM_PreferedWidth() override { return Of().PreferedWidth; }
    int32_t DM_ViaHole() override { return Of().ViaHole; }
    int32_t DM_ViaWidth() override { return Of().ViaWidth; }
    int32_t DM_MinViaHole() override { return Of().MinViaHole; }
    int32_t DM_MaxViaHole() override { return Of().MaxViaHole; }
    int32_t DM_MinViaWidth() override { return Of().MinViaWidth; }
    int32_t DM_MaxViaWidth() override { return Of().MaxViaWidth; }
    int32_t DM_ViaStyle() override { return Of().ViaStyle; }
    int32_t DM_Topology() override { return Of().Topology; }
    int32_t DM_Priority() override { return Of().Priority; }
    // 0 for a layer outside 1 to 32.
    int32_t DM_RoutingLayers(int32_t IndexLayer) override { return Of().RoutingLayer(IndexLayer); }
    QString DM_Attributes() override { return Of().Attributes; }
    QString DM_Description() override { return Of().Description; }
    QString DM_RuleName() override { return Of().RuleName; }
    QString DM_UniqueId() override { return Of().UniqueId; }
};

// The corners of a room or a line.
template <class TImpl, class TModel> class TCornersAdapterT : public TModelAdapterT<TImpl, TModel> {
public:
    using TModelAdapterT<TImpl, TModel>::TModelAdapterT;
    int32_t DM_LX() override { return this->Of().LX; }
    int32_t DM_LY() override { return this->Of().LY; }
    int32_t DM_HX() override { return this->Of().HX; }
    int32_t DM_HY() override { return this->Of().HY; }
};

class TRoomAdapter : public TCornersAdapterT<IRoomImpl, TRoom> {
public:
    using TCornersAdapterT::TCornersAdapterT;
    QString DM_RoomName() override { return Of().RoomName; }
    QString DM_Scope1Expression() override { return Of().Scope1Expression; }
    int32_t DM_Layer() override { return Of().Layer; }
};

class TSpatialLineAdapter : public TCornersAdapterT<ILineImpl, TSpatialLine> {
public:
    using TCornersAdapterT::TCornersAdapterT;
    bool DM_IsInferredFromHarness() override { return Of().InferredFromHarness; }
};

class TVHDLEntityAdapter : public TModelAdapterT<IVHDLEntityImpl, TVHDLEntity> {
public:
    using TModelAdapterT::TModelAdapterT;
    QString DM_Name() override { return Of().Name; }
};

} // namespace atlasdesk
