#include "SubjectSearchFacts.h"

#include "BinaryJson.h"
#include "InspectionDataType.h"
#include "InspectionStore.h"
#include "PreTestRow.h"
#include "RecordingTime.h"
#include "SubjectBounds.h"

#include <QJsonArray>
#include <QSet>

namespace {

// The first row's document, or an empty one when there is no row; false
// when the rows could not be read or the row does not decode.
bool firstDocument(bool read, const QVector<InspectionStore::Row> &rows, QJsonObject &document)
{
    return read && (rows.isEmpty() || BinaryJson::decode(rows.first().data, document));
}

void appendQuestionTexts(const QJsonValue &questions, QStringList &texts)
{
    for (const QJsonValue &question : questions.toArray())
        texts << question.toObject().value(QStringLiteral("Theme")).toString();
}

}  // namespace

StoreResult SubjectSearchFacts::read(const QString &file, Parts parts, SubjectSearchFacts &facts)
{
    InspectionStore store(file, InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.refusal().isEmpty() ? store.openFailure() : StoreResult(StoreResult::Refused, store.refusal());
    bool intact = true;
    if (parts & Questionnaire) {
        // The questionnaire is one row, whatever its owner.
        QVector<InspectionStore::Row> rows;
        QJsonObject document;
        intact = firstDocument(store.readFirstRow(InspectionDataType::Questionnaire, rows), rows, document);
        facts.person.fromJson(document);
    }
    if (intact && (parts & PreTest)) {
        QVector<InspectionStore::Row> rows;
        QJsonObject document;
        intact = firstDocument(store.readFirstRow(PreTestRow::owner(), InspectionDataType::Singleton, rows), rows,
                               document);
        facts.preTestText = document.value(PreTestRow::textKey()).toString();
    }
    if (!intact || !(parts & (TestTexts | RecordingDays)))
        return store.outcome(intact, StoreResult::Damaged);
    // Which tests are recorded is asked once: a question per test would scan
    // the table once per test.
    QSet<QString> recorded;
    if (parts & RecordingDays)
        intact = store.ownersOf(InspectionDataType::Recording, recorded);
    intact = intact && SubjectBounds::forEachStructure(store, [&](const QString &rowId, const QJsonObject &structure) {
        if (parts & TestTexts) {
            appendQuestionTexts(structure.value(QStringLiteral("themisNULL")), facts.testTexts);
            appendQuestionTexts(structure.value(QStringLiteral("themis")), facts.testTexts);
            facts.testTexts << structure.value(QStringLiteral("Comments")).toString();
        }
        if (!recorded.contains(rowId))
            return;
        const QDate day = RecordingTime::fromText(structure.value(QStringLiteral("DateTimeRecorded")).toString()).date();
        if (day.isValid())
            facts.recordingDays << day;
    });
    return store.outcome(intact, StoreResult::Damaged);
}
