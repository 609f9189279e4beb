/*
 * Checks the helpers around the plugin forms: pixel work, shared pictures, modules loaded from
 * outside, mail, colours and translated texts. Small fakes stand in for the client, its servers
 * and the translation manager, and note the calls they get so that a test can compare their order.
 * There is no common fixture, so a test that changes the client, the search path, the current
 * folder or the dialog hook puts it back itself.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/idl/HostServiceInterfacesStubs.h"
#include "rtl/idl/PluginUnitInterfacesStubs.h"
#include "rtl/plugin/forms/RT_FormTranslation.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/plugin/forms/RT_PluginUI.h"
#include "rtl/plugin/images/RT_ImageProcessing.h"
#include "rtl/plugin/images/RT_Images.h"
#include "rtl/plugin/mail/RT_MailBinding.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/util/RT_ImageList.h"
#include "testing/TestSupport.h"

TEST(ImageProcessing, PixelsRowsAndShadow) {
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(qRgb(200, 100, 40));
    picture.setPixel(1, 0, qRgb(1, 2, 3)); // top line
    TBitmapDIBits bits(picture);
    EXPECT_EQ(bits.GetPixel(1, 2), 0x010203u) << "row 0 is the bottom line";
    // Colours are read as red, green, blue without alpha: 200, 100 and 40 are C8, 64 and 28.
    EXPECT_EQ(bits.GetPixel(0, 0), 0xC86428u);
    bits.SetPixel(3, 0, 0x0000FF);
    QImage back;
    bits.SaveToBitmap(back);
    EXPECT_EQ(back.pixel(3, 2), qRgb(0, 0, 255));

    EXPECT_EQ(ScalePixelColor(0x804020, 0.5), 0x402010u);
    // F0 is 240, and 240 * 1.5 = 360 would run over into the next channel if it were not cut off.
    EXPECT_EQ(ScalePixelColor(0xF0F0F0, 1.5), 0xFFFFFFu) << "channels stop at 255";
    // The shadow reaches 4 pixels further to the left and top and 8 to the right and bottom: 10
    // becomes 6 and 20 becomes 28.
    EXPECT_EQ(InflateShadowRect(QRect(QPoint(10, 10), QPoint(20, 20))), QRect(QPoint(6, 6), QPoint(28, 28)));
    EXPECT_EQ(DeflateShadowRect(InflateShadowRect(QRect(10, 10, 11, 11))), QRect(10, 10, 11, 11));

    // A rectangle at the picture's edge: only pixels inside the picture change.
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(qRgb(160, 160, 160));
    // The rectangle covers pixels 0 to 15. Around it each channel is multiplied by the step's
    // factor: 160 * 0.5625 = 90 and 160 * 0.6875 = 110.
    DrawSoftShadow(canvas, 0, 0, 16, 16);
    EXPECT_EQ(canvas.pixel(5, 5), qRgb(160, 160, 160)) << "inside the rectangle";
    EXPECT_EQ(canvas.pixel(17, 10), qRgb(90, 90, 90)) << "the nearest step, 0.5625";
    EXPECT_EQ(canvas.pixel(10, 19), qRgb(110, 110, 110)) << "the third step below, 0.6875";
    EXPECT_EQ(canvas.pixel(1, 17), qRgb(110, 110, 110));
    EXPECT_EQ(canvas.pixel(15, 15), qRgb(160, 160, 160)) << "the rectangle's last pixel";
}

TEST(SharedImages, NamedPicturesAndStatus) {
    // Status names must match in case; an unknown one gives -1, as a missing picture does.
    EXPECT_EQ(GetVcsStatusImageIndex(u"Modified"_qs), 161);
    EXPECT_EQ(GetVcsStatusImageIndex(u"modified"_qs), -1);
    // The process id makes a name that no picture file is expected to have.
    EXPECT_EQ(GetImageIndexByName(u"NoSuchPicture%1"_qs.arg(QCoreApplication::applicationPid())), -1);
    // A document kind without a picture file of its own gets the installation's drawn one.
    const int32_t project = GetImageIndexByName(u"FpgaProject"_qs);
    ASSERT_GE(project, 0);
    const QImage drawn = MainImageList()->Image(project);
    EXPECT_GT(drawn.pixelColor(8, 10).alpha(), 0) << "a picture, not a blank";
    EXPECT_EQ(GetImageIndexByName(u"FpgaProject"_qs), project) << "cached";
    // Compared with another kind's picture, to rule out that both names lead to one general image.
    EXPECT_NE(MainImageList()->Image(GetImageIndexByName(u"SCH"_qs)), drawn);

    // The desktop's icon for an extension, asked without touching anyone's files.
    const QString temp = QDir::tempPath();
    // Listed before the test's own file is written and again after it is removed, so any
    // difference comes from the lookup itself.
    const QStringList before = QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const QString name = u"UNKNOWN_%1.txt"_qs.arg(QCoreApplication::applicationPid());
    testing_support::WriteFile(temp + u'/' + name, "mine");
    const int32_t index = GetImageIndexByName(name);
    EXPECT_EQ(testing_support::ReadFile(temp + u'/' + name), QByteArray("mine"))
        << "a file of that name stays";
    QFile::remove(temp + u'/' + name);
    EXPECT_EQ(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before)
        << "nothing is left behind";
    // A desktop may have no icon for the extension. That is allowed, and then there is no index to
    // ask for twice.
    if (index >= 0) {
        EXPECT_EQ(GetImageIndexByName(name), index) << "cached";
    }
    QImage bitmap;
    GetImageListBitmap(cImageIndex_Pin, bitmap);
    EXPECT_EQ(bitmap.size(), QSize(16, 16));
}

TEST(OutsideModules, AbsentModulesAnswerNothingAndArePlantedNowhere) {
    // Libraries of those names in the current folder and on the search path are not used.
    const QString planted = testing_support::MakeTempDir(u"planted"_qs);
    // Copies of a loadable library under the expected names, so a search through the current
    // folder or the path would find something to load. The ASSERT stands before the process
    // settings change; after that only EXPECT is used, so the restoring lines at the end are
    // reached.
    for (const char* name : {"Stavewick.dll", "Caploader.DLL", "UlkoLibImporter.Dll", "Tunewright.DLL",
                             "VarnoxPortalCache.dll", "VarnoxPortalCache.so", "Ledgerkeep.dll"})
        ASSERT_TRUE(
            QFile::copy(testing_support::FakeModule(u"ClientUser"_qs), planted + u'/' + QLatin1String(name)));
    const QString cwd = QDir::currentPath();
    const QByteArray path = qgetenv("PATH");
    QDir::setCurrent(planted);
    qputenv("PATH", planted.toLocal8Bit());
    qputenv("LD_LIBRARY_PATH", planted.toLocal8Bit());

    // Starts as a value that is not null, so that a false module afterwards proves the function
    // cleared it.
    HMODULE module = reinterpret_cast<HMODULE>(1);
    InterfacePtr<ISVNVcsProvider> provider;
    // Only the Subversion provider's stand-in installed in the tests' System/ folder answers.
    const bool svnInstalled = QFileInfo::exists(testing_support::TestsDir() + u"/System/Stavewick.so"_qs);
    // The result, the module handle and the provider must agree: all three are set or none is.
    EXPECT_EQ(LoadSvnProvider(module, provider), svnInstalled);
    EXPECT_EQ(static_cast<bool>(module), svnInstalled);
    EXPECT_EQ(static_cast<bool>(provider), svnInstalled);
    EXPECT_FALSE(SaveProjectAsDsn(u"p.prj"_qs, u"o.dsn"_qs));
    EXPECT_FALSE(RunCaploaderTests());
    EXPECT_FALSE(LoadUlkoImporters());
    EXPECT_FALSE(ImportUlkoSchematicFile(u"a.sch"_qs));
    InterfacePtr<IConfiguratorManager> configurator;
    // S_OK comes back without an object too, so a caller has to test the pointer and not the
    // result.
    EXPECT_EQ(GetConfiguratorManager(configurator), S_OK);
    EXPECT_FALSE(configurator);
    InterfacePtr<IInterface> portal;
    EXPECT_EQ(GetPortal(portal), S_OK);
    // Only the portal cache's stand-in installed in the tests' System/ folder answers.
    EXPECT_EQ(static_cast<bool>(portal),
              QFileInfo::exists(testing_support::TestsDir() + u"/System/VarnoxPortalCache.so"_qs));
    EXPECT_FALSE(GetModuleHandle(planted + u"/VarnoxPortalCache.so"_qs));
    EXPECT_EQ(GetReleasePortal(portal), S_OK);
    EXPECT_FALSE(GetLifeCycleManager());
    EXPECT_FALSE(GetPennantPreferences());
    EXPECT_FALSE(GetImporterManager()) << "no client";
    EXPECT_FALSE(IsUlkoNetlistFile(u"a.net"_qs));
    EXPECT_FALSE(GetModuleHandle(u"Ledgerkeep.dll"_qs)) << "nothing was loaded";

    // Folder and variables belong to the whole process and are put back for the tests that follow.
    QDir::setCurrent(cwd);
    qputenv("PATH", path);
    qunsetenv("LD_LIBRARY_PATH");
}

namespace {
// Plays a client whose server can be stopped, running or unable to start. Calls keeps questions
// and starts in one list, which shows their order.
class TServersClient : public TInterfacedObject<IClientStub> {
public:
    QStringList Calls;
    bool Running = false;
    bool Starts = true;
    InterfacePtr<IServerModule> Server;
    InterfacePtr<IServerModule> GetServerModuleByName(const QString& Name) override {
        Calls << u"ask "_qs + Name;
        return Running ? Server : nullptr;
    }
    bool StartServer(const QString& Name) override {
        Calls << u"start "_qs + Name;
        // A start that fails leaves the server stopped, so a later question still gets null.
        Running = Starts;
        return Starts;
    }
};
// One object answers as server module and as importer manager, so the second interface can be
// reached from the first.
class TImporterServer : public TInterfacedObject<IServerModuleStub, IImporterManager_ServerInterfaceStub> {};

// Opens "*.net" files as designs of kind 2 and "*.pcb" as kind 1.
class TBoardLoader : public TInterfacedObject<IServerModuleStub, IUlkoPcbLoaderImpl> {
public:
    QStringList Released;
    InterfacePtr<IInterface> OpenDesign(const QString& FileName) override {
        // Stands for a file that can't be opened: the caller gets a null design.
        if (FileName.endsWith(u".txt"_qs)) return nullptr;
        return InterfacePtr<IInterface>(new TDesign(FileName.endsWith(u".net"_qs) ? 2 : 1));
    }
    // Takes only designs opened by this loader and not null, because the kind is read through the
    // cast without a test.
    int32_t GetDesignKind(const InterfacePtr<IInterface>& Design) override {
        return static_cast<TDesign*>(Design.Get())->Kind;
    }
    void ReleaseDesign(const InterfacePtr<IInterface>& Design) override {
        // A null design is noted as well, so the test can see that even a failed opening is
        // followed by a release.
        Released << (Design ? QString::number(static_cast<TDesign*>(Design.Get())->Kind) : u"nil"_qs);
    }
    // Netlists are not asked for here.
    InterfacePtr<IUlkoNetlist> OpenNetlist(const QString&) override { return nullptr; }
    void ReleaseNetlist(const InterfacePtr<IUlkoNetlist>&) override {}

private:
    struct TDesign : TInterfacedObject<IInterface> {
        explicit TDesign(int32_t AKind)
            : Kind(AKind) {}
        int32_t Kind;
    };
};
} // namespace

// A stopped server takes three calls: ask, start, ask again. If the start fails, the second
// question is left out.
TEST(OutsideModules, ServersStartedOnceWhenNotRunning) {
    InterfacePtr<TServersClient> client(new TServersClient);
    client->Server = InterfacePtr<IServerModule>(new TImporterServer);
    SetClient(client.Get());
    EXPECT_TRUE(GetImporterManager());
    EXPECT_EQ(client->Calls, QStringList({u"ask ImporterManager"_qs, u"start ImporterManager"_qs,
                                          u"ask ImporterManager"_qs}));
    client->Calls.clear();
    client->Running = false;
    client->Starts = false;
    EXPECT_FALSE(GetImporterManager());
    EXPECT_EQ(client->Calls, QStringList({u"ask ImporterManager"_qs, u"start ImporterManager"_qs}));
    InterfacePtr<IVcsManager> manager;
    EXPECT_FALSE(GetVersionControlManager(manager));

    InterfacePtr<TBoardLoader> loader(new TBoardLoader);
    // The loader replaces the importer as the client's server. It is already running, so it is
    // used without a start.
    client->Server = InterfacePtr<IServerModule>(loader.Get());
    client->Running = true;
    EXPECT_TRUE(IsUlkoNetlistFile(u"a.net"_qs));
    EXPECT_FALSE(IsUlkoNetlistFile(u"a.pcb"_qs));
    EXPECT_FALSE(IsUlkoNetlistFile(u"a.txt"_qs));
    // Kind 2 means a netlist, kind 1 does not, and nil comes from the file that didn't open. All
    // three are released, in the order they were asked for.
    EXPECT_EQ(loader->Released, QStringList({u"2"_qs, u"1"_qs, u"nil"_qs})) << "every design goes back";
    // The client is a local object, so it is withdrawn before it goes out of scope.
    SetClient(nullptr);
}

// The list keeps duplicates and their order, so "a" appears at index 0 and at index 2.
TEST(OutsideModules, FileNamesPathsAndTexts) {
    InterfacePtr<IVcsFileNames> names(new TVcsFileNames);
    int marker = 0;
    names->Add(u"a"_qs);
    names->AddWithObject(u"b"_qs, &marker);
    names->Add(u"a"_qs);
    EXPECT_EQ(names->GetCount(), 3);
    EXPECT_EQ(names->GetFileName(2), u"a"_qs);
    EXPECT_EQ(names->GetObject(1), &marker);
    QString name = u"junk"_qs;
    // Index 3 is one past the end. The call reports an error and also empties the output, so the
    // old text can't be taken for a name.
    EXPECT_NE(names->Raw_GetFileName(3, &name), S_OK);
    EXPECT_TRUE(name.isEmpty());
    names->Delete(0);
    // Deleting moves the later entries down by one.
    EXPECT_EQ(names->GetFileName(0), u"b"_qs);

    struct TCase {
        const char* Path;
        bool Relative;
    };
    // A drive letter or a double backslash makes a path absolute. A single leading backslash still
    // depends on the current drive and counts as relative.
    for (const TCase& c :
         {TCase{"a\\b", true}, {"C:\\a", false}, {"\\\\server\\share", false}, {"\\a", true}})
        EXPECT_EQ(IsRelativePath(QString::fromLatin1(c.Path)), c.Relative) << c.Path;
    EXPECT_EQ(DsnSaverParameters(u"p.prj"_qs, u"o.dsn"_qs),
              u"ProjectFileName=p.prj|FileName=o.dsn | FileType=DSN"_qs);
    EXPECT_TRUE(IsConfigurableInstrumentKind(u"digital_io"_qs));
    EXPECT_FALSE(IsConfigurableInstrumentKind(u"LOGIC_ANALYSER"_qs));
    EXPECT_TRUE(IsAppendNumberMode(u"append incrementing number to file names"_qs));
    EXPECT_FALSE(IsHostedByDesignPlatform());
}

// Refusing sub1/bad.txt ends the work in sub1, so z.txt and the folder deep below it are skipped,
// while sub2 is still visited. The file c.dat doesn't fit the mask.
TEST(OutsideModules, FileWalkStopsOnlyTheFolderWhoseFileWasRefused) {
    const QString root = testing_support::MakeTempDir(u"walk"_qs);
    for (const char* file :
         {"a.txt", "b.txt", "c.dat", "sub1/bad.txt", "sub1/z.txt", "sub1/deep/d.txt", "sub2/e.txt"})
        testing_support::WriteFile(root + u'/' + QLatin1String(file), "x");
    QStringList seen;
    QStringList errors;
    // Collects the message and answers OK in place of a dialog, which would stop the test to wait
    // for a click.
    const TDialogHook previous = SetDialogHook([&](TDialogRequest& r) {
        errors << r.Msg;
        return int32_t(mrOk);
    });
    ForEachFileInFolder(
        u"*.txt"_qs, root, true,
        [&](void* UserData, const QString& File) {
            // The pointer given as the last argument must arrive unchanged at each call.
            EXPECT_EQ(UserData, &seen);
            seen << File.mid(root.size() + 1);
            return !File.endsWith(u"bad.txt"_qs);
        },
        &seen);
    // The hook refers to a local list, so it is taken out before the ASSERT below can leave the
    // test.
    SetDialogHook(previous);
    EXPECT_EQ(seen, QStringList({u"a.txt"_qs, u"b.txt"_qs, u"sub1/bad.txt"_qs, u"sub2/e.txt"_qs}));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(u"Error Processing File\n\n"_qs));
}

TEST(MailBinding, NoMailHandlerAnswersOne) {
    const QByteArray path = qgetenv("PATH");
    // An empty folder as the only search path leaves no mail program to be found.
    qputenv("PATH", testing_support::MakeTempDir().toLocal8Bit());
    EXPECT_FALSE(LoadMapi());
    EXPECT_EQ(MapiSendMail(0, 0, TMapiMessage{u"Pins"_qs, u"see"_qs, {u"a@example.invalid"_qs}, {}}, 0, 0),
              cMapiFailure);
    qputenv("PATH", path);
}

namespace {
// Looks texts up under context and key joined by a bar, and notes each component name announced to
// it.
class TTranslations : public TInterfacedObject<ITranslationManagerStub> {
public:
    QMap<QString, QString> Texts; // "context|key" to translation
    QStringList Forms;
    LongBool GetTranslatedProperty(const QString& Context, const QString& Key, QString& Out) override {
        const auto found = Texts.find(Context + u'|' + Key);
        // A miss leaves Out untouched and returns 0; a hit returns -1, the usual true value of a
        // LongBool.
        if (found == Texts.end()) return 0;
        Out = *found;
        return -1;
    }
    void SetComponentToTranslate(const QString& Name) override { Forms << Name; }
    LongBool HasTranslationData() override { return -1; }
};
} // namespace

TEST(PluginUI, ColoursCentringAndTranslationKeys) {
    // For a system colour the top byte 80 becomes FF and the index below it stays. A plain colour
    // passes through unchanged.
    EXPECT_EQ(NormalizeSystemColor(0x8000000F), 0xFF00000Fu);
    EXPECT_EQ(NormalizeSystemColor(0x00123456), 0x00123456u);
    EXPECT_EQ(PluginColorToString(0x8000000F), PluginColorToString(0xFF00000F));
    QWidget window;
    window.setGeometry(0, 0, 200, 100);
    CenterWindowOnMonitor(&window, QRect(1000, 0, 1001, 801));
    // In whole numbers, left is 1000 + (1001 - 200) / 2 = 1400 and top is (801 - 100) / 2 = 350.
    EXPECT_EQ(window.frameGeometry().topLeft(), QPoint(1400, 350));
    EXPECT_EQ(TranslationKey(u"Caption"_qs, u"OK"_qs), u"Caption.'OK'"_qs);
    // The text is set in single quotes within the key, so a quote inside it is doubled.
    EXPECT_EQ(TranslationKey(u"Hint"_qs, u"Pin's name"_qs), u"Hint.'Pin''s name'"_qs);
    EXPECT_EQ(TranslateText(nullptr, u"Form"_qs, u"Caption"_qs, u"OK"_qs), u"OK"_qs)
        << "without a manager nothing changes";

    InitializePluginUI();
    EXPECT_TRUE(PluginUIInitialized());
    FinalizePluginUI();
    EXPECT_FALSE(PluginUIInitialized());
}

namespace {
// Has one control with a caption only and one with a caption and a hint. No object name is given
// to the form, and its texts are found under the class name without the T.
class TPinNameForm : public TFormWithHelp {
public:
    TPinNameForm() {
        setWindowTitle(u"Pin Name"_qs);
        Label = new QLabel(u"Name"_qs, this);
        Label->setObjectName(u"Label_Name"_qs);
        Label->setToolTip(u"Pin's name"_qs);
        Button = new QPushButton(u"OK"_qs, this);
        Button->setObjectName(u"Button_OK"_qs);
    }
    QLabel* Label;
    QPushButton* Button;
};
} // namespace

TEST(PluginUI, FormTextsThroughTheTranslationManager) {
    InterfacePtr<TTranslations> manager(new TTranslations);
    manager->Texts[u"Button_OK|Caption.'OK'"_qs] = u"Gut"_qs;
    manager->Texts[u"Label_Name|Hint.'Pin''s name'"_qs] = u"Name des Pins"_qs;
    manager->Texts[u"Label_Name|Caption.'Name'"_qs] = u"Bezeichnung"_qs;
    manager->Texts[u"PinNameForm|Caption.'Pin Name'"_qs] = u"Pinname"_qs;
    {
        TPinNameForm form;
        // With false the button keeps its caption and shows the translation as its tool tip; with
        // true, further down, the texts themselves are replaced.
        TranslateFormTexts(&form, manager.Get(), false);
        EXPECT_EQ(form.Button->text(), u"OK"_qs) << "without localized dialogs the caption stays";
        EXPECT_EQ(form.Button->toolTip(), u"Gut"_qs) << "and its translation is the hint";
        EXPECT_EQ(form.windowTitle(), u"Pin Name"_qs);
    }
    // The form's name is announced first, and a string of one null character follows when its
    // texts are done.
    EXPECT_EQ(manager->Forms, QStringList({u"PinNameForm"_qs, QString(QChar(0))}));
    // A new form, since the first pass has already changed texts and the keys are built from the
    // original ones.
    TPinNameForm form;
    TranslateFormTexts(&form, manager.Get(), true);
    EXPECT_EQ(form.Button->text(), u"Gut"_qs);
    EXPECT_EQ(form.Label->text(), u"Bezeichnung"_qs);
    EXPECT_EQ(form.Label->toolTip(), u"Name des Pins"_qs)
        << "a hint with a quote is found under the doubled quote";
    EXPECT_EQ(form.windowTitle(), u"Pinname"_qs);
}
