/*
 * Builds the form for a project's compiler options and joins it to the storage that keeps them.
 * Opening the page reads the stored options into the widgets. From then on the widgets hold the
 * working state, which is read and replaced as one whole TCompilerOptions through Options() and
 * Show(). Named options set from outside take the same path, so they stay unsaved like typed edits
 * until the "Apply" action writes all values to the storage.
 */
#include "editors/embedded/CompilerOptionsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "editors/embedded/EmbeddedBuild.h"
#include "editors/embedded/ToolchainFamilies.h"
#include "rtl/idl/WorkspaceInterfaces.h"

namespace kitwarden {

namespace {

// Each pair is the stored value, kept as the item's data, and the caption shown. The first entry
// is also what Show() falls back to for a value not in the list.
const char* const cLevels[][2] = {{"0", "None (-O0)"},     {"1", "Some (-O1)"},
                                  {"2", "Most (-O2)"},     {"3", "All, for speed (-O3)"},
                                  {"s", "For size (-Os)"}, {"g", "For debugging (-Og)"}};
// sdcc has one default and two aims; the other stored levels build as its default.
const char* const cSdccLevels[][2] = {
    {"2", "Default"}, {"3", "For speed (--opt-code-speed)"}, {"s", "For size (--opt-code-size)"}};

// An unknown tool chain or a failed tool search becomes the label's text instead of an exception,
// so the form can still be built.
QString CompilerText(const QString& ToolchainName) {
    const TToolchainFamily* family = FindToolchainFamily(ToolchainName);
    if (!family)
        return QStringLiteral("The tool chain \"%1\" is not one this tool chain service builds with.")
            .arg(ToolchainName);
    try {
        return QStringLiteral("%1 builds with %2")
            .arg(ToolchainName, FindTool(*family, family->CompilerTool()));
    } catch (const Exception& e) {
        return e.Message();
    }
}

QString Joined(const QStringList& Items) {
    return Items.join(QLatin1String("; "));
}

// Takes both the "; " that Joined() shows and the bare ";" of the storage, since each item is
// trimmed. Blank items vanish: "A; ;B" gives "A" and "B". An item therefore can't contain a
// semicolon itself.
QStringList Split(const QString& Text) {
    QStringList items;
    for (const QString& item : Text.split(u';', Qt::SkipEmptyParts))
        if (!item.trimmed().isEmpty()) items << item.trimmed();
    return items;
}

// The spelling used both in the storage and in GetOptionState(); SetOptionState() reads it back
// without regard to case.
QString Flag(bool Value) {
    return Value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

TCompilerOptionsForm::TCompilerOptionsForm(const QString& ToolchainName) {
    setObjectName(QStringLiteral("CompilerOptionsForm"));
    setWindowTitle(QStringLiteral("Compiler Options"));
    auto* layout = new QFormLayout(this);
    Label_Compiler = new QLabel(CompilerText(ToolchainName), this);
    Label_Compiler->setObjectName(QStringLiteral("Label_Compiler"));
    Label_Compiler->setWordWrap(true);
    layout->addRow(Label_Compiler);
    // Null for an unknown tool chain, which then gets the GNU levels and captions.
    const TToolchainFamily* family = FindToolchainFamily(ToolchainName);
    const bool sdcc = family && family->Compiler == eCompiler_Sdcc;
    Combo_Optimization = new QComboBox(this);
    Combo_Optimization->setObjectName(QStringLiteral("Combo_Optimization"));
    if (sdcc)
        for (const auto& level : cSdccLevels)
            Combo_Optimization->addItem(QLatin1String(level[1]), QLatin1String(level[0]));
    else
        for (const auto& level : cLevels)
            Combo_Optimization->addItem(QLatin1String(level[1]), QLatin1String(level[0]));
    layout->addRow(QStringLiteral("&Optimization"), Combo_Optimization);
    Check_DebugInformation = new QCheckBox(sdcc ? QStringLiteral("&Debug information (--debug)")
                                                : QStringLiteral("&Debug information (-g)"),
                                           this);
    Check_DebugInformation->setObjectName(QStringLiteral("Check_DebugInformation"));
    layout->addRow(Check_DebugInformation);
    Check_AllWarnings = new QCheckBox(QStringLiteral("All &warnings (-Wall)"), this);
    Check_AllWarnings->setObjectName(QStringLiteral("Check_AllWarnings"));
    // sdcc warns of all it finds, with no switch for it.
    if (sdcc) {
        // Disabling leaves the check state alone: Show() still sets it and Options() still reads
        // it, so a stored value survives an "Apply" made under sdcc.
        Check_AllWarnings->setEnabled(false);
        Check_AllWarnings->setToolTip(QStringLiteral("sdcc always gives all its warnings"));
    }
    layout->addRow(Check_AllWarnings);
    // Edit is a reference to the member pointer, so the call fills in the member as well as adding
    // the row. Rows appear in the order of the calls, and the "&" in a caption marks the key that
    // moves the focus to its field.
    const auto edit = [&](QLineEdit*& Edit, const char* Name, const char* Caption) {
        Edit = new QLineEdit(this);
        Edit->setObjectName(QLatin1String(Name));
        layout->addRow(QLatin1String(Caption), Edit);
    };
    edit(Edit_Defines, "Edit_Defines", "D&efines (NAME or NAME=VALUE; separated by \";\")");
    edit(Edit_IncludePaths, "Edit_IncludePaths", "&Include folders (separated by \";\")");
    edit(Edit_CompilerArguments, "Edit_CompilerArguments", "More &compiler options");
    edit(Edit_LinkerArguments, "Edit_LinkerArguments", "More &linker options");
}

void TCompilerOptionsForm::Show(const TCompilerOptions& Options) {
    // findData() gives -1 for a value that isn't listed, and max() turns that into the first
    // entry. With sdcc a stored "0" thus shows as "Default", and Options() then returns "2".
    Combo_Optimization->setCurrentIndex(std::max(0, Combo_Optimization->findData(Options.Optimization)));
    Check_DebugInformation->setChecked(Options.DebugInformation);
    Check_AllWarnings->setChecked(Options.AllWarnings);
    Edit_Defines->setText(Joined(Options.Defines));
    Edit_IncludePaths->setText(Joined(Options.IncludePaths));
    Edit_CompilerArguments->setText(Options.CompilerArguments);
    Edit_LinkerArguments->setText(Options.LinkerArguments);
}

// Returns the values as the widgets hold them, saved or not. They may differ in form from what
// Show() was given: lists lose blank items and the argument lines lose their outer spaces.
TCompilerOptions TCompilerOptionsForm::Options() const {
    TCompilerOptions options;
    options.Optimization = Combo_Optimization->currentData().toString();
    options.DebugInformation = Check_DebugInformation->isChecked();
    options.AllWarnings = Check_AllWarnings->isChecked();
    options.Defines = Split(Edit_Defines->text());
    options.IncludePaths = Split(Edit_IncludePaths->text());
    options.CompilerArguments = Edit_CompilerArguments->text().trimmed();
    options.LinkerArguments = Edit_LinkerArguments->text().trimmed();
    return options;
}

// Writes every option, changed or not, one parameter at a time. The names match those that
// GetOptionState() and SetOptionState() accept, so a new option has to be added in all three
// places as well as in the form.
void WriteCompilerOptions(IOptionsStorage& Storage, const TCompilerOptions& Options) {
    const QString section = QLatin1String(cCompilerOptionsSection);
    const std::pair<const char*, QString> values[] = {
        {"Optimization", Options.Optimization},
        {"DebugInformation", Flag(Options.DebugInformation)},
        {"AllWarnings", Flag(Options.AllWarnings)},
        {"Defines", Options.Defines.join(u';')},
        {"IncludePaths", Options.IncludePaths.join(u';')},
        {"CompilerArguments", Options.CompilerArguments},
        {"LinkerArguments", Options.LinkerArguments},
    };
    for (const auto& [name, value] : values)
        Storage.ModifyExternalParameter(section, QLatin1String(name), value);
}

// Keeps a pointer to Storage for later "Apply" actions, so the storage must outlive the page's
// use.
TCompilerOptionsPage::TCompilerOptionsPage(IOptionsStorage& Storage, const QString& ToolchainName)
    : TExternalFormOf(new TCompilerOptionsForm(ToolchainName), true)
    , FStorage(&Storage) {
    TCompilerOptions options;
    try {
        // If this throws, the assignment doesn't happen and options keeps its default values for
        // the Show() below.
        options = ReadCompilerOptions(Storage);
    } catch (const Exception& e) {
        // A stored value that is no choice shows the defaults, and the page says why.
        Page().Label_Compiler->setText(Page().Label_Compiler->text() + QStringLiteral("\n") + e.Message());
    }
    Page().Show(options);
}

// The result tells whether the action was recognised; names are compared without regard to case.
bool TCompilerOptionsPage::PerformAction(const QString& Action) {
    if (Action.compare(QLatin1String("Apply"), Qt::CaseInsensitive) == 0) {
        WriteCompilerOptions(*FStorage, Page().Options());
        return true;
    }
    if (Action.compare(QLatin1String("Defaults"), Qt::CaseInsensitive) == 0) {
        // Changes the form alone; the stored values stay until "Apply".
        Page().Show(TCompilerOptions());
        return true;
    }
    // "Cancel" counts as handled but needs no work, because edits haven't reached the storage. Any
    // other name gives false.
    return Action.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0;
}

void TCompilerOptionsPage::AddOptionListener(const InterfacePtr<IKitwardenOptionListener>& Listener) {
    // The page chooses no device: its listeners are kept and never told of one.
    if (Listener) FListeners.push_back(Listener);
}

// Answers from the form, so unsaved edits are included. Lists come back joined by a bare ";", as
// they are stored, and an unknown name gives a null string.
QString TCompilerOptionsPage::GetOptionState(const QString& Name) {
    const TCompilerOptions options = Page().Options();
    if (Name == u"Optimization") return options.Optimization;
    if (Name == u"DebugInformation") return Flag(options.DebugInformation);
    if (Name == u"AllWarnings") return Flag(options.AllWarnings);
    if (Name == u"Defines") return options.Defines.join(u';');
    if (Name == u"IncludePaths") return options.IncludePaths.join(u';');
    if (Name == u"CompilerArguments") return options.CompilerArguments;
    if (Name == u"LinkerArguments") return options.LinkerArguments;
    return QString();
}

void TCompilerOptionsPage::SetOptionState(const QString& Value, const QString& Name) {
    // Starts from the form's current state so that Show() below puts back the other fields'
    // unsaved edits along with the one changed value.
    TCompilerOptions options = Page().Options();
    // Any text but "True" in some casing, such as "1" or "yes", switches a flag off.
    const bool on = Value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    if (Name == u"Optimization")
        options.Optimization = Value;
    else if (Name == u"DebugInformation")
        options.DebugInformation = on;
    else if (Name == u"AllWarnings")
        options.AllWarnings = on;
    else if (Name == u"Defines")
        options.Defines = Split(Value);
    else if (Name == u"IncludePaths")
        options.IncludePaths = Split(Value);
    else if (Name == u"CompilerArguments")
        options.CompilerArguments = Value;
    else if (Name == u"LinkerArguments")
        options.LinkerArguments = Value;
    else
        return;
    Page().Show(options);
}

} // namespace kitwarden
