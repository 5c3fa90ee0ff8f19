#include "SubjectSearchFacts.h"

#include "BinaryJson.h"
#include "BinaryJsonView.h"
#include "InspectionDataType.h"
#include "InspectionStore.h"
#include "PreTestRow.h"
#include "RecordingTime.h"
#include "SubjectBounds.h"

#include <QSet>

namespace {

// The first row's document, or an empty one when there is no row; false
// when the rows could not be read or the row does not decode.
bool firstDocument(bool read, const QVector<InspectionStore::Row> &rows, QJsonObject &document)
{
    return read && (rows.isEmpty() || BinaryJson::decode(rows.first().data, document));
}

using View = BinaryJsonView;

void appendQuestionTexts(const View &view, const View::Value &questions, QStringList &texts)
{
    for (int i = 0; i < view.size(questions); ++i)
        texts << view.string(view.member(view.at(questions, i), QLatin1String("Theme")));
}

}  // namespace

StoreResult SubjectSearchFacts::read(const QString &file, Parts parts, SubjectSearchFacts &facts)
{
    InspectionStore store(file, InspectionStore::ReadOnlyFile);
    if (!store.isOpen())
        return store.whyNotRead();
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
    // Each structure taken where it lies: its plan and the rest of the test are never built.
    SubjectBounds bounds;
    bool decoded = true;
    intact = intact && store.forEachRow(InspectionDataType::Struct, [&](const InspectionStore::Row &row) {
        View view;
        decoded = decoded && view.read(row.data);
        const View::Value structure = view.member(view.root(), QLatin1String("struct"));
        const View::Value questions = view.member(structure, QLatin1String("themis"));
        const View::Value nullQuestions = view.member(structure, QLatin1String("themisNULL"));
        decoded = decoded
                  && bounds.admit(view.size(questions), view.size(nullQuestions),
                                  view.size(view.member(structure, QLatin1String("orders"))));
        if (!decoded)
            return;
        if (parts & TestTexts) {
            appendQuestionTexts(view, nullQuestions, facts.testTexts);
            appendQuestionTexts(view, questions, facts.testTexts);
            facts.testTexts << view.string(view.member(structure, QLatin1String("Comments")));
        }
        if (recorded.contains(row.testId)) {
            const QString time = view.string(view.member(structure, QLatin1String("DateTimeRecorded")));
            const QDate day = RecordingTime::dayOf(time);
            if (day.isValid())
                facts.recordingDays << day;
        }
    }) && decoded;
    return store.outcome(intact, StoreResult::Damaged);
}
