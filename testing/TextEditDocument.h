// A document of the "TEXTEDIT" editor, held in memory: what the workspace reads of an open
// text document (its lines, with edits not yet saved) and changes in it (ranges, the whole
// text in one update). It records its edits; a text replaced as a whole leaves it modified,
// never saved. With RaiseOnRead set, reading its text fails as an editor that went away
// would.
#pragma once

#include "platform/Exception.h"
#include "rtl/idl/TextDocumentInterfacesStubs.h"
#include "testing/fakes/editors/FakeEditorServers.h"

namespace testing_support {

class TTextEditDocument : public TInterfacedExtends<fake_editors::TFakeServerDocument, ITextDocumentImpl,
                                                    ITextDocumentEditingImpl> {
public:
    TTextEditDocument(QString APath, QStringList ALines, const QString& AKind = QStringLiteral("TEXTEDIT"))
        : TInterfacedExtends(std::move(APath), AKind)
        , Lines(std::move(ALines)) {}
    LongBool GetModified() override { return Modified || !Edits.isEmpty() ? -1 : 0; }
    void Refresh() override {}
    void SetCaret(int32_t X, int32_t Y, int32_t) override {
        Edits << QStringLiteral("caret %1,%2").arg(X).arg(Y);
    }
    void SelectRange(int32_t, int32_t, int32_t, int32_t) override {}
    void SetLineStyle(int32_t, const QString&) override {}
    QString GetText() override {
        if (RaiseOnRead) throw Exception(QStringLiteral("The editor is gone"));
        return Lines.join(u'\n');
    }
    int32_t GetLineCount() override { return int32_t(Lines.size()); }
    QString GetLine(int32_t Index) override { return Lines.value(Index); }
    bool GetReadOnly() override { return false; }
    void ReplaceRange(int32_t Column, int32_t Line, const QString& Text, int32_t Length) override {
        Lines[Line].replace(Column, Length, Text);
        Edits << QStringLiteral("replace %1,%2 %3").arg(Column).arg(Line).arg(Text);
    }
    bool GetLineVisible(int32_t Index) override { return !Hidden.contains(Index); }

    void BeginUpdate() override {
        if (FUpdates++ == 0) Edits << QStringLiteral("begin update");
    }
    void EndUpdate() override {
        if (--FUpdates == 0) Edits << QStringLiteral("end update");
        Modified = true;
    }
    void ClearLines() override { Lines.clear(); }
    void AddLine(const QString& Text) override { Lines << Text; }

    QStringList Lines;
    QStringList Edits;
    QList<int32_t> Hidden;
    bool RaiseOnRead = false;

private:
    int32_t FUpdates = 0;
};

} // namespace testing_support
