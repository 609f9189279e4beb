/*
 * Turns the components of a compiled document into named text values, folds components with equal
 * grouping texts into lines, and derives columns, quantities and prices from them. Collecting
 * comes first; database values, when wanted, must be read before the columns and lines that use
 * them are built, and pricing works on finished lines. A name belongs to the first value added
 * under it, so the order of filling decides which source wins. Lines point to components and
 * components to supplier records, which the model owns. Supplier data may arrive later, so its
 * values hold a loading text until then.
 */
#include "atlasdesk/bom/BomModel.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include <QHash>

#include "atlasdesk/adapters/BaseAdapter.h"
#include "atlasdesk/bom/ExportToExcel.h"
#include "atlasdesk/comparator/DifferenceManager.h"
#include "atlasdesk/comparator/DocumentComparators.h"
#include "atlasdesk/dblinks/Manage_DatabaseLinks.h"
#include "atlasdesk/dblinks/SupplierColumns.h"
#include "atlasdesk/documents/SourceDocument.h"
#include "atlasdesk/model/ModelLists.h"
#include "atlasdesk/model/Parts.h"
#include "rtl/binding/Rt_ClientAPI.h"
#include "rtl/binding/Rt_Process.h"
#include "rtl/deviceforms/BaseDataset.h"
#include "rtl/idl/LifeCycleInterfaces.h"
#include "rtl/plugin/forms/RT_Forms.h"
#include "rtl/plugin/server/RT_OutsideModules.h"
#include "rtl/schematic/RT_Shelvane.h"
#include "rtl/schematic/Rt_VarnoxLibrary.h"
#include "rtl/util/Rt_Param.h"

namespace atlasdesk {

namespace {

// Trailing zeros go, and a point left at the end with them.
QString TrimZeros(QString Text) {
    // Without a point the zeros count: "100" must stay "100". With one, "12.500" becomes "12.5",
    // and "3.000" first becomes "3." and then "3".
    if (!Text.contains(u'.')) return Text;
    while (Text.endsWith(u'0'))
        Text.chop(1);
    if (Text.endsWith(u'.')) Text.chop(1);
    return Text;
}

// Rounds Numerator / Denominator to the nearest integer, ties to even.
int64_t DivideRoundEven(int64_t Numerator, int64_t Denominator) {
    // C++ division truncates toward zero, so for a negative numerator the remainder is negative
    // too; the step below turns this into a floor division. Denominator must be positive.
    int64_t quotient = Numerator / Denominator;
    int64_t remainder = Numerator % Denominator;
    // For -25 / 10 the quotient -2 and remainder -5 become -3 and 5, so negative and positive
    // values share the one rounding test that follows.
    if (remainder < 0) {
        remainder += Denominator;
        --quotient;
    }
    const int64_t twice = remainder * 2;
    // An exact half moves up only from an odd quotient: 25 / 10 stays 2, 35 / 10 goes from 3 to 4,
    // and -25 / 10 goes from -3 to -2.
    if (twice > Denominator || (twice == Denominator && (quotient & 1) != 0)) ++quotient;
    return quotient;
}

// Fixed-point text of Units / 10^Decimals with the digits given, "." as the separator.
QString FixedText(int64_t Units, int Decimals) {
    const bool negative = Units < 0;
    // Negated as an unsigned number because the lowest int64_t has no positive counterpart and
    // negating it as signed would overflow.
    const uint64_t magnitude = negative ? uint64_t(0) - uint64_t(Units) : uint64_t(Units);
    uint64_t scale = 1;
    for (int i = 0; i < Decimals; ++i)
        scale *= 10;
    QString text = QString::number(magnitude / scale);
    // The fraction is padded with zeros to its full width: 1005 units with three decimals are
    // "1.005", where the bare remainder would read "1.5".
    if (Decimals > 0)
        text += u'.' + QStringLiteral("%1").arg(magnitude % scale, Decimals, 10, QLatin1Char('0'));
    return negative && magnitude != 0 ? u'-' + text : text;
}

// The one order for designators and for the texts joined in a line. SortComponents, AddMember and
// GetBomLineValue share it, and GroupBomComponents relies on it when it appends members without
// searching for their place.
bool DesignatorLess(const QString& A, const QString& B) {
    return CompareStrings(A, B) < 0;
}

} // namespace

// A mil is 10000 model units. 1234567 rounds to 123457 thousandths and reads "123.457"; 10000
// gives 1000 thousandths, "1.000", trimmed to "1".
QString BomMilText(int64_t Coordinate) {
    // Thousandths of a mil are tenths of a model unit.
    return TrimZeros(FixedText(DivideRoundEven(Coordinate, 10), 3));
}

// 10000 units, one mil, give 2540 hundred-thousandths, then 254 ten-thousandths, and the text
// "0.0254". The product with 254 is formed in 64 bits before the division, so nothing is lost to
// an early rounding.
QString BomMmText(int64_t Coordinate) {
    // 0.0254 mm per mil: hundred-thousandths of a millimetre are Coordinate * 254 / 1000,
    // written with four decimals.
    const int64_t units = DivideRoundEven(Coordinate * 254, 1000);
    // This rounds a value that is already rounded, which can show in the last digit: 58 units are
    // 14.732, rounded to 15, and the half then goes to the even 2, giving "0.0002", where one
    // rounding of 1.4732 would give "0.0001".
    return TrimZeros(FixedText(DivideRoundEven(units, 10), 4));
}

// Brings an angle in degrees into the range from 0 up to but not including 360 and writes it with
// at most three decimals: -90 gives "270", 450 gives "90".
QString BomAngleText(double Angle) {
    // The remainder of an infinity is not a number, so infinities and NaN are answered before the
    // arithmetic.
    if (!std::isfinite(Angle)) return QStringLiteral("0");
    Angle = std::fmod(Angle, 360.0);
    if (Angle < 0) Angle += 360.0;
    // Adding 360 to a tiny negative angle such as -1e-20 yields exactly 360.0 in floating point,
    // which has to become 0.
    if (Angle >= 360.0) Angle -= 360.0;
    QString text = TrimZeros(QString::number(Angle, 'f', 3));
    // A value just under 360 rounds up to it in the text.
    return text == QLatin1String("360") ? QStringLiteral("0") : text;
}

// Reads numbered entries that count from 0 and names the results from 1: MItem0 with Mfr0 gives
// "Manufacturer PN 1" and "Manufacturer 1", VItem0 with Vdr0 the vendor pair. An item whose
// partner entry is missing yields nothing but does not end the count. A gap does: with MItem0 and
// MItem2 alone, index 2 is not reached.
std::vector<std::pair<QString, QString>> BomLifeCycleValues(const QString& ItemParameters) {
    std::vector<std::pair<QString, QString>> values;
    ::TParameterList list;
    list.SetState_FromString(ItemParameters);
    // Reports whether the entry exists, not whether it has text, so an entry with an empty value
    // still counts as present and keeps the numbering going.
    auto value = [&list](const QString& Name, QString& Value) {
        const ::TParameter* entry = list.GetState_ParameterByName(Name);
        if (entry) Value = entry->Value;
        return entry != nullptr;
    };
    // The list is finite, so the numbering ends at the first index with neither entry.
    for (int32_t i = 0;; ++i) {
        const QString n = QString::number(i);
        const QString next = QString::number(i + 1);
        QString mItem, mfr, vItem, vdr;
        const bool hasM = value(QStringLiteral("MItem") + n, mItem);
        const bool hasV = value(QStringLiteral("VItem") + n, vItem);
        if (!hasM && !hasV) break;
        if (hasM && value(QStringLiteral("Mfr") + n, mfr)) {
            values.emplace_back(QStringLiteral("Manufacturer PN ") + next, mItem);
            values.emplace_back(QStringLiteral("Manufacturer ") + next, mfr);
        }
        if (hasV && value(QStringLiteral("Vdr") + n, vdr)) {
            values.emplace_back(QStringLiteral("Vendor PN ") + next, vItem);
            values.emplace_back(QStringLiteral("Vendor ") + next, vdr);
        }
    }
    return values;
}

// ---- TBomComponent

void TBomComponent::AddLifeCycleValues(const QString& ItemParameters) {
    // AddValue refuses a name already in use, so these values fill free names and never replace
    // what an earlier step stored.
    for (const auto& [name, value] : BomLifeCycleValues(ItemParameters))
        AddValue(name, value);
}

// Looks up the services once for a whole collection, so that the components share them. A service
// that cannot be had stays null, and the Add methods that depend on it test for that and add
// nothing from it.
TBomSources TBomSources::Bind() {
    TBomSources sources;
    if (const InterfacePtr<IClient> client = Client())
        sources.FeaturesInDevelopment = client->GetState_AccessFeaturesInDevelopment();
    // The design library is asked for only with the features in development switched on; otherwise
    // AddManufacturerItems finds no manager and returns at once.
    if (sources.FeaturesInDevelopment) sources.DesignLibrary = GetDesignLibraryManager();
    if (InterfacePtr<IInterface> bound = GetLifeCycleManager()) Supports(bound, sources.LifeCycle);
    sources.Library = VarnoxLibraryManager();
    sources.ModelTypes = ModelTypeManager();
    return sources;
}

// Reads a document's path, project, variant and parameters once and hands the same record to the
// components that belong to it. The key is the address of the model object behind the interface,
// so the cached records are meaningful only while those documents exist.
const TBomDocumentValues& TBomSources::DocumentValues(IDocument* Document) const {
    const void* key = Document ? ModelObjectFromInterface(Document, TSourceDocument::StaticClass()) : nullptr;
    if (key)
        if (const auto found = FDocuments.find(key); found != FDocuments.end()) return found->second;
    TBomDocumentValues values;
    if (Document) {
        InterfacePtr<IProject> project = Document->DM_Project();
        InterfacePtr<IProjectVariant> variant = project ? project->DM_CurrentProjectVariant() : nullptr;
        values.Document = Document->DM_FullPath();
        values.Project = project ? project->DM_ProjectFullPath() : QString();
        values.Variant = variant ? variant->DM_Description() : QString();
        const int32_t count = Document->DM_ParameterCount();
        for (int32_t i = 0; i < count; ++i)
            if (InterfacePtr<IParameter> parameter = Document->DM_Parameters(i))
                values.Parameters.push_back(
                    {parameter->DM_Name(), parameter->DM_Value(), parameter->DM_Kind()});
    }
    if (!key) {
        // With no model object to serve as key, the values go into a single slot. The returned
        // reference then holds its content only until the next call that also ends here.
        FUncached = std::move(values);
        return FUncached;
    }
    return FDocuments.emplace(key, std::move(values)).first->second;
}

// Needs both the life-cycle manager and a component that offers IPartProperties, whose design item
// id selects the parameter string to split. Lacking either, it adds nothing.
void TBomComponent::AddLifeCycleValues(const TBomSources& Sources) {
    ILifeCycleManager* manager = Sources.LifeCycle.Get();
    InterfacePtr<IPartProperties> properties;
    if (!manager || !Supports(static_cast<IInterface*>(SourceComponent.Get()), properties)) return;
    AddLifeCycleValues(manager->GetItemParameters(properties->DM_DesignItemID()));
}

void TBomComponent::AddManufacturerItems(const TBomSources& Sources) {
    IDesignLibraryManager* manager = Sources.DesignLibrary.Get();
    InterfacePtr<IPartProperties> properties;
    if (!manager || !Supports(static_cast<IInterface*>(SourceComponent.Get()), properties)) return;
    const TLibIdentifierKind kind = properties->DM_LibIdentifierKind();
    const QString library = properties->DM_LibraryIdentifier();
    const InterfacePtr<IDesignItem> item =
        manager->FindDesignItem(kind, library, properties->DM_DesignItemID());
    if (!item) return;
    const int32_t count = item->GetState_ManufacturerItemIdCount();
    for (int32_t i = 0; i < count; ++i) {
        const InterfacePtr<IManufacturerItem> made =
            manager->FindManufacturerItem(kind, library, item->GetState_ManufacturerItemId(i));
        if (!made) continue;
        // The number follows the position in the item's list, not the count of items found: if the
        // first cannot be found, the second is still written as "Manufacturer 2". Its three values
        // therefore always carry the same number.
        const QString n = QString::number(i + 1);
        AddValue(QStringLiteral("Manufactured Item Id ") + n, made->GetState_Identifier());
        AddValue(QStringLiteral("Manufacturer ") + n, made->GetState_Manufacturer());
        AddValue(QStringLiteral("Manufacturer Number ") + n, made->GetState_ManufacturerNumber());
    }
}

TBomComponent::TBomComponent(TBomModel* AOwner, IComponent* ASourceComponent, IComponent* APcbComponent,
                             int32_t AIndex, const TComponentVariationWrapper* AVariationRecord,
                             int32_t AFitted, const TBomSources& Sources)
    : TConnective(nullptr)
    , SourceComponent(ASourceComponent)
    , PcbComponent(APcbComponent)
    , Index(AIndex)
    , VariationRecord(AVariationRecord)
    , DatabaseValues(std::make_unique<TConnective>(nullptr))
    , Owner(AOwner)
    , Fitted(AFitted) {
    // Runs last because the filling reads the members set above: the source and PCB components,
    // the variation, the index, the fitted flag and the owner, whose options and supplier records
    // it uses.
    FillBomComponent(Sources);
}

TBomComponent::~TBomComponent() = default;

// Names match without regard to letter case or surrounding blanks. An unknown name gives null, so
// callers have to test the result.
TParameter* TBomComponent::FindValue(const QString& Name) {
    return FValues.value(Name.trimmed().toCaseFolded());
}

TParameter* TBomComponent::FindDatabaseValue(const QString& Name) {
    return FDatabaseValues.value(Name.trimmed().toCaseFolded());
}

// The first value under a name stays. An empty or taken name gives null and changes nothing, which
// callers use to learn whether their value went in. A design parameter called "designator" is
// dropped, for example, because "Designator" was added before it. The parameter keeps its own
// spelling; just the lookup key is folded.
TParameter* TBomComponent::AddValue(const QString& Name, const QString& Value, int32_t Kind) {
    const QString key = Name.trimmed().toCaseFolded();
    if (key.isEmpty() || FValues.contains(key)) return nullptr;
    TParameter* added = AddParameterOfKind(Name, Value, Kind);
    FValues.insert(key, added);
    return added;
}

// Database values live in a list and an index of their own, so a name can exist here and among the
// component's values at once. GetBomComponentValue and GetBomComponentSupplierValue decide between
// the two.
TParameter* TBomComponent::AddDatabaseValue(const QString& Name, const QString& Value, int32_t Kind) {
    const QString key = Name.trimmed().toCaseFolded();
    if (key.isEmpty() || FDatabaseValues.contains(key)) return nullptr;
    TParameter* added = DatabaseValues->AddParameterOfKind(Name, Value, Kind);
    FDatabaseValues.insert(key, added);
    return added;
}

// The name is noted only when the value was accepted; BuildBomColumns uses these notes to mark a
// column as coming from the PCB.
void TBomComponent::AddPcbValue(const QString& Name, const QString& Value) {
    if (AddValue(Name, Value)) PcbValueNames.append(Name);
}

void TBomComponent::AddCoordinates(const QString& Prefix, int64_t X, int64_t Y, bool Pcb) {
    const QString names[] = {Prefix + QStringLiteral("-X(Mil)"), Prefix + QStringLiteral("-Y(Mil)"),
                             Prefix + QStringLiteral("-X(mm)"), Prefix + QStringLiteral("-Y(mm)")};
    // Must stay in the order of the names above, since the loop pairs the two arrays by position.
    // The prefix "Ref" yields "Ref-X(Mil)", "Ref-Y(Mil)", "Ref-X(mm)" and "Ref-Y(mm)".
    const QString values[] = {BomMilText(X), BomMilText(Y), BomMmText(X), BomMmText(Y)};
    for (int i = 0; i < 4; ++i) {
        if (Pcb)
            AddPcbValue(names[i], values[i]);
        else
            AddValue(names[i], values[i]);
    }
}

// Rebuilds the component's values from its sources in order of precedence: its own fixed values,
// PCB values, design parameters, manufacturer items, supplier links, life-cycle values, models and
// document parameters. As AddValue keeps the first value of a name, moving a step changes which
// source is shown.
void TBomComponent::FillBomComponent(const TBomSources& Sources) {
    GetParameters()->FreeAndClear();
    // The index holds plain pointers to the parameters just freed, so it has to be emptied
    // together with them, before anything is looked up or added.
    FValues.clear();
    PcbValueNames.clear();
    DesignParameterNames.clear();
    VariedNames.clear();
    IComponent* c = SourceComponent.Get();
    FDesignator = c->DM_PhysicalDesignator();
    InterfacePtr<IPartProperties> properties;
    Supports(static_cast<IInterface*>(c), properties);
    const QString designItemId = properties ? properties->DM_DesignItemID() : QString();

    QString partType = c->DM_PartType();
    // An empty alternate part means the variant does not replace the part, and the component's own
    // type stays. The chosen type is also handed on as the text of the "Comment" parameter.
    if (VariationRecord && !VariationRecord->AlternatePart.isEmpty())
        partType = VariationRecord->AlternatePart;
    QString description = c->DM_Description();
    if (VariationRecord)
        if (const TParameterVariationWrapper* varied =
                VariationRecord->FindParameter(QStringLiteral("Description")))
            description = varied->VariedValue;

    AddValue(QStringLiteral("LogicalDesignator"), c->DM_LogicalDesignator());
    AddValue(QStringLiteral("Designator"), FDesignator);
    AddValue(QStringLiteral("PhysicalPath"), c->DM_PhysicalPath());
    AddValue(QStringLiteral("UniqueIdName"), c->DM_UniqueIdName());
    AddValue(QStringLiteral("UniqueIdPath"), c->DM_UniqueIdPath());
    AddValue(QStringLiteral("PartType"), partType);
    AddValue(QStringLiteral("LibRef"), designItemId);
    AddValue(QStringLiteral("DesignItemId"), designItemId);
    AddValue(QStringLiteral("SourceLibraryName"), c->DM_SourceLibraryName());
    AddValue(QStringLiteral("Description"), description);
    // A reference into the cache of Sources, used again at the end of this method. Nothing in
    // between may ask DocumentValues for another document, because an uncached record would be
    // overwritten.
    const TBomDocumentValues& shared = Sources.DocumentValues(c->DM_LogicalOwnerDocument().Get());
    AddValue(QStringLiteral("Document"), shared.Document);
    AddValue(QStringLiteral("Project"), shared.Project);
    AddValue(QStringLiteral("Variant"), shared.Variant);
    AddValue(QStringLiteral("Footprint"), c->DM_Footprint());
    const int64_t designatorX = c->DM_DesignatorLocationX();
    const int64_t designatorY = c->DM_DesignatorLocationY();
    AddValue(QStringLiteral("Designator-X(Mil)"), BomMilText(designatorX));
    AddValue(QStringLiteral("Designator-Y(Mil)"), BomMilText(designatorY));
    AddValue(QStringLiteral("Designator-X(mm)"), BomMmText(designatorX));
    AddValue(QStringLiteral("Designator-Y(mm)"), BomMmText(designatorY));
    AddValue(QStringLiteral("Height(Mil)"), BomMilText(c->DM_Height()));
    AddValue(QStringLiteral("Height(mm)"), BomMmText(c->DM_Height()));
    // Without a PCB component no PCB value is added at all, so the columns for placement appear
    // only if some other component supplies them.
    if (IComponent* pcb = PcbComponent.Get()) {
        AddCoordinates(QStringLiteral("Ref"), pcb->DM_ReferenceLocationX(), pcb->DM_ReferenceLocationY(),
                       true);
        AddCoordinates(QStringLiteral("Center"), pcb->DM_CenterLocationX(), pcb->DM_CenterLocationY(), true);
        AddCoordinates(QStringLiteral("Pad"), pcb->DM_FirstPinLocationX(), pcb->DM_FirstPinLocationY(), true);
        AddPcbValue(QStringLiteral("Rotation"), BomAngleText(pcb->DM_Rotation()));
        AddPcbValue(QStringLiteral("Layer"), pcb->DM_Layer());
    }
    AddValue(QStringLiteral("Index"), QString::number(Index), eParameterKind_Integer);
    AddValue(QStringLiteral("Sub-Parts"), QString::number(c->DM_SubPartCount()), eParameterKind_Integer);
    AddValue(QStringLiteral("Pins"), QString::number(c->DM_PinCount()), eParameterKind_Integer);
    AddValue(QStringLiteral("Models"), QString::number(c->DM_ImplementationCount()), eParameterKind_Integer);
    AddValue(QStringLiteral("ComponentKind"), QString::number(int(c->DM_ComponentKind())),
             eParameterKind_Integer);
    // Holds the name and its integer kind so that a column arises; the count shown for a line is
    // computed by GetBomLineValue and does not come from this "0".
    AddValue(QStringLiteral("Quantity"), QStringLiteral("0"), eParameterKind_Integer);
    // When not fitted components are left out, everything collected is fitted and the value would
    // tell nothing.
    if (Owner && Owner->IncludeNotFittedComponents)
        AddValue(QStringLiteral("Fitted"), Fitted ? QStringLiteral("Fitted") : QStringLiteral("Not Fitted"));

    // Has to precede the supplier links, which look up supplier names among the design parameters
    // recorded here.
    AddDesignParameters(partType);
    AddManufacturerItems(Sources);
    AddSupplierLinks(Sources);
    AddLifeCycleValues(Sources);
    AddModelValues(Sources);
    AddDocumentParameters(shared);
}

void TBomComponent::AddDesignParameters(const QString& PartType) {
    IComponent* c = SourceComponent.Get();
    const int32_t count = c->DM_ParameterCount();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IParameter> parameter = c->DM_Parameters(i);
        if (!parameter) continue;
        const QString name = parameter->DM_Name();
        QString value = parameter->DM_Value();
        int32_t kind = parameter->DM_Kind();
        // "Comment" shows the part type, including a variant's alternate part, whatever text and
        // kind the parameter has. The variation is applied after this, so a varied "Comment" still
        // wins over the part type.
        if (SameAscii(name, QStringLiteral("Comment"))) {
            value = PartType;
            kind = eParameterKind_String;
        }
        if (VariationRecord)
            if (const TParameterVariationWrapper* varied = VariationRecord->FindParameter(name)) {
                value = varied->VariedValue;
                VariedNames.append(name);
            }
        // A parameter whose name was already taken is not listed. One called "Footprint" loses to
        // the fixed value and does not count as a design parameter of this component.
        if (AddValue(name, value, kind)) DesignParameterNames.append(name);
    }
}

// Adds the values that go with one supplier link. What is not yet known is written as the loading
// text, which PriceBomLine later recognises and replaces; a manufacturer passed in as loading is
// filled at once if the supplier's answer is already there, while a real name passed in is kept.
void TBomComponent::AddLinkValues(int32_t Index, const QString& Supplier, const QString& PartNumber,
                                  QString Manufacturer, QString ManufacturerPartNumber) {
    const QString loading = QString::fromLatin1(cBomLoading);
    TBomSupplierInfo* info = Owner ? Owner->FindOrRequestSupplierInfo(Supplier, PartNumber) : nullptr;
    QString stock = loading;
    if (info && info->SourceRelationship) {
        if (Manufacturer == loading) Manufacturer = info->SourceRelationship->GetState_ManufacturerName();
        if (ManufacturerPartNumber == loading)
            ManufacturerPartNumber = info->SourceRelationship->GetState_ManufacturerPartNumber();
        stock = QString::number(info->SourceRelationship->GetState_QuantityInStock());
    }
    AddValue(SupplierManufacturerColumnName(Index), Manufacturer);
    AddValue(SupplierManufacturerPartNumberColumnName(Index), ManufacturerPartNumber);
    AddValue(SupplierStockColumnName(Index), stock, eParameterKind_Integer);
    AddValue(SupplierUnitPriceColumnName(Index), loading, eParameterKind_Float);
    AddValue(SupplierSubtotalColumnName(Index), loading, eParameterKind_Float);
    AddValue(SupplierOrderQtyColumnName(Index), loading, eParameterKind_Integer);
    AddValue(SupplierCurrencyColumnName(Index), loading);
    // Without a supplier record, as for an unknown or disabled supplier, no link is kept.
    // PriceBomLine then passes the link over and its loading texts remain.
    if (info) SupplierInfos.push_back({info, Index});
}

void TBomComponent::AddSupplierLinks(const TBomSources& Sources) {
    SupplierInfos.clear();
    const QString loading = QString::fromLatin1(cBomLoading);
    // The vault's revision of the part names its suppliers; without the vault's library
    // manager (not installed here) the component's own supplier parameters still do.
    InterfacePtr<IPartProperties> properties;
    IVarnoxLibraryManager* library = Sources.Library.Get();
    InterfacePtr<IDItemRevision> revision;
    if (library && Supports(static_cast<IInterface*>(SourceComponent.Get()), properties))
        revision = library->GetDItemRevisionByDesignItemId(properties->DM_LibIdentifierKind(),
                                                           properties->DM_LibraryIdentifier(),
                                                           properties->DM_DesignItemID());
    // A revision settles the question even if it lists no relationships: the method returns and
    // the component's supplier parameters are not turned into links.
    if (revision) {
        const int32_t count = revision->GetState_SourceRelationshipCount();
        for (int32_t i = 0; i < count; ++i) {
            InterfacePtr<ISourceRelationship> link = revision->GetState_SourceRelationshipAt(i);
            if (!link) continue;
            const QString supplier = link->GetState_SupplierName();
            const QString partNumber = link->GetState_SupplierPartNumber();
            // If a design parameter already uses this column name, its text stays in the value,
            // while the link below is still requested with the revision's supplier and part
            // number.
            AddValue(SupplierColumnName(i), supplier);
            AddValue(SupplierPartNumberColumnName(i), partNumber);
            AddLinkValues(i, supplier, partNumber, link->GetState_ManufacturerName(),
                          link->GetState_ManufacturerPartNumber());
        }
        return;
    }
    // Older components name their suppliers in design parameters.
    auto designValue = [this](const QString& Name) -> TParameter* {
        // Searches the design parameters only, so a value of the same name from another source is
        // not mistaken for a supplier.
        for (const QString& name : DesignParameterNames)
            if (SameAscii(name, Name)) return FindValue(name);
        return nullptr;
    };
    // The index -1 keeps this link apart from the numbered ones, which start at 0, so a component
    // can have both.
    if (TParameter* legacy = designValue(QStringLiteral("DigiKeyPartNumber")))
        AddLinkValues(-1, QStringLiteral("Digi-Key"), legacy->Value, loading, loading);
    // Ends at the first number without a supplier. A supplier without a part number is passed over
    // and the count goes on, so number 1 is still read when number 0 lacks its part number.
    for (int32_t i = 0;; ++i) {
        TParameter* supplier = designValue(SupplierColumnName(i));
        if (!supplier) break;
        if (TParameter* partNumber = designValue(SupplierPartNumberColumnName(i)))
            AddLinkValues(i, supplier->Value, partNumber->Value, loading, loading);
    }
}

void TBomComponent::AddModelValues(const TBomSources& Sources) {
    IComponent* c = SourceComponent.Get();
    // Two models whose types differ only in ASCII letter case give one value. The map also fixes
    // the order in which the values are added, independent of the order of the models.
    std::map<QString, QString> types; // folded type to the type as met first
    const int32_t count = c->DM_ImplementationCount();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IComponentImplementation> implementation = c->DM_Implementations(i);
        if (!implementation) continue;
        const QString type = implementation->DM_ModelType();
        if (SameAscii(type, QStringLiteral("SCH"))) continue;
        types.emplace(FoldAscii(type), type);
    }
    if (types.empty()) return;
    IModelTypeManager* manager = Sources.ModelTypes.Get();
    for (const auto& [folded, type] : types) {
        QString display = type;
        // The description is taken only from a model type that really bears the name asked for;
        // otherwise the type's own text names the column.
        if (manager)
            if (InterfacePtr<IModelType> known = manager->ModelTypeFromName(type);
                known && SameAscii(known->Name(), type))
                display = known->Description();
        InterfacePtr<IComponentImplementation> current = c->DM_CurrentImplementation(type);
        // A type without a current model still gets an empty value, so its column exists for the
        // component.
        AddValue(QStringLiteral("Model:") + display, current ? current->DM_Description() : QString());
    }
}

// Runs as the last step of filling, so a document's parameter appears only under a name that the
// component has not used itself.
void TBomComponent::AddDocumentParameters(const TBomDocumentValues& Shared) {
    for (const TBomDocumentValues::TValue& parameter : Shared.Parameters)
        AddValue(parameter.Name, parameter.Value, parameter.Kind);
}

// ---- lines and columns

TBomComponentGroup::TBomComponentGroup()
    : TConnective(nullptr) {}

void TBomComponentGroup::AddMember(TBomComponent* Component) {
    // Before the members of an equal designator, as the component list keeps them.
    const auto at = std::lower_bound(Members.begin(), Members.end(), Component,
                                     [](const TBomComponent* member, const TBomComponent* key) {
                                         return DesignatorLess(member->Designator(), key->Designator());
                                     });
    Members.insert(at, Component);
}

TBomParameter::TBomParameter(const QString& AName, int32_t AKind, uint8_t ASource)
    : TConnective(nullptr)
    , Name(AName)
    , Kind(AKind)
    , Source(ASource) {}

// ---- TBomModel

TBomModel::TBomModel() = default;

TBomModel::~TBomModel() {
    // Lines and columns refer to the components, the components to the supplier parts.
    FLines.clear();
    FColumns.clear();
    FComponents.clear();
    FSupplierInfos.clear();
}

// Supplier and part number are compared without regard to ASCII letter case. Components that buy
// the same part thereby share one record.
TBomSupplierInfo* TBomModel::FindSupplierInfo(const QString& SupplierName, const QString& PartNumber) const {
    for (const auto& info : FSupplierInfos)
        if (SameAscii(info->SupplierName, SupplierName) && SameAscii(info->SupplierPartNumber, PartNumber))
            return info.get();
    return nullptr;
}

TBomSupplierInfo* TBomModel::AddSupplierInfo(std::unique_ptr<TBomSupplierInfo> Info) {
    FSupplierInfos.push_back(std::move(Info));
    // The pointer stays valid while the list grows, because the list moves its owning pointers and
    // not the records. Components keep such pointers in their links.
    return FSupplierInfos.back().get();
}

// Starts at most one search for a supplier and part number, however many components name them,
// once a record exists. A silent model takes the answer from the call itself; otherwise the search
// runs in the background with AnswerWindow as its recipient, and ReceiveSupplierAnswer stores what
// comes.
TBomSupplierInfo* TBomModel::FindOrRequestSupplierInfo(const QString& SupplierName,
                                                       const QString& PartNumber) {
    if (TBomSupplierInfo* existing = FindSupplierInfo(SupplierName, PartNumber)) return existing;
    InterfacePtr<ISupplierManager> manager = SupplierManager();
    InterfacePtr<ISupplier> supplier = manager ? manager->GetSupplierByName(SupplierName) : nullptr;
    // Nothing is recorded for an unknown or disabled supplier, so the next component that names it
    // asks again.
    if (!supplier || !supplier->GetState_Enabled()) return nullptr;
    // Skip the search's extra lookups (bits 3 and 4).
    constexpr uint8_t cSearchOptions = 24;
    InterfacePtr<ISupplierSourceRelationship> relationship;
    if (Silent)
        relationship = supplier->SearchBySupplierPartNumber(PartNumber, cSearchOptions);
    else
        supplier->BackgroundSearchBySupplierPartNumber(PartNumber, cSearchOptions, AnswerWindow);
    // The record is added even while its relationship is null. That marks the search as made and
    // gives a later answer something to be matched with.
    return AddSupplierInfo(std::make_unique<TBomSupplierInfo>(SupplierName, relationship.Get(), PartNumber));
}

// Finds the waiting record by the supplier and part number the answer carries. False means there
// was no answer or nobody asked for it. Only the relationship is stored here; the texts of the
// components change when PriceBomLine runs again.
bool TBomModel::ReceiveSupplierAnswer(const InterfacePtr<ISupplierSourceRelationship>& Relationship) {
    if (!Relationship) return false;
    TBomSupplierInfo* info =
        FindSupplierInfo(Relationship->GetState_SupplierName(), Relationship->GetState_SupplierPartNumber());
    if (!info) return false;
    info->SourceRelationship = Relationship;
    return true;
}

// Writes price, subtotal, order quantity and currency into the values of each member's supplier
// links. The wanted amount is that of the whole line: three fitted members and a production
// quantity of 1000 price each link for 3000 pieces.
void TBomModel::PriceBomLine(TBomComponentGroup* Line, const TBomPricingOptions& Options) {
    // Widened before the multiplication, so a large production quantity does not overflow 32 bits.
    const int64_t n = int64_t(GetBomLineQuantity(Line)) * Options.ProductionQuantity;
    // A copy, because a missing exchange rate empties it below and the caller's options must stay
    // as they are.
    QString preferred = Options.PreferredCurrency;
    const QString loading = QString::fromLatin1(cBomLoading);
    auto setValue = [](TParameter* Value, const QString& Text) {
        if (Value) Value->Value = Text;
    };
    for (TBomComponent* member : Line->Members) {
        for (const TBomComponent::TSupplierLink& link : member->SupplierInfos) {
            // Not tested for null, since AddLinkValues records a link only together with its
            // record.
            TBomSupplierInfo* info = link.Info;
            const int32_t a = link.Index;
            QString cached;
            if (Options.UseCachedPricing)
                if (TParameter* value = GetBomComponentSupplierValue(
                        member, SupplierParameterColumnName(QStringLiteral("Pricing"), a),
                        Options.UseDatabase))
                    cached = value->Value;
            // Without a price list, from the answer or the cached text, the link is left as it
            // stands, including its stock, manufacturer and currency.
            if (!info->BuildPriceList(cached)) continue;
            TParameter* unitPrice =
                GetBomComponentSupplierValue(member, SupplierUnitPriceColumnName(a), Options.UseDatabase);
            TParameter* subtotal =
                GetBomComponentSupplierValue(member, SupplierSubtotalColumnName(a), Options.UseDatabase);
            TParameter* orderQty =
                GetBomComponentSupplierValue(member, SupplierOrderQtyColumnName(a), Options.UseDatabase);
            if (unitPrice && subtotal && orderQty) {
                int64_t order = 0;
                QString unit;
                // This stays as the subtotal when no quantity can be ordered or the price does not
                // read as a number.
                QString sub = QStringLiteral("NAN");
                ChooseBomOrderQuantity(info->PriceList, n, Options.RoundUp, order, unit);
                double p = 0;
                if (order > 0 && ReadBomPrice(unit, p)) {
                    if (!preferred.isEmpty() && preferred != info->Currency) {
                        const double converted =
                            TExchangeRateTable::Instance().ConvertCurrency(info->Currency, preferred, p);
                        // Without a rate the price stays in the supplier's currency, and the
                        // emptied preference makes the currency value below name that one. It
                        // stays empty for the links that follow on this line.
                        if (std::isnan(converted))
                            preferred.clear();
                        else
                            p = converted;
                    }
                    unit = BomUnitPriceText(p);
                    // Multiplied from the number itself and not from the price text, so the
                    // formatting of the unit price does not enter the subtotal.
                    sub = BomSubtotalText(double(order) * p);
                }
                setValue(unitPrice, unit);
                setValue(subtotal, sub);
                setValue(orderQty, QString::number(order));
            }
            if (ISupplierSourceRelationship* source = info->SourceRelationship.Get()) {
                auto replaceLoading = [&](const QString& Name, const QString& Text) {
                    TParameter* value = GetBomComponentSupplierValue(member, Name, Options.UseDatabase);
                    // Replaces only the loading text, so a manufacturer or stock already known is
                    // kept and a repeated pricing does not touch it.
                    if (value && SameAscii(value->Value, loading)) value->Value = Text;
                };
                replaceLoading(SupplierManufacturerColumnName(a), source->GetState_ManufacturerName());
                replaceLoading(SupplierManufacturerPartNumberColumnName(a),
                               source->GetState_ManufacturerPartNumber());
                replaceLoading(SupplierStockColumnName(a),
                               QString::number(source->GetState_QuantityInStock()));
            }
            if (TParameter* currency =
                    GetBomComponentSupplierValue(member, SupplierCurrencyColumnName(a), Options.UseDatabase))
                currency->Value = preferred.isEmpty() ? info->Currency : preferred;
        }
    }
}

void TBomModel::SortComponents() {
    // Reversed first, so that a stable sort puts a later component before an earlier one of
    // an equal designator, as a sorted insertion of each in turn would: one sort in place of
    // an insertion into the middle of the list for each component.
    std::reverse(FComponents.begin(), FComponents.end());
    // Two components R1, collected one after the other, end with the second in front.
    std::stable_sort(FComponents.begin(), FComponents.end(), [](const auto& A, const auto& B) {
        return DesignatorLess(A->Designator(), B->Designator());
    });
}

// Builds the component list anew from the document, leaving out kinds that do not belong in a bill
// of materials and, unless they are wanted, parts the variant does not fit. Columns and lines have
// to be built again afterwards. Supplier records are kept, so parts already searched are not
// searched again.
void TBomModel::CollectBomComponents(IDocument* CompiledDocument, bool SingleDocument,
                                     const std::vector<std::pair<IComponent*, IComponent*>>& PcbMatches) {
    // The lines point to the components and have to go before them.
    FLines.clear();
    FComponents.clear();
    DatabaseValuesRead = false;
    if (!CompiledDocument) return;
    std::unordered_map<IComponent*, IComponent*> matches;
    // If a source component occurs in several pairs, the first pair is used.
    for (const auto& [source, pcb] : PcbMatches)
        matches.emplace(source, pcb);
    const TBomSources sources = TBomSources::Bind();
    // The life-cycle manager is asked for every component.
    std::optional<THourGlass> busy;
    if (sources.LifeCycle) busy.emplace();
    int32_t index = 0;
    const int32_t count = CompiledDocument->DM_ComponentCount();
    for (int32_t i = 0; i < count; ++i) {
        InterfacePtr<IComponent> component = CompiledDocument->DM_Components(i);
        if (!component) continue;
        IComponent* pcb = nullptr;
        if (IncludeParametersFromPcb) {
            // The component itself serves as its PCB side in a single document, and also where no
            // pair was found, so the PCB columns are filled from it in those cases.
            pcb = component.Get();
            if (!SingleDocument)
                if (const auto found = matches.find(component.Get()); found != matches.end())
                    pcb = found->second;
        }
        const int32_t kind = component->DM_ComponentKind();
        // Skipped before the index is counted, so these kinds leave no gaps in the "Index" values.
        if (kind == eComponentKind_Graphical || kind == eComponentKind_NetTie_NoBOM ||
            kind == eComponentKind_Standard_NoBOM)
            continue;
        const TComponentVariationWrapper* record = FindComponentVariation(Variations, component.Get());
        int32_t fitted = 1;
        if (record && record->VariationKind == eVariation_NotFitted) {
            if (!IncludeNotFittedComponents) continue;
            // A part that is not fitted is listed with its own values and not the variant's, and
            // its 0 keeps it out of the quantities.
            record = nullptr;
            fitted = 0;
        }
        // Numbers the components in the document's order. The sort comes later, so the index does
        // not tell the position in the list.
        ++index;
        FComponents.push_back(
            std::make_unique<TBomComponent>(this, component.Get(), pcb, index, record, fitted, sources));
    }
    SortComponents();
}

void TBomModel::CollectBomComponents(TProject* Project, TSourceDocument* CompiledDocument,
                                     TSourceDocument* PcbDocument) {
    // Holds the interfaces until the collection is done, since the pairs passed on contain plain
    // pointers.
    std::vector<std::pair<InterfacePtr<IComponent>, InterfacePtr<IComponent>>> held;
    if (IncludeParametersFromPcb && CompiledDocument && PcbDocument) {
        TDifferenceManager manager;
        manager.SetDesigns(CompiledDocument, PcbDocument, Project, PcbDocument->Project());
        TDocumentComparator_ComponentLinker linker(manager);
        if (linker.Compare())
            for (const TComponentLink& link : linker.ComponentPairs())
                held.emplace_back(ModelObjectInterface<IComponent>(link.Reference),
                                  ModelObjectInterface<IComponent>(link.Target));
    }
    std::vector<std::pair<IComponent*, IComponent*>> pairs;
    for (const auto& [source, pcb] : held)
        if (source && pcb) pairs.emplace_back(source.Get(), pcb.Get());
    // The pairs are looked up by address, so a match is found only if the linker's interface
    // pointer equals the one the document returns for the same component.
    CollectBomComponents(ModelObjectInterface<IDocument>(CompiledDocument).Get(), false, pairs);
}

// Works once for each collection: the flag it sets is cleared when components are collected again.
// Call it after collecting and before building columns or lines, which would otherwise miss the
// database values.
void TBomModel::ReadBomDatabaseParameters(const TBomTableLinkFinder& FindTableLink) {
    if (!IncludeParametersFromDatabase || DatabaseValuesRead || !FindTableLink) return;
    ProgressInit(QStringLiteral("Reading Database Parameters"), int(FComponents.size()));
    int32_t counted = 0;
    for (const auto& component : FComponents) {
        // Progress moves in steps of 64 components; with 150 of them it is updated twice and then
        // finished.
        if (++counted % 64 == 0) ProgressUpdate(64);
        bool error = false;
        TTableLink* table = FindTableLink(*component, error);
        if (table && !error) {
            for (const auto& field : table->FieldLinks) {
                const QString& parameter = field->ParameterName;
                if (parameter.startsWith(u'[') && parameter != QLatin1String("[None]")) continue;
                // A field that is not mapped to a parameter is shown under its own field name.
                const QString name = parameter.isEmpty() ? field->FieldName : parameter;
                // A database value never hides a value of the component's own that is no
                // design parameter (a designator, a footprint, a PCB value).
                if (component->FindValue(name) && !component->IsDesignParameter(name)) continue;
                int32_t kind = eParameterKind_String;
                switch (field->DataType) {
                case ftSmallint:
                case ftInteger:
                case ftWord:
                    kind = eParameterKind_Integer;
                    break;
                case ftBoolean:
                    kind = eParameterKind_Boolean;
                    break;
                case ftFloat:
                    kind = eParameterKind_Float;
                    break;
                default:
                    break;
                }
                component->AddDatabaseValue(name, field->CurrentValue, kind);
            }
        }
        // An error ends the reading for all remaining components. Values read so far stay, and the
        // flag below is set all the same, so the next call does not try again.
        if (error) break;
    }
    ProgressFinish();
    DatabaseValuesRead = true;
}

void TBomModel::ReadBomDatabaseParameters(TDatabaseUpdateManager& Manager) {
    ReadBomDatabaseParameters([&Manager](TBomComponent& Component, bool& Error) -> TTableLink* {
        const TPart* part = ModelObjectFromInterface<TPart>(Component.SourceComponent.Get());
        // A component with no part behind it gives no table and leaves Error as it was, so it is
        // passed over and the reading goes on.
        return part ? Manager.FindTableLink(*part, nullptr, Error) : nullptr;
    });
}

// Makes one column for each name found in any component, in the order of the upper-cased names.
// Spelling and kind come from the first parameter met, so the sorted component list decides
// whether a column reads "Value" or "VALUE".
void TBomModel::BuildBomColumns() {
    FColumns.clear();
    struct TName {
        TParameter* First = nullptr;
        bool Pcb = false;
        bool Database = false;
    };
    // Folded name to the first parameter met under it; a map keeps them in name order.
    std::map<QString, TName> names;
    // The names repeat from component to component: each spelling is folded once.
    QHash<QString, TName*> spellings;
    // The hash keeps pointers into the map, which is possible because a std::map does not move its
    // elements when others are added.
    auto entryOf = [&](const QString& Name) -> TName& {
        TName*& entry = spellings[Name];
        if (!entry) entry = &names[Name.toUpper()];
        return *entry;
    };
    auto firstOf = [&](TParameter* P) -> TName& {
        TName& entry = entryOf(P->Name);
        if (!entry.First) entry.First = P;
        return entry;
    };
    const bool database = UseDatabase();
    for (const auto& component : FComponents) {
        const int32_t count = component->ParameterCount();
        for (int32_t i = 0; i < count; ++i)
            if (TParameter* p = component->Parameter(i)) firstOf(p);
        if (IncludeParametersFromPcb)
            for (const QString& name : component->PcbValueNames)
                entryOf(name).Pcb = true;
        if (database) {
            const int32_t dbCount = component->DatabaseValues->ParameterCount();
            for (int32_t i = 0; i < dbCount; ++i)
                if (TParameter* p = component->DatabaseValues->Parameter(i)) firstOf(p).Database = true;
        }
    }
    for (const auto& [folded, entry] : names) {
        // A name that was only marked, without a parameter behind it, makes no column.
        if (!entry.First) continue;
        // One component suffices to mark a column, and the database goes before the PCB: a name
        // with a database value in a single component is a database column for all.
        const uint8_t source = entry.Database ? TBomParameter::eSourceDatabase
                               : entry.Pcb    ? TBomParameter::eSourcePcb
                                              : TBomParameter::eSourceNormal;
        FColumns.push_back(std::make_unique<TBomParameter>(entry.First->Name, entry.First->Kind, source));
    }
}

// Prefers a varied value, then the database's, then the component's own, passing over empty texts.
// With "10k" varied and "12k" in the database the result is "10k"; if the varied text is empty it
// is "12k"; if both are empty the own value is returned, which may be empty or null.
TParameter* TBomModel::GetBomComponentValue(TBomComponent* Component, const QString& Name, bool UseDatabase) {
    TParameter* taken = Component->IsVaried(Name) ? Component->FindValue(Name) : nullptr;
    if (UseDatabase && (!taken || taken->Value.isEmpty())) taken = Component->FindDatabaseValue(Name);
    if (taken && !taken->Value.isEmpty()) return taken;
    return Component->FindValue(Name);
}

// Here the existence of a value decides and not its text: PriceBomLine writes into the result, and
// an empty value has to be found as the place to write to.
TParameter* TBomModel::GetBomComponentSupplierValue(TBomComponent* Component, const QString& Name,
                                                    bool UseDatabase) {
    TParameter* taken = Component->IsVaried(Name) ? Component->FindValue(Name) : nullptr;
    if (UseDatabase && !taken) taken = Component->FindDatabaseValue(Name);
    return taken ? taken : Component->FindValue(Name);
}

// Rebuilds the lines from the sorted components and the grouped columns; without grouped columns
// every component becomes a line of its own. Database values used for grouping must have been read
// before.
void TBomModel::GroupBomComponents() {
    FLines.clear();
    for (const auto& component : FComponents)
        component->ClearMatched();
    if (GroupedColumns.isEmpty()) {
        for (const auto& component : FComponents) {
            auto line = std::make_unique<TBomComponentGroup>();
            line->AddMember(component.get());
            component->MarkMatched();
            FLines.push_back(std::move(line));
        }
        return;
    }
    // Equal grouping texts (ASCII letter case folded) give equal keys: one pass in designator
    // order puts each component into the line of the first component with its key, which is
    // the line a pairwise scan would give.
    const bool database = UseDatabase();
    QHash<QString, TBomComponentGroup*> lines;
    for (const auto& component : FComponents) {
        QString key;
        for (const QString& column : GroupedColumns) {
            const TParameter* value = GetBomComponentValue(component.get(), column, database);
            const QString text = value ? FoldAscii(value->Value) : QString();
            // The length in front keeps the texts apart: "ab" and "c" give "2:ab1:c", "a" and "bc"
            // give "1:a2:bc", where plain joining would make both "abc". A missing value gives
            // "0:" and so groups with an empty one.
            key += QString::number(text.size()) + u':' + text;
        }
        TBomComponentGroup*& line = lines[key];
        if (!line) {
            FLines.push_back(std::make_unique<TBomComponentGroup>());
            line = FLines.back().get();
        }
        line->Members.push_back(component.get()); // already in designator order
        component->MarkMatched();
    }
}

// Adds the fitted flags, 1 or 0, so a line of three members with one not fitted has the quantity
// 2.
int32_t TBomModel::GetBomLineQuantity(const TBomComponentGroup* Line) const {
    int32_t quantity = 0;
    for (const TBomComponent* member : Line->Members)
        quantity += member->Fitted;
    return quantity;
}

// Counts over the components and not the lines, so it does not depend on the grouping and is valid
// as soon as they are collected.
int32_t TBomModel::GetBomTotalQuantity() const {
    int32_t quantity = 0;
    for (const auto& component : FComponents)
        quantity += component->Fitted;
    return quantity;
}

// Joins the distinct values of the members, sorted, with empty ones left out: two resistors of
// "10k" show a single "10k", while their designators show as "R1, R2". "Quantity" is computed,
// because joining its stored texts would give "0".
QString TBomModel::GetBomLineValue(TBomComponentGroup* Line, const QString& Name, bool UseDatabase) {
    if (SameAscii(Name, QStringLiteral("Quantity"))) return QString::number(GetBomLineQuantity(Line));
    QStringList texts;
    for (TBomComponent* member : Line->Members) {
        const TParameter* value = GetBomComponentValue(member, Name, UseDatabase);
        if (!value || value->Value.isEmpty()) continue;
        // The list stays sorted as it grows, so an equal text can stand only at the place found,
        // and one comparison detects a duplicate. Of texts that compare equal, the first one met
        // is kept.
        const auto at = std::lower_bound(texts.begin(), texts.end(), value->Value, DesignatorLess);
        if (at != texts.end() && CompareStrings(*at, value->Value) == 0) continue;
        texts.insert(at, value->Value);
    }
    return texts.join(QStringLiteral(", "));
}

} // namespace atlasdesk
