// "Search Options": which of what the program ships the help search looks in.
#pragma once

#include <QDialog>

#include "editors/help/HelpSearch.h"

class QCheckBox;

namespace brightkeel {

class THelpSearchOptionsForm : public QDialog {
public:
    explicit THelpSearchOptionsForm(const THelpSearchOptions& Options, QWidget* Parent = nullptr);
    THelpSearchOptions Options() const;

private:
    QCheckBox* FPages;
    QCheckBox* FReadme;
    QCheckBox* FMenus;
};

} // namespace brightkeel
