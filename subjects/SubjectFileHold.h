#pragma once

#include "data/DatabaseFileLock.h"
#include "data/sharedfolder/StationLock.h"

#include <QString>

// A subject file held for being replaced or removed whole: the lock every
// station sees, then SQLite's own exclusive lock, so no program of this or
// another station is inside a transaction on it meanwhile.
class SubjectFileHold
{
public:
    explicit SubjectFileHold(const QString &path);

    // Why the file is not held, in the examiner's words; empty when it is
    // (or when there is no database to lock).
    const QString &refusal() const { return m_refusal; }

private:
    StationLock m_station;
    DatabaseFileLock m_database;
    QString m_refusal;
};
