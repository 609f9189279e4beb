// Notifier list, class registry, file systems and support routines.
#include <gtest/gtest.h>

#include <QFile>

#include "rtl/script/DCClassRegistry.h"
#include "rtl/script/DCFileSystems.h"
#include "rtl/script/DCSystem.h"
#include "testing/TestSupport.h"

namespace {

struct TListener {
    QStringList* Log;
    QString Name;
    TNotifierList* List = nullptr;
    bool RemoveSelf = false;
    void Changed(const void*, void*, int32_t code) {
        *Log << QStringLiteral("%1:%2").arg(Name).arg(code);
        if (RemoveSelf) List->RemoveNotifier(MakeNotifier<TListener, &TListener::Changed>(this));
    }
    void Other(const void*, void*, int32_t) { *Log << Name + u"-other"_qs; }
    TNotifierCallback Callback() { return MakeNotifier<TListener, &TListener::Changed>(this); }
};

} // namespace

TEST(DCNotifierList, CallbacksMayRemoveThemselvesWhileNotified) {
    QStringList log;
    TNotifierList list;
    TListener a{&log, u"a"_qs}, b{&log, u"b"_qs, &list, true}, c{&log, u"c"_qs};
    list.AddNotifier(a.Callback());
    list.AddNotifier(b.Callback());
    list.AddNotifier(c.Callback());
    list.AddNotifier(c.Callback());
    EXPECT_EQ(list.Count(), 3);
    list.Notify(nullptr, nullptr, 5);
    EXPECT_EQ(log, (QStringList{u"c:5"_qs, u"b:5"_qs, u"a:5"_qs}));
    EXPECT_EQ(list.Count(), 2);
    log.clear();
    list.Notify(nullptr, nullptr, 6);
    EXPECT_EQ(log, (QStringList{u"c:6"_qs, u"a:6"_qs}));

    // Every callback of an object goes; others stay.
    list.AddNotifier(MakeNotifier<TListener, &TListener::Other>(&a));
    list.RemoveNotifiersOf(&a);
    EXPECT_EQ(list.Count(), 1);
}

namespace {

const TMetaClass TRunnerBase("TScriptRunner", nullptr);
const TMetaClass TVBRunner("TVbScriptRunner", &TRunnerBase);
const TMetaClass TJSRunner("TJavaScriptRunner", &TRunnerBase);
const TMetaClass TUnrelated("TUnrelated", nullptr);

const QStringList cRunParams = {u"ScriptRun.Extension"_qs, u"ScriptRun.Description"_qs};

struct TRegistryFixture : ::testing::Test {
    void SetUp() override {
        RegisterClassWithParams(&TVBRunner, cRunParams, {u"vbs"_qs, u"VBScript"_qs});
        RegisterClassWithParams(&TJSRunner, cRunParams, {u"js"_qs, u"JavaScript"_qs});
        RegisterClassWithParams(&TUnrelated, {u"Flag"_qs}, {true});
    }
    void TearDown() override {
        for (TClass c : {&TVBRunner, &TJSRunner, &TUnrelated})
            UnregisterClassParams(c);
    }
};

} // namespace

TEST_F(TRegistryFixture, MatchOptions) {
    const QStringList ext = {cRunParams[0]};
    const QStringList desc = {cRunParams[1]};
    EXPECT_EQ(FindRegisteredClass(&TRunnerBase, ext, pmIgnoreCase, {u"VBS"_qs}), &TVBRunner);
    EXPECT_EQ(FindRegisteredClass(&TRunnerBase, ext, pmExact, {u"VBS"_qs}), nullptr);
    EXPECT_EQ(FindRegisteredClass(&TRunnerBase, ext, pmExact, {u"js"_qs}), &TJSRunner);
    EXPECT_EQ(FindRegisteredClass(&TRunnerBase, desc, pmContains, {u"Script"_qs}), &TVBRunner);
    EXPECT_EQ(FindRegisteredClass(&TRunnerBase, desc, pmContains, {u"xJavaScriptx"_qs}), &TJSRunner);
    EXPECT_EQ(FindRegisteredClass(&TRunnerBase, cRunParams, pmIgnoreCase, {u"js"_qs, u"vbscript"_qs}),
              nullptr);
    // Only descendants of the base class count; types must agree.
    EXPECT_EQ(FindRegisteredClass(&TRunnerBase, {u"Flag"_qs}, pmIgnoreCase, {true}), nullptr);
    EXPECT_EQ(FindRegisteredClass(&TUnrelated, {u"Flag"_qs}, pmIgnoreCase, {u"True"_qs}), nullptr);
    EXPECT_EQ(FindRegisteredClass(&TUnrelated, {u"Flag"_qs}, pmIgnoreCase, {true}), &TUnrelated);
    EXPECT_EQ(FindItemForClass(&TVBRunner, {}, pmExact, {})->ItemClass(), &TVBRunner);
    EXPECT_EQ(FindItemExact(&TRunnerBase, {}, pmExact, {}), nullptr);

    TObjectParamListItem* vb = FindRegisteredItem(&TRunnerBase, ext, pmIgnoreCase, {u"vbs"_qs});
    EXPECT_EQ(GetRegisteredParam(vb, u"scriptrun.description"_qs), QVariant(u"VBScript"_qs));
    EXPECT_FALSE(GetRegisteredParam(vb, u"Missing"_qs).isValid());
    SetRegisteredParam(vb, u"SCRIPTRUN.EXTENSION"_qs, u"vbe"_qs);
    EXPECT_EQ(FindRegisteredClass(&TRunnerBase, ext, pmExact, {u"vbe"_qs}), &TVBRunner);

    const TMetaClass designer("TScriptCodeDesigner", &TCodeDesignerClass);
    RegisterCodeDesigner(&designer, u"PAS"_qs, true);
    EXPECT_EQ(FindCodeDesigner(u".pas"_qs), &designer);
    EXPECT_EQ(FindCodeDesigner(u"pas"_qs, false), nullptr);
    UnregisterClassParams(&designer);
}

namespace {

struct TRecorder : TMessageAnswer {
    std::unique_ptr<TRecorder> Leaving;
    QList<uint32_t> Messages;
    intptr_t Answer = 0;
    void Dispatch(TMessageRecord& m) override {
        Messages << m.Msg;
        m.Result = Answer;
        // Leaving the list while the broadcast runs: the object frees itself.
        if (Leaving) Leaving.reset();
    }
};

int gExecuted = 0;
void ExecuteCount(TObjectParamListItem*) {
    ++gExecuted;
}

} // namespace

TEST(DCClassRegistry, VerbsAnnounceTheirChangesOnce) {
    TRecorder recorder;
    RegisterVerbs({{u"Run"_qs, nullptr, &ExecuteCount},
                   {u"Reset"_qs, nullptr, nullptr},
                   {u"Stop"_qs, nullptr, nullptr}});
    EXPECT_EQ(recorder.Messages,
              (QList<uint32_t>{cMsgVerbUpdateBegun, cMsgVerbUpdateEnded, cMsgVerbsChanged}));
    recorder.Messages.clear();
    EndVerbUpdate();
    EXPECT_TRUE(recorder.Messages.isEmpty());
    ExecuteVerb(u"RUN"_qs);
    ExecuteVerb(u"unknown"_qs);
    ExecuteVerb(u"Reset"_qs);
    EXPECT_EQ(gExecuted, 1);
    TVerbStateProc state = nullptr;
    TVerbExecuteProc execute = nullptr;
    EXPECT_NE(FindVerb(u"stop"_qs, state, execute), nullptr);
    UnregisterClassParams(&TVerbObjectClass);

    // A receiver that answers stops the broadcast.
    TRecorder answering;
    answering.Answer = 1;
    EXPECT_FALSE(BroadcastUntilAnswered(nullptr, 1, 0, 0));
    EXPECT_TRUE(recorder.Messages.isEmpty());
}

TEST(DCClassRegistry, ReceiversMayLeaveDuringABroadcast) {
    TRecorder first;
    // The second receiver destroys itself while it handles the message.
    std::unique_ptr<TRecorder> holder = std::make_unique<TRecorder>();
    holder->Leaving = std::move(holder);
    BroadcastToNotifiers(nullptr, 9, 0, 0);
    EXPECT_EQ(first.Messages, QList<uint32_t>{9});
}

TEST(DCSystem, MatchesWildcard) {
    const struct {
        const char* Text;
        const char* Pattern;
        bool CaseSensitive;
        bool Match;
    } cases[] = {
        {"abx", "*?x", false, true},
        {"ab", "a?", false, true},
        {"a", "a?", false, false},
        {"", "*", false, true},
        {"abc", "a*c*", false, true},
        {"ABC", "abc", false, true},
        {"ABC", "abc", true, false},
        {"\xc3\x89", "\xc3\xa9", false, false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*c", false, false},
        {"mississippi", "m*iss*ppi", false, true},
        {"abc", "**", false, true},
        {"", "?", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesWildcard(QString::fromUtf8(c.Text), QString::fromUtf8(c.Pattern), c.CaseSensitive),
                  c.Match)
            << c.Text << " like " << c.Pattern;
}

TEST(DCSystem, TextAndListRoutines) {
    EXPECT_EQ(UnquoteString(u"'it''s'"_qs, u'\''), u"it's"_qs);
    EXPECT_EQ(UnquoteString(u"'"_qs, u'\''), u"'"_qs);
    EXPECT_EQ(UnquoteString(QString(), u'\''), QString());
    EXPECT_EQ(DeleteChars(u"."_qs, u".p.as"_qs), u"pas"_qs);
    TStringList list;
    FillStringsWithIndices(list, {u"a"_qs, u"b"_qs});
    EXPECT_EQ(TStringList::ObjectToInt(list.Objects(1)), 1);
    EXPECT_EQ(JoinStrings(list, u';'), u"a;b"_qs);
    EXPECT_TRUE(NameInList(u"VBS"_qs, {u"js"_qs, u"vbs"_qs}));
    EXPECT_EQ(MaxOfIntegers({3, 9, 2}), 9);
    QByteArray stream;
    WriteLongint(stream, 0x01020304);
    EXPECT_EQ(stream, QByteArray("\x04\x03\x02\x01"));
    int32_t position = 0;
    EXPECT_EQ(ReadShortString(QByteArray("\x02"
                                         "abc"),
                              position),
              QByteArray("ab"));
    EXPECT_EQ(position, 3);
    position = 0;
    EXPECT_THROW(ReadShortString(QByteArray("\x09"
                                            "abc"),
                                 position),
                 EStreamError);

    EXPECT_TRUE(InstallFindGlobalComponent([](const QString&) -> void* { return nullptr; }));
    EXPECT_FALSE(InstallFindGlobalComponent([](const QString&) -> void* { return nullptr; }));
    RemoveFindGlobalComponent();
    EXPECT_TRUE(InstallFindGlobalComponent([](const QString&) -> void* { return nullptr; }));
    RemoveFindGlobalComponent();
}

TEST(DCSystem, ScriptErrorInfoTravelsInABuffer) {
    TDCScriptErrorInfoWrapper sent;
    sent.Info = {
        u"Unit1"_qs, u"/s/Unit1.pas"_qs, 4, 12, {0, 0, u"DelphiScript"_qs, u"Undeclared"_qs, {}, 0, -1}};
    TDCScriptErrorInfoWrapper received;
    received.LoadFromBuffer(sent.SaveToBuffer());
    EXPECT_EQ(received.Info, sent.Info);

    TDCScriptErrorInfoWrapper untouched;
    untouched.Info.CharPos = 7;
    untouched.LoadFromBuffer(QByteArray(4, '\0'));
    EXPECT_EQ(untouched.Info.CharPos, 7);
    EXPECT_THROW(untouched.LoadFromBuffer(sent.SaveToBuffer().left(10)), EStreamError);
    QByteArray garbage("\x05\x00\x00\x00\xff\xff\xff\xff\xff", 9);
    EXPECT_THROW(untouched.LoadFromBuffer(garbage), EStreamError);
    EXPECT_EQ(untouched.Info.CharPos, 7);
}

TEST(DCFileSystems, SharedByDescriptorAndCounted) {
    RegisterFileSystemClass(u"TMemoryFileSystem"_qs,
                            [](const TStringList&) { return std::make_unique<TWin32FileSystem>(); });
    const int32_t before = FileSystemCacheCount();
    TFileSystem* a = AcquireFileSystem(u"TMemoryFileSystem\nRoot=x"_qs);
    TFileSystem* b = AcquireFileSystem(u"TMemoryFileSystem\nRoot=x"_qs);
    EXPECT_EQ(a, b);
    ReleaseFileSystem(a);
    EXPECT_EQ(FileSystemCacheCount(), before + 1);
    ReleaseFileSystem(b);
    EXPECT_EQ(FileSystemCacheCount(), before);
    EXPECT_EQ(AcquireFileSystem(QString()), DefaultFileSystem());
    ReleaseFileSystem(DefaultFileSystem());
    EXPECT_THROW(AcquireFileSystem(u"TNoSuchFileSystem"_qs), EFileSystemError);
    EXPECT_EQ(FileSystemCacheCount(), before);
    EXPECT_EQ(GetFileExtension(u"/a/b.Pas"_qs, QString()), u".Pas"_qs);
}

TEST(DCFileSystems, DiskOperationsAndNames) {
    TFileSystem* disk = DefaultFileSystem();
    EXPECT_EQ(disk->GetBackupFileName(u"/x/Main"_qs), u"/x/Main.~"_qs);
    EXPECT_EQ(disk->GetBackupFileName(u"/x/a.vbs"_qs), u"/x/a.~vb"_qs);
    EXPECT_EQ(disk->GetBackupFileName(u"/x.d/a.js"_qs), u"/x.d/a.~js"_qs);
    EXPECT_EQ(GetFormFileName(u"Main.pas"_qs), u"Main.dfm"_qs);
    const QString dir = testing_support::MakeTempDir();
    EXPECT_NO_THROW(disk->DeleteFile(dir + u"/missing"_qs));
    const QString file = testing_support::WriteFile(dir + u"/Sub Dir/File.TXT"_qs, "x");
    EXPECT_EQ(FindFileIgnoringCase(dir + u"\\sub dir\\file.txt"_qs), file);
    EXPECT_EQ(FindFileIgnoringCase(dir + u"/sub dir"_qs), QString());
    EXPECT_EQ(FindFileIgnoringCase(dir + u"/nothing/file.txt"_qs), QString());
    const QString temp = disk->GetTempFileName(file);
    EXPECT_TRUE(QFile::exists(temp));
    EXPECT_TRUE(QFileInfo(temp).fileName().startsWith(u"File.TXT"_qs));
    disk->RenameFile(file, dir + u"/moved"_qs);
    EXPECT_TRUE(disk->FileExists(dir + u"/moved"_qs));
    EXPECT_THROW(disk->RenameFile(file, dir + u"/again"_qs), EFileSystemError);
    auto stream = disk->OpenStream(dir + u"/moved"_qs, QIODevice::ReadOnly);
    EXPECT_EQ(stream->readAll(), QByteArray("x"));
    EXPECT_THROW(disk->OpenStream(dir + u"/none"_qs, QIODevice::ReadOnly), EFileSystemError);
}
