// What the generated node classes and reader share: the node's position, tree items and
// the base reader's primitives, which a concrete reader replaces.
#include <algorithm>
#include <utility>

#include <QTreeWidget>

#include "atlasdesk/edif/EdifErrors.h"
#include "atlasdesk/edif/RT_EDIFAutoParser.h"

namespace atlasdesk {

namespace {
thread_local TEdifNodeArena* tCurrentArena = nullptr;
// Set by AllocateEdifNode when it carved from an arena, taken by the node's constructor.
thread_local bool tLastNodeInArena = false;
} // namespace

TEdifNodeArena::~TEdifNodeArena() {
    for (const TBlock& block : FBlocks)
        ::operator delete(block.Data);
}

void TEdifNodeArena::NewBlock(std::size_t size) {
    const std::size_t bytes = std::max(size, cBlockSize);
    FBlocks.reserve(FBlocks.size() + 1);
    FNext = static_cast<char*>(::operator new(bytes));
    FBlocks.push_back({FNext, bytes});
    FEnd = FNext + bytes;
}

TEdifNodeArena* TEdifNodeArena::Current() {
    return tCurrentArena;
}

TEdifArenaScope::TEdifArenaScope(TEdifNodeArena* arena)
    : FPrevious(std::exchange(tCurrentArena, arena)) {}

TEdifArenaScope::~TEdifArenaScope() {
    tCurrentArena = FPrevious;
}

void* AllocateEdifNode(std::size_t size) {
    if (tCurrentArena) {
        void* p = tCurrentArena->Allocate(size);
        tLastNodeInArena = true;
        return p;
    }
    tLastNodeInArena = false;
    return ::operator new(size);
}

bool TakeEdifNodeInArena() {
    return std::exchange(tLastNodeInArena, false);
}

void* TEDIFObject::operator new(std::size_t size) {
    return AllocateEdifNode(size);
}

void TEDIFObject::operator delete(TEDIFObject* node, std::destroying_delete_t) {
    const bool inArena = node->FInArena;
    // The memory's start is the whole object's, which a second base may place before this one.
    void* whole = inArena ? nullptr : dynamic_cast<void*>(node);
    node->~TEDIFObject();
    if (!inArena) ::operator delete(whole);
}

void TEDIFObject::operator delete(void* memory) {
    TEdifNodeArena* arena = TEdifNodeArena::Current();
    if (!arena || !arena->Holds(memory)) ::operator delete(memory);
}

bool TEdifNodeArena::Holds(const void* memory) const {
    const auto* p = static_cast<const char*>(memory);
    return std::any_of(FBlocks.begin(), FBlocks.end(),
                       [p](const TBlock& b) { return p >= b.Data && p < b.Data + b.Size; });
}

TEDIFObject::TEDIFObject(TEDIFAutoParser* reader)
    : FInArena(TakeEdifNodeInArena()) {
    if (reader) reader->Peek_Position(Line, Offset);
}

QTreeWidgetItem* TEDIFObject::AddToTree(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption) {
    (void)items;
    (void)caption;
    return parent;
}

QTreeWidgetItem* AddTreeNode(QTreeWidget* items, QTreeWidgetItem* parent, const QString& caption,
                             TEDIFObject* data, int32_t imageIndex) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(items);
    item->setText(0, caption);
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(data)));
    item->setData(0, Qt::UserRole + 1, imageIndex);
    return item;
}

void TEDIFAutoParser::Raise_SyntaxError(const QString& text) {
    throw EEdifError({eEdifError_Syntax, QStringLiteral("Syntax Error\r\n") + text, 0, 0});
}

QString TEDIFAutoParser::Read_StringToken() {
    throw EEdifError(
        {eEdifError_Syntax, QStringLiteral("Primitive Function Read_StringToken not implemented"), 0, 0});
}

int32_t TEDIFAutoParser::Read_IntegerToken() {
    throw EEdifError(
        {eEdifError_Syntax, QStringLiteral("Primitive Function Read_IntegerToken not implemented"), 0, 0});
}

QString TEDIFAutoParser::Read_Identifier() {
    throw EEdifError(
        {eEdifError_Syntax, QStringLiteral("Primitive Function Read_Identifier not implemented"), 0, 0});
}

} // namespace atlasdesk
