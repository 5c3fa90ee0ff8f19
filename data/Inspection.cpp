/*
 * Keeps one subject file's tests in memory and moves them to and from its database rows. Each call
 * opens a short-lived InspectionStore rather than keeping one open. Loading clears the object,
 * reads each structure row into a test and notes each row's fingerprint in m_rows. Saves and
 * deletes then go through writeChecked, which is given the rows they depend on and is checked
 * against those notes. Recordings are read lazily: marks first, samples on demand, with marks
 * moved in review kept apart as a header row. Unsaved moved marks are written before a new load
 * and on destruction.
 */
#include "Inspection.h"

#include "BinaryJson.h"
#include "BinaryJsonObject.h"
#include "InspectionStore.h"
#include "SharedConnection.h"
#include "SubjectBounds.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcInspection, "vug.inspection", QtWarningMsg)

namespace {

const QString kSamplesKey = QStringLiteral("data");

}  // namespace

Inspection::Inspection()
{
    SharedConnection::database();
}

Inspection::Inspection(const QString &file)
    : path(file)
{
    SharedConnection::database();
}

Inspection::~Inspection()
{
    // A destructor has no caller to hand the result to, so a failure to save moved marks is only
    // logged.
    const StoreResult result = saveModifiedTests();
    if (result != StoreResult::Ok)
        qCWarning(lcInspection) << "moved marks not saved into" << path << result.code() << result.cause();
}

int Inspection::indexOfTest(const QUuid &id) const
{
    for (int i = 0; i < tests.size(); ++i) {
        if (tests[i].id == id)
            return i;
    }
    return -1;
}

QString Inspection::rowIdOf(const QUuid &id) const
{
    const int index = indexOfTest(id);
    // A test that is not in the list falls back to its id as text, so a delete by id still has an
    // owner to name.
    return index < 0 ? id.toString() : tests[index].rowId();
}

void Inspection::clear()
{
    path.clear();
    tests.clear();
    metricParams.clear();
    preTestText.clear();
    undoHistory.clear();
    pendingRecordings.clear();
    m_rows.clear();
    m_marksRefused = QUuid();
    // Resetting m_opened makes holdsSubjectAsRead skip the subject check until a file is loaded
    // again.
    m_opened = false;
}

StoreResult Inspection::load(const QString &file)
{
    return loadWith(file, [](InspectionStore &) {});
}

StoreResult Inspection::loadSubject(const QString &file, _Person &person)
{
    return loadWith(file, [this, &person](InspectionStore &store) {
        readPerson(store, person);
        readPreTestConversation(store);
    });
}

StoreResult Inspection::loadWith(const QString &file, const std::function<void(InspectionStore &)> &more)
{
    // Moved marks of the file being left are written before its tests are dropped. The result of
    // that save is not returned; the caller gets the load's own result.
    saveModifiedTests();
    clear();
    // The path is taken even when the file then fails to open, so later saves are aimed at it.
    path = file;

    InspectionStore store(file, InspectionStore::ExistingFile);
    // The reason the file could not be read becomes the result, and the object stays cleared with
    // only the path set.
    if (!store.isOpen())
        return store.whyNotRead();
    m_opened = true;
    // Extra parts, such as the person, are read from the same open store before the tests.
    more(store);
    return readTests(store);
}

StoreResult Inspection::readTests(InspectionStore &store)
{
    // Which tests are recorded is asked once: a question per test would scan
    // the table once per test.
    QSet<QString> recorded;
    // One pass collects the row ids that own a recording. If that pass fails, decoded stays false
    // and the load is reported through the Damaged outcome below.
    bool decoded = store.ownersOf(InspectionDataType::Recording, recorded);
    bool intact = SubjectBounds::forEachStructure(store, [&](const QString &rowId, const QJsonObject &structure,
                                                             quint64 fingerprint) {
        _Test test;
        test.setIdFromRow(rowId);
        test.fromJson(structure);
        test.recorded = recorded.contains(test.rowId());
        tests.append(test);
        pushUndoObject(test.id, structure);
        noteStored(rowId, InspectionDataType::Struct, fingerprint);
        // An unrecorded test's recording is known as none; a recorded one's once its marks are read.
        if (decoded && !test.recorded)
            noteStored(rowId, InspectionDataType::Recording, InspectionStore::kAbsent);
    });
    // Tests read before a broken row stay in the list. A failed walk or a lost recording set is
    // told only through the result.
    intact = intact && decoded;
    sortTestsByDate();
    return store.outcome(intact, StoreResult::Damaged);
}

StoreResult Inspection::saveTestStruct(_Test *test, bool pushUndo, FileUse use)
{
    InspectionStore store(path, mayCreate(use) ? InspectionStore::CreateFile : InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    if (!store.createTable())
        return store.outcome(false, StoreResult::NotWritten);
    // A null test still opens the file and makes its table, creating the file when use allows it,
    // so the call can serve to prepare the file alone.
    if (!test)
        return StoreResult::Ok;
    QJsonObject structure;
    // A test new to the file goes only into one that holds no test unseen here.
    quint64 known = InspectionStore::kAbsent;
    // A test made in this session has no Struct note, so stored is false and the stricter mode
    // applies. A test loaded from the file has its fingerprint noted and gets SameSubject.
    const bool stored = m_rows.noted(test->rowId(), InspectionDataType::Struct, known);
    const StoreResult result = writeChecked(store, {{test->rowId(), InspectionDataType::Struct, testChanged(*test)}},
                                            [&] { return writeStruct(store, *test, structure); },
                                            stored && known != InspectionStore::kAbsent
                                                ? RowsAsRead::Subject::SameSubject
                                                : RowsAsRead::Subject::SameSubjectWithNoUnseenTest);
    // The undo entry is the structure exactly as written, and it is pushed only after the write
    // succeeded.
    if (result == StoreResult::Ok && pushUndo)
        pushUndoObject(test->id, structure);
    return result;
}

StoreResult Inspection::writeStruct(InspectionStore &store, _Test &test, QJsonObject &structure)
{
    test.toJson(structure);
    return writeNotedDocument(store, test.rowId(), InspectionDataType::Struct, {{QStringLiteral("struct"), structure}});
}

StoreResult Inspection::saveNewTestStructs(QVector<_Test> &newTests)
{
    InspectionStore store(path, mayCreate(FileUse::MayCreate) ? InspectionStore::CreateFile
                                                              : InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    if (!store.createTable())
        return store.outcome(false, StoreResult::NotWritten);
    // Rows of new tests are only inserted: looking for a row to update would
    // scan the whole table once per test.
    return writeChecked(store, {}, [&] {
        // Stops at the first test that fails. Tests earlier in the batch were already inserted and
        // noted.
        for (_Test &test : newTests) {
            QJsonObject structure;
            test.toJson(structure);
            const QByteArray document = BinaryJson::encode({{QStringLiteral("struct"), structure}});
            // Empty bytes mean the document could not be encoded; this is reported as TooLarge.
            if (document.isEmpty())
                return StoreResult(StoreResult::TooLarge);
            if (!store.insertRow(test.rowId(), InspectionDataType::Struct, document))
                return store.outcome(false, StoreResult::NotWritten);
            // The fingerprint of the exact bytes inserted is noted, so later saves of this test
            // treat the row as known.
            noteStored(test.rowId(), InspectionDataType::Struct, InspectionStore::fingerprintOf(document));
        }
        return StoreResult(StoreResult::Ok);
    }, RowsAsRead::Subject::SameSubjectWithNoUnseenTest);
}

StoreResult Inspection::saveRecording(_Test *test)
{
    return saveRecordingRow(test, InspectionDataType::Recording);
}

StoreResult Inspection::saveRecordingHeader(_Test *test)
{
    return saveRecordingRow(test, InspectionDataType::RecordingHeader);
}

StoreResult Inspection::saveRecordingRow(_Test *test, int kind)
{
    // A recording goes only into a subject file that exists already: its
    // structure row made it.
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    // Only channel 0's samples are looked at; a test with none there has nothing to save.
    if (!test || test->samples(0)->isEmpty())
        return StoreResult::NotWritten;
    const QString owner = test->rowId();
    const bool header = kind == InspectionDataType::RecordingHeader;
    // Marks without their samples would show a test recorded with nothing to
    // review. A recording noted as read is not read again here: its check
    // tells whether it is still there.
    quint64 recording = InspectionStore::kAbsent;
    const bool noted = m_rows.noted(owner, InspectionDataType::Recording, recording);
    // For a header, hasSamples starts from the note. Only when nothing is noted does hasRow look
    // in the file and set hasSamples itself.
    bool hasSamples = noted && recording != InspectionStore::kAbsent;
    if (header && !noted && !store.hasRow(owner, InspectionDataType::Recording, hasSamples))
        return store.outcome(false, StoreResult::NotWritten);
    if (header && !hasSamples)
        return StoreResult::NotWritten;
    // Marks go only onto the structure and recording they were made on.
    // A recording's structure was checked by its save just before.
    const QVector<RowCheck> checks = header ? scoredChecks(*test, kind)
                                            : QVector<RowCheck>{{owner, kind, testChanged(*test)}};
    const StoreResult result = writeChecked(store, checks, [&] {
        // A header row carries the marks and the recording's other fields but no samples; a
        // recording row carries everything.
        const QByteArray bytes = recordingBytes(*test, !header);
        const StoreResult written = bytes.isEmpty() ? StoreResult(StoreResult::TooLarge)
                                                    : store.writeEncoded(owner, kind, bytes);
        StoredBytes stored(bytes);
        // The two kinds are fingerprinted differently. A header uses its whole bytes; a recording
        // goes through recordingFingerprint, the same function readRecording applies to each piece
        // it reads.
        noteStored(owner, kind,
                   header ? InspectionStore::fingerprintOf(bytes) : RowsAsRead::recordingFingerprint(stored));
        return written;
    }, RowsAsRead::Subject::SameSubject);
    // recorded is set only after a successful write, so a test whose first recording save failed
    // stays unrecorded, and loadMarks and loadSamples pass it by.
    if (result == StoreResult::Ok)
        test->recorded = true;
    return result;
}

bool Inspection::holdsRecording(const _Test &test)
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    bool exists = false;
    // False when the file cannot be opened, when the lookup fails, and when the row is missing.
    return store.isOpen() && store.hasRow(test.rowId(), InspectionDataType::Recording, exists) && exists;
}

QByteArray Inspection::recordingBytes(_Test &test, bool withSamples)
{
    // Marks and samples go straight into the stored form: as JSON values
    // they would cost a value object per number.
    BinaryJsonObject document;
    BinaryJsonObject::Value marks, restore, samples;
    // Any part that fails to convert yields empty bytes, which saveRecordingRow reports as
    // TooLarge.
    if (!document.readJson(recordingDocument(test)) || !test.labelsToJson(marks)
        || !test.labelsForRestoreToJson(restore) || (withSamples && !test.samplesToJson(samples)))
        return QByteArray();
    document.insert(QStringLiteral("labels"), marks);
    document.insert(QStringLiteral("labelsForRestore"), restore);
    if (withSamples)
        document.insert(kSamplesKey, samples);
    return document.toDocument();
}

QJsonObject Inspection::recordingDocument(_Test &test)
{
    QJsonObject document;
    // Each part is filled into a fresh object and stored under its key, so channels and ia become
    // nested objects.
    const auto insertPart = [&document](const char *key, auto write) {
        QJsonObject part;
        write(part);
        document.insert(QLatin1String(key), part);
    };
    insertPart("channels", [&test](QJsonObject &part) { test.channelsToJson(part); });
    insertPart("ia", [&test](QJsonObject &part) { test.ia.toJson(part); });
    document.insert(QStringLiteral("idsensor"), test.idsensor.toString());
    document.insert(QStringLiteral("missedFrames"), test.missedFrames);
    document.insert(QStringLiteral("lineErrors"), test.lineErrors);
    return document;
}

void Inspection::readRecordingDocument(_Test &test, const QJsonObject &document, RecordingPart part)
{
    const auto object = [&document](const char *key) { return document.value(QLatin1String(key)).toObject(); };
    // Every part reads the two mark lists. Full reads the samples first, and every part but Marks
    // goes on to channels, ia, the sensor id and the two counters.
    if (part == RecordingPart::Full)
        test.samplesFromJson(document.value(kSamplesKey).toObject());
    test.labelsFromJson(object("labels"));
    test.labelsForRestoreFromJson(object("labelsForRestore"));
    if (part == RecordingPart::Marks)
        return;
    test.channelsFromJson(object("channels"));
    test.ia.fromJson(object("ia"));
    test.idsensor = QUuid(document.value(QStringLiteral("idsensor")).toString());
    // A missing or negative count reads as 0; for example, -3 in the file gives 0.
    test.missedFrames = std::max(0, document.value(QStringLiteral("missedFrames")).toInt());
    test.lineErrors = std::max(0, document.value(QStringLiteral("lineErrors")).toInt());
}

BinaryJsonObject Inspection::marksOf(const BinaryJsonObject &document)
{
    BinaryJsonObject marks;
    // Null values are left out, so the result holds only the mark lists the row has.
    for (const char *key : {"labels", "labelsForRestore"}) {
        const BinaryJsonObject::Value value = document.value(QLatin1String(key));
        if (value.type() != BinaryJsonObject::Null)
            marks.insert(QLatin1String(key), value);
    }
    return marks;
}

bool Inspection::readRecordingRow(_Test &test, StoredBytes &bytes, RecordingPart part)
{
    // The samples are read straight from the stored form, the rest through
    // Qt's JSON types; a row of any other shape goes through them whole.
    BinaryJsonObject document;
    // When the stored form parses, the samples are taken out first, so the rest can pass through
    // Qt's JSON types without carrying them.
    if (document.readDocument(bytes)) {
        const BinaryJsonObject::Value samples = document.take(kSamplesKey);
        // Marks alone need only the two mark lists decoded, not the channels.
        if (part == RecordingPart::Marks)
            document = marksOf(document);
        QJsonObject rest;
        // A failure here returns false at once, without trying the whole-row fallback below.
        if (!document.readLeftValues(bytes) || !BinaryJson::decode(document.toDocument(), rest))
            return false;
        if (part == RecordingPart::Marks || test.samplesFromJson(bytes, samples)) {
            // For Full the samples are already in, so the rest is read as Header, which does not
            // look for the samples that rest no longer holds.
            readRecordingDocument(test, rest, part == RecordingPart::Full ? RecordingPart::Header : part);
            return true;
        }
    }
    // Reached when the stored form does not parse or its samples do not decode, and the whole row
    // is then decoded as one document. A null pointer from bytes() counts as a failed read.
    const char *all = bytes.bytes(0, bytes.size());
    QJsonObject whole;
    if (!all || !BinaryJson::decode(QByteArray::fromRawData(all, int(bytes.size())), whole))
        return false;
    readRecordingDocument(test, whole, part);
    return true;
}

StoreResult Inspection::loadRecording(_Test *test, bool marksOnly)
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen() || !test)
        return store.openFailure();
    return readRecording(store, *test, marksOnly ? RecordingPart::Marks : RecordingPart::Full);
}

StoreResult Inspection::loadMarks()
{
    QVector<_Test *> lacking;
    for (_Test &test : tests) {
        // Only recorded tests that have no marks yet and no samples in memory are read. A full
        // read of samples brings the marks along.
        if (test.recorded && test.labels.isEmpty() && !test.samplesLoaded())
            lacking.append(&test);
    }
    if (lacking.isEmpty())
        return StoreResult::Ok;
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    // One pass finds every row the tests need; each test's reads then go
    // straight to its rows instead of scanning the table four times.
    store.placeRows({InspectionDataType::Recording, InspectionDataType::RecordingHeader,
                     InspectionDataType::BallValuation, InspectionDataType::MetricValuation});
    StoreResult result = StoreResult::Ok;
    // Each test is read even after another one fails, and the worse result is kept.
    for (_Test *test : qAsConst(lacking))
        result = StoreResult::worse(result, readRecording(store, *test, RecordingPart::Marks));
    return result;
}

StoreResult Inspection::loadSamples(_Test *test)
{
    // A test that is not recorded, or whose samples are already loaded, counts as Ok without
    // opening the file.
    return test && test->recorded && !test->samplesLoaded() ? loadRecording(test) : StoreResult(StoreResult::Ok);
}

StoreResult Inspection::loadRecordingsInTurn(const QVector<_Test *> &sharing)
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen() || sharing.isEmpty())
        return store.openFailure();
    int turn = 0;
    bool decoded = true;
    // Pieces of the first test's recording rows are handed out in order, one per test: piece 0 to
    // sharing[0], piece 1 to sharing[1]. Pieces beyond the last test are skipped.
    const bool intact = store.forEachRowInPieces(sharing.first()->rowId(), InspectionDataType::Recording,
                                                 [&](StoredBytes &bytes) {
                                                     if (turn < sharing.size())
                                                         decoded = readRecordingRow(*sharing[turn++], bytes,
                                                                                    RecordingPart::Full)
                                                                   && decoded;
                                                 });
    return store.outcome(intact && decoded, StoreResult::Damaged);
}

StoreResult Inspection::rereadTest(_Test *test)
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen() || !test)
        return store.openFailure();
    // With AsStored, valuations in memory are replaced by the file's, so ones removed in the file
    // go here too.
    const StoreResult read = readRecording(store, *test, RecordingPart::Marks, Valuations::AsStored);
    return read == StoreResult::Ok ? rereadQuestionnaireOfSameSubject(store) : read;
}

StoreResult Inspection::rereadQuestionnaireOfSameSubject(InspectionStore &store)
{
    bool same = false;
    // If holdsTestsRead fails, the file could not be checked and the result is Damaged. If same is
    // false, only the person is skipped.
    if (!m_rows.holdsTestsRead(store, same))
        return store.outcome(false, StoreResult::Damaged);
    _Person person;
    if (same)
        readPerson(store, person);
    return StoreResult::Ok;
}

StoreResult Inspection::readRecording(InspectionStore &store, _Test &test, RecordingPart part, Valuations valuations)
{
    QVector<QJsonObject> headers;
    bool decoded = true;
    quint64 recording = InspectionStore::kAbsent;
    bool intact = store.forEachRowInPieces(test.rowId(), InspectionDataType::Recording, [&](StoredBytes &bytes) {
        decoded = readRecordingRow(test, bytes, part) && decoded;
        // The pieces' fingerprints fold into one value, starting from kAbsent, and that value is
        // noted below for the whole recording.
        recording = InspectionStore::folded(recording, RowsAsRead::recordingFingerprint(bytes));
    });
    intact = intact && decoded;
    // Marks moved in the review are saved as a header and take precedence.
    quint64 header = InspectionStore::kAbsent;
    const StoreResult headerResult
        = store.readDocuments(test.rowId(), InspectionDataType::RecordingHeader, headers, &header);
    // Headers are applied in the order readDocuments gives them, each over the last. As Header
    // parts, they never touch the samples.
    for (const QJsonObject &document : headers)
        readRecordingDocument(test, document, RecordingPart::Header);
    const StoreResult result = StoreResult::worse(store.outcome(intact, StoreResult::Damaged), headerResult);
    QVector<QJsonObject> scores;
    QVector<QJsonObject> measures;
    quint64 scored = InspectionStore::kAbsent;
    quint64 measured = InspectionStore::kAbsent;
    const StoreResult valuationsRead
        = StoreResult::worse(store.readDocuments(test.rowId(), InspectionDataType::BallValuation, scores, &scored),
                store.readDocuments(test.rowId(), InspectionDataType::MetricValuation, measures, &measured));
    // Valuations are cleared only when both kinds were read, so a failed read does not wipe the
    // ones in memory.
    if (valuations == Valuations::AsStored && valuationsRead == StoreResult::Ok)
        test.clearValuations();
    for (const QJsonObject &document : scores)
        loadBallValuation(&test, document);
    for (const QJsonObject &document : measures)
        loadMetricValuation(&test, document);
    const StoreResult all = StoreResult::worse(result, valuationsRead);
    // Only rows read whole are known as read.
    if (all == StoreResult::Ok) {
        // All four notes are written or none, so a partial read leaves the earlier notes in place.
        noteStored(test.rowId(), InspectionDataType::Recording, recording);
        noteStored(test.rowId(), InspectionDataType::RecordingHeader, header);
        noteStored(test.rowId(), InspectionDataType::BallValuation, scored);
        noteStored(test.rowId(), InspectionDataType::MetricValuation, measured);
    }
    return all;
}

StoreResult Inspection::saveModifiedTests()
{
    StoreResult result = StoreResult::Ok;
    for (_Test &test : tests) {
        // Marks are moved only on a recording in memory.
        if (!test.labelsModified || pendingRecordings.contains(test.id) || !test.samplesLoaded())
            continue;
        // Ok clears the flag, and Changed records the test in m_marksRefused. Any other result
        // keeps the flag for a later try and drops a refusal held for this test.
        const StoreResult saved = saveRecordingHeader(&test);
        if (saved == StoreResult::Ok)
            test.labelsModified = false;
        if (saved == StoreResult::Changed)
            m_marksRefused = test.id;
        else if (m_marksRefused == test.id)
            m_marksRefused = QUuid();
        // The first failure is returned, not the worst one, and later tests are still tried.
        if (saved != StoreResult::Ok && result == StoreResult::Ok)
            result = saved;
    }
    return result;
}

void Inspection::dropMovedMarks()
{
    // Tests with a pending recording keep their flag, since saveModifiedTests passes them over
    // anyway.
    for (_Test &test : tests) {
        if (!pendingRecordings.contains(test.id))
            test.labelsModified = false;
    }
    m_marksRefused = QUuid();
}

void Inspection::setRecordingPending(const QUuid &id, bool pending)
{
    // Removing first keeps each id at most once, and a repeated pending call moves the id to the
    // end.
    pendingRecordings.removeAll(id);
    if (pending)
        pendingRecordings.append(id);
}

Inspection::_Test *Inspection::pendingTest()
{
    for (const QUuid &id : qAsConst(pendingRecordings)) {
        // Returns the first id, in the order set, whose lookup still gives a test.
        if (_Test *pending = test(indexOfTest(id)))
            return pending;
    }
    return nullptr;
}

StoreResult Inspection::holdsSubjectAsRead()
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    // Until a load has opened the file, m_opened is false and the subject goes unchecked.
    return m_rows.check(store, path, {}, m_opened ? RowsAsRead::Subject::SameSubjectWithNoUnseenTest
                                                  : RowsAsRead::Subject::Unchecked,
                        subjectChanged());
}

StoreResult Inspection::deleteTest(const QUuid &id)
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    const QString owner = rowIdOf(id);
    const int index = indexOfTest(id);
    // An id that is not in the list gives an empty change text for both checks.
    const QString changed = index < 0 ? QString() : testChanged(tests[index]);
    // The examiner deletes the test with whatever recording it holds.
    return writeChecked(store,
                        {{owner, InspectionDataType::Struct, changed},
                         {owner, InspectionDataType::Recording, changed, RowsAsRead::Unseen::Passes}},
                        [&] {
                            if (!store.deleteTest(owner))
                                return store.outcome(false, StoreResult::NotWritten);
                            // All five row kinds of the test are noted as gone, since the store
                            // removes the whole test.
                            noteGone(owner, {InspectionDataType::Struct, InspectionDataType::Recording,
                                             InspectionDataType::RecordingHeader, InspectionDataType::BallValuation,
                                             InspectionDataType::MetricValuation});
                            return StoreResult(StoreResult::Ok);
                        },
                        RowsAsRead::Subject::SameSubject);
}

StoreResult Inspection::deleteTestData(const QUuid &id)
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    const QString owner = rowIdOf(id);
    const int index = indexOfTest(id);
    const QString changed = index < 0 ? QString() : testChanged(tests[index]);
    return writeChecked(store, {{owner, InspectionDataType::Recording, changed, RowsAsRead::Unseen::Passes}}, [&] {
        // Every row of the test except its structure is removed, so the file keeps the test
        // without a recording.
        if (!store.deleteTestExcept(owner, InspectionDataType::Struct))
            return store.outcome(false, StoreResult::NotWritten);
        noteGone(owner, {InspectionDataType::Recording, InspectionDataType::RecordingHeader,
                         InspectionDataType::BallValuation, InspectionDataType::MetricValuation});
        return StoreResult(StoreResult::Ok);
    }, RowsAsRead::Subject::SameSubject);
}

void Inspection::sortTestsByDate()
{
    // Recorded tests move ahead of unrecorded ones, and each group keeps its file order. Then only
    // the recorded tests are sorted by recording time, oldest first: [unrecorded A, B recorded at
    // 10:00, C recorded at 9:00] becomes [C, B, A].
    const auto recordedFirst = std::stable_partition(tests.begin(), tests.end(),
                                                     [](const _Test &test) { return test.recorded; });
    std::stable_sort(tests.begin(), recordedFirst, [](const _Test &a, const _Test &b) {
        return a.DateTimeRecorded < b.DateTimeRecorded;
    });
}
