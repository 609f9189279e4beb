#include "testing/fakes/editors/FakeLibraryEditors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace fake_editors {

namespace {

QStringList gSplits;

QString ReadText(const QString& Path) {
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WriteText(const QString& Path, const QString& Text) {
    QFile file(Path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Text.toUtf8()) >= 0;
}

// The library opened for a path before, else read now and kept for the server's life.
template <class T> InterfacePtr<T> KeptLibrary(std::vector<InterfacePtr<T>>& Kept, const QString& Path) {
    for (const InterfacePtr<T>& library : Kept)
        if (library->Path.compare(Path, Qt::CaseInsensitive) == 0) return library;
    if (!QFileInfo(Path).isFile()) return nullptr;
    Kept.push_back(InterfacePtr<T>(new T(Path)));
    return Kept.back();
}

} // namespace

QList<TTextComponent> ReadTextLibrary(const QString& Path) {
    QList<TTextComponent> components;
    for (QString line : ReadText(Path).split(u'\n')) {
        line = line.trimmed();
        TTextComponent component;
        bool named = false;
        for (const QString& entry : line.split(u'|', Qt::SkipEmptyParts)) {
            const qsizetype equal = entry.indexOf(u'=');
            if (equal <= 0) continue;
            const QString name = entry.left(equal).trimmed();
            const QString value = entry.mid(equal + 1);
            if (name == QLatin1String("Name")) {
                component.Name = value;
                named = true;
            } else if (name == QLatin1String("Model")) {
                component.Models.append({value.section(u':', 0, 0), value.section(u':', 1)});
            } else {
                component.Parameters.append({name, value});
            }
        }
        if (named) components.append(component);
    }
    return components;
}

QString TextComponentLine(const TTextComponent& Component) {
    QString line = QStringLiteral("Name=") + Component.Name;
    for (const auto& [type, name] : Component.Models)
        line += QStringLiteral("|Model=") + type + u':' + name;
    for (const auto& [name, value] : Component.Parameters)
        line += u'|' + name + u'=' + value;
    return line;
}

QString SplitFileName(const QString& Name, const QString& Extension) {
    QString file = Name;
    for (QChar& c : file)
        if (QStringView(u"\"*./:<>?\\|").contains(c)) c = u'_';
    return file + Extension;
}

QStringList SplitTextLibrary(const QString& Path, const QString& Folder, bool Overwrite, bool RemoveParameters,
                             bool RemoveModels) {
    QStringList written;
    const QString suffix = QFileInfo(Path).suffix();
    const QString extension = suffix.isEmpty() ? QString() : u'.' + suffix;
    QDir folder(Folder);
    if (!folder.exists() && !QDir().mkpath(Folder)) return written;
    QStringList taken;
    if (!Overwrite)
        for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            taken << entry.toLower();
    for (TTextComponent component : ReadTextLibrary(Path)) {
        const QString name = SplitFileName(component.Name, QString());
        QString file = name + extension;
        for (int n = 1; !Overwrite && taken.contains(file.toLower()); ++n)
            file = name + u'_' + QString::number(n) + extension;
        taken << file.toLower();
        if (RemoveParameters) component.Parameters.clear();
        if (RemoveModels) component.Models.clear();
        const QString target = folder.filePath(file);
        if (!WriteText(target, TextComponentLine(component) + u'\n')) continue;
        written << target;
        gSplits << Path + QStringLiteral(" -> ") + target;
    }
    return written;
}

QStringList TakeTextLibrarySplits() {
    QStringList splits;
    splits.swap(gSplits);
    return splits;
}

// ---------------------------------------------------------------- schematic

TTextSchIterator::TTextSchIterator(std::vector<InterfacePtr<ISch_BasicContainer>> AObjects)
    : FObjects(std::move(AObjects)) {}
TTextSchIterator::~TTextSchIterator() = default;

InterfacePtr<ISch_BasicContainer> TTextSchIterator::NextSchObject() {
    while (++FIndex < int(FObjects.size())) {
        const InterfacePtr<ISch_BasicContainer>& object = FObjects[size_t(FIndex)];
        if (FKinds == 0 || (FKinds >> object->GetState_ObjectId()) & 1) return object;
    }
    return nullptr;
}

TTextSchComponent::TTextSchComponent(const TTextComponent& AComponent)
    : TFakeSchComponent(AComponent.Name, 1) {
    for (const auto& [type, name] : AComponent.Models)
        Add(new TFakeSchImplementation(name, type));
    for (const auto& [name, value] : AComponent.Parameters)
        Add(new TFakeSchParameter(name, value));
}
TTextSchComponent::~TTextSchComponent() = default;

TTextSchLib::TTextSchLib(const QString& APath)
    : Path(APath) {
    ObjectId = sch::eSchLib;
    for (const TTextComponent& component : ReadTextLibrary(APath)) {
        auto* added = new TTextSchComponent(component);
        added->Document = this;
        Children.emplace_back(static_cast<ISch_BasicContainer*>(static_cast<ISch_ComponentStub*>(added)));
    }
}
TTextSchLib::~TTextSchLib() = default;

void TTextSchLib::AddSchComponent(const InterfacePtr<ISch_Component>& AComponent) {
    if (AComponent) Children.emplace_back(AComponent.Get());
}

QString TTextSchLib::FileText() const {
    QString text;
    for (const InterfacePtr<ISch_BasicContainer>& child : Children) {
        InterfacePtr<ISch_Component> component;
        if (!Supports(child, component)) continue;
        TTextComponent line;
        line.Name = component->GetState_LibReference();
        const InterfacePtr<ISch_Iterator> parts = child->SchIterator_Create();
        for (auto object = parts->FirstSchObject(); object; object = parts->NextSchObject()) {
            InterfacePtr<ISch_Implementation> model;
            InterfacePtr<ISch_Parameter> parameter;
            if (Supports(object, model))
                line.Models.append({model->GetState_ModelType(), model->GetState_ModelName()});
            else if (Supports(object, parameter))
                line.Parameters.append({parameter->GetState_Name(), parameter->GetState_Text()});
        }
        text += TextComponentLine(line) + u'\n';
    }
    return text;
}

TTextSchServer::TTextSchServer() {
    OpenSheetFile = [](const QString& Path) -> InterfacePtr<ISch_Document> {
        if (!QFileInfo(Path).isFile()) return nullptr;
        return InterfacePtr<ISch_Document>(new TTextSchLib(Path));
    };
    // A component by design item (its name) from the text library named by the
    // identifier's part before "/", or from the only library when that is no file.
    MakeComponent = [](TLibIdentifierKind, const QString& Identifier, const QString& Item) {
        const QString path = Identifier.section(u'/', 0, 0);
        for (const TTextComponent& component : ReadTextLibrary(path))
            if (component.Name == Item)
                return InterfacePtr<ISch_Component>(static_cast<ISch_ComponentStub*>(new TTextSchComponent(component)));
        return InterfacePtr<ISch_Component>();
    };
}
TTextSchServer::~TTextSchServer() = default;

// ---------------------------------------------------------------- PCB

TTextFootprint::~TTextFootprint() = default;
TTextPCBLibraryIterator::~TTextPCBLibraryIterator() = default;

TTextPCBLibrary::TTextPCBLibrary(const QString& APath)
    : Path(APath) {
    for (const TTextComponent& component : ReadTextLibrary(APath))
        Footprints.emplace_back(new TTextFootprint(component.Name));
}
TTextPCBLibrary::~TTextPCBLibrary() = default;

bool TTextPCBLibrary::RegisterComponent(const InterfacePtr<IPCB_LibComponent>& AComponent) {
    if (!AComponent) return false;
    auto* footprint = new TTextFootprint(AComponent->GetState_Pattern());
    Footprints.emplace_back(footprint);
    return true;
}

QString TTextPCBLibrary::FileText() const {
    QString text;
    for (const InterfacePtr<TTextFootprint>& footprint : Footprints)
        text += QStringLiteral("Name=") + footprint->Pattern + u'\n';
    return text;
}

TTextPCBServer::TTextPCBServer() = default;
TTextPCBServer::~TTextPCBServer() = default;

InterfacePtr<IPCB_Library> TTextPCBServer::GetPCBLibraryByPath(const QString& APath) {
    const InterfacePtr<TTextPCBLibrary> library = KeptLibrary(Libraries, APath);
    return library ? InterfacePtr<IPCB_Library>(library.Get()) : nullptr;
}

InterfacePtr<IPCB_LibComponent> TTextPCBServer::LoadCompFromLibrary(const QString& APattern,
                                                                   const QString& ALibPath) {
    for (const TTextComponent& component : ReadTextLibrary(ALibPath))
        if (component.Name == APattern) {
            auto* footprint = new TTextFootprint(APattern);
            footprint->SourceLibrary = ALibPath;
            return InterfacePtr<IPCB_LibComponent>(footprint);
        }
    return nullptr;
}

// ---------------------------------------------------------------- 3D models

TText3DLibrary::TText3DLibrary(const QString& APath)
    : Path(APath) {
    for (const TTextComponent& component : ReadTextLibrary(APath))
        Models << component.Name;
}
TText3DLibrary::~TText3DLibrary() = default;

TText3DServer::TText3DServer()
    : TFakeModuleT(QStringLiteral("PCB3D")) {}
TText3DServer::~TText3DServer() = default;

InterfacePtr<IPCB3DLibrary> TText3DServer::GetLibraryByPath(const QString& APath) {
    const InterfacePtr<TText3DLibrary> library = KeptLibrary(FLibraries, APath);
    return library ? InterfacePtr<IPCB3DLibrary>(library.Get()) : nullptr;
}

} // namespace fake_editors
