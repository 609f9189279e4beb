// The output jobs' clipboard: empty, one copy of a medium, or copies of outputs that belong to
// no group. One per process, so copies taken from one job paste into another; what it holds is
// also put on the desktop's clipboard under its own type (the group section's text), so that
// another running instance pastes it too.
#pragma once

#include <memory>
#include <vector>

#include <QString>

namespace atlasdesk {

class TJobManagerDocument;
class TOutputConfiguration;
class TOutputMedium;

inline constexpr char cJobClipboardMimeType[] = "application/x-rackmere-outputjob";

class TJobManagerClipboard {
public:
    TJobManagerClipboard();
    ~TJobManagerClipboard();
    TJobManagerClipboard(const TJobManagerClipboard&) = delete;
    TJobManagerClipboard& operator=(const TJobManagerClipboard&) = delete;

    void Clear();
    bool IsEmpty() const { return !FMedium && FOutputs.empty(); }
    const TOutputMedium* Medium() const { return FMedium.get(); }
    const std::vector<std::unique_ptr<TOutputConfiguration>>& Outputs() const { return FOutputs; }
    void StoreMedium(const TOutputMedium& Medium);
    void StoreOutputs(const std::vector<TOutputConfiguration*>& Outputs);

    // "ObjectKind" = "OutputMedium" works on media, any other kind on outputs.
    bool CanPasteIntoJob(TJobManagerDocument& Job, const QString& Parameters);
    void PasteIntoJob(TJobManagerDocument& Job, const QString& Parameters);
    void CopySelectionToClipboard(TJobManagerDocument& Job, const QString& Parameters);

private:
    // What another instance put on the desktop's clipboard, when this one holds nothing newer.
    void TakeDesktopClipboard();
    void PublishToDesktop() const;

    std::unique_ptr<TOutputMedium> FMedium;
    std::vector<std::unique_ptr<TOutputConfiguration>> FOutputs;
    QByteArray FPublished;
};

TJobManagerClipboard& JobManagerClipboard();
void FreeJobManagerClipboard();

} // namespace atlasdesk
