// The workspace as IWorkspace and ICustomClipboardFormat: the export before a workspace,
// preference objects, the Output panel's lines (also from a worker thread) and clipboard
// format numbers.
#include <gtest/gtest.h>

#include <thread>

#include <QCoreApplication>
#include <QThread>

#include "atlasdesk/projects/Project.h"
#include "atlasdesk/workspace/OutputLines.h"
#include "atlasdesk/workspace/Workspace.h"
#include "atlasdesk/workspace/WorkspaceInterface.h"
#include "atlasdesk/workspace/WorkspacePreferences.h"
#include "platform/Modules.h"
#include "testing/FakeWorkspace.h"
#include "testing/TestSupport.h"

// Exercises the workspace adapter from outside, starting with the exported function that hands it
// to callers and going on to the services reached from it: preferences, output lines, clipboard
// formats, program download and the change manager. Each test builds its own workspace, but the
// preferences and the current workspace are shared by the whole process, so tests that change them
// put them back.
RACKMERE_EXPORT HRESULT GetWorkspace(IWorkspace** AWorkspace);

using namespace atlasdesk;

TEST(WorkspaceAdapter, TheExportAnswersNilBeforeAWorkspaceAndTheOneAdapterAfter) {
    // The test needs a process without a current workspace, so one left set by an earlier test
    // stops it here.
    ASSERT_EQ(GetCurrentWorkspace(), nullptr);
    IWorkspace* none = reinterpret_cast<IWorkspace*>(1);
    EXPECT_EQ(GetWorkspace(&none), 0);
    EXPECT_EQ(none, nullptr);

    TWorkspace workspace{nullptr};
    SetCurrentWorkspace(&workspace);
    IWorkspace* first = nullptr;
    IWorkspace* second = nullptr;
    EXPECT_EQ(GetWorkspace(&first), 0);
    EXPECT_EQ(GetWorkspace(&second), 0);
    // The pointer is reset before the assertions because a failing ASSERT_NE leaves the test at
    // once, and the global would then name a destroyed local workspace.
    SetCurrentWorkspace(nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second) << "every caller gets the workspace's one adapter";
    // Each successful call handed out its own reference, so both pointers are adopted and each is
    // released once, although they name the same adapter.
    InterfacePtr<IWorkspace> a = InterfacePtr<IWorkspace>::Adopt(first);
    InterfacePtr<IWorkspace> b = InterfacePtr<IWorkspace>::Adopt(second);
    InterfacePtr<ICustomClipboardFormat> clipboard;
    EXPECT_TRUE(Supports<ICustomClipboardFormat>(a.Get(), clipboard));
}

TEST(WorkspaceAdapter, EachPreferencesRequestGivesItsOwnObjectWithTheSameAnswers) {
    TWorkspace workspace{nullptr};
    InterfacePtr<IWorkspace> intf = workspace.WorkspaceInterface();
    InterfacePtr<IWorkspacePreferences> one = intf->DM_Preferences();
    InterfacePtr<IWorkspacePreferences> two = intf->DM_Preferences();
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.Get(), two.Get());

    // The navigation's highlight methods and displayed kinds are the preferences' own:
    // their defaults first, then what the preferences hold after a change.
    EXPECT_EQ(one->GetHighlightMethodSet().Bits(), 18u) << "zoom and dim";
    EXPECT_EQ(one->GetObjectsToDisplay(), (TWorkspaceObjectIdSet{eIdSheetSymbol, eIdPin, eIdSheetEntry,
                                                                 eIdNetLabel, eIdCrossSheet, eIdPort}));
    // The shared preferences are changed directly, after both objects were made. That the second
    // one answers with the new values shows it reads them on each call and keeps no copy.
    TWorkspacePreferences& preferences = WorkspacePreferences();
    preferences.FHighlightMethod = THighlightMethodSet{eHighlight_Select};
    preferences.FDisplayedObjects = TWorkspaceObjectIdSet{eIdPort};
    EXPECT_EQ(two->GetHighlightMethodSet(), THighlightMethodSet{eHighlight_Select});
    EXPECT_EQ(two->GetObjectsToDisplay(), TWorkspaceObjectIdSet{eIdPort});
    // This also undoes the two changes above for whatever runs later in the process.
    preferences.SetNavigationDefaults();
    EXPECT_EQ(one->GetHighlightMethodSet().Bits(), 18u);
    EXPECT_EQ(one->GetDefaultTemplateFile("SCH"), "");
    EXPECT_TRUE(one->GetVariantOption()) << "the variant drawing options, at their defaults";

    // Written through one object, read through the other; the store is put back after.
    const TFileOwnershipWarningLevel open = two->GetFileOwnership_WarningLevelOpen();
    const bool enabled = two->GetFileOwnership_Enabled();
    const TFileOwnershipWarningLevel save = two->GetFileOwnership_WarningLevelSave();
    one->SetFileOwnership_WarningLevelOpen(TFileOwnershipWarningLevel(2));
    EXPECT_EQ(two->GetFileOwnership_WarningLevelOpen(), TFileOwnershipWarningLevel(2));
    // The warning levels for opening and saving are separate, so writing one must leave the other
    // as it was.
    EXPECT_EQ(two->GetFileOwnership_WarningLevelSave(), save);
    one->SetFileOwnership_Enabled(true);
    EXPECT_TRUE(two->GetFileOwnership_Enabled());
    // A kind's default template, set through one and read through the other, names
    // without regard to case; an empty name takes it away again.
    EXPECT_EQ(static_cast<uint32_t>(one->Raw_SetDefaultTemplateFile("SCH", "/t/a.SchDot")), 0u);
    EXPECT_EQ(two->GetDefaultTemplateFile("sch"), "/t/a.SchDot");
    EXPECT_EQ(two->GetDefaultTemplateFile("PCB"), "");
    one->SetDefaultTemplateFile("SCH", "");
    EXPECT_EQ(two->GetDefaultTemplateFile("SCH"), "");
    // Only the two settings that were written need putting back. The checks since the values were
    // read are all EXPECT ones, which do not leave the test when they fail, so these lines are
    // still reached.
    one->SetFileOwnership_WarningLevelOpen(open);
    one->SetFileOwnership_Enabled(enabled);
}

TEST(WorkspaceAdapter, OutputLinesReplaceAddAndArriveFromAWorkerOnTheMainThread) {
    TWorkspace workspace{nullptr};
    InterfacePtr<IWorkspace> intf = workspace.WorkspaceInterface();
    char first[] = "first";
    intf->DM_AddOutputLine(first, true);
    EXPECT_EQ(intf->DM_GetOutputLineCount(), 1) << "replacing on an empty panel adds";
    char second[] = "second";
    intf->DM_AddOutputLine(second, false);
    char third[] = "third";
    // The flag makes a line replace the last one: "first", "second" becomes "first", "third".
    intf->DM_AddOutputLine(third, true);
    ASSERT_EQ(intf->DM_GetOutputLineCount(), 2);
    EXPECT_EQ(intf->DM_GetOutputLine(1), "third");
    // With two lines the valid indexes are 0 and 1. Index 2 gives an empty text and not a failure.
    EXPECT_EQ(intf->DM_GetOutputLine(2), "") << "the line count is no line";
    // That is 5 + 1 + 5 = 11 characters: the break between lines counts, and there is none after
    // the last line.
    EXPECT_EQ(intf->DM_GetOutputCharCount(), int32_t(QString("first\nthird").size()));

    auto* adapter = dynamic_cast<TWorkspaceAdapter*>(intf.Get());
    ASSERT_NE(adapter, nullptr);
    QThread* changedOn = nullptr;
    // Connected without a receiver object, the lambda runs on whichever thread emits the signal,
    // so it records where the lines were really changed.
    QObject::connect(&adapter->OutputLines(), &TOutputLines::Changed,
                     [&] { changedOn = QThread::currentThread(); });
    std::thread worker([&] {
        // This array is gone once the worker ends, before the queued line is added, so the text
        // has to be copied during the call.
        char line[] = "from a worker";
        intf->DM_AddOutputLine(line, false);
    });
    // After the join the worker's call has certainly returned, so a count that is still 2 means
    // the line is waiting for the main thread's event loop.
    worker.join();
    EXPECT_EQ(intf->DM_GetOutputLineCount(), 2) << "queued, not yet added";
    QCoreApplication::processEvents();
    ASSERT_EQ(intf->DM_GetOutputLineCount(), 3);
    EXPECT_EQ(intf->DM_GetOutputLine(2), "from a worker");
    EXPECT_EQ(changedOn, QCoreApplication::instance()->thread());

    intf->DM_ClearOutputLines();
    EXPECT_EQ(intf->DM_GetOutputLineCount(), 0);
}

TEST(WorkspaceAdapter, AClipboardFormatNameHasOneNumberInAnyCase) {
    TWorkspace workspace{nullptr};
    InterfacePtr<IWorkspace> intf = workspace.WorkspaceInterface();
    InterfacePtr<ICustomClipboardFormat> clipboard;
    ASSERT_TRUE(Supports<ICustomClipboardFormat>(intf.Get(), clipboard));
    const uint32_t a = clipboard->RegisterCustomClipboardFormat("Atlasdesk Netlist Test");
    // Registered clipboard formats on Windows are numbered from 0xC000 upwards, clear of the
    // predefined ones.
    EXPECT_GE(a, 0xC000u);
    EXPECT_EQ(clipboard->RegisterCustomClipboardFormat("ATLASDESK NETLIST TEST"), a);
    EXPECT_NE(clipboard->RegisterCustomClipboardFormat("Atlasdesk Other Test"), a);
    uint32_t id = 7;
    EXPECT_NE(static_cast<uint32_t>(clipboard->Raw_RegisterCustomClipboardFormat("", &id)), 0u);
    EXPECT_NE(CustomClipboardMimeType("A"), CustomClipboardMimeType("B"));
}

TEST(WorkspaceAdapter, ProgramDownloadWithoutProjectOrDevice) {
    TWorkspace workspace{nullptr};
    InterfacePtr<IWorkspace> intf = workspace.WorkspaceInterface();
    InterfacePtr<IMemoryDownloadService> download;
    ASSERT_TRUE(Supports<IMemoryDownloadService>(intf.Get(), download));
    // With no project and no device each call has its own answer: the download reports false, the
    // preparation true, and the time stamp is zero. None of them may touch the null arguments.
    EXPECT_FALSE(download->DownloadProgram(nullptr, nullptr));
    EXPECT_TRUE(download->PrepareDeviceMemory(nullptr, nullptr)) << "nothing to prepare";
    EXPECT_EQ(download->GetProgramTimeStamp(nullptr).Value, 0.0);
}

TEST(WorkspaceAdapter, TheChangeManagerTakesOnlyThisModulesLiveProjectsBack) {
    TWorkspace workspace{nullptr};
    InterfacePtr<IWorkspace> intf = workspace.WorkspaceInterface();
    InterfacePtr<IChangeManager> changes = intf->DM_ChangeManager();
    ASSERT_TRUE(changes);
    // The first interface is still held, so equal addresses really mean the same object.
    EXPECT_EQ(intf->DM_ChangeManager().Get(), changes.Get()) << "kept";

    auto project = CreateProjectOfKind(eIdProjectBoardLevel);
    EXPECT_EQ(static_cast<uint32_t>(
                  changes->Raw_DM_SetProject1(ModelObjectInterface<IProject>(project.get()).Get())),
              0u);
    // This object implements IProject but does not come from this module, so the change manager
    // has to recognise that and refuse it before treating it as one of its own projects.
    InterfacePtr<IProject> foreign(new testing_support::TFakeProject(QStringLiteral("/design/other.PrjPcb")));
    EXPECT_NE(static_cast<uint32_t>(changes->Raw_DM_SetProject2(foreign.Get())), 0u) << "never read as ours";
    EXPECT_NE(static_cast<uint32_t>(changes->Raw_DM_SetProject2(nullptr)), 0u);
    EXPECT_NE(
        static_cast<uint32_t>(changes->Raw_DM_CreateECO_SwapPin(nullptr, nullptr, nullptr, "1", "A", "B")),
        0u);
    // Starting at 0 shows that the call wrote the result; true is -1 here, with all bits set, so a
    // comparison with 1 would fail.
    LongBool done = 0;
    EXPECT_EQ(static_cast<uint32_t>(changes->Raw_DM_ExecuteChanges(-1, &done)), 0u);
    EXPECT_EQ(done, -1) << "an empty order runs silently and succeeds";
}
