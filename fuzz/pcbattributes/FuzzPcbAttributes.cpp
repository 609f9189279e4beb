// Attribute strings of PCB primitives as an outside editor sends them ("Name=Value|...", a
// line each, "<kind>:" before the string), board objects up to a line "--" and library
// objects after it: normalised into holders and compared as one footprint against the other.
#include <algorithm>

#include "atlasdesk/libupdate/Manage_PCBLibraryUpdate_Manager.h"
#include "atlasdesk/model/Parts.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace atlasdesk;

// One input line split into the object kind that picks how its holder is built and the attribute
// string that holder normalises.
struct TObjectLine {
    TObjectId Kind;
    QString Text;
};

// The kind is the integer before the first colon: "2:Name=A" gives kind 2 and "Name=A". With no
// colon, a leading colon or a prefix that is no number, ok stays false and the whole line becomes
// a pad, so "Name=A:B" keeps its colon.
TObjectLine ReadLine(const QString& Line) {
    const qsizetype colon = Line.indexOf(u':');
    bool ok = false;
    const int kind = colon > 0 ? Line.left(colon).toInt(&ok) : 0;
    if (!ok) return {ePadObject, Line};
    // Clamping keeps the cast within the known kinds: -5 becomes 0, and a number past
    // eBoardOutlineObject becomes that kind.
    return {TObjectId(std::clamp(kind, 0, int(eBoardOutlineObject))), Line.mid(colon + 1)};
}

// Compares the two lists and checks what holds for any of them.
void CompareSides(const std::vector<TObjectLine>& Board, const std::vector<TObjectLine>& Library,
                  const TComparisonOptions& Options, bool Same) {
    // Declared before item, so it outlives the pointer item holds to it.
    TPart part(nullptr);
    TFootprintComparisonData item;
    item.BoardPart = &part;
    item.LibraryFootprintLoaded = true;
    for (const TObjectLine& line : Board)
        TFootprintComparisonData::AddHolder(item.BoardObjects,
                                            TPCBObjectHolder::Create(line.Kind, line.Text, Options, false));
    for (const TObjectLine& line : Library)
        TFootprintComparisonData::AddHolder(item.LibraryObjects,
                                            TPCBObjectHolder::Create(line.Kind, line.Text, Options, false));
    // Runs once both lists are filled; the checks below read the result, the pairs and the match
    // states it leaves behind.
    item.Comparator->Compare(Options.UnitTolerance);
    const TFootprintComparator& comparator = *item.Comparator;
    fuzz::Check(item.Result == TFootprintComparisonData::eIdentical ||
                item.Result == TFootprintComparisonData::eDifferent);
    // A footprint compared with itself is identical.
    if (Same) fuzz::Check(item.Result == TFootprintComparisonData::eIdentical);
    fuzz::Check(comparator.Pairs.size() <= std::min(item.BoardObjects.size(), item.LibraryObjects.size()));
    size_t boardPaired = 0, boardSkipped = 0;
    for (const auto& holder : item.BoardObjects) {
        // After a comparison every board holder has been decided: paired, skipped or left on the
        // board only.
        fuzz::Check(holder->MatchState != TPCBObjectHolder::eNotMatched);
        boardPaired += holder->MatchState == TPCBObjectHolder::eMatched ||
                       holder->MatchState == TPCBObjectHolder::eMatchedWithDifferences;
        boardSkipped += holder->MatchState == TPCBObjectHolder::eSkipped;
    }
    fuzz::Check(boardPaired == comparator.Pairs.size());
    // The three outcomes account for each board object exactly once: of 5 objects, 3 paired and 1
    // skipped leave 1 in BoardOnly.
    fuzz::Check(boardPaired + boardSkipped + comparator.BoardOnly.size() == item.BoardObjects.size());
    fuzz::Check(item.SkippedCount() >= int32_t(boardSkipped));
    for (const TFootprintMatchedPair& pair : comparator.Pairs) {
        // The lower bound is exclusive: a pair at exactly 75 fails.
        fuzz::Check(pair.Percentage > 75 && pair.Percentage <= 100);
        std::vector<TSplitAttribute> common, board, library;
        comparator.SplitAttributes(pair, common, board, library);
        // Attributes found only on the library side stay out of the sum: a board object with 4
        // attributes, 3 of them common, leaves 1 in board.
        fuzz::Check(common.size() + board.size() == size_t(pair.BoardObject->AttributeCount()));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QStringList lines = fuzz::Text(Data, Size).split(u'\n');
    std::vector<TObjectLine> board, library;
    bool libraryLines = false;
    for (const QString& line : lines) {
        // Without a separator the library stays empty; a repeated one is dropped and changes
        // nothing.
        if (line == QLatin1String("--")) {
            libraryLines = true;
            continue;
        }
        (libraryLines ? library : board).push_back(ReadLine(line));
    }
    for (const uint8_t unit : {uint8_t(1), uint8_t(0)}) {
        TComparisonOptions options;
        options.Unit = unit;
        // Normalising twice changes nothing.
        for (const TObjectLine& line : board) {
            const auto once = TPCBObjectHolder::Create(line.Kind, line.Text, options, false);
            // The first holder's key goes back in as the text, under the same kind and options.
            const auto twice = TPCBObjectHolder::Create(line.Kind, once->Key, options, false);
            fuzz::Check(once->Key == twice->Key);
            fuzz::Check(TFootprintComparator::Similarity(*once, *twice, options.UnitTolerance) >= 0);
        }
        CompareSides(board, library, options, false);
        // Each side builds its own holders from the same lines, so they have to match by content,
        // not by identity.
        CompareSides(board, board, options, true);
    }
    return 0;
}
