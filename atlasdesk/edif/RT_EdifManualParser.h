// The EDIF design builder: the concrete reader (the EDIF lexer over the runtime's token
// engine, the token-stream operations and primitives, the free-form userData and form
// readers), the semantic node classes it creates in place of plain nodes, and the
// resolution of names that turns a parse tree into a design.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "atlasdesk/edif/EdifErrors.h"
#include "atlasdesk/edif/RT_EDIFAutoParser.h"
#include "platform/StringList.h"
#include "rtl/script/DCParser.h"

namespace atlasdesk {

class TEdif;
class TEdifLibrary;
class TEdifExternal;
class TEdifCell;
class TEdifView;
class TEdifDesign;
class TEdifInstance;
class TEdifNet;
class TEdifPort;
class TEdifPortRef;
class TEdifRename;

// How deep constructs (and the forms inside userData) may nest before the read stops.
inline constexpr int32_t cEdifMaxNesting = 1000;

// Upper-cases ASCII letters and drops the leading "&" that only escapes a name, so that
// definitions and references written either way meet.
QString EdifNameKey(const QString& name);
// A name as the design hands it out: without the escaping "&".
QString EdifPlainName(const QString& name);
// The name of a nameDef as written: the rename's, the name form's or the identifier.
QString EdifNameDefName(const TAutoEdifNameDef* nameDef);
// Blanks off both ends, then one enclosing double quote off each end, then blanks again.
QString StripQuotes(const QString& text);

// Names as keys, without making the key: equal when their keys are, and a hash that
// agrees with that.
bool EdifSameName(const QString& a, const QString& b);
uint32_t EdifNameHash(const QString& name);

// A name index, case-insensitive: among equal keys the one added last comes first, so a
// lookup finds the later of two objects of one name. Lookups hash (a small index is
// scanned), so they cost the same however large the index; iterating goes in key order,
// by (key, object) pairs made when first iterated after an Add.
template <class T> class TEdifNameIndex {
public:
    using TItem = std::pair<QString, T*>;

    TEdifNameIndex() = default;
    TEdifNameIndex(const TEdifNameIndex&) = delete;
    TEdifNameIndex& operator=(const TEdifNameIndex&) = delete;

    void Add(const QString& name, T* node) {
        FEntries.push_back({name, node, EdifNameHash(name)});
        FSortedFresh.store(false, std::memory_order_relaxed);
        if (FEntries.size() == cScanLimit + 1)
            Rehash(64);
        else if (!FSlots.empty())
            Place(static_cast<uint32_t>(FEntries.size() - 1));
    }
    T* Find(const QString& name) const {
        if (FEntries.empty()) return nullptr;
        const uint32_t hash = EdifNameHash(name);
        if (FSlots.empty()) {
            for (auto it = FEntries.rbegin(); it != FEntries.rend(); ++it)
                if (it->Hash == hash && EdifSameName(it->Name, name)) return it->Node;
            return nullptr;
        }
        const size_t mask = FSlots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const uint32_t slot = FSlots[i];
            if (!slot) return nullptr;
            const TEntry& e = FEntries[slot - 1];
            if (e.Hash == hash && EdifSameName(e.Name, name)) return e.Node;
        }
    }
    // Room for count more entries (no effect on what the index holds).
    void Reserve(size_t count) { FEntries.reserve(FEntries.size() + count); }
    int32_t Count() const { return static_cast<int32_t>(FEntries.size()); }
    auto begin() const { return Sorted().begin(); }
    auto end() const { return Sorted().end(); }

private:
    struct TEntry {
        QString Name;
        T* Node;
        uint32_t Hash;
    };
    static constexpr size_t cScanLimit = 8;

    // Puts entry index in the table: over an entry of an equal key (the later wins), or
    // into a free slot, growing the table past half full.
    void Place(uint32_t index) {
        const TEntry& added = FEntries[index];
        const size_t mask = FSlots.size() - 1;
        for (size_t i = added.Hash & mask;; i = (i + 1) & mask) {
            uint32_t& slot = FSlots[i];
            if (slot &&
                (FEntries[slot - 1].Hash != added.Hash || !EdifSameName(FEntries[slot - 1].Name, added.Name)))
                continue;
            if (!slot && ++FUsed * 2 > FSlots.size()) return Rehash(FSlots.size() * 2);
            slot = index + 1;
            return;
        }
    }
    void Rehash(size_t size) {
        FSlots.assign(size, 0);
        FUsed = 0;
        for (uint32_t i = 0; i < FEntries.size(); ++i)
            Place(i);
    }
    const std::vector<TItem>& Sorted() const {
        if (!FSortedFresh.load(std::memory_order_acquire)) {
            const std::lock_guard<std::mutex> lock(FSortLock);
            if (!FSortedFresh.load(std::memory_order_relaxed)) {
                std::vector<std::pair<QString, uint32_t>> keys;
                keys.reserve(FEntries.size());
                for (uint32_t i = 0; i < FEntries.size(); ++i)
                    keys.emplace_back(EdifNameKey(FEntries[i].Name), i);
                std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) {
                    return a.first < b.first || (a.first == b.first && a.second > b.second);
                });
                FSorted.clear();
                FSorted.reserve(keys.size());
                for (auto& [key, i] : keys)
                    FSorted.emplace_back(std::move(key), FEntries[i].Node);
                FSortedFresh.store(true, std::memory_order_release);
            }
        }
        return FSorted;
    }

    std::vector<TEntry> FEntries;
    // Entry index + 1 per slot, 0 when free; empty while the index is small enough to scan.
    std::vector<uint32_t> FSlots;
    size_t FUsed = 0;
    mutable std::vector<TItem> FSorted;
    mutable std::mutex FSortLock;
    mutable std::atomic<bool> FSortedFresh{false};
};

// ---- Name classes ----

class TEdifNameDef : public TAutoEdifNameDef {
public:
    using TAutoEdifNameDef::TAutoEdifNameDef;
    QString GetName() const;
};
class TEdifNameDefWithArray : public TAutoEdifNameDefWithArray {
public:
    using TAutoEdifNameDefWithArray::TAutoEdifNameDefWithArray;
    QString GetName() const;
};
class TEdifNameRef : public TAutoEdifNameRef {
public:
    using TAutoEdifNameRef::TAutoEdifNameRef;
    QString GetName() const;
};
class TEdifNameRefWithMember : public TAutoEdifNameRefWithMember {
public:
    using TAutoEdifNameRefWithMember::TAutoEdifNameRefWithMember;
    QString GetName() const;
    // The first index of the member named; -1 without a member or index.
    int32_t GetMemberIndex() const;
};
class TEdifRename : public TAutoEdifRename {
public:
    using TAutoEdifRename::TAutoEdifRename;
    QString GetName() const;
};
class TEdifViewRef : public TAutoEdifViewRef {
public:
    using TAutoEdifViewRef::TAutoEdifViewRef;
};
class TEdifProperty : public TAutoEdifProperty {
public:
    using TAutoEdifProperty::TAutoEdifProperty;
    QString GetName() const;
    // A string value's first string without its quotes; empty for other types.
    QString GetValueText() const;
};

// ---- Semantic classes ----

// The root of a design. It holds the arena that its tree's nodes were carved from (ahead of
// the node base, so that the arena goes after the tree).
class TEdif : public TEdifArenaOwner, public TAutoEdifEdif {
public:
    using TAutoEdifEdif::TAutoEdifEdif;
    QTreeWidgetItem* AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) override;
    QString GetName() const;
    TEdifLibrary* FindLibrary(const QString& name) const;
    TEdifExternal* FindExternal(const QString& name) const;
    TEdifCell* FindCell(const QString& libraryName, const QString& cellName) const;
    void Resolve();

    TEdifNameIndex<TEdifLibrary> LibraryList;
    TEdifNameIndex<TEdifExternal> ExternalList;
    TEdifNameIndex<TEdifDesign> DesignList;
};

// What a library and an external library share: their cells by name, and the root.
template <class Base> class TEdifCellOwner : public Base {
public:
    using Base::Base;
    QTreeWidgetItem* AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) override {
        (void)caption;
        return Base::AddToTree(items, parent, QStringLiteral("Library Name=") + GetName());
    }
    QString GetName() const { return EdifPlainName(EdifNameDefName(this->LibraryName.get())); }
    TEdifCell* FindCell(const QString& name) const { return CellList.Find(name); }

    TEdifNameIndex<TEdifCell> CellList;
    TEdif* OwnerEdif = nullptr;
};

class TEdifLibrary : public TEdifCellOwner<TAutoEdifLibrary> {
public:
    using TEdifCellOwner<TAutoEdifLibrary>::TEdifCellOwner;
};

class TEdifExternal : public TEdifCellOwner<TAutoEdifExternal> {
public:
    using TEdifCellOwner<TAutoEdifExternal>::TEdifCellOwner;
};

class TEdifCell : public TAutoEdifCell {
public:
    using TAutoEdifCell::TAutoEdifCell;
    QTreeWidgetItem* AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) override;
    QString GetName() const;
    TEdifPort* FindPort(const QString& name) const;
    TEdif* GetEdif() const;

    TEdifView* NetlistView = nullptr;
    TEdifLibrary* OwnerLibrary = nullptr;
    TEdifExternal* OwnerExternal = nullptr;
    bool SkipViewContents = false;
};

class TEdifView : public TAutoEdifView {
public:
    using TAutoEdifView::TAutoEdifView;
    QTreeWidgetItem* AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) override;
    QString GetName() const;
    TEdifPort* FindPort(const QString& name) const { return PortList.Find(name); }
    TEdifInstance* FindInstance(const QString& name) const { return InstanceList.Find(name); }
    TEdif* GetEdif() const;

    TEdifNameIndex<TEdifPort> PortList;
    TEdifNameIndex<TEdifInstance> InstanceList;
    TEdifNameIndex<TEdifNet> NetList;
    TEdifCell* OwnerCell = nullptr;
};

class TEdifDesign : public TAutoEdifDesign {
public:
    using TAutoEdifDesign::TAutoEdifDesign;
    QTreeWidgetItem* AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) override;
    QString GetName() const;
    QString GetCellName() const;
    QString GetLibraryName() const;

    TEdifCell* TopCell = nullptr;
};

class TEdifInstance : public TAutoEdifInstance {
public:
    using TAutoEdifInstance::TAutoEdifInstance;
    QTreeWidgetItem* AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) override;
    QString GetName() const;
    QString GetCellName() const;
    QString GetLibraryName() const;
    QString GetViewName() const;
    TEdifCell* GetOwnerCell() const;
    TEdifLibrary* GetOwnerLibrary() const;
    TEdifPort* FindPort(const QString& name) const;
    TEdif* GetEdif() const;

    TEdifCell* ResolvedCell = nullptr;
    TEdifView* OwnerView = nullptr;
};

class TEdifNet : public TAutoEdifNet {
public:
    using TAutoEdifNet::TAutoEdifNet;
    QTreeWidgetItem* AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) override;
    QString GetName() const;

    TEdifView* OwnerView = nullptr;
    TEdifNameIndex<TEdifPortRef> PortRefList;
};

class TEdifPort : public TAutoEdifPort {
public:
    using TAutoEdifPort::TAutoEdifPort;
    QTreeWidgetItem* AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) override;
    QString GetName() const;
    // The direction's kind (INOUT, INPUT, OUTPUT), empty without a direction.
    QString GetDirectionText() const;
};

class TEdifPortRef : public TAutoEdifPortRef {
public:
    using TAutoEdifPortRef::TAutoEdifPortRef;
    QTreeWidgetItem* AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) override;
    QString GetPortName() const;
    QString GetInstanceName() const;
    int32_t GetMemberIndex() const;
    TEdifView* GetView() const;

    TEdifPort* ResolvedPort = nullptr;
    TEdifInstance* ResolvedInstance = nullptr;
    TEdifNet* OwnerNet = nullptr;
};

// ---- The reader ----

// The EDIF lexer on the runtime's token engine: reserved words without regard to case,
// "&" names, numbers, and strings that may run over several lines.
class TEdifScanner : public TCustomDCParser {
public:
    TEdifScanner();
    // Starts scanning [begin, end).
    void SetEdifSource(const char* begin, const char* end);
    // The next token, as the engine's table of routines would scan it, dispatched by a
    // table of character classes that the compiler sees through.
    int32_t ScanEdif();
    int32_t NextToken() override { return ScanEdif(); }
    int32_t ScanEdifSymbol();
    int32_t ScanEdifString();
    int32_t ScanEdifNumber();
    int32_t ScanEdifIdentifier();
    const char* TokenStart() const { return FTokenStart; }
    const char* ScanPos() const { return FScanPos; }
    const char* LineStart() const { return FLineStart; }

    // Of the last string scanned: where it began, and whether a line break lies inside.
    int32_t StringLine = 0;
    const char* StringLineStart = nullptr;
    bool StringCrossedLines = false;
    // The first byte outside ASCII on the current line scanned so far; one before the
    // line's start (or null) when there is none. Before it a column is the byte offset.
    const char* LineFirstHigh() const { return FLineFirstHigh; }

private:
    enum TCharClass : uint8_t { eSkip, eIdentifier, eSymbolWord, eString, eNumber, eLineBreak, eOther };
    void NoteHigh(const char* p) {
        if (!FLineFirstHigh || FLineFirstHigh < FLineStart) FLineFirstHigh = p;
    }
    std::array<TCharClass, 256> FClasses{};
    const char* FLineFirstHigh = nullptr;
    ptrdiff_t FLongestWord = 0;
    std::array<int32_t, 256> FSymbolIDs{};
    // The reserved words by a hash of their upper-cased letters (open addressing).
    struct TWordSlot {
        uint32_t Hash = 0;
        int32_t ID = -1;
        ptrdiff_t Length = 0;
    };
    static constexpr uint32_t cWordSlotBits = 10;
    static constexpr uint32_t cWordSlots = 1u << cWordSlotBits;
    static uint8_t FoldWordChar(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }
    // Of the length and three letters (first, middle, last): cheap, and spread enough
    // over the few hundred words; equal hashes are told apart by comparing.
    static uint32_t WordHash(const char* word, ptrdiff_t length) {
        const uint32_t h = FoldWordChar(uint8_t(word[0])) |
                           uint32_t(FoldWordChar(uint8_t(word[length / 2]))) << 8 |
                           uint32_t(FoldWordChar(uint8_t(word[length - 1]))) << 16 | uint32_t(length) << 24;
        return h * 2654435761u;
    }
    std::array<TWordSlot, cWordSlots> FWordSlots{};
};

// One token as the reader sees it: kind of the engine (tkString and so on), or
// cEdifOpenString for a string still open at the end of the text.
struct TEdifToken {
    int32_t Kind = 0;
    int32_t ResWordID = -1;
    const char* Begin = nullptr;
    const char* End = nullptr;
    int32_t Line = 0;   // 0-based
    int32_t Column = 0; // 0-based, UTF-16 units; -1 until counted (see LineStart)
    const char* LineStart = nullptr;
    bool MultiLine = false;
};
inline constexpr int32_t cEdifOpenString = 100;

class TEdifParser : public TEDIFAutoParser {
public:
    TEdifParser(int32_t tag, QString sourcePath, bool skipViewContents);

    // Reads the text (UTF-8; line ends CR, LF or CR LF). Answers the root or raises EEdifError; a partial
    // tree is freed.
    std::unique_ptr<TEdif> Parse(const QByteArray& text);
    // Starts reading the text with no construct read yet (for reading single constructs).
    void SetText(const QByteArray& text);
    // Resolves references and applies renames; raises EEdifError.
    void Resolve(TEdif& root);

    int32_t Peek_Keyword() override;
    // A construct starts only with "(": a bare keyword where a name is read is the name.
    int32_t Peek_ConstructKeyword() override;
    void Expect_Keyword(int32_t id) override;
    [[noreturn]] void Raise_SyntaxError(const QString& text) override;
    QString Read_StringToken() override;
    int64_t Read_IntegerToken() override;
    QString Read_Identifier() override;
    void Skip_Token() override;
    void Peek_Position(int32_t& line, int32_t& offset) override;
    void Enter_Construct() override;
    void Leave_Construct() override;

    std::unique_ptr<TAutoEdifUserData> Read_UserData() override;
    std::unique_ptr<TAutoEdifForm> Read_Form() override;

    std::unique_ptr<TAutoEdifEdif> New_Edif() override;
    std::unique_ptr<TAutoEdifExternal> New_External() override;
    std::unique_ptr<TAutoEdifLibrary> New_Library() override;
    std::unique_ptr<TAutoEdifCell> New_Cell() override;
    std::unique_ptr<TAutoEdifView> New_View() override;
    std::unique_ptr<TAutoEdifPort> New_Port() override;
    std::unique_ptr<TAutoEdifInstance> New_Instance() override;
    std::unique_ptr<TAutoEdifNet> New_Net() override;
    std::unique_ptr<TAutoEdifPortRef> New_PortRef() override;
    std::unique_ptr<TAutoEdifDesign> New_Design() override;
    std::unique_ptr<TAutoEdifNameDef> New_NameDef() override;
    std::unique_ptr<TAutoEdifNameDefWithArray> New_NameDefWithArray() override;
    std::unique_ptr<TAutoEdifNameRef> New_NameRef() override;
    std::unique_ptr<TAutoEdifNameRefWithMember> New_NameRefWithMember() override;
    std::unique_ptr<TAutoEdifProperty> New_Property() override;
    std::unique_ptr<TAutoEdifRename> New_Rename() override;
    std::unique_ptr<TAutoEdifViewRef> New_ViewRef() override;

    // The bare token pass: scans every token of the text once (for measuring the lexer).
    static int64_t CountTokens(const QByteArray& text);

    const QString& SourcePath() const { return FSourcePath; }
    int32_t ErrorLine = -1;
    int32_t ErrorColumn = -1;
    std::vector<TEdifRename*> RenameList;

private:
    const TEdifToken& Peek(int n) { return FCount > n ? FBuffer[(FHead + n) % FBuffer.size()] : Fill(n); }
    // Scans tokens into the buffer until it holds n + 1.
    const TEdifToken& Fill(int n);
    // A token's 0-based column, counted on first need (most tokens never need it).
    int32_t ColumnOf(const TEdifToken& t);
    const TEdifToken& Next();
    QString TokenText(const TEdifToken& t);
    // The text of [begin, end) of the source; names and strings written again and again
    // share one string (a small cache of the last text per hash slot).
    QString SharedText(const char* begin, const char* end);
    [[noreturn]] void SyntaxError(const TEdifToken& found, const QString& expected,
                                  TEdifErrorKind kind = eEdifError_Syntax);
    void SkipFreeFormContent();
    void ApplyRenames();

    TEdifScanner FScanner;
    QByteArray FText;
    std::array<TEdifToken, 4> FBuffer;
    int FHead = 0;
    int FCount = 0;
    int32_t FDepth = 0;
    const char* FColumnLine = nullptr;
    const char* FColumnAt = nullptr;
    int32_t FColumnUnits = 0;
    QString FSourcePath;
    bool FSkipViewContents = false;

    // One cache line each. A short text's bytes are kept in the slot, so a hit compares
    // them there instead of reading the source where the text was last seen.
    static constexpr size_t cInlineSharedText = 16;
    struct alignas(64) TSharedText {
        QString Text;
        const char* Begin = nullptr;
        uint32_t Hash = 0;
        uint32_t Length = 0;
        char Bytes[cInlineSharedText] = {};
    };
    static constexpr size_t cSharedSlots = 4096;
    static constexpr size_t cMaxSharedText = 64;
    std::vector<TSharedText> FShared;
    std::array<QString, cEdifKeywordCount> FKeywordTexts;
};

// Answers the resolved root, or the one error that ended the read (no root then).
struct TEdifReadResult {
    std::unique_ptr<TEdif> Root;
    std::optional<TEdifError> Error;
};

// Reads and resolves an EDIF netlist. With SkipViewContents each cell's netlist view is
// found but nothing inside it is indexed or resolved. For a syntax error in a file that the
// client has open, the text editor is asked to show the position. Thread-safe: all state
// belongs to the call.
TEdifReadResult ReadEdifDesign(const QByteArray& text, const QString& sourcePath = QString(),
                               bool skipViewContents = false);
TEdifReadResult ReadEdifDesign(const TStringList& lines, int32_t tag, const QString& sourcePath,
                               bool skipViewContents);

// Shows the error to the user through the runtime's dialog routines (the caller decides
// when; reading never shows anything itself).
void ReportEdifError(const TEdifError& error);

// The cross-probe parameters for a position (1-based line and column).
QString EdifCrossProbeParameters(const QString& sourcePath, int32_t line, int32_t column);
// Shows the position in the text editor when the file is open in the client.
void ShowInTextEditor(const QString& sourcePath, int32_t line, int32_t column);

} // namespace atlasdesk
