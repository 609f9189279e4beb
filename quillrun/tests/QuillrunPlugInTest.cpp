// The plug-in file as the host loads it: other modules reach its scripting-system object
// only through the binder, which never loads the file and ignores a copy of another name;
// the module's processes reach the object through the same binder.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/Modules.h"
#include "rtl/binding/RT_QuillrunBinder.h"
#include "rtl/plugin/server/RT_ServerImplementation.h"
#include "testing/ChildProcess.h"
#include "testing/FakeScriptHost.h"
#include "testing/TestSupport.h"

namespace {

QString QuillrunPath() {
    return testing_support::SystemDir() + QStringLiteral("/Quillrun.so");
}

TEST(QuillrunPlugIn, BinderYieldsTheOneObjectOnlyWhileThePlugInIsLoaded) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    EXPECT_FALSE(GetQuillrunInterface());
    EXPECT_EQ(GetModuleHandle(QuillrunPath()), nullptr) << "the binder loaded the plug-in";

    // A copy under another file name is not the scripting plug-in.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"System"_qs));
    const QString copy = dir.filePath(u"System/Scripting.so"_qs);
    ASSERT_TRUE(QFile::copy(QuillrunPath(), copy));
    HMODULE other = LoadLibrary(copy);
    ASSERT_NE(other, nullptr) << LastModuleError().toStdString();
    EXPECT_FALSE(GetQuillrunInterface());

    HMODULE module = LoadLibrary(QuillrunPath());
    ASSERT_NE(module, nullptr) << LastModuleError().toStdString();
    const InterfacePtr<IQuillrun> first = GetQuillrunInterface();
    const InterfacePtr<IQuillrun> second = GetQuillrunInterface();
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_TRUE(first->GetBreakPoints());
    EXPECT_EQ(first->GetRunningProjectFileName(), QString());
}

TEST(QuillrunPlugIn, ProcessesReachTheObjectThroughTheBinder) {
    RUN_IN_CHILD_PROCESS_IF_LOADED(QuillrunPath());
    HMODULE module = LoadLibrary(QuillrunPath());
    ASSERT_NE(module, nullptr) << LastModuleError().toStdString();
    // The object is made before the module has a client, so it outlives the fake host.
    ASSERT_TRUE(GetQuillrunInterface());
    using TFactory = HRESULT (*)(IClient*, IServerModule**);
    const auto factory = reinterpret_cast<TFactory>(GetProcAddress(module, "ServerFactory"));
    ASSERT_NE(factory, nullptr);
    // The module lets go of its client when it is released, before the client goes.
    testing_support::TFakeScriptClient client;
    IServerModule* server = nullptr;
    ASSERT_EQ(factory(&client, &server), S_OK);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetModuleName(), u"Quillrun"_qs);

    QTemporaryDir dir;
    const QString out = dir.filePath(u"out.txt"_qs);
    const QString text =
        u"procedure Go(A); var F; begin AssignFile(F, '%1'); Rewrite(F); Writeln(F, 'ran ' + A); "
        u"CloseFile(F); end;"_qs.arg(out);
    QByteArray parameters = (u"Text=%1|ProcName=Go|Param1=here"_qs.arg(text)).toUtf8();
    parameters.resize(parameters.size() + 1);
    QByteArray name = "RunScriptText";
    server->GetCommandLauncher()->LaunchCommand(name.data(), parameters.data(), int32_t(parameters.size()),
                                                nullptr);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).trimmed(), u"ran here"_qs);
    server->_Release();
}

} // namespace
