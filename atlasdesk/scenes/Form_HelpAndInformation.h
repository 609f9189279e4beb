// The "HelpAndInformation" scene: a search box over the help (the help server's
// "BubbleHelp" process) and the striped panels of its navigation page file.
#pragma once

#include "atlasdesk/scenes/SceneForm.h"

class TXPHistoryEdit;
class TXPHotLink;
class QToolButton;

namespace atlasdesk {

class THelpAndInformationForm : public TSceneForm {
public:
    explicit THelpAndInformationForm(QWidget* Owner = nullptr);

    // "Query=" and the search text, even when it is empty.
    void RunHelpSearch();
    void SetSearchOptions();
    TXPHistoryEdit* SearchEdit() const { return FSearch; }

protected:
    void showEvent(QShowEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TScenePage FPage;
    TXPHistoryEdit* FSearch;
    QToolButton* FRunHelp;
    TXPHotLink* FOptions;
};

void RegisterHelpAndInformationScene();
void UnregisterHelpAndInformationScene();

} // namespace atlasdesk
