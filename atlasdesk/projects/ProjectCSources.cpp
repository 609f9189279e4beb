#include "atlasdesk/projects/ProjectCSources.h"

#include <QDir>
#include <QTemporaryFile>

#include "atlasdesk/model/TextCompare.h"
#include "platform/Exception.h"
#include "rtl/binding/ClientServer.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/idl/CrossInfoInterfaces.h"
#include "rtl/idl/DebuggerInterfaces.h"
#include "rtl/idl/TextDocumentInterfaces.h"

namespace atlasdesk {

namespace {

TOpenDocumentText& OpenText() {
    static TOpenDocumentText reader;
    return reader;
}

// The name=value pairs of one record.
std::map<QString, QString> Pairs(const QString& Record) {
    std::map<QString, QString> pairs;
    for (const QString& pair : Record.split(u',', Qt::SkipEmptyParts)) {
        const qsizetype equals = pair.indexOf(u'=');
        if (equals > 0) pairs[pair.left(equals).trimmed().toLower()] = pair.mid(equals + 1).trimmed();
    }
    return pairs;
}

bool IsTrue(const std::map<QString, QString>& Pairs, const char* Key) {
    const auto found = Pairs.find(QLatin1String(Key));
    return found != Pairs.end() && SameText(found->second, QStringLiteral("True"));
}

QString Value(const std::map<QString, QString>& Pairs, const char* Key) {
    const auto found = Pairs.find(QLatin1String(Key));
    return found == Pairs.end() ? QString() : found->second;
}

template <class T> const T* At(const std::multimap<QString, std::unique_ptr<T>>& Items, int32_t Index) {
    if (Index < 0 || Index >= int32_t(Items.size())) return nullptr;
    return std::next(Items.begin(), Index)->second.get();
}

} // namespace

void TAspRoutineList::AddRoutine(std::unique_ptr<TAspRoutine> Routine) {
    if (!Routine) return;
    Routine->Index = Routine->Exported ? int16_t(FExported++) : int16_t(-1);
    const QString key = Routine->Name.toLower();
    FItems.emplace(key, std::move(Routine));
}

const TAspRoutine* TAspRoutineList::Routine(int32_t Index) const {
    return At(FItems, Index);
}

void TAspVariableList::AddVariable(std::unique_ptr<TAspVariable> Variable) {
    if (!Variable) return;
    const QString key = Variable->Name.toLower();
    FItems.emplace(key, std::move(Variable));
}

const TAspVariable* TAspVariableList::Variable(int32_t Index) const {
    return At(FItems, Index);
}

void ParseAspRoutines(const QString& Text, TAspRoutineList& List) {
    for (const QString& record : Text.split(u'#', Qt::SkipEmptyParts)) {
        const auto pairs = Pairs(record);
        auto routine = std::make_unique<TAspRoutine>();
        routine->Name = Value(pairs, "routine");
        routine->Module = Value(pairs, "module");
        routine->Exported = IsTrue(pairs, "exported");
        routine->IsStatic = IsTrue(pairs, "isstatic");
        List.AddRoutine(std::move(routine));
    }
}

void ParseAspVariables(const QString& Text, TAspVariableList& List) {
    for (const QString& record : Text.split(u'#', Qt::SkipEmptyParts)) {
        const auto pairs = Pairs(record);
        auto variable = std::make_unique<TAspVariable>();
        variable->Name = Value(pairs, "variable");
        variable->Module = Value(pairs, "module");
        variable->IsStatic = IsTrue(pairs, "isstatic");
        List.AddVariable(std::move(variable));
    }
}

InterfacePtr<IEmbeddedParser> GetEmbeddedParser() {
    const InterfacePtr<IClient> client = Client();
    if (!client) return nullptr;
    const QString name = QStringLiteral("Tallowick");
    InterfacePtr<IServerModule> module = client->GetServerModuleByName(name);
    // The parser's module starts when a source is first parsed, as an editor starts with its
    // first document.
    if (!module && client->StartServer(name)) module = client->GetServerModuleByName(name);
    InterfacePtr<IEmbeddedParser> parser;
    if (module) Supports(module.Get(), parser);
    return parser;
}

InterfacePtr<IModuleInfo> ParseCSourceFile(const QString& Path) {
    if (Path.isEmpty()) return nullptr;
    const InterfacePtr<IEmbeddedParser> parser = GetEmbeddedParser();
    return parser ? parser->GetModuleInfo(Path) : nullptr;
}

TOpenDocumentText SetOpenDocumentText(TOpenDocumentText Reader) {
    return std::exchange(OpenText(), std::move(Reader));
}

bool OpenEditorText(const QString& Path, QString& Text) {
    const InterfacePtr<IClient> client = Client();
    const InterfacePtr<IServerDocument> document = client ? client->GetDocumentByPath(Path) : nullptr;
    InterfacePtr<ITextDocument> text;
    if (!document || !Supports(document, text)) return false;
    Text = text->GetText();
    return true;
}

InterfacePtr<IModuleInfo> ParseCDocument(const QString& Path) {
    const InterfacePtr<IClient> client = Client();
    if (!client || !SameText(client->GetDocumentKindFromDocumentPath(Path), QStringLiteral("C")))
        return nullptr;
    QString text;
    if (!client->GetDocumentByPath(Path) || !OpenText() || !OpenText()(Path, text))
        return ParseCSourceFile(Path);
    // The editor's text goes to a file of our own that nobody else can guess or replace;
    // the file goes with this object, whatever the parser does.
    QString extension = client->GetDefaultExtensionForDocumentKind(QStringLiteral("C"));
    if (extension.startsWith(u'.')) extension.remove(0, 1);
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/CSourceXXXXXX.") +
                        (extension.isEmpty() ? QStringLiteral("c") : extension));
    if (!file.open() || file.write(text.toUtf8()) < 0 || !file.flush())
        throw EFileError(QStringLiteral("The text of \"%1\" cannot be saved for parsing: %2")
                             .arg(Path, file.errorString()));
    return ParseCSourceFile(file.fileName());
}

bool HasIoQualifier(const QString& FirstText) {
    const QStringList words = FirstText.split(u' ', Qt::SkipEmptyParts);
    return words.contains(QStringLiteral("__input")) || words.contains(QStringLiteral("__output"));
}

} // namespace atlasdesk
