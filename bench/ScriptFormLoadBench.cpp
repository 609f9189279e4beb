// Reading a text form file of 1,000 controls into a live form, against building the same
// widgets and setting the same properties directly in C++. Goal: the form file within 2x.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "rtl/script/DCCompFiler.h"
#include "rtl/script/DCStdComponents.h"

namespace {

// Both benchmarks create this many children, 20 to a row, so 1000 fill 50 rows: the last starts at
// 49 * 24 = 1176 and ends at 1197, just inside the form's height of 1200.
constexpr int cControls = 1000;

void EnsureApplication() {
    // QApplication keeps references to argc and argv, so they are static to outlive this call.
    static int argc = 1;
    static char name[] = "ScriptFormLoadBench";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // The platform is read while the application is constructed, so it has to be set first.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
    RegisterStandardComponents();
}

// The i % 3 choice is repeated in MakeForm and DirectCode; all three must change together or the
// two sides build different widgets.
const char* KindOf(int i) {
    return i % 3 == 0 ? "TButton" : i % 3 == 1 ? "TEdit" : "TLabel";
}

QByteArray MakeForm() {
    QByteArray text = "object BigForm: TForm\n  Left = 0\n  Top = 0\n  Width = 1600\n  Height = 1200\n"
                      "  Caption = 'Many controls'\n  PixelsPerInch = 96\n  TextHeight = 13\n";
    for (int i = 0; i < cControls; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "  object C" + n + ": " + KindOf(i) + "\n";
        text += "    Left = " + QByteArray::number(i % 20 * 80) + "\n";
        text += "    Top = " + QByteArray::number(i / 20 * 24) + "\n";
        text += "    Width = 75\n    Height = 21\n";
        // Only the edit takes Text: i = 4 gives 4 % 3 = 1, a TEdit with Text = 'Item 4'.
        text += QByteArray(i % 3 == 1 ? "    Text = 'Item " : "    Caption = 'Item ") + n + "'\n";
        text += "  end\n";
    }
    text += "end\n";
    return text;
}

void FormFile(benchmark::State& state) {
    EnsureApplication();
    // Built once outside the loop, so generating the text is not timed.
    const QByteArray form = MakeForm();
    for (auto _ : state) {
        TCompFiler filer;
        filer.ScriptMode = true;
        TComponentAdapter* root = filer.CreateRoot(&TForm_Class, form);
        benchmark::DoNotOptimize(root);
        // Destruction falls inside the timed loop here and in DirectCode, so both sides pay for
        // it.
        delete root->Object();
    }
}
BENCHMARK(FormFile)->Unit(benchmark::kMillisecond);

void DirectCode(benchmark::State& state) {
    EnsureApplication();
    for (auto _ : state) {
        auto* form = new QWidget(nullptr, Qt::Window);
        form->setObjectName(QStringLiteral("BigForm"));
        form->setGeometry(0, 0, 1600, 1200);
        form->setWindowTitle(QStringLiteral("Many controls"));
        for (int i = 0; i < cControls; ++i) {
            const QString name = QStringLiteral("C%1").arg(i);
            const QString caption = QStringLiteral("Item %1").arg(i);
            QWidget* w = nullptr;
            if (i % 3 == 0)
                w = new QPushButton(caption, form);
            else if (i % 3 == 1)
                w = new QLineEdit(caption, form);
            else
                w = new QLabel(caption, form);
            w->setObjectName(name);
            w->move(i % 20 * 80, i / 20 * 24);
            w->resize(75, 21);
            // The parent is never shown, so this marks the child as wanted visible without
            // painting it.
            w->show();
        }
        benchmark::DoNotOptimize(form);
        delete form;
    }
}
BENCHMARK(DirectCode)->Unit(benchmark::kMillisecond);

} // namespace
