// The embedded project wizard: a processor, the project's settings and the documents to
// create. The settings and documents pages serve every processor of the FPGA project
// wizard too: processor p has its settings page under key 2p + 4 and its documents page
// under 2p + 5.
#pragma once

#include <functional>

#include <QTreeWidget>

#include "atlasdesk/dialogs/WizardForm.h"

class QLabel;

namespace atlasdesk {

class TComponentPreview;

// Rows of named texts under categories; each row's component name keys it in the INI.
class TWizardInspector : public QTreeWidget {
public:
    explicit TWizardInspector(QWidget* Parent = nullptr);
    QTreeWidgetItem* AddCategory(const QString& Caption);
    // Buttons rows run OnButton on a double click of their value.
    QTreeWidgetItem* AddRow(QTreeWidgetItem* Category, const QString& Name, const QString& Caption,
                            const QString& Text, std::function<void(QTreeWidgetItem*)> OnButton = {});
    // A row picked from a fixed list rather than typed.
    static void SetChoices(QTreeWidgetItem* Row, const QStringList& Choices);
    static QStringList Choices(const QTreeWidgetItem* Row);
    QTreeWidgetItem* Row(const QString& Name) const;
    QString Text(const QString& Name) const;
    void SetText(const QString& Name, const QString& Text);
    // Every row that is not a category.
    QList<QTreeWidgetItem*> Rows() const;
    static QString NameOf(const QTreeWidgetItem* Row);
    void EndEdit();
    // Called after the user changed a row's text.
    std::function<void(QTreeWidgetItem*)> OnEdited;

private:
    std::vector<std::pair<QTreeWidgetItem*, std::function<void(QTreeWidgetItem*)>>> FButtons;
    bool FLoading = false;
};

// The texts of the inspector's rows that are not categories, in the section under each
// row's component name. Saving ends an edit in progress first, so that what the user typed
// counts; loading keeps a row's text when the section has no value for it.
void SaveInspectorRows(TMemIniFile& Ini, const QString& Section, TWizardInspector& Inspector);
void LoadInspectorRows(TMemIniFile& Ini, const QString& Section, TWizardInspector& Inspector);

// Processor numbering shared by both wizards.
int ProcessorOfSettingsKey(int Key);
int ProcessorOfDocumentsKey(int Key);
QString SettingsPageKey(int Processor);
QString DocumentsPageKey(int Processor);
QString WithTrailingSeparator(const QString& Folder);
// The examples folder below the program folder, its case as it is.
QString WizardExamplesFolder();

class TSelectProcessorPage : public TPersistentPage {
public:
    TSelectProcessorPage();
    void LoadFromIni(TMemIniFile& Ini) override;
    void SaveToIni(TMemIniFile& Ini) override;
    QTreeWidget* Tree_Processors;
    TComponentPreview* Preview;

private:
    // The symbol of the row's processor: its text up to its first space.
    void PreviewRow(QTreeWidgetItem* Row);
};

class TProjectInfoPage : public TPersistentPage {
public:
    TProjectInfoPage();
    QString GetCaption() override;
    bool CanGoNext() override;
    void LoadFromIni(TMemIniFile& Ini) override;
    void SaveToIni(TMemIniFile& Ini) override;
    TWizardInspector* Inspector;
    QLabel* Label_Note;
    QString ProjectName;

private:
    void RowEdited();
    void BrowseFolder(QTreeWidgetItem* Row);
};

class TEmbeddedDocumentsForm : public TPersistentPage {
public:
    TEmbeddedDocumentsForm();
    QString GetCaption() override;
    bool CanGoNext() override;
    void LoadFromIni(TMemIniFile& Ini) override;
    void SaveToIni(TMemIniFile& Ini) override;
    QTreeWidget* Tree_Documents;
    QString ProjectName;
    QString Processor;
};

class TEmbeddedWizardForm : public TPersistentWizard {
public:
    TEmbeddedWizardForm();
    void RegisterPages() override;
};

class TEmbeddedWizardGenerator : public TWizardGenerator {
public:
    bool Generate() override;

protected:
    bool GenerateEmbeddedProjects();
};

// "Selected Cores" and friends.
extern const QString cSection_SelectedCores;

} // namespace atlasdesk
