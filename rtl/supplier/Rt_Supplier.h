// Searching component suppliers: the supplier base class, the result, statistics and
// error holders, and the worker thread that runs a supplier's background searches one
// after another from its own message queue. Results go back to the requesting window
// by posted messages only; nothing on the worker touches a widget.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <QObject>
#include <QString>
#include <QThread>

#include "platform/WinTypes.h"
#include "rtl/idl/SupplierInterfaces.h"

const QString cSupplierName_DigiKey = QStringLiteral("Digi-Key");
const QString cSupplierName_Farnell = QStringLiteral("Farnell");
const QString cSupplierName_Newark = QStringLiteral("Newark");
constexpr int32_t cSupplierTimeoutMS = 15000;

constexpr uint32_t CM_SUPPLIER_SEARCHRESULT = 33168;
constexpr uint32_t CM_SUPPLIER_SEARCHSTATISTICS = 33169;
// A search that failed: WParam is an ISearchError whose reference the window takes over.
constexpr uint32_t CM_SUPPLIER_SEARCHERROR = 33170;
constexpr uint32_t CM_SUPPLIER_SEARCHBYKEYWORD = 33176;
constexpr uint32_t CM_SUPPLIER_SEARCHBYSUPPLIERPARTNUMBER = 33177;
constexpr uint32_t CM_SUPPLIER_SEARCHBYMANUFACTURERPARTNUMBER = 33178;
constexpr uint32_t CM_SUPPLIER_ENDSEARCHBYKEYWORD = 33179;
// Ends a supplier thread's message loop.
constexpr uint32_t WM_QUIT = 0x0012;

// One bit per TSkipOption.
using TSkipOptionSet = uint8_t;
constexpr TSkipOptionSet SkipOption(TSkipOption Option) {
    return TSkipOptionSet(1u << Option);
}

// Windows that receive search messages are known by a handle; a handle that comes back
// is looked up here, never turned into a pointer. A window leaves the table when it is
// destroyed. In the running program the table is the host's (its exports
// "Rackmere_SupplierWindowHandle" and "Rackmere_SupplierWindowFromHandle"), so that a
// supplier of one module answers a window of another; without them, this module's own.
HWND SupplierWindowHandle(QObject* Window);
QObject* SupplierWindowFromHandle(HWND Handle);
// This module's own table, which the host's exports serve.
HWND LocalSupplierWindowHandle(QObject* Window);
QObject* LocalSupplierWindowFromHandle(HWND Handle);
// Delivers a message to the window of Handle on the main thread and answers its result (0
// when the window is gone); callable from a supplier thread, which it holds until then.
intptr_t SendSupplierMessage(HWND Handle, uint32_t Msg, uintptr_t WParam, intptr_t LParam);

// Where supplier errors are shown; always called on the main thread. Returns the previous
// receiver; the default writes the text to the log.
using TSupplierErrorHook = std::function<void(const QString& Caption, const QString& Text)>;
TSupplierErrorHook SetSupplierErrorHook(TSupplierErrorHook Hook);

class TSearchStatistics : public TInterfacedObject<ISearchStatisticsImpl> {
public:
    TSearchStatistics(int32_t ARecordCount, int32_t ASearchResultCount, const QString& ASupplierName)
        : FRecordCount(ARecordCount)
        , FSearchResultCount(ASearchResultCount)
        , FSupplierName(ASupplierName) {}
    int32_t RecordCount() override { return FRecordCount; }
    int32_t SearchResultCount() override { return FSearchResultCount; }
    QString SupplierName() override { return FSupplierName; }

private:
    int32_t FRecordCount;
    int32_t FSearchResultCount;
    QString FSupplierName;
};

class TSearchError : public TInterfacedObject<ISearchErrorImpl> {
public:
    TSearchError(const QString& AErrorMessage, const QString& ASupplierName)
        : FErrorMessage(AErrorMessage)
        , FSupplierName(ASupplierName) {}
    QString ErrorMessage() override { return FErrorMessage; }
    QString SupplierName() override { return FSupplierName; }

private:
    QString FErrorMessage;
    QString FSupplierName;
};

// A thread-safe list of source relationships with the search's error and statistics.
class TSupplierSearchResults : public TInterfacedObject<ISupplierSearchResultsImpl> {
public:
    void Clear() override;
    void Delete(int32_t Index) override;
    int32_t IndexOf(const InterfacePtr<IInterface>& Item) override;
    int32_t Add(const InterfacePtr<IInterface>& Item) override;
    InterfacePtr<IInterface> Get(int32_t Index) override;
    int32_t GetCount() override;
    // No object when the item is not a supplier source relationship.
    InterfacePtr<ISupplierSourceRelationship> GetSupplierSourceRelationship(int32_t Index) override;
    InterfacePtr<ISearchError> GetSearchError() override;
    InterfacePtr<ISearchStatistics> GetSearchStatistics() override;
    void SetSearchError(const InterfacePtr<ISearchError>& Value) override;
    void SetSearchStatistics(const InterfacePtr<ISearchStatistics>& Value) override;

private:
    std::mutex FLock;
    std::vector<InterfacePtr<IInterface>> FItems;
    InterfacePtr<ISearchError> FSearchError;
    InterfacePtr<ISearchStatistics> FSearchStatistics;
};

struct TSearchByKeywordArgs {
    QString Keywords;
    int32_t RecordCount = 0;
    int32_t StartRecord = 0;
    QString Options;
};

struct TSearchBySupplierPartNumberArgs {
    QString PartNumber;
    TSkipOptionSet SkipOptions = 0;
};

struct TSearchByManufacturerPartNumberArgs {
    QString ManufacturerPartNumber;
};

// A supplier's worker. Requests reach it only through its queue, so the searches of one
// supplier run one after another in posting order. A derived class implements the three
// searches (reporting to Handle with the CM_SUPPLIER_ messages) and calls Stop in its
// destructor, before its own parts go.
class TSupplierThread : public QThread {
public:
    TSupplierThread(bool CreateSuspended, const QString& ASupplierName);
    ~TSupplierThread() override;

    virtual InterfacePtr<ISupplierSearchResults> SearchByKeyword(const QString& Keywords, int32_t RecordCount,
                                                                 int32_t StartRecord, const QString& Options,
                                                                 HWND Handle) = 0;
    virtual InterfacePtr<ISupplierSourceRelationship>
    SearchBySupplierPartNumber(const QString& PartNumber, TSkipOptionSet SkipOptions, HWND Handle) = 0;
    virtual InterfacePtr<ISupplierSearchResults>
    SearchByManufacturerPartNumber(const QString& ManufacturerPartNumber, HWND Handle) = 0;

    void BackgroundSearchByKeyword(const QString& Keywords, int32_t RecordCount, int32_t StartRecord,
                                   const QString& Options, HWND Handle);
    void BackgroundSearchBySupplierPartNumber(const QString& PartNumber, TSkipOptionSet SkipOptions,
                                              HWND Handle);
    void BackgroundSearchByManufacturerPartNumber(const QString& ManufacturerPartNumber, HWND Handle);
    // Shows SupplierName + ": " + the reason the last request could not be handed over.
    void ReportLastError();

    // Queues a message; false once the thread has been told to end.
    bool PostThreadMessage(uint32_t Msg, uintptr_t WParam, intptr_t LParam);
    // Tells the loop to end after the request it is running and waits for it.
    void Stop();

    QString SupplierName;

protected:
    void run() override;

private:
    struct TThreadMessage {
        uint32_t Msg;
        uintptr_t WParam;
        intptr_t LParam;
    };
    void Dispatch(const TThreadMessage& Message);
    // Runs one search; a failure becomes an error result for the window. The objects a
    // search answers are released here: reporting them is the search's own business.
    void RunSearch(const std::function<void()>& Search, HWND Handle);
    void ReportSearchError(const QString& Text, HWND Handle);

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<TThreadMessage> FQueue;
    bool FEnding = false;
    QString FLastError;
};

// The base of every supplier: searches go to its thread (background ones through the
// queue, direct ones on the caller's thread with no window).
class TAbstractSupplier : public TInterfacedObject<ISupplierImpl> {
public:
    TAbstractSupplier();

    QString SupplierName() override { return FSupplierName; }
    LongBool GetState_Enabled() override { return FEnabled ? -1 : 0; }
    void SetState_Enabled(LongBool Value) override { FEnabled = Value != 0; }
    void BackgroundSearchByKeyword(const QString& Keywords, int32_t RecordCount, int32_t StartRecord,
                                   const QString& Options, HWND Handle) override;
    void BackgroundSearchBySupplierPartNumber(const QString& PartNumber, uint8_t SkipOptions,
                                              HWND Handle) override;
    void BackgroundSearchByManufacturerPartNumber(const QString& ManufacturerPartNumber,
                                                  HWND Handle) override;
    InterfacePtr<ISupplierSourceRelationship> SearchBySupplierPartNumber(const QString& PartNumber,
                                                                         uint8_t SkipOptions) override;
    InterfacePtr<ISupplierSearchResults>
    SearchByManufacturerPartNumber(const QString& ManufacturerPartNumber) override;
    InterfacePtr<ISupplierSearchResults> SearchByKeyword(const QString& Keywords, int32_t RecordCount,
                                                         int32_t StartRecord,
                                                         const QString& Options) override;

protected:
    bool FEnabled = true;
    QString FSupplierName;
    // Set and ended by the derived class.
    TSupplierThread* FThread = nullptr;
};
