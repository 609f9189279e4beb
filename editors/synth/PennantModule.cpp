/*
 * Synthesizes a project's configurations and brings what the tools said back to the user.
 * VHDL_SynthesizeProject derives the output folder, gathers the source paths, calls
 * THdlSynthesis::Run and passes the resulting messages to Report, which writes them to the
 * workspace. Report gives a message with a known place the process "Pennant:CrossProbe" and a
 * parameter string, and the command of that name in RegisterCommands reads the same parameters
 * back, so their names must change together. The output folder and the design name come from
 * shared helpers, so that the report path asked for later is the one the run used.
 */
#include "editors/synth/PennantModule.h"
#include "editors/synth/CoreDeclaration.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Dialogs.h"
#include "rtl/binding/Rt_ProcessLauncher.h"
#include "rtl/workspace/RT_Workspace.h"

namespace pennant {

namespace {

// The name becomes one path segment below "Synthesis/", so it may neither be empty, step to
// another folder nor nest: "Debug" passes, while "..", "a/b" and "a\b" are refused.
bool IsFolderName(const QString& Name) {
    return !Name.isEmpty() && Name != QLatin1String(".") && Name != QLatin1String("..") &&
           !Name.contains(u'/') && !Name.contains(u'\\');
}

// The tools' messages go where a compile's go: the output lines and the Messages panel,
// an HDL source's place with them.
void Report(const TSynthesisMessage& Message, const InterfacePtr<IProject>& Project) {
    const InterfacePtr<IWorkspace> workspace = GetWorkspace();
    if (!workspace) return;
    // DM_AddOutputLine gets a raw pointer into these bytes, so they are held in a local that
    // outlives the call.
    QByteArray line = (QStringLiteral("Synthesize: ") + Message.Text).toUtf8();
    workspace->DM_AddOutputLine(line.data(), false);
    const InterfacePtr<IMessagesManager> messages = workspace->DM_MessagesManager();
    if (!messages) return;
    // A Kind other than "Error" is shown as a warning.
    const bool error = Message.Kind == QLatin1String("Error");
    QString parameters, process;
    if (!Message.File.isEmpty() && Message.Line > 0) {
        TParameterList list;
        list.SetState_AddParameter(QStringLiteral("FullDocumentPath"), Message.File);
        list.SetState_AddParameterAsInteger(QStringLiteral("LineStart"), Message.Line);
        list.SetState_AddParameterAsInteger(QStringLiteral("LineEnd"), Message.Line);
        // An unknown column, 0, becomes 1, because CrossProbe subtracts 1 and would otherwise send
        // -1. Start and end are equal here, which makes CrossProbe select its default of 10
        // characters.
        list.SetState_AddParameterAsInteger(QStringLiteral("ColumnStart"), std::max(Message.Column, 1));
        list.SetState_AddParameterAsInteger(QStringLiteral("ColumnEnd"), std::max(Message.Column, 1));
        if (Project) list.SetState_AddParameter(QStringLiteral("ProjectPath"), Project->DM_ProjectFullPath());
        parameters = list.GetState_ToString();
        process = QStringLiteral("Pennant:CrossProbe");
    }
    messages->AddMessage(error ? QStringLiteral("[Error]") : QStringLiteral("[Warning]"), Message.Text,
                         QStringLiteral("Synthesize"),
                         Message.File.isEmpty() ? (Project ? Project->DM_ProjectFileName() : QString())
                                                : QFileInfo(Message.File).fileName(),
                         process, parameters, error ? 73 : 72, false);
}

} // namespace

// Only the last suffix is dropped: "my.board.prj" gives "my.board". A null project gives an empty
// name.
QString TSmeltry::DesignName(const InterfacePtr<IProject>& Project) {
    return Project ? QFileInfo(Project->DM_ProjectFileName()).completeBaseName() : QString();
}

QString TSmeltry::VHDL_GetCurrentSynthesizer(const InterfacePtr<IProject>&) {
    return QStringLiteral("Open Source Synthesizer");
}

// An empty result means that no folder can be named, and callers must check for it. Otherwise the
// path ends in a slash: project "/work/top.prj" with configuration "Debug" gives
// "/work/Synthesis/Debug/".
QString TSmeltry::VHDL_GetOutputPath(const InterfacePtr<IProject>& Project, const QString& Config) {
    if (!Project || !IsFolderName(Config)) return QString();
    return QFileInfo(Project->DM_ProjectFullPath()).path() + QStringLiteral("/Synthesis/") + Config + u'/';
}

QString TSmeltry::VHDL_GetReportFile(const InterfacePtr<IProject>& Project, const QString& Config) {
    const QString folder = VHDL_GetOutputPath(Project, Config);
    return folder.isEmpty() ? QString() : THdlSynthesis::ReportPath(folder, DesignName(Project));
}

LongBool TSmeltry::VHDL_SynthesizeProject(const InterfacePtr<IProject>& Project, const QString& Config) {
    // This check must come first, since the error report below already asks the project for its
    // file name.
    if (!Project) return 0;
    const QString folder = VHDL_GetOutputPath(Project, Config);
    if (folder.isEmpty()) {
        Report({QStringLiteral("Error"),
                QStringLiteral("The configuration \"%1\" of %2 cannot name an output folder")
                    .arg(Config, Project->DM_ProjectFileName())},
               Project);
        return 0;
    }
    QStringList sources;
    for (int32_t i = 0; i < Project->DM_LogicalDocumentCount(); ++i)
        if (const InterfacePtr<IDocument> document = Project->DM_LogicalDocuments(i)) {
            // Qt takes a backslash for a separator on Windows only, so the path is normalized
            // before QFileInfo splits it.
            const QString path = document->DM_FullPath().replace(u'\\', u'/');
            const QString suffix = QFileInfo(path).suffix();
            // Documents other than sheets are passed on whatever their type, as Run itself leaves
            // out those that are not HDL.
            if (suffix.compare(QLatin1String("kicad_sch"), Qt::CaseInsensitive) != 0 &&
                suffix.compare(QLatin1String("SchDoc"), Qt::CaseInsensitive) != 0) {
                sources << path;
                continue;
            }
            // A sheet is synthesized from the HDL netlist the project's compile writes for it;
            // before a compile the missing netlist is named in the synthesis' message.
            QString outputs = Project->DM_GetOutputPath().replace(u'\\', u'/');
            if (outputs.isEmpty())
                outputs = QFileInfo(Project->DM_ProjectFullPath()).path() + QStringLiteral("/ProjectOutputs");
            const QString base = outputs + u'/' + QFileInfo(path).completeBaseName();
            const QString verilog = base + QStringLiteral(".V");
            // The Verilog netlist is taken only when it exists and the VHDL one does not. With
            // both present, or neither, the ".VHD" path is used.
            sources << (QFileInfo(verilog).isFile() && !QFileInfo(base + QStringLiteral(".VHD")).isFile()
                            ? verilog
                            : base + QStringLiteral(".VHD"));
        }
    // Run returns when the tools are done but keeps the event loop turning, so
    // VHDL_SynthesizeAbort can arrive during this call. The messages are reported after it, in one
    // go.
    const TSynthesisResult result = FSynthesis.Run(sources, folder, DesignName(Project));
    for (const TSynthesisMessage& message : result.Messages)
        Report(message, Project);
    // Success is -1 and not 1, so callers should test for non-zero.
    return result.Succeeded ? -1 : 0;
}

// The synthesis call stands left of "&& all" so that it runs even after an earlier failure;
// swapped, the first failing configuration would keep the later ones from being tried. A project
// without configurations counts as a success.
LongBool TSmeltry::VHDL_SynthesizeProjectAllConfigurations(const InterfacePtr<IProject>& Project) {
    if (!Project) return 0;
    bool all = true;
    for (int32_t i = 0; i < Project->DM_ConfigurationCount(); ++i)
        if (const InterfacePtr<IConfiguration> configuration = Project->DM_Configurations(i))
            all = VHDL_SynthesizeProject(Project, configuration->DM_Name()) && all;
    return all ? -1 : 0;
}

// The static pointer keeps the object for later calls. Callers share its FSynthesis, which is how
// an abort from one reaches a run that another started.
InterfacePtr<ISmeltry> Synthesizer() {
    static InterfacePtr<ISmeltry> synthesizer(new TSmeltry);
    return synthesizer;
}

TPennantModule::TPennantModule(const InterfacePtr<IClient>& AClient)
    : TServerModule(AClient, QStringLiteral("PENNANT")) {}

void TPennantModule::RegisterCommands() {
    CommandLauncher()->RegisterCommand(QStringLiteral("CreateDeclarationFromSheet"),
                                       [](const InterfacePtr<IServerDocumentView>& View, TProcessCall& Call) {
                                           RunCreateDeclarationFromSheet(View, Call);
                                       });
    // An HDL message's place is shown by the text editor, which has the sources open.
    CommandLauncher()->RegisterCommand(
        QStringLiteral("CrossProbe"), [](const InterfacePtr<IServerDocumentView>& View, TProcessCall& Call) {
            const TParameterList& parameters = Call.Parameters();
            QString path;
            int32_t line = 0, column = 1, end = 0;
            if (!parameters.GetState_ParameterAsString(QStringLiteral("FullDocumentPath"), path) ||
                !parameters.GetState_ParameterAsInteger(QStringLiteral("LineStart"), line)) {
                ShowError(QStringLiteral("The message names no place in a document to show"));
                return;
            }
            // The results of these two reads are ignored, so columns are optional, unlike the
            // document and the line; the starting values 1 and 0 serve a message without them.
            parameters.GetState_ParameterAsInteger(QStringLiteral("ColumnStart"), column);
            parameters.GetState_ParameterAsInteger(QStringLiteral("ColumnEnd"), end);
            TParameterList place;
            // The replacement changes path itself, and the error text below relies on that when it
            // takes the bare file name.
            place.SetState_AddParameterAsString(QStringLiteral("TargetFilename"), path.replace(u'\\', u'/'));
            place.SetState_AddParameterAsString(QStringLiteral("FocusWindows"), QStringLiteral("True"));
            place.SetState_AddParameterAsInteger(QStringLiteral("LineNumber"), line - 1);
            place.SetState_AddParameterAsInteger(QStringLiteral("ColumnNumber"), column - 1);
            // The end column is exclusive: columns 5 to 9 select 4 characters. An end that is
            // missing or not beyond the start selects 10.
            place.SetState_AddParameterAsInteger(QStringLiteral("SelectionLength"),
                                                 end > column ? end - column : 10);
            const InterfacePtr<IClient> client = Client();
            // The text editor's server has to be started before the process message below is sent
            // to it.
            if (!client || !client->StartServer(QStringLiteral("TEXTEDIT"))) {
                ShowError(QStringLiteral("%1 cannot be shown at line %2: the text editor is not installed")
                              .arg(QFileInfo(path).fileName())
                              .arg(line));
                return;
            }
            SendProcessMessage(QStringLiteral("TEXTEDIT:CrossProbeNotify"), place,
                               int32_t(place.GetState_ToString().toUtf8().size() + 256), View);
        });
}

} // namespace pennant
