// Multi-page wizards that create projects. A wizard shows one page at a time; pages are
// registered under ordered keys ("000", "004", ...) so that a page may add or remove
// later pages while the wizard runs. A persistent wizard keeps every page's answers in
// an INI file named after its class, so a run starts from the answers of the last one.
// Generators turn the answers into projects and documents once the wizard finishes.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QString>
#include <QWidget>

#include "platform/IniFiles.h"
#include "rtl/idl/DocumentInterfaces.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"

class QAction;
class QFrame;
class QLabel;
class QPushButton;

namespace atlasdesk {

class TWizardForm;

// One page of a wizard: lives while it is shown.
class TWizardPage : public QWidget {
public:
    explicit TWizardPage(QWidget* Parent = nullptr);

    // The page's caption shown in the wizard's title (the form's caption by default).
    virtual QString GetCaption();
    virtual bool CanGoNext() { return true; }
    virtual bool ShowTopImage() { return false; }

    TWizardForm* Wizard() const { return FWizard; }
    const QString& Key() const { return FKey; }
    // The key as a number (pages of processor p find p from it).
    int KeyNumber() const { return FKey.toInt(); }
    void SetWizardAndKey(TWizardForm* Wizard, const QString& Key) {
        FWizard = Wizard;
        FKey = Key;
    }

private:
    TWizardForm* FWizard = nullptr;
    QString FKey;
};

// A page whose answers live in the persistent wizard's INI file.
class TPersistentPage : public TWizardPage {
public:
    using TWizardPage::TWizardPage;
    virtual void SaveToIni(TMemIniFile&) {}
    virtual void LoadFromIni(TMemIniFile&) {}
};

using TWizardPageClass = std::function<TWizardPage*()>;

// The page key of a number, three decimal digits.
QString WizardPageKey(int Number);

class TWizardForm : public TWizardDialog {
public:
    explicit TWizardForm(QWidget* Owner = nullptr);
    ~TWizardForm() override;

    // Each wizard adds its pages.
    virtual void RegisterPages() {}
    virtual void PageLeaving(TWizardPage*) {}
    // Shows the page's caption in the title.
    virtual void PageEntered(TWizardPage* Page);

    // Throws std::invalid_argument for a key that exists.
    void AddPage(const QString& Key, TWizardPageClass PageClass);
    // A missing key is ignored.
    void RemovePage(const QString& Key);
    bool HasPage(const QString& Key) const { return FPages.count(Key) != 0; }
    QStringList PageKeys() const;
    // Position of the current key among the pages; -1 before the first page.
    int CurrentPageIndex() const;
    const QString& CurrentPageKey() const { return FCurrentKey; }
    TWizardPage* CurrentPage() const { return FCurrentPage; }

    // The title := the current page's caption; also refreshes the buttons.
    void UpdateCaption();
    // The buttons' states from the current page.
    void UpdateActions();

    void NextClick();
    void BackClick();

    QFrame* Panel_Top;
    QLabel* Label_Title;
    QLabel* Image_Top;
    QFrame* Panel_PageHolder;
    QPushButton* Button_Cancel;
    QPushButton* Button_Next;
    QPushButton* Button_Back;
    QAction* Action_Next;
    QAction* Action_Back;

private:
    void ShowPage();
    std::map<QString, TWizardPageClass> FPages; // sorted keys
    QString FCurrentKey;
    TWizardPage* FCurrentPage = nullptr;
};

// Keeps the answers in <settings root>/<class name>.Ini: loaded when the wizard is made,
// written when it goes.
class TPersistentWizard : public TWizardForm {
public:
    // ClassName names the INI file; the concrete wizard passes its own.
    explicit TPersistentWizard(const QString& ClassName, QWidget* Owner = nullptr);
    ~TPersistentWizard() override;

    void PageEntered(TWizardPage* Page) override;
    void PageLeaving(TWizardPage* Page) override;
    TMemIniFile& Ini() { return *FIni; }
    static QString IniFileNameOf(const QString& ClassName);

private:
    std::unique_ptr<TMemIniFile> FIni;
};

class TGenerator {
public:
    virtual ~TGenerator() = default;
    void SetWizard(TWizardForm* Wizard) { FWizard = Wizard; }
    TWizardForm* Wizard() const { return FWizard; }
    // False when generation stopped (the reason was told to the user).
    virtual bool Generate() = 0;

private:
    TWizardForm* FWizard = nullptr;
};

// A generator reading a persistent wizard's answers.
class TPersistentGenerator : public TGenerator {
public:
    TMemIniFile& Ini() const;
};

// The document operations of the project wizards.
class TWizardGenerator : public TPersistentGenerator {
public:
    // A new unsaved document of the kind named Path and marked modified; nil when none was
    // made.
    InterfacePtr<IServerDocument> CreateWizardDocument(const QString& Path, const QString& DocumentKind);
    // Opens the project, makes the document of the file's kind and adds it to the focused
    // project.
    InterfacePtr<IServerDocument> AddWizardDocument(const QString& ProjectPath, const QString& DocumentPath);
    // Makes Folder with its missing parents; false after telling the user which folder
    // could not be made and why.
    static bool ForceFolder(const QString& Folder);
};

// Runs the wizard modally; on OK the generator (when given) generates while the wizard
// still lives. True when the wizard closed with OK.
bool ExecuteWizard(const std::function<TWizardForm*()>& WizardClass, TGenerator* Generator);

} // namespace atlasdesk
