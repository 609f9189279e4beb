// The pages other units add to the project options dialog: a creator per page, kept in the
// order of their keys (pages of one key in the order they were registered), for that
// dialog to read.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

class QWidget;
class TDialogFrame;

namespace atlasdesk {

// Makes the page for the project or document at Path, or none when it does not apply.
using TProjectOptionsPageCreator =
    std::function<TDialogFrame*(QWidget* Owner, const QString& Path, bool IsProject)>;

struct TProjectOptionsPage {
    QString OrderKey;
    QString Name;
    int32_t Kind = 0;
    TProjectOptionsPageCreator Create;
};

void RegisterProjectOptionsPage(const QString& OrderKey, const QString& Name, int32_t Kind,
                                TProjectOptionsPageCreator Create);
const std::vector<TProjectOptionsPage>& ProjectOptionsPages();
// Forgets every page (the module's unload; tests).
void ClearProjectOptionsPages();

} // namespace atlasdesk
