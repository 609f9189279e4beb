// The Open Project Documents dialog: the documents of the current project, or of every open
// project, picked by document kind and file-name mask; the chosen ones are opened one by
// one through "Atlasdesk:OpenObject". Scope and kind are kept in the options of "Atlasdesk".
#pragma once

#include <QStringList>

#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace atlasdesk {

class TOpenProjectDocumentsForm : public TServerDialog {
public:
    explicit TOpenProjectDocumentsForm(QWidget* Owner = nullptr);

    void FormCreate();
    // Every candidate's full path: sorted ignoring case, each once.
    QStringList CollectCandidates() const;
    // The kinds of the candidates after "All Kinds"; Keep stays chosen when it is one of them.
    void FillKinds(const QString& Keep);
    void FillList();
    // The full paths of the selected items in list order.
    QStringList SelectedPaths() const;

    void Combo_ProjectScopeChange();
    void ListView_DocListSelectItem();
    void ListView_DocListDblClick();

    QComboBox* Combo_ProjectScope = nullptr;
    QListWidget* ListView_DocList = nullptr;
    QLineEdit* Edit_FileNameMask = nullptr;
    QComboBox* Combo_DocKinds = nullptr;
    QPushButton* Button_OK = nullptr;
    QPushButton* Button_Cancel = nullptr;
};

// The file-name mask as the list applies it: letters alone match anywhere in a name.
QString EffectiveFileNameMask(const QString& Text);

} // namespace atlasdesk
