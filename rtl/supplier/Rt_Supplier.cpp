/*
 * Runs supplier searches on a worker thread and brings their outcome back to windows on the main
 * thread. A background request becomes a heap-allocated argument object, queued with the window's
 * handle; the worker loop takes it, calls the derived class's search and turns a thrown error into
 * a message for the window. Windows are known by number through a locked table, the host program's
 * when it exports one, and senders turn the number into a pointer on the main thread. The
 * arguments belong to the poster until the queue accepts them, then to the worker or, if never
 * run, the destructor.
 */
#include "rtl/supplier/Rt_Supplier.h"

#include <map>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QMetaObject>
#include <QPointer>

#include "platform/Messages.h"
#include "platform/Modules.h"

namespace {

// Lock guards both the map and the counter. QPointer turns null when its object is destroyed, so a
// stale entry is recognised without the window signing off.
struct TWindowTable {
    std::mutex Lock;
    std::map<HWND, QPointer<QObject>> Windows;
    // The last number given out; it is raised before use, so the first window gets 1 and 0 stays
    // free to mean no window.
    HWND Next = 0;
};

TWindowTable& Windows() {
    static TWindowTable table;
    return table;
}

TSupplierErrorHook& ErrorHook() {
    static TSupplierErrorHook hook = [](const QString& Caption, const QString& Text) {
        qWarning().noquote() << Caption + u':' << Text;
    };
    return hook;
}

// Error boxes belong to the main thread; from a worker they are queued there.
void ShowSupplierError(const QString& Text) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        ErrorHook()(QStringLiteral("Error"), Text);
        return;
    }
    // The text is captured by value because the caller's string may be gone when the queued call
    // runs.
    QMetaObject::invokeMethod(
        app, [Text] { ErrorHook()(QStringLiteral("Error"), Text); }, Qt::QueuedConnection);
}

} // namespace

namespace {

using THostWindowHandle = HWND (*)(QObject*);
using THostWindowFromHandle = QObject* (*)(HWND);

template <class TProc> TProc HostExport(const char* Name) {
    return reinterpret_cast<TProc>(GetProcAddress(GetHostModuleHandle(), Name));
}

} // namespace

HWND SupplierWindowHandle(QObject* Window) {
    // Looked up once, on the first call, and kept even when it is null. The host's export has to
    // serve LocalSupplierWindowHandle rather than this function, or in the host the call would
    // come back to itself without end.
    static const auto host = HostExport<THostWindowHandle>("Rackmere_SupplierWindowHandle");
    return host ? host(Window) : LocalSupplierWindowHandle(Window);
}

QObject* SupplierWindowFromHandle(HWND Handle) {
    static const auto host = HostExport<THostWindowFromHandle>("Rackmere_SupplierWindowFromHandle");
    return host ? host(Handle) : LocalSupplierWindowFromHandle(Handle);
}

// Answers the number a window already has, or issues a new one. Numbers are not reused: with
// windows 1 and 2 known and 1 destroyed, the next new window gets 3.
HWND LocalSupplierWindowHandle(QObject* Window) {
    if (!Window) return 0;
    TWindowTable& t = Windows();
    std::lock_guard lock(t.Lock);
    for (auto it = t.Windows.begin(); it != t.Windows.end();) {
        // Entries of destroyed windows are dropped as the search passes them; erase answers the
        // next entry, so the iterator is not advanced again.
        if (it->second.isNull()) {
            it = t.Windows.erase(it);
        } else if (it->second == Window) {
            return it->first;
        } else {
            ++it;
        }
    }
    const HWND handle = ++t.Next;
    t.Windows[handle] = Window;
    return handle;
}

QObject* LocalSupplierWindowFromHandle(HWND Handle) {
    TWindowTable& t = Windows();
    std::lock_guard lock(t.Lock);
    auto it = t.Windows.find(Handle);
    return it == t.Windows.end() ? nullptr : it->second.data();
}

intptr_t SendSupplierMessage(HWND Handle, uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
    QCoreApplication* app = QCoreApplication::instance();
    if (Handle == 0 || !app) return 0;
    // The window is looked up where it lives, so it cannot go away between lookup and
    // delivery.
    if (QThread::currentThread() == app->thread())
        return SendMessage(SupplierWindowFromHandle(Handle), Msg, WParam, LParam);
    intptr_t result = 0;
    // Capturing by reference works because this call waits until the lambda has run. From the main
    // thread it would wait for itself, which is why that case is answered directly above.
    QMetaObject::invokeMethod(
        app, [&] { result = SendMessage(SupplierWindowFromHandle(Handle), Msg, WParam, LParam); },
        Qt::BlockingQueuedConnection);
    return result;
}

TSupplierErrorHook SetSupplierErrorHook(TSupplierErrorHook Hook) {
    TSupplierErrorHook previous = ErrorHook();
    if (Hook) ErrorHook() = std::move(Hook);
    return previous;
}

// ---------------------------------------------------------------------------------------
// TSupplierSearchResults

void TSupplierSearchResults::Clear() {
    // The error and the statistics stay as they are; only the items go.
    std::lock_guard lock(FLock);
    FItems.clear();
}

void TSupplierSearchResults::Delete(int32_t Index) {
    std::lock_guard lock(FLock);
    if (Index < 0 || Index >= int32_t(FItems.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    FItems.erase(FItems.begin() + Index);
}

int32_t TSupplierSearchResults::IndexOf(const InterfacePtr<IInterface>& Item) {
    std::lock_guard lock(FLock);
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Get() == Item.Get()) return int32_t(i);
    return -1;
}

int32_t TSupplierSearchResults::Add(const InterfacePtr<IInterface>& Item) {
    std::lock_guard lock(FLock);
    FItems.push_back(Item);
    return int32_t(FItems.size()) - 1;
}

InterfacePtr<IInterface> TSupplierSearchResults::Get(int32_t Index) {
    std::lock_guard lock(FLock);
    if (Index < 0 || Index >= int32_t(FItems.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    // The caller gets its own reference, taken under the lock, so the item outlives a Delete on
    // another thread.
    return FItems[size_t(Index)];
}

int32_t TSupplierSearchResults::GetCount() {
    std::lock_guard lock(FLock);
    return int32_t(FItems.size());
}

InterfacePtr<ISupplierSourceRelationship>
TSupplierSearchResults::GetSupplierSourceRelationship(int32_t Index) {
    InterfacePtr<ISupplierSourceRelationship> result;
    // Get takes FLock itself and std::mutex is not recursive, so the lock must not be held here; a
    // bad index throws from there.
    InterfacePtr<IInterface> item = Get(Index);
    if (item) Supports(item.Get(), result);
    return result;
}

InterfacePtr<ISearchError> TSupplierSearchResults::GetSearchError() {
    std::lock_guard lock(FLock);
    return FSearchError;
}

InterfacePtr<ISearchStatistics> TSupplierSearchResults::GetSearchStatistics() {
    std::lock_guard lock(FLock);
    return FSearchStatistics;
}

void TSupplierSearchResults::SetSearchError(const InterfacePtr<ISearchError>& Value) {
    std::lock_guard lock(FLock);
    FSearchError = Value;
}

void TSupplierSearchResults::SetSearchStatistics(const InterfacePtr<ISearchStatistics>& Value) {
    std::lock_guard lock(FLock);
    FSearchStatistics = Value;
}

// ---------------------------------------------------------------------------------------
// TSupplierThread

TSupplierThread::TSupplierThread(bool CreateSuspended, const QString& ASupplierName)
    : SupplierName(ASupplierName) {
    // The derived constructor has not run yet at this point. The loop just waits, but a request
    // must not be posted before the derived object is complete, since it calls its virtual
    // searches.
    if (!CreateSuspended) start();
}

TSupplierThread::~TSupplierThread() {
    Stop();
    // Requests that never ran are freed with the thread that owned them.
    for (const TThreadMessage& m : FQueue) {
        // Each message number fixes the type behind WParam, so a new kind of search needs a branch
        // here as well as in Dispatch.
        if (m.Msg == CM_SUPPLIER_SEARCHBYKEYWORD) delete reinterpret_cast<TSearchByKeywordArgs*>(m.WParam);
        if (m.Msg == CM_SUPPLIER_SEARCHBYSUPPLIERPARTNUMBER)
            delete reinterpret_cast<TSearchBySupplierPartNumberArgs*>(m.WParam);
        if (m.Msg == CM_SUPPLIER_SEARCHBYMANUFACTURERPARTNUMBER)
            delete reinterpret_cast<TSearchByManufacturerPartNumberArgs*>(m.WParam);
    }
}

// Ending is checked under the lock that guards the push, so nothing enters the queue after Stop
// has set the flag. On false the caller still owns whatever WParam points to.
bool TSupplierThread::PostThreadMessage(uint32_t Msg, uintptr_t WParam, intptr_t LParam) {
    {
        std::lock_guard lock(FLock);
        if (FEnding) {
            FLastError = QStringLiteral("The supplier's search thread has ended.");
            return false;
        }
        FQueue.push_back({Msg, WParam, LParam});
    }
    FWake.notify_one();
    return true;
}

void TSupplierThread::Stop() {
    {
        std::lock_guard lock(FLock);
        FEnding = true;
    }
    FWake.notify_one();
    if (!isRunning()) return;
    // A search may be waiting for the main thread to take its end message; keep
    // delivering those while waiting, so that neither side waits for the other forever.
    QCoreApplication* app = QCoreApplication::instance();
    const bool onMainThread = app && QThread::currentThread() == app->thread();
    // Waits in slices of 20 ms without an overall limit, so a running search is finished first. On
    // the main thread, queued calls for any object are run in between, so their code can execute
    // inside Stop.
    while (!wait(QDeadlineTimer(20)))
        if (onMainThread) QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void TSupplierThread::run() {
    for (;;) {
        TThreadMessage message;
        {
            std::unique_lock lock(FLock);
            FWake.wait(lock, [this] { return FEnding || !FQueue.empty(); });
            // Told to end: requests still queued are not started (the destructor frees them).
            if (FEnding) return;
            // Taken out under the lock and run without it, so requests can be posted while a
            // search is under way.
            message = FQueue.front();
            FQueue.pop_front();
        }
        // WM_QUIT takes its turn: requests queued ahead of it still run, unlike with FEnding.
        if (message.Msg == WM_QUIT) return;
        try {
            Dispatch(message);
        } catch (...) {
            // Something that is no error of ours: the loop cannot trust its state.
            qCritical().noquote() << SupplierName + u':'
                                  << "the search thread ended after an unknown failure";
            std::lock_guard lock(FLock);
            FEnding = true;
            return;
        }
    }
}

void TSupplierThread::RunSearch(const std::function<void()>& Search, HWND Handle) {
    // Exceptions of other types pass through to run, which then ends the thread.
    try {
        Search();
    } catch (const Exception& e) {
        ReportSearchError(e.Message(), Handle);
    } catch (const std::exception& e) {
        ReportSearchError(QString::fromLocal8Bit(e.what()), Handle);
    }
}

void TSupplierThread::Dispatch(const TThreadMessage& Message) {
    const HWND handle = HWND(Message.LParam);
    switch (Message.Msg) {
    case CM_SUPPLIER_SEARCHBYKEYWORD: {
        // The worker owns the arguments from here, so they are freed even when the search throws.
        std::unique_ptr<TSearchByKeywordArgs> args(reinterpret_cast<TSearchByKeywordArgs*>(Message.WParam));
        RunSearch(
            [&] {
                SearchByKeyword(args->Keywords, args->RecordCount, args->StartRecord, args->Options, handle);
            },
            handle);
        args.reset();
        // The window learns that the search is over after its results or its error.
        if (SendSupplierMessage(handle, CM_SUPPLIER_ENDSEARCHBYKEYWORD, 0, 0) != 0) {
            {
                // The lock is let go before ReportLastError, which takes it again. An answer of 0
                // also covers a window that is gone, so that case is not reported.
                std::lock_guard lock(FLock);
                FLastError = QStringLiteral("The window did not accept the end of the search.");
            }
            ReportLastError();
        }
        break;
    }
    case CM_SUPPLIER_SEARCHBYSUPPLIERPARTNUMBER: {
        std::unique_ptr<TSearchBySupplierPartNumberArgs> args(
            reinterpret_cast<TSearchBySupplierPartNumberArgs*>(Message.WParam));
        RunSearch([&] { SearchBySupplierPartNumber(args->PartNumber, args->SkipOptions, handle); }, handle);
        break;
    }
    case CM_SUPPLIER_SEARCHBYMANUFACTURERPARTNUMBER: {
        std::unique_ptr<TSearchByManufacturerPartNumberArgs> args(
            reinterpret_cast<TSearchByManufacturerPartNumberArgs*>(Message.WParam));
        RunSearch([&] { SearchByManufacturerPartNumber(args->ManufacturerPartNumber, handle); }, handle);
        break;
    }
    default:
        // Other messages are not this loop's business.
        break;
    }
}

void TSupplierThread::ReportSearchError(const QString& Text, HWND Handle) {
    // The requesting window gets the failure as an error result; the window is looked up
    // on the main thread, where windows are destroyed, and the error's reference travels
    // with the message. Without a window the text is shown.
    InterfacePtr<ISearchError> error(new TSearchError(Text, SupplierName));
    QCoreApplication* app = QCoreApplication::instance();
    if (Handle == 0 || !app) {
        ShowSupplierError(Text);
        return;
    }
    // Queued to the same object as the later end message of a keyword search, so the window sees
    // the error first. The lambda holds the error's reference until Detach hands it to the window;
    // if the call never runs, destroying the lambda releases it.
    QMetaObject::invokeMethod(
        app,
        [Handle, error, Text]() mutable {
            // Delivered at once from here, so that it keeps its place among the
            // messages the search sent before and after it.
            if (QObject* window = SupplierWindowFromHandle(Handle))
                SendMessage(window, CM_SUPPLIER_SEARCHERROR, reinterpret_cast<uintptr_t>(error.Detach()), 0);
            else
                ErrorHook()(QStringLiteral("Error"), Text);
        },
        Qt::QueuedConnection);
}

void TSupplierThread::ReportLastError() {
    QString reason;
    {
        // Only the copy is made under the lock: the hook may run at once and could post another
        // request.
        std::lock_guard lock(FLock);
        reason = FLastError;
    }
    ShowSupplierError(SupplierName + QStringLiteral(": ") + reason);
}

void TSupplierThread::BackgroundSearchByKeyword(const QString& Keywords, int32_t RecordCount,
                                                int32_t StartRecord, const QString& Options, HWND Handle) {
    // release comes after the post has succeeded. By then the worker may already have freed the
    // object, but release does not touch it, so nothing may read args after the post.
    auto args = std::make_unique<TSearchByKeywordArgs>(
        TSearchByKeywordArgs{Keywords, RecordCount, StartRecord, Options});
    if (PostThreadMessage(CM_SUPPLIER_SEARCHBYKEYWORD, reinterpret_cast<uintptr_t>(args.get()),
                          intptr_t(Handle)))
        args.release();
    else
        ReportLastError();
}

void TSupplierThread::BackgroundSearchBySupplierPartNumber(const QString& PartNumber,
                                                           TSkipOptionSet SkipOptions, HWND Handle) {
    auto args = std::make_unique<TSearchBySupplierPartNumberArgs>(
        TSearchBySupplierPartNumberArgs{PartNumber, SkipOptions});
    if (PostThreadMessage(CM_SUPPLIER_SEARCHBYSUPPLIERPARTNUMBER, reinterpret_cast<uintptr_t>(args.get()),
                          intptr_t(Handle)))
        args.release();
    else
        ReportLastError();
}

void TSupplierThread::BackgroundSearchByManufacturerPartNumber(const QString& ManufacturerPartNumber,
                                                               HWND Handle) {
    auto args = std::make_unique<TSearchByManufacturerPartNumberArgs>(
        TSearchByManufacturerPartNumberArgs{ManufacturerPartNumber});
    if (PostThreadMessage(CM_SUPPLIER_SEARCHBYMANUFACTURERPARTNUMBER, reinterpret_cast<uintptr_t>(args.get()),
                          intptr_t(Handle)))
        args.release();
    else
        ReportLastError();
}

// ---------------------------------------------------------------------------------------
// TAbstractSupplier

TAbstractSupplier::TAbstractSupplier() = default;

void TAbstractSupplier::BackgroundSearchByKeyword(const QString& Keywords, int32_t RecordCount,
                                                  int32_t StartRecord, const QString& Options, HWND Handle) {
    // Without a thread the request is dropped silently.
    if (FThread) FThread->BackgroundSearchByKeyword(Keywords, RecordCount, StartRecord, Options, Handle);
}

void TAbstractSupplier::BackgroundSearchBySupplierPartNumber(const QString& PartNumber, uint8_t SkipOptions,
                                                             HWND Handle) {
    if (FThread) FThread->BackgroundSearchBySupplierPartNumber(PartNumber, SkipOptions, Handle);
}

void TAbstractSupplier::BackgroundSearchByManufacturerPartNumber(const QString& ManufacturerPartNumber,
                                                                 HWND Handle) {
    if (FThread) FThread->BackgroundSearchByManufacturerPartNumber(ManufacturerPartNumber, Handle);
}

InterfacePtr<ISupplierSourceRelationship>
TAbstractSupplier::SearchBySupplierPartNumber(const QString& PartNumber, uint8_t SkipOptions) {
    // Runs on the caller's thread, possibly while the worker is searching, so a derived search has
    // to bear both at once. Handle 0 means no window, and exceptions reach the caller.
    return FThread ? FThread->SearchBySupplierPartNumber(PartNumber, SkipOptions, 0) : nullptr;
}

InterfacePtr<ISupplierSearchResults>
TAbstractSupplier::SearchByManufacturerPartNumber(const QString& ManufacturerPartNumber) {
    return FThread ? FThread->SearchByManufacturerPartNumber(ManufacturerPartNumber, 0) : nullptr;
}

InterfacePtr<ISupplierSearchResults> TAbstractSupplier::SearchByKeyword(const QString& Keywords,
                                                                        int32_t RecordCount,
                                                                        int32_t StartRecord,
                                                                        const QString& Options) {
    return FThread ? FThread->SearchByKeyword(Keywords, RecordCount, StartRecord, Options, 0) : nullptr;
}
