// Stands in for the Subversion provider module (System/Stavewick.so, export
// "ProviderFactory") where a test must answer the repository browser or take the manager
// directly: addresses, working copies and the version-control server's manager are the
// installed module's own (libraries/stavewick); only the browser differs, answering what
// FakeStavewick_AnswerBrowse gave (a path, or null for the user cancelling) or, without an
// answer, showing the installed module's browser window ("SvnRepositoryBrowser"). Every
// browse is recorded with the address it was given (FakeStavewick_BrowseCalls).
// FakeStavewick_CreateVcsManager hands a manager to a test directly.
#include <optional>

#include "libraries/stavewick/SvnProvider.h"
#include "libraries/stavewick/VcsManager.h"
#include "platform/Modules.h"
#include "platform/Safecall.h"

namespace {

std::optional<QString> gBrowseAnswer;
bool gBrowseAnswered = false;
QStringList gBrowseCalls;

class TProvider : public stavewick::TSvnProvider {
public:
    bool BrowseRepository(const InterfacePtr<ISVNURL>& AURL, QString& APath) override {
        gBrowseCalls << (AURL ? AURL->GetURL() : QString());
        if (!gBrowseAnswered) return stavewick::TSvnProvider::BrowseRepository(AURL, APath);
        APath = gBrowseAnswer.value_or(APath);
        return gBrowseAnswer.has_value();
    }
};

} // namespace

RACKMERE_EXPORT void ProviderFactory(IVcsProvider** Result) {
    if (!Result) return;
    *Result = nullptr;
    try {
        *Result = InterfacePtr<IVcsProvider>(new TProvider).Detach();
    } catch (...) {}
}

RACKMERE_EXPORT void FakeStavewick_CreateVcsManager(IVcsManager** Result) {
    if (Result) *Result = InterfacePtr<IVcsManager>(new stavewick::TVcsManager).Detach();
}

// What the repository browser answers from now on: the chosen path, or null for the user
// cancelling; FakeStavewick_ShowBrowser puts the browser's window back.
RACKMERE_EXPORT void FakeStavewick_AnswerBrowse(const char* Path) {
    gBrowseAnswered = true;
    gBrowseAnswer = Path ? std::optional<QString>(QString::fromUtf8(Path)) : std::nullopt;
}

RACKMERE_EXPORT void FakeStavewick_ShowBrowser() {
    gBrowseAnswered = false;
    gBrowseAnswer.reset();
}

// The addresses the browser was opened at since the last call, one a line.
RACKMERE_EXPORT const char* FakeStavewick_BrowseCalls() {
    static QByteArray text;
    text = gBrowseCalls.join(u'\n').toUtf8();
    gBrowseCalls.clear();
    return text.constData();
}
