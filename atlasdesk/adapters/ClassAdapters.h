// Classes of design objects as IObjectClass; a differential pair also as IDifferentialPair.
// The member count counts member objects, the member names are read by index.
#pragma once

#include "atlasdesk/adapters/ConnectiveAdapter.h"
#include "atlasdesk/model/DifferentialPairs.h"
#include "platform/Exception.h"

namespace atlasdesk {

template <class TImpl> class TObjectClassBody : public TDMObjectBody<TImpl> {
public:
    QString DM_Name() override { return Class().Name; }
    int32_t DM_MemberCount() override { return Class().GetMemberCount(); }
    // An index outside the names fails.
    QString DM_Members(int32_t Index) override {
        const QStringList& names = Class().MemberNames;
        if (Index < 0 || Index >= names.size())
            throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
        return names[Index];
    }

protected:
    ~TObjectClassBody() = default;
    TLogicalClass& Class() { return static_cast<TLogicalClass&>(this->Model()); }
};

template <class TImpl>
class TObjectClassAdapterT : public TInterfacedExtends<TConnectiveAdapter, TObjectClassBody<TImpl>> {
public:
    explicit TObjectClassAdapterT(TLogicalClass* AObject)
        : TInterfacedExtends<TConnectiveAdapter, TObjectClassBody<TImpl>>(AObject) {}

protected:
    TConnective& Model() override { return TConnectiveAdapter::Model(); }
};

using TObjectClassAdapter = TObjectClassAdapterT<IObjectClassImpl>;
using TDifferentialPairAdapter = TObjectClassAdapterT<IDifferentialPairImpl>;

} // namespace atlasdesk
