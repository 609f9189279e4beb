// BSDL and VHDL reading in megabytes per second over large generated texts: a BSDL file
// with a long boundary register (read whole, cells included), and a VHDL text of many
// entities with ports and an architecture each.
#include <benchmark/benchmark.h>

#include "chainwarden/BSDLObjects.h"

namespace {

using namespace chainwarden;

QString MakeBSDL(int Cells) {
    QString s =
        QStringLiteral("entity BIG is\n  generic (PHYSICAL_PIN_MAP : string := \"PKG\");\n"
                       "  port (TDI, TMS, TCK : in bit; TDO : out bit; IO : inout bit_vector(0 to %1));\n"
                       "  attribute PIN_MAP of BIG : entity is PHYSICAL_PIN_MAP;\n"
                       "  constant PKG : PIN_MAP_STRING := \"TDI:1, TDO:2, TMS:3, TCK:4, IO:(")
            .arg(Cells / 3 - 1);
    for (int i = 0; i < Cells / 3; ++i)
        s += (i ? QStringLiteral(",") : QString()) + QString::number(i + 5);
    s += QStringLiteral(
             ")\";\n  attribute INSTRUCTION_LENGTH of BIG : entity is 8;\n"
             "  attribute INSTRUCTION_OPCODE of BIG : entity is \"BYPASS (11111111), SAMPLE (00000001)\";\n"
             "  attribute IDCODE_REGISTER of BIG : entity is \"0001\" & \"0110110000010010\" & "
             "\"00001001001\" & \"1\";\n"
             "  attribute BOUNDARY_LENGTH of BIG : entity is %1;\n"
             "  attribute BOUNDARY_REGISTER of BIG : entity is\n")
             .arg(Cells);
    for (int i = 0; i < Cells; ++i) {
        const int bit = i / 3;
        switch (i % 3) {
        case 0:
            s += QStringLiteral("    \"%1 (BC_1, IO(%2), input, X),\" &\n").arg(i).arg(bit);
            break;
        case 1:
            s += QStringLiteral("    \"%1 (BC_1, IO(%2), output3, X, %3, 1, Z),\" &\n")
                     .arg(i)
                     .arg(bit)
                     .arg(i + 1);
            break;
        default:
            s += QStringLiteral("    \"%1 (BC_1, *, control, 1),\" &\n").arg(i);
            break;
        }
    }
    s += QStringLiteral("    \"\";\nend BIG;\n");
    return s;
}

QString MakeVHDL() {
    QString s;
    for (int i = 0; s.size() < (4 << 20); ++i) {
        const QString n = QString::number(i);
        s +=
            QStringLiteral(
                "-- unit %1\nentity E%1 is\n  generic (W : integer := 8);\n"
                "  port (CLK, RST : in bit; D : in bit_vector(7 downto 0); Q : out bit_vector(7 downto 0));\n"
                "  attribute KEEP of E%1 : entity is \"true\";\nend E%1;\n"
                "architecture RTL of E%1 is\n  signal S : bit;\n"
                "  component INV port (I : in bit; O : out bit); end component;\nbegin\n"
                "  U1 : INV port map (I => CLK, O => S);\n  S <= RST;\nend RTL;\n")
                .arg(n);
    }
    return s;
}

void BM_ReadBSDL(benchmark::State& state) {
    TStringList lines;
    lines.SetText(MakeBSDL(int(state.range(0))));
    const int64_t bytes = lines.Text().toUtf8().size();
    for (auto _ : state) {
        TReaderBSDL reader(QStringLiteral("big.bsd"));
        reader.ReadLines(lines);
        auto* entity = dynamic_cast<TBSDLEntity*>(reader.Entities().begin()->second.get());
        entity->EnsureBoundaryRegister();
        benchmark::DoNotOptimize(entity->BoundaryCells.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ReadBSDL)->Arg(3000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The figure is the parse alone: a parse's user keeps its entities, and freeing them is a
// cost of its own, measured apart below. Each iteration's entities are freed at the start of
// the next with the clock stopped.
void BM_ParseVHDL(benchmark::State& state) {
    TStringList lines;
    lines.SetText(MakeVHDL());
    const int64_t bytes = lines.Text().toUtf8().size();
    TEntityList entities;
    for (auto _ : state) {
        state.PauseTiming();
        entities.clear();
        state.ResumeTiming();
        TVHDLParser parser(entities, QStringLiteral("big.vhd"));
        parser.Parse(lines);
        benchmark::DoNotOptimize(entities.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ParseVHDL)->Unit(benchmark::kMillisecond);

// Freeing what the parse above made, by the bytes of text that made it.
void BM_FreeParsedVHDL(benchmark::State& state) {
    TStringList lines;
    lines.SetText(MakeVHDL());
    const int64_t bytes = lines.Text().toUtf8().size();
    for (auto _ : state) {
        state.PauseTiming();
        TEntityList entities;
        {
            TVHDLParser parser(entities, QStringLiteral("big.vhd"));
            parser.Parse(lines);
        }
        state.ResumeTiming();
        entities.clear();
        benchmark::DoNotOptimize(entities.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_FreeParsedVHDL)->Unit(benchmark::kMillisecond);

// Parse and free together, as the figure was taken before the two were apart.
void BM_ParseAndFreeVHDL(benchmark::State& state) {
    TStringList lines;
    lines.SetText(MakeVHDL());
    const int64_t bytes = lines.Text().toUtf8().size();
    for (auto _ : state) {
        TEntityList entities;
        TVHDLParser parser(entities, QStringLiteral("big.vhd"));
        parser.Parse(lines);
        benchmark::DoNotOptimize(entities.size());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ParseAndFreeVHDL)->Unit(benchmark::kMillisecond);

} // namespace
