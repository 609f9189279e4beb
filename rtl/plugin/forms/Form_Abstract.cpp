/*
 * Runs modal dialogs between two hooks, moves between the pages of a multi-page dialog, and keeps
 * class generation options in an ini section. Page changes go through Activate, which stores the
 * index, updates the defaults button and tells the new page; SelectPage and ValidatePages tell the
 * old page first. No page widget is made visible or hidden here, only the pages' hooks are called.
 */
#include "rtl/plugin/forms/Form_Abstract.h"

#include <QPainter>

#include <vector>

#include "platform/IniFiles.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/plugin/forms/RT_FormUtils.h"

// In the order of TNetClassScope, so that a scope's value is its index:
// eNetClassScope_LocalNetsOnly is 1, as is "Local Nets Only".
const QStringList cNetClassScopeNames = {QStringLiteral("None"), QStringLiteral("Local Nets Only"),
                                         QStringLiteral("All Nets")};

bool TDialog::Execute() {
    BeforeExecute();
    if (ShowModal() != mrOk) return false;
    ApplyDialog();
    return true;
}

TDialogFrame::TDialogFrame(QWidget* Parent)
    : QFrame(Parent) {
    // A page holds help of its own, as forms do.
    setProperty("helpFrame", true);
}

// QFrame's own painting is not called, so a frame shape set on a page does not appear.
void TDialogFrame::paintEvent(QPaintEvent*) {
    if (!parentWidget()) return;
    QPainter painter(this);
    DrawParentBackground(*this, painter);
}

void TDialogFramePages::Activate(int Index) {
    FCurrent = Index;
    TDialogFrame* page = CurrentPage();
    if (FDefaultsButton) FDefaultsButton->setEnabled(page && page->CanSetToDefaults());
    if (page) page->PageShown();
}

bool TDialogFramePages::SelectPage(int Index) {
    // With three pages and page 1 current, 1 answers true without asking CanClose and 3 answers
    // false; neither calls a hook.
    if (Index == FCurrent || Index < 0 || Index >= Count()) return Index == FCurrent;
    if (TDialogFrame* current = CurrentPage()) {
        if (!current->CanClose()) return false;
        current->PageHidden();
    }
    Activate(Index);
    return true;
}

void TDialogFramePages::SetCurrentPageDefaults() {
    TDialogFrame* page = CurrentPage();
    if (!page || !page->CanSetToDefaults()) return;
    QString caption;
    page->GetPageCaption(caption);
    // No blank between the bracket and "To": the text as users know it.
    if (ConfirmNoYes(QStringLiteral("Set options on page [") + caption +
                     QStringLiteral("]To Default State?")))
        page->SetToDefaults();
}

// Asks pages that were never shown as well, so a page's CanClose must not rely on PageShown having
// run.
bool TDialogFramePages::ValidatePages() {
    for (int i = 0; i < Count(); ++i) {
        if (Page(i)->CanClose()) continue;
        // The page that is wrong is shown whatever the current one says.
        if (i != FCurrent) {
            if (TDialogFrame* current = CurrentPage()) current->PageHidden();
            Activate(i);
        }
        return false;
    }
    return true;
}

namespace {
// Loading and saving share this table through the member pointer, so a new option needs one line
// here. Missing is independent of the member's initialiser: NetClassManualEnabled is true in a new
// record but false when loaded without its key.
struct TKey {
    const char* Name;
    bool TPrjClassGenerationOptions::*Field;
    bool Missing;
};
constexpr TKey cKeys[] = {
    {"CompClassManualEnabled", &TPrjClassGenerationOptions::CompClassManualEnabled, false},
    {"CompClassManualRoomEnabled", &TPrjClassGenerationOptions::CompClassManualRoomEnabled, false},
    {"NetClassAutoBusEnabled", &TPrjClassGenerationOptions::NetClassAutoBusEnabled, true},
    {"NetClassAutoCompEnabled", &TPrjClassGenerationOptions::NetClassAutoCompEnabled, false},
    {"NetClassAutoNamedHarnessEnabled", &TPrjClassGenerationOptions::NetClassAutoNamedHarnessEnabled, false},
    {"NetClassManualEnabled", &TPrjClassGenerationOptions::NetClassManualEnabled, false},
};
} // namespace

void TPrjClassGenerationOptions::LoadFromIni(const TCustomIniFile& Ini) {
    // Read for every project opened, and most project files have no such section: without
    // one every key answers its default.
    static const QString section = QLatin1String(cSection);
    // Built once, in the order of cKeys, since the loop below uses one index for both.
    static const std::vector<QString> names = [] {
        std::vector<QString> texts;
        for (const TKey& key : cKeys)
            texts.push_back(QLatin1String(key.Name));
        return texts;
    }();
    const bool present = Ini.SectionExists(section);
    for (size_t i = 0; i < std::size(cKeys); ++i)
        this->*cKeys[i].Field =
            present ? Ini.ReadBool(section, names[i], cKeys[i].Missing) : cKeys[i].Missing;
}

// Writes every key, defaults too, so a saved record does not depend on Missing when it is read
// back.
void TPrjClassGenerationOptions::SaveToIni(TCustomIniFile& Ini) const {
    for (const TKey& key : cKeys)
        Ini.WriteBool(QLatin1String(cSection), QLatin1String(key.Name), this->*key.Field);
}
