/*
 * Finds the help that belongs to a widget and sends it to where it is shown. A lookup builds a key
 * from names and searches THelpTables, read from an id file on first use; a topic reference
 * continues in the help file of another server and changes the caller's Topic and HelpFile. Topics
 * then become a page address and go out through ShowHelpTopic, while context numbers of single
 * controls go to ShowWhatsThisPopup. The pop-up hook and the help file name are shared by the
 * whole module. Set the name before the first lookup, because tables that are already filled are
 * not read again.
 */
#include "rtl/plugin/forms/RT_ContextHelp.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextStream>
#include <QWhatsThis>

#include "platform/Modules.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/output/Rt_PDF.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/forms/RT_FormWithHelp.h"
#include "rtl/plugin/forms/RT_Navigation.h"

namespace {

// While this is empty, ShowWhatsThisPopup opens a real pop-up.
THelpPopupHook gPopupHook;
QString gFormHelpFileName;

// The address of a function in this code stands for the module that contains it. completeBaseName
// drops only the last suffix, so "a.b.so" gives "a.b".
QString ModuleBaseName() {
    return QFileInfo(GetModuleFileName(reinterpret_cast<const void*>(&GetFormHelpFileName)))
        .completeBaseName();
}

// The name with its extension (after the last point of the file name) replaced.
QString ChangeFileExt(const QString& Name, const QString& Ext) {
    // In "help.d/Foo" the point at 4 lies before the slash at 6 and belongs to the folder, so the
    // extension is only appended. With neither character both are -1 and the name stays whole.
    const qsizetype slash = Name.lastIndexOf(u'/');
    const qsizetype dot = Name.lastIndexOf(u'.');
    return (dot > slash ? Name.left(dot) : Name) + Ext;
}

QString HelpFileToUse(const QString& FileName) {
    QString result;
    GetHelpFileToUse(FileName, result);
    return result;
}

void SendText(const QString& Process, const QString& Parameters) {
    QByteArray buffer = Parameters.toUtf8();
    // One more than the text, for the zero byte that QByteArray keeps after its data.
    const auto capacity = int32_t(buffer.size() + 1);
    SendProcessMessage(Process, buffer.data(), capacity, nullptr);
}

// The nearest form or frame around the control (not a tab page), else the window.
QWidget* NamedContainerOf(QWidget* Control) {
    // Starts at the parent, so a frame asked about itself gets the container around it. A window
    // without a parent falls through to window(), which is the window itself.
    for (QWidget* w = Control->parentWidget(); w; w = w->parentWidget())
        if (w->isWindow() || w->property("helpFrame").toBool()) return w;
    return Control->window();
}

QString ClassNameWithoutFirstLetter(const QWidget* Widget) {
    if (TFormWithHelp* form = FormOfThisModule(const_cast<QWidget*>(Widget))) return form->ClassName().mid(1);
    return QString::fromLatin1(Widget->metaObject()->className()).mid(1);
}

} // namespace

THelpPopupHook SetHelpPopupHook(THelpPopupHook Hook) {
    // Hook is the function's own copy, so after the swap it holds the previous hook to return.
    std::swap(gPopupHook, Hook);
    return Hook;
}

QString GetFormHelpFileName() {
    return HelpFileToUse(gFormHelpFileName.isEmpty() ? ModuleBaseName() + QStringLiteral(".chm")
                                                     : gFormHelpFileName);
}

void SetFormHelpFileName(const QString& FileName) {
    gFormHelpFileName = FileName;
}

QString GetControlHelpFileName() {
    return ChangeFileExt(GetFormHelpFileName(), QString()) + QStringLiteral("wth.hlp");
}

QString HelpIdFileName(const QString& HelpFile) {
    return ChangeFileExt(HelpFile, QStringLiteral(".id"));
}

void LoadHelpIdFile(THelpTables& Tables, const QString& HelpFile) {
    QFile file(HelpIdFileName(HelpFile));
    // Without the file the tables stay empty, and the next lookup tries to open it again.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) continue;
        const QString name = line.left(equals);
        const QString value = line.mid(equals + 1);
        const qsizetype comma = value.indexOf(u',');
        int32_t id = 0;
        if (comma >= 0) {
            Tables.Topics << value.mid(comma + 1);
            // The complement marks the entry as a reference: the first topic has index 0 and gets
            // -1, the second gets -2. The part of the value before the comma is not used.
            id = ~int32_t(Tables.Topics.size() - 1);
        } else {
            id = value.trimmed().toInt(); // not a number: 0, no help
        }
        Tables.Ids.emplace(name, id); // the first entry of a name wins
    }
}

int32_t LookupHelpContext(const QString& Name, const QString& Prefix, QString& Topic, THelpTables& Tables,
                          QString& HelpFile) {
    // Filled tables are used without a check of the file they came from, so a caller must keep
    // separate tables for each help file.
    if (Tables.Ids.empty()) LoadHelpIdFile(Tables, HelpFile);
    // Set before the search, so the caller has the key even when the answer is 0. Prefix "Options"
    // and name "Edit1" give "Dlg_Options_Edit1".
    Topic = Prefix.isEmpty() ? Name : QStringLiteral("Dlg_") + Prefix + u'_' + Name;
    const auto found = Tables.Ids.find(Topic);
    if (found == Tables.Ids.end()) return 0;
    // Zero and above is a context number. Below zero the complement gives the index back, so -2
    // leads to Topics[1].
    if (found->second >= 0) return found->second;
    const int32_t index = ~found->second;
    if (index >= Tables.Topics.size()) return 0;
    return ResolveHelpTopic(Tables.Topics[index], Topic, HelpFile);
}

int32_t LookupHelpContextFresh(const QString& Name, QString& Topic, QString& HelpFile) {
    // Uses tables of its own, so that entries of another module's file do not mix with the
    // caller's.
    THelpTables tables;
    return LookupHelpContext(Name, QString(), Topic, tables, HelpFile);
}

int32_t ResolveHelpTopic(const QString& Reference, QString& Topic, QString& HelpFile) {
    InterfacePtr<IClient> client = Client();
    if (!client) return 0;
    const QString server = client->GetServerNameByPLID(Reference);
    if (server.isEmpty()) return 0;
    const QString file = HelpFileToUse(ChangeFileExt(QFileInfo(server).fileName(), QStringLiteral(".chm")));
    if (!QFileInfo::exists(file)) return 0;
    // Changed only once the other file is known to exist; the exits above leave the caller's file
    // in place.
    HelpFile = file;
    QString key = Reference;
    // "Server:Process" is searched as "Server_Process", without a prefix, and this becomes the
    // topic.
    key.replace(u':', u'_');
    return LookupHelpContextFresh(key, Topic, HelpFile);
}

bool IsHelpContainer(const QWidget* Control) {
    if (!Control) return false;
    if (Control->isWindow() || Control->property("helpFrame").toBool()) return true;
    if (qobject_cast<const QTabWidget*>(Control)) return true;
    // A page of a tab widget.
    const QWidget* parent = Control->parentWidget();
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. Pages of a stacked widget used alone do not count.
    return qobject_cast<const QStackedWidget*>(parent) &&
           qobject_cast<const QTabWidget*>(parent->parentWidget());
}

void ShowFormHelp(TFormWithHelp* Form, QWidget* Control) {
    if (!Form) return;
    QString topic, helpFile;
    if (Form->GetHelpContext(Control, topic, helpFile) != 0)
        ShowHelpTopic(ChangeFileExt(helpFile, QStringLiteral(".chm")), topic, true);
}

QString HelpTopicAddress(const QString& HelpFile, const QString& Topic, QString* Page) {
    QString page = ChangeFileExt(Topic, QStringLiteral(".htm"));
    if (!page.startsWith(u'/')) page.prepend(u'/');
    QString file = ChangeFileExt(HelpFile, QStringLiteral(".chm"));
    // Only a bare file name is searched for; one with a folder is taken as it is. "/h/Foo.chm" and
    // topic "Dlg_A" give "/h/Foo.chm::/Dlg_A.htm".
    if (!file.contains(u'/')) file = HelpFileToUse(file);
    if (Page) *Page = page;
    return file + QStringLiteral("::") + page;
}

// Dynamic goes first, whatever help system the host uses. The last branch cuts the address at "::"
// again, because OpenHtmlHelp takes file and page apart.
void ShowHelpTopic(const QString& HelpFile, const QString& Topic, bool Dynamic) {
    QString page;
    const QString address = HelpTopicAddress(HelpFile, Topic, &page);
    if (Dynamic)
        ShowDynamicHelp(address, false);
    else if (ClientAPI_GetIntegratedHelpSystem())
        NavigateToDestination(address);
    else
        OpenHtmlHelp(nullptr, address.left(address.indexOf(QStringLiteral("::"))), 0, page);
}

void ShowDynamicHelp(const QString& Address, bool Force) {
    SendText(QString::fromLatin1(cDynamicHelpProcess),
             (Force ? QStringLiteral("ForceUpdate=True|") : QString()) + QStringLiteral("Address=") +
                 Address);
}

int32_t OpenHtmlHelp(QWidget*, const QString& HelpFile, int32_t Command, const QString& Data) {
    // Only the host's knowledge panel shows compiled help here; no viewer library is
    // loaded for the other commands.
    if (Command != 0) return -1;
    // Asks for the panel before the page is sent to it, and the page then goes out with
    // ForceUpdate.
    SendText(QStringLiteral("Client:CustomizeResources"),
             QStringLiteral("ObjectKind=Panel|Action=Show|Id=KnowledgeCenter"));
    ShowDynamicHelp(HelpFile.left(255) + QStringLiteral("::") + Data, true);
    return 0;
}

void ShowWhatsThisPopup(QWidget*, const QPoint& Position, const QString& HelpFile, int32_t Context) {
    // Floating panels stay while the pop-up is open.
    const bool hideFloating = ClientAPI_GetPrefHideFloatingPanels();
    ClientAPI_SetPrefHideFloatingPanels(false);
    // A destructor puts the preference back on both ways out, after the hook as well as after the
    // real pop-up.
    struct TRestore {
        bool Value;
        ~TRestore() { ClientAPI_SetPrefHideFloatingPanels(Value); }
    } restore{hideFloating};
    if (gPopupHook) {
        gPopupHook(HelpFile, Context, Position);
        return;
    }
    QWhatsThis::showText(Position, WhatsThisPopupText(HelpFile, Context));
}

QString WhatsThisPopupText(const QString& HelpFile, int32_t Context) {
    if (Context == 0) return QStringLiteral("No help is available for this item.");
    const QString topic = QStringLiteral("%1, topic %2").arg(QFileInfo(HelpFile).fileName()).arg(Context);
    if (QFileInfo(HelpFile).isFile()) return topic;
    return QStringLiteral(
               "No pop-up help is installed with this program (%1).\n\nSearch the program's pages, "
               "its README and its menus with Search on the Help and Information page (Home > "
               "Help and Information).")
        .arg(topic);
}

void ShowWhatsThisHelp(QWidget* Control, const QPoint& Position) {
    StatusBarReset();
    if (!Control) return;
    TFormWithHelp* form = FormOfThisModule(Control->window());
    THelpTables fresh;
    // A form of this module keeps its tables between calls; for other windows the file is read
    // anew each time.
    THelpTables& tables = form ? form->ControlHelpTables() : fresh;
    QString helpFile = GetControlHelpFileName();
    QWidget* container = NamedContainerOf(Control);
    const QString containerName = container->objectName();
    const QString className = ClassNameWithoutFirstLetter(container);
    QString topic;
    const auto lookup = [&](const QString& Name) {
        int32_t context = LookupHelpContext(Name, containerName, topic, tables, helpFile);
        // Tries the class name when the object name found nothing. Keys ignore letter case, so a
        // class name that differs only in case would repeat the same search.
        if (context <= 0 && containerName.compare(className, Qt::CaseInsensitive) != 0)
            context = LookupHelpContext(Name, className, topic, tables, helpFile);
        return context;
    };
    int32_t context = lookup(Control->objectName());
    // A control without an entry, such as an inner part of a compound control, takes its parent's.
    // The key prefix stays that of the container, and a final 0 still opens the pop-up, which then
    // says that there is no help.
    if (context == 0 && Control->parentWidget() && Control->parentWidget() != container)
        context = lookup(Control->parentWidget()->objectName());
    ShowWhatsThisPopup(Control->window(), Position, helpFile, context);
}

void ShowHintHelp(QWidget* Control) {
    if (!Control) return;
    // Windows that are not forms of this module are passed over, and the dynamic help keeps what
    // it shows.
    if (TFormWithHelp* form = FormOfThisModule(Control->window())) ShowFormHelp(form, Control);
}

// The F1 action of a form, here beside the rest of the lookups.
void TFormWithHelp::ShowHelpForControl(QWidget* Control) {
    const auto hasHelp = [this](QWidget* w) {
        QString topic, file;
        return w && GetHelpContext(w, topic, file) != 0;
    };
    // Only the first container of each level is looked at.
    std::function<QWidget*(QWidget*)> findChild = [&](QWidget* Parent) -> QWidget* {
        for (QObject* child : Parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow() || !IsHelpContainer(w)) continue;
            // Returns in either case, so when the first container and its insides have no help,
            // its siblings are not tried.
            return hasHelp(w) ? w : findChild(w);
        }
        return nullptr;
    };
    QWidget* container = Control;
    // Climbs to the nearest container around the control. A null control skips the loop and is
    // treated like one directly on the form.
    while (container && container != this && !IsHelpContainer(container))
        container = container->parentWidget();
    // The form itself is the last choice: a container inside it that has help is preferred.
    if (!container || container == this) container = findChild(this);
    // Help belongs to the visible page rather than to the tab widget. Without pages this gives
    // null, which ends at the form below.
    if (auto* tabs = qobject_cast<QTabWidget*>(container)) container = tabs->currentWidget();
    if (container && !hasHelp(container)) container = findChild(container);
    if (!container) container = this;
    // The container may still be without help here, and then the form's own topic is asked for.
    QWidget* target = hasHelp(container) ? container : this;
    QString topic, file;
    if (GetHelpContext(target, topic, file) != 0) {
        ShowHelpTopic(ChangeFileExt(file, QStringLiteral(".chm")), topic, false);
        return;
    }
    // Reached when neither the container nor the form has a topic, so that F1 still gives an
    // answer, at the mouse position.
    ShowWhatsThisPopup(this, QCursor::pos(), HelpFileToUse(QString::fromLatin1(cMasterPopupHelpFile)), 1);
}
