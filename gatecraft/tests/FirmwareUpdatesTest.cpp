// The automatic firmware update manager: which boards are offered, in which order and how
// often, the per-board switch in the options, and the catalogue behind "newer firmware".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "gatecraft/firmware/Manage_FirmwareUpdates.h"
#include "gatecraft/model/Utils_KorvoWorkbench.h"
#include "gatecraft/tests/FirmwareFakes.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/ClientServerInterfacesStubs.h"
#include "rtl/options/OptionsManager.h"
#include "testing/TestSupport.h"

using namespace gatecraft;
using namespace gatecraft_testing;

namespace {

// Hands out the same options manager on every call, so a board switch written through it can be
// read back within the test. Each test has its own client and thus starts with empty options.
class TOptionsClient : public TInterfacedObject<IClientStub> {
public:
    InterfacePtr<IOptionsManager> GetOptionsManager() override { return FOptions; }

private:
    InterfacePtr<IOptionsManager> FOptions{new TOptionsManager};
};

// What the wizard was given when it opened. A FirmwareVersion of 0 means that the catalogue had
// nothing for the board.
struct TOffer {
    QString Id;
    uint32_t Previous;
    bool AutoCheck;
    uint32_t FirmwareVersion;
    bool operator==(const TOffer&) const = default;
};

class FirmwareUpdates : public ::testing::Test {
protected:
    FirmwareUpdates() {
        auto boards = std::make_unique<TFakeBoards>();
        // The raw pointer is taken before ownership moves into the manager; it is valid only as
        // long as Manager lives.
        Boards = boards.get();
        Manager = std::make_unique<TFirmwareUpdateManager>(std::move(boards));
        // Replaces the wizard window: the offer is recorded, the test may act as the user through
        // WhileShown, and the call returns at once.
        Manager->SetShowWizard(
            [this](const QString& AId, uint32_t APrevious, bool& AAutoCheck, TFirmwareVersion& AFirmware) {
                // Stored by value before WhileShown runs, so Offers keeps the check box as the
                // manager passed it, not as the test changed it.
                Offers.push_back({AId, APrevious, AAutoCheck, AFirmware.Version});
                if (WhileShown) WhileShown(AAutoCheck);
                return true;
            });
    }
    // Members are destroyed from the last to the first, which would end B1, B2 and the wizard's
    // recording fields before the manager; resetting it here makes it go first.
    ~FirmwareUpdates() override { Manager.reset(); }

    // Members are initialised before the constructor's body runs, so this client is already
    // installed when the manager is created there.
    InterfacePtr<IClient> FClient{new TOptionsClient};
    TClientScope FScope{FClient.Get()};
    TFakeBoards* Boards;
    std::unique_ptr<TFirmwareUpdateManager> Manager;
    std::vector<TOffer> Offers;
    std::function<void(bool&)> WhileShown;
    TFakeBoard B1{u"B1"_qs, cIdCode3000XNUpdate, 0x010000};
    TFakeBoard B2{u"B2"_qs, cIdCode3000XNUpdate, 0x010000};
};

TEST(FirmwareVersionText, WritesMajorMinorAndTwoDigitPatch) {
    // Each part takes one byte, so 0x0A0B0C reads 10, 11, 12, and the patch is padded to two
    // digits. Both 0 and 0xFFFFFFFF stand for no version and give an empty text, while 0x000001 is
    // a real one.
    const struct {
        uint32_t Version;
        const char* Text;
    } cases[] = {
        {0x010203, "V1_2_03"}, {0x0A0B0C, "V10_11_12"}, {0, ""}, {0xFFFFFFFF, ""}, {0x000001, "V0_0_01"}};
    for (const auto& c : cases)
        EXPECT_EQ(FirmwareVersionToText(c.Version), QString::fromLatin1(c.Text)) << c.Text;
}

TEST(FirmwareBoards, KindsAndIdsOfBoardControllers) {
    const struct {
        uint32_t IdCode;
        bool Normal;
        bool Update;
        bool CarriesId;
    } cases[] = {
        {0x00018473, false, false, false}, // TP1-A: no configuration parameter
        {0x0001A473, false, false, true},  // TP2
        {cIdCode3000XN, true, false, true}, {cIdCode3000XNUpdate, false, true, true},
        {0x00022473, false, false, true},  // 3000AL manufacture
        {0x00024473, false, true, true},   // 3000LC update
        {0x00026473, false, false, false}, // custom
        {0x12345678, false, false, false},
    };
    // The fake answers the configuration parameter for any id code, so the empty ids show that the
    // code alone decides whether a board is asked for it.
    for (const auto& c : cases) {
        TFakeBoard board(u"U7"_qs, c.IdCode, 1, u"K9"_qs);
        EXPECT_EQ(IsNormalModeBoard(&board), c.Normal) << std::hex << c.IdCode;
        EXPECT_EQ(IsUpdateModeBoard(&board), c.Update) << std::hex << c.IdCode;
        EXPECT_EQ(GetBoardUniqueId(&board), c.CarriesId ? u"U7"_qs : QString()) << std::hex << c.IdCode;
        EXPECT_EQ(GetBoardClassId(&board), c.CarriesId ? u"K9"_qs : QString()) << std::hex << c.IdCode;
    }
    TFakeBoards boards;
    TFakeBoard tp1(u"u7"_qs, 0x00018473, 1);
    TFakeBoard xn(u"U7"_qs, cIdCode3000XN, 1);
    boards.Boards = {&tp1, &xn};
    // The first board has exactly the id searched for but is passed over, as its id code carries
    // none. The second matches although its U is a capital.
    EXPECT_EQ(FindBoardByUniqueId(boards, u"u7"_qs), &xn);
    EXPECT_EQ(FindBoardByUniqueId(boards, u"U8"_qs), nullptr);
}

TEST_F(FirmwareUpdates, OffersBoardsOneAfterTheOtherAndEachOnce) {
    Boards->Boards = {&B1, &B2};
    // Queues the boards and starts the timer. The test then calls CheckNextBoard itself instead of
    // waiting 500 ms for each turn.
    Manager->CheckBoards();
    EXPECT_EQ(Manager->Pending(), QStringList({u"B1"_qs, u"B2"_qs}));
    EXPECT_TRUE(Manager->CheckTimer().isActive());
    EXPECT_EQ(Manager->CheckTimer().interval(), 500);

    Manager->CheckNextBoard();
    ASSERT_EQ(Offers.size(), 1u);
    // The previous version is 0 although B1 reports 0x010000: in update mode the board's own
    // version is not passed on.
    EXPECT_EQ(Offers[0], (TOffer{u"B1"_qs, 0, true, 0})); // update mode, empty catalogue
    EXPECT_EQ(Manager->Pending(), QStringList{u"B2"_qs}); // rebuilt after the wizard closed
    EXPECT_TRUE(Manager->CheckTimer().isActive());

    Manager->CheckNextBoard();
    ASSERT_EQ(Offers.size(), 2u);
    EXPECT_EQ(Offers[1].Id, u"B2");
    EXPECT_TRUE(Manager->Pending().isEmpty());
    EXPECT_FALSE(Manager->CheckTimer().isActive());

    Manager->CheckBoards(); // handled boards are not offered again
    EXPECT_TRUE(Manager->Pending().isEmpty());
}

TEST_F(FirmwareUpdates, ABoardThatWentIsDroppedFromTheQueue) {
    Boards->Boards = {&B1, &B2};
    Manager->CheckBoards();
    B1.Present = false;
    // The missing board uses up this turn: it is taken off without an offer, and B2 waits for the
    // next one.
    Manager->CheckNextBoard();
    EXPECT_TRUE(Offers.empty());
    EXPECT_EQ(Manager->Pending(), QStringList{u"B2"_qs});
}

TEST_F(FirmwareUpdates, TheBoardSwitchStopsOnlyTheAutomaticOffer) {
    Boards->Boards = {&B1};
    Manager->SetAutoUpdateCheck(u"B1"_qs, false);
    Manager->CheckBoards();
    // The board is queued despite its switch; its turn marks it as handled without opening the
    // wizard, so it does not come back at every check.
    Manager->CheckNextBoard();
    EXPECT_TRUE(Offers.empty());
    EXPECT_TRUE(Manager->Handled().contains(u"b1"_qs, Qt::CaseInsensitive));
    EXPECT_FALSE(Manager->CheckTimer().isActive());

    // Asked for by the user: the wizard opens; clearing its check box switches the offer on.
    WhileShown = [this](bool& AAutoCheck) {
        // The check box opens with the stored switch, which is off here.
        EXPECT_FALSE(AAutoCheck);
        Manager->CheckBoards(); // busy: nothing happens meanwhile
        EXPECT_TRUE(Manager->Pending().isEmpty());
        // Changes the manager's variable through the reference; the manager saves it once the
        // wizard returns, as the check after the call shows.
        AAutoCheck = true;
    };
    // Works although B1 is already handled and switched off. The wizard runs inside this call, so
    // the manager is no longer busy when it returns.
    Manager->UpdateBoardFirmware(u"B1"_qs);
    ASSERT_EQ(Offers.size(), 1u);
    EXPECT_TRUE(Manager->GetAutoUpdateCheck(u"B1"_qs));
    EXPECT_FALSE(Manager->Busy());
}

TEST_F(FirmwareUpdates, NewerFirmwareComesFromTheCatalogue) {
    const QString folder = testing_support::MakeTempDir();
    const QByteArray image = "image";
    const QString file = testing_support::WriteFile(folder + u"/xn.bin"_qs, image);
    // The entry describes the real file: "image" is 5 bytes long and the CRC is computed from the
    // same bytes. Version 1.2.3 corresponds to 0x010203.
    testing_support::WriteFile(folder + u"/index.xml"_qs,
                               "<releases><class id='TP3000XN'><firmware><version>1.2.3</version><url>" +
                                   file.toUtf8() + "</url><length>5</length><crc32>" +
                                   QByteArray::number(Crc32Of(image), 16) +
                                   "</crc32></firmware></class></releases>");
    // One patch behind the catalogue, level with it, and of a class that the catalogue does not
    // list.
    TFakeBoard older(u"N1"_qs, cIdCode3000XN, 0x010202);
    TFakeBoard current(u"N2"_qs, cIdCode3000XN, 0x010203);
    TFakeBoard other(u"A1"_qs, cIdCode3000AL, 0x000001, u"TP3000AL"_qs);
    Boards->Boards = {&older, &current, &other};
    // Read before the providers are set, so that a refresh started by either of the next two calls
    // is counted by the wait.
    const int32_t before = Manager->FirmwareManager().RefreshCount();
    Manager->FirmwareManager().SetProviders(folder);
    Manager->StartFirmwareIndexing();
    WaitForRefresh(Manager->FirmwareManager(), before);
    EXPECT_TRUE(Manager->NewerFirmwareAvailable(u"N1"_qs));
    EXPECT_FALSE(Manager->NewerFirmwareAvailable(u"N2"_qs));
    EXPECT_FALSE(Manager->NewerFirmwareAvailable(u"A1"_qs));
    EXPECT_FALSE(Manager->NewerFirmwareAvailable(u"nobody"_qs));
    // A board that is up to date can still be updated on request; it only has to be connected,
    // which an unknown id is not.
    EXPECT_TRUE(Manager->CanUpdateBoard(u"N2"_qs));
    EXPECT_FALSE(Manager->CanUpdateBoard(u"nobody"_qs));

    Manager->CheckBoards();
    EXPECT_EQ(Manager->Pending(), QStringList{u"N1"_qs});
    Manager->CheckNextBoard();
    ASSERT_EQ(Offers.size(), 1u);
    // In normal mode the board's own version is passed as the previous one, unlike the 0 of a
    // board in update mode.
    EXPECT_EQ(Offers[0], (TOffer{u"N1"_qs, 0x010202, true, 0x010203}));
}

} // namespace
