/*
 * Exercises GUID parsing, interface queries, reference counting and safecall error passing on a
 * few small animal classes. InterfacePtr, Supports and QueryInterfacePtr move between the
 * interfaces of one object, while liveDogs shows when a counted object dies. The safecall tests
 * work with one failure text per thread: SafecallInvoke turns an exception into a status and
 * records its text, and SafecallCheck or TakeErrorInfo takes that text away again. Tests that
 * depend on no text being left therefore clear it first.
 */
#include <thread>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/Interfaces.h"
#include "platform/Safecall.h"

namespace {

class IAnimal : public IInterface {
public:
    // The four IIDs here differ only in their last digit, 5 to 8, so a comparison of less than the
    // whole GUID would mix them up. Being constexpr, they are parsed at compile time.
    static constexpr TGUID IID = TGUID::Parse("{11111111-2222-3333-4444-555555555555}");
    using Interface = IAnimal;
    using Parent = IInterface;
    virtual int Legs() = 0;
};

// TDog lists only IDog but is expected to answer for IAnimal too, which makes the Parent chain
// matter: IDog, IAnimal, IInterface.
class IDog : public IAnimal {
public:
    static constexpr TGUID IID = TGUID::Parse("{11111111-2222-3333-4444-555555555556}");
    using Interface = IDog;
    using Parent = IAnimal;
    virtual QString Bark() = 0;
};

class IPet : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{11111111-2222-3333-4444-555555555557}");
    using Interface = IPet;
    using Parent = IInterface;
    virtual QString Name() = 0;
};

// Implemented by none of the classes below, so a query for it has to fail.
class IUnrelated : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{11111111-2222-3333-4444-555555555558}");
    using Interface = IUnrelated;
    using Parent = IInterface;
};

// Counts TPetDog objects as well, because the TDog constructor and destructor run for them. Tests
// compare it with absolute values, so a dog leaked by one test would also fail later ones.
int liveDogs = 0;

class TDog : public TInterfacedObject<IDog> {
public:
    TDog() { ++liveDogs; }
    ~TDog() override { --liveDogs; }
    int Legs() override { return 4; }
    QString Bark() override { return QStringLiteral("woof"); }
};

class TPetDog : public TInterfacedExtends<TDog, IPet> {
public:
    QString Name() override { return QStringLiteral("Rex"); }
};

// Created on the stack below, so releasing a reference must not delete it.
class TStatue : public TNonRefCountedObject<IAnimal> {
public:
    int Legs() override { return 0; }
};

} // namespace

TEST(Guid, RoundTripsThroughText) {
    const TGUID g = TGUID::Parse("{4C11EF71-6297-4E2B-90D1-7F5F1A9E2ADE}");
    EXPECT_EQ(g.ToString(), QStringLiteral("{4C11EF71-6297-4E2B-90D1-7F5F1A9E2ADE}"));
    // Lower-case digits parse to the same GUID, although ToString writes upper case.
    EXPECT_EQ(TGUID::FromString(QStringLiteral("{4c11ef71-6297-4e2b-90d1-7f5f1a9e2ade}")), g);
    EXPECT_EQ(g.D1, 0x4C11EF71u);
    EXPECT_EQ(g.D4[7], 0xDE);
}

TEST(Guid, RejectsMalformedText) {
    // The fifth text drops the last dash and adds a digit, so its length is still right and only
    // the dash check can refuse it.
    for (const char* bad :
         {"", "{}", "4C11EF71-6297-4E2B-90D1-7F5F1A9E2ADE", "{4C11EF71-6297-4E2B-90D1-7F5F1A9E2ADG}",
          "{4C11EF71-6297-4E2B-90D17F5F1A9E2ADE0}", "{4C11EF71-6297-4E2B-90D1-7F5F1A9E2ADE}x"}) {
        EXPECT_THROW(TGUID::FromString(QString::fromLatin1(bad)), EConvertError) << bad;
    }
}

TEST(Interfaces, QueryAnswersOwnAndParentInterfacesOnly) {
    InterfacePtr<IDog> dog(new TDog);
    InterfacePtr<IAnimal> animal;
    ASSERT_TRUE(Supports(dog, animal));
    EXPECT_EQ(animal->Legs(), 4);
    EXPECT_TRUE(Supports<IInterface>(dog.Get()));
    EXPECT_FALSE(Supports<IPet>(dog.Get()));
    EXPECT_FALSE(Supports<IUnrelated>(dog.Get()));
}

TEST(Interfaces, LastReferenceFreesTheObject) {
    {
        InterfacePtr<IDog> dog(new TDog);
        // Takes a second reference, which alone keeps the dog alive after dog.Reset().
        InterfacePtr<IAnimal> animal = QueryInterfacePtr<IAnimal>(dog.Get());
        dog.Reset();
        EXPECT_EQ(liveDogs, 1);
    }
    EXPECT_EQ(liveDogs, 0);
}

TEST(Interfaces, ExtendedClassAnswersBothSetsAndCountsOnce) {
    {
        InterfacePtr<IPet> pet(new TPetDog);
        InterfacePtr<IDog> dog;
        ASSERT_TRUE(Supports(pet, dog));
        EXPECT_EQ(dog->Bark(), QStringLiteral("woof"));
        InterfacePtr<IPet> back;
        ASSERT_TRUE(Supports(dog, back));
        EXPECT_EQ(back->Name(), QStringLiteral("Rex"));
        // Going from IPet to IDog and back ends at the same pointer.
        EXPECT_EQ(back.Get(), pet.Get());
    }
    // Three pointers of two interface types shared one count; a count per interface would free the
    // dog too early or not at all.
    EXPECT_EQ(liveDogs, 0);
}

TEST(Interfaces, NonCountedObjectReportsZeroAndIsNotFreed) {
    TStatue statue;
    EXPECT_EQ(statue._AddRef(), 0);
    EXPECT_EQ(statue._Release(), 0);
    { InterfacePtr<IAnimal> a(&statue); }
    EXPECT_EQ(statue.Legs(), 0);
}

TEST(Interfaces, SafecallCheckRaisesOnFailure) {
    // No failure text left by an earlier failure: the status alone is what is said.
    ClearErrorInfo();
    EXPECT_NO_THROW(SafecallCheck(S_OK));
    try {
        SafecallCheck(E_UNEXPECTED);
        FAIL();
    } catch (const ESafecallException& e) {
        EXPECT_EQ(e.Status(), E_UNEXPECTED);
        // With no text recorded, the message falls back to the status in hexadecimal.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("0x8000FFFF")));
    }
}

// The implementation's failure text travels with the status to the check that raises it;
// a call that succeeds, or fails before it runs, leaves no older text to be read.
TEST(Interfaces, FailureTextTravelsWithTheStatus) {
    ClearErrorInfo();
    int value = 0;
    EXPECT_EQ(SafecallInvoke(
                  E_FAIL, [] { throw Exception(QStringLiteral("Width must be 1 or more")); }, &value),
              E_FAIL);
    try {
        SafecallCheck(E_FAIL);
        FAIL();
    } catch (const ESafecallException& e) {
        EXPECT_EQ(e.Status(), E_FAIL);
        EXPECT_EQ(e.ErrorText(), QStringLiteral("Width must be 1 or more"));
        EXPECT_EQ(e.Message(), QStringLiteral("Width must be 1 or more")) << "what a user is shown";
    }
    EXPECT_EQ(TakeErrorInfo(), QString());
    // A failure passed on from a further call keeps that call's text.
    EXPECT_EQ(SafecallInvoke(E_UNEXPECTED,
                             [] {
                                 // The inner call records "inner" and its status is ignored; the
                                 // check then raises that text again, and the outer call stores it
                                 // under its own status, E_UNEXPECTED.
                                 SafecallInvoke(E_FAIL, [] { throw Exception(QStringLiteral("inner")); });
                                 SafecallCheck(E_FAIL);
                             }),
              E_UNEXPECTED);
    EXPECT_EQ(TakeErrorInfo(), QStringLiteral("inner"));
    const struct {
        const char* Name;
        HRESULT (*Call)();
    } cleared[] = {
        {"a call that succeeds", [] { return SafecallInvoke(E_FAIL, [] {}); }},
        {"a missing out-parameter",
         [] {
             return SafecallInvoke(
                 E_FAIL, [] {}, static_cast<int*>(nullptr));
         }},
    };
    for (const auto& c : cleared) {
        SCOPED_TRACE(c.Name);
        // Planted so that an empty result afterwards proves the call cleared it.
        SetErrorInfo(QStringLiteral("stale"));
        c.Call();
        EXPECT_EQ(TakeErrorInfo(), QString());
    }
}

// A call at a thread's end, after the thread's record went (the main thread's goes at exit,
// before the static objects of the modules still loaded), passes its status and keeps no
// text.
TEST(Interfaces, ACallAfterTheThreadsRecordWentKeepsNoText) {
    // These start with values other than the expected ones, so a destructor that did not run would
    // be noticed.
    HRESULT succeeded = E_FAIL;
    HRESULT failed = S_OK;
    QString taken = QStringLiteral("unset");
    std::thread([&] {
        // Made before the record, so destroyed after it.
        struct TLateCaller {
            HRESULT& Succeeded;
            HRESULT& Failed;
            QString& Taken;
            ~TLateCaller() {
                Succeeded = SafecallInvoke(E_FAIL, [] {});
                Failed = SafecallInvoke(E_FAIL, [] { throw Exception(QString::fromLatin1("late")); });
                Taken = TakeErrorInfo();
            }
        };
        // Must stay ahead of SetErrorInfo: thread-local objects are destroyed in reverse order of
        // construction. The destructor runs before join returns, so the results can be read
        // without a lock.
        thread_local TLateCaller late{succeeded, failed, taken};
        (void)late;
        // A text of its own on the heap, as a failure's message is.
        SetErrorInfo(QString::fromLatin1("while the thread runs"));
    }).join();
    EXPECT_EQ(succeeded, S_OK);
    EXPECT_EQ(failed, E_FAIL);
    EXPECT_EQ(taken, QString());
}
