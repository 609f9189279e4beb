/*
 * Builds the Verilog text of one compiled sheet. Everything is collected before the module is
 * written: the merged ports in FPorts, then the type names, the instance maps in FInstances and
 * the assignments in FAssignments. From these the sheet's module is written in source order
 * (header, port declarations, wires, instances, assignments), followed by one module without
 * contents per part type, so that a part's instance has a module to bind to. Rows travel in a
 * TVariableList, which carries name, type, direction, attributes and the model object whose
 * cross-probe text ends the line. The text gathers in FText, mostly through Line.
 */
#include "atlasdesk/netlist/VerilogNetlistWriter.h"

#include <algorithm>

#include "atlasdesk/netlist/NetlistModel.h"

namespace atlasdesk {

namespace {

const QString cVerilogSeparator =
    QStringLiteral("/*------------------------------------------------------------*/");

class TVerilogGenerator : public TNetlistGenerator {
public:
    explicit TVerilogGenerator(const InterfacePtr<IDocument>& Document)
        : TNetlistGenerator(true, Document) {}

protected:
    // Prepare runs inside WriteModule, so the type names are already settled when
    // WriteComponentModules asks for them again.
    void WriteBody() override {
        WriteHeadings(cVerilogSeparator, QStringLiteral("// "), QStringLiteral("Verilog"));
        WriteModule();
        WriteComponentModules();
    }

private:
    // The module names first (a sub-sheet's module keeps the name its own netlist gives it),
    // then what the wires depend on: every instance's maps and the assignments.
    void Prepare() {
        // The results are dropped here. WriteInstance and WriteComponentModules ask for the same
        // names later, and only an equal name ties an instance to its module.
        for (int32_t k = 0; k < FManager->DM_InstanceKindCount(); ++k)
            InstanceTypeName(FManager->DM_InstanceKinds(k));
        FInstances = MakeInstanceMaps();
        FAssignments = CollectAssignments();
    }

    // Empty for a row without a model object, such as the bus section signals that WriteWires
    // adds.
    QString CrossProbe(const TVariable& Record) {
        return Record.ModelObject ? Record.ModelObject->DM_FullCrossProbeString() : QString();
    }

    // Writes names only; direction and range follow in WriteDeclarations, the older Verilog header
    // style. Two ports A and B give "(", " A,", " B", ");" on lines of their own, as Verilog takes
    // no comma after the last name.
    void WritePortList(const TVariableList& List, int32_t Indent) {
        const QString indent(Indent, u' ');
        // A module without ports still ends its header.
        if (List.Count() == 0) {
            Line(indent + u';');
            return;
        }
        const auto& items = List.Items();
        Line(indent + u'(');
        for (size_t i = 0; i < items.size(); ++i)
            Line(indent + u' ' + items[i]->Name + (i + 1 < items.size() ? QStringLiteral(",") : QString()));
        Line(indent + QStringLiteral(");"));
    }

    // Direction and type are padded to the widest in the list, so the names line up in one column.
    // Attributes go on the line before their declaration, because a Verilog attribute belongs to
    // the item that follows it.
    void WriteDeclarations(const TVariableList& List, int32_t Indent) {
        const QString indent(Indent, u' ');
        const int32_t directionWidth = List.MaxDirectionLength(), typeWidth = List.MaxTypeLength();
        for (const TVariable* record : List.Items()) {
            if (!record->Attributes.isEmpty())
                Line(indent + QStringLiteral("(* ") + record->Attributes + QStringLiteral(" *)"));
            QString text = indent + Pad(record->Direction, directionWidth) + u' ' +
                           Pad(record->TypeText, typeWidth) + u' ' + record->Name + u';';
            // The text is padded to 60 first, so that the comments of short declarations start in
            // one column.
            if (record->ModelObject) text = Pad(text, 60) + QStringLiteral("// ") + CrossProbe(*record);
            Line(text);
        }
    }

    static QString VerilogType(const QString& TypeText) {
        // The language's own keywords for the two numeric kinds.
        return TypeText.toLower();
    }

    // A Verilog parameter must have a default, so a row with an empty value gets no declaration.
    void WriteParameters(const TVariableList& List, int32_t Indent) {
        const QString indent(Indent, u' ');
        for (const TVariable* record : List.Items())
            if (!record->Value.isEmpty())
                Line(indent + QStringLiteral("parameter ") + VerilogType(record->TypeText) + u' ' +
                     record->Name + QStringLiteral(" = ") + record->Value + u';');
    }

    // Overrides are written by name, as in " #(.N(3), .M(4))", so their order need not match the
    // declarations in the part's module. The leading space lets the caller append the result
    // straight to the type name; an empty list adds nothing at all.
    QString ParameterOverrides(const TVariableList& List) {
        if (List.Count() == 0) return QString();
        QStringList parts;
        for (const TVariable* record : List.Items())
            parts << u'.' + record->Name + u'(' + record->ValueText(FLanguage) + u')';
        return QStringLiteral(" #(") + parts.join(QStringLiteral(", ")) + u')';
    }

    // Connects by port name, one per line. A plain port is written as ".A(net)", a bus port as a
    // concatenation with one element per line. Both branches leave their last line open in FText,
    // and the shared tail then ends it with the comma and the cross-probe comment.
    void WritePortMap(const TVariableList& List, int32_t Indent) {
        const QString indent(Indent, u' ');
        if (List.Count() == 0) {
            // An instance statement needs its parentheses even without connections.
            Line(indent + QStringLiteral("();"));
            return;
        }
        Line(indent + u'(');
        const auto& items = List.Items();
        for (size_t i = 0; i < items.size(); ++i) {
            const TVariable& record = *items[i];
            // Length of the line still open in FText; the tail needs it to place the comment.
            qsizetype column = 0;
            if (const auto* bus = dynamic_cast<const TBusVariable*>(&record)) {
                const QString head = QStringLiteral("  .") + record.Name;
                Line(indent + head + QStringLiteral("({"));
                const QString p(head.size(), u' ');
                // In a Verilog concatenation the first element is the most significant, so the
                // order of Elements decides which net meets which bit of the port.
                for (qsizetype e = 0; e < bus->Elements.size(); ++e)
                    Line(indent + p + QStringLiteral("  ") + bus->Elements[e] +
                         (e + 1 < bus->Elements.size() ? QStringLiteral(",") : QString()));
                FText += indent + p + QStringLiteral("})");
                // The closing line holds the indent, blanks as wide as the head, and "})". With
                // indent 6 and port D the head "  .D" is 4 wide, so the column is 6 + 4 + 2 = 12
                // and the tail is padded to 48, which puts the comment at 60.
                column = indent.size() + p.size() + 2;
            } else {
                const QString text =
                    indent + QStringLiteral("  .") + record.Name + u'(' + record.ValueText(FLanguage) + u')';
                FText += text;
                column = text.size();
            }
            // The comma must come before the comment, which would otherwise swallow it. A
            // connection already longer than 60 gets no padding, since the width is held at zero
            // or more.
            QString tail = i + 1 < items.size() ? QStringLiteral(",") : QString();
            if (record.ModelObject)
                tail = Pad(tail, std::max<qsizetype>(0, 60 - column)) + QStringLiteral("// ") +
                       CrossProbe(record);
            Line(tail);
        }
        Line(indent + QStringLiteral(");"));
    }

    // Only string and boolean values become string literals; the other kinds are written as they
    // stand.
    QString Quoted(const QString& Text, int32_t Kind) {
        if (Kind != eParameterKind_String && Kind != eParameterKind_Boolean) return Text;
        if (Text.size() >= 2 && Text.startsWith(u'"') && Text.endsWith(u'"')) {
            // Already a literal; only a line break in it would end it.
            QString literal = Text;
            for (QChar& c : literal)
                if (c.unicode() < 0x20) c = u' ';
            return literal;
        }
        return FLanguage.StringLiteral(Text);
    }

    // One "name = value" entry of an attribute list. An excluded parameter gives an empty text,
    // which the callers test for, so that no stray comma gets into the list.
    QString ParameterAttribute(const InterfacePtr<IParameter>& Parameter) {
        if (FFilter.IsExcluded(Parameter->DM_Name())) return QString();
        return ParameterName(Parameter) + QStringLiteral(" = ") +
               Quoted(Parameter->DM_Value(), Parameter->DM_Kind());
    }

    // Writes the whole module of the sheet. The directive texts have fixed places: before the
    // module line, between the port list and the declarations, and after the wires.
    void WriteModule() {
        WriteTextFrameDirectives(QStringLiteral(".VERILOG_MODULE_HEADER"), QString());
        MergeEntityPorts();
        Prepare();
        // One list serves both the port list and the declarations, so the two cannot differ in
        // names or order.
        TVariableList ports(FLanguage);
        for (const TEntityPortMerged& port : FPorts) {
            QStringList attributes;
            for (const TParameterMerged& parameter : port.Parameters)
                if (!FFilter.IsExcluded(parameter.Name)) {
                    const QString values = port.ParameterValuesText(parameter);
                    attributes << parameter.Name + QStringLiteral(" = ") + Quoted(values, parameter.Kind);
                }
            ports.Add(InterfacePtr<IDMObject>(port.NetItem.Get()), port.Name, port.RangeText(FLanguage),
                      QString(), port.DirectionText, attributes.join(QStringLiteral(", ")));
        }
        Line(QStringLiteral("module ") + DocumentEntityName());
        WritePortList(ports, 2);
        WriteTextFrameDirectives(QStringLiteral(".VERILOG_MODULE_PARAMETER"), QString());
        WriteDeclarations(ports, 0);
        WriteWires();
        Line();
        WriteTextFrameDirectives(QStringLiteral(".VERILOG_MODULE_ITEM"), QString());
        for (const TInstanceMaps& maps : FInstances)
            WriteInstance(maps);
        WriteSignalAssignments();
        Line(QStringLiteral("endmodule"));
        Line(cVerilogSeparator);
        Line();
    }

    // Gathers the wires from four sources: the model's signals, the undeclared ones, nets with a
    // named IO signal, and bus sections. They are turned into text only once all are known,
    // because the type column needs the widest type.
    void WriteWires() {
        TVariableList wires(FLanguage);
        std::vector<InterfacePtr<ISignal>> allSignals;
        for (int32_t s = 0; s < FManager->DM_SignalCount(); ++s)
            allSignals.push_back(FManager->DM_Signals(s));
        const std::vector<InterfacePtr<ISignal>> undeclared = UndeclaredSignals();
        allSignals.insert(allSignals.end(), undeclared.begin(), undeclared.end());
        for (const InterfacePtr<ISignal>& signal : allSignals) {
            // A port is already declared in the header, and declaring it again as a wire would
            // clash. A signal with a bidirectional namer is left out as well, unless it is one of
            // the undeclared ones.
            if (IsPortSignal(signal->DM_Prefix()) ||
                (!IsUndeclared(signal) && SignalHasBidirectionalNamer(signal)))
                continue;
            QStringList attributes;
            InterfacePtr<INet> first;
            for (int32_t n = 0; n < signal->DM_SubNetCount(); ++n) {
                InterfacePtr<INet> net = signal->DM_SubNets(n)->DM_Net();
                if (!net) continue;
                if (n == 0) first = net;
                // An inferred signal gets no attributes from its nets, but still takes its
                // cross-probe object from the first of them.
                if (signal->DM_IsInferredObject()) continue;
                for (int32_t p = 0; p < net->DM_ParameterCount(); ++p)
                    if (const QString a = ParameterAttribute(net->DM_Parameters(p)); !a.isEmpty())
                        attributes << a;
            }
            // Sub-nets may carry the same parameter. Whole entries are compared, so "A = 1" found
            // twice is kept once, while "A = 1" and "A = 2" both stay.
            attributes.removeDuplicates();
            wires.Add(InterfacePtr<IDMObject>(first.Get()), SignalName(signal), SignalRangeText(signal),
                      QString(), QString(), attributes.join(QStringLiteral(", ")));
        }
        for (int32_t n = 0; n < FDocument->DM_NetCount(); ++n) {
            InterfacePtr<INet> net = FDocument->DM_Nets(n);
            const QString name = NamedIOSignalName(net);
            if (!name.isEmpty())
                wires.Add(InterfacePtr<IDMObject>(net.Get()), name, QString(), QString(), QString());
        }
        for (const QString& name : BusSectionIOSignals())
            wires.Add({}, name, QString(), QString(), QString());
        Line();
        // Each wire's attributes stand right before it, so that they belong to that wire.
        struct TWireLine {
            QString Wire, Attributes;
        };
        std::vector<TWireLine> lines;
        const int32_t typeWidth = wires.MaxTypeLength();
        for (const TVariable* record : wires.Items()) {
            QString text =
                QStringLiteral("wire ") + Pad(record->TypeText, typeWidth) + u' ' + record->Name + u';';
            if (record->ModelObject) text = Pad(text, 60) + QStringLiteral("// ") + CrossProbe(*record);
            lines.push_back({text, record->Attributes});
        }
        // Compares the whole line, where the type column precedes the name, so wires group by type
        // and then by name. Lines equal but for case, such as CLK and clk, fall back to an exact
        // comparison, which keeps their order the same from run to run.
        std::stable_sort(lines.begin(), lines.end(), [](const TWireLine& A, const TWireLine& B) {
            const int c = A.Wire.compare(B.Wire, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : A.Wire < B.Wire;
        });
        for (const TWireLine& line : lines) {
            if (!line.Attributes.isEmpty())
                Line(QStringLiteral("(* ") + line.Attributes + QStringLiteral(" *)"));
            Line(line.Wire);
        }
    }

    // Writes attributes, then type, overrides and instance name on one line, then the port map.
    // Attributes and the comment come from the part, or from the sheet symbol when the instance
    // has no part; with neither, both are left out.
    void WriteInstance(const TInstanceMaps& Maps) {
        const InterfacePtr<IInstance>& Instance = Maps.Instance;
        InterfacePtr<IDMObject> owner(Instance->DM_Part().Get());
        if (!owner) owner = InterfacePtr<IDMObject>(Instance->DM_SheetSymbol().Get());
        if (owner) {
            QStringList attributes;
            for (int32_t p = 0; p < owner->DM_ParameterCount(); ++p)
                if (const QString a = ParameterAttribute(owner->DM_Parameters(p)); !a.isEmpty())
                    attributes << a;
            if (!attributes.isEmpty())
                Line(QStringLiteral("(* ") + attributes.join(QStringLiteral(", ")) + QStringLiteral(" *)"));
        }
        const QString comment = owner ? QStringLiteral("// ") + owner->DM_FullCrossProbeString() : QString();
        const QString head =
            InstanceTypeName(Instance) + ParameterOverrides(*Maps.Generics) + u' ' + InstanceName(Instance);
        Line(comment.isEmpty() ? head : Pad(head, 60) + comment);
        WritePortMap(*Maps.Ports, 6);
        Line();
    }

    // Gives each part type a module of ports and parameters without contents. Kinds that stand for
    // a sheet symbol are passed over, as a sub-sheet's module comes from its own netlist.
    void WriteComponentModules() {
        QSet<QString> written;
        for (int32_t k = 0; k < FManager->DM_InstanceKindCount(); ++k) {
            InterfacePtr<IInstance> kind = FManager->DM_InstanceKinds(k);
            if (kind->DM_SheetSymbol()) continue;
            const QString type = InstanceTypeName(kind);
            // Verilog names are case-sensitive: only the very same name is one module.
            if (written.contains(type)) continue;
            written.insert(type);
            TVariableList parameters(FLanguage), ports(FLanguage);
            AddGenerics(InterfacePtr<IDMObject>(kind.Get()), type, parameters);
            // The pins of all units of the part: each unit's instance maps its own.
            for (const auto& [node, name] : ComponentPorts(kind)) {
                // A pin's node may have no net item; the pin is then declared with the direction
                // of a passive one.
                InterfacePtr<INetItem> item = node->DM_NetItem();
                ports.Add(InterfacePtr<IDMObject>(item.Get()), name, PortRangeText(node), QString(),
                          FLanguage.ElectricalDirection(item ? item->DM_Electrical() : eElectricPassive));
            }
            Line(cVerilogSeparator);
            QString head = QStringLiteral("module ") + type;
            if (InterfacePtr<IPart> part = kind->DM_Part())
                head = Pad(head, 60) + QStringLiteral(" // ") + part->DM_FullCrossProbeString();
            Line(head);
            WritePortList(ports, 2);
            // The parameters stand before the port declarations, so a range that uses one finds it
            // already declared.
            WriteParameters(parameters, 2);
            WriteDeclarations(ports, 0);
            Line();
            Line(QStringLiteral("endmodule"));
            Line(cVerilogSeparator);
            Line();
        }
    }

    // Lines are built first and written last, so the heading appears only when there is something
    // under it.
    void WriteSignalAssignments() {
        QStringList lines;
        for (const TAssignment& assignment : FAssignments) {
            QString line = QStringLiteral("assign ") + assignment.Target + QStringLiteral(" = ");
            switch (assignment.Kind) {
            case TAssignment::eLink:
            case TAssignment::ePort:
                line += assignment.Driver;
                break;
            case TAssignment::eConstant:
            case TAssignment::ePower:
            case TAssignment::eBusPower:
                // Constants and power levels are sized binary literals: width 4 and driver 0000
                // give "4'b0000". The driver must therefore hold binary digits here, while for
                // links and ports it is written as an expression.
                line += QString::number(assignment.Width) + QStringLiteral("'b") + assignment.Driver;
                break;
            }
            line += u';';
            if (!assignment.Comment.isEmpty()) line += QStringLiteral(" // ") + assignment.Comment;
            lines << line;
        }
        if (lines.isEmpty()) return;
        Line(QStringLiteral("// Signal Assignments"));
        Line(QStringLiteral("// ------------------"));
        // Sorting drops repeated lines. The "=" signs are aligned before the comments, because
        // moving them shifts everything to their right.
        for (const QString& line :
             Align(Align(SortedUnique(lines), QStringLiteral("=")), QStringLiteral("//")))
            Line(line);
        Line();
    }

    // Both are filled by Prepare and read by WriteModule's later steps; before that they are
    // empty.
    std::vector<TInstanceMaps> FInstances;
    std::vector<TAssignment> FAssignments;
};

} // namespace

// A new generator per call keeps settled names and collected maps from reaching the next sheet's
// netlist.
bool WriteVerilogNetlist(const InterfacePtr<IDocument>& Document, const QString& FileName) {
    TVerilogGenerator generator(Document);
    return generator.Generate(FileName);
}

} // namespace atlasdesk
