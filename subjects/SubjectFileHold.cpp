/*
 * Takes the station lock, then the database lock only when the station allows, and words a busy or
 * refused outcome as the refusal.
 */
#include "SubjectFileHold.h"

#include "data/SaveRefusal.h"

SubjectFileHold::SubjectFileHold(const QString &path)
    : m_station(path), m_database(m_station.allows() ? path : QString())
{
    if (m_station.outcome() == StationLock::Outcome::Busy || m_database.isBusy())
        m_refusal = SaveRefusal::busyReason(m_station.verdict());
    else if (!m_station.allows())
        m_refusal = SaveRefusal::lockReason(m_station.verdict());
}
