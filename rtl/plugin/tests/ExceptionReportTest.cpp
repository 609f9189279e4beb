#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QString>

#include "platform/Modules.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/forms/RT_ExceptionReport.h"
#include "testing/TestSupport.h"

namespace {

// A host holding the error information and a plug-in bound to it, in this process.
class PluginErrors : public ::testing::Test {
protected:
    void SetUp() override {
        FHost = dlopen(testing_support::FakeModule(u"ErrorHost"_qs).toLocal8Bit().constData(),
                       RTLD_NOW | RTLD_GLOBAL);
        ASSERT_TRUE(FHost) << dlerror();
        FPlugin = LoadLibrary(testing_support::FakeModule(u"FaultyPlugin"_qs));
        ASSERT_TRUE(FPlugin) << LastModuleError().toStdString();
        FCall = reinterpret_cast<HRESULT (*)(int32_t)>(GetProcAddress(FPlugin, "FaultyPlugin_Call"));
        FOperation =
            reinterpret_cast<HRESULT (*)()>(GetProcAddress(FPlugin, "FaultyPlugin_FailingOperation"));
        FGet = reinterpret_cast<bool (*)(QString*, QString*, int*)>(dlsym(FHost, "ErrorHost_Get"));
        ASSERT_TRUE(FCall && FOperation && FGet);
    }
    void TearDown() override {
        if (FPlugin) FreeLibrary(FPlugin);
        if (FHost) dlclose(FHost);
    }
    // The host's information: empty when none is held.
    QString Held(QString* Report = nullptr) {
        QString message, report;
        int calls = 0;
        FGet(&message, &report, &calls);
        if (Report) *Report = report;
        return message;
    }
    void Clear() { reinterpret_cast<void (*)()>(dlsym(FHost, "ClientAPI_ClearErrorInfo"))(); }

    void* FHost = nullptr;
    HMODULE FPlugin = nullptr;
    HRESULT (*FCall)(int32_t) = nullptr;
    HRESULT (*FOperation)() = nullptr;
    bool (*FGet)(QString*, QString*, int*) = nullptr;
};

} // namespace

TEST_F(PluginErrors, AnErrorOrFaultLeavingTheModuleReachesTheHostNamed) {
    struct TCase {
        int32_t Kind;
        const char* Message;
    };
    const TCase cases[] = {
        {1, "Pin table is empty"},
        {2, "Access Violation"},
        {3, "Integer Divide By Zero"},
    };
    for (const TCase& c : cases) {
        Clear();
        EXPECT_EQ(FCall(c.Kind), E_UNEXPECTED) << c.Kind;
        QString report;
        EXPECT_EQ(Held(&report), QString::fromLatin1(c.Message)) << c.Kind;
        EXPECT_TRUE(report.startsWith(u"Module: FaultyPlugin.so\n"_qs)) << report.toStdString();
        EXPECT_TRUE(report.contains(u"Call stack:"_qs));
    }
    // After a fault the module still answers.
    Clear();
    EXPECT_EQ(FCall(0), S_OK);
    EXPECT_EQ(Held(), QString());
}

TEST_F(PluginErrors, AnErrorHandledInsideTheModuleLeavesNoInformation) {
    for (const int32_t kind : {4, 5}) {
        Clear();
        EXPECT_EQ(FCall(kind), S_OK) << kind;
        EXPECT_EQ(Held(), QString()) << kind;
    }
    // The first information is kept until cleared; a failing operation leaves its own.
    Clear();
    EXPECT_EQ(FOperation(), E_UNEXPECTED);
    EXPECT_EQ(Held(), u"No interrupt lines"_qs);
    EXPECT_EQ(FCall(1), E_UNEXPECTED);
    EXPECT_EQ(Held(), u"No interrupt lines"_qs);
}

TEST(ExceptionNames, CodesAndSignals) {
    EXPECT_EQ(GetExceptionCodeName(0xC0000094), u"Integer Divide By Zero"_qs);
    EXPECT_EQ(GetExceptionCodeName(0xC00000FD), u"Stack Overflow"_qs);
    EXPECT_EQ(GetExceptionCodeName(0xE0001A2B), u"Error (E0001A2B)"_qs);
    EXPECT_EQ(GetExceptionCodeName(0x2A), u"Error (0000002A)"_qs);
    EXPECT_EQ(SignalFaultCode(SIGSEGV, 0), cFault_AccessViolation);
    EXPECT_EQ(SignalFaultCode(SIGFPE, FPE_INTDIV), cFault_IntegerDivideByZero);
    EXPECT_EQ(SignalFaultCode(SIGFPE, FPE_FLTDIV), 0xC000008Eu);
    EXPECT_EQ(SignalFaultCode(SIGILL, ILL_PRVOPC), cFault_PrivilegedInstruction);
}

namespace {
RACKMERE_DECLARE_EXCEPTION(EOleError, Exception)
RACKMERE_DECLARE_EXCEPTION(EOleSysError, EOleError)
} // namespace

TEST(ExceptionKinds, SeriousErrorsGoToTheHostOthersToAnErrorBox) {
    const auto serious = [](auto error) { return IsSeriousException(std::make_exception_ptr(error)); };
    EXPECT_TRUE(serious(EListError(u"index"_qs)));
    EXPECT_TRUE(serious(EOleSysError(u"ole"_qs))) << "a descendant of a kind named EOleError";
    EXPECT_TRUE(serious(std::bad_alloc()));
    EXPECT_TRUE(serious(ESystemFault(cFault_AccessViolation, nullptr)));
    EXPECT_FALSE(serious(Exception(u"plain"_qs)));
    EXPECT_FALSE(serious(EConvertError(u"not a number"_qs)));

    QStringList shown;
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& r) {
        shown << r.Caption + u':' + r.Msg;
        return int32_t(mrOk);
    });
    ReportApplicationException(std::make_exception_ptr(Exception(u"Bad pin name"_qs)));
    ReportApplicationException(nullptr);
    SetDialogHook(previous);
    EXPECT_EQ(shown, QStringList({u"Error:Bad pin name"_qs}));
}
