/*
 * Holds copies of an output medium or of output configurations, and moves them between jobs and,
 * through the desktop's clipboard, between running instances. Storing replaces what was held and
 * publishes it as the text of a group section. Before a paste is checked or carried out, text on
 * the desktop is read back if it differs from the text last published or taken, which FPublished
 * remembers. Pasting clones what is held, so the same content can be pasted repeatedly.
 */
#include "atlasdesk/outputs/JobManagerClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "atlasdesk/outputs/JobManagerDocument.h"
#include "atlasdesk/projects/OutputConfigurations.h"
#include "platform/IniFiles.h"
#include "platform/StringList.h"

namespace atlasdesk {

namespace {

std::unique_ptr<TJobManagerClipboard> gJobClipboard;

bool ClipboardActsOnMedia(const QString& Parameters) {
    return JobParameter(Parameters, "ObjectKind")
               .compare(QLatin1String("OutputMedium"), Qt::CaseInsensitive) == 0;
}

// The factory picks the object from the predefined output, then Assign fills it in. A null Group
// gives a copy that belongs to no job, as the clipboard keeps them.
std::unique_ptr<TOutputConfiguration> ClipboardCopyOf(TOutputConfiguration& Output, TOutputGroup* Group) {
    std::unique_ptr<TOutputConfiguration> copy =
        CreateOutputConfiguration(Group, Output.Name, Output.PredefinedOutput);
    copy->Assign(Output);
    return copy;
}

// The job's outputs enabled on a medium named like Name.
std::vector<TOutputConfiguration*> OutputsEnabledOnNamed(const TJobManagerDocument& Job,
                                                         const QString& Name) {
    std::vector<TOutputConfiguration*> outputs;
    for (int32_t i = 0; i < Job.Group().OutputerCount(); ++i)
        if (Job.Group().Outputer(i)->IsEnabledIn(Name)) outputs.push_back(Job.Group().Outputer(i));
    return outputs;
}

// Null when the application object is missing or is not a GUI one; the copies then stay within
// this process.
QClipboard* JobDesktopClipboard() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

} // namespace

TJobManagerClipboard& JobManagerClipboard() {
    if (!gJobClipboard) gJobClipboard = std::make_unique<TJobManagerClipboard>();
    return *gJobClipboard;
}

void FreeJobManagerClipboard() {
    gJobClipboard.reset();
}

TJobManagerClipboard::TJobManagerClipboard() = default;
TJobManagerClipboard::~TJobManagerClipboard() = default;

// FPublished and the desktop's clipboard stay as they are, so text already published or taken is
// not read back in after a clear.
void TJobManagerClipboard::Clear() {
    FMedium.reset();
    FOutputs.clear();
}

void TJobManagerClipboard::StoreMedium(const TOutputMedium& Medium) {
    Clear();
    FMedium = Medium.Clone();
    PublishToDesktop();
}

void TJobManagerClipboard::StoreOutputs(const std::vector<TOutputConfiguration*>& Outputs) {
    Clear();
    for (TOutputConfiguration* output : Outputs)
        FOutputs.push_back(ClipboardCopyOf(*output, nullptr));
    PublishToDesktop();
}

void TJobManagerClipboard::PublishToDesktop() const {
    QClipboard* clipboard = JobDesktopClipboard();
    if (!clipboard) return;
    // The copies as a group section: a group of no media holds the outputs, one of one medium the medium.
    TOutputGroup group(nullptr);
    group.ClearMedia();
    if (FMedium) group.AddMedium(FMedium->Clone());
    for (const auto& output : FOutputs)
        group.AddOutputConfiguration(ClipboardCopyOf(*output, &group));
    TMemIniFile ini{QString()};
    group.WriteToIni(1, ini);
    TStringList lines;
    ini.GetStrings(lines);
    // Not deleted here, because setMimeData takes ownership of it.
    auto* data = new QMimeData;
    const QByteArray text = lines.Text().toUtf8();
    data->setData(QLatin1String(cJobClipboardMimeType), text);
    clipboard->setMimeData(data);
    // Remembered so that TakeDesktopClipboard recognises this instance's own text and keeps the
    // copies it already holds.
    const_cast<TJobManagerClipboard*>(this)->FPublished = text;
}

void TJobManagerClipboard::TakeDesktopClipboard() {
    QClipboard* clipboard = JobDesktopClipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
    // Other desktop content, such as plain text, leaves the held copies in place and still
    // pasteable.
    if (!data || !data->hasFormat(QLatin1String(cJobClipboardMimeType))) return;
    const QByteArray text = data->data(QLatin1String(cJobClipboardMimeType));
    if (text == FPublished) return;
    TMemIniFile ini{QString()};
    ini.SetText(QString::fromUtf8(text));
    TOutputGroup group(nullptr);
    group.ReadFromIni(1, ini);
    // Read from the text itself: a medium the group has without this entry is not taken for a
    // copied one.
    const bool withMedium = ini.ValueExists(QStringLiteral("OutputGroup1"), QStringLiteral("OutputMedium1"));
    Clear();
    FPublished = text;
    if (withMedium && group.MediumCount() > 0) FMedium = group.Medium(0)->Clone();
    for (int32_t i = 0; i < group.OutputerCount(); ++i)
        FOutputs.push_back(ClipboardCopyOf(*group.Outputer(i), nullptr));
}

bool TJobManagerClipboard::CanPasteIntoJob(TJobManagerDocument& Job, const QString& Parameters) {
    TakeDesktopClipboard();
    if (IsEmpty()) return false;
    if (!ClipboardActsOnMedia(Parameters)) return !FOutputs.empty();
    const QString mode = JobParameter(Parameters, "PasteMode");
    if (FMedium) {
        if (mode.isEmpty()) return true;
        // A converted medium must suit the outputs that PasteIntoJob will enable on it, which are
        // this job's outputs enabled on a medium of the same name. With none enabled, any mode
        // passes.
        for (TOutputConfiguration* output : OutputsEnabledOnNamed(Job, FMedium->Name))
            if (!output->SuitsMediumType(mode)) return false;
        return true;
    }
    // Outputs pasted as a medium need a mode, since there is no held medium whose type could be
    // kept.
    if (mode.isEmpty()) return false;
    for (const auto& output : FOutputs)
        if (!output->SuitsMediumType(mode)) return false;
    return true;
}

void TJobManagerClipboard::PasteIntoJob(TJobManagerDocument& Job, const QString& Parameters) {
    TakeDesktopClipboard();
    TOutputGroup& group = Job.Group();
    Job.AttachProject();
    if (ClipboardActsOnMedia(Parameters)) {
        const QString mode = JobParameter(Parameters, "PasteMode");
        if (!FMedium) {
            std::vector<TOutputConfiguration*> copies;
            for (const auto& output : FOutputs)
                copies.push_back(output.get());
            std::unique_ptr<TOutputMedium> medium = Job.NewMediumForOutputs(copies, mode);
            if (!medium) return;
            Job.AddMediumToJob(std::move(medium), nullptr, false);
        } else {
            // Collected under the held medium's name, before the pasted one is renamed. If two
            // outputs here are enabled on that name, both end up enabled on the new medium too.
            const std::vector<TOutputConfiguration*> enabled = OutputsEnabledOnNamed(Job, FMedium->Name);
            std::unique_ptr<TOutputMedium> medium =
                mode.isEmpty() ? FMedium->Clone() : Job.NewMediumForOutputs(enabled, mode);
            if (!medium) return;
            medium->Name = Job.UniqueMediumName(medium->Name);
            // Kept because the medium is moved away before its name is needed below.
            const QString name = medium->Name;
            Job.AddMediumToJob(std::move(medium), nullptr, false);
            for (TOutputConfiguration* output : enabled)
                if (!output->IsEnabledIn(name)) output->EnableIn(name);
        }
        Job.MarkModified();
    } else {
        if (FOutputs.empty()) return;
        for (const auto& copy : FOutputs) {
            // The copy takes the job's group while it is pasted, so that its media find free numbers.
            copy->Group = &group;
            std::unique_ptr<TOutputConfiguration> output = ClipboardCopyOf(*copy, &group);
            // The held copy outlives this paste and possibly the job, so it must not keep pointing
            // at the job's group.
            copy->Group = nullptr;
            // Chosen just before each output is added, so names given to earlier copies of the
            // same paste count as taken.
            output->Name = Job.UniqueOutputName(output->Name);
            Job.AddOutputToJob(std::move(output));
        }
        Job.MarkModified();
    }
    Job.Selection().Refresh();
}

// With nothing selected, the clipboard keeps its previous content.
void TJobManagerClipboard::CopySelectionToClipboard(TJobManagerDocument& Job, const QString& Parameters) {
    if (ClipboardActsOnMedia(Parameters)) {
        if (const TOutputMedium* medium = Job.Selection().SelectedMedium()) StoreMedium(*medium);
        return;
    }
    const std::vector<TOutputConfiguration*> selected = Job.Selection().SelectedOutputs();
    if (!selected.empty()) StoreOutputs(selected);
}

} // namespace atlasdesk
