/*
 * Stores analysed units per library and finds them again with letter case ignored, beside the file
 * table and message list that positions and error counts refer to. A library pairs a vector of
 * units with a hash from lower-case name to vector indexes, so units are replaced in place and
 * never moved. Reads go through lookups that return null on a miss, while asking the database for
 * a library by reference creates it.
 */
#include "atlasdesk/hdlanalyser/HdlDesign.h"

#include <algorithm>

namespace hdlanalyser {

QString MessageKindWord(TMessageKind Kind) {
    switch (Kind) {
    case eMessageError:
        return QStringLiteral("Error");
    case eMessageWarning:
        return QStringLiteral("Warning");
    default:
        return QStringLiteral("Note");
    }
}

QString UnitKindWord(TUnitKind Kind) {
    // Indexed by the enum's value, so the words must keep the order of TUnitKind; a package
    // instance also reads "package".
    static const char* const words[] = {"module",       "entity",  "architecture", "package",
                                        "package body", "package", "context",      "configuration"};
    return QString::fromLatin1(words[Kind]);
}

namespace {
bool IsPrimaryKind(TUnitKind Kind) {
    return Kind != eUnitArchitecture && Kind != eUnitPackageBody;
}
// Primary units share one name space per library; secondary units are keyed by their owner.
bool SameSlot(const TDesignUnit& A, const TDesignUnit& B) {
    if (A.Name.compare(B.Name, Qt::CaseInsensitive) != 0) return false;
    // Entity "top" and package "TOP" therefore collide, while architectures "rtl" of two different
    // entities both stay.
    if (IsPrimaryKind(A.Kind) && IsPrimaryKind(B.Kind)) return true;
    return A.Kind == B.Kind && A.Owner.compare(B.Owner, Qt::CaseInsensitive) == 0;
}
} // namespace

void TLibrary::Add(TUnitPtr Unit) {
    const QString key = Unit->Name.toLower();
    std::vector<size_t>& entries = FByName[key];
    for (size_t index : entries) {
        if (SameSlot(*FUnits[index], *Unit)) {
            // Keeping the index leaves FByName correct; holders of the old shared pointer still
            // have the old unit.
            FUnits[index] = std::move(Unit);
            return;
        }
    }
    entries.push_back(FUnits.size());
    FUnits.push_back(std::move(Unit));
}

TUnitPtr TLibrary::Find(TUnitKind Kind, const QString& Name, const QString& Owner) const {
    const auto it = FByName.constFind(Name.toLower());
    if (it == FByName.constEnd()) return nullptr;
    for (size_t index : *it) {
        const TUnitPtr& u = FUnits[index];
        if (u->Kind != Kind) continue;
        // An empty Owner matches every owner, so the first unit recorded under that name and kind
        // wins.
        if (!Owner.isEmpty() && u->Owner.compare(Owner, Qt::CaseInsensitive) != 0) continue;
        return u;
    }
    return nullptr;
}

TUnitPtr TLibrary::FindPrimary(const QString& Name) const {
    const auto it = FByName.constFind(Name.toLower());
    if (it == FByName.constEnd()) return nullptr;
    for (size_t index : *it)
        if (IsPrimaryKind(FUnits[index]->Kind)) return FUnits[index];
    return nullptr;
}

// Scans all units because FByName is keyed by the architecture's own name, not its entity.
TUnitPtr TLibrary::LatestArchitecture(const QString& Entity) const {
    TUnitPtr best;
    for (const TUnitPtr& u : FUnits)
        if (u->Kind == eUnitArchitecture && u->Owner.compare(Entity, Qt::CaseInsensitive) == 0 &&
            (!best || u->Order > best->Order))
            best = u;
    return best;
}

TLibrary& TDesignDatabase::Library(const QString& Name) {
    std::unique_ptr<TLibrary>& slot = FLibraries[Name.toLower()];
    // The first spelling asked for becomes the library's name.
    if (!slot) slot = std::make_unique<TLibrary>(Name);
    return *slot;
}

TLibrary* TDesignDatabase::FindLibrary(const QString& Name) const {
    const auto it = FLibraries.find(Name.toLower());
    return it == FLibraries.end() ? nullptr : it->second.get();
}

// File indexes, messages and the order counter survive, so positions in units still held elsewhere
// keep resolving.
void TDesignDatabase::ClearAll() {
    FLibraries.clear();
    Elaborated.reset();
}

int32_t TDesignDatabase::FileIndex(const QString& Path) {
    const auto it = FFileIndex.constFind(Path);
    if (it != FFileIndex.constEnd()) return *it;
    FFiles.push_back(Path);
    FFileIndex.insert(Path, int32_t(FFiles.size() - 1));
    return int32_t(FFiles.size() - 1);
}

QString TDesignDatabase::FileName(int32_t Index) const {
    return Index >= 0 && Index < FFiles.size() ? FFiles[Index] : QString();
}

void TDesignDatabase::AddMessage(TMessageKind Kind, const QString& Text, const TPosition& Where) {
    FMessages.push_back({Kind, Text, Where});
}

// Start is a message count taken earlier; one past the end gives 0.
int32_t TDesignDatabase::ErrorCountSince(size_t Start) const {
    int32_t n = 0;
    for (size_t i = Start; i < FMessages.size(); ++i)
        if (FMessages[i].Kind == eMessageError) ++n;
    return n;
}

} // namespace hdlanalyser
