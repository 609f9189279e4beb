// Annotation file and WAS-IS bytes: any text reads into records whose count its lines
// bound; the file written from them reads back to the same records and writes the same
// text again; every record is matched by its own path; every line of a WAS-IS file splits
// into a valid record or none, by both files' rules.
#include "atlasdesk/annotation/AnnotationManager.h"
#include "atlasdesk/annotation/SchematicAnnotator.h"
#include "fuzz/FuzzSupport.h"

namespace {

QString Summary(const atlasdesk::TAnnotationManager& Manager) {
    QStringList lines;
    for (int32_t i = 0; i < Manager.DesignatorRecordCount(); ++i) {
        const atlasdesk::TDesignatorRecord* r = Manager.DesignatorRecords(i);
        lines << r->UniqueID + u'|' + r->LogicalDesignator + u'|' + QString::number(r->LogicalPartID) + u'|' +
                     r->PhysicalDesignator + u'|' + (r->PhysicalDesignatorLocked ? u'1' : u'0');
    }
    for (int32_t i = 0; i < Manager.SheetNumberRecordCount(); ++i) {
        const atlasdesk::TSheetNumberRecord* r = Manager.SheetNumberRecords(i);
        lines << r->DocumentName + u'|' + r->UniqueIDPath + u'|' + r->SheetNumber;
    }
    lines << QString::number(Manager.SheetNumberOrder) + u'|' + QString::number(Manager.SheetNumberMethod);
    return lines.join(u'\n');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    using namespace atlasdesk;
    const QString text = fuzz::Text(Data, Size);
    const int64_t lines = text.count(u'\n') + text.count(u'\r') + 1;

    TAnnotationManager manager;
    manager.ReadFromText(text);
    fuzz::Check(manager.DesignatorRecordCount() <= lines && manager.SheetNumberRecordCount() <= lines);
    fuzz::Check(manager.SheetNumberOrder <= eSheetNumberOrder_BreadthFirst &&
                manager.SheetNumberMethod <= eSheetNumberMethod_Decreasing);
    std::vector<QString> paths;
    for (int32_t i = 0; i < manager.DesignatorRecordCount(); ++i) {
        fuzz::Check(!manager.DesignatorRecords(i)->UniqueID.isEmpty());
        if (i > 0)
            fuzz::Check(manager.DesignatorRecords(i - 1)->UniqueID.compare(
                            manager.DesignatorRecords(i)->UniqueID, Qt::CaseInsensitive) <= 0);
        paths.push_back(manager.DesignatorRecords(i)->UniqueID);
    }

    // What is written reads back the same (values as the INI reader holds them) and is
    // written the same again.
    const QStringList written = manager.BuildLines(text);
    TAnnotationManager again;
    again.ReadFromText(written.join(u'\n'));
    const QStringList rewritten = again.BuildLines(written.join(u'\n'));
    fuzz::Check(rewritten == written);
    TAnnotationManager third;
    third.ReadFromText(rewritten.join(u'\n'));
    fuzz::Check(Summary(third) == Summary(again));

    // Each path takes the first record of its key, or nothing when an earlier path did.
    const std::vector<TDesignatorRecord*> matched = manager.MatchDesignatorRecords(paths);
    fuzz::Check(matched.size() == paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        fuzz::Check(!matched[i] || matched[i]->UniqueID.compare(paths[i], Qt::CaseInsensitive) == 0);

    for (const QString& line : text.split(u'\n')) {
        for (const bool strip : {false, true}) {
            QString was, is;
            const bool valid = schematic_annotation::SplitWasIsRecord(line, was, is, strip);
            fuzz::Check(valid == (!was.isEmpty() && !is.isEmpty()));
            fuzz::Check(is.size() <= 255 && !was.contains(u' '));
        }
    }
    return 0;
}
