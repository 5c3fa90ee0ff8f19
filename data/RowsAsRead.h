#pragma once

#include "StoreResult.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

class InspectionStore;
class StoredBytes;

// What the rows of one subject file held as an examination read or last
// wrote them, by owner and kind, and the check a save makes against them in
// its transaction: a row another program changed, removed or put in is never
// written over, nor one this program never saw; a file that no longer holds
// the subject read takes nothing.
class RowsAsRead
{
public:
    // What a check makes of a row this program never read nor wrote: a
    // save's row goes in only where the file holds none; one the examiner
    // must have seen refuses the save even then; a delete's goes with it.
    enum class Unseen { MustBeAbsent, Refuses, Passes };
    // A row a save depends on, and what the examiner is told when it changed.
    struct Check {
        QString owner;
        int kind;
        QString changed;
        Unseen unseen = Unseen::MustBeAbsent;
    };
    // What a save goes into besides its rows. The subject's own records go
    // only where the questionnaire is as read. A test's rows go where the
    // subject read still is, whatever its questionnaire now says: a test read
    // is still there or, where none was read, the questionnaire is as read.
    // A new test goes only where no test this examination never saw is.
    // Unchecked for an examination read from no file.
    enum class Subject { Unchecked, QuestionnaireAsRead, SameSubject, SameSubjectWithNoUnseenTest };
    // What the examiner is told when the file no longer holds the subject as
    // read: another subject, or the same one with its questionnaire changed.
    struct SubjectChanged {
        QString otherSubject;
        QString questionnaire;
    };

    void note(const QString &owner, int kind, quint64 fingerprint) { m_rows.insert({owner, kind}, fingerprint); }
    // Whether the row was read or written, with what it held then.
    bool noted(const QString &owner, int kind, quint64 &fingerprint) const;
    void clear() { m_rows.clear(); }
    void swap(RowsAsRead &other) { m_rows.swap(other.m_rows); }
    // Ok when the file holds the subject read and every row checked is as
    // noted or, unseen here, as this program last wrote it through another
    // of its holders of the file, or absent where it never saw it; else
    // Changed with the check's words, or the store's failure. The
    // questionnaire and tests this program wrote through another of its
    // holders of the file are the subject as read.
    StoreResult check(InspectionStore &store, const QString &file, const QVector<Check> &checks, Subject subject,
                      const SubjectChanged &words) const;
    // Whether the file still holds a test read or written here, or none was:
    // a file of another subject holds none of them.
    bool holdsTestsRead(InspectionStore &store, bool &holds) const;
    // Each row noted anew or otherwise since before, as this program's writes.
    void publishSince(const RowsAsRead &before, const QString &file) const;
    // The stored recording of an owner, as noted; kAbsent when there is none.
    bool storedRecording(InspectionStore &store, const QString &owner, quint64 &fingerprint) const;

    // A recording row is known by its size and the head of its channels and
    // samples, which a new recording changes: read without its samples, and
    // beside its structure, which holds the recording time.
    static quint64 recordingFingerprint(StoredBytes &bytes);

private:
    StoreResult checkSubject(InspectionStore &store, const QString &file, Subject subject,
                             const SubjectChanged &words) const;
    StoreResult checkQuestionnaire(InspectionStore &store, const QString &file, const SubjectChanged &words) const;
    StoreResult checkTestsHeld(InspectionStore &store, const SubjectChanged &words) const;
    StoreResult checkNoUnseenTest(InspectionStore &store, const QString &file, const SubjectChanged &words) const;
    // Whether the stored row is one the check may replace.
    bool isAsKnown(const QString &file, const Check &check, quint64 stored) const;
    // Whether a test was read or written here and not removed since.
    bool readsTests() const;
    bool storedFingerprint(InspectionStore &store, const QString &owner, int kind, quint64 &fingerprint) const;

    QHash<QPair<QString, int>, quint64> m_rows;
};
