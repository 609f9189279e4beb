/*
 * Writes a document as a structural VHDL netlist: library clauses, an entity with the sheet's
 * ports, and an architecture with components, signals, instances and assignments. Prepare first
 * works out the lists the later sections share, and the sections are then written from them in
 * order. The split matters because component declarations come early in the text yet depend on how
 * the instances are wired, and because port copies change names in the instance maps and
 * assignments before either is written. Attributes are gathered and written twice, for the entity
 * and for the architecture, and the second pass remembers which names the first declared.
 */
#include "atlasdesk/netlist/VHDLNetlistWriter.h"

#include <algorithm>
#include <map>

#include "atlasdesk/netlist/NetlistModel.h"

namespace atlasdesk {

namespace {

// Begins with two dashes, so VHDL reads the whole line as a comment.
const QString cVHDLSeparator(60, u'-');

// Holds the state of one run. Prepare appends to the component, assignment and copy lists without
// clearing them, so one object serves one Generate call.
class TVHDLGenerator : public TNetlistGenerator {
public:
    explicit TVHDLGenerator(const InterfacePtr<IDocument>& Document)
        : TNetlistGenerator(false, Document) {}

protected:
    void WriteBody() override {
        WriteHeadings(cVHDLSeparator, QStringLiteral("-- "), QStringLiteral("VHDL"));
        // Has to run before the sections below, which read the lists it fills and the names it has
        // changed in them.
        Prepare();
        WriteLibraryClauses();
        WriteEntity();
        WriteArchitecture();
    }

private:
    // A component declaration: its generics and ports (of all units of the part).
    struct TComponent {
        InterfacePtr<IInstance> Kind;
        // Kept in the case InstanceTypeName returns; lookups by type use its upper-case form.
        QString Type;
        std::unique_ptr<TVariableList> Generics, Ports;
    };
    // A port of the sheet that the architecture reads and writes through a signal of its own:
    // VHDL lets no one write an "in" port or read an "out" one, nor join them to a component's
    // port of another mode.
    struct TPortCopy {
        // TypeText is the port's own range text, so the copy has the same type and width. Input
        // tells which way the joining assignment runs.
        QString Port, Copy, TypeText;
        bool Input = false;
    };

    static QString BaseName(const QString& Actual) {
        // "DATA(3 downto 0)" gives "DATA" and a name without a bracket is just trimmed, so the use
        // of one element or slice counts as a use of the whole port.
        const qsizetype at = Actual.indexOf(u'(');
        return (at < 0 ? Actual : Actual.left(at)).trimmed();
    }

    // What the declarations depend on, made before any of them is written: the components with
    // the pins of all their units, every instance's maps, the assignments, the defaults of
    // inputs some instance leaves open, and the sheet's ports that need a signal of their own.
    void Prepare() {
        // The component names first: a sub-sheet's component keeps its entity's name.
        for (int32_t k = 0; k < FManager->DM_InstanceKindCount(); ++k)
            InstanceTypeName(FManager->DM_InstanceKinds(k));
        MergeEntityPorts();
        // One declaration per component name: a second kind of the same name would declare
        // it twice, which no tool accepts.
        QSet<QString> declared;
        std::map<QString, std::map<QString, QString>> directions; // type -> formal -> mode
        for (int32_t k = 0; k < FManager->DM_InstanceKindCount(); ++k) {
            InterfacePtr<IInstance> kind = FManager->DM_InstanceKinds(k);
            const QString type = InstanceTypeName(kind);
            // Compared in upper case because VHDL identifiers ignore case. The first kind of a
            // name supplies the generics and ports; instances of a later kind are still mapped
            // below, under the same upper-case type.
            if (declared.contains(type.toUpper())) continue;
            declared.insert(type.toUpper());
            // The reference is good until the next emplace_back, which may move the vector's
            // elements, so it must not be kept beyond this pass.
            TComponent& component = FComponents.emplace_back();
            component.Kind = kind;
            component.Type = type;
            component.Generics = std::make_unique<TVariableList>(FLanguage);
            component.Ports = std::make_unique<TVariableList>(FLanguage);
            AddGenerics(InterfacePtr<IDMObject>(kind.Get()), type, *component.Generics);
            for (const auto& [node, name] : ComponentPorts(kind)) {
                InterfacePtr<INetItem> item = node->DM_NetItem();
                // A pin without a net item counts as passive, so it still gets a mode and a place
                // in the declaration.
                const QString direction =
                    FLanguage.ElectricalDirection(item ? item->DM_Electrical() : eElectricPassive);
                component.Ports->Add(InterfacePtr<IDMObject>(item.Get()), name, PortRangeText(node),
                                     QString(), direction);
                // Keeps the mode by type and formal name, both in upper case, for FindPortCopies
                // to compare with the modes of the sheet's ports.
                directions[type.toUpper()][name.toUpper()] = direction;
            }
        }
        std::map<QString, std::vector<QSet<QString>>> mapped; // type -> formals of each instance
        // The formals are kept as one set per instance and not merged, since a single instance
        // that omits an input is enough to require a default. If U1 maps A and B but U2 maps only
        // A, input B gets a default and A does not.
        FInstances = MakeInstanceMaps();
        for (const TInstanceMaps& maps : FInstances) {
            const QString type = InstanceTypeName(maps.Instance);
            QSet<QString> formals;
            for (const TVariable* record : maps.Ports->Items())
                formals.insert(FormalOf(record->Name).toUpper());
            mapped[type.toUpper()].push_back(formals);
        }
        // An input that an instance leaves open (nothing joined to it, or a pin of another
        // unit) needs a default; a floating input is high impedance.
        for (TComponent& component : FComponents)
            for (TVariable* port : component.Ports->Items()) {
                if (port->Direction != QLatin1String("in")) continue;
                const auto& instances = mapped[component.Type.toUpper()];
                // For a type without mapped instances the list is empty and all_of is true, so its
                // inputs get no default.
                if (std::all_of(instances.begin(), instances.end(), [&](const QSet<QString>& Formals) {
                        return Formals.contains(port->Name.toUpper());
                    }))
                    continue;
                // The default becomes part of the type text, as in "STD_LOGIC_VECTOR(7 downto 0)
                // := (others => 'Z')". A vector needs the aggregate because a character literal
                // has the type of a single element.
                port->TypeText += port->TypeText.startsWith(QLatin1String("STD_LOGIC_VECTOR"))
                                      ? QStringLiteral(" := (others => 'Z')")
                                      : QStringLiteral(" := 'Z'");
            }
        // The assignments have to be collected before the copies are chosen: FindPortCopies checks
        // what they read and write, changes names in them and appends new ones.
        FAssignments = CollectAssignments();
        FindPortCopies(directions);
    }

    // Finds the "in" and "out" ports that need a copy and redirects their uses to it. Say "out"
    // port Q is joined to an "out" formal of U1 and an "in" formal of U2: its modes are {out, in},
    // and removing "out" leaves "in", so Q is copied. If Legal keeps the name PortCopy_Q, both
    // maps then name PortCopy_Q, and "Q <= PortCopy_Q" is added.
    void FindPortCopies(const std::map<QString, std::map<QString, QString>>& Directions) {
        // What is joined to each name, in one pass: the modes of the formals it is an actual
        // of, and whether an assignment writes or reads it.
        QHash<QString, QSet<QString>> modes;
        for (const TInstanceMaps& maps : FInstances) {
            const auto formals = Directions.find(InstanceTypeName(maps.Instance).toUpper());
            for (const TVariable* record : maps.Ports->Items()) {
                QString mode;
                if (formals != Directions.end()) {
                    const auto found = formals->second.find(FormalOf(record->Name).toUpper());
                    if (found != formals->second.end()) mode = found->second;
                }
                // A formal without a recorded mode adds an empty text. It equals neither "in" nor
                // "out", so an unknown mode leads to a copy instead of a direct connection.
                modes[BaseName(record->Value).toUpper()].insert(mode);
            }
        }
        QSet<QString> written, read;
        for (const TAssignment& assignment : FAssignments) {
            written.insert(BaseName(assignment.Target).toUpper());
            // The driver of a constant or power assignment is literal text and reads no port,
            // while the target is taken as a name whatever the kind.
            if (IsName(assignment)) read.insert(BaseName(assignment.Driver).toUpper());
        }
        for (const TEntityPortMerged& port : FPorts) {
            const QString mode = port.DirectionText.trimmed().toLower();
            const bool input = mode == QLatin1String("in"), output = mode == QLatin1String("out");
            // An "inout" port may be both read and written inside the architecture, so it is
            // joined directly, as is a port with any other mode text.
            if (!input && !output) continue;
            const QString key = port.Name.toUpper();
            // Joined only to formals of its own mode, a port needs no copy on their account. What
            // remains is the assignments: writing an "in" port or reading an "out" port calls for
            // a copy as well.
            QSet<QString> joined = modes.value(key);
            joined.remove(mode);
            if (joined.isEmpty() && !(input ? written : read).contains(key)) continue;
            FCopies.push_back({port.Name, Legal(QStringLiteral("PortCopy_") + port.Name),
                               port.RangeText(FLanguage), input});
        }
        if (FCopies.empty()) return;
        // Everything inside reads and writes the copy; the copy and the port are joined once.
        QHash<QString, QString> copies;
        for (const TPortCopy& copy : FCopies)
            copies.insert(copy.Port.toUpper(), copy.Copy);
        // Replaces the base name and keeps what follows it: "DATA(3)" becomes "PortCopy_DATA(3)".
        // An actual whose base is not a copied port comes back unchanged.
        auto copyOf = [&](const QString& Actual) -> QString {
            const QString base = BaseName(Actual);
            const auto found = copies.constFind(base.toUpper());
            if (found == copies.constEnd()) return Actual;
            return *found + Actual.mid(Actual.indexOf(base) + base.size());
        };
        for (TInstanceMaps& maps : FInstances)
            for (TVariable* record : maps.Ports->Items())
                record->Value = copyOf(record->Value);
        for (TAssignment& assignment : FAssignments) {
            assignment.Target = copyOf(assignment.Target);
            if (IsName(assignment)) assignment.Driver = copyOf(assignment.Driver);
        }
        // These links are added after the renaming loop; placed before it, the port in them would
        // be renamed too, giving "PortCopy_Q <= PortCopy_Q". An input's copy is driven by the
        // port, an output port by its copy.
        for (const TPortCopy& copy : FCopies)
            FAssignments.push_back({TAssignment::eLink, copy.Input ? copy.Copy : copy.Port,
                                    copy.Input ? copy.Port : copy.Copy, 1, QString()});
    }

    // For these two kinds Driver is the name of a signal or port; for the others it holds the bits
    // of a literal, which WriteSignalAssignments puts in quotes. A new kind with a named driver
    // must be added here, or its driver would keep naming the port after a copy is made.
    static bool IsName(const TAssignment& Assignment) {
        return Assignment.Kind == TAssignment::eLink || Assignment.Kind == TAssignment::ePort;
    }

    // One "attribute NAME of OBJECT : CLASS is VALUE" line to be written. Kind decides both the
    // declared type and whether the value is quoted; ClassWord is "Signal" or "Label".
    struct TAttribute {
        QString Name;
        int32_t Kind = 0;
        QString ObjectName;
        QString ClassWord;
        QString Value;
    };

    // A record's line with its model object's cross-probe text after column 60.
    QString Commented(const QString& Text, const TVariable& Record) {
        if (!Record.ModelObject) return Text;
        return Pad(Text, 60) + QStringLiteral(" -- ") + Record.ModelObject->DM_FullCrossProbeString();
    }

    // Map gives lines of the form "formal => actual", Port gives "name : mode type", and with
    // neither set the line is a generic's "name : type". Names and modes are padded to the longest
    // in the list so that the columns line up. Callers test for an empty list first, since VHDL
    // has no empty "port ( );".
    void WriteList(const TVariableList& List, int32_t Indent, const QString& Keyword, const QString& Close,
                   const QString& Separator, bool Port, bool Map) {
        const QString indent(Indent, u' ');
        const auto& items = List.Items();
        Line(indent + Keyword);
        Line(indent + u'(');
        const int32_t nameWidth = List.MaxNameLength(), directionWidth = List.MaxDirectionLength();
        for (size_t i = 0; i < items.size(); ++i) {
            const TVariable& record = *items[i];
            QString text = indent + QStringLiteral("  ") + Pad(record.Name, nameWidth);
            if (Map)
                text += QStringLiteral(" => ") + record.ValueText(FLanguage);
            else if (Port)
                text +=
                    QStringLiteral(" : ") + Pad(record.Direction, directionWidth) + u' ' + record.TypeText;
            else
                text += QStringLiteral(" : ") + record.TypeText;
            // The separator has to go in before the cross-probe text, as anything after "--"
            // belongs to the comment. The last item gets none.
            if (i + 1 < items.size()) text += Separator;
            Line(Port || Map ? Commented(text, record) : text);
        }
        Line(indent + Close);
    }

    void WritePortClause(const TVariableList& List, int32_t Indent) {
        if (List.Count() > 0)
            WriteList(List, Indent, QStringLiteral("port"), QStringLiteral(");"), QStringLiteral(";"), true,
                      false);
    }
    void WriteGenericClause(const TVariableList& List, int32_t Indent) {
        if (List.Count() > 0)
            WriteList(List, Indent, QStringLiteral("generic"), QStringLiteral(");"), QStringLiteral(";"),
                      false, false);
    }
    // Closes with ")" and no semicolon because the port map that follows is part of the same
    // instance statement.
    void WriteGenericMap(const TVariableList& List, int32_t Indent) {
        if (List.Count() > 0)
            WriteList(List, Indent, QStringLiteral("Generic Map"), QStringLiteral(")"), QStringLiteral(","),
                      false, true);
    }
    void WritePortMap(const TVariableList& List, int32_t Indent) {
        // The instance statement is still open here, after its label, type and perhaps a generic
        // map, so the semicolon is needed even without ports.
        if (List.Count() == 0)
            Line(QStringLiteral(";"));
        else
            WriteList(List, Indent, QStringLiteral("Port Map"), QStringLiteral(");"), QStringLiteral(","),
                      false, true);
    }

    void WriteLibraries(const std::vector<std::pair<QString, QString>>& Libraries) {
        for (const auto& [library, use] : Libraries) {
            Line(QStringLiteral("Library ") + library + u';');
            Line(QStringLiteral("Use     ") + use + u';');
            Line();
        }
    }

    // Takes from each kind the first parameter of the given name, ignoring case. A value
    // "simlib.models" gives the library "simlib" and the use text "simlib.models.all"; an empty
    // value gives nothing.
    std::vector<std::pair<QString, QString>> KindLibraries(const QString& ParameterName) {
        std::vector<std::pair<QString, QString>> result;
        for (int32_t k = 0; k < FManager->DM_InstanceKindCount(); ++k) {
            InterfacePtr<IInstance> kind = FManager->DM_InstanceKinds(k);
            for (int32_t p = 0; p < kind->DM_ParameterCount(); ++p) {
                InterfacePtr<IParameter> parameter = kind->DM_Parameters(p);
                if (parameter->DM_Name().compare(ParameterName, Qt::CaseInsensitive) != 0) continue;
                const QString value = parameter->DM_Value().trimmed();
                const QString use = value + QStringLiteral(".all");
                const QString library = value.section(u'.', 0, 0);
                const bool listed = std::any_of(result.begin(), result.end(), [&](const auto& Entry) {
                    return Entry.first.compare(library, Qt::CaseInsensitive) == 0 ||
                           Entry.second.compare(use, Qt::CaseInsensitive) == 0;
                });
                if (!listed && !value.isEmpty()) result.emplace_back(library, use);
                break;
            }
        }
        return result;
    }

    void WriteLibraryClauses() {
        WriteLibraries({{QStringLiteral("IEEE"), QStringLiteral("IEEE.std_logic_1164.all")}});
        // Synthesis tools skip the text between the two directives, which leaves these packages to
        // simulators. With no such package the directives are not written either.
        if (const auto simulation = KindLibraries(QStringLiteral("VHDLIB_SIM")); !simulation.empty()) {
            Line(QStringLiteral("--synthesis translate_off"));
            WriteLibraries(simulation);
            Line(QStringLiteral("--synthesis translate_on"));
        }
        WriteLibraries(KindLibraries(QStringLiteral("VHDLIB_SYN")));
    }

    // The first value for a name and object is kept and later ones are dropped, since VHDL accepts
    // one specification of an attribute for an object. The order of the calls therefore decides
    // which value is written.
    void AddAttribute(const QString& Name, int32_t Kind, const QString& ObjectName, const QString& ClassWord,
                      const QString& Value) {
        if (FFilter.IsIgnored(Name)) return;
        for (const TAttribute& attribute : FAttributes)
            if (attribute.Name.compare(Name, Qt::CaseInsensitive) == 0 &&
                attribute.ObjectName.compare(ObjectName, Qt::CaseInsensitive) == 0)
                return;
        FAttributes.push_back({Name, Kind, ObjectName, ClassWord, Value});
        // emplace leaves an existing entry alone, so the first spelling stays. The map's key order
        // is also the order in which WriteAttributes writes the groups.
        FNames.emplace(Name.toUpper(), Name);
    }

    void RegisterParameterAttribute(const InterfacePtr<IParameter>& Parameter, const QString& ClassWord,
                                    const QString& ObjectName) {
        // The parameter's own name is tested here, while AddAttribute tests the name that
        // ParameterName makes of it.
        if (FFilter.IsExcluded(Parameter->DM_Name())) return;
        AddAttribute(ParameterName(Parameter), Parameter->DM_Kind(), ObjectName, ClassWord,
                     Parameter->DM_Value());
    }

    QString AttributeValue(const TAttribute& Attribute) {
        // Only a string parameter is turned into a VHDL string literal; a value of another kind is
        // written as its raw text.
        return Attribute.Kind == eParameterKind_String ? FLanguage.StringLiteral(Attribute.Value)
                                                       : Attribute.Value;
    }

    // Writes one group for each name in FNames, with object names padded to the longest in the
    // group. Names from the entity stay in FNames, so one without attributes in the architecture
    // adds just its blank line there.
    void WriteAttributes(int32_t Indent) {
        const QString indent(Indent, u' ');
        for (const auto& [key, name] : FNames) {
            qsizetype width = 0;
            for (const TAttribute& attribute : FAttributes)
                if (attribute.Name.toUpper() == key) width = std::max(width, attribute.ObjectName.size());
            bool first = true;
            for (const TAttribute& attribute : FAttributes) {
                if (attribute.Name.toUpper() != key) continue;
                // The type declaration goes before the first line of its group and takes its type
                // from that first attribute's kind. MacroCell is left out because
                // WriteEntityAttributes declares it itself, as boolean.
                if (first && key != "MACROCELL" && !FDeclared.contains(key)) {
                    Line(indent + QStringLiteral("attribute ") + attribute.Name + QStringLiteral(" : ") +
                         FLanguage.ParameterKindTypeName(attribute.Kind) + u';');
                    FDeclared.insert(key);
                }
                first = false;
                Line(indent + QStringLiteral("attribute ") + attribute.Name + QStringLiteral(" of ") +
                     Pad(attribute.ObjectName, width) + QStringLiteral(" : ") + attribute.ClassWord +
                     QStringLiteral(" is ") + AttributeValue(attribute) + u';');
            }
            Line();
        }
    }

    void WriteEntity() {
        TVariableList ports(FLanguage);
        // The entity keeps the ports under their own names and modes; the copies made in
        // FindPortCopies exist only as signals of the architecture.
        for (const TEntityPortMerged& port : FPorts)
            ports.Add(InterfacePtr<IDMObject>(port.NetItem.Get()), port.Name, port.RangeText(FLanguage),
                      QString(), port.DirectionText);
        WriteTextFrameDirectives(QStringLiteral(".VHDL_ENTITY_HEADER"), QStringLiteral("  "));
        const QString entity = DocumentEntityName();
        Line(QStringLiteral("Entity ") + entity + QStringLiteral(" Is"));
        WriteTextFrameDirectives(QStringLiteral(".VHDL_ENTITY_GENERIC"), QStringLiteral("  "));
        WritePortClause(ports, 2);
        WriteEntityAttributes();
        Line();
        WriteTextFrameDirectives(QStringLiteral(".VHDL_ENTITY_DECLARATION"), QStringLiteral("  "));
        Line(QStringLiteral("End ") + entity + u';');
        Line(cVHDLSeparator);
        Line();
    }

    void WriteEntityAttributes() {
        FDeclared.clear();
        FAttributes.clear();
        Line(QStringLiteral("  attribute MacroCell : boolean;"));
        // Port parameters are added before those of nets, so where both give the same attribute
        // for the same name, the port's value is the one written.
        for (TEntityPortMerged& port : FPorts)
            for (const TParameterMerged& parameter : port.Parameters)
                if (!FFilter.IsExcluded(parameter.Name))
                    AddAttribute(parameter.Name, parameter.Kind, port.Name, QStringLiteral("Signal"),
                                 port.ParameterValuesText(parameter));
        for (int32_t s = 0; s < FManager->DM_SignalCount(); ++s) {
            InterfacePtr<ISignal> signal = FManager->DM_Signals(s);
            // Restricted to signals that are ports, because VHDL wants the attributes of a port
            // specified within the entity declaration. WriteArchitectureAttributes handles the
            // other signals.
            if (signal->DM_IsInferredObject() || !IsPortSignal(signal->DM_Prefix())) continue;
            for (int32_t n = 0; n < signal->DM_SubNetCount(); ++n) {
                InterfacePtr<INet> net = signal->DM_SubNets(n)->DM_Net();
                if (!net) continue;
                for (int32_t p = 0; p < net->DM_ParameterCount(); ++p)
                    RegisterParameterAttribute(net->DM_Parameters(p), QStringLiteral("Signal"),
                                               SignalName(signal));
            }
        }
        if (!FAttributes.empty()) Line();
        WriteAttributes(2);
    }

    // Components, signals and attributes have to stand before "begin", with the attributes after
    // the signals, since a specification can refer only to what is already declared. Instances and
    // assignments are concurrent statements, so their order does not change the meaning.
    void WriteArchitecture() {
        WriteTextFrameDirectives(QStringLiteral(".VHDL_ARCH_HEADER"), QStringLiteral("  "));
        Line(cVHDLSeparator);
        Line(QStringLiteral("architecture structure of ") + DocumentEntityName() + QStringLiteral(" is"));
        WriteComponents();
        WriteSignalDeclarations();
        WriteArchitectureAttributes();
        Line();
        WriteTextFrameDirectives(QStringLiteral(".VHDL_ARCH_DECLARATION"), QStringLiteral("  "));
        Line(QStringLiteral("begin"));
        WriteInstances();
        WriteSignalAssignments();
        WriteTextFrameDirectives(QStringLiteral(".VHDL_ARCH_STATEMENT"), QStringLiteral("  "));
        Line(QStringLiteral("end structure;"));
        Line(cVHDLSeparator);
        Line();
    }

    QString OwnerCrossProbe(const InterfacePtr<IInstance>& Instance) {
        // A part takes precedence over a sheet symbol. For an instance with neither, the empty
        // text makes WithComment return the line as it is.
        if (InterfacePtr<IPart> part = Instance->DM_Part()) return part->DM_FullCrossProbeString();
        if (InterfacePtr<ISheetSymbol> symbol = Instance->DM_SheetSymbol())
            return symbol->DM_FullCrossProbeString();
        return QString();
    }

    QString WithComment(const QString& Text, const QString& CrossProbe) {
        return CrossProbe.isEmpty() ? Text : Pad(Text, 60) + QStringLiteral(" -- ") + CrossProbe;
    }

    void WriteComponents() {
        for (const TComponent& component : FComponents) {
            Line(WithComment(QStringLiteral("   Component ") + component.Type,
                             OwnerCrossProbe(component.Kind)));
            // By now the port list carries the defaults Prepare added for inputs that some
            // instance leaves open.
            WriteGenericClause(*component.Generics, 6);
            WritePortClause(*component.Ports, 6);
            Line(QStringLiteral("   End Component;"));
            Line();
        }
    }

    // Gathers the declarations as text from the port copies, the signals, the document's nets and
    // the bus sections, and writes them only at the end, sorted and with repeated lines dropped.
    void WriteSignalDeclarations() {
        std::vector<InterfacePtr<ISignal>> allSignals;
        for (int32_t s = 0; s < FManager->DM_SignalCount(); ++s)
            allSignals.push_back(FManager->DM_Signals(s));
        const std::vector<InterfacePtr<ISignal>> undeclared = UndeclaredSignals();
        allSignals.insert(allSignals.end(), undeclared.begin(), undeclared.end());
        qsizetype width = 0;
        for (const InterfacePtr<ISignal>& signal : allSignals)
            width = std::max(width, SignalName(signal).size());
        Line();
        QStringList lines;
        for (const TPortCopy& copy : FCopies)
            lines << QStringLiteral("    Signal ") + Pad(copy.Copy, width) + QStringLiteral(" : ") +
                         copy.TypeText + QStringLiteral("; -- ") +
                         (copy.Input ? QStringLiteral("read from the port ")
                                     : QStringLiteral("written to the port ")) +
                         copy.Port;
        for (const InterfacePtr<ISignal>& signal : allSignals) {
            // A port signal is already declared by the entity. A signal with a bidirectional namer
            // is passed over too, unless IsUndeclared holds for it, in which case it is declared
            // here.
            if (IsPortSignal(signal->DM_Prefix()) ||
                (!IsUndeclared(signal) && SignalHasBidirectionalNamer(signal)))
                continue;
            QString line = QStringLiteral("    Signal ") + Pad(SignalName(signal), width) +
                           QStringLiteral(" : ") + SignalRangeText(signal) + u';';
            // The net of the first subnet alone supplies the cross-probe text, even when the
            // signal has several subnets; without a net the line has no comment.
            if (signal->DM_SubNetCount() > 0)
                if (InterfacePtr<INet> net = signal->DM_SubNets(0)->DM_Net())
                    line += QStringLiteral(" -- ") + net->DM_FullCrossProbeString();
            lines << line;
        }
        // Shared by the two loops below and held in upper case, so a name that comes from both a
        // net and a bus section is declared once. VHDL rejects a second declaration of a signal in
        // the same architecture.
        QSet<QString> named;
        for (int32_t n = 0; n < FDocument->DM_NetCount(); ++n) {
            const QString name = NamedIOSignalName(FDocument->DM_Nets(n));
            if (name.isEmpty() || named.contains(name.toUpper())) continue;
            named.insert(name.toUpper());
            lines << QStringLiteral("    Signal ") + Pad(name, width) + QStringLiteral(" : STD_LOGIC;");
        }
        for (const QString& name : BusSectionIOSignals())
            if (!named.contains(name.toUpper())) {
                named.insert(name.toUpper());
                lines << QStringLiteral("    Signal ") + Pad(name, width) + QStringLiteral(" : STD_LOGIC;");
            }
        for (const QString& line : SortedUnique(lines))
            Line(line);
    }

    void WriteArchitectureAttributes() {
        // FDeclared is deliberately not cleared along with the list: an attribute declared in the
        // entity is visible in its architecture, so only names new to this section get a
        // declaration.
        FAttributes.clear();
        for (int32_t i = 0; i < FManager->DM_InstanceCount(); ++i) {
            InterfacePtr<IInstance> instance = FManager->DM_Instances(i);
            // The parameters come from the part or, failing that, from the sheet symbol. An
            // instance with neither gives no label attributes.
            InterfacePtr<IDMObject> owner(instance->DM_Part().Get());
            if (!owner) owner = InterfacePtr<IDMObject>(instance->DM_SheetSymbol().Get());
            if (!owner) continue;
            // The label as the instance statement names it.
            const QString label = InstanceName(instance);
            for (int32_t p = 0; p < owner->DM_ParameterCount(); ++p)
                RegisterParameterAttribute(owner->DM_Parameters(p), QStringLiteral("Label"), label);
        }
        for (int32_t s = 0; s < FManager->DM_SignalCount(); ++s) {
            InterfacePtr<ISignal> signal = FManager->DM_Signals(s);
            // The port test is the reverse of the one in WriteEntityAttributes, so no signal gets
            // its attributes in both sections.
            if (signal->DM_IsInferredObject() || IsPortSignal(signal->DM_Prefix())) continue;
            if (SignalHasBidirectionalNamer(signal)) continue; // not declared here
            for (int32_t n = 0; n < signal->DM_SubNetCount(); ++n) {
                InterfacePtr<ISubNet> subNet = signal->DM_SubNets(n);
                if (subNet->DM_IsInferredObject()) continue;
                // Unlike port signals, which take the parameters of their nets, these take them
                // from the net label items. If two labels of a signal carry the same parameter,
                // the first one met is kept.
                for (int32_t l = 0; l < subNet->DM_NetLabelNodeCount(); ++l) {
                    InterfacePtr<INetItem> item = subNet->DM_NetLabelNodes(l)->DM_NetItem();
                    if (!item || item->DM_IsInferredObject()) continue;
                    for (int32_t p = 0; p < item->DM_ParameterCount(); ++p)
                        RegisterParameterAttribute(item->DM_Parameters(p), QStringLiteral("Signal"),
                                                   SignalName(signal));
                }
            }
        }
        if (!FAttributes.empty()) Line();
        WriteAttributes(3);
    }

    void WriteInstances() {
        // The maps already name the port copies, as FindPortCopies changed them in place. The
        // generic map comes before the port map, which is the order VHDL prescribes.
        for (const TInstanceMaps& maps : FInstances) {
            Line(WithComment(QStringLiteral("    ") + InstanceName(maps.Instance) + QStringLiteral(" : ") +
                                 InstanceTypeName(maps.Instance),
                             OwnerCrossProbe(maps.Instance)));
            WriteGenericMap(*maps.Generics, 6);
            WritePortMap(*maps.Ports, 6);
            Line();
        }
    }

    void WriteSignalAssignments() {
        QStringList lines;
        for (const TAssignment& assignment : FAssignments) {
            QString driver;
            switch (assignment.Kind) {
            case TAssignment::eLink:
            case TAssignment::ePort:
                driver = assignment.Driver;
                break;
            case TAssignment::eConstant:
            case TAssignment::eBusPower:
                // One bit is a character literal, more a bit string.
                driver = assignment.Driver.size() == 1 ? u'\'' + assignment.Driver + u'\''
                                                       : u'"' + assignment.Driver + u'"';
                break;
            // Always written as a character literal, so Driver has to be a single character here;
            // the bus form above is the one that allows several.
            case TAssignment::ePower:
                driver = u'\'' + assignment.Driver + u'\'';
                break;
            }
            QString line =
                QStringLiteral("    ") + assignment.Target + QStringLiteral(" <= ") + driver + u';';
            if (!assignment.Comment.isEmpty()) line += QStringLiteral(" -- ") + assignment.Comment;
            lines << line;
        }
        // Without assignments the heading is left out too.
        if (lines.isEmpty()) return;
        Line(QStringLiteral("    -- Signal Assignments"));
        Line(QStringLiteral("    ---------------------"));
        // Dropping repeated lines matters here: each concurrent assignment is a driver of its own,
        // so writing the same one twice would give its target two.
        for (const QString& line : Align(SortedUnique(lines), QStringLiteral("<=")))
            Line(line);
        Line();
    }

    // One entry for each type name, ignoring case, in the order in which the manager lists the
    // kinds.
    std::vector<TComponent> FComponents;
    std::vector<TInstanceMaps> FInstances;
    std::vector<TAssignment> FAssignments;
    // Empty when no port needs a copy, in which case the maps and assignments stay as they were
    // collected.
    std::vector<TPortCopy> FCopies;
    // Holds the attributes of one section at a time; each section clears it before adding its own.
    std::vector<TAttribute> FAttributes;
    std::map<QString, QString> FNames; // upper-cased -> as first recorded; kept across sections
    // Upper-cased names whose type declaration has been written since the entity's attributes
    // began.
    QSet<QString> FDeclared;
};

} // namespace

// Makes a new generator for each call, so nothing collected for one document reaches the next. The
// return value is the one Generate gives.
bool WriteVHDLNetlist(const InterfacePtr<IDocument>& Document, const QString& FileName) {
    TVHDLGenerator generator(Document);
    return generator.Generate(FileName);
}

} // namespace atlasdesk
