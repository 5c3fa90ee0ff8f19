#include "SubjectFileHold.h"

#include <QCoreApplication>

SubjectFileHold::SubjectFileHold(const QString &path)
    : m_station(path), m_database(m_station.allows() ? path : QString())
{
    if (m_station.outcome() == StationLock::Outcome::Busy || m_database.isBusy())
        m_refusal = StationLock::busyReason(path);
    else if (!m_station.allows())
        m_refusal = StationLock::problemOf(path);
    if (!m_station.allows() && m_refusal.isEmpty())
        m_refusal = QCoreApplication::translate("SubjectPackage", "нет связи с папкой блокировок файла");
}
