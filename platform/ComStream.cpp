/*
 * The calls the adapter supports are passed to the wrapped TStream and their outcome is turned
 * into a status code. Output arguments are cleared before the stream is touched, so a call that
 * throws leaves zeros behind. The stream is used inside a try block because the methods are
 * noexcept: an exception leaving one would end the process. Read, Write, Seek and CopyTo share the
 * stream's one position, so each of them moves it for the others.
 */
#include "platform/ComStream.h"

#include <algorithm>
#include <limits>

#include <QByteArray>

#include "platform/Exception.h"
#include "platform/Streams.h"

TStreamAdapter::TStreamAdapter(TStream* Stream, TStreamOwnership Ownership)
    : FStream(Stream)
    , FOwnership(Ownership) {
    // The other methods use FStream without a check, so null is refused here.
    if (!Stream) throw EStreamError(QStringLiteral("TStreamAdapter needs a stream"));
}

TStreamAdapter::~TStreamAdapter() {
    if (FOwnership == soOwned) delete FStream;
}

HRESULT TStreamAdapter::Read(void* pv, uint32_t cb, uint32_t* pcbRead) noexcept {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb != 0) return STG_E_INVALIDPOINTER;
    try {
        // Fewer bytes than asked is still S_OK: with 100 asked and 40 read, only pcbRead tells the
        // caller.
        const int64_t n = FStream->Read(pv, cb);
        if (pcbRead) *pcbRead = static_cast<uint32_t>(n);
        return S_OK;
    } catch (...) {
        return HandleSafecallException(STG_E_READFAULT);
    }
}

HRESULT TStreamAdapter::Write(const void* pv, uint32_t cb, uint32_t* pcbWritten) noexcept {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb != 0) return STG_E_INVALIDPOINTER;
    try {
        const int64_t n = FStream->Write(pv, cb);
        if (pcbWritten) *pcbWritten = static_cast<uint32_t>(n);
        // A short write is a failure: the caller may not have asked for the count.
        return n == cb ? S_OK : STG_E_WRITEFAULT;
    } catch (...) {
        return HandleSafecallException(STG_E_WRITEFAULT);
    }
}

HRESULT TStreamAdapter::Seek(int64_t dlibMove, uint32_t dwOrigin, uint64_t* plibNewPosition) noexcept {
    if (plibNewPosition) *plibNewPosition = 0;
    // The value is cast straight to TSeekOrigin below, so anything but 0, 1 or 2 has to be turned
    // away first.
    if (dwOrigin > STREAM_SEEK_END) return STG_E_INVALIDFUNCTION;
    try {
        const int64_t position = FStream->Seek(dlibMove, static_cast<TSeekOrigin>(dwOrigin));
        if (plibNewPosition) *plibNewPosition = static_cast<uint64_t>(position);
        return S_OK;
    } catch (...) {
        return HandleSafecallException(STG_E_INVALIDFUNCTION);
    }
}

HRESULT TStreamAdapter::SetSize(uint64_t libNewSize) noexcept {
    // The stream counts in signed 64 bits; a larger size would turn negative in the cast.
    if (libNewSize > uint64_t(std::numeric_limits<int64_t>::max())) return STG_E_INVALIDFUNCTION;
    try {
        FStream->SetSize(static_cast<int64_t>(libNewSize));
        // The size is read back, so a stream that leaves it unchanged without throwing is reported
        // as E_FAIL.
        return FStream->Size() == static_cast<int64_t>(libNewSize) ? S_OK : E_FAIL;
    } catch (...) {
        return HandleSafecallException(E_FAIL);
    }
}

HRESULT TStreamAdapter::CopyTo(IStream* pstm, uint64_t cb, uint64_t* pcbRead, uint64_t* pcbWritten) noexcept {
    if (pcbRead) *pcbRead = 0;
    if (pcbWritten) *pcbWritten = 0;
    if (!pstm) return STG_E_INVALIDPOINTER;
    try {
        constexpr uint64_t chunk = 64 * 1024;
        QByteArray buffer(static_cast<qsizetype>(std::min(cb, chunk)), Qt::Uninitialized);
        uint64_t totalRead = 0, totalWritten = 0;
        // cb may exceed what the stream holds: the loop also ends at the first read that yields
        // nothing, and that is a success. With cb = 150000 and full reads, the requests are 65536,
        // 65536 and 18928 bytes.
        while (totalRead < cb) {
            const int64_t n =
                FStream->Read(buffer.data(), static_cast<int64_t>(std::min(cb - totalRead, chunk)));
            if (n <= 0) break;
            totalRead += uint64_t(n);
            uint32_t written = 0;
            const HRESULT status = pstm->Write(buffer.constData(), static_cast<uint32_t>(n), &written);
            if (Failed(status)) return status;
            totalWritten += written;
            if (written != uint32_t(n)) return STG_E_WRITEFAULT;
        }
        // Reached only when no write failed; the earlier returns leave both counts at 0.
        if (pcbRead) *pcbRead = totalRead;
        if (pcbWritten) *pcbWritten = totalWritten;
        return S_OK;
    } catch (...) {
        return HandleSafecallException(E_UNEXPECTED);
    }
}

HRESULT TStreamAdapter::Commit(uint32_t) noexcept {
    return S_OK;
}

HRESULT TStreamAdapter::Revert() noexcept {
    return STG_E_REVERTED;
}

HRESULT TStreamAdapter::LockRegion(uint64_t, uint64_t, uint32_t) noexcept {
    return STG_E_INVALIDFUNCTION;
}

HRESULT TStreamAdapter::UnlockRegion(uint64_t, uint64_t, uint32_t) noexcept {
    return STG_E_INVALIDFUNCTION;
}

HRESULT TStreamAdapter::Stat(TStatStg* pstatstg, uint32_t grfStatFlag) noexcept {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    *pstatstg = TStatStg();
    // Both flags get the same answer: pwcsName stays null, so the caller has nothing to free.
    if (grfStatFlag != STATFLAG_DEFAULT && grfStatFlag != STATFLAG_NONAME) return STG_E_INVALIDFLAG;
    try {
        pstatstg->dwType = STGTY_STREAM;
        pstatstg->cbSize = static_cast<uint64_t>(FStream->Size());
        return S_OK;
    } catch (...) {
        *pstatstg = TStatStg();
        return HandleSafecallException(E_UNEXPECTED);
    }
}

HRESULT TStreamAdapter::Clone(IStream** ppstm) noexcept {
    if (ppstm) *ppstm = nullptr;
    return E_NOTIMPL;
}
