#include <gtest/gtest.h>

#include "rtl/binding/Rt_ProcessCall.h"

TEST(ProcessCall, ReadsTheCallersBufferOnceWithinItsCapacity) {
    const struct {
        const char* text;
        int32_t capacity;
        const char* parameters; // null: the buffer is refused
    } cases[] = {{"A=1|B= x ", 10, "A=1|B=x"},
                 {"A=1", 0, "A=1"}, // no capacity: read to the terminator, no answer fits
                 {"A=1", -5, "A=1"},
                 {"A=12", 4, nullptr}, // no terminator within the capacity
                 {"", 1, ""}};
    for (const auto& c : cases) {
        QByteArray buffer(c.text, qsizetype(qstrlen(c.text)) + 1);
        if (!c.parameters) {
            EXPECT_THROW(TProcessCall::FromBuffer(QStringLiteral("P"), buffer.data(), c.capacity),
                         EParameterError)
                << c.text;
            continue;
        }
        const auto call = TProcessCall::FromBuffer(QStringLiteral("P"), buffer.data(), c.capacity);
        EXPECT_EQ(call->Parameters().GetState_ToString(), QString::fromUtf8(c.parameters)) << c.text;
        EXPECT_EQ(call->GetCapacity(), c.capacity);
    }
    EXPECT_EQ(TProcessCall::FromBuffer(QStringLiteral("P"), nullptr, 8)->GetParameterCount(), 0);
}

TEST(ProcessCall, AnswersMustFitTheCapacityAndAreWrittenBackOnce) {
    QByteArray buffer(18, '\0'); // the capacity
    qstrcpy(buffer.data(), "Value=\u00e9|Keep=1");
    const auto call = TProcessCall::FromBuffer(QStringLiteral("Echo"), buffer.data(), 18);

    call->WriteBack(buffer.data());
    EXPECT_STREQ(buffer.constData(), "Value=\u00e9|Keep=1") << "nothing answered, nothing written";

    // 17 bytes and the terminator fit; one byte more does not, and changes nothing.
    call->SetState_Parameter(QStringLiteral("Keep"), QStringLiteral("123"));
    EXPECT_THROW(call->SetState_Parameter(QStringLiteral("Keep"), QStringLiteral("1234")), EParameterError);
    EXPECT_THROW(call->SetState_Parameter(QStringLiteral("R"), QString()), EParameterError);
    EXPECT_EQ(call->Parameters().GetState_ToString(), QStringLiteral("Value=\u00e9|Keep=123"));
    call->SetState_RemoveParameter(QStringLiteral("value"));
    call->SetState_Parameter(QStringLiteral("Reply"), QString());
    EXPECT_TRUE(call->Answered());
    call->WriteBack(buffer.data());
    EXPECT_STREQ(buffer.constData(), "Keep=123|Reply= ");

    TProcessCall noRoom(QStringLiteral("Echo"), QStringLiteral("A=1"), 0);
    EXPECT_THROW(noRoom.SetState_RemoveParameter(QStringLiteral("A")), EParameterError);
    EXPECT_FALSE(noRoom.Answered());
}

TEST(ProcessCall, ACallReceivedAsAnInterfaceCopiesTheEntriesAndAnswersToItsOwner) {
    TProcessCall owner(QStringLiteral("Echo"), QStringLiteral("Value=7|Value=8|Name=x"), 32);
    TProcessCall received{InterfacePtr<IProcessCall>(static_cast<IProcessCallImpl*>(&owner))};
    EXPECT_EQ(received.ProcessName(), QStringLiteral("Echo"));
    EXPECT_EQ(received.Capacity(), 32);
    EXPECT_EQ(received.Parameters().GetState_ToString(), QStringLiteral("Value=7|Value=8|Name=x"));

    received.SetState_Parameter(QStringLiteral("Reply"), QStringLiteral("ok"));
    EXPECT_EQ(owner.Parameters().GetState_ToString(), QStringLiteral("Value=7|Value=8|Name=x|Reply=ok"));
    EXPECT_EQ(received.Parameters().GetState_ToString(), owner.Parameters().GetState_ToString());

    // The owner refuses what does not fit its caller's buffer; the copy stays in step.
    EXPECT_THROW(received.SetState_Parameter(QStringLiteral("Name"), QString(20, u'n')), ESafecallException);
    EXPECT_EQ(received.Parameters().GetState_ToString(), owner.Parameters().GetState_ToString());
    IProcessCall& intf = owner;
    QString name;
    EXPECT_EQ(intf.Raw_GetParameterName(4, &name), E_UNEXPECTED);
}
