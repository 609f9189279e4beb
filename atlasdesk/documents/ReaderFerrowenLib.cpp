#include "atlasdesk/documents/ReaderFerrowenLib.h"

#include "atlasdesk/documents/DocumentClasses.h"
#include "atlasdesk/documents/ForeignReaders.h"
#include "atlasdesk/model/Nets.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_Dialogs.h"

namespace atlasdesk {

namespace ferrowen_reader {

bool IsSeparator(QChar C) {
    return C == u'\t' || C == u' ' || C == u'(' || C == u')' || C == u',' || C == u'=';
}

bool IsTrailer(QChar C) {
    return C == u'\t' || C == u' ' || C == u',' || C == u'=';
}

const QLatin1String cModel(".MODEL");
const QLatin1String cSubckt(".SUBCKT");
const QLatin1String cEnds(".ENDS");

} // namespace ferrowen_reader

using ferrowen_reader::cEnds;
using ferrowen_reader::cModel;
using ferrowen_reader::cSubckt;
using ferrowen_reader::IsSeparator;
using ferrowen_reader::IsTrailer;

TDocumentFerrowenLib::TDocumentFerrowenLib(TProject* AProject, const QString& AFullPath, int32_t AObjectId,
                                           uint8_t AMode)
    : TSourceDocument(AProject, AFullPath)
    , FMode(AMode) {
    ObjectId = AObjectId;
}

void TDocumentFerrowenLib::ReadModel() {
    TReaderFerrowenLib reader(this, FMode);
    reader.Read();
}

void TDocumentFerrowenLib::BuildConnectivity() {
    RebuildNetItemLists();
    BuildComponents();
}

TDocumentFerrowenModel::TDocumentFerrowenModel(TProject* AProject, const QString& AFullPath)
    : TDocumentFerrowenLib(AProject, AFullPath, eIdDocumentQuarrowModel, eFerrowenRead_Models) {}

std::unique_ptr<TSourceDocument> TDocumentFerrowenModel::CreateSameKind() {
    return std::make_unique<TDocumentFerrowenModel>(Project(), FullPath());
}

TDocumentFerrowenSubckt::TDocumentFerrowenSubckt(TProject* AProject, const QString& AFullPath)
    : TDocumentFerrowenLib(AProject, AFullPath, eIdDocumentQuarrowSubCircuit, eFerrowenRead_Subcircuits) {}

std::unique_ptr<TSourceDocument> TDocumentFerrowenSubckt::CreateSameKind() {
    return std::make_unique<TDocumentFerrowenSubckt>(Project(), FullPath());
}

TReaderFerrowenLib::TReaderFerrowenLib(TSourceDocument* ADocument, uint8_t AMode)
    : TAbstractObject(ADocument)
    , Document(ADocument)
    , Mode(AMode) {
    ObjectId = eIdReaderQuarrowLib;
}

TReaderFerrowenLib::~TReaderFerrowenLib() = default;

void TReaderFerrowenLib::JoinContinuationLines(TStringList& Lines) {
    int i = 0;
    while (i < Lines.Count()) {
        if (i + 1 < Lines.Count()) {
            const QString next = Lines[i + 1].trimmed();
            if (next.startsWith(u'+')) {
                Lines.Put(i, Lines[i] + u' ' + next.mid(1).trimmed());
                Lines.Delete(i + 1);
                continue;
            }
        }
        ++i;
    }
}

QString TReaderFerrowenLib::NextToken(QString& Rest) {
    qsizetype at = 0;
    const qsizetype n = Rest.size();
    while (at < n && IsSeparator(Rest[at]))
        ++at;
    const qsizetype from = at;
    while (at < n && !IsSeparator(Rest[at]))
        ++at;
    const QString token = Rest.mid(from, at - from);
    while (at < n && IsTrailer(Rest[at]))
        ++at;
    Rest = Rest.mid(at);
    return token;
}

QStringList TReaderFerrowenLib::ModelPins(const QString& ModelType) {
    static const std::pair<QStringList, QStringList> table[] = {
        {{"C", "D", "SW", "CSW"}, {"N+", "N-"}},
        {{"URC"}, {"N1", "N2", "N3"}},
        {{"LTRA"}, {"N1", "N2", "N3", "N4"}},
        {{"R"}, {"N1", "N2"}},
        {{"NPN", "PNP"}, {"NC", "NB", "NE", "NS(Optional)"}},
        {{"NJF", "PJF", "NMF", "PMF"}, {"ND", "NG", "NS"}},
        {{"NMOS", "PMOS"}, {"ND", "NG", "NS", "NB"}},
    };
    for (const auto& [types, pins] : table)
        if (types.contains(ModelType, Qt::CaseInsensitive)) return pins;
    return {};
}

TPart* TReaderFerrowenLib::MakePart(const QString& Name, const QStringList& Pins, const QString& ModelType,
                                    const QString& Parameters) {
    auto part = std::make_unique<TPart>(Document, Name);
    part->Comment = Name;
    part->DesignItemID = Name;
    part->LibraryIdentifier = Name;
    for (const QString& node : Pins) {
        auto pin = std::make_unique<TNetItem>(Document, eIdPin);
        pin->Id = node;
        pin->PinNumber = node;
        pin->PartID = 1;
        pin->ComputeIdChecksums();
        part->AddPin(std::move(pin));
    }
    part->RebuildPinsForDisplayMode();
    // The model information the simulator would take, kept on the part for the views.
    part->AddParameter(QStringLiteral("ModelType"), ModelType);
    part->AddParameter(QStringLiteral("ModelParameters"), Parameters);
    TPart* made = part.get();
    Document->AddPart(part.release());
    return made;
}

void TReaderFerrowenLib::ReadModelLine(QString Rest) {
    const QString name = NextToken(Rest);
    if (name.isEmpty()) return;
    const QString type = NextToken(Rest);
    MakePart(name, ModelPins(type), type, Rest);
}

int TReaderFerrowenLib::ReadSubcircuit(int Index, QString Rest) {
    const QString name = NextToken(Rest);
    if (!name.isEmpty()) {
        QStringList nodes;
        for (QString node = NextToken(Rest); !node.isEmpty(); node = NextToken(Rest)) {
            if (node.compare(QLatin1String("Params:"), Qt::CaseInsensitive) == 0) break;
            nodes << node;
        }
        MakePart(name, nodes, QStringLiteral("Subckt"), Rest);
    }
    // Nested subcircuits go with the one that holds them.
    int depth = 1;
    int i = Index;
    while (depth > 0 && i + 1 < Lines.Count()) {
        const QString line = Lines[++i].toUpper();
        const bool opens = line.contains(cSubckt), closes = line.contains(cEnds);
        if (opens && !closes) ++depth;
        if (closes && !opens) --depth;
    }
    return i;
}

void TReaderFerrowenLib::Read() {
    if (LoadDocumentLines(Document->FullPath(), Lines)) ReadLines();
}

void TReaderFerrowenLib::ReadLines() {
    JoinContinuationLines(Lines);
    const bool models = Mode == eFerrowenRead_Models || Mode == eFerrowenRead_Both;
    const bool subcircuits = Mode == eFerrowenRead_Subcircuits || Mode == eFerrowenRead_Both;
    for (int i = 0; i < Lines.Count(); ++i) {
        const QString line = Lines[i].toUpper().trimmed();
        // A comment that mentions a statement defines nothing.
        if (line.startsWith(u'*')) continue;
        // The statement's text starts after its keyword, wherever the keyword stands.
        if (const qsizetype at = line.indexOf(cModel); models && at >= 0) {
            ReadModelLine(line.mid(at + cModel.size()));
        } else if (const qsizetype sub = line.indexOf(cSubckt); subcircuits && sub >= 0) {
            i = ReadSubcircuit(i, line.mid(sub + cSubckt.size()));
        }
    }
}

void RegisterFerrowenDocumentClasses() {
    static const bool registered = [] {
        RegisterDocumentClass(eIdDocumentQuarrowModel, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentFerrowenModel>(p, path);
        });
        RegisterDocumentClass(eIdDocumentQuarrowSubCircuit, [](TProject* p, const QString& path) {
            return std::make_unique<TDocumentFerrowenSubckt>(p, path);
        });
        return true;
    }();
    (void)registered;
}

} // namespace atlasdesk
