// Context help of plug-in forms without code in the form: a form, frame or tab page maps
// to a topic of the module's help file, a single control to a pop-up of its pop-up help
// file. The mapping lives in help-id files beside the help files ("name=value" lines; a
// value with a comma refers to a topic of another module's help). Topics go to the
// host's dynamic help view, its help navigation or its knowledge panel; pop-ups to the
// desktop's pop-up help.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include <QPoint>
#include <QString>
#include <QStringList>

class QWidget;
class TFormWithHelp;

// One pair of help tables: entry name (letter case ignored) to a context number, or to
// the complement of an index into Topics for a topic reference.
struct THelpTables {
    struct TLess {
        bool operator()(const QString& A, const QString& B) const {
            return A.compare(B, Qt::CaseInsensitive) < 0;
        }
    };
    std::map<QString, int32_t, TLess> Ids;
    QStringList Topics;
};

constexpr const char* cMasterPopupHelpFile = "jkwmaster.hlp";
constexpr const char* cDynamicHelpProcess = "Brightkeel:ShowDynamicHelp";

// The module's help file (M + ".chm", looked up in the help folders) and its pop-up help
// file (the same path without extension + "wth.hlp"); M is the module's file name.
QString GetFormHelpFileName();
// A module whose help file is named otherwise sets it here (empty: the default).
void SetFormHelpFileName(const QString& FileName);
QString GetControlHelpFileName();
// The help file's path with the extension ".id".
QString HelpIdFileName(const QString& HelpFile);

// Appends the entries of the help file's id file, when it exists.
void LoadHelpIdFile(THelpTables& Tables, const QString& HelpFile);
// The help lookup: 0 is no help. Key is Name, or "Dlg_" + Prefix + "_" + Name with a
// prefix; Topic is the key (or the entry of another module's help a reference led to,
// with HelpFile changed to that module's help file). Loads the tables on first use.
int32_t LookupHelpContext(const QString& Name, const QString& Prefix, QString& Topic, THelpTables& Tables,
                          QString& HelpFile);
int32_t LookupHelpContextFresh(const QString& Name, QString& Topic, QString& HelpFile);
// Follows a topic reference "Server:Process" into the help of the server that owns it.
int32_t ResolveHelpTopic(const QString& Reference, QString& Topic, QString& HelpFile);

// Forms, frames, tab widgets and their pages hold help of their own.
bool IsHelpContainer(const QWidget* Control);

// The form's help for the control in the dynamic help view, when it has any.
void ShowFormHelp(TFormWithHelp* Form, QWidget* Control);
// Page = topic with ".htm" (and a leading "/"); address = help file (".chm") + "::" + page.
QString HelpTopicAddress(const QString& HelpFile, const QString& Topic, QString* Page = nullptr);
void ShowHelpTopic(const QString& HelpFile, const QString& Topic, bool Dynamic);
void ShowDynamicHelp(const QString& Address, bool Force);
// Command 0 opens the host's knowledge panel on the page; other commands have no viewer
// here and answer -1.
int32_t OpenHtmlHelp(QWidget* Window, const QString& HelpFile, int32_t Command, const QString& Data);
void ShowWhatsThisPopup(QWidget* Window, const QPoint& Position, const QString& HelpFile, int32_t Context);
// What the pop-up says: the file's topic, or that no pop-up help is installed and where the
// window is described instead.
QString WhatsThisPopupText(const QString& HelpFile, int32_t Context);
// The caption help button's action for the control under Position.
void ShowWhatsThisHelp(QWidget* Control, const QPoint& Position);
// The application's hint event: the dynamic help follows the mouse over plug-in forms.
void ShowHintHelp(QWidget* Control);

// Pop-ups go to the hook while one is set (tests); returns the previous hook.
using THelpPopupHook = std::function<void(const QString& HelpFile, int32_t Context, const QPoint& Position)>;
THelpPopupHook SetHelpPopupHook(THelpPopupHook Hook);
