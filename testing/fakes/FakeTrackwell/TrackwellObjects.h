// The fake PCB editor's objects: every board and its objects live in one table, a handle
// being an index into it; the flat functions and the server's interfaces both read it.
#pragma once

#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <QJsonObject>
#include <QStringList>

#include "rtl/pcb/RT_PCBApiProcs.h"

namespace fake_trackwell {

struct TObj {
    uint8_t Kind = 0;
    TPcbHandle Board = 0;
    TPcbHandle Owner = 0; // a pad's component
    uint16_t StateWord = 0, Word22 = 0;
    uint32_t LayerId = 0;
    int32_t Int25 = 0, Int29 = 0;
    uint8_t Byte24 = 0, Bits2 = 0, Bits3 = 0;
    int32_t X = 0, Y = 0, X2 = 0, Y2 = 0; // tracks, rectangles; a component's body size
    double Rotation = 0;
    QString Name; // net, pad, text, class, rule, pair, component designator
    // components
    TPcbHandle NameHandle = 0, CommentHandle = 0;
    QString Pattern;
    bool NameOn = true, CommentOn = false;
    int32_t Height = 0, ChannelOffset = -1, ComponentKind = 0;
    uint8_t NameAutoPos = 0, CommentAutoPos = 0;
    QStringList SourceLinks; // 8
    std::vector<TPcbHandle> Pads;
    // A component's members other than pads; a component whose library footprint was loaded.
    std::vector<TPcbHandle> Primitives;
    bool Free = false;
    uint8_t DisplayUnit = 1;
    int32_t PadCacheUpdates = 0;
    // pads
    TPcbHandle Net = 0;
    QString SwapPad, SwapPart, SwapText;
    uint8_t Shape = 1;
    bool NoInterface = false;
    // classes, rules, pairs
    uint8_t MemberKind = 0;
    bool SuperClass = false;
    QStringList Members;
    uint8_t RuleKind = 0, Style = 0;
    QString Parameters, Scope1 = QStringLiteral("All"), Scope2 = QStringLiteral("All");
    TPcbHandle Positive = 0, Negative = 0;
    // boards
    QString FileName;
    int32_t PlacementGridX = 1, PlacementGridY = 1;
    bool HasOutline = false;
    int32_t Outline[4] = {0, 0, 0, 0};
    std::map<int, QJsonObject> Layers;
    std::vector<std::pair<int, int>> LayerPairs;
    std::map<uint8_t, std::vector<TPcbHandle>> ByKind;
};

inline std::vector<std::unique_ptr<TObj>> gObjects; // handle = index + 1
inline std::map<QString, TPcbHandle> gBoardsByPath;
struct TIter {
    std::vector<TPcbHandle> Items;
    size_t Next = 0;
};
inline std::map<TPcbHandle, TIter> gIterators;
inline TPcbHandle gNextIterator = 0x40000000;
inline QStringList gJournal;
inline QByteArray gJournalText;
inline int64_t gNanoseconds = 0;
inline int64_t gTimedCalls = 0;

// Times the flat function or interface operation it is made in; nested ones count once.
inline int gTimedDepth = 0;
struct TTimed {
    std::chrono::steady_clock::time_point Start = std::chrono::steady_clock::now();
    TTimed() {
        if (gTimedDepth++ == 0) ++gTimedCalls;
    }
    ~TTimed() {
        if (--gTimedDepth == 0)
            gNanoseconds +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Start)
                    .count();
    }
};

inline TObj* Obj(TPcbHandle H) {
    return H >= 1 && H <= gObjects.size() ? gObjects[H - 1].get() : nullptr;
}

inline TPcbHandle Add(TPcbHandle Board, uint8_t Kind) {
    auto o = std::make_unique<TObj>();
    o->Kind = Kind;
    o->Board = Board;
    gObjects.push_back(std::move(o));
    const auto h = TPcbHandle(gObjects.size());
    if (TObj* b = Obj(Board)) b->ByKind[Kind].push_back(h);
    return h;
}

inline QString Text(const uint8_t* B) {
    return QString::fromUtf8(reinterpret_cast<const char*>(B + 1), B[0]);
}
inline void PutText(uint8_t* B, const QString& S, int Size = 256) {
    QByteArray bytes = S.toUtf8().left(std::min(Size - 1, 255));
    B[0] = uint8_t(bytes.size());
    std::memcpy(B + 1, bytes.constData(), size_t(bytes.size()));
}

inline QString NameOf(TPcbHandle H) {
    const TObj* o = Obj(H);
    return o ? o->Name : QString::number(H);
}

inline void Record(const QString& Line) {
    gJournal << Line;
}

// Reads (mode 1) or takes over (other modes) a value.
template <class T, class U> void Exchange(uint8_t Mode, T* Ref, U& Value) {
    if (!Ref) return;
    if (Mode == 1)
        *Ref = T(Value);
    else
        Value = U(*Ref);
}

// A component's eight link texts as written, '|' between them.
inline void RecordSourceLinks(const TObj& o) {
    Record(QStringLiteral("SourceLinks %1 %2").arg(o.Name, o.SourceLinks.join(u'|')));
}

inline constexpr uint8_t cBoardKind = 25;

inline void Bounds(const TObj& o, int32_t& L, int32_t& B, int32_t& R, int32_t& T) {
    if (o.Kind == 9) {
        const bool turned = int(std::lround(o.Rotation)) % 180 != 0;
        const int32_t w = turned ? o.Y2 : o.X2, h = turned ? o.X2 : o.Y2;
        L = o.X - w / 2;
        R = o.X + w / 2;
        B = o.Y - h / 2;
        T = o.Y + h / 2;
        return;
    }
    L = std::min(o.X, o.X2);
    R = std::max(o.X, o.X2);
    B = std::min(o.Y, o.Y2);
    T = std::max(o.Y, o.Y2);
}

} // namespace fake_trackwell
