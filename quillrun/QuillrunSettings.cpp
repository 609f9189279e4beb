/*
 * Keeps the plug-in's two groups of settings in memory and moves them to and from the host's
 * options store. Each load or save asks the client for a fresh reader or writer and does nothing
 * with the store when there is none. The two objects live in file-level pointers between
 * CreateQuillrunSettings and FreeQuillrunSettings; outside that span the accessors give null, so
 * callers must test the result.
 */
#include "quillrun/QuillrunSettings.h"

#include "rtl/binding/Rt_ClientAPI.h"

namespace quillrun {

namespace {

const QString cServerName = QStringLiteral("Quillrun");
const QString cGlobalProjectsSection = QStringLiteral("Global Projects");
const QString cFormDesignerSection = QStringLiteral("Form Designer");

// Null when there is no client; the reader and writer helpers pass that null on, so callers have
// one check to make.
InterfacePtr<IOptionsManager> OptionsManager() {
    const InterfacePtr<IClient> client = Client();
    return client ? client->GetOptionsManager() : nullptr;
}

InterfacePtr<IOptionsReader> OptionsReader() {
    const InterfacePtr<IOptionsManager> manager = OptionsManager();
    return manager ? manager->GetOptionsReader(cServerName, QString()) : nullptr;
}

InterfacePtr<IOptionsWriter> OptionsWriter() {
    const InterfacePtr<IOptionsManager> manager = OptionsManager();
    return manager ? manager->GetOptionsWriter(cServerName) : nullptr;
}

std::unique_ptr<TGlobalProjectsSettings> GGlobalProjects;
std::unique_ptr<TFormDesignerSettings> GFormDesigner;

} // namespace

TGlobalProjectsSettings::TGlobalProjectsSettings() {
    Load();
}

void TGlobalProjectsSettings::Load() {
    // Cleared before the reader is checked, so without a reader the list ends up empty.
    Clear();
    const InterfacePtr<IOptionsReader> reader = OptionsReader();
    if (!reader) return;
    // The entries carry no count: reading stops at the first missing or empty one. With Item0,
    // Item1 and Item3 stored, only the first two load.
    for (int n = 0;; ++n) {
        const QString item =
            reader->ReadString(cGlobalProjectsSection, QStringLiteral("Item%1").arg(n), QString());
        if (item.isEmpty()) break;
        Projects.Add(item.trimmed());
    }
}

void TGlobalProjectsSettings::Save() {
    const InterfacePtr<IOptionsWriter> writer = OptionsWriter();
    if (!writer) return;
    // Without the erase, a list cut from five to three would leave Item3 and Item4 behind, and the
    // next Load would bring them back.
    writer->EraseSection(cGlobalProjectsSection);
    for (int n = 0; n < Projects.Count(); ++n)
        writer->WriteString(cGlobalProjectsSection, QStringLiteral("Item%1").arg(n), Projects[n]);
}

TFormDesignerSettings::TFormDesignerSettings() {
    Load();
}

void TFormDesignerSettings::Load() {
    const InterfacePtr<IOptionsReader> reader = OptionsReader();
    if (!reader) return;
    const QString& s = cFormDesignerSection;
    // Each current value serves as the default, so a missing key leaves its field unchanged.
    GridSizeX = reader->ReadInteger(s, QStringLiteral("GridSizeX"), GridSizeX);
    GridSizeY = reader->ReadInteger(s, QStringLiteral("GridSizeY"), GridSizeY);
    SnapToGrid = reader->ReadBoolean(s, QStringLiteral("SnapToGrid"), SnapToGrid) != 0;
    ShowGrid = reader->ReadBoolean(s, QStringLiteral("ShowGrid"), ShowGrid) != 0;
    ShowCaptions = reader->ReadBoolean(s, QStringLiteral("ShowCaptions"), ShowCaptions) != 0;
    ShowHints = reader->ReadBoolean(s, QStringLiteral("ShowHints"), ShowHints) != 0;
}

void TFormDesignerSettings::Save() {
    const InterfacePtr<IOptionsWriter> writer = OptionsWriter();
    if (!writer) return;
    const QString& s = cFormDesignerSection;
    writer->EraseSection(s);
    writer->WriteInteger(s, QStringLiteral("GridSizeX"), GridSizeX);
    writer->WriteInteger(s, QStringLiteral("GridSizeY"), GridSizeY);
    // True is stored as -1; Load takes anything nonzero as true.
    writer->WriteBoolean(s, QStringLiteral("SnapToGrid"), SnapToGrid ? -1 : 0);
    writer->WriteBoolean(s, QStringLiteral("ShowGrid"), ShowGrid ? -1 : 0);
    writer->WriteBoolean(s, QStringLiteral("ShowCaptions"), ShowCaptions ? -1 : 0);
    writer->WriteBoolean(s, QStringLiteral("ShowHints"), ShowHints ? -1 : 0);
}

TGlobalProjectsSettings* GlobalProjects() {
    return GGlobalProjects.get();
}
TFormDesignerSettings* FormDesigner() {
    return GFormDesigner.get();
}

// The constructors load at once, so the client must be reachable by now for stored values to
// arrive.
void CreateQuillrunSettings() {
    GGlobalProjects = std::make_unique<TGlobalProjectsSettings>();
    GFormDesigner = std::make_unique<TFormDesignerSettings>();
}

void FreeQuillrunSettings() {
    GFormDesigner.reset();
    GGlobalProjects.reset();
}

} // namespace quillrun
