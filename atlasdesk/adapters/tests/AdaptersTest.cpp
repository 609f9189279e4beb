// Adapters: one per object, the failure convention once the object is gone, lifetime,
// the factory's walk to the nearest base, and the parameter and constraint interfaces.
#include <gtest/gtest.h>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/projects/Project.h"
#include "atlasdesk/readers/Constraints.h"

using namespace atlasdesk;

namespace {

// The status that the failing Raw_ calls below are expected to answer. The value lies above the
// signed 32-bit range, so the cast makes it negative, as a failing HRESULT has to be.
constexpr HRESULT cFailed = static_cast<HRESULT>(0x8000FFFFu);

// A model class without a row of its own.
class TSpecialParameter : public TParameter {
    ATLASDESK_MODEL_CLASS(TSpecialParameter, TParameter)
public:
    using TParameter::TParameter;
};

// Counts its references, to see when the adapter that holds it goes.
class TCounted : public TInterfacedObject<IInterface> {};

} // namespace

// Runs in two halves around object.reset(): first the answers of a live object, then the same
// interface once its model object is gone.
TEST(Adapters, OnePerObjectAndTheFailureConventionAfterFree) {
    auto object = std::make_unique<TConnective>(nullptr);
    object->LocationX = 5;
    object->LocationY = 6;
    InterfacePtr<IDMObject> first = ModelObjectInterface<IDMObject>(object.get());
    InterfacePtr<IDMObject> second = ModelObjectInterface<IDMObject>(object.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->DM_LocationString(), u"5,6"_qs);
    EXPECT_EQ(first->DM_ParameterCount(), 0);
    // The list exists by now although it is empty, so the nil for index 3 below comes from an
    // empty list and not from a missing one.
    EXPECT_TRUE(object->HasParameterList());
    EXPECT_EQ(first->DM_Parameters(3).Get(), nullptr) << "a list never filled answers nil";
    EXPECT_EQ(first->DM_OwnerDocument().Get(), nullptr);
    EXPECT_EQ(first->DM_GetVCSProject().Get(), nullptr);
    first->DM_SetVCSProject(nullptr);
    EXPECT_TRUE(first->DM_IsFormulaString(u"=1"_qs));
    object->AddParameter(u"A"_qs, u"1"_qs);
    // Starts as a non-null value, so the nil check below proves that the failing call wrote the
    // output itself.
    IParameter* out = reinterpret_cast<IParameter*>(1);
    // The list now holds one parameter, so index 1 is the first one past the end. Index 3 was
    // answered with nil while the list had never been filled; the same kind of request now fails.
    EXPECT_EQ(first->Raw_DM_Parameters(1, &out), cFailed) << "past the end of a filled list";
    EXPECT_EQ(out, nullptr);

    // Frees the model object while two interfaces still hold its adapter.
    object.reset();
    // The outputs start with recognisable values, to tell a cleared output from an untouched one.
    // On failure the string is emptied, while the number and the address keep what the caller put
    // there.
    QString text = u"kept?"_qs;
    int32_t number = 1234;
    void* address = reinterpret_cast<void*>(77);
    EXPECT_EQ(first->Raw_DM_LocationString(&text), cFailed);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(first->Raw_DM_LocationX(&number), cFailed);
    EXPECT_EQ(number, 1234) << "scalar outputs keep the caller's value";
    EXPECT_EQ(first->Raw_DM_ObjectAdress(&address), cFailed);
    EXPECT_EQ(address, reinterpret_cast<void*>(77));
    // A call without any output reports the freed object too.
    EXPECT_EQ(first->Raw_DM_SetVCSProject(nullptr), cFailed);
}

TEST(Adapters, TheLastReleaseFreesTheAdapter) {
    // This reference is the one counted at the end: storing the object through the adapter adds a
    // second, and deleting the project must bring the count back to 1.
    auto counted = InterfacePtr<IInterface>(new TCounted);
    // A raw pointer, because the project is deleted in the middle of the block while its adapter
    // is still held.
    auto* project = new TProject;
    {
        InterfacePtr<IDMObject> held = ModelObjectInterface<IDMObject>(project);
        held->DM_SetVCSProject(counted);
        EXPECT_EQ(held->DM_GetVCSProject().Get(), counted.Get());
        delete project;
        // The adapter lives on while held; the project released its reference.
        EXPECT_EQ(static_cast<TCounted*>(counted.Get())->RefCount(), 1);
        IAdapter* adapter = nullptr;
        // QueryInterface adds a reference of its own. It has to be released below, or clearing
        // "held" would not be the last release and the adapter would stay alive.
        EXPECT_TRUE(Succeeded(held->QueryInterface(IAdapter::IID, reinterpret_cast<void**>(&adapter))));
        EXPECT_NE(TBaseAdapter::FromAdapterInterface(adapter), nullptr);
        adapter->_Release();
        // Kept purely as an address. The adapter is freed by the next line, so the lookup has to
        // recognise the address without reading what it points to.
        const IAdapter* raw = adapter;
        held = nullptr;
        EXPECT_EQ(TBaseAdapter::FromAdapterInterface(const_cast<IAdapter*>(raw)), nullptr) << "freed";
    }
}

TEST(Adapters, FactoryWalksToTheNearestBase) {
    TConnectiveList list(nullptr);
    EXPECT_FALSE(ModelObjectInterface<IDMObject>(&list));
    // The failed attempt is remembered on the object, even though no adapter came of it.
    EXPECT_TRUE(list.AdapterTried());
    EXPECT_FALSE(ModelObjectInterface<IDMObject>(nullptr));

    TSpecialParameter special(nullptr);
    special.Name = u"Special"_qs;
    InterfacePtr<IParameter> asParameter = ModelObjectInterface<IParameter>(&special);
    ASSERT_TRUE(asParameter) << "the base's adapter serves a class without a row";
    EXPECT_EQ(asParameter->DM_Name(), u"Special"_qs);

    TConstraintGroup group(nullptr);
    group.TargetKind = eIdNet;
    group.TargetId = u"CLK"_qs;
    InterfacePtr<IConstraintGroup> asGroup = ModelObjectInterface<IConstraintGroup>(&group);
    ASSERT_TRUE(asGroup);
    EXPECT_EQ(asGroup->DM_Constraints(0).Get(), nullptr) << "never received a constraint";
    // Added after the group's interface was obtained: the count of 1 below shows that the
    // interface reads the live model and not a copy taken earlier.
    TConstraint* constraint = group.AddConstraint(u"IOSTANDARD"_qs, u"LVCMOS33"_qs);
    EXPECT_EQ(asGroup->DM_TargetKindString(), u"Net"_qs);
    EXPECT_EQ(asGroup->DM_TargetId(), u"CLK"_qs);
    EXPECT_EQ(asGroup->DM_ConstraintCount(), 1);
    InterfacePtr<IConstraint> asConstraint = asGroup->DM_Constraints(0);
    ASSERT_TRUE(asConstraint);
    EXPECT_EQ(asConstraint->DM_Kind(), u"IOSTANDARD"_qs);
    EXPECT_EQ(asConstraint->DM_Data(), u"LVCMOS33"_qs);
    EXPECT_FALSE(Supports<IParameter>(asConstraint.Get())) << "a constraint is no IParameter";
    EXPECT_TRUE(Supports<IDMObject>(asConstraint.Get()));
    IConstraint* past = nullptr;
    // One constraint is in the list, so index 1 is past its end and fails, where index 0 gave nil
    // before the list was ever filled.
    EXPECT_EQ(asGroup->Raw_DM_Constraints(1, &past), cFailed);
    (void)constraint;
}

TEST(Adapters, ParametersAndExternalParameters) {
    TSourceDocument document(nullptr, u"/p/a.SchDoc"_qs);
    // The value "10k" and the raw text "=2*5" differ on purpose, so the checks below can tell
    // which of the two an answer was made from.
    TConnective owner(&document);
    TParameter* p = owner.AddParameterWithFields(u"Value"_qs, u"Alt"_qs, u"10k"_qs, u"=2*5"_qs, u"UID"_qs,
                                                 u"desc"_qs, eParameterKind_Integer, true, true, true, true);
    InterfacePtr<IParameter> asParameter = ModelObjectInterface<IParameter>(p);
    ASSERT_TRUE(asParameter);
    EXPECT_EQ(asParameter->DM_Name(), u"Value"_qs);
    EXPECT_EQ(asParameter->DM_ConfigurationName(), u"Alt"_qs);
    EXPECT_EQ(asParameter->DM_Kind(), eParameterKind_Integer);
    EXPECT_EQ(asParameter->DM_RawText(), u"=2*5"_qs);
    EXPECT_TRUE(asParameter->DM_Visible());
    EXPECT_EQ(asParameter->DM_OriginalOwner().Get(), ModelObjectInterface<IDMObject>(&owner).Get());
    // The descriptor joins the name and the value, not the formula in the raw text.
    EXPECT_EQ(asParameter->DM_ShortDescriptorString(), u"Value=10k"_qs);
    // A parameter added empty has no original owner, although it sits in the owner's list.
    EXPECT_EQ(ModelObjectInterface<IParameter>(owner.AddEmptyParameter())->DM_OriginalOwner().Get(), nullptr);

    // A parameter evaluated with another object as the context of its lookups.
    InterfacePtr<IDMObject> asOwner = ModelObjectInterface<IDMObject>(&owner);
    // The formula "=2*5" is evaluated to 10; the stored value "10k" plays no part.
    EXPECT_EQ(asOwner->DM_CalculateParameterValue(asParameter), u"10"_qs);
    // Only live parameters of this module are followed.
    class TForeign : public TInterfacedObject<IInterface> {};
    QString result = u"x"_qs;
    // The pointer is no IParameter at all, so the call has to reject it by its address before
    // using any parameter method on it. The temporary InterfacePtr lives to the end of the full
    // expression and so keeps the object alive during the call.
    EXPECT_EQ(asOwner->Raw_DM_CalculateParameterValue(reinterpret_cast<IParameter*>(static_cast<IInterface*>(
                                                          InterfacePtr<IInterface>(new TForeign).Get())),
                                                      &result),
              cFailed);
    EXPECT_TRUE(result.isEmpty());
    // The way back from an interface to its model object. A base class such as TConnective is
    // accepted as the expected class; an unrelated one gives null.
    EXPECT_EQ(ModelObjectFromInterface<TConnective>(asParameter.Get()), p);
    EXPECT_EQ(ModelObjectFromInterface<TProject>(asParameter.Get()), nullptr) << "not of the class expected";

    TExternalParameter external(nullptr);
    external.Section = u"S"_qs;
    external.Name = u"N"_qs;
    InterfacePtr<IExternalParameter> asExternal = ModelObjectInterface<IExternalParameter>(&external);
    ASSERT_TRUE(asExternal);
    // Text outside ASCII has to survive the way in and out unchanged.
    asExternal->DM_SetValue(u"Grüße"_qs);
    EXPECT_EQ(asExternal->DM_GetValue(), u"Grüße"_qs);
    EXPECT_EQ(asExternal->DM_GetSection() + asExternal->DM_GetName(), u"SN"_qs);
    EXPECT_FALSE(Supports<IDMObject>(asExternal.Get()));
}
