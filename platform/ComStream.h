// The system's stream interfaces in status-code form, and TStreamAdapter, which offers a
// TStream through them. The other direction (an IStream seen as a TStream) is the
// runtime's TIStreamAdapter.
#pragma once

#include <cstdint>

#include "platform/Interfaces.h"

class TStream;

constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT STG_E_INVALIDFUNCTION = static_cast<HRESULT>(0x80030001u);
constexpr HRESULT STG_E_INVALIDPOINTER = static_cast<HRESULT>(0x80030009u);
constexpr HRESULT STG_E_WRITEFAULT = static_cast<HRESULT>(0x8003001Du);
constexpr HRESULT STG_E_READFAULT = static_cast<HRESULT>(0x8003001Eu);
constexpr HRESULT STG_E_INVALIDPARAMETER = static_cast<HRESULT>(0x80030057u);
constexpr HRESULT STG_E_INVALIDFLAG = static_cast<HRESULT>(0x800300FFu);
constexpr HRESULT STG_E_REVERTED = static_cast<HRESULT>(0x80030102u);

// Seek origins.
constexpr uint32_t STREAM_SEEK_SET = 0;
constexpr uint32_t STREAM_SEEK_CUR = 1;
constexpr uint32_t STREAM_SEEK_END = 2;

constexpr uint32_t STGTY_STREAM = 2;
constexpr uint32_t STATFLAG_DEFAULT = 0;
constexpr uint32_t STATFLAG_NONAME = 1;

// What Stat reports. Times are 100-nanosecond intervals since 1601-01-01 (0: unknown).
// pwcsName, when set, is allocated by the stream with new[] and freed by the caller.
struct TStatStg {
    char16_t* pwcsName = nullptr;
    uint32_t dwType = 0;
    uint64_t cbSize = 0;
    int64_t mtime = 0;
    int64_t ctime = 0;
    int64_t atime = 0;
    uint32_t grfMode = 0;
    uint32_t grfLocksSupported = 0;
    TGUID clsid;
    uint32_t grfStateBits = 0;
    uint32_t reserved = 0;
};

class ISequentialStream : public IInterface {
public:
    static constexpr TGUID IID = TGUID::Parse("{0C733A30-2A1C-11CE-ADE5-00AA0044AD66}");
    using Interface = ISequentialStream;
    using Parent = IInterface;

    // pcbRead / pcbWritten may be null.
    virtual HRESULT Read(void* pv, uint32_t cb, uint32_t* pcbRead) noexcept = 0;
    virtual HRESULT Write(const void* pv, uint32_t cb, uint32_t* pcbWritten) noexcept = 0;

protected:
    ~ISequentialStream() = default;
};

class IStream : public ISequentialStream {
public:
    static constexpr TGUID IID = TGUID::Parse("{0000000C-0000-0000-C000-000000000046}");
    using Interface = IStream;
    using Parent = ISequentialStream;

    virtual HRESULT Seek(int64_t dlibMove, uint32_t dwOrigin, uint64_t* plibNewPosition) noexcept = 0;
    virtual HRESULT SetSize(uint64_t libNewSize) noexcept = 0;
    virtual HRESULT CopyTo(IStream* pstm, uint64_t cb, uint64_t* pcbRead, uint64_t* pcbWritten) noexcept = 0;
    virtual HRESULT Commit(uint32_t grfCommitFlags) noexcept = 0;
    virtual HRESULT Revert() noexcept = 0;
    virtual HRESULT LockRegion(uint64_t libOffset, uint64_t cb, uint32_t dwLockType) noexcept = 0;
    virtual HRESULT UnlockRegion(uint64_t libOffset, uint64_t cb, uint32_t dwLockType) noexcept = 0;
    virtual HRESULT Stat(TStatStg* pstatstg, uint32_t grfStatFlag) noexcept = 0;
    virtual HRESULT Clone(IStream** ppstm) noexcept = 0;

protected:
    ~IStream() = default;
};

enum TStreamOwnership : int { soReference, soOwned };

// An IStream over a TStream. With soOwned the adapter frees the stream when the last
// reference goes. No transactions, locks or clones: Commit does nothing, Revert answers
// STG_E_REVERTED, the region locks STG_E_INVALIDFUNCTION and Clone E_NOTIMPL.
class TStreamAdapter : public TInterfacedObject<IStream> {
public:
    explicit TStreamAdapter(TStream* Stream, TStreamOwnership Ownership = soReference);
    ~TStreamAdapter() override;

    TStream* Stream() const { return FStream; }

    HRESULT Read(void* pv, uint32_t cb, uint32_t* pcbRead) noexcept override;
    HRESULT Write(const void* pv, uint32_t cb, uint32_t* pcbWritten) noexcept override;
    HRESULT Seek(int64_t dlibMove, uint32_t dwOrigin, uint64_t* plibNewPosition) noexcept override;
    HRESULT SetSize(uint64_t libNewSize) noexcept override;
    HRESULT CopyTo(IStream* pstm, uint64_t cb, uint64_t* pcbRead, uint64_t* pcbWritten) noexcept override;
    HRESULT Commit(uint32_t grfCommitFlags) noexcept override;
    HRESULT Revert() noexcept override;
    HRESULT LockRegion(uint64_t libOffset, uint64_t cb, uint32_t dwLockType) noexcept override;
    HRESULT UnlockRegion(uint64_t libOffset, uint64_t cb, uint32_t dwLockType) noexcept override;
    HRESULT Stat(TStatStg* pstatstg, uint32_t grfStatFlag) noexcept override;
    HRESULT Clone(IStream** ppstm) noexcept override;

private:
    TStream* FStream;
    TStreamOwnership FOwnership;
};
