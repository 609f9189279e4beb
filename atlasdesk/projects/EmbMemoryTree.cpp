#include "atlasdesk/projects/EmbMemoryTree.h"

#include <algorithm>
#include <functional>

#include "rtl/plugin/processor/RT_EmbeddedMemory.h"

namespace atlasdesk {

namespace {

bool SameAscii(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

// Containment of M in C: C starts at or below M and ends at or above M's end.
bool Contains(const TEmbeddedMemory& C, const TEmbeddedMemory& M) {
    return HexAddressOf(C) <= HexAddressOf(M) &&
           HexAddressOf(C) + HexSizeOf(C) >= HexAddressOf(M) + HexSizeOf(M);
}

QString HexText(uint64_t Value, int32_t Digits) {
    return QStringLiteral("0x") + QString::number(Value, 16).toUpper().rightJustified(Digits, u'0');
}

bool IsNameStart(QChar C) {
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
}

bool IsNameChar(QChar C) {
    return IsNameStart(C) || (C >= u'0' && C <= u'9') || C == u'.';
}

} // namespace

uint64_t ReadHexText(const QString& Text) {
    QString text = Text.trimmed().remove(u'_');
    // Size texts of the records ("8k", "1M") count kilo- and megabytes.
    if (text.endsWith(u'k', Qt::CaseInsensitive) || text.endsWith(u'm', Qt::CaseInsensitive)) {
        int64_t value = 0;
        return ParseMemorySize(text, value) && value > 0 ? uint64_t(value) : 0;
    }
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    else if (text.startsWith(u'$'))
        text = text.mid(1);
    bool ok = false;
    const uint64_t value = text.toULongLong(&ok, 16);
    return ok ? value : 0;
}

uint64_t HexAddressOf(const TEmbeddedMemory& Memory) {
    return ReadHexText(Memory.GetAddressText());
}

uint64_t HexSizeOf(const TEmbeddedMemory& Memory) {
    return ReadHexText(Memory.GetSizeText());
}

// ---------------------------------------------------------------- working set

void TEmbMemoryWorkingSet::Fill() {
    for (size_t level = 0; level < 3; ++level) {
        Levels[level].clear();
        if (!Sources[level]) continue;
        for (const TEmbeddedMemoryPtr& memory : *Sources[level]) {
            if (!memory ||
                (!SameAscii(memory->GetBusType(), BusName) && !SameAscii(memory->GetBusType(), OtherBusName)))
                continue;
            if (KindFilter != 0) {
                const bool taken =
                    memory->GetKind() == 1 ||
                    (memory->GetKind() == 2 ? KindFilter == 3 : memory->GetKind() == KindFilter);
                if (!taken) continue;
            }
            Levels[level].push_back(memory);
        }
    }
}

int32_t TEmbMemoryWorkingSet::LevelOf(const TEmbeddedMemory* Memory) const {
    for (size_t level = 0; level < 3; ++level)
        for (const TEmbeddedMemoryPtr& memory : Levels[level])
            if (memory.Get() == Memory) return int32_t(level);
    return -1;
}

std::unique_ptr<TEmbMemoryWorkingSet>
CreateMemoryWorkingSet(const TEmbeddedMemoryList* Level0, const TEmbeddedMemoryList* Level1,
                       const TEmbeddedMemoryList* Level2, const QString& BusName, const QString& OtherBusName,
                       uint8_t KindFilter) {
    auto set = std::make_unique<TEmbMemoryWorkingSet>();
    set->Sources = {Level0, Level1, Level2};
    set->BusName = BusName;
    set->OtherBusName = OtherBusName;
    set->KindFilter = KindFilter;
    set->Fill();
    return set;
}

// ---------------------------------------------------------------- nodes

uint64_t TEmbMemoryNode::GetAbsoluteAddress() const {
    if (Parent) return Parent->GetAbsoluteAddress() + uint64_t(Offset);
    return Memory ? HexAddressOf(*Memory) : 0;
}

uint64_t TEmbMemoryNode::GetSize() const {
    return Memory ? HexSizeOf(*Memory) : Tree->AddressSpan;
}

void TEmbMemoryNode::SetMemory(TEmbeddedMemoryPtr AMemory) {
    Memory = std::move(AMemory);
    UpdateOffset();
}

void TEmbMemoryNode::UpdateOffset() {
    Offset = Memory && Parent ? int64_t(HexAddressOf(*Memory) - Parent->GetAbsoluteAddress()) : 0;
}

int32_t TEmbMemoryNode::AddressDigits() const {
    return Tree->AddressDigits;
}

bool TEmbMemoryNode::IsValid() const {
    if (!Memory || !Parent) return true;
    if (!Parent->IsValid()) return false;
    const uint64_t address = GetAbsoluteAddress();
    const uint64_t parent = Parent->GetAbsoluteAddress();
    return address >= parent && address + GetSize() <= parent + Parent->GetSize();
}

QString TEmbMemoryNode::KeepOrReplaceHex(const QString& Old, const QString& New) {
    return ReadHexText(Old) == ReadHexText(New) ? Old : New;
}

TEmbMemoryNode* TEmbMemoryNode::Attach(std::unique_ptr<TEmbMemoryNode> Child) {
    if (!Child) return nullptr;
    Child->Parent = this;
    Children.push_back(std::move(Child));
    return Children.back().get();
}

// ---------------------------------------------------------------- trees

TEmbMemoryTree::TEmbMemoryTree(TEmbMemoryWorkingSet* ASet, bool Owned)
    : WorkingSet(ASet)
    , MainRoot(std::make_unique<TEmbMemoryNode>(this))
    , UnplacedRoot(std::make_unique<TEmbMemoryNode>(this)) {
    if (Owned) FOwnedSet.reset(ASet);
}

TEmbMemoryTree::~TEmbMemoryTree() = default;

TEmbeddedMemoryPtr TEmbMemoryTree::FindContainer(const TEmbeddedMemory& Memory, int32_t Level) const {
    if (!WorkingSet || Level < 0 || Level > 2) return nullptr;
    for (const TEmbeddedMemoryPtr& candidate : WorkingSet->Levels[size_t(Level)])
        if (candidate && Contains(*candidate, Memory)) return candidate;
    return nullptr;
}

void TEmbMemoryTree::Rebuild() {
    MainRoot->Children.clear();
    UnplacedRoot->Children.clear();
    AddressSpan = 0;
    if (!WorkingSet) return;
    for (int32_t level = 0; level < 3; ++level)
        for (const TEmbeddedMemoryPtr& memory : WorkingSet->Levels[size_t(level)]) {
            if (!memory) continue;
            TEmbMemoryNode* parent = MainRoot.get();
            if (level > 0) {
                TEmbeddedMemoryPtr container = FindContainer(*memory, level - 1);
                for (int32_t below = level - 2; !container && SearchAllLevels && below >= 0; --below)
                    container = FindContainer(*memory, below);
                TEmbMemoryNode* node = container ? FindNode(container.Get()) : nullptr;
                parent = node ? node : UnplacedRoot.get();
            }
            std::unique_ptr<TEmbMemoryNode> made = NewNode();
            TEmbMemoryNode* node = parent->Attach(std::move(made));
            node->SetMemory(memory);
            AddressSpan = std::max(AddressSpan, HexAddressOf(*memory) + HexSizeOf(*memory));
        }
    static const char* const wide[] = {"mrw3000:addr_bus", "ppc:local_bus", "arm:local_bus", "mb:addr_bus",
                                       "NiosII:addr_bus"};
    AddressDigits =
        std::any_of(std::begin(wide), std::end(wide),
                    [this](const char* Prefix) {
                        return WorkingSet->BusName.startsWith(QLatin1String(Prefix), Qt::CaseInsensitive);
                    })
            ? 8
            : 4;
}

TEmbMemoryNode* TEmbMemoryTree::FindNode(const TEmbeddedMemory* Memory) const {
    if (!Memory) return nullptr;
    std::function<TEmbMemoryNode*(TEmbMemoryNode*)> search = [&](TEmbMemoryNode* Node) -> TEmbMemoryNode* {
        if (Node->Memory.Get() == Memory) return Node;
        for (const auto& child : Node->Children)
            if (TEmbMemoryNode* found = search(child.get())) return found;
        return nullptr;
    };
    if (TEmbMemoryNode* found = search(MainRoot.get())) return found;
    for (const auto& child : UnplacedRoot->Children)
        if (TEmbMemoryNode* found = search(child.get())) return found;
    return nullptr;
}

bool TEmbMemoryTree::IsUnplaced(const TEmbMemoryNode* Node) const {
    for (; Node; Node = Node->Parent)
        if (Node == UnplacedRoot.get()) return true;
    return false;
}

TEmbMemoryTree_Edit::TEmbMemoryTree_Edit(TEmbMemoryWorkingSet* ASet, bool Owned)
    : TEmbMemoryTree(ASet, Owned) {
    SearchAllLevels = true;
}

void TEmbMemoryTree_Edit::MoveNodeTo(TEmbMemoryNode_Edit& Node, uint64_t Address) {
    QString remembered;
    if (Node.Memory) {
        remembered = Node.Memory->GetAddressText();
        Node.Memory->SetAddressText(
            TEmbMemoryNode::KeepOrReplaceHex(Node.Memory->GetAddressText(), HexText(Address, AddressDigits)));
    }
    Node.UpdateOffset();
    Node.Placed = false;
    Node.Placed = Node.IsValid();
    if (!Node.Placed && Node.Memory) {
        Node.Memory->SetAddressText(
            TEmbMemoryNode::KeepOrReplaceHex(Node.Memory->GetAddressText(), remembered));
        Node.UpdateOffset();
    }
}

void TEmbMemoryTree_Edit::UpdateMemory(const TEmbeddedMemory* OldMemory, const TEmbeddedMemory& NewMemory) {
    auto* node = static_cast<TEmbMemoryNode_Edit*>(FindNode(OldMemory));
    if (!node) return;
    if (node->Memory)
        node->Memory->SetSizeText(
            TEmbMemoryNode::KeepOrReplaceHex(node->Memory->GetSizeText(), NewMemory.GetSizeText()));
    MoveNodeTo(*node, HexAddressOf(NewMemory));
    std::function<void(TEmbMemoryNode&)> moveChildren = [&](TEmbMemoryNode& Parent) {
        for (const auto& child : Parent.Children) {
            auto& edit = static_cast<TEmbMemoryNode_Edit&>(*child);
            MoveNodeTo(edit, Parent.GetAbsoluteAddress() + uint64_t(edit.Offset));
            moveChildren(edit);
        }
    };
    moveChildren(*node);
}

void TEmbMemoryTree_Edit::CollectUnplaced(TEmbeddedMemoryList& List) const {
    std::function<void(const TEmbMemoryNode&)> collect = [&](const TEmbMemoryNode& Node) {
        for (const auto& child : Node.Children) {
            if (child->Memory && !static_cast<const TEmbMemoryNode_Edit&>(*child).Placed)
                List.push_back(child->Memory);
            collect(*child);
        }
    };
    collect(*MainRoot);
    collect(*UnplacedRoot);
}

void TEmbMemoryTree_Edit::ClearPlaced() {
    std::function<void(TEmbMemoryNode&)> clear = [&](TEmbMemoryNode& Node) {
        for (const auto& child : Node.Children) {
            static_cast<TEmbMemoryNode_Edit&>(*child).Placed = false;
            clear(*child);
        }
    };
    clear(*MainRoot);
    clear(*UnplacedRoot);
}

std::unique_ptr<TEmbMemoryTree_Edit> CreateEditMemoryTree(const TEmbeddedMemoryList* Level0,
                                                          const TEmbeddedMemoryList* Level1,
                                                          const TEmbeddedMemoryList* Level2,
                                                          const QString& BusName, const QString& OtherBusName,
                                                          uint8_t KindFilter) {
    auto tree = std::make_unique<TEmbMemoryTree_Edit>(
        CreateMemoryWorkingSet(Level0, Level1, Level2, BusName, OtherBusName, KindFilter).release(), true);
    tree->Rebuild();
    return tree;
}

std::unique_ptr<TEmbMemoryTree> CreatePaintMemoryTree(TEmbMemoryWorkingSet* WorkingSet) {
    auto tree = std::make_unique<TEmbMemoryTree>(WorkingSet, false);
    tree->Rebuild();
    return tree;
}

// ---------------------------------------------------------------- checks

int32_t GetMemoryProblems(const TEmbeddedMemory* Memory, const TEmbMemoryWorkingSet& WorkingSet,
                          const TEmbMemoryTree& Tree) {
    if (!Memory) return eMemoryProblem_Invalid;
    int32_t problems = 0;
    const int32_t level = WorkingSet.LevelOf(Memory);
    const QString& name = Memory->Name();
    if (name.isEmpty())
        problems |= eMemoryProblem_BadName;
    else if (level >= 1 && (!IsNameStart(name[0]) || !std::all_of(name.begin() + 1, name.end(), IsNameChar)))
        problems |= eMemoryProblem_BadName;
    const TEmbeddedMemoryList* same = level >= 0 ? &WorkingSet.Levels[size_t(level)] : nullptr;
    if (same)
        for (const TEmbeddedMemoryPtr& other : *same)
            if (other && other.Get() != Memory && SameAscii(other->Name(), name)) {
                problems |= eMemoryProblem_SameName;
                break;
            }
    const TEmbMemoryNode* node = Tree.FindNode(Memory);
    if (!node || Tree.IsUnplaced(node)) problems |= eMemoryProblem_DoesNotFit;
    if (Memory->GetKind() != 1 && WorkingSet.Sources[0]) {
        const auto last = [](const TEmbeddedMemory& M) {
            return HexAddressOf(M) + (HexSizeOf(M) ? HexSizeOf(M) - 1 : 0);
        };
        const bool fits = std::any_of(WorkingSet.Sources[0]->begin(), WorkingSet.Sources[0]->end(),
                                      [&](const TEmbeddedMemoryPtr& Other) {
                                          return Other && HexAddressOf(*Memory) >= HexAddressOf(*Other) &&
                                                 last(*Memory) <= last(*Other);
                                      });
        if (!fits) problems |= eMemoryProblem_DoesNotFit;
    }
    if (same)
        for (const TEmbeddedMemoryPtr& other : *same)
            if (other && other.Get() != Memory &&
                HexAddressOf(*other) + HexSizeOf(*other) > HexAddressOf(*Memory) &&
                HexAddressOf(*other) < HexAddressOf(*Memory) + HexSizeOf(*Memory)) {
                problems |= eMemoryProblem_Overlaps;
                break;
            }
    return problems;
}

bool ValidateMemoryWorkingSet(const TEmbMemoryWorkingSet& WorkingSet, const TEmbMemoryTree& Tree,
                              QString& Message) {
    Message.clear();
    const QString crlf = QStringLiteral("\r\n");
    for (int32_t level = 0; level < 3; ++level)
        for (const TEmbeddedMemoryPtr& memory : WorkingSet.Levels[size_t(level)]) {
            const int32_t problems = GetMemoryProblems(memory.Get(), WorkingSet, Tree);
            if (problems == 0) continue;
            Message += QStringLiteral("Memory ") + (memory ? memory->Name() : QString()) + crlf;
            if (problems & eMemoryProblem_Invalid) Message += QStringLiteral("is invalid,") + crlf;
            if (problems & eMemoryProblem_BadName)
                Message += QStringLiteral("has unacceptable characters in the name,") + crlf;
            if (problems & eMemoryProblem_SameName)
                Message += QStringLiteral("has the same name as another memory,") + crlf;
            if (problems & eMemoryProblem_DoesNotFit)
                Message += (level == 2 ? QStringLiteral("doesn't fit into available device memories,")
                                       : QStringLiteral("doesn't fit into available adressing space,")) +
                           crlf;
            if (problems & eMemoryProblem_Overlaps)
                Message += QStringLiteral("overlaps with another memory block,") + crlf;
            Message.chop(3);
            Message += QStringLiteral(".") + crlf + crlf;
        }
    if (Message.isEmpty()) return true;
    Message.chop(4);
    return false;
}

} // namespace atlasdesk
