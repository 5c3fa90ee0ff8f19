#include "RowsAsRead.h"

#include "StoredBytes.h"
#include "InspectionDataType.h"
#include "InspectionStore.h"
#include "ProgramWrites.h"

#include <QSet>

#include <algorithm>

namespace {

// The subject's own records are stored under no test.
const QString kSubjectOwner = QStringLiteral("");

// A row's bytes lie in a chain of pages: its first bytes are read at once,
// any later ones only past every page before them.
constexpr quint32 kHeadBytes = 2 * StoredBytes::kWindowBytes;

}  // namespace

bool RowsAsRead::noted(const QString &owner, int kind, quint64 &fingerprint) const
{
    const auto known = m_rows.constFind({owner, kind});
    if (known == m_rows.constEnd())
        return false;
    fingerprint = *known;
    return true;
}

quint64 RowsAsRead::recordingFingerprint(StoredBytes &bytes)
{
    // Its members in key order: the channels' records, then the samples,
    // then the marks. The head tells a recording made anew from the one
    // read, whatever its length; moved marks are saved in rows of their own.
    const quint32 head = std::min(bytes.size(), kHeadBytes);
    const char *first = bytes.bytes(0, head);
    return InspectionStore::folded(
        bytes.size(), first ? InspectionStore::fingerprintOf(QByteArray::fromRawData(first, int(head))) : 0);
}

bool RowsAsRead::storedRecording(InspectionStore &store, const QString &owner, quint64 &fingerprint) const
{
    fingerprint = InspectionStore::kAbsent;
    return store.forEachRowInPieces(owner, InspectionDataType::Recording, [&fingerprint](StoredBytes &bytes) {
        fingerprint = InspectionStore::folded(fingerprint, recordingFingerprint(bytes));
    });
}

bool RowsAsRead::storedFingerprint(InspectionStore &store, const QString &owner, int kind,
                                   quint64 &fingerprint) const
{
    switch (kind) {
    case InspectionDataType::Recording:
        return storedRecording(store, owner, fingerprint);
    case InspectionDataType::Questionnaire:
        return store.fingerprintOfFirst(kind, fingerprint);
    // The photos and attached files are rows of their kind whoever owns
    // them, known as a whole.
    case InspectionDataType::Photo:
    case InspectionDataType::FileContent:
    case InspectionDataType::FileName:
        return store.fingerprintOf(kind, fingerprint);
    case InspectionDataType::Singleton:
        return store.fingerprintOfFirst(owner, kind, fingerprint);
    default:
        return store.fingerprintOf(owner, kind, fingerprint);
    }
}

bool RowsAsRead::readsTests() const
{
    for (auto row = m_rows.constBegin(); row != m_rows.constEnd(); ++row) {
        if (row.key().second == InspectionDataType::Struct && *row != InspectionStore::kAbsent)
            return true;
    }
    return false;
}

bool RowsAsRead::holdsTestsRead(InspectionStore &store, bool &holds) const
{
    // One test gone is another program's deed on that test, not another subject.
    holds = true;
    for (auto row = m_rows.constBegin(); row != m_rows.constEnd(); ++row) {
        if (row.key().second != InspectionDataType::Struct || *row == InspectionStore::kAbsent)
            continue;
        if (!store.hasRow(row.key().first, InspectionDataType::Struct, holds))
            return false;
        if (holds)
            return true;
    }
    return true;
}

StoreResult RowsAsRead::checkSubject(InspectionStore &store, const QString &file, Subject subject,
                                     const SubjectChanged &words) const
{
    if (subject == Subject::Unchecked)
        return StoreResult::Ok;
    // A test's rows do not depend on a comment, a photo or a key.
    const StoreResult held = subject != Subject::QuestionnaireAsRead && readsTests()
                                 ? checkTestsHeld(store, words)
                                 : checkQuestionnaire(store, file, words);
    if (held != StoreResult::Ok || subject != Subject::SameSubjectWithNoUnseenTest)
        return held;
    return checkNoUnseenTest(store, file, words);
}

StoreResult RowsAsRead::checkQuestionnaire(InspectionStore &store, const QString &file,
                                           const SubjectChanged &words) const
{
    const auto questionnaire = m_rows.constFind({kSubjectOwner, InspectionDataType::Questionnaire});
    if (questionnaire == m_rows.constEnd())
        return StoreResult::Ok;
    quint64 stored = InspectionStore::kAbsent;
    if (!storedFingerprint(store, kSubjectOwner, InspectionDataType::Questionnaire, stored))
        return store.outcome(false, StoreResult::NotWritten);
    if (stored == *questionnaire
        || ProgramWrites::thisProgram().wrote(file, kSubjectOwner, InspectionDataType::Questionnaire, stored))
        return StoreResult::Ok;
    bool same = false;
    if (!holdsTestsRead(store, same))
        return store.outcome(false, StoreResult::NotWritten);
    return {StoreResult::Changed, same ? words.questionnaire : words.otherSubject};
}

StoreResult RowsAsRead::checkTestsHeld(InspectionStore &store, const SubjectChanged &words) const
{
    bool same = false;
    if (!holdsTestsRead(store, same))
        return store.outcome(false, StoreResult::NotWritten);
    return same ? StoreResult(StoreResult::Ok) : StoreResult(StoreResult::Changed, words.otherSubject);
}

StoreResult RowsAsRead::checkNoUnseenTest(InspectionStore &store, const QString &file,
                                          const SubjectChanged &words) const
{
    const ProgramWrites &program = ProgramWrites::thisProgram();
    QSet<QString> tests;
    if (!store.ownersOf(InspectionDataType::Struct, tests))
        return store.outcome(false, StoreResult::NotWritten);
    for (const QString &owner : qAsConst(tests)) {
        if (m_rows.contains({owner, InspectionDataType::Struct}))
            continue;
        // A test another holder of this program put in is no stranger.
        quint64 stored = InspectionStore::kAbsent;
        if (!store.fingerprintOf(owner, InspectionDataType::Struct, stored))
            return store.outcome(false, StoreResult::NotWritten);
        if (!program.wrote(file, owner, InspectionDataType::Struct, stored))
            return {StoreResult::Changed, words.otherSubject};
    }
    return StoreResult::Ok;
}

void RowsAsRead::publishSince(const RowsAsRead &before, const QString &file) const
{
    ProgramWrites &program = ProgramWrites::thisProgram();
    for (auto row = m_rows.constBegin(); row != m_rows.constEnd(); ++row) {
        const auto was = before.m_rows.constFind(row.key());
        if (was == before.m_rows.constEnd() || *was != *row)
            program.note(file, row.key().first, row.key().second, *row);
    }
}

bool RowsAsRead::isAsKnown(const QString &file, const Check &check, quint64 stored) const
{
    quint64 read = InspectionStore::kAbsent;
    if (noted(check.owner, check.kind, read))
        return stored == read;
    if (check.unseen == Unseen::Refuses)
        return false;
    // Unseen here, it may have been written by another holder of the file
    // in this program, as a recording's end writes a test the review shows.
    quint64 written = InspectionStore::kAbsent;
    if (ProgramWrites::thisProgram().lastWritten(file, check.owner, check.kind, written))
        return stored == written;
    return check.unseen == Unseen::Passes || stored == InspectionStore::kAbsent;
}

StoreResult RowsAsRead::check(InspectionStore &store, const QString &file, const QVector<Check> &checks,
                              Subject subject, const SubjectChanged &words) const
{
    const StoreResult held = checkSubject(store, file, subject, words);
    if (held != StoreResult::Ok)
        return held;
    for (const Check &check : checks) {
        quint64 stored = InspectionStore::kAbsent;
        if (!storedFingerprint(store, check.owner, check.kind, stored))
            return store.outcome(false, StoreResult::NotWritten);
        if (!isAsKnown(file, check, stored))
            return {StoreResult::Changed, check.changed};
    }
    return StoreResult::Ok;
}
