/*
 * Tests background supplier searches from request to delivery, a supplier that has no thread, and
 * the containers that carry search results. A test supplier passes each request to a test thread,
 * whose search posts a result object to a window handle; the window adopts the object and logs one
 * string per message. The test pumps the Qt event loop until enough strings have arrived, then
 * compares their order and the threads involved. The worker must be stopped before the objects it
 * uses go away.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include "rtl/supplier/Rt_Supplier.h"
#include "platform/Messages.h"

namespace {

// A part found by the test supplier.
class TFoundPart : public TInterfacedObject<ISupplierSourceRelationshipImpl> {
public:
    // The number serves as both the name and the supplier part number, so a test can tell from a
    // result which request produced it.
    explicit TFoundPart(QString Number)
        : FNumber(std::move(Number)) {}
    QString GetState_Name() override { return FNumber; }
    QString GetState_SupplierName() override { return "Test"; }
    QString GetState_SupplierPartNumber() override { return FNumber; }
    QString GetState_ManufacturerName() override { return {}; }
    QString GetState_ManufacturerPartNumber() override { return {}; }
    QString GetState_RoHS() override { return {}; }
    int32_t GetState_SupportingDocumentsIdsCount() override { return 0; }
    QString GetState_SupportingDocumentIdAt(int32_t) override { return {}; }
    QString GetState_Description() override { return {}; }
    QString GetState_Category() override { return {}; }
    int32_t GetState_UnitPriceCount() override { return 0; }
    QString GetState_UnitPrice(int32_t) override { return {}; }
    int32_t GetState_BreakQuantity(int32_t) override { return 0; }
    QString GetState_UnitPriceForQuantity(int32_t) override { return {}; }
    int32_t GetState_QuantityInStock() override { return 0; }
    int32_t GetState_ParametersCount() override { return 0; }
    InterfacePtr<IItemParameter> GetState_ParameterAt(int32_t) override { return nullptr; }
    InterfacePtr<IItemParameter> GetState_ParameterByName(const QString&) override { return nullptr; }
    QString GetState_ProductPhotoURL() override { return {}; }
    QString GetState_PreviewHTML() override { return {}; }
    QString GetState_Currency() override { return {}; }

private:
    QString FNumber;
};

// Written by the thread that runs the search and read by the test, hence atomic. It starts true
// and a search can only turn it false, so a single search on the wrong thread is enough to fail
// the check.
std::atomic<bool> gSearchedOffMainThread{true};

// Answers a keyword search with one part named after the keyword; "boom" raises.
class TTestThread : public TSupplierThread {
public:
    TTestThread()
        : TSupplierThread(false, "Test") {}
    // Stops the worker while this class is still whole: the thread calls the virtual search
    // methods, and once this destructor has finished they would no longer resolve to the overrides
    // here.
    ~TTestThread() override { Stop(); }

    InterfacePtr<ISupplierSearchResults> SearchByKeyword(const QString& Keywords, int32_t, int32_t,
                                                         const QString&, HWND Handle) override {
        // Direct searches may run on the main thread, so only a call there that also carries a
        // window handle counts as a violation.
        if (QThread::currentThread() == QCoreApplication::instance()->thread() && Handle != 0)
            gSearchedOffMainThread = false;
        // Raised before a result object exists, so a failing keyword posts no result message from
        // here; the window is expected to hear of it through an error message instead.
        if (Keywords == "boom") throw Exception("search service unreachable");
        InterfacePtr<ISupplierSearchResults> results(new TSupplierSearchResults);
        results->Add(InterfacePtr<IInterface>(new TFoundPart(Keywords)));
        // A raw pointer travels in the message, so Detach gives up the reference here and
        // customEvent takes it over with Adopt. The two must stay paired, or the object leaks or
        // is released twice. Without a window nothing is posted and the caller gets the results
        // directly.
        if (QObject* window = SupplierWindowFromHandle(Handle))
            PostMessage(window, CM_SUPPLIER_SEARCHRESULT, reinterpret_cast<uintptr_t>(results.Detach()), 0);
        return results;
    }
    InterfacePtr<ISupplierSourceRelationship> SearchBySupplierPartNumber(const QString& PartNumber,
                                                                         TSkipOptionSet, HWND) override {
        return InterfacePtr<ISupplierSourceRelationship>(new TFoundPart(PartNumber));
    }
    InterfacePtr<ISupplierSearchResults> SearchByManufacturerPartNumber(const QString&, HWND) override {
        return nullptr;
    }
};

class TTestSupplier : public TAbstractSupplier {
public:
    explicit TTestSupplier(TSupplierThread* AThread) {
        FSupplierName = "Test";
        FThread = AThread;
    }
    InterfacePtr<IOptionsPage> GetOptionsPage() override { return nullptr; }
};

// The requesting window: records what arrives, and on which thread.
class TResultWindow : public QObject {
public:
    QStringList Received;
    bool AllOnMainThread = true;

protected:
    void customEvent(QEvent* Event) override {
        // Other custom events carry no message fields, so the type has to be checked before the
        // cast.
        if (Event->type() != TMessageEvent::EventType()) return;
        auto* m = static_cast<TMessageEvent*>(Event);
        // Compares the delivering thread with the one this object belongs to; one mismatch clears
        // the flag for good.
        if (QThread::currentThread() != thread()) AllOnMainThread = false;
        if (m->Msg == CM_SUPPLIER_SEARCHRESULT) {
            // Adopt takes over the reference that the sender detached, so the results are released
            // when this block ends. Index 0 is enough because the test search adds exactly one
            // part.
            auto results = InterfacePtr<ISupplierSearchResults>::Adopt(
                reinterpret_cast<ISupplierSearchResults*>(m->WParam));
            Received << "result " + results->GetSupplierSourceRelationship(0)->GetState_SupplierPartNumber();
        } else if (m->Msg == CM_SUPPLIER_SEARCHERROR) {
            auto error = InterfacePtr<ISearchError>::Adopt(reinterpret_cast<ISearchError*>(m->WParam));
            Received << "error " + error->ErrorMessage();
        } else if (m->Msg == CM_SUPPLIER_ENDSEARCHBYKEYWORD) {
            Received << "end";
        }
    }
};

// Runs the event loop while waiting, because posted messages reach the window only when its thread
// processes events. After 10 seconds it gives up without failing; the caller's next expectation
// then shows what is missing.
void WaitFor(const std::function<bool()>& done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

TEST(SupplierThread, BackgroundSearchesReportInOrderOnTheMainThread) {
    gSearchedOffMainThread = true;
    QStringList errors;
    // The hook refers to the local list; the previous hook is kept so that it can be put back at
    // the end.
    auto previous = SetSupplierErrorHook([&](const QString&, const QString& text) { errors << text; });
    TResultWindow window;
    // The window is addressed by a numeric handle, and asking twice for the same window must give
    // the same number.
    const HWND handle = SupplierWindowHandle(&window);
    EXPECT_EQ(SupplierWindowHandle(&window), handle);
    {
        // Declared before the supplier, which holds a plain pointer to it, so that the supplier is
        // destroyed first.
        TTestThread thread;
        InterfacePtr<ISupplier> supplier(new TTestSupplier(&thread));
        supplier->BackgroundSearchByKeyword("a", 10, 0, "", handle);
        supplier->BackgroundSearchByKeyword("boom", 10, 0, "", handle);
        EXPECT_TRUE(thread.PostThreadMessage(CM_SUPPLIER_ENDSEARCHBYKEYWORD, 0, 0)); // ignored by the loop
        supplier->BackgroundSearchByKeyword("c", 10, 0, "", handle);
        // Three requests give two strings each, an outcome and an "end", hence six. The failing
        // search in the middle must not keep "c" from running.
        WaitFor([&] { return window.Received.size() >= 6; });
        thread.Stop();
        EXPECT_EQ(window.Received, (QStringList{"result a", "end", "error search service unreachable", "end",
                                                "result c", "end"}));
        EXPECT_TRUE(window.AllOnMainThread);
        EXPECT_TRUE(gSearchedOffMainThread);
        // A failure during a search goes to the requesting window, so the hook has stayed silent
        // up to here.
        EXPECT_TRUE(errors.isEmpty());

        // A request after the thread has ended is refused, reported once, and not lost.
        supplier->BackgroundSearchByKeyword("late", 10, 0, "", handle);
        WaitFor([&] { return !errors.isEmpty(); });
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].startsWith("Test: "));

        // Direct searches run on the caller's thread.
        EXPECT_EQ(supplier->SearchBySupplierPartNumber("P1", SkipOption(eSkipPricing))
                      ->GetState_SupplierPartNumber(),
                  "P1");
    }
    SetSupplierErrorHook(previous);
}

TEST(SupplierThread, SupplierWithoutThreadAndEnabledState) {
    InterfacePtr<ISupplier> supplier(new TTestSupplier(nullptr));
    // The enabled state reads as -1 or 0: it starts at -1, 0 is kept, and 5 comes back as -1.
    EXPECT_EQ(supplier->GetState_Enabled(), -1);
    supplier->SetState_Enabled(0);
    EXPECT_EQ(supplier->GetState_Enabled(), 0);
    supplier->SetState_Enabled(5);
    EXPECT_EQ(supplier->GetState_Enabled(), -1);
    // With no thread to search on, the answer is an empty pointer rather than an exception.
    EXPECT_FALSE(supplier->SearchByKeyword("x", 1, 0, ""));
    supplier->BackgroundSearchByKeyword("x", 1, 0, "", 0); // nothing to do, no error
    EXPECT_EQ(supplier->SupplierName(), "Test");
}

TEST(SupplierSearchResults, HoldersAnswerWhatTheyHold) {
    InterfacePtr<ISupplierSearchResults> results(new TSupplierSearchResults);
    EXPECT_FALSE(results->GetSearchError());
    results->Add(InterfacePtr<IInterface>(new TSearchStatistics(1, 2, "S")));
    results->Add(InterfacePtr<IInterface>(new TFoundPart("X")));
    // Index 0 holds statistics, so the typed getter answers with an empty pointer although the
    // index is valid.
    EXPECT_FALSE(results->GetSupplierSourceRelationship(0)); // not a source relationship
    EXPECT_EQ(results->GetSupplierSourceRelationship(1)->GetState_SupplierPartNumber(), "X");
    InterfacePtr<ISupplierSourceRelationship> out;
    // Two items were added, so index 2 is just past the end; the raw call reports that with a
    // nonzero code.
    EXPECT_NE(results->Raw_GetSupplierSourceRelationship(2, out.Put()), 0);
    results->SetSearchError(InterfacePtr<ISearchError>(new TSearchError("bad", "S")));
    EXPECT_EQ(results->GetSearchError()->ErrorMessage(), "bad");
    // The statistics set here are what the getter returns, not those added to the list earlier,
    // whose count was 2.
    results->SetSearchStatistics(InterfacePtr<ISearchStatistics>(new TSearchStatistics(3, 4, "S")));
    EXPECT_EQ(results->GetSearchStatistics()->SearchResultCount(), 4);
}
