// The library browser the other modules open to choose a component of a library: the
// installed libraries (and any library file the user picks with "&File..."), the chosen
// library's components, and the chosen component's fields. OK answers the symbol library
// that holds the component (an integrated library's extracted copy) and its name, which the
// schematic editor loads.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace shelvane {

// What the browser reads of a library; the library manager answers it.
struct TBrowsedLibrary {
    QString Path;
    // Component names, and for each the symbol library file holding it.
    QStringList Names, SymbolFiles;
    // The fields of each component, "name=value".
    std::vector<QStringList> Fields;
    // Why the library cannot be read; empty when it can.
    QString Error;
};

class TBrowseSymbolForm : public QDialog {
public:
    using TReader = std::function<TBrowsedLibrary(const QString& Path)>;
    // Libraries: the installed ones, in order. Reader reads one when it is chosen.
    TBrowseSymbolForm(const QStringList& Libraries, TReader Reader, QWidget* Owner = nullptr);

    // Selects the library (by its path or the symbol file of one of its components) and the
    // component; a library not listed is added first.
    void Preselect(const QString& LibraryPath, const QString& ComponentName);
    // The chosen component: its symbol library file and name; false when none is chosen.
    bool Chosen(QString& SymbolLibraryPath, QString& ComponentName) const;

    QComboBox* ComboBox_Libraries;
    QPushButton* Button_File;
    QListWidget* List_Components;
    QTreeWidget* Grid_Fields;
    QLabel* Label_Message;
    QPushButton* Button_OK;
    QPushButton* Button_Cancel;

private:
    int AddLibrary(const QString& Path);
    void LibraryChanged();
    void ComponentChanged();
    void ChooseFile();

    TReader FReader;
    TBrowsedLibrary FShown;
};

} // namespace shelvane
