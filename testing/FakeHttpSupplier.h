// A distributor for tests of supplier searches: its catalogue is an HTTP service (a
// TLocalHttpServer in tests) asked with plain GET requests, one line per part in the
// answer: "<supplier part number>\t<description>\t<category>\t<stock>\t<prices>" and
// optionally "\t<currency>" (else "USD"); the prices are one price for any quantity or
// breaks "1=0.10;10=0.05". Searches run on the caller's thread or on the supplier's worker
// like a real distributor's; a background part search answers the window with
// CM_SUPPLIER_SEARCHRESULT carrying one reference, which is released here when no window
// took it (the window answers 1). A status other than 200, an unreachable service or a
// malformed line is an error, never an empty result.
#pragma once

#include <curl/curl.h>

#include <memory>
#include <utility>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "platform/Exception.h"
#include "rtl/idl/SupplierInterfacesStubs.h"
#include "rtl/supplier/Rt_Supplier.h"

namespace testing_support {

// Parses one catalogue line at construction and then only answers from its fields. It indexes
// fields 0 to 4 unchecked, so the caller must pass at least five; Ask checks the count before
// making a part.
class THttpFoundPart final : public TInterfacedObject<ISupplierSourceRelationshipStub> {
public:
    THttpFoundPart(QString supplierName, const QStringList& fields)
        : FSupplierName(std::move(supplierName))
        , FPartNumber(fields[0])
        , FDescription(fields[1])
        , FCategory(fields[2])
        , FStock(fields[3].toInt())
        , FCurrency(fields.value(5, QStringLiteral("USD"))) {
        // FBreaks and FPrices grow together, so one index serves both. "1=0.10;10=0.05" gives
        // breaks 1 and 10 with prices 0.10 and 0.05; a bare "0.25" has no equals sign and becomes
        // break 1 at 0.25. Prices stay text, so no digits are lost.
        for (const QString& entry : fields[4].split(u';', Qt::SkipEmptyParts)) {
            const qsizetype equals = entry.indexOf(u'=');
            FBreaks << (equals < 0 ? 1 : entry.left(equals).toInt());
            FPrices << (equals < 0 ? entry : entry.mid(equals + 1));
        }
    }
    QString GetState_SupplierName() override { return FSupplierName; }
    QString GetState_SupplierPartNumber() override { return FPartNumber; }
    QString GetState_Description() override { return FDescription; }
    QString GetState_Category() override { return FCategory; }
    int32_t GetState_QuantityInStock() override { return FStock; }
    int32_t GetState_UnitPriceCount() override { return int32_t(FPrices.size()); }
    // value() answers an empty price, and 0 for the break quantity below, when Index is out of
    // range.
    QString GetState_UnitPrice(int32_t Index) override { return FPrices.value(Index); }
    int32_t GetState_BreakQuantity(int32_t Index) override { return FBreaks.value(Index); }
    QString GetState_Currency() override { return FCurrency; }
    // The catalogue names no manufacturers.
    QString GetState_ManufacturerName() override { return QString(); }
    QString GetState_ManufacturerPartNumber() override { return QString(); }

private:
    QString FSupplierName, FPartNumber, FDescription, FCategory;
    int32_t FStock;
    QString FCurrency;
    QList<int32_t> FBreaks;
    QStringList FPrices;
};

class THttpSupplierThread final : public TSupplierThread {
public:
    THttpSupplierThread(const QString& name, QString baseUrl)
        : TSupplierThread(false, name)
        , FBaseUrl(std::move(baseUrl)) {}
    // Stop is called here because FBaseUrl and the search overrides still exist; once the base
    // destructor runs they are gone.
    ~THttpSupplierThread() override { Stop(); }

    InterfacePtr<ISupplierSearchResults> SearchByKeyword(const QString& Keywords, int32_t RecordCount,
                                                         int32_t StartRecord, const QString&, HWND) override {
        const QList<InterfacePtr<ISupplierSourceRelationship>> parts =
            Ask(QStringLiteral("/keyword?q=%1&count=%2&start=%3")
                    .arg(Encoded(Keywords))
                    .arg(RecordCount)
                    .arg(StartRecord));
        InterfacePtr<ISupplierSearchResults> results(new TSupplierSearchResults);
        for (const auto& part : parts)
            results->Add(InterfacePtr<IInterface>(platform_detail::AsIInterface(part.Get())));
        // Holds the number asked for beside the number received: a request for 10 that yields 3
        // lines records 10 and 3.
        results->SetSearchStatistics(InterfacePtr<ISearchStatistics>(
            new TSearchStatistics(RecordCount, int32_t(parts.size()), SupplierName)));
        return results;
    }
    InterfacePtr<ISupplierSourceRelationship>
    SearchBySupplierPartNumber(const QString& PartNumber, TSkipOptionSet, HWND Handle) override {
        const auto parts = Ask(QStringLiteral("/part?number=%1").arg(Encoded(PartNumber)));
        // No match is a null result, and the window gets no message about it.
        if (parts.isEmpty()) return nullptr;
        if (Handle) {
            // Detach gives up the reference of a temporary copy, so the message carries one of its
            // own while parts keeps another for the return value.
            ISupplierSourceRelationship* reference =
                InterfacePtr<ISupplierSourceRelationship>(parts.first()).Detach();
            if (SendSupplierMessage(Handle, CM_SUPPLIER_SEARCHRESULT, reinterpret_cast<uintptr_t>(reference),
                                    0) != 1)
                reference->_Release();
        }
        return parts.first();
    }
    InterfacePtr<ISupplierSearchResults> SearchByManufacturerPartNumber(const QString& ManufacturerPartNumber,
                                                                        HWND Handle) override {
        // With no manufacturer numbers in the catalogue, the number is looked up as a keyword,
        // first 10 records. Handle is passed along but SearchByKeyword leaves it unused, so no
        // window message follows.
        return SearchByKeyword(ManufacturerPartNumber, 10, 0, QString(), Handle);
    }

private:
    // Percent encoding leaves only ASCII, so the Latin-1 conversion loses nothing.
    static QString Encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

    // libcurl may call this many times for one answer, so the data is appended. It has to be
    // static to serve as a C callback, and returning anything but the full byte count would abort
    // the transfer.
    static size_t Collect(char* data, size_t size, size_t count, void* body) {
        static_cast<QByteArray*>(body)->append(data, qsizetype(size * count));
        return size * count;
    }

    QList<InterfacePtr<ISupplierSourceRelationship>> Ask(const QString& path) {
        const QByteArray url = (FBaseUrl + path).toUtf8();
        // Owning the handle here frees it on each of the throws below as well as on return.
        std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
        if (!curl) throw Exception(SupplierName + QStringLiteral(": no HTTP session"));
        QByteArray body;
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.constData());
        // Limits the transfer to plain HTTP; a base address with another scheme fails in
        // curl_easy_perform and ends as an exception.
        curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http");
        // Keeps libcurl from using signals for timeouts, which matters because Ask may run on a
        // worker thread.
        curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
        // The option is read as a long from variable arguments, hence the cast; the limit covers
        // the whole transfer.
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, long(cSupplierTimeoutMS));
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &Collect);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &body);
        const CURLcode code = curl_easy_perform(curl.get());
        if (code != CURLE_OK)
            throw Exception(SupplierName + QStringLiteral(": ") +
                            QString::fromUtf8(curl_easy_strerror(code)));
        long status = 0;
        curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
        // An HTTP error such as 404 still counts as CURLE_OK, so the status needs its own check.
        if (status != 200)
            throw Exception(SupplierName + QStringLiteral(": the catalogue answered HTTP %1").arg(status));
        QList<InterfacePtr<ISupplierSourceRelationship>> parts;
        // Dropping empty lines ignores the final newline, and an empty body gives an empty list.
        // The line number in the error below counts the remaining lines from 1.
        const QStringList lines = QString::fromUtf8(body).split(u'\n', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Empty fields are kept here, so an empty category still fills its place and the count
            // stays right.
            const QStringList fields = lines[i].split(u'\t');
            if (fields.size() != 5 && fields.size() != 6)
                throw Exception(SupplierName +
                                QStringLiteral(": line %1 of the answer has %2 fields, not 5 or 6")
                                    .arg(i + 1)
                                    .arg(fields.size()));
            parts << InterfacePtr<ISupplierSourceRelationship>(new THttpFoundPart(SupplierName, fields));
        }
        return parts;
    }

    QString FBaseUrl;
};

class TFakeHttpSupplier final : public TAbstractSupplier {
public:
    TFakeHttpSupplier(const QString& name, const QString& baseUrl)
        : FOwnThread(std::make_unique<THttpSupplierThread>(name, baseUrl)) {
        FSupplierName = name;
        // FThread only borrows the thread; FOwnThread owns it and ends it with the supplier.
        FThread = FOwnThread.get();
    }
    // The catalogue has no settings of its own.
    InterfacePtr<IOptionsPage> GetOptionsPage() override { return nullptr; }

private:
    std::unique_ptr<THttpSupplierThread> FOwnThread;
};

} // namespace testing_support
