// A release journal shown in a tree, kept current while the release runs: the journal
// tells the proxy of every begin and end of the release, its snapshot, each output job,
// medium and output, and the proxy shows that entry's texts on its node and keeps the
// running step's nodes as the current ones. Each node's data is its entry (the release
// node's is the journal); the node's image index is kept in cImageIndexRole and drawn
// from the shared image list. The status column keeps the level's image value as its text
// and is drawn as that image; its hint and the comments' hint tell the whole story.
#pragma once

#include <cstdint>

#include <QColor>
#include <QPointer>
#include <QString>

#include "atlasdesk/releases/ReleaseJournal.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace atlasdesk {

inline constexpr int cJournalEntryRole = 0x0100 + 1; // Qt::UserRole + 1
inline constexpr int cImageIndexRole = 0x0100 + 2;

// Column numbers of the tree; -1 for a column it does not have.
struct TJournalColumns {
    int32_t Name = -1;
    int32_t Path = -1;
    int32_t Start = -1;
    int32_t CompletedAt = -1;
    int32_t Type = -1;
    int32_t Status = -1;
    int32_t Comments = -1;
    int32_t Build = -1;

    // The columns of a tree by their captions ("Name", "Path", "Start", "Completed at",
    // "Type", "Status", "Comments", "Varnox Designer Build").
    static TJournalColumns FromCaptions(const QTreeWidget& Tree);
};

// "3", "0", "2", "1": the status image of a level.
QString JournalLevelImageText(TReleaseSuccessLevel Level);
// The shared image list's picture of a status image value "0" to "3" (failure, success,
// warning, undefined); -1 for another text.
int32_t JournalStatusImage(const QString& ImageText);
// A status cell's hint: "Failure", "Warning" or "Success"; none for an undefined level.
QString JournalStatusHint(TReleaseSuccessLevel Level);

// How the rows of a journal tree are drawn: the release rows and the rows just below them
// on their own backgrounds, a selected row darkened, the running step's rows in bold or in
// their own colour (an invalid colour keeps the text's).
struct TJournalRowLook {
    QColor TopRow{240, 255, 255};
    QColor SecondRow{255, 245, 240};
    int32_t SelectedDarkening = 50;
    bool ActiveBold = false;
    QColor ActiveText;
};
// 154 "PDF", 42 "Generate Files", 156 "Web...", 49 "Print" (letter case ignored); Current
// for another type.
int32_t JournalMediumImage(const QString& Type, int32_t Current);
// The image of the output module of that name, 53 when there is none.
int32_t JournalOutputImage(const QString& Type);

class TJournalGridProxy : public TReleaseJournalObserver {
public:
    // Draws the tree's rows from now on (its item delegate).
    TJournalGridProxy(QTreeWidget* ATree, const TJournalColumns& AColumns);
    ~TJournalGridProxy() override;
    TJournalGridProxy(const TJournalGridProxy&) = delete;
    TJournalGridProxy& operator=(const TJournalGridProxy&) = delete;
    QTreeWidget* Tree;
    TJournalColumns Columns;
    TJournalRowLook Look;
    QTreeWidgetItem* CurrentRelease = nullptr;
    QTreeWidgetItem* CurrentMainEntry = nullptr;
    QTreeWidgetItem* CurrentOutputJob = nullptr;
    QTreeWidgetItem* CurrentMedium = nullptr;
    QTreeWidgetItem* CurrentOutput = nullptr;

    // The whole journal as a new top-level node, expanded with all below it when Expand.
    void Fill(TReleaseJournal& Journal, bool Expand);
    bool IsCurrentNode(const QTreeWidgetItem* Node) const;

    void BeginRelease(TReleaseJournal& Journal);
    void EndRelease(TReleaseJournal& Journal);
    void BeginMainEntry(TJournalEntry& Entry);
    void EndMainEntry(TJournalEntry& Entry);
    void BeginOutputJob(TJournalEntry& Entry);
    void EndOutputJob(TJournalEntry& Entry);
    void BeginMedium(TJournalEntry& Entry);
    void EndMedium(TJournalEntry& Entry);
    void BeginOutput(TJournalEntry& Entry);
    void EndOutput(TJournalEntry& Entry);

    // The journal's observer calls (the release entry stands for its journal, which is
    // looked up among the journals shown).
    void ReleaseBegun(TJournalEntry& Entry) override;
    void ReleaseEnded(TReleaseJournal& Journal) override { EndRelease(Journal); }
    void SnapshotBegun(TJournalEntry& Entry) override { BeginMainEntry(Entry); }
    void SnapshotEnded(TJournalEntry& Entry) override { EndMainEntry(Entry); }
    void OutputJobBegun(TJournalEntry& Entry) override { BeginOutputJob(Entry); }
    void OutputJobEnded(TJournalEntry& Entry) override { EndOutputJob(Entry); }
    void OutputMediumBegun(TJournalEntry& Entry) override { BeginMedium(Entry); }
    void OutputMediumEnded(TJournalEntry& Entry) override { EndMedium(Entry); }
    void OutputerBegun(TJournalEntry& Entry) override { BeginOutput(Entry); }
    void OutputerEnded(TJournalEntry& Entry) override { EndOutput(Entry); }

    // The node whose data is Object, searched depth first through every top-level node.
    QTreeWidgetItem* FindNode(const void* Object) const;
    // The journal a release node shows; none for another node or a row of no journal.
    TReleaseJournal* JournalOf(const QTreeWidgetItem* Node) const;
    // The entry a node shows, the release entry for a release node; none for a row of no
    // journal.
    TJournalEntry* EntryOf(const QTreeWidgetItem* Node) const;

private:
    enum TLevel { eRelease, eMain, eJob, eMedium, eOutput };
    void Show(QTreeWidgetItem* Node, const void* Data, const TJournalEntry& Entry, TLevel Level,
              const QString& Build = QString());
    void SetText(QTreeWidgetItem* Node, int32_t Column, const QString& Text);
    void Repaint();
    QPointer<QObject> FDelegate;
};

} // namespace atlasdesk
