// What is known of the subject: questionnaire, photos, attached files and the
// pre-test conversation. None of these rows belongs to a test.
#include "Inspection.h"

#include "BinaryJson.h"
#include "InspectionStore.h"
#include "PreTestRow.h"
#include "SharedConnection.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QSqlQuery>

namespace {

// The owner that every subject row is written and noted under, shared by the questionnaire, photo
// and file rows.
const QString kSubjectRow = QStringLiteral("");
// The pre-test conversation is kept under PreTestRow's owner as a Singleton document, apart from
// the subject rows.
const QString kPreTestId = PreTestRow::owner();
// Matches by kind alone, with no owner in the condition, so it changes every questionnaire row in
// the table, whoever owns it.
const QString kUpdatePerson = QStringLiteral("UPDATE inspection SET data=:1 WHERE data_type=:2");

QString tr(const char *text) { return QCoreApplication::translate("Inspection", text); }

// The one fold used by both the reads and the writes here, so a write's noted value and a later
// read's value agree when both see the same rows in the same order.
quint64 foldedRow(quint64 fingerprint, const QByteArray &row)
{
    return InspectionStore::folded(fingerprint, InspectionStore::fingerprintOf(row));
}

// Every row of a kind, noted as read when all of them were.
QVector<InspectionStore::Row> rowsOfKind(InspectionStore &store, int kind, RowsAsRead &asRead)
{
    QVector<InspectionStore::Row> rows;
    // When the read fails, the rows read so far are returned but nothing is noted of the kind.
    if (!store.readRows(kind, rows))
        return rows;
    // Starting at kAbsent means a kind with no rows is noted as kAbsent, the value the store gives
    // when there are none.
    quint64 fingerprint = InspectionStore::kAbsent;
    for (const InspectionStore::Row &row : qAsConst(rows))
        fingerprint = foldedRow(fingerprint, row.data);
    // Noted under kSubjectRow whatever owners the rows had, since readRows(kind) reads the rows of
    // every owner.
    asRead.note(kSubjectRow, kind, fingerprint);
    return rows;
}

StoreResult writePerson(InspectionStore &store, RowsAsRead &asRead, const InspectionPerson &person)
{
    QJsonObject document;
    person.toJson(document);
    const QByteArray bytes = BinaryJson::encode(document);
    // An empty encoding stands for a document too large, so TooLarge returns before anything is
    // written.
    if (bytes.isEmpty())
        return StoreResult::TooLarge;
    // Whatever owner an older questionnaire row has, it is the one updated.
    QSqlQuery update(SharedConnection::database());
    // The UPDATE comes first; a row is inserted only when the UPDATE fails or changes no row. For
    // example, a file with no questionnaire yet has 0 rows affected, so insertRow adds one under
    // kSubjectRow.
    const bool written = (store.run(update, kUpdatePerson, {bytes, InspectionDataType::Questionnaire})
                          && update.numRowsAffected() > 0)
                         || store.insertRow(kSubjectRow, InspectionDataType::Questionnaire, bytes);
    // The fingerprint of a single row, the same form readPerson notes for the first questionnaire
    // row it reads.
    asRead.note(kSubjectRow, InspectionDataType::Questionnaire, InspectionStore::fingerprintOf(bytes));
    // Ok when written, Busy when a lock stopped the store, else NotWritten.
    return store.outcome(written, StoreResult::NotWritten);
}

// Each write replaces every row of its kind, and notes them as stored.
bool writePhotos(InspectionStore &store, RowsAsRead &asRead, const QVector<QByteArray> &records)
{
    // Everything is deleted first and then inserted in vector order, so a later read in stored
    // order gives the records back in the same sequence.
    if (!store.deleteKind(InspectionDataType::Photo))
        return false;
    quint64 fingerprint = InspectionStore::kAbsent;
    for (const QByteArray &record : records) {
        if (!store.insertRow(kSubjectRow, InspectionDataType::Photo, record))
            return false;
        fingerprint = foldedRow(fingerprint, record);
    }
    // Reached only after every insert has succeeded; with no records the fingerprint stays
    // kAbsent, matching what a read of the empty kind notes.
    asRead.note(kSubjectRow, InspectionDataType::Photo, fingerprint);
    return true;
}

// Contents and names paired by position, as loadFiles reads them.
bool writeFiles(InspectionStore &store, RowsAsRead &asRead, const QVector<Inspection::AttachedFile> &files)
{
    // Both kinds are cleared before any insert, so positions in the two kinds start together at
    // zero.
    if (!store.deleteKind(InspectionDataType::FileContent) || !store.deleteKind(InspectionDataType::FileName))
        return false;
    quint64 contents = InspectionStore::kAbsent, names = InspectionStore::kAbsent;
    // Each file inserts its content and then its name, so the i-th content row and the i-th name
    // row belong to the same file.
    for (const Inspection::AttachedFile &file : files) {
        if (!store.insertRow(kSubjectRow, InspectionDataType::FileContent, file.second)
            || !store.insertRow(kSubjectRow, InspectionDataType::FileName, file.first))
            return false;
        contents = foldedRow(contents, file.second);
        // Names are fingerprinted as UTF-8 bytes, the form loadFiles turns back into text with
        // fromUtf8.
        names = foldedRow(names, file.first.toUtf8());
    }
    asRead.note(kSubjectRow, InspectionDataType::FileContent, contents);
    asRead.note(kSubjectRow, InspectionDataType::FileName, names);
    return true;
}

QJsonObject preTestDocument(const QString &text)
{
    // A one-key document under PreTestRow::textKey(), the key readPreTestConversation reads back.
    return {{PreTestRow::textKey(), text}};
}

// Messages translated in the "Inspection" context, given with the row checks for rows that another
// program has changed.
QString preTestChanged() { return tr("Предтестовая беседа изменена другой программой"); }
QString photosChanged() { return tr("Фото обследуемого изменены другой программой"); }
QString filesChanged() { return tr("Файлы обследуемого изменены другой программой"); }

}  // namespace

StoreResult Inspection::loadPerson(_Person &person)
{
    // ExistingFile: a missing file gives openFailure() and is never created.
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    return readPerson(store, person);
}

StoreResult Inspection::readPerson(InspectionStore &store, _Person &person)
{
    QVector<InspectionStore::Row> rows;
    // intact tells whether the read reached the end; only then is a fingerprint noted, kAbsent
    // when no row was found.
    const bool intact = store.readFirstRow(InspectionDataType::Questionnaire, rows);
    if (intact)
        noteStored(kSubjectRow, InspectionDataType::Questionnaire,
                   rows.isEmpty() ? InspectionStore::kAbsent : InspectionStore::fingerprintOf(rows.first().data));
    if (rows.isEmpty())
        return store.outcome(intact, StoreResult::Damaged);
    QJsonObject document;
    if (!BinaryJson::decode(rows.first().data, document))
        return StoreResult::Damaged;
    person.fromJson(document);
    return store.outcome(intact, StoreResult::Damaged);
}

StoreResult Inspection::savePerson(const _Person &person)
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    // The write runs through writeChecked, together with the questionnaire row's check and its
    // message.
    return writeChecked(store, {{kSubjectRow, InspectionDataType::Questionnaire, questionnaireChanged()}},
                        [&] { return writePerson(store, m_rows, person); },
                        RowsAsRead::Subject::QuestionnaireAsRead);
}

StoreResult Inspection::saveQuestionnaire(const _Person &person, const QVector<QByteArray> &photos,
                                          const QVector<AttachedFile> &files)
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    // What the examiner saw of the photos and files was read: never replaced unseen.
    const QVector<RowCheck> checks{
        {kSubjectRow, InspectionDataType::Questionnaire, questionnaireChanged()},
        {kPreTestId, InspectionDataType::Singleton, preTestChanged()},
        {kSubjectRow, InspectionDataType::Photo, photosChanged(), RowsAsRead::Unseen::Refuses},
        {kSubjectRow, InspectionDataType::FileContent, filesChanged(), RowsAsRead::Unseen::Refuses},
        {kSubjectRow, InspectionDataType::FileName, filesChanged(), RowsAsRead::Unseen::Refuses}};
    return writeChecked(store, checks, [&] {
        // The steps run in order and each only after the one before gave Ok: questionnaire,
        // photos, pre-test conversation, files. The first failure becomes the result, and later
        // kinds are not written.
        StoreResult result = writePerson(store, m_rows, person);
        if (result == StoreResult::Ok)
            result = store.outcome(writePhotos(store, m_rows, photos), StoreResult::NotWritten);
        if (result == StoreResult::Ok)
            result = writeNotedDocument(store, kPreTestId, InspectionDataType::Singleton, preTestDocument(preTestText));
        if (result == StoreResult::Ok)
            result = store.outcome(writeFiles(store, m_rows, files), StoreResult::NotWritten);
        return result;
    }, RowsAsRead::Subject::QuestionnaireAsRead);
}

QByteArray Inspection::photoRecord(const QImage &photo)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");  // a null image stays empty and loads back as a null image
    return bytes;
}

QVector<QImage> Inspection::loadPhotos(const QSize &bound, QVector<PhotoReader::Result> *results)
{
    QVector<QImage> photos;
    for (const QByteArray &record : loadPhotoRecords()) {
        QImage photo;
        const PhotoReader::Result result = PhotoReader::read(record, photo, bound);
        photos.append(photo);
        if (results)
            results->append(result);
    }
    return photos;
}

StoreResult Inspection::savePhotos(const QVector<QImage> &photos)
{
    QVector<QByteArray> records;
    for (const QImage &photo : photos)
        records.append(photoRecord(photo));
    return savePhotoRecords(records);
}

QVector<QByteArray> Inspection::loadPhotoRecords()
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    QVector<QByteArray> records;
    // A file that fails to open reads as no photos, with no way for the caller to tell the two
    // apart.
    if (!store.isOpen())
        return records;
    for (const InspectionStore::Row &row : rowsOfKind(store, InspectionDataType::Photo, m_rows))
        records.append(row.data);
    return records;
}

StoreResult Inspection::savePhotoRecords(const QVector<QByteArray> &records)
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    return writeChecked(store, {{kSubjectRow, InspectionDataType::Photo, photosChanged()}},
                        [&] { return store.outcome(writePhotos(store, m_rows, records), StoreResult::NotWritten); },
                        RowsAsRead::Subject::QuestionnaireAsRead);
}

QVector<Inspection::AttachedFile> Inspection::loadFiles()
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    QVector<AttachedFile> files;
    if (!store.isOpen())
        return files;
    // Both reads note their kind in m_rows, so saveFiles can later check the two kinds against
    // what was read here.
    const QVector<InspectionStore::Row> contents = rowsOfKind(store, InspectionDataType::FileContent, m_rows);
    const QVector<InspectionStore::Row> names = rowsOfKind(store, InspectionDataType::FileName, m_rows);
    // Counts that differ come from no save of ours; pair what has both halves.
    const int count = qMin(contents.size(), names.size());
    for (int i = 0; i < count; ++i)
        files.append({QString::fromUtf8(names[i].data), contents[i].data});
    return files;
}

StoreResult Inspection::saveFiles(const QVector<AttachedFile> &files)
{
    InspectionStore store(path, InspectionStore::ExistingFile);
    if (!store.isOpen())
        return store.openFailure();
    const QVector<RowCheck> checks{{kSubjectRow, InspectionDataType::FileContent, filesChanged()},
                                   {kSubjectRow, InspectionDataType::FileName, filesChanged()}};
    return writeChecked(store, checks,
                        [&] { return store.outcome(writeFiles(store, m_rows, files), StoreResult::NotWritten); },
                        RowsAsRead::Subject::QuestionnaireAsRead);
}

StoreResult Inspection::loadPreTestConversation()
{
    // Cleared first, so a file that fails to open leaves the text empty.
    preTestText.clear();
    InspectionStore store(path, InspectionStore::ExistingFile);
    return store.isOpen() ? readPreTestConversation(store) : store.openFailure();
}

StoreResult Inspection::readPreTestConversation(InspectionStore &store)
{
    QJsonObject document;
    const StoreResult result = readFirstDocument(store, kPreTestId, InspectionDataType::Singleton, document);
    // A missing row or a missing key leaves document without the key, so the text becomes empty
    // and the read's result is still returned.
    preTestText = document.value(PreTestRow::textKey()).toString();
    return result;
}

StoreResult Inspection::savePreTestConversation()
{
    // Goes through Inspection::writeDocument with the pre-test row as its only check.
    return writeDocument(kPreTestId, InspectionDataType::Singleton, preTestDocument(preTestText),
                         {{kPreTestId, InspectionDataType::Singleton, preTestChanged()}},
                         RowsAsRead::Subject::QuestionnaireAsRead);
}
